#pragma once
// An open sale return as the entry screens keep it, without their windows: a DEVOLUCAO_MASTER row
// in "A" with one DEVOLUCAO_DETALHE row per returnable item of one finished sale.
//
//   ImportarVenda  brings the sale in: the header takes the sale's customer, salesperson and
//                  company; each sale item with a balance (QTD - QTD_DEVOLVIDA, this return's own
//                  quantities not counted) gets one row (kept when it is there, added when missing)
//                  with its balance as QTD_VENDIDA, the unit price TOTAL / QTD of the sale item (so
//                  its discount carries over) and the returned quantity 0. Rows of another sale
//                  are taken away. Importing again therefore puts every quantity back to 0.
//   GravarItem     the returned quantity and where the goods go ("REVENDA" when blank); refused
//                  above the balance. The row, the header's total and the sale item's
//                  QTD_DEVOLVIDA (the sum over returns in "A" or "F") are one transaction: when the
//                  database's guard on the sale item refuses, nothing is kept.
//   ExcluirItem    the same for a deleted row.
//
// The point of sale's return and the back office's entry screen both build on it. Refusals are
// EDevolucao with the operator's text; database errors ErroBanco.
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>

class TDados;
class TRelatorioHtml;

struct TItemEntradaDevolucao
{
    int codigo = 0;    // DEVOLUCAO_DETALHE.CODIGO
    int item = 0;      // the sale item's ITEM
    int produto = 0;
    QString descricao; // PRODUTO.DESCRICAO
    int itemVenda = 0; // VENDAS_DETALHE.CODIGO
    int grade = 0;
    Currency qtd;        // returned
    Currency qtdVendida; // balance at import
    Currency preco;
    Currency total;
    QString status; // STATUS_RETORNO
};

struct TCabecalhoEntradaDevolucao
{
    int codigo = 0;
    int venda = 0;
    int cliente = 0;
    QString razao; // PESSOA.RAZAO of the customer
    int vendedor = 0;
    QString vendedorNome;
    int empresa = 0;
    QDate data;
    QString obs;
    QString situacao;
    QString tipo; // TIPO_DEVOLUCAO
    Currency total;
};

class TEntradaDevolucao
{
public:
    explicit TEntradaDevolucao(TDados& dados);

    // A new open return (code by the table's maximum plus one, today, total 0) of the working
    // company; answers its code.
    int Nova();
    // Reads return `codigo` (false when there is none).
    bool Abrir(int codigo);
    const TCabecalhoEntradaDevolucao& Cabecalho() const { return m_cab; }
    const QVector<TItemEntradaDevolucao>& Itens() const { return m_itens; }
    int Codigo() const { return m_cab.codigo; }
    bool Aberta() const { return m_cab.situacao == QLatin1String("A"); }

    // Imports finished sale `aVenda` into the open return (see above) and re-reads it. Refused:
    // "Venda não encontrada ou não está  Finalizada!", "Venda já foi devolvida integralmente!".
    void ImportarVenda(int aVenda);
    // The same on a return `aDevolucao` without reading it first.
    static void ImportarVenda(TDados& dados, int aDevolucao, int aVenda);

    // Row `codigo`: returned quantity and status. Refused above the balance with
    // "Quantidade Devolvida não pode ser maior que Quantidade".
    void GravarItem(int codigo, Currency qtd, const QString& status);
    void ExcluirItem(int codigo);
    // Header fields the operator types: date, observation (upper case, 50 characters), destination.
    void GravarCabecalho(const QDate& data, const QString& obs, const QString& tipo);
    // The return's customer (the identification); refused unless the return is open with
    // "Somente devolução ABERTA pode trocar o cliente.".
    void DefinirCliente(int cliente);

    // VENDAS_PARAMETROS.CLIENTE_PADRAO of the return's company (0 when none).
    int ClientePadrao() const;
    // The customer is the default consumer (or none).
    bool ClienteNaoIdentificado() const;
    // The sale's CPF_NOTA, trimmed (the identification's suggestion).
    QString CpfDaVenda() const;

    // The destination of TIPO_DEVOLUCAO (trimmed; an unknown text is a goods exchange).
    static TDestinoFinanceiroDevolucao Destino(const QString& tipo);
    // Credit, refund and abatement need an identified customer.
    static bool ExigeClienteIdentificado(TDestinoFinanceiroDevolucao d);
    // "O destino \"...\" exige CLIENTE IDENTIFICADO. ..." for the destination text.
    static QString TextoExigeCliente(const QString& tipo);
    // The sale was paid (in part) by a dynamic PIX charge.
    static bool VendaComPixDinamico(TDados& dados, int aVenda);
    // The hint shown after a refund of such a sale.
    static QString TextoDicaPix(int aDevolucao);
    // The confirmation line of a sale with an authorised document.
    static QString PerguntaNFe(const QString& modelo);

    // The return receipt: the report's title, subtitle, information lines, columns and rows
    // (the customer's credit balance read after the credit).
    static void MontarComprovante(TDados& dados, TRelatorioHtml& r, int aDevolucao, const TResultadoDevolucao& res,
                                  const QString& tipo);
    static QString TituloComprovante(int aDevolucao);

    // The unit price of a sale item: `total` / `qtd` in cents, halves away from zero (0 when
    // the quantity is 0 or less).
    static Currency PrecoUnitario(Currency total, Currency qtd);

    static constexpr const char* TextoVendaNaoFinalizada = "Venda não encontrada ou não está  Finalizada!";
    static constexpr const char* TextoDevolvidaIntegralmente = "Venda já foi devolvida integralmente!";
    static constexpr const char* TextoQtdMaior = "Quantidade Devolvida não pode ser maior que Quantidade";
    static constexpr const char* TextoSoAbertaCliente = "Somente devolução ABERTA pode trocar o cliente.";
    static constexpr const char* TextoSoAbertaAlterar = "Somente devolução ABERTA pode ser alterada.";

private:
    void exigirAberta(const char* texto) const;
    // The header's TOTAL from its rows and QTD_DEVOLVIDA of sale item `itemVenda` (inside the
    // caller's transaction).
    static void Recalcular(TDados& dados, int aDevolucao, int itemVenda);

    TDados& m_dados;
    TCabecalhoEntradaDevolucao m_cab;
    QVector<TItemEntradaDevolucao> m_itens;
};
