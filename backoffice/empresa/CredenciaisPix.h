#pragma once
// The credentials of one PIX provider (PIX_PSP_CONFIG, one row per provider code, shared by every
// company) as the credentials form edits them: the provider's hint, labels and fields, the row read
// and written in one statement, the four secrets protected at rest.
#include <QString>

class TDados;

namespace empresa {

// What the form shows for a provider code.
struct TLayoutPsp
{
    QString dica;
    QString rotuloClientId = QStringLiteral("Client ID:");
    QString rotuloClientSecret = QStringLiteral("Client Secret:");
    QString rotuloAccessToken = QStringLiteral("Access Token:");
    bool chavePix = true, clientId = true, clientSecret = true, accessToken = false, developerKey = false;
    bool certificados = true; // PFX file, its password, PEM certificate and PEM private key
    bool expiracao = true;
};
TLayoutPsp LayoutPsp(int codigo);

struct TCredenciaisPsp
{
    QString chavePix, clientId, clientSecret, accessToken, developerKey;
    QString arqPfx, senhaPfx, arqCertificado, arqChavePrivada;
    QString expiracao = QStringLiteral("3600");
};

class TCredenciaisPix
{
public:
    explicit TCredenciaisPix(TDados& dados);

    // The stored row of the provider, texts trimmed and the secrets read back in clear (a value kept
    // in the clear is taken as it is); no row: empty fields and "3600".
    TCredenciaisPsp Ler(int codigo);
    // Inserts or updates the row (matching CODIGO) with every field trimmed, DESCRICAO the provider's
    // name, the expiry as an integer (3600 when it is not one) and the secrets protected; for code 5
    // (static PIX) every company's CHAVE_PIX takes the key too. One transaction.
    void Gravar(int codigo, const TCredenciaisPsp& c);
    // "Testar configuracao": saves, then the PIX module's check. True with its message empty, or
    // false with what is missing.
    bool Testar(int codigo, const TCredenciaisPsp& c, QString& mensagem);

private:
    TDados& m_dados;
};

} // namespace empresa
