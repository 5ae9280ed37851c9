#pragma once
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/TitulosCobranca.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Online registration of slips with the bank's API: one OAuth2 token (client credentials) and then
// one request per title, both over mutual TLS with the company's client certificate (PKCS#12, or
// certificate and key files), the bank's server certificate always verified. What differs from
// bank to bank (addresses, headers, the request's JSON and the reading of the answer) is the
// bank's adapter. Nothing secret reaches the log: every line passes SemSegredos first.
namespace boleto {

struct TCredenciaisAPI
{
    bool Homologacao = false;
    QString Versao; // "V3", "1.2" ...
    QString ArquivoCrt, ArquivoKey;
    QString ArquivoPfx;
    QByteArray SenhaPfx;
    QString ClientId, ClientSecret, KeyUser, Scope;
    bool PixIndicador = false;
    // The token and boleto addresses; empty: the bank's own for the environment.
    QString UrlToken, UrlBoletos;
    // Trusted roots beyond the system bundle (files or folders).
    QStringList Raizes;
    int TimeOutMs = 30000;
};

struct TRejeicaoAPI
{
    QString Codigo, Mensagem, Ocorrencia;
};

// The bank's answer for one title.
struct TRespostaAPI
{
    QString Codigo, Mensagem;
    QList<TRejeicaoAPI> Rejeicoes;
    int HttpStatus = 0;
    QString NossoNumero, LinhaDigitavel, CodigoBarras, Url, PixCopiaCola;
    QString Json; // the raw answer, credentials masked
    bool Aceita() const { return Rejeicoes.isEmpty() && HttpStatus > 0 && HttpStatus < 300; }
};

class TAdaptadorAPI
{
public:
    virtual ~TAdaptadorAPI() = default;
    virtual QString UrlToken(bool homologacao) const = 0;
    virtual QString UrlBoletos(bool homologacao, const QString& versao) const = 0;
    // Header lines of every boleto request beyond Authorization and Content-Type.
    virtual QList<QByteArray> Cabecalhos(const TCredenciaisAPI& c) const;
    virtual QByteArray Corpo(const TBancoBoleto& banco, const TBeneficiarioBoleto& b, const TTituloCobranca& t,
                             const TCredenciaisAPI& c) const = 0;
    virtual TRespostaAPI Ler(int status, const QByteArray& corpo) const;

    // The adapter of a bank (by its stored name); null when its API is not built here.
    static std::unique_ptr<TAdaptadorAPI> DoBanco(const QString& nome);
};

using TLogAPI = std::function<void(const QString& linha)>;

class TRegistroOnline
{
public:
    TRegistroOnline(TCredenciaisAPI credenciais, std::unique_ptr<TAdaptadorAPI> adaptador, TLogAPI log = {});

    // The answers, one per title in order. No answer at all when the bank could not be reached
    // or refused the token (the cause in Erro() and the log). A title whose request fails on the
    // way gets an answer with status 0 and a rejection naming the failure.
    QList<TRespostaAPI> Registrar(const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                                  const QList<TTituloCobranca>& titulos);
    QString Erro() const { return m_erro; }

private:
    QByteArray certificado(QString& erro) const;
    void log(const QString& linha) const;

    TCredenciaisAPI m_c;
    std::unique_ptr<TAdaptadorAPI> m_adaptador;
    TLogAPI m_log;
    QString m_erro;
};

// The text with its credentials replaced by "***": Authorization/Bearer/Basic values, JSON and
// form values of access_token, refresh_token, client_secret, password and the like, and each of
// the given secrets wherever it appears.
QString SemSegredos(const QString& texto, const QStringList& segredos = {});

} // namespace boleto
