#pragma once
#include "common/db/FbCliente.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// Database maintenance against Firebird's limit of 255 structure versions ("formats") per table:
// recognising the error, naming the table, counting the versions, and compacting the database
// (backup and restore into a new file through the services interface, checked, then swapped in
// place of the current file).

// The pre-flight assessment of a compaction.
struct TPreVoo
{
    QString Caminho;    // database file as the server reports it
    QString Servidor;   // server of the program's connection, empty for a local one
    bool Local = false; // the server is this computer and the file exists at that path
    qint64 TamanhoMB = 0;
    qint64 LivreMB = -1; // free space on the file's drive, -1 when unknown
    int Conexoes = 0;    // connections of other programs
    QString QuemMais;    // who they are, comma-separated
    QString Impedimento; // why compaction cannot run now; empty when it can
    bool Pode() const { return Impedimento.isEmpty(); }
};

struct TTabelaFormato
{
    QString Tabela;
    int Formatos = 0;
};

using TAndamento = std::function<void(const QString&)>;

// Relays the backup and restore services' output lines to a progress sink.
class TEcoProgresso
{
public:
    TAndamento Andamento;
    void Progresso(const QString& mensagem) const;
};

class TManutencaoBanco
{
public:
    static constexpr int LIMITE_FORMATOS = 255;
    // The tables counted before and after a compaction.
    static const QStringList& Alvos();

    static bool EhLimiteDeFormatos(const QString& texto);
    static QString TabelaDoErro(const QString& texto);
    static QString Explicacao(const QString& tabela);

    // User tables with at least `minimo` structure versions, most versions first. A failure is
    // logged and the rows read so far are returned.
    static std::vector<TTabelaFormato> Formatos(const FbParametros& banco, int minimo);

    // How the database stands for a compaction. `computador`: this computer's name.
    // Throws FbErro when the database cannot be queried.
    static TPreVoo Avaliar(const FbParametros& banco, const QString& computador);

    // Compacts the database assessed in `pre`. `fecharConexoes` closes every connection this
    // program holds on the database (called right before the files are swapped). Returns false
    // with `erro` set on failure; `anterior` receives the path under which the former file is
    // kept. Nothing is deleted at any step.
    struct Ambiente
    {
        std::function<QDateTime()> agora;                     // default: system clock
        std::function<void(int ms)> pausar;                   // default: sleep
        std::function<void()> fecharConexoes;                 // default: nothing
        std::function<QString(const QString&)> renomearFalha; // tests: make a rename fail
        QString computador;
    };
    [[nodiscard]] static bool Compactar(const FbParametros& banco, const TPreVoo& pre, const TAndamento& andamento,
                                        QString& anterior, QString& erro, const Ambiente& amb);

    // Helpers of the assessment, public for the screen and for tests.
    static bool EhServidorLocal(const QString& servidor, const QString& computador);
    static qint64 LivreNoDiscoMB(const QString& caminho);
    static int Minutos(qint64 tamanhoMB);
    static QString Tamanho(qint64 mb);
    // The impediment for the given facts (first match), empty when compaction may run.
    static QString Impedimento(const TPreVoo& pre);
    // Connections of other programs to the database of `conexao` ("how many" and "who").
    static int OutrasConexoes(FbConexao& conexao, QString* quem);
    static QString Retrato(FbConexao& conexao);
};
