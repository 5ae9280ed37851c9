#include "payments/tef/TefControle.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Versao.h"

#include <QCoreApplication>

#include <algorithm>

void TTefOperadorDialogos::ExibirMensagem(const QString& mensagem, TFiscTEFAPITela, int milissegundos)
{
    if (milissegundos >= 0 && !mensagem.trimmed().isEmpty()) TDialogo::Informar(QStringLiteral("TEF"), mensagem);
}

int TTefOperadorDialogos::PerguntarMenu(const QString& titulo, const QStringList& opcoes, int selecionado)
{
    if (opcoes.isEmpty()) return -1;
    QStringList botoes = opcoes;
    botoes << QStringLiteral("Cancelar");
    const int r = ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, QStringLiteral("TEF"), titulo, botoes, {},
                                                    {}, std::clamp(selecionado, 0, int(opcoes.size()) - 1));
    return r >= 0 && r < opcoes.size() ? r : -1;
}

QString TTefOperadorDialogos::PerguntarCampo(const TFiscTEFAPIDefinicaoCampo& campo, bool& cancelado)
{
    const auto r =
        ServicoDialogo::Atual().PedirTexto(QStringLiteral("TEF"), campo.TituloPergunta, campo.ValorInicial, {}, {});
    cancelado = !r.has_value();
    return cancelado ? QStringLiteral(":-1") : *r;
}

bool TTefOperadorDialogos::EsperarOperacao(TFiscTEFAPIOperacaoAPI)
{
    QCoreApplication::processEvents();
    return false;
}

void TTefOperadorDialogos::FinalizarOperacao(TFiscTEFResp* resposta)
{
    if (resposta && !resposta->Sucesso)
        TDialogo::Erro(QStringLiteral("TEF"),
                       QStringLiteral("Operação TEF falhou: ") + resposta->TextoEspecialOperador);
}

TFiscTEFStatusTransacao TTefOperadorDialogos::DecidirPendenteNaInicializacao(TFiscTEFResp*)
{
    TLog::Info(QStringLiteral("TEF"), QStringLiteral("transacao pendente"),
               QStringLiteral("desfeita por queda de energia"));
    return tefstsErroEnergia;
}

bool TTefOperadorDialogos::ConfirmarPendente(TFiscTEFResp*)
{
    const bool sim = TDialogo::Confirmar(QStringLiteral("TEF - Transação Pendente"),
                                         QStringLiteral("Uma transação TEF está pendente.\n\nDeseja CONFIRMAR essa "
                                                        "transação?\nResponda Não para DESFAZÊ-LA."));
    TLog::Info(QStringLiteral("TEF"), QStringLiteral("transacao pendente"),
               sim ? QStringLiteral("confirmada manualmente pelo operador")
                   : QStringLiteral("desfeita manualmente pelo operador"));
    return sim;
}

// ---------------------------------------------------------------------------------------------

TTefControle::TTefControle(std::unique_ptr<TTefOperador> operador, const QString& diretorioTrabalho)
    : FOperador(operador ? std::move(operador) : std::make_unique<TTefOperadorDialogos>()),
      FTEF(std::make_unique<TFiscTEFAPI>())
{
    if (!diretorioTrabalho.isEmpty()) FTEF->SetDiretorioTrabalho(diretorioTrabalho);
    TFiscTEFAPI* t = FTEF.get();
    t->QuandoGravarLog = [this](const QString& linha, bool& tratado) {
        FOperador->GravarLog(QStringLiteral("[Fisc] ") + linha);
        tratado = false;
    };
    t->QuandoExibirMensagem = [this](const QString& m, TFiscTEFAPITela tela, int ms) {
        FOperador->ExibirMensagem(m, tela, ms);
    };
    t->QuandoPerguntarMenu = [this](const QString& titulo, const QStringList& opcoes, int& item) {
        Log(QStringLiteral("QuandoPerguntarMenu: ") + titulo);
        item = FOperador->PerguntarMenu(titulo, opcoes, item);
    };
    t->QuandoPerguntarCampo = [this](const TFiscTEFAPIDefinicaoCampo& d, QString& resposta, bool& validado,
                                     bool& cancelado) {
        Log(QStringLiteral("QuandoPerguntarCampo: ") + d.TituloPergunta);
        resposta = FOperador->PerguntarCampo(d, cancelado);
        validado = false;
    };
    t->QuandoEsperarOperacao = [this](TFiscTEFAPIOperacaoAPI op, bool& cancelar) {
        if (FOperador->EsperarOperacao(op)) cancelar = true;
    };
    if (FOperador->MostraQRCode())
        t->QuandoExibirQRCode = [this](const QString& dados) { FOperador->ExibirQRCode(dados); };
    t->QuandoFinalizarOperacao = [this, t](TFiscTEFResp* r) {
        // Administrative and other non-sale operations are confirmed as soon as they end; a
        // sale's payment waits for the end of the sale.
        if (r->Sucesso && r->Header() != QLatin1String("CRT") && !t->ConfirmarTransacaoAutomaticamente &&
            r->Confirmar && !r->CNFEnviado())
            t->FinalizarTransacao(tefstsSucessoAutomatico);
        FOperador->FinalizarOperacao(r);
    };
    t->QuandoFinalizarTransacao = [this](TFiscTEFResp* r, TFiscTEFStatusTransacao s) {
        Log(QStringLiteral("Finalizando transação (NSU: ") + r->NSU + QStringLiteral(") com Status: ") + NomeValor(s));
        FOperador->FinalizarTransacao(r, s);
    };
    t->QuandoDetectarTransacaoPendente = [this](TFiscTEFResp* r, const QString&) { PendenteDetectada(r); };
}

void TTefControle::Log(const QString& linha)
{
    FOperador->GravarLog(linha);
}

bool TTefControle::GetIniciado() const
{
    return FTEF && FTEF->Inicializado();
}

void TTefControle::ConfigurarTEF(const TConfigTef& c)
{
    Log(QStringLiteral("- Configurando TEF API"));
    if (FTEF->Inicializado()) FTEF->DesInicializar();
    FTEF->ArqLOG = c.FLog;
    FTEF->ConfirmarTransacaoAutomaticamente = c.FConfirmarAutomaticamente;
    TFiscTEFAPIDadosAutomacao& a = FTEF->DadosAutomacao();
    a.SetNomeSoftwareHouse(c.FSwhRazaoSocial);
    a.CNPJSoftwareHouse = c.FSwhCNPJ;
    a.SetNomeAplicacao(c.FAplicacaoNome);
    a.SetVersaoAplicacao(c.FAplicacaoVersao);
    a.AutoAtendimento = c.FAutoAtendimento;
    a.ImprimeViaClienteReduzida = c.FImprimirViaReduzida;
    a.SuportaDesconto = c.FSuportaDesconto;
    a.SuportaSaque = c.FSuportaSaque;
    FTEF->DadosEstabelecimento().SetRazaoSocial(c.FEstRazaoSocial);
    FTEF->DadosEstabelecimento().CNPJ = c.FEstCNPJ;
    TFiscTEFAPIDadosTerminal& term = FTEF->DadosTerminal();
    term.CodEmpresa = c.FTermCodEmpresa;
    term.CodFilial = c.FTermCodFilial;
    term.CodTerminal = c.FTermCodTerminal;
    term.PortaPinPad = c.FTermPortaPinPad;
    term.EnderecoServidor = c.FTermServidor;
    term.Ambiente = c.FHomologacao ? ambHomologacao : ambProducao;
    FTEF->ExibicaoQRCode = c.FQRCodeItemIndex >= qrapiNaoSuportado && c.FQRCodeItemIndex <= qrapiExibirAplicacao
                               ? TFiscTEFAPIExibicaoQRCode(c.FQRCodeItemIndex)
                               : qrapiAuto;
    FRegraPendente =
        c.FTratamentoPendenteItemIndex >= tefpenConfirmar && c.FTratamentoPendenteItemIndex <= tefpenPerguntar
            ? TFiscTEFTratamentoTransacaoPendente(c.FTratamentoPendenteItemIndex)
            : tefpenConfirmar;
    // The component always reports a pending transaction here; see PendenteDetectada.
    FTEF->SetTratamentoTransacaoPendente(tefpenPerguntar);
    FTEF->SetTratamentoTransacaoInicializacao(
        c.FTratamentoInicializacaoItemIndex >= tefopiNenhum &&
                c.FTratamentoInicializacaoItemIndex <= tefopiCancelarOuEstornar
            ? TFiscTEFTratamentoTransacaoInicializacao(c.FTratamentoInicializacaoItemIndex)
            : tefopiProcessarPendentes);
    FImprimeViaClienteIndex = c.FImprimeViaItemIndex;
}

QString TTefControle::DiretorioPGWeb() const
{
    return FTEF->DiretorioTrabalho() + QStringLiteral("PGWeb/");
}

void TTefControle::AtivarTEF(int FTipo)
{
    Log(QStringLiteral("- Ativando TEF: ") + NomeValor(TFiscTEFAPITipo(FTipo)));
    FTEF->SetModelo(TFiscTEFAPITipo(FTipo));
    FResolvidasNoInicio.clear();
    FTEF->Inicializar();
    ApagarResolvidasNoInicio();
    // The greeting on the pin-pad is a courtesy: a provider without a display still runs.
    try {
        const QString versao = QCoreApplication::instance()
                                   ? GetExeVersao(QCoreApplication::applicationFilePath(), true, false)
                                   : QStringLiteral("1.0.0");
        FTEF->ExibirMensagemPinPad(FTEF->DadosAutomacao().NomeAplicacao() + QStringLiteral(" - ") + versao);
    } catch (const std::exception& e) {
        Log(QStringLiteral("Saudação no pinpad não exibida: ") + QString::fromUtf8(e.what()));
    }
    QCoreApplication::processEvents();
    Log(QStringLiteral("TEF Inicializado com sucesso."));
}

void TTefControle::PendenteDetectada(TFiscTEFResp* r)
{
    const bool inicio = FTEF->Inicializando();
    const QString sufixo = inicio ? QStringLiteral(" (na inicialização)") : QString();
    Log(QStringLiteral("!! Transação Pendente Detectada !!") + sufixo + QStringLiteral(" NSU: ") + r->NSU);
    TLog::Passo(QStringLiteral("TEF"), QStringLiteral("transacao pendente detectada"),
                QStringLiteral("NSU ") + r->NSU + QStringLiteral(" rede ") + r->Rede + sufixo);
    TFiscTEFStatusTransacao status;
    if (inicio) {
        // A sale that never concluded must not be charged: the operator side decides.
        status = FOperador->DecidirPendenteNaInicializacao(r);
    } else {
        switch (FRegraPendente) {
        case tefpenConfirmar:
            status = tefstsSucessoManual;
            break;
        case tefpenEstornar:
            status = tefstsErroDiverso;
            break;
        default:
            status = FOperador->ConfirmarPendente(r) ? tefstsSucessoManual : tefstsErroDiverso;
            break;
        }
    }
    Log(StatusConfirma(status) ? QStringLiteral("Confirmando transação pendente.")
                               : QStringLiteral("Desfazendo transação pendente."));
    FTEF->ResolverTransacaoPendente(status);
    if (inicio)
        FResolvidasNoInicio << (!r->ArqBackup().isEmpty() ? r->ArqBackup()
                                                          : r->Rede.trimmed() + QLatin1Char('|') + r->NSU);
    // Confirmed, its response is marked as such: a later start never prints it again.
    if (inicio && StatusConfirma(status) && r->Header() == QLatin1String("CRT")) {
        try {
            FOperador->ConfirmadaNaInicializacao(r);
        } catch (const std::exception& e) {
            Log(QStringLiteral("Comprovante da transação confirmada não impresso: ") + QString::fromUtf8(e.what()));
        }
    }
}

void TTefControle::ApagarResolvidasNoInicio()
{
    if (FResolvidasNoInicio.isEmpty()) return;
    TFiscTEFAPIRespostas* rs = FTEF->RespostasTEF();
    for (int i = rs->Count() - 1; i >= 0; --i) {
        TFiscTEFResp* r = rs->GetItem(i);
        const QString chave =
            !r->ArqBackup().isEmpty() ? r->ArqBackup() : r->Rede.trimmed() + QLatin1Char('|') + r->NSU;
        if (!FResolvidasNoInicio.contains(chave) || (r->Confirmar && !r->CNFEnviado())) continue;
        Log(QStringLiteral("Resposta resolvida na inicialização removida (NSU: ") + r->NSU + QStringLiteral(")."));
        rs->ApagarRespostaTEF(i);
    }
    FResolvidasNoInicio.clear();
}

namespace {
// The TEF front as the program's TEF form.
class TTefProgramaControle : public TTefPrograma
{
public:
    explicit TTefProgramaControle(TOpcoesTef opcoes) : m_opcoes(std::move(opcoes)) {}
    std::unique_ptr<TFrmTefBase> CriarFrmTef() override
    {
        return std::make_unique<TTefControle>(m_opcoes.operador ? m_opcoes.operador() : nullptr,
                                              m_opcoes.diretorioTrabalho);
    }

private:
    TOpcoesTef m_opcoes;
};
} // namespace

void RegistrarTef(TOpcoesTef opcoes)
{
    TServico<TTefPrograma>::Instalar(std::make_unique<TTefProgramaControle>(std::move(opcoes)));
}
