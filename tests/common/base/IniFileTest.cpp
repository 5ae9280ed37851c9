#include "common/base/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(IniFile, NomesSemDistincaoDeCaixaEOrdemPreservada)
{
    TIniFile ini;
    ini.SetText(
        "; cabeçalho\n[NFe_SP_P]\nNfeStatusServico_4.00=https://a\n; nota\nUsar = NFe_SVRS_P\n\n[Outra]\nx=1\n");
    EXPECT_TRUE(ini.SectionExists("nfe_sp_p"));
    EXPECT_EQ(ini.ReadString("NFE_SP_P", "NFESTATUSSERVICO_4.00"), "https://a");
    EXPECT_EQ(ini.ReadString("nfe_sp_p", "usar"), " NFe_SVRS_P");
    EXPECT_EQ(ini.ReadSection("NFe_SP_P"), QStringList({"NfeStatusServico_4.00", "Usar"}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"NFe_SP_P", "Outra"}));
    EXPECT_EQ(ini.ReadString("nada", "x", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("outra", "X"), 1);

    ini.WriteString("OUTRA", "y", "2");
    ini.WriteString("outra", "X", "3");
    ini.WriteBool("Nova", "b", true);
    ini.WriteString("Nova", "quebra", "a\nb");
    EXPECT_TRUE(ini.ReadBool("nova", "B"));
    EXPECT_EQ(ini.ReadString("nova", "quebra"), "a b");
    TIniFile copia;
    copia.SetText(ini.Text());
    EXPECT_EQ(copia.Text().toStdString(), ini.Text().toStdString());
    EXPECT_EQ(copia.ReadInteger("Outra", "x"), 3);
    EXPECT_EQ(copia.ReadInteger("Outra", "y"), 2);
    EXPECT_TRUE(copia.Text().contains("; nota"));
    copia.DeleteKey("outra", "X");
    EXPECT_FALSE(copia.ValueExists("Outra", "x"));
    copia.EraseSection("NOVA");
    EXPECT_FALSE(copia.SectionExists("Nova"));
}

TEST(IniFile, GravaComPermissaoDoDonoApenas)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath("conf.ini");
    {
        TIniFile ini(nome);
        ini.WriteString("DFe", "UF", "RS");
        ASSERT_TRUE(ini.Save()) << ini.ErrorString().toStdString();
    }
    struct stat st
    {};
    ASSERT_EQ(stat(nome.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TIniFile lido(nome);
    EXPECT_EQ(lido.ReadString("dfe", "uf"), "RS");
    // Rewriting a file that others could read makes it private again.
    QFile::setPermissions(nome, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_TRUE(lido.Save());
    ASSERT_EQ(stat(nome.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
