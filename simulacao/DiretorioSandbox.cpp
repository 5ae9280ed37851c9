#include "simulacao/DiretorioSandbox.h"

namespace testsupport {

QStringList DiretorioHomologacao(const QStringList& diretorio)
{
    QStringList l;
    l << QStringLiteral("; Sandbox de treinamento: somente homologação, no servidor local");
    bool manter = false;
    for (const QString& linha : diretorio) {
        const QString t = linha.trimmed();
        if (t.startsWith(QLatin1Char('[')))
            manter = t.endsWith(QLatin1String("_H]"));
        else if (t.startsWith(QLatin1Char(';')))
            continue;
        if (manter) l << linha;
    }
    return l;
}

} // namespace testsupport
