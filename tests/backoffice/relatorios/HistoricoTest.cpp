/*
 * Checks the sales and purchase history at three levels: the queries, the parameter form and the
 * main menu. One fixture fills a small shop whose rows are picked so that a wrong filter, order or
 * key changes the result. The query tests fill the parameters, open THistorico and compare its
 * named datasets. The form tests go on to the printed report, its PDF and its preview, which reads
 * long reports a part at a time. The menu tests check that an item opens the form with its own
 * type.
 */
#include "backoffice/relatorios/Historico.h"
#include "backoffice/relatorios/telas/FrmParametros.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/VisualizacaoPaginas.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/TelaRegistrada.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/telasrelatorio/RelatorioTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QLabel>
#include <QTimer>
#include <climits>
#include <functional>
#include <optional>

using testsupport::BancoTeste;

namespace {

using testsupport::u;

// Customers 10 (A) and 11 (B), the rural producer 12 (PARC only), the supplier 20 and the
// former supplier 21; salespeople 1 and 2. Sales and NF-e of 2026 in every state, purchases.
class HistoricoTeste : public testsupport::RelatorioTeste
{
public:
    // The base fixture must be set up first, since it supplies the database that exec writes to.
    // The company is opened only at the end, when its row exists.
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF) VALUES (1, 'LOJA', 'LOJA UM', "
             "'11.222.333/0001-81', 'SP')");
        // The three letters are CLI, PARC and FORN. Person 21 has none of them, yet has a finished
        // purchase below: this separates "registered supplier" from "supplier of some purchase".
        for (const auto& [c, nome, cli, parc, forn] :
             std::vector<std::tuple<int, const char*, const char*, const char*, const char*>>{
                 {10, "ANA", "S", "N", "N"},
                 {11, "BRUNO", "S", "N", "N"},
                 {12, "CHACARA", "N", "S", "N"},
                 {20, "DISTRIBUIDORA", "N", "N", "S"},
                 {21, "EX FORNECEDOR", "N", "N", "N"}})
            exec("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CLI, PARC, FORN, ATIVO) VALUES (?, 1, ?, ?, ?, ?, 'S')",
                 {c, nome, cli, parc, forn});
        // The code order and the alphabetical order of the salespeople are opposite, so a list
        // sorted by code would be noticed.
        exec("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (1, 'VITOR', 1)");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (2, 'ALICE', 1)");
        testsupport::GarantirProduto(*dados, 1, QStringLiteral("ARROZ"));
        testsupport::GarantirProduto(*dados, 2, QStringLiteral("FEIJAO"));
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (801, 'DINHEIRO')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (802, 'PIX')");

        // The subtotal repeats the total because discount and surcharge are zero. The states that
        // the report must leave out get totals near 1000, so one that slipped in would stand out
        // in the order by value and in the sums.
        const auto venda = [&](int c, const char* sit, QDate d, int cli, int vend, int total) {
            exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, DATA_EMISSAO, ID_CLIENTE, FK_VENDEDOR, SUBTOTAL, DESCONTO, "
                 "ACRESCIMO, TOTAL, FKEMPRESA) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 1)",
                 {c, sit, d, cli, vend, total, total});
        };
        venda(101, "F", QDate(2026, 3, 10), 10, 1, 100);
        venda(102, "A", QDate(2026, 3, 11), 10, 1, 999);
        venda(103, "C", QDate(2026, 3, 12), 10, 1, 998);
        venda(104, "F", QDate(2026, 5, 2), 11, 2, 50);
        venda(105, "X", QDate(2026, 5, 3), 11, 2, 997);
        // Item 2 is inserted before item 1: the rows come out as ARROZ, FEIJAO only if they are
        // sorted by ITEM.
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES "
             "(1011, 101, 2, 2, 1, 40, 40)");
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES "
             "(1012, 101, 1, 1, 2, 30, 60)");
        // The payments of sale 101 add up to its total, 70 + 30 = 100. The PIX row of zero between
        // them must not appear in the report.
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (1, 101, 801, 70)");
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (2, 101, 802, 0)");
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (3, 101, 802, 30)");

        // NF-e 501 (number 777) on its own; 502 made from sale 101; 503 not authorised.
        const auto nfe = [&](int c, int numero, const char* sit, const QVariant& venda, QDate d, int cli) {
            // The amounts fit together: 180 less the discount of 5, plus 1 + 2 + 3 + 4 + 5 = 15 of
            // extra charges, makes 190. The report shows those five charges as one surcharge.
            exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKVENDA, GERA_ES, DATA_EMISSAO, ID_CLIENTE, "
                 "FK_VENDEDOR, SUBTOTAL, DESCONTO, DESPESAS, FRETE, OUTROS, TOTAL_IPI, SEGURO, TOTAL, FKEMPRESA) "
                 "VALUES (?, ?, ?, ?, 'S', ?, ?, 1, 180, 5, 1, 2, 3, 4, 5, 190, 1)",
                 {c, numero, sit, venda, d, cli});
        };
        nfe(501, 777, "2", QVariant(), QDate(2026, 4, 1), 10);
        nfe(502, 778, "2", 101, QDate(2026, 3, 10), 10);
        nfe(503, 779, "1", QVariant(), QDate(2026, 4, 2), 10);
        exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (5011, 501, 1, 1, 6, "
             "30, 180)");
        // A line of another NF-e whose key is the number of 501: never one of its items.
        exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (5031, 503, 1, 2, 1, "
             "1, 1)");
        // What was paid at once, 40, and two instalments of 75 make up the 190 of NF-e 501.
        exec("INSERT INTO CAIXA (CODIGO, FK_NFE, ENTRADA, EMPRESA) VALUES (1, 501, 40, 1)");
        exec("INSERT INTO CRECEBER (CODIGO, FK_NFE, VALOR, FKEMPRESA) VALUES (1, 501, 75, 1)");
        exec("INSERT INTO CRECEBER (CODIGO, FK_NFE, VALOR, FKEMPRESA) VALUES (2, 501, 75, 1)");

        // Takes the emission date first and the entry date second. Purchase 4 was issued on 1 May
        // and entered on 1 June, which lets a case tell which of the two dates the period is
        // applied to.
        const auto compra = [&](int id, const char* st, QDate em, QDate en, int forn, int total) {
            exec("INSERT INTO COMPRA (ID, EMPRESA, STATUS, DTEMISSAO, DTENTRADA, FORNECEDOR, NR_NOTA, SUBTOTAL, FRETE, "
                 "DESCONTO, TOTAL_IPI, TOTAL_ST, TOTAL) VALUES (?, 1, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?)",
                 {id, st, em, en, forn, QString::number(id), total, total});
        };
        compra(1, "F", QDate(2026, 3, 1), QDate(2026, 3, 5), 20, 300);
        compra(2, "F", QDate(2026, 4, 10), QDate(2026, 4, 12), 20, 500);
        compra(3, "A", QDate(2026, 4, 11), QDate(2026, 4, 11), 20, 900);
        compra(4, "F", QDate(2026, 5, 1), QDate(2026, 6, 1), 20, 100);
        compra(5, "F", QDate(2026, 4, 20), QDate(2026, 4, 20), 21, 50);
        // Item 1 of the purchase has an empty description and must fall back on the product's
        // name; item 2 has its own, which must win.
        exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, VL_ITEM, CFOP, DESCRICAO) VALUES "
             "(11, 1, 1, 1, 1, 10, 200, '1102', '')");
        exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, VL_ITEM, CFOP, DESCRICAO) VALUES "
             "(12, 1, 1, 2, 2, 5, 100, '1102', 'FEIJAO CARIOCA DO FORNECEDOR')");
        abrirEmpresa();
    }

    // "TIPO NUMERO" of each row of the dataset (CODIGO for purchases).
    QStringList linhas(const TConjuntoHistorico& c)
    {
        // Rows of the sales dataset are recognised by having a TIPO column. It is trimmed because
        // its values differ in length and can come back padded with spaces.
        QStringList r;
        for (int i = 0; i < c.linhas.size(); ++i)
            r << (c.Coluna("TIPO") >= 0 ? c.Valor(i, "TIPO").toString().trimmed() + QLatin1Char(' ') +
                                              c.Valor(i, "NUMERO").toString()
                                        : c.Valor(i, "CODIGO").toString());
        return r;
    }
};

// One row of the table of cases. The function sets only what differs from the default parameters,
// the expected rows are compared in order, and the name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct CasoHistorico
{
    const char* nome;
    std::function<void(TParametrosHistorico&)> parametros;
    QStringList esperadas;
};

class HistoricoCasos : public HistoricoTeste, public ::testing::WithParamInterface<CasoHistorico>
{};

// Runs the queries without any form. A case that names no order gets the first one its type
// allows, and this is worked out after the case has set vtipo, on which the list depends.
TEST_P(HistoricoCasos, LinhasDoRelatorio)
{
    const CasoHistorico& k = GetParam();
    TParametrosHistorico p;
    k.parametros(p);
    if (p.ordem.isEmpty()) p.ordem = THistorico::Ordens(p.vtipo).first();
    THistorico h(*dados);
    h.Abrir(p);
    // Purchases have one dataset for the summary and another for the detailed level, while the
    // three kinds of sales report share frxDBRel whatever the level.
    const QString conjunto = p.vtipo == "3" ? (p.detalhado ? "frxDBCompraD" : "frxDBCompra") : "frxDBRel";
    EXPECT_EQ(linhas(h.Conjunto(conjunto)), k.esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, HistoricoCasos,
    ::testing::Values(
        // Open, still typed and cancelled sales never; the NF-e of a sale only with its sale; no period is every date.
        CasoHistorico{"vendas_sem_periodo", [](TParametrosHistorico& p) { p.vtipo = "4"; },
                      {"TARNELO 101", "NFE 777", "TARNELO 104"}},
        CasoHistorico{"vendas_por_valor",
                      [](TParametrosHistorico& p) {
                          // Largest first: 190, 100, 50.
                          p.vtipo = "4";
                          p.ordem = "VALOR";
                      },
                      {"NFE 777", "TARNELO 101", "TARNELO 104"}},
        CasoHistorico{"por_cliente",
                      [](TParametrosHistorico& p) {
                          // Customer 10 also has sales 102 and 103 and NF-e 502 and 503. The first
                          // two are open and cancelled, 502 came from sale 101 and 503 is not
                          // authorised, so two rows remain.
                          p.vtipo = "1";
                          p.cliente = 10;
                      },
                      {"TARNELO 101", "NFE 777"}},
        CasoHistorico{"por_vendedor",
                      [](TParametrosHistorico& p) {
                          p.vtipo = "2";
                          p.vendedor = 2;
                      },
                      {"TARNELO 104"}},
        CasoHistorico{"vendas_no_periodo",
                      [](TParametrosHistorico& p) {
                          // NF-e 777 was issued on the first day of the period, so the start date
                          // is included. Sale 104, of 2 May, falls one day after the end.
                          p.vtipo = "4";
                          p.informarPeriodo = true;
                          p.inicio = QDate(2026, 4, 1);
                          p.fim = QDate(2026, 5, 1);
                      },
                      {"NFE 777"}},
        // Purchases: finished only; the summary only of registered suppliers.
        CasoHistorico{"compras_por_emissao", [](TParametrosHistorico& p) { p.vtipo = "3"; }, {"1", "2", "4"}},
        CasoHistorico{"compras_detalhadas_todos_os_fornecedores",
                      [](TParametrosHistorico& p) {
                          // The detailed level adds purchase 5, whose supplier is no longer
                          // registered as one. By emission it falls on 20 April, between purchase
                          // 2 of 10 April and purchase 4 of 1 May.
                          p.vtipo = "3";
                          p.detalhado = true;
                      },
                      {"1", "2", "5", "4"}},
        // Without a period an entry after the last emission still counts.
        CasoHistorico{"compras_por_entrada",
                      [](TParametrosHistorico& p) {
                          p.vtipo = "3";
                          p.ordem = "ENTRADA";
                      },
                      {"1", "2", "4"}},
        CasoHistorico{"compras_por_valor_no_periodo",
                      [](TParametrosHistorico& p) {
                          // In this order the period is applied to the emission date: purchase 4
                          // counts although it entered only on 1 June. Purchase 5 is in the period
                          // too, but the summary leaves out its supplier. Then 500 comes before
                          // 100.
                          p.vtipo = "3";
                          p.ordem = "VALOR";
                          p.informarPeriodo = true;
                          p.inicio = QDate(2026, 4, 1);
                          p.fim = QDate(2026, 5, 31);
                      },
                      {"2", "4"}},
        CasoHistorico{"compras_entrada_no_periodo",
                      [](TParametrosHistorico& p) {
                          // Ordering by entry also moves the period to the entry date. Purchase 4,
                          // issued on 1 May, is found in June only because of that.
                          p.vtipo = "3";
                          p.ordem = "ENTRADA";
                          p.informarPeriodo = true;
                          p.inicio = QDate(2026, 6, 1);
                          p.fim = QDate(2026, 6, 30);
                      },
                      {"4"}},
        CasoHistorico{"compras_de_um_fornecedor",
                      [](TParametrosHistorico& p) {
                          p.vtipo = "3";
                          p.detalhado = true;
                          p.fornecedor = 21;
                      },
                      {"5"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Follows the documents down to their items and payments. De picks the detail rows whose first
// column is the document's key.
TEST_F(HistoricoTeste, DetalhesPelaChaveDeCadaLinha)
{
    TParametrosHistorico p;
    p.vtipo = "4";
    p.detalhado = true;
    THistorico h(*dados);
    h.Abrir(p);
    const TConjuntoHistorico& rel = h.Conjunto("frxDBRel");
    ASSERT_EQ(rel.linhas.size(), 3);
    // Row 1 is the NF-e, dated 1 April, between the sales of 10 March and 2 May.
    EXPECT_EQ(rel.Valor(1, "CODIGO").toInt(), 501);
    EXPECT_EQ(rel.Valor(1, "ACRESCIMO").toDouble(), 15.0);
    EXPECT_EQ(rel.Valor(1, "CLIENTE").toString(), "ANA");
    EXPECT_EQ(rel.Valor(1, "VENDEDOR").toString(), "VITOR");

    QStringList itens;
    for (const QVariantList& l : h.Conjunto("frxDBItensV").De(101)) itens << l.at(3).toString();
    EXPECT_EQ(itens, (QStringList{"ARROZ", "FEIJAO"}));
    const auto nfe = h.Conjunto("frxDBItensNFe").De(501);
    ASSERT_EQ(nfe.size(), 1);
    EXPECT_EQ(nfe.first().at(3).toString(), "ARROZ");
    // Details are found by the document's code, 501, and not by its printed number, 777.
    EXPECT_TRUE(h.Conjunto("frxDBItensNFe").De(777).isEmpty());

    QStringList pagos;
    for (const QVariantList& l : h.Conjunto("frxDBFPG").De(101))
        pagos << l.at(1).toString() + QLatin1Char('=') + QString::number(l.at(2).toDouble());
    EXPECT_EQ(pagos, (QStringList{"DINHEIRO=70", "PIX=30"}));
    pagos.clear();
    for (const QVariantList& l : h.Conjunto("frxDBFPG_NFE").De(501))
        pagos << l.at(1).toString().trimmed() + QLatin1Char('=') + QString::number(l.at(2).toDouble());
    // The cash entry of 40 stays as it is and the two receivables are summed, 75 + 75 = 150.
    EXPECT_EQ(pagos, (QStringList{"A VISTA=40", "A PRAZO=150"}));
}

// The details of a range of rows are those Abrir gives the same rows, nothing of the other rows.
TEST_F(HistoricoTeste, DetalhesDeUmaParteSaoOsDaqueleTrecho)
{
    // Compares two readers with the same parameters: one opens everything at once, the other opens
    // the document rows first and the details by range.
    TParametrosHistorico p;
    p.vtipo = "4";
    p.detalhado = true;
    THistorico todos(*dados);
    todos.Abrir(p);
    THistorico partes(*dados);
    partes.AbrirLinhas(p);
    EXPECT_EQ(partes.Conjunto("frxDBRel").linhas, todos.Conjunto("frxDBRel").linhas);
    // Until a range is asked for, the detail datasets are absent, not merely empty.
    EXPECT_FALSE(partes.Conjuntos().contains("frxDBItensV"));
    // Rows 0 and 1: sale 101 and NF-e 501; row 2 (sale 104) left for another part.
    partes.AbrirDetalhesDe(0, 2);
    for (const char* c : {"frxDBItensV", "frxDBItensNFe", "frxDBFPG", "frxDBFPG_NFE"}) {
        EXPECT_EQ(partes.Conjunto(c).campos, todos.Conjunto(c).campos) << c;
        // The expected rows are filtered from the complete reading, so their order is compared as
        // well as their content.
        QVector<QVariantList> esperadas;
        for (const QVariantList& l : todos.Conjunto(c).linhas)
            if (l.first().toInt() == 101 || l.first().toInt() == 501) esperadas << l;
        EXPECT_EQ(partes.Conjunto(c).linhas, esperadas) << c;
    }
    // The end of the range is not included, so (2, 3) is row 2 alone. It replaces the earlier
    // range: the items of sale 101 are gone. A dataset left without rows still keeps its columns,
    // as the report's layout needs them.
    partes.AbrirDetalhesDe(2, 3);
    EXPECT_TRUE(partes.Conjunto("frxDBItensV").De(101).isEmpty());
    EXPECT_TRUE(partes.Conjunto("frxDBFPG_NFE").linhas.isEmpty());
    EXPECT_EQ(partes.Conjunto("frxDBItensNFe").campos, todos.Conjunto("frxDBItensNFe").campos);
}

TEST_F(HistoricoTeste, ItensDaCompraComADescricaoPropriaOuADoProduto)
{
    TParametrosHistorico p;
    p.vtipo = "3";
    p.detalhado = true;
    THistorico h(*dados);
    h.Abrir(p);
    const TConjuntoHistorico& itens = h.Conjunto("frxDBItensCO");
    QStringList d;
    // The column is looked up by name here, so the check does not depend on its position.
    for (const QVariantList& l : itens.De(1)) d << l.at(itens.Coluna("DESCRICAO")).toString();
    EXPECT_EQ(d, (QStringList{"ARROZ", "FEIJAO CARIOCA DO FORNECEDOR"}));
    EXPECT_EQ(h.Conjunto("frxDBEmpresa").Valor(0, "RAZAO").toString(), "LOJA");
}

TEST_F(HistoricoTeste, ListasComSuaEntradaTodosEOsProdutoresRurais)
{
    THistorico h(*dados);
    const auto clientes = h.Clientes();
    // The entry for everyone, with code 0, plus ANA, BRUNO and CHACARA. The last is a customer
    // only through PARC, and supplier 20 is not listed.
    ASSERT_EQ(clientes.size(), 4);
    EXPECT_EQ(clientes.first(), qMakePair(0, QStringLiteral("<todos os clientes>")));
    EXPECT_EQ(clientes.at(3).second, "CHACARA");
    // ALICE has code 2 but comes right after the entry for everyone, so the list is sorted by
    // name.
    EXPECT_EQ(h.Vendedores().at(1).second, "ALICE");
    const auto fornecedores = h.Fornecedores();
    // Only supplier 20 follows the entry for everyone; the former supplier 21 cannot be chosen,
    // although its purchase shows in the detailed report.
    ASSERT_EQ(fornecedores.size(), 2);
    EXPECT_EQ(fornecedores.at(1).first, 20);
}

// ---------------------------------------------------------------------------------------------
// The form.

class FormParametros : public HistoricoTeste
{
public:
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    // Registers the form in the process-wide registry, which both AbrirTelaRegistrada and the menu
    // tests rely on, and puts scripted windows in place of real dialogs.
    void SetUp() override
    {
        HistoricoTeste::SetUp();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        TFrmParametros::Registrar();
    }
    // Undoes the set-up in reverse. The registry outlives the test, so the form is removed from it
    // before the window service and the database go.
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TFrmParametros"));
        trocaJanelas.reset();
        HistoricoTeste::TearDown();
    }
};

TEST_F(FormParametros, PdfDeCadaTipoENivel)
{
    // Four types by two levels: eight reports, each built by a new form so that no choice carries
    // over.
    for (const char* tipo : {"1", "2", "3", "4"})
        for (const bool detalhado : {false, true}) {
            TFrmParametros f(*dados);
            f.vtipo = QString::fromLatin1(tipo);
            f.show();
            f.cbTipo->setCurrentIndex(detalhado ? 1 : 0);
            std::unique_ptr<TRelatorioPintado> r = f.MontarRelatorio();
            ASSERT_TRUE(r) << tipo;
            EXPECT_EQ(r->Nome(), THistorico::Layout(f.Parametros()));
            const QString pdf = pasta.filePath(QStringLiteral("hist%1%2.pdf").arg(tipo).arg(detalhado));
            ASSERT_TRUE(r->GerarPdf(pdf)) << tipo << detalhado;
            EXPECT_GT(QFileInfo(pdf).size(), 1000);
            // In a detailed sales report the main dataset holds the documents with their items and
            // payments laid between them, so it has more rows than frxDBRel. Purchases are skipped
            // because they do not use that dataset.
            if (detalhado && QLatin1String(tipo) != QLatin1String("3")) {
                // The items and payments follow their rows.
                const TConjuntoRelatorio* d = r->Conjunto(r->conjuntoPrincipal);
                ASSERT_TRUE(d);
                EXPECT_TRUE(d->linhas.size() > r->Conjunto("frxDBRel")->linhas.size());
                bool item = false;
                for (int i = 0; i < d->linhas.size(); ++i)
                    item = item || (d->Valor(i, "CLIENTE") == "   2 x ARROZ" && d->Valor(i, "TOTAL") == "60,00");
                EXPECT_TRUE(item) << tipo;
            }
        }
}

// A year of sales: the detailed report read a part at a time gives the listing that reading it
// all at once gives, with the exact total; its preview shows the first page before the rest is
// read and reads the rest between events.
TEST_F(FormParametros, VendasDetalhadasEmPartesComoDeUmaVez)
{
    // Adds 260 finished sales with two items and one payment each. MOD(I * 7, 28) gives only 0, 7,
    // 14 or 21, so all of them share four days in February: rows of equal date must keep the same
    // order however the report is split. The totals run from 10.01 to 10.79, with cents that would
    // show a rounding error in the sum.
    exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 260) DO BEGIN "
         "INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, DATA_EMISSAO, ID_CLIENTE, FK_VENDEDOR, SUBTOTAL, DESCONTO, "
         "ACRESCIMO, TOTAL, FKEMPRESA) VALUES (1000 + :I, 'F', DATEADD(MOD(:I * 7, 28) DAY TO DATE '2026-02-01'), "
         "10 + MOD(:I, 2), 1 + MOD(:I, 2), 10.01, 0, 0, 10.01 + MOD(:I, 7) * 0.13, 1); "
         "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES "
         "(10000 + :I * 2, 1000 + :I, 1, 1 + MOD(:I, 2), 1, 7.01, 7.01); "
         "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES "
         "(10001 + :I * 2, 1000 + :I, 2, 2, 0.5, 6, 3); "
         "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (100 + :I, 1000 + :I, 801, 10.01); "
         "I = I + 1; END END");
    dados->Commit();
    // The form is destroyed when the function returns while the report lives on, so the report
    // must not depend on it. Each call gives a separate report that starts reading from the
    // beginning.
    const auto montar = [&] {
        TFrmParametros f(*dados);
        f.vtipo = "4";
        f.show();
        f.cbTipo->setCurrentIndex(1);
        return f.MontarRelatorio();
    };
    std::unique_ptr<TRelatorioPintado> emPartes = montar();
    ASSERT_TRUE(emPartes);
    // Starts at 1 because MontarRelatorio has already read the first part. LerParte returns false
    // when nothing is left; at least 2 proves that the report really was split.
    int partes = 1;
    while (emPartes->LerParte()) ++partes;
    EXPECT_GE(partes, 2);
    std::unique_ptr<TRelatorioPintado> deUmaVez = montar();
    ASSERT_TRUE(deUmaVez);
    // Documents: 260 + sales 101 and 104 + NF-e 501 = 263. Items: 520 + 2 + 1 = 523. Payments: 260
    // + 2 + 2 = 264. Nothing has called LerParte on deUmaVez, so its Montar has to read the
    // remaining parts itself.
    const TRelatorioListagem a = emPartes->Montar();
    const TRelatorioListagem b = deUmaVez->Montar();
    // 263 documents, their 523 items and 264 payments.
    EXPECT_EQ(a.linhas.size(), 263 + 523 + 264);
    EXPECT_EQ(a.linhas, b.linhas);
    EXPECT_EQ(a.fechamento, b.fechamento);
    // 100 + 190 + 50 + 10.01 * 260 + 0.13 * (37 * 21 + 1)
    EXPECT_EQ(a.fechamento.first(), "Total: 3.043,74");

    std::unique_ptr<TRelatorioPintado> r = montar();
    TVisualizacaoPaginas v(*r, *dados);
    EXPECT_FALSE(v.Completo());
    EXPECT_EQ(v.Pagina(), 1);
    EXPECT_FALSE(v.Imagem().isNull());
    EXPECT_LT(v.Listagem().linhas.size(), a.linhas.size());
    // Page 3 is not read yet, so going there has to read on until it exists, and no further check
    // of completeness is made here.
    v.IrPara(3);
    EXPECT_EQ(v.Pagina(), 3);
    // What has been read so far must be the beginning of the full listing, so later parts only add
    // rows at the end.
    EXPECT_EQ(v.Listagem().linhas.mid(0, v.Listagem().linhas.size()), a.linhas.mid(0, v.Listagem().linhas.size()));
    // The remaining parts are read between events. The limit of 200 turns keeps the test from
    // hanging if the reading never ends.
    for (int i = 0; i < 200 && !v.Completo(); ++i) QApplication::processEvents();
    ASSERT_TRUE(v.Completo());
    EXPECT_EQ(v.Listagem().linhas, a.linhas);
    EXPECT_EQ(v.Listagem().fechamento, a.fechamento);
    // The reader stays on page 3 while the pages behind it grow; only the total in the label
    // changes.
    EXPECT_EQ(v.lblPagina->text(), u("Página 3 de %1").arg(v.Paginas()));
    // A page beyond the end is brought back to the last one, where the "next" action is switched
    // off.
    v.IrPara(INT_MAX);
    EXPECT_EQ(v.Pagina(), v.Paginas());
    EXPECT_FALSE(v.acProxima->isEnabled());

    // The last page straight away: everything left read at once.
    std::unique_ptr<TRelatorioPintado> r2 = montar();
    TVisualizacaoPaginas v2(*r2, *dados);
    v2.IrPara(INT_MAX);
    EXPECT_TRUE(v2.Completo());
    EXPECT_EQ(v2.Pagina(), v.Paginas());
    EXPECT_EQ(v2.Listagem().linhas, a.linhas);

    // The PDF of a preview still reading holds the whole report.
    std::unique_ptr<TRelatorioPintado> r3 = montar();
    TVisualizacaoPaginas v3(*r3, *dados);
    ASSERT_FALSE(v3.Completo());
    const QString pdf = pasta.filePath(QStringLiteral("previa.pdf"));
    // Answers the dialog that asks where to save the PDF.
    janelas->arquivos = {pdf};
    v3.acExportarPdf->trigger();
    EXPECT_TRUE(v3.Completo());
    EXPECT_EQ(v3.Listagem().linhas, a.linhas);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Page objects are counted in the raw bytes. "/Type /Page" also matches "/Type /Pages", the
    // node that groups them, so those matches are taken off.
    const QByteArray conteudo = f.readAll();
    // As many pages as the preview shows.
    EXPECT_EQ(conteudo.count("/Type /Page") - conteudo.count("/Type /Pages"), v3.Paginas());
}

TEST_F(FormParametros, LayoutDeCadaTipo)
{
    struct Caso
    {
        const char* tipo;
        const char* titulo;
        bool cliente, vendedor, fornecedor;
        QStringList ordens;
    };
    // Each type shows only the choices that filter it: customer, salesperson, supplier, or
    // customer and salesperson together for type 4. Only purchases have two dates to sort by.
    for (const Caso& k : {Caso{"1", "Rel. de Vendas p/ Cliente", true, false, false, {"DATA", "VALOR"}},
                          Caso{"2", "Rel. de Vendas p/ Vendedor", false, true, false, {"DATA", "VALOR"}},
                          Caso{"3", "Histórico de Compras", false, false, true, {u("EMISSÃO"), "ENTRADA", "VALOR"}},
                          Caso{"4", "Histórico de Vendas", true, true, false, {"DATA", "VALOR"}}}) {
        TFrmParametros f(*dados);
        f.vtipo = k.tipo;
        // isVisible is true for a panel only when its window is shown too, so the form is shown
        // before the checks.
        f.show();
        EXPECT_EQ(f.windowTitle(), u(k.titulo));
        EXPECT_EQ(f.pnlCliente->isVisible(), k.cliente) << k.tipo;
        EXPECT_EQ(f.pnlVendedor->isVisible(), k.vendedor) << k.tipo;
        EXPECT_EQ(f.pnlFornecedor->isVisible(), k.fornecedor) << k.tipo;
        EXPECT_FALSE(f.pnlSituacao->isVisible());
        QStringList ordens;
        for (int i = 0; i < f.cbOrdem->count(); ++i) ordens << f.cbOrdem->itemText(i);
        EXPECT_EQ(ordens, k.ordens);
        EXPECT_EQ(f.cbOrdem->currentIndex(), 0);
        // The dates the form proposes are compared as fixed text, not reckoned from the machine's
        // clock.
        EXPECT_EQ(f.edtDataIni->text(), "01/05/2026");
        EXPECT_EQ(f.edtDataFim->text(), "20/05/2026");
    }
}

TEST_F(FormParametros, AbertoPelaPessoaPreSelecionaAteAVoltaDaVisualizacao)
{
    bool viu = false;
    int previas = 0;
    // Stands in for the user at the preview, which opens inside GerarRelatorio. It closes at once,
    // so the form's code after the preview runs.
    janelas->Ao<TVisualizacaoPaginas>([&](TVisualizacaoPaginas& v) {
        ++previas;
        EXPECT_EQ(v.objectName(), "frxPreview");
        EXPECT_EQ(v.Pagina(), 1);
        return int(QDialog::Rejected);
    });
    // Runs when the form is opened at the end of this test, so both handlers have to be registered
    // before that call.
    janelas->Ao<TFrmParametros>([&](TFrmParametros& f) {
        viu = true;
        f.show();
        EXPECT_EQ(f.vtipo, "1");
        EXPECT_EQ(f.cbCliente->currentData().toInt(), 10);
        f.chkPeriodo->setChecked(true);
        f.edtDataIni->setText("01/03/2026");
        f.edtDataFim->setText("31/03/2026");
        EXPECT_EQ(f.frxReportGetValue("PARAMETRO"), u(" CLIENTE:ANA | PERÍODO DE:01/03/2026 ATÉ 31/03/2026"));
        // A name the form does not know gives an empty text, not an error.
        EXPECT_EQ(f.frxReportGetValue("OUTRA"), "");
        f.GerarRelatorio();
        // The customer given at the opening holds for the first report only: back from the
        // preview, the choice returns to everyone.
        EXPECT_EQ(f.cbCliente->currentData().toInt(), 0);
        EXPECT_EQ(f.cbCliente->currentText(), "<todos os clientes>");
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(AbrirTelaRegistrada(QStringLiteral("TFrmParametros"), u("Relatório de Compras"),
                                    {{QStringLiteral("tipo"), QStringLiteral("1")}, {QStringLiteral("cliente"), 10}},
                                    nullptr));
    // The checks inside the handlers run only if the windows open; these two prove that they did,
    // and that the preview came up exactly once.
    EXPECT_TRUE(viu);
    EXPECT_EQ(previas, 1);
}

struct CasoMenu
{
    const char* item;
    const char* vtipo;
};

class MenuHistorico : public FormParametros, public ::testing::WithParamInterface<CasoMenu>
{};

// The form opens modally, so trigger returns only when it is closed. A timer, which keeps firing
// inside the modal loop, finds the form, checks its type and closes it.
TEST_P(MenuHistorico, ItemAbreOFormularioComSeuTipo)
{
    const CasoMenu& k = GetParam();
    TfrmPrincipal janela;
    QAction* acao = AcaoDoMenu(janela.menuBar(), QString::fromLatin1(k.item));
    ASSERT_TRUE(acao);
    bool viu = false;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TFrmParametros*>(QApplication::activeModalWidget());
        // The timer may fire before the form is up, or while another window is active; it then
        // tries again 10 ms later.
        if (!f || !f->isVisible()) return;
        // Stopped before the form is rejected, so the check is made only once.
        vigia.stop();
        viu = true;
        EXPECT_EQ(f->vtipo, k.vtipo);
        f->reject();
    });
    vigia.start();
    acao->trigger();
    EXPECT_TRUE(viu);
}

// Two different purchase items lead to the same type "3"; the test's name comes from the item,
// which keeps the two cases apart.
INSTANTIATE_TEST_SUITE_P(Tabela, MenuHistorico,
                         ::testing::Values(CasoMenu{"MnHistoricodeVendas", "1"}, CasoMenu{"MnHistoricodeVendas2", "2"},
                                           CasoMenu{"MnHistoricodeCompras", "3"}, CasoMenu{"MnListagemdeCompras", "3"},
                                           CasoMenu{"MnListagemdeVendas", "4"}),
                         [](const auto& info) { return std::string(info.param.item); });

} // namespace
