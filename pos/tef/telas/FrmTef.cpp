/*
 * Operator side of the point of sale's TEF: it starts operations, answers the component's
 * questions and prints receipts. AdicionarPagamento settles other sales' pending responses, calls
 * the component and writes an approved result to the payment line; the payment stays unconfirmed
 * until FinalizarVenda confirms it or CancelarVenda undoes it. During a call the component comes
 * back through OperadorFrmTef into the FiscTEFAPI1Quando methods. The shared state is the
 * component's response store, where DocumentoVinculado ties a response to its sale and NSU
 * identifies the transaction. The classes at the end offer the form and the payment questions to
 * the program.
 */
#include "pos/tef/telas/FrmTef.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "common/impressao/ImpressoraRecibo.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/tef/telas/FormExibeMensagem.h"
#include "pos/tef/telas/FormMenuTEF.h"
#include "pos/tef/telas/FormObtemCampo.h"
#include "pos/tef/MeioPagamentoTef.h"
#include "pos/tef/telas/VinculaPagamento.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QTime>
#include <QVBoxLayout>

#include <qrencode.h>

namespace {

constexpr auto kNaoInicializado = "O TEF precisa ser inicializado primeiro.";

// The operator side of the TEF front, handed to the form that owns it.
class OperadorFrmTef : public TTefOperador
{
public:
    // Keeps a plain pointer: the form owns the control that receives this object, and has to
    // outlive it.
    explicit OperadorFrmTef(TFrmTef* f) : F(f) {}
    void ExibirMensagem(const QString& m, TFiscTEFAPITela t, int ms) override
    {
        F->FiscTEFAPI1QuandoExibirMensagem(m, t, ms);
    }
    int PerguntarMenu(const QString& titulo, const QStringList& o, int s) override
    {
        return F->FiscTEFAPI1QuandoPerguntarMenu(titulo, o, s);
    }
    QString PerguntarCampo(const TFiscTEFAPIDefinicaoCampo& c, bool& cancelado) override
    {
        return F->FiscTEFAPI1QuandoPerguntarCampo(c, cancelado);
    }
    bool EsperarOperacao(TFiscTEFAPIOperacaoAPI op) override { return F->FiscTEFAPI1QuandoEsperarOperacao(op); }
    void ExibirQRCode(const QString& d) override { F->FiscTEFAPI1QuandoExibirQRCode(d); }
    void FinalizarOperacao(TFiscTEFResp* r) override { F->FiscTEFAPI1QuandoFinalizarOperacao(r); }
    void FinalizarTransacao(TFiscTEFResp*, TFiscTEFStatusTransacao) override {}
    void GravarLog(const QString& linha) override { F->FiscTEFAPI1QuandoGravarLog(linha); }
    TFiscTEFStatusTransacao DecidirPendenteNaInicializacao(TFiscTEFResp* r) override
    {
        return F->DecidirPendenteNaInicializacao(r);
    }
    bool ConfirmarPendente(TFiscTEFResp* r) override { return F->ConfirmarPendente(r); }
    void ConfirmadaNaInicializacao(TFiscTEFResp* r) override { F->ImprimirComprovanteConfirmadoNoInicio(r); }

private:
    TFrmTef* F;
};

int Modal(QDialog& d)
{
    return ServicoJanelas::Atual().Exibir(d);
}

// The position is the financing code: TipoFinanciamento offers entries 1 to 3 and returns the same
// number, so the order must not change.
const QStringList kFinanciamentos = {
    QStringLiteral("Não Definido (Perguntar)"),  QStringLiteral("A VISTA"),    QStringLiteral("Parcelado Emissor"),
    QStringLiteral("Parcelado Estabelecimento"), QStringLiteral("Pré Datado"), QStringLiteral("Crédito Emissor")};

} // namespace

// ---------------------------------------------------------------------------------------------

TFrmTef::TFrmTef(const QString& diretorioTrabalho, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTef"));
    setWindowTitle(QStringLiteral("TEF Digital"));
    auto* layout = new QVBoxLayout(this);
    PMain = new QLabel(QStringLiteral("Aguarde ..."), this);
    PMain->setObjectName(QStringLiteral("PMain"));
    PMain->setAlignment(Qt::AlignCenter);
    layout->addWidget(PMain);
    pMensagem = new QFrame(this);
    pMensagem->setObjectName(QStringLiteral("pMensagem"));
    pMensagem->setFixedHeight(150);
    auto* lm = new QVBoxLayout(pMensagem);
    pMensagemOperador = new QLabel(QStringLiteral("Mensagem Operador"), pMensagem);
    pMensagemOperador->setObjectName(QStringLiteral("pMensagemOperador"));
    pMensagemCliente = new QLabel(QStringLiteral("Mensagem Cliente"), pMensagem);
    pMensagemCliente->setObjectName(QStringLiteral("pMensagemCliente"));
    for (QLabel* l : {pMensagemOperador, pMensagemCliente}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        lm->addWidget(l);
    }
    layout->addWidget(pMensagem);
    pnlTabs = new QTabWidget(this);
    pnlTabs->setObjectName(QStringLiteral("pnlTabs"));
    auto* tabQr = new QWidget(pnlTabs);
    auto* lq = new QVBoxLayout(tabQr);
    lq->addWidget(new QLabel(QStringLiteral("Aponte a câmera para o QR Code"), tabQr));
    imgQRCode = new QLabel(tabQr);
    imgQRCode->setObjectName(QStringLiteral("imgQRCode"));
    imgQRCode->setAlignment(Qt::AlignCenter);
    lq->addWidget(imgQRCode, 1);
    pnlTabs->addTab(tabQr, QStringLiteral("QRCode"));
    auto* tabLog = new QWidget(pnlTabs);
    auto* ll = new QVBoxLayout(tabLog);
    mLog = new QPlainTextEdit(tabLog);
    mLog->setObjectName(QStringLiteral("mLog"));
    mLog->setReadOnly(true);
    mImpressao = new QPlainTextEdit(tabLog);
    mImpressao->setObjectName(QStringLiteral("mImpressao"));
    mImpressao->setReadOnly(true);
    btLimparLog = new QPushButton(QStringLiteral("Limpar Log"), tabLog);
    ll->addWidget(mLog, 2);
    ll->addWidget(mImpressao, 1);
    ll->addWidget(btLimparLog);
    pnlTabs->addTab(tabLog, QStringLiteral("Log"));
    pnlTabs->tabBar()->hide();
    layout->addWidget(pnlTabs, 1);
    connect(btLimparLog, &QPushButton::clicked, this, &TFrmTef::actLimparLogExecute);

    // Created after the widgets, because the component's callbacks write to the labels and the
    // log.
    FControle = std::make_unique<TTefControle>(std::make_unique<OperadorFrmTef>(this), diretorioTrabalho);
    // Read back before AtivarTEF can switch the component to the PGWeb subfolder, so that a later
    // activation can return to the base folder.
    FPastaBase = FControle->Componente().DiretorioTrabalho();
    OcultarPainelQRCode();
    LimparMensagensTEF();
}

TFrmTef::~TFrmTef() = default;

TDados* TFrmTef::Banco() const
{
    // A database set on the form wins over the program's. The result is null when neither exists,
    // which the callers check.
    return FDados ? FDados : Dados;
}

// --- log and messages ------------------------------------------------------------------------

void TFrmTef::AdicionarLinhaLog(const QString& linha)
{
    // Above 1000 blocks the whole log is dropped, not only its oldest lines.
    if (mLog->blockCount() > 1000) mLog->clear();
    mLog->appendPlainText(QStringLiteral("[") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) +
                          QStringLiteral("] ") + linha);
}

void TFrmTef::FiscTEFAPI1QuandoGravarLog(const QString& linha)
{
    // Lines of the component arrive with "[Fisc] "; the steps of the front without it.
    if (linha.startsWith(QLatin1String("[Fisc] ")))
        mLog->appendPlainText(QStringLiteral("[") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) +
                              QStringLiteral("] ") + linha);
    else
        AdicionarLinhaLog(linha);
}

void TFrmTef::actLimparLogExecute()
{
    mLog->clear();
    mImpressao->clear();
}

// An empty argument leaves that label as it was; a single space blanks it, since the visibility
// test trims the text. A call with "X" and "" therefore changes the operator's line and keeps the
// customer's.
void TFrmTef::MensagemTEF(const QString& operador, const QString& cliente)
{
    if (!operador.isEmpty()) pMensagemOperador->setText(operador);
    if (!cliente.isEmpty()) pMensagemCliente->setText(cliente);
    pMensagemOperador->setVisible(!pMensagemOperador->text().trimmed().isEmpty());
    pMensagemCliente->setVisible(!pMensagemCliente->text().trimmed().isEmpty());
    // isHidden() reflects the flag set just above even while the form itself is off screen, when
    // isVisible() would be false for both labels.
    const bool algum = !pMensagemOperador->isHidden() || !pMensagemCliente->isHidden();
    pMensagem->setVisible(algum);
    PMain->setVisible(!algum);
    // Lets the text be painted while a TEF call holds the thread. Events handled here can run
    // other slots before this method returns.
    QCoreApplication::processEvents();
}

void TFrmTef::LimparMensagensTEF()
{
    MensagemTEF(QStringLiteral(" "), QStringLiteral(" "));
}

void TFrmTef::ExibirPainelQRCode()
{
    pMensagem->setFixedHeight(72);
    pnlTabs->setVisible(true);
    pnlTabs->setCurrentIndex(0);
    resize(405, 530);
}

void TFrmTef::OcultarPainelQRCode()
{
    pnlTabs->setVisible(false);
    pMensagem->setFixedHeight(150);
    imgQRCode->clear();
    resize(405, 182);
}

QImage TFrmTef::ImagemQRCode(const QString& dados)
{
    const QByteArray bytes = dados.toUtf8(); // no byte-order mark: readers would take it as data
    // Version 0 lets the library pick the smallest symbol that holds the data. It returns null
    // when encoding fails, for instance on too much data, and the caller then gets a null image.
    QRcode* qr = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                   QR_ECLEVEL_M);
    if (!qr) return {};
    const int margem = 2;
    // One pixel per module plus a light border on each side: a symbol 21 modules wide gives a
    // 25-pixel square.
    const int lado = qr->width + 2 * margem;
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The library stores one byte per module, row by row; the lowest bit marks a dark one.
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1) img.setPixel(x + margem, y + margem, qRgb(0, 0, 0));
    // The symbol belongs to the caller and is released with the library's own function.
    QRcode_free(qr);
    return img;
}

// --- configuration ---------------------------------------------------------------------------

bool TFrmTef::GetIniciado() const
{
    return FControle->GetIniciado();
}

void TFrmTef::ConfigurarTEF(const TConfigTef& cfg)
{
    FControle->ConfigurarTEF(cfg);
    FImprimeViaClienteIndex = cfg.FImprimeViaItemIndex;
}

QString TFrmTef::DiretorioPGWeb() const
{
    const QString base = FPastaBase.endsWith(QLatin1Char('/')) ? FPastaBase : FPastaBase + QLatin1Char('/');
    return base + QStringLiteral("PGWeb/");
}

// The folder changes only while the component is not initialised; activating again after that
// leaves it in place. Types other than PayGo Web go back to the base folder.
void TFrmTef::AtivarTEF(int FTipo)
{
    setWindowTitle(QStringLiteral("TEF Digital - ") + NomeValor(TFiscTEFAPITipo(FTipo)));
    // PayGo Web keeps its responses in its own folder, the one the power-failure undo scans.
    if (!FiscTEFAPI1().Inicializado())
        FiscTEFAPI1().SetDiretorioTrabalho(FTipo == tefApiPayGoWeb ? DiretorioPGWeb() : FPastaBase);
    FControle->AtivarTEF(FTipo);
}

// --- operations ------------------------------------------------------------------------------

void TFrmTef::IniciarOperacao()
{
    // The store is not cleared: a sale's earlier payments wait in it for the end of the sale.
    LimparMensagensTEF();
    OcultarPainelQRCode();
}

// Returns the sale's status, or an empty text when the number is not numeric, there is no database
// or the read fails. The callers compare it with "F", so an unknown status counts as a sale that
// is not finished, and its pending payment is undone.
QString TFrmTef::SituacaoVenda(const QString& venda)
{
    bool ok = false;
    venda.trimmed().toInt(&ok);
    TDados* d = Banco();
    if (!ok || !d) return {};
    try {
        return SituacaoVendaTef(*d, venda);
    } catch (const std::exception& e) {
        AdicionarLinhaLog(QStringLiteral("Situação da venda ") + venda + QStringLiteral(" não lida: ") +
                          QString::fromUtf8(e.what()));
        return {};
    }
}

void TFrmTef::LimparLinhasTEF(int venda, const QStringList& nsus)
{
    if (TDados* d = Banco()) LimparLinhasTef(*d, venda, nsus);
}

// Settles what other sales left unconfirmed before a new payment starts: a finished sale's payment
// is confirmed, any other is undone and its line data cleared. Responses of the current sale,
// those that ask for no confirmation and those whose confirmation was already sent are passed
// over. An exception from the component is not caught here and stops the payment being started.
void TFrmTef::ResolverPendentesDeOutrasVendas(int venda)
{
    TFiscTEFAPI& tef = FiscTEFAPI1();
    TFiscTEFAPIRespostas* rs = tef.RespostasTEF();
    const QString doc = QString::number(venda);
    for (int i = rs->Count() - 1; i >= 0; --i) {
        TFiscTEFResp* r = rs->GetItem(i);
        if (r->DocumentoVinculado.trimmed() == doc || !r->Confirmar || r->CNFEnviado()) continue;
        const QString outra = r->DocumentoVinculado.trimmed();
        const bool finalizada = SituacaoVenda(outra) == QLatin1String("F");
        // Copied first, because r points into the store, which changes below.
        const QString nsu = r->NSU;
        AdicionarLinhaLog(QStringLiteral("Pendente da venda ") + outra + QStringLiteral(" (NSU ") + nsu +
                          (finalizada ? QStringLiteral(") confirmada.") : QStringLiteral(") desfeita.")));
        // Comes before the clearing: if it throws, the payment line keeps the data that identifies
        // the transaction.
        tef.FinalizarTransacao(r->Rede, nsu, r->Finalizacao, finalizada ? tefstsSucessoManual : tefstsErroDiverso);
        if (!finalizada) LimparLinhasTEF(outra.toInt(), {nsu});
        for (int j = rs->Count() - 1; j >= 0; --j)
            if (rs->GetItem(j)->NSU == nsu && rs->GetItem(j)->DocumentoVinculado.trimmed() == outra)
                rs->ApagarRespostaTEF(j);
        // Several entries may be gone by now: at i = 4 of 5 with three removed, Count() is 2, so i
        // becomes 2 and the loop goes on with index 1, the new last one.
        i = std::min(i, rs->Count());
    }
}

// Runs one payment and returns true only when it is approved and written to its payment line;
// confirmation is left to FinalizarVenda. False covers a component that is not initialised, a
// refusal and a cancellation, while exceptions go on to the caller.
bool TFrmTef::AdicionarPagamento(const QString& indice, int financiamento, int parcelas, Currency valor, int linha,
                                 int venda)
{
    AdicionarLinhaLog(QStringLiteral("- AdicionarPagamento com Indice: ") + indice + QStringLiteral(", Valor: ") +
                      valor.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')));
    show();
    // A local object, so that the status is set and the form hidden on each way out, exceptions
    // included.
    struct Fim
    {
        TFrmTef* f;
        ~Fim()
        {
            f->StatusVenda = stsEmPagamento;
            f->hide();
        }
    } fim{this};
    if (!GetIniciado()) {
        TDialogo::Avisar(QStringLiteral("TEF"), QString::fromUtf8(kNaoInicializado));
        return false;
    }
    const TParametrosPagamentoTef p = ParametrosPagamentoTef(indice, financiamento);
    IniciarOperacao();
    ResolverPendentesDeOutrasVendas(venda);
    StatusVenda = stsAguardandoTEF;
    TFiscTEFAPI& tef = FiscTEFAPI1();
    // The sale number goes along as text, the form in which later steps compare it with
    // DocumentoVinculado. The instalments are clamped before the narrowing: 300 is sent as 255,
    // where a bare cast would wrap it to 44.
    const bool ok = tef.EfetuarPagamento(QString::number(venda), valor, p.modalidade, p.cartoes, p.financiamento,
                                         quint8(std::clamp(parcelas, 0, 255)));
    TFiscTEFResp* r = tef.UltimaRespostaTEF();
    if (ok && r && r->Sucesso && r->TransacaoAprovada()) {
        AdicionarLinhaLog(QStringLiteral("Pagamento TEF aprovado. NSU: ") + r->NSU);
        GravaTEF(linha, p, indice, r);
        // Approved and on its line, not confirmed: what a stop here leaves is settled at the next start.
        TPontosDeFalha::Passar("tef-pagamento-gravado");
        return true;
    }
    AdicionarLinhaLog(QStringLiteral("Pagamento TEF falhou ou foi cancelado."));
    return false;
}

void TFrmTef::GravaTEF(int linha, const TParametrosPagamentoTef& p, const QString& indice, TFiscTEFResp* r)
{
    TDados* d = Banco();
    // Raised rather than skipped, or AdicionarPagamento would report a payment as recorded when it
    // is not.
    if (!d) throw EFiscException(QStringLiteral("Banco de dados não disponível para gravar o TEF."));
    GravarPagamentoTef(*d, linha, p, indice, *r);
    AdicionarLinhaLog(QStringLiteral("Dados do TEF gravados no banco. Venda FPG Código: ") + QString::number(linha));
}

// Confirms, prints and then removes the sale's responses, in three passes over the same list of
// indices. A failed confirmation does not stop the others: the result becomes false and the
// response is kept, so that ResolverPendentesDeOutrasVendas can confirm it when another sale takes
// a payment.
bool TFrmTef::FinalizarVenda(int venda)
{
    AdicionarLinhaLog(QStringLiteral("- FinalizarVenda"));
    StatusVenda = stsFinalizada;
    TFiscTEFAPI& tef = FiscTEFAPI1();
    TFiscTEFAPIRespostas* rs = tef.RespostasTEF();
    const QString doc = QString::number(venda);
    bool todas = true;
    QList<int> daVenda;
    for (int i = 0; i < rs->Count(); ++i)
        if (rs->GetItem(i)->DocumentoVinculado.trimmed() == doc) daVenda << i;
    for (int i : daVenda) {
        TFiscTEFResp* r = rs->GetItem(i);
        if (!r->Confirmar || r->CNFEnviado()) continue;
        try {
            tef.FinalizarTransacao(r->Rede, r->NSU, r->Finalizacao, tefstsSucessoAutomatico);
        } catch (const std::exception& e) {
            // Stays pending: the pending rule confirms it later, the sale being finished.
            todas = false;
            AdicionarLinhaLog(QStringLiteral("ERRO ao finalizar venda: ") + QString::fromUtf8(e.what()));
            TLog::Passo(QStringLiteral("TEF"), QStringLiteral("confirmacao falhou"),
                        QStringLiteral("NSU ") + r->NSU + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
    AdicionarLinhaLog(QStringLiteral("- Imprimindo todos os comprovantes da operação."));
    // Receipts are printed also for a payment whose confirmation failed; a printer error is logged
    // and does not change the result.
    for (int i : daVenda) {
        try {
            ImprimirComprovantes(rs->GetItem(i));
        } catch (const std::exception& e) {
            AdicionarLinhaLog(QStringLiteral("Comprovante não impresso: ") + QString::fromUtf8(e.what()));
        }
    }
    // Confirmed responses of the sale leave the store; a failed one stays for the pending rule.
    for (int k = int(daVenda.size()) - 1; k >= 0; --k) {
        // Highest index first, so that a removal does not shift the ones still to come: with 0, 2
        // and 3, taking 0 first would move the other two to 1 and 2. For the same reason nothing
        // is removed in the earlier passes.
        TFiscTEFResp* r = rs->GetItem(daVenda[k]);
        if (!r->Confirmar || r->CNFEnviado()) rs->ApagarRespostaTEF(daVenda[k]);
    }
    if (!todas)
        TDialogo::Avisar(QStringLiteral("TEF"),
                         QStringLiteral("Não foi possível confirmar todas as transações TEF desta venda. "
                                        "Elas continuam pendentes e serão confirmadas na próxima operação."));
    return todas;
}

// Undoes the sale's transactions and then clears their data from the payment lines. Nothing is
// caught, so when the component throws, the lines and the status stay as they were.
void TFrmTef::CancelarVenda(int venda)
{
    AdicionarLinhaLog(QStringLiteral("- CancelarVenda"));
    TFiscTEFAPI& tef = FiscTEFAPI1();
    const QString doc = QString::number(venda);
    QStringList nsus;
    // The NSUs are gathered after the pending responses are loaded and before the cancellation,
    // which may take responses out of the store.
    tef.CarregarRespostasPendentes();
    for (int i = 0; i < tef.RespostasTEF()->Count(); ++i)
        if (tef.RespostasTEF()->GetItem(i)->DocumentoVinculado.trimmed() == doc)
            nsus << tef.RespostasTEF()->GetItem(i)->NSU;
    tef.CancelarOuEstornarTransacoesDiretorioTrabalho(doc);
    LimparLinhasTEF(venda, nsus);
    StatusVenda = stsCancelada;
}

// The form stays shown for the whole operation, and both ways out set the status and hide it; an
// exception is then passed on to the caller. Receipts are printed from
// FiscTEFAPI1QuandoFinalizarOperacao, not here.
void TFrmTef::Administrativo()
{
    AdicionarLinhaLog(QStringLiteral("- Chamando Função ADM"));
    show();
    try {
        if (GetIniciado()) {
            IniciarOperacao();
            StatusVenda = stsOperacaoTEF;
            FiscTEFAPI1().EfetuarAdministrativa(tefopAdministrativo);
        } else {
            TDialogo::Avisar(QStringLiteral("TEF"), QString::fromUtf8(kNaoInicializado));
        }
    } catch (...) {
        StatusVenda = stsFinalizada;
        hide();
        throw;
    }
    StatusVenda = stsFinalizada;
    hide();
}

bool TFrmTef::TestarComunicacao()
{
    AdicionarLinhaLog(QStringLiteral("- Testando comunicação TEF..."));
    show();
    bool ok = false;
    if (!GetIniciado()) {
        AdicionarLinhaLog(QStringLiteral("TEF não está iniciado. Teste abortado."));
        TDialogo::Avisar(QStringLiteral("TEF"),
                         QStringLiteral("O TEF não está iniciado. É preciso configurar e ativar primeiro."));
        hide();
        return false;
    }
    try {
        FiscTEFAPI1().EfetuarAdministrativa(tefopTesteComunicacao);
        TFiscTEFResp* r = FiscTEFAPI1().UltimaRespostaTEF();
        ok = r && r->Sucesso;
        if (ok) {
            AdicionarLinhaLog(QStringLiteral("Teste de comunicação OK."));
            TDialogo::Informar(QStringLiteral("TEF"), QStringLiteral("Comunicação com o TEF realizada com sucesso!"));
        } else {
            const QString texto = r ? r->TextoEspecialOperador : QString();
            AdicionarLinhaLog(QStringLiteral("Falha no teste de comunicação: ") + texto);
            TDialogo::Erro(QStringLiteral("TEF"), QStringLiteral("Falha na comunicação com o TEF: ") + texto);
        }
    } catch (const std::exception& e) {
        const QString m = QString::fromUtf8(e.what());
        AdicionarLinhaLog(QStringLiteral("ERRO no teste de comunicação: ") + m);
        TDialogo::Erro(QStringLiteral("TEF"), QStringLiteral("Ocorreu um erro ao testar a comunicação: ") + m);
        ok = false;
    }
    hide();
    return ok;
}

// Returns the document obtained from the pin pad, or an empty text when the TEF is not initialised
// or nothing came back. An exception hides the form and goes on to the caller.
QString TFrmTef::SolicitaCPF()
{
    AdicionarLinhaLog(QStringLiteral("- Solicitando CPF/CNPJ no PinPad"));
    show();
    QString r;
    if (GetIniciado()) {
        try {
            r = FiscTEFAPI1().ObterDadoPinPad(dpCPF, 30000, 0, 0);
        } catch (...) {
            hide();
            throw;
        }
        // The log line gets the masked form; the full number goes only into the return value.
        if (!r.isEmpty())
            AdicionarLinhaLog(QStringLiteral("CPF/CNPJ obtido: ") + MascararDocumento(r));
        else
            AdicionarLinhaLog(QStringLiteral("Falha ao obter CPF/CNPJ"));
    } else {
        TDialogo::Avisar(QStringLiteral("TEF"), QString::fromUtf8(kNaoInicializado));
    }
    hide();
    return r;
}

// --- the component's questions ---------------------------------------------------------------

void TFrmTef::FiscTEFAPI1QuandoExibirMensagem(const QString& mensagem, TFiscTEFAPITela tela, int milissegundos)
{
    const bool operador = tela == telaTodas || tela == telaOperador;
    const bool cliente = tela == telaTodas || tela == telaCliente;
    // An empty message clears the displays it is addressed to: their labels are blanked here, and
    // the call with two empty arguments only recomputes what is visible.
    if (mensagem.isEmpty()) {
        if (operador) pMensagemOperador->setText(QStringLiteral(" "));
        if (cliente) pMensagemCliente->setText(QStringLiteral(" "));
        MensagemTEF({}, {});
        return;
    }
    // The time chooses the kind of display: a negative one writes to the panel and returns, while
    // zero or more opens a modal box that is handed the waiting time.
    if (milissegundos < 0) {
        MensagemTEF(operador ? mensagem : QString(), cliente ? mensagem : QString());
        return;
    }
    TFormExibeMensagem f(this);
    f.SetMensagem(mensagem);
    f.fTempoEspera = milissegundos;
    Modal(f);
}

// Builds the input dialog from the component's field definition and returns the typed value. Going
// back and cancelling are answered as the texts :-2 and :-1, and cancelado is true only for the
// second.
QString TFrmTef::FiscTEFAPI1QuandoPerguntarCampo(const TFiscTEFAPIDefinicaoCampo& campo, bool& cancelado)
{
    TFormObtemCampo f(this);
    f.SetTitulo(campo.TituloPergunta);
    f.FTamanhoMaximo = campo.TamanhoMaximo;
    f.FTamanhoMinimo = campo.TamanhoMinimo;
    f.SetResposta(campo.ValorInicial);
    f.SetOcultar(campo.OcultarDadosDigitados);
    f.SetMascara(campo.MascaraDeCaptura);
    f.btVoltar->setVisible(false);
    // The definition's own mask is tested, because the dialog stores it with each @ turned into *.
    const QString m = campo.MascaraDeCaptura;
    // A money mask outranks the declared entry type. A numeric field with @@@,@@ matches none of
    // these three patterns, but it contains @,@@ and so becomes a decimal below.
    if (m.contains(QLatin1String("R$")) || m.contains(QLatin1String("@.@@@,@@")) ||
        m.contains(QLatin1String("@@@@@@,@@"))) {
        f.fTipoCampo = tcoCurrency;
    } else {
        switch (campo.TipoDeEntrada) {
        case tedApenasLeitura:
            f.edtResposta->setReadOnly(true);
            break;
        case tedNumerico:
            f.fTipoCampo = m.contains(QLatin1String("@,@@")) ? tcoDecimal : tcoNumeric;
            break;
        case tedAlfabetico:
            f.fTipoCampo = tcoAlfa;
            break;
        case tedAlfaNum:
            f.fTipoCampo = tcoAlfaNum;
            break;
        default:
            f.fTipoCampo = tcoString;
            break;
        }
    }
    const int r = Modal(f);
    cancelado = r == mrCancel;
    if (r == mrOk) return f.Resposta(); // never logged: it may be hidden (a password)
    if (r == mrRetry) return QStringLiteral(":-2");
    cancelado = true;
    return QStringLiteral(":-1");
}

// Returns the chosen row counting from 0, -2 for back and -1 for cancel or an empty list.
int TFrmTef::FiscTEFAPI1QuandoPerguntarMenu(const QString& titulo, const QStringList& opcoes, int selecionado)
{
    AdicionarLinhaLog(QStringLiteral("QuandoPerguntarMenu: ") + titulo + QLatin1Char('\n') +
                      opcoes.join(QLatin1Char('\n')));
    // Also protects first() below, which needs at least one entry.
    if (opcoes.isEmpty()) return -1;
    TFormMenuTEF f(this);
    f.SetTitulo(titulo);
    f.SetOpcoes(opcoes);
    // Digit keys pick and close only when the options come numbered, judged by the first one;
    // otherwise a digit just moves the selection.
    f.FUsaTeclasDeAtalho = opcoes.first().startsWith(QLatin1String("1 - "));
    f.SetItemSelecionado(selecionado);
    const int r = Modal(f);
    if (r == mrOk) return f.ItemSelecionado();
    if (r == mrRetry) return -2;
    return -1;
}

// Runs while the component waits: handling events here keeps the form painted and responsive. The
// answer is always false.
bool TFrmTef::FiscTEFAPI1QuandoEsperarOperacao(TFiscTEFAPIOperacaoAPI operacao)
{
    AdicionarLinhaLog(QStringLiteral("QuandoEsperarOperacao: ") + NomeValor(operacao));
    if (StatusVenda != stsAguardandoTEF) StatusVenda = stsAguardandoTEF;
    QCoreApplication::processEvents();
    return false;
}

void TFrmTef::FiscTEFAPI1QuandoExibirQRCode(const QString& dados)
{
    AdicionarLinhaLog(QStringLiteral("Recebido QR Code. Exibindo..."));
    if (dados.isEmpty()) {
        OcultarPainelQRCode();
        return;
    }
    ExibirPainelQRCode();
    const QImage img = ImagemQRCode(dados);
    // Fast scaling repeats pixels without blending them: a 25-pixel image becomes 250, ten pixels
    // a module, with the sharp edges a camera needs.
    imgQRCode->setPixmap(QPixmap::fromImage(img).scaled(250, 250, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// r must not be null. The messages and the QR code are taken down before the result is examined,
// so a failed operation does not leave them on screen.
void TFrmTef::FiscTEFAPI1QuandoFinalizarOperacao(TFiscTEFResp* r)
{
    AdicionarLinhaLog(QStringLiteral("------ Fim da Operação TEF ------"));
    AdicionarLinhaLog(QStringLiteral("Sucesso: ") + (r->Sucesso ? QStringLiteral("True") : QStringLiteral("False")));
    AdicionarLinhaLog(QStringLiteral("Transação Aprovada: ") +
                      (r->TransacaoAprovada() ? QStringLiteral("True") : QStringLiteral("False")));
    AdicionarLinhaLog(QStringLiteral("Rede: ") + r->Rede + QStringLiteral(", NSU: ") + r->NSU);
    AdicionarLinhaLog(QStringLiteral("---------------------------------"));
    LimparMensagensTEF();
    OcultarPainelQRCode();
    if (!r->Sucesso) {
        TDialogo::Erro(QStringLiteral("TEF"), QStringLiteral("Operação TEF falhou: ") + r->TextoEspecialOperador);
        return;
    }
    // A sale's receipts wait for the end of the sale; other operations print at once (the front
    // has already confirmed them).
    if (r->Header() != QLatin1String("CRT")) {
        AdicionarLinhaLog(QStringLiteral("- Imprimindo todos os comprovantes da operação."));
        try {
            ImprimirComprovantes(r);
        } catch (const std::exception& e) {
            AdicionarLinhaLog(QStringLiteral("Comprovante não impresso: ") + QString::fromUtf8(e.what()));
        }
    }
}

// Decides each pending transaction it is asked about. A null response, one whose header is not CRT
// and a sale whose status cannot be read all end in undoing.
TFiscTEFStatusTransacao TFrmTef::DecidirPendenteNaInicializacao(TFiscTEFResp* r)
{
    // A payment of a sale that was finished is confirmed; any other is undone, without asking.
    if (r && r->Header() == QLatin1String("CRT") && SituacaoVenda(r->DocumentoVinculado) == QLatin1String("F")) {
        AdicionarLinhaLog(QStringLiteral("Confirmando transação pendente de venda finalizada."));
        TLog::Info(QStringLiteral("TEF"), QStringLiteral("transacao pendente"),
                   QStringLiteral("confirmada: venda finalizada"));
        return tefstsSucessoManual;
    }
    AdicionarLinhaLog(QStringLiteral("Desfazendo por queda de energia (PWCNF_REV_PWR_AUT)."));
    TLog::Info(QStringLiteral("TEF"), QStringLiteral("transacao pendente"),
               QStringLiteral("desfeita por queda de energia"));
    if (r && r->Header() == QLatin1String("CRT")) {
        // A database error must not change the decision: it is logged and the undo status is still
        // returned.
        try {
            LimparLinhasTEF(r->DocumentoVinculado.trimmed().toInt(), {r->NSU});
        } catch (const std::exception& e) {
            AdicionarLinhaLog(QStringLiteral("Linhas TEF não limpas: ") + QString::fromUtf8(e.what()));
        }
    }
    return tefstsErroEnergia;
}

bool TFrmTef::ConfirmarPendente(TFiscTEFResp*)
{
    const bool sim = TDialogo::Confirmar(QStringLiteral("TEF - Transação Pendente"),
                                         QStringLiteral("Uma transação TEF está pendente.\n\nDeseja CONFIRMAR essa "
                                                        "transação?\nResponda Não para DESFAZÊ-LA."));
    AdicionarLinhaLog(sim ? QStringLiteral("Confirmando transação pendente (PWCNF_CNF_MANU_AUT).")
                          : QStringLiteral("Desfazendo transação pendente (PWCNF_REV_MANU_AUT)."));
    TLog::Info(QStringLiteral("TEF"), QStringLiteral("transacao pendente"),
               sim ? QStringLiteral("confirmada manualmente pelo operador")
                   : QStringLiteral("desfeita manualmente pelo operador"));
    return sim;
}

// --- receipts --------------------------------------------------------------------------------

bool TFrmTef::ImprimirViaCliente()
{
    // 0 prints the customer's copy without asking, 1 asks the operator, and other values print
    // none.
    if (FImprimeViaClienteIndex == 0) return true;
    if (FImprimeViaClienteIndex == 1)
        return TDialogo::Confirmar(QStringLiteral("TEF"), QStringLiteral("Imprimir via do cliente?"));
    return false;
}

void TFrmTef::ImprimirRelatorio(const QString& texto)
{
    AdicionarLinhaLog(QStringLiteral("Imprimindo relatório/comprovante."));
    // The text is framed with printer tags: a reset before it, a line feed and a full cut after
    // it.
    const QString saida = QStringLiteral("</zera>") + texto + QStringLiteral("</lf></corte_total>");
    // The first target available takes the text: the callback set on the form, then the receipt
    // printer that works over the database, then the print module. With none of them, nothing is
    // printed.
    if (Imprimir) {
        Imprimir(saida);
    } else if (TDados* d = Banco()) {
        // The terminal's receipt printer: the program's module, or one of its own over the database.
        TImpressoraRecibo::Atual().Imprimir(*d, saida);
    } else if (DMImpressao) {
        DMImpressao->ImprimeTexto(saida);
    }
    mImpressao->clear();
}

void TFrmTef::ImprimirComprovanteConfirmadoNoInicio(const TFiscTEFResp* r)
{
    if (!r) return;
    // The shop's copy, once: the customer of a sale the program stopped in is no longer at the
    // counter when it starts again (the customer's copy is reprinted from the administrative menu).
    const QStringList via =
        !r->ImagemComprovante2aVia.isEmpty() ? r->ImagemComprovante2aVia : r->ImagemComprovante1aVia;
    if (via.isEmpty()) return;
    AdicionarLinhaLog(QStringLiteral("Imprimindo o comprovante da transação confirmada na inicialização (NSU: ") +
                      r->NSU + QStringLiteral(")."));
    TLog::Info(QStringLiteral("TEF"), QStringLiteral("transacao pendente"),
               QStringLiteral("comprovante impresso: NSU ") + r->NSU + QStringLiteral(" venda ") +
                   r->DocumentoVinculado.trimmed());
    ImprimirRelatorio(via.join(QLatin1Char('\n')));
}

void TFrmTef::ImprimirComprovantes(const TFiscTEFResp* r)
{
    if (!r) return;
    // The shop's copy is printed without a question. The customer's text is tested before
    // ImprimirViaCliente, so that the operator is not asked about a copy that does not exist.
    if (!r->ImagemComprovante2aVia.isEmpty()) ImprimirRelatorio(r->ImagemComprovante2aVia.join(QLatin1Char('\n')));
    if (!r->ImagemComprovante1aVia.isEmpty() && ImprimirViaCliente())
        ImprimirRelatorio(r->ImagemComprovante1aVia.join(QLatin1Char('\n')));
}

namespace {
// The point of sale's TEF: TFrmTef, and the undo of the shop's payments a power failure left
// pending (over the program's data module).
class TTefProgramaPdv : public TTefPrograma
{
public:
    explicit TTefProgramaPdv(QString pasta) : m_pasta(std::move(pasta)) {}
    std::unique_ptr<TFrmTefBase> CriarFrmTef() override { return std::make_unique<TFrmTef>(m_pasta); }
    int DesfazerPendentesPorQuedaDeEnergia(const QString& pasta) override
    {
        // Reads the global Dados at the time of the call, so the data module may be created after
        // RegistrarTefPdv has run.
        return DesfazerPendentesDaLoja(Dados, pasta);
    }

private:
    QString m_pasta;
};
} // namespace

// Installs the TEF program, the payment questions and the TEF payment method for the rest of the
// program. The folder given here reaches each form that CriarFrmTef creates later.
void RegistrarTefPdv(const QString& diretorioTrabalho)
{
    TServico<TTefPrograma>::Instalar(std::make_unique<TTefProgramaPdv>(diretorioTrabalho));
    TServico<TPerguntasTef>::Instalar(std::make_unique<TPerguntasTefTelas>());
    TRegistroMeiosPagamento::Registrar(std::make_shared<TMeioPagamentoTef>());
}

// Returns the financing code 1 to 3, or 0 on cancel or back. Rows count from 0, so row 2 gives 3,
// which is "Parcelado Estabelecimento" in kFinanciamentos.
int TPerguntasTefTelas::TipoFinanciamento(QWidget* parent)
{
    TFormMenuTEF m(parent);
    m.SetTitulo(QStringLiteral("Selecione o Tipo de Financiamento"));
    QStringList opcoes;
    // The leading blank does not disturb the digit keys, because the dialog trims each text before
    // comparing.
    for (int i = 1; i <= 3; ++i) opcoes << QStringLiteral(" %1 - %2").arg(i).arg(kFinanciamentos[i]);
    m.SetOpcoes(opcoes);
    m.FUsaTeclasDeAtalho = true;
    m.SetItemSelecionado(0);
    return Modal(m) == mrOk && m.ItemSelecionado() >= 0 ? m.ItemSelecionado() + 1 : 0;
}

// Returns the number of instalments, or 0 when the operator leaves without OK. A maximum below 1
// gives an empty list, hence no row and also 0.
int TPerguntasTefTelas::Parcelas(int maximo, QWidget* parent)
{
    TFormMenuTEF m(parent);
    m.SetTitulo(QStringLiteral("Selecione Quantidade de Parcelas"));
    QStringList opcoes;
    for (int n = 1; n <= maximo; ++n)
        opcoes << QStringLiteral("%1 - (%1x) %2")
                      .arg(n)
                      .arg(n == 1 ? QStringLiteral("Parcela") : QStringLiteral("Parcelas"));
    m.SetOpcoes(opcoes);
    // As a shortcut, key 1 would close the dialog on the first row, although 10 and 12 begin with
    // the same digit. Switched off, a digit only moves the selection and OK closes.
    m.FUsaTeclasDeAtalho = false;
    m.SetItemSelecionado(0);
    return Modal(m) == mrOk && m.ItemSelecionado() >= 0 ? m.ItemSelecionado() + 1 : 0;
}

bool TPerguntasTefTelas::VinculoCartao(TDados& dados, const QString& descricao, TVinculoPagamento& vinculo,
                                       QWidget* parent)
{
    return TfrmVinculaPagamento::Capturar(dados, descricao, vinculo, parent);
}
