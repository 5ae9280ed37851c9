/*
 * Builds the company heading for roll receipts as tagged text, and prints a finished text after
 * saving a copy of it to disk. Company fields are escaped so that their content is not taken for
 * printer tags.
 */
#include "backoffice/finance/turno/Bobina.h"

#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "devices/impressora/PosTags.h"

#include <QDir>
#include <QSaveFile>
#include <memory>

QStringList CabecalhoEmpresaBobina(TDados& dados, const QString& negrito, int limiteFantasia)
{
    auto campo = [&dados](const char* c) { return dados.Empresa(QString::fromLatin1(c)).toString(); };
    auto limpo = [&](const char* c) { return PosTags::EscaparTexto(campo(c).trimmed()); };
    QString fantasia = campo("FANTASIA");
    // Cut before escaping, so the limit counts characters of the name itself. Zero or less means
    // no limit.
    if (limiteFantasia > 0) fantasia = fantasia.left(limiteFantasia);
    return {negrito + PosTags::EscaparTexto(fantasia) + QStringLiteral("</n>"),
            PosTags::EscaparTexto(campo("ENDERECO")) + QLatin1Char(',') + PosTags::EscaparTexto(campo("NUMERO")),
            limpo("BAIRRO") + QStringLiteral(" - ") + limpo("CIDADE") + QLatin1Char('-') + limpo("UF"),
            QStringLiteral("Fone: ") + limpo("FONE"), QStringLiteral("</linha_simples>")};
}

void ImprimirBobina(TDados& dados, const QString& arquivo, const QString& texto)
{
    const QString pasta = dados.PastaExe().isEmpty() ? QDir::currentPath() : dados.PastaExe();
    QSaveFile f(QDir(pasta).filePath(arquivo));
    // QSaveFile replaces the target only on commit, so a failed write keeps the earlier file.
    // Failure throws before anything is printed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0 || !f.commit())
        throw EFiscException(QStringLiteral("Não foi possível gravar ") + f.fileName() + QStringLiteral(": ") +
                             f.errorString());
    std::unique_ptr<TDMImpressao> proprio;
    TDMImpressao* dm = DMImpressao;
    // Uses the shared print module when there is one; otherwise a temporary one lives until this
    // function returns.
    if (!dm) {
        proprio = std::make_unique<TDMImpressao>(&dados);
        dm = proprio.get();
    }
    dm->ConfiguraImpressora();
    dm->ImprimeLogo();
    dm->ImprimeTexto(texto);
}
