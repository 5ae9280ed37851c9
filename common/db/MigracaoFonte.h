#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The schema script as blocks: reading, splitting into blocks, checksums, descriptions,
// cutting a block into statements and deciding which blocks are pending.

// One block of the script.
struct TMigracao
{
    QString ID;
    QString Descricao;
    QChar Tipo = QLatin1Char('U'); // 'U' runs once, 'R' runs again when its text changes
    QString Checksum;              // MD5 of the normalised text, 32 lower-case hex digits
    bool Explicita = false;        // true for a block with a header that names it
    QStringList Corpo;             // the block's lines as read, without the header line
};

// One ledger row as loaded from SCHEMA_MIGRACAO.
struct TMigracaoAplicada
{
    QChar Situacao = QLatin1Char('E');
    QString Checksum;
    int Tentativas = 0;
    QDateTime AplicadaEm;
    int DuracaoMs = 0;
    QString Erro;
};

// One statement of a block, with the description shown while it runs.
struct TStatementMigracao
{
    QString Texto;
    QString Descricao;
};

// Receives the parser's and runner's messages: kind ("INFO", "AVISO", "ERRO") and text.
using TRegistraLog = std::function<void(const QString& tipo, const QString& texto)>;

class TFonteMigracoes
{
public:
    // The seven tables whose data statements are flagged as slow.
    static const QStringList& TabelasLentas();

    // Text of the script as lines: a byte-order mark is skipped; lines break at CR LF,
    // at a lone LF and at a lone CR (so CR CR LF gives the line and one empty line).
    static QStringList DivideLinhas(const QByteArray& utf8);

    // Trim of every character up to and including the blank (code 32 and below).
    static QString Apara(const QString& s);
    static QString AparaDireita(const QString& s);

    // Splits the script into blocks (legacy blocks cut at COMMIT lines before the first
    // header; from the first header on, one block per header). Warnings go to `log`.
    static std::vector<TMigracao> ParseMigracoes(const QStringList& linhas, const TRegistraLog& log);

    // Each line without its trailing blanks, empty lines dropped, each followed by LF.
    static QString NormalizaParaHash(const QStringList& linhas);
    static QString Checksum(const QStringList& linhas);

    // The generated description of a legacy block or of a statement.
    static QString DescreveBloco(const QStringList& linhas);

    // True when the trimmed upper-case line is a COMMIT line ("COMMIT", "COMMIT;", "COMMIT WORK;").
    static bool EhLinhaCommit(const QString& linhaAparadaMaiuscula);

    // Cuts a block's body into the statements the runner executes one by one.
    static std::vector<TStatementMigracao> ParticionaStatements(const QStringList& corpo);

    // Indexes (ascending) of the blocks that must run, given the ledger. A unique block
    // applied and edited afterwards is not pending; it produces a warning through `log`.
    static std::vector<int> CalculaPendentes(const std::vector<TMigracao>& migracoes,
                                             const QHash<QString, TMigracaoAplicada>& aplicadas,
                                             const TRegistraLog& log);
};
