/*
 * Wraps the Firebird C API in objects that own its handles and turn its status vectors into
 * FbErro. An FbConexao supplies the attachment; an FbTransacao starts on it, either on request or
 * at its first statement, and runs texts directly, while an FbComando keeps one prepared statement
 * for reuse in transactions passed to it. Both bind their parameters through Entrada and read
 * results from buffers described by an XSQLDA. Backup and restore take a separate path, attaching
 * to the service manager through Servico and reading its output until the job ends. Connections
 * must outlive the transactions and commands that refer to them.
 */
#include "common/db/FbCliente.h"

#include "common/db/ComandosPreparados.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QVariant>
#include <ibase.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

// isc_* error codes of the lock conflicts (iberror.h).
constexpr long kDeadlock = 335544336L;       // isc_deadlock
constexpr long kLockConflict = 335544345L;   // isc_lock_conflict
constexpr long kUpdateConflict = 335544451L; // isc_update_conflict
constexpr long kLockTimeout = 335544510L;    // isc_lock_timeout

// Collects the messages of a status vector, one per line. fb_interpret moves p forward by itself
// and returns 0 when nothing is left, which ends the loop; the caller's vector is not changed.
QString TextoDoStatus(const ISC_STATUS* status)
{
    QStringList linhas;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0) linhas << QString::fromUtf8(buf).trimmed();
    return linhas.join(QLatin1Char('\n'));
}

// Element 1 of the vector holds the first error code. Callers check for a failure beforehand,
// because this throws whatever the vector contains.
[[noreturn]] void Lanca(const ISC_STATUS* status)
{
    const long codigo = status[1];
    const int sqlcode = int(isc_sqlcode(status));
    throw FbErro(TextoDoStatus(status), codigo, sqlcode);
}

void Checa(const ISC_STATUS* status)
{
    // An error vector starts with 1 followed by a nonzero code. After success the second element
    // is 0, so testing the first one alone would report false failures.
    if (status[0] == 1 && status[1] != 0) Lanca(status);
}

// Appends a string item (tag, one-byte length, bytes) to a parameter buffer.
void AddCurto(std::vector<char>& b, char tag, const QByteArray& v)
{
    b.push_back(tag);
    // The length field is a single byte, so longer values are cut to match it: 300 bytes are
    // stored as length 255 and the first 255 bytes.
    b.push_back(char(std::min<int>(v.size(), 255)));
    b.insert(b.end(), v.constData(), v.constData() + std::min<int>(v.size(), 255));
}

// Appends a service string item (tag, two-byte little-endian length, bytes).
void AddServico(std::vector<char>& b, char tag, const QByteArray& v)
{
    b.push_back(tag);
    // The low byte goes first, whatever the byte order of the machine: a length of 300 (0x012C) is
    // written as 2C 01.
    const unsigned short n = (unsigned short)v.size();
    b.push_back(char(n & 0xFF));
    b.push_back(char((n >> 8) & 0xFF));
    b.insert(b.end(), v.constData(), v.constData() + v.size());
}

void AddServicoInt(std::vector<char>& b, char tag, unsigned int v)
{
    // Integer items carry no length, just four bytes with the lowest first: 300 becomes 2C 01 00
    // 00.
    b.push_back(tag);
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}

// Fills an input descriptor with text parameters; the buffers live in `dados`.
struct Entrada
{
    // The descriptor holds bare pointers into dados and nulos, so this object has to stay alive,
    // and those vectors unchanged, until the execute call returns.
    std::vector<char> memoria;
    XSQLDA* da = nullptr;
    std::vector<QByteArray> dados;
    std::vector<short> nulos;

    explicit Entrada(const QStringList& parametros)
    {
        // Without parameters da stays null, which tells the API that the statement takes no input.
        if (parametros.isEmpty()) return;
        const int n = int(parametros.size());
        memoria.assign(XSQLDA_LENGTH(n), 0);
        da = reinterpret_cast<XSQLDA*>(memoria.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short(n);
        da->sqld = short(n);
        dados.reserve(size_t(n));
        // Sized in full before the loop, since the descriptor takes the address of its elements.
        nulos.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            dados.push_back(parametros.at(i).toUtf8());
            XSQLVAR& v = da->sqlvar[i];
            const bool nulo = parametros.at(i).isNull();
            // The added 1 marks the type as nullable, so that the server looks at sqlind.
            // Everything is sent as text and the server converts it to the type the statement
            // expects.
            v.sqltype = SQL_TEXT + 1;
            v.sqlsubtype = 0;
            v.sqlscale = 0;
            v.sqllen = short(dados.back().size());
            v.sqldata = const_cast<char*>(dados.back().constData());
            // A null QString becomes SQL NULL, while an empty but non-null one is sent as a text
            // of length zero. Callers must keep the two apart.
            nulos[size_t(i)] = nulo ? -1 : 0;
            v.sqlind = &nulos[size_t(i)];
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

QString FbParametros::Alvo() const
{
    if (host.trimmed().isEmpty()) return arquivo;
    if (porta > 0) return QStringLiteral("%1/%2:%3").arg(host.trimmed()).arg(porta).arg(arquivo);
    return host.trimmed() + QLatin1Char(':') + arquivo;
}

QString FbParametros::AlvoServicos() const
{
    if (host.trimmed().isEmpty()) return QStringLiteral("service_mgr");
    if (porta > 0) return QStringLiteral("%1/%2:service_mgr").arg(host.trimmed()).arg(porta);
    return host.trimmed() + QStringLiteral(":service_mgr");
}

// "srv/3051:/data/a.fdb" gives host srv, port 3051 and file /data/a.fdb. "C:\a.fdb" does not
// match, because the host needs at least two characters, and stays whole as the file.
FbParametros FbParametros::DeAlvo(const QString& alvo)
{
    FbParametros p;
    p.arquivo = alvo.trimmed();
    // "host/port:file" or "host:file"; a one-letter host is a Windows drive ("C:\\...").
    static const QRegularExpression re(QStringLiteral("^([^/\\\\:]{2,})(?:/(\\d+))?:(.+)$"));
    const QRegularExpressionMatch m = re.match(p.arquivo);
    if (m.hasMatch()) {
        p.host = m.captured(1);
        // When the port is absent the capture is empty and toInt gives 0, which stands for the
        // default port.
        p.porta = m.captured(2).toInt();
        p.arquivo = m.captured(3);
    }
    return p;
}

FbParametros FbParametros::De(const QSqlDatabase& db)
{
    FbParametros p;
    p.host = db.hostName();
    p.porta = db.port() > 0 ? db.port() : 0;
    p.arquivo = db.databaseName();
    // A connection without a host may carry it inside the database name, so the name is split and
    // host, port and file are all taken from the result.
    if (p.host.isEmpty()) {
        const FbParametros alvo = DeAlvo(p.arquivo);
        p.host = alvo.host;
        p.porta = alvo.porta;
        p.arquivo = alvo.arquivo;
    }
    // An empty user name keeps the default from the struct instead of overwriting it.
    if (!db.userName().isEmpty()) p.usuario = db.userName();
    p.senha = db.password();
    return p;
}

bool FbErro::EhConflitoDeTrava() const
{
    // The code covers only the first entry of the status vector, whereas the text holds all its
    // messages, so the text searches also find a conflict reported further down.
    return m_codigo == kDeadlock || m_codigo == kLockConflict || m_codigo == kUpdateConflict ||
           m_codigo == kLockTimeout || Texto().contains(QLatin1String("update conflicts"), Qt::CaseInsensitive) ||
           Texto().contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------

FbConexao::~FbConexao()
{
    Fechar();
}

void FbConexao::Abrir(const FbParametros& p)
{
    // Any previous attachment is let go first, so a failed open leaves the object closed rather
    // than on the old database.
    Fechar();
    m_param = p;
    std::vector<char> dpb{char(isc_dpb_version1)};
    AddCurto(dpb, isc_dpb_user_name, p.usuario.toUtf8());
    if (!p.senha.isEmpty()) AddCurto(dpb, isc_dpb_password, p.senha.toUtf8());
    AddCurto(dpb, isc_dpb_lc_ctype, p.charset.toUtf8());
    // A negative value omits the item, and the setting stored in the database file stays as it is.
    // Otherwise the item is tag, length 1 and value.
    if (p.escritaForcada >= 0) {
        dpb.push_back(char(isc_dpb_force_write));
        dpb.push_back(char(1));
        dpb.push_back(char(p.escritaForcada ? 1 : 0));
    }
    const QByteArray alvo = p.Alvo().toUtf8();
    ISC_STATUS_ARRAY st;
    isc_attach_database(st, short(alvo.size()), alvo.constData(), &m_handle, short(dpb.size()), dpb.data());
    if (st[0] == 1 && st[1]) {
        // Cleared before throwing so that Aberta() answers false and the destructor has nothing to
        // detach.
        m_handle = 0;
        Lanca(st);
    }
}

bool FbConexao::Adotar(const QSqlDatabase& db)
{
    // Looked up before Fechar, so that a refusal leaves the current attachment untouched.
    const unsigned int h = AnexoDoCliente(db);
    if (!h) return false;
    Fechar();
    m_param = FbParametros::De(db);
    m_handle = h;
    // Set after Fechar, which resets this flag. From here on the handle belongs to the driver.
    m_adotada = true;
    return true;
}

bool FbConexao::ServePara(const QSqlDatabase& db) const
{
    // An attachment opened by Abrir passes without being compared with db; only an adopted one is
    // checked against the handle db has now.
    return m_handle && (!m_adotada || AnexoDoCliente(db) == m_handle);
}

void FbConexao::Fechar() noexcept
{
    if (m_adotada) {
        // Detaching here would pull the attachment from under the Qt connection that still uses
        // it, so the handle is just forgotten.
        m_handle = 0; // the driver's
        m_adotada = false;
        return;
    }
    if (m_handle) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &m_handle);
        m_handle = 0;
    }
}

void FbConexao::ExecutarComCommit(const QString& sql, const QStringList& parametros)
{
    // If Executar or Commit throws, the destructor of t rolls back whatever is still active.
    FbTransacao t(*this);
    t.Iniciar();
    t.Executar(sql, parametros);
    t.Commit();
}

// ---------------------------------------------------------------------------------------------

FbTransacao::FbTransacao(FbConexao& c) : m_conexao(c) {}
FbTransacao::FbTransacao(FbConexao& c, Opcoes o) : m_conexao(c), m_opcoes(o) {}

FbTransacao::~FbTransacao()
{
    Rollback();
}

void FbTransacao::Iniciar()
{
    // Starting again discards uncommitted work of the transaction still open here.
    if (m_handle) Rollback();
    std::vector<char> tpb{char(isc_tpb_version3)};
    tpb.push_back(char(m_opcoes.somenteLeitura ? isc_tpb_read : isc_tpb_write));
    tpb.push_back(char(isc_tpb_read_committed));
    // With record versions, a reader gets the latest committed version of a row even while another
    // transaction has a newer one uncommitted.
    tpb.push_back(char(isc_tpb_rec_version));
    if (m_opcoes.espera) {
        tpb.push_back(char(isc_tpb_wait));
        // The time-out goes in only together with wait, as a length byte of 4 and the seconds with
        // the lowest byte first: 10 is written as 0A 00 00 00.
        if (m_opcoes.tempoTravaSeg > 0) {
            tpb.push_back(char(isc_tpb_lock_timeout));
            tpb.push_back(char(4));
            for (int i = 0; i < 4; ++i) tpb.push_back(char((m_opcoes.tempoTravaSeg >> (8 * i)) & 0xFF));
        }
    } else {
        tpb.push_back(char(isc_tpb_nowait));
    }
    // Transaction existence block of isc_start_multiple (not declared by ibase.h).
    struct
    {
        isc_db_handle* db_ptr;
        long tpb_len;
        char* tpb_ptr;
    } teb;
    // The block points at the connection's handle and at tpb, so both must stay in place until the
    // start call returns.
    teb.db_ptr = m_conexao.HandlePtr();
    teb.tpb_len = long(tpb.size());
    teb.tpb_ptr = tpb.data();
    ISC_STATUS_ARRAY st;
    isc_start_multiple(st, &m_handle, 1, &teb);
    if (st[0] == 1 && st[1]) {
        m_handle = 0;
        Lanca(st);
    }
}

void FbTransacao::Commit()
{
    // Committing with nothing active does nothing, so a repeated call is harmless.
    if (!m_handle) return;
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &m_handle);
    if (st[0] == 1 && st[1]) {
        // The transaction is still active after a failed commit: undo it.
        const FbErro e(TextoDoStatus(st), st[1], int(isc_sqlcode(st)));
        // The error was captured above, before the rollback, so the caller receives the reason the
        // commit failed.
        Rollback();
        throw e;
    }
    m_handle = 0;
}

void FbTransacao::Rollback() noexcept
{
    if (!m_handle) return;
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &m_handle);
    // Forgotten even when the rollback reports an error, because callers here, the destructor
    // among them, have no use for a dead handle.
    m_handle = 0;
}

void FbTransacao::Executar(const QString& sql, const QStringList& parametros)
{
    // A transaction started here stays open after the call; without a later Commit the destructor
    // undoes the work.
    if (!m_handle) Iniciar();
    const QByteArray texto = sql.toUtf8();
    Entrada e(parametros);
    ISC_STATUS_ARRAY st;
    // Length 0 tells the API that the text ends at its null byte.
    isc_dsql_execute_immediate(st, m_conexao.HandlePtr(), &m_handle, 0, texto.constData(), SQL_DIALECT_V6, e.da);
    // A failed statement throws but leaves the transaction active, so the caller chooses between
    // trying again, committing the rest and rolling back.
    Checa(st);
}

QList<QStringList> FbTransacao::Consultar(const QString& sql, const QStringList& parametros, int limite)
{
    if (!m_handle) Iniciar();
    const QByteArray texto = sql.toUtf8();
    Entrada entrada(parametros);
    ISC_STATUS_ARRAY st;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(st, m_conexao.HandlePtr(), &stmt);
    Checa(st);
    // Drops the statement on every way out, including the exceptions thrown by Checa below.
    struct Libera
    {
        isc_stmt_handle* h;
        ~Libera()
        {
            ISC_STATUS_ARRAY s2;
            if (*h) isc_dsql_free_statement(s2, h, DSQL_drop);
        }
    } libera{&stmt};

    std::vector<char> mem(XSQLDA_LENGTH(1), 0);
    XSQLDA* da = reinterpret_cast<XSQLDA*>(mem.data());
    da->version = SQLDA_VERSION1;
    da->sqln = 1;
    isc_dsql_prepare(st, &m_handle, &stmt, 0, texto.constData(), SQL_DIALECT_V6, da);
    Checa(st);
    const int n = da->sqld;
    // The first descriptor has room for one column. When the statement has more, prepare still
    // reports the real number in sqld, and a second descriptor of that size is filled by describe.
    // A query with 5 columns takes this path, one with a single column does not.
    if (n > da->sqln) {
        mem.assign(XSQLDA_LENGTH(n), 0);
        da = reinterpret_cast<XSQLDA*>(mem.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short(n);
        isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, da);
        Checa(st);
    }
    // Every column is fetched as text: the server converts numbers, dates and text blobs.
    constexpr int kLargura = 32000;
    // These vectors get their final size before the loop, because the descriptor keeps pointers
    // into them for all the fetches.
    std::vector<std::vector<char>> dados(size_t(std::max(n, 0)));
    std::vector<short> nulos(size_t(std::max(n, 0)), 0);
    // Dates and times are fetched as they are and written in ISO form below (the client's own
    // text conversion uses "01-AUG-2026").
    std::vector<int> tipos(size_t(std::max(n, 0)), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        // The lowest bit of sqltype is only the nullable flag and has to be masked off before
        // comparing types.
        const int tipo = v.sqltype & ~1;
        tipos[size_t(i)] = tipo;
        if (tipo == SQL_TIMESTAMP || tipo == SQL_TYPE_DATE || tipo == SQL_TYPE_TIME) {
            dados[size_t(i)].assign(16, 0);
            v.sqltype = short(tipo + 1);
            v.sqldata = dados[size_t(i)].data();
            v.sqlind = &nulos[size_t(i)];
            continue;
        }
        const bool blob = tipo == SQL_BLOB;
        // Four times the declared length plus 64, held between 64 and 32000: an INTEGER of 4 bytes
        // gets 80, a column of 400 bytes gets 1664. A blob reports only the size of its
        // identifier, so it takes the full width.
        const int largura = blob ? kLargura : std::min<int>(kLargura, std::max<int>(64, v.sqllen * 4 + 64));
        // Two extra bytes hold the length that precedes the text in a VARYING value.
        dados[size_t(i)].assign(size_t(largura) + 2, 0);
        v.sqltype = SQL_VARYING + 1;
        v.sqlsubtype = 0;
        v.sqlscale = 0;
        v.sqllen = short(largura);
        v.sqldata = dados[size_t(i)].data();
        v.sqlind = &nulos[size_t(i)];
    }
    isc_dsql_execute(st, &m_handle, &stmt, SQL_DIALECT_V6, entrada.da);
    Checa(st);
    QList<QStringList> linhas;
    // A statement without output columns has already run at this point, and there is nothing to
    // fetch.
    if (n == 0) return linhas;
    for (;;) {
        const ISC_STATUS f = isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, da);
        // 100 means the end of the rows, not an error, so it is tested before the status vector.
        if (f == 100) break;
        Checa(st);
        QStringList linha;
        for (int i = 0; i < n; ++i) {
            // The buffer of a null column may still hold the value of the previous row, so the
            // indicator decides.
            if (nulos[size_t(i)] < 0) {
                linha << QString();
                continue;
            }
            const char* d = dados[size_t(i)].data();
            const int tipo = tipos[size_t(i)];
            if (tipo == SQL_TIMESTAMP || tipo == SQL_TYPE_DATE || tipo == SQL_TYPE_TIME) {
                struct tm t
                {};
                unsigned int fracao = 0;
                if (tipo == SQL_TIMESTAMP) {
                    ISC_TIMESTAMP ts;
                    std::memcpy(&ts, d, sizeof ts);
                    isc_decode_timestamp(&ts, &t);
                    // Times count ten-thousandths of a second, so the remainder is the fraction
                    // that struct tm cannot hold: 1.5 seconds is 15000 and leaves 5000.
                    fracao = ts.timestamp_time % 10000;
                } else if (tipo == SQL_TYPE_DATE) {
                    ISC_DATE dt;
                    std::memcpy(&dt, d, sizeof dt);
                    isc_decode_sql_date(&dt, &t);
                } else {
                    ISC_TIME tm;
                    std::memcpy(&tm, d, sizeof tm);
                    isc_decode_sql_time(&tm, &t);
                    fracao = tm % 10000;
                }
                // struct tm counts years from 1900 and months from 0, hence the additions: 126 and
                // 7 give 2026-08.
                const QString data = QStringLiteral("%1-%2-%3")
                                         .arg(t.tm_year + 1900, 4, 10, QLatin1Char('0'))
                                         .arg(t.tm_mon + 1, 2, 10, QLatin1Char('0'))
                                         .arg(t.tm_mday, 2, 10, QLatin1Char('0'));
                const QString hora = QStringLiteral("%1:%2:%3.%4")
                                         .arg(t.tm_hour, 2, 10, QLatin1Char('0'))
                                         .arg(t.tm_min, 2, 10, QLatin1Char('0'))
                                         .arg(t.tm_sec, 2, 10, QLatin1Char('0'))
                                         .arg(fracao, 4, 10, QLatin1Char('0'));
                linha << (tipo == SQL_TIMESTAMP ? data + QLatin1Char(' ') + hora : tipo == SQL_TYPE_DATE ? data : hora);
                continue;
            }
            unsigned short len = 0;
            std::memcpy(&len, d, 2);
            linha << QString::fromUtf8(d + 2, len);
        }
        linhas << linha;
        // Checked after the row is added, so a limit of 1 returns one row and skips the fetch that
        // would find the end.
        if (limite > 0 && linhas.size() >= limite) break;
    }
    return linhas;
}

QString FbTransacao::ConsultarValor(const QString& sql, const QStringList& parametros)
{
    const QList<QStringList> r = Consultar(sql, parametros, 1);
    if (r.isEmpty() || r.first().isEmpty()) return QString();
    return r.first().first();
}

// ---------------------------------------------------------------------------------------------

FbComando::FbComando(FbConexao& c, const QString& sql) : m_conexao(c), m_sql(sql.toUtf8()) {}

FbComando::~FbComando()
{
    // A statement lives inside its attachment, so once the connection is closed there is nothing
    // left to free.
    if (m_handle && m_conexao.Aberta()) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &m_handle, DSQL_drop);
    }
}

// Needs an active transaction, which Executar sees to. The members that mark the command as ready
// are set at the end, so after a failure the next run prepares again.
void FbComando::Preparar(FbTransacao& t)
{
    ISC_STATUS_ARRAY st;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(st, m_conexao.HandlePtr(), &stmt);
    Checa(st);
    std::vector<char> mem(XSQLDA_LENGTH(1), 0);
    XSQLDA* da = reinterpret_cast<XSQLDA*>(mem.data());
    da->version = SQLDA_VERSION1;
    da->sqln = 1;
    isc_dsql_prepare(st, t.HandlePtr(), &stmt, 0, m_sql.constData(), SQL_DIALECT_V6, da);
    if (st[0] == 1 && st[1]) {
        ISC_STATUS_ARRAY s2;
        // Freed by hand, with a separate status vector, so that st still holds the original error
        // for Lanca.
        isc_dsql_free_statement(s2, &stmt, DSQL_drop);
        Lanca(st);
    }
    const int n = da->sqld;
    if (n > da->sqln) {
        mem.assign(XSQLDA_LENGTH(n), 0);
        da = reinterpret_cast<XSQLDA*>(mem.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short(n);
        isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, da);
        if (st[0] == 1 && st[1]) {
            ISC_STATUS_ARRAY s2;
            isc_dsql_free_statement(s2, &stmt, DSQL_drop);
            Lanca(st);
        }
    }
    const char pedido[] = {isc_info_sql_stmt_type};
    char resposta[16] = {};
    isc_dsql_sql_info(st, &stmt, sizeof pedido, pedido, sizeof resposta, resposta);
    int tipo = 0;
    // The reply is the tag, a two-byte length and the value. When it cannot be read, tipo stays 0
    // and the statement is run as one without a cursor.
    if (!(st[0] == 1 && st[1]) && resposta[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(resposta + 1, 2));
        tipo = int(isc_vax_integer(resposta + 3, len));
    }
    m_consulta = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
    m_dados.assign(size_t(std::max(n, 0)), {});
    m_nulos.assign(size_t(std::max(n, 0)), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        const int tipo = v.sqltype & ~1;
        // Only integers with scale 0 qualify. A scaled number, such as 1250 with scale -2, goes
        // through text so that the server places the decimal point (12.50).
        if ((tipo == SQL_SHORT || tipo == SQL_LONG || tipo == SQL_INT64) && v.sqlscale == 0) {
            // Whole numbers come as they are and are written out here (a conversion to text by
            // the server goes through its character set machinery on every row).
            m_dados[size_t(i)].assign(8, 0);
            v.sqltype = SQL_INT64 + 1;
            v.sqllen = 8;
            v.sqldata = m_dados[size_t(i)].data();
            v.sqlind = &m_nulos[size_t(i)];
            continue;
        }
        const int largura = std::min<int>(32000, std::max<int>(64, v.sqllen * 4 + 64));
        m_dados[size_t(i)].assign(size_t(largura) + 2, 0);
        v.sqltype = SQL_VARYING + 1;
        v.sqlsubtype = 0;
        v.sqlscale = 0;
        v.sqllen = short(largura);
        v.sqldata = m_dados[size_t(i)].data();
        v.sqlind = &m_nulos[size_t(i)];
    }
    // Moving the vector keeps its storage at the same address, and m_dados and m_nulos are not
    // resized afterwards, so the pointers in the descriptor hold for later runs.
    m_saida = std::move(mem);
    m_handle = stmt;
}

// Runs a query through a cursor and anything else in a single call, then reads the first row out
// of the shared buffers. Those buffers are overwritten by the next run, so the values are copied
// into the list returned.
QStringList FbComando::Executar(FbTransacao& t, const QStringList& parametros)
{
    if (!t.Ativa()) t.Iniciar();
    if (!m_handle) Preparar(t);
    XSQLDA* da = reinterpret_cast<XSQLDA*>(m_saida.data());
    const int n = da->sqld;
    Entrada entrada(parametros);
    ISC_STATUS_ARRAY st;
    bool linha = false;
    if (m_consulta) {
        isc_dsql_execute(st, t.HandlePtr(), &m_handle, SQL_DIALECT_V6, entrada.da);
        Checa(st);
        const ISC_STATUS f = isc_dsql_fetch(st, &m_handle, SQL_DIALECT_V6, da);
        ISC_STATUS_ARRAY s2;
        if (f != 100 && st[0] == 1 && st[1]) {
            // Closes the cursor but keeps the prepared statement, so the command can still be used
            // after the error.
            isc_dsql_free_statement(s2, &m_handle, DSQL_close);
            Lanca(st);
        }
        linha = f != 100;
        // Without closing the cursor, the next execute on the same handle would be refused because
        // it is still open.
        isc_dsql_free_statement(s2, &m_handle, DSQL_close);
    } else {
        // A statement with RETURNING hands its values over directly in da, with no fetch. With no
        // output columns the API gets a null descriptor and the result is an empty list.
        isc_dsql_execute2(st, t.HandlePtr(), &m_handle, SQL_DIALECT_V6, entrada.da, n > 0 ? da : nullptr);
        Checa(st);
        linha = n > 0;
    }
    QStringList r;
    if (!linha) return r;
    for (int i = 0; i < n; ++i) {
        if (m_nulos[size_t(i)] < 0) {
            r << QString();
            continue;
        }
        // Preparar gave this type only to whole numbers, so here the buffer holds eight raw bytes
        // and no length prefix.
        if ((da->sqlvar[i].sqltype & ~1) == SQL_INT64) {
            ISC_INT64 v = 0;
            std::memcpy(&v, m_dados[size_t(i)].data(), sizeof v);
            r << QString::number(v);
            continue;
        }
        unsigned short len = 0;
        std::memcpy(&len, m_dados[size_t(i)].data(), 2);
        r << QString::fromUtf8(m_dados[size_t(i)].data() + 2, len);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Holds one attachment to the service manager for the length of one job. Iniciar must come before
// LerSaida, and the destructor detaches even when either of them throws.
class Servico
{
public:
    explicit Servico(const FbParametros& p)
    {
        std::vector<char> spb{char(isc_spb_version), char(isc_spb_current_version)};
        AddCurto(spb, char(isc_spb_user_name), p.usuario.toUtf8());
        if (!p.senha.isEmpty()) AddCurto(spb, char(isc_spb_password), p.senha.toUtf8());
        const QByteArray nome = p.AlvoServicos().toUtf8();
        ISC_STATUS_ARRAY st;
        isc_service_attach(st, (unsigned short)nome.size(), nome.constData(), &m_handle, (unsigned short)spb.size(),
                           spb.data());
        if (st[0] == 1 && st[1]) {
            m_handle = 0;
            Lanca(st);
        }
    }
    ~Servico()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY st;
            isc_service_detach(st, &m_handle);
        }
    }

    // Only launches the job on the server and returns; LerSaida is what waits for it.
    void Iniciar(std::vector<char>& req)
    {
        ISC_STATUS_ARRAY st;
        isc_service_start(st, &m_handle, nullptr, (unsigned short)req.size(), req.data());
        Checa(st);
    }

    // Reads the verbose output until the service ends.
    void LerSaida(const FbServicos::Linha& linha)
    {
        char pedido[] = {char(isc_info_svc_line)};
        std::vector<char> resp(16384);
        for (;;) {
            ISC_STATUS_ARRAY st;
            isc_service_query(st, &m_handle, nullptr, 0, nullptr, sizeof pedido, pedido, (unsigned short)resp.size(),
                              resp.data());
            Checa(st);
            const char* p = resp.data();
            // Each reply carries one line as tag, two-byte length and text. Any other tag means
            // there is no more output to read.
            if (*p != char(isc_info_svc_line)) break;
            ++p;
            const unsigned short len = (unsigned short)isc_vax_integer(p, 2);
            p += 2;
            if (len == 0) {
                // An empty line with isc_info_end means the service has finished.
                if (*p == char(isc_info_end)) break;
                // A blank line in the output also has length zero, so length alone must not end
                // the loop.
                continue;
            }
            // The callback may be empty; the output is still read to the end, which is how the
            // caller waits for the job.
            if (linha) linha(QString::fromUtf8(p, len));
        }
    }

private:
    isc_svc_handle m_handle = 0;
};

} // namespace

// From p come only the server, user and password; the file in p is not used. Both paths are opened
// by the server, so on a remote host they refer to its disks. Returns when the output ends.
void FbServicos::Backup(const FbParametros& p, const QString& banco, const QString& arquivoBackup, const Linha& linha)
{
    Servico s(p);
    std::vector<char> req{char(isc_action_svc_backup)};
    AddServico(req, char(isc_spb_dbname), banco.toUtf8());
    AddServico(req, char(isc_spb_bkp_file), arquivoBackup.toUtf8());
    req.push_back(char(isc_spb_verbose));
    s.Iniciar(req);
    s.LerSaida(linha);
}

void FbServicos::Restore(const FbParametros& p, const QString& arquivoBackup, const QString& bancoNovo,
                         const Linha& linha)
{
    Servico s(p);
    std::vector<char> req{char(isc_action_svc_restore)};
    AddServico(req, char(isc_spb_bkp_file), arquivoBackup.toUtf8());
    AddServico(req, char(isc_spb_dbname), bancoNovo.toUtf8());
    req.push_back(char(isc_spb_verbose));
    // Asks for a new database, so the restore fails if bancoNovo already exists instead of
    // replacing it.
    AddServicoInt(req, char(isc_spb_options), isc_spb_res_create);
    s.Iniciar(req);
    s.LerSaida(linha);
}
