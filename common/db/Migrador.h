#pragma once
#include "common/db/FbCliente.h"
#include "common/db/MigracaoFonte.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The migration engine: reads the schema script, compares it with the ledger SCHEMA_MIGRACAO,
// applies the pending blocks one statement at a time (each committed), records every outcome
// and coordinates terminals through the lock row of SCHEMA_MIGRACAO_LOCK held on a second
// connection. It works on connections of its own (made from the parameters of the program's
// connection), so a worker thread may run the statements while the screen stays alive.

// One line of the state of the blocks (LevantarEstado).
struct TLinhaEstado
{
    int Ordem = 0;
    QString ID;
    QString Descricao;
    QString Tipo;     // "unica" / "repetivel"
    QString Situacao; // "APLICADA", "PENDENTE", "ERRO", "ORFA"
    QDateTime AplicadaEm;
    int DuracaoMs = 0;
    int Tentativas = 0;
    QString Erro;
};

// Progress of a run, called on the caller's thread.
struct TObservadorMigracao
{
    std::function<void(int total)> Iniciar;
    std::function<void(int indice, int total, const QString& nome)> Passo;
    std::function<void(const QString& tipo, const QString& texto)> Mensagem;
    // The statement about to run ("block description  (n/total - statement description)").
    std::function<void(const QString& texto)> Operacao;
    std::function<void(int erros, int avisos)> Concluir;
    bool Definido() const { return Iniciar || Passo || Mensagem || Concluir; }
};

struct TOpcoesMigrador
{
    // Script text; when null the resource "MIGRACOES" of the program is read.
    QString script;
    bool scriptDefinido = false;
    // Extra SQL lines typed by a supervisor, parsed as the end of the script. Ignored (with a
    // warning) unless `supervisor` is set.
    QString sqlAvulso;
    // The user running the update is a supervisor: only then may a run without a usable
    // ledger apply every block, and extra SQL be accepted.
    bool supervisor = false;
    // Compute the state only: nothing is created, locked or applied.
    bool diagnostico = false;
    // Identity written into the lock row and the ledger.
    QString computador;
    QString versaoExe; // build stamp "yyyymmdd_hhnn"
    QDateTime dataExe; // written into CONFIG.DATA_ATUALIZACAO after a clean run
    // Folder of the day's log; a run with errors or warnings writes its log there.
    QString pastaLog;
    // Waiting for the lock: seconds before giving up, pause between attempts.
    int esperaMaximaSeg = 600;
    int intervaloTravaMs = 500;
    // Clock and pause (the pause also keeps the screen alive). Defaults: system clock, an
    // event-processing sleep.
    std::function<QDateTime()> agora;
    std::function<void(int ms)> pausar;
    // Run each statement on a worker thread while the caller's thread processes events.
    bool usarThread = true;
    // A database whose ledger carries the mark of a clean run of this very script (and has not
    // changed since) is up to date after one query, without reading the script's blocks. Off
    // where the state of every block is wanted (state report).
    bool atalho = true;
};

// Outcome of SQL typed by a supervisor (TMigrador::ExecutarScriptAvulso).
struct TResultadoScript
{
    bool ok = false;
    int comandos = 0; // statements run (0 when rolled back)
    QString erro;     // why nothing was kept; names the line of the failing statement
};

class TMigrador
{
public:
    TMigrador(const FbParametros& banco, TOpcoesMigrador opcoes, TObservadorMigracao observador = {});
    ~TMigrador();
    TMigrador(const TMigrador&) = delete;
    TMigrador& operator=(const TMigrador&) = delete;

    // A whole run: read and parse the script, prepare the ledger, find what is pending, take the
    // lock, apply, record, release. Never throws; the outcome is in the fields below.
    void Executar();

    // Outcome.
    int Erros() const { return m_erros; }
    int Avisos() const { return m_avisos; }
    int Aplicadas() const { return m_aplicadasOk; }
    bool DesistiuDaTrava() const { return m_desistiu; }
    bool LivroDisponivel() const { return m_livroDisponivel; }
    // Something went wrong while reading the script or the ledger (the pending count is not
    // trustworthy); the text says what.
    const QString& FalhaLeitura() const { return m_falhaLeitura; }
    // The database was refused before anything was changed: not a database of this system, or
    // its base schema is incomplete. The text says why (also in FalhaLeitura and the log).
    const QString& Recusa() const { return m_recusa; }
    // The one-query check found the database up to date (the blocks were not read: Migracoes()
    // and Estado() are empty).
    bool EmDia() const { return m_emDia; }
    const QStringList& Log() const { return m_log; }
    const std::vector<TMigracao>& Migracoes() const { return m_migracoes; }
    const QHash<QString, TMigracaoAplicada>& AplicadasNoLivro() const { return m_aplicadas; }
    const std::vector<int>& Pendentes() const { return m_pendentes; }

    // SQL typed by a supervisor, run as one unit beside the migrations: refused unless the options
    // say `supervisor`; under the lock row of SCHEMA_MIGRACAO_LOCK (waiting as a migration run
    // does, up to `esperaMaximaSeg`); split by TScriptSql::Dividir; every statement in one
    // transaction of the runner's own connection, so all are committed or all rolled back. A
    // failure names the line where its statement starts. Never throws.
    TResultadoScript ExecutarScriptAvulso(const QString& script);

    // The state of every block and orphan ledger row, after a diagnostic run.
    std::vector<TLinhaEstado> Estado() const;

    // Ledger rows that are not blocks of the script (their IDs start with "@"): the base schema,
    // recorded once every statement of it succeeded, and the mark of the last clean run (digest
    // of the script in CHECKSUM, digest of the block rows in DESCRICAO).
    static QString IdEsquemaBase() { return QStringLiteral("@esquema_base"); }
    static QString IdMarca() { return QStringLiteral("@script"); }
    // The one-query check: the statement (parameters IdMarca(), IdEsquemaBase()), whether its row
    // says the database is up to date with the script of digest `digestoScript`, and the digest
    // of the script carried by the program (empty without one). The statement's four columns are
    // named (ColunasMarca(), in order), so that it can stand as a derived table of another read.
    static QString SqlMarca();
    static QStringList ColunasMarca();
    static bool MarcaConfere(const QStringList& linha, const QString& digestoScript);
    static QString DigestoEmbutido();
    // The base schema carried by the program (resources ":/db/base/*.sql"), in file order.
    static QStringList ScriptsBase();
    // Creates the ledger when missing and records the base schema in it as complete.
    static void RegistrarEsquemaBase(FbConexao& c);
    // Objects of the base schema (tables, sequences, triggers, procedures, added columns) missing
    // from the database; `presentes` receives how many were found. Throws FbErro.
    static QStringList FaltasDoEsquemaBase(FbConexao& c, int* presentes = nullptr);

    // Ledger DDL, as created by the runner.
    static QString DdlLivro();
    static QString DdlTrava();
    // The script carried by the program (resource ":/db/MIGRACOES"); null when missing.
    static QString ScriptEmbutido(QString* erro = nullptr);
    // The same as bytes (null when missing).
    static QByteArray FonteEmbutida(QString* erro = nullptr);
    // Build stamp of the running executable ("yyyymmdd_hhnn" of the file's date).
    static QString VersaoDoExecutavel(QDateTime* data = nullptr);

private:
    void RegistraLog(const QString& tipo, const QString& texto);
    void CarregaFonte();
    QByteArray Fonte();
    QString DigestoFonte();
    [[nodiscard]] bool TentaAtalho();
    [[nodiscard]] bool ConfereBase(bool* registrar);
    void GravaMarca();
    void GarantirLivro();
    void GarantirTrava();
    void CarregarAplicadas();
    void CalculaPendentes();
    [[nodiscard]] bool TentaTravar();
    [[nodiscard]] bool AguardaTrava();
    void LiberaTrava();
    void AplicaMigracoes();
    [[nodiscard]] bool ExecutaMigracao(const TMigracao& m, QString* erro);
    QString ExecutaUnidade(const QString& texto);
    void RegistraMigracao(const TMigracao& m, int ordem, bool ok, int duracaoMs, const QString& erro);
    void AtualizaDataConfig();
    void GravaLogArquivo();
    QDateTime Agora() const;
    void Pausa(int ms);

    FbParametros m_banco;
    TOpcoesMigrador m_op;
    TObservadorMigracao m_obs;
    std::unique_ptr<FbConexao> m_conn;
    std::unique_ptr<FbConexao> m_connTrava;
    std::unique_ptr<FbTransacao> m_txTrava;

    QByteArray m_fonte;
    bool m_fonteLida = false;
    QString m_recusa;
    bool m_emDia = false;
    QStringList m_linhas;
    std::vector<TMigracao> m_migracoes;
    QHash<QString, TMigracaoAplicada> m_aplicadas;
    std::vector<int> m_pendentes;
    QStringList m_log;
    QString m_falhaLeitura;
    int m_erros = 0;
    int m_avisos = 0;
    int m_aplicadasOk = 0;
    int m_etapa = 0;
    int m_totalEtapas = 1;
    bool m_livroDisponivel = false;
    bool m_travaDisponivel = false;
    bool m_desistiu = false;
    bool m_executando = false;
};
