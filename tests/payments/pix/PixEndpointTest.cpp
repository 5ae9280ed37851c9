/*
 * Checks each Pix endpoint from the caller's side: the method, path, query and body it sends,
 * which inputs it refuses before sending, and how it turns answers into success or a problem. Most
 * tests fill a request object, call an endpoint of the shared client, then read the last request
 * recorded by the fake provider. Sending empties the request object, so it is filled anew before
 * each call. The second half has the fake alter the copy-and-paste text, the location or its
 * payload, and separates findings that throw from those that are just logged.
 */
#include "tests/payments/pix/PixFakeFixture.h"

#include "payments/pix/FiscBRCode.h"
#include "payments/pix/FiscPIXUtil.h"

#include <QTemporaryDir>

using pixteste::mensagemDe;

namespace {

// Thirty letters and digits, within the 26 to 35 that Pix allows for the txid of a charge.
const QString kTxId = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");

void exemplo(TFiscPIXSchema& alvo, const char* nome)
{
    // Loads a named request example from the OpenAPI description into the schema object. at()
    // throws on an unknown name, so a misspelt example fails the test instead of sending an empty
    // body.
    alvo.SetAsJSON(
        QString::fromStdString(pixteste::openApi().at("components").at("examples").at(nome).at("value").dump()));
}

} // namespace

TEST_F(PixFake, PixEndpointCobPostWithoutTxidPutWithIt)
{
    // No txid is given, so the charge goes by POST to the collection and the provider chooses the
    // id.
    criarCob();
    EXPECT_EQ(fake.ultimo().method, "POST");
    EXPECT_EQ(fake.ultimo().path, "/api/cob");
    EXPECT_EQ(fake.ultimo().contentType, "application/json");
    EXPECT_TRUE(psp.epCob().CobSolicitada.IsEmpty());

    // Filled again because the creation above emptied it.
    preencherCob(psp.epCob().CobSolicitada);
    ASSERT_TRUE(psp.epCob().CriarCobrancaImediata(kTxId));
    EXPECT_EQ(fake.ultimo().method, "PUT");
    EXPECT_EQ(fake.ultimo().path, "/api/cob/" + kTxId.toStdString());
    EXPECT_EQ(psp.epCob().CobGerada.txid.valor(), kTxId);
    EXPECT_TRUE(psp.epCob().CobSolicitada.IsEmpty());
    const auto corpo = nlohmann::json::parse(fake.ultimo().body);
    // Amounts travel as text with two decimals, while the expiry is a JSON number.
    EXPECT_EQ(corpo["valor"]["original"], "10.50");
    EXPECT_EQ(corpo["calendario"]["expiracao"], 3600);
}

TEST_F(PixFake, PixEndpointQueryParameters)
{
    // Added before the first call, because the scopes are sent with the token request and the
    // webhook query at the end uses the same token.
    psp.Scopes.insert(scWebhookRead);
    const QString txid = criarCob();
    // Revision 0 means none was asked for, so the parameter is left out; 1 is sent.
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid, 0));
    EXPECT_EQ(fake.ultimo().target.find("revisao"), std::string::npos);
    ASSERT_TRUE(psp.epCob().ConsultarCobrancaImediata(txid, 1));
    EXPECT_EQ(fake.ultimo().params.count("revisao"), 1u);

    // Midnight at -03:00 is 03:00 UTC.
    const QDateTime inicio(QDate(2024, 5, 1), QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600);
    // 23:59:59 at -03:00 falls on the next day in UTC, 02:59:59 on 2 May, so the date has to
    // change along with the hour.
    const QDateTime fim(QDate(2024, 5, 1), QTime(23, 59, 59), Qt::OffsetFromUTC, -3 * 3600);
    // The document loses its punctuation and is sent as cpf because it has 11 digits; the 14
    // digits further down go as cnpj.
    ASSERT_TRUE(psp.epPix().ConsultarPixRecebidos(inicio, fim, QString(), QStringLiteral("123.456.789-09"), 0, 100));
    const std::string alvo = fake.ultimo().target;
    EXPECT_NE(alvo.find("inicio=2024-05-01T03%3A00%3A00.000Z&fim=2024-05-02T02%3A59%3A59.000Z&cpf=12345678909"),
              std::string::npos)
        << alvo;
    // Page 0 is omitted although the page size is sent.
    EXPECT_EQ(alvo.find("paginacao.paginaAtual"), std::string::npos);
    EXPECT_NE(alvo.find("paginacao.itensPorPagina=100"), std::string::npos);

    ASSERT_TRUE(
        psp.epCob().ConsultarCobrancas(inicio, fim, QStringLiteral("11.222.333/0001-81"), true, stcATIVA, 2, 10));
    EXPECT_NE(
        fake.ultimo().target.find("&cnpj=11222333000181&locationPresente=true&status=ATIVA&paginacao.paginaAtual=2&"
                                  "paginacao.itensPorPagina=10"),
        std::string::npos)
        << fake.ultimo().target;
    // A page of -1 is sent as it stands, so the value that drops the parameter is 0 and not
    // everything below 1.
    ASSERT_TRUE(psp.epWebhook().ConsultarWebhooks(inicio, fim, -1, 0));
    EXPECT_NE(fake.ultimo().target.find("paginacao.paginaAtual=-1"), std::string::npos);
}

TEST_F(PixFake, PixEndpointFailedChecksSendNothing)
{
    // Exactly 32 characters, so the refund cases get past the end-to-end id check and fail on the
    // argument they are meant to test.
    const QString e2e = QStringLiteral("E1234567820200909122120200808008");
    struct Caso
    {
        const char* nome;
        std::function<void()> chamar;
        // When empty, any exception is accepted.
        QString mensagem;
    };
    const QString param = QStringLiteral("Parâmetros %1 inválido ou não informado");
    // Each row breaks a single rule. A txid made of blanks counts as missing, and where the id is
    // good the empty request object is reported instead.
    const std::vector<Caso> casos = {
        {"revisar sem txid", [&] { psp.epCob().RevisarCobrancaImediata(QStringLiteral("  ")); },
         param.arg(QStringLiteral("txid"))},
        {"consultar sem txid", [&] { psp.epCob().ConsultarCobrancaImediata(QString()); },
         param.arg(QStringLiteral("txid"))},
        {"cob sem objeto", [&] { psp.epCob().CriarCobrancaImediata(); },
         QStringLiteral("Objeto CobSolicitada não preenchido")},
        {"cobv sem txid", [&] { psp.epCobV().CriarCobranca(QString()); }, param.arg(QStringLiteral("txid"))},
        {"pix sem e2eid", [&] { psp.epPix().ConsultarPix(QString()); }, param.arg(QStringLiteral("e2eid"))},
        {"pix e2eid curto", [&] { psp.epPix().ConsultarPix(QStringLiteral("E123")); },
         QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos")},
        {"devolução sem id", [&] { psp.epPix().SolicitarDevolucaoPix(e2e, QString()); },
         param.arg(QStringLiteral("idDevolucao"))},
        {"devolução sem objeto", [&] { psp.epPix().SolicitarDevolucaoPix(e2e, QStringLiteral("D1")); },
         QStringLiteral("Objeto DevolucaoSolicitada não preenchido")},
        {"retentativa sem data", [&] { psp.epCobR().SolicitarRetentativa(kTxId, QDate()); },
         param.arg(QStringLiteral("DataLiquidacao"))},
        {"rec sem id", [&] { psp.epRec().RevisarRecorrencia(QString()); }, param.arg(QStringLiteral("idRec"))},
        {"solicrec sem id", [&] { psp.epSolicRec().ConsultarSolicitacao(QString()); },
         param.arg(QStringLiteral("idSolicRec"))},
        {"location 0", [&] { psp.epLocRec().DesvincularLocation(0); }, param.arg(QStringLiteral("Id"))},
        {"webhook sem chave", [&] { psp.epWebhook().ConfigurarWebhook(QString()); },
         param.arg(QStringLiteral("Chave"))},
        {"webhook sem objeto", [&] { psp.epWebhook().ConfigurarWebhook(QStringLiteral("k")); },
         QStringLiteral("Objeto WebhookSolicitado não preenchido")},
        {"webhookrec sem objeto", [&] { psp.epWebhookRec().ConfigurarWebhookRec(); },
         QStringLiteral("Objeto WebhookRecSolicitado não preenchido")},
        {"cpf inválido",
         [&] { psp.epPix().ConsultarPixRecebidos(agora, agora, QString(), QStringLiteral("123.456.789-00")); },
         QString()},
    };
    for (const Caso& c : casos) {
        const QString msg = mensagemDe(c.chamar);
        // The CPF row has wrong check digits and leaves the text open, so the test asks just that
        // something was thrown.
        if (c.mensagem.isEmpty())
            EXPECT_NE(msg, QStringLiteral("<nenhuma exceção>")) << c.nome;
        else
            EXPECT_EQ(msg, c.mensagem) << c.nome;
    }
    // The checks run before authentication, so a refused call costs neither a request nor a token.
    EXPECT_TRUE(fake.pedidos().empty());
    EXPECT_EQ(fake.tokens(), 0);
}

TEST_F(PixFake, PixEndpointProblemAnswers)
{
    // This txid was never created in this test, so the fake answers 404 with a problem body that
    // the client copies into Problema.
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata(kTxId));
    EXPECT_EQ(psp.epCob().Problema.status.valor(), 404);
    EXPECT_EQ(psp.epCob().Problema.title.valor(), QStringLiteral("Cobrança não encontrada"));

    // Applies to the next request. The body is plain text, so the title comes from the HTTP status
    // and the detail from the text itself.
    fake.texto503();
    EXPECT_FALSE(psp.epCob().ConsultarCobrancaImediata(kTxId));
    EXPECT_EQ(psp.epCob().Problema.status.valor(), 503);
    EXPECT_EQ(psp.epCob().Problema.title.valor(), QStringLiteral("Service Unavailable"));
    EXPECT_EQ(psp.epCob().Problema.detail.valor(), QStringLiteral("Servico em manutencao"));

    // A hook that changes the status changes what counts as success.
    psp.QuandoReceberRespostaHttp = [](const QString&, const QString&, const QStringList&, int& codigo, QByteArray&) {
        // The status is passed by reference, and the client judges success from the value the hook
        // leaves. The charge still does not exist, yet the query now returns true.
        if (codigo == 404) codigo = 200;
    };
    EXPECT_TRUE(psp.epCob().ConsultarCobrancaImediata(kTxId));
}

TEST_F(PixFake, PixEndpointEveryOperationFollowsTheDescription)
{
    psp.Scopes.clear();
    // Walks the enum by number from its first to its last scope used here. It runs before
    // criarCob, since the one token fetched there must cover all the calls below.
    for (int s = scCobWrite; s <= scBolePixWrite; ++s) psp.Scopes.insert(TFiscPSPScope(s));
    const QString txid = criarCob();
    // The charge is paid first, so the Pix rows have a payment to query and refund.
    const QString e2e = QString::fromStdString(fake.pagar(txid.toStdString()));
    const QString chave = QString::fromStdString(fake.chave);
    const QString idRec = QStringLiteral("RR1234567820240115abcdefghijk");
    const QString idSolic = QStringLiteral("SC1234567820240115abcdefghijk");
    const QDateTime ini = agora.addDays(-1);
    auto& pix = psp.epPix();
    auto& cob = psp.epCob();
    auto& cobv = psp.epCobV();
    auto& cobr = psp.epCobR();
    auto& rec = psp.epRec();
    auto& sol = psp.epSolicRec();
    auto& loc = psp.epLocRec();
    auto& wh = psp.epWebhook();
    auto& whr = psp.epWebhookRec();
    auto& whc = psp.epWebhookCobR();
    // Shared payer data with a CPF whose check digits are valid.
    auto devedor = [](TFiscPIXPessoa& d) {
        d.cpf = QStringLiteral("12345678909");
        d.nome = QStringLiteral("Francisco da Silva");
    };
    struct Caso
    {
        // Method and start of the path. A final slash marks a call on a single item, where the id
        // follows.
        const char* rota;
        std::function<bool()> chamar;
    };
    // Rows run in order and later ones use what earlier ones sent: refund D1 is requested before
    // it is queried, and kTxId is created before it is revised. Keep that order when adding a row.
    const std::vector<Caso> casos = {
        {"GET /api/pix/", [&] { return pix.ConsultarPix(e2e); }},
        {"GET /api/pix", [&] { return pix.ConsultarPixRecebidos(ini, agora, txid, QString(), 1, 10); }},
        {"PUT /api/pix/",
         [&] {
             // Request objects are filled inside the function and not up front, because each is
             // consumed by its own call.
             pix.DevolucaoSolicitada.valor = Currency::fromInt(1);
             return pix.SolicitarDevolucaoPix(e2e, QStringLiteral("D1"));
         }},
        {"GET /api/pix/", [&] { return pix.ConsultarDevolucaoPix(e2e, QStringLiteral("D1")); }},
        {"POST /api/cob",
         [&] {
             preencherCob(cob.CobSolicitada);
             return cob.CriarCobrancaImediata();
         }},
        {"PATCH /api/cob/",
         [&] {
             // A revision sends the fields that were set, here nothing but the new status.
             cob.CobRevisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
             return cob.RevisarCobrancaImediata(txid);
         }},
        {"GET /api/cob/", [&] { return cob.ConsultarCobrancaImediata(txid, 1); }},
        {"GET /api/cob", [&] { return cob.ConsultarCobrancas(ini, agora); }},
        {"PUT /api/cobv/",
         [&] {
             // A charge with a due date has its own request type and always takes a txid, hence
             // PUT and no POST form.
             auto& c = cobv.CobVSolicitada;
             c.calendario.dataDeVencimento = QDate(2030, 12, 31);
             devedor(c.devedor);
             c.valor.original = Currency::fromInt(50);
             c.chave = chave;
             return cobv.CriarCobranca(kTxId);
         }},
        {"PATCH /api/cobv/",
         [&] {
             cobv.CobVRevisada.valor.original = Currency::fromInt(60);
             return cobv.RevisarCobranca(kTxId);
         }},
        {"GET /api/cobv/", [&] { return cobv.ConsultarCobranca(kTxId, 2); }},
        {"GET /api/cobv",
         [&] { return cobv.ConsultarCobrancas(ini, agora, QStringLiteral("12345678909"), false, stcATIVA); }},
        {"PUT /api/cobr/",
         [&] {
             // The object is loaded from the published example and then adjusted through Json(),
             // which reaches the document under the typed fields.
             exemplo(cobr.CobRSolicitada, "cobRBody1");
             cobr.CobRSolicitada.Json()["devedor"]["cep"] =
                 "89256140"; // the published example breaks its own maxLength
             return cobr.CriarCobranca(kTxId);
         }},
        {"PATCH /api/cobr/",
         [&] {
             exemplo(cobr.CobRRevisada, "cobRBody2");
             return cobr.RevisarCobranca(kTxId);
         }},
        {"GET /api/cobr/", [&] { return cobr.ConsultarCobranca(kTxId); }},
        {"POST /api/cobr/", [&] { return cobr.SolicitarRetentativa(kTxId, QDate(2030, 1, 2)); }},
        {"GET /api/cobr",
         [&] { return cobr.ConsultarCobrancas(ini, agora, idRec, QString(), srcATIVA, QStringLiteral("c1")); }},
        {"POST /api/rec",
         [&] {
             // Here the example lacks a required field, so it is completed before sending.
             exemplo(rec.RecorrenciaSolicitada, "recBody1");
             rec.RecorrenciaSolicitada.Json()["idRec"] =
                 idRec.toStdString(); // required by the description, absent from its example
             rec.RecorrenciaSolicitada.Json()["retentativa"] = "NAO_PERMITE";
             return rec.CriarRecorrencia();
         }},
        {"PATCH /api/rec/",
         [&] {
             exemplo(rec.RecorrenciaRevisada, "recBody3");
             rec.RecorrenciaRevisada.Json()["vinculo"].erase("devedor"); // a name alone fits both kinds of person
             return rec.RevisarRecorrencia(idRec);
         }},
        {"GET /api/rec/", [&] { return rec.ConsultarRecorrencia(idRec, kTxId); }},
        {"GET /api/rec",
         [&] { return rec.ConsultarRecorrencias(ini, agora, QString(), true, strAPROVADA, QStringLiteral("c1")); }},
        {"POST /api/solicrec",
         [&] {
             exemplo(sol.SolicitacaoSolicitada, "solicRecBody1");
             // Replaces the whole payer, so no field of the example's payer is left beside the new
             // ones.
             sol.SolicitacaoSolicitada.Json()["pagador"] = {{"cpf", "15231470190"}, {"nome", "Fulano de Tal"}};
             return sol.CriarSolicitacaoConfirmacao();
         }},
        {"PATCH /api/solicrec/",
         [&] {
             exemplo(sol.SolicitacaoRevisada, "solicRecBody2");
             return sol.RevisarSolicitacao(idSolic);
         }},
        {"GET /api/solicrec/", [&] { return sol.ConsultarSolicitacao(idSolic); }},
        {"POST /api/locrec", [&] { return loc.CriarLocation(); }},
        {"DELETE /api/locrec/", [&] { return loc.DesvincularLocation(7); }},
        {"GET /api/locrec/", [&] { return loc.ConsultarLocation(7); }},
        {"GET /api/locrec", [&] { return loc.ConsultarLocations(ini, agora, true, QStringLiteral("c1")); }},
        {"PUT /api/webhook/",
         [&] {
             // The key is not part of the body; it goes in the path through the argument below.
             exemplo(wh.WebhookSolicitado, "webhookBody1");
             return wh.ConfigurarWebhook(chave);
         }},
        {"GET /api/webhook/", [&] { return wh.ConsultarWebhook(chave); }},
        {"GET /api/webhook", [&] { return wh.ConsultarWebhooks(ini, agora); }},
        {"DELETE /api/webhook/", [&] { return wh.CancelarWebhook(chave); }},
        {"PUT /api/webhookrec",
         [&] {
             exemplo(whr.WebhookRecSolicitado, "recWebhookBody1");
             return whr.ConfigurarWebhookRec();
         }},
        {"GET /api/webhookrec", [&] { return whr.ConsultarWebhookRec(); }},
        {"DELETE /api/webhookrec", [&] { return whr.CancelarWebhookRec(); }},
        {"PUT /api/webhookcobr",
         [&] {
             exemplo(whc.WebhookCobRSolicitado, "cobRWebhookBody1");
             return whc.ConfigurarWebhookCobR();
         }},
        {"GET /api/webhookcobr", [&] { return whc.ConsultarWebhookCobR(); }},
        {"DELETE /api/webhookcobr", [&] { return whc.CancelarWebhookCobR(); }},
    };
    // Guards the table itself: a row lost in an edit would otherwise go unnoticed.
    EXPECT_EQ(casos.size(), 38u);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rota);
        // Not fatal, so one failing operation does not hide the result of the rest.
        EXPECT_TRUE(c.chamar());
        const auto u = fake.ultimo();
        // rfind with position 0 matches at the start alone, so a result of 0 means that the
        // request begins with the expected route.
        EXPECT_EQ((u.method + " " + u.path).rfind(c.rota, 0), 0u) << u.method << " " << u.path;
    }
    // All 38 operations and the first charge ran on the token fetched at the start.
    EXPECT_EQ(fake.tokens(), 1);
}

TEST_F(PixFake, PixEndpointRevisionsAndCancellationsKeepTheirOwnSuccessStatus)
{
    // The provider answers 200 where 201 or 204 is the success.
    fake.interceptar = [](const httplib::Request& req, httplib::Response& res) {
        // The answer is written first, but returning true just for PATCH and DELETE leaves the
        // token POST to the fake.
        res.status = 200;
        res.set_content("{}", "application/json");
        return req.method == "PATCH" || req.method == "DELETE";
    };
    exemplo(psp.epSolicRec().SolicitacaoRevisada, "solicRecBody2");
    // A 2xx answer with valid JSON is not enough: each operation compares the status with its own
    // expected code.
    EXPECT_FALSE(psp.epSolicRec().RevisarSolicitacao(QStringLiteral("SC1234567820240115abcdefghijk")));
    EXPECT_FALSE(psp.epWebhook().CancelarWebhook(QString::fromStdString(fake.chave)));
}

// ---- verification of the copy-and-paste text -----------------------------------------------

namespace {

// The BR Code with a change made through its properties (CRC made again).
std::string alterado(const std::string& br, const std::function<void(TFiscBRCode&)>& mudar)
{
    // Parse, change, write out again. Since writing computes a new CRC, the altered text passes
    // the CRC step and reaches the later check that a case is aimed at.
    TFiscBRCode c;
    c.SetAsString(QString::fromStdString(br));
    mudar(c);
    return c.AsString().toStdString();
}

} // namespace

TEST_F(PixFake, PixEndpointVerificationFindings)
{
    const std::string outraChave = "fulano@example.com";
    struct Caso
    {
        const char* nome;
        // Receives the text the fake was about to return and gives back the altered one.
        std::function<std::string(const std::string&)> adulterar;
        // Whether the call passes kTxId. The txid case needs it, because the comparison is made
        // with the txid the caller asked for.
        bool comTxid;
        // Start of the expected message. A prefix is used because the location case ends with the
        // fake's address, whose port varies.
        QString inicio;
    };
    const std::vector<Caso> casos = {
        {"CRC",
         [](const std::string& b) {
             // The last four characters are the CRC. They become "0000", or "FFFF" if they already
             // were "0000", so the result always differs from the original.
             return b.substr(0, b.size() - 4) + (b.substr(b.size() - 4) == "0000" ? "FFFF" : "0000");
         },
         false,
         QStringLiteral("Falha de seguranca: CRC16 CopiaECola invalido. A resposta do PSP pode ter sido adulterada")},
        {"location",
         [](const std::string& b) {
             // The code stays well formed, but its URL no longer matches the location in the same
             // answer.
             return alterado(b, [](TFiscBRCode& c) { c.SetURL(QStringLiteral("pix.example.com/qr/v2/outra")); });
         },
         false,
         QStringLiteral(
             "Falha de seguranca: location \"pix.example.com/qr/v2/outra\" difere da location do PSP \"127.0.0.1:")},
        {"chave",
         [&](const std::string& b) {
             return alterado(b, [&](TFiscBRCode& c) {
                 // Field 1 of the account data holds a fixed key. A dynamic code carries a URL
                 // instead, so finding both is treated as a substitution.
                 c.MerchantAccountInformation().SetValueID(1, QString::fromStdString(outraChave));
             });
         },
         false,
         QStringLiteral(
             "Falha de seguranca: QR dinamico com chave estatica(\"fulano@example.com\"). Possivel substituicao.")},
        {"txid",
         [](const std::string& b) {
             return alterado(b, [](TFiscBRCode& c) {
                 // Field 5 of the additional data is the txid.
                 c.AdditionalDataField().SetValueID(5, QStringLiteral("OUTROTXID0000000000000000000"));
             });
         },
         true,
         QStringLiteral("Falha de seguranca: txid \"OUTROTXID0000000000000000000\" difere do esperado \"") + kTxId +
             QLatin1Char('"')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fake.adulterarCopiaECola = c.adulterar;
        // Refilled in each round, because the previous call consumed the object even though it
        // threw.
        preencherCob(psp.epCob().CobSolicitada);
        // With kTxId the charge is created by PUT, otherwise by POST; the verification follows
        // both.
        const QString msg = mensagemDe([&] { psp.epCob().CriarCobrancaImediata(c.comTxid ? kTxId : QString()); });
        EXPECT_TRUE(msg.startsWith(c.inicio)) << msg.toStdString();
        EXPECT_FALSE(psp.epCob().CobGerada.txid.isEmpty()); // the charge exists and its answer is kept
    }
    // Removed so that the cases below are not altered as well.
    fake.adulterarCopiaECola = nullptr;

    // With no location there is nothing to compare the code with, so the call throws instead of
    // skipping the step.
    fake.semLocation = true;
    preencherCob(psp.epCob().CobSolicitada);
    EXPECT_EQ(mensagemDe([&] { psp.epCob().CriarCobrancaImediata(); }),
              QStringLiteral("Falha de seguranca: resposta sem \"location\". Verifique se a resposta foi adulterada"));
    fake.semLocation = false;

    // Without the text the answer gets one built locally from its location.
    fake.semCopiaECola = true;
    criarCob();
    TFiscBRCode local;
    // Parsing the generated text shows that it is a valid code and not merely a non-empty string.
    local.SetAsString(psp.epCob().CobGerada.pixCopiaECola.valor());
    EXPECT_EQ(QStringLiteral("https://") + local.URL(),
              QStringLiteral("https://") + psp.epCob().CobGerada.location.valor());
    // The name comes from the receiver configured in the context, since the provider sent no text
    // to take it from.
    EXPECT_EQ(local.MerchantName(), QStringLiteral("LOJA TESTE"));
}

TEST_F(PixFake, PixEndpointVerificationOfThePayload)
{
    // The payload behind the location names another key than the configured one, and this finding
    // throws.
    fake.chaveJwt = "outra@example.com";
    preencherCob(psp.epCob().CobSolicitada);
    EXPECT_EQ(mensagemDe([&] { psp.epCob().CriarCobrancaImediata(); }),
              QStringLiteral(
                  "Falha de seguranca: chave no JWT da location \"outra@example.com\" difere da chave configurada \"") +
                  QString::fromStdString(fake.chave) + QLatin1Char('"'));

    // The same key in upper case is accepted, so the comparison ignores case.
    fake.chaveJwt = QString::fromStdString(fake.chave).toUpper().toStdString();
    criarCob();

    // Back to the default before the next switch, so each part tests one difference.
    fake.chaveJwt.clear();
    fake.locationSemJwt = true;
    criarCob();
    // A location that returns no JWT, or answers 404 as below, leaves an alert in the log while
    // the charge still succeeds. Only a payload that can be read and disagrees stops the call.
    EXPECT_TRUE(linhas.contains(QStringLiteral("ALERTA seguranca: location nao retornou um JWT valido (sem pontos)")));
    fake.locationSemJwt = false;
    fake.location404 = true;
    criarCob();
    EXPECT_TRUE(linhas.contains(QStringLiteral("ALERTA seguranca: GET na location retornou HTTP 404")));
    // Each entry ends with the bar that precedes the authorization, so nothing after it means that
    // none was sent.
    for (const std::string& p : fake.pedidosLocation()) EXPECT_EQ(p.back(), '|') << "no bearer: " << p;

    // Without a configured key the payload is not fetched.
    const size_t antes = fake.pedidosLocation().size();
    // Set up like the fixture's client except for the Pix key: without one there is nothing to
    // compare the payload with.
    TFiscPSPPadrao semChave;
    semChave.URLPadraoSandbox = fake.baseUrl();
    semChave.SetClientID(QString::fromStdString(fake.clientId));
    semChave.SetClientSecret(QString::fromStdString(fake.clientSecret));
    semChave.SetPFX(testsupport::TestPki::get().clientePfx);
    semChave.SetSenhaPFX(testsupport::TestPki::get().senha);
    cd.SetPSP(&semChave);
    preencherCob(semChave.epCob().CobSolicitada);
    EXPECT_TRUE(semChave.epCob().CriarCobrancaImediata());
    // An unchanged count shows that the location was not requested at all, although the charge was
    // created normally.
    EXPECT_EQ(fake.pedidosLocation().size(), antes);
    // The local client dies at the end of the test, so the context is given back the fixture's own
    // first.
    cd.SetPSP(&psp);
}

TEST_F(PixFake, PixEndpointVerificationReceiverDifferencesOnlyLog)
{
    fake.nomeRecebedor = "OUTRA LOJA";
    // At this level the finding reaches the event hook but not the file, and the file holds no
    // request headers either.
    cd.NivelLog = 1;
    QTemporaryDir dir;
    cd.ArqLOG = dir.filePath(QStringLiteral("pix.log"));
    criarCob();
    const QString linha =
        QStringLiteral("seguranca: nome do recebedor \"OUTRA LOJA\" difere do configurado \"LOJA TESTE\"");
    EXPECT_TRUE(linhas.contains(linha));
    QFile f(cd.ArqLOG);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString arquivo = QString::fromUtf8(f.readAll());
    // The same line was found among the events above, so this shows the two outputs filter
    // differently.
    EXPECT_FALSE(arquivo.contains(linha));
    EXPECT_FALSE(arquivo.contains(QStringLiteral("Req.Headers")));

    // Without this the line from the first charge would still be there and the last check would
    // fail.
    linhas.clear();
    fake.nomeRecebedor = "Loja Teste";
    // The names now differ in case and accent alone. The setter removes the accent and the
    // comparison ignores case, so no difference is logged.
    cd.Recebedor.SetNome(QStringLiteral("LÓJA TESTE"));
    criarCob();
    EXPECT_FALSE(logTodo().contains(QStringLiteral("nome do recebedor")));
}

TEST(PixEndpointVerificacao, DirectChecks)
{
    TFiscPixCD cd;
    TFiscPSP psp;
    cd.SetPSP(&psp);
    // The text stops after field 63 and its length 04, so the four characters added in the call
    // below take the place of the CRC.
    const QString padaria = QStringLiteral(
        "00020126360014br.gov.bcb.pix011411222333000181520400005303986540510.505802BR5925Padaria Sao Joao Comercio"
        "6015Sao Jose dos Ca61081234567862070503***6304");
    EXPECT_EQ(
        mensagemDe([&] { psp.ValidarSegurancaCopiaECola(padaria + QStringLiteral("8a4e"), QString(), QString()); }),
        QStringLiteral("Falha de seguranca: CRC16 CopiaECola invalido. A resposta do PSP pode ter sido adulterada"));
    // A blank text is accepted without any check, even when a location is passed.
    EXPECT_NO_THROW(psp.ValidarSegurancaCopiaECola(QStringLiteral("  "), QStringLiteral("x"), QString()));

    TFiscPIXQRCodeDinamico qr;
    qr.SetMerchantName(QStringLiteral("Loja"));
    qr.SetMerchantCity(QStringLiteral("Recife"));
    // A scheme written inside the code is examined too, and plain HTTP is refused even though no
    // location was passed to compare with.
    qr.SetURL(QStringLiteral("http://pix.example.com/qr/v2/abc"));
    // AsString() adds a matching CRC, so the exception comes from the location step and not from
    // the CRC.
    EXPECT_EQ(mensagemDe([&] { psp.ValidarSegurancaCopiaECola(qr.AsString(), QString(), QString()); }),
              QStringLiteral("Falha de seguranca: location usa HTTP(nao HTTPS): http://pix.example.com/qr/v2/abc"));

    // A location with scheme matches a code without it; a txid "***" skips the txid step.
    qr.SetURL(QStringLiteral("pix.example.com/qr/v2/abc"));
    // Besides the scheme, upper and lower case are ignored: "/ABC" in the location matches "/abc"
    // in the code.
    EXPECT_NO_THROW(
        psp.ValidarSegurancaCopiaECola(qr.AsString(), QStringLiteral("HTTPS://pix.example.com/qr/v2/ABC"), kTxId));
}
