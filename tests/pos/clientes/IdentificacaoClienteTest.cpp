/*
 * Exercises customer identification at the counter against a test database: quick registration,
 * the search list, and the dialog that hands a chosen customer back. The first three tests call
 * the service directly and compare its answers with the PESSOA rows. The last one opens the dialog
 * with a scripted handler that reads its fields and presses its button in place of a user. Later
 * steps in a test build on rows left by earlier ones, so the order of calls matters.
 */
#include "pos/clientes/IdentificacaoCliente.h"
#include "pos/clientes/telas/FrmIdentificaCliente.h"
#include "tests/support/db/PessoasTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

using clientes::TIdentificacaoCliente;

class Identificacao : public testsupport::PessoasTeste
{
protected:
    int Pessoas() { return dados->Valor("SELECT COUNT(*) FROM PESSOA").toInt(); }
};

TEST_F(Identificacao, ExpressRegistrationChecksTheCpfAndReusesAnExistingOne)
{
    struct Caso
    {
        const char* cpf;
        bool aceito;
    };
    // 111.111.111-11 satisfies the check-digit arithmetic (both digits come out as 1), so refusing
    // it takes a separate rule for repeated digits. 52998224724 is wrong in its last digit alone,
    // and 5299822472 is one digit short.
    const Caso casos[] = {{"52998224725", true}, {"111.111.111-11", false}, {"52998224724", false},
                          {"5299822472", false},  {"", false},               {"529.982.247-25", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cpf);
        // The first and last cases carry the same CPF. Without emptying the table, the last would
        // be answered with the existing person instead of a new registration.
        dados->Executa("DELETE FROM PESSOA");
        dados->Commit();
        TIdentificacaoCliente id(*dados);
        const auto r = id.CadastroExpresso("Maria da Silva", QString::fromLatin1(c.cpf), "11 99999-0000");
        EXPECT_EQ(r.ok, c.aceito);
        EXPECT_EQ(Pessoas(), c.aceito ? 1 : 0);
        if (!c.aceito) EXPECT_EQ(r.mensagem, QString::fromUtf8("CPF inválido. Confira os dígitos."));
        if (c.aceito) {
            QSqlQuery q = dados->Executa("SELECT RAZAO, FANTASIA, CNPJ, FONE1, CLI, FORN, ATIVO, TIPO FROM PESSOA WHERE CODIGO = ?",
                                         {r.codigo});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString().trimmed(), "MARIA DA SILVA");
            EXPECT_EQ(q.value(2).toString().trimmed(), "52998224725");
            EXPECT_EQ(q.value(3).toString().trimmed(), "11 99999-0000");
            EXPECT_EQ(q.value(7).toString().trimmed(), QString::fromUtf8("FÍSICA"));
            EXPECT_TRUE(r.mensagem.startsWith(QString::fromUtf8("Cliente cadastrado (cód. ")));
        }
    }
    // The same CPF again, punctuated: the existing person is used and nothing is written.
    TIdentificacaoCliente id(*dados);
    // The table above ends with an accepted case, so MARIA DA SILVA is still stored and this count
    // is 1. Ending it with a refused case would leave nobody to reuse.
    const int antes = Pessoas();
    const auto r = id.CadastroExpresso("OUTRO NOME", "529.982.247-25", {});
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.existente);
    EXPECT_EQ(r.nome, "MARIA DA SILVA");
    EXPECT_EQ(Pessoas(), antes);
    EXPECT_EQ(r.mensagem, QString::fromUtf8("Este CPF já está cadastrado para \"MARIA DA SILVA\". Usando o cadastro existente."));
    // Names of two letters are refused, three accepted.
    EXPECT_EQ(id.CadastroExpresso("AB", "39053344705", {}).mensagem, "Informe o nome completo do cliente.");
    EXPECT_TRUE(id.CadastroExpresso("ABC", "39053344705", {}).ok);
}

TEST_F(Identificacao, TwoTerminalsRegisteringGetDistinctCodes)
{
    auto outra = OutraConexao();
    outra->idEmpresa = 1;
    TIdentificacaoCliente a(*dados), b(*outra);
    const auto ra = a.CadastroExpresso("CLIENTE A", "52998224725", {});
    const auto rb = b.CadastroExpresso("CLIENTE B", "39053344705", {});
    ASSERT_TRUE(ra.ok);
    ASSERT_TRUE(rb.ok);
    EXPECT_NE(ra.codigo, rb.codigo);
    // A person written by an older program with the greatest code + 1 does not collide either.
    const int livre = dados->Valor("SELECT MAX(CODIGO) + 1 FROM PESSOA").toInt();
    // Takes the next code by hand between two registrations, so a service that simply counted on
    // from its own last code would collide here.
    Pessoa("ANTIGO", {}, livre);
    const auto rc = a.CadastroExpresso("CLIENTE C", "11144477735", {});
    ASSERT_TRUE(rc.ok);
    EXPECT_NE(rc.codigo, livre);
}

TEST_F(Identificacao, SearchByNameOrDocumentNeverListsTheDefaultCustomer)
{
    const int padrao = Pessoa("CONSUMIDOR FINAL", "529.982.247-25");
    // The UPDATE below changes nothing on an empty table, which would leave no default customer to
    // hide.
    if (!dados->Valor("SELECT FIRST 1 1 FROM VENDAS_PARAMETROS").isValid())
        dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA) VALUES (1)");
    dados->Executa("UPDATE VENDAS_PARAMETROS SET CLIENTE_PADRAO = ?", {padrao});
    // The ten digits sit in the name, and this person shares a CPF with JOAO, stored once with
    // punctuation and once without.
    const int maria = Pessoa("MARIA 1199998888", "390.533.447-05");
    const int joao = Pessoa("JOAO", "39053344705");
    const int inativo = Pessoa("MARIA INATIVA", "11144477735");
    dados->Executa("UPDATE PESSOA SET ATIVO = 'N' WHERE CODIGO = ?", {inativo});
    dados->Commit();
    TIdentificacaoCliente id(*dados);
    auto codigos = [&](const QString& t) {
        QList<int> r;
        for (const auto& c : id.Buscar(t)) r << c.codigo;
        return r;
    };
    EXPECT_EQ(codigos("maria"), QList<int>{maria});
    EXPECT_EQ(codigos("1199998888"), QList<int>{maria}); // ten digits: a name search
    EXPECT_EQ(codigos("390.533.447-05"), (QList<int>{joao, maria}));
    // This CPF belongs to the default customer alone, so even an exact document match stays
    // hidden.
    EXPECT_EQ(codigos("52998224725"), QList<int>{});
    EXPECT_EQ(codigos("100%"), QList<int>{});
}

TEST_F(Identificacao, ExecutarSearchesTheSuggestionAndHandsBackTheChoice)
{
    const int joao = Pessoa("JOAO", "390.533.447-05");
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    QString busca, cpf;
    int linhas = -1;
    janelas->Ao<clientes::TfrmIdentificaCliente>([&](clientes::TfrmIdentificaCliente& f) {
        busca = f.edtBusca->text();
        cpf = f.edtCPF->text();
        linhas = f.grdClientes->rowCount();
        // No row is selected by the test, so the single hit must already be the current choice.
        f.btnUsarClick();
        return f.result();
    });
    int codigo = -1;
    QString nome;
    EXPECT_TRUE(clientes::TfrmIdentificaCliente::Executar(*dados, " 390.533.447-05 ", codigo, nome));
    EXPECT_EQ(busca, "390.533.447-05");
    EXPECT_EQ(cpf, "390.533.447-05");
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(codigo, joao);
    EXPECT_EQ(nome, "JOAO");
    // Nothing searched: F2 asks to search first and the dialog stays.
    janelas->Ao<clientes::TfrmIdentificaCliente>([&](clientes::TfrmIdentificaCliente& f) {
        f.btnUsarClick();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(clientes::TfrmIdentificaCliente::Executar(*dados, {}, codigo, nome));
    // codigo still held JOAO's code from the first call, so 0 shows that a cancelled dialog clears
    // it.
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(dialogos->registros.last().texto, "Busque e selecione um cliente na lista.");
}

} // namespace
