// The effects of a return of goods to the supplier (DEVOLUCA_COMPRA_M with its DEVOLUCAO_COMPRA_D
// rows): stock out, abatement of the purchase's payables with the excess as a receivable from the
// supplier, the return NF-e to the supplier, and their reversal. COMPRA_ITENS.QTD_DEVOLVIDA follows
// the return's rows and situation through the database's triggers.
#include "backoffice/vendas/DevolucaoController.h"
#include "backoffice/vendas/DevolucaoInterno.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

using namespace devolucao;

// Header of one return, read once before the transaction. A null key arrives as 0, so a test such
// as compra < 1 or creceber > 0 is what tells an absent link from a present one.
struct TDevolucaoController::CabecalhoCompra
{
    QString situacao;
    int compra = 0;
    int fornecedor = 0;
    int empresa = 0;
    int nfe = 0;
    // The receivable raised when the abatement leaves an excess; the reversal uses it to find the
    // title it has to delete.
    int creceber = 0;
};

// One stock movement. It also carries the return's own size rows, and there only produto, grade
// and qtd are filled.
struct TDevolucaoController::ItemEstoqueCompra
{
    // Key of the DEVOLUCAO_COMPRA_D row, needed to write the chosen batch back to it.
    int codigo = 0;
    int produto = 0;
    Currency qtd;
    int grade = 0;
    int lote = 0;
};

namespace {

QString semFornecedor()
{
    return QString::fromLatin1(TDevolucaoController::TextoSemFornecedor);
}

} // namespace

// oChave receives what the purchase holds even when the answer is false. Only the length is
// tested: an NF-e access key has 44 characters, and their content is not checked.
bool TDevolucaoController::CompraTemChave(TDados& dados, int aCompra, QString& oChave)
{
    oChave = txt(dados.Valor(QStringLiteral("SELECT CHAVE FROM COMPRA WHERE ID = ?"), {aCompra}));
    return oChave.size() == 44;
}

// Throws when the return does not exist, so callers never work on an empty header. The read takes
// no lock, which is why the finalisation tests the situation again inside its transaction.
TDevolucaoController::CabecalhoCompra TDevolucaoController::LerCabecalhoCompra(int aDevolucao)
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT SITUACAO, COALESCE(NUMERO_COMPRA, 0), COALESCE(FK_FORNECEDOR, 0), COALESCE(FK_EMPRESA, 0), "
                       "COALESCE(FK_NFE, 0), COALESCE(FK_CRECEBER, 0) FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?"),
        {aDevolucao});
    if (!q.next())
        throw EDevolucao(QStringLiteral("Devolucao de compra ") + QString::number(aDevolucao) +
                         QStringLiteral(" nao encontrada."));
    CabecalhoCompra c;
    c.situacao = txt(q.value(0));
    c.compra = q.value(1).toInt();
    c.fornecedor = q.value(2).toInt();
    c.empresa = q.value(3).toInt();
    c.nfe = q.value(4).toInt();
    c.creceber = q.value(5).toInt();
    // A return saved without a company belongs to the company of the current session, and the
    // receivable and the NF-e are issued under that one.
    if (c.empresa < 1) c.empresa = m_dados.idEmpresa;
    return c;
}

// --- Stock -------------------------------------------------------------------------------------

std::vector<TDevolucaoController::ItemEstoqueCompra> TDevolucaoController::ItensEstoqueCompra(int aDevolucao)
{
    // The list is loaded whole before it is returned, so the caller can update DEVOLUCAO_COMPRA_D
    // while walking it. The LEFT JOIN keeps a row that has no purchase line, with size 0, and the
    // product typed in the return wins over the one of the purchase line. Rows with a null or zero
    // quantity move nothing and are left out.
    std::vector<ItemEstoqueCompra> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, COALESCE(D.ID_PRODUTO, I.FK_PRODUTO), D.QTD_DEVOLVIDA, "
                       "COALESCE(I.FK_GRADE_PRODUTO, 0), COALESCE(D.FK_LOTE, 0) FROM DEVOLUCAO_COMPRA_D D "
                       "LEFT JOIN COMPRA_ITENS I ON I.ID = D.FK_COMPRA_ITEM "
                       "WHERE D.FK_DEVOLUCAO_COMPRA_M = ? AND COALESCE(D.QTD_DEVOLVIDA, 0) > 0 ORDER BY I.ITEM, D.CODIGO"),
        {aDevolucao});
    while (q.next()) {
        ItemEstoqueCompra i;
        i.codigo = q.value(0).toInt();
        i.produto = q.value(1).toInt();
        i.qtd = dinheiro(q.value(2));
        i.grade = q.value(3).toInt();
        i.lote = q.value(4).toInt();
        r.push_back(i);
    }
    return r;
}

// The size rows with no quantity are removed after the movement, which ignores them anyway; the
// ones left are what the reversal reads to put the same sizes back.
void TDevolucaoController::BaixarEstoqueCompra(int aDevolucao, int aFornecedor)
{
    MoverEstoqueCompra(aDevolucao, aFornecedor, true);
    m_dados.Executa(
        QStringLiteral("DELETE FROM DEVOLUCAO_COMPRA_GRADE WHERE FK_DEVOLUCAO = ? AND COALESCE(QTD_DEVOLVIDA, 0) = 0"),
        {aDevolucao});
}

// The supplier is passed as 0 because it only serves to choose a batch on the way out; the way
// back uses the batch recorded in each row.
void TDevolucaoController::ReverterEstoqueCompra(int aDevolucao)
{
    MoverEstoqueCompra(aDevolucao, 0, false);
}

// Both directions share this code, so the reversal touches the same balances as the exit with "E"
// in place of "S". It opens no transaction of its own: the callers run it inside theirs, and a
// failure halfway is undone there.
void TDevolucaoController::MoverEstoqueCompra(int aDevolucao, int aFornecedor, bool aSaida)
{
    TDMEstoque estoque(&m_dados);
    const QString r = QString::number(aDevolucao);
    const QString es = aSaida ? QStringLiteral("S") : QStringLiteral("E");
    // Sizes typed in the return's own grid rows take the place of the purchase line's size.
    std::vector<ItemEstoqueCompra> grades;
    {
        QSqlQuery g = m_dados.Executa(QStringLiteral("SELECT FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA FROM "
                                                     "DEVOLUCAO_COMPRA_GRADE WHERE FK_DEVOLUCAO = ? AND "
                                                     "COALESCE(QTD_DEVOLVIDA, 0) > 0"),
                                      {aDevolucao});
        while (g.next()) {
            ItemEstoqueCompra x;
            x.produto = g.value(0).toInt();
            x.grade = g.value(1).toInt();
            x.qtd = dinheiro(g.value(2));
            grades.push_back(x);
        }
    }
    // The test is by product, not by line. If product 10 comes in two lines of 3 and 2 and has
    // size rows of 4 and 1, its own stock moves by 3 and 2, while the sizes move by 4 and 1 in the
    // last loop and the size of the purchase lines is ignored.
    const auto gradeDaDevolucao = [&](int produto) {
        return std::any_of(grades.begin(), grades.end(), [&](const ItemEstoqueCompra& x) { return x.produto == produto; });
    };
    for (const ItemEstoqueCompra& i : ItensEstoqueCompra(aDevolucao)) {
        const double q = i.qtd.toDouble();
        // A kit that is not manufactured moves by its components; any other product by its own stock.
        estoque.AtualizaComposicao(i.produto, q, 0, es, QStringLiteral("R"), true);
        estoque.AtualizaEstoque(i.produto, q, 0, es, QStringLiteral("R"), true);
        if (i.grade >= 1 && !gradeDaDevolucao(i.produto)) estoque.AtualizaGrade(i.produto, i.grade, q, es, 0, true);
        int lote = i.lote;
        // Only the exit chooses a batch, and only for a row that names none. In the reversal a row
        // without a batch means that none was moved, so choosing one there would credit goods to a
        // batch they never left.
        if (aSaida && lote < 1) {
            // The goods leave a batch of this supplier (first expired first), else the product's
            // next batch; the reversal puts them back into the same one.
            lote = m_dados
                       .Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM ESTOQUE_LOTE WHERE FK_PRODUTO = ? AND "
                                             "FK_FORNECEDOR = ? AND COALESCE(ATIVO, 'S') = 'S' AND COALESCE(QTD, 0) > 0 "
                                             "ORDER BY DT_VALIDADE NULLS LAST, CODIGO"),
                              {i.produto, aFornecedor})
                       .toInt();
            // Reached when this supplier has no active batch with stock for the product. If this
            // gives no batch either, lote stays below 1 and no batch balance is moved for the row.
            if (lote < 1) lote = estoque.LoteFEFO(i.produto, false);
            // This record is what ties the two directions together: without it the reversal would
            // find FK_LOTE empty and leave the batch short.
            if (lote >= 1)
                m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_COMPRA_D SET FK_LOTE = ? WHERE CODIGO = ?"),
                                {lote, i.codigo});
        }
        if (lote >= 1) estoque.AtualizaLote(i.produto, lote, q, es, true);
        // Each movement leaves an adjustment row with the number of the return. For return 57 the
        // exit is marked "DEV.COMPRA 57" and the reversal "CANC.DEV.COMPRA 57", so both stay in
        // the history side by side.
        if (aSaida)
            RegistrarAcertoEstoque(i.produto, es, i.qtd, QStringLiteral("DEV.COMPRA ") + r,
                                   QStringLiteral("DEVOLUCAO DE COMPRA"));
        else
            RegistrarAcertoEstoque(i.produto, es, i.qtd, QStringLiteral("CANC.DEV.COMPRA ") + r,
                                   QStringLiteral("ESTORNO DA DEVOLUCAO DE COMPRA"));
    }
    // Size rows move once each, outside the loop over the items; inside it, a product with two
    // lines would have its sizes moved twice.
    for (const ItemEstoqueCompra& x : grades)
        if (x.grade >= 1) estoque.AtualizaGrade(x.produto, x.grade, x.qtd.toDouble(), es, 0, true);
}

// --- Money -------------------------------------------------------------------------------------

Currency TDevolucaoController::AbaterParcelasPagar(int aCompra, int aDevolucao, Currency aValor)
{
    // Returns what the open instalments could absorb, which may be less than aValor; the caller
    // turns the difference into a receivable.
    return AbaterTitulos(TTitulosDevolucao::Pagar, aCompra, aDevolucao, aValor);
}

// The supplier goes into FKCLIENTE, the holder of the receivable, so the caller must have a valid
// supplier before asking for the title. It falls due on the day it is raised.
int TDevolucaoController::GerarRessarcimentoCReceber(int aFornecedor, int aEmpresa, Currency aValor, int aDevolucao)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The key is taken before the insert because it is also the return value, which the
    // finalisation stores in FK_CRECEBER.
    const int codigo = ChaveNova(m_dados, QStringLiteral("CRECEBER"));
    const QString r = QString::number(aDevolucao);
    // VALOR and VL_RESTANTE start equal and VRECEBIDO at 0: nothing is received yet. The reversal
    // relies on VRECEBIDO to know whether the title can still be deleted. DOC and HISTORICO are
    // cut to 15 and 50 characters.
    m_dados.Executa(
        QStringLiteral("INSERT INTO CRECEBER (CODIGO, DATA, DTVENCIMENTO, FKCLIENTE, DOC, VALOR, VL_RESTANTE, VRECEBIDO, "
                       "SITUACAO, HISTORICO, FKEMPRESA, FK_USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 'A', ?, ?, ?)"),
        {codigo, hoje, hoje, aFornecedor, (QStringLiteral("DEV.C.") + r).left(15), aValor.toVariant(), aValor.toVariant(),
         (QStringLiteral("RESSARCIMENTO DEVOLUCAO COMPRA No.") + r).left(50), aEmpresa, m_dados.idUsuario});
    return codigo;
}

// --- Return NF-e to the supplier ---------------------------------------------------------------

TDevolucaoController::NFeGerada TDevolucaoController::GerarNFeDevolucaoCompra(int aDevolucao, int aCompra, int aEmpresa,
                                                                             int aFornecedor)
{
    // Builds the whole note in memory, header first and then one item per returned row, and hands
    // it over to be written in one call. Both texts stay empty when the purchase is not found.
    QString chave, nota;
    {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CHAVE, NR_NOTA FROM COMPRA WHERE ID = ?"), {aCompra});
        if (q.next()) {
            chave = txt(q.value(0));
            nota = txt(q.value(1));
        }
    }
    // A key of any other length is treated as no key: neither the header nor the items then refer
    // to the supplier's note.
    const bool comChave = chave.size() == 44;
    TPedidoNFeDevolucao pedido;
    pedido.empresaNFe = LerEmpresaNFe(aEmpresa);
    pedido.empresa = aEmpresa;
    pedido.pessoa = aFornecedor;
    pedido.vendedor = 0;
    pedido.movimento = QStringLiteral("S");
    pedido.observacao = QStringLiteral("DEVOLUCAO DE COMPRA No.") + QString::number(aDevolucao) +
                        QStringLiteral(" - COMPRA No.") + QString::number(aCompra) +
                        QStringLiteral(" - NF FORNECEDOR ") + nota;
    if (comChave) {
        pedido.observacao += QStringLiteral(" CHAVE ") + chave;
        pedido.chaveReferenciada = chave;
    }
    // In-state and interstate operations use different CFOP codes, so this answer is worked out
    // once and applied to every item.
    const bool mesmoEstado = MesmoEstado(aFornecedor, pedido.empresaNFe);
    const QString compra = QString::number(aCompra);

    // The fiscal values come from the purchase line, hence the inner JOIN here where the stock
    // query has a LEFT JOIN. The finalisation has already refused rows without a line of this
    // purchase, so the note and the stock cover the same items.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.QTD_DEVOLVIDA, COALESCE(D.ID_PRODUTO, I.FK_PRODUTO), I.ITEM, I.QTD, I.CFOP, I.CST_ICM, "
                       "I.VL_UNITARIO, I.VL_IPI, I.DESPESA, I.FRETE1, I.SEGURO, I.BASE_ST, I.VL_ST, I.BASE_ICMS, "
                       "I.ALIQ_ICMS, I.VL_ICMS, I.BASE_PIS, I.ALIQ_PIS, I.VL_PIS, I.BASE_COF, I.ALIQ_COF, I.VL_COF, "
                       "P.NCM, P.UNIDADE, P.CODBARRA, P.DESCRICAO FROM DEVOLUCAO_COMPRA_D D "
                       "JOIN COMPRA_ITENS I ON I.ID = D.FK_COMPRA_ITEM "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = COALESCE(D.ID_PRODUTO, I.FK_PRODUTO) "
                       "WHERE D.FK_DEVOLUCAO_COMPRA_M = ? AND COALESCE(D.QTD_DEVOLVIDA, 0) > 0 ORDER BY I.ITEM, D.CODIGO"),
        {aDevolucao});
    while (q.next()) {
        TItemNFeDevolucao it;
        it.qtd = dinheiro(q.value(0));
        it.produto = q.value(1).toInt();
        const int itemCompra = q.value(2).toInt();
        Currency qCompra = dinheiro(q.value(3));
        // A purchase line with no positive quantity cannot serve as divisor. Taking the returned
        // quantity instead makes the proportion 1, and the values go back whole.
        if (qCompra <= Currency()) qCompra = it.qtd;
        // The part of each purchase value that goes back: q / Q, at most the whole.
        const Currency parte = std::min(it.qtd, qCompra);
        // Amounts and bases are scaled, rates are copied as they are. With 10 bought, 4 returned
        // and an ICMS of 45.00 on the line, the item carries 45.00 x 4 / 10 = 18.00 under the
        // unchanged rate.
        auto prop = [&](int coluna) { return Proporcional(dinheiro(q.value(coluna)), parte, qCompra); };
        it.cfop = CFOPDevolucaoCompra(txt(q.value(4)), mesmoEstado);
        // The first digit only tells the destination, so it is dropped: 5410 and 6410 both give
        // "410" and are treated alike as goods under tax substitution.
        const QString x = it.cfop.mid(1, 3);
        const bool st = x == QLatin1String("410") || x == QLatin1String("411");
        const TSituacaoIcmsDevolucao icms = SituacaoIcmsDevolucaoCompra(pedido.empresaNFe.crt, txt(q.value(5)), st);
        it.cst = icms.cst;
        it.csosn = icms.csosn;
        it.ncm = txt(q.value(22)).left(10);
        it.unidade = txt(q.value(23)).left(3);
        it.codBarra = txt(q.value(24)).left(14);
        it.descricao = txt(q.value(25)).left(100);
        // The price is rounded before the total is computed, so the total follows the price
        // printed on the note: 2.3456 becomes 2.346 and the quantity multiplies that figure.
        it.preco = dinheiro(q.value(6)).roundTo(3);
        it.total = Proporcional(it.qtd, it.preco, Currency::fromInt(1));
        // The IPI paid to the supplier goes back among the other expenses.
        const Currency ipi = prop(7);
        it.outros = (ipi + prop(8)).roundCents();
        it.frete = prop(9);
        it.seguro = prop(10);
        // The two groups exclude each other: an item under substitution carries only the retained
        // ST base and value, any other item only its own ICMS.
        if (st) {
            it.bcStRet = prop(11);
            it.icmsStRet = prop(12);
        } else {
            it.baseIcms = prop(13);
            it.aliqIcms = dinheiro(q.value(14));
            it.valorIcms = prop(15);
        }
        // The PIS and COFINS codes are fixed for a return, whatever the purchase line had; base,
        // rate and value still come from that line.
        it.cstPis = QStringLiteral("49");
        it.basePis = prop(16);
        it.aliqPis = dinheiro(q.value(17));
        it.valorPis = prop(18);
        it.cstCofins = QStringLiteral("49");
        it.baseCofins = prop(19);
        it.aliqCofins = dinheiro(q.value(20));
        it.valorCofins = prop(21);
        it.infAdicionais = QStringLiteral("DEV.COMPRA ") + compra;
        // The IPI was added to the other expenses above, so this text is where its amount can be
        // read on its own.
        if (ipi > Currency()) it.infAdicionais += QStringLiteral(" - IPI DEVOLVIDO R$") + ipi.toString(2);
        // The reference by item needs both the key and the line number in the supplier's note; a
        // line whose ITEM is null or 0 goes without it.
        if (comChave && itemCompra > 0) {
            it.chaveRef = chave;
            it.itemRef = itemCompra;
        }
        pedido.itens.push_back(it);
    }
    // Closes the cursor before the note is written through the same connection.
    q.finish();
    return GravarNFeDevolucao(pedido);
}

// --- Finalisation ------------------------------------------------------------------------------

TResultadoDevolucao TDevolucaoController::FinalizarDevolucaoCompra(int aDevolucao, bool aAbaterCPagar, bool aEmitirNFe)
{
    // The order is: checks that write nothing, then one transaction with stock, money, NF-e and
    // header, then the summary. A refusal in the first part leaves the database as it was.
    TResultadoDevolucao r;
    r.Clear();
    // Drops a number left by an earlier call, so this run starts with none reserved; it is cleared
    // again after the commit.
    m_numeroReservado = 0;
    const CabecalhoCompra c = LerCabecalhoCompra(aDevolucao);
    if (c.situacao != QLatin1String("A")) throw EDevolucao(QStringLiteral("Somente devolucao ABERTA pode ser finalizada."));
    if (c.compra < 1)
        throw EDevolucao(QStringLiteral("Devolucao sem compra de origem vinculada. Use o botao Importar Compra."));
    // The query is a parameter so that the same test serves twice: here as a quick refusal without
    // a lock, and again in the transaction with the purchase's row locked.
    const auto compraFinalizada = [&](const QString& sql) {
        QSqlQuery q = m_dados.Executa(sql, {c.compra});
        if (!q.next())
            throw EDevolucao(QStringLiteral("Compra de origem ") + QString::number(c.compra) +
                             QStringLiteral(" nao encontrada."));
        if (txt(q.value(0)) != QLatin1String("F")) throw EDevolucao(QStringLiteral("Compra de origem nao esta FINALIZADA."));
    };
    compraFinalizada(QStringLiteral("SELECT STATUS FROM COMPRA WHERE ID = ?"));
    // The value of the return is the sum of its rows with a quantity, in whole cents, and the same
    // figure feeds the abatement, the header and the summary. The count is read too because a sum
    // of 0 does not tell an empty return from items worth nothing.
    Currency tot;
    {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0), COUNT(*) FROM DEVOLUCAO_COMPRA_D "
                                                     "WHERE FK_DEVOLUCAO_COMPRA_M = ? AND COALESCE(QTD_DEVOLVIDA, 0) > 0"),
                                      {aDevolucao});
        // An aggregate without GROUP BY gives one row even when nothing matches, so there is no
        // "not found" case here.
        q.next();
        if (q.value(1).toInt() == 0)
            throw EDevolucao(QStringLiteral("Informe a quantidade a devolver em ao menos um item."));
        tot = dinheiro(q.value(0)).roundCents();
    }
    // Every item with a quantity points at a line of this very purchase.
    if (m_dados
            .Valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCAO_COMPRA_D D LEFT JOIN COMPRA_ITENS I ON I.ID = "
                                  "D.FK_COMPRA_ITEM WHERE D.FK_DEVOLUCAO_COMPRA_M = ? AND COALESCE(D.QTD_DEVOLVIDA, 0) > 0 "
                                  "AND (I.ID IS NULL OR I.FK_COMPRA IS DISTINCT FROM ?)"),
                   {aDevolucao, c.compra})
            .toInt() > 0)
        throw EDevolucao(QStringLiteral("Ha item digitado sem vinculo com a compra de origem (ID_ITEM_ORIGEM). Remova-o "
                                        "e use o Importar Compra."));
    {
        // Adds up, for each line of the purchase, the quantities of its open and finalised
        // returns, this one included; cancelled ones do not count. With 10 bought and 6 in a
        // finalised return, 4 more give 10 and pass, while 5 give 11, above 10.0005, and are
        // refused. The margin absorbs rounding of fractional quantities.
        const QVariant excede = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 I.FK_PRODUTO FROM COMPRA_ITENS I WHERE I.FK_COMPRA = ? AND "
                           "(SELECT COALESCE(SUM(D.QTD_DEVOLVIDA), 0) FROM DEVOLUCAO_COMPRA_D D JOIN DEVOLUCA_COMPRA_M M "
                           "ON M.CODIGO = D.FK_DEVOLUCAO_COMPRA_M WHERE D.FK_COMPRA_ITEM = I.ID AND M.SITUACAO IN "
                           "('A', 'F')) > COALESCE(I.QTD, 0) + 0.0005 ORDER BY I.ITEM, I.ID"),
            {c.compra});
        // A valid value is the product of the first line in excess; no row at all means that every
        // line fits.
        if (excede.isValid())
            throw EDevolucao(QStringLiteral("Produto ") + txt(excede) +
                             QStringLiteral(": quantidade a devolver excede o saldo devolvivel da compra."));
    }
    // Without the supplier neither the NF-e has an addressee nor the excess of an abatement a holder.
    if ((aEmitirNFe || aAbaterCPagar) && c.fornecedor < 1) throw EDevolucao(semFornecedor());
    // Stops a second note for the same return. A return that already has one is refused only when
    // another note is asked for.
    if (aEmitirNFe && c.nfe > 0)
        throw EDevolucao(QStringLiteral("Esta devolucao ja possui NF-e vinculada. Use a opcao \"Abrir NF-e\"."));

    TPontosDeFalha::Passar("devolucao_compra.verificado");
    // Both stay at 0 when their step is not requested or not needed, and the header then stores
    // null in their place.
    NFeGerada nfe;
    int creceber = 0;
    // An already open transaction is refused rather than joined: the commit or rollback below
    // would otherwise decide the fate of someone else's changes.
    if (!IniciarTransacao()) throw EDevolucao(mensagemTransacaoAberta());
    try {
        // The purchase's row serialises its returns; both rows are checked again under the lock.
        compraFinalizada(QStringLiteral("SELECT STATUS FROM COMPRA WHERE ID = ? WITH LOCK"));
        // Two runs may both have read "A" before the transaction. Under the lock the later one
        // finds the situation already changed and stops, so stock and money are not applied twice.
        if (txt(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ? WITH LOCK"),
                              {aDevolucao})) != QLatin1String("A"))
            throw EDevolucao(QStringLiteral("Somente devolucao ABERTA pode ser finalizada."));
        // Comes after both locked checks, since it is the first step that changes anything.
        BaixarEstoqueCompra(aDevolucao, c.fornecedor);
        TPontosDeFalha::Passar("devolucao_compra.estoque");
        if (aAbaterCPagar) {
            // Example: a return of 500.00 against instalments that can absorb 320.00 abates
            // 320.00, and the remaining 180.00 becomes a receivable from the supplier. If the
            // instalments absorb it all, resto is 0 and no title is raised.
            const Currency abatido = AbaterParcelasPagar(c.compra, aDevolucao, tot);
            r.ValorAbatidoParcelas = abatido;
            const Currency resto = tot - abatido;
            // A remainder within the tolerance is rounding, not debt: it raises no title and is
            // not reported as a refund.
            if (resto > kTolerancia) {
                creceber = GerarRessarcimentoCReceber(c.fornecedor, c.empresa, resto, aDevolucao);
                r.ValorReembolso = resto;
            }
        }
        TPontosDeFalha::Passar("devolucao_compra.financeiro");
        // Runs in the same transaction as the stock and the money, so a note that cannot be
        // generated undoes both.
        if (aEmitirNFe) nfe = GerarNFeDevolucaoCompra(aDevolucao, c.compra, c.empresa, c.fornecedor);
        TPontosDeFalha::Passar("devolucao_compra.nfe");
        const QDateTime agora = TAmbiente::Atual().Agora();
        // The links stored here are what the reversal reads later to find the note and the
        // receivable; leaving one out would orphan the record it points to.
        m_dados.Executa(QStringLiteral("UPDATE DEVOLUCA_COMPRA_M SET SITUACAO = 'F', TOTAL = ?, FK_NFE = ?, FK_CRECEBER = ?, "
                                       "DATA_FINALIZACAO = ?, HORA_FINALIZACAO = ?, FK_USUARIO_FINALIZACAO = ? "
                                       "WHERE CODIGO = ?"),
                        {tot.toVariant(), chaveOuNulo(nfe.codigo), chaveOuNulo(creceber), agora.date(), agora.time(),
                         m_dados.idUsuario, aDevolucao});
        // Lines the user left without a quantity took no part in the total, the stock or the note,
        // and a finalised return keeps only what was really sent back.
        m_dados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_COMPRA_D WHERE FK_DEVOLUCAO_COMPRA_M = ? AND "
                                       "COALESCE(QTD_DEVOLVIDA, 0) = 0"),
                        {aDevolucao});
        TPontosDeFalha::Passar("devolucao_compra.antes_commit");
        ConfirmarTransacao();
    } catch (const std::exception& e) {
        // This call has to leave by an exception: the lines after the block report success and
        // must not be reached for a return that was rolled back.
        Desfazer(PrefixoFinalizacao, aDevolucao, e);
    }
    m_numeroReservado = 0;
    r.ValorDevolucao = tot;
    r.CodigoNFe = nfe.codigo;
    r.NumeroNFe = nfe.numero;
    r.SerieNFe = nfe.serie;
    const QString quebra = QStringLiteral("\r\n");
    // Each line of the summary carries its break in front, so an optional line can be left out
    // without leaving a gap.
    r.Resumo = quebra + QStringLiteral("Valor devolvido: R$") + MoedaBr(tot);
    if (r.ValorAbatidoParcelas > Currency())
        r.Resumo += quebra + QStringLiteral("Abatido nas parcelas em aberto do Contas a Pagar: R$") +
                    MoedaBr(r.ValorAbatidoParcelas);
    if (r.ValorReembolso > Currency())
        r.Resumo += quebra + QStringLiteral("Titulo a receber do fornecedor: R$") + MoedaBr(r.ValorReembolso);
    if (nfe.codigo > 0) r.Resumo += LinhaNFeGerada(nfe);
    TLog::Info(kModulo, QStringLiteral("devolucao de compra finalizada"),
               QStringLiteral("devolucao %1 compra %2 valor %3 abatido %4 nfe %5")
                   .arg(aDevolucao)
                   .arg(c.compra)
                   .arg(tot.toString(2), r.ValorAbatidoParcelas.toString(2))
                   .arg(nfe.numero));
    return r;
}

// --- Reversal ----------------------------------------------------------------------------------

QString TDevolucaoController::CancelarDevolucaoCompra(int aDevolucao)
{
    // The situation decides the path: "C" is refused, "A" only has its header closed, and any
    // other value is treated as finalised, with every effect undone.
    const CabecalhoCompra c = LerCabecalhoCompra(aDevolucao);
    if (c.situacao == QLatin1String("C")) throw EDevolucao(QStringLiteral("Devolucao ja esta CANCELADA."));
    const QString transacaoAberta = QStringLiteral("Ja existe transacao ativa na conexao.");
    // One reading of the clock serves either path, so date and time belong to the same instant.
    const QDateTime agora = TAmbiente::Atual().Agora();

    if (c.situacao == QLatin1String("A")) {
        // Nothing was applied: the return is closed and its quantities leave the purchase's balance.
        if (!IniciarTransacao()) throw EDevolucao(transacaoAberta);
        // Any failure is rolled back and passed on as it came, without the reversal prefix used
        // further down: here there was no effect to reverse.
        try {
            m_dados.Executa(QStringLiteral("UPDATE DEVOLUCA_COMPRA_M SET SITUACAO = 'C', DATA_CANCELAMENTO = ?, "
                                           "HORA_CANCELAMENTO = ?, FK_USUARIO_CANCELAMENTO = ? WHERE CODIGO = ?"),
                            {agora.date(), agora.time(), m_dados.idUsuario, aDevolucao});
            ConfirmarTransacao();
        } catch (...) {
            m_dados.Rollback();
            throw;
        }
        return QStringLiteral("Devolucao ABERTA cancelada (nenhum efeito havia sido aplicado).");
    }

    // Checks, before anything is written.
    QString situacaoNFe;
    int numeroNFe = 0;
    // Fills the situation and number of the note. The situation decides later between deleting a
    // draft and keeping the link, and the number goes into the message about a kept note.
    LerNFeParaEstorno(c.nfe, situacaoNFe, numeroNFe);
    // Money already received from the supplier cannot be undone by deleting the title, so the
    // whole reversal stops here, before the stock moves.
    if (c.creceber > 0 &&
        dinheiro(m_dados.Valor(QStringLiteral("SELECT COALESCE(VRECEBIDO, 0) FROM CRECEBER WHERE CODIGO = ?"),
                               {c.creceber})) > kTolerancia)
        throw EDevolucao(
            QStringLiteral("O titulo a receber do fornecedor desta devolucao ja foi RECEBIDO. Estorno bloqueado."));
    // Abated before the trace existed: the payables carry the mark but no trace says by how much.
    if (!m_dados
             .Valor(QStringLiteral("SELECT FIRST 1 1 FROM DEVOLUCAO_ABATIMENTO WHERE ORIGEM = 'C' AND FK_DEVOLUCAO = ?"),
                    {aDevolucao})
             .isValid()) {
        // CONTAINING matches anywhere in the text, so the search for return 5 also brings payables
        // marked "*DEV.C.57"; the loop below separates them.
        const QString marca = QStringLiteral("*DEV.C.") + QString::number(aDevolucao);
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT HISTORICO FROM CPAGAR WHERE FK_COMPRA = ? AND HISTORICO "
                                                     "CONTAINING ?"),
                                      {c.compra, marca});
        bool marcada = false;
        while (!marcada && q.next()) {
            const QString h = q.value(0).toString();
            // The mark counts only when the text ends after it or the next character is not a
            // digit. For return 5, "*DEV.C.57 *DEV.C.5" fails at the first hit, where a 7 follows,
            // and is accepted at the second, at the end of the text. That is why the search goes
            // on after a failed hit.
            for (int i = h.indexOf(marca); i >= 0 && !marcada; i = h.indexOf(marca, i + 1)) {
                const int fim = i + int(marca.size());
                marcada = fim >= h.size() || !h.at(fim).isDigit();
            }
        }
        if (marcada)
            throw EDevolucao(QStringLiteral("Devolucao finalizada antes do controle de rastro de abatimento: reverta "
                                            "manualmente o desconto nas parcelas marcadas com ") +
                             marca + QStringLiteral(" no Contas a Pagar e tente novamente."));
    }
    // From here on the effects are undone together or not at all; the refusals above had nothing
    // to roll back.
    if (!IniciarTransacao()) throw EDevolucao(transacaoAberta);

    Currency revertido;
    bool nfeApagada = false;
    try {
        // Must run while the rows still hold the batches and sizes of the exit, since the
        // quantities to put back are read from them.
        ReverterEstoqueCompra(aDevolucao);
        TPontosDeFalha::Passar("estorno_compra.estoque");
        // The amount comes from the abatement trace of this return, not from its total, which may
        // have been larger than what the instalments absorbed.
        revertido = ReverterAbatimento(TTitulosDevolucao::Pagar, aDevolucao);
        if (c.creceber > 0)
            m_dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE CODIGO = ? AND COALESCE(VRECEBIDO, 0) = 0"),
                            {c.creceber});
        // Only a note in situation "1", still a draft, is deleted; in any other situation it stays
        // in the database.
        if (c.nfe >= 1 && situacaoNFe == QLatin1String("1")) nfeApagada = ApagarNFeRascunho(c.nfe);
        // A note that stays keeps its link in the cancelled return, so it can still be found from
        // there. An empty situation counts as having no note, and the link is cleared.
        const bool nfeFica = c.nfe >= 1 && !nfeApagada && !situacaoNFe.isEmpty();
        m_dados.Executa(QStringLiteral("UPDATE DEVOLUCA_COMPRA_M SET SITUACAO = 'C', DATA_CANCELAMENTO = ?, "
                                       "HORA_CANCELAMENTO = ?, FK_USUARIO_CANCELAMENTO = ?, FK_NFE = ?, FK_CRECEBER = NULL "
                                       "WHERE CODIGO = ?"),
                        {agora.date(), agora.time(), m_dados.idUsuario, nfeFica ? QVariant(c.nfe) : chaveOuNulo(0),
                         aDevolucao});
        TPontosDeFalha::Passar("estorno_compra.antes_commit");
        ConfirmarTransacao();
    } catch (const std::exception& e) {
        // The rollback comes before the new exception, so the connection is free again by the time
        // the caller shows the message.
        m_dados.Rollback();
        throw EDevolucao(QString::fromLatin1(PrefixoEstorno) + textoDaFalha(e));
    }

    const QString quebra = QStringLiteral("\r\n");
    QString resumo = quebra + QStringLiteral("Estoque revertido (mercadoria voltou ao vendavel).");
    if (revertido > Currency())
        resumo += quebra + QStringLiteral("Abatimento revertido no Contas a Pagar: R$") + MoedaBr(revertido);
    if (c.creceber > 0) resumo += quebra + QStringLiteral("Titulo a receber do fornecedor excluido.");
    if (nfeApagada) resumo += quebra + QStringLiteral("Rascunho da NF-e excluido.");
    // Repeats the condition of nfeFica, which ended with the try block, so the message about the
    // kept note agrees with the link stored in the header.
    if (c.nfe >= 1 && !nfeApagada && !situacaoNFe.isEmpty()) resumo += LinhaNFeMantida(numeroNFe);
    TLog::Info(kModulo, QStringLiteral("devolucao de compra estornada"),
               QStringLiteral("devolucao %1 compra %2").arg(aDevolucao).arg(c.compra));
    return resumo;
}
