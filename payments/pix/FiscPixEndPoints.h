/*
 * Gives client code typed access to the PIX API, one class per resource, on top of a shared base
 * that does the exchange. An operation describes its request in a Chamada and hands it to
 * Executar, which sends it through the common machinery and reads the answer into a result object
 * or into Problema. Callers fill a public request object, call the operation, test the bool and
 * then read the matching public result object. Those objects are state shared between successive
 * calls, so anything needed later has to be copied out before the next call.
 */
#pragma once
#include "payments/pix/FiscPIXSchemas.h"
#include "payments/pix/FiscPixCD.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>

// One endpoint object per resource of the PIX API. Request objects are filled by the caller
// before a call and emptied by it; result objects hold the answer of the last successful call;
// Problema describes the last failure. Every operation returns true on its success status.
class TFiscPixEndPoint
{
public:
    // The psp pointer must be valid, since Log dereferences it without a null test. The second
    // argument is the resource's path, such as "/pix" or "/cobr".
    TFiscPixEndPoint(TFiscPSP* psp, const QString& endPoint);
    virtual ~TFiscPixEndPoint();
    // Deleting the copy operations also keeps the compiler from generating moves, so endpoints of
    // the derived classes have to be built in place or held through pointers.
    TFiscPixEndPoint(const TFiscPixEndPoint&) = delete;
    TFiscPixEndPoint& operator=(const TFiscPixEndPoint&) = delete;

    // Returns a reference to the member, so it must not outlive the endpoint object.
    const QString& EndPoint() const { return fEndPoint; }
    TFiscPIXProblema Problema;
    // Virtual because the base knows none of the request and result objects that derived classes
    // add; a new derived class with its own objects needs an override to have them emptied.
    virtual void Clear();

protected:
    // Describes one HTTP call as plain data, so that operations differ in what they fill in and
    // not in how the exchange runs. Executar takes it by const reference, yet can still write the
    // answer through resultado.
    struct Chamada
    {
        QString metodo;
        // Kept as separate segments, which lets an identifier stay distinct from the fixed parts
        // of the path until the address is built.
        QStringList path;
        // Empty unless the operation sets it. Invoking an empty std::function throws, so it has to
        // be tested before use; the same holds for limparAntesDeEnviar.
        std::function<void(TFiscQueryParams&)> query;
        QByteArray corpo;
        // A separate flag because an empty corpo alone cannot tell a request without a body from
        // one whose body is empty.
        bool comCorpo = false;
        // An operation whose success is another status must set this. With the default, a 201
        // answer to a creation would count as a failure even though the server had created the
        // resource.
        int sucesso = 200;
        TFiscPIXSchema* resultado = nullptr;
        // Objects to empty right before the exchange (instead of before the preparation).
        std::function<void()> limparAntesDeEnviar;
    };
    // Preparation, parameters, body, the exchange and the reading of the answer or the problem.
    bool Executar(const Chamada& c);
    // The request object's JSON; raises "Objeto %s não preenchido" when it is empty.
    QByteArray Corpo(const TFiscPIXSchema& objeto, const QString& nome);
    // Takes a condition already evaluated by the caller, plus the name of the item it concerns.
    void Exigir(bool ok, const QString& nome);
    // Being noreturn, it must leave by an exception and never by returning, so callers need no
    // return statement after it.
    [[noreturn]] void Falhar(const QString& msg);
    void Log(const QString& linha) { fPSP->log(2, linha); }

    // List query parts.
    static void Datas(TFiscQueryParams& q, const QDateTime& inicio, const QDateTime& fim);
    // Unlike Datas and Paginacao this is not static, so it has access to the endpoint's own state
    // and to helpers such as Falhar.
    void Documento(TFiscQueryParams& q, const QString& cpfCnpj);
    static void Paginacao(TFiscQueryParams& q, int pagAtual, int itensPorPagina, bool webhook = false);
    // Texts of log lines.
    static QString TextoData(const QDateTime& d);
    // Capitalised words for log lines; JSON booleans are lowercase, so this text does not belong
    // in a request body.
    static QString TextoBool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
    // The charge answer completed with a local copy-and-paste text and verified.
    void CompletarEVerificar(TFiscPIXTexto& copiaECola, const QString& location, const QString& txid,
                             bool exigirLocation);

    TFiscPSP* fPSP;
    QString fEndPoint;
};

class TFiscPixEndPointPix : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointPix(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/pix")) {}
    TFiscPIXDevolucaoSolicitada DevolucaoSolicitada;
    TFiscPIX Pix;
    TFiscPIXConsultados PixConsultados;
    TFiscPIXDevolucao Devolucao;
    void Clear() override;

    bool ConsultarPix(const QString& e2eid);
    // Pages count from 0: with 100 items per page, 250 matching records span pages 0, 1 and 2, and
    // each page takes its own call. TxId comes before CpfCnpj and both are QString, so swapped
    // arguments still compile.
    bool ConsultarPixRecebidos(const QDateTime& Inicio, const QDateTime& Fim, const QString& TxId = QString(),
                               const QString& CpfCnpj = QString(), int PagAtual = 0, int ItensPorPagina = 100);
    // The caller picks idDevolucao, and the same pair of identifiers is what ConsultarDevolucaoPix
    // takes to look the refund up later.
    bool SolicitarDevolucaoPix(const QString& e2eid, const QString& idDevolucao);
    bool ConsultarDevolucaoPix(const QString& e2eid, const QString& idDevolucao);
};

class TFiscPixEndPointCob : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointCob(TFiscPSP* psp);
    TFiscPIXCobSolicitada CobSolicitada;
    TFiscPIXCobRevisada CobRevisada;
    TFiscPIXCobGerada CobGerada;
    TFiscPIXCobCompleta CobCompleta;
    TFiscPIXCobsConsultadas CobsConsultadas;
    void Clear() override;

    // TxId may be left out here, whereas RevisarCobrancaImediata needs it to name an existing
    // charge.
    bool CriarCobrancaImediata(const QString& TxId = QString());
    bool RevisarCobrancaImediata(const QString& TxId);
    // Omitting Revisao is the same as passing 0; the method cannot tell the two apart.
    bool ConsultarCobrancaImediata(const QString& TxId, int Revisao = 0);
    bool ConsultarCobrancas(const QDateTime& Inicio, const QDateTime& Fim, const QString& CpfCnpj = QString(),
                            bool LocationPresente = false, TFiscPIXStatusCobranca AStatus = stcNENHUM, int PagAtual = 0,
                            int ItensPorPagina = 100);
};

class TFiscPixEndPointCobV : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointCobV(TFiscPSP* psp);
    TFiscPIXCobVSolicitada CobVSolicitada;
    TFiscPIXCobVRevisada CobVRevisada;
    TFiscPIXCobVGerada CobVGerada;
    TFiscPIXCobVCompleta CobVCompleta;
    TFiscPIXCobsVConsultadas CobsVConsultadas;
    void Clear() override;

    // TxId has no default, unlike in CriarCobrancaImediata, so the caller has to choose the
    // identifier beforehand.
    bool CriarCobranca(const QString& TxId);
    bool RevisarCobranca(const QString& TxId);
    bool ConsultarCobranca(const QString& TxId, int Revisao = 0);
    bool ConsultarCobrancas(const QDateTime& aInicio, const QDateTime& aFim, const QString& aCpfCnpj = QString(),
                            bool aLocationPresente = false, TFiscPIXStatusCobranca aStatus = stcNENHUM,
                            int aPagAtual = 0, int aItensPorPagina = 100);
};

class TFiscPixEndPointCobR : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointCobR(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/cobr")) {}
    TFiscPIXCobRSolicitada CobRSolicitada;
    TFiscPIXCobRRevisada CobRRevisada;
    TFiscPIXCobRGerada CobRGerada;
    TFiscPIXCobRCompleta CobRCompleta;
    TFiscPIXCobsRConsultadas CobsRConsultadas;
    void Clear() override;

    bool CriarCobranca(const QString& TxId = QString());
    bool RevisarCobranca(const QString& TxId);
    bool ConsultarCobranca(const QString& TxId);
    // Takes a QDate, so the new settlement attempt is asked for by calendar day, with no time or
    // zone.
    bool SolicitarRetentativa(const QString& TxId, const QDate& aDataLiquidacao);
    // The third argument is idRec, where the list methods of the cob and cobv classes take the
    // CPF/CNPJ. Both are QString, so a call copied from those classes compiles but filters by the
    // wrong field.
    bool ConsultarCobrancas(const QDateTime& aInicio, const QDateTime& aFim, const QString& idRec = QString(),
                            const QString& aCpfCnpj = QString(), TFiscPIXStatusRegistroCobranca aStatus = srcNENHUM,
                            const QString& aConvenio = QString(), int aPagAtual = 0, int aItensPorPagina = 100);
};

class TFiscPixEndPointRec : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointRec(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/rec")) {}
    TFiscPIXRecorrenciaSolicitada RecorrenciaSolicitada;
    TFiscPIXRecorrenciaRevisada RecorrenciaRevisada;
    TFiscPIXRecorrenciaGerada RecorrenciaGerada;
    TFiscPIXRecorrenciaCompleta RecorrenciaCompleta;
    TFiscPIXRecorrenciasConsultadas RecorrenciasConsultadas;
    void Clear() override;

    bool CriarRecorrencia();
    bool RevisarRecorrencia(const QString& aIdRec);
    bool ConsultarRecorrencia(const QString& aIdRec, const QString& aTxId = QString());
    // The status filter is a TFiscPIXStatusRecorrencia, a different type from the one used for
    // charges; strNENHUM stands for no status chosen.
    bool ConsultarRecorrencias(const QDateTime& aInicio, const QDateTime& aFim, const QString& aCpfCnpj = QString(),
                               bool aLocationPresente = false, TFiscPIXStatusRecorrencia aStatus = strNENHUM,
                               const QString& aConvenio = QString(), int aPagAtual = 0, int aItensPorPagina = 100);
};

class TFiscPixEndPointSolicRec : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointSolicRec(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/solicrec")) {}
    TFiscPIXSolicitacaoSolicitada SolicitacaoSolicitada;
    TFiscPIXSolicitacaoRevisada SolicitacaoRevisada;
    TFiscPIXSolicitacaoGerada SolicitacaoGerada;
    TFiscPIXSolicitacaoCompleta SolicitacaoCompleta;
    void Clear() override;

    bool CriarSolicitacaoConfirmacao();
    bool RevisarSolicitacao(const QString& aIdSolicRec);
    bool ConsultarSolicitacao(const QString& aIdSolicRec);
};

class TFiscPixEndPointLocRec : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointLocRec(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/locrec")) {}
    TFiscPIXLocationGerada LocationGerada;
    TFiscPIXLocationCompleta LocationCompleta;
    TFiscPIXLocationsConsultadas LocationsConsultadas;
    void Clear() override;

    // Needs no request object and no argument, which is why this class holds result objects alone.
    bool CriarLocation();
    bool DesvincularLocation(qint64 aId);
    bool ConsultarLocation(qint64 aId);
    // A string literal passed as the third argument would convert to bool and turn idRecPresente
    // on, so give that flag explicitly before aConvenio.
    bool ConsultarLocations(const QDateTime& aInicio, const QDateTime& aFim, bool idRecPresente = false,
                            const QString& aConvenio = QString(), int aPagAtual = 0, int aItensPorPagina = 100);
};

class TFiscPixEndPointWebhook : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointWebhook(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/webhook")) {}
    TFiscPIXWebhookSolicitado WebhookSolicitado;
    TFiscPIXWebhookConsultado WebhookConsultado;
    TFiscPIXWebhooksConsultados WebhooksConsultados;
    void Clear() override;

    // Addressed by aChave, so each key has its own webhook; consulting or cancelling one takes the
    // same key.
    bool ConfigurarWebhook(const QString& aChave);
    bool ConsultarWebhook(const QString& aChave);
    bool ConsultarWebhooks(const QDateTime& aInicio, const QDateTime& aFim, int aPagAtual = 0,
                           int aItensPorPagina = 100);
    bool CancelarWebhook(const QString& aChave);
};

class TFiscPixEndPointWebhookRec : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointWebhookRec(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/webhookrec")) {}
    // Same schema types as in TFiscPixEndPointWebhook but separate objects, so filling one
    // endpoint's request leaves the others untouched.
    TFiscPIXWebhookSolicitado WebhookRecSolicitado;
    TFiscPIXWebhookConsultado WebhookRecConsultado;
    void Clear() override;

    // No key is taken, so a new configuration concerns the resource as a whole and not one key's
    // entry.
    bool ConfigurarWebhookRec();
    bool ConsultarWebhookRec();
    bool CancelarWebhookRec();
};

// Without a key in the path, as the API describes the resource.
class TFiscPixEndPointWebhookCobR : public TFiscPixEndPoint
{
public:
    explicit TFiscPixEndPointWebhookCobR(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/webhookcobr")) {}
    TFiscPIXWebhookSolicitado WebhookCobRSolicitado;
    TFiscPIXWebhookConsultado WebhookCobRConsultado;
    void Clear() override;

    // WebhookCobRSolicitado has to be filled before each call, a repeated one included, because
    // the call empties it.
    bool ConfigurarWebhookCobR();
    bool ConsultarWebhookCobR();
    bool CancelarWebhookCobR();
};
