#pragma once
#include "fiscal/engine/Configuracoes.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/FiscRelogio.h"
#include "common/base/IniFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <map>
#include <tuple>
#include <functional>
#include <memory>

class TFiscMail;
class TFiscIntegrador;
class TGravacaoAdiada;
class TFiscComponenteLigavel;

// Events of the engine component.
using TFiscDFeOnTransmit =
    std::function<void(const QString& Dados, const QString& URL, const QString& SoapAction, const QString& MimeType,
                       QString& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
using TFiscDFeOnTransmitError =
    std::function<void(int HttpError, int InternalError, const QString& URL, const QString& DadosEnviados,
                       const QString& SoapAction, bool& Retentar, bool& Tratado)>;
using TFiscDFeOnTransmitted = std::function<void(const QByteArray& XML, int HTTPResultCode)>;
using TFiscGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;
using TNotifyEvent = std::function<void()>;

// Base component of every fiscal-document engine: owns the configuration tree and the
// security facade, writes document files, finds XSD schemas and answers which address,
// namespace, SOAP action and version serve a service (the services INI).
class TFiscDFe
{
public:
    TFiscDFe();
    virtual ~TFiscDFe();
    TFiscDFe(const TFiscDFe&) = delete;
    TFiscDFe& operator=(const TFiscDFe&) = delete;

    // The configuration, made by CreateConfiguracoes at the first access; its
    // certificate, proxy, time-out and library settings are then copied into the facade.
    TConfiguracoes& Configuracoes();
    const TConfiguracoes& Configuracoes() const { return const_cast<TFiscDFe*>(this)->Configuracoes(); }
    TDFeSSL& SSL()
    {
        if (!FSSL) FSSL = CreateSSL();
        return *FSSL;
    }

    // Linked components, not owned; a linked component that is destroyed unlinks itself
    // (Notification), so the reference never dangles.
    TFiscMail* MAIL() const { return FMAIL; }
    void SetMAIL(TFiscMail* m);
    TFiscIntegrador* Integrador() const { return FIntegrador; }
    void SetIntegrador(TFiscIntegrador* i);
    // A linked component is going away: the matching reference becomes empty.
    virtual void Notification(TFiscComponenteLigavel* AComponent);

    // The clock and the waits of the engine's services (between result queries, retries);
    // a test installs one that records the waits instead of sleeping.
    TFiscRelogio& Relogio() { return FRelogio ? *FRelogio : FRelogioPadrao; }
    void SetRelogio(std::shared_ptr<TFiscRelogio> ARelogio) { FRelogio = std::move(ARelogio); }

    TFiscDFeOnTransmit OnTransmit;
    TFiscDFeOnTransmitError OnTransmitError;
    TFiscDFeOnTransmitted OnTransmitted;
    TNotifyEvent OnStatusChange;
    TFiscGravarLog OnGerarLog;
    // The facade's signing hook.
    TDFeSSLAntesDeAssinar& OnAntesDeAssinar() { return SSL().AntesDeAssinar; }

    // Writes one document file (UTF-8, with the XML declaration). A failure raises; false only
    // when it went to OnGerarLog and the handler took it (the caller goes on, as every call
    // reporting through GerarException does). The file is on disk when Gravar returns, unless a
    // deferred writer is set (SetGravacaoAdiada): then it is on disk, under its name, once that
    // writer's Concluir returns.
    bool Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath = QString(),
                bool ConteudoEhUTF8 = true);
    // The writer that takes the wait for the disk off Gravar (none: Gravar waits itself).
    void SetGravacaoAdiada(std::shared_ptr<TGravacaoAdiada> AGravacao) { FGravacaoAdiada = std::move(AGravacao); }
    const std::shared_ptr<TGravacaoAdiada>& GravacaoAdiada() const { return FGravacaoAdiada; }

    virtual void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem = nullptr,
                             const QStringList* sCC = nullptr, const QStringList* Anexos = nullptr,
                             const QByteArray* StreamNFe = nullptr, const QString& NomeArq = QString(),
                             const QStringList* sReplyTo = nullptr, const QStringList* sBCC = nullptr);

    // Directory look-up (services INI); Versao goes in as the wanted version and comes
    // back as the one found. Web-service addresses must be https.
    void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                            const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                            QString& SoapAction);
    void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                            const QString& NomeServico, double& Versao, QString& URL);
    // One key in one section.
    void LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao, QString& URL);
    void LerDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao, QString& Servico)
    {
        LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
    }
    virtual double LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                                     const QString& NomeServico, double VersaoBase);
    virtual QString LerURLDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                                   const QString& NomeServico, double VersaoBase);

    // Offers a line to OnGerarLog; Tratado tells whether the handler took it.
    void FazerLog(const QString& Msg, bool& Tratado);
    void FazerLog(const QString& Msg)
    {
        bool t = false;
        FazerLog(Msg, t);
    }
    // Logs "ERRO: " + text and raises EFiscDFeException with the text unless the log
    // handler marked it handled.
    void GerarException(const QString& Msg, const std::exception* E = nullptr);

    [[nodiscard]] virtual bool AchaArquivoSchema(const QString& NomeSchema, double& Versao, QString& ArqSchema);
    virtual double ExtrairVersaoNomeArquivoSchema(const QString& NomeArquivo) const;
    virtual QString VersaoSchemaDoubleToString(double AVersao) const;
    virtual double VersaoSchemaStringToDouble(const QString& AVersao) const;

    virtual QString GetNomeModeloDFe() const { return {}; }
    virtual QString GetNameSpaceURI() const { return {}; }
    virtual QString NomeServicoToNomeSchema(const QString& NomeServico) const { return {}; }

    // Loads the services INI (only once when `somenteSeNaoCarregado`).
    virtual void LerParamsIni(bool somenteSeNaoCarregado = false);
    const TIniFile& IniParams() const { return FPIniParams; }

    // Text of an exception for messages.
    static QString MensagemDe(const std::exception& e);

protected:
    virtual std::unique_ptr<TConfiguracoes> CreateConfiguracoes();
    // The facade, made at the first use; a descendant (or a test) may supply its own.
    virtual std::unique_ptr<TDFeSSL> CreateSSL();

    TIniFile FPIniParams;
    bool FPIniParamsCarregado = false;
    QString FPSeparadorVersaoSchema = QStringLiteral("_v");

private:
    // LerServicoDeParams's reading of the INI: the section of the model, state and environment
    // and those its "Usar" names, until one gives the service's address (`versaoTrabalho` the
    // version of the key found). Raises as LerServicoDeParams does.
    void lerServicoDoIni(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                         const QString& NomeServico, double Versao, double& versaoTrabalho, QString& URL,
                         QString& Servico, QString& SoapAction);
    void copiarConfiguracoesParaSSL();
    void religar(TFiscComponenteLigavel* antigo, TFiscComponenteLigavel* novo);

    std::shared_ptr<TFiscRelogio> FRelogio;
    TFiscRelogio FRelogioPadrao;
    std::shared_ptr<TGravacaoAdiada> FGravacaoAdiada;
    std::unique_ptr<TDFeSSL> FSSL;
    std::unique_ptr<TConfiguracoes> FConfiguracoes;
    TFiscMail* FMAIL = nullptr;
    TFiscIntegrador* FIntegrador = nullptr;
    TFiscComponenteLigavel* FMAILLigado = nullptr; // the same objects as linked
    TFiscComponenteLigavel* FIntegradorLigado = nullptr;
    QStringList FListaDeSchemas;
    QString FPathSchemas;
    // What the services INI gave each service asked for (before its schema's version), while the
    // INI loaded is the same: a send asks for the same one on every document.
    struct ServicoLido
    {
        double Versao = 0;
        QString URL, Servico, SoapAction;
    };
    std::map<std::tuple<QString, QString, int, QString, double>, ServicoLido> FServicosLidos;
    bool FListaCarregada = false;
};

namespace FiscDFeUtil {
// Now, in the time zone the engine is configured for (local time in system mode).
QDateTime DataHoraTimeZoneModoDeteccao(TFiscDFe& AOwner);
} // namespace FiscDFeUtil
