/*
 * Starts child processes through QProcess and hands addresses and documents to the desktop. Both
 * opening methods filter their input first and then go through the installed TAbridorUrl, so a
 * replacement receives just what passed the filter. No state is kept between calls.
 */
#include "common/integracao/Programas.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

bool TAbridorUrl::Abrir(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

int TProgramas::ExecuteAndWaitEx(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start emits no finished signal, so the loop needs this second way
    // out.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || p.state() == QProcess::NotRunning) loop.quit();
    });
    p.start();
    if (!p.waitForStarted(-1)) throw EProcesso(p.errorString().toStdString());
    // If the program has already ended here, its quit() came before the loop ran and had no
    // effect; exec() would then wait for a signal that does not come again.
    if (p.state() != QProcess::NotRunning) loop.exec();
    if (p.state() != QProcess::NotRunning) p.waitForFinished(-1);
    // After a crash exitCode() has no meaning, so -1 stands for it.
    if (p.exitStatus() == QProcess::CrashExit) return -1;
    return p.exitCode();
}

bool TProgramas::Iniciar(const QString& programa, const QStringList& argumentos, const QString& pastaTrabalho)
{
    if (programa.trimmed().isEmpty()) return false;
    return QProcess::startDetached(programa, argumentos, pastaTrabalho);
}

bool TProgramas::UrlPermitida(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString esquema = url.scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https");
}

bool TProgramas::AbrirUrl(const QString& url)
{
    // Strict parsing makes a malformed address invalid instead of repairing it, and UrlPermitida
    // then refuses it.
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!UrlPermitida(u)) return false;
    return TServico<TAbridorUrl>::Atual().Abrir(u);
}

bool TProgramas::AbrirArquivo(const QString& caminho)
{
    const QFileInfo f(caminho);
    // On Linux the execute permission decides, so even a PDF with that bit set is refused.
    if (caminho.trimmed().isEmpty() || !f.exists() || !f.isFile() || f.isExecutable()) return false;
    return TServico<TAbridorUrl>::Atual().Abrir(QUrl::fromLocalFile(f.absoluteFilePath()));
}

QString TProgramas::CaminhoComparador(const QString& sispath)
{
#ifdef Q_OS_WIN
    const QString nome = QStringLiteral("comparaweb/buscaweb.exe");
#else
    const QString nome = QStringLiteral("comparaweb/buscaweb");
#endif
    return QDir::cleanPath(QDir(sispath).filePath(nome));
}
