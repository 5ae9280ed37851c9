/*
 * Builds the dialog in code, refills its header and dates whenever it is shown, and turns the
 * typed values into a TOpcoesSintegra for m_geracao.Executar. The generator holds this dialog as
 * its ISintegraTela, so a run started by the button or F2 reports back into the memo on the same
 * thread. That makes re-entry the main concern: the handler and reject both ask Rodando first, and
 * the callbacks pump events without user input.
 */
#include "backoffice/fiscalfiles/sintegra/telas/FrmSintegra.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
}

// The factory yields nullptr while the global Dados is not set, so whoever opens the screen by
// name has to expect no window.
void TfrmSintegra::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmSintegra"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmSintegra(*Dados, parent) : nullptr;
    });
}

// m_geracao receives this before any widget exists. No run may start until the constructor has
// finished, since the callbacks use Memo1 and Button1 unchecked.
TfrmSintegra::TfrmSintegra(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_geracao(dados, this)
{
    setObjectName(QStringLiteral("frmSintegra"));
    setWindowTitle(QStringLiteral(
        "Sintegra (Sistema Integrado de Informações sobre Operações Interestaduais com Mercadorias e Serviços)"));
    resize(900, 600);
    auto* raiz = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral(" Cabeçalho do Arquivo "), this);
    auto* cab = new QFormLayout(GroupBox1);
    Edit2 = CampoTela("Edit2", GroupBox1, 28);
    Edit2->setReadOnly(true);
    cab->addRow(QStringLiteral("CNPJ"), Edit2);
    Edit3 = CampoTela("Edit3", GroupBox1);
    Edit3->setReadOnly(true);
    cab->addRow(QStringLiteral("IE"), Edit3);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("1 - Convênio 57/95 Versão 31/99 Alt. 30/02"),
                         QStringLiteral("2 - Convênio 57/95 Versão 69/02 Alt. 142/02"),
                         QStringLiteral("3 - Convênio 57/95 Alt. 76/03")});
    // Convênio and Natureza are for display: both are fixed on their third item and neither goes
    // into TOpcoesSintegra.
    ComboBox1->setCurrentIndex(2);
    ComboBox1->setEnabled(false);
    cab->addRow(QStringLiteral("Convênio"), ComboBox1);
    ComboBox2 = new QComboBox(GroupBox1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(
        {QStringLiteral("1 - Interestaduais - Somente operações sujeitas ao regime de Substituição Tributária"),
         QStringLiteral("2 - Interestaduais - Operações com ou sem Substituição Tributária"),
         QStringLiteral("3 - Totalidade das operações do informante")});
    ComboBox2->setCurrentIndex(2);
    ComboBox2->setEnabled(false);
    cab->addRow(QStringLiteral("Natureza das Operações Informadas"), ComboBox2);
    ComboBox3 = new QComboBox(GroupBox1);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // The first character of each text is the value sent to the run, so the third item gives "5"
    // and not its position. Keep the code in front when changing a text.
    ComboBox3->addItems({QStringLiteral("1 - Normal"), QStringLiteral("2 - Retificação Total de Arquivo"),
                         QStringLiteral("5 - Desfazimento de Arquivo")});
    cab->addRow(QStringLiteral("Finalidade"), ComboBox3);
    raiz->addWidget(GroupBox1);

    auto* linha = new QHBoxLayout;
    auto* periodo = new QGroupBox(QStringLiteral(" Período "), this);
    auto* lp = new QHBoxLayout(periodo);
    MaskEdit1 = CampoDataTela("MaskEdit1", periodo);
    MaskEdit2 = CampoDataTela("MaskEdit2", periodo);
    lp->addWidget(new QLabel(QStringLiteral("Inicial"), periodo));
    lp->addWidget(MaskEdit1);
    lp->addWidget(new QLabel(QStringLiteral("Final"), periodo));
    lp->addWidget(MaskEdit2);
    linha->addWidget(periodo);
    auto* inventario = new QGroupBox(QStringLiteral("Inventário"), this);
    auto* li = new QHBoxLayout(inventario);
    CheckBox1 = new QCheckBox(QStringLiteral("Gerar Inventário"), inventario);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    MaskEdit3 = CampoDataTela("MaskEdit3", inventario);
    li->addWidget(CheckBox1);
    li->addWidget(MaskEdit3);
    linha->addWidget(inventario);
    raiz->addLayout(linha);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    raiz->addWidget(Memo1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Button1 = BotaoTela("Button1", QStringLiteral("F2 | Gerar"), this);
    botoes->addWidget(Button1);
    raiz->addLayout(botoes);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    auto* teclas = new TTeclasTela(this);
    // F2 calls the handler directly, so a disabled Button1 does not stop it; the Rodando test in
    // Button1Click does.
    teclas->Ao(Qt::Key_F2, [this] { Button1Click(); });
    teclas->Ao(Qt::Key_Escape, [this] { reject(); });
}

// Each show event runs FormShow again, which puts the default dates back over those typed before.
void TfrmSintegra::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmSintegra::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // ActivationChange arrives on gaining and on losing activation; isActiveWindow keeps only the
    // gain, so a window being left does not claim vForm.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    }
}

// Escape and the window's close button both end here, because QDialog closes through reject.
// Refusing during a run keeps m_geracao alive while its Executar is still on the stack.
void TfrmSintegra::reject()
{
    if (m_geracao.Rodando()) return; // a run ends first
    QDialog::reject();
}

void TfrmSintegra::FormShow()
{
    Edit2->setText(m_dados.Empresa(QStringLiteral("CNPJ")).toString());
    Edit3->setText(m_geracao.IEExibida());
    // The date comes from TAmbiente, the same clock Button1Click validates against. On 15/03/2024
    // the fields become 01/02/2024, 29/02/2024 and 31/12/2023.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    MaskEdit1->setText(TGeracaoSintegra::InicioMesAnterior(hoje).toString(kFormatoData));
    MaskEdit2->setText(TGeracaoSintegra::FimMesAnterior(hoje).toString(kFormatoData));
    MaskEdit3->setText(TGeracaoSintegra::InventarioPadrao(hoje).toString(kFormatoData));
}

void TfrmSintegra::Button1Click()
{
    if (m_geracao.Rodando()) return;
    const TGeracaoSintegra::TPeriodo p =
        TGeracaoSintegra::ValidarPeriodo(MaskEdit1->text(), MaskEdit2->text(), TAmbiente::Atual().Agora().date());
    if (!p.Erro.isEmpty()) {
        TDialogo::Erro(QStringLiteral("Erro"), p.Erro);
        (p.Foco == TGeracaoSintegra::CampoData::Inicial ? MaskEdit1 : MaskEdit2)->setFocus();
        return;
    }
    TOpcoesSintegra o;
    o.DtIni = p.DtIni;
    o.DtFim = p.DtFim;
    o.Finalidade = ComboBox3->currentText().left(1);
    o.Inventario = CheckBox1->isChecked();
    // Without the tick DtInventario stays a null date, whatever MaskEdit3 shows.
    if (o.Inventario) o.DtInventario = QDate::fromString(MaskEdit3->text().trimmed(), kFormatoData);
    m_geracao.Executar(o);
}

// The event pass paints the emptied memo and the disabled button before the run occupies the
// thread. User input is left out of it and stays queued, so no click is handled in the middle of a
// run.
void TfrmSintegra::IniciarGeracao()
{
    Memo1->clear();
    Button1->setEnabled(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmSintegra::AdicionarLinhas(const QStringList& linhas)
{
    // Appending an empty text would still add a blank paragraph to the memo.
    if (linhas.isEmpty()) return;
    // appendPlainText starts a new paragraph itself, so the joined text needs no line break at its
    // end.
    Memo1->appendPlainText(linhas.join(QLatin1Char('\n')));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Has to be reached after a failed run too, otherwise Button1 stays disabled.
void TfrmSintegra::FinalizarGeracao()
{
    Button1->setEnabled(true);
}
