#pragma once
// The client of the SuperTEF cloud payment service: its REST interface (clients, POS terminals,
// payments) as JSON over HTTPS with a bearer token, the data objects of its answers and the
// readers that turn JSON members into them. Requests go through the engine's one HTTP client
// (fisc::HttpCurl) on a single worker thread (TransporteSuperTEF.h); no database, no widgets.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

using TJsonSuperTEF = nlohmann::ordered_json;

// Every failure of the SuperTEF client: transport, a server error (5xx), an answer of an
// unexpected shape, an address the policy refuses.
class ESuperTEF : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// --- Readers of JSON members (a null object or a missing member gives the default) ---------------

// The member's JSON text: a string's own text, a number or a boolean in its JSON form ("12",
// "true"); empty when missing or null.
QString GetJSONStringValue(const TJsonSuperTEF* obj, const char* nome);
// That text read as a decimal integer; 0 when missing, null or not an integer ("12.5" gives 0).
qint64 GetJSONIntValue(const TJsonSuperTEF* obj, const char* nome);
// True for the literal true or a text equal to "TRUE" in any letter case; false otherwise.
bool GetJSONBoolValue(const TJsonSuperTEF* obj, const char* nome);
// That text read as an amount with "." as decimal mark, whatever the locale; 0 when not a number.
Currency GetJSONFloatValue(const TJsonSuperTEF* obj, const char* nome);
// The member when it is an object; null otherwise.
const TJsonSuperTEF* GetJSONObjectValue(const TJsonSuperTEF* obj, const char* nome);

// --- Data objects ---------------------------------------------------------------------------------

struct TCliente
{
    bool Status = false;
    qint64 Ativo = 0;
    QString CNPJ_CPF, NomeEmpresa, Contato;
    qint64 LimitePOS = 0;
    QString SitefEmpresa, SitefCNPJ_CPF, SitefBanco, Chave;
    qint64 DovuvurodId = 0;
    QString UpdatedAt, CreatedAt;
    qint64 Id = 0;
};

struct TPOS
{
    qint64 Status = 0; // 1 active
    QString Banco, Chave;
    qint64 ClienteId = 0;
    QString CreatedAt, UpdatedAt, DateAtivacao, DeletedAt;
    qint64 Id = 0;
    QString Nome;
};

struct TPaymentOrder
{
    qint64 PosId = 0;
    qint64 InstallmentType = 0; // 1 cash, 2 financed by the shop, 3 financed by the issuer
    QString TransactionType;    // "1" debit, "2" credit, "3" PIX, "4" voucher
    qint64 InstallmentCount = 0;
    Currency Amount; // reais
    QString OrderId, Description;
};

struct TPaymentData
{
    qint64 PosId = 0;
    QString IdPayment, CardholderName, Brand, NSU, AuthorizationCode, AuthorizationDateTime, AcquirerBanco,
        AcquirerCNPJ;
};

struct TPagamento
{
    qint64 PaymentUniqueid = 0;
    QString CreatedAt;
    qint64 PaymentStatus = 0; // 1 requested, 4 paid, 5 cancelled, refused or failed
    QString PaymentMessage;
    TPaymentOrder PaymentOrder; // empty when the answer has none
    TPaymentData PaymentData;   // empty when the answer has none
};

template <class T>
struct TPaginaSuperTEF
{
    qint64 Total = 0, PerPage = 0, CurrentPage = 0, LastPage = 0, ToPage = 0;
    std::vector<T> Data;
};
using TListaClientes = TPaginaSuperTEF<TCliente>;
using TListaPOS = TPaginaSuperTEF<TPOS>;
using TListaPagamentos = TPaginaSuperTEF<TPagamento>;

struct TExcluirPOSResponse
{
    QString Message;
};

struct TRejeitarPagamentoResponse
{
    bool Status = false;
    QString Message;
    TPagamento Data;
};

// --- Converters (each property by the reader of its type) -----------------------------------------

TCliente JSONToCliente(const TJsonSuperTEF* j);
TPOS JSONToPOS(const TJsonSuperTEF* j);
TPaymentOrder JSONToPaymentOrder(const TJsonSuperTEF* j);
TPaymentData JSONToPaymentData(const TJsonSuperTEF* j);
TPagamento JSONToPagamento(const TJsonSuperTEF* j);
// A page: every element of "data" in order; "data" missing keeps an empty list; "data" not an
// array or an element not an object raises ESuperTEF.
TListaClientes JSONToListaClientes(const TJsonSuperTEF* j);
TListaPOS JSONToListaPOS(const TJsonSuperTEF* j);
TListaPagamentos JSONToListaPagamentos(const TJsonSuperTEF* j);
TExcluirPOSResponse JSONToExcluirPOSResponse(const TJsonSuperTEF* j);
TRejeitarPagamentoResponse JSONToRejeitarPagamentoResponse(const TJsonSuperTEF* j);

// --- Request bodies ---------------------------------------------------------------------------------

// A flat JSON object written in the order its members are added, with every character below 32
// or above 127 as a \u escape and amounts as decimal numbers from Currency (never the locale).
class TCorpoSuperTEF
{
public:
    TCorpoSuperTEF& Texto(const char* nome, const QString& valor);
    TCorpoSuperTEF& Numero(const char* nome, qint64 valor);
    TCorpoSuperTEF& Decimal(const char* nome, Currency valor);
    TCorpoSuperTEF& Logico(const char* nome, bool valor);
    TCorpoSuperTEF& Nulo(const char* nome);
    QByteArray Bytes() const { return m_texto + '}'; }
    // A JSON string literal of `s` (quotes included) with the escapes above.
    static QByteArray Literal(const QString& s);

private:
    TCorpoSuperTEF& Membro(const char* nome, const QByteArray& valor);
    QByteArray m_texto = "{";
};

// The query encoder of the payment list: the space, "%", ! # $ & ' ( ) * + , / : ; = ? @ [ ],
// control characters and every character beyond ASCII (as its UTF-8 bytes) become "%" and two
// upper-case hexadecimal digits; everything else is copied.
QString URLEncodeSuperTEF(const QString& s);
// One path segment (a key or id pasted after "clientes/"): the space, "%", "/", "?", "#",
// control characters and every character beyond ASCII are percent-encoded, so the text stays
// one segment and cannot rewrite the request.
QString SegmentoSuperTEF(const QString& s);

// --- The client component ---------------------------------------------------------------------------

class TDTSuperTEF
{
public:
    TDTSuperTEF();
    ~TDTSuperTEF();
    TDTSuperTEF(const TDTSuperTEF&) = delete;
    TDTSuperTEF& operator=(const TDTSuperTEF&) = delete;

    // Base address of the API (no built-in address: empty until the module sets the company's).
    QString BaseURL;
    // The bearer token, kept enciphered in memory (FiscSegredo) and read back only to be sent.
    void SetToken(const QString& token);
    bool TemToken() const;
    // The token in clear, for a request about to be sent (the caller wipes it after).
    QByteArray TokenParaEnvio() const;
    // Time-outs of this component's requests: connection, then the whole request.
    int TempoConexaoMs = 30000;
    int TempoTotalMs = 60000;

    TCliente CriarCliente(qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa, const QString& Contato,
                          qint64 LimitePOS, const QString& SitefEmpresa, const QString& SitefCNPJ_CPF,
                          const QString& SitefBanco);
    TListaClientes ListarClientes();
    TCliente DetalharCliente(const QString& Chave);
    TCliente AtualizarCliente(const QString& Chave, qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa,
                              const QString& Contato, qint64 LimitePOS, const QString& SitefEmpresa,
                              const QString& SitefCNPJ_CPF, const QString& SitefBanco);
    TPOS CriarPOS(const QString& ClienteChave, const QString& Nome);
    TListaPOS ListarPOS(const QString& ClienteChave);
    TPOS DetalharPOS(qint64 APOSId);
    TPOS AtualizarPOS(qint64 APOSId, const QString& ClienteChave, const QString& Nome);
    TExcluirPOSResponse ExcluirPOS(qint64 APOSId, const QString& ClienteChave);
    TPagamento CriarPagamento(const QString& ClienteChave, qint64 POSId, const QString& TransactionType,
                              qint64 InstallmentCount, qint64 InstallmentType, Currency Amount, const QString& OrderID,
                              const QString& Description);
    TListaPagamentos ListarPagamentos(const QString& aClienteChave, qint64 aPOSId, const QString& aOrderID,
                                      qint64 aPage, const QDate& aDataInicial, const QDate& aDataFinal);
    TPagamento DetalharPagamento(qint64 UniqueId);
    TRejeitarPagamentoResponse RejeitarPagamento(qint64 UniqueId);

    // The twins: the parsed answer (owned by the caller), null when the body is not JSON.
    using TJson = std::unique_ptr<TJsonSuperTEF>;
    TJson CriarClienteJSON(qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa, const QString& Contato,
                           qint64 LimitePOS, const QString& SitefEmpresa, const QString& SitefCNPJ_CPF,
                           const QString& SitefBanco);
    TJson ListarClientesJSON();
    TJson DetalharClienteJSON(const QString& Chave);
    TJson AtualizarClienteJSON(const QString& Chave, qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa,
                               const QString& Contato, qint64 LimitePOS, const QString& SitefEmpresa,
                               const QString& SitefCNPJ_CPF, const QString& SitefBanco);
    TJson CriarPOSJSON(const QString& ClienteChave, const QString& Nome);
    TJson ListarPOSJSON(const QString& ClienteChave);
    TJson DetalharPOSJSON(qint64 APOSId);
    TJson AtualizarPOSJSON(qint64 APOSId, const QString& ClienteChave, const QString& Nome);
    TJson ExcluirPOSJSON(qint64 APOSId, const QString& ClienteChave);
    TJson CriarPagamentoJSON(const QString& ClienteChave, qint64 POSId, const QString& TransactionType,
                             qint64 InstallmentCount, qint64 InstallmentType, Currency Amount, const QString& OrderID,
                             const QString& Description);
    TJson ListarPagamentosJSON(const QString& aClienteChave, qint64 aPOSId, const QString& aOrderID, qint64 aPage,
                               const QDate& aDataInicial, const QDate& aDataFinal);
    TJson DetalharPagamentoJSON(qint64 UniqueId);
    TJson RejeitarPagamentoJSON(qint64 UniqueId);

    // The path and query of the payment list (relative to BaseURL).
    static QString CaminhoListaPagamentos(const QString& aClienteChave, qint64 aPOSId, const QString& aOrderID,
                                          qint64 aPage, const QDate& aDataInicial, const QDate& aDataFinal);

private:
    // One request: raises ESuperTEF on a transport failure, a status of 500 or more and a JSON
    // answer that is not an object; null when the body is not JSON.
    TJson PrepareRequest(const QString& metodo, const QString& caminho, const QByteArray* corpo);
    static QByteArray CorpoCliente(qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa,
                                   const QString& Contato, qint64 LimitePOS, const QString& SitefEmpresa,
                                   const QString& SitefCNPJ_CPF, const QString& SitefBanco);
    static QByteArray CorpoPOS(const QString& ClienteChave, const QString& Nome);

    QByteArray m_chave;        // memory key of the token
    QByteArray m_tokenCifrado; // the token under that key
};
