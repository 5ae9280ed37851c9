/*
 * Edits the print settings of the pre-sale: printer, preview, questions to ask and paper type.
 * FormShow reads them from the file FArquivo into the widgets, and btnSalvarClick collects the
 * widgets into a fresh TConfigQuarvel and writes it back. Nothing is stored until the save button
 * is pressed, so closing the dialog otherwise drops the changes.
 */
#include "pos/prevenda/telas/ConfigImpQuarvel.h"

#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/prevenda/telas/ConfigQuarvel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// An empty path stands for the default file given by TConfigQuarvel::Arquivo().
TfrmConfigImpQuarvel::TfrmConfigImpQuarvel(const QString& arquivo, QWidget* parent)
    : QDialog(parent), FArquivo(arquivo.isEmpty() ? TConfigQuarvel::Arquivo() : arquivo)
{
    setObjectName(QStringLiteral("frmConfigImpQuarvel"));
    setWindowTitle(QStringLiteral("Configuração de Impressão"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout();
    cbImpressora = new QComboBox(this);
    cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    // The installed printers, fixed at creation.
    cbImpressora->addItems(ServicoJanelas::Atual().Impressoras());
    f->addRow(QStringLiteral("Impressora"), cbImpressora);
    v->addLayout(f);
    ckPreview = new QCheckBox(QStringLiteral("Mostrar Preview"), this);
    ckPreview->setObjectName(QStringLiteral("ckPreview"));
    ckPergunta = new QCheckBox(QStringLiteral("Pergunta se deseja Imprimir"), this);
    ckPergunta->setObjectName(QStringLiteral("ckPergunta"));
    ckPerguntaTipo = new QCheckBox(QStringLiteral("Perguntar Tipo de Impressão"), this);
    ckPerguntaTipo->setObjectName(QStringLiteral("ckPerguntaTipo"));
    auto* grupo = new QGroupBox(QStringLiteral("Tipo Impressão"), this);
    auto* g = new QVBoxLayout(grupo);
    // Both buttons share the group box as parent, which makes Qt keep them mutually exclusive.
    rbCupom = new QRadioButton(QStringLiteral("Cupom"), grupo);
    rbCupom->setObjectName(QStringLiteral("rbCupom"));
    rbA4 = new QRadioButton(QStringLiteral("A4"), grupo);
    rbA4->setObjectName(QStringLiteral("rbA4"));
    g->addWidget(rbCupom);
    g->addWidget(rbA4);
    v->addWidget(ckPreview);
    v->addWidget(ckPergunta);
    v->addWidget(grupo);
    v->addWidget(ckPerguntaTipo);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    v->addWidget(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
}

int TfrmConfigImpQuarvel::Executar()
{
    // Reads the file on each call, so a dialog used again starts from the stored settings. FLido
    // then keeps showEvent from reading it a second time.
    FormShow();
    return ServicoJanelas::Atual().Exibir(*this);
}

void TfrmConfigImpQuarvel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!FLido) FormShow();
}

void TfrmConfigImpQuarvel::FormShow()
{
    FLido = true;
    // The stored printer has to match an installed name in full, including case: "Caixa" finds
    // neither "caixa" nor "Caixa 2". For the type, 1 selects A4 and other values select Cupom.
    const TConfigQuarvel c = TConfigQuarvel::Ler(FArquivo);
    // A printer no longer installed leaves the box empty.
    cbImpressora->setCurrentIndex(
        c.Impressora.isEmpty() ? -1
                               : cbImpressora->findText(c.Impressora, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    ckPreview->setChecked(c.Preview);
    ckPergunta->setChecked(c.Pergunta);
    (c.Tipo == 1 ? rbA4 : rbCupom)->setChecked(true);
    ckPerguntaTipo->setChecked(c.PerguntaTipo);
}

void TfrmConfigImpQuarvel::btnSalvarClick()
{
    TConfigQuarvel c;
    // No selection is stored as an empty name, which FormShow turns back into an empty box.
    c.Impressora = cbImpressora->currentIndex() < 0 ? QString() : cbImpressora->currentText();
    c.Preview = ckPreview->isChecked();
    c.Pergunta = ckPergunta->isChecked();
    c.Tipo = rbA4->isChecked() ? 1 : 0;
    c.PerguntaTipo = ckPerguntaTipo->isChecked();
    QString erro;
    if (!c.Gravar(FArquivo, &erro)) {
        TDialogo::Erro(QStringLiteral("Configuração de Impressão"), QStringLiteral("Falha ao salvar:\r\n") + erro);
        // The dialog stays open with the choices intact, so saving can be tried again.
        return;
    }
    TDialogo::Informar(QStringLiteral("Configuração de Impressão"), QStringLiteral("Salvo com Sucesso!"));
    accept();
}
