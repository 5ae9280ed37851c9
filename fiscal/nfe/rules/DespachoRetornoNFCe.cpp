/*
 * Turns the answer of a send or of a consultation by key into one outcome with its action, status
 * letter, code and reason. For a send, an unreadable answer is settled first, then success and
 * status codes, then the word for a duplicate, and last the transport, HTTP and TLS signs.
 * Outcomes are filled by desfecho, so the letter and the closing flag follow from the action. The
 * duplicate path evaluates the original send again, so its caller must still hold that send's
 * answer.
 */
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"

#include <QRegularExpression>
#include <initializer_list>
#include <optional>

namespace uDespachoRetornoNFCe {

namespace {

bool umDe(int v, std::initializer_list<int> lista)
{
    for (int x : lista)
        if (v == x) return true;
    return false;
}

bool autorizado(int c)
{
    return umDe(c, {100, 150});
}
bool cancelado(int c)
{
    return umDe(c, {101, 151, 155});
}
bool denegado(int c)
{
    return umDe(c, {110, 301, 302, 303});
}
bool duplicado(int c)
{
    return umDe(c, {204, 539});
}
bool inutilizado(int c)
{
    return umDe(c, {206, 563});
}
// The authority answered but its service is down: the document goes offline like any other
// failure to reach it.
bool servicoParalisado(int c)
{
    return umDe(c, {108, 109});
}

// Offset that keeps libcurl's codes apart from the socket codes: 20028 is libcurl's 28, a
// time-out.
constexpr int kBaseCurl = 20000;

// The caller passes text already in upper case and the terms are written the same way; the
// comparison itself is case-sensitive.
bool contemAlgum(const QString& maiusculo, std::initializer_list<const char*> termos)
{
    for (const char* t : termos)
        if (maiusculo.contains(QLatin1String(t))) return true;
    return false;
}

// The expression that finds the number after `rotulo`, compiled once for each label.
QRegularExpression expressaoDaLinha(const QString& rotulo)
{
    // The label is escaped so that its characters match literally; blanks may stand between it and
    // the number, and case is ignored.
    QRegularExpression re(QRegularExpression::escape(rotulo) + QStringLiteral(R"(\s*(\d+))"),
                          QRegularExpression::CaseInsensitiveOption);
    re.optimize();
    return re;
}

int numeroDaLinha(const QString& texto, const QRegularExpression& re)
{
    if (texto.isEmpty()) return 0;
    const QRegularExpressionMatch m = re.match(texto);
    // toInt gives 0 when the digits overflow an int, so such a number counts as absent.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Covers the tag with or without a namespace prefix, and with or without attributes:
// "<soap:Fault>" in capitals contains ":FAULT>".
bool soapFault(const QString& maiusculo)
{
    return contemAlgum(maiusculo, {":FAULT>", "<FAULT>", ":FAULT ", "<FAULT ", "SOAP FAULT", "SOAPFAULT"});
}

// Letter and closing flag are derived from the action here, so a new action needs its letter in
// LetraDaAcao and, if final, an entry in the Fecha list.
TDesfechoNFCe desfecho(TAcaoNFCe acao, int cStat, const QString& xMotivo)
{
    TDesfechoNFCe d;
    d.Acao = acao;
    d.Situacao = LetraDaAcao(acao);
    d.Fecha = umDe(int(acao), {int(TAcaoNFCe::Autorizada), int(TAcaoNFCe::Cancelada), int(TAcaoNFCe::Denegada),
                               int(TAcaoNFCe::Duplicidade), int(TAcaoNFCe::Inutilizada)});
    d.cStat = cStat;
    d.xMotivo = xMotivo;
    // Only 204 and 539 fill the cited key here; a duplicate recognised by its text alone has to
    // set it afterwards.
    if (duplicado(cStat)) d.ChaveCitada = ChaveNoTexto(xMotivo);
    return d;
}

// The status code of the send decides first, then the processing return's (where a denial is
// not taken: 110 there is a rejection).
// An authorised status whose proof is missing: the outcome is unknown.
TDesfechoNFCe semProva(int cStat, const QString& xMotivo)
{
    // The action gives the letter "O" and leaves the row open, while the authorised code stays in
    // cStat for whoever reads the row. The reason is substituted last, so a "%1" inside it is not
    // taken for a placeholder.
    TDesfechoNFCe d = desfecho(TAcaoNFCe::FalhaComunicacao, cStat, xMotivo);
    d.xMotivo = QStringLiteral("Autorizacao sem protocolo desta chave e deste documento (%1 - %2)")
                    .arg(cStat)
                    .arg(xMotivo.trimmed());
    return d;
}

// An empty result means that neither code settles the matter and DespacharEnvio goes on to the
// texts. The send's code wins: 101 there gives Cancelada even if the processing return says 204.
std::optional<TDesfechoNFCe> porCodigo(const TRetornoEnvioNFCe& e)
{
    const int c = e.cStatEnvio;
    if (autorizado(c))
        return e.Comprovada ? desfecho(TAcaoNFCe::Autorizada, c, e.xMotivoEnvio) : semProva(c, e.xMotivoEnvio);
    if (cancelado(c)) return desfecho(TAcaoNFCe::Cancelada, c, e.xMotivoEnvio);
    if (denegado(c)) return desfecho(TAcaoNFCe::Denegada, c, e.xMotivoEnvio);
    if (duplicado(c)) return desfecho(TAcaoNFCe::Consultar, c, e.xMotivoEnvio);
    if (inutilizado(c)) return desfecho(TAcaoNFCe::Inutilizada, c, e.xMotivoEnvio);

    const int r = e.cStatRetorno;
    if (cancelado(r)) return desfecho(TAcaoNFCe::Cancelada, r, e.xMotivoRetorno);
    if (duplicado(r)) return desfecho(TAcaoNFCe::Consultar, r, e.xMotivoRetorno);
    if (inutilizado(r)) return desfecho(TAcaoNFCe::Inutilizada, r, e.xMotivoRetorno);
    return std::nullopt;
}

} // namespace

QString ChaveNoTexto(const QString& texto)
{
    int inicio = -1;
    // The loop runs one step past the last character, so a run of digits that reaches the end of
    // the text is closed and measured like the others.
    for (int i = 0; i <= texto.size(); ++i) {
        const bool digito = i < texto.size() && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9');
        if (digito) {
            if (inicio < 0) inicio = i;
            continue;
        }
        // A run of 50 digits gives its first 44; one of 43 is dropped and the search continues.
        if (inicio >= 0 && i - inicio >= 44) return texto.mid(inicio, 44);
        inicio = -1;
    }
    return {};
}

int CodigoTransporteNoTexto(const QString& texto)
{
    // Built on the first call and reused afterwards; the same holds for the HTTP expression below.
    static const QRegularExpression re = expressaoDaLinha(QStringLiteral("Erro Interno:"));
    return numeroDaLinha(texto, re);
}

int CodigoHttpNoTexto(const QString& texto)
{
    static const QRegularExpression re = expressaoDaLinha(QStringLiteral("Erro HTTP:"));
    return numeroDaLinha(texto, re);
}

bool EhFalhaComunicacao(const QString& texto)
{
    // Terms match anywhere, even inside a longer number or word, so callers test for TLS failures
    // first.
    const QString t = texto.toUpper();
    return contemAlgum(t, {"12007", "12002", "12029", "12030", "12031", "12152", "10060", "10061", "10054", "10053",
                           "11001", "TIMED OUT", "TIMEOUT", "TIME OUT", "SOCKET ERROR", "CONNECTION", "GATEWAY",
                           "NOME DO SERVIDOR", "ERRO AO OBTER RESPOSTA DO WEBSERVICE"});
}

bool CodigoEhFalhaComunicacao(int codigo)
{
    // These are Windows socket codes, compared as they come, without the libcurl offset.
    if (umDe(codigo, {10053, 10054, 10060, 10061, 11001, 10051, 10065})) return true;
    // libcurl: resolve, connect, partial or empty transfer, an answer cut at the size limit (write
    // error), send/receive failure, time-out, HTTP/2 stream closed.
    return codigo > kBaseCurl && umDe(codigo - kBaseCurl, {5, 6, 7, 8, 16, 18, 23, 28, 52, 55, 56, 92});
}

bool EhFalhaTLS(int codigo, const QString& texto)
{
    // The code alone is enough; the text is searched only when the code is not in this list.
    // 20060, for instance, is libcurl's refusal of the peer's certificate.
    if (codigo > kBaseCurl && umDe(codigo - kBaseCurl, {35, 53, 54, 58, 59, 60, 64, 66, 77, 80, 82, 83, 90, 91, 98}))
        return true;
    const QString t = texto.toUpper();
    // "CERTIFICA" is cut short to match both the Portuguese and the English word.
    return contemAlgum(t, {"ALERT", "CERTIFICA", "HANDSHAKE", "X509", "PKCS", "UNKNOWN CA", "WRONG VERSION NUMBER",
                           "NO SHARED CIPHER", "SSL CERTIFICATE", "TLSV1", "SSLV3", "CHAVE PRIVADA", "PRIVATE KEY"});
}

// The order of the tests is the rule here: each step assumes that the earlier ones did not apply,
// so moving one changes how a receipt is classified.
TDesfechoNFCe DespacharEnvio(const TRetornoEnvioNFCe& e)
{
    // Must come first: codes taken from an unreadable answer could otherwise authorise or reject
    // the receipt. The outcome carries code 0 for the same reason.
    if (e.RespostaIlegivel) {
        TDesfechoNFCe d =
            desfecho(TAcaoNFCe::FalhaComunicacao, 0,
                     QStringLiteral("Resposta da SEFAZ ilegivel ou fora do padrao; situacao desconhecida"));
        return d;
    }
    // Success without a code counts as 100. Success with another code, or together with an
    // exception, is left to the code tests below.
    if (e.Sucesso && !e.Excecao && (e.cStatEnvio == 0 || autorizado(e.cStatEnvio))) {
        const int c = e.cStatEnvio == 0 ? 100 : e.cStatEnvio;
        return e.Comprovada ? desfecho(TAcaoNFCe::Autorizada, c, e.xMotivoEnvio) : semProva(c, e.xMotivoEnvio);
    }

    if (auto d = porCodigo(e)) return *d;

    const QString texto = e.TextoErro;
    const QString maiusculo = texto.toUpper();
    // Catches duplicates reported in words, under another code or with none. It has to precede the
    // general rejection, which would otherwise give the row an "R" without consulting the key.
    if (maiusculo.contains(QLatin1String("DUPLICIDADE")) ||
        e.xMotivoEnvio.toUpper().contains(QLatin1String("DUPLICIDADE")) ||
        e.xMotivoRetorno.toUpper().contains(QLatin1String("DUPLICIDADE"))) {
        const int c = e.cStatEnvio != 0 ? e.cStatEnvio : e.cStatRetorno;
        TDesfechoNFCe d =
            desfecho(TAcaoNFCe::Consultar, c,
                     e.cStatEnvio != 0 ? e.xMotivoEnvio : (e.cStatRetorno != 0 ? e.xMotivoRetorno : texto));
        // Set again because desfecho looks for the key only under 204 and 539.
        d.ChaveCitada = ChaveNoTexto(d.xMotivo);
        return d;
    }

    // An answer with a status code: the authority refused the document (or its service is down).
    const int codigo = e.cStatEnvio != 0 ? e.cStatEnvio : e.cStatRetorno;
    const QString motivo = e.cStatEnvio != 0 ? e.xMotivoEnvio : e.xMotivoRetorno;
    // With 109 the result is FalhaComunicacao and "O"; with a code such as 215 it is Rejeitada and
    // "R".
    if (codigo != 0)
        return desfecho(servicoParalisado(codigo) ? TAcaoNFCe::FalhaComunicacao : TAcaoNFCe::Rejeitada, codigo, motivo);

    // The engine's own fields take precedence; the message text is parsed only when a field is 0.
    const int transporte = e.CodigoTransporte != 0 ? e.CodigoTransporte : CodigoTransporteNoTexto(texto);
    const int http = e.CodigoHttp != 0 ? e.CodigoHttp : CodigoHttpNoTexto(texto);

    // Tested before the communication signs because a TLS message may also contain "CONNECTION",
    // which would send a lasting certificate problem down the offline path.
    if (EhFalhaTLS(transporte, texto)) {
        TDesfechoNFCe d = desfecho(TAcaoNFCe::RejeitadaLocal, 0, texto);
        d.TLS = true;
        return d;
    }
    // 0 means no HTTP status and is not an error; 200 to 202 pass, 503 does not.
    const bool httpErro = http != 0 && (http < 200 || http > 202);
    // The last condition covers a send that neither raised nor left a text: nothing shows a
    // refusal, so the outcome is unknown.
    if (CodigoEhFalhaComunicacao(transporte) || httpErro || soapFault(maiusculo) || EhFalhaComunicacao(texto) ||
        (!e.Excecao && texto.trimmed().isEmpty()))
        return desfecho(TAcaoNFCe::FalhaComunicacao, 0, texto);
    // What remains has a text or an exception but no sign of a network failure, so it is treated
    // as refused on this side.
    return desfecho(TAcaoNFCe::RejeitadaLocal, 0, texto);
}

TDesfechoNFCe DespacharConsultaDuplicidade(const TRetornoEnvioNFCe& envio, const TRetornoConsultaNFCe& consulta)
{
    // Evaluated again for the send's code, reason and cited key, which the consultation does not
    // carry.
    const TDesfechoNFCe base = DespacharEnvio(envio);
    TDesfechoNFCe d;
    // Proof is asked for before the plain authorised test below; with the two swapped, a proven
    // 100 would end as unknown.
    if (consulta.Respondeu && autorizado(consulta.cStat) && consulta.Comprovada) {
        d = desfecho(TAcaoNFCe::Autorizada, consulta.cStat, consulta.xMotivo);
        d.Protocolo = consulta.Protocolo;
    } else if (consulta.Respondeu && autorizado(consulta.cStat)) {
        d = semProva(consulta.cStat, consulta.xMotivo);
    } else if (consulta.Respondeu && cancelado(consulta.cStat)) {
        d = desfecho(TAcaoNFCe::Cancelada, consulta.cStat, consulta.xMotivo);
        d.Protocolo = consulta.Protocolo;
    } else {
        // Not authorised for this document: the send's own code and reason stay on the row.
        d = desfecho(TAcaoNFCe::Duplicidade, base.cStat, base.xMotivo);
    }
    // The key cited by the send replaces whatever desfecho took from the consultation's reason.
    d.ChaveCitada = base.ChaveCitada;
    return d;
}

TDesfechoNFCe DespacharChaveGravada(const TRetornoConsultaNFCe& c, bool mesmaChave)
{
    // An answer without a status code is handled as no answer.
    if (!c.Respondeu || c.cStat == 0) return desfecho(TAcaoNFCe::FalhaComunicacao, 0, c.xMotivo);
    TDesfechoNFCe d;
    // 217 leads to Reenviar only when the rebuilt document keeps the stored key; with a different
    // key it falls to the last branch, as an unknown code does.
    if (autorizado(c.cStat) && c.Comprovada)
        d = desfecho(TAcaoNFCe::Autorizada, c.cStat, c.xMotivo);
    else if (autorizado(c.cStat))
        return semProva(c.cStat, c.xMotivo);
    else if (cancelado(c.cStat))
        d = desfecho(TAcaoNFCe::Cancelada, c.cStat, c.xMotivo);
    else if (denegado(c.cStat))
        d = desfecho(TAcaoNFCe::Denegada, c.cStat, c.xMotivo);
    else if (c.cStat == 217 && mesmaChave)
        d = desfecho(TAcaoNFCe::Reenviar, c.cStat, c.xMotivo);
    else
        // The stored key's fate is unknown: its number is never used again.
        d = desfecho(TAcaoNFCe::FalhaComunicacao, c.cStat, c.xMotivo);
    // Copied for every outcome that gets this far, failures included; the unproven authorisation
    // has returned earlier and carries no protocol.
    d.Protocolo = c.Protocolo;
    return d;
}

// Looks at the answer alone, so it still tells 217 apart when DespacharChaveGravada has turned it
// into FalhaComunicacao.
bool ChaveAusente(const TRetornoConsultaNFCe& c)
{
    return c.Respondeu && c.cStat == 217;
}

QString LetraDaAcao(TAcaoNFCe acao)
{
    // There is no default, so a compiler with switch warnings on can point to an action added
    // without a letter.
    switch (acao) {
    case TAcaoNFCe::Autorizada:
        return QStringLiteral("T");
    case TAcaoNFCe::Cancelada:
        return QStringLiteral("C");
    case TAcaoNFCe::Denegada:
        return QStringLiteral("X");
    case TAcaoNFCe::Duplicidade:
    case TAcaoNFCe::Inutilizada:
        return QStringLiteral("D");
    case TAcaoNFCe::Rejeitada:
    case TAcaoNFCe::RejeitadaLocal:
        return QStringLiteral("R");
    case TAcaoNFCe::FalhaComunicacao:
        return QStringLiteral("O");
    case TAcaoNFCe::Consultar:
    // Intermediate steps: the empty letter leaves the row's status alone until the next answer.
    case TAcaoNFCe::Reenviar:
        return {};
    }
    return {};
}

// Unlike the receipt's letters, duplicate and voided numbers are told apart here, "4" and "5"
// instead of a common "D".
QString LetraNFeDaAcao(TAcaoNFCe acao)
{
    switch (acao) {
    case TAcaoNFCe::Autorizada:
        return QStringLiteral("2");
    case TAcaoNFCe::Cancelada:
        return QStringLiteral("3");
    case TAcaoNFCe::Duplicidade:
        return QStringLiteral("4");
    case TAcaoNFCe::Inutilizada:
        return QStringLiteral("5");
    case TAcaoNFCe::Denegada:
        return QStringLiteral("6");
    // Rejections, communication failures and intermediate steps end here, and so would a newly
    // added action, without a compiler warning.
    default:
        return {};
    }
}

// Returns the enumerator's own spelling; a renamed action needs its text changed by hand.
QString NomeDaAcao(TAcaoNFCe acao)
{
    switch (acao) {
    case TAcaoNFCe::Autorizada:
        return QStringLiteral("Autorizada");
    case TAcaoNFCe::Cancelada:
        return QStringLiteral("Cancelada");
    case TAcaoNFCe::Denegada:
        return QStringLiteral("Denegada");
    case TAcaoNFCe::Duplicidade:
        return QStringLiteral("Duplicidade");
    case TAcaoNFCe::Inutilizada:
        return QStringLiteral("Inutilizada");
    case TAcaoNFCe::Rejeitada:
        return QStringLiteral("Rejeitada");
    case TAcaoNFCe::RejeitadaLocal:
        return QStringLiteral("RejeitadaLocal");
    case TAcaoNFCe::FalhaComunicacao:
        return QStringLiteral("FalhaComunicacao");
    case TAcaoNFCe::Consultar:
        return QStringLiteral("Consultar");
    case TAcaoNFCe::Reenviar:
        return QStringLiteral("Reenviar");
    }
    return {};
}

} // namespace uDespachoRetornoNFCe
