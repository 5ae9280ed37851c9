/*
 * Fills a test database with purchases, adjustments, NFC-e and NF-e and checks the rows that the
 * RelFiscal reports return for them. FiscalTeste writes the data before each test and turns a
 * result set into lines of text, so an expected result reads as a short table. The first tests
 * call the report functions directly; the MenuFiscal ones take the same data through a menu action
 * to a PDF and a spreadsheet. Expected totals are sums over the rows written in SetUp, so a row
 * changed there moves the numbers of several tests at once.
 */
#include "backoffice/relatorios/RelFiscal.h"
#include "backoffice/relatorios/telas/FrmParFiscal.h"
#include "backoffice/relatorios/telas/RegistroRelatorios.h"
#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/dados/Dados.h"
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
#include <QComboBox>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <optional>

using testsupport::RelatorioTeste;
using testsupport::u;

namespace {

// The current company is 1. Products of company 1: 1 ARROZ (price changed 10/05), 2 OLEO (single
// stage), 4 ZERO, 5 NEG; 3 OUTRA of company 2 (single stage). CFOP 1102 entry, 5102 and 5929 exit.
// May 2026: a fiscal purchase of company 1 (a blocked item), a non-fiscal one, one of company 2;
// adjustments; NFC-e 501 authorised (a blocked item), a cancelled one, one of company 2; NF-e 9001
// entry in contingency "7", 9002 exit, 9003 exit of finality "2".
class FiscalTeste : public RelatorioTeste
{
public:
    // Rows that the stock report must leave out carry quantities that stand out, so a leak can be
    // recognised from the wrong total. With the non-fiscal purchase let in, product 1 would show
    // 1016 entries instead of 16.
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        empresas({{1, "LOJA UM"}, {2, "LOJA DOIS"}});
        for (const auto& [c, mov] : std::vector<std::pair<int, const char*>>{{1102, "E"}, {5102, "S"}, {5929, "S"}})
            exec("UPDATE OR INSERT INTO CFOP (CODIGO, MOV_ES) VALUES (?, ?) MATCHING (CODIGO)", {c, mov});
        struct P
        {
            int c;
            const char* d;
            int empresa;
            const char *csosn, *mono;
            QVariant dataPreco;
        };
        // An empty QVariant binds NULL: products 2, 4 and 5 have no price date and must not reach
        // the changed-price report.
        for (const P& p : {P{1, "ARROZ", 1, "102", "N", QDate(2026, 5, 10)}, P{2, "OLEO", 1, "500", "S", QVariant()},
                           P{3, "OUTRA", 2, "500", "S", QDate(2026, 5, 11)}, P{4, "ZERO", 1, "102", "N", QVariant()},
                           P{5, "NEG", 1, "102", "N", QVariant()}}) {
            // The product has to exist before the UPDATE, which changes nothing and reports no
            // error when it matches no row. PR_VENDA 10 is the 10,00 expected in the last menu
            // case.
            testsupport::GarantirProduto(*dados, p.c, QLatin1String(p.d));
            exec("UPDATE PRODUTO SET EMPRESA = ?, CSOSN = ?, TRIBUTACAO_MONOFASICA = ?, DATA_PRECO = ?, NCM = '15079011', "
                 "LOCALIZACAO = 'A1', PR_VENDA = 10 WHERE CODIGO = ?",
                 {p.empresa, p.csosn, p.mono, p.dataPreco, p.c});
        }
        const auto compra = [&](int id, const char* fiscal, int empresa) {
            exec("INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, NR_NOTA, CHAVE, DTENTRADA) VALUES (?, 'F', ?, ?, ?, ?, "
                 "'2026-05-02')",
                 {id, fiscal, empresa, QString::number(id * 100), QStringLiteral("K%1").arg(id)});
        };
        // Each item is written with EMPRESA 1, even the one under company 2's purchase. The 500
        // units of item 31 stay out of the stock report only if it goes by the company of the
        // purchase.
        const auto itemCompra = [&](int id, int compra, int produto, const char* qtd, const char* total, const char* cst,
                                    const QVariant& bloqueado) {
            exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, E_MEDIO, TOTAL, CST_ICM, BLOQUEADO) "
                 "VALUES (?, ?, 1, 1, ?, ?, ?, ?, ?)",
                 {id, compra, produto, qtd, total, cst, bloqueado});
        };
        compra(1, "S", 1);
        itemCompra(11, 1, 1, "10", "50", "00", QVariant());
        itemCompra(12, 1, 1, "99", "0", "00", "S");
        itemCompra(13, 1, 2, "5", "30", "60", QVariant());
        compra(2, "N", 1);
        itemCompra(21, 2, 1, "1000", "7", "00", QVariant());
        compra(3, "S", 2);
        itemCompra(31, 3, 1, "500", "5", "00", QVariant());
        // Adjustments are written without a company, so number 3 can be left out only through its
        // product, which belongs to company 2. Product 4 gets 3 in and 3 out for a balance of
        // exactly zero.
        for (const auto& [c, prod, es, qtd, d] : std::vector<std::tuple<int, int, const char*, const char*, QDate>>{
                 {1, 1, "E", "2", QDate(2026, 5, 1)},
                 {2, 1, "S", "1", QDate(2026, 5, 3)},
                 {3, 3, "E", "7", QDate(2026, 5, 3)},
                 {4, 1, "E", "0", QDate(2026, 5, 3)},
                 {5, 4, "E", "3", QDate(2026, 5, 4)},
                 {6, 4, "S", "3", QDate(2026, 5, 4)}})
            exec("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, E_S, QTD_F, DATA) VALUES (?, ?, ?, ?, ?)", {c, prod, es, qtd, d});
        // The three NFC-e share one date, so in a one-day period only situation and company keep
        // 502 and 503 apart from 501.
        const auto nfce = [&](int c, int numero, const char* sit, int empresa) {
            exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, CHAVE, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (?, ?, ?, ?, ?, "
                 "'2026-05-05')",
                 {c, numero, QStringLiteral("C%1").arg(numero), sit, empresa});
        };
        const auto itemNfce = [&](int c, int nota, int produto, const char* qtd, const char* total, const char* cst,
                                  const char* csosn, const QVariant& bloqueado) {
            exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, TOTAL, CFOP, CST, CSOSN, BLOQUEADO) VALUES (?, "
                 "?, ?, ?, ?, '5102', ?, ?, ?)",
                 {c, nota, produto, qtd, total, cst, csosn, bloqueado});
        };
        nfce(1, 501, "T", 1);
        itemNfce(101, 1, 1, "3", "30", "00", "102", QVariant());
        itemNfce(102, 1, 2, "1", "12", "60", "500", QVariant());
        itemNfce(103, 1, 1, "50", "0", "00", "102", "S");
        itemNfce(104, 1, 5, "2", "8", "00", "102", QVariant());
        nfce(2, 502, "C", 1);
        itemNfce(201, 2, 1, "40", "400", "00", "102", QVariant());
        nfce(3, 503, "T", 2);
        itemNfce(301, 3, 1, "60", "60", "00", "102", QVariant());
        const auto nfe = [&](int c, int numero, const char* sit, const char* mov, const char* finalidade, QDate d) {
            exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, CHAVE, SITUACAO, MOVIMENTO, FINALIDADE, FKEMPRESA, DATA_EMISSAO) "
                 "VALUES (?, ?, ?, ?, ?, ?, 1, ?)",
                 {c, numero, QStringLiteral("N%1").arg(numero), sit, mov, finalidade, d});
        };
        // The amount is bound to both TOTAL and VL_OPERACAO, so the expected sums do not depend on
        // which of the two a report adds up.
        const auto itemNfe = [&](int c, int nota, int produto, const char* qtd, const char* total, const char* cfop,
                                 const char* cst, const char* csosn) {
            exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, TOTAL, VL_OPERACAO, CFOP, CST, CSOSN) VALUES "
                 "(?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
                 {c, nota, produto, qtd, total, total, cfop, cst, csosn});
        };
        nfe(11, 9001, "7", "E", "1", QDate(2026, 5, 6));
        itemNfe(111, 11, 1, "4", "40", "1102", "00", "102");
        nfe(12, 9002, "2", "S", "1", QDate(2026, 5, 7));
        itemNfe(121, 12, 1, "2", "25", "5102", "00", "102");
        itemNfe(122, 12, 2, "1", "20", "5102", "60", "500");
        nfe(13, 9003, "2", "S", "2", QDate(2026, 5, 8));
        itemNfe(131, 13, 2, "1", "99", "5929", "60", "500");
        abrirEmpresa();
    }

    // Row order is kept, so the comparisons also check the sorting. Fields named in numeros are
    // printed without decimal places, which loses nothing here because the quantities and totals
    // in the data are whole.
    static QStringList linhas(const TConjuntoConsulta& c, const QStringList& campos, const QStringList& numeros)
    {
        QStringList r;
        for (int i = 0; i < c.linhas.size(); ++i) {
            QStringList l;
            for (const QString& campo : campos)
                l << (numeros.contains(campo) ? Currency::fromVariant(c.Valor(i, campo)).toString(0)
                                              : FormatoRelatorio::Texto(c.Valor(i, campo)));
            r << l.join(' ');
        }
        return r;
    }
};

const TPeriodoRelatorio kMaio{QDate(2026, 5, 1), QDate(2026, 5, 31)};

struct CasoEstoque
{
    const char* nome;
    TEscolha produto;
    TSaldoEstoque saldo;
    QStringList linhas; // product entries exits balance
};

// GoogleTest picks this overload by the argument type and prints the name of the case in failures,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const CasoEstoque& k, std::ostream* os)
{
    *os << k.nome;
}

class EstoqueFiscal : public FiscalTeste, public ::testing::WithParamInterface<CasoEstoque>
{};

// Product 1 has 10 bought + 2 adjusted + 4 on NF-e 9001 = 16 in, and 3 on NFC-e 501 + 1 adjusted +
// 2 on NF-e 9002 = 6 out, which leaves 10. Product 2 goes out 1 + 1 + 1 = 3 times, so NF-e 9003
// counts here in spite of its finality. Lines are in order of description, which puts NEG (5)
// before OLEO (2).
TEST_P(EstoqueFiscal, EntradasSaidasESaldo)
{
    TParametrosEstoqueFiscal p;
    // A choice of 0 takes in all products, while an empty choice gives no line at all; the two
    // cannot be swapped.
    p.produto = GetParam().produto;
    p.saldo = GetParam().saldo;
    const TConjuntosRelatorio c = RelFiscal::EstoqueFiscal(*dados, p);
    EXPECT_EQ(linhas(c.Conjunto("frxDBInventarioR"), {"FK_PRODUTO", "QTDE", "QTDS", "SALDO"}, {"QTDE", "QTDS", "SALDO"}),
              GetParam().linhas);
}

// The blocked purchase item, the non-fiscal purchase, company 2's purchase, NFC-e and adjustment,
// the cancelled NFC-e and the blocked NFC-e item stay out; the entry NF-e in "7" counts.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EstoqueFiscal,
    ::testing::Values(CasoEstoque{"todos", TEscolha::De(0), TSaldoEstoque::Todos, {"1 16 6 10", "5 0 2 -2", "2 5 3 2", "4 3 3 0"}},
                      CasoEstoque{"negativo", TEscolha::De(0), TSaldoEstoque::Negativo, {"5 0 2 -2"}},
                      CasoEstoque{"zerado", TEscolha::De(0), TSaldoEstoque::Zerado, {"4 3 3 0"}},
                      CasoEstoque{"positivo", TEscolha::De(0), TSaldoEstoque::Positivo, {"1 16 6 10", "2 5 3 2"}},
                      CasoEstoque{"um_produto", TEscolha::De(2), TSaldoEstoque::Todos, {"2 5 3 2"}},
                      CasoEstoque{"produto_vazio_nada", TEscolha::Vazia(), TSaldoEstoque::Todos, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The detail of product 1 adds up to its summary line, 2 + 10 + 4 = 16 in and 1 + 3 + 2 = 6 out,
// in order of date. Adjustment 4, with quantity 0, gives no line.
TEST_F(FiscalTeste, EstoqueFiscalDetalhadoPorOrigem)
{
    TParametrosEstoqueFiscal p;
    p.produto = TEscolha::De(1);
    p.detalhado = true;
    const TConjuntosRelatorio c = RelFiscal::EstoqueFiscal(*dados, p);
    EXPECT_EQ(linhas(c.Conjunto("frxDBInventarioD"), {"TIPO", "NUMERO", "DTENTRADA", "QTDE", "QTDS"}, {"QTDE", "QTDS"}),
              (QStringList{"AJUSTE ENTRADA 1 01/05/2026 2 0", "COMPRA 100 02/05/2026 10 0", "AJUSTE SAIDA 2 03/05/2026 0 1",
                           "NFCE/SAT 501 05/05/2026 0 3", "NFE ENTRADA 9001 06/05/2026 4 0",
                           "NFE SAIDA 9002 07/05/2026 0 2"}));
}

// This report takes in more than the stock one. COMPRA 00 102 is 50 + 7 + 5 = 62, with the
// non-fiscal purchase and company 2's in it; NFCE 00 102 is 30 + 8 + 60 = 98, with company 2's
// NFC-e but without the cancelled 400. NFE 60 500 is 20 + 99 = 119, and entry NF-e 9001 gives no
// line.
TEST_F(FiscalTeste, InventarioPorCstECsosn)
{
    const TConjuntosRelatorio c = RelFiscal::InventarioCst(*dados, kMaio);
    EXPECT_EQ(linhas(c.Conjunto("frxDBInventario"), {"TIPO", "CST", "CSOSN", "ENTRADA", "SAIDA"}, {"ENTRADA", "SAIDA"}),
              (QStringList{"COMPRA 00 102 62 0", "COMPRA 60 500 30 0", "NFCE 00 102 0 98", "NFCE 60 500 0 12",
                           "NFE 00 102 0 25", "NFE 60 500 0 119"}));
}

// The same items are grouped three times, so each grouping adds up to 194: 95 + 99 by CFOP, 63 +
// 131 by CSOSN and again by CST. CFOP 5102 is 50 from NFC-e 501 plus 45 from NF-e 9002; company
// 2's 60 stays out here.
TEST_F(FiscalTeste, VendasPorCfopCsosnECstUmaVezCadaItem)
{
    const TConjuntosRelatorio c = RelFiscal::VendasCfop(*dados, RelFiscal::PeriodoLargo());
    EXPECT_EQ(linhas(c.Conjunto("frxDBVendas"), {"TIPO", "CFOP", "TOTAL"}, {"TOTAL"}),
              (QStringList{"CFOP 5102 95", "CFOP 5929 99", "CSOSN 102 63", "CSOSN 500 131", "CST 00 63", "CST 60 131"}));
    // The NFC-e alone: each item once under each code.
    const TConjuntosRelatorio d = RelFiscal::VendasCfop(*dados, {QDate(2026, 5, 5), QDate(2026, 5, 5)});
    EXPECT_EQ(linhas(d.Conjunto("frxDBVendas"), {"TIPO", "CFOP", "TOTAL"}, {"TOTAL"}),
              (QStringList{"CFOP 5102 50", "CSOSN 102 38", "CSOSN 500 12", "CST 00 38", "CST 60 12"}));
}

// OLEO is 12 on NFC-e 501 plus 20 on NF-e 9002; the 99 on NF-e 9003 is dropped for its finality.
TEST_F(FiscalTeste, MonofasicosSemFinalidadeDois)
{
    TParametrosProdutoMono p;
    p.periodo = RelFiscal::PeriodoLargo();
    EXPECT_EQ(linhas(RelFiscal::ProdutoMono(*dados, p).Conjunto("frxDBVendasR"), {"CODIGO", "DESCRICAO", "TOTAL"}, {"TOTAL"}),
              (QStringList{"2 OLEO 32"}));
    p.detalhado = true;
    p.produto = TEscolha::De(2);
    EXPECT_EQ(linhas(RelFiscal::ProdutoMono(*dados, p).Conjunto("frxDBVendasD"), {"TIPO", "NUMERO", "TOTAL"}, {"TOTAL"}),
              (QStringList{"NF-e 9002 20", "NFC-e 501 12"}));
    // ARROZ was sold in the period but has TRIBUTACAO_MONOFASICA 'N', so choosing it yields
    // nothing.
    p.produto = TEscolha::De(1);
    EXPECT_TRUE(RelFiscal::ProdutoMono(*dados, p).Conjunto("frxDBVendasD").linhas.isEmpty());
}

TEST_F(FiscalTeste, PrecoAlteradoSoComDataDaEmpresa)
{
    EXPECT_EQ(RelFiscal::PrecoAlterado(*dados, RelFiscal::PeriodoLargo()).Conjunto("frxDBProduto").Textos("CODIGO"),
              QStringList{"1"});
    // OUTRA changed price on 11/05, inside this period, so the empty result comes from the company
    // filter and not from the dates.
    EXPECT_TRUE(RelFiscal::PrecoAlterado(*dados, {QDate(2026, 5, 11), QDate(2026, 5, 31)}).Conjunto("frxDBProduto").linhas.isEmpty());
}

// ---------------------------------------------------------------------------------------------

struct CasoMenuFiscal
{
    const char* item;
    const char* caption;
    // Each text must occur in both the PDF and the spreadsheet, hence the decimal comma in the
    // amounts.
    QStringList textos;
};

void PrintTo(const CasoMenuFiscal& k, std::ostream* os)
{
    *os << k.item;
}

class MenuFiscal : public FiscalTeste, public ::testing::WithParamInterface<CasoMenuFiscal>
{
public:
    // Null until InstalarJanelas is called in SetUp; the test body dereferences it.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    void SetUp() override
    {
        FiscalTeste::SetUp();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        RegistrarTelasRelatorios();
    }
    void TearDown() override
    {
        // The registry is reached through static functions and outlives the fixture, so the
        // screens are removed by name to keep them from later tests.
        for (const char* c : {"TfrmParEstoqueFI", "TfrmParCSOSNCST", "TfrmParCSOSN_CFOP", "TfrmParProdutoMono", "TfrmPrecoAlterado"})
            TRegistroTelas::Remover(QLatin1String(c));
        trocaJanelas.reset();
        FiscalTeste::TearDown();
    }
};

TEST_P(MenuFiscal, AbreImprimeEExporta)
{
    const CasoMenuFiscal& k = GetParam();
    const QString pdf = pasta.filePath("rel.pdf");
    const QString csv = pasta.filePath("rel.csv");
    const auto r = testsupport::AbrirRelatorioPeloMenu(*janelas, QString::fromLatin1(k.item), {pdf, csv});
    // These end the test at once, because the exported files are not worth reading if the report
    // was not reached.
    ASSERT_TRUE(r.menu);
    ASSERT_TRUE(r.viu);
    EXPECT_EQ(r.titulo, u(k.caption));
    EXPECT_GT(r.paginas, 0);
    const QString texto = testpdf::texto(pdf);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString planilha = QString::fromUtf8(f.readAll());
    for (const QString& t : k.textos) {
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        EXPECT_TRUE(planilha.contains(t)) << t.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, MenuFiscal,
    ::testing::Values(CasoMenuFiscal{"MnRelEstoqueFiscal", "Parâmetros - Estoque Fiscal", {"ARROZ", "NEG", "-2"}},
                      CasoMenuFiscal{"MnInventarioporCSOSN", "Parâmetros - Inventário CSOSN/CST", {"COMPRA", "119,00"}},
                      CasoMenuFiscal{"MnRelVendasCFOPCSOSN1", "Parâmentros CFOP", {"5929", "131,00"}},
                      CasoMenuFiscal{"MnRelaVdProdMono", "Parâmentros Produto Monofásico", {"OLEO", "32,00"}},
                      CasoMenuFiscal{"MnRelProdPrecoAlterados", "Produto Preço Alterado", {"ARROZ", "10,00"}}),
    [](const auto& info) { return std::string(info.param.item); });

} // namespace
