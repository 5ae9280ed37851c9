// Registry query, NFC-e security-code administration and the generic send, against the local
// tax authority (strict mode) or the program's own transport hook.
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/nfe/services/NFeAdmCSC.h"
#include "fiscal/nfe/services/NFeConsultaCadastro.h"
#include "fiscal/nfe/services/NFeEnvioWebService.h"
#include "tests/fiscal/nfe/services/MotorServicosTeste.h"

using testsupport::SefazLocal;

namespace {

// Also the base for the service namespaces: the envelope tests append "/wsdl/CadConsultaCadastro4"
// or "/wsdl/CscNFCe" to it.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Builds one registry entry for the local authority to answer with. The values go in unescaped, so
// callers must pass text that is already valid XML. The template puts IE before CNPJ, which is why
// arg() takes them in the reverse of the parameter order.
QString infCad(const QString& cnpj, const QString& ie, const QString& nome, bool comEndereco)
{
    QString x = QStringLiteral("<infCad><IE>%1</IE><CNPJ>%2</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
                               "<indCredCTe>4</indCredCTe><xNome>%3</xNome><xRegApur>NORMAL - REGIME PERIÓDICO DE "
                               "APURAÇÃO</xRegApur><CNAE>4744099</CNAE><dIniAtiv>2010-03-15</dIniAtiv>"
                               "<dUltSit>2010-03-15</dUltSit>")
                    .arg(ie, cnpj, nome);
    // Without an address the whole ender group is left out rather than sent empty, so the reader
    // has to cope with a missing group: xLgr stays empty and cMun stays 0.
    if (comEndereco)
        x += QStringLiteral("<ender><xLgr>AVENIDA BRASIL</xLgr><nro>1500</nro><xBairro>JARDIM GUANABARA</xBairro>"
                            "<cMun>3509502</cMun><xMun>CAMPINAS</xMun><CEP>13073001</CEP></ender>");
    return x + QStringLiteral("</infCad>");
}

using Cadastro = servicosteste::MotorServicos;

} // namespace

TEST(TConsCad, PedidoEscapaOsValoresEEscolheUmIdentificador)
{
    // CNPJ and IE are both filled on purpose: the request has room for one identifier, and the
    // order of preference is IE, then CNPJ, then CPF.
    TConsCad c;
    c.Versao = QStringLiteral("2.00");
    c.UF = QStringLiteral("S<P");
    c.CNPJ = QStringLiteral("29384567000190");
    c.IE = QStringLiteral("24&46\"33");
    EXPECT_EQ(c.GerarXML(), QStringLiteral("<ConsCad xmlns=\"%1\" versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ>"
                                           "<UF>S&lt;P</UF><IE>24&amp;46&quot;33</IE></infCons></ConsCad>")
                                .arg(kNs));
    c.IE.clear();
    EXPECT_TRUE(c.GerarXML().contains(QStringLiteral("<CNPJ>29384567000190</CNPJ></infCons>")));
    // With no identifier left the request falls back to CPF and still writes the element, empty,
    // instead of dropping it.
    c.CNPJ.clear();
    EXPECT_TRUE(c.GerarXML().contains(QStringLiteral("<CPF></CPF></infCons>")));
}

TEST_F(Cadastro, VariasEntradasNaOrdem)
{
    sefaz.cadastrar(infCad(QStringLiteral("29384567000190"), QStringLiteral("244633570022"),
                           QStringLiteral("CASA DAS TINTAS COMÉRCIO LTDA"), true));
    // The CNPJ is registered as the bare number 191, without leading zeros. The reader must pad it
    // to 14 digits, giving 00000000000191.
    sefaz.cadastrar(
        infCad(QStringLiteral("191"), QStringLiteral("244633570030"), QStringLiteral("FILIAL CENTRO"), false));
    sefaz.cadastrar(
        infCad(QStringLiteral("29384567000270"), QStringLiteral("244633570049"), QStringLiteral("FILIAL SUL"), true));
    // The service object belongs to the engine and is reused, so what is set here is still in
    // force for the second run below.
    TNFeConsultaCadastro& c = motor->WebServices().ConsultaCadastro();
    c.SetUF(QStringLiteral("SP"));
    c.SetCNPJ(QStringLiteral("29384567000190"));
    ASSERT_TRUE(c.Executar()) << c.Msg().toStdString();
    // 112 is the status for several entries and 111, in the next test, the one for a single entry.
    // Both make Executar return true. The local authority returns all three registered entries
    // although the query names one CNPJ.
    EXPECT_EQ(c.cStat(), 112);
    EXPECT_EQ(c.cUF(), 35);
    EXPECT_EQ(c.versao(), QStringLiteral("2.00"));
    const TInfCadCollection& l = c.RetConsCad().InfCad;
    // Fatal on mismatch, because the lines below index entries 0 to 2. Their order must be the
    // order of registration.
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Items(0).xNome, QStringLiteral("CASA DAS TINTAS COMÉRCIO LTDA"));
    EXPECT_EQ(l.Items(0).CNAE, 4744099);
    EXPECT_EQ(l.Items(0).dIniAtiv, QDate(2010, 3, 15));
    EXPECT_EQ(l.Items(0).cMun, 3509502);
    EXPECT_EQ(l.Items(0).CEP, QStringLiteral("13073001"));
    EXPECT_EQ(l.Items(1).CNPJ, QStringLiteral("00000000000191"));
    EXPECT_TRUE(l.Items(1).xLgr.isEmpty());
    EXPECT_EQ(l.Items(1).cMun, 0);
    EXPECT_EQ(l.Items(2).xNome, QStringLiteral("FILIAL SUL"));

    const auto req = sefaz.requisicoes().back();
    EXPECT_EQ(req.servico, SefazLocal::Servico::ConsultaCadastro);
    EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<UF>SP</UF><CNPJ>29384567000190</CNPJ>")));
    requisicoesValidas();
    // Request and answer saved under the service's suffixes.
    bool ped = false, cad = false;
    for (const auto& [nome, texto] : arquivos()) {
        ped = ped || nome.endsWith(QStringLiteral("-ped-cad.xml"));
        cad = cad || nome.endsWith(QStringLiteral("-cad.xml"));
    }
    EXPECT_TRUE(ped && cad);

    // The identifiers exclude each other; the state stays.
    c.SetIE(QStringLiteral("244633570022"));
    EXPECT_TRUE(c.CNPJ().isEmpty());
    ASSERT_TRUE(c.Executar());
    EXPECT_TRUE(sefaz.requisicoes().back().mensagem.contains(QStringLiteral("<UF>SP</UF><IE>244633570022</IE>")));
    // A new run replaces the entries.
    EXPECT_EQ(c.RetConsCad().InfCad.Count(), 3);
}

TEST_F(Cadastro, UmaEntrada111SemUFConsultaOEstadoConfigurado)
{
    sefaz.cadastrar(
        infCad(QStringLiteral("29384567000190"), QStringLiteral("244633570022"), QStringLiteral("CASA"), true));
    // No state is set on the service. The run takes SP from the configuration and leaves it in
    // UF(), where the caller can read it afterwards.
    TNFeConsultaCadastro& c = motor->WebServices().ConsultaCadastro();
    c.SetCPF(QStringLiteral("12345678909"));
    ASSERT_TRUE(c.Executar());
    EXPECT_EQ(c.cStat(), 111);
    EXPECT_EQ(c.UF(), QStringLiteral("SP"));
    EXPECT_TRUE(sefaz.requisicoes().back().mensagem.contains(QStringLiteral("<UF>SP</UF><CPF>12345678909</CPF>")));
    // The log entries are joined so the search does not depend on which entry holds the status.
    // The space and the CR LF after the number are part of the expected text.
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Status Código: 111 \r\n")));
    // The authority's answer is one the official schema accepts.
    auto ssl = testsupport::fachadaOpenSSL();
    ssl->SetSSLXmlSignLib(xsLibXml2);
    QString erro;
    // Validar returns the verdict and puts the reason in erro, which is printed if the answer does
    // not fit the schema.
    EXPECT_TRUE(ssl->Validar(sefaz.requisicoes().back().resposta,
                             QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/retConsCad_v2.00.xsd"), erro))
        << erro.toStdString();
}

TEST_F(Cadastro, NaoCadastradoRetornaFalsoComOMotivo)
{
    // A rejection by the authority is an ordinary outcome here: Executar returns false without
    // raising, and the status and reason stay readable on the service.
    TNFeConsultaCadastro& c = motor->WebServices().ConsultaCadastro();
    c.SetUF(QStringLiteral("SP"));
    c.SetCNPJ(QStringLiteral("29384567000190"));
    EXPECT_FALSE(c.Executar());
    EXPECT_EQ(c.cStat(), 259);
    EXPECT_EQ(c.Msg(), QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"));
    EXPECT_EQ(c.RetConsCad().InfCad.Count(), 0);
}

TEST_F(Cadastro, MatoGrossoEmbrulhaAMensagem)
{
    sefaz.cadastrar(
        infCad(QStringLiteral("29384567000190"), QStringLiteral("131234567"), QStringLiteral("CUIABÁ"), true));
    TNFeConsultaCadastro& c = motor->WebServices().ConsultaCadastro();
    // Both spellings must get the extra consultaCadastro element around nfeDadosMsg, so the choice
    // of wrapper has to ignore case even though the UF value itself is not converted.
    for (const char* uf : {"MT", "mt"}) {
        SCOPED_TRACE(uf);
        c.SetUF(QString::fromLatin1(uf));
        c.SetIE(QStringLiteral("131234567"));
        // The state goes into the request as given: the schema wants it in capitals.
        EXPECT_EQ(c.Executar(), QLatin1String(uf) == QLatin1String("MT")) << c.Msg().toStdString();
        const auto req = sefaz.requisicoes().back();
        EXPECT_TRUE(req.envelope.contains(QStringLiteral("<consultaCadastro xmlns=\"%1/wsdl/CadConsultaCadastro4\">"
                                                         "<nfeDadosMsg><ConsCad")
                                              .arg(kNs)))
            << req.envelope.toStdString();
        EXPECT_EQ(c.BodyElement(), QStringLiteral("nfeDadosMsg"));
    }
    // The first request is the one sent with "MT". The second carries "mt", which the schema
    // refuses, so it is left out of this check.
    EXPECT_TRUE(sefaz.requisicoes().front().errosSchema.isEmpty());
}

// ---------------------------------------------------------------- security codes

namespace {

// The two codes differ throughout, so a match in semCodigos points to one of them without
// ambiguity.
const QString kCodigo1 = QStringLiteral("A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8");
const QString kCodigo2 = QStringLiteral("Z9Y8X7W6V5U4T3S2R1Q0P9O8N7M6L5K4J3I2");

// Fixture for the security-code tests: an NFC-e engine that saves everything it can, with the
// transmitted bytes and the data given to the error hook collected, so that semCodigos can search
// every place a code might be left.
struct CSC : servicosteste::MotorServicos
{
    std::vector<QByteArray> transmitidos;
    QStringList errosTransmissao;

    void SetUp() override
    {
        MotorServicos::SetUp();
        // The base SetUp must run first. This engine then takes the place of the one it left in
        // motor, so the options and the hook have to be set after this line to reach the engine
        // under test.
        motor = novoMotor(TpcnModeloDF::moNFCe);
        TConfiguracoesNFe& c = motor->Configuracoes();
        // All three saving switches are on so that files really get written. With saving off, the
        // file search in semCodigos would have little or nothing to look at.
        c.Geral().SetSalvar(true);
        c.WebServices().SetSalvar(true);
        c.Arquivos().SetSalvar(true);
        motor->OnTransmitted = [this](const QByteArray& xml, int) { transmitidos.push_back(xml); };
        // Identifiers 1 and 2 are taken, so the next code the local authority creates gets
        // identifier 3.
        sefaz.setCSCs({{1, kCodigo1}, {2, kCodigo2}});
    }

    // No code in the log, the files, the hook or the texts the service keeps.
    void semCodigos(const QStringList& codigos)
    {
        // Call this at the end of a test, since it looks at what has piled up so far. The checks
        // are non-fatal, so one run reports all the places where a code turns up.
        for (const QString& codigo : codigos) {
            for (const QString& linha : log) EXPECT_FALSE(linha.contains(codigo)) << linha.toStdString();
            for (const auto& [nome, texto] : arquivos()) EXPECT_FALSE(texto.contains(codigo)) << nome.toStdString();
            for (const QByteArray& t : transmitidos) EXPECT_FALSE(QString::fromUtf8(t).contains(codigo));
            for (const QString& t : errosTransmissao) EXPECT_FALSE(t.contains(codigo));
            // retAdmCSCNFCe() is left out deliberately: the parsed result is where the caller is
            // meant to receive the codes.
            TAdministrarCSCNFCe& a = motor->WebServices().AdministrarCSCNFCe();
            for (const QString& t : {a.DadosMsg(), a.EnvelopeSoap(), a.RetWS(), a.RetornoWS(), a.Msg()})
                EXPECT_FALSE(t.contains(codigo)) << t.toStdString();
        }
    }
};

} // namespace

TEST(TAdmCSCNFCe, PedidoPorOperacao)
{
    TAdmCSCNFCe a;
    a.Versao = QStringLiteral("1.00");
    a.raizCNPJ = QStringLiteral("11222333");
    // The identifier and the code stay set for all three operations. Query and new code must
    // ignore them; revocation alone writes dadosCsc, with 1 padded to 000001 and the code escaped.
    a.idCsc = 1;
    a.codigoCsc = QStringLiteral("ABC<1>");
    const QString inicio = QStringLiteral("<admCscNFCe xmlns=\"%1\" versao=\"1.00\"><tpAmb>2</tpAmb>").arg(kNs);
    a.indOP = TpcnIndOperacao::ioConsultaCSC;
    EXPECT_EQ(a.GerarXML(), inicio + QStringLiteral("<indOp>1</indOp><raizCNPJ>11222333</raizCNPJ></admCscNFCe>"));
    a.indOP = TpcnIndOperacao::ioNovoCSC;
    EXPECT_EQ(a.GerarXML(), inicio + QStringLiteral("<indOp>2</indOp><raizCNPJ>11222333</raizCNPJ></admCscNFCe>"));
    a.indOP = TpcnIndOperacao::ioRevogaCSC;
    EXPECT_EQ(a.GerarXML(), inicio + QStringLiteral("<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc>"
                                                    "<idCsc>000001</idCsc><codigoCsc>ABC&lt;1&gt;</codigoCsc>"
                                                    "</dadosCsc></admCscNFCe>"));
}

TEST_F(CSC, ConsultaNovoERevogacaoSemOCodigoForaDaResposta)
{
    // The engine call works on this same service object, so the reference shows the result of the
    // latest operation after each call.
    TAdministrarCSCNFCe& a = motor->WebServices().AdministrarCSCNFCe();

    // Query: both codes handed to the caller; the request carries no dadosCsc and the header.
    ASSERT_TRUE(motor->AdministrarCSC(QStringLiteral("11222333"), TpcnIndOperacao::ioConsultaCSC));
    EXPECT_EQ(a.retAdmCSCNFCe().cStat, 150);
    ASSERT_EQ(a.retAdmCSCNFCe().dadosCsc.Count(), 2);
    EXPECT_EQ(a.retAdmCSCNFCe().dadosCsc.Items(0).idCsc, 1);
    EXPECT_EQ(a.retAdmCSCNFCe().dadosCsc.Items(0).codigoCsc, kCodigo1);
    EXPECT_EQ(a.retAdmCSCNFCe().dadosCsc.Items(1).codigoCsc, kCodigo2);
    auto req = sefaz.requisicoes().back();
    EXPECT_EQ(req.servico, SefazLocal::Servico::AdministrarCSC);
    EXPECT_FALSE(req.mensagem.contains(QStringLiteral("dadosCsc")));
    EXPECT_TRUE(req.envelope.contains(QStringLiteral("<nfeCabecMsg xmlns=\"%1/wsdl/CscNFCe\"><cUF>35</cUF>"
                                                     "<versaoDados>1.00</versaoDados></nfeCabecMsg>")
                                          .arg(kNs)))
        << req.envelope.toStdString();

    // A new code.
    ASSERT_TRUE(motor->AdministrarCSC(QStringLiteral("11222333"), TpcnIndOperacao::ioNovoCSC));
    EXPECT_EQ(a.retAdmCSCNFCe().cStat, 151);
    ASSERT_EQ(a.retAdmCSCNFCe().dadosCsc.Count(), 1);
    // Kept as a copy, because the following operations replace the result and the final search
    // still needs this code.
    const QString novo = a.retAdmCSCNFCe().dadosCsc.Items(0).codigoCsc;
    EXPECT_EQ(a.retAdmCSCNFCe().dadosCsc.Items(0).idCsc, 3);
    EXPECT_EQ(sefaz.cscs().back().second, novo);

    // Revocation of identifier 1 sends it with six digits and its code.
    ASSERT_TRUE(motor->AdministrarCSC(QStringLiteral("11222333"), TpcnIndOperacao::ioRevogaCSC, 1, kCodigo1));
    EXPECT_EQ(a.retAdmCSCNFCe().cStat, 152);
    req = sefaz.requisicoes().back();
    EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<dadosCsc><idCsc>000001</idCsc><codigoCsc>") + kCodigo1));
    // Two codes at the start, one created and one revoked, leave two.
    EXPECT_EQ(sefaz.cscs().size(), 2u);

    // A refusal: reported with the reason only.
    const QString msg = testsupport::mensagemDe(
        [&] { motor->AdministrarCSC(QStringLiteral("11222333"), TpcnIndOperacao::ioRevogaCSC, 2, kCodigo1); });
    // Identifier 2 is sent with the code of identifier 1, so the authority refuses the pair. Here,
    // unlike the registry query, a refusal surfaces as an error raised by the engine call, and its
    // text must not repeat the code.
    EXPECT_EQ(msg, QStringLiteral("Rejeição: Código de segurança não confere"));

    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Status Código: 152 \r\n")));
    // Query, new code, revocation and the refused revocation make four: the refused request counts
    // too, since it was transmitted and answered.
    EXPECT_EQ(transmitidos.size(), 4u);
    semCodigos({kCodigo1, kCodigo2, novo});
}

TEST_F(CSC, RespostaVaziaOuFalhaNaoLevaOCodigo)
{
    // An answer without the result element: the raw answer stays out of the message.
    SefazLocal::Roteiro semResultado;
    // The answer contains a real code, so the search at the end would find it if the service kept
    // the raw text anywhere.
    semResultado.modelo = QStringLiteral("<retAdmCscNFCe versao=\"1.00\" xmlns=\"%1\"><tpAmb>2</tpAmb>"
                                         "<cStat>150</cStat><dadosCsc><idCsc>1</idCsc><codigoCsc>%2</codigoCsc>"
                                         "</dadosCsc></retAdmCscNFCe>")
                              .arg(kNs, kCodigo1);
    semResultado.forma = SefazLocal::Forma::ResultadoComPrefixo;
    // The scripted answer has to be in place before the call that is to receive it.
    sefaz.programar(SefazLocal::Servico::AdministrarCSC, semResultado);
    ASSERT_TRUE(motor->AdministrarCSC(QStringLiteral("11222333"), TpcnIndOperacao::ioConsultaCSC));

    // A transport failure reaches the program's hook with the code masked.
    motor->OnTransmitError = [this](int, int, const QString&, const QString& dados, const QString&, bool&, bool&) {
        errosTransmissao << dados;
    };
    sefaz.programar(SefazLocal::Servico::AdministrarCSC, {SefazLocal::Forma::Http500});
    // Revocation is used because its request carries the code, which gives the error hook
    // something that must be masked.
    const QString msg = testsupport::mensagemDe(
        [&] { motor->AdministrarCSC(QStringLiteral("11222333"), TpcnIndOperacao::ioRevogaCSC, 1, kCodigo1); });
    EXPECT_FALSE(msg.contains(kCodigo1));
    // One failed call must reach the hook exactly once. The check is fatal because at(0) is read
    // next.
    ASSERT_EQ(errosTransmissao.size(), 1);
    EXPECT_TRUE(errosTransmissao.at(0).contains(QStringLiteral("<codigoCsc>******</codigoCsc>")));
    semCodigos({kCodigo1, kCodigo2});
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

// The NFC-e calls of a shop with a fiscal integrator go through it; the security codes never do.
TEST_F(CSC, NuncaPeloIntegrador)
{
    IntegradorFalso integ;
    motor->SetIntegrador(&integ);
    ASSERT_TRUE(motor->AdministrarCSC(QStringLiteral("11222333"), TpcnIndOperacao::ioConsultaCSC));
    // The counter is needed beside the parameter check: Clear() empties the list, so an empty list
    // alone would not prove that nothing was sent.
    EXPECT_EQ(integ.envios, 0);
    EXPECT_TRUE(integ.params.isEmpty());
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::AdministrarCSC), 1);
    // Bypassing the integrator must not detach it from the engine; other calls still depend on it.
    EXPECT_EQ(motor->Integrador(), &integ);
    // The integrator is a local object that ends before the fixture's engine does, so the engine
    // has to let go of its pointer first.
    motor->SetIntegrador(nullptr);
}

TEST(TAdministrarCSCNFCe, MascaraCodigosComOuSemPrefixoEEscapados)
{
    // The mask is six asterisks whatever the length of the code, so SEGREDO and OUTRO look alike
    // afterwards. Prefix and attributes are kept.
    EXPECT_EQ(TAdministrarCSCNFCe::MascararCodigos(QStringLiteral("<a><codigoCsc>SEGREDO</codigoCsc>"
                                                                  "<ns:codigoCsc x=\"1\">OUTRO</ns:codigoCsc></a>")),
              QStringLiteral("<a><codigoCsc>******</codigoCsc><ns:codigoCsc x=\"1\">******</ns:codigoCsc></a>"));
    // Markup that is itself escaped, as when XML travels as text inside other XML, must be masked
    // as well.
    EXPECT_EQ(TAdministrarCSCNFCe::MascararCodigos(QStringLiteral("&lt;codigoCsc&gt;SEGREDO&lt;/codigoCsc&gt;")),
              QStringLiteral("&lt;codigoCsc&gt;******&lt;/codigoCsc&gt;"));
}

// ---------------------------------------------------------------- generic send

TEST_F(Cadastro, EnvioGenericoDevolveOCorpoDaResposta)
{
    // Layout 3.10: the header is sent, with the message's own version.
    motor->Configuracoes().Geral().SetVersaoDF(TpcnVersaoDF::ve310);
    QString enviado, url, acao;
    // The hook takes the place of the transport: it must fill in the answer and both status values
    // itself. It captures the locals by reference, so they hold the data of the latest send and
    // must outlive each Executar call.
    motor->OnTransmit = [&](const QString& dados, const QString& u, const QString& a, const QString&, QString& resposta,
                            int& http, int& interno) {
        enviado = dados;
        url = u;
        acao = a;
        http = 200;
        interno = 0;
        resposta = QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
                                  "soap-envelope\"><soap:Body><qualquerResult><ret versao=\"1.00\"><cStat>1</cStat>"
                                  "</ret></qualquerResult></soap:Body></soap:Envelope>");
    };
    TNFeEnvioWebService& e = motor->WebServices().EnvioWebService();
    e.SetURLEnvio(QStringLiteral("https://exemplo.invalid/ws/Servico.asmx"));
    e.SetSoapActionEnvio(QStringLiteral("http://exemplo.invalid/wsdl/Servico"));
    // The message says 4.00 while the engine is configured for 3.10, so the header value shows
    // which of the two was used.
    e.SetXMLEnvio(QStringLiteral("<pedido xmlns=\"urn:x\" versao=\"4.00\"><a>1</a></pedido>"));
    ASSERT_TRUE(e.Executar());
    EXPECT_EQ(e.Versao(), QStringLiteral("4.00"));
    EXPECT_EQ(url, QStringLiteral("https://exemplo.invalid/ws/Servico.asmx"));
    EXPECT_EQ(acao, QStringLiteral("http://exemplo.invalid/wsdl/Servico"));
    EXPECT_TRUE(enviado.contains(QStringLiteral("<versaoDados>4.00</versaoDados>"))) << enviado.toStdString();
    // The SOAP action doubles as the namespace of nfeDadosMsg, and the message goes inside
    // unchanged.
    EXPECT_TRUE(enviado.contains(QStringLiteral("<nfeDadosMsg xmlns=\"http://exemplo.invalid/wsdl/Servico\">"
                                                "<pedido xmlns=\"urn:x\" versao=\"4.00\"><a>1</a></pedido>")));
    // RetWS holds the content of the SOAP body, including the outer result element, whose name the
    // service cannot know in advance.
    EXPECT_EQ(e.RetWS(),
              QStringLiteral("<qualquerResult><ret versao=\"1.00\"><cStat>1</cStat></ret></qualquerResult>"));

    // Single quotes, and no version at all.
    e.SetXMLEnvio(QStringLiteral("<pedido versao='1.10'/>"));
    ASSERT_TRUE(e.Executar());
    EXPECT_EQ(e.Versao(), QStringLiteral("1.10"));
    // An absent version must give an empty header value, not the 1.10 left by the run before on
    // the same service object.
    e.SetXMLEnvio(QStringLiteral("<pedido/>"));
    ASSERT_TRUE(e.Executar());
    EXPECT_TRUE(enviado.contains(QStringLiteral("<versaoDados></versaoDados>")));

    // No address: refused before sending.
    e.SetURLEnvio(QString());
    EXPECT_EQ(testsupport::mensagemDe([&] { e.Executar(); }),
              QStringLiteral("URL não definida para: TNFeEnvioWebService"));
    // Nothing saved for this service.
    for (const auto& [nome, texto] : arquivos())
        EXPECT_FALSE(texto.contains(QStringLiteral("<pedido"))) << nome.toStdString();
}
