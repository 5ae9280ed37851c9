/*
 * Looks up elements by local name, whatever their namespace, and turns their text into values.
 * Filho answers null for a null node, so lookups can be nested without tests, and the value
 * readers go through Texto, which gives an empty string for an absent element.
 */
#include "fiscal/engine/LeituraDFe.h"

#include "common/base/FiscDataHora.h"
#include "common/base/FiscException.h"

namespace FiscLeituraDFe {

const TFiscXmlNode* Filho(const TFiscXmlNode* no, const char* nome)
{
    return no ? no->Childrens().FindAnyNs(QString::fromLatin1(nome)) : nullptr;
}

std::vector<TFiscXmlNode*> Filhos(const TFiscXmlNode* no, const char* nome)
{
    std::vector<TFiscXmlNode*> r;
    if (!no) return r;
    for (TFiscXmlNode* f : no->Childrens().FindAllAnyNs(QString::fromLatin1(nome))) r.push_back(f);
    return r;
}

QString Texto(const TFiscXmlNode* no, const char* nome)
{
    const TFiscXmlNode* f = Filho(no, nome);
    return f ? f->Content().trimmed() : QString();
}

int Inteiro(const TFiscXmlNode* no, const char* nome)
{
    return Texto(no, nome).toInt();
}

Currency Valor(const TFiscXmlNode* no, const char* nome)
{
    const QString t = Texto(no, nome);
    // A blank element counts as zero like an absent one; only text that is there can raise.
    if (t.isEmpty()) return Currency();
    const auto v = Currency::parse(t);
    if (!v) throw EFiscDFeException(QStringLiteral("Valor inválido em %1: %2").arg(QLatin1String(nome), t));
    return *v;
}

QDateTime DataHora(const TFiscXmlNode* no, const char* nome)
{
    const QString t = Texto(no, nome);
    return t.isEmpty() ? QDateTime() : FiscDataHora::LerIso8601(t);
}

QString Documento(const TFiscXmlNode* no, const char* cnpj, const char* cpf)
{
    const QString c = Texto(no, cnpj);
    // An empty CNPJ element counts as absent.
    return c.isEmpty() ? Texto(no, cpf) : c;
}

// Depth first, so a match deep in an earlier branch comes before a shallower one in a later
// branch.
const TFiscXmlNode* Procurar(const TFiscXmlNode* no, const QString& nome)
{
    if (!no) return nullptr;
    if (no->NodeType() == TFiscXmlNodeType::ntElement && no->LocalName() == nome) return no;
    for (TFiscXmlNode* f : no->Childrens())
        if (const TFiscXmlNode* r = Procurar(f, nome)) return r;
    return nullptr;
}

} // namespace FiscLeituraDFe
