#pragma once
// The consumer receipt of a sale: its NFCE_MASTER row and NFCE_DETALHE lines, built from the
// sale before the document is built, and the storing side of a send.
//
// Numbers: a new row is inserted and committed at once on a connection of the record's own,
// right after its number was reserved by the fiscal counter, so a reserved number always has
// its row whatever the caller's transaction does afterwards. The refresh of the row, its lines
// and its totals are one transaction on the program's connection (under a savepoint when the
// caller has one open). A repeated issue keeps the row's key, number, series and random code.
//
// Sending: ReivindicarEnvio is the one conditional claim of a row (the checkout's send and the
// retransmission service share it): the key and the time of the attempt are stored only when no
// program tried the row within the last minute, measured by the database's clock; otherwise
// nothing may be sent. GravarDesfecho stores an outcome inside the caller's transaction, so that
// the controller commits it together with the sale's finish. After a send without answer the
// number is abandoned (RenumerarAposFalha) and never used again.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class TDados;
class TLogNFCe;
struct TVenda;
class FbComando;
class FbConexao;
class FbTransacao;

// A refusal of the receipt record, with the text shown to the operator.
class ERegistroNFCe : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The receipt row of a sale as it stands.
struct TReciboNFCe
{
    int Codigo = 0; // 0: the sale has no receipt row
    int Venda = 0;
    int Empresa = 0;
    int Numero = 0;
    QString Serie;
    QString Modelo;
    QString CNF;
    QString Situacao;
    QString Chave;
    bool Novo = false; // inserted by this call
};

// What GravarDesfecho writes besides the outcome itself.
struct TGravacaoDesfechoNFCe
{
    int Codigo = 0;
    int Venda = 0;
    uDespachoRetornoNFCe::TDesfechoNFCe Desfecho;
    QString Chave;     // the document's own key (never a key named by the authority)
    QString Protocolo; // the document's protocol; empty: the outcome's (a consultation's)
    QString Xml;       // authorised or signed XML; empty keeps the stored one
    QString Motivo;    // ULTIMO_XMOTIVO; empty: built from the outcome
};

class TRegistroNFCe
{
public:
    explicit TRegistroNFCe(TDados& dados, TLogNFCe* log = nullptr);
    ~TRegistroNFCe();
    TRegistroNFCe(const TRegistroNFCe&) = delete;
    TRegistroNFCe& operator=(const TRegistroNFCe&) = delete;

    // The clock of dates and of the reform's start (default: the machine's, TAmbiente).
    std::function<QDateTime()> Relogio;
    // The 8-digit random code of a number (default: the engine's generator).
    std::function<int(int numero)> GeradorCNF;

    // Creates or refreshes the receipt row of the sale and rebuilds all its lines and totals from
    // the sale as given (its header, items and discount, surcharge and cash as read by the step).
    // Raises ERegistroNFCe with the operator's message (a product no longer registered, the
    // service-fee product missing, a receipt already final) and passes the counter's errors on.
    TReciboNFCe CriarNFCeMaster(const TVenda& venda);
    // The receipt row of a sale (Codigo 0 when none).
    TReciboNFCe ReciboDaVenda(int venda);
    TReciboNFCe Recibo(int codigo);

    // --- Claim -------------------------------------------------------------------------------
    // The claim's statement: sets ULTIMA_TENTATIVA to the database's time (and CHAVE when a key
    // is given) of row ? when it is pending ("G", "R", "O") or a duplicate that may be sent again
    // ("D") and no attempt was made within the last minute; returns the row's key, or nulls when
    // nothing was claimed.
    static QString SqlReivindicacao();
    // The same giving back, after the key, the row's `colunas` as the claim leaves them (nulls when
    // nothing was claimed).
    static QString SqlReivindicacao(const QStringList& colunas);
    // The claim inside the caller's transaction on the client layer (a no-wait transaction: a
    // lock conflict raises FbErro, which means the row is held elsewhere). Nothing committed.
    // True when this transaction holds the row.
    static bool ReivindicarEnvio(FbConexao& conexao, FbTransacao& t, int codigo, const QString& chave = {});
    // The same through the claim's statement prepared once (SqlReivindicacao on the connection of `t`).
    static bool ReivindicarEnvio(FbComando& reivindicacao, FbTransacao& t, int codigo, const QString& chave = {});
    // The checkout's claim: on the record's own connection, without waiting for a row another
    // program holds, committed at once; the XML is stored after a successful claim. False (and
    // nothing stored) when another program tried the row within the minute or holds it now.
    bool ReivindicarEnvio(int codigo, const QString& chave, const QString& xml);

    // --- Outcome -----------------------------------------------------------------------------
    // Stores an outcome (status letter, closing, key, protocol, XML, dates, counters) on `db`
    // inside the caller's transaction; nothing is committed here. Raises on a database error and
    // when the row does not exist. With `somentePendente` the row is changed only while it is still
    // "G", "R", "O" or "D" (an outcome another program already stored is never overwritten): false
    // then means nothing was written.
    static bool GravarDesfecho(QSqlDatabase db, const TGravacaoDesfechoNFCe& g, const QDateTime& agora,
                               bool somentePendente = false);
    // The text of ULTIMO_XMOTIVO an outcome gets by default.
    static QString MotivoPadrao(const uDespachoRetornoNFCe::TDesfechoNFCe& d);

    // After a normal send without usable answer: the row takes a new number and random code from
    // the counter (its series), its key is cleared, the abandoned number is kept in
    // NFCE_NUMERO_ABANDONADO with its key and signed document, and an "ALERTA" log row names it.
    // The abandoned key waits there for its consultation (SITUACAO "P"), which comes before the
    // replacement is sent; a key the authority said it does not hold (`ausente`), or a number that
    // never went out under a key, waits for voiding ("I"). All committed at once on the record's
    // own connection. The row must not have uncommitted changes on the caller's connection.
    // Returns the row as it stands afterwards.
    TReciboNFCe RenumerarAposFalha(int codigo, const QString& motivo, bool ausente = false);
    // Stores the document issued offline (tpEmis 9): key, signed XML, contingency flag, its time
    // (the database's), reason and justification, status "O". Inside the caller's transaction.
    static void GravarContingencia(QSqlDatabase db, int codigo, const QString& chave, const QString& xml,
                                   const QString& motivo, const QString& justificativa);

private:
    struct Interno;
    QDateTime Agora() const;
    QString NovoCNF(int numero) const;
    FbConexao& ConexaoPropria();

    TDados& m_dados;
    TLogNFCe* m_log;
    std::unique_ptr<FbConexao> m_conexao;
};
