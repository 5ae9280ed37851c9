#pragma once
#include "common/base/Currency.h"
#include "common/rede/FiscHttpCurl.h"
#include "payments/pix/FiscPIXTipos.h"
#include "payments/pix/FiscPixException.h"

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

// The PIX component (the receiving shop, connection and log settings, the bound PSP client)
// and the PSP client base with its request pipeline: authentication, URL, headers, client
// certificate, manual redirects, decompression and hooks, over the engine's HTTP client.

class TFiscPSP;
class TFiscPIXProblema;
class TFiscPixEndPointPix;
class TFiscPixEndPointCob;
class TFiscPixEndPointCobV;
class TFiscPixEndPointCobR;
class TFiscPixEndPointRec;
class TFiscPixEndPointSolicRec;
class TFiscPixEndPointLocRec;
class TFiscPixEndPointWebhook;
class TFiscPixEndPointWebhookRec;
class TFiscPixEndPointWebhookCobR;

enum TFiscPixCDAmbiente { ambTeste, ambProducao, ambPreProducao };

enum TFiscPSPScope {
    scCobWrite,
    scCobRead,
    scCobVWrite,
    scCobVRead,
    scLoteCobVWrite,
    scLoteCobVRead,
    scPixWrite,
    scPixRead,
    scWebhookWrite,
    scWebhookRead,
    scPayloadLocationWrite,
    scPayloadLocationRead,
    scRecWrite,
    scRecRead,
    scSolicRecWrite,
    scSolicRecRead,
    scCobRWrite,
    scCobRRead,
    scWebhookRecWrite,
    scWebhookRecRead,
    scWebhookCobRWrite,
    scWebhookCobRRead,
    scPayloadLocationRecWrite,
    scPayloadLocationRecRead,
    scBolePixRead,
    scBolePixWrite
};
using TFiscPSPScopes = std::set<TFiscPSPScope>;

class TFiscPixRecebedor
{
public:
    const QString& Nome() const { return fNome; }
    // Trimmed, first 25 characters, without accents.
    void SetNome(const QString& v);
    const QString& Cidade() const { return fCidade; }
    // Trimmed, first 15 characters, without accents.
    void SetCidade(const QString& v);
    const QString& UF() const { return fUF; }
    void SetUF(const QString& v);
    const QString& CEP() const { return fCEP; }
    void SetCEP(const QString& v);
    int CodCategoriaComerciante() const { return fMCC; }
    void SetCodCategoriaComerciante(int v);
    void Clear();

private:
    QString fNome, fCidade, fUF, fCEP;
    int fMCC = 0;
};

struct TFiscPixDadosAutomacao
{
    QString NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
};

struct TFiscHttpProxy
{
    QString Host, Port, User, Pass;
};

class TFiscPixCD
{
public:
    TFiscPixCD();
    ~TFiscPixCD();
    TFiscPixCD(const TFiscPixCD&) = delete;
    TFiscPixCD& operator=(const TFiscPixCD&) = delete;

    TFiscPixRecebedor Recebedor;
    TFiscPixDadosAutomacao DadosAutomacao;
    TFiscHttpProxy Proxy;
    int TimeOut = 90000; // milliseconds; 0 leaves the transport's own
    TFiscPixCDAmbiente Ambiente = ambTeste;
    QString ArqLOG;   // empty: no file
    int NivelLog = 1; // 1 to 4
    bool ValidarCopiaECola = true;
    // Sees every log line; setting the flag keeps the line out of the file.
    std::function<void(const QString& linha, bool& tratado)> QuandoGravarLog;
    std::function<void(TFiscPixCD*)> OnQuandoAlterarPSP;

    TFiscPSP* PSP() const { return fPSP; }
    void SetPSP(TFiscPSP* psp);

    QString GerarQRCodeEstatico(const QString& ChavePix, const Currency& Valor,
                                const QString& infoAdicional = QString(), const QString& TxId = QString());
    QString GerarQRCodeEstatico(const Currency& Valor, const QString& infoAdicional = QString(),
                                const QString& TxId = QString());
    QString GerarQRCodeDinamico(const QString& Location, const QString& TxID = QString(),
                                const Currency& Valor = Currency());

    void RegistrarLog(const QString& ALinha, int aNivelLog);
    // The logging raise: class name and message at level 1, then the exception.
    template <typename E>
    [[noreturn]] void Disparar(const E& e)
    {
        RegistrarLog(QString::fromLatin1(e.NomeClasse()) + QStringLiteral(": ") + e.Message(), 1);
        throw e;
    }

private:
    friend class TFiscPSP;
    void pspDestruido(TFiscPSP* psp);

    TFiscPSP* fPSP = nullptr;
    QString fNomePSP; // class name of the bound client, for the line of its removal
};

// An ordered list of query parameters.
class TFiscQueryParams
{
public:
    void Add(const QString& nome, const QString& valor) { fItens.append({nome, valor}); }
    void Clear() { fItens.clear(); }
    int Count() const { return int(fItens.size()); }
    const QList<QPair<QString, QString>>& Itens() const { return fItens; }
    QList<QPair<QString, QString>>& Itens() { return fItens; }
    QString AsURL() const;
    void SetAsURL(const QString& texto);

private:
    QList<QPair<QString, QString>> fItens;
};

// Percent-encoding of path parameters and query names and values (UTF-8 bytes).
QString FiscPixCodificarURL(const QString& texto);

// The HTTP state of one call, in place of a stateful HTTP client object.
struct TFiscPixHttp
{
    QStringList Headers; // request headers, "Name: value" (the bearer line is "Authorization:Bearer x")
    QByteArray Document; // request body
    QString MimeType;
    QString UserName, Password;
    int ResultCode = 0;
    QString ResultString; // reason phrase, or the cause of a failed exchange
    QStringList ResponseHeaders;
    QByteArray Resposta; // response buffer
    int LastError = 0;   // the transport's internal error code
    void Clear();
};

class TFiscPSP
{
public:
    TFiscPSP();
    virtual ~TFiscPSP();
    TFiscPSP(const TFiscPSP&) = delete;
    TFiscPSP& operator=(const TFiscPSP&) = delete;

    virtual QString NomeClasse() const { return QStringLiteral("TFiscPSP"); }
    QString Nome; // component name, for the log

    TFiscPixCD* FiscPixCD() const { return fFiscPixCD; }
    void SetFiscPixCD(TFiscPixCD* cd);

    const QString& ChavePIX() const { return fChavePIX; }
    void SetChavePIX(const QString& chave);
    TFiscPIXTipoChave TipoChave() const { return fTipoChave; }

    TFiscPSPScopes Scopes{scCobWrite, scCobRead, scPixWrite, scPixRead};
    QString URLProducao, URLSandbox;
    QString ScopesToString() const;

    // Kept enciphered in memory; reading gives the plain text.
    QString ClientID() const;
    void SetClientID(const QString& v);
    QString ClientSecret() const;
    void SetClientSecret(const QString& v);

    // Hooks around each HTTP exchange.
    std::function<void(QString& URL, QString& Method, QStringList& ReqHeaders, const QByteArray& ReqBody)>
        QuandoTransmitirHttp;
    std::function<void(const QString& URL, const QString& Method, const QStringList& RespHeaders, int& ResultCode,
                       QByteArray& RespostaHttp)>
        QuandoReceberRespostaHttp;
    std::function<void(QString& aToken, QDateTime& aValidadeToken)> OnAntesAutenticar;
    std::function<void(QString& aToken, QDateTime& aValidadeToken)> OnPrecisaAutenticar;
    std::function<void(const QString& aToken, const QDateTime& aValidadeToken)> OnDepoisAutenticar;
    // For provider clients.
    std::function<void(const QString& AEndPoint, QString& AURL, QString& AMethod)> fpQuandoAcessarEndPoint;
    std::function<void(const QString& AEndPoint, const QString& URL, const QString& AMethod, int& AResultCode,
                       QByteArray& RespostaHttp)>
        fpQuandoReceberRespostaEndPoint;

    // The clock of token validities (tests set their own).
    std::function<QDateTime()> Relogio = [] { return QDateTime::currentDateTime(); };

    bool Autenticado() const { return fAutenticado; }
    const QDateTime& ValidadeToken() const { return fValidadeToken; }
    bool IsBacen() const { return fIsBacen; }
    TFiscPIXAPIVersion Versao = ver262;
    TFiscPixHttp& Http() { return fHttp; }
    TFiscQueryParams& QueryParams() { return fQueryParams; }
    QStringList& PathParams() { return fPathParams; }
    int RedirectsSeguidos() const { return fRedirects; }

    TFiscPixEndPointPix& epPix() { return *fEpPix; }
    TFiscPixEndPointCob& epCob() { return *fEpCob; }
    TFiscPixEndPointCobV& epCobV() { return *fEpCobV; }
    TFiscPixEndPointCobR& epCobR() { return *fEpCobR; }
    TFiscPixEndPointRec& epRec() { return *fEpRec; }
    TFiscPixEndPointSolicRec& epSolicRec() { return *fEpSolicRec; }
    TFiscPixEndPointLocRec& epLocRec() { return *fEpLocRec; }
    TFiscPixEndPointWebhook& epWebhook() { return *fEpWebhook; }
    TFiscPixEndPointWebhookRec& epWebhookRec() { return *fEpWebhookRec; }
    TFiscPixEndPointWebhookCobR& epWebhookCobR() { return *fEpWebhookCobR; }

    // Public operations.
    virtual void Clear();
    virtual void Autenticar();
    virtual void VerificarValidadeToken();
    virtual void RenovarToken();
    virtual void VerificarAutenticacao();
    virtual bool GerarToken(QString& aToken, QDateTime& aValidadeToken);

    // Steps of the pipeline (also used by the endpoint objects and the tests).
    virtual QString ObterURLAmbiente(TFiscPixCDAmbiente amb);
    virtual QString ObterURLAmbientePadrao(TFiscPixCDAmbiente amb);
    virtual void ConfigurarHTTP();
    virtual void ConfigurarProxy();
    virtual void ConfigurarTimeOut();
    virtual void ConfigurarHeaders(const QString& Method, const QString& AURL);
    virtual void ConfigurarAutenticacao(const QString& Method, const QString& EndPoint);
    virtual void ConfigurarPathParameters(const QString& Method, const QString& EndPoint);
    virtual void ConfigurarQueryParameters(const QString& Method, const QString& EndPoint);
    virtual void ConfigurarBody(const QString& aMethod, const QString& aEndPoint, QByteArray& aBody);
    virtual void LimparHTTP();
    virtual void PrepararHTTP();
    virtual bool AcessarEndPoint(const QString& Method, const QString& EndPoint, QByteArray& ResultString,
                                 int& ResultCode);
    virtual QString CalcularURLEndPoint(const QString& Method, const QString& EndPoint);
    virtual QString CalcularEndPointPath(const QString& Method, const QString& EndPoint);
    virtual QString ScopeToString(TFiscPSPScope s) const;
    virtual bool TransmitirHttp(const QString& AMethod, const QString& AURL, QByteArray& ResultString, int& ResultCode);
    virtual void TratarRetornoComErro(int ResultCode, const QByteArray& RespostaHttp, TFiscPIXProblema& Problema);
    virtual void AtribuirErroHTTPProblema(TFiscPIXProblema& Problema);
    virtual void ValidarSegurancaCopiaECola(const QString& CopiaECola, const QString& Location,
                                            const QString& TxIdEsperado);

    // Log through the bound component: produced only when NivelLog reaches `nivel`.
    void log(int nivel, const QString& linha);
    // Handed to the component whatever NivelLog is (it filters the file there).
    void logSempre(int nivel, const QString& linha);
    int nivelLog() const;
    template <typename E>
    [[noreturn]] void Disparar(const E& e)
    {
        if (fFiscPixCD) fFiscPixCD->Disparar(e);
        throw e;
    }

protected:
    void verificarComponente();
    // Marks the exchanges of a token request: their bodies never reach the log.
    bool fRequisicaoToken = false;
    QString fpToken;
    QString fpRefreshToken;
    bool fpAutenticouManual = false;
    QDateTime fValidadeToken;
    bool fAutenticado = false;
    bool fIsBacen = true;

    // The TLS material of the next exchanges (set by the certificate client).
    QByteArray fPfxEmUso, fSenhaEmUso;
    QStringList fLinhasTls;

private:
    friend class TFiscPixCD;
    bool enviarUmaVez(QString& method, QString& url);
    QByteArray descomprimir(const QByteArray& corpo);
    void logCabecalhos();
    QString cifrado(const QByteArray& v) const;

    TFiscPixCD* fFiscPixCD = nullptr;
    QString fChavePIX;
    TFiscPIXTipoChave fTipoChave = tchNenhuma;
    QByteArray fClientID, fClientSecret; // enciphered
    TFiscPixHttp fHttp;
    fisc::HttpCurl fCurl;
    fisc::HttpCurlConfig fCfg;
    TFiscQueryParams fQueryParams;
    QStringList fPathParams;
    int fRedirects = 0;
    int fCodigoErro = 0;
    QByteArray fCorpoErro;

    std::unique_ptr<TFiscPixEndPointPix> fEpPix;
    std::unique_ptr<TFiscPixEndPointCob> fEpCob;
    std::unique_ptr<TFiscPixEndPointCobV> fEpCobV;
    std::unique_ptr<TFiscPixEndPointCobR> fEpCobR;
    std::unique_ptr<TFiscPixEndPointRec> fEpRec;
    std::unique_ptr<TFiscPixEndPointSolicRec> fEpSolicRec;
    std::unique_ptr<TFiscPixEndPointLocRec> fEpLocRec;
    std::unique_ptr<TFiscPixEndPointWebhook> fEpWebhook;
    std::unique_ptr<TFiscPixEndPointWebhookRec> fEpWebhookRec;
    std::unique_ptr<TFiscPixEndPointWebhookCobR> fEpWebhookCobR;
};

// A PSP client with client id and secret and the client certificate of mutual TLS.
class TFiscPSPCertificate : public TFiscPSP
{
public:
    QString NomeClasse() const override { return QStringLiteral("TFiscPSPCertificate"); }

    const QString& ArquivoCertificado() const { return fArqCert; }
    void SetArquivoCertificado(const QString& v)
    {
        fArqCert = v.trimmed();
        fCert.clear();
    }
    const QString& ArquivoChavePrivada() const { return fArqChave; }
    void SetArquivoChavePrivada(const QString& v)
    {
        fArqChave = v.trimmed();
        fChave.clear();
    }
    const QString& ArquivoPFX() const { return fArqPfx; }
    void SetArquivoPFX(const QString& v)
    {
        fArqPfx = v.trimmed();
        fPfx.clear();
    }
    const QByteArray& Certificado() const { return fCert; }
    void SetCertificado(const QByteArray& v)
    {
        fCert = v;
        fArqCert.clear();
    }
    const QByteArray& ChavePrivada() const { return fChave; }
    void SetChavePrivada(const QByteArray& v)
    {
        fChave = v;
        fArqChave.clear();
    }
    const QByteArray& PFX() const { return fPfx; }
    void SetPFX(const QByteArray& v)
    {
        fPfx = v;
        fArqPfx.clear();
    }
    // Password of the PFX or of the private key; kept enciphered.
    QByteArray SenhaPFX() const;
    void SetSenhaPFX(const QByteArray& v);

    virtual bool UsarCertificadoPFX(const QString& Method, const QString& AURL) const;
    virtual bool UsarCertificado(const QString& Method, const QString& AURL) const;
    virtual bool UsarChavePrivada(const QString& Method, const QString& AURL) const;

    void ConfigurarHeaders(const QString& Method, const QString& AURL) override;

private:
    QString fArqCert, fArqChave, fArqPfx;
    QByteArray fCert, fChave, fPfx;
    QByteArray fSenha; // enciphered
};

// The standard PIX API of the central bank: a client-credentials token with Basic
// authentication at URLToken (by default the origin of the base address + "/oauth/token"),
// scopes when the provider takes them. Provider differences are data.
class TFiscPSPPadrao : public TFiscPSPCertificate
{
public:
    QString NomeClasse() const override { return QStringLiteral("TFiscPSPPadrao"); }

    QString URLPadraoProducao, URLPadraoSandbox; // the provider's base addresses
    QString URLToken;                            // empty: origin of the base address + "/oauth/token"
    bool EnviarScopes = true;
    QStringList CabecalhosExtras; // "Name: value", on every request

    QString ObterURLAmbientePadrao(TFiscPixCDAmbiente amb) override;
    void ConfigurarHeaders(const QString& Method, const QString& AURL) override;
    void Autenticar() override;
    QString URLTokenEfetiva();
};
