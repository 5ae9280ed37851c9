#pragma once
// Life of the open sale of a register (or of a restaurant table): creation, resumption, hold,
// the hand-off to the checkout and what follows it, and the cancellation. No widgets: the screen
// asks its questions and passes the answers in.
#include "pos/sale/EntradaProduto.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/ParametrosVenda.h"

#include <QString>
#include <functional>
#include <optional>

class TDados;

// What the cancellation hands to the audit before the items go.
struct TResumoCancelamento
{
    int venda = 0;
    int supervisor = 0; // 0: none
    int operador = 0;
    QString motivo;
    int itens = 0;
    Currency subtotal, desconto, total;
};

struct TResultadoVenda
{
    bool ok = false;
    QString mensagem;
    bool nfceEmitida = false; // the hand-off: an NFC-e was already issued (totals locked)
};

class TVendaBalcao
{
public:
    TVendaBalcao(TDados& dados, const TParametrosVenda& parametros, TItensVenda& itens);

    TAbaVenda aba = TAbaVenda::Balcao;
    int mesaAtual = 0;                         // tables tab: the current table (0: the tables list is empty)
    int clienteDelivery = 0;                   // delivery tab: the customer the phone search found
    int vendaAtual = 0;                        // the open sale shown (0: none)
    QString vEnviarSefa = QStringLiteral("N"); // read by the checkout; "N" before it opens and after a conclusion

    // The screen mode stored in VENDAS_MASTER.TELA for the tab.
    static QString ModoTela(TAbaVenda aba);

    int inserevenda();
    void VendaExiste();
    int BuscaVendaAberta();
    // Opens the sale when it belongs to this register and mode (any status on the tables tab).
    bool AbrirVenda(int codigo);

    // F12. `pedirIdentificacao` shows the input box with the proposal (nullopt: cancelled).
    TResultadoVenda btnEsperaClick(const std::function<std::optional<QString>(const QString&)>& pedirIdentificacao);
    QString PropostaEspera();
    // Holds the open sale under the identification and opens a new one; raises EVenda.
    void ColocarEmEspera(const QString& identificacao);
    // The open sale saved as "G" (an order for a register to import).
    void FecharQuarvel();

    // F7 up to the checkout: checks, dates, customer name, payment lines not done by TEF zeroed,
    // TDados::tela "FPG". The sale handed over is vendaAtual.
    TResultadoVenda PrepararCheckout();
    // After the checkout closed: `finalizou` is its vFinalizou.
    void CheckoutEncerrado(int vendaEntregue, bool finalizou);
    // Stamps the sale handed to the checkout "F" while it is still "X" and opens the next sale.
    void NovaVendaAposConclusao(int vendaEntregue);
    // "Código Venda: <code>" of the sale on the screen (the stored row's code, whatever other
    // terminals stored since); "Código Venda: 000 " while none is open.
    QString AtualizarLabelVenda() const;

    // F6: the NFC-e warning of the question ("" when none).
    QString VerificaNFCeVenda();
    // F6 after the question and the reason: refusals come back with their message; the audit
    // hook runs before the first deletion (`antes`) and after the deletions (`depois`, always).
    TResultadoVenda CancelarVenda(const QString& motivo, const TAutorizador& autorizar,
                                  const std::function<void(const TResumoCancelamento&)>& antes = {},
                                  const std::function<void()>& depois = {});

private:
    QString tela() const { return ModoTela(aba); }
    TDados& m_dados;
    TParametrosVenda m_par;
    TItensVenda& m_itens;
};
