// Carriers without windows: the checks of a save in their order, the new carrier's starting values,
// the postcode and CNPJ look-ups at local services, the drivers, and the list's bound search.
#include "backoffice/empresa/ConsultasWeb.h"
#include "backoffice/transporte/Transportadoras.h"
#include "common/base/Servico.h"
#include "common/base/Validadores.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/PessoasTeste.h"

#include <optional>

namespace {

using transporte::TCadastroTransp;
using transporte::TListaTransp;
using transporte::TMotorista;

// Decodes explicitly as UTF-8, so the const char* fields of the case tables can hold accented text
// such as JURÍDICA.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Starts from empty carrier and driver tables on top of the people fixture. Tests have two ways
// in: Completa fills a record through the class under test and leaves it unsaved, while Inserir
// writes a row straight to the table, past the checks of a save.
class Transportadoras : public testsupport::PessoasTeste
{
protected:
    void SetUp() override
    {
        PessoasTeste::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it must be asked
        // about here before dados is used.
        if (HasFatalFailure()) return;
        // Drivers hold their carrier's code in FK_TRANSPORTADORA, so they go before the rows they
        // point at.
        dados->Executa("DELETE FROM TRANSPORTADORA_MOTORISTA");
        dados->Executa("DELETE FROM TRANSPORTADORA");
        dados->Commit();
    }
    // A carrier being registered with everything a save needs.
    void Completa(TCadastroTransp& c, const char* pessoa, const char* documento)
    {
        // A failed ASSERT leaves only Completa, not the test that called it. City and state are
        // not filled below because Novo brings them from the company. The record stays in edit, so
        // a test can spoil one field before it saves.
        ASSERT_TRUE(c.Novo());
        TConjuntoDados& t = c.Transp();
        t.Define("PESSOA", u(pessoa));
        t.Define("CNPJ", u(documento));
        t.Define("NOME", "TRANSPORTES SUL LTDA");
        t.Define("ENDERECO", "RUA A");
        t.Define("NUMERO", "10");
        t.Define("BAIRRO", "CENTRO");
    }
    // Commits at once, so the row counts as another terminal's work for a record already open. It
    // can hold what a save would not be asked for, such as a chosen code, an empty CNPJ or another
    // company. State and person type are fixed.
    int Inserir(int codigo, const char* nome, const char* apelido, const char* cnpj, const char* cidade, const char* ativo,
                int empresa = 1)
    {
        dados->Executa("INSERT INTO TRANSPORTADORA (CODIGO, EMPRESA, NOME, APELIDO, CNPJ, CIDADE, UF, ATIVO, PESSOA) "
                       "VALUES (?, ?, ?, ?, ?, ?, 'SP', ?, ?)",
                       {codigo, empresa, u(nome), u(apelido), u(cnpj), u(cidade), u(ativo), u("JURÍDICA")});
        dados->Commit();
        return codigo;
    }
};

TEST_F(Transportadoras, NovaComecaNaCidadeDaEmpresaEGanhaOCodigoAoGravar)
{
    TCadastroTransp c(*dados);
    Completa(c, "FÍSICA", "000.000.000-00");
    TConjuntoDados& t = c.Transp();
    // The table is empty, so the code shown is 1. Nothing is stored yet and the number is not
    // reserved.
    EXPECT_EQ(t.Inteiro("CODIGO"), 1);
    EXPECT_EQ(t.Texto("ATIVO"), "S");
    EXPECT_EQ(t.Inteiro("EMPRESA"), 1);
    EXPECT_EQ(t.Texto("UF"), "SP");
    EXPECT_EQ(t.Inteiro("COD_CIDADE"), 3550308);
    EXPECT_EQ(t.Texto("CIDADE"), "SAO PAULO");
    // Another terminal took code 1 meanwhile: the save takes the next one.
    Inserir(1, "OUTRA", "OUTRA", "", "SAO PAULO", "S");
    ASSERT_TRUE(c.Gravar()) << Textos().join(" | ").toStdString();
    EXPECT_EQ(t.Inteiro("CODIGO"), 2);
    // Completa never fills APELIDO; the stored value shows that the save itself copies the name
    // into an empty nickname.
    EXPECT_EQ(dados->Valor("SELECT APELIDO FROM TRANSPORTADORA WHERE CODIGO = 2").toString(), "TRANSPORTES SUL LTDA");
}

TEST_F(Transportadoras, GravarVerificaNaOrdem)
{
    // The expected texts are taken from the validators themselves, so a change in their wording
    // does not break the table below. Only the message is wanted, hence the dropped result. Both
    // documents differ from a valid one in the last check digit: 82 for 81, and 26 for 25.
    QString erroCnpj;
    (void)Validadores::ValidarCNPJ("11.222.333/0001-82", &erroCnpj);
    QString erroCpf;
    (void)Validadores::ValidarCPF("529.982.247-26", &erroCpf);
    struct Caso
    {
        const char* nome;
        const char* pessoa;
        const char* documento;
        const char* ie;
        const char* coluna; // emptied before the save
        QString esperado;   // empty: saved
        // The column Gravar names through its out parameter when it refuses; not compared for the
        // rows that are saved.
        const char* campo;
    };
    // Each refused row leaves one thing wrong in an otherwise complete record, so the message
    // tells which check stopped the save. The all-zero documents belong to the accepted rows: they
    // pass where a wrong check digit does not.
    const Caso casos[] = {
        {"an all-zero CPF", "FÍSICA", "000.000.000-00", "", nullptr, {}, ""},
        {"an all-zero CNPJ", "JURÍDICA", "00.000.000/0000-00", "", nullptr, {}, ""},
        {"a company with an empty IE", "JURÍDICA", "11.222.333/0001-81", "", nullptr, {}, ""},
        {"a company with a valid IE of its state", "JURÍDICA", "11.222.333/0001-81", "110.042.490.114", nullptr, {}, ""},
        {"a person's identity number is never checked", "FÍSICA", "529.982.247-25", "12345", nullptr, {}, ""},
        {"no person type", "", "529.982.247-25", "", nullptr, "Digite o Tipo de Pessoa!", "PESSOA"},
        {"the mask's punctuation only", "FÍSICA", "   .   .   -  ", "", nullptr, "Digite CNPJ!", "CNPJ"},
        {"no name", "FÍSICA", "529.982.247-25", "", "NOME", "Digite NOME!", "NOME"},
        {"an invalid CNPJ", "JURÍDICA", "11.222.333/0001-82", "", nullptr, erroCnpj, "CNPJ"},
        {"an invalid CPF", "FÍSICA", "529.982.247-26", "", nullptr, erroCpf, "CNPJ"},
        {"an IE that is not of the carrier's state", "JURÍDICA", "11.222.333/0001-81", "123", nullptr, "*", "IE"},
        {"no address", "FÍSICA", "529.982.247-25", "", "ENDERECO", u("Digite ENDEREÇO!"), "ENDERECO"},
        {"no district", "FÍSICA", "529.982.247-25", "", "BAIRRO", "Digite BAIRRO!", "BAIRRO"},
        {"no city", "FÍSICA", "529.982.247-25", "", "CIDADE", "Digite MUNICIPIO!", "COD_CIDADE"},
        {"no state", "FÍSICA", "529.982.247-25", "", "UF", "Digite UF!", "UF"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The dialog log is shared by the whole test, and the count of exactly one text below
        // holds only if earlier cases are forgotten.
        dialogos->registros.clear();
        TCadastroTransp c(*dados);
        Completa(c, k.pessoa, k.documento);
        c.Transp().Define("IE", u(k.ie));
        // Must follow Completa, which would fill the column again. CIDADE and UF were not typed at
        // all: this empties what Novo brought from the company.
        if (k.coluna) c.Transp().Define(k.coluna, QString());
        // Rows saved by earlier cases stay in the table, so the count is compared with the one
        // just before this save and not with a fixed number.
        const int antes = dados->Valor("SELECT COUNT(*) FROM TRANSPORTADORA").toInt();
        QString campo;
        const bool gravou = c.Gravar(&campo);
        const int depois = dados->Valor("SELECT COUNT(*) FROM TRANSPORTADORA").toInt();
        // An unset QString counts as empty too, which is how the saved rows are marked with {}.
        if (k.esperado.isEmpty()) {
            EXPECT_TRUE(gravou) << Textos().join(" | ").toStdString();
            EXPECT_EQ(depois, antes + 1);
            continue;
        }
        EXPECT_FALSE(gravou);
        EXPECT_EQ(depois, antes);
        // A refusal must not close the record, or what was typed could not be corrected and saved
        // again.
        EXPECT_TRUE(c.Transp().EmEdicao());
        EXPECT_EQ(campo, k.campo);
        // One text only: the save stops at the first check that fails. The assertion is fatal
        // because the next lines read element 0.
        ASSERT_EQ(Textos().size(), 1);
        // An asterisk asks for some message without fixing its wording, used for the state
        // registration.
        if (k.esperado != "*") EXPECT_EQ(Textos()[0], k.esperado);
        else EXPECT_FALSE(Textos()[0].isEmpty());
    }
}

// Completa leaves APELIDO empty, so the first call copies the name. The second call finds SULZINHO
// and must leave it alone.
TEST_F(Transportadoras, ApelidoVazioCopiaONome)
{
    TCadastroTransp c(*dados);
    Completa(c, "FÍSICA", "000.000.000-00");
    c.ApelidoSaiu();
    EXPECT_EQ(c.Transp().Texto("APELIDO"), "TRANSPORTES SUL LTDA");
    c.Transp().Define("APELIDO", "SULZINHO");
    c.ApelidoSaiu();
    EXPECT_EQ(c.Transp().Texto("APELIDO"), "SULZINHO");
}

TEST_F(Transportadoras, MotoristaGravaATransportadoraAntesEComOsSeusChecks)
{
    TCadastroTransp c(*dados);
    Completa(c, "JURÍDICA", "11.222.333/0001-82"); // not a valid CNPJ
    TMotorista m;
    m.nome = "joao da silva";
    m.cpf = "529.982.247-25";
    m.validade = QDate(2030, 5, 1);
    // The driver's row needs a carrier that exists, so the carrier is saved first. Its CNPJ is
    // refused here, and neither table may gain a row.
    EXPECT_FALSE(c.GravarMotorista(m));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM TRANSPORTADORA").toInt(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM TRANSPORTADORA_MOTORISTA").toInt(), 0);

    // The same record and the same driver go on after the refusal; only the wrong document is
    // corrected.
    c.Transp().Define("CNPJ", "11.222.333/0001-81");
    ASSERT_TRUE(c.GravarMotorista(m)) << Textos().join(" | ").toStdString();
    // Read after the save, because the save may change the code that Novo showed.
    const int transp = c.Transp().Inteiro("CODIGO");
    EXPECT_TRUE(c.Transp().EmEdicao()); // the form goes on editing the carrier
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM TRANSPORTADORA WHERE CODIGO = ?", {transp}).toInt(), 1);
    const auto ms = c.Motoristas();
    ASSERT_EQ(ms.size(), 1u);
    // The name is stored in capitals and the CPF without its punctuation, so 529.982.247-25
    // becomes 52998224725.
    EXPECT_EQ(ms[0].nome, "JOAO DA SILVA");
    EXPECT_EQ(ms[0].cpf, "52998224725");
    EXPECT_EQ(ms[0].validade, QDate(2030, 5, 1));
    EXPECT_EQ(dados->Valor("SELECT FK_TRANSPORTADORA FROM TRANSPORTADORA_MOTORISTA").toInt(), transp);

    // The copy carries the code of the stored driver. That makes the next save change the row
    // instead of adding one, so the list still has one driver.
    TMotorista outro = ms[0];
    outro.cnh = "12345678900";
    ASSERT_TRUE(c.GravarMotorista(outro));
    EXPECT_EQ(c.Motoristas().size(), 1u);
    EXPECT_EQ(c.Motoristas()[0].cnh, "12345678900");
    c.ExcluirMotorista(outro.codigo);
    EXPECT_TRUE(c.Motoristas().empty());
}

TEST_F(Transportadoras, ListaPorAbaColunaEPesquisaPorParte)
{
    Inserir(1, "TRANSPORTES SUL", "SUL", "11.222.333/0001-81", "CAMPINAS", "S");
    Inserir(2, "RODOSUL CARGAS", "RODO", "22.333.444/0001-05", "SAO PAULO", "S");
    Inserir(3, "EXPRESSO NORTE", "NORTE", "33.444.555/0001-10", "SAO PAULO", "N");
    // The name begins with SUL, but the row is of company 2, so none of the searches below may
    // bring it.
    Inserir(4, "SULISTA DE OUTRA LOJA", "X", "", "SAO PAULO", "S", 2);
    // Keeps the order of the list, so the comparisons check the sorting as well as the rows found.
    const auto codigos = [](const TListaTransp& l) {
        std::vector<int> r;
        for (const auto& x : l.Linhas()) r.push_back(x.codigo);
        return r;
    };
    struct Caso
    {
        const char* nome;
        bool porParte;
        // 0 lists all the company's carriers, 1 the active ones and 2 the inactive ones.
        int aba;
        // The column clicked decides both what is searched and how the list is sorted. The cases
        // use 0 for the code, 1 for the name, 3 for the CNPJ and 5 for the city.
        int coluna;
        const char* texto;
        std::vector<int> esperados;
    };
    // SUL on the name gives nothing from the start, since neither TRANSPORTES SUL nor RODOSUL
    // CARGAS begins with it. By part it gives 2 and then 1, because RODOSUL sorts before
    // TRANSPORTES. The CNPJ is matched from its start even with the by-part setting on. PAULO on
    // the inactive tab leaves out carrier 2, which is in the same city but active.
    const Caso casos[] = {
        {"every carrier of the company", false, 0, 0, "", {1, 2, 3}},
        {"the active ones", false, 1, 0, "", {1, 2}},
        {"the inactive ones", false, 2, 0, "", {3}},
        {"a code, exactly", false, 0, 0, "2", {2}},
        {"a name from its start", false, 0, 1, "SUL", {}},
        {"a name from its start that begins so", false, 0, 1, "RODO", {2}},
        {"a name anywhere when the company searches by part", true, 0, 1, "SUL", {2, 1}},
        {"a CNPJ from its start", true, 0, 3, "22.333", {2}},
        {"a quote typed is only a value", true, 0, 1, "X' OR '1'='1", {}},
        {"a city anywhere, inactive tab", true, 2, 5, "PAULO", {3}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TListaTransp l(*dados);
        l.Pesquisa().DefinirPorParte(k.porParte);
        l.aba = k.aba;
        ASSERT_TRUE(l.Pesquisa().Clicar(k.coluna));
        // Comes last, after the by-part setting, the tab and the column that the search depends
        // on.
        l.Localizar(u(k.texto));
        EXPECT_EQ(codigos(l), k.esperados);
    }
    TListaTransp l(*dados);
    l.aba = 1;
    ASSERT_TRUE(l.Pesquisa().Clicar(1));
    // The description is built from the tab, the text passed in and the column clicked; no search
    // has run on this list.
    EXPECT_EQ(l.Parametro("SUL"), u(" | SITUAÇÃO:Ativos | FILTRO:SUL | ORDENADO: Nome/Razão"));
}

// The postcode and CNPJ services on 127.0.0.1.
class ConsultasTransp : public Transportadoras
{
protected:
    void SetUp() override
    {
        Transportadoras::SetUp();
        if (HasFatalFailure()) return;
        // The handler matches the document without punctuation: 11.222.333/0001-81 must arrive as
        // 11222333000181. Requests are recorded before the answer, so a test can also prove that
        // none was sent.
        srv.srv().Get(R"(/api/cnpj/v1/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            if (std::string(req.matches[1]) == "11222333000181")
                res.set_content(R"({"razao_social": "Transportes Boa Viagem Ltda", "nome_fantasia": "",)"
                                R"( "descricao_tipo_de_logradouro": "AVENIDA", "logradouro": "Brasil",)"
                                R"( "numero": "500", "bairro": "Jardim", "municipio": "Campinas", "uf": "SP",)"
                                R"( "cep": "13010-000", "codigo_municipio_ibge": 3509502})",
                                "application/json");
            else res.set_content(R"({"situacao": "desconhecido"})", "application/json");
        });
        // Takes digits only, so a postcode sent with its hyphen would not reach this handler. An
        // unknown one still gets a normal reply whose body says there was an error.
        srv.srv().Get(R"(/ws/(\d+)/json)", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            if (std::string(req.matches[1]) == "13010000")
                res.set_content(R"({"cep":"13010-000","logradouro":"Rua das Flores","bairro":"Centro",)"
                                R"("localidade":"Campinas","uf":"SP","ibge":"3509502"})",
                                "application/json");
            else res.set_content(R"({"erro": true})", "application/json");
        });
        // The routes are in place before the server starts, and the look-ups below take their
        // addresses from the started server.
        srv.start();
        // The server shows a certificate from the test PKI, so the look-ups are given that
        // authority's file as their root.
        const QStringList raiz{testsupport::TestPki::get().caFile};
        cnpj.emplace(std::make_unique<empresa::TConsultaCnpjWeb>(srv.url("/api/cnpj/v1"), raiz));
        cep.emplace(std::make_unique<empresa::TConsultaCepWeb>(srv.url("/ws"), raiz, QString("K-SECRETA-123")));
    }
    // Ends the replacements in the reverse order of SetUp, while the server and the base fixture
    // still exist. It also runs after a failed SetUp, when resetting an empty optional does
    // nothing.
    void TearDown() override
    {
        cep.reset();
        cnpj.reset();
        Transportadoras::TearDown();
    }
    // Declared before the two replacements, so it is destroyed after them.
    testsupport::TestHttpsServer srv{testsupport::TestPki::get().servidorCertFile,
                                     testsupport::TestPki::get().servidorKeyFile};
    std::optional<TServico<empresa::IConsultaCnpj>::Troca> cnpj;
    std::optional<TServico<empresa::IConsultaCep>::Troca> cep;
};

TEST_F(ConsultasTransp, CepPreencheEnderecoECodigoIbge)
{
    TCadastroTransp c(*dados);
    Completa(c, "FÍSICA", "000.000.000-00");
    // Typed with the hyphen, yet the service answers only to 13010000, so the look-up has to strip
    // it.
    c.Transp().Define("CEP", "13010-000");
    ASSERT_TRUE(c.BuscarCep()) << Textos().join(" | ").toStdString();
    TConjuntoDados& t = c.Transp();
    EXPECT_EQ(t.Texto("ENDERECO"), "RUA DAS FLORES");
    EXPECT_EQ(t.Texto("BAIRRO"), "CENTRO");
    EXPECT_EQ(t.Texto("CIDADE"), "CAMPINAS");
    EXPECT_EQ(t.Texto("UF"), "SP");
    // The service sends the code as text, and the column holds it as a number.
    EXPECT_EQ(t.Inteiro("COD_CIDADE"), 3509502);
    ASSERT_EQ(srv.requisicoes().size(), 1u);
    // The key given to the look-up in SetUp must travel in this header.
    EXPECT_EQ(srv.requisicoes()[0].header("Authorization"), "Token token=K-SECRETA-123");

    // The service knows no such postcode. The look-up reports it and keeps the address found
    // before.
    t.Define("CEP", "99999999");
    EXPECT_FALSE(c.BuscarCep());
    // Index 0 also shows that the successful look-up opened no dialog. With an empty list, value
    // gives an empty string instead of failing on the index.
    EXPECT_EQ(Textos().value(0), u("Nenhum Endereço encontrado"));
    EXPECT_EQ(t.Texto("ENDERECO"), "RUA DAS FLORES");
}

TEST_F(ConsultasTransp, CnpjSoParaEmpresaComCnpjValido)
{
    struct Caso
    {
        const char* nome;
        const char* pessoa;
        const char* documento;
        bool preenche;
        // How many requests must reach the server: refusals have to happen before the network is
        // used.
        size_t requisicoes;
    };
    const Caso casos[] = {
        {"a person", "FÍSICA", "529.982.247-25", false, 0},
        {"an invalid CNPJ", "JURÍDICA", "11.222.333/0001-82", false, 0},
        {"a known company", "JURÍDICA", "11.222.333/0001-81", true, 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        dialogos->registros.clear();
        // The server keeps the requests of the earlier cases, so only the difference belongs to
        // this one.
        const size_t antes = srv.requisicoes().size();
        TCadastroTransp c(*dados);
        Completa(c, k.pessoa, k.documento);
        EXPECT_EQ(c.BuscarCnpj(), k.preenche);
        EXPECT_EQ(srv.requisicoes().size() - antes, k.requisicoes);
        if (std::string(k.pessoa) == "FÍSICA")
            EXPECT_EQ(Textos(), QStringList{u("Não é possivel buscar informações de pessoas físicas!")});
        if (!k.preenche) continue;
        TConjuntoDados& t = c.Transp();
        EXPECT_EQ(t.Texto("NOME"), "TRANSPORTES BOA VIAGEM LTDA");
        // Street type and street name come as two fields, AVENIDA and Brasil, and are joined into
        // one address in capitals.
        EXPECT_EQ(t.Texto("ENDERECO"), "AVENIDA BRASIL");
        EXPECT_EQ(t.Texto("NUMERO"), "500");
        // The reply brings 13010-000; the column keeps the digits.
        EXPECT_EQ(t.Texto("CEP"), "13010000");
        EXPECT_EQ(t.Inteiro("COD_CIDADE"), 3509502);
    }
}

} // namespace
