/*
 * Writes sales, payments, register shifts, receivables, payables and cash book rows and checks
 * what RelVendas and RelFinanceiro make of them. GestaoTeste holds the data and formats result
 * rows as text, which the report tests compare with short tables. TelasGestao adds the registered
 * screens and a scripted window service, for tests that fill in a form or start from a menu
 * action. The dates are laid out around 20/05/2026, which is passed in as the current day where a
 * result depends on it. Expected totals are sums over the rows of SetUp, so a change there reaches
 * many tests.
 */
#include "backoffice/relatorios/RelFinanceiro.h"
#include "backoffice/relatorios/RelVendas.h"
#include "backoffice/relatorios/telas/FrmParFinanceiro.h"
#include "backoffice/relatorios/telas/FrmParVendas.h"
#include "backoffice/relatorios/telas/RegistroRelatorios.h"
#include "common/base/Ambiente.h"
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
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <optional>

using testsupport::RelatorioTeste;
using testsupport::u;

namespace {

// Today is 20/05/2026. Companies 1 (3 days' grace, 0.5 % a day), 2 and 150; customer 10 ANA,
// supplier 20; salespeople 1 ANA V (CMA 0, CMP 3), 2 BRUNO (CMA 5), 3 CAIO (no rate); users 7
// OPERADOR and 8 GERENTE; accounts 50 CAIXA 01 (register), 60 BANCO (bank), 61 COFRE (safe), 62
// DINHEIRO LOJA (cash); plan items 1 VENDAS and 2 DESPESAS.
class GestaoTeste : public RelatorioTeste
{
public:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        empresas({{1, "LOJA UM"}, {2, "LOJA DOIS"}, {150, "LOJA 150"}});
        // Without a WHERE this reaches the three companies alike, and it has to follow empresas()
        // for the rows to be there.
        exec("UPDATE EMPRESA SET CARENCIA_JUROS = 3, JUROS_DIA = 0.5");
        exec("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, FANTASIA, CLI, FORN, ATIVO) VALUES (10, 1, 'ANA', 'ANA F', 'S', "
             "'N', 'S')");
        exec("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, FANTASIA, CLI, FORN, ATIVO) VALUES (20, 1, 'DISTRIBUIDORA', "
             "'DIST', 'N', 'S', 'S')");
        // The three salespeople cover the choice of rate: CMA 0 falls back to CMP 3, CMA 5 is used
        // although CMP is 2, and with no rate given the commission is 0 %.
        exec("INSERT INTO VENDEDORES (CODIGO, NOME, CMA, CMP) VALUES (1, 'ANA V', 0, 3)");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME, CMA, CMP) VALUES (2, 'BRUNO', 5, 2)");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (3, 'CAIO')");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (7, 'OPERADOR')");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (8, 'GERENTE')");
        // The account type decides where movements show up. Those of account 50, type S, are
        // missing from the cash book list and from the position and balance lines, while types B,
        // C and X appear there.
        for (const auto& [c, d, t] : std::vector<std::tuple<int, const char*, const char*>>{
                 {50, "CAIXA 01", "S"}, {60, "BANCO", "B"}, {61, "COFRE", "C"}, {62, "DINHEIRO LOJA", "X"}})
            exec("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (?, ?, ?)", {c, d, t});
        exec("INSERT INTO PLANO (CODIGO, DESCRICAO, CONTA_COMPLETA) VALUES (1, 'VENDAS', '1.01')");
        exec("INSERT INTO PLANO (CODIGO, DESCRICAO, CONTA_COMPLETA) VALUES (2, 'DESPESAS', '2.01')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (801, 'DINHEIRO')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (802, 'PIX')");
        testsupport::GarantirProduto(*dados, 1, "ARROZ");
        testsupport::GarantirProduto(*dados, 2, "FEIJAO");

        // Sales: 201 company 1 BRUNO (100.00 less 10.00), 202 company 150 ANA V (200.00), 203 open,
        // 204 CAIO (no rate).
        const auto venda = [&](int c, const char* sit, QDate d, int emp, int vend, int item, int produto, const char* valor,
                               const QVariant& desconto) {
            // The header gets zero totals, so an amount in a report can come only from the item or
            // payment rows. The item's TOTAL keeps the full value and the discount stands apart in
            // VDESCONTO: sale 201 has 100 and 10, and its commission is worked out on 90.
            exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, DATA_EMISSAO, FKEMPRESA, FK_VENDEDOR, FK_CAIXA, FK_USUARIO, "
                 "SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL) VALUES (?, ?, ?, ?, ?, 50, 7, 0, 0, 0, 0)",
                 {c, sit, d, emp, vend});
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL) "
                 "VALUES (?, ?, 1, ?, 1, ?, ?, ?, ?)",
                 {item, c, produto, valor, valor, desconto, valor});
        };
        venda(201, "F", QDate(2026, 5, 10), 1, 2, 2011, 1, "100", "10");
        venda(202, "F", QDate(2026, 5, 11), 150, 1, 2021, 2, "200", QVariant());
        venda(203, "A", QDate(2026, 5, 12), 1, 1, 2031, 1, "1000", QVariant());
        venda(204, "F", QDate(2026, 5, 12), 1, 3, 2041, 1, "50", QVariant());
        // Payment 2 has TIPO 'T', payment 3 is zero and payment 6 belongs to the open sale; none
        // of them may be counted. Payment 4 has a NULL TIPO and must be: in SQL a bare TIPO <> 'T'
        // is not true for NULL and would lose its 30.00.
        for (const auto& [c, v, f, t, s, tipo] :
             std::vector<std::tuple<int, int, int, const char*, const char*, QVariant>>{{1, 201, 801, "60", "F", "V"},
                                                                                       {2, 201, 802, "40", "F", "T"},
                                                                                       {3, 201, 802, "0", "F", "V"},
                                                                                       {4, 201, 802, "30", "F", QVariant()},
                                                                                       {5, 202, 801, "25", "F", "V"},
                                                                                       {6, 203, 801, "99", "A", "V"}})
            exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TOTAL, SITUACAO, TIPO) VALUES (?, ?, ?, ?, ?, ?)",
                 {c, v, f, t, s, tipo});
        // NF-e: 601 company 1 BRUNO (300.00 less 20.00), 602 moves no stock, 603 company 2 ANA V.
        const auto nfe = [&](int c, int numero, const char* geraEs, int emitente, int vend, QDate d, const char* total,
                             const QVariant& desconto) {
            // The issuer is bound to both ID_EMITENTE and FKEMPRESA, so the two agree in this data
            // and a company filter on either gives the same result.
            exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, GERA_ES, ID_EMITENTE, FK_VENDEDOR, DATA_EMISSAO, "
                 "FKEMPRESA) VALUES (?, ?, '2', ?, ?, ?, ?, ?)",
                 {c, numero, geraEs, emitente, vend, d, emitente});
            // The item code is derived from the note, 601 giving 6011, so notes with different
            // codes cannot clash here.
            exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, DESCONTO) VALUES (?, ?, 1, 1, 1, "
                 "?, ?, ?)",
                 {c * 10 + 1, c, total, total, desconto});
        };
        nfe(601, 9001, "S", 1, 2, QDate(2026, 5, 13), "300", "20");
        nfe(602, 9002, "N", 1, 2, QDate(2026, 5, 13), "500", QVariant());
        nfe(603, 9003, "S", 2, 1, QDate(2026, 5, 14), "100", QVariant());

        // Register movements: user 7 in two shifts on the 20th, user 8 in one, user 7 on the 19th.
        for (const auto& [c, d, h, usr, lote, venda, entrada] :
             std::vector<std::tuple<int, QDate, QTime, int, int, QVariant, const char*>>{
                 {1, QDate(2026, 5, 20), QTime(8, 0), 7, 11, 201, "60"},
                 {2, QDate(2026, 5, 20), QTime(12, 30), 7, 11, QVariant(), "0"},
                 {3, QDate(2026, 5, 20), QTime(13, 0), 7, 12, QVariant(), "5"},
                 {4, QDate(2026, 5, 20), QTime(18, 5), 7, 12, QVariant(), "0"},
                 {5, QDate(2026, 5, 20), QTime(9, 0), 8, 13, QVariant(), "7"},
                 {6, QDate(2026, 5, 19), QTime(10, 0), 7, 10, QVariant(), "9"}})
            exec("INSERT INTO CONTAS_MOVIMENTO (CODIGO, DATA, HORA, ID_USUARIO, ID_CONTA_CAIXA, LOTE, FKVENDA, HISTORICO, "
                 "ENTRADA, SAIDA) VALUES (?, ?, ?, ?, 50, ?, ?, 'MOV', ?, 0)",
                 {c, d, h, usr, lote, venda, entrada});

        // The three rows sit on the edges of May: its last day, the day after and its first day.
        // Only the first has a customer and a salesperson, so row 3 being listed shows that
        // missing ones do not drop a row from the report.
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, FKEMPRESA, FK_CLIENTE, FKVENDEDOR, TOTAL) VALUES (1, '2026-05-31', 1, 10, "
             "1, 10)");
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, FKEMPRESA, TOTAL) VALUES (2, '2026-06-01', 1, 20)");
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, FKEMPRESA, TOTAL) VALUES (3, '2026-05-01', 150, 30)");

        // Receivables.
        struct R
        {
            int c;
            // A QVariant rather than text, so that row 6 can have a NULL document.
            QVariant doc;
            int emp;
            QDate data, venc;
            const char *valor, *restante, *sit, *tipo;
        };
        // The due dates close in on 20/05: row 3 is due the day before and row 4 on the day
        // itself, while row 2 is late but within the grace. Row 5 is settled ('T') and so the one
        // given a receipt date. Row 8 is the only one of TIPO 'R', which is what the card report
        // looks for among the receivables.
        for (const R& r : {R{1, "A1", 1, QDate(2026, 5, 1), QDate(2026, 5, 10), "200", "200", "A", "N"},
                           R{2, "A2", 1, QDate(2026, 5, 1), QDate(2026, 5, 18), "200", "200", "A", "N"},
                           R{3, "A3", 1, QDate(2026, 5, 1), QDate(2026, 5, 19), "100", "100", "A", "N"},
                           R{4, "A4", 1, QDate(2026, 5, 1), QDate(2026, 5, 20), "50", "50", "A", "N"},
                           R{5, "A5", 1, QDate(2026, 4, 20), QDate(2026, 5, 5), "70", "0", "T", "N"},
                           R{6, QVariant(), 1, QDate(2026, 4, 1), QDate(2026, 5, 1), "10", "10", "A", "N"},
                           R{7, "", 150, QDate(2026, 5, 2), QDate(2026, 6, 30), "40", "40", "A", "N"},
                           R{8, "C1", 1, QDate(2026, 5, 3), QDate(2026, 6, 15), "80", "80", "A", "R"}})
            exec("INSERT INTO CRECEBER (CODIGO, DOC, FKCLIENTE, FKEMPRESA, DATA, DTVENCIMENTO, VALOR, VL_RESTANTE, SITUACAO, "
                 "TIPO, HISTORICO, DATA_RECEBIMENTO) VALUES (?, ?, 10, ?, ?, ?, ?, ?, ?, ?, 'PARCELA', ?)",
                 {r.c, r.doc, r.emp, r.data, r.venc, r.valor, r.restante, r.sit, r.tipo,
                  QLatin1String(r.sit) == QLatin1String("T") ? QVariant(QDate(2026, 5, 6)) : QVariant()});
        exec("INSERT INTO CPAGAR (CODIGO, DOC, FKFORNECE, FKEMPRESA, DATA, DTVENCIMENTO, VALOR, VL_RESTANTE, SITUACAO, "
             "HISTORICO) VALUES (1, 'P1', 20, 2, '2026-05-01', '2026-05-25', 150, 150, 'A', 'BOLETO')");
        // Having no DOC keeps this payable out of the payables list, yet its 30.00 counts in the
        // financial position and in the balance.
        exec("INSERT INTO CPAGAR (CODIGO, DOC, FKFORNECE, FKEMPRESA, DATA, DTVENCIMENTO, VALOR, VL_RESTANTE, SITUACAO, "
             "HISTORICO) VALUES (2, NULL, 20, 1, '2026-05-01', '2026-05-15', 30, 30, 'A', 'SEM DOC')");

        // Cash book: before May the bank (1000.00) and the register (500.00); in May the bank in and
        // out, the register, the safe out 150.00, a card receipt of company 150 in cash.
        struct C
        {
            int c;
            QDate d;
            int emp, conta;
            QVariant plano;
            const char *entrada, *saida;
            // conta1 fills FK_CONTA1, the second account of a movement; the cash book returns its
            // description as VIRTUAL_CONTA2.
            QVariant cartao, conta1;
        };
        // Movements 2, 5 and 6 have no plan item and so fall out of the report by plan. Movement 7
        // is the only card one and the only one outside company 1.
        for (const C& k : {C{1, QDate(2026, 4, 30), 1, 60, 1, "1000", "0", QVariant(), QVariant()},
                           C{2, QDate(2026, 4, 30), 1, 50, QVariant(), "500", "0", QVariant(), QVariant()},
                           C{3, QDate(2026, 5, 5), 1, 60, 1, "300", "0", QVariant(), 61},
                           C{4, QDate(2026, 5, 6), 1, 60, 2, "0", "100", QVariant(), QVariant()},
                           C{5, QDate(2026, 5, 7), 1, 50, QVariant(), "70", "0", QVariant(), QVariant()},
                           C{6, QDate(2026, 5, 8), 1, 61, QVariant(), "0", "150", QVariant(), QVariant()},
                           C{7, QDate(2026, 5, 9), 150, 62, 1, "45", "0", "C", QVariant()}})
            exec("INSERT INTO CAIXA (CODIGO, EMISSAO, EMPRESA, FKCONTA, FKPLANO, ENTRADA, SAIDA, ECARTAO, FK_CONTA1, "
                 "HISTORICO, DOC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'LANCAMENTO', 'D')",
                 {k.c, k.d, k.emp, k.conta, k.plano, k.entrada, k.saida, k.cartao, k.conta1});
        // This is neither OPERADOR nor GERENTE, so the closing window's title can be seen to take
        // its name from here and not from the user chosen on the form.
        dados->vUsuario = "SUPERVISOR";
        abrirEmpresa();
    }

    // The fields of each row joined by blanks; amounts with two places.
    static QStringList linhas(const TConjuntoConsulta& c, const QStringList& campos)
    {
        // Amount columns have to be listed here by name. One that is left out is compared in its
        // plain text form, without the two fixed places.
        static const QStringList valores{"VALOR", "ENTRADA", "SAIDA", "SALDO", "TOTAL", "COMISSAO", "VALOR_COMISSAO",
                                         "PERC_COMISSAO", "JUROS_ATRASO"};
        QStringList r;
        for (int i = 0; i < c.linhas.size(); ++i) {
            QStringList l;
            for (const QString& campo : campos) {
                const QVariant v = c.Valor(i, campo);
                l << (valores.contains(campo) ? Currency::fromVariant(v).toString(2) : FormatoRelatorio::Texto(v));
            }
            r << l.join(' ');
        }
        return r;
    }
};

const TPeriodoRelatorio kMaio{QDate(2026, 5, 1), QDate(2026, 5, 31)};

// ---------------------------------------------------------------------------------------------
// Selling.

TEST_F(GestaoTeste, FormasDePagamentoSemTipoTNemZero)
{
    TParametrosFPG p;
    p.periodo = RelVendas::PeriodoFPG();
    // DINHEIRO is 60 from sale 201 plus 25 from sale 202, so with no company set the sale of
    // company 150 is included. PIX is just the 30 with the NULL type.
    EXPECT_EQ(linhas(RelVendas::FPG(*dados, p).Conjunto("frxDBFPG"), {"DESCRICAO", "VALOR"}),
              (QStringList{"DINHEIRO 85.00", "PIX 30.00"}));
    p.empresa = TEscolha::De(150);
    EXPECT_EQ(linhas(RelVendas::FPG(*dados, p).Conjunto("frxDBFPG"), {"DESCRICAO", "VALOR"}),
              (QStringList{"DINHEIRO 25.00"}));
    // Back to all companies: the detail now shows per sale what the summary added up, 60.00 +
    // 25.00 for DINHEIRO.
    p.empresa = TEscolha::De(0);
    p.detalhado = true;
    EXPECT_EQ(linhas(RelVendas::FPG(*dados, p).Conjunto("frxDBFPGD"), {"DESCRICAO", "CODIGO", "CAIXA", "LOGIN", "VALOR"}),
              (QStringList{"DINHEIRO 201 CAIXA 01 OPERADOR 60.00", "DINHEIRO 202 CAIXA 01 OPERADOR 25.00",
                           "PIX 201 CAIXA 01 OPERADOR 30.00"}));
}

// Five of the six movements fall on the 20th. The two with no amount still count as lines, and the
// one of the 19th is left out.
TEST_F(GestaoTeste, DiarioDoCaixaNaData)
{
    TParametrosDiario p;
    p.data = QDate(2026, 5, 20);
    EXPECT_EQ(linhas(RelVendas::Diario(*dados, p).Conjunto("frxDBDiario"), {"HORA", "LOGIN"}).size(), 5);
    p.usuario = TEscolha::De(8);
    EXPECT_EQ(linhas(RelVendas::Diario(*dados, p).Conjunto("frxDBDiario"), {"LOGIN", "DESCRICAO", "ENTRADA"}),
              (QStringList{"GERENTE CAIXA 01 7.00"}));
}

struct CasoComissao
{
    const char* nome;
    TEscolha empresa, vendedor;
    bool detalhado;
    // Summary or detail lines, depending on detalhado; the two come from different result sets
    // with different columns.
    QStringList linhas;
};

void PrintTo(const CasoComissao& k, std::ostream* os)
{
    *os << k.nome;
}

class Comissoes : public GestaoTeste, public ::testing::WithParamInterface<CasoComissao>
{};

// ANA V earns 3 % of 200.00 on sale 202 and of 100.00 on NF-e 9003, 6.00 + 3.00 = 9.00. BRUNO
// earns 5 % of 90.00 and of 280.00, 4.50 + 14.00 = 18.50. With company 1 chosen ANA V disappears,
// since her sale and her NF-e belong to companies 150 and 2, while CAIO keeps a line of 0.00.
TEST_P(Comissoes, TaxaBaseEFontes)
{
    const CasoComissao& k = GetParam();
    TParametrosComissao p;
    p.periodo = {QDate(2026, 5, 1), QDate(2026, 5, 20)};
    // An empty company must give the same lines as a choice of 0, that is, all companies.
    p.empresa = k.empresa;
    p.vendedor = k.vendedor;
    p.detalhado = k.detalhado;
    const TConjuntosRelatorio c = RelVendas::Comissao(*dados, p);
    if (k.detalhado)
        EXPECT_EQ(linhas(c.Conjunto("frxDBDetalhado"), {"TIPO", "NOME", "NUMERO", "TOTAL", "PERC_COMISSAO", "VALOR_COMISSAO"}),
                  k.linhas);
    else
        EXPECT_EQ(linhas(c.Conjunto("frxDBResumido"), {"NOME", "COMISSAO"}), k.linhas);
}

// CMA 0 with CMP 3 earns 3 %; 100.00 less 10.00 at 5 % is 4.50; the NF-e not moving stock and the
// open sale earn nothing; company 150's sale is in "all".
INSTANTIATE_TEST_SUITE_P(
    Tabela, Comissoes,
    ::testing::Values(
        CasoComissao{"resumo_todas", TEscolha::De(0), TEscolha::De(0), false, {"ANA V 9.00", "BRUNO 18.50", "CAIO 0.00"}},
        CasoComissao{"resumo_empresa_1", TEscolha::De(1), TEscolha::De(0), false, {"BRUNO 18.50", "CAIO 0.00"}},
        CasoComissao{"resumo_empresa_vazia", TEscolha::Vazia(), TEscolha::De(0), false,
                     {"ANA V 9.00", "BRUNO 18.50", "CAIO 0.00"}},
        CasoComissao{"resumo_um_vendedor", TEscolha::De(0), TEscolha::De(1), false, {"ANA V 9.00"}},
        CasoComissao{"detalhado",
                     TEscolha::De(0),
                     TEscolha::De(0),
                     true,
                     {"NFE ANA V 9003 100.00 3.00 3.00", "NFE BRUNO 9001 280.00 5.00 14.00",
                      "VENDA ANA V 202 200.00 3.00 6.00", "VENDA BRUNO 201 90.00 5.00 4.50",
                      "VENDA CAIO 204 50.00 0.00 0.00"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Both ends of the period count: row 1 on 31/05 is in and row 2 on 01/06 is out. The order follows
// the date, hence 3 before 1.
TEST_F(GestaoTeste, OrcamentosAteODiaFinal)
{
    TParametrosOrcamento p;
    p.periodo = kMaio;
    EXPECT_EQ(linhas(RelVendas::Orcamento(*dados, p).Conjunto("frxDBOrcamento"), {"CODIGO"}), (QStringList{"3", "1"}));
    p.cliente = TEscolha::De(10);
    EXPECT_EQ(linhas(RelVendas::Orcamento(*dados, p).Conjunto("frxDBOrcamento"), {"CODIGO", "VENDEDOR"}),
              (QStringList{"1 ANA V"}));
    // Starts afresh, because customer 10 left in place would filter out row 3, which has no
    // customer.
    p = {};
    p.periodo = RelVendas::PeriodoOrcamento();
    p.empresa = TEscolha::De(150);
    EXPECT_EQ(linhas(RelVendas::Orcamento(*dados, p).Conjunto("frxDBOrcamento"), {"CODIGO"}), (QStringList{"3"}));
}

// ---------------------------------------------------------------------------------------------
// Receivables, payables, cash book.

struct CasoContas
{
    const char* nome;
    TSituacaoConta situacao;
    TTipoPeriodoConta tipo;
    TEscolha empresa;
    QStringList docs;
};

void PrintTo(const CasoContas& k, std::ostream* os)
{
    *os << k.nome;
}

class Receber : public GestaoTeste, public ::testing::WithParamInterface<CasoContas>
{};

TEST_P(Receber, SituacaoEPeriodo)
{
    const CasoContas& k = GetParam();
    TParametrosContas p;
    p.situacao = k.situacao;
    p.tipoPeriodo = k.tipo;
    p.empresa = k.empresa;
    p.periodo = {QDate(2026, 5, 1), QDate(2026, 5, 19)};
    p.hoje = QDate(2026, 5, 20);
    QStringList docs;
    const TConjuntosRelatorio c = RelFinanceiro::Contas(*dados, p);
    // The order is part of the check: company 150's title, with DATA 02/05, comes before C1, with
    // DATA 03/05, although it falls due later.
    for (const QString& d : c.Conjunto("frxDBReceber").Textos("DOC")) docs << (d.isEmpty() ? "(vazio)" : d);
    EXPECT_EQ(docs, k.docs);
}

// A null DOC is never listed (an empty one is); due yesterday is late, due today open.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Receber,
    ::testing::Values(
        CasoContas{"todas", TSituacaoConta::Todas, TTipoPeriodoConta::Todos, TEscolha::De(0),
                   {"A5", "A1", "A2", "A3", "A4", "(vazio)", "C1"}},
        CasoContas{"atrasadas", TSituacaoConta::Atrasadas, TTipoPeriodoConta::Todos, TEscolha::De(0), {"A1", "A2", "A3"}},
        CasoContas{"a_receber", TSituacaoConta::Abertas, TTipoPeriodoConta::Todos, TEscolha::De(0), {"A4", "(vazio)", "C1"}},
        CasoContas{"recebidas", TSituacaoConta::Baixadas, TTipoPeriodoConta::Todos, TEscolha::De(0), {"A5"}},
        CasoContas{"por_vencimento", TSituacaoConta::Todas, TTipoPeriodoConta::Vencimento, TEscolha::De(0),
                   {"A5", "A1", "A2", "A3"}},
        CasoContas{"por_recebimento", TSituacaoConta::Todas, TTipoPeriodoConta::Baixa, TEscolha::De(0), {"A5"}},
        CasoContas{"empresa_150", TSituacaoConta::Todas, TTipoPeriodoConta::Todos, TEscolha::De(150), {"(vazio)"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Once the delay exceeds the grace, the whole delay counts and not just the excess: due 16/05 is 4
// days late and gives 4, due 17/05 is exactly 3 days late and gives 0. Interest is simple, so
// 200.00 at 0.5 % a day for 10 days is 10.00.
TEST_F(GestaoTeste, AtrasoEJurosComCarencia)
{
    struct Caso
    {
        QDate venc;
        int dias;
        const char* juros;
    };
    for (const Caso& k : {Caso{QDate(2026, 5, 10), 10, "10.00"}, Caso{QDate(2026, 5, 18), 0, "0.00"},
                          Caso{QDate(2026, 5, 17), 0, "0.00"}, Caso{QDate(2026, 5, 16), 4, "4.00"}}) {
        const int dias = RelFinanceiro::DiasAtraso(k.venc, QDate(2026, 5, 20), 3);
        EXPECT_EQ(dias, k.dias) << k.venc.toString().toStdString();
        EXPECT_EQ(RelFinanceiro::JurosAtraso(*Currency::parse("0.5"), dias, Currency::fromInt(200)).toString(2), k.juros);
    }
    TParametrosContas p;
    p.situacao = TSituacaoConta::Atrasadas;
    p.hoje = QDate(2026, 5, 20);
    QHash<QString, Currency> totais;
    const TConjuntosRelatorio c = RelFinanceiro::Contas(*dados, p, &totais);
    // A2 and A3 are late and therefore listed, but at 2 and 1 days they are within the grace and
    // bear no interest.
    EXPECT_EQ(linhas(c.Conjunto("frxDBReceber"), {"DOC", "DIAS_ATRASO", "JUROS_ATRASO"}),
              (QStringList{"A1 10 10.00", "A2 0 0.00", "A3 0 0.00"}));
    // 200 + 200 + 100 = 500.00; the 10.00 of interest on A1 is in neither total.
    EXPECT_EQ(totais.value("TTOTAL").toString(2), "500.00");
    EXPECT_EQ(totais.value("TSALDO").toString(2), "500.00");
}

// Company 1 has a payable as well, but without a DOC. That is why all companies together give just
// P1 and company 1 alone gives nothing.
TEST_F(GestaoTeste, PagarDaEmpresaDoisEmTodasEPelaEmpresa)
{
    for (const TEscolha& e : {TEscolha::De(0), TEscolha::De(2)}) {
        TParametrosContas p;
        p.pagar = true;
        p.empresa = e;
        p.hoje = QDate(2026, 5, 20);
        EXPECT_EQ(RelFinanceiro::Contas(*dados, p).Conjunto("frxDBPagar").Textos("DOC"), QStringList{"P1"});
    }
    TParametrosContas p;
    p.pagar = true;
    p.empresa = TEscolha::De(1);
    EXPECT_TRUE(RelFinanceiro::Contas(*dados, p).Conjunto("frxDBPagar").linhas.isEmpty());
}

// For May and all accounts the book opens at 1000 + 500 = 1500 and closes at 1500 + 300 - 100 -
// 150 + 45 = 1595. The register's 70.00 of 07/05 is not in that closing balance but is in the
// opening one of June, 1665, so a month's close need not equal the next month's opening. Account
// 60 alone goes from 1000 to 1200.
TEST_F(GestaoTeste, LivroCaixaComSaldos)
{
    struct Caso
    {
        TEscolha conta;
        TPeriodoRelatorio periodo;
        QStringList codigos;
        const char *anterior, *saldo;
    };
    // The register's movements are not listed but count in the opening balance.
    for (const Caso& k : {Caso{TEscolha::De(0), kMaio, {"3", "4", "6", "7"}, "1500.00", "1595.00"},
                          Caso{TEscolha::De(0), {QDate(2026, 6, 1), QDate(2026, 6, 30)}, {}, "1665.00", "1665.00"},
                          Caso{TEscolha::De(60), kMaio, {"3", "4"}, "1000.00", "1200.00"}}) {
        TParametrosLivroCaixa p;
        p.conta = k.conta;
        p.periodo = k.periodo;
        QHash<QString, Currency> t;
        const TConjuntosRelatorio c = RelFinanceiro::LivroCaixa(*dados, p, &t);
        EXPECT_EQ(c.Conjunto("frxDBCaixa").Textos("CODIGO"), k.codigos);
        // The opening balance is a result set of its own, read from its first row, while the
        // closing balance comes back through the map.
        EXPECT_EQ(Currency::fromVariant(c.Conjunto("frxDBSaldo").Valor(0, "SALDO")).toString(2), k.anterior);
        EXPECT_EQ(t.value("SALDO").toString(2), k.saldo);
    }
    TParametrosLivroCaixa p;
    p.periodo = kMaio;
    const TConjuntosRelatorio c = RelFinanceiro::LivroCaixa(*dados, p);
    // The first row is movement 3, whose FK_CONTA1 is 61 and whose plan item is 1.
    EXPECT_EQ(c.Conjunto("frxDBCaixa").Valor(0, "VIRTUAL_CONTA2").toString(), "COFRE");
    EXPECT_EQ(c.Conjunto("frxDBCaixa").Valor(0, "VIRTUAL_PLANO").toString(), "VENDAS");
}

// ---------------------------------------------------------------------------------------------
// Financial position.

TEST_F(GestaoTeste, ResumoFinanceiroNaData)
{
    TParametrosPosicao p;
    // Only the end date is set, since this is a position on a day. Receivables are 200 + 200 + 100
    // + 50 + 10 = 560.00, so the title without a DOC counts here although the receivables list
    // omits it. Payable P1, due on 25/05, is not yet in.
    p.periodo.fim = QDate(2026, 5, 20);
    QStringList l = linhas(RelFinanceiro::Financeiro(*dados, p).Conjunto("frxDBDiario"), {"CONTA", "ENTRADA", "SAIDA", "SALDO"});
    // Sorted so that the test does not depend on the order in which the report returns its lines.
    l.sort();
    // Everything due on or before the date counts; company 150's cash is in "all".
    EXPECT_EQ(l, (QStringList{"BANCO 1300.00 100.00 1200.00", "COFRE 0.00 150.00 -150.00", "CONTAS A PAGAR 0.00 30.00 -30.00",
                              "CONTAS A RECEBER 560.00 0.00 560.00", "DINHEIRO LOJA 45.00 0.00 45.00"}));
    // Choosing a company keeps the five lines and turns those without movement to zero. Company
    // 150's receivable of 40.00 does not show because it is due on 30/06.
    p.empresa = TEscolha::De(150);
    l = linhas(RelFinanceiro::Financeiro(*dados, p).Conjunto("frxDBDiario"), {"CONTA", "ENTRADA", "SAIDA"});
    l.sort();
    EXPECT_EQ(l, (QStringList{"BANCO 0.00 0.00", "COFRE 0.00 0.00", "CONTAS A PAGAR 0.00 0.00", "CONTAS A RECEBER 0.00 0.00",
                              "DINHEIRO LOJA 45.00 0.00"}));
}

// Account balances reach back before the period: BANCO at 1200.00 includes the 1000 of 30/04.
// Titles go by the end of the period and not by hoje, so P1, due on 25/05, is listed. Within
// payables and receivables the lines follow the due date, and their names join HISTORICO and
// FANTASIA.
TEST_F(GestaoTeste, BalancoComSaldoNegativoNaSaida)
{
    TParametrosPosicao p;
    p.periodo = kMaio;
    p.hoje = QDate(2026, 5, 20);
    // The safe's -150.00 stays negative under SAIDA; C1 is due after the end date.
    EXPECT_EQ(linhas(RelFinanceiro::Balanco(*dados, p).Conjunto("frxDBBalanco"), {"CONTA", "NOME", "ENTRADA", "SAIDA"}),
              (QStringList{"CAIXA E BANCOS BANCO 1200.00 0.00", "CAIXA E BANCOS COFRE 0.00 -150.00",
                           "CAIXA E BANCOS DINHEIRO LOJA 45.00 0.00", u("CONTAS À PAGAR SEM DOC-DIST 0.00 30.00"),
                           u("CONTAS À PAGAR BOLETO-DIST 0.00 150.00"), u("CONTAS À RECEBER PARCELA-ANA F 10.00 0.00"),
                           u("CONTAS À RECEBER PARCELA-ANA F 200.00 0.00"), u("CONTAS À RECEBER PARCELA-ANA F 200.00 0.00"),
                           u("CONTAS À RECEBER PARCELA-ANA F 100.00 0.00"), u("CONTAS À RECEBER PARCELA-ANA F 50.00 0.00")}));
}

TEST_F(GestaoTeste, PlanoDeContasECartoes)
{
    TParametrosPlanoConta p;
    p.periodo = RelFinanceiro::PeriodoLargo();
    // VENDAS is 1000 + 300 + 45 = 1345.00, with company 150's movement in it; movements without a
    // plan item are in neither line.
    EXPECT_EQ(linhas(RelFinanceiro::PlanoConta(*dados, p).Conjunto("frxPlanoR"), {"PLANO", "ENTRADA", "SAIDA"}),
              (QStringList{"DESPESAS 0.00 100.00", "VENDAS 1345.00 0.00"}));
    p.empresa = TEscolha::De(1);
    p.detalhado = true;
    // The plan item sorts first, DESPESAS before VENDAS, hence movement 4 ahead of 1 and 3.
    // Movement 7 has gone with company 150.
    EXPECT_EQ(RelFinanceiro::PlanoConta(*dados, p).Conjunto("frxPlanoD").Textos("CODIGO"), (QStringList{"4", "1", "3"}));

    TParametrosCartao k;
    k.periodo = RelFinanceiro::PeriodoLargo();
    EXPECT_EQ(linhas(RelFinanceiro::Cartao(*dados, k).Conjunto("frxCartao"), {"CODIGO", "DATA_CREDITO", "ENTRADA"}),
              (QStringList{"7 09/05/2026 45.00"}));
    // The one card movement belongs to company 150, so company 1 has none.
    k.empresa = TEscolha::De(1);
    EXPECT_TRUE(RelFinanceiro::Cartao(*dados, k).Conjunto("frxCartao").linhas.isEmpty());
    // Receivables by emission date, shown at their due date.
    k.receber = true;
    // Title 8 has DATA 03/05 and falls due on 15/06, outside this period; a filter on the due date
    // would miss it.
    k.periodo = kMaio;
    EXPECT_EQ(linhas(RelFinanceiro::Cartao(*dados, k).Conjunto("frxCartao"), {"CODIGO", "DATA_CREDITO", "ENTRADA"}),
              (QStringList{"8 15/06/2026 80.00"}));
}

// A shift is a LOTE with the times of its first and last movement, so lot 11, with movements at
// 08:00 and 12:30, gives that span. Lot 13 of user 8 and lot 10 of the 19th must not appear. User
// 0 gets an empty list and not everyone's shifts.
TEST_F(GestaoTeste, TurnosDoUsuarioNaData)
{
    const auto turnos = RelFinanceiro::Turnos(*dados, QDate(2026, 5, 20), 7);
    ASSERT_EQ(turnos.size(), 2);
    EXPECT_EQ(turnos.at(0), qMakePair(11, QStringLiteral("08:00 - 12:30")));
    EXPECT_EQ(turnos.at(1), qMakePair(12, QStringLiteral("13:00 - 18:05")));
    EXPECT_TRUE(RelFinanceiro::Turnos(*dados, QDate(2026, 5, 20), 0).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The screens.

class TelasGestao : public GestaoTeste
{
public:
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Held in an optional so that SetUp can create it once the data exists and TearDown can end it
    // before the base fixture is taken down.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    QStringList registradas;
    void SetUp() override
    {
        GestaoTeste::SetUp();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        RegistrarTelasRelatorios();
    }
    void TearDown() override
    {
        // Screens stay in the static registry after the fixture is gone, so they are removed by
        // name, including the TfrmResumoCaixa that one test registers itself.
        for (const char* c : {"TFrmParametros", "TfrmParProduto", "TfrmHistoricoVendaProduto", "TfrmHistoricoVendaProduto_Cliente",
                              "TfrmHistoricoVendaProduto_VDD", "TfrmRelProdutosVendidos", "TfrmParCurvaABC", "TfrmParFPG",
                              "TfrmParDiario", "TfrmParComissao", "TfrmParOrcamento", "TfrmParReceber", "TfrmParPagar",
                              "TfrmParCaixa", "TfrmParResumoCaixa", "TfrmParFinanceiro", "TfrmParBalanco",
                              "TfrmParPlanoConta", "TfrmParFinanceiroCartao", "TfrmResumoCaixa"})
            TRegistroTelas::Remover(QLatin1String(c));
        trocaJanelas.reset();
        GestaoTeste::TearDown();
    }
};

// January 2025 has no sales. The form must then show its message and stop, and previas staying at
// 0 proves that no preview was opened.
TEST_F(TelasGestao, ComissaoSemLinhasDizENaoMostra)
{
    int previas = 0;
    janelas->Ao<QPrintPreviewDialog>([&](QPrintPreviewDialog&) {
        ++previas;
        return int(QDialog::Rejected);
    });
    TfrmParComissao f(*dados);
    f.show();
    f.edtDataIni->setText("01/01/2025");
    f.edtDataFim->setText("31/01/2025");
    f.Imprimir();
    EXPECT_TRUE(mostrou(u("Registros não encontrado.")));
    EXPECT_EQ(previas, 0);
    // The heading text is filled in even though nothing is printed, which lets the test check how
    // dates and unset filters are worded.
    EXPECT_EQ(f.frxReportGetValue("PARAMETRO"),
              u("PERÍODO DE 01/01/2025 ATÉ 31/01/2025 | EMPRESA: <todas as empresas> | VENDEDORES:<Todos os vendedores>"));
}

// Takes the form through its refusals in order: no user, then a user without a shift on the day,
// then a valid shift. abertas is filled only when the closing window opens, so its being empty
// after the second refusal shows that neither one got that far.
TEST_F(TelasGestao, ResumoCaixaRecusaAntesDeAbrir)
{
    QVariantMap abertas;
    // A bare QDialog takes the place of the closing screen. What the form hands over can still be
    // read from it, because Qt keeps properties that a class does not declare as dynamic ones.
    TRegistroTelas::Registrar("TfrmResumoCaixa", [&](QWidget* parent, const TItemMenu&) -> QWidget* {
        return new QDialog(parent);
    });
    janelas->Ao<QDialog>([&](QDialog& d) {
        // The values are copied out here because the dialog need not exist any more when the test
        // compares them.
        for (const char* p : {"FLote", "FUsuario", "Tag", "windowTitle"}) abertas.insert(p, d.property(p));
        return int(QDialog::Accepted);
    });
    TfrmParResumoCaixa f(*dados);
    f.show();
    EXPECT_EQ(f.cbUsuario->currentIndex(), -1);
    f.Imprimir();
    EXPECT_TRUE(mostrou(u("Selecione o usuário!")));
    // OPERADOR has no movement on 18/05, so the list of shifts comes out empty and the second
    // refusal is reached.
    f.edtData->setText("18/05/2026");
    f.cbUsuario->setCurrentIndex(f.cbUsuario->findText("OPERADOR"));
    EXPECT_EQ(f.cbCaixa->count(), 0);
    f.Imprimir();
    EXPECT_TRUE(mostrou("Selecione o Caixa!"));
    EXPECT_TRUE(abertas.isEmpty());
    f.edtData->setText("20/05/2026");
    // OPERADOR is already selected, and setCurrentIndex with an unchanged index emits no
    // currentIndexChanged. Going through GERENTE makes it a real change, after which the shifts of
    // the 20th are expected.
    f.cbUsuario->setCurrentIndex(f.cbUsuario->findText("GERENTE"));
    f.cbUsuario->setCurrentIndex(f.cbUsuario->findText("OPERADOR"));
    ASSERT_EQ(f.cbCaixa->count(), 2);
    // The second shift is lot 12, the afternoon one, which is the FLote checked below.
    f.cbCaixa->setCurrentIndex(1);
    f.Imprimir();
    EXPECT_EQ(abertas.value("FLote").toInt(), 12);
    EXPECT_EQ(abertas.value("FUsuario").toInt(), 7);
    EXPECT_EQ(abertas.value("Tag").toInt(), 2);
    EXPECT_EQ(abertas.value("windowTitle").toString(), u("Fechamento de Caixa - Usuário:SUPERVISOR"));
}

struct CasoMenuGestao
{
    const char* item;
    const char* caption;
    QStringList textos; // in the PDF
    // Whether the spreadsheet export is expected beside the PDF one.
    bool planilha;
};

void PrintTo(const CasoMenuGestao& k, std::ostream* os)
{
    *os << k.item;
}

class MenuGestao : public TelasGestao, public ::testing::WithParamInterface<CasoMenuGestao>
{};

TEST_P(MenuGestao, AbreImprimeEExporta)
{
    const CasoMenuGestao& k = GetParam();
    const QString pdf = pasta.filePath("rel.pdf");
    const auto r = testsupport::AbrirRelatorioPeloMenu(*janelas, QString::fromLatin1(k.item), {pdf});
    ASSERT_TRUE(r.menu);
    ASSERT_TRUE(r.viu);
    EXPECT_EQ(r.titulo, u(k.caption));
    EXPECT_GT(r.paginas, 0);
    const QString texto = testpdf::texto(pdf);
    // Whatever the report, the name of the current company must be printed in it.
    for (const char* t : {"LOJA UM"}) EXPECT_TRUE(texto.contains(t)) << texto.toStdString();
    for (const QString& t : k.textos) EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    // The list of actions is compared whole, so a spreadsheet export that should not be offered
    // fails the test just as a missing one does.
    QStringList esperadas{"acExportarPdf"};
    if (k.planilha) esperadas << "acExportarPlanilha";
    EXPECT_EQ(r.acoes, esperadas);
}

// Most amounts are totals worked out in the report tests above. The 1.095,00 of the cash book is
// 1000 + 300 - 100 - 150 + 45, that is, the April bank entry and the May movements without those
// of the register.
INSTANTIATE_TEST_SUITE_P(
    Tabela, MenuGestao,
    ::testing::Values(
        CasoMenuGestao{"MnMapadeAnaliseFinanceira", "Parâmetros - Vendas por Forma de Pgto",
                       {"VENDAS POR FORMA DE PAGAMENTO", "DINHEIRO", "85,00"}, true},
        CasoMenuGestao{"MnDiariodeCaixa", "Parâmetros - Diário de Caixa", {"OPERADOR", "GERENTE"}, true},
        CasoMenuGestao{"MnComissaodeVendedores", "Parâmetros - Comissão", {"BRUNO", "18,50"}, false},
        CasoMenuGestao{"MnListadeOrcamento", "Parâmetros - Orçamento", {"ANA V"}, false},
        CasoMenuGestao{"MnRelatoriodeContasReceber", "Parâmetros - Contas à Receber", {"A1", "10,00"}, false},
        CasoMenuGestao{"MnRelatoriodeContasPagar", "Parâmetros - Contas à Pagar", {"P1", "DISTRIBUIDORA"}, false},
        CasoMenuGestao{"MnRelatoriodeLivroCaixa", "Parâmetros - Caixa", {"MOVIMENTO CAIXA", "1.095,00"}, false},
        CasoMenuGestao{"MnFluxodeCaixa", "Parâmetros - Resumo Financeiro", {"CONTAS A RECEBER", "560,00"}, true},
        CasoMenuGestao{"MnBalancoFinanceiro", "Parâmetros - Balanço Financeiro", {"-150,00", "CAIXA E BANCOS"}, false},
        CasoMenuGestao{"MnRelatorioporPlanodeContas", "Parâmetros - Financeiro Plano Conta", {"DESPESAS", "1.345,00"}, true},
        CasoMenuGestao{"MnRelatoriodeCartao", "Parâmetros - Financeiro Cartão", {"45,00"}, true}),
    [](const auto& info) { return std::string(info.param.item); });

} // namespace

namespace {

TEST_F(TelasGestao, ResumoCaixaPeloMenu)
{
    TfrmPrincipal janela;
    QAction* acao = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnResumoCaixa"));
    ASSERT_TRUE(acao);
    bool viu = false;
    // trigger() does not return while the modal form is open, so the checks run from a timer,
    // whose timeouts the form's own event loop still delivers.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // With no modal window, or one of another type, the cast gives null and the timer tries
        // again 10 ms later.
        auto* f = qobject_cast<TfrmParResumoCaixa*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) return;
        // Stopped before anything else, so that a further timeout cannot enter this code again
        // while Imprimir runs.
        vigia.stop();
        viu = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Parâmetros - Resumo  Caixa"));
        EXPECT_GE(f->cbUsuario->count(), 2);
        f->Imprimir();
        // Closing the form is what lets trigger() return; without it the test would hang here.
        f->reject();
    });
    vigia.start();
    acao->trigger();
    // The checks inside the timer would pass unnoticed if they never ran; this makes that a
    // failure.
    EXPECT_TRUE(viu);
    EXPECT_TRUE(mostrou(QString::fromUtf8("Selecione o usuário!")));
}

} // namespace
