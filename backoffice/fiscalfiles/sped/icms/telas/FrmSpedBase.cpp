/*
 * Builds the widgets the SPED windows have in common and carries a run's progress from the
 * generation to the screen. A derived window creates `pilha`, calls the Add... pieces in the order
 * its form needs, then PreencherCampos, which fills the fields and ends in the window's own
 * NomeCaminho. During a run the generation calls back through the ISpedFiscalTela methods, which
 * swap the stack to the progress page, lock the buttons and keep the window painted. The window's
 * generation is reached through GeracaoDaTela, which also decides whether the window may close.
 */
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedBase.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/dados/ListasSped.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedSf.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TFrmSpedBase::TFrmSpedBase(TDados& dados, const QString& titulo, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_titulo(titulo)
{
    // `m_sped` is the pointer the window works with in both cases. `m_spedProprio` stays empty
    // when the program's module exists, so closing the window destroys only a module it created
    // itself.
    if (DadosSped) {
        m_sped = DadosSped;
    } else {
        m_spedProprio = std::make_unique<TDadosSped>(m_dados);
        m_sped = m_spedProprio.get();
    }
}

// Defined here because the header only forward-declares TDadosSped, and the unique_ptr needs the
// complete type to delete it.
TFrmSpedBase::~TFrmSpedBase() = default;

// --- Pieces of the form -----------------------------------------------------------------------

QDateEdit* TFrmSpedBase::CampoData(const char* nome, QWidget* pagina)
{
    auto* d = new QDateEdit(pagina);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setDateRange(QDate(2000, 1, 1), QDate(2099, 1, 1));
    return d;
}

void TFrmSpedBase::AddEmpresaContadorPeriodo(QWidget* pagina, QFormLayout* form)
{
    cbEmpresa = new QComboBox(pagina);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    cbEmpresa->setEnabled(false);
    form->addRow(QStringLiteral("Empresa"), cbEmpresa);
    cbContador = new QComboBox(pagina);
    cbContador->setObjectName(QStringLiteral("cbContador"));
    form->addRow(QStringLiteral("Contador"), cbContador);
    dtIni = CampoData("dtIni", pagina);
    dtFim = CampoData("dtFim", pagina);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(dtIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), pagina));
    periodo->addWidget(dtFim);
    periodo->addStretch(1);
    form->addRow(QStringLiteral("Período de"), periodo);
    // editingFinished comes from the user leaving the field or pressing Enter, not from setDate.
    // Each handler can therefore move the other date without setting off that one's handler in
    // turn.
    connect(dtIni, &QDateEdit::editingFinished, this, [this] { dtIniExit(); });
    connect(dtFim, &QDateEdit::editingFinished, this, [this] { dtFimExit(); });
}

void TFrmSpedBase::AddSemMovimento(QWidget* pagina, QFormLayout* form)
{
    ckSemMovimento = new QCheckBox(QStringLiteral("Sem Movimento"), pagina);
    ckSemMovimento->setObjectName(QStringLiteral("ckSemMovimento"));
    form->addRow(QString(), ckSemMovimento);
}

void TFrmSpedBase::AddTipo(QWidget* pagina, QFormLayout* form)
{
    CbTipo = new QComboBox(pagina);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    CbTipo->addItems({QStringLiteral("ORIGINAL"), QStringLiteral("SUBSTITUTO")});
    form->addRow(QStringLiteral("Tipo"), CbTipo);
}

void TFrmSpedBase::AddArquivo(QWidget* pagina, QFormLayout* form)
{
    edArq = CampoTela("edArq", pagina);
    edArq->setReadOnly(true);
    form->addRow(QStringLiteral("Arquivo"), edArq);
}

void TFrmSpedBase::AddMemoErroEPagina(QWidget* pagina, QFormLayout* form)
{
    memoError = new QPlainTextEdit(pagina);
    memoError->setObjectName(QStringLiteral("memoError"));
    memoError->setReadOnly(true);
    memoError->hide();
    form->addRow(memoError);
    // The options page has to enter the stack before the progress page: FinalizarProgresso returns
    // to it as index 0.
    pilha->addWidget(pagina);
}

void TFrmSpedBase::AddProgresso(const QString& titulo)
{
    pnlProgresso = new TPainelProgressoSped(titulo, pilha);
    // Shortcuts to the panel's own widgets; the panel keeps them.
    lblPasso = pnlProgresso->lblPasso;
    pbProgresso = pnlProgresso->pbProgresso;
    memoLog = pnlProgresso->memoLog;
    pilha->addWidget(pnlProgresso);
}

void TFrmSpedBase::AddBotoes(QVBoxLayout* raiz)
{
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cxGerar = BotaoTela("cxGerar", QStringLiteral("F2 | Gerar"), this);
    cxSair = BotaoTela("cxSair", QStringLiteral("ESC | Sair"), this);
    botoes->addWidget(cxGerar);
    botoes->addWidget(cxSair);
    raiz->addLayout(botoes);
    connect(cxGerar, &QPushButton::clicked, this, [this] { cxGerarClick(); });
    connect(cxSair, &QPushButton::clicked, this, [this] { cxSairClick(); });
}

void TFrmSpedBase::PreencherCampos(const TOpcoesSped& o)
{
    // `o` may be the very options object that NomeCaminho writes the screen back into, so that
    // call comes last, once each field holds its value from `o`.
    Proteger(QStringLiteral("Erro ao abrir a tela: "), [this, &o] {
        dtIni->setDate(o.DtIni);
        dtFim->setDate(o.DtFim);
        for (const TOpcaoSped& e : TListasSped::Empresas(m_dados)) cbEmpresa->addItem(e.texto, e.codigo);
        // A company missing from the list gives index -1, no selection, which LerOpcoesComuns
        // reads as company 0.
        cbEmpresa->setCurrentIndex(cbEmpresa->findData(o.Empresa));
        for (const TOpcaoSped& c : TListasSped::Contadores(m_dados)) cbContador->addItem(c.texto, c.codigo);
        const int um = cbContador->findData(1);
        // With codes 3 and 5, findData(1) gives -1 and index 0 (code 3) is chosen; with no
        // accountants at all the selection stays at -1.
        cbContador->setCurrentIndex(um >= 0 ? um : (cbContador->count() ? 0 : -1));
        NomeCaminho();
    });
}

void TFrmSpedBase::LerOpcoesComuns(TOpcoesSped& o) const
{
    o.Empresa = cbEmpresa->currentData().toInt();
    o.Contador = cbContador->currentIndex() >= 0 ? cbContador->currentData().toInt() : 0;
    o.DtIni = dtIni->date();
    o.DtFim = dtFim->date();
    // Depends on the order of the items in AddTipo: index 0 is ORIGINAL, 1 is SUBSTITUTO.
    o.Substituto = CbTipo->currentIndex() == 1;
    o.SemMovimento = ckSemMovimento->isChecked();
}

void TFrmSpedBase::MostrarErros()
{
    memoError->setPlainText(GeracaoDaTela().memoError().join(QLatin1Char('\n')));
    // A run without messages hides the memo again, so nothing from the run before stays in view.
    memoError->setVisible(!GeracaoDaTela().memoError().isEmpty());
}

// --- Behaviour --------------------------------------------------------------------------------

void TFrmSpedBase::Proteger(const QString& oque, const std::function<void()>& acao)
{
    // Handlers run from Qt's event loop, which exceptions must not cross, so whatever `acao`
    // raises ends here as a message. The caller is not told about the failure and simply goes on
    // after the call.
    try {
        acao();
    } catch (const EFiscException& e) {
        TDialogo::Erro(m_titulo, oque + e.Message());
    } catch (const std::exception& e) {
        TDialogo::Erro(m_titulo, oque + QString::fromUtf8(e.what()));
    } catch (...) {
        TDialogo::Erro(m_titulo, oque + QStringLiteral("erro desconhecido"));
    }
}

void TFrmSpedBase::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Qt sends ActivationChange on losing activation too; the second test lets only the window
    // that became active register itself in `vForm`.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    }
}

void TFrmSpedBase::reject()
{
    // QDialog sends the Escape key and the title bar's close button through reject as well, so
    // this one test covers each of them.
    if (GeracaoDaTela().Rodando()) return; // a run ends first
    QDialog::reject();
}

void TFrmSpedBase::cxSairClick()
{
    reject();
}

void TFrmSpedBase::dtIniExit()
{
    const QDate d = dtIni->date();
    // 15/02/2024 gives an end of 29/02/2024; the start keeps the day that was typed.
    // PeriodoAlterado comes before NomeCaminho because it may change fields that NomeCaminho then
    // reads into the options.
    dtFim->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
    PeriodoAlterado();
    NomeCaminho();
}

void TFrmSpedBase::dtFimExit()
{
    const QDate d = dtFim->date();
    // 10/03/2024 gives a start of 01/03/2024, while the end stays on the 10th.
    dtIni->setDate(QDate(d.year(), d.month(), 1));
    PeriodoAlterado();
    NomeCaminho();
}

void TFrmSpedBase::cbEmpresaExit()
{
    NomeCaminho();
}

// --- Progress ---------------------------------------------------------------------------------

void TFrmSpedBase::IniciarProgresso(int total)
{
    pnlProgresso->Iniciar(total);
    pilha->setCurrentWidget(pnlProgresso);
    cxGerar->setEnabled(false);
    cxSair->setEnabled(false);
    ProgressoAlterado(true);
    // The run occupies the interface thread, so the page would not be painted without this. User
    // input is held back in the queue, which keeps clicks and keys from reaching the window in the
    // middle of a run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSpedBase::RegistrarPasso(const QString& texto, int passo, int, const QString& linha)
{
    // The total is ignored here because the panel received it in IniciarProgresso.
    pnlProgresso->Passo(texto, passo, linha);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSpedBase::FinalizarProgresso()
{
    pnlProgresso->Finalizar();
    pilha->setCurrentIndex(0);
    cxGerar->setEnabled(true);
    cxSair->setEnabled(true);
    ProgressoAlterado(false);
}

bool TFrmSpedBase::MostrarPendencias(int quantidade, const QString& texto)
{
    TFrmPreValidacaoSped d(quantidade, texto, this);
    PrepararPendencias(d, quantidade);
    // Points into a dialog on the stack, so it is cleared as soon as Exibir returns.
    FPreValidacaoMemo = d.memo;
    const int r = ServicoJanelas::Atual().Exibir(d);
    FPreValidacaoMemo = nullptr;
    // Closing the dialog in any way other than accepting it counts as a refusal to go on.
    return r == QDialog::Accepted;
}
