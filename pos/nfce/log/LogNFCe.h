#pragma once
// The transmission log of the consumer receipts: one LOG_NFCE row per step that touches the tax
// authority (send, answer, consultation, exception, contingency, cancellation, inutilisation,
// alert, retry) and the diagnostic rows of the retransmission queue and service.
//
// Every row is written and committed at once on a connection of the log's own, so a row is
// durable the moment it is written and never commits (or waits for) the work a caller has open
// on the program's connection. Writing never disturbs the operation being logged: any failure
// is swallowed (only the key falls back to the clock when the generator cannot be read).
// Writes are serialised; the connection is opened on the first write, in the writing thread (a
// write from another thread uses a connection of its own for that row).
//
// A batch (TLogNFCe::Lote) held by a thread gathers that thread's rows and writes them, in their
// order, in one transaction when it is flushed or ends: a receipt's many steps cost one commit
// instead of one each. Rows of other threads are written at once as usual. The batch's owner may
// take its rows instead (Lote::Retirar) and write them inside its own work (GravarNaTransacao).
//
// A log made on a connection of the caller's writes on that connection's attachment instead of an
// attachment of its own (the pages of the log stay in the one cache of the caller's work): each
// write in a transaction of its own there, through a statement prepared once per connection, never
// inside (or committing) the caller's open transaction. Rows written from another thread than the
// one that made the log, or that cannot be written there, go through the log's own connection.
#include <QSqlDatabase>
#include <QString>

#include <QThread>

#include <memory>
#include <mutex>
#include <vector>

class TDados;

enum class EventoLogNFCe {
    elEnvio,
    elRetorno,
    elExcecao,
    elConsulta,
    elCancelamento,
    elInutilizacao,
    elContingencia,
    elAlerta,
    elRetry,
};

// One row as given by its writer; keys below 1 are stored as null, a status code 0 as null, an
// empty received XML as null, texts cut to their columns.
struct TLinhaLogNFCe
{
    int FkNfceMaster = 0;
    int FkVenda = 0;
    QString Evento; // cut to 20
    int CStat = 0;
    QString XMotivo;     // cut to 1024
    QString Mensagem;    // cut to 4000
    QString TipoEmissao; // cut to 2
    QString Chave;       // cut to 50
    QString XmlRecebido;
    QString Terminal; // empty: this computer's name; cut to 60
};

class TLogNFCe
{
public:
    // The log of the program's data module: it reads the signed-in user at each write and opens
    // its own connection to the same database.
    explicit TLogNFCe(TDados& dados);
    // The same, writing on `conexao`'s attachment (see above); `conexao` must outlive the log.
    TLogNFCe(TDados& dados, const QSqlDatabase& conexao);
    ~TLogNFCe();
    TLogNFCe(const TLogNFCe&) = delete;
    TLogNFCe& operator=(const TLogNFCe&) = delete;

    void RegistrarEnvio(int AFkNfceMaster, int AFkVenda, const QString& ATipoEmissao, const QString& AMensagem);
    void RegistrarRetorno(int AFkNfceMaster, int AFkVenda, int ACStat, const QString& AxMotivo, const QString& AChave,
                          const QString& AXmlRecebido);
    void RegistrarExcecao(int AFkNfceMaster, int AFkVenda, const QString& AMensagem);
    void RegistrarConsulta(int AFkNfceMaster, int ACStat, const QString& AxMotivo);
    void RegistrarCancelamento(int AFkNfceMaster, int AFkVenda, int ACStat, const QString& AxMotivo,
                               const QString& AJustif);
    void RegistrarInutilizacao(int ACStat, const QString& AxMotivo, const QString& AJustif);
    void RegistrarContingencia(int AFkNfceMaster, int AFkVenda, const QString& AMotivo);
    void RegistrarAlerta(int AFkNfceMaster, const QString& AMensagem);
    void RegistrarRetry(int AFkNfceMaster, int AFkVenda, int ATentativa);

    // Any row in the same format (the checkout's rows carry the receipt's key and a message on
    // an answer). Never raises.
    void Gravar(const TLinhaLogNFCe& linha);
    // A diagnostic row of the retransmission queue ("FILA") or service ("SVC_DBG"): receipt,
    // sale, event and a message cut to 3990. Never raises.
    void GravarDiagnostico(int AFkNfceMaster, int AFkVenda, const QString& AEvento, const QString& AMensagem,
                           const QString& ATerminal);
    // That row, not written (for a caller that writes it with other work).
    static TLinhaLogNFCe LinhaDiagnostico(int AFkNfceMaster, int AFkVenda, const QString& AEvento,
                                          const QString& AMensagem, const QString& ATerminal);

    // Gathers the rows this thread writes while it lives; Descarregar() writes them now (before
    // a step that may take long, so the rows so far are durable), the end writes the rest.
    // Batches do not nest: an inner one adds to the outer.
    class Lote
    {
    public:
        explicit Lote(TLogNFCe& log);
        ~Lote();
        Lote(const Lote&) = delete;
        Lote& operator=(const Lote&) = delete;
        void Descarregar();
        // The rows gathered so far, no longer the batch's to write (the caller writes them).
        std::vector<TLinhaLogNFCe> Retirar();

    private:
        TLogNFCe& m_log;
        bool m_dono = false;
    };

    // Writes now the rows this thread's open batch gathered so far (nothing when this thread has no
    // batch open): for a step deep inside a batch's work that is about to wait on the authority.
    void DescarregarLote();

    // Writes `linhas` inside the caller's transaction `transacao` (the client's handle of a
    // transaction on `db`'s attachment), keys from the generator, through a statement prepared once
    // per connection: committed or undone with the caller's work. Raises ErroBanco.
    void GravarNaTransacao(const QSqlDatabase& db, unsigned int transacao, const std::vector<TLinhaLogNFCe>& linhas);
    // Writes `linhas` now, in one transaction of the log's (rows a caller could not write with its
    // own work). Never raises.
    void GravarAgora(const std::vector<TLinhaLogNFCe>& linhas);

    static QString EventoParaTexto(EventoLogNFCe evento);
    // The key used when the generator cannot be read: whole seconds of the local date and time
    // counted from 30 December 1899, its low 32 bits.
    static int CodigoDoRelogio();

private:
    struct Conexao;
    // The first of `quantos` consecutive keys from the generator; -1 when it cannot be read.
    int ProximosCodigos(QSqlDatabase db, int quantos);
    // Writes the rows in one transaction (the caller holds m_mutex). Never raises.
    void GravarLinhas(const std::vector<TLinhaLogNFCe>& linhas);
    // The same on the caller's connection; false when they could not be written there.
    bool GravarNaConexao(const std::vector<TLinhaLogNFCe>& linhas);

    TDados& m_dados;
    // The caller's connection the rows are written on, and the thread that may use it.
    QSqlDatabase m_conexaoChamador;
    QThread* m_threadChamador = nullptr;
    std::mutex m_mutex;
    std::unique_ptr<Conexao> m_conexao;
    // The open batch and the thread it belongs to.
    bool m_loteAberto = false;
    Qt::HANDLE m_threadLote = nullptr;
    std::vector<TLinhaLogNFCe> m_pendentes;
};
