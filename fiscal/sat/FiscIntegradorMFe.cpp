/*
 * Trades requests for answers with the Integrador through files: a request is written to the input
 * folder and the output folder is polled until a file with the same session number turns up.
 * TFiscIntegradorMFe composes the request, either from method, component and parameters or from a
 * typed message, and TComandoIntegrador runs the exchange. The command calls back into its owner
 * for the log, the clock and the pauses, so it can't outlive it. A session number has to be drawn
 * before the text is built, since that number is what pairs answer with request. Failures are
 * logged and then thrown.
 */
#include "fiscal/sat/FiscIntegradorMFe.h"

#include "common/base/Falhas.h"
#include "fiscal/sat/FiscSAT.h"
#include "fiscal/sat/PagamentoMFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Folders are later joined to file names by plain concatenation, so the separator has to be there:
// "C:/In" becomes "C:/In/", while a path ending in either slash stays as it is. An empty path
// stays empty rather than turning into the root folder.
QString comBarraFinal(const QString& v)
{
    QString s = v.trimmed();
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('/')) && !s.endsWith(QLatin1Char('\\'))) s += QLatin1Char('/');
    return s;
}

// The text of the first element `tag` (exact name) of `xml`; empty when absent.
QString elemento(const QString& xml, const QString& tag, bool* achou = nullptr)
{
    // The name must be followed by a space or the closing bracket, so a search for Integrador
    // doesn't stop at IntegradorResposta. The match ends at the first closing tag of that name,
    // and an element in the self-closed form counts as absent. The text comes back raw, with
    // entities and CDATA marks left in.
    const QRegularExpression re(QStringLiteral("<%1(\\s[^>]*)?>(.*?)</%1>").arg(QRegularExpression::escape(tag)),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(xml);
    if (achou) *achou = m.hasMatch();
    return m.hasMatch() ? m.captured(2) : QString();
}

// The first element whose name matches `tag` in any letter case.
QString elementoSemCaixa(const QString& xml, const QString& tag)
{
    const QRegularExpression re(QStringLiteral("<%1(\\s[^>]*)?>(.*?)</%1>").arg(QRegularExpression::escape(tag)),
                                QRegularExpression::DotMatchesEverythingOption |
                                    QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(2).trimmed() : QString();
}

} // namespace

// ---- the answer frame -----------------------------------------------------------------------

void TIntegradorResposta::Clear()
{
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

// Without an Integrador element the fields keep their values, so the caller clears them first, as
// EnviaComando does.
void TIntegradorResposta::LerResposta(const QString& resposta)
{
    bool achou = false;
    const QString integrador = elemento(resposta, QStringLiteral("Integrador"), &achou);
    if (!achou) return;
    // Valor occurs both under Identificador and under IntegradorResposta. Each is looked up inside
    // its own group, otherwise the first one found would serve for both. An identifier that isn't
    // a number reads as 0.
    const QString ident = elemento(integrador, QStringLiteral("Identificador"));
    Identificador = elementoSemCaixa(ident, QStringLiteral("Valor")).toInt();
    const QString ir = elemento(integrador, QStringLiteral("IntegradorResposta"));
    Codigo = elementoSemCaixa(ir, QStringLiteral("Codigo"));
    Valor = elementoSemCaixa(ir, QStringLiteral("Valor"));
}

// ---- one exchange ---------------------------------------------------------------------------

TComandoIntegrador::TComandoIntegrador(TFiscIntegradorMFe& dono)
    : m_dono(dono), m_input(QDir::rootPath() + QStringLiteral("Integrador/Input/")),
      m_output(QDir::rootPath() + QStringLiteral("Integrador/Output/"))
{
}

void TComandoIntegrador::SetPastaInput(const QString& v)
{
    if (v != m_input) m_input = comBarraFinal(v);
}

void TComandoIntegrador::SetPastaOutput(const QString& v)
{
    if (v != m_output) m_output = comBarraFinal(v);
}

void TComandoIntegrador::Clear()
{
    Erro.clear();
    ErroTimeout = false;
    Resposta.clear();
    IntegradorResposta.Clear();
}

// Used on text bound for the log or the backup, never on what is sent. It replaces the content of
// Valor with five asterisks when the Nome just before it is one of the two listed, in any letter
// case; other parameters pass unchanged.
QString TComandoIntegrador::Mascarar(const QString& texto)
{
    static const QRegularExpression re(
        QStringLiteral("(<Nome>\\s*(codigoDeAtivacao|chaveAcessoValidador)\\s*</Nome>\\s*<Valor>)[^<]*(</Valor>)"),
        QRegularExpression::CaseInsensitiveOption);
    QString r = texto;
    return r.replace(re, QStringLiteral("\\1*****\\3"));
}

// Logs before throwing, so the reason is on record even if the caller swallows the exception.
void TComandoIntegrador::falhar(const QString& msg)
{
    m_dono.DoLog(QStringLiteral("EComandoIntegradorException: ") + msg);
    throw EComandoIntegradorException(msg);
}

// Copies go to one subfolder per day, named by the owner's clock, such as 20240305. Only the base
// name of `nome` is used, so a request passed as .tmp with its full path is stored as .xml in the
// backup folder. A copy that can't be written doesn't stop the exchange.
void TComandoIntegrador::backupArquivo(const QString& nome, const QString& texto)
{
    if (PastaBackup.isEmpty()) return;
    const QString dir = comBarraFinal(PastaBackup) + m_dono.Relogio().Agora().toString(QStringLiteral("yyyyMMdd"));
    QDir().mkpath(dir);
    const QString arq = dir + QLatin1Char('/') + QFileInfo(nome).completeBaseName() + QStringLiteral(".xml");
    QFile f(arq);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(Mascarar(texto).toUtf8());
}

// The request is written under .tmp and renamed to .xml once complete, so a reader that looks for
// .xml files doesn't meet a half-written one. Returns the final path, which the caller needs to
// delete or resend the file.
QString TComandoIntegrador::criarXml(const QString& base, const QString& comando)
{
    const QString tmp = base + QStringLiteral(".tmp");
    m_dono.DoLog(QStringLiteral("Criando arquivo: ") + tmp);
    {
        // The inner block makes the QFile close, and so flush, before the file is checked and
        // renamed.
        QFile f(tmp);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(comando.toUtf8());
    }
    if (!QFileInfo::exists(tmp)) falhar(QStringLiteral("Erro ao criar o arquivo: ") + tmp);
    backupArquivo(tmp, comando);
    const QString xml = base + QStringLiteral(".xml");
    m_dono.DoLog(QStringLiteral("Renomeando arquivo: ") + tmp + QStringLiteral(" para: ") + xml);
    // QFile::rename doesn't overwrite, so a file left under the target name would make it fail.
    QFile::remove(xml);
    if (!QFile::rename(tmp, xml)) falhar(QStringLiteral("Erro ao renomear o arquivo: ") + tmp + QStringLiteral(" para: ") + xml);
    return xml;
}

// One pass over the output folder. An answer is recognised by the session number in its content,
// not by its file name; files of other sessions stay where they are. Empty means nothing has
// arrived yet, and the caller tries again.
QString TComandoIntegrador::aguardaArqResposta(int numeroSessao, const QDateTime& desde)
{
    m_dono.DoLog(m_dono.Relogio().Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                 QStringLiteral(" - AguardaArqResposta, sessao: ") + QString::number(numeroSessao));
    const QFileInfoList arquivos =
        QDir(m_output).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // The pause falls between listing and reading, which gives a file just listed time to be
    // written to the end.
    m_dono.Aguardar(50);
    for (const QFileInfo& fi : arquivos) {
        // A leftover of an earlier request with a repeated number is older than this request.
        if (fi.lastModified() < desde) continue;
        QString texto;
        // A file still held by its writer may refuse to open. Five tries with four pauses of 500
        // ms give it up to 2 seconds; after that the text is empty, no number can be read and the
        // loop moves on to the next file.
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            QFile f(fi.absoluteFilePath());
            if (f.open(QIODevice::ReadOnly)) {
                texto = QString::fromUtf8(f.readAll());
                break;
            }
            if (tentativa < 4) m_dono.Aguardar(500);
        }
        const QString ident = elemento(texto, QStringLiteral("Identificador"));
        bool ok = false;
        const int valor = elementoSemCaixa(ident, QStringLiteral("Valor")).toInt(&ok);
        if (ok && valor == numeroSessao) {
            // The answer is consumed here, so a later pass can't pick it up again.
            QFile::remove(fi.absoluteFilePath());
            return texto.trimmed();
        }
    }
    return QString();
}

// Writes the request, polls for the answer and resends while the request lies untouched. It
// returns the whole answer, or only its inner value when the code is "EE"; the full text stays in
// Resposta either way. Throws when no answer comes in time.
QString TComandoIntegrador::EnviaComando(int numeroSessao, const QString& Nome, int TimeOutComando,
                                         const QString& Comando)
{
    Clear();
    QString resposta;
    const QString base = m_input + Nome.toLower() + QLatin1Char('-') + QString::number(numeroSessao);
    QString arquivo = criarXml(base, Comando);
    // Answers are files written after the request: anything older is a leftover.
    const QDateTime desde = QFileInfo(arquivo).lastModified();

    TFiscRelogio& relogio = m_dono.Relogio();
    QDateTime agora = relogio.Agora();
    QDateTime reenvio = agora.addSecs(5);
    // A TimeOutComando below 1 means the Timeout property, and 25 seconds is the floor: 10 gives
    // 25, 40 gives 40.
    const int espera = std::max(25, TimeOutComando >= 1 ? TimeOutComando : Timeout);
    const QDateTime limite = agora.addSecs(espera);

    resposta = aguardaArqResposta(numeroSessao, desde);
    // The limit is read from the owner's clock while the pauses go through Aguardar, so a
    // replacement clock has to move forward or the wait won't end.
    while (resposta.isEmpty() && relogio.Agora() <= limite) {
        m_dono.Aguardar(100);
        resposta = aguardaArqResposta(numeroSessao, desde);
        agora = relogio.Agora();
        if (resposta.isEmpty() && agora > reenvio) {
            reenvio = agora.addSecs(5);
            // A request file still present after 5 seconds hasn't been picked up, so it is
            // replaced by one with the time added to its name, such as base-101507.xml. The
            // content and session number are the same, and `desde` stays at the first file's time,
            // so an answer to either is accepted. If the file is gone, nothing is resent.
            if (QFileInfo::exists(arquivo)) {
                m_dono.DoLog(QStringLiteral("Apagando arquivo não processado: ") + arquivo);
                QFile::remove(arquivo);
                arquivo = criarXml(base + QLatin1Char('-') + agora.toString(QStringLiteral("HHmmss")), Comando);
            }
        }
    }
    // Runs before the timeout check because that one throws; an abandoned request would otherwise
    // stay in the input folder.
    if (QFileInfo::exists(arquivo)) {
        m_dono.DoLog(QStringLiteral("Apagando arquivo: ") + arquivo);
        QFile::remove(arquivo);
    }
    if (resposta.isEmpty()) {
        // Set before the throw so that a caller who catches the exception can tell a timeout from
        // other failures. The next Clear resets it.
        ErroTimeout = true;
        falhar(QStringLiteral("Sem Resposta do Integrador"));
    }
    backupArquivo(Nome + QStringLiteral("-resposta-") + QString::number(numeroSessao) + QStringLiteral(".xml"),
                  resposta);
    m_dono.DoLog(QStringLiteral("RespostaIntegrador: ") + resposta);
    Resposta = resposta;
    IntegradorResposta.LerResposta(resposta);
    if (IntegradorResposta.Codigo == QLatin1String("EE")) {
        bool achouErro = false;
        const QString erro = elemento(resposta, QStringLiteral("Erro"), &achouErro);
        if (achouErro) Erro = erro.trimmed();
        // retorno is preferred over Resposta. With neither of them and no Erro element the whole
        // answer is returned; with an Erro element the result is empty, which EnviarTexto turns
        // into an exception carrying Erro.
        QString valor = elemento(resposta, QStringLiteral("retorno")).trimmed();
        if (valor.isEmpty()) valor = elemento(resposta, QStringLiteral("Resposta")).trimmed();
        if (valor.isEmpty() && !achouErro) return resposta;
        return valor;
    }
    return resposta;
}

// ---- the component --------------------------------------------------------------------------

TFiscIntegradorMFe::TFiscIntegradorMFe() : m_comando(*this), m_relogio(std::make_shared<TFiscRelogio>())
{
    Clear();
}

TFiscIntegradorMFe::~TFiscIntegradorMFe()
{
    // Works on a copy, so a listener that removes itself during the call doesn't break the loop.
    const std::vector<TFiscSAT*> ouvintes = m_ouvintes;
    for (TFiscSAT* s : ouvintes) s->IntegradorLiberado(this);
}

// A listener is held once and not owned. It has to be removed before it is destroyed, because the
// destructor calls every pointer still in the list.
void TFiscIntegradorMFe::AdicionarOuvinte(TFiscSAT* sat)
{
    if (std::find(m_ouvintes.begin(), m_ouvintes.end(), sat) == m_ouvintes.end()) m_ouvintes.push_back(sat);
}

void TFiscIntegradorMFe::RemoverOuvinte(TFiscSAT* sat)
{
    std::erase(m_ouvintes, sat);
}

void TFiscIntegradorMFe::SetRelogio(std::shared_ptr<TFiscRelogio> r)
{
    // A null clock restores the default one, so m_relogio can be used without a check.
    m_relogio = r ? std::move(r) : std::make_shared<TFiscRelogio>();
}

void TFiscIntegradorMFe::Aguardar(int ms)
{
    if (Dormir)
        Dormir(ms);
    else
        m_relogio->Aguardar(ms);
}

// Parameters survive a send, and EnviarTexto may put a session number in front of them, so call
// this before composing the next request. The answers of the last exchange are kept.
void TFiscIntegradorMFe::Clear()
{
    m_numeroSessao = 0;
    FNomeMetodo.clear();
    FNomeComponente.clear();
    m_parametros.clear();
}

void TFiscIntegradorMFe::SetNomeMetodo(const QString& ANomeMetodo, bool AHomologacao)
{
    FNomeMetodo = (AHomologacao ? QStringLiteral("H") : QString()) + ANomeMetodo;
}

// The handler sees the line first and can set `tratado` to keep it out of the file. File lines
// carry the system time, not that of the replaceable clock.
void TFiscIntegradorMFe::DoLog(const QString& linha)
{
    bool tratado = false;
    if (OnGravarLog) OnGravarLog(linha, tratado);
    if (tratado || ArqLOG.isEmpty()) return;
    QFile f(ArqLOG);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return; // a log line never stops the exchange
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss:zzz")) + QStringLiteral(" - ") +
             linha + QLatin1Char('\n'))
                .toUtf8());
}

void TFiscIntegradorMFe::falhar(const QString& msg)
{
    DoLog(QStringLiteral("EIntegradorException: ") + msg);
    throw EIntegradorException(msg);
}

int TFiscIntegradorMFe::GerarNumeroSessao()
{
    int n = int(QRandomGenerator::global()->bounded(999999));
    const int sorteado = n;
    if (OnGetNumeroSessao) OnGetNumeroSessao(n);
    // A handler's number below 1 is discarded in favour of the one drawn.
    if (n < 1) n = sorteado;
    m_numeroSessao = n;
    return n;
}

QString TFiscIntegradorMFe::gerarArquivo()
{
    TGerador g;
    g.wGrupo(QStringLiteral("Integrador"));
    g.wGrupo(QStringLiteral("Identificador"));
    g.wCampo(TFiscTipoCampo::tcInt, QString(), QStringLiteral("Valor"), 1, 9, 1, m_numeroSessao);
    g.wGrupo(QStringLiteral("/Identificador"));
    g.wGrupo(QStringLiteral("Componente Nome=\"") + FNomeComponente + QLatin1Char('"'));
    g.wGrupo(QStringLiteral("Metodo Nome=\"") + FNomeMetodo + QLatin1Char('"'));
    g.wGrupo(QStringLiteral("Parametros"));
    for (const QString& linha : std::as_const(m_parametros)) {
        // Only the first equals sign separates, so "dados=a=b" gives the name dados and the value
        // a=b. A line without one is a name with an empty value.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QString nome = igual < 0 ? linha : linha.left(igual);
        const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
        g.wGrupo(QStringLiteral("Parametro"));
        g.wCampo(TFiscTipoCampo::tcStr, QString(), QStringLiteral("Nome"), 1, 99, 1, nome);
        const bool cdata = valor.contains(QLatin1String("<![CDATA["));
        g.wCampo(TFiscTipoCampo::tcStr, QString(), QStringLiteral("Valor"), 0, 0, 1, valor, QString(), !cdata);
        g.wGrupo(QStringLiteral("/Parametro"));
    }
    g.wGrupo(QStringLiteral("/Parametros"));
    g.wGrupo(QStringLiteral("/Metodo"));
    g.wGrupo(QStringLiteral("/Componente"));
    g.wGrupo(QStringLiteral("/Integrador"));
    return g.ArquivoFormatoXML;
}

void TFiscIntegradorMFe::Enviar(bool AdicionarNumeroSessao)
{
    (void)EnviarTexto(AdicionarNumeroSessao);
}

// Sends what was composed and also leaves the answer split in m_respostas. Old answers are cleared
// first, so a failed exchange doesn't leave the previous ones behind. Besides
// EIntegradorException, the EComandoIntegradorException of the exchange can pass through.
QString TFiscIntegradorMFe::EnviarTexto(bool AdicionarNumeroSessao)
{
    m_respostas.clear();
    m_comando.Clear();
    const int n = GerarNumeroSessao();
    if (AdicionarNumeroSessao) m_parametros.prepend(QStringLiteral("numeroSessao=") + QString::number(n));
    const QString comando = gerarArquivo();
    if (FNomeMetodo.isEmpty()) falhar(QStringLiteral("NomeMetodo não definido"));
    const QString nome = FNomeMetodo + QLatin1Char('-') + m_relogio->Agora().toString(QStringLiteral("yyyyMMddHHmmss"));
    DoLog(QStringLiteral("Sessão: ") + QString::number(n) + QStringLiteral(", Dados: ") +
          TComandoIntegrador::Mascarar(comando));
    QString resposta = m_comando.EnviaComando(n, nome, 0, comando);
    DoLog(QStringLiteral("Sessão: ") + QString::number(n) + QStringLiteral(", Resposta: ") + resposta);
    if (resposta.isEmpty())
        falhar(m_comando.Erro.isEmpty() ? QStringLiteral("Sem resposta do Integrador") : m_comando.Erro);
    // Drops a leading backslash and quote before the split, so they don't end up in the first
    // field. An answer "1|2|3" gives three entries, and one without a bar gives a single entry.
    if (resposta.startsWith(QLatin1String("\\\""))) resposta.remove(0, 2);
    m_respostas = resposta.split(QLatin1Char('|'));
    return resposta;
}

QString TFiscIntegradorMFe::ConsultarNumeroSessaoIntegrador(int ANumeroSessao)
{
    DoLog(QStringLiteral("ConsultarNumeroSessaoIntegrador( ") + QString::number(ANumeroSessao) + QStringLiteral(" )"));
    Clear();
    FNomeComponente = QStringLiteral("ConsultaNumeroSessao");
    FNomeMetodo = QStringLiteral("numeroSessao");
    m_parametros << QStringLiteral("numeroSessao=") + QString::number(ANumeroSessao);
    // The number asked about travels as the parameter, while the exchange gets a new number of its
    // own; passing true would add a second numeroSessao.
    return EnviarTexto(false);
}

// Changes the caller's object: the new number must be in `pedido` before it is turned into XML, or
// the answer couldn't be matched. The reply is parsed from Resposta, not from the return value,
// which may be cut down to an inner part.
template <typename Resp, typename Req>
std::unique_ptr<Resp> TFiscIntegradorMFe::mensagem(const QString& nome, Req& pedido)
{
    auto resposta = std::make_unique<Resp>();
    pedido.Identificador = GerarNumeroSessao();
    const QString xml = QString::fromUtf8(pedido.AsXMLString());
    DoLog(nome + QStringLiteral("( ") + TComandoIntegrador::Mascarar(xml) + QStringLiteral(" )"));
    (void)m_comando.EnviaComando(pedido.Identificador, nome, 0, xml);
    resposta->SetXML(m_comando.Resposta.toUtf8());
    return resposta;
}

std::unique_ptr<TRespostaPagamento> TFiscIntegradorMFe::EnviarPagamento(TEnviarPagamento& pagamento)
{
    return mensagem<TRespostaPagamento>(QStringLiteral("EnviarPagamento"), pagamento);
}

std::unique_ptr<TRespostaStatusPagamento> TFiscIntegradorMFe::EnviarStatusPagamento(TStatusPagamento& status)
{
    return mensagem<TRespostaStatusPagamento>(QStringLiteral("EnviarStatusPagamento"), status);
}

std::unique_ptr<TRespostaVerificarStatusValidador>
TFiscIntegradorMFe::VerificarStatusValidador(TVerificarStatusValidador& v)
{
    return mensagem<TRespostaVerificarStatusValidador>(QStringLiteral("VerificarStatusValidador"), v);
}

// The name passed on also names the files: session 4711 writes respostafiscal-4711.xml, and its
// answer is backed up as RespostaFiscal-resposta-4711.xml.
std::unique_ptr<TRetornoRespostaFiscal> TFiscIntegradorMFe::RespostaFiscal(TRespostaFiscal& r)
{
    return mensagem<TRetornoRespostaFiscal>(QStringLiteral("RespostaFiscal"), r);
}
