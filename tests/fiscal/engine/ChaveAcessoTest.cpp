#include "fiscal/engine/ChaveAcesso.h"

#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace FiscDFeUtil;

namespace {

// Check digit computed independently: explicit weight table over the 43 characters
// (4,3,2,9,8,7,6,5,4,3,2,9,... from the left).
int digitoReferencia(const QString& corpo43)
{
    static const int pesos[43] = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7,
                                  6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    long soma = 0;
    for (int i = 0; i < 43; ++i) soma += long(corpo43.at(i).unicode() - 48) * pesos[i];
    const long r = soma % 11;
    return (r == 0 || r == 1) ? 0 : int(11 - r);
}

QDateTime dia(int a, int m, int d)
{
    return QDateTime(QDate(a, m, d), QTime(10, 30));
}

} // namespace

struct ChaveCaso
{
    int uf;
    QDateTime data;
    const char* cnpj;
    int serie, numero, tpEmis, codigo, modelo;
    const char* esperadoCorpo; // 43 characters
};

TEST(ChaveAcesso, VetoresConferemComDigitoIndependente)
{
    const ChaveCaso casos[] = {
        {35, dia(2025, 3, 5), "12.345.678/0001-95", 1, 123, 1, 12345679, 55,
         "3525031234567800019555001000000123112345679"},
        {43, dia(2024, 12, 31), "11222333000181", 2, 999999999, 9, 87654321, 65,
         "4324121122233300018165002999999999987654321"},
        {31, dia(2023, 1, 1), "123.456.789-09", 920, 1, 1, 1, 55, "3123010001234567890955920000000001100000001"},
        // Alphanumeric CNPJ keeps its letters; letters weigh their code minus 48.
        {41, dia(2026, 7, 15), "12.ABC.345/01DE-35", 1, 42, 1, 55667788, 55,
         "41260712ABC34501DE3555001000000042155667788"},
        // Values wider than their field keep their leftmost digits.
        {29, dia(2025, 6, 1), "11222333000181", 12345, 1, 1, 123456789, 55,
         "2925061122233300018155123000000001112345678"},
    };
    for (const auto& c : casos) {
        const QString chave =
            GerarChaveAcesso(c.uf, c.data, QString::fromUtf8(c.cnpj), c.serie, c.numero, c.tpEmis, c.codigo, c.modelo);
        SCOPED_TRACE(chave.toStdString());
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(chave.left(43), QString::fromLatin1(c.esperadoCorpo));
        EXPECT_EQ(chave.at(43).unicode() - '0', digitoReferencia(chave.left(43)));
        int dv = -1;
        EXPECT_TRUE(GerarDigito(dv, chave.left(43)));
        EXPECT_EQ(dv, digitoReferencia(chave.left(43)));
    }
}

TEST(ChaveAcesso, DigitoCobreRestosZeroEUm)
{
    // Walk the code until both special remainders (0 and 1 -> digit 0) and ordinary
    // digits have been seen; every key must agree with the reference digit.
    QSet<int> vistos;
    for (int codigo = 10000001; codigo < 10000200; ++codigo) {
        const QString chave = GerarChaveAcesso(35, dia(2025, 1, 10), "11222333000181", 1, 7, 1, codigo, 55);
        const int esperado = digitoReferencia(chave.left(43));
        ASSERT_EQ(chave.at(43).unicode() - '0', esperado) << chave.toStdString();
        vistos.insert(esperado);
    }
    EXPECT_EQ(vistos.size(), 10);
}

TEST(ChaveAcesso, CodigoZeroSorteiaCodigoPermitido)
{
    const QString chave = GerarChaveAcesso(35, dia(2025, 3, 5), "11222333000181", 1, 123, 1, 0, 55);
    const int codigo = ExtrairCodigoChaveAcesso(chave);
    EXPECT_EQ(chave.mid(35, 8), QString::number(codigo).rightJustified(8, '0'));
    EXPECT_TRUE(ValidarCodigoDFe(codigo, 123, 8));
    EXPECT_TRUE(ValidarChave(chave));
}

TEST(ChaveAcesso, CodigosNegativosViramZeros)
{
    for (int codigo : {-1, -2, -7}) {
        const QString chave = GerarChaveAcesso(35, dia(2025, 3, 5), "11222333000181", 1, 123, 1, codigo, 55);
        EXPECT_EQ(chave.mid(35, 8), "00000000");
    }
}

TEST(ChaveAcesso, NonoArgumentoUsaCodigoDeSeteDigitos)
{
    const QString chave = GerarChaveAcesso(35, dia(2025, 3, 5), "11222333000181", 1, 5, 1, 7654321, 62, 4);
    EXPECT_EQ(chave.mid(34, 2), "14");
    EXPECT_EQ(chave.mid(36, 7), "7654321");
    EXPECT_EQ(ExtrairCodigoChaveAcesso(chave), 7654321);
    EXPECT_EQ(chave.at(43).unicode() - '0', digitoReferencia(chave.left(43)));
}

TEST(ChaveAcesso, DataComFusoUsaHoraLocalDoEstado)
{
    // 02:00 UTC on 1 April is still 31 March in São Paulo and in Acre.
    const QDateTime utc(QDate(2025, 4, 1), QTime(2, 0), Qt::UTC);
    EXPECT_EQ(GerarChaveAcesso(35, utc, "11222333000181", 1, 1, 1, 1, 55).mid(2, 4), "2503");
    EXPECT_EQ(GerarChaveAcesso(12, utc, "11222333000181", 1, 1, 1, 1, 55).mid(2, 4), "2503");
    // 06:00 UTC is already 1 April in São Paulo.
    const QDateTime utc4(QDate(2025, 4, 1), QTime(6, 0), Qt::UTC);
    EXPECT_EQ(GerarChaveAcesso(35, utc4, "11222333000181", 1, 1, 1, 1, 55).mid(2, 4), "2504");
}

TEST(ChaveAcesso, CodigosProibidos)
{
    struct
    {
        int codigo, numero, largura;
        bool valido;
    } casos[] = {
        {0, 1, 8, false},        {11111111, 1, 8, false}, {99999999, 1, 8, false}, {12345678, 1, 8, false},
        {90123456, 1, 8, false}, {1234567, 1, 8, false},  {123, 123, 8, false},    {12345679, 1, 8, true},
        {1234567, 1, 7, false},  {123456, 1, 7, false},   {9012345, 1, 7, false},  {7777777, 1, 7, false},
        {12345678, 1, 7, true},  {1111112, 1, 7, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidarCodigoDFe(c.codigo, c.numero, c.largura), c.valido) << c.codigo << "/" << c.largura;
}

TEST(ChaveAcesso, DezMilSorteiosSemCodigoProibido)
{
    QSet<int> distintos;
    for (int i = 0; i < 10000; ++i) {
        const int codigo = GerarCodigoDFe(4242, 8);
        ASSERT_GE(codigo, 0);
        ASSERT_LE(codigo, 99999998);
        ASSERT_TRUE(ValidarCodigoDFe(codigo, 4242, 8)) << codigo;
        distintos.insert(codigo);
    }
    // A clock-seeded or broken generator repeats itself; 10,000 draws out of
    // 10^8 should almost never collide.
    EXPECT_GT(distintos.size(), 9990);
    for (int i = 0; i < 2000; ++i) {
        const int codigo = GerarCodigoDFe(77, 7);
        ASSERT_LE(codigo, 9999998);
        ASSERT_TRUE(ValidarCodigoDFe(codigo, 77, 7)) << codigo;
    }
}

TEST(ChaveAcesso, ValidarChave)
{
    const QString boa = GerarChaveAcesso(35, dia(2025, 3, 5), "11222333000181", 1, 123, 1, 12345679, 55);
    ASSERT_TRUE(ValidarChave(boa));
    EXPECT_TRUE(ValidarChave("NFe" + boa));
    EXPECT_TRUE(ValidarChave("ID" + boa));

    auto comCorpo = [](QString corpo) {
        int dv = 0;
        EXPECT_TRUE(GerarDigito(dv, corpo));
        return corpo + QString::number(dv);
    };
    QString mes13 = boa.left(43);
    mes13.replace(4, 2, "13");
    EXPECT_FALSE(ValidarChave(comCorpo(mes13)));
    QString uf99 = boa.left(43);
    uf99.replace(0, 2, "99");
    EXPECT_FALSE(ValidarChave(comCorpo(uf99)));
    QString uf91 = boa.left(43);
    uf91.replace(0, 2, "91");
    EXPECT_TRUE(ValidarChave(comCorpo(uf91)));
    QString cnpjRuim = boa.left(43);
    cnpjRuim.replace(19, 1, "2");
    EXPECT_FALSE(ValidarChave(comCorpo(cnpjRuim)));

    QString dvErrado = boa;
    dvErrado[43] = QChar('0' + (boa.at(43).unicode() - '0' + 1) % 10);
    EXPECT_FALSE(ValidarChave(dvErrado));
    EXPECT_FALSE(ValidarChave(boa.left(43)));
    EXPECT_FALSE(ValidarChave(boa + "1"));
    EXPECT_FALSE(ValidarChave(""));
    QString letra = boa;
    letra[30] = 'A';
    EXPECT_FALSE(ValidarChave(letra));

    // CPF issuer (series 920) and alphanumeric CNPJ keys are valid keys too.
    EXPECT_TRUE(ValidarChave(GerarChaveAcesso(31, dia(2023, 1, 1), "12345678909", 920, 1, 1, 1, 55)));
    EXPECT_TRUE(ValidarChave(GerarChaveAcesso(41, dia(2026, 7, 15), "12ABC34501DE35", 1, 42, 1, 55667788, 55)));
}

TEST(ChaveAcesso, RemoverLiteralEFormatos)
{
    const QString chave = "35250311222333000181550010000001231123456790";
    EXPECT_EQ(RemoverLiteralChave("NFe" + chave), chave);
    EXPECT_EQ(RemoverLiteralChave("ID" + chave), chave);
    EXPECT_EQ(RemoverLiteralChave("CFe1"), QString());
    EXPECT_EQ(RemoverLiteralChave("a1b2c34"), "34");
    EXPECT_EQ(FormatarChaveAcesso("NFe" + chave), "3525 0311 2223 3300 0181 5500 1000 0001 2311 2345 6790");
    EXPECT_EQ(FormatarNumeroDocumentoFiscal("123"), "000.000.123");
    EXPECT_EQ(FormatarNumeroDocumentoFiscal("123456789"), "123.456.789");
    EXPECT_EQ(FormatarNumeroDocumentoFiscal(""), "000.000.000");
}

TEST(ChaveAcesso, Extracoes)
{
    const QString chave = GerarChaveAcesso(35, dia(2025, 3, 5), "11222333000181", 1, 123, 1, 12345679, 55);
    EXPECT_EQ(ExtrairModeloChaveAcesso("NFe" + chave), "55");
    EXPECT_EQ(ExtrairUFChaveAcesso(chave), 35);
    EXPECT_EQ(ExtrairSerieChaveAcesso(chave), 1);
    EXPECT_EQ(ExtrairNumeroChaveAcesso(chave), 123);
    EXPECT_EQ(ExtrairCodigoChaveAcesso(chave), 12345679);
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(chave), 1);
    EXPECT_EQ(ExtrairDigitoChaveAcesso(chave), chave.right(1).toInt());
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(chave), "11222333000181");
    EXPECT_EQ(ExtrairUFChaveAcesso("xx"), 0);

    // SAT CF-e (model 59): series is 9 digits, the code 6, no emission form.
    const QString sat = "35250311222333000181590001234560000421234561";
    EXPECT_EQ(ExtrairSerieChaveAcesso(sat), 123456);
    EXPECT_EQ(ExtrairCodigoChaveAcesso(sat), 123456);
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(sat), 0);
}

TEST(ChaveAcesso, CNPJouCPFDoEmitente)
{
    auto chaveCom = [](const char* modelo, const char* serie, char tpEmis, char pos30) {
        QString c = "3525031234567890912355" + QString(serie) + "000000123" + QChar(tpEmis) + "123456780";
        c.replace(20, 2, modelo);
        c[29] = QChar(pos30);
        return c;
    };
    struct
    {
        const char* modelo;
        const char* serie;
        char tpEmis;
        char pos30;
        int largura;
    } casos[] = {
        {"55", "920", '1', '0', 11}, {"55", "909", '1', '0', 14}, {"55", "969", '1', '0', 11},
        {"55", "970", '1', '0', 14}, {"65", "910", '1', '0', 11}, {"55", "920", '3', '0', 14},
        {"55", "001", '3', '2', 11}, {"57", "001", '3', '0', 11}, {"57", "001", '1', '0', 14},
        {"58", "920", '1', '0', 11}, {"58", "910", '1', '0', 14}, {"62", "920", '1', '0', 14},
    };
    for (const auto& c : casos) {
        const QString chave = chaveCom(c.modelo, c.serie, c.tpEmis, c.pos30);
        const QString doc = ExtrairCNPJCPFChaveAcesso(chave);
        EXPECT_EQ(doc.size(), c.largura) << chave.toStdString();
        EXPECT_EQ(doc, c.largura == 11 ? chave.mid(9, 11) : chave.mid(6, 14));
    }
}
