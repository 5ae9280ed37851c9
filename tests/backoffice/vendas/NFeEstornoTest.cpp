// The return NF-e (origin document, CFOP map, proportional taxes, references, the number and its
// alert), its later creation, the XML its rows give through the NF-e builder against the official
// schema, and the reversal of a return by its destination.
#include "DevolucaoTeste.h"

#include "backoffice/nfe/MontagemNFe.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace devolucaoteste;
using D = TDestinoFinanceiroDevolucao;

namespace {

// Expected error texts are built from the controller's own constant, so the failure cases below
// compare the whole message, prefix included, and follow a change of that prefix.
const QString kPrefixo = QString::fromLatin1(TDevolucaoController::PrefixoFinalizacao);

// One item of an origin document: product, item number, quantity, price, and the tax columns.
struct ItemOrigem
{
    // The fields are filled by position, so their order is part of every call below. {100, 1,
    // "10", "10.00", "3.33", "0.75", "100.00", "18.00", "1.65"} means discount 3.33, other charges
    // 0.75, ICMS base 100.00, ICMS 18.00 and PIS 1.65; what is left out keeps its default.
    int produto;
    // A QVariant rather than an int because an origin item may have no number: a null here is
    // stored as NULL, which is what the "pela nota" case of the XML test needs.
    QVariant item;
    // Amounts are held as decimal text and go through C() on insertion, so a value such as 3.33 is
    // written in the test exactly as it is meant.
    const char* qtd;
    const char* preco = "10.00";
    const char* desconto = "0";
    const char* outros = "0";
    const char* baseIcms = "0";
    const char* valorIcms = "0";
    const char* valorPis = "0";
    const char* cfop = "5102";
};

// Adds to the base fixture the two kinds of origin document and readers for the generated note. A
// test sets up the sale first, then its document, then the return, and only then finalises: nfe()
// updates an existing sale row, and the return NF-e takes its values from the origin's item rows.
class NFeEstorno : public DevolucaoTeste
{
public:
    // The sale's authorised NFC-e `codigo` (FKVENDA of its items is the receipt's code).
    void nfce(int codigo, int venda, const QString& chave, const std::vector<ItemOrigem>& itens,
              const char* situacao = "T")
    {
        // The receipt's code doubles as its NUMERO, so of two receipts inserted for one sale the
        // one with the higher code also has the higher number.
        exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, CHAVE, NUMERO, FKEMPRESA) VALUES (?, ?, ?, ?, ?, 1)",
             {codigo, venda, situacao, chave, codigo});
        // The row codes come from this counter and not from ITEM, which may be null. Receipt 80
        // gives 801, 802 and so on; an eleventh item would get 811, the first code of receipt 81.
        // NCM and UNIDADE are stored blank on purpose, so a value found later in the return note
        // has to come from somewhere else.
        int n = 0;
        for (const ItemOrigem& i : itens)
            exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, "
                 "BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST, CST_PIS, VALOR_PIS_ICMS, CST_COFINS, CFOP, NCM, UNIDADE) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 18, ?, '000', '01', ?, '01', ?, '', '')",
                 {codigo * 10 + (++n), codigo, i.produto, i.item, C(i.qtd).toVariant(), C(i.preco).toVariant(),
                  (C(i.qtd) * C(i.preco)).toVariant(), C(i.desconto).toVariant(), C(i.outros).toVariant(),
                  C(i.baseIcms).toVariant(), C(i.valorIcms).toVariant(), C(i.valorPis).toVariant(), i.cfop});
        // Committed here so the document is already settled data when a finalisation that fails
        // rolls its own work back.
        dados->Commit();
    }
    // The sale's NF-e `codigo` in situation `situacao`, linked by VENDAS_MASTER.FK_NFE.
    void nfe(int codigo, int venda, const QString& chave, const std::vector<ItemOrigem>& itens,
             const char* situacao = "2")
    {
        // NUMERO is 9000 - codigo, so code 811 gets number 8189: number and code differ, and a
        // mix-up of the two would show.
        exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO, CHAVE, MODELO) "
             "VALUES (?, ?, '1', 1, ?, ?, '55')",
             {codigo, 9000 - codigo, situacao, chave});
        // Same row numbering as for the receipts. Unlike them, these items carry their own NCM and
        // unit.
        int n = 0;
        for (const ItemOrigem& i : itens)
            exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, ITEM, QTD, PRECO, TOTAL, DESCONTO, OUTROS, "
                 "BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST, CST_PIS, VALOR_PIS_ICMS, CST_COFINS, CFOP, NCM, UNIDADE) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 18, ?, '000', '01', ?, '01', ?, '10063021', 'UN')",
                 {codigo * 10 + (++n), codigo, i.produto, i.item, C(i.qtd).toVariant(), C(i.preco).toVariant(),
                  (C(i.qtd) * C(i.preco)).toVariant(), C(i.desconto).toVariant(), C(i.outros).toVariant(),
                  C(i.baseIcms).toVariant(), C(i.valorIcms).toVariant(), C(i.valorPis).toVariant(), i.cfop});
        // A sale holds one link, so a second call for the same sale would replace the first note
        // as its origin. Setting FK_NFE back to NULL is how a test detaches it.
        exec("UPDATE VENDAS_MASTER SET FK_NFE = ? WHERE CODIGO = ?", {codigo, venda});
        dados->Commit();
    }
    // Gives 0 when the return has no note, since a NULL converts to 0. The tests rely on that to
    // tell "no link" from a real code.
    int nfeDaDevolucao(int devolucao)
    {
        return valor("SELECT FK_NFE FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {devolucao}).toInt();
    }
    // A column name cannot be bound as a parameter, so it is pasted into the SQL; pass literals
    // only. `linha` is the item's number in the return note, not its number in the origin document
    // (that one is in ITEM_REF).
    QVariant item(int nfe, const char* coluna, int linha = 1)
    {
        return valor(QStringLiteral("SELECT %1 FROM NFE_DETALHE WHERE FKNFE = ? AND ITEM = ?").arg(QLatin1String(coluna)),
                     {nfe, linha});
    }
    QVariant cabecalho(int nfe, const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM NFE_MASTER WHERE CODIGO = ?").arg(QLatin1String(coluna)), {nfe});
    }
};

} // namespace

// The return CFOP of both directions in one table: a sale comes back as an entry ("1" within the
// state, "2" from another; the product's own return CFOP first), goods go back to the supplier as an
// exit ("5" / "6") by the entry CFOP alone.
TEST(CFOPDevolucao, Mapa)
{
    using Dir = TDirecaoDevolucao;
    // Several rows fix the fallbacks. An empty origin counts as an ordinary resale (1202 or 5202),
    // blanks around the code are ignored, and a purchase CFOP without a mapping of its own, such
    // as 1402 or 1405, also falls to 5202. Sales of services or other exits (5933, 5949) come back
    // as 1949.
    const struct
    {
        Dir direcao;
        const char* origem;
        // This flag decides the first digit of the result, whatever the origin begins with: " 5102
        // " with false gives 2202, although 5102 is itself a code for sales within the state.
        bool mesmoEstado;
        // The product's own return CFOP. For a sale, 1411 becomes 2411 for another state and 2411
        // becomes 1411 within it; 5202, which is no entry code, is kept as it stands; "141" is too
        // short and is ignored, giving 1202. For a purchase it has no effect: 1102 with 1411 still
        // gives 5202.
        const char* produto;
        const char* esperado;
    } casos[] = {
        {Dir::Venda, "5102", true, "", "1202"},      {Dir::Venda, "6102", false, "", "2202"},
        {Dir::Venda, "6405", false, "", "2411"},     {Dir::Venda, "5405", true, "", "1411"},
        {Dir::Venda, "5403", true, "", "1411"},      {Dir::Venda, "5101", true, "", "1201"},
        {Dir::Venda, "6401", false, "", "2410"},     {Dir::Venda, "5402", true, "", "1410"},
        {Dir::Venda, "5656", true, "", "1660"},      {Dir::Venda, "5655", false, "", "2660"},
        {Dir::Venda, "5933", true, "", "1949"},      {Dir::Venda, "5949", true, "", "1949"},
        {Dir::Venda, "", true, "", "1202"},          {Dir::Venda, " 5102 ", false, "", "2202"},
        {Dir::Venda, "5102", false, "1411", "2411"}, {Dir::Venda, "5102", true, "2411", "1411"},
        {Dir::Venda, "5102", true, "5202", "5202"},  {Dir::Venda, "5102", true, "141", "1202"},
        {Dir::Compra, "1102", true, "", "5202"},     {Dir::Compra, "2102", false, "", "6202"},
        {Dir::Compra, "1101", true, "", "5201"},     {Dir::Compra, "1111", true, "", "5201"},
        {Dir::Compra, "1116", true, "", "5201"},     {Dir::Compra, "2120", false, "", "6201"},
        {Dir::Compra, "1401", true, "", "5410"},     {Dir::Compra, "1403", true, "", "5411"},
        {Dir::Compra, "2403", false, "", "6411"},    {Dir::Compra, "1406", true, "", "5411"},
        {Dir::Compra, "1651", true, "", "5660"},     {Dir::Compra, "1652", true, "", "5661"},
        {Dir::Compra, "2653", false, "", "6662"},    {Dir::Compra, "1910", true, "", "5949"},
        {Dir::Compra, "1911", true, "", "5949"},     {Dir::Compra, "1949", true, "", "5949"},
        {Dir::Compra, "", true, "", "5202"},         {Dir::Compra, " 1405 ", true, "", "5202"},
        {Dir::Compra, "1402", true, "", "5202"},     {Dir::Compra, "1102", true, "1411", "5202"},
    };
    // One expectation serves the whole table, so the streamed text is what names the failing row.
    for (const auto& c : casos)
        EXPECT_EQ(TDevolucaoController::CFOPDevolucao(c.direcao, QString::fromLatin1(c.origem), c.mesmoEstado,
                                                       QString::fromLatin1(c.produto)),
                  QString::fromLatin1(c.esperado))
            << (c.direcao == Dir::Venda ? "venda " : "compra ") << c.origem << " " << c.mesmoEstado << " " << c.produto;
    // The two wrappers fix the direction and must agree with the table: same inputs, same results
    // as the rows for 6405 and 2403.
    EXPECT_EQ(TDevolucaoController::CFOPDevolucaoVenda(QStringLiteral("6405"), false, {}), QStringLiteral("2411"));
    EXPECT_EQ(TDevolucaoController::CFOPDevolucaoCompra(QStringLiteral("2403"), false), QStringLiteral("6411"));
}

// Proportions are exact and rounded once, halves away from zero.
TEST(CFOPDevolucao, Proporcional)
{
    const struct
    {
        const char *valor, *parte, *todo, *esperado;
    } casos[] = {
        {"0.75", "3", "10", "0.23"}, {"3.33", "3", "10", "1.00"}, {"1.65", "3", "10", "0.50"},
        {"18.00", "3", "10", "5.40"}, {"10.00", "10.04", "1", "100.40"}, {"-0.75", "3", "10", "-0.23"},
        {"5", "1", "0", "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TDevolucaoController::Proporcional(C(c.valor), C(c.parte), C(c.todo)), C(c.esperado)) << c.valor;
}

// Returning 3 of 10 units referred to the sale's NFC-e: every proportional value is 30 % of the
// origin's, the codes copied, the missing NCM and unit taken from the product, the header with its
// texts, reference, first item's CFOP and totals.
TEST_F(NFeEstorno, TresDeDezDaNFCe)
{
    // Both sale items are on the receipt, but the second is returned with quantity 0. It must not
    // reach the note, which is why a single item row is expected further down.
    venda(800, {{100, "10", "10.00"}, {101, "2", "5.00"}});
    nfce(80, 800, kChaveNFCe1,
         {{100, 1, "10", "10.00", "3.33", "0.75", "100.00", "18.00", "1.65"}, {101, 2, "2", "5.00"}});
    devolucao(800, 800, 20, {{1, "3"}, {2, "0"}}, QStringLiteral("GERA CREDITO"));
    TResultadoDevolucao r;
    // The third argument asks for the NF-e. An empty text means success; the test stops here
    // otherwise, because everything below reads the note just created.
    ASSERT_EQ(finalizar(800, D::dfGeraCredito, true, &r), "");
    const int n = nfeDaDevolucao(800);
    ASSERT_GT(n, 0);
    EXPECT_EQ(r.CodigoNFe, n);
    EXPECT_EQ(r.NumeroNFe, 1);
    EXPECT_EQ(r.SerieNFe, "1");
    // Compared by its end, since the summary of a credit return has other lines before the one
    // about the note.
    EXPECT_TRUE(r.Resumo.endsWith("\r\nNF-e de devolucao gerada: No.1 serie 1 (ABERTA - transmita pela tela de NFe)."));
    // Price and ICMS rate are copied, the amounts are scaled by 3/10. The discount 3.33 gives
    // 0.999, so 1.00; other charges 0.75 give 0.23; the base 100 gives 30; ICMS 18.00 gives 5.40;
    // PIS 1.65 gives 0.50. TOTAL is 3 x 10.00 before the discount. Comparing as Currency makes
    // "5.4" and "5.40" equal.
    const struct
    {
        const char* coluna;
        const char* esperado;
    } valores[] = {{"QTD", "3"},          {"PRECO", "10"},     {"TOTAL", "30"},      {"DESCONTO", "1"},
                   {"OUTROS", "0.23"},    {"BASE_ICMS", "30"}, {"ALIQ_ICMS", "18"},  {"VALOR_ICMS", "5.4"},
                   {"VALOR_PIS_ICMS", "0.5"}, {"VBCSTRET", "0"}, {"VALOR_IPI", "0"}};
    for (const auto& v : valores)
        EXPECT_EQ(Currency::fromVariant(item(n, v.coluna)), C(v.esperado)) << v.coluna;
    // The receipt was stored with blank NCM and unit, so the values expected here prove the
    // fallback to the product. CHAVE_REF and ITEM_REF together point at the exact item of the
    // origin, and the builder turns them into the item's reference in the XML.
    const struct
    {
        const char* coluna;
        QString esperado;
    } textos[] = {{"CFOP", "1202"},
                  {"CST", "000"},
                  {"CST_PIS", "01"},
                  {"NCM", "10063021"},
                  {"UNIDADE", "UN"},
                  {"CHAVE_REF", kChaveNFCe1},
                  {"ITEM_REF", "1"},
                  {"EVENDA", "S"},
                  {"GERA_ES", "N"},
                  {"INFO_ADICIONAIS", "DEV.ITEM 1 DA VENDA 800"}};
    // Trimmed before comparing, so padding of a fixed-width column does not count as a difference.
    for (const auto& t : textos) EXPECT_EQ(item(n, t.coluna).toString().trimmed(), t.esperado) << t.coluna;
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {n}), 1);
    // The note is left in situation 1, open: finalising a return writes the rows but does not
    // transmit them. FINALIDADE is 3 in this table, while the XML built from such a row carries
    // finNFe 4.
    const struct
    {
        const char* coluna;
        QString esperado;
    } cab[] = {{"FINALIDADE", "3"},
               {"MOVIMENTO", "E"},
               {"SITUACAO", "1"},
               {"MODELO", "55"},
               {"SERIE", "1"},
               {"NUMERO", "1"},
               {"CFOP", "1202"},
               {"TIPO_FRETE", "5"},
               {"CONSUMIDOR_FINAL", "N"},
               {"ID_CLIENTE", "20"},
               {"FK_VENDEDOR", "1"},
               {"CHAVE_NFE_REFERENCIADA", kChaveNFCe1},
               {"OBSCONTRIBUINTE",
                "DEVOLUCAO DE VENDA - VENDA No.800 - DEVOLUCAO No.800 - DOC.ORIGINAL CHAVE " + kChaveNFCe1}};
    for (const auto& t : cab) EXPECT_EQ(cabecalho(n, t.coluna).toString().trimmed(), t.esperado) << t.coluna;
    EXPECT_EQ(Currency::fromVariant(cabecalho(n, "SUBTOTAL")), C("30"));
    EXPECT_EQ(Currency::fromVariant(cabecalho(n, "DESCONTO")), C("1"));
    // 30.00 of goods, less 1.00 discount, plus 0.23 of other charges: 29.23. Header totals are
    // sums of the already rounded item values, so they agree with the rows.
    EXPECT_EQ(Currency::fromVariant(cabecalho(n, "TOTAL")), C("29.23"));
    EXPECT_EQ(Currency::fromVariant(cabecalho(n, "BASEICMS")), C("30"));
    EXPECT_EQ(Currency::fromVariant(cabecalho(n, "TOTALICMS")), C("5.4"));
    // The key is stored at three levels, in the item, the header and this table. A change to one
    // of them has to keep the others in step.
    EXPECT_EQ(texto("SELECT REFERENCIA FROM NFE_REFERENCIA WHERE FK_NFE = ?", {n}), kChaveNFCe1);
    // CNF is the numeric code that goes into the access key: at most eight digits, not zero, and
    // different from the note's own number, which is 1 here.
    const int cnf = valor("SELECT CNF FROM NFE_MASTER WHERE CODIGO = ?", {n}).toInt();
    EXPECT_TRUE(cnf > 0 && cnf < 100000000 && cnf != 1) << cnf;
}

// The sale's authorised NF-e is preferred over its receipts; among receipts the newest; an NF-e
// not authorised is no origin. With an NF-e origin the item's discount comes from its DESCONTO.
TEST_F(NFeEstorno, DocumentoDeOrigem)
{
    // Has to differ from the other keys, so that picking the unauthorised note by mistake would
    // show in the comparison.
    const QString chaveNFeAberta = QStringLiteral("35260311222333000181550010000001241000001245");
    struct Caso
    {
        const char* nome;
        bool comNFe;
        const char* situacaoNFe;
        int nfces;
        QString chave;
        const char* modelo;
        // Tells which document supplied the values: the NF-e item has a discount of 5.00, so 3 of
        // 10 give 1.50, while the receipts have 1.00 and give 0.30. The two receipts share that
        // amount, so between them only the key decides.
        const char* desconto;
    };
    const Caso casos[] = {
        {"nfe e nfce", true, "2", 1, kChaveNFe, "NF-e 55", "1.5"},
        {"duas nfce", false, "", 2, kChaveNFCe2, "NFC-e 65", "0.3"},
        {"nfe aberta e nfce", true, "1", 1, kChaveNFCe1, "NFC-e 65", "0.3"},
    };
    int k = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case has its own sale, 811 to 813, and its return has the same code.
        const int v = 810 + (++k);
        venda(v, {{100, "10", "10.00"}});
        if (c.comNFe) nfe(v, v, *c.situacaoNFe == '2' ? kChaveNFe : chaveNFeAberta, {{100, 1, "10", "10.00", "5.00"}},
                          c.situacaoNFe);
        nfce(v * 10 + 1, v, kChaveNFCe1, {{100, 1, "10", "10.00", "1.00"}});
        // The second receipt gets the higher code and number, which makes it the newest of the
        // sale.
        if (c.nfces > 1) nfce(v * 10 + 2, v, kChaveNFCe2, {{100, 1, "10", "10.00", "1.00"}});
        QString modelo, chave;
        // The same choice is checked twice: here through the query used to ask whether a sale has
        // a document, and below through the reference that the finalisation really wrote. They
        // must not diverge.
        ASSERT_TRUE(TDevolucaoController::VendaTemDocFiscal(*dados, v, modelo, chave));
        EXPECT_EQ(modelo, c.modelo);
        EXPECT_EQ(chave, c.chave);
        devolucao(v, v, 20, {{1, "3"}});
        ASSERT_EQ(finalizar(v, D::dfTrocaMercadoria, true), "");
        const int n = nfeDaDevolucao(v);
        EXPECT_EQ(item(n, "CHAVE_REF").toString(), c.chave);
        EXPECT_EQ(Currency::fromVariant(item(n, "DESCONTO")), C(c.desconto));
        // Clean up for the next case (the key is unique per sale here).
        exec("UPDATE VENDAS_MASTER SET FK_NFE = NULL WHERE CODIGO = ?", {v});
        exec("DELETE FROM NFCE_DETALHE");
        exec("DELETE FROM NFCE_MASTER");
        dados->Commit();
    }
    // Filled beforehand to prove that a sale without a document clears both outputs, so a caller
    // does not go on with values from an earlier query.
    QString modelo = QStringLiteral("x"), chave = QStringLiteral("x");
    venda(819, {{100, "1", "10.00"}});
    EXPECT_FALSE(TDevolucaoController::VendaTemDocFiscal(*dados, 819, modelo, chave));
    EXPECT_TRUE(modelo.isEmpty());
    EXPECT_TRUE(chave.isEmpty());
}

// Failures of the NF-e step: refused items, a ratio over 1.005, an unregistered CFOP (checked before
// a number is drawn: none is lost), and a fault after the number was drawn (an ALERTA names it).
// Every row stays as it was and the text carries the finalisation's prefix.
TEST_F(NFeEstorno, FalhasDaNFeNaoGravamNada)
{
    // The sale has 11 units of product 100 but the receipt only 10, so returns of 10.06 and 10.04
    // fit the sale and are judged by the document's quantity alone. Product 101 was sold but is
    // absent from the receipt, which makes it the refused item.
    venda(830, {{100, "11", "10.00"}, {101, "1", "5.00"}});
    nfce(83, 830, kChaveNFCe1, {{100, 1, "10", "10.00"}});
    struct Caso
    {
        const char* nome;
        std::vector<ItemDevolucao> itens;
        // Extra setup run once the return exists; an empty function means none.
        std::function<void(NFeEstorno&)> preparar;
        // Name of the point where the fault is raised, or nullptr for a case that fails by itself.
        const char* ponto;
        QString erro;
        bool alerta;
    };
    // A return of 10.06 against 10 is a ratio of 1.006, just over the limit. In the CFOP case the
    // product's own code, 1999, has the right shape and is used, and is refused only because the
    // CFOP table lacks it.
    const Caso casos[] = {
        {"item fora do documento", {{2, "1"}}, {}, nullptr,
         kPrefixo + "Produto 101 nao consta no documento fiscal original da venda 830; NFe de devolucao bloqueada "
                    "(blindagem).",
         false},
        {"razao 1.006", {{1, "10.06"}}, {}, nullptr,
         kPrefixo + "Produto 100: quantidade devolvida maior que a do documento fiscal original.", false},
        {"cfop nao cadastrado", {{1, "1"}},
         [](NFeEstorno& t) { t.exec("UPDATE PRODUTO SET CFOP_DEVOLUCAO = '1999' WHERE CODIGO = 100"); }, nullptr,
         kPrefixo + "CFOP 1999 nao cadastrado na tabela de CFOP. Cadastre-o (menu Cadastros > CFOP) e finalize "
                    "novamente.",
         false},
        {"falha depois do numero", {{1, "1"}}, {}, "devolucao.nfe",
         kPrefixo + "falha injetada\r\nALERTA: o numero 1 da serie 1 da NF-e foi consumido; inutilize-o.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM DEVOLUCAO_DETALHE");
        exec("DELETE FROM DEVOLUCAO_MASTER");
        // Undoes the CFOP case. Left at 1999, the last case would stop at that check and its fault
        // point, after the number is drawn, would not be reached.
        exec("UPDATE PRODUTO SET CFOP_DEVOLUCAO = NULL");
        dados->Commit();
        devolucao(830, 830, 20, c.itens, QStringLiteral("GERA CREDITO"));
        if (c.preparar) c.preparar(*this);
        dados->Commit();
        // Taken after the preparation is committed, so any difference found afterwards comes from
        // the finalisation itself.
        const QString antes = fotografia();
        const QVariant contador = valor("SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE MODELO = '55'");
        // Declared inside the loop so the fault service is in place for this pass alone and the
        // next case starts without it.
        std::optional<TServico<TPontosDeFalha>::Troca> falha;
        if (c.ponto) falha.emplace(std::make_unique<FalhaEm>(c.ponto));
        EXPECT_EQ(finalizar(830, D::dfGeraCredito, true), c.erro);
        EXPECT_EQ(fotografia(), antes);
        // Counts the whole log, not just this case's entries, so the case that leaves an alert has
        // to stay last: its row would break the count of zero in any case after it.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM LOG_MASTER WHERE OPERACAO = 'ALERTA'"), c.alerta ? 1 : 0);
        // The counter is compared only where no number may be used up. A fault after the draw
        // cannot give the number back, and the alert exists to report exactly that.
        if (!c.alerta) EXPECT_EQ(valor("SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE MODELO = '55'"), contador);
    }
    EXPECT_TRUE(texto("SELECT D.HISTORICO FROM LOG_DETALHE D JOIN LOG_MASTER M ON M.CODIGO = D.LOG_MASTER WHERE "
                      "M.OPERACAO = 'ALERTA'")
                    .startsWith("ALERTA: NF-e No.1 serie 1 reservada pela devolucao No.830"));
    // 10.04 of 10 (ratio 1.004) passes with the origin's values whole; the burnt number stays used.
    exec("DELETE FROM DEVOLUCAO_DETALHE");
    exec("DELETE FROM DEVOLUCAO_MASTER");
    dados->Commit();
    devolucao(830, 830, 20, {{1, "10.04"}}, QStringLiteral("GERA CREDITO"));
    TResultadoDevolucao r;
    ASSERT_EQ(finalizar(830, D::dfGeraCredito, true, &r), "");
    // Number 1 was consumed by the injected fault, so the first note that succeeds gets 2.
    EXPECT_EQ(r.NumeroNFe, 2);
    // Quantity and total follow what was returned, 10.04 x 10.00, even though the receipt shows 10
    // units.
    EXPECT_EQ(Currency::fromVariant(item(r.CodigoNFe, "TOTAL")), C("100.40"));
    EXPECT_EQ(Currency::fromVariant(item(r.CodigoNFe, "QTD")), C("10.04"));
}

// A customer from another state: the CFOPs take the prefix 2, also from the product's own.
TEST_F(NFeEstorno, ClienteDeOutroEstado)
{
    // Customer 22 lives in another state, and the return below is made for the same customer.
    venda(840, {{100, "2", "10.00"}, {101, "2", "5.00"}}, "0", "0", 22);
    // Item 1 was sold under 6102 and item 2 under the default 5102. Item 2 still comes back with
    // prefix 2, because the customer's state decides and not the origin's digit.
    nfce(84, 840, kChaveNFCe1, {{100, 1, "2", "10.00", "0", "0", "0", "0", "0", "6102"}, {101, 2, "2", "5.00"}});
    exec("UPDATE PRODUTO SET CFOP_DEVOLUCAO = '1411' WHERE CODIGO = 101");
    dados->Commit();
    devolucao(840, 840, 22, {{1, "1"}, {2, "1"}});
    ASSERT_EQ(finalizar(840, D::dfTrocaMercadoria, true), "");
    const int n = nfeDaDevolucao(840);
    EXPECT_EQ(item(n, "CFOP", 1).toString(), "2202");
    EXPECT_EQ(item(n, "CFOP", 2).toString(), "2411");
    // The header takes the CFOP of the first item, so 2202 and not 2411, although the note holds
    // both.
    EXPECT_EQ(cabecalho(n, "CFOP").toInt(), 2202);
}

// The later NF-e of a finalised return, with its refusals.
TEST_F(NFeEstorno, NFePosterior)
{
    // The calls below form one sequence: each refusal is cleared before the next is provoked. The
    // return does not exist, is open, is finalised but its sale has no document, then gets a
    // receipt, and at last has a note.
    venda(850, {{100, "2", "10.00"}});
    devolucao(850, 850, 20, {{1, "1"}});
    // Turns a refusal into its text and success into an empty one, with a new controller for each
    // call. `r` is written only on success; an exception of another type is not caught and fails
    // the test.
    auto emitir = [&](int d, TResultadoDevolucao* r = nullptr) -> QString {
        TDevolucaoController c(*dados);
        try {
            const TResultadoDevolucao x = c.EmitirNFeDevolucaoVenda(d);
            if (r) *r = x;
            return {};
        } catch (const EDevolucao& e) {
            return e.Message();
        }
    };
    EXPECT_EQ(emitir(999), "Devolucao 999 nao encontrada.");
    EXPECT_EQ(emitir(850), "Somente devolucao FINALIZADA pode gerar a NF-e posteriormente.");
    ASSERT_EQ(finalizar(850, D::dfTrocaMercadoria), "");
    EXPECT_EQ(emitir(850), "A venda de origem nao possui documento fiscal autorizado para referenciar (NF-e/NFC-e).");
    nfce(85, 850, kChaveNFCe1, {{100, 1, "2"}});
    {
        // The inner block limits the fault to these checks. The failed attempt leaves neither a
        // note row nor a link, so the same return can be tried again, but number 1 is lost and the
        // retry gets 2.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>("devolucao.nfe_posterior"));
        EXPECT_EQ(emitir(850), QString::fromLatin1(TDevolucaoController::PrefixoNFe) +
                                   "falha injetada\r\nALERTA: o numero 1 da serie 1 da NF-e foi consumido; inutilize-o.");
        EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER"), 0);
        EXPECT_EQ(nfeDaDevolucao(850), 0);
    }
    TResultadoDevolucao r;
    ASSERT_EQ(emitir(850, &r), "");
    EXPECT_EQ(nfeDaDevolucao(850), r.CodigoNFe);
    EXPECT_EQ(r.NumeroNFe, 2);
    EXPECT_EQ(r.Resumo, "\r\nNF-e de devolucao gerada: No.2 serie 1 (ABERTA - transmita pela tela de NFe).");
    // Issuing the note later moves no money or stock, so the value of the return stays at zero in
    // the result; only the note's fields and the summary are filled.
    EXPECT_EQ(r.ValorDevolucao, Currency());
    EXPECT_EQ(emitir(850), "Esta devolucao ja possui NF-e vinculada. Use a opcao \"Abrir NF-e\".");
    // The link to the note is cleared together with the sale, otherwise the refusal for an
    // existing note could answer first and hide the one under test.
    exec("UPDATE DEVOLUCAO_MASTER SET FK_NFE = NULL, FK_VENDA = NULL WHERE CODIGO = 850");
    dados->Commit();
    EXPECT_EQ(emitir(850), "Devolucao sem venda de origem vinculada.");
}

// The rows of a return NF-e built by the NF-e builder, signed and checked against the official
// schema: finNFe 4, and the origin key as each item's reference or, when the origin items carry
// no number, as the note's refNFe.
TEST_F(NFeEstorno, XmlDaNFeDeDevolucaoPassaNoSchema)
{
    // One engine serves both cases, so its list of notes has to be emptied before each build.
    auto motor = std::make_unique<TFiscNFe>();
    testsupport::OpcoesMotorDeTeste o;
    o.modelo = TpcnModeloDF::moNFe;
    // The CSC belongs to the QR Code of the NFC-e; a model 55 note does without it.
    o.comCSC = false;
    testsupport::ConfigurarMotorDeTeste(motor->Configuracoes(), pasta.path(), o);
    struct Caso
    {
        const char* nome;
        // The origin item's number, or a null that forces the reference to move from the item to
        // the note.
        QVariant itemOrigem;
        const char* esperado;
    };
    const Caso casos[] = {
        {"por item", 1, "<chaveAcesso>"},
        {"pela nota", QVariant(), "<refNFe>"},
    };
    int k = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int v = 860 + (++k);
        venda(v, {{100, "10", "10.00"}});
        // A different key per case lets both receipts stay in the database, and proves that the
        // XML refers to this case's sale.
        nfce(v, v, k == 1 ? kChaveNFCe1 : kChaveNFCe2, {{100, c.itemOrigem, "10", "10.00", "0", "0", "100.00", "18.00"}});
        devolucao(v, v, 20, {{1, "3"}});
        TResultadoDevolucao r;
        ASSERT_EQ(finalizar(v, D::dfTrocaMercadoria, true, &r), "");
        motor->NotasFiscais().Clear();
        TMontagemNFe m(*dados);
        NotaFiscal& nota = m.MontaNFe(*motor, r.CodigoNFe, QString::number(r.NumeroNFe));
        // The flag reports items that could not be referenced one by one, so it must stay false
        // when the origin item has a number. Nothing is claimed here for the other case.
        EXPECT_FALSE(m.FDevolSemRefItem && c.itemOrigem.isValid());
        // Signing comes before validation because the schema requires the signature element, and
        // the XML read below is the signed one.
        nota.Assinar();
        // The exception becomes a recorded failure with the full validation text, and the
        // remaining checks still run and print more of the cause.
        try {
            nota.Validar();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << nota.ErroValidacaoCompleto().toStdString();
        }
        const QString xml = nota.XMLAssinado();
        EXPECT_TRUE(xml.contains("<finNFe>4</finNFe>"));
        // The key must follow the opening tag directly, which shows both where the reference was
        // placed and which document it names.
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.esperado) + (k == 1 ? kChaveNFCe1 : kChaveNFCe2)))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains("<CFOP>1202</CFOP>"));
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // Without xmllint the second opinion is skipped and the engine's own validation above is
        // what remains of the schema check.
        if (xmllint.isEmpty()) continue;
        const QString arq = pasta.path() + QStringLiteral("/devolucao.xml");
        QFile f(arq);
        // Both cases write to the same file, so it is truncated first; it is closed before xmllint
        // starts so that buffered text reaches the disk.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
        f.close();
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                          QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd"), arq});
        // The exit code has meaning only once the process has ended, and a wait over 30 seconds
        // counts as a failure.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}

// --- Reversal ----------------------------------------------------------------------------------

// Reverting each destination undoes its effects in one transaction, or is refused before writing.
TEST_F(NFeEstorno, EstornoPorDestino)
{
    struct Caso
    {
        const char* nome;
        D destino;
        std::function<void(NFeEstorno&, int v)> depois; // between the finalisation and the reversal
        // "%1" stands for the return's code and is filled in when comparing; an empty text means
        // the reversal must succeed.
        const char* erro;
        const char* resumo;
    };
    // Each return is worth 3 x 10.00 = 30.00. Spending 10.00 of the credit leaves 20.00, less than
    // the reversal needs to take back, so it is refused. The balance quoted there also depends on
    // the case before it having removed its own credit of the same customer.
    const Caso casos[] = {
        {"troca", D::dfTrocaMercadoria, {}, "", "\r\nEstoque revertido."},
        {"credito inteiro", D::dfGeraCredito, {}, "", "\r\nEstoque revertido.\r\nCredito do cliente removido: R$30,00"},
        {"credito em parte gasto", D::dfGeraCredito,
         [](NFeEstorno& t, int v) { TDevolucaoController::UtilizarCreditoCliente(t.banco(), 20, v, C("10"), 1); },
         "O credito gerado por esta devolucao (R$30,00) ja foi utilizado pelo cliente (saldo atual R$20,00). Estorno "
         "bloqueado.",
         ""},
        {"reembolso", D::dfReembolsoCPagar, {}, "", "\r\nEstoque revertido.\r\nTitulo de reembolso excluido."},
        {"reembolso pago", D::dfReembolsoCPagar,
         [](NFeEstorno& t, int v) {
             // The refund title is found by its document text, DEV. plus the return's code, the
             // same text used below to check that the title is gone.
             t.exec("UPDATE CPAGAR SET VLPAGO = 30 WHERE DOC = ?", {QStringLiteral("DEV.%1").arg(v)});
         },
         "O titulo de reembolso desta devolucao ja foi PAGO ao cliente. Estorno bloqueado.", ""},
        {"dinheiro com o caixa aberto", D::dfDevolveDinheiro, {}, "",
         "\r\nEstoque revertido.\r\nSaida de caixa/gaveta da devolucao removida."},
        {"parcelas sem rastro", D::dfEstornaParcela,
         [](NFeEstorno& t, int v) { t.exec("DELETE FROM DEVOLUCAO_ABATIMENTO WHERE FK_DEVOLUCAO = ?", {v}); },
         "Devolucao finalizada antes do controle de rastro de abatimento: reverta manualmente o desconto nas parcelas "
         "marcadas com *DEV.%1 no Contas a Receber e tente novamente.",
         ""},
    };
    int k = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int v = 900 + (++k);
        venda(v, {{100, "10", "10.00"}}, "100.00");
        parcela(v * 10 + 1, v, "100.00", QDate(2026, 4, 10));
        // The return is stored with the text of the very destination it is finalised with, so the
        // two cannot drift apart.
        devolucao(v, v, 20, {{1, "3"}}, TDevolucaoController::TextoDestino(c.destino));
        const QString antes = fotografia();
        // Read before the finalisation, since the reversal has to bring the stock back to this
        // point and not to the one after it.
        const Currency estoqueAntes = estoque(100);
        ASSERT_EQ(finalizar(v, c.destino), "");
        if (c.depois) c.depois(*this, v);
        dados->Commit();
        // A refusal is measured against this state, taken after the finalisation and the step in
        // between, because it must leave the applied effects as they are.
        const QString finalizada = fotografia();
        QString resumo;
        const QString erro = cancelar(v, &resumo);
        EXPECT_EQ(erro, QString::fromLatin1(c.erro).replace("%1", QString::number(v)));
        if (!erro.isEmpty()) {
            EXPECT_EQ(fotografia(), finalizada);
            continue;
        }
        EXPECT_EQ(resumo, QString::fromLatin1(c.resumo));
        EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}), "C");
        EXPECT_EQ(estoque(100), estoqueAntes);
        EXPECT_EQ(dinheiro("SELECT QTD_DEVOLVIDA FROM VENDAS_DETALHE WHERE CODIGO = ?", {v * 10 + 1}), C("0"));
        // With the drawer still open the cash rows are deleted outright. A closed lot is handled
        // by a counter-entry instead, as the test of the closed register shows.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FK_DEVOLUCAO = ?", {v}), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FK_DEVOLUCAO = ?", {v}), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_DEVOLUCAO = ?", {v}), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CPAGAR WHERE DOC = ?", {QStringLiteral("DEV.%1").arg(v)}), 0);
        // The goods leave again through one recorded exit of their own, so the stock movement of
        // the return is balanced and not erased.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = ? AND E_S = 'S'",
                         {QStringLiteral("CANC.DEV.VENDA %1").arg(v)}),
                  1);
        EXPECT_TRUE(valor("SELECT FK_CREDITO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}).isNull());
        // A second reversal is refused, otherwise it would take the goods out of stock twice.
        EXPECT_EQ(cancelar(v), "Devolucao ja esta CANCELADA.");
        Q_UNUSED(antes);
    }
}

// A settled instalment goes back to open with its discount and rest restored; the trace goes.
TEST_F(NFeEstorno, EstornoDoAbatimento)
{
    // Returning 15 x 10.00 = 150.00 against two instalments of 100.00 settles 9502, the later one,
    // and leaves 50.00 to come off 9501. One instalment is thus closed and the other only reduced.
    venda(950, {{100, "30", "10.00"}});
    parcela(9501, 950, "100.00", QDate(2026, 1, 10));
    parcela(9502, 950, "100.00", QDate(2026, 2, 10));
    devolucao(950, 950, 20, {{1, "15"}}, QStringLiteral("ESTORNA PARCELA"));
    ASSERT_EQ(finalizar(950, D::dfEstornaParcela), "");
    EXPECT_EQ(texto("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 9502"), "T");
    QString resumo;
    ASSERT_EQ(cancelar(950, &resumo), "");
    EXPECT_EQ(resumo, "\r\nEstoque revertido.\r\nAbatimento revertido nas parcelas: R$150,00");
    // Both must end alike, although one had been settled and the other only lowered. Discount and
    // rest are restored per instalment from the trace, which is why its absence blocks a reversal.
    for (int t : {9501, 9502}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(dinheiro("SELECT DESCONTO FROM CRECEBER WHERE CODIGO = ?", {t}), C("0"));
        EXPECT_EQ(dinheiro("SELECT VL_RESTANTE FROM CRECEBER WHERE CODIGO = ?", {t}), C("100"));
        EXPECT_EQ(texto("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = ?", {t}), "A");
        // The reversal adds its own mark to the history and keeps the one from the return, so both
        // events remain readable on the instalment.
        EXPECT_EQ(texto("SELECT HISTORICO FROM CRECEBER WHERE CODIGO = ?", {t}),
                  QStringLiteral("PARCELA %1 *DEV.950 *CANC.950").arg(t));
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_ABATIMENTO"), 0);
}

// Cash refunded from a drawer lot that is closed since: its rows stay, a counter-entry dated today
// takes the money back into the cash book and into the drawer open now.
TEST_F(NFeEstorno, EstornoDoDinheiroComOCaixaFechado)
{
    venda(960, {{100, "10", "10.00"}}, "100.00");
    devolucao(960, 960, 0, {{1, "4"}}, QStringLiteral("DEVOLVE DINHEIRO"));
    ASSERT_EQ(finalizar(960, D::dfDevolveDinheiro), "");
    // Lot 7 closes; the register opens again on lot 9 the next day.
    exec("UPDATE CONTAS SET SITUACAO = 'F' WHERE CODIGO = 3");
    exec("INSERT INTO CONTAS (CODIGO, DESCRICAO, SITUACAO, LOTE, ID_USUARIO, TIPO, ATIVO) "
         "VALUES (4, 'CAIXA 02', 'A', 9, 1, 'S', 'S')");
    dados->Commit();
    // The session has to move to the new register as well: the counter-entry goes to the register
    // and lot held here, not to those of the original refund.
    dados->idCaixa = 4;
    dados->Lote = 9;
    // Moves the fixed clock to the next day, so the date of the counter-entry can be told from
    // that of the refund.
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 11), QTime(9, 0))));
    QString resumo;
    ASSERT_EQ(cancelar(960, &resumo), "");
    EXPECT_TRUE(resumo.contains("caixa ja fechado")) << resumo.toStdString();
    // Closed lot 7 keeps its outflow of 40 and lot 9 receives an entry of 40, in the cash book and
    // in the drawer alike. The closed lot's totals therefore do not change.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FK_DEVOLUCAO = 960 AND SAIDA = 40 AND ID_SUBCAIXA = 7"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FK_DEVOLUCAO = 960 AND ENTRADA = 40 AND EMISSAO = '2026-03-11' "
                     "AND ID_SUBCAIXA = 9"),
              1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FK_DEVOLUCAO = 960 AND SAIDA = 40 AND LOTE = 7"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FK_DEVOLUCAO = 960 AND ENTRADA = 40 AND LOTE = 9 AND "
                     "ID_CONTA_CAIXA = 4"),
              1);
    // The cash the sale kept is free again for a new return.
    devolucao(961, 960, 0, {{1, "10"}}, QStringLiteral("DEVOLVE DINHEIRO"));
    // A full return of 10 x 10.00 needs the whole 100.00 the customer paid. It passes only if the
    // reversed 40.00 no longer counts as refunded; otherwise 60.00 would be left.
    EXPECT_EQ(finalizar(961, D::dfDevolveDinheiro), "");
}

// The return NF-e decides the reversal: never sent, it goes with all its rows; authorised or in
// contingency, the reversal is refused; cancelled, it stays linked for audit.
TEST_F(NFeEstorno, EstornoComNFe)
{
    struct Caso
    {
        const char* nome;
        const char* situacao;
        const char* erro;
        // Whether the note and its dependent rows must still exist afterwards. That holds both for
        // a refusal and for a cancelled note.
        bool fica;
    };
    const Caso casos[] = {
        {"aberta", "1", "", false},
        {"autorizada", "2", "A NF-e de devolucao No.%1 esta AUTORIZADA. Cancele a NF-e primeiro (tela de Consulta NFe) "
                            "e estorne a devolucao em seguida.",
         true},
        {"contingencia", "7",
         "A NF-e de devolucao No.%1 foi emitida em CONTINGENCIA. Transmita-a e cancele a NF-e primeiro (tela de "
         "Consulta NFe) e estorne a devolucao em seguida.",
         true},
        {"cancelada", "3", "", true},
    };
    int k = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int v = 970 + (++k);
        venda(v, {{100, "10", "10.00"}});
        nfce(v, v, kChaveNFCe1, {{100, 1, "10"}});
        devolucao(v, v, 20, {{1, "2"}});
        TResultadoDevolucao r;
        ASSERT_EQ(finalizar(v, D::dfTrocaMercadoria, true, &r), "");
        // Finalising leaves the note open, so the situation is set by hand to stand for what
        // happened to it afterwards.
        exec("UPDATE NFE_MASTER SET SITUACAO = ? WHERE CODIGO = ?", {c.situacao, r.CodigoNFe});
        dados->Commit();
        QString resumo;
        EXPECT_EQ(cancelar(v, &resumo), QString::fromLatin1(c.erro).replace("%1", QString::number(r.NumeroNFe)));
        // Header, items and references are counted separately, so a draft removed only in part
        // would be noticed.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE CODIGO = ?", {r.CodigoNFe}), c.fica ? 1 : 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {r.CodigoNFe}), c.fica ? 1 : 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_REFERENCIA WHERE FK_NFE = ?", {r.CodigoNFe}), c.fica ? 1 : 0);
        if (*c.erro) {
            // A refused reversal leaves the return finalised, so it can be repeated once the note
            // has been cancelled.
            EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}), "F");
            continue;
        }
        // Deleting the draft has to clear the link too, which then reads as 0; a cancelled note
        // keeps its code there.
        EXPECT_EQ(nfeDaDevolucao(v), c.fica ? r.CodigoNFe : 0);
        EXPECT_EQ(resumo.endsWith(c.fica ? QStringLiteral("NF-e cancelada mantida para auditoria (No.%1).").arg(r.NumeroNFe)
                                         : QStringLiteral("Rascunho da NF-e excluido.")),
                  true)
            << resumo.toStdString();
        exec("DELETE FROM NFCE_DETALHE");
        exec("DELETE FROM NFCE_MASTER");
        dados->Commit();
    }
}

// An open return is only closed: nothing had been applied, its quantities leave the sale's balance.
TEST_F(NFeEstorno, CancelarDevolucaoAberta)
{
    venda(990, {{100, "10", "10.00"}});
    devolucao(990, 990, 20, {{1, "4"}});
    // Sets the returned quantity by hand to the 4 units of the open return, so there is something
    // for the cancellation to release.
    exec("UPDATE VENDAS_DETALHE SET QTD_DEVOLVIDA = 4 WHERE CODIGO = 9901");
    dados->Commit();
    const Currency e = estoque(100);
    QString resumo;
    ASSERT_EQ(cancelar(990, &resumo), "");
    EXPECT_EQ(resumo, "Devolucao ABERTA cancelada (nenhum efeito havia sido aplicado).");
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 990"), "C");
    EXPECT_EQ(dinheiro("SELECT QTD_DEVOLVIDA FROM VENDAS_DETALHE WHERE CODIGO = 9901"), C("0"));
    // No goods had come in while the return was open, so taking 4 units out here would leave the
    // stock short.
    EXPECT_EQ(estoque(100), e);
    EXPECT_EQ(cancelar(990), "Devolucao ja esta CANCELADA.");
    EXPECT_EQ(cancelar(991), "Devolucao 991 nao encontrada.");
}
