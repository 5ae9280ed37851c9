/*
 * Takes a sale's return from open ('A') to finalised ('F') and, if undone, to cancelled ('C'),
 * carrying stock, money and the return NF-e along with the status. Finalising checks the return
 * against its sale first, then in one transaction returns the stock, settles the money by the
 * chosen destination, writes the NF-e rows if asked and closes the header. Cancelling reads back
 * the rows finalising left behind (details, abatement traces, cash book, credit, payable) and
 * undoes them, so both sides must agree on the columns and texts that link them. The members
 * m_numeroReservado, m_serieReservada and m_empresaReservada remember a fiscal number drawn inside
 * a transaction, so that Desfazer can report it after a rollback. The CFOP, ICMS and proportion
 * functions are pure calculations and touch no data.
 */
#include "backoffice/vendas/DevolucaoController.h"
#include "backoffice/vendas/DevolucaoInterno.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

using namespace devolucao;

namespace {

// True for the destinations that leave a claim in the customer's name. Instalment abatement
// belongs here too, because the part that the open instalments do not cover becomes customer
// credit.
bool destinoExigeIdentificado(TDestinoFinanceiroDevolucao d)
{
    return d == TDestinoFinanceiroDevolucao::dfEstornaParcela || d == TDestinoFinanceiroDevolucao::dfGeraCredito ||
           d == TDestinoFinanceiroDevolucao::dfReembolsoCPagar;
}

// One item of the origin fiscal document, its columns by name (a column the table lacks reads as
// null: 0 or empty).
struct ItemOrigem
{
    // A detached copy of one row, so the items stay readable after the query that fetched them has
    // ended.
    QSqlRecord r;
    QVariant valor(const char* coluna) const
    {
        // indexOf gives -1 for a column the table does not have. That lets the same code read the
        // NF-e and the NFC-e item tables, whose columns differ.
        const int i = r.indexOf(QLatin1String(coluna));
        return i < 0 ? QVariant() : r.value(i);
    }
    Currency numero(const char* coluna) const { return dinheiro(valor(coluna)); }
    QString texto(const char* coluna, int tamanho) const { return txt(valor(coluna)).left(tamanho); }
};

// Makes tax codes comparable by their ending: " 0.60 " becomes "060", which ends with "60", and
// "9.00" becomes "900".
QString semPontos(const QString& s)
{
    QString r = s.trimmed();
    r.remove(QLatin1Char('.'));
    return r;
}

} // namespace

// The columns of a return's header that the operations decide on. LerCabecalho turns null keys
// into 0, so "< 1" means absent throughout.
struct TDevolucaoController::Cabecalho
{
    QString situacao;
    int venda = 0;
    int cliente = 0;
    int empresa = 0;
    int vendedor = 0;
    // The upper-case destination text, as TextoDestino spells it. The cancellation chooses what to
    // undo by this text.
    QString tipo;
    int nfe = 0;
    int cpagar = 0;
};

// One returned quantity as the stock methods need it. Grid and lot are 0 when the item has none,
// and status is never empty once ItensEstoque has filled it.
struct TDevolucaoController::ItemEstoque
{
    int produto = 0;
    Currency qtd;
    int grade = 0;
    int lote = 0;
    QString status;
};

QString TDevolucaoController::TextoDaFalha(const std::exception& e)
{
    return textoDaFalha(e);
}

// The authoriser may be empty. FinalizarDevolucaoVenda tests it before the call and takes an empty
// one as a refusal.
TDevolucaoController::TDevolucaoController(TDados& dados, TAutorizador autorizarDinheiro)
    : m_dados(dados), m_autorizarDinheiro(std::move(autorizarDinheiro))
{}

// --- Destinations and codes ------------------------------------------------------------------

QString TDevolucaoController::TextoDestino(TDestinoFinanceiroDevolucao d)
{
    // These texts are data, not just labels: the cash limit query and CancelarDevolucaoVenda
    // compare the stored TIPO_DEVOLUCAO with the same literals. Changing one here means changing
    // it there and in the rows already stored. A value outside the enum falls through to an empty
    // text.
    switch (d) {
    case TDestinoFinanceiroDevolucao::dfTrocaMercadoria:
        return QStringLiteral("TROCA MERCADORIA");
    case TDestinoFinanceiroDevolucao::dfDevolveDinheiro:
        return QStringLiteral("DEVOLVE DINHEIRO");
    case TDestinoFinanceiroDevolucao::dfEstornaParcela:
        return QStringLiteral("ESTORNA PARCELA");
    case TDestinoFinanceiroDevolucao::dfGeraCredito:
        return QStringLiteral("GERA CREDITO");
    case TDestinoFinanceiroDevolucao::dfReembolsoCPagar:
        return QStringLiteral("REEMBOLSO");
    }
    return {};
}

// Inverts TextoDestino by trying each destination in turn, so the spelling lives in one place.
// Blanks around the text and its case do not matter: " gera credito " gives dfGeraCredito. Empty
// or unknown text gives nullopt. A new destination has to be added to this list as well as to the
// switch.
std::optional<TDestinoFinanceiroDevolucao> TDevolucaoController::DestinoDoTexto(const QString& texto)
{
    for (auto d : {TDestinoFinanceiroDevolucao::dfTrocaMercadoria, TDestinoFinanceiroDevolucao::dfDevolveDinheiro,
                   TDestinoFinanceiroDevolucao::dfEstornaParcela, TDestinoFinanceiroDevolucao::dfGeraCredito,
                   TDestinoFinanceiroDevolucao::dfReembolsoCPagar})
        if (TextoDestino(d) == texto.trimmed().toUpper()) return d;
    return std::nullopt;
}

// The return of each operation, by the characters 2 to 4 of the origin CFOP; anything else 202.
namespace {
// One group of origin codes that share a return code. Slots of origens that a table row does not
// fill are null by aggregate initialisation, which is why the lookup tests the pointer before
// comparing.
struct MapaCFOP
{
    const char* origens[4];
    const char* retorno;
};
// Keys carry no first digit, so "5405" and "6405" both meet the entry "405" and give "411". The
// direction and the state supply the first digit later.
const MapaCFOP kMapaVenda[] = {
    {{"101"}, "201"}, {{"401", "402"}, "410"}, {{"403", "405"}, "411"}, {{"655", "656"}, "660"}, {{"933", "949"}, "949"},
};
// Purchases need a table of their own because the same ending can lead elsewhere: "401" gives
// "410" in both, but "111" is known only here and "405" only in the sale table.
const MapaCFOP kMapaCompra[] = {
    {{"101", "111", "116", "120"}, "201"}, {{"401"}, "410"}, {{"403", "406"}, "411"}, {{"651"}, "660"},
    {{"652"}, "661"},                      {{"653"}, "662"}, {{"910", "911", "949"}, "949"},
};
} // namespace

// Builds a four-digit CFOP from a first digit for direction and state and three digits for the
// operation. A sale item of "5102" within the state has no map entry, so it gives "1" + "202" =
// "1202"; "6405" from another state gives "2411". A purchase entered as "1403" within the state
// goes back as "5411".
QString TDevolucaoController::CFOPDevolucao(TDirecaoDevolucao aDirecao, const QString& aCfopOrigem, bool aMesmoEstado,
                                            const QString& aCfopProduto)
{
    const bool venda = aDirecao == TDirecaoDevolucao::Venda;
    // A sale comes back as an entry ("1" within the state, "2" from another); goods go back to the
    // supplier as an exit ("5" / "6").
    const QString prefixo = venda ? (aMesmoEstado ? QStringLiteral("1") : QStringLiteral("2"))
                                  : (aMesmoEstado ? QStringLiteral("5") : QStringLiteral("6"));
    const QString proprio = aCfopProduto.trimmed();
    // On a sale, the product's own return CFOP wins over the map if it has exactly four
    // characters; any other length is ignored and the origin decides.
    if (venda && proprio.size() == 4) {
        // An entry code keeps its operation but takes the first digit of the actual state: "1202"
        // becomes "2202" for a customer elsewhere. A code starting with another digit is returned
        // as registered.
        if (proprio.startsWith(QLatin1Char('1')) || proprio.startsWith(QLatin1Char('2')))
            return prefixo + proprio.mid(1);
        return proprio;
    }
    // Characters 2 to 4, so "5102" gives "102". An empty or short origin code gives a text that
    // matches no entry and so ends in "202".
    const QString x = aCfopOrigem.trimmed().mid(1, 3);
    const auto mapear = [&](const auto& mapa) {
        for (const MapaCFOP& m : mapa)
            for (const char* o : m.origens)
                if (o && x == QLatin1String(o)) return QString::fromLatin1(m.retorno);
        return QStringLiteral("202");
    };
    return prefixo + (venda ? mapear(kMapaVenda) : mapear(kMapaCompra));
}

QString TDevolucaoController::CFOPDevolucaoVenda(const QString& aCfopOrigem, bool aMesmoEstado,
                                                 const QString& aCfopProduto)
{
    return CFOPDevolucao(TDirecaoDevolucao::Venda, aCfopOrigem, aMesmoEstado, aCfopProduto);
}

QString TDevolucaoController::CFOPDevolucaoCompra(const QString& aCfopEntrada, bool aMesmoEstado)
{
    return CFOPDevolucao(TDirecaoDevolucao::Compra, aCfopEntrada, aMesmoEstado, {});
}

// Fills one of the two codes and leaves the other as it was built: the CST for CRT 3, the CSOSN
// for any other CRT. The purchase's CST plays no part outside CRT 3.
TSituacaoIcmsDevolucao TDevolucaoController::SituacaoIcmsDevolucaoCompra(int aCrt, const QString& aCstCompra, bool aST)
{
    TSituacaoIcmsDevolucao r;
    if (aCrt == 3) {
        // Normal regime: the purchase's CST without its origin digit; 60 for goods under ST.
        QString cst = aCstCompra.trimmed();
        // "020" and "20" both give "20". The order of the next steps matters: ST replaces whatever
        // the purchase carried, and "90" is left for a purchase without a CST that is not under
        // ST.
        if (cst.size() >= 3) cst = cst.right(2);
        if (aST) cst = QStringLiteral("60");
        if (cst.isEmpty()) cst = QStringLiteral("90");
        r.cst = cst;
    } else {
        r.csosn = aST ? QStringLiteral("500") : QStringLiteral("900");
    }
    return r;
}

Currency TDevolucaoController::Proporcional(Currency valor, Currency parte, Currency todo)
{
    // A whole of zero gives zero instead of a division by zero.
    if (todo.isZero()) return Currency();
    // valor, parte and todo in ten-thousandths: the result in cents is valor x parte / (todo x 100).
    const __int128 n = static_cast<__int128>(valor.raw()) * parte.raw();
    // The product of two 64-bit raw values can exceed 64 bits, so the arithmetic is done in 128
    // bits and the result is checked before it is narrowed.
    __int128 d = static_cast<__int128>(todo.raw()) * 100;
    // The sign is set aside and put back at the end. Integer division cuts towards zero, so adding
    // half the divisor rounds correctly on magnitudes alone.
    const bool negativo = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n;
    if (d < 0) d = -d;
    const __int128 centavos = (2 * an + d) / (2 * d);
    const __int128 raw = (negativo ? -centavos : centavos) * 100;
    // raw is in ten-thousandths again, which is the unit fromRaw takes. A result outside 64 bits
    // is thrown, not wrapped.
    if (raw > INT64_MAX || raw < INT64_MIN) throw ECurrencyOverflow(QStringLiteral("Proporcional"));
    return Currency::fromRaw(static_cast<int64_t>(raw));
}

// --- Credit ledger and fiscal document ---------------------------------------------------------

bool TDevolucaoController::VendaTemDocFiscal(TDados& dados, int aVenda, QString& oModelo, QString& oChave)
{
    // Cleared first, so that a false result leaves both outputs empty whatever the caller passed
    // in.
    oModelo.clear();
    oChave.clear();
    // Looks for the NF-e linked to the sale first and for the newest NFC-e second.
    // GerarNFeDevolucaoVenda selects its origin by the same conditions; the two must stay alike,
    // since this check is what admits a sale to emission before the transaction begins.
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT TRIM(N.CHAVE) FROM VENDAS_MASTER V JOIN NFE_MASTER N ON N.CODIGO = V.FK_NFE "
                       "WHERE V.CODIGO = ? AND N.SITUACAO = '2' AND CHAR_LENGTH(TRIM(N.CHAVE)) = 44"),
        {aVenda});
    if (q.next()) {
        oModelo = QStringLiteral("NF-e 55");
        oChave = txt(q.value(0));
        return true;
    }
    q.finish();
    q = dados.Executa(QStringLiteral("SELECT FIRST 1 TRIM(CHAVE) FROM NFCE_MASTER WHERE FK_VENDA = ? AND SITUACAO = 'T' "
                                     "AND CHAR_LENGTH(TRIM(CHAVE)) = 44 ORDER BY CODIGO DESC"),
                      {aVenda});
    if (q.next()) {
        oModelo = QStringLiteral("NFC-e 65");
        oChave = txt(q.value(0));
        return true;
    }
    return false;
}

// The balance is not stored but summed from the ledger: type 'G' adds and any other type
// subtracts. A credit of 50.00 with 20.00 used gives 30.00, and a customer without rows gives 0.
Currency TDevolucaoController::SaldoCreditoCliente(TDados& dados, int aCliente)
{
    return Currency::fromVariant(dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'G' THEN VALOR ELSE -VALOR END), 0) FROM CLIENTE_CREDITO "
                       "WHERE FK_CLIENTE = ?"),
        {aCliente}));
}

// Spends credit by adding a 'U' row to the ledger and returns that row's key. The customer's row
// is locked first and the balance is tested inside the insert, so two sales cannot both spend the
// same balance. A value of zero or less is refused before any transaction starts.
int TDevolucaoController::UtilizarCreditoCliente(TDados& dados, int aCliente, int aVenda, Currency aValor, int aEmpresa)
{
    if (aValor <= Currency()) throw EDevolucao(QString::fromLatin1(TextoValorInvalido));
    // Rounded before the check, so that the value compared with the balance is the value that gets
    // stored.
    const Currency valor = ArredondaABNT(aValor, 2);
    for (int tentativa = 0;; ++tentativa) {
        TransacaoDados t(dados.Conexao());
        try {
            // The customer's row is the lock of its credit: a second spender waits here.
            QSqlQuery trava =
                dados.Executa(QStringLiteral("SELECT CODIGO FROM PESSOA WHERE CODIGO = ? WITH LOCK"), {aCliente});
            // Firebird takes this lock as the row is fetched, so a conflict can surface in next()
            // and not in the execution. No row and no error means that the customer does not
            // exist; the balance test below then sees a sum of 0.
            if (!trava.next() && trava.lastError().isValid())
                throw ErroBanco(trava.lastError(), QStringLiteral("crédito do cliente"));
            trava.finish();
        } catch (const ErroBanco& e) {
            // The other spender committed while this one waited: in a unit of its own the lock is
            // taken again on a fresh view, which holds the balance the other left. Inside the
            // caller's transaction the view is the caller's: the conflict goes to the caller.
            const bool outroConfirmou = e.tipo() == TipoErroBanco::Bloqueio &&
                                        e.Message().contains(QLatin1String("concurrent update")) &&
                                        !e.Message().contains(QLatin1String("lock time-out"));
            // A repeat needs all three: the other side committed, the transaction is this method's
            // own, and this is the first pass. A lock time-out or a second conflict is rethrown,
            // so the loop makes at most two passes.
            if (outroConfirmou && t.Propria() && tentativa == 0) {
                t.Desfaz();
                continue;
            }
            throw;
        }
        const QDateTime agora = TAmbiente::Atual().Agora();
        const int codigo = ChaveNova(dados, QStringLiteral("CLIENTE_CREDITO"));
        // The balance check and the write are one statement: no row unless the balance covers it.
        QSqlQuery ins = dados.Executa(
            QStringLiteral(
                "INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, HORA, TIPO, VALOR, FK_VENDA, "
                "FK_USUARIO, HISTORICO) SELECT ?, ?, ?, ?, ?, 'U', CAST(? AS NUMERIC(15, 2)), ?, ?, ? FROM RDB$DATABASE "
                "WHERE CAST(? AS NUMERIC(18, 4)) <= (SELECT COALESCE(SUM(CASE WHEN C.TIPO = 'G' THEN C.VALOR ELSE "
                "-C.VALOR END), 0) FROM CLIENTE_CREDITO C WHERE C.FK_CLIENTE = ?) + 0.005"),
            {codigo, aCliente, aEmpresa, agora.date(), agora.time(), valor.toVariant(), aVenda, dados.idUsuario,
             QStringLiteral("CREDITO UTILIZADO NA VENDA No.") + QString::number(aVenda), valor.toVariant(), aCliente});
        // No row inserted means that the balance was short. The half cent allowed in the statement
        // absorbs fractions below a cent without letting a cent through: with 10.00 in the ledger,
        // 10.00 passes, while 10.01 exceeds 10.005 and is refused.
        if (ins.numRowsAffected() < 1) throw EDevolucao(QString::fromLatin1(TextoSaldoInsuficiente));
        ins.finish();
        t.Confirma();
        return codigo;
    }
}

// --- Small helpers -----------------------------------------------------------------------------

bool TDevolucaoController::IniciarTransacao()
{
    // A QSqlDatabase is a handle, so this copy begins the transaction on the same connection the
    // rest of the class uses. The callers take a false result to mean that a transaction is
    // already open there.
    QSqlDatabase db = m_dados.Conexao();
    return db.transaction();
}

// A commit that fails becomes an exception, so the operation cannot be reported as done and the
// caller's catch block rolls back.
void TDevolucaoController::ConfirmarTransacao()
{
    QSqlDatabase db = m_dados.Conexao();
    if (!db.commit()) throw ErroBanco(db.lastError(), QStringLiteral("commit"));
}

// Reads the state of the return's NF-e and refuses the cancellation while that document counts
// fiscally. The outputs stay empty and 0 when the return has no NF-e or its row is gone; the
// caller tells "nothing to keep" from "kept" by the empty situation. It runs before the
// transaction, so a refusal leaves nothing to undo.
void TDevolucaoController::LerNFeParaEstorno(int aNFe, QString& oSituacao, int& oNumero)
{
    oSituacao.clear();
    oNumero = 0;
    if (aNFe < 1) return;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT SITUACAO, NUMERO FROM NFE_MASTER WHERE CODIGO = ?"), {aNFe});
    if (q.next()) {
        oSituacao = txt(q.value(0));
        oNumero = q.value(1).toInt();
    }
    // Authorised, or signed in contingency (it may be authorised any moment): cancelled there first.
    if (oSituacao == QLatin1String("2"))
        throw EDevolucao(QStringLiteral("A NF-e de devolucao No.") + QString::number(oNumero) +
                         QStringLiteral(" esta AUTORIZADA. Cancele a NF-e primeiro (tela de Consulta NFe) e estorne "
                                        "a devolucao em seguida."));
    if (oSituacao == QLatin1String("7"))
        throw EDevolucao(QStringLiteral("A NF-e de devolucao No.") + QString::number(oNumero) +
                         QStringLiteral(" foi emitida em CONTINGENCIA. Transmita-a e cancele a NF-e primeiro (tela "
                                        "de Consulta NFe) e estorne a devolucao em seguida."));
}

// Removes the dependent rows before the header, within the caller's transaction. It does not test
// the state itself: the caller must have found situation '1' first. The result is true whenever
// the method returns, and the caller uses it to clear FK_NFE.
bool TDevolucaoController::ApagarNFeRascunho(int aNFe)
{
    m_dados.Executa(QStringLiteral("DELETE FROM NFE_DETALHE WHERE FKNFE = ?"), {aNFe});
    m_dados.Executa(QStringLiteral("DELETE FROM NFE_FATURA WHERE FKNFE = ?"), {aNFe});
    m_dados.Executa(QStringLiteral("DELETE FROM NFE_REFERENCIA WHERE FK_NFE = ?"), {aNFe});
    m_dados.Executa(QStringLiteral("DELETE FROM NFE_MASTER WHERE CODIGO = ?"), {aNFe});
    return true;
}

// Starts with its own line break, because it is appended straight to a summary.
QString TDevolucaoController::LinhaNFeGerada(const NFeGerada& nfe)
{
    return QStringLiteral("\r\nNF-e de devolucao gerada: No.") + QString::number(nfe.numero) + QStringLiteral(" serie ") +
           nfe.serie + QStringLiteral(" (ABERTA - transmita pela tela de NFe).");
}

QString TDevolucaoController::LinhaNFeMantida(int aNumero)
{
    return QStringLiteral("\r\nNF-e cancelada mantida para auditoria (No.") + QString::number(aNumero) +
           QStringLiteral(").");
}

// Turns nulls into 0 and the type into upper case, so that the callers can use plain comparisons.
// A missing return is an exception, so the result belongs to an existing row, as it stood when
// read and without a lock on it.
TDevolucaoController::Cabecalho TDevolucaoController::LerCabecalho(int aDevolucao)
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT SITUACAO, COALESCE(FK_VENDA, 0), COALESCE(FK_CLIENTE, 0), COALESCE(FKEMPRESA, 0), "
                       "COALESCE(FK_VENDEDOR, 0), TIPO_DEVOLUCAO, COALESCE(FK_NFE, 0), COALESCE(FK_CPAGAR, 0) "
                       "FROM DEVOLUCAO_MASTER WHERE CODIGO = ?"),
        {aDevolucao});
    if (!q.next())
        throw EDevolucao(QStringLiteral("Devolucao ") + QString::number(aDevolucao) + QStringLiteral(" nao encontrada."));
    Cabecalho c;
    c.situacao = txt(q.value(0));
    c.venda = q.value(1).toInt();
    c.cliente = q.value(2).toInt();
    c.empresa = q.value(3).toInt();
    c.vendedor = q.value(4).toInt();
    c.tipo = txt(q.value(5)).toUpper();
    c.nfe = q.value(6).toInt();
    c.cpagar = q.value(7).toInt();
    return c;
}

QString TDevolucaoController::UFPessoa(int aPessoa)
{
    return txt(m_dados.Valor(QStringLiteral("SELECT UF FROM PESSOA WHERE CODIGO = ?"), {aPessoa}));
}

// The key of the CFOP table is numeric. Text that is not a whole number, such as "5.102" or an
// empty one, counts as not registered, without a query.
bool TDevolucaoController::CFOPCadastrado(const QString& aCfop)
{
    bool ok = false;
    const int codigo = aCfop.trimmed().toInt(&ok);
    if (!ok) return false;
    return m_dados.Valor(QStringLiteral("SELECT 1 FROM CFOP WHERE CODIGO = ?"), {codigo}).isValid();
}

// Reports a fiscal number that was drawn but whose document was rolled back. It must run after the
// rollback, or its own log row would be undone with the rest. With no number reserved it does
// nothing.
void TDevolucaoController::AlertarNumeroPerdido(int aDevolucao)
{
    if (m_numeroReservado <= 0) return;
    const QString texto = QStringLiteral("ALERTA: NF-e No.%1 serie %2 reservada pela devolucao No.%3 e nao utilizada "
                                         "(operacao desfeita); inutilize o numero na SEFAZ.")
                              .arg(m_numeroReservado)
                              .arg(m_serieReservada)
                              .arg(aDevolucao);
    TLog::Aviso(kModulo, texto, QStringLiteral("empresa %1").arg(m_empresaReservada));
    try {
        m_dados.GravarLog(QStringLiteral("ALERTA"), QStringLiteral("NF-e %1 serie %2").arg(m_numeroReservado).arg(m_serieReservada),
                          QString::number(aDevolucao), texto);
    } catch (const std::exception& e) {
        // A failure to store the alert goes to the log and stops here, so that the failure that
        // caused the rollback still reaches the user.
        TLog::Erro(kModulo, QStringLiteral("alerta de numero nao gravado"), QString::fromUtf8(e.what()));
    }
}

// The common end of a failed finalisation or emission: it always leaves by an exception, so code
// after the callers' catch blocks runs only once the commit has succeeded. The steps depend on
// their order: roll back, then record the alert, then build the message, and only then forget the
// number, which both the alert and the message need.
void TDevolucaoController::Desfazer(const char* prefixo, int aDevolucao, const std::exception& e)
{
    m_dados.Rollback();
    AlertarNumeroPerdido(aDevolucao);
    QString texto = QString::fromLatin1(prefixo) + textoDaFalha(e);
    if (m_numeroReservado > 0)
        texto += QStringLiteral("\r\nALERTA: o numero %1 da serie %2 da NF-e foi consumido; inutilize-o.")
                     .arg(m_numeroReservado)
                     .arg(m_serieReservada);
    m_numeroReservado = 0;
    throw EDevolucao(texto);
}

// --- Stock -------------------------------------------------------------------------------------

std::vector<TDevolucaoController::ItemEstoque> TDevolucaoController::ItensEstoque(int aDevolucao)
{
    // Finalising and cancelling both work from this list, which is what makes the reversal mirror
    // the return. It is read completely before any stock is written. Rows without a quantity are
    // left out, so the clean-up of such rows at finalisation does not change what a later
    // cancellation sees.
    std::vector<ItemEstoque> r;
    // The product and the lot fall back to the sale's item when the return's row has none; the
    // grid comes from the return's row alone. The left join keeps a row even if its sale item
    // cannot be found.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT COALESCE(D.FK_PRODUTO, V.ID_PRODUTO), D.QTD, COALESCE(D.FK_GRADE, 0), "
                       "COALESCE(D.FK_LOTE, V.FK_LOTE, 0), D.STATUS_RETORNO FROM DEVOLUCAO_DETALHE D "
                       "LEFT JOIN VENDAS_DETALHE V ON V.CODIGO = D.FK_DEVOLUCAO_ITEM "
                       "WHERE D.FK_DEVOLUCAO = ? AND COALESCE(D.QTD, 0) > 0 ORDER BY D.CODIGO"),
        {aDevolucao});
    while (q.next()) {
        ItemEstoque i;
        i.produto = q.value(0).toInt();
        i.qtd = dinheiro(q.value(1));
        i.grade = q.value(2).toInt();
        i.lote = q.value(3).toInt();
        i.status = txt(q.value(4)).toUpper();
        // No status counts as fit for sale, so such units go back to normal stock.
        if (i.status.isEmpty()) i.status = QStringLiteral("REVENDA");
        r.push_back(i);
    }
    return r;
}

// Adds one line to the adjustment history. The quantity itself is moved by the caller, so each
// movement and its line have to be written together. The texts are cut to 40 and 255 characters.
void TDevolucaoController::RegistrarAcertoEstoque(int aProduto, const QString& es, Currency q,
                                                  const QString& transacao, const QString& motivo)
{
    const int codigo = ChaveNova(m_dados, QStringLiteral("ACERTA_ESTOQUE"));
    m_dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, "
                                   "MOTIVO) VALUES (?, ?, ?, ?, 0, CAST(? AS NUMERIC(18, 4)), ?, ?)"),
                    {codigo, aProduto, TAmbiente::Atual().Agora().date(), es, q.toVariant(), transacao.left(40),
                     motivo.left(255)});
}

// Adds units to the damaged stock, or takes them off when sinal is negative. For a kit that is not
// manufactured, each component moves by its quantity per kit: 2 kits with 3 of a component,
// reversed, give 3 x -2 = -6.
void TDevolucaoController::MoverAvariado(int aProduto, Currency q, int sinal)
{
    // A kit that is not manufactured keeps no stock of its own: its components take the units.
    QSqlQuery p = m_dados.Executa(
        QStringLiteral("SELECT COMPOSICAO, FABRICADO FROM PRODUTO WHERE CODIGO = ?"), {aProduto});
    // A product that does not exist gives no row and is handled as a simple one; the update below
    // then matches nothing.
    const bool kit = p.next() && txt(p.value(0)) == QLatin1String("S") && txt(p.value(1)) != QLatin1String("S");
    p.finish();
    // The condition on SERVICO means that a service leaves this stock untouched, whether it is the
    // product itself or a component of a kit.
    const QString soma = QStringLiteral(
        "UPDATE PRODUTO SET ESTOQUE_AVARIADO = COALESCE(ESTOQUE_AVARIADO, 0) + CAST(? AS NUMERIC(18, 4)) "
        "WHERE CODIGO = ? AND (SERVICO IS NULL OR SERVICO = 'N')");
    const Currency delta = sinal < 0 ? -q : q;
    if (!kit) {
        m_dados.Executa(soma, {delta.toVariant(), aProduto});
        return;
    }
    QSqlQuery c = m_dados.Executa(
        QStringLiteral("SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ?"), {aProduto});
    // The components are collected first, so the query is closed before the updates begin.
    std::vector<std::pair<int, Currency>> componentes;
    while (c.next()) componentes.emplace_back(c.value(0).toInt(), dinheiro(c.value(1)));
    c.finish();
    for (const auto& [componente, quantidade] : componentes)
        m_dados.Executa(soma, {(quantidade * delta).toVariant(), componente});
}

// Sums the returned quantity again from the returns instead of adding or subtracting, so running
// it twice gives the same result. Open and finalised returns count: 2 finalised and 3 open give 5.
// When the open one is cancelled the result is 2, provided its header was set to 'C' before this
// runs.
void TDevolucaoController::RecalcularDevolvido(int aDevolucao)
{
    m_dados.Executa(
        QStringLiteral("UPDATE VENDAS_DETALHE V SET QTD_DEVOLVIDA = (SELECT COALESCE(SUM(D.QTD), 0) FROM "
                       "DEVOLUCAO_DETALHE D JOIN DEVOLUCAO_MASTER M ON M.CODIGO = D.FK_DEVOLUCAO "
                       "WHERE D.FK_DEVOLUCAO_ITEM = V.CODIGO AND M.SITUACAO IN ('A', 'F')) "
                       "WHERE V.CODIGO IN (SELECT FK_DEVOLUCAO_ITEM FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ?)"),
        {aDevolucao});
}

// Puts the returned units back, by the status of each item: "REVENDA" goes to the normal stock,
// any other status to the damaged stock. It must run inside the caller's transaction, and
// ReverterEstoqueVenda has to be changed along with it.
void TDevolucaoController::RetornarEstoqueVenda(int aDevolucao)
{
    TDMEstoque estoque(&m_dados);
    const QString r = QString::number(aDevolucao);
    for (const ItemEstoque& i : ItensEstoque(aDevolucao)) {
        const double q = i.qtd.toDouble();
        if (i.status == QLatin1String("REVENDA")) {
            // A kit moves its components; any other product (also a manufactured kit) its own stock.
            estoque.AtualizaComposicao(i.produto, q, 0, QStringLiteral("E"), QStringLiteral("R"), true);
            estoque.AtualizaEstoque(i.produto, q, 0, QStringLiteral("E"), QStringLiteral("R"), true);
            // The grid and lot balances are kept beside the product's own, so they move as well
            // when the item names one; 0 means none.
            if (i.grade >= 1) estoque.AtualizaGrade(i.produto, i.grade, q, QStringLiteral("E"), 0, true);
            if (i.lote >= 1) estoque.AtualizaLote(i.produto, i.lote, q, QStringLiteral("E"), true);
        } else {
            MoverAvariado(i.produto, i.qtd, +1);
        }
        RegistrarAcertoEstoque(i.produto, QStringLiteral("E"), i.qtd, QStringLiteral("DEV.VENDA ") + r,
                               QStringLiteral("DEVOLUCAO DE VENDA - RETORNO: ") + i.status);
        // Units that cannot be sold again get an exit line to match the entry line above. The two
        // cancel out in the history, since the units went to ESTOQUE_AVARIADO and not to the
        // normal stock.
        if (i.status != QLatin1String("REVENDA"))
            RegistrarAcertoEstoque(i.produto, QStringLiteral("S"), i.qtd, QStringLiteral("PERDAS DEV.VENDA ") + r,
                                   QStringLiteral("DEVOLUCAO DE VENDA - ") + i.status +
                                       QStringLiteral(" P/ ESTOQUE AVARIADO"));
    }
    RecalcularDevolvido(aDevolucao);
}

// Undoes RetornarEstoqueVenda with the same items, the same branches and the opposite direction.
// It does not recalculate the returned quantity: the header is still 'F' at this point, so the
// return would still be counted. The caller does that after setting 'C'.
void TDevolucaoController::ReverterEstoqueVenda(int aDevolucao)
{
    TDMEstoque estoque(&m_dados);
    const QString r = QString::number(aDevolucao);
    for (const ItemEstoque& i : ItensEstoque(aDevolucao)) {
        const double q = i.qtd.toDouble();
        if (i.status == QLatin1String("REVENDA")) {
            estoque.AtualizaComposicao(i.produto, q, 0, QStringLiteral("S"), QStringLiteral("R"), true);
            estoque.AtualizaEstoque(i.produto, q, 0, QStringLiteral("S"), QStringLiteral("R"), true);
            if (i.grade >= 1) estoque.AtualizaGrade(i.produto, i.grade, q, QStringLiteral("S"), 0, true);
            if (i.lote >= 1) estoque.AtualizaLote(i.produto, i.lote, q, QStringLiteral("S"), true);
            RegistrarAcertoEstoque(i.produto, QStringLiteral("S"), i.qtd, QStringLiteral("CANC.DEV.VENDA ") + r,
                                   QStringLiteral("ESTORNO DA DEVOLUCAO - RETORNO REVENDA REVERTIDO"));
        } else {
            MoverAvariado(i.produto, i.qtd, -1);
            RegistrarAcertoEstoque(i.produto, QStringLiteral("S"), i.qtd, QStringLiteral("CANC.DEV.VENDA ") + r,
                                   QStringLiteral("ESTORNO DA DEVOLUCAO - AVARIADO REVERTIDO"));
            // The counterpart of the loss line written at the return, so that the exit above and
            // this entry cancel out as well.
            RegistrarAcertoEstoque(i.produto, QStringLiteral("E"), i.qtd,
                                   QStringLiteral("PERDAS CANC.DEV.VENDA ") + r,
                                   QStringLiteral("ESTORNO DA PERDA (avariado devolvido)"));
        }
    }
}

// --- Money -------------------------------------------------------------------------------------

const TTitulosDevolucao TTitulosDevolucao::Receber{"CRECEBER", "VRECEBIDO", "FK_VENDA", " *DEV.", " *CANC.", "V"};
// Both descriptions give table, paid column, origin column, history mark, reversal mark and trace
// letter. The letter goes to DEVOLUCAO_ABATIMENTO.ORIGEM and keeps the traces of sale and purchase
// returns apart even when their numbers coincide. CancelarDevolucaoVenda spells 'V' out in a
// query, so that letter must not change here alone.
const TTitulosDevolucao TTitulosDevolucao::Pagar{"CPAGAR", "VLPAGO", "FK_COMPRA", " *DEV.C.", " *CANC.C.", "C"};

Currency TDevolucaoController::AbaterTitulos(const TTitulosDevolucao& t, int aOrigem, int aDevolucao, Currency aValor)
{
    struct Parcela
    {
        int codigo;
        Currency valor, juros, desconto, pago, restante;
        QString historico, situacao;
    };
    // Read in full before the first update, since the updates change VL_RESTANTE, the very column
    // that the query selects by.
    std::vector<Parcela> parcelas;
    // The names come from the two fixed descriptions above, never from input.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, VALOR, JUROS, DESCONTO, %1, VL_RESTANTE, HISTORICO, SITUACAO "
                       "FROM %2 WHERE %3 = ? AND COALESCE(VL_RESTANTE, 0) > 0 "
                       "ORDER BY DTVENCIMENTO DESC, CODIGO DESC")
            .arg(QLatin1String(t.pago), QLatin1String(t.tabela), QLatin1String(t.origem)),
        {aOrigem});
    while (q.next())
        parcelas.push_back({q.value(0).toInt(), dinheiro(q.value(1)), dinheiro(q.value(2)), dinheiro(q.value(3)),
                            dinheiro(q.value(4)), dinheiro(q.value(5)),
                            q.value(6).isNull() ? QString() : q.value(6).toString(), txt(q.value(7))});
    q.finish();
    Currency resta = aValor;
    Currency abatido;
    const QString marca = QLatin1String(t.marca) + QString::number(aDevolucao);
    const QString atualiza = QStringLiteral("UPDATE %1 SET DESCONTO = ?, VL_RESTANTE = ?, SITUACAO = ?, HISTORICO = ? "
                                            "WHERE CODIGO = ?")
                                 .arg(QLatin1String(t.tabela));
    for (const Parcela& p : parcelas) {
        // A remainder within the tolerance counts as placed, so rounding crumbs do not touch
        // another title.
        if (resta <= kTolerancia) break;
        const Currency x = std::min(resta, p.restante);
        const Currency desconto = p.desconto + x;
        // The open amount is worked out again from its parts and not by subtracting x from the
        // stored one: 100.00 with no interest, 30.00 of discount in all and 20.00 paid leaves
        // 50.00. It is kept from going below zero.
        Currency novoResto = p.valor + p.juros - desconto - p.pago;
        if (novoResto < Currency()) novoResto = Currency();
        // A title with nothing left open is closed as 'T'. One with something left keeps its
        // state.
        const QString situacao = novoResto <= kTolerancia ? QStringLiteral("T") : p.situacao;
        m_dados.Executa(atualiza, {desconto.toVariant(), novoResto.toVariant(), situacao, (p.historico + marca).left(50),
                                   p.codigo});
        // This trace is what a cancellation works from: it holds the exact part each title
        // received. The mark in HISTORICO is for people and may be cut off at 50 characters.
        m_dados.Executa(QStringLiteral("INSERT INTO DEVOLUCAO_ABATIMENTO (CODIGO, ORIGEM, FK_DEVOLUCAO, FK_TITULO, "
                                       "VALOR) VALUES (?, ?, ?, ?, ?)"),
                        {ChaveNova(m_dados, QStringLiteral("DEVOLUCAO_ABATIMENTO")), QString::fromLatin1(t.rastro), aDevolucao,
                         p.codigo, x.toVariant()});
        resta -= x;
        abatido += x;
    }
    return abatido;
}

Currency TDevolucaoController::AbaterParcelasReceber(int aVenda, int aDevolucao, Currency aValor)
{
    return AbaterTitulos(TTitulosDevolucao::Receber, aVenda, aDevolucao, aValor);
}

// Takes back what AbaterTitulos gave, title by title, from the stored traces, and returns the sum
// of those traces. Payments or other discounts made since then are kept, because each title is
// worked out again from its current values.
Currency TDevolucaoController::ReverterAbatimento(const TTitulosDevolucao& t, int aDevolucao)
{
    struct Rastro
    {
        int titulo;
        Currency valor;
    };
    std::vector<Rastro> rastro;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FK_TITULO, VALOR FROM DEVOLUCAO_ABATIMENTO WHERE ORIGEM = ? AND FK_DEVOLUCAO = ? "
                       "ORDER BY CODIGO"),
        {QString::fromLatin1(t.rastro), aDevolucao});
    while (q.next()) rastro.push_back({q.value(0).toInt(), dinheiro(q.value(1))});
    q.finish();
    const QString marca = QLatin1String(t.marcaEstorno) + QString::number(aDevolucao);
    Currency revertido;
    for (const Rastro& r : rastro) {
        QSqlQuery p = m_dados.Executa(
            QStringLiteral("SELECT VALOR, JUROS, DESCONTO, %1, SITUACAO, HISTORICO FROM %2 WHERE CODIGO = ?")
                .arg(QLatin1String(t.pago), QLatin1String(t.tabela)),
            {r.titulo});
        if (p.next()) {
            // Only this return's share leaves the discount. With a value of 100.00, a discount of
            // 30.00 that came from the return and 20.00 paid, the discount falls to 0 and 80.00 is
            // open again. Both results stop at zero.
            Currency desconto = dinheiro(p.value(2)) - r.valor;
            if (desconto < Currency()) desconto = Currency();
            Currency resto = dinheiro(p.value(0)) + dinheiro(p.value(1)) - desconto - dinheiro(p.value(3));
            if (resto < Currency()) resto = Currency();
            QString situacao = txt(p.value(4));
            // A title that was closed and now has an open amount goes back to 'A'. Any other state
            // is left as it is.
            if (resto > kTolerancia && situacao == QLatin1String("T")) situacao = QStringLiteral("A");
            const QString historico = p.value(5).isNull() ? QString() : p.value(5).toString();
            p.finish();
            m_dados.Executa(QStringLiteral("UPDATE %1 SET DESCONTO = ?, VL_RESTANTE = ?, SITUACAO = ?, HISTORICO = ? "
                                           "WHERE CODIGO = ?")
                                .arg(QLatin1String(t.tabela)),
                            {desconto.toVariant(), resto.toVariant(), situacao, (historico + marca).left(50), r.titulo});
        }
        revertido += r.valor;
    }
    // With the traces gone, a second run finds nothing to take back.
    m_dados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_ABATIMENTO WHERE ORIGEM = ? AND FK_DEVOLUCAO = ?"),
                    {QString::fromLatin1(t.rastro), aDevolucao});
    return revertido;
}

// Writes the 'G' row that SaldoCreditoCliente adds up. FK_DEVOLUCAO is the link by which a
// cancellation measures this credit and deletes it, so it must be filled in. It runs in the
// caller's transaction.
int TDevolucaoController::GerarCreditoCliente(int aCliente, int aEmpresa, Currency aValor, int aDevolucao)
{
    const QDateTime agora = TAmbiente::Atual().Agora();
    const int codigo = ChaveNova(m_dados, QStringLiteral("CLIENTE_CREDITO"));
    m_dados.Executa(QStringLiteral("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, HORA, TIPO, VALOR, "
                                   "FK_DEVOLUCAO, FK_USUARIO, HISTORICO) VALUES (?, ?, ?, ?, ?, 'G', ?, ?, ?, ?)"),
                    {codigo, aCliente, aEmpresa, agora.date(), agora.time(), aValor.toVariant(), aDevolucao,
                     m_dados.idUsuario,
                     QStringLiteral("CREDITO GERADO PELA DEVOLUCAO No.") + QString::number(aDevolucao)});
    return codigo;
}

// Opens a payable for the refund, due today, with the customer's code in FKFORNECE. The whole
// value starts as open and nothing as paid; CancelarDevolucaoVenda checks VLPAGO before it lets
// the title go.
int TDevolucaoController::GerarReembolsoCPagar(int aCliente, int aEmpresa, Currency aValor, int aDevolucao)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const int codigo = ChaveNova(m_dados, QStringLiteral("CPAGAR"));
    m_dados.Executa(
        QStringLiteral("INSERT INTO CPAGAR (CODIGO, DATA, DTVENCIMENTO, FKFORNECE, DOC, VALOR, VL_RESTANTE, VLPAGO, "
                       "SITUACAO, HISTORICO, FKEMPRESA, FK_USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 'A', ?, ?, ?)"),
        {codigo, hoje, hoje, aCliente, (QStringLiteral("DEV.") + QString::number(aDevolucao)).left(15),
         aValor.toVariant(), aValor.toVariant(),
         (QStringLiteral("REEMBOLSO DEVOLUCAO No.") + QString::number(aDevolucao)).left(50), aEmpresa,
         m_dados.idUsuario});
    return codigo;
}

// Books the cash that leaves, in up to two places: the cash book through TServicoCaixa and, when a
// drawer is in use, the drawer's own movements. Both carry the return's key, by which a
// cancellation finds them.
void TDevolucaoController::LancarSaidaCaixa(int aDevolucao, int aEmpresa, Currency aValor, int aVenda)
{
    // vidLote has priority when it is set, otherwise Lote applies. The cancellation picks the
    // current lot by the same rule.
    const int lote = m_dados.vidLote >= 1 ? m_dados.vidLote : m_dados.Lote;
    const QDateTime agora = TAmbiente::Atual().Agora();
    TLancamentoCaixa l;
    QSqlQuery e = m_dados.Executa(
        QStringLiteral("SELECT ID_PLANO_CONTA_DEVOLUCAO, ID_CAIXA_GERAL, COD_FPG_DINHEIRO FROM EMPRESA WHERE CODIGO = ?"),
        {aEmpresa});
    // Without a company row the account plan, account and payment method keep the defaults of
    // TLancamentoCaixa.
    if (e.next()) {
        l.plano = e.value(0).toInt();
        l.conta = e.value(1).toInt();
        l.fpg = e.value(2).toInt();
    }
    e.finish();
    const QString venda = QString::number(aVenda);
    l.empresa = aEmpresa;
    l.emissao = agora.date();
    l.hora = agora.time();
    l.doc = venda;
    l.historico = (QStringLiteral("DEVOLUCAO DA VENDA No.") + venda).left(50);
    l.saida = aValor;
    l.usuario = m_dados.idUsuario;
    l.fkDevolucao = aDevolucao;
    l.tipoMovimento = QStringLiteral("DE");
    // The cancellation reads the lot of each cash-book row to decide between deleting it and
    // writing a counter-entry.
    l.idSubcaixa = lote;
    TServicoCaixa(m_dados).Lancar(l);
    // The drawer movement needs both a lot and a drawer; without either, the cash-book entry
    // stands alone.
    if (lote > 0 && m_dados.idCaixa > 0)
        m_dados.Executa(
            QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, "
                           "ENTRADA, SAIDA, FKVENDA, LOTE, TROCA, TROCO, FK_DEVOLUCAO) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, ?, 0, 0, ?)"),
            {ChaveNova(m_dados, QStringLiteral("CONTAS_MOVIMENTO")), m_dados.idCaixa, m_dados.idUsuario,
             (QStringLiteral("DEVOLUCAO VENDA No.") + venda).left(50), agora.date(), agora.time(), aValor.toVariant(),
             lote, aDevolucao});
}

// --- Return NF-e -------------------------------------------------------------------------------

TEmpresaNFeDevolucao TDevolucaoController::LerEmpresaNFe(int aEmpresa)
{
    TEmpresaNFeDevolucao e;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT UF, NFE_SERIE, N_INICIAL_NFE, CRT FROM EMPRESA WHERE CODIGO = ?"), {aEmpresa});
    if (q.next()) {
        e.uf = txt(q.value(0));
        e.serie = txt(q.value(1));
        e.inicial = q.value(2).toInt();
        e.crt = q.value(3).toInt();
    }
    // A company without a series, or without a row at all, numbers its return documents in series
    // "1".
    if (e.serie.isEmpty()) e.serie = QStringLiteral("1");
    return e;
}

// Decides the first digit of the CFOP. The comparison ignores case, so "sp" and "SP" are the same
// state.
bool TDevolucaoController::MesmoEstado(int aPessoa, const TEmpresaNFeDevolucao& e)
{
    const QString uf = UFPessoa(aPessoa);
    return uf.isEmpty() || uf.compare(e.uf, Qt::CaseInsensitive) == 0;
}

// The one writer of return NF-e rows, for sale and purchase returns alike: the header CFOP checked
// before a number is drawn, the header's totals from the items, the header, its reference and the
// items, inside the caller's transaction.
TDevolucaoController::NFeGerada TDevolucaoController::GravarNFeDevolucao(const TPedidoNFeDevolucao& p)
{
    const std::vector<TItemNFeDevolucao>& itens = p.itens;
    if (itens.empty()) throw EDevolucao(QStringLiteral("Nenhum item com quantidade a devolver."));

    // Header CFOP (the first item's), checked before a number is drawn.
    const QString cfopCabecalho = itens.front().cfop.trimmed();
    // An empty CFOP is let through and stored as 0 in the header; one that is filled in must exist
    // in the table. Refusing here costs nothing, while after the draw it would burn a number.
    if (!cfopCabecalho.isEmpty() && !CFOPCadastrado(cfopCabecalho))
        throw EDevolucao(QStringLiteral("CFOP ") + cfopCabecalho +
                         QStringLiteral(" nao cadastrado na tabela de CFOP. Cadastre-o (menu Cadastros > CFOP) e "
                                        "finalize novamente."));

    // Totals over the items (CRT 1, 2 and 4: own ICMS on CSOSN 900; else on the CSTs that carry it).
    const int crt = p.empresaNFe.crt;
    const bool simples = crt == 1 || crt == 2 || crt == 4;
    Currency subtotal, desconto, baseIcms, totalIcms, baseSt, valorSt, baseIpi, totalIpi, basePis, totalPis,
        baseCofins, totalCofins, outros, frete, seguro;
    for (const TItemNFeDevolucao& i : itens) {
        subtotal += i.total;
        desconto += i.desconto;
        // The dots are removed because the tests below go by the ending: a CST may come with its
        // origin digit, so "000" and "00" must both count as "00".
        const QString cst = semPontos(i.cst);
        const QString csosn = semPontos(i.csosn);
        bool icmsProprio = false;
        if (simples)
            icmsProprio = csosn == QLatin1String("900");
        else
            for (const char* f : {"00", "10", "20", "51", "70", "90"})
                if (cst.endsWith(QLatin1String(f))) icmsProprio = true;
        // The header sums own ICMS only from items whose code carries it. The item rows below
        // still store their own base and value, so the header may be lower than the sum of the
        // items.
        if (icmsProprio) {
            baseIcms += i.baseIcms;
            totalIcms += i.valorIcms;
        }
        // CST 60 and CSOSN 500 stand for ICMS-ST already collected earlier in the chain, so their
        // ST amounts stay out of the header.
        if (!cst.endsWith(QLatin1String("60")) && csosn != QLatin1String("500")) {
            baseSt += i.baseSt;
            valorSt += i.valorSt;
        }
        baseIpi += i.baseIpi;
        totalIpi += i.valorIpi;
        basePis += i.basePis;
        totalPis += i.valorPis;
        baseCofins += i.baseCofins;
        totalCofins += i.valorCofins;
        outros += i.outros;
        frete += i.frete;
        seguro += i.seguro;
    }
    const Currency total = (subtotal - desconto + totalIpi + outros + frete + seguro).roundCents();

    // The header, with the number drawn now: from here on a failure burns it (AlertarNumeroPerdido).
    const QString serie = p.empresaNFe.serie;
    const int aEmpresa = p.empresa;
    const int numero = m_dados.ProximoNumeroFiscal(QStringLiteral("55"), aEmpresa, serie, p.empresaNFe.inicial, false);
    // Recorded right after the draw and before the first insert, so that any later failure in the
    // transaction finds the number, series and company to report.
    m_numeroReservado = numero;
    m_serieReservada = serie;
    m_empresaReservada = aEmpresa;
    TPontosDeFalha::Passar("devolucao.numero_nfe");
    const int codigo = ChaveNova(m_dados, QStringLiteral("NFE_MASTER"));
    const QDateTime agora = TAmbiente::Atual().Agora();
    bool cfopOk = false;
    const int cfopInt = cfopCabecalho.toInt(&cfopOk);
    // SITUACAO starts as '1', the state in which CancelarDevolucaoVenda may delete the document.
    // FK_VENDEDOR falls back to 1 when the return names no seller, and a missing reference key is
    // stored as null.
    m_dados.Executa(
        QStringLiteral(
            "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, CNF, DATA_EMISSAO, DATA_SAIDA, HORA_EMISSAO, "
            "HORA_SAIDA, ID_EMITENTE, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_VENDEDOR, FINALIDADE, MOVIMENTO, CFOP, "
            "CONSUMIDOR_FINAL, TIPO_FRETE, SITUACAO, GERA_ES, SUBTOTAL, DESCONTO, TOTAL, FRETE, SEGURO, DESPESAS, "
            "OUTROS, BASEICMS, TOTALICMS, BASE_ICMS_ST, VALOR_ICMS_ST, BASE_IPI, TOTAL_IPI, BASEICMSPIS, TOTALICMSPIS, "
            "BASEICMSCOF, TOTALICMSCOFINS, OBSCONTRIBUINTE, CHAVE_NFE_REFERENCIADA) VALUES (?, ?, ?, '55', ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, '3', ?, ?, 'N', '5', '1', 'N', ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {codigo,
         numero,
         serie,
         FiscDFeUtil::GerarCodigoDFe(numero, 8),
         agora.date(),
         agora.date(),
         agora.time(),
         agora.time(),
         aEmpresa,
         aEmpresa,
         p.pessoa,
         m_dados.idUsuario,
         p.vendedor >= 1 ? p.vendedor : 1,
         p.movimento,
         cfopOk ? cfopInt : 0,
         subtotal.toVariant(),
         desconto.toVariant(),
         total.toVariant(),
         frete.toVariant(),
         seguro.toVariant(),
         outros.toVariant(),
         baseIcms.toVariant(),
         totalIcms.toVariant(),
         baseSt.toVariant(),
         valorSt.toVariant(),
         baseIpi.toVariant(),
         totalIpi.toVariant(),
         basePis.toVariant(),
         totalPis.toVariant(),
         baseCofins.toVariant(),
         totalCofins.toVariant(),
         p.observacao.left(2000),
         p.chaveReferenciada.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(p.chaveReferenciada)});
    const QString chave = p.chaveReferenciada;
    // The reference row is written only for a key of the full 44 characters.
    if (chave.size() == 44)
        m_dados.Executa(QStringLiteral("INSERT INTO NFE_REFERENCIA (CODIGO, FK_NFE, REFERENCIA) VALUES (?, ?, ?)"),
                        {ChaveNova(m_dados, QStringLiteral("NFE_REFERENCIA")), codigo, chave});
    int linha = 0;
    // Items are numbered from 1 in the order of the list, whatever their number was in the origin
    // document; that one goes to ITEM_REF.
    for (const TItemNFeDevolucao& i : itens)
        m_dados.Executa(
            QStringLiteral(
                "INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, ITEM, DESCRICAO, COD_BARRA, NCM, CFOP, CST, CSOSN, "
                "UNIDADE, QTD, PRECO, TOTAL, DESCONTO, OUTROS, FRETE, SEGURO, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, "
                "BASE_ICMS_ST, VALOR_ICMS_ST, VBCSTRET, VICMSSTRET, CST_PIS, BASE_PIS_ICMS, ALIQ_PIS_ICMS, "
                "VALOR_PIS_ICMS, CST_COFINS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, VALOR_COFINS_ICMS, BASE_IPI, ALIQ_IPI, "
                "VALOR_IPI, CST_IPI, VFCP, CEST, EVENDA, GERA_ES, FK_GRADE, FK_LOTE, INFO_ADICIONAIS, CHAVE_REF, "
                "ITEM_REF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', 'N', ?, ?, ?, ?, ?)"),
            {ChaveNova(m_dados, QStringLiteral("NFE_DETALHE")),
             codigo,
             i.produto,
             ++linha,
             i.descricao,
             i.codBarra,
             i.ncm,
             i.cfop,
             i.cst,
             i.csosn,
             i.unidade,
             i.qtd.toVariant(),
             i.preco.toVariant(),
             i.total.toVariant(),
             i.desconto.toVariant(),
             i.outros.toVariant(),
             i.frete.toVariant(),
             i.seguro.toVariant(),
             i.baseIcms.toVariant(),
             i.aliqIcms.toVariant(),
             i.valorIcms.toVariant(),
             i.baseSt.toVariant(),
             i.valorSt.toVariant(),
             i.bcStRet.toVariant(),
             i.icmsStRet.toVariant(),
             i.cstPis,
             i.basePis.toVariant(),
             i.aliqPis.toVariant(),
             i.valorPis.toVariant(),
             i.cstCofins,
             i.baseCofins.toVariant(),
             i.aliqCofins.toVariant(),
             i.valorCofins.toVariant(),
             i.baseIpi.toVariant(),
             i.aliqIpi.toVariant(),
             i.valorIpi.toVariant(),
             i.cstIpi,
             i.vfcp.toVariant(),
             i.cest,
             i.grade,
             chaveOuNulo(i.lote),
             i.infAdicionais.left(100),
             i.chaveRef.isEmpty() ? QVariant(QString()) : QVariant(i.chaveRef),
             i.itemRef});
    return {codigo, numero, serie};
}


// Builds the request for a sale's return NF-e and hands it to GravarNFeDevolucao. Amounts come
// from the origin document, scaled to the returned quantity; the product register only fills gaps
// and gives the description and return CFOP. It must run inside the caller's transaction. All item
// checks happen before the number is drawn, so a refusal here burns none.
TDevolucaoController::NFeGerada TDevolucaoController::GerarNFeDevolucaoVenda(int aDevolucao, int aVenda, int aVendedor,
                                                                            int aEmpresa, int aCliente)
{
    // 1. Origin document: the sale's authorised NF-e, else its newest authorised NFC-e.
    QString chave;
    int origem = 0;
    bool origemNFe = false;
    {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT N.CODIGO, TRIM(N.CHAVE) FROM VENDAS_MASTER V JOIN NFE_MASTER N ON N.CODIGO = V.FK_NFE "
                           "WHERE V.CODIGO = ? AND N.SITUACAO = '2' AND CHAR_LENGTH(TRIM(N.CHAVE)) = 44"),
            {aVenda});
        if (q.next()) {
            origem = q.value(0).toInt();
            chave = txt(q.value(1));
            origemNFe = true;
        }
    }
    if (!origemNFe) {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT FIRST 1 CODIGO, TRIM(CHAVE) FROM NFCE_MASTER WHERE FK_VENDA = ? AND SITUACAO = 'T' "
                           "AND CHAR_LENGTH(TRIM(CHAVE)) = 44 ORDER BY CODIGO DESC"),
            {aVenda});
        if (q.next()) {
            origem = q.value(0).toInt();
            chave = txt(q.value(1));
        }
    }
    if (origem == 0)
        throw EDevolucao(QStringLiteral("Venda ") + QString::number(aVenda) +
                         QStringLiteral(" sem documento fiscal autorizado; emissao de NFe de devolucao indisponivel "
                                        "(use o estorno interno)."));
    // Positions 21 and 22 of an access key hold the document model, "55" for an NF-e and "65" for
    // an NFC-e. Only these two are referenced.
    const QString modelo = chave.mid(20, 2);
    const bool referir = modelo == QLatin1String("55") || modelo == QLatin1String("65");

    // 3. Same state: the customer's state is the company's, or the customer has none.
    TPedidoNFeDevolucao pedido;
    pedido.empresaNFe = LerEmpresaNFe(aEmpresa);
    const bool mesmoEstado = MesmoEstado(aCliente, pedido.empresaNFe);

    // The origin's items, all columns (a column the table lacks reads as 0 or empty).
    std::vector<ItemOrigem> itensOrigem;
    {
        QSqlQuery q = m_dados.Executa(
            origemNFe ? QStringLiteral("SELECT * FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM, CODIGO")
                      : QStringLiteral("SELECT * FROM NFCE_DETALHE WHERE FKVENDA = ? ORDER BY ITEM, CODIGO"),
            {origem});
        while (q.next()) itensOrigem.push_back({q.record()});
    }
    // The discount of an NF-e item is DESCONTO; of a receipt item VDESCONTO.
    const char* colunaDesconto = origemNFe ? "DESCONTO" : "VDESCONTO";

    // 6. Items, in the order of the sale's items; every check before anything is written.
    std::vector<TItemNFeDevolucao>& itens = pedido.itens;
    {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT V.ID_PRODUTO, D.QTD, COALESCE(D.FK_GRADE, 0), COALESCE(D.FK_LOTE, V.FK_LOTE, 0), "
                           "V.ITEM, P.NCM, P.UNIDADE, P.CODBARRA, P.CFOP_DEVOLUCAO, P.DESCRICAO "
                           "FROM DEVOLUCAO_DETALHE D JOIN VENDAS_DETALHE V ON V.CODIGO = D.FK_DEVOLUCAO_ITEM "
                           "LEFT JOIN PRODUTO P ON P.CODIGO = V.ID_PRODUTO "
                           "WHERE D.FK_DEVOLUCAO = ? AND COALESCE(D.QTD, 0) > 0 ORDER BY V.ITEM, D.CODIGO"),
            {aDevolucao});
        while (q.next()) {
            TItemNFeDevolucao it;
            it.produto = q.value(0).toInt();
            it.qtd = dinheiro(q.value(1));
            it.grade = q.value(2).toInt();
            it.lote = q.value(3).toInt();
            it.itemVenda = q.value(4).toInt();
            // Points into itensOrigem, which is complete by now and no longer grows, so the
            // pointer stays valid while the item is filled.
            const ItemOrigem* o = nullptr;
            // Product and item number together come first, since a sale may hold the same product
            // on several lines with different prices or taxes. The product alone is the second
            // choice, for documents numbered differently from the sale; its first line is taken.
            for (const ItemOrigem& c : itensOrigem)
                if (c.valor("ID_PRODUTO").toInt() == it.produto && c.valor("ITEM").toInt() == it.itemVenda) {
                    o = &c;
                    break;
                }
            if (!o)
                for (const ItemOrigem& c : itensOrigem)
                    if (c.valor("ID_PRODUTO").toInt() == it.produto) {
                        o = &c;
                        break;
                    }
            if (!o)
                throw EDevolucao(QStringLiteral("Produto ") + QString::number(it.produto) +
                                 QStringLiteral(" nao consta no documento fiscal original da venda ") +
                                 QString::number(aVenda) + QStringLiteral("; NFe de devolucao bloqueada (blindagem)."));
            Currency qOrigem = o->numero("QTD");
            // An origin line without a quantity is treated as fully returned: the proportion
            // becomes 1 and its amounts are taken whole.
            if (qOrigem <= Currency()) qOrigem = it.qtd;
            // ratio q / Q above 1.005 is refused; above 1 it counts as 1.
            if (static_cast<__int128>(it.qtd.raw()) * 1000 > static_cast<__int128>(qOrigem.raw()) * 1005)
                throw EDevolucao(QStringLiteral("Produto ") + QString::number(it.produto) +
                                 QStringLiteral(": quantidade devolvida maior que a do documento fiscal original."));
            // Limits the amounts to those of the origin. For 10.04 returned of 10.00 the check
            // above passes (100,400,000 against 100,500,000), and the proportion then uses 10.00,
            // so no tax exceeds the original.
            const Currency parte = std::min(it.qtd, qOrigem);
            // Scales one column of the origin line to the returned part: a base of 100.00 with 3
            // of 4 units returned gives 75.00. Each column is rounded to cents on its own.
            auto prop = [&](const char* coluna) { return Proporcional(o->numero(coluna), parte, qOrigem); };
            it.preco = o->numero("PRECO");
            // Dividing by 1 makes this a plain product rounded to the cent: 2.5 x 3.33 = 8.325
            // gives 8.33.
            it.total = Proporcional(it.qtd, it.preco, Currency::fromInt(1));
            it.desconto = prop(colunaDesconto);
            it.outros = prop("OUTROS");
            it.frete = prop("FRETE");
            it.seguro = prop("SEGURO");
            it.baseIcms = prop("BASE_ICMS");
            it.valorIcms = prop("VALOR_ICMS");
            it.baseSt = prop("BASE_ICMS_ST");
            it.valorSt = prop("VALOR_ICMS_ST");
            it.bcStRet = prop("VBCSTRET");
            it.icmsStRet = prop("VICMSSTRET");
            it.basePis = prop("BASE_PIS_ICMS");
            it.valorPis = prop("VALOR_PIS_ICMS");
            it.baseCofins = prop("BASE_COFINS_ICMS");
            it.valorCofins = prop("VALOR_COFINS_ICMS");
            it.baseIpi = prop("BASE_IPI");
            it.valorIpi = prop("VALOR_IPI");
            it.vfcp = prop("VFCP");
            // Rates are copied unchanged, since a percentage does not depend on the quantity.
            it.aliqIcms = o->numero("ALIQ_ICMS");
            it.aliqPis = o->numero("ALIQ_PIS_ICMS");
            it.aliqCofins = o->numero("ALIQ_COFINS_ICMS");
            it.aliqIpi = o->numero("ALIQ_IPI");
            it.cst = o->texto("CST", 3);
            it.csosn = o->texto("CSOSN", 4);
            it.cstPis = o->texto("CST_PIS", 2);
            it.cstCofins = o->texto("CST_COFINS", 2);
            it.cstIpi = o->texto("CST_IPI", 2);
            it.cest = o->texto("CEST", 8);
            it.ncm = o->texto("NCM", 10);
            it.unidade = o->texto("UNIDADE", 3);
            it.codBarra = o->texto("COD_BARRA", 14);
            // NCM, unit and bar code come from the product only when the origin line has none, so
            // the return repeats what was originally declared.
            if (it.ncm.isEmpty()) it.ncm = txt(q.value(5)).left(10);
            if (it.unidade.isEmpty()) it.unidade = txt(q.value(6)).left(3);
            if (it.codBarra.isEmpty()) it.codBarra = txt(q.value(7)).left(14);
            it.cfop = CFOPDevolucao(TDirecaoDevolucao::Venda, o->texto("CFOP", 10), mesmoEstado, txt(q.value(8)));
            it.descricao = txt(q.value(9)).left(100);
            // The item reference needs a line number in the origin document. Without one, the item
            // goes without a reference, though the header may still carry the key.
            const int itemOrigem = qRound(o->numero("ITEM").toDouble());
            if (referir && itemOrigem > 0) {
                it.chaveRef = chave;
                it.itemRef = itemOrigem;
            }
            it.infAdicionais = QStringLiteral("DEV.ITEM ") + QString::number(it.itemVenda) +
                               QStringLiteral(" DA VENDA ") + QString::number(aVenda);
            itens.push_back(it);
        }
    }
    pedido.empresa = aEmpresa;
    pedido.pessoa = aCliente;
    pedido.vendedor = aVendedor;
    pedido.movimento = QStringLiteral("E");
    pedido.observacao = QStringLiteral("DEVOLUCAO DE VENDA - VENDA No.") + QString::number(aVenda) +
                        QStringLiteral(" - DEVOLUCAO No.") + QString::number(aDevolucao) +
                        QStringLiteral(" - DOC.ORIGINAL CHAVE ") + chave;
    if (referir) pedido.chaveReferenciada = chave;
    return GravarNFeDevolucao(pedido);
}

// --- Finalisation ------------------------------------------------------------------------------

TResultadoDevolucao TDevolucaoController::FinalizarDevolucaoVenda(int aDevolucao, TDestinoFinanceiroDevolucao aDestino,
                                                                  bool aEmitirNFe)
{
    // Works in three stages: checks that write nothing, the supervisor's approval for cash, and
    // one transaction for all effects. TIPO_DEVOLUCAO is not written here, yet the cash limit and
    // the cancellation go by it, so the stored type must already agree with aDestino.
    TResultadoDevolucao r;
    r.Clear();
    // Forgets a number left from an earlier call, which a failure in this one would otherwise
    // report as lost.
    m_numeroReservado = 0;
    // 1-2. The return.
    const Cabecalho c = LerCabecalho(aDevolucao);
    if (c.situacao != QLatin1String("A")) throw EDevolucao(QStringLiteral("Somente devolucao ABERTA pode ser finalizada."));
    if (c.venda < 1)
        throw EDevolucao(QStringLiteral("Devolucao sem venda de origem vinculada (rastreabilidade obrigatoria). Use o "
                                        "botao Importar Venda."));
    // 3. Credit, refund and abatement need a holder other than the walk-in customer.
    if (destinoExigeIdentificado(aDestino)) {
        const QVariant padrao =
            m_dados.Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {c.empresa});
        // Without a parameter row, or with no default customer in it, there is nothing to compare
        // and the check passes.
        if (padrao.isValid() && !padrao.isNull() && padrao.toInt() == c.cliente)
            throw EDevolucao(QStringLiteral(
                "O destino financeiro escolhido exige CLIENTE IDENTIFICADO: credito, reembolso ou estorno de parcela em "
                "nome do consumidor final nao tem titular. Use o botao F8 | Identificar na tela de devolucao."));
    }
    // 4. The sale and the cash it kept.
    Currency din;
    {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT SITUACAO, COALESCE(DINHEIRO, 0) - COALESCE(TROCO, 0) "
                                                     "FROM VENDAS_MASTER WHERE CODIGO = ?"),
                                      {c.venda});
        if (!q.next())
            throw EDevolucao(QStringLiteral("Venda de origem ") + QString::number(c.venda) +
                             QStringLiteral(" nao encontrada."));
        if (txt(q.value(0)) != QLatin1String("F"))
            throw EDevolucao(QStringLiteral("Venda de origem nao esta FINALIZADA."));
        // Cash given less change: 100.00 handed over with 20.00 back leaves 80.00 that can be
        // returned in cash.
        din = dinheiro(q.value(1));
    }
    // 5. The returned total, rounded to cents by ABNT.
    Currency tot;
    {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0), COUNT(*) FROM DEVOLUCAO_DETALHE "
                                                     "WHERE FK_DEVOLUCAO = ? AND COALESCE(QTD, 0) > 0"),
                                      {aDevolucao});
        q.next();
        // The rows are counted apart from the sum, because items that cost nothing would add up to
        // zero and still be a valid return.
        if (q.value(1).toInt() == 0)
            throw EDevolucao(QStringLiteral("Informe a quantidade a devolver em ao menos um item."));
        tot = ArredondaABNT(dinheiro(q.value(0)), 2);
    }
    // 6. Every item with a quantity points at an item of this very sale.
    if (m_dados
            .Valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE D LEFT JOIN VENDAS_DETALHE V ON V.CODIGO = "
                                  "D.FK_DEVOLUCAO_ITEM WHERE D.FK_DEVOLUCAO = ? AND COALESCE(D.QTD, 0) > 0 AND "
                                  "(V.CODIGO IS NULL OR V.FKVENDA IS DISTINCT FROM ?)"),
                   {aDevolucao, c.venda})
            .toInt() > 0)
        throw EDevolucao(QStringLiteral("Ha item digitado sem vinculo com a venda de origem (ID_ITEM_ORIGEM). Remova-o "
                                        "e use o Importar Venda."));
    // 7. Over-return, counting every open or finalised return of the sale.
    {
        // This return is still 'A' and so counts itself. With 10 sold, 6 returned earlier and 5
        // now, the sum of 11 exceeds 10.0005 and the product is named. The small margin absorbs
        // differences below the precision of the quantities.
        const QVariant excede = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 V.ID_PRODUTO FROM VENDAS_DETALHE V WHERE V.FKVENDA = ? AND "
                           "(SELECT COALESCE(SUM(D.QTD), 0) FROM DEVOLUCAO_DETALHE D JOIN DEVOLUCAO_MASTER M ON "
                           "M.CODIGO = D.FK_DEVOLUCAO WHERE D.FK_DEVOLUCAO_ITEM = V.CODIGO AND M.SITUACAO IN ('A', 'F')) "
                           "> COALESCE(V.QTD, 0) + 0.0005 ORDER BY V.ITEM, V.CODIGO"),
            {c.venda});
        if (excede.isValid())
            throw EDevolucao(QStringLiteral("Produto ") + txt(excede) +
                             QStringLiteral(": quantidade a devolver excede o saldo devolvivel da venda."));
    }
    // 8-9. The NF-e and the holder of credit or refund.
    if (aEmitirNFe) {
        QString modelo, chave;
        // Only the yes or no matters here; the key is read again when the document is built.
        // Asking now refuses the emission before any stock or money moves.
        if (!VendaTemDocFiscal(m_dados, c.venda, modelo, chave))
            throw EDevolucao(QStringLiteral(
                "Venda sem documento fiscal autorizado. Finalize sem emissao de NFe (estorno interno)."));
        if (c.cliente < 1) throw EDevolucao(QStringLiteral("NFe de devolucao exige cliente identificado na devolucao."));
    }
    if ((aDestino == TDestinoFinanceiroDevolucao::dfGeraCredito ||
         aDestino == TDestinoFinanceiroDevolucao::dfReembolsoCPagar) &&
        c.cliente < 1)
        throw EDevolucao(QStringLiteral("Credito/Reembolso exige cliente identificado."));
    // 10. Cash: what the sale kept in cash (paid less change), over every return of the sale.
    const bool emDinheiro = aDestino == TDestinoFinanceiroDevolucao::dfDevolveDinheiro;
    // Runs twice: once early, to refuse before asking the supervisor, and again under the lock on
    // the sale, because another return may have been finalised in between.
    auto verificarDinheiro = [&] {
        if (din <= Currency())
            throw EDevolucao(QStringLiteral("Venda nao foi recebida em dinheiro; use Gera Credito ou Reembolso."));
        const Currency jaDevolvido = dinheiro(m_dados.Valor(
            QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM DEVOLUCAO_MASTER WHERE FK_VENDA = ? AND SITUACAO = 'F' "
                           "AND TRIM(TIPO_DEVOLUCAO) = 'DEVOLVE DINHEIRO' AND CODIGO <> ?"),
            {c.venda, aDevolucao}));
        // With 80.00 kept and 50.00 already returned in cash, 30.00 is available and a return of
        // 40.00 is refused. The floor at zero keeps the amount in the message from being negative.
        const Currency disponivel = std::max(Currency(), din - jaDevolvido);
        if (tot > disponivel + kTolerancia)
            throw EDevolucao(QStringLiteral("Valor devolvido maior que o valor pago em dinheiro (R$") +
                             MoedaBr(disponivel) + QStringLiteral(")."));
    };
    if (emDinheiro) verificarDinheiro();
    // 11. No transaction of anyone else's on the connection.
    if (!IniciarTransacao()) throw EDevolucao(mensagemTransacaoAberta());
    // This transaction was opened just to learn whether one could be. It is ended at once, so none
    // is held while the supervisor is being asked.
    m_dados.Rollback();
    // A cash refund by a user who is not a supervisor needs one's approval.
    if (emDinheiro && !m_dados.eSupervisor) {
        // Cleared before the question, so that an earlier approval cannot count for this return if
        // the authoriser fails or is missing.
        m_dados.vAutorizar = false;
        const bool autorizado = m_autorizarDinheiro && m_autorizarDinheiro();
        m_dados.vAutorizar = autorizado;
        if (!autorizado)
            throw EDevolucao(QStringLiteral("Devolucao em dinheiro exige autorizacao do supervisor."));
    }

    // 12. The transaction.
    TPontosDeFalha::Passar("devolucao.verificado");
    // Declared outside the try block, since the result is filled from it after the commit. Its key
    // stays 0 when no document is issued.
    NFeGerada nfe;
    int credito = 0, cpagar = 0;
    if (!IniciarTransacao()) throw EDevolucao(mensagemTransacaoAberta());
    try {
        // The sale's row serialises the returns of one sale (the cash limit and the balance per item).
        m_dados.Executa(QStringLiteral("SELECT CODIGO FROM VENDAS_MASTER WHERE CODIGO = ? WITH LOCK"), {c.venda});
        TPontosDeFalha::Passar("devolucao.inicio");
        if (emDinheiro) verificarDinheiro();
        RetornarEstoqueVenda(aDevolucao);
        TPontosDeFalha::Passar("devolucao.estoque");
        switch (aDestino) {
        case TDestinoFinanceiroDevolucao::dfDevolveDinheiro:
            LancarSaidaCaixa(aDevolucao, c.empresa, tot, c.venda);
            r.ValorCaixa = tot;
            break;
        case TDestinoFinanceiroDevolucao::dfEstornaParcela: {
            const Currency abatido = AbaterParcelasReceber(c.venda, aDevolucao, tot);
            r.ValorAbatidoParcelas = abatido;
            // What the instalments could not take becomes credit: 100.00 returned with 70.00 open
            // abates 70.00 and gives 30.00 of credit. A difference within the tolerance is
            // dropped.
            const Currency resto = tot - abatido;
            if (resto > kTolerancia) {
                // Credit needs an owner. The exception undoes the abatement and the stock return
                // already made in this transaction.
                if (c.cliente < 1)
                    throw EDevolucao(QStringLiteral("Parcelas em aberto (R$") + MoedaBr(abatido) +
                                     QStringLiteral(") nao cobrem o valor devolvido; identifique o cliente na devolucao "
                                                    "para gerar credito do excedente."));
                credito = GerarCreditoCliente(c.cliente, c.empresa, resto, aDevolucao);
                r.ValorCredito = resto;
            }
            break;
        }
        case TDestinoFinanceiroDevolucao::dfGeraCredito:
            credito = GerarCreditoCliente(c.cliente, c.empresa, tot, aDevolucao);
            r.ValorCredito = tot;
            break;
        case TDestinoFinanceiroDevolucao::dfReembolsoCPagar:
            cpagar = GerarReembolsoCPagar(c.cliente, c.empresa, tot, aDevolucao);
            r.ValorReembolso = tot;
            break;
        // An exchange moves no money here; only the stock and the header change.
        case TDestinoFinanceiroDevolucao::dfTrocaMercadoria:
            break;
        }
        TPontosDeFalha::Passar("devolucao.financeiro");
        // Comes after stock and money, so a failure in those happens before a fiscal number is
        // drawn.
        if (aEmitirNFe) nfe = GerarNFeDevolucaoVenda(aDevolucao, c.venda, c.vendedor, c.empresa, c.cliente);
        TPontosDeFalha::Passar("devolucao.nfe");
        const QDateTime agora = TAmbiente::Atual().Agora();
        // The keys stored here lead the cancellation to the NF-e and the payable. A key of 0 is
        // stored as null, and the status changes in the same transaction as the effects it stands
        // for.
        m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET SITUACAO = 'F', TOTAL = ?, FK_NFE = ?, FK_CREDITO = ?, "
                                       "FK_CPAGAR = ?, DATA_FINALIZACAO = ?, HORA_FINALIZACAO = ?, "
                                       "FK_USUARIO_FINALIZACAO = ? WHERE CODIGO = ?"),
                        {tot.toVariant(), chaveOuNulo(nfe.codigo), chaveOuNulo(credito), chaveOuNulo(cpagar),
                         agora.date(), agora.time(), m_dados.idUsuario, aDevolucao});
        // Sale lines that were listed but not returned are dropped, so a finalised return holds
        // only what came back.
        m_dados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? AND COALESCE(QTD, 0) = 0"),
                        {aDevolucao});
        TPontosDeFalha::Passar("devolucao.antes_commit");
        ConfirmarTransacao();
    } catch (const std::exception& e) {
        // Desfazer throws, so everything below this block runs after a successful commit.
        Desfazer(PrefixoFinalizacao, aDevolucao, e);
    }
    TPontosDeFalha::Passar("devolucao.finalizada");
    // The number now belongs to a stored document and is no longer at risk.
    m_numeroReservado = 0;
    r.ValorDevolucao = tot;
    r.CodigoNFe = nfe.codigo;
    r.NumeroNFe = nfe.numero;
    r.SerieNFe = nfe.serie;
    const QString quebra = QStringLiteral("\r\n");
    r.Resumo = quebra + QStringLiteral("Valor devolvido: R$") + MoedaBr(tot);
    if (r.ValorAbatidoParcelas > Currency())
        r.Resumo += quebra + QStringLiteral("Abatido nas parcelas em aberto: R$") + MoedaBr(r.ValorAbatidoParcelas);
    if (r.ValorCredito > Currency())
        r.Resumo += quebra + QStringLiteral("Credito gerado para o cliente: R$") + MoedaBr(r.ValorCredito);
    if (r.ValorReembolso > Currency())
        r.Resumo += quebra + QStringLiteral("Titulo de reembolso no Contas a Pagar: R$") + MoedaBr(r.ValorReembolso);
    if (r.ValorCaixa > Currency())
        r.Resumo += quebra + QStringLiteral("Saida de caixa (dinheiro): R$") + MoedaBr(r.ValorCaixa);
    if (nfe.codigo > 0) r.Resumo += LinhaNFeGerada(nfe);
    TLog::Info(kModulo, QStringLiteral("devolucao finalizada"),
               QStringLiteral("devolucao %1 venda %2 destino %3 valor %4")
                   .arg(aDevolucao)
                   .arg(c.venda)
                   .arg(TextoDestino(aDestino), tot.toString(2)));
    return r;
}

// --- Later NF-e --------------------------------------------------------------------------------

TResultadoDevolucao TDevolucaoController::EmitirNFeDevolucaoVenda(int aDevolucao)
{
    // Issues the NF-e for a return that was finalised without one. Stock and money were settled at
    // the finalisation, so only the document and its link to the header are written.
    TResultadoDevolucao r;
    r.Clear();
    m_numeroReservado = 0;
    const Cabecalho c = LerCabecalho(aDevolucao);
    if (c.situacao != QLatin1String("F"))
        throw EDevolucao(QStringLiteral("Somente devolucao FINALIZADA pode gerar a NF-e posteriormente."));
    // Without this check a second call would draw another number and replace the link to the first
    // document.
    if (c.nfe > 0)
        throw EDevolucao(QStringLiteral("Esta devolucao ja possui NF-e vinculada. Use a opcao \"Abrir NF-e\"."));
    if (c.venda < 1) throw EDevolucao(QStringLiteral("Devolucao sem venda de origem vinculada."));
    QString modelo, chave;
    if (!VendaTemDocFiscal(m_dados, c.venda, modelo, chave))
        throw EDevolucao(QStringLiteral(
            "A venda de origem nao possui documento fiscal autorizado para referenciar (NF-e/NFC-e)."));
    if (!IniciarTransacao()) throw EDevolucao(QStringLiteral("Ja existe transacao ativa na conexao."));
    NFeGerada nfe;
    try {
        nfe = GerarNFeDevolucaoVenda(aDevolucao, c.venda, c.vendedor, c.empresa, c.cliente);
        // The link is set in the transaction that writes the document, so a rollback leaves
        // neither a document without a return nor a return pointing at nothing.
        m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET FK_NFE = ? WHERE CODIGO = ?"), {nfe.codigo, aDevolucao});
        TPontosDeFalha::Passar("devolucao.nfe_posterior");
        ConfirmarTransacao();
    } catch (const std::exception& e) {
        Desfazer(PrefixoNFe, aDevolucao, e);
    }
    m_numeroReservado = 0;
    r.CodigoNFe = nfe.codigo;
    r.NumeroNFe = nfe.numero;
    r.SerieNFe = nfe.serie;
    r.Resumo = LinhaNFeGerada(nfe);
    return r;
}

// --- Reversal ----------------------------------------------------------------------------------

QString TDevolucaoController::CancelarDevolucaoVenda(int aDevolucao)
{
    // Takes one of two ways. An open return is merely closed; one that is neither open nor
    // cancelled is undone in full, after checks that everything it gave can still be taken back.
    const Cabecalho c = LerCabecalho(aDevolucao);
    if (c.situacao == QLatin1String("C")) throw EDevolucao(QStringLiteral("Devolucao ja esta CANCELADA."));
    const QString transacaoAberta = QStringLiteral("Ja existe transacao ativa na conexao.");
    const QDateTime agora = TAmbiente::Atual().Agora();

    if (c.situacao == QLatin1String("A")) {
        // Nothing was applied: the return is only closed, and its quantities leave the sale's balance.
        if (!IniciarTransacao()) throw EDevolucao(transacaoAberta);
        try {
            // The status has to change before the recalculation below, which counts returns in 'A'
            // and 'F': in the other order this return's quantities would stay in the sale.
            m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET SITUACAO = 'C', DATA_CANCELAMENTO = ?, "
                                           "HORA_CANCELAMENTO = ?, FK_USUARIO_CANCELAMENTO = ? WHERE CODIGO = ?"),
                            {agora.date(), agora.time(), m_dados.idUsuario, aDevolucao});
            if (c.venda > 0) RecalcularDevolvido(aDevolucao);
            ConfirmarTransacao();
        } catch (...) {
            m_dados.Rollback();
            throw;
        }
        return QStringLiteral("Devolucao ABERTA cancelada (nenhum efeito havia sido aplicado).");
    }

    // 3. Checks, before anything is written.
    QString situacaoNFe;
    int numeroNFe = 0;
    // Throws for a document that must be cancelled first. Otherwise it leaves the situation that
    // decides below between deleting and keeping it.
    LerNFeParaEstorno(c.nfe, situacaoNFe, numeroNFe);
    const Currency gerado = dinheiro(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM CLIENTE_CREDITO WHERE FK_DEVOLUCAO = ? AND TIPO = 'G'"),
        {aDevolucao}));
    if (gerado > kTolerancia) {
        // The ledger does not tie a use to one particular credit, so the test is against the whole
        // balance. With 50.00 generated and 30.00 spent, the balance of 20.00 blocks the reversal;
        // with another 40.00 of credit it is 60.00 and the reversal may go on.
        const Currency saldo = SaldoCreditoCliente(m_dados, c.cliente);
        if (gerado > saldo + kTolerancia)
            throw EDevolucao(QStringLiteral("O credito gerado por esta devolucao (R$") + MoedaBr(gerado) +
                             QStringLiteral(") ja foi utilizado pelo cliente (saldo atual R$") + MoedaBr(saldo) +
                             QStringLiteral("). Estorno bloqueado."));
    }
    if (c.cpagar > 0) {
        const Currency pago = dinheiro(
            m_dados.Valor(QStringLiteral("SELECT COALESCE(VLPAGO, 0) FROM CPAGAR WHERE CODIGO = ?"), {c.cpagar}));
        // Looked up besides VLPAGO, so that a payment row blocks the reversal even when the title
        // shows no paid amount.
        const bool temPagamento =
            m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CPPAGAMENTO WHERE FKPAGAR = ?"), {c.cpagar}).isValid();
        if (pago > kTolerancia || temPagamento)
            throw EDevolucao(QStringLiteral("O titulo de reembolso desta devolucao ja foi PAGO ao cliente. Estorno "
                                            "bloqueado."));
    }
    // ReverterAbatimento gets its amounts from the trace rows. Without them it would change no
    // instalment, so the reversal stops here, before anything is written.
    const bool abatimento = c.tipo == QLatin1String("ESTORNA PARCELA");
    if (abatimento &&
        !m_dados
             .Valor(QStringLiteral("SELECT FIRST 1 1 FROM DEVOLUCAO_ABATIMENTO WHERE ORIGEM = 'V' AND FK_DEVOLUCAO = ?"),
                    {aDevolucao})
             .isValid())
        throw EDevolucao(QStringLiteral("Devolucao finalizada antes do controle de rastro de abatimento: reverta "
                                        "manualmente o desconto nas parcelas marcadas com *DEV.") +
                         QString::number(aDevolucao) + QStringLiteral(" no Contas a Receber e tente novamente."));
    if (!IniciarTransacao()) throw EDevolucao(transacaoAberta);

    // 4. One transaction.
    Currency revertido;
    bool caixaMantido = false;
    bool nfeApagada = false;
    const bool dinheiroDevolvido = c.tipo == QLatin1String("DEVOLVE DINHEIRO");
    try {
        ReverterEstoqueVenda(aDevolucao);
        TPontosDeFalha::Passar("estorno.estoque");
        if (abatimento) revertido = ReverterAbatimento(TTitulosDevolucao::Receber, aDevolucao);
        if (dinheiroDevolvido) {
            // Rows of a drawer lot still open go; a lot already closed keeps its rows, and a
            // counter-entry dated today (and, with a drawer open now, its entry) takes the money back.
            struct Saida
            {
                int codigo;
                Currency valor;
                int lote;
                int empresa;
                int plano, conta, fpg;
            };
            // The rows are collected before the loop, which deletes from and adds to the same cash
            // book; the counter-entries carry the same return key and must not be read as exits.
            std::vector<Saida> saidas;
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT CODIGO, COALESCE(SAIDA, 0) - COALESCE(ENTRADA, 0), COALESCE(ID_SUBCAIXA, 0), "
                               "EMPRESA, FKPLANO, FKCONTA, FPG FROM CAIXA WHERE FK_DEVOLUCAO = ?"),
                {aDevolucao});
            while (q.next())
                saidas.push_back({q.value(0).toInt(), dinheiro(q.value(1)), q.value(2).toInt(), q.value(3).toInt(),
                                  q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()});
            q.finish();
            // A lot is closed when it has a number but no open row in CONTAS. An exit without a
            // lot is not closed and its row is simply deleted.
            auto loteFechado = [&](int lote) {
                return lote > 0 &&
                       !m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CONTAS WHERE LOTE = ? AND SITUACAO = 'A'"),
                                      {lote})
                            .isValid();
            };
            // Adds up the closed lots alone. With exits of 30.00 in an open lot and 50.00 in a
            // closed one, the first row is deleted, the second gets a counter-entry, and 50.00
            // goes into the current drawer.
            Currency contrapartida;
            for (const Saida& s : saidas) {
                if (loteFechado(s.lote)) {
                    TLancamentoCaixa l;
                    l.empresa = s.empresa;
                    l.emissao = agora.date();
                    l.hora = agora.time();
                    l.doc = QString::number(c.venda);
                    l.historico = (QStringLiteral("ESTORNO DEVOLUCAO No.") + QString::number(aDevolucao)).left(50);
                    l.entrada = s.valor;
                    l.usuario = m_dados.idUsuario;
                    // Plan, account and payment method are those of the original exit, so the two
                    // cancel out under the same headings. The lot is the current one, not the
                    // closed one.
                    l.plano = s.plano;
                    l.conta = s.conta;
                    l.fpg = s.fpg;
                    l.fkDevolucao = aDevolucao;
                    l.tipoMovimento = QStringLiteral("DE");
                    l.idSubcaixa = m_dados.vidLote >= 1 ? m_dados.vidLote : m_dados.Lote;
                    TServicoCaixa(m_dados).Lancar(l);
                    contrapartida += s.valor;
                    caixaMantido = true;
                } else {
                    m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE CODIGO = ?"), {s.codigo});
                }
            }
            // Drawer movements of lots still open go with their cash-book rows.
            m_dados.Executa(QStringLiteral("DELETE FROM CONTAS_MOVIMENTO M WHERE M.FK_DEVOLUCAO = ? AND (M.LOTE IS NULL "
                                           "OR EXISTS(SELECT 1 FROM CONTAS C WHERE C.LOTE = M.LOTE AND C.SITUACAO = 'A'))"),
                            {aDevolucao});
            const int lote = m_dados.vidLote >= 1 ? m_dados.vidLote : m_dados.Lote;
            // Has to follow the deletion above: this row carries the same return key and, in an
            // open lot, would be deleted with the old ones.
            if (contrapartida > Currency() && lote > 0 && m_dados.idCaixa > 0)
                m_dados.Executa(
                    QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, "
                                   "HORA, ENTRADA, SAIDA, FKVENDA, LOTE, TROCA, TROCO, FK_DEVOLUCAO) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, ?)"),
                    {ChaveNova(m_dados, QStringLiteral("CONTAS_MOVIMENTO")), m_dados.idCaixa, m_dados.idUsuario,
                     (QStringLiteral("ESTORNO DEVOLUCAO No.") + QString::number(aDevolucao)).left(50), agora.date(),
                     agora.time(), contrapartida.toVariant(), lote, aDevolucao});
        }
        if (gerado > kTolerancia)
            m_dados.Executa(QStringLiteral("DELETE FROM CLIENTE_CREDITO WHERE FK_DEVOLUCAO = ? AND TIPO = 'G'"),
                            {aDevolucao});
        if (c.cpagar > 0)
            m_dados.Executa(QStringLiteral("DELETE FROM CPAGAR WHERE CODIGO = ? AND COALESCE(VLPAGO, 0) = 0"), {c.cpagar});
        // Only a draft in situation '1' is deleted. A document in any other state that passed the
        // first check stays.
        if (c.nfe >= 1 && situacaoNFe == QLatin1String("1")) nfeApagada = ApagarNFeRascunho(c.nfe);
        // An empty situation with a key means that the NF-e row was not found, so the header's
        // link is cleared and not kept.
        const bool nfeFica = c.nfe >= 1 && !nfeApagada && !situacaoNFe.isEmpty();
        m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET SITUACAO = 'C', DATA_CANCELAMENTO = ?, "
                                       "HORA_CANCELAMENTO = ?, FK_USUARIO_CANCELAMENTO = ?, FK_NFE = ?, FK_CREDITO = NULL, "
                                       "FK_CPAGAR = NULL WHERE CODIGO = ?"),
                        {agora.date(), agora.time(), m_dados.idUsuario, nfeFica ? QVariant(c.nfe) : chaveOuNulo(0),
                         aDevolucao});
        // After the status change, so that this return no longer counts in the sale's returned
        // quantities.
        if (c.venda > 0) RecalcularDevolvido(aDevolucao);
        TPontosDeFalha::Passar("estorno.antes_commit");
        ConfirmarTransacao();
    } catch (const std::exception& e) {
        // No fiscal number is drawn while cancelling, so a plain rollback is enough and Desfazer
        // is not needed.
        m_dados.Rollback();
        throw EDevolucao(QString::fromLatin1(PrefixoEstorno) + textoDaFalha(e));
    }

    // The summary is built from what the transaction reported and only after its commit. Each part
    // brings its own line break, so parts without content leave no gap.
    const QString quebra = QStringLiteral("\r\n");
    QString resumo = quebra + QStringLiteral("Estoque revertido.");
    if (revertido > Currency()) resumo += quebra + QStringLiteral("Abatimento revertido nas parcelas: R$") + MoedaBr(revertido);
    if (dinheiroDevolvido)
        resumo += quebra + (caixaMantido ? QStringLiteral("Saida de caixa/gaveta da devolucao estornada com lancamento "
                                                          "de entrada na data de hoje (caixa ja fechado).")
                                         : QStringLiteral("Saida de caixa/gaveta da devolucao removida."));
    if (gerado > kTolerancia) resumo += quebra + QStringLiteral("Credito do cliente removido: R$") + MoedaBr(gerado);
    if (c.cpagar > 0) resumo += quebra + QStringLiteral("Titulo de reembolso excluido.");
    // The same condition as nfeFica, repeated because that variable ends with the try block.
    if (c.nfe >= 1 && !nfeApagada && !situacaoNFe.isEmpty()) resumo += LinhaNFeMantida(numeroNFe);
    if (nfeApagada) resumo += quebra + QStringLiteral("Rascunho da NF-e excluido.");
    TLog::Info(kModulo, QStringLiteral("devolucao estornada"),
               QStringLiteral("devolucao %1 venda %2 tipo %3").arg(aDevolucao).arg(c.venda).arg(c.tipo));
    return resumo;
}
