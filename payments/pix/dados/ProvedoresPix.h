#pragma once
// The PIX providers (PSP) a shop chooses by code (EMPRESA.API_PIX_BANCO, PIX_PSP_CONFIG.CODIGO),
// registered like the TEF drivers: each code has the maker of its client, the company columns that
// complete its settings and the check of its settings. The registry starts with the codes this
// installation serves: the standard client (the central bank's API at the address of the
// provider's row) for 0 to 4 and 7 to 14, and for 6 (Mercado Pago) and 15 (Shipay), whose APIs
// are not the standard one, a client whose every call answers "Endpoint não implementado pelo
// PSP" (their settings are still checked). Code 5 is the static key: no client. A code that is
// not registered is not supported by the dynamic charge.
#include "payments/pix/FiscPixCD.h"

#include <QString>

#include <memory>
#include <vector>

// The settings of one provider as read from its row of PIX_PSP_CONFIG (secrets already
// deciphered); a provider may complete them with its company columns.
struct TCredenciaisPix
{
    QString chave, clientId, clientSecret, accessToken, devKey, arqCert, arqChave, arqPfx, senhaPfx;
    QString urlProducao, urlSandbox, urlToken;
};

// The PIX columns of the working company (as stored: secrets still enciphered).
struct TEmpresaPix
{
    bool producao = true;
    QString clientIdBB, clientSecretBB, appKeyBB, chaveBB;
    QString accessTokenMercadoPago;
};

// What the settings check sees of a provider's settings: which values are present, never the
// values themselves.
struct TConferenciaPix
{
    int codigo = 0;
    QString nome; // TDmPix::NomePSP
    bool clientId = false, clientSecret = false, chave = false, certificado = false;
    bool appKey = false, accessToken = false;
    bool endereco = false; // the API address of the environment in use
};

class TProvedorPix
{
public:
    virtual ~TProvedorPix() = default;
    // A new client of the provider's API.
    virtual std::unique_ptr<TFiscPSPPadrao> CriarCliente() const = 0;
    // Fills what the provider's row leaves empty from the company's columns, or refuses the
    // settings (raises EDmPix with the text shown). Nothing by default.
    virtual void CompletarCredenciais(TCredenciaisPix& credenciais, const TEmpresaPix& empresa) const;
    // The text of the first missing setting; empty when complete.
    virtual QString FaltaNaConfiguracao(const TConferenciaPix& c) const = 0;
    // False when the client reaches no API (settings only): every call answers "Endpoint não
    // implementado pelo PSP" without a request.
    virtual bool AtendeChamadas() const { return true; }
};

// The providers by code. The registry starts with the standard set (above).
class TRegistroProvedoresPix
{
public:
    // Puts `provedor` under `codigo` (a null one removes the code).
    static void Registrar(int codigo, std::shared_ptr<const TProvedorPix> provedor);
    static void Remover(int codigo);
    // The provider of a code; null when none is registered.
    static std::shared_ptr<const TProvedorPix> Buscar(int codigo);
    // The registered codes, in order.
    static std::vector<int> Codigos();

    // Registers a provider for the life of the object and puts the code's previous one back after.
    class Troca
    {
    public:
        Troca(int codigo, std::shared_ptr<const TProvedorPix> provedor);
        ~Troca();
        Troca(const Troca&) = delete;
        Troca& operator=(const Troca&) = delete;

    private:
        int m_codigo;
        std::shared_ptr<const TProvedorPix> m_anterior;
    };
};

// A secret of a provider row or company column: a value stored enciphered is deciphered
// (TDados::Crypt "D"), a plain value of an older database is kept as it is.
QString SegredoPix(const QString& armazenado);
