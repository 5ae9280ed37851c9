#pragma once
// The working tickets of an open restaurant or delivery sale, in the receipt printer's tag
// language: the current item's ticket, the table check for the customer, the bar and kitchen
// order tickets (split by the product's food type "B" and printed only when the bar and kitchen
// ports differ) and the delivery order. Every data text (names, descriptions, observations,
// addresses) goes through PosTags::EscaparTexto, so a typed tag prints as written. Each text is
// saved beside the program ("Restaurante.txt", "caixa.txt", "delivery.txt") before it is printed
// through TDMImpressao on its port; numbers are written the Brazilian way whatever the locale.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <vector>

class TDados;
class TDMImpressao;

namespace mesas {

struct TItemTicket
{
    int codigo = 0; // VENDAS_DETALHE.CODIGO
    int produto = 0;
    QString descricao; // DESCRICAO_SL: the product's description with its variant
    QString qtd;       // as text
    Currency preco, valorItem;
    QString observacao;
    QString tipoAlimento; // "B": bar
};

class TTicketsCozinha
{
public:
    TTicketsCozinha(TDados& dados, int venda);

    // --- Texts --------------------------------------------------------------------------------
    QString TextoItem(int item) const;
    QString TextoConferencia() const;
    // The bar's ("B") or the kitchen's items; empty when there is none.
    QString TextoBar() const;
    QString TextoCozinha() const;
    QString TextoDelivery() const;

    // --- Printing (the sale has items; questions are the caller's) --------------------------------
    // False when the printer was not active ("Erro ao imprimir!" said); the file is written anyway.
    bool ImprimirItem(int item);
    // The table check, then the bar and the kitchen tickets when their ports differ. A bar or
    // kitchen printer that is not active raises "Erro ao imprimir!" (the tickets after it stay).
    bool ImprimirPedidoMesa();
    bool ImprimirDelivery();

    bool TemItens() const { return !m_itens.empty(); }
    // Where the files go (the program's folder unless set).
    QString Pasta;

private:
    // The company, a rule, "Pedido No. 0000" centred in the terminal's columns, a rule.
    QStringList tituloPedido() const;
    QString textoPedido(bool bar) const;
    QString cabecalhoEmpresa() const;
    bool imprimir(const QString& texto, const QString& arquivo, const QString& porta, bool lancar);

    TDados& m_dados;
    int m_venda;
    std::vector<TItemTicket> m_itens;
    int m_mesa = 0;
    QVariant m_emissao;
    Currency m_subtotal, m_desconto, m_total;
    QString m_observacoes;
    QString m_cliente, m_endereco, m_numero, m_complemento, m_bairro, m_celular;
};

// left(text, n), right(text, n) and centre(text, n, fill) of the ticket layouts.
QString Esquerda(const QString& texto, int n);
QString Direita(const QString& texto, int n);
QString Centro(const QString& texto, int n, QChar preenchimento);

} // namespace mesas
