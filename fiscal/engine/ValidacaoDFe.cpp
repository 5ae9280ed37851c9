/*
 * Checks messages against schema files and cuts out the parts that need a schema of their own.
 * PrimeiroFilho gives such a part and its name, from which a caller can choose the schema to pass
 * to Validar.
 */
#include "fiscal/engine/ValidacaoDFe.h"

#include "common/base/FiscException.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/LeituraDFe.h"

namespace FiscValidacaoDFe {

void Validar(TDFeSSL& ssl, const QString& pasta, const QString& xml, const QString& schema, const QString& oQue)
{
    QString p = pasta;
    // Either slash counts as a separator; an empty folder leaves the schema name alone.
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\'))) p += QLatin1Char('/');
    QString erro;
    if (ssl.Validar(xml, p + schema, erro)) return;
    throw EFiscDFeException(QStringLiteral("Falha na validação %1 (%2):\r\n%3").arg(oQue, schema, erro));
}

QString PrimeiroFilho(const QString& xml, const QString& grupo, QString& nomeFilho)
{
    TFiscXmlDocument doc;
    doc.LoadFromXml(FiscDFeUtil::SemDeclaracao(xml).toUtf8(), "UTF-8");
    const TFiscXmlNode* g = FiscLeituraDFe::Procurar(doc.Root(), grupo);
    // nomeFilho is left unchanged when the group or its child is absent.
    if (!g) return {};
    for (TFiscXmlNode* f : g->Childrens())
        if (f->NodeType() == TFiscXmlNodeType::ntElement) {
            nomeFilho = f->LocalName();
            return f->OuterXmlAutonomo();
        }
    return {};
}

QString NomeDaRaiz(const QString& xml)
{
    try {
        TFiscXmlDocument doc;
        doc.LoadFromXml(FiscDFeUtil::SemDeclaracao(xml).toUtf8(), "UTF-8");
        // Only parse errors derived from EFiscException become an empty name; others pass through.
        return doc.Root() ? doc.Root()->LocalName() : QString();
    } catch (const EFiscException&) {
        return {};
    }
}

} // namespace FiscValidacaoDFe
