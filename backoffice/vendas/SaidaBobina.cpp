/*
 * Keeps a receipt text on disk and then prints it, so a printing failure still leaves the file
 * behind.
 */
#include "backoffice/vendas/SaidaBobina.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/impressao/DMImpressao.h"

#include <QDir>
#include <QSaveFile>
#include <memory>

namespace uSaidaBobina {

QString Pasta(TDados& dados, const QString& subpasta)
{
    const QString pasta = PastaDadosGravavel(dados.PastaExe(), subpasta);
    return QDir().mkpath(pasta) ? pasta : QString();
}

void Imprimir(TDados& dados, const QString& texto, const QString& arquivo)
{
    // Filled only when the shared DMImpressao is null, and freed on return; `dm` may refer to it.
    std::unique_ptr<TDMImpressao> propria;
    if (!DMImpressao) propria = std::make_unique<TDMImpressao>(&dados);
    TDMImpressao& dm = DMImpressao ? *DMImpressao : *propria;
    dm.ConfiguraImpressora();
    const QString pasta = Pasta(dados);
    // QSaveFile replaces the old file only at commit, so a failed write leaves the last copy
    // whole, logs a warning and lets the printing go on.
    QSaveFile f(QDir(pasta.isEmpty() ? dados.PastaExe() : pasta).filePath(arquivo));
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        TLog::Aviso(QStringLiteral("Impressao"), arquivo, f.errorString());
    dm.ImprimeLogo();
    dm.ImprimeTexto(texto);
}

} // namespace uSaidaBobina
