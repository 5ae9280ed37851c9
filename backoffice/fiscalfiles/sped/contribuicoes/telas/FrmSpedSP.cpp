#include "backoffice/fiscalfiles/sped/contribuicoes/telas/FrmSpedSP.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/dados/ListasSped.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedSf.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Sped Contribuições");

} // namespace

void TFrmSpedSP::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmSpedSP"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmSpedSP(*Dados, parent) : nullptr;
    });
}

TFrmSpedSP::TFrmSpedSP(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("FrmSpedSP"));
    setWindowTitle(QStringLiteral("SPED Contribuições"));
    resize(680, 440);
    if (DadosSped) {
        m_sped = DadosSped;
    } else {
        m_spedProprio = std::make_unique<TDadosSped>(m_dados);
        m_sped = m_spedProprio.get();
    }
    // This file's own diagnostic log while the window is open.
    m_diagnosticoAnterior = m_sped->ArquivoDiagnostico;
    m_sped->ArquivoDiagnostico = m_dados.PastaExe() + QStringLiteral("Sped/sped_contrib_diag.log");
    m_geracao = std::make_unique<TGeracaoSpedContribuicoes>(m_dados, *m_sped, this);

    auto* raiz = new QVBoxLayout(this);
    pilha = new QStackedWidget(this);
    raiz->addWidget(pilha, 1);
    auto* pagina = new QWidget(pilha);
    auto* form = new QFormLayout(pagina);
    cbEmpresa = new QComboBox(pagina);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    cbEmpresa->setEnabled(false);
    form->addRow(QStringLiteral("Empresa"), cbEmpresa);
    cbContador = new QComboBox(pagina);
    cbContador->setObjectName(QStringLiteral("cbContador"));
    form->addRow(QStringLiteral("Contador"), cbContador);
    auto data = [&](const char* nome) {
        auto* d = new QDateEdit(pagina);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setDateRange(QDate(2000, 1, 1), QDate(2099, 1, 1));
        return d;
    };
    dtIni = data("dtIni");
    dtFim = data("dtFim");
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(dtIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), pagina));
    periodo->addWidget(dtFim);
    periodo->addStretch(1);
    form->addRow(QStringLiteral("Período de"), periodo);
    ckSemMovimento = new QCheckBox(QStringLiteral("Sem Movimento"), pagina);
    ckSemMovimento->setObjectName(QStringLiteral("ckSemMovimento"));
    form->addRow(QString(), ckSemMovimento);
    CbTipo = new QComboBox(pagina);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    CbTipo->addItems({QStringLiteral("ORIGINAL"), QStringLiteral("SUBSTITUTO")});
    form->addRow(QStringLiteral("Tipo"), CbTipo);
    Edit1 = CampoTela("Edit1", pagina);
    Edit1->setMaxLength(60);
    form->addRow(QStringLiteral("Número do Recibo"), Edit1);
    edArq = CampoTela("edArq", pagina);
    edArq->setReadOnly(true);
    form->addRow(QStringLiteral("Arquivo"), edArq);
    memoError = new QPlainTextEdit(pagina);
    memoError->setObjectName(QStringLiteral("memoError"));
    memoError->setReadOnly(true);
    memoError->hide();
    form->addRow(memoError);
    pilha->addWidget(pagina);

    pnlProgresso = new TPainelProgressoSped(QStringLiteral("Gerando SPED Contribuições..."), pilha);
    lblPasso = pnlProgresso->lblPasso;
    pbProgresso = pnlProgresso->pbProgresso;
    memoLog = pnlProgresso->memoLog;
    pilha->addWidget(pnlProgresso);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cxGerar = BotaoTela("cxGerar", QStringLiteral("F2 | Gerar"), this);
    cxSair = BotaoTela("cxSair", QStringLiteral("ESC | Sair"), this);
    botoes->addWidget(cxGerar);
    botoes->addWidget(cxSair);
    raiz->addLayout(botoes);

    connect(cxGerar, &QPushButton::clicked, this, [this] { cxGerarClick(); });
    connect(cxSair, &QPushButton::clicked, this, [this] { cxSairClick(); });
    connect(dtIni, &QDateEdit::editingFinished, this, [this] { dtIniExit(); });
    connect(dtFim, &QDateEdit::editingFinished, this, [this] { dtFimExit(); });
    connect(CbTipo, &QComboBox::currentIndexChanged, this, [this] { CbTipoChange(); });

    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F2, [this] { cxGerarClick(); });
    m_teclas->Ao(Qt::Key_Escape, [this] { cxSairClick(); });

    // FormCreate: the current month, the company and accountant 1.
    Proteger(QStringLiteral("Erro ao abrir a tela: "), [this] {
        const TOpcoesSpedContribuicoes& o = m_geracao->Opcoes;
        dtIni->setDate(o.DtIni);
        dtFim->setDate(o.DtFim);
        for (const TOpcaoSped& e : TListasSped::Empresas(m_dados)) cbEmpresa->addItem(e.texto, e.codigo);
        cbEmpresa->setCurrentIndex(cbEmpresa->findData(o.Empresa));
        for (const TOpcaoSped& c : TListasSped::Contadores(m_dados)) cbContador->addItem(c.texto, c.codigo);
        const int um = cbContador->findData(1);
        cbContador->setCurrentIndex(um >= 0 ? um : (cbContador->count() ? 0 : -1));
        NomeCaminho();
    });
    CbTipoChange();
    connect(cbContador, &QComboBox::currentIndexChanged, this, [this] { cbContadorExit(); });
}

TFrmSpedSP::~TFrmSpedSP()
{
    m_sped->ArquivoDiagnostico = m_diagnosticoAnterior;
}

void TFrmSpedSP::Proteger(const QString& oque, const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const EFiscException& e) {
        TDialogo::Erro(kTitulo, oque + e.Message());
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, oque + QString::fromUtf8(e.what()));
    } catch (...) {
        TDialogo::Erro(kTitulo, oque + QStringLiteral("erro desconhecido"));
    }
}

void TFrmSpedSP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Proteger(QString(), [this] { m_dados.CriaPastas(); });
}

void TFrmSpedSP::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    }
}

void TFrmSpedSP::reject()
{
    if (m_geracao->Rodando()) return; // a run ends first
    QDialog::reject();
}

void TFrmSpedSP::cxSairClick()
{
    reject();
}

void TFrmSpedSP::LerOpcoes()
{
    TOpcoesSpedContribuicoes& o = m_geracao->Opcoes;
    o.Empresa = cbEmpresa->currentData().toInt();
    o.Contador = cbContador->currentIndex() >= 0 ? cbContador->currentData().toInt() : 0;
    o.DtIni = dtIni->date();
    o.DtFim = dtFim->date();
    o.Substituto = CbTipo->currentIndex() == 1;
    o.Recibo = Edit1->text();
    o.SemMovimento = ckSemMovimento->isChecked();
}

void TFrmSpedSP::NomeCaminho()
{
    Proteger(QString(), [this] {
        LerOpcoes();
        edArq->setText(m_geracao->NomeCaminho());
    });
}

void TFrmSpedSP::dtIniExit()
{
    const QDate d = dtIni->date();
    dtFim->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
    NomeCaminho();
}

void TFrmSpedSP::dtFimExit()
{
    const QDate d = dtFim->date();
    dtIni->setDate(QDate(d.year(), d.month(), 1));
    NomeCaminho();
}

void TFrmSpedSP::cbEmpresaExit()
{
    NomeCaminho();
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
    if (m_geracao->Rodando() || !cxGerar->isEnabled()) return;
    LerOpcoes();
    edArq->setText(m_geracao->NomeCaminho());
    memoError->clear();
    m_geracao->cxGerarClick(); // catches everything and shows its messages
    if (m_geracao->Opcoes.Substituto && m_geracao->Opcoes.Recibo.trimmed().isEmpty()) Edit1->setFocus();
    memoError->setPlainText(m_geracao->memoError().join(QLatin1Char('\n')));
    memoError->setVisible(!m_geracao->memoError().isEmpty());
}

// --- Progress ---------------------------------------------------------------------------------

void TFrmSpedSP::IniciarProgresso(int total)
{
    pnlProgresso->Iniciar(total);
    pilha->setCurrentWidget(pnlProgresso);
    cxGerar->setEnabled(false);
    cxSair->setEnabled(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSpedSP::RegistrarPasso(const QString& texto, int passo, int, const QString& linha)
{
    pnlProgresso->Passo(texto, passo, linha);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSpedSP::FinalizarProgresso()
{
    pnlProgresso->Finalizar();
    pilha->setCurrentIndex(0);
    cxGerar->setEnabled(true);
    cxSair->setEnabled(true);
}

bool TFrmSpedSP::MostrarPendencias(int quantidade, const QString& texto)
{
    TFrmPreValidacaoSped d(quantidade, texto, this);
    d.setWindowTitle(QStringLiteral("Pre-validacao SPED Contribuições - %1 pendencia(s)").arg(quantidade));
    d.lblAviso->setText(QStringLiteral("Foram detectadas inconsistencias nos dados que podem causar erros no PVA.\r\nO sistema "
                                       "corrige o que e seguro, mas o ideal e ajustar o cadastro. Voce pode gerar o SPED mesmo "
                                       "assim."));
    FPreValidacaoMemo = d.memo;
    const int r = ServicoJanelas::Atual().Exibir(d);
    FPreValidacaoMemo = nullptr;
    return r == QDialog::Accepted;
}
