#include "common/tabelas/CodigosOficiais.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace FiscDFeUtil;

TEST(CodigosOficiais, UFsECodigos)
{
    EXPECT_TRUE(ValidarUF("SP"));
    EXPECT_TRUE(ValidarUF("EX"));
    EXPECT_FALSE(ValidarUF("sp"));
    EXPECT_FALSE(ValidarUF("XX"));
    for (int c : {11, 35, 53, 90, 91}) EXPECT_TRUE(ValidarCodigoUF(c)) << c;
    for (int c : {0, 10, 19, 99}) EXPECT_FALSE(ValidarCodigoUF(c)) << c;
}

TEST(CodigosOficiais, Municipios)
{
    struct
    {
        int codigo;
        bool valido;
    } casos[] = {
        {3550308, true},  // São Paulo
        {4314902, true},  // Porto Alegre
        {3550307, false}, // wrong check digit
        {9999999, true},  // abroad
        {2201919, true},  // check-digit exception, exactly as listed
        {2201918, false}, // same six digits, another last digit
        {9950308, false}, // no such state
        {3500000, false}, // 0000 in the middle
        {355030, false},  // six digits
    };
    for (const auto& c : casos) EXPECT_EQ(ValidarMunicipio(c.codigo), c.valido) << c.codigo;
    EXPECT_EQ(CompletarCodigoMunicipio("355030"), "3550308");
    EXPECT_EQ(CompletarCodigoMunicipio("3550300"), "3550308");
    EXPECT_EQ(CompletarCodigoMunicipio("220191"), "2201919");
    EXPECT_EQ(CompletarCodigoMunicipio("9999999"), "9999999");
    EXPECT_EQ(CompletarCodigoMunicipio("35000"), "Codigo Invalido");
    EXPECT_EQ(CompletarCodigoMunicipio("990000"), "Codigo Invalido");
    EXPECT_EQ(CompletarCodigoMunicipio("350000"), "Codigo Invalido");
}

TEST(CodigosOficiais, TabelaDeMunicipiosEmbutidaEPorPasta)
{
    QString uf;
    EXPECT_EQ(ObterNomeMunicipio(3550308, uf), QString::fromUtf8("São Paulo"));
    EXPECT_EQ(uf, "SP");
    EXPECT_EQ(ObterNomeMunicipio(9950308, uf), QString());
    EXPECT_EQ(uf, QString());
    EXPECT_EQ(ObterCodigoMunicipio(QString::fromUtf8("SAO PAULO"), "SP"), 3550308);
    EXPECT_EQ(ObterCodigoMunicipio(QString::fromUtf8("porto alegre"), "RS"), 4314902);
    // Not an exact search: a partial name finds the first city that contains it.
    EXPECT_EQ(ObterCodigoMunicipio(QString::fromUtf8("São Paulo"), "RS"), 4319307); // São Paulo das Missões
    EXPECT_EQ(ObterCodigoMunicipio("Cidade Inexistente", "RS"), 0);
    EXPECT_EQ(ObterCodigoMunicipio(QString(), "SP"), 0);

    // A table in a given folder takes precedence over the built-in one.
    QTemporaryDir dir;
    QFile f(dir.filePath("municipios.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code,name,uf\n3550308,\"Cidade, Teste\",SP\n");
    f.close();
    EXPECT_EQ(ObterNomeMunicipio(3550308, uf, dir.path()), "Cidade, Teste");
    EXPECT_EQ(ObterNomeMunicipio(4314902, uf, dir.path()), QString());
}

TEST(CodigosOficiais, PaisesEServicos)
{
    EXPECT_TRUE(ValidarCodigoPais(1058)); // Brazil
    EXPECT_TRUE(ValidarCodigoPais(132));  // in the table
    EXPECT_TRUE(ValidarCodigoPais(153));  // in the table, breaks the check digit
    EXPECT_FALSE(ValidarCodigoPais(1059));
    EXPECT_FALSE(ValidarCodigoPais(-1));
    EXPECT_FALSE(ValidarCodigoPais(10000));
    EXPECT_TRUE(ValidarCListServ(101));
    EXPECT_TRUE(ValidarCListServ(1401));
    EXPECT_TRUE(ValidarCListServ(4001));
    EXPECT_FALSE(ValidarCListServ(301)); // vetoed
    EXPECT_FALSE(ValidarCListServ(199));
    EXPECT_FALSE(ValidarCListServ(4101));
}

TEST(CodigosOficiais, InscricaoSuframa)
{
    // SUFRAMA: nine characters weighted 9..1; 11 - (S mod 11), 0 above 9, must equal the ninth.
    // Exactly one ninth digit completes a given eight-digit prefix.
    int validos = 0;
    for (int d = 0; d <= 9; ++d) validos += ValidarISUF(QStringLiteral("20000000%1").arg(d)) ? 1 : 0;
    EXPECT_EQ(validos, 1);
    EXPECT_FALSE(ValidarISUF("12345"));
}
