#include "common/db/ComandosPreparados.h"

#include "common/db/Firebird.h"
#include "common/db/TransacaoDados.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <utility>

namespace {

const char* const kNomeCache = "fisc_comandos_preparados";

QString textoDoStatus(const ISC_STATUS* status)
{
    QStringList linhas;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0) linhas << QString::fromUtf8(buf).trimmed();
    return linhas.join(QLatin1Char('\n'));
}

bool falhou(const ISC_STATUS* st)
{
    return st[0] == 1 && st[1] != 0;
}

// The engine's failure as the driver reports one, so that ErroBanco tells a lock from a duplicate key.
[[noreturn]] void lancar(const ISC_STATUS* st, const QString& contexto)
{
    const QString texto = textoDoStatus(st);
    throw ErroBanco(QSqlError(contexto, texto, QSqlError::StatementError, QString::number(isc_sqlcode(st))));
}

// The attachment of a driver connection (the client's handle), 0 when it has none.
unsigned int anexoDoDriver(const QSqlDatabase& db)
{
    const QSqlDriver* d = db.driver();
    if (!d || !db.isOpen()) return 0;
    const QVariant h = d->handle();
    if (!h.isValid() || !h.constData() || h.metaType().sizeOf() != int(sizeof(isc_db_handle))) return 0;
    // The driver hands its handle over under the client's type name (isc_db_handle, an unsigned int).
    if (h.typeId() != QMetaType::UInt && h.typeId() != QMetaType::Int && qstrcmp(h.typeName(), "isc_db_handle") != 0)
        return 0;
    return *static_cast<const isc_db_handle*>(h.constData());
}

QMetaType tipoDaColuna(int tipo, int escala)
{
    switch (tipo) {
    case SQL_SHORT:
    case SQL_LONG:
        return escala < 0 ? QMetaType(QMetaType::QString) : QMetaType(QMetaType::Int);
    case SQL_INT64:
        return escala < 0 ? QMetaType(QMetaType::QString) : QMetaType(QMetaType::LongLong);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQL_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    case SQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case SQL_TYPE_TIME:
        return QMetaType(QMetaType::QTime);
    case SQL_BLOB:
        return QMetaType(QMetaType::QByteArray);
    case SQL_BOOLEAN:
        return QMetaType(QMetaType::Bool);
    default:
        return QMetaType(QMetaType::QString);
    }
}

QTime horaDe(ISC_TIME t)
{
    const int ms = int(t / 10);
    return QTime(0, 0).addMSecs(ms);
}

QDate dataDe(ISC_DATE d)
{
    // The engine counts days from 17 November 1858.
    return QDate(1858, 11, 17).addDays(d);
}

// A parameter as text, which the engine converts to the parameter's type.
QByteArray textoDoParametro(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

// One prepared statement with its output buffers.
struct Comando
{
    isc_stmt_handle handle = 0;
    int parametros = 0;
    std::vector<int> tiposEntrada; // the parameters' types (SQL_*, without the null flag)
    std::vector<char> memoria;
    std::vector<std::vector<char>> dados;
    std::vector<short> nulos;
    std::vector<int> tipos, escalas;
    QStringList nomes;
    int tipo = 0; // isc_info_sql_stmt_*

    bool Select() const { return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd; }

    XSQLDA* saida() { return memoria.empty() ? nullptr : reinterpret_cast<XSQLDA*>(memoria.data()); }
};

XSQLDA* novoDescritor(std::vector<char>& mem, int n)
{
    mem.assign(XSQLDA_LENGTH(std::max(n, 1)), 0);
    XSQLDA* da = reinterpret_cast<XSQLDA*>(mem.data());
    da->version = SQLDA_VERSION1;
    da->sqln = short(std::max(n, 1));
    return da;
}

std::unique_ptr<Comando> preparar(unsigned int anexo, unsigned int transacao, const QString& sql)
{
    ISC_STATUS_ARRAY st;
    auto c = std::make_unique<Comando>();
    isc_db_handle db = anexo;
    isc_tr_handle tr = transacao;
    isc_dsql_allocate_statement(st, &db, &c->handle);
    if (falhou(st)) lancar(st, QStringLiteral("Unable to create query"));
    struct Libera
    {
        Comando* c;
        bool ok = false;
        ~Libera()
        {
            ISC_STATUS_ARRAY s2;
            if (!ok && c->handle) isc_dsql_free_statement(s2, &c->handle, DSQL_drop);
        }
    } libera{c.get()};

    const QByteArray texto = sql.toUtf8();
    XSQLDA* da = novoDescritor(c->memoria, 1);
    isc_dsql_prepare(st, &tr, &c->handle, 0, texto.constData(), SQL_DIALECT_V6, da);
    if (falhou(st)) lancar(st, QStringLiteral("Could not prepare statement"));
    const int n = da->sqld;
    if (n > da->sqln) {
        da = novoDescritor(c->memoria, n);
        isc_dsql_describe(st, &c->handle, SQL_DIALECT_V6, da);
        if (falhou(st)) lancar(st, QStringLiteral("Could not describe statement"));
    }
    {
        std::vector<char> mem;
        XSQLDA* in = novoDescritor(mem, 1);
        isc_dsql_describe_bind(st, &c->handle, SQL_DIALECT_V6, in);
        if (falhou(st)) lancar(st, QStringLiteral("Could not describe input statement"));
        c->parametros = in->sqld;
        if (in->sqld > in->sqln) {
            in = novoDescritor(mem, in->sqld);
            isc_dsql_describe_bind(st, &c->handle, SQL_DIALECT_V6, in);
            if (falhou(st)) lancar(st, QStringLiteral("Could not describe input statement"));
        }
        for (int i = 0; i < c->parametros; ++i) c->tiposEntrada.push_back(in->sqlvar[i].sqltype & ~1);
    }
    const char pedido[] = {isc_info_sql_stmt_type};
    char resposta[16] = {};
    isc_dsql_sql_info(st, &c->handle, sizeof pedido, pedido, sizeof resposta, resposta);
    int tipoComando = 0;
    if (!falhou(st) && resposta[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(resposta + 1, 2));
        tipoComando = int(isc_vax_integer(resposta + 3, len));
    }
    c->tipo = tipoComando;

    c->dados.assign(size_t(n), {});
    c->nulos.assign(size_t(n), 0);
    c->tipos.assign(size_t(n), 0);
    c->escalas.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        const int tipo = v.sqltype & ~1;
        c->tipos[size_t(i)] = tipo;
        c->escalas[size_t(i)] = v.sqlscale;
        c->nomes << QString::fromUtf8(v.aliasname, v.aliasname_length);
        std::vector<char>& buf = c->dados[size_t(i)];
        switch (tipo) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Whole and scaled numbers come as 64-bit integers with their scale.
            buf.assign(8, 0);
            v.sqltype = SQL_INT64 + 1;
            v.sqllen = 8;
            break;
        case SQL_FLOAT:
        case SQL_D_FLOAT:
        case SQL_DOUBLE:
            buf.assign(8, 0);
            v.sqltype = SQL_DOUBLE + 1;
            v.sqllen = 8;
            v.sqlscale = 0;
            break;
        case SQL_VARYING:
            buf.assign(size_t(v.sqllen) + 2, 0);
            v.sqltype = SQL_VARYING + 1;
            break;
        case SQL_TEXT:
            buf.assign(size_t(v.sqllen), 0);
            v.sqltype = SQL_TEXT + 1;
            break;
        default:
            // Dates, times, blob ids and booleans as the engine keeps them.
            buf.assign(size_t(std::max<int>(v.sqllen, 8)), 0);
            v.sqltype = short(tipo + 1);
            break;
        }
        v.sqldata = buf.data();
        v.sqlind = &c->nulos[size_t(i)];
    }
    libera.ok = true;
    return c;
}

QByteArray lerBlob(unsigned int anexo, unsigned int transacao, const ISC_QUAD& id)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle db = anexo;
    isc_tr_handle tr = transacao;
    isc_blob_handle blob = 0;
    ISC_QUAD quad = id;
    isc_open_blob2(st, &db, &tr, &blob, &quad, 0, nullptr);
    if (falhou(st)) lancar(st, QStringLiteral("Unable to open BLOB"));
    QByteArray conteudo;
    char pedaco[16384];
    for (;;) {
        unsigned short lido = 0;
        const ISC_STATUS r = isc_get_segment(st, &blob, &lido, sizeof pedaco, pedaco);
        if (lido > 0) conteudo.append(pedaco, lido);
        if (r == isc_segstr_eof) break;
        if (r != 0 && r != isc_segment) {
            ISC_STATUS_ARRAY s2;
            isc_close_blob(s2, &blob);
            lancar(st, QStringLiteral("Unable to read BLOB"));
        }
    }
    isc_close_blob(st, &blob);
    return conteudo;
}

QVariant valorDe(Comando& c, int i, unsigned int anexo, unsigned int transacao)
{
    const int tipo = c.tipos[size_t(i)];
    const int escala = c.escalas[size_t(i)];
    if (c.nulos[size_t(i)] < 0) return QVariant(tipoDaColuna(tipo, escala));
    const char* d = c.dados[size_t(i)].data();
    switch (tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        ISC_INT64 v = 0;
        std::memcpy(&v, d, sizeof v);
        // Scaled numbers as the driver gives them: the text of a double, the integer times ten to
        // the scale.
        if (escala < 0) return QString::number(double(v) * std::pow(10.0, escala), 'g', QLocale::FloatingPointShortest);
        if (tipo == SQL_INT64) return qlonglong(v);
        return int(v);
    }
    case SQL_FLOAT:
    case SQL_D_FLOAT:
    case SQL_DOUBLE: {
        double v = 0;
        std::memcpy(&v, d, sizeof v);
        return v;
    }
    case SQL_VARYING: {
        unsigned short len = 0;
        std::memcpy(&len, d, 2);
        return QString::fromUtf8(d + 2, len);
    }
    case SQL_TEXT:
        return QString::fromUtf8(d, qsizetype(c.dados[size_t(i)].size()));
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, d, sizeof ts);
        return QDateTime(dataDe(ts.timestamp_date), horaDe(ts.timestamp_time));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, d, sizeof v);
        return dataDe(v);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, d, sizeof v);
        return horaDe(v);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, d, sizeof id);
        return lerBlob(anexo, transacao, id);
    }
    case SQL_BOOLEAN:
        return *d != 0;
    default:
        return QVariant();
    }
}

// The parameters of a run, every one as text (the engine converts each to its parameter's type),
// but a blob parameter when the attachment and transaction are given (a statement that writes):
// it gets a blob of the text's bytes made in that transaction, as a text parameter is at most
// 32 KB long and a blob's content is not.
class ParametrosComoTexto
{
public:
    ParametrosComoTexto(const Comando& c, const QVariantList& parametros, const QString& sql, unsigned int anexo = 0,
                        unsigned int transacao = 0)
    {
        if (parametros.size() != c.parametros)
            throw ErroBanco(
                QSqlError(QStringLiteral("Parameter count mismatch"), sql.left(60), QSqlError::StatementError));
        if (parametros.isEmpty()) return;
        m_nulos.assign(size_t(parametros.size()), 0);
        m_blobs.assign(size_t(parametros.size()), ISC_QUAD{});
        m_da = novoDescritor(m_memoria, int(parametros.size()));
        m_da->sqld = short(parametros.size());
        m_textos.reserve(size_t(parametros.size()));
        for (int i = 0; i < parametros.size(); ++i) {
            const QVariant& p = parametros.at(i);
            m_textos.push_back(p.isNull() ? QByteArray() : textoDoParametro(p));
            XSQLVAR& v = m_da->sqlvar[i];
            m_nulos[size_t(i)] = p.isNull() ? -1 : 0;
            v.sqlind = &m_nulos[size_t(i)];
            v.sqlsubtype = 0;
            v.sqlscale = 0;
            const bool blob = size_t(i) < c.tiposEntrada.size() && c.tiposEntrada[size_t(i)] == SQL_BLOB;
            if (blob && anexo && transacao) {
                if (!p.isNull()) m_blobs[size_t(i)] = criarBlob(anexo, transacao, m_textos.back());
                v.sqltype = SQL_BLOB + 1;
                v.sqllen = sizeof(ISC_QUAD);
                v.sqldata = reinterpret_cast<char*>(&m_blobs[size_t(i)]);
                continue;
            }
            if (m_textos.back().size() > 32767)
                throw ErroBanco(QSqlError(QStringLiteral("Parameter %1 longer than 32767 bytes").arg(i + 1),
                                          sql.left(60), QSqlError::StatementError));
            v.sqltype = SQL_TEXT + 1;
            v.sqllen = short(m_textos.back().size());
            v.sqldata = const_cast<char*>(m_textos.back().constData());
        }
    }
    XSQLDA* Descritor() { return m_da; }

private:
    static ISC_QUAD criarBlob(unsigned int anexo, unsigned int transacao, const QByteArray& conteudo)
    {
        ISC_STATUS_ARRAY st;
        isc_db_handle db = anexo;
        isc_tr_handle tr = transacao;
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        isc_create_blob2(st, &db, &tr, &blob, &id, 0, nullptr);
        if (falhou(st)) lancar(st, QStringLiteral("Unable to create BLOB"));
        for (qsizetype feito = 0; feito < conteudo.size();) {
            const auto pedaco = static_cast<unsigned short>(std::min<qsizetype>(conteudo.size() - feito, 32767));
            isc_put_segment(st, &blob, pedaco, conteudo.constData() + feito);
            if (falhou(st)) {
                ISC_STATUS_ARRAY s2;
                isc_cancel_blob(s2, &blob);
                lancar(st, QStringLiteral("Unable to write BLOB"));
            }
            feito += pedaco;
        }
        isc_close_blob(st, &blob);
        if (falhou(st)) lancar(st, QStringLiteral("Unable to close BLOB"));
        return id;
    }

    std::vector<char> m_memoria;
    XSQLDA* m_da = nullptr;
    std::vector<QByteArray> m_textos;
    std::vector<short> m_nulos;
    std::vector<ISC_QUAD> m_blobs;
};

// The statements of one connection, a child of its driver (gone with it). Entries are dropped,
// never freed at the engine, once the attachment they were prepared on is gone: the engine
// released them with it.
class Cache : public QObject
{
public:
    explicit Cache(QObject* driver) : QObject(driver) { setObjectName(QLatin1String(kNomeCache)); }

    static Cache* De(const QSqlDatabase& db, bool criar)
    {
        QSqlDriver* d = db.driver();
        if (!d) return nullptr;
        auto* c = static_cast<Cache*>(d->findChild<QObject*>(QLatin1String(kNomeCache), Qt::FindDirectChildrenOnly));
        if (!c && criar) c = new Cache(d);
        return c;
    }

    // The entry of `sql` on attachment `anexo`, prepared on first use.
    Comando& Obter(unsigned int anexo, unsigned int transacao, const QString& sql)
    {
        if (anexo != m_anexo) {
            // Another attachment (the connection was opened again): nothing of the old one is valid.
            m_lista.clear();
            m_indice.clear();
            m_anexo = anexo;
            m_preparacoes = 0;
        }
        const auto it = m_indice.find(sql);
        if (it != m_indice.end()) {
            m_lista.splice(m_lista.begin(), m_lista, it.value());
            return *m_lista.front().second;
        }
        std::unique_ptr<Comando> novo = preparar(anexo, transacao, sql);
        ++m_preparacoes;
        while (int(m_lista.size()) >= TLeituraPreparada::kCapacidade) {
            Entrada& velha = m_lista.back();
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &velha.second->handle, DSQL_drop);
            m_indice.remove(velha.first);
            m_lista.pop_back();
        }
        m_lista.emplace_front(sql, std::move(novo));
        m_indice.insert(sql, m_lista.begin());
        return *m_lista.front().second;
    }

    int Preparacoes(unsigned int anexo) const { return anexo == m_anexo ? m_preparacoes : 0; }

    // The transaction a TLeituraMantida keeps for the reads on attachment `anexo`, 0 when none.
    unsigned int Mantida(unsigned int anexo) const { return anexo && anexo == m_anexoMantida ? m_mantida : 0; }
    void Manter(unsigned int anexo, unsigned int transacao)
    {
        m_anexoMantida = anexo;
        m_mantida = transacao;
    }

private:
    using Entrada = std::pair<QString, std::unique_ptr<Comando>>;
    std::list<Entrada> m_lista; // most recently used first
    QHash<QString, std::list<Entrada>::iterator> m_indice;
    unsigned int m_anexo = 0;
    int m_preparacoes = 0;
    unsigned int m_anexoMantida = 0;
    unsigned int m_mantida = 0;
};

// A transaction on `anexo` with the parameter block `tpb`, started through isc_start_multiple (not
// the program's stand-in for isc_start_transaction, whose record of the driver's last transaction
// stays the driver's).
unsigned int iniciarTransacao(unsigned int anexo, const char* tpb, long tamanho)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle h = anexo;
    isc_tr_handle tr = 0;
    struct Teb
    {
        isc_db_handle* banco;
        long tamanho;
        const char* parametros;
    } teb{&h, tamanho, tpb};
    isc_start_multiple(st, &tr, 1, &teb);
    if (falhou(st)) lancar(st, QStringLiteral("Could not start transaction"));
    return tr;
}

// A read-only transaction on `anexo`: read committed (each statement sees what was committed before
// it started) or one snapshot for all its statements. No row another transaction changes makes it
// wait.
unsigned int iniciarLeitura(unsigned int anexo, bool umaFotografia)
{
    static const char cadaComando[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                       isc_tpb_nowait};
    static const char fotografia[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    return umaFotografia ? iniciarTransacao(anexo, fotografia, long(sizeof fotografia))
                         : iniciarTransacao(anexo, cadaComando, long(sizeof cadaComando));
}

// Ends a transaction that only read: committing it only ends it.
void encerrarLeitura(unsigned int transacao)
{
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = transacao;
    isc_commit_transaction(st, &tr);
    if (falhou(st)) isc_rollback_transaction(st, &tr);
}

} // namespace

// ---------------------------------------------------------------------------------------------

int TLinhasLidas::Coluna(const QString& nome) const
{
    for (int i = 0; i < m_nomes.size(); ++i)
        if (m_nomes.at(i).compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TLinhasLidas::Valor(std::size_t linha, const QString& coluna) const
{
    return Valor(linha, Coluna(coluna));
}

QVariant TLinhasLidas::Valor(std::size_t linha, int coluna) const
{
    if (linha >= m_linhas.size() || coluna < 0 || coluna >= m_linhas[linha].size()) return QVariant();
    return m_linhas[linha].at(coluna);
}

// ---------------------------------------------------------------------------------------------

TLeituraPreparada::TLeituraPreparada(const QSqlDatabase& db, TVisao visao) : m_db(db)
{
    if (!m_db.isOpen())
        throw ErroBanco(
            QSqlError(QStringLiteral("conexão com o banco de dados fechada"), {}, QSqlError::ConnectionError));
    // The driver refuses a second transaction: one it refuses is the caller's, open. It is asked
    // without starting one (a transaction started and rolled back to find out cost two round trips
    // to a server and two forced writes of pages every connection shares).
    {
        const firebird::SondagemDeTransacao sonda;
        QSqlDatabase probe = m_db;
        const bool iniciada = probe.transaction();
        if (iniciada) probe.rollback(); // a process without the stand-in: it really started one
        if (!iniciada && !sonda.DriverSemTransacao()) return;
    }
    const unsigned int anexo = anexoDoDriver(m_db);
    if (!anexo) return;
    if (visao == TVisao::CadaComando) {
        // Reads in the transaction a TLeituraMantida keeps for the connection, if one does.
        if (const Cache* c = Cache::De(m_db, false); c && c->Mantida(anexo)) {
            m_propria = c->Mantida(anexo);
            m_mantida = true;
            return;
        }
    }
    m_propria = iniciarLeitura(anexo, visao == TVisao::UmaFotografia);
}

TLeituraPreparada::~TLeituraPreparada()
{
    if (m_propria && !m_mantida) encerrarLeitura(m_propria);
}

TLinhasLidas TLeituraPreparada::Consultar(const QString& sql, const QVariantList& parametros)
{
    if (!m_propria) {
        // Through the driver, inside the connection's open transaction.
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.prepare(sql)) throw ErroBanco(q.lastError(), sql.left(60));
        for (int i = 0; i < parametros.size(); ++i) q.bindValue(i, parametros.at(i));
        if (!q.exec()) throw ErroBanco(q.lastError(), sql.left(60));
        if (!q.isSelect())
            throw ErroBanco(QSqlError(QStringLiteral("Only a SELECT is read through prepared statements"),
                                      sql.left(60), QSqlError::StatementError));
        const QSqlRecord modelo = q.record();
        QStringList nomes;
        for (int i = 0; i < modelo.count(); ++i) nomes << modelo.fieldName(i).toUpper();
        std::vector<QVariantList> linhas;
        while (q.next()) {
            QVariantList l;
            l.reserve(modelo.count());
            for (int i = 0; i < modelo.count(); ++i) l << q.value(i);
            linhas.push_back(std::move(l));
        }
        if (q.lastError().isValid()) throw ErroBanco(q.lastError(), sql.left(60));
        return TLinhasLidas(std::move(nomes), std::move(linhas));
    }

    const unsigned int anexo = anexoDoDriver(m_db);
    if (!anexo)
        throw ErroBanco(
            QSqlError(QStringLiteral("conexão com o banco de dados fechada"), {}, QSqlError::ConnectionError));
    Comando& c = Cache::De(m_db, true)->Obter(anexo, m_propria, sql);
    if (!c.Select())
        throw ErroBanco(QSqlError(QStringLiteral("Only a SELECT is read through prepared statements"), sql.left(60),
                                  QSqlError::StatementError));
    ParametrosComoTexto p(c, parametros, sql);
    XSQLDA* entrada = p.Descritor();

    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = m_propria;
    isc_dsql_execute(st, &tr, &c.handle, SQL_DIALECT_V6, entrada);
    if (falhou(st)) lancar(st, QStringLiteral("Unable to execute query"));
    struct Fecha
    {
        isc_stmt_handle* h;
        ~Fecha()
        {
            ISC_STATUS_ARRAY s2;
            isc_dsql_free_statement(s2, h, DSQL_close);
        }
    } fecha{&c.handle};
    XSQLDA* da = c.saida();
    const int n = int(c.nomes.size());
    std::vector<QVariantList> linhas;
    for (;;) {
        const ISC_STATUS f = isc_dsql_fetch(st, &c.handle, SQL_DIALECT_V6, da);
        if (f == 100) break;
        if (falhou(st)) lancar(st, QStringLiteral("Could not fetch next item"));
        QVariantList l;
        l.reserve(n);
        for (int i = 0; i < n; ++i) l << valorDe(c, i, anexo, m_propria);
        linhas.push_back(std::move(l));
    }
    return TLinhasLidas(c.nomes, std::move(linhas));
}

QVariant TLeituraPreparada::Valor(const QString& sql, const QVariantList& parametros)
{
    const TLinhasLidas r = Consultar(sql, parametros);
    return r.empty() ? QVariant() : r.Valor(0, 0);
}

int TLeituraPreparada::Preparacoes(const QSqlDatabase& db)
{
    const Cache* c = Cache::De(db, false);
    return c ? c->Preparacoes(anexoDoDriver(db)) : 0;
}

// ---------------------------------------------------------------------------------------------

TLeituraMantida::TLeituraMantida(const QSqlDatabase& db) : m_db(db)
{
    if (!m_db.isOpen())
        throw ErroBanco(
            QSqlError(QStringLiteral("conexão com o banco de dados fechada"), {}, QSqlError::ConnectionError));
    const unsigned int anexo = anexoDoDriver(m_db);
    if (!anexo) return;
    Cache* c = Cache::De(m_db, true);
    if (c->Mantida(anexo)) return; // another keeper's
    // Read committed, as the reads' own, but not marked read-only: the engine counts a read-only
    // read-committed transaction committed as soon as it starts, which is a forced write of the
    // transactions page then; this one writes it when it ends, after what it is kept for. It runs
    // SELECTs alone (TLeituraPreparada refuses anything else) and never waits for a row.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    m_transacao = iniciarTransacao(anexo, tpb, long(sizeof tpb));
    m_anexo = anexo;
    c->Manter(anexo, m_transacao);
}

TLeituraMantida::~TLeituraMantida()
{
    Encerrar();
}

void TLeituraMantida::Encerrar()
{
    if (!m_transacao) return;
    if (Cache* c = Cache::De(m_db, false); c && c->Mantida(m_anexo) == m_transacao) c->Manter(0, 0);
    encerrarLeitura(std::exchange(m_transacao, 0u));
}

// ---------------------------------------------------------------------------------------------

unsigned int AnexoDoCliente(const QSqlDatabase& db)
{
    return anexoDoDriver(db);
}

TComandoNaTransacao::TComandoNaTransacao(const QSqlDatabase& db, unsigned int transacao)
    : m_db(db), m_transacao(transacao)
{}

QVariantList TComandoNaTransacao::Executar(const QString& sql, const QVariantList& parametros)
{
    const unsigned int anexo = anexoDoDriver(m_db);
    if (!anexo)
        throw ErroBanco(
            QSqlError(QStringLiteral("conexão com o banco de dados fechada"), {}, QSqlError::ConnectionError));
    if (!m_transacao)
        throw ErroBanco(QSqlError(QStringLiteral("Statement run without a transaction"), sql.left(60),
                                  QSqlError::TransactionError));
    Comando& c = Cache::De(m_db, true)->Obter(anexo, m_transacao, sql);
    // A query's parameters stay text (its transaction may be a read-only one, where no blob is made).
    ParametrosComoTexto p(c, parametros, sql, c.Select() ? 0 : anexo, m_transacao);
    const int n = int(c.nomes.size());
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = m_transacao;
    // The output row travels with the answer to the execution (a SELECT runs as a singleton).
    const ISC_STATUS r = isc_dsql_execute2(st, &tr, &c.handle, SQL_DIALECT_V6, p.Descritor(), n > 0 ? c.saida() : nullptr);
    // A SELECT (or a block the engine runs as one) without a row.
    if (r == 100 || (c.Select() && falhou(st) && st[1] == isc_stream_eof)) return {};
    if (falhou(st)) lancar(st, QStringLiteral("Unable to execute query"));
    QVariantList linha;
    linha.reserve(n);
    for (int i = 0; i < n; ++i) linha << valorDe(c, i, anexo, m_transacao);
    return linha;
}
