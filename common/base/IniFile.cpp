#include "common/base/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <iterator>
#include <utility>

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName)
{
    // A file that cannot be read leaves the content empty, as a missing one does.
    if (QFile::exists(fileName)) (void)Load();
}

void TIniFile::Clear()
{
    m_cabecalho.clear();
    m_secoes.clear();
}

void TIniFile::SetLines(const QStringList& lines)
{
    Clear();
    Secao* atual = nullptr;
    for (QString l : lines) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            atual = &secaoCriar(t.mid(1, t.size() - 2).trimmed());
            continue;
        }
        Linha linha;
        const int eq = l.indexOf(QLatin1Char('='));
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) || eq < 0) {
            linha.comentario = true;
            linha.value = l;
        } else {
            linha.key = l.left(eq).trimmed();
            linha.value = l.mid(eq + 1);
            if (linha.key.isEmpty()) {
                linha.comentario = true;
                linha.value = l;
            }
        }
        if (atual)
            atual->linhas.push_back(linha);
        else
            m_cabecalho.push_back(linha);
    }
}

void TIniFile::SetText(const QString& text)
{
    QStringList linhas = text.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast(); // the line break that ends the last line
    SetLines(linhas);
}

QStringList TIniFile::Lines() const
{
    QStringList r;
    for (const Linha& l : m_cabecalho) r << (l.comentario ? l.value : l.key + QLatin1Char('=') + l.value);
    for (const Secao& s : m_secoes) {
        r << QLatin1Char('[') + s.nome + QLatin1Char(']');
        for (const Linha& l : s.linhas) r << (l.comentario ? l.value : l.key + QLatin1Char('=') + l.value);
    }
    return r;
}

QString TIniFile::Text() const
{
    QString t = Lines().join(QLatin1Char('\n'));
    if (!t.isEmpty()) t += QLatin1Char('\n');
    return t;
}

bool TIniFile::Load()
{
    m_erro.clear();
    Clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        m_erro = f.errorString();
        return false;
    }
    QByteArray dados = f.readAll();
    if (dados.startsWith("\xEF\xBB\xBF")) dados.remove(0, 3);
    SetText(QString::fromUtf8(dados));
    return true;
}

bool TIniFile::Save(bool privado)
{
    m_erro.clear();
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        m_erro = f.errorString();
        return false;
    }
    // The temporary file gets its mode before any byte is written, so the content
    // is never readable by others, not even for a moment.
    if (privado && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_erro = f.errorString();
        f.cancelWriting();
        return false;
    }
    f.write(Text().toUtf8());
    if (!f.commit()) {
        m_erro = f.errorString();
        return false;
    }
    return true;
}

const TIniFile::Secao* TIniFile::secao(const QString& nome) const
{
    for (const Secao& s : m_secoes)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

TIniFile::Secao* TIniFile::secao(const QString& nome)
{
    return const_cast<Secao*>(std::as_const(*this).secao(nome));
}

TIniFile::Secao& TIniFile::secaoCriar(const QString& nome)
{
    if (Secao* s = secao(nome)) return *s;
    m_secoes.push_back(Secao{nome, {}});
    return m_secoes.back();
}

bool TIniFile::SectionExists(const QString& section) const
{
    return secao(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    if (const Secao* s = secao(section))
        for (const Linha& l : s->linhas)
            if (!l.comentario && l.key.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList TIniFile::ReadSections() const
{
    QStringList r;
    for (const Secao& s : m_secoes) r << s.nome;
    return r;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList r;
    if (const Secao* s = secao(section))
        for (const Linha& l : s->linhas)
            if (!l.comentario) r << l.key;
    return r;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    if (const Secao* s = secao(section))
        for (const Linha& l : s->linhas)
            if (!l.comentario && l.key.compare(key, Qt::CaseInsensitive) == 0) return l.value;
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const QString v = ReadString(section, key).trimmed();
    const int r = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? r : def;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    bool ok = false;
    QString v = ReadString(section, key).trimmed();
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    const double r = v.toDouble(&ok);
    return ok ? r : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    const QString v = ReadString(section, key).trimmed();
    if (v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v == QLatin1String("0") || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A value cannot span lines: line breaks would start new keys.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Secao& s = secaoCriar(section);
    for (Linha& l : s.linhas)
        if (!l.comentario && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = v;
            return;
        }
    // New keys go after the last key of the section (trailing blank lines stay last).
    auto pos = s.linhas.end();
    while (pos != s.linhas.begin() && std::prev(pos)->comentario && std::prev(pos)->value.trimmed().isEmpty()) --pos;
    s.linhas.insert(pos, Linha{key, v, false});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, QString::number(value, 'g', 15));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    if (Secao* s = secao(section))
        std::erase_if(s->linhas,
                      [&](const Linha& l) { return !l.comentario && l.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void TIniFile::EraseSection(const QString& section)
{
    std::erase_if(m_secoes, [&](const Secao& s) { return s.nome.compare(section, Qt::CaseInsensitive) == 0; });
}
