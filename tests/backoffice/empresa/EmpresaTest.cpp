/*
 * Runs the company register, its web look-ups, the PIX credentials and the technical responsible
 * against a test database. The tests work the way a screen would: Novo, Editar or Abrir opens a
 * row, Define fills its fields, and Gravar answers with gravado, mensagem and coluna; the stored
 * result is then read back with SQL. EmpresaTeste empties EMPRESA and fixes the clock. Two
 * fixtures build on it: one adds a local HTTPS server behind the CEP and CNPJ services, the other
 * a known CONFIG row from which the responsible is filled.
 */
#include "backoffice/empresa/CadastroEmpresa.h"
#include "backoffice/empresa/ConsultasWeb.h"
#include "backoffice/empresa/CredenciaisPix.h"
#include "backoffice/empresa/RespTecnico.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "payments/pix/dados/DmPix.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"

namespace {

using empresa::TCadastroEmpresa;

// Base fixture for the tests that need the database. Each of them starts with no company at all,
// so the codes a test expects count from 1.
class EmpresaTeste : public testsupport::BancoTeste
{
protected:
    // The base set-up goes first because pasta and dados, used right after it, are inherited from
    // there. The delete is committed so that it does not stay pending in the transaction the test
    // then works in.
    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath("cofre"));
        dados->Executa("DELETE FROM EMPRESA");
        dados->Commit();
    }
    void TearDown() override
    {
        // The folder was set on the class, not on this object, so it would outlive the test. It is
        // cleared before the base tears down.
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // Every required field of a legal person filled, valid documents of São Paulo.
    static void Preencher(TConjuntoDados& c)
    {
        // The type decides two later checks: a legal person needs a CNAE and has its document
        // checked as a CNPJ, while FÍSICA drops the first and switches the second to CPF.
        c.Define("TIPO", QString::fromUtf8("JURÍDICA"));
        c.Define("RAZAO", "LOJA TESTE LTDA");
        c.Define("FANTASIA", "LOJA TESTE");
        c.Define("ENDERECO", "RUA A");
        c.Define("NUMERO", "10");
        c.Define("BAIRRO", "CENTRO");
        c.Define("CIDADE", "SAO PAULO");
        c.Define("UF", "SP");
        // Punctuated on purpose, since saving must leave 11222333000181 in the table. The check
        // digits hold: the first weighted sum is 102, 102 mod 11 is 3, and 11 - 3 = 8; the second
        // is 120, which leaves 10, and 11 - 10 = 1.
        c.Define("CNPJ", "11.222.333/0001-81");
        c.Define("IE", "110.042.490.114");
        c.Define("FONE", "1133334444");
        c.Define("CNAE", "4711302");
    }
    // Runs a query that gives one number and returns it as an int. QVariant::toInt answers 0 for a
    // value it cannot convert, a null included.
    int Contar(const char* sql, const QVariantList& p = {}) { return dados->Valor(QString::fromUtf8(sql), p).toInt(); }
    // Installed while the fixture is constructed, so before SetUp runs, and undone when it is
    // destroyed. Dates that default to today become 10/03/2026, whatever day the test runs.
    TServico<TAmbiente>::Troca maquina{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)))};
};

TEST_F(EmpresaTeste, NovaEmpresaTemOsPadroesDoCadastroENaoOsDaCamadaDeDados)
{
    TCadastroEmpresa e(*dados);
    e.Novo();
    // Novo already hands out the code although nothing has been saved; with EMPRESA empty it is 1.
    EXPECT_EQ(e.Codigo(), 1);
    const TConjuntoDados& c = e.Linha();
    EXPECT_EQ(c.Texto("BLOQUEAR_ESTOQUE_NEGATIVO"), "N"); // the data layer's dataset gives "S"
    EXPECT_EQ(c.Campo("CODIGO_PAIS").toInt(), 1058);
    EXPECT_EQ(c.Texto("CFOP_EXTERNO"), "6102");
    EXPECT_EQ(c.Texto("OBS_CARNE"), QString::fromUtf8("OBRIGADO PELA PREFERÊNCIA!"));
    EXPECT_EQ(c.Campo("FUNDACAO").toDate(), QDate(2026, 3, 10));
    EXPECT_TRUE(c.Nulo("ID_CIDADE"));
}

TEST_F(EmpresaTeste, CamposObrigatoriosNaOrdemDoCadastro)
{
    // The order of this table is what is being tested: with every field blank, Gravar must
    // complain in exactly this sequence. Moving a check in the register means moving its line
    // here.
    const std::pair<const char*, const char*> ordem[] = {
        {"RAZAO", "Digite o Nome ou Razão Social!"},
        {"FANTASIA", "Digite o Apelido ou Nome Fantasia!"},
        {"ENDERECO", "Digite o Endereço!"},
        {"NUMERO", "Digite o Número do endereço!"},
        {"BAIRRO", "Digite o Bairro!"},
        {"CIDADE", "Digite o Cidade!"},
        {"CNPJ", "Digite o CPF ou CNPJ!"},
        {"FONE", "Digite o Telefone!"},
        {"CNAE", "Digite o CNAE!"},
    };
    TCadastroEmpresa e(*dados);
    e.Novo();
    Preencher(e.Linha());
    // Two blanks instead of an empty text, so a field holding just spaces must count as missing
    // too.
    for (const auto& [coluna, _] : ordem) e.Linha().Define(coluna, "  ");
    // Each save names the first empty field; filling it moves on to the next.
    for (const auto& [coluna, mensagem] : ordem) {
        // The same object is saved nine times in a row, which works because a refused save leaves
        // the row open for editing.
        const TCadastroEmpresa::TResultado r = e.Gravar();
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(mensagem));
        EXPECT_EQ(r.coluna, coluna);
        // A scratch dataset of the same kind, filled with the valid values, from which one column
        // is copied. This way the sample values are written once, in Preencher.
        TConjuntoDados limpo(*dados, TCadastroEmpresa::kConjunto);
        Preencher(limpo);
        e.Linha().Define(coluna, limpo.Campo(coluna));
    }
    // By now every field is filled again, but no save has followed the last one, so the nine
    // refusals must have left the table empty.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EMPRESA"), 0);
    // A natural person needs no CNAE; its document is checked as a CPF.
    e.Linha().Define("TIPO", QString::fromUtf8("FÍSICA"));
    e.Linha().Define("CNAE", QVariant());
    // Differs from the valid CPF in the last digit alone. For 111444777 the first sum is 162,
    // which leaves 8 and gives 3; the second is 204, which leaves 6 and gives 5. The ending is
    // therefore 35, and 36 must be refused.
    e.Linha().Define("CNPJ", "111.444.777-36");
    TCadastroEmpresa::TResultado r = e.Gravar();
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.coluna, "CNPJ");
    // The wording comes from the validator and is not pinned here; what matters is that the
    // refusal explains itself and points to the CNPJ column.
    EXPECT_FALSE(r.mensagem.isEmpty());
    e.Linha().Define("CNPJ", "111.444.777-35");
    EXPECT_TRUE(e.Gravar().gravado);
    EXPECT_EQ(dados->Valor("SELECT CNPJ FROM EMPRESA").toString(), "11144477735");
}

TEST_F(EmpresaTeste, DocumentosConferidosPelosValidadores)
{
    // Each case pairs a CNPJ with an IE and says whether the save goes through. For the IE
    // 110042490114 the last weighted sum is 125, which leaves 4, so an ending of 115 is wrong. The
    // last case shows that an empty IE is accepted.
    struct Caso
    {
        const char* cnpj;
        const char* ie;
        bool grava;
    } casos[] = {
        {"11.222.333/0001-82", "110.042.490.114", false}, // check digit wrong
        {"11111111111111", "110.042.490.115", false},     // the CNPJ is skipped, the IE is not
        {"11111111111111", "111111111111", true},
        {"11222333000181", "", true},
    };
    int codigo = 0;
    for (const Caso& k : casos) {
        TCadastroEmpresa e(*dados);
        e.Novo();
        Preencher(e.Linha());
        // The counter also advances on refused cases, so the two rows that are saved take the
        // codes 3 and 4 and cannot collide.
        e.Linha().Define("CODIGO", ++codigo);
        e.Linha().Define("CNPJ", k.cnpj);
        e.Linha().Define("IE", k.ie);
        const TCadastroEmpresa::TResultado r = e.Gravar();
        EXPECT_EQ(r.gravado, k.grava) << k.cnpj << " " << k.ie << " " << r.mensagem.toStdString();
        // A refusal must not close the row, or the user would lose what was typed.
        if (!k.grava) EXPECT_TRUE(e.Linha().EmEdicao());
    }
}

TEST_F(EmpresaTeste, PrimeiraEmpresaGravadaComDocumentoLimpoEBasicosSemeadosUmaVez)
{
    // The basic tables are emptied and the default seller is cleared, so whatever is found in them
    // later was put there by the first save.
    dados->Executa("DELETE FROM UNIDADE");
    dados->Executa("DELETE FROM MARCA");
    dados->Executa("DELETE FROM GRUPO");
    dados->Executa("DELETE FROM VENDEDORES");
    dados->Executa("UPDATE VENDAS_PARAMETROS SET VENDEDOR_PADRAO = NULL");
    dados->Commit();
    TCadastroEmpresa e(*dados);
    e.Novo();
    Preencher(e.Linha());
    ASSERT_TRUE(e.Gravar().gravado);
    // A new row loses the punctuation of its document too.
    EXPECT_EQ(dados->Valor("SELECT CNPJ FROM EMPRESA WHERE CODIGO = 1").toString(), "11222333000181");
    EXPECT_EQ(dados->Valor("SELECT CNPJ_REPRESENTANTE FROM EMPRESA WHERE CODIGO = 1").toString(), "00000000000000");
    // This reads the company held by the data object, not the table. The test never loads it
    // itself, so the save must have done so.
    EXPECT_EQ(dados->Empresa("FANTASIA").toString(), "LOJA TESTE");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM UNIDADE WHERE CODIGO = 'UN' AND DESCRICAO = 'UNIDADE'"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM MARCA WHERE CODIGO = 1"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GRUPO WHERE CODIGO = 1"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDORES WHERE CODIGO = 1 AND EMPRESA = 1 AND NOME = 'LOJA'"), 1);
    // Counts the parameter rows still without a seller. The column was set to null above, so 0
    // means that the save filled it in.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDAS_PARAMETROS WHERE VENDEDOR_PADRAO IS NULL OR VENDEDOR_PADRAO = 0"), 0);
    // Saved again: nothing new.
    ASSERT_TRUE(e.Editar(1));
    ASSERT_TRUE(e.Gravar().gravado);
    // One unit, one brand, one group and one seller make 4. A larger sum would mean that the
    // second save seeded again.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM UNIDADE") + Contar("SELECT COUNT(*) FROM MARCA") +
                  Contar("SELECT COUNT(*) FROM GRUPO") + Contar("SELECT COUNT(*) FROM VENDEDORES"),
              4);
    // A second company gets a seller of its own under the next free code.
    TCadastroEmpresa f(*dados);
    f.Novo();
    Preencher(f.Linha());
    ASSERT_TRUE(f.Gravar().gravado);
    EXPECT_EQ(f.Codigo(), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDORES WHERE EMPRESA = 2 AND CODIGO = 2"), 1);
}

TEST_F(EmpresaTeste, SegundaEmpresaRecebeSeusQuatroImpostosPadrao)
{
    dados->Executa("DELETE FROM PRODUTO_IMPOSTOS_PADRAO");
    dados->Commit();
    // The same steps run for both companies, because the second must get its own four rows even
    // though the table already holds those of the first.
    for (int codigo : {1, 2}) {
        TCadastroEmpresa e(*dados);
        e.Novo();
        Preencher(e.Linha());
        ASSERT_TRUE(e.Gravar().gravado);
        ASSERT_EQ(e.Codigo(), codigo);
        // Reading has a side effect: the first call for a company creates its four rows, and the
        // repeated call below finds them and creates none.
        const auto linhas = e.ImpostosPadrao();
        ASSERT_EQ(linhas.size(), 4u) << codigo;
        EXPECT_EQ(linhas[1].sigla, "F");
        EXPECT_EQ(linhas[3].descricao, QString::fromUtf8("NÃO TRIBUTADO"));
        EXPECT_EQ(e.ImpostosPadrao().size(), 4u); // opened again: none created
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO_IMPOSTOS_PADRAO"), 8);
    // The code runs across companies instead of restarting: company 1 holds 1 to 4, so company 2
    // gets 5 to 8.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO_IMPOSTOS_PADRAO WHERE EMPRESA = 2 AND CODIGO BETWEEN 5 AND 8"), 4);
    // The row edited on the page is saved with the company.
    TCadastroEmpresa e(*dados);
    ASSERT_TRUE(e.Editar(2));
    // Code 6 lies in the range of company 2, the one being edited. The tax row has no save of its
    // own here; the company's Gravar writes both.
    ASSERT_TRUE(e.EditarImposto(6));
    e.Imposto().Define("CST_DENTRO", "060");
    ASSERT_TRUE(e.Gravar().gravado);
    EXPECT_EQ(dados->Valor("SELECT CST_DENTRO FROM PRODUTO_IMPOSTOS_PADRAO WHERE CODIGO = 6").toString(), "060");
}

TEST(EmpresaRegras, CnpjAlfanumerico)
{
    // A letter counts as its character code minus 48, so A is 17. For 12ABC34501DE the sums are
    // 459 and 424, leaving 8 and 6, hence the digits 3 and 5. Lower case and a trailing blank are
    // tolerated, while a letter in the place of a check digit is not. Fourteen zeros would satisfy
    // the arithmetic, so they need a rule of their own to be refused.
    const std::pair<const char*, bool> casos[] = {
        {"12ABC34501DE35", true}, {"12abc34501de35 ", true}, {"12ABC34501DE36", false}, {"11111111111111", false},
        {"11222333000181", true}, {"1122233300018", false},  {"12ABC34501DEX5", false}, {"00000000000000", false},
    };
    for (const auto& [texto, valido] : casos) EXPECT_EQ(empresa::CnpjAlfanumericoValido(texto), valido) << texto;
}

TEST(EmpresaRegras, CodigosDeTributacaoEVinculacao)
{
    // An empty answer means the code is accepted, and a blank code is accepted too. Otherwise the
    // answer is the message to show, with the list of valid codes in it. Length counts: 060 passes
    // as a CST and 60 does not.
    EXPECT_TRUE(empresa::ConferirCodigoTributacao("CST_DENTRO", "060").isEmpty());
    EXPECT_TRUE(empresa::ConferirCodigoTributacao("CST_DENTRO", "").isEmpty());
    EXPECT_TRUE(empresa::ConferirCodigoTributacao("CST_FORA", "60").startsWith(QString::fromUtf8("CST Inválido.")));
    EXPECT_TRUE(empresa::ConferirCodigoTributacao("CSOSN_FORA", "1020").contains("900 Outros"));
    EXPECT_TRUE(empresa::ConferirCodigoTributacao("CSTIPI", "053").contains("53\tSa"));
    const QDate hoje(2026, 3, 10);
    EXPECT_EQ(empresa::StatusVinculacao("N", {}, hoje), QString::fromUtf8("Vinculação desativada nesta empresa"));
    // The start date is inclusive: with today at 10/03/2026, a start on the 11th is still
    // scheduled, while one on the 10th is already active.
    EXPECT_EQ(empresa::StatusVinculacao("S", hoje.addDays(1), hoje), "Agendada: passa a valer em 11/03/2026");
    EXPECT_EQ(empresa::StatusVinculacao("S", hoje, hoje),
              QString::fromUtf8("ATIVA: exigida nas vendas de cartão a partir de agora"));
    // Punctuation, blanks and the slash are dropped, and the letters that stay are raised to upper
    // case.
    EXPECT_EQ(empresa::FiltrarDocumento("12.ab-3 /x", true), "12AB3X");
}

// --- Look-ups against services on 127.0.0.1 ---------------------------------------------------

class ConsultasTeste : public EmpresaTeste
{
protected:
    // The routes are registered before the server starts, because httplib looks them up while
    // serving. The look-up services come last, since they need the server's address.
    void SetUp() override
    {
        EmpresaTeste::SetUp();
        // The pattern takes digits only, so a CEP typed as 01001-000 reaches this route only if
        // its hyphen was removed first.
        srv.srv().Get(R"(/ws/(\d+)/json)", [](const httplib::Request& req, httplib::Response& res) {
            // An unknown CEP still answers with status 200, so the look-up has to notice the erro
            // member in the body. The CNPJ route below reports the same situation with a 404.
            if (req.matches[1] == "01001000")
                res.set_content(R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar",)"
                                R"("bairro":"Sé","localidade":"São Paulo","uf":"SP","ibge":"3550308"})",
                                "application/json");
            else
                res.set_content(R"({"erro": true})", "application/json");
        });
        srv.srv().Get(R"(/api/cnpj/v1/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
            if (req.matches[1] != "11222333000181") {
                res.status = 404;
                res.set_content(R"({"message":"CNPJ 11222333000182 não encontrado."})", "application/json");
                return;
            }
            // The street comes in two parts, type and name, and the city code and CNAE come as
            // numbers, so the look-up has to join the former and turn the CNAE into text.
            res.set_content(
                R"({"razao_social":"Empresa Teste Ltda","nome_fantasia":"Teste","descricao_tipo_de_logradouro":"Rua",)"
                R"("logradouro":"das Flores","numero":"100","bairro":"Centro","municipio":"São Paulo","uf":"SP",)"
                R"("cep":"01001000","email":"a@b.test","complemento":"","descricao_situacao_cadastral":"ATIVA",)"
                R"("descricao_identificador_matriz_filial":"MATRIZ","porte":"ME","ddd_telefone_1":"1133334444",)"
                R"("cnae_fiscal":4711302,"codigo_municipio_ibge":3550308,"qsa":[{"nome_socio":"ANA"},{"nome_socio":"BIA"}]})",
                "application/json");
        });
        srv.start();
        // The server's certificate comes from the test PKI, so its CA file is handed over as a
        // root for the client to verify against.
        const QStringList raizes{testsupport::TestPki::get().caFile};
        cep.emplace(std::make_unique<empresa::TConsultaCepWeb>(srv.url("/ws"), raizes));
        cnpj.emplace(std::make_unique<empresa::TConsultaCnpjWeb>(srv.url("/api/cnpj/v1"), raizes));
        // Firebird updates the row when the code exists and inserts it otherwise, so this works
        // whatever the table holds. The code equals the one in both replies, which lets the
        // look-ups fill ID_CIDADE.
        dados->Executa(
            "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3550308, 'SÃO PAULO', 'SP', 35) "
            "MATCHING (CODIGO)");
        dados->Commit();
    }
    testsupport::TestHttpsServer srv{testsupport::TestPki::get().servidorCertFile,
                                     testsupport::TestPki::get().servidorKeyFile};
    // Optional because the replacements can be built only in SetUp, once the address is known.
    // They are declared after srv and so destroyed before it, which puts the former services back
    // while the server still exists.
    std::optional<TServico<empresa::IConsultaCep>::Troca> cep;
    std::optional<TServico<empresa::IConsultaCnpj>::Troca> cnpj;
};

TEST_F(ConsultasTeste, CepPreencheOEnderecoEDesconhecidoNaoAcha)
{
    TCadastroEmpresa e(*dados);
    e.Novo();
    ASSERT_TRUE(e.BuscarCep("01001-000"));
    // The service answers in mixed case and the register stores capitals; the accented letters
    // must be raised as well.
    EXPECT_EQ(e.Linha().Texto("ENDERECO"), QString::fromUtf8("PRAÇA DA SÉ"));
    EXPECT_EQ(e.Linha().Texto("BAIRRO"), QString::fromUtf8("SÉ"));
    EXPECT_EQ(e.Linha().Campo("ID_CIDADE").toInt(), 3550308);
    EXPECT_EQ(e.Linha().Texto("UF"), "SP");
    EXPECT_FALSE(e.BuscarCep("99999999"));
    // The address must be https: nothing is asked of a plain address.
    empresa::TConsultaCepWeb http(QStringLiteral("http://127.0.0.1:%1/ws").arg(srv.port()));
    EXPECT_THROW(http.BuscarPorCEP("01001000"), EFiscException);
}

TEST_F(ConsultasTeste, CnpjPreencheAEmpresaPessoaFisicaRecusada)
{
    TCadastroEmpresa e(*dados);
    e.Novo();
    e.Linha().Define("TIPO", QString::fromUtf8("FÍSICA"));
    // Written out instead of EXPECT_THROW because the message is compared. ADD_FAILURE is reached
    // only when the call does not throw.
    try {
        e.BuscarCnpj("11222333000181");
        ADD_FAILURE();
    } catch (const EFiscException& x) {
        EXPECT_EQ(x.Message(), QString::fromUtf8("Não é possivel buscar informações de pessoas físicas!"));
    }
    // The refusal must come before any field is filled from the reply.
    EXPECT_TRUE(e.Linha().Nulo("RAZAO"));
    e.Linha().Define("TIPO", QString::fromUtf8("JURÍDICA"));
    EXPECT_THROW(e.BuscarCnpj("11.222.333/0001-82"), EFiscException); // the validator's message
    e.BuscarCnpj("11.222.333/0001-81");
    EXPECT_EQ(e.Linha().Texto("RAZAO"), "EMPRESA TESTE LTDA");
    // Rua and das Flores are joined with a space and raised to upper case.
    EXPECT_EQ(e.Linha().Texto("ENDERECO"), "RUA DAS FLORES");
    EXPECT_EQ(e.Linha().Texto("CIDADE"), QString::fromUtf8("SÃO PAULO"));
    EXPECT_EQ(e.Linha().Campo("ID_CIDADE").toInt(), 3550308);
    EXPECT_EQ(e.Linha().Texto("EMAIL"), "A@B.TEST");
    // Asks the installed service directly, because the partners are checked on its own result
    // type: the names ANA and BIA arrive as a list and leave as one text.
    const empresa::TPessoaCnpj p = TServico<empresa::IConsultaCnpj>::Atual().BuscaCNPJ("11222333000181");
    EXPECT_EQ(p.socioAdministrador, "ANA, BIA");
    EXPECT_EQ(p.cnae, "4711302");
}

// --- PIX credentials --------------------------------------------------------------------------

TEST(CredenciaisPix, CamposERotulosDeCadaProvedor)
{
    // chave, id, secret, token, devkey, certificados, expiracao
    const std::array<bool, 7> esperado[16] = {
        {1, 1, 1, 0, 1, 1, 1}, {1, 1, 1, 0, 0, 1, 1}, {1, 1, 1, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 1, 1},
        {1, 1, 1, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 1}, {1, 1, 1, 0, 0, 1, 1},
        {1, 1, 1, 0, 0, 1, 1}, {1, 1, 1, 0, 0, 1, 1}, {1, 1, 1, 0, 0, 1, 1}, {1, 1, 1, 0, 0, 1, 1},
        {1, 1, 1, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 1, 1}, {1, 1, 1, 0, 0, 1, 1}, {0, 1, 1, 1, 0, 0, 1},
    };
    // Runs the sixteen provider codes against the table above, whose row index is the code. Code 5
    // is the one with nothing but the key, and code 15 the one without it.
    for (int codigo = 0; codigo < 16; ++codigo) {
        const empresa::TLayoutPsp l = empresa::LayoutPsp(codigo);
        // The comparison goes by position, so this order must stay the one in the comment above
        // the table.
        const std::array<bool, 7> obtido = {l.chavePix,     l.clientId,     l.clientSecret, l.accessToken,
                                            l.developerKey, l.certificados, l.expiracao};
        EXPECT_EQ(obtido, esperado[codigo]) << "codigo " << codigo;
        // The sentence about the key does not simply follow the key field: code 6 has the field
        // enabled and still leaves the sentence out.
        EXPECT_EQ(l.dica.contains("A Chave PIX e a chave cadastrada na conta recebedora."), codigo != 6 && codigo != 15)
            << codigo;
        EXPECT_FALSE(l.dica.isEmpty());
    }
    EXPECT_EQ(empresa::LayoutPsp(2).rotuloClientId, "Client ID (Consumer Key):");
    EXPECT_EQ(empresa::LayoutPsp(3).rotuloAccessToken, "Access Token (somente sandbox):");
    EXPECT_EQ(empresa::LayoutPsp(13).rotuloAccessToken, "Token Pay (opcional):");
    EXPECT_EQ(empresa::LayoutPsp(15).rotuloClientSecret, "Secret Key:");
    EXPECT_EQ(empresa::LayoutPsp(15).rotuloAccessToken, "Access Key:");
    // A code outside 0 to 15 gets a general hint instead of an error.
    EXPECT_TRUE(empresa::LayoutPsp(99).dica.startsWith("Preencha as credenciais"));
}

TEST_F(EmpresaTeste, CredenciaisGravadasCifradasLidasPeloModuloPix)
{
    // Two companies, so that the static PIX key can be seen to reach both and not just the current
    // one.
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, UF) VALUES (1, 'A', '11222333000181', 'SP')");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, UF) VALUES (2, 'B', '11222333000181', 'SP')");
    dados->Executa("DELETE FROM PIX_PSP_CONFIG");
    dados->Commit();
    // The rows were inserted with plain SQL, so the current company has to be chosen and loaded by
    // hand.
    dados->idEmpresa = 1;
    dados->AbreEmpresa();
    empresa::TCredenciaisPix p(*dados);
    EXPECT_EQ(p.Ler(6).expiracao, "3600"); // no row yet
    empresa::TCredenciaisPsp c;
    // The surrounding blanks must be gone when the token is read back, and the expiry abc, not
    // being a number, must fall back to 3600.
    c.accessToken = "  APP_USR-123  ";
    c.expiracao = "abc";
    QString msg;
    // Testar also saves: no Gravar comes before the queries below, yet they find the row.
    EXPECT_TRUE(p.Testar(6, c, msg)) << msg.toStdString();
    EXPECT_TRUE(
        dados->Valor("SELECT ACCESS_TOKEN FROM PIX_PSP_CONFIG WHERE CODIGO = 6").toString().startsWith("GCM1:"));
    EXPECT_EQ(dados->Valor("SELECT EXPIRACAO_SEG FROM PIX_PSP_CONFIG WHERE CODIGO = 6").toInt(), 3600);
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM PIX_PSP_CONFIG WHERE CODIGO = 6").toString(), TDmPix::NomePSP(6));
    EXPECT_EQ(p.Ler(6).accessToken, "APP_USR-123");
    // A value stored in the clear is still read.
    dados->Executa("UPDATE PIX_PSP_CONFIG SET CLIENT_SECRET = 'claro' WHERE CODIGO = 6");
    dados->Commit();
    EXPECT_EQ(p.Ler(6).clientSecret, "claro");
    // Static PIX: the key goes into every company.
    empresa::TCredenciaisPsp estatico;
    estatico.chavePix = " chave@loja.test ";
    p.Gravar(5, estatico);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EMPRESA WHERE CHAVE_PIX = 'chave@loja.test'"), 2);
    EXPECT_TRUE(p.Testar(5, estatico, msg)) << msg.toStdString();
    // Incomplete: the module names what is missing.
    EXPECT_FALSE(p.Testar(4, empresa::TCredenciaisPsp(), msg));
    EXPECT_FALSE(msg.isEmpty());
}

// --- Technical responsible -------------------------------------------------------------------

class RespTecnicoTeste : public EmpresaTeste
{
protected:
    // RESPONSAVEL_TECNICO is left empty so that Abrir starts an insert, and CONFIG gets one known
    // row to supply its values.
    void SetUp() override
    {
        EmpresaTeste::SetUp();
        dados->Executa("DELETE FROM RESPONSAVEL_TECNICO");
        dados->Executa("DELETE FROM CONFIG");
        dados->Executa("INSERT INTO CONFIG (CODIGO, TITULO_SISTEMA, SUB_TITULO_SISTEMA, EMPRESA, CNPJ, EMAIL_SUPORTE, "
                       "FONE1, CONTATO) VALUES (1, 'ZOROVEZIDA', 'RETAGUARDA', 'SOFT HOUSE LTDA', '11222333000181', "
                       "'suporte@soft.test', '1140004000', 'MARIA')");
        dados->Commit();
    }
};

TEST_F(RespTecnicoTeste, PreenchidoDaSoftwareHouseEGravadoComCodigo1)
{
    empresa::TRespTecnico r(*dados);
    r.Abrir();
    EXPECT_EQ(r.Responsavel().Estado(), TEstadoConjunto::dsInsert);
    EXPECT_EQ(r.Responsavel().Texto("CNPJ"), "11222333000181");
    // The name comes from CONTATO, the e-mail from EMAIL_SUPORTE and the telephone from FONE1.
    EXPECT_EQ(r.Responsavel().Texto("NOME"), "MARIA");
    EXPECT_EQ(r.Responsavel().Texto("EMAIL"), "suporte@soft.test");
    EXPECT_EQ(r.Responsavel().Texto("TELEFONE"), "1140004000");
    // The caller ciphers the CSRT before putting it in the row; the text read back from the table
    // deciphers to the original with a single D.
    r.Responsavel().Define("CSRT", TDados::Crypt("C", "CSRT-DA-SEFAZ-0123456789"));
    ASSERT_TRUE(r.Gravar().gravado);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESPONSAVEL_TECNICO WHERE CODIGO = 1"), 1);
    EXPECT_EQ(TDados::Crypt("D", dados->Valor("SELECT CSRT FROM RESPONSAVEL_TECNICO").toString()),
              "CSRT-DA-SEFAZ-0123456789");
}

TEST_F(RespTecnicoTeste, TamanhoDoCnpjAntesDosObrigatorios)
{
    empresa::TRespTecnico r(*dados);
    r.Abrir();
    // Title and CNPJ are both wrong now. The message about the 13 digits shows that the length is
    // checked before the required fields.
    r.Config().Define("TITULO_SISTEMA", QVariant());
    r.Config().Define("CNPJ", "1122233300018");
    auto g = r.Gravar();
    EXPECT_EQ(g.mensagem, QString::fromUtf8("Tamanho do CPF/CNPJ Inválido!"));
    // A blank CNPJ passes the length check, so the missing title is reported next, ahead of the
    // missing CNPJ.
    r.Config().Define("CNPJ", "");
    g = r.Gravar();
    EXPECT_EQ(g.mensagem, QString::fromUtf8("Informe o Título do Sistema!"));
    r.Config().Define("TITULO_SISTEMA", "Z");
    r.Config().Define("CNPJ", QVariant());
    g = r.Gravar();
    EXPECT_EQ(g.mensagem, "Informe o CNPJ da DovuVurod!");
    EXPECT_EQ(g.coluna, "CNPJ");
    // Right length, wrong check digit: this gets past the two earlier checks and is refused by the
    // validator.
    r.Config().Define("CNPJ", "11.222.333/0001-82");
    EXPECT_FALSE(r.Gravar().gravado);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESPONSAVEL_TECNICO"), 0);
    EXPECT_TRUE(r.Config().EmEdicao());
}

} // namespace
