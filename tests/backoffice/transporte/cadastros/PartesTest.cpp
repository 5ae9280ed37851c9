// The parties of the transport documents: the checks of a save in their order (the alphanumeric
// CNPJ, the state registration by state), the lists per company with their code and name searches,
// the taker's defaults and its own checks, the postcode and CNPJ look-ups at local services, and
// the windows opened from their registry entries with the user's rights.
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/empresa/ConsultasWeb.h"
#include "backoffice/transporte/cadastros/Partes.h"
#include "backoffice/transporte/cadastros/telas/FrmPartes.h"
#include "backoffice/transporte/cadastros/telas/FrmVeiculos.h"
#include "common/base/Servico.h"
#include "common/ui/RegistroTelas.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/PessoasTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <optional>

using transporte::TCadastroParte;
using transporte::TTipoParte;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Prepares two companies and publishes the data module through the global Dados. Here parte stores
// a party through the class under test, for either company, and direitos rewrites the user's
// rights on one screen.
class Partes : public testsupport::PessoasTeste
{
protected:
    void SetUp() override
    {
        PessoasTeste::SetUp();
        if (HasFatalFailure()) return;
        // A plain pointer to an object the fixture keeps owning. TearDown clears it before the
        // base cleans up, so it does not outlive the module.
        Dados = dados.get();
        // The postcode is what a new taker is expected to start with.
        dados->Executa("UPDATE EMPRESA SET CEP = '01001000' WHERE CODIGO = 1");
        // A second company is needed to tell the lists that are per company from the one that
        // shows all companies.
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (2, 'OUTRA', 'OUTRA', 'SP')");
        dados->Commit();
        // Comes after the update, so that the company's data is opened with the new postcode.
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        Dados = nullptr;
        PessoasTeste::TearDown();
    }
    // A remitter or recipient with everything a save needs.
    void completa(TCadastroParte& c, const char* pessoa, const char* documento, const char* nome = "CLIENTE")
    {
        // Novo opens the record that the lines below fill. Nothing is saved here, so a test can
        // still change a field before calling Gravar.
        c.Novo();
        c.Define("PESSOA", u(pessoa));
        c.Define("CNPJ", u(documento));
        c.Define("NOME", u(nome));
        c.Define("ENDERECO", "RUA A");
        c.Define("BAIRRO", "CENTRO");
        // The city is given by its code; the name stored with it comes from the city table.
        c.EscolherCidade(3550308);
        c.Define("UF", "SP");
    }
    int parte(TTipoParte tipo, const char* nome, int empresa = 1)
    {
        const int antes = dados->idEmpresa;
        // The company is switched only while the party is created and saved. The check on the save
        // is not fatal, so the old company is put back even when the save is refused.
        dados->idEmpresa = empresa;
        TCadastroParte c(*dados, tipo);
        completa(c, "FÍSICA", "000.000.000-00", nome);
        const int codigo = c.Valor("CODIGO").toInt();
        EXPECT_TRUE(c.Gravar()) << Textos().join(" | ").toStdString();
        dados->idEmpresa = antes;
        return codigo;
    }
    QStringList nomes(TCadastroParte& c)
    {
        QStringList r;
        for (const auto& l : c.Linhas()) r << l.nome;
        return r;
    }
    // Only the right to include varies; the others are always granted. Screens are built after
    // this call, so that they find the new rights.
    void direitos(const char* menu, const char* incluir)
    {
        // An invalid value means that no row was found. The menu then gets the next free code,
        // which is 1 in an empty table.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = ?", {menu}).isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                           "FROM TELAS), ?, ?, 1, 0, 'S')",
                           {menu, menu});
        // Drops the user's rights on all screens, so after each call only the given menu has any.
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', 'S', ?, 'S', 'S' FROM TELAS WHERE TELA = ?",
                       {QString::fromLatin1(incluir), menu});
        dados->Commit();
    }
};

TEST_F(Partes, ConferenciaNaOrdemComCnpjAlfanumericoEIePorEstado)
{
    // Neighbouring rows differ in one check digit where it matters: the CNPJ with letters passes
    // ending in 35 and fails ending in 36, and the SP registration passes ending in 114 and fails
    // ending in 115. An all-zero document is accepted for a person and for a company.
    const struct
    {
        const char* pessoa;
        const char* documento;
        const char* ie;
        const char* uf;
        bool grava;
        const char* mensagem; // the start of the refusal
    } casos[] = {
        {"", "529.982.247-25", "", "SP", false, "Digite o Tipo de Pessoa!"},
        {"FÍSICA", "___.___.___-__", "", "SP", false, "Digite CNPJ!"},
        {"FÍSICA", "529.982.247-25", "", "SP", true, ""},
        {"FÍSICA", "000.000.000-00", "", "SP", true, ""},
        {"FÍSICA", "529.982.247-24", "", "SP", false, "CPF"},
        {"JURÍDICA", "12.ABC.345/01DE-35", "0", "SP", true, ""},
        {"JURÍDICA", "12.ABC.345/01DE-36", "0", "SP", false, "CNPJ"},
        {"JURÍDICA", "00.000.000/0000-00", "", "SP", true, ""},
        {"JURÍDICA", "11.222.333/0001-81", "110.042.490.114", "SP", true, ""},
        {"JURÍDICA", "11.222.333/0001-81", "110.042.490.115", "SP", false, ""},
    };
    for (const auto& k : casos) {
        // The registration is part of the trace because the same CNPJ appears with a valid and an
        // invalid one.
        SCOPED_TRACE(std::string(k.documento) + " " + k.ie);
        dialogos->registros.clear();
        TCadastroParte c(*dados, TTipoParte::Remetente);
        completa(c, k.pessoa, k.documento);
        c.Define("IE", u(k.ie));
        c.Define("UF", u(k.uf));
        EXPECT_EQ(c.Gravar(), k.grava) << Textos().join(" | ").toStdString();
        if (!k.grava) {
            // Fatal, because last() must not be called on an empty list.
            ASSERT_FALSE(Textos().isEmpty());
            // An empty fragment asks only that some message was shown; otherwise the fragment may
            // stand anywhere in the last one.
            if (*k.mensagem) {
                EXPECT_TRUE(Textos().last().contains(u(k.mensagem))) << Textos().last().toStdString();
            }
            EXPECT_TRUE(c.EmEdicao()) << "a refused row stays in edit";
        }
    }
    // The address checks follow, in order.
    TCadastroParte c(*dados, TTipoParte::Destinatario);
    completa(c, "FÍSICA", "000.000.000-00");
    c.Define("ENDERECO", "");
    QString campo;
    // Cleared once for both refusals below, which are then found at index 0 and index 1.
    dialogos->registros.clear();
    EXPECT_FALSE(c.Gravar(&campo));
    EXPECT_EQ(Textos().value(0), u("Digite ENDEREÇO!"));
    EXPECT_EQ(campo, "ENDERECO");
    // The same record is corrected and saved again, so the save gets past the address and stops at
    // the district.
    c.Define("ENDERECO", "RUA B");
    c.Define("BAIRRO", "");
    EXPECT_FALSE(c.Gravar(&campo));
    // Being at index 1 shows that each refusal added a single message.
    EXPECT_EQ(Textos().value(1), "Digite BAIRRO!");
}

TEST_F(Partes, ListasPorEmpresaEBuscas)
{
    parte(TTipoParte::Remetente, "ANA COMERCIO");
    parte(TTipoParte::Remetente, "BRUNO TRANSPORTES");
    // Saved under company 2, so it must be missing from the full list below.
    parte(TTipoParte::Remetente, "DA OUTRA EMPRESA", 2);
    TCadastroParte r(*dados, TTipoParte::Remetente);
    r.Pesquisa().Clicar(1);
    // An empty search lists all remitters of the current company, sorted by the name column chosen
    // just before.
    r.Localizar({});
    EXPECT_EQ(nomes(r), QStringList({"ANA COMERCIO", "BRUNO TRANSPORTES"})) << "remitters are the company's";
    r.Localizar("BRU");
    EXPECT_EQ(nomes(r), QStringList({"BRUNO TRANSPORTES"}));
    // TRANSP stands inside BRUNO TRANSPORTES but not at its start, so it finds nothing.
    r.Localizar("TRANSP");
    EXPECT_TRUE(nomes(r).isEmpty()) << "remitters are searched from the start";
    // The quote must reach the database as part of a value. No name begins this way, so the right
    // result is an empty list and not a failed statement.
    r.Localizar("O'B%");
    EXPECT_TRUE(nomes(r).isEmpty());

    parte(TTipoParte::Destinatario, "LOJA DO CENTRO");
    // Switched on before the recipients' list is created. CENTRO is the last word of the name, so
    // only a search by part can find it.
    Empresa("PESQUISA_POR_PARTE", "S");
    TCadastroParte d(*dados, TTipoParte::Destinatario);
    d.Pesquisa().Clicar(1);
    d.Localizar("CENTRO");
    EXPECT_EQ(nomes(d), QStringList({"LOJA DO CENTRO"})) << "recipients anywhere when the company searches by part";

    // Takers: every company's, codes starting with the typed digits.
    for (int codigo : {2, 12, 120, 125, 312, 1200})
        dados->Executa("INSERT INTO TOMADOR (CODIGO, RAZAO, FANTASIA, FKEMPRESA) VALUES (?, ?, 'F', ?)",
                       {codigo, QStringLiteral("TOMADOR %1").arg(codigo), codigo == 125 ? 2 : 1});
    dados->Commit();
    TCadastroParte t(*dados, TTipoParte::Tomador);
    t.Pesquisa().Clicar(0);
    t.Localizar("12");
    QStringList codigos;
    for (const auto& l : t.Linhas()) codigos << QString::number(l.codigo);
    // 2 and 312 do not start with 12. Taker 125 belongs to company 2 and is listed all the same.
    // The order is that of numbers: sorted as text, 1200 would come before 125.
    EXPECT_EQ(codigos, QStringList({"12", "120", "125", "1200"}));
    // Codes are given when the party is created, so this one is read back instead of assumed.
    const int ana = dados->Valor("SELECT CODIGO FROM CTE_REMETENTE WHERE NOME = 'ANA COMERCIO'").toInt();
    // The remitters' list from above is used again, now searching by code. Here the typed number
    // must be the whole code, unlike the takers' search.
    r.Pesquisa().Clicar(0);
    r.Localizar(QString::number(ana));
    ASSERT_EQ(r.Linhas().size(), 1u) << "remitter codes equal the number typed";
    EXPECT_EQ(r.Linhas()[0].codigo, ana);
}

TEST_F(Partes, TomadorComecaComAEmpresaEExigeRazaoEFantasia)
{
    TCadastroParte t(*dados, TTipoParte::Tomador);
    t.Novo();
    // The taker's table has its own column names: TIPO, RAZAO, MUNICIPIO and CODMUN stand where
    // the other parties have PESSOA, NOME, CIDADE and ID_CIDADE.
    EXPECT_EQ(t.Texto("TIPO"), u("JURÍDICA"));
    EXPECT_EQ(t.Valor("CODMUN").toInt(), 3550308);
    EXPECT_EQ(t.Texto("MUNICIPIO"), "SAO PAULO");
    // The postcode written to company 1 in SetUp.
    EXPECT_EQ(t.Texto("CEP"), "01001000");
    EXPECT_EQ(t.Valor("FKEMPRESA").toInt(), 1);
    t.Define("RAZAO", "transportes sul ltda");
    // Read before any save: Define itself turns the text into capitals.
    EXPECT_EQ(t.Texto("RAZAO"), "TRANSPORTES SUL LTDA");
    EXPECT_FALSE(t.Gravar());
    EXPECT_EQ(Textos().last(), u("Informe a Fantasia do Tomador !"));
    // The trade name is the only thing added before the save passes. No document or street was
    // typed, so a taker is not held to the checks of the other parties.
    t.Define("FANTASIA", "SUL");
    EXPECT_TRUE(t.Gravar());
    // Trimmed, so that padding in the column does not matter.
    EXPECT_EQ(dados->Valor("SELECT FANTASIA FROM TOMADOR WHERE RAZAO = 'TRANSPORTES SUL LTDA'").toString().trimmed(), "SUL");
}

// The postcode and CNPJ services on 127.0.0.1.
class ConsultasPartes : public Partes
{
protected:
    void SetUp() override
    {
        Partes::SetUp();
        // Without this the server would be set up over a base fixture that has already failed.
        if (HasFatalFailure()) return;
        // The pattern takes letters as well as digits, as a CNPJ with letters needs. That document
        // gets a reply whose fields are empty, which is a different case from a company the
        // service does not know.
        srv.srv().Get(R"(/api/cnpj/v1/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            const std::string doc = req.matches[1];
            if (doc == "11222333000181")
                res.set_content(R"({"razao_social": "Transportes Boa Viagem Comercio Importacao e Exportacao de Cargas Ltda",)"
                                R"( "nome_fantasia": "Boa Viagem", "descricao_tipo_de_logradouro": "AVENIDA", "logradouro": "Brasil",)"
                                R"( "numero": "500", "bairro": "Jardim", "municipio": "Campinas", "uf": "SP",)"
                                R"( "cep": "13010-000", "codigo_municipio_ibge": 3509502})",
                                "application/json");
            else if (doc == "12ABC34501DE35")
                res.set_content(R"({"razao_social": "", "logradouro": ""})", "application/json");
            else res.set_content(R"({"situacao": "desconhecido"})", "application/json");
        });
        // 88000000 is answered with a full address whose city is not in the test's city table; any
        // postcode other than these two gets the error body.
        srv.srv().Get(R"(/ws/(\d+)/json)", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            const std::string cep = req.matches[1];
            if (cep == "13010000")
                res.set_content(R"({"cep":"13010-000","logradouro":"Rua das Flores","bairro":"Centro",)"
                                R"("localidade":"Campinas","uf":"SP","ibge":"3509502"})",
                                "application/json");
            else if (cep == "88000000")
                res.set_content(R"({"cep":"88000-000","logradouro":"Rua Um","bairro":"Centro",)"
                                R"("localidade":"Florianopolis","uf":"SC","ibge":"4205407"})",
                                "application/json");
            else res.set_content(R"({"erro": true})", "application/json");
        });
        srv.start();
        const QStringList raiz{testsupport::TestPki::get().caFile};
        cnpj.emplace(std::make_unique<empresa::TConsultaCnpjWeb>(srv.url("/api/cnpj/v1"), raiz));
        // The replacements are optionals so that they can be made here, once the server has an
        // address, and ended by hand in TearDown.
        cep.emplace(std::make_unique<empresa::TConsultaCepWeb>(srv.url("/ws"), raiz, QString("K-SECRETA-123")));
    }
    void TearDown() override
    {
        // Both look-ups go before the base fixture is taken down; the server is a member and lasts
        // longer still.
        cep.reset();
        cnpj.reset();
        Partes::TearDown();
    }
    testsupport::TestHttpsServer srv{testsupport::TestPki::get().servidorCertFile, testsupport::TestPki::get().servidorKeyFile};
    std::optional<TServico<empresa::IConsultaCnpj>::Troca> cnpj;
    std::optional<TServico<empresa::IConsultaCep>::Troca> cep;
};

TEST_F(ConsultasPartes, CepECnpjPreenchemEmMaiusculasNasLargurasComACidadeDaTabela)
{
    TCadastroParte c(*dados, TTipoParte::Destinatario);
    // A name of its own, to see which of the two look-ups replaces it.
    completa(c, "JURÍDICA", "11.222.333/0001-81", "DIGITADO");
    c.Define("CEP", "13010-000");
    ASSERT_TRUE(c.BuscarCep()) << Textos().join(" | ").toStdString();
    EXPECT_EQ(c.Texto("ENDERECO"), "RUA DAS FLORES");
    EXPECT_EQ(c.Texto("CIDADE"), "CAMPINAS");
    // The code is kept because the city table has this city; the postcode further down shows the
    // other case.
    EXPECT_EQ(c.Valor("ID_CIDADE").toInt(), 3509502);
    EXPECT_EQ(c.Texto("NOME"), "DIGITADO") << "a postcode gives no name";

    ASSERT_TRUE(c.BuscarCnpj());
    // EXPORTACAO is cut after EXPOR, the 50th character of the name in capitals.
    EXPECT_EQ(c.Texto("NOME"), "TRANSPORTES BOA VIAGEM COMERCIO IMPORTACAO E EXPOR") << "cut to the column's 50";
    EXPECT_EQ(c.Texto("NUMERO"), "500");
    EXPECT_EQ(c.Texto("CEP"), "13010000");

    // A city the table does not know: code 0 and a warning; a look-up that gives nothing keeps
    // what was typed.
    dialogos->registros.clear();
    c.Define("CEP", "88000000");
    // Still a success: the address was found and filled, and only the city code is missing.
    ASSERT_TRUE(c.BuscarCep()) << Textos().join(" | ").toStdString();
    EXPECT_EQ(c.Valor("ID_CIDADE").toInt(), 0);
    EXPECT_FALSE(Textos().isEmpty());
    c.Define("CEP", "99999999");
    EXPECT_FALSE(c.BuscarCep());
    EXPECT_EQ(Textos().last(), u("Nenhum Endereço encontrado"));
    // RUA UM came from the postcode before; the failed look-up must not clear it.
    EXPECT_EQ(c.Texto("ENDERECO"), "RUA UM");
    // A valid document with a blank reply: the look-up gives false, and the empty fields must not
    // wipe the name.
    c.Define("CNPJ", "12.ABC.345/01DE-35");
    EXPECT_FALSE(c.BuscarCnpj());
    EXPECT_EQ(c.Texto("NOME"), "TRANSPORTES BOA VIAGEM COMERCIO IMPORTACAO E EXPOR");

    // Only the person type changes, which is enough for the look-up to refuse.
    c.Define("PESSOA", u("FÍSICA"));
    EXPECT_FALSE(c.BuscarCnpj());
    EXPECT_EQ(Textos().last(), u("Não é possivel buscar informações de pessoas físicas!"));
}

TEST_F(Partes, TelasPeloRegistroComDireitosPerguntaEImpressao)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Held in a variable declared before the windows, so it is destroyed after them.
    auto troca = testsupport::InstalarJanelas(janelas);
    // Must come before the loop, which finds the factories by class name. The registry outlasts
    // the test, so the entries are removed at the end.
    transporte::RegistrarTelasCadastros();
    const struct
    {
        const char* classe;
        const char* menu;
        const char* titulo;
    } telas[] = {{"TfrmRemetente", "MnRemetente", "Remetente"},
                 {"TfrmDestinatario", "MnDestinatario", "Destinatario"},
                 {"TfrmTomador", "MnTomador", "Tomador de Serviço"}};
    for (const auto& k : telas) {
        SCOPED_TRACE(k.classe);
        // Without the right to include, and set before the window is created.
        direitos(k.menu, "N");
        // The menu item receives bare pointers to these two strings. They are locals declared
        // before the window, so they are still there while it exists.
        const std::u16string menu = QString::fromLatin1(k.menu).toStdU16String();
        const std::u16string classe = QString::fromLatin1(k.classe).toStdU16String();
        // The factory gets no parent, so the window belongs to this pointer and is destroyed at
        // the end of each turn.
        std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica(QString::fromLatin1(k.classe))(
            nullptr, TItemMenu{menu.c_str(), u"x", nullptr, nullptr, classe.c_str(), TModoItem::Modal, nullptr}));
        // The three windows share this base, which lets one loop check them all.
        auto* f = qobject_cast<transporte::TfrmCadastroParte*>(w.get());
        ASSERT_TRUE(f);
        f->show();
        EXPECT_EQ(f->windowTitle(), u(k.titulo));
        EXPECT_FALSE(f->Lista().btnNovo->isVisible());
        // Hiding the button is not enough: the key that starts a new record has to respect the
        // same right.
        testsupport::Tecla(f->Lista().DBGrid1, Qt::Key_F2);
        EXPECT_FALSE(f->EmCadastro());
    }

    // The same key must work once the right is granted, so the rights are rewritten before this
    // window is built.
    direitos("MnRemetente", "S");
    transporte::TfrmRemetente f(*dados);
    f.show();
    testsupport::Tecla(f.Lista().DBGrid1, Qt::Key_F5);
    EXPECT_FALSE(f.EmCadastro()) << "F5 on the list does nothing";
    testsupport::Tecla(f.Lista().DBGrid1, Qt::Key_F2);
    ASSERT_TRUE(f.EmCadastro());
    f.cbPessoa->setCurrentText(u("FÍSICA"));
    // Called by hand, because setting the text from code moves no focus and so would not count as
    // leaving the field.
    f.cbPessoaExit();
    f.edtCNPJ->setText("00000000000");
    f.edtNome->setText("REMETENTE UM");
    f.edtEndereco->setText("RUA A");
    f.edtBairro->setText("CENTRO");
    // Finds the item by the city's code and not by its text. A missing city would give index -1,
    // leaving nothing selected.
    f.cbCidade->setCurrentIndex(f.cbCidade->findData(3550308));
    f.cbUF->setCurrentText("SP");
    // On the form F5 saves, though it did nothing on the list. Success shows in the form closing
    // and the list holding the new row.
    testsupport::Tecla(f.edtNome, Qt::Key_F5);
    EXPECT_FALSE(f.EmCadastro()) << Textos().join(" | ").toStdString();
    EXPECT_EQ(f.Lista().Linhas(), 1);
    // Only the city's item was chosen on the form; the name must have reached the table with it.
    EXPECT_EQ(dados->Valor("SELECT CIDADE FROM CTE_REMETENTE").toString().trimmed(), "SAO PAULO");

    // F3 opens the selected row for editing, so one has to be selected first.
    f.Lista().DBGrid1->selectRow(0);
    testsupport::Tecla(f.Lista().DBGrid1, Qt::Key_F3);
    ASSERT_TRUE(f.EmCadastro());
    // The answer is queued before the key is pressed, since the question is asked while Escape is
    // being handled.
    dialogos->respostas = {0};
    dialogos->registros.clear();
    testsupport::Tecla(f.edtNome, Qt::Key_Escape);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, u("Tem Certeza de que deseja sair do cadastro de Remetente?"));

    const QString pdf = pasta.filePath("remetentes.pdf");
    // The report is produced from the window, and its text is read back from the PDF to prove that
    // the saved row was printed.
    ASSERT_TRUE(f.Relatorio()->GerarPdf(pdf));
    EXPECT_TRUE(testpdf::texto(pdf).contains("REMETENTE UM"));
    // Leaves the shared registry without these classes for the tests that follow, including one
    // that is not opened here.
    for (const char* c : {"TfrmVeiculos", "TfrmRemetente", "TfrmDestinatario", "TfrmTomador"}) TRegistroTelas::Remover(c);
}

} // namespace
