/*
 * Tests the product sales reports, from SQL restrictions and number formats up to screens opened
 * through the menu, against a database seeded with a few sales whose totals can be added up by
 * hand. The fixtures build on each other: the seed data comes first, then either one extra sale
 * for the NCM summary or the registered screens with scripted windows. Rankings, histories, ABC
 * classes and menu entries are tables of cases fed to one test body each. A change to a seeded
 * sale therefore moves the expected rows of many tests at once.
 */
#include "backoffice/relatorios/ConsultaRelatorio.h"
#include "backoffice/relatorios/CurvaABC.h"
#include "backoffice/relatorios/RelProdutos.h"
#include "backoffice/relatorios/telas/FrmHistoricoVendaProduto.h"
#include "backoffice/relatorios/telas/FrmParCurvaABC.h"
#include "backoffice/relatorios/telas/FrmParProduto.h"
#include "backoffice/relatorios/telas/FrmRelProdutosVendidos.h"
#include "backoffice/relatorios/telas/RegistroRelatorios.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/telasrelatorio/MenuRelatorioTeste.h"
#include "tests/support/telasrelatorio/RelatorioTeste.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <functional>
#include <optional>

using testsupport::RelatorioTeste;
using testsupport::u;

namespace {

// Companies 1, 2 and 150; groups 1 BEBIDAS and 2 MERCEARIA; products 1 ARROZ (cost 10, NCM with
// dots), 2 FEIJAO (cost 0), 3 REFRIGERANTE (six-digit NCM), 4 AGUA, 5 SUCO (no group, no NCM);
// customers 10 ANA and 11 O'BRIEN, salespeople 1 VITOR and 2 ALICE. Sales of 2026:
//   101 F 02/05 company 1, ANA, VITOR: 5 ARROZ at 20 (100), 1 FEIJAO at 50, 1 SUCO at 7
//   102 F 10/05 company 2, O'BRIEN, ALICE: 10 REFRIGERANTE at 6 (60), 1 ARROZ at 30
//   103 A 11/05 company 1, ANA, VITOR: 100 AGUA at 1 (open in the back office)
//   104 C 12/05 company 1, ANA, VITOR: 50 ARROZ (cancelled)
//   105 X 13/05 company 150, no customer nor salesperson: 2 AGUA at 5 (open at the counter)
//   106 F 15/04 company 1, ANA, no salesperson: 3 FEIJAO at 10
class RelatoriosTeste : public RelatorioTeste
{
public:
    // Writes the sale header with all its money columns at zero, so the amounts the tests expect
    // have to come from the item rows. A null QVariant for company, customer or salesperson is
    // bound as NULL, which is how the sales lacking one of them are made.
    void venda(int c, const char* sit, QDate d, const QVariant& empresa, const QVariant& cli, const QVariant& vend)
    {
        exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, DATA_EMISSAO, FKEMPRESA, ID_CLIENTE, FK_VENDEDOR, SUBTOTAL, "
             "DESCONTO, ACRESCIMO, TOTAL) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0)",
             {c, sit, d, empresa, cli, vend});
    }
    // The total is stored as given and not computed from quantity and price. ITEM is 1 on every
    // row, so the rows of one sale are told apart by their CODIGO, which must not repeat.
    void item(int c, int venda, int produto, const char* qtd, const char* preco, const char* total)
    {
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (?, ?, 1, ?, ?, ?, "
             "?)",
             {c, venda, produto, qtd, preco, total});
    }

    // The base fixture is set up before the inserts, since they go through its connection, and the
    // company is opened last, once all rows exist. Derived fixtures must call this first before
    // adding sales of their own.
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        empresas({{1, "LOJA UM"}, {2, "LOJA DOIS"}, {150, "LOJA CENTO E CINQUENTA"}});
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'BEBIDAS')");
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (2, 'MERCEARIA')");
        struct P
        {
            int c;
            const char* d;
            const char* ref;
            // QVariant and not text, because a product may have NULL here: SUCO has neither, while
            // AGUA has an empty NCM, which is a different value in the database.
            QVariant ncm, grupo;
            const char* custo;
        };
        // The NCM values differ on purpose: ARROZ is stored with dots, FEIJAO as eight bare
        // digits, REFRIGERANTE with six digits, AGUA empty and SUCO NULL. The NCM summary has to
        // treat each form in its own way.
        for (const P& p : {P{1, "ARROZ", "ARZ", "1006.30.21", 2, "10"}, P{2, "FEIJAO", "FJ", "07133399", 2, "0"},
                           P{3, "REFRIGERANTE", "RF", "220210", 1, "3"}, P{4, "AGUA", "AG", "", 1, "1"},
                           P{5, "SUCO", "", QVariant(), QVariant(), "2"}}) {
            // The product is first ensured by code and description; the UPDATE then fills in the
            // columns that the reports read.
            testsupport::GarantirProduto(*dados, p.c, QLatin1String(p.d));
            exec("UPDATE PRODUTO SET REFERENCIA = ?, NCM = ?, GRUPO = ?, PR_CUSTO = ?, UNIDADE = 'UN' WHERE CODIGO = ?",
                 {QLatin1String(p.ref), p.ncm, p.grupo, QLatin1String(p.custo), p.c});
        }
        exec("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CLI, ATIVO) VALUES (10, 1, 'ANA', 'S', 'S')");
        // The doubled quote stores O'BRIEN. A name with an apostrophe shows whether filters and
        // captions survive it.
        exec("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CLI, ATIVO) VALUES (11, 1, 'O''BRIEN', 'S', 'S')");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (1, 'VITOR', 1)");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (2, 'ALICE', 1)");
        venda(101, "F", QDate(2026, 5, 2), 1, 10, 1);
        item(1011, 101, 1, "5", "20", "100");
        item(1012, 101, 2, "1", "50", "50");
        item(1013, 101, 5, "1", "7", "7");
        venda(102, "F", QDate(2026, 5, 10), 2, 11, 2);
        item(1021, 102, 3, "10", "6", "60");
        item(1022, 102, 1, "1", "30", "30");
        venda(103, "A", QDate(2026, 5, 11), 1, 10, 1);
        item(1031, 103, 4, "100", "1", "100");
        venda(104, "C", QDate(2026, 5, 12), 1, 10, 1);
        // The total of 999 is not 50 times 20. With a quantity of 50 as well, the cancelled line
        // would visibly change any ranking or sum it got into.
        item(1041, 104, 1, "50", "20", "999");
        venda(105, "X", QDate(2026, 5, 13), 150, QVariant(), QVariant());
        item(1051, 105, 4, "2", "5", "10");
        // The one sale outside May, with FEIJAO at 10 against 50 in sale 101. It separates reports
        // with a period from those without, and gives FEIJAO an average price of 30.
        venda(106, "F", QDate(2026, 4, 15), 1, 10, QVariant());
        item(1061, 106, 2, "3", "10", "30");
        abrirEmpresa();
    }
};

// ---------------------------------------------------------------------------------------------
// The frame's pieces.

TEST(Restricoes, SoColunasPermitidasEValoresLigados)
{
    // The constructor receives the columns that may be restricted; a column outside this list
    // makes Igual throw, as checked further down.
    TRestricoes r({QStringLiteral("M.FKEMPRESA"), QStringLiteral("M.ID_CLIENTE"), QStringLiteral("P.GRUPO")});
    // For Igual, code 0 and an empty choice both mean no restriction, so the SQL stays empty.
    r.Igual(QStringLiteral("M.FKEMPRESA"), TEscolha::De(0));
    r.Igual(QStringLiteral("M.FKEMPRESA"), TEscolha::Vazia());
    EXPECT_EQ(r.Sql(), QString());
    r.Igual(QStringLiteral("M.FKEMPRESA"), TEscolha::De(150));
    // Padrao treats the same two choices differently: code 0 demands that the column is filled (IS
    // NOT NULL), and an empty choice matches no row at all (1 = 0). This is why sales without a
    // customer are missing from some histories even when every customer is chosen.
    r.Padrao(QStringLiteral("M.ID_CLIENTE"), TEscolha::De(0));
    r.Padrao(QStringLiteral("P.GRUPO"), TEscolha::Vazia());
    EXPECT_EQ(r.Sql(), " AND M.FKEMPRESA = ? AND M.ID_CLIENTE IS NOT NULL AND 1 = 0");
    // Only the 150 is bound: the two conditions added by Padrao carry no placeholder. Values must
    // stay in the order of the question marks.
    EXPECT_EQ(r.Valores(), (QVariantList{150LL}));
    // The text replaces the marker and brings its own leading space, hence the two blanks after 1
    // = 1 in the expected statement.
    EXPECT_EQ(r.Aplicar("SELECT 1 FROM X WHERE 1 = 1 /*where*/ ORDER BY 1"),
              "SELECT 1 FROM X WHERE 1 = 1  AND M.FKEMPRESA = ? AND M.ID_CLIENTE IS NOT NULL AND 1 = 0 ORDER BY 1");
    // The column name goes into the SQL as text and cannot be bound, so a name outside the list is
    // refused with an exception.
    EXPECT_THROW(r.Igual(QStringLiteral("1=1; DELETE FROM PESSOA"), TEscolha::De(1)), EFiscException);
    // A statement without the marker is an error. If it were accepted silently, the report would
    // run without its filters.
    EXPECT_THROW(r.Aplicar("SELECT 1 FROM X"), EFiscException);
}

// Money has two decimals and thousands dots; quantities have neither, and lose trailing zeros
// (0.350 gives 0,35). The value -0.004 rounds to 0,00 without a minus sign as money but stays
// -0,004 as a quantity, and NULL counts as zero in both.
TEST(FormatoRelatorio, NumerosBrasileirosDoDecimalExato)
{
    struct Caso
    {
        QVariant v;
        const char *moeda, *qtd;
    };
    for (const Caso& k : {Caso{"1234567.5", "1.234.567,50", "1234567,5"}, Caso{"-0.004", "0,00", "-0,004"},
                          Caso{"-150", "-150,00", "-150"}, Caso{QVariant(), "0,00", "0"}, Caso{"0.350", "0,35", "0,35"}}) {
        EXPECT_EQ(FormatoRelatorio::Moeda(k.v), k.moeda) << k.v.toString().toStdString();
        EXPECT_EQ(FormatoRelatorio::Quantidade(k.v), k.qtd) << k.v.toString().toStdString();
    }
}

// Entries come in alphabetical order and not by code, so company 150 is ahead of 2 and 1. The
// reference list has four entries for five products, because the blank reference of SUCO is left
// out.
TEST_F(RelatoriosTeste, ListasComALinhaTodosPrimeiro)
{
    struct Caso
    {
        TListaRelatorio lista;
        QString todos;
        QStringList textos;
    };
    for (const Caso& k :
         {Caso{TListaRelatorio::Empresas, "<todas as empresas>", {"LOJA CENTO E CINQUENTA", "LOJA DOIS", "LOJA UM"}},
          Caso{TListaRelatorio::ClientesHistorico, "  <Todos os Clientes>", {"ANA", "O'BRIEN"}},
          Caso{TListaRelatorio::Vendedores, "<Todos os vendedores>", {"ALICE", "VITOR"}},
          Caso{TListaRelatorio::Grupos, "  <Todos os Grupos>", {"BEBIDAS", "MERCEARIA"}},
          Caso{TListaRelatorio::Produtos, "  <todos os produtos>", {"AGUA", "ARROZ", "FEIJAO", "REFRIGERANTE", "SUCO"}},
          Caso{TListaRelatorio::Referencias, "  <Todos>", {"AG", "ARZ", "FJ", "RF"}}}) {
        const TItensLista l = CarregarLista(*dados, k.lista, RotuloTodos(k.lista));
        ASSERT_FALSE(l.isEmpty());
        // The entry for all has code 0, the value that the filters read as no particular choice.
        // Its leading blanks differ from list to list and are part of the expected text.
        EXPECT_EQ(l.first(), qMakePair(0, k.todos));
        QStringList textos;
        // Starts at 1 to skip the entry for all, already checked above.
        for (int i = 1; i < l.size(); ++i) textos << l.at(i).second;
        EXPECT_EQ(textos, k.textos) << k.todos.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Rankings.

struct CasoRanking
{
    // Becomes the suffix of the test name, so it must be unique in the table and consist of
    // letters, digits and underscores, or GoogleTest rejects the suite.
    const char* nome;
    TModoProduto modo;
    int n;
    bool porValor;
    bool periodo;
    // Product codes in the exact order of the report, because for a ranking the order is the
    // result.
    QStringList produtos;
};
// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoRanking& k, std::ostream* os)
{
    *os << k.nome;
}


class Rankings : public RelatoriosTeste, public ::testing::WithParamInterface<CasoRanking>
{};

// Over all periods the finished and counter sales give ARROZ 6 units for 130, FEIJAO 4 for 80,
// REFRIGERANTE 10 for 60, AGUA 2 for 10 and SUCO 1 for 7. The top two are therefore 3 and 1 by
// quantity but 1 and 2 by value. The Lucratividade case asks for one product and still expects all
// five: that mode does not cut the list.
TEST_P(Rankings, PrimeirosNDaOrdem)
{
    const CasoRanking& k = GetParam();
    TParametrosRanking p;
    p.modo = k.modo;
    p.quantidade = k.n;
    p.porValor = k.porValor;
    p.informarPeriodo = k.periodo;
    // Set for every case, although only the one with the period ticked ranks by these dates; the
    // others still count the April sale.
    p.inicio = QDate(2026, 5, 1);
    p.fim = QDate(2026, 5, 20);
    const TConjuntosRelatorio c = RelProdutos::Ranking(*dados, p);
    // The profit modes deliver their rows under another data set name than the plain sales
    // rankings.
    const QString nome = RelProdutos::EhLucro(k.modo) ? "frxDBLucro" : "frxDBVendas";
    EXPECT_EQ(c.Conjunto(nome).Textos("ID_PRODUTO"), k.produtos);
}

// Open (A) and cancelled (C) sales never count; a counter sale (X) does.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Rankings,
    ::testing::Values(CasoRanking{"mais_vendidos_quantidade", TModoProduto::MaisVendidos, 2, false, false, {"3", "1"}},
                      CasoRanking{"mais_vendidos_valor", TModoProduto::MaisVendidos, 2, true, false, {"1", "2"}},
                      CasoRanking{"menos_vendidos_quantidade", TModoProduto::MenosVendidos, 2, false, false, {"5", "4"}},
                      CasoRanking{"menos_vendidos_valor", TModoProduto::MenosVendidos, 3, true, false, {"5", "4", "3"}},
                      // April's FEIJAO is out of the period.
                      CasoRanking{"mais_vendidos_no_periodo", TModoProduto::MaisVendidos, 10, false, true,
                                  {"3", "1", "4", "2", "5"}},
                      CasoRanking{"mais_lucrativos", TModoProduto::MaisLucrativos, 3, false, false, {"2", "1", "3"}},
                      CasoRanking{"menos_lucrativos", TModoProduto::MenosLucrativos, 3, false, false, {"5", "4", "3"}},
                      CasoRanking{"lucratividade", TModoProduto::Lucratividade, 1, false, false,
                                  {"4", "5", "1", "3", "2"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RelatoriosTeste, LucroMargemESinalComCustoZero)
{
    TParametrosRanking p;
    p.modo = TModoProduto::Lucratividade;
    p.quantidade = 100000;
    // The margin to reach for the plus sign in LV. It equals the margin of ARROZ exactly, so the
    // test pins the limit as inclusive.
    p.margem = 150;
    // The period is not ticked, so the product rows ignore these dates and FEIJAO keeps its 4
    // units, while the totals row does use them.
    p.inicio = QDate(2026, 5, 1);
    p.fim = QDate(2026, 5, 20);
    const TConjuntosRelatorio c = RelProdutos::Ranking(*dados, p);
    const TConjuntoConsulta& l = c.Conjunto("frxDBLucro");
    QStringList linhas;
    for (int i = 0; i < l.linhas.size(); ++i) {
        QStringList x;
        // Numbers are normalised through Currency to two decimals, so the comparison does not
        // depend on the scale the database returns. LV is a sign and not a number, so its place is
        // overwritten with the raw text afterwards.
        for (const char* campo : {"ID_PRODUTO", "QTD", "CUSTO", "VENDAS", "LUCRO", "MARGEM", "LV"})
            x << Currency::fromVariant(l.Valor(i, campo)).toString(2);
        x.last() = l.Valor(i, "LV").toString();
        linhas << x.join(' ');
    }
    // ARROZ: 6 sold at the average of 20 and 30, cost 10: margin exactly 150 gets "+"; FEIJAO
    // costs 0: margin 0 and "-".
    EXPECT_EQ(linhas, (QStringList{"4.00 2.00 2.00 10.00 8.00 400.00 +", "5.00 1.00 2.00 7.00 5.00 250.00 +",
                                   "1.00 6.00 60.00 150.00 90.00 150.00 +", "3.00 10.00 30.00 60.00 30.00 100.00 -",
                                   "2.00 4.00 0.00 120.00 120.00 0.00 -"}));
    // The totals cover the picker dates even without "Informar Periodo": May only, not April's FEIJAO.
    const TConjuntoConsulta& t = c.Conjunto("frxqrysomalucro");
    // One totals row. Quantity is 6+10+1+2+1 = 20, sales are the stored item totals 130+60+50+10+7
    // = 257, and cost is 60+30+0+2+2 = 94. The margin is the profit over the cost: (257-94)/94 =
    // 173.40 %.
    ASSERT_EQ(t.linhas.size(), 1);
    EXPECT_EQ(Currency::fromVariant(t.Valor(0, "QTD")).toString(0), "20");
    EXPECT_EQ(t.Valor(0, "VLV").toString(), "257.00");
    EXPECT_EQ(t.Valor(0, "VLC").toString(), "94.00");
    EXPECT_EQ(t.Valor(0, "MG").toString(), "173.40");
    // With the period ticked the same totals come from the ranking's own rows.
    p.informarPeriodo = true;
    const TConjuntosRelatorio m = RelProdutos::Ranking(*dados, p);
    const TConjuntoConsulta& tm = m.Conjunto("frxqrysomalucro");
    EXPECT_EQ(Currency::fromVariant(tm.Valor(0, "QTD")).toString(0), "20");
    EXPECT_EQ(tm.Valor(0, "VLV").toString(), "257.00");
    EXPECT_EQ(tm.Valor(0, "VLC").toString(), "94.00");
    EXPECT_EQ(tm.Valor(0, "MG").toString(), "173.40");
    // All five products were sold in May, so ticking the period drops no row even though the April
    // sale no longer counts.
    EXPECT_EQ(m.Conjunto("frxDBLucro").linhas.size(), 5);
}

// ---------------------------------------------------------------------------------------------
// Histories.

struct CasoHistoricoProduto
{
    const char* nome;
    // Runs on parameters that already hold the dates of the test body, so a case states only what
    // differs from the defaults.
    std::function<void(TParametrosHistoricoProduto&)> parametros;
    QStringList linhas; // detailed: "sale/product"; summary: product codes
};
void PrintTo(const CasoHistoricoProduto& k, std::ostream* os)
{
    *os << k.nome;
}


class HistoricosProduto : public RelatoriosTeste, public ::testing::WithParamInterface<CasoHistoricoProduto>
{};

TEST_P(HistoricosProduto, LinhasDoHistorico)
{
    // The first date lies after sale 101 of 2 May. Whether 101 appears in a result therefore tells
    // if the period was applied.
    TParametrosHistoricoProduto p;
    p.inicio = QDate(2026, 5, 5);
    p.fim = QDate(2026, 5, 31);
    GetParam().parametros(p);
    // Held in a local of its own so that the data set taken from it by reference on the next line
    // stays alive through the loop.
    const TConjuntosRelatorio conjuntos = RelProdutos::Historico(*dados, p);
    // Detailed and summary histories have different data set names, so the same flag must choose
    // both the name and the columns read below.
    const TConjuntoConsulta& c = conjuntos.Conjunto(RelProdutos::ConjuntoHistorico(p.detalhado));
    QStringList linhas;
    for (int i = 0; i < c.linhas.size(); ++i)
        linhas << (p.detalhado ? c.Valor(i, "NUMERO").toString() + '/' + c.Valor(i, "CODIGO").toString()
                               : c.Valor(i, "CODIGO").toString());
    // Order is compared too. Summaries run by description and not by code: AGUA, ARROZ, FEIJAO,
    // REFRIGERANTE gives 4, 1, 2, 3.
    EXPECT_EQ(linhas, GetParam().linhas);
}

// Sales without customer (105) or salesperson (106) and products without group (SUCO) never
// appear in the general history; the open sale 103 does.
INSTANTIATE_TEST_SUITE_P(
    Tabela, HistoricosProduto,
    ::testing::Values(
        CasoHistoricoProduto{"geral_resumido", [](auto&) {}, {"4", "1", "2", "3"}},
        CasoHistoricoProduto{"geral_detalhado_por_data", [](auto& p) { p.detalhado = true; },
                             {"101/1", "101/2", "102/1", "102/3", "103/4"}},
        // The pickers count only when the period is ticked.
        CasoHistoricoProduto{"geral_no_periodo",
                             [](auto& p) {
                                 p.detalhado = true;
                                 // With the start at 5 May, both rows of sale 101 drop out and 102
                                 // and 103 remain.
                                 p.informarPeriodo = true;
                             },
                             {"102/1", "102/3", "103/4"}},
        CasoHistoricoProduto{"geral_um_cliente", [](auto& p) { p.cliente = TEscolha::De(11); }, {"1", "3"}},
        CasoHistoricoProduto{"geral_um_produto", [](auto& p) { p.produto = TEscolha::De(1); }, {"1"}},
        CasoHistoricoProduto{"geral_produto_vazio_e_todos", [](auto& p) { p.produto = TEscolha::Vazia(); },
                             {"4", "1", "2", "3"}},
        CasoHistoricoProduto{"geral_cliente_vazio_nada", [](auto& p) { p.cliente = TEscolha::Vazia(); }, {}},
        CasoHistoricoProduto{"geral_grupo_vazio_nada", [](auto& p) { p.grupo = TEscolha::Vazia(); }, {}},
        CasoHistoricoProduto{"geral_um_grupo", [](auto& p) { p.grupo = TEscolha::De(1); }, {"4", "3"}},
        // Per customer the sale without salesperson counts.
        CasoHistoricoProduto{"cliente_detalhado",
                             [](auto& p) {
                                 // Sale 106 is expected ahead of 101 because the rows go by date,
                                 // 15 April before 2 May, and not by sale number.
                                 p.tipo = TTipoHistoricoProduto::Cliente;
                                 p.detalhado = true;
                                 p.cliente = TEscolha::De(10);
                             },
                             {"106/2", "101/1", "101/2", "103/4"}},
        CasoHistoricoProduto{"cliente_produto_vazio_nada",
                             [](auto& p) {
                                 p.tipo = TTipoHistoricoProduto::Cliente;
                                 // An empty product means no rows here, whereas in the general
                                 // history the same empty choice means every product.
                                 p.produto = TEscolha::Vazia();
                             },
                             {}},
        CasoHistoricoProduto{"vendedor_resumido",
                             [](auto& p) {
                                 p.tipo = TTipoHistoricoProduto::Vendedor;
                                 // ALICE made sale 102 alone, which holds ARROZ and REFRIGERANTE.
                                 p.vendedor = TEscolha::De(2);
                             },
                             {"1", "3"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RelatoriosTeste, ParametroDosHistoricos)
{
    TParametrosHistoricoProduto p;
    const RelProdutos::TNomesFiltro nomes{"ANA", "VITOR", "BEBIDAS"};
    EXPECT_EQ(RelProdutos::ParametroHistorico(p, nomes, "01/05/2026", "20/05/2026"), "<Todos>");
    p.cliente = TEscolha::De(10);
    p.vendedor = TEscolha::De(1);
    p.grupo = TEscolha::De(1);
    p.informarPeriodo = true;
    EXPECT_EQ(RelProdutos::ParametroHistorico(p, nomes, "01/05/2026", "20/05/2026"),
              u("CLIENTE:ANA VENDEDOR:VITOR GRUPO:BEBIDAS PERÍODO DE:01/05/2026 ATÉ 20/05/2026"));
    // In the salesperson history the salesperson and group parts are left out even though both
    // codes are still set.
    p.tipo = TTipoHistoricoProduto::Vendedor;
    EXPECT_EQ(RelProdutos::ParametroHistorico(p, nomes, "01/05/2026", "20/05/2026"),
              u("CLIENTE:ANA PERÍODO DE:01/05/2026 ATÉ 20/05/2026"));
    p.tipo = TTipoHistoricoProduto::Geral;
    // Without a customer the caption begins with a blank, because each later part brings its own
    // separator. The expected text keeps that blank.
    p.cliente = TEscolha::De(0);
    p.informarPeriodo = false;
    EXPECT_EQ(RelProdutos::ParametroHistorico(p, nomes, "", ""), " VENDEDOR:VITOR GRUPO:BEBIDAS");
}

// ---------------------------------------------------------------------------------------------
// NCM summary.

class ProdutosVendidos : public RelatoriosTeste
{
public:
    // The extra sale has a NULL company, which separates a filter on the company alone from one
    // that also accepts sales without one.
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        // A finished sale without company counts as the current company's.
        venda(107, "F", QDate(2026, 5, 14), QVariant(), 10, 1);
        item(1071, 107, 3, "2", "100", "200");
        // The extra sale is added after the base fixture has finished, so it needs a commit of its
        // own.
        dados->Commit();
    }
    // Runs the query that RelProdutos builds and flattens each row to description, NCM, quantity
    // and money joined by bars. One string comparison then covers grouping, formatting and order.
    QStringList linhas(const TParametrosProdutosVendidos& p)
    {
        const auto [sql, valores] = RelProdutos::ConsultaProdutosVendidos(*dados, p);
        const TConjuntoConsulta c = LerConjunto(*dados, sql, valores);
        QStringList r;
        for (int i = 0; i < c.linhas.size(); ++i)
            r << c.Valor(i, "DESCRICAO").toString() + '|' + c.Valor(i, "NCM").toString() + '|' +
                     FormatoRelatorio::Quantidade(c.Valor(i, "QTD_VENDIDA")) + '|' +
                     FormatoRelatorio::Moeda(c.Valor(i, "VALOR_TOTAL"));
        return r;
    }
};

// FEIJAO adds up sales 101 and 106: 1+3 = 4 units for 50+30 = 80. Its eight digits are shown as
// 0713.33.99, the NCM of ARROZ keeps its dots, the six-digit one stays as stored, and NULL becomes
// (SEM NCM).
TEST_F(ProdutosVendidos, NcmExibidoEOrdens)
{
    TParametrosProdutosVendidos p;
    p.inicio = QDate(2026, 4, 1);
    p.fim = QDate(2026, 5, 31);
    // Finished sales of company 1 (or none) only: not 102 (company 2), 103 (A), 104 (C), 105 (X).
    EXPECT_EQ(linhas(p), (QStringList{"ARROZ|1006.30.21|5|100,00", "FEIJAO|0713.33.99|4|80,00",
                                      "REFRIGERANTE|220210|2|200,00", "SUCO|(SEM NCM)|1|7,00"}));
    struct Caso
    {
        int ordem;
        QStringList primeiros;
    };
    // Order 1 is by value, highest first (200, 100, 80, 7), and 2 by quantity, highest first (5,
    // 4, 2, 1). Order 3 is by NCM, the product without one first, then 0713, 1006 and 2202. Order
    // 0, tested above and restored below, is by description.
    for (const Caso& k : {Caso{1, {"REFRIGERANTE", "ARROZ", "FEIJAO", "SUCO"}}, Caso{2, {"ARROZ", "FEIJAO", "REFRIGERANTE", "SUCO"}},
                          Caso{3, {"SUCO", "FEIJAO", "ARROZ", "REFRIGERANTE"}}}) {
        p.ordem = k.ordem;
        QStringList nomes;
        for (const QString& l : linhas(p)) nomes << l.section('|', 0, 0);
        EXPECT_EQ(nomes, k.primeiros) << k.ordem;
    }
    p.ordem = 0;
    // Six digits do not make a valid NCM, so REFRIGERANTE is listed along with SUCO, and the
    // counter used for the warning on the page agrees with the list.
    p.somenteSemNcm = true;
    EXPECT_EQ(linhas(p), (QStringList{"REFRIGERANTE|220210|2|200,00", "SUCO|(SEM NCM)|1|7,00"}));
    EXPECT_EQ(RelProdutos::ProdutosSemNcm(*dados, p), 2);
}

class VisualizadorTeste : public IVisualizadorHtml
{
public:
    QStringList arquivos;
    // Records the path instead of opening the page, so a test can tell whether a page was produced
    // and read it from disk.
    void Mostrar(TDados&, const QString& arquivo, const QString&) override { arquivos << arquivo; }
};

TEST_F(ProdutosVendidos, TelaGeraAPaginaOuDizPorQueNao)
{
    // The unique_ptr hands ownership to the service, and this plain pointer is kept to read the
    // recorded paths. It must not be used once the former viewer is put back at the end.
    auto* visualizador = new VisualizadorTeste;
    auto antes = TServico<IVisualizadorHtml>::Instalar(std::unique_ptr<IVisualizadorHtml>(visualizador));
    TfrmRelProdutosVendidos f(*dados);
    f.show();
    EXPECT_EQ(f.edtDataIni->text(), "01/05/2026");
    // Start one day after the end: the screen has to stop with its message before any page is
    // written.
    f.edtDataIni->setText("10/05/2026");
    f.edtDataFim->setText("09/05/2026");
    f.Imprimir();
    EXPECT_TRUE(mostrou(u("Período inválido: a data final é menor que a inicial.")));
    EXPECT_TRUE(visualizador->arquivos.isEmpty());

    // A valid period without sales gets a different message, and again no page.
    f.edtDataIni->setText("01/01/2025");
    f.edtDataFim->setText("31/01/2025");
    f.Imprimir();
    EXPECT_TRUE(mostrou(u("Nenhum produto vendido no período/filtro informado.")));
    EXPECT_TRUE(visualizador->arquivos.isEmpty());

    f.edtDataIni->setText("01/04/2026");
    f.edtDataFim->setText("31/05/2026");
    f.Imprimir();
    // An assertion and not an expectation, because the next line takes the first path and needs
    // one to exist.
    ASSERT_EQ(visualizador->arquivos.size(), 1);
    QFile pagina(visualizador->arquivos.first());
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(pagina.readAll());
    // Closed before the removal at the end, since Windows does not delete a file that is still
    // open.
    pagina.close();
    EXPECT_TRUE(html.contains(u("Produtos Vendidos por Período (Sintético)")));
    EXPECT_TRUE(html.contains(u("ATENÇÃO: 2 produto(s) vendido(s) no período sem NCM válido")));
    EXPECT_TRUE(html.contains("0713.33.99"));
    EXPECT_TRUE(html.contains("(SEM NCM)"));
    // The generated page is not cleaned up by the viewer, which merely recorded its path, so the
    // test deletes it.
    QFile::remove(visualizador->arquivos.first());
    TServico<IVisualizadorHtml>::Instalar(std::move(antes));
}

// ---------------------------------------------------------------------------------------------
// ABC curve.

struct CasoClasses
{
    const char* nome;
    QStringList totais;
    QString classes;
};
void PrintTo(const CasoClasses& k, std::ostream* os)
{
    *os << k.nome;
}


class ClassesABC : public ::testing::TestWithParam<CasoClasses>
{};

// The class follows the accumulated share including the row itself: up to 80 % is A, up to 95 % is
// B, the rest C. For 50, 30, 15 and 5 the shares are 50, 80, 95 and 100, giving AABC. A single
// product reaches 100 % at once and is C, and when all totals are zero the share stays 0 and every
// row is A.
TEST_P(ClassesABC, PelaParticipacaoAcumulada)
{
    QVector<TLinhaCurvaABC> linhas;
    for (const QString& t : GetParam().totais) {
        TLinhaCurvaABC l;
        // The parse result is dereferenced unchecked, so the totals in the table must be valid
        // numbers with a decimal point.
        l.total = *Currency::parse(t);
        linhas << l;
    }
    QString classes;
    for (const TLinhaCurvaABC& l : TCurvaABC::Classificar(linhas)) classes += l.curva;
    EXPECT_EQ(classes, GetParam().classes);
}

INSTANTIATE_TEST_SUITE_P(Tabela, ClassesABC,
                         ::testing::Values(CasoClasses{"cinquenta_trinta_quinze_cinco", {"50", "30", "15", "5"}, "AABC"},
                                           CasoClasses{"noventa_dez", {"90", "10"}, "BC"},
                                           CasoClasses{"um_produto", {"12.34"}, "C"},
                                           CasoClasses{"total_zero", {"0", "0", "0"}, "AAA"},
                                           // 80.004 % is stored as 80.00: still A.
                                           CasoClasses{"arredondado_ao_limite", {"80004", "19996"}, "AC"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// For every company the totals are 130, 80, 60, 10 and 7, together 287. The accumulated shares are
// 45.30, 73.17, 94.08, 97.56 and 100 %, which gives A, A, B, C, C. Company 2 has 60 and 30:
// REFRIGERANTE reaches 66.67 % and is A, ARROZ ends at 100 % and is C.
TEST_F(RelatoriosTeste, CurvaDasVendasPorEmpresa)
{
    struct Caso
    {
        TEscolha empresa;
        QStringList linhas; // product:class
    };
    for (const Caso& k : {// Every company, 150 included; the open sale 103 and the cancelled 104 not; the counter sale 105 yes.
                          Caso{TEscolha::De(0), {"1:A", "2:A", "3:B", "4:C", "5:C"}},
                          Caso{TEscolha::Vazia(), {"1:A", "2:A", "3:B", "4:C", "5:C"}},
                          Caso{TEscolha::De(150), {"4:C"}},
                          Caso{TEscolha::De(2), {"1:C", "3:A"}}}) {
        TParametrosCurvaABC p;
        p.empresa = k.empresa;
        const TConjuntoConsulta c = TCurvaABC(*dados).Executar(p);
        QStringList linhas;
        for (int i = 0; i < c.linhas.size(); ++i)
            linhas << c.Valor(i, "ID_PRODUTO").toString() + ':' + c.Valor(i, "CURVA").toString();
        // Sorted by product code so that this part checks the classes alone; the order of the rows
        // is checked after the loop.
        linhas.sort();
        EXPECT_EQ(linhas, k.linhas) << k.empresa.codigo.toString().toStdString();
    }
    // Nothing of the runs stays behind.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CURVA_ABC").toInt(), 0);
    TParametrosCurvaABC p;
    // The same day at both ends still finds sale 101, so both limits are inclusive.
    p.periodo = {QDate(2026, 5, 2), QDate(2026, 5, 2)};
    const TConjuntoConsulta c = TCurvaABC(*dados).Executar(p);
    ASSERT_EQ(c.linhas.size(), 3);
    EXPECT_EQ(c.Valor(0, "DESCRICAO").toString(), "ARROZ");
    // PERCENTUAL is the accumulated share: ARROZ has 100 of 157, or 63.69 %, and the last row
    // reaches 100.
    EXPECT_EQ(Currency::fromVariant(c.Valor(0, "PERCENTUAL")).toString(2), "63.69");
    EXPECT_EQ(Currency::fromVariant(c.Valor(2, "PERCENTUAL")).toString(2), "100.00");
}

// Takes the steps of a run one by one (read the sales, classify, store, read back, remove) so that
// two runs on separate connections can overlap in the same table.
TEST_F(RelatoriosTeste, DuasConexoesNaoMisturamAsCurvas)
{
    // Declared before the curve object that uses it, so it is destroyed after it.
    std::unique_ptr<TDados> outra = OutraConexao();
    TCurvaABC a(*dados), b(*outra);
    TParametrosCurvaABC todas;
    TParametrosCurvaABC loja150;
    loja150.empresa = TEscolha::De(150);
    // The key returned here is what ties the stored rows to a run; reading and removing both need
    // it.
    const qint64 ka = a.Gravar(TCurvaABC::Classificar(a.Vendas(todas)));
    const qint64 kb = b.Gravar(TCurvaABC::Classificar(b.Vendas(loja150)));
    EXPECT_NE(ka, kb);
    EXPECT_EQ(a.Ler(ka).linhas.size(), 5);
    EXPECT_EQ(b.Ler(kb).Textos("ID_PRODUTO"), QStringList{"4"});
    // Each run's rows are its own, whoever reads them.
    EXPECT_EQ(b.Ler(ka).linhas.size(), 5);
    // Removing the first run must leave the rows of the other in place, so the deletion goes by
    // key and does not empty the table.
    a.Remover(ka);
    EXPECT_EQ(b.Ler(kb).linhas.size(), 1);
    b.Remover(kb);
    EXPECT_EQ(outra->Valor("SELECT COUNT(*) FROM CURVA_ABC").toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// The screens.

class TelasRelatorio : public RelatoriosTeste
{
public:
    // Filled in by InstalarJanelas during SetUp and owned elsewhere; valid only until the exchange
    // below is reset.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Holds the exchange of the window service for the length of a test. It is optional so that
    // TearDown can end it at a chosen moment, before the base fixture is taken down.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        RegistrarTelasRelatorios();
    }
    // Undoes SetUp in reverse: screens out of the registry, window service back, then the base.
    // The registry is static and outlives the fixture, so a screen left in it would still be there
    // for the next test.
    void TearDown() override
    {
        for (const char* c : {"TFrmParametros", "TfrmParProduto", "TfrmHistoricoVendaProduto",
                              "TfrmHistoricoVendaProduto_Cliente", "TfrmHistoricoVendaProduto_VDD",
                              "TfrmRelProdutosVendidos", "TfrmParCurvaABC"})
            TRegistroTelas::Remover(QLatin1String(c));
        trocaJanelas.reset();
        RelatoriosTeste::TearDown();
    }
    // Reads one column of the report's main data set. A missing report or data set gives an empty
    // list, so the comparison fails with a message instead of a null dereference.
    static QStringList principal(const TRelatorioPintado* r, const QString& campo)
    {
        QStringList v;
        const TConjuntoRelatorio* c = r ? r->Conjunto(r->conjuntoPrincipal) : nullptr;
        if (c)
            for (int i = 0; i < c->linhas.size(); ++i) v << c->Valor(i, campo);
        return v;
    }
};

TEST_F(TelasRelatorio, HistoricoImpressoDuasVezesSoComOsFiltrosNovos)
{
    int previas = 0;
    // Answers every print preview at once, so that no window waits for a user, and counts them.
    // The count shows whether a report got as far as being displayed.
    janelas->Ao<QPrintPreviewDialog>([&](QPrintPreviewDialog&) {
        ++previas;
        return int(QDialog::Rejected);
    });
    TfrmHistoricoVendaProduto f(*dados);
    f.show();
    ASSERT_EQ(f.cbCliente->currentText(), "  <Todos os Clientes>");
    EXPECT_EQ(f.chkPeriodo->isChecked(), false);
    f.cbCliente->setCurrentIndex(f.cbCliente->findText("O'BRIEN"));
    f.Imprimir();
    EXPECT_EQ(principal(f.UltimoRelatorio(), "CODIGO"), (QStringList{"1", "3"}));
    EXPECT_EQ(f.frxReportGetValue("PARAMETRO"), "CLIENTE:O'BRIEN");
    // Back to every customer, a group now: the customer of the first run is gone.
    f.cbCliente->setCurrentIndex(0);
    // MERCEARIA holds ARROZ and FEIJAO. FEIJAO was never sold to O'BRIEN, so its row shows that
    // the earlier customer filter no longer applies.
    f.cbGrupo->setCurrentIndex(f.cbGrupo->findText("MERCEARIA"));
    // Dates in the pickers are ignored while the period is not ticked.
    f.edtDataIni->setText("01/01/2020");
    f.edtDataFim->setText("02/01/2020");
    f.Imprimir();
    EXPECT_EQ(principal(f.UltimoRelatorio(), "CODIGO"), (QStringList{"1", "2"}));
    EXPECT_EQ(previas, 2);
    // A typed text that names no customer chooses nothing: no row, no error.
    f.cbGrupo->setCurrentIndex(0);
    // The text holds a quote and a wildcard: pasted into SQL it would break the statement, and
    // used in a LIKE it would match O'BRIEN. Here it has to give the empty choice and therefore no
    // rows.
    f.cbCliente->setEditText("O'B%");
    f.Imprimir();
    EXPECT_TRUE(mostrou(u("Nenhum registro encontrado")));
    EXPECT_EQ(previas, 2);
    // The notice about missing records is expected, so the dialogs are checked by type and not by
    // number.
    for (const auto& r : dialogos->registros) EXPECT_NE(r.tipo, TTipoDialogo::tdErro) << r.texto.toStdString();
}

// The three boxes for code, reference and description stay on the same product whichever of them
// is changed; here the change comes once from the code and once from the reference.
TEST_F(TelasRelatorio, ProdutoVinculadoPorCodigoOuReferencia)
{
    TfrmHistoricoVendaProduto_VDD f(*dados);
    f.show();
    f.cbProdutoCodigo->setCurrentIndex(f.cbProdutoCodigo->findText("3"));
    EXPECT_EQ(f.cbProduto->currentText(), "REFRIGERANTE");
    EXPECT_EQ(f.cbProdutoReferencia->currentText(), "RF");
    f.cbProdutoReferencia->setCurrentIndex(f.cbProdutoReferencia->findText("ARZ"));
    EXPECT_EQ(f.cbProdutoCodigo->currentText(), "1");
    EXPECT_EQ(f.cbProduto->currentText(), "ARROZ");
    // The description box holds the report's product.
    EXPECT_EQ(f.Parametros().produto.codigo.toInt(), 1);
    // SUCO has no reference, so that box must become blank and not keep ARZ from the previous
    // product.
    f.cbProdutoCodigo->setCurrentIndex(f.cbProdutoCodigo->findText("5"));
    EXPECT_EQ(f.cbProdutoReferencia->currentText(), "");
    EXPECT_EQ(f.cbProduto->currentText(), "SUCO");
}

TEST_F(TelasRelatorio, CurvaAbcVaziaOuDataInvalidaSemNadaGravado)
{
    int previas = 0;
    janelas->Ao<QPrintPreviewDialog>([&](QPrintPreviewDialog&) {
        ++previas;
        return int(QDialog::Rejected);
    });
    TfrmParCurvaABC f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), u("Parâmentros Produtos"));
    EXPECT_EQ(f.cbEmpresa->currentText(), "<todas as empresas>");
    f.chkPeriodo->setChecked(true);
    f.edtDataIni->setText("01/01/2025");
    f.edtDataFim->setText("31/01/2025");
    f.Imprimir();
    EXPECT_TRUE(mostrou(u("Não existe nenhum registro para ser visualizado!")));
    // The invalid day replaces only the start date; the screen has to refuse it with a message
    // before anything is stored in CURVA_ABC or previewed.
    f.edtDataIni->setText("31/02/2026");
    f.Imprimir();
    EXPECT_TRUE(mostrou(u("' não é uma data válida")));
    EXPECT_EQ(previas, 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CURVA_ABC").toInt(), 0);
    // The company typed as text that names none: every company.
    f.chkPeriodo->setChecked(false);
    // Text that names no company counts as every company, unlike an unknown customer in the
    // histories, which finds nothing. The result is the full A, A, B, C, C curve.
    f.cbEmpresa->setEditText("O'B%");
    f.Imprimir();
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(principal(f.UltimoRelatorio(), "CURVA"), (QStringList{"A", "A", "B", "C", "C"}));
    EXPECT_EQ(f.UltimoRelatorio()->Variavel("PARAMETRO"), "TODOS");
}

// Each menu entry opens its screen in its mode; one run each previews pages and exports the
// PDF (its text read back) and, where the screen has it, the spreadsheet with the same rows.
struct CasoMenu
{
    // Object name of the menu action, also used as the test name suffix, so it must be unique in
    // the table.
    const char* item;
    const char* caption;
    const char* titulo; // in the PDF
    QStringList textos; // in the PDF
    // Says whether the screen offers the spreadsheet; it decides both the content checks and the
    // exact list of actions expected.
    bool planilha;
};
void PrintTo(const CasoMenu& k, std::ostream* os)
{
    *os << k.item;
}


class MenuRelatorios : public TelasRelatorio, public ::testing::WithParamInterface<CasoMenu>
{};

TEST_P(MenuRelatorios, AbreImprimeEExporta)
{
    // The expected texts follow from the seed data: REFRIGERANTE leads by quantity, SUCO is last
    // by quantity and by profit, FEIJAO leads by profit with 120, 400,00 is the margin of AGUA,
    // and 130,00 is what ARROZ sold for.
    const CasoMenu& k = GetParam();
    const QString pdf = pasta.filePath("rel.pdf");
    const QString csv = pasta.filePath("rel.csv");
    // Opens the screen through its menu entry and passes the two export paths. The function given
    // last runs while the screen is still open, and the returned record is checked after it has
    // closed.
    const auto r = testsupport::AbrirRelatorioPeloMenu(
        *janelas, QString::fromLatin1(k.item), {pdf, csv}, [&](TfrmParRelatorio& f) {
            const TRelatorioPintado* rel = f.UltimoRelatorio();
            // Nothing to inspect without a report; that case still fails below, where at least one
            // page is required.
            if (!rel) return;
            // Exported before the screen closes (the report lives with it).
            EXPECT_TRUE(QFileInfo::exists(pdf));
            const QString texto = testpdf::texto(pdf);
            EXPECT_TRUE(texto.contains(u(k.titulo))) << texto.toStdString();
            for (const QString& t : k.textos) EXPECT_TRUE(texto.contains(t)) << t.toStdString();
            if (k.planilha) {
                QFile arquivo(csv);
                ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
                const QByteArray b = arquivo.readAll();
                // The file must begin with the three-byte UTF-8 mark, which spreadsheet programs
                // use to recognise the encoding. It is cut off before the lines are split.
                EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF"));
                const QStringList linhas = QString::fromUtf8(b.mid(3)).split("\r\n", Qt::SkipEmptyParts);
                const TConjuntoRelatorio* c = rel->Conjunto(rel->conjuntoPrincipal);
                // An ASSERT leaves only this function object and not the test, so the checks after
                // the call still run.
                ASSERT_TRUE(c);
                // One line more than the data set has rows, for the heading.
                EXPECT_EQ(linhas.size(), c->linhas.size() + 1);
                for (const QString& t : k.textos) EXPECT_TRUE(QString::fromUtf8(b).contains(t)) << t.toStdString();
            }
        });
    ASSERT_TRUE(r.menu);
    EXPECT_TRUE(r.viu);
    EXPECT_EQ(r.titulo, u(k.caption));
    EXPECT_GT(r.paginas, 0);
    QStringList esperadas{"acExportarPdf"};
    if (k.planilha) esperadas << "acExportarPlanilha";
    // The whole list is compared, so a spreadsheet action on a screen that should not offer it
    // fails as well.
    EXPECT_EQ(r.acoes, esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, MenuRelatorios,
    ::testing::Values(
        CasoMenu{"MnProdutosMaisVendidos", "Produtos - Mais Vendidos", "1 PRODUTOS MAIS VENDIDOS", {"REFRIGERANTE"}, false},
        CasoMenu{"MnProdutosmenosvendidos", "Produtos - Menos Vendidos", "1 PRODUTOS MENOS VENDIDOS", {"SUCO"}, false},
        CasoMenu{"MnProdutosmaislucrativos", "Produtos - Mais Lucrativo", "1 PRODUTOS MAIS LUCRATIVOS", {"FEIJAO"}, false},
        CasoMenu{"MnProdutosmenoslucrativos", "Produtos - Menos Lucrativos", "1 PRODUTOS MENOS LUCRATIVOS", {"SUCO"},
                 false},
        CasoMenu{"ProdutosLucratividades1", "Produtos - Lucratividade", "LUCRATIVIDADE DE PRODUTOS", {"AGUA", "400,00"},
                 false},
        CasoMenu{"MnRelvendaProd", "Histórico de Vendas de Produtos - Data", "HISTÓRICO DE VENDAS DE PRODUTOS - DATA",
                 {"ARROZ", "130,00"}, true},
        CasoMenu{"MnRelVendasProdClie", "Histórico de Vendas de Produtos p/ Clientes",
                 "HISTÓRICO DE VENDAS DE PRODUTOS P/ CLIENTES", {"O'BRIEN", "REFRIGERANTE"}, true},
        CasoMenu{"MnRelVendasProdVdd", "Histórico de Vendas de Produtos p/ Vendedor",
                 "HISTÓRICO DE VENDAS DE PRODUTOS P/ VENDEDOR", {"ALICE", "VITOR"}, true},
        CasoMenu{"MnCurvaABC", "Parâmentros Produtos", "CURVA ABC DE PRODUTOS", {"ARROZ", "AGUA", "100,00"}, true}),
    [](const auto& info) { return std::string(info.param.item); });

TEST_F(TelasRelatorio, NcmPeloMenu)
{
    auto* visualizador = new VisualizadorTeste;
    auto antes = TServico<IVisualizadorHtml>::Instalar(std::unique_ptr<IVisualizadorHtml>(visualizador));
    TfrmPrincipal janela;
    QAction* acao = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnRelProdVendNcm"));
    ASSERT_TRUE(acao);
    bool viu = false;
    // Triggering the action blocks while the modal screen is open, so the test acts from a timer
    // that keeps firing inside the dialog's own event loop.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TfrmRelProdutosVendidos*>(QApplication::activeModalWidget());
        // Until the screen is active and visible the timer simply tries again 10 ms later.
        if (!f || !f->isVisible()) return;
        // Stopped before printing, so that a further tick cannot run these steps a second time
        // while printing handles events.
        vigia.stop();
        viu = true;
        EXPECT_EQ(f->windowTitle(), u("Relatório Sintético de Produtos Vendidos (NCM)"));
        f->Imprimir();
        // Closes the modal screen; without it the trigger call would not return.
        f->reject();
    });
    vigia.start();
    acao->trigger();
    // Still false if the menu entry opened nothing or opened some other screen that returned by
    // itself.
    EXPECT_TRUE(viu);
    ASSERT_EQ(visualizador->arquivos.size(), 1);
    QFile::remove(visualizador->arquivos.first());
    TServico<IVisualizadorHtml>::Instalar(std::move(antes));
}

} // namespace
