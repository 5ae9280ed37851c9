/*
 * Takes the note open in the editor from its stored row to an answer from the tax authority and
 * hands that answer back to the editor, which records it. Transmitir wraps one run with logging
 * and failure recovery, executar saves, checks and builds the note, and enviar sends it and
 * branches on the outcome. When the send leaves the matter open, semResposta or
 * consultarDuplicidade asks the authority about the note and decides from that. The runs share one
 * engine, whose note at index 0 is the one sent, logged and explained, and configurar must fill
 * that engine and m_formaEmissao before either is used. The boolean passed up through these
 * methods says whether the window should close.
 */
#include "backoffice/nfe/TransmissaoNFe.h"

#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/MontagemNFe.h"
#include "backoffice/nfe/TextoNFe.h"
#include "common/base/AguardarTrabalho.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/dados/ParametrosNFe.h"
#include "pos/nfce/dados/TransmissorNFCe.h"

#include <QStringList>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

using uTextoNFe::kModulo;
using uTextoNFe::u;
namespace desp = uDespachoRetornoNFCe;

namespace {

// Names the exception by its dynamic type, so a class derived from std::exception shows up in the
// log under its own name. When demangling fails the raw type name is used instead.
QString nomeDaClasse(const std::exception& e)
{
    int estado = 0;
    // The demangler allocates the returned buffer with malloc, so it has to go back through free,
    // and only after QString has copied the text. On failure it is null, which free accepts.
    char* nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado);
    const QString r = QString::fromLatin1(estado == 0 && nome ? nome : typeid(e).name());
    std::free(nome);
    return r;
}

// The consultation's answer as the shared outcome dispatch reads it, and the row's document.
TRetornoNFe documentoDe(const TResultadoTransmissaoNFCe& r)
{
    TRetornoNFe d;
    d.cStat = r.cStat;
    d.motivo = r.xMotivo;
    d.protocolo = r.Protocolo;
    // The stored key has no prefix, so it is put back here: a key "3526..." becomes "NFe3526...".
    // The cut at 44 drops anything that follows the key's digits.
    d.id = QStringLiteral("NFe") + r.Chave.left(44);
    d.xml = r.XMLAssinado;
    return d;
}

// Shown when a return lacks its origin items and the refusal date has arrived; executar stops
// after it.
const char* const kBloqueioDevolucao =
    "Esta devolução não diz de qual item da nota original cada linha veio, e desde 01/09/2026 a SEFAZ recusa "
    "por isso (rejeição 321).\r\n\r\nPreencha a coluna \"Nº item na origem\", no fim do grid: é o número de "
    "ORDEM do item na nota devolvida -- 1 para o primeiro item da nota, 2 para o segundo, e assim por diante. "
    "Não é o código do produto.\r\n\r\nOu gere a devolução pelo módulo de Devolução, que preenche sozinho.";

// The milder text for the same finding before the refusal date; executar goes on after it.
const char* const kAvisoDevolucao =
    "Aviso: a partir de 01/09/2026 a SEFAZ passa a recusar devolução que não diga de qual item da nota "
    "original cada linha veio.\r\n\r\nPreencha a coluna \"Nº item na origem\", no fim do grid: é o número de "
    "ORDEM do item na nota devolvida -- 1 para o primeiro item da nota, 2 para o segundo. Não é o código do "
    "produto.\r\n\r\nOu gere a devolução pelo módulo de Devolução. Esta nota ainda será aceita.";

} // namespace

// What one run of Transmitir carries through its steps. It is filled before executar starts, so
// the catch block can still name the step after a failure.
struct TTransmissaoNFe::Contexto
{
    // Doubles as the lot number of the send.
    int codigo = 0;
    // Becomes NumNFe() when a consultation after an unanswered send confirms the note.
    QString numero;
    // The label that ties the log's start, error and end entries of one run together.
    QString passo;
};

// Keeps a reference to the editor, which must therefore outlive this object. The engine is created
// once and reused by each transmission.
TTransmissaoNFe::TTransmissaoNFe(TEdicaoNFe& nfe, TServicosTransmissaoNFe servicos)
    : m_nfe(nfe), m_servicos(std::move(servicos)), m_motor(std::make_unique<TFiscNFeServicos>())
{
    // Empty services get their defaults here because Aguardar and Hoje are later called without a
    // test. Whoever replaces them through Servicos() must assign something callable; PrepararMotor
    // alone may stay empty.
    if (!m_servicos.Aguardar) m_servicos.Aguardar = &AguardarTrabalho;
    if (!m_servicos.Hoje) m_servicos.Hoje = [] { return TAmbiente::Atual().Agora().date(); };
}

// Defined here because the header only forward-declares the engine, and unique_ptr needs the
// complete type to destroy it.
TTransmissaoNFe::~TTransmissaoNFe() = default;

bool TTransmissaoNFe::ConfiguraFiscNFe()
{
    // False leaves out what belongs to a transmission: the log entry for missing parameters and
    // the rereading of the editor's configuration.
    return configurar(false);
}

bool TTransmissaoNFe::configurar(bool transmissao)
{
    TDados& dados = m_nfe.Dados();
    // The company comes from the note itself, then from the editor's configuration, then from the
    // data module; zero or less counts as not set. A note with FKEMPRESA 0 and a configured
    // company 3 uses the parameters of company 3.
    int empresa = m_nfe.Master().Inteiro(QStringLiteral("FKEMPRESA"));
    if (empresa <= 0) empresa = m_nfe.Config().empresa;
    if (empresa <= 0) empresa = dados.idEmpresa;
    // Only the existence of the row matters, so it selects a constant and tests whether a value
    // came back.
    if (!dados.Valor(QStringLiteral("SELECT 1 FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa}).isValid()) {
        if (transmissao) {
            TLog::Aviso(kModulo, QStringLiteral("transmissao abortada"),
                        QStringLiteral("empresa %1 sem parametros de NF-e cadastrados").arg(empresa));
            TDialogo::Avisar(kModulo, u("Configure os parametros para emissão da NF-e!"));
        } else {
            TDialogo::Avisar(kModulo, u("Configure os parametros para emissão do NF-e!"));
        }
        return false;
    }
    // The secrets come deciphered (an older clear value accepted) and never reach the log.
    const TParametrosNFe p = TParametrosNFe::Ler(dados.Conexao(), empresa, TDados::Getcomputer());
    AplicarParametrosNFe(*m_motor, p, QStringLiteral("NFe"));
    bool ok = false;
    const int forma = p.ValorConfig(QStringLiteral("FORMAEMISSAO")).toInt(&ok);
    // A missing or non-numeric setting counts as 0, normal emission, so contingency needs an
    // explicit non-zero number.
    m_formaEmissao = ok ? forma : 0;
    // Runs after the stored parameters are applied, so what the hook sets is not overwritten by
    // them.
    if (m_servicos.PrepararMotor) m_servicos.PrepararMotor(*m_motor);
    if (transmissao) m_nfe.RelerConfig();
    return true;
}

// Runs executar and turns a standard exception into one EEdicaoNFe, raised only after the
// transaction is undone, the row reread, the end logged and the editor released. Raising it
// earlier would skip those steps.
bool TTransmissaoNFe::Transmitir()
{
    Contexto c;
    c.codigo = m_nfe.Codigo();
    c.numero = m_nfe.Master().Texto(QStringLiteral("NUMERO"));
    c.passo = QStringLiteral("transmitir NF-e ") + c.numero;
    m_numNFe = QStringLiteral("0");
    const QDateTime inicio = TLog::Inicio(kModulo, c.passo);
    bool fecha = false;
    QString erro;
    try {
        fecha = executar(c);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, c.passo, nomeDaClasse(e) + QStringLiteral(": ") + erro);
        try {
            // The rollback comes before the reread, so the editor shows the row as last committed.
            // Each step has its own try, so a failure in one neither prevents the other nor
            // replaces the original error.
            m_nfe.Dados().Rollback();
        } catch (const std::exception&) {
            IgnorarFalha(kModulo, QStringLiteral("desfazer apos falha na transmissao"));
        }
        try {
            m_nfe.Master().Recarregar();
        } catch (const std::exception&) {
            IgnorarFalha(kModulo, QStringLiteral("reler a nota apos falha na transmissao"));
        }
    }
    TLog::Fim(kModulo, c.passo, QStringLiteral("situacao=") + m_nfe.Situacao(), inicio);
    // A note still open may be transmitted again.
    if (m_nfe.Aberta()) m_nfe.LiberarTransmissao();
    // Null, not empty, means that nothing failed: an exception with an empty message gives an
    // empty but non-null string and is still raised.
    if (!erro.isNull()) throw EEdicaoNFe(erro);
    return fecha;
}

// Goes from the checks through the build to the confirmation, and returns false at each point
// where the run stops without an error. Each check comes before the step it protects, so a refused
// status never reaches the engine.
bool TTransmissaoNFe::executar(Contexto& c)
{
    if (!m_nfe.Abertura().transmitir) return false;
    // Pending edits of the form first: the note goes out as stored.
    if (m_nfe.Master().EmEdicao()) m_nfe.GravarMaster();
    if (m_nfe.Item().EmEdicao()) m_nfe.GravarItem();
    // Reread after saving, so the status check and the build work on what the database holds and
    // not on older values in the form.
    m_nfe.Master().Recarregar();
    m_nfe.RecarregarItens();
    const QString situacao = m_nfe.Situacao();
    // Only an open note, or one signed in contingency, is transmitted.
    if (situacao != QLatin1String("1") && situacao != QLatin1String("7")) {
        TLog::Aviso(kModulo, QStringLiteral("transmissao abortada"), QStringLiteral("situacao ") + situacao);
        return false;
    }
    // Must come before the contingency tests below, since it is what sets m_formaEmissao.
    if (!configurar(true)) return false;
    // A note in status 7 may leave only when the emission form is back to 0. With any other form
    // it is already signed and stored, and signing it again would gain nothing.
    if (m_formaEmissao != 0 && situacao == QLatin1String("7")) {
        TLog::Aviso(kModulo, QStringLiteral("transmissao abortada"),
                    QStringLiteral("nota ja transmitida em contingencia (situacao 7)"));
        TDialogo::Avisar(kModulo, u("Nota já foi transmitida em modo de CONTINGÊNCIA!!!"));
        return false;
    }

    TEditorRegistro& m = m_nfe.Master();
    // The engine outlives the run, and the later steps read the note at index 0; a note left from
    // an earlier run would be taken for this one.
    m_motor->NotasFiscais().Clear();
    if (situacao == QLatin1String("7")) {
        // Signed while in contingency: sent as stored, so its key stays the printed one.
        TLog::Passo(kModulo, QStringLiteral("carregar XML de contingencia"), QStringLiteral("chave=") + m.Texto("CHAVE"));
        // An XML that cannot be loaded ends the run here, before anything is sent, and the row
        // keeps its status 7.
        if (!m_motor->NotasFiscais().LoadFromString(m.TextoCru(QStringLiteral("XML"))))
            throw EEdicaoNFe(u("O XML gravado desta nota em contingência não pôde ser lido."));
        logNotaMontada();
    } else {
        TLog::Passo(kModulo, QStringLiteral("montar XML"),
                    QStringLiteral("finalidade=") + m.Texto(QStringLiteral("FINALIDADE")) + QStringLiteral(" cliente=") +
                        m.Texto(QStringLiteral("ID_CLIENTE")));
        TMontagemNFe montagem(m_nfe.Dados());
        montagem.DefinirEditor(&m_nfe);
        montagem.Modo = TModoMontagemNFe::Gravar;
        NotaFiscal& nota = montagem.MontaNFe(*m_motor, c.codigo, c.numero);
        logNotaMontada();

        // The flag is known only after the build. The block comes before the key is stored, so a
        // refused return leaves the row without a new key. With the date at 01/09/2026, a run on
        // 31/08/2026 warns and continues, while one on 01/09/2026 stops.
        if (montagem.FDevolSemRefItem) {
            TLog::Aviso(kModulo, QStringLiteral("devolucao sem item de origem"),
                        QStringLiteral("a partir de 01/09/2026 a Sefaz recusa (rejeicao 321)"));
            if (m_servicos.Hoje() >= DataRecusaDevolucaoSemItem()) {
                TDialogo::Avisar(kModulo, u(kBloqueioDevolucao));
                return false;
            }
            TDialogo::Avisar(kModulo, u(kAvisoDevolucao));
        }

        // The key and the XML are stored as soon as the note is built the first time.
        if (m.Texto(QStringLiteral("CHAVE")).isEmpty()) {
            m_nfe.EditarMaster();
            // Skips the three letters "NFe" that begin the identifier, leaving the bare key;
            // documentoDe adds them again.
            m.Define(QStringLiteral("CHAVE"), nota.NFe().infNFe.ID.trimmed().mid(3));
            m.Define(QStringLiteral("XML"), nota.XMLOriginal());
            m.Postar();
            // Committed before the send, so the rollback in Transmitir cannot take the key away if
            // the sending fails.
            m_nfe.Dados().Commit();
        }

        if (m_formaEmissao != 0) {
            // Contingency: signed and stored, nothing sent; the DANFE is printed from the panel.
            nota.Assinar();
            m_nfe.EditarMaster();
            m.Define(QStringLiteral("CHAVE"), nota.NFe().infNFe.ID.trimmed().mid(3));
            m.Define(QStringLiteral("XML"), nota.XMLAssinado());
            m.Define(QStringLiteral("SITUACAO"), QStringLiteral("7"));
            m.Postar();
            m_nfe.Dados().Commit();
            TLog::Info(kModulo, QStringLiteral("nota em contingencia"),
                       QStringLiteral("chave=") + m.Texto(QStringLiteral("CHAVE")));
            return false;
        }
    }

    // The key and XML are already committed by now. Declining only leaves the note unsent, with
    // its status unchanged, and it can be transmitted later.
    if (!TDialogo::Confirmar(kModulo, u("Deseja Enviar a NFe ?"))) return false;
    return enviar(c);
}

// Sends the note and maps the dispatched action to a row outcome. Actions that settle nothing
// leave the switch and end in semResposta.
bool TTransmissaoNFe::enviar(Contexto& c)
{
    TLog::Passo(kModulo, QStringLiteral("enviar a Sefaz"),
                QStringLiteral("lote=") + QString::number(c.codigo) + QStringLiteral(" sincrono=S"));
    TTransmissorNFCe transmissor(m_motor.get());
    TResultadoTransmissaoNFCe r;
    // The work writes to r by reference, so Aguardar must not return before it finishes. A
    // replacement that returned early would leave the lines below reading an unfilled result.
    m_servicos.Aguardar(TdmNFe::TextoStatus(TStatusFiscNFe::stNFeRecepcao),
                        [&] { r = transmissor.Enviar(QString::number(c.codigo), false, true); });
    // When the transmitter has already consulted a duplicate, cStat and xMotivo hold the
    // consultation's answer and the send's own are kept apart. A send answered 204 whose
    // consultation says 100 is logged as 204 here and as 100 in the next entry.
    const int cStatEnvio = r.ConsultouDuplicidade ? r.cStatEnvio : r.cStat;
    const QString motivoEnvio = r.ConsultouDuplicidade ? r.xMotivoEnvio : r.xMotivo;
    TLog::Info(kModulo, QStringLiteral("retorno Sefaz"),
               QStringLiteral("cStat=") + QString::number(cStatEnvio) + QLatin1Char(' ') + motivoEnvio);
    if (r.ConsultouDuplicidade)
        TLog::Info(kModulo, QStringLiteral("consulta da duplicidade"),
                   QStringLiteral("cStat=") + QString::number(r.cStat) + QLatin1Char(' ') + r.xMotivo);

    const TRetornoNFe doc = documentoDe(r);

    switch (r.Acao) {
    case desp::TAcaoNFCe::Autorizada: {
        // The row takes the authorisation before the file is written, and a file failure is only
        // logged. If it escaped, Transmitir would report an authorised note as failed.
        const bool fecha = m_nfe.ResultadoAutorizado(doc);
        try {
            if (m_motor->NotasFiscais().Count() > 0) m_motor->NotasFiscais().Items(0).GravarXML();
        } catch (const std::exception& e) {
            TLog::Aviso(kModulo, QStringLiteral("gravar arquivo XML"), QString::fromUtf8(e.what()));
        }
        return fecha;
    }
    case desp::TAcaoNFCe::Denegada:
        return m_nfe.ResultadoDenegado(doc);
    case desp::TAcaoNFCe::Cancelada:
        // This consultation only feeds the log; the row takes the reason from the send.
        if (!r.ConsultouDuplicidade) {
            const TResultadoTransmissaoNFCe q = consultar();
            TLog::Info(kModulo, QStringLiteral("consulta da nota cancelada"),
                       QStringLiteral("cStat=") + QString::number(q.cStat) + QLatin1Char(' ') + q.xMotivo);
        }
        return m_nfe.ResultadoCancelado(r.xMotivo);
    case desp::TAcaoNFCe::Duplicidade: {
        // Carries the send's code and reason instead of the consultation's, and no protocol, since
        // nothing was authorised.
        TRetornoNFe d;
        d.cStat = cStatEnvio;
        d.motivo = motivoEnvio;
        return m_nfe.ResultadoDuplicidade(d);
    }
    case desp::TAcaoNFCe::Inutilizada:
        return m_nfe.ResultadoInutilizado(r.xMotivo);
    case desp::TAcaoNFCe::Rejeitada:
        // The NF-e reads 613 (the key differs from the one the authority holds for the number) as
        // a duplicate: settled by consulting the note's own key.
        if (r.cStat == 613) return consultarDuplicidade(c, r);
        // A rejection is shown as such only with both a code and a reason. Code 0 or a blank
        // reason says nothing about the note's fate, so it is treated as no answer and consulted.
        if (r.cStat != 0 && !r.xMotivo.trimmed().isEmpty()) {
            MostraRejeicao(r.cStat, r.xMotivo);
            return false;
        }
        return semResposta(c, r);
    // Nothing is consulted here. The exception ends in Transmitir, which undoes the open
    // transaction and raises the message again.
    case desp::TAcaoNFCe::RejeitadaLocal:
        // Refused before reaching the authority (schema, signature, certificate, TLS).
        throw EEdicaoNFe(r.TextoErro.isEmpty() ? r.xMotivo : r.TextoErro);
    // The note's fate is unknown for these three, so they share the consultation after the switch.
    case desp::TAcaoNFCe::FalhaComunicacao:
    case desp::TAcaoNFCe::Consultar:
    case desp::TAcaoNFCe::Reenviar:
        break;
    }
    return semResposta(c, r);
}

// Asks the authority about the note under the same modal wait as the send. It changes no row;
// callers decide what the answer means.
TResultadoTransmissaoNFCe TTransmissaoNFe::consultar()
{
    TTransmissorNFCe transmissor(m_motor.get());
    TResultadoTransmissaoNFCe q;
    m_servicos.Aguardar(TdmNFe::TextoStatus(TStatusFiscNFe::stNFeConsulta),
                        [&] { q = transmissor.Consultar(QString()); });
    return q;
}

// Settles a 613 by joining the send's answer with a fresh consultation and letting the shared
// dispatch judge both.
bool TTransmissaoNFe::consultarDuplicidade(Contexto&, const TResultadoTransmissaoNFCe& envio)
{
    const TResultadoTransmissaoNFCe q = consultar();
    TLog::Info(kModulo, QStringLiteral("consulta da duplicidade"),
               QStringLiteral("cStat=") + QString::number(q.cStat) + QLatin1Char(' ') + q.xMotivo);
    // The 613 goes in as the send's half, since the dispatch weighs the consultation against the
    // answer that prompted it.
    desp::TRetornoEnvioNFCe e;
    e.cStatEnvio = envio.cStat;
    e.xMotivoEnvio = envio.xMotivo;
    const desp::TRetornoConsultaNFCe consulta = TTransmissorNFCe::ComoConsulta(q);
    const desp::TDesfechoNFCe d = desp::DespacharConsultaDuplicidade(e, consulta);
    const TRetornoNFe doc = documentoDe(q);
    switch (d.Acao) {
    case desp::TAcaoNFCe::Autorizada:
        return m_nfe.ResultadoAutorizado(doc);
    case desp::TAcaoNFCe::Cancelada:
        return m_nfe.ResultadoCancelado(q.xMotivo);
    case desp::TAcaoNFCe::Duplicidade: {
        // Already consulted: the row takes the duplicate with the send's reason.
        TRetornoNFe dup;
        dup.motivo = envio.xMotivo;
        return m_nfe.ResultadoDuplicidade(dup);
    }
    // The message explains the send's refusal, not the consultation's answer, which is found in
    // the log.
    default:
        // An authorisation without proof: nothing is known yet, the row stays open.
        MostraRejeicao(envio.cStat, envio.xMotivo);
        return false;
    }
}

// Finds out what became of a note whose send brought no usable answer. The note may have been
// authorised although the reply was lost, so the consultation comes before any refusal is shown.
bool TTransmissaoNFe::semResposta(Contexto& c, const TResultadoTransmissaoNFCe& envio)
{
    const TResultadoTransmissaoNFCe q = consultar();
    TLog::Info(kModulo, QStringLiteral("consulta sem retorno"),
               QStringLiteral("cStat=") + QString::number(q.cStat) + QLatin1Char(' ') + q.xMotivo);
    const desp::TRetornoConsultaNFCe consulta = TTransmissorNFCe::ComoConsulta(q);
    const desp::TDesfechoNFCe d = desp::DespacharChaveGravada(consulta, true);
    const TRetornoNFe doc = documentoDe(q);
    switch (d.Acao) {
    case desp::TAcaoNFCe::Autorizada: {
        // Here the file is written before the row outcome, and again its failure is only logged,
        // so the authorisation still reaches the row.
        try {
            if (m_motor->NotasFiscais().Count() > 0) m_motor->NotasFiscais().Items(0).GravarXML();
        } catch (const std::exception& e) {
            TLog::Aviso(kModulo, QStringLiteral("gravar arquivo XML"), QString::fromUtf8(e.what()));
        }
        const bool fecha = m_nfe.ResultadoAutorizado(doc);
        // The number is published and success announced only if the row really ended in 2 or 7
        // after the outcome. Otherwise NumNFe() stays "0".
        if (m_nfe.Situacao() == QLatin1String("2") || m_nfe.Situacao() == QLatin1String("7")) {
            m_numNFe = c.numero;
            TDialogo::Informar(u("Informação "), u("Nota Fiscal trasmitida com sucesso \r\nse cliente tiver email "
                                                   "cadastrado a nota sera enviada \r\nautomaticamente"));
        }
        return fecha;
    }
    case desp::TAcaoNFCe::Cancelada:
        return m_nfe.ResultadoCancelado(q.xMotivo);
    case desp::TAcaoNFCe::Denegada:
        return m_nfe.ResultadoDenegado(doc);
    default:
        // Explains the send's result, whose code may be 0; the row is left as it was.
        MostraRejeicao(envio.cStat, envio.xMotivo);
        return false;
    }
}

void TTransmissaoNFe::logNotaMontada()
{
    // Without this test the access to index 0 would fail when the engine holds no note.
    if (m_motor->NotasFiscais().Count() == 0) return;
    const TNFe& n = m_motor->NotasFiscais().Items(0).NFe();
    // The placeholders are filled in order: number and series, then the eight texts for %3 to %10
    // in a single call, then the item count. A new field must keep that order in both the pattern
    // and the arguments.
    TLog::Info(kModulo, QStringLiteral("nota montada"),
               QStringLiteral("nNF=%1 serie=%2 natOp=%3 idDest=%4 indFinal=%5 UFemit=%6 | dest=%7 UFdest=%8 "
                              "indIEDest=%9 IE=%10 itens=%11")
                   .arg(n.Ide.nNF)
                   .arg(n.Ide.serie)
                   .arg(n.Ide.natOp, pcnConversaoNFe::DestinoOperacaoToStr(n.Ide.idDest), pcnConversaoNFe::ConsumidorFinalToStr(n.Ide.indFinal),
                        n.Emit.EnderEmit.UF, n.Dest.CNPJCPF, n.Dest.EnderDest.UF, FiscDFe::Conversao::indIEDestToStr(n.Dest.indIEDest),
                        n.Dest.IE)
                   .arg(n.Det.Count()));
}

// Builds the translated description, the suggested action if there is one, and a line such as "SP
// para RJ (interestadual) - CFOP 6102 - cliente nao contribuinte - consumidor final: sim". With no
// note in the engine that line is left out.
QString TTransmissaoNFe::TextoRejeicao(int cStat, const QString& xMotivo)
{
    const TMensagemSEFAZ m = uTradutorRetornoSEFAZ::TraduzirCStat(cStat, xMotivo);
    QString texto = m.Descricao;
    if (!m.AcaoSugerida.isEmpty()) texto += QStringLiteral("\r\n") + m.AcaoSugerida;
    if (m_motor->NotasFiscais().Count() > 0) {
        const TNFe& n = m_motor->NotasFiscais().Items(0).NFe();
        QString linha = n.Emit.EnderEmit.UF + QStringLiteral(" para ") + n.Dest.EnderDest.UF + QStringLiteral(" (") +
                        (n.Ide.idDest == TpcnDestinoOperacao::doInterna ? QStringLiteral("interna")
                                                                         : QStringLiteral("interestadual")) +
                        QStringLiteral(")");
        QStringList cfops;
        for (int i = 0; i < n.Det.Count(); ++i) {
            const QString cfop = n.Det[i].Prod.CFOP.trimmed();
            // Repeated and blank codes are skipped and the items' order is kept: 5102, 5405, 5102
            // gives "5102, 5405". If none remains, the CFOP part is omitted.
            if (!cfop.isEmpty() && !cfops.contains(cfop)) cfops << cfop;
        }
        if (!cfops.isEmpty()) linha += QStringLiteral(" - CFOP ") + cfops.join(QStringLiteral(", "));
        // Any kind other than contributor or exempt is worded as non-contributor.
        const QString cliente = n.Dest.indIEDest == TindIEDest::inContribuinte ? QStringLiteral("contribuinte")
                                : n.Dest.indIEDest == TindIEDest::inIsento     ? QStringLiteral("isento de IE")
                                                                               : QStringLiteral("nao contribuinte");
        linha += QStringLiteral(" - cliente ") + cliente + QStringLiteral(" - consumidor final: ") +
                 (n.Ide.indFinal == TpcnConsumidorFinal::cfConsumidorFinal ? QStringLiteral("sim")
                                                                           : QStringLiteral("nao"));
        texto += QStringLiteral("\r\n") + linha;
    }
    return texto;
}

// Only reports; the row is not touched. The log keeps the authority's own code and reason, while
// the user sees the translated title and text.
void TTransmissaoNFe::MostraRejeicao(int cStat, const QString& xMotivo)
{
    const TMensagemSEFAZ m = uTradutorRetornoSEFAZ::TraduzirCStat(cStat, xMotivo);
    TLog::Aviso(kModulo, QStringLiteral("nota nao autorizada"),
                QStringLiteral("cStat=") + QString::number(cStat) + QLatin1Char(' ') + xMotivo);
    TDialogo::Avisar(m.Titulo, TextoRejeicao(cStat, xMotivo));
}
