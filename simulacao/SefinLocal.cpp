/*
 * Plays the national NFS-e service for tests: accepted DPS documents become notes held in memory,
 * and queries, events, the PDF and the municipal agreement are answered from there. The
 * constructor binds the routes to tratar, which takes the next scripted answer, runs the method of
 * the service and records the request. Uploads pass through verificar, which unpacks the document
 * and, in strict mode, checks schema and signature before emitir or evento changes a note. Server
 * threads and the test share notes, scripts and records under m_mutex; verificar locks it itself,
 * so its callers lock only afterwards.
 */
#include "simulacao/SefinLocal.h"
#include "common/base/FiscException.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/DFeSSL.h"
#include "simulacao/TestPki.h"
#include "simulacao/Xmlsec.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>

namespace testsupport {

namespace {

// Used both as the xmlns of the XML built here and as the prefix of the node name handed to
// xmlsec, so the two must stay equal.
const QString kNs = QStringLiteral("http://www.sped.fazenda.gov.br/nfse");

// Takes the first element of that name, with or without a namespace prefix, but without attributes
// or children; otherwise the result is empty. Entities are not decoded, so the text can go back
// into other XML as it is.
QString texto(const QString& xml, const QString& nome)
{
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)</(?:\\w+:)?%1>").arg(nome));
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// An XML declaration may stand only at the very start of a document, and the result is later
// embedded inside the note or event, so it is cut off here.
QString semDeclaracao(QString xml)
{
    xml = xml.trimmed();
    if (xml.startsWith(QLatin1String("<?xml"))) xml = xml.mid(xml.indexOf(QLatin1String("?>")) + 2).trimmed();
    return xml;
}

// The clock is moved to a fixed offset of three hours and the suffix is written by hand, so both
// must change together: 15:00:00 UTC comes out as 12:00:00-03:00.
QString agora()
{
    return QDateTime::currentDateTime().toTimeZone(QTimeZone(-3 * 3600)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("-03:00");
}

// Adds the fields common to the JSON answers. insert replaces an existing key, so a caller's value
// under one of these three names would be lost.
std::string json(QJsonObject o)
{
    o.insert(QStringLiteral("tipoAmbiente"), 2);
    o.insert(QStringLiteral("versaoAplicativo"), QStringLiteral("SefinLocal 1.0"));
    o.insert(QStringLiteral("dataHoraProcessamento"), agora());
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// An empty list still gives an "erros" array, just with no entries; a scripted Forma::Erros
// without errors goes out that way.
std::string jsonErros(const QList<SefinLocal::Erro>& erros)
{
    QJsonArray lista;
    for (const SefinLocal::Erro& e : erros)
        lista.append(QJsonObject{{QStringLiteral("codigo"), e.codigo},
                                 {QStringLiteral("descricao"), e.descricao},
                                 {QStringLiteral("complemento"), e.complemento}});
    return json(QJsonObject{{QStringLiteral("erros"), lista}});
}

// The reverse of the unpacking in verificar: UTF-8, then GZip, then Base64.
QString gzipB64(const QString& xml)
{
    return QString::fromLatin1(FiscCodificacao::CompactarGZip(xml.toUtf8()).toBase64());
}

// Check digit with weights 2 to 9 from the right, starting again at 2. For "123" the sum is 3*2 +
// 2*3 + 1*4 = 16, the remainder 5 and the digit 6.
QString modulo11(const QString& digitos)
{
    int soma = 0, peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0.
    return QString::number(resto < 2 ? 0 : 11 - resto);
}

} // namespace

// The directory macro must expand to a string literal, since it is joined to the path at compile
// time.
QString SefinLocal::schemaNFSe(const QString& arquivo)
{
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfse-nacional/") + arquivo;
}

// Writes a one-page PDF by hand, one text line per entry. The cross-reference table holds byte
// offsets, so the body must be complete before the table is written.
QByteArray SefinLocal::pdfSimples(const QStringList& linhas)
{
    QByteArray conteudo = "BT /F1 11 Tf 50 790 Td 14 TL\n";
    for (const QString& l : linhas) {
        // One byte per character, to match the WinAnsiEncoding declared for the font.
        QByteArray t = l.toLatin1();
        // The backslash is escaped first; done last, it would double the backslashes just put
        // before the parentheses. "(a)" becomes "\(a\)".
        t.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        conteudo += "(" + t + ") Tj T*\n";
    }
    conteudo += "ET\n";
    // The position in the list is the object number less one, and the references such as "2 0 R"
    // and "/Root 1 0 R" count on it: a new object goes at the end, or they must be renumbered.
    const QList<QByteArray> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    for (int i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object is appended, so it points at its "N 0 obj" line.
        posicoes.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table also counts entry 0, the head of the free list: five objects give "0 6".
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes: ten digits of offset, then ten more with the blank
    // before the line break.
    for (qsizetype p : posicoes) pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

SefinLocal::SefinLocal() : m_https(std::make_unique<TestHttpsServer>())
{
    auto& srv = m_https->srv();
    // The handlers keep a pointer to this object, so the server must not outlive it.
    auto rota = [this](Servico s) {
        return [this, s](const httplib::Request& req, httplib::Response& res) { tratar(s, req, res); };
    };
    srv.Post("/SefinNacional/nfse", rota(Servico::Emissao));
    // The groups in parentheses become req.matches[1] onwards, which tratar hands to the method of
    // the service; changing a group here changes those arguments.
    srv.Get(R"(/SefinNacional/nfse/(\d+))", rota(Servico::ConsultaNFSe));
    srv.Get(R"(/SefinNacional/dps/(\w+))", rota(Servico::ConsultaDPS));
    srv.Post(R"(/SefinNacional/nfse/(\d+)/eventos)", rota(Servico::Evento));
    srv.Get(R"(/SefinNacional/nfse/(\d+)/eventos/(\d+)/(\d+))", rota(Servico::ConsultaEvento));
    srv.Get(R"(/adn/danfse/(\d+))", rota(Servico::Danfse));
    srv.Get(R"(/parametrizacao/parametros_municipais/(\d+)/convenio)", rota(Servico::Convenio));
    // Paths outside the routes are recorded too, so a test can see a client calling a wrong
    // address. They bypass tratar and use up no script.
    auto desconhecido = [this](const httplib::Request& req, httplib::Response& res) {
        Requisicao r;
        r.method = req.method;
        r.path = req.path;
        r.status = 404;
        {
            std::lock_guard lk(m_mutex);
            m_reqs.push_back(r);
        }
        res.status = 404;
        res.set_content(jsonErros({{QStringLiteral("E404"), QStringLiteral("Recurso inexistente"), {}}}),
                        "application/json");
    };
    // Handlers are tried in the order they were registered, so the catch-all patterns must come
    // last or they would swallow the real routes.
    srv.Get(".*", desconhecido);
    srv.Post(".*", desconhecido);
}

SefinLocal::~SefinLocal()
{
    // Waiting handlers are woken first, so that stopping the server is not held up by a scripted
    // delay. The server then goes while the mutex, the condition and the notes its handlers use
    // still exist.
    liberar();
    m_https.reset();
}

void SefinLocal::iniciar(int porta)
{
    m_https->start(porta);
}

// The flag is set under the mutex so that a handler about to wait cannot miss the wake-up. It
// stays set, so later delays end at once.
void SefinLocal::liberar()
{
    {
        std::lock_guard lk(m_mutex);
        m_liberado = true;
    }
    m_cv.notify_all();
}

void SefinLocal::setEstrito(bool v)
{
    std::lock_guard lk(m_mutex);
    m_estrito = v;
}

// Scripts queue per service and tratar takes one per request, so two calls shape the next two
// requests of that service and leave the others alone.
void SefinLocal::programar(Servico s, const Roteiro& r)
{
    std::lock_guard lk(m_mutex);
    m_roteiros[s].push_back(r);
}

// Replaces the whole list and ends the mode in which every municipality has an agreement; with an
// empty set convenio answers 404 to all.
void SefinLocal::setConvenios(const QSet<QString>& municipios)
{
    std::lock_guard lk(m_mutex);
    m_todosConvenios = false;
    m_convenios = municipios;
}

// This prefix and those of the next two methods must match the routes registered in the
// constructor.
QString SefinLocal::urlSefin() const
{
    return m_https->url(QStringLiteral("/SefinNacional"));
}

QString SefinLocal::urlAdn() const
{
    return m_https->url(QStringLiteral("/adn"));
}

QString SefinLocal::urlParametros() const
{
    return m_https->url(QStringLiteral("/parametrizacao"));
}

int SefinLocal::porta() const
{
    return m_https->port();
}

// Returns a copy made under the lock, so the test can walk it while server threads go on adding
// requests.
std::vector<SefinLocal::Requisicao> SefinLocal::requisicoes() const
{
    std::lock_guard lk(m_mutex);
    return m_reqs;
}

// Counts recorded requests, refused ones included. A request still held by Forma::Atrasar is not
// in the list yet, because it is recorded after its decision.
int SefinLocal::contar(Servico s) const
{
    std::lock_guard lk(m_mutex);
    return int(std::count_if(m_reqs.begin(), m_reqs.end(), [s](const Requisicao& r) { return r.servico == s; }));
}

std::vector<SefinLocal::Nota> SefinLocal::notas() const
{
    std::lock_guard lk(m_mutex);
    return m_notas;
}

// Gives a default Nota when the DPS produced none. There is at most one match, since emitir
// refuses a repeated identifier.
SefinLocal::Nota SefinLocal::notaDaDps(const QString& idDps) const
{
    std::lock_guard lk(m_mutex);
    for (const Nota& n : m_notas)
        if (n.idDps == idDps) return n;
    return {};
}

void SefinLocal::tratar(Servico s, const httplib::Request& req, httplib::Response& res)
{
    Requisicao r;
    r.servico = s;
    r.method = req.method;
    r.path = req.path;
    if (req.ssl) {
        // The call returns a reference of its own, which X509_free must give back. Without a
        // client certificate the subject stays empty.
        if (X509* peer = SSL_get_peer_certificate(req.ssl)) {
            char buf[512] = {};
            X509_NAME_oneline(X509_get_subject_name(peer), buf, sizeof buf);
            r.clienteSubject = QString::fromUtf8(buf);
            X509_free(peer);
        }
    }
    Roteiro roteiro;
    {
        std::lock_guard lk(m_mutex);
        // The script is copied and removed under one lock, so two simultaneous requests cannot
        // take the same one. It is used up even if the request is then refused; with an empty
        // queue the default Roteiro applies.
        auto& fila = m_roteiros[s];
        if (!fila.empty()) {
            roteiro = fila.front();
            fila.pop_front();
        }
    }
    // Works on r by reference, so the record includes the XML and failures that verificar stored
    // in it. It locks m_mutex, so it must be called with the mutex free.
    const auto registrar = [&](int status) {
        r.status = status;
        std::lock_guard lk(m_mutex);
        m_reqs.push_back(r);
    };
    // The wait releases the mutex, so other requests are served meanwhile, and it ends early once
    // liberar sets the flag.
    const auto esperar = [&](int ms) {
        std::unique_lock lk(m_mutex);
        m_cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return m_liberado; });
    };

    // The first three forms return before the service method runs, so no note is created or
    // cancelled and the record carries no XML. Atrasar only postpones the decision.
    switch (roteiro.forma) {
    case Forma::Http500:
        res.status = 500;
        res.set_content("Erro interno do servidor", "text/plain");
        registrar(500);
        return;
    case Forma::Html200:
        res.status = 200;
        res.set_content("<!DOCTYPE html><html><body><h1>Servico indisponivel</h1></body></html>", "text/html");
        registrar(200);
        return;
    case Forma::Erros:
        res.status = roteiro.status > 0 ? roteiro.status : 400;
        res.set_content(jsonErros(roteiro.erros), "application/json");
        registrar(res.status);
        return;
    case Forma::Atrasar:
        esperar(roteiro.atrasoMs);
        break;
    default:
        break;
    }

    Resposta resp;
    // Index 0 is the whole path and the groups start at 1; a missing group gives an empty string
    // instead of reading past the end.
    const auto arg = [&](int i) { return i < int(req.matches.size()) ? req.matches[i].str() : std::string(); };
    switch (s) {
    case Servico::Emissao:
        resp = emitir(r, req);
        break;
    case Servico::ConsultaNFSe:
        resp = consultarNFSe(arg(1));
        break;
    case Servico::ConsultaDPS:
        resp = consultarDps(arg(1));
        break;
    case Servico::Evento:
        resp = evento(r, req, arg(1));
        break;
    case Servico::ConsultaEvento:
        resp = consultarEvento(arg(1), arg(2), arg(3));
        break;
    case Servico::Danfse:
        resp = danfse(arg(1));
        break;
    case Servico::Convenio:
        resp = convenio(arg(1));
        break;
    case Servico::Desconhecido:
        resp.status = 404;
        break;
    }
    res.status = resp.status;
    // A length of 100000 bytes is announced, but the provider fails at its first call, so the body
    // never comes. An emission has already stored its note: sending the same DPS again gets E0014,
    // while a query by DPS finds the key.
    if (roteiro.forma == Forma::FecharConexao) {
        // The decision is remembered; the answer never arrives whole.
        res.set_content_provider(100000, resp.tipo.c_str(), [](size_t, size_t, httplib::DataSink&) { return false; });
        registrar(resp.status);
        return;
    }
    res.set_content(resp.corpo, resp.tipo.c_str());
    registrar(resp.status);
    // The answer leaves only when the handler returns, so waiting here delays it after the note is
    // stored and the request recorded. A client that times out can already find its note.
    if (roteiro.forma == Forma::DecidirEAtrasar) esperar(roteiro.atrasoMs);
}

// Unpacks the document in the JSON field `campo` into r.xml and, in strict mode, checks it. On
// false, `falha` holds the complete answer and the caller returns it unchanged.
bool SefinLocal::verificar(Requisicao& r, const QString& corpo, const char* campo, const QString& schema,
                           const QString& noId, Resposta& falha)
{
    // A body that is not a JSON object parses to an empty one, so it ends in the same E0001 as a
    // missing field or bad compression.
    const QJsonObject o = QJsonDocument::fromJson(corpo.toUtf8()).object();
    const QString b64 = o.value(QLatin1String(campo)).toString();
    bool ok = false;
    const QByteArray bytes = FiscCodificacao::DescompactarGZip(QByteArray::fromBase64(b64.toLatin1()), &ok,
                                                               16 * 1024 * 1024);
    if (b64.isEmpty() || !ok) {
        falha.status = 400;
        falha.corpo = jsonErros({{QStringLiteral("E0001"), QStringLiteral("Documento compactado invalido"),
                                  QStringLiteral("campo %1").arg(QLatin1String(campo))}});
        return false;
    }
    // Stored before the strict checks, so the record shows the document even when it is refused.
    r.xml = semDeclaracao(QString::fromUtf8(bytes));
    // Only the flag is read under the lock; schema and signature checks are slow and run without
    // it, so other requests go on.
    bool estrito = false;
    {
        std::lock_guard lk(m_mutex);
        estrito = m_estrito;
    }
    if (!estrito) return true;
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(xsLibXml2);
    QString erro;
    if (!ssl.Validar(r.xml, schema, erro))
        r.falhas << QStringLiteral("schema: ") + (erro.isEmpty() ? QStringLiteral("inválido") : erro);
    // xmlsec needs the element that carries the Id, named as namespace, colon and local name, to
    // resolve the signature's reference. This runs even after a schema failure, so one answer can
    // list both errors.
    const Xmlsec x = xmlsecVerifica(r.xml, kNs + QLatin1Char(':') + noId);
    if (!x.ok) r.falhas << QStringLiteral("assinatura: ") + x.saida.trimmed();
    if (r.falhas.isEmpty()) return true;
    falha.status = 400;
    QList<Erro> erros;
    // The text prefix written above selects the code: "schema" gives E1235, anything else E0714.
    // Changing a prefix there changes the code here.
    for (const QString& f : r.falhas)
        erros.append({f.startsWith(QLatin1String("schema")) ? QStringLiteral("E1235") : QStringLiteral("E0714"),
                      f.startsWith(QLatin1String("schema")) ? QStringLiteral("Falha no esquema XML")
                                                            : QStringLiteral("Assinatura invalida"),
                      f.left(500)});
    falha.corpo = jsonErros(erros);
    return false;
}

// Builds the 50-digit key: municipality 7, the digit 2, registration type 1, registration 14,
// number 13, year and month 4, random code 9, check digit 1. The caller must hold m_mutex because
// the counter advances here.
QString SefinLocal::novaChave(const QString& dps, QString& nNFSe)
{
    static const QRegularExpression reId(QStringLiteral("Id=\"DPS([0-9]{7})([0-9])([0-9]{14})"));
    const auto m = reId.match(dps);
    // The defaults serve a DPS without a usable Id; emitir has already required "DPS" and 42
    // digits.
    const QString cMun = m.hasMatch() ? m.captured(1) : QStringLiteral("3550308");
    const QString tpInsc = m.hasMatch() ? m.captured(2) : QStringLiteral("2");
    const QString insc = m.hasMatch() ? m.captured(3) : QString(14, QLatin1Char('0'));
    // Returned without padding for nNFSe, while the key pads it to 13 digits: 7 becomes
    // 0000000000007.
    nNFSe = QString::number(m_proximoNumero++);
    const QString aamm = QDate::currentDate().toString(QStringLiteral("yyMM"));
    // The lower bound keeps the code at nine digits, so the key length never varies.
    const QString cod = QString::number(QRandomGenerator::global()->bounded(100000000, 999999999));
    const QString base = cMun + QStringLiteral("2") + tpInsc + insc + nNFSe.rightJustified(13, QLatin1Char('0')) + aamm + cod;
    return base + modulo11(base);
}

SefinLocal::Resposta SefinLocal::emitir(Requisicao& r, const httplib::Request& req)
{
    Resposta falha;
    if (!verificar(r, QString::fromStdString(req.body), "dpsXmlGZipB64", schemaNFSe(QStringLiteral("DPS_v1.01.xsd")),
                   QStringLiteral("infDPS"), falha))
        return falha;
    static const QRegularExpression reId(QStringLiteral("<infDPS[^>]*\\bId=\"(DPS[0-9]{42})\""));
    const auto m = reId.match(r.xml);
    if (!m.hasMatch()) {
        falha.status = 400;
        falha.corpo = jsonErros({{QStringLiteral("E0004"), QStringLiteral("Identificador da DPS invalido"), {}}});
        return falha;
    }
    const QString id = m.captured(1);
    // The duplicate check and the insertion share one lock, so of two simultaneous sends of the
    // same DPS one creates the note and the other gets E0014.
    std::lock_guard lk(m_mutex);
    for (const Nota& n : m_notas)
        if (n.idDps == id) {
            falha.status = 400;
            // The complement carries the key of the existing note, so a client that lost the first
            // answer can recover it.
            falha.corpo = jsonErros(
                {{QStringLiteral("E0014"), QStringLiteral("DPS ja utilizada para gerar NFS-e"), n.chave}});
            return falha;
        }
    Nota n;
    n.idDps = id;
    n.xmlDps = r.xml;
    n.chave = novaChave(r.xml, n.nNFSe);
    const QString cLoc = texto(r.xml, QStringLiteral("cLocEmi"));
    // Place of incidence repeats cLocEmi and the net value repeats vServ; no tax is computed. The
    // DPS is appended with + rather than through arg, so a percent sign in its text is not taken
    // for a placeholder.
    n.xmlNFSe = QStringLiteral("<NFSe xmlns=\"%1\" versao=\"1.01\"><infNFSe Id=\"NFS%2\">").arg(kNs, n.chave) +
                QStringLiteral("<xLocEmi>MUNICIPIO %1</xLocEmi><xLocPrestacao>MUNICIPIO %2</xLocPrestacao>")
                    .arg(cLoc, texto(r.xml, QStringLiteral("cLocPrestacao"))) +
                QStringLiteral("<nNFSe>%1</nNFSe><cLocIncid>%2</cLocIncid>").arg(n.nNFSe, cLoc) +
                QStringLiteral("<xTribNac>SERVICO %1</xTribNac><verAplic>SefinLocal 1.0</verAplic><ambGer>2</ambGer>"
                               "<tpEmis>1</tpEmis><cStat>100</cStat><dhProc>%2</dhProc><nDFSe>%3</nDFSe>")
                    .arg(texto(r.xml, QStringLiteral("cTribNac")), agora(), n.nNFSe) +
                QStringLiteral("<valores><vLiq>%1</vLiq></valores>").arg(texto(r.xml, QStringLiteral("vServ"))) +
                r.xml + QStringLiteral("</infNFSe></NFSe>");
    m_notas.push_back(n);
    Resposta ok;
    ok.status = 201;
    ok.corpo = json(QJsonObject{{QStringLiteral("idDps"), id},
                                {QStringLiteral("chaveAcesso"), n.chave},
                                {QStringLiteral("nfseXmlGZipB64"), gzipB64(n.xmlNFSe)},
                                {QStringLiteral("alertas"), QJsonArray()}});
    return ok;
}

// Returns the note as issued, even after a cancellation; that shows only in consultarEvento and
// danfse.
SefinLocal::Resposta SefinLocal::consultarNFSe(const std::string& chave)
{
    std::lock_guard lk(m_mutex);
    for (const Nota& n : m_notas)
        if (n.chave.toStdString() == chave) {
            Resposta r;
            r.corpo = json(QJsonObject{{QStringLiteral("chaveAcesso"), n.chave},
                                       {QStringLiteral("nfseXmlGZipB64"), gzipB64(n.xmlNFSe)}});
            return r;
        }
    return {404, jsonErros({{QStringLiteral("E2002"), QStringLiteral("NFS-e nao encontrada"), {}}})};
}

// Gives only the key, not the XML, so a client needs consultarNFSe for the document. The
// identifier is compared whole, with its "DPS" prefix.
SefinLocal::Resposta SefinLocal::consultarDps(const std::string& id)
{
    std::lock_guard lk(m_mutex);
    for (const Nota& n : m_notas)
        if (n.idDps.toStdString() == id) {
            Resposta r;
            r.corpo = json(QJsonObject{{QStringLiteral("idDps"), n.idDps}, {QStringLiteral("chaveAcesso"), n.chave}});
            return r;
        }
    return {404, jsonErros({{QStringLiteral("E2001"), QStringLiteral("DPS nao encontrada"), {}}})};
}

SefinLocal::Resposta SefinLocal::evento(Requisicao& r, const httplib::Request& req, const std::string& chave)
{
    Resposta falha;
    if (!verificar(r, QString::fromStdString(req.body), "pedidoRegistroEventoXmlGZipB64",
                   schemaNFSe(QStringLiteral("pedRegEvento_v1.01.xsd")), QStringLiteral("infPedReg"), falha))
        return falha;
    const QString ch = texto(r.xml, QStringLiteral("chNFSe"));
    // The key in the signed request must be the one in the path; otherwise the event would land on
    // a note other than the one addressed.
    if (ch.toStdString() != chave) {
        falha.status = 400;
        falha.corpo = jsonErros({{QStringLiteral("E1830"), QStringLiteral("Chave do evento difere da chave do recurso"),
                                  ch}});
        return falha;
    }
    std::lock_guard lk(m_mutex);
    // Looping by reference matters, as the stored note itself is changed. The test of `cancelada`
    // and its setting share the lock, so of two simultaneous requests one gets 201 and the other
    // E1835.
    for (Nota& n : m_notas) {
        if (n.chave != ch) continue;
        if (n.cancelada) {
            falha.status = 400;
            falha.corpo = jsonErros({{QStringLiteral("E1835"), QStringLiteral("Evento ja registrado para a NFS-e"), ch}});
            return falha;
        }
        n.cancelada = true;
        n.xmlEvento = QStringLiteral("<evento xmlns=\"%1\" versao=\"1.01\"><infEvento Id=\"EVT%2101101001\">"
                                     "<verAplic>SefinLocal 1.0</verAplic><ambGer>2</ambGer><nSeqEvento>1</nSeqEvento>"
                                     "<dhProc>%3</dhProc><nDFe>%4</nDFe>")
                          .arg(kNs, ch, agora(), n.nNFSe) +
                      r.xml + QStringLiteral("</infEvento></evento>");
        Resposta ok;
        ok.status = 201;
        ok.corpo = json(QJsonObject{{QStringLiteral("eventoXmlGZipB64"), gzipB64(n.xmlEvento)}});
        return ok;
    }
    falha.status = 404;
    falha.corpo = jsonErros({{QStringLiteral("E2002"), QStringLiteral("NFS-e nao encontrada"), ch}});
    return falha;
}

// An event exists only for a cancelled note, under type 101101. The route accepts any digits as
// sequence, so "1" and "001" are both taken.
SefinLocal::Resposta SefinLocal::consultarEvento(const std::string& chave, const std::string& tipo,
                                                 const std::string& seq)
{
    std::lock_guard lk(m_mutex);
    for (const Nota& n : m_notas)
        if (n.chave.toStdString() == chave && n.cancelada && tipo == "101101" && (seq == "1" || seq == "001")) {
            Resposta r;
            r.corpo = json(QJsonObject{{QStringLiteral("chaveAcesso"), n.chave},
                                       {QStringLiteral("eventoXmlGZipB64"), gzipB64(n.xmlEvento)}});
            return r;
        }
    return {404, jsonErros({{QStringLiteral("E2003"), QStringLiteral("Evento nao encontrado"), {}}})};
}

// The PDF is made afresh on each call from the note's current state, so the same key changes from
// AUTORIZADA to CANCELADA once evento has run.
SefinLocal::Resposta SefinLocal::danfse(const std::string& chave)
{
    std::lock_guard lk(m_mutex);
    for (const Nota& n : m_notas)
        if (n.chave.toStdString() == chave) {
            Resposta r;
            r.tipo = "application/pdf";
            const QByteArray pdf =
                pdfSimples({QStringLiteral("DANFSE - Documento Auxiliar da NFS-e (SIMULACAO)"),
                            QStringLiteral("Chave de acesso: ") + n.chave, QStringLiteral("NFS-e n. ") + n.nNFSe,
                            n.cancelada ? QStringLiteral("CANCELADA") : QStringLiteral("AUTORIZADA")});
            r.corpo = pdf.toStdString();
            return r;
        }
    return {404, jsonErros({{QStringLiteral("E2002"), QStringLiteral("NFS-e nao encontrada"), {}}})};
}

// A municipality without an agreement gets 404 with E3001 and its code as complement, rather than
// a 200 with the flag at 0.
SefinLocal::Resposta SefinLocal::convenio(const std::string& municipio)
{
    std::lock_guard lk(m_mutex);
    const QString mun = QString::fromStdString(municipio);
    if (m_todosConvenios || m_convenios.contains(mun)) {
        Resposta r;
        r.corpo = json(QJsonObject{{QStringLiteral("codigoMunicipio"), mun},
                                   {QStringLiteral("parametrosConvenio"),
                                    QJsonObject{{QStringLiteral("aderenteAmbienteNacional"), 1}}}});
        return r;
    }
    return {404, jsonErros({{QStringLiteral("E3001"), QStringLiteral("Municipio sem convenio"), mun}})};
}

} // namespace testsupport
