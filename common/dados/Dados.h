#pragma once
#include "common/base/Currency.h"
#include "common/db/ConfigBanco.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <cstddef>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TdmForte;
class TLeituraMantida;

// An SQL text that is part of the program: only string literals convert to it, so text built at
// run time (from input or data) cannot reach the routines that run a caller's SQL.
class SqlConstante
{
public:
    template <std::size_t N>
    consteval SqlConstante(const char (&texto)[N]) : m_texto(texto)
    {}
    QString Texto() const { return QString::fromUtf8(m_texto); }

private:
    const char* m_texto;
};

// One component of a kit on a fiscal document (ExplodirKitFiscal): its share of the line.
struct TItemKitFiscal
{
    qint32 ID_PRODUTO = 0;
    double QTD = 0;
    double VALOR_ITEM = 0; // share of the line value, 2 decimals
    double VDESCONTO = 0;  // share of the line discount, 2 decimals
    double ACRESCIMO = 0;  // share of the line surcharge, 2 decimals
    double PRECO = 0;      // VALOR_ITEM / QTD, or VALOR_ITEM when QTD is 0
};
using TItensKitFiscal = std::vector<TItemKitFiscal>;

struct TContadorConexao;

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
    // Only on the thread that opened the connection; from a worker use ConexaoRegistrada.
    bool EstaConectado() const;
    // The connection is set up (safe from any thread): NovaConexao can clone it.
    bool ConexaoRegistrada() const;
    QSqlDatabase Conexao() const;
    const ConfigBanco& Config() const { return m_cfg; }
    // A further connection to the same database (lock rows, counters): committed on its own.
    QSqlDatabase NovaConexao(const QString& finalidade) const;
    // Commits the main connection's transaction (routines end their writes with it).
    void Commit();
    void Rollback();

    // Runs after every successful connect: the stored passwords not yet in protected form are
    // converted. Under DataModuleCreate, whether there are any comes with the start's read of the
    // settings row (LerConfigDaPartida) instead of a statement of its own.
    void ConexaoAfterConnect();
    // Converts stored passwords that are not yet in protected form (ECAIXA <> 'C').
    void CriptografaSenha();
    // The schema's mark (TMigrador::SqlMarca's row) as the start's read found it, once: the first
    // look after DataModuleCreate's connection takes it (true, `linha` filled); any later look, a
    // connection made otherwise or a start whose read failed reads the database (false).
    bool TomarMarcaDaPartida(QStringList* linha);
    // True once when the settings row (Parametro) was read by the start's read and not handed out
    // yet: the first reader before the first window uses it instead of reading CONFIG again.
    bool TomarParametroDaPartida();
    // The reads made after DataModuleCreate's connection up to the program's first window (the
    // start's read, the login's pickers) share one transaction kept for them (TLeituraMantida), so
    // that the start opens one transaction instead of one per read; the working company's row,
    // which no first window shows, is left by the start for its first look (Empresa, on this
    // module's thread) or for this call. The program calls it once its first window has been
    // painted: the company's row is read if still waiting, then that transaction ends. Closing or
    // connecting again ends it too (the row is then read at its first look). Nothing when done.
    void EncerrarLeituraDaPartida();

    // --- Passwords -------------------------------------------------------------------------
    // Protected one-way form of a clear password (salted PBKDF2-HMAC-SHA256).
    static QString ProtegeSenha(const QString& clara);
    static bool SenhaProtegida(const QString& armazenada);
    // Checks a typed password against the stored value. Hashed values are verified by hash;
    // values in the older reversible form are read back by the credentials' protection
    // (TCifraCredenciais::DecifrarSenhaLegada).
    static bool VerificaSenha(const QString& digitada, const QString& armazenada);
    // Checks the password of user `codigo` (USUARIOS.CODIGO) on this connection.
    bool VerificaSenhaUsuario(int codigo, const QString& digitada);

    // --- Hand-offs: TEF start-up, WhatsApp queue, companion programs, canned answers ------
    // Starts TEF once per run; false after a failure (already reported to the user).
    bool InicializaTef();
    // A TEF option: the text trimmed and read as an integer; `padrao` when null or not a number.
    static int OpcaoTef(const QVariant& valor, int padrao);
    // Queues one WhatsApp message for the messaging program; the row and its attachment are
    // written in one transaction. An attachment that cannot go (missing, empty, over 10 MiB,
    // unreadable) is refused with a message and nothing is queued (answers false). Database
    // errors and a missing seal key are raised.
    bool InsereMensagemZap(const QString& anexo, const QString& fone, const QString& Mensagem,
                           const QString& MensagemPadrao, const QString& Pessoa, const QString& aEmpresa,
                           const QString& Origem);
    // Stores (or replaces) the attachment of a queued row; same limits; false when refused.
    bool GravarAnexoMensagemZap(int aCodigo, const QString& aArquivo);
    static constexpr qint64 TAMANHO_MAX_ANEXO_ZAP = 10485760;
    // The WhatsApp id of a Brazilian phone: "55", area code, number, "@c.us".
    static QString FoneWhatsApp(const QString& fone);
    // Opens the WhatsApp Web address (http/https only); the user sends the message there.
    void AbrirWhatsweb(const QString& Numero, const QString& Mensagem, const QString& URL);
    // Closing another program's window has no portable form: does nothing.
    void FecharNavegador();
    // Starts the price-comparison program and waits for it.
    void ExecutarPython();
    // Starts a program with its arguments (no shell) and waits, keeping the program's events
    // flowing; raises EProcesso when it cannot be started. Answers the exit code.
    static int ExecuteAndWaitEx(const QString& programa, const QStringList& argumentos = {});
    // Reversible protection of stored credentials ("C": protect, "D": read back).
    static QString Crypt(const QString& Action, const QString& Src);

    // --- Internet --------------------------------------------------------------------------
    static bool IsConnectedToInternet();
    void Conectado(); // refreshes IsGlobalOffline from the machine's network state
    static void FecharFormulario(QObject* formulario);

    // --- Terminal identity, versions, folders ----------------------------------------------
    static QString Getcomputer();
    void CriaTerminal();
    bool AbreTerminal();
    void ChecaTarnelo();
    void AtualizaTerminal();
    void LimpaTerminais();
    static QString GetMacAddress(); // raises EDados "Nenhuma conexão ativa encontrada!"
    static QString GetLocalIP();
    static QString GetBuildInfo(const QString& prog);
    void CriaPastas();

    // --- Row keys ---------------------------------------------------------------------------
    int Numerador(const QString& Tabela, const QString& Campo, const QString& filtra, const QString& where,
                  const QVariant& Valor);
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
    // Runs `sql` with positional or named bindings; throws ErroBanco on failure.
    QSqlQuery Executa(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant Valor(const QString& sql, const QVariantList& params = {});
    // The first row by upper-case column name (empty when there is none), read through the
    // connection's prepared statements (TLeituraPreparada); throws ErroBanco on failure.
    QVariantMap PrimeiraLinha(const QString& sql, const QVariantList& params = {});

    // Folder of the executable (trailing separator) this module reads its files from.
    QString PastaExe() const { return m_pastaExe; }

    // Current-row stand-ins of the settings datasets: column values by name.
    QVariant Empresa(const QString& coluna) const;   // qryEmpresa, working company
    QVariant Parametro(const QString& coluna) const; // qryParametro, CONFIG
    QVariant Terminal(const QString& coluna) const;  // qryTerminal, this computer
    void AbreEmpresa();
    void AbreParametro();
    void AbreTerminalRow();

    // === Rights, lookups, bank slips, record rules (DadosPermissoes/Consultas/Boleto/Registros) ===
    // --- Screens and access rights ----------------------------------------------------------
    // Gives every user a PEMISSOES row for every TELAS row that has none: all flags "S", except
    // "N" for a user who is not a supervisor on the screens of TelasSoDeSupervisor() (an
    // administrator may grant them later). Returns how many rows were inserted; database
    // errors are raised.
    int AjustaPermissoes();
    // Inserts one PEMISSOES row (all flags "S") for user `aUsuario` and screen `aTela`.
    void InserePermissoes(int aUsuario, int aTela);
    // Binds screen `aform` to the current menu entry (`aMenu`). Never raises; a failure undoes
    // only its own update.
    bool UpdateTela(const QString& aform);
    // Binds the screen and loads the signed-in user's rights for it into PermissoesBotao.
    void Habilitacoes(const QString& aMenu, const QString& aform);
    // qryPermissoesBotao: one row per menu entry bound to the screen (VISUALIZAR, EDITAR,
    // INCLUIR, EXCLUIR); screens use the first.
    QVector<QVariantMap> PermissoesBotao;
    // Flag of the first loaded row ("S"/"N"), empty when no row was loaded.
    QString PermissaoBotao(const QString& flag) const;
    void GetComponentes() {}
    void SetComponentes() {}
    void Permissoes_NavBar() {}
    void ConfiguraEstilo(const QString& Estilo) { Q_UNUSED(Estilo); }
    void BloqueiaCliente() {}
    QObject* vForm = nullptr;

    // --- Shared lookups ---------------------------------------------------------------------
    QString PegaNomePessoa(int id);
    QString buscaemailPessoa(int Codigo);
    int buscacodigoPessoa(const QString& referencia);
    QString BuscaDescricaoProduto(int Codigo);
    QString BuscaDescricaoProdutoBarra(const QString& Codigo);
    // Runs one of the program's own one-parameter product queries; raises
    // "Produto não encontrado!" when it finds no row.
    int buscacodigoProduto(const SqlConstante& sql, const QString& parametro);
    int buscafpg(const QString& tipo);
    int BuscaIntervalo(const QString& tipo);
    int GetIdFormaForAtalho(const QString& sAtalho);
    Currency BuscaTaxaCartao(int id);
    Currency BuscaValor(int Codigo, const QString& tp);
    // Interstate ICMS rate from origin to destination; the destination must be one of the 27
    // states (EArgumentoInvalido otherwise); 0 when the origin has no row.
    double BuscaIcms(const QString& tipo, const QString& UFOrigem, const QString& UFDestino);
    int BuscaCodigoIbge(const QString& cidade, const QString& uf);
    bool BuscaPlanoConta(int Codigo);
    QString BuscarCFOP(const QString& CFOP);
    QString BuscaEstadoDesc(const QString& sigla)
    {
        Q_UNUSED(sigla);
        return {};
    }
    QString BuscaEstadoSigla(const QString& sigla)
    {
        Q_UNUSED(sigla);
        return {};
    }
    bool checanfce(int Codigo);
    bool VendaTemDevolucaoAtiva(int aVenda);
    bool VerificaCodigoVenda(int Codigo);
    bool VinculacaoPagObrigatoriaCE();
    static QDate DataVigenciaGrupoVincPag(const QString& AGrupo, const QDateTime& ADtOverride);
    void AlteraDataPreco(int Codigo);
    void limpacadrapido();
    void estornaserial(int idSerial);
    void LimpaReservadasVazias(int ACaixa, int ACodigoCorrente);
    void LimpaTEF(const QString& NSU);
    // Opens the customer search screen (the installed TFabricaConsultaCliente, over this data
    // module) and hands back the chosen customer; errors are swallowed.
    void ConsultaCliente(int& Codigo, QString& Razao, QString& Fantasia);
    // Canned answer of RUZAVO_GPT whose REFERENCIA contains the question (any letter case).
    QString GptRuzavo(const QString& Pergunta);
    // The state's column of TABELA_ICMS ("PI" -> "P_I", "TO" -> "T_O"); empty for anything
    // that is not one of the 27 states.
    static QString ColunaIcmsDoEstado(const QString& uf);
    // Escapes '\', '%' and '_' for "LIKE ? ESCAPE '\'".
    static QString EscapaLike(const QString& texto);

    // --- Bank slips -------------------------------------------------------------------------
    int RetornoNumeroBoleto();
    void UpdateTipoBoleto(int Codigo);
    // Deletes the remittance file (only inside PastaRemessa()) and marks the remittance
    // cancelled. Returns false when a file outside the folder was left alone.
    bool DeletaRemessa(const QString& Caminho, const QString& Arquivo);
    // Deletes a remittance file only when it lies inside PastaRemessa() or a company's
    // CBR_CONFIG.DIRENVIA folder; true when it is gone (or was never there).
    bool ApagaArquivoDeRemessa(const QString& Caminho);
    // Folder of the bank remittance files ("Boleto/Remessa" beside the executable unless set).
    QString PastaRemessa() const;
    void DefinePastaRemessa(const QString& pasta) { m_pastaRemessa = pasta; }
    void ZerarListaBoleto(TdmForte& dm);
    void CarregarParametrosBoleto(TdmForte& dm);
    bool IncluiBoleto(TdmForte& dm, int iCodCliente, const QDate& dtVencimento, const QString& NumDocumento,
                      Currency rValor, Currency rVlrJuros, Currency rVlrDesconto, Currency rVlrAbatimento,
                      Currency rPercMulta, const QString& dtJuros, const QString& dtDesconto,
                      const QString& dtAbatimento, const QString& dtProtesto, const QString& sInstrucao01,
                      const QString& sInstrucao02, const QDate& dtEmissao, QString& CodBarras);
    void GerarBoleto(TdmForte& dm, QString& sPath, QString& sErro, bool bImprimir);
    bool RegistraBoleto(TdmForte& dm);
    void GravarNoGerenciadorBoleto(TdmForte& dm, const QString& sOrigem, const QString& sPath, int iCodCReceber,
                                   int iCodNFeFatura, const QString& CodigoBarras);

    // --- Record rules and product routines --------------------------------------------------
    bool AjustaPreco(int produto, int compra, Currency preco, Currency venda, bool bAjusteCompra, bool bAtualizaCusto);
    bool AjustaCusto(int produto, Currency compra, Currency custo);
    bool GravaUltimoPreco(int IdProduto, Currency UltimoPreco);
    bool DeletarUltimoPreco(int IdProduto);
    void AjustaCamposNovos(const QString& tela);
    // Remote sales-force database settings, deciphered when the CONFIG row is put into edit.
    QString ServidorAPP, UsuarioAPP, SenhaAPP, DatabaseAPP;

    // --- Program state ----------------------------------------------------------------------
    int idUsuario = 0;
    QString vUsuario;
    int idEmpresa = 0;
    bool eSupervisor = false;
    bool vAutorizar = false;
    int idSupervisorAutorizou = 0;
    QString aMenu;
    QString aUsuario;
    int aTag = 0; // variant of the stock-adjustment screens: 1 real stock, 2 fiscal stock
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

    // ===== Fiscal number counters, stock routines, cash book (DadosContador/DadosEstoque/DadosCaixa.cpp)
    // Next number of a fiscal series (CONTADOR_FISCAL), reserved and committed at once on a
    // connection of its own whatever the caller's transaction does. With `aForcarReinicio` the
    // series restarts at `aNumeroInicial` (at least 1), refused while a document of the series
    // already holds that number or a higher one. After a lock conflict the next attempt follows a
    // wait of 0 ms asked of the machine (TAmbiente::Aguardar; tests count the attempts there).
    // Throws EDados.
    int ProximoNumeroFiscal(const QString& aModelo, int aEmpresa, const QString& aSerie, int aNumeroInicial,
                            bool aForcarReinicio);
    // Gives NF-e number `aNumero` back and deletes the open, never sent NF-e `aCodigoNota` when that
    // number is still the last of its series; false (nothing changed) otherwise. Runs as its twin
    // does, on the counter's own attachment in one short transaction of its own (read committed,
    // a bounded wait for a row another terminal holds), and commits at once: the caller must not
    // hold uncommitted changes to that NF-e.
    bool DevolverNumeroFiscal(const QString& aModelo, int aEmpresa, const QString& aSerie, int aNumero,
                              int aCodigoNota);
    // Highest NFE_MASTER.NUMERO of the series and company, 0 when none (reserves nothing).
    int GeraNumeroNFe(int idEmpresa, int idserie);

    // Stock routines of the data module (TDMEstoque holds the others).
    void AtualizaEstoque(double Qtd, double IdProduto);
    void EstornaEstoque(int Codigo, double QtdAtual, double QtdFiscal, qint16 op);
    bool DeveExplodirKitFiscal(int aIdProduto);
    TItensKitFiscal ExplodirKitFiscal(int aFkVendaDetalhe, int aIdKit, double aValorItem, double aDesconto,
                                      double aAcrescimo);
    TItensKitFiscal ExplodirKitFiscalPorReceita(int aIdKit, double aQtdKit, double aValorItem, double aDesconto,
                                                double aAcrescimo);
    QString SufixoGrade(int aProduto, int aGrade);
    // Display text of an item description: the field's text plus the variant suffix of the row's
    // FK_GRADE (invalid when the row has no such field) when displaying.
    void GradeGetText(const QString& textoCampo, QString& Text, bool DisplayText, const QVariant& fkGradeDaLinha);

    // Cash book and financial undo.
    void InsereCaixa(int Empresa, int IDCR, int FKPLANO, int FKCONTA, int ID_USUARIO, const QString& TIPO_MOVIMENTO,
                     const QString& FPG, const QString& DOC, const QString& HISTORICO, const QString& TRANSFERENCIA,
                     const QString& ECARTAO, double ENTRADA);
    void LimpaCaixa(int Codigo);
    void EstornaFinanceiro(int Codigo);
    static double DiasAtraso(const QDate& DataVencimento, const QDate& DataAtual, int Carencia);
    // Late interest of a receivable due on `DTVENCIMENTO`, today, with the company's grace days and rate.
    double CalculaJuros(const QDate& DTVENCIMENTO);
    QString GetParcelas(int Codigo);
    void limpaFlagCR(int Codigo);
    void limpaFlagCP(int Codigo);
    // Cash-book rows (the rules of qryCaixa): a new row's defaults; posting a row (key on insert)
    // together with the mirror entry of a transfer, in one transaction; returns the row's key.
    QVariantMap CaixaNovoRegistro() const;
    int GravaCaixa(QVariantMap linha);
    // Writes the mirror entry of transfer `origem` (a posted CAIXA row); no commit. Returns its key.
    int InsereEspelhoTransferencia(const QVariantMap& origem);
    static QString SituacaoConta(const QString& SITUACAO); // VIRTUAL_SITUACAO of qryContas
    // ===== end of counters, stock, cash book

private:
    QString m_pastaRemessa;
    QString m_pastaExe;
    QString m_conexaoNome;
    ConfigBanco m_cfg;
    QVariantMap m_empresa;
    QVariantMap m_parametro;
    QVariantMap m_terminal;
    // The start's read (DataModuleCreate): asked for, and what it left for the first look.
    bool m_leituraDaPartida = false;
    bool m_parametroDaPartida = false;
    bool m_temMarcaDaPartida = false;
    QStringList m_marcaDaPartida;
    std::unique_ptr<TLeituraMantida> m_leituraMantida;
    bool m_empresaAdiada = false; // the company's row waits for its first look (the start left it)
    bool LerConfigDaPartida(int* senhasPendentes);
    void LerEmpresaAdiada();
    mutable std::atomic<int> m_extras{0}; // further connections may be opened from worker threads

    // Attachment and prepared increment of ProximoNumeroFiscal (DevolverNumeroFiscal's too), made
    // on first use.
    std::shared_ptr<TContadorConexao> m_contador;
};

// The program's single data module; set by the creator of TDados.
extern TDados* Dados;

// Menu items (TELAS.TELA) that a new user who is not a supervisor does not get by default.
const QStringList& TelasSoDeSupervisor();

// Rejects anything that is not a plain SQL identifier (letters, digits, '_', '$', starting
// with a letter). Names from program code pass; anything else throws EArgumentoInvalido.
QString IdentificadorSql(const QString& nome);
