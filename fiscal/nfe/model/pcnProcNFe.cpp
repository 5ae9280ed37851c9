/*
 * Joins a signed NF-e and the protNFe of its authorisation into one nfeProc text, reporting
 * problems as alerts of the generator the object owns. GerarXML drives the work: with both XML
 * texts empty it loads them through carregarArquivos, then protocoloDaChave picks the protocol of
 * the document's key and the envelope is written. Loading overwrites chNFe, XML_NFe and XML_prot,
 * and sometimes nProt, so a later call that finds both texts filled works on them without reading
 * the files again. Tags are mostly found by plain text search, so their exact spelling matters.
 */
#include "fiscal/nfe/model/pcnProcNFe.h"

#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscAlerta.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/engine/pcnLeitor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

const TMensagemAlerta kNaoEncontrado(QStringLiteral("Arquivo não encontrado"));
const TMensagemAlerta kNenhumValor(QStringLiteral("Nenhum valor informado"));
const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The text between the first `inicio` and the following `fim`; empty when either is absent.
QString entre(const QString& texto, const QString& inicio, const QString& fim)
{
    // The markers are matched as raw text. One without its closing bracket, such as `<infProt`,
    // also finds an element with attributes, and the result then begins with those attributes.
    const qsizetype a = texto.indexOf(inicio);
    if (a < 0) return QString();
    const qsizetype de = a + inicio.size();
    const qsizetype b = texto.indexOf(fim, de);
    return b < 0 ? QString() : texto.mid(de, b - de);
}

// The access key of the Id attribute of infNFe: what follows `Id="NFe` up to the next quote.
QString chaveDoId(const QString& xml)
{
    const QString marca = QStringLiteral("Id=\"NFe");
    const qsizetype a = xml.indexOf(marca);
    if (a < 0) return QString();
    const qsizetype de = a + marca.size();
    const qsizetype b = xml.indexOf(QLatin1Char('"'), de);
    // Unlike entre, a missing closing mark gives the rest of the text instead of nothing.
    return b < 0 ? xml.mid(de) : xml.mid(de, b - de);
}

// The text of a file, decoded as the text reader does (UTF-8, UTF-16 with BOM, else
// Windows-1252), line breaks untouched.
QString lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives an empty text, just like an empty file; carregarArquivos
    // then reports the missing key.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    TLeitor leitor;
    leitor.CarregarArquivo(f);
    return leitor.Arquivo;
}

bool existe(const QString& caminho)
{
    return !caminho.isEmpty() && QFileInfo(caminho).isFile();
}

// Offset "±hh:mm" of the state on the date of `quando` (a wall-clock time of that state).
QString offsetDaUF(const QString& uf, const QDateTime& quando)
{
    const QTimeZone zona = FiscUF::zonaDaUF(uf);
    // The wall-clock time is placed in the state's zone before the offset is asked for, so a date
    // under daylight saving time gets the offset in force on that day.
    if (zona.isValid()) return FiscUF::textoOffset(QDateTime(quando.date(), quando.time(), zona).offsetFromUtc());
    return TimeZoneGlobal().OffsetTexto(uf, quando);
}

} // namespace

// The target keeps its own generator, with the alerts and text already in it. The copy constructor
// and Assign also go through here, so a new property must be added to this list or copies will
// silently lack it.
TProcNFe& TProcNFe::operator=(const TProcNFe& other)
{
    if (this == &other) return *this;
    PathNFe = other.PathNFe;
    PathRetConsReciNFe = other.PathRetConsReciNFe;
    PathRetConsSitNFe = other.PathRetConsSitNFe;
    tpAmb = other.tpAmb;
    verAplic = other.verAplic;
    chNFe = other.chNFe;
    dhRecbto = other.dhRecbto;
    nProt = other.nProt;
    digVal = other.digVal;
    cStat = other.cStat;
    xMotivo = other.xMotivo;
    Versao = other.Versao;
    cMsg = other.cMsg;
    xMsg = other.xMsg;
    XML_NFe = other.XML_NFe;
    XML_prot = other.XML_prot;
    return *this;
}

QString TProcNFe::PreencherTAG(const QString& tag, const QString& texto)
{
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QLatin1String("</") + tag + QLatin1Char('>');
    // The content is copied as it stands in the source, entities included, so it must not be
    // escaped again. An opening element with attributes is not matched and counts as absent.
    return abre + entre(texto, abre, fecha) + fecha;
}

QString TProcNFe::protocoloDasPropriedades() const
{
    // The state whose clock the receipt time follows: the authority's application names it,
    // except a contingency server (SV...), whose state is the document's.
    QString uf = verAplic.left(2);
    // The access key begins with the numeric code of the state. A verAplic starting with SP gives
    // SP directly; one starting with SVRS gives SV, and a key starting with 35 then leads to SP.
    if (uf == QLatin1String("SV")) uf = pcnConversao::CUFtoUF(chNFe.left(2).toInt());

    QString recebimento;
    if (dhRecbto.isValid()) {
        recebimento = dhRecbto.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        // The version is compared as text, which orders correctly while the major number has one
        // digit: "4.00" and "3.10" get the offset, "2.00" does not.
        if (Versao >= QLatin1String("3.10")) recebimento += offsetDaUF(uf, dhRecbto);
    }

    QString xml = QStringLiteral("<protNFe versao=\"") + FiscCodificacao::EscaparXml(Versao) + QLatin1Char('"') +
                  QLatin1Char('>');
    const QString id = IdProtocolo();
    // Without a protocol number the attribute is left out altogether rather than written empty.
    xml += id.isEmpty() ? QStringLiteral("<infProt>")
                        : QStringLiteral("<infProt Id=\"") + FiscCodificacao::EscaparXml(id) + QStringLiteral("\">");
    for (const auto& [tag, valor] : CamposProtocolo(recebimento))
        xml += QLatin1Char('<') + tag + QLatin1Char('>') + FiscCodificacao::EscaparXml(valor) + QLatin1String("</") +
               tag + QLatin1Char('>');
    return xml + QStringLiteral("</infProt></protNFe>");
}

QString TProcNFe::IdProtocolo() const
{
    if (nProt.trimmed().isEmpty()) return QString();
    // A number that already contains the prefix is returned unchanged, so it is not doubled: 135
    // gives ID135, and ID135 stays ID135.
    return nProt.contains(QLatin1String("ID")) ? nProt : QStringLiteral("ID") + nProt;
}

std::vector<std::pair<QString, QString>> TProcNFe::CamposProtocolo(const QString& recebimento) const
{
    // The values are raw; protocoloDasPropriedades escapes each one as it writes it. The order of
    // the list is the order of the elements in the XML.
    std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("tpAmb"), FiscDFe::Conversao::TipoAmbienteToStr(tpAmb)},
        {QStringLiteral("verAplic"), verAplic},
        {QStringLiteral("chNFe"), chNFe},
        {QStringLiteral("dhRecbto"), recebimento},
        {QStringLiteral("nProt"), nProt},
        {QStringLiteral("digVal"), digVal},
        {QStringLiteral("cStat"), QString::number(cStat)},
        {QStringLiteral("xMotivo"), xMotivo},
    };
    if (!xMsg.trimmed().isEmpty()) {
        campos.emplace_back(QStringLiteral("cMsg"), QString::number(cMsg));
        campos.emplace_back(QStringLiteral("xMsg"), xMsg);
    }
    return campos;
}

// Searches the receipt answer, which may cover several documents, for the first protNFe that has
// this object's chNFe and a protocol number. chNFe must therefore be set beforehand, and a group
// with the right key leaves its number in nProt.
QString TProcNFe::protocoloDoRecibo()
{
    TLeitor leitor;
    leitor.Arquivo = lerArquivo(PathRetConsReciNFe);
    for (int i = 1;; ++i) {
        // Groups are counted from 1 and an empty result ends the walk. The rCampo calls below read
        // from the group extracted here.
        const QString grupo = leitor.rExtrai(1, QStringLiteral("protNFe"), QString(), i);
        if (grupo.isEmpty()) break;
        const QString chave = leitor.rCampo(TFiscTipoCampo::tcStr, QStringLiteral("chNFe")).toString();
        if (!chave.isEmpty() && chave == chNFe) {
            nProt = leitor.rCampo(TFiscTipoCampo::tcStr, QStringLiteral("nProt")).toString();
            if (!nProt.trimmed().isEmpty()) {
                QString protocolo = grupo;
                // A group without the Id attribute receives one built from its own nProt:
                // `<infProt>` with number 135 becomes `<infProt Id="ID135">`. A group that already
                // has it is returned untouched.
                if (!protocolo.contains(QLatin1String("infProt Id")))
                    protocolo.replace(QLatin1String("<infProt>"),
                                      QStringLiteral("<infProt Id=\"ID") +
                                          entre(protocolo, QStringLiteral("<nProt>"), QStringLiteral("</nProt>")) +
                                          QStringLiteral("\">"));
                // Groups passed over on the way have each raised an alert. If the wanted one is
                // third, two alerts are waiting here, and GerarXML would refuse the document if
                // they stayed.
                m_gerador.ListaDeAlertas.clear();
                return protocolo;
            }
        }
        m_gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                          TDescricaoCampo(QStringLiteral("Numero do protocolo")), kNenhumValor);
    }
    return QString();
}

// Rebuilds a protNFe from the answer of the protocol query. Receipt time and number come from the
// cancellation block when the status says the document was cancelled, otherwise from the
// authorisation block; the other fields take their first occurrence in the whole answer.
QString TProcNFe::protocoloDaSituacao(const QString& resposta) const
{
    const QString situacao = entre(resposta, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")).trimmed();
    // These are the status codes for a cancelled document, including cancellation accepted after
    // the deadline.
    const bool cancelada =
        situacao == QLatin1String("101") || situacao == QLatin1String("151") || situacao == QLatin1String("155");
    // The opening markers stop before the bracket because these elements may carry an Id
    // attribute.
    const QString parte = cancelada ? entre(resposta, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                    : entre(resposta, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
    const QString numero = entre(parte, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"));
    return QStringLiteral("<protNFe versao=\"") + Versao + QStringLiteral("\"><infProt Id=\"ID") + numero +
           QStringLiteral("\">") + PreencherTAG(QStringLiteral("tpAmb"), resposta) +
           PreencherTAG(QStringLiteral("verAplic"), resposta) + PreencherTAG(QStringLiteral("chNFe"), resposta) +
           PreencherTAG(QStringLiteral("dhRecbto"), parte) + PreencherTAG(QStringLiteral("nProt"), parte) +
           PreencherTAG(QStringLiteral("digVal"), resposta) + PreencherTAG(QStringLiteral("cStat"), resposta) +
           PreencherTAG(QStringLiteral("xMotivo"), resposta) + PreencherTAG(QStringLiteral("cMsg"), resposta) +
           PreencherTAG(QStringLiteral("xMsg"), resposta) + QStringLiteral("</infProt></protNFe>");
}

void TProcNFe::carregarArquivos()
{
    QString nfe;
    if (existe(PathNFe))
        nfe = lerArquivo(PathNFe);
    else
        m_gerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), TDescricaoCampo(QStringLiteral("NFE")),
                          kNaoEncontrado);

    // The key is replaced before the protocol is sought, because protocoloDoRecibo compares
    // against it and protocoloDasPropriedades writes it. A chNFe set by the caller is lost here,
    // even when the NF-e could not be read.
    chNFe = chaveDoId(nfe);
    if (chNFe.trimmed().isEmpty())
        m_gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"),
                          TDescricaoCampo(QStringLiteral("Numero da chave da NFe")), kNenhumValor);

    QString protocolo;
    const bool semRecibo = PathRetConsReciNFe.isEmpty();
    const bool semSituacao = PathRetConsSitNFe.isEmpty();
    if (semRecibo && semSituacao) {
        // With no answer file named, the properties serve as the source as soon as there is a key
        // or a protocol number.
        if (!chNFe.isEmpty() || !nProt.isEmpty())
            protocolo = protocoloDasPropriedades();
        else
            m_gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                              TDescricaoCampo(QStringLiteral("RECIBO/SITUAÇÃO")), kNaoEncontrado);
    } else if (semSituacao) {
        if (!existe(PathRetConsReciNFe))
            m_gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"),
                              TDescricaoCampo(QStringLiteral("PROTOCOLO")), kNaoEncontrado);
        else
            protocolo = protocoloDoRecibo();
    } else if (semRecibo) {
        if (!existe(PathRetConsSitNFe))
            m_gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"),
                              TDescricaoCampo(QStringLiteral("SITUAÇÃO")), kNaoEncontrado);
        else
            protocolo = protocoloDaSituacao(lerArquivo(PathRetConsSitNFe));
    }
    // Both answers named: neither is read and no protocol is built.

    XML_NFe = nfe;
    XML_prot = protocolo;
}

bool TProcNFe::protocoloDaChave(QString& protocolo) const
{
    // Several protocols, or one of another document: only the protocol of this document's
    // key joins it. A protocol text without protNFe groups is taken as it is.
    QString chave = chaveDoId(XML_NFe).trimmed();
    // The key inside the signed text wins; the property is used only when the text has no readable
    // Id.
    if (chave.isEmpty()) chave = chNFe.trimmed();

    TLeitor leitor;
    leitor.Arquivo = XML_prot;
    QStringList grupos;
    QStringList chaves;
    for (int i = 1;; ++i) {
        const QString grupo = leitor.rExtrai(1, QStringLiteral("protNFe"), QString(), i);
        if (grupo.isEmpty()) break;
        grupos.append(grupo);
        chaves.append(leitor.rCampo(TFiscTipoCampo::tcStr, QStringLiteral("chNFe")).toString().trimmed());
    }
    if (grupos.size() <= 1) {
        // A single group is refused only when both keys are known and differ. If either is missing
        // there is nothing to compare, and the text is accepted whole.
        if (!grupos.isEmpty() && !chave.isEmpty() && !chaves.first().isEmpty() && chaves.first() != chave) return false;
        protocolo = XML_prot;
        return true;
    }
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        // Among several groups an exact match is required, so an unknown document key selects none
        // and the result is false.
        if (!chave.isEmpty() && chaves.at(i) == chave) {
            protocolo = grupos.at(i);
            return true;
        }
    }
    return false;
}

bool TProcNFe::GerarXML()
{
    // Alerts left by an earlier call would make this one fail.
    m_gerador.ListaDeAlertas.clear();

    if (XML_NFe.isEmpty() && XML_prot.isEmpty()) {
        carregarArquivos();
    } else if (XML_NFe.isEmpty()) {
        m_gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("NFE"), TDescricaoCampo(QStringLiteral("XML da NFe")),
                          kNenhumValor);
    } else if (XML_prot.isEmpty()) {
        m_gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO"),
                          TDescricaoCampo(QStringLiteral("XML do protocolo")), kNenhumValor);
    }

    if (!m_gerador.ListaDeAlertas.isEmpty() || XML_NFe.isEmpty() || XML_prot.isEmpty())
        return m_gerador.ListaDeAlertas.isEmpty();

    QString protocolo;
    if (!protocoloDaChave(protocolo))
        m_gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                          TDescricaoCampo(QStringLiteral("Protocolo da chave da NFe")), kNenhumValor);

    const QString marca = QStringLiteral("<NFe xmlns");
    const qsizetype inicio = XML_NFe.indexOf(marca);
    // The start is tested first because indexOf counts a negative position from the end of the
    // text.
    const qsizetype fim = inicio < 0 ? -1 : XML_NFe.indexOf(QLatin1String("</NFe>"), inicio);
    if (fim < 0)
        m_gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("NFE"), TDescricaoCampo(QStringLiteral("NFE")),
                          kNenhumValor);

    // Both checks have run by now, so the caller sees both alerts at once. The previous
    // ArquivoFormatoXML is still intact, as it is cleared only after this point.
    if (!m_gerador.ListaDeAlertas.isEmpty()) return false;

    m_gerador.ArquivoFormatoXML.clear();
    m_gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    m_gerador.wGrupo(QStringLiteral("nfeProc versao=\"") + Versao + QStringLiteral("\" xmlns=\"") + kNamespaceNFe +
                     QLatin1Char('"'));
    // The element is copied character for character, without any declaration or wrapper before it,
    // since altering the signed content would invalidate the signature. `fim` points at the start
    // of the closing tag, which is why that tag is added back.
    m_gerador.wTexto(XML_NFe.mid(inicio, fim - inicio) + QLatin1String("</NFe>"));
    m_gerador.wTexto(protocolo);
    m_gerador.wGrupo(QStringLiteral("/nfeProc"));
    return true;
}
