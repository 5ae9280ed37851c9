#pragma once
#include "payments/tef/TefInformacao.h"

#include <QString>
#include <QStringList>

// Key of a response line: the identification with at least three digits, "-", the sequence
// with exactly three (50, 0 -> "050-000"; 48910, 0 -> "48910-000"; 7, 1234 -> "007-123").
QString NomeCampo(int identificacao, int sequencia);

// One "key = value" line of a response.
class TFiscTEFLinha
{
public:
    virtual ~TFiscTEFLinha() = default;

    virtual QString Linha() const;
    virtual void SetLinha(const QString& linha);
    QString Chave() const;

    int Identificacao = 0;
    qint16 Sequencia = 0;
    TFiscInformacao Informacao;

private:
    QString FLinha;
};

// The key/value content of a response and its text file (Windows-1252, CR LF). Lines are
// kept in a case-insensitive order of their whole text; a read returns the content's one
// line object, valid until the next read.
class TFiscTEFArquivo
{
public:
    TFiscTEFArquivo() = default;
    TFiscTEFArquivo(const TFiscTEFArquivo& o) : FConteudo(o.FConteudo) {}
    TFiscTEFArquivo& operator=(const TFiscTEFArquivo& o)
    {
        FConteudo = o.FConteudo;
        return *this;
    }
    virtual ~TFiscTEFArquivo() = default;

    // Replaces the key's line; an empty value removes it. Texts outside Windows-1252 become "?".
    virtual void GravaInformacao(const QString& chave, const QString& valor);
    virtual void GravaInformacao(const QString& chave, const TFiscInformacao& valor);
    virtual void GravaInformacao(int identificacao, int sequencia, const QString& valor);
    virtual void GravaInformacao(int identificacao, int sequencia, const TFiscInformacao& valor);
    // An absent key reads as one blank (its number and date views give 0).
    virtual const TFiscInformacao& LeInformacao(int identificacao, int sequencia);
    virtual const TFiscInformacao& LeInformacao(const QString& chave);
    virtual const TFiscTEFLinha& LeLinha(int identificacao, int sequencia);
    virtual const TFiscTEFLinha& LeLinha(const QString& chave);

    int AchaLinha(const QString& chave) const;
    int AchaLinha(int identificacao, int sequencia) const { return AchaLinha(NomeCampo(identificacao, sequencia)); }
    const TFiscTEFLinha& GetLinha(int indice);
    int Count() const { return int(FConteudo.size()); }
    void Clear() { FConteudo.clear(); }
    const QStringList& Conteudo() const { return FConteudo; }
    // Replaces every line (kept in order); used to scrub values in place.
    void DefinirLinha(int indice, const QString& texto);

    // Raises EFiscTEFArquivo "Arquivo: <name> não encontrado" for a missing file.
    void LeArquivo(const QString& arquivo);
    // Writes every line to a temporary file of the same folder and renames it over the target,
    // so a crash leaves the old file or the new one, never a part. With `DoFlushToDisk` the
    // file and then the folder are synced. An empty content leaves an existing file alone.
    void GravarArquivo(const QString& arquivo, bool DoFlushToDisk = true) const;

    // Temporary files of an interrupted write: "~tef_" + target name + "." + random.
    static QString PrefixoTemporario() { return QStringLiteral("~tef_"); }
    // Points of the write (TPontosDeFalha): "temporario-gravado", "antes-renomear",
    // "depois-renomear".

private:
    void Inserir(const QString& linha);
    QStringList FConteudo;
    TFiscTEFLinha FLinha;
};
