/*
 * Parses a service answer once and then serves lookups on the tree it keeps. Ler resets the error
 * and the protocol, parses the text, has TRetornoComum fill the header and then reads the
 * protocol; exceptions derived from std::exception become a false result with Erro set. The
 * lookups walk the tree held by FDoc, so the nodes they return belong to this object and last
 * until the next successful parse.
 */
#include "fiscal/engine/RespostaDFe.h"

#include "common/base/FiscDataHora.h"
#include "common/base/FiscException.h"
#include "common/xml/FiscXmlDocument.h"

#include <functional>

namespace {

// Depth first in document order, starting with the node itself; a null node gives null.
const TFiscXmlNode* procurar(const TFiscXmlNode* no, const QString& nome)
{
    if (!no) return nullptr;
    if (no->NodeType() == TFiscXmlNodeType::ntElement && no->LocalName() == nome) return no;
    for (TFiscXmlNode* f : no->Childrens())
        if (const TFiscXmlNode* r = procurar(f, nome)) return r;
    return nullptr;
}

void todos(const TFiscXmlNode* no, const QString& nome, QStringList& r)
{
    if (!no) return;
    if (no->NodeType() == TFiscXmlNodeType::ntElement && no->LocalName() == nome) {
        r << no->OuterXmlAutonomo();
        // The search does not go inside a match, so an element nested in another of the same name
        // is not listed apart.
        return;
    }
    for (TFiscXmlNode* f : no->Childrens()) todos(f, nome, r);
}

// Looks at direct children only, unlike procurar, so a value deeper in the tree is not picked up
// by mistake.
QString texto(const TFiscXmlNode* no, const QString& nome)
{
    const TFiscXmlNode* f = no ? no->Childrens().FindAnyNs(nome) : nullptr;
    return f ? f->Content().trimmed() : QString();
}

int inteiro(const TFiscXmlNode* no, const QString& nome)
{
    const QString t = texto(no, nome);
    // Absent or blank counts as 0; text such as 10x raises.
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) throw EFiscDFeException(QStringLiteral("Valor inteiro inválido em %1: %2").arg(nome, t));
    return v;
}

QString atributo(const TFiscXmlNode* no, const QString& nome)
{
    const TFiscXmlAttribute* a = no ? no->Attributes().Items(nome) : nullptr;
    return a ? a->Content() : QString();
}

} // namespace

TRespostaDFe::TRespostaDFe() = default;
// Defaulted here and not in the header, because unique_ptr needs the complete TFiscXmlDocument to
// destroy it.
TRespostaDFe::~TRespostaDFe() = default;

TProtocoloDFe TRespostaDFe::LerProtocolo(const TFiscXmlNode* no)
{
    TProtocoloDFe p;
    const TFiscXmlNode* inf = procurar(no, QStringLiteral("infProt"));
    if (!inf) return p;
    // The parent carries the version and holds infFisco, which is a sibling of infProt.
    const TFiscXmlNode* prot = inf->Parent();
    p.Presente = true;
    p.Id = atributo(inf, QStringLiteral("Id"));
    p.versao = atributo(prot, QStringLiteral("versao"));
    // Anything but 2, absence included, reads as production.
    p.tpAmb = texto(inf, QStringLiteral("tpAmb")) == QLatin1String("2") ? TFiscTipoAmbiente::taHomologacao
                                                                         : TFiscTipoAmbiente::taProducao;
    p.verAplic = texto(inf, QStringLiteral("verAplic"));
    // The key of every document kind: chNFe, chCTe, chMDFe...
    for (TFiscXmlNode* f : inf->Childrens())
        if (f->NodeType() == TFiscXmlNodeType::ntElement && f->LocalName().startsWith(QLatin1String("ch"))) {
            p.chDFe = f->Content().trimmed();
            break;
        }
    const QString dh = texto(inf, QStringLiteral("dhRecbto"));
    p.dhRecbto = dh.isEmpty() ? QDateTime() : FiscDataHora::LerIso8601(dh);
    p.nProt = texto(inf, QStringLiteral("nProt"));
    p.digVal = texto(inf, QStringLiteral("digVal"));
    p.cStat = inteiro(inf, QStringLiteral("cStat"));
    p.xMotivo = texto(inf, QStringLiteral("xMotivo"));
    const TFiscXmlNode* fisco = prot ? prot->Childrens().FindAnyNs(QStringLiteral("infFisco")) : nullptr;
    p.cMsg = inteiro(fisco, QStringLiteral("cMsg"));
    p.xMsg = texto(fisco, QStringLiteral("xMsg"));
    p.XML = prot ? prot->OuterXmlAutonomo() : QString();
    return p;
}

bool TRespostaDFe::Ler(const QString& AXml, const TLeituraRetorno& ALeitura, const QString& AGrupo)
{
    XmlRetorno = AXml;
    Erro.clear();
    Protocolo = TProtocoloDFe();
    try {
        auto doc = std::make_unique<TFiscXmlDocument>();
        QString t = AXml.trimmed();
        // The text is handed over as UTF-8 bytes, so a declaration naming another encoding would
        // contradict them.
        if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
        doc->LoadFromXml(t.toUtf8(), "UTF-8");
        // Replaced only after a successful parse; until then the lookups still see the earlier
        // answer.
        FDoc = std::move(doc);
        const TFiscXmlNode* raiz = FDoc->Root();
        // A named group that is not found gives null, and its header fields then read as empty.
        const TFiscXmlNode* grupo = AGrupo.isEmpty() ? raiz : procurar(raiz, AGrupo);
        LerRetornoComum(raiz, grupo, ALeitura);
        Protocolo = LerProtocolo(raiz);
        return true;
    } catch (const std::exception& e) {
        Erro = QString::fromUtf8(e.what());
        return false;
    }
}

TFiscXmlNode* TRespostaDFe::Raiz() const
{
    return FDoc ? FDoc->Root() : nullptr;
}

TFiscXmlNode* TRespostaDFe::Elemento(const QString& ANome) const
{
    return const_cast<TFiscXmlNode*>(procurar(Raiz(), ANome));
}

QString TRespostaDFe::Texto(const QString& ANome) const
{
    const TFiscXmlNode* n = Elemento(ANome);
    return n ? n->Content().trimmed() : QString();
}

QStringList TRespostaDFe::Elementos(const QString& ANome) const
{
    QStringList r;
    todos(Raiz(), ANome, r);
    return r;
}
