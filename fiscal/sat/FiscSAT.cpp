/*
 * Drives a SAT fiscal device through a replaceable driver object, m_sat, and keeps what comes back
 * as the current sale, cancellation, status and network data. A command goes through
 * ExecutarComando, which opens a frame with a fresh session number, obtains the answer from an
 * event handler or the driver, closes the frame, parses the answer into Resposta and checks that
 * it belongs to the session sent. Document and status commands then read Resposta again to fill
 * CFe, CFeCanc, Status and Rede, so the next command overwrites the fields they rely on. The model
 * must be set first, then Inicializar called, before a command is accepted. The printer and the
 * integrator are bound by plain pointers that both ends clear when one of them goes away.
 */
#include "fiscal/sat/FiscSAT.h"

#include "common/base/Falhas.h"
#include "common/base/FiscTexto.h"
#include "fiscal/engine/FiscCampo.h"
#include "fiscal/sat/FiscIntegradorMFe.h"
#include "fiscal/sat/FiscSATClass.h"
#include "fiscal/sat/FiscSATMFe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

// ---- the receipt printer's side of the binding ----------------------------------------------

TFiscSATExtrato::~TFiscSATExtrato()
{
    // The link is held on both ends. SetExtrato(nullptr) drops the component's pointer and also
    // writes null into this object's m_fiscSAT, which still exists while the destructor body runs.
    if (m_fiscSAT) m_fiscSAT->SetExtrato(nullptr);
}

// ---- code pages -----------------------------------------------------------------------------

namespace {

// The upper half of code page 850 (DOS Latin-1).
constexpr char16_t kCP850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Bytes below 128 are ASCII and map to themselves; the others index the table after subtracting
// 128, so byte 128 reads entry 0. The cast to unsigned matters where char is signed: an upper byte
// would be negative, pass the "< 128" test and miss the table.
QString deCP850(const QByteArray& b)
{
    QString r;
    r.reserve(b.size());
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        r += u < 128 ? QChar(u) : QChar(kCP850[u - 128]);
    }
    return r;
}

QByteArray paraCP850(const QString& s)
{
    QByteArray r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() < 128) {
            r += char(c.unicode());
            continue;
        }
        char b = '?';
        for (int i = 0; i < 128; ++i)
            if (kCP850[i] == c.unicode()) {
                b = char(128 + i);
                break;
            }
        r += b;
    }
    return r;
}

// Put in front of outgoing XML that ParaUTF8 converts, and of received documents that come without
// a declaration.
const QByteArray kDeclaracaoUTF8 = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Looks at the first 50 bytes only, lowercased, so a mention of the encoding deeper in the
// document does not count. The usual declaration takes 38 bytes and fits. Both quote styles are
// accepted; a document with no declaration gives false.
bool declaraUTF8(const QByteArray& xml)
{
    const QByteArray inicio = xml.left(50).toLower();
    return inicio.contains("encoding=\"utf-8\"") || inicio.contains("encoding='utf-8'");
}

// The passphrase and the passwords of a network document never reach a log line.
QString mascararRede(QString texto)
{
    // The \1 in the pattern requires the closing tag to match the opening one, and [^<]* keeps a
    // match inside a single element. An empty value is masked too, so the log does not show
    // whether one was set.
    static const QRegularExpression re(QStringLiteral("<(codigo|senha|proxy_senha)>[^<]*</\\1>"));
    return texto.replace(re, QStringLiteral("<\\1>*****</\\1>"));
}

const QString kErroLeitura = QStringLiteral("CF-e retornado pelo SAT não pôde ser lido");

} // namespace

// ---- lifecycle ------------------------------------------------------------------------------

TFiscSAT::TFiscSAT()
    : Config(*this), ConfigArquivos(*this), m_sat(std::make_unique<TFiscSATClass>(*this)),
      m_ssl(std::make_unique<TDFeSSL>()), m_relogio(std::make_shared<TFiscRelogio>())
{
    Status.Clear();
}

// The order matters: the device is shut down while its driver still exists, the driver goes next
// while the integrator is still bound, and last the printer and the integrator forget this object.
// A failure of the shutdown is swallowed because an exception leaving a destructor ends the
// program.
TFiscSAT::~TFiscSAT()
{
    try {
        DesInicializar();
    } catch (...) {
        IgnorarFalha(QStringLiteral("SAT"), QStringLiteral("DesInicializar ao destruir"));
    }
    m_sat.reset();
    if (m_extrato) m_extrato->m_fiscSAT = nullptr;
    if (m_integrador) m_integrador->RemoverOuvinte(this);
}

// The default file name is appended to a folder, recognised by its trailing slash or backslash:
// "/opt/sat/" becomes "/opt/sat/SAT.DLL". A path without that ending is taken as the file itself.
void TFiscSAT::SetNomeDLL(const QString& v)
{
    if (v == m_nomeDLL) return;
    m_nomeDLL = v.trimmed();
    // A folder, or a cleared name, gets the default file name.
    if (m_nomeDLL.isEmpty() || m_nomeDLL.endsWith(QLatin1Char('/')) || m_nomeDLL.endsWith(QLatin1Char('\\')))
        m_nomeDLL += QStringLiteral("SAT.DLL");
}

// Replaces the driver object, which is why it is refused while the device is initialized: the old
// driver would vanish without its DesInicializar. Choosing the integrator model requires
// SetIntegrador to have been called before. The checks come ahead of the reset, so a refused
// change leaves the present driver in place.
void TFiscSAT::SetModelo(TFiscSATModelo m)
{
    if (m == m_modelo) return;
    if (m_inicializado) throw EFiscSATErro(QStringLiteral("Não é possível mudar o Modelo com o SAT Inicializado"));
    if (m == TFiscSATModelo::mfe_Integrador_XML && !m_integrador)
        throw EFiscSATErro(QStringLiteral("Componente FiscIntegrador não atribuido a FiscSAT"));
    m_sat.reset();
    switch (m) {
    case TFiscSATModelo::satNenhum:
        // No model still gets a driver object instead of a null pointer, since ModeloStr calls
        // through m_sat without a check.
        m_sat = std::make_unique<TFiscSATClass>(*this);
        break;
    case TFiscSATModelo::satDinamico_cdecl:
        m_sat = std::make_unique<TFiscSATDinamico_cdecl>(*this);
        break;
    case TFiscSATModelo::satDinamico_stdcall:
        m_sat = std::make_unique<TFiscSATDinamico_stdcall>(*this);
        break;
    case TFiscSATModelo::mfe_Integrador_XML:
        m_sat = std::make_unique<TFiscSATMFe_integrador_XML>(*this);
        break;
    }
    m_modelo = m;
}

QString TFiscSAT::ModeloStr() const
{
    return m_sat->ModeloStr();
}

// Keeps the two pointers in step, so a printer belongs to one component at a time. If component A
// holds the printer and B receives it, B first makes A let go, which nulls the printer's back
// pointer, and then points it at itself. With those two steps swapped, A's release would erase the
// new link.
void TFiscSAT::SetExtrato(TFiscSATExtrato* e)
{
    if (e == m_extrato) return;
    if (m_extrato) m_extrato->m_fiscSAT = nullptr;
    m_extrato = e;
    if (e) {
        if (e->m_fiscSAT && e->m_fiscSAT != this) e->m_fiscSAT->SetExtrato(nullptr);
        e->m_fiscSAT = this;
    }
}

// The integrator is not owned. Registering as a listener lets it report its own end through
// IntegradorLiberado; the old one is unregistered first so that it no longer refers to this
// object.
void TFiscSAT::SetIntegrador(TFiscIntegradorMFe* i)
{
    if (i == m_integrador) return;
    if (m_integrador) m_integrador->RemoverOuvinte(this);
    m_integrador = i;
    if (i) i->AdicionarOuvinte(this);
}

// Called for an integrator that is going away; one that is no longer bound is ignored. The driver
// is told before the pointer is dropped, and the cast yields null for the drivers that do not use
// an integrator. The member is cleared directly because SetIntegrador would call back into the
// departing object.
void TFiscSAT::IntegradorLiberado(TFiscIntegradorMFe* i)
{
    if (i != m_integrador) return;
    if (auto* mfe = dynamic_cast<TFiscSATMFe_integrador_XML*>(m_sat.get())) mfe->IntegradorLiberado();
    m_integrador = nullptr;
}

// A repeated call does nothing. The driver comes up first, so if it throws the component stays
// uninitialized.
void TFiscSAT::Inicializar()
{
    if (m_inicializado) return;
    if (m_modelo == TFiscSATModelo::satNenhum) throw EFiscSATErro(QStringLiteral("Modelo de SAT não definido"));
    m_sat->Inicializar();
    m_aleatorio.seed(std::random_device{}());
    DoLog(QStringLiteral("FiscSAT.Inicializado"));
    // Must be set before the version query below: that query is an ordinary command, and
    // IniciaComando refuses to run while this flag is false.
    m_inicializado = true;
    m_aguardando = false;
    PrefixoCFe = QStringLiteral("CFe");
    // The device is asked for its layout version only when none was configured. A positive
    // configured value is kept and saves one command.
    if (Config.infCFe_versaoDadosEnt <= 0) Config.infCFe_versaoDadosEnt = VerificarVersaoSAT();
}

// Does nothing unless initialized, so the destructor can call it in either state. If the driver
// throws, the flag stays true and the data is kept. Status, Resposta and Rede are emptied, while
// CFe and CFeCanc survive and can still be printed.
void TFiscSAT::DesInicializar()
{
    if (!m_inicializado) return;
    m_sat->DesInicializar();
    DoLog(QStringLiteral("FiscSAT.DesInicializado"));
    m_inicializado = false;
    Status.Clear();
    Resposta.Clear();
    Rede.Clear();
}

// The code is requested from the handler on each call and not kept in a member here. Without a
// handler the result is empty.
QByteArray TFiscSAT::codigoDeAtivacao()
{
    QByteArray c;
    if (OnGetcodigoDeAtivacao) OnGetcodigoDeAtivacao(c);
    return c;
}

QByteArray TFiscSAT::signAC()
{
    QByteArray c;
    if (OnGetsignAC) OnGetsignAC(c);
    return c;
}

// ---- log ------------------------------------------------------------------------------------

void TFiscSAT::DoLog(const QString& linha)
{
    bool tratado = false;
    // A handler that sets tratado to true takes over the line, and the file is then not written.
    // Otherwise the line goes to both, provided ArqLOG is set.
    if (OnGravarLog) OnGravarLog(linha, tratado);
    if (tratado || ArqLOG.isEmpty()) return;
    QFile f(ArqLOG);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return; // a log never stops a sale
    const QString texto = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss:zzz")) +
                          QStringLiteral(" - ") + linha + QLatin1Char('\n');
    f.write(texto.toUtf8());
}

// ---- documents ------------------------------------------------------------------------------

void TFiscSAT::InicializaCFe(TCFe* cfe)
{
    // A null pointer selects the component's own CFe; otherwise the caller's document is cleared
    // and filled and the own one stays untouched.
    TCFe& d = cfe ? *cfe : CFe;
    d.Clear();
    d.ide.CNPJ = Config.ide_CNPJ;
    d.ide.tpAmb = Config.ide_tpAmb;
    d.ide.numeroCaixa = Config.ide_numeroCaixa;
    d.ide.signAC = QString::fromUtf8(signAC());
    d.ide.modelo = 59;
    d.Emit.CNPJ = Config.emit_CNPJ;
    d.Emit.IE = Config.emit_IE;
    d.Emit.IM = Config.emit_IM;
    d.Emit.cRegTrib = Config.emit_cRegTrib;
    d.Emit.cRegTribISSQN = Config.emit_cRegTribISSQN;
    d.Emit.indRatISSQN = Config.emit_indRatISSQN;
    // The raw value counts ten-thousandths, so version 0.07 becomes 700. Rounding absorbs the
    // small binary error of the multiplication, which a plain cast could turn into 699.
    d.infCFe.versaoDadosEnt = Currency::fromRaw(qRound64(Config.infCFe_versaoDadosEnt * 10000.0));
}

// Builds the cancellation from the sale held in CFe, so that sale must still be loaded. The key is
// the bare ID with PrefixoCFe in front, and Inicializar sets that prefix to "CFe". Clearing first
// keeps data of an earlier cancellation out of the new one.
void TFiscSAT::CFe2CFeCanc()
{
    CFeCanc.Clear();
    CFeCanc.infCFe.versao = CFe.infCFe.versao.toDouble();
    CFeCanc.infCFe.chCanc = PrefixoCFe + CFe.infCFe.ID;
    CFeCanc.infCFe.Emissao.SetValor(CFe.ide.Emissao.Valor());
    CFeCanc.ide.CNPJ = CFe.ide.CNPJ;
    CFeCanc.ide.signAC = CFe.ide.signAC;
    CFeCanc.ide.numeroCaixa = CFe.ide.numeroCaixa;
    CFeCanc.Dest.CNPJCPF = CFe.Dest.CNPJCPF;
}

// Folder and default name derive from the CFe in memory, so the document must be loaded before its
// path is asked for. The folder is created as a side effect. Folder and name are joined without a
// separator, which means CalcPath has to return a path that ends in one.
QString TFiscSAT::CalcCFeNomeArq(const QString& Pasta, const QString& NomeArquivo, const QString& Sufixo,
                                 const QString& Extensao)
{
    const QString dir = ConfigArquivos.CalcPath(Pasta, CFe.Emit.CNPJ, CFe.ide.Emissao.Valor());
    QDir().mkpath(dir);
    const QString nome = NomeArquivo.isEmpty() ? ConfigArquivos.PrefixoArqCFe + CFe.infCFe.ID : NomeArquivo;
    return dir + nome + Sufixo + Extensao;
}

// Same scheme as CalcCFeNomeArq, based on CFeCanc. Before the device has answered, a cancellation
// has no ID of its own, so the name falls back to the digits of the key being cancelled, without
// its letter prefix.
QString TFiscSAT::CalcCFeCancNomeArq(const QString& Pasta, const QString& NomeArquivo, const QString& Sufixo,
                                     const QString& Extensao)
{
    const QString dir = ConfigArquivos.CalcPath(Pasta, CFeCanc.Emit.CNPJ, CFeCanc.ide.Emissao.Valor());
    QDir().mkpath(dir);
    QString nome = NomeArquivo;
    if (nome.isEmpty())
        nome = ConfigArquivos.PrefixoArqCFeCanc + (CFeCanc.infCFe.ID.isEmpty()
                                                       ? FiscTexto::SomenteDigitos(CFeCanc.infCFe.chCanc)
                                                       : CFeCanc.infCFe.ID);
    return dir + nome + Sufixo + Extensao;
}

// Runs a real status command, so it needs an initialized component and replaces Resposta and
// Status. VersaoLayout is the minimum required; zero or less skips that comparison.
double TFiscSAT::VerificarVersaoSAT(double VersaoLayout)
{
    ConsultarStatusOperacional();
    if (Resposta.codigoDeRetorno != 10000)
        throw EFiscSATErro(QStringLiteral("VerificarVersaoSAT: Erro ao ConsultarStatusOperacional"));
    bool ok = false;
    // The device may write the decimal with a comma: "0,08" is read as 0.08. replace works in
    // place, hence the temporary copy that leaves Status.VER_LAYOUT as received. Text that is not
    // a number becomes -1 and fails the next check together with zero.
    double v = QString(Status.VER_LAYOUT).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok) v = -1;
    if (v <= 0) throw EFiscSATErro(QStringLiteral("VerificarVersaoSAT: Falha ao ler versão do SAT"));
    if (VersaoLayout > 0 && v < VersaoLayout)
        throw EFiscSATErro(QStringLiteral("VerificarVersaoSAT: SAT não suporta a versão [%1]")
                               .arg(QString::number(VersaoLayout, 'f', 6)));
    return v;
}

// ---- the command frame ----------------------------------------------------------------------

void TFiscSAT::GerarnumeroSessao()
{
    // Both bounds are included, so the drawn number has at most six digits, the width
    // NomeArquivoEnvio pads to. The handler receives the drawn number by reference and may keep or
    // replace it.
    std::uniform_int_distribution<int> d(0, 999998);
    int n = d(m_aleatorio);
    if (OnGetNumeroSessao) OnGetNumeroSessao(n);
    m_numeroSessao = n;
}

// Opens the frame. Both refusals come before any state changes, so a command attempted from a
// handler during another one leaves the running session's number and answer intact.
void TFiscSAT::IniciaComando()
{
    if (!m_inicializado) throw EFiscSATErro(QStringLiteral("FiscSAT não foi inicializado corretamente"));
    if (m_aguardando)
        throw EFiscSATErro(QStringLiteral("SAT ocupado!") + QLatin1Char('\n') +
                           QStringLiteral("Aguardando resposta da sessão %1").arg(m_numeroSessao));
    m_sessaoAVerificar = 0;
    GerarnumeroSessao();
    RespostaComando.clear();
    QString linha = QStringLiteral("NumeroSessao: ") + QString::number(m_numeroSessao);
    if (!m_comandoLog.isEmpty()) linha += QStringLiteral(" - Comando: ") + m_comandoLog;
    DoLog(linha);
    // From here until FinalizaComando a further command is refused as busy. The flag changes
    // before the event fires, so a handler sees the new state.
    m_aguardando = true;
    if (OnAguardandoRespostaChange) OnAguardandoRespostaChange();
}

// Page numbers other than 1252 and 850 are read as UTF-8.
QString TFiscSAT::Decodificar(const QByteArray& bytes) const
{
    switch (Config.PaginaDeCodigo) {
    case 1252:
        return FiscTexto::DeCP1252(bytes);
    case 850:
        return deCP850(bytes);
    default:
        return QString::fromUtf8(bytes);
    }
}

// Closes the frame: the answer is decoded, logged and parsed, and then its session is checked. The
// check may start another command or throw.
QString TFiscSAT::FinalizaComando(const QByteArray& resposta)
{
    RespostaComando = Decodificar(resposta);
    // Has to be reset before VerificarSessao, which may issue ConsultarNumeroSessao; with the flag
    // still set, that nested command would be refused as busy.
    m_aguardando = false;
    if (OnAguardandoRespostaChange) OnAguardandoRespostaChange();
    m_comandoLog.clear();
    QString linha = QStringLiteral("NumeroSessao: ") + QString::number(m_numeroSessao);
    if (!RespostaComando.isEmpty()) linha += QStringLiteral(" - Resposta:") + RespostaComando;
    DoLog(linha);
    Resposta.SetRetornoStr(RespostaComando);
    // A nested query in VerificarSessao overwrites RespostaComando. The copy makes the method
    // return the text of its own exchange, while Resposta holds the fields of the last answer, the
    // recovered one if there was a recovery.
    const QString texto = RespostaComando;
    VerificarSessao();
    return texto;
}

// Decides whether the parsed answer belongs to the command. A is the session answered, N the one
// sent and V the one being looked up: positive in ConsultarNumeroSessao, -1 in
// ConsultarUltimaSessaoFiscal, 0 otherwise. Example: 100 is sent and 90 comes back, so session 100
// is queried under a new number, say 200. An answer numbered 100 then equals V and counts as
// recovered, and Resposta now holds the answer to the original command.
void TFiscSAT::VerificarSessao()
{
    const int A = Resposta.numeroSessao;
    const int N = m_numeroSessao;
    const int V = m_sessaoAVerificar;
    // Common ending of the accepted cases: the error count starts again at zero for the next
    // command, and a SEFAZ message, if present, is passed on.
    auto terminar = [&] {
        m_errosSessao = 0;
        if (OnMensagemSEFAZ && (Resposta.codigoSEFAZ > 0 || !Resposta.mensagemSEFAZ.isEmpty()))
            OnMensagemSEFAZ(Resposta.codigoSEFAZ, Resposta.mensagemSEFAZ);
    };
    if (A == N) {
        // The query was answered under its own number with 11003, which is treated as no answer
        // existing for session V. The error count limits this to recoveries: a lookup made
        // directly by the caller has no errors counted and simply returns the code.
        if (Resposta.codigoDeRetorno == 11003 && V > 0 && m_errosSessao > 0) {
            m_errosSessao = 0;
            throw EFiscSATErro(QStringLiteral("ERRO: SAT nao respondeu a sessao [%1]").arg(V));
        }
        terminar();
        return;
    }
    // A negative V accepts whatever number comes back, because the last fiscal session's number is
    // not known beforehand. A positive V accepts the number that was asked for.
    if (V < 0 || A == V) {
        if (V > 0) DoLog(QStringLiteral("   Sessao [%1] recuperada com sucesso").arg(V));
        terminar();
        return;
    }
    const QString erro = QStringLiteral("ERRO: Sessao retornada pelo SAT [%1], diferente da enviada [%2].").arg(A).arg(N);
    DoLog(QStringLiteral("   ") + erro);
    if (!ValidarNumeroSessaoResposta) {
        terminar();
        return;
    }
    // The count is a member because the retries are nested commands, each with its own call of
    // this method. With a limit of 3, three mismatches lead to a query and the fourth throws. It
    // is zeroed before throwing so that the next command starts with a full allowance.
    ++m_errosSessao;
    if (m_errosSessao > NumeroTentativasValidarSessao) {
        m_errosSessao = 0;
        throw EFiscSATErro(erro);
    }
    // During a recovery the target stays the session first lost, not the number of the query that
    // just failed.
    const int S = V != 0 ? V : N;
    DoLog(QStringLiteral("   Consultando Sessao [%1], tentativa: %2").arg(S).arg(m_errosSessao));
    // Runs a complete frame that ends in this method again; the count above bounds the recursion.
    ConsultarNumeroSessao(S);
}

// Wraps one exchange. obter runs after the session number has been drawn, so it can use
// m_numeroSessao, and it finishes before this method returns, which is what lets the callers'
// lambdas capture locals by reference.
QString TFiscSAT::ExecutarComando(const QString& descricao, const std::function<QByteArray()>& obter,
                                  int sessaoAVerificar)
{
    m_comandoLog = descricao;
    try {
        IniciaComando();
    } catch (...) {
        m_comandoLog.clear();
        throw;
    }
    // Set after IniciaComando, which resets it to zero, and before FinalizaComando, which reads
    // it.
    m_sessaoAVerificar = sessaoAVerificar;
    QByteArray resposta;
    try {
        resposta = obter();
    } catch (...) {
        // The frame ends also on failure: the component is never left waiting.
        try {
            // An empty answer closes the frame. Closing can throw as well, for instance from the
            // session check; that second failure is swallowed so the caller gets the one that
            // broke the command.
            FinalizaComando(QByteArray());
        } catch (...) {
            IgnorarFalha(QStringLiteral("SAT"), QStringLiteral("fim do comando após falha"));
        }
        throw;
    }
    return FinalizaComando(resposta);
}

// ---- answers --------------------------------------------------------------------------------

QByteArray TFiscSAT::ParaUTF8(const QByteArray& xml) const
{
    // Bytes that declare UTF-8 pass unchanged. Anything else is taken as code page 850 if
    // configured, or else as 1252, so UTF-8 text must carry its declaration to escape conversion.
    // For example, byte 0xE7 in 1252 is "ç" and leaves as 0xC3 0xA7.
    if (declaraUTF8(xml)) return xml;
    QString s = Config.PaginaDeCodigo == 850 ? deCP850(xml) : FiscTexto::DeCP1252(xml);
    if (s.startsWith(QLatin1String("<?xml"))) {
        // The old declaration names an encoding that no longer applies, so it is cut, including
        // the two characters of "?>", before the new one is put in front.
        const qsizetype fim = s.indexOf(QLatin1String("?>"));
        if (fim >= 0) s.remove(0, fim + 2);
    }
    return kDeclaracaoUTF8 + s.toUtf8();
}

// Loads a sale from the base64 field campo of Resposta, which is 6 for a sale and 5 for an
// end-to-end test. sufixo keeps the saved file of a test apart from that of a sale.
void TFiscSAT::CarregarVenda(int campo, const QString& sufixo, const QString& logTexto)
{
    const QByteArray b64 = Resposta.Campo(campo).trimmed().toLatin1();
    // Strict decoding: by default Qt skips invalid characters, and a damaged answer could then
    // pass as a shorter document.
    const auto decod = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    QByteArray xml = decod.decoded;
    if (b64.isEmpty() || !decod || !xml.contains("<CFe")) {
        CFe.Clear(); // never an empty or stale CF-e that a caller could store as issued
        throw EFiscSATErro(kErroLeitura);
    }
    if (!xml.trimmed().startsWith("<?xml")) xml = kDeclaracaoUTF8 + xml;
    // Loading comes before the path is computed, since CalcCFeNomeArq takes the folder and name
    // from CFe.
    CFe.SetXMLString(xml);
    if (ConfigArquivos.SalvarCFe) {
        const QString arq = CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda(), QString(), sufixo);
        DoLog(logTexto + arq);
        CFe.SaveToFile(arq);
    }
}

// The flags tell which documents the caller can expect, and the return code picks one: 6000 a
// sale, 7000 a cancellation. Session queries pass both as true because the session looked up may
// have been either. With other codes both documents stay as they were, so callers must look at the
// code before trusting CFe or CFeCanc as new.
void TFiscSAT::DecodificarDocumentos(bool venda, bool cancelamento)
{
    const int codigo = Resposta.codigoDeRetorno;
    if (venda && codigo == 6000) {
        CarregarVenda(6, QString(), QStringLiteral("  Gravando XML Venda recebido: "));
    } else if (cancelamento && codigo == 7000) {
        const QByteArray b64 = Resposta.Campo(6).trimmed().toLatin1();
        const auto decod = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
        // The tag test keeps a well-formed field holding something else from being loaded as a
        // cancellation. On failure CFeCanc is emptied first, so an earlier cancellation is not
        // mistaken for this one.
        if (b64.isEmpty() || !decod || !decod.decoded.contains("<CFeCanc")) {
            CFeCanc.Clear();
            throw EFiscSATErro(kErroLeitura);
        }
        QByteArray xml = decod.decoded;
        if (!xml.trimmed().startsWith("<?xml")) xml = kDeclaracaoUTF8 + xml;
        CFeCanc.SetXMLString(xml);
        if (ConfigArquivos.SalvarCFeCanc) {
            const QString arq = CalcCFeCancNomeArq(ConfigArquivos.PastaCFeCancelamento());
            DoLog(QStringLiteral("  Gravando XML Cancelamento recebido: ") + arq);
            CFeCanc.SaveToFile(arq);
        }
    }
}

void TFiscSAT::LerStatus()
{
    // With another code Status and Rede keep their earlier values, which is why VerificarVersaoSAT
    // tests the code before reading the version.
    if (Resposta.codigoDeRetorno != 10000) return;
    const TFiscSATResposta& r = Resposta;
    Rede.tipoLan = RedeConversao::StrToTipoLan(r.Campo(6));
    Rede.lanIP = r.Campo(7);
    Rede.lanMask = r.Campo(9);
    Rede.lanGW = r.Campo(10);
    Rede.lanDNS1 = r.Campo(11);
    Rede.lanDNS2 = r.Campo(12);
    Status.Clear();
    Status.NSERIE = r.Campo(5);
    Status.LAN_MAC = r.Campo(8);
    Status.STATUS_LAN = TFiscSATStatus::StrToStatusLan(r.Campo(13));
    Status.NIVEL_BATERIA = TFiscSATStatus::StrToNivelBateria(r.Campo(14));
    Status.MT_TOTAL = r.Campo(15);
    Status.MT_USADA = r.Campo(16);
    Status.DH_ATUAL = TFiscSATStatus::LerDataHora(r.Campo(17));
    Status.VER_SB = r.Campo(18);
    Status.VER_LAYOUT = r.Campo(19);
    Status.ULTIMO_CFe = r.Campo(20);
    Status.LISTA_INICIAL = r.Campo(21);
    // LISTA_FINAL is optional and shifts what follows. With 28 fields or more it is field 22,
    // DH_CFe is 23 and ESTADO_OPERACAO 27; with fewer, DH_CFe is 22 and ESTADO_OPERACAO 26. The
    // running index serves both layouts, so the order of these reads must not change.
    int i = 22;
    if (r.RetornoLst.size() >= 28) Status.LISTA_FINAL = r.Campo(i++);
    Status.DH_CFe = TFiscSATStatus::LerDataHora(r.Campo(i++));
    Status.DH_ULTIMA = TFiscSATStatus::LerDataHora(r.Campo(i++));
    Status.CERT_EMISSAO = TFiscSATStatus::LerDataHora(r.Campo(i++));
    Status.CERT_VENCIMENTO = TFiscSATStatus::LerDataHora(r.Campo(i++));
    Status.ESTADO_OPERACAO = TFiscSATStatus::StrToEstadoOperacao(r.Campo(i));
}

// Combines the time with the session number, padded so that session 42 ends in "-000042"; two
// sends within the same second still get different names if their sessions differ. Call it inside
// the frame, because before that m_numeroSessao belongs to the previous command.
QByteArray TFiscSAT::NomeArquivoEnvio(const QString& sufixo)
{
    const QString nome = ConfigArquivos.PrefixoArqCFe + Agora().toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QLatin1Char('-') + QString::number(m_numeroSessao).rightJustified(6, QLatin1Char('0'));
    return CalcCFeNomeArq(ConfigArquivos.PastaEnvio(), nome, sufixo).toUtf8();
}

namespace {
// A short write counts as a failure just like a file that cannot be opened. Since it throws, a
// copy that cannot be stored stops the command before the document is sent.
void gravar(const QString& arquivo, const QByteArray& dados)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw EFiscSATErro(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
}
} // namespace

// ---- commands -------------------------------------------------------------------------------

QString TFiscSAT::AssociarAssinatura(const QByteArray& CNPJvalue, const QByteArray& assinaturaCNPJs)
{
    // Punctuation is removed from the CNPJ once, so the log line and the driver receive the same
    // digits.
    const QByteArray cnpj = FiscTexto::SomenteDigitos(QString::fromLatin1(CNPJvalue)).toLatin1();
    return ExecutarComando(QStringLiteral("AssociarAssinatura( %1, %2 )")
                               .arg(QString::fromLatin1(cnpj), QString::fromLatin1(assinaturaCNPJs)),
                           [&] { return m_sat->AssociarAssinatura(cnpj, assinaturaCNPJs); });
}

QString TFiscSAT::AtivarSAT(int subComando, const QByteArray& CNPJ, int cUF)
{
    const QByteArray cnpj = FiscTexto::SomenteDigitos(QString::fromLatin1(CNPJ)).toLatin1();
    return ExecutarComando(
        QStringLiteral("AtivarSAT( %1, %2, %3 )").arg(subComando).arg(QString::fromLatin1(cnpj)).arg(cUF),
        [&] { return m_sat->AtivarSAT(subComando, cnpj, cUF); });
}

QString TFiscSAT::AtualizarSoftwareSAT()
{
    return ExecutarComando(QStringLiteral("AtualizarSoftwareSAT"), [&] { return m_sat->AtualizarSoftwareSAT(); });
}

QString TFiscSAT::BloquearSAT()
{
    return ExecutarComando(QStringLiteral("BloquearSAT"), [&] { return m_sat->BloquearSAT(); });
}

QString TFiscSAT::DesbloquearSAT()
{
    return ExecutarComando(QStringLiteral("DesbloquearSAT"), [&] { return m_sat->DesbloquearSAT(); });
}

QString TFiscSAT::CancelarUltimaVenda()
{
    CFe2CFeCanc();
    const QByteArray xml = CFeCanc.GerarXML(true);
    return CancelarUltimaVenda(CFeCanc.infCFe.chCanc.toLatin1(), xml);
}

// Missing parameters are refused before the frame opens, so they use up no session number. The key
// and the XML are trimmed before the test, which makes blank text count as missing.
QString TFiscSAT::CancelarUltimaVenda(const QByteArray& chaveIn, const QByteArray& dadosIn)
{
    const QString descricao = QStringLiteral("CancelarUltimaVenda( ") + QString::fromUtf8(chaveIn) +
                              QStringLiteral(", ") + QString::fromUtf8(dadosIn) + QStringLiteral(" )");
    const QByteArray chave = chaveIn.trimmed();
    if (chave.isEmpty()) throw EFiscSATErro(QStringLiteral("Parâmetro: \"chave\" não informado"));
    QByteArray dados = dadosIn.trimmed();
    if (dados.isEmpty()) throw EFiscSATErro(QStringLiteral("Parâmetro: \"dadosCancelamento\" não informado"));
    dados = ParaUTF8(dados);
    if (ConfigArquivos.SalvarEnvio) {
        // Folder and name come from the CFeCanc in memory, not from the bytes being sent. The name
        // needs no session number, so the copy can be written before the frame starts.
        const QString arq = CalcCFeCancNomeArq(ConfigArquivos.PastaEnvio(), QString(), QStringLiteral("-env"));
        DoLog(QStringLiteral("  Gravando XML Cancelamento enviado: ") + arq);
        gravar(arq, dados);
    }
    const QString r = ExecutarComando(descricao, [&] {
        QString resposta;
        if (OnCancelarUltimaVenda) OnCancelarUltimaVenda(QString::fromUtf8(dados), resposta);
        // The handler may answer in place of the device; an answer left empty means the driver
        // does the work. The other commands with such an event follow the same rule.
        return resposta.isEmpty() ? m_sat->CancelarUltimaVenda(chave, dados) : resposta.toUtf8();
    });
    // Runs after the frame has closed, on the fields of the accepted answer. An unreadable
    // document throws here although the device has already replied.
    DecodificarDocumentos(false, true);
    return r;
}

QString TFiscSAT::ComunicarCertificadoICPBRASIL(const QByteArray& certificado)
{
    return ExecutarComando(QStringLiteral("ComunicarCertificadoICPBRASIL( ") + QString::fromLatin1(certificado) +
                               QStringLiteral(" )"),
                           [&] { return m_sat->ComunicarCertificadoICPBRASIL(certificado); });
}

// Blank input sends the settings held in Rede; otherwise Rede is loaded from the given document,
// so in both cases it matches what is sent. The description is masked because it goes to the log,
// while the driver gets the full document.
QString TFiscSAT::ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao)
{
    QByteArray dados = dadosConfiguracao;
    if (dados.trimmed().isEmpty())
        dados = Rede.AsXMLString();
    else
        Rede.SetXMLString(dados);
    return ExecutarComando(QStringLiteral("ConfigurarInterfaceDeRede( ") + mascararRede(QString::fromUtf8(dados)) +
                               QStringLiteral(" )"),
                           [&] { return m_sat->ConfigurarInterfaceDeRede(dados); });
}

// Used by callers and by VerificarSessao as the recovery step. The number is also handed to
// ExecutarComando, so an answer carrying that session's number, instead of the query's own, is
// accepted.
QString TFiscSAT::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    const QString r = ExecutarComando(
        QStringLiteral("ConsultarNumeroSessao( %1 )").arg(cNumeroDeSessao),
        [&] {
            QString resposta;
            if (OnConsultarNumeroSessao) OnConsultarNumeroSessao(QString::number(cNumeroDeSessao), resposta);
            return resposta.isEmpty() ? m_sat->ConsultarNumeroSessao(cNumeroDeSessao) : resposta.toUtf8();
        },
        cNumeroDeSessao);
    DecodificarDocumentos(true, true);
    return r;
}

QString TFiscSAT::ConsultarSAT()
{
    return ExecutarComando(QStringLiteral("ConsultarSAT"), [&] {
        QString resposta;
        if (OnConsultarSAT) OnConsultarSAT(resposta);
        return resposta.isEmpty() ? m_sat->ConsultarSAT() : resposta.toUtf8();
    });
}

QString TFiscSAT::ConsultarStatusOperacional()
{
    const QString r = ExecutarComando(QStringLiteral("ConsultarStatusOperacional"), [&] {
        QString resposta;
        if (OnConsultaStatusOperacional) OnConsultaStatusOperacional(resposta);
        return resposta.isEmpty() ? m_sat->ConsultarStatusOperacional() : resposta.toUtf8();
    });
    LerStatus();
    return r;
}

QString TFiscSAT::ConsultarUltimaSessaoFiscal()
{
    const QString r = ExecutarComando(
        QStringLiteral("ConsultarUltimaSessaoFiscal"),
        [&] {
            QString resposta;
            if (OnConsultarUltimaSessaoFiscal) OnConsultarUltimaSessaoFiscal(resposta);
            return resposta.isEmpty() ? m_sat->ConsultarUltimaSessaoFiscal() : resposta.toUtf8();
        },
        -1);
    // The last session may have been a sale or a cancellation, so both are allowed and the return
    // code decides which document is replaced.
    DecodificarDocumentos(true, true);
    return r;
}

QString TFiscSAT::EnviarDadosVenda()
{
    return EnviarDadosVenda(CFe.GerarXML(true));
}

QString TFiscSAT::EnviarDadosVenda(const QByteArray& dadosVendaIn)
{
    const QByteArray dadosVenda = dadosVendaIn.trimmed();
    m_comandoLog = QStringLiteral("EnviarDadosVenda( ") + QString::fromUtf8(dadosVenda) + QStringLiteral(" )");
    if (dadosVenda.isEmpty()) {
        m_comandoLog.clear();
        throw EFiscSATErro(QStringLiteral("Parâmetro: \"dadosVenda\" não informado"));
    }
    const QByteArray dados = ParaUTF8(dadosVenda);
    // ExecutarComando takes the description by reference and assigns and clears m_comandoLog
    // itself, so it is given a separate copy instead of that member.
    const QString descricao = m_comandoLog;
    const QString r = ExecutarComando(descricao, [&] {
        // Done inside the frame because the file name contains the session number, and before the
        // send so that a failed write keeps the sale from going out.
        if (ConfigArquivos.SalvarEnvio) {
            const QString arq = QString::fromUtf8(NomeArquivoEnvio(QStringLiteral("-env")));
            DoLog(QStringLiteral("  Gravando XML Venda enviado: ") + arq);
            gravar(arq, dados);
        }
        DoLog(QStringLiteral("  Inicio do Envio"));
        QElapsedTimer t;
        t.start();
        QString resposta;
        if (OnEnviarDadosVenda) OnEnviarDadosVenda(QString::fromUtf8(dados), resposta);
        const QByteArray bruto = resposta.isEmpty() ? m_sat->EnviarDadosVenda(dados) : resposta.toUtf8();
        // Covers the handler as well as the driver call. 1234 ms is logged as "1.234"; the C
        // locale fixes the decimal point whatever the system's settings.
        DoLog(QStringLiteral("  Tempo de Processamento: ") + QLocale::c().toString(t.elapsed() / 1000.0, 'f', 3) +
              QStringLiteral(" segundos"));
        return bruto;
    });
    DecodificarDocumentos(true, false);
    return r;
}

// Shared by the three ExtrairLogs variants. log is emptied first, so an empty text tells them that
// no log came, whatever the code was. The size test ensures field 5 exists before it is decoded,
// with the same code page as the answers.
QString TFiscSAT::ExtrairLogsTexto(QString& log)
{
    const QString r = ExecutarComando(QStringLiteral("ExtrairLogs"), [&] {
        QString resposta;
        if (OnExtrairLogs) OnExtrairLogs(resposta);
        return resposta.isEmpty() ? m_sat->ExtrairLogs() : resposta.toUtf8();
    });
    log.clear();
    if (Resposta.codigoDeRetorno == 15000 && Resposta.RetornoLst.size() > 5)
        log = Decodificar(QByteArray::fromBase64(Resposta.Campo(5).trimmed().toLatin1()));
    return r;
}

QString TFiscSAT::ExtrairLogs(const QString& NomeArquivo)
{
    if (NomeArquivo.trimmed().isEmpty())
        throw EFiscSATErro(QStringLiteral("Nome para Arquivo de Log não especificado"));
    QString log;
    const QString r = ExtrairLogsTexto(log);
    // With no log text the file is neither created nor truncated, so an existing one keeps its
    // content.
    if (!log.isEmpty()) gravar(NomeArquivo, log.toUtf8());
    return r;
}

QString TFiscSAT::ExtrairLogs(QStringList& Linhas)
{
    QString log;
    const QString r = ExtrairLogsTexto(log);
    if (!log.isEmpty()) {
        // "\r\n" stands first in the pattern so that it counts as one break, not two. "a\r\nb\n"
        // splits into "a", "b" and an empty item, which the next line drops. Without a log, Linhas
        // keeps what it held.
        Linhas = log.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        if (!Linhas.isEmpty() && Linhas.last().isEmpty()) Linhas.removeLast();
    }
    return r;
}

QString TFiscSAT::ExtrairLogs(QIODevice& Fluxo)
{
    QString log;
    const QString r = ExtrairLogsTexto(log);
    if (!log.isEmpty()) {
        // A closed device is opened here and left open for the caller.
        if (!Fluxo.isOpen()) Fluxo.open(QIODevice::ReadWrite);
        Fluxo.seek(0);
        Fluxo.write(log.toUtf8());
    }
    return r;
}

// Unlike EnviarDadosVenda, the bytes go to the driver as given, with no trimming, empty check or
// conversion to UTF-8.
QString TFiscSAT::TesteFimAFim(const QByteArray& dadosVenda)
{
    const QString r = ExecutarComando(QStringLiteral("TesteFimAFim(") + QString::fromUtf8(dadosVenda) +
                                          QStringLiteral(" )"),
                                      [&] {
                                          if (ConfigArquivos.SalvarEnvio) {
                                              const QString arq =
                                                  QString::fromUtf8(NomeArquivoEnvio(QStringLiteral("-teste-env")));
                                              DoLog(QStringLiteral("  Gravando XML TesteFimAFim enviado: ") + arq);
                                              gravar(arq, dadosVenda);
                                          }
                                          return m_sat->TesteFimAFim(dadosVenda);
                                      });
    // The test's document arrives in field 5 and replaces the CFe in memory, so a sale still
    // needed for printing or cancelling must be kept elsewhere first.
    if (Resposta.codigoDeRetorno == 9000)
        CarregarVenda(5, QStringLiteral("-teste"), QStringLiteral("  Gravando XML TesteFimAFim recebido: "));
    return r;
}

QString TFiscSAT::TrocarCodigoDeAtivacao(const QByteArray& codigoDeAtivacaoOuEmergencia, int opcao,
                                         const QByteArray& novoCodigo)
{
    // Neither code reaches the log: the description shows the option only.
    return ExecutarComando(QStringLiteral("TrocarCodigoDeAtivacao( %1 )").arg(opcao), [&] {
        return m_sat->TrocarCodigoDeAtivacao(codigoDeAtivacaoOuEmergencia, opcao, novoCodigo);
    });
}

// ---- printing -------------------------------------------------------------------------------

void TFiscSAT::ImprimirExtrato()
{
    if (!m_extrato) throw EFiscSATErro(QStringLiteral("Nenhum componente \"FiscSATExtrato\" associado"));
    // The ID is what marks a document as loaded; one just prepared by InicializaCFe has been
    // cleared and does not qualify until it receives an ID.
    if (CFe.infCFe.ID.isEmpty()) throw EFiscSATErro(QStringLiteral("Nenhum CFe carregado na memória"));
    m_extrato->ImprimirExtrato(CFe);
}

void TFiscSAT::ImprimirExtratoResumido()
{
    if (!m_extrato) throw EFiscSATErro(QStringLiteral("Nenhum componente \"FiscSATExtrato\" associado"));
    if (CFe.infCFe.ID.isEmpty()) throw EFiscSATErro(QStringLiteral("Nenhum CFe carregado na memória"));
    m_extrato->ImprimirExtratoResumido(CFe);
}

void TFiscSAT::ImprimirExtratoCancelamento()
{
    if (!m_extrato) throw EFiscSATErro(QStringLiteral("Nenhum componente \"FiscSATExtrato\" associado"));
    // Either document is enough to go on. Both are passed, so the printer has to cope with one of
    // them lacking an ID.
    if (CFeCanc.infCFe.ID.isEmpty() && CFe.infCFe.ID.isEmpty())
        throw EFiscSATErro(QStringLiteral("Nenhum CFeCanc ou CFe carregado na memória"));
    m_extrato->ImprimirExtratoCancelamento(CFe, CFeCanc);
}
