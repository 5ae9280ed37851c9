/*
 * Carries a service order through approval, conclusion, billing and payment reversal by asking the
 * user, calling the business classes and reporting the result. TAcoesOS works on the order open in
 * m_edicao and reloads it after a change, while TFaturamentoOS needs only the order's code and
 * reads its state from the database. Finalizar can hand over to FaturarOS at its end. Status
 * changes go through MudarStatusPorEspelho, in several places first without a supervisor and again
 * with one if that was what was lacking.
 */
#include "backoffice/os/edicao/AcoesOS.h"

#include "backoffice/os/OSController.h"
#include "backoffice/os/edicao/EdicaoOS.h"
#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

// Null and blank come out alike as an empty string, and padding is removed so that codes can be
// compared directly.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

const QString kConfirmacao = QStringLiteral("Confirmação");

// The event gets a transaction of its own, apart from the action it records; the callers write it
// once that action has succeeded.
void gravarEvento(TDados& d, int os, const QString& tipo, const QString& texto)
{
    TransacaoDados t(d.Conexao());
    TOSController::GravarEvento(d, os, tipo, texto);
    t.Confirma();
}

} // namespace

// Names the states in which FaturarOS offers to replace the invoice. " 3 " gives CANCELADA, and a
// code not listed keeps its number, as in SITUACAO 9.
QString DescricaoSituacaoNFe(const QString& aCodigo)
{
    const QString c = aCodigo.trimmed();
    if (c == QLatin1String("0")) return QStringLiteral("APAGADA");
    if (c == QLatin1String("3")) return QStringLiteral("CANCELADA");
    if (c == QLatin1String("5")) return QStringLiteral("INUTILIZADA");
    if (c == QLatin1String("6")) return QStringLiteral("DENEGADA");
    return QStringLiteral("SITUACAO ") + c;
}

// --- Billing -----------------------------------------------------------------------------------

TFaturamentoOS::TFaturamentoOS(TDados& dados, TJanelasAcoesOS& janelas) : m_dados(dados), m_janelas(janelas) {}

// A user who is already a supervisor is not asked for authorisation.
bool TFaturamentoOS::supervisor()
{
    if (m_dados.eSupervisor) return true;
    return m_janelas.AutorizarSupervisor();
}

// The answer comes from the database after the window call, not from the window itself. Only
// states 2 and 7 count as authorised; an invoice that is not found gives an empty text and
// therefore false.
bool TFaturamentoOS::AbrirNFeDaOS(int aNFe)
{
    m_janelas.AbrirNFe(aNFe);
    const QString s = txt(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?"), {aNFe}));
    return s == QLatin1String("2") || s == QLatin1String("7");
}

// Goes through the billing in a fixed order: parts invoice, service invoices, receipt of the
// balance, then closing as invoiced. The user can decline a step and still reach the next, so the
// method can be run again later for what is left.
void TFaturamentoOS::FaturarOS(int aOS)
{
    // A blank or null situation reads as A, so an invalid value here can only mean that the order
    // does not exist.
    const QVariant sit = m_dados.Valor(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A') FROM OS_MASTER WHERE CODIGO = ?"),
                                       {aOS});
    if (!sit.isValid()) {
        TDialogo::Avisar(kConfirmacao, QStringLiteral("OS nao encontrada."));
        return;
    }
    const QString situacao = txt(sit).toUpper();
    const QString numero = QString::number(aOS);
    if (situacao != QLatin1String("I")) {
        if (situacao == QLatin1String("O")) {
            TDialogo::Avisar(kConfirmacao, QString::fromUtf8("Orçamento não fatura.\r\nAprove o orçamento (F3 na tela da OS) e conclua o "
                                                             "serviço antes de faturar."));
            return;
        }
        if (situacao != QLatin1String("F")) {
            TDialogo::Avisar(kConfirmacao, QStringLiteral("Somente OS CONCLUIDA pode ser faturada.\r\nConclua a OS (F3) antes de faturar."));
            return;
        }
    } else if (!TOSFaturamento::FaturamentoPendente(m_dados, aOS)) {
        TDialogo::Informar(kConfirmacao, QStringLiteral("A OS %1 ja esta FATURADA.").arg(numero));
        return;
    }
    // Both kinds of document start as wanted; the call may change them for the type of this order.
    bool nfe = true, nfse = true;
    TOSFaturamento::FlagsFaturamentoTipo(m_dados, aOS, nfe, nfse);

    // Parts and materials.
    if (nfe && TOSFaturamento::OSTemItensNFe(m_dados, aOS)) {
        int codigoNFe = 0, numeroNFe = 0;
        const QString s = TOSFaturamento::SituacaoNFeDaOS(m_dados, aOS, codigoNFe, numeroNFe);
        bool gerar = false;
        // X goes straight to generating, a dead invoice must first be released from the order, and
        // an open one is offered for transmission. Other states do nothing here and the billing
        // goes on with the services.
        if (s == QLatin1String("X")) {
            gerar = true;
        } else if (s == QLatin1String("0") || s == QLatin1String("3") || s == QLatin1String("5") || s == QLatin1String("6")) {
            const QString desc = DescricaoSituacaoNFe(s);
            if (TDialogo::Confirmar(kConfirmacao, QStringLiteral("A NF-e vinculada a esta OS esta %1.\r\nLiberar a OS e gerar uma NOVA "
                                                                 "NF-e das pecas/materiais?")
                                                      .arg(desc))) {
                // The release comes before GerarNFe, and its description of the old state is
                // passed along.
                TOSFaturamento::LiberarNFeDaOS(m_dados, aOS, desc);
                gerar = true;
            }
        } else if (s == QLatin1String("1")) {
            if (TDialogo::Confirmar(kConfirmacao, QStringLiteral("A NF-e n. %1 desta OS esta ABERTA aguardando transmissao.\r\nReabrir "
                                                                 "para revisao/transmissao agora?")
                                                      .arg(numeroNFe)) &&
                AbrirNFeDaOS(codigoNFe))
                gravarEvento(m_dados, aOS, QStringLiteral("FATURAMENTO"),
                             QStringLiteral("NF-e n. %1 autorizada na Sefaz").arg(numeroNFe));
        }
        // Reached with no invoice or with the old one released; a no here moves on to the
        // services.
        if (gerar && TDialogo::Confirmar(kConfirmacao, QStringLiteral("Gerar a NF-e das PECAS e MATERIAIS da OS %1?\r\nA nota sera aberta "
                                                                      "para revisao antes da transmissao.")
                                                           .arg(numero))) {
            const TResultadoFaturamentoOS r = GerarNFe(m_dados, aOS);
            // A failed invoice ends the whole run: services, receipt and closing are not offered.
            if (!r.Sucesso) {
                TDialogo::Avisar(kConfirmacao, r.Mensagem);
                return;
            }
            // The invoice was generated in spite of these items; the user is only told which ones
            // it does not contain.
            if (!r.AvisoNaoFaturaveis.trimmed().isEmpty())
                TDialogo::Avisar(kConfirmacao, QStringLiteral("Aviso: os itens abaixo NAO tem produto vinculado e ficaram FORA da NF-e:\r\n") +
                                                   r.AvisoNaoFaturaveis);
            // The event is written only for an authorised invoice. Otherwise the invoice stays
            // generated and the user is told where to transmit it.
            if (AbrirNFeDaOS(r.CodigoNFe))
                gravarEvento(m_dados, aOS, QStringLiteral("FATURAMENTO"),
                             QStringLiteral("NF-e n. %1 serie %2 autorizada na Sefaz").arg(r.NumeroNFe).arg(r.SerieNFe));
            else
                TDialogo::Informar(kConfirmacao, r.Mensagem + QStringLiteral("\r\nTransmita depois pela tela de NF-e (menu Fiscal > NF-e)."));
        }
    }

    // Services.
    if (nfse) {
        const int n = TOSFaturamento::ServicosPendentesNFSe(m_dados, aOS);
        if (n > 0 && TDialogo::Confirmar(kConfirmacao, QStringLiteral("Emitir a(s) NFS-e dos SERVICOS da OS %1 (%2 servico(s) pendente(s))?"
                                                                      "\r\nA transmissao para a prefeitura e imediata.")
                                                           .arg(numero)
                                                           .arg(n))) {
            // Unlike the parts invoice, a failure here is only reported, and the receipt is still
            // offered.
            const TResultadoNFSeOS r = EmitirNFSe(m_dados, aOS);
            if (r.Sucesso)
                TDialogo::Informar(kConfirmacao, r.Mensagem);
            else
                TDialogo::Avisar(kConfirmacao, r.Mensagem);
        }
    }

    // Money.
    const Currency saldo = TOSController::SaldoPendenteOS(m_dados, aOS);
    // Only a positive balance is offered for receipt. The saldo value is not used after this,
    // because the receipt may change it.
    if (saldo > Currency() &&
        TDialogo::Confirmar(kConfirmacao, QStringLiteral("A OS %1 tem R$ %2 pendente(s) de recebimento.\r\nDeseja RECEBER agora?")
                                              .arg(numero, MoedaBr(saldo))))
        m_janelas.Receber(aOS);

    // Closing as invoiced.
    if (situacao != QLatin1String("F")) return;
    if (TOSFaturamento::FaturamentoPendente(m_dados, aOS)) {
        // The balance is read again, since Receber may have just reduced it. With R$ 100,00 due
        // and R$ 60,00 received, the order stays in F.
        if (TOSController::SaldoPendenteOS(m_dados, aOS) > Currency()) return;
        if (!TDialogo::Confirmar(
                QString::fromUtf8("Encerrar sem emissão"),
                QString::fromUtf8("A OS %1 já está PAGA, mas a nota fiscal ainda não foi emitida.\r\n\r\nO que deseja fazer?\r\n\r\n"
                                  "SIM  =  encerrar a OS como FATURADA sem emitir nota\r\n            (pede a senha do supervisor e "
                                  "fica registrado na linha do tempo).\r\n\r\nNÃO  =  deixar como está e emitir a nota depois\r\n"
                                  "            (botão F9 · Faturar).")
                    .arg(numero)))
            return;
        // Closing without documents requires a supervisor beforehand, so the status change is
        // called once, with the authorisation already given.
        if (!supervisor()) return;
        const TResultadoTransicaoOS r = TOSController::MudarStatusPorEspelho(m_dados, aOS, QStringLiteral("I"), true);
        if (!r.Sucesso) {
            TDialogo::Avisar(kConfirmacao, r.Mensagem);
            return;
        }
        // Written after the status change has succeeded, so a refused closing leaves no such
        // event.
        gravarEvento(m_dados, aOS, QStringLiteral("FATURAMENTO"),
                     QStringLiteral("FATURADA SEM EMISSAO de documentos fiscais - autorizada com supervisor (operador %1)")
                         .arg(m_dados.vUsuario));
        TDialogo::Informar(kConfirmacao, QString::fromUtf8("Pronto! A OS foi encerrada como FATURADA sem emissão de nota."));
        return;
    }
    if (TOSFaturamento::FaturamentoCompleto(m_dados, aOS) &&
        TDialogo::Confirmar(kConfirmacao, QStringLiteral("Todos os documentos fiscais da OS estao autorizados.\r\nMarcar a OS como FATURADA?"))) {
        TResultadoTransicaoOS r = TOSController::MudarStatusPorEspelho(m_dados, aOS, QStringLiteral("I"), false);
        // The first attempt shows whether a supervisor is needed, so the password is requested
        // only then. If authorisation is denied, r keeps the first refusal and its message is
        // shown.
        if (!r.Sucesso && r.FaltouSupervisor && supervisor())
            r = TOSController::MudarStatusPorEspelho(m_dados, aOS, QStringLiteral("I"), true);
        if (!r.Sucesso) TDialogo::Avisar(kConfirmacao, r.Mensagem);
    }
}

// --- Approval, conclusion, reversal --------------------------------------------------------------

TAcoesOS::TAcoesOS(TEdicaoOS& edicao, TJanelasAcoesOS& janelas)
    : m_edicao(edicao), m_janelas(janelas), m_faturamento(edicao.Dados(), janelas)
{
}

bool TAcoesOS::supervisor()
{
    if (m_edicao.Dados().eSupervisor) return true;
    return m_janelas.AutorizarSupervisor();
}

// Approves a quote or concludes an order, depending on its situation. The result tells the caller
// how it ended: Nada for a refusal or a no, Aprovada for a quote, and two values for a conclusion,
// with or without billing opened.
TAcoesOS::TFim TAcoesOS::Finalizar()
{
    TDados& d = m_edicao.Dados();
    const int os = m_edicao.Codigo();
    const QString numero = QString::number(os);
    // Counted in the database, so only items already saved are seen.
    if (d.Valor(QStringLiteral("SELECT COUNT(*) FROM OS_DETALHE WHERE FK_OS_MASTER = ?"), {os}).toInt() == 0) {
        TDialogo::Avisar(kConfirmacao, QStringLiteral("Informe os Itens da OS!"));
        return TFim::Nada;
    }
    if (m_edicao.Situacao() == QLatin1String("O")) {
        if (!TDialogo::Confirmar(kConfirmacao, QString::fromUtf8("APROVAR o orçamento %1?\r\nA OS entra em execução (EM ABERTO).").arg(numero)))
            return TFim::Nada;
        const auto resposta = ServicoDialogo::Atual().PedirTexto(QString::fromUtf8("Aprovação do orçamento"),
                                                                 QStringLiteral("Aprovado por (quem autorizou - opcional):"), {}, {}, {});
        // Cancelling this prompt does not stop the approval; it only leaves the name empty. A
        // longer name is cut to 60 characters.
        const QString aprovadoPor = resposta.value_or(QString()).trimmed().left(60);
        // Open edits are saved first, because the status change works on the stored order and the
        // later reload reads from the database.
        if (m_edicao.OS().EmEdicao()) m_edicao.Gravar();
        TResultadoTransicaoOS r = TOSController::MudarStatusPorEspelho(d, os, QStringLiteral("A"), false);
        if (!r.Sucesso && r.FaltouSupervisor && supervisor()) r = TOSController::MudarStatusPorEspelho(d, os, QStringLiteral("A"), true);
        if (!r.Sucesso) {
            TDialogo::Avisar(kConfirmacao, r.Mensagem);
            return TFim::Nada;
        }
        // The name is stored only once the approval has gone through, and an empty one leaves the
        // column untouched.
        if (!aprovadoPor.isEmpty()) {
            TransacaoDados t(d.Conexao());
            d.Executa(QStringLiteral("UPDATE OS_MASTER SET APROVADO_POR = ? WHERE CODIGO = ?"), {aprovadoPor, os});
            t.Confirma();
        }
        // The status and the name were changed outside m_edicao, so the order is loaded again to
        // show them.
        m_edicao.Abrir(os);
        TDialogo::Informar(kConfirmacao, QString::fromUtf8("Orçamento aprovado! A OS está EM ABERTO para execução."));
        // The question appears only when there is both a message text and a phone number to send
        // it to.
        if (!TOSController::MontarMensagemOS(d, os, QStringLiteral("APROVACAO")).isEmpty() &&
            !TOSController::TelefoneClienteOS(d, os).isEmpty() &&
            TDialogo::Confirmar(QStringLiteral("WhatsApp"), QString::fromUtf8("Confirmar a aprovação ao cliente por WhatsApp?")))
            m_janelas.AbrirWhats(os, QStringLiteral("APROVACAO"));
        return TFim::Aprovada;
    }

    // Conclusion: the guards first.
    const int emExecucao = d.Valor(QStringLiteral("SELECT COUNT(*) FROM OS_DETALHE WHERE FK_OS_MASTER = ? AND TRIM(TIPO) = 'S' AND "
                                                  "TRIM(SITUACAO) = 'A'"),
                                   {os})
                               .toInt();
    // These guards warn but do not forbid: a yes goes on to the next one. Nothing has been written
    // up to the final question, so a no leaves the order as it was.
    if (emExecucao > 0 &&
        !TDialogo::Confirmar(QString::fromUtf8("Serviços em execução"),
                             QString::fromUtf8("%1 serviço(s) iniciado(s) e ainda NÃO finalizado(s) (F7).\r\nConcluir a OS mesmo assim?")
                                 .arg(emExecucao)))
        return TFim::Nada;
    // Only services with a value can miss a commission. Quantity 2 at 50,00 without a technician
    // counts; a price of zero or null does not.
    const int semTecnico = d.Valor(QStringLiteral("SELECT COUNT(*) FROM OS_DETALHE WHERE FK_OS_MASTER = ? AND TRIM(TIPO) = 'S' AND "
                                                  "COALESCE(QTD, 0) * COALESCE(PRECO, 0) > 0 AND COALESCE(FK_FUNCIONARIO, 0) = 0"),
                                   {os})
                               .toInt();
    if (semTecnico > 0 &&
        !TDialogo::Confirmar(QString::fromUtf8("Comissão"),
                             QString::fromUtf8("%1 serviço(s) sem técnico atribuído não gerarão comissão.\r\nConcluir mesmo assim?")
                                 .arg(semTecnico)))
        return TFim::Nada;
    QStringList semPercentual;
    {
        // Complements the previous guard: the join leaves out services without a technician.
        // DISTINCT lists a name once even if it appears on three services, and a null commission
        // counts as zero.
        QSqlQuery q = d.Executa(QStringLiteral("SELECT DISTINCT TRIM(P.FANTASIA) FROM OS_DETALHE D JOIN PESSOA P ON P.CODIGO = "
                                               "D.FK_FUNCIONARIO WHERE D.FK_OS_MASTER = ? AND TRIM(D.TIPO) = 'S' AND "
                                               "COALESCE(D.QTD, 0) * COALESCE(D.PRECO, 0) > 0 AND COALESCE(P.COMISSAO_PADRAO, 0) = 0"),
                                {os});
        while (q.next()) semPercentual << txt(q.value(0));
    }
    if (!semPercentual.isEmpty() &&
        !TDialogo::Confirmar(QString::fromUtf8("Comissão"),
                             QString::fromUtf8("Técnico(s) sem % de comissão no cadastro: %1.\r\nA comissão deles sairá R$ 0,00 - "
                                               "configure o campo Comissão no cadastro de Pessoas.\r\nConcluir mesmo assim?")
                                 .arg(semPercentual.join(QStringLiteral(", ")))))
        return TFim::Nada;
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Tem certeza que FINALIZAR OS?"))) return TFim::Nada;

    // The end stamp stays whatever follows.
    const QDateTime agora = TAmbiente::Atual().Agora();
    // Date and time come from a single clock reading, so they cannot fall on different sides of
    // midnight.
    m_edicao.DefineCampo(QStringLiteral("DATA_TERMINO"), agora.date());
    // Rebuilt without milliseconds: 14:05:09.731 is stored as 14:05:09.
    m_edicao.DefineCampo(QStringLiteral("HORA_TERMINO"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    m_edicao.Gravar();
    // Checked after the save. When something is lacking the order keeps its situation, and the
    // user can fill it in and finish again.
    const QString faltando = m_edicao.ValidarCamposEAV();
    if (!faltando.isEmpty()) {
        TDialogo::Avisar(kConfirmacao, faltando);
        return TFim::Nada;
    }
    TResultadoTransicaoOS r = TOSController::MudarStatusPorEspelho(d, os, QStringLiteral("F"), false);
    if (!r.Sucesso && r.FaltouSupervisor && supervisor()) r = TOSController::MudarStatusPorEspelho(d, os, QStringLiteral("F"), true);
    if (!r.Sucesso) {
        TDialogo::Avisar(kConfirmacao, r.Mensagem);
        // Reloaded after a refusal too, so the screen shows what the database holds.
        m_edicao.Abrir(os);
        return TFim::Nada;
    }
    m_edicao.Abrir(os);
    if (!TOSController::MontarMensagemOS(d, os, QStringLiteral("CONCLUSAO")).isEmpty() &&
        !TOSController::TelefoneClienteOS(d, os).isEmpty() &&
        TDialogo::Confirmar(QStringLiteral("WhatsApp"), QString::fromUtf8("Avisar o cliente por WhatsApp que a OS está pronta?")))
        m_janelas.AbrirWhats(os, QStringLiteral("CONCLUSAO"));
    // Asked only after the conclusion has succeeded, since FaturarOS turns away an order that is
    // not concluded.
    if (TOSFaturamento::FaturamentoPendente(d, os) &&
        TDialogo::Confirmar(kConfirmacao, QStringLiteral("OS concluida com sucesso.\r\nDeseja FATURAR agora (NF-e / NFS-e)?"))) {
        m_faturamento.FaturarOS(os);
        // Billing may have moved the order on to I, which the open edit does not know about.
        m_edicao.Abrir(os);
        // This says that billing was opened, not that documents were issued: the user may have
        // declined each step inside.
        return TFim::ConcluidaFaturada;
    }
    return TFim::ConcluidaFechar;
}

// Reverses one payment of the open order and returns true only when the reversal was made. The
// order's code is part of the search, so a payment of another order is not found and gives false
// without a message.
bool TAcoesOS::EstornarPagamento(int aPagamento)
{
    TDados& d = m_edicao.Dados();
    QSqlQuery q = d.Executa(QStringLiteral("SELECT SITUACAO, VALOR, OBSERVACAO FROM OS_PAGAMENTO WHERE CODIGO = ? AND FK_OS = ?"),
                            {aPagamento, m_edicao.Codigo()});
    if (!q.next()) return false;
    // A blank situation counts as A, the only one that can be reversed.
    const QString situacao = txt(q.value(0)).isEmpty() ? QStringLiteral("A") : txt(q.value(0)).toUpper();
    const Currency valor = Currency::fromVariant(q.value(1));
    const QString nota = txt(q.value(2));
    // The values are copied out first, because the query is closed here before the dialogs and the
    // reversal.
    q.finish();
    if (situacao != QLatin1String("A")) {
        TDialogo::Avisar(kConfirmacao, QStringLiteral("Este pagamento ja esta estornado."));
        return false;
    }
    // Authorisation comes before the question, so a user without it never reaches the
    // confirmation.
    if (!supervisor()) return false;
    if (!TDialogo::Confirmar(kConfirmacao, QString::fromUtf8("Estornar o pagamento de R$ %1 (saída de estorno no caixa)?").arg(MoedaBr(valor))))
        return false;
    QString msg;
    if (!TOSController::EstornarPagamentoOS(d, aPagamento, msg)) {
        TDialogo::Avisar(kConfirmacao, msg);
        return false;
    }
    TDialogo::Informar(kConfirmacao, QStringLiteral("Pagamento estornado."));
    m_edicao.Abrir(m_edicao.Codigo());
    // The note decides the reminder: TEF POS may stand anywhere in it, PIX only at its start. "pix
    // recebido" gives the PIX reminder, "pago por PIX" none. The reversal is already done, so the
    // reminder does not alter the result.
    if (nota.contains(QStringLiteral("TEF POS"), Qt::CaseInsensitive))
        TDialogo::Avisar(QStringLiteral("Estorno TEF"),
                         QString::fromUtf8("O estorno foi registrado no SISTEMA. O cancelamento na ADQUIRENTE não é automático: se for "
                                           "devolver ao cliente, cancele também no portal da adquirente ou na maquininha."));
    else if (nota.startsWith(QStringLiteral("PIX"), Qt::CaseInsensitive))
        TDialogo::Avisar(QStringLiteral("Estorno PIX"),
                         QString::fromUtf8("O estorno foi registrado no SISTEMA. Para DEVOLVER o valor ao cliente use Financeiro > PIX - "
                                           "Conciliação e Devolução."));
    return true;
}
