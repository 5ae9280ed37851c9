/*
 * Builds the SPED Contribuições dialog on the field helpers of TFrmSpedBase and leaves the run
 * itself to TGeracaoSpedContribuicoes. LerOpcoes carries the fields into that object's Opcoes, its
 * NomeCaminho derives the file name from them, its cxGerarClick does the run, and MostrarErros
 * comes last. For as long as the dialog exists, the shared m_sped writes its log to a path set
 * here.
 */
#include "backoffice/fiscalfiles/sped/contribuicoes/telas/FrmSpedSP.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedSf.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Sped Contribuições");

} // namespace

void TFrmSpedSP::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmSpedSP"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without a data module there is nothing to bind the dialog to, so no widget is built.
        return Dados ? new TFrmSpedSP(*Dados, parent) : nullptr;
    });
}

TFrmSpedSP::TFrmSpedSP(TDados& dados, QWidget* parent) : TFrmSpedBase(dados, kTitulo, parent)
{
    setObjectName(QStringLiteral("FrmSpedSP"));
    setWindowTitle(QStringLiteral("SPED Contribuições"));
    resize(680, 440);
    // This file's own diagnostic log while the window is open.
    m_diagnosticoAnterior = m_sped->ArquivoDiagnostico;
    m_sped->ArquivoDiagnostico = m_dados.PastaExe() + QStringLiteral("Sped/sped_contrib_diag.log");
    // Must exist before PreencherCampos and the handlers below, which all go through m_geracao.
    m_geracao = std::make_unique<TGeracaoSpedContribuicoes>(m_dados, *m_sped, this);

    auto* raiz = new QVBoxLayout(this);
    pilha = new QStackedWidget(this);
    raiz->addWidget(pilha, 1);
    auto* pagina = new QWidget(pilha);
    auto* form = new QFormLayout(pagina);
    AddEmpresaContadorPeriodo(pagina, form);
    AddSemMovimento(pagina, form);
    AddTipo(pagina, form);
    Edit1 = CampoTela("Edit1", pagina);
    Edit1->setMaxLength(60);
    form->addRow(QStringLiteral("Número do Recibo"), Edit1);
    AddArquivo(pagina, form);
    AddMemoErroEPagina(pagina, form);
    AddProgresso(QStringLiteral("Gerando SPED Contribuições..."));

    AddBotoes(raiz);
    connect(CbTipo, &QComboBox::currentIndexChanged, this, [this] { CbTipoChange(); });

    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F2, [this] { cxGerarClick(); });
    m_teclas->Ao(Qt::Key_Escape, [this] { cxSairClick(); });

    // FormCreate: the current month, the company and accountant 1.
    PreencherCampos(m_geracao->Opcoes);
    // Called directly so that Edit1 starts in step with CbTipo even if filling the fields changed
    // no index.
    CbTipoChange();
    // Connected after the fields are filled, so that filling cbContador does not already rebuild
    // the file name.
    connect(cbContador, &QComboBox::currentIndexChanged, this, [this] { cbContadorExit(); });
}

TFrmSpedSP::~TFrmSpedSP()
{
    // m_sped outlives this dialog; without this, later log lines would still go to this dialog's
    // path.
    m_sped->ArquivoDiagnostico = m_diagnosticoAnterior;
}

void TFrmSpedSP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Proteger(QString(), [this] { m_dados.CriaPastas(); });
}

void TFrmSpedSP::LerOpcoes()
{
    TOpcoesSpedContribuicoes& o = m_geracao->Opcoes;
    LerOpcoesComuns(o);
    o.Recibo = Edit1->text();
}

void TFrmSpedSP::NomeCaminho()
{
    Proteger(QString(), [this] {
        LerOpcoes();
        edArq->setText(m_geracao->NomeCaminho());
    });
}

void TFrmSpedSP::cbContadorExit()
{
    NomeCaminho();
}

void TFrmSpedSP::CbTipoChange()
{
    // The receipt number only means something for a substitute file.
    Edit1->setEnabled(CbTipo->currentIndex() == 1);
}

void TFrmSpedSP::cxGerarClick()
{
    // F2 calls this handler without passing through the button, so a disabled button or a run in
    // progress has to be checked here.
    if (m_geracao->Rodando() || !cxGerar->isEnabled()) return;
    // The options are read first because NomeCaminho and the run both work from Opcoes, not from
    // the fields.
    LerOpcoes();
    edArq->setText(m_geracao->NomeCaminho());
    memoError->clear();
    m_geracao->cxGerarClick(); // catches everything and shows its messages
    // A substitute file with a blank receipt number puts the cursor on the field to fill in.
    if (m_geracao->Opcoes.Substituto && m_geracao->Opcoes.Recibo.trimmed().isEmpty()) Edit1->setFocus();
    MostrarErros();
}

void TFrmSpedSP::PrepararPendencias(TFrmPreValidacaoSped& d, int quantidade)
{
    d.setWindowTitle(QStringLiteral("Pre-validacao SPED Contribuições - %1 pendencia(s)").arg(quantidade));
    d.lblAviso->setText(QStringLiteral("Foram detectadas inconsistencias nos dados que podem causar erros no PVA.\r\nO sistema "
                                       "corrige o que e seguro, mas o ideal e ajustar o cadastro. Voce pode gerar o SPED mesmo "
                                       "assim."));
}
