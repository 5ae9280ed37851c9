/*
 * Checks the payment-method editing class directly against a test database, without opening a
 * window. A test starts an edit with Novo or Alterar, sets columns through Linha and stores them
 * with Gravar, which answers with an empty text on success or with the message of the refusal.
 * Results are then read back from FORMA_PAGAMENTO by a separate query, so what counts is the
 * stored row and not what the object holds in memory. The searches and the listing values are
 * checked against the same two seeded rows.
 */
#include "backoffice/pagamento/CadastroFPG.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

namespace {

// Leaves exactly two methods in the table, code 1 of type D and code 2 of type C; the tests
// address them by code and rely on there being two when they count search results.
class FormaPagamentoTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("DELETE FROM FORMA_PAGAMENTO");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')");
        dados->Executa(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (1, 'DINHEIRO', 'D', 'N', 'S')");
        dados->Executa(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (2, 'CARTAO', 'C', 'R', 'S')");
        dados->Commit();
        // AbreEmpresa takes no argument, so the company is chosen through idEmpresa beforehand,
        // once its row is committed.
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    // The column name is pasted into the statement because a placeholder can stand for a value but
    // not for an identifier; the code is bound. A missing row is expected to give an invalid
    // QVariant.
    QVariant campo(int codigo, const char* coluna)
    {
        return dados->Valor(QString("SELECT %1 FROM FORMA_PAGAMENTO WHERE CODIGO = ?").arg(coluna), {codigo});
    }
};

TEST_F(FormaPagamentoTeste, RegrasDeGravacao)
{
    struct Caso
    {
        const char* nome;
        QVariant geracr, conta, parcelas, intervalo, dias;
        // An empty message marks a case that must be saved; the two expected values below are
        // compared in that case alone.
        const char* mensagem;
        int parcelasGravadas, diasGravados;
    };
    // In the first case the interval of 30 replaces the typed 10 days. In the second, empty
    // instalments become 1 and the empty interval turns the typed 5 days into 0. The last two
    // differ in the account alone: GERACR "X" is refused without one.
    const std::vector<Caso> casos{
        {"intervalo vira prazo", "N", QVariant(), 3, 30, 10, "", 3, 30},
        {"parcelas vazias", "N", QVariant(), QVariant(), QVariant(), 5, "", 1, 0},
        {"caixa sem conta", "X", QVariant(), 1, 0, 0, "Informe a Conta de Destino!", 0, 0},
        {"caixa com conta", "X", 4, 1, 0, 0, "", 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TCadastroFPG cad(*dados);
        cad.Novo();
        // Novo has already given the record its code; keeping it here lets the row be looked up
        // after the save.
        const int codigo = cad.Linha().Campo("CODIGO").toInt();
        cad.Linha().Define("DESCRICAO", "nova forma");
        cad.Linha().Define("GERACR", c.geracr);
        cad.Linha().Define("FKCONTADESTINO", c.conta);
        cad.Linha().Define("PARCELAS", c.parcelas);
        cad.Linha().Define("INTERVALO", c.intervalo);
        cad.Linha().Define("DIAS", c.dias);
        EXPECT_EQ(cad.Gravar(0, -1), QString::fromUtf8(c.mensagem));
        if (QString::fromUtf8(c.mensagem).isEmpty()) {
            EXPECT_EQ(campo(codigo, "PARCELAS").toInt(), c.parcelasGravadas);
            EXPECT_EQ(campo(codigo, "DIAS").toInt(), c.diasGravados);
            EXPECT_EQ(campo(codigo, "DESCRICAO").toString(), "NOVA FORMA");
        } else {
            // A refused save must leave no row behind, not even a partial one.
            EXPECT_FALSE(campo(codigo, "CODIGO").isValid());
            cad.Sair();
        }
    }
    TCadastroFPG cad(*dados);
    cad.Novo();
    // A single space counts as no description at all.
    cad.Linha().Define("DESCRICAO", " ");
    EXPECT_EQ(cad.Gravar(0, -1), QString::fromUtf8("Digite o Descrição!"));
}

TEST_F(FormaPagamentoTeste, ProvedorEFinanciamento)
{
    TCadastroFPG cad(*dados);
    ASSERT_TRUE(cad.Alterar(2));
    EXPECT_EQ(cad.Gravar(3, 0), ""); // "API Integracao": both flags empty
    EXPECT_TRUE(campo(2, "USA_TEF").isNull());
    EXPECT_TRUE(campo(2, "USA_SUPERTEF").isNull());
    // Choice 3 is not remembered: it is stored as two nulls, which read back as choice 0.
    EXPECT_EQ(TCadastroFPG::ProvedorDaLinha(campo(2, "USA_TEF"), campo(2, "USA_SUPERTEF")), 0);
    ASSERT_TRUE(cad.Alterar(2));
    EXPECT_EQ(cad.Gravar(1, 2), "");
    // Trimming keeps the comparison valid if the column pads its single letter with blanks.
    EXPECT_EQ(campo(2, "USA_TEF").toString().trimmed(), "S");
    EXPECT_EQ(campo(2, "TIPO_FINANCIAMENTOTEF").toInt(), 2);
    struct Caso
    {
        const char* letra;
        int oferecidos;
        bool parcelas;
    };
    // The two answers are independent of each other: "E" offers 2 financing kinds with the
    // instalments locked, while "D" offers none and leaves them editable.
    for (const Caso& c : {Caso{"C", 4, true}, Caso{"E", 2, false}, Caso{"R", 1, false}, Caso{"O", 1, false},
                          Caso{"P", 1, false}, Caso{"A", 1, true}, Caso{"I", 0, true}, Caso{"D", 0, true}}) {
        SCOPED_TRACE(c.letra);
        EXPECT_EQ(TCadastroFPG::FinanciamentosOferecidos(c.letra), c.oferecidos);
        EXPECT_EQ(TCadastroFPG::ParcelasEditaveis(c.letra), c.parcelas);
    }
}

TEST_F(FormaPagamentoTeste, PesquisaLigaOTexto)
{
    TCadastroFPG cad(*dados);
    // The quote would end the SQL literal early if the text were pasted into the statement; here
    // it has to be plain data that matches nothing.
    EXPECT_TRUE(cad.Pesquisar("O'B%", false).empty());
    EXPECT_EQ(cad.Pesquisar("CAR", false).size(), 1u);
    EXPECT_EQ(cad.Pesquisar("", false).size(), 2u);
    // With true the text is taken as a code: "2" finds one row, and "X", which is no number, finds
    // none instead of failing.
    EXPECT_EQ(cad.Pesquisar("2", true).size(), 1u);
    EXPECT_TRUE(cad.Pesquisar("X", true).empty());
}

TEST_F(FormaPagamentoTeste, AtivoGravaNaHora)
{
    TCadastroFPG cad(*dados);
    ASSERT_TRUE(cad.Alterar(1));
    // No Gravar follows: the switch itself must write to the table.
    cad.AtivoClick(false);
    EXPECT_EQ(campo(1, "ATIVO").toString().trimmed(), "N");
}

TEST_F(FormaPagamentoTeste, ContasEValoresDaListagem)
{
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (7, 'BANCO', 'B')");
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (8, 'AGENDA', 'S')");
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (9, 'CAIXA', 'C')");
    dados->Executa(
        "UPDATE FORMA_PAGAMENTO SET ENTRADA = 10.5, PARCELAS = 3, INTERVALO = 30, TAXA = 2.75 WHERE CODIGO = 2");
    dados->Commit();
    TCadastroFPG cad(*dados);
    const auto contas = cad.ContasDestino();
    ASSERT_EQ(contas.size(), 2u); // type "S" is no destination
    EXPECT_EQ(contas[0].codigo, 7);
    EXPECT_EQ(contas[1].descricao, "CAIXA");
    const TValoresListagemFPG v = cad.ValoresListagem(2);
    EXPECT_EQ(v.entrada, *Currency::parse("10.5"));
    EXPECT_EQ(v.parcelas, 3);
    EXPECT_EQ(v.intervalo, 30);
    EXPECT_EQ(v.taxa, *Currency::parse("2.75"));
    // An unknown code yields zeroed values rather than an error.
    EXPECT_EQ(cad.ValoresListagem(99).parcelas, 0);
    EXPECT_TRUE(cad.Logomarca().isEmpty());
}

} // namespace
