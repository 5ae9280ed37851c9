/*
 * Stores pre-sale orders and their items and moves them through their states: open (X), then
 * finished (F) or cancelled (C), and from finished to imported (I). A change to an open order
 * starts a transaction, locks the order with TravarAberto(), writes its rows and ends with
 * Confirma(), so a refusal raised on the way comes before the confirmation. Where item values
 * change, RecalcularCabecalho() runs after the item rows are written, because it sums them in the
 * database. The item arithmetic at the top fixes the rounding, and Inconsistencia() later checks a
 * finished order against the same rules.
 */
#include "pos/prevenda/PreVenda.h"

#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/LimitesItem.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The letter given to a new item, the same as its open order's.
const QString kAberta = QStringLiteral("X");
const QString kNaoAberta = QStringLiteral("Pré-venda não está mais aberta.");
const QString kDescontoMaior = QStringLiteral("Desconto maior que o valor da pré-venda.");

QSqlQuery executa(TDados& dados, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(dados.Conexao());
    // Makes the driver return numbers as text, so money and quantities reach Currency without
    // passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    // Values are bound by position, so params must follow the order of the question marks in the
    // SQL.
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q;
}

QVariant valor(TDados& dados, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q = executa(dados, sql, params);
    // No row gives an invalid QVariant, which counts as null; inteiro() turns both that and a NULL
    // column into 0.
    return q.next() ? q.value(0) : QVariant();
}

// Runs an INSERT ... RETURNING CODIGO; on a duplicate key the sequence is raised and the
// insert tried again (a few times: another terminal may be raising the table at once).
int inserirComChave(TDados& dados, const QString& tabela, const QString& sql, const QVariantList& params)
{
    // Up to five inserts are tried (tentativa 0 to 4); a duplicate key on the fifth goes to the
    // caller.
    for (int tentativa = 0;; ++tentativa) {
        try {
            QSqlQuery q = executa(dados, sql, params);
            return q.next() ? q.value(0).toInt() : 0;
        } catch (const ErroBanco& e) {
            // Other errors are raised at once, since moving the sequence would not cure them.
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 4) throw;
            AlinharSequencia(dados, tabela);
        }
    }
}

int64_t pot10(int n)
{
    // Gives 1 for n of 0 or less, which leaves a factor unchanged when four places are asked for.
    int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// a x b / c taken exactly and rounded once to `casas` places, halves away from zero; 0 when c is 0.
} // namespace

Currency MultiplicaDivideAfastado(Currency a, Currency b, Currency c, int casas)
{
    // A zero divisor yields 0 instead of an error, so callers that compute a percentage of nothing
    // get 0.
    if (c.isZero()) return {};
    // The product of two raw values can exceed 64 bits, so it is held in 128 until the division is
    // done.
    const __int128 num = static_cast<__int128>(a.raw()) * b.raw();
    // Raw values carry four decimal places. Enlarging the divisor by 10^(4 - casas) makes the
    // quotient count units of the wanted place: for two places, cents.
    const __int128 den = static_cast<__int128>(c.raw()) * pot10(4 - casas);
    __int128 q = num / den;
    const __int128 resto = num % den;
    const __int128 r2 = (resto < 0 ? -resto : resto) * 2;
    const __int128 d = den < 0 ? -den : den;
    // Rounds away from zero when twice the remainder reaches the divisor. 5 % of 10,10 to two
    // places: 50000 x 101000 / (1000000 x 100) gives 50 with half a unit left, so 51 cents. The
    // sign is taken from the operands because a quotient of 0 has lost it.
    if (r2 >= d) q += ((num < 0) != (den < 0)) ? -1 : 1;
    // Scales back to four places: 51 cents become raw 5100, that is 0,51. The result has to fit in
    // 64 bits.
    return Currency::fromRaw(static_cast<int64_t>(q * pot10(4 - casas)));
}

namespace {

const Currency kCem = Currency::fromInt(100);

int inteiro(const QVariant& v)
{
    // A missing reference becomes 0, which the rest of the code tests with "> 0" or "<= 0".
    return v.isNull() ? 0 : v.toInt();
}
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The order of the columns is a contract with lerCabecalho(), which reads them by position from 0
// to 13. A column added in the middle shifts the ones after it.
const char* const kColunasCabecalho =
    "M.CODIGO, M.FKEMPRESA, M.FK_USUARIO, M.ID_CLIENTE, M.FK_VENDEDOR, M.DATA_EMISSAO, M.SUBTOTAL, M.DESCONTO, "
    "M.TOTAL, M.PERCENTUAL, M.OBSERVACOES, M.SITUACAO, P.RAZAO, V.NOME";
// Left joins keep an order without customer or seller in the result; RAZAO or VENDEDOR is then
// empty.
const char* const kJuncoesCabecalho = " FROM PRE_VENDA_MASTER M LEFT JOIN PESSOA P ON P.CODIGO = M.ID_CLIENTE "
                                      "LEFT JOIN VENDEDORES V ON V.CODIGO = M.FK_VENDEDOR";

TPedidoPreVenda lerCabecalho(const QSqlQuery& q)
{
    TPedidoPreVenda p;
    p.CODIGO = inteiro(q.value(0));
    p.FKEMPRESA = inteiro(q.value(1));
    p.FK_USUARIO = inteiro(q.value(2));
    p.ID_CLIENTE = inteiro(q.value(3));
    p.FK_VENDEDOR = inteiro(q.value(4));
    p.DATA_EMISSAO = q.value(5).toDate();
    p.SUBTOTAL = Currency::fromVariant(q.value(6));
    p.DESCONTO = Currency::fromVariant(q.value(7));
    p.TOTAL = Currency::fromVariant(q.value(8));
    p.PERCENTUAL = Currency::fromVariant(q.value(9));
    p.OBSERVACOES = texto(q.value(10));
    p.SITUACAO = texto(q.value(11));
    p.RAZAO = texto(q.value(12));
    p.VENDEDOR = texto(q.value(13));
    return p;
}

// `produto`: the expression giving the description column.
QString colunasItem(const QString& produto)
{
    // The order must match the positions lerItem() reads, and the query has to name the detail
    // table D. The description is a parameter because printing takes it from another place than
    // editing does.
    return QStringLiteral("D.CODIGO, D.FK_QUARVEL, D.ITEM, D.ID_PRODUTO, %1, D.UNIDADE, D.QTD, D.PRECO, D.VALOR_ITEM, "
                          "D.VDESCONTO, D.PVDESCONTO, D.TOTAL, D.SITUACAO, D.FK_GRADE")
        .arg(produto);
}

TItemPreVenda lerItem(const QSqlQuery& q)
{
    TItemPreVenda i;
    i.CODIGO = inteiro(q.value(0));
    i.FK_QUARVEL = inteiro(q.value(1));
    i.ITEM = inteiro(q.value(2));
    i.ID_PRODUTO = inteiro(q.value(3));
    i.PRODUTO = texto(q.value(4));
    i.UNIDADE = texto(q.value(5));
    i.QTD = Currency::fromVariant(q.value(6));
    i.PRECO = Currency::fromVariant(q.value(7));
    i.VALOR_ITEM = Currency::fromVariant(q.value(8));
    i.VDESCONTO = Currency::fromVariant(q.value(9));
    i.PVDESCONTO = Currency::fromVariant(q.value(10));
    i.TOTAL = Currency::fromVariant(q.value(11));
    i.SITUACAO = texto(q.value(12));
    i.FK_GRADE = inteiro(q.value(13));
    return i;
}

} // namespace

// --- Status letters --------------------------------------------------------------------------

QChar LetraSituacao(SituacaoPreVenda s)
{
    switch (s) {
    case SituacaoPreVenda::Aberta:
        return QLatin1Char('X');
    case SituacaoPreVenda::Finalizada:
        return QLatin1Char('F');
    case SituacaoPreVenda::Cancelada:
        return QLatin1Char('C');
    case SituacaoPreVenda::Importada:
        return QLatin1Char('I');
    }
    // Reached only with a value outside the enumeration, which counts as open.
    return QLatin1Char('X');
}

std::optional<SituacaoPreVenda> SituacaoDaLetra(const QString& letra)
{
    // Spaces around the letter are ignored but its case is not: "f" is unknown, as is an empty
    // text.
    const QString l = letra.trimmed();
    if (l == QLatin1String("X")) return SituacaoPreVenda::Aberta;
    if (l == QLatin1String("F")) return SituacaoPreVenda::Finalizada;
    if (l == QLatin1String("C")) return SituacaoPreVenda::Cancelada;
    if (l == QLatin1String("I")) return SituacaoPreVenda::Importada;
    return std::nullopt;
}

QString TextoSituacao(SituacaoPreVenda s)
{
    switch (s) {
    case SituacaoPreVenda::Aberta:
        return QStringLiteral("ABERTA");
    case SituacaoPreVenda::Finalizada:
        return QStringLiteral("FINALIZADA");
    case SituacaoPreVenda::Cancelada:
        return QStringLiteral("CANCELADA");
    case SituacaoPreVenda::Importada:
        return QStringLiteral("IMPORTADA");
    }
    return {};
}

QString TextoSituacao(const QString& letra)
{
    const auto s = SituacaoDaLetra(letra);
    // A letter that is not one of the four gets its own text, so a list can still show the row.
    return s ? TextoSituacao(*s) : QStringLiteral("NÃO IDENTIFICADO");
}

// --- Item arithmetic -------------------------------------------------------------------------

void TItemPreVenda::Recalcular()
{
    // Quantity and price are rounded before they are multiplied, so the stored line value is the
    // product of the stored numbers; Inconsistencia() compares exactly these. 1,5 x 10,00 gives
    // 15,00, and with a discount of 2,00 the total is 13,00. The discount amount is kept, not
    // recomputed.
    QTD = ArredondaABNT(QTD, 3);
    PRECO = ArredondaABNT(PRECO, 2);
    VALOR_ITEM = MultiplicaABNT(QTD, PRECO, 2);
    TOTAL = VALOR_ITEM - VDESCONTO;
}

void TItemPreVenda::AlterarPreco(Currency preco)
{
    PRECO = preco;
    Recalcular();
}

void TItemPreVenda::AlterarQuantidade(Currency qtd)
{
    QTD = qtd;
    Recalcular();
}

void TItemPreVenda::AlterarPercentual(Currency percentual)
{
    // Brings VALOR_ITEM up to date first, because the percentage is taken from it: 10 % of 15,00
    // gives a discount of 1,50 and a total of 13,50.
    Recalcular();
    PVDESCONTO = ArredondaABNT(percentual, 2);
    VDESCONTO = MultiplicaDivideAfastado(PVDESCONTO, VALOR_ITEM, kCem);
    TOTAL = VALOR_ITEM - VDESCONTO;
}

void TItemPreVenda::AlterarDesconto(Currency valorDesconto)
{
    Recalcular();
    VDESCONTO = valorDesconto.roundTo(2);
    TOTAL = VALOR_ITEM - VDESCONTO;
    // The percentage follows the amount: 2,00 off 16,00 is 12,50 %. With a line value of 0 there
    // is nothing to divide by and the old percentage stays.
    if (VALOR_ITEM > Currency{}) PVDESCONTO = MultiplicaDivideAfastado(VDESCONTO, kCem, VALOR_ITEM);
}

std::optional<QString> TPreVendaFinalizada::Inconsistencia() const
{
    // Returns the text of the first rule broken, or nullopt when the order passes. The header's
    // state and people come first, then the items in turn, and the sums last.
    if (pedido.SITUACAO != QLatin1String("F"))
        return QStringLiteral("Pré-venda %1 não está finalizada.").arg(pedido.CODIGO);
    if (pedido.FK_VENDEDOR <= 0) return QStringLiteral("Pré-venda %1 sem vendedor.").arg(pedido.CODIGO);
    if (pedido.ID_CLIENTE <= 0) return QStringLiteral("Pré-venda %1 sem cliente.").arg(pedido.CODIGO);
    Currency subtotal, descontos;
    for (const TItemPreVenda& i : itens) {
        const QString item = QStringLiteral("Pré-venda %1, item %2: ").arg(pedido.CODIGO).arg(i.ITEM);
        if (i.SITUACAO != QLatin1String("F")) return item + QStringLiteral("não finalizado.");
        if (i.QTD <= Currency{} || i.PRECO <= Currency{}) return item + QStringLiteral("quantidade ou preço inválido.");
        // Limits are checked before the product is compared, so a value over its cap is reported
        // as such.
        if (const QString acima = LimitesItem::Excede(i.QTD, i.PRECO, i.VALOR_ITEM); !acima.isEmpty())
            return item + acima;
        if (i.VALOR_ITEM != MultiplicaABNT(i.QTD, i.PRECO))
            return item + QStringLiteral("valor diferente de quantidade x preço.");
        // The discount may equal the line value (an item given for nothing) but not pass it.
        if (i.VDESCONTO < Currency{} || i.VDESCONTO > i.VALOR_ITEM)
            return item + QStringLiteral("desconto fora do valor do item.");
        if (i.TOTAL != i.VALOR_ITEM - i.VDESCONTO)
            return item + QStringLiteral("total diferente de valor menos desconto.");
        // The sums are rebuilt from items that have passed the checks above, for comparison with
        // the header below. An order without items passes only with zeros in its header.
        subtotal += i.VALOR_ITEM;
        descontos += i.VDESCONTO;
    }
    if (pedido.SUBTOTAL != subtotal)
        return QStringLiteral("Pré-venda %1: subtotal diferente da soma dos itens.").arg(pedido.CODIGO);
    if (pedido.DESCONTO != descontos)
        return QStringLiteral("Pré-venda %1: desconto diferente da soma dos itens.").arg(pedido.CODIGO);
    // Compared within the header itself; its two operands have just been matched against the
    // items.
    if (pedido.TOTAL != pedido.SUBTOTAL - pedido.DESCONTO)
        return QStringLiteral("Pré-venda %1: total diferente de subtotal menos desconto.").arg(pedido.CODIGO);
    return std::nullopt;
}

// --- TPreVenda -------------------------------------------------------------------------------

struct TPreVenda::Cabecalho
{
    // What TravarAberto() learned about the order it locked; vendedor is 0 when none is set.
    int codigo = 0;
    int vendedor = 0;
};

TPreVenda::TPreVenda(TDados& dados) : m_dados(dados) {}

int TPreVenda::ClientePadrao()
{
    // Gives 0 when the company has no parameter row or no default customer in it.
    return inteiro(valor(m_dados, QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                         {m_dados.idEmpresa}));
}

int TPreVenda::CriarPedido()
{
    TransacaoDados t(m_dados.Conexao());
    int cliente = 0, vendedor = 0;
    {
        QSqlQuery q = executa(
            m_dados, QStringLiteral("SELECT CLIENTE_PADRAO, VENDEDOR_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
            {m_dados.idEmpresa});
        if (q.next()) {
            cliente = inteiro(q.value(0));
            vendedor = inteiro(q.value(1));
        }
    }
    const int doUsuario = inteiro(
        valor(m_dados, QStringLiteral("SELECT FK_VENDEDOR FROM USUARIOS WHERE CODIGO = ?"), {m_dados.idUsuario}));
    // The seller tied to the logged-in user wins over the company's default one.
    if (doUsuario > 0) vendedor = doUsuario;
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // A missing customer or seller is stored as NULL rather than 0, so no reference to a row
    // numbered 0 is written. The totals start at 0 and the state is open.
    const int codigo = inserirComChave(
        m_dados, QStringLiteral("PRE_VENDA_MASTER"),
        QStringLiteral(
            "INSERT INTO PRE_VENDA_MASTER (FKEMPRESA, FK_USUARIO, ID_CLIENTE, FK_VENDEDOR, DATA_EMISSAO, SUBTOTAL, "
            "DESCONTO, PERCENTUAL, TOTAL, SITUACAO) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 'X') RETURNING CODIGO"),
        {m_dados.idEmpresa, m_dados.idUsuario, cliente > 0 ? QVariant(cliente) : QVariant(),
         vendedor > 0 ? QVariant(vendedor) : QVariant(), hoje});
    t.Confirma();
    return codigo;
}

// Builds an item in memory without writing it. CODIGO stays 0, which is how GravarItem() later
// knows to insert it.
TItemPreVenda TPreVenda::NovoItem(int pedido, int produto, int grade)
{
    QSqlQuery q = executa(m_dados, QStringLiteral("SELECT DESCRICAO, UNIDADE, PR_VENDA FROM PRODUTO WHERE CODIGO = ?"),
                          {produto});
    if (!q.next()) throw EPreVenda(QStringLiteral("Produto não encontrado."));
    const Currency prVenda = Currency::fromVariant(q.value(2));
    // The product's own price is tested before a variant's is looked up, so a product priced 0 is
    // refused with or without a variant.
    if (prVenda <= Currency{}) throw EPreVenda(QStringLiteral("Produto está com o preço inválido"));
    TItemPreVenda i;
    i.FK_QUARVEL = pedido;
    i.ID_PRODUTO = produto;
    // Cut to the same lengths as in the insert of GravarItem(), so the form shows what will be
    // stored.
    i.PRODUTO = texto(q.value(0)).left(100);
    i.UNIDADE = texto(q.value(1)).left(3);
    // A provisional number for display; GravarItem() asks for it again under the order's lock.
    i.ITEM = inteiro(
        valor(m_dados, QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?"),
              {pedido}));
    Currency preco = prVenda;
    if (grade > 0) {
        // A variant keeps its own price only when it has one; otherwise the product's.
        const Currency precoGrade = Currency::fromVariant(
            valor(m_dados, QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = ? AND FK_PRODUTO = ?"),
                  {grade, produto}));
        if (precoGrade > Currency{}) preco = precoGrade;
        i.FK_GRADE = grade;
    }
    // The quantity is set before the price because AlterarPreco() computes the line value and the
    // total from both.
    i.QTD = Currency::fromInt(1);
    i.AlterarPreco(preco);
    return i;
}

// Has to run inside the caller's transaction: the row's lock lasts as long as that transaction
// does. Called first, it keeps two terminals from changing the same order at once.
TPreVenda::Cabecalho TPreVenda::TravarAberto(int pedido)
{
    // The conditional update takes the row's lock: an order finished, cancelled or imported
    // elsewhere (or being closed right now) is refused instead of receiving late rows.
    QSqlQuery u = executa(
        m_dados, QStringLiteral("UPDATE PRE_VENDA_MASTER SET SITUACAO = SITUACAO WHERE CODIGO = ? AND SITUACAO = 'X'"),
        {pedido});
    // An order that does not exist affects no row either and is refused with the same message.
    if (u.numRowsAffected() != 1) throw EPreVenda(kNaoAberta);
    Cabecalho c;
    c.codigo = pedido;
    // Read once the lock is held, so another transaction cannot change the seller before this one
    // ends.
    c.vendedor =
        inteiro(valor(m_dados, QStringLiteral("SELECT FK_VENDEDOR FROM PRE_VENDA_MASTER WHERE CODIGO = ?"), {pedido}));
    return c;
}

// Validates and writes one item, inserting it when CODIGO is 0 and updating it otherwise. It needs
// the header from TravarAberto() in the same transaction, and the caller recomputes the order's
// totals afterwards. It changes `item` even when it then raises, which is why callers pass a copy.
int TPreVenda::GravarItem(TItemPreVenda& item, const Cabecalho& cab)
{
    item.FK_QUARVEL = cab.codigo;
    // Quantity and price are held to their caps before the line is valued.
    if (const QString acima = LimitesItem::Excede(item.QTD, item.PRECO, {}); !acima.isEmpty()) throw EPreVenda(acima);
    // The line value and total are computed again here instead of being taken from the form. The
    // checks below come after it because rounding can empty a number: a quantity of 0,0004 becomes
    // 0,000 and is refused.
    item.Recalcular();
    if (item.QTD <= Currency{}) throw EPreVenda(QStringLiteral("Produto está com a quantidade inválida"));
    if (item.PRECO <= Currency{}) throw EPreVenda(QStringLiteral("Produto está com o preço inválido"));
    // Checked a second time with the line value, which was not known before: quantity and price
    // may each be within their caps while their product is not.
    if (const QString acima = LimitesItem::Excede(item.QTD, item.PRECO, item.VALOR_ITEM); !acima.isEmpty())
        throw EPreVenda(acima);
    if (item.VDESCONTO < Currency{}) throw EPreVenda(QStringLiteral("Desconto inválido."));
    if (item.VDESCONTO > item.VALOR_ITEM) throw EPreVenda(kDescontoMaior);
    // A small percentage can round to no discount: 0,01 % of 1,00 is 0,00. The percentage is then
    // cleared so that the two agree.
    if (item.VDESCONTO.isZero()) item.PVDESCONTO = {};
    const QVariant grade = item.FK_GRADE > 0 ? QVariant(item.FK_GRADE) : QVariant();
    if (item.CODIGO == 0) {
        // Numbered while the order is locked, so two terminals adding items do not take the same
        // number. With items 1, 2 and 4 the next is 5; gaps are not filled.
        item.ITEM = inteiro(valor(
            m_dados, QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?"),
            {cab.codigo}));
        item.SITUACAO = kAberta;
        item.CODIGO = inserirComChave(
            m_dados, QStringLiteral("PRE_VENDA_DETALHE"),
            QStringLiteral(
                "INSERT INTO PRE_VENDA_DETALHE (FK_QUARVEL, ITEM, ID_PRODUTO, PRODUTO, UNIDADE, QTD, PRECO, VALOR_ITEM, "
                "VDESCONTO, PVDESCONTO, TOTAL, SUBTOTAL, SITUACAO, FK_GRADE) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'X', ?) RETURNING CODIGO"),
            {cab.codigo, item.ITEM, item.ID_PRODUTO, item.PRODUTO.left(100), item.UNIDADE.left(3), item.QTD.toVariant(),
             item.PRECO.toVariant(), item.VALOR_ITEM.toVariant(), item.VDESCONTO.toVariant(),
             item.PVDESCONTO.toVariant(), item.TOTAL.toVariant(), grade});
    } else {
        // Only quantity, price and the values derived from them change; product, unit, variant and
        // item number stay as first stored.
        QSqlQuery u = executa(
            m_dados,
            QStringLiteral("UPDATE PRE_VENDA_DETALHE SET QTD = ?, PRECO = ?, VALOR_ITEM = ?, VDESCONTO = ?, "
                           "PVDESCONTO = ?, TOTAL = ? WHERE CODIGO = ? AND FK_QUARVEL = ?"),
            {item.QTD.toVariant(), item.PRECO.toVariant(), item.VALOR_ITEM.toVariant(), item.VDESCONTO.toVariant(),
             item.PVDESCONTO.toVariant(), item.TOTAL.toVariant(), item.CODIGO, cab.codigo});
        // The order is part of the condition, so an item deleted meanwhile or belonging to another
        // order is reported instead of silently skipped.
        if (u.numRowsAffected() != 1) throw EPreVenda(QStringLiteral("Item não encontrado na pré-venda."));
    }
    return item.CODIGO;
}

void TPreVenda::RecalcularCabecalho(int pedido)
{
    // SUBTOTAL and DESCONTO are the sums of the items; TOTAL their difference; a missing
    // customer becomes the default one.
    const int padrao = ClientePadrao();
    // Run it after the item rows are written and in the same transaction, since the sums are read
    // from the table. COALESCE gives an order without items zeros instead of NULL. The default
    // customer is bound twice, for the test and for the value; when it is 0 the customer column is
    // left as it is.
    executa(
        m_dados,
        QStringLiteral(
            "UPDATE PRE_VENDA_MASTER M SET "
            "SUBTOTAL = (SELECT COALESCE(SUM(D.VALOR_ITEM), 0) FROM PRE_VENDA_DETALHE D WHERE D.FK_QUARVEL = M.CODIGO), "
            "DESCONTO = (SELECT COALESCE(SUM(D.VDESCONTO), 0) FROM PRE_VENDA_DETALHE D WHERE D.FK_QUARVEL = M.CODIGO), "
            "TOTAL = (SELECT COALESCE(SUM(D.VALOR_ITEM), 0) - COALESCE(SUM(D.VDESCONTO), 0) FROM PRE_VENDA_DETALHE D "
            "WHERE D.FK_QUARVEL = M.CODIGO), "
            "ID_CLIENTE = CASE WHEN COALESCE(M.ID_CLIENTE, 0) < 1 AND ? > 0 THEN ? ELSE M.ID_CLIENTE END "
            "WHERE M.CODIGO = ?"),
        {padrao, padrao, pedido});
}

void TPreVenda::DefinirCliente(int pedido, int cliente)
{
    TransacaoDados t(m_dados.Conexao());
    TravarAberto(pedido);
    // Clearing the customer (0 or less) writes NULL, and the recalculation that follows puts the
    // default customer in its place when the company has one.
    executa(m_dados, QStringLiteral("UPDATE PRE_VENDA_MASTER SET ID_CLIENTE = ? WHERE CODIGO = ?"),
            {cliente > 0 ? QVariant(cliente) : QVariant(), pedido});
    RecalcularCabecalho(pedido);
    t.Confirma();
}

void TPreVenda::DefinirVendedor(int pedido, int vendedor)
{
    TransacaoDados t(m_dados.Conexao());
    TravarAberto(pedido);
    // The totals do not depend on the seller, so they are not recomputed. Clearing the seller
    // stores NULL, and the order then cannot be finished until one is chosen.
    executa(m_dados, QStringLiteral("UPDATE PRE_VENDA_MASTER SET FK_VENDEDOR = ? WHERE CODIGO = ?"),
            {vendedor > 0 ? QVariant(vendedor) : QVariant(), pedido});
    t.Confirma();
}

void TPreVenda::DefinirObservacoes(int pedido, const QString& observacoes)
{
    // Cut to 250 characters before it is stored.
    QString texto = observacoes.left(250);
    // Only the letters a to z are raised; accented ones stay as typed, so "ação" becomes "AçãO".
    for (QChar& c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    TransacaoDados t(m_dados.Conexao());
    TravarAberto(pedido);
    executa(m_dados, QStringLiteral("UPDATE PRE_VENDA_MASTER SET OBSERVACOES = ? WHERE CODIGO = ?"), {texto, pedido});
    t.Confirma();
}

std::vector<TProdutoPreVenda> TPreVenda::PesquisarProdutos(const QString& textoDigitado)
{
    std::vector<TProdutoPreVenda> r;
    const QString busca = textoDigitado.trimmed().toUpper();
    // An empty search returns no products instead of the whole catalogue.
    if (busca.isEmpty()) return r;
    QString cond = QStringLiteral(
        "P.CODBARRA LIKE CAST(? AS VARCHAR(80)) ESCAPE '\\' OR UPPER(P.DESCRICAO) LIKE CAST(? AS VARCHAR(400)) ESCAPE '\\'");
    // The order is company, barcode pattern, description pattern, as in the SQL. EscapaLike() is
    // applied to the typed text before the outer percent signs are added, so those remain
    // wildcards.
    QVariantList params{m_dados.idEmpresa, QLatin1Char('%') + TDados::EscapaLike(busca.left(18)) + QLatin1Char('%'),
                        QLatin1Char('%') + TDados::EscapaLike(busca.left(98)) + QLatin1Char('%')};
    // The code is compared only when the text is a number: anything else would not convert.
    // (The patterns are cast: a bound value would otherwise be cut to the column's length.)
    const QString codigo = busca.left(6);
    if (TDados::EhNumero(codigo)) {
        cond = QStringLiteral("P.CODIGO = ? OR ") + cond;
        // Goes in at position 1, after the company, because the code's condition is put in front
        // of the other two; appended at the end it would bind to the wrong question marks.
        params.insert(1, codigo.toInt());
    }
    QSqlQuery q =
        executa(m_dados,
                QStringLiteral("SELECT P.CODIGO, P.DESCRICAO, P.CODBARRA, P.PR_VENDA, P.QTD_ATUAL, P.UNIDADE, P.GRADE "
                               "FROM PRODUTO P WHERE P.ATIVO = 'S' AND P.EMPRESA = ? AND (%1) ORDER BY P.DESCRICAO")
                    .arg(cond),
                params);
    while (q.next()) {
        TProdutoPreVenda p;
        p.CODIGO = inteiro(q.value(0));
        p.DESCRICAO = texto(q.value(1));
        p.CODBARRA = texto(q.value(2));
        p.PR_VENDA = Currency::fromVariant(q.value(3));
        p.QTD_ATUAL = Currency::fromVariant(q.value(4));
        p.UNIDADE = texto(q.value(5));
        // True for "S" alone; NULL or another letter means a product without variants.
        p.GRADE = texto(q.value(6)) == QLatin1String("S");
        r.push_back(std::move(p));
    }
    return r;
}

int TPreVenda::SalvarItem(TItemPreVenda& item)
{
    TransacaoDados t(m_dados.Conexao());
    const Cabecalho cab = TravarAberto(item.FK_QUARVEL);
    // The caller's item is replaced only after the confirmation. If something raises before that,
    // its CODIGO is still 0 and another attempt inserts it rather than updating a row that was not
    // kept.
    TItemPreVenda copia = item;
    GravarItem(copia, cab);
    RecalcularCabecalho(cab.codigo);
    t.Confirma();
    item = copia;
    return item.CODIGO;
}

void TPreVenda::ExcluirItem(int pedido, int codigoItem)
{
    TransacaoDados t(m_dados.Conexao());
    TravarAberto(pedido);
    // Deleting an item that is no longer there is not an error; the totals are recomputed all the
    // same. The remaining items keep their numbers.
    executa(m_dados, QStringLiteral("DELETE FROM PRE_VENDA_DETALHE WHERE CODIGO = ? AND FK_QUARVEL = ?"),
            {codigoItem, pedido});
    RecalcularCabecalho(pedido);
    t.Confirma();
}

// Spreads one discount over the items in proportion to their values, replacing the discounts they
// had. The amounts written add up exactly to `desconto`, and no item ends below 0 or above its
// value.
bool TPreVenda::AplicarDescontoTotal(int pedido, Currency desconto)
{
    desconto = desconto.roundTo(2);
    // Tested after rounding: 0,004 becomes 0,00 and changes nothing.
    if (desconto <= Currency{}) return false;
    TransacaoDados t(m_dados.Conexao());
    TravarAberto(pedido);
    struct Linha
    {
        int codigo;
        Currency valor, desconto;
    };
    std::vector<Linha> linhas;
    Currency subtotal;
    {
        // Insertion order, as the discount has always been spread.
        QSqlQuery q = executa(
            m_dados,
            QStringLiteral("SELECT CODIGO, VALOR_ITEM FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ? ORDER BY CODIGO"),
            {pedido});
        while (q.next()) {
            // The line's discount starts at 0; the one stored in the table is not read.
            linhas.push_back({q.value(0).toInt(), Currency::fromVariant(q.value(1)), {}});
            subtotal += linhas.back().valor;
        }
    }
    // An order with no items or no value has nothing to discount; false tells the caller that
    // nothing changed.
    if (subtotal <= Currency{}) return false;
    // Also what lets the remainder below be placed completely: with a discount no larger than the
    // subtotal, the items have room for it.
    if (desconto > subtotal) throw EPreVenda(kDescontoMaior);

    // p = 100 - T x 100 / S, that is D x 100 / S, two places, halves away from zero.
    const Currency p = MultiplicaDivideAfastado(desconto, kCem, subtotal);
    Currency soma;
    for (Linha& l : linhas) {
        // 10,00 over three items of 10,00: the percentage is 33,33, each item gets 3,33 and the
        // sum is 9,99. The percentage may be rounded up, so the share is capped at the line value.
        l.desconto = std::min(MultiplicaDivideAfastado(l.valor, p, kCem), l.valor);
        soma += l.desconto;
    }
    // The rounding remainder goes to the last item, as far as it can take it without going
    // below 0 or above its value; what is left goes to the items before it.
    Currency resto = desconto - soma;
    // In that example 0,01 is left and the last item gets 3,34. The remainder can also be
    // negative: 0,02 over three items of 0,01 gives 66,67 % and 0,01 each, one cent too many, so
    // the last item drops to 0,00.
    for (auto it = linhas.rbegin(); it != linhas.rend() && !resto.isZero(); ++it) {
        const Currency alvo = std::clamp(it->desconto + resto, Currency{}, it->valor);
        // Subtracts what this item really took, which the clamp may have made smaller than the
        // remainder.
        resto -= alvo - it->desconto;
        it->desconto = alvo;
    }
    for (const Linha& l : linhas)
        executa(
            m_dados,
            QStringLiteral("UPDATE PRE_VENDA_DETALHE SET VDESCONTO = ?, PVDESCONTO = ?, TOTAL = ? WHERE CODIGO = ?"),
            {l.desconto.toVariant(), p.toVariant(), (l.valor - l.desconto).toVariant(), l.codigo});
    RecalcularCabecalho(pedido);
    t.Confirma();
    return true;
}

// Closes an open order as finished or cancelled, together with the item still being entered.
// Saving, totals and state share one transaction, so an order is not closed without that item.
void TPreVenda::Encerrar(int pedido, TItemPreVenda* itemEmEdicao, SituacaoPreVenda nova)
{
    TransacaoDados t(m_dados.Conexao());
    Cabecalho cab = TravarAberto(pedido);
    TItemPreVenda copia;
    // An item without a product is an empty entry line and is ignored.
    if (itemEmEdicao && itemEmEdicao->ID_PRODUTO > 0) {
        copia = *itemEmEdicao;
        copia.FK_QUARVEL = pedido;
        GravarItem(copia, cab);
    }
    RecalcularCabecalho(pedido);
    // Only finishing needs a seller; an order can be cancelled without one. The item saved above
    // is not confirmed when this raises, so it remains in the form.
    if (nova == SituacaoPreVenda::Finalizada && cab.vendedor <= 0)
        throw EPreVenda(QStringLiteral("Informe o vendedor (F10)."));
    const QString letra = LetraSituacao(nova);
    // The state is changed only from open, the same condition the lock used.
    QSqlQuery u =
        executa(m_dados, QStringLiteral("UPDATE PRE_VENDA_MASTER SET SITUACAO = ? WHERE CODIGO = ? AND SITUACAO = 'X'"),
                {letra, pedido});
    if (u.numRowsAffected() != 1) throw EPreVenda(kNaoAberta);
    // The items take the order's letter. LerFinalizada() reads only items marked F, so skipping
    // this would make a finished order look empty.
    executa(m_dados, QStringLiteral("UPDATE PRE_VENDA_DETALHE SET SITUACAO = ? WHERE FK_QUARVEL = ?"), {letra, pedido});
    t.Confirma();
    // The caller's item is updated after the confirmation, so a refusal leaves it as typed and it
    // can be sent again.
    if (itemEmEdicao && itemEmEdicao->ID_PRODUTO > 0) {
        *itemEmEdicao = copia;
        itemEmEdicao->SITUACAO = letra;
    }
}

void TPreVenda::Finalizar(int pedido, TItemPreVenda* itemEmEdicao)
{
    Encerrar(pedido, itemEmEdicao, SituacaoPreVenda::Finalizada);
}

void TPreVenda::Cancelar(int pedido, TItemPreVenda* itemEmEdicao)
{
    Encerrar(pedido, itemEmEdicao, SituacaoPreVenda::Cancelada);
}

void TPreVenda::Excluir(int pedido)
{
    TransacaoDados t(m_dados.Conexao());
    // The items go before the order they point to, so none is left without its header. A number
    // that does not exist deletes nothing and raises nothing.
    executa(m_dados, QStringLiteral("DELETE FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?"), {pedido});
    executa(m_dados, QStringLiteral("DELETE FROM PRE_VENDA_MASTER WHERE CODIGO = ?"), {pedido});
    t.Confirma();
}

std::optional<TPedidoPreVenda> TPreVenda::Pedido(int pedido)
{
    QSqlQuery q = executa(m_dados,
                          QStringLiteral("SELECT %1%2 WHERE M.CODIGO = ?")
                              .arg(QLatin1String(kColunasCabecalho), QLatin1String(kJuncoesCabecalho)),
                          {pedido});
    // nullopt separates an order that does not exist from one whose fields are empty.
    if (!q.next()) return std::nullopt;
    return lerCabecalho(q);
}

std::vector<TItemPreVenda> TPreVenda::Itens(int pedido)
{
    std::vector<TItemPreVenda> r;
    // The description is the one saved with the item, so a product renamed later still shows here
    // under its old name.
    QSqlQuery q =
        executa(m_dados,
                QStringLiteral("SELECT %1 FROM PRE_VENDA_DETALHE D WHERE D.FK_QUARVEL = ? ORDER BY D.ITEM, D.CODIGO")
                    .arg(colunasItem(QStringLiteral("D.PRODUTO"))),
                {pedido});
    while (q.next()) r.push_back(lerItem(q));
    return r;
}

std::vector<TPedidoPreVenda> TPreVenda::Listar(const TFiltroListaPreVenda& f)
{
    QString where = QStringLiteral(" WHERE M.FKEMPRESA = ?");
    // The conditions and their values are appended in pairs; keeping both in the same order is
    // what binds each value to its question mark.
    QVariantList params{m_dados.idEmpresa};
    if (f.situacao) {
        where += QStringLiteral(" AND M.SITUACAO = ?");
        params << QString(LetraSituacao(*f.situacao));
    }
    const QString busca = f.texto.trimmed();
    // Set when the typed text cannot match the chosen numeric column. The list then comes back
    // empty, without a query and without an error: "abc" typed under the total finds nothing.
    bool nada = false;
    auto numero = [&](const char* coluna) {
        const auto v = Currency::parse(busca);
        if (!v) {
            nada = true;
            return;
        }
        where += QStringLiteral(" AND M.%1 = ?").arg(QLatin1String(coluna));
        params << v->toVariant();
    };
    // Names match from the start: the typed text is a literal prefix.
    auto prefixo = [&](const char* coluna) {
        where += QStringLiteral(" AND UPPER(%1) LIKE CAST(? AS VARCHAR(400)) ESCAPE '\\'").arg(QLatin1String(coluna));
        // "mar" becomes "MAR%" and finds "MARIA" but not "ANA MARIA". The text is escaped before
        // the percent sign is added, so that sign stays a wildcard.
        params << TDados::EscapaLike(busca.toUpper()) + QLatin1Char('%');
    };
    QString ordem;
    switch (f.coluna) {
    case ColunaListaPreVenda::Codigo:
        if (!busca.isEmpty()) {
            bool ok = false;
            const int c = busca.toInt(&ok);
            // On a failed conversion c is 0, but the query holding it is not run.
            if (!ok) nada = true;
            where += QStringLiteral(" AND M.CODIGO = ?");
            params << c;
        }
        // Newest first; the other orderings use the same descending code to settle ties.
        ordem = QStringLiteral("M.CODIGO DESC");
        break;
    case ColunaListaPreVenda::Cliente:
        // Without text there is no condition and the orders are just sorted by this column.
        if (!busca.isEmpty()) prefixo("P.RAZAO");
        ordem = QStringLiteral("P.RAZAO, M.CODIGO DESC");
        break;
    case ColunaListaPreVenda::Vendedor:
        if (!busca.isEmpty()) prefixo("V.NOME");
        ordem = QStringLiteral("V.NOME, M.CODIGO DESC");
        break;
    case ColunaListaPreVenda::DataEmissao: {
        // Both dates are required, in day/month/year form, and both ends belong to the period. A
        // blank or impossible date is refused with its text; an end before the start finds
        // nothing.
        const QDate ini = QDate::fromString(f.inicio.trimmed(), QStringLiteral("dd/MM/yyyy"));
        const QDate fim = QDate::fromString(f.fim.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!ini.isValid()) throw EPreVenda(QStringLiteral("'%1' não é uma data válida").arg(f.inicio.trimmed()));
        if (!fim.isValid()) throw EPreVenda(QStringLiteral("'%1' não é uma data válida").arg(f.fim.trimmed()));
        where += QStringLiteral(" AND M.DATA_EMISSAO BETWEEN ? AND ?");
        params << ini << fim;
        ordem = QStringLiteral("M.DATA_EMISSAO, M.CODIGO DESC");
        break;
    }
    case ColunaListaPreVenda::SubTotal:
        if (!busca.isEmpty()) numero("SUBTOTAL");
        ordem = QStringLiteral("M.SUBTOTAL, M.CODIGO DESC");
        break;
    case ColunaListaPreVenda::Desconto:
        if (!busca.isEmpty()) numero("DESCONTO");
        ordem = QStringLiteral("M.DESCONTO, M.CODIGO DESC");
        break;
    case ColunaListaPreVenda::Total:
        if (!busca.isEmpty()) numero("TOTAL");
        ordem = QStringLiteral("M.TOTAL, M.CODIGO DESC");
        break;
    case ColunaListaPreVenda::Status:
        // The typed text is not used here; the state is filtered through f.situacao above.
        ordem = QStringLiteral("M.SITUACAO, M.CODIGO DESC");
        break;
    }
    std::vector<TPedidoPreVenda> r;
    // Tested after the switch because the lambda and the code case set it there.
    if (nada) return r;
    QSqlQuery q = executa(m_dados,
                          QStringLiteral("SELECT %1%2%3 ORDER BY %4")
                              .arg(QLatin1String(kColunasCabecalho), QLatin1String(kJuncoesCabecalho), where, ordem),
                          params);
    while (q.next()) r.push_back(lerCabecalho(q));
    return r;
}

std::optional<TImpressaoPreVenda> TPreVenda::DadosImpressao(int pedido)
{
    auto cab = Pedido(pedido);
    // Only a missing order gives nullopt; an order without customer or items is still returned,
    // with those parts empty.
    if (!cab) return std::nullopt;
    TImpressaoPreVenda r;
    r.pedido = *cab;
    QSqlQuery c =
        executa(m_dados,
                QStringLiteral("SELECT RAZAO, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, EMAIL1, FONE1, FONE2, CELULAR1, "
                               "CELULAR2 FROM PESSOA WHERE CODIGO = ?"),
                {cab->ID_CLIENTE});
    if (c.next()) {
        TClientePreVenda& p = r.cliente;
        // The pointers follow the column order of the SELECT above, and the loop copies by
        // position. A new column needs its place in both lists and a higher count.
        QString* campos[] = {&p.RAZAO,  &p.ENDERECO, &p.NUMERO, &p.BAIRRO,   &p.MUNICIPIO, &p.UF,
                             &p.EMAIL1, &p.FONE1,    &p.FONE2,  &p.CELULAR1, &p.CELULAR2};
        for (int i = 0; i < 11; ++i) *campos[i] = texto(c.value(i));
    }
    // Printing prefers the product's present description and falls back to the one saved with the
    // item when the product is gone or has none.
    QSqlQuery q =
        executa(m_dados,
                QStringLiteral("SELECT %1 FROM PRE_VENDA_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                               "WHERE D.FK_QUARVEL = ? ORDER BY D.ITEM, D.CODIGO")
                    .arg(colunasItem(QStringLiteral("COALESCE(P.DESCRICAO, D.PRODUTO)"))),
                {pedido});
    while (q.next()) r.itens.push_back(lerItem(q));
    return r;
}

std::optional<TPreVendaFinalizada> TPreVenda::LerFinalizada(int pedido)
{
    // An order in another state gives nullopt, just like one that does not exist. No lock is
    // taken, so MarcarImportada() decides later whether the order was still available.
    QSqlQuery q = executa(m_dados,
                          QStringLiteral("SELECT %1%2 WHERE M.CODIGO = ? AND M.SITUACAO = 'F'")
                              .arg(QLatin1String(kColunasCabecalho), QLatin1String(kJuncoesCabecalho)),
                          {pedido});
    if (!q.next()) return std::nullopt;
    TPreVendaFinalizada r;
    r.pedido = lerCabecalho(q);
    // An item with another letter is left out; if it has a value, the header's sums no longer
    // match and Inconsistencia() reports it.
    QSqlQuery i =
        executa(m_dados,
                QStringLiteral("SELECT %1 FROM PRE_VENDA_DETALHE D WHERE D.FK_QUARVEL = ? AND D.SITUACAO = 'F' "
                               "ORDER BY D.ITEM, D.CODIGO")
                    .arg(colunasItem(QStringLiteral("D.PRODUTO"))),
                {pedido});
    while (i.next()) r.itens.push_back(lerItem(i));
    return r;
}

bool TPreVenda::MarcarImportada(int pedido)
{
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery u = executa(
        m_dados, QStringLiteral("UPDATE PRE_VENDA_MASTER SET SITUACAO = 'I' WHERE CODIGO = ? AND SITUACAO = 'F'"),
        {pedido});
    const bool ok = u.numRowsAffected() == 1;
    t.Confirma();
    return ok;
}

std::vector<TVendedorPreVenda> TPreVenda::Vendedores()
{
    std::vector<TVendedorPreVenda> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES WHERE EMPRESA = ? ORDER BY NOME"),
                                  {m_dados.idEmpresa});
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

QString TPreVenda::TextoCliente(int cliente)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT RAZAO, CNPJ FROM PESSOA WHERE CODIGO = ?"), {cliente});
    // A customer that does not exist gives an empty text.
    if (!q.next()) return {};
    QString texto = q.value(0).toString().trimmed();
    const QString doc = q.value(1).toString().trimmed();
    // The document is joined only when there is one: "MARIA - 123", or just "MARIA".
    if (!doc.isEmpty()) texto += QStringLiteral(" - ") + doc;
    return texto;
}

QVariantMap TPreVenda::DadosEmpresa()
{
    QVariantMap m;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
    if (q.next()) {
        const QSqlRecord rec = q.record();
        // Names are put in upper case so that lookups do not depend on how the driver spells them.
        // Without a company row the map is empty.
        for (int i = 0; i < rec.count(); ++i) m.insert(rec.fieldName(i).toUpper(), q.value(i));
    }
    return m;
}

bool QuarvelPedeLogin(TDados& dados)
{
    // Only "N", in either case, turns the login off; an empty or different setting leaves it on.
    if (dados.Empresa(QStringLiteral("LOGIN_OPERADOR_PRE_VENDA")).toString().trimmed().toUpper() == QLatin1String("N"))
        return false;
    // With no users registered nobody could log in, so the login is not asked for.
    return dados.Valor(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt() > 0;
}
