/*
 * Keeps the SuperTEF settings, the client and its terminals, and carries a card payment from its
 * creation on a terminal to the columns of VENDAS_FPG. Requests take two paths: the component
 * DTUniSuperTEF for client, terminal and payment details, and Direta for creating, cancelling and
 * listing, both fed by SETBaseURL and SETToken. TTransacaoSuperTEF::Executar runs the sale: choose
 * a terminal, create the payment, poll its status and, when the wait is given up, cancel and read
 * once more. The client must be loaded before a payment is created, since Criar takes the key from
 * ClienteTEF. SalvarDadosTEF then ties the payment to a sale line, and the synchronisation later
 * finds the line by that id.
 */
#include "payments/supertef/dados/DMSuperTEF.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSet>

namespace {

constexpr auto kModulo = "SuperTEF";

// The instance DMSuperTEF() hands out. It is a plain pointer that owns nothing; the destructor
// clears it.
TDMSuperTEF* g_dm = nullptr;

// A protected setting read back; a value an older database keeps in clear comes back as stored.
QString Segredo(const QVariant& armazenado)
{
    const QString v = armazenado.toString().trimmed();
    if (v.isEmpty() || !TCrypt::EhFormaNova(v)) return v;
    return TDados::Crypt(QStringLiteral("D"), v).trimmed();
}

// Only absence raises here. A field present with a JSON null passes, and callers that cannot
// accept null test for it themselves.
const TJsonSuperTEF& Exigir(const TJsonSuperTEF& obj, const char* nome)
{
    const auto it = obj.find(nome);
    if (it == obj.end())
        throw ESuperTEF(QStringLiteral("Resposta do SuperTEF sem o campo \"%1\".").arg(QString::fromLatin1(nome)));
    return *it;
}

// The value is judged by its text: "12" gives 12, while "12.5" or an empty text raises. A missing
// field, a null and an unreadable number each get their own message.
qint64 InteiroExigido(const TJsonSuperTEF& obj, const char* nome)
{
    const TJsonSuperTEF& v = Exigir(obj, nome);
    if (v.is_null())
        throw ESuperTEF(QStringLiteral("Resposta do SuperTEF com \"%1\" nulo.").arg(QString::fromLatin1(nome)));
    bool ok = false;
    const qint64 n = GetJSONStringValue(&obj, nome).toLongLong(&ok);
    if (!ok)
        throw ESuperTEF(QStringLiteral("Resposta do SuperTEF com \"%1\" inválido.").arg(QString::fromLatin1(nome)));
    return n;
}

QString TextoExigido(const TJsonSuperTEF& obj, const char* nome)
{
    Exigir(obj, nome);
    return GetJSONStringValue(&obj, nome);
}

bool Http2xx(int status)
{
    return status >= 200 && status <= 299;
}

// Parsing runs with exceptions off, so a malformed body becomes a discarded value and then a null
// pointer. Valid JSON that is not an object, such as a list at the top level, is also null, so
// callers can look up fields without testing the type.
std::unique_ptr<TJsonSuperTEF> Objeto(const QByteArray& corpo)
{
    auto j = std::make_unique<TJsonSuperTEF>(
        TJsonSuperTEF::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false));
    if (j->is_discarded() || !j->is_object()) return nullptr;
    return j;
}

// An invalid date becomes a null typed as a date and time, which the COALESCE of the UPDATE
// statements turns into "keep the stored date".
QVariant DataOuNulo(const QDateTime& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The card columns of a payment line, as a payment answer gives them.
struct TDadosLinha
{
    QString nsu, rede, redeCnpj, bandeira, autorizacao, dono, tipoTef, status;
    qint64 parcelas = 0;
    Currency valor;
    QDateTime dtTef, dtAutorizado; // invalid: the stored date stays
};

// Shared by the synchronisation and SalvarDadosTEF, so both write the same columns from the same
// fields. The status stored is the text of payment_message, not the numeric payment_status, and
// the type keeps its first character only.
TDadosLinha DadosDoPagamento(const TJsonSuperTEF* pag)
{
    const TJsonSuperTEF* d = GetJSONObjectValue(pag, "payment_data");
    const TJsonSuperTEF* o = GetJSONObjectValue(pag, "payment_order");
    TDadosLinha l;
    l.nsu = GetJSONStringValue(d, "nsu");
    l.rede = GetJSONStringValue(d, "acquirer_banco");
    l.redeCnpj = GetJSONStringValue(d, "acquirer_cnpj");
    l.bandeira = GetJSONStringValue(d, "brand");
    l.autorizacao = GetJSONStringValue(d, "authorization_code");
    l.dono = GetJSONStringValue(d, "cardholder_name");
    l.parcelas = GetJSONIntValue(o, "installment_count");
    l.valor = GetJSONFloatValue(o, "amount");
    l.tipoTef = GetJSONStringValue(o, "transaction_type").left(1);
    l.status = GetJSONStringValue(pag, "payment_message");
    l.dtTef = ParseSuperTEFDateTime(pag, "created_at");
    l.dtAutorizado = ParseSuperTEFDateTime(d, "authorization_date_time");
    return l;
}

} // namespace

QString TextoTipoPagamentoSuperTEF(int tipo)
{
    switch (tipo) {
    case 1:
        return QStringLiteral("Débito");
    case 2:
        return QStringLiteral("Crédito");
    case 3:
        return QStringLiteral("PIX");
    default:
        return QStringLiteral("Não Definido");
    }
}

QString TextoStatusPagamentoSuperTEF(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Solicitado");
    case 4:
        return QStringLiteral("Pago");
    case 5:
        return QStringLiteral("Cancelado ou com Erro");
    default:
        return QStringLiteral("Status Desconhecido");
    }
}

// Brings the service's spellings to one form before reading. A time part "T14:30:15.250Z" becomes
// " 14:30:15": the T turns into a blank, the cut at the dot takes the fraction with the Z, and the
// Z is removed separately for texts without a fraction. The clock time is kept as written. A date
// alone reads as midnight, and anything else gives an invalid value.
QDateTime ParseSuperTEFDateTime(const TJsonSuperTEF* obj, const char* nome)
{
    QString t = GetJSONStringValue(obj, nome).trimmed();
    if (t.isEmpty()) return {};
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    if (ponto >= 0) t.truncate(ponto);
    t.remove(QLatin1Char('Z'));
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

// ================================================================================================

TDMSuperTEF::TDMSuperTEF(TDados& dados) : m_dados(dados)
{
    // Made before the login (the back office's start), no company is chosen yet: the company's
    // settings would read as empty, as they are already.
    if (dados.idEmpresa <= 0) return;
    try {
        DataModuleCreate();
    } catch (const std::exception&) {
        // No company yet or the database not open: the settings are read again before each use.
        IgnorarFalha(QString::fromLatin1(kModulo), QStringLiteral("configuracao na criacao"));
    }
}

TDMSuperTEF::~TDMSuperTEF()
{
    // Another instance may have been installed meanwhile, so the shared pointer is cleared only
    // when it still points here.
    if (g_dm == this) g_dm = nullptr;
}

// The address lives in two places, FBaseURL for the requests built in this class and the
// component's own copy. Setting one alone would send the two request paths to different servers.
void TDMSuperTEF::SETBaseURL(const QString& v)
{
    FBaseURL = v;
    DTUniSuperTEF.BaseURL = v;
}

// Only the presence of a token is remembered here. The text itself goes to the component, and
// Direta asks for it back when a request leaves.
void TDMSuperTEF::SETToken(const QString& v)
{
    m_temToken = !v.isEmpty();
    DTUniSuperTEF.SetToken(v);
}

// Replaces all three settings on each call. With the database closed or no row for the company
// they become empty, so ConfigCompleta turns false and values of a company used earlier do not
// linger.
void TDMSuperTEF::RecarregarConfig()
{
    QString base, token, chave;
    if (m_dados.Conexao().isOpen()) {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT SUPER_TEF_BASEURL, SUPER_TEF_TOKEN, SUPER_TEF_CLIENTKEY "
                                                     "FROM EMPRESA WHERE CODIGO = ?"),
                                      {m_dados.idEmpresa});
        if (q.next()) {
            base = q.value(0).toString().trimmed();
            token = Segredo(q.value(1));
            chave = Segredo(q.value(2));
        }
    }
    SETBaseURL(base);
    SETToken(token);
    FKeyClient = chave;
}

// Looks only at memory and reads nothing, so callers run RecarregarConfig first when the stored
// settings may have changed.
bool TDMSuperTEF::ConfigCompleta() const
{
    return !FBaseURL.isEmpty() && m_temToken && !FKeyClient.isEmpty();
}

// Reloads before judging, so the message fits the settings as stored now. With token and key
// missing it lists "Token da API, Chave do Cliente". With nothing missing the settings cannot be
// the cause it names, so it points to their correctness and the connection.
QString TDMSuperTEF::MotivoFalhaConfig()
{
    RecarregarConfig();
    QString faltam;
    const auto Acumula = [&faltam](const QString& s) {
        if (!faltam.isEmpty()) faltam += QStringLiteral(", ");
        faltam += s;
    };
    if (FBaseURL.isEmpty()) Acumula(QStringLiteral("URL API TEF"));
    if (!m_temToken) Acumula(QStringLiteral("Token da API"));
    if (FKeyClient.isEmpty()) Acumula(QStringLiteral("Chave do Cliente"));
    if (!faltam.isEmpty())
        return QStringLiteral("Configuracao do SuperTEF incompleta.\nFalta preencher: ") + faltam +
               QStringLiteral(".\n\nConfiguracoes > Empresa > aba Parametros > aba TEF.");
    return QStringLiteral("O SuperTEF nao respondeu com os dados do cliente.\nConfira a URL, o token e a chave em "
                          "Configuracoes > Empresa > aba Parametros > aba TEF, e a conexao com a internet.");
}

// Incomplete settings give an empty client without a request, while an answer lacking a required
// field raises. Fields read through the Exigir helpers are required; the sitef ones and the
// creation date are optional.
TClienteTEF TDMSuperTEF::LoadClientTEF()
{
    RecarregarConfig();
    if (!ConfigCompleta()) return {};
    const auto j = DTUniSuperTEF.DetalharClienteJSON(FKeyClient);
    if (!j) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF ao cliente não é JSON."));
    TClienteTEF c;
    c.Id = InteiroExigido(*j, "id");
    c.Ativo = InteiroExigido(*j, "ativo");
    c.LimitePOS = InteiroExigido(*j, "limite_pos");
    if (Exigir(*j, "status").is_null()) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF com \"status\" nulo."));
    c.Status = GetJSONBoolValue(j.get(), "status");
    c.Chave = TextoExigido(*j, "chave");
    c.CNPJ_CPF = TextoExigido(*j, "cnpj_cpf");
    c.NomeEmpresa = TextoExigido(*j, "nome_empresa");
    c.Contato = TextoExigido(*j, "contato");
    c.SitefEmpresa = GetJSONStringValue(j.get(), "sitef_empresa");
    c.SitefCnpjCpf = GetJSONStringValue(j.get(), "sitef_cnpj_cpf");
    c.SitefBanco = GetJSONStringValue(j.get(), "sitef_banco");
    // Only the first ten characters are read, as day/month/year, unlike the terminals' dates,
    // which go through ParseSuperTEFDateTime. A text that does not fit leaves the date empty
    // instead of raising.
    c.CreatedAt =
        QDateTime(QDate::fromString(GetJSONStringValue(j.get(), "created_at").left(10), QStringLiteral("dd/MM/yyyy")),
                  QTime(0, 0));
    if (!c.CreatedAt.date().isValid()) c.CreatedAt = {};
    // The client is stored before its terminals are asked for. If that second request fails,
    // ClienteTEF already holds the new client, with no terminals.
    ClienteTEF = c;
    TEsperaSuperTEF::Atual().Pausar(100);
    LoadClientPOS();
    return ClienteTEF;
}

// Uses the settings already in memory; LoadClientTEF reloads them just before calling it.
void TDMSuperTEF::LoadClientPOS()
{
    if (!ConfigCompleta()) return;
    const auto j = DTUniSuperTEF.ListarPOSJSON(FKeyClient);
    if (!j) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF aos terminais não é JSON."));
    const TJsonSuperTEF& data = Exigir(*j, "data");
    if (!data.is_array()) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF: \"data\" não é uma lista."));
    // The list is built aside and moved in at the end, so a malformed terminal halfway raises
    // without leaving ClienteTEF.POS partly filled.
    std::vector<TPosDispositivo> lista;
    for (const auto& e : data) {
        if (!e.is_object()) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF: terminal não é um objeto."));
        TPosDispositivo p;
        p.Id = InteiroExigido(e, "id");
        p.Status = InteiroExigido(e, "status");
        p.ClienteId = InteiroExigido(e, "cliente_id");
        p.Chave = TextoExigido(e, "chave");
        p.Nome = TextoExigido(e, "nome");
        p.CreatedAt = ParseSuperTEFDateTime(&e, "created_at");
        p.UpdatedAt = ParseSuperTEFDateTime(&e, "updated_at");
        p.DataAtivacao = ParseSuperTEFDateTime(&e, "date_ativacao");
        p.Banco = GetJSONStringValue(&e, "banco");
        lista.push_back(p);
    }
    ClienteTEF.POS = std::move(lista);
}

void TDMSuperTEF::ListPOS()
{
    LoadClientTEF();
    TJanelasSuperTEF* janelas = TServico<TJanelasSuperTEF>::Buscar();
    // With no window service registered nobody can choose, and that counts as a cancelled choice.
    const std::optional<TPosDispositivo> p =
        janelas ? janelas->EscolherPOS(ClienteTEF, QString(), Currency(), QString()) : std::nullopt;
    if (p)
        TDialogo::Mensagem(QStringLiteral("POS selecionado: %1 (ID: %2)").arg(p->Nome).arg(p->Id));
    else
        TDialogo::Mensagem(QStringLiteral("Operação cancelada."));
}

// `corpo` tells two cases apart: a null pointer sends no body at all, while a pointer to an empty
// array still marks the request as carrying one, as the cancellation does. The HTTP status is left
// for the caller to judge; a transport failure raises.
TRespostaHttpSuperTEF TDMSuperTEF::Direta(const QString& metodo, const QString& url, const QByteArray* corpo)
{
    TPedidoHttpSuperTEF p;
    p.metodo = metodo;
    p.url = url;
    if (corpo) {
        p.comCorpo = true;
        p.corpo = *corpo;
    }
    // The token read back from the component's memory custody only for this request.
    p.token = DTUniSuperTEF.TokenParaEnvio();
    p.conexaoMs = TempoConexaoMs;
    p.totalMs = TempoTotalMs;
    TRespostaHttpSuperTEF r = EnviarSuperTEF(p);
    // The request's copy of the token is overwritten once the exchange is over.
    p.token.fill('\0');
    return r;
}

// Sorts the outcome by whether a payment may exist on the terminal. Recusado means it does not and
// the caller can stop; Perdido means it may, so AddPagamento_RetornaID goes looking for it; Criado
// means its id came back. Exceptions derived from std::exception do not leave this method, so
// `resultado` is what callers must read, not the pointer: a Perdido can come with an object too.
std::unique_ptr<TJsonSuperTEF> TDMSuperTEF::Criar(const TPedidoPagamentoNuvem& p, TCriacao& resultado)
{
    resultado = TCriacao::Recusado;
    // The key sent is the one of the loaded client, not the stored setting FKeyClient, so without
    // a successful LoadClientTEF nothing is sent.
    if (FBaseURL.isEmpty() || !m_temToken || ClienteTEF.Chave.trimmed().isEmpty()) return nullptr;
    try {
        const QByteArray corpo = TCorpoSuperTEF()
                                     .Texto("cliente_chave", ClienteTEF.Chave)
                                     .Numero("pos_id", p.posId)
                                     .Texto("transaction_type", QString::number(p.tipo))
                                     .Numero("installment_count", p.parcelas)
                                     .Numero("installment_type", p.tipoParcelamento)
                                     .Decimal("amount", p.valor)
                                     .Texto("order_id", p.referencia)
                                     .Texto("description", p.descricao)
                                     .Logico("print_receipt", p.imprimirComprovante)
                                     .Bytes();
        // Checked here, outside the inner try, although the sending applies the same policy. A
        // refused address has sent nothing, so it must end as Recusado; raised from within Direta
        // it would be taken for a lost answer.
        ConferirEnderecoSuperTEF(BaseSemBarra(FBaseURL) + QStringLiteral("/pagamentos"));
        TRespostaHttpSuperTEF r;
        try {
            r = Direta(QStringLiteral("POST"), BaseSemBarra(FBaseURL) + QStringLiteral("/pagamentos"), &corpo);
        } catch (const ESuperTEF&) {
            // Sent, but the answer never came: the terminal may hold the payment.
            IgnorarFalha(QString::fromLatin1(kModulo), QStringLiteral("criacao do pagamento sem resposta"));
            resultado = TCriacao::Perdido;
            return nullptr;
        }
        // A server error does not tell whether the payment was recorded first, so it counts as
        // lost. Other statuses outside 200 to 299, such as 422, leave the Recusado set at the
        // start.
        if (r.status >= 500) {
            resultado = TCriacao::Perdido;
            return nullptr;
        }
        if (!Http2xx(r.status)) return nullptr;
        auto j = Objeto(r.corpo);
        if (!j || GetJSONIntValue(j.get(), "payment_uniqueid") <= 0) {
            resultado = TCriacao::Perdido; // accepted, but its id did not come back readable
            return j;
        }
        resultado = TCriacao::Criado;
        return j;
    } catch (const std::exception&) {
        IgnorarFalha(QString::fromLatin1(kModulo), QStringLiteral("criacao do pagamento"));
        return nullptr;
    }
}

std::unique_ptr<TJsonSuperTEF> TDMSuperTEF::AddPagamento(const TPedidoPagamentoNuvem& p)
{
    TCriacao r;
    auto j = Criar(p, r);
    return r == TCriacao::Criado ? std::move(j) : nullptr;
}

// Looks for a payment whose creation got no usable answer, to avoid charging the customer again. A
// candidate must be from today, on the same terminal and with the same reference, still requested
// (1) or paid (4), of exactly the same amount, and not yet held by a sale line. The first match
// wins; no match, no list or a failure gives -1.
qint64 TDMSuperTEF::Reencontrar(const TPedidoPagamentoNuvem& p)
{
    try {
        const QDate hoje = TAmbiente::Atual().Agora().date();
        // Ids already on a sale line belong to payments settled earlier. Without this set, a
        // second payment of equal amount for the same order could be taken for the first one.
        QSet<qint64> guardados;
        {
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT DISTINCT CODIGOPAGAMENTO FROM VENDAS_FPG WHERE CODIGOPAGAMENTO > 0"));
            while (q.next()) guardados.insert(q.value(0).toLongLong());
        }
        qint64 pagina = 1, ultima = 1;
        while (pagina <= ultima) {
            const auto j = ListarPagamentosPeriodoJSON(hoje, hoje, pagina, p.referencia, p.posId);
            if (!j) return -1;
            ultima = std::max<qint64>(1, GetJSONIntValue(j.get(), "last_page"));
            const auto it = j->find("data");
            if (it == j->end() || !it->is_array()) return -1;
            for (const auto& e : *it) {
                const qint64 id = GetJSONIntValue(&e, "payment_uniqueid");
                const qint64 status = GetJSONIntValue(&e, "payment_status");
                const TJsonSuperTEF* o = GetJSONObjectValue(&e, "payment_order");
                if (id <= 0 || guardados.contains(id) || (status != 1 && status != 4)) continue;
                if (GetJSONFloatValue(o, "amount") != p.valor) continue;
                // The reference is also a filter of the request; it is compared again here so that
                // the match does not rest on the service alone.
                if (o && GetJSONStringValue(o, "order_id") != p.referencia) continue;
                TLog::Info(QString::fromLatin1(kModulo), QStringLiteral("pagamento reencontrado apos resposta perdida"),
                           QString::number(id));
                return id;
            }
            ++pagina;
        }
    } catch (const std::exception&) {
        IgnorarFalha(QString::fromLatin1(kModulo), QStringLiteral("busca do pagamento sem resposta"));
    }
    return -1;
}

// Gives a positive id or -1, and -1 covers both a refusal and a lost payment that was not found
// again.
qint64 TDMSuperTEF::AddPagamento_RetornaID(const TPedidoPagamentoNuvem& p)
{
    TCriacao r;
    const auto j = Criar(p, r);
    if (r == TCriacao::Criado) return GetJSONIntValue(j.get(), "payment_uniqueid");
    if (r == TCriacao::Perdido) return Reencontrar(p);
    return -1;
}

std::unique_ptr<TJsonSuperTEF> TDMSuperTEF::GetPaymentDetail(qint64 PayUniqueID)
{
    return DTUniSuperTEF.DetalharPagamentoJSON(PayUniqueID);
}

// Reduces the answer to four results: 1 keep waiting, 4 paid, 5 cancelled or refused, 999 not
// found. A failed request or an unreadable body counts as 1, so a brief network fault does not end
// the wait. An answer that reads but breaks the expected form raises instead, and Executar then
// gives up the wait.
int TDMSuperTEF::GetPaymentStatus(qint64 PayUniqueID)
{
    std::unique_ptr<TJsonSuperTEF> j;
    try {
        j = GetPaymentDetail(PayUniqueID);
    } catch (const std::exception&) {
        IgnorarFalha(QString::fromLatin1(kModulo), QStringLiteral("leitura do status"));
        return 1;
    }
    if (!j) return 1;
    if (j->contains("payment_status")) {
        bool ok = false;
        const qint64 status = GetJSONStringValue(j.get(), "payment_status").toLongLong(&ok);
        if (!ok) throw ESuperTEF(QStringLiteral("Status do pagamento SuperTEF inválido."));
        if (status == 1 || status == 4 || status == 5) return int(status);
        // Other status numbers are decided by the message, ignoring letter case. A payment_status
        // of 3 with "Recusado" gives 5, with "Pago" gives 4, and with an unknown text gives 1, so
        // polling goes on.
        const QString msg = GetJSONStringValue(j.get(), "payment_message").trimmed();
        if (msg.compare(QLatin1String("Pago"), Qt::CaseInsensitive) == 0) return 4;
        for (const char* m : {"Cancelado/erro", "Cancelado", "Recusado"})
            if (msg.compare(QLatin1String(m), Qt::CaseInsensitive) == 0) return 5;
        return 1;
    }
    if (j->contains("errors")) {
        // The errors are expected as a list of lists of texts, and only the very first text is
        // read. An empty outer list says nothing and counts as still waiting.
        const TJsonSuperTEF& e = (*j)["errors"];
        if (!e.is_array()) throw ESuperTEF(QStringLiteral("Resposta de erro do SuperTEF inválida."));
        if (e.empty()) return 1;
        const TJsonSuperTEF& primeiro = e.front();
        if (!primeiro.is_array() || primeiro.empty() || !primeiro.front().is_string())
            throw ESuperTEF(QStringLiteral("Resposta de erro do SuperTEF inválida."));
        return QString::fromStdString(primeiro.front().get<std::string>())
                       .contains(QLatin1String("Pagamento nao encontrado"))
                   ? 999
                   : 1;
    }
    return 1;
}

// The client key is not needed here, so only the address and the token are checked. False means
// not sent or not accepted; a transport failure raises and is left to the caller. True says the
// request was accepted, not that the payment ended unpaid, which is why Executar reads the status
// afterwards.
bool TDMSuperTEF::CancelarPagamentoSolicitado(qint64 PayUniqueID)
{
    RecarregarConfig();
    if (PayUniqueID < 1 || FBaseURL.isEmpty() || !m_temToken) return false;
    const QByteArray vazio;
    const TRespostaHttpSuperTEF r =
        Direta(QStringLiteral("PUT"),
               BaseSemBarra(FBaseURL) + QStringLiteral("/pagamentos/cancelar/") + QString::number(PayUniqueID), &vazio);
    return Http2xx(r.status);
}

// Null means either incomplete settings or a body that is not a JSON object, while an HTTP status
// outside 200 to 299 raises. The settings are reloaded on each call, so on each page too.
std::unique_ptr<TJsonSuperTEF> TDMSuperTEF::ListarPagamentosPeriodoJSON(const QDate& ADataInicial,
                                                                        const QDate& ADataFinal, qint64 APage,
                                                                        const QString& AOrderID, qint64 APosID)
{
    RecarregarConfig();
    if (!ConfigCompleta()) return nullptr;
    QString url = BaseSemBarra(FBaseURL) + QStringLiteral("/pagamentos?cliente_chave=") +
                  URLEncodeSuperTEF(FKeyClient) + QStringLiteral("&page=") + QString::number(APage) +
                  QStringLiteral("&data_inicial=") + ADataInicial.toString(QStringLiteral("yyyy-MM-dd")) +
                  QStringLiteral("&data_final=") + ADataFinal.toString(QStringLiteral("yyyy-MM-dd"));
    // The two filters are added only when given, since a blank reference or a terminal of zero
    // means no restriction. The key and the reference are encoded because a character such as "&"
    // would otherwise split the query.
    if (!AOrderID.trimmed().isEmpty()) url += QStringLiteral("&order_id=") + URLEncodeSuperTEF(AOrderID);
    if (APosID > 0) url += QStringLiteral("&pos_id=") + QString::number(APosID);
    const TRespostaHttpSuperTEF r = Direta(QStringLiteral("GET"), url, nullptr);
    if (!Http2xx(r.status))
        throw ESuperTEF(
            QStringLiteral("Falha ao consultar pagamentos SuperTEF. HTTP %1 - %2").arg(r.status).arg(r.razao));
    return Objeto(r.corpo);
}

// Reads the lengths of the text columns of VENDAS_FPG once and keeps them for the life of this
// object. A column without a character length, or one that does not exist, gives -1, which callers
// take as "do not cut".
int TDMSuperTEF::TamanhoColuna(const QString& coluna)
{
    if (m_tamanhos.isEmpty()) {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = 'VENDAS_FPG' AND F.RDB$CHARACTER_LENGTH IS NOT NULL"));
        while (q.next()) m_tamanhos.insert(q.value(0).toString(), q.value(1).toInt());
    }
    return m_tamanhos.value(coluna, -1);
}

// Copies the service's payments of the period onto the sale lines that already carry their ids; no
// line is inserted. The result counts payments, not lines: one payment updated on two lines adds
// one. Incomplete settings give zero without touching the database.
int TDMSuperTEF::SincronizarPagamentosPeriodo(const QDate& ADataInicial, const QDate& ADataFinal)
{
    RecarregarConfig();
    if (!ConfigCompleta()) return 0;
    // Texts are cut before the comparison as well as before the write. Otherwise a 40-character
    // name in a 30-character column would differ from its stored form at each run and be rewritten
    // for nothing.
    const auto cortar = [this](const QString& v, const char* coluna) {
        const int n = TamanhoColuna(QString::fromLatin1(coluna));
        return n > 0 ? v.left(n) : v;
    };
    // One transaction covers all pages, and Confirma is reached only after the loop. An error on a
    // later page therefore leaves by exception before anything is confirmed.
    TransacaoDados t(m_dados.Conexao());
    int contados = 0;
    qint64 pagina = 1, ultima = 1;
    while (pagina <= ultima) {
        const auto j = ListarPagamentosPeriodoJSON(ADataInicial, ADataFinal, pagina);
        if (!j) break;
        const qint64 lp = GetJSONIntValue(j.get(), "last_page");
        // The page count is read again from each answer, so pages that appear during the run are
        // still visited. A missing or non-positive count is taken as one page, which ends the loop
        // after the first.
        ultima = lp <= 0 ? 1 : lp;
        const TJsonSuperTEF& data = Exigir(*j, "data");
        if (!data.is_array()) throw ESuperTEF(QStringLiteral("Resposta do SuperTEF: \"data\" não é uma lista."));
        for (const auto& e : data) {
            if (!e.is_object()) continue;
            const qint64 id = GetJSONIntValue(&e, "payment_uniqueid");
            if (id <= 0) continue;
            TDadosLinha l = DadosDoPagamento(&e);
            // The order matters twice: entry i is compared with column i + 1 of the SELECT below,
            // and the same list fills the first ten parameters of the UPDATE. Moving an entry
            // means changing both statements and the two special positions, 6 and 7.
            const QVariantList novos{cortar(l.nsu, "NSU"),
                                     cortar(l.rede, "REDE"),
                                     cortar(l.redeCnpj, "REDECNPJ"),
                                     cortar(l.bandeira, "BANDEIRA"),
                                     cortar(l.autorizacao, "CODIGOAUTORIZACAO"),
                                     cortar(l.dono, "DONOCARTAO"),
                                     l.parcelas,
                                     l.valor.toString(2),
                                     cortar(l.tipoTef, "TIPO_TEF"),
                                     cortar(l.status, "TEF_STATUS")};
            bool mudou = false;
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT CODIGO, NSU, REDE, REDECNPJ, BANDEIRA, CODIGOAUTORIZACAO, DONOCARTAO, PARCELAS, "
                               "VALORPAGAMENTO, TIPO_TEF, TEF_STATUS, DT_TEF, DT_TEF_AUTORIZADO, FEZ_TEF "
                               "FROM VENDAS_FPG WHERE CODIGOPAGAMENTO = ?"),
                {id});
            QVector<int> alterar;
            while (q.next()) {
                // A line not yet marked FEZ_TEF = 'S' is rewritten whatever its other columns
                // hold, so the field comparison is skipped for it.
                bool difere = q.value(13).toString().trimmed() != QLatin1String("S");
                for (int i = 0; i < novos.size() && !difere; ++i) {
                    const QVariant atual = q.value(i + 1);
                    // Position 6 is the instalments and 7 the amount. They are compared as
                    // numbers, because as text an amount stored as 10 would differ from "10.00".
                    // The amount is rounded to cents first, to match the two decimals that are
                    // written.
                    if (i == 6)
                        difere = atual.isNull() || atual.toLongLong() != novos[i].toLongLong();
                    else if (i == 7)
                        difere = atual.isNull() || Currency::fromVariant(atual) != l.valor.roundCents();
                    else
                        difere = atual.isNull() || atual.toString().trimmed() != novos[i].toString().trimmed();
                }
                // Dates count as a difference only when the answer brings one, in step with the
                // COALESCE that keeps the stored date otherwise.
                if (!difere && l.dtTef.isValid()) difere = q.value(11).toDateTime() != l.dtTef;
                if (!difere && l.dtAutorizado.isValid()) difere = q.value(12).toDateTime() != l.dtAutorizado;
                if (difere) alterar << q.value(0).toInt();
            }
            // The codes to change were gathered first and the reading is closed here, so the
            // UPDATEs do not alter rows under an open cursor.
            q.finish();
            for (const int codigo : alterar) {
                QVariantList p = novos;
                p << DataOuNulo(l.dtTef) << DataOuNulo(l.dtAutorizado) << codigo;
                QSqlQuery u = m_dados.Executa(
                    QStringLiteral("UPDATE VENDAS_FPG SET NSU = ?, REDE = ?, REDECNPJ = ?, BANDEIRA = ?, "
                                   "CODIGOAUTORIZACAO = ?, DONOCARTAO = ?, PARCELAS = ?, VALORPAGAMENTO = ?, "
                                   "TIPO_TEF = ?, TEF_STATUS = ?, DT_TEF = COALESCE(CAST(? AS TIMESTAMP), DT_TEF), "
                                   "DT_TEF_AUTORIZADO = COALESCE(CAST(? AS TIMESTAMP), DT_TEF_AUTORIZADO), "
                                   "FEZ_TEF = 'S' WHERE CODIGO = ?"),
                    p);
                if (u.numRowsAffected() > 0) mudou = true;
            }
            if (mudou) ++contados;
        }
        ++pagina;
    }
    t.Confirma();
    return contados;
}

// Writes a payment's card data to one sale line, found by sale and line code together so that a
// code from another sale changes nothing. It also stores CODIGOPAGAMENTO, the link that later lets
// the synchronisation find the line and keeps Reencontrar from offering the payment again. False
// means no readable payment, one of its two blocks missing, or no such line; a failed request may
// raise.
bool TDMSuperTEF::SalvarDadosTEF(qint64 AUniqueIDPagamento, int AVendasMasterID, int AVendasFpgCodigo)
{
    // The payment is fetched before the transaction opens, so no transaction stays open while the
    // network answers.
    const auto j = GetPaymentDetail(AUniqueIDPagamento);
    if (!j) return false;
    if (!GetJSONObjectValue(j.get(), "payment_data") || !GetJSONObjectValue(j.get(), "payment_order")) return false;
    const TDadosLinha l = DadosDoPagamento(j.get());
    const auto cortar = [this](const QString& v, const char* coluna) {
        const int n = TamanhoColuna(QString::fromLatin1(coluna));
        return n > 0 ? v.left(n) : v;
    };
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery u = m_dados.Executa(
        QStringLiteral("UPDATE VENDAS_FPG SET NSU = ?, REDE = ?, REDECNPJ = ?, BANDEIRA = ?, CODIGOAUTORIZACAO = ?, "
                       "DONOCARTAO = ?, PARCELAS = ?, VALORPAGAMENTO = ?, TIPO_TEF = ?, CODIGOPAGAMENTO = ?, "
                       "TEF_STATUS = ?, DT_TEF = COALESCE(CAST(? AS TIMESTAMP), DT_TEF), "
                       "DT_TEF_AUTORIZADO = COALESCE(CAST(? AS TIMESTAMP), DT_TEF_AUTORIZADO), FEZ_TEF = 'S' "
                       "WHERE VENDAS_MASTER = ? AND CODIGO = ?"),
        {cortar(l.nsu, "NSU"), cortar(l.rede, "REDE"), cortar(l.redeCnpj, "REDECNPJ"), cortar(l.bandeira, "BANDEIRA"),
         cortar(l.autorizacao, "CODIGOAUTORIZACAO"), cortar(l.dono, "DONOCARTAO"), l.parcelas, l.valor.toString(2),
         cortar(l.tipoTef, "TIPO_TEF"), AUniqueIDPagamento, cortar(l.status, "TEF_STATUS"), DataOuNulo(l.dtTef),
         DataOuNulo(l.dtAutorizado), AVendasMasterID, AVendasFpgCodigo});
    const bool ok = u.numRowsAffected() > 0;
    t.Confirma();
    return ok;
}

// With NSU "123", authorisation "456" and 3 instalments the text begins "NSU 123" and ends "AUT
// 456 3x". A single instalment adds no suffix, and a payment without its data or order block gives
// an empty text.
QString TDMSuperTEF::ResumoPagamentoTEF(qint64 PayUniqueID)
{
    const auto j = GetPaymentDetail(PayUniqueID);
    const TJsonSuperTEF* d = GetJSONObjectValue(j.get(), "payment_data");
    const TJsonSuperTEF* o = GetJSONObjectValue(j.get(), "payment_order");
    if (!d || !o) return {};
    QString r = (QStringLiteral("NSU ") + GetJSONStringValue(d, "nsu") + QLatin1Char(' ') +
                 GetJSONStringValue(d, "brand") + QStringLiteral(" AUT ") + GetJSONStringValue(d, "authorization_code"))
                    .trimmed();
    const qint64 parcelas = GetJSONIntValue(o, "installment_count");
    if (parcelas > 1) r += QLatin1Char(' ') + QString::number(parcelas) + QLatin1Char('x');
    return r;
}

// A registered window service takes over the whole transaction. Without one it runs directly on a
// plain TVisorSuperTEF, with the same arguments and meaning of the result.
int TDMSuperTEF::ExecutarTransacao(const TClienteTEF& cliente, const QString& rotuloCliente, Currency valor, int tipo,
                                   int financiamento, int parcelas, qint64& idPagamento, const QString& referencia,
                                   const QString& textoPedido, int timeoutSegundos)
{
    if (TJanelasSuperTEF* janelas = TServico<TJanelasSuperTEF>::Buscar())
        return janelas->ExecutarTransacao(*this, cliente, rotuloCliente, valor, tipo, financiamento, parcelas,
                                          idPagamento, referencia, textoPedido, timeoutSegundos);
    TVisorSuperTEF semJanela;
    return TTransacaoSuperTEF::Executar(*this, semJanela, cliente, rotuloCliente, valor, tipo, financiamento, parcelas,
                                        idPagamento, referencia, textoPedido, timeoutSegundos);
}

// ================================================================================================

TDMSuperTEF* DMSuperTEF()
{
    if (!g_dm && Dados) {
        // Made on first use, owned by the application.
        auto* dm = new TDMSuperTEF(*Dados);
        g_dm = dm;
        // The instance is deleted when the application object is destroyed, and its destructor
        // then clears the shared pointer.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QObject::destroyed, [dm] { delete dm; });
    }
    return g_dm;
}

// Replaces the shared instance without deleting the previous one, so ownership stays with whoever
// made each. Passing null makes the next DMSuperTEF() build a new one if Dados exists.
void DefinirDMSuperTEF(TDMSuperTEF* dm)
{
    g_dm = dm;
}

// ================================================================================================

int TTransacaoSuperTEF::Executar(TDMSuperTEF& dm, TVisorSuperTEF& visor, const TClienteTEF& cliente,
                                 const QString& clienteVenda, Currency valor, int tipo, int tipoParcelamento,
                                 int parcelas, qint64& idPagamento, const QString& referencia, const QString& descricao,
                                 int timeoutSegundos)
{
    TEsperaSuperTEF& espera = TEsperaSuperTEF::Atual();
    // Lets windows repaint between steps while leaving clicks and keys out, so the user cannot
    // start something else in the middle of a payment.
    const auto deixarPassar = [] {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    idPagamento = -1;
    visor.Mostrar();
    deixarPassar();
    const QString tipoTexto = TextoTipoPagamentoSuperTEF(tipo);
    visor.Preparar(valor, tipoTexto);

    TPosDispositivo pos;
    if (cliente.POS.empty()) {
        visor.Finalizar(false, QStringLiteral("NENHUM POS DISPONÍVEL"));
        espera.Pausar(3000);
        return 5;
    }
    if (cliente.POS.size() == 1) {
        pos = cliente.POS.front();
    } else {
        // The panel is hidden while the choice is open and shown again before the result is
        // examined, since a cancelled choice also ends with a message on it.
        visor.Ocultar();
        const std::optional<TPosDispositivo> escolhido = visor.EscolherPOS(cliente, clienteVenda, valor, tipoTexto);
        visor.Mostrar();
        if (!escolhido) {
            visor.Finalizar(false, QStringLiteral("OPERAÇÃO CANCELADA"));
            espera.Pausar(2000);
            return 5;
        }
        pos = *escolhido;
    }

    visor.AtualizarStatus(QStringLiteral("Enviando solicitação..."), QStringLiteral("AGUARDE UM MOMENTO"), 10);
    TPedidoPagamentoNuvem pedido;
    pedido.posId = pos.Id;
    pedido.tipo = tipo;
    pedido.tipoParcelamento = tipoParcelamento;
    pedido.parcelas = parcelas;
    pedido.valor = valor;
    pedido.referencia = referencia;
    pedido.descricao = descricao;
    pedido.imprimirComprovante = true;
    const qint64 id = dm.AddPagamento_RetornaID(pedido);
    // Handed to the caller before the wait begins, so the id is known even if the wait fails.
    idPagamento = id;
    if (id == -1) {
        visor.Finalizar(false, QStringLiteral("ERRO AO CRIAR PAGAMENTO"));
        espera.Pausar(3000);
        return 5;
    }

    visor.AtualizarStatus(QStringLiteral("Pagamento enviado (ID: %1)").arg(id), QStringLiteral("VERIFICANDO STATUS..."),
                          20);
    const QDateTime inicio = TAmbiente::Atual().Agora();
    QString mensagemFinal = QStringLiteral("PAGAMENTO NAO FINALIZADO");
    int status = 1;
    bool esgotado = false, falhou = false;
    try {
        for (;;) {
            deixarPassar();
            // The limit is tested before each reading. With 60 seconds and instant answers,
            // readings happen at 0, 4, 8 and so on up to 60, and the test at 64 gives up.
            if (inicio.secsTo(TAmbiente::Atual().Agora()) > timeoutSegundos) {
                esgotado = true;
                break;
            }
            status = dm.GetPaymentStatus(id);
            visor.AtualizarStatus(QStringLiteral("Consultando..."),
                                  QStringLiteral("Status: ") + TextoStatusPagamentoSuperTEF(status),
                                  visor.Progresso() + 5);
            if (status != 1) break;
            espera.Pausar(4000);
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("SuperTEF"), QStringLiteral("falha durante a espera do pagamento"),
                    QString::number(id) + QStringLiteral(" | ") + QString::fromUtf8(e.what()));
        falhou = true;
    }
    if (esgotado || falhou) {
        // Given up (time-out or a failure of the wait): the request is cancelled, then read once
        // more, since the customer may have paid meanwhile.
        try {
            dm.CancelarPagamentoSolicitado(id);
        } catch (const std::exception&) {
            IgnorarFalha(QStringLiteral("SuperTEF"), QStringLiteral("cancelamento do pagamento"));
        }
        // Starts as 5 so that a failed reading ends as not paid.
        int depois = 5;
        try {
            depois = dm.GetPaymentStatus(id);
        } catch (const std::exception&) {
            IgnorarFalha(QStringLiteral("SuperTEF"), QStringLiteral("leitura apos o cancelamento"));
        }
        // Only a confirmed payment outlives the cancellation. A reading of 1 or 999 becomes 5, so
        // the caller does not get "still waiting" as a final result.
        status = depois == 4 ? 4 : 5;
        mensagemFinal = esgotado ? QStringLiteral("TEMPO ESGOTADO") : QStringLiteral("FALHA NA CONSULTA DO PAGAMENTO");
    }
    switch (status) {
    case 4:
        mensagemFinal = QStringLiteral("PAGAMENTO APROVADO");
        break;
    case 5:
        // After a time-out or a failure the message chosen above is kept, since it names the
        // cause. If the last reading found the payment made, case 4 replaces that message with the
        // approval.
        if (!esgotado && !falhou) mensagemFinal = QStringLiteral("PAGAMENTO CANCELADO OU RECUSADO");
        break;
    case 999:
        mensagemFinal = QStringLiteral("PAGAMENTO NAO ENCONTRADO");
        break;
    default:
        mensagemFinal = QStringLiteral("STATUS DESCONHECIDO");
        break;
    }
    visor.Finalizar(status == 4, mensagemFinal);
    espera.Pausar(3000);
    return status;
}
