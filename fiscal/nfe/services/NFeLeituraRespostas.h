#pragma once
// Small readers over the answers of the authorities, shared by the services of this library:
// children found by local name in any namespace, a missing element read as the empty value.
#include "common/base/FiscDataHora.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/FiscDFeException.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

namespace NFeLeituraRespostas {

inline TFiscXmlNode* Filho(TFiscXmlNode* no, const QString& nome)
{
    return no ? no->Childrens().FindAnyNs(nome) : nullptr;
}

inline QString Texto(TFiscXmlNode* no, const QString& nome)
{
    TFiscXmlNode* f = Filho(no, nome);
    return f ? f->Content().trimmed() : QString();
}

// A whole number; empty gives 0, any other text raises EConvertError.
inline int Inteiro(TFiscXmlNode* no, const QString& nome)
{
    const QString t = Texto(no, nome);
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("Valor inteiro inválido em ") + nome + QStringLiteral(": ") + t);
    return v;
}

inline QDateTime DataHora(TFiscXmlNode* no, const QString& nome)
{
    const QString t = Texto(no, nome);
    return t.isEmpty() ? QDateTime() : FiscDataHora::LerIso8601(t);
}

inline QDate Data(TFiscXmlNode* no, const QString& nome)
{
    return DataHora(no, nome).date();
}

inline QString Atributo(TFiscXmlNode* no, const QString& nome)
{
    if (!no) return QString();
    TFiscXmlAttribute* a = no->Attributes().Items(nome);
    return a ? a->Content() : QString();
}

// The text parsed (a leading declaration dropped: the text is already decoded).
inline std::unique_ptr<TFiscXmlDocument> Analisar(const QString& xml)
{
    auto doc = std::make_unique<TFiscXmlDocument>();
    QString t = xml.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    doc->LoadFromXml(t.toUtf8(), "UTF-8");
    return doc;
}

} // namespace NFeLeituraRespostas
