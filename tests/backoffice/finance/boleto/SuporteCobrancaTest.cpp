// The support units of the boleto screens: the formatters and typing masks, the browse filters,
// the table maximum with its names checked, the ids from their generators, the day log and the
// messages of failed writes.
#include "backoffice/finance/boleto/base/CadastroDefault.h"
#include "backoffice/finance/boleto/base/FuncoesCobranca.h"
#include "backoffice/finance/boleto/base/SuporteCobranca.h"
#include "common/base/Ambiente.h"
#include "common/dados/ExcecoesDados.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <optional>

namespace {

// The formatters drop punctuation and choose the mask by what is left: 11 digits give the CPF
// form, 14 characters the CNPJ form, letters raised to upper case. Lengths that fit neither still
// give text, such as 5 characters padded with blanks. FormatoCEP given 11 digits answers with the
// CPF form.
TEST(FuncoesCobranca, Formatters)
{
    struct Caso
    {
        const char* nome;
        // The results are computed while the array is being built, so an exception in one
        // formatter ends the test before the first comparison.
        QString obtido, esperado;
    } casos[] = {
        {"CPF", FormatoCPFCNPJ("12345678901"), "123.456.789-01"},
        {"CPF pontuado", FormatoCPFCNPJ("123.456.789-01"), "123.456.789-01"},
        {"CNPJ", FormatoCPFCNPJ("11222333000181"), "11.222.333/0001-81"},
        {"CNPJ alfanumérico", FormatoCPFCNPJ("12.abc.345/01de-35"), "12.ABC.345/01DE-35"},
        {"15 posições", FormatoCPFCNPJ("123456789012345"), "123.456.789/0123-45"},
        {"5 caracteres", FormatoCPFCNPJ("12345"), "12345         "},
        {"fone 11", MascaraFone("11987654321"), "(11)98765-4321"},
        {"fone 10", MascaraFone("(11) 3456-7890"), "(11)3456-7890"},
        {"fone 8", MascaraFone("34567890"), "3456-7890"},
        {"fone 7", MascaraFone("3456789"), "345-6789"},
        {"fone 9", MascaraFone("123456789"), "12345-6789"},
        {"CEP", FormatoCEP("01001000"), "01001-000"},
        {"CEP curto", FormatoCEP("0100"), "0100 -   "},
        {"CEP de CPF", FormatoCEP("12345678901"), "123.456.789-01"},
        {"CEST", FormatoCEST("0100100"), "01.001.00"},
        {"NCM 8", FormatoNCM("22021000"), "22.02.10.0.0"},
        {"NCM 7", FormatoNCM("2202100"), "22.02.10.0"},
        {"CNAE", FormatoCNAE("4711302"), "4711-3/02"},
        {"IE SP", FormatoIE("SP", "110042490114"), "110.042.490.114"},
        {"IE MG", FormatoIE("MG", "0623079040081"), "062.307.904/0081"},
        {"IE PE", FormatoIE("PE", "18100100000049"), "18.1.001.0000004-9"},
        {"IE RS curta", FormatoIE("RS", "2243"), "224/3"},
        {"IE sem estado", FormatoIE("XX", "123456"), "1234"},
        {"digitando CNPJ", MascaraDigitandoCNPJ("1122233300018"), "11.222.333/0001-8"},
        {"digitando CNPJ alfanumérico", MascaraDigitandoCNPJ("12abc34501de35"), "12.ABC.345/01DE-35"},
        {"digitando CPF", MascaraDigitandoCPF("1234567"), "123.456.7"},
        {"digitando CPF/CNPJ curto", MascaraDigitandoCPFCNPJ("12345678901"), "123.456.789-01"},
        {"digitando CPF/CNPJ longo", MascaraDigitandoCPFCNPJ("112223330001"), "11.222.333/0001"},
        {"digitando CEP", MascaraDigitandoCEP("010010"), "01001-0"},
        {"digitando CEST", MascaraDigitandoCEST("010010"), "01.001.0"},
        {"data SQL", DataSQL(QDate(2026, 12, 16)), "'12/16/2026'"},
        {"data e hora SQL", DataHoraSQL(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 1))), "'12/16/2026 09:05:01'"},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado) << c.nome;
    try {
        // A null date must throw instead of yielding an empty literal; ADD_FAILURE is reached when
        // nothing was thrown.
        DataSQL(QDate());
        ADD_FAILURE();
    } catch (const EDados& e) {
        EXPECT_EQ(e.Message(), "Erro, data não informada");
    }
}

// Add returns how many conditions are held after the call, so a blank one leaves the number as it
// was: 0 at the start, 2 after two real ones.
TEST(ParametrosSelecao, BlankIgnoredAndConditionInOrder)
{
    TParametrosSelecao p;
    EXPECT_EQ(p.Add(""), 0);
    EXPECT_EQ(p.Add("   "), 0);
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.GetCondicaoSQL(), "");
    p.Add("A = ?", {1});
    p.Add("B LIKE ?", {"X%"});
    EXPECT_EQ(p.Add(" "), 2);
    // Each condition brings its own leading AND, so the text can be appended to a query that
    // already has a WHERE. The values keep the order of the question marks, which is what binds 1
    // to A and "X%" to B.
    EXPECT_EQ(p.GetCondicaoSQL(), "\r\n AND A = ?\r\n AND B LIKE ?");
    EXPECT_EQ(p.Valores(), (QVariantList{1, "X%"}));
}

TEST(CadastroDefault, CaptionsByOperation)
{
    EXPECT_EQ(TCadastroDefault::SufixoCaption(TOperacao::TIncluir), " - Inclusão");
    EXPECT_EQ(TCadastroDefault::SufixoCaption(TOperacao::TEditar), " - Alteração");
    EXPECT_EQ(TCadastroDefault::SufixoCaption(TOperacao::TExcluir), " - Exclusão");
    EXPECT_EQ(TCadastroDefault::SufixoCaption(TOperacao::TConsulta), " - Consulta");
    EXPECT_EQ(TCadastroDefault::SufixoCaption(TOperacao::TRegistroDefault), " - Registro Default");
    // Clear does not blank the key: Identificador reads 1 afterwards, so a non-zero key alone does
    // not mean that a record was found.
    TRetornoConsulta r;
    r.Localizado = true;
    r.Clear();
    EXPECT_FALSE(r.Localizado);
    EXPECT_EQ(r.Identificador.toInt(), 1);
}

class SuporteBanco : public testsupport::BancoTeste
{
};

TEST_F(SuporteBanco, MaximumChecksNamesAndBindsValues)
{
    TDB db(*dados);
    // The result is the largest value plus one: 1 for the empty table, 10 once 9 is stored, and 8
    // when the condition narrows the rows to company 1, whose largest is 7.
    EXPECT_EQ(db.GetMaximo("CBR_REMESSA", "ID_CBR_REMESSA"), 1);
    dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA) VALUES (7, 1)");
    dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA) VALUES (9, 2)");
    EXPECT_EQ(db.GetMaximo("CBR_REMESSA", "ID_CBR_REMESSA"), 10);
    EXPECT_EQ(db.GetMaximo("CBR_REMESSA", "ID_CBR_REMESSA", "ID_EMPRESA = ?", {1}), 8);
    // An empty name and one made of spaces are both refused, for the table as for the column.
    for (const auto& [tabela, coluna] : std::vector<std::pair<QString, QString>>{{"", "ID"}, {"CBR_REMESSA", " "}}) {
        try {
            db.GetMaximo(tabela, coluna);
            ADD_FAILURE();
        } catch (const EDados& e) {
            EXPECT_EQ(e.Message(), "Erro com a função Máximo, paramentros informados.");
        }
    }
    // Table and column names cannot be bound as parameters, so they end up in the SQL text and
    // must be checked first. The final count of 2 shows that the DELETE did not run.
    EXPECT_ANY_THROW(db.GetMaximo("CBR_REMESSA; DELETE FROM CBR_REMESSA", "ID_CBR_REMESSA"));
    EXPECT_ANY_THROW(db.GetMaximo("CBR_REMESSA", "ID_CBR_REMESSA) FROM RDB$DATABASE --"));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CBR_REMESSA").toInt(), 2);
}

TEST_F(SuporteBanco, IdsComeFromGeneratorsAboveTheLargestRow)
{
    TCbrREMESSA rem(*dados);
    const qint64 a = rem.GetNewID();
    const qint64 b = rem.GetNewID();
    EXPECT_GE(a, 1);
    EXPECT_GT(b, a); // two calls never draw the same id, even with no row written between them
    // A row written by hand puts the table ahead of the generator. The next id must be 501, so the
    // generator is compared with the largest stored key and not just advanced.
    dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA) VALUES (500, 1)");
    EXPECT_EQ(rem.GetNewID(), 501);
    TCbrRETORNO ret(*dados);
    EXPECT_GT(ret.GetNewIDCBR_RETORNO(), 0);
    // Title numbers count within one return: 1 while return 3 has none, 3 after titles 1 and 2,
    // and still 1 for return 4.
    EXPECT_EQ(ret.GetNewIDCBR_RETORNO_TITULOS(3), 1);
    dados->Executa("INSERT INTO CBR_RETORNO (ID_CBR_RETORNO, ID_EMPRESA) VALUES (3, 1)");
    dados->Executa("INSERT INTO CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS) VALUES (1, 3, 1)");
    dados->Executa("INSERT INTO CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS) VALUES (1, 3, 2)");
    EXPECT_EQ(ret.GetNewIDCBR_RETORNO_TITULOS(3), 3);
    EXPECT_EQ(ret.GetNewIDCBR_RETORNO_TITULOS(4), 1);
    EXPECT_GT(TCbrTIT(*dados).GetNewID(), 0);
    const QString guid = TUtil::GetGUID();
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}'));
    EXPECT_NE(guid, TUtil::GetGUID());
}

TEST_F(SuporteBanco, FailedWritesAreNamed)
{
    // Inserting the same key twice feeds the translation a real message from the database, not one
    // typed into the test.
    dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA) VALUES (1, 1)");
    try {
        dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA) VALUES (1, 1)");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(MensagemErroAtualizacao(QString::fromUtf8(e.what())), "Registro Duplicado!!!");
    }
    EXPECT_EQ(MensagemErroAtualizacao("violation of FOREIGN KEY constraint \"FK_X\" on table \"T\""),
              "Chave Estrangeira não existe!!!");
    // An unrecognised database error keeps its text behind a fixed prefix, while the program's own
    // message on the next line passes through unchanged.
    EXPECT_EQ(MensagemErroAtualizacao("Unable to execute query: lock conflict"), "Error desconhecido \r\nUnable to execute query: lock conflict");
    EXPECT_EQ(MensagemErroAtualizacao("Informe o banco."), "Informe o banco.");
}

TEST_F(SuporteBanco, DayLogNameAndLine)
{
    // Held in a named local so that the fixed clock lasts for the whole test; both log lines
    // therefore carry 09:05:01.
    TServico<TAmbiente>::Troca relogio(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 1))));
    uclassLOG::TLog log(pasta.path());
    EXPECT_TRUE(log.Arquivo(QDate(2026, 12, 16)).endsWith("/Log/16 _ 12 _ 2026_LOG.Txt")) << log.Arquivo(QDate(2026, 12, 16)).toStdString();
    log.Logar("abc");
    log.Logar("segunda");
    // Opened without the Text flag, so the bytes are compared as written: two lines ending in a
    // bare line feed, the second appended to the first.
    QFile f(pasta.path() + "/Log/16 _ 12 _ 2026_LOG.Txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "#>_ 09:05:01|abc\n#>_ 09:05:01|segunda\n");
}

} // namespace
