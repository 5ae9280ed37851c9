#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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
    int profundidade = 0;
    bool emProtocolo = false; // inside a protNFe of the authority, child of the root
    bool emInfProt = false;
    TProtocoloLido atual;
    QString campo; // the element whose text is being read
    QString texto;
    bool raizLida = false;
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
            } else if (profundidade == 3 && emProtocolo && nome == QLatin1String("infProt") && daAutoridade) {
                emInfProt = true;
            }
            campo = daAutoridade ? nome : QString();
            texto.clear();
        } else if (t == QXmlStreamReader::Characters) {
            texto += x.text();
        } else if (t == QXmlStreamReader::EndElement) {
            const QString nome = x.name().toString();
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
                r.Protocolos.push_back(atual);
            }
            campo.clear();
            texto.clear();
            --profundidade;
        }
    }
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
    if (!resposta.Legivel || !resposta.DaAutoridade || chave.size() != 44 || digest.trimmed().isEmpty()) return nullptr;
    for (const TProtocoloLido& p : resposta.Protocolos)
        if (p.Chave == chave && p.Digest == digest.trimmed() && autorizado(p.cStat) && !p.Protocolo.isEmpty())
            return &p;
    return nullptr;
}

bool AutorizacaoComprovada(const QString& mensagem, const QString& chave, const QString& digest)
{
    return ProtocoloComprovado(LerResposta(mensagem), chave, digest) != nullptr;
}

namespace {

// The protNFe of the authority (child of the root) whose infProt names `chave`, written again
// without prefixes under the default namespace of the caller; empty when none.
QString protocoloDaChave(const QString& resposta, const QString& chave)
{
    QXmlStreamReader x(resposta);
    int profundidade = 0;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::EndElement) {
            --profundidade;
            continue;
        }
        if (t != QXmlStreamReader::StartElement) continue;
        ++profundidade;
        if (profundidade != 2 || x.name() != QLatin1String("protNFe") || x.namespaceUri() != kNamespaceNFe) continue;
        QString saida;
        QXmlStreamWriter w(&saida);
        w.setAutoFormatting(false);
        bool daChave = false;
        QString campo;
        int nivel = 0;
        do {
            const QXmlStreamReader::TokenType k = nivel == 0 ? QXmlStreamReader::StartElement : x.readNext();
            if (k == QXmlStreamReader::StartElement) {
                ++nivel;
                if (x.namespaceUri() == kNamespaceNFe)
                    w.writeStartElement(x.name().toString());
                else
                    w.writeStartElement(x.namespaceUri().toString(), x.name().toString());
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.namespaceUri().isEmpty()) w.writeAttribute(a.name().toString(), a.value().toString());
                campo = x.name().toString();
            } else if (k == QXmlStreamReader::Characters) {
                if (campo == QLatin1String("chNFe") && x.text().trimmed() == chave) daChave = true;
                w.writeCharacters(x.text().toString());
            } else if (k == QXmlStreamReader::EndElement) {
                --nivel;
                w.writeEndElement();
                campo.clear();
            }
        } while (nivel > 0 && !x.atEnd() && !x.hasError());
        --profundidade;
        if (daChave && !x.hasError()) return saida;
    }
    return {};
}

} // namespace

QString MontarNfeProc(const QString& xmlAssinado, const QString& resposta)
{
    const QString chave = ChaveDoDocumento(xmlAssinado);
    if (!AutorizacaoComprovada(resposta, chave, DigestDoDocumento(xmlAssinado))) return {};
    const qsizetype a = xmlAssinado.indexOf(QLatin1String("<NFe"));
    const qsizetype b = a < 0 ? -1 : xmlAssinado.indexOf(QLatin1String("</NFe>"), a);
    const QString protocolo = protocoloDaChave(resposta, chave);
    if (a < 0 || b < 0 || protocolo.isEmpty()) return {};
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"") +
           kNamespaceNFe + QStringLiteral("\">") + xmlAssinado.mid(a, b + 6 - a) + protocolo +
           QStringLiteral("</nfeProc>");
}

QString DigestDoDocumento(const QString& xmlAssinado)
{
    static const QRegularExpression re(QStringLiteral("<(?:[A-Za-z0-9_]+:)?DigestValue>\\s*([^<\\s]+)\\s*</"));
    return re.match(xmlAssinado).captured(1);
}

QString ChaveDoDocumento(const QString& xml)
{
    static const QRegularExpression re(QStringLiteral("<(?:[A-Za-z0-9_]+:)?infNFe\\b[^>]*\\bId=\"NFe(\\d{44})\""));
    return re.match(xml).captured(1);
}

} // namespace uProvaAutorizacaoNFCe
