/*
 * Filters INI lines down to the sections whose header ends in "_H]", and reads the sandbox's ports
 * from the environment with a default for each.
 */
#include "simulacao/DiretorioSandbox.h"

namespace testsupport {

QStringList DiretorioHomologacao(const QStringList& diretorio)
{
    QStringList l;
    l << QStringLiteral("; Sandbox de treinamento: somente homologação, no servidor local");
    bool manter = false;
    for (const QString& linha : diretorio) {
        // Trimmed for the tests only; a kept line goes out as it came. A header decides for itself
        // and the lines below it, so lines before the first header are dropped.
        const QString t = linha.trimmed();
        if (t.startsWith(QLatin1Char('[')))
            manter = t.endsWith(QLatin1String("_H]"));
        else if (t.startsWith(QLatin1Char(';')))
            continue;
        if (manter) l << linha;
    }
    return l;
}

namespace {
int porta(const char* variavel, int padrao)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(variavel, &ok);
    // Unset, non-numeric and out-of-range values all give the default: "0" or "70000" for the
    // printer yields 9100.
    return ok && v > 0 && v < 65536 ? v : padrao;
}
} // namespace

int PortaImpressoraSandbox()
{
    return porta("FISC_SANDBOX_IMPRESSORA", 9100);
}

int PortaPixSandbox()
{
    return porta("FISC_SANDBOX_PIX", kPortaPixSandbox);
}

int PortaWebSandbox()
{
    return porta("FISC_SANDBOX_WEB", kPortaWebSandbox);
}

int PortaNcmSandbox()
{
    return porta("FISC_SANDBOX_NCM", kPortaNcmSandbox);
}

int PortaSmtpSandbox()
{
    return porta("FISC_SANDBOX_SMTP", kPortaSmtpSandbox);
}

int PortaSefazSandbox()
{
    return porta("FISC_SANDBOX_SEFAZ", 9444);
}

} // namespace testsupport
