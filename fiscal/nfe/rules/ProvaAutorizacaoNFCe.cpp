/*
 * Reads an answer in one streaming pass into a TRespostaLida, then searches its protocols for one
 * that matches a document's key and digest. Depth in the XML decides whose field a value is: a
 * cStat at depth 2 is the answer's, one at depth 4 inside infProt is the protocol's. MontarNfeProc
 * takes key and digest from the signed text itself and joins that text to the protocol rewritten
 * during the reading.
 */
#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace uProvaAutorizacaoNFCe {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

namespace {

bool autorizado(int c)
{
    return c == 100 || c == 150;
}

} // namespace

TRespostaLida LerResposta(const QString& mensagem)
{
    TRespostaLida r;
    if (mensagem.trimmed().isEmpty()) return r;
    QXmlStreamReader x(mensagem);
    // The root is at 1, protNFe at 2, infProt at 3 and its fields at 4. It is raised before a
    // start tag is handled and lowered after an end tag is, so both see the same depth.
    int profundidade = 0;
    bool emProtocolo = false; // inside a protNFe of the authority, child of the root
    bool emInfProt = false;
    TProtocoloLido atual;
    QString campo; // the element whose text is being read
    QString texto;
    bool raizLida = false;
    // The protNFe being written again, as the processed document carries it: its elements of the
    // authority's namespace without prefix, others in their own; attributes without a namespace;
    // its texts.
    std::optional<QXmlStreamWriter> escrita;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++profundidade;
            const bool daAutoridade = x.namespaceUri() == kNamespaceNFe;
            const QString nome = x.name().toString();
            if (profundidade == 1) {
                if (raizLida) return TRespostaLida();
                raizLida = true;
                r.Raiz = nome;
                r.DaAutoridade = daAutoridade;
            } else if (profundidade == 2 && nome == QLatin1String("protNFe") && daAutoridade) {
                emProtocolo = true;
                atual = TProtocoloLido();
                // The writer appends through a pointer to atual.Texto, so atual is emptied before
                // the writer exists and is not replaced while it lives.
                escrita.emplace(&atual.Texto);
                escrita->setAutoFormatting(false);
            } else if (profundidade == 3 && emProtocolo && nome == QLatin1String("infProt") && daAutoridade) {
                emInfProt = true;
            }
            if (escrita) {
                // No xmlns is written for these elements; they take the default namespace of the
                // nfeProc that will surround them.
                if (daAutoridade)
                    escrita->writeStartElement(nome);
                else
                    escrita->writeStartElement(x.namespaceUri().toString(), nome);
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.namespaceUri().isEmpty()) escrita->writeAttribute(a.name().toString(), a.value().toString());
            }
            // An element of another namespace leaves campo empty, so its end tag matches no name
            // and a foreign cStat is not taken as the authority's.
            campo = daAutoridade ? nome : QString();
            texto.clear();
        } else if (t == QXmlStreamReader::Characters) {
            // The reader may deliver one text in several pieces, so they are joined until the end
            // tag.
            texto += x.text();
            if (escrita) escrita->writeCharacters(x.text().toString());
        } else if (t == QXmlStreamReader::EndElement) {
            const QString nome = x.name().toString();
            if (escrita) escrita->writeEndElement();
            if (profundidade == 2 && campo == nome) {
                if (nome == QLatin1String("cStat"))
                    r.cStat = texto.trimmed().toInt();
                else if (nome == QLatin1String("xMotivo"))
                    r.xMotivo = texto.trimmed();
            } else if (profundidade == 4 && emInfProt && campo == nome) {
                if (nome == QLatin1String("chNFe"))
                    atual.Chave = texto.trimmed();
                else if (nome == QLatin1String("digVal"))
                    atual.Digest = texto.trimmed();
                else if (nome == QLatin1String("cStat"))
                    atual.cStat = texto.trimmed().toInt();
                else if (nome == QLatin1String("xMotivo"))
                    atual.xMotivo = texto.trimmed();
                else if (nome == QLatin1String("nProt"))
                    atual.Protocolo = texto.trimmed();
            } else if (profundidade == 3 && emInfProt && nome == QLatin1String("infProt")) {
                emInfProt = false;
            } else if (profundidade == 2 && emProtocolo && nome == QLatin1String("protNFe")) {
                emProtocolo = false;
                escrita.reset();
                r.Protocolos.push_back(atual);
            }
            // Clearing here means that a parent's end tag no longer finds its own name in campo:
            // only elements without children give values.
            campo.clear();
            texto.clear();
            --profundidade;
        }
    }
    // A message cut after a complete protocol has already filled r, so a fresh result is returned
    // instead of the partial one.
    if (x.hasError() || !raizLida) return TRespostaLida();
    r.Legivel = true;
    if (!r.DaAutoridade) {
        // Nothing of a foreign message counts.
        r.cStat = 0;
        r.xMotivo.clear();
        r.Protocolos.clear();
    }
    return r;
}

const TProtocoloLido* ProtocoloComprovado(const TRespostaLida& resposta, const QString& chave, const QString& digest)
{
    // Without the digest test, an empty digest would equal that of a protocol that has no digVal.
    // The pointer returned below points into resposta and is valid only while its Protocolos live
    // unchanged.
    if (!resposta.Legivel || !resposta.DaAutoridade || chave.size() != 44 || digest.trimmed().isEmpty()) return nullptr;
    for (const TProtocoloLido& p : resposta.Protocolos)
        if (p.Chave == chave && p.Digest == digest.trimmed() && autorizado(p.cStat) && !p.Protocolo.isEmpty())
            return &p;
    return nullptr;
}

bool AutorizacaoComprovada(const QString& mensagem, const QString& chave, const QString& digest)
{
    // The temporary answer lives until the end of this expression, long enough for the null test;
    // the pointer must not be kept.
    return ProtocoloComprovado(LerResposta(mensagem), chave, digest) != nullptr;
}

QString MontarNfeProc(const QString& xmlAssinado, const QString& resposta)
{
    return MontarNfeProc(xmlAssinado, LerResposta(resposta));
}

QString MontarNfeProc(const QString& xmlAssinado, const TRespostaLida& resposta)
{
    const QString chave = ChaveDoDocumento(xmlAssinado);
    // The protocol that proves it is the one the document carries.
    const TProtocoloLido* p = ProtocoloComprovado(resposta, chave, DigestDoDocumento(xmlAssinado));
    if (!p) return {};
    // The search wants NFe without a prefix; otherwise the result is empty even when the
    // authorisation is proven.
    const qsizetype a = xmlAssinado.indexOf(QLatin1String("<NFe"));
    const qsizetype b = a < 0 ? -1 : xmlAssinado.indexOf(QLatin1String("</NFe>"), a);
    const QString* protocolo = &p->Texto;
    if (a < 0 || b < 0 || protocolo->isEmpty()) return {};
    const QString inicio = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"") +
                           kNamespaceNFe + QStringLiteral("\">");
    const QLatin1String fim("</nfeProc>");
    QString proc;
    // The 6 is the length of "</NFe>", so the closing tag is included: with a = 38 and b = 5000,
    // 4968 characters are copied.
    proc.reserve(inicio.size() + (b + 6 - a) + protocolo->size() + fim.size());
    proc.append(inicio).append(QStringView(xmlAssinado).mid(a, b + 6 - a)).append(*protocolo).append(fim);
    return proc;
}

QString DigestDoDocumento(const QString& xmlAssinado)
{
    static const QRegularExpression re(QStringLiteral("<(?:[A-Za-z0-9_]+:)?DigestValue>\\s*([^<\\s]+)\\s*</"));
    return re.match(xmlAssinado).captured(1);
}

QString ChaveDoDocumento(const QString& xml)
{
    // The word boundary keeps infNFeSupl from matching, and the closing quote right after the
    // digits demands exactly 44 of them.
    static const QRegularExpression re(QStringLiteral("<(?:[A-Za-z0-9_]+:)?infNFe\\b[^>]*\\bId=\"NFe(\\d{44})\""));
    return re.match(xml).captured(1);
}

} // namespace uProvaAutorizacaoNFCe
