#include "common/base/LogOperacao.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cstdio>

namespace {
QMutex gTrava;
QMutex gContextoTrava;
int gUsuario = 0;
int gEmpresa = 0;
QString gTerminal;
QString gRaiz;

QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}

const char* nomeNivel(TNivelLog n)
{
    switch (n) {
    case TNivelLog::nlPasso:
        return "PASSO";
    case TNivelLog::nlInfo:
        return "INFO ";
    case TNivelLog::nlAviso:
        return "AVISO";
    case TNivelLog::nlErro:
        return "ERRO ";
    }
    return "INFO ";
}

// A module text becomes a file name: blanks to "_", and nothing that could leave the folder.
QString nomeArquivoModulo(const QString& aModulo)
{
    QString m = aModulo.trimmed();
    m.replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QRegularExpression proibidos(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    m.replace(proibidos, QStringLiteral("_"));
    while (m.contains(QStringLiteral(".."))) m.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (m.isEmpty() || m == QLatin1String(".")) m = QStringLiteral("Sistema");
    return m;
}

// The log is where failures are told: a line it could not write is told on the standard error.
void linhaNaoGravada(const QString& modulo) noexcept
{
    try {
        const QByteArray t =
            (QStringLiteral("log %1: linha não gravada: ").arg(modulo) + TextoDaExcecaoAtual()).toUtf8();
        std::fprintf(stderr, "%s\n", t.constData());
    } catch (...) {
        std::fputs("log: linha não gravada\n", stderr);
    }
}
} // namespace

void TLog::DefinirRaiz(const QString& raiz)
{
    QMutexLocker l(&gContextoTrava);
    gRaiz = raiz;
}

QString TLog::Raiz()
{
    QMutexLocker l(&gContextoTrava);
    if (!gRaiz.isEmpty()) return gRaiz;
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(pasta).filePath(QStringLiteral("logs"));
}

void TLog::DefinirContexto(int aUsuario, int aEmpresa, const QString& aTerminal)
{
    QMutexLocker l(&gContextoTrava);
    gUsuario = aUsuario;
    gEmpresa = aEmpresa;
    gTerminal = aTerminal;
}

QString AchatarLinhas(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    t.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    t.replace(QLatin1Char('\r'), QStringLiteral(" / "));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

QString TLog::PastaDoDia()
{
    return Raiz() + QLatin1Char('/') + agora().date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/');
}

QString TLog::Caminho(const QString& aModulo)
{
    return PastaDoDia() + nomeArquivoModulo(aModulo) + QStringLiteral(".log");
}

void TLog::Escrever(TNivelLog nivel, const QString& modulo, const QString& texto, const QString& detalhe)
{
    try {
        const QString caminho = Caminho(modulo);
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFileInfo fi(caminho);
        const QDateTime t = agora();
        if (fi.exists() && fi.size() > TAMANHO_MAX) {
            const QString destino = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('_') +
                                    t.toString(QStringLiteral("HHmmss")) + QStringLiteral(".log");
            QFile::rename(caminho, destino);
        }
        int u, e;
        QString term;
        {
            QMutexLocker l(&gContextoTrava);
            u = gUsuario;
            e = gEmpresa;
            term = gTerminal;
        }
        QString linha = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" [") +
                        QLatin1String(nomeNivel(nivel)) + QStringLiteral("] u=") + QString::number(u) +
                        QStringLiteral(" e=") + QString::number(e);
        if (!term.isEmpty()) linha += QStringLiteral(" t=") + term;
        linha += QStringLiteral(" | ") + AchatarLinhas(texto);
        if (!detalhe.trimmed().isEmpty()) linha += QStringLiteral(" | ") + AchatarLinhas(detalhe);
        linha += QStringLiteral("\r\n");
        QMutexLocker l(&gTrava);
        QFile f(caminho);
        if (f.open(QIODevice::Append | QIODevice::WriteOnly)) f.write(linha.toUtf8());
    } catch (...) {
        linhaNaoGravada(modulo);
    }
}

void TLog::Passo(const QString& m, const QString& t, const QString& d)
{
    Escrever(TNivelLog::nlPasso, m, t, d);
}
void TLog::Info(const QString& m, const QString& t, const QString& d)
{
    Escrever(TNivelLog::nlInfo, m, t, d);
}
void TLog::Aviso(const QString& m, const QString& t, const QString& d)
{
    Escrever(TNivelLog::nlAviso, m, t, d);
}
void TLog::Erro(const QString& m, const QString& t, const QString& d)
{
    Escrever(TNivelLog::nlErro, m, t, d);
}

QDateTime TLog::Inicio(const QString& modulo, const QString& texto)
{
    const QDateTime t = agora();
    Escrever(TNivelLog::nlPasso, modulo, texto + QStringLiteral(" (inicio)"), {});
    return t;
}

void TLog::Fim(const QString& modulo, const QString& texto, const QString& detalhe, const QDateTime& inicio)
{
    const qint64 ms = inicio.msecsTo(agora());
    QString d = QString::number(ms) + QStringLiteral(" ms");
    if (!detalhe.trimmed().isEmpty()) d += QStringLiteral(" | ") + detalhe;
    Escrever(TNivelLog::nlPasso, modulo, texto + QStringLiteral(" (fim)"), d);
}

void TLog::Sessao(const QString& aVersao)
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    Info(QStringLiteral("Sessao"), QStringLiteral("sistema aberto"),
         QStringLiteral("versao %1 | exe %2").arg(aVersao, exe));
}

bool SepararNomeLog(const QString& aNome, QString& prefixo, QDate& data, QString& aSufixo)
{
    const QStringList partes = aNome.split(QLatin1Char('_'));
    static const QRegularExpression oito(QStringLiteral("^\\d{8}$"));
    for (int i = 0; i < partes.size(); ++i) {
        if (!oito.match(partes[i]).hasMatch()) continue;
        const QDate d(partes[i].left(4).toInt(), partes[i].mid(4, 2).toInt(), partes[i].mid(6, 2).toInt());
        if (!d.isValid()) continue;
        data = d;
        prefixo = partes.mid(0, i).join(QLatin1Char('_'));
        aSufixo = partes.mid(i + 1).join(QLatin1Char('_'));
        return !prefixo.isEmpty();
    }
    return false;
}

void TLog::Arrumar(int aDiasParaGuardar)
{
    try {
        const QString raiz = Raiz();
        QDir dir(raiz);
        if (!dir.exists()) return;
        const QDateTime t = agora();
        for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
            try {
                QString prefixo, sufixo;
                QDate data;
                if (!SepararNomeLog(fi.completeBaseName(), prefixo, data, sufixo)) continue;
                const QString pasta = raiz + QLatin1Char('/') + data.toString(QStringLiteral("yyyy-MM-dd"));
                QDir().mkpath(pasta);
                QString base =
                    pasta + QLatin1Char('/') + prefixo + (sufixo.isEmpty() ? QString() : QLatin1Char('_') + sufixo);
                QString destino = base + QStringLiteral(".log");
                if (QFileInfo::exists(destino))
                    destino =
                        base + QLatin1Char('_') + t.toString(QStringLiteral("HHmmsszzz")) + QStringLiteral(".log");
                QFile::rename(fi.absoluteFilePath(), destino);
            } catch (...) {
                // The file stays where it is and is tried again at the next tidying.
                IgnorarFalha(QStringLiteral("Log"), QStringLiteral("arrumação de ") + fi.fileName());
            }
        }
        if (aDiasParaGuardar <= 0) return;
        static const QRegularExpression formato(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString nome = fi.fileName();
            if (nome.size() != 10 || !formato.match(nome).hasMatch()) continue;
            const QDate d = QDate::fromString(nome, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) continue;
            if (d.daysTo(t.date()) > aDiasParaGuardar) QDir(fi.absoluteFilePath()).removeRecursively();
        }
    } catch (...) {
        // Tidying the logs never stops the program; what is left is tidied next time.
        IgnorarFalha(QStringLiteral("Log"), QStringLiteral("arrumação dos logs"));
    }
}

bool GravaLog(const QString& ATela, const QString& texto)
{
    try {
        TLog::Erro(ATela, QStringLiteral("erro"), texto);
        return true;
    } catch (...) {
        return false;
    }
}
