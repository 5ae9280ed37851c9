/*
 * Runs the NF-e imports against a real test database and checks what they store in the note, its
 * items, its references and the stock. The base fixture sets up two companies, people in two
 * states and three products, and its helpers insert the source documents: sales, quotes, purchase
 * returns and NFC-e. A typical test opens a note, inserts documents, commits, calls the import
 * object and then reads the tables back instead of trusting the editor's memory. Two parameterized
 * suites cover the CFOP by supplier state and the refusals, which must leave the note untouched.
 * The remaining tests cover repeated imports, rollback after a failure and the pick lists.
 */
#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/ImportacaoNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <functional>
#include <optional>

using testsupport::BancoTeste;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Builds the expected amount from decimal text, so that no rounding from a double gets into the
// comparison.
Currency c(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

// Two different keys, one for the purchase and one for the NFC-e, so a reference can be traced to
// the document it came from.
const char* const kChave44 = "35260111222333000181550010000001231000001234";
const char* const kChaveNFCe = "35260111222333000181650010000000451000000457";

// A shop in São Paulo under the Simples Nacional, items moving stock one by one (so a copied item
// that moved stock would show), with customers and suppliers in and out of the state, two
// products and the documents the imports read.
class ImportacaoNFeTeste : public BancoTeste
{
public:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TEdicaoNFe> nfe;
    // Works on the note editor, which in turn uses the data and stock modules, so these are
    // created in that order and released in reverse.
    std::unique_ptr<TImportacaoNFe> imp;

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        // The clock is fixed at 10 March 2026. The helpers date sales and quotes 5 March, inside
        // the 1 to 10 March period that the list tests ask for.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT, NFE_SERIE, N_INICIAL_NFE, USAR_NUMERO_INICIAL, "
             "PUXA_CFOP_PRODUTO, BLOQUEAR_ESTOQUE_NEGATIVO, PESQUISA_POR_PARTE, CHECA_ESTOQUE_FISCAL) VALUES "
             "(1, 'LOJA', 'LOJA UM', 'SP', 1, '1', 0, 'N', 'N', 'N', 'N', 'S')");
        // The second company exists so that documents can belong to someone else and be kept out
        // of lists and imports.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT) VALUES (2, 'OUTRA', 'OUTRA', 'SP', 1)");
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, FORMAEMISSAO, GERA_FI_ES) VALUES (1, 0, 'S') "
             "MATCHING (EMPRESA)");
        // The codes come in pairs, 5xxx for a recipient in the company's own state and 6xxx for
        // one outside it, so both outcomes of each import have a valid CFOP row.
        for (int cfop : {5102, 6102, 5202, 6202, 5411, 6411, 5929, 6929})
            exec("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (?, 'S', ?) MATCHING (CODIGO)",
                 {cfop, QStringLiteral("CFOP %1").arg(cfop)});
        exec("UPDATE OR INSERT INTO IBPT (CODIGO, DESCRICAO) VALUES ('22011000', 'AGUAS') MATCHING (CODIGO)");
        exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('SP', 18, 12) MATCHING (ORIGEM)");
        // Customers 10 and 15 share the company's state, SP; 11 and 12 are in RJ. Which one a
        // document names decides between a 5xxx and a 6xxx CFOP.
        const struct
        {
            int codigo;
            const char *razao, *cnpj, *uf;
        } pessoas[] = {
            {10, "JOAO DA SILVA", "987.654.321-00", "SP"},
            {11, "MARIA RJ", "123.456.789-09", "RJ"},
            {12, "FORNECEDOR RJ LTDA", "98.765.432/0001-10", "RJ"},
            {15, "FORNECEDOR SP LTDA", "11.444.777/0001-61", "SP"},
        };
        for (const auto& p : pessoas)
            exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CLI, FORN, ATIVO, EMPRESA) "
                 "VALUES (?, ?, ?, ?, ?, 'S', 'S', 'S', 1)",
                 {p.codigo, p.razao, p.razao, p.cnpj, p.uf});
        // The catalog price of 99 is used by no source document, so an import that took the price
        // from the product instead of the document would show at once. The 18% rate plays the same
        // part against the purchase's 12%.
        for (int p : {100, 101, 102})
            exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, ATIVO, EMPRESA, UNIDADE, QTD_ATUAL, NCM, "
                 "CSTICMS, CSOSN, ALIQ_ICM, CFOP) VALUES (?, ?, ?, 99, 'S', 1, 'UN', 20, '22011000', '000', '102', "
                 "18, '5102')",
                 {p, QStringLiteral("PRODUTO %1").arg(p), QStringLiteral("78910001%1").arg(p)});
        // Committed before the company is opened and the editor is built, so both start from
        // stored data.
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        nfe = std::make_unique<TEdicaoNFe>(*dados, *estoque);
        imp = std::make_unique<TImportacaoNFe>(*nfe);
    }

    // The import object goes first and the database last, each released before what it depends on;
    // the globals are cleared before their objects disappear.
    void TearDown() override
    {
        imp.reset();
        nfe.reset();
        DMEstoque = nullptr;
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // An open NF-e for customer 10 holding three items of its own (stock moved: 20 - 1 each).
    int notaComItens()
    {
        EXPECT_TRUE(nfe->Abrir(TAberturaNFe{}));
        nfe->DefinirMaster("ID_CLIENTE", 10);
        // The header is stored before the items, which are rows that point to the note by its
        // code.
        nfe->GravarMaster();
        // No quantity is set, so each item keeps the editor's default of one unit; the stock
        // checks further down rely on that.
        for (int p : {100, 101, 102}) {
            nfe->InserirItem();
            nfe->DefinirItem("ID_PRODUTO", p);
            nfe->GravarItem();
        }
        return nfe->Codigo();
    }

    // Every sale is made by seller 3 to customer 10, so a test that needs them to differ updates
    // the row afterwards. Like the other helpers it does not commit; the caller does so once all
    // its documents are in.
    void venda(int codigo, const char* desconto, int empresa = 1, const char* situacao = "F")
    {
        exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, FK_VENDEDOR, ID_CLIENTE, DESCONTO, FKEMPRESA, DATA_EMISSAO, "
             "TOTAL) VALUES (?, ?, 3, 10, ?, ?, '2026-03-05', 50)",
             {codigo, situacao, desconto, empresa});
    }
    // The line's TOTAL is stored as 0 on purpose of the check: an expected 20.000 for 2 x 10 can
    // only come from multiplying quantity by price, never from copying the column.
    void linhaVenda(int codigo, int venda, int item, int produto, const char* qtd, const char* preco,
                    const char* situacao = "F")
    {
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, SITUACAO) "
             "VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
             {codigo, venda, item, produto, qtd, preco, situacao});
    }
    // The customer comes before the seller in the parameters but after it in the SQL, so the bound
    // list swaps them.
    void orcamento(int codigo, int cliente, int vendedor, int empresa = 1, const char* data = "2026-03-05")
    {
        exec("INSERT INTO ORCAMENTO (CODIGO, SITUACAO, FKVENDEDOR, FK_CLIENTE, CLIENTE, FKEMPRESA, DATA, TOTAL) "
             "VALUES (?, 'F', ?, ?, 'CLIENTE', ?, ?, 10)",
             {codigo, vendedor, cliente, empresa, data});
    }
    // The code is also used as the ITEM number, so items of one quote sort by code.
    void itemOrcamento(int codigo, int orcamento, int produto, const char* qtd, const char* preco,
                       const char* desconto = "0")
    {
        exec("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO, DESCONTO) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {codigo, orcamento, codigo, produto, qtd, preco, desconto});
    }
    void devolucaoCompra(int codigo, int fornecedor, const QVariant& fkNfe = QVariant(QMetaType(QMetaType::Int)))
    {
        exec("INSERT INTO COMPRA (ID, CHAVE, EMPRESA, FORNECEDOR, NR_NOTA) VALUES (?, ?, 1, ?, '123')",
             {500 + codigo, kChave44, fornecedor});
        exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, CFOP, BASE_ICMS, ALIQ_ICMS, VL_ICMS, "
             "FK_PRODUTO_FORN) VALUES (?, ?, 1, 100, '1102', 40, 12, 4.80, 'F-100')",
             {600 + codigo, 500 + codigo});
        exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, CFOP, BASE_ICMS, ALIQ_ICMS, VL_ICMS, "
             "FK_PRODUTO_FORN) VALUES (?, ?, 2, 101, '2403', 0, 0, 0, 'F-101')",
             {700 + codigo, 500 + codigo});
        exec("INSERT INTO DEVOLUCA_COMPRA_M (CODIGO, SITUACAO, FK_FORNECEDOR, NUMERO_COMPRA, FK_NFE) "
             "VALUES (?, 'F', ?, ?, ?)",
             {codigo, fornecedor, 500 + codigo, fkNfe});
        exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA, PRECO) "
             "VALUES (?, ?, 100, 4, 10)",
             {codigo * 10 + 1, codigo});
        exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA, PRECO) "
             "VALUES (?, ?, 101, 2, 5)",
             {codigo * 10 + 2, codigo});
        exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA, PRECO) "
             "VALUES (?, ?, 102, 1, 7)",
             {codigo * 10 + 3, codigo});
    }
    // A customer of 0 is stored as null, an NFC-e to an unnamed buyer. The document has a single
    // line, 3 x 2.5 = 7.50 of product 101, and a discount of 1.5.
    void nfce(int codigo, int numero, const char* serie, const char* situacao, int cliente = 0)
    {
        exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FK_VENDEDOR, ID_CLIENTE, DESCONTO, CHAVE, "
             "FKEMPRESA) VALUES (?, ?, ?, ?, 2, ?, 1.5, ?, 1)",
             {codigo, numero, serie, situacao, cliente > 0 ? QVariant(cliente) : QVariant(QMetaType(QMetaType::Int)),
              kChaveNFCe});
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO) VALUES (?, ?, 1, 101, 3, 2.5)",
             {codigo * 10, codigo});
    }

    // Gives the message of a refused import, or an empty string when nothing was thrown, so
    // comparing with a text also proves the refusal happened. Any other exception type is let
    // through and fails the test.
    QString mensagemDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EImportacaoNFe& e) {
            return e.Message();
        }
        return {};
    }

    // The stored items: "ITEM:product:QTD:PRECO:TOTAL:EVENDA:CFOP".
    QStringList itens()
    {
        // Read from the table, not from the editor, so it shows what was really stored. Amounts
        // are cut to two decimals in the text, and a test that cares about the third has to query
        // for itself.
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, EVENDA, CFOP FROM NFE_DETALHE "
                                     "WHERE FKNFE = ? ORDER BY ITEM",
                                     {nfe->Codigo()});
        while (q.next())
            r << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(Currency::fromVariant(q.value(2)).toString(2), Currency::fromVariant(q.value(3)).toString(2),
                          Currency::fromVariant(q.value(4)).toString(2), q.value(5).toString().trimmed(),
                          q.value(6).toString().trimmed());
        return r;
    }
    // A column name cannot be a bound parameter, so it is placed into the SQL text; pass literals
    // only.
    QVariant master(const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM NFE_MASTER WHERE CODIGO = ?").arg(QLatin1String(coluna)),
                     {nfe->Codigo()});
    }
    double estoqueDe(int produto)
    {
        return valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {produto}).toDouble();
    }
    // Counts the rows with this key on the open note, so a reference stored twice gives 2 and not
    // merely "present".
    int referencias(const char* chave)
    {
        return valor("SELECT COUNT(*) FROM NFE_REFERENCIA WHERE FK_NFE = ? AND REFERENCIA = ?", {nfe->Codigo(), chave})
            .toInt();
    }
};

// ---------------------------------------------------------------------------------------------
// Purchase return: the supplier's state gives the note's and the items' CFOP.

struct CasoDevolucaoCompra
{
    const char* nome;
    int fornecedor;
    int cfopNota;
    const char* item100; // from the purchase's 1102: x202, CSOSN 900
    const char* item101; // from the purchase's 2403: x411, CSOSN 500
};

class DevolucaoCompraCasos : public ImportacaoNFeTeste, public ::testing::WithParamInterface<CasoDevolucaoCompra>
{};

TEST_P(DevolucaoCompraCasos, CfopDoEstadoDoFornecedorNaNotaENosItens)
{
    const CasoDevolucaoCompra& k = GetParam();
    // The note starts with customer 10 and three items of its own, so the checks also show that
    // the import replaces both the recipient and the items.
    notaComItens();
    devolucaoCompra(1, k.fornecedor);
    dados->Commit();
    imp->DevolucaoCompra("1");

    EXPECT_EQ(master("CFOP").toInt(), k.cfopNota);
    EXPECT_EQ(master("ID_CLIENTE").toInt(), k.fornecedor);
    EXPECT_EQ(master("FINALIDADE").toString(), "3");
    EXPECT_EQ(master("INDPAG").toInt(), 3);
    EXPECT_EQ(master("TPPAG").toInt(), 15);
    EXPECT_EQ(master("FK_VENDEDOR").toInt(), 1);
    const QString n = QString::number(k.cfopNota);
    // Quantities and prices are those of the return: 4 x 10 = 40.00, 2 x 5 = 10.00 and 1 x 7 =
    // 7.00. With the supplier in SP the three CFOPs are 5202, 5411 and 5202; with the one in RJ
    // they are 6202, 6411 and 6202.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("1:100:4.00:10.00:40.00:S:") + k.item100,
                                    QStringLiteral("2:101:2.00:5.00:10.00:S:") + k.item101,
                                    QStringLiteral("3:102:1.00:7.00:7.00:S:") + n}));
    // The ICMS must come from the purchase line: base 40 at 12% gives 4.80. The product itself is
    // registered at 18%, which would give 7.20.
    QSqlQuery q = dados->Executa("SELECT CSOSN, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, INFO_ADICIONAIS FROM NFE_DETALHE "
                                 "WHERE FKNFE = ? ORDER BY ITEM",
                                 {nfe->Codigo()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "900");
    EXPECT_EQ(Currency::fromVariant(q.value(1)), c("40"));
    EXPECT_EQ(Currency::fromVariant(q.value(2)), c("12"));
    EXPECT_EQ(Currency::fromVariant(q.value(3)), c("4.80"));
    EXPECT_EQ(q.value(4).toString(), "COD FORNECEDOR : F-100");
    // The second item comes from the purchase line with CFOP 2403, and its CSOSN differs from the
    // first one's, so the code is chosen per item and not once for the note.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "500");
    // The purchase's key is the only reference.
    EXPECT_EQ(referencias(kChave44), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_REFERENCIA WHERE FK_NFE = ?", {nfe->Codigo()}).toInt(), 1);
}

// The case name becomes the suffix of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tabela, DevolucaoCompraCasos,
                         ::testing::Values(CasoDevolucaoCompra{"mesmo_estado", 15, 5202, "5202", "5411"},
                                           CasoDevolucaoCompra{"outro_estado", 12, 6202, "6202", "6411"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Refusals change nothing.

struct CasoRecusa
{
    const char* nome;
    std::function<void(ImportacaoNFeTeste&)> preparar;
    std::function<void(TImportacaoNFe&)> importar;
    const char* mensagem;
};

// Gives the table's lambdas short helpers to call. They receive the base fixture and cast it down
// to this class, which is valid because the test below passes itself and derives from here.
class RecusaCasos : public ImportacaoNFeTeste, public ::testing::WithParamInterface<CasoRecusa>
{
public:
    void devCompra(int c, int f, int nfe) { devolucaoCompra(c, f, nfe); }
    // Inserts a closed sales return for customer 10 with one line, linked to the given NF-e code.
    void devVenda(int codigo, const QVariant& fkNfe)
    {
        exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, SITUACAO, FK_CLIENTE, FK_NFE) VALUES (?, 'F', 10, ?)",
             {codigo, fkNfe});
        exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD, PRECO) VALUES (?, ?, 100, 1, 9)",
             {codigo, codigo});
    }
    void umaNFCe(int codigo, int numero, const char* serie, const char* situacao)
    {
        nfce(codigo, numero, serie, situacao);
    }
};

// Takes the note's state before the refused import and compares it afterwards.
TEST_P(RecusaCasos, MensagemENotaIntacta)
{
    const CasoRecusa& k = GetParam();
    notaComItens();
    if (k.preparar) k.preparar(*this);
    // Committed before the import, so the document is really stored when the refusal comes and a
    // rollback could not take it away.
    dados->Commit();
    const QStringList antes = itens();
    const QVariant cliente = master("ID_CLIENTE"), cfop = master("CFOP"), finalidade = master("FINALIDADE");
    // An import that went through would give an empty message here and fail the comparison.
    EXPECT_EQ(mensagemDe([&] { k.importar(*imp); }), u(k.mensagem));
    EXPECT_EQ(itens(), antes);
    EXPECT_EQ(master("ID_CLIENTE"), cliente);
    EXPECT_EQ(master("CFOP"), cfop);
    EXPECT_EQ(master("FINALIDADE"), finalidade);
    // Counted over the whole table, not just this note, so a stray reference left on any note
    // would be caught.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_REFERENCIA").toInt(), 0);
}

// Written without accents, unlike the other messages; the comparison is exact, so the text must
// stay as the import raises it.
const char* const kBloqueio =
    "Esta devolucao ja possui NF-e vinculada (gerada na finalizacao). Emissao manual bloqueada.";

// The cases cover returns already linked to an NF-e, numbers that are blank or not an integer, and
// documents that do not exist or have the wrong status. In the series case the NFC-e is there with
// status 'T', so the letter in "1A" is the only reason left to refuse. The open sale is likewise
// stored, with a status other than 'F'.
INSTANTIATE_TEST_SUITE_P(
    Tabela, RecusaCasos,
    ::testing::Values(
        CasoRecusa{"devolucao_compra_com_nfe", [](ImportacaoNFeTeste& t) { static_cast<RecusaCasos&>(t).devCompra(2, 12, 77); },
                   [](TImportacaoNFe& i) { i.DevolucaoCompra("2"); }, kBloqueio},
        CasoRecusa{"devolucao_venda_com_nfe", [](ImportacaoNFeTeste& t) { static_cast<RecusaCasos&>(t).devVenda(3, 9); },
                   [](TImportacaoNFe& i) { i.DevolucaoVenda("3"); }, kBloqueio},
        CasoRecusa{"devolucao_compra_sem_numero", nullptr, [](TImportacaoNFe& i) { i.DevolucaoCompra(" "); },
                   "Digite o número da Devolução de Compra"},
        CasoRecusa{"devolucao_compra_inexistente", nullptr, [](TImportacaoNFe& i) { i.DevolucaoCompra("99"); },
                   "Devolução de Compra não está Fechada ou não existe!"},
        CasoRecusa{"nfce_nao_transmitida",
                   [](ImportacaoNFeTeste& t) { static_cast<RecusaCasos&>(t).umaNFCe(5, 45, "1", "G"); },
                   [](TImportacaoNFe& i) { i.NFCe("45", "1"); }, "NFCe não está Transmitida ou não existe!"},
        CasoRecusa{"nfce_serie_com_letra",
                   [](ImportacaoNFeTeste& t) { static_cast<RecusaCasos&>(t).umaNFCe(5, 45, "1", "T"); },
                   [](TImportacaoNFe& i) { i.NFCe("45", "1A"); }, "Serie invalida, digite uma Serie valida."},
        CasoRecusa{"venda_aberta", [](ImportacaoNFeTeste& t) { static_cast<RecusaCasos&>(t).venda(8, "0", 1, "X"); },
                   [](TImportacaoNFe& i) { i.Venda("8"); }, "Venda não está Fechada ou não existe!"},
        CasoRecusa{"orcamento_inexistente", nullptr, [](TImportacaoNFe& i) { i.Orcamento("404"); },
                   "Orçamento não encontrado!"},
        CasoRecusa{"os_texto", nullptr, [](TImportacaoNFe& i) { i.OrdemServico("12a"); },
                   "'12a' não é um valor inteiro válido"},
        CasoRecusa{"pedido_web_sem_numero", nullptr, [](TImportacaoNFe& i) { i.PedidoWeb(""); },
                   "Digite o número do Pedido Web"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------

TEST_F(ImportacaoNFeTeste, NFCeDuasVezesReferenciaUmaVezEFicaComplementar)
{
    notaComItens();
    nfce(5, 45, "1", "T");
    dados->Commit();
    imp->NFCe("45", "1");
    imp->NFCe("45", "1");
    EXPECT_EQ(referencias(kChaveNFCe), 1);
    EXPECT_EQ(master("FINALIDADE").toString(), "1");
    EXPECT_EQ(master("CFOP").toInt(), 5929);
    EXPECT_EQ(master("ID_CLIENTE").toInt(), 10); // the NF-e already had its recipient
    EXPECT_EQ(Currency::fromVariant(master("DESCONTO")), c("1.5"));
    EXPECT_EQ(itens(), QStringList{"1:101:3.00:2.50:7.50:S:5929"});
}

TEST_F(ImportacaoNFeTeste, NFCeDeClienteDeOutroEstado6929)
{
    // Opened without a recipient, so the NFC-e's customer 11 is taken over; being in RJ, it turns
    // the CFOP into 6929.
    EXPECT_TRUE(nfe->Abrir(TAberturaNFe{}));
    nfce(5, 45, "1", "T", 11);
    dados->Commit();
    imp->NFCe("45", "1");
    EXPECT_EQ(master("ID_CLIENTE").toInt(), 11);
    EXPECT_EQ(master("CFOP").toInt(), 6929);
}

TEST_F(ImportacaoNFeTeste, VendasSomamDescontosSemLinhaCanceladaNemEstoque)
{
    notaComItens();
    // Read after the note's own items took one unit each, so these are 19, and the final checks
    // expect 20 again.
    const double antes100 = estoqueDe(100), antes101 = estoqueDe(101), antes102 = estoqueDe(102);
    venda(20, "5.00");
    linhaVenda(201, 20, 1, 100, "2", "10");
    linhaVenda(202, 20, 2, 101, "1", "3", "C"); // cancelled at the till
    venda(21, "3.00");
    // Gives the second sale another seller and customer, so the checks can tell that the first
    // sale's values win.
    exec("UPDATE VENDAS_MASTER SET FK_VENDEDOR = 4, ID_CLIENTE = 11 WHERE CODIGO = 21");
    linhaVenda(211, 21, 1, 102, "0.333", "3");
    dados->Commit();
    // Expected discount: 5.00 + 3.00 = 8.00. Of the three lines, 202 is cancelled and stays out,
    // which leaves two items.
    imp->Vendas({20, 21});

    EXPECT_EQ(Currency::fromVariant(master("DESCONTO")), c("8.00"));
    EXPECT_EQ(master("ID_CLIENTE").toInt(), 10); // the first sale's
    EXPECT_EQ(master("FK_VENDEDOR").toInt(), 3);
    // 0.333 x 3 as computed (0.999, not 1.00), the earlier three items gone and the new ones numbered 1..n.
    QSqlQuery q = dados->Executa("SELECT ITEM, ID_PRODUTO, TOTAL, EVENDA FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM",
                                 {nfe->Codigo()});
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1:%2:%3:%4")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(Currency::fromVariant(q.value(2)).toString(3), q.value(3).toString());
    EXPECT_EQ(r, (QStringList{"1:100:20.000:S", "2:102:0.999:S"}));
    // The earlier items' stock came back (their deletion); the copied ones moved none.
    EXPECT_DOUBLE_EQ(estoqueDe(100), antes100 + 1);
    EXPECT_DOUBLE_EQ(estoqueDe(101), antes101 + 1);
    EXPECT_DOUBLE_EQ(estoqueDe(102), antes102 + 1);
    // The summed discount must also reach the note's total, not just its own column.
    EXPECT_EQ(Currency::fromVariant(master("TOTAL")), Currency::fromVariant(master("SUBTOTAL")) - c("8"));
}

// The cancelled line comes first here, so the remaining one, number 2 in the sale, must be
// renumbered to 1 on the note.
TEST_F(ImportacaoNFeTeste, VendaPorNumeroDeixaLinhaCanceladaDeFora)
{
    notaComItens();
    venda(20, "0");
    linhaVenda(201, 20, 1, 100, "2", "10", "C");
    linhaVenda(202, 20, 2, 101, "1", "3");
    dados->Commit();
    imp->Venda("20");
    EXPECT_EQ(itens(), QStringList{"1:101:1.00:3.00:3.00:S:5102"});
}

namespace {
// Fails the third time an item is about to be stored. Other points are not counted, because the
// name is compared before the counter moves. From the fourth pass on it lets everything through
// again.
struct FalhaNoTerceiroItem : TPontosDeFalha
{
    int vezes = 0;
    void Em(const char* ponto) override
    {
        if (QByteArray(ponto) == "nfe.item.gravar" && ++vezes == 3) throw EFiscException(QStringLiteral("falha injetada"));
    }
};
} // namespace

TEST_F(ImportacaoNFeTeste, FalhaNoTerceiroItemDeixaANotaComoEstava)
{
    notaComItens();
    const QStringList antes = itens();
    const QVariant subtotal = master("SUBTOTAL");
    const double e100 = estoqueDe(100);
    // The return names customer 11 and has four lines, so at the third one the recipient, the
    // removal of the old items and two new items may already be under way and all of it has to be
    // undone.
    exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, SITUACAO, FK_CLIENTE) VALUES (3, 'F', 11)");
    for (int i = 1; i <= 4; ++i)
        exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, ITEM, FK_PRODUTO, QTD, PRECO) VALUES (?, 3, ?, 100, 1, 9)",
             {i, i});
    dados->Commit();
    {
        // Installed only after the note's own three items were stored, which would otherwise use
        // up the count. The block ends its life before the import is repeated below.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNoTerceiroItem>());
        EXPECT_THROW(imp->DevolucaoVenda("3"), EFiscException);
    }
    EXPECT_EQ(itens(), antes);
    EXPECT_EQ(master("SUBTOTAL"), subtotal);
    EXPECT_EQ(master("ID_CLIENTE").toInt(), 10);
    EXPECT_EQ(master("FINALIDADE").toString(), "0");
    // Covers the stock given back when the old items were deleted: after the failure it must be
    // taken again.
    EXPECT_DOUBLE_EQ(estoqueDe(100), e100);
    // The editor shows the stored note again and the import can be repeated.
    EXPECT_EQ(nfe->Itens().size(), 3);
    EXPECT_EQ(nfe->Master().Inteiro("ID_CLIENTE"), 10);
    // The same return now goes through with all four lines, which shows that the failed attempt
    // left nothing behind that blocks it.
    imp->DevolucaoVenda("3");
    EXPECT_EQ(itens().size(), 4);
    EXPECT_EQ(master("MOVIMENTO").toString(), "E");
    EXPECT_EQ(master("FINALIDADE").toString(), "3");
}

// ---------------------------------------------------------------------------------------------
// Pick list of quotes and service orders.

TEST_F(ImportacaoNFeTeste, DoisOrcamentosMarcadosPrimeiroClienteItensDosDois)
{
    notaComItens();
    orcamento(31, 11, 5);
    itemOrcamento(311, 31, 100, "2", "10", "1.50");
    orcamento(30, 10, 6);
    itemOrcamento(301, 30, 101, "1", "4");
    orcamento(32, 10, 6, 2); // another company's
    itemOrcamento(321, 32, 102, "1", "4");
    dados->Commit();

    const auto lista = imp->Listar(TFonteListaImportacao::Orcamento, QDate(2026, 3, 1), QDate(2026, 3, 10));
    QList<int> codigos;
    for (const auto& d : lista) codigos << d.codigo;
    EXPECT_EQ(codigos, (QList<int>{30, 31}));
    // An empty selection has its own message, different from that of a quote that cannot be found.
    EXPECT_EQ(mensagemDe([&] { imp->ImportarLista(TFonteListaImportacao::Orcamento, {}); }),
              u("Nenhum Orçamento selecionado."));
    // Quote 32 exists but belongs to company 2, so for the open company it counts as not found.
    EXPECT_EQ(mensagemDe([&] { imp->ImportarLista(TFonteListaImportacao::Orcamento, {32}); }),
              u("Orçamento não encontrado!"));

    imp->ImportarLista(TFonteListaImportacao::Orcamento, {31, 30});
    EXPECT_EQ(master("ID_CLIENTE").toInt(), 10); // quote 30 comes first by code
    EXPECT_EQ(master("FK_VENDEDOR").toInt(), 6);
    // The second item shows the quote's discount being taken off the line: 2 x 10 - 1.50 = 18.50.
    // Both items get 5102 because the recipient, customer 10, is in SP.
    EXPECT_EQ(itens(), (QStringList{"1:101:1.00:4.00:4.00:S:5102", "2:100:2.00:10.00:18.50:S:5102"}));
    // Quotes keep their status and are still listed.
    EXPECT_EQ(imp->Listar(TFonteListaImportacao::Orcamento, QDate(2026, 3, 1), QDate(2026, 3, 10)).size(), 2);
}

// Unlike quotes, a service order changes status when imported, to 'I', and so cannot be picked
// twice.
TEST_F(ImportacaoNFeTeste, OrdemImportadaFicaIESaiDaLista)
{
    notaComItens();
    for (int os : {40, 41})
        exec("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_ATENDENDE, FK_CLIENTE, NOME, FK_EMPRESA, DATA_INICIO, "
             "TOTAL_GERAL) VALUES (?, 'F', 7, 11, 'MARIA', 1, '2026-03-02', 30)",
             {os});
    // Only order 40 gets a part; order 41 is there to remain in the list.
    exec("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) VALUES (1, 40, 102, 2, 15)");
    dados->Commit();
    EXPECT_EQ(imp->Listar(TFonteListaImportacao::OrdemServico, QDate(2026, 3, 1), QDate(2026, 3, 10)).size(), 2);
    EXPECT_EQ(mensagemDe([&] { imp->ImportarLista(TFonteListaImportacao::OrdemServico, {}); }),
              u("Nenhuma O.S. selecionada."));
    imp->ImportarLista(TFonteListaImportacao::OrdemServico, {40});
    EXPECT_EQ(valor("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 40").toString().trimmed(), "I");
    EXPECT_EQ(master("FK_VENDEDOR").toInt(), 7);
    // The customer of the order, 11, is in RJ, hence 6102 where the quotes gave 5102.
    EXPECT_EQ(itens(), QStringList{"1:102:2.00:15.00:30.00:S:6102"});
    const auto lista = imp->Listar(TFonteListaImportacao::OrdemServico, QDate(2026, 3, 1), QDate(2026, 3, 10));
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista.first().codigo, 41);
    // Takes the last order off the list. With nothing left, Listar raises a message instead of
    // returning an empty list.
    exec("UPDATE OS_MASTER SET SITUACAO = 'I' WHERE CODIGO = 41");
    dados->Commit();
    EXPECT_EQ(mensagemDe([&] {
                  (void)imp->Listar(TFonteListaImportacao::OrdemServico, QDate(2026, 3, 1), QDate(2026, 3, 10));
              }),
              u("Nenhuma O. S. encontrada!"));
}

// An order billed by its own screen (its NF-e made there) or whose parts left stock is neither
// listed nor imported, by number or from the list.
TEST_F(ImportacaoNFeTeste, OrdemFaturadaPelaPropriaOSOuComEstoqueBaixadoERecusada)
{
    notaComItens();
    // The three orders start out alike; 42 then gets an NF-e of its own, 43 a part whose stock was
    // already taken, and 44 nothing, so 44 is the one still on offer.
    for (int os : {42, 43, 44})
        exec("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_ATENDENDE, FK_CLIENTE, NOME, FK_EMPRESA, DATA_INICIO, "
             "TOTAL_GERAL) VALUES (?, 'F', 7, 11, 'MARIA', 1, '2026-03-02', 30)",
             {os});
    exec("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO, ESTOQUE_BAIXADO) VALUES "
         "(2, 42, 102, 2, 15, 'N')");
    exec("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO, ESTOQUE_BAIXADO) VALUES "
         "(3, 43, 102, 2, 15, 'S')");
    exec("UPDATE OS_MASTER SET FK_NFE = 99 WHERE CODIGO = 42");
    dados->Commit();
    const auto lista = imp->Listar(TFonteListaImportacao::OrdemServico, QDate(2026, 3, 1), QDate(2026, 3, 10));
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista.first().codigo, 44);
    const QStringList antes = itens();
    const QString jaTemNFe = u("A O. S. 42 já tem NF-e gerada pela própria O. S. (código 99): consulte-a na tela de NF-e.");
    const QString baixou = u("A O. S. 43 já baixou o estoque de suas peças: fature-a pela própria O. S. (F8).");
    EXPECT_EQ(mensagemDe([&] { imp->OrdemServico(QStringLiteral("42")); }), jaTemNFe);
    EXPECT_EQ(mensagemDe([&] { imp->OrdemServico(QStringLiteral("43")); }), baixou);
    // One barred order refuses the whole selection: 44 alone would be acceptable, but it must not
    // be imported and marked while 43 is turned down.
    EXPECT_EQ(mensagemDe([&] { imp->ImportarLista(TFonteListaImportacao::OrdemServico, {44, 43}); }), baixou);
    EXPECT_EQ(itens(), antes);
    // Joins the three statuses into one string; as all must still be 'F', the order in which they
    // are joined does not matter.
    EXPECT_EQ(valor("SELECT LIST(TRIM(SITUACAO), '') FROM OS_MASTER WHERE CODIGO IN (42, 43, 44)").toString(), "FFF");
}

// ---------------------------------------------------------------------------------------------
// Sales pick list.

TEST_F(ImportacaoNFeTeste, ListaDeVendasDaEmpresaOrdenadaEBuscada)
{
    venda(20, "5");
    venda(21, "3");
    // Makes the totals 50 and 80, so a search by amount can separate the two sales.
    exec("UPDATE VENDAS_MASTER SET TOTAL = 80 WHERE CODIGO = 21");
    venda(22, "0", 2); // another company's
    venda(23, "0", 1, "X"); // still open
    linhaVenda(201, 20, 1, 100, "2", "10");
    linhaVenda(202, 20, 2, 101, "1", "3", "C");
    dados->Commit();

    TListaVendasImportacao l(*dados);
    // Nothing is loaded on construction; the list stays empty until the first query.
    EXPECT_FALSE(l.Consultada());
    EXPECT_TRUE(l.Vendas().isEmpty());
    const QDate de(2026, 3, 1), ate(2026, 3, 10);
    // The codes in the order shown, so each check covers both the filter and the sorting.
    const auto codigos = [&] {
        QList<int> r;
        for (const auto& v : l.Vendas()) r << v.codigo;
        return r;
    };
    l.Consultar(de, ate, {});
    EXPECT_EQ(codigos(), (QList<int>{20, 21}));
    // Clicking a column only changes the sorting; the new order shows after the next query.
    ASSERT_TRUE(l.Pesquisa().Clicar(1));
    ASSERT_TRUE(l.Pesquisa().Clicar(1)); // "Número" twice: descending
    l.Consultar(de, ate, {});
    EXPECT_EQ(codigos(), (QList<int>{21, 20}));
    // Sorts and searches by the total from here on. The text uses a decimal comma, and 60,5 keeps
    // the sale of 80 and drops the one of 50.
    ASSERT_TRUE(l.Pesquisa().Clicar(6));
    l.Consultar(de, ate, QStringLiteral("60,5"));
    EXPECT_EQ(codigos(), QList<int>{21});
    // Four days later is 5 March, the very date of the sales, so the start of the period is
    // included. Starting on the 6th leaves nothing.
    l.Consultar(de.addDays(4), ate, {}); // the period narrows too
    EXPECT_EQ(codigos(), (QList<int>{20, 21}));
    l.Consultar(QDate(2026, 3, 6), ate, {});
    EXPECT_TRUE(codigos().isEmpty());

    l.Consultar(de, ate, {});
    // Toggles work on row positions, not sale codes: row 1 is sale 21 and is marked once, while
    // row 0, sale 20, is marked and unmarked again.
    l.Alternar(1);
    l.Alternar(0);
    l.Alternar(0);
    EXPECT_EQ(l.Marcadas(), QList<int>{21});
    EXPECT_EQ(l.Itens(20).size(), 1); // the cancelled line stays out
}

} // namespace
