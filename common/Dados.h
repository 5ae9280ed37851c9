#pragma once
#include "common/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

// Connection settings read from "Banco.ini" (section BD) beside the executable.
struct ConfigBanco
{
    QString usuario;   // USER, default "SYSDBA"
    QString senha;     // PASS, default: the shipped default password
    QString porta;     // PORT, default "3050"
    QString servidor;  // IP, empty = embedded engine opens the file itself
    QString caminho;   // Path, database file or alias

    // Reads `arquivo` (a missing file behaves as a file with no keys). The default
    // password comes from `senhaPadrao` (see SenhaPadraoBanco()).
    static ConfigBanco Ler(const QString& arquivo);
    // The deployment's default database password: the file "BancoPadrao.ini" beside the
    // executable (section BD, key PASS) or the environment FISC_DB_PASSWORD.
    static QString SenhaPadraoBanco();
};

// The central data module: one per program run (global `Dados`), created before any other
// data module or window. Owns the Firebird connection and the state of the running program.
class TDados : public QObject
{
    Q_OBJECT
public:
    // Creates the module. With no explicit folder, "Banco.ini" is read beside the executable.
    explicit TDados(QObject* parent = nullptr, const QString& pastaExe = QString());
    ~TDados() override;

    // Creation sequence: read Banco.ini, connect, after-connect hook, open the settings rows.
    // On a connect failure shows the connection message once, sets vFechaPrograma and asks the
    // application to quit; never throws.
    void DataModuleCreate();

    // Connects with explicit settings (tests, tools). Returns false with `erro` set on failure.
    bool Conectar(const ConfigBanco& cfg, QString* erro = nullptr);
    bool Conectado() const;
    QSqlDatabase Conexao() const;
    const ConfigBanco& Config() const { return m_cfg; }
    // A further connection to the same database (lock rows, counters): committed on its own.
    QSqlDatabase NovaConexao(const QString& finalidade) const;
    // Commits the main connection's transaction (routines end their writes with it).
    void Commit();
    void Rollback();

    // Runs after every successful connect.
    void ConexaoAfterConnect();
    // Converts stored passwords that are not yet in protected form (ECAIXA <> 'C').
    void CriptografaSenha();

    // --- Passwords -------------------------------------------------------------------------
    // Protected one-way form of a clear password (salted PBKDF2-HMAC-SHA256).
    static QString ProtegeSenha(const QString& clara);
    static bool SenhaProtegida(const QString& armazenada);
    // Checks a typed password against the stored value. Hashed values are verified by hash;
    // values in the older reversible form are read back through `DecifraSenhaLegada`.
    static bool VerificaSenha(const QString& digitada, const QString& armazenada);
    // Reads a stored value of the older reversible scrambler back to clear text; empty when
    // it cannot. Installed by the module that owns that scrambler.
    static std::function<QString(const QString&)> DecifraSenhaLegada;
    // Checks the password of user `codigo` (USUARIOS.CODIGO) on this connection.
    bool VerificaSenhaUsuario(int codigo, const QString& digitada);

    // --- Internet --------------------------------------------------------------------------
    static bool IsConnectedToInternet();
    void AtualizaConectado();  // refreshes IsGlobalOffline
    static void FecharFormulario(QWidget* formulario);

    // --- Terminal identity, versions, folders ----------------------------------------------
    static QString Getcomputer();
    void CriaTerminal();
    bool AbreTerminal();
    void ChecaTarnelo();
    void AtualizaTerminal();
    void LimpaTerminais();
    static QString GetMacAddress();  // raises std::runtime_error "Nenhuma conexão ativa encontrada!"
    static QString GetLocalIP();
    static QString GetBuildInfo(const QString& prog);
    void CriaPastas();

    // --- Row keys ---------------------------------------------------------------------------
    int Numerador(const QString& Tabela, const QString& Campo, const QString& filtra,
                  const QString& where, const QVariant& Valor);
    int GetCodigoGenerator(const QString& pTabela);

    // --- Database operation log ------------------------------------------------------------
    void GravarLog(const QString& Operacao, const QString& ClienteRazao, const QString& ClienteCodigo,
                   const QString& HISTORICO);

    // --- Text and number routines ----------------------------------------------------------
    static double Truncar(double Valor, int casas);
    static double TBRound(double Value, int Decimals);
    static bool EhNumero(const QString& S);
    static bool EhSoNumero(const QString& fField) { return EhNumero(fField); }
    static QString SoNumero(const QString& fField);
    static bool EhLetra(const QString& S);
    static QString LimpaString(const QString& str);
    static bool ValidaGTIN(const QString& AGTIN);
    static QString FormataCPFCNPJ(const QString& Valor);
    static QString Spaces(int C);
    static QString Alinha(const QString& Texto, int Total, bool Lado);
    static bool VerificarDiferencaTempo(const QTime& Inicio, const QTime& Fim, int tempo);

    // --- Scratch-query helpers (bound parameters only) -------------------------------------
    // Runs `sql` with positional or named bindings; throws std::runtime_error on failure.
    QSqlQuery Executa(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant Valor(const QString& sql, const QVariantList& params = {});

    // Folder of the executable (trailing separator) this module reads its files from.
    QString PastaExe() const { return m_pastaExe; }

    // Current-row stand-ins of the settings datasets: column values by name.
    QVariant Empresa(const QString& coluna) const;   // qryEmpresa, working company
    QVariant Parametro(const QString& coluna) const; // qryParametro, CONFIG
    QVariant Terminal(const QString& coluna) const;  // qryTerminal, this computer
    void AbreEmpresa();
    void AbreParametro();
    void AbreTerminalRow();

    // --- Program state ----------------------------------------------------------------------
    int idUsuario = 0;
    QString vUsuario;
    int idEmpresa = 0;
    bool eSupervisor = false;
    bool vAutorizar = false;
    int idSupervisorAutorizou = 0;
    QString aMenu;
    QString aUsuario;
    QString Sispath;
    QString nometerminal;
    QString FTIpoTarnelo;
    bool vTarneloFechado = false;
    bool vZorovezida = false;
    bool vFechaPrograma = false;
    bool tem_internet = false;
    bool IsGlobalOffline = false;
    int idCaixa = 0;
    int Lote = 0;
    QString vConta;
    bool TerminalCaixa = false;
    QString tela;
    bool vLancamentoCaixa = false;
    int vidLote = 0;
    bool vChamaImpressao = false;
    bool vPodeFecharCaixa = false;
    bool vPodeFecharCompra = false;
    bool vMudouEstoque = false;
    bool vLiberaProduto = false;
    bool vLiberaPessoa = false;
    int vCodProduto = 0;
    double vPrecoProduto = 0;
    int vCodGrupo = 0;
    QString Valid_cert;
    QDate FDataSistema;

    // Overridable computer name and clock (tests).
    static std::function<QString()> NomeComputador;
    static std::function<QDateTime()> Agora;

private:
    QString m_pastaExe;
    QString m_conexaoNome;
    ConfigBanco m_cfg;
    QVariantMap m_empresa;
    QVariantMap m_parametro;
    QVariantMap m_terminal;
    mutable int m_extras = 0;
};

// The program's single data module; set by the creator of TDados.
extern TDados* Dados;

// Rejects anything that is not a plain SQL identifier (letters, digits, '_', '$', starting
// with a letter). Names from program code pass; anything else throws std::invalid_argument.
QString IdentificadorSql(const QString& nome);
