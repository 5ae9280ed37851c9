/*
 * Exercises the quick registration of a person, both its logic and its dialog, against a real test
 * database and a local HTTPS server that plays the postcode service. The fixture starts the server
 * and installs a lookup client that points to it. Most of the tests then fill a record, look up
 * the address, save, and read PESSOA back by SQL. Questions are answered from dialogos->respostas,
 * which has to be set before the call that asks, and the messages shown are read through Textos().
 */
#include "backoffice/empresa/ConsultasWeb.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "pos/clientes/CadPessoaRapido.h"
#include "pos/clientes/telas/FrmCadPessoaRapido.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/db/PessoasTeste.h"

#include <QComboBox>
#include <QLineEdit>
#include <optional>

namespace {

using clientes::TCadPessoaRapido;

// The postcode service on 127.0.0.1: one postcode of a city the table knows, one of a city it
// does not, anything else unknown.
class CadastroRapido : public testsupport::PessoasTeste
{
protected:
    void SetUp() override
    {
        PessoasTeste::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // rest from running on a half-prepared fixture.
        if (HasFatalFailure()) return;
        // The route accepts digits only. The postcode typed as "13010-000" therefore has to be
        // asked for as 13010000, or no handler would match.
        srv.srv().Get(R"(/ws/(\d+)/json)", [this](const httplib::Request& req, httplib::Response& res) {
            // Keeps the request, so that a test can later count the lookups and read their
            // headers.
            srv.registrar(req);
            const std::string cep = req.matches[1];
            if (cep == "13010000")
                res.set_content(R"({"cep":"13010-000","logradouro":"Rua das Flores","complemento":"fundos",)"
                                R"("bairro":"Centro","localidade":"Campinas","uf":"SP","ibge":"3509502"})",
                                "application/json");
            else if (cep == "99999000")
                res.set_content(R"({"cep":"99999-000","logradouro":"Rua Nova","bairro":"Vila","localidade":"Lugar Novo",)"
                                R"("uf":"SP","ibge":"3599999"})",
                                "application/json");
            else res.set_content(R"({"erro": true})", "application/json");
        });
        // Started once the route is in place, so no request can arrive before its handler exists.
        srv.start();
        // The client gets the CA file of the same test PKI that supplies the server's certificate.
        // The key given here is the one expected later in the Authorization header.
        cep.emplace(std::make_unique<empresa::TConsultaCepWeb>(
            srv.url("/ws"), QStringList{testsupport::TestPki::get().caFile}, QString("CHAVE-CEP-XYZ")));
    }
    void TearDown() override
    {
        // Dropped before the base teardown, while the server it points to still exists as a
        // member.
        cep.reset();
        PessoasTeste::TearDown();
    }
    // A new person with every required field but the address, typed by the cashier.
    void Preencher(TCadPessoaRapido& c, const char* cepDigitado)
    {
        // Code 0 opens a new record; the dialog test passes an existing code instead.
        c.Abrir(0);
        c.qryPessoas().Define("RAZAO", "JOAO ENTREGA");
        c.qryPessoas().Define("NUMERO", "45");
        // Typed with its mask on purpose: the first test expects 11987654321 in the table.
        c.qryPessoas().Define("CELULAR1", "(11)9 8765-4321");
        // Only sets the field. The address stays blank until the test calls BuscarCep.
        c.qryPessoas().Define("CEP", QString::fromLatin1(cepDigitado));
    }
    // Declared before cep, so it is also destroyed after it.
    testsupport::TestHttpsServer srv{testsupport::TestPki::get().servidorCertFile,
                                     testsupport::TestPki::get().servidorKeyFile};
    std::optional<TServico<empresa::IConsultaCep>::Troca> cep;
};

TEST_F(CadastroRapido, PostcodeFillsTheAddressWithTheCityCodeOfTheLocalTable)
{
    struct Caso
    {
        const char* nome;
        const char* cep;
        const char* municipio;
        int codmun; // from CIDADE, never the service's code
    };
    // In the second case the service sends 3599999, but the city is not in the local table, so the
    // expected code is 0. The names also change case, from "Campinas" to "CAMPINAS".
    const Caso casos[] = {{"city in the table", "13010-000", "CAMPINAS", 3509502},
                          {"city missing from the table", "99999000", "LUGAR NOVO", 0}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TCadPessoaRapido c(*dados);
        Preencher(c, k.cep);
        ASSERT_TRUE(c.BuscarCep()) << Textos().join(" | ").toStdString();
        const TEditorRegistro& p = c.qryPessoas();
        EXPECT_EQ(p.Texto("MUNICIPIO"), k.municipio);
        EXPECT_EQ(p.Inteiro("CODMUN"), k.codmun);
        EXPECT_EQ(p.Texto("UF"), "SP");
        EXPECT_FALSE(p.Texto("ENDERECO").isEmpty());
        // The save goes through with a city name, with or without its code.
        ASSERT_TRUE(c.Salvar()) << Textos().join(" | ").toStdString();
        // Read back by SQL, so the checks below cover what was stored and not just what the editor
        // holds.
        QSqlQuery q = dados->Executa("SELECT CODMUN, MUNICIPIO, CELULAR1, CEP, CLI, ATIVO, EMPRESA FROM PESSOA WHERE CODIGO = ?",
                                     {p.Inteiro("CODIGO")});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), k.codmun);
        EXPECT_EQ(q.value(1).toString().trimmed(), k.municipio);
        EXPECT_EQ(q.value(2).toString().trimmed(), "11987654321"); // stored without the mask
        // Both spellings end up as eight digits: "13010-000" is stored as 13010000, and 99999000
        // stays as it is.
        EXPECT_EQ(q.value(3).toString().trimmed(), QString::fromLatin1(k.cep).remove('-'));
        EXPECT_EQ(q.value(4).toString().trimmed(), "S");
        EXPECT_EQ(q.value(6).toInt(), 1);
    }
    const auto reqs = srv.requisicoes();
    // One request for each of the two cases: saving does not look the postcode up again.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].header("Authorization"), "Token token=CHAVE-CEP-XYZ");
    // The access key travels to the service and never into a log.
    EXPECT_FALSE(testsupport::TextoDosLogs(TLog::Raiz()).contains("CHAVE-CEP-XYZ"));
}

// The server answers this postcode with a normal status and {"erro": true}, so the refusal can
// only be recognised from the body.
TEST_F(CadastroRapido, AnUnknownPostcodeFillsNothing)
{
    TCadPessoaRapido c(*dados);
    Preencher(c, "01001999");
    EXPECT_FALSE(c.BuscarCep());
    EXPECT_EQ(Textos().value(0), QString::fromUtf8("Nenhum Endereço encontrado"));
    EXPECT_TRUE(c.qryPessoas().Texto("ENDERECO").isEmpty());
}

TEST_F(CadastroRapido, SaveStopsAtTheFirstBlankRequiredField)
{
    struct Caso
    {
        const char* coluna;
        const char* mensagem;
    };
    // Each case blanks one field of an otherwise complete record, so the message can only come
    // from that field.
    const Caso casos[] = {{"RAZAO", "Digite o NOME!"},     {"ENDERECO", "Digite o ENDEREÇO!"},
                          {"NUMERO", "Digite o NÚMERO!"},  {"BAIRRO", "Digite o BAIRRO!"},
                          {"MUNICIPIO", "Digite o MUNICIPIO!"}, {"CEP", "Digite o CEP!"},
                          {"UF", "Digite o UF!"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.coluna);
        // Leaves only this case's messages in the list read below.
        dialogos->registros.clear();
        TCadPessoaRapido c(*dados);
        Preencher(c, "13010000");
        // Fills street, district, city and state, which Preencher leaves out; without them another
        // field would stop the save first.
        ASSERT_TRUE(c.BuscarCep());
        // Spaces instead of an empty text: a field of blanks has to count as missing.
        c.qryPessoas().Define(QString::fromLatin1(k.coluna), "   ");
        EXPECT_FALSE(c.Salvar());
        EXPECT_EQ(Textos().last(), QString::fromUtf8(k.mensagem));
        // Still 0 in every round, so no earlier case has left a person behind either.
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PESSOA").toInt(), 0);
    }
}

TEST_F(CadastroRapido, ANewPersonHasTheCounterDefaultsAndAFreshCode)
{
    // Has the same name that Preencher types, which is what makes Salvar ask.
    const int existente = Pessoa("JOAO ENTREGA");
    TCadPessoaRapido c(*dados);
    Preencher(c, "13010000");
    ASSERT_TRUE(c.BuscarCep());
    const TEditorRegistro& p = c.qryPessoas();
    EXPECT_EQ(p.Texto("TIPO"), QString::fromUtf8("FÍSICA"));
    EXPECT_EQ(p.Texto("CNPJ"), "000.000.000-00");
    EXPECT_EQ(p.Texto("ISENTO"), "2");
    // The same name asks; No keeps everything as it was.
    dialogos->respostas = {0};
    // The queued 0 is the No. The count below stays at 1, the person inserted at the start.
    EXPECT_FALSE(c.Salvar());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PESSOA").toInt(), 1);
    // Another terminal saved a person with the proposed code meanwhile: the save takes another.
    const int proposto = p.Inteiro("CODIGO");
    // A second connection has its own transaction and so stands in for the other terminal.
    auto outra = OutraConexao();
    outra->Executa("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, TIPO, ATIVO, CLI) VALUES (?, 1, 'OUTRO', 'FÍSICA', 'S', 'S')",
                   {proposto});
    // Until this commit the row belongs to the other connection's transaction alone.
    outra->Commit();
    // The name is still a duplicate, so the question comes again; this time 1 answers Yes.
    dialogos->respostas = {1};
    ASSERT_TRUE(c.Salvar()) << Textos().join(" | ").toStdString();
    // Read again after the save, because Salvar may replace the code proposed when the record was
    // opened.
    const int gravado = c.qryPessoas().Inteiro("CODIGO");
    EXPECT_NE(gravado, proposto);
    EXPECT_NE(gravado, existente);
    // The other terminal's person must survive: the new one may not overwrite it under the same
    // code.
    EXPECT_EQ(dados->Valor("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?", {proposto}).toString().trimmed(), "OUTRO");
    // Two rows: the one inserted at the start and the one just saved.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PESSOA WHERE RAZAO = 'JOAO ENTREGA'").toInt(), 2);
}

TEST_F(CadastroRapido, AnExistingPersonIsEditedAndEscapeDiscards)
{
    const int codigo = Pessoa("MARIA DELIVERY");
    {
        clientes::TfrmCadPessoaRapido f(*dados);
        f.AbrirCodigo(codigo);
        // Called directly because the dialog is never shown, and the same goes for the exit and
        // click handlers below.
        f.FormShow();
        EXPECT_EQ(f.edtNome->text(), "MARIA DELIVERY");
        // The combo carries the city's code as item data, so the selection is checked by code and
        // not by its text.
        EXPECT_EQ(f.cbCidade->currentData().toInt(), 3550308);
        f.edtApelido->clear();
        // Leaving the nickname empty copies the name into it; the value is stored in FANTASIA, as
        // the query below shows.
        f.edtApelidoExit();
        EXPECT_EQ(f.edtApelido->text(), "MARIA DELIVERY");
        f.edtEndereco->setText("RUA A");
        f.edtNumero->setText("10");
        f.edtBairro->setText("CENTRO");
        f.edtCEP->setText("01001000");
        f.edtCelular->setText("11912345678");
        f.btnSalvarClick();
        EXPECT_EQ(f.result(), QDialog::Accepted) << Textos().join(" | ").toStdString();
    }
    QSqlQuery q = dados->Executa("SELECT ENDERECO, FANTASIA, CELULAR1, MUNICIPIO FROM PESSOA WHERE CODIGO = ?", {codigo});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "RUA A");
    EXPECT_EQ(q.value(1).toString().trimmed(), "MARIA DELIVERY");
    EXPECT_EQ(q.value(2).toString().trimmed(), "11912345678");
    // The city was not touched in the dialog, so it has to come through the save unchanged.
    EXPECT_EQ(q.value(3).toString().trimmed(), "SAO PAULO");
    // Esc asks; Yes drops what was typed.
    clientes::TfrmCadPessoaRapido f(*dados);
    f.AbrirCodigo(codigo);
    f.FormShow();
    f.edtEndereco->setText("RUA DESCARTADA");
    dialogos->respostas = {1};
    // QDialog calls reject() on Esc, so this takes the same path as the key.
    f.reject();
    EXPECT_EQ(Textos().last(), "Tem Certeza de que deseja sair da tela?");
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The dialog's result says nothing about the record, so the end of the edit is checked
    // separately, and the stored street must still be the one saved earlier.
    EXPECT_FALSE(f.Cadastro().qryPessoas().EmEdicao());
    EXPECT_EQ(dados->Valor("SELECT ENDERECO FROM PESSOA WHERE CODIGO = ?", {codigo}).toString().trimmed(), "RUA A");
}

} // namespace
