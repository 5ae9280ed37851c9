/*
 * Writes, changes and removes the lines of a sale and keeps product stock, kit component rows and
 * the sale's totals in step with them. A typed item enters through InsereItem, which repeats
 * tentarInsercao on lock conflicts; that offers the item to inserirComum first and, when it
 * declines, goes through the checks, the grouping and the general insertion. Later edits meet in
 * SalvarLinha and removals in ExcluirItem, and both recompute the totals before they confirm their
 * transaction. m_loteValido carries the batch from ValidarItem to the insertion, so the checks
 * must come before the write. The retaguarda flag selects the back office's rules, under which an
 * insertion moves no stock and the totals are summed differently.
 */
#include "pos/sale/ItensVenda.h"

#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/LimitesItem.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/TransacaoDados.h"
#include "pos/sale/BancoVenda.h"

#include <QDateTime>
#include <QSqlQuery>

#include <optional>

using venda::Executa;
using venda::Valor;

namespace {

// Taken from LimitesItem so that the quantity refusals of the typed and the imported items share
// one ceiling.
constexpr Currency kQtdMaxima = LimitesItem::kQuantidadeMaxima;

// Serves the log line of InsereItem: always three places and a decimal comma, so 1.5 is logged as
// "1,500".
QString num3(Currency v)
{
    return v.toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The program's own clock, not the system date directly, so that the promotion check and the
// EMPROMO flag stored in the line agree on which day it is.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// No value for a blank field, so that the caller picks the default: InsereItem takes a blank price
// as 0, which is refused later, and a blank quantity as 1. A text that parse finds no value in
// falls to the same defaults.
std::optional<Currency> lerCampo(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? std::nullopt : Currency::parse(t);
}

// A new line of the sale in one statement: the line (its key from the sale items' sequence, ITEM
// last + 1), the product's real balance moved by BAIXA when it is not 0 (the stock module's relative
// update of a product with stock of its own, kSomaReal), and, with TOTAIS 1, the sale's totals as
// AtualizarTotais sums them; answers the line's key, the sums and the discount's percentage as it
// stood (the caller writes a percentage that changes). It runs when its one row is fetched: a
// failure (a lock conflict, a duplicate key) comes back from the fetch.
const char* const kGravarItem =
    "EXECUTE BLOCK (FKVENDA TYPE OF COLUMN VENDAS_DETALHE.FKVENDA = ?, FK_MESA TYPE OF COLUMN VENDAS_DETALHE.FK_MESA = ?, "
    "ID_PRODUTO TYPE OF COLUMN VENDAS_DETALHE.ID_PRODUTO = ?, COD_BARRA TYPE OF COLUMN VENDAS_DETALHE.COD_BARRA = ?, "
    "QTD TYPE OF COLUMN VENDAS_DETALHE.QTD = ?, E_MEDIO TYPE OF COLUMN VENDAS_DETALHE.E_MEDIO = ?, "
    "PRECO TYPE OF COLUMN VENDAS_DETALHE.PRECO = ?, PR_CUSTO TYPE OF COLUMN VENDAS_DETALHE.PR_CUSTO = ?, "
    "VALOR TYPE OF COLUMN VENDAS_DETALHE.VALOR_ITEM = ?, TOTAL TYPE OF COLUMN VENDAS_DETALHE.TOTAL = ?, "
    "UNIDADE TYPE OF COLUMN VENDAS_DETALHE.UNIDADE = ?, OBSERVACAO TYPE OF COLUMN VENDAS_DETALHE.OBSERVACAO = ?, "
    "FK_GRADE TYPE OF COLUMN VENDAS_DETALHE.FK_GRADE = ?, FK_LOTE TYPE OF COLUMN VENDAS_DETALHE.FK_LOTE = ?, "
    "ID_SERIAL TYPE OF COLUMN VENDAS_DETALHE.ID_SERIAL = ?, EMPROMO TYPE OF COLUMN VENDAS_DETALHE.EMPROMO = ?, "
    "SITUACAO TYPE OF COLUMN VENDAS_DETALHE.SITUACAO = ?, BAIXA DOUBLE PRECISION = ?, TOTAIS SMALLINT = ?) "
    "RETURNS (CODIGO TYPE OF COLUMN VENDAS_DETALHE.CODIGO, SUBTOTAL TYPE OF COLUMN VENDAS_MASTER.SUBTOTAL, "
    "DESCONTO TYPE OF COLUMN VENDAS_MASTER.DESCONTO, PERCENTUAL TYPE OF COLUMN VENDAS_MASTER.PERCENTUAL) AS "
    "BEGIN "
    "INSERT INTO VENDAS_DETALHE (FKVENDA, FK_MESA, ID_PRODUTO, ITEM, COD_BARRA, QTD, E_MEDIO, PRECO, PR_CUSTO, "
    "VALOR_ITEM, VDESCONTO, TOTAL, UNIDADE, QTD_DEVOLVIDA, ACRESCIMO, OS, OBSERVACAO, FK_GRADE, FK_LOTE, ID_SERIAL, "
    "EMPROMO, SITUACAO) VALUES (:FKVENDA, :FK_MESA, :ID_PRODUTO, (SELECT COALESCE(MAX(ITEM), 0) + 1 FROM "
    "VENDAS_DETALHE WHERE FKVENDA = :FKVENDA), :COD_BARRA, :QTD, :E_MEDIO, :PRECO, :PR_CUSTO, :VALOR, 0, :TOTAL, "
    ":UNIDADE, 0, 0, NULL, :OBSERVACAO, :FK_GRADE, :FK_LOTE, :ID_SERIAL, :EMPROMO, :SITUACAO) RETURNING CODIGO INTO "
    ":CODIGO; "
    "IF (BAIXA <> 0) THEN UPDATE PRODUTO SET QTD_ATUAL = COALESCE(QTD_ATUAL, 0) + :BAIXA "
    "WHERE CODIGO = :ID_PRODUTO AND (SERVICO IS NULL OR SERVICO = 'N'); "
    "IF (TOTAIS = 1) THEN UPDATE VENDAS_MASTER SET "
    "SUBTOTAL = (SELECT COALESCE(SUM(VALOR_ITEM), 0) FROM VENDAS_DETALHE WHERE FKVENDA = :FKVENDA), "
    "DESCONTO = (SELECT COALESCE(SUM(VDESCONTO), 0) FROM VENDAS_DETALHE WHERE FKVENDA = :FKVENDA), "
    "TOTAL = (SELECT COALESCE(SUM(TOTAL), 0) FROM VENDAS_DETALHE WHERE FKVENDA = :FKVENDA) + COALESCE(ACRESCIMO, 0) "
    "WHERE CODIGO = :FKVENDA RETURNING SUBTOTAL, DESCONTO, PERCENTUAL INTO :SUBTOTAL, :DESCONTO, :PERCENTUAL; "
    "SUSPEND; "
    "END";

// The common item of the counter in one exchange with the server, inside the item's own transaction
// (run through the connection's prepared statements): first the sale's issued receipt (NFCE: its
// number, nothing written), then the product's batches (LOTES 1 when it has any in stock: nothing
// written, the batch rules take it), then, as kGravarItem writes it with TOTAIS 1, the line without
// variant or batch, the product's balance moved by BAIXA and the sale's totals. Its one row comes back
// with the execution (the engine runs the block as a singleton SELECT: the row is suspended once).
const char* const kGravarItemComum =
    "EXECUTE BLOCK (FKVENDA TYPE OF COLUMN VENDAS_DETALHE.FKVENDA = ?, FK_MESA TYPE OF COLUMN VENDAS_DETALHE.FK_MESA = ?, "
    "ID_PRODUTO TYPE OF COLUMN VENDAS_DETALHE.ID_PRODUTO = ?, COD_BARRA TYPE OF COLUMN VENDAS_DETALHE.COD_BARRA = ?, "
    "QTD TYPE OF COLUMN VENDAS_DETALHE.QTD = ?, E_MEDIO TYPE OF COLUMN VENDAS_DETALHE.E_MEDIO = ?, "
    "PRECO TYPE OF COLUMN VENDAS_DETALHE.PRECO = ?, PR_CUSTO TYPE OF COLUMN VENDAS_DETALHE.PR_CUSTO = ?, "
    "VALOR TYPE OF COLUMN VENDAS_DETALHE.VALOR_ITEM = ?, TOTAL TYPE OF COLUMN VENDAS_DETALHE.TOTAL = ?, "
    "UNIDADE TYPE OF COLUMN VENDAS_DETALHE.UNIDADE = ?, OBSERVACAO TYPE OF COLUMN VENDAS_DETALHE.OBSERVACAO = ?, "
    "ID_SERIAL TYPE OF COLUMN VENDAS_DETALHE.ID_SERIAL = ?, EMPROMO TYPE OF COLUMN VENDAS_DETALHE.EMPROMO = ?, "
    "BAIXA DOUBLE PRECISION = ?) "
    "RETURNS (NFCE TYPE OF COLUMN NFCE_MASTER.NUMERO, LOTES SMALLINT, CODIGO TYPE OF COLUMN VENDAS_DETALHE.CODIGO, "
    "SUBTOTAL TYPE OF COLUMN VENDAS_MASTER.SUBTOTAL, DESCONTO TYPE OF COLUMN VENDAS_MASTER.DESCONTO, "
    "PERCENTUAL TYPE OF COLUMN VENDAS_MASTER.PERCENTUAL) AS "
    "BEGIN "
    "NFCE = NULL; "
    "SELECT FIRST 1 NUMERO FROM NFCE_MASTER WHERE FK_VENDA = :FKVENDA AND SITUACAO <> 'G' AND SITUACAO <> 'O' "
    "ORDER BY CODIGO INTO :NFCE; "
    "IF (COALESCE(NFCE, 0) > 0) THEN BEGIN SUSPEND; EXIT; END "
    "NFCE = 0; "
    "LOTES = 0; "
    "IF (EXISTS (SELECT 1 FROM ESTOQUE_LOTE WHERE FK_PRODUTO = :ID_PRODUTO AND COALESCE(QTD, 0) > 0 "
    "AND (ATIVO IS NULL OR ATIVO = 'S'))) THEN BEGIN LOTES = 1; SUSPEND; EXIT; END "
    "INSERT INTO VENDAS_DETALHE (FKVENDA, FK_MESA, ID_PRODUTO, ITEM, COD_BARRA, QTD, E_MEDIO, PRECO, PR_CUSTO, "
    "VALOR_ITEM, VDESCONTO, TOTAL, UNIDADE, QTD_DEVOLVIDA, ACRESCIMO, OS, OBSERVACAO, FK_GRADE, FK_LOTE, ID_SERIAL, "
    "EMPROMO, SITUACAO) VALUES (:FKVENDA, :FK_MESA, :ID_PRODUTO, (SELECT COALESCE(MAX(ITEM), 0) + 1 FROM "
    "VENDAS_DETALHE WHERE FKVENDA = :FKVENDA), :COD_BARRA, :QTD, :E_MEDIO, :PRECO, :PR_CUSTO, :VALOR, 0, :TOTAL, "
    ":UNIDADE, 0, 0, NULL, :OBSERVACAO, 0, 0, :ID_SERIAL, :EMPROMO, 'X') RETURNING CODIGO INTO :CODIGO; "
    "IF (BAIXA <> 0) THEN UPDATE PRODUTO SET QTD_ATUAL = COALESCE(QTD_ATUAL, 0) + :BAIXA "
    "WHERE CODIGO = :ID_PRODUTO AND (SERVICO IS NULL OR SERVICO = 'N'); "
    "UPDATE VENDAS_MASTER SET "
    "SUBTOTAL = (SELECT COALESCE(SUM(VALOR_ITEM), 0) FROM VENDAS_DETALHE WHERE FKVENDA = :FKVENDA), "
    "DESCONTO = (SELECT COALESCE(SUM(VDESCONTO), 0) FROM VENDAS_DETALHE WHERE FKVENDA = :FKVENDA), "
    "TOTAL = (SELECT COALESCE(SUM(TOTAL), 0) FROM VENDAS_DETALHE WHERE FKVENDA = :FKVENDA) + COALESCE(ACRESCIMO, 0) "
    "WHERE CODIGO = :FKVENDA RETURNING SUBTOTAL, DESCONTO, PERCENTUAL INTO :SUBTOTAL, :DESCONTO, :PERCENTUAL; "
    "SUSPEND; "
    "END";

// A lock conflict of the item's own transaction, to be taken again (the driver's text).
struct ConflitoDeTrava
{
    // Becomes the cashier's message only when the last attempt fails. The struct derives from
    // nothing on purpose of use: a handler for std::exception does not take it, so it passes
    // through to the one in InsereItem.
    QString texto;
};

// Shared by the general and the common path, so the refusal names the sale and the receipt in the
// same words whichever of them finds the receipt.
QString textoNFCeEmitida(int venda, int nfce)
{
    return QStringLiteral("Operação não permitida! Já existe uma NFC-e gerada para esta venda.\r\nVenda Nº: %1\r\n"
                          "NFC-e Número: %2")
        .arg(venda)
        .arg(nfce);
}

// The barcode the line keeps: the packaging's own when it is the taxable unit's, else the product's.
QString codigoDeBarras(const TEntradaProduto& e)
{
    // The blanks go before the cut, so they do not use up the 14 characters kept.
    // RemoverPorCodigoBarras looks lines up by this stored value, so a change in the trimming or
    // the length here changes which codes it finds.
    return (e.FEmbalagemEANTribAtual && !e.FEmbalagemAuxiliarAtual.isEmpty() ? e.FEmbalagemAuxiliarAtual
                                                                             : e.produto->CODBARRA)
        .trimmed()
        .left(14);
}

// For the S/N flag columns: null, blank and any text other than S count as no, while padding and
// lower case are accepted.
bool sim(const QVariant& v)
{
    return v.toString().trimmed().toUpper() == QLatin1String("S");
}

// A number as typed, without padding: "10", "12,5".
QString numeroSimples(Currency v)
{
    QString t = v.toString(4);
    // Zeros are stripped only behind a decimal point, otherwise "100" would shrink to "1". 12.5000
    // ends as "12.5", and 10.0000 first becomes "10." and then loses the point too.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

TItensVenda::TItensVenda(TDados& dados, const TParametrosVenda& parametros, TDMEstoque& estoque)
    : m_dados(dados), m_par(parametros), m_estoque(estoque)
{}

int TItensVenda::ProximoItem(int venda)
{
    return Valor(m_dados, QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?"),
                 {venda})
        .toInt();
}

// Moves the stock of one line from the quantity `anterior` to `qtd`, where movement "S" takes
// stock out and "E" brings it back. With `kit` empty the product and the composition calls are
// both made and the stock module sorts the kit out; false moves the product alone, true the
// components alone. Callers run it inside the transaction that writes the line, so that balance
// and line stand or fall together.
void TItensVenda::moverLinha(int produto, int grade, int lote, Currency qtd, const QString& movimento,
                             Currency anterior, std::optional<bool> kit)
{
    const double q = qtd.toDouble(), a = anterior.toDouble();
    // The stock module tells a kit apart itself; a caller that knows spares it the question.
    if (!kit)
        m_estoque.AtualizaEstoque(produto, q, a, movimento, QStringLiteral("R"), true);
    else if (!*kit)
        m_estoque.AtualizaEstoqueProduto(produto, q, a, movimento, QStringLiteral("R"), true);
    // The product and composition calls receive both quantities, but the variant and batch calls
    // take a single amount, so the difference is worked out here.
    Currency dif = qtd - anterior;
    QString mov = movimento;
    // A reduction is passed on as a positive amount in the other direction. A line cut from 5 to 3
    // under "S" gives 3 - 5 = -2, so 2 units return to the variant and the batch as "E".
    if (dif < Currency{}) {
        dif = -dif;
        mov = movimento == QLatin1String("E") ? QStringLiteral("S") : QStringLiteral("E");
    }
    if (grade > 0 && !dif.isZero()) m_estoque.AtualizaGrade(produto, grade, dif.toDouble(), mov, 0, true);
    if (lote > 0 && !dif.isZero()) m_estoque.AtualizaLote(produto, lote, dif.toDouble(), mov, true);
    if (!kit || *kit) m_estoque.AtualizaComposicao(produto, q, a, movimento, QStringLiteral("R"), true);
}

// Decides whether the typed item may enter the sale, and as a side effect leaves in m_loteValido
// the batch the insertion will use. The first rule that fails ends the check, with its text in
// r.mensagem; r.limparEntrada is set only where the typed entry should also be emptied.
bool TItensVenda::ValidarItem(TEntradaProduto& e, Currency p, Currency q, TResultadoItem& r)
{
    // The screen name must fit the mode, PVENDA for the back office and Tarnelo for the counter.
    // This refusal carries no message, so the caller gets a result that is neither ok nor
    // explained.
    if (m_dados.tela != (retaguarda ? QLatin1String("PVENDA") : QLatin1String("Tarnelo")) || !e.produto) return false;
    const TProdutoPesquisa& pr = *e.produto;
    // Only the Balcao page insists on the choice here. A variant code below 1 means that none was
    // chosen.
    if (!retaguarda && e.aba == TAbaVenda::Balcao && pr.Sim(pr.GRADE) && e.FGrade < 1) {
        r.mensagem = QStringLiteral("Atenção!\nO produto \"%1\" é vendido por grade (tamanho/cor).\n"
                                    "Selecione a grade desejada para continuar.\n\n"
                                    "Use Enter ou duplo-clique na grade. Esc cancela o item.")
                         .arg(pr.DESCRICAO.trimmed());
        return false;
    }
    if (m_par.Sim(m_par.BLOQUEAR_ESTOQUE_NEGATIVO)) {
        // The balance is read now, not from the loaded row: another till may have sold meanwhile.
        const Currency atual = Currency::fromVariant(
            Valor(m_dados, QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?"), {pr.CODIGO}));
        // A kit has no stock of its own: its components are checked by ValidarComposicao.
        if (!pr.Sim(pr.SERVICO) && !pr.EhKit()) {
            // Tested before the comparison with q so that it has its own message: a balance of -1
            // answers "Estoque Negativo!", a balance of 2 for a quantity of 3 "Estoque
            // insuficiente!". A balance equal to q passes and sells down to zero.
            if (atual < Currency{}) {
                r.mensagem = QStringLiteral("Estoque Negativo!");
                r.limparEntrada = true;
                return false;
            }
            if (atual < q) {
                r.mensagem = QStringLiteral("Estoque insuficiente!");
                r.limparEntrada = true;
                return false;
            }
        }
        // The product's balance covers all its variants together, so the chosen one is checked by
        // itself: 10 in stock with only 1 in the chosen size refuses a quantity of 2. The typed
        // entry is kept, so another variant can be picked.
        if (!retaguarda && pr.Sim(pr.GRADE)) {
            const Currency qg = Currency::fromVariant(
                Valor(m_dados, QStringLiteral("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = ? AND FK_PRODUTO = ?"),
                      {e.FGrade, pr.CODIGO}));
            if (qg < q) {
                r.mensagem = QStringLiteral("Quantidade Grade Insuficiente");
                return false;
            }
        }
    }
    // The valid batch found here is the one the insertion takes.
    const TDMEstoque::TLotesFEFO lotes = retaguarda ? TDMEstoque::TLotesFEFO{} : m_estoque.LotesFEFO(pr.CODIGO);
    // Assigned on every pass that gets this far, the back office included, so the batch of the
    // previous item cannot reach this one's line.
    m_loteValido = lotes.valido;
    // Refuses only a product that has batches but no valid one. A product without any batch also
    // shows 0 here, passes, and its line is written with batch 0.
    if (!retaguarda && m_loteValido == 0 && lotes.algum) {
        r.mensagem = QStringLiteral("Atenção!\nO produto \"%1\" controla lote, mas não há\n"
                                    "nenhum lote dentro da validade e com estoque disponível.\n\n"
                                    "Confira o cadastro de lotes do produto (validade e quantidade).")
                         .arg(pr.DESCRICAO.trimmed());
        return false;
    }
    return descontoPermitido(pr, p, r);
}

// Compares the price p with the discount the product allows. It reads only the loaded product row
// and the parameters and changes nothing but r, which is why inserirComum can call it as a trial
// and throw the answer away.
bool TItensVenda::descontoPermitido(const TProdutoPesquisa& pr, Currency p, TResultadoItem& r) const
{
    const Currency cem = Currency::fromInt(100);
    // A DESCONTO of 0 means no limit, and a base of 0 has nothing to compare. Multiplying instead
    // of dividing keeps rounding out of the decision: with base 50.00 and a maximum of 10, a price
    // of 45.00 gives 500 against 500 and passes, while 44.99 gives 501 and is refused.
    auto acimaDoMaximo = [&](Currency base) {
        if (pr.DESCONTO <= Currency{} || base <= Currency{}) return false;
        // 100 - p / base x 100 > DESCONTO, exactly: (base - p) x 100 > DESCONTO x base
        return MultiplicaABNT(base - p, cem, 4) > MultiplicaABNT(pr.DESCONTO, base, 4);
    };
    const QString maximo =
        retaguarda ? QStringLiteral("Desconto máximo para este produto é de") + numeroSimples(pr.DESCONTO) +
                         QLatin1Char('%')
                   : QStringLiteral("Desconto máximo para este produto à de") + pr.DESCONTO.toString(2) +
                         QLatin1Char('%');
    // In a promotion the discount is measured from the promotional price, not from PR_VENDA. With
    // PR_VENDA 100.00, promotion 80.00 and a maximum of 10, the lowest price accepted is 72.00.
    if (pr.EmPromocao(hoje())) {
        // With the parameter off a product in promotion takes no discount at all: any price below
        // the promotional one is refused, an equal or higher one passes.
        if (!m_par.Sim(m_par.DESCONTO_PROD_PROMO)) {
            if (p < pr.VIRTUAL_PRECO) {
                r.mensagem = retaguarda ? QStringLiteral("Não é permitido descontos para produtos em promoção!")
                                        : QStringLiteral("Não à permitido descontos para produtos em promoção!");
                return false;
            }
        } else if (acimaDoMaximo(pr.VIRTUAL_PRECO)) {
            r.mensagem = maximo;
            return false;
        }
    } else if (acimaDoMaximo(pr.PR_VENDA)) {
        r.mensagem = maximo;
        return false;
    }
    return true;
}

// Checks that the components' balances cover q kits. It answers true without looking further when
// the negative-stock block is off or the product is not a kit made up at the sale. A failing query
// comes back as a refusal with its text in r.mensagem.
bool TItensVenda::ValidarComposicao(int produto, Currency q, TResultadoItem& r)
{
    if (!m_par.Sim(m_par.BLOQUEAR_ESTOQUE_NEGATIVO)) return true;
    try {
        QSqlQuery k =
            Executa(m_dados, QStringLiteral("SELECT COMPOSICAO, FABRICADO FROM PRODUTO WHERE CODIGO = ?"), {produto});
        // A composed product that is also FABRICADO is not broken down into components.
        // GravarComposicao and InserirItemImportado make the same test, so the three have to
        // change together, or components would be checked but not recorded.
        if (!k.next() || !sim(k.value(0)) || sim(k.value(1))) return true;
        // Components that are services or composed products themselves are left out, so their
        // balances do not hold up the sale of the kit.
        QSqlQuery c =
            Executa(m_dados,
                    QStringLiteral("SELECT P.DESCRICAO, P.QTD_ATUAL, C.QUANTIDADE FROM PRODUTO_COMPOSICAO C "
                                   "JOIN PRODUTO P ON P.CODIGO = C.ID_PRODUTO WHERE C.FK_PRODUTO = ? "
                                   "AND COALESCE(P.SERVICO, 'N') <> 'S' AND COALESCE(P.COMPOSICAO, 'N') <> 'S'"),
                    {produto});
        while (c.next()) {
            // The need is per kit times the kits sold: 3 kits with 0.5 of a component need 1.5. A
            // balance of exactly 1.5 passes, and the first component that falls short ends the
            // check and is the one named.
            const Currency precisa = MultiplicaABNT(q, Currency::fromVariant(c.value(2)), 4);
            if (Currency::fromVariant(c.value(1)) < precisa) {
                r.mensagem = QStringLiteral("Estoque insuficiente do componente \"%1\" para montar o kit.")
                                 .arg(c.value(0).toString().trimmed());
                return false;
            }
        }
        return true;
    } catch (const std::exception& ex) {
        r.mensagem = QStringLiteral("Erro ao validar composição: ") + QString::fromUtf8(ex.what());
        return false;
    }
}

// Records which components, and how much of each, a line of `quantidade` kits uses; for a product
// that is no such kit it does nothing. It only adds rows, so a caller that changes an existing
// line must delete the old ones first, as agrupar does.
void TItensVenda::GravarComposicao(int codigoItem, int produto, Currency quantidade)
{
    QSqlQuery k =
        Executa(m_dados, QStringLiteral("SELECT COMPOSICAO, FABRICADO FROM PRODUTO WHERE CODIGO = ?"), {produto});
    if (!k.next() || !sim(k.value(0)) || sim(k.value(1))) return;
    k.finish();
    QSqlQuery c =
        Executa(m_dados, QStringLiteral("SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ?"),
                {produto});
    // The components are read completely and the query closed before the first insertion, so no
    // open cursor runs alongside the writes.
    QList<QPair<int, Currency>> componentes;
    while (c.next()) componentes.append({c.value(0).toInt(), Currency::fromVariant(c.value(1))});
    c.finish();
    for (const auto& [componente, qtd] : componentes) {
        // Multiplied with four places and stored with three: 3 kits of 0.1234 each give 0.3702,
        // recorded as 0.370.
        const Currency total = ArredondaABNT(MultiplicaABNT(quantidade, qtd, 4), 3);
        venda::InserirComChave(m_dados, "VENDAS_COMPOSICAO", [&] {
            return Executa(
                m_dados,
                QStringLiteral("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD, "
                               "QTD_DEVOLVIDA) VALUES (NEXT VALUE FOR GEN_VENDAS_COMPOSICAO_ID, ?, ?, ?, 0)"),
                {codigoItem, componente, total.toVariant()});
        });
    }
}

// Adds the quantity to a line of the sale that already holds the same product, variant and
// observation. True means the item was dealt with, which includes the refusal for exceeding a
// limit; r.ok tells the two apart. False means no such line exists and the caller must insert a
// new one.
bool TItensVenda::agrupar(TEntradaProduto& e, int vendaCodigo, const TItemDigitado& item, Currency q, Currency p,
                          TResultadoItem& r)
{
    const TProdutoPesquisa& pr = *e.produto;
    // Null observations and variants are read as '' and 0, so that a line stored without them
    // still matches an item typed without them. Among several matches the lowest ITEM receives the
    // quantity.
    QSqlQuery l = Executa(m_dados,
                          QStringLiteral("SELECT FIRST 1 CODIGO, FK_LOTE, QTD FROM VENDAS_DETALHE WHERE FKVENDA = ? "
                                         "AND ID_PRODUTO = ? AND COALESCE(OBSERVACAO, '') = ? "
                                         "AND COALESCE(FK_GRADE, 0) = ? AND SITUACAO = 'X' ORDER BY ITEM"),
                          {vendaCodigo, pr.CODIGO, item.observacao.trimmed(), e.FGrade});
    if (!l.next()) return false;
    const int codigo = l.value(0).toInt();
    // A line carries a single batch, so the added quantity is drawn from the one the line already
    // has.
    const int lote = l.value(1).toInt();
    const Currency qtdNova = Currency::fromVariant(l.value(2)) + q;
    l.finish();
    // The whole line is valued again from its new quantity, rounded once.
    const Currency valor = MultiplicaABNT(qtdNova, p);
    if (const QString acima = LimitesItem::Excede(qtdNova, p, valor); !acima.isEmpty()) {
        r.mensagem = acima;
        r.limparEntrada = true;
        return true;
    }
    // tentarInsercao already holds a transaction at this point and confirms it after seeing r.ok,
    // so the grouping belongs to the same unit as the checks made before it.
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados,
            QStringLiteral("UPDATE VENDAS_DETALHE SET QTD = ?, VALOR_ITEM = ?, "
                           "TOTAL = ? - COALESCE(VDESCONTO, 0) + COALESCE(ACRESCIMO, 0) WHERE CODIGO = ?"),
            {qtdNova.toVariant(), valor.toVariant(), valor.toVariant(), codigo});
    // Only the added quantity leaves the stock; what the line held before was taken out when it
    // was written.
    moverLinha(pr.CODIGO, e.FGrade, lote, q, QStringLiteral("S"));
    if (pr.EhKit()) {
        // The component rows hold amounts for the whole line, so they are replaced rather than
        // added to: a line of 2 kits that receives 1 more gets rows worked out for 3.
        Executa(m_dados, QStringLiteral("DELETE FROM VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = ?"), {codigo});
        GravarComposicao(codigo, pr.CODIGO, qtdNova);
    }
    AtualizarTotais(vendaCodigo);
    t.Confirma();
    e.RegistrarLogEntrada(QStringLiteral("InsereItem agrupado_restaurante"));
    r.ok = true;
    r.agrupado = true;
    r.codigoItem = codigo;
    r.limparEntrada = true;
    return true;
}

// Reads the typed fields, turns away entries that are no item, and repeats the insertion while
// lock conflicts undo it. A result without ok and without a message means there was nothing to
// insert; rule refusals come with a message, while an issued receipt and database failures come as
// EVenda.
TResultadoItem TItensVenda::InsereItem(TEntradaProduto& e, int vendaCodigo, const TItemDigitado& item)
{
    TResultadoItem r;
    // The total read from a scale label counts for one insertion only, so it is taken out of the
    // entry at once, even if the item is then refused. It travels on as a value, so every repeated
    // attempt still sees it.
    const Currency totalEtiqueta = e.FTotalEtiquetaPreco;
    e.FTotalEtiquetaPreco = {};
    const Currency p = lerCampo(item.preco).value_or(Currency{});
    // Rounded to three places before any check, so the checks, the stock and the line all see one
    // quantity: 2.3456 is handled as 2.346 throughout.
    const Currency q = ArredondaABNT(lerCampo(item.quantidade).value_or(Currency::fromInt(1)), 3);
    e.RegistrarLogEntrada(QStringLiteral("InsereItem inicio descricao=%1 preco=%2 qtd=%3 total=%4 produto=%5")
                              .arg(item.descricao, num3(p), num3(q), num3(lerCampo(item.total).value_or(Currency{})))
                              .arg(e.produto ? e.produto->CODIGO : 0));
    // This refusal and the two below are only logged; the screen gets an empty result and has
    // nothing to show.
    if (item.descricao.trimmed().startsWith(QLatin1Char('*'))) {
        e.RegistrarLogEntrada(QStringLiteral("InsereItem abortado descricao_iniciada_com_asterisco"));
        return r;
    }
    if (item.descricao.trimmed().isEmpty()) {
        e.RegistrarLogEntrada(QStringLiteral("InsereItem abortado descricao_vazia"));
        return r;
    }
    if (!e.produto) {
        e.RegistrarLogEntrada(QStringLiteral("InsereItem abortado qryPesqProd_vazio"));
        return r;
    }
    // Another terminal writing one of the item's rows at the same instant (two counters selling one
    // product: its balance) makes the item's transaction fail with a lock conflict; the item is
    // undone whole and taken again in a new transaction, a few times, before the cashier is told.
    constexpr int kTentativas = 5;
    // The loop has no condition of its own: it ends by the return, by an exception other than a
    // lock conflict, or by the fifth conflict.
    for (int tentativa = 1;; ++tentativa) {
        try {
            return tentarInsercao(e, vendaCodigo, item, p, q, totalEtiqueta);
        } catch (const ConflitoDeTrava& c) {
            e.RegistrarLogEntrada(QStringLiteral("InsereItem conflito_de_trava tentativa=%1").arg(tentativa));
            if (tentativa >= kTentativas)
                throw EVenda(c.texto + QStringLiteral("\nEntre em contato com o suporte!"));
            // The pause grows with each conflict, 10, 20, 30 and 40, giving the other terminal
            // more time to finish. After the fifth there is no pause, because the error has
            // already been thrown.
            TAmbiente::Atual().Aguardar(10 * tentativa);
        }
    }
}

// One attempt at the whole item. A refusal returns r without confirming `t`, and an exception
// leaves the same way, so in both cases the transaction's end undoes what was done. The order
// matters: receipt, price and quantity, the stock and batch checks, grouping, and only then the
// new line.
TResultadoItem TItensVenda::tentarInsercao(TEntradaProduto& e, int vendaCodigo, const TItemDigitado& item, Currency p,
                                           Currency q, Currency totalEtiqueta)
{
    TResultadoItem r;
    // The whole item, from the sale's receipt check to its totals, in one transaction: the reads
    // share it (no transaction of their own each) and a refusal leaves nothing behind.
    std::optional<TransacaoDados> t;
    // A lock conflict in a transaction of the item's own goes up to InsereItem to be taken again;
    // inside the caller's transaction it is the caller's (it fails as any other error).
    auto conflito = [&](const ErroBanco& b) {
        // When the condition does not hold this simply returns, so each handler that calls it must
        // still throw something itself.
        if (b.tipo() == TipoErroBanco::Bloqueio && t && t->Propria()) throw ConflitoDeTrava{QString::fromUtf8(b.what())};
    };
    try {
        t.emplace(m_dados.Conexao());
    } catch (const std::exception& ex) {
        throw EVenda(QStringLiteral("Erro ao inserir item no Tarnelo: %1").arg(QString::fromUtf8(ex.what())));
    }
    // An empty answer means the common path declined without writing, and the general path goes on
    // in the same transaction. When it does answer, the transaction has already been confirmed
    // there.
    if (std::optional<TResultadoItem> comum = inserirComum(e, vendaCodigo, item, p, q, totalEtiqueta, *t))
        return *comum;
    try {
        if (const int nfce = venda::NumeroNFCeEmitida(m_dados, vendaCodigo)) {
            e.LimparCampos();
            throw EVenda(textoNFCeEmitida(vendaCodigo, nfce));
        }
    } catch (const std::exception& ex) {
        throw EVenda(QStringLiteral("Erro ao inserir item no Tarnelo: %1").arg(QString::fromUtf8(ex.what())));
    }
    if (p <= Currency{}) {
        e.RegistrarLogEntrada(QStringLiteral("InsereItem abortado preco_invalido"));
        r.mensagem = QStringLiteral("Produto está com o preço inválido");
        return r;
    }
    // The quantity arrives rounded, so a typed 0.0004 has become 0.000 and is refused here instead
    // of producing a line without quantity.
    if (q <= Currency{}) {
        e.RegistrarLogEntrada(QStringLiteral("InsereItem abortado quantidade_invalida"));
        r.mensagem = QStringLiteral("Produto está com a quantidade inválida");
        return r;
    }
    // Unlike the two refusals above, this one also empties the entry.
    if (q > kQtdMaxima) {
        r.mensagem = QStringLiteral("Produto está com a quantidade inválida");
        r.limparEntrada = true;
        return r;
    }
    const TProdutoPesquisa& pr = *e.produto;
    try {
        // Must run before anything is written: it sets the m_loteValido read further down, and
        // agrupar writes the line as soon as it finds a match.
        if (!ValidarItem(e, p, q, r)) return r;
        if (!ValidarComposicao(pr.CODIGO, q, r)) return r;
        if (e.aba == TAbaVenda::Mesas && m_par.Sim(m_par.RESTAURANTE_AGRUPAR_ITENS)) {
            if (agrupar(e, vendaCodigo, item, q, p, r)) {
                // A grouping refused for a limit has written nothing, so there is nothing to
                // confirm and the result is returned as it is.
                if (r.ok) t->Confirma();
                return r;
            }
        }
    } catch (const ErroBanco& b) {
        conflito(b);
        throw;
    }

    try {
        const Currency valor = valorDoItem(e, p, q, totalEtiqueta);
        // Checked on the final value, which for a scale label or a packaging is not simply p times
        // q, so the earlier quantity check cannot stand in for it.
        if (const QString acima = LimitesItem::Excede(q, p, valor); !acima.isEmpty()) {
            e.RegistrarLogEntrada(QStringLiteral("InsereItem abortado acima_do_limite"));
            r.mensagem = acima;
            r.limparEntrada = true;
            return r;
        }
        const QString codBarra = codigoDeBarras(e);
        const int lote = m_loteValido;
        const int serial = e.vSerie.toInt();

        // The values are bound by position and must follow the parameter order of kGravarItem. The
        // item's value appears twice because a new line has neither discount nor surcharge, so its
        // total equals its value. The table number is kept only on the Mesas page, and the
        // observation is dropped on the Balcao page.
        QVariantList valores{vendaCodigo,
                                   e.aba == TAbaVenda::Mesas && mesaAtual > 0 ? QVariant(mesaAtual) : QVariant(),
                                   pr.CODIGO,
                                   codBarra,
                                   q.toVariant(),
                                   pr.E_MEDIO.toVariant(),
                                   p.toVariant(),
                                   pr.PR_CUSTO.toVariant(),
                                   valor.toVariant(),
                                   valor.toVariant(),
                                   pr.UNIDADE.left(3),
                                   e.aba == TAbaVenda::Balcao ? QString() : item.observacao.trimmed().left(150),
                                   retaguarda ? QVariant() : QVariant(e.FGrade > 0 ? e.FGrade : 0),
                                   retaguarda ? QVariant() : QVariant(lote),
                                   retaguarda ? QVariant() : QVariant(serial),
                                   pr.EmPromocao(hoje()),
                                   retaguarda ? QVariant() : QVariant(QStringLiteral("X"))};
        // A product with its own stock and neither variant nor batch moves its balance in the same
        // statement; a kit, a variant or a batch goes through the stock module afterwards.
        const bool kit = pr.EhKit();
        // The back office is excluded because its insertion moves no stock. The other three cases
        // touch more than the product's balance, and moverLinha handles them after the line
        // exists.
        const bool baixaNoComando = !retaguarda && !kit && e.FGrade <= 0 && lote <= 0;
        // The block adds BAIXA to the balance, so a sale of 2 passes -2, and 0 switches that
        // update off. The back office passes TOTAIS 0 because the block's sums follow the
        // counter's rules.
        valores << (baixaNoComando ? -q.toDouble() : 0.0) << (retaguarda ? 0 : 1);
        const QVariantList gravado = venda::InserirComChave(m_dados, "VENDAS_DETALHE", [&] {
            QSqlQuery ins = Executa(m_dados, QString::fromLatin1(kGravarItem), valores);
            // Raised inside the callback, so that a failure met while fetching reaches
            // InserirComChave just like one from Executa.
            if (!ins.next()) throw ErroBanco(ins.lastError());
            return QVariantList{ins.value(0), ins.value(1), ins.value(2), ins.value(3)};
        });
        const int codigo = gravado.value(0).toInt();
        if (!retaguarda) {
            // The kit flag is already known and passed on, so for a kit only the components move
            // and the stock module is not asked again.
            if (!baixaNoComando) moverLinha(pr.CODIGO, e.FGrade, lote, q, QStringLiteral("S"), {}, kit);
            if (kit) GravarComposicao(codigo, pr.CODIGO, q);
        }
        if (pr.QTD_ATACADO > Currency{} && pr.PRECO_ATACADO > Currency{})
            AplicarPrecoAtacado(pr.CODIGO, vendaCodigo);
        else if (retaguarda)
            AtualizarTotais(vendaCodigo);
        else
            acertarPercentual(vendaCodigo, gravado.value(1), gravado.value(2), gravado.value(3));
        t->Confirma();
        e.RegistrarLogEntrada(QStringLiteral("InsereItem concluido"));
        // The packaging is forgotten only after the commit. Cleared earlier, a repeated attempt
        // would value the item and choose its barcode without it.
        e.FEmbalagemAuxiliarAtual.clear();
        e.FEmbalagemEANTribAtual = false;
        r.ok = true;
        r.codigoItem = codigo;
        r.limparEntrada = true;
        return r;
    } catch (const ErroBanco& ex) {
        // A conflict in the item's own transaction leaves here for another attempt; whatever
        // remains is reported to the cashier as final.
        conflito(ex);
        throw EVenda(QString::fromUtf8(ex.what()) + QStringLiteral("\nEntre em contato com o suporte!"));
    } catch (const std::exception& ex) {
        throw EVenda(QString::fromUtf8(ex.what()) + QStringLiteral("\nEntre em contato com o suporte!"));
    }
}

// Picks the source of the line's value, first match wins: the scale label's total, the packaging
// price, then unit price times quantity. A label total is used only for a product with a scale
// prefix.
Currency TItensVenda::valorDoItem(const TEntradaProduto& e, Currency p, Currency q, Currency totalEtiqueta)
{
    Currency valor;
    // A packaging is valued from its full price to avoid the rounding of its unit price: 3 units
    // of a pack of 3 sold at 10.00 give 3 x 10.00 / 3 = 10.00, where 3 x 3.33 would give 9.99.
    if (totalEtiqueta > Currency{} && !e.produto->PREFIXO_BALANCA.isEmpty())
        valor = totalEtiqueta;
    else if (e.FEmbalagemPrecoAtual > Currency{} && e.FEmbalagemQuantidadeAtual > Currency{} &&
             !e.FEmbalagemAuxiliarAtual.trimmed().isEmpty())
        valor = MultiplicaDivideABNT(q, e.FEmbalagemPrecoAtual, e.FEmbalagemQuantidadeAtual);
    else
        valor = MultiplicaABNT(p, q);
    // The label's total passes through the same rounding, so whichever source was used the line
    // holds two places.
    return ArredondaABNT(valor, 2);
}

// Writes the plain counter item with a single statement, or returns empty to leave it to the
// general path. Everything before that statement only reads, so declining costs nothing and leaves
// nothing behind. A result means the line is written and `t` confirmed; failures are thrown.
std::optional<TResultadoItem> TItensVenda::inserirComum(TEntradaProduto& e, int vendaCodigo, const TItemDigitado& item,
                                                        Currency p, Currency q, Currency totalEtiqueta,
                                                        TransacaoDados& t)
{
    // The statement runs directly in the client's transaction, so without a handle for it this
    // path cannot be used.
    const unsigned int transacao = t.TransacaoCliente();
    if (!transacao || retaguarda || !e.produto || m_dados.tela != QLatin1String("Tarnelo")) return std::nullopt;
    const TProdutoPesquisa& pr = *e.produto;
    // Only an item every check of the general path lets through, whose writes are the line, the
    // product's balance and the totals: the general path's refusals keep their order there.
    if (p <= Currency{} || q <= Currency{} || q > kQtdMaxima) return std::nullopt;
    // Variants and kits need further stock movements, and the negative-stock block needs balances
    // read first. None of that is in the single statement.
    if (pr.Sim(pr.GRADE) || e.FGrade > 0 || pr.EhKit() || m_par.Sim(m_par.BLOQUEAR_ESTOQUE_NEGATIVO))
        return std::nullopt;
    if (e.aba == TAbaVenda::Mesas && m_par.Sim(m_par.RESTAURANTE_AGRUPAR_ITENS)) return std::nullopt;
    // A product with a wholesale price may change the price of its other lines in the sale, which
    // only the general path does.
    if (pr.QTD_ATACADO > Currency{} && pr.PRECO_ATACADO > Currency{}) return std::nullopt;
    // The refusal is discarded because the general path repeats the check and reports it in its
    // own order, after the receipt and stock checks.
    TResultadoItem recusa;
    if (!descontoPermitido(pr, p, recusa)) return std::nullopt;
    const Currency valor = valorDoItem(e, p, q, totalEtiqueta);
    if (!LimitesItem::Excede(q, p, valor).isEmpty()) return std::nullopt;

    // Bound by position to the 15 parameters of kGravarItemComum. Variant, batch and status are
    // absent because the block writes 0, 0 and 'X' itself. The balance change is sent for services
    // too; the block's own condition on SERVICO keeps their balance untouched.
    const QVariantList valores{vendaCodigo,
                               e.aba == TAbaVenda::Mesas && mesaAtual > 0 ? QVariant(mesaAtual) : QVariant(),
                               pr.CODIGO,
                               codigoDeBarras(e),
                               q.toVariant(),
                               pr.E_MEDIO.toVariant(),
                               p.toVariant(),
                               pr.PR_CUSTO.toVariant(),
                               valor.toVariant(),
                               valor.toVariant(),
                               pr.UNIDADE.left(3),
                               e.aba == TAbaVenda::Balcao ? QString() : item.observacao.trimmed().left(150),
                               e.vSerie.toInt(),
                               pr.EmPromocao(hoje()),
                               -q.toDouble()};
    // Both branches throw, so nothing after a handler that calls it is reached. A lock conflict
    // goes up to InsereItem for another attempt, any other error becomes the final message.
    auto falha = [&](const ErroBanco& b) {
        if (b.tipo() == TipoErroBanco::Bloqueio) throw ConflitoDeTrava{QString::fromUtf8(b.what())};
        throw EVenda(QString::fromUtf8(b.what()) + QStringLiteral("\nEntre em contato com o suporte!"));
    };
    QVariantList gravado;
    try {
        gravado = venda::InserirComChave(m_dados, "VENDAS_DETALHE", [&] {
            // Executed in the transaction held by `t`, so the line, the balance and the totals are
            // undone together if a later step fails.
            return TComandoNaTransacao(m_dados.Conexao(), transacao)
                .Executar(QString::fromLatin1(kGravarItemComum), valores);
        });
    } catch (const ErroBanco& b) {
        falha(b);
    }
    // The block returns six columns in this order: receipt, batch mark, line key, subtotal,
    // discount and percentage. Any other size means its row did not arrive, and the line cannot be
    // taken as written.
    if (gravado.size() != 6)
        throw EVenda(QStringLiteral("O item não foi gravado.\nEntre em contato com o suporte!"));
    // The block stops at an issued receipt before it writes anything, so the remaining columns of
    // this row carry no line. The text has the same prefix as the general path's error.
    if (const int nfce = gravado.value(0).toInt(); nfce > 0) {
        e.LimparCampos();
        throw EVenda(QStringLiteral("Erro ao inserir item no Tarnelo: %1").arg(textoNFCeEmitida(vendaCodigo, nfce)));
    }
    if (gravado.value(1).toInt() == 1) return std::nullopt; // batches: their rules (nothing was written)
    // The block has just found no batch in stock, so the member must not go on showing the batch
    // of an earlier item.
    m_loteValido = 0;
    try {
        // Still inside the transaction: a conflict while writing the percentage undoes the line as
        // well, and the whole item is taken again.
        acertarPercentual(vendaCodigo, gravado.value(3), gravado.value(4), gravado.value(5));
        t.Confirma();
    } catch (const ErroBanco& b) {
        falha(b);
    }
    e.RegistrarLogEntrada(QStringLiteral("InsereItem concluido"));
    e.FEmbalagemAuxiliarAtual.clear();
    e.FEmbalagemEANTribAtual = false;
    TResultadoItem r;
    r.ok = true;
    r.codigoItem = gravado.value(2).toInt();
    r.limparEntrada = true;
    return r;
}

// Writes one line copied from another document, with its stock, kit rows and totals, and returns
// the line's key. Price and discount are the document's, so ValidarItem and its discount limits
// are not consulted. A missing product, a bad quantity or a value above the limits throws EVenda,
// which leaves it to the importing caller to abandon the whole import.
int TItensVenda::InserirItemImportado(int vendaCodigo, const TItemImportado& i)
{
    QSqlQuery p = Executa(m_dados,
                          QStringLiteral("SELECT CODBARRA, UNIDADE, E_MEDIO, PR_CUSTO, COMPOSICAO, FABRICADO "
                                         "FROM PRODUTO WHERE CODIGO = ?"),
                          {i.produto});
    if (!p.next()) throw EVenda(QStringLiteral("Produto %1 não encontrado.").arg(i.produto));
    const QString codBarra = p.value(0).toString().trimmed().left(14);
    const QString unidade = p.value(1).toString().trimmed().left(3);
    const QVariant medio = p.value(2), custo = p.value(3);
    const bool kit = sim(p.value(4)) && !sim(p.value(5));
    p.finish();
    const Currency q = ArredondaABNT(i.qtd, 3);
    // Tested after the rounding, so an amount too small for three places counts as zero and is
    // refused.
    if (q <= Currency{} || q > kQtdMaxima) throw EVenda(QStringLiteral("Produto está com a quantidade inválida"));
    const Currency valor = MultiplicaABNT(q, i.preco);
    if (const QString acima = LimitesItem::Excede(q, i.preco, valor); !acima.isEmpty()) throw EVenda(acima);
    // The discount is kept between 0 and the line's value so that the total cannot go below zero:
    // 25.00 off a line of 20.00 becomes 20.00, with a total of 0.
    Currency desconto = i.desconto < Currency{} ? Currency{} : i.desconto;
    if (desconto > valor) desconto = valor;
    // Stored only when the source asks for it: 5.00 off 40.00 is recorded as 12.5. The test for a
    // positive value also keeps the division away from zero.
    const Currency percentual = i.comPercentual && valor > Currency{}
                                    ? MultiplicaDivideABNT(desconto, Currency::fromInt(100), valor)
                                    : Currency{};
    // Asked for this product here, because m_loteValido belongs to the typed item and may come
    // from another product.
    const int lote = m_estoque.LoteFEFO(i.produto, true);

    TransacaoDados t(m_dados.Conexao());
    const int codigo = venda::InserirComChave(m_dados, "VENDAS_DETALHE", [&] {
        // The sale's key is bound twice, once for the column and once for the subquery that
        // numbers the line.
        QSqlQuery ins = Executa(
            m_dados,
            QStringLiteral(
                "INSERT INTO VENDAS_DETALHE (FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, QTD, E_MEDIO, PRECO, PR_CUSTO, "
                "VALOR_ITEM, VDESCONTO, PDESCONTO, TOTAL, SITUACAO, UNIDADE, QTD_DEVOLVIDA, ACRESCIMO, FK_GRADE, "
                "FK_LOTE) VALUES (?, ?, (SELECT COALESCE(MAX(ITEM), 0) + 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?), "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, 'X', ?, 0, 0, ?, ?) RETURNING CODIGO"),
            {vendaCodigo, i.produto, vendaCodigo, codBarra, q.toVariant(), medio, i.preco.toVariant(), custo,
             valor.toVariant(), desconto.toVariant(), percentual.toVariant(), (valor - desconto).toVariant(), unidade,
             i.grade > 0 ? i.grade : 0, lote});
        return ins.next() ? ins.value(0).toInt() : 0;
    });
    // The previous quantity is empty, which counts as 0, so the full quantity leaves the stock.
    moverLinha(i.produto, i.grade, lote, q, QStringLiteral("S"), {}, kit);
    if (kit) GravarComposicao(codigo, i.produto, q);
    AtualizarTotais(vendaCodigo);
    t.Confirma();
    return codigo;
}

bool TItensVenda::EscolherGrade(TEntradaProduto& e, int idGrade)
{
    // Set first because AplicarPrecoGrade reads it to find the price.
    e.FGrade = idGrade;
    AplicarPrecoGrade(e, e.QuantidadeCampo());
    // False only on the Balcao page when ehCaixaRapido is not "S".
    return e.aba != TAbaVenda::Balcao || e.ehCaixaRapido == QLatin1String("S");
}

// Replaces the typed price and total with the variant's own. It does nothing without a product or
// a chosen variant.
void TItensVenda::AplicarPrecoGrade(TEntradaProduto& e, Currency q)
{
    if (!e.produto || e.FGrade < 1) return;
    // Only a variant of this product gives its price.
    const Currency preco = Currency::fromVariant(
        Valor(m_dados, QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = ? AND FK_PRODUTO = ?"),
              {e.FGrade, e.produto->CODIGO}));
    // A variant without a price of its own keeps the price already in the entry.
    if (preco <= Currency{}) return;
    e.preco = TEntradaProduto::FormataValor(preco, 2);
    e.total = TEntradaProduto::FormataValor(e.aba == TAbaVenda::Balcao ? MultiplicaABNT(preco, q) : preco * q, 2);
}

// Builds the starting values of a new product's columns. The product itself is not written; the
// caller receives a map from column name to value, with the code already drawn from the numbering.
QVariantMap TItensVenda::NovoProdutoValores(TDados& d)
{
    QVariantMap m;
    m[QStringLiteral("CODIGO")] =
        d.Numerador(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant());
    for (const char* c : {"ATIVO", "EFISCAL"}) m[QString::fromLatin1(c)] = QStringLiteral("S");
    for (const char* c : {"REMEDIO", "GRADE", "PRECO_VARIAVEL", "PAGA_COMISSAO", "SERVICO", "COMPOSICAO",
                          "CONTROLA_ESTOQUE_GRADE", "COMBUSTIVEL", "USA_TAB_PRECO", "RESTAUTANTE"})
        m[QString::fromLatin1(c)] = QStringLiteral("N");
    m[QStringLiteral("APLICACAO")] = QVariant();
    for (const char* c : {"PR_CUSTO", "PR_CUSTO2", "PERC_CUSTO", "PR_VENDA", "MARGEM", "QTD_ATUAL", "QTD_ATACADO",
                          "PRECO_ATACADO", "PR_CUSTO_ANTERIOR", "PR_VENDA_ANTERIOR", "ESTOQUE_INICIAL", "E_MEDIO",
                          "COMISSAO", "DESCONTO", "MVA", "REDUCAO_BASE", "FCP", "ULT_COMPRA", "ULT_COMPRA_ANTERIOR"})
        m[QString::fromLatin1(c)] = 0;
    m[QStringLiteral("QTD_MIN")] = 1;
    m[QStringLiteral("NCM")] = QStringLiteral("00000000");
    m[QStringLiteral("EMPRESA")] = d.Empresa(QStringLiteral("CODIGO"));
    // Each pair names the product's column first and the company's column second, so CSTE, for
    // instance, is filled from the company's CST_ENTRADA.
    const QPair<const char*, const char*> padroes[] = {
        {"CFOP", "CFOP"},         {"CSOSN", "CSOSN"},      {"CSTICMS", "CST_ICMS"},   {"CSTE", "CST_ENTRADA"},
        {"CSTS", "CST_SAIDA"},    {"CSTIPI", "CST_IPI"},   {"ALIQ_ICM", "ALIQ_ICMS"}, {"ALIQ_PIS", "ALIQ_PIS"},
        {"ALIQ_COF", "ALIQ_COF"}, {"ALIQ_IPI", "ALIQ_IPI"}};
    for (const auto& [coluna, origem] : padroes)
        m[QString::fromLatin1(coluna)] = d.Empresa(QString::fromLatin1(origem));
    m[QStringLiteral("TIPO")] = QStringLiteral("00-MERCADORIA PARA REVENDA");
    return m;
}

// ---------------------------------------------------------------------------------------------
// Lines and totals

TLinhaVenda TItensVenda::Linha(int codigoItem)
{
    // The column order is tied to the three loops below: seven integers, then five texts, then
    // seven amounts. A column added or moved here without the same change there would shift all
    // the values after it.
    QSqlQuery q =
        Executa(m_dados,
                QStringLiteral("SELECT CODIGO, FKVENDA, ITEM, ID_PRODUTO, FK_GRADE, FK_LOTE, ID_SERIAL, COD_BARRA, "
                               "SITUACAO, UNIDADE, OS, OBSERVACAO, QTD, PRECO, VALOR_ITEM, VDESCONTO, PDESCONTO, "
                               "ACRESCIMO, TOTAL FROM VENDAS_DETALHE WHERE CODIGO = ?"),
                {codigoItem});
    if (!q.next()) throw EVenda(QStringLiteral("Item %1 não encontrado.").arg(codigoItem));
    TLinhaVenda l;
    // One counter runs on through the three loops, so each starts at the column where the previous
    // one stopped. Null numbers read as 0.
    int i = 0;
    for (int* c : {&l.CODIGO, &l.FKVENDA, &l.ITEM, &l.ID_PRODUTO, &l.FK_GRADE, &l.FK_LOTE, &l.ID_SERIAL})
        *c = q.value(i++).toInt();
    for (QString* c : {&l.COD_BARRA, &l.SITUACAO, &l.UNIDADE, &l.OS, &l.OBSERVACAO})
        *c = q.value(i++).toString().trimmed();
    for (Currency* c : {&l.QTD, &l.PRECO, &l.VALOR_ITEM, &l.VDESCONTO, &l.PDESCONTO, &l.ACRESCIMO, &l.TOTAL})
        *c = Currency::fromVariant(q.value(i++));
    return l;
}

// Stores the editable fields of a line and brings stock and totals into line. The caller must
// already have set VALOR_ITEM for the new price and quantity, since it is checked and saved as
// given. With `moverEstoque` false the balances stay as they are, which suits edits that touch
// only prices.
void TItensVenda::SalvarLinha(const TLinhaVenda& l, bool moverEstoque)
{
    if (l.QTD < Currency{}) throw EVenda(QStringLiteral("Quantidade Inválida!"));
    if (l.VALOR_ITEM < Currency{}) throw EVenda(QStringLiteral("Valor Inválido!"));
    if (const QString acima = LimitesItem::Excede(l.QTD, l.PRECO, l.VALOR_ITEM); !acima.isEmpty()) throw EVenda(acima);
    // The total is worked out here and the TOTAL in `l` is ignored: 100.00 less 10.00 discount
    // plus 5.00 surcharge is stored as 95.00.
    const Currency total = l.VALOR_ITEM - l.VDESCONTO + l.ACRESCIMO;
    TransacaoDados t(m_dados.Conexao());
    // Read before the update, because afterwards the old quantity, needed for the stock
    // difference, would be gone.
    const TLinhaVenda antes = Linha(l.CODIGO);
    Executa(
        m_dados,
        QStringLiteral("UPDATE VENDAS_DETALHE SET QTD = ?, PRECO = ?, VALOR_ITEM = ?, VDESCONTO = ?, PDESCONTO = ?, "
                       "ACRESCIMO = ?, TOTAL = ?, OBSERVACAO = ? WHERE CODIGO = ?"),
        {l.QTD.toVariant(), l.PRECO.toVariant(), l.VALOR_ITEM.toVariant(), l.VDESCONTO.toVariant(),
         l.PDESCONTO.toVariant(), l.ACRESCIMO.toVariant(), total.toVariant(), l.OBSERVACAO.left(150), l.CODIGO});
    // Lines marked OS do not move stock. For the others only the difference moves: raising 2 to 5
    // takes 3 more out.
    if (moverEstoque && l.OS != QLatin1String("S") && l.QTD != antes.QTD)
        moverLinha(l.ID_PRODUTO, l.FK_GRADE, l.FK_LOTE, l.QTD, QStringLiteral("S"), antes.QTD);
    AtualizarTotais(l.FKVENDA);
    t.Confirma();
}

// Removes a line with its kit rows, returns its quantity to the stock and recomputes the sale. The
// hook's `antes` runs only after the receipt check has passed, so a refused removal triggers
// neither part of the hook.
void TItensVenda::ExcluirItem(int codigoItem, const TGanchoExclusao& gancho)
{
    const TLinhaVenda l = Linha(codigoItem);
    // Stock comes back only at the counter, for a line not marked OS and away from the FPG screen.
    // The receipt check runs under the same condition.
    const bool moveEstoque = !retaguarda && l.OS != QLatin1String("S") && m_dados.tela != QLatin1String("FPG");
    if (moveEstoque) {
        if (const int nfce = venda::NumeroNFCeEmitida(m_dados, l.FKVENDA))
            throw EVenda(
                QStringLiteral("Operação não permitida, Já existe NFC-e gerada para esta venda!\r\nNFC-e número%1")
                    .arg(nfce));
    }
    // Runs the hook's second half on every way out, exceptions included. It is created before
    // `antes` is called, so it runs even if that call throws, and before the transaction, so it is
    // destroyed after it and `depois` finds the transaction already closed.
    struct Depois
    {
        const TGanchoExclusao& g;
        ~Depois()
        {
            // Called from a destructor, so the hook must not throw: an exception leaving it would
            // end the program.
            if (g.depois) g.depois();
        }
    } depois{gancho};
    if (gancho.antes) gancho.antes();
    TransacaoDados t(m_dados.Conexao());
    if (moveEstoque) moverLinha(l.ID_PRODUTO, l.FK_GRADE, l.FK_LOTE, l.QTD, QStringLiteral("E"));
    // The component rows go first because they refer to the line by its key.
    Executa(m_dados, QStringLiteral("DELETE FROM VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = ?"), {codigoItem});
    Executa(m_dados, QStringLiteral("DELETE FROM VENDAS_DETALHE WHERE CODIGO = ?"), {codigoItem});
    AtualizarTotais(l.FKVENDA);
    t.Confirma();
}

// Removes one whole line, whatever its quantity: of several with the same code the one with the
// lowest ITEM goes. Only a code that is not found is reported through `mensagem`; a refusal by
// ExcluirItem comes out as its exception.
bool TItensVenda::RemoverPorCodigoBarras(int vendaCodigo, const QString& codigo, QString& mensagem,
                                         const TGanchoExclusao& gancho)
{
    const QVariant item =
        Valor(m_dados,
              QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_DETALHE WHERE FKVENDA = ? AND COD_BARRA = ? "
                             "ORDER BY ITEM"),
              {vendaCodigo, codigo});
    if (!item.isValid() || item.isNull()) {
        mensagem = QStringLiteral(" Produto não encontrado ");
        return false;
    }
    ExcluirItem(item.toInt(), gancho);
    return true;
}

// Has to run after the lines are written and inside the same transaction, since it sums what is
// stored at that moment.
void TItensVenda::AtualizarTotais(int vendaCodigo)
{
    if (retaguarda) {
        totaisRetaguarda(vendaCodigo);
        return;
    }
    // One statement sums the lines into the sale (the sale's own surcharge added where it stands)
    // and answers the sums (the columns keep the lines' two places: stored as summed) with the
    // discount's percentage as it stood; only a percentage that changes is written again.
    QSqlQuery s = Executa(
        m_dados,
        QStringLiteral("UPDATE VENDAS_MASTER SET "
                       "SUBTOTAL = (SELECT COALESCE(SUM(VALOR_ITEM), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ?), "
                       "DESCONTO = (SELECT COALESCE(SUM(VDESCONTO), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ?), "
                       "TOTAL = (SELECT COALESCE(SUM(TOTAL), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ?) "
                       "+ COALESCE(ACRESCIMO, 0) WHERE CODIGO = ? RETURNING SUBTOTAL, DESCONTO, PERCENTUAL"),
        {vendaCodigo, vendaCodigo, vendaCodigo, vendaCodigo});
    // No row comes back when the sale does not exist, and then there is no percentage to correct.
    if (!s.next()) return;
    const QVariant bruta = s.value(0), descontos = s.value(1), antes = s.value(2);
    s.finish();
    acertarPercentual(vendaCodigo, bruta, descontos, antes);
}

// Brings the sale's discount percentage into line with its sums, for the totals summed here and
// for those answered by the insertion blocks. A subtotal of 80.00 with 10.00 discount gives 12.5;
// a subtotal of 0 gives 0, which also avoids the division.
void TItensVenda::acertarPercentual(int vendaCodigo, const QVariant& subtotal, const QVariant& desconto,
                                    const QVariant& percentualAntes)
{
    if (subtotal.isNull()) return; // no such sale: nothing was written
    const Currency bruta = Currency::fromVariant(subtotal), descontos = Currency::fromVariant(desconto);
    const Currency percentual =
        bruta > Currency{} ? MultiplicaDivideABNT(descontos, Currency::fromInt(100), bruta) : Currency{};
    // Spares the usual item without discount a second write to the sale. A null percentage is
    // always written, so that it ends up as a number.
    if (!percentualAntes.isNull() && Currency::fromVariant(percentualAntes) == percentual) return;
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = ? WHERE CODIGO = ?"),
            {percentual.toVariant(), vendaCodigo});
}

// The unit price from which a discount on this line is measured, read from the product as it is
// now. It looks at the line's own quantity: with QTD_ATACADO 10 a line of 12 gets the wholesale
// price, a line of 4 PR_VENDA. A product that no longer exists gives 0.
Currency TItensVenda::PrecoReferencia(const TLinhaVenda& l)
{
    QSqlQuery q =
        Executa(m_dados, QStringLiteral("SELECT PR_VENDA, PRECO_ATACADO, QTD_ATACADO FROM PRODUTO WHERE CODIGO = ?"),
                {l.ID_PRODUTO});
    if (!q.next()) return {};
    const Currency prVenda = Currency::fromVariant(q.value(0)), atacado = Currency::fromVariant(q.value(1)),
                   qtdAtacado = Currency::fromVariant(q.value(2));
    return qtdAtacado > Currency{} && l.QTD > qtdAtacado ? atacado : prVenda;
}

// Here x is the new unit price, not the amount taken off. Below the reference price the line keeps
// the reference as PRECO and shows the difference as a discount: reference 10.00, x 9.00 and
// quantity 3 give a value of 30.00, a discount of 3.00 and a total of 27.00. At or above the
// reference, x becomes the price and the discount is cleared.
void TItensVenda::AplicarDescontoItem(int codigoItem, Currency x)
{
    TLinhaVenda l = Linha(codigoItem);
    const Currency a = PrecoReferencia(l);
    const Currency cem = Currency::fromInt(100);
    Currency vdesc, preco, c;
    if (x < a) {
        vdesc = MultiplicaABNT(a - x, l.QTD);
        preco = a;
        c = a > Currency{} ? MultiplicaDivideABNT(a - x, cem, a, 4) : Currency{};
    } else {
        preco = x;
    }
    const Currency limiteProduto = Currency::fromVariant(
        Valor(m_dados, QStringLiteral("SELECT DESCONTO FROM PRODUTO WHERE CODIGO = ?"), {l.ID_PRODUTO}));
    // The product's own limit binds supervisors too. With a reference of 10.00 and a limit of 15
    // the floor is 8.50: that price passes, 8.49 is refused.
    if (vdesc > Currency{} && limiteProduto > Currency{} && x < a - MultiplicaDivideABNT(a, limiteProduto, cem))
        throw EVenda(QStringLiteral("Desconto maior que o permitido para este PRODUTO!"));
    // Compared with the percentage at four places, before it is rounded to two for the line, so a
    // discount slightly above the maximum is not rounded down to it.
    if (m_par.DESCONTO_MAXIMO > Currency{} && c > m_par.DESCONTO_MAXIMO && !m_dados.eSupervisor)
        throw EVenda(QStringLiteral("Desconto excede o máximo da empresa."));
    l.PRECO = preco;
    l.VDESCONTO = vdesc;
    l.PDESCONTO = ArredondaABNT(c, 2);
    l.VALOR_ITEM = MultiplicaABNT(preco, l.QTD);
    // The quantity has not changed, so no stock moves.
    SalvarLinha(l, false);
}

// Takes d off the line's unit price. A false without a message means that discounts are switched
// off, approval was not given, or d was not positive; the other refusals explain themselves in
// `mensagem`.
bool TItensVenda::DescontoItem(int codigoItem, Currency d, const TAutorizador& autorizar, QString& mensagem)
{
    if (!m_par.Sim(m_par.DESCONTO_ITEM_TARNELO)) return false;
    if (!m_dados.eSupervisor) {
        const TAutorizacao a = autorizar ? autorizar() : TAutorizacao{};
        if (!a.autorizado) return false;
    }
    if (d <= Currency{}) return false;
    const TLinhaVenda l = Linha(codigoItem);
    // Starts from the stored PRECO, which a discount leaves at the reference price, so discounts
    // replace each other instead of adding up: 1.00 off 10.00 gives 9.00, and asking for 1.00
    // again still gives 9.00.
    const Currency x = l.PRECO - d;
    if (x < Currency{}) {
        mensagem = QStringLiteral("Desconto não pode ser maior que o valor do produto.");
        return false;
    }
    try {
        AplicarDescontoItem(codigoItem, x);
    } catch (const EVenda& e) {
        // Only the sale's own refusals are turned into a message; database errors go on to the
        // caller.
        mensagem = e.Texto();
        return false;
    }
    return true;
}

// Gives the line a new unit price, with the approval of a supervisor when the operator is not one.
// The receipt is checked before anyone is asked for approval or a price, so nobody answers
// questions for a change that cannot be made.
bool TItensVenda::AlterarPrecoItem(int codigoItem, const TAutorizador& autorizar,
                                   const std::function<Currency(Currency)>& pedirPreco, QString& mensagem)
{
    if (!m_par.Sim(m_par.ALTERA_PRECO_ITEM_TARNELO) || m_dados.tela == QLatin1String("FPG")) return false;
    TLinhaVenda l = Linha(codigoItem);
    if (l.ID_PRODUTO < 1) return false;
    if (const int nfce = venda::NumeroNFCeEmitida(m_dados, l.FKVENDA)) {
        mensagem = QStringLiteral("Operação não permitida, já existe NFC-e gerada para esta venda!\r\nNFC-e número %1")
                       .arg(nfce);
        return false;
    }
    const bool supervisor =
        sim(Valor(m_dados, QStringLiteral("SELECT SUPERVISOR FROM USUARIOS WHERE CODIGO = ?"), {m_dados.idUsuario}));
    if (!supervisor) {
        const TAutorizacao a = autorizar ? autorizar() : TAutorizacao{};
        if (!a.autorizado) return false;
    }
    // The reference price is handed to the prompt, which answers with the new one. Zero or less,
    // or no prompt at all, leaves the line alone without a message.
    const Currency novo = pedirPreco ? pedirPreco(PrecoReferencia(l)) : Currency{};
    if (novo <= Currency{}) return false;
    try {
        l.PRECO = novo;
        // The new price replaces any earlier adjustment, so the line's total becomes exactly
        // quantity times price.
        l.VDESCONTO = l.PDESCONTO = l.ACRESCIMO = Currency{};
        l.VALOR_ITEM = MultiplicaABNT(l.QTD, novo);
        SalvarLinha(l, false);
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("Erro ao alterar preço: ") + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// Puts all lines of a product in the sale at the wholesale price once their quantity reaches
// QTD_ATACADO. At the counter, lines of 4, 3 and 3 with a threshold of 10 add up to 10, so all
// three are changed, including those entered earlier at the normal price.
void TItensVenda::AplicarPrecoAtacado(int produto, int vendaCodigo)
{
    QSqlQuery p =
        Executa(m_dados, QStringLiteral("SELECT QTD_ATACADO, PRECO_ATACADO FROM PRODUTO WHERE CODIGO = ?"), {produto});
    if (!p.next()) return;
    const Currency limite = Currency::fromVariant(p.value(0)), atacado = Currency::fromVariant(p.value(1));
    p.finish();
    if (limite <= Currency{} || atacado <= Currency{}) return;
    // The back office sums the lines of one quantity together (three lines of 1 reach 3; 1 and 2 do not).
    const Currency soma = Currency::fromVariant(Valor(
        m_dados,
        retaguarda ? QStringLiteral("SELECT FIRST 1 SUM(QTD) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = ? "
                                    "GROUP BY QTD ORDER BY 1 DESC")
                   : QStringLiteral("SELECT COALESCE(SUM(QTD), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = ?"),
        {vendaCodigo, produto}));
    // Reaching the threshold exactly is enough. Below it the lines are left as they are.
    if (soma < limite) return;
    QSqlQuery l =
        Executa(m_dados, QStringLiteral("SELECT CODIGO, QTD FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = ?"),
                {vendaCodigo, produto});
    // Collected before the updates start, so that the lines are not changed while the query over
    // them is still being read.
    QList<QPair<int, Currency>> linhas;
    while (l.next()) linhas.append({l.value(0).toInt(), Currency::fromVariant(l.value(1))});
    l.finish();
    TransacaoDados t(m_dados.Conexao());
    for (const auto& [codigo, qtd] : linhas) {
        // Each line valued at wholesale and rounded on its own.
        const Currency valor = MultiplicaABNT(qtd, atacado);
        // One line above the limits stops the change for all of them: the exception leaves before
        // the confirmation, so lines already rewritten go back to their old price.
        if (const QString acima = LimitesItem::Excede(qtd, atacado, valor); !acima.isEmpty()) throw EVenda(acima);
        Executa(m_dados,
                QStringLiteral("UPDATE VENDAS_DETALHE SET PRECO = ?, VALOR_ITEM = ?, "
                               "TOTAL = ? - COALESCE(VDESCONTO, 0) + COALESCE(ACRESCIMO, 0) WHERE CODIGO = ?"),
                {atacado.toVariant(), valor.toVariant(), valor.toVariant(), codigo});
    }
    AtualizarTotais(vendaCodigo);
    t.Confirma();
}

// The back office's totals. The subtotal is the sum of the lines' totals, already net of line
// discounts, while the sale's own discount and surcharge are kept from its header instead of being
// summed from the lines as at the counter.
void TItensVenda::totaisRetaguarda(int vendaCodigo)
{
    const Currency s = Currency::fromVariant(
        Valor(m_dados, QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ?"),
              {vendaCodigo}));
    // Besides resetting the amounts, this branch keeps a zero subtotal out of the percentage
    // divisions below.
    if (s.isZero()) {
        // A sale from a service order or a quote keeps the discount it came with.
        Executa(m_dados,
                QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL = 0, TOTAL = 0, ACRESCIMO = 0, PERCENTUAL_ACRESCIMO = 0, "
                               "DESCONTO = IIF(COALESCE(FK_OS, 0) <> 0 OR COALESCE(FKORCAMENTO, 0) <> 0, DESCONTO, 0), "
                               "PERCENTUAL = IIF(COALESCE(FK_OS, 0) <> 0 OR COALESCE(FKORCAMENTO, 0) <> 0, PERCENTUAL, 0) "
                               "WHERE CODIGO = ?"),
                {vendaCodigo});
        return;
    }
    QSqlQuery v = Executa(
        m_dados, QStringLiteral("SELECT COALESCE(DESCONTO, 0), COALESCE(ACRESCIMO, 0) FROM VENDAS_MASTER WHERE CODIGO = ?"),
        {vendaCodigo});
    if (!v.next()) return;
    const Currency desconto = Currency::fromVariant(v.value(0)), acrescimo = Currency::fromVariant(v.value(1));
    v.finish();
    // The amounts stay; their percentages follow the new subtotal.
    const Currency cem = Currency::fromInt(100);
    // With lines of 200.00, a discount of 10.00 and a surcharge of 4.00, the total is 194.00 and
    // the percentages become 5 and 2.
    Executa(m_dados,
            QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL = ?, TOTAL = ?, PERCENTUAL = ?, PERCENTUAL_ACRESCIMO = ? "
                           "WHERE CODIGO = ?"),
            {s.toVariant(), (s - desconto + acrescimo).toVariant(),
             MultiplicaDivideABNT(desconto, cem, s, 2).toVariant(), MultiplicaDivideABNT(acrescimo, cem, s, 2).toVariant(),
             vendaCodigo});
}
