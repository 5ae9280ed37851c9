/*
 * Joins a signed document and its authorisation protocol into one processed XML text. GerarXML
 * drives the work: it takes the key from the document's Id, gets the protocol from one of three
 * private builders, keeps both texts in XML_DFe and XML_prot, and wraps them. The builders search
 * plain text instead of a parsed tree, so they depend on how the tags are spelled. The key has to
 * be read before a builder runs, because the receipt builder selects by chDFe and the field
 * builder writes it out.
 */
#include "fiscal/engine/ProcDFe.h"

#include "common/base/Falhas.h"
#include "common/base/FiscTimeZone.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/pcnConversao.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The text between the first `inicio` and the following `fim`; empty when either is absent.
QString entre(const QString& texto, const QString& inicio, const QString& fim)
{
    // The search for the end mark starts after the start mark, so an end mark that stands earlier
    // in the text is not taken.
    const qsizetype a = texto.indexOf(inicio);
    if (a < 0) return QString();
    const qsizetype de = a + inicio.size();
    const qsizetype b = texto.indexOf(fim, de);
    return b < 0 ? QString() : texto.mid(de, b - de);
}

// An element `tag` holding what the text has between its first start tag and end tag.
QString copia(const QString& tag, const QString& texto)
{
    // The start tag is matched without attributes or prefix. When it is not found the result is an
    // empty element, not a missing one. The content is already XML, so it is copied unescaped;
    // escaping it here would escape its entities twice.
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    return abre + entre(texto, abre, fecha) + fecha;
}

// Counterpart of copia for values held in fields: these are plain text, so they are escaped on the
// way in.
QString elemento(const QString& tag, const QString& valor)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + FiscCodificacao::EscaparXml(valor) + QStringLiteral("</") + tag +
           QLatin1Char('>');
}

QString lerTexto(const QString& caminho)
{
    // A directory or an empty path raises the same error as an absent file; the open below can
    // still fail, for instance on permissions, and reports it alike.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw EFiscDFeException(QStringLiteral("Arquivo não encontrado"));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw EFiscDFeException(QStringLiteral("Arquivo não encontrado"));
    return QString::fromUtf8(f.readAll());
}

// Elements of local name `nome` (any prefix), whole.
QStringList elementosLocais(const QString& xml, const QString& nome)
{
    QStringList r;
    // The character class after the name keeps a longer name from matching: protNFe is not found
    // in protNFeX. The prefix is captured because the end tag has to carry the same one.
    const QRegularExpression re(QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)%1[\\s>]").arg(nome));
    qsizetype de = 0;
    while (true) {
        const auto m = re.match(xml, de);
        if (!m.hasMatch()) break;
        const QString fim = QStringLiteral("</") + m.captured(1) + nome + QLatin1Char('>');
        const qsizetype f = xml.indexOf(fim, m.capturedStart());
        // An element with no end tag ends the search; those already collected are returned.
        if (f < 0) break;
        r << xml.mid(m.capturedStart(), f + fim.size() - m.capturedStart());
        de = f + fim.size();
    }
    return r;
}

// Reads only an element that holds plain text, since the content may not contain another tag.
// Without a match the captured group is empty, and so is the result. Entities are not decoded.
QString valorLocal(const QString& xml, const QString& nome)
{
    const QRegularExpression re(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?%1(?:\\s[^>]*)?>([^<]*)</(?:[A-Za-z_][\\w.-]*:)?%1>").arg(nome));
    return re.match(xml).captured(1).trimmed();
}

} // namespace

// AtagDFe also builds other names: with NFe the code looks for protNFe and chNFe, and for an Id
// that begins with NFe.
TProcDFe::TProcDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupo, const QString& AtagDFe)
    : FpVersao(AVersao), FpNameSpace(ANameSpace), FptagGrupo(AtagGrupo), FptagDFe(AtagDFe)
{}

// The two XML texts are copied too, so when Source already holds both, GerarXML on the copy wraps
// them without opening a file.
void TProcDFe::Assign(const TProcDFe& Source)
{
    PathDFe = Source.PathDFe;
    PathRetConsReciDFe = Source.PathRetConsReciDFe;
    PathRetConsSitDFe = Source.PathRetConsSitDFe;
    Id = Source.Id;
    tpAmb = Source.tpAmb;
    verAplic = Source.verAplic;
    chDFe = Source.chDFe;
    dhRecbto = Source.dhRecbto;
    nProt = Source.nProt;
    digVal = Source.digVal;
    cStat = Source.cStat;
    xMotivo = Source.xMotivo;
    cMsg = Source.cMsg;
    xMsg = Source.xMsg;
    XML_DFe = Source.XML_DFe;
    XML_prot = Source.XML_prot;
}

// Not const: the number found in the matching protocol replaces nProt. A protocol with the right
// key but no number ends the search with an empty result.
QString TProcDFe::protocoloDoRecibo(const QString& resposta)
{
    // Among every protocol of the answer, the one of this document's key.
    for (const QString& prot : elementosLocais(resposta, QStringLiteral("prot") + FptagDFe)) {
        if (valorLocal(prot, QStringLiteral("ch") + FptagDFe) != chDFe) continue;
        nProt = valorLocal(prot, QStringLiteral("nProt"));
        if (nProt.trimmed().isEmpty()) return QString();
        // The protocol is kept as received, except that an infProt without an Id gets one made of
        // ID and the protocol number. The test before it avoids a second Id attribute.
        QString p = prot;
        if (!p.contains(QLatin1String("infProt Id")))
            p.replace(QStringLiteral("<infProt>"), QStringLiteral("<infProt Id=\"ID") + nProt + QStringLiteral("\">"));
        return p;
    }
    return QString();
}

// Rebuilds the protocol element from a query answer. Number and receipt time come from the chosen
// block; the other values are the first of their name in the whole answer.
QString TProcDFe::protocoloDaSituacao(const QString& resposta) const
{
    const QString situacao = entre(resposta, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")).trimmed();
    // For these three statuses the block is infCanc: an answer with 101 gives the number and time
    // of the cancellation, one with 100 those of infProt. The start marks omit the closing bracket
    // so that attributes are accepted.
    const bool cancelada =
        situacao == QLatin1String("101") || situacao == QLatin1String("151") || situacao == QLatin1String("155");
    const QString bloco = cancelada ? entre(resposta, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                    : entre(resposta, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
    return QStringLiteral("<prot") + FptagDFe + QStringLiteral(" versao=\"") + FpVersao +
           QStringLiteral("\"><infProt Id=\"ID") + entre(bloco, QStringLiteral("<nProt>"), QStringLiteral("</nProt>")) +
           QStringLiteral("\">") + copia(QStringLiteral("tpAmb"), resposta) +
           copia(QStringLiteral("verAplic"), resposta) + copia(QStringLiteral("ch") + FptagDFe, resposta) +
           copia(QStringLiteral("dhRecbto"), bloco) + copia(QStringLiteral("nProt"), bloco) +
           copia(QStringLiteral("digVal"), resposta) + copia(QStringLiteral("cStat"), resposta) +
           copia(QStringLiteral("xMotivo"), resposta) + copia(QStringLiteral("cMsg"), resposta) +
           copia(QStringLiteral("xMsg"), resposta) + QStringLiteral("</infProt></prot") + FptagDFe + QLatin1Char('>');
}

QString TProcDFe::protocoloDosCampos() const
{
    // The clock of the receipt time: the authority's state (first letters of its
    // application), or the document's for a contingency server ("SV...").
    QString uf = verAplic.left(2);
    if (uf == QLatin1String("SV")) uf = pcnConversao::CUFtoUF(chDFe.left(2).toInt());
    // Stays empty for an invalid date-time, and the element is then written empty.
    QString recebimento;
    if (dhRecbto.isValid()) {
        recebimento = dhRecbto.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        const QTimeZone zona = FiscUF::zonaDaUF(uf);
        // The date and time are taken as wall-clock time in the state's zone: the digits do not
        // change, only the matching offset is appended. TimeZoneGlobal supplies the offset when
        // there is no valid zone for the state.
        recebimento += zona.isValid()
                           ? FiscUF::textoOffset(QDateTime(dhRecbto.date(), dhRecbto.time(), zona).offsetFromUtc())
                           : TimeZoneGlobal().OffsetTexto(uf, dhRecbto);
    }
    return QStringLiteral("<prot") + FptagDFe + QStringLiteral(" versao=\"") + FiscCodificacao::EscaparXml(FpVersao) +
           QStringLiteral("\"><infProt Id=\"ID") + FiscCodificacao::EscaparXml(nProt) + QStringLiteral("\">") +
           elemento(QStringLiteral("tpAmb"),
                    tpAmb == TFiscTipoAmbiente::taHomologacao ? QStringLiteral("2") : QStringLiteral("1")) +
           elemento(QStringLiteral("verAplic"), verAplic) + elemento(QStringLiteral("ch") + FptagDFe, chDFe) +
           elemento(QStringLiteral("dhRecbto"), recebimento) + elemento(QStringLiteral("nProt"), nProt) +
           elemento(QStringLiteral("digVal"), digVal) + elemento(QStringLiteral("cStat"), QString::number(cStat)) +
           elemento(QStringLiteral("xMotivo"), xMotivo) + elemento(QStringLiteral("cMsg"), QString::number(cMsg)) +
           elemento(QStringLiteral("xMsg"), xMsg) + QStringLiteral("</infProt></prot") + FptagDFe + QLatin1Char('>');
}

QString TProcDFe::GerarXML()
{
    // Files are read only while both texts are empty. To process another document with the same
    // object, clear both first.
    if (XML_DFe.isEmpty() && XML_prot.isEmpty()) {
        // Keeps only the digits, so 135-20 becomes 13520. The receipt builder may replace the
        // number later.
        nProt.remove(QRegularExpression(QStringLiteral("\\D")));
        const QString documento = lerTexto(PathDFe);
        // The mark includes the document tag, so the key is what follows it: an Id of NFe3524
        // gives 3524. Any chDFe set by the caller is overwritten.
        const QString marca = QStringLiteral("Id=\"") + FptagDFe;
        chDFe = entre(documento, marca, QStringLiteral("\""));
        if (chDFe.trimmed().isEmpty())
            throw EFiscDFeException(QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));
        QString protocolo;
        if (PathRetConsReciDFe.isEmpty() && PathRetConsSitDFe.isEmpty()) {
            protocolo = protocoloDosCampos();
        } else if (PathRetConsSitDFe.isEmpty()) {
            // Read outside the try, so a missing answer file still raises, while a failure in
            // extracting the protocol only leaves it empty.
            const QString resposta = lerTexto(PathRetConsReciDFe);
            try {
                protocolo = protocoloDoRecibo(resposta);
            } catch (...) {
                // An answer without the document's protocol gives no processed document.
                IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("protocolo do recibo ") + PathRetConsReciDFe);
                protocolo.clear();
            }
        } else if (PathRetConsReciDFe.isEmpty()) {
            protocolo = protocoloDaSituacao(lerTexto(PathRetConsSitDFe));
        }
        XML_DFe = documento;
        XML_prot = protocolo;
    }
    // Both parts are needed; with either one empty the result is empty text.
    if (XML_DFe.isEmpty() || XML_prot.isEmpty()) return QString();

    // The document element: its first start tag whose first attribute is xmlns, through
    // the following end tag.
    QString doc;
    // The bracket directly before the tag keeps a batch element such as enviNFe from matching, so
    // a document inside a batch is cut out without its envelope or XML declaration.
    const QRegularExpression inicio(QStringLiteral("<%1\\s+xmlns\\s*=").arg(FptagDFe));
    const auto m = inicio.match(XML_DFe);
    if (m.hasMatch()) {
        const QString fim = QStringLiteral("</") + FptagDFe + QLatin1Char('>');
        const qsizetype f = XML_DFe.indexOf(fim, m.capturedStart());
        if (f >= 0) doc = XML_DFe.mid(m.capturedStart(), f + fim.size() - m.capturedStart());
    }
    // FpNameSpace is inserted as it stands, so it has to be a whole xmlns attribute and not just
    // the address.
    return QLatin1Char('<') + FptagGrupo + QLatin1Char(' ') + FpNameSpace + QStringLiteral(" versao=\"") + FpVersao +
           QStringLiteral("\">") + doc + XML_prot + QStringLiteral("</") + FptagGrupo + QLatin1Char('>');
}
