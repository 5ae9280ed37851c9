/*
 * Runs the payment of a sale's or service order's PIX amount through one or more charges created
 * at a provider. At most one charge is open at a time, and FTxId marks it: empty means none, and
 * most actions test it first. GerarCobranca creates and records the charge, a one-second timer
 * counts down and queries its status, and the charge ends in Pago, Expirou, Abandonar or a removal
 * reported by the provider. Provider calls go through m_trab, and their results are used only
 * after the call has finished. Encerrar sets the final result, with bAprovado true once the
 * remaining amount reaches zero.
 */
#include "payments/pix/telas/FrmPixDinamico.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/impressao/ImpressoraRecibo.h"
#include "devices/impressora/PosTags.h"
#include "payments/pix/FiscPIXUtil.h"
#include "payments/pix/dados/DmPix.h"
#include "payments/pix/telas/PixCaixa.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

// Rounds to cents and shows two decimals with a comma, so 1.3 becomes "1,30". GerarCobranca
// accepts the same form back, which lets this text be put into edtValor.
QString FormatarValorPix(Currency v)
{
    return v.roundCents().toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

namespace {

QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}

// The QR image of a BR Code scaled to about 512 pixels, saved as PNG.
bool SalvarQrPng(const QString& brcode, const QString& arquivo, QImage* imagem)
{
    // The first image, at scale 1, only serves to learn the code's width. The factor is the whole
    // number of times that fits in 512: a width of 57 gives 8 and an image of 456 pixels. A whole
    // factor keeps the squares sharp, and the outer max keeps it at 1 for codes wider than 512.
    const QImage base = FiscPIXUtil::GerarImagemQrPix(brcode, 1);
    if (base.isNull()) return false;
    const int fator = std::max(1, 512 / std::max(1, base.width()));
    const QImage img = FiscPIXUtil::GerarImagemQrPix(brcode, fator);
    // Handed out before the save, so the caller can still show the code on screen when the file
    // cannot be written.
    if (imagem) *imagem = img;
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    return img.save(arquivo, "PNG");
}

// Without autoDefault, Enter in the dialog does not press a button, and without focus a click
// leaves the cursor in the amount field. The keyboard works through keyPressEvent instead.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TfrmPixDinamico::TfrmPixDinamico(TDados& dados, TDmPix& dm, QWidget* parent) : QDialog(parent), FDados(dados), FDm(dm)
{
    setObjectName(QStringLiteral("frmPixDinamico"));
    setWindowTitle(QStringLiteral("Pagamento PIX"));
    // One fixed file name, overwritten by each charge and deleted whenever a charge or the window
    // ends.
    FDirQrCodePNG = QDir(dm.Pasta()).filePath(QStringLiteral("img/QrCode.png"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Total PIX:"), this));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    topo->addWidget(lblTotal);
    topo->addWidget(new QLabel(QStringLiteral("Restante:"), this));
    lblRestante = new QLabel(this);
    lblRestante->setObjectName(QStringLiteral("lblRestante"));
    topo->addWidget(lblRestante);
    lblPSP = new QLabel(this);
    lblPSP->setObjectName(QStringLiteral("lblPSP"));
    topo->addWidget(lblPSP);
    topo->addWidget(new QLabel(QStringLiteral("Valor (R$):"), this));
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    // Limits typing to digits, dots and commas. It does not make the text a number: "1,,2" passes
    // here and is left to the parse in GerarCobranca.
    edtValor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), edtValor));
    topo->addWidget(edtValor);
    btnGerar = botao(QStringLiteral("Gerar QR Code (F2)"), "btnGerar", this);
    topo->addWidget(btnGerar);
    raiz->addLayout(topo);
    imgQR = new QLabel(this);
    imgQR->setObjectName(QStringLiteral("imgQR"));
    imgQR->setMinimumSize(300, 300);
    imgQR->setAlignment(Qt::AlignCenter);
    raiz->addWidget(imgQR);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    raiz->addWidget(lblStatus);
    pbExpiracao = new QProgressBar(this);
    pbExpiracao->setObjectName(QStringLiteral("pbExpiracao"));
    pbExpiracao->setTextVisible(false);
    raiz->addWidget(pbExpiracao);
    raiz->addWidget(new QLabel(QStringLiteral("PIX Copia e Cola:"), this));
    memCopiaCola = new QPlainTextEdit(this);
    memCopiaCola->setObjectName(QStringLiteral("memCopiaCola"));
    memCopiaCola->setReadOnly(true);
    memCopiaCola->setMaximumHeight(70);
    raiz->addWidget(memCopiaCola);
    auto* baixo = new QHBoxLayout;
    btnCopiar = botao(QStringLiteral("Copiar (F4)"), "btnCopiar", this);
    btnImprimirQR = botao(QStringLiteral("Imprimir QR (F3)"), "btnImprimirQR", this);
    btnCancelar = botao(QStringLiteral("Cancelar (ESC)"), "btnCancelar", this);
    baixo->addWidget(btnCopiar);
    baixo->addWidget(btnImprimirQR);
    baixo->addStretch();
    baixo->addWidget(btnCancelar);
    raiz->addLayout(baixo);
    tmrPoll = new QTimer(this);
    tmrPoll->setObjectName(QStringLiteral("tmrPoll"));
    // One tick is one second of the countdown. FSegRestantes is counted in ticks, so changing the
    // interval would change the lifetime shown and applied.
    tmrPoll->setInterval(1000);

    connect(btnGerar, &QPushButton::clicked, this, [this] { GerarCobranca(); });
    connect(edtValor, &QLineEdit::returnPressed, this, [this] { GerarCobranca(); });
    connect(btnCopiar, &QPushButton::clicked, this, [this] { btnCopiarClick(); });
    connect(btnImprimirQR, &QPushButton::clicked, this, [this] { btnImprimirQRClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(tmrPoll, &QTimer::timeout, this, [this] { tmrPollTimer(); });

    // FormCreate
    btnImprimirQR->setEnabled(false);
    lblStatus->setText(QStringLiteral("Informe o valor e gere o QR Code (F2)."));
}

// The running call uses FDm and its completion uses this window, so the destructor waits for it
// before the members go away.
TfrmPixDinamico::~TfrmPixDinamico()
{
    tmrPoll->stop();
    m_trab.Aguardar(this);
    QFile::remove(FDirQrCodePNG);
}

void TfrmPixDinamico::Log(const QString& texto)
{
    FDm.GravarLogPix(texto);
}

// The single exit of the window. m_fechado is set before anything else can react, so later key
// presses and close events find the decision taken.
void TfrmPixDinamico::Encerrar(bool aprovado)
{
    bAprovado = aprovado;
    m_fechado = true;
    tmrPoll->stop();
    QFile::remove(FDirQrCodePNG);
    if (isVisible()) {
        // m_mostrado is still false while FormShow runs inside showEvent. Closing the dialog in
        // the middle of its own show event is avoided by posting done() to the event loop.
        if (m_mostrado)
            QDialog::done(aprovado ? Accepted : Rejected);
        else
            QTimer::singleShot(0, this, [this, aprovado] { QDialog::done(aprovado ? Accepted : Rejected); });
    } else {
        // FormShow can also run without a visible window; then there is nothing to close and only
        // the result code is set.
        setResult(aprovado ? Accepted : Rejected);
    }
}

// The flag is set after FormShow, not before, because Encerrar uses it to tell whether the first
// show is still in progress.
void TfrmPixDinamico::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        FormShow();
        m_mostrado = true;
    }
}

void TfrmPixDinamico::AtualizarTotais()
{
    lblTotal->setText(FormatarReais(rValorTotalPix));
    lblRestante->setText(FormatarReais(FValorRestante));
}

// Runs a status query and waits for it, for the places that need the answer before going on. The
// result lives in a shared_ptr held by the work as well, so it stays valid for as long as either
// side uses it.
TfrmPixDinamico::Consulta TfrmPixDinamico::ConsultarAgora(const QString& txid)
{
    auto c = std::make_shared<Consulta>();
    TDmPix* dm = &FDm;
    m_trab.Executar(this, [dm, c, txid] { c->ok = dm->ConsultarCobranca(txid, c->status, c->e2e, c->erro); }, {});
    m_trab.Aguardar(this);
    return *c;
}

// Same pattern as ConsultarAgora, for removal. The return value is the provider's confirmation; on
// false, erro holds the reason and the charge must be treated as still open.
bool TfrmPixDinamico::RemoverAgora(const QString& txid, QString& erro)
{
    auto r = std::make_shared<std::pair<bool, QString>>();
    TDmPix* dm = &FDm;
    m_trab.Executar(this, [dm, r, txid] { r->first = dm->RemoverCobranca(txid, r->second); }, {});
    m_trab.Aguardar(this);
    erro = r->second;
    return r->first;
}

// Charges of this sale left open by an earlier window: paid ones count, the others are removed.
void TfrmPixDinamico::AcertarPendentesDaVenda()
{
    // Service orders and windows without a sale number have no sale to search by, so they skip
    // this step.
    if (bModoOS || iCodVenda <= 0) return;
    const auto pendentes = FDm.CobrancasDaVenda(iCodVenda, QStringLiteral("ATIVA"));
    if (pendentes.empty()) return;
    QStringList falhas;
    for (const TRegistroPix& r : pendentes) {
        if (r.txid.isEmpty()) continue;
        try {
            // An older charge may belong to another provider than the one chosen now, so the one
            // in the row is configured for each. The chosen one is restored after the loop.
            FDm.ConfigurarPSP(FDm.CodigoPSPPorNome(r.psp));
            const Consulta c = ConsultarAgora(r.txid);
            if (!c.ok) throw EDmPix(c.erro);
            if (c.status == QLatin1String("CONCLUIDA")) {
                FDm.RegistrarPagamentoPix(r.codigo, iCodVenda, c.e2e, r.txid);
                // The end-to-end id is preferred as payment reference, with the txid standing in
                // when the provider sent none.
                sRefPagamento = c.e2e.isEmpty() ? r.txid : c.e2e;
            } else if (c.status.startsWith(QLatin1String("REMOVIDA"))) {
                FDm.AtualizarStatusPix(r.codigo, c.status);
            } else {
                QString erro;
                // The row is marked removed only after the provider confirmed it. On failure the
                // exception skips the update, the row stays ATIVA and the next window of the sale
                // tries again.
                if (!RemoverAgora(r.txid, erro)) throw EDmPix(erro);
                FDm.AtualizarStatusPix(r.codigo, QStringLiteral("REMOVIDA_PELO_USUARIO_RECEBEDOR"));
            }
        } catch (const std::exception& e) {
            const QString msg = QString::fromUtf8(e.what());
            Log(QStringLiteral("Cobranca pendente txid=%1: %2").arg(r.txid, msg));
            falhas << QStringLiteral("txid %1: %2").arg(r.txid, msg);
        }
    }
    FDm.ConfigurarPSP(iBanco);
    if (!falhas.isEmpty())
        TDialogo::Avisar(
            QStringLiteral("PIX"),
            QStringLiteral("Nao foi possivel cancelar no PSP cobranca(s) PIX anterior(es) desta venda; "
                           "elas continuam ATIVAS (confira em Financeiro > PIX - Conciliacao e Devolucao)."),
            falhas);
}

// Order matters: pending charges are settled before RecebidoVenda is read, so one just found paid
// is already recorded. With a total of 50,00 and 20,00 received, the window asks for 30,00.
void TfrmPixDinamico::FormShow()
{
    lblPSP->setText(TDmPix::NomePSP(iBanco));
    try {
        FDm.ConfigurarPSP(iBanco);
        AcertarPendentesDaVenda();
        FValorRestante = rValorTotalPix;
        if (!bModoOS && iCodVenda > 0) FValorRestante = rValorTotalPix - FDm.RecebidoVenda(iCodVenda);
    } catch (const std::exception& e) {
        // Without a working configuration no charge can be made, so the window ends as not
        // approved instead of staying open.
        TDialogo::Erro(QStringLiteral("PIX"),
                       QStringLiteral("Falha na configuracao do PIX: \n") + QString::fromUtf8(e.what()));
        Encerrar(false);
        return;
    }
    AtualizarTotais();
    if (FValorRestante <= Currency()) {
        // Everything was received already (by an earlier window of this sale).
        Encerrar(true);
        return;
    }
    edtValor->setText(FormatarValorPix(FValorRestante));
    edtValor->setFocus();
    edtValor->selectAll();
}

// Starts a new charge for all or part of the remaining amount. It returns as soon as the request
// is handed to m_trab; the rest happens in the completion below.
void TfrmPixDinamico::GerarCobranca()
{
    if (m_fechado) return;
    if (!FTxId.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("PIX"), QStringLiteral("Ja existe um QR Code aguardando pagamento."));
        return;
    }
    // Covers the time between the request and its answer, when FTxId is still empty: a second F2
    // or Enter is ignored and cannot create a second charge.
    if (m_trab.Ocupado()) return;
    QString t = edtValor->text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Currency> lido = Currency::parse(t);
    if (!lido) {
        TDialogo::Avisar(QStringLiteral("PIX"), QStringLiteral("Valor invalido. Digite um numero como 1,30."));
        edtValor->setFocus();
        return;
    }
    // Rounding comes before the checks, so 0,004 becomes zero and is refused, and the amount
    // compared with the rest is the amount charged.
    const Currency valor = lido->roundCents();
    if (valor <= Currency()) {
        TDialogo::Avisar(QStringLiteral("PIX"), QStringLiteral("Valor nao pode ser zero ou negativo."));
        return;
    }
    if (valor > FValorRestante) {
        TDialogo::Avisar(QStringLiteral("PIX"), QStringLiteral("Valor nao pode ser maior que o restante do PIX."));
        return;
    }
    btnGerar->setEnabled(false);
    lblStatus->setText(QStringLiteral("Gerando cobranca PIX..."));
    struct R
    {
        bool ok = false;
        QString txid, br, erro;
    };
    auto r = std::make_shared<R>();
    TDmPix* dm = &FDm;
    const TCobrancaPix c{valor, sDescricao, sNome, sDoc};
    // The work part gets copies and the shared result and touches no widget. Screen, database row
    // and members are handled in the completion.
    m_trab.Executar(
        this, [dm, r, c] { r->ok = dm->CriarCobranca(c, r->txid, r->br, r->erro); },
        [this, r, valor] {
            btnGerar->setEnabled(true);
            if (!r->ok) {
                lblStatus->setText(QStringLiteral("Falha ao gerar a cobranca."));
                Log(QStringLiteral("CriarCobranca: ") + r->erro);
                TDialogo::Erro(QStringLiteral("Falha ao gerar PIX"), r->erro);
                return;
            }
            // The row first: a charge that cannot be recorded is removed, never shown.
            try {
                // Service orders have no sale or payment line, so both are recorded as 0.
                const int fpg = bModoOS ? 0 : FDm.LinhaPixDaVenda(iCodVenda);
                FCodigoPixTab =
                    FDm.InserirCobranca(bModoOS ? 0 : iCodVenda, fpg, r->txid, TDmPix::NomePSP(iBanco), valor);
            } catch (const std::exception& e) {
                const QString msg = QString::fromUtf8(e.what());
                Log(QStringLiteral("RegistrarCobrancaGerada: ") + msg);
                QString erro;
                // FTxId is not set yet, so no other method knows about this charge. It has to be
                // removed here, and the message tells the operator whether the provider confirmed
                // that.
                const bool removida = RemoverAgora(r->txid, erro);
                if (!removida) Log(QStringLiteral("RemoverCobranca: ") + erro);
                lblStatus->setText(QStringLiteral("Falha ao gerar a cobranca."));
                TDialogo::Erro(QStringLiteral("Falha ao gerar PIX"),
                               QStringLiteral("A cobranca nao pode ser registrada no banco de dados") +
                                   (removida ? QStringLiteral(" e foi cancelada no PSP.")
                                             : QStringLiteral(" e o PSP nao confirmou o cancelamento: ") + erro) +
                                   QStringLiteral("\n") + msg);
                return;
            }
            // From this line on the charge counts as open: the timer, the printing and the closing
            // question all depend on FTxId.
            FTxId = r->txid;
            FBRCode = r->br;
            FValorAtual = valor;
            edtValor->setText(FormatarValorPix(valor));
            QImage img;
            try {
                // A missing PNG is only logged. The image in memory and the copy-and-paste text
                // are enough to pay.
                if (!SalvarQrPng(FBRCode, FDirQrCodePNG, &img))
                    Log(QStringLiteral("Salvar QrCode.png: falha ao gravar ") + FDirQrCodePNG);
            } catch (const std::exception& e) {
                Log(QStringLiteral("Salvar QrCode.png: ") + QString::fromUtf8(e.what()));
            }
            if (!img.isNull()) imgQR->setPixmap(QPixmap::fromImage(img.scaled(300, 300, Qt::KeepAspectRatio)));
            memCopiaCola->setPlainText(FBRCode);
            // The countdown starts when the code is shown, with the lifetime taken from FDm.
            FSegRestantes = FDm.ExpiracaoSeg();
            pbExpiracao->setMaximum(FSegRestantes);
            pbExpiracao->setValue(FSegRestantes);
            FTickConsulta = 0;
            lblStatus->setText(QStringLiteral("Aguardando pagamento... (ATIVA)"));
            btnImprimirQR->setEnabled(true);
            tmrPoll->start();
        });
}

// Each tick lowers the countdown, even while a query is running, and expiry is checked before a
// new query is started.
void TfrmPixDinamico::tmrPollTimer()
{
    if (FTxId.isEmpty()) {
        tmrPoll->stop();
        return;
    }
    --FSegRestantes;
    if (FSegRestantes <= 0) {
        Expirou();
        return;
    }
    pbExpiracao->setValue(FSegRestantes);
    ++FTickConsulta;
    // Queries at most every third tick. The counter keeps rising during a slow call, so after one
    // lasting five seconds the next tick starts a new query at once.
    if (FTickConsulta >= 3 && !FConsultando && !m_trab.Ocupado()) {
        FTickConsulta = 0;
        FConsultando = true;
        auto c = std::make_shared<Consulta>();
        TDmPix* dm = &FDm;
        // A copy of the txid travels with the query, so the answer can be matched to the charge it
        // was asked for.
        const QString txid = FTxId;
        m_trab.Executar(
            this, [dm, c, txid] { c->ok = dm->ConsultarCobranca(txid, c->status, c->e2e, c->erro); },
            [this, c, txid] {
                FConsultando = false;
                TratarConsulta(txid, *c);
            });
    }
}

// Acts on one answer of the poll. A failed query only changes the label; the timer keeps running
// and asks again.
void TfrmPixDinamico::TratarConsulta(const QString& txid, const Consulta& c)
{
    if (txid != FTxId) return; // the charge was left meanwhile
    if (!c.ok) {
        lblStatus->setText(QStringLiteral("Aguardando pagamento... (consulta falhou)"));
        Log(QStringLiteral("ConsultarCobranca: ") + c.erro);
        return;
    }
    if (c.status == QLatin1String("CONCLUIDA")) {
        Pago(c.e2e);
        return;
    }
    // A prefix test, because the status names who removed the charge, as in
    // REMOVIDA_PELO_USUARIO_RECEBEDOR. The full text is what goes into the row.
    if (c.status.startsWith(QLatin1String("REMOVIDA"))) {
        try {
            FDm.AtualizarStatusPix(FCodigoPixTab, c.status);
        } catch (const std::exception& e) {
            Log(QStringLiteral("AtualizarStatusPixTab: ") + QString::fromUtf8(e.what()));
        }
        LimparCobranca(QStringLiteral("Cobranca removida pelo PSP/recebedor. Gere um novo QR Code (F2)."));
        return;
    }
    lblStatus->setText(QStringLiteral("Aguardando pagamento... (") + c.status + QLatin1Char(')'));
}

// The reference is set before the database is touched, and a database error is logged without
// being passed on. The money has arrived, so Pago must go on and count it.
void TfrmPixDinamico::RegistrarPagamento(const QString& e2eid)
{
    sRefPagamento = e2eid.isEmpty() ? FTxId : e2eid;
    try {
        FDm.RegistrarPagamentoPix(FCodigoPixTab, bModoOS ? 0 : iCodVenda, e2eid, FTxId);
    } catch (const std::exception& e) {
        Log(QStringLiteral("RegistrarPagamento: ") + QString::fromUtf8(e.what()));
    }
}

// Common end of a paid charge, reached from the poll, from expiry and from leaving. The timer
// stops first, so no tick fires while the message box is open.
void TfrmPixDinamico::Pago(const QString& e2eid)
{
    tmrPoll->stop();
    RegistrarPagamento(e2eid);
    m_recebeuParte = true;
    // The amount is copied because LimparCobranca resets FValorAtual. With 50,00 due and a charge
    // of 20,00, 30,00 remain and the window stays open for another charge.
    const Currency valor = FValorAtual;
    FValorRestante = FValorRestante - valor;
    AtualizarTotais();
    // Must run before FTxId and FValorAtual are cleared, because the receipt prints both.
    ImprimirComprovante(e2eid);
    TDialogo::Informar(QStringLiteral("PIX"),
                       QStringLiteral("PAGAMENTO PIX DE ") + FormatarReais(valor) + QStringLiteral(" CONFIRMADO!"));
    if (FValorRestante <= Currency()) {
        FTxId.clear();
        Encerrar(true);
        return;
    }
    LimparCobranca(QStringLiteral("Pagamento parcial confirmado. Gere o restante (F2)."));
    edtValor->setText(FormatarValorPix(FValorRestante));
    edtValor->setFocus();
}

// The lifetime ran out: a charge paid at the last moment counts; otherwise it is removed at the
// provider before the row says "EXPIRADA".
void TfrmPixDinamico::Expirou()
{
    tmrPoll->stop();
    // A status query may still be running. Its completion can settle the charge, which is why
    // FTxId is tested again after the wait.
    m_trab.Aguardar(this);
    if (FTxId.isEmpty()) return;
    const Consulta c = ConsultarAgora(FTxId);
    if (c.ok && c.status == QLatin1String("CONCLUIDA")) {
        Pago(c.e2e);
        return;
    }
    QString erro;
    // A charge the provider already removed keeps that status and does not become "EXPIRADA". If
    // the query failed, removal is still attempted.
    if (c.ok && c.status.startsWith(QLatin1String("REMOVIDA"))) {
        FDm.AtualizarStatusPix(FCodigoPixTab, c.status);
    } else if (RemoverAgora(FTxId, erro)) {
        FDm.AtualizarStatusPix(FCodigoPixTab, QStringLiteral("EXPIRADA"));
    } else {
        // The row is deliberately left untouched here: it must stay ATIVA for as long as the
        // provider may still accept the payment, so that it can be found and checked later.
        Log(QStringLiteral("RemoverCobranca: ") + erro);
        TDialogo::Avisar(
            QStringLiteral("PIX"),
            QStringLiteral("Nao foi possivel cancelar a cobranca expirada no PSP: ") + erro +
                QStringLiteral("\nEla continua ATIVA (confira em Financeiro > PIX - Conciliacao e Devolucao)."));
    }
    LimparCobranca(QStringLiteral("TEMPO EXPIRADO. Gere um novo QR Code (F2)."));
}

// Leaving with a charge open: paid just now counts; otherwise it is removed at the provider.
void TfrmPixDinamico::Abandonar()
{
    tmrPoll->stop();
    if (FTxId.isEmpty()) return;
    const Consulta c = ConsultarAgora(FTxId);
    if (c.ok && c.status == QLatin1String("CONCLUIDA")) {
        Pago(c.e2e);
        return;
    }
    QString erro;
    if (c.ok && c.status.startsWith(QLatin1String("REMOVIDA"))) {
        FDm.AtualizarStatusPix(FCodigoPixTab, c.status);
    } else if (RemoverAgora(FTxId, erro)) {
        FDm.AtualizarStatusPix(FCodigoPixTab, QStringLiteral("REMOVIDA_PELO_USUARIO_RECEBEDOR"));
    } else {
        Log(QStringLiteral("RemoverCobranca: ") + erro);
        TDialogo::Avisar(
            QStringLiteral("PIX"),
            QStringLiteral("Nao foi possivel cancelar a cobranca no PSP: ") + erro +
                QStringLiteral("\nEla continua ATIVA (confira em Financeiro > PIX - Conciliacao e Devolucao)."));
    }
    LimparCobranca();
}

// Returns the window to the state without a charge, so GerarCobranca accepts a new one.
// FValorRestante is not touched, since it belongs to the whole payment. An empty status shows the
// initial instruction.
void TfrmPixDinamico::LimparCobranca(const QString& status)
{
    tmrPoll->stop();
    FTxId.clear();
    FBRCode.clear();
    FValorAtual = Currency();
    FCodigoPixTab = 0;
    memCopiaCola->clear();
    btnImprimirQR->setEnabled(false);
    pbExpiracao->setValue(0);
    imgQR->clear();
    QFile::remove(FDirQrCodePNG);
    lblStatus->setText(status.isEmpty() ? QStringLiteral("Informe o valor e gere o QR Code (F2).") : status);
}

// Builds the receipt with printer tags. Stored and provider texts go through esc, so characters in
// a company name cannot be read as tags. It reads FTxId and FValorAtual, so the charge must still
// be open.
QString TfrmPixDinamico::TextoComprovante(const QString& e2eid) const
{
    auto esc = [](const QString& t) { return PosTags::EscaparTexto(t); };
    QStringList l;
    l << QStringLiteral("<n>") + esc(FDm.LerCampoEmpresa(QStringLiteral("FANTASIA"))) + QStringLiteral("</n>");
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<n><ce>COMPROVANTE PIX</ce></n>");
    l << agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // Alignment acts on a whole printed line: the amount goes right on a line of its own.
    l << (bModoOS ? QStringLiteral("OS: ") : QStringLiteral("Venda: ")) + QString::number(iCodVenda);
    l << QStringLiteral("<ad><n>") + FormatarReais(FValorAtual) + QStringLiteral("</n></ad>");
    l << QStringLiteral("PSP: ") + esc(TDmPix::NomePSP(iBanco));
    l << QStringLiteral("TXID: ") + esc(FTxId);
    // The line is left out when the provider gave no end-to-end id; the TXID above still
    // identifies the payment.
    if (!e2eid.isEmpty()) l << QStringLiteral("E2E: ") + esc(e2eid);
    l << QStringLiteral("<ce>TRANSACAO AUTORIZADA POR APLICATIVO</ce>");
    l << QStringLiteral("</linha_simples>");
    l << esc(FDm.LerCampoEmpresa(QStringLiteral("RAZAO")));
    l << QStringLiteral("CNPJ: ") + esc(FDm.LerCampoEmpresa(QStringLiteral("CNPJ")));
    l << QStringLiteral("</corte>");
    return l.join(QLatin1Char('\n'));
}

// A printer failure is logged and goes no further, because the payment is already confirmed and
// must not be undone by paper.
void TfrmPixDinamico::ImprimirComprovante(const QString& e2eid)
{
    try {
        TImpressoraRecibo::Atual().Imprimir(FDados, TextoComprovante(e2eid));
    } catch (const std::exception& e) {
        Log(QStringLiteral("ImprimirComprovante: ") + QString::fromUtf8(e.what()));
    }
}

// Describes the open charge, so the value is FValorAtual, which may be only part of the total.
QStringList TfrmPixDinamico::LinhasQr() const
{
    return {FDm.LerCampoEmpresa(QStringLiteral("FANTASIA")), FDm.LerCampoEmpresa(QStringLiteral("RAZAO")),
            QStringLiteral("CNPJ: ") + FDm.LerCampoEmpresa(QStringLiteral("CNPJ")), QStringLiteral("TXID: ") + FTxId,
            QStringLiteral("VALOR: ") + FormatarReais(FValorAtual)};
}

void TfrmPixDinamico::btnImprimirQRClick()
{
    // F3 gets here even when the button is disabled, so the test for an open charge is repeated.
    if (FTxId.isEmpty()) return;
    btnImprimirQR->setEnabled(false);
    try {
        ImprimirQrPix(FDados, LinhasQr(), FBRCode, this);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("PIX"), QString::fromUtf8(e.what()));
    }
    // The charge may have ended during printing, so the button is enabled from the current state
    // and not simply switched back on.
    btnImprimirQR->setEnabled(!FTxId.isEmpty());
}

void TfrmPixDinamico::btnCopiarClick()
{
    // Without a charge the box is empty, and returning early keeps the current clipboard content.
    if (memCopiaCola->toPlainText().trimmed().isEmpty()) return;
    if (QClipboard* c = QApplication::clipboard()) c->setText(memCopiaCola->toPlainText());
    TDialogo::Informar(QStringLiteral("PIX"), QStringLiteral("Chave copiada para a area de transferencia."));
}

void TfrmPixDinamico::AguardarChamada()
{
    m_trab.Aguardar(this);
}

// Decides whether the window may close; false keeps it open. The wait comes first because a
// creation still running can set FTxId, and that charge then has to go through the question below.
bool TfrmPixDinamico::FormCloseQuery()
{
    m_trab.Aguardar(this); // a running call is never abandoned
    if (m_fechado || bAprovado) return true;
    if (!FTxId.isEmpty()) {
        if (!TDialogo::Confirmar(QStringLiteral("PIX"),
                                 QStringLiteral("Existe um QR Code aguardando pagamento.\nCancelar mesmo assim?")))
            return false;
        Abandonar();
        // Paid in full at the last moment: Encerrar has already run, so nothing is left to clean
        // up.
        if (bAprovado) return true;
    } else if (m_recebeuParte) {
        if (!TDialogo::Confirmar(QStringLiteral("PIX"),
                                 QStringLiteral("Parte do PIX ja foi recebida.\nCancelar mesmo assim?")))
            return false;
    }
    tmrPoll->stop();
    QFile::remove(FDirQrCodePNG);
    return true;
}

// Escape, the cancel button and the window's close button all end up here. The second m_fechado
// test protects a payment found during the closing query: calling Encerrar(false) then would
// overwrite bAprovado.
void TfrmPixDinamico::reject()
{
    if (m_fechado) {
        QDialog::reject();
        return;
    }
    if (!FormCloseQuery()) return;
    if (m_fechado) return; // approved while closing
    Encerrar(false);
}

// The close request is refused and sent through reject(), so it gets the same questions. Once
// m_fechado is set, the event goes straight to QDialog.
void TfrmPixDinamico::closeEvent(QCloseEvent* e)
{
    if (m_fechado) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    reject();
}

void TfrmPixDinamico::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F2:
        GerarCobranca();
        return;
    case Qt::Key_F3:
        btnImprimirQRClick();
        return;
    case Qt::Key_F4:
        btnCopiarClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter creates a charge only from the amount field. Elsewhere it is swallowed, so
        // QDialog's own Enter handling never runs.
        if (edtValor->hasFocus()) GerarCobranca();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
