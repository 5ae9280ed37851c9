/*
 * Exercises the customer ledger against the test database: entries go in through TFichaCliente or
 * as raw rows through Linha, and are read back with Filtrar and with counts on PESSOA_CONTA and
 * CAIXA. The fixture seeds customers 1 and 2 and an empty ledger, and the tests share its
 * connection and its fixed clock. A payment has a partner row in CAIXA, joined by FK_FICHA_CLI,
 * which has to follow it through edit and deletion. The writing methods answer with an empty
 * string on success and with the refusal text otherwise, which is why success is compared with
 * QString().
 */
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/ficha/FichaCliente.h"
#include "tests/support/financeiro/LojaFinanceiro.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class Ficha : public financeiroteste::Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the inserts would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // Later tests count whole tables and expect exact totals, so the ledger must start empty.
        dados->Executa("DELETE FROM PESSOA_CONTA");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI) VALUES (1, 'ANA SOUZA', 'S')");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI) VALUES (2, 'BRUNO LIMA', 'S')");
        dados->Commit();
    }
    // Inserts a ledger row directly, which lets a test choose its date, company and sale, and
    // commits it. No CAIXA row is made, so these entries are not complete payments.
    void Linha(int codigo, int cliente, const QDate& dia, const char* entrada, const char* saida, int empresa = 1,
               int venda = 0)
    {
        // A positive venda also stores 'S' in BLOQUEADO; otherwise a null string QVariant leaves
        // that column NULL.
        dados->Executa("INSERT INTO PESSOA_CONTA (CODIGO, FKPESSOA, DATA_EMISSAO, HISTORICO, ENTRADA, SAIDA, FKEMPRESA, "
                       "FKVENDA, BLOQUEADO) VALUES (?, ?, ?, 'X', ?, ?, ?, ?, ?)",
                       {codigo, cliente, dia, QString::fromLatin1(entrada), QString::fromLatin1(saida), empresa, venda,
                        venda > 0 ? QVariant(QStringLiteral("S")) : QVariant(QMetaType(QMetaType::QString))});
        dados->Commit();
    }
    // Fills every field that GravarPagamento checks but saves nothing, so a caller can spoil one
    // field and know which check answered.
    TLancamentoFicha Pagamento(const char* valor)
    {
        TLancamentoFicha l = TFichaCliente(*dados).Novo();
        l.cliente = 1;
        l.plano = 20;
        l.conta = 1;
        l.forma = 1;
        l.historico = QStringLiteral("pagamento");
        l.entrada = Dinheiro(valor);
        return l;
    }
};

TEST_F(Ficha, DebitoEPagamentoDaoOSaldoDoPeriodo)
{
    TFichaCliente f(*dados);
    TLancamentoFicha d = f.Novo();
    d.cliente = 1;
    d.historico = QStringLiteral("compra no balcao");
    d.saida = Dinheiro("50");
    ASSERT_EQ(f.GravarDebito(d), QString());
    // The saved code ties the cash row to the entry and is also built into its texts: code 2 would
    // give DOC 'NT.2' and the history 'NOTA Nº2 ANA SOUZA'.
    TLancamentoFicha p = Pagamento("30");
    ASSERT_EQ(f.GravarPagamento(p), QString());
    const TListaFicha l = f.Filtrar(f.FiltroInicial());
    EXPECT_EQ(l.entrada, Dinheiro("30"));
    EXPECT_EQ(l.saida, Dinheiro("50"));
    EXPECT_EQ(l.Saldo(), -Dinheiro("20"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE FK_FICHA_CLI = ? AND DOC = ? AND ENTRADA = 30 AND "
                     "TIPO_MOVIMENTO = 'RE' AND HISTORICO = ?",
                     {p.codigo, QStringLiteral("NT.%1").arg(p.codigo), QStringLiteral("NOTA Nº%1 ANA SOUZA").arg(p.codigo)}),
              1);
}

// Rows before the period form the opening balance. For customer 1 that is 40 - 100 = -60, and the
// March debit of 10 takes it to -70; with all customers it is -60 - 500 = -560, then -570. The 700
// of company 2 stays out of both.
TEST_F(Ficha, SaldoAnteriorSoDoClienteEDaEmpresaSemContarDuasVezes)
{
    Linha(1, 1, QDate(2026, 2, 10), "0", "100");
    Linha(2, 1, QDate(2026, 2, 20), "40", "0");
    Linha(3, 2, QDate(2026, 2, 20), "0", "500");     // another customer
    Linha(4, 1, QDate(2026, 2, 20), "0", "700", 2);  // another company
    Linha(5, 1, QDate(2026, 3, 5), "0", "10");
    TFichaCliente f(*dados);
    // The second case changes just the sort column, so the balances must not depend on the column
    // in use. A cliente of 0 means no customer filter.
    struct Caso
    {
        const char* nome;
        int coluna;
        int cliente;
        const char* anterior;
        const char* saldo;
        int linhas;
    } casos[] = {
        {"cliente por codigo", TFiltroFicha::Codigo, 1, "-60", "-70", 1},
        {"cliente por historico", TFiltroFicha::Historico, 1, "-60", "-70", 1},
        {"todos os clientes", TFiltroFicha::Codigo, 0, "-560", "-570", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltroFicha filtro = f.FiltroInicial();
        filtro.coluna = c.coluna;
        filtro.cliente = c.cliente;
        const TListaFicha l = f.Filtrar(filtro);
        EXPECT_EQ(l.saldoAnterior, Dinheiro(c.anterior));
        EXPECT_EQ(l.Saldo(), Dinheiro(c.saldo));
        EXPECT_EQ(int(l.linhas.size()), c.linhas);
    }
}

TEST_F(Ficha, EdicaoDoPagamentoMudaOValorEGuardaADataDoCaixa)
{
    TFichaCliente f(*dados);
    TLancamentoFicha p = Pagamento("30");
    ASSERT_EQ(f.GravarPagamento(p), QString());
    // Moves the clock five days ahead of the first save, so a cash date of 20/03 after the edit
    // can only be the one that was kept.
    relogio.reset();
    relogio.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 25), QTime(9, 0))));
    // Starting from the stored entry keeps its code, and that makes the next save an update: the
    // cash row count stays at 1.
    TLancamentoFicha e = *f.Ler(p.codigo);
    e.entrada = Dinheiro("35");
    ASSERT_EQ(f.GravarPagamento(e), QString());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE FK_FICHA_CLI = ?", {p.codigo}), 1);
    QSqlQuery q = dados->Executa("SELECT ENTRADA, EMISSAO FROM CAIXA WHERE FK_FICHA_CLI = ?", {p.codigo});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Currency::fromVariant(q.value(0)), Dinheiro("35"));
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 3, 20));
    // Releases the open SELECT before the deletion runs on the same connection.
    q.finish();
    ASSERT_EQ(f.Excluir(p.codigo), QString());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA_CONTA"), 0);
}

TEST_F(Ficha, RecusasDosDialogosELinhasDaVenda)
{
    TFichaCliente f(*dados);
    struct Caso
    {
        const char* nome;
        std::function<void(TLancamentoFicha&)> muda;
        const char* mensagem;
    } casos[] = {
        {"sem cliente", [](TLancamentoFicha& l) { l.cliente = 0; }, "Selecione o Cliente!"},
        {"sem plano", [](TLancamentoFicha& l) { l.plano = 0; }, "Selecione o Plano de Contas!"},
        {"sem conta", [](TLancamentoFicha& l) { l.conta = 0; }, "Selecione a Conta de Destino!"},
        {"sem forma", [](TLancamentoFicha& l) { l.forma = 0; }, "Selecione a Forma de Pagamento!"},
        {"sem historico", [](TLancamentoFicha& l) { l.historico.clear(); }, "Informe o Histórico!"},
        {"zero", [](TLancamentoFicha& l) { l.entrada = Currency(); }, "Digite o Valor!"},
        {"negativo", [](TLancamentoFicha& l) { l.entrada = -Dinheiro("5"); }, "Digite o Valor!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLancamentoFicha l = Pagamento("10");
        c.muda(l);
        EXPECT_EQ(f.GravarPagamento(l), QString::fromUtf8(c.mensagem));
    }
    // Counted before the raw row below is inserted, since afterwards PESSOA_CONTA is no longer
    // empty.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA_CONTA"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);

    // A row that belongs to sale 321 can be neither changed nor deleted here, and the deletion
    // message carries the sale's number.
    Linha(9, 1, QDate(2026, 3, 10), "0", "80", 1, 321);
    EXPECT_EQ(f.RecusaAlterar(9), QStringLiteral("Não é possivel alterar lançamento automático!"));
    EXPECT_EQ(f.Excluir(9), QStringLiteral("Lançamento gerado pela VENDA Nº321\rNão pode ser excluida por esta tela!\r"
                                           "É necessário Cancelar a Venda!"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA_CONTA"), 1);
}

} // namespace
