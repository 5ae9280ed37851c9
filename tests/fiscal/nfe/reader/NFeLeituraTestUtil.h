#pragma once
// Helpers of the NF-e reader tests: a document text around an infNFe body, the tree read
// from a text, and the message of a failed read.
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"

#include <functional>
#include <memory>

namespace nfeleitura {

inline const QString kChave = QStringLiteral("35240511222333000181550010000000011123456780");

// An NF-e of layout `versao` whose infNFe holds `corpo`.
inline QString nfe(const QString& corpo, const QString& versao = QStringLiteral("4.00"))
{
    return QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") + kChave +
           QStringLiteral("\" versao=\"") + versao + QStringLiteral("\">") + corpo + QStringLiteral("</infNFe></NFe>");
}

// The tree read from the text by a fresh reader.
inline std::unique_ptr<TNFe> ler(const QString& xml)
{
    auto n = std::make_unique<TNFe>();
    TNFeXmlReader r(n.get());
    r.Arquivo = xml;
    r.LerXml();
    return n;
}

// The message of the exception the read raises; empty when it raises none.
inline QString erroAoLer(const QString& xml, TNFe* destino = nullptr)
{
    TNFe local;
    TNFeXmlReader r(destino ? destino : &local);
    r.Arquivo = xml;
    try {
        r.LerXml();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace nfeleitura
