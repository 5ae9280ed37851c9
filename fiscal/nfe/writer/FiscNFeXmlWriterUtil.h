#pragma once
// Small helpers shared by the parts of the NF-e writer.
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"
#include "common/base/FiscTexto.h"
#include "common/xml/FiscXmlDocument.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace FiscNFeEscrita {

using T = TFiscTipoCampo;

// Appends the element when there is one (nothing happens for none). The writer keeps no pointer
// into an element it hands over: its wrapper goes (TFiscXmlNode::AdoptChild).
inline void anexar(TFiscXmlNode* pai, std::unique_ptr<TFiscXmlNode> filho)
{
    if (filho) pai->AdoptChild(std::move(filho));
}

// Appends every element of the list, in order, and empties it.
inline void anexar(TFiscXmlNode* pai, std::vector<std::unique_ptr<TFiscXmlNode>>& filhos)
{
    for (auto& f : filhos) anexar(pai, std::move(f));
    filhos.clear();
}

inline QVariant v(Currency c)
{
    return QVariant::fromValue(c);
}

inline bool positivo(Currency c)
{
    return c > Currency();
}

} // namespace FiscNFeEscrita

// One element written under `pai` through AppendNode, the identifier, tag and description given as
// literals.
#define NFE_ADD(pai, tipo, id, tag, minimo, maximo, ocorrencias, valor, descricao)                                     \
    AppendNode(pai, tipo, QStringLiteral(id), QStringLiteral(tag), minimo, maximo, ocorrencias, valor,                 \
               QStringLiteral(descricao))
// A rate in the writer's rate format: four places with up to 7 digits from layout 3.10, two
// places with up to 5 before (inside members of TNFeXmlWriter).
#define NFE_TAXA(pai, id, tag, ocorrencias, valor, descricao)                                                          \
    AppendNode(pai, FormatoValor4ou2, QStringLiteral(id), QStringLiteral(tag), 1, FpUsar_tcDe4 ? 7 : 5, ocorrencias,   \
               valor, QStringLiteral(descricao))
