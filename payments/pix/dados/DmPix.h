#pragma once
// The program's front to PIX: the PIX component with one PSP client per provider code, the
// shop's PIX settings read from the database, the few operations the screens need (charge,
// query, removal, refund, received list) and the rows of table PIX. No widgets: questions go
// through TDialogo and the supervisor through `AutorizarDevolucao`.
//
// Provider calls (CriarCobranca, ConsultarCobranca, RemoverCobranca, EstornarPix,
// ConsultarDevolucao, ConsultarPixRecebidos) touch no database, so a screen may run them on a
// worker thread while it keeps the connection for itself; only one call at a time, and no
// ConfigurarPSP while one runs.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "payments/pix/FiscPixCD.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDados;
class TProvedorPix;

class EDmPix : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// What an immediate charge asks of the payer.
struct TCobrancaPix
{
    Currency valor;
    QString descricao;
    QString nomeDevedor;
    QString docDevedor; // CPF or CNPJ digits; empty: no debtor
};

// One PIX the provider says it received.
struct TPixRecebido
{
    QString e2eid, txid;
    Currency valor;
    QDateTime horario;
    QString pagador;
};

// One row of table PIX.
struct TRegistroPix
{
    int codigo = 0;
    int venda = 0;
    QString txid, e2eid, status, psp, idDevolucao;
    Currency valor;
};

// One row of table PIX as the reconciliation lists it.
struct TCobrancaListadaPix
{
    int codigo = 0;
    QDateTime datahora;
    QVariant venda; // null without a sale
    Currency valor;
    QString status, psp, txid, e2eid;
    QDateTime pago; // null until paid
};

// The company of a CNPJ as the static charge's receiver.
struct TRecebedorPix
{
    QString cnpj, razao, cidade, uf, cep;
};

// The consumer document and customer of a sale, as stored.
struct TDevedorVendaPix
{
    QString documento; // VENDAS_MASTER.CPF_NOTA, trimmed
    QString nome;      // the customer's PESSOA.RAZAO, trimmed
};

class TDmPix
{
public:
    // `pasta`: folder of "LogPIX.txt" and "logs/pixfisc.log" (empty: the program's folder).
    explicit TDmPix(TDados& dados, const QString& pasta = QString());
    ~TDmPix();
    TDmPix(const TDmPix&) = delete;
    TDmPix& operator=(const TDmPix&) = delete;

    TDados& Dados() const { return m_dados; }
    // Folder of the logs and of the QR image ("img/QrCode.png").
    const QString& Pasta() const { return m_pasta; }
    TFiscPixCD& PixCD() { return FPixCD; }
    int ExpiracaoSeg() const { return FExpiracaoSeg; }
    int BancoAtual() const { return FBancoAtual; }
    // The client of a provider code, made on first use by the code's registered provider
    // (TRegistroProvedoresPix); null for a code without one (5, the static key).
    TFiscPSPPadrao* ClientePSP(int banco) const;

    // Reads the settings and binds the provider's client; raises EDmPix on failure.
    void ConfigurarPSP(int ABanco);
    // True when the provider's settings are complete (a local check; no call is made).
    bool ConfiguracaoValida(int ABanco, QString& AMsg);

    bool CriarCobranca(const TCobrancaPix& cobranca, QString& ATxId, QString& ABRCode, QString& AErro);
    bool ConsultarCobranca(const QString& ATxId, QString& AStatus, QString& AE2EId, QString& AErro);
    // Removes an open charge (status "REMOVIDA_PELO_USUARIO_RECEBEDOR").
    bool RemoverCobranca(const QString& ATxId, QString& AErro);
    // Asks for the refund; `AStatus` gets the refund's status text ("EM_PROCESSAMENTO", ...).
    bool EstornarPix(const QString& AE2EId, Currency AValor, const QString& AIdDevolucao, QString& AErro,
                     QString* AStatus = nullptr);
    bool ConsultarDevolucao(const QString& AE2EId, const QString& AIdDevolucao, QString& AStatus, QString& AErro);
    // The first page (100 items) of the PIX received in the period.
    bool ConsultarPixRecebidos(const QDateTime& inicio, const QDateTime& fim, std::vector<TPixRecebido>& lista,
                               QString& AErro);

    // Interactive refund of a cancelled sale's received PIX; never raises.
    void OferecerDevolucaoVenda(int AVenda);
    // Records an accepted refund request on the row by the refund's status: "DEVOLVIDO" gives
    // "DEVOLVIDA", "NAO_REALIZADO" puts the row back to "CONCLUIDA", anything else (still in
    // process) "DEVOLUCAO_SOLICITADA". Never raises.
    void MarcarPixDevolvido(int ACodigoPix, const QString& AStatusDevolucao = QStringLiteral("DEVOLVIDO"),
                            const QString& AIdDevolucao = QString());
    // The refund id of the next request on a row: "DEV" + code, then "DEV" + code + "R2", "R3"...
    // once a refund under the previous id was not carried out.
    static QString ProximoIdDevolucao(int codigo, const QString& idAnterior);

    static QString NomePSP(int ABanco);
    int CodigoPSPPorNome(const QString& ANome);
    // The static key: PIX_PSP_CONFIG row 5, else EMPRESA.CHAVE_PIX of the working company.
    QString ChavePixEstatica();
    // A column of the working company as trimmed text ("" when there is no row).
    QString LerCampoEmpresa(const QString& coluna);

    // Appends one line "dd/mm/yyyy hh:nn:ss - text" to "LogPIX.txt"; failures are ignored.
    void GravarLogPix(const QString& texto);
    QString ArquivoLogPix() const;
    QString ArquivoLogFisc() const;

    // --- Rows of table PIX (each write commits) ---------------------------------------------
    // A new charge row "ATIVA"; returns its code (sequence GEN_PIX_ID).
    int InserirCobranca(int venda, int linhaFpg, const QString& txid, const QString& psp, Currency valor);
    void AtualizarStatusPix(int codigo, const QString& status);
    // "CONCLUIDA" with the e2eid and the time; the sale's PIX lines get the reference (e2eid,
    // else txid) where they have none. Sale 0 (service order) touches no line.
    void RegistrarPagamentoPix(int codigo, int venda, const QString& e2eid, const QString& txid);
    // The payment reference on the sale's PIX lines that have none.
    void GravarReferenciaPagamento(int venda, const QString& referencia);
    // Sum of the sale's "CONCLUIDA" rows.
    Currency RecebidoVenda(int venda);
    // The sale's rows with the given status.
    std::vector<TRegistroPix> CobrancasDaVenda(int venda, const QString& status);
    // Settles one "ATIVA" row at its provider: paid rows are recorded, removed ones take the
    // provider's status; with `remover`, a charge still open is removed (the row takes
    // `statusRemocao`). Returns the status the row ended with ("ATIVA" when unchanged); raises
    // on a failed query or removal (the row stays "ATIVA").
    QString AtualizarCobrancaAtiva(const TRegistroPix& r, bool remover,
                                   const QString& statusRemocao = QStringLiteral("REMOVIDA_PELO_USUARIO_RECEBEDOR"));
    // The rows of a period (DATAHORA from `inicio`, before `fim`), newest first; `status` "TODOS" or
    // empty: every row, "REMOVIDA": every removal status, else that status.
    std::vector<TCobrancaListadaPix> CobrancasDoPeriodo(const QDateTime& inicio, const QDateTime& fim,
                                                        const QString& status);
    // The rows of a period the provider still has to settle ("ATIVA", "DEVOLUCAO_SOLICITADA"), by code.
    std::vector<TRegistroPix> CobrancasAConferir(const QDateTime& inicio, const QDateTime& fim);
    // ID_DEVOLUCAO of a row ("" when none).
    QString IdDevolucao(int codigo);

    // --- The sale's side -------------------------------------------------------------------------
    // VENDAS_MASTER.SITUACAO of a sale, trimmed ("" when there is no such sale).
    QString SituacaoVenda(int venda);
    // The first PIX line of a sale with a value (VENDAS_FPG.CODIGO); 0 when none.
    int LinhaPixDaVenda(int venda);
    // The sale's consumer document and its customer's name; empty when the sale is not found.
    TDevedorVendaPix DevedorDaVenda(int venda);
    // The company whose CNPJ is `cnpj` (the first one); nullopt when none.
    std::optional<TRecebedorPix> RecebedorDoCnpj(const QString& cnpj);

    // Supervisor approval of a refund; unset: refunds are refused.
    std::function<bool()> AutorizarDevolucao;

private:
    QString urlAmbiente(int banco) const;
    QDateTime agora() const;
    bool semProvedor(QString& AErro) const;
    QString textoProblema(const TFiscPIXProblema& p, const QString& padrao) const;
    void rotacionarLogFisc();

    TDados& m_dados;
    QString m_pasta;
    TFiscPixCD FPixCD;
    mutable std::map<int, std::unique_ptr<TFiscPSPPadrao>> FPSPs; // clients by provider code
    std::shared_ptr<const TProvedorPix> m_provedor;               // of the code configured
    int FBancoAtual = -1;
    int FExpiracaoSeg = 3600;
    // Values the provider clients here do not send (application key, API version, tokens),
    // checked by ConfiguracaoValida; kept enciphered under a key of this run.
    QByteArray m_chaveMemoria;
    QByteArray m_appKey, m_accessToken;
    QString m_urlEmUso;
    bool m_semChave = true;
    int m_bbApiVersao = 1;
};

// "R$ 1.234,56"
QString FormatarReais(Currency v);

// The program's single PIX module, over the global data module (made on the first call).
TDmPix& DmPix();
