/*
 * Drives the Pix client through real HTTPS calls against an in-process fake provider, then checks
 * both what the client returns and what the fake recorded. The fixture tests share one charge
 * context, one client, one fake and a settable clock, so each test sets its switches before the
 * call they must affect. A typical path creates a charge, which fetches a token first, then
 * queries or pays it and compares tokens, requests and log lines. The plain tests at the end need
 * no provider and check setters, binding, URL building and the authentication hooks directly.
 */
#include "tests/payments/pix/PixFakeFixture.h"

#include "payments/pix/FiscPIXUtil.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using pixteste::mensagemDe;
using testsupport::TestPki;

TEST_F(PixFake, PSPTokenOneTokenServesCreateQueryRefundAndList)
{
    const QString txid = criarCob();
    ASSERT_FALSE(txid.isEmpty());
    EXPECT_FALSE(psp.epCob().CobGerada.pixCopiaECola.isEmpty());
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(psp.epCob().CobCompleta.status.valor(), stcATIVA);

    // Paying returns the end-to-end id that the refund below needs. The charge is queried again
    // because CobCompleta still holds the answer from before the payment, with status ATIVA.
    const std::string e2e = fake.pagar(txid.toStdString());
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(psp.epCob().CobCompleta.status.valor(), stcCONCLUIDA);
    // A fatal check, because the next line indexes pix[0].
    ASSERT_EQ(psp.epCob().CobCompleta.pix.Count(), 1);
    EXPECT_EQ(psp.epCob().CobCompleta.pix[0].endToEndId.valor().toStdString(), e2e);

    // Set before the refund is requested, since the status is read from the answer to that
    // request.
    fake.statusDevolucao = "DEVOLVIDO";
    psp.epPix().DevolucaoSolicitada.valor = Currency::fromDouble(10.5);
    ASSERT_TRUE(psp.epPix().SolicitarDevolucaoPix(QString::fromStdString(e2e), QStringLiteral("DEV1")));
    EXPECT_EQ(psp.epPix().Devolucao.status.valor(), stdDEVOLVIDO);
    // Sending a refund empties the request object, so a second refund has to fill it again.
    EXPECT_TRUE(psp.epPix().DevolucaoSolicitada.IsEmpty());

    ASSERT_TRUE(psp.epPix().ConsultarPixRecebidos(agora.addDays(-1), agora, QString(), QString(), 0, 100))
        << psp.epPix().Problema.AsJSON().toStdString();
    ASSERT_EQ(psp.epPix().PixConsultados.pix.Count(), 1);
    EXPECT_EQ(psp.epPix().PixConsultados.pix[0].txid.valor(), txid);
    EXPECT_EQ(psp.epPix().PixConsultados.pix[0].valor.valor(), Currency::fromDouble(10.5));

    // Create, two queries, refund and list all ran on a single token, which is why the token
    // request is the first entry in the fake's list.
    EXPECT_EQ(fake.tokens(), 1);
    const auto token = fake.pedidos().front();
    EXPECT_EQ(token.path, "/oauth/token");
    EXPECT_NE(token.body.find("scope=cob.write%20cob.read%20pix.write%20pix.read"), std::string::npos) << token.body;
    // The payload location was fetched without bearer.
    ASSERT_EQ(fake.pedidosLocation().size(), 1u);
    // Each entry ends with a bar followed by the authorization. When the first bar is also the
    // last character, nothing was sent after it.
    EXPECT_EQ(fake.pedidosLocation()[0].find('|'), fake.pedidosLocation()[0].size() - 1);
}

TEST_F(PixFake, PSPTokenA401ForcesOneNewToken)
{
    const QString txid = criarCob();
    // The failure applies to one request: the first query gets the 401 and the second succeeds.
    fake.falhar401();
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(psp.epCob().Problema.status.valor(), 401);
    // The 401 makes the client drop its token but does not repeat the call. The caller must retry,
    // and that retry fetches the new token.
    EXPECT_FALSE(psp.Autenticado());
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));
    // One token from criarCob and one from the first retry make 2; the last query reuses the
    // second.
    EXPECT_EQ(fake.tokens(), 2);
}

TEST_F(PixFake, PSPTokenPastValidityOnTheClockRenewsFirst)
{
    const QString txid = criarCob();
    const std::string primeiro = fake.ultimoToken();
    // Moves the shared clock one second past the validity the fake grants, so no real waiting is
    // needed.
    agora = agora.addSecs(fake.validadeToken + 1);
    // Autenticado() still answers true after expiry. Renewal is decided when the next request is
    // made, not by this flag.
    EXPECT_TRUE(psp.Autenticado());
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(fake.tokens(), 2);
    // The query itself must already carry the new token, which shows that the renewal came before
    // it and not after a refusal.
    EXPECT_EQ(fake.ultimo().authorization, "Bearer " + fake.ultimoToken());
    EXPECT_NE(fake.ultimoToken(), primeiro);
}

TEST_F(PixFake, PSPTlsClientCertificateForms)
{
    const TestPki& pki = TestPki::get();
    const QString certFile = pki.escrever(QStringLiteral("pix-cliente.crt"), pki.cliente.certPem);
    const QString keyFile = pki.escrever(QStringLiteral("pix-cliente.key"), pki.cliente.keyPem);
    struct Forma
    {
        // Shown by SCOPED_TRACE, so a failure tells which certificate form was in use.
        const char* nome;
        std::function<void(TFiscPSPPadrao&)> configurar;
    };
    const std::vector<Forma> formas = {
        {"PFX file", [&](TFiscPSPPadrao& p) { p.SetArquivoPFX(pki.clientePfxFile); }},
        {"PFX bytes", [&](TFiscPSPPadrao& p) { p.SetPFX(pki.clientePfx); }},
        {"PEM files",
         [&](TFiscPSPPadrao& p) {
             // The loop sets the PFX password before it calls this function, so the PEM forms
             // clear it again here.
             p.SetSenhaPFX({});
             p.SetArquivoCertificado(certFile);
             p.SetArquivoChavePrivada(keyFile);
         }},
        {"PEM bytes",
         [&](TFiscPSPPadrao& p) {
             p.SetSenhaPFX({});
             p.SetCertificado(pki.cliente.certPem);
             p.SetChavePrivada(pki.cliente.keyPem);
         }},
        {"DER bytes",
         [&](TFiscPSPPadrao& p) {
             p.SetSenhaPFX({});
             // The certificate is DER while the key stays PEM, so the two formats are recognised
             // independently of each other.
             p.SetCertificado(pki.cliente.certDer());
             p.SetChavePrivada(pki.cliente.keyPem);
         }},
    };
    for (const Forma& f : formas) {
        SCOPED_TRACE(f.nome);
        // A new client for each form keeps a certificate set by one form from serving the next.
        TFiscPSPPadrao outro;
        outro.URLPadraoSandbox = fake.baseUrl();
        outro.SetClientID(QString::fromStdString(fake.clientId));
        outro.SetClientSecret(QString::fromStdString(fake.clientSecret));
        outro.SetSenhaPFX(pki.senha);
        f.configurar(outro);
        cd.SetPSP(&outro);
        // The body goes into the endpoint of this client; the fixture's own client keeps a
        // separate CobSolicitada.
        preencherCob(outro.epCob().CobSolicitada);
        EXPECT_TRUE(outro.epCob().CriarCobrancaImediata()) << outro.epCob().Problema.detail.valor().toStdString();
        // The subject is what the server saw in the handshake. Finding the CNPJ there proves that
        // the certificate was presented, which a successful charge alone would not show.
        EXPECT_NE(fake.ultimo().clienteSubject.find(pki.cnpj.toStdString()), std::string::npos)
            << fake.ultimo().clienteSubject;
        // Puts the fixture's client back before the local one is destroyed at the end of the
        // round.
        cd.SetPSP(&psp);
    }
}

TEST_F(PixFake, PSPTlsRefusedCertificatesSendNothing)
{
    psp.SetSenhaPFX("errada");
    preencherCob(psp.epCob().CobSolicitada);
    // mensagemDe runs the call and returns the text of its exception, or a fixed "<nenhuma
    // exceção>" when none is thrown.
    const QString msg = mensagemDe([&] { psp.epCob().CriarCobrancaImediata(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("PFX em memória")) && msg.contains(QStringLiteral("senha incorreta")))
        << msg.toStdString();
    // The request object is emptied even though the call threw, so a retry must fill it again.
    EXPECT_TRUE(psp.epCob().CobSolicitada.IsEmpty());
    // The password is still the wrong one. With a file as source, the message names its path
    // instead of "PFX em memória".
    psp.SetArquivoPFX(TestPki::get().clientePfxFile);
    EXPECT_TRUE(mensagemDe([&] {
                    // Any txid that is not blank will do here: it gets past the parameter check,
                    // so the exception comes from the certificate.
                    psp.epCob().ConsultarCobrancaImediata(QString(26, QLatin1Char('A')));
                }).contains(TestPki::get().clientePfxFile));
    EXPECT_TRUE(fake.pedidos().empty());

    const TestPki& pki = TestPki::get();
    // Two servers are refused: one whose certificate the client does not trust, and one whose
    // certificate is for another name.
    for (auto par : {std::make_pair(pki.servidorNaoConfiavelCertFile, pki.servidorNaoConfiavelKeyFile),
                     std::make_pair(pki.servidorOutroNomeCertFile, pki.servidorOutroNomeKeyFile)}) {
        testsupport::FakePsp outro(par.first, par.second);
        TFiscPSPPadrao cliente;
        cliente.URLPadraoSandbox = outro.baseUrl();
        cliente.SetClientID(QString::fromStdString(outro.clientId));
        cliente.SetClientSecret(QString::fromStdString(outro.clientSecret));
        cliente.SetPFX(pki.clientePfx);
        cliente.SetSenhaPFX(pki.senha);
        cd.SetPSP(&cliente);
        // HTTP status 0 means that no answer arrived. The message names the token URL because the
        // token request is the first one made, so the failed handshake stops the query before it
        // starts.
        EXPECT_EQ(mensagemDe([&] { cliente.epCob().ConsultarCobrancaImediata(QString(26, QLatin1Char('A'))); }),
                  QStringLiteral("Erro HTTP: 0, Metodo: POST, URL: ") + outro.tokenUrl());
        EXPECT_TRUE(outro.pedidos().empty());
        cd.SetPSP(&psp);
    }
}

TEST_F(PixFake, PSPPipelineRedirects)
{
    struct Visto
    {
        // One request as the server received it, kept so that method, path, body and authorization
        // can be compared after a redirect.
        std::string method, path, body, auth;
    };
    std::vector<Visto> vistos;
    std::mutex mx;
    const int porta = fake.port();
    fake.interceptar = [&](const httplib::Request& req, httplib::Response& res) {
        // Returning false leaves the request to the fake's normal handling, which the token
        // request needs.
        if (req.path.rfind("/api/r/", 0) != 0) return false;
        {
            // httplib runs handlers on its own threads, so the push is locked. The test reads the
            // list after the call has returned.
            std::lock_guard lk(mx);
            vistos.push_back({req.method, req.path, req.body, req.get_header_value("Authorization")});
        }
        // Drops the seven characters of "/api/r/", so "/api/r/a/b" becomes "a/b".
        const std::string alvo = req.path.substr(7);
        if (alvo == "a/b") {
            res.status = 302;
            // A relative target replaces the last segment of the current path: "/api/r/a/b" with
            // "x/y" gives "/api/r/a/x/y".
            res.set_header("Location", "x/y");
        } else if (alvo == "p307") {
            res.status = 307;
            res.set_header("Location", "/api/r/final");
        } else if (alvo == "loop") {
            res.status = 302;
            res.set_header("Location", "/api/r/loop");
        } else if (alvo == "porta") {
            res.status = 302;
            res.set_header("Location", "https://127.0.0.1:" + std::to_string(fake.portaLocation()) + "/x");
        } else if (alvo == "http") {
            res.status = 301;
            res.set_header("Location", "http://127.0.0.1:" + std::to_string(porta) + "/api/r/final");
        } else
            res.set_content(R"({"ok":true})", "application/json");
        return true;
    };
    // Sends one request below the base address, so "/r/a/b" arrives as "/api/r/a/b". The document
    // and type are set after PrepararHTTP and before the call, and the final status comes back
    // through the reference.
    auto enviar = [&](const QString& metodo, const QString& endpoint, int& status) {
        psp.PrepararHTTP();
        psp.Http().Document = "{\"a\":1}";
        psp.Http().MimeType = QStringLiteral("application/json");
        QByteArray corpo;
        psp.AcessarEndPoint(metodo, endpoint, corpo, status);
        return corpo;
    };
    int status = 0;
    EXPECT_EQ(enviar(QStringLiteral("POST"), QStringLiteral("/r/a/b"), status), QByteArray(R"({"ok":true})"));
    EXPECT_EQ(status, 200);
    // The original request plus the one followed. The 302 turned the POST into a GET, which still
    // carries the bearer.
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1].method, "GET");
    EXPECT_EQ(vistos[1].path, "/api/r/a/x/y");
    EXPECT_EQ(vistos[1].body, ""); // a GET carries no body
    EXPECT_EQ(vistos[1].auth.rfind("Bearer ", 0), 0u);

    vistos.clear();
    enviar(QStringLiteral("POST"), QStringLiteral("/r/p307"), status);
    ASSERT_EQ(vistos.size(), 2u);
    // Unlike the 302 above, a 307 keeps the method.
    EXPECT_EQ(vistos[1].method, "POST");
    EXPECT_EQ(vistos[1].path, "/api/r/final");

    vistos.clear();
    enviar(QStringLiteral("GET"), QStringLiteral("/r/loop"), status);
    EXPECT_EQ(status, 302);
    // The loop ends when the counter reaches 11. The first request plus 11 followed ones give the
    // 12 seen by the server, and the last 302 is handed to the caller.
    EXPECT_EQ(psp.RedirectsSeguidos(), 11);
    EXPECT_EQ(vistos.size(), 12u);

    // A redirect to another port or down to plain HTTP is not followed: one request, a count of 0,
    // and the redirect's own status as the result.
    for (const char* alvo : {"/r/porta", "/r/http"}) {
        vistos.clear();
        enviar(QStringLiteral("POST"), QString::fromLatin1(alvo), status);
        EXPECT_EQ(vistos.size(), 1u) << alvo;
        EXPECT_EQ(psp.RedirectsSeguidos(), 0);
        EXPECT_TRUE(status == 302 || status == 301);
    }
    // The server on the other port received nothing, so the bearer never reached it.
    EXPECT_TRUE(fake.pedidosLocation().empty());
}

TEST_F(PixFake, PSPPipelineDecompressesBySignature)
{
    const QString txid = criarCob();
    // "plano" is the uncompressed case, which must pass through the same path unchanged. Comparing
    // the txid shows that the body was unpacked and parsed.
    for (const char* forma : {"gzip", "deflate", "zip", "plano"}) {
        SCOPED_TRACE(forma);
        fake.comprimir(forma);
        ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));
        EXPECT_EQ(psp.epCob().CobCompleta.txid.valor(), txid);
    }
}

TEST_F(PixFake, PSPPipelineStalledProviderEndsWithinTheTimeOut)
{
    // The charge is created before the stall, so a token is already held and the query is the
    // request that hangs.
    const QString txid = criarCob();
    cd.TimeOut = 1500;
    fake.travar();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata(txid));
    // The bound is far above the 1500 configured, which leaves room for a slow machine while still
    // catching a call that never ends.
    EXPECT_LT(t.elapsed(), 6000);
    // No answer means status 0, yet the problem still gets a title that the caller can show.
    EXPECT_EQ(psp.epCob().Problema.status.valor(), 0);
    EXPECT_FALSE(psp.epCob().Problema.title.isEmpty());
    // Lets the held request finish so that the fake can shut down.
    fake.liberar();
}

TEST_F(PixFake, PSPLogLevel4HoldsNoSecret)
{
    const TestPki& pki = TestPki::get();
    // A distinctive password, so a match in the log could not be a coincidence.
    const QByteArray senhaPfx = "Senha-PFX-Muito-Secreta";
    psp.SetPFX(testsupport::makePfx(pki.cliente, senhaPfx, false, {pki.ca}));
    psp.SetSenhaPFX(senhaPfx);
    QTemporaryDir dir;
    // Log file and level are set before the first request, so the token exchange is part of what
    // gets searched.
    cd.ArqLOG = dir.filePath(QStringLiteral("pixfisc.log"));
    cd.NivelLog = 4;
    std::set<std::string> tokens;

    const QString txid = criarCob();
    // Saved now because the 401 below leads to a new token, and ultimoToken() would then no longer
    // return this one.
    tokens.insert(fake.ultimoToken());
    fake.falhar401();
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));
    tokens.insert(fake.ultimoToken());
    const std::string e2e = fake.pagar(txid.toStdString());
    psp.epPix().DevolucaoSolicitada.valor = Currency::fromInt(1);
    EXPECT_TRUE(psp.epPix().SolicitarDevolucaoPix(QString::fromStdString(e2e), QStringLiteral("D1")));
    // A 307 back to the same charge makes the client log a followed redirect, which the last check
    // looks for.
    fake.redirecionar(307, "/api/cob/" + txid.toStdString());
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));

    // A PEM key in memory.
    psp.SetPFX({});
    // PFX and password are cleared so that the PEM pair is used and its log lines appear too.
    psp.SetSenhaPFX({});
    psp.SetCertificado(pki.cliente.certPem);
    psp.SetChavePrivada(pki.cliente.keyPem);
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid));

    QFile f(cd.ArqLOG);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString arquivo = QString::fromUtf8(f.readAll());
    const QString eventos = logTodo();
    // The encoded form of id and secret, as Basic authentication sends it; a search for the plain
    // secret would miss it.
    const QString basic =
        QString::fromLatin1(QByteArray::fromStdString(fake.clientId + ":" + fake.clientSecret).toBase64());
    // Index 0 is the BEGIN line, so index 1 is the first line of real key data.
    const QString linhaChave = QString::fromLatin1(pki.cliente.keyPem.split('\n').at(1));
    // The file and the event hook are separate outputs, and both must show the masked forms and
    // none of the secrets.
    for (const QString& texto : {arquivo, eventos}) {
        EXPECT_TRUE(texto.contains(QStringLiteral("Authorization: Basic ***")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Authorization: Bearer ***")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Http.Sock.SSL.PFX: (em memória)")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Http.Sock.SSL.PrivateKey: (em memória)")));
        EXPECT_FALSE(texto.contains(QString::fromStdString(fake.clientSecret)));
        EXPECT_FALSE(texto.contains(basic));
        EXPECT_FALSE(texto.contains(QString::fromLatin1(senhaPfx)));
        EXPECT_FALSE(texto.contains(linhaChave));
        // The field name stands for the whole token answer: if it is absent, that body was not
        // logged.
        EXPECT_FALSE(texto.contains(QStringLiteral("access_token")));
        for (const std::string& t : tokens) EXPECT_FALSE(texto.contains(QString::fromStdString(t))) << t;
    }
    EXPECT_TRUE(arquivo.contains(QStringLiteral("  Redirect: 1")));
}

TEST(PSPClient, ReceiverKeyAndBindings)
{
    TFiscPixRecebedor r;
    r.SetNome(QStringLiteral("  Panificadora São Sebastião do Paraíso  "));
    // Trimmed, stripped of accents, then cut to 25 characters, which ends the name inside
    // "Sebastião". The city below is cut to 15.
    EXPECT_EQ(r.Nome(), QStringLiteral("Panificadora Sao Sebastia"));
    r.SetCidade(QStringLiteral("São José do Rio Preto"));
    EXPECT_EQ(r.Cidade(), QStringLiteral("Sao Jose do Rio"));
    r.SetCEP(QStringLiteral("12.345-678"));
    EXPECT_EQ(r.CEP(), QStringLiteral("12345678"));
    // 0 is accepted although it lies outside the range named in the message; 1 to 99 are not.
    for (int v : {0, 100, 9999}) EXPECT_NO_THROW(r.SetCodCategoriaComerciante(v));
    for (int v : {1, 99, 10000})
        EXPECT_EQ(mensagemDe([&] { r.SetCodCategoriaComerciante(v); }), QStringLiteral("MCC fora da Faixa, 0100-9999"));
    EXPECT_NO_THROW(r.SetUF(QStringLiteral("PE")));
    // Any exception will do here, so the test does not fix its text. The refused value must leave
    // the earlier "PE" in place.
    EXPECT_NE(mensagemDe([&] { r.SetUF(QStringLiteral("XX")); }), QStringLiteral("<nenhuma exceção>"));
    EXPECT_EQ(r.UF(), QStringLiteral("PE"));

    TFiscPixCD cd;
    // This overload takes the key from the bound client and so fails without one. The overload
    // below takes the key as an argument and reports all missing data in one message, a line for
    // each.
    EXPECT_EQ(mensagemDe([&] { cd.GerarQRCodeEstatico(Currency::fromInt(1)); }),
              QStringLiteral("Componente FiscPSP não atribuido"));
    EXPECT_EQ(mensagemDe([&] { cd.GerarQRCodeEstatico(QString(), Currency::fromInt(1)); }),
              QStringLiteral(
                  "Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\nChave Pix não informada\r\n"
                  "Chave Pix inválida\r\n"));
    QStringList eventos;
    cd.QuandoGravarLog = [&](const QString& l, bool&) { eventos << l; };
    {
        // The client lives in an inner block and dies before the context. Its destruction must
        // unbind it, leaving cd.PSP() null and a "Removendo" line in the log.
        TFiscPSPPadrao psp;
        psp.Nome = QStringLiteral("pspBanco");
        cd.SetPSP(&psp);
        EXPECT_EQ(psp.FiscPixCD(), &cd);
        EXPECT_EQ(psp.ScopesToString(), QStringLiteral("cob.write cob.read pix.write pix.read"));
        psp.SetChavePIX(QStringLiteral("12345678909"));
        EXPECT_EQ(psp.TipoChave(), tchCPF);
        EXPECT_NO_THROW(psp.SetChavePIX(QStringLiteral("12345678909")));
        // Once a key is set, an empty one is refused and the old key stays.
        EXPECT_EQ(mensagemDe([&] { psp.SetChavePIX(QString()); }), QStringLiteral("Chave Inválida: "));
        EXPECT_EQ(psp.ChavePIX(), QStringLiteral("12345678909"));
        cd.Recebedor.SetNome(QStringLiteral("Padaria"));
        cd.Recebedor.SetCidade(QStringLiteral("Recife"));
        // Field 01, length 11, then the key itself: "01" + "11" + "12345678909".
        EXPECT_TRUE(cd.GerarQRCodeEstatico(Currency::fromInt(5)).contains(QStringLiteral("011112345678909")));
    }
    EXPECT_EQ(cd.PSP(), nullptr);
    EXPECT_TRUE(eventos.contains(QStringLiteral("Atribuindo PSP: TFiscPSPPadrao, Nome: pspBanco")));
    EXPECT_TRUE(eventos.contains(QStringLiteral("Removendo PSP: TFiscPSPPadrao, Nome: pspBanco")));
}

TEST(PSPClient, SecretsAreKeptEnciphered)
{
    TFiscPSPPadrao psp;
    psp.SetClientID(QStringLiteral("id-123"));
    psp.SetClientSecret(QStringLiteral("segredo-xyz"));
    psp.SetSenhaPFX("senha-pfx");
    // Whatever form the client holds these values in, each getter must return exactly what was
    // set.
    EXPECT_EQ(psp.ClientID(), QStringLiteral("id-123"));
    EXPECT_EQ(psp.ClientSecret(), QStringLiteral("segredo-xyz"));
    EXPECT_EQ(psp.SenhaPFX(), QByteArray("senha-pfx"));
    const QByteArray memoria(reinterpret_cast<const char*>(&psp), sizeof psp);
    EXPECT_FALSE(memoria.contains("segredo-xyz"));
}

TEST(PSPPipelineUrl, QueryEncodingAndBaseAddress)
{
    TFiscQueryParams q;
    q.Add(QStringLiteral("inicio"), QStringLiteral("2024-05-01T00:00:00.000Z"));
    // A parameter without a name is left out of the URL, so the expected text holds two pairs from
    // three calls.
    q.Add(QString(), QStringLiteral("sem nome"));
    q.Add(QStringLiteral("a b"), QStringLiteral("x/y&z"));
    // A space becomes %20 rather than a plus sign, and the slash and ampersand inside a value are
    // escaped so that they cannot split the query.
    EXPECT_EQ(q.AsURL(), QStringLiteral("inicio=2024-05-01T00%3A00%3A00.000Z&a%20b=x%2Fy%26z"));
    TFiscQueryParams r;
    // A leading question mark is skipped and does not become part of the first name.
    r.SetAsURL(QStringLiteral("?a=1&b=2"));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Itens()[1].second, QStringLiteral("2"));

    TFiscPixCD cd;
    TFiscPSPPadrao psp;
    cd.SetPSP(&psp);
    psp.URLPadraoSandbox = QStringLiteral("https://psp.example.test/api/");
    // Each entry is one path segment, so the slash in "a/b" is sent as %2F. The slash ending the
    // base and the one starting the endpoint merge into one.
    psp.PathParams() << QStringLiteral("abc 1") << QStringLiteral("a/b");
    psp.QueryParams().Add(QStringLiteral("revisao"), QStringLiteral("2"));
    EXPECT_EQ(psp.CalcularURLEndPoint(QStringLiteral("GET"), QStringLiteral("/cobv")),
              QStringLiteral("https://psp.example.test/api/cobv/abc%201/a%2Fb?revisao=2"));
    // The token address keeps scheme, host and port but replaces the path, so "/api/" is gone.
    EXPECT_EQ(psp.URLTokenEfetiva(), QStringLiteral("https://psp.example.test/oauth/token"));
    // URLSandbox takes precedence over URLPadraoSandbox. Port 8443 survives and "/v2" is dropped.
    psp.URLSandbox = QStringLiteral("https://outro.example.test:8443/v2");
    EXPECT_EQ(psp.URLTokenEfetiva(), QStringLiteral("https://outro.example.test:8443/oauth/token"));
}

TEST(PSPClient, AuthenticationHooks)
{
    TFiscPixCD cd;
    TFiscPSP psp; // the base client: its token is set from outside
    cd.SetPSP(&psp);
    int proprias = 0;
    // A token without validity is not adopted: the client authenticates by itself.
    psp.OnAntesAutenticar = [&](QString& t, QDateTime& v) {
        t = QStringLiteral("tk");
        v = QDateTime();
    };
    // Counts the authentications made by the client itself; one shows that the offered "tk" did
    // not replace it.
    psp.OnDepoisAutenticar = [&](const QString&, const QDateTime&) { ++proprias; };
    psp.VerificarAutenticacao();
    EXPECT_TRUE(psp.Autenticado());
    EXPECT_EQ(proprias, 1);
}

TEST_F(PixFake, PSPProviderDifferencesAsData)
{
    // Without scopes the token body is reduced to the grant type, as checked below.
    psp.EnviarScopes = false;
    psp.CabecalhosExtras << QStringLiteral("X-Developer-Application-Key: chave-app");
    psp.URLToken = fake.tokenUrl();
    const QString txid = criarCob();
    ASSERT_FALSE(txid.isEmpty());
    // Kept as one local copy, so the loop and front() look at the same list of requests.
    const auto pedidos = fake.pedidos();
    EXPECT_EQ(pedidos.front().body, "grant_type=client_credentials");
    // The extra header must be on the token request as well as on the charge.
    for (const auto& p : pedidos) {
        auto it = p.headers.find("X-Developer-Application-Key");
        ASSERT_NE(it, p.headers.end()) << p.path;
        EXPECT_EQ(it->second, "chave-app");
    }
}
