/*
 * Brings a Firebird database up to the schema script: it finds the pending blocks, runs them and
 * records each outcome in the ledger table SCHEMA_MIGRACAO. Executar first tries a one-query
 * shortcut, then checks the base schema, reads script and ledger, waits for the lock between
 * terminals, reads the ledger again and applies what is left. `m_pendentes` holds indexes into
 * `m_migracoes`, so the two must be filled together, and `m_livroDisponivel` decides whether the
 * ledger can be trusted for the run. ExecutarScriptAvulso is a separate path that runs a
 * supervisor's SQL under the same lock, in one transaction. Estado reports from memory what the
 * last reading and run left there.
 */
#include "common/db/Migrador.h"

#include "common/base/Falhas.h"
#include "common/db/ManutencaoBanco.h"
#include "common/db/ScriptSql.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Makes an SQL string literal by doubling the quotes inside: D'AGUA becomes 'D''AGUA'.
// CriacaoGuardada needs this to carry a whole DDL text as a literal.
QString Aspas(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// "EXECUTE BLOCK" that creates a table only when the catalogue does not have it.
QString CriacaoGuardada(const QString& tabela, const QString& ddl)
{
    // PSQL does not accept CREATE TABLE directly, so the DDL goes through EXECUTE STATEMENT. The
    // name is compared as text with the catalogue and must be given in upper case, as Firebird
    // stores unquoted names.
    return QStringLiteral("EXECUTE BLOCK AS BEGIN   IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE       "
                          "TRIM(RDB$RELATION_NAME) = ") +
           Aspas(tabela) + QStringLiteral(")) THEN ") + QStringLiteral("    EXECUTE STATEMENT ") + Aspas(ddl) +
           QStringLiteral("; ") + QStringLiteral("END");
}

// Reads "yyyy-MM-dd HH:mm:ss" with an optional fraction. The digits after the point start at index
// 20 and are filled up to three, so ".5" is 500 ms and ".1234" is 123 ms. Empty or unreadable text
// gives an invalid date.
QDateTime LerTimestamp(const QString& s)
{
    if (s.isEmpty()) return QDateTime();
    QDateTime d = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (d.isValid() && s.size() > 20) {
        const QString frac = s.mid(20, 3).leftJustified(3, QLatin1Char('0'));
        d = d.addMSecs(frac.toInt());
    }
    return d;
}

// Firebird refuses a string longer than its column, so texts are cut to the column's width before
// they are stored.
QString Corta(const QString& s, int n)
{
    return s.size() > n ? s.left(n) : s;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TMigrador::TMigrador(const FbParametros& banco, TOpcoesMigrador opcoes, TObservadorMigracao observador)
    : m_banco(banco), m_op(std::move(opcoes)), m_obs(std::move(observador))
{
    // The version comes first because VersaoDoExecutavel can fill in the missing date on the way.
    // A date given by the caller is kept: the null pointer then stops it from being overwritten.
    if (m_op.versaoExe.isEmpty()) m_op.versaoExe = VersaoDoExecutavel(m_op.dataExe.isValid() ? nullptr : &m_op.dataExe);
    if (!m_op.dataExe.isValid()) m_op.dataExe = QDateTime::currentDateTime();
    if (m_op.computador.isEmpty()) m_op.computador = QSysInfo::machineHostName();
}

// LiberaTrava accepts that nothing is held, so this also covers a run that ended early and one
// that never took the lock.
TMigrador::~TMigrador()
{
    LiberaTrava();
    if (m_conn) m_conn->Fechar();
}

// The widths here go together with the cuts in RegistraMigracao (60, 200, 1000 and 30). The table
// is created just when it is missing, so a change to this text does not reach databases that
// already have it.
QString TMigrador::DdlLivro()
{
    return QStringLiteral(
        "CREATE TABLE SCHEMA_MIGRACAO (ID VARCHAR(60) NOT NULL, ORDEM INTEGER, DESCRICAO VARCHAR(200), "
        "TIPO CHAR(1), CHECKSUM VARCHAR(32), SITUACAO CHAR(1), APLICADA_EM TIMESTAMP, DURACAO_MS INTEGER, "
        "TENTATIVAS INTEGER, ERRO VARCHAR(1000), VERSAO_EXE VARCHAR(30), "
        "CONSTRAINT PK_SCHEMA_MIGRACAO PRIMARY KEY (ID))");
}

// The table exists for its single row with ID 1: whoever has an open update on that row holds the
// lock.
QString TMigrador::DdlTrava()
{
    return QStringLiteral("CREATE TABLE SCHEMA_MIGRACAO_LOCK (ID INTEGER NOT NULL, DONO VARCHAR(120), DESDE TIMESTAMP, "
                          "CONSTRAINT PK_SCHEMA_MIGRACAO_LOCK PRIMARY KEY (ID))");
}

// A null result means that the resource is missing or could not be opened, and `erro` is set just
// in the second case. A resource that exists but is empty must give an empty, non-null array,
// since callers tell the cases apart with isNull.
QByteArray TMigrador::FonteEmbutida(QString* erro)
{
    QFile f(QStringLiteral(":/db/MIGRACOES"));
    if (!f.exists()) return QByteArray();
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = f.errorString();
        return QByteArray();
    }
    QByteArray b = f.readAll();
    if (b.isNull()) b = QByteArray("");
    return b;
}

QString TMigrador::ScriptEmbutido(QString* erro)
{
    const QByteArray b = FonteEmbutida(erro);
    return b.isNull() ? QString() : QString::fromUtf8(b);
}

// ---------------------------------------------------------------------------------------------
// Base schema

QStringList TMigrador::ScriptsBase()
{
    QStringList nomes;
    QDirIterator it(QStringLiteral(":/db/base"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext()) nomes << it.next();
    // The iterator promises no order, so the names decide it. They are compared as text, where
    // "10_x.sql" comes before "2_x.sql", and RegistrarEsquemaBase computes its checksum in this
    // same order.
    nomes.sort();
    QStringList scripts;
    for (const QString& n : nomes) {
        QFile f(n);
        if (f.open(QIODevice::ReadOnly)) scripts << QString::fromUtf8(f.readAll());
    }
    return scripts;
}

namespace {

// One object the base schema creates: kind ('T' table, 'S' sequence, 'G' trigger, 'P' procedure,
// 'C' column added to a table), name, and the table of an added column.
struct ObjetoBase
{
    QChar tipo;
    QString nome;
    QString tabela;
};

// Works out from the base scripts which objects a complete database must have. The list is built
// on first use and kept for the life of the process.
const std::vector<ObjetoBase>& ObjetosBase()
{
    static const std::vector<ObjetoBase> objetos = [] {
        std::vector<ObjetoBase> r;
        // Comments have to go because the patterns below are anchored at the start of the
        // statement. The dot matches line breaks so that a block comment may span lines, which is
        // why the other branch stops explicitly at the line break.
        static const QRegularExpression comentarios(QStringLiteral("/\\*.*?\\*/|--[^\\n]*"),
                                                    QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression tabela(QStringLiteral("^CREATE\\s+TABLE\\s+([A-Z0-9_$]+)"));
        static const QRegularExpression sequencia(QStringLiteral("^CREATE\\s+(?:SEQUENCE|GENERATOR)\\s+([A-Z0-9_$]+)"));
        static const QRegularExpression gatilho(
            QStringLiteral("^CREATE\\s+(?:OR\\s+ALTER\\s+)?TRIGGER\\s+([A-Z0-9_$]+)"));
        static const QRegularExpression rotina(
            QStringLiteral("^CREATE\\s+(?:OR\\s+ALTER\\s+)?PROCEDURE\\s+([A-Z0-9_$]+)"));
        // The lookahead keeps ADD CONSTRAINT from being read as a column named CONSTRAINT. "ALTER
        // TABLE A ADD B INTEGER" gives column B of table A.
        static const QRegularExpression coluna(
            QStringLiteral("^ALTER\\s+TABLE\\s+([A-Z0-9_$]+)\\s+ADD\\s+(?!CONSTRAINT\\b)([A-Z0-9_$]+)"));
        for (const QString& script : TMigrador::ScriptsBase()) {
            for (const TScriptSql::Statement& st : TScriptSql::Dividir(script)) {
                QString t = st.texto;
                t.remove(comentarios);
                t = t.trimmed().toUpper();
                QRegularExpressionMatch m;
                // Statements that match none of the five patterns, such as CREATE INDEX, add
                // nothing to the list, so their absence from a database is not noticed.
                if ((m = tabela.match(t)).hasMatch())
                    r.push_back({QLatin1Char('T'), m.captured(1), QString()});
                else if ((m = sequencia.match(t)).hasMatch())
                    r.push_back({QLatin1Char('S'), m.captured(1), QString()});
                else if ((m = gatilho.match(t)).hasMatch())
                    r.push_back({QLatin1Char('G'), m.captured(1), QString()});
                else if ((m = rotina.match(t)).hasMatch())
                    r.push_back({QLatin1Char('P'), m.captured(1), QString()});
                else if ((m = coluna.match(t)).hasMatch())
                    r.push_back({QLatin1Char('C'), m.captured(2), m.captured(1)});
            }
        }
        return r;
    }();
    return objetos;
}

} // namespace

// Compares the expected objects with the catalogue and returns the missing names in script order;
// `presentes`, which may be null, receives how many were found. ConfereBase needs both figures to
// tell an incomplete database from a foreign file.
QStringList TMigrador::FaltasDoEsquemaBase(FbConexao& c, int* presentes)
{
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    QSet<QString> existe;
    const auto linhas = t.Consultar(QStringLiteral(
        "SELECT 'T', TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'S', TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'G', TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'P', TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // The kind is part of the key, as in "T:VENDAS" or "G:VENDAS", so a trigger cannot stand in
    // for a missing table of the same name. Added columns use "C:TABLE.COLUMN".
    for (const QStringList& l : linhas) existe.insert(l.value(0) + QLatin1Char(':') + l.value(1));
    QStringList tabelasDeColunas;
    for (const ObjetoBase& o : ObjetosBase())
        if (o.tipo == QLatin1Char('C') && !tabelasDeColunas.contains(o.tabela)) tabelasDeColunas << o.tabela;
    // With no tables the query would contain "IN ()", which is not valid SQL. Each table is listed
    // once and gets its own parameter, so two tables give "?,?".
    if (!tabelasDeColunas.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < tabelasDeColunas.size(); ++i) marcas << QStringLiteral("?");
        const auto colunas = t.Consultar(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM "
                                                        "RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) IN (") +
                                             marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                                         tabelasDeColunas);
        for (const QStringList& l : colunas)
            existe.insert(QStringLiteral("C:") + l.value(0) + QLatin1Char('.') + l.value(1));
    }
    QStringList faltas;
    int achados = 0;
    for (const ObjetoBase& o : ObjetosBase()) {
        const QString nome = o.tipo == QLatin1Char('C') ? o.tabela + QLatin1Char('.') + o.nome : o.nome;
        if (existe.contains(QString(o.tipo) + QLatin1Char(':') + nome))
            ++achados;
        else
            faltas << nome;
    }
    if (presentes) *presentes = achados;
    return faltas;
}

// Records that the base schema is in place, so that later runs need not compare the catalogue. The
// table is created and committed before the row is written, and MATCHING (ID) makes a repeated
// call replace the row.
void TMigrador::RegistrarEsquemaBase(FbConexao& c)
{
    c.ExecutarComCommit(CriacaoGuardada(QStringLiteral("SCHEMA_MIGRACAO"), DdlLivro()));
    QCryptographicHash h(QCryptographicHash::Md5);
    for (const QString& s : ScriptsBase()) h.addData(s.toUtf8());
    c.ExecutarComCommit(
        QStringLiteral("UPDATE OR INSERT INTO SCHEMA_MIGRACAO (ID, ORDEM, DESCRICAO, TIPO, CHECKSUM, SITUACAO, "
                       "APLICADA_EM, DURACAO_MS, TENTATIVAS, ERRO, VERSAO_EXE) VALUES (?, 0, ?, 'B', ?, 'O', "
                       "CURRENT_TIMESTAMP, 0, 0, '', ?) MATCHING (ID)"),
        {IdEsquemaBase(), QStringLiteral("Esquema base"), QString::fromLatin1(h.result().toHex()),
         Corta(VersaoDoExecutavel(), 30)});
}

// The version is the modification time of the program file: 5 March 2024 at 14:07 gives
// "20240305_1407". Without an application object or a valid file date the current time is used.
QString TMigrador::VersaoDoExecutavel(QDateTime* data)
{
    QDateTime d;
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (!exe.isEmpty()) d = QFileInfo(exe).lastModified();
    if (!d.isValid()) d = QDateTime::currentDateTime();
    if (data) *data = d;
    return d.toString(QStringLiteral("yyyyMMdd_HHmm"));
}

QDateTime TMigrador::Agora() const
{
    return m_op.agora ? m_op.agora() : QDateTime::currentDateTime();
}

// Waits in slices of at most 50 ms and handles events in between, so windows keep repainting.
// Event handlers can therefore run inside this call. The lower limit of 1 ms keeps the sleep from
// becoming a busy loop near the end.
void TMigrador::Pausa(int ms)
{
    if (m_op.pausar) {
        m_op.pausar(ms);
        return;
    }
    QDeadlineTimer prazo(ms);
    while (!prazo.hasExpired()) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(50, std::max<qint64>(1, prazo.remainingTime()))));
    }
}

void TMigrador::RegistraLog(const QString& tipo, const QString& texto)
{
    // Just warnings are counted here. Errors are counted by the callers, because one failed block
    // can write several ERRO lines and must still count as one error.
    if (tipo == QLatin1String("AVISO")) ++m_avisos;
    m_log << QStringLiteral("[%1] %2 - %3").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), tipo, texto);
    if (m_obs.Mensagem) m_obs.Mensagem(tipo, texto);
}

// ---------------------------------------------------------------------------------------------

QByteArray TMigrador::Fonte()
{
    // The first answer is kept, even a null one, so later calls do not go back to the resource.
    if (m_fonteLida) return m_fonte;
    m_fonteLida = true;
    if (m_op.scriptDefinido) {
        m_fonte = m_op.script.toUtf8();
        // Keeps "no script" (null) apart from "a script without text" (empty).
        if (m_op.script.isNull()) m_fonte = QByteArray();
        return m_fonte;
    }
    QString erro;
    m_fonte = FonteEmbutida(&erro);
    return m_fonte;
}

// Identifies the script for the up-to-date mark. An empty result turns off both TentaAtalho and
// GravaMarca, so a missing script is not recorded as applied.
QString TMigrador::DigestoFonte()
{
    if (!m_op.scriptDefinido) return DigestoEmbutido();
    const QByteArray b = Fonte();
    return b.isEmpty() ? QString() : QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

void TMigrador::CarregaFonte()
{
    QString texto;
    if (m_op.scriptDefinido) {
        texto = m_op.script;
    } else {
        QString erro;
        const QByteArray bytes = Fonte();
        // Fonte does not pass on the reason for a failure, so the resource is tried once more just
        // to get the error text. No error text means that the resource does not exist.
        if (bytes.isNull()) FonteEmbutida(&erro);
        texto = bytes.isNull() ? QString() : QString::fromUtf8(bytes);
        if (texto.isNull() && erro.isEmpty()) {
            const QString msg = QStringLiteral(
                "Recurso MIGRACOES nao encontrado no executavel - somente o SQL avulso da aba Atualiza sera considerado");
            RegistraLog(QStringLiteral("AVISO"), msg);
            // A text in `m_falhaLeitura` also keeps GravaMarca from writing the mark: a run that
            // could not read its script has not shown that the database is up to date.
            m_falhaLeitura = msg;
        } else if (texto.isNull()) {
            const QString msg = QStringLiteral("Falha lendo o recurso MIGRACOES: ") + erro;
            RegistraLog(QStringLiteral("AVISO"), msg);
            m_falhaLeitura = msg;
        }
    }
    m_linhas = TFonteMigracoes::DivideLinhas(texto.toUtf8());
    if (!TFonteMigracoes::Apara(m_op.sqlAvulso).isEmpty()) {
        const QStringList extra = TFonteMigracoes::DivideLinhas(m_op.sqlAvulso.toUtf8());
        // Extra SQL is accepted from a supervisor alone. For others the run goes on without it,
        // and the warning shows that it was left out.
        if (m_op.supervisor) {
            RegistraLog(
                QStringLiteral("INFO"),
                QStringLiteral("Aba Atualiza tem %1 linha(s) de SQL avulso - aplicadas apos as migracoes do recurso")
                    .arg(extra.size()));
            m_linhas << extra;
        } else {
            RegistraLog(QStringLiteral("AVISO"),
                        QStringLiteral("SQL avulso da aba Atualiza ignorado: somente um supervisor pode aplica-lo"));
        }
    }
}

// Failure here does not stop the run: the flag stays false and Executar decides later whether
// going on without the ledger is allowed. The lock table is then not prepared either, which is why
// Executar may call GarantirTrava itself.
void TMigrador::GarantirLivro()
{
    m_livroDisponivel = false;
    try {
        m_conn->ExecutarComCommit(CriacaoGuardada(QStringLiteral("SCHEMA_MIGRACAO"), DdlLivro()));
        m_livroDisponivel = true;
    } catch (const FbErro& e) {
        RegistraLog(QStringLiteral("AVISO"), QStringLiteral("Nao foi possivel preparar SCHEMA_MIGRACAO (") + e.Texto() +
                                                 QStringLiteral("). Esta rodada aplica tudo, sem registrar."));
        return;
    }
    GarantirTrava();
}

void TMigrador::GarantirTrava()
{
    m_travaDisponivel = false;
    try {
        m_conn->ExecutarComCommit(CriacaoGuardada(QStringLiteral("SCHEMA_MIGRACAO_LOCK"), DdlTrava()));
        // The row must exist beforehand, because an update that finds no row locks nothing, and
        // two terminals would both believe they hold the lock.
        m_conn->ExecutarComCommit(QStringLiteral(
            "EXECUTE BLOCK AS BEGIN   IF (NOT EXISTS(SELECT 1 FROM SCHEMA_MIGRACAO_LOCK WHERE ID = 1))   THEN INSERT "
            "INTO SCHEMA_MIGRACAO_LOCK (ID) VALUES (1); END"));
        m_travaDisponivel = true;
    } catch (const FbErro& e) {
        RegistraLog(QStringLiteral("AVISO"), QStringLiteral("Trava entre instancias indisponivel (") + e.Texto() +
                                                 QStringLiteral(") - seguindo sem coordenar com outros terminais."));
    }
}

// Replaces the in-memory copy of the ledger. Both a missing table and a failed reading clear
// `m_livroDisponivel`, but just the failure sets `m_falhaLeitura`.
void TMigrador::CarregarAplicadas()
{
    m_aplicadas.clear();
    if (!m_livroDisponivel) return;
    try {
        FbTransacao t(*m_conn, FbTransacao::Opcoes{true, true, 0});
        const QString existe = t.ConsultarValor(
            QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = 'SCHEMA_MIGRACAO'"));
        if (existe.toInt() == 0) {
            // A database that never ran the back office: nothing has been applied yet.
            RegistraLog(QStringLiteral("AVISO"), QStringLiteral("Falha lendo SCHEMA_MIGRACAO (tabela inexistente)"));
            m_livroDisponivel = false;
            return;
        }
        const auto linhas = t.Consultar(QStringLiteral(
            "SELECT ID, SITUACAO, CHECKSUM, TENTATIVAS, APLICADA_EM, DURACAO_MS, ERRO FROM SCHEMA_MIGRACAO"));
        for (const QStringList& l : linhas) {
            if (l.value(0).startsWith(QLatin1Char('@')))
                continue; // the base schema and the mark of a clean run are not blocks
            TMigracaoAplicada a;
            const QString sit = l.value(1).trimmed();
            // A row without a status counts as 'E', so its block is pending again rather than
            // taken as applied.
            a.Situacao = sit.isEmpty() ? QLatin1Char('E') : sit.at(0);
            a.Checksum = l.value(2).trimmed();
            a.Tentativas = l.value(3).toInt();
            a.AplicadaEm = LerTimestamp(l.value(4));
            a.DuracaoMs = l.value(5).toInt();
            a.Erro = l.value(6);
            m_aplicadas.insert(l.value(0).trimmed(), a);
        }
    } catch (const FbErro& e) {
        const QString msg = QStringLiteral("Falha lendo SCHEMA_MIGRACAO (") + e.Texto() + QLatin1Char(')');
        RegistraLog(QStringLiteral("AVISO"), msg);
        m_livroDisponivel = false;
        m_falhaLeitura = msg;
    }
}

void TMigrador::CalculaPendentes()
{
    // Passing the messages through RegistraLog makes a warning about an edited block count in
    // `m_avisos`, which in turn causes a log file to be written.
    m_pendentes = TFonteMigracoes::CalculaPendentes(
        m_migracoes, m_aplicadas, [this](const QString& tipo, const QString& texto) { RegistraLog(tipo, texto); });
}

// ---------------------------------------------------------------------------------------------

bool TMigrador::TentaTravar()
{
    // Without the lock table the run goes on uncoordinated; GarantirTrava has already logged that.
    // Executar does not allow this when the ledger is missing too.
    if (!m_travaDisponivel) return true;
    try {
        // The lock is an update left uncommitted. It has its own connection and transaction
        // because the work on `m_conn` commits after each statement and must not end it.
        if (!m_connTrava || !m_txTrava) {
            // Kept only once open: a connection that failed to open is tried again next time.
            auto conn = std::make_unique<FbConexao>();
            conn->Abrir(m_banco);
            // The old transaction refers to the old connection, so it has to go before that
            // connection is replaced.
            m_txTrava.reset();
            m_connTrava = std::move(conn);
            m_txTrava = std::make_unique<FbTransacao>(*m_connTrava, FbTransacao::Opcoes{false, false, 0});
        }
        // Each attempt ends the transaction of the previous one and starts a new one, so it sees
        // the row as it stands now.
        m_txTrava->Rollback();
        m_txTrava->Iniciar();
        const QString dono = Corta(m_op.computador + QStringLiteral(" / ") + m_op.versaoExe, 120);
        // There is no commit here on purpose: the open update is the lock, and it makes the same
        // update from another terminal conflict. DONO and DESDE reach the table when LiberaTrava
        // commits.
        m_txTrava->Executar(
            QStringLiteral("UPDATE SCHEMA_MIGRACAO_LOCK SET DONO = ?, DESDE = CURRENT_TIMESTAMP WHERE ID = 1"), {dono});
        return true;
    } catch (const FbErro&) {
        // Every database error counts as "not yet", including a connection that could not be
        // opened, so AguardaTrava tries again until its time is up.
        if (m_txTrava) m_txTrava->Rollback();
        return false;
    }
}

// Tries at once, then repeats after each pause until the time limit. Time comes from Agora, so a
// replaced clock has to move forward, or the loop would not reach its limit.
bool TMigrador::AguardaTrava()
{
    const QDateTime inicio = Agora();
    if (TentaTravar()) return true;
    RegistraLog(QStringLiteral("INFO"), QStringLiteral("Outro terminal esta atualizando o banco - aguardando"));
    for (;;) {
        const qint64 seg = inicio.secsTo(Agora());
        // The limit is tested before the pause, so a limit of 0 means a single attempt. The
        // message shows whole minutes: 600 seconds give 10, and 90 give 1.
        if (seg >= m_op.esperaMaximaSeg) {
            // Giving up is a failure of this run: nothing was applied and the caller must know.
            ++m_erros;
            m_desistiu = true;
            RegistraLog(
                QStringLiteral("ERRO"),
                QStringLiteral("Desisti de esperar apos %1 min: outro terminal segue atualizando o banco. Nada foi "
                               "aplicado aqui - sera tentado no proximo login.")
                    .arg(m_op.esperaMaximaSeg / 60));
            return false;
        }
        const QString texto = QStringLiteral("Outro terminal esta atualizando o banco. Aguardando... (%1 s)").arg(seg);
        // Step 0 of 0 tells the observer that this is waiting and not progress through the blocks.
        if (m_obs.Passo) m_obs.Passo(0, 0, texto);
        Pausa(m_op.intervaloTravaMs);
        if (TentaTravar()) return true;
    }
}

// Ends the transaction first and then its connection. Both pointers are tested and cleared, so the
// method can be called again or with nothing held.
void TMigrador::LiberaTrava()
{
    if (m_txTrava) {
        try {
            m_txTrava->Commit();
        } catch (...) {
            // The lock goes with the connection below all the same; only the row naming its last
            // holder keeps its previous values.
            IgnorarFalha(QStringLiteral("Migracao"), QStringLiteral("fim da trava das migrações"));
        }
        m_txTrava.reset();
    }
    if (m_connTrava) {
        m_connTrava->Fechar();
        m_connTrava.reset();
    }
}

// ---------------------------------------------------------------------------------------------

QString TMigrador::ExecutaUnidade(const QString& texto)
{
    // Runs every statement of the unit, each committed; the engine goes on after an error and
    // the first error decides. The statements' error lines are logged on this thread afterwards.
    QStringList erros;
    // This may run on a second thread, so it touches just `erros` and `m_conn` and leaves logging
    // and observers to the code after the join. Until then `m_conn` belongs to the worker.
    auto trabalho = [&]() {
        QList<TScriptSql::Statement> sts;
        try {
            sts = TScriptSql::Dividir(texto);
        } catch (const std::exception& e) {
            erros << QString::fromUtf8(e.what());
            return;
        }
        for (const TScriptSql::Statement& s : sts) {
            try {
                // Each statement has its own transaction, so a later statement can use a table
                // created by an earlier one. It also means that what succeeded stays when another
                // statement fails, and a retried block meets its own earlier results.
                FbTransacao t(*m_conn);
                t.Iniciar();
                t.Executar(s.texto);
                t.Commit();
            } catch (const FbErro& e) {
                erros << e.Texto();
            } catch (const std::exception& e) {
                erros << QString::fromUtf8(e.what());
            }
        }
    };

    if (m_op.usarThread && QCoreApplication::instance()) {
        // The loop keeps the windows painting while the worker runs. User input is held back so
        // that no second action starts on the same connection.
        QEventLoop laco;
        std::atomic<bool> fim{false};
        std::thread t([&]() {
            trabalho();
            fim = true;
            QMetaObject::invokeMethod(&laco, "quit", Qt::QueuedConnection);
        });
        // If the worker has already finished, the loop is not entered. If it finishes between this
        // test and exec, its queued quit is still delivered inside the loop, so the wait ends. The
        // join then makes sure that the worker no longer uses `laco`.
        if (!fim) laco.exec(QEventLoop::ExcludeUserInputEvents);
        t.join();
    } else {
        trabalho();
    }
    for (const QString& e : erros) RegistraLog(QStringLiteral("ERRO"), QStringLiteral("SQL Usuario: ") + e);
    // An empty string is the sign of success for ExecutaMigracao.
    return erros.isEmpty() ? QString() : erros.first();
}

// Runs the units of a block in order and stops at the first one that fails, while ExecutaUnidade
// goes on within a unit. The remaining units are not tried, and the block is recorded as failed
// with the text in `erroBloco`.
bool TMigrador::ExecutaMigracao(const TMigracao& m, QString* erroBloco)
{
    const std::vector<TStatementMigracao> sts = TFonteMigracoes::ParticionaStatements(m.Corpo);
    const int total = int(sts.size());
    for (int i = 0; i < total; ++i) {
        const TStatementMigracao& s = sts[size_t(i)];
        if (m_obs.Operacao)
            m_obs.Operacao(
                total >= 2 ? QStringLiteral("%1  (%2/%3 - %4)").arg(m.Descricao).arg(i + 1).arg(total).arg(s.Descricao)
                           : m.Descricao);
        const QString erro = ExecutaUnidade(s.Texto);
        if (erro.isEmpty()) continue;
        QString texto;
        // The limit on table formats gets its own message, because repeating the block cannot
        // succeed until the database is compacted. The original error is kept at the end of the
        // text.
        if (TManutencaoBanco::EhLimiteDeFormatos(erro))
            texto = QStringLiteral(
                        "a tabela %1 atingiu o limite de %2 alterações de estrutura do Firebird. Compacte o banco: "
                        "Configurações > Comandos > Compactar o Banco. (statement %3 de %4: %5)")
                        .arg(TManutencaoBanco::TabelaDoErro(erro))
                        .arg(TManutencaoBanco::LIMITE_FORMATOS)
                        .arg(i + 1)
                        .arg(total)
                        .arg(erro);
        else
            texto = QStringLiteral("statement %1 de %2 (%3): %4").arg(i + 1).arg(total).arg(s.Descricao, erro);
        RegistraLog(QStringLiteral("ERRO"), QStringLiteral("[%1] %2").arg(m.ID, texto));
        *erroBloco = texto;
        return false;
    }
    return true;
}

void TMigrador::RegistraMigracao(const TMigracao& m, int ordem, bool ok, int duracaoMs, const QString& erro)
{
    if (!m_livroDisponivel) return;
    const auto it = m_aplicadas.constFind(m.ID);
    // The count goes on from the previous row: two failed attempts make this one number 3. It
    // includes successful runs, so for a repeatable block it keeps growing.
    const int tentativas = (it == m_aplicadas.constEnd() ? 0 : it->Tentativas) + 1;
    try {
        // The outcome is written in a transaction separate from the block's statements. If this
        // write fails the block has still run, there is just a warning, and the next run will find
        // the block pending again.
        FbTransacao t(*m_conn);
        t.Iniciar();
        t.Executar(
            QStringLiteral(
                "UPDATE OR INSERT INTO SCHEMA_MIGRACAO (ID, ORDEM, DESCRICAO, TIPO, CHECKSUM, SITUACAO, APLICADA_EM, "
                " DURACAO_MS, TENTATIVAS, ERRO, VERSAO_EXE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) MATCHING (ID)"),
            {Corta(m.ID, 60), QString::number(ordem), Corta(m.Descricao, 200), QString(m.Tipo), m.Checksum,
             ok ? QStringLiteral("O") : QStringLiteral("E"),
             Agora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), QString::number(duracaoMs),
             QString::number(tentativas), ok ? QStringLiteral("") : Corta(erro, 1000), Corta(m_op.versaoExe, 30)});
        t.Commit();
        // The in-memory copy changes after the commit, so it does not claim an outcome that the
        // table lacks. The error text stays whole here, while the table has it cut to 1000
        // characters.
        TMigracaoAplicada a;
        a.Situacao = ok ? QLatin1Char('O') : QLatin1Char('E');
        a.Checksum = m.Checksum;
        a.Tentativas = tentativas;
        a.AplicadaEm = Agora();
        a.DuracaoMs = duracaoMs;
        a.Erro = ok ? QString() : erro;
        m_aplicadas.insert(m.ID, a);
    } catch (const FbErro& e) {
        RegistraLog(QStringLiteral("AVISO"),
                    QStringLiteral("Nao foi possivel registrar a migracao %1 no livro: %2").arg(m.ID, e.Texto()));
    }
}

// Runs the pending blocks in script order. A failed block does not stop those after it; it adds
// one to `m_erros` and stays pending for the next run.
void TMigrador::AplicaMigracoes()
{
    if (m_pendentes.empty()) return;
    RegistraLog(QStringLiteral("INFO"), QStringLiteral("%1 migracao(oes) pendente(s) de %2 no total (livro: %3)")
                                            .arg(m_pendentes.size())
                                            .arg(m_migracoes.size())
                                            .arg(m_livroDisponivel ? QStringLiteral("True") : QStringLiteral("False")));
    m_executando = true;
    int ok = 0, falhas = 0;
    int passo = 0;
    for (const int idx : m_pendentes) {
        const TMigracao& m = m_migracoes[size_t(idx)];
        ++passo;
        m_etapa = passo;
        if (m_obs.Passo) m_obs.Passo(passo, m_totalEtapas, m.Descricao);
        QElapsedTimer cron;
        cron.start();
        QString erro;
        const bool sucesso = ExecutaMigracao(m, &erro);
        // ORDEM is the position in the whole script, not in this run: with pending indexes 4 and 7
        // the steps are 1 and 2, but the stored orders are 5 and 8. The time covers all statements
        // of the block.
        RegistraMigracao(m, idx + 1, sucesso, int(cron.elapsed()), erro);
        if (sucesso) {
            ++ok;
        } else {
            ++falhas;
            ++m_erros;
        }
    }
    m_aplicadasOk += ok;
    m_executando = false;
    RegistraLog(
        QStringLiteral("INFO"),
        QStringLiteral("Migracoes aplicadas: %1 ok, %2 com erro (retentam no proximo login)").arg(ok).arg(falhas));
}

// Stores the date of the executable, not the time of the run, and does so in each row of CONFIG.
void TMigrador::AtualizaDataConfig()
{
    try {
        m_conn->ExecutarComCommit(QStringLiteral("UPDATE CONFIG SET DATA_ATUALIZACAO = ?"),
                                  {m_op.dataExe.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    } catch (...) {
        // The date of the last update is informative; the migrations it follows are in already.
        IgnorarFalha(QStringLiteral("Migracao"), QStringLiteral("data da atualização em CONFIG"));
    }
}

// Writes a file just when there was an error or a warning and a folder is set. The name holds the
// time without the date, so 14:05:09 gives "Atualizacao_140509.log", and a file of that name is
// replaced.
void TMigrador::GravaLogArquivo()
{
    if ((m_erros < 1 && m_avisos < 1) || m_op.pastaLog.isEmpty()) return;
    QDir().mkpath(m_op.pastaLog);
    QFile f(QDir(m_op.pastaLog)
                .filePath(QStringLiteral("Atualizacao_") + QTime::currentTime().toString(QStringLiteral("HHmmss")) +
                          QStringLiteral(".log")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((m_log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// ---------------------------------------------------------------------------------------------

namespace {
// Digest of the block rows of the ledger (every ID, checksum and outcome): any change to them
// after the mark was written makes the one-query check fall back to the full reading.
const char* kDigestoLivro =
    "SELECT COUNT(*) || '/' || COALESCE(SUM(MOD(HASH(L.ID || '|' || COALESCE(L.CHECKSUM, '') || '|' || "
    "COALESCE(L.SITUACAO, '')), 1000000007)), 0) FROM SCHEMA_MIGRACAO L WHERE L.ID NOT STARTING WITH '@'";
} // namespace

// RDB$DATABASE has a single row and the joins are outer ones, so the query gives one row even
// without a mark. The first parameter is the ID of the mark, the second that of the base schema.
// The digest of the ledger skips the rows that start with '@', so writing the mark does not change
// it, and a sum does not depend on row order.
QString TMigrador::SqlMarca()
{
    return QStringLiteral("SELECT M.CHECKSUM AS MARCA_SCRIPT, M.DESCRICAO AS MARCA_LIVRO, B.SITUACAO AS MARCA_BASE, (") +
           QLatin1String(kDigestoLivro) +
           QStringLiteral(") AS MARCA_LIVRO_AGORA FROM RDB$DATABASE LEFT JOIN SCHEMA_MIGRACAO M ON M.ID = ? "
                          "LEFT JOIN SCHEMA_MIGRACAO B ON B.ID = ?");
}

// The order must follow the SELECT in SqlMarca, because MarcaConfere reads the values by position.
QStringList TMigrador::ColunasMarca()
{
    return {QStringLiteral("MARCA_SCRIPT"), QStringLiteral("MARCA_LIVRO"), QStringLiteral("MARCA_BASE"),
            QStringLiteral("MARCA_LIVRO_AGORA")};
}

// Needs three things: the mark belongs to this script, the base schema is recorded as 'O', and the
// ledger digest saved with the mark equals the present one. A missing mark arrives as empty text
// and fails, as does an empty script digest.
bool TMigrador::MarcaConfere(const QStringList& l, const QString& digestoScript)
{
    return !digestoScript.isEmpty() && l.size() >= 4 && l.value(0).trimmed() == digestoScript &&
           l.value(2).trimmed() == QLatin1String("O") && !l.value(1).trimmed().isEmpty() &&
           l.value(1).trimmed() == l.value(3).trimmed();
}

QString TMigrador::DigestoEmbutido()
{
    static const QString digesto = [] {
        // The build carries the script's digest beside it: the script itself is not read.
        QFile md5(QStringLiteral(":/db/MIGRACOES.md5"));
        if (QFile::exists(QStringLiteral(":/db/MIGRACOES")) && md5.open(QIODevice::ReadOnly)) {
            const QByteArray d = md5.readAll().trimmed().toLower();
            // The digest file is used just when it holds 32 hexadecimal digits; otherwise the
            // digest is computed from the script. Lower case matters because MarcaConfere compares
            // the texts exactly.
            if (d.size() == 32 && std::all_of(d.begin(), d.end(), [](char c) {
                    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                }))
                return QString::fromLatin1(d);
        }
        const QByteArray b = FonteEmbutida();
        return b.isEmpty() ? QString()
                           : QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
    }();
    return digesto;
}

bool TMigrador::TentaAtalho()
{
    // Extra SQL is not part of the digest, so the shortcut would skip it without a word; with any
    // such text the full path is taken.
    if (!m_op.atalho || !TFonteMigracoes::Apara(m_op.sqlAvulso).isEmpty()) return false;
    const QString digesto = DigestoFonte();
    if (digesto.isEmpty()) return false;
    try {
        FbTransacao t(*m_conn, FbTransacao::Opcoes{true, true, 0});
        const auto linhas = t.Consultar(SqlMarca(), {IdMarca(), IdEsquemaBase()});
        return linhas.size() == 1 && MarcaConfere(linhas.first(), digesto);
    } catch (const FbErro&) {
        return false; // no ledger yet, or an older one: the full reading decides
    }
}

// Records that this script has been fully dealt with, so that the next run can end in TentaAtalho.
// Errors, an unusable ledger, a failed reading or extra SQL prevent it; warnings alone do not.
void TMigrador::GravaMarca()
{
    if (m_erros > 0 || !m_livroDisponivel || !m_falhaLeitura.isEmpty() ||
        !TFonteMigracoes::Apara(m_op.sqlAvulso).isEmpty() || DigestoFonte().isEmpty())
        return;
    try {
        FbTransacao t(*m_conn);
        t.Iniciar();
        // The digest must be taken after the outcomes of the blocks are in the ledger. The mark
        // keeps it in DESCRICAO and the digest of the script in CHECKSUM, the two fields that
        // SqlMarca reads back.
        const QString digesto = t.ConsultarValor(QString::fromLatin1(kDigestoLivro));
        t.Executar(
            QStringLiteral("UPDATE OR INSERT INTO SCHEMA_MIGRACAO (ID, ORDEM, DESCRICAO, TIPO, CHECKSUM, SITUACAO, "
                           "APLICADA_EM, DURACAO_MS, TENTATIVAS, ERRO, VERSAO_EXE) VALUES (?, 0, ?, 'S', ?, 'O', "
                           "CURRENT_TIMESTAMP, 0, 0, '', ?) MATCHING (ID)"),
            {IdMarca(), digesto, DigestoFonte(), Corta(m_op.versaoExe, 30)});
        t.Commit();
    } catch (const FbErro& e) {
        RegistraLog(QStringLiteral("AVISO"),
                    QStringLiteral("Nao foi possivel marcar o livro como em dia: ") + e.Texto());
    }
}

// Decides whether blocks may run on this database. False leaves the reason in `m_recusa`; true
// with `registrar` set means that the catalogue is complete but the ledger does not say so yet,
// and the caller should record it.
bool TMigrador::ConfereBase(bool* registrar)
{
    *registrar = false;
    bool temLivro = false;
    int presentes = 0;
    QStringList faltas;
    try {
        {
            FbTransacao t(*m_conn, FbTransacao::Opcoes{true, true, 0});
            // The existence of the ledger is asked first, because a SELECT on a missing table
            // would fail instead of giving an empty answer.
            temLivro = t.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                                       "'SCHEMA_MIGRACAO'"))
                           .toInt() > 0;
        }
        if (temLivro) {
            try {
                FbTransacao t(*m_conn, FbTransacao::Opcoes{true, true, 0});
                if (t.ConsultarValor(QStringLiteral("SELECT SITUACAO FROM SCHEMA_MIGRACAO WHERE ID = ?"),
                                     {IdEsquemaBase()})
                        .trimmed() == QLatin1String("O"))
                    return true;
            } catch (const FbErro&) {
                // a ledger that cannot be read is dealt with below, with the blocks
            }
        }
        // No record of the base schema (a database made before it was recorded, or one whose
        // making stopped half-way): the catalogue decides.
        faltas = FaltasDoEsquemaBase(*m_conn, &presentes);
    } catch (const FbErro& e) {
        // A catalogue that cannot be read is a refusal too: without it there is no proof that the
        // base schema is there.
        m_recusa = QStringLiteral("Nao foi possivel conferir o esquema base do banco (") + e.Texto() +
                   QStringLiteral("). Nada foi alterado.");
        return false;
    }
    if (faltas.isEmpty()) {
        *registrar = true;
        return true;
    }
    // With neither a ledger nor a single expected object, the file belongs to something else. One
    // of the two is enough to treat it as a damaged or half-made database of this system.
    if (!temLivro && presentes == 0) {
        m_recusa =
            QStringLiteral("O arquivo %1 nao e um banco de dados deste sistema (nao tem o esquema base nem o livro "
                           "de migracoes). Nada foi alterado.")
                .arg(m_banco.arquivo);
    } else {
        // The message lists at most eight names: with 12 missing objects it shows eight and "...",
        // while the count still says 12.
        QStringList mostradas = faltas.mid(0, 8);
        if (faltas.size() > mostradas.size()) mostradas << QStringLiteral("...");
        m_recusa = QStringLiteral("O esquema base do banco %1 esta incompleto: faltam %2 objeto(s) (%3). Nada foi "
                                  "alterado: crie o banco de novo (dbtool create) ou restaure um backup.")
                       .arg(m_banco.arquivo)
                       .arg(faltas.size())
                       .arg(mostradas.join(QStringLiteral(", ")));
    }
    return false;
}

// Runs the whole update. In diagnostic mode it stops after working out the pending blocks, before
// anything is written. In the other cases blocks are applied just after the lock is held and the
// ledger has been read a second time.
void TMigrador::Executar()
{
    m_erros = m_avisos = m_aplicadasOk = 0;
    m_desistiu = false;
    m_emDia = false;
    m_falhaLeitura.clear();
    m_recusa.clear();

    // A database marked up to date by a clean run of this script costs one query.
    try {
        m_conn = std::make_unique<FbConexao>();
        m_conn->Abrir(m_banco);
        if (TentaAtalho()) {
            // The script is not parsed on this path and the observer is not called. A new object
            // therefore has no blocks in memory, and Estado returns an empty list.
            m_emDia = true;
            m_livroDisponivel = true;
            return;
        }
    } catch (const FbErro&) {
        // reported below, where the connection is opened again
    }

    CarregaFonte();

    bool preparado = false;
    bool registrarBase = false;
    try {
        // The connection of the shortcut is used again when it is open. If opening failed there,
        // it is tried once more here, and this time the error reaches the handler below.
        if (!m_conn || !m_conn->Aberta()) {
            m_conn = std::make_unique<FbConexao>();
            m_conn->Abrir(m_banco);
        }
        // Nothing is changed in a file that is not this system's database, nor in one whose base
        // schema is incomplete: blocks run on it would report success on a partial schema.
        if (!ConfereBase(&registrarBase)) {
            m_falhaLeitura = m_recusa;
            m_livroDisponivel = false;
            // The blocks are parsed without a log callback, so that Estado has something to show
            // while the refusal stays the one message.
            m_migracoes = TFonteMigracoes::ParseMigracoes(m_linhas, {});
            if (!m_op.diagnostico) {
                ++m_erros;
                RegistraLog(QStringLiteral("ERRO"), m_recusa);
                if (m_obs.Concluir) m_obs.Concluir(m_erros, m_avisos);
                GravaLogArquivo();
            }
            return;
        }
        // Diagnostic mode must not create the tables, so the ledger is just assumed to exist;
        // CarregarAplicadas clears the flag if it does not.
        if (m_op.diagnostico)
            m_livroDisponivel = true;
        else
            GarantirLivro();

        m_migracoes = TFonteMigracoes::ParseMigracoes(
            m_linhas, [this](const QString& tipo, const QString& texto) { RegistraLog(tipo, texto); });
        CarregarAplicadas();
        CalculaPendentes();
        // The record is made when the catalogue has proved the base complete. A failure costs
        // little: the next run compares the catalogue again.
        if (registrarBase && !m_op.diagnostico && m_livroDisponivel) {
            try {
                RegistrarEsquemaBase(*m_conn);
            } catch (const FbErro& e) {
                RegistraLog(QStringLiteral("AVISO"),
                            QStringLiteral("Nao foi possivel registrar o esquema base no livro: ") + e.Texto());
            }
        }
        preparado = true;
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        m_falhaLeitura = texto;
        m_livroDisponivel = false;
        if (m_migracoes.empty()) m_migracoes = TFonteMigracoes::ParseMigracoes(m_linhas, {});
        m_pendentes.clear();
        // All blocks are listed as pending so that Estado can show them. They are not run, because
        // `preparado` is still false and the test further down ends the run.
        for (int i = 0; i < int(m_migracoes.size()); ++i) m_pendentes.push_back(i);
        RegistraLog(QStringLiteral("AVISO"), QStringLiteral("Falha preparando o livro de migracoes (") + texto +
                                                 QStringLiteral("). Aplicando tudo."));
    }
    if (m_op.diagnostico) return;
    // With nothing pending there is no need for the lock. The mark is written here as well, so a
    // database already up to date takes the shortcut next time.
    if (m_pendentes.empty()) {
        if (!preparado)
            ++m_erros; // no connection at all: the run did not happen
        else
            GravaMarca();
        return;
    }
    if (!preparado || !m_conn || !m_conn->Aberta()) {
        ++m_erros;
        RegistraLog(QStringLiteral("ERRO"), QStringLiteral("Sem conexao com o banco - nada foi aplicado."));
        if (m_obs.Concluir) m_obs.Concluir(m_erros, m_avisos);
        GravaLogArquivo();
        return;
    }

    // Without a usable ledger every block would run again: only a supervisor may ask for that,
    // and only while holding the lock between terminals.
    if (!m_livroDisponivel) {
        if (!m_op.supervisor) {
            ++m_erros;
            RegistraLog(
                QStringLiteral("ERRO"),
                QStringLiteral("Livro de migracoes indisponivel - nada foi aplicado. Um supervisor pode aplicar tudo "
                               "pelo menu Atualiza Tabelas e Campos."));
            if (m_obs.Concluir) m_obs.Concluir(m_erros, m_avisos);
            GravaLogArquivo();
            return;
        }
        // GarantirLivro skips the lock table when it fails, so it is tried here before giving up.
        if (!m_travaDisponivel) GarantirTrava();
        if (!m_travaDisponivel) {
            ++m_erros;
            RegistraLog(
                QStringLiteral("ERRO"),
                QStringLiteral("Trava entre instancias indisponivel - nada foi aplicado sem o livro de migracoes."));
            if (m_obs.Concluir) m_obs.Concluir(m_erros, m_avisos);
            GravaLogArquivo();
            return;
        }
    }

    m_totalEtapas = std::max<int>(1, int(m_pendentes.size()));
    if (m_obs.Iniciar) m_obs.Iniciar(m_totalEtapas);
    bool aplicou = false;
    if (AguardaTrava()) {
        // Another terminal may have applied blocks while this one waited. Without this second
        // reading under the lock they would run twice.
        CarregarAplicadas();
        if (!m_livroDisponivel && !m_op.supervisor) {
            ++m_erros;
            RegistraLog(QStringLiteral("ERRO"), QStringLiteral("Livro de migracoes indisponivel - nada foi aplicado."));
        } else {
            // If the ledger was lost in between, the earlier list stands, and just a supervisor
            // gets this far.
            if (m_livroDisponivel) CalculaPendentes();
            if (m_pendentes.empty()) {
                RegistraLog(QStringLiteral("INFO"),
                            QStringLiteral("O outro terminal ja aplicou tudo - nada a fazer aqui"));
            } else {
                // The list may have become shorter since Iniciar was called, so the steps are
                // reported with the new total.
                m_totalEtapas = int(m_pendentes.size());
                try {
                    AplicaMigracoes();
                    aplicou = true;
                } catch (const std::exception& e) {
                    ++m_erros;
                    RegistraLog(QStringLiteral("ERRO"),
                                QStringLiteral("ExecuteScript: ") + QString::fromUtf8(e.what()));
                }
            }
        }
    }
    // The date moves just when blocks ran in this call and none failed. Finding that another
    // terminal had done the work leaves it alone.
    if (aplicou && m_erros < 1) AtualizaDataConfig();
    // The mark is written while the lock is still held, so no other terminal can change the ledger
    // between taking its digest and storing it.
    if (m_erros < 1 && m_livroDisponivel) GravaMarca();
    LiberaTrava();
    if (m_obs.Concluir) m_obs.Concluir(m_erros, m_avisos);
    GravaLogArquivo();
}

// Runs a supervisor's SQL as one transaction, all or nothing, unlike the blocks, whose statements
// are committed one by one. Nothing is recorded in the ledger. `r.comandos` tells how many
// commands were carried out.
TResultadoScript TMigrador::ExecutarScriptAvulso(const QString& script)
{
    TResultadoScript r;
    if (!m_op.supervisor) {
        r.erro = QStringLiteral("Somente um supervisor pode executar SQL avulso: nada foi executado.");
        return r;
    }
    const QList<TScriptSql::Statement> comandos = TScriptSql::Dividir(script);
    if (comandos.isEmpty()) {
        r.erro = QStringLiteral("Nenhum comando SQL para executar.");
        return r;
    }
    try {
        m_conn = std::make_unique<FbConexao>();
        m_conn->Abrir(m_banco);
    } catch (const FbErro& e) {
        m_conn.reset();
        r.erro = e.Texto();
        return r;
    }
    // The same lock as for the blocks keeps this SQL from running in the middle of another
    // terminal's update.
    GarantirTrava();
    if (!AguardaTrava()) {
        LiberaTrava();
        r.erro = QStringLiteral("Outro terminal está atualizando o banco: o SQL não foi executado.");
        return r;
    }
    {
        // The inner scope ends the transaction before the connection it uses is closed below.
        FbTransacao t(*m_conn, FbTransacao::Opcoes{false, true, 20});
        int linha = 0;
        try {
            for (const TScriptSql::Statement& c : comandos) {
                linha = c.linha;
                t.Executar(c.texto);
                ++r.comandos;
            }
            // Zero means that the failure belongs to no particular command, so an error in the
            // commit is reported without a line number.
            linha = 0;
            t.Commit();
        } catch (const FbErro& e) {
            t.Rollback();
            // The rollback undid the commands that had succeeded, so the count goes back to zero.
            r.comandos = 0;
            r.erro = linha > 0 ? QStringLiteral("Linha %1: %2").arg(linha).arg(e.Texto()) : e.Texto();
        }
    }
    LiberaTrava();
    m_conn->Fechar();
    m_conn.reset();
    r.ok = r.erro.isEmpty();
    return r;
}

// Joins the blocks in memory with the ledger copy: first a row for each block in script order,
// then the ledger rows that no block claims. It does not query the database.
std::vector<TLinhaEstado> TMigrador::Estado() const
{
    std::vector<TLinhaEstado> r;
    // Without the script there is no state to show (every ledger row would look orphaned).
    if (m_migracoes.empty()) return r;
    const QSet<int> pend(m_pendentes.begin(), m_pendentes.end());
    QSet<QString> ids;
    for (int i = 0; i < int(m_migracoes.size()); ++i) {
        const TMigracao& m = m_migracoes[size_t(i)];
        ids.insert(m.ID);
        TLinhaEstado l;
        l.Ordem = i + 1;
        l.ID = m.ID;
        l.Descricao = m.Descricao;
        l.Tipo = m.Tipo == QLatin1Char('R') ? QStringLiteral("repetivel") : QStringLiteral("unica");
        const auto it = m_aplicadas.constFind(m.ID);
        if (it != m_aplicadas.constEnd()) {
            l.AplicadaEm = it->AplicadaEm;
            l.DuracaoMs = it->DuracaoMs;
            l.Tentativas = it->Tentativas;
            l.Erro = it->Erro;
            l.Situacao = it->Situacao == QLatin1Char('O') ? QStringLiteral("APLICADA") : QStringLiteral("ERRO");
        } else {
            l.Situacao = QStringLiteral("PENDENTE");
        }
        // A repeatable block whose text changed has an 'O' row and is pending all the same; it
        // must show as PENDENTE. A failed block keeps ERRO, which says more.
        if (pend.contains(i) && l.Situacao == QLatin1String("APLICADA")) l.Situacao = QStringLiteral("PENDENTE");
        r.push_back(l);
    }
    // Rows without a block get order 0 and follow in no fixed order, as they come from a hash.
    // Editing a block without a header leads here: its new ID shows as PENDENTE and the old one as
    // ORFA.
    for (auto it = m_aplicadas.constBegin(); it != m_aplicadas.constEnd(); ++it) {
        if (ids.contains(it.key())) continue;
        TLinhaEstado l;
        l.Ordem = 0;
        l.ID = it.key();
        l.Descricao = QStringLiteral("(nao existe mais na fonte)");
        // The in-memory ledger row does not carry the type, so this is a fixed text and not a fact
        // about the old block.
        l.Tipo = QStringLiteral("unica");
        l.Situacao = QStringLiteral("ORFA");
        l.Tentativas = it->Tentativas;
        l.AplicadaEm = it->AplicadaEm;
        l.DuracaoMs = it->DuracaoMs;
        l.Erro = it->Erro;
        r.push_back(l);
    }
    return r;
}
