#include "pos/prevenda/telas/ConfigQuarvel.h"

#include "common/base/IniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {
const QString kSecao = QStringLiteral("Impressao");
}

QString TConfigQuarvel::Arquivo()
{
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(pasta).filePath(QStringLiteral("ConfigQuarvel.ini"));
}

TConfigQuarvel TConfigQuarvel::Ler(const QString& arquivo)
{
    TIniFile ini(arquivo);
    TConfigQuarvel c;
    c.Impressora = ini.ReadString(kSecao, QStringLiteral("Impressora"), QString());
    c.Preview = ini.ReadInteger(kSecao, QStringLiteral("Preview"), 0) != 0;
    c.Pergunta = ini.ReadInteger(kSecao, QStringLiteral("Pergunta"), 0) != 0;
    c.Tipo = ini.ReadInteger(kSecao, QStringLiteral("Tipo"), 0);
    c.PerguntaTipo = ini.ReadInteger(kSecao, QStringLiteral("Pergunta Tipo de Impressao"), 0) != 0;
    return c;
}

bool TConfigQuarvel::Gravar(const QString& arquivo, QString* erro) const
{
    TIniFile ini(arquivo);
    ini.WriteString(kSecao, QStringLiteral("Impressora"), Impressora);
    ini.WriteInteger(kSecao, QStringLiteral("Preview"), Preview ? 1 : 0);
    ini.WriteInteger(kSecao, QStringLiteral("Pergunta"), Pergunta ? 1 : 0);
    ini.WriteInteger(kSecao, QStringLiteral("Tipo"), Tipo);
    ini.WriteInteger(kSecao, QStringLiteral("Pergunta Tipo de Impressao"), PerguntaTipo ? 1 : 0);
    // A settings file of the shop, read by whoever runs the terminal: not private.
    if (ini.Save(false)) return true;
    if (erro) *erro = ini.ErrorString();
    return false;
}

TConfigQuarvel& ConfigQuarvel()
{
    static TConfigQuarvel c;
    return c;
}
