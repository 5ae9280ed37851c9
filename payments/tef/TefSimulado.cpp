/*
 * Plays a provider from data: it runs scripted dialogue steps on the component's events and turns
 * an approval or refusal into numbered response lines. The driver holds one such answer in
 * FResposta until InterpretarRespostaAPI copies it into the component's last response, where
 * ConteudoToProperty decodes it. The writing and reading functions share the line numbers and JSON
 * keys, so a change to one needs the same change in the other.
 */
#include "payments/tef/TefSimulado.h"

#include "common/base/Ambiente.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

// Stops at the first cancelled step. The answer that cancelled is already in respostas by then,
// and recusa is written only when the result is false.
bool ExecutarDialogoTef(TFiscTEFAPI& c, const QList<TPassoDialogoTef>& passos, QStringList& respostas, QString& recusa)
{
    for (const TPassoDialogoTef& p : passos) {
        switch (p.tipo) {
        case TPassoDialogoTef::Mensagem:
            if (c.QuandoExibirMensagem) c.QuandoExibirMensagem(p.texto, p.tela, p.milissegundos);
            break;
        case TPassoDialogoTef::Menu: {
            // Starting at -1 makes a missing handler or no choice count as cancelled. With three
            // options only 0 to 2 go on.
            int item = -1;
            if (c.QuandoPerguntarMenu) c.QuandoPerguntarMenu(p.texto, p.opcoes, item);
            respostas << QString::number(item);
            if (item < 0 || item >= p.opcoes.size()) {
                recusa = QStringLiteral("Operação cancelada");
                return false;
            }
            break;
        }
        case TPassoDialogoTef::Campo: {
            TFiscTEFAPIDefinicaoCampo d;
            d.TituloPergunta = p.texto;
            QString resposta;
            bool validado = false, cancelado = false;
            // With no handler an empty answer is recorded and the dialogue continues; only
            // cancelado ends it.
            if (c.QuandoPerguntarCampo) c.QuandoPerguntarCampo(d, resposta, validado, cancelado);
            respostas << resposta;
            if (cancelado) {
                recusa = QStringLiteral("Operação cancelada");
                return false;
            }
            break;
        }
        case TPassoDialogoTef::Esperar:
            // With esperas 3 and intervaloMs 200 the operator is asked three times over about 600
            // ms, as the last call is also followed by a pause. A cancel returns before sleeping.
            for (int i = 0; i < p.esperas; ++i) {
                bool cancelar = false;
                if (c.QuandoEsperarOperacao) c.QuandoEsperarOperacao(p.operacao, cancelar);
                if (cancelar) {
                    recusa = QStringLiteral("Operação cancelada pelo operador");
                    return false;
                }
                if (p.intervaloMs > 0) {
                    QThread::msleep(unsigned(p.intervaloMs));
                    // The sleep blocks this thread, so pending events are handled here to let
                    // windows repaint and take a cancel click. Without an application object there
                    // are none to handle.
                    if (QCoreApplication::instance()) QCoreApplication::processEvents();
                }
            }
            break;
        case TPassoDialogoTef::QRCode:
            if (c.ExibicaoQRCode == qrapiExibirPinPad)
                c.ExibirQRCodePinPad(p.texto);
            else if (c.QuandoExibirQRCode)
                c.QuandoExibirQRCode(p.texto);
            break;
        }
    }
    return true;
}

void GravarAprovacaoTef(TFiscTEFArquivo& r, const TAprovacaoTef& a, Currency valor, const QDateTime& quando)
{
    r.GravaInformacao(9, 0, QStringLiteral("0"));
    r.GravaInformacao(12, 0, a.nsu);
    r.GravaInformacao(13, 0, a.autorizacao);
    TFiscInformacao momento;
    momento.SetAsTimeStampSQL(quando);
    r.GravaInformacao(15, 0, momento);
    r.GravaInformacao(27, 0, QStringLiteral("FIN") + a.nsu);
    r.GravaInformacao(30, 0, a.textoOperador);
    r.GravaInformacao(50, 0, QStringLiteral("REC") + a.nsu);
    TFiscInformacao v;
    v.SetAsFloat(valor.toDouble());
    r.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_VALOR_TRANSACAO, v);
    r.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_REDE, a.rede);
    // No line is written when the answer needs no confirmation.
    if (a.confirmar) r.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_CONFIRMAR, QStringLiteral("True"));
    // Receipt sequences start at 1: three lines become 710-001 to 710-003.
    for (int i = 0; i < a.via1.size(); ++i) r.GravaInformacao(710, i + 1, a.via1[i]);
    for (int i = 0; i < a.via2.size(); ++i) r.GravaInformacao(712, i + 1, a.via2[i]);
    QJsonObject bruto{{QStringLiteral("nsu"), a.nsu}, {QStringLiteral("rede"), a.rede}};
    // Empty values are left out; the reader gets an empty string for a missing key.
    if (!a.pan.isEmpty()) bruto.insert(QStringLiteral("pan"), a.pan);
    if (!a.tipoCartao.isEmpty()) bruto.insert(QStringLiteral("cartao"), a.tipoCartao);
    if (!a.bandeira.isEmpty()) bruto.insert(QStringLiteral("bandeira"), a.bandeira);
    r.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_JSON,
                      QString::fromUtf8(QJsonDocument(bruto).toJson(QJsonDocument::Compact)));
}

void GravarRecusaTef(TFiscTEFArquivo& r, const QString& texto)
{
    // ConteudoToProperty takes only "0" as approved, so this status reads as refused.
    r.GravaInformacao(9, 0, QStringLiteral("5"));
    r.GravaInformacao(30, 0, texto);
}

void TFiscTEFRespSimulada::ConteudoToProperty()
{
    // The loop appends to both lists, so decoding twice without this would double the receipt.
    ImagemComprovante1aVia.clear();
    ImagemComprovante2aVia.clear();
    ValorTotal = 0;
    QJsonObject bruto;
    for (int i = 0; i < Conteudo().Count(); ++i) {
        const TFiscTEFLinha& l = Conteudo().GetLinha(i);
        const QString v = l.Informacao.AsString();
        switch (l.Identificacao) {
        case 9:
            Sucesso = v == QLatin1String("0");
            StatusTransacao = v;
            break;
        case 12:
            NSU = v;
            break;
        case 13:
            CodigoAutorizacaoTransacao = v;
            break;
        case 15:
            DataHoraTransacaoLocal = l.Informacao.AsTimeStampSQL();
            DataHoraTransacaoComprovante = DataHoraTransacaoLocal;
            break;
        case 27:
            Finalizacao = v;
            break;
        case 30:
            TextoEspecialOperador = v;
            break;
        case 710:
            ImagemComprovante1aVia << v;
            break;
        case 712:
            ImagemComprovante2aVia << v;
            break;
        default:
            if (l.Identificacao == CTEF_RESP_IDENTIFICACAO && l.Sequencia == CTEF_RESP_JSON)
                bruto = QJsonDocument::fromJson(v.toUtf8()).object();
            ProcessarTipoInterno(l);
            break;
        }
    }
    // The longer copy counts: 12 and 10 lines give 12.
    QtdLinhasComprovante = int(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
    const QString cartao = bruto.value(QStringLiteral("cartao")).toString();
    Debito = cartao == QLatin1String("debito");
    Voucher = cartao == QLatin1String("voucher");
    // An empty or unknown card type counts as credit.
    Credito = !Debito && !Voucher;
    NomeAdministradora = bruto.value(QStringLiteral("bandeira")).toString();
    const QString pan = bruto.value(QStringLiteral("pan")).toString();
    // Kept until after the loop because SetPAN also masks the number in the content lines the loop
    // reads.
    if (!pan.isEmpty()) SetPAN(pan);
}

// ---------------------------------------------------------------------------------------------

TFiscTEFAPIClassSimulada::TFiscTEFAPIClassSimulada(TFiscTEFAPI* componente) : TFiscTEFAPIClass(componente)
{
    FTEFRespClass = ClasseResposta<TFiscTEFRespSimulada>();
}

void TFiscTEFAPIClassSimulada::InterpretarRespostaAPI()
{
    TFiscTEFResp* r = FComponente->UltimaRespostaTEF();
    // Cleared first so that nothing of the previous operation shows through, even when there is no
    // answer.
    r->Clear();
    if (!FTemResposta) {
        r->TextoEspecialOperador = QStringLiteral("Sem resposta do provedor");
        r->Sucesso = false;
        return;
    }
    r->Conteudo() = FResposta;
    r->ConteudoToProperty();
    // The answer is used once: a second call without a new operation reports "Sem resposta do
    // provedor".
    LimparResposta();
}

bool TFiscTEFAPIClassSimulada::Aprovar(const TAprovacaoTef& aprovacao, Currency valor)
{
    // Drops the previous answer, whose longer receipt could otherwise leave lines among the new
    // ones.
    LimparResposta();
    GravarAprovacaoTef(FResposta, aprovacao, valor, TAmbiente::Atual().Agora());
    FTemResposta = true;
    return true;
}

bool TFiscTEFAPIClassSimulada::Recusar(const QString& texto)
{
    LimparResposta();
    GravarRecusaTef(FResposta, texto);
    // A refusal is an answer too: the flag lets its text reach the response, while false tells the
    // caller that the operation failed.
    FTemResposta = true;
    return false;
}

void TFiscTEFAPIClassSimulada::LimparResposta()
{
    FTemResposta = false;
    FResposta.Clear();
}
