/*
 * Plays the tax authority's web services for NF-e, CT-e and MDF-e on a local HTTPS server. A POST
 * enters tratar, which finds the service by path, checks the SOAP action, namespace and body
 * element, unpacks the message and takes the next programmed Roteiro of that service. responder
 * then runs the service's handler, which reads and changes what the authority holds (protocols by
 * key, batches by receipt, events, distributed documents), and envelope wraps its reply.
 * m_tratamento, when in use, covers a request's handling, m_decisao covers one decision, and
 * m_mutex guards the data in short stretches, taken in that order.
 */
#include "simulacao/SefazLocal.h"
#include "common/base/FiscException.h"

#include "simulacao/TestPki.h"
#include "simulacao/Xmlsec.h"

#include "fiscal/engine/DFeSSL.h"
#include "common/xml/FiscCodificacao.h"

#include <QFile>
#include <QRegularExpression>

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace testsupport {

namespace {

// A document namespace and a WSDL base for each of the three document families. The WSDL bases end
// in a slash because wsdlNs appends the service name directly.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kWsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");
const QString kNsCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");
const QString kWsdlCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte/wsdl/");
const QString kNsMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
const QString kWsdlMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe/wsdl/");

// One row of the service table: where a service is reached, the SOAP names it insists on and its
// entry in the services directory. The flags cte and mdfe choose the namespace base, the expected
// body element and the directory section; with both false the row is an NF-e service.
struct DefServico
{
    SefazLocal::Servico servico;
    const char* caminho;
    const char* wsdl;     // service name of the WSDL
    const char* operacao; // operation
    const char* chave;    // key of the services directory
    // Joined to chave in the directory, as in NFeAutorizacao_4.00. For an MDF-e service with a
    // header it is also the versaoDados that tratar demands.
    const char* versao;
    bool cte = false;  // a CT-e service
    bool mdfe = false; // an MDF-e service
    bool cabecalho = false; // MDF-e: mdfeCabecMsg required
};

// Searched from the top by servico or by caminho, so both must stay unique. The trailing flags are
// positional: cte, mdfe, cabecalho. MDFeRecepcao ends in false because tratar asks for no header
// there, and its handler takes the state from the document's key.
const DefServico kServicos[] = {
    {SefazLocal::Servico::StatusServico, "/ws/NfeStatusServico4.asmx", "NFeStatusServico4", "nfeStatusServicoNF",
     "NfeStatusServico", "4.00"},
    {SefazLocal::Servico::Autorizacao, "/ws/NFeAutorizacao4.asmx", "NFeAutorizacao4", "nfeAutorizacaoLote",
     "NFeAutorizacao", "4.00"},
    {SefazLocal::Servico::RetAutorizacao, "/ws/NFeRetAutorizacao4.asmx", "NFeRetAutorizacao4", "nfeRetAutorizacaoLote",
     "NFeRetAutorizacao", "4.00"},
    {SefazLocal::Servico::ConsultaProtocolo, "/ws/NfeConsultaProtocolo4.asmx", "NFeConsultaProtocolo4", "nfeConsultaNF",
     "NfeConsultaProtocolo", "4.00"},
    {SefazLocal::Servico::Inutilizacao, "/ws/NfeInutilizacao4.asmx", "NFeInutilizacao4", "nfeInutilizacaoNF",
     "NfeInutilizacao", "4.00"},
    {SefazLocal::Servico::RecepcaoEvento, "/ws/NFeRecepcaoEvento4.asmx", "NFeRecepcaoEvento4", "nfeRecepcaoEvento",
     "RecepcaoEvento", "1.00"},
    {SefazLocal::Servico::ConsultaCadastro, "/ws/CadConsultaCadastro4.asmx", "CadConsultaCadastro4", "consultaCadastro",
     "NfeConsultaCadastro", "2.00"},
    {SefazLocal::Servico::DistribuicaoDFe, "/ws/NFeDistribuicaoDFe.asmx", "NFeDistribuicaoDFe", "nfeDistDFeInteresse",
     "NFeDistribuicaoDFe", "1.01"},
    {SefazLocal::Servico::AdministrarCSC, "/ws/CscNFCe.asmx", "CscNFCe", "admCscNFCe", "AdministrarCSCNFCe", "1.00"},
    {SefazLocal::Servico::CTeStatusServico, "/ws/CTeStatusServicoV4.asmx", "CTeStatusServicoV4", "cteStatusServicoCT",
     "CTeStatusServico", "4.00", true},
    {SefazLocal::Servico::CTeRecepcao, "/ws/CTeRecepcaoSincV4.asmx", "CTeRecepcaoSincV4", "cteRecepcao",
     "CTeRecepcaoSinc", "4.00", true},
    {SefazLocal::Servico::CTeRecepcaoOS, "/ws/CTeRecepcaoOSV4.asmx", "CTeRecepcaoOSV4", "cteRecepcaoOS",
     "CTeRecepcaoOS", "4.00", true},
    {SefazLocal::Servico::CTeConsulta, "/ws/CTeConsultaV4.asmx", "CTeConsultaV4", "cteConsultaCT",
     "CTeConsultaProtocolo", "4.00", true},
    {SefazLocal::Servico::CTeRecepcaoEvento, "/ws/CTeRecepcaoEventoV4.asmx", "CTeRecepcaoEventoV4",
     "cteRecepcaoEvento", "RecepcaoEvento", "4.00", true},
    {SefazLocal::Servico::MDFeStatusServico, "/ws/MDFeStatusServico.asmx", "MDFeStatusServico",
     "mdfeStatusServicoMDF", "MDFeStatusServico", "3.00", false, true, true},
    {SefazLocal::Servico::MDFeRecepcao, "/ws/MDFeRecepcaoSinc.asmx", "MDFeRecepcaoSinc", "mdfeRecepcao",
     "MDFeRecepcaoSinc", "3.00", false, true, false},
    {SefazLocal::Servico::MDFeConsulta, "/ws/MDFeConsulta.asmx", "MDFeConsulta", "mdfeConsultaMDF", "MDFeConsulta",
     "3.00", false, true, true},
    {SefazLocal::Servico::MDFeRecepcaoEvento, "/ws/MDFeRecepcaoEvento.asmx", "MDFeRecepcaoEvento",
     "mdfeRecepcaoEvento", "MDFeRecepcaoEvento", "3.00", false, true, true},
    {SefazLocal::Servico::MDFeConsNaoEnc, "/ws/MDFeConsNaoEnc.asmx", "MDFeConsNaoEnc", "mdfeConsNaoEnc",
     "MDFeConsNaoEnc", "3.00", false, true, true},
};

// The WSDL namespace of a service.
QString wsdlNs(const DefServico& d)
{
    // The flag mdfe is tested before cte. For CTeConsulta the result is the CT-e base followed by
    // CTeConsultaV4; tratar compares it with the xmlns in the body.
    return (d.mdfe ? kWsdlMDFe : d.cte ? kWsdlCTe : kWsdl) + QLatin1String(d.wsdl);
}

// The element that carries the answer message in the SOAP body: the WSDL's own result
// element for the services answered that way, nfeResultMsg for the others.
QString elementoResultado(SefazLocal::Servico s)
{
    switch (s) {
    case SefazLocal::Servico::DistribuicaoDFe:
        return QStringLiteral("nfeDistDFeInteresseResult");
    case SefazLocal::Servico::AdministrarCSC:
        return QStringLiteral("admCscNFCeResult");
    case SefazLocal::Servico::CTeStatusServico:
        return QStringLiteral("cteStatusServicoCTResult");
    case SefazLocal::Servico::CTeRecepcao:
        return QStringLiteral("cteRecepcaoResult");
    case SefazLocal::Servico::CTeRecepcaoOS:
        return QStringLiteral("cteRecepcaoOSResult");
    case SefazLocal::Servico::CTeConsulta:
        return QStringLiteral("cteConsultaCTResult");
    case SefazLocal::Servico::CTeRecepcaoEvento:
        return QStringLiteral("cteRecepcaoEventoResult");
    case SefazLocal::Servico::MDFeStatusServico:
        return QStringLiteral("mdfeStatusServicoMDFResult");
    case SefazLocal::Servico::MDFeRecepcao:
        return QStringLiteral("mdfeRecepcaoResult");
    case SefazLocal::Servico::MDFeConsulta:
        return QStringLiteral("mdfeConsultaMDFResult");
    case SefazLocal::Servico::MDFeRecepcaoEvento:
        return QStringLiteral("mdfeRecepcaoEventoResult");
    case SefazLocal::Servico::MDFeConsNaoEnc:
        return QStringLiteral("mdfeConsNaoEncResult");
    default:
        return QStringLiteral("nfeResultMsg");
    }
}

// Gives a pointer into the static table, valid for the whole run, or null for a service with no
// row. url and soapActionDe handle the null; diretorio dereferences the RecepcaoEvento row
// directly, so that row has to stay.
const DefServico* defDe(SefazLocal::Servico s)
{
    for (const auto& d : kServicos)
        if (d.servico == s) return &d;
    return nullptr;
}

// The whole path must match, without regard to case. A null result becomes a 404 in tratar.
const DefServico* defDoCaminho(const std::string& caminho)
{
    for (const auto& d : kServicos)
        if (QString::fromStdString(caminho).compare(QLatin1String(d.caminho), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// The abbreviation for a state's numeric code, empty for an unknown code; verAplic turns that
// empty text into SV. pcnUFtoCUF holds the same pairs the other way round, so a change belongs in
// both tables.
QString siglaUF(int cUF)
{
    static const QMap<int, QString> t = {
        {11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"}, {21, "MA"}, {22, "PI"},
        {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"}, {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"},
        {33, "RJ"}, {35, "SP"}, {41, "PR"}, {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"}, {53, "DF"}};
    return t.value(cUF);
}

// The numeric code for an abbreviation, in either case, or -1 when it is unknown. cadastro raises
// the -1 to 0 before writing it into the reply.
int pcnUFtoCUF(const QString& uf)
{
    static const char* const t[][2] = {
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
    for (const auto& p : t)
        if (uf.compare(QLatin1String(p[0]), Qt::CaseInsensitive) == 0) return QString::fromLatin1(p[1]).toInt();
    return -1;
}

// UTC offset of a state's legal time, in seconds (no daylight saving since 2019).
int offsetUF(int cUF)
{
    // Codes not listed fall to three hours behind UTC. That covers 0, which is what toInt gives
    // for an empty or non-numeric code, and the national code 91.
    switch (cUF) {
    case 12:
        return -5 * 3600;
    case 13:
    case 14:
    case 11:
    case 50:
    case 51:
        return -4 * 3600;
    default:
        return -3 * 3600;
    }
}

// Text of the first element `tag` (any prefix), "" when absent.
QString valor(const QString& xml, const QString& tag)
{
    // The content may hold no other element, so a tag that wraps children is passed over. The name
    // must be followed by a blank or the closing bracket: asking for NSU does not find ultNSU. An
    // absent element and an empty one both give an empty text, and entities are returned as
    // written.
    const QRegularExpression re(
        QStringLiteral("<(?:[A-Za-z0-9_]+:)?%1(?:\\s[^>]*)?>([^<]*)</(?:[A-Za-z0-9_]+:)?%1>").arg(tag));
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Every element `tag` of the text, whole (no nesting of the same tag inside).
QStringList elementos(const QString& xml, const QString& tag)
{
    // Finds elements written without a prefix. The pieces are cut out as text, with no added
    // namespace declarations, since the signature check needs the document as it was sent.
    QStringList r;
    qsizetype de = 0;
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    while (true) {
        qsizetype i = xml.indexOf(QLatin1Char('<') + tag, de);
        while (i >= 0) {
            // The character after the name decides whether this is the tag itself or a longer name
            // that begins alike: a search for evento passes over eventoCTe. A space, a closing
            // bracket or a slash is accepted. At the end of the text c is a null character and
            // matches none of them.
            const qsizetype k = i + tag.size() + 1;
            const QChar c = k < xml.size() ? xml.at(k) : QChar();
            if (c == QLatin1Char(' ') || c == QLatin1Char('>') || c == QLatin1Char('/')) break;
            i = xml.indexOf(QLatin1Char('<') + tag, i + 1);
        }
        if (i < 0) break;
        // An element that is never closed ends the search; those found before it are still
        // returned.
        const qsizetype f = xml.indexOf(fim, i);
        if (f < 0) break;
        r << xml.mid(i, f + fim.size() - i);
        de = f + fim.size();
    }
    return r;
}

QString raizDe(const QString& xml)
{
    // The local name of the first start tag, with its prefix dropped, or empty when there is none.
    // A letter has to follow the bracket or the prefix, so an XML declaration in front is passed
    // over. The CT-e and MDF-e handlers compare this name with the document they expect.
    static const QRegularExpression re(QStringLiteral("<(?:[A-Za-z0-9_]+:)?([A-Za-z][A-Za-z0-9_]*)[\\s>/]"));
    qsizetype i = 0;
    while (true) {
        const auto m = re.match(xml, i);
        if (!m.hasMatch()) return {};
        const QString n = m.captured(1);
        const QChar c = xml.at(m.capturedStart() + 1);
        if (c != QLatin1Char('?') && c != QLatin1Char('!')) return n;
        i = m.capturedEnd();
    }
}

QString schemaDe(const QString& nome)
{
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/") + nome;
}

// Schema errors of a text ("" list when valid).
QStringList validar(const QString& xml, const QString& schema)
{
    // The callers take an empty list as the verdict "valid". A failed check therefore has to yield
    // an entry even when the validator gave no text, which is why a fallback word stands in.
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(xsLibXml2);
    QString erro;
    if (ssl.Validar(xml, schemaDe(schema), erro)) return {};
    return {erro.isEmpty() ? QStringLiteral("inválido") : erro};
}

// Wraps a reply in the SOAP 1.2 body, in the shape the Roteiro asks for: with a prefixed result
// element, with the message escaped so that it arrives as text, or as plain nested XML. The three
// texts are passed to arg in one call, which fills the places in a single pass, so a percent sign
// with a digit inside the message is left alone.
QString envelope(const QString& servicoNs, const QString& mensagem, SefazLocal::Forma forma,
                 const QString& resultado = QStringLiteral("nfeResultMsg"))
{
    QString corpo;
    if (forma == SefazLocal::Forma::ResultadoComPrefixo)
        corpo = QStringLiteral("<ns2:%3 xmlns:ns2=\"%1\">%2</ns2:%3>").arg(servicoNs, mensagem, resultado);
    else if (forma == SefazLocal::Forma::CorpoEscapado)
        corpo =
            QStringLiteral("<%3 xmlns=\"%1\">%2</%3>").arg(servicoNs, FiscCodificacao::EscaparXml(mensagem), resultado);
    else
        corpo = QStringLiteral("<%3 xmlns=\"%1\">%2</%3>").arg(servicoNs, mensagem, resultado);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>") +
           corpo + QStringLiteral("</soap:Body></soap:Envelope>");
}

// A SOAP fault with the given reason. The text is escaped because callers put pieces of the
// request into it, such as the action that was not recognised.
QString soapFault(const QString& texto)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                          "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                          "<soap:Reason><soap:Text xml:lang=\"en\">%1</soap:Text></soap:Reason>"
                          "</soap:Fault></soap:Body></soap:Envelope>")
        .arg(FiscCodificacao::EscaparXml(texto));
}

// Compresses in one go. The window argument also picks the container: 16 + MAX_WBITS writes gzip,
// MAX_WBITS writes zlib and a negative value writes a bare deflate stream, as a zip entry needs.
QByteArray deflar(const QByteArray& dados, int janela)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, janela, 9, Z_DEFAULT_STRATEGY);
    QByteArray saida;
    // deflateBound is the worst case for this input, so the single deflate call with Z_FINISH has
    // room to finish. The buffer is cut to total_out afterwards.
    saida.resize(qsizetype(deflateBound(&z, uLong(dados.size())) + 64));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

// Low byte first, the order zip uses: 20 becomes the bytes 14 00 in hexadecimal.
void poe16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// Four bytes, the lowest first, so the first signature in zipar comes out as 50 4B 03 04.
void poe32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// A zip archive with one deflated entry "doc.xml".
QByteArray zipar(const QByteArray& dados)
{
    // A zip entry holds a bare deflate stream, hence the negative window. The CRC below is taken
    // over the uncompressed bytes, as the format demands.
    const QByteArray comp = deflar(dados, -MAX_WBITS);
    const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(dados.constData()), uInt(dados.size())));
    const QByteArray nome("doc.xml");
    QByteArray z;
    // The local header. Sizes and CRC are known beforehand, so they are written here and no data
    // descriptor has to follow the entry. Method 8 is deflate; the time and date are left at zero.
    poe32(z, 0x04034b50);
    poe16(z, 20);
    poe16(z, 0);
    poe16(z, 8);
    poe16(z, 0);
    poe16(z, 0);
    poe32(z, crc);
    poe32(z, quint32(comp.size()));
    poe32(z, quint32(dados.size()));
    poe16(z, quint16(nome.size()));
    poe16(z, 0);
    z += nome;
    z += comp;
    // Where the central directory starts, needed by the closing record. The local header takes 30
    // bytes and the name 7, so for 100 compressed bytes this is 137.
    const quint32 central = quint32(z.size());
    poe32(z, 0x02014b50);
    poe16(z, 20);
    poe16(z, 20);
    poe16(z, 0);
    poe16(z, 8);
    poe16(z, 0);
    poe16(z, 0);
    poe32(z, crc);
    poe32(z, quint32(comp.size()));
    poe32(z, quint32(dados.size()));
    poe16(z, quint16(nome.size()));
    poe16(z, 0);
    poe16(z, 0);
    poe16(z, 0);
    poe16(z, 0);
    poe32(z, 0);
    // The offset of the local header: 0, because the one entry opens the archive.
    poe32(z, 0);
    z += nome;
    // Measured before the closing record is appended, so it covers the directory alone: 46 bytes
    // plus the 7 of the name, 53.
    const quint32 tamCentral = quint32(z.size()) - central;
    poe32(z, 0x06054b50);
    poe16(z, 0);
    poe16(z, 0);
    poe16(z, 1);
    poe16(z, 1);
    poe32(z, tamCentral);
    poe32(z, central);
    poe16(z, 0);
    return z;
}

} // namespace

SefazLocal::SefazLocal() : m_https(std::make_unique<TestHttpsServer>())
{
    // One handler takes a POST to whatever path. An unknown route thus reaches tratar too, which
    // records it before answering 404.
    auto h = [this](const httplib::Request& req, httplib::Response& res) { tratar(req, res); };
    m_https->srv().Post(".*", h);
}

SefazLocal::~SefazLocal()
{
    // Handlers may be waiting inside tratar. They are released first, and the server is then
    // destroyed while the mutexes and maps they use still exist.
    liberar();
    m_https.reset();
}

void SefazLocal::iniciar(int porta)
{
    m_https->start(porta);
}

void SefazLocal::liberar()
{
    {
        std::lock_guard lk(m_mutex);
        // A latch: nothing in this file sets it back, so later waits in tratar return at once as
        // well. soltar is the one to use for letting held answers go and holding others
        // afterwards.
        m_liberado = true;
    }
    m_cv.notify_all();
}

void SefazLocal::setEstrito(bool v)
{
    std::lock_guard lk(m_mutex);
    // Turns on the schema and signature checks in the handlers that have them. Without it a
    // request is judged by its root, its environment and what the authority holds.
    m_estrito = v;
}

void SefazLocal::setAmbiente(int tpAmb)
{
    std::lock_guard lk(m_mutex);
    // The environment this authority serves, 1 or 2. A request carrying the other tpAmb is
    // answered 252, unless an earlier check or a programmed code settles the reply first.
    m_ambiente = tpAmb;
}

void SefazLocal::setConsultasEmProcessamento(int n)
{
    std::lock_guard lk(m_mutex);
    // Copied into a batch when it is received, so a change leaves the batches already received as
    // they are. With 2, the first two queries of a receipt answer 105 and the third 104.
    m_consultasEmProcessamento = n;
}

void SefazLocal::setTempoMedio(int segundos)
{
    std::lock_guard lk(m_mutex);
    // Sent as tMed in the service status replies and with a batch receipt.
    m_tempoMedio = segundos;
}

void SefazLocal::setRelogio(std::function<QDateTime()> relogio)
{
    std::lock_guard lk(m_mutex);
    // Replaces the clock behind the reply times, for tests that need fixed ones. An empty function
    // brings the system clock back.
    m_relogio = std::move(relogio);
}

void SefazLocal::programar(Servico s, const Roteiro& r)
{
    std::lock_guard lk(m_mutex);
    // A queue per service, used in the order programmed, one for a request that passes the SOAP
    // checks. With the queue empty a default Roteiro applies, which means the normal behaviour.
    m_roteiros[s].push_back(r);
}

QString SefazLocal::url(Servico s) const
{
    const DefServico* d = defDe(s);
    // A service with no row gets a path that tratar does not know, so a call to it ends in a 404.
    return m_https->url(d ? QLatin1String(d->caminho) : QStringLiteral("/ws/desconhecido.asmx"));
}

QString SefazLocal::soapActionDe(Servico s, bool zip)
{
    // WSDL namespace, slash, operation. With zip the operation gets the suffix Zip, as in
    // nfeAutorizacaoLoteZip; tratar accepts that variant for Autorizacao alone.
    const DefServico* d = defDe(s);
    if (!d) return {};
    return wsdlNs(*d) + QLatin1Char('/') + QLatin1String(d->operacao) +
           (zip ? QStringLiteral("Zip") : QString());
}

QStringList SefazLocal::diretorio() const
{
    // Writes the services directory as INI lines. A state's section holds a single Usar line that
    // points to the shared local section: NFe_SP_H refers to NFe_LOCAL_H, where the addresses are.
    // Both environments, H and P, lead to this same server.
    QStringList l;
    l << QStringLiteral("; Diretório de testes: todos os estados no servidor local");
    static const char* const ufs[] = {"AC", "AL", "AM", "AP", "BA", "CE",     "DF",     "ES", "GO",  "MA", "MG",
                                      "MS", "MT", "PA", "PB", "PE", "PI",     "PR",     "RJ", "RN",  "RO", "RR",
                                      "RS", "SC", "SE", "SP", "TO", "SVC-AN", "SVC-RS", "AN", "SVRS"};
    for (const char* modelo : {"NFe", "NFCe"})
        for (const char* amb : {"H", "P"}) {
            const QString local = QStringLiteral("%1_LOCAL_%2").arg(QLatin1String(modelo), QLatin1String(amb));
            for (const char* uf : ufs)
                l << QStringLiteral("[%1_%2_%3]").arg(QLatin1String(modelo), QLatin1String(uf), QLatin1String(amb))
                  << QStringLiteral("Usar=") + local;
            l << QLatin1Char('[') + local + QLatin1Char(']');
            // Entries such as NFeAutorizacao_4.00 with the address of the route. CT-e and MDF-e
            // rows are left out here and get sections of their own below.
            for (const auto& d : kServicos)
                if (!d.cte && !d.mdfe)
                    l << QStringLiteral("%1_%2=%3")
                         .arg(QLatin1String(d.chave), QLatin1String(d.versao), m_https->url(QLatin1String(d.caminho)));
            // The contingency event service of the NFC-e (layout 4.00), on the event route.
            l << QStringLiteral("EventoEPEC_4.00=") +
                     m_https->url(QLatin1String(defDe(Servico::RecepcaoEvento)->caminho));
            // The two consultation addresses belong to the NFC-e sections; the NFe ones go without
            // them.
            if (QLatin1String(modelo) == QLatin1String("NFCe"))
                l << QStringLiteral("URL-QRCode=") + m_https->url(QStringLiteral("/nfce/qrcode"))
                  << QStringLiteral("URL-ConsultaNFCe=") + m_https->url(QStringLiteral("/nfce/consulta"));
        }
    // The CT-e of every state (road and OS share the sections), with the QR base address.
    for (const char* amb : {"H", "P"}) {
        const QString local = QStringLiteral("CTe_LOCAL_%1").arg(QLatin1String(amb));
        for (const char* uf : ufs)
            l << QStringLiteral("[CTe_%1_%2]").arg(QLatin1String(uf), QLatin1String(amb)) << QStringLiteral("Usar=") + local;
        l << QLatin1Char('[') + local + QLatin1Char(']');
        for (const auto& d : kServicos)
            if (d.cte)
                l << QStringLiteral("%1_%2=%3")
                         .arg(QLatin1String(d.chave), QLatin1String(d.versao), m_https->url(QLatin1String(d.caminho)));
        l << QStringLiteral("URL-QRCode_4.00=") + m_https->url(QStringLiteral("/cte/qrcode"));
    }
    // The MDF-e of every state, all on the one authority.
    for (const char* amb : {"H", "P"}) {
        const QString local = QStringLiteral("MDFe_LOCAL_%1").arg(QLatin1String(amb));
        for (const char* uf : ufs)
            l << QStringLiteral("[MDFe_%1_%2]").arg(QLatin1String(uf), QLatin1String(amb)) << QStringLiteral("Usar=") + local;
        l << QLatin1Char('[') + local + QLatin1Char(']');
        for (const auto& d : kServicos)
            if (d.mdfe)
                l << QStringLiteral("%1_%2=%3")
                         .arg(QLatin1String(d.chave), QLatin1String(d.versao), m_https->url(QLatin1String(d.caminho)));
        l << QStringLiteral("URL-QRCode_3.00=") + m_https->url(QStringLiteral("/mdfe/qrcode"));
    }
    return l;
}

void SefazLocal::gravarDiretorio(const QString& arquivo) const
{
    QFile f(arquivo);
    // An earlier file is replaced. Failure to open it raises an exception, so a test stops here
    // and does not go on with an old directory.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EFiscException("SefazLocal: diretório não gravado");
    f.write((diretorio().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

std::vector<SefazLocal::Requisicao> SefazLocal::requisicoes() const
{
    std::lock_guard lk(m_mutex);
    // A copy, which stays valid while more requests arrive. The order is that in which tratar
    // recorded them, once their outcome was known, and that can differ from the order of arrival
    // when several are handled at once.
    return m_reqs;
}

int SefazLocal::contar(Servico s) const
{
    std::lock_guard lk(m_mutex);
    int n = 0;
    // Requests refused with a SOAP fault count too, because the service is set as soon as the path
    // is recognised.
    for (const auto& r : m_reqs) n += r.servico == s ? 1 : 0;
    return n;
}

bool SefazLocal::autorizada(const QString& chave) const
{
    std::lock_guard lk(m_mutex);
    const auto it = m_autorizadas.find(chave);
    // Denied documents are in the same map, so finding the key is not enough. A cancellation does
    // not change the result: it is kept among the events and leaves the protocol as it was.
    return it != m_autorizadas.end() && (it->second.cStat == 100 || it->second.cStat == 150);
}

SefazLocal::Protocolo SefazLocal::protocoloDe(const QString& chave) const
{
    std::lock_guard lk(m_mutex);
    const auto it = m_autorizadas.find(chave);
    // An unknown key gives an empty Protocolo; the event handlers take the empty nProt as "not in
    // the base". It locks m_mutex itself, so the caller must not hold it.
    return it == m_autorizadas.end() ? Protocolo{} : it->second;
}

QString SefazLocal::motivo(int cStat)
{
    // The texts speak of the NF-e. The CT-e and MDF-e tables fall back to this one and swap the
    // document's name. A code with no entry still gets a usable text with its number.
    switch (cStat) {
    case 100:
        return QStringLiteral("Autorizado o uso da NF-e");
    case 103:
        return QStringLiteral("Lote recebido com sucesso");
    case 104:
        return QStringLiteral("Lote processado");
    case 105:
        return QStringLiteral("Lote em processamento");
    case 106:
        return QStringLiteral("Lote não localizado");
    case 107:
        return QStringLiteral("Serviço em Operação");
    case 108:
        return QStringLiteral("Serviço Paralisado Momentaneamente (curto prazo)");
    case 109:
        return QStringLiteral("Serviço Paralisado sem Previsão");
    case 110:
        return QStringLiteral("Uso Denegado");
    case 204:
        return QStringLiteral("Rejeição: Duplicidade de NF-e");
    case 205:
        return QStringLiteral("Rejeição: NF-e está denegada na base de dados da SEFAZ");
    case 215:
        return QStringLiteral("Rejeição: Falha no schema XML");
    case 217:
        return QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ");
    case 225:
        return QStringLiteral("Rejeição: Falha no Schema XML da NFe");
    case 252:
        return QStringLiteral("Rejeição: Ambiente informado diverge do Ambiente de recebimento");
    case 297:
        return QStringLiteral("Rejeição: Assinatura difere do calculado");
    case 301:
        return QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente");
    case 302:
        return QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário");
    default:
        return QStringLiteral("Rejeição: código %1").arg(cStat);
    }
}

QString SefazLocal::agora(const QString& cUF) const
{
    // With the clock at 15:00:00 UTC, state 35 gets 12:00:00-03:00 and state 13 gets
    // 11:00:00-04:00. The offset is appended by hand, and offsetUF deals in whole hours, so the
    // minutes are a fixed 00.
    const QDateTime base = m_relogio ? m_relogio() : QDateTime::currentDateTimeUtc();
    const int off = offsetUF(cUF.toInt());
    const QDateTime local = base.toUTC().toOffsetFromUtc(off);
    const int h = std::abs(off) / 3600;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (off < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
}

QString SefazLocal::verAplic(const QString& cUF) const
{
    // SP_LOCAL_4.00 for state 35; a code without an abbreviation gives SV_LOCAL_4.00.
    const QString uf = siglaUF(cUF.toInt());
    return (uf.isEmpty() ? QStringLiteral("SV") : uf) + QStringLiteral("_LOCAL_4.00");
}

QString SefazLocal::tpAmbResposta(const Roteiro& roteiro) const
{
    // The form TpAmbErrado reports the opposite environment, so an authority on 2 answers 1. The
    // check of the request itself still uses the true m_ambiente.
    const int amb = roteiro.forma == Forma::TpAmbErrado ? (m_ambiente == 1 ? 2 : 1) : m_ambiente;
    return QString::number(amb);
}

// Advances the shared sequence, so the caller has to hold m_mutex.
QString SefazLocal::novoProtocolo(const QString& cUF)
{
    // type 1, state, year, ten-digit sequence
    const QString ano = QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
    // Fifteen digits: state 35 in 2025 with sequence 7 gives 135250000000007. A state code that is
    // empty or short is filled with zeros on the left.
    return QStringLiteral("1") + cUF.rightJustified(2, QLatin1Char('0')).left(2) + ano +
           QString::number(++m_sequencia).rightJustified(10, QLatin1Char('0'));
}

// State, the digit 2 and a twelve-digit sequence: state 35 with sequence 8 gives 352000000000008.
// The sequence is the one novoProtocolo uses, so receipts and protocols leave gaps in each other's
// numbering. The caller holds m_mutex.
QString SefazLocal::novoRecibo(const QString& cUF)
{
    return cUF.rightJustified(2, QLatin1Char('0')).left(2) + QStringLiteral("2") +
           QString::number(++m_sequencia).rightJustified(12, QLatin1Char('0'));
}

QString SefazLocal::cabecalho(const QString& raiz) const
{
    // Version 4.00 with the NF-e namespace. Distribution, registry, events and CSC have other
    // versions and write their opening tag themselves.
    return QStringLiteral("<%1 versao=\"4.00\" xmlns=\"%2\">").arg(raiz, kNs);
}

// Fills the places of a programmed reply. With a protocol, the key, digest, number and time are
// those of the decision; without one, the key and digest come from the request, the number is
// empty and the time is now.
QString SefazLocal::preencher(const QString& modelo, const Requisicao& r, const Protocolo* p, const QString& cUF,
                              const QString& nRec) const
{
    QString t = modelo;
    const QString chave = p ? p->chNFe : valor(r.mensagem, QStringLiteral("chNFe"));
    t.replace(QStringLiteral("{chNFe}"), chave);
    t.replace(QStringLiteral("{digVal}"), p ? p->digVal : valor(r.mensagem, QStringLiteral("DigestValue")));
    t.replace(QStringLiteral("{nProt}"), p ? p->nProt : QString());
    t.replace(QStringLiteral("{dhRecbto}"), p && !p->dhRecbto.isEmpty() ? p->dhRecbto : agora(cUF));
    // The configured environment, also under the form TpAmbErrado: a template that wants a wrong
    // one writes it out.
    t.replace(QStringLiteral("{tpAmb}"), QString::number(m_ambiente));
    t.replace(QStringLiteral("{cUF}"), cUF);
    t.replace(QStringLiteral("{nRec}"), nRec);
    t.replace(QStringLiteral("{verAplic}"), verAplic(cUF));
    return t;
}

// Takes one request from the raw HTTP to the answer. The checks run from the outside in: path,
// action, body element, namespace, compression. The Roteiro is taken from the queue after they
// pass. An exit records the request through registrar or falhaSoap, and forms that hold the answer
// wait at the end, after the decision.
void SefazLocal::tratar(const httplib::Request& req, httplib::Response& res)
{
    m_https->registrar(req);
    bool umaDeCadaVez = false;
    {
        std::lock_guard lk(m_mutex);
        // A pace implies one request at a time, since it could not limit the rate if answers were
        // prepared side by side.
        umaDeCadaVez = m_umaDeCadaVez || m_atrasoPorResposta > 0;
    }
    // Declared before ritmo and so destroyed after it: the sleep in that destructor runs with the
    // lock still held and spaces the answers out. It stays unlocked when requests may run in
    // parallel.
    std::unique_lock serie(m_tratamento, std::defer_lock);
    if (umaDeCadaVez) serie.lock();
    // The pace: the answer leaves no sooner than the pace after its handling began, the
    // authority's own work counted in that time (not added to it), so a pace of 2 ms is 500
    // answers a second while that work takes less. Ran as the last thing while `serie` is held.
    int atraso = 0;
    {
        std::lock_guard lk(m_mutex);
        atraso = m_atrasoPorResposta;
    }
    // Does its work in the destructor, so that the pace and the time count apply on whichever
    // return tratar takes.
    struct Ritmo
    {
        SefazLocal* dono;
        bool emSerie;
        int atrasoMs;
        // Taken once the series lock is held, so time spent queuing behind other requests is not
        // part of the pace.
        std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
        ~Ritmo()
        {
            // Sleeps until a fixed moment: with a pace of 2 ms and 0.5 ms of work it sleeps 1.5
            // ms, and when the work took 3 ms it does not sleep.
            if (atrasoMs > 0) std::this_thread::sleep_until(inicio + std::chrono::milliseconds(atrasoMs));
            if (emSerie) {
                // The time counted includes the sleep above, so it shows how long the series was
                // busy, pace and work together.
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - inicio)
                                    .count();
                std::lock_guard lk(dono->m_mutex);
                dono->m_emSerieNs += ns;
                ++dono->m_emSerieTratadas;
            }
        }
    } ritmo{this, umaDeCadaVez, atraso};

    Requisicao r;
    r.path = req.path;
    r.envelope = QString::fromUtf8(req.body.data(), qsizetype(req.body.size()));
    QString acao = QString::fromStdString(req.get_header_value("SOAPAction")).trimmed();
    // SOAP 1.2 has no SOAPAction header and carries the action as a parameter of the Content-Type,
    // so that is the second place to look.
    if (acao.isEmpty()) {
        static const QRegularExpression reAcao(QStringLiteral("action=\"?([^\";]+)\"?"));
        const auto m = reAcao.match(QString::fromStdString(req.get_header_value("Content-Type")));
        if (m.hasMatch()) acao = m.captured(1);
    }
    // The header value may come in quotes. The length test keeps a lone quote from being taken as
    // both the opening and the closing one.
    if (acao.startsWith(QLatin1Char('"')) && acao.endsWith(QLatin1Char('"')) && acao.size() >= 2)
        acao = acao.mid(1, acao.size() - 2);
    r.soapAction = acao;
    if (req.ssl) {
        // Returns a reference of its own, which X509_free gives back below. A client that sent no
        // certificate leaves clienteSubject empty.
        if (X509* peer = SSL_get_peer_certificate(req.ssl)) {
            char buf[512] = {};
            X509_NAME_oneline(X509_get_subject_name(peer), buf, sizeof buf);
            r.clienteSubject = QString::fromUtf8(buf);
            X509_free(peer);
        }
    }

    // Stores a copy of r as it stands at the moment of the call, so fields set later would be lost
    // from the record. On each path it runs once.
    auto registrar = [this, &r]() {
        std::lock_guard lk(m_mutex);
        m_reqs.push_back(r);
    };
    // Answers with HTTP 500 and a fault, and records the request. The caller has to return right
    // after it, or the request would be recorded twice.
    auto falhaSoap = [&](const QString& texto) {
        res.status = 500;
        res.set_content(soapFault(texto).toStdString(), "application/soap+xml; charset=utf-8");
        registrar();
    };

    // Route: the path names the service; the SOAP action and the body element's namespace
    // must be that service's.
    const DefServico* d = defDoCaminho(req.path);
    if (!d) {
        // No service is known here, so there is no SOAP answer to give; the request is recorded
        // with its path and envelope.
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        registrar();
        return;
    }
    r.servico = d->servico;
    const QString ns = wsdlNs(*d);
    const QString acaoNormal = soapActionDe(d->servico);
    // The compressed variant exists for the NF-e authorisation; the same suffix on another service
    // is refused below as an unknown action.
    const bool acaoZip = d->servico == Servico::Autorizacao && acao == soapActionDe(d->servico, true);
    if (acao != acaoNormal && !acaoZip) {
        falhaSoap(QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.").arg(acao));
        return;
    }
    // Captures: 1 the prefix, 2 the element's name, 3 its namespace, 4 the message. The closing
    // tag must repeat the name, and the xmlns has to be the first attribute. The message may span
    // lines, hence the dot option.
    static const QRegularExpression reCorpo(
        QStringLiteral(
            "<(?:[A-Za-z0-9_]+:)?Body[^>]*>\\s*<(?:([A-Za-z0-9_]+):)?(nfeDadosMsg(?:Zip)?|cteDadosMsg|mdfeDadosMsg)\\s+xmlns(?::[A-Za-z0-9_]+)?=\"([^\"]*)\"[^>]*>(.*)</(?:[A-Za-z0-9_]+:)?\\2>\\s*</(?:[A-Za-z0-9_]+:)?Body>"),
        QRegularExpression::DotMatchesEverythingOption);
    // The services whose WSDL wraps the message in the operation's element (distribution;
    // the registry query of Mato Grosso): <operation xmlns="ns"><nfeDadosMsg>...</nfeDadosMsg></operation>.
    static const QRegularExpression reEmbrulhado(
        QStringLiteral(
            "<(?:[A-Za-z0-9_]+:)?Body[^>]*>\\s*<(?:[A-Za-z0-9_]+:)?(nfeDistDFeInteresse|consultaCadastro)\\s+xmlns(?::[A-Za-z0-9_]+)?=\"([^\"]*)\"[^>]*>\\s*<(?:[A-Za-z0-9_]+:)?nfeDadosMsg(?:\\s[^>]*)?>(.*)</(?:[A-Za-z0-9_]+:)?nfeDadosMsg>\\s*</(?:[A-Za-z0-9_]+:)?\\1>\\s*</(?:[A-Za-z0-9_]+:)?Body>"),
        QRegularExpression::DotMatchesEverythingOption);
    // The two patterns number their captures differently: the namespace is 3 in the plain form and
    // 2 in the wrapped one, and the message is 4 or 3. Whoever changes a group must change the
    // readers below.
    auto m = reCorpo.match(r.envelope);
    QString nsCorpo;
    if (m.hasMatch()) {
        nsCorpo = m.captured(3);
    } else {
        m = reEmbrulhado.match(r.envelope);
        if (!m.hasMatch()) {
            falhaSoap(QStringLiteral("Corpo SOAP sem nfeDadosMsg"));
            return;
        }
        nsCorpo = m.captured(2);
    }
    // Catches a client that posts to the right address with the namespace of another service.
    if (nsCorpo != ns) {
        falhaSoap(QStringLiteral("Namespace do corpo %1 não é o do serviço %2").arg(nsCorpo, ns));
        return;
    }
    // Despite its name this also covers the MDF-e reception: the three take one compressed
    // document for each request.
    const bool recepcaoCTe = d->servico == Servico::CTeRecepcao || d->servico == Servico::CTeRecepcaoOS ||
                             d->servico == Servico::MDFeRecepcao;
    if (d->mdfe) {
        // mdfeCabecMsg where the WSDL has it: cUF and versaoDados.
        static const QRegularExpression reCab(
            QStringLiteral("<(?:[A-Za-z0-9_]+:)?Header[^>]*>\\s*<(?:[A-Za-z0-9_]+:)?mdfeCabecMsg\\s+xmlns=\"([^\"]*)\"[^>]*>(.*)</(?:[A-Za-z0-9_]+:)?mdfeCabecMsg>"),
            QRegularExpression::DotMatchesEverythingOption);
        const auto c = reCab.match(r.envelope);
        if (d->cabecalho) {
            // The header must be there, in the service's namespace and with the version of the
            // table's row, 3.00.
            if (!c.hasMatch() || c.captured(1) != ns || valor(c.captured(2), QStringLiteral("versaoDados")) != QLatin1String(d->versao)) {
                falhaSoap(QStringLiteral("Cabeçalho mdfeCabecMsg ausente ou inválido"));
                return;
            }
            // Kept for the handlers, which use it as the answering state or compare it with the
            // state in the key. It stays empty for services without a header.
            r.cUFCabecalho = valor(c.captured(2), QStringLiteral("cUF"));
        }
    }
    const QString elementoEsperado = d->mdfe ? QStringLiteral("mdfeDadosMsg") : QStringLiteral("cteDadosMsg");
    // Tells by the pattern that matched which form the body had. The wrapped form names its
    // operation, so the test of the element's name is not needed for it.
    if (m.regularExpression() == reEmbrulhado) {
        r.mensagem = m.captured(3).trimmed();
    } else if ((d->cte || d->mdfe) != (m.captured(2) == elementoEsperado) ||
               (!d->cte && !d->mdfe && !m.captured(2).startsWith(QLatin1String("nfe")))) {
        // CT-e and MDF-e services take their own element and NF-e services one that starts with
        // nfe. A cteDadosMsg on an NF-e route ends here even when its namespace is the right one.
        falhaSoap(QStringLiteral("Elemento %1 não corresponde ao serviço").arg(m.captured(2)));
        return;
    } else if (d->cte || d->mdfe) {
        r.mensagem = m.captured(4).trimmed();
        // The receptions take the document compressed (gzip) in Base64, as the WSDL's string.
        if (recepcaoCTe) {
            r.zipado = true;
            bool ok = false;
            // Strict decoding: a character outside Base64 makes the result empty, ok stays false
            // and the request is refused.
            const auto b64 = QByteArray::fromBase64Encoding(r.mensagem.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            const QByteArray bytes = b64 ? FiscCodificacao::DescompactarGZip(b64.decoded, &ok) : QByteArray();
            if (!ok) {
                falhaSoap(QStringLiteral("Conteúdo compactado inválido"));
                return;
            }
            r.mensagem = QString::fromUtf8(bytes).trimmed();
            // The handlers work on the bare document, so an XML declaration is cut off up to and
            // including its closing mark.
            if (r.mensagem.startsWith(QLatin1String("<?xml")))
                r.mensagem = r.mensagem.mid(r.mensagem.indexOf(QLatin1String("?>")) + 2);
        }
    } else {
        r.zipado = m.captured(2) == QLatin1String("nfeDadosMsgZip");
        // Element and action must agree: nfeDadosMsgZip with the Zip action, nfeDadosMsg with the
        // plain one. Either mixture is refused.
        if (r.zipado != acaoZip) {
            falhaSoap(QStringLiteral("Elemento %1 não corresponde à ação %2").arg(m.captured(2), acao));
            return;
        }
        r.mensagem = m.captured(4).trimmed();
        if (r.zipado) {
            bool ok = false;
            const QByteArray bytes =
                FiscCodificacao::DescompactarGZip(QByteArray::fromBase64(r.mensagem.toLatin1()), &ok);
            if (!ok) {
                falhaSoap(QStringLiteral("Conteúdo compactado inválido"));
                return;
            }
            r.mensagem = QString::fromUtf8(bytes);
            if (r.mensagem.startsWith(QLatin1String("<?xml")))
                r.mensagem = r.mensagem.mid(r.mensagem.indexOf(QLatin1String("?>")) + 2);
        }
    }
    // Used by the CT-e and MDF-e handlers, which refuse a message whose root is not the document
    // they take.
    r.raiz = raizDe(r.mensagem);

    Roteiro roteiro;
    {
        std::lock_guard lk(m_mutex);
        // Taken after the SOAP checks, so a refused request does not use up a programmed Roteiro.
        // An empty queue leaves the default one.
        auto& fila = m_roteiros[d->servico];
        if (!fila.empty()) {
            roteiro = fila.front();
            fila.pop_front();
        }
    }

    // The first three forms answer without calling responder, so the authority's data stays as it
    // was and a repeat of the request is decided afresh. Atrasar waits here, before the decision;
    // the forms not listed change the reply further down.
    switch (roteiro.forma) {
    case Forma::Http500:
        res.status = 500;
        res.set_content("Erro interno do servidor", "text/plain");
        registrar();
        return;
    case Forma::SoapFault:
        falhaSoap(QStringLiteral("Falha interna do autorizador"));
        return;
    case Forma::FecharConexao:
        // Announces 100000 bytes and then delivers none: the provider's false makes the server
        // drop the connection, so the client sees an answer that breaks off.
        res.set_content_provider(100000, "application/soap+xml; charset=utf-8",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        registrar();
        return;
    case Forma::Atrasar: {
        std::unique_lock lk(m_mutex);
        // The wait lets go of m_mutex, so other requests can go on reading and writing. It ends
        // after the delay, or sooner through liberar.
        m_cv.wait_for(lk, std::chrono::milliseconds(roteiro.atrasoMs), [this] { return m_liberado; });
        break;
    }
    default:
        break;
    }
    Resposta resp = responder(r, roteiro);
    // A handler reports a failure of the service by a status other than 200; its message is then
    // the plain text of the fault and not XML.
    if (resp.http != 200) {
        falhaSoap(resp.mensagem);
        return;
    }
    QString msg = resp.mensagem;
    // Changes the digest in the reply alone. The protocol kept in the base has the document's own
    // digest, so a later query shows that one.
    if (roteiro.forma == Forma::DigestDiferente) {
        static const QRegularExpression reDig(QStringLiteral("<digVal>[^<]*</digVal>"));
        msg.replace(reDig, QStringLiteral("<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal>"));
    }
    // The message is kept before the body is cut or padded, so a test can compare what was decided
    // with what the client could read.
    r.resposta = msg;
    r.cStat = resp.cStat;
    std::string corpo = envelope(ns, msg, roteiro.forma, elementoResultado(d->servico)).toStdString();
    // Sixty per cent of the bytes, with a content length to match: the HTTP answer is complete and
    // the XML in it is not. The cut may fall inside a tag or a character.
    if (roteiro.forma == Forma::Truncada)
        corpo.resize(corpo.size() * 6 / 10);
    else if (roteiro.forma == Forma::Gigante)
        corpo.append(size_t(25) * 1024 * 1024, ' ');
    // The decision is already kept, but the client gets 60% of the announced length. It cannot
    // know the outcome from this answer and has to ask for it, or send again and be told of the
    // duplicate.
    if (roteiro.forma == Forma::DecidirEFechar) {
        const std::string parte = corpo.substr(0, corpo.size() * 6 / 10);
        res.set_content_provider(corpo.size(), "application/soap+xml; charset=utf-8",
                                 [parte](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false; // the rest never comes
                                     sink.write(parte.data(), parte.size());
                                     return true;
                                 });
        registrar();
        return;
    }
    res.set_content(corpo, "application/soap+xml; charset=utf-8");
    // Recorded before the waits below, so requisicoes() already shows a request whose answer is
    // still held.
    registrar();
    // The server sends the answer when this function returns, so waiting here delays what the
    // client sees but not the decision. The series lock is let go first, or the other requests
    // would wait as well.
    if (roteiro.forma == Forma::DecidirEAtrasar) {
        if (serie.owns_lock()) serie.unlock();
        std::unique_lock lk(m_mutex);
        m_cv.wait_for(lk, std::chrono::milliseconds(roteiro.atrasoMs), [this] { return m_liberado; });
    }
    if (roteiro.forma == Forma::Segurar) {
        // The decision is taken and remembered; only the answer waits.
        if (serie.owns_lock()) serie.unlock();
        std::unique_lock lk(m_mutex);
        // Remembers the release count at the moment of being held. Waiting for a change of the
        // count means a soltar from before this point does not let the answer go.
        const quint64 geracao = m_geracaoSoltar;
        ++m_seguradas;
        // Wakes aguardarSegurada, which waits on the same condition variable for m_seguradas to
        // rise.
        m_cv.notify_all();
        m_cv.wait(lk, [this, geracao] { return m_geracaoSoltar != geracao || m_liberado; });
        --m_seguradas;
    }
}

bool SefazLocal::aguardarSegurada(int ms)
{
    std::unique_lock lk(m_mutex);
    // True as soon as at least one answer is held, also when that was so before the call; false
    // when the time runs out. A test calls it to be sure the decision was taken before it goes on.
    return m_cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return m_seguradas > 0; });
}

void SefazLocal::soltar()
{
    {
        std::lock_guard lk(m_mutex);
        // A count and not a flag: the answers held now see it change and leave, while one held
        // later waits for the next call.
        ++m_geracaoSoltar;
    }
    m_cv.notify_all();
}

void SefazLocal::setAtrasoPorResposta(int ms)
{
    std::lock_guard lk(m_mutex);
    // In milliseconds. A value above 0 also makes tratar handle requests one at a time; 0 turns
    // the pace off.
    m_atrasoPorResposta = ms;
}

int SefazLocal::autorizacoes(const QString& chave) const
{
    int n = 0;
    // Works on a copy, because requisicoes() takes the lock itself. It counts requests and not
    // documents, and a batch answered with a receipt is left out since its protocols come with a
    // later query. The key is looked for with NFe in front, as it stands in the Id. An empty key
    // counts for all documents.
    for (const Requisicao& r : requisicoes())
        if (r.servico == Servico::Autorizacao && r.resposta.contains(QLatin1String("<cStat>100</cStat>")) &&
            (chave.isEmpty() || r.mensagem.contains(QStringLiteral("NFe") + chave)))
            ++n;
    return n;
}

SefazLocal::TempoEmSerie SefazLocal::tempoEmSerie() const
{
    std::lock_guard lk(m_mutex);
    // Both figures are read under one lock, so they belong together and an average of them is
    // sound. Nanoseconds become seconds.
    return {m_emSerieTratadas, m_emSerieNs / 1e9};
}

void SefazLocal::setUmaDeCadaVez(bool v)
{
    std::lock_guard lk(m_mutex);
    // Read at the start of a request, so those already being handled keep the mode they began
    // with.
    m_umaDeCadaVez = v;
}

SefazLocal::Resposta SefazLocal::responder(Requisicao& r, const Roteiro& roteiro)
{
    // What a service answers depends on what the authority holds and changes it (a key's first
    // send authorises it, the second is a duplicate): one decision at a time.
    std::lock_guard decisao(m_decisao);
    switch (r.servico) {
    case Servico::StatusServico:
        return status(r, roteiro);
    case Servico::Autorizacao:
        return autorizacao(r, roteiro);
    case Servico::RetAutorizacao:
        return retAutorizacao(r, roteiro);
    case Servico::ConsultaProtocolo:
        return consulta(r, roteiro);
    case Servico::DistribuicaoDFe:
        return distribuicao(r, roteiro);
    case Servico::ConsultaCadastro:
        return cadastro(r, roteiro);
    case Servico::AdministrarCSC:
        return csc(r, roteiro);
    case Servico::RecepcaoEvento:
        // Events and voided ranges with a programmed model skip their handler and are filled in at
        // the end, so nothing is checked or registered for them. The other handlers deal with a
        // model themselves.
        if (roteiro.modelo.isEmpty()) return evento(r, roteiro);
        break;
    case Servico::Inutilizacao:
        if (roteiro.modelo.isEmpty()) return inutilizacao(r, roteiro);
        break;
    case Servico::CTeStatusServico:
        return cteStatus(r, roteiro);
    case Servico::CTeRecepcao:
    case Servico::CTeRecepcaoOS:
        return cteRecepcao(r, roteiro);
    case Servico::CTeConsulta:
        return cteConsulta(r, roteiro);
    case Servico::CTeRecepcaoEvento:
        return cteEvento(r, roteiro);
    case Servico::MDFeStatusServico:
        return mdfeStatus(r, roteiro);
    case Servico::MDFeRecepcao:
        return mdfeRecepcao(r, roteiro);
    case Servico::MDFeConsulta:
        return mdfeConsulta(r, roteiro);
    case Servico::MDFeRecepcaoEvento:
        return mdfeEvento(r, roteiro);
    case Servico::MDFeConsNaoEnc:
        return mdfeNaoEncerrados(r, roteiro);
    default:
        break;
    }
    if (!roteiro.modelo.isEmpty()) {
        // The status is read back out of the filled model, so the record shows what the client was
        // told. Without a state in the request 35 is used.
        const QString cUF = valor(r.mensagem, QStringLiteral("cUF"));
        Resposta resp;
        resp.mensagem = preencher(roteiro.modelo, r, nullptr, cUF.isEmpty() ? QStringLiteral("35") : cUF, QString());
        resp.cStat = valor(resp.mensagem, QStringLiteral("cStat")).toInt();
        return resp;
    }
    // tratar turns this into a SOAP fault with the same text.
    return Resposta{500, QStringLiteral("Serviço não implementado no autorizador local"), 0};
}

SefazLocal::Resposta SefazLocal::status(Requisicao& r, const Roteiro& roteiro)
{
    QString cUF = valor(r.mensagem, QStringLiteral("cUF"));
    if (cUF.isEmpty()) cUF = QStringLiteral("35");
    // Order of precedence: a schema error gives 215 over whatever was programmed; the environment
    // is compared after that and replaces nothing but a plain 107. A programmed 108 thus stays 108
    // with the wrong tpAmb.
    int cStat = roteiro.cStat ? roteiro.cStat : 107;
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("consStatServ_v4.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    if (cStat == 107 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    Resposta resp;
    resp.cStat = cStat;
    if (!roteiro.modelo.isEmpty()) {
        resp.mensagem = preencher(roteiro.modelo, r, nullptr, cUF, QString());
        return resp;
    }
    resp.mensagem = cabecalho(QStringLiteral("retConsStatServ")) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
                    QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) + QStringLiteral("</verAplic><cStat>") +
                    QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    (roteiro.xMotivo.isEmpty() ? motivo(cStat) : roteiro.xMotivo) + QStringLiteral("</xMotivo><cUF>") +
                    cUF + QStringLiteral("</cUF><dhRecbto>") + agora(cUF) + QStringLiteral("</dhRecbto><tMed>") +
                    QString::number(m_tempoMedio) + QStringLiteral("</tMed></retConsStatServ>");
    return resp;
}

// Settles one document and builds its protocol. A key already in the base is a duplicate;
// otherwise a failed signature, the programmed code or 100 decides, in that order. Documents that
// get a number are kept. It takes m_mutex itself, so the caller must not hold it, and relies on
// m_decisao, held by responder, to keep two sends of one key from both being new.
SefazLocal::Protocolo SefazLocal::decidir(const QString& nfe, const QString& cUF, const Roteiro& roteiro,
                                          bool assinaturaFalhou, int cStatFalha, bool cte, bool mdfe)
{
    Protocolo p;
    static const QRegularExpression reId(QStringLiteral("<infNFe[^>]*\\sId=\"NFe(\\d{44})\""));
    static const QRegularExpression reIdCTe(QStringLiteral("<infCte[^>]*\\sId=\"CTe(\\d{44})\""));
    static const QRegularExpression reIdMDFe(QStringLiteral("<infMDFe[^>]*\\sId=\"MDFe(\\d{44})\""));
    const QString doc = mdfe ? QStringLiteral("MDFe") : cte ? QStringLiteral("CTe") : QStringLiteral("NFe");
    const QString versaoProt = mdfe ? QStringLiteral("3.00") : QStringLiteral("4.00");
    // The reason texts name the NF-e; the other two families get theirs by replacing that name.
    auto texto = [cte, mdfe](int c) {
        return mdfe  ? motivo(c).replace(QStringLiteral("NF-e"), QStringLiteral("MDF-e"))
               : cte ? motivo(c).replace(QStringLiteral("NF-e"), QStringLiteral("CT-e"))
                     : motivo(c);
    };
    // The 44 digits of the key come from the Id of the signed group, without its letters. Without
    // such an Id the key stays empty.
    p.chNFe = (mdfe ? reIdMDFe : cte ? reIdCTe : reId).match(nfe).captured(1);
    p.digVal = valor(nfe, QStringLiteral("DigestValue"));
    p.dhRecbto = agora(cUF);
    {
        std::lock_guard lk(m_mutex);
        const auto it = m_autorizadas.find(p.chNFe);
        if (it != m_autorizadas.end()) {
            const Protocolo& antes = it->second;
            const bool autorizadaAntes = antes.cStat == 100 || antes.cStat == 150;
            // 204 for a document authorised before and 205 for one that was denied. Rejected
            // documents are not in the map, so a corrected one can be sent again under the same
            // key.
            p.cStat = autorizadaAntes ? 204 : 205;
            p.xMotivo = autorizadaAntes
                            ? texto(204) + QStringLiteral(" [nProt:%1][dhAut:%2]").arg(antes.nProt, antes.dhRecbto)
                            : texto(205);
        }
    }
    // Skipped for a duplicate: not even a programmed code replaces 204 or 205. p.nProt stays empty
    // then, and so the entry from the first send is left untouched.
    if (p.cStat == 0) {
        if (assinaturaFalhou)
            p.cStat = cStatFalha;
        else if (roteiro.cStatProtocolo)
            p.cStat = roteiro.cStatProtocolo;
        else
            p.cStat = 100;
        // A programmed reason goes with the programmed protocol code. When something else decided,
        // such as a signature failure, the table's text for that code is used.
        p.xMotivo = roteiro.xMotivo.isEmpty() || p.cStat != roteiro.cStatProtocolo ? texto(p.cStat) : roteiro.xMotivo;
        // Authorised (also out of time) and denied documents get a protocol number and stay in the base.
        if (p.cStat == 100 || p.cStat == 150 || p.cStat == 110 || p.cStat == 301 || p.cStat == 302) {
            std::lock_guard lk(m_mutex);
            p.nProt = novoProtocolo(cUF);
        }
    }
    // The Id and nProt appear when a number was given, and digVal when the document has a digest.
    // The family's name goes into the tags, making protNFe with chNFe, or protCTe with chCTe.
    QString x = QStringLiteral("<prot%1 versao=\"%2\"><infProt").arg(doc, versaoProt);
    if (!p.nProt.isEmpty()) x += QStringLiteral(" Id=\"ID%1\"").arg(p.nProt);
    x += QStringLiteral("><tpAmb>") + tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) +
         QStringLiteral("</verAplic><ch%1>").arg(doc) + p.chNFe + QStringLiteral("</ch%1><dhRecbto>").arg(doc) + p.dhRecbto +
         QStringLiteral("</dhRecbto>");
    if (!p.nProt.isEmpty()) x += QStringLiteral("<nProt>") + p.nProt + QStringLiteral("</nProt>");
    if (!p.digVal.isEmpty()) x += QStringLiteral("<digVal>") + p.digVal + QStringLiteral("</digVal>");
    x += QStringLiteral("<cStat>") + QString::number(p.cStat) + QStringLiteral("</cStat><xMotivo>") + p.xMotivo +
         QStringLiteral("</xMotivo></infProt></prot%1>").arg(doc);
    // Kept as text, so the later queries of the document return the protocol exactly as it was
    // first answered, with its time and number.
    p.xml = x;
    if (!p.nProt.isEmpty()) {
        std::lock_guard lk(m_mutex);
        // The key was not in the map when this document was looked up, and m_decisao has kept
        // other decisions out since, so this adds an entry and replaces none.
        m_autorizadas.emplace(p.chNFe, p);
    }
    return p;
}

// Handles a batch in two layers: the batch gets a status of its own and, when that is 103 or 104,
// its documents are decided one by one. A synchronous request gets a protocol back at once;
// otherwise the protocols wait under a receipt for retAutorizacao.
SefazLocal::Resposta SefazLocal::autorizacao(Requisicao& r, const Roteiro& roteiro)
{
    const QStringList nfes = elementos(r.mensagem, QStringLiteral("NFe"));
    QString cUF;
    if (!nfes.isEmpty()) {
        // The state is the first two digits of the first document's key; the whole batch answers
        // for that state, or for 35 when no key is found.
        static const QRegularExpression reId(QStringLiteral("Id=\"NFe(\\d\\d)"));
        cUF = reId.match(nfes.first()).captured(1);
    }
    if (cUF.isEmpty()) cUF = QStringLiteral("35");
    const bool sincrono = valor(r.mensagem, QStringLiteral("indSinc")) == QLatin1String("1");

    // A programmed code replaces the normal one. If it is not 103 or 104, the documents are not
    // decided and their keys stay free.
    int cStatLote = roteiro.cStat ? roteiro.cStat : (sincrono ? 104 : 103);
    // One flag for each document, at the same index as nfes; the decision loop below reads it by
    // that index.
    std::vector<bool> assinaturaFalhou(size_t(nfes.size()), false);
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("enviNFe_v4.00.xsd"));
        if (!r.errosSchema.isEmpty()) {
            // 215 says that the batch fails as a whole. If a document fails on its own when
            // checked apart, the more precise 225 takes its place.
            cStatLote = 215;
            for (const QString& nfe : nfes)
                if (!validar(nfe, QStringLiteral("nfe_v4.00.xsd")).isEmpty()) cStatLote = 225;
        }
        // A bad signature does not reject the batch: it is noted for its document, which then gets
        // 297 from decidir while the others are decided as usual.
        for (qsizetype i = 0; i < nfes.size(); ++i) {
            const Xmlsec x = xmlsecVerifica(nfes[i], kNs + QStringLiteral(":infNFe"));
            if (!x.ok) {
                assinaturaFalhou[size_t(i)] = true;
                r.errosAssinatura << x.saida;
            }
        }
    }
    for (const QString& nfe : nfes)
        if (cStatLote == 103 || cStatLote == 104) {
            static const QRegularExpression reAmb(QStringLiteral("<ide>.*?<tpAmb>(\\d)</tpAmb>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
            // One document of the wrong environment turns the whole batch down. The loop's
            // condition leaves a 215, 225 or programmed rejection as it is and stops looking after
            // the first 252.
            if (reAmb.match(nfe).captured(1) != QString::number(m_ambiente)) cStatLote = 252;
        }

    Resposta resp;
    resp.cStat = cStatLote;
    // A programmed reason belongs to the batch, unless a protocol code was programmed too: then it
    // goes to the protocol, and the batch has the text of its own code.
    QString corpo = cabecalho(QStringLiteral("retEnviNFe")) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
                    QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) + QStringLiteral("</verAplic><cStat>") +
                    QString::number(cStatLote) + QStringLiteral("</cStat><xMotivo>") +
                    (roteiro.xMotivo.isEmpty() || roteiro.cStatProtocolo ? motivo(cStatLote) : roteiro.xMotivo) +
                    QStringLiteral("</xMotivo><cUF>") + cUF + QStringLiteral("</cUF><dhRecbto>") + agora(cUF) +
                    QStringLiteral("</dhRecbto>");
    const Protocolo* primeiro = nullptr;
    std::vector<Protocolo> protocolos;
    QString nRec;
    // The documents are decided and kept on reception, also in the asynchronous case. A query by
    // key therefore finds them before the receipt has been asked for.
    if (cStatLote == 103 || cStatLote == 104) {
        for (qsizetype i = 0; i < nfes.size(); ++i)
            protocolos.push_back(decidir(nfes[i], cUF, roteiro, assinaturaFalhou[size_t(i)], 297));
        // Taken after the loop, because push_back may move the elements and leave an earlier
        // pointer dangling.
        if (!protocolos.empty()) primeiro = &protocolos.front();
    }
    if (cStatLote == 103) {
        std::lock_guard lk(m_mutex);
        nRec = novoRecibo(cUF);
        Lote lote;
        // The batch keeps copies of the protocols, so the answer to the receipt is fixed now,
        // whatever happens to the documents later.
        lote.protocolos = protocolos;
        lote.consultasRestantes = m_consultasEmProcessamento;
        lote.cUF = cUF;
        m_lotes[nRec] = lote;
        corpo += QStringLiteral("<infRec><nRec>") + nRec + QStringLiteral("</nRec><tMed>") +
                 QString::number(m_tempoMedio) + QStringLiteral("</tMed></infRec>");
    } else if (cStatLote == 104 && primeiro) {
        // The synchronous reply has room for one protocol, that of the first document.
        corpo += primeiro->xml;
    }
    corpo += QStringLiteral("</retEnviNFe>");
    resp.mensagem = roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, primeiro, cUF, nRec);
    return resp;
}

// Answers for a receipt: 106 when it is unknown, 105 while the batch still has queries to wait
// out, then 104 with the protocols. The batch is not removed, so the receipt can be asked for
// again with the same result.
SefazLocal::Resposta SefazLocal::retAutorizacao(Requisicao& r, const Roteiro& roteiro)
{
    const QString nRec = valor(r.mensagem, QStringLiteral("nRec"));
    Lote lote;
    bool achou = false;
    int cStat = 0;
    {
        std::lock_guard lk(m_mutex);
        const auto it = m_lotes.find(nRec);
        if (it != m_lotes.end()) {
            achou = true;
            if (it->second.consultasRestantes > 0) {
                // With consultasRestantes at 2 the first two queries take it to 1 and 0 and answer
                // 105; the third finds 0 and answers 104. A query with a programmed code uses one
                // up as well, because that code is applied later.
                --it->second.consultasRestantes;
                cStat = 105;
            } else {
                cStat = 104;
            }
            // A copy, so the reversal further down leaves the stored order alone.
            lote = it->second;
        }
    }
    // An unknown receipt still tells its state: its first two digits.
    const QString cUF = achou ? lote.cUF : nRec.left(2);
    if (!achou) cStat = 106;
    if (roteiro.cStat) cStat = roteiro.cStat;
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("consReciNFe_v4.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    // The environment is compared for a finished batch alone; 105 and 106 go out whatever the
    // request says.
    if (cStat == 104 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;

    Resposta resp;
    resp.cStat = cStat;
    QString corpo = cabecalho(QStringLiteral("retConsReciNFe")) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
                    QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) + QStringLiteral("</verAplic><nRec>") + nRec +
                    QStringLiteral("</nRec><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    (roteiro.xMotivo.isEmpty() ? motivo(cStat) : roteiro.xMotivo) + QStringLiteral("</xMotivo><cUF>") +
                    cUF + QStringLiteral("</cUF><dhRecbto>") + agora(cUF) + QStringLiteral("</dhRecbto>");
    if (cStat == 104) {
        // Lets a test see whether the client matches protocols to documents by key and not by
        // position.
        if (roteiro.ordemInversa) std::reverse(lote.protocolos.begin(), lote.protocolos.end());
        for (const Protocolo& p : lote.protocolos) corpo += p.xml;
    }
    corpo += QStringLiteral("</retConsReciNFe>");
    resp.mensagem =
        roteiro.modelo.isEmpty()
            ? corpo
            : preencher(roteiro.modelo, r, lote.protocolos.empty() ? nullptr : &lote.protocolos.front(), cUF, nRec);
    return resp;
}

// Tells how a document stands from two sources: its protocol and the events registered on its key.
// The protocol itself is not changed by a cancellation, so the status 101 is worked out anew on
// each query.
SefazLocal::Resposta SefazLocal::consulta(Requisicao& r, const Roteiro& roteiro)
{
    const QString chave = valor(r.mensagem, QStringLiteral("chNFe"));
    const QString cUF = chave.left(2).isEmpty() ? QStringLiteral("35") : chave.left(2);
    Protocolo p;
    bool achou = false;
    {
        std::lock_guard lk(m_mutex);
        const auto it = m_autorizadas.find(chave);
        if (it != m_autorizadas.end()) {
            p = it->second;
            achou = true;
        }
    }
    // The status starts as the one in the document's protocol, so a denied document shows its
    // denial.
    int cStat = achou ? p.cStat : 217;
    // The events registered on the key; a registered cancellation cancels the document.
    QStringList eventosDaChave;
    bool cancelada = false;
    {
        std::lock_guard lk(m_mutex);
        // Rejected events are in the list too, with an empty xml; that text marks the registered
        // ones. Both 110111 and 110112 count as a cancellation of an NF-e.
        for (const EventoRecebido& e : m_eventos)
            if (e.chNFe == chave && !e.xml.isEmpty()) {
                eventosDaChave << e.xml;
                cancelada = cancelada || e.tpEvento == QLatin1String("110111") || e.tpEvento == QLatin1String("110112");
            }
    }
    // An authorised document can be cancelled; an event on an unknown or denied key leaves the
    // status alone.
    cancelada = cancelada && achou && cStat == 100;
    if (cancelada) cStat = 101;
    if (roteiro.cStat) cStat = roteiro.cStat;
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("consSitNFe_v4.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    // The environment outranks a programmed code here, and a schema error outranks both.
    if (cStat != 215 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;

    Resposta resp;
    resp.cStat = cStat;
    // The reason comes from the first that applies: the programmed text, the cancellation text
    // (motivo has no entry for 101), the reason in the document's own protocol, or the table.
    QString corpo =
        cabecalho(QStringLiteral("retConsSitNFe")) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
        QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) + QStringLiteral("</verAplic><cStat>") +
        QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
        (roteiro.xMotivo.isEmpty() ? (cancelada && cStat == 101   ? QStringLiteral("Cancelamento de NF-e homologado")
                                      : achou && cStat == p.cStat ? p.xMotivo
                                                                  : motivo(cStat))
                                   : roteiro.xMotivo) +
        QStringLiteral("</xMotivo><cUF>") + cUF + QStringLiteral("</cUF><dhRecbto>") + agora(cUF) +
        QStringLiteral("</dhRecbto><chNFe>") + chave + QStringLiteral("</chNFe>");
    // The protocol goes along when the status is the document's own or its cancellation. With 217,
    // 215, 252 or a different programmed code the reply has no protocol.
    if (achou && (cStat == p.cStat || (cancelada && cStat == 101))) {
        QString prot = p.xml;
        if (roteiro.forma == Forma::TpAmbErrado)
            prot.replace(QStringLiteral("<tpAmb>%1</tpAmb>").arg(m_ambiente),
                         QStringLiteral("<tpAmb>%1</tpAmb>").arg(tpAmbResposta(roteiro)));
        corpo += prot;
    }
    if (cStat == 100 || cStat == 101) corpo += eventosDaChave.join(QString());
    corpo += QStringLiteral("</retConsSitNFe>");
    resp.mensagem =
        roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, achou ? &p : nullptr, cUF, QString());
    return resp;
}

// Puts a document in the distribution queue, compressed in the way asked for, and returns its NSU
// as fifteen digits. The compression is done before the lock is taken, so requests need not wait
// for it.
QString SefazLocal::distribuir(const QString& schema, const QString& xml, Compactacao forma)
{
    const QByteArray bytes = xml.toUtf8();
    QByteArray dados;
    switch (forma) {
    case Compactacao::GZip:
        dados = deflar(bytes, 16 + MAX_WBITS);
        break;
    case Compactacao::ZLib:
        dados = deflar(bytes, MAX_WBITS);
        break;
    case Compactacao::Zip:
        dados = zipar(bytes);
        break;
    }
    std::lock_guard lk(m_mutex);
    Distribuido d;
    // Position plus one: the first document is 1, written 000000000000001. Since nothing here
    // removes documents, the highest NSU equals the size of the list, and distribuicao relies on
    // that.
    d.nsu = qint64(m_distribuidos.size()) + 1;
    d.schema = schema;
    // The plain text is kept beside the compressed bytes for the search by key.
    d.xml = xml;
    d.dados = dados;
    m_distribuidos.push_back(d);
    return QString::number(d.nsu).rightJustified(15, QLatin1Char('0'));
}

QString SefazLocal::distribuirDados(const QString& schema, const QByteArray& dados)
{
    std::lock_guard lk(m_mutex);
    Distribuido d;
    d.nsu = qint64(m_distribuidos.size()) + 1;
    d.schema = schema;
    // The bytes go out as they are, which lets a test send content that does not decompress. There
    // is no plain text, so a search by key does not find this entry; its NSU does.
    d.dados = dados;
    m_distribuidos.push_back(d);
    return QString::number(d.nsu).rightJustified(15, QLatin1Char('0'));
}

void SefazLocal::cadastrar(const QString& infCad)
{
    std::lock_guard lk(m_mutex);
    // The entry is ready XML and is copied into the reply unchanged. cadastro returns the whole
    // list, whichever taxpayer the query names.
    m_cadastro << infCad;
}

void SefazLocal::setCSCs(const std::vector<std::pair<int, QString>>& codigos)
{
    std::lock_guard lk(m_mutex);
    m_cscs = codigos;
    // The next id is one above the highest in use: with ids 1 and 4 it is 5, and with an empty
    // list 1.
    m_proximoIdCsc = 1;
    for (const auto& c : codigos) m_proximoIdCsc = std::max(m_proximoIdCsc, c.first + 1);
}

std::vector<std::pair<int, QString>> SefazLocal::cscs() const
{
    std::lock_guard lk(m_mutex);
    return m_cscs;
}

// Serves three kinds of request: documents after a given NSU, one document by NSU, or those that
// contain a key. A schema or environment error is settled first and skips the search, leaving the
// reply without documents.
SefazLocal::Resposta SefazLocal::distribuicao(Requisicao& r, const Roteiro& roteiro)
{
    int cStat = 0;
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("distDFeInt_v1.01.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    if (!cStat && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    std::vector<Distribuido> docs;
    qint64 ult = 0;
    qint64 max = 0;
    {
        std::lock_guard lk(m_mutex);
        max = qint64(m_distribuidos.size());
        const QString ultNSU = valor(r.mensagem, QStringLiteral("ultNSU"));
        const QString nsu = valor(r.mensagem, QStringLiteral("NSU"));
        const QString chave = valor(r.mensagem, QStringLiteral("chNFe"));
        if (!cStat) {
            if (r.mensagem.contains(QLatin1String("<distNSU>"))) {
                const qint64 de = ultNSU.toLongLong();
                // At most 50 documents go in one reply. With 120 in the queue and ultNSU 0 it
                // sends 1 to 50 and reports 50 of 120; the next calls bring 51 to 100 and 101 to
                // 120.
                for (const Distribuido& d : m_distribuidos)
                    if (d.nsu > de && docs.size() < 50) docs.push_back(d);
                // The client goes on from this value. With nothing new it is the larger of the
                // number asked for and the highest one, so the position does not go backwards.
                ult = docs.empty() ? std::max(de, max) : docs.back().nsu;
            } else if (r.mensagem.contains(QLatin1String("<consNSU>"))) {
                const qint64 n = nsu.toLongLong();
                for (const Distribuido& d : m_distribuidos)
                    if (d.nsu == n) docs.push_back(d);
                // Repeats the number asked for, also when no document has it.
                ult = n;
            } else {
                // Searches the plain text, so events and summaries that mention the key are found
                // as well. An empty key finds nothing, though every text contains the empty
                // string.
                for (const Distribuido& d : m_distribuidos)
                    if (!chave.isEmpty() && d.xml.contains(chave)) docs.push_back(d);
                ult = docs.empty() ? 0 : docs.back().nsu;
            }
            // 137 for nothing found and 138 for at least one. A programmed code replaces it
            // afterwards, and that code decides which parts the reply has.
            cStat = docs.empty() ? 137 : 138;
        }
    }
    if (roteiro.cStat) cStat = roteiro.cStat;
    Resposta resp;
    resp.cStat = cStat;
    const QString texto = !roteiro.xMotivo.isEmpty() ? roteiro.xMotivo
                          : cStat == 137             ? QStringLiteral("Nenhum documento localizado")
                          : cStat == 138             ? QStringLiteral("Documento localizado")
                                                     : motivo(cStat);
    auto n15 = [](qint64 n) { return QString::number(n).rightJustified(15, QLatin1Char('0')); };
    // The national service answers with its own application name and layout version, and with the
    // time of state 53, three hours behind UTC.
    QString corpo = QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"%1\"><tpAmb>").arg(kNs) +
                    tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>AN_LOCAL_1.01</verAplic><cStat>") +
                    QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") + texto +
                    QStringLiteral("</xMotivo><dhResp>") + agora(QStringLiteral("53")) + QStringLiteral("</dhResp>");
    if (cStat == 137 || cStat == 138)
        corpo += QStringLiteral("<ultNSU>") + n15(ult) + QStringLiteral("</ultNSU><maxNSU>") + n15(max) +
                 QStringLiteral("</maxNSU>");
    if (cStat == 138) {
        corpo += QStringLiteral("<loteDistDFeInt>");
        // The compressed bytes travel as Base64, with the NSU and the schema name as attributes
        // that tell the client what is inside.
        for (const Distribuido& d : docs)
            corpo += QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">").arg(n15(d.nsu), d.schema) +
                     QString::fromLatin1(d.dados.toBase64()) + QStringLiteral("</docZip>");
        corpo += QStringLiteral("</loteDistDFeInt>");
    }
    corpo += QStringLiteral("</retDistDFeInt>");
    resp.mensagem =
        roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, nullptr, QStringLiteral("91"), QString());
    return resp;
}

// Answers a registry query with the entries a test put in through cadastrar. Their number decides
// the status: 259 for none, 111 for one and 112 for more.
SefazLocal::Resposta SefazLocal::cadastro(Requisicao& r, const Roteiro& roteiro)
{
    const QString uf = valor(r.mensagem, QStringLiteral("UF"));
    int cStat = 0;
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("consCad_v2.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    QStringList entradas;
    {
        std::lock_guard lk(m_mutex);
        entradas = m_cadastro;
    }
    if (!cStat) cStat = entradas.isEmpty() ? 259 : (entradas.size() > 1 ? 112 : 111);
    if (roteiro.cStat) cStat = roteiro.cStat;
    // An unknown abbreviation gives -1, raised to 0 here; verAplic then answers SV and the time
    // uses the default offset.
    const QString cUF = QString::number(std::max(0, pcnUFtoCUF(uf)));
    Resposta resp;
    resp.cStat = cStat;
    const QString texto = !roteiro.xMotivo.isEmpty() ? roteiro.xMotivo
                          : cStat == 111             ? QStringLiteral("Consulta cadastro com uma ocorrência")
                          : cStat == 112             ? QStringLiteral("Consulta cadastro com mais de uma ocorrência")
                          : cStat == 259
                              ? QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF")
                              : motivo(cStat);
    QString ident;
    // Repeats the identification the query used, the first found of IE, CNPJ and CPF. The presence
    // of the tag is what counts, so an empty element is repeated too.
    for (const char* t : {"IE", "CNPJ", "CPF"}) {
        const QString v = valor(r.mensagem, QLatin1String(t));
        if (r.mensagem.contains(QStringLiteral("<%1>").arg(QLatin1String(t))))
            ident = QStringLiteral("<%1>%2</%1>").arg(QLatin1String(t), FiscCodificacao::EscaparXml(v));
        if (!ident.isEmpty()) break;
    }
    QString corpo = QStringLiteral("<retConsCad versao=\"2.00\" xmlns=\"%1\"><infCons><verAplic>").arg(kNs) +
                    verAplic(cUF) + QStringLiteral("</verAplic><cStat>") + QString::number(cStat) +
                    QStringLiteral("</cStat><xMotivo>") + texto + QStringLiteral("</xMotivo><UF>") +
                    FiscCodificacao::EscaparXml(uf) + QStringLiteral("</UF>") + ident + QStringLiteral("<dhCons>") +
                    agora(cUF) + QStringLiteral("</dhCons><cUF>") + cUF + QStringLiteral("</cUF>");
    if (cStat == 111 || cStat == 112) corpo += entradas.join(QString());
    corpo += QStringLiteral("</infCons></retConsCad>");
    resp.mensagem = roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, nullptr, cUF, QString());
    return resp;
}

// Manages the security codes of the NFC-e: indOp 1 lists them, 2 creates one and 3 revokes one;
// another value gives 215. The whole operation runs under one lock because it reads and changes
// the list.
SefazLocal::Resposta SefazLocal::csc(Requisicao& r, const Roteiro& roteiro)
{
    const QString indOp = valor(r.mensagem, QStringLiteral("indOp"));
    int cStat = 0;
    QString dados;
    {
        std::lock_guard lk(m_mutex);
        auto lista = [&]() {
            for (const auto& c : m_cscs)
                dados += QStringLiteral("<dadosCsc><idCsc>%1</idCsc><codigoCsc>%2</codigoCsc></dadosCsc>")
                             .arg(QString::number(c.first).rightJustified(6, QLatin1Char('0')), c.second);
        };
        if (valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) {
            cStat = 252;
        } else if (indOp == QLatin1String("1")) {
            cStat = 150;
            lista();
        } else if (indOp == QLatin1String("2")) {
            // A new code: 36 characters drawn from the request count, never the same twice.
            const int id = m_proximoIdCsc++;
            QString codigo;
            const QString alfabeto = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            // A linear congruential generator seeded from the id and the number of recorded
            // requests, so the same run of requests gives the same codes. The arithmetic wraps at
            // 32 bits by design.
            quint32 semente = quint32(id) * 2654435761u + quint32(m_reqs.size()) * 40503u + 17u;
            for (int i = 0; i < 36; ++i) {
                semente = semente * 1103515245u + 12345u;
                // Uses the upper bits, because the low bits of such a generator repeat after a
                // short cycle. The remainder is 0 to 35, an index into the alphabet.
                codigo += alfabeto.at(int((semente >> 16) % 36));
            }
            m_cscs.emplace_back(id, codigo);
            cStat = 151;
            dados = QStringLiteral("<dadosCsc><idCsc>%1</idCsc><codigoCsc>%2</codigoCsc></dadosCsc>")
                        .arg(QString::number(id).rightJustified(6, QLatin1Char('0')), codigo);
        } else if (indOp == QLatin1String("3")) {
            const int id = valor(r.mensagem, QStringLiteral("idCsc")).toInt();
            const QString codigo = valor(r.mensagem, QStringLiteral("codigoCsc"));
            // Id and code must both match for a code to be revoked; a right id with a wrong code
            // gives 462 and leaves the list as it was.
            const auto it = std::find_if(m_cscs.begin(), m_cscs.end(), [&](const auto& c) { return c.first == id; });
            if (it != m_cscs.end() && it->second == codigo) {
                m_cscs.erase(it);
                cStat = 152;
            } else {
                cStat = 462;
            }
        } else {
            cStat = 215;
        }
    }
    // Changes the reported status alone. A code created or revoked above stays so, even if the
    // client is told of a failure.
    if (roteiro.cStat) cStat = roteiro.cStat;
    Resposta resp;
    resp.cStat = cStat;
    // These numbers have a meaning of their own in this service, where 150 is a listing, so the
    // texts are given here and not taken from motivo.
    const QString texto = !roteiro.xMotivo.isEmpty() ? roteiro.xMotivo
                          : cStat == 150             ? QStringLiteral("Consulta de CSC realizada")
                          : cStat == 151             ? QStringLiteral("Novo CSC gerado")
                          : cStat == 152             ? QStringLiteral("CSC revogado")
                          : cStat == 462             ? QStringLiteral("Rejeição: Código de segurança não confere")
                                                     : motivo(cStat);
    QString corpo = QStringLiteral("<retAdmCscNFCe versao=\"1.00\" xmlns=\"%1\"><tpAmb>").arg(kNs) +
                    tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><indOp>") + FiscCodificacao::EscaparXml(indOp) +
                    QStringLiteral("</indOp><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    texto + QStringLiteral("</xMotivo>") + dados + QStringLiteral("</retAdmCscNFCe>");
    resp.mensagem =
        roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, nullptr, QStringLiteral("35"), QString());
    return resp;
}

std::vector<SefazLocal::EventoRecebido> SefazLocal::eventos() const
{
    std::lock_guard lk(m_mutex);
    // Includes the rejected events of batches that were processed. Those have their cStat and an
    // empty nProt and xml.
    return m_eventos;
}

namespace {

// The envelope schema of one event type, beside the generic one; empty when there is none.
QString schemaEnvioDoEvento(const QString& tpEvento)
{
    static const QMap<QString, QString> t = {
        {"110110", "envCCe_v1.00.xsd"},
        {"110111", "envEventoCancNFe_v1.00.xsd"},
        {"110112", "envEventoCancSubst_v1.00.xsd"},
        {"110140", "envEPEC_v1.00.xsd"},
        {"110150", "envEventoAtorInteressado_v1.00.xsd"},
        {"110192", "envEventoInsucessoNFe_v1.00.xsd"},
        {"110193", "envEventoCancInsucessoNFe_v1.00.xsd"},
        {"110750", "envEventoEConf_v1.00.xsd"},
        {"110751", "envEventoCancEConf_v1.00.xsd"},
        {"210200", "envConfRecebto_v1.00.xsd"},
        {"210210", "envConfRecebto_v1.00.xsd"},
        {"210220", "envConfRecebto_v1.00.xsd"},
        {"210240", "envConfRecebto_v1.00.xsd"},
    };
    return t.value(tpEvento);
}

QString motivoEvento(int cStat)
{
    // Also used by inutilizacao, which is why 102 is here. Other codes fall back to the general
    // table.
    switch (cStat) {
    case 128:
        return QStringLiteral("Lote de evento processado");
    case 135:
        return QStringLiteral("Evento registrado e vinculado a NF-e");
    case 136:
        return QStringLiteral("Evento registrado, mas não vinculado a NF-e");
    case 102:
        return QStringLiteral("Inutilização de número homologado");
    case 222:
        return QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado");
    case 573:
        return QStringLiteral("Rejeição: Duplicidade de Evento");
    default:
        return SefazLocal::motivo(cStat);
    }
}

} // namespace

// Handles a batch of NF-e events: the batch has its status, 128 when processed, and its events
// theirs. Registered events get a number and are kept with their XML for consulta; events turned
// down are kept without it.
SefazLocal::Resposta SefazLocal::evento(Requisicao& r, const Roteiro& roteiro)
{
    const QStringList eventos = elementos(r.mensagem, QStringLiteral("evento"));
    int cStatLote = roteiro.cStat ? roteiro.cStat : 128;
    std::vector<bool> assinaturaFalhou(size_t(eventos.size()), false);
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("envEvento_v1.00.xsd"));
        QStringList tipos;
        for (const QString& ev : eventos) tipos << valor(ev, QStringLiteral("tpEvento"));
        tipos.removeDuplicates();
        // A batch of one type must also pass that type's own envelope (the contingency event
        // of the NFC-e has one of its own).
        QString envelopeDoTipo = tipos.size() == 1 ? schemaEnvioDoEvento(tipos.first()) : QString();
        // In the 44-digit key the state takes 2 digits, year and month 4 and the issuer 14, so the
        // model starts at position 20. Model 65 is the NFC-e.
        if (tipos.size() == 1 && tipos.first() == QLatin1String("110140") &&
            valor(eventos.first(), QStringLiteral("chNFe")).mid(20, 2) == QLatin1String("65"))
            envelopeDoTipo = QStringLiteral("eventoEPEC_v1.00.xsd");
        if (!envelopeDoTipo.isEmpty()) r.errosSchema << validar(r.mensagem, envelopeDoTipo);
        for (const QString& ev : eventos) {
            const QString tipo = valor(ev, QStringLiteral("tpEvento"));
            // The event's detail is checked apart from the envelope, against the schema of its
            // type. An event without this group is passed over here, as the envelope check covers
            // it.
            const qsizetype a = ev.indexOf(QLatin1String("<detEvento"));
            const qsizetype b = ev.indexOf(QLatin1String("</detEvento>"));
            if (a < 0 || b < 0) continue;
            const qsizetype ab = ev.indexOf(QLatin1Char('>'), a);
            const QString versao =
                QRegularExpression(QStringLiteral("versao=\"([^\"]*)\"")).match(ev.mid(a, ab - a)).captured(1);
            // The opening tag is written anew with its namespace: cut out of the event, the group
            // has lost the declaration it inherited. The version is copied from the tag it
            // replaces.
            const QString det = QStringLiteral("<detEvento versao=\"%1\" xmlns=\"%2\">").arg(versao, kNs) +
                                ev.mid(ab + 1, b - ab - 1) + QStringLiteral("</detEvento>");
            // Names such as e110111_v1.00.xsd. The contingency event has a schema for each model:
            // e110140NFe or e110140NFCe.
            QString nome = QStringLiteral("e") + tipo;
            if (tipo == QLatin1String("110140"))
                nome += valor(ev, QStringLiteral("chNFe")).mid(20, 2) == QLatin1String("65") ? QStringLiteral("NFCe")
                                                                                             : QStringLiteral("NFe");
            r.errosSchema << validar(det, nome + QStringLiteral("_v1.00.xsd"));
        }
        if (!r.errosSchema.isEmpty()) cStatLote = 215;
        // As with documents, a bad signature rejects its own event with 297 and not the batch.
        for (qsizetype i = 0; i < eventos.size(); ++i) {
            const Xmlsec x = xmlsecVerifica(eventos[i], kNs + QStringLiteral(":infEvento"));
            if (!x.ok) {
                assinaturaFalhou[size_t(i)] = true;
                r.errosAssinatura << x.saida;
            }
        }
    }
    const QString cOrgao = eventos.isEmpty() ? QStringLiteral("35") : valor(eventos.first(), QStringLiteral("cOrgao"));
    // One event from another environment turns the whole batch down, and then none of its events
    // is registered.
    if (cStatLote == 128)
        for (const QString& ev : eventos)
            if (valor(ev, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStatLote = 252;

    QStringList respostas;
    if (cStatLote == 128) {
        for (qsizetype i = 0; i < eventos.size(); ++i) {
            const QString& ev = eventos[i];
            EventoRecebido e;
            e.chNFe = valor(ev, QStringLiteral("chNFe"));
            e.tpEvento = valor(ev, QStringLiteral("tpEvento"));
            e.nSeqEvento = valor(ev, QStringLiteral("nSeqEvento")).toInt();
            const QString orgao = valor(ev, QStringLiteral("cOrgao"));
            // The code programmed for protocols applies to the events, and the general one to the
            // batch. A failed signature outranks it.
            int cStat = roteiro.cStatProtocolo ? roteiro.cStatProtocolo : 135;
            if (assinaturaFalhou[size_t(i)]) cStat = 297;
            // A cancellation names the protocol the authority gave the document.
            const Protocolo p = protocoloDe(e.chNFe);
            // Compared when the document is in the base. An event on a key the authority does not
            // hold passes this check and can be registered.
            if (cStat == 135 && e.tpEvento == QLatin1String("110111") && !p.nProt.isEmpty() &&
                valor(ev, QStringLiteral("nProt")) != p.nProt)
                cStat = 222;
            {
                std::lock_guard lk(m_mutex);
                // Same key, same type and same sequence number as one registered before gives 573.
                // Events are added to the list inside the loop, so a repeat within the same batch
                // is caught too.
                for (const EventoRecebido& antes : m_eventos)
                    if (cStat == 135 && antes.cStat == 135 && antes.chNFe == e.chNFe && antes.tpEvento == e.tpEvento &&
                        antes.nSeqEvento == e.nSeqEvento)
                        cStat = 573;
                // A number is given to registered events. Its presence decides further down
                // whether the reply has an Id and nProt and whether the XML is kept.
                if (cStat == 135 || cStat == 136 || cStat == 155)
                    e.nProt = novoProtocolo(orgao.isEmpty() ? cOrgao : orgao);
                e.cStat = cStat;
            }
            QString x = QStringLiteral("<retEvento versao=\"1.00\"><infEvento");
            if (!e.nProt.isEmpty()) x += QStringLiteral(" Id=\"ID%1\"").arg(e.nProt);
            x += QStringLiteral("><tpAmb>") + tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") +
                 verAplic(orgao) + QStringLiteral("</verAplic><cOrgao>") + orgao + QStringLiteral("</cOrgao><cStat>") +
                 QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                 (roteiro.xMotivo.isEmpty() || !roteiro.cStatProtocolo ? motivoEvento(cStat) : roteiro.xMotivo) +
                 QStringLiteral("</xMotivo><chNFe>") + e.chNFe + QStringLiteral("</chNFe><tpEvento>") + e.tpEvento +
                 QStringLiteral("</tpEvento><nSeqEvento>") + QString::number(e.nSeqEvento) +
                 QStringLiteral("</nSeqEvento><dhRegEvento>") + agora(orgao.size() == 2 ? orgao : cOrgao) +
                 QStringLiteral("</dhRegEvento>");
            if (!e.nProt.isEmpty()) x += QStringLiteral("<nProt>") + e.nProt + QStringLiteral("</nProt>");
            x += QStringLiteral("</infEvento></retEvento>");
            respostas << x;
            if (!e.nProt.isEmpty())
                e.xml = QStringLiteral("<procEventoNFe versao=\"1.00\">") + ev + x + QStringLiteral("</procEventoNFe>");
            std::lock_guard lk(m_mutex);
            // Turned-down events are added as well, so eventos() shows them. With an empty xml
            // they have no effect on a query.
            m_eventos.push_back(e);
        }
        // Turns round the answers and not the stored events, to see whether the client matches
        // them by key and sequence.
        if (roteiro.ordemInversa) std::reverse(respostas.begin(), respostas.end());
    }
    Resposta resp;
    resp.cStat = cStatLote;
    resp.mensagem = QStringLiteral("<retEnvEvento versao=\"1.00\" xmlns=\"%1\"><idLote>").arg(kNs) +
                    valor(r.mensagem, QStringLiteral("idLote")) + QStringLiteral("</idLote><tpAmb>") +
                    tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(cOrgao) +
                    QStringLiteral("</verAplic><cOrgao>") + cOrgao + QStringLiteral("</cOrgao><cStat>") +
                    QString::number(cStatLote) + QStringLiteral("</cStat><xMotivo>") +
                    (roteiro.xMotivo.isEmpty() || roteiro.cStatProtocolo ? motivoEvento(cStatLote) : roteiro.xMotivo) +
                    QStringLiteral("</xMotivo>") + respostas.join(QString()) + QStringLiteral("</retEnvEvento>");
    return resp;
}

// Answers a request to void a range of numbers. Nothing is kept of the range, so the same request
// is accepted again with a new protocol number.
SefazLocal::Resposta SefazLocal::inutilizacao(Requisicao& r, const Roteiro& roteiro)
{
    const QString cUF = valor(r.mensagem, QStringLiteral("cUF"));
    int cStat = roteiro.cStat ? roteiro.cStat : 102;
    if (m_estrito) {
        r.errosSchema = validar(r.mensagem, QStringLiteral("inutNFe_v4.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
        // The signature is checked even after a schema error, and its 297 then replaces the 215;
        // the record keeps both kinds of error.
        const Xmlsec x = xmlsecVerifica(r.mensagem, kNs + QStringLiteral(":infInut"));
        if (!x.ok) {
            r.errosAssinatura << x.saida;
            cStat = 297;
        }
    }
    if (cStat == 102 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    QString nProt;
    // Codes 102 and 563 get a protocol number and the range in the reply. 563 can come from a
    // programmed code alone.
    if (cStat == 102 || cStat == 563) {
        std::lock_guard lk(m_mutex);
        nProt = novoProtocolo(cUF);
    }
    // The issuer is named by a CNPJ or a CPF. The reply must use the same tag as the request, so
    // the tag is chosen along with the value.
    QString doc = valor(r.mensagem, QStringLiteral("CNPJ"));
    const QString tagDoc = doc.isEmpty() ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    if (doc.isEmpty()) doc = valor(r.mensagem, QStringLiteral("CPF"));
    // Repeats a field of the request under the same tag, which gives back year, model, series and
    // the two ends of the range.
    const auto el = [&](const QString& tag) { return QStringLiteral("<%1>%2</%1>").arg(tag, valor(r.mensagem, tag)); };
    QString x = QStringLiteral("<retInutNFe versao=\"4.00\" xmlns=\"%1\"><infInut").arg(kNs);
    if (!nProt.isEmpty()) x += QStringLiteral(" Id=\"ID%1\"").arg(nProt);
    x += QStringLiteral("><tpAmb>") + tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) +
         QStringLiteral("</verAplic><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
         (roteiro.xMotivo.isEmpty() ? motivoEvento(cStat) : roteiro.xMotivo) + QStringLiteral("</xMotivo><cUF>") + cUF +
         QStringLiteral("</cUF>");
    if (cStat == 102 || cStat == 563)
        x += el(QStringLiteral("ano")) + QStringLiteral("<%1>%2</%1>").arg(tagDoc, doc) + el(QStringLiteral("mod")) +
             el(QStringLiteral("serie")) + el(QStringLiteral("nNFIni")) + el(QStringLiteral("nNFFin"));
    x += QStringLiteral("<dhRecbto>") + agora(cUF) + QStringLiteral("</dhRecbto>");
    if (!nProt.isEmpty()) x += QStringLiteral("<nProt>") + nProt + QStringLiteral("</nProt>");
    x += QStringLiteral("</infInut></retInutNFe>");
    Resposta resp;
    resp.cStat = cStat;
    resp.mensagem = x;
    return resp;
}


// ---- CT-e 4.00

namespace {

QString schemaCTe(const QString& nome)
{
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/cte/v4.00_NT2025.001_v1.10/") + nome;
}

// Puts the schema's name before the error. The CT-e checks run several schemas on one message and
// collect the results in one list, so the name tells which one failed.
QStringList validarCTe(const QString& xml, const QString& schema)
{
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(xsLibXml2);
    QString erro;
    if (ssl.Validar(xml, schemaCTe(schema), erro)) return {};
    return {schema + QStringLiteral(": ") + (erro.isEmpty() ? QStringLiteral("inválido") : erro)};
}

// The first element inside `<grupo ...>`, as a text of its own in the CT-e namespace; its local
// name in `nome`.
QString conteudoDoGrupo(const QString& xml, const QString& grupo, QString& nome)
{
    // Used for parts whose content has a schema of its own. When the group is absent or does not
    // start with an element, the result is empty; nome then tells the caller what was found, if
    // anything.
    const qsizetype a = xml.indexOf(QLatin1Char('<') + grupo);
    const qsizetype b = xml.indexOf(QStringLiteral("</") + grupo + QLatin1Char('>'));
    if (a < 0 || b < 0) return {};
    const qsizetype ini = xml.indexOf(QLatin1Char('>'), a) + 1;
    const QString dentro = xml.mid(ini, b - ini).trimmed();
    static const QRegularExpression reNome(QStringLiteral("^<([A-Za-z][A-Za-z0-9_]*)"));
    nome = reNome.match(dentro).captured(1);
    if (nome.isEmpty()) return {};
    // The namespace goes in right after the name, because the cut-out element no longer inherits
    // it. The offset skips the opening bracket and the name, so the attributes and content follow
    // as they were.
    return QLatin1Char('<') + nome + QStringLiteral(" xmlns=\"") + kNsCTe + QLatin1Char('"') + dentro.mid(nome.size() + 1);
}

QString schemaDoModalOuDetalhe(const QString& nome)
{
    // An element not listed here gives an empty name, which the callers report as a schema error
    // and do not skip.
    static const QMap<QString, QString> t = {
        {QStringLiteral("rodo"), QStringLiteral("cteModalRodoviario_v4.00.xsd")},
        {QStringLiteral("rodoOS"), QStringLiteral("cteModalRodoviarioOS_v4.00.xsd")},
        {QStringLiteral("evCancCTe"), QStringLiteral("evCancCTe_v4.00.xsd")},
        {QStringLiteral("evCCeCTe"), QStringLiteral("evCCeCTe_v4.00.xsd")},
    };
    return t.value(nome);
}

QString cabecalhoCTe(const QString& raiz)
{
    return QStringLiteral("<%1 versao=\"4.00\" xmlns=\"%2\">").arg(raiz, kNsCTe);
}

QString motivoCTe(int cStat)
{
    // The codes whose text differs for the CT-e. For the others both spellings are replaced, NF-e
    // and NFe, as the general table uses the second one in the text of 225.
    switch (cStat) {
    case 101:
        return QStringLiteral("Cancelamento de CT-e homologado");
    case 135:
        return QStringLiteral("Evento registrado e vinculado a CT-e");
    case 217:
        return QStringLiteral("Rejeição: CT-e não consta na base de dados da SEFAZ");
    case 222:
        return QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado");
    case 631:
        return QStringLiteral("Rejeição: Duplicidade de evento");
    default:
        return SefazLocal::motivo(cStat).replace(QStringLiteral("NF-e"), QStringLiteral("CT-e")).replace(
            QStringLiteral("NFe"), QStringLiteral("CT-e"));
    }
}

} // namespace

SefazLocal::Resposta SefazLocal::cteStatus(Requisicao& r, const Roteiro& roteiro)
{
    QString cUF = valor(r.mensagem, QStringLiteral("cUF"));
    if (cUF.isEmpty()) cUF = QStringLiteral("35");
    // The same precedence as in status: schema error, then the programmed code, with the
    // environment compared for a plain 107.
    int cStat = roteiro.cStat ? roteiro.cStat : 107;
    if (m_estrito) {
        r.errosSchema = validarCTe(r.mensagem, QStringLiteral("consStatServCTe_v4.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    if (cStat == 107 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    Resposta resp;
    resp.cStat = cStat;
    if (!roteiro.modelo.isEmpty()) {
        resp.mensagem = preencher(roteiro.modelo, r, nullptr, cUF, QString());
        return resp;
    }
    resp.mensagem = cabecalhoCTe(QStringLiteral("retConsStatServCTe")) + QStringLiteral("<tpAmb>") +
                    tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) +
                    QStringLiteral("</verAplic><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    (roteiro.xMotivo.isEmpty() ? motivoCTe(cStat) : roteiro.xMotivo) +
                    QStringLiteral("</xMotivo><cUF>") + cUF + QStringLiteral("</cUF><dhRecbto>") + agora(cUF) +
                    QStringLiteral("</dhRecbto><tMed>") + QString::number(m_tempoMedio) +
                    QStringLiteral("</tMed></retConsStatServCTe>");
    return resp;
}

// Takes one document for each request and decides it at once, with no batch or receipt. The
// ordinary CT-e and the CT-e OS share this code and differ in root, schema and reply tag.
SefazLocal::Resposta SefazLocal::cteRecepcao(Requisicao& r, const Roteiro& roteiro)
{
    const bool os = r.servico == Servico::CTeRecepcaoOS;
    const QString doc = r.mensagem;
    static const QRegularExpression reUF(QStringLiteral("Id=\"CTe(\\d\\d)"));
    QString cUF = reUF.match(doc).captured(1);
    if (cUF.isEmpty()) cUF = QStringLiteral("35");
    int cStat = 0;
    bool assinaturaFalhou = false;
    // The route decides which document is taken: a CTe sent to the OS service is refused here,
    // also outside strict mode.
    if (r.raiz != (os ? QLatin1String("CTeOS") : QLatin1String("CTe"))) cStat = 215;
    if (m_estrito && !cStat) {
        r.errosSchema = validarCTe(doc, os ? QStringLiteral("cteOS_v4.00.xsd") : QStringLiteral("cte_v4.00.xsd"));
        QString nome;
        // The part on the means of transport has its own schema, chosen by the name of the first
        // element inside infModal, and is checked in addition to the whole document.
        const QString modal = conteudoDoGrupo(doc, QStringLiteral("infModal"), nome);
        const QString schema = schemaDoModalOuDetalhe(nome);
        if (!modal.isEmpty()) {
            if (schema.isEmpty())
                r.errosSchema << QStringLiteral("modal desconhecido: ") + nome;
            else
                r.errosSchema << validarCTe(modal, schema);
        } else if (!os && !doc.contains(QLatin1String("<infCteComp>"))) {
            // Only a complement CT-e (infCteComp in place of infCTeNorm) goes without a modal.
            r.errosSchema << QStringLiteral("infModal sem conteúdo");
        }
        if (!r.errosSchema.isEmpty()) cStat = 215;
        const Xmlsec x = xmlsecVerifica(doc, kNsCTe + QStringLiteral(":infCte"));
        if (!x.ok) {
            // Not a rejection yet: decidir turns it into 297, unless the key is a duplicate, which
            // comes first there. A schema error above means decidir is not reached.
            assinaturaFalhou = true;
            r.errosAssinatura << x.saida;
        }
    }
    static const QRegularExpression reAmb(QStringLiteral("<ide>.*?<tpAmb>(\\d)</tpAmb>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    if (!cStat && reAmb.match(doc).captured(1) != QString::number(m_ambiente)) cStat = 252;
    // A programmed general code ends the matter before decidir, so the document is not kept. To
    // have it decided with another result, cStatProtocolo is the one to set.
    if (!cStat && roteiro.cStat) cStat = roteiro.cStat;

    Protocolo p;
    const bool decidido = cStat == 0;
    if (decidido) {
        // The reply's status and reason are those of the protocol, since one document is all the
        // request has. The protocol goes into the reply for rejections as well.
        p = decidir(doc, cUF, roteiro, assinaturaFalhou, 297, true);
        cStat = p.cStat;
    }
    const QString raiz = os ? QStringLiteral("retCTeOS") : QStringLiteral("retCTe");
    Resposta resp;
    resp.cStat = cStat;
    QString corpo = cabecalhoCTe(raiz) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
                    QStringLiteral("</tpAmb><cUF>") + cUF + QStringLiteral("</cUF><verAplic>") + verAplic(cUF) +
                    QStringLiteral("</verAplic><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    (decidido ? p.xMotivo : (roteiro.xMotivo.isEmpty() ? motivoCTe(cStat) : roteiro.xMotivo)) +
                    QStringLiteral("</xMotivo>");
    if (decidido) corpo += p.xml;
    corpo += QStringLiteral("</") + raiz + QLatin1Char('>');
    resp.mensagem = roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, decidido ? &p : nullptr, cUF, {});
    return resp;
}

// Follows consulta, for the CT-e: the protocol gives the base status and a registered 110111 turns
// 100 into 101.
SefazLocal::Resposta SefazLocal::cteConsulta(Requisicao& r, const Roteiro& roteiro)
{
    const QString chave = valor(r.mensagem, QStringLiteral("chCTe"));
    const QString cUF = chave.left(2).isEmpty() ? QStringLiteral("35") : chave.left(2);
    Protocolo p;
    bool achou = false;
    bool cancelada = false;
    QStringList eventosDaChave;
    {
        std::lock_guard lk(m_mutex);
        const auto it = m_autorizadas.find(chave);
        if (it != m_autorizadas.end()) {
            // The key's map serves the three document families. The field is called chNFe in the
            // events too, whatever the family.
            p = it->second;
            achou = true;
        }
        for (const EventoRecebido& e : m_eventos)
            if (e.chNFe == chave && !e.xml.isEmpty()) {
                eventosDaChave << e.xml;
                cancelada = cancelada || e.tpEvento == QLatin1String("110111");
            }
    }
    int cStat = achou ? p.cStat : 217;
    if (achou && cStat == 100 && cancelada) cStat = 101;
    if (roteiro.cStat) cStat = roteiro.cStat;
    if (m_estrito) {
        r.errosSchema = validarCTe(r.mensagem, QStringLiteral("consSitCTe_v4.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    if (cStat != 215 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    Resposta resp;
    resp.cStat = cStat;
    QString corpo = cabecalhoCTe(QStringLiteral("retConsSitCTe")) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
                    QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) + QStringLiteral("</verAplic><cStat>") +
                    QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    (roteiro.xMotivo.isEmpty() ? (achou && cStat == p.cStat ? p.xMotivo : motivoCTe(cStat))
                                               : roteiro.xMotivo) +
                    QStringLiteral("</xMotivo><cUF>") + cUF + QStringLiteral("</cUF>");
    // With 101 the protocol of the authorisation still goes along, since the cancellation has its
    // own XML below.
    if (achou && (cStat == p.cStat || cStat == 101)) corpo += p.xml;
    if (cStat == 100 || cStat == 101)
        for (const QString& e : eventosDaChave)
            corpo += QStringLiteral("<procEventoCTe versao=\"4.00\">") + e + QStringLiteral("</procEventoCTe>");
    corpo += QStringLiteral("</retConsSitCTe>");
    resp.mensagem = roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, achou ? &p : nullptr, cUF, {});
    return resp;
}

// Handles a single event. The checks run in this order and the first failure stays: root and
// schema 215, environment 252, signature 297, unknown document 217, wrong protocol number 222,
// repeated event 631.
SefazLocal::Resposta SefazLocal::cteEvento(Requisicao& r, const Roteiro& roteiro)
{
    const QString ev = r.mensagem;
    EventoRecebido e;
    e.chNFe = valor(ev, QStringLiteral("chCTe"));
    e.tpEvento = valor(ev, QStringLiteral("tpEvento"));
    e.nSeqEvento = valor(ev, QStringLiteral("nSeqEvento")).toInt();
    QString orgao = valor(ev, QStringLiteral("cOrgao"));
    if (orgao.isEmpty()) orgao = QStringLiteral("35");
    int cStat = 0;
    bool assinaturaFalhou = false;
    if (r.raiz != QLatin1String("eventoCTe")) cStat = 215;
    if (m_estrito && !cStat) {
        r.errosSchema = validarCTe(ev, QStringLiteral("eventoCTe_v4.00.xsd"));
        QString nome;
        const QString det = conteudoDoGrupo(ev, QStringLiteral("detEvento"), nome);
        const QString schema = schemaDoModalOuDetalhe(nome);
        // The detail's first element names the kind of event. One with no schema in the table is
        // an error, so in strict mode the kinds listed there are the ones that pass.
        if (det.isEmpty() || schema.isEmpty())
            r.errosSchema << QStringLiteral("detalhe do evento desconhecido: ") + nome;
        else
            r.errosSchema << validarCTe(det, schema);
        if (!r.errosSchema.isEmpty()) cStat = 215;
        const Xmlsec x = xmlsecVerifica(ev, kNsCTe + QStringLiteral(":infEvento"));
        if (!x.ok) {
            assinaturaFalhou = true;
            r.errosAssinatura << x.saida;
        }
    }
    if (!cStat && valor(ev, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    if (!cStat) {
        // Either programmed code will do, as there is one event and no batch; cStatProtocolo goes
        // first. A failed signature outranks both.
        cStat = roteiro.cStatProtocolo ? roteiro.cStatProtocolo : (roteiro.cStat ? roteiro.cStat : 135);
        if (assinaturaFalhou) cStat = 297;
    }
    const Protocolo p = protocoloDe(e.chNFe);
    // An event needs its document in the base. The check applies to the normal result 135, so a
    // programmed 136 goes through without the document.
    if (cStat == 135 && p.nProt.isEmpty()) cStat = 217;
    // A cancellation names the protocol the authority gave the document.
    if (cStat == 135 && e.tpEvento == QLatin1String("110111") && valor(ev, QStringLiteral("nProt")) != p.nProt)
        cStat = 222;
    {
        std::lock_guard lk(m_mutex);
        // Once one match is found cStat is no longer 135, so the rest of the loop changes nothing.
        for (const EventoRecebido& antes : m_eventos)
            if (cStat == 135 && antes.cStat == 135 && antes.chNFe == e.chNFe && antes.tpEvento == e.tpEvento &&
                antes.nSeqEvento == e.nSeqEvento)
                cStat = 631;
        if (cStat == 135 || cStat == 136) e.nProt = novoProtocolo(orgao);
        e.cStat = cStat;
    }
    const QString xEvento = e.tpEvento == QLatin1String("110111") ? QStringLiteral("Cancelamento")
                                                                  : QStringLiteral("Carta de Correcao");
    QString x = cabecalhoCTe(QStringLiteral("retEventoCTe")) + QStringLiteral("<infEvento");
    if (!e.nProt.isEmpty()) x += QStringLiteral(" Id=\"ID%1\"").arg(e.nProt);
    x += QStringLiteral("><tpAmb>") + tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(orgao) +
         QStringLiteral("</verAplic><cOrgao>") + orgao + QStringLiteral("</cOrgao><cStat>") + QString::number(cStat) +
         QStringLiteral("</cStat><xMotivo>") +
         (roteiro.xMotivo.isEmpty() ? motivoCTe(cStat) : roteiro.xMotivo) + QStringLiteral("</xMotivo>");
    // The details and the number are given for registered events. A rejection has its code and
    // reason alone.
    if (cStat == 135 || cStat == 136)
        x += QStringLiteral("<chCTe>") + e.chNFe + QStringLiteral("</chCTe><tpEvento>") + e.tpEvento +
             QStringLiteral("</tpEvento><xEvento>") + xEvento + QStringLiteral("</xEvento><nSeqEvento>") +
             QString::number(e.nSeqEvento) + QStringLiteral("</nSeqEvento><dhRegEvento>") + agora(orgao) +
             QStringLiteral("</dhRegEvento><nProt>") + e.nProt + QStringLiteral("</nProt>");
    x += QStringLiteral("</infEvento></retEventoCTe>");
    if (cStat == 135 || cStat == 136) {
        QString semCab = ev;
        // The answer's opening tag is replaced by one without the namespace, since this copy will
        // sit inside a query's reply that already declares it. The event itself is stored as it
        // was received.
        e.xml = semCab + x.mid(x.indexOf(QLatin1Char('>')) + 1).prepend(QStringLiteral("<retEventoCTe versao=\"4.00\">"));
    }
    {
        std::lock_guard lk(m_mutex);
        // Rejected events are kept as well, with an empty xml, which keeps them out of
        // cteConsulta.
        m_eventos.push_back(e);
    }
    Resposta resp;
    resp.cStat = cStat;
    resp.mensagem = roteiro.modelo.isEmpty() ? x : preencher(roteiro.modelo, r, nullptr, orgao, {});
    return resp;
}

// ---- MDF-e 3.00

namespace {

QStringList validarMDFe(const QString& xml, const QString& schema)
{
    // As in validarCTe, the schema's name is put before the error, because the document and its
    // inner group are checked separately into the same list.
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(xsLibXml2);
    QString erro;
    if (ssl.Validar(xml, QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/mdfe/v3.00_NT2025.001_v1.03/") + schema, erro))
        return {};
    return {schema + QStringLiteral(": ") + (erro.isEmpty() ? QStringLiteral("inválido") : erro)};
}

// The first element inside `<grupo ...>`, in the MDF-e namespace, checked against its own schema.
QStringList validarGrupoMDFe(const QString& xml, const QString& grupo)
{
    const qsizetype a = xml.indexOf(QLatin1Char('<') + grupo);
    const qsizetype b = xml.indexOf(QStringLiteral("</") + grupo + QLatin1Char('>'));
    // An absent group is an error here, so a manifest without infModal or an event without
    // detEvento fails the strict check.
    if (a < 0 || b < 0) return {grupo + QStringLiteral(" ausente")};
    const qsizetype ini = xml.indexOf(QLatin1Char('>'), a) + 1;
    const QString dentro = xml.mid(ini, b - ini).trimmed();
    static const QRegularExpression reNome(QStringLiteral("^<([A-Za-z][A-Za-z0-9_]*)"));
    const QString nome = reNome.match(dentro).captured(1);
    // The element's name picks the schema. The names do not always match the file: evIncDFeMDFe is
    // described by evInclusaoDFeMDFe.
    static const QMap<QString, QString> t = {
        {QStringLiteral("rodo"), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")},
        {QStringLiteral("evCancMDFe"), QStringLiteral("evCancMDFe_v3.00.xsd")},
        {QStringLiteral("evEncMDFe"), QStringLiteral("evEncMDFe_v3.00.xsd")},
        {QStringLiteral("evIncCondutorMDFe"), QStringLiteral("evIncCondutorMDFe_v3.00.xsd")},
        {QStringLiteral("evIncDFeMDFe"), QStringLiteral("evInclusaoDFeMDFe_v3.00.xsd")},
        {QStringLiteral("evPagtoOperMDFe"), QStringLiteral("evPagtoOperMDFe_v3.00.xsd")},
        {QStringLiteral("evAlteracaoPagtoServMDFe"), QStringLiteral("evAlteracaoPagtoServMDFe_v3.00.xsd")},
    };
    const QString schema = t.value(nome);
    if (schema.isEmpty()) return {QStringLiteral("conteúdo desconhecido em %1: %2").arg(grupo, nome)};
    // The namespace is written into the cut-out element's tag, as in conteudoDoGrupo, because it
    // was inherited from the document.
    return validarMDFe(QLatin1Char('<') + nome + QStringLiteral(" xmlns=\"") + kNsMDFe + QLatin1Char('"') +
                           dentro.mid(nome.size() + 1),
                       schema);
}

QString cabecalhoMDFe(const QString& raiz)
{
    return QStringLiteral("<%1 versao=\"3.00\" xmlns=\"%2\">").arg(raiz, kNsMDFe);
}

QString motivoMDFe(int cStat)
{
    // Codes with a text of their own for the manifest. 111 and 112 speak of open manifests here,
    // while cadastro uses the same numbers for registry entries.
    switch (cStat) {
    case 101:
        return QStringLiteral("Cancelamento de MDF-e homologado");
    case 111:
        return QStringLiteral("Consulta não encerrados localizou MDF-e nessa situação");
    case 112:
        return QStringLiteral("Consulta não encerrados não localizou MDF-e nessa situação");
    case 132:
        return QStringLiteral("Encerramento de MDF-e homologado");
    case 135:
        return QStringLiteral("Evento registrado e vinculado a MDF-e");
    case 217:
        return QStringLiteral("Rejeição: MDF-e não consta na base de dados da SEFAZ");
    case 218:
        return QStringLiteral("Rejeição: MDF-e já está cancelado ou encerrado");
    case 222:
        return QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado");
    case 226:
        return QStringLiteral("Rejeição: Código da UF do Emitente diverge da UF autorizadora");
    case 631:
        return QStringLiteral("Rejeição: Duplicidade de evento");
    default:
        return SefazLocal::motivo(cStat).replace(QStringLiteral("NF-e"), QStringLiteral("MDF-e")).replace(
            QStringLiteral("NFe"), QStringLiteral("MDF-e"));
    }
}

} // namespace

SefazLocal::Resposta SefazLocal::mdfeStatus(Requisicao& r, const Roteiro& roteiro)
{
    // The state comes from the SOAP header and not from the message; when the header gives none,
    // 43 answers.
    QString cUF = r.cUFCabecalho.isEmpty() ? QStringLiteral("43") : r.cUFCabecalho;
    int cStat = roteiro.cStat ? roteiro.cStat : 107;
    if (m_estrito) {
        r.errosSchema = validarMDFe(r.mensagem, QStringLiteral("consStatServMDFe_v3.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    if (cStat == 107 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    Resposta resp;
    resp.cStat = cStat;
    resp.mensagem = roteiro.modelo.isEmpty()
                        ? cabecalhoMDFe(QStringLiteral("retConsStatServMDFe")) + QStringLiteral("<tpAmb>") +
                              tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) +
                              QStringLiteral("</verAplic><cStat>") + QString::number(cStat) +
                              QStringLiteral("</cStat><xMotivo>") +
                              (roteiro.xMotivo.isEmpty() ? motivoMDFe(cStat) : roteiro.xMotivo) +
                              QStringLiteral("</xMotivo><cUF>") + cUF + QStringLiteral("</cUF><dhRecbto>") + agora(cUF) +
                              QStringLiteral("</dhRecbto><tMed>") + QString::number(m_tempoMedio) +
                              QStringLiteral("</tMed></retConsStatServMDFe>")
                        : preencher(roteiro.modelo, r, nullptr, cUF, QString());
    return resp;
}

// The manifest's counterpart of cteRecepcao: one document, decided at once and kept under its key
// when authorised or denied.
SefazLocal::Resposta SefazLocal::mdfeRecepcao(Requisicao& r, const Roteiro& roteiro)
{
    const QString doc = r.mensagem;
    static const QRegularExpression reUF(QStringLiteral("Id=\"MDFe(\\d\\d)"));
    QString cUF = reUF.match(doc).captured(1);
    if (cUF.isEmpty()) cUF = QStringLiteral("35");
    int cStat = 0;
    bool assinaturaFalhou = false;
    if (r.raiz != QLatin1String("MDFe")) cStat = 215;
    if (m_estrito && !cStat) {
        r.errosSchema = validarMDFe(doc, QStringLiteral("mdfe_v3.00.xsd"));
        // The road transport group is checked on its own. Its errors join those of the document,
        // and either kind gives 215.
        r.errosSchema << validarGrupoMDFe(doc, QStringLiteral("infModal"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
        const Xmlsec x = xmlsecVerifica(doc, kNsMDFe + QStringLiteral(":infMDFe"));
        if (!x.ok) {
            assinaturaFalhou = true;
            r.errosAssinatura << x.saida;
        }
    }
    static const QRegularExpression reAmb(QStringLiteral("<ide>.*?<tpAmb>(\\d)</tpAmb>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    if (!cStat && reAmb.match(doc).captured(1) != QString::number(m_ambiente)) cStat = 252;
    // With a programmed general code the document is not decided, so its key stays free for
    // another send.
    if (!cStat && roteiro.cStat) cStat = roteiro.cStat;
    Protocolo p;
    const bool decidido = cStat == 0;
    if (decidido) {
        // The last two arguments are the family flags, cte false and mdfe true. They choose the Id
        // to look for, the protocol's version 3.00 and the names in the tags.
        p = decidir(doc, cUF, roteiro, assinaturaFalhou, 297, false, true);
        cStat = p.cStat;
    }
    Resposta resp;
    resp.cStat = cStat;
    QString corpo = cabecalhoMDFe(QStringLiteral("retMDFe")) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
                    QStringLiteral("</tpAmb><cUF>") + cUF + QStringLiteral("</cUF><verAplic>") + verAplic(cUF) +
                    QStringLiteral("</verAplic><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    (decidido ? p.xMotivo : (roteiro.xMotivo.isEmpty() ? motivoMDFe(cStat) : roteiro.xMotivo)) +
                    QStringLiteral("</xMotivo>");
    if (decidido) corpo += p.xml;
    corpo += QStringLiteral("</retMDFe>");
    resp.mensagem = roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, decidido ? &p : nullptr, cUF, {});
    return resp;
}

// Tells how a manifest stands. On top of the protocol it looks for two events: 110111 cancels it
// and 110112 closes it, while for an NF-e consulta takes that second code as a cancellation.
SefazLocal::Resposta SefazLocal::mdfeConsulta(Requisicao& r, const Roteiro& roteiro)
{
    const QString chave = valor(r.mensagem, QStringLiteral("chMDFe"));
    const QString cUF = chave.left(2).isEmpty() ? QStringLiteral("35") : chave.left(2);
    Protocolo p;
    bool achou = false;
    bool cancelada = false;
    bool encerrada = false;
    QStringList eventosDaChave;
    {
        std::lock_guard lk(m_mutex);
        const auto it = m_autorizadas.find(chave);
        if (it != m_autorizadas.end()) {
            p = it->second;
            achou = true;
        }
        for (const EventoRecebido& e : m_eventos)
            if (e.chNFe == chave && !e.xml.isEmpty()) {
                eventosDaChave << e.xml;
                cancelada = cancelada || e.tpEvento == QLatin1String("110111");
                encerrada = encerrada || e.tpEvento == QLatin1String("110112");
            }
    }
    int cStat = achou ? p.cStat : 217;
    // Cancelled goes before closed. The status becomes 101 or 132, and stays 100 for a manifest
    // that is still open.
    if (achou && cStat == 100) cStat = cancelada ? 101 : encerrada ? 132 : 100;
    if (roteiro.cStat) cStat = roteiro.cStat;
    if (m_estrito) {
        r.errosSchema = validarMDFe(r.mensagem, QStringLiteral("consSitMDFe_v3.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    // The state in the header must be the one at the start of the key. A mismatch outranks a
    // programmed code but not a schema error.
    if (cStat != 215 && r.cUFCabecalho != cUF) cStat = 226;
    if (cStat != 215 && cStat != 226 && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente))
        cStat = 252;
    Resposta resp;
    resp.cStat = cStat;
    QString corpo = cabecalhoMDFe(QStringLiteral("retConsSitMDFe")) + QStringLiteral("<tpAmb>") + tpAmbResposta(roteiro) +
                    QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) + QStringLiteral("</verAplic><cStat>") +
                    QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") +
                    (roteiro.xMotivo.isEmpty() ? (achou && cStat == p.cStat ? p.xMotivo : motivoMDFe(cStat))
                                               : roteiro.xMotivo) +
                    QStringLiteral("</xMotivo><cUF>") + cUF + QStringLiteral("</cUF>");
    // The three states of a manifest that was authorised; its protocol and events go along for
    // these. Other codes leave both out.
    const bool situacao = cStat == 100 || cStat == 101 || cStat == 132;
    if (achou && situacao) corpo += p.xml;
    if (situacao)
        for (const QString& e : eventosDaChave)
            corpo += QStringLiteral("<procEventoMDFe versao=\"3.00\">") + e + QStringLiteral("</procEventoMDFe>");
    corpo += QStringLiteral("</retConsSitMDFe>");
    resp.mensagem = roteiro.modelo.isEmpty() ? corpo : preencher(roteiro.modelo, r, achou ? &p : nullptr, cUF, {});
    return resp;
}

// Handles one manifest event, in the same order of checks as cteEvento, with two more: the
// header's state must match the key (226), and a cancelled or closed manifest takes no further
// event (218).
SefazLocal::Resposta SefazLocal::mdfeEvento(Requisicao& r, const Roteiro& roteiro)
{
    const QString ev = r.mensagem;
    EventoRecebido e;
    e.chNFe = valor(ev, QStringLiteral("chMDFe"));
    e.tpEvento = valor(ev, QStringLiteral("tpEvento"));
    e.nSeqEvento = valor(ev, QStringLiteral("nSeqEvento")).toInt();
    QString orgao = valor(ev, QStringLiteral("cOrgao"));
    if (orgao.isEmpty()) orgao = QStringLiteral("35");
    int cStat = 0;
    bool assinaturaFalhou = false;
    if (r.raiz != QLatin1String("eventoMDFe")) cStat = 215;
    if (m_estrito && !cStat) {
        r.errosSchema = validarMDFe(ev, QStringLiteral("eventoMDFe_v3.00.xsd"));
        r.errosSchema << validarGrupoMDFe(ev, QStringLiteral("detEvento"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
        const Xmlsec x = xmlsecVerifica(ev, kNsMDFe + QStringLiteral(":infEvento"));
        if (!x.ok) {
            assinaturaFalhou = true;
            r.errosAssinatura << x.saida;
        }
    }
    // Compared before the environment, so a request wrong in both is answered 226.
    if (!cStat && r.cUFCabecalho != e.chNFe.left(2)) cStat = 226;
    if (!cStat && valor(ev, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    if (!cStat) {
        cStat = roteiro.cStatProtocolo ? roteiro.cStatProtocolo : (roteiro.cStat ? roteiro.cStat : 135);
        if (assinaturaFalhou) cStat = 297;
    }
    const Protocolo p = protocoloDe(e.chNFe);
    if (cStat == 135 && p.nProt.isEmpty()) cStat = 217;
    // The kinds of event that must quote the protocol number of the authorisation; a wrong or
    // absent number gives 222. Other kinds are not checked for it.
    const bool comProtocolo = e.tpEvento == QLatin1String("110111") || e.tpEvento == QLatin1String("110112") ||
                              e.tpEvento == QLatin1String("110115") || e.tpEvento == QLatin1String("110116") ||
                              e.tpEvento == QLatin1String("110118");
    if (cStat == 135 && comProtocolo && valor(ev, QStringLiteral("nProt")) != p.nProt) cStat = 222;
    {
        std::lock_guard lk(m_mutex);
        for (const EventoRecebido& antes : m_eventos) {
            // Events that were not registered do not count, and once one has decided the outcome
            // the rest are passed over.
            if (cStat != 135 || antes.chNFe != e.chNFe || (antes.cStat != 135 && antes.cStat != 136)) continue;
            // After a registered closing with sequence 1, the same closing sent again matches type
            // and sequence and gives 631, while a cancellation sent then gives 218.
            if (antes.tpEvento == e.tpEvento && antes.nSeqEvento == e.nSeqEvento)
                cStat = 631;
            else if (antes.tpEvento == QLatin1String("110111") || antes.tpEvento == QLatin1String("110112"))
                cStat = 218;
        }
        // A number for registered events; the later blocks test the same two codes, so a code
        // added here has to be added there.
        if (cStat == 135 || cStat == 136) e.nProt = novoProtocolo(orgao);
        e.cStat = cStat;
    }
    QString x = cabecalhoMDFe(QStringLiteral("retEventoMDFe")) + QStringLiteral("<infEvento");
    if (!e.nProt.isEmpty()) x += QStringLiteral(" Id=\"ID%1\"").arg(e.nProt);
    x += QStringLiteral("><tpAmb>") + tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(orgao) +
         QStringLiteral("</verAplic><cOrgao>") + orgao + QStringLiteral("</cOrgao><cStat>") + QString::number(cStat) +
         QStringLiteral("</cStat><xMotivo>") + (roteiro.xMotivo.isEmpty() ? motivoMDFe(cStat) : roteiro.xMotivo) +
         QStringLiteral("</xMotivo>");
    if (cStat == 135 || cStat == 136)
        x += QStringLiteral("<chMDFe>") + e.chNFe + QStringLiteral("</chMDFe><tpEvento>") + e.tpEvento +
             QStringLiteral("</tpEvento><xEvento>") + valor(ev, QStringLiteral("descEvento")) +
             QStringLiteral("</xEvento><nSeqEvento>") + QString::number(e.nSeqEvento) +
             QStringLiteral("</nSeqEvento><dhRegEvento>") + agora(orgao) + QStringLiteral("</dhRegEvento><nProt>") +
             e.nProt + QStringLiteral("</nProt>");
    x += QStringLiteral("</infEvento></retEventoMDFe>");
    if (cStat == 135 || cStat == 136)
        e.xml = ev + x.mid(x.indexOf(QLatin1Char('>')) + 1).prepend(QStringLiteral("<retEventoMDFe versao=\"3.00\">"));
    {
        std::lock_guard lk(m_mutex);
        m_eventos.push_back(e);
    }
    Resposta resp;
    resp.cStat = cStat;
    resp.mensagem = roteiro.modelo.isEmpty() ? x : preencher(roteiro.modelo, r, nullptr, orgao, {});
    return resp;
}

// Lists an issuer's manifests that are authorised and neither cancelled nor closed. It goes
// through the documents the authority holds and looks up the events of each candidate.
SefazLocal::Resposta SefazLocal::mdfeNaoEncerrados(Requisicao& r, const Roteiro& roteiro)
{
    const QString cnpj = valor(r.mensagem, QStringLiteral("CNPJ")).isEmpty() ? valor(r.mensagem, QStringLiteral("CPF"))
                                                                             : valor(r.mensagem, QStringLiteral("CNPJ"));
    const QString cUF = r.cUFCabecalho.isEmpty() ? QStringLiteral("43") : r.cUFCabecalho;
    // A programmed code skips the search, so the reply then has no list.
    int cStat = roteiro.cStat;
    if (m_estrito) {
        r.errosSchema = validarMDFe(r.mensagem, QStringLiteral("consMDFeNaoEnc_v3.00.xsd"));
        if (!r.errosSchema.isEmpty()) cStat = 215;
    }
    if (!cStat && valor(r.mensagem, QStringLiteral("tpAmb")) != QString::number(m_ambiente)) cStat = 252;
    QString lista;
    if (!cStat) {
        std::lock_guard lk(m_mutex);
        for (const auto& [chave, p] : m_autorizadas) {
            // The base holds the keys of the three families together; model 58 at position 20
            // picks the manifests. Denied ones are left out.
            if (chave.mid(20, 2) != QLatin1String("58") || p.cStat != 100) continue;
            // The key's issuer: CNPJ (14 digits) or, for a CPF, its 11 digits after three zeros.
            const QString emitente = chave.mid(6, 14);
            // An 11-digit CPF is compared with 000 in front, which fills the key's 14 places. A
            // query with neither number matches no issuer.
            if (emitente != cnpj && emitente != QStringLiteral("000") + cnpj) continue;
            bool fechada = false;
            // One registered cancellation or closing is enough to leave the manifest out of the
            // list.
            for (const EventoRecebido& e : m_eventos)
                if (e.chNFe == chave && (e.cStat == 135 || e.cStat == 136) &&
                    (e.tpEvento == QLatin1String("110111") || e.tpEvento == QLatin1String("110112")))
                    fechada = true;
            if (!fechada)
                lista += QStringLiteral("<infMDFe><chMDFe>") + chave + QStringLiteral("</chMDFe><nProt>") + p.nProt +
                         QStringLiteral("</nProt></infMDFe>");
        }
        // 112 says that no open manifest was found and 111 that the list has at least one.
        cStat = lista.isEmpty() ? 112 : 111;
    }
    Resposta resp;
    resp.cStat = cStat;
    resp.mensagem = roteiro.modelo.isEmpty()
                        ? cabecalhoMDFe(QStringLiteral("retConsMDFeNaoEnc")) + QStringLiteral("<tpAmb>") +
                              tpAmbResposta(roteiro) + QStringLiteral("</tpAmb><verAplic>") + verAplic(cUF) +
                              QStringLiteral("</verAplic><cStat>") + QString::number(cStat) +
                              QStringLiteral("</cStat><xMotivo>") +
                              (roteiro.xMotivo.isEmpty() ? motivoMDFe(cStat) : roteiro.xMotivo) +
                              QStringLiteral("</xMotivo><cUF>") + cUF + QStringLiteral("</cUF>") + lista +
                              QStringLiteral("</retConsMDFeNaoEnc>")
                        : preencher(roteiro.modelo, r, nullptr, cUF, QString());
    return resp;
}

} // namespace testsupport
