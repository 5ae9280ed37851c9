/*
 * Runs TSincronizacao from the shop's database, reached through dados, into the app's MariaDB
 * tables and checks the rows that result. SetUp puts rows on both sides of each filter in the shop
 * and stale rows in the app, so a test can tell an update from an insert, a skip or a duplicate.
 * The tests cover a full run and its repeat, a run with chosen steps, and a step that fails.
 */
#include "backoffice/forcavenda/Sincronizacao.h"
#include "common/base/Currency.h"
#include "tests/backoffice/forcavenda/FixtureForcaVenda.h"

using testsupport::ForcaVendaTeste;

namespace {

// Of the six people, 401, 402 and 403 are expected in the app; 404 is inactive, 405 belongs to
// company 2 and 406 is not a customer. Likewise product 20 and seller 5 should pass, while 21, 22
// and seller 6 should not.
class Sincronizacao : public ForcaVendaTeste
{
protected:
    void SetUp() override
    {
        ForcaVendaTeste::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts would run on a fixture that isn't ready.
        if (HasFatalFailure()) return;
        const auto pessoa = [&](int codigo, const char* razao, const QVariant& cnpj, const char* cli, const char* ativo,
                                int empresa, const QVariant& celular = {}) {
            // An omitted celular arrives as an invalid QVariant and is replaced by a null of
            // string type, so the column receives NULL.
            dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, CLI, ATIVO, EMPRESA, TIPO, ENDERECO, NUMERO, "
                           "MUNICIPIO, UF, CEP, CODMUN, CELULAR1) VALUES (?, ?, ?, '123.456', ?, ?, ?, 'F', 'RUA X', '10', "
                           "'SAO PAULO', 'SP', '01001000', 3550308, ?)",
                           {codigo, razao, cnpj, cli, ativo, empresa,
                            celular.isValid() ? celular : QVariant(QMetaType::fromType<QString>())});
        };
        // The missing document comes in two forms, NULL for 402 and an empty string for 403;
        // neither may make the two customers share a row.
        const QVariant semDoc(QMetaType::fromType<QString>());
        pessoa(401, "CLIENTE CPF", "123.456.789-01", "S", "S", 1);
        pessoa(402, "SEM DOC A", semDoc, "S", "S", 1, "11988887777");
        pessoa(403, "SEM DOC B", "", "S", "S", 1);
        pessoa(404, "INATIVO", "987.654.321-00", "S", "N", 1);
        pessoa(405, "OUTRA EMPRESA", "111.222.333-44", "S", "S", 2);
        pessoa(406, "FORNECEDOR", "22.333.444/0001-55", "N", "S", 1);
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, TIPO, CODBARRA, REFERENCIA, UNIDADE, "
                       "PR_CUSTO, PR_VENDA, QTD_ATUAL) VALUES (20, 'ARROZ 5KG', 1, 'S', 'REVENDA', '7891234500014', "
                       "'ARZ', 'UN', 12.34, 19.99, 7.5)");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA) VALUES (21, 'INATIVO', 1, 'N', 1)");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA) VALUES (22, 'FILIAL', 2, 'S', 1)");
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO) VALUES (5, 'MARIA', 'S')");
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO) VALUES (6, 'JOAO', 'N')");
        dados->Commit();
        // Rows the app already has: a customer by its document, a seller and a product by code,
        // and a city the app named its own way.
        app().Root("INSERT INTO pessoa (cnpj, razao) VALUES ('12345678901', 'NOME ANTIGO')");
        // The old names and the price of 1 differ from the shop's values, so a row left untouched
        // shows up in the checks.
        app().Root("INSERT INTO vendedor (codigo, nome) VALUES (5, 'ANTIGA')");
        app().Root("INSERT INTO produto (codigo, descricao, pr_venda) VALUES (20, 'ANTIGO', 1)");
        app().Root("INSERT INTO cidade (codigo, descricao, coduf, uf) VALUES (3550308, 'SAMPA', 35, 'SP')");
    }
    int contaApp(const char* tabela) { return valorApp(QString("SELECT COUNT(*) FROM %1").arg(tabela)).toInt(); }
};

TEST_F(Sincronizacao, QuatroPassosGravamOAplicativoSemDuplicar)
{
    TSincronizacao s(*dados, web);
    QVector<int> pausas;
    // Recording the pauses replaces the real waiting.
    s.Pausa = [&](int ms) { pausas.append(ms); };
    QStringList progresso;
    s.Sincroniza({}, [&](const QString& passo, int pos) { progresso << QString("%1:%2").arg(passo).arg(pos); });
    EXPECT_EQ(pausas, (QVector<int>{500, 500, 500}));
    // Entries read "step:position", so ":0" is a call with an empty step name at position 0.
    EXPECT_EQ(progresso.first(), ":0");
    EXPECT_EQ(progresso.last(), ":100");
    for (const char* passo : {"Clientes", "Cidades", "Produtos", "Vendedores"})
        EXPECT_TRUE(progresso.join(' ').contains(passo)) << passo;

    // Customers of the company, active: matched by the bare document, one row each without one.
    EXPECT_EQ(contaApp("pessoa"), 3);
    // The seeded row holds the digits of 123.456.789-01 without punctuation. Customer 401 must
    // land on it, and with 402 and 403 inserted the count is 3, not 4.
    EXPECT_EQ(valorApp("SELECT razao FROM pessoa WHERE cnpj = '12345678901'").toString(), "CLIENTE CPF");
    EXPECT_EQ(valorApp("SELECT codigolocal FROM pessoa WHERE cnpj = '12345678901'").toInt(), 401);
    EXPECT_EQ(valorApp("SELECT ie FROM pessoa WHERE codigolocal = 401").toString(), "123456");
    // 401 has no phone and gets ten zeros; 402 below keeps its own number.
    EXPECT_EQ(valorApp("SELECT celular1 FROM pessoa WHERE codigolocal = 401").toString(), "0000000000");
    EXPECT_EQ(valorApp("SELECT celular1 FROM pessoa WHERE codigolocal = 402").toString(), "11988887777");
    // CONCAT gives NULL if any part is NULL, so this match also proves that complemento was stored
    // as an empty string.
    EXPECT_EQ(valorApp("SELECT CONCAT(isento, '|', complemento, '|', codmun, '|', numero) FROM pessoa WHERE codigolocal = 402")
                  .toString(),
              "0||3550308|10");
    EXPECT_EQ(valorApp("SELECT COUNT(*) FROM pessoa WHERE codigolocal IN (402, 403)").toInt(), 2);
    // Cities: all the shop's, the one already there left as the app named it.
    EXPECT_EQ(contaApp("cidade"), valor("SELECT COUNT(*) FROM CIDADE").toInt());
    EXPECT_EQ(valorApp("SELECT descricao FROM cidade WHERE codigo = 3550308").toString(), "SAMPA");
    // Products of the company, active, by code.
    EXPECT_EQ(contaApp("produto"), 1);
    // The server builds the text, so amounts show the column's scale: 7.5 in the shop reads 7.50
    // here.
    EXPECT_EQ(valorApp("SELECT CONCAT(descricao, '|', tipo, '|', codbarra, '|', referencia, '|', unidade, '|', pr_custo, "
                       "'|', pr_venda, '|', qtd_atual) FROM produto WHERE codigo = 20")
                  .toString(),
              "ARROZ 5KG|REVENDA|7891234500014|ARZ|UN|12.34|19.99|7.50");
    // Active sellers, by code.
    EXPECT_EQ(contaApp("vendedor"), 1);
    EXPECT_EQ(valorApp("SELECT nome FROM vendedor WHERE codigo = 5").toString(), "MARIA");

    // Once more: the same rows, nothing doubled; a renamed customer follows.
    dados->Executa("UPDATE PESSOA SET RAZAO = 'SEM DOC A NOVO' WHERE CODIGO = 402");
    dados->Commit();
    // Customer 402 has no document to match on, so a count still at 3 with the new name shows that
    // the row was found again through codigolocal.
    s.Sincroniza({});
    EXPECT_EQ(contaApp("pessoa"), 3);
    EXPECT_EQ(valorApp("SELECT razao FROM pessoa WHERE codigolocal = 402").toString(), "SEM DOC A NOVO");
    EXPECT_EQ(contaApp("cidade"), valor("SELECT COUNT(*) FROM CIDADE").toInt());
    EXPECT_EQ(contaApp("produto"), 1);
    EXPECT_EQ(contaApp("vendedor"), 1);
}

TEST_F(Sincronizacao, SoOsPassosMarcados)
{
    TSincronizacao s(*dados, web);
    QVector<int> pausas;
    s.Pausa = [&](int ms) { pausas.append(ms); };
    QVector<int> posicoes;
    // An empty TPassos ran all four steps in the test above, so the flags start as true; clearing
    // two leaves products and sellers.
    TSincronizacao::TPassos passos;
    passos.clientes = false;
    passos.cidades = false;
    s.Sincroniza(passos, [&](const QString&, int pos) { posicoes.append(pos); });
    EXPECT_EQ(posicoes.first(), 0);
    EXPECT_EQ(posicoes.last(), 100);
    // Two steps give two pauses, while the full run gives three for four, so the count is not
    // simply steps minus one.
    EXPECT_EQ(pausas.size(), 2);
    EXPECT_EQ(contaApp("pessoa"), 1); // only the row that was there
    EXPECT_EQ(contaApp("cidade"), 1);
    // Shows that the chosen steps really ran, since both seeded names have been replaced.
    EXPECT_EQ(valorApp("SELECT descricao FROM produto WHERE codigo = 20").toString(), "ARROZ 5KG");
    EXPECT_EQ(valorApp("SELECT nome FROM vendedor WHERE codigo = 5").toString(), "MARIA");
}

// A step that fails leaves the app as it was for that step.
TEST_F(Sincronizacao, PassoQueFalhaNaoDeixaMetade)
{
    // Only INSERT is taken away, so updating the seeded customer stays possible while adding 402
    // or 403 must fail.
    app().Root("REVOKE INSERT ON forca.pessoa FROM 'forca'@'127.0.0.1'");
    TSincronizacao s(*dados, web);
    s.Pausa = {};
    // EnviaClientes is called directly, with Pausa left empty, so the step's own exception reaches
    // the test.
    EXPECT_THROW(s.EnviaClientes(), EDadosWeb);
    // The old name shows that no update made before the failure was kept, and the count of 1 that
    // no new row was.
    EXPECT_EQ(valorApp("SELECT razao FROM pessoa WHERE cnpj = '12345678901'").toString(), "NOME ANTIGO");
    EXPECT_EQ(contaApp("pessoa"), 1);
}

} // namespace
