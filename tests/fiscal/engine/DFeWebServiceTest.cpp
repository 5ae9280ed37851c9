#include "fiscal/engine/DFeWebService.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/rede/FiscHttpCurl.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "common/cripto/FiscSegredo.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/FiscXmlWriter.h"
#include "fiscal/engine/pcnGerador.h"
#include "common/base/IniFile.h"

#include "common/base/ServicoDialogo.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::TestHttpsServer;
using testsupport::TestPki;

namespace {

const QString kNs = "http://www.portalfiscal.inf.br/nfe";
const QString kServico = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";
const QString kPedido = "<consStatServ versao=\"4.00\" xmlns=\"" + kNs +
                        "\"><tpAmb>2</tpAmb><cUF>43</cUF><xServ>STATUS</xServ></consStatServ>";
const QString kResposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                          "<nfeResultMsg xmlns=\"" +
                          kServico + "\"><retConsStatServ versao=\"4.00\" xmlns=\"" + kNs +
                          "\"><tpAmb>2</tpAmb><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo>"
                          "</retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";

// The engine with the document section "NFe" in its INI.
struct MotorNFe : TFiscDFe
{
    QStringList log;
    bool tratarErros = false;
    bool tratarTudo = false;
    MotorNFe()
    {
        OnGerarLog = [this](const QString& l, bool& tratado) {
            log << l;
            tratado = tratarTudo || (tratarErros && l.startsWith("ERRO: "));
        };
    }
    QString GetNameSpaceURI() const override { return kNs; }

protected:
    std::unique_ptr<TConfiguracoes> CreateConfiguracoes() override
    {
        return std::make_unique<TConfiguracoes>(this, QStringLiteral("NFe"));
    }
};

// A status-like service.
class TServicoStatus : public TDFeWebService
{
public:
    using TDFeWebService::TDFeWebService;
    QString ClassName() const override { return QStringLiteral("TServicoStatus"); }

    QString urlFixa; // when set, used instead of the directory
    bool semUrl = false;
    bool semCabecalho = false;
    QString soapAction; // empty: the service's own
    bool falharNaLeitura = false;
    QString prefixo = "20250305101112";
    int leituras = 0;

    void definirArquivos(const QString& env, const QString& resp)
    {
        FPArqEnv = env;
        FPArqResp = resp;
    }

protected:
    void DefinirURL() override
    {
        if (semUrl) return;
        if (!urlFixa.isEmpty()) {
            FPURL = urlFixa;
        } else {
            double v = 4.0;
            FPDFeOwner->LerServicoDeParams("NFe", FPConfiguracoes->WebServices().UF(),
                                           FPConfiguracoes->WebServices().Ambiente(), "NfeStatusServico", v, FPURL);
            FPVersaoServico = FPDFeOwner->VersaoSchemaDoubleToString(v);
        }
        if (semCabecalho) FPHeaderElement.clear();
    }
    void DefinirServicoEAction() override
    {
        FPServico = kServico;
        FPSoapAction = soapAction.isEmpty() ? kServico + "/nfeStatusServicoNF" : soapAction;
    }
    void DefinirDadosMsg() override { FPDadosMsg = kPedido; }
    QString GerarVersaoDadosSoap() override { return "<versaoDados>4.00</versaoDados>"; }
    bool TratarResposta() override
    {
        ++leituras;
        if (falharNaLeitura) throw EFiscDFeException("resposta ilegível");
        FPRetWS = FiscDFeUtil::ObterDFeXML(FPRetornoWS, "retConsStatServ", kNs);
        VerificarSemResposta();
        return true;
    }
    QString GerarMsgLog() override { return "Status: " + FPRetWS.section("<cStat>", 1).section("</cStat>", 0, 0); }
    QString GerarPrefixoArquivo() override { return prefixo; }
};

using testsupport::RaizesDeTeste;

QString envelopeEsperado(const QString& corpo, bool cabecalho = true)
{
    QString e = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope " +
                TDFeWebService::kSoapEnvelopeAtributtesPadrao + ">";
    if (cabecalho)
        e += "<soap12:Header><nfeCabecMsg xmlns=\"" + kServico +
             "\"><cUF>43</cUF><versaoDados>4.00</versaoDados>"
             "</nfeCabecMsg></soap12:Header>";
    e += "<soap12:Body><nfeDadosMsg xmlns=\"" + kServico + "\">" + corpo +
         "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
    return e;
}

QStringList arquivosDe(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The engine configured from an INI file, its directory sending RS to a test section, an
// mTLS server on 127.0.0.1: the exact envelope arrives, the answer is read, the files are
// saved, and a stalled server gives the time-out exception.
TEST(DFeWebServiceFimAFim, StatusPorMTLSConfiguradoPorIni)
{
    const TestPki& pki = TestPki::get();
    RaizesDeTeste raizes;
    TestHttpsServer servidor;
    servidor.responderSempre(kResposta.toStdString());
    servidor.start();
    TestHttpsServer parado;
    parado.travarSempre();
    parado.start();

    QTemporaryDir dir;
    const QString docs = dir.filePath("docs");
    // Test directory: RS delegates to a section of the test servers.
    {
        QFile f(dir.filePath("FiscServicos.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[NFe_RS_H]\nUsar=NFe_TESTE_H\n[NFe_TESTE_H]\nNfeStatusServico_4.00=" +
                 servidor.url("/ws/NfeStatusServico4.asmx") +
                 "\n[NFe_RS_P]\nUsar=NFe_PARADO_P\n[NFe_PARADO_P]\nNfeStatusServico_4.00=" +
                 parado.url("/ws/NfeStatusServico4.asmx") + "\n")
                    .toUtf8());
    }
    // The engine's settings file, as the settings screen writes it.
    const QByteArray chaveIni = "chave configurada pelo usuario";
    const QString arqIni = dir.filePath("motor.ini");
    {
        TIniFile ini(arqIni);
        ini.WriteInteger("DFe", "SSLCryptLib", int(cryOpenSSL));
        ini.WriteInteger("DFe", "SSLHttpLib", int(httpOpenSSL));
        ini.WriteInteger("DFe", "SSLXmlSignLib", int(xsLibXml2));
        ini.WriteString("DFe", "UF", "RS");
        ini.WriteString("DFe", "ArquivoPFX", pki.clientePfxFile);
        ini.WriteString("DFe", "Senha", QString::fromLatin1(FiscSegredo::CifrarTexto(pki.senha, chaveIni)));
        ini.WriteInteger("NFe", "Ambiente", int(TFiscTipoAmbiente::taHomologacao));
        ini.WriteBool("NFe", "SalvarGer", true);
        ini.WriteBool("NFe", "SalvarWS", true);
        ini.WriteInteger("NFe", "Timeout", 20000);
        ini.WriteString("NFe", "PathSalvar", docs);
        ini.WriteString("NFe", "IniServicos", dir.filePath("FiscServicos.ini"));
        ASSERT_TRUE(ini.Save());
    }

    MotorNFe motor;
    motor.Configuracoes().SetChaveCryptINI(chaveIni);
    motor.Configuracoes().LerIni(TIniFile(arqIni));
    ASSERT_EQ(motor.SSL().SSLHttpLib(), httpOpenSSL);
    ASSERT_EQ(motor.Configuracoes().WebServices().UFCodigo(), 43);

    TServicoStatus status(&motor);
    status.definirArquivos("ped-sta", "sta");
    ASSERT_TRUE(status.Executar());

    // The request reached the server over mutual TLS, in the exact envelope.
    const auto reqs = servidor.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].path, "/ws/NfeStatusServico4.asmx");
    EXPECT_EQ(QString::fromStdString(reqs[0].body), envelopeEsperado(kPedido));
    EXPECT_NE(reqs[0].clienteSubject.find(pki.cnpj.toStdString()), std::string::npos) << reqs[0].clienteSubject;
    EXPECT_NE(QString::fromStdString(reqs[0].header("Content-Type")).indexOf("application/soap+xml"), -1);

    // The answer was read.
    EXPECT_TRUE(status.RetWS().contains("<cStat>107</cStat>"));
    EXPECT_EQ(status.URL(), servidor.url("/ws/NfeStatusServico4.asmx"));
    EXPECT_EQ(status.VersaoServico(), "4.00");

    // Request and answer files under prefix "-" suffix ".xml" / "-soap.xml".
    EXPECT_EQ(arquivosDe(docs), QStringList({"20250305101112-ped-sta-soap.xml", "20250305101112-ped-sta.xml",
                                             "20250305101112-sta-soap.xml", "20250305101112-sta.xml"}));
    QFile envio(docs + "/20250305101112-ped-sta.xml");
    ASSERT_TRUE(envio.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(envio.readAll()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kPedido);
    QFile envioSoap(docs + "/20250305101112-ped-sta-soap.xml");
    ASSERT_TRUE(envioSoap.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(envioSoap.readAll()), envelopeEsperado(kPedido));

    // Log lines: start, directory source, the service's own line.
    const QString log = motor.log.join('\n');
    EXPECT_TRUE(motor.log.contains("Inicio TServicoStatus")) << log.toStdString();
    EXPECT_TRUE(log.contains("Serviços: arquivo " + dir.filePath("FiscServicos.ini"))) << log.toStdString();
    EXPECT_TRUE(motor.log.contains("Status: 107")) << log.toStdString();
    // No secret in the log.
    EXPECT_FALSE(log.contains(QString::fromLatin1(pki.senha)));

    // A server that never answers: the time-out exception, which callers can tell apart.
    motor.Configuracoes().WebServices().SetAmbiente(TFiscTipoAmbiente::taProducao);
    motor.Configuracoes().WebServices().SetTimeOut(400);
    TServicoStatus lento(&motor);
    try {
        (void)lento.Executar();
        FAIL() << "no time-out";
    } catch (const EFiscDFeExceptionTimeOut& e) {
        EXPECT_EQ(e.Message(), "Connection Time Out");
    }
    EXPECT_EQ(motor.log.last(), "ERRO: Connection Time Out");
    parado.liberar();
}

namespace {
// A fixture with an engine whose transport is the OnTransmit handler.
struct DFeWebServiceTest : ::testing::Test
{
    QTemporaryDir dir;
    MotorNFe motor;
    QStringList enviados;
    QString resposta = kResposta;
    int erroInterno = 0;

    void SetUp() override
    {
        motor.Configuracoes().WebServices().SetUF("RS");
        motor.Configuracoes().Arquivos().SetPathSalvar(dir.filePath("docs"));
        motor.Configuracoes().Geral().SetSalvar(false);
        motor.OnTransmit = [this](const QString& dados, const QString&, const QString&, const QString&, QString& resp,
                                  int& http, int& interno) {
            enviados << dados;
            resp = resposta;
            http = 200;
            interno = erroInterno;
        };
    }
};
} // namespace

TEST_F(DFeWebServiceTest, EnvelopeSemCabecalhoESemSoapAction)
{
    TServicoStatus s(&motor);
    s.urlFixa = "https://x/ws";
    s.semCabecalho = true;
    s.soapAction = "*";
    ASSERT_TRUE(s.Executar());
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(enviados[0], envelopeEsperado(kPedido, false));
    EXPECT_FALSE(enviados[0].contains("Header"));
    EXPECT_EQ(s.SoapAction(), QString());
}

TEST_F(DFeWebServiceTest, SemURLNadaEhEnviado)
{
    TServicoStatus s(&motor);
    s.semUrl = true;
    try {
        (void)s.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("URL não definida para: TServicoStatus"));
    }
    EXPECT_TRUE(enviados.isEmpty());
}

TEST_F(DFeWebServiceTest, BaseSemImplementacaoReportaCadaPasso)
{
    TDFeWebService base(&motor);
    try {
        (void)base.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("DefinirURL não implementado para: TDFeWebService"));
    }
    // Handled reports let the call go on; the later steps report in turn.
    motor.tratarErros = true;
    EXPECT_FALSE(base.Executar());
    const QString log = motor.log.join('\n');
    for (const char* passo :
         {"URL não definida para: TDFeWebService", "DefinirServicoEAction não implementado",
          "Servico não definido para", "SoapAction não definido para", "DefinirDadosMsg não implementado",
          "GerarVersaoDadosSoap não implementado", "TratarResposta não implementado"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(passo))) << passo;
}

// The answer's log line is shown to the user in a message box only with WebServices.Visualizar on
// and when the program's log handler did not take it; the other lines never are.
TEST_F(DFeWebServiceTest, VisualizarMostraOLogDaRespostaNaoTratado)
{
    struct Caso
    {
        bool visualizar;
        bool tratado;
        bool mostrado;
    } casos[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.visualizar << c.tratado);
        motor.Configuracoes().WebServices().SetVisualizar(c.visualizar);
        motor.tratarTudo = c.tratado;
        auto roteiro = std::make_unique<ServicoDialogoRoteiro>();
        ServicoDialogoRoteiro* dialogos = roteiro.get();
        auto anterior = ServicoDialogo::Instalar(std::move(roteiro));
        TServicoStatus s(&motor);
        s.urlFixa = "https://x/ws";
        const bool ok = s.Executar();
        const auto devolvido = ServicoDialogo::Instalar(std::move(anterior)); // keeps the script alive
        ASSERT_TRUE(ok);
        if (!c.mostrado) {
            EXPECT_TRUE(dialogos->registros.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].texto, "Status: 107");
    }
}

TEST_F(DFeWebServiceTest, ArquivosSoDoQueEstaLigado)
{
    motor.Configuracoes().Geral().SetSalvar(true);
    motor.Configuracoes().WebServices().SetSalvar(false);
    TServicoStatus s(&motor);
    s.urlFixa = "https://x/ws";
    s.definirArquivos("sta", "");
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(arquivosDe(dir.filePath("docs")), QStringList({"20250305101112-sta.xml"}));
}

TEST_F(DFeWebServiceTest, FalhaNaLeituraAindaGravaRespostaELoga)
{
    motor.Configuracoes().Geral().SetSalvar(true);
    motor.Configuracoes().WebServices().SetSalvar(true);
    TServicoStatus s(&motor);
    s.urlFixa = "https://x/ws";
    s.falharNaLeitura = true;
    s.definirArquivos("", "sta");
    EXPECT_THROW((void)s.Executar(), EFiscDFeException);
    EXPECT_TRUE(motor.log.contains("Status: ")) << motor.log.join('\n').toStdString();
    EXPECT_TRUE(arquivosDe(dir.filePath("docs")).contains("20250305101112-sta-soap.xml"));
    EXPECT_EQ(motor.log.last(), QString::fromUtf8("ERRO: resposta ilegível"));
}

TEST_F(DFeWebServiceTest, RetentativaPedidaPeloEventoTemLimite)
{
    erroInterno = 10061;
    int chamadas = 0;
    motor.OnTransmitError = [&](int, int interno, const QString&, const QString&, const QString&, bool& retentar,
                                bool&) {
        EXPECT_EQ(interno, 10061);
        retentar = ++chamadas == 1; // once
    };
    TServicoStatus s(&motor);
    s.urlFixa = "https://x/ws";
    try {
        (void)s.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), "Erro ao Transmitir");
    }
    EXPECT_EQ(enviados.size(), 2);

    // A handler that always asks again stops at the cap.
    enviados.clear();
    motor.OnTransmitError = [](int, int, const QString&, const QString&, const QString&, bool& retentar, bool&) {
        retentar = true;
    };
    EXPECT_THROW((void)s.Executar(), EFiscDFeException);
    EXPECT_EQ(enviados.size(), TDFeWebService::kMaxTentativasEnvio);

    // Handled without retry: the call goes on with whatever answer there is (none here).
    enviados.clear();
    resposta.clear();
    motor.OnTransmitError = [](int, int, const QString&, const QString&, const QString&, bool&, bool& tratado) {
        tratado = true;
    };
    try {
        (void)s.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), "Erro ao obter resposta do webservice.");
    }
    EXPECT_EQ(enviados.size(), 1);
}

TEST_F(DFeWebServiceTest, TimeOutSemTratamento)
{
    erroInterno = 10060;
    TServicoStatus s(&motor);
    s.urlFixa = "https://x/ws";
    EXPECT_THROW((void)s.Executar(), EFiscDFeExceptionTimeOut);
    motor.tratarErros = true;
    EXPECT_FALSE(s.Executar());
}

TEST_F(DFeWebServiceTest, CertificadoVencido)
{
    const TestPki& pki = TestPki::get();
    motor.Configuracoes().Geral().SetSSLCryptLib(cryOpenSSL);
    motor.Configuracoes().Certificados().SetDadosPFX(pki.clienteExpiradoPfx);
    motor.Configuracoes().Certificados().SetSenha(pki.senha);
    TServicoStatus s(&motor);
    s.urlFixa = "https://x/ws";
    try {
        (void)s.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Data de Validade do Certificado já expirou: ")))
            << e.Message().toStdString();
        EXPECT_TRUE(QRegularExpression("\\d\\d/\\d\\d/\\d{4}$").match(e.Message()).hasMatch());
    }
    EXPECT_TRUE(enviados.isEmpty());
    motor.Configuracoes().Certificados().SetVerificarValidade(false);
    EXPECT_TRUE(s.Executar());
    EXPECT_EQ(enviados.size(), 1);
}

namespace {
// Counts the finalisations; may fail in its own.
class TServicoComFinal : public TServicoStatus
{
public:
    using TServicoStatus::TServicoStatus;
    int finalizacoes = 0;
    bool falharAoFinalizar = false;

protected:
    void FinalizarServico() override
    {
        ++finalizacoes;
        if (falharAoFinalizar) throw EFiscDFeException("falha ao finalizar");
    }
};
} // namespace

TEST_F(DFeWebServiceTest, FinalizarServicoEncerraCadaChamadaIniciada)
{
    TServicoComFinal s(&motor);
    s.urlFixa = "https://x/ws";
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.finalizacoes, 1);
    erroInterno = 10060; // a failed transmission is finalised too
    EXPECT_THROW((void)s.Executar(), EFiscDFeExceptionTimeOut);
    EXPECT_EQ(s.finalizacoes, 2);
    TServicoComFinal semUrl(&motor); // a call that could not be initialised is not
    semUrl.semUrl = true;
    EXPECT_THROW((void)semUrl.Executar(), EFiscDFeException);
    EXPECT_EQ(semUrl.finalizacoes, 0);

    // A finalisation that fails reaches the caller as an exception, after a successful
    // call and after a failed one alike.
    s.falharAoFinalizar = true;
    for (int erro : {0, 10060}) {
        erroInterno = erro;
        try {
            (void)s.Executar();
            FAIL() << erro;
        } catch (const EFiscDFeException& e) {
            EXPECT_EQ(e.Message(), "falha ao finalizar");
        }
    }
    EXPECT_EQ(s.finalizacoes, 4);
}

TEST(DFeWebService, SemComponenteDonoNadaEhFeito)
{
    TServicoStatus s(nullptr);
    s.urlFixa = "https://x/ws";
    try {
        (void)s.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Componente DFe não definido para: TServicoStatus"));
    }
}

namespace {
struct IntegradorFalso : TFiscIntegrador
{
    QStringList params;
    QStringList respostas;
    int envios = 0;
    void Clear() override { params.clear(); }
    QStringList& Parametros() override { return params; }
    void Enviar(bool) override { ++envios; }
    const QStringList& Respostas() const override { return respostas; }
};
} // namespace

TEST_F(DFeWebServiceTest, PeloIntegrador)
{
    motor.OnTransmit = nullptr;
    IntegradorFalso integ;
    motor.SetIntegrador(&integ);
    integ.respostas = {"1", "2", "", "4", "5", "6", QString::fromLatin1(kResposta.toUtf8().toBase64())};
    TServicoStatus s(&motor);
    s.urlFixa = "https://x/ws";
    ASSERT_TRUE(s.Executar());
    EXPECT_TRUE(s.RetWS().contains("<cStat>107</cStat>"));
    EXPECT_TRUE(integ.params.contains("cUF=43"));
    const QString dados = integ.params.filter(QRegularExpression("^dados=")).value(0).mid(6);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(dados.toLatin1())), envelopeEsperado(kPedido));

    integ.respostas = {"1", "2", "Erro do integrador"};
    try {
        (void)s.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), "Erro do integrador");
    }
    integ.respostas = {"1"};
    try {
        (void)s.Executar();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Resposta do Integrador inválida"));
    }
    motor.SetIntegrador(nullptr);
}

TEST_F(DFeWebServiceTest, AjustarOpcoesCopiaAsDosEscritores)
{
    TGeralConf& g = motor.Configuracoes().Geral();
    g.SetFormatoAlerta("%TAG% - %MSG%");
    g.SetRetirarAcentos(false);
    g.SetRetirarEspacos(false);
    g.SetIdentarXML(true);
    motor.Configuracoes().WebServices().SetQuebradeLinha("#");
    motor.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzManual);
    motor.Configuracoes().WebServices().TimeZoneConf().SetTimeZone("-05:00");
    const TTimeZoneConf antes = TimeZoneGlobal();
    TServicoStatus s(&motor);
    TGeradorOpcoes og;
    TFiscXmlWriterOptions ow;
    s.AjustarOpcoes(og);
    s.AjustarOpcoes(ow);
    for (auto* o : {&og.FormatoAlerta, &ow.FormatoAlerta}) EXPECT_EQ(*o, "%TAG% - %MSG%");
    EXPECT_FALSE(og.RetirarAcentos);
    EXPECT_FALSE(ow.RetirarEspacos);
    EXPECT_TRUE(og.IdentarXML);
    EXPECT_EQ(og.QuebraLinha, "#");
    EXPECT_EQ(ow.QuebraLinha, "#");
    EXPECT_EQ(TimeZoneGlobal().ModoDeteccao(), tzManual);
    EXPECT_EQ(TimeZoneGlobal().TimeZone(), "-05:00");
    DefinirTimeZoneGlobal(antes);
}
