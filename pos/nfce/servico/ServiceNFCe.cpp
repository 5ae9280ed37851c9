#include "pos/nfce/servico/ServiceNFCe.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/FbCliente.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/GravacaoAdiada.h"
#include "fiscal/nfe/engine/RegrasCFOPNotasFiscais.h"
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"
#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"
#include "fiscal/nfe/services/NFeInutilizacao.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/registro/RegistroNFCe.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

const QString kModulo = QStringLiteral("ServiceNFCe");

// Attempts of one update that meets a row held by another transaction (about 2 s in all).
constexpr int kTentativasConflito = 9;

QString classe(const std::exception& e)
{
    return TFilaTransmissaoNFCe::NomeClasse(e);
}

// The engine's waits and time-outs cut to fit the deadline of one retransmission (send, the
// result query a synchronous send may still need, and the consultation of a duplicate), and put
// back afterwards: the engine may be the program's own.
class PrazoDoMotor
{
public:
    explicit PrazoDoMotor(TFiscNFe& motor) : m_ws(motor.Configuracoes().WebServices())
    {
        m_timeOut = m_ws.TimeOut();
        m_aguardar = m_ws.AguardarConsultaRet();
        m_intervalo = m_ws.IntervaloTentativas();
        m_tentativas = m_ws.Tentativas();
        // send + wait + one result query + consultation: 13 + 2 + (2 + 13) + 13 = 43 s at most.
        m_ws.SetTimeOut(m_timeOut > 0 ? std::min(m_timeOut, 13000) : 13000);
        m_ws.SetAguardarConsultaRet(std::min(m_aguardar, 2000u));
        m_ws.SetIntervaloTentativas(std::min(m_intervalo, 2000u));
        m_ws.SetTentativas(1);
    }
    ~PrazoDoMotor()
    {
        m_ws.SetTimeOut(m_timeOut);
        m_ws.SetAguardarConsultaRet(m_aguardar);
        m_ws.SetIntervaloTentativas(m_intervalo);
        m_ws.SetTentativas(m_tentativas);
    }

private:
    TWebServicesConf& m_ws;
    int m_timeOut;
    unsigned m_aguardar;
    unsigned m_intervalo;
    int m_tentativas;
};

// A trace row of the service, as Trace writes it.
TLinhaLogNFCe linhaTrace(int nfce, const QString& evento, const QString& mensagem)
{
    return TLogNFCe::LinhaDiagnostico(nfce, 0, evento, mensagem, QStringLiteral("SVC_DBG"));
}

// The attempt's columns: one more attempt now, its status (kept when 0 and no text) and text.
void camposDaTentativa(int cStat, const QString& motivo, QString& campos, QVariantList& params)
{
    campos = QStringLiteral("TENTATIVAS_TRANSMISSAO = COALESCE(TENTATIVAS_TRANSMISSAO, 0) + 1, "
                            "ULTIMA_TENTATIVA = CURRENT_TIMESTAMP, ");
    if (!motivo.isEmpty()) {
        campos += QStringLiteral("ULTIMO_CSTAT = ?, ULTIMO_XMOTIVO = ?");
        params = {cStat, motivo.left(1024)};
    } else {
        campos += QStringLiteral(
            "ULTIMO_CSTAT = CASE WHEN CAST(? AS INTEGER) <> 0 THEN CAST(? AS INTEGER) ELSE ULTIMO_CSTAT END");
        params = {cStat, cStat};
    }
}

// On a pass of the queue the document files a receipt's send writes (the processed document in
// the archive) wait for the disk off the receipt's way: the pass's deferred writer takes them
// (each named only once on disk; all of them on disk before the pass ends, when the pass releases
// it) and the engine writes through it for this receipt only, as the engine may be the
// program's own. The authorised document is stored in the receipt's row together with its
// status: a file still waiting at a crash is a copy of it.
class ArquivosDaRodada
{
public:
    ArquivosDaRodada(TFiscDFe& motor, TRodadaFila& rodada) : m_motor(motor), m_antes(motor.GravacaoAdiada())
    {
        m_motor.SetGravacaoAdiada(rodada.Objeto<std::shared_ptr<TGravacaoAdiada>>("gravacao_adiada", [] {
            return std::make_unique<std::shared_ptr<TGravacaoAdiada>>(std::make_shared<TGravacaoAdiada>());
        }));
    }
    ~ArquivosDaRodada() { m_motor.SetGravacaoAdiada(m_antes); }
    ArquivosDaRodada(const ArquivosDaRodada&) = delete;
    ArquivosDaRodada& operator=(const ArquivosDaRodada&) = delete;

private:
    TFiscDFe& m_motor;
    std::shared_ptr<TGravacaoAdiada> m_antes;
};

bool autorizado(int cStat)
{
    return cStat == 100 || cStat == 150;
}
bool cancelado(int cStat)
{
    return cStat == 101 || cStat == 151 || cStat == 155;
}

} // namespace

TServiceNFCe::TServiceNFCe(const QSqlDatabase& AConexao, TFiscNFeServicos* AFiscNFe, TDados* ADados)
    : FConexao(AConexao), FFiscNFe(AFiscNFe), FDados(ADados ? ADados : Dados)
{
    // The log writes on the service's own connection (no attachment of its own).
    FLog = std::make_unique<TLogNFCe>(*FDados, FConexao);
    TLogNFCe* log = FLog.get();
    FContingencia = std::make_unique<TContingenciaNFCe>(
        FConexao, FFiscNFe, [log](const QString& tipo, int nfce, int venda, const QString& mensagem) {
            TLinhaLogNFCe l;
            l.FkNfceMaster = nfce;
            l.FkVenda = venda;
            l.Evento = tipo;
            l.Mensagem = mensagem;
            log->Gravar(l);
        });
    FTransmissor = std::make_unique<TTransmissorNFCe>(FFiscNFe);
}

TServiceNFCe::~TServiceNFCe()
{
    ConcluirUnidade();
    FReivindicacao.reset(); // before its connection
    FReserva.reset();
    FTransmissor.reset();
    FContingencia.reset();
    FLog.reset();
}

void TServiceNFCe::Trace(int nfce, const QString& evento, const QString& mensagem)
{
    FLog->Gravar(linhaTrace(nfce, evento, mensagem));
}

bool TServiceNFCe::RepetirAposBloqueio(const std::function<int()>& unidade, int* linhas, QString* erro)
{
    // Another program's claim or pass may hold the row for a moment, and a change it commits
    // meanwhile fails this update with a conflict: tried again after a short wait, each time in a
    // new statement and transaction (the old one would meet the same conflict), so that an outcome
    // the authority gave is not half written. The statement's conditions are read again each time.
    int esperaMs = 25;
    for (int tentativa = 1;; ++tentativa) {
        try {
            const int n = unidade();
            if (linhas) *linhas = n;
            return true;
        } catch (const ErroBanco& e) {
            if (tentativa >= kTentativasConflito || e.tipo() != TipoErroBanco::Bloqueio) {
                if (erro) *erro = e.Message();
                return false;
            }
        } catch (const std::exception& e) {
            if (erro) *erro = QString::fromUtf8(e.what());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(esperaMs));
        esperaMs = std::min(esperaMs * 2, 400);
    }
}

bool TServiceNFCe::Atualizar(const QString& sql, const QVariantList& params, int* linhas, QString* erro)
{
    return RepetirAposBloqueio(
        [&] {
            QSqlQuery q(FConexao);
            if (!q.prepare(sql)) throw ErroBanco(q.lastError());
            for (const QVariant& v : params) q.addBindValue(v);
            if (!q.exec()) throw ErroBanco(q.lastError());
            return q.numRowsAffected();
        },
        linhas, erro);
}

void TServiceNFCe::BaixarEstoqueFiscal(QSqlDatabase db, int AFkNfceMaster)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT E.EXIBE_ESTOQUE_FISCAL FROM NFCE_MASTER M JOIN EMPRESA E ON E.CODIGO = "
                             "M.FKEMPRESA WHERE M.CODIGO = ?"));
    q.addBindValue(AFkNfceMaster);
    if (!q.exec()) throw ErroBanco(q.lastError(), QStringLiteral("estoque fiscal do cupom"));
    const QString fiscal = q.next() ? q.value(0).toString().trimmed().toUpper() : QString();
    q.finish();
    TDMEstoque::AtualizaEstoqueFiscal(db, QStringLiteral("NFCE"), AFkNfceMaster, QStringLiteral("S"), fiscal);
}

// ---- claim ------------------------------------------------------------------------------------

bool TServiceNFCe::Reservar(int AFkNfceMaster, bool* conflito)
{
    return Reservar(AFkNfceMaster, conflito, nullptr);
}

bool TServiceNFCe::Reservar(int AFkNfceMaster, bool* conflito, QVariantList* documento)
{
    if (conflito) *conflito = false;
    // The claim is a transaction of its own on the service's attachment (the row's page then stays
    // in one cache instead of going back and forth to a second attachment), or on an attachment of
    // its own when the connection's is not at hand.
    if (!FReserva || !FReserva->ServePara(FConexao)) {
        FReivindicacao.reset();
        FReserva.reset();
        auto c = std::make_unique<FbConexao>();
        if (!c->Adotar(FConexao)) c->Abrir(FbParametros::De(FConexao));
        FReserva = std::move(c);
        FReivindicacao = std::make_unique<FbComando>(*FReserva, TRegistroNFCe::SqlReivindicacao());
    }
    // Any failure but a lock conflict (an attachment gone, the connection opened again) makes the
    // next claim start from a new client connection and statement (dropped once the transaction,
    // declared after this, has ended).
    struct Descarte
    {
        TServiceNFCe& s;
        bool ativo = false;
        ~Descarte()
        {
            if (!ativo) return;
            s.FReivindicacao.reset();
            s.FReserva.reset();
        }
    } descarte{*this};
    FbTransacao::Opcoes o;
    o.espera = false; // a row another transaction holds fails at once
    FbTransacao t(*FReserva, o);
    try {
        t.Iniciar();
        bool reservada = false;
        if (documento) {
            // The same claim, through the connection's prepared statement, giving back the document.
            static const QString sql = TRegistroNFCe::SqlReivindicacao(
                {QStringLiteral("NUMERO"), QStringLiteral("CHAVE"), QStringLiteral("FK_VENDA"), QStringLiteral("XML"),
                 QStringLiteral("CAST(OLD.ULTIMA_TENTATIVA AS VARCHAR(30))"),
                 QStringLiteral("CAST(NEW.ULTIMA_TENTATIVA AS VARCHAR(30))")});
            const QVariantList l = TComandoNaTransacao(FConexao, *t.HandlePtr())
                                       .Executar(sql, {QVariant(QMetaType(QMetaType::QString)), AFkNfceMaster});
            reservada = !l.isEmpty() && !l.at(0).isNull();
            if (reservada) *documento = l.mid(1);
        } else {
            reservada = TRegistroNFCe::ReivindicarEnvio(*FReivindicacao, t, AFkNfceMaster);
        }
        t.Commit();
        return reservada;
    } catch (const FbErro& e) {
        t.Rollback();
        if (conflito) *conflito = e.EhConflitoDeTrava();
        descarte.ativo = !e.EhConflitoDeTrava();
        throw;
    } catch (const ErroBanco& e) {
        t.Rollback();
        const bool trava = e.tipo() == TipoErroBanco::Bloqueio;
        if (conflito) *conflito = trava;
        descarte.ativo = !trava;
        throw FbErro(e.Message(), 0, 0);
    }
}

// ---- retransmission ---------------------------------------------------------------------------

// ---- the receipt's unit after the answer -------------------------------------------------------

struct TServiceNFCe::TUnidadeRecibo
{
    int nfce = 0;
    // The outcome's columns and what they store, for its trace rows.
    bool desfecho = false;
    QString campos;
    QVariantList params;
    QString letra;
    bool fechar = false;
    bool autorizada = false;
    QString protocolo;
    bool gravarXml = false;
    qsizetype tamanhoXml = 0;
    // The attempt the caller records: its columns.
    bool tentativa = false;
    QString camposTentativa;
    QVariantList paramsTentativa;
    // The receipt's rows not written yet; the outcome's own go at `posDesfecho`.
    std::vector<TLinhaLogNFCe> linhas;
    size_t posDesfecho = 0;
};

// The receipt in hand between its steps: what the preparation left for the request and for what
// follows its answer.
struct TServiceNFCe::TEmCurso
{
    int K = 0;
    TResultadoTransmissaoNFCe r;
    // The receipt's log rows are written together: those so far before each request to the
    // authority (so they are on disk while it runs), the rest with the outcome.
    std::optional<TLogNFCe::Lote> lote;
    std::optional<ArquivosDaRodada> arquivos;
    std::optional<PrazoDoMotor> prazo;
    QElapsedTimer desdeReserva;
    QString chave;
    int venda = 0;
    QVariant tentativaAntes;   // ULTIMA_TENTATIVA before the claim
    QVariant tentativaReserva; // and as the claim wrote it
    bool pronta = false;       // the request is ready
    bool enviada = false;
    // The engine raised on the request: its class and text.
    bool falhouEnvio = false;
    QString classeFalha;
    QString textoFalha;
};

TResultadoTransmissaoNFCe TServiceNFCe::RetransmitirContingencia(int AFkNfceMaster)
{
    if (PrepararRetransmissao(AFkNfceMaster)) {
        IniciarEnvio();
        EnviarPreparada();
    }
    return ConcluirRetransmissao();
}

bool TServiceNFCe::PrepararRetransmissao(int AFkNfceMaster)
{
    // A receipt of this service still between its steps is concluded first, and an earlier
    // receipt's outcome is committed before this one is claimed.
    if (FEmCurso) (void)ConcluirRetransmissao();
    ConcluirUnidade();
    FUnidade = std::make_unique<TUnidadeRecibo>();
    FUnidade->nfce = AFkNfceMaster;
    FEmCurso = std::make_unique<TEmCurso>();
    TEmCurso& c = *FEmCurso;
    c.K = AFkNfceMaster;
    c.lote.emplace(*FLog);
    FLote = &*c.lote;
    try {
        c.pronta = Preparar(c);
    } catch (...) {
        (void)ConcluirRetransmissao();
        throw;
    }
    return c.pronta;
}

void TServiceNFCe::IniciarEnvio()
{
    if (FEmCurso && FEmCurso->pronta && !FEmCurso->enviada) FEmCurso->lote->Descarregar();
}

void TServiceNFCe::EnviarPreparada()
{
    if (!FEmCurso || !FEmCurso->pronta || FEmCurso->enviada) return;
    FEmCurso->enviada = true;
    Enviar(*FEmCurso);
}

void TServiceNFCe::LiberarPreparada()
{
    if (!FEmCurso || !FEmCurso->pronta || FEmCurso->enviada) return;
    (void)ConcluirRetransmissao();
}

void TServiceNFCe::DesfazerReserva(TEmCurso& c)
{
    c.pronta = false;
    // Nothing went out: the claim's time is put back (only while it is still this claim's), so the
    // receipt waits for nothing and the next pass, or a counter, takes it at once; its rows say so.
    int linhas = 0;
    QString erro;
    const bool ok = Atualizar(QStringLiteral("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = CAST(? AS TIMESTAMP) "
                                             "WHERE CODIGO = ? AND ULTIMA_TENTATIVA = CAST(? AS TIMESTAMP)"),
                              {c.tentativaAntes.isNull() ? QVariant(QMetaType(QMetaType::QString)) : c.tentativaAntes,
                               c.K, c.tentativaReserva},
                              &linhas, &erro);
    Trace(c.K, QStringLiteral("SVC_LIBERADA"),
          ok && linhas > 0 ? QStringLiteral("Preparada e nao enviada: reserva desfeita")
                           : QStringLiteral("Preparada e nao enviada: reserva nao desfeita ") + erro);
    c.r = TResultadoTransmissaoNFCe();
    c.r.xMotivo = QStringLiteral("Preparada e nao enviada");
    c.r.SituacaoSugerida = QLatin1Char('O');
}

TResultadoTransmissaoNFCe TServiceNFCe::ConcluirRetransmissao()
{
    if (!FEmCurso) return TResultadoTransmissaoNFCe();
    // Prepared and never sent: the request is not to go out any more.
    if (FEmCurso->pronta && !FEmCurso->enviada) DesfazerReserva(*FEmCurso);
    TEmCurso& c = *FEmCurso;
    // The engine's settings put back, then the receipt's unit closed (left open in the queue's
    // pass or written now), even when what follows the answer raises.
    struct Fim
    {
        TServiceNFCe& s;
        ~Fim()
        {
            std::unique_ptr<TEmCurso> c = std::move(s.FEmCurso);
            c->prazo.reset();
            c->arquivos.reset();
            s.FLote = nullptr;
            s.FecharUnidade(*c->lote);
        }
    } fim{*this};
    if (c.enviada) ConcluirEnvio(c);
    return c.r;
}

void TServiceNFCe::AntesDeRequisicao()
{
    if (TRodadaFila* rodada = TFilaTransmissaoNFCe::RodadaAtual()) rodada->AguardarRequisicao();
}

void TServiceNFCe::FecharUnidade(TLogNFCe::Lote& lote) noexcept
{
    try {
        if (!FUnidade) return;
        for (TLinhaLogNFCe& l : lote.Retirar()) FUnidade->linhas.push_back(std::move(l));
        TRodadaFila* rodada = TFilaTransmissaoNFCe::RodadaAtual();
        if (rodada && rodada->Conexao().connectionName() == FConexao.connectionName()) {
            // Left open for the attempt and the queue's rows; the queue concludes it.
            rodada->Adiar([this](const TRodadaFila::TPassoTransacao& passo) { return EscreverUnidade(passo); });
            FRodadaUnidade = rodada;
            return;
        }
        (void)EscreverUnidade({});
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("unidade do recibo"));
    }
}

void TServiceNFCe::ConcluirUnidade() noexcept
{
    if (!FUnidade) return;
    if (FRodadaUnidade) (void)FRodadaUnidade->Concluir();
    if (FUnidade) (void)EscreverUnidade({});
}

bool TServiceNFCe::EscreverUnidade(const std::function<void(unsigned int)>& passo) noexcept
{
    std::unique_ptr<TUnidadeRecibo> u = std::move(FUnidade);
    FRodadaUnidade = nullptr;
    if (!u) return false;
    const int K = u->nfce;
    // What goes in: a part that fails is left out and the rest tried again (an outcome that cannot
    // be stored leaves the attempt and the rows; rows that cannot be written leave the outcome and
    // the attempt, the rows then written by the log on its own).
    bool desfecho = u->desfecho;
    bool tentativa = u->tentativa;
    bool comLinhas = true;
    QString erroDesfecho;           // why the outcome was left out
    std::vector<TLinhaLogNFCe> fim; // rows of what failed on the way
    std::vector<TLinhaLogNFCe> todas;
    // The rows as written: those before the outcome, the outcome's own (by how it went), the rest.
    const auto montar = [&](bool comDesfecho, int alteradas) {
        todas.clear();
        todas.insert(todas.end(), u->linhas.begin(), u->linhas.begin() + qsizetype(u->posDesfecho));
        if (u->desfecho) {
            const QString fimDesfecho = QStringLiteral("Concluido sit=") + u->letra + QStringLiteral(" fechar=") +
                                        (u->fechar ? QStringLiteral("True") : QStringLiteral("False"));
            if (!comDesfecho) {
                todas.push_back(linhaTrace(
                    K, u->letra.isEmpty() ? QStringLiteral("SVC_APL_ERR") : QStringLiteral("SVC_APL_ERR_SIT"),
                    erroDesfecho));
                todas.push_back(linhaTrace(K, QStringLiteral("SVC_APL_FIM"), fimDesfecho));
            } else if (alteradas == 0) {
                todas.push_back(linhaTrace(K, QStringLiteral("SVC_APL_RACE"),
                                           QStringLiteral("Outra instancia ja alterou SITUACAO; abortando aplicacao")));
            } else {
                if (!u->letra.isEmpty())
                    todas.push_back(
                        linhaTrace(K, QStringLiteral("SVC_APL_SIT"),
                                   QStringLiteral("SITUACAO=") + u->letra +
                                       (u->autorizada ? QStringLiteral(" (estoque fiscal baixado)") : QString())));
                if (u->fechar)
                    todas.push_back(linhaTrace(K, QStringLiteral("SVC_APL_FECHA"), QStringLiteral("FLAG=N ABERTO=N")));
                if (!u->protocolo.isEmpty())
                    todas.push_back(linhaTrace(K, QStringLiteral("SVC_APL_PROT"), u->protocolo));
                if (u->gravarXml)
                    todas.push_back(linhaTrace(K, QStringLiteral("SVC_APL_XML"),
                                               QStringLiteral("len=") + QString::number(u->tamanhoXml)));
                todas.push_back(linhaTrace(K, QStringLiteral("SVC_APL_FIM"), fimDesfecho));
            }
        }
        todas.insert(todas.end(), u->linhas.begin() + qsizetype(u->posDesfecho), u->linhas.end());
        todas.insert(todas.end(), fim.begin(), fim.end());
    };
    bool linhasGravadas = false;
    bool passoGravado = false;
    int alteradas = 1;
    try {
        while (desfecho || tentativa || comLinhas) {
            bool falhaLinhas = false;
            QString erro;
            const bool ok = RepetirAposBloqueio(
                [&] {
                    falhaLinhas = false;
                    TransacaoDados t(FConexao);
                    const unsigned int tx = t.TransacaoCliente();
                    // Through the connection's prepared statements, or the driver's when the
                    // transaction's handle is not at hand.
                    const auto executar = [&](const QString& sql, const QVariantList& params) -> QVariantList {
                        if (tx) return TComandoNaTransacao(FConexao, tx).Executar(sql, params);
                        QSqlQuery q(FConexao);
                        if (!q.prepare(sql)) throw ErroBanco(q.lastError(), QStringLiteral("resultado do cupom"));
                        for (const QVariant& v : params) q.addBindValue(v);
                        if (!q.exec()) throw ErroBanco(q.lastError(), QStringLiteral("resultado do cupom"));
                        QVariantList l;
                        if (q.next())
                            for (int i = 0; i < q.record().count(); ++i) l << q.value(i);
                        return l;
                    };
                    int n = 1;
                    bool tentativaFeita = false;
                    if (desfecho) {
                        // One statement for the outcome and the attempt: the status guard (only a
                        // pending row changes) keeps both out of a row another program settled,
                        // whose attempt then goes alone. It gives back the company's fiscal stock
                        // setting an authorisation needs.
                        QString campos = u->campos;
                        QVariantList params = u->params;
                        if (tentativa) {
                            campos += QStringLiteral(", ") + u->camposTentativa;
                            params += u->paramsTentativa;
                        }
                        params << K;
                        const QVariantList l = executar(
                            QStringLiteral("UPDATE NFCE_MASTER SET ") + campos + QStringLiteral(" WHERE CODIGO = ?") +
                                (u->letra.isEmpty() ? QString()
                                                    : QStringLiteral(" AND SITUACAO IN ('G', 'R', 'O', 'D')")) +
                                QStringLiteral(" RETURNING CODIGO") +
                                (u->autorizada ? QStringLiteral(", (SELECT E.EXIBE_ESTOQUE_FISCAL FROM EMPRESA E WHERE "
                                                                "E.CODIGO = NFCE_MASTER.FKEMPRESA)")
                                               : QString()),
                            params);
                        if (!u->letra.isEmpty()) n = !l.isEmpty() && !l.at(0).isNull() ? 1 : 0;
                        tentativaFeita = tentativa && n > 0;
                        // As BaixarEstoqueFiscal, with the setting just read.
                        if (n > 0 && u->autorizada)
                            TDMEstoque::AtualizaEstoqueFiscal(FConexao, QStringLiteral("NFCE"), K, QStringLiteral("S"),
                                                              l.value(1).toString().trimmed().toUpper());
                    }
                    if (tentativa && !tentativaFeita)
                        (void)executar(QStringLiteral("UPDATE NFCE_MASTER SET ") + u->camposTentativa +
                                           QStringLiteral(" WHERE CODIGO = ?"),
                                       u->paramsTentativa + QVariantList{K});
                    montar(desfecho, n);
                    if (comLinhas) {
                        if (!tx) {
                            falhaLinhas = true;
                            throw ErroBanco(QSqlError(QStringLiteral("transacao sem identificador do cliente"), {},
                                                      QSqlError::TransactionError));
                        }
                        try {
                            FLog->GravarNaTransacao(FConexao, tx, todas);
                            if (passo) passo(tx);
                        } catch (const ErroBanco& e) {
                            falhaLinhas = e.tipo() != TipoErroBanco::Bloqueio;
                            throw;
                        } catch (...) {
                            falhaLinhas = true;
                            throw;
                        }
                    }
                    t.Confirma();
                    return n;
                },
                &alteradas, &erro);
            if (ok) {
                linhasGravadas = comLinhas;
                passoGravado = comLinhas && static_cast<bool>(passo);
                break;
            }
            if (falhaLinhas) {
                comLinhas = false;
            } else if (desfecho) {
                desfecho = false;
                erroDesfecho = erro;
            } else if (tentativa) {
                tentativa = false;
                fim.push_back(linhaTrace(K, QStringLiteral("SVC_TENT_ERR"), erro));
            } else {
                break;
            }
        }
        if (!linhasGravadas) {
            montar(desfecho, alteradas);
            FLog->GravarAgora(todas);
        }
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("unidade do recibo %1").arg(K));
    }
    return passoGravado;
}

bool TServiceNFCe::Preparar(TEmCurso& c)
{
    const int AFkNfceMaster = c.K;
    TLogNFCe::Lote& lote = *c.lote;
    TResultadoTransmissaoNFCe& r = c.r;
    r.SituacaoSugerida = QLatin1Char('O');
    Trace(AFkNfceMaster, QStringLiteral("SVC_INI"), QStringLiteral("RetransmitirContingencia entrou"));
    if (!FFiscNFe) {
        Trace(AFkNfceMaster, QStringLiteral("SVC_NIL_FISC"),
              QStringLiteral("FFiscNFe esta nil - configuracao incompleta"));
        r.xMotivo = QStringLiteral("FFiscNFe nil");
        return false;
    }
    // On a pass of the queue the engine is the pass's own: one connection to the authority serves
    // the pass's receipts one after the other and closes with the pass (a connection the
    // authority closed meanwhile, or one a request failed on, is replaced by a new one).
    if (TRodadaFila* rodada = TFilaTransmissaoNFCe::RodadaAtual()) {
        FFiscNFe->Configuracoes().WebServices().SetManterConexao(true);
        c.arquivos.emplace(*FFiscNFe, *rodada);
    }

    // 1. The claim, which gives back the stored document. Nothing is sent without it.
    QVariantList documento;
    try {
        bool conflito = false;
        bool reservada = false;
        try {
            reservada = Reservar(AFkNfceMaster, &conflito, &documento);
        } catch (const FbErro& e) {
            Trace(AFkNfceMaster, QStringLiteral("SVC_LOCK_ERR"), classe(e) + QStringLiteral(": ") + e.Texto());
            r.xMotivo = conflito ? QStringLiteral("Em processamento por outra instancia")
                                 : QStringLiteral("Falha ao reservar NFCE_MASTER: ") + e.Texto();
            r.EmOutraInstancia = conflito;
            return false;
        }
        if (!reservada) {
            Trace(AFkNfceMaster, QStringLiteral("SVC_RACE_SKIP"),
                  QStringLiteral("Outra instancia ja esta processando (ou SITUACAO mudou); pulando"));
            r.xMotivo = QStringLiteral("Em processamento por outra instancia");
            r.EmOutraInstancia = true;
            return false;
        }
        c.desdeReserva.start();
        Trace(AFkNfceMaster, QStringLiteral("SVC_LOCK_OK"),
              QStringLiteral("Reserva otimista adquirida (janela 1 minuto)"));
    } catch (const std::exception& e) {
        Trace(AFkNfceMaster, QStringLiteral("SVC_LOCK_ERR"),
              classe(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        r.xMotivo = QStringLiteral("Falha ao reservar NFCE_MASTER: ") + QString::fromUtf8(e.what());
        return false;
    }

    // 2. The stored document, as the claim gave it back.
    if (documento.size() < 4) {
        Trace(AFkNfceMaster, QStringLiteral("SVC_NOTFOUND"), QStringLiteral("NFCE_MASTER nao encontrada"));
        FLog->RegistrarExcecao(AFkNfceMaster, 0,
                               QStringLiteral("RetransmitirContingencia: NFCE_MASTER nao encontrada"));
        r.xMotivo = QStringLiteral("NFCE_MASTER nao encontrada");
        return false;
    }
    const QString numero = documento.at(0).toString();
    c.chave = documento.at(1).toString().trimmed();
    c.venda = documento.at(2).toInt();
    const QString& chave = c.chave;
    const int venda = c.venda;
    const QString xml = documento.at(3).isNull() ? QString() : QString::fromUtf8(documento.at(3).toByteArray());
    // ULTIMA_TENTATIVA before the claim and as the claim wrote it (texts, exact), to undo a claim
    // whose request never goes out.
    c.tentativaAntes = documento.value(4);
    c.tentativaReserva = documento.value(5);
    Trace(AFkNfceMaster, QStringLiteral("SVC_LIDO"),
          QStringLiteral("num=%1 chave_len=%2 xml_len=%3").arg(numero).arg(chave.size()).arg(xml.size()));
    if (xml.trimmed().isEmpty()) {
        Trace(AFkNfceMaster, QStringLiteral("SVC_SEM_XML"), QStringLiteral("XML vazio - sai sem enviar"));
        FLog->RegistrarAlerta(AFkNfceMaster,
                              QStringLiteral("XML vazio em NFCE_MASTER - retransmissao automatica nao consegue. "
                                             "Use F5 no Zorovezida para regenerar o XML."));
        r.xMotivo = QStringLiteral("XML vazio - requer regeneracao manual");
        r.SituacaoSugerida = QLatin1Char('G');
        return false;
    }

    c.prazo.emplace(*FFiscNFe);

    // 2b. Keys this receipt abandoned: consulted before the replacement goes out (the rows so far
    // are written before a consultation or a voiding goes to the authority). Their reads share one
    // read-only transaction (each statement sees what was committed before it began).
    struct LeituraDoRecibo
    {
        TServiceNFCe& s;
        std::optional<TLeituraPreparada> leitura;
        explicit LeituraDoRecibo(TServiceNFCe& servico) : s(servico)
        {
            try {
                leitura.emplace(s.FConexao);
                s.FLeitura = &*leitura;
            } catch (const std::exception&) {
                // Each read opens its own and reports its failure.
            }
        }
        ~LeituraDoRecibo() { s.FLeitura = nullptr; }
    };
    {
        LeituraDoRecibo leituraDoRecibo(*this);
        switch (ResolverAbandonados(AFkNfceMaster, venda, r)) {
        case TAbandonados::Adotada:
            (void)InutilizarAbandonados(AFkNfceMaster); // the replacement's number; a failure waits for the next pass
            return false;
        case TAbandonados::Pendente:
            return false;
        case TAbandonados::Livre:
            (void)InutilizarAbandonados(AFkNfceMaster); // a failure waits for the next pass
            break;
        }
    } // the reads' transaction ends before anything is sent

    // 3a. A document never signed but with its key: it may have reached the authority by
    // another road, so it is consulted, not sent.
    if (!xml.contains(QLatin1String("<Signature")) && chave.size() == 44) {
        Trace(AFkNfceMaster, QStringLiteral("SVC_SEM_ASSIN"),
              QStringLiteral("XML sem assinatura - vai consultar chave na SEFAZ"));
        try {
            FFiscNFe->NotasFiscais().Clear();
            // Whether a document was found is the count traced and tested below.
            (void)FFiscNFe->NotasFiscais().LoadFromString(xml);
            Trace(AFkNfceMaster, QStringLiteral("SVC_CONS_LOAD"),
                  QStringLiteral("NotasFiscais.Count=") + QString::number(FFiscNFe->NotasFiscais().Count()));
            // Signed before the consultation, so an authorised answer joins the signed document
            // and its protocol (nfeProc): the form the receipt is kept in once authorised.
            if (FFiscNFe->NotasFiscais().Count() > 0) FFiscNFe->NotasFiscais().Items(0).GetXMLAssinado();
            lote.Descarregar();
            AntesDeRequisicao();
            const TResultadoTransmissaoNFCe c = FTransmissor->Consultar(QString());
            r.cStat = c.cStat;
            r.xMotivo = c.xMotivo;
            r.Protocolo = c.Protocolo;
            r.Mensagem = c.Mensagem;
            r.Chave = chave;
            r.Sucesso = c.Sucesso;
            r.Comprovada = c.Comprovada;
            if (autorizado(c.cStat) && c.Comprovada) {
                r.SituacaoSugerida = QLatin1Char('T');
                // The processed document built from the proof.
                r.XMLAssinado = c.XMLAssinado;
            } else if (cancelado(c.cStat)) {
                r.SituacaoSugerida = QLatin1Char('C');
            }
            Trace(AFkNfceMaster, QStringLiteral("SVC_CONS_RES"),
                  QStringLiteral("cStat=%1 motivo=%2 prot=%3").arg(r.cStat).arg(r.xMotivo.left(80), r.Protocolo));
        } catch (const std::exception& e) {
            const QString msg = QString::fromUtf8(e.what());
            Trace(AFkNfceMaster, QStringLiteral("SVC_CONS_EX"), classe(e) + QStringLiteral(": ") + msg.left(200));
            r = TResultadoTransmissaoNFCe();
            r.xMotivo = QStringLiteral("Excecao na consulta: ") + msg.left(500);
            r.SituacaoSugerida = QLatin1Char('O');
            return false;
        }
        if (autorizado(r.cStat) && r.Comprovada) {
            FLog->RegistrarRetorno(AFkNfceMaster, venda, r.cStat, r.xMotivo, r.Chave, r.XMLAssinado);
            AplicarResultado(AFkNfceMaster, r);
            return false;
        }
        if (cancelado(r.cStat)) {
            FLog->RegistrarRetorno(AFkNfceMaster, venda, r.cStat, r.xMotivo, r.Chave, QString());
            AplicarResultado(AFkNfceMaster, r);
            return false;
        }
        Trace(AFkNfceMaster, QStringLiteral("SVC_ALERTA_F5"),
              QStringLiteral("NFCe nao consta na SEFAZ (cStat=%1). Use F5 manual.").arg(r.cStat));
        r.xMotivo = QStringLiteral("SEFAZ %1: %2. Use F5 manual.").arg(r.cStat).arg(r.xMotivo.left(100));
        r.SituacaoSugerida = QLatin1Char('O');
        if ((r.cStat == 215 || r.cStat == 217) && TentativasAtuais(AFkNfceMaster) >= 3) {
            if (Atualizar(QStringLiteral("UPDATE NFCE_MASTER SET ABERTO = 'N' WHERE CODIGO = ?"), {AFkNfceMaster}))
                Trace(AFkNfceMaster, QStringLiteral("SVC_PAUSA_FILA"),
                      QStringLiteral(
                          "NFCe marcada ABERTO=N apos 3+ cStat 215/217. F5 manual reabilita automaticamente."));
        }
        return false;
    }

    // 3b. Sent again from the stored XML.
    Trace(AFkNfceMaster, QStringLiteral("SVC_ENVIANDO"),
          QStringLiteral("Vai carregar XML assinado no Fisc e chamar Enviar"));
    FLog->RegistrarEnvio(AFkNfceMaster, venda, QStringLiteral("CT"),
                         QStringLiteral("Retransmissao em lote a partir do XML em NFCE_MASTER (chave ") + chave +
                             QStringLiteral(")"));
    try {
        FFiscNFe->NotasFiscais().Clear();
        // Whether a document was found is the count traced below (an empty batch is refused).
        (void)FFiscNFe->NotasFiscais().LoadFromString(xml);
        Trace(AFkNfceMaster, QStringLiteral("SVC_XML_LOAD_OK"),
              QStringLiteral("LoadFromString OK, count=") + QString::number(FFiscNFe->NotasFiscais().Count()));
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        Trace(AFkNfceMaster, QStringLiteral("SVC_XML_LOAD_FAIL"), classe(e) + QStringLiteral(": ") + msg);
        FLog->RegistrarExcecao(AFkNfceMaster, venda, QStringLiteral("Falha ao carregar XML no Fisc: ") + msg);
        r.xMotivo = QStringLiteral("Falha ao carregar XML: ") + msg;
        return false;
    }
    // The local check of the counter, before anything goes out: a document the authority would
    // refuse by its own rules waits, rejected, for its correction.
    {
        QString erros;
        if (!uRegrasCFOPNFCe::ValidarAntesDeEnviar(&FFiscNFe->NotasFiscais(), erros)) {
            const QString texto = QStringLiteral("Erros encontrados: ") + erros.trimmed();
            Trace(AFkNfceMaster, QStringLiteral("SVC_REGRAS"), texto.left(500));
            FLog->RegistrarExcecao(AFkNfceMaster, venda,
                                   QStringLiteral("Validacao local recusou a NFC-e; nao enviada. ") + texto);
            if (!Atualizar(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'R' WHERE CODIGO = ? AND "
                                          "SITUACAO IN ('G', 'R', 'O')"),
                           {AFkNfceMaster}))
                Trace(AFkNfceMaster, QStringLiteral("SVC_APL_ERR_SIT"), QStringLiteral("SITUACAO=R nao gravada"));
            // The same document fails the same way on every pass: after three the queue leaves it
            // (F5 in the back office builds it again and brings it back).
            if (TentativasAtuais(AFkNfceMaster) >= 3 &&
                Atualizar(QStringLiteral("UPDATE NFCE_MASTER SET ABERTO = 'N' WHERE CODIGO = ?"), {AFkNfceMaster}))
                Trace(AFkNfceMaster, QStringLiteral("SVC_PAUSA_FILA"),
                      QStringLiteral("NFCe marcada ABERTO=N apos 3+ recusas da validacao local."));
            r = TResultadoTransmissaoNFCe();
            r.xMotivo = texto.left(1024);
            r.Chave = chave;
            r.SituacaoSugerida = QLatin1Char('R');
            return false;
        }
    }
    Trace(AFkNfceMaster, QStringLiteral("SVC_PRE_ENVIAR"), QStringLiteral("Lote=1 chamando FTransmissor.Enviar"));
    // The engine's checks of the document before the request, done now: the request alone is left.
    // The rows so far are written now, so that on a pass of the queue they are off the way of the
    // request (it goes out once the worker's request before it has its answer).
    FTransmissor->VerificarEnvio();
    lote.Descarregar();
    return true;
}

void TServiceNFCe::Enviar(TEmCurso& c)
{
    try {
        c.r = FTransmissor->EnviarVerificado(QStringLiteral("1"), false, true);
    } catch (const std::exception& e) {
        // Reported with what follows the answer, on the preparing thread.
        c.falhouEnvio = true;
        c.classeFalha = classe(e);
        c.textoFalha = QString::fromUtf8(e.what());
    }
}

void TServiceNFCe::ConcluirEnvio(TEmCurso& c)
{
    const int AFkNfceMaster = c.K;
    const int venda = c.venda;
    const QString& chave = c.chave;
    TResultadoTransmissaoNFCe& r = c.r;
    if (c.falhouEnvio) {
        const QString& msg = c.textoFalha;
        Trace(AFkNfceMaster, QStringLiteral("SVC_EX_ENVIAR"), c.classeFalha + QStringLiteral(": ") + msg.left(200));
        FLog->RegistrarExcecao(AFkNfceMaster, venda, QStringLiteral("Excecao em FTransmissor.Enviar: ") + msg);
        r = TResultadoTransmissaoNFCe();
        r.xMotivo = QStringLiteral("Excecao Enviar: ") + msg.left(500);
        r.SituacaoSugerida = QLatin1Char('O');
        return;
    }
    Trace(AFkNfceMaster, QStringLiteral("SVC_POS_ENVIAR"),
          QStringLiteral("cStat=%1 motivo=%2 prot=%3").arg(r.cStat).arg(r.xMotivo.left(80), r.Protocolo));
    if (r.ConsultouDuplicidade) {
        Trace(AFkNfceMaster, QStringLiteral("SVC_DUPLICIDADE"),
              QStringLiteral("envio cStat=%1 motivo=%2; consulta da propria chave cStat=%3")
                  .arg(r.cStatEnvio)
                  .arg(r.xMotivoEnvio.left(200))
                  .arg(r.cStat));
        if (!r.ChaveCitada.isEmpty())
            FLog->RegistrarAlerta(AFkNfceMaster,
                                  QStringLiteral("Duplicidade: a SEFAZ citou a chave ") + r.ChaveCitada +
                                      QStringLiteral(" (nao gravada; a NFC-e segue com a propria chave)"));
    }
    if (r.Chave.size() != 44 && chave.size() == 44) r.Chave = chave;
    if (c.desdeReserva.elapsed() > kJanelaReservaSeg * 1000)
        Trace(AFkNfceMaster, QStringLiteral("SVC_PRAZO"),
              QStringLiteral("Envio passou da janela da reserva: %1 ms").arg(c.desdeReserva.elapsed()));
    FLog->RegistrarRetorno(AFkNfceMaster, venda, r.cStat, r.xMotivo, r.Chave, r.XMLAssinado);
    AplicarResultado(AFkNfceMaster, r);
    // "N" (no answer at all) is never a status: the receipt stays in contingency.
    if (r.SituacaoSugerida == QLatin1Char('N') || r.SituacaoSugerida.isNull()) r.SituacaoSugerida = QLatin1Char('O');
}

TServiceNFCe::TAbandonados TServiceNFCe::ResolverAbandonados(int K, int venda, TResultadoTransmissaoNFCe& r)
{
    struct Abandonado
    {
        int codigo = 0;
        int numero = 0;
        QString chave;
        QString xml;
    };
    std::vector<Abandonado> pendentes;
    try {
        std::optional<TLeituraPreparada> propria;
        TLeituraPreparada& leitura = FLeitura ? *FLeitura : propria.emplace(FConexao);
        const TLinhasLidas l = leitura.Consultar(
            QStringLiteral("SELECT CODIGO, NUMERO, CHAVE, XML FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ? "
                           "AND SITUACAO = 'P' ORDER BY CODIGO"),
            {K});
        for (std::size_t i = 0; i < l.size(); ++i)
            pendentes.push_back(
                {l[i].at(0).toInt(), l[i].at(1).toInt(), l[i].at(2).toString().trimmed(), l[i].at(3).toString()});
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        Trace(K, QStringLiteral("SVC_ABANDONO_ERR"), msg);
        r.xMotivo = QStringLiteral("Erro lendo numeros abandonados: ") + msg;
        return TAbandonados::Pendente;
    }
    for (const Abandonado& a : pendentes) {
        Trace(K, QStringLiteral("SVC_ABANDONO_CONS"),
              QStringLiteral("Consultando chave abandonada %1 (numero %2)").arg(a.chave).arg(a.numero));
        TResultadoTransmissaoNFCe c;
        bool daAutoridade = false;
        try {
            FFiscNFe->NotasFiscais().Clear();
            // Whether the document was found is the count checked here.
            (void)FFiscNFe->NotasFiscais().LoadFromString(a.xml);
            if (FFiscNFe->NotasFiscais().Count() > 0 && a.chave.size() == 44) {
                FLog->DescarregarLote();
                AntesDeRequisicao();
                c = FTransmissor->Consultar(QString());
                daAutoridade =
                    uProvaAutorizacaoNFCe::LerResposta(FFiscNFe->WebServices().Consulta().RetWS()).DaAutoridade;
            }
        } catch (const std::exception& e) {
            Trace(K, QStringLiteral("SVC_ABANDONO_EX"),
                  classe(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()).left(200));
        }
        auto marcar = [&](const QString& situacao) {
            QString erro;
            if (!Atualizar(
                    QStringLiteral("UPDATE NFCE_NUMERO_ABANDONADO SET SITUACAO = ?, ULTIMO_CSTAT = ?, MOTIVO = ?, "
                                   "DH_ATUALIZACAO = CURRENT_TIMESTAMP WHERE CODIGO = ? AND SITUACAO = 'P'"),
                    {situacao, c.cStat, c.xMotivo.left(1024), a.codigo}, nullptr, &erro))
                Trace(K, QStringLiteral("SVC_ABANDONO_ERR"), erro);
        };
        if (c.Comprovada) {
            // The abandoned document is the receipt: its number, key, protocol and processed
            // document come back; the replacement, never sent, is abandoned for voiding.
            try {
                TransacaoDados t(FConexao);
                QSqlQuery q(FConexao);
                q.prepare(QStringLiteral(
                    "INSERT INTO NFCE_NUMERO_ABANDONADO (CODIGO, FK_NFCE_MASTER, NUMERO, SERIE, CHAVE, XML, SITUACAO, "
                    "MOTIVO, DH_REGISTRO, DH_ATUALIZACAO) "
                    "SELECT NEXT VALUE FOR GEN_NFCE_NUMERO_ABANDONADO_ID, CODIGO, NUMERO, SERIE, CHAVE, XML, 'I', ?, "
                    "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP FROM NFCE_MASTER WHERE CODIGO = ? AND NUMERO <> ? "
                    "AND SITUACAO IN ('G', 'R', 'O', 'D')"));
                q.addBindValue(QStringLiteral("Substituta nunca enviada: a chave %1 foi autorizada").arg(a.chave));
                q.addBindValue(K);
                q.addBindValue(a.numero);
                if (!q.exec()) throw ErroBanco(q.lastError(), QStringLiteral("numero da substituta"));
                QSqlQuery u(FConexao);
                u.prepare(QStringLiteral(
                    "UPDATE NFCE_MASTER SET NUMERO = ?, CNF = ?, CHAVE = ?, XML = ?, PROTOCOLO = ?, SITUACAO = 'T', "
                    "FLAG = 'N', ABERTO = 'N', FLAG_CONTINGENCIA = 'N', ULTIMO_CSTAT = ?, ULTIMO_XMOTIVO = ?, "
                    "ULTIMA_TENTATIVA = CURRENT_TIMESTAMP WHERE CODIGO = ? AND SITUACAO IN ('G', 'R', 'O', 'D')"));
                u.addBindValue(a.numero);
                u.addBindValue(a.chave.mid(35, 8));
                u.addBindValue(a.chave);
                u.addBindValue(c.XMLAssinado);
                u.addBindValue(c.Protocolo.trimmed().left(20));
                u.addBindValue(c.cStat);
                u.addBindValue(QStringLiteral("Autorizado o uso da NFCe (chave consultada apos envio sem resposta)."));
                u.addBindValue(K);
                if (!u.exec()) throw ErroBanco(u.lastError(), QStringLiteral("recibo autorizado na consulta"));
                if (u.numRowsAffected() == 0) {
                    Trace(K, QStringLiteral("SVC_APL_RACE"),
                          QStringLiteral("Outra instancia ja alterou SITUACAO; abortando aplicacao"));
                    r.xMotivo = QStringLiteral("Em processamento por outra instancia");
                    return TAbandonados::Pendente;
                }
                u.finish();
                BaixarEstoqueFiscal(FConexao, K);
                QSqlQuery m(FConexao);
                m.prepare(
                    QStringLiteral("UPDATE NFCE_NUMERO_ABANDONADO SET SITUACAO = 'A', PROTOCOLO = ?, ULTIMO_CSTAT = ?, "
                                   "DH_ATUALIZACAO = CURRENT_TIMESTAMP WHERE CODIGO = ?"));
                m.addBindValue(c.Protocolo.trimmed().left(20));
                m.addBindValue(c.cStat);
                m.addBindValue(a.codigo);
                if (!m.exec()) throw ErroBanco(m.lastError(), QStringLiteral("numero abandonado autorizado"));
                t.Confirma();
            } catch (const std::exception& e) {
                Trace(K, QStringLiteral("SVC_ABANDONO_ERR"),
                      classe(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                r.xMotivo = QStringLiteral("Falha ao gravar a chave autorizada: ") + QString::fromUtf8(e.what());
                return TAbandonados::Pendente;
            }
            FLog->RegistrarAlerta(
                K, QStringLiteral("Chave %1 (numero %2) autorizada na consulta apos envio sem resposta: ela e o recibo "
                                  "da venda; o numero da substituta, nunca enviada, vai para inutilizacao.")
                       .arg(a.chave)
                       .arg(a.numero));
            FLog->RegistrarRetorno(K, venda, c.cStat, c.xMotivo, a.chave, c.XMLAssinado);
            r = c;
            r.Chave = a.chave;
            r.Sucesso = true;
            r.SituacaoSugerida = QLatin1Char('T');
            return TAbandonados::Adotada;
        }
        if (daAutoridade && c.cStat == 217) {
            Trace(
                K, QStringLiteral("SVC_ABANDONO_AUSENTE"),
                QStringLiteral("Chave %1 nao consta na SEFAZ: numero %2 para inutilizacao").arg(a.chave).arg(a.numero));
            marcar(QStringLiteral("I"));
            continue;
        }
        if (daAutoridade &&
            (cancelado(c.cStat) || c.cStat == 110 || c.cStat == 301 || c.cStat == 302 || c.cStat == 303)) {
            // The number is used at the authority (cancelled or denied): nothing to void.
            marcar(QStringLiteral("C"));
            continue;
        }
        Trace(K, QStringLiteral("SVC_ABANDONO_PENDENTE"),
              QStringLiteral("Chave %1 sem resposta utilizavel (cStat=%2): a substituta espera")
                  .arg(a.chave)
                  .arg(c.cStat));
        r = TResultadoTransmissaoNFCe();
        r.xMotivo =
            QStringLiteral("Chave abandonada %1 ainda nao consultada; a NFC-e substituta nao foi enviada").arg(a.chave);
        r.SituacaoSugerida = QLatin1Char('O');
        return TAbandonados::Pendente;
    }
    return TAbandonados::Livre;
}

int TServiceNFCe::InutilizarAbandonados(int K)
{
    struct Numero
    {
        int codigo = 0;
        int nfce = 0;
        int numero = 0;
        QString chave;
    };
    std::vector<Numero> numeros;
    try {
        std::optional<TLeituraPreparada> propria;
        TLeituraPreparada& leitura = FLeitura ? *FLeitura : propria.emplace(FConexao);
        // The receipt's own, and those of receipts no longer pending (no pass comes back to them:
        // a voiding that got no answer after the receipt was settled).
        const TLinhasLidas l = leitura.Consultar(
            QStringLiteral(
                "SELECT FIRST 20 a.CODIGO, a.FK_NFCE_MASTER, a.NUMERO, a.CHAVE FROM NFCE_NUMERO_ABANDONADO a "
                "LEFT JOIN NFCE_MASTER m ON m.CODIGO = a.FK_NFCE_MASTER WHERE a.SITUACAO = 'I' "
                "AND (CAST(? AS INTEGER) = 0 OR a.FK_NFCE_MASTER = ? OR m.SITUACAO IS NULL "
                "OR m.SITUACAO NOT IN ('G', 'R', 'O')) ORDER BY a.CODIGO"),
            {K, K});
        for (std::size_t i = 0; i < l.size(); ++i)
            numeros.push_back(
                {l[i].at(0).toInt(), l[i].at(1).toInt(), l[i].at(2).toInt(), l[i].at(3).toString().trimmed()});
    } catch (const std::exception& e) {
        Trace(K, QStringLiteral("SVC_INUT_ERR"), QString::fromUtf8(e.what()));
        return 0;
    }
    int inutilizados = 0;
    for (const Numero& n : numeros) {
        if (n.chave.size() != 44) {
            // The issuer, year, model and series come from the key; a number without one waits for
            // the operator.
            Trace(n.nfce, QStringLiteral("SVC_INUT_SEM_CHAVE"),
                  QStringLiteral("Numero %1 sem chave: inutilize pelo painel").arg(n.numero));
            continue;
        }
        TNFeInutilizacao& s = FFiscNFe->WebServices().Inutilizacao();
        FLog->DescarregarLote();
        AntesDeRequisicao();
        try {
            FFiscNFe->WebServices().Inutiliza(
                n.chave.mid(6, 14), QStringLiteral("Numero abandonado apos envio sem resposta da SEFAZ"),
                n.chave.mid(2, 2).toInt(), n.chave.mid(20, 2).toInt(), n.chave.mid(22, 3).toInt(), n.numero, n.numero);
        } catch (const std::exception& e) {
            Trace(n.nfce, QStringLiteral("SVC_INUT_EX"),
                  classe(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()).left(200));
        }
        const int cStat = s.cStat();
        // 102 voided now; 206 and 563 voided before.
        const bool feito = cStat == 102 || cStat == 206 || cStat == 563;
        QString erro;
        if (!Atualizar(
                QStringLiteral(
                    "UPDATE NFCE_NUMERO_ABANDONADO SET SITUACAO = ?, ULTIMO_CSTAT = ?, PROTOCOLO = ?, MOTIVO = ?, "
                    "DH_ATUALIZACAO = CURRENT_TIMESTAMP WHERE CODIGO = ? AND SITUACAO = 'I'"),
                {feito ? QStringLiteral("V") : QStringLiteral("I"), cStat, feito ? s.Protocolo().left(20) : QString(),
                 s.xMotivo().left(1024), n.codigo},
                nullptr, &erro))
            Trace(n.nfce, QStringLiteral("SVC_INUT_ERR"), erro);
        Trace(n.nfce, QStringLiteral("SVC_INUT"),
              QStringLiteral("Numero %1: cStat=%2 %3").arg(n.numero).arg(cStat).arg(s.xMotivo().left(100)));
        if (feito) {
            ++inutilizados;
            FLog->RegistrarAlerta(n.nfce, QStringLiteral("Numero %1 (chave %2) inutilizado na SEFAZ, protocolo %3.")
                                              .arg(n.numero)
                                              .arg(n.chave, s.Protocolo()));
        }
    }
    return inutilizados;
}

void TServiceNFCe::AplicarResultado(int K, const TResultadoTransmissaoNFCe& R)
{
    Trace(K, QStringLiteral("SVC_APL_INI"),
          QStringLiteral("cStat=%1 prot=%2 xml_len=%3").arg(R.cStat).arg(R.Protocolo).arg(R.XMLAssinado.size()));
    QString letra;
    bool fechar = false;
    if (R.ConsultouDuplicidade) {
        // Settled by the consultation of the document's own key, by the one outcome rule the
        // checkout shares.
        uDespachoRetornoNFCe::TRetornoEnvioNFCe envio;
        envio.cStatEnvio = R.cStatEnvio;
        envio.xMotivoEnvio = R.xMotivoEnvio;
        uDespachoRetornoNFCe::TRetornoConsultaNFCe consulta;
        consulta.Respondeu = R.cStat != 0;
        consulta.cStat = R.cStat;
        consulta.xMotivo = R.xMotivo;
        consulta.Protocolo = R.Protocolo;
        consulta.Comprovada = R.Comprovada;
        const uDespachoRetornoNFCe::TDesfechoNFCe d =
            uDespachoRetornoNFCe::DespacharConsultaDuplicidade(envio, consulta);
        letra = d.Situacao;
        fechar = d.Fecha;
    } else {
        switch (R.cStat) {
        case 0:
            break;
        case 100:
        case 150:
            // Authorised only with its proof; otherwise the fate stays unknown and the row pending.
            if (R.Comprovada) {
                letra = QStringLiteral("T");
                fechar = true;
            } else {
                Trace(K, QStringLiteral("SVC_SEM_PROVA"),
                      QStringLiteral("cStat=%1 sem protocolo desta chave e deste documento").arg(R.cStat));
            }
            break;
        case 101:
        case 135:
        case 151:
        case 155:
        case 218:
            letra = QStringLiteral("C");
            fechar = true;
            break;
        case 110:
        case 301:
        case 302:
        case 303:
            letra = QStringLiteral("X");
            fechar = true;
            break;
        case 204:
        case 539:
            // A duplicate the transmitter could not settle: left pending, the next pass consults.
            break;
        default:
            letra = QStringLiteral("R");
            if (TentativasAtuais(K) >= 3) {
                fechar = true;
                Trace(
                    K, QStringLiteral("SVC_PAUSA_FILA"),
                    QStringLiteral(
                        "Rejeicao persistente cStat=%1 apos 3+ tentativas. Marcando ABERTO=N. Use F5 manual para reativar.")
                        .arg(R.cStat));
            }
            break;
        }
    }

    // The outcome is one unit of work: the status (with the receipt's items leaving fiscal stock
    // on an authorisation, as at the counter: the status guard lets only the program that turns
    // the row "T" move the stock), the closing, the protocol, the key and the processed document
    // are all stored, or none (tried again as a whole after a lock conflict). A row another
    // program settled first is left as that program stored it.
    const bool autorizada = letra == QLatin1String("T");
    // Nothing of an authorisation without proof is stored (its protocol or processed document).
    const bool semProva = autorizado(R.cStat) && !R.Comprovada;
    const QString protocolo = semProva ? QString() : R.Protocolo.trimmed();
    const bool gravarChave = R.Chave.size() == 44;
    // The stored document changes only for the processed one (NFe + protNFe): any other answer
    // leaves the document as it was sent.
    const bool gravarXml =
        !semProva && !R.XMLAssinado.trimmed().isEmpty() && R.XMLAssinado.contains(QLatin1String("<protNFe"));
    if (letra.isEmpty() && !fechar && protocolo.isEmpty() && !gravarChave && !gravarXml) {
        Trace(K, QStringLiteral("SVC_APL_FIM"),
              QStringLiteral("Concluido sit= fechar=") + (fechar ? QStringLiteral("True") : QStringLiteral("False")));
        return;
    }
    // One statement writes it all: the status (guarded: only a pending row changes, and a row
    // another program settled first changes not at all), the closing, the protocol, the key and
    // the processed document. It is written with the receipt's unit (EscreverUnidade).
    QStringList campos;
    QVariantList params;
    if (!letra.isEmpty()) {
        campos << QStringLiteral("SITUACAO = ?");
        params << letra;
    }
    if (fechar) campos << QStringLiteral("FLAG = 'N'") << QStringLiteral("ABERTO = 'N'");
    if (!protocolo.isEmpty()) {
        campos << QStringLiteral("PROTOCOLO = ?");
        params << protocolo;
    }
    if (gravarChave) {
        campos << QStringLiteral("CHAVE = ?");
        params << R.Chave;
    }
    if (gravarXml) {
        campos << QStringLiteral("XML = ?");
        params << R.XMLAssinado;
    }
    if (!FUnidade || FUnidade->nfce != K) {
        ConcluirUnidade();
        FUnidade = std::make_unique<TUnidadeRecibo>();
        FUnidade->nfce = K;
    }
    TUnidadeRecibo& u = *FUnidade;
    if (FLote)
        for (TLinhaLogNFCe& l : FLote->Retirar()) u.linhas.push_back(std::move(l));
    u.posDesfecho = u.linhas.size();
    u.desfecho = true;
    u.campos = campos.join(QStringLiteral(", "));
    u.params = params;
    u.letra = letra;
    u.fechar = fechar;
    u.autorizada = autorizada;
    u.protocolo = protocolo;
    u.gravarXml = gravarXml;
    u.tamanhoXml = R.XMLAssinado.size();
}

// ---- attempts ---------------------------------------------------------------------------------

void TServiceNFCe::RegistrarTentativa(int AFkNfceMaster, int ACStat, const QString& AxMotivo)
{
    QString campos;
    QVariantList params;
    camposDaTentativa(ACStat, AxMotivo.trimmed(), campos, params);
    // The attempt of the receipt whose unit the queue's pass holds open goes with its outcome.
    if (FUnidade && FRodadaUnidade && FUnidade->nfce == AFkNfceMaster && !FUnidade->tentativa) {
        FUnidade->tentativa = true;
        FUnidade->camposTentativa = campos;
        FUnidade->paramsTentativa = params;
        return;
    }
    QString erro;
    const bool registrada =
        Atualizar(QStringLiteral("UPDATE NFCE_MASTER SET ") + campos + QStringLiteral(" WHERE CODIGO = ?"),
                  params + QVariantList{AFkNfceMaster}, nullptr, &erro);
    // Without it the queue sees no attempt and tries again at its next pass.
    if (!registrada) Trace(AFkNfceMaster, QStringLiteral("SVC_TENT_ERR"), erro);
}

int TServiceNFCe::TentativasAtuais(int AFkNfceMaster)
{
    try {
        TLeituraPreparada leitura(FConexao);
        return leitura
            .Valor(QStringLiteral("SELECT COALESCE(TENTATIVAS_TRANSMISSAO, 0) FROM NFCE_MASTER WHERE CODIGO = ?"),
                   {AFkNfceMaster})
            .toInt();
    } catch (const std::exception&) {
        return 0;
    }
}

int TServiceNFCe::CodigoMasterPorVenda(int AFkVenda)
{
    QSqlQuery q(FConexao);
    q.prepare(QStringLiteral("SELECT FIRST 1 CODIGO FROM NFCE_MASTER WHERE FK_VENDA = ? ORDER BY CODIGO"));
    q.addBindValue(AFkVenda);
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toInt();
}

// ---- panel ------------------------------------------------------------------------------------

void TServiceNFCe::CarregarPainel(QSqlQuery& ADataSet, const TFiltroPainelNFCe& AFiltro)
{
    QStringList sql;
    sql << QStringLiteral(
               "SELECT m.CODIGO, m.FK_VENDA, m.NUMERO, m.SERIE, m.DATA_EMISSAO, m.HORA_EMISSAO, m.CHAVE, m.SITUACAO,")
        << QStringLiteral("  m.FLAG, m.ABERTO, m.FLAG_CONTINGENCIA, m.DH_CONTINGENCIA, m.TENTATIVAS_TRANSMISSAO,")
        << QStringLiteral("  m.ULTIMA_TENTATIVA, m.ULTIMO_CSTAT, m.ULTIMO_XMOTIVO, m.TOTAL, m.CPF_NOTA, m.ID_CLIENTE,")
        << QStringLiteral("  p.RAZAO AS CLIENTE_RAZAO")
        << QStringLiteral("FROM NFCE_MASTER m LEFT JOIN PESSOA p ON p.CODIGO = m.ID_CLIENTE")
        << QStringLiteral("WHERE m.DATA_EMISSAO BETWEEN ? AND ?");
    QVariantList params{AFiltro.DataInicial, AFiltro.DataFinal};
    QStringList letras;
    if (AFiltro.IncluiPendente) letras << QStringLiteral("'G'");
    if (AFiltro.IncluiAutorizada) letras << QStringLiteral("'T'");
    if (AFiltro.IncluiCancelada) letras << QStringLiteral("'C'");
    if (AFiltro.IncluiDenegada) letras << QStringLiteral("'X'");
    if (AFiltro.IncluiInutilizada) letras << QStringLiteral("'I'");
    if (AFiltro.IncluiRejeitada) letras << QStringLiteral("'R'");
    if (!letras.isEmpty())
        sql << QStringLiteral("  AND m.SITUACAO IN (") + letras.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (AFiltro.IncluiContingencia) sql << QStringLiteral("  AND m.FLAG_CONTINGENCIA = 'S'");
    if (AFiltro.Serie > 0) {
        sql << QStringLiteral("  AND m.SERIE = ?");
        params << QString::number(AFiltro.Serie);
    }
    if (AFiltro.Numero > 0) {
        sql << QStringLiteral("  AND m.NUMERO = ?");
        params << AFiltro.Numero;
    }
    const QString busca = AFiltro.BuscaTexto.trimmed();
    if (!busca.isEmpty()) {
        sql << QStringLiteral("  AND (m.CHAVE CONTAINING ? OR m.CPF_NOTA CONTAINING ?)");
        params << busca << busca;
    }
    sql << QStringLiteral("ORDER BY m.DATA_EMISSAO DESC, m.NUMERO DESC");
    ADataSet.finish();
    if (!ADataSet.prepare(sql.join(QLatin1Char('\n'))))
        throw ErroBanco(ADataSet.lastError(), QStringLiteral("painel de NFC-e"));
    for (const QVariant& v : params) ADataSet.addBindValue(v);
    if (!ADataSet.exec()) throw ErroBanco(ADataSet.lastError(), QStringLiteral("painel de NFC-e"));
}

void TServiceNFCe::CarregarLog(QSqlQuery& ADataSet, int AFkNfceMaster)
{
    ADataSet.finish();
    if (!ADataSet.prepare(QStringLiteral(
            "SELECT DATAHORA, EVENTO, CSTAT, XMOTIVO, MENSAGEM, ID_USUARIO, ID_TERMINAL, TIPO_EMISSAO, CHAVE "
            "FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? ORDER BY DATAHORA DESC, CODIGO DESC")))
        throw ErroBanco(ADataSet.lastError(), QStringLiteral("log de NFC-e"));
    ADataSet.addBindValue(AFkNfceMaster);
    if (!ADataSet.exec()) throw ErroBanco(ADataSet.lastError(), QStringLiteral("log de NFC-e"));
}

void TServiceNFCe::ContarResumo(int& APendentes, int& AContingencia, int& ARejeitadas, int& AAutorizadasHoje)
{
    APendentes = AContingencia = ARejeitadas = AAutorizadasHoje = 0;
    QSqlQuery q(FConexao);
    if (!q.exec(QStringLiteral(
            "SELECT "
            "(SELECT COUNT(*) FROM NFCE_MASTER WHERE SITUACAO = 'G' AND COALESCE(ABERTO, 'S') <> 'N' AND DATA_EMISSAO = CURRENT_DATE) AS PENDENTES, "
            "(SELECT COUNT(*) FROM NFCE_MASTER WHERE SITUACAO = 'O') AS CONTINGENCIA, "
            "(SELECT COUNT(*) FROM NFCE_MASTER WHERE SITUACAO = 'R' AND DATA_EMISSAO = CURRENT_DATE) AS REJEITADAS, "
            "(SELECT COUNT(*) FROM NFCE_MASTER WHERE SITUACAO = 'T' AND DATA_EMISSAO = CURRENT_DATE) AS AUT_HOJE "
            "FROM RDB$DATABASE")) ||
        !q.next())
        return;
    APendentes = q.value(0).toInt();
    AContingencia = q.value(1).toInt();
    ARejeitadas = q.value(2).toInt();
    AAutorizadasHoje = q.value(3).toInt();
}

// ---- status and consultation ------------------------------------------------------------------

bool TServiceNFCe::ConsultarStatusServico(int& ACStat, QString& AxMotivo)
{
    ACStat = 0;
    AxMotivo.clear();
    if (!FFiscNFe) {
        AxMotivo = QStringLiteral("FFiscNFe nil");
        return false;
    }
    try {
        TNFeStatusServico& s = FFiscNFe->WebServices().StatusServico();
        s.Executar();
        ACStat = s.cStat();
        AxMotivo = s.xMotivo();
        return ACStat == 107;
    } catch (const std::exception& e) {
        AxMotivo = QString::fromUtf8(e.what());
        return false;
    }
}

TResultadoTransmissaoNFCe TServiceNFCe::ConsultarChave(const QString& AChave)
{
    const TResultadoTransmissaoNFCe r = FTransmissor->Consultar(AChave);
    FLog->RegistrarConsulta(0, r.cStat, r.xMotivo);
    return r;
}
