#include "fiscal/engine/Configuracoes.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Configuracoes, ValoresIniciais)
{
    TConfiguracoes c;
    EXPECT_EQ(c.WebServices().UF(), "SP");
    EXPECT_EQ(c.WebServices().UFCodigo(), 35);
    EXPECT_EQ(c.WebServices().Ambiente(), TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.WebServices().AmbienteCodigo(), 2);
    EXPECT_EQ(c.WebServices().Tentativas(), 5);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
    EXPECT_EQ(c.WebServices().TimeOut(), 5000);
    EXPECT_EQ(c.WebServices().SSLType(), LT_TLSv1_2);
    EXPECT_EQ(c.Geral().SSLLib(), libNone);
    EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 1);
    EXPECT_EQ(c.WebServices().ResourceName(), "FiscServicos");
    EXPECT_EQ(c.Geral().Name(), "GeralConf");
    EXPECT_EQ(c.RespTec().Name(), "RespTecConf");
    // Without an owner the folders have no default.
    EXPECT_EQ(c.Arquivos().PathSalvar(), QString());
}

TEST(Configuracoes, SetterNormalizam)
{
    TConfiguracoes c;
    c.WebServices().SetUF("sp");
    c.WebServices().SetUF("RS");
    EXPECT_EQ(c.WebServices().UF(), "RS");
    EXPECT_EQ(c.WebServices().UFCodigo(), 43);
    c.WebServices().SetUF("rs");
    c.WebServices().SetUF("XX");
    EXPECT_EQ(c.WebServices().UF(), "RS");
    c.WebServices().SetIntervaloTentativas(200);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
    c.WebServices().SetTentativas(0);
    EXPECT_EQ(c.WebServices().Tentativas(), 5);
    c.WebServices().SetTentativas(-3);
    EXPECT_EQ(c.WebServices().Tentativas(), 5);
    c.WebServices().SetTentativas(9);
    EXPECT_EQ(c.WebServices().Tentativas(), 9);

    c.Arquivos().SetSepararPorDia(true);
    EXPECT_TRUE(c.Arquivos().SepararPorMes());
    c.Arquivos().SetSepararPorMes(false);
    EXPECT_FALSE(c.Arquivos().SepararPorDia());

    c.Certificados().SetNumeroSerie(" 0a 1b 2c ");
    EXPECT_EQ(c.Certificados().NumeroSerie(), "0A1B2C");

    c.Geral().SetFormatoAlerta("erro");
    EXPECT_EQ(c.Geral().FormatoAlerta(), TGeralConf::kFormatoAlertaPadrao);
    c.Geral().SetFormatoAlerta("%TAG%: %MSG%");
    EXPECT_EQ(c.Geral().FormatoAlerta(), "%TAG%: %MSG%");
}

TEST(Configuracoes, BibliotecasSSL)
{
    TConfiguracoes c; // no owner: the libraries are only stored
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    EXPECT_EQ(c.Geral().SSLLib(), libCustom);
    c.Geral().SetSSLHttpLib(httpOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    EXPECT_EQ(c.Geral().SSLLib(), libOpenSSL);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    EXPECT_EQ(c.Geral().SSLLib(), libCustom);
    c.Geral().SetSSLLib(libWinCrypt);
    EXPECT_EQ(c.Geral().SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(c.Geral().SSLHttpLib(), httpWinHttp);
    EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(c.Geral().SSLLib(), libWinCrypt);
    c.Geral().SetSSLLib(libCustom);
    EXPECT_EQ(c.Geral().SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(c.Geral().SSLLib(), libCustom);
}

TEST(Configuracoes, SenhaGuardadaCifrada)
{
    TConfiguracoes c;
    c.Certificados().SetSenha("segredo");
    const QByteArray chave = c.Certificados().ChaveSenha();
    EXPECT_EQ(chave.size(), 32);
    EXPECT_EQ(c.Certificados().Senha(), "segredo");
    c.Certificados().SetSenha("segredo");
    EXPECT_EQ(c.Certificados().ChaveSenha(), chave);
    c.Certificados().SetSenha("outra");
    EXPECT_NE(c.Certificados().ChaveSenha(), chave);
    EXPECT_EQ(c.Certificados().Senha(), "outra");
}

TEST(Configuracoes, SettersRepassamAoFacadeDoDono)
{
    TFiscDFe dfe;
    TConfiguracoes& c = dfe.Configuracoes();
    c.Certificados().SetSenha("1234");
    c.Certificados().SetNumeroSerie("ab cd");
    c.WebServices().SetProxyHost("proxy.local");
    c.WebServices().SetProxyPass("pp");
    c.WebServices().SetTimeOut(1234);
    c.WebServices().SetTimeOutPorThread(true);
    c.WebServices().SetSSLType(LT_TLSv1_3);
    EXPECT_EQ(dfe.SSL().Senha(), "1234");
    EXPECT_EQ(dfe.SSL().NumeroSerie(), "ABCD");
    c.Certificados().SetArquivoPFX("/tmp/x.pfx");
    EXPECT_EQ(dfe.SSL().ArquivoPFX(), "/tmp/x.pfx");
    EXPECT_EQ(dfe.SSL().ProxyHost(), "proxy.local");
    EXPECT_EQ(dfe.SSL().ProxyPass(), "pp");
    EXPECT_EQ(dfe.SSL().TimeOut(), 1234);
    EXPECT_TRUE(dfe.SSL().TimeOutPorThread());
    EXPECT_EQ(dfe.SSL().SSLType(), LT_TLSv1_3);
    // A library the facade refuses is not stored either.
    EXPECT_THROW(c.Geral().SetSSLCryptLib(cryCapicom), EFiscDFeException);
    EXPECT_EQ(c.Geral().SSLCryptLib(), cryNone);
    // With an owner the folders default to the program's folder.
    EXPECT_TRUE(c.Arquivos().PathSalvar().endsWith("/Docs/"));
    EXPECT_TRUE(c.Arquivos().PathSchemas().endsWith("/Schemas/"));
    EXPECT_TRUE(c.Arquivos().IniServicos().endsWith("/FiscServicos.ini"));
}

TEST(Configuracoes, GetPathRegrasDePastas)
{
    QTemporaryDir dir;
    TConfiguracoes c;
    c.Arquivos().SetPathSalvar(dir.path());
    const QDateTime dia(QDate(2025, 3, 5), QTime(10, 0));
    TArquivosConf& a = c.Arquivos();

    a.SetSepararPorMes(true);
    EXPECT_EQ(a.GetPath("", "", "", "", dia), dir.path() + "/202503");
    a.OrdenacaoPath().Clear();
    a.SetSepararPorAno(true);
    EXPECT_EQ(a.GetPath("", "", "", "", dia), dir.path() + "/2025/03");
    a.OrdenacaoPath().Clear();
    a.SetSepararPorDia(true);
    EXPECT_EQ(a.GetPath("", "", "", "", dia), dir.path() + "/2025/03/05");
    EXPECT_TRUE(QDir(dir.path() + "/2025/03/05").exists());

    TConfiguracoes d;
    d.Arquivos().SetPathSalvar(dir.path());
    d.Arquivos().SetSepararPorCNPJ(true);
    d.Arquivos().SetSepararPorModelo(true);
    EXPECT_EQ(d.Arquivos().GetPath("", "", "11.222.333/0001-81", "", dia, "NFCe"), dir.path() + "/11222333000181/NFCe");
    ASSERT_EQ(d.Arquivos().OrdenacaoPath().Count(), 2);
    EXPECT_EQ(d.Arquivos().OrdenacaoPath().Items(0).Item, opCNPJ);
    EXPECT_EQ(d.Arquivos().OrdenacaoPath().Items(1).Item, opModelo);
    d.Arquivos().SetSepararPorCNPJ(false); // the filled order stays
    EXPECT_EQ(d.Arquivos().GetPath("", "", "11222333000181", "", dia, "NFe"), dir.path() + "/11222333000181/NFe");

    TConfiguracoes e;
    e.Arquivos().SetPathSalvar(dir.path());
    e.Arquivos().SetAdicionarLiteral(true);
    e.Arquivos().SetSepararPorIE(true);
    EXPECT_EQ(e.Arquivos().GetPath(dir.path() + "/NFe", "NFe"), dir.path() + "/NFe");
    EXPECT_EQ(e.Arquivos().GetPath(dir.path() + "/NFe/", "NFe"), dir.path() + "/NFe/");
    EXPECT_EQ(e.Arquivos().GetPath("", "Evento", "", "123.456.789.110"), dir.path() + "/123456789110/Evento");
    // Without levels the base keeps its trailing separator.
    TConfiguracoes f;
    f.Arquivos().SetPathSalvar(dir.path());
    EXPECT_EQ(f.Arquivos().GetPath("", "NFe"), dir.path() + "/");

    // Downloads: the base defaults to PathSalvar, the counterpart's name as a level.
    e.Arquivos().DownloadDFe().SepararPorNome = true;
    EXPECT_EQ(e.Arquivos().GetPathDownload("Fornecedor & Cia", "", ""), dir.path() + "/FornecedorCia/Down");
    EXPECT_EQ(e.Arquivos().DownloadDFe().PathDownload, dir.path() + "/");
    EXPECT_EQ(e.Arquivos().GetPathDownloadEvento(TFiscTipoEvento::teCCe, "", "", ""), dir.path() + "/Evento/110110");
}

TEST(Configuracoes, IniIdaEVoltaSemSegredosEmClaro)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("engine.ini");
    static const char kPfx[] = "PFX-BYTES-\x01\x02\x03-CHAVE-PRIVADA";
    const QByteArray pfx(kPfx, sizeof kPfx - 1);
    {
        TConfiguracoes c(nullptr, "NFe");
        c.SetChaveCryptINI("chave do usuario");
        c.WebServices().SetUF("MG");
        c.WebServices().SetAmbiente(TFiscTipoAmbiente::taProducao);
        c.WebServices().SetTimeOut(7000);
        c.WebServices().SetProxyHost("proxy.interno");
        c.WebServices().SetProxyUser("joao");
        c.WebServices().SetProxyPass("SenhaDoProxy987");
        c.WebServices().TimeZoneConf().SetModoDeteccao(tzManual);
        c.WebServices().TimeZoneConf().SetTimeZone("-04:00");
        c.Certificados().SetSenha("SenhaDoCertificado123");
        c.Certificados().SetDadosPFX(pfx);
        c.Certificados().SetNumeroSerie("12AB");
        c.RespTec().SetIdCSRT(7);
        c.RespTec().SetCSRT("TOKENCSRTSECRETO456");
        c.Geral().SetFormaEmissao(TFiscTipoEmissao::teOffLine);
        c.Arquivos().SetPathSalvar(dir.filePath("docs"));
        c.Arquivos().SetSepararPorMes(true);
        TIniFile ini(arq);
        c.GravarIni(ini);
        ASSERT_TRUE(ini.Save());
    }
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (const QByteArray& segredo :
         {QByteArray("SenhaDoProxy987"), QByteArray("SenhaDoCertificado123"), QByteArray("TOKENCSRTSECRETO456"), pfx}) {
        EXPECT_FALSE(bytes.contains(segredo)) << segredo.constData();
        EXPECT_FALSE(bytes.contains(segredo.toBase64())) << segredo.constData();
        EXPECT_FALSE(bytes.contains(segredo.toBase64().left(12))) << segredo.constData();
    }
    EXPECT_TRUE(QFile::permissions(arq) == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));

    TConfiguracoes lida(nullptr, "NFe");
    lida.SetChaveCryptINI("chave do usuario");
    lida.LerIni(TIniFile(arq));
    EXPECT_EQ(lida.WebServices().UF(), "MG");
    EXPECT_EQ(lida.WebServices().Ambiente(), TFiscTipoAmbiente::taProducao);
    EXPECT_EQ(lida.WebServices().TimeOut(), 7000);
    EXPECT_EQ(lida.WebServices().ProxyHost(), "proxy.interno");
    EXPECT_EQ(lida.WebServices().ProxyUser(), "joao");
    EXPECT_EQ(lida.WebServices().ProxyPass(), "SenhaDoProxy987");
    EXPECT_EQ(lida.WebServices().TimeZoneConf().ModoDeteccao(), tzManual);
    EXPECT_EQ(lida.WebServices().TimeZoneConf().TimeZone(), "-04:00");
    EXPECT_EQ(lida.Certificados().Senha(), "SenhaDoCertificado123");
    EXPECT_EQ(lida.Certificados().DadosPFX(), pfx);
    EXPECT_EQ(lida.Certificados().NumeroSerie(), "12AB");
    EXPECT_EQ(lida.RespTec().IdCSRT(), 7);
    EXPECT_EQ(lida.RespTec().CSRT(), "TOKENCSRTSECRETO456");
    EXPECT_EQ(lida.Geral().FormaEmissao(), TFiscTipoEmissao::teOffLine);
    EXPECT_EQ(lida.Arquivos().PathSalvar(), dir.filePath("docs") + "/");
    EXPECT_TRUE(lida.Arquivos().SepararPorMes());

    // A wrong key does not silently give an empty password.
    TConfiguracoes errada(nullptr, "NFe");
    errada.SetChaveCryptINI("outra chave");
    EXPECT_THROW(errada.LerIni(TIniFile(arq)), EFiscDFeException);
}

TEST(Configuracoes, SemChaveNenhumSegredoEhGravado)
{
    TConfiguracoes c(nullptr, "NFe");
    c.Certificados().SetSenha("SenhaDoCertificado123");
    c.WebServices().SetProxyPass("pp");
    c.RespTec().SetCSRT("TOKEN");
    TIniFile ini;
    ini.WriteString("DFe", "Senha", "velha"); // a stale secret in the file goes away
    c.GravarIni(ini);
    EXPECT_FALSE(ini.ValueExists("DFe", "Senha"));
    EXPECT_FALSE(ini.ValueExists("Proxy", "Senha"));
    EXPECT_FALSE(ini.ValueExists("NFe", "CSRT"));
    EXPECT_FALSE(ini.Text().contains("SenhaDoCertificado123"));
}

TEST(Configuracoes, AmbienteInvalidoNoIni)
{
    TIniFile ini;
    ini.WriteInteger("NFe", "Ambiente", 5);
    TConfiguracoes c(nullptr, "NFe");
    c.LerIni(ini); // without validation the value is ignored
    EXPECT_EQ(c.WebServices().Ambiente(), TFiscTipoAmbiente::taHomologacao);
    try {
        c.LerIni(ini, true);
        FAIL() << "no exception";
    } catch (const EFiscException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("5 não é valor válido para TFiscTipoAmbiente"));
    }
}

TEST(Configuracoes, AssignCopiaGruposEOrdem)
{
    TConfiguracoes a(nullptr, "NFe");
    a.WebServices().SetUF("BA");
    a.Certificados().SetSenha("s");
    a.Arquivos().OrdenacaoPath().Add(opModelo);
    a.Arquivos().OrdenacaoPath().Add(opCNPJ);
    a.WebServices().SetParams({"[X]", "a=1"});
    TConfiguracoes b;
    b.Arquivos().OrdenacaoPath().Add(opData);
    b.Assign(a);
    EXPECT_EQ(b.WebServices().UF(), "BA");
    EXPECT_EQ(b.Certificados().Senha(), "s");
    ASSERT_EQ(b.Arquivos().OrdenacaoPath().Count(), 2);
    EXPECT_EQ(b.Arquivos().OrdenacaoPath().Items(0).Item, opModelo);
    EXPECT_EQ(b.WebServices().Params(), QStringList({"[X]", "a=1"}));
}

TEST(Configuracoes, LerParamsDeArquivo)
{
    TConfiguracoes c;
    EXPECT_THROW(c.LerParams("/nao/existe.ini"), EFiscDFeException);
    QTemporaryDir dir;
    QFile f(dir.filePath("p.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[NFe_SP_H]\r\nNfeStatusServico_4.00=https://x\r\n");
    f.close();
    c.LerParams(f.fileName());
    EXPECT_EQ(c.WebServices().Params().value(1), "NfeStatusServico_4.00=https://x");
}
