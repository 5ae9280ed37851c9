/*
 * Talks to the national NFS-e environment: documents are signed, checked against their schema,
 * compressed and sent inside JSON, and the answers come back as TRetornoNFSe. Every request runs
 * through Chamar, which records the raw HTTP outcome, and then classificar, which turns it into a
 * situation; the operation then reads its own fields and lowers a success to Desconhecida when the
 * expected document is unreadable. Emitir goes further and hands unclear outcomes to Recuperar,
 * which asks by the DPS id. All requests share FConfig and the one FSSL object, whose HTTP state
 * each request replaces.
 */
#include "fiscal/nfse/services/NFSeNacional.h"
#include "common/base/FiscException.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/nfse/model/NFSeRegras.h"
#include "fiscal/nfse/writer/NFSeXmlWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace fisc::nfse {

namespace {

// Limit in bytes (16 MiB) given to the decompression of received documents.
constexpr qint64 kLimiteXml = 16 * 1024 * 1024;
const QString kCRLF = QStringLiteral("\r\n");

// The first member whose name matches, ignoring case, decides the result. Numbers are written
// without decimals (101 gives "101"); null, booleans, objects and arrays give empty, just like a
// missing name.
QString valorCI(const QJsonObject& o, const QString& nome)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) {
            const QJsonValue v = it.value();
            if (v.isString()) return v.toString();
            if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
            return {};
        }
    return {};
}

// Unlike valorCI, this passes over a matching name that holds something else and keeps looking for
// an array.
QJsonArray arrayCI(const QJsonObject& o, const QString& nome)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0 && it.value().isArray()) return it.value().toArray();
    return {};
}

// classificar uses whether this list is empty to recognise a rejection. An element that is not an
// object still adds an entry, with blank texts.
QList<TErroNFSe> lerErros(const QJsonObject& o)
{
    QList<TErroNFSe> r;
    QJsonArray lista = arrayCI(o, QStringLiteral("erros"));
    if (lista.isEmpty()) lista = arrayCI(o, QStringLiteral("erro"));
    for (const QJsonValue& v : lista) {
        const QJsonObject e = v.toObject();
        TErroNFSe x{valorCI(e, QStringLiteral("codigo")), valorCI(e, QStringLiteral("descricao")),
                    valorCI(e, QStringLiteral("complemento"))};
        // Some errors may carry their text under "mensagem"; it is used only when "descricao" gave
        // nothing.
        if (x.descricao.isEmpty()) x.descricao = valorCI(e, QStringLiteral("mensagem"));
        r.append(x);
    }
    return r;
}

// A path segment from a key or an id: only its letters and digits go into the address.
QString segmento(const QString& s)
{
    // isLetterOrNumber also accepts accented letters, hence the extra limit to ASCII.
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128) r.append(c);
    return r;
}

// The path must bring its own leading slash: a base ending in "/SefinNacional/" with "/nfse" gives
// "/SefinNacional/nfse", with no doubled slash.
QString juntar(const QString& base, const QString& caminho)
{
    QString b = base;
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    return b + caminho;
}

} // namespace

// Sets only the three addresses; the other settings keep their defaults. Any value but Producao
// leads to the restricted production hosts.
TConfigNFSeNacional TConfigNFSeNacional::Padrao(TAmbienteNFSe ambiente)
{
    TConfigNFSeNacional c;
    if (ambiente == TAmbienteNFSe::Producao) {
        c.urlSefin = QStringLiteral("https://sefin.nfse.gov.br/SefinNacional");
        c.urlAdn = QStringLiteral("https://adn.nfse.gov.br");
        c.urlParametros = QStringLiteral("https://adn.nfse.gov.br/parametrizacao");
    } else {
        c.urlSefin = QStringLiteral("https://sefin.producaorestrita.nfse.gov.br/SefinNacional");
        c.urlAdn = QStringLiteral("https://adn.producaorestrita.nfse.gov.br");
        c.urlParametros = QStringLiteral("https://adn.producaorestrita.nfse.gov.br/parametrizacao");
    }
    return c;
}

// Gives one line per error, such as "E1 - Texto (detalhe)", the parentheses only when there is a
// complement. Each line ends in CRLF, the last one included.
QString MensagemErrosNFSe(const QList<TErroNFSe>& erros)
{
    QString m;
    for (const TErroNFSe& e : erros) {
        m += e.codigo.trimmed() + QStringLiteral(" - ") + e.descricao.trimmed();
        if (!e.complemento.trimmed().isEmpty()) m += QStringLiteral(" (") + e.complemento.trimmed() + QLatin1Char(')');
        m += kCRLF;
    }
    return m;
}

// The text goes to UTF-8, then gzip, then base64; DescompactarXmlNFSe undoes the steps in reverse
// order.
QString CompactarXmlNFSe(const QString& xml)
{
    return QString::fromLatin1(FiscCodificacao::CompactarGZip(xml.toUtf8()).toBase64());
}

// The output is cleared first, so it is empty whenever the result is false. Decoding is strict:
// spaces around the base64 are trimmed, but a foreign character within it fails the whole text, as
// does an empty input.
bool DescompactarXmlNFSe(const QString& b64, QString& xml)
{
    xml.clear();
    const auto dec = QByteArray::fromBase64Encoding(b64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!dec || dec.decoded.isEmpty()) return false;
    bool ok = false;
    const QByteArray bytes = FiscCodificacao::DescompactarGZip(dec.decoded, &ok, kLimiteXml);
    if (!ok) return false;
    xml = QString::fromUtf8(bytes);
    return true;
}

// Raw outcome of one request, before any judgement. An HTTP error status still counts as transport
// when the call returned normally, and json stays empty unless the body parsed as a JSON object.
struct TNFSeNacional::Resposta
{
    bool transporte = false; // an HTTP answer came back
    int http = 0;
    int erroInterno = 0;
    QByteArray corpo;
    QString falha; // the transport's failure
    QJsonObject json;
};

TNFSeNacional::TNFSeNacional() : FSSL(std::make_unique<TDFeSSL>()), FRelogioPadrao(std::make_unique<TFiscRelogio>())
{
    FRelogio = FRelogioPadrao.get();
    FSSL->SetSSLCryptLib(cryOpenSSL);
    FSSL->SetSSLHttpLib(httpOpenSSL);
    FSSL->SetSSLXmlSignLib(xsLibXml2);
    FSSL->SetSSLType(LT_TLSv1_2);
}

TNFSeNacional::~TNFSeNacional() = default;

TDFeSSL& TNFSeNacional::SSL()
{
    return *FSSL;
}

// The clock is held by plain pointer, so the caller must keep it alive while it is in use; null
// goes back to the object's own clock.
void TNFSeNacional::SetRelogio(TFiscRelogio* relogio)
{
    FRelogio = relogio ? relogio : FRelogioPadrao.get();
}

namespace {

// Validation runs on the signed text because that is what gets sent. A mismatch throws, so Emitir
// and Cancelar stop before any request is made.
QString assinarEValidar(TDFeSSL& ssl, const QString& xml, const QString& raiz, const QString& inf,
                        const QString& schema)
{
    const QString assinado = ssl.Assinar(xml, raiz, inf, {}, {}, {}, QStringLiteral("Id"));
    QString erro;
    if (!ssl.Validar(assinado, schema, erro))
        throw EFiscDFeException(QStringLiteral("%1 fora do schema: ").arg(raiz) + erro);
    return assinado;
}

} // namespace

QString TNFSeNacional::AssinarDPS(const TDPS& dps)
{
    return assinarEValidar(*FSSL, GerarXmlDPS(dps), QStringLiteral("DPS"), QStringLiteral("infDPS"),
                           QDir(FConfig.pastaSchemas).filePath(QStringLiteral("DPS_v1.01.xsd")));
}

QString TNFSeNacional::AssinarPedidoCancelamento(const TPedidoCancelamentoNFSe& pedido)
{
    return assinarEValidar(*FSSL, GerarXmlPedidoCancelamento(pedido), QStringLiteral("pedRegEvento"),
                           QStringLiteral("infPedReg"),
                           QDir(FConfig.pastaSchemas).filePath(QStringLiteral("pedRegEvento_v1.01.xsd")));
}

// An EFiscException raised during the request does not leave this method: its message goes to
// falha and transporte stays false. The metodo argument counts only for an empty body; a request
// with a body goes through Enviar.
TNFSeNacional::Resposta TNFSeNacional::Chamar(const QString& metodo, const QString& url, const QByteArray& corpo)
{
    Resposta r;
    // Set again for each request, so a changed FConfig takes effect on the next one.
    FSSL->SetTimeOut(FConfig.timeOutMs);
    try {
        TDFeSSLHttpClass* http = FSSL->SSLHttpClass();
        if (!http) throw EFiscDFeException(QStringLiteral("Biblioteca HTTP não configurada"));
        // The certificate is loaded only when the connection uses one and a PFX was configured, as
        // a file or as data.
        if (FSSL->UseCertificateHTTP() && (!FSSL->ArquivoPFX().isEmpty() || !FSSL->DadosPFX().isEmpty()))
            FSSL->CarregarCertificadoSeNecessario();
        http->Clear();
        if (!corpo.isEmpty()) {
            // The strategy reads the MIME type it was given for the request.
            http->Enviar(corpo, url, {}, QStringLiteral("application/json"), {}, false);
        } else {
            http->HTTPMethod(metodo, url);
        }
        r.transporte = true;
        r.http = http->HTTPResultCode();
        r.corpo = http->DataResp();
    } catch (const EFiscException& e) {
        r.falha = e.Message();
    }
    // Read outside the try so that a failed request also reports its codes; the status may be all
    // that tells what happened.
    if (TDFeSSLHttpClass* http = FSSL->SSLHttpClass()) {
        r.erroInterno = http->InternalErrorCode();
        if (!r.transporte) r.http = http->HTTPResultCode();
    }
    // A body that is not a JSON object, such as the DANFSE's PDF, is no failure here: corpo keeps
    // the bytes and json stays empty.
    if (r.transporte && !r.corpo.isEmpty()) {
        QJsonParseError pe{};
        const QJsonDocument d = QJsonDocument::fromJson(r.corpo, &pe);
        if (pe.error == QJsonParseError::NoError && d.isObject()) r.json = d.object();
    }
    return r;
}

namespace {

TRetornoNFSe semResposta(const QString& oque, int http, const QString& falha)
{
    TRetornoNFSe r;
    r.situacao = TSituacaoNFSe::Desconhecida;
    r.http = http;
    // Only the last line of the failure is shown: "A\r\nB" gives "B". When that line is blank, the
    // message would end in ": ", which the next step removes.
    r.mensagem = QStringLiteral("Sem resposta do ambiente nacional (%1): ").arg(oque) + falha.section(kCRLF, -1).trimmed();
    if (r.mensagem.endsWith(QStringLiteral(": "))) r.mensagem.chop(2);
    return r;
}

// The common reading: 2xx success, 404 not found, 4xx with errors rejected, anything else unknown.
template <typename R>
TRetornoNFSe classificar(const R& a, const QString& oque)
{
    // Without an HTTP answer the outcome is unknown rather than failed, since the request may have
    // been received.
    if (!a.transporte) return semResposta(oque, a.http, a.falha);
    TRetornoNFSe r;
    r.http = a.http;
    // Keeps at most 65,536 bytes as text for the caller; the error list and the fields come from
    // json, which was parsed from the complete body.
    r.corpo = QString::fromUtf8(a.corpo.left(64 * 1024));
    r.erros = lerErros(a.json);
    if (a.http >= 200 && a.http < 300) {
        r.situacao = TSituacaoNFSe::Sucesso;
    } else if (a.http == 404) {
        // Tested before the other 4xx codes, so a 404 that carries an error list is still
        // NaoEncontrada and not Rejeitada.
        r.situacao = TSituacaoNFSe::NaoEncontrada;
        r.mensagem = r.erros.isEmpty() ? QStringLiteral("Não encontrado no ambiente nacional (%1).").arg(oque)
                                       : MensagemErrosNFSe(r.erros);
    } else if (a.http >= 400 && a.http < 500 && !r.erros.isEmpty()) {
        // A rejection needs both a 4xx status and listed errors. A 400 with an HTML page falls to
        // the next branch, as does a 500 even with errors, because neither proves that the
        // document was refused.
        r.situacao = TSituacaoNFSe::Rejeitada;
        r.mensagem = MensagemErrosNFSe(r.erros);
    } else {
        r.situacao = TSituacaoNFSe::Desconhecida;
        r.mensagem = r.erros.isEmpty()
                         ? QStringLiteral("Resposta HTTP %1 do ambiente nacional (%2).").arg(a.http).arg(oque)
                         : MensagemErrosNFSe(r.erros);
    }
    return r;
}

} // namespace

// Signing or schema errors leave as exceptions before anything is sent. After that the caller gets
// a result that is Sucesso, Rejeitada or Desconhecida, with idDps and the signed XML filled in.
TRetornoNFSe TNFSeNacional::Emitir(const TDPS& dps)
{
    const QString idDps = dps.Id();
    const QString assinado = AssinarDPS(dps);
    QJsonObject pedido;
    pedido.insert(QStringLiteral("dpsXmlGZipB64"), CompactarXmlNFSe(assinado));
    const Resposta a = Chamar(QStringLiteral("POST"), juntar(FConfig.urlSefin, QStringLiteral("/nfse")),
                              QJsonDocument(pedido).toJson(QJsonDocument::Compact));
    TRetornoNFSe r = classificar(a, QStringLiteral("emissão"));
    r.idDps = idDps;
    r.xmlEnviado = assinado;
    if (r.situacao == TSituacaoNFSe::Sucesso) {
        r.chaveAcesso = segmento(valorCI(a.json, QStringLiteral("chaveAcesso")));
        QString xml;
        // Success needs both a readable note and a 50-digit key; with either missing, the flow
        // continues to Recuperar.
        if (!DescompactarXmlNFSe(valorCI(a.json, QStringLiteral("nfseXmlGZipB64")), xml) ||
            !ChaveNacionalValida(r.chaveAcesso)) {
            // Accepted without a readable note: what was made is asked for by the DPS.
            r.situacao = TSituacaoNFSe::Desconhecida;
            r.mensagem = QStringLiteral("O ambiente nacional aceitou a DPS sem devolver a NFS-e legível.");
        } else {
            r.xmlRetorno = xml;
            return r;
        }
    }
    // Only a rejection is final here. Any other outcome, a 404 included, goes on to the recovery.
    if (r.situacao == TSituacaoNFSe::Rejeitada) return r;
    // No answer that tells the outcome: the DPS may have become a note.
    return Recuperar(idDps, r);
}

// Looks for the note in two steps, from the DPS id to the key and from the key to the XML, once
// per configured wait. With no waits configured it asks nothing and returns the failure as
// unknown.
TRetornoNFSe TNFSeNacional::Recuperar(const QString& idDps, TRetornoNFSe falha)
{
    for (int espera : FConfig.esperasRecuperacaoMs) {
        FRelogio->Aguardar(espera);
        TRetornoNFSe d = ConsultarDPS(idDps);
        // When the key is found but the note cannot be read yet, the loop goes on to the next
        // wait.
        if (d.situacao == TSituacaoNFSe::Sucesso && ChaveNacionalValida(d.chaveAcesso)) {
            TRetornoNFSe n = ConsultarNFSe(d.chaveAcesso);
            if (n.Ok()) {
                n.idDps = idDps;
                n.xmlEnviado = falha.xmlEnviado;
                n.recuperada = true;
                return n;
            }
        }
        // A refused query ends the attempts, while not found or unknown does not, as the DPS may
        // still show up later.
        if (d.situacao == TSituacaoNFSe::Rejeitada) break;
    }
    // Whatever the first answer was, the caller now gets Desconhecida, with that answer's message
    // kept ahead of the advice to consult before issuing again.
    falha.situacao = TSituacaoNFSe::Desconhecida;
    falha.mensagem += (falha.mensagem.isEmpty() ? QString() : kCRLF) +
                      QStringLiteral("Situação da DPS %1 desconhecida: consulte antes de emitir de novo.").arg(idDps);
    return falha;
}

TRetornoNFSe TNFSeNacional::ConsultarNFSe(const QString& chave)
{
    const Resposta a =
        Chamar(QStringLiteral("GET"), juntar(FConfig.urlSefin, QStringLiteral("/nfse/") + segmento(chave)), {});
    TRetornoNFSe r = classificar(a, QStringLiteral("consulta da NFS-e"));
    if (r.Ok()) {
        r.chaveAcesso = segmento(valorCI(a.json, QStringLiteral("chaveAcesso")));
        // The key in the answer comes first; the one asked for fills in when the answer has none.
        if (r.chaveAcesso.isEmpty()) r.chaveAcesso = segmento(chave);
        if (!DescompactarXmlNFSe(valorCI(a.json, QStringLiteral("nfseXmlGZipB64")), r.xmlRetorno)) {
            r.situacao = TSituacaoNFSe::Desconhecida;
            r.mensagem = QStringLiteral("O ambiente nacional não devolveu a NFS-e legível.");
        }
    }
    return r;
}

// Gives only the key, not the note. A success may come with an empty key, which is why Recuperar
// checks it before going on.
TRetornoNFSe TNFSeNacional::ConsultarDPS(const QString& idDps)
{
    const Resposta a =
        Chamar(QStringLiteral("GET"), juntar(FConfig.urlSefin, QStringLiteral("/dps/") + segmento(idDps)), {});
    TRetornoNFSe r = classificar(a, QStringLiteral("consulta da DPS"));
    r.idDps = idDps;
    if (r.Ok()) r.chaveAcesso = segmento(valorCI(a.json, QStringLiteral("chaveAcesso")));
    return r;
}

// Nothing is retried here, unlike in Emitir: an unclear outcome goes back to the caller, who can
// look the event up with ConsultarEvento. The signed request and the key are filled in for every
// outcome.
TRetornoNFSe TNFSeNacional::Cancelar(const TPedidoCancelamentoNFSe& pedido)
{
    const QString assinado = AssinarPedidoCancelamento(pedido);
    QJsonObject corpo;
    corpo.insert(QStringLiteral("pedidoRegistroEventoXmlGZipB64"), CompactarXmlNFSe(assinado));
    const Resposta a = Chamar(
        QStringLiteral("POST"),
        juntar(FConfig.urlSefin, QStringLiteral("/nfse/") + segmento(pedido.chNFSe) + QStringLiteral("/eventos")),
        QJsonDocument(corpo).toJson(QJsonDocument::Compact));
    TRetornoNFSe r = classificar(a, QStringLiteral("evento de cancelamento"));
    r.xmlEnviado = assinado;
    r.chaveAcesso = segmento(pedido.chNFSe);
    if (r.Ok() && !DescompactarXmlNFSe(valorCI(a.json, QStringLiteral("eventoXmlGZipB64")), r.xmlRetorno)) {
        r.situacao = TSituacaoNFSe::Desconhecida;
        r.mensagem = QStringLiteral("O ambiente nacional não devolveu o evento registrado legível.");
    }
    return r;
}

// For event type 101101 and sequence 1 the path ends in "/eventos/101101/1".
TRetornoNFSe TNFSeNacional::ConsultarEvento(const QString& chave, const QString& tipoEvento, int sequencia)
{
    const Resposta a = Chamar(QStringLiteral("GET"),
                              juntar(FConfig.urlSefin, QStringLiteral("/nfse/%1/eventos/%2/%3")
                                                           .arg(segmento(chave), segmento(tipoEvento))
                                                           .arg(sequencia)),
                              {});
    TRetornoNFSe r = classificar(a, QStringLiteral("consulta de evento"));
    r.chaveAcesso = segmento(chave);
    if (r.Ok()) {
        QString b64 = valorCI(a.json, QStringLiteral("eventoXmlGZipB64"));
        // The event is taken from the top level of the answer or, failing that, from the first
        // entry of "eventos"; later entries are not read. An empty text then fails in
        // DescompactarXmlNFSe and becomes Desconhecida.
        if (b64.isEmpty()) {
            const QJsonArray lista = arrayCI(a.json, QStringLiteral("eventos"));
            if (!lista.isEmpty()) b64 = valorCI(lista.first().toObject(), QStringLiteral("eventoXmlGZipB64"));
        }
        if (!DescompactarXmlNFSe(b64, r.xmlRetorno)) {
            r.situacao = TSituacaoNFSe::Desconhecida;
            r.mensagem = QStringLiteral("O ambiente nacional não devolveu o evento legível.");
        }
    }
    return r;
}

// Uses the urlAdn address, unlike the queries for the note and its events, and its answer is the
// file itself instead of JSON.
TRetornoNFSe TNFSeNacional::BaixarDANFSe(const QString& chave)
{
    const Resposta a =
        Chamar(QStringLiteral("GET"), juntar(FConfig.urlAdn, QStringLiteral("/danfse/") + segmento(chave)), {});
    TRetornoNFSe r = classificar(a, QStringLiteral("DANFSE"));
    r.chaveAcesso = segmento(chave);
    if (r.Ok()) {
        // classificar stored the binary body as text, which is of no use for a PDF; the untouched
        // bytes go to pdf.
        r.corpo.clear();
        // A 2xx status alone is not enough: a web page sent with status 200 lacks this opening and
        // is reported as Desconhecida.
        if (!a.corpo.startsWith("%PDF-")) {
            r.situacao = TSituacaoNFSe::Desconhecida;
            r.mensagem = QStringLiteral("O ambiente nacional não devolveu um PDF da DANFSE.");
        } else {
            r.pdf = a.corpo;
        }
    }
    return r;
}

// Success means only a 2xx status; the contents are not interpreted, and the caller finds them as
// text in corpo.
TRetornoNFSe TNFSeNacional::ConsultarConvenio(const QString& codigoMunicipio)
{
    const Resposta a =
        Chamar(QStringLiteral("GET"),
               juntar(FConfig.urlParametros,
                      QStringLiteral("/parametros_municipais/%1/convenio").arg(segmento(codigoMunicipio))),
               {});
    return classificar(a, QStringLiteral("convênio do município"));
}

} // namespace fisc::nfse
