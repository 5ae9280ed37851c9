#pragma once
#include "common/base/AguardarTrabalho.h"
#include "fiscal/nfse/model/NFSeRegras.h"
#include "fiscal/nfse/services/NFSeNacional.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TDados;

// The NFS-e module: the one owner of the service-invoice engine of the back office. Every
// operation that reaches the engine configures it first from the current company's settings
// (nothing is cached between calls, so saved settings count at the next operation). Failures come
// back as false with the text in oMsg; the provider's credentials and the certificate's password
// are deciphered only to configure the engine and never reach a message or a log.
//
// The national standard is the only provider: an empty provider (automatic) resolves to it.
class TDmNFSe
{
public:
    explicit TDmNFSe(TDados& dados);
    ~TDmNFSe();
    TDmNFSe(const TDmNFSe&) = delete;
    TDmNFSe& operator=(const TDmNFSe&) = delete;

    static constexpr const char* kAutomatico = "AUTOMATICO (pelo municipio)";
    static constexpr const char* kNacional = "PadraoNacional";

    // The engine, created on first use.
    fisc::nfse::TNFSeNacional& FiscNFSe();

    [[nodiscard]] bool ConfigurarEmpresa(QString& oMsg);
    bool ProvedorEhNacional() const { return FNacional; }
    QString NomeProvedor() const;
    // "AUTOMATICO (pelo municipio)" and every provider this engine has.
    static void ListarProvedores(QStringList& aLista);

    QString SerieRPS();
    // TDados::ProximoNumeroFiscal of model "RPS", the company and SerieRPS (its own transaction).
    int ProximoNumeroRPS();
    bool AmbienteHomologacao();
    QString RaizNFSe();

    // Issues a stored NFSE_MASTER row (situation "1" or "4") and writes the outcome: authorised
    // "2" (in homologation "4" with the TESTE OK text), rejected "4" with the errors, and when no
    // answer told the outcome the row stays "1" with the reason (never "4": the note may exist).
    struct TResultadoEmissao
    {
        bool Sucesso = false;
        QString Situacao;
        QString Mensagem;
        QString Chave;
    };
    // aAproximados: the service's approximate tax percentages when the caller knows them (the
    // IBPT table), used where the company's regime asks for them.
    // How the send waits for the environment: on a worker behind the wait window by default
    // (AguardarTrabalho), so the screen keeps painting; empty: on the calling thread.
    std::function<void(const QString& texto, const std::function<void()>& trabalho)> Aguardar = &AguardarTrabalho;
    TResultadoEmissao EmitirRegistro(int aNfseMaster,
                                     const std::optional<fisc::nfse::TTributosAproximados>& aAproximados = std::nullopt);

    [[nodiscard]] bool HidratarNotaOficial(int aNfseMaster, QString& oMsg);
    [[nodiscard]] bool ConsultarPorRps(int aNumeroRps, const QString& aSerie, QString& oNumeroNFSe,
                                       QString& oCodVerif, QString& oMsg);
    static QString ExtrairChaveNacional(const QString& aXml);
    QString GarantirChaveNacional(int aNfseMaster);
    [[nodiscard]] bool CancelarNota(const QString& aNumeroNFSe, const QString& aCodVerif, const QString& aSerieRps,
                                    int aNumeroRps, double aValor, const QDateTime& aDataEmissao,
                                    const QString& aChaveNacional, const QString& aMotivo, QString& oMsg);
    // The cancellation of an authorised row: the event sent, then confirmed by the event query,
    // the row "3" with MOTIVO "CANCELADA: " + reason.
    [[nodiscard]] bool CancelarRegistroNFSe(int aNfseMaster, const QString& aMotivo, QString& oMsg);
    QString SalvarXmlNFSe(const QString& aXml, bool aCancelamento, const QString& aNumero, int aRps);
    [[nodiscard]] bool GerarPDF(int aNfseMaster, QString& oArquivo, QString& oMsg);
    [[nodiscard]] bool ExcluirRegistroNFSe(int aCodigo, QString& oMsg);

    // Folders the configuration set (empty before ConfigurarEmpresa).
    QString PastaEnviadas() const { return FPastaEnviadas; }
    QString PastaCanceladas() const { return FPastaCanceladas; }
    QString PastaPdf();

private:
    fisc::nfse::TRetornoNFSe noAmbiente(const QString& texto, const std::function<fisc::nfse::TRetornoNFSe()>& chamada);
    QString TextoEmpresa(const char* coluna);
    QString TextoParametros(const char* coluna);
    QString SegredoEmpresa(const char* coluna);
    QString VersaoAplicativo() const;
    int Empresa() const;
    bool SincronizarNacional(int aNfseMaster, QString& oMsg);
    bool GerarPdfProprio(int aNfseMaster, const QString& xml, const QString& chave, const QString& situacao,
                         const QString& arquivo, QString& oMsg);

    TDados& FDados;
    std::unique_ptr<fisc::nfse::TNFSeNacional> FFisc;
    bool FNacional = false;
    bool FHomologacao = true;
    int FCodigoMunicipio = 0;
    QString FCnpj;
    QString FPastaRps, FPastaEnviadas, FPastaCanceladas;
};

// The process-wide module, created on the first call over the global data module.
TDmNFSe& DmNFSe();
