#pragma once
// Small helpers shared by the parts of the NF-e reader: child lookup by local name and the
// typed reading of a child's text.
#include "common/base/Currency.h"
#include "fiscal/engine/FiscCampo.h"
#include "fiscal/engine/FiscXmlBase.h"
#include "common/xml/FiscXmlDocument.h"

#include <QDateTime>
#include <QString>

namespace FiscNFeLeitura {

using T = TFiscTipoCampo;
using No = const TFiscXmlNode*;

// The first child element of that local name, whatever its prefix; nullptr when absent.
inline No filho(No no, const QString& nome)
{
    return no ? no->Childrens().FindAnyNs(nome) : nullptr;
}
// Every child element of that local name, in document order.
inline TFiscXmlNodeArray filhos(No no, const QString& nome)
{
    return no ? no->Childrens().FindAllAnyNs(nome) : TFiscXmlNodeArray();
}

inline QVariant conteudo(No no, T tipo)
{
    return FiscXmlBase::ObterConteudoTag(no, tipo);
}

// The child of the official schema's name, or of the older name the model's documentation
// gives when the first is absent (the schema's name is the one written).
inline No filhoDe(No no, const QString& nome, const QString& outroNome)
{
    No f = filho(no, nome);
    return f ? f : filho(no, outroNome);
}

// The child's text without the blanks at its ends; empty when absent.
inline QString texto(No no, const QString& nome)
{
    return conteudo(filho(no, nome), T::tcStr).toString();
}
// The number formed by the digits of the child's text; 0 when empty, absent or too large.
inline int inteiro(No no, const QString& nome)
{
    return conteudo(filho(no, nome), T::tcInt).toInt();
}
// The child's decimal ("." or ",", the last one the decimal mark); 0 when it is no number.
inline double decimal(No no, const QString& nome)
{
    return conteudo(filho(no, nome), T::tcDe10).toDouble();
}
inline Currency moeda(No no, const QString& nome)
{
    return Currency::fromDouble(decimal(no, nome));
}

// A date or date-time (the wall-clock time kept, the offset dropped); the null date-time for
// an empty text or the year 0000. A text that is no date raises EConvertError.
inline QDateTime dataDe(No no, T tipo)
{
    const QDateTime d = conteudo(no, tipo).toDateTime();
    return d == FiscCampo::DataHoraZero() ? QDateTime() : d;
}
inline QDateTime data(No no, const QString& nome)
{
    return dataDe(filho(no, nome), T::tcDat);
}
inline QDateTime dataHora(No no, const QString& nome)
{
    return dataDe(filho(no, nome), T::tcDatHor);
}

// The attribute's value as written (not trimmed); empty when absent.
inline QString atributo(No no, const QString& nome)
{
    if (!no) return QString();
    const TFiscXmlAttribute* a = no->Attributes().Items(nome);
    return a ? a->Content() : QString();
}

// A lenient conversion: the member of the code, or `padrao` for a code not in the list.
template <typename E, typename F>
E leniente(F conversor, const QString& codigo, E padrao)
{
    bool ok = false;
    const E v = conversor(ok, codigo);
    return ok ? v : padrao;
}

} // namespace FiscNFeLeitura
