/*
 * Turns PIX API operations (instant, due-date and recurring charges, refunds, recurrences,
 * locations and webhooks) into HTTP exchanges made through the bound client. An operation logs its
 * arguments, checks them, turns its request object into JSON, wipes the endpoint's objects and
 * hands a call description to Executar, which sends it and parses the answer into a result object.
 * Bad arguments raise an exception, while an unexpected HTTP status returns false and leaves the
 * details in Problema. Request objects are wiped with the results, so they must be filled again
 * before another send. The URL parts, body and headers live in the client, so endpoints of one
 * client share that state and their calls must not overlap.
 */
#include "payments/pix/FiscPixEndPoints.h"

#include "common/base/Validadores.h"
#include "common/base/FiscTexto.h"
#include "payments/pix/FiscPIXUtil.h"

namespace {

// The marker takes the parameter's API name, so a missing txid reads "Parâmetros txid inválido ou
// não informado".
const QString kParametro = QStringLiteral("Parâmetros %1 inválido ou não informado");
QString juntar(const QStringList& l)
{
    return l.join(QStringLiteral(", "));
}

} // namespace

// The client is kept as a plain pointer and used by later calls, so it must outlive the endpoint.
TFiscPixEndPoint::TFiscPixEndPoint(TFiscPSP* psp, const QString& endPoint) : fPSP(psp), fEndPoint(endPoint)
{
    // Thrown directly because Falhar raises through the client, and here there is none.
    if (!psp) throw EFiscPixException(QStringLiteral("Componente FiscPSP não atribuido"));
}

TFiscPixEndPoint::~TFiscPixEndPoint() = default;

// Derived versions call this first and then wipe their own objects. Executar passes Problema on
// only when a call fails, so without this reset an old error would still be readable after a later
// success.
void TFiscPixEndPoint::Clear()
{
    Problema.Clear();
}

// Does not return: the client's Disparar logs the message at level 1 when a component is bound,
// then throws. Callers rely on this and carry on without a return after it.
void TFiscPixEndPoint::Falhar(const QString& msg)
{
    fPSP->Disparar(EFiscPixException(msg));
}

void TFiscPixEndPoint::Exigir(bool ok, const QString& nome)
{
    if (!ok) Falhar(kParametro.arg(nome));
}

// Gives the UTF-8 body of a request object, or raises when there is nothing to send. Call it
// before Clear, which empties that same object; raising at this point also leaves the earlier
// results as they were.
QByteArray TFiscPixEndPoint::Corpo(const TFiscPIXSchema& objeto, const QString& nome)
{
    const QString json = objeto.AsJSON().trimmed();
    // An object can count as filled and still serialise to nothing useful, so blank text and a
    // bare "{}" are refused as well.
    if (objeto.IsEmpty() || json.isEmpty() || json == QLatin1String("{}"))
        Falhar(QStringLiteral("Objeto %1 não preenchido").arg(nome));
    return json.toUtf8();
}

// For log lines only, with the time as given; the API form, in UTC, comes from Datas.
QString TFiscPixEndPoint::TextoData(const QDateTime& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Adds the period that the list queries send, as the parameters inicio and fim.
void TFiscPixEndPoint::Datas(TFiscQueryParams& q, const QDateTime& inicio, const QDateTime& fim)
{
    // Local times go to UTC before the "Z".
    const QString formato = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'");
    // The Z in the format is literal text and converts nothing, so toUTC has to come first. A
    // local 10:00 at UTC-3 goes out as 13:00:00.000Z; without the conversion it would be sent as
    // 10:00 UTC, three hours off.
    q.Add(QStringLiteral("inicio"), inicio.toUTC().toString(formato));
    q.Add(QStringLiteral("fim"), fim.toUTC().toString(formato));
}

// Adds the optional taxpayer filter under the name that fits its length. The callers run it while
// still building a local query, so a bad document raises before results are wiped or the client is
// touched.
void TFiscPixEndPoint::Documento(TFiscQueryParams& q, const QString& cpfCnpj)
{
    const QString doc = FiscTexto::SomenteLetrasEDigitos(cpfCnpj, true);
    // No document means no filter, not an error.
    if (doc.isEmpty()) return;
    QString erro;
    // The length after normalising decides: 14 characters are checked and sent as cnpj, 11 as cpf.
    // Anything shorter than 11 also goes to the CPF check.
    const bool cnpj = doc.length() > 11;
    const bool ok = cnpj ? Validadores::ValidarCNPJ(doc, &erro) : Validadores::ValidarCPF(doc, &erro);
    // The validator's own message is preferred; the generic text is used when it gives none.
    if (!ok) Falhar(erro.isEmpty() ? QStringLiteral("Documento inválido: %1").arg(doc) : erro);
    q.Add(cnpj ? QStringLiteral("cnpj") : QStringLiteral("cpf"), doc);
}

// Adds the paging parameters that were asked for; a 0 is left out in both modes, so the server's
// own paging applies. The modes differ on negative numbers: -1 is dropped for ordinary lists but
// sent as "-1" when webhook is true.
void TFiscPixEndPoint::Paginacao(TFiscQueryParams& q, int pagAtual, int itensPorPagina, bool webhook)
{
    if (webhook ? pagAtual != 0 : pagAtual > 0)
        q.Add(QStringLiteral("paginacao.paginaAtual"), QString::number(pagAtual));
    if (webhook ? itensPorPagina != 0 : itensPorPagina > 0)
        q.Add(QStringLiteral("paginacao.itensPorPagina"), QString::number(itensPorPagina));
}

// Runs one call from its description and returns whether the status was the expected one. The
// order matters: the client is prepared first, then path, query and body are filled in, then the
// optional wipe runs, and only then does the request go out.
bool TFiscPixEndPoint::Executar(const Chamada& c)
{
    fPSP->PrepararHTTP();
    // Segments are appended in the order given, so {e2eid, "devolucao", id} becomes three path
    // elements after the endpoint's own path.
    for (const QString& p : c.path) fPSP->PathParams() << p;
    // The callback gets the client's own list. List queries replace it whole with one built
    // earlier, while single lookups just add their optional parameter.
    if (c.query) c.query(fPSP->QueryParams());
    if (c.comCorpo) {
        // ConfigurarBody is virtual and takes the body by reference, so a provider client can
        // rewrite it. It works on a copy because the call description is const, and the rewritten
        // copy is what gets sent.
        QByteArray corpo = c.corpo;
        fPSP->ConfigurarBody(c.metodo, fEndPoint, corpo);
        fPSP->Http().Document = corpo;
        fPSP->Http().MimeType = QStringLiteral("application/json");
    }
    // By now the body is stored in the client, so this hook may empty the request object it came
    // from.
    if (c.limparAntesDeEnviar) c.limparAntesDeEnviar();
    QByteArray resposta;
    int status = 0;
    // The returned bool is not used; the status alone decides between success and error, and it
    // stays 0 if the client sets none.
    fPSP->AcessarEndPoint(c.metodo, fEndPoint, resposta, status);
    // The match is exact, not "any 2xx": a call that expects 201 and gets 200 takes the error path
    // and returns false.
    if (status == c.sucesso) {
        if (c.resultado) {
            try {
                c.resultado->SetAsJSON(QString::fromUtf8(resposta));
            } catch (const EFiscPixException&) {
                // An answer that can't be parsed does not undo the success, since the server has
                // already carried out the operation. The half-read result is emptied and the call
                // still returns true, so callers may meet true together with an empty result.
                // Other exception types pass through.
                c.resultado->Clear();
            }
        }
        return true;
    }
    fPSP->TratarRetornoComErro(status, resposta, Problema);
    return false;
}

// Finishes a newly created charge: fills in a missing copy-and-paste text, then checks the text
// against the location and txid. It runs after the server has accepted the charge, so an exception
// from here does not mean that the charge was not created.
void TFiscPixEndPoint::CompletarEVerificar(TFiscPIXTexto& copiaECola, const QString& location, const QString& txid,
                                           bool exigirLocation)
{
    TFiscPixCD* cd = fPSP->FiscPixCD();
    // A text sent by the server is never replaced. Building one locally needs the location and the
    // receiver's name and city, so if one of them is missing the field simply stays empty.
    if (copiaECola.valor().trimmed().isEmpty() && cd && !location.isEmpty() && !cd->Recebedor.Nome().isEmpty() &&
        !cd->Recebedor.Cidade().isEmpty()) {
        try {
            copiaECola = cd->GerarQRCodeDinamico(location);
        } catch (...) {
            // Failing to build the text is not treated as a failed charge; the field is emptied
            // and the checks below still run.
            copiaECola = QString();
        }
    }
    // The checks apply to clients that follow the central bank's standard, and only with a bound
    // component whose ValidarCopiaECola is on. Otherwise the text is passed on unchecked.
    if (!fPSP->IsBacen() || !cd || !cd->ValidarCopiaECola) return;
    if (exigirLocation && location.isEmpty())
        throw EFiscPixException(
            QStringLiteral("Falha de seguranca: resposta sem \"location\". Verifique se a resposta foi adulterada"));
    fPSP->ValidarSegurancaCopiaECola(copiaECola.valor(), location, txid);
}

// ---- /pix --------------------------------------------------------------------------------

void TFiscPixEndPointPix::Clear()
{
    // DevolucaoSolicitada is a request object, yet it goes too. Queries on this endpoint also call
    // Clear, so a refund must be filled in right before SolicitarDevolucaoPix, with no query in
    // between.
    TFiscPixEndPoint::Clear();
    DevolucaoSolicitada.Clear();
    Pix.Clear();
    PixConsultados.Clear();
    Devolucao.Clear();
}

bool TFiscPixEndPointPix::ConsultarPix(const QString& e2eid)
{
    // Logged ahead of the checks, so a rejected call still leaves its arguments in the log.
    Log(QStringLiteral("ConsultarPix( ") + e2eid + QStringLiteral(" )"));
    Exigir(!e2eid.trimmed().isEmpty(), QStringLiteral("e2eid"));
    if (fPSP->IsBacen()) {
        // The validator returns an error text, empty when the id is valid. Clients outside the
        // central bank's standard skip this format check and need only a non-blank id.
        const QString erro = FiscPIXUtil::ValidarEndToEndId(e2eid);
        if (!erro.isEmpty()) Falhar(erro);
    }
    Clear();
    // The description is filled by position: method, path segments, query callback, body, whether
    // a body is sent, expected status, result object, and the hook that runs just before sending.
    return Executar({QStringLiteral("GET"), {e2eid.trimmed()}, {}, {}, false, 200, &Pix, {}});
}

bool TFiscPixEndPointPix::ConsultarPixRecebidos(const QDateTime& Inicio, const QDateTime& Fim, const QString& TxId,
                                                const QString& CpfCnpj, int PagAtual, int ItensPorPagina)
{
    Log(QStringLiteral("ConsultarPixRecebidos( ") +
        juntar({TextoData(Inicio), TextoData(Fim), TxId, CpfCnpj, QString::number(PagAtual),
                QString::number(ItensPorPagina)}) +
        QStringLiteral(" )"));
    TFiscQueryParams q;
    Datas(q, Inicio, Fim);
    if (!TxId.trimmed().isEmpty()) {
        q.Add(QStringLiteral("txid"), TxId.trimmed());
        // Sent along with the txid filter; without a txid neither parameter is added, so the list
        // is not limited by it.
        q.Add(QStringLiteral("txIdPresente"), QStringLiteral("true"));
    }
    Documento(q, CpfCnpj);
    Paginacao(q, PagAtual, ItensPorPagina);
    Clear();
    // The lambda holds its own copy of the finished query and assigns it over the client's list,
    // so nothing left in that list reaches the request.
    return Executar(
        {QStringLiteral("GET"), {}, [q](TFiscQueryParams& p) { p = q; }, {}, false, 200, &PixConsultados, {}});
}

// Asks for a refund of a received payment, described by DevolucaoSolicitada; the answer lands in
// Devolucao.
bool TFiscPixEndPointPix::SolicitarDevolucaoPix(const QString& e2eid, const QString& idDevolucao)
{
    Log(QStringLiteral("SolicitarDevolucaoPix( ") + juntar({e2eid, idDevolucao}) + QStringLiteral(" )"));
    Exigir(!e2eid.trimmed().isEmpty(), QStringLiteral("e2eid"));
    // The refund id is chosen by the caller and becomes part of the path. Only clients of the
    // central bank's standard insist on it.
    if (fPSP->IsBacen()) Exigir(!idDevolucao.trimmed().isEmpty(), QStringLiteral("idDevolucao"));
    const QByteArray corpo = Corpo(DevolucaoSolicitada, QStringLiteral("DevolucaoSolicitada"));
    // The wipe is passed as a hook instead of being called here, so if preparing the client
    // raises, DevolucaoSolicitada is still filled and the call can be repeated.
    return Executar({QStringLiteral("PUT"),
                     {e2eid.trimmed(), QStringLiteral("devolucao"), idDevolucao.trimmed()},
                     {},
                     corpo,
                     true,
                     201,
                     &Devolucao,
                     [this] { Clear(); }});
}

bool TFiscPixEndPointPix::ConsultarDevolucaoPix(const QString& e2eid, const QString& idDevolucao)
{
    Log(QStringLiteral("ConsultarDevolucaoPix( ") + juntar({e2eid, idDevolucao}) + QStringLiteral(" )"));
    Exigir(!e2eid.trimmed().isEmpty(), QStringLiteral("e2eid"));
    if (fPSP->IsBacen()) Exigir(!idDevolucao.trimmed().isEmpty(), QStringLiteral("idDevolucao"));
    // This drops a refund request that was filled but not yet sent.
    Clear();
    return Executar({QStringLiteral("GET"),
                     {e2eid.trimmed(), QStringLiteral("devolucao"), idDevolucao.trimmed()},
                     {},
                     {},
                     false,
                     200,
                     &Devolucao,
                     {}});
}

// ---- /cob --------------------------------------------------------------------------------

TFiscPixEndPointCob::TFiscPixEndPointCob(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/cob"))
{
    // Hands the client's standard flag to the request and result objects. It is read once, at
    // construction.
    for (TFiscPIXSchema* s : std::initializer_list<TFiscPIXSchema*>{&CobSolicitada, &CobRevisada, &CobGerada,
                                                                    &CobCompleta, &CobsConsultadas})
        s->SetIsBacen(psp->IsBacen());
}

void TFiscPixEndPointCob::Clear()
{
    TFiscPixEndPoint::Clear();
    CobSolicitada.Clear();
    CobRevisada.Clear();
    CobGerada.Clear();
    CobCompleta.Clear();
    CobsConsultadas.Clear();
}

// Creates an instant charge from CobSolicitada. On success CobGerada holds the answer, with its
// copy-and-paste text completed and checked.
bool TFiscPixEndPointCob::CriarCobrancaImediata(const QString& TxId)
{
    Log(QStringLiteral("CriarCobrancaImediata( ") + TxId + QStringLiteral(" )"));
    const QByteArray corpo = Corpo(CobSolicitada, QStringLiteral("CobSolicitada"));
    const QString tx = TxId.trimmed();
    // A blank TxId means POST with no path, leaving the id to the server; otherwise PUT names the
    // charge. So "  " gives POST, and " abc " gives PUT on abc.
    Chamada c{tx.isEmpty() ? QStringLiteral("POST") : QStringLiteral("PUT"),
              tx.isEmpty() ? QStringList() : QStringList{tx},
              {},
              corpo,
              true,
              201,
              &CobGerada,
              [this] { Clear(); }};
    bool ok = false;
    try {
        ok = Executar(c);
    } catch (...) {
        // The hook empties the request only shortly before sending. If something raises earlier,
        // this makes sure that CobSolicitada is empty after a failed attempt too; the exception
        // itself goes on to the caller.
        CobSolicitada.Clear();
        throw;
    }
    // Outside the try, since the charge now exists at the provider. The true makes a missing
    // location an error when the checks are on. If this raises, CobGerada still holds the answer.
    if (ok) CompletarEVerificar(CobGerada.pixCopiaECola, CobGerada.location.valor(), TxId, true);
    return ok;
}

bool TFiscPixEndPointCob::RevisarCobrancaImediata(const QString& TxId)
{
    Log(QStringLiteral("RevisarCobrancaImediata( ") + TxId + QStringLiteral(" )"));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    const QByteArray corpo = Corpo(CobRevisada, QStringLiteral("CobRevisada"));
    // The revised charge replaces CobGerada. Its copy-and-paste text stays as the server sent it,
    // because CompletarEVerificar runs only on creation.
    return Executar({QStringLiteral("PATCH"), {TxId.trimmed()}, {}, corpo, true, 200, &CobGerada, [this] { Clear(); }});
}

bool TFiscPixEndPointCob::ConsultarCobrancaImediata(const QString& TxId, int Revisao)
{
    Log(QStringLiteral("ConsultarCobrancaImediata( ") + juntar({TxId, QString::number(Revisao)}) +
        QStringLiteral(" )"));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    Clear();
    return Executar({QStringLiteral("GET"),
                     {TxId.trimmed()},
                     [Revisao](TFiscQueryParams& q) {
                         // Revision 0 stands for "not specified" and adds no parameter; 2 adds
                         // revisao=2.
                         if (Revisao != 0) q.Add(QStringLiteral("revisao"), QString::number(Revisao));
                     },
                     {},
                     false,
                     200,
                     &CobCompleta,
                     {}});
}

bool TFiscPixEndPointCob::ConsultarCobrancas(const QDateTime& Inicio, const QDateTime& Fim, const QString& CpfCnpj,
                                             bool LocationPresente, TFiscPIXStatusCobranca AStatus, int PagAtual,
                                             int ItensPorPagina)
{
    Log(QStringLiteral("ConsultarCobrancas( ") +
        juntar({TextoData(Inicio), TextoData(Fim), CpfCnpj, TextoBool(LocationPresente),
                PIXStatusCobrancaToString(AStatus), QString::number(PagAtual), QString::number(ItensPorPagina)}) +
        QStringLiteral(" )"));
    TFiscQueryParams q;
    Datas(q, Inicio, Fim);
    Documento(q, CpfCnpj);
    // Sent in both cases: false goes out as an explicit filter value and is not the same as
    // leaving it out.
    q.Add(QStringLiteral("locationPresente"), LocationPresente ? QStringLiteral("true") : QStringLiteral("false"));
    // stcNENHUM means any status, so the filter is omitted.
    if (AStatus != stcNENHUM) q.Add(QStringLiteral("status"), PIXStatusCobrancaToString(AStatus));
    Paginacao(q, PagAtual, ItensPorPagina);
    Clear();
    return Executar(
        {QStringLiteral("GET"), {}, [q](TFiscQueryParams& p) { p = q; }, {}, false, 200, &CobsConsultadas, {}});
}

// ---- /cobv -------------------------------------------------------------------------------

TFiscPixEndPointCobV::TFiscPixEndPointCobV(TFiscPSP* psp) : TFiscPixEndPoint(psp, QStringLiteral("/cobv")) {}

void TFiscPixEndPointCobV::Clear()
{
    TFiscPixEndPoint::Clear();
    CobVSolicitada.Clear();
    CobVRevisada.Clear();
    CobVGerada.Clear();
    CobVCompleta.Clear();
    CobsVConsultadas.Clear();
}

// Creates a due-date charge. Unlike an instant one it needs a txid from the caller, so there is no
// POST form.
bool TFiscPixEndPointCobV::CriarCobranca(const QString& TxId)
{
    Log(QStringLiteral("CriarCobrancaVencimento( ") + TxId + QStringLiteral(" )"));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    const QByteArray corpo = Corpo(CobVSolicitada, QStringLiteral("CobVSolicitada"));
    // The body is already in corpo, so the wipe can happen at once. From here on CobVSolicitada is
    // empty even if the call fails, and a retry must fill it again.
    Clear();
    const bool ok = Executar({QStringLiteral("PUT"), {TxId.trimmed()}, {}, corpo, true, 201, &CobVGerada, {}});
    // The location sits one level deeper here, inside loc. With false, a missing location is not
    // an error in itself; the empty value goes on to the copy-and-paste check.
    if (ok) CompletarEVerificar(CobVGerada.pixCopiaECola, CobVGerada.loc.location.valor(), TxId, false);
    return ok;
}

bool TFiscPixEndPointCobV::RevisarCobranca(const QString& TxId)
{
    Log(QStringLiteral("RevisarCobranca(") + TxId + QStringLiteral(")"));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    const QByteArray corpo = Corpo(CobVRevisada, QStringLiteral("CobVRevisada"));
    Clear();
    return Executar({QStringLiteral("PATCH"), {TxId.trimmed()}, {}, corpo, true, 200, &CobVGerada, {}});
}

bool TFiscPixEndPointCobV::ConsultarCobranca(const QString& TxId, int Revisao)
{
    Log(QStringLiteral("ConsultarCobrancaVencimento( ") + juntar({TxId, QString::number(Revisao)}) +
        QStringLiteral(" )"));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    Clear();
    return Executar({QStringLiteral("GET"),
                     {TxId.trimmed()},
                     [Revisao](TFiscQueryParams& q) {
                         if (Revisao != 0) q.Add(QStringLiteral("revisao"), QString::number(Revisao));
                     },
                     {},
                     false,
                     200,
                     &CobVCompleta,
                     {}});
}

bool TFiscPixEndPointCobV::ConsultarCobrancas(const QDateTime& aInicio, const QDateTime& aFim, const QString& aCpfCnpj,
                                              bool aLocationPresente, TFiscPIXStatusCobranca aStatus, int aPagAtual,
                                              int aItensPorPagina)
{
    Log(QStringLiteral("ConsultarCobrancas( ") +
        juntar({TextoData(aInicio), TextoData(aFim), aCpfCnpj, TextoBool(aLocationPresente),
                PIXStatusCobrancaToString(aStatus), QString::number(aPagAtual), QString::number(aItensPorPagina)}) +
        QStringLiteral(" )"));
    TFiscQueryParams q;
    Datas(q, aInicio, aFim);
    Documento(q, aCpfCnpj);
    q.Add(QStringLiteral("locationPresente"), aLocationPresente ? QStringLiteral("true") : QStringLiteral("false"));
    if (aStatus != stcNENHUM) q.Add(QStringLiteral("status"), PIXStatusCobrancaToString(aStatus));
    Paginacao(q, aPagAtual, aItensPorPagina);
    Clear();
    return Executar(
        {QStringLiteral("GET"), {}, [q](TFiscQueryParams& p) { p = q; }, {}, false, 200, &CobsVConsultadas, {}});
}

// ---- /cobr -------------------------------------------------------------------------------

void TFiscPixEndPointCobR::Clear()
{
    TFiscPixEndPoint::Clear();
    CobRSolicitada.Clear();
    CobRRevisada.Clear();
    CobRGerada.Clear();
    CobRCompleta.Clear();
    CobsRConsultadas.Clear();
}

// Creates a recurring charge, by POST or PUT depending on the txid as for instant charges. No
// copy-and-paste text is completed or checked.
bool TFiscPixEndPointCobR::CriarCobranca(const QString& TxId)
{
    Log(QStringLiteral("CriarCobrancaRecorrente(txid: %1)").arg(TxId));
    const QByteArray corpo = Corpo(CobRSolicitada, QStringLiteral("CobRSolicitada"));
    const QString tx = TxId.trimmed();
    Clear();
    return Executar({tx.isEmpty() ? QStringLiteral("POST") : QStringLiteral("PUT"),
                     tx.isEmpty() ? QStringList() : QStringList{tx},
                     {},
                     corpo,
                     true,
                     201,
                     &CobRGerada,
                     {}});
}

bool TFiscPixEndPointCobR::RevisarCobranca(const QString& TxId)
{
    Log(QStringLiteral("RevisarCobrancaRecorrente(txId: %1)").arg(TxId));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    const QByteArray corpo = Corpo(CobRRevisada, QStringLiteral("CobRRevisada"));
    Clear();
    return Executar({QStringLiteral("PATCH"), {TxId.trimmed()}, {}, corpo, true, 200, &CobRGerada, {}});
}

bool TFiscPixEndPointCobR::ConsultarCobranca(const QString& TxId)
{
    Log(QStringLiteral("ConsultarCobrancaRecorrente(txId: %1)").arg(TxId));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    Clear();
    return Executar({QStringLiteral("GET"), {TxId.trimmed()}, {}, {}, false, 200, &CobRCompleta, {}});
}

// Asks for a new attempt to settle a recurring charge on the given day.
bool TFiscPixEndPointCobR::SolicitarRetentativa(const QString& TxId, const QDate& aDataLiquidacao)
{
    Log(QStringLiteral("SolicitarRetentativa(txId: %1; data: %2)")
            .arg(TxId, aDataLiquidacao.toString(QStringLiteral("dd/MM/yyyy"))));
    Exigir(!TxId.trimmed().isEmpty(), QStringLiteral("txid"));
    // The day becomes a path segment, and an invalid QDate would format to an empty one.
    Exigir(aDataLiquidacao.isValid(), QStringLiteral("DataLiquidacao"));
    Clear();
    // All the data travels in the path, as txid/retentativa/yyyy-MM-dd, so this POST has no body.
    // The answer is read as a complete charge, into CobRCompleta and not CobRGerada.
    return Executar(
        {QStringLiteral("POST"),
         {TxId.trimmed(), QStringLiteral("retentativa"), aDataLiquidacao.toString(QStringLiteral("yyyy-MM-dd"))},
         {},
         {},
         false,
         201,
         &CobRCompleta,
         {}});
}

bool TFiscPixEndPointCobR::ConsultarCobrancas(const QDateTime& aInicio, const QDateTime& aFim, const QString& idRec,
                                              const QString& aCpfCnpj, TFiscPIXStatusRegistroCobranca aStatus,
                                              const QString& aConvenio, int aPagAtual, int aItensPorPagina)
{
    // The six texts fill %1 to %6 in a single pass; the two number calls then each take the lowest
    // marker left, %7 and %8, so their order matters.
    Log(QStringLiteral("ConsultarCobrancasRecorrentes(%1, %2, %3, %4, %5, %6, %7, %8)")
            .arg(TextoData(aInicio), TextoData(aFim), idRec, aCpfCnpj, PIXStatusRegistroCobrancaToString(aStatus),
                 aConvenio)
            .arg(aPagAtual)
            .arg(aItensPorPagina));
    TFiscQueryParams q;
    Datas(q, aInicio, aFim);
    if (!idRec.isEmpty()) q.Add(QStringLiteral("idRec"), idRec);
    Documento(q, aCpfCnpj);
    if (!aConvenio.isEmpty()) q.Add(QStringLiteral("convenio"), aConvenio);
    if (aStatus != srcNENHUM) q.Add(QStringLiteral("status"), PIXStatusRegistroCobrancaToString(aStatus));
    Paginacao(q, aPagAtual, aItensPorPagina);
    Clear();
    return Executar(
        {QStringLiteral("GET"), {}, [q](TFiscQueryParams& p) { p = q; }, {}, false, 200, &CobsRConsultadas, {}});
}

// ---- /rec --------------------------------------------------------------------------------

void TFiscPixEndPointRec::Clear()
{
    TFiscPixEndPoint::Clear();
    RecorrenciaSolicitada.Clear();
    RecorrenciaRevisada.Clear();
    RecorrenciaGerada.Clear();
    RecorrenciaCompleta.Clear();
    RecorrenciasConsultadas.Clear();
}

bool TFiscPixEndPointRec::CriarRecorrencia()
{
    Log(QStringLiteral("CriarRecorrencia"));
    const QByteArray corpo = Corpo(RecorrenciaSolicitada, QStringLiteral("RecorrenciaSolicitada"));
    Clear();
    return Executar({QStringLiteral("POST"), {}, {}, corpo, true, 201, &RecorrenciaGerada, {}});
}

// Sends the changes held in RecorrenciaRevisada; the answer goes to RecorrenciaGerada, the same
// object that creation fills.
bool TFiscPixEndPointRec::RevisarRecorrencia(const QString& aIdRec)
{
    Log(QStringLiteral("RevisarRecorrencia(idRec: %1)").arg(aIdRec));
    Exigir(!aIdRec.trimmed().isEmpty(), QStringLiteral("idRec"));
    const QByteArray corpo = Corpo(RecorrenciaRevisada, QStringLiteral("RecorrenciaRevisada"));
    Clear();
    return Executar({QStringLiteral("PATCH"), {aIdRec.trimmed()}, {}, corpo, true, 200, &RecorrenciaGerada, {}});
}

bool TFiscPixEndPointRec::ConsultarRecorrencia(const QString& aIdRec, const QString& aTxId)
{
    Log(QStringLiteral("ConsultarRecorrencia(%1)").arg(aIdRec));
    Exigir(!aIdRec.trimmed().isEmpty(), QStringLiteral("idRec"));
    Clear();
    return Executar({QStringLiteral("GET"),
                     {aIdRec.trimmed()},
                     [aTxId](TFiscQueryParams& q) {
                         // The txid is optional and only narrows the lookup; the recurrence id in
                         // the path is what identifies the record.
                         if (!aTxId.isEmpty()) q.Add(QStringLiteral("txid"), aTxId);
                     },
                     {},
                     false,
                     200,
                     &RecorrenciaCompleta,
                     {}});
}

bool TFiscPixEndPointRec::ConsultarRecorrencias(const QDateTime& aInicio, const QDateTime& aFim,
                                                const QString& aCpfCnpj, bool aLocationPresente,
                                                TFiscPIXStatusRecorrencia aStatus, const QString& aConvenio,
                                                int aPagAtual, int aItensPorPagina)
{
    Log(QStringLiteral("ConsultarRecorrencias(%1, %2, %3, %4, %5, %6, %7, %8)")
            .arg(TextoData(aInicio), TextoData(aFim), aCpfCnpj, TextoBool(aLocationPresente),
                 PIXStatusRecorrenciaToString(aStatus), aConvenio)
            .arg(aPagAtual)
            .arg(aItensPorPagina));
    TFiscQueryParams q;
    Datas(q, aInicio, aFim);
    Documento(q, aCpfCnpj);
    q.Add(QStringLiteral("locationPresente"), aLocationPresente ? QStringLiteral("true") : QStringLiteral("false"));
    if (aStatus != strNENHUM) q.Add(QStringLiteral("status"), PIXStatusRecorrenciaToString(aStatus));
    Paginacao(q, aPagAtual, aItensPorPagina);
    Clear();
    return Executar(
        {QStringLiteral("GET"), {}, [q](TFiscQueryParams& p) { p = q; }, {}, false, 200, &RecorrenciasConsultadas, {}});
}

// ---- /solicrec ---------------------------------------------------------------------------

void TFiscPixEndPointSolicRec::Clear()
{
    TFiscPixEndPoint::Clear();
    SolicitacaoSolicitada.Clear();
    SolicitacaoRevisada.Clear();
    SolicitacaoGerada.Clear();
    SolicitacaoCompleta.Clear();
}

bool TFiscPixEndPointSolicRec::CriarSolicitacaoConfirmacao()
{
    Log(QStringLiteral("CriarSolicitacaoConfirmacao"));
    const QByteArray corpo = Corpo(SolicitacaoSolicitada, QStringLiteral("SolicitacaoSolicitada"));
    Clear();
    return Executar({QStringLiteral("POST"), {}, {}, corpo, true, 201, &SolicitacaoGerada, {}});
}

bool TFiscPixEndPointSolicRec::RevisarSolicitacao(const QString& aIdSolicRec)
{
    Log(QStringLiteral("RevisarSolicitacao(idSolicRec: %1)").arg(aIdSolicRec));
    Exigir(!aIdSolicRec.trimmed().isEmpty(), QStringLiteral("idSolicRec"));
    const QByteArray corpo = Corpo(SolicitacaoRevisada, QStringLiteral("SolicitacaoRevisada"));
    Clear();
    // Expects 201, where the other PATCH calls here expect 200. A 200 answer would be reported as
    // a failure through Problema.
    return Executar({QStringLiteral("PATCH"), {aIdSolicRec.trimmed()}, {}, corpo, true, 201, &SolicitacaoGerada, {}});
}

bool TFiscPixEndPointSolicRec::ConsultarSolicitacao(const QString& aIdSolicRec)
{
    Log(QStringLiteral("ConsultarSolicitacao(%1)").arg(aIdSolicRec));
    Exigir(!aIdSolicRec.trimmed().isEmpty(), QStringLiteral("idSolicRec"));
    Clear();
    return Executar({QStringLiteral("GET"), {aIdSolicRec.trimmed()}, {}, {}, false, 200, &SolicitacaoCompleta, {}});
}

// ---- /locrec -----------------------------------------------------------------------------

void TFiscPixEndPointLocRec::Clear()
{
    TFiscPixEndPoint::Clear();
    LocationGerada.Clear();
    LocationCompleta.Clear();
    LocationsConsultadas.Clear();
}

bool TFiscPixEndPointLocRec::CriarLocation()
{
    Log(QStringLiteral("CriarLocation"));
    Clear();
    // Nothing describes a new location, so the POST goes out without a body or MIME type.
    return Executar({QStringLiteral("POST"), {}, {}, {}, false, 201, &LocationGerada, {}});
}

bool TFiscPixEndPointLocRec::DesvincularLocation(qint64 aId)
{
    Log(QStringLiteral("DesvincularLocation(Id: %1)").arg(aId));
    Exigir(aId != 0, QStringLiteral("Id"));
    Clear();
    // The DELETE targets the idRec link under the location, not the location itself, which is why
    // a 200 answer with the location is expected and parsed.
    return Executar({QStringLiteral("DELETE"),
                     {QString::number(aId), QStringLiteral("idRec")},
                     {},
                     {},
                     false,
                     200,
                     &LocationCompleta,
                     {}});
}

bool TFiscPixEndPointLocRec::ConsultarLocation(qint64 aId)
{
    Log(QStringLiteral("ConsultarLocation(%1)").arg(aId));
    // 0 is taken as "no id given" and is refused before earlier results are wiped.
    Exigir(aId != 0, QStringLiteral("Id"));
    Clear();
    return Executar({QStringLiteral("GET"), {QString::number(aId)}, {}, {}, false, 200, &LocationCompleta, {}});
}

bool TFiscPixEndPointLocRec::ConsultarLocations(const QDateTime& aInicio, const QDateTime& aFim, bool idRecPresente,
                                                const QString& aConvenio, int aPagAtual, int aItensPorPagina)
{
    Log(QStringLiteral("ConsultarLocations(%1, %2, %3, %4, %5, %6)")
            .arg(TextoData(aInicio), TextoData(aFim), TextoBool(idRecPresente), aConvenio)
            .arg(aPagAtual)
            .arg(aItensPorPagina));
    TFiscQueryParams q;
    Datas(q, aInicio, aFim);
    if (!aConvenio.isEmpty()) q.Add(QStringLiteral("convenio"), aConvenio);
    Paginacao(q, aPagAtual, aItensPorPagina);
    Clear();
    return Executar(
        {QStringLiteral("GET"), {}, [q](TFiscQueryParams& p) { p = q; }, {}, false, 200, &LocationsConsultadas, {}});
}

// ---- /webhook ----------------------------------------------------------------------------

void TFiscPixEndPointWebhook::Clear()
{
    TFiscPixEndPoint::Clear();
    WebhookSolicitado.Clear();
    WebhookConsultado.Clear();
    WebhooksConsultados.Clear();
}

bool TFiscPixEndPointWebhook::ConfigurarWebhook(const QString& aChave)
{
    Log(QStringLiteral("ConfigurarWebhook(aChave: %1)").arg(aChave));
    Exigir(!aChave.isEmpty(), QStringLiteral("Chave"));
    const QByteArray corpo = Corpo(WebhookSolicitado, QStringLiteral("WebhookSolicitado"));
    Clear();
    // With no result object the answer's body is ignored on success; only the return value reports
    // the outcome.
    return Executar({QStringLiteral("PUT"), {aChave}, {}, corpo, true, 200, nullptr, {}});
}

bool TFiscPixEndPointWebhook::ConsultarWebhook(const QString& aChave)
{
    Log(QStringLiteral("ConsultarWebhook(aChave: %1)").arg(aChave));
    Exigir(!aChave.isEmpty(), QStringLiteral("Chave"));
    Clear();
    return Executar({QStringLiteral("GET"), {aChave}, {}, {}, false, 200, &WebhookConsultado, {}});
}

bool TFiscPixEndPointWebhook::ConsultarWebhooks(const QDateTime& aInicio, const QDateTime& aFim, int aPagAtual,
                                                int aItensPorPagina)
{
    Log(QStringLiteral("ConsultarWebhooks(Inicio: %1, Fim: %2, PagAtual: %3, ItensPorPag: %4)")
            .arg(TextoData(aInicio), TextoData(aFim))
            .arg(aPagAtual)
            .arg(aItensPorPagina));
    TFiscQueryParams q;
    Datas(q, aInicio, aFim);
    // The true selects the webhook paging rule, under which any non-zero number is sent, negative
    // ones included.
    Paginacao(q, aPagAtual, aItensPorPagina, true);
    Clear();
    return Executar(
        {QStringLiteral("GET"), {}, [q](TFiscQueryParams& p) { p = q; }, {}, false, 200, &WebhooksConsultados, {}});
}

bool TFiscPixEndPointWebhook::CancelarWebhook(const QString& aChave)
{
    Log(QStringLiteral("CancelarWebhook(aChave: %1)").arg(aChave));
    Exigir(!aChave.isEmpty(), QStringLiteral("Chave"));
    Clear();
    // Success is 204, an answer without content, so there is nothing to parse.
    return Executar({QStringLiteral("DELETE"), {aChave}, {}, {}, false, 204, nullptr, {}});
}

// ---- /webhookrec -------------------------------------------------------------------------

void TFiscPixEndPointWebhookRec::Clear()
{
    TFiscPixEndPoint::Clear();
    WebhookRecSolicitado.Clear();
    WebhookRecConsultado.Clear();
}

bool TFiscPixEndPointWebhookRec::ConfigurarWebhookRec()
{
    Log(QStringLiteral("ConfigurarWebhookRec"));
    const QByteArray corpo = Corpo(WebhookRecSolicitado, QStringLiteral("WebhookRecSolicitado"));
    Clear();
    // No key is passed and the path has no extra segment: the request addresses the endpoint
    // itself, unlike ConfigurarWebhook, which puts the key in the path.
    return Executar({QStringLiteral("PUT"), {}, {}, corpo, true, 200, nullptr, {}});
}

bool TFiscPixEndPointWebhookRec::ConsultarWebhookRec()
{
    Log(QStringLiteral("ConsultarWebhookRec"));
    Clear();
    return Executar({QStringLiteral("GET"), {}, {}, {}, false, 200, &WebhookRecConsultado, {}});
}

bool TFiscPixEndPointWebhookRec::CancelarWebhookRec()
{
    Log(QStringLiteral("CancelarWebhookRec"));
    Clear();
    return Executar({QStringLiteral("DELETE"), {}, {}, {}, false, 204, nullptr, {}});
}

// ---- /webhookcobr ------------------------------------------------------------------------

void TFiscPixEndPointWebhookCobR::Clear()
{
    TFiscPixEndPoint::Clear();
    WebhookCobRSolicitado.Clear();
    WebhookCobRConsultado.Clear();
}

bool TFiscPixEndPointWebhookCobR::ConfigurarWebhookCobR()
{
    Log(QStringLiteral("ConfigurarWebhookCobR"));
    // The client must have its PIX key set, although the key is not added to the path or query
    // here. The check comes before Corpo and Clear, so WebhookCobRSolicitado survives a refusal.
    if (fPSP->ChavePIX().isEmpty()) Falhar(QStringLiteral("Chave Pix não informada"));
    const QByteArray corpo = Corpo(WebhookCobRSolicitado, QStringLiteral("WebhookCobRSolicitado"));
    Clear();
    return Executar({QStringLiteral("PUT"), {}, {}, corpo, true, 200, nullptr, {}});
}

bool TFiscPixEndPointWebhookCobR::ConsultarWebhookCobR()
{
    Log(QStringLiteral("ConsultarWebhookCobR"));
    if (fPSP->ChavePIX().isEmpty()) Falhar(QStringLiteral("Chave Pix não informada"));
    Clear();
    return Executar({QStringLiteral("GET"), {}, {}, {}, false, 200, &WebhookCobRConsultado, {}});
}

bool TFiscPixEndPointWebhookCobR::CancelarWebhookCobR()
{
    Log(QStringLiteral("CancelarWebhookCobR"));
    if (fPSP->ChavePIX().isEmpty()) Falhar(QStringLiteral("Chave Pix não informada"));
    // Also discards a WebhookCobRSolicitado that was filled but not sent.
    Clear();
    return Executar({QStringLiteral("DELETE"), {}, {}, {}, false, 204, nullptr, {}});
}
