// The engine's configuration from the settings rows: the settings form's default row and the
// values a shop changes, protected and clear secrets, an undecipherable secret and a company
// without settings.
#include "tests/support/dmnfe/BaseDmNFe.h"

#include "fiscal/engine/DFeSSL.h"

#include <functional>

using testenfce::BaseDmNFe;

namespace {

// Runs TdmNFe::ConfiguraNFe over rows of VENDAS_PARAMETROS, EMPRESA and RESPONSAVEL_TECNICO and
// compares the engine's TConfiguracoesNFe with what the rows should give. The rows are written
// first, then ConfiguraNFe reads them, deciphers the secrets and fills the engine, or throws
// EConfiguraNFe. The table test starts each case from a fresh default row and a fresh module,
// while the tests of back-office changes and of the technical contact keep one module across
// several calls to catch stale values. The logs are read as well, because secrets must not reach
// them.
struct Caso
{
    // Given to SCOPED_TRACE, so a failing check names its case.
    const char* nome;
    // Columns written over the default row. A null QVariant stores a null, which differs from
    // leaving the column out: a column left out keeps the form's default.
    QVariantMap colunas;
    QString tipo;
    QString evento;
    // Called after ConfiguraNFe with the engine's settings and the program folder. It is a
    // std::function rather than a plain function pointer because one of the cases captures this.
    std::function<void(TConfiguracoesNFe&, const QString& exe)> verificar;
};

} // namespace

class ConfiguraNFe : public BaseDmNFe
{};

// Each case runs the same steps: default row, overrides, new module, seeded waits, ConfiguraNFe,
// then the case's own checks.
TEST_F(ConfiguraNFe, LinhasDeParametrosConfiguramOMotor)
{
    const Caso casos[] = {
        {"linha padrao NFC-e",
         {},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString& exe) {
             // Both models go through the same method; the type text picks moNFCe here and moNFe
             // in the cases further down.
             EXPECT_EQ(c.Geral().ModeloDF(), TpcnModeloDF::moNFCe);
             EXPECT_EQ(c.Geral().VersaoDF(), TpcnVersaoDF::ve400);
             EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr200);
             EXPECT_EQ(c.Geral().FormaEmissao(), TFiscTipoEmissao::teNormal);
             // Windows-only positions of the form's defaults become what exists here.
             EXPECT_EQ(c.Geral().SSLCryptLib(), cryOpenSSL);
             EXPECT_EQ(c.Geral().SSLHttpLib(), httpOpenSSL);
             EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
             EXPECT_EQ(c.WebServices().SSLType(), LT_TLSv1_2);
             EXPECT_EQ(c.WebServices().Ambiente(), TFiscTipoAmbiente::taHomologacao);
             EXPECT_EQ(c.WebServices().UF(), "SP");
             // 5000, 5 and 10000 differ from the 777, 9 and 4000 seeded before the call, so these
             // checks prove the default row was applied.
             EXPECT_EQ(c.WebServices().AguardarConsultaRet(), 5000u);
             EXPECT_EQ(c.WebServices().Tentativas(), 5);
             EXPECT_EQ(c.WebServices().IntervaloTentativas(), 10000u);
             // The expected paths are exe and the folder joined directly, with no separator added
             // between them.
             EXPECT_EQ(c.Arquivos().PathNFe(), exe + "NFCe/enviadas");
             EXPECT_EQ(c.Arquivos().PathInu(), exe + "NFCe/Inutilizacao");
             EXPECT_EQ(c.Arquivos().PathEvento(), exe + "NFCe/Evento");
             EXPECT_EQ(c.Arquivos().PathSalvar(), exe + "NFCe/xml/");
             EXPECT_TRUE(c.Arquivos().SepararPorMes());
             EXPECT_TRUE(c.Arquivos().SepararPorCNPJ());
             EXPECT_FALSE(c.Arquivos().SepararPorModelo());
             EXPECT_TRUE(c.Arquivos().EmissaoPathNFe());
             EXPECT_TRUE(c.Arquivos().SalvarEvento());
             EXPECT_FALSE(c.Arquivos().AdicionarLiteral());
         }},
        {"pacotes de schemas com suas datas",
         {{"PATHSCHEMAS", QStringLiteral("/schemas/nfe")},
          {"PACOTES_SCHEMAS", QStringLiteral("../nfe-010d=2026-06-01")}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             EXPECT_EQ(c.Arquivos().PacotesSchemas(), "../nfe-010d=2026-06-01");
             // 1 July 2026 falls after the package's start, 2026-06-01, so "../nfe-010d" is
             // resolved against "/schemas/nfe" and gives "/schemas/nfe-010d/".
             EXPECT_EQ(c.Arquivos().PathSchemasPara(QDateTime(QDate(2026, 7, 1), QTime())), "/schemas/nfe-010d/");
             // 1 May 2026 is before that start, so the base folder still applies; it gains a final
             // slash although the column has none.
             EXPECT_EQ(c.Arquivos().PathSchemasPara(QDateTime(QDate(2026, 5, 1), QTime())), "/schemas/nfe/");
         }},
        {"correcao de NFC-e vai para a pasta de cancelamento",
         {},
         "NFCe",
         "cce",
         [](TConfiguracoesNFe& c, const QString& exe) {
             // For an NFC-e the correction shares the cancellation folder; for an NF-e it has its
             // own, CCe, as a later case shows.
             EXPECT_EQ(c.Arquivos().PathEvento(), exe + "NFCe/Cancelamento");
         }},
        {"cancelamento de NF-e",
         {},
         "NFe",
         "Cancelamento",
         [](TConfiguracoesNFe& c, const QString& exe) {
             EXPECT_EQ(c.Geral().ModeloDF(), TpcnModeloDF::moNFe);
             EXPECT_EQ(c.Arquivos().PathEvento(), exe + "NFE/Cancelamento");
             EXPECT_EQ(c.Arquivos().PathNFe(), exe + "NFE/enviadas");
             EXPECT_EQ(c.Arquivos().PathInu(), exe + "NFE/Inutilizacao");
             // "Xml" has a capital here and "xml" is lower case for the NFC-e. These are two names
             // on a case-sensitive file system, so they cannot be merged without moving the files.
             EXPECT_EQ(c.Arquivos().PathSalvar(), exe + "NFE/Xml/");
         }},
        {"correcao de NF-e",
         {},
         "NFe",
         "CCE",
         [](TConfiguracoesNFe& c, const QString& exe) { EXPECT_EQ(c.Arquivos().PathEvento(), exe + "NFE/CCe"); }},
        {"outro evento de NF-e",
         {},
         "NFe",
         "",
         [](TConfiguracoesNFe& c, const QString& exe) { EXPECT_EQ(c.Arquivos().PathEvento(), exe + "NFE/Evento"); }},
        {"tipo em minusculas e comparado exatamente",
         {},
         "nfce",
         "",
         [](TConfiguracoesNFe& c, const QString&) { EXPECT_EQ(c.Geral().ModeloDF(), TpcnModeloDF::moNFe); }},
        {"esperas em milissegundos a partir de 1000",
         {{"AGUARDAR", 5000}, {"INTERVALO", 999}, {"TENTATIVAS", 3}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             EXPECT_EQ(c.WebServices().AguardarConsultaRet(), 5000u);
             // Below 1000 the column is read as seconds: 999 becomes 999 * 1000 = 999000 ms. The
             // 5000 above is already milliseconds and is kept.
             EXPECT_EQ(c.WebServices().IntervaloTentativas(), 999000u);
             EXPECT_EQ(c.WebServices().Tentativas(), 3);
         }},
        {"intervalo 1000 e milissegundos",
         {{"INTERVALO", 1000}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) { EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u); }},
        {"vazios mantem os valores do motor",
         {{"AGUARDAR", QVariant()}, {"TENTATIVAS", QVariant()}, {"INTERVALO", QVariant()}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             // The loop seeds 777, 9 and 4000 before the call. A null column must leave them alone
             // instead of being converted to 0.
             EXPECT_EQ(c.WebServices().AguardarConsultaRet(), 777u);
             EXPECT_EQ(c.WebServices().Tentativas(), 9);
             EXPECT_EQ(c.WebServices().IntervaloTentativas(), 4000u);
         }},
        {"ambiente 0 e producao",
         {{"AMBIENTE", 0}, {"UF", "rj"}, {"LITERAL", "S"}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             // 0 is a stored choice, not an empty value: it moves the engine from the default
             // row's taHomologacao to taProducao.
             EXPECT_EQ(c.WebServices().Ambiente(), TFiscTipoAmbiente::taProducao);
             // The state is upper-cased on the way in: "rj" gives "RJ".
             EXPECT_EQ(c.WebServices().UF(), "RJ");
             EXPECT_TRUE(c.Arquivos().AdicionarLiteral());
         }},
        {"bibliotecas que existem ficam",
         {{"TIPO_EMISSAO", 1},
          {"CRYPTLIB", 1},
          {"HTTPLIB", 3},
          {"XMLSIGN", 4},
          {"SSL_TIPO", 6},
          {"VERSAONFE", 2},
          {"VERSAOQRCODE", 3}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             EXPECT_EQ(c.Geral().SSLCryptLib(), cryOpenSSL);
             EXPECT_EQ(c.Geral().SSLHttpLib(), httpOpenSSL);
             EXPECT_EQ(c.WebServices().SSLType(), LT_TLSv1_3);
             // The column holds a position and not a version number: 2 gives ve310.
             EXPECT_EQ(c.Geral().VersaoDF(), TpcnVersaoDF::ve310);
             EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr300);
         }},
        {"vazios tomam os padroes, nunca a primeira posicao",
         {{"VERSAONFE", QVariant()},
          {"VERSAOQRCODE", QVariant()},
          {"TIPO_EMISSAO", QVariant()},
          {"CRYPTLIB", QVariant()},
          {"HTTPLIB", QVariant()},
          {"XMLSIGN", QVariant()},
          {"SSL_TIPO", QVariant()}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             // A null QVariant converts to 0, and position 0 of CRYPTLIB is cryNone. Null
             // therefore has to be told apart before the conversion, or an empty column would
             // choose the first entry.
             EXPECT_EQ(c.Geral().VersaoDF(), TpcnVersaoDF::ve400);
             EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr200);
             EXPECT_EQ(c.Geral().SSLCryptLib(), cryOpenSSL);
             EXPECT_EQ(c.Geral().SSLHttpLib(), httpOpenSSL);
             EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
             EXPECT_EQ(c.WebServices().SSLType(), LT_TLSv1_2);
         }},
        {"bibliotecas do Windows de um banco antigo viram as que existem",
         {{"TIPO_EMISSAO", 4}, {"CRYPTLIB", 3}, {"HTTPLIB", 2}, {"XMLSIGN", 4}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             // 3 is cryWinCrypt and 2 in HTTPLIB is httpWinHttp; both are replaced, and the log
             // checks after the loop look for these two replacements.
             EXPECT_EQ(c.Geral().SSLCryptLib(), cryOpenSSL);
             EXPECT_EQ(c.Geral().SSLHttpLib(), httpOpenSSL);
         }},
        {"nenhuma biblioteca vira a que existe",
         {{"TIPO_EMISSAO", 0}, {"CRYPTLIB", 0}, {"HTTPLIB", 0}, {"XMLSIGN", 0}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             // cryNone is replaced too, although it is a valid position, so a stored 0 still ends
             // with a working library.
             EXPECT_EQ(c.Geral().SSLCryptLib(), cryOpenSSL);
             EXPECT_EQ(c.Geral().SSLHttpLib(), httpOpenSSL);
             EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
         }},
        {"segredos em claro de um banco antigo",
         {{"SENHACERTIFICADO", "1234"},
          {"TOKEN", "CSC-CLARO"},
          {"IDTOKEN", "2"},
          {"PROXY_HOST", "proxy"},
          {"PROXY_USUARIO", "u"},
          {"PROXY_SENHA", "px"}},
         "NFCe",
         "",
         [this](TConfiguracoesNFe& c, const QString&) {
             // Read once, they are stored enciphered from then on.
             for (const char* coluna : {"SENHACERTIFICADO", "TOKEN", "PROXY_SENHA"}) {
                 // A column name cannot be a bound parameter, so it is put into the text; the
                 // names come from the fixed list above.
                 const QString guardado =
                     dados->Valor(QStringLiteral("SELECT %1 FROM VENDAS_PARAMETROS").arg(coluna)).toString();
                 // ConfiguraNFe has already run, so the row read here is the one it wrote back.
                 EXPECT_TRUE(TCrypt::EhFormaNova(guardado)) << coluna;
             }
             // Deciphering the rewritten column must return the original text, which shows that
             // the conversion in place lost nothing.
             EXPECT_EQ(DecifrarParametroNFe(dados->Valor("SELECT TOKEN FROM VENDAS_PARAMETROS").toString(), "TOKEN"),
                       "CSC-CLARO");
             EXPECT_EQ(c.Certificados().Senha(), QByteArray("1234"));
             EXPECT_EQ(c.Geral().CSC(), "CSC-CLARO");
             // The identifier is padded with zeros to six digits: "2" gives "000002".
             EXPECT_EQ(c.Geral().IdCSC(), "000002");
             EXPECT_EQ(c.WebServices().ProxyHost(), "proxy");
             EXPECT_EQ(c.WebServices().ProxyUser(), "u");
             EXPECT_EQ(c.WebServices().ProxyPass(), "px");
         }},
        {"segredos protegidos",
         {{"SENHACERTIFICADO", TCrypt::Crypt("C", "senha-pfx")},
          {"TOKEN", TCrypt::Crypt("C", "CSC-PROTEGIDO")},
          {"PROXY_SENHA", TCrypt::Crypt("C", "proxy-segredo")}},
         "NFCe",
         "",
         [](TConfiguracoesNFe& c, const QString&) {
             // The engine receives the clear text, as a QByteArray for the certificate's password.
             EXPECT_EQ(c.Certificados().Senha(), QByteArray("senha-pfx"));
             EXPECT_EQ(c.Geral().CSC(), "CSC-PROTEGIDO");
             EXPECT_EQ(c.WebServices().ProxyPass(), "proxy-segredo");
         }},
    };
    TCofre::DefinirPasta(pasta.filePath("cofre"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The old row goes first, so no column set by the previous case reaches the next one.
        dados->Executa("DELETE FROM VENDAS_PARAMETROS");
        // The defaults come from inserting through the qryConfig data set, as the settings form
        // does; a plain INSERT would not exercise them.
        TConjuntoDados config(*dados, QStringLiteral("qryConfig"));
        ASSERT_TRUE(config.Inserir());
        config.Postar();
        // Overrides follow Postar because they change a row that must already be stored.
        for (auto it = caso.colunas.begin(); it != caso.colunas.end(); ++it) definir(it.key(), it.value());
        // Without the reset the engine would still hold the previous case's values, and a setting
        // that was not applied could pass unnoticed.
        dm.reset();
        TdmNFe& m = modulo();
        TConfiguracoesNFe& c = m.FiscNFe.Configuracoes();
        // Marker values unlike any default. The case with empty waits expects to find them again;
        // the default row must replace them.
        c.WebServices().SetAguardarConsultaRet(777);
        c.WebServices().SetTentativas(9);
        c.WebServices().SetIntervaloTentativas(4000);
        m.ConfiguraNFe(caso.tipo, caso.evento);
        caso.verificar(c, dados->PastaExe());
        // The same call makes the terminal's own row readable through Parametros().
        EXPECT_EQ(m.Parametros().TextoTerminal("MODELO"), "EPSON");
    }
    // The replaced Windows components are named in the log, the secrets never.
    const QString log = textoDosLogs();
    // Read once after the loop, since the log gathers the lines of all cases. Each line gives the
    // column, the stored number, its name and the replacement.
    EXPECT_TRUE(log.contains("CRYPTLIB 3 (cryWinCrypt) -> cryOpenSSL")) << log.toStdString();
    EXPECT_TRUE(log.contains("HTTPLIB 2 (httpWinHttp) -> httpOpenSSL"));
    EXPECT_TRUE(log.contains("CRYPTLIB 0 (cryNone) -> cryOpenSSL"));
    for (const char* segredo : {"senha-pfx", "CSC-PROTEGIDO", "proxy-segredo", "CSC-CLARO"})
        EXPECT_FALSE(log.contains(segredo)) << segredo;
}

// What the back office saves is what the next issue uses, on the same running module: nothing
// read before is kept in its place. Date-times follow the issuer's state.
TEST_F(ConfiguraNFe, MudancaNaRetaguardaValeNaProximaEmissao)
{
    // The module is not reset in this test, so the reference c stays valid and shows what each
    // later call changes.
    TdmNFe& m = modulo();
    TConfiguracoesNFe& c = m.FiscNFe.Configuracoes();
    // A value other than the default, so that emptying the column later has a visible effect.
    definir("VERSAOQRCODE", 3);
    m.ConfiguraNFe("NFCe");
    EXPECT_EQ(c.WebServices().UF(), "SP");
    EXPECT_EQ(c.WebServices().Ambiente(), TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr300);
    EXPECT_EQ(c.WebServices().TimeZoneConf().ModoDeteccao(), tzPCN);

    definir("UF", "AM");
    definir("AMBIENTE", 0);
    definir("IDTOKEN", "3");
    definir("TOKEN", TCrypt::Crypt("C", "CSC-NOVO"));
    // Emptied after holding 3: the next call must go back to veqr200 and not keep the veqr300 it
    // set before.
    definir("VERSAOQRCODE", QVariant());
    m.ConfiguraNFe("NFCe");
    EXPECT_EQ(c.WebServices().UF(), "AM");
    EXPECT_EQ(c.WebServices().Ambiente(), TFiscTipoAmbiente::taProducao);
    // "3" is padded in the same way as in the table test and gives "000003".
    EXPECT_EQ(c.Geral().IdCSC(), "000003");
    EXPECT_EQ(c.Geral().CSC(), "CSC-NOVO");
    EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr200);

    // The authority's state left empty is the company's, never the engine's last one.
    dados->Executa("UPDATE EMPRESA SET UF = 'RJ' WHERE CODIGO = 7");
    // The engine still holds AM from the call before, so RJ can come just from the EMPRESA row.
    definir("UF", QVariant());
    m.ConfiguraNFe("NFCe");
    EXPECT_EQ(c.WebServices().UF(), "RJ");
}

// The technical contact is used when the company's row asks for it; the table's secret follows the
// same rules as those of the settings row.
TEST_F(ConfiguraNFe, ResponsavelTecnico)
{
    dados->Executa("DELETE FROM RESPONSAVEL_TECNICO");
    dados->Executa("INSERT INTO RESPONSAVEL_TECNICO (CODIGO, IDCSRT, CSRT) VALUES (1, '01', 'CSRT-DA-SOFTWARE-HOUSE')");
    TdmNFe& m = modulo();
    m.ConfiguraNFe("NFCe");
    EXPECT_EQ(m.FiscNFe.Configuracoes().RespTec().IdCSRT(), 0); // the company does not name one
    dados->Executa("UPDATE EMPRESA SET RESPONSAVEL_TECNICO = 'S' WHERE CODIGO = 7");
    m.ConfiguraNFe("NFCe");
    // The text '01' becomes the number 1.
    EXPECT_EQ(m.FiscNFe.Configuracoes().RespTec().IdCSRT(), 1);
    EXPECT_EQ(m.FiscNFe.Configuracoes().RespTec().CSRT(), "CSRT-DA-SOFTWARE-HOUSE");
    // The clear value of an older database is accepted and enciphered where it lies.
    const QString guardado = dados->Valor("SELECT CSRT FROM RESPONSAVEL_TECNICO WHERE CODIGO = 1").toString();
    // The check follows two ConfiguraNFe calls; by now the clear text must have been replaced in
    // the table.
    EXPECT_NE(guardado, "CSRT-DA-SOFTWARE-HOUSE");
    EXPECT_EQ(TCrypt::Crypt("D", guardado), "CSRT-DA-SOFTWARE-HOUSE");
    // The protected form, as the settings form stores it, is read deciphered.
    dados->Executa("UPDATE RESPONSAVEL_TECNICO SET CSRT = ?", {TCrypt::Crypt("C", "OUTRO-CSRT-PROTEGIDO")});
    m.ConfiguraNFe("NFCe");
    EXPECT_EQ(m.FiscNFe.Configuracoes().RespTec().CSRT(), "OUTRO-CSRT-PROTEGIDO");
    // "CSRT-PROTEGIDO" is the end of the stored secret, so a log holding the whole value fails
    // here too.
    EXPECT_FALSE(textoDosLogs().contains("CSRT-PROTEGIDO"));
    EXPECT_FALSE(textoDosLogs().contains("CSRT-DA-SOFTWARE-HOUSE"));
    // An identifier that is not a number gives 0, replacing the earlier 1, and the call does not
    // throw.
    dados->Executa("UPDATE RESPONSAVEL_TECNICO SET IDCSRT = 'x1'");
    m.ConfiguraNFe("NFCe");
    EXPECT_EQ(m.FiscNFe.Configuracoes().RespTec().IdCSRT(), 0);
}

// A secret that cannot be read must stop the configuration before the engine changes, and the
// message must name the column without showing its content.
TEST_F(ConfiguraNFe, SegredoQueNaoSeDecifraParaAConfiguracao)
{
    // Enciphered before DefinirPasta changes the folder; in the other order the value would be
    // readable and nothing would be thrown.
    const QString protegida = TCrypt::Crypt("C", "senha-boa");
    // The same value under another key: the terminal's key file is not the one that protected it.
    TCofre::DefinirPasta(pasta.filePath("outro-cofre"));
    // The damaged value keeps the "GCM1:" prefix, so it is treated as protected. Without it the
    // text would count as a clear secret and be accepted.
    struct
    {
        const char* coluna;
        QString valor;
    } casos[] = {
        {"SENHACERTIFICADO", protegida},
        {"SENHACERTIFICADO", "GCM1:danificado"},
        {"TOKEN", protegida},
        {"PROXY_SENHA", protegida},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        // All three secrets are emptied, so the column under test is the one that can fail.
        dados->Executa("UPDATE VENDAS_PARAMETROS SET SENHACERTIFICADO = NULL, TOKEN = NULL, PROXY_SENHA = NULL");
        definir(c.coluna, c.valor);
        dm.reset();
        TdmNFe& m = modulo();
        // A marker: the call asks for "NFCe", so finding moNFe afterwards proves that it threw
        // before touching the engine.
        m.FiscNFe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFe);
        QString msg;
        try {
            m.ConfiguraNFe("NFCe");
        } catch (const EConfiguraNFe& e) {
            msg = e.Message();
        }
        // If nothing is thrown msg stays empty, and this check fails.
        EXPECT_TRUE(msg.contains(c.coluna)) << msg.toStdString();
        EXPECT_FALSE(msg.contains(c.valor));
        // Nothing was configured.
        EXPECT_EQ(m.FiscNFe.Configuracoes().Geral().ModeloDF(), TpcnModeloDF::moNFe);
    }
    EXPECT_FALSE(textoDosLogs().contains("senha-boa"));
}

TEST_F(ConfiguraNFe, EmpresaSemParametros)
{
    // With no settings row there is nothing to default from, so the call throws instead of using
    // the engine's own values.
    dados->Executa("DELETE FROM VENDAS_PARAMETROS");
    QString msg;
    try {
        modulo().ConfiguraNFe("NFe");
    } catch (const EConfiguraNFe& e) {
        msg = e.Message();
    }
    EXPECT_EQ(msg, QString::fromUtf8("Configure os parâmetros para emissão do NFe/NFCe!"));
}

// Values below 1000 are seconds and those from 1000 up are milliseconds, so 999 gives 999000 while
// 1000 stays 1000. Zero stays zero. The functions need no database, hence no fixture.
TEST(ParametrosNFe, EsperasEmMilissegundos)
{
    struct
    {
        qint64 valor;
        unsigned aguardar, intervalo;
    } casos[] = {
        {0, 0, 0}, {5, 5000, 5000}, {999, 999000, 999000}, {1000, 1000, 1000}, {5000, 5000, 5000},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(AguardarEmMs(c.valor), c.aguardar) << c.valor;
        EXPECT_EQ(IntervaloEmMs(c.valor), c.intervalo) << c.valor;
    }
}
