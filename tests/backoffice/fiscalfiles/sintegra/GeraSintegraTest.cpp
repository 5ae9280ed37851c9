// The record writers, field by field against the layout reader.
#include "backoffice/fiscalfiles/sintegra/GeraSintegra.h"
#include "tests/support/sintegra/LeiauteSintegra.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

// Texts in the messages of failed checks.
static std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace
{
// Builds Sintegra records from filled structures and compares the fixed-width lines with what an
// independent layout reader cuts out of them. Casos() pairs a generator with the field texts
// expected from it, and one test runs through them all. The other tests cover line breaks inside a
// text, values that must be refused with ESintegra, and the totals of record 90. The short helpers
// make amounts, dates and padding, so an expected value shows its full width. C() dereferences the
// parsed amount, so its text must be a valid number.
Currency C(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }
// leftJustified pads but does not cut, so a text longer than n would come out too wide. Cases
// about cutting write out the expected text instead.
QString Esq(const QString& s, int n) { return s.leftJustified(n, QLatin1Char(' ')); }
QString Brancos(int n) { return QString(n, QLatin1Char(' ')); }
QString Zeros(int n) { return QString(n, QLatin1Char('0')); }
QDate D(int a, int m, int d) { return QDate(a, m, d); }

// The test compares the fields listed in Esperado and no others. Cases that vary a base record
// list just the fields they are about.
struct CasoRegistro
{
    const char* Nome;
    // Kept as a function so that the record is generated inside the test loop, under the trace
    // that names the case.
    std::function<QString()> Gerar;
    std::map<QString, QString> Esperado; // every field of the layout
};

// A valid record that other cases copy and change in one or two fields, so a refusal can be put
// down to the changed field. Its texts carry punctuation and spaces on purpose, to show that the
// writer removes them.
TRegistro50 Nota50()
{
    TRegistro50 r;
    r.CNPJ = QStringLiteral("98.765.432/0001-10");
    r.IE = QStringLiteral("123.456.789.110");
    r.Data = D(2026, 3, 5);
    r.UF = QStringLiteral("MG");
    r.Modelo = QStringLiteral("55");
    r.Serie = QStringLiteral(" 1 ");
    // Nine digits for a field of six: the last six are written, "456789".
    r.Numero = QStringLiteral("123456789");
    r.CFOP = QStringLiteral("1.102");
    r.Emitente = QStringLiteral("T");
    r.ValorTotal = C("1234.56");
    r.BaseICMS = C("1000");
    r.ValorICMS = C("180");
    r.Isenta = C("0");
    r.Outras = C("12.5");
    r.Aliquota = C("18");
    r.Situacao = QStringLiteral("N");
    return r;
}

// A valid item that serves as the base for the other record 54 cases.
TRegistro54 Item54()
{
    TRegistro54 r;
    r.CNPJ = QStringLiteral("98.765.432/0001-10");
    r.Modelo = QStringLiteral("55");
    r.Serie = QStringLiteral("1");
    r.Numero = QStringLiteral("4521");
    r.CFOP = QStringLiteral("5102");
    r.CST = QStringLiteral("00");
    // CST is filled as well, and CSOSN takes precedence: the CST field is expected to hold "102".
    r.CSOSN = QStringLiteral("102");
    r.Item = QStringLiteral("7");
    r.CodProduto = QStringLiteral("123");
    // Quantities have three decimals, so 2.5 is written as 2500, while amounts have two.
    r.Quantidade = C("2.5");
    r.ValorProduto = C("25.9");
    r.Desconto = C("1.1");
    r.BaseICMS = C("24.8");
    r.BaseST = C("0");
    // Half a cent is rounded up: 2.345 is 234.5 cents and becomes 235.
    r.ValorIPI = C("2.345");
    r.Aliquota = C("18");
    return r;
}

const std::vector<CasoRegistro>& Casos()
{
    // Static, so the list is built once and the returned reference stays valid.
    static const std::vector<CasoRegistro> casos = {
        {"10 com CNPJ pontuado, ISENTO e fax com DDD",
         [] {
             // ISENTO is not a number and stays as text, padded to 14. The fax loses its
             // punctuation and fills its ten digits exactly.
             TRegistro10 r;
             r.CNPJ = QStringLiteral("12.345.678/0001-95");
             r.IE = QStringLiteral("ISENTO");
             r.RazaoSocial = QStringLiteral("LOJA DEMONSTRAÇÃO LTDA");
             r.UF = QStringLiteral("SP");
             r.Municipio = QStringLiteral("SÃO PAULO");
             r.Fax = QStringLiteral("(11) 3333-4444");
             r.CodConvenio = QStringLiteral("3");
             r.CodNatureza = QStringLiteral("3");
             r.CodFinalidade = QStringLiteral("1");
             r.DataInicial = D(2026, 3, 1);
             r.DataFinal = D(2026, 3, 31);
             return GeraRegistro10(r);
         },
         {{"Tipo", "10"}, {"CNPJ", "12345678000195"}, {"InscricaoEstadual", Esq("ISENTO", 14)},
          {"NomeContribuinte", Esq("LOJA DEMONSTRAÇÃO LTDA", 35)}, {"Municipio", Esq("SÃO PAULO", 30)},
          {"UF", "SP"}, {"Fax", "1133334444"}, {"DataInicial", "20260301"}, {"DataFinal", "20260331"},
          {"CodigoEstrutura", "3"}, {"CodigoNatureza", "3"}, {"CodigoFinalidade", "1"}}},
        {"10 com CPF, nome longo cortado e fax curto",
         [] {
             // The eleven digits of a CPF get three zeros in front to fill the 14 of the CNPJ
             // field. The name has 42 characters and is cut to 35, in the middle of "BOA". The
             // eight digits of the fax are filled with zeros to ten.
             TRegistro10 r;
             r.CNPJ = QStringLiteral("123.456.789-09");
             r.IE = QStringLiteral("110.042.490.114");
             r.RazaoSocial = QStringLiteral("COMERCIO DE GENEROS ALIMENTICIOS BOA VISTA");
             r.UF = QStringLiteral("SP");
             r.Municipio = QStringLiteral("CAMPINAS");
             r.Fax = QStringLiteral("3333-4444");
             r.CodConvenio = QStringLiteral("3");
             r.CodNatureza = QStringLiteral("3");
             r.CodFinalidade = QStringLiteral("5");
             r.DataInicial = D(2026, 2, 1);
             r.DataFinal = D(2026, 2, 28);
             return GeraRegistro10(r);
         },
         {{"Tipo", "10"}, {"CNPJ", "00012345678909"}, {"InscricaoEstadual", Esq("110042490114", 14)},
          {"NomeContribuinte", "COMERCIO DE GENEROS ALIMENTICIOS BO"}, {"Municipio", Esq("CAMPINAS", 30)},
          {"UF", "SP"}, {"Fax", "0033334444"}, {"DataInicial", "20260201"}, {"DataFinal", "20260228"},
          {"CodigoEstrutura", "3"}, {"CodigoNatureza", "3"}, {"CodigoFinalidade", "5"}}},
        {"11 com número S/N, CEP e telefone pontuados",
         [] {
             // "S/N" has no digits, so the number becomes 00000. The district is cut to 15
             // characters, with the accented letter counting as one. The ten digits of the
             // telephone are filled with zeros to twelve.
             TRegistro11 r;
             r.Logradouro = QStringLiteral("RUA DAS FLORES");
             r.Numero = QStringLiteral("S/N");
             r.Complemento = QStringLiteral("SALA 2");
             r.Bairro = QStringLiteral("CENTRO HISTÓRICO DA CIDADE");
             r.CEP = QStringLiteral("13.010-100");
             r.Contato = QStringLiteral("MARIA DA SILVA");
             r.Telefone = QStringLiteral("(19) 3232-1010");
             return GeraRegistro11(r);
         },
         {{"Tipo", "11"}, {"Logradouro", Esq("RUA DAS FLORES", 34)}, {"Numero", "00000"},
          {"Complemento", Esq("SALA 2", 22)}, {"Bairro", "CENTRO HISTÓRIC"}, {"CEP", "13010100"},
          {"NomeContato", Esq("MARIA DA SILVA", 28)}, {"Telefone", "001932321010"}}},
        {"11 com número de dígitos",
         [] {
             // The point in "1.250" separates thousands and is dropped, which gives 01250. Fields
             // left unset show the two kinds of filling: blanks for texts and zeros for the
             // telephone.
             TRegistro11 r;
             r.Logradouro = QStringLiteral("AV. BRASIL");
             r.Numero = QStringLiteral("1.250");
             r.CEP = QStringLiteral("01000000");
             return GeraRegistro11(r);
         },
         {{"Tipo", "11"}, {"Logradouro", Esq("AV. BRASIL", 34)}, {"Numero", "01250"}, {"Complemento", Brancos(22)},
          {"Bairro", Brancos(15)}, {"CEP", "01000000"}, {"NomeContato", Brancos(28)}, {"Telefone", Zeros(12)}}},
        {"50 com número de nove dígitos e valores em centésimos",
         [] { return GeraRegistro50(Nota50()); },
         {{"Tipo", "50"}, {"CNPJ", "98765432000110"}, {"InscricaoEstadual", Esq("123456789110", 14)},
          {"DataEmissaoRecebimento", "20260305"}, {"UF", "MG"}, {"Modelo", "55"}, {"Serie", "1  "},
          {"Numero", "456789"}, {"CFOP", "1102"}, {"Emitente", "T"}, {"ValorTotal", "0000000123456"},
          {"BaseCalculoICMS", "0000000100000"}, {"ValorICMS", "0000000018000"}, {"IsentaNaoTributada", Zeros(13)},
          {"Outras", "0000000001250"}, {"Aliquota", "1800"}, {"Situacao", "N"}}},
        {"50 com meio centavo arredondado para longe do zero e número curto",
         [] {
             // Values are rounded at the second decimal: 10.005 is 1000.5 cents and becomes 1001,
             // 0.004 becomes zero, and the rate 7.125 becomes 713. Short texts of digits are
             // filled from the left, model "1" to 01 and number "12" to 000012.
             TRegistro50 r = Nota50();
             r.Numero = QStringLiteral("12");
             r.Modelo = QStringLiteral("1");
             r.ValorTotal = C("10.005");
             r.BaseICMS = C("0.004");
             r.Aliquota = C("7.125");
             return GeraRegistro50(r);
         },
         {{"Modelo", "01"}, {"Numero", "000012"}, {"ValorTotal", "0000000001001"}, {"BaseCalculoICMS", Zeros(13)},
          {"Aliquota", "0713"}}},
        {"53 de substituição tributária",
         [] {
             TRegistro53 r;
             r.CNPJ = QStringLiteral("98.765.432/0001-10");
             // An empty registration is written as 14 blanks, not zeros. The empty anticipation
             // code likewise becomes one blank.
             r.IE = QString();
             r.Data = D(2026, 3, 9);
             r.UF = QStringLiteral("PR");
             r.Modelo = QStringLiteral("55");
             r.Serie = QStringLiteral("2");
             r.Numero = QStringLiteral("100200300");
             r.CFOP = QStringLiteral("5405");
             r.Emitente = QStringLiteral("P");
             r.BaseST = C("1500");
             r.ICMSRetido = C("123.45");
             r.Despesas = C("0");
             r.Situacao = QStringLiteral("N");
             r.CodAntecipacao = QString();
             return GeraRegistro53(r);
         },
         {{"Tipo", "53"}, {"CNPJ", "98765432000110"}, {"InscricaoEstadual", Brancos(14)},
          {"DataEmissaoRecebimento", "20260309"}, {"UF", "PR"}, {"Modelo", "55"}, {"Serie", "2  "},
          {"Numero", "200300"}, {"CFOP", "5405"}, {"Emitente", "P"}, {"BaseCalculoICMSST", "0000000150000"},
          {"ICMSRetido", "0000000012345"}, {"DespesasAcessorias", Zeros(13)}, {"Situacao", "N"},
          {"CodigoAntecipacao", " "}, {"Brancos", Brancos(29)}}},
        {"54 com CSOSN de três caracteres e item 7",
         [] { return GeraRegistro54(Item54()); },
         {{"Tipo", "54"}, {"CNPJ", "98765432000110"}, {"Modelo", "55"}, {"Serie", "1  "}, {"Numero", "004521"},
          {"CFOP", "5102"}, {"CST", "102"}, {"NumeroItem", "007"}, {"CodigoProduto", Esq("123", 14)},
          {"Quantidade", "00000002500"}, {"ValorProduto", "000000002590"}, {"DescontoDespesa", "000000000110"},
          {"BaseCalculoICMS", "000000002480"}, {"BaseCalculoICMSST", Zeros(12)}, {"ValorIPI", "000000000235"},
          {"AliquotaICMS", "1800"}}},
        {"54 sem CSOSN leva o CST e item acima de 990 deixa o produto em branco",
         [] {
             // Without a CSOSN the CST "00" is used, padded to three characters. An item number
             // above 990 leaves the product code blank. The quantity 0.0005 is half of the last
             // decimal and is rounded up to 1.
             TRegistro54 r = Item54();
             r.CSOSN = QString();
             r.Item = QStringLiteral("995");
             r.Quantidade = C("0.0005");
             return GeraRegistro54(r);
         },
         {{"CST", "00 "}, {"NumeroItem", "995"}, {"CodigoProduto", Brancos(14)}, {"Quantidade", "00000000001"}}},
        {"61 com primeiro número de sete dígitos",
         [] {
             // The first number loses its leading digit and becomes 234567. The ICMS amount is
             // twelve digits wide here, one less than the other amounts of the record.
             TRegistro61 r;
             r.Modelo = QStringLiteral("65");
             r.Serie = QStringLiteral("D");
             r.Subserie = QStringLiteral("1");
             r.Data = D(2026, 3, 2);
             r.NumeroInicial = QStringLiteral("1234567");
             r.NumeroFinal = QStringLiteral("12");
             r.ValorTotal = C("5432.10");
             r.BaseICMS = C("5000");
             r.ValorICMS = C("900");
             r.Isenta = C("0");
             r.Outras = C("0");
             r.Aliquota = C("18");
             return GeraRegistro61(r);
         },
         {{"Tipo", "61"}, {"Brancos", Brancos(28)}, {"DataEmissao", "20260302"}, {"Modelo", "65"},
          {"Serie", "D  "}, {"Subserie", "1 "}, {"NumeroInicial", "234567"}, {"NumeroFinal", "000012"},
          {"ValorTotal", "0000000543210"}, {"BaseCalculoICMS", "0000000500000"}, {"ValorICMS", "000000090000"},
          {"IsentaNaoTributada", Zeros(13)}, {"Outras", Zeros(13)}, {"Aliquota", "1800"}, {"Branco", " "}}},
        {"61R por produto no mês",
         [] {
             // "32026" lacks the zero of the month and is completed to 032026. The two amounts are
             // 16 digits wide with two decimals, and the quantity is 13 digits wide with three.
             TRegistro61R r;
             r.MesAno = QStringLiteral("32026");
             r.CodProduto = QStringLiteral("45");
             r.Quantidade = C("3.25");
             r.ValorBruto = C("30.1");
             r.BaseICMS = C("30.1");
             r.Aliquota = C("12");
             return GeraRegistro61R(r);
         },
         {{"Tipo", "61"}, {"Mestre", "R"}, {"MesAno", "032026"}, {"CodigoProduto", Esq("45", 14)},
          {"Quantidade", "0000000003250"}, {"ValorBruto", "0000000000003010"},
          {"BaseCalculoICMS", "0000000000003010"}, {"Aliquota", "1200"}, {"Brancos", Brancos(54)}}},
        {"74 de inventário em poder do informante",
         [] {
             // The product code is a number in this structure, yet it is written as text, aligned
             // to the left like the codes of the other records. A holder's CNPJ of "0" fills its
             // field with 14 zeros.
             TRegistro74 r;
             r.CodProduto = 45;
             r.CodPosse = QStringLiteral("1");
             r.CNPJPossuidor = QStringLiteral("0");
             r.IEPossuidor = QString();
             r.UFPossuidor = QStringLiteral("SP");
             r.Quantidade = C("10");
             r.Valor = C("5.5");
             r.Data = D(2025, 12, 31);
             return GeraRegistro74(r);
         },
         {{"Tipo", "74"}, {"DataInventario", "20251231"}, {"CodigoProduto", Esq("45", 14)},
          {"Quantidade", "0000000010000"}, {"ValorProduto", "0000000000550"}, {"CodigoPosse", "1"},
          {"CNPJPossuidor", Zeros(14)}, {"InscricaoEstadualPossuidor", Brancos(14)}, {"UFPossuidor", "SP"},
          {"Brancos", Brancos(45)}}},
        {"75 com descrição aparada e acentuada",
         [] {
             // Spaces at both ends are removed before the description is padded to 53, and
             // accented letters are kept. The rates and the ST base are left unset and come out as
             // zeros.
             TRegistro75 r;
             r.CodProduto = QStringLiteral("45");
             r.NCM = QStringLiteral("09012100");
             r.Descricao = QStringLiteral("  CAFÉ TORRADO AÇÚCAR  ");
             r.Unidade = QStringLiteral("PCT");
             r.DataInicial = D(2026, 3, 1);
             r.DataFinal = D(2026, 3, 31);
             return GeraRegistro75(r);
         },
         {{"Tipo", "75"}, {"DataInicial", "20260301"}, {"DataFinal", "20260331"}, {"CodigoProduto", Esq("45", 14)},
          {"NCM", "09012100"}, {"Descricao", Esq("CAFÉ TORRADO AÇÚCAR", 53)}, {"Unidade", Esq("PCT", 6)},
          {"AliquotaIPI", Zeros(5)}, {"AliquotaICMS", Zeros(4)}, {"ReducaoBase", Zeros(5)},
          {"BaseCalculoICMSST", Zeros(13)}}},
    };
    return casos;
}

TEST(GeraSintegra, CadaCampoNaPosicaoLarguraEPreenchimentoDoLeiaute)
{
    for (const CasoRegistro& caso : Casos()) {
        SCOPED_TRACE(caso.Nome);
        const QString linha = caso.Gerar();
        // Stops the case here, because the reader cuts by position and a line of another length
        // would give misleading field errors.
        ASSERT_EQ(linha.size(), 126) << linha;
        const LeiauteSintegra::Registro r = LeiauteSintegra::Ler(linha);
        EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join(QStringLiteral("; "));
        for (const auto& [campo, valor] : caso.Esperado) {
            // A field name that the reader does not know fails by itself, before its value is
            // compared.
            ASSERT_TRUE(r.Valores.contains(campo)) << campo;
            EXPECT_EQ(r[campo], valor) << campo;
        }
    }
}

TEST(GeraSintegra, UmaQuebraDeLinhaNoTextoNaoParteORegistro)
{
    TRegistro75 r;
    r.CodProduto = QStringLiteral("1");
    // CR and LF each become a space, hence the two spaces in the expected text. Written as they
    // are, they would split the record into two lines of the file.
    r.Descricao = QStringLiteral("LINHA UM\r\nLINHA DOIS");
    r.DataInicial = r.DataFinal = D(2026, 3, 1);
    const QString linha = GeraRegistro75(r);
    EXPECT_EQ(LeiauteSintegra::Ler(linha)[QStringLiteral("Descricao")], Esq("LINHA UM  LINHA DOIS", 53));
}

// Amounts that do not fit or carry a sign, and other values that cannot be written, stop the
// record with the record and the field named.
TEST(GeraSintegra, ValorQueNaoCabeOuNegativoRecusadoComRegistroECampo)
{
    // Mensagem is the beginning of the expected text, which names the record and the field. What
    // follows it is left open.
    struct Caso
    {
        const char* Nome;
        std::function<void()> Gerar;
        const char* Mensagem;
    };
    const std::vector<Caso> casos = {
        {"total de 50 largo demais",
         [] {
             TRegistro50 r = Nota50();
             // In cents this is a 1 followed by 13 zeros, 14 digits for a field of 13.
             r.ValorTotal = C("100000000000.00");
             GeraRegistro50(r);
         },
         "Registro 50, campo ValorTotal"},
        {"alíquota de 50 com 100%",
         [] {
             TRegistro50 r = Nota50();
             // 100 becomes 10000, five digits for a field of four, so 99.99 is the highest rate
             // that fits.
             r.Aliquota = C("100");
             GeraRegistro50(r);
         },
         "Registro 50, campo Aliquota"},
        {"outras de 50 negativa",
         [] {
             TRegistro50 r = Nota50();
             // The field holds digits alone. Without the sign, -3 would be read as 3.
             r.Outras = C("-3");
             GeraRegistro50(r);
         },
         "Registro 50, campo Outras"},
        {"base ST de 53 negativa",
         [] {
             TRegistro53 r;
             r.Data = D(2026, 3, 1);
             // Filled in so that the negative base is what the writer refuses.
             r.Emitente = r.Situacao = QStringLiteral("N");
             r.BaseST = C("-0.01");
             GeraRegistro53(r);
         },
         "Registro 53, campo BaseST"},
        {"quantidade de 54 negativa",
         [] {
             TRegistro54 r = Item54();
             r.Quantidade = C("-1");
             GeraRegistro54(r);
         },
         "Registro 54, campo Quantidade"},
        {"quantidade de 54 larga demais",
         [] {
             TRegistro54 r = Item54();
             // With three decimals this needs 12 digits, and the field has 11.
             r.Quantidade = C("100000000");
             GeraRegistro54(r);
         },
         "Registro 54, campo Quantidade"},
        {"item de 54 que não é inteiro",
         [] {
             TRegistro54 r = Item54();
             // The text contains a digit, so dropping the letter would quietly turn it into item
             // 1. It has to be refused instead.
             r.Item = QStringLiteral("1a");
             GeraRegistro54(r);
         },
         "Registro 54, campo Item"},
        {"total de 61 largo demais",
         [] {
             TRegistro61 r;
             r.Data = D(2026, 3, 1);
             // Fits until it is rounded: the half cent carries it to 100000000000.00, which needs
             // 14 digits for 13 places. The width therefore has to be checked on the rounded
             // value.
             r.ValorTotal = C("99999999999.995");
             GeraRegistro61(r);
         },
         "Registro 61, campo ValorTotal"},
        {"valor bruto de 61R negativo",
         [] {
             TRegistro61R r;
             // A valid month, so that the refusal falls on the negative gross amount.
             r.MesAno = QStringLiteral("032026");
             r.ValorBruto = C("-10");
             GeraRegistro61R(r);
         },
         "Registro 61R, campo ValorBruto"},
        {"valor de 74 largo demais",
         [] {
             TRegistro74 r;
             r.CodPosse = QStringLiteral("1");
             r.Data = D(2025, 12, 31);
             // The inventory value has 13 digits with two decimals, and this amount needs 14.
             r.Valor = C("100000000000");
             GeraRegistro74(r);
         },
         "Registro 74, campo Valor"},
        {"base ST de 75 larga demais",
         [] {
             TRegistro75 r;
             r.DataInicial = r.DataFinal = D(2026, 3, 1);
             // The same limit holds for the ST base: 13 digits, against the 14 this amount needs.
             r.BaseST = C("100000000000");
             GeraRegistro75(r);
         },
         "Registro 75, campo BaseST"},
        {"CEP de 11 com nove dígitos",
         [] {
             TRegistro11 r;
             // The field has eight digits. A document number that is too long keeps its last
             // digits, but a postcode that is too long is refused.
             r.CEP = QStringLiteral("130101001");
             GeraRegistro11(r);
         },
         "Registro 11, campo CEP"},
        {"data de 50 ausente",
         [] {
             TRegistro50 r = Nota50();
             // A null QDate has no digits to write, so it is refused rather than left blank.
             r.Data = QDate();
             GeraRegistro50(r);
         },
         "Registro 50, campo Data"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        try {
            caso.Gerar();
            // Without this, a generator that accepts the bad value would let the case pass in
            // silence.
            ADD_FAILURE() << "nenhum erro";
        } catch (const ESintegra& e) {
            // The comparison is by prefix, so wording that the writer adds after the field name
            // does not break the test.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(caso.Mensagem))) << e.Message();
        }
    }
}

TEST(GeraSintegra, Registro90ComContagensOuSoOTotal)
{
    struct Caso
    {
        const char* Nome;
        TRegistro90 Contagens;
        // The outer list has one entry for each record 90 line, in order; the inner one has the
        // type and count pairs of that line.
        QList<QList<QPair<QString, qint64>>> Pares; // per line
    };
    auto r90 = [](qint64 q50, qint64 q53, qint64 q54, qint64 q61, qint64 q61r, qint64 q74, qint64 q75) {
        TRegistro90 r;
        r.CNPJ = QStringLiteral("12.345.678/0001-95");
        r.IE = QStringLiteral("110.042.490.114");
        r.Qtd50 = q50;
        r.Qtd53 = q53;
        r.Qtd54 = q54;
        r.Qtd61 = q61;
        r.Qtd61R = q61r;
        r.Qtd74 = q74;
        r.Qtd75 = q75;
        return r;
    };
    using P = QPair<QString, qint64>;
    // Type 99 counts every line of the file, including records 10 and 11 and the 90 lines
    // themselves. The empty month gives 2 + 1 = 3. Ten 50s and three 54s need a second 90 line, so
    // 13 + 2 + 2 = 17. Type 61 includes the 61R lines: 2 + 5 = 7, and with four 75s the total is
    // 11 + 4 = 15. Types with a count of zero are left out.
    const std::vector<Caso> casos = {
        {"mês vazio", r90(0, 0, 0, 0, 0, 0, 0), {{P("99", 3)}}},
        {"dez 50 e três 54", r90(10, 0, 3, 0, 0, 0, 0), {{P("50", 10), P("54", 3)}, {P("99", 17)}}},
        {"61 soma os 61R", r90(0, 0, 0, 2, 5, 0, 4), {{P("61", 7), P("75", 4)}, {P("99", 15)}}},
        {"todos os tipos", r90(4, 1, 9, 3, 6, 8, 12),
         {{P("50", 4), P("53", 1), P("54", 9), P("61", 9), P("74", 8), P("75", 12)}, {P("99", 47)}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const QStringList linhas = GeraRegistro90(caso.Contagens);
        // Checked first, because the loop uses the same index for the lines and for the expected
        // pairs.
        ASSERT_EQ(linhas.size(), caso.Pares.size());
        for (int i = 0; i < linhas.size(); ++i) {
            const LeiauteSintegra::Registro fixo = LeiauteSintegra::Ler(linhas[i]);
            EXPECT_TRUE(fixo.Erros.isEmpty()) << fixo.Erros.join(QStringLiteral("; "));
            EXPECT_EQ(fixo[QStringLiteral("CNPJ")], QStringLiteral("12345678000195"));
            EXPECT_EQ(fixo[QStringLiteral("InscricaoEstadual")], Esq(QStringLiteral("110042490114"), 14));
            const LeiauteSintegra::Totais90 t = LeiauteSintegra::LerTotais90(linhas[i]);
            EXPECT_TRUE(t.Erros.isEmpty()) << t.Erros.join(QStringLiteral("; "));
            EXPECT_EQ(t.Pares, caso.Pares[i]);
            // Each 90 line repeats how many 90 lines there are, so the first one already has to
            // know the final number.
            EXPECT_EQ(t.Linhas90, linhas.size());
        }
    }
}

TEST(GeraSintegra, Registro90SemInscricaoFicaEmBranco)
{
    TRegistro90 r;
    r.CNPJ = QStringLiteral("12345678000195");
    // The counts are left unset, so the single line holds nothing but the total.
    const QStringList linhas = GeraRegistro90(r);
    ASSERT_EQ(linhas.size(), 1);
    // The whole line is written out: 2 + 14 + 14 + 2 + 8 + 85 + 1 = 126 characters. The missing
    // registration is blank, the total of 3 stands for records 10, 11 and 90, and the final 1 is
    // the number of 90 lines.
    EXPECT_EQ(linhas[0], QStringLiteral("90") + QStringLiteral("12345678000195") + Brancos(14) + QStringLiteral("99") +
                             QStringLiteral("00000003") + Brancos(85) + QStringLiteral("1"));
}
} // namespace
