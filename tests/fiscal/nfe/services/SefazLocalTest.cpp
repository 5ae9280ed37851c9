// The local tax authority itself, spoken to with hand-made envelopes over mutual TLS: what
// the web-service tests rely on (routing, memory of keys, the scripted answer forms and the
// strict checks) is shown here once.
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "simulacao/TestPki.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <thread>
#include <vector>

using testsupport::SefazLocal;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kWsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");

QString schema(const QString& nome)
{
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/") + nome;
}

// Takes the first element of that name, and just when it has no attributes and no child elements;
// otherwise the result is empty. In a batch answer with cStat 104 outside and 100 inside the
// protocol, "cStat" gives "104", so callers that want the inner value cut the text at "<protNFe"
// first.
QString texto(const QString& xml, const QString& tag)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(tag));
    return re.match(xml).captured(1);
}

// The message inside nfeResultMsg.
QString mensagemDe(const QString& envelope)
{
    // The optional prefix accepts both nfeResultMsg and ns2:nfeResultMsg, and the dot must match
    // line breaks because the message may span lines. An answer without that element, such as a
    // SOAP Fault, gives an empty string.
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?nfeResultMsg[^>]*>(.*)</(?:\\w+:)?nfeResultMsg>"),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(envelope).captured(1);
}

QByteArray gzip(const QByteArray& dados)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked after deflateInit2, so it counts the chosen wrapper. With that much room,
    // a single deflate call with Z_FINISH can complete the stream and no loop is needed.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))), '\0');
    // The cast drops const just to fit the zlib field type; deflate reads this buffer and does not
    // write to it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes produced. total_out
    // belongs to the stream and is read before deflateEnd.
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

// Tests derive bad requests from this text by replacing exact pieces such as "<tpAmb>2</tpAmb>".
// If the wording here changes, those replacements match nothing and the request goes out
// unaltered.
const QString kStatus = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                       "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");

QString consSit(const QString& chave)
{
    return QStringLiteral("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "<xServ>CONSULTAR</xServ><chNFe>%1</chNFe></consSitNFe>")
        .arg(chave);
}

QString consReci(const QString& nRec)
{
    return QStringLiteral("<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "<nRec>%1</nRec></consReciNFe>")
        .arg(nRec);
}

// Members are built in the order written and destroyed in reverse, so raizes exists before the
// authority and the client and outlives them. Each test gets a fresh authority, with no keys,
// scripts or logged requests from another test.
struct SefazLocalTest : ::testing::Test
{
    testsupport::RaizesDeTeste raizes;
    // Read while the fixture is being built, before SetUp changes the zone, so it holds the value
    // TearDown has to put back.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    SefazLocal sefaz;
    std::unique_ptr<TDFeSSL> ssl = testsupport::fachadaOpenSSL();

    void SetUp() override
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        // This setting is global to the process: without the restore in TearDown it would leak
        // into the tests that run next.
        DefinirTimeZoneGlobal(c);
        ssl->SetSSLXmlSignLib(xsLibXml2);
        ssl->SetSSLHttpLib(httpOpenSSL);
        ssl->SetTimeOut(10000);
        sefaz.iniciar();
    }
    void TearDown() override { DefinirTimeZoneGlobal(fusoAntes); }

    // A signed NFC-e of the fixture with the given number.
    QString nfce(int numero = 1)
    {
        // Builds the document from the fixture, writes its XML and signs the infNFe element. The
        // number must be set before the writer runs, because any later change to the signed part
        // breaks the signature.
        auto nfe = nfefixtures::Criar(nfefixtures::NFCeSimplesDinheiroPix);
        nfe->Ide.nNF = numero;
        TNFeXmlWriter w(*nfe);
        w.GerarXml();
        QString x = ssl->Assinar(w.Xml(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        // The result is placed inside enviNFe, and an XML declaration is allowed just at the very
        // start of a document. The 2 skips the "?>" itself.
        if (x.startsWith(QLatin1String("<?xml"))) x = x.mid(x.indexOf(QLatin1String("?>")) + 2);
        return x;
    }
    static QString chaveDe(const QString& nfe)
    {
        // Reads the key from the Id attribute, without its "NFe" prefix. Unless exactly 44 digits
        // stand between prefix and quote, the result is empty.
        return QRegularExpression(QStringLiteral("Id=\"NFe(\\d{44})\"")).match(nfe).captured(1);
    }
    static QString lote(const QStringList& nfes, bool sincrono)
    {
        // The three values go into one arg call, which replaces all the markers in a single pass.
        // Chained calls would also look for markers inside the documents already inserted, where a
        // "%2" in some text would be taken for one.
        return QStringLiteral(
                   "<enviNFe xmlns=\"%1\" versao=\"4.00\"><idLote>1</idLote><indSinc>%2</indSinc>%3</enviNFe>")
            .arg(kNs, sincrono ? QStringLiteral("1") : QStringLiteral("0"), nfes.join(QString()));
    }
    bool valida(const QString& xml, const QString& xsd, QString& erro) { return ssl->Validar(xml, schema(xsd), erro); }

    // Posts the message to a service; the whole SOAP answer.
    QString enviar(SefazLocal::Servico s, const QString& msg, bool zip = false, QString acao = QString())
    {
        return enviarPor(*ssl, s, msg, zip, acao);
    }
    // The same through a client of its own (one per thread).
    QString enviarPor(TDFeSSL& cliente, SefazLocal::Servico s, const QString& msg, bool zip = false,
                      QString acao = QString(), SefazLocal* autoridade = nullptr)
    {
        // Drops the last segment of the action to get the namespace of the service, as "a/b/c"
        // becomes "a/b". The action without zip is used in both cases, so the compressed form
        // keeps the same namespace.
        const QString ns = SefazLocal::soapActionDe(s).section(QLatin1Char('/'), 0, -2);
        // Compressed, the message becomes a document of its own with an XML declaration, then
        // UTF-8 bytes, gzip and base64, so that it can travel as element text. Uncompressed, it
        // goes in as child markup, where a declaration would not be allowed.
        const QString corpo =
            zip ? QString::fromLatin1(gzip(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + msg).toUtf8()).toBase64())
                : msg;
        const QString elem = zip ? QStringLiteral("nfeDadosMsgZip") : QStringLiteral("nfeDadosMsg");
        const QString env = QStringLiteral("<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                                           "<soap12:Body><%1 xmlns=\"%2\">%3</%1></soap12:Body></soap12:Envelope>")
                                .arg(elem, ns, corpo);
        // An empty action means the service's own one, in its plain or zip variant. A caller that
        // passes one can make path and action disagree.
        if (acao.isEmpty()) acao = SefazLocal::soapActionDe(s, zip);
        // With no authority given, the request goes to the one of the fixture; tests that start
        // their own pass its address.
        return cliente.Enviar(env, (autoridade ? *autoridade : sefaz).url(s), acao, QString(), QString(), false);
    }
    // Same libraries as the fixture's client, but a separate object, so threads share no
    // connection state or result codes. The time limit is in milliseconds.
    static std::unique_ptr<TDFeSSL> cliente(int tempoLimiteMs)
    {
        auto c = testsupport::fachadaOpenSSL();
        c->SetSSLXmlSignLib(xsLibXml2);
        c->SetSSLHttpLib(httpOpenSSL);
        c->SetTimeOut(tempoLimiteMs);
        return c;
    }
};

} // namespace

TEST_F(SefazLocalTest, StatusPorTlsMutuoComRespostaNoSchema)
{
    sefaz.setEstrito(true);
    const QString resp = enviar(SefazLocal::Servico::StatusServico, kStatus);
    const QString msg = mensagemDe(resp);
    EXPECT_EQ(texto(msg, "cStat"), "107");
    EXPECT_EQ(texto(msg, "cUF"), "35");
    // The offset is spelled out, so a time given in UTC or with fractions of a second would fail.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d-03:00$")
                    .match(texto(msg, "dhRecbto"))
                    .hasMatch())
        << msg.toStdString();
    QString erro;
    EXPECT_TRUE(valida(msg, "retConsStatServ_v4.00.xsd", erro)) << erro.toStdString();
    const auto reqs = sefaz.requisicoes();
    // Stops the test here if the log is not exactly one entry, since the lines below index it.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].servico, SefazLocal::Servico::StatusServico);
    EXPECT_EQ(reqs[0].raiz, "consStatServ");
    EXPECT_TRUE(reqs[0].errosSchema.isEmpty());
    // The subject comes from the certificate the client presented, which shows that the TLS
    // handshake was mutual.
    EXPECT_TRUE(reqs[0].clienteSubject.contains(testsupport::TestPki::get().cnpj))
        << reqs[0].clienteSubject.toStdString();
}

TEST_F(SefazLocalTest, RotaPeloCaminhoEPelaAcao)
{
    // An action of another service on the status path: a SOAP Fault, as an ASMX server does.
    const QString resp = enviar(SefazLocal::Servico::StatusServico, kStatus, false,
                                SefazLocal::soapActionDe(SefazLocal::Servico::ConsultaProtocolo));
    EXPECT_TRUE(resp.contains("soap:Fault")) << resp.toStdString();
    // The code is kept by the client from its last send, so it has to be read before ssl sends
    // anything else.
    EXPECT_EQ(ssl->HTTPResultCode(), 500);
    EXPECT_TRUE(mensagemDe(resp).isEmpty());
}

TEST_F(SefazLocalTest, AutorizacaoSincronaLembraAChave)
{
    sefaz.setEstrito(true);
    // Signed once and kept, because the same document is sent twice below.
    const QString nfe = nfce(7);
    const QString chave = chaveDe(nfe);
    const QString msg = mensagemDe(enviar(SefazLocal::Servico::Autorizacao, lote({nfe}, true)));
    EXPECT_EQ(texto(msg, "cStat"), "104") << msg.toStdString();
    QString erro;
    EXPECT_TRUE(valida(msg, "retEnviNFe_v4.00.xsd", erro)) << erro.toStdString() << msg.toStdString();
    // The batch carries its own cStat (104) ahead of the document's. Cutting at the protocol makes
    // the searches below see the document's values.
    const QString prot = msg.mid(msg.indexOf("<protNFe"));
    EXPECT_TRUE(prot.contains("<cStat>100</cStat>"));
    EXPECT_EQ(texto(prot, "chNFe"), chave);
    // The protocol repeats the digest of the signature, which ties it to this exact content and
    // not just to the key.
    EXPECT_EQ(texto(prot, "digVal"), texto(nfe, "DigestValue"));
    const QString nProt = texto(prot, "nProt");
    EXPECT_EQ(nProt.size(), 15);
    EXPECT_TRUE(prot.contains("Id=\"ID" + nProt + "\""));
    EXPECT_TRUE(sefaz.autorizada(chave));
    const auto req = sefaz.requisicoes().back();
    EXPECT_TRUE(req.errosSchema.isEmpty()) << req.errosSchema.join('\n').toStdString();
    EXPECT_TRUE(req.errosAssinatura.isEmpty()) << req.errosAssinatura.join('\n').toStdString();

    // The same key again: duplicate, naming the first protocol.
    const QString dup = mensagemDe(enviar(SefazLocal::Servico::Autorizacao, lote({nfe}, true)));
    EXPECT_TRUE(dup.contains("<cStat>204</cStat>")) << dup.toStdString();
    EXPECT_TRUE(dup.contains("[nProt:" + nProt + "]"));

    // Query by key: the first protocol; an unknown key: 217.
    const QString sit = mensagemDe(enviar(SefazLocal::Servico::ConsultaProtocolo, consSit(chave)));
    EXPECT_EQ(texto(sit, "cStat"), "100");
    EXPECT_EQ(texto(sit, "nProt"), nProt);
    EXPECT_TRUE(valida(sit, "retConsSitNFe_v4.00.xsd", erro)) << erro.toStdString();
    QString outra = chave;
    // Picks a digit that differs from the present one: "1" becomes "2" and anything else becomes
    // "1". The key stays 44 digits long, so it still has the form of a key, but one this authority
    // has not authorised.
    outra[30] = outra[30] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    EXPECT_EQ(texto(mensagemDe(enviar(SefazLocal::Servico::ConsultaProtocolo, consSit(outra))), "cStat"), "217");
}

TEST_F(SefazLocalTest, LoteAssincronoCompactadoComEsperas)
{
    sefaz.setEstrito(true);
    // Two queries are to find the batch still in process, which gives the sequence 105, 105, 104
    // in the loop below.
    sefaz.setConsultasEmProcessamento(2);
    const QStringList nfes{nfce(1), nfce(2)};
    const QString rec = mensagemDe(enviar(SefazLocal::Servico::Autorizacao, lote(nfes, false), true));
    EXPECT_EQ(texto(rec, "cStat"), "103") << rec.toStdString();
    const QString nRec = texto(rec, "nRec");
    ASSERT_EQ(nRec.size(), 15);
    EXPECT_TRUE(sefaz.requisicoes().back().zipado);
    // The root name is that of the message inside the compressed text, so the authority has
    // unpacked it and not just noted the zip form.
    EXPECT_EQ(sefaz.requisicoes().back().raiz, "enviNFe");

    // The order matters, since each query uses up one of the programmed waits. The documents are
    // looked for in the last answer, the one that carries the protocols.
    for (const char* esperado : {"105", "105", "104"}) {
        const QString r = mensagemDe(enviar(SefazLocal::Servico::RetAutorizacao, consReci(nRec)));
        EXPECT_EQ(texto(r, "cStat"), esperado) << r.toStdString();
        QString erro;
        EXPECT_TRUE(valida(r, "retConsReciNFe_v4.00.xsd", erro)) << erro.toStdString();
        if (QLatin1String(esperado) == QLatin1String("104")) {
            EXPECT_EQ(r.count("<protNFe"), 2);
            EXPECT_TRUE(r.contains(chaveDe(nfes[0])));
            EXPECT_TRUE(r.contains(chaveDe(nfes[1])));
        }
    }
    // A receipt of 15 digits like a real one, but not issued here: the refusal is for an unknown
    // batch (106) and not for a malformed request.
    EXPECT_EQ(texto(mensagemDe(enviar(SefazLocal::Servico::RetAutorizacao, consReci("351000000000999"))), "cStat"),
              "106");
}

TEST_F(SefazLocalTest, ModoEstritoRejeitaComoOAutorizador)
{
    sefaz.setEstrito(true);
    // A document changed after signing: the signature does not match (297, per document).
    QString alterada = nfce(3);
    // The text stays valid for the schema, so the signature is what fails. The Id is untouched,
    // which is why the key can still be read from the altered document below.
    alterada.replace("<xNome>", "<xNome>X");
    const QString r297 = mensagemDe(enviar(SefazLocal::Servico::Autorizacao, lote({alterada}, true)));
    EXPECT_TRUE(r297.contains("<cStat>297</cStat>")) << r297.toStdString();
    EXPECT_FALSE(sefaz.requisicoes().back().errosAssinatura.isEmpty());
    EXPECT_FALSE(sefaz.autorizada(chaveDe(alterada)));

    // A batch outside its schema (no idLote): 215. A document outside its own: 225.
    QString semLote = lote({nfce(4)}, true);
    // The replacement depends on the exact idLote text that lote writes.
    semLote.remove("<idLote>1</idLote>");
    EXPECT_EQ(texto(mensagemDe(enviar(SefazLocal::Servico::Autorizacao, semLote)), "cStat"), "215");
    QString docRuim = nfce(5);
    // Both tags are renamed so that the XML stays well formed and fails at the schema, not at the
    // parser. The change also spoils the signature, yet the answer is 225: the schema is judged
    // first.
    docRuim.replace("<natOp>", "<natOpX>").replace("</natOp>", "</natOpX>");
    // texto finds the first cStat, so 225 is the answer for the batch, while the 297 above is
    // looked for anywhere in the message.
    EXPECT_EQ(texto(mensagemDe(enviar(SefazLocal::Servico::Autorizacao, lote({docRuim}, true))), "cStat"), "225");
    QString statusRuim = kStatus;
    statusRuim.replace("<xServ>STATUS</xServ>", "<xServ>STATUS</xServ><extra/>");
    EXPECT_EQ(texto(mensagemDe(enviar(SefazLocal::Servico::StatusServico, statusRuim)), "cStat"), "215");
    EXPECT_FALSE(sefaz.requisicoes().back().errosSchema.isEmpty());

    // A request of the other environment: 252.
    sefaz.setEstrito(false);
    // Strict mode is off at this point, so the check of the environment does not depend on it.
    QString producao = kStatus;
    producao.replace("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
    EXPECT_EQ(texto(mensagemDe(enviar(SefazLocal::Servico::StatusServico, producao)), "cStat"), "252");
}

TEST_F(SefazLocalTest, FormasDeRespostaProgramadas)
{
    using F = SefazLocal::Forma;
    const auto status = SefazLocal::Servico::StatusServico;

    // Each script is used by the next request to that service, so every programar here is paired
    // with one send.
    sefaz.programar(status, {F::ResultadoComPrefixo});
    QString r = enviar(status, kStatus);
    EXPECT_TRUE(r.contains("<ns2:nfeResultMsg xmlns:ns2=\"" + kWsdl + "NFeStatusServico4\"><retConsStatServ"))
        << r.toStdString();

    sefaz.programar(status, {F::CorpoEscapado});
    r = enviar(status, kStatus);
    // The message arrives as escaped text inside the result element, so no real retConsStatServ
    // tag may be present.
    EXPECT_TRUE(r.contains("&lt;retConsStatServ versao=&quot;4.00&quot;")) << r.toStdString();
    EXPECT_FALSE(r.contains("<retConsStatServ"));

    sefaz.programar(status, {F::TpAmbErrado});
    // The request says 2 and the script makes the answer say 1.
    EXPECT_EQ(texto(mensagemDe(enviar(status, kStatus)), "tpAmb"), "1");

    SefazLocal::Roteiro parado;
    parado.cStat = 109;
    parado.xMotivo = "Servico Paralisado sem Previsao";
    sefaz.programar(status, parado);
    EXPECT_EQ(texto(mensagemDe(enviar(status, kStatus)), "xMotivo"), "Servico Paralisado sem Previsao");

    sefaz.programar(status, {F::Http500});
    r = enviar(status, kStatus);
    EXPECT_EQ(ssl->HTTPResultCode(), 500);
    // An HTTP error does not throw: the body comes back as the result and the code is left in the
    // client. A closed connection or an expired wait, further down, throws instead.
    EXPECT_EQ(r, "Erro interno do servidor");

    sefaz.programar(status, {F::SoapFault});
    r = enviar(status, kStatus);
    EXPECT_TRUE(r.contains("<soap:Fault>"));

    sefaz.programar(status, {F::FecharConexao});
    EXPECT_THROW(enviar(status, kStatus), EFiscDFeException);

    SefazLocal::Roteiro lento{F::Atrasar};
    // Ten times the 300 ms the client will wait, so the limit expires well before the answer is
    // due.
    lento.atrasoMs = 3000;
    sefaz.programar(status, lento);
    ssl->SetTimeOut(300);
    EXPECT_THROW(enviar(status, kStatus), EFiscDFeException);
    EXPECT_EQ(ssl->InternalErrorCode(), 10060);
    // Ends the programmed delay early, so the held answer does not stay pending behind the next
    // steps.
    sefaz.liberar();

    // Scripts are used once: then the authority's own answer again.
    ssl->SetTimeOut(10000);
    // The time limit had to go back to 10 seconds first, or the 300 ms of the delay case would
    // still apply.
    EXPECT_EQ(texto(mensagemDe(enviar(status, kStatus)), "cStat"), "107");

    // A digest that is not the document's, and a denial.
    const QString nfe = nfce(9);
    sefaz.programar(SefazLocal::Servico::Autorizacao, {F::DigestDiferente});
    const QString dig = mensagemDe(enviar(SefazLocal::Servico::Autorizacao, lote({nfe}, true)));
    EXPECT_NE(texto(dig, "digVal"), texto(nfe, "DigestValue"));
    SefazLocal::Roteiro denegar;
    // Sets the status inside the protocol and leaves the batch's alone: the answer has 104 outside
    // and 302 inside.
    denegar.cStatProtocolo = 302;
    sefaz.programar(SefazLocal::Servico::Autorizacao, denegar);
    const QString negada = nfce(10);
    const QString den = mensagemDe(enviar(SefazLocal::Servico::Autorizacao, lote({negada}, true)));
    EXPECT_EQ(texto(den, "cStat"), "104");
    EXPECT_TRUE(den.contains("<cStat>302</cStat>"));
    // A denied document got a protocol but does not count as authorised.
    EXPECT_FALSE(sefaz.autorizada(chaveDe(negada)));
}

TEST_F(SefazLocalTest, ModeloPreenchidoPelaRequisicao)
{
    SefazLocal::Roteiro r;
    // The names in braces are filled in when the answer is built, while the rest of the text, such
    // as cStat 999, is sent as written.
    r.modelo = "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>{tpAmb}</tpAmb>"
               "<verAplic>{verAplic}</verAplic><cStat>999</cStat><xMotivo>x</xMotivo><cUF>{cUF}</cUF>"
               "<dhRecbto>{dhRecbto}</dhRecbto><chNFe>{chNFe}</chNFe></retConsSitNFe>";
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, r);
    // This key was not sent for authorisation, so the chNFe in the answer can come just from the
    // request.
    const QString chave = "35250311222333000181650010000000011123456780";
    const QString msg = mensagemDe(enviar(SefazLocal::Servico::ConsultaProtocolo, consSit(chave)));
    EXPECT_EQ(texto(msg, "chNFe"), chave);
    EXPECT_EQ(texto(msg, "verAplic"), "SP_LOCAL_4.00");
    EXPECT_EQ(texto(msg, "cUF"), "35");
}

TEST_F(SefazLocalTest, DiretorioApontaOsEstadosParaOServidor)
{
    const QStringList d = sefaz.diretorio();
    // Must hold before the next line, which reads the entry after this one by its index.
    ASSERT_TRUE(d.contains("[NFCe_SP_H]"));
    // The section of the state holds a redirection to a local section, where the service addresses
    // are listed.
    EXPECT_EQ(d.at(d.indexOf("[NFCe_SP_H]") + 1), "Usar=NFCe_LOCAL_H");
    EXPECT_TRUE(d.contains("NFeAutorizacao_4.00=" + sefaz.url(SefazLocal::Servico::Autorizacao)));
    QTemporaryDir dir;
    sefaz.gravarDiretorio(dir.filePath("s.ini"));
    EXPECT_TRUE(QFile::exists(dir.filePath("s.ini")));
}

// Requests are answered concurrently: one held by its script does not keep another terminal's
// waiting. One at a time (setUmaDeCadaVez), the second waits for the first.
TEST_F(SefazLocalTest, RespondeAoMesmoTempoOuUmaDeCadaVez)
{
    const auto status = SefazLocal::Servico::StatusServico;
    for (const bool umaDeCadaVez : {false, true}) {
        SCOPED_TRACE(umaDeCadaVez ? "uma de cada vez" : "ao mesmo tempo");
        // A new authority for each round, so neither the held script nor the count of requests
        // carries over from the first.
        SefazLocal local;
        local.setUmaDeCadaVez(umaDeCadaVez);
        local.iniciar();
        SefazLocal::Roteiro preso{SefazLocal::Forma::Atrasar};
        // Two minutes, longer than any wait in this test. The first client allows 150 seconds, so
        // it does not give up before the script ends; in practice liberar cuts the wait short.
        preso.atrasoMs = 120000;
        local.programar(status, preso);
        std::atomic<bool> primeiraRespondida{false};
        std::thread primeira([&] {
            auto c = cliente(150000);
            try {
                // An exception that left the thread function would end the whole process, so it is
                // caught here. The test needs to know that the call ended, not how.
                enviarPor(*c, status, kStatus, false, QString(), &local);
            } catch (const std::exception&) {
            }
            primeiraRespondida = true;
        });
        // The held request has reached the authority before the second one goes.
        for (int i = 0; i < 2000 && local.servidor().requisicoes().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The loop above gives up after 2000 waits of 5 ms, about 10 seconds. EXPECT is used and
        // not ASSERT, because returning here would destroy a thread not yet joined and terminate
        // the process.
        EXPECT_EQ(local.servidor().requisicoes().size(), 1u);
        // One at a time, the second request is meant to run out of time, so its limit is short. In
        // parallel the 30 seconds are just a ceiling for a slow machine.
        auto segundo = cliente(umaDeCadaVez ? 1500 : 30000);
        if (umaDeCadaVez) {
            EXPECT_THROW(enviarPor(*segundo, status, kStatus, false, QString(), &local), EFiscDFeException);
        } else {
            EXPECT_EQ(texto(mensagemDe(enviarPor(*segundo, status, kStatus, false, QString(), &local)), "cStat"), "107");
            // The first request is still held when the second has its answer, which shows that
            // they overlapped.
            EXPECT_FALSE(primeiraRespondida.load());
        }
        // Must come before join, which would otherwise wait out the two minutes of the script.
        local.liberar();
        primeira.join();
        EXPECT_TRUE(primeiraRespondida.load());
    }
}

// A pace: one request at a time, each answer no sooner than the pace after its handling began
// (a script's own wait counted in it); the time the requests held the authority is what the
// authority reports as its own pace.
TEST_F(SefazLocalTest, RitmoPorRespostaEOTempoEmSerie)
{
    const auto status = SefazLocal::Servico::StatusServico;
    SefazLocal local;
    local.setAtrasoPorResposta(40);
    local.iniciar();
    EXPECT_EQ(local.tempoEmSerie().tratadas, 0);
    auto c = cliente(30000);
    for (int i = 0; i < 3; ++i) {
        // The steady clock does not jump when the system time is adjusted. Measured at the client,
        // the time includes the whole handling, so the pace is a lower limit; no upper one is
        // checked, as a busy machine may be slower.
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_EQ(texto(mensagemDe(enviarPor(*c, status, kStatus, false, QString(), &local)), "cStat"), "107");
        EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(40)) << i;
    }
    // A script's wait longer than the pace: the answer waits for the script, not for both.
    SefazLocal::Roteiro lento{SefazLocal::Forma::Atrasar};
    lento.atrasoMs = 60;
    local.programar(status, lento);
    const auto inicio = std::chrono::steady_clock::now();
    enviarPor(*c, status, kStatus, false, QString(), &local);
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(60));
    const SefazLocal::TempoEmSerie t = local.tempoEmSerie();
    EXPECT_EQ(t.tratadas, 4);
    // Three answers at the pace and one held by its script: 3 x 0.040 + 0.060 = 0.180 seconds at
    // least.
    EXPECT_GE(t.segundos, 3 * 0.040 + 0.060);
}

// The same key sent by several terminals at the same moment is authorised once: every other send
// is the duplicate naming that protocol.
TEST_F(SefazLocalTest, ChaveEnviadaAoMesmoTempoAutorizadaUmaVez)
{
    // Signed before the threads start, so the fixture's client is not shared among them and all of
    // them send identical bytes.
    const QString nfe = nfce(21);
    const QString chave = chaveDe(nfe);
    constexpr int kEnvios = 8;
    // Sized in advance: each thread writes just its own slot and the vector does not grow, so no
    // lock is needed.
    std::vector<QString> respostas(kEnvios);
    std::vector<std::thread> envios;
    // The index is captured by value; by reference, a thread could see it after the loop has moved
    // on.
    for (int i = 0; i < kEnvios; ++i)
        envios.emplace_back([&, i] {
            auto c = cliente(30000);
            try {
                respostas[size_t(i)] = mensagemDe(enviarPor(*c, SefazLocal::Servico::Autorizacao, lote({nfe}, true)));
            } catch (const std::exception& e) {
                // The text of the failure takes the place of the answer. It matches neither status
                // below and so is reported as a failure with its cause.
                respostas[size_t(i)] = QString::fromUtf8(e.what());
            }
        });
    // After this no thread writes any more, so the answers can be read.
    for (auto& t : envios) t.join();
    const QString nProt = sefaz.protocoloDe(chave).nProt;
    ASSERT_EQ(nProt.size(), 15);
    int autorizadas = 0, duplicadas = 0;
    for (const QString& r : respostas) {
        // If there is no protocol, indexOf gives -1 and mid returns the whole text, which then
        // falls to the failure branch.
        const QString prot = r.mid(r.indexOf("<protNFe"));
        if (prot.contains("<cStat>100</cStat>")) {
            ++autorizadas;
            EXPECT_EQ(texto(prot, "nProt"), nProt);
        } else if (prot.contains("<cStat>204</cStat>")) {
            ++duplicadas;
            EXPECT_TRUE(prot.contains("[nProt:" + nProt + "]")) << prot.toStdString();
        } else {
            ADD_FAILURE() << r.toStdString();
        }
    }
    EXPECT_EQ(autorizadas, 1);
    // Of the 8 sends, 1 is authorised and 7 are duplicates. Whichever thread came first, the
    // counts are the same.
    EXPECT_EQ(duplicadas, kEnvios - 1);
}
