/*
 * Numbers service orders, takes and reverses their money and posts the technicians' commission.
 * Receipts, instalments, reversals and commission posting share one shape: a lambda run by unidade
 * locks the order or payment row, tests it, writes and answers true, and the order event is added
 * once the unit has succeeded. Receipts and reversals both pass through lancarDinheiro, which
 * keeps the cash book and the register movement in step. SaldoPendenteOS works the balance out
 * afresh from the order total, the active payments and the instalments, so changing those rows is
 * what moves it. Taking an order number stands apart, on its own connection and with its own
 * commit.
 */
#include "backoffice/os/OSController.h"

#include "backoffice/os/OSInterno.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/turno/MovimentoCaixa.h"
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/Firebird.h"
#include "common/db/TransacaoDados.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <vector>

namespace {

using namespace osinterno;

// What lancarDinheiro needs to post one movement of an order's money. A receipt fills entrada and
// a reversal fills saida; the side left alone stays at zero.
struct TLancamentoOS
{
    int os = 0;
    int forma = 0;
    QString historicoCaixa;
    QString historicoMovimento;
    Currency entrada;
    Currency saida;
    // Above 0 when there is a shift to post to; with 0 the register movement is left out and the
    // cash-book row stands alone.
    int lote = 0;
    bool recebimento = false;
};

// The cash-book row of an order's money and, while a cash shift is open, its register movement.
// Answers the cash-book row's key.
int lancarDinheiro(TDados& d, const TLancamentoOS& l, const QDateTime& agora)
{
    TLancamentoCaixa c;
    c.empresa = d.idEmpresa;
    c.emissao = agora.date();
    c.hora = agora.time();
    c.doc = QString::number(l.os);
    // The cash-book history is cut to 50 characters here, so callers may join prefix, number and
    // method name without measuring. The register movement below gets its text uncut.
    c.historico = l.historicoCaixa.left(50);
    c.entrada = l.entrada;
    c.saida = l.saida;
    c.plano = inteiro(d.Empresa(QStringLiteral("ID_PLANO_VENDA")));
    c.conta = inteiro(d.Empresa(QStringLiteral("ID_CAIXA_GERAL")));
    c.fpg = l.forma;
    c.tipoMovimento = QStringLiteral("OS");
    c.transferencia = 0;
    c.usuario = d.idUsuario;
    c.fkOs = l.os;
    c.idSubcaixa = l.lote;
    const int codigo = TServicoCaixa(d).Lancar(c);
    // The two rows go to different accounts: the cash book uses the company's ID_CAIXA_GERAL, the
    // register movement the operator's idCaixa. ReceberOS refuses to run without a shift, but the
    // reversals do not, so this test is what lets them post with no shift open.
    if (l.lote > 0) {
        TMovimentoCaixa m;
        m.conta = d.idCaixa;
        m.usuario = d.idUsuario;
        m.lote = l.lote;
        m.data = agora.date();
        m.hora = agora.time();
        m.historico = l.historicoMovimento;
        m.entrada = l.entrada;
        m.saida = l.saida;
        m.fkOs = l.os;
        m.trocoZero = l.recebimento;
        LancarMovimentoCaixa(d, m);
    }
    return codigo;
}

bool ehComissao(const QString& doc)
{
    return doc.trimmed().startsWith(QLatin1String("OSCOM"));
}

} // namespace

// --- Numbering, types, history -------------------------------------------------------------------

int TOSController::ProximoNumeroOS(TDados& dados)
{
    // The counter's own connection: whatever the caller has open on the shared one stays as it is.
    struct Conexao
    {
        QSqlDatabase db;
        QString nome;
        ~Conexao()
        {
            // When NovaConexao raised, db is still invalid and there is nothing to close or
            // remove.
            if (db.isValid()) {
                db.close();
                // Qt wants no QSqlDatabase object left on a connection when removeDatabase is
                // called, so the handle is emptied first. The queries below live in inner scopes
                // and are gone before this destructor runs.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(nome);
            }
        }
    } c;
    try {
        c.db = dados.NovaConexao(QStringLiteral("contador da OS"));
        c.nome = c.db.connectionName();
    } catch (const std::exception& e) {
        throw EOSNumero(QStringLiteral("ProximoNumeroOS: ") + mensagemDe(e));
    }

    auto executa = [&](const QString& sql) {
        QSqlQuery q(c.db);
        if (!q.exec(sql)) throw ErroBanco(q.lastError(), sql);
        return q;
    };

    QElapsedTimer desde;
    desde.start();
    // Every attempt runs in a transaction of its own, started here and ended by the commit or by
    // one of the rollbacks below. A failure to start one is not retried.
    for (int tentativa = 1;; ++tentativa) {
        if (!c.db.transaction())
            throw EOSNumero(QStringLiteral("ProximoNumeroOS: ") + c.db.lastError().text());
        try {
            int numero = 0;
            {
                // One statement reads, raises and returns the counter, and the row stays locked
                // until the commit, so two terminals cannot get the same value. With the counter
                // at 120 and the highest order at 125 the answer is 126; with the counter at 130
                // it is 131. A null counter counts as 0. The braces end the query before the
                // commit.
                QSqlQuery q = executa(QStringLiteral(
                    "UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = MAXVALUE(COALESCE(ULTIMO_NUMERO, 0), "
                    "(SELECT COALESCE(MAX(CODIGO), 0) FROM OS_MASTER)) + 1 "
                    "WHERE FKEMPRESA = 0 AND MODELO = 'OS' AND SERIE = '0' RETURNING ULTIMO_NUMERO"));
                if (q.next() && !q.value(0).isNull()) numero = q.value(0).toInt();
            }
            if (numero <= 0) {
                // No counter row yet: it starts after the orders already numbered.
                QSqlQuery m = executa(QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM OS_MASTER"));
                numero = m.next() ? m.value(0).toInt() : 1;
                m.finish();
                // Two terminals can both find the row missing and both insert it. The loser's
                // duplicate key sends it round the loop again, where the UPDATE now finds the
                // winner's row.
                executa(QStringLiteral("INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) "
                                       "VALUES (0, 'OS', '0', %1)")
                            .arg(numero));
            }
            if (numero < 1) throw EOSNumero(QStringLiteral("ProximoNumeroOS: numero invalido (<=0)."));
            TPontosDeFalha::Passar("os.numero.antes_do_commit");
            if (!c.db.commit()) throw ErroBanco(c.db.lastError(), QStringLiteral("commit"));
            // The number is spent from here on. If the caller later rolls its order back, the
            // counter does not step back, so gaps in the numbering are normal.
            return numero;
        } catch (const ErroBanco& e) {
            c.db.rollback();
            // Another terminal took the row first (it committed, or made the missing row at the same
            // moment): another attempt finds its number. One that held the row for a whole lock
            // time-out (the engine reports that as a conflict too) is not waited for again.
            if (firebird::EsperaTrava() > 0 && desde.elapsed() >= qint64(firebird::EsperaTrava()) * 1000 - 100)
                throw EOSNumero(QStringLiteral("ProximoNumeroOS: o contador de numeros da OS esta preso por outro "
                                               "terminal; tente de novo em instantes (") +
                                e.Message() + QStringLiteral(")"));
            // A lock conflict or a duplicate key can pass by itself; another database error would
            // only come back, so it is raised at once.
            const bool repete = e.tipo() == TipoErroBanco::Bloqueio || e.tipo() == TipoErroBanco::ChaveDuplicada;
            if (!repete) throw EOSNumero(QStringLiteral("ProximoNumeroOS: ") + e.Message());
            if (tentativa >= kTentativasNumero)
                throw EOSNumero(QStringLiteral("ProximoNumeroOS: o numero da OS nao pode ser reservado apos %1 "
                                               "tentativas (outro terminal ocupa o contador): %2")
                                    .arg(kTentativasNumero)
                                    .arg(e.Message()));
            // The random length keeps two terminals that collided from retrying in step and
            // colliding again.
            TAmbiente::Atual().Aguardar(int(QRandomGenerator::global()->bounded(10, 50)));
        } catch (...) {
            c.db.rollback();
            throw;
        }
    }
}

QString TOSController::EspelhoInicialDoTipo(TDados& dados, int aTipo)
{
    const QVariant v = dados.Valor(QStringLiteral("SELECT INICIA_ORCAMENTO FROM OS_TIPO WHERE CODIGO = ?"), {aTipo});
    return txt(v).toUpper() == QLatin1String("S") ? QStringLiteral("O") : QStringLiteral("A");
}

int TOSController::TipoOSPadraoDaEmpresa(TDados& dados)
{
    const QVariant padrao =
        dados.Valor(QStringLiteral("SELECT FK_OS_TIPO_PADRAO FROM EMPRESA WHERE CODIGO = ?"), {dados.idEmpresa});
    const int tipo = inteiro(padrao) > 0 ? inteiro(padrao) : 1;
    // Type 1 is also the fallback, so it is answered without being looked up, even if its row is
    // inactive or missing.
    if (tipo == 1) return 1;
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT ATIVO FROM OS_TIPO WHERE CODIGO = ?"), {tipo});
    if (!q.next()) return 1;
    const QString ativo = txt(q.value(0)).toUpper();
    return (ativo.isEmpty() || ativo == QLatin1String("S")) ? tipo : 1;
}

void TOSController::GravarEvento(TDados& dados, int aOS, const QString& aTipo, const QString& aDescricao,
                                 const QString& aStatusDe, const QString& aStatusPara)
{
    if (aOS < 1) return;
    try {
        // Declared inside the try so that, on an exception, it is destroyed before the handler
        // runs: the event's own work is undone first, then the log line is written. The caller's
        // work in the same transaction is kept.
        TransacaoDados t(dados.Conexao());
        const int codigo = ChaveNova(dados, QStringLiteral("OS_EVENTO"));
        // An empty text is stored as NULL, and a longer one is cut to the column's size so that a
        // long description does not make the insert fail.
        auto texto = [](const QString& s, int n) {
            return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.left(n));
        };
        dados.Executa(QStringLiteral("INSERT INTO OS_EVENTO (CODIGO, FK_OS, DATA_HORA, FK_USUARIO, TIPO, DESCRICAO, "
                                     "STATUS_DE, STATUS_PARA) VALUES (?, ?, LOCALTIMESTAMP, ?, ?, ?, ?, ?)"),
                      {codigo, aOS, nuloSeZero(dados.idUsuario), texto(aTipo, kTamanhoTipoEvento),
                       texto(aDescricao, kTamanhoDescricaoEvento), texto(aStatusDe, kTamanhoStatusEvento),
                       texto(aStatusPara, kTamanhoStatusEvento)});
        t.Confirma();
    } catch (...) {
        // The history never stops the step that writes it; the cause is kept in the log.
        TLog::Erro(kModulo, QStringLiteral("evento da OS %1 nao gravado (%2)").arg(aOS).arg(aTipo),
                   TextoDaExcecaoAtual());
    }
}

// --- Balance -------------------------------------------------------------------------------------

Currency TOSController::TotalRecebidoOS(TDados& dados, int aOS)
{
    // A blank SITUACAO counts as active. EstornarRecebimentosOS repeats this same condition in its
    // own statements; if one is changed and the others are not, the total reported and the rows
    // reversed no longer agree.
    return Currency::fromVariant(
        dados.Valor(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM OS_PAGAMENTO WHERE FK_OS = ? "
                                   "AND COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A') = 'A'"),
                    {aOS}));
}

Currency TOSController::TotalParceladoOS(TDados& dados, int aOS)
{
    // Sums the full VALOR and not what is left to pay, so an instalment takes the same amount off
    // the order's balance before and after the customer pays it.
    return Currency::fromVariant(dados.Valor(
        QStringLiteral(
            "SELECT COALESCE(SUM(VALOR), 0) FROM CRECEBER WHERE FK_OS = ? AND COALESCE(TRIM(SITUACAO), '') <> 'C'"),
        {aOS}));
}

Currency TOSController::SaldoPendenteOS(TDados& dados, int aOS)
{
    const Currency total =
        Currency::fromVariant(dados.Valor(QStringLiteral("SELECT TOTAL_GERAL FROM OS_MASTER WHERE CODIGO = ?"), {aOS}));
    // An order of 500.00 with 100.00 received and two instalments of 150.00 has 100.00 pending.
    // Instalments count as settled as soon as they exist, even with nothing paid on them.
    const Currency saldo = (total - TotalRecebidoOS(dados, aOS) - TotalParceladoOS(dados, aOS)).roundCents();
    // When the total was lowered below what is already received or in instalments, the answer is
    // zero, so an excess cannot be seen from this result.
    return saldo < Currency() ? Currency() : saldo;
}

// --- Money in ------------------------------------------------------------------------------------

bool TOSController::ReceberOS(TDados& dados, int aOS, Currency aValor, int aFormaPagamento, const QString& aObs,
                              int aClienteCredito, QString& oMsg)
{
    oMsg.clear();
    if (aValor <= Currency()) {
        oMsg = QStringLiteral("Informe um valor maior que zero.");
        return false;
    }
    const Currency valor = aValor.roundCents();
    // Set inside the unit and declared outside it, because the event written afterwards needs to
    // know whether this was a down payment.
    QString tipo;
    const bool ok = unidade(dados, QStringLiteral("Falha ao registrar o recebimento: "), oMsg, [&] {
        TPontosDeFalha::Passar("os.receber.inicio");
        const TOrdemTravada o = travarOrdem(dados, aOS);
        // Read after the row lock, so a receipt another terminal has just finished is already
        // counted. An order that does not exist gets a zero balance.
        const Currency saldo = o.existe ? SaldoPendenteOS(dados, aOS) : Currency();
        // The amount written is in cents: what rounds above the balance is more than the balance.
        if (aValor > saldo + kTolerancia || valor > saldo) {
            oMsg = QStringLiteral("Valor maior que o saldo pendente da OS (") + MoedaBr(saldo) + QStringLiteral(").");
            return false;
        }
        if (!o.existe) {
            oMsg = QStringLiteral("OS nao encontrada.");
            return false;
        }
        if (o.situacao == QLatin1String("C")) {
            oMsg = QStringLiteral("OS cancelada nao recebe pagamentos.");
            return false;
        }
        if (o.situacao == QLatin1String("O")) {
            oMsg = QStringLiteral("Orcamento nao recebe pagamentos. Aprove o orcamento primeiro (F3 na tela da OS).");
            return false;
        }
        if (o.empresa != dados.idEmpresa) {
            oMsg = QStringLiteral("A OS pertence a outra empresa.");
            return false;
        }
        // lancarDinheiro would quietly leave out the register movement without a shift, so a
        // receipt has to be stopped here, before anything is written.
        const int lote = loteDoCaixa(dados);
        if (lote <= 0) {
            oMsg = QStringLiteral("Caixa do operador FECHADO. Abra o caixa para receber - o valor precisa entrar na "
                                  "gaveta do lote.");
            return false;
        }
        // The credit is read after the customer's row is locked, so two uses of the same credit at
        // once cannot both see the full amount. The order is locked first and the customer second;
        // keep that sequence, since taking them the other way round elsewhere could deadlock.
        if (aClienteCredito > 0) {
            // The customer's row is the lock of its credit, as for a sale spending it.
            QSqlQuery trava =
                dados.Executa(QStringLiteral("SELECT CODIGO FROM PESSOA WHERE CODIGO = ? WITH LOCK"), {aClienteCredito});
            proximaLinha(trava); // the lock is taken as the row is fetched
            trava.finish();
            if (aValor > TDevolucaoController::SaldoCreditoCliente(dados, aClienteCredito) + kTolerancia) {
                oMsg = QStringLiteral("Saldo de credito do cliente insuficiente.");
                return false;
            }
        }

        // Quotes and cancelled orders were turned away above, so an open order gives a down
        // payment and whatever else reaches this line gives a payment.
        tipo = o.situacao == QLatin1String("A") ? QStringLiteral("S") : QStringLiteral("R");
        const QString forma = parteDaForma(nomeDaForma(dados, aFormaPagamento));
        const QString numero = QString::number(aOS);
        const QDateTime agora = TAmbiente::Atual().Agora();

        TLancamentoOS l;
        l.os = aOS;
        l.forma = aFormaPagamento;
        l.historicoCaixa = (tipo == QLatin1String("S") ? QStringLiteral("SINAL OS No.") : QStringLiteral("RECEBIMENTO OS No.")) +
                           numero + forma;
        l.historicoMovimento = QStringLiteral("RECEBIMENTO OS No.") + numero + forma;
        l.entrada = valor;
        l.lote = lote;
        l.recebimento = true;
        // Posted first because the OS_PAGAMENTO row stores the key of this cash-book row in
        // FK_CAIXA.
        const int caixa = lancarDinheiro(dados, l, agora);

        const int pagamento = ChaveNova(dados, QStringLiteral("OS_PAGAMENTO"));
        dados.Executa(QStringLiteral("INSERT INTO OS_PAGAMENTO (CODIGO, FK_OS, DATA, HORA, TIPO, FK_FORMA, VALOR, "
                                     "FK_USUARIO, FK_CAIXA, OBSERVACAO, SITUACAO) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A')"),
                      {pagamento, aOS, agora.date(), agora.time(), tipo, nuloSeZero(aFormaPagamento), valor.toVariant(),
                       nuloSeZero(dados.idUsuario), caixa, aObs.left(100)});
        // The row carries the payment's key in FK_OS_PAGAMENTO. Both reversal routines find it
        // through that key and delete it, which gives the credit back to the customer.
        if (aClienteCredito > 0) {
            dados.Executa(
                QStringLiteral("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, HORA, TIPO, VALOR, "
                               "FK_USUARIO, HISTORICO, FK_OS_PAGAMENTO) VALUES (?, ?, ?, ?, ?, 'U', ?, ?, ?, ?)"),
                {ChaveNova(dados, QStringLiteral("CLIENTE_CREDITO")), aClienteCredito, dados.idEmpresa, agora.date(),
                 agora.time(), valor.toVariant(), nuloSeZero(dados.idUsuario),
                 (QStringLiteral("CREDITO UTILIZADO NA OS No.") + numero).left(50), pagamento});
        }
        TPontosDeFalha::Passar("os.receber.antes_do_commit");
        return true;
    });
    if (!ok) return false;
    // Written once the receipt stands, and GravarEvento does not raise, so a lost event cannot
    // undo or refuse the payment.
    GravarEvento(dados, aOS, QStringLiteral("FINANCEIRO"),
                 (tipo == QLatin1String("S") ? QStringLiteral("Sinal recebido: R$ ") : QStringLiteral("Recebimento: R$ ")) +
                     MoedaBr(valor));
    return true;
}

bool TOSController::GerarParcelasOS(TDados& dados, int aOS, int aParcelas, const QDate& aPrimeiroVenc,
                                    int aIntervaloDias, QString& oMsg)
{
    oMsg.clear();
    if (aParcelas < 1) {
        oMsg = QStringLiteral("Informe pelo menos 1 parcela.");
        return false;
    }
    Currency saldo;
    const bool ok = unidade(dados, QStringLiteral("Falha ao gerar as parcelas: "), oMsg, [&] {
        const TOrdemTravada o = travarOrdem(dados, aOS);
        // Instalments already generated lower this balance, so a second call finds nothing pending
        // and is refused instead of doubling the debt.
        saldo = o.existe ? SaldoPendenteOS(dados, aOS) : Currency();
        if (saldo <= Currency()) {
            oMsg = QStringLiteral("A OS nao tem saldo pendente para parcelar.");
            return false;
        }
        if (!o.existe) {
            oMsg = QStringLiteral("OS nao encontrada.");
            return false;
        }
        if (o.situacao == QLatin1String("C")) {
            oMsg = QStringLiteral("OS cancelada nao gera parcelas.");
            return false;
        }
        if (o.situacao == QLatin1String("O")) {
            oMsg = QStringLiteral("Orcamento nao gera parcelas. Aprove o orcamento primeiro.");
            return false;
        }
        // A receivable needs a real debtor: the company's CLIENTE_PADRAO is treated like an order
        // with no customer at all.
        const int padrao = inteiro(dados.Valor(
            QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {dados.idEmpresa}));
        if (o.cliente <= 0 || (padrao > 0 && o.cliente == padrao)) {
            oMsg = QStringLiteral("Parcelamento exige cliente identificado na OS.");
            return false;
        }

        const QDate hoje = TAmbiente::Atual().Agora().date();
        const QString numero = QString::number(aOS);
        const __int128 total = centavosDe(saldo);
        const __int128 cada = divideArredondando(total, aParcelas);
        for (int i = 0; i < aParcelas; ++i) {
            // The last instalment takes whatever the rounding left, so the parts add up to the
            // balance exactly. 100.00 in 3 gives 33.33, 33.33 and 33.34: 10000 cents less 2 x 3333
            // leaves 3334.
            const Currency valor = deCentavos(i + 1 < aParcelas ? cada : total - cada * (aParcelas - 1));
            // VALOR and VL_RESTANTE start equal, as nothing is paid yet. The first instalment
            // falls on aPrimeiroVenc itself, and the steps are plain days, not calendar months:
            // from 10 January with 30 days the second is due on 9 February. The qint64 product
            // keeps a long interval over many instalments from overflowing an int.
            dados.Executa(
                QStringLiteral("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, VL_RESTANTE, DTVENCIMENTO, "
                               "HISTORICO, VRECEBIDO, DESCONTO, JUROS, CARTAO, FPG_VENDA, REMESSA, REMESSA_REENVIAR, "
                               "SITUACAO, FKEMPRESA, ID_VENDEDOR, FK_USUARIO, FK_OS) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 'F', 5, 'N', 'S', 'A', ?, ?, ?, ?)"),
                {ChaveNova(dados, QStringLiteral("CRECEBER")), hoje, o.cliente,
                 QStringLiteral("OS%1/%2").arg(numero).arg(i + 1, 2, 10, QLatin1Char('0')), valor.toVariant(),
                 valor.toVariant(), aPrimeiroVenc.addDays(qint64(aIntervaloDias) * i),
                 (QStringLiteral("REF. OS No.") + numero).left(50), nuloSeZero(o.empresa),
                 o.atendente > 0 ? o.atendente : 1, nuloSeZero(dados.idUsuario), aOS});
        }
        TPontosDeFalha::Passar("os.parcelas.antes_do_commit");
        return true;
    });
    if (!ok) return false;
    GravarEvento(dados, aOS, QStringLiteral("FINANCEIRO"),
                 QStringLiteral("%1 parcela(s) gerada(s) no contas a receber: R$ ").arg(aParcelas) + MoedaBr(saldo));
    return true;
}

bool TOSController::EstornarRecebimentosOS(TDados& dados, int aOS, QString& oMsg)
{
    oMsg.clear();
    Currency total;
    const bool ok = unidade(dados, QStringLiteral("Falha no estorno: "), oMsg, [&] {
        travarOrdem(dados, aOS);
        // Tested before anything is posted: money received on an instalment belongs to the
        // receivables, and deleting the instalment would leave that receipt without its debt.
        if (dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CRECEBER WHERE FK_OS = ? AND COALESCE(VRECEBIDO, 0) > 0"),
                        {aOS})
                .isValid()) {
            oMsg = QStringLiteral("Ha parcela(s) desta OS ja recebida(s) no contas a receber. Estorne a baixa antes de "
                                  "cancelar a OS.");
            return false;
        }
        // Has to be read before the payments are marked "E" below, since TotalRecebidoOS counts
        // active rows alone and would then answer zero. The event shows this figure.
        total = TotalRecebidoOS(dados, aOS);

        struct TPorForma
        {
            int forma = 0;
            Currency soma;
        };
        // Collected in full first, so the query is closed before the loop starts posting on the
        // same connection. Two active payments of 30.00 and 20.00 with the same method become one
        // outgoing row of 50.00.
        std::vector<TPorForma> formas;
        {
            QSqlQuery q = dados.Executa(
                QStringLiteral("SELECT COALESCE(FK_FORMA, 0), SUM(VALOR) FROM OS_PAGAMENTO WHERE FK_OS = ? AND "
                               "COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A') = 'A' GROUP BY 1 ORDER BY 1"),
                {aOS});
            while (q.next()) formas.push_back({inteiro(q.value(0)), Currency::fromVariant(q.value(1))});
        }
        const int dinheiro = inteiro(dados.Empresa(QStringLiteral("COD_FPG_DINHEIRO")));
        const QString numero = QString::number(aOS);
        const QDateTime agora = TAmbiente::Atual().Agora();
        const int lote = loteDoCaixa(dados);
        for (const TPorForma& f : formas) {
            const QString historico =
                QStringLiteral("ESTORNO RECEB. OS No.") + numero + parteDaForma(nomeDaForma(dados, f.forma));
            TLancamentoOS l;
            l.os = aOS;
            // A payment stored without a method is posted as cash, using the company's
            // COD_FPG_DINHEIRO.
            l.forma = f.forma > 0 ? f.forma : dinheiro;
            l.historicoCaixa = historico;
            l.historicoMovimento = historico;
            l.saida = f.soma;
            l.lote = lote;
            lancarDinheiro(dados, l, agora);
        }
        // Must run before the UPDATE below: it finds the credit uses through payments that are
        // still active, and once those are "E" it would match none and the customer's credit would
        // stay spent.
        dados.Executa(QStringLiteral("DELETE FROM CLIENTE_CREDITO WHERE TIPO = 'U' AND FK_OS_PAGAMENTO IN (SELECT "
                                     "CODIGO FROM OS_PAGAMENTO WHERE FK_OS = ? AND COALESCE(NULLIF(TRIM(SITUACAO), ''), "
                                     "'A') = 'A')"),
                      {aOS});
        dados.Executa(QStringLiteral("UPDATE OS_PAGAMENTO SET SITUACAO = 'E' WHERE FK_OS = ? AND "
                                     "COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A') = 'A'"),
                      {aOS});
        dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE FK_OS = ? AND COALESCE(VRECEBIDO, 0) = 0"), {aOS});
        TPontosDeFalha::Passar("os.estorno.antes_do_commit");
        return true;
    });
    if (!ok) return false;
    GravarEvento(dados, aOS, QStringLiteral("FINANCEIRO"),
                 QStringLiteral("Recebimentos estornados (R$ ") + MoedaBr(total) +
                     QStringLiteral(") e parcelas em aberto excluidas"));
    return true;
}

bool TOSController::EstornarPagamentoOS(TDados& dados, int aPagamento, QString& oMsg)
{
    oMsg.clear();
    int os = 0;
    Currency valor;
    const bool ok = unidade(dados, QStringLiteral("Falha no estorno: "), oMsg, [&] {
        // The lock makes a second reversal of the same payment wait for the first; it then reads
        // "E" and is refused, so the money goes out once.
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT FK_OS, FK_FORMA, VALOR, SITUACAO FROM OS_PAGAMENTO WHERE CODIGO = ? WITH LOCK"),
            {aPagamento});
        if (!proximaLinha(q)) {
            oMsg = QStringLiteral("Pagamento nao encontrado.");
            return false;
        }
        os = inteiro(q.value(0));
        const int forma = inteiro(q.value(1));
        valor = Currency::fromVariant(q.value(2));
        const QString sit = situacao(q.value(3));
        q.finish();
        if (sit != QLatin1String("A")) {
            oMsg = QStringLiteral("Este pagamento ja esta estornado.");
            return false;
        }
        const QString historico = QStringLiteral("ESTORNO PAGTO OS No.") + QString::number(os) +
                                  parteDaForma(nomeDaForma(dados, forma));
        TLancamentoOS l;
        l.os = os;
        // The posting falls back to cash when the payment has no method, while the history text
        // above is built from the method as stored.
        l.forma = forma > 0 ? forma : inteiro(dados.Empresa(QStringLiteral("COD_FPG_DINHEIRO")));
        l.historicoCaixa = historico;
        l.historicoMovimento = historico;
        l.saida = valor;
        l.lote = loteDoCaixa(dados);
        lancarDinheiro(dados, l, TAmbiente::Atual().Agora());
        dados.Executa(QStringLiteral("DELETE FROM CLIENTE_CREDITO WHERE TIPO = 'U' AND FK_OS_PAGAMENTO = ?"),
                      {aPagamento});
        dados.Executa(QStringLiteral("UPDATE OS_PAGAMENTO SET SITUACAO = 'E' WHERE CODIGO = ?"), {aPagamento});
        TPontosDeFalha::Passar("os.estorno.antes_do_commit");
        return true;
    });
    if (!ok) return false;
    GravarEvento(dados, os, QStringLiteral("FINANCEIRO"), QStringLiteral("Pagamento estornado: R$ ") + MoedaBr(valor));
    return true;
}

// --- Technicians' commission --------------------------------------------------------------------

bool TOSController::LancarComissaoOS(TDados& dados, int aOS, QString& oMsg)
{
    oMsg.clear();
    Currency lancado;
    const bool ok = unidade(dados, QStringLiteral("Falha ao lancar comissao da OS %1: ").arg(aOS), oMsg, [&] {
        lancado = Currency();
        const TOrdemTravada o = travarOrdem(dados, aOS);
        if (!o.existe) {
            oMsg = QStringLiteral("OS nao encontrada.");
            return false;
        }
        if (o.situacao == QLatin1String("O") || o.situacao == QLatin1String("C")) {
            oMsg = QStringLiteral("Comissao so e lancada para OS concluida.");
            return false;
        }
        // Clearing the unpaid payables first lets the routine run again after the order's services
        // change without leaving two payables for the same work.
        dados.Executa(QStringLiteral("DELETE FROM CPAGAR WHERE FK_OS = ? AND DOC STARTING WITH 'OSCOM' AND "
                                     "COALESCE(VLPAGO, 0) = 0"),
                      {aOS});
        // What stays of earlier postings (payables with something paid), per technician.
        std::map<int, Currency> pago;
        {
            QSqlQuery q = dados.Executa(QStringLiteral("SELECT FKFORNECE, VALOR, DOC FROM CPAGAR WHERE FK_OS = ? AND "
                                                       "DOC STARTING WITH 'OSCOM' AND COALESCE(VLPAGO, 0) > 0"),
                                        {aOS});
            while (q.next())
                if (ehComissao(txt(q.value(2)))) pago[inteiro(q.value(0))] += Currency::fromVariant(q.value(1));
        }

        struct TTecnico
        {
            int pessoa = 0;
            Currency base;
        };
        std::vector<TTecnico> tecnicos;
        {
            QSqlQuery q = dados.Executa(
                QStringLiteral("SELECT FK_FUNCIONARIO, TOTAL, QTD, PRECO FROM OS_DETALHE WHERE FK_OS_MASTER = ? AND "
                               "TRIM(TIPO) = 'S' AND FK_FUNCIONARIO > 0 ORDER BY FK_FUNCIONARIO, CODIGO"),
                {aOS});
            while (q.next()) {
                const int pessoa = inteiro(q.value(0));
                // A line without a stored TOTAL is valued as quantity times price, rounded to
                // cents line by line before it is added.
                const Currency item = q.value(1).isNull()
                                          ? (Currency::fromVariant(q.value(2)) * Currency::fromVariant(q.value(3))).roundCents()
                                          : Currency::fromVariant(q.value(1));
                // Comparing with the last entry is enough to group, because the query sorts by
                // technician; without that ORDER BY one person could get several entries and
                // several payables.
                if (tecnicos.empty() || tecnicos.back().pessoa != pessoa) tecnicos.push_back({pessoa, Currency()});
                tecnicos.back().base += item;
            }
        }
        const QDate hoje = TAmbiente::Atual().Agora().date();
        const QString numero = QString::number(aOS);
        for (const TTecnico& t : tecnicos) {
            if (t.base <= Currency()) continue;
            QSqlQuery p = dados.Executa(QStringLiteral("SELECT COMISSAO_PADRAO, FANTASIA FROM PESSOA WHERE CODIGO = ?"),
                                        {t.pessoa});
            Currency percentual;
            QString fantasia;
            if (p.next()) {
                percentual = Currency::fromVariant(p.value(0));
                fantasia = txt(p.value(1));
            }
            p.finish();
            if (percentual <= Currency()) continue;
            const Currency comissao = ComissaoPrevista(t.base, percentual, o.subtotalServicos, o.totalServicos);
            if (comissao <= Currency()) continue;
            // Of what was already paid to this technician for the order, only the excess is owed.
            const auto jaPago = pago.find(t.pessoa);
            const Currency devido = jaPago == pago.end() ? comissao : comissao - jaPago->second;
            // When the new commission is equal to or below what was already posted and partly
            // paid, nothing is written; the earlier payable is neither reduced nor taken back.
            if (devido <= Currency()) continue;
            dados.Executa(
                QStringLiteral("INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, VALOR, VL_RESTANTE, DTVENCIMENTO, "
                               "HISTORICO, VLPAGO, SITUACAO, FKEMPRESA, FK_USUARIO, FK_OS) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'A', ?, ?, ?)"),
                {ChaveNova(dados, QStringLiteral("CPAGAR")), hoje, t.pessoa, QStringLiteral("OSCOM") + numero,
                 devido.toVariant(), devido.toVariant(), hoje,
                 (QStringLiteral("COMISSAO OS No.") + numero + QStringLiteral(" - ") + fantasia).left(50),
                 nuloSeZero(o.empresa), nuloSeZero(dados.idUsuario), aOS});
            lancado += devido;
        }
        TPontosDeFalha::Passar("os.comissao.antes_do_commit");
        return true;
    });
    if (!ok) return false;
    // Posting nothing, for instance because no technician has a percentage, is still a success; it
    // just leaves no event.
    if (lancado > Currency())
        GravarEvento(dados, aOS, QStringLiteral("FINANCEIRO"),
                     QStringLiteral("Comissao de tecnicos lancada: R$ ") + MoedaBr(lancado));
    return true;
}

Currency TOSController::ComissaoPrevista(Currency aBase, Currency aPercentual, Currency aSubtotalServicos,
                                         Currency aTotalServicos)
{
    // Spreads a discount on the services over the technicians. A base of 200.00 at 10 percent,
    // with services of 400.00 reduced to 360.00, gives 200 x 0.9 x 0.10 = 18.00. Without a
    // positive subtotal the factor is 1, which also avoids dividing by zero.
    const bool comFator = aSubtotalServicos > Currency();
    const __int128 num = __int128(aBase.raw()) * aPercentual.raw() * (comFator ? aTotalServicos.raw() : 1);
    // raw() counts ten-thousandths, so base times percentage carries a scale of 100000000, and
    // dividing by it gives cents directly. The products need 128 bits: a base of 2000.00 at 10
    // percent times a total of 3600.00 already exceeds 64.
    const __int128 den = __int128(100000000) * (comFator ? aSubtotalServicos.raw() : 1);
    // cents = num / den, the remainder deciding: above half up, exactly half to the even cent
    const bool negativo = num < 0;
    // Rounding works on the magnitude and the sign is put back at the end, so a negative amount
    // rounds as the mirror image of the positive one.
    const __int128 a = negativo ? -num : num;
    __int128 q = a / den;
    const __int128 resto2 = 2 * (a % den);
    // The remainder is doubled and compared with the divisor, so no fraction is lost. 12.50 at 5
    // percent is 62.5 cents and stays at 62; 12.70 at 5 percent is 63.5 cents and goes to 64.
    if (resto2 > den || (resto2 == den && (q % 2) != 0)) ++q;
    return deCentavos(negativo ? -q : q);
}

bool TOSController::EstornarComissaoAbertaOS(TDados& dados, int aOS)
{
    // Filled by unidade but not handed on: the caller learns of a failure from the false result
    // alone.
    QString msg;
    return unidade(dados, QStringLiteral("Falha ao excluir a comissao em aberto da OS %1: ").arg(aOS), msg, [&] {
        // The same condition as in LancarComissaoOS: payables with something paid stay, and
        // ComissaoPagaDaOS is the way to find out whether there are any.
        dados.Executa(QStringLiteral("DELETE FROM CPAGAR WHERE FK_OS = ? AND DOC STARTING WITH 'OSCOM' AND "
                                     "COALESCE(VLPAGO, 0) = 0"),
                      {aOS});
        return true;
    });
}

bool TOSController::ComissaoPagaDaOS(TDados& dados, int aOS)
{
    try {
        // A pure existence test: the query answers a constant 1, and whether a value came back at
        // all is the result.
        return dados
            .Valor(QStringLiteral("SELECT FIRST 1 1 FROM CPAGAR WHERE FK_OS = ? AND DOC STARTING WITH 'OSCOM' AND "
                                  "COALESCE(VLPAGO, 0) > 0"),
                   {aOS})
            .isValid();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("comissao paga da OS %1").arg(aOS), mensagemDe(e));
        return false;
    }
}
