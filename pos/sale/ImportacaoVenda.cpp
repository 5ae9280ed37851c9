/*
 * Fills the counter's current sale from another document, or makes an earlier sale the current one
 * again. TImportacaoVenda picks a source object by page and uses it both to list candidates and to
 * import one. Four of the sources share the frame in TFonteCopia: commit pending work, open a
 * transaction, refuse a sale that already has items, then let the page's Copiar claim its document
 * and copy it. The claim is a conditional status update in that same transaction, so document and
 * sale change together. TFontePedido has its own Importar, because it copies nothing and only
 * reopens a stored sale. Listing can also run on a pool thread over a cloned connection, while
 * imports use the connection of TDados.
 */
#include "pos/sale/ImportacaoVenda.h"

#include "common/base/ArredondamentoABNT.h"
#include "common/base/Falhas.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/prevenda/PreVenda.h"
#include "pos/sale/BancoVenda.h"
#include "pos/sale/VendaBalcao.h"

#include <QAtomicInt>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

using venda::Executa;
using venda::Valor;

namespace {

// --- The lists, one named query per page ------------------------------------------------------
// Each takes the code pattern (digits and "%") and the period; the sales page also the company.

const QString kListaPedidos =
    QStringLiteral("SELECT V.CODIGO, COALESCE(P.RAZAO, V.NOME), V.OBSERVACOES, V.DATA_EMISSAO, V.TOTAL, V.SITUACAO, "
                   "(SELECT FIRST 1 N.NUMERO FROM NFCE_MASTER N WHERE N.FK_VENDA = V.CODIGO "
                   "AND COALESCE(TRIM(N.SITUACAO), '') NOT IN ('G', 'O') ORDER BY N.CODIGO) "
                   "FROM VENDAS_MASTER V LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE "
                   "WHERE V.TOTAL > 0 AND V.FKEMPRESA = ? AND CAST(V.CODIGO AS VARCHAR(12)) LIKE ? "
                   "AND V.DATA_EMISSAO BETWEEN ? AND ? ORDER BY V.DATA_EMISSAO DESC, V.CODIGO DESC");

// Only status F is listed, the same status kOrcamento and kClamaOrcamento ask for, so a quote
// claimed after the list was shown is refused at import.
const QString kListaOrcamentos =
    QStringLiteral("SELECT O.CODIGO, COALESCE(P.RAZAO, O.CLIENTE), O.DATA, O.TOTAL FROM ORCAMENTO O "
                   "LEFT JOIN PESSOA P ON P.CODIGO = O.FK_CLIENTE WHERE O.SITUACAO = 'F' "
                   "AND CAST(O.CODIGO AS VARCHAR(12)) LIKE ? AND O.DATA BETWEEN ? AND ? ORDER BY O.CODIGO");

// The FK_NFE and ESTOQUE_BAIXADO conditions are the two that kOSJaFaturada tests again at import.
// Change them together, or the list will offer orders that Copiar refuses.
const QString kListaOS = QStringLiteral(
    "SELECT O.CODIGO, O.FK_CLIENTE, O.DATA_EMISSAO, O.TOTAL_GERAL FROM OS_MASTER O WHERE O.SITUACAO = 'F' "
    "AND CAST(O.CODIGO AS VARCHAR(12)) LIKE ? AND O.DATA_INICIO BETWEEN ? AND ? AND COALESCE(O.FK_NFE, 0) = 0 "
    "AND NOT EXISTS (SELECT 1 FROM OS_DETALHE D WHERE D.FK_OS_MASTER = O.CODIGO AND D.ESTOQUE_BAIXADO = 'S') "
    "ORDER BY O.CODIGO");

// The joined name is the salesperson's, not the customer's; TFontePedidoWeb puts it in the
// vendedor column.
const QString kListaPedidosWeb = QStringLiteral(
    "SELECT W.CODIGO, V.NOME, W.DATA, W.TOTAL FROM PEDIDO_WEB W LEFT JOIN VENDEDORES V ON V.CODIGO = W.FK_VENDEDOR "
    "WHERE W.SITUACAO = 'A' AND CAST(W.CODIGO AS VARCHAR(12)) LIKE ? AND W.DATA BETWEEN ? AND ? ORDER BY W.CODIGO");

const QString kListaPreVendas =
    QStringLiteral("SELECT M.CODIGO, P.RAZAO, V.NOME, M.DATA_EMISSAO, M.TOTAL FROM PRE_VENDA_MASTER M "
                   "LEFT JOIN PESSOA P ON P.CODIGO = M.ID_CLIENTE LEFT JOIN VENDEDORES V ON V.CODIGO = M.FK_VENDEDOR "
                   "WHERE M.SITUACAO = 'F' AND CAST(M.CODIGO AS VARCHAR(12)) LIKE ? AND M.DATA_EMISSAO BETWEEN ? AND ? "
                   "ORDER BY M.DATA_EMISSAO, M.CODIGO");

// --- Reads and claims of the imports ----------------------------------------------------------

const QString kVendaAtualTemItens = QStringLiteral("SELECT FIRST 1 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?");
// estoqueItem reads these columns by position: 2 is the service flag, 3 and 4 together decide
// whether the product is a kit.
const QString kProdutoEstoque =
    QStringLiteral("SELECT DESCRICAO, QTD_ATUAL, SERVICO, COMPOSICAO, FABRICADO FROM PRODUTO WHERE CODIGO = ?");
// A null bound to a COALESCE column keeps what the sale already has. ID_CLIENTE has no such
// fallback and is always overwritten, which is why callers pass it through clienteOuPadrao first.
const QString kCabecalhoVenda = QStringLiteral(
    "UPDATE VENDAS_MASTER SET OBSERVACOES = COALESCE(?, OBSERVACOES), FK_VENDEDOR = COALESCE(?, FK_VENDEDOR), "
    "ID_CLIENTE = ?, FKORCAMENTO = COALESCE(?, FKORCAMENTO), FK_OS = COALESCE(?, FK_OS) WHERE CODIGO = ?");

const QString kOrcamento =
    QStringLiteral("SELECT OBS, FKVENDEDOR, FK_CLIENTE FROM ORCAMENTO WHERE CODIGO = ? AND SITUACAO = 'F'");
// The status in the WHERE makes this a claim: if another terminal has already moved the quote on,
// no row is affected and the caller sees a count other than 1.
const QString kClamaOrcamento =
    QStringLiteral("UPDATE ORCAMENTO SET SITUACAO = 'I' WHERE CODIGO = ? AND SITUACAO = 'F'");
// Needs no status condition, since it runs only after kClamaOrcamento succeeded in the same
// transaction.
const QString kDevolveOrcamento = QStringLiteral("UPDATE ORCAMENTO SET SITUACAO = 'F' WHERE CODIGO = ?");
// Columns are read by position in TFonteOrcamento. Lines without a product are left out, as they
// could not become sale items.
const QString kItensOrcamento =
    QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO, FK_GRADE, DESCONTO FROM ORCAMENTO_ITEM "
                   "WHERE FK_ORCAMENTO = ? AND FK_PRODUTO IS NOT NULL ORDER BY ITEM, CODIGO");

// After the customer the columns come in pairs, subtotal then discount, for parts, materials and
// services. Copiar computes their positions from that order.
const QString kOS = QStringLiteral(
    "SELECT FK_CLIENTE, SUBTOTAL_PECAS, VL_DESC_PECAS, SUBTOTAL_MATERIAIS, VL_DESC_MATERIAIS, SUBTOTAL_SERVICOS, "
    "VL_DESC_SERVICOS FROM OS_MASTER WHERE CODIGO = ? AND SITUACAO = 'F'");
// An order billed by its own screen (its NF-e made there) or whose parts already left stock.
const QString kOSJaFaturada = QStringLiteral(
    "SELECT COALESCE(O.FK_NFE, 0), (SELECT FIRST 1 1 FROM OS_DETALHE D WHERE D.FK_OS_MASTER = O.CODIGO AND "
    "D.ESTOQUE_BAIXADO = 'S') FROM OS_MASTER O WHERE O.CODIGO = ?");
// Works like kClamaOrcamento: one affected row means this terminal got the order.
const QString kClamaOS = QStringLiteral("UPDATE OS_MASTER SET SITUACAO = 'I' WHERE CODIGO = ? AND SITUACAO = 'F'");
const QString kItensOS = QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO, TIPO FROM OS_DETALHE "
                                        "WHERE FK_OS_MASTER = ? AND FK_PRODUTO IS NOT NULL ORDER BY CODIGO");

const QString kPedidoWeb =
    QStringLiteral("SELECT CODIGOWEB, FK_VENDEDOR, FK_CLIENTE FROM PEDIDO_WEB WHERE CODIGO = ? AND SITUACAO = 'A'");
// A web order goes from A to F when taken, whereas quotes and service orders go from F to I.
const QString kClamaPedidoWeb =
    QStringLiteral("UPDATE PEDIDO_WEB SET SITUACAO = 'F' WHERE CODIGO = ? AND SITUACAO = 'A'");
const QString kItensPedidoWeb = QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO, FK_GRADE FROM PEDIDO_WEB_ITEM "
                                               "WHERE FK_PEDIDO = ? AND FK_PRODUTO IS NOT NULL ORDER BY CODIGO");

const QString kVendaReaberta = QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?");
// A receipt with a blank, O or G status does not block the reopening; one with any other status
// does.
const QString kRecibosFinais = QStringLiteral("SELECT FIRST 1 NUMERO, SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = ? "
                                              "AND COALESCE(TRIM(SITUACAO), '') NOT IN ('', 'O', 'G') ORDER BY CODIGO");
// The last value is the status read before the transaction, compared after the same trimming, with
// null counted as empty. If the sale changed meanwhile, nothing is updated.
const QString kReabreVenda = QStringLiteral(
    "UPDATE VENDAS_MASTER SET SITUACAO = 'X', FLAG_NFCE = 'N', TIPO_DESCONTO = 'D', FK_USUARIO = ?, FK_CAIXA = ?, "
    "LOTE = ? WHERE CODIGO = ? AND COALESCE(TRIM(SITUACAO), '') = ?");
// The item count comes fourth, as a subquery, so the audit event can be filled from a single row.
const QString kTotaisReaberta =
    QStringLiteral("SELECT V.SUBTOTAL, V.DESCONTO, V.TOTAL, (SELECT COUNT(*) FROM VENDAS_DETALHE D WHERE D.FKVENDA = "
                   "V.CODIGO) FROM VENDAS_MASTER V WHERE V.CODIGO = ?");
// TDados::LimpaReservadasVazias without its commit: inside the reopening's transaction.
const QString kReservadasVazias =
    QStringLiteral("DELETE FROM VENDAS_MASTER V WHERE V.SITUACAO = 'X' AND V.FK_CAIXA = ? AND V.CODIGO <> ? "
                   "AND COALESCE(V.FK_MESA, 0) = 0 "
                   "AND NOT EXISTS (SELECT 1 FROM VENDAS_DETALHE D WHERE D.FKVENDA = V.CODIGO)");

// ------------------------------------------------------------------------------------------------

QSqlQuery consulta(QSqlDatabase db, const QString& sql, const QVariantList& params)
{
    // Runs on the connection it is given, so the listings can use a worker thread's clone. Executa
    // goes through TDados instead.
    QSqlQuery q(db);
    // The lists are read once from first to last, so the driver need not cache rows for moving
    // back.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    // Values are bound by position, so params must follow the order of the question marks in the
    // SQL.
    for (const QVariant& v : params) q.addBindValue(v);
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q;
}

bool sim(const QVariant& v)
{
    // Null and blank count as no; case and surrounding spaces are ignored.
    return v.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

int inteiro(const QVariant& v)
{
    // Makes a null foreign key equal to 0, so callers need a single test, greater than zero, for a
    // usable code.
    return v.isNull() ? 0 : v.toInt();
}

QString doisDecimais(Currency v)
{
    // For message texts only: 1234.5 is shown as 1.234,50.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.roundTo(2).toDouble(), 'f', 2);
}

// The code pattern of the filter: the typed digits followed by "%"; nullopt when it holds
// anything but digits.
std::optional<QString> padraoCodigo(const QString& numero)
{
    // A blank field leaves just the percent sign, which matches every code.
    const QString n = numero.trimmed();
    // Refusing other characters also keeps a typed percent sign or underscore from acting as a
    // LIKE wildcard.
    for (QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // Typing 12 gives 12%, which finds 12, 120 and 1250 but not 312.
    return n + QLatin1Char('%');
}

QDate dataOu(const QDate& d, const QDate& padrao)
{
    return d.isValid() ? d : padrao;
}

// The filter's bound values: pattern, start, end (no period bound: the widest dates).
std::optional<QVariantList> parametrosFiltro(const TFiltroImportacao& f)
{
    // A nullopt here makes the Listar methods return an empty list without querying.
    const auto padrao = padraoCodigo(f.numero);
    if (!padrao) return std::nullopt;
    // The order matches the placeholders of the list queries: code pattern, then both ends of the
    // BETWEEN, which are inclusive.
    return QVariantList{*padrao, dataOu(f.inicio, QDate(1900, 1, 1)), dataOu(f.fim, QDate(2999, 12, 31))};
}

// The customer of the current sale: the source's, or the default one when it has none.
QVariant clienteOuPadrao(const TParametrosVenda& par, const QVariant& cliente)
{
    // Null, zero and negative codes all count as no customer.
    return inteiro(cliente) > 0 ? cliente : par.CLIENTE_PADRAO;
}

// A missing salesperson leaves the current sale's own.
QVariant vendedorOuNulo(const QVariant& vendedor)
{
    // The empty QVariant is bound as null, and the COALESCE in kCabecalhoVenda then keeps the
    // present value.
    return inteiro(vendedor) > 0 ? QVariant(inteiro(vendedor)) : QVariant();
}

// --- The stock rule of copied items -------------------------------------------------------------

struct TEstoqueItem
{
    QString descricao;
    // Meaningful only when limitado is true; without a limit it is never filled in.
    Currency disponivel;
    bool limitado = false; // false: no limit applies (BLOQUEAR_ESTOQUE_NEGATIVO off)
};

// What can be sold of `produto` for a line of `qtd`: its stock on hand, 1 for a service; a kit
// has no stock of its own and gives its quantity only when its components cover it.
TEstoqueItem estoqueItem(TContextoImportacao& c, int produto, Currency qtd)
{
    TEstoqueItem e;
    QSqlQuery q = Executa(c.dados, kProdutoEstoque, {produto});
    // Comes before the parameter is looked at, so a missing product stops the copy even when
    // negative stock is allowed.
    if (!q.next()) throw EVenda(QStringLiteral("Produto %1 não encontrado.").arg(produto));
    e.descricao = q.value(0).toString().trimmed();
    // Leaves limitado false, which tells the callers to copy the line with its full quantity.
    if (!c.par.Sim(c.par.BLOQUEAR_ESTOQUE_NEGATIVO)) return e;
    e.limitado = true;
    // A composed product that is also manufactured is not treated as a kit: it is limited by its
    // own QTD_ATUAL like any plain product.
    const bool kit = sim(q.value(3)) && !sim(q.value(4));
    if (sim(q.value(2))) {
        e.disponivel = Currency::fromInt(1);
    } else if (kit) {
        // All the columns needed have been read, so the cursor is closed before the component
        // check starts.
        q.finish();
        TResultadoItem r;
        // All or nothing: a kit line of 4 gets 4 when the components cover it and 0 otherwise,
        // never 2 or 3. The details left in r are not used.
        e.disponivel = c.itens.ValidarComposicao(produto, qtd, r) ? qtd : Currency{};
    } else {
        e.disponivel = Currency::fromVariant(q.value(1));
    }
    return e;
}

// --- Common frame of the pages that copy items ---------------------------------------------------

class TFonteCopia : public TFonteImportacao
{
public:
    // Final, so that no page can skip the transaction or the check for items; a page supplies only
    // its texts and Copiar.
    TResultadoImportacao Importar(TContextoImportacao& c, int codigo) const final
    {
        TResultadoImportacao r;
        const int venda = c.venda.vendaAtual;
        // With no current sale or no valid code the result is returned blank: neither a message
        // nor the error flag.
        if (venda < 1 || codigo < 1) return r;
        // Work left pending on the connection is the screen's own: committed before the import.
        c.dados.Commit();
        try {
            TransacaoDados t(c.dados.Conexao());
            // Asked inside the transaction and before Copiar, so a refusal here leaves the source
            // document unclaimed. Any row at all counts, since the query selects a constant.
            if (Valor(c.dados, kVendaAtualTemItens, {venda}).isValid()) {
                r.mensagem = MensagemVendaComItens();
                return r;
            }
            // On false the transaction ends without Confirma, and r keeps the message the page
            // wrote.
            if (Copiar(c, codigo, venda, r)) {
                TPontosDeFalha::Passar("importacao-antes-de-confirmar");
                t.Confirma();
            }
        } catch (const ErroBanco& e) {
            // Copiar may already have set the success flags and warnings when the failure comes,
            // for instance from the commit itself. Clearing r keeps them from reaching the cashier
            // along with the error.
            r = {};
            r.erro = true;
            // A lock conflict is taken to mean that another terminal is busy with the same
            // document, so the page's own text replaces the database message.
            r.mensagem = e.tipo() == TipoErroBanco::Bloqueio
                             ? MensagemOutroTerminal()
                             : QStringLiteral("Importação não efetuada:\n") + QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            r = {};
            r.erro = true;
            r.mensagem = QStringLiteral("Importação não efetuada:\n") + QString::fromUtf8(e.what());
        }
        return r;
    }

protected:
    virtual QString MensagemVendaComItens() const = 0;
    virtual QString MensagemOutroTerminal() const = 0;
    // Inside the import's transaction: claims the source, writes the sale's header and items.
    // True to commit; `r` says what the cashier is told.
    virtual bool Copiar(TContextoImportacao& c, int codigo, int venda, TResultadoImportacao& r) const = 0;

    // An argument left as an empty QVariant keeps that column of the sale. The exception is
    // cliente, which must already have had the default applied.
    static void cabecalho(TContextoImportacao& c, int venda, const QVariant& obs, const QVariant& vendedor,
                          const QVariant& cliente, const QVariant& orcamento = {}, const QVariant& os = {})
    {
        Executa(c.dados, kCabecalhoVenda, {obs, vendedor, cliente, orcamento, os, venda});
    }
    static void sucesso(TResultadoImportacao& r)
    {
        // Called as the last step of a Copiar, once the items are in. These flags are provisional
        // until the frame has committed.
        r.importado = r.fechar = true;
        r.mensagem = QStringLiteral("Importação realizada com sucesso!");
    }
};

// Page 1: a finished quote.
class TFonteOrcamento final : public TFonteCopia
{
public:
    TPaginaImportacao Pagina() const override { return TPaginaImportacao::Orcamento; }
    // The unnamed last argument is the company; kListaOrcamentos has no placeholder for it.
    QList<TLinhaImportacao> Listar(QSqlDatabase db, const TFiltroImportacao& f, int) const override
    {
        QList<TLinhaImportacao> r;
        const auto p = parametrosFiltro(f);
        if (!p) return r;
        QSqlQuery q = consulta(db, kListaOrcamentos, *p);
        while (q.next()) {
            TLinhaImportacao l;
            l.codigo = q.value(0).toInt();
            l.cliente = q.value(1).toString().trimmed();
            l.data = q.value(2).toDate();
            l.total = Currency::fromVariant(q.value(3));
            r << l;
        }
        return r;
    }

protected:
    QString MensagemVendaComItens() const override
    {
        return QStringLiteral("Atenção! Não à possível importar ORÇAMENTO.\r+ Venda atual possui ITENS cadastrados!");
    }
    QString MensagemOutroTerminal() const override
    {
        return QStringLiteral("Este orçamento está sendo importado em outro terminal.");
    }
    bool Copiar(TContextoImportacao& c, int codigo, int venda, TResultadoImportacao& r) const override
    {
        // The order matters from here: read the quote, claim it, write the header, then copy the
        // items.
        QSqlQuery o = Executa(c.dados, kOrcamento, {codigo});
        // Both tests lead to the same message: the quote was not in status F when read, or it
        // stopped being so before the claim.
        if (!o.next() || Executa(c.dados, kClamaOrcamento, {codigo}).numRowsAffected() != 1) {
            r.mensagem = QStringLiteral("Orçamento não encontrado!");
            return false;
        }
        // The values are taken out now because the finish below closes the cursor they come from.
        const QVariant obs = o.value(0).toString(), vendedor = o.value(1), cliente = o.value(2);
        o.finish();
        TPontosDeFalha::Passar("importacao-fonte-clamada");
        cabecalho(c, venda, obs, vendedorOuNulo(vendedor), clienteOuPadrao(c.par, cliente), codigo);
        // The lines are gathered first and the cursor closed before inserting, so no read stays
        // open on the connection while the sale is written.
        QList<TItemImportado> itens;
        QSqlQuery i = Executa(c.dados, kItensOrcamento, {codigo});
        while (i.next()) {
            TItemImportado it;
            it.produto = i.value(0).toInt();
            it.qtd = Currency::fromVariant(i.value(1));
            it.preco = Currency::fromVariant(i.value(2));
            it.grade = inteiro(i.value(3));
            it.desconto = Currency::fromVariant(i.value(4));
            itens << it;
        }
        i.finish();
        int copiados = 0;
        for (const TItemImportado& it : itens) {
            const TEstoqueItem e = estoqueItem(c, it.produto, it.qtd);
            // A short line is dropped whole, not reduced: with 3 in stock and 5 quoted, nothing is
            // copied and a warning is added. An exact match, 5 of 5, passes.
            if (e.limitado && it.qtd > e.disponivel) {
                r.avisos << QStringLiteral("Produto: ") + e.descricao + QStringLiteral("\r\n") +
                                QStringLiteral("Estoque Atual: ") + doisDecimais(e.disponivel) +
                                QStringLiteral("\r\n") + QStringLiteral("Quantidade no Orçamento: ") +
                                doisDecimais(it.qtd) + QStringLiteral("\r\n") +
                                QStringLiteral("Não tem estoque suficiente.");
                continue;
            }
            c.itens.InserirItemImportado(venda, it);
            TPontosDeFalha::Passar("importacao-item-copiado");
            // Counts the lines that really went in; zero decides between handing the quote back
            // and reporting success.
            ++copiados;
        }
        // Set for both outcomes below, so fechar is true even when nothing was copied.
        r.fechar = true;
        if (copiados == 0) {
            // Nothing copied: the quote stays to be imported; the header keeps what it took.
            Executa(c.dados, kDevolveOrcamento, {codigo});
            // The header has been written and will be committed, so importado is true although no
            // item came across.
            r.importado = true;
            r.mensagem = QStringLiteral("Sem produtos para serem importados.\r\nImportação não efetuada.");
            // True is needed to commit the header and the quote's return to status F. Warnings
            // gathered for the dropped lines stay in r.
            return true;
        }
        sucesso(r);
        return true;
    }
};

// Page 2: a finished service order, its discounts spread per category.
class TFonteOS final : public TFonteCopia
{
public:
    TPaginaImportacao Pagina() const override { return TPaginaImportacao::OS; }
    QList<TLinhaImportacao> Listar(QSqlDatabase db, const TFiltroImportacao& f, int) const override
    {
        QList<TLinhaImportacao> r;
        const auto p = parametrosFiltro(f);
        if (!p) return r;
        QSqlQuery q = consulta(db, kListaOS, *p);
        while (q.next()) {
            TLinhaImportacao l;
            l.codigo = q.value(0).toInt();
            // kListaOS brings only the customer's code, so the code is shown as text, or nothing
            // when it is null.
            l.cliente = q.value(1).isNull() ? QString() : QString::number(q.value(1).toInt());
            l.data = q.value(2).toDate();
            l.total = Currency::fromVariant(q.value(3));
            r << l;
        }
        return r;
    }

protected:
    QString MensagemVendaComItens() const override
    {
        return QStringLiteral("Atenção! Não à possível importar OS.\r+ Venda atual possui ITENS cadastrados!");
    }
    QString MensagemOutroTerminal() const override
    {
        return QStringLiteral("Esta OS está sendo importada em outro terminal.");
    }
    // Unlike the other copying pages, this one does not call estoqueItem: each line is handed over
    // with its full quantity. The lines are all read before any is inserted, because the discount
    // shares depend on the whole category.
    bool Copiar(TContextoImportacao& c, int codigo, int venda, TResultadoImportacao& r) const override
    {
        {
            // Its goods would be sold, or taken out of stock, a second time.
            QSqlQuery f = Executa(c.dados, kOSJaFaturada, {codigo});
            // A code with no row falls through, and the read below reports it as not found. When
            // both conditions hold, the NF-e text wins.
            if (f.next() && (f.value(0).toInt() > 0 || !f.value(1).isNull())) {
                r.mensagem = f.value(0).toInt() > 0
                                 ? QStringLiteral("Esta OS já tem NF-e gerada pela própria OS: não pode ser importada.")
                                 : QStringLiteral("Esta OS já baixou o estoque de suas peças: fature-a pela própria OS.");
                return false;
            }
        }
        QSqlQuery o = Executa(c.dados, kOS, {codigo});
        // The claim repeats the status test of kOS, so of two terminals that both read the order
        // as finished only one goes on.
        if (!o.next() || Executa(c.dados, kClamaOS, {codigo}).numRowsAffected() != 1) {
            r.mensagem = QStringLiteral("OS não encontrada!");
            return false;
        }
        const QVariant cliente = o.value(0);
        // Parts, materials, services: subtotal and discount of each.
        std::array<Currency, 3> subtotal{}, desconto{};
        // Column 0 is the customer, so the pairs sit at 1 and 2 for parts, 3 and 4 for materials,
        // 5 and 6 for services.
        for (int k = 0; k < 3; ++k) {
            subtotal[size_t(k)] = Currency::fromVariant(o.value(1 + 2 * k));
            desconto[size_t(k)] = Currency::fromVariant(o.value(2 + 2 * k));
        }
        o.finish();
        // No salesperson is read from the order: the configured default is used, or null to keep
        // the sale's own. The order's code goes last, into FK_OS, and the quote's place stays
        // empty.
        cabecalho(c, venda, {}, c.par.VENDEDOR_PADRAO > 0 ? QVariant(c.par.VENDEDOR_PADRAO) : QVariant(),
                  clienteOuPadrao(c.par, cliente), {}, codigo);
        struct Linha
        {
            TItemImportado item;
            // Index into the three-element arrays: 0 parts, 1 materials, 2 services.
            int categoria = 2;
        };
        QList<Linha> linhas;
        // Line values per category, in reading order. The shares come back in the same positions,
        // which is what links them to their lines again.
        std::array<QList<Currency>, 3> valores;
        QSqlQuery i = Executa(c.dados, kItensOS, {codigo});
        while (i.next()) {
            Linha l;
            l.item.produto = i.value(0).toInt();
            l.item.qtd = Currency::fromVariant(i.value(1));
            l.item.preco = Currency::fromVariant(i.value(2));
            l.item.comPercentual = true;
            const QString tipo = i.value(3).toString().trimmed().toUpper();
            // Whatever is not P or M, blank included, falls into services, so the index is always
            // within range.
            l.categoria = tipo == QLatin1String("P") ? 0 : tipo == QLatin1String("M") ? 1 : 2;
            valores[size_t(l.categoria)] << MultiplicaABNT(l.item.qtd, l.item.preco);
            linhas << l;
        }
        i.finish();
        std::array<QList<Currency>, 3> partes;
        // Each category's discount is spread over its own lines only; a discount on services never
        // lowers the price of a part.
        for (size_t k = 0; k < 3; ++k) partes[k] = RatearDescontoCategoria(valores[k], desconto[k], subtotal[k]);
        // The next unused share of each category.
        std::array<int, 3> usados{};
        for (Linha& l : linhas) {
            // For lines typed P, S, P the shares taken are the first of parts, the first of
            // services and the second of parts. The sale's lines thus keep the order's sequence
            // although the shares are grouped.
            l.item.desconto = partes[size_t(l.categoria)].value(usados[size_t(l.categoria)]++);
            c.itens.InserirItemImportado(venda, l.item);
        }
        sucesso(r);
        return true;
    }
};

// Page 3: an open web order.
class TFontePedidoWeb final : public TFonteCopia
{
public:
    TPaginaImportacao Pagina() const override { return TPaginaImportacao::PedidoWeb; }
    QList<TLinhaImportacao> Listar(QSqlDatabase db, const TFiltroImportacao& f, int) const override
    {
        QList<TLinhaImportacao> r;
        const auto p = parametrosFiltro(f);
        if (!p) return r;
        QSqlQuery q = consulta(db, kListaPedidosWeb, *p);
        while (q.next()) {
            TLinhaImportacao l;
            l.codigo = q.value(0).toInt();
            l.vendedor = q.value(1).toString().trimmed();
            l.data = q.value(2).toDate();
            l.total = Currency::fromVariant(q.value(3));
            r << l;
        }
        return r;
    }

protected:
    QString MensagemVendaComItens() const override
    {
        return QStringLiteral("Atenção! Não à possível importar PEDIDO WEB.\r+ Venda atual possui ITENS cadastrados!");
    }
    QString MensagemOutroTerminal() const override
    {
        return QStringLiteral("Este pedido web está sendo importado em outro terminal.");
    }
    bool Copiar(TContextoImportacao& c, int codigo, int venda, TResultadoImportacao& r) const override
    {
        QSqlQuery w = Executa(c.dados, kPedidoWeb, {codigo});
        // The claim comes before any write to the sale, so a web order taken elsewhere leaves the
        // header untouched.
        if (!w.next() || Executa(c.dados, kClamaPedidoWeb, {codigo}).numRowsAffected() != 1) {
            r.mensagem = QStringLiteral("Pedido Web não encontrado!");
            return false;
        }
        // The sale gets no link column for a web order; its web code is recorded in the
        // observations.
        const QString obs = QStringLiteral("Pedido Web: ") + w.value(0).toString().trimmed();
        const QVariant vendedor = w.value(1), cliente = w.value(2);
        w.finish();
        cabecalho(c, venda, obs, vendedorOuNulo(vendedor), clienteOuPadrao(c.par, cliente));
        QList<TItemImportado> itens;
        QSqlQuery i = Executa(c.dados, kItensPedidoWeb, {codigo});
        while (i.next()) {
            TItemImportado it;
            it.produto = i.value(0).toInt();
            it.qtd = Currency::fromVariant(i.value(1));
            it.preco = Currency::fromVariant(i.value(2));
            it.grade = inteiro(i.value(3));
            itens << it;
        }
        i.finish();
        // Taken by value because the quantity may be lowered before the insert.
        for (TItemImportado it : itens) {
            const TEstoqueItem e = estoqueItem(c, it.produto, it.qtd);
            if (e.limitado) {
                // Nothing available, so the line is left out; this page adds no warning for it,
                // unlike the quote page.
                if (e.disponivel <= Currency{}) continue;
                // Cut to what is there: 5 ordered with 3 available becomes a line of 3.
                if (it.qtd > e.disponivel) it.qtd = e.disponivel;
            }
            c.itens.InserirItemImportado(venda, it);
        }
        sucesso(r);
        return true;
    }
};

// Page 4: a finished pre-sale, checked against what the pre-sale terminal promises of it.
class TFontePreVenda final : public TFonteCopia
{
public:
    TPaginaImportacao Pagina() const override { return TPaginaImportacao::PreVenda; }
    QList<TLinhaImportacao> Listar(QSqlDatabase db, const TFiltroImportacao& f, int) const override
    {
        QList<TLinhaImportacao> r;
        const auto p = parametrosFiltro(f);
        if (!p) return r;
        QSqlQuery q = consulta(db, kListaPreVendas, *p);
        while (q.next()) {
            TLinhaImportacao l;
            l.codigo = q.value(0).toInt();
            l.cliente = q.value(1).toString().trimmed();
            l.vendedor = q.value(2).toString().trimmed();
            l.data = q.value(3).toDate();
            l.total = Currency::fromVariant(q.value(4));
            r << l;
        }
        return r;
    }

protected:
    QString MensagemVendaComItens() const override
    {
        return QStringLiteral("Atenção! Não à possível importar PRÉ-VENDA.\rA venda atual possui ITENS cadastrados!");
    }
    QString MensagemOutroTerminal() const override
    {
        return QStringLiteral("Esta pré-venda está sendo importada em outro terminal.");
    }
    bool Copiar(TContextoImportacao& c, int codigo, int venda, TResultadoImportacao& r) const override
    {
        TPreVenda preVenda(c.dados);
        // The reading and the claim both go through TPreVenda, not through queries of this file.
        const std::optional<TPreVendaFinalizada> p = preVenda.LerFinalizada(codigo);
        if (!p) {
            r.mensagem = QStringLiteral("Pré-venda não encontrada!");
            return false;
        }
        // Checked before MarcarImportada, so a pre-sale refused here has not been marked as
        // imported. Unlike not being found, this refusal raises the error flag.
        if (const std::optional<QString> falha = p->Inconsistencia()) {
            r.erro = true;
            r.mensagem = QStringLiteral("Pré-venda não importada:\n") + *falha;
            return false;
        }
        // False is reported as not found, the same text as a failed read; nothing of the sale has
        // been written yet.
        if (!preVenda.MarcarImportada(codigo)) {
            r.mensagem = QStringLiteral("Pré-venda não encontrada!");
            return false;
        }
        TPontosDeFalha::Passar("importacao-fonte-clamada");
        cabecalho(c, venda, QStringLiteral("Pré-venda: ") + QString::number(codigo),
                  vendedorOuNulo(p->pedido.FK_VENDEDOR), clienteOuPadrao(c.par, p->pedido.ID_CLIENTE));
        for (const TItemPreVenda& i : p->itens) {
            TItemImportado it;
            it.produto = i.ID_PRODUTO;
            it.qtd = i.QTD;
            it.preco = i.PRECO;
            it.desconto = i.VDESCONTO;
            // A grade code of zero or below is passed on as 0, matching what the other pages give
            // for a null one.
            it.grade = i.FK_GRADE > 0 ? i.FK_GRADE : 0;
            const TEstoqueItem e = estoqueItem(c, it.produto, it.qtd);
            // Same rule as for web orders: skip when nothing is available, otherwise reduce to the
            // stock, with no warning.
            if (e.limitado) {
                if (e.disponivel <= Currency{}) continue;
                if (it.qtd > e.disponivel) it.qtd = e.disponivel;
            }
            c.itens.InserirItemImportado(venda, it);
            TPontosDeFalha::Passar("importacao-item-copiado");
        }
        sucesso(r);
        return true;
    }
};

// Page 0: a sale of this system made the current sale again.
class TFontePedido final : public TFonteImportacao
{
public:
    TPaginaImportacao Pagina() const override { return TPaginaImportacao::Pedido; }
    QList<TLinhaImportacao> Listar(QSqlDatabase db, const TFiltroImportacao& f, int empresa) const override
    {
        QList<TLinhaImportacao> r;
        const auto p = parametrosFiltro(f);
        if (!p) return r;
        // The company goes in front because its placeholder precedes the pattern and the period in
        // kListaPedidos.
        QSqlQuery q = consulta(db, kListaPedidos, QVariantList{empresa} + *p);
        while (q.next()) {
            TLinhaImportacao l;
            l.codigo = q.value(0).toInt();
            l.cliente = q.value(1).toString().trimmed();
            const QString obs = q.value(2).toString();
            // Only the displayed text is cut. The status below is worked out from the full text,
            // so a hold mark past the 180th character still counts.
            l.observacoes = obs.left(180);
            l.data = q.value(3).toDate();
            l.total = Currency::fromVariant(q.value(4));
            // The receipt subquery gives null when the sale has none; inteiro turns that into 0,
            // meaning not issued.
            const TSituacaoListada s = SituacaoPedidoListado(q.value(5).toString(), obs, inteiro(q.value(6)));
            l.status = s.texto;
            l.cor = s.cor;
            r << l;
        }
        return r;
    }

    // The stored sale itself becomes the current one, so no items are copied. The cheap refusals
    // and the supervisor's approval come before the transaction, so no claim is held while someone
    // is being asked; what may have changed by then is tested again inside it.
    TResultadoImportacao Importar(TContextoImportacao& c, int codigo) const override
    {
        TResultadoImportacao r;
        if (codigo < 1) return r;
        c.dados.Commit();
        // Fills r and also returns it, so that a refusal is one statement. Every refusal made
        // through it carries the error flag.
        auto recusa = [&r](const QString& texto) {
            r.erro = true;
            r.mensagem = texto;
            return r;
        };
        const QVariant lida = Valor(c.dados, kVendaReaberta, {codigo});
        if (!lida.isValid()) return recusa(QStringLiteral("Pedido não encontrado!"));
        const QString situacao = lida.toString().trimmed();
        if (situacao == QLatin1String("C")) return recusa(QStringLiteral("Não à possível importar Pedido Cancelado"));
        // What the sale's receipts and returns forbid, read again inside the reopening.
        auto impedimento = [&c, codigo]() -> QString {
            if (Valor(c.dados, kRecibosFinais, {codigo}).isValid())
                return QStringLiteral("Já existe NFC-e gerada para esta venda!");
            // A return already moved stock and money of this sale: reopened, its items and
            // receivables would be counted again.
            if (c.dados.VendaTemDevolucaoAtiva(codigo))
                return QStringLiteral("Esta venda possui DEVOLUCAO vinculada (aberta ou finalizada).\n"
                                      "Estorne/cancele a devolucao antes de reabrir a venda (tela Devolucao de "
                                      "Venda).");
            return {};
        };
        if (const QString motivo = impedimento(); !motivo.isEmpty()) return recusa(motivo);
        // A finished sale comes back with its receivables and cash undone: a supervisor says so.
        int supervisor = c.dados.eSupervisor ? c.dados.idUsuario : 0;
        if (situacao == QLatin1String("F") && !c.dados.eSupervisor) {
            const TAutorizacao a = c.autorizarSupervisor ? c.autorizarSupervisor() : TAutorizacao{};
            // A declined approval returns a blank result, without message or error flag, and
            // nothing has been changed.
            if (!a.autorizado) return r;
            supervisor = a.supervisor;
        }
        try {
            TransacaoDados t(c.dados.Conexao());
            // Claimed only as it was read: another terminal's change in between refuses.
            if (Executa(c.dados, kReabreVenda, {c.dados.idUsuario, c.dados.idCaixa, c.dados.Lote, codigo, situacao})
                    .numRowsAffected() != 1)
                return recusa(QStringLiteral("O pedido foi alterado em outro terminal. Pesquise novamente."));
            // A receipt or return may have appeared while the supervisor was being asked.
            // Returning here skips Confirma, so the status change above is not confirmed.
            if (const QString motivo = impedimento(); !motivo.isEmpty()) return recusa(motivo);
            // Comes after the claim and the second check, so the finances are undone only for a
            // sale this terminal really took.
            c.dados.EstornaFinanceiro(codigo);
            // Clears this cash register's reserved sales that have no items and no table. The
            // reopened sale now has status X and this register too, so its code is excluded
            // explicitly; otherwise it could be deleted if it had no items.
            if (c.dados.idCaixa > 0) Executa(c.dados, kReservadasVazias, {c.dados.idCaixa, codigo});
            // Who reopened it, approved by whom, from which status: with the reopening or not at all.
            QSqlQuery v = Executa(c.dados, kTotaisReaberta, {codigo});
            if (v.next()) {
                const int itens = v.value(3).toInt();
                const Currency subtotal = Currency::fromVariant(v.value(0)),
                               desconto = Currency::fromVariant(v.value(1)), total = Currency::fromVariant(v.value(2));
                // Closed once the totals are copied out, before the audit event is written over
                // the same connection.
                v.finish();
                TAuditoriaTarnelo(c.dados.Conexao(), &c.dados)
                    .NovoEvento(QStringLiteral("REABRE_VENDA"), codigo, c.dados.idUsuario, supervisor, c.dados.Lote,
                                itens, subtotal, desconto, total, {}, {}, QStringLiteral("Importação (F5)"), {},
                                QStringLiteral("Situação anterior: ") + situacao);
            }
            t.Confirma();
        } catch (const ErroBanco& e) {
            return recusa(e.tipo() == TipoErroBanco::Bloqueio
                              ? QStringLiteral("Este pedido está sendo usado em outro terminal.")
                              : QStringLiteral("Importação não efetuada:\n") + QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            return recusa(QStringLiteral("Importação não efetuada:\n") + QString::fromUtf8(e.what()));
        }
        // Done only after the commit: on any refusal or failure above, the cashier's current sale
        // stays what it was.
        c.venda.vendaAtual = codigo;
        r.importado = r.fechar = true;
        r.mensagem = QStringLiteral("Importação realizada com sucesso!");
        return r;
    }
};

// Numbers the cloned connections so that listings running at the same time get different names.
// Atomic because it is incremented on pool threads.
QAtomicInt g_listas{0};

} // namespace

TSituacaoListada SituacaoPedidoListado(const QString& situacao, const QString& observacoes, int numeroNFCe)
{
    // Status letters are compared trimmed and in upper case, so a stored g with padding is still
    // recognised.
    const QString s = situacao.trimmed().toUpper();
    // The hold mark is a piece of text inside the observations. It changes the label only for X
    // and G: G with the mark gives EM ESPERA, without it GRAVADA.
    const bool espera = observacoes.contains(QLatin1String("ESPERA Tarnelo"), Qt::CaseInsensitive);
    if (s == QLatin1String("C")) return {QStringLiteral("CANCELADA"), TCorImportacao::Cancelada};
    if (s == QLatin1String("X"))
        return espera ? TSituacaoListada{QStringLiteral("EM USO"), TCorImportacao::EmUso}
                      : TSituacaoListada{QStringLiteral("RESERVADA"), TCorImportacao::Reservada};
    // For finished sales the receipt number alone decides: 1 or more means issued, 0 means none
    // was found.
    if (s == QLatin1String("F"))
        return numeroNFCe > 0 ? TSituacaoListada{QStringLiteral("NFCe EMITIDA"), TCorImportacao::NFCeEmitida}
                              : TSituacaoListada{QStringLiteral("FINALIZADA"), TCorImportacao::Finalizada};
    if (s == QLatin1String("G"))
        return espera ? TSituacaoListada{QStringLiteral("EM ESPERA"), TCorImportacao::EmEspera}
                      : TSituacaoListada{QStringLiteral("GRAVADA"), TCorImportacao::Janela};
    // A status not handled above gives a default entry, so the row is listed without a label.
    return {};
}

// Returns one share per value, in the same order. With values 60 and 40, a discount of 10 and a
// subtotal of 100, the first share is 6 and the last takes the rest, 4. The scale is the given
// subtotal, not the sum of the values: lines adding up to 50 under that same subtotal share only
// 5.
QList<Currency> RatearDescontoCategoria(const QList<Currency>& valores, Currency desconto, Currency subtotal)
{
    QList<Currency> partes;
    if (valores.isEmpty()) return partes;
    // The ratio desconto / subtotal, kept between 0 and 1: 0 without a subtotal.
    Currency d = desconto, base = subtotal;
    // Ratio 0 over 1 gives zero shares through the normal path and avoids dividing by a zero
    // subtotal.
    if (base <= Currency{} || d <= Currency{}) {
        d = {};
        base = Currency::fromInt(1);
    } else if (d > base) {
        // A discount of 120 on a subtotal of 100 counts as 100, a ratio of 1, so each line is
        // discounted by its full value.
        d = base;
    }
    Currency soma;
    for (Currency v : valores) soma += v;
    // Worked out once from the sum, so the amount to spread does not depend on how the single
    // shares are rounded.
    const Currency total = MultiplicaDivideAfastado(soma, d, base);
    // The amount already handed out, after the bounds below have been applied.
    Currency dados;
    for (int i = 0; i < valores.size(); ++i) {
        const Currency v = valores[i];
        // The last line takes the remainder and so absorbs the rounding. Three lines of 10 with a
        // discount of 10 on 30 get two rounded thirds, then 10 minus both.
        Currency parte = i + 1 == valores.size() ? total - dados : MultiplicaDivideAfastado(v, d, base);
        // Rounded earlier shares can push the last remainder slightly below zero or above its
        // line; these two bounds bring it back.
        if (parte < Currency{}) parte = {};
        if (parte > v) parte = v;
        dados += parte;
        partes << parte;
    }
    return partes;
}

TImportacaoVenda::TImportacaoVenda(TDados& dados, const TParametrosVenda& par, TItensVenda& itens, TVendaBalcao& venda,
                                   TAutorizador autorizarSupervisor)
    : m_contexto{dados, par, itens, venda, std::move(autorizarSupervisor)}
{
    // The array is indexed by the page's enum value, so a new page needs its source registered
    // here. The pointers are shared because a background listing keeps its own reference and may
    // still be running when this object is gone.
    m_fontes[size_t(TPaginaImportacao::Pedido)] = std::make_shared<TFontePedido>();
    m_fontes[size_t(TPaginaImportacao::Orcamento)] = std::make_shared<TFonteOrcamento>();
    m_fontes[size_t(TPaginaImportacao::OS)] = std::make_shared<TFonteOS>();
    m_fontes[size_t(TPaginaImportacao::PedidoWeb)] = std::make_shared<TFontePedidoWeb>();
    m_fontes[size_t(TPaginaImportacao::PreVenda)] = std::make_shared<TFontePreVenda>();
}

TImportacaoVenda::~TImportacaoVenda() = default;

QList<TLinhaImportacao> TImportacaoVenda::Listar(TPaginaImportacao pagina, const TFiltroImportacao& filtro)
{
    // Runs in the calling thread on the main connection, so the caller waits, and a database error
    // reaches it as an exception instead of a text.
    return Fonte(pagina).Listar(m_contexto.dados.Conexao(), filtro, m_contexto.par.Empresa);
}

// Returns at once; pronto is called later, in the thread of contexto, with the rows or with an
// error text and no rows. If contexto is destroyed first, pronto is not called.
void TImportacaoVenda::ListarEmSegundoPlano(TPaginaImportacao pagina, const TFiltroImportacao& filtro,
                                            QObject* contexto,
                                            std::function<void(QList<TLinhaImportacao>, QString)> pronto)
{
    // All that the task needs is copied out here, in the calling thread. The lambda does not
    // capture this, so it does not touch TDados or depend on this object's lifetime.
    const QString origem = m_contexto.dados.Conexao().connectionName();
    const std::shared_ptr<const TFonteImportacao> fonte = m_fontes[size_t(pagina)];
    const int empresa = m_contexto.par.Empresa;
    // Becomes null when the receiver is destroyed, which the task uses to give up delivering.
    QPointer<QObject> destino(contexto);
    QThreadPool::globalInstance()->start([origem, fonte, empresa, filtro, destino, pronto = std::move(pronto)] {
        QList<TLinhaImportacao> linhas;
        QString erro;
        const QString nome = origem + QStringLiteral("_lista_importacao_") + QString::number(++g_listas);
        {
            // Qt allows a connection to be used only in the thread that owns it, so the settings
            // are cloned by name and the clone is opened here. The surrounding block makes db and
            // its queries go away before removeDatabase, which needs the connection to be no
            // longer in use.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(origem, nome);
            // Set before any query, so decimal columns arrive without passing through a double on
            // their way to Currency.
            db.setNumericalPrecisionPolicy(QSql::HighPrecision);
            try {
                if (!db.open()) throw ErroBanco(db.lastError());
                linhas = fonte->Listar(db, filtro, empresa);
            } catch (const std::exception& e) {
                // Caught inside the task, as an exception must not leave a pool thread. The text
                // travels to pronto in its second argument.
                erro = QString::fromUtf8(e.what());
            }
            if (db.isOpen()) {
                // Ends the read before the connection is closed; skipped, like the close, when
                // opening failed.
                db.commit();
                db.close();
            }
        }
        // Without this, each listing would leave one more named connection registered in Qt.
        QSqlDatabase::removeDatabase(nome);
        if (!destino) return;
        // Queued, so that pronto runs from the event loop of the receiver's thread and may touch
        // its widgets, which a pool thread must not do.
        QMetaObject::invokeMethod(
            destino.data(),
            [destino, pronto, linhas = std::move(linhas), erro] {
                if (destino) pronto(linhas, erro);
            },
            Qt::QueuedConnection);
    });
}

TResultadoImportacao TImportacaoVenda::Importar(TPaginaImportacao pagina, int codigo)
{
    // Uses the shared context and the main connection, so it belongs in the thread that owns them.
    // A refusal comes back in the result, and its mensagem is what the cashier is to be shown.
    return Fonte(pagina).Importar(m_contexto, codigo);
}
