/*
 * Runs the checkout for one saved sale, from the empty-sale test to the answer read off the closed
 * window. The window's fields are filled before AbrirVenda loads the sale, and that happens before
 * the window is shown. dados.tela is state shared with the rest of the program: it holds FPG while
 * the checkout is up and gets the caller's screen name back on both the normal and the exception
 * path.
 */
#include "pos/checkout/telas/AbrirFechaVenda.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/EsmaecerFundo.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/checkout/ConsultasCheckout.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "pos/sale/telas/FechaVenda.h"

TResultadoAberturaFechaVenda AbrirFechaVenda(TDados& dados, int venda, TOrigemFechaVenda origem, QWidget* parent)
{
    TResultadoAberturaFechaVenda r;
    const bool retaguarda = origem == TOrigemFechaVenda::Retaguarda;
    const bool caixa = dados.TerminalCaixa;
    const TConsultasCheckout consultas(dados);
    if (!consultas.VendaTemItens(venda)) {
        r.mensagem = retaguarda && caixa ? QStringLiteral("OPS!, NAO TEM ITENS PRA FECHAR VENDA")
                                         : QStringLiteral("Digite os itens!");
        TDialogo::Avisar(QStringLiteral("Atenção"), r.mensagem);
        return r;
    }
    const QString telaAnterior = retaguarda ? QStringLiteral("PVENDA") : QStringLiteral("Tarnelo");
    // Amounts typed in an abandoned checkout and not paid electronically start again at zero.
    consultas.ZerarLinhasNaoPagas(venda);
    std::unique_ptr<TFechaVendaTela> tela = CriarFechaVenda(dados, parent);
    tela->vPessoa = consultas.NomeDaVenda(venda);
    // The tag picks between two values: TABELA_PRECO is trimmed and upper-cased, so " s " gives 2,
    // while "N" or an empty setting gives 1.
    tela->Tag =
        dados.Empresa(QStringLiteral("TABELA_PRECO")).toString().trimmed().toUpper() == QLatin1String("S") ? 2 : 1;
    tela->setWindowTitle(QStringLiteral("Forma de Pagamento"));
    tela->vCodigoVenda = venda;
    tela->vTerminalCaixa = caixa;
    tela->vNFCeEmitida = caixa && dados.checanfce(venda);
    if (auto* f = dynamic_cast<TfrmFechaVenda*>(tela.get()))
        f->vTelaPEDIDO = retaguarda ? QStringLiteral("S") : QStringLiteral("N");
    if (retaguarda && caixa) tela->resize(tela->width(), 778);
    dados.tela = QStringLiteral("FPG");
    try {
        tela->AbrirVenda();
        const bool fundo = caixa && form_esmaecer_fundo;
        if (fundo) form_esmaecer_fundo->show();
        r.aberto = true;
        ServicoJanelas::Atual().Exibir(*tela);
        if (fundo) form_esmaecer_fundo->hide();
    } catch (...) {
        // The backdrop may already be showing when something throws; left up, it would outlive the
        // checkout.
        if (caixa && form_esmaecer_fundo) form_esmaecer_fundo->hide();
        dados.tela = telaAnterior;
        throw;
    }
    r.finalizou = tela->vFinalizou;
    dados.tela = telaAnterior;
    // Runs whether or not the sale was finished, since vFinalizou is not tested here.
    if (!caixa) dados.Commit();
    return r;
}
