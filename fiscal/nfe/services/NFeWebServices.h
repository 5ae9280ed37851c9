#pragma once
#include "fiscal/engine/DFeWebService.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/events/EventoNFe.h"
#include "fiscal/nfe/services/NFeRetornos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The NF-e web services of the authorisation road: the NF-e base of the engine's SOAP call
// and the service status, batch authorisation, batch result, receipt query and protocol
// query; the set that holds them (TWebServices) and the engine component that carries the
// set (TFiscNFeServicos: Enviar, Consultar).

// The NF-e/NFC-e call: endpoint by state, model and environment, the header rule, the
// service namespace and SOAP action of the official WSDLs, the configured environment and
// state as the answer header until an answer comes, the status of the component while it
// runs, and the attachment of a protocol.
class TNFeWebService : public TDFeWebService
{
public:
    explicit TNFeWebService(TFiscNFe* AOwner);
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeWebService"); }

    // Model of a key ("55"/"65" at positions 21-22), the configured one otherwise.
    TpcnModeloDF ModeloDFe(const QString& AChave) const;
    TLayOut Layout() const { return FPLayout; }

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void EnviarDados() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    TFiscNFe& Motor() const { return *FPOwnerNFe; }
    TConfiguracoesNFe& ConfNFe() const { return FPOwnerNFe->Configuracoes(); }
    // Endpoint from the first document of the collection (state, model), the configured
    // environment; the authorisation layout or the old one by the document version.
    void DefinirURLPorDocumento(TNotasFiscais* ANotas, TpcnVersaoDF AVersao, TLayOut AAutorizacao, TLayOut AAntiga);
    // Namespace and SOAP action of the layout's service: the official WSDL names from 4.00
    // on (filling what the directory left empty), the older names before.
    void DefinirServicoEActionPorVersao(TpcnVersaoDF AVersao, const QString& AServicoAntigo,
                                        bool AAcaoAntigaComOperacao, const QString& AOperacaoAntiga = QString());
    // The header rule of the authorisation services: below 4.00 the header is sent.
    void AplicarRegraCabecalho(TpcnVersaoDF AVersao);
    void SetNomeMetodoIntegrador(const QString& ANome);

    // A protocol given to the document of its key: digest check, protocol record, the
    // processed form (nfeProc) only for an authorised status, the file saved again.
    struct ProtocoloLido
    {
        TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
        QString verAplic;
        QString chNFe;
        QDateTime dhRecbto;
        QString nProt;
        QString digVal;
        int cStat = 0;
        QString xMotivo;
        int cMsg = 0;
        QString xMsg;
        QString XMLprot;
    };
    // The document of the key, or null.
    NotaFiscal* DocumentoDaChave(TNotasFiscais* ANotas, const QString& AChave) const;
    // True when the protocol was attached to a document.
    bool AnexarProtocolo(TNotasFiscais* ANotas, const ProtocoloLido& AProt, bool ARegraSalvarApenasProcessadas,
                         bool ADigestSemCaixa = false);
    void SalvarDocumento(NotaFiscal& ANota, bool ARegraSalvarApenasProcessadas);
    QString ProcessarNFe(NotaFiscal& ANota, const QString& AProtocolo, const QString& AVersao);

    TSSLType FOldSSLType = LT_TLSv1_2;
    QString FOldHeaderElement;
    TStatusFiscNFe FPStatus = TStatusFiscNFe::stIdle;
    TLayOut FPLayout = TLayOut::LayNfeStatusServico;
    TFiscNFe* FPOwnerNFe = nullptr;
    bool FPAnunciarFim = true;
};

class TNFeStatusServico : public TNFeWebService
{
public:
    explicit TNFeStatusServico(TFiscNFe* AOwner);
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeStatusServico"); }

    int TMed() const { return FTMed; }
    QDateTime dhRetorno() const { return FdhRetorno; }
    QString xObs() const { return FxObs; }

    // Asks the authority for its status. A "107" is remembered for kLembrar107Ms, for the same
    // authority (state, environment, model and version of the settings); any other answer, and a
    // call that got none, forget it.
    [[nodiscard]] bool Executar() override;
    // The status checked before a document: true for an authority in operation, remembered from
    // an answer "107" within kLembrar107Ms for the same authority, or else asked now (Executar:
    // a failure to ask raises as it does). The receipts that follow one another at a counter ask
    // once a minute instead of before each of them.
    [[nodiscard]] bool EmOperacao();
    // Forgets a remembered "107" (a send that got no answer): the next EmOperacao asks.
    void EsquecerEmOperacao() { FLembrado107 = false; }
    static constexpr qint64 kLembrar107Ms = 60000;
    // The clock of that memory in milliseconds (empty: a monotonic clock of the process).
    std::function<qint64()> RelogioMs;

    // Host of the virtual authoriser of Rio Grande do Sul, whose clock runs an hour behind
    // outside daylight saving.
    static QString HostSVRS;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception& E) override;

private:
    int FTMed = 0;
    QDateTime FdhRetorno;
    QString FxObs;
    TRetConsStatServ FRetorno;
    // The remembered "107": when it came (RelogioMs) and for which authority.
    qint64 AgoraMs() const;
    QString AutoridadeConfigurada() const;
    bool FLembrado107 = false;
    qint64 FLembrado107Em = 0;
    QString FLembrado107De;
};

class TNFeRecepcao : public TNFeWebService
{
public:
    TNFeRecepcao(TFiscNFe* AOwner, TNotasFiscais* ANotasFiscais);
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeRecepcao"); }

    QString Lote() const { return FLote.trimmed(); }
    void SetLote(const QString& v) { FLote = v; }
    QString Recibo() const { return FRecibo.trimmed(); }
    bool Sincrono() const { return FSincrono; }
    void SetSincrono(bool v) { FSincrono = v; }
    bool Zipado() const { return FZipado; }
    void SetZipado(bool v) { FZipado = v; }
    TFiscTipoAmbiente TpAmb() const { return tpAmb(); }
    // Of the answer's header: dhRecbto() is the receipt's when asynchronous; cStat() and
    // xMotivo() are those of the document's protocol, when there is one, in a synchronous answer.
    int TMed() const { return FTMed; }
    QString Protocolo() const { return FProtocolo; }

    static constexpr int kTamanhoMaximoDados = 512000;

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    QString FLote;
    QString FRecibo;
    TNotasFiscais* FNotasFiscais;
    int FTMed = 0;
    QString FProtocolo;
    bool FSincrono = false;
    bool FZipado = false;
    TpcnVersaoDF FVersaoDF = TpcnVersaoDF::ve400;
    std::unique_ptr<TRetConsSitNFe> FNFeRetornoSincrono;
    std::unique_ptr<TretEnvDFe> FNFeRetorno;
    bool FAssincrono = false;
};

// The batch result by receipt number, waiting while the batch is processed.
class TNFeRetRecepcao : public TNFeWebService
{
public:
    TNFeRetRecepcao(TFiscNFe* AOwner, TNotasFiscais* ANotasFiscais, bool AAplicarProtocolos = true);
    void Clear() override;
    [[nodiscard]] bool Executar() override;
    QString ClassName() const override
    {
        return FAplicar ? QStringLiteral("TNFeRetRecepcao") : QStringLiteral("TNFeRecibo");
    }

    QString Recibo() const { return FRecibo.trimmed(); }
    void SetRecibo(const QString& v) { FRecibo = v; }
    QString Protocolo() const { return FProtocolo; }
    QString ChaveNFe() const { return FChaveNFe; }
    TFiscTipoAmbiente TpAmb() const { return tpAmb(); }
    int cMsg() const { return FcMsg; }
    QString xMsg() const { return FxMsg; }
    const TRetConsReciDFe& NFeRetorno() const { return *FNFeRetorno; }

    // Applies the protocols of a processed batch; true when a document is confirmed.
    [[nodiscard]] bool TratarRespostaFinal();

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    bool FAplicar;
    QString FRecibo;
    QString FProtocolo;
    QString FChaveNFe;
    TNotasFiscais* FNotasFiscais;
    int FcMsg = 0;
    QString FxMsg;
    TpcnVersaoDF FVersaoDF = TpcnVersaoDF::ve400;
    std::unique_ptr<TRetConsReciDFe> FNFeRetorno;
};

// The same query sent once, keeping the answer only.
class TNFeRecibo : public TNFeRetRecepcao
{
public:
    TNFeRecibo(TFiscNFe* AOwner, TNotasFiscais* ANotasFiscais) : TNFeRetRecepcao(AOwner, ANotasFiscais, false) {}
};

class TNFeConsulta : public TNFeWebService
{
public:
    TNFeConsulta(TFiscNFe* AOwner, TNotasFiscais* ANotasFiscais);
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeConsulta"); }

    QString NFeChave() const { return FNFeChave; }
    // Raises EFiscNFeException ("Chave "<key>" inválida.") for an invalid key.
    void SetNFeChave(const QString& Value);
    bool ExtrairEventos() const { return FExtrairEventos; }
    void SetExtrairEventos(bool v) { FExtrairEventos = v; }
    QString Protocolo() const { return FProtocolo; }
    // Of the protocol, the cancellation or its event (dhRecbto() is the answer's).
    QDateTime DhRecbto() const { return FDhRecbto; }
    QString XMotivo() const { return xMotivo(); }
    TFiscTipoAmbiente TpAmb() const { return tpAmb(); }
    QString RetNFeDFe() const { return FRetNFeDFe; }
    const TProcDFe& protNFe() const { return *FprotNFe; }
    const TRetCancNFe& retCancNFe() const { return FretCancNFe; }
    const TRetEventoNFeCollection& procEventoNFe() const { return FprocEventoNFe; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QString GerarUFSoap() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    void SalvarEventos(QString ABloco, const QString& AVersao);
    std::unique_ptr<TRetConsSitNFe> FRetorno;

    QString FNFeChave;
    bool FExtrairEventos = false;
    TNotasFiscais* FNotasFiscais;
    QString FProtocolo;
    QDateTime FDhRecbto;
    QString FRetNFeDFe;
    std::unique_ptr<TProcDFe> FprotNFe;
    TRetCancNFe FretCancNFe;
    TRetEventoNFeCollection FprocEventoNFe;
};

class TNFeConsultaCadastro;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeEnvioWebService;
class TNFeEnvEvento;    // NFeEnvEvento.h
class TNFeInutilizacao; // NFeInutilizacao.h
class TinutNFe;         // NFeInutilizacao.h

// The web-service objects of one engine component, each long-lived so that a screen fills
// its inputs, runs it and reads its answer afterwards.
class TWebServices
{
public:
    // AEvento: the component's event batch, which the event service sends; without one the
    // set keeps a batch of its own.
    explicit TWebServices(TFiscNFe& AOwner, TEventoNFe* AEvento = nullptr);
    ~TWebServices();

    TFiscNFe& FiscNFe() const { return *FFiscNFe; }
    TNFeStatusServico& StatusServico() { return *FStatusServico; }
    TNFeRecepcao& Enviar() { return *FEnviar; }
    TNFeRetRecepcao& Retorno() { return *FRetorno; }
    TNFeRecibo& Recibo() { return *FRecibo; }
    TNFeConsulta& Consulta() { return *FConsulta; }
    TNFeConsultaCadastro& ConsultaCadastro() { return *FConsultaCadastro; }
    TAdministrarCSCNFCe& AdministrarCSCNFCe() { return *FAdministrarCSCNFCe; }
    TDistribuicaoDFe& DistribuicaoDFe() { return *FDistribuicaoDFe; }
    TNFeEnvioWebService& EnvioWebService() { return *FEnvioWebService; }
    TNFeEnvEvento& EnvEvento() { return *FEnvEvento; }
    TNFeInutilizacao& Inutilizacao() { return *FInutilizacao; }

    // Authorisation followed by the result query (asynchronous, or a synchronous request
    // that the authority answered with a receipt).
    bool Envia(const QString& ALote, bool ASincrono = false, bool AZipado = false);
    bool Envia(qint64 ALote, bool ASincrono = false, bool AZipado = false);
    // Voids a range of numbers; raises "CNPJ: <digits>, inválido." for a CNPJ or CPF whose
    // check digits fail, and the service's message when the authority refuses.
    void Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

private:
    TFiscNFe* FFiscNFe;
    std::unique_ptr<TNFeStatusServico> FStatusServico;
    std::unique_ptr<TNFeRecepcao> FEnviar;
    std::unique_ptr<TNFeRetRecepcao> FRetorno;
    std::unique_ptr<TNFeRecibo> FRecibo;
    std::unique_ptr<TNFeConsulta> FConsulta;
    std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
    std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
    std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
    std::unique_ptr<TEventoNFe> FEventoProprio;
    std::unique_ptr<TNFeEnvEvento> FEnvEvento;
    std::unique_ptr<TNFeInutilizacao> FInutilizacao;
};

// The engine component with its web services: what the programs create to issue, send and
// query documents.
class TFiscNFeServicos : public TFiscNFe
{
public:
    TFiscNFeServicos();
    ~TFiscNFeServicos() override;

    TWebServices& WebServices() { return *FWebServices; }

    // Signs, validates and sends the loaded documents (at most 50); prints the authorised
    // ones when asked and a DANFE is linked.
    bool Enviar(const QString& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    bool Enviar(qint64 ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    // Enviar in two steps, for a caller that checks one batch while another request is out:
    // VerificarEnvio is what Enviar does before the request (the answers of an earlier send
    // forgotten, the batch's size, signing where the stored signature is not the document's own,
    // the schema), raising as Enviar does; EnviarVerificado is the request and its answer, for
    // documents checked so and untouched since.
    void VerificarEnvio();
    bool EnviarVerificado(const QString& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    // Queries the key given (emptying the collection first) or each loaded document.
    bool Consultar(const QString& AChave = QString(), bool AExtrairEventos = false);

    // NFC-e security codes: query, new code or revocation; a refusal is reported with the
    // authority's reason (never a code).
    bool AdministrarCSC(const QString& ARaizCNPJ, TpcnIndOperacao AIndOP, int AIdCSC = 0,
                        const QString& ACodigoCSC = QString());
    // Documents distributed to the interested party: after the last NSU held, one NSU, or one
    // key (NSU wins over the key, the key over the last NSU); a refusal or a batch that cannot
    // be read whole is reported.
    bool DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                         const QString& AchNFe);
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe);

private:
    bool Distribuicao(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                      const QString& AchNFe);

public:
    // ---- events and voiding (FiscNFeEventos.cpp)
    // The event batch, the correction letters prepared apart and the voiding record the
    // printers read. (On a const component, EventoNFe() and InutNFe() are the printing views.)
    TCartaCorrecao& CartaCorrecao() { return *FCartaCorrecao; }
    TEventoNFe& EventoNFe() { return *FEventoNFe; }
    TinutNFe& InutNFe() { return *FInutNFe; }
    const TFiscEventosImpressao* EventoNFe() const override;
    const TFiscInutilizacaoImpressao* InutNFe() const override;

    // Cancels every loaded document: queries its protocol and sends its cancellation event.
    bool Cancelamento(const QString& AJustificativa, qint64 ALote = 0);
    // Sends the event batch (at most 20 events), completing each event from the loaded
    // documents.
    bool EnviarEvento(qint64 idLote);
    // Sends the correction letters of CartaCorrecao as the event batch.
    bool EnviarCartaCorrecao(qint64 idLote);
    // Voids a range of numbers of the configured model.
    bool Inutilizar(const QString& ACNPJ, const QString& AJustificativa, int AAno, int ASerie, int ANumInicial,
                    int ANumFinal);
    void ImprimirEvento();
    void ImprimirEventoPDF();
    void ImprimirInutilizacao();
    void ImprimirInutilizacaoPDF();
    // The event batch's request XML (written first when there is none) into the stream.
    bool GravarStream(QIODevice& AStream);
    // Mails the event batch's XML and its PDF (a linked DANFE is needed).
    void EnviarEmailEvento(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem = {},
                           const QStringList& sCC = {}, const QStringList& Anexos = {},
                           const QStringList& sReplyTo = {});

private:
    std::unique_ptr<TCartaCorrecao> FCartaCorrecao;
    std::unique_ptr<TEventoNFe> FEventoNFe;
    std::unique_ptr<TinutNFe> FInutNFe;
    std::unique_ptr<TWebServices> FWebServices;
    mutable TFiscEventosImpressao FEventosImpressao;
    mutable TFiscInutilizacaoImpressao FInutilizacaoImpressao;
};
