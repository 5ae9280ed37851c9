#pragma once
#include "payments/pix/FiscPixException.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include "tests/support/TestPaths.h"

namespace pixteste {

// The message of the EFiscPixException that f raises, or "<nenhuma exceção>".
template <typename F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const EFiscPixException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

inline QString arquivoOpenApi()
{
    return testsupport::sharedDataDir() + QStringLiteral("/pix/bacen-pix-api-openapi.yaml");
}

// The BR Codes published in the central bank's API description: every value in it that
// starts with "000201".
inline QStringList exemplosBRCodeOpenApi()
{
    QFile f(arquivoOpenApi());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList r;
    const QString texto = QString::fromUtf8(f.readAll());
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        const int p = linha.indexOf(QStringLiteral("000201"));
        if (p < 0) continue;
        QString v = linha.mid(p).trimmed();
        if (v.endsWith(QLatin1Char('"')) || v.endsWith(QLatin1Char('\''))) v.chop(1);
        r << v;
    }
    return r;
}

} // namespace pixteste

#include <nlohmann/json.hpp>

namespace pixteste {

// The API description made JSON by the build.
inline const nlohmann::json& openApi()
{
    static const nlohmann::json j = [] {
        QFile f(QStringLiteral(PIX_OPENAPI_JSON));
        if (!f.open(QIODevice::ReadOnly)) return nlohmann::json::object();
        return nlohmann::json::parse(f.readAll().toStdString());
    }();
    return j;
}

} // namespace pixteste
