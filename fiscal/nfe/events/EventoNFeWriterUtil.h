#pragma once
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"
#include "common/xml/FiscXmlDocument.h"

#include <QString>
#include <QVariant>

#include <memory>

// Small helpers shared by the files of the event writer.
namespace EventoNFeWriterUtil {

using TC = TFiscTipoCampo;
using T = TFiscTipoEvento;

inline const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

inline void anexar(TFiscXmlNode* pai, std::unique_ptr<TFiscXmlNode> filho)
{
    if (pai && filho) pai->AppendChild(std::move(filho));
}

inline QVariant valor(const Currency& c)
{
    return QVariant::fromValue(c);
}

// Letters and digits only, in upper case.
QString apenasAlfanumericos(const QString& s);

} // namespace EventoNFeWriterUtil
