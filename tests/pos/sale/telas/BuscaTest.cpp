/*
 * Exercises the product search of the sale screen and the setup and reading of the scale. Typing
 * into the product field starts a delayed search, whose rows fill a grid and whose current row
 * fills the price field. The tests type, let the event loop run past the delay, and then check the
 * grid, the fields and the query counters of the controller. For the scale, a fake device is
 * installed through the service swap before the screen opens.
 */
#include "tests/pos/sale/telas/TelaFixture.h"

#include "pos/sale/Balanca.h"

#include <QElapsedTimer>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>

namespace {
// Keeps processing events while it waits, because the search delay runs on the event loop and a
// plain sleep would never let it fire.
void esperar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct BalancaFalsa : TDispositivoBalanca
{
    // Static because the factory creates the device out of the test's reach; the test sets and
    // reads these values without holding the instance. They outlive a single test, so each test
    // must set what it relies on.
    static inline TConfigBalanca config;
    static inline double peso = 0, leitura = 0;
    bool ativo = false;
    void Configurar(const TConfigBalanca& c) override { config = c; }
    void Ativar() override { ativo = true; }
    void Desativar() override { ativo = false; }
    bool Ativo() const override { return ativo; }
    double LerPeso(int) override { return peso; }
    double UltimaLeitura() const override { return leitura; }
};

struct FabricaFalsa : TFabricaBalanca
{
    std::unique_ptr<TDispositivoBalanca> Criar() override { return std::make_unique<BalancaFalsa>(); }
};

class BuscaFixture : public TelaFixture
{
protected:
    void SetUp() override
    {
        TelaFixture::SetUp();
        // Product 3 gives a second match for ARR beside ARROZ 5KG, and product 4 has a quote in
        // its name. With the two products already there, the table holds 4 rows.
        produto({.codigo = 3, .descricao = "ARROZ INTEGRAL", .preco = "12.00", .codbarra = "7890000000031"});
        produto({.codigo = 4, .descricao = "D'AGUA MINERAL", .preco = "2.00"});
    }
    // Types the text one character at a time, as a cashier does.
    void digitarAos(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        campo->clear();
        // Each setText is a separate change, so ARR reaches the screen as A, AR and ARR. That is
        // what shows whether the keystrokes are merged into one search.
        for (QChar c : texto) campo->setText(campo->text() + c);
    }
};
} // namespace

TEST_F(BuscaFixture, DigitarRapidoFazUmaBuscaSo)
{
    abrirTela();
    digitarAos(tela->EdtProdutoP, "ARR");
    // Nothing may be queried while the typing is still going on; the single query comes only after
    // the pause.
    EXPECT_EQ(tela->Controle().ConsultasBusca, 0);
    esperar(450);
    EXPECT_EQ(tela->Controle().ConsultasBusca, 1);
    ASSERT_FALSE(tela->DBGridBuscaP->isHidden());
    ASSERT_EQ(tela->DBGridBuscaP->rowCount(), 2);
    EXPECT_EQ(tela->DBGridBuscaP->item(0, 1)->text(), "ARROZ 5KG");
    EXPECT_EQ(tela->edtPrecoP->text(), "10,00") << "the first row fills the fields";
}

TEST_F(BuscaFixture, TrocaDeAbaDescartaABuscaEDigitosNaoBuscamDescricao)
{
    terminal("TARNELO", "S");
    abrirTela();
    digitarAos(tela->EdtProdutoP, "ARR");
    // The tab changes before the delay has run out, so the pending search must be dropped and the
    // counter stay at 0.
    tela->pcPrincipal->setCurrentWidget(tela->tabRestaurante);
    esperar(450);
    EXPECT_EQ(tela->Controle().ConsultasBusca, 0);
    tela->pcPrincipal->setCurrentWidget(tela->TabTarnelo);
    digitarAos(tela->EdtProdutoP, "789123");
    esperar(450);
    EXPECT_EQ(tela->Controle().ConsultasBusca, 0);
    EXPECT_TRUE(tela->DBGridBuscaP->isHidden());
    // Text made only of digits skips the description search but still causes one preview query.
    EXPECT_EQ(tela->Controle().ConsultasPrevia, 1);
}

TEST_F(BuscaFixture, QuantidadeEstrelaELinhaEscolhidaRegistram)
{
    abrirTela();
    digitarAos(tela->EdtProdutoP, "2*ARR");
    esperar(450);
    ASSERT_EQ(tela->DBGridBuscaP->rowCount(), 2);
    tela->DBGridBuscaP->setCurrentCell(0, 0);
    tecla(tela->DBGridBuscaP, Qt::Key_Return);
    // Choosing a row replaces only the text after the star, so the quantity 2 survives and ends up
    // in the sale item.
    EXPECT_EQ(tela->EdtProdutoP->text(), "2*ARROZ 5KG");
    EXPECT_TRUE(tela->DBGridBuscaP->isHidden());
    tecla(tela->EdtProdutoP, Qt::Key_Return);
    tecla(nullptr, Qt::Key_Return);
    tecla(nullptr, Qt::Key_Return);
    EXPECT_EQ(valor("SELECT QTD FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 1", {vendaAtual()}), C("2"));
}

TEST_F(BuscaFixture, SetasPercorremALista)
{
    abrirTela();
    digitarAos(tela->EdtProdutoP, "ARR");
    esperar(450);
    tecla(tela->EdtProdutoP, Qt::Key_Down);
    // The first row is already current when the list appears, so one Down moves to row 1, ARROZ
    // INTEGRAL at 12,00. Focus stays in the product field so that typing can go on.
    EXPECT_EQ(tela->DBGridBuscaP->currentRow(), 1);
    EXPECT_EQ(tela->edtPrecoP->text(), "12,00");
    EXPECT_EQ(QApplication::focusWidget(), tela->EdtProdutoP);
}

TEST_F(BuscaFixture, PesquisaPorParteEAspas)
{
    struct Caso
    {
        const char* porParte;
        const char* texto;
        int linhas;
    };
    // With N the text must match the start of the description, so 5KG finds nothing; with S it may
    // match anywhere, so 5KG finds ARROZ 5KG and ROZ finds both. The quoted texts must be searched
    // as plain data: D'AGUA finds its product and the SQL fragment finds none.
    for (const Caso& c : {Caso{"N", "5KG", 0}, Caso{"S", "5KG", 1}, Caso{"N", "ARROZ", 2}, Caso{"S", "ROZ", 2},
                          Caso{"N", "D'AGUA", 1}, Caso{"S", "' OR 1=1 --", 0}}) {
        SCOPED_TRACE(std::string(c.porParte) + " " + c.texto);
        empresa("PESQUISA_POR_PARTE", c.porParte);
        abrirTela();
        digitarAos(tela->EdtProdutoP, c.texto);
        esperar(450);
        EXPECT_EQ(tela->DBGridBuscaP->rowCount(), c.linhas);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO"), 4);
}

TEST_F(BuscaFixture, EscComAListaVisivelNaoPerguntaSeSai)
{
    abrirTela();
    digitarAos(tela->EdtProdutoP, "ARR");
    esperar(450);
    ASSERT_TRUE(tela->BuscaVisivel());
    tecla(tela->EdtProdutoP, Qt::Key_Escape);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_FALSE(tela->BuscaVisivel());
}

TEST_F(BuscaFixture, BalancaConfiguradaPeloTerminalEPesoCortadoEmTresCasas)
{
    // Must be in place before abrirTela, which configures the scale, and stays in force while this
    // variable lives.
    auto balanca = TServico<TFabricaBalanca>::Troca::De<FabricaFalsa>();
    dados->Executa("UPDATE VENDAS_TERMINAIS SET LER_PESO = 'S', BALANCA_PORTA = '/dev/ttyS0', BALANCA_MARCA = 2, "
                   "BALANCA_VELOCIDADE = NULL, BALANCA_DATABITS = NULL");
    dados->Commit();
    abrirTela();
    EXPECT_EQ(BalancaFalsa::config.porta, "/dev/ttyS0");
    EXPECT_EQ(BalancaFalsa::config.modelo, 2);
    // Both columns are NULL in the terminal row, so 9600 and 5 are the defaults.
    EXPECT_EQ(BalancaFalsa::config.velocidade, 9600);
    EXPECT_EQ(BalancaFalsa::config.dataBits, 5);
    TEntradaProduto& e = tela->Entrada();
    BalancaFalsa::peso = 1.23456;
    e.LerPesoBalanca(e);
    // The weight is cut, not rounded: 1.23456 gives 1,234, where rounding would give 1,235.
    EXPECT_EQ(e.quantidade, "1,234");
    BalancaFalsa::peso = 0;
    // With a weight of zero the last reading tells the cause: -1 shows the unstable weight
    // message, while -10 makes the controller throw.
    BalancaFalsa::leitura = -1;
    e.LerPesoBalanca(e);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Erro ao ler peso da balança:\nPeso Instavel ! \r\nTente Nova Leitura");
    BalancaFalsa::leitura = -10;
    EXPECT_THROW(tela->Controle().FiscBAL1LePeso(0, e), std::runtime_error);
}

TEST_F(BuscaFixture, BalancaSemDriverOuSemPortaAvisa)
{
    dados->Executa("UPDATE VENDAS_TERMINAIS SET LER_PESO = 'S', BALANCA_PORTA = '', BALANCA_MARCA = 1");
    dados->Commit();
    abrirTela();
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto,
              "Erro ao configurar a balança:\nA porta da balança não foi configurada.");
    // The first screen is closed and its messages are cleared, so the next check can only see what
    // the second opening reports.
    tela.reset();
    dialogos->registros.clear();
    dados->Executa("UPDATE VENDAS_TERMINAIS SET BALANCA_PORTA = 'COM1'");
    dados->Commit();
    abrirTela();
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Erro ao configurar a balança:\n"));
}
