/*
 * Runs the CNPJ and postcode lookups of a person's registration against a local HTTPS server that
 * plays both services. The fixture swaps the two registered services for web clients pointed at
 * that server, so BuscarCnpj and BuscarCep send real requests. The tests then read the row, the
 * recorded dialogs and the requests the server kept. A successful CNPJ lookup goes on to the
 * taxpayer register and the postcode service, so its result mixes three sources. The last test
 * leaves the server aside and checks how the postcode key is stored in CONFIG.
 */
#include "backoffice/empresa/ConsultasWeb.h"
#include "backoffice/pessoas/CadastroPessoa.h"
#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/PessoasTeste.h"

#include <QDirIterator>
#include <QFile>
#include <atomic>
#include <optional>

namespace {

using pessoas::TCadastroPessoa;

// The empty trade name and the null e-mail feed the blank-value checks of the first test. The
// postcode is the one the second route knows, so the follow-on lookup finds an address.
const char* const kCnpjConhecido = R"({
  "razao_social": "Mercearia Boa Vista Ltda", "nome_fantasia": "", "descricao_tipo_de_logradouro": "RUA",
  "logradouro": "das Flores", "numero": "120", "bairro": "Centro", "municipio": "Campinas", "uf": "SP",
  "cep": "13010-000", "email": null, "complemento": null, "descricao_situacao_cadastral": "ATIVA",
  "descricao_identificador_matriz_filial": "MATRIZ", "porte": "ME", "ddd_telefone_1": "1932220000",
  "cnae_fiscal": 4712100, "codigo_municipio_ibge": 3509502,
  "qsa": [{"nome_socio": "ANA"}, {"nome_socio": "BRUNO"}]})";

// The CNPJ and postcode services on 127.0.0.1, answering by path.
class Consultas : public testsupport::PessoasTeste
{
protected:
    // Handlers are registered before the server starts, and the clients are built after it,
    // because they take their addresses from srv.url.
    void SetUp() override
    {
        PessoasTeste::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the rest would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // An unknown document is still answered with the default status 200, in JSON that lacks
        // "razao_social". The refusal of an unknown CNPJ therefore has to come from the content,
        // not from an HTTP error. The pattern takes letters as well as digits, so an alphanumeric
        // CNPJ reaches this handler, but a masked one would not match.
        srv.srv().Get(R"(/api/cnpj/v1/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            const std::string doc = req.matches[1];
            if (doc == "11222333000181") res.set_content(kCnpjConhecido, "application/json");
            else res.set_content(R"({"cnpj": ")" + doc + R"(", "situacao": "desconhecido"})", "application/json");
        });
        // Three outcomes: a full address, an address whose town has an empty IBGE code, and the
        // "erro" answer for any other number.
        srv.srv().Get(R"(/ws/(\d+)/json)", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            const std::string cep = req.matches[1];
            if (cep == "13010000")
                res.set_content(R"({"cep":"13010-000","logradouro":"Rua das Flores","complemento":"sala 2",)"
                                R"("bairro":"Centro","localidade":"Campinas","uf":"SP","ibge":"3509502"})",
                                "application/json");
            else if (cep == "99999000")
                res.set_content(R"({"cep":"99999-000","logradouro":"Rua Nova","bairro":"Vila","localidade":"Lugar Novo",)"
                                R"("uf":"SP","ibge":""})",
                                "application/json");
            else res.set_content(R"({"erro": true})", "application/json");
        });
        srv.start();
        // The clients get the test authority's file as their list of roots, from the same TestPki
        // that supplies the server's certificate.
        const QStringList raiz{testsupport::TestPki::get().caFile};
        cnpj.emplace(std::make_unique<empresa::TConsultaCnpjWeb>(srv.url("/api/cnpj/v1"), raiz));
        cep.emplace(std::make_unique<empresa::TConsultaCepWeb>(srv.url("/ws"), raiz, QString("K-SECRETA-123")));
    }
    void TearDown() override
    {
        // The swaps are dropped in the reverse order of SetUp, while the base fixture is still up.
        cep.reset();
        cnpj.reset();
        PessoasTeste::TearDown();
    }
    // A legal person being registered with the given document.
    void Juridica(TCadastroPessoa& c, const QString& documento)
    {
        // ASSERT_TRUE returns from this helper only, so the calling test goes on after a failure
        // here. EMAIL1 is filled beforehand so that a lookup that clears it can be told from one
        // that leaves it alone.
        ASSERT_TRUE(c.Novo());
        c.Pessoa().Define("TIPO", QString::fromUtf8("JURÍDICA"));
        c.Pessoa().Define("CNPJ", documento);
        c.Pessoa().Define("EMAIL1", "antes@exemplo.com");
    }
    testsupport::TestHttpsServer srv{testsupport::TestPki::get().servidorCertFile,
                                     testsupport::TestPki::get().servidorKeyFile};
    // Optional because the web clients inside need the server's address, which is not at hand when
    // the fixture is constructed.
    std::optional<TServico<empresa::IConsultaCnpj>::Troca> cnpj;
    std::optional<TServico<empresa::IConsultaCep>::Troca> cep;
};

// The taxpayer register as the NF-e data module fills it.
class SefazFalsa : public pessoas::IConsultaCadastroSefaz
{
public:
    // Kept from the last call, so the test can compare the document and state the register was
    // asked about.
    QString documento, uf;
    void ConsultaIE(const QString& d, const QString& u, TConjuntoDados& pessoa) override
    {
        documento = d;
        uf = u;
        pessoa.Define("IE", "244123456119");
        pessoa.Define("REGIME_TRIBUTARIO", "NORMAL");
    }
};

TEST_F(Consultas, CnpjFillsTheRowThenTheRegisterAndThePostcode)
{
    TCadastroPessoa c(*dados);
    SefazFalsa sefaz;
    c.DefinirConsultaSefaz(&sefaz);
    Juridica(c, "11.222.333/0001-81");
    // The document is typed with its mask, yet the register and the service address both get the
    // fourteen bare characters, as checked below.
    ASSERT_TRUE(c.BuscarCnpj()) << Textos().join(" | ").toStdString();
    TConjuntoDados& p = c.Pessoa();
    EXPECT_EQ(p.Texto("RAZAO"), "MERCEARIA BOA VISTA LTDA");
    EXPECT_EQ(p.Texto("FANTASIA"), "MERCEARIA BOA VISTA LTDA"); // blank trade name: the name
    EXPECT_EQ(p.Texto("NUMERO"), "120");
    EXPECT_EQ(p.Texto("CEP"), "13010000");
    EXPECT_EQ(p.Texto("EMAIL1"), "");                  // null reads as empty
    EXPECT_EQ(p.Texto("ENDERECO"), "RUA DAS FLORES");  // the postcode's address, filled last
    EXPECT_EQ(p.Texto("COMPLEMENTO"), "SALA 2");
    EXPECT_EQ(p.Inteiro("CODMUN"), 3509502);
    EXPECT_EQ(p.Texto("IE"), "244123456119");
    EXPECT_EQ(p.Texto("REGIME_TRIBUTARIO"), "NORMAL");
    EXPECT_EQ(sefaz.documento, "11222333000181");
    EXPECT_EQ(sefaz.uf, "SP");
    // The list is in order of arrival: the CNPJ first, then the postcode that its answer supplied.
    // The key must travel with the second request only.
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].path, "/api/cnpj/v1/11222333000181");
    EXPECT_EQ(reqs[1].path, "/ws/13010000/json");
    EXPECT_EQ(reqs[1].header("Authorization"), "Token token=K-SECRETA-123");
    EXPECT_EQ(reqs[0].header("Authorization"), "");
}

TEST_F(Consultas, CnpjRefusesBeforeAskingAndWritesNothingOnAnUnknownOne)
{
    struct Caso
    {
        const char* nome;
        const char* tipo;
        const char* documento;
        // How many requests the case may send: 0 means it is refused locally, 1 means the service
        // was asked and gave no usable answer.
        int requisicoes;
    };
    // The CPF has eleven digits where a CNPJ has fourteen. The invalid CNPJ differs from the known
    // one only in its last check digit, 82 for 81.
    const Caso casos[] = {
        {"a natural person", "FÍSICA", "529.982.247-25", 0},
        {"a CPF typed as a legal person's document", "JURÍDICA", "529.982.247-25", 0},
        {"an invalid CNPJ", "JURÍDICA", "11.222.333/0001-82", 0},
        {"a CNPJ the service does not know", "JURÍDICA", "12.ABC.345/01DE-35", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The server's list grows over the whole loop, so each case counts only the difference
        // from here.
        const size_t antes = srv.requisicoes().size();
        TCadastroPessoa c(*dados);
        ASSERT_TRUE(c.Novo());
        c.Pessoa().Define("TIPO", QString::fromUtf8(k.tipo));
        c.Pessoa().Define("CNPJ", k.documento);
        c.Pessoa().Define("RAZAO", "DIGITADA");
        dialogos->registros.clear();
        EXPECT_FALSE(c.BuscarCnpj());
        EXPECT_EQ(srv.requisicoes().size() - antes, size_t(k.requisicoes));
        EXPECT_EQ(c.Pessoa().Texto("RAZAO"), "DIGITADA");
        // 3550308 is the town a new row starts with, so finding it here shows that no address was
        // written either.
        EXPECT_EQ(c.Pessoa().Inteiro("CODMUN"), 3550308);
        ASSERT_EQ(dialogos->registros.size(), 1);
        if (k.requisicoes) EXPECT_TRUE(dialogos->registros[0].texto.contains(QString::fromUtf8("razão social")));
    }
    // Only a CNPJ's shape reaches the address.
    EXPECT_THROW(empresa::TConsultaCnpjWeb(srv.url("/api/cnpj/v1"), {testsupport::TestPki::get().caFile})
                     .BuscaCNPJ("../../x?y=1234567890"),
                 EFiscException);
}

TEST_F(Consultas, PostcodeFillsTheAddressOrSaysNoneCame)
{
    struct Caso
    {
        const char* cep;
        bool encontrado;
        int codmun;
        const char* municipio;
    };
    // The second case has a town name but an empty IBGE code, so the code becomes 0 instead of
    // keeping the previous town's. The third finds nothing, and the row keeps the town it was
    // created with.
    const Caso casos[] = {{"13010-000", true, 3509502, "CAMPINAS"},
                          {"99999000", true, 0, "LUGAR NOVO"},
                          {"01001000", false, 3550308, "SAO PAULO"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cep);
        TCadastroPessoa c(*dados);
        ASSERT_TRUE(c.Novo());
        c.Pessoa().Define("CEP", k.cep);
        dialogos->registros.clear();
        EXPECT_EQ(c.BuscarCep(), k.encontrado);
        EXPECT_EQ(c.Pessoa().Inteiro("CODMUN"), k.codmun);
        EXPECT_EQ(c.Pessoa().Texto("MUNICIPIO"), k.municipio);
        EXPECT_EQ(Textos().contains(QString::fromUtf8("Nenhum Endereço encontrado")), !k.encontrado);
    }
    // The access key never reaches the operation log.
    QDirIterator it(pasta.filePath("logs"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Looks for the start of the key given in SetUp, so a log line with a shortened key would
        // fail too.
        EXPECT_FALSE(f.readAll().contains("K-SECRETA")) << f.fileName().toStdString();
    }
}

TEST_F(Consultas, PostcodeKeyIsKeptProtected)
{
    // The folder is a static setting that outlives the test, so it points into the test's own
    // directory here and is set back to empty at the end.
    TCofre::DefinirPasta(pasta.filePath("cofre"));
    // Makes sure row 1 of CONFIG exists, whether or not the test database came with one.
    dados->Executa("UPDATE OR INSERT INTO CONFIG (CODIGO) VALUES (1) MATCHING (CODIGO)");
    dados->Commit();
    empresa::GravarChaveConsultaCep(*dados, "CHAVE-CLARA-9");
    const QString guardada = dados->Valor("SELECT FIRST 1 CHAVE_CONSULTA_CEP FROM CONFIG").toString();
    EXPECT_FALSE(guardada.isEmpty());
    // The column must not hold the typed text, while ChaveConsultaCep must still give it back: the
    // stored form is reversible, not a hash.
    EXPECT_FALSE(guardada.contains("CHAVE-CLARA"));
    EXPECT_EQ(empresa::ChaveConsultaCep(*dados), "CHAVE-CLARA-9");
    // Clearing the key is a valid write and reads back as empty, not as the previous key.
    empresa::GravarChaveConsultaCep(*dados, "");
    EXPECT_EQ(empresa::ChaveConsultaCep(*dados), "");
    TCofre::DefinirPasta({});
}

} // namespace
