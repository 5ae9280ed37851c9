/*
 * Runs TCadastroPessoa against the test database and scripted dialogs, covering what stops a save,
 * which field is reported and what ends up stored. Preencher opens a new record and fills it
 * through Pessoa(); a test then spoils or changes single columns before calling Gravar,
 * AdicionarContato or GravarTamanho. The fixture's dados and dialogos are shared by the steps of a
 * test, so loops reset what an earlier round left behind. Answers must be scripted before the save
 * that asks for them.
 */
#include "backoffice/pessoas/CadastroPessoa.h"
#include "common/base/InscricaoEstadual.h"
#include "tests/support/db/PessoasTeste.h"

namespace {

using pessoas::TCadastroPessoa;

class Cadastro : public testsupport::PessoasTeste
{
protected:
    // A new person with every required column filled.
    void Preencher(TCadastroPessoa& c, const QString& razao, const QString& tipo, const QString& documento)
    {
        // The columns can be set only once Novo() has opened a record. A failed ASSERT here leaves
        // just this helper, and the calling test carries on with an unfilled person.
        ASSERT_TRUE(c.Novo());
        TConjuntoDados& p = c.Pessoa();
        p.Define("RAZAO", razao);
        p.Define("TIPO", tipo);
        p.Define("CNPJ", documento);
        p.Define("ENDERECO", "RUA A");
        p.Define("NUMERO", "10");
        p.Define("BAIRRO", "CENTRO");
        p.Define("CEP", "01001000");
        p.Define("EMAIL1", "cliente@exemplo.com.br");
    }
    int Contar(const char* sql) { return dados->Valor(sql).toInt(); }
};

const QString kFisica = QString::fromUtf8("FÍSICA");
const QString kJuridica = QString::fromUtf8("JURÍDICA");
const QString kDuplicado = QString::fromUtf8("Já existe pessoa cadastrada com este CPF/CNPJ!\nDeseja Continuar?");

// Each row stores an optional existing person, tries to save a new one, and compares the result,
// the row count, the edit state and the dialogs.
TEST_F(Cadastro, SavesFollowTheChecksInOrder)
{
    struct Caso
    {
        const char* nome;
        QString tipo, documento, ie, isento, uf, bloquear;
        // "-" stores nobody, while "" does store a person whose document is empty, so the
        // empty-document row really has a possible duplicate.
        QString existente;           // document of a person already stored
        // 0 answers No and 1 answers Yes to the duplicate question.
        QVector<QVariant> respostas; // scripted answers
        bool grava;
        QString mensagem; // a dialog's text that must appear ("" none checked)
        bool perguntaDuplicado;
    };
    const QString cpf = "529.982.247-25";
    const QString cpfZero = "000.000.000-00";
    const QString cnpjZero = "00.000.000/0000-00";
    // The zero and empty rows use BLOQUEAR_CPF S with the same document already stored, so a
    // duplicate check that still ran would refuse them. The MG and RJ rows differ from the
    // accepted SP row only in the state.
    const Caso casos[] = {
        {"all-zero CPF skips validation and the duplicate check", kFisica, cpfZero, "", "2", "SP", "S", cpfZero, {}, true, "", false},
        {"all-zero CNPJ likewise", kJuridica, cnpjZero, "", "2", "SP", "S", cnpjZero, {}, true, "", false},
        {"empty document likewise", kFisica, "", "", "2", "SP", "S", "", {}, true, "", false},
        {"BLOQUEAR_CPF S refuses a duplicate", kFisica, cpf, "", "2", "SP", "S", cpf, {}, false,
         QString::fromUtf8("Já existe pessoa cadastrada com este CPF/CNPJ: \nEXISTENTE"), false},
        {"BLOQUEAR_CPF N asks, No stops", kFisica, cpf, "", "2", "SP", "N", cpf, {0}, false, "", true},
        {"BLOQUEAR_CPF N asks, Yes saves", kFisica, cpf, "", "2", "SP", "N", cpf, {1}, true, "", true},
        {"contributor without IE", kJuridica, "11.222.333/0001-81", "", "0", "SP", "N", "-", {}, false,
         QString::fromUtf8("Para cadastro marcado como CONTRIBUINTE, a Inscrição Estadual é obrigatória."), false},
        {"non-contributor with IE", kJuridica, "11.222.333/0001-81", "110.042.490.114", "2", "SP", "N", "-", {}, false,
         QString::fromUtf8("Para cadastro ISENTO ou NÃO CONTRIBUINTE, o campo Inscrição Estadual deve ficar vazio.\n"
                           "Apague a IE ou mude o tipo para Contribuinte."),
         false},
        {"IE valid for SP", kJuridica, "11.222.333/0001-81", "110.042.490.114", "0", "SP", "N", "-", {}, true, "", false},
        {"the same IE invalid for MG", kJuridica, "11.222.333/0001-81", "110.042.490.114", "0", "MG", "N", "-", {}, false,
         FiscDFeUtil::ValidarIEMensagem("110.042.490.114", "MG"), false},
        {"the same IE invalid for RJ", kJuridica, "11.222.333/0001-81", "110.042.490.114", "0", "RJ", "N", "-", {}, false,
         FiscDFeUtil::ValidarIEMensagem("110.042.490.114", "RJ"), false},
        {"IE \"0\" is not checked against the state", kJuridica, "11.222.333/0001-81", "0", "0", "RJ", "N", "-", {}, true, "", false},
        {"alphanumeric CNPJ accepted", kJuridica, "12.ABC.345/01DE-35", "", "2", "SP", "N", "-", {}, true, "", false},
        {"invalid CPF: the validator's message", kFisica, "529.982.247-26", "", "2", "SP", "N", "-", {}, false, "", false},
    };
    // Precondition for the MG and RJ rows: the number itself is well formed for SP, so their
    // refusal comes from the state's own rule.
    ASSERT_TRUE(FiscDFeUtil::ValidarIEMensagem("110.042.490.114", "SP").isEmpty());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Several rows reuse the CNPJ ending in 81 and one of them saves it. Without this wipe the
        // later rows would meet a duplicate and raise a question they don't expect.
        dados->Executa("DELETE FROM PESSOA");
        dados->Commit();
        Empresa("BLOQUEAR_CPF", c.bloquear.toUtf8().constData());
        if (c.existente != "-") Pessoa("EXISTENTE", c.existente);
        const int antes = Contar("SELECT COUNT(*) FROM PESSOA");
        dialogos->registros.clear();
        dialogos->respostas = c.respostas;
        TCadastroPessoa cad(*dados);
        Preencher(cad, "NOVA PESSOA", c.tipo, c.documento);
        cad.Pessoa().Define("IE", c.ie);
        cad.Pessoa().Define("ISENTO", c.isento);
        cad.Pessoa().Define("UF", c.uf);
        QString campo;
        EXPECT_EQ(cad.Gravar(&campo), c.grava);
        // An accepted save adds exactly one row: with EXISTENTE stored the count goes from 1 to 2,
        // and a refused one leaves it at 1.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA"), antes + (c.grava ? 1 : 0));
        // A refused save keeps the record open for correction; a successful one closes it.
        EXPECT_EQ(cad.Pessoa().EmEdicao(), !c.grava);
        // Textos() is a list, so contains() compares whole entries: the expected message must
        // equal the full dialog text, line breaks included.
        if (!c.mensagem.isEmpty()) EXPECT_TRUE(Textos().contains(c.mensagem)) << Textos().join(" | ").toStdString();
        EXPECT_EQ(Textos().contains(kDuplicado), c.perguntaDuplicado);
        // Selected by the start of the row's name, so renaming that row would silently drop these
        // checks. The validator's wording isn't pinned, only that some dialog appeared and that
        // CNPJ is the reported field, even for a CPF.
        if (QString(c.nome).startsWith("invalid CPF")) {
            EXPECT_EQ(campo, "CNPJ");
            EXPECT_FALSE(Textos().isEmpty());
        }
    }
}

TEST_F(Cadastro, MissingEmailWarnsAndSavesWithAKeyFromTheSequence)
{
    Pessoa("JA CADASTRADA", "", 40);
    dados->Executa("ALTER SEQUENCE GEN_PESSOA_ID RESTART WITH 500");
    dados->Commit();
    TCadastroPessoa cad(*dados);
    Preencher(cad, "SEM EMAIL", kFisica, "");
    cad.Pessoa().Define("EMAIL1", "");
    // Set as CCF but read back below from SPC, so the save has to carry the flag across.
    cad.Pessoa().Define("CCF", "S");
    ASSERT_TRUE(cad.Gravar());
    EXPECT_TRUE(Textos().contains(QString::fromUtf8(
        "ATENÇÃO ! O xml da nfe é enviado por e-mail,caso não informe, será preciso enviar Manualmente")));
    // With the sequence restarted at 500, the first key drawn is 501, and REFERENCIA receives the
    // same number.
    EXPECT_EQ(cad.Pessoa().Inteiro("CODIGO"), 501);
    EXPECT_EQ(dados->Valor("SELECT REFERENCIA FROM PESSOA WHERE RAZAO = 'SEM EMAIL'").toInt(), 501);
    EXPECT_EQ(dados->Valor("SELECT SPC FROM PESSOA WHERE RAZAO = 'SEM EMAIL'").toString().trimmed(), "S");
}

TEST_F(Cadastro, DuplicateNameAsksAndRequiredFieldsStopInOrder)
{
    Pessoa("REPETIDA");
    TCadastroPessoa cad(*dados);
    Preencher(cad, "REPETIDA", kFisica, "");
    // Answering No to the repeated name cancels the save and points back to RAZAO.
    dialogos->respostas = {0};
    QString campo;
    EXPECT_FALSE(cad.Gravar(&campo));
    EXPECT_TRUE(Textos().contains(QString::fromUtf8("Já existe pessoa cadastrada com este NOME!\nDeseja Continuar?")));
    EXPECT_EQ(campo, "RAZAO");

    struct Caso
    {
        const char* coluna;
        const char* mensagem;
    };
    const Caso casos[] = {{"ENDERECO", "Informe o Endereço"},
                          {"NUMERO", "Por Favor, Informe o Numero"},
                          {"BAIRRO", "Por Favor, Informe o Bairro"},
                          {"CEP", "Por Favor, Informe o Cep"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        TCadastroPessoa outro(*dados);
        Preencher(outro, "OUTRA", kFisica, "");
        // Two spaces count as missing, so the required check has to ignore blanks. Just one column
        // is spoiled per round, which makes the reported field unambiguous.
        outro.Pessoa().Define(c.coluna, "  ");
        dialogos->registros.clear();
        EXPECT_FALSE(outro.Gravar(&campo));
        EXPECT_EQ(campo, c.coluna);
        ASSERT_FALSE(dialogos->registros.isEmpty());
        // The refusal must be the last dialog shown; the title's trailing space is part of the
        // expected text.
        EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogos->registros.last().titulo, "Mensagem ");
    }
    TCadastroPessoa semCidade(*dados);
    Preencher(semCidade, "OUTRA", kFisica, "");
    // For the city code, 0 means not informed.
    semCidade.Pessoa().Define("CODMUN", 0);
    EXPECT_FALSE(semCidade.Gravar(&campo));
    EXPECT_EQ(campo, "CODMUN");
}

// CorrigeIE derives ISENTO from the IE: with digits present, 2 becomes 0; without them, 0 becomes
// 2 but 1 is kept. An IE holding only mask characters, such as " ( - ) ", counts as empty.
TEST_F(Cadastro, IEKeepsTheTaxpayerType)
{
    TCadastroPessoa cad(*dados);
    ASSERT_TRUE(cad.Novo());
    TConjuntoDados& p = cad.Pessoa();
    const struct
    {
        const char* ie;
        const char* antes;
        const char* depois;
    } casos[] = {{"110.042.490-114", "2", "0"}, {"", "0", "2"}, {"", "1", "1"}, {" ( - ) ", "0", "2"}};
    for (const auto& c : casos) {
        p.Define("IE", c.ie);
        p.Define("ISENTO", c.antes);
        cad.CorrigeIE();
        EXPECT_EQ(p.Texto("ISENTO"), c.depois) << c.ie << " " << c.antes;
    }
    // Dots, dashes, slashes, spaces, parentheses and commas are dropped and the digits keep their
    // order.
    EXPECT_EQ(TCadastroPessoa::IELimpa("11.0-04/2 (49),0"), "110042490");
}

TEST_F(Cadastro, FirstContactStoresTheNewPerson)
{
    TCadastroPessoa cad(*dados);
    Preencher(cad, "COM CONTATO", kFisica, "");
    ASSERT_TRUE(cad.Pessoa().Inserindo());
    // The person is still being inserted, and the contact's FK_PESSOA needs a key, so this call
    // has to store the person first.
    const int contato = cad.AdicionarContato("RETORNAR LIGACAO", "Pediu orcamento", QDate(2027, 1, 10));
    ASSERT_GT(contato, 0);
    const int codigo = dados->Valor("SELECT CODIGO FROM PESSOA WHERE RAZAO = 'COM CONTATO'").toInt();
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(dados->Valor("SELECT FK_PESSOA FROM PESSOA_CONTATO WHERE CODIGO = ?", {contato}).toInt(), codigo);
    EXPECT_EQ(cad.Pessoa().Inteiro("CODIGO"), codigo);
    EXPECT_TRUE(cad.Pessoa().EmEdicao()); // the form stays on the person
    // By now the person exists, so a second contact must reuse the row; the count below stays at
    // 1. An empty text and a null date are accepted.
    const int segundo = cad.AdicionarContato("SEGUNDO", "", QDate());
    const auto lista = cad.Contatos();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PESSOA WHERE RAZAO = 'COM CONTATO'").toInt(), 1);
    EXPECT_NE(segundo, contato);

    // The first size of a new person stores it too; a delete needs the supervisor.
    TCadastroPessoa outro(*dados);
    Preencher(outro, "COM TAMANHO", kFisica, "");
    outro.GravarTamanho({"GG", "AZUL", "BLUSA", "manga longa"});
    const int dono = dados->Valor("SELECT CODIGO FROM PESSOA WHERE RAZAO = 'COM TAMANHO'").toInt();
    EXPECT_EQ(dados->Valor("SELECT COR_PREF FROM TAM_ESPECIAL WHERE FKCLIENTE = ?", {dono}).toString(), "AZUL");
    // The callback stands for the supervisor's approval: false leaves the size row in place, true
    // lets the same call delete it.
    EXPECT_FALSE(outro.ExcluirTamanho("GG", [] { return false; }));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM TAM_ESPECIAL WHERE FKCLIENTE = ?", {dono}).toInt(), 1);
    EXPECT_TRUE(outro.ExcluirTamanho("GG", [] { return true; }));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM TAM_ESPECIAL WHERE FKCLIENTE = ?", {dono}).toInt(), 0);
}

} // namespace
