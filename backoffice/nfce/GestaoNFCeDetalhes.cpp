// "Detalhes técnicos": the selected receipt's state and history, the retransmission queue's panel,
// and the record of each manual send.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"

#include <algorithm>

using namespace uGestaoNFCe;

namespace {

const QString kTituloDetalhes = QStringLiteral("Detalhes técnicos");
// The queue's interval as the main window starts it, minutes.
constexpr int kIntervaloFilaMin = 5;

} // namespace

TServiceNFCe& TGestaoNFCe::ObterServiceNFCe()
{
    if (!m_servico)
        m_servico = std::make_unique<TServiceNFCe>(m_dados.Conexao(), m_dm ? &m_dm->FiscNFe : nullptr, &m_dados);
    return *m_servico;
}

QString TGestaoNFCe::TextoDetalhesTecnicos()
{
    const TLinhaNFCe* l = LinhaAtual();
    if (!l) {
        TDialogo::Avisar(kTituloDetalhes, QStringLiteral("Selecione uma NFCe no grid antes."));
        return {};
    }
    const QString regua(70, QLatin1Char('='));
    const QString fim = QStringLiteral("\r\n");
    const QString cstat = l->UltimoCStat.isNull() ? QStringLiteral("-") : QString::number(l->UltimoCStat.toInt());
    const QString protocolo = l->Protocolo.trimmed().isEmpty() ? QStringLiteral("(nenhum)") : l->Protocolo.trimmed();
    const QString ultima = l->UltimaTentativa.isValid()
                               ? l->UltimaTentativa.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                               : QStringLiteral("(nunca)");
    const QString mensagem = l->UltimoXMotivo.trimmed().isEmpty() ? QStringLiteral("(sem mensagem)") : l->UltimoXMotivo;
    QStringList t{QStringLiteral("NFCe selecionada"),
                  regua,
                  QStringLiteral("Chave:        ") + l->Chave,
                  QStringLiteral("Situacao:     ") + (l->Situacao.isEmpty() ? QStringLiteral("?") : l->Situacao),
                  QStringLiteral("cStat:        ") + cstat,
                  QStringLiteral("Protocolo:    ") + protocolo,
                  QStringLiteral("Tentativas:   ") + QString::number(l->Tentativas),
                  QStringLiteral("Ultima em:    ") + ultima,
                  regua,
                  QStringLiteral("Ultima mensagem SEFAZ:"),
                  QString(),
                  mensagem,
                  QString(),
                  regua,
                  QStringLiteral("Historico completo (LOG_NFCE)"),
                  regua};
    QString texto = t.join(fim) + fim;
    try {
        QSqlQuery q(m_dados.Conexao());
        ObterServiceNFCe().CarregarLog(q, l->Codigo);
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            const QSqlRecord r = q.record();
            QString e = QStringLiteral("[%1] %2").arg(
                r.value(QStringLiteral("DATAHORA")).toDateTime().toString(QStringLiteral("dd/MM hh:mm:ss")),
                Texto(r, "EVENTO").leftJustified(14));
            const QVariant c = r.value(QStringLiteral("CSTAT"));
            if (!c.isNull() && c.toInt() != 0) e += QStringLiteral(" cStat=%1").arg(c.toInt());
            if (!Texto(r, "TIPO_EMISSAO").isEmpty())
                e += QStringLiteral(" (") + Texto(r, "TIPO_EMISSAO") + QLatin1Char(')');
            if (!Texto(r, "XMOTIVO").isEmpty()) e += fim + QStringLiteral("    ") + Texto(r, "XMOTIVO");
            if (!Texto(r, "MENSAGEM").isEmpty()) e += fim + QStringLiteral("    ") + Texto(r, "MENSAGEM");
            texto += e + fim;
        }
        if (linhas == 0) texto += fim + QStringLiteral("(nenhum evento registrado para esta NFCe)") + fim;
    } catch (const std::exception& e) {
        texto += fim + QStringLiteral("(erro carregando historico: ") + QString::fromUtf8(e.what()) + QLatin1Char(')');
    }
    return texto;
}

bool TGestaoNFCe::RetransmissaoLigada() const
{
    try {
        QSqlQuery q =
            Executa(m_dados.Conexao(), QStringLiteral("SELECT COALESCE(AUTO_RETRY_NFCE, 'S') AS V FROM CONFIG"));
        if (!q.next()) return true;
        return q.value(0).toString().trimmed().toUpper() == QLatin1String("S");
    } catch (const std::exception&) {
        return true;
    }
}

bool TGestaoNFCe::DefinirRetransmissao(bool ligada)
{
    if (!m_editar) return false;
    try {
        TransacaoDados t(m_dados.Conexao());
        QSqlQuery q = Executa(m_dados.Conexao(), QStringLiteral("UPDATE CONFIG SET AUTO_RETRY_NFCE = ?"),
                              {ligada ? QStringLiteral("S") : QStringLiteral("N")});
        // Without a settings row nothing was stored: the queue would go on as before.
        if (q.numRowsAffected() < 1) throw ENFCeGestao(QStringLiteral("tabela CONFIG sem registro"));
        q.finish();
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        TDialogo::Erro(kTituloDetalhes, QStringLiteral("Falha ao salvar flag: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

int TGestaoNFCe::TrabalhadoresFila() const
{
    return TFilaTransmissaoNFCe::TrabalhadoresConfigurados(m_dados.Conexao());
}

int TGestaoNFCe::MaximoTrabalhadoresFila()
{
    return TFilaTransmissaoNFCe::kMaxTrabalhadores;
}

bool TGestaoNFCe::DefinirTrabalhadoresFila(int trabalhadores)
{
    if (!m_editar) return false;
    try {
        TransacaoDados t(m_dados.Conexao());
        QSqlQuery q = Executa(m_dados.Conexao(), QStringLiteral("UPDATE CONFIG SET NFCE_FILA_TRABALHADORES = ?"),
                              {std::clamp(trabalhadores, 1, TFilaTransmissaoNFCe::kMaxTrabalhadores)});
        if (q.numRowsAffected() < 1) throw ENFCeGestao(QStringLiteral("tabela CONFIG sem registro"));
        q.finish();
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        TDialogo::Erro(kTituloDetalhes,
                       QStringLiteral("Falha ao salvar transmissoes simultaneas: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

TPainelFilaNFCe TGestaoNFCe::PainelFila()
{
    TPainelFilaNFCe p;
    try {
        int pendentes = 0;
        ObterServiceNFCe().ContarResumo(pendentes, p.Contingencia, p.Rejeitadas, p.Autorizadas);
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("contagens do painel da fila"));
        p.Autorizadas = p.Contingencia = p.Rejeitadas = 0;
    }
    QDateTime ultima;
    try {
        const QVariant v =
            m_dados.Valor(QStringLiteral("SELECT MAX(DATAHORA) AS ULT FROM LOG_NFCE WHERE EVENTO = 'TICK_INI'"));
        if (!v.isNull()) ultima = v.toDateTime();
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("ultima varredura da fila"));
    }
    if (ultima.isValid()) {
        p.UltimaVarredura =
            QStringLiteral("Ultima varredura: ") + ultima.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        const qint64 minutos = ultima.secsTo(m_servicos.Agora()) / 60;
        const qint64 restante = kIntervaloFilaMin - minutos;
        p.Proxima = restante > 0 ? QStringLiteral("Proxima em: ~%1 min").arg(restante)
                                 : QStringLiteral("Proxima em: (a qualquer momento)");
    } else {
        p.UltimaVarredura = QStringLiteral("Ultima varredura: (nunca rodou ainda)");
        p.Proxima = QStringLiteral("Proxima em: aguardando primeiro tick");
    }
    return p;
}

bool TGestaoNFCe::ForcarVarredura()
{
    if (!m_editar) return false;
    bool rodou = false;
    try {
        rodou = m_servicos.ForcarVarreduraFila && m_servicos.ForcarVarreduraFila();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("varredura forcada da fila"), QString::fromUtf8(e.what()));
        rodou = true; // the queue ran and failed: its rows tell
    }
    if (!m_servicos.ForcarVarreduraFila || !rodou) {
        TDialogo::Avisar(kTituloDetalhes, QStringLiteral("Fila nao inicializada."));
        return false;
    }
    return true;
}

void TGestaoNFCe::RegistrarTentativaManual(int cupom)
{
    try {
        const TResultadoTransmissaoNFCe& r = m_envio->ultimo;
        const int cStat = r.cStat;
        const QString motivo = r.xMotivo;
        TMensagemSEFAZ m;
        if (cStat != 0)
            m = uTradutorRetornoSEFAZ::TraduzirCStat(cStat, motivo);
        else if (EhErroDeSchema(FUltimaExcecaoMsg))
            m = uTradutorRetornoSEFAZ::TraduzirErroSchema(FUltimaExcecaoMsg);
        else
            m = uTradutorRetornoSEFAZ::TraduzirCStat(0, motivo);
        QString mensagem = (m.Titulo + QLatin1Char(' ') + m.AcaoSugerida).trimmed();
        if (mensagem.isEmpty()) mensagem = motivo.left(200);
        if (mensagem.isEmpty() && !FUltimaExcecaoMsg.isEmpty())
            mensagem = QStringLiteral("Erro: ") + FUltimaExcecaoMsg.left(200);
        ObterServiceNFCe().RegistrarTentativa(cupom, m.cStat, mensagem);
        GravarLogRetransmissaoManual(cupom, cStat, motivo, mensagem);
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("registro da tentativa manual"));
    }
}

void TGestaoNFCe::GravarLogRetransmissaoManual(int cupom, int ACStat, const QString& AxMotivo, const QString& AMensagem)
{
    if (cupom <= 0) return;
    try {
        const QSqlRecord r = Primeira(
            m_dados.Conexao(), QStringLiteral("SELECT FK_VENDA, CHAVE FROM NFCE_MASTER WHERE CODIGO = ?"), {cupom});
        TLinhaLogNFCe envio;
        envio.FkNfceMaster = cupom;
        envio.FkVenda = Inteiro(r, "FK_VENDA");
        envio.Chave = Texto(r, "CHAVE");
        envio.Terminal = TDados::Getcomputer().left(60);
        envio.Evento = QStringLiteral("ENVIO");
        envio.TipoEmissao = m_envio->contingencia ? QStringLiteral("OF") : QStringLiteral("ON");
        envio.Mensagem = QStringLiteral("Retransmissao manual (F5) pelo Zorovezida");
        Log().Gravar(envio);
        TLinhaLogNFCe retorno = envio;
        retorno.TipoEmissao.clear();
        if (ACStat != 0) {
            retorno.Evento = QStringLiteral("RETORNO");
            retorno.CStat = ACStat;
            retorno.XMotivo = AxMotivo.left(1024);
        } else {
            retorno.Evento = QStringLiteral("EXCECAO");
            retorno.CStat = 0;
            retorno.XMotivo = FUltimaExcecaoMsg.left(1024);
        }
        retorno.Mensagem = AMensagem.left(4000);
        Log().Gravar(retorno);
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("log da retransmissao manual"));
    }
}
