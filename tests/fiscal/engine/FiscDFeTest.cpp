/*
 * Exercises the engine base class: finding service addresses in an INI directory, raising and
 * logging errors, saving XML, choosing schema files, sending mail, unlinking components and
 * working out time zone offsets. Motor is the usual subject: it loads INI lines, collects the log
 * and can mark errors as handled, which decides whether the engine throws. The directory tests
 * share the lines of kDiretorio, whose sections point to one another. Recording or empty fakes
 * take the place of the mail and integrator components. The time zone tests change a process-wide
 * setting and put it back at their end.
 */
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscMail.h"
#include "common/base/FiscTimeZone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that cannot be opened gives the same empty text as an empty file, so the comparison with
// the expected content fails in both cases.
QString lerArquivo(const QString& nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void escrever(const QString& nome, const QByteArray& dados)
{
    // The destructor of QFile flushes and closes, so the data is on disk when the helper returns.
    // ASSERT_TRUE leaves only this helper, not the calling test.
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// An engine whose directory is the given text.
struct Motor : TFiscDFe
{
    // Each line given to the log hook, in order; the tests read the last one or search the joined
    // text.
    QStringList log;
    // When true, the hook marks "ERRO: " lines as handled, and GerarException then returns instead
    // of throwing.
    bool tratarErros = false;
    QString esquema; // schema name of every service, when set

    explicit Motor(const QStringList& params = {})
    {
        // The hook captures this, so a Motor must not be copied or moved: the copied hook would
        // still write to the log of the first object.
        OnGerarLog = [this](const QString& l, bool& tratado) {
            log << l;
            if (tratarErros && l.startsWith("ERRO: ")) tratado = true;
        };
        // With no lines given, the parameters stay unset, which lets a test name a resource or an
        // INI file as the source instead.
        if (!params.isEmpty()) Configuracoes().WebServices().SetParams(params);
    }
    QString NomeServicoToNomeSchema(const QString&) const override { return esquema; }
};

// Sections are named model, state and P or H, for taProducao and taHomologacao; keys are the
// service name, "_" and the version. "Usar" sends the search on to another section, while "WSDL"
// and "SoapAction" name sections that hold those texts under the same service key. XX and YY point
// at each other, ZZ points at a section that does not exist, and HTTP has an address in clear:
// these serve the error cases.
const QStringList kDiretorio = {
    "; teste",
    "[NFe_AC_P]",
    "Usar=NFe_SVRS_P",
    "[NFe_SVRS_P]",
    "NfeStatusServico_4.00=https://svrs.exemplo/status4",
    "NFeAutorizacao_3.10=https://svrs.exemplo/aut310",
    "nfeautorizacao_4.00=https://svrs.exemplo/aut400",
    "NfeConsultaCadastro_2.0=https://svrs.exemplo/cad",
    "[NFCe_AC_H]",
    "URL-QRCode=http://www.hml.exemplo.ac/qrcode",
    "URL-QRCode_2.00=http://www.hml.exemplo.ac/qrcode2",
    "URL-ConsultaNFCe=www.exemplo.ac/consulta",
    "Usar=NFCe_SVRS_H",
    "[NFCe_SVRS_H]",
    "NfeStatusServico_4.00=https://nfce.svrs.exemplo/status4",
    "[NFe_BA_P]",
    "NfeStatusServico_4.00=https://ba.exemplo/status4",
    "WSDL=WSDL_V4",
    "SoapAction=SOAP_V4_BA",
    "[WSDL_V4]",
    "NfeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
    "[SOAP_V4_BA]",
    "NfeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF",
    "[NFe_XX_P]",
    "Usar=NFe_YY_P",
    "[NFe_YY_P]",
    "Usar=NFe_XX_P",
    "[NFe_ZZ_P]",
    "Usar=NFe_NAOHA_P",
    "[NFe_HTTP_P]",
    "NfeStatusServico_4.00=http://inseguro.exemplo/status4",
};

} // namespace

TEST(FiscDFeDiretorio, UsarDelegaParaOutraSessao)
{
    Motor m(kDiretorio);
    // In and out: the version asked for goes in, and the version of the key that was found comes
    // back.
    double v = 4;
    QString url;
    // NFe_AC_P holds nothing but "Usar=NFe_SVRS_P", so the address has to come from the second
    // section.
    m.LerServicoDeParams("NFe", "AC", TFiscTipoAmbiente::taProducao, "NfeStatusServico", v, url);
    EXPECT_EQ(url, "https://svrs.exemplo/status4");
    EXPECT_DOUBLE_EQ(v, 4.0);
}

// With keys for 3.10 and 4.00, a request for 3.50 must not take 4.00, so it gets 3.10 and the
// version is changed to match. A request for 5.00 falls back to 4.00 in the same way.
TEST(FiscDFeDiretorio, VersaoMaisAltaNaoAcimaDaPedida)
{
    Motor m(kDiretorio);
    struct
    {
        double pedida;
        double achada;
        const char* url;
    } casos[] = {
        {3.50, 3.10, "https://svrs.exemplo/aut310"},
        {4.00, 4.00, "https://svrs.exemplo/aut400"}, // key written in lower case
        {5.00, 4.00, "https://svrs.exemplo/aut400"},
    };
    for (const auto& c : casos) {
        // A fresh copy for each case, because the call overwrites the version.
        double v = c.pedida;
        QString url;
        m.LerServicoDeParams("NFe", "SVRS", TFiscTipoAmbiente::taProducao, "NFeAutorizacao", v, url);
        EXPECT_EQ(url, c.url);
        EXPECT_DOUBLE_EQ(v, c.achada);
    }
    // "2.0" is only reachable by the scan.
    double v = 2;
    // The key ends in "_2.0" while the others carry two decimals, so it has to be matched by
    // number and not by text.
    QString url;
    m.LerServicoDeParams("NFe", "SVRS", TFiscTipoAmbiente::taProducao, "NfeConsultaCadastro", v, url);
    EXPECT_EQ(url, "https://svrs.exemplo/cad");
}

// A service asked for again gets what the INI loaded gives (the engine keeps the answer of each
// service for a send after another): the same address, WSDL, action and version every time, the
// new ones once the INI is loaded again with other addresses, and the same refusal every time.
TEST(FiscDFeDiretorio, ServicoPedidoDeNovoSegueOIniCarregado)
{
    Motor m(kDiretorio);
    // Packs address, WSDL and action into one list, so that a single comparison covers all three;
    // the version found is handed back only when a pointer is given.
    const auto ler = [&](const char* uf, double pedida, double* achada = nullptr) {
        double v = pedida;
        QString url, servico, soap;
        m.LerServicoDeParams("NFe", uf, TFiscTipoAmbiente::taProducao, "NfeStatusServico", v, url, servico, soap);
        if (achada) *achada = v;
        return QStringList{url, servico, soap};
    };
    const QStringList ba = {"https://ba.exemplo/status4", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
                            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF"};
    // The first round works the answers out and the later ones must repeat them. BA has a WSDL and
    // an action and AC has neither, so asking for AC right after BA also shows that nothing is
    // carried from one state to the next.
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        double v = 0;
        EXPECT_EQ(ler("BA", 4.0, &v), ba);
        EXPECT_DOUBLE_EQ(v, 4.0);
        EXPECT_EQ(ler("AC", 4.0), (QStringList{"https://svrs.exemplo/status4", "", ""}));
        // A refusal has to be repeated as well: XX runs in a circle and HTTP has an address
        // without https.
        EXPECT_THROW(ler("XX", 4.0), EFiscDFeException);
        EXPECT_THROW(ler("HTTP", 4.0), EFiscDFeException);
    }
    // Another version asked for is another answer.
    QString url;
    double v = 3.5;
    m.LerServicoDeParams("NFe", "SVRS", TFiscTipoAmbiente::taProducao, "NFeAutorizacao", v, url);
    EXPECT_EQ(url, "https://svrs.exemplo/aut310");
    v = 4.0;
    m.LerServicoDeParams("NFe", "SVRS", TFiscTipoAmbiente::taProducao, "NFeAutorizacao", v, url);
    EXPECT_EQ(url, "https://svrs.exemplo/aut400");
    // The INI loaded again with other addresses: the new ones.
    QStringList outro = kDiretorio;
    // replaceInStrings works on parts of each entry. "Usar=NFe_SVRS_P" occurs only under NFe_AC_P,
    // so AC loses its delegation and gets an address of its own.
    outro.replaceInStrings("https://ba.exemplo/status4", "https://ba2.exemplo/status4");
    outro.replaceInStrings("Usar=NFe_SVRS_P", "NfeStatusServico_4.00=https://ac.exemplo/status4");
    m.Configuracoes().WebServices().SetParams(outro);
    // Must come after SetParams, since it is this call that loads the lines just set.
    m.LerParamsIni(false);
    EXPECT_EQ(ler("BA", 4.0).value(0), "https://ba2.exemplo/status4");
    EXPECT_EQ(ler("AC", 4.0).value(0), "https://ac.exemplo/status4");
}

TEST(FiscDFeDiretorio, EnderecosDoConsumidorFicamComoPublicados)
{
    Motor m(kDiretorio);
    // Version 0 selects the key that has no version suffix, and the version reported is then 0
    // too.
    EXPECT_EQ(m.LerURLDeParams("NFCe", "AC", TFiscTipoAmbiente::taHomologacao, "URL-QRCode", 0),
              "http://www.hml.exemplo.ac/qrcode");
    EXPECT_DOUBLE_EQ(m.LerVersaoDeParams("NFCe", "AC", TFiscTipoAmbiente::taHomologacao, "URL-QRCode", 0), 0.0);
    // The versioned key now applies: 2.00 is the highest not above 3.0, so the second address is
    // returned.
    EXPECT_EQ(m.LerURLDeParams("NFCe", "AC", TFiscTipoAmbiente::taHomologacao, "URL-QRCode", 3.0),
              "http://www.hml.exemplo.ac/qrcode2");
    // An http address and one with no scheme come back as written, whereas the address of a web
    // service is refused unless it uses https.
    EXPECT_EQ(m.LerURLDeParams("NFCe", "AC", TFiscTipoAmbiente::taHomologacao, "URL-ConsultaNFCe", 0),
              "www.exemplo.ac/consulta");
    // The state's own keys stay; the services come from the delegate.
    EXPECT_EQ(m.LerURLDeParams("NFCe", "AC", TFiscTipoAmbiente::taHomologacao, "NfeStatusServico", 4.0),
              "https://nfce.svrs.exemplo/status4");
}

TEST(FiscDFeDiretorio, WsdlESoapAction)
{
    Motor m(kDiretorio);
    double v = 4;
    QString url, servico, soap;
    // The service key is looked up again in WSDL_V4 and SOAP_V4_BA, the sections that NFe_BA_P
    // names.
    m.LerServicoDeParams("NFe", "BA", TFiscTipoAmbiente::taProducao, "NfeStatusServico", v, url, servico, soap);
    EXPECT_EQ(servico, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
    EXPECT_EQ(soap, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    v = 4;
    // servico and soap still hold the texts of BA at this point, so finding them empty afterwards
    // proves that the call clears them when the section names none.
    m.LerServicoDeParams("NFe", "AC", TFiscTipoAmbiente::taProducao, "NfeStatusServico", v, url, servico, soap);
    EXPECT_TRUE(servico.isEmpty());
    EXPECT_TRUE(soap.isEmpty());
}

TEST(FiscDFeDiretorio, Erros)
{
    Motor m(kDiretorio);
    // Gives back the message of the exception, or "sem erro", which matches none of the expected
    // texts.
    auto msg = [&](const QString& modelo, const QString& uf, const QString& servico) {
        double v = 4;
        QString url;
        try {
            m.LerServicoDeParams(modelo, uf, TFiscTipoAmbiente::taProducao, servico, v, url);
        } catch (const EFiscDFeException& e) {
            return e.Message();
        }
        return QString("sem erro");
    };
    EXPECT_EQ(msg("", "AC", "NfeStatusServico"), QString::fromUtf8("ModeloDFe não pode ser vazio"));
    EXPECT_EQ(msg("NFe", "", "NfeStatusServico"), QString::fromUtf8("UF não pode ser vazia"));
    // The path is XX, YY and XX again; the message names the section that was reached for the
    // second time.
    EXPECT_EQ(
        msg("NFe", "XX", "NfeStatusServico"),
        QString::fromUtf8("Redirecionamento circular detectado: Sessão \"NFe_XX_P\" no arquivo \"FiscServicos\""));
    EXPECT_EQ(msg("NFe", "QQ", "NfeStatusServico"),
              QString::fromUtf8("Sessão \"NFe_QQ_P\", não encontrada no arquivo \"FiscServicos\""));
    // NFe_ZZ_P itself exists, so the message names the missing target of its "Usar" and not the
    // section asked for.
    EXPECT_EQ(msg("NFe", "ZZ", "NfeStatusServico"),
              QString::fromUtf8("Sessão \"NFe_NAOHA_P\", não encontrada no arquivo \"FiscServicos\""));
    // Here the section is found but has no key for the service, which is a different message from
    // a missing section.
    EXPECT_EQ(msg("NFe", "SVRS", "NfeInutilizacao"),
              QString::fromUtf8("URL para o serviço \"NfeInutilizacao\" não encontrada na sessão \"NFe_SVRS_P\" no "
                                "arquivo \"FiscServicos\""));
    // A web service is never called in clear.
    EXPECT_TRUE(msg("NFe", "HTTP", "NfeStatusServico").contains("não usa https"));
}

TEST(FiscDFeDiretorio, RecursoEmbutidoEArquivoAoLado)
{
    // Built without lines, so that the directory has to come from the resource or from the INI
    // file.
    Motor m;
    m.Configuracoes().WebServices().SetResourceName("FiscNFeServicos");
    QTemporaryDir dir;
    m.Configuracoes().Arquivos().SetIniServicos(dir.filePath("FiscNFeServicos.ini")); // not there: resource
    double v = 4;
    QString url;
    m.LerServicoDeParams("NFe", "AC", TFiscTipoAmbiente::taProducao, "NfeStatusServico", v, url);
    EXPECT_TRUE(url.startsWith("https://nfe.svrs.rs.gov.br/")) << url.toStdString();
    EXPECT_DOUBLE_EQ(v, 4.0);
    // The log line tells which source was used; the address alone would not prove it.
    EXPECT_TRUE(m.log.join("\n").contains("Serviços: recurso interno FiscNFeServicos"))
        << m.log.join("\n").toStdString();
    // Only the start of the value is compared, so the test still holds when the directory carries
    // another date of this century.
    EXPECT_TRUE(m.IniParams().ReadString("Origem", "Vigencia").startsWith("20"));
    // Every state of both models resolves its status service from the built-in directory.
    for (const QString uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                             "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
        for (const QString modelo : {"NFe", "NFCe"})
            for (auto amb : {TFiscTipoAmbiente::taProducao, TFiscTipoAmbiente::taHomologacao}) {
                // 27 states, 2 models and 2 environments make 108 lookups, all for version 4.0, so
                // one missing section or a broken "Usar" in the resource fails here.
                const QString u = m.LerURLDeParams(modelo, uf, amb, "NfeStatusServico", 4.0);
                EXPECT_TRUE(u.startsWith("https://")) << (modelo + " " + uf).toStdString();
            }
    EXPECT_FALSE(m.LerURLDeParams("NFCe", "SP", TFiscTipoAmbiente::taProducao, "URL-QRCode", 0).isEmpty());

    // A file of the same name overrides the resource.
    Motor outro;
    // A new engine is used because m has already loaded its directory from the resource.
    outro.Configuracoes().WebServices().SetResourceName("FiscNFeServicos");
    escrever(dir.filePath("FiscNFeServicos.ini"), "[NFe_AC_P]\nNfeStatusServico_4.00=https://local.exemplo/st\n");
    outro.Configuracoes().Arquivos().SetIniServicos(dir.filePath("FiscNFeServicos.ini"));
    EXPECT_EQ(outro.LerURLDeParams("NFe", "AC", TFiscTipoAmbiente::taProducao, "NfeStatusServico", 4.0),
              "https://local.exemplo/st");
    EXPECT_TRUE(outro.log.join("\n").contains("Serviços: arquivo " + dir.filePath("FiscNFeServicos.ini")));
}

TEST(FiscDFe, GerarExceptionEOGanchoDeLog)
{
    Motor m;
    try {
        // With an empty message the text of the cause is used alone; with both, as in the next
        // block, they are joined by a carriage return and line feed.
        std::runtime_error x("x");
        m.GerarException("", &x);
        // FAIL records the failure and returns from the test, so the handler below does not
        // mistake it for the expected exception.
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), "x");
    }
    EXPECT_EQ(m.log.last(), "ERRO: x");
    try {
        std::runtime_error x("causa");
        m.GerarException("Falhou", &x);
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), "Falhou\r\ncausa");
    }
    // From here on the hook marks errors as handled: the line is still logged, but GerarException
    // returns normally.
    m.tratarErros = true;
    EXPECT_NO_THROW(m.GerarException("tratado"));
    EXPECT_EQ(m.log.last(), "ERRO: tratado");

    // Without a handler nothing is marked handled.
    TFiscDFe semGancho;
    // Starts as true so that the check shows FazerLog resetting it when there is no hook.
    bool tratado = true;
    semGancho.FazerLog("linha", tratado);
    EXPECT_FALSE(tratado);
    EXPECT_THROW(semGancho.GerarException("erro"), EFiscDFeException);
}

TEST(FiscDFe, Gravar)
{
    QTemporaryDir dir;
    Motor m;
    // The folder does not exist yet, so saving has to create it. It applies to names without a
    // path, such as "a.xml".
    m.Configuracoes().Arquivos().SetPathSalvar(dir.filePath("docs"));
    EXPECT_TRUE(m.Gravar("a.xml", "<a>1</a>"));
    // The content had no XML declaration, so one for UTF-8 is put in front.
    EXPECT_EQ(lerArquivo(dir.filePath("docs/a.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>1</a>");
    // Already UTF-8: unchanged, markers removed.
    EXPECT_TRUE(m.Gravar(dir.filePath("b.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b>ç<-><-></b>"));
    // A name with its own path is used as it stands and does not go under "docs".
    EXPECT_EQ(lerArquivo(dir.filePath("b.xml")),
              QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><b>ç</b>"));
    // Another declaration is replaced in both modes.
    EXPECT_TRUE(m.Gravar("c.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c/>", dir.filePath("outra"), false));
    // A folder passed to the call takes precedence over PathSalvar.
    EXPECT_EQ(lerArquivo(dir.filePath("outra/c.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><c/>");
    EXPECT_TRUE(m.Gravar("d.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d/>", dir.filePath("outra"), true));
    EXPECT_EQ(lerArquivo(dir.filePath("outra/d.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><d/>");

    try {
        // A path that ends in "/" has a folder but no file name, which is refused before anything
        // is written.
        m.Gravar(dir.path() + "/", "<a/>");
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Nome de arquivo não informado"));
    }
    EXPECT_EQ(m.log.last(), QString::fromUtf8("ERRO: Nome de arquivo não informado"));
    // A folder that cannot be made: "Erro ao salvar." and the cause; handled gives false.
    escrever(dir.filePath("arquivo"), "x");
    try {
        // "arquivo" is an ordinary file, so a folder below it cannot be created whatever the
        // permissions are.
        m.Gravar(dir.filePath("arquivo/sub/e.xml"), "<a/>");
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro ao salvar.\r\n")) << e.Message().toStdString();
    }
    // With errors marked as handled there is no exception, and the false result is the caller's
    // only sign that nothing was saved.
    m.tratarErros = true;
    EXPECT_FALSE(m.Gravar("", "<a/>"));
}

TEST(FiscDFe, AchaArquivoSchema)
{
    QTemporaryDir dir;
    Motor m;
    m.Configuracoes().Arquivos().SetPathSchemas(dir.path());
    double v = 4;
    QString arq;
    // The folder is still empty here, which is an error of its own; a folder with schemas but no
    // fitting version just gives an empty name, as the cases below show.
    try {
        (void)m.AchaArquivoSchema("nfe", v, arq);
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(),
                  QString::fromUtf8("Nenhum arquivo de Schema encontrado na pasta: \r\n") + dir.path() + "/");
    }
    for (const char* n : {"nfe_v4.00.xsd", "nfe_v3.10.xsd", "consStatServ_v4.00.xsd", "leiaute.xsd", "nfe_v9.txt"})
        escrever(dir.filePath(n), "<x/>");
    // The list is made for a folder; a new folder makes a new list.
    m.Configuracoes().Arquivos().SetPathSchemas(dir.path() + "/");
    // The same rule as for services: the highest version not above the one asked for. 4.5 gives
    // 4.00 and 3.5 gives 3.10, while 3.0 is below both, so the version becomes 0 and the name
    // stays empty.
    struct
    {
        double pedida;
        double achada;
        const char* arq;
    } casos[] = {
        {4.5, 4.00, "nfe_v4.00.xsd"},
        {3.5, 3.10, "nfe_v3.10.xsd"},
        {4.0, 4.0, "nfe_v4.00.xsd"},
        {3.0, 0, ""},
        {0, 0, "nfe.xsd"},
    };
    for (const auto& c : casos) {
        double ver = c.pedida;
        QString a;
        (void)m.AchaArquivoSchema("nfe", ver, a);
        EXPECT_DOUBLE_EQ(ver, c.achada) << c.pedida;
        // The row for version 0 holds the name without a version suffix. No such file was written,
        // so the expected result is an empty name and not this one.
        if (QString(c.arq) == "nfe.xsd")
            EXPECT_EQ(a, QString()); // no such file
        else
            EXPECT_EQ(a, QString(c.arq).isEmpty() ? QString() : dir.path() + "/" + c.arq);
    }
    double ver = 4;
    QString a;
    (void)m.AchaArquivoSchema("CONSSTATSERV", ver, a); // exact name without regard to case
    EXPECT_EQ(a, dir.path() + "/consStatServ_v4.00.xsd");
    EXPECT_EQ(m.VersaoSchemaDoubleToString(4), "4.00");
    // Zero means no version and gives an empty text, not "0.00"; in the other direction, text that
    // is not a number gives 0.
    EXPECT_EQ(m.VersaoSchemaDoubleToString(0), "");
    EXPECT_DOUBLE_EQ(m.VersaoSchemaStringToDouble("3.10"), 3.1);
    EXPECT_DOUBLE_EQ(m.VersaoSchemaStringToDouble("x"), 0);
    EXPECT_DOUBLE_EQ(m.ExtrairVersaoNomeArquivoSchema("nfe_v4.00.xsd"), 4.0);

    // A schema known for the service sets the version the directory settles on.
    Motor comEsquema(kDiretorio);
    // The schemas written above offer 3.10 for a request of 3.5, and the directory has a key for
    // 3.10 too, so both steps lead to the same version.
    comEsquema.esquema = "nfe";
    comEsquema.Configuracoes().Arquivos().SetPathSchemas(dir.path());
    double vs = 3.5;
    QString url;
    comEsquema.LerServicoDeParams("NFe", "SVRS", TFiscTipoAmbiente::taProducao, "NFeAutorizacao", vs, url);
    EXPECT_DOUBLE_EQ(vs, 3.10);
}

namespace {
// Sends nothing: each call is added to one list with its main argument, so a test can compare the
// order of the calls as well as their content.
struct MailFalso : TFiscMail
{
    QStringList chamadas;
    void Clear() override { chamadas << "Clear"; }
    void AddAddress(const QString& e, const QString&) override { chamadas << "To:" + e; }
    void SetSubject(const QString& s) override { chamadas << "Subject:" + s; }
    void SetBody(const QString& s) override { chamadas << "Body:" + s; }
    void SetAltBody(const QString& s) override { chamadas << "Alt:" + s; }
    void ClearAttachments() override { chamadas << "ClearAtt"; }
    void AddAttachment(const QByteArray& c, const QString& n) override { chamadas << "Att:" + n + ":" + c; }
    void AddAttachmentFile(const QString& a) override { chamadas << "File:" + a; }
    void AddCC(const QString& e, const QString&) override { chamadas << "CC:" + e; }
    void AddBCC(const QString& e) override { chamadas << "BCC:" + e; }
    void AddReplyTo(const QString& e, const QString&) override { chamadas << "Reply:" + e; }
    void Send() override { chamadas << "Send"; }
};
} // namespace

TEST(FiscDFe, EnviarEmail)
{
    TFiscDFe dfe;
    // No mail component is linked yet, and sending without one is an error.
    EXPECT_THROW(dfe.EnviarEmail("a@b", "x"), EFiscDFeException);
    MailFalso mail;
    dfe.SetMAIL(&mail);
    const QStringList msg = {"<b>Olá</b>"};
    const QStringList cc = {"c@d"};
    const QStringList anexos = {"/tmp/danfe.pdf"};
    const QByteArray xml = "<nfe/>";
    // The lists and the XML are passed by address, and the locals outlive the call. The expected
    // sequence starts with Clear, so nothing stays from an earlier message, derives the plain text
    // "Olá" by dropping the tags, puts the XML before the files, and ends with Send.
    dfe.EnviarEmail("a@b", "NF-e", &msg, &cc, &anexos, &xml, "nfe.xml");
    EXPECT_EQ(mail.chamadas, QStringList({"Clear", "To:a@b", "Subject:NF-e", "Body:<b>Olá</b>", "Alt:Olá", "ClearAtt",
                                          "Att:nfe.xml:<nfe/>", "File:/tmp/danfe.pdf", "CC:c@d", "Send"}));
}

namespace {
// Has no behaviour; it only gives the test an integrator that can be linked and destroyed.
struct IntegradorVazio : TFiscIntegrador
{
    QStringList p, r;
    void Clear() override {}
    QStringList& Parametros() override { return p; }
    void Enviar(bool) override {}
    const QStringList& Respostas() const override { return r; }
};
} // namespace

TEST(FiscDFe, ComponenteLigadoQueSaiDeixaDeSerReferenciado)
{
    TFiscDFe dfe;
    // Declared after dfe and so destroyed before it: at the end of the test the engine is still
    // there to be told that its component is leaving.
    MailFalso ficou;
    {
        // Both components die at the end of this block while dfe lives on. The null checks after
        // it show that their destruction clears the engine's pointers, which would otherwise
        // dangle.
        MailFalso mail;
        IntegradorVazio integ;
        dfe.SetMAIL(&mail);
        dfe.SetIntegrador(&integ);
        EXPECT_EQ(dfe.MAIL(), &mail);
        EXPECT_EQ(dfe.Integrador(), &integ);
    }
    EXPECT_EQ(dfe.MAIL(), nullptr);
    EXPECT_EQ(dfe.Integrador(), nullptr);
    EXPECT_THROW(dfe.EnviarEmail("a@b", "x"), EFiscDFeException);

    // A replaced link: the former component going away leaves the new one in place.
    {
        // By the time antigo is destroyed the engine is linked to ficou, so its departure must not
        // clear a link that is no longer its own.
        MailFalso antigo;
        dfe.SetMAIL(&antigo);
        dfe.SetMAIL(&ficou);
    }
    EXPECT_EQ(dfe.MAIL(), &ficou);

    // An engine that goes first unlinks itself: the component does not call it later.
    {
        // ficou is now linked to two engines. Destroying one must remove only that engine's link
        // and leave the one held by dfe.
        auto outro = std::make_unique<TFiscDFe>();
        outro->SetMAIL(&ficou);
    }
    EXPECT_EQ(dfe.MAIL(), &ficou);
}

TEST(FiscDFe, HoraNoFusoConfigurado)
{
    TFiscDFe dfe;
    TWebServicesConf& ws = dfe.Configuracoes().WebServices();
    ws.SetUF("AC");
    ws.TimeZoneConf().SetModoDeteccao(tzPCN);
    const QDateTime acre = FiscDFeUtil::DataHoraTimeZoneModoDeteccao(dfe);
    EXPECT_EQ(acre.offsetFromUtc(), -5 * 3600);
    // secsTo compares instants and not clock readings, so the offset plays no part; the 5 seconds
    // allow for the time between the two readings of the clock.
    EXPECT_LE(qAbs(acre.secsTo(QDateTime::currentDateTimeUtc())), 5);
    ws.TimeZoneConf().SetModoDeteccao(tzManual);
    ws.TimeZoneConf().SetTimeZone("-02:00");
    EXPECT_EQ(FiscDFeUtil::DataHoraTimeZoneModoDeteccao(dfe).offsetFromUtc(), -2 * 3600);
    // The process-wide setting has taken on the engine's value by this point, which is why the
    // test has to reset it further down.
    EXPECT_EQ(TimeZoneGlobal().TimeZone(), "-02:00");
    // The offset must have the form "-03:00"; a bare hour is refused with an exception.
    EXPECT_THROW(ws.TimeZoneConf().SetTimeZone("-3"), EFiscDFeException);
    ws.TimeZoneConf().SetModoDeteccao(tzSistema);
    // In system mode the result is a local time. Its offset depends on the machine, so only the
    // kind of time is checked.
    EXPECT_EQ(FiscDFeUtil::DataHoraTimeZoneModoDeteccao(dfe).timeSpec(), Qt::LocalTime);
    // Restores the default setting, so that tests run later do not inherit the one from here.
    DefinirTimeZoneGlobal(TTimeZoneConf());

    // Offsets by state for a date (Brazil has no daylight saving since 2019).
    TTimeZoneConf pcn;
    pcn.SetModoDeteccao(tzPCN);
    // A fixed date, so that the expected offsets do not depend on the day the test runs.
    const QDateTime quando(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(pcn.OffsetTexto("SP", quando), "-03:00");
    EXPECT_EQ(pcn.OffsetTexto("AM", quando), "-04:00");
    EXPECT_EQ(pcn.OffsetTexto("AC", quando), "-05:00");
    EXPECT_EQ(pcn.OffsetTexto("MS", quando), "-04:00");
}

// The offset of a document date-time is kept per hour between calls: each change of the global
// setting, and each state or hour asked for, must still give its own offset.
TEST(FiscDFe, DataHoraComOffsetSegueAConfiguracaoEntreChamadas)
{
    // Kept so that the setting can be restored in the last line; the loop replaces it for each
    // case.
    const TTimeZoneConf antes = TimeZoneGlobal();
    struct Caso
    {
        TTimeZoneModoDeteccao modo;
        const char* manual;
        // The state goes in as a number here, while OffsetTexto takes its letters.
        int uf;
        QDateTime quando;
        const char* esperado;
    };
    const QDate dia(2025, 1, 15);
    // The order of the rows matters. The first two share an hour and must keep their own minutes
    // and seconds; the third changes the manual offset within that hour, so the earlier -02:00
    // must not be reused. The tzPCN rows change the state within one hour, and the last row
    // returns to a manual offset for a state just answered with -05:00. The clock reading is never
    // shifted: 10:05:07 is written as it is, with the offset appended.
    const Caso casos[] = {
        {tzManual, "-02:00", 35, QDateTime(dia, QTime(10, 5, 7)), "2025-01-15T10:05:07-02:00"},
        {tzManual, "-02:00", 35, QDateTime(dia, QTime(10, 59, 59)), "2025-01-15T10:59:59-02:00"},
        {tzManual, "-04:30", 35, QDateTime(dia, QTime(10, 6, 0)), "2025-01-15T10:06:00-04:30"},
        {tzManual, "+01:00", 35, QDateTime(QDate(2026, 12, 31), QTime(23, 0, 1)), "2026-12-31T23:00:01+01:00"},
        {tzPCN, "", 35, QDateTime(dia, QTime(10, 7, 0)), "2025-01-15T10:07:00-03:00"},
        {tzPCN, "", 13, QDateTime(dia, QTime(10, 7, 0)), "2025-01-15T10:07:00-04:00"},
        {tzPCN, "", 12, QDateTime(dia, QTime(10, 8, 9)), "2025-01-15T10:08:09-05:00"},
        {tzManual, "-02:00", 12, QDateTime(dia, QTime(10, 8, 9)), "2025-01-15T10:08:09-02:00"},
    };
    for (const Caso& c : casos) {
        TTimeZoneConf conf;
        conf.SetModoDeteccao(c.modo);
        conf.SetTimeZone(QString::fromLatin1(c.manual));
        // Has to precede the calls, because DataHoraComOffset is given no configuration and
        // follows the global one.
        DefinirTimeZoneGlobal(conf);
        // the second call of the same hour is answered from what the first one worked out
        EXPECT_EQ(DataHoraComOffset(c.quando, c.uf), QString::fromLatin1(c.esperado)) << c.esperado;
        EXPECT_EQ(DataHoraComOffset(c.quando, c.uf), QString::fromLatin1(c.esperado)) << c.esperado;
    }
    // A date-time that was never set is invalid and gives an empty text, not an offset on its own.
    EXPECT_EQ(DataHoraComOffset(QDateTime(), 35), QString());
    DefinirTimeZoneGlobal(antes);
}
