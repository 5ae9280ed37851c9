#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A small INI reader/writer held in memory. Section and key names are compared
// without regard to case (as the Windows INI files this system reads always were);
// the order of sections and keys and the comment lines of a loaded text are kept.
// Text is UTF-8. Booleans are written "1"/"0" and read from "1", "0", "true", "false".
class TIniFile
{
public:
    TIniFile() = default;
    // Remembers the file name; loads it when it exists (a missing file is an empty INI).
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    // Replaces the content with the given text.
    void SetText(const QString& text);
    void SetLines(const QStringList& lines);
    QString Text() const;
    QStringList Lines() const;
    void Clear();

    // Reads FileName() (false when it cannot be read; the content is then empty).
    [[nodiscard]] bool Load();
    // Writes FileName() atomically; with `privado` the file is created readable and
    // writable by its owner only (0600). Returns false on failure (see ErrorString()).
    [[nodiscard]] bool Save(bool privado = true);
    QString ErrorString() const { return m_erro; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    // Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;

    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def = 0) const;
    double ReadFloat(const QString& section, const QString& key, double def = 0) const;
    bool ReadBool(const QString& section, const QString& key, bool def = false) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteBool(const QString& section, const QString& key, bool value);

    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

private:
    struct Linha
    {
        QString key;   // empty for comments and blank lines
        QString value; // raw text for comments
        bool comentario = false;
    };
    struct Secao
    {
        QString nome;
        std::vector<Linha> linhas;
    };

    const Secao* secao(const QString& nome) const;
    Secao* secao(const QString& nome);
    Secao& secaoCriar(const QString& nome);

    QString m_fileName;
    QString m_erro;
    std::vector<Linha> m_cabecalho; // comment lines before the first section
    std::vector<Secao> m_secoes;
};
