#include "common/dados/Dados.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/base/IniFile.h"
#include "common/base/LogOperacao.h"
#include "common/base/RedeLocal.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/Firebird.h"
#include "common/db/Migrador.h"
#include "common/db/TransacaoDados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <stdexcept>
#include <utility>

namespace {
// Connected, yet the company or the settings row cannot be read (a damaged or foreign database,
// missing rights): the program goes on as before, but says so, since every screen after this
// works on an empty company. Called inside the handler of what was raised.
void AvisarEmpresaIlegivel()
{
    const QString causa = TextoDaExcecaoAtual();
    TLog::Erro(QStringLiteral("Banco"), QStringLiteral("falha ao carregar a empresa e os parâmetros"), causa);
    TDialogo::Mensagem(
        QStringLiteral("Não foi possível carregar o cadastro da empresa e os parâmetros do sistema.\r\n") + causa);
}
} // namespace

TDados* Dados = nullptr;

QString IdentificadorSql(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!re.match(nome).hasMatch()) throw EArgumentoInvalido(QStringLiteral("nome SQL inválido: ") + nome);
    return nome;
}

// ---------------------------------------------------------------------------------------------

TDados::TDados(QObject* parent, const QString& pastaExe) : QObject(parent)
{
    QString pasta = pastaExe;
    if (pasta.isEmpty() && QCoreApplication::instance()) pasta = QCoreApplication::applicationDirPath();
    m_pastaExe = QDir(pasta).absolutePath() + QLatin1Char('/');
    m_conexaoNome = QStringLiteral("Dados_") + QUuid::createUuid().toString(QUuid::Id128);
    if (!Dados) Dados = this;
}

TDados::~TDados()
{
    m_empresaAdiada = false;
    m_leituraMantida.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_conexaoNome, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(m_conexaoNome);
    for (int i = 1; i <= m_extras; ++i) {
        const QString n = m_conexaoNome + QStringLiteral("_x") + QString::number(i);
        {
            QSqlDatabase x = QSqlDatabase::database(n, false);
            if (x.isValid()) x.close();
        }
        QSqlDatabase::removeDatabase(n);
    }
    if (Dados == this) Dados = nullptr;
}

void TDados::DataModuleCreate()
{
    const QString arquivoIni = m_pastaExe + QStringLiteral("Banco.ini");
    const ConfigBanco cfg = ConfigBanco::Ler(arquivoIni);
    if (!IsConnectedToInternet()) TDialogo::Mensagem(QStringLiteral("Verifique sua conexão com a Internet !"));
    QString erro;
    m_leituraDaPartida = true;
    const bool conectou = Conectar(cfg, &erro);
    m_leituraDaPartida = false;
    if (!conectou) {
        // Without Banco.ini there is nothing to connect to: the message names the file looked for.
        const QString semIni = QFileInfo::exists(arquivoIni)
                                   ? QString()
                                   : QStringLiteral("Arquivo de configuração não encontrado: ") +
                                         QDir::toNativeSeparators(arquivoIni) + QStringLiteral("\r\n");
        TLog::Erro(QStringLiteral("Banco"), QStringLiteral("falha ao conectar"),
                   semIni.isEmpty() ? erro : semIni.trimmed());
        TDialogo::Mensagem(QStringLiteral("Não foi possivel conectar na base de dados!\r\n") + semIni +
                           QStringLiteral("Banco    : ") + cfg.caminho +
                           QStringLiteral("\r\n"
                                          "Servidor : ") +
                           cfg.servidor +
                           QStringLiteral("\r\n\r\n"
                                          " Se não encontrar esse arquivo restaure um backup. \r\n"
                                          "Ou contate o suporte do sistema !"));
        vFechaPrograma = true;
        if (QCoreApplication::instance()) QCoreApplication::instance()->quit();
        return;
    }
    try {
        nometerminal = Getcomputer();
        // The start's read has brought the settings and left the company for later
        // (LerConfigDaPartida) unless it could not run.
        if (!m_parametroDaPartida) {
            AbreEmpresa();
            AbreParametro();
        }
    } catch (...) {
        AvisarEmpresaIlegivel();
    }
}

bool TDados::Conectar(const ConfigBanco& cfg, QString* erro)
{
    m_cfg = cfg;
    m_contador.reset(); // the counters follow the database connected to now
    m_leituraMantida.reset(); // before its attachment goes
    m_empresaAdiada = false;
    firebird::PrepararAmbiente(m_pastaExe);
    QSqlDatabase db = QSqlDatabase::contains(m_conexaoNome)
                          ? QSqlDatabase::database(m_conexaoNome, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_conexaoNome);
    if (db.isOpen()) db.close();
    db.setDatabaseName(firebird::NomeConexao(cfg.servidor, cfg.porta, cfg.caminho));
    db.setUserName(cfg.usuario);
    db.setPassword(cfg.senha);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (cfg.caminho.trimmed().isEmpty() || !db.open()) {
        if (erro)
            *erro = cfg.caminho.trimmed().isEmpty() ? QStringLiteral("banco não informado") : db.lastError().text();
        return false;
    }
    try {
        if (m_leituraDaPartida) {
            try {
                m_leituraMantida = std::make_unique<TLeituraMantida>(db);
            } catch (...) {
                // Without it every read starts a transaction of its own, as before.
                TLog::Passo(QStringLiteral("Banco"), QStringLiteral("leitura mantida"), TextoDaExcecaoAtual());
            }
        }
        ConexaoAfterConnect();
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromUtf8(e.what());
        m_leituraMantida.reset();
        m_empresaAdiada = false;
        db.close();
        return false;
    }
    return true;
}

void TDados::EncerrarLeituraDaPartida()
{
    LerEmpresaAdiada();
    m_leituraMantida.reset();
}

void TDados::LerEmpresaAdiada()
{
    if (!m_empresaAdiada || QThread::currentThread() != thread()) return;
    m_empresaAdiada = false;
    try {
        AbreEmpresa();
    } catch (...) {
        AvisarEmpresaIlegivel(); // as the start says it
    }
}

bool TDados::EstaConectado() const
{
    return QSqlDatabase::contains(m_conexaoNome) && QSqlDatabase::database(m_conexaoNome, false).isOpen();
}

bool TDados::ConexaoRegistrada() const
{
    return QSqlDatabase::contains(m_conexaoNome);
}

QSqlDatabase TDados::Conexao() const
{
    return QSqlDatabase::database(m_conexaoNome, false);
}

QSqlDatabase TDados::NovaConexao(const QString& finalidade) const
{
    const QString nome = m_conexaoNome + QStringLiteral("_x") + QString::number(++m_extras);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(m_conexaoNome, nome);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        throw ErroBanco(QStringLiteral("conexão ") + finalidade + QStringLiteral(": ") + db.lastError().text(),
                        db.lastError());
    return db;
}

void TDados::Commit()
{
    QSqlDatabase db = Conexao();
    db.commit();
}

void TDados::Rollback()
{
    QSqlDatabase db = Conexao();
    db.rollback();
}

void TDados::ConexaoAfterConnect()
{
    m_parametroDaPartida = false;
    m_temMarcaDaPartida = false;
    m_marcaDaPartida.clear();
    int pendentes = 0;
    if (m_leituraDaPartida && LerConfigDaPartida(&pendentes)) {
        if (pendentes > 0) CriptografaSenha();
        return;
    }
    CriptografaSenha();
}

namespace {
// Columns the start's read puts between and after its parts (no table has columns of these names).
const QLatin1String kFimMarca("VIRTUAL_FIM_MARCA");
const QLatin1String kSenhasPendentes("VIRTUAL_SENHAS_PENDENTES");
const QLatin1String kTemConfig("VIRTUAL_TEM_CONFIG");

// The working company's row with its city's state: of code idEmpresa (`porCodigo`), else the
// first by code.
QString SqlEmpresa(bool porCodigo)
{
    return QStringLiteral("SELECT E.*, C.CODUF AS VIRTUAL_ID_UF, C.UF AS VIRTUAL_UF FROM EMPRESA E "
                          "LEFT JOIN CIDADE C ON C.CODIGO = E.ID_CIDADE ") +
           (porCodigo ? QStringLiteral("WHERE E.CODIGO = ?") : QStringLiteral("ORDER BY E.CODIGO"));
}

// Columns [de, ate) of the first row by upper-case name.
QVariantMap Colunas(const TLinhasLidas& r, int de, int ate)
{
    QVariantMap m;
    for (int i = de; i < ate; ++i) m.insert(r.Nomes().at(i).toUpper(), r[0].at(i));
    return m;
}
} // namespace

// One statement for what every program reads right after connecting: the schema's mark for the
// check that follows (the mark's statement as a derived table, so the row comes whatever the
// tables hold), the settings row (the login's logo) and how many stored passwords wait for their
// protected form, as AbreParametro and CriptografaSenha read them. The working company's row is
// left for its first look or the end of the start (LerEmpresaAdiada): no first window shows it,
// and its table is the widest the start reads. False, with nothing kept, when it cannot run (a
// database without the ledger, a user without rights on one of the tables): each is then read by
// itself, as before, the company's row too.
bool TDados::LerConfigDaPartida(int* senhasPendentes)
{
    const QString sql =
        QStringLiteral("SELECT K.*, 1 AS ") + kFimMarca +
        QStringLiteral(", C.*, (SELECT COUNT(*) FROM USUARIOS U WHERE U.ECAIXA IS DISTINCT FROM 'C') AS ") +
        kSenhasPendentes + QStringLiteral(", CASE WHEN C.RDB$DB_KEY IS NULL THEN 0 ELSE 1 END AS ") + kTemConfig +
        QStringLiteral(" FROM (") + TMigrador::SqlMarca() + QStringLiteral(") K LEFT JOIN CONFIG C ON 1 = 1");
    TLinhasLidas r;
    try {
        TLeituraPreparada leitura(Conexao());
        r = leitura.Consultar(sql, {TMigrador::IdMarca(), TMigrador::IdEsquemaBase()});
    } catch (...) {
        TLog::Passo(QStringLiteral("Banco"), QStringLiteral("leitura da partida"), TextoDaExcecaoAtual());
        return false;
    }
    const int fimMarca = r.Coluna(kFimMarca), pendentes = r.Coluna(kSenhasPendentes),
              temConfig = r.Coluna(kTemConfig);
    if (r.empty() || fimMarca != int(TMigrador::ColunasMarca().size()) || pendentes < fimMarca ||
        temConfig != pendentes + 1 || temConfig != r.Colunas() - 1)
        return false;
    *senhasPendentes = r[0].at(pendentes).toInt();
    m_marcaDaPartida.clear();
    for (int i = 0; i < fimMarca; ++i) m_marcaDaPartida << r[0].at(i).toString();
    m_temMarcaDaPartida = true;
    // No CONFIG row: empty, as the read by itself leaves it.
    m_parametro = r[0].at(temConfig).toInt() == 1 ? Colunas(r, fimMarca + 1, pendentes) : QVariantMap();
    m_parametroDaPartida = true;
    m_empresa.clear();
    m_empresaAdiada = true;
    return true;
}

bool TDados::TomarMarcaDaPartida(QStringList* linha)
{
    if (!std::exchange(m_temMarcaDaPartida, false)) return false;
    *linha = std::move(m_marcaDaPartida);
    m_marcaDaPartida.clear();
    return true;
}

bool TDados::TomarParametroDaPartida()
{
    return std::exchange(m_parametroDaPartida, false);
}

void TDados::CriptografaSenha()
{
    QSqlQuery q =
        Executa(QStringLiteral("SELECT CODIGO, SENHA FROM USUARIOS WHERE ECAIXA IS DISTINCT FROM 'C' ORDER BY LOGIN"));
    QList<QPair<QVariant, QString>> pendentes;
    while (q.next()) pendentes.append({q.value(0), q.value(1).toString()});
    q.finish();
    for (const auto& [codigo, senha] : pendentes) {
        Executa(QStringLiteral("UPDATE USUARIOS SET SENHA = ?, ECAIXA = 'C' WHERE CODIGO = ?"),
                {ProtegeSenha(senha), codigo});
        Commit();
    }
}

bool TDados::VerificaSenhaUsuario(int codigo, const QString& digitada)
{
    QSqlQuery q = Executa(QStringLiteral("SELECT SENHA, ECAIXA FROM USUARIOS WHERE CODIGO = ?"), {codigo});
    if (!q.next()) return false;
    const QString armazenada = q.value(0).toString();
    if (q.value(1).toString().trimmed() != QLatin1String("C"))
        return !armazenada.isEmpty() && armazenada == digitada; // not converted yet
    return VerificaSenha(digitada, armazenada);
}

bool TDados::IsConnectedToInternet()
{
    for (const redelocal::Interface& i : redelocal::Interfaces())
        if (i.operante && !i.loopback && (!i.ipv4.isEmpty() || !i.ipv6.isEmpty())) return true;
    return false;
}

void TDados::Conectado()
{
    IsGlobalOffline = !IsConnectedToInternet();
}

void TDados::FecharFormulario(QObject* formulario)
{
    if (formulario) formulario->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Scratch queries

QSqlQuery TDados::Executa(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(Conexao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // ErroBanco keeps the driver's text and tells a duplicate key or a lock apart.
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q;
}

QVariant TDados::Valor(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = Executa(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

// The first row of a query by column name, through the connection's prepared statements: the
// driver's record would ask the catalogue about every scaled column, each question in a
// transaction of its own.
QVariantMap TDados::PrimeiraLinha(const QString& sql, const QVariantList& params)
{
    TLeituraPreparada leitura(Conexao());
    const TLinhasLidas r = leitura.Consultar(sql, params);
    QVariantMap m;
    if (r.empty()) return m;
    for (int i = 0; i < r.Colunas(); ++i) m.insert(r.Nomes().at(i).toUpper(), r[0].at(i));
    return m;
}

void TDados::AbreEmpresa()
{
    m_empresaAdiada = false;
    m_empresa = idEmpresa > 0 ? PrimeiraLinha(SqlEmpresa(true), {idEmpresa}) : PrimeiraLinha(SqlEmpresa(false));
}

void TDados::AbreParametro()
{
    m_parametro = PrimeiraLinha(QStringLiteral("SELECT * FROM CONFIG"));
}

void TDados::AbreTerminalRow()
{
    m_terminal =
        PrimeiraLinha(QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = ? ORDER BY NOME"), {Getcomputer()});
}

QVariant TDados::Empresa(const QString& coluna) const
{
    // The start's company row is read at its first look, on this module's thread.
    if (m_empresaAdiada) const_cast<TDados*>(this)->LerEmpresaAdiada();
    return m_empresa.value(coluna.toUpper());
}
QVariant TDados::Parametro(const QString& coluna) const
{
    return m_parametro.value(coluna.toUpper());
}
QVariant TDados::Terminal(const QString& coluna) const
{
    return m_terminal.value(coluna.toUpper());
}

// ---------------------------------------------------------------------------------------------
// Row keys

int TDados::Numerador(const QString& Tabela, const QString& Campo, const QString& filtra, const QString& where,
                      const QVariant& Valor)
{
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(IdentificadorSql(Campo), IdentificadorSql(Tabela));
    QVariantList params;
    if (filtra == QLatin1String("S")) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(IdentificadorSql(where));
        params << Valor;
    } else if (filtra != QLatin1String("N")) {
        throw EArgumentoInvalido("filtra deve ser S ou N");
    }
    const QVariant v = this->Valor(sql, params);
    return (v.isNull() ? 0 : v.toInt()) + 1;
}

int TDados::GetCodigoGenerator(const QString& pTabela)
{
    const QString gen = IdentificadorSql(QStringLiteral("GEN_") + pTabela + QStringLiteral("_ID"));
    return Valor(QStringLiteral("SELECT GEN_ID(%1, 1) AS ID FROM RDB$DATABASE").arg(gen)).toInt();
}

// ---------------------------------------------------------------------------------------------
// Database operation log

void TDados::GravarLog(const QString& Operacao, const QString& ClienteRazao, const QString& ClienteCodigo,
                       const QString& HISTORICO)
{
    const QDateTime agora = TAmbiente::Atual().Agora();
    const int master = ChaveNova(*this, QStringLiteral("LOG_MASTER"));
    Executa(
        QStringLiteral(
            "INSERT INTO LOG_MASTER (CODIGO, DATA, HORA, FK_USUARIO, TELA, OPERACAO, FK_EMPRESA, DESCRICAO, REGISTRO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {master, agora.date(), agora.time(), idUsuario, aMenu, Operacao, idEmpresa, ClienteRazao, ClienteCodigo});
    Commit();
    const int det = ChaveNova(*this, QStringLiteral("LOG_DETALHE"));
    Executa(QStringLiteral("INSERT INTO LOG_DETALHE (CODIGO, LOG_MASTER, HISTORICO) VALUES (?, ?, ?)"),
            {det, master, HISTORICO});
    Commit();
}
