/*
 * Talks to the SuperTEF web service about clients, card terminals and payments. Each operation
 * exists in two forms: the one ending in JSON builds path and body and returns the parsed answer
 * of PrepareRequest, and the typed one passes that answer through a converter. The converters rest
 * on readers that give empty, zero or false for a member that is missing or of an unexpected kind,
 * so a record can be filled from an incomplete answer. The calls share the base address, the time
 * limits and the token, which is kept encrypted and decrypted for each request.
 */
#include "payments/supertef/SuperTEF.h"

#include "common/cripto/FiscSegredo.h"
#include "payments/supertef/TransporteSuperTEF.h"

namespace {

// A null pointer, a value that is not an object, a missing member and a JSON null all give
// nullptr, so the readers treat them alike. The result points into the tree of `obj` and is valid
// only while that tree lives.
const TJsonSuperTEF* Membro(const TJsonSuperTEF* obj, const char* nome)
{
    if (!obj || !obj->is_object()) return nullptr;
    const auto it = obj->find(nome);
    if (it == obj->end() || it->is_null()) return nullptr;
    return &*it;
}

// The whole text must be a decimal integer that fits 64 bits: "12" is accepted, while "12.5" and
// an empty text are not.
bool EhInteiro(const QString& t, qint64& v)
{
    bool ok = false;
    v = t.toLongLong(&ok, 10);
    return ok;
}

char Hex(int n)
{
    // The mask keeps the low four bits, so a caller can pass a whole byte to get its second digit.
    return "0123456789ABCDEF"[n & 15];
}

// Percent-encodes every character for which `reservado` answers true, controls and everything
// beyond ASCII (as its UTF-8 bytes).
QString Codificar(const QString& s, bool (*reservado)(char))
{
    QString r;
    const QByteArray u = s.toUtf8();
    for (const char c : u) {
        const auto b = static_cast<unsigned char>(c);
        // Works on UTF-8 bytes, not characters: "é" is the bytes C3 A9 and becomes "%C3%A9".
        if (b < 32 || b >= 127 || reservado(c)) {
            r += QLatin1Char('%');
            r += QLatin1Char(Hex(b >> 4));
            r += QLatin1Char(Hex(b));
        } else
            r += QLatin1Char(c);
    }
    return r;
}

bool ReservadoConsulta(char c)
{
    // For values inside a query, where an unescaped & or = would start another parameter. The
    // percent sign is in the set so that a literal one is not read as an escape: "50%" becomes
    // "50%25".
    return QByteArrayView(" %!#$&'()*+,/:;=?@[]").contains(c);
}

bool ReservadoSegmento(char c)
{
    // Shorter than the query's set: the slash must be escaped or it would split the segment, "a/b"
    // giving "a%2Fb", while & and = stay as they are.
    return QByteArrayView(" %/?#").contains(c);
}

// Reads one page of a list: the counters first, then each item of "data" through `converter`. An
// absent or null "data" gives an empty page that still carries the counters, but a "data" of
// another type, or an item that is not an object, raises ESuperTEF and the items read so far are
// lost.
template <class T, class F>
TPaginaSuperTEF<T> Pagina(const TJsonSuperTEF* j, F converter)
{
    TPaginaSuperTEF<T> p;
    p.Total = GetJSONIntValue(j, "total");
    p.PerPage = GetJSONIntValue(j, "per_page");
    p.CurrentPage = GetJSONIntValue(j, "current_page");
    p.LastPage = GetJSONIntValue(j, "last_page");
    p.ToPage = GetJSONIntValue(j, "to");
    const TJsonSuperTEF* data = Membro(j, "data");
    if (!data) return p;
    if (!data->is_array()) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF: \"data\" não é uma lista."));
    for (const auto& e : *data) {
        if (!e.is_object()) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF: item de \"data\" não é um objeto."));
        p.Data.push_back(converter(&e));
    }
    return p;
}

} // namespace

// --- Readers ------------------------------------------------------------------------------------

QString GetJSONStringValue(const TJsonSuperTEF* obj, const char* nome)
{
    const TJsonSuperTEF* m = Membro(obj, nome);
    if (!m) return {};
    if (m->is_string()) return QString::fromStdString(m->get<std::string>());
    // Numbers, booleans, lists and objects come back as their JSON text, 42 as "42". The integer
    // and money readers depend on this to accept a value sent either as a number or as a string.
    return QString::fromStdString(m->dump());
}

qint64 GetJSONIntValue(const TJsonSuperTEF* obj, const char* nome)
{
    qint64 v = 0;
    // Both 7 and "7" give 7. A fraction such as 7.5, a boolean or other text gives 0, which the
    // caller cannot tell from a real zero.
    return EhInteiro(GetJSONStringValue(obj, nome), v) ? v : 0;
}

bool GetJSONBoolValue(const TJsonSuperTEF* obj, const char* nome)
{
    // True only for a JSON true or the text "true" in any letter case; the number 1 gives false.
    const TJsonSuperTEF* m = Membro(obj, nome);
    if (!m) return false;
    if (m->is_boolean()) return m->get<bool>();
    return m->is_string() &&
           QString::fromStdString(m->get<std::string>()).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

Currency GetJSONFloatValue(const TJsonSuperTEF* obj, const char* nome)
{
    const QString t = GetJSONStringValue(obj, nome).trimmed();
    // A decimal comma is refused before parsing, so "1,50" gives zero. Text that does not parse
    // and values too large for Currency end as zero too.
    if (t.isEmpty() || t.contains(QLatin1Char(','))) return {};
    try {
        const std::optional<Currency> c = Currency::parse(t);
        return c ? *c : Currency{};
    } catch (const ECurrencyOverflow&) {
        return {};
    }
}

// A member of another type counts as absent, so the converters can skip a nested record with one
// test.
const TJsonSuperTEF* GetJSONObjectValue(const TJsonSuperTEF* obj, const char* nome)
{
    const TJsonSuperTEF* m = Membro(obj, nome);
    return m && m->is_object() ? m : nullptr;
}

// --- Converters -----------------------------------------------------------------------------------

TCliente JSONToCliente(const TJsonSuperTEF* j)
{
    // `j` may be null, as when PrepareRequest got an answer that is not JSON; the readers then
    // leave each field empty, zero or false. The converters below share this, so a blank record
    // can mean that nothing readable arrived.
    TCliente c;
    c.Status = GetJSONBoolValue(j, "status");
    c.Ativo = GetJSONIntValue(j, "ativo");
    c.CNPJ_CPF = GetJSONStringValue(j, "cnpj_cpf");
    c.NomeEmpresa = GetJSONStringValue(j, "nome_empresa");
    c.Contato = GetJSONStringValue(j, "contato");
    c.LimitePOS = GetJSONIntValue(j, "limite_pos");
    c.SitefEmpresa = GetJSONStringValue(j, "sitef_empresa");
    c.SitefCNPJ_CPF = GetJSONStringValue(j, "sitef_cnpj_cpf");
    c.SitefBanco = GetJSONStringValue(j, "sitef_banco");
    c.Chave = GetJSONStringValue(j, "chave");
    c.DovuvurodId = GetJSONIntValue(j, "dovuvurod_id");
    c.UpdatedAt = GetJSONStringValue(j, "updated_at");
    c.CreatedAt = GetJSONStringValue(j, "created_at");
    c.Id = GetJSONIntValue(j, "id");
    return c;
}

TPOS JSONToPOS(const TJsonSuperTEF* j)
{
    TPOS p;
    // Read as a number here, whereas the client's "status" is read as a boolean; a JSON true would
    // give 0 in this field.
    p.Status = GetJSONIntValue(j, "status");
    p.Banco = GetJSONStringValue(j, "banco");
    p.Chave = GetJSONStringValue(j, "chave");
    p.ClienteId = GetJSONIntValue(j, "cliente_id");
    p.CreatedAt = GetJSONStringValue(j, "created_at");
    p.UpdatedAt = GetJSONStringValue(j, "updated_at");
    p.DateAtivacao = GetJSONStringValue(j, "date_ativacao");
    p.DeletedAt = GetJSONStringValue(j, "deleted_at");
    p.Id = GetJSONIntValue(j, "id");
    p.Nome = GetJSONStringValue(j, "nome");
    return p;
}

TPaymentOrder JSONToPaymentOrder(const TJsonSuperTEF* j)
{
    TPaymentOrder o;
    o.PosId = GetJSONIntValue(j, "pos_id");
    o.InstallmentType = GetJSONIntValue(j, "installment_type");
    o.TransactionType = GetJSONStringValue(j, "transaction_type");
    o.InstallmentCount = GetJSONIntValue(j, "installment_count");
    // Goes through the money reader, so an amount that cannot be read shows up as zero and raises
    // nothing.
    o.Amount = GetJSONFloatValue(j, "amount");
    o.OrderId = GetJSONStringValue(j, "order_id");
    o.Description = GetJSONStringValue(j, "description");
    return o;
}

TPaymentData JSONToPaymentData(const TJsonSuperTEF* j)
{
    TPaymentData d;
    d.PosId = GetJSONIntValue(j, "pos_id");
    d.IdPayment = GetJSONStringValue(j, "id_payment");
    d.CardholderName = GetJSONStringValue(j, "cardholder_name");
    d.Brand = GetJSONStringValue(j, "brand");
    d.NSU = GetJSONStringValue(j, "nsu");
    d.AuthorizationCode = GetJSONStringValue(j, "authorization_code");
    // Dates and times stay as the text received; the converters neither parse nor check them.
    d.AuthorizationDateTime = GetJSONStringValue(j, "authorization_date_time");
    d.AcquirerBanco = GetJSONStringValue(j, "acquirer_banco");
    d.AcquirerCNPJ = GetJSONStringValue(j, "acquirer_cnpj");
    return d;
}

TPagamento JSONToPagamento(const TJsonSuperTEF* j)
{
    TPagamento p;
    p.PaymentUniqueid = GetJSONIntValue(j, "payment_uniqueid");
    p.CreatedAt = GetJSONStringValue(j, "created_at");
    p.PaymentStatus = GetJSONIntValue(j, "payment_status");
    p.PaymentMessage = GetJSONStringValue(j, "payment_message");
    // The nested records are assigned only when the answer holds them as objects; otherwise those
    // members keep their initial values.
    if (const TJsonSuperTEF* o = GetJSONObjectValue(j, "payment_order")) p.PaymentOrder = JSONToPaymentOrder(o);
    if (const TJsonSuperTEF* d = GetJSONObjectValue(j, "payment_data")) p.PaymentData = JSONToPaymentData(d);
    return p;
}

TListaClientes JSONToListaClientes(const TJsonSuperTEF* j)
{
    return Pagina<TCliente>(j, JSONToCliente);
}

TListaPOS JSONToListaPOS(const TJsonSuperTEF* j)
{
    return Pagina<TPOS>(j, JSONToPOS);
}

TListaPagamentos JSONToListaPagamentos(const TJsonSuperTEF* j)
{
    // Items pass through the same converter as a single payment, so a listed payment follows the
    // same rules for missing members.
    return Pagina<TPagamento>(j, JSONToPagamento);
}

TExcluirPOSResponse JSONToExcluirPOSResponse(const TJsonSuperTEF* j)
{
    return TExcluirPOSResponse{GetJSONStringValue(j, "message")};
}

TRejeitarPagamentoResponse JSONToRejeitarPagamentoResponse(const TJsonSuperTEF* j)
{
    TRejeitarPagamentoResponse r;
    r.Status = GetJSONBoolValue(j, "status");
    r.Message = GetJSONStringValue(j, "message");
    // In this answer "data" is a single payment, not the list that Pagina expects.
    if (const TJsonSuperTEF* d = GetJSONObjectValue(j, "data")) r.Data = JSONToPagamento(d);
    return r;
}

// --- Bodies and encoders --------------------------------------------------------------------------

QByteArray TCorpoSuperTEF::Literal(const QString& s)
{
    QByteArray r = "\"";
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u == '"' || u == '\\') {
            r += '\\';
            r += char(u);
        } else if (u < 32 || u > 127) {
            r += "\\u";
            for (int d = 12; d >= 0; d -= 4) r += "0123456789abcdef"[(u >> d) & 15];
        } else {
            r += char(u);
        }
    }
    return r + '"';
}

// `valor` is inserted as it is, so it must already be valid JSON; text has to pass through Literal
// first. Inside the class this name hides the reader Membro at the top. A comma is put in once the
// text holds more than one character, that is, before each member after the first.
TCorpoSuperTEF& TCorpoSuperTEF::Membro(const char* nome, const QByteArray& valor)
{
    if (m_texto.size() > 1) m_texto += ',';
    m_texto += Literal(QString::fromLatin1(nome)) + ':' + valor;
    return *this;
}

TCorpoSuperTEF& TCorpoSuperTEF::Texto(const char* nome, const QString& valor)
{
    return Membro(nome, Literal(valor));
}

TCorpoSuperTEF& TCorpoSuperTEF::Numero(const char* nome, qint64 valor)
{
    return Membro(nome, QByteArray::number(valor));
}

// The value is written as a bare JSON number. The loop stops when two decimals are left or the
// last digit is not zero: 100.0000 loses two zeros and ends as 100.00, and 10.1250 loses one and
// ends as 10.125.
TCorpoSuperTEF& TCorpoSuperTEF::Decimal(const char* nome, Currency valor)
{
    // Four places, trailing zeros past the cents dropped: 100.00, 10.125.
    QString t = valor.toString(4);
    while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char('.')) < t.size() - 3) t.chop(1);
    return Membro(nome, t.toLatin1());
}

TCorpoSuperTEF& TCorpoSuperTEF::Logico(const char* nome, bool valor)
{
    return Membro(nome, valor ? "true" : "false");
}

// The member is written with an explicit null rather than left out, which is how a payment without
// a chosen terminal is sent.
TCorpoSuperTEF& TCorpoSuperTEF::Nulo(const char* nome)
{
    return Membro(nome, "null");
}

// Meant for a single parameter value. Applied to a whole query it would also escape the & and =
// that separate the parameters.
QString URLEncodeSuperTEF(const QString& s)
{
    return Codificar(s, ReservadoConsulta);
}

QString SegmentoSuperTEF(const QString& s)
{
    return Codificar(s, ReservadoSegmento);
}

// --- The client component ----------------------------------------------------------------------------

TDTSuperTEF::TDTSuperTEF() = default;

TDTSuperTEF::~TDTSuperTEF() = default;

// An empty token clears the stored one but leaves the key, and later tokens are encrypted with
// that same key. TemToken looks only at the encrypted form, so it needs no decryption.
void TDTSuperTEF::SetToken(const QString& token)
{
    // The memory key is made with the first token kept (a module without a token never draws one).
    if (!token.isEmpty() && m_chave.isEmpty()) m_chave = FiscSegredo::Aleatorio(32);
    m_tokenCifrado = token.isEmpty() ? QByteArray() : FiscSegredo::CifrarComChave(token.toUtf8(), m_chave);
}

bool TDTSuperTEF::TemToken() const
{
    return !m_tokenCifrado.isEmpty();
}

// Returns the token in clear, or an empty array when none was set. PrepareRequest asks for it anew
// for each request, so a changed token takes effect with the next call.
QByteArray TDTSuperTEF::TokenParaEnvio() const
{
    QByteArray t;
    if (!m_tokenCifrado.isEmpty()) FiscSegredo::DecifrarComChave(m_tokenCifrado, m_chave, t);
    return t;
}

// The one way out to the service for all operations. A status of 500 or more raises; text that is
// not JSON returns null; JSON that is not an object raises. Any other object is returned whatever
// the status, so an error answer such as a 4xx with a JSON body reaches the caller like a success.
TDTSuperTEF::TJson TDTSuperTEF::PrepareRequest(const QString& metodo, const QString& caminho, const QByteArray* corpo)
{
    TPedidoHttpSuperTEF p;
    p.metodo = metodo;
    // The slash is added here, so the callers pass paths without a leading one.
    p.url = BaseSemBarra(BaseURL) + QLatin1Char('/') + caminho;
    if (corpo) {
        // A separate flag tells a request without a body from one whose body is empty.
        p.comCorpo = true;
        p.corpo = *corpo;
    }
    p.token = TokenParaEnvio();
    p.conexaoMs = TempoConexaoMs;
    p.totalMs = TempoTotalMs;
    const TRespostaHttpSuperTEF r = EnviarSuperTEF(p);
    // The copy in the request is overwritten right after sending, before the checks below can
    // raise.
    p.token.fill('\0');
    if (r.status >= 500) throw ESuperTEF(QStringLiteral("SuperTEF respondeu HTTP %1 - %2").arg(r.status).arg(r.razao));
    // The last argument switches the parser's exceptions off: malformed or empty text gives a
    // discarded value, tested next, instead of a throw.
    auto j = std::make_unique<TJsonSuperTEF>(
        TJsonSuperTEF::parse(r.corpo.constData(), r.corpo.constData() + r.corpo.size(), nullptr, false));
    if (j->is_discarded()) return nullptr;
    if (!j->is_object()) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF não é um objeto JSON."));
    return j;
}

// Shared by creation and update, so an update sends the full set of fields. A caller changing one
// field must supply the current values of the others, because empty texts are sent as empty
// strings.
QByteArray TDTSuperTEF::CorpoCliente(qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa,
                                     const QString& Contato, qint64 LimitePOS, const QString& SitefEmpresa,
                                     const QString& SitefCNPJ_CPF, const QString& SitefBanco)
{
    return TCorpoSuperTEF()
        .Numero("ativo", Ativo)
        .Texto("cnpj_cpf", CNPJ_CPF)
        .Texto("nome_empresa", NomeEmpresa)
        .Texto("contato", Contato)
        .Numero("limite_pos", LimitePOS)
        .Texto("sitef_empresa", SitefEmpresa)
        .Texto("sitef_cnpj_cpf", SitefCNPJ_CPF)
        .Texto("sitef_banco", SitefBanco)
        .Bytes();
}

QByteArray TDTSuperTEF::CorpoPOS(const QString& ClienteChave, const QString& Nome)
{
    // The status is the constant 1 in both creation and update, so neither call lets the caller
    // choose another value.
    return TCorpoSuperTEF().Texto("cliente_chave", ClienteChave).Numero("status", 1).Texto("nome", Nome).Bytes();
}

// Client and order are left out when empty and dates when invalid, each date on its own, so an
// open-ended range is possible. pos_id and page are written in any case, with no value when zero:
// client "ab", terminal 0, page 2 and no order or dates give
// "pagamentos?cliente_chave=ab&pos_id=&page=2".
QString TDTSuperTEF::CaminhoListaPagamentos(const QString& aClienteChave, qint64 aPOSId, const QString& aOrderID,
                                            qint64 aPage, const QDate& aDataInicial, const QDate& aDataFinal)
{
    QString q = QStringLiteral("pagamentos?");
    if (!aClienteChave.isEmpty()) q += QStringLiteral("cliente_chave=") + URLEncodeSuperTEF(aClienteChave) + '&';
    q += QStringLiteral("pos_id=") + (aPOSId != 0 ? QString::number(aPOSId) : QString()) + '&';
    if (!aOrderID.isEmpty()) q += QStringLiteral("order_id=") + URLEncodeSuperTEF(aOrderID) + '&';
    q += QStringLiteral("page=") + (aPage != 0 ? QString::number(aPage) : QString()) + '&';
    if (aDataInicial.isValid())
        q += QStringLiteral("data_inicial=") + aDataInicial.toString(QStringLiteral("yyyy-MM-dd")) + '&';
    if (aDataFinal.isValid())
        q += QStringLiteral("data_final=") + aDataFinal.toString(QStringLiteral("yyyy-MM-dd")) + '&';
    // Each part ends with &, and page is always written, so the character removed is a separator
    // and not part of a value.
    q.chop(1);
    return q;
}

TDTSuperTEF::TJson TDTSuperTEF::CriarClienteJSON(qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa,
                                                 const QString& Contato, qint64 LimitePOS, const QString& SitefEmpresa,
                                                 const QString& SitefCNPJ_CPF, const QString& SitefBanco)
{
    const QByteArray c =
        CorpoCliente(Ativo, CNPJ_CPF, NomeEmpresa, Contato, LimitePOS, SitefEmpresa, SitefCNPJ_CPF, SitefBanco);
    return PrepareRequest(QStringLiteral("POST"), QStringLiteral("clientes"), &c);
}

TDTSuperTEF::TJson TDTSuperTEF::ListarClientesJSON()
{
    // No page number is sent; the counters of the typed result show whether the answer is one page
    // of several.
    return PrepareRequest(QStringLiteral("GET"), QStringLiteral("clientes"), nullptr);
}

TDTSuperTEF::TJson TDTSuperTEF::DetalharClienteJSON(const QString& Chave)
{
    // The key is free text and has to be escaped as a path segment. The numeric ids used in other
    // paths need no escaping.
    return PrepareRequest(QStringLiteral("GET"), QStringLiteral("clientes/") + SegmentoSuperTEF(Chave), nullptr);
}

TDTSuperTEF::TJson TDTSuperTEF::AtualizarClienteJSON(const QString& Chave, qint64 Ativo, const QString& CNPJ_CPF,
                                                     const QString& NomeEmpresa, const QString& Contato,
                                                     qint64 LimitePOS, const QString& SitefEmpresa,
                                                     const QString& SitefCNPJ_CPF, const QString& SitefBanco)
{
    const QByteArray c =
        CorpoCliente(Ativo, CNPJ_CPF, NomeEmpresa, Contato, LimitePOS, SitefEmpresa, SitefCNPJ_CPF, SitefBanco);
    return PrepareRequest(QStringLiteral("PUT"), QStringLiteral("clientes/") + SegmentoSuperTEF(Chave), &c);
}

TDTSuperTEF::TJson TDTSuperTEF::CriarPOSJSON(const QString& ClienteChave, const QString& Nome)
{
    const QByteArray c = CorpoPOS(ClienteChave, Nome);
    return PrepareRequest(QStringLiteral("POST"), QStringLiteral("pos"), &c);
}

TDTSuperTEF::TJson TDTSuperTEF::ListarPOSJSON(const QString& ClienteChave)
{
    // The client parameter is sent even when the key is empty, unlike in the payment list, where
    // an empty key drops it.
    return PrepareRequest(QStringLiteral("GET"), QStringLiteral("pos?cliente_chave=") + URLEncodeSuperTEF(ClienteChave),
                          nullptr);
}

TDTSuperTEF::TJson TDTSuperTEF::DetalharPOSJSON(qint64 APOSId)
{
    return PrepareRequest(QStringLiteral("GET"), QStringLiteral("pos/") + QString::number(APOSId), nullptr);
}

TDTSuperTEF::TJson TDTSuperTEF::AtualizarPOSJSON(qint64 APOSId, const QString& ClienteChave, const QString& Nome)
{
    const QByteArray c = CorpoPOS(ClienteChave, Nome);
    return PrepareRequest(QStringLiteral("PUT"), QStringLiteral("pos/") + QString::number(APOSId), &c);
}

TDTSuperTEF::TJson TDTSuperTEF::ExcluirPOSJSON(qint64 APOSId, const QString& ClienteChave)
{
    // The client's key travels in the body of the DELETE, so the transport has to send a body with
    // that method too.
    const QByteArray c = TCorpoSuperTEF().Texto("cliente_chave", ClienteChave).Bytes();
    return PrepareRequest(QStringLiteral("DELETE"), QStringLiteral("pos/") + QString::number(APOSId), &c);
}

TDTSuperTEF::TJson TDTSuperTEF::CriarPagamentoJSON(const QString& ClienteChave, qint64 POSId,
                                                   const QString& TransactionType, qint64 InstallmentCount,
                                                   qint64 InstallmentType, Currency Amount, const QString& OrderID,
                                                   const QString& Description)
{
    TCorpoSuperTEF b;
    b.Texto("cliente_chave", ClienteChave);
    // Zero stands for no particular terminal and is sent as null, whereas the payment list sends
    // an empty pos_id for the same case.
    if (POSId == 0)
        b.Nulo("pos_id");
    else
        b.Numero("pos_id", POSId);
    b.Texto("transaction_type", TransactionType)
        .Numero("installment_count", InstallmentCount)
        .Numero("installment_type", InstallmentType)
        .Decimal("amount", Amount)
        .Texto("order_id", OrderID)
        .Texto("description", Description);
    const QByteArray c = b.Bytes();
    return PrepareRequest(QStringLiteral("POST"), QStringLiteral("pagamentos"), &c);
}

TDTSuperTEF::TJson TDTSuperTEF::ListarPagamentosJSON(const QString& aClienteChave, qint64 aPOSId,
                                                     const QString& aOrderID, qint64 aPage, const QDate& aDataInicial,
                                                     const QDate& aDataFinal)
{
    return PrepareRequest(QStringLiteral("GET"),
                          CaminhoListaPagamentos(aClienteChave, aPOSId, aOrderID, aPage, aDataInicial, aDataFinal),
                          nullptr);
}

TDTSuperTEF::TJson TDTSuperTEF::DetalharPagamentoJSON(qint64 UniqueId)
{
    return PrepareRequest(QStringLiteral("GET"), QStringLiteral("pagamentos/by-uniqueid/") + QString::number(UniqueId),
                          nullptr);
}

TDTSuperTEF::TJson TDTSuperTEF::RejeitarPagamentoJSON(qint64 UniqueId)
{
    // A PUT without a body: the id in the path alone names the payment to be cancelled.
    return PrepareRequest(QStringLiteral("PUT"), QStringLiteral("pagamentos/cancelar/") + QString::number(UniqueId),
                          nullptr);
}

TCliente TDTSuperTEF::CriarCliente(qint64 Ativo, const QString& CNPJ_CPF, const QString& NomeEmpresa,
                                   const QString& Contato, qint64 LimitePOS, const QString& SitefEmpresa,
                                   const QString& SitefCNPJ_CPF, const QString& SitefBanco)
{
    // The temporary owning the JSON tree lives until the end of the full expression, so the raw
    // pointer from get() stays valid during the conversion. The converter copies the values out,
    // and the record does not depend on the tree. The other typed calls use the same pattern.
    return JSONToCliente(
        CriarClienteJSON(Ativo, CNPJ_CPF, NomeEmpresa, Contato, LimitePOS, SitefEmpresa, SitefCNPJ_CPF, SitefBanco)
            .get());
}

TListaClientes TDTSuperTEF::ListarClientes()
{
    return JSONToListaClientes(ListarClientesJSON().get());
}

TCliente TDTSuperTEF::DetalharCliente(const QString& Chave)
{
    return JSONToCliente(DetalharClienteJSON(Chave).get());
}

TCliente TDTSuperTEF::AtualizarCliente(const QString& Chave, qint64 Ativo, const QString& CNPJ_CPF,
                                       const QString& NomeEmpresa, const QString& Contato, qint64 LimitePOS,
                                       const QString& SitefEmpresa, const QString& SitefCNPJ_CPF,
                                       const QString& SitefBanco)
{
    return JSONToCliente(AtualizarClienteJSON(Chave, Ativo, CNPJ_CPF, NomeEmpresa, Contato, LimitePOS, SitefEmpresa,
                                              SitefCNPJ_CPF, SitefBanco)
                             .get());
}

TPOS TDTSuperTEF::CriarPOS(const QString& ClienteChave, const QString& Nome)
{
    return JSONToPOS(CriarPOSJSON(ClienteChave, Nome).get());
}

TListaPOS TDTSuperTEF::ListarPOS(const QString& ClienteChave)
{
    // When the answer is not JSON the result is an empty page with zero counters, the same as a
    // client without terminals whose answer has no counters.
    return JSONToListaPOS(ListarPOSJSON(ClienteChave).get());
}

TPOS TDTSuperTEF::DetalharPOS(qint64 APOSId)
{
    return JSONToPOS(DetalharPOSJSON(APOSId).get());
}

TPOS TDTSuperTEF::AtualizarPOS(qint64 APOSId, const QString& ClienteChave, const QString& Nome)
{
    return JSONToPOS(AtualizarPOSJSON(APOSId, ClienteChave, Nome).get());
}

TExcluirPOSResponse TDTSuperTEF::ExcluirPOS(qint64 APOSId, const QString& ClienteChave)
{
    // An unreadable answer gives an empty message, so an empty text does not confirm the deletion.
    return JSONToExcluirPOSResponse(ExcluirPOSJSON(APOSId, ClienteChave).get());
}

TPagamento TDTSuperTEF::CriarPagamento(const QString& ClienteChave, qint64 POSId, const QString& TransactionType,
                                       qint64 InstallmentCount, qint64 InstallmentType, Currency Amount,
                                       const QString& OrderID, const QString& Description)
{
    // A record coming back does not prove that the payment was created: an unreadable answer, or
    // an error object without the expected members, gives a payment whose PaymentUniqueid is 0.
    return JSONToPagamento(CriarPagamentoJSON(ClienteChave, POSId, TransactionType, InstallmentCount, InstallmentType,
                                              Amount, OrderID, Description)
                               .get());
}

TListaPagamentos TDTSuperTEF::ListarPagamentos(const QString& aClienteChave, qint64 aPOSId, const QString& aOrderID,
                                               qint64 aPage, const QDate& aDataInicial, const QDate& aDataFinal)
{
    return JSONToListaPagamentos(
        ListarPagamentosJSON(aClienteChave, aPOSId, aOrderID, aPage, aDataInicial, aDataFinal).get());
}

TPagamento TDTSuperTEF::DetalharPagamento(qint64 UniqueId)
{
    // A server error raises ESuperTEF while an unreadable answer gives a blank record, so code
    // that asks repeatedly has to deal with both.
    return JSONToPagamento(DetalharPagamentoJSON(UniqueId).get());
}

TRejeitarPagamentoResponse TDTSuperTEF::RejeitarPagamento(qint64 UniqueId)
{
    // Status is false when the service refuses and also when its answer could not be read; in the
    // second case Message is empty as well.
    return JSONToRejeitarPagamentoResponse(RejeitarPagamentoJSON(UniqueId).get());
}
