/*
 * Runs a built program as a child process inside a temporary folder. The constructor lays out the
 * files, Rodar starts the copy with a controlled environment, and Logs reads what it left there,
 * so several runs of one object share the same folder and logs.
 */
#include "tests/support/db/ProgramaIsolado.h"

#include "tests/support/TestPaths.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/db/ServidorTeste.h"

#include <QFile>
#include <QProcess>

namespace testsupport {

ProgramaIsolado::ProgramaIsolado(const QString& nome, const QString& banco)
{
    exe = pasta.filePath(nome);
    QFile::copy(binDir() + "/" + nome, exe);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(binDir() + "/" + nome + ".versao", exe + ".versao");
    QFile::link(binDir() + "/firebird", pasta.filePath("firebird"));
    QFile f(pasta.filePath("Banco.ini"));
    f.open(QIODevice::WriteOnly);
    f.write(BancoIniDoTeste(banco));
}

int ProgramaIsolado::Rodar(const QStringList& args, QString* saida)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited FIREBIRD would name another engine root than the one linked beside the program.
    env.remove("FIREBIRD");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("FISC_DIALOGOS", "auto");
    env.insert("FISC_SAIR_APOS_MS", QString::number(sairAposMs));
    env.insert("XDG_RUNTIME_DIR", pasta.path());
    // Applied last, so a test can override the values above. Only the first "=" splits: "A=b=c"
    // sets A to "b=c".
    for (const QString& a : ambiente) env.insert(a.section('=', 0, 0), a.section('=', 1));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    p.waitForFinished(120000);
    if (saida) *saida = QString::fromUtf8(p.readAll());
    // A crash is reported as -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString ProgramaIsolado::Logs() const
{
    return TextoDosLogs(pasta.filePath("logs"));
}

} // namespace testsupport
