/*
 * Holds the table of PIX providers by code and the rules that say which setting each one still
 * lacks. A provider combines a client maker, an optional step that fills blank credentials from
 * the company's columns, and a rule that returns the first missing item as text. The table is
 * built on first use and guarded by one mutex, which the registry's functions take for each
 * access. Lookups hand out shared pointers, so a provider in use outlives its replacement in the
 * table.
 */
#include "payments/pix/dados/ProvedoresPix.h"

#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "payments/pix/dados/DmPix.h"

#include <functional>
#include <map>
#include <mutex>

namespace {

using TRegra = std::function<QString(const TConferenciaPix&)>;

// The first text whose condition holds.
QString Primeira(std::initializer_list<std::pair<bool, QString>> faltas)
{
    // The order of the list is the order in which the user is asked for things. The conditions and
    // texts are all evaluated before the call, so no entry may rely on an earlier one having held.
    for (const auto& [falta, texto] : faltas)
        if (falta) return texto;
    return {};
}

// A provider of the central bank's standard API, reached at the address of its row.
class TProvedorPadrao : public TProvedorPix
{
public:
    explicit TProvedorPadrao(TRegra regra) : m_regra(std::move(regra)) {}
    std::unique_ptr<TFiscPSPPadrao> CriarCliente() const override { return std::make_unique<TFiscPSPPadrao>(); }
    QString FaltaNaConfiguracao(const TConferenciaPix& c) const override
    {
        // The provider's own rule speaks first; a missing API address is reported only when the
        // credentials are complete.
        const QString falta = m_regra(c);
        if (!falta.isEmpty()) return falta;
        if (!c.endereco) return QStringLiteral("Informe o endereco da API PIX de ") + c.nome + QStringLiteral(".");
        return {};
    }

private:
    TRegra m_regra;
};

// Banco do Brasil: what its row leaves empty comes from the company's BB columns.
class TProvedorBancoDoBrasil : public TProvedorPadrao
{
public:
    using TProvedorPadrao::TProvedorPadrao;
    void CompletarCredenciais(TCredenciaisPix& c, const TEmpresaPix& e) const override
    {
        // Each field falls back on its own, so a row with a client id but no secret keeps its id
        // and takes the company's secret. The company's secrets are still as stored and go through
        // SegredoPix; the id and the key are copied as they are.
        if (c.clientId.isEmpty()) c.clientId = e.clientIdBB;
        if (c.clientSecret.isEmpty()) c.clientSecret = SegredoPix(e.clientSecretBB);
        if (c.devKey.isEmpty()) c.devKey = SegredoPix(e.appKeyBB);
        if (c.chave.isEmpty()) c.chave = e.chaveBB;
    }
};

// The client of a provider outside the central bank's standard API: no request is ever made.
class TFiscPSPSemApi : public TFiscPSPPadrao
{
public:
    QString NomeClasse() const override { return QStringLiteral("TFiscPSPSemApi"); }
    bool AcessarEndPoint(const QString&, const QString&, QByteArray&, int&) override
    {
        Disparar(EFiscPixException(QString::fromUtf8("Endpoint não implementado pelo PSP")));
    }
};

// A provider whose API is not the standard one: its settings are checked, no call is made.
class TProvedorSemApi : public TProvedorPix
{
public:
    explicit TProvedorSemApi(TRegra regra) : m_regra(std::move(regra)) {}
    std::unique_ptr<TFiscPSPPadrao> CriarCliente() const override { return std::make_unique<TFiscPSPSemApi>(); }
    QString FaltaNaConfiguracao(const TConferenciaPix& c) const override { return m_regra(c); }
    bool AtendeChamadas() const override { return false; }

private:
    TRegra m_regra;
};

// Mercado Pago: production only; the access token of its row, else the company's.
class TProvedorMercadoPago : public TProvedorSemApi
{
public:
    using TProvedorSemApi::TProvedorSemApi;
    void CompletarCredenciais(TCredenciaisPix& c, const TEmpresaPix& e) const override
    {
        // The environment is tested before the token, so a company outside production is refused
        // even when the provider's row holds a token. The exception leaves the credentials
        // untouched.
        if (!e.producao)
            throw EDmPix(QStringLiteral(
                "O Mercado Pago so gera PIX em PRODUCAO - nao funciona em homologacao/teste.\n\n"
                "Na aba \"API PIX\" do cadastro da Empresa, defina o Ambiente como \"Producao\" e use as "
                "credenciais de producao do Mercado Pago."));
        if (c.accessToken.isEmpty()) c.accessToken = SegredoPix(e.accessTokenMercadoPago);
    }
};

// Builds the starting table. Code 5 gets no entry, so Buscar answers null for it.
std::map<int, std::shared_ptr<const TProvedorPix>> ProvedoresPadrao()
{
    std::map<int, std::shared_ptr<const TProvedorPix>> r;
    // With client id and secret present but neither application key nor PIX key, the first entry
    // passes and the user is asked for the application key; the PIX key is asked for on the next
    // check.
    r[0] = std::make_shared<TProvedorBancoDoBrasil>([](const TConferenciaPix& c) {
        return Primeira(
            {{!c.clientId || !c.clientSecret,
              QStringLiteral("Informe Client ID e Client Secret do Banco do Brasil (aba PIX do cadastro da Empresa).")},
             {!c.appKey, QStringLiteral("Informe a Application Key (APPKEY) do Banco do Brasil.")},
             {!c.chave, QStringLiteral("Informe a Chave PIX do Banco do Brasil.")}});
    });
    r[1] = std::make_shared<TProvedorPadrao>([](const TConferenciaPix& c) {
        return Primeira(
            {{!c.clientId || !c.clientSecret,
              QStringLiteral(
                  "Preencha CLIENT_ID e CLIENT_SECRET na tabela PIX_PSP_CONFIG (codigo 1 - GerenciaNet/Efi).")},
             {!c.certificado,
              QStringLiteral(
                  "GerenciaNet/Efi exige certificado: preencha ARQ_PFX (e SENHA_PFX) na tabela PIX_PSP_CONFIG (codigo 1).")},
             {!c.chave, QStringLiteral("Preencha CHAVE_PIX na PIX_PSP_CONFIG (codigo 1).")}});
    });
    r[2] = std::make_shared<TProvedorPadrao>([](const TConferenciaPix& c) {
        return Primeira(
            {{!c.clientId || !c.clientSecret,
              QStringLiteral("Preencha CLIENT_ID e CLIENT_SECRET na tabela PIX_PSP_CONFIG (codigo 2 - Santander).")},
             {!c.certificado,
              QStringLiteral("Santander exige certificado: preencha ARQ_PFX ou ARQ_CERTIFICADO/ARQ_CHAVE_PRIVADA "
                             "na PIX_PSP_CONFIG (codigo 2).")},
             {!c.chave, QStringLiteral("Preencha CHAVE_PIX na PIX_PSP_CONFIG (codigo 2).")}});
    });
    // Only the client id and the key are required here; a missing secret is not reported, unlike
    // in codes 1, 2 and 4.
    r[3] = std::make_shared<TProvedorPadrao>([](const TConferenciaPix& c) {
        return Primeira(
            {{!c.clientId, QStringLiteral("Preencha CLIENT_ID na tabela PIX_PSP_CONFIG (codigo 3 - Sicoob).")},
             {!c.chave, QStringLiteral("Preencha CHAVE_PIX na PIX_PSP_CONFIG (codigo 3).")}});
    });
    r[4] = std::make_shared<TProvedorPadrao>([](const TConferenciaPix& c) {
        return Primeira(
            {{!c.clientId || !c.clientSecret,
              QStringLiteral("Preencha CLIENT_ID e CLIENT_SECRET na tabela PIX_PSP_CONFIG (codigo 4 - Bradesco).")},
             {!c.chave, QStringLiteral("Preencha CHAVE_PIX na PIX_PSP_CONFIG (codigo 4).")}});
    });
    r[6] = std::make_shared<TProvedorMercadoPago>([](const TConferenciaPix& c) {
        return Primeira({{!c.accessToken,
                          QStringLiteral("Informe o Access Token do Mercado Pago (botao Configurar credenciais).")}});
    });
    // One object serves the eight codes 7 to 14. It does not know which code it stands under, so
    // the texts take the provider's name from the data being checked.
    const auto geral = std::make_shared<TProvedorPadrao>([](const TConferenciaPix& c) {
        return Primeira(
            {{!c.clientId || !c.clientSecret, QStringLiteral("Preencha Client ID e Client Secret de ") + c.nome +
                                                  QStringLiteral(" (botao Configurar credenciais).")},
             {!c.chave, QStringLiteral("Preencha a Chave PIX de ") + c.nome + QStringLiteral(".")}});
    });
    for (int codigo = 7; codigo <= 14; ++codigo) r[codigo] = geral;
    // The three credentials share one text, so the user sees the same message whichever of them is
    // missing. The PIX key is not part of this check.
    r[15] = std::make_shared<TProvedorSemApi>([](const TConferenciaPix& c) {
        return Primeira(
            {{!c.clientId || !c.clientSecret || !c.accessToken,
              QStringLiteral(
                  "Preencha Client ID, Secret Key e Access Key do Shipay (botao Configurar credenciais).")}});
    });
    return r;
}

// The mutex is not recursive: a function that holds it must not call another registry function. It
// is a local static, so it exists even when a provider is registered during static initialization.
std::mutex& Trava()
{
    static std::mutex m;
    return m;
}

// Callers hold Trava() for as long as they use the reference. The first call fills the map with
// the standard set.
std::map<int, std::shared_ptr<const TProvedorPix>>& Registro()
{
    static std::map<int, std::shared_ptr<const TProvedorPix>> r = ProvedoresPadrao();
    return r;
}

} // namespace

void TProvedorPix::CompletarCredenciais(TCredenciaisPix&, const TEmpresaPix&) const {}

// Treating null as removal lets Troca restore a code that had no provider with the same call it
// uses for one that had.
void TRegistroProvedoresPix::Registrar(int codigo, std::shared_ptr<const TProvedorPix> provedor)
{
    std::lock_guard<std::mutex> t(Trava());
    if (provedor)
        Registro()[codigo] = std::move(provedor);
    else
        Registro().erase(codigo);
}

void TRegistroProvedoresPix::Remover(int codigo)
{
    std::lock_guard<std::mutex> t(Trava());
    Registro().erase(codigo);
}

// The shared pointer is copied under the lock, so the caller may use the provider after the lock
// is released, even if the code is replaced or removed meanwhile.
std::shared_ptr<const TProvedorPix> TRegistroProvedoresPix::Buscar(int codigo)
{
    std::lock_guard<std::mutex> t(Trava());
    const auto i = Registro().find(codigo);
    return i == Registro().end() ? nullptr : i->second;
}

std::vector<int> TRegistroProvedoresPix::Codigos()
{
    std::lock_guard<std::mutex> t(Trava());
    std::vector<int> r;
    for (const auto& [codigo, provedor] : Registro()) r.push_back(codigo);
    return r;
}

// The previous provider is read in the initializer list, before the body replaces it. Objects for
// the same code must end in reverse order of creation, as nested scopes do; otherwise an older
// provider would be put back too early.
TRegistroProvedoresPix::Troca::Troca(int codigo, std::shared_ptr<const TProvedorPix> provedor)
    : m_codigo(codigo), m_anterior(Buscar(codigo))
{
    Registrar(codigo, std::move(provedor));
}

TRegistroProvedoresPix::Troca::~Troca()
{
    // For code 5, which starts unregistered, m_anterior is null and this call erases the code
    // again.
    Registrar(m_codigo, std::move(m_anterior));
}

QString SegredoPix(const QString& armazenado)
{
    const QString v = armazenado.trimmed();
    // Blank text stays empty and so counts as not filled in. A value not in the enciphered form is
    // returned trimmed, without reaching the decipher call.
    if (v.isEmpty() || !TCrypt::EhFormaNova(v)) return v; // a plain value of an older database
    return TDados::Crypt(QStringLiteral("D"), v);
}
