/*
 * Turns receipt events into LOG_NFCE rows and writes them in transactions apart from the work
 * being logged, unless a caller hands in its own transaction. The Registrar methods fill a
 * TLinhaLogNFCe and pass it to Gravar, which queues it in the current thread's batch or sends it
 * to GravarLinhas. That method tries the caller's connection first, then one owned by the log.
 * m_mutex guards the batch state, the queue and the log's connection; it is not recursive, so
 * GravarLinhas takes no lock and expects it held.
 */
#include "pos/nfce/log/LogNFCe.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "common/db/TransacaoDados.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

// Owns one named Qt connection and remembers the thread that created it, which GravarLinhas
// compares with the writing thread. Destroying it closes and unregisters the connection.
struct TLogNFCe::Conexao
{
    QString nome;
    QThread* thread = QThread::currentThread();
    ~Conexao()
    {
        {
            // This handle must go out of scope before removeDatabase, because Qt expects no
            // QSqlDatabase copy to be alive when a connection is removed; hence the inner block.
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            if (db.isValid()) db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    // The false keeps the lookup from opening the connection, so that GravarLinhas opens it itself
    // and can report the error.
    QSqlDatabase db() const { return QSqlDatabase::database(nome, false); }
};

namespace {

// Gives 0 and negative keys as a typed null, so a row without receipt or sale does not refer to a
// key that does not exist; 7 stays 7.
QVariant chaveOuNulo(int v)
{
    return v < 1 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v);
}

QVariant textoNulo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

} // namespace

TLogNFCe::TLogNFCe(TDados& dados) : m_dados(dados) {}

// The constructing thread is recorded because a Qt connection may be used only from its own
// thread; GravarNaConexao refuses the others.
TLogNFCe::TLogNFCe(TDados& dados, const QSqlDatabase& conexao)
    : m_dados(dados), m_conexaoChamador(conexao), m_threadChamador(QThread::currentThread())
{}

// Defined here because the unique_ptr needs the complete Conexao type to destroy it.
TLogNFCe::~TLogNFCe() = default;

QString TLogNFCe::EventoParaTexto(EventoLogNFCe evento)
{
    switch (evento) {
    case EventoLogNFCe::elEnvio:
        return QStringLiteral("ENVIO");
    case EventoLogNFCe::elRetorno:
        return QStringLiteral("RETORNO");
    case EventoLogNFCe::elExcecao:
        return QStringLiteral("EXCECAO");
    case EventoLogNFCe::elConsulta:
        return QStringLiteral("CONSULTA");
    case EventoLogNFCe::elCancelamento:
        return QStringLiteral("CANCELAMENTO");
    case EventoLogNFCe::elInutilizacao:
        return QStringLiteral("INUTILIZACAO");
    case EventoLogNFCe::elContingencia:
        return QStringLiteral("CONTINGENCIA");
    case EventoLogNFCe::elAlerta:
        return QStringLiteral("ALERTA");
    case EventoLogNFCe::elRetry:
        return QStringLiteral("RETRY");
    }
    // A value outside the enumeration gives an empty event text.
    return {};
}

int TLogNFCe::CodigoDoRelogio()
{
    const QDateTime agora = TAmbiente::Atual().Agora();
    const qint64 dias = QDate(1899, 12, 30).daysTo(agora.date());
    // Midnight of 1 January 2024 is day 45292, that is 3,913,228,800 seconds; its low 32 bits read
    // as int give -381,738,496, so keys from the clock can be negative.
    const qint64 segundos = dias * 86400 + agora.time().msecsSinceStartOfDay() / 1000;
    return int(quint32(quint64(segundos) & 0xFFFFFFFFu));
}

int TLogNFCe::ProximosCodigos(QSqlDatabase db, int quantos)
{
    // One trip to the generator for the whole batch: its last value less the rest.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT GEN_ID(GEN_LOG_NFCE, %1) AS PROX FROM RDB$DATABASE").arg(quantos)) &&
        q.next()) {
        bool ok = false;
        const qlonglong v = q.value(0).toLongLong(&ok);
        // GEN_ID returns the last key reserved: for 3 rows and a returned 110 the batch owns 108
        // to 110, and the result is 108.
        if (ok) return int(v - quantos + 1);
    }
    return -1;
}

void TLogNFCe::Gravar(const TLinhaLogNFCe& l)
{
    // The lock is held through the database write too, so a thread logging at the same moment
    // waits for it.
    std::lock_guard<std::mutex> trava(m_mutex);
    if (m_loteAberto && m_threadLote == QThread::currentThreadId()) {
        m_pendentes.push_back(l);
        return;
    }
    GravarLinhas({l});
}

// A log has one batch slot. When it is taken m_dono stays false, which turns this object's flush,
// withdrawal and destructor into no-ops and leaves the outer batch in charge.
TLogNFCe::Lote::Lote(TLogNFCe& log) : m_log(log)
{
    std::lock_guard<std::mutex> trava(m_log.m_mutex);
    if (m_log.m_loteAberto) return; // another batch is open: this one adds to it (or writes at once)
    m_log.m_loteAberto = true;
    m_log.m_threadLote = QThread::currentThreadId();
    m_dono = true;
}

TLogNFCe::Lote::~Lote()
{
    if (!m_dono) return;
    std::lock_guard<std::mutex> trava(m_log.m_mutex);
    std::vector<TLinhaLogNFCe> linhas;
    // The swap empties the queue and the slot is released under the same lock, so the next batch
    // starts with no rows of this one.
    linhas.swap(m_log.m_pendentes);
    m_log.m_loteAberto = false;
    m_log.m_threadLote = nullptr;
    if (!linhas.empty()) m_log.GravarLinhas(linhas);
}

// The batch stays open afterwards: later rows of the thread gather again until the next flush or
// the end.
void TLogNFCe::Lote::Descarregar()
{
    if (!m_dono) return;
    std::lock_guard<std::mutex> trava(m_log.m_mutex);
    std::vector<TLinhaLogNFCe> linhas;
    linhas.swap(m_log.m_pendentes);
    if (!linhas.empty()) m_log.GravarLinhas(linhas);
}

// Once taken, the rows are in the returned vector alone, so a caller that drops it loses them. The
// batch stays open, and an inner batch gets an empty vector.
std::vector<TLinhaLogNFCe> TLogNFCe::Lote::Retirar()
{
    std::vector<TLinhaLogNFCe> linhas;
    if (!m_dono) return linhas;
    std::lock_guard<std::mutex> trava(m_log.m_mutex);
    linhas.swap(m_log.m_pendentes);
    return linhas;
}

// Bypasses an open batch: these rows are written ahead of the ones still queued by the same
// thread.
void TLogNFCe::GravarAgora(const std::vector<TLinhaLogNFCe>& linhas)
{
    if (linhas.empty()) return;
    std::lock_guard<std::mutex> trava(m_mutex);
    GravarLinhas(linhas);
}

// Neither commits nor catches: the first failing row raises, and the caller decides what becomes
// of the transaction. Generator values are not returned by a rollback, so undone rows leave gaps
// in CODIGO.
void TLogNFCe::GravarNaTransacao(const QSqlDatabase& db, unsigned int transacao,
                                 const std::vector<TLinhaLogNFCe>& linhas)
{
    TComandoNaTransacao comando(db, transacao);
    const QString sql = QStringLiteral(
        "INSERT INTO LOG_NFCE (CODIGO, FK_NFCE_MASTER, FK_VENDA, EVENTO, CSTAT, XMOTIVO, MENSAGEM, ID_USUARIO, "
        "ID_TERMINAL, TIPO_EMISSAO, CHAVE, XML_RECEBIDO) VALUES (GEN_ID(GEN_LOG_NFCE, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    for (const TLinhaLogNFCe& l : linhas) {
        const QString terminal = l.Terminal.isEmpty() ? TDados::Getcomputer() : l.Terminal;
        // Values follow the column order after CODIGO. The cuts keep an overlong text from failing
        // the insert, and the user is read now, not when the row was queued.
        comando.Executar(sql,
                         {chaveOuNulo(l.FkNfceMaster), chaveOuNulo(l.FkVenda), l.Evento.left(20),
                          l.CStat == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(l.CStat), l.XMotivo.left(1024),
                          l.Mensagem.left(4000), m_dados.idUsuario, terminal.left(60), l.TipoEmissao.left(2),
                          l.Chave.left(50), l.XmlRecebido.isEmpty() ? textoNulo() : QVariant(l.XmlRecebido)});
    }
}

bool TLogNFCe::GravarNaConexao(const std::vector<TLinhaLogNFCe>& linhas)
{
    // A log made without a caller's connection has a null thread here and goes straight to its own
    // connection.
    if (!m_threadChamador || m_threadChamador != QThread::currentThread() || !m_conexaoChamador.isOpen()) return false;
    try {
        // A transaction of the log's own on the caller's attachment: the caller's open one is
        // neither joined nor committed, and rows of a new key never wait on it.
        FbConexao anexo;
        if (!anexo.Adotar(m_conexaoChamador)) return false;
        FbTransacao t(anexo, FbTransacao::Opcoes{false, true, firebird::EsperaTrava()});
        t.Iniciar();
        GravarNaTransacao(m_conexaoChamador, *t.HandlePtr(), linhas);
        // The commit comes after the last row, so a row that fails leaves the whole batch
        // uncommitted, and the false returned below makes GravarLinhas write all of it again.
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        // Written through the log's own connection instead.
        TLog::Aviso(QStringLiteral("NFCe"), QStringLiteral("LOG_NFCE na conexao do chamador"),
                    QString::fromUtf8(e.what()));
        return false;
    }
}

// Finds the batch by the current thread instead of through a Lote object, so it cannot flush
// another thread's rows. The batch remains open.
void TLogNFCe::DescarregarLote()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    if (!m_loteAberto || m_threadLote != QThread::currentThreadId()) return;
    std::vector<TLinhaLogNFCe> linhas;
    linhas.swap(m_pendentes);
    if (!linhas.empty()) GravarLinhas(linhas);
}

void TLogNFCe::GravarLinhas(const std::vector<TLinhaLogNFCe>& linhas)
{
    if (GravarNaConexao(linhas)) return;
    try {
        // A connection belongs to the thread that opened it: a write from another thread goes
        // through a connection of its own, closed again after the rows.
        std::unique_ptr<Conexao> avulsa;
        Conexao* conexao = nullptr;
        // m_conexao stays with the thread that wrote through it first; a write from another thread
        // leaves it untouched and pays for opening a temporary one.
        if (m_conexao && m_conexao->thread != QThread::currentThread()) {
            avulsa = std::make_unique<Conexao>();
            avulsa->nome = m_dados.NovaConexao(QStringLiteral("log de NFC-e")).connectionName();
            conexao = avulsa.get();
        } else {
            if (!m_conexao) {
                auto c = std::make_unique<Conexao>();
                c->nome = m_dados.NovaConexao(QStringLiteral("log de NFC-e")).connectionName();
                m_conexao = std::move(c);
            }
            conexao = m_conexao.get();
        }
        // db and the query below are declared after avulsa and so destroyed before it, which
        // leaves no handle in use when the temporary connection is removed.
        QSqlDatabase db = conexao->db();
        if (!db.isOpen() && !db.open()) throw ErroBanco(db.lastError());
        // One transaction spans the rows, so a batch is stored whole or not at all.
        if (!db.transaction()) throw ErroBanco(db.lastError());
        // Each row takes its key from the generator as it is inserted; without the generator the
        // keys come from the clock, one after the other.
        const QString colunas = QStringLiteral(
            "INSERT INTO LOG_NFCE (CODIGO, FK_NFCE_MASTER, FK_VENDA, EVENTO, CSTAT, XMOTIVO, MENSAGEM, ID_USUARIO, "
            "ID_TERMINAL, TIPO_EMISSAO, CHAVE, XML_RECEBIDO) VALUES (");
        QSqlQuery q(db);
        int primeiro = 0; // the next key, when the statement does not take it from the generator
        bool chaveDada = false;
        // The first form has 11 placeholders, the generator filling CODIGO. If it cannot be
        // prepared, the second form has 12 and the key is bound as a value.
        if (!q.prepare(colunas + QStringLiteral("GEN_ID(GEN_LOG_NFCE, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
            if (!q.prepare(colunas + QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
                const QSqlError erro = q.lastError();
                db.rollback();
                throw ErroBanco(erro);
            }
            // Reserves the keys for the whole batch in one call; with the clock instead, a batch
            // of 3 takes the start value and the two after it.
            primeiro = ProximosCodigos(db, int(linhas.size()));
            if (primeiro < 0) primeiro = CodigoDoRelogio();
            chaveDada = true;
        }
        for (const TLinhaLogNFCe& l : linhas) {
            const QString terminal = l.Terminal.isEmpty() ? TDados::Getcomputer() : l.Terminal;
            // Binding is by position, so the key must come first when the statement expects it.
            // Each exec restarts the positions for the next row.
            if (chaveDada) q.addBindValue(primeiro++);
            q.addBindValue(chaveOuNulo(l.FkNfceMaster));
            q.addBindValue(chaveOuNulo(l.FkVenda));
            q.addBindValue(l.Evento.left(20));
            q.addBindValue(l.CStat == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(l.CStat));
            q.addBindValue(l.XMotivo.left(1024));
            q.addBindValue(l.Mensagem.left(4000));
            q.addBindValue(m_dados.idUsuario);
            q.addBindValue(terminal.left(60));
            q.addBindValue(l.TipoEmissao.left(2));
            q.addBindValue(l.Chave.left(50));
            q.addBindValue(l.XmlRecebido.isEmpty() ? textoNulo() : QVariant(l.XmlRecebido));
            // One failed row undoes the rows before it; the handler below then notes every row of
            // the batch as lost.
            if (!q.exec()) {
                const QSqlError erro = q.lastError();
                db.rollback();
                throw ErroBanco(erro);
            }
        }
        if (!db.commit()) {
            // Read before the rollback, which may replace the connection's last error.
            const QSqlError erro = db.lastError();
            db.rollback();
            throw ErroBanco(erro);
        }
    } catch (const std::exception& e) {
        // The operation being logged goes on; the lost rows are noted in the operation log only.
        for (const TLinhaLogNFCe& l : linhas)
            TLog::Aviso(QStringLiteral("NFCe"), QStringLiteral("linha do LOG_NFCE nao gravada"),
                        l.Evento + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        // Catches what does not derive from std::exception, so that a logging failure does not
        // reach the operation being logged.
        for (const TLinhaLogNFCe& l : linhas)
            IgnorarFalha(QStringLiteral("NFCe"), QStringLiteral("linha do LOG_NFCE nao gravada: ") + l.Evento);
    }
}

TLinhaLogNFCe TLogNFCe::LinhaDiagnostico(int AFkNfceMaster, int AFkVenda, const QString& AEvento,
                                        const QString& AMensagem, const QString& ATerminal)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.FkVenda = AFkVenda;
    l.Evento = AEvento;
    // Already shorter than the 4000 applied on writing, so that later cut leaves a diagnostic
    // message unchanged.
    l.Mensagem = AMensagem.left(3990);
    l.Terminal = ATerminal;
    return l;
}

void TLogNFCe::GravarDiagnostico(int AFkNfceMaster, int AFkVenda, const QString& AEvento, const QString& AMensagem,
                                 const QString& ATerminal)
{
    // Passes through Gravar, so inside a batch the row waits for the flush like the others.
    Gravar(LinhaDiagnostico(AFkNfceMaster, AFkVenda, AEvento, AMensagem, ATerminal));
}

// As in the other Registrar methods, fields left unset keep their defaults: here the status and
// the XML are stored as null and the terminal becomes this computer's name.
void TLogNFCe::RegistrarEnvio(int AFkNfceMaster, int AFkVenda, const QString& ATipoEmissao, const QString& AMensagem)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.FkVenda = AFkVenda;
    l.Evento = EventoParaTexto(EventoLogNFCe::elEnvio);
    l.TipoEmissao = ATipoEmissao;
    l.Mensagem = AMensagem;
    Gravar(l);
}

// A status of 0 is stored as null, and so is an empty XML, which tells an answer without a
// document from one that brought it.
void TLogNFCe::RegistrarRetorno(int AFkNfceMaster, int AFkVenda, int ACStat, const QString& AxMotivo,
                                const QString& AChave, const QString& AXmlRecebido)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.FkVenda = AFkVenda;
    l.Evento = EventoParaTexto(EventoLogNFCe::elRetorno);
    l.CStat = ACStat;
    l.XMotivo = AxMotivo;
    l.Chave = AChave;
    l.XmlRecebido = AXmlRecebido;
    Gravar(l);
}

void TLogNFCe::RegistrarExcecao(int AFkNfceMaster, int AFkVenda, const QString& AMensagem)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.FkVenda = AFkVenda;
    l.Evento = EventoParaTexto(EventoLogNFCe::elExcecao);
    l.Mensagem = AMensagem;
    Gravar(l);
}

// Takes no sale, so FK_VENDA is stored as null and the row is found through the receipt alone.
void TLogNFCe::RegistrarConsulta(int AFkNfceMaster, int ACStat, const QString& AxMotivo)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.Evento = EventoParaTexto(EventoLogNFCe::elConsulta);
    l.CStat = ACStat;
    l.XMotivo = AxMotivo;
    Gravar(l);
}

// The authority's text goes to XMOTIVO and the justification given for the cancellation to
// MENSAGEM, so neither replaces the other.
void TLogNFCe::RegistrarCancelamento(int AFkNfceMaster, int AFkVenda, int ACStat, const QString& AxMotivo,
                                     const QString& AJustif)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.FkVenda = AFkVenda;
    l.Evento = EventoParaTexto(EventoLogNFCe::elCancelamento);
    l.CStat = ACStat;
    l.XMotivo = AxMotivo;
    l.Mensagem = AJustif;
    Gravar(l);
}

// Carries neither receipt nor sale, so both keys are null.
void TLogNFCe::RegistrarInutilizacao(int ACStat, const QString& AxMotivo, const QString& AJustif)
{
    TLinhaLogNFCe l;
    l.Evento = EventoParaTexto(EventoLogNFCe::elInutilizacao);
    l.CStat = ACStat;
    l.XMotivo = AxMotivo;
    l.Mensagem = AJustif;
    Gravar(l);
}

void TLogNFCe::RegistrarContingencia(int AFkNfceMaster, int AFkVenda, const QString& AMotivo)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.FkVenda = AFkVenda;
    l.Evento = EventoParaTexto(EventoLogNFCe::elContingencia);
    // Set here and not by the caller, so contingency rows share one value; it fits the two
    // characters the column takes.
    l.TipoEmissao = QStringLiteral("CT");
    l.Mensagem = AMotivo;
    Gravar(l);
}

// Stores no sale key; a caller that has one must put it in the message or use Gravar.
void TLogNFCe::RegistrarAlerta(int AFkNfceMaster, const QString& AMensagem)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.Evento = EventoParaTexto(EventoLogNFCe::elAlerta);
    l.Mensagem = AMensagem;
    Gravar(l);
}

void TLogNFCe::RegistrarRetry(int AFkNfceMaster, int AFkVenda, int ATentativa)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = AFkNfceMaster;
    l.FkVenda = AFkVenda;
    l.Evento = EventoParaTexto(EventoLogNFCe::elRetry);
    // The attempt number is kept only in the text: 2 gives "Tentativa #2".
    l.Mensagem = QStringLiteral("Tentativa #") + QString::number(ATentativa);
    Gravar(l);
}
