#include "backoffice/config/Backup.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/db/FbCliente.h"
#include "common/dados/Dados.h"

#include <QDir>
#include <QFileInfo>

namespace config {

QString TBackupBanco::Origem() const
{
    return FbParametros::De(m_dados.Conexao()).arquivo;
}

QString TBackupBanco::PastaPadrao() const
{
    const QString pasta = QDir(m_dados.PastaExe()).filePath(QStringLiteral("backup"));
    QDir().mkpath(pasta);
    return pasta;
}

QString TBackupBanco::NomeArquivo(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("dd MM HH mm ss")) + QStringLiteral(".fbk");
}

QString TBackupBanco::ArquivoLivre(const QString& pasta, const QDateTime& momento)
{
    const QString base = momento.toString(QStringLiteral("dd MM HH mm ss"));
    const QDir d(pasta);
    QString arquivo = d.filePath(base + QStringLiteral(".fbk"));
    for (int n = 2; QFileInfo::exists(arquivo); ++n)
        arquivo = d.filePath(QStringLiteral("%1 (%2).fbk").arg(base).arg(n));
    return arquivo;
}

QString TBackupBanco::Executar(const QString& arquivo, const std::function<void(const QString&)>& linha)
{
    const QString origem = Origem().trimmed();
    if (origem.isEmpty() || arquivo.trimmed().isEmpty()) return {};
    try {
        const FbParametros p = FbParametros::De(m_dados.Conexao());
        FbServicos::Backup(p, origem, arquivo, linha);
        TLog::Info(QStringLiteral("Backup"), QStringLiteral("backup gerado"), arquivo);
        return {};
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Backup"), QStringLiteral("backup falhou"), QString::fromUtf8(e.what()));
        return QStringLiteral("Erro a gerar backup\r\n") + QString::fromUtf8(e.what());
    }
}

TResultadoScript TScriptBanco::Executar(const QString& sql, bool aprovado, TOpcoesMigrador opcoes)
{
    TResultadoScript r;
    if (!aprovado) {
        r.erro = QStringLiteral("Execução não autorizada: nada foi executado.");
        return r;
    }
    m_dados.GravarLog(QStringLiteral("EXECUTAR SQL"), QStringLiteral("Execute Script"), QString(), sql);
    opcoes.supervisor = true;
    if (opcoes.computador.isEmpty()) opcoes.computador = TDados::Getcomputer();
    TMigrador m(FbParametros::De(m_dados.Conexao()), std::move(opcoes));
    r = m.ExecutarScriptAvulso(sql);
    if (r.ok)
        TLog::Info(QStringLiteral("Script"), QStringLiteral("SQL executado"), QString::number(r.comandos));
    else
        TLog::Aviso(QStringLiteral("Script"), QStringLiteral("SQL desfeito"), r.erro);
    return r;
}

} // namespace config
