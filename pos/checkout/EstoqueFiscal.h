#pragma once
// The items of a sale that ask for more than their product's fiscal balance (PRODUTO.QTD_FISCAL)
// when the consumer receipt is issued, and their correction: each listed item documented under a
// similar product that has fiscal balance (VENDAS_DETALHE.ID_PRODUTO_SIMILAR, which the receipt
// record reads). The candidates are the products with a fiscal balance above 1 other than the
// item's own, the first by code; every item is corrected in one transaction or none is.
//
// The dialog that shows the list (TfrmEstoque_FI_Insuficiente) is a named interface,
// TDialogoEstoqueFiscal, installed by the checkout's windows; without windows the correction runs
// at once.
#include "common/base/Currency.h"
#include "common/base/Servico.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;
class TDados;

struct TItemEstoqueFiscal
{
    int codigo = 0; // VENDAS_DETALHE.CODIGO
    int item = 0;
    int produto = 0;
    QString descricao;
    Currency qtd, qtdFiscal, preco, total;
};

class TEstoqueFiscalInsuficiente
{
public:
    TEstoqueFiscalInsuficiente(TDados& dados, int venda);
    // QTD_FISCAL below the item's QTD, by ITEM.
    std::vector<TItemEstoqueFiscal> Itens() const;
    // "F5  Corrigir Produtos": every listed item gets its similar product. Raises EFechaVenda
    // "Não existem produtos com Estoque Fiscal!" (or the database's message) with nothing written
    // when an item finds none; TDados::vMudouEstoque tells the outcome.
    void Corrigir();
    static QString TextoSucesso() { return QStringLiteral("Produtos alterados com sucesso!"); }
    static QString TextoSemCandidato() { return QStringLiteral("Não existem produtos com Estoque Fiscal!"); }

private:
    TDados& m_dados;
    int m_venda;
};

class TDialogoEstoqueFiscal
{
public:
    virtual ~TDialogoEstoqueFiscal() = default;
    // Shows the list when it is not empty; true when the items were corrected.
    virtual bool Mostrar(TDados& dados, int venda, QWidget* janela);
    static std::unique_ptr<TDialogoEstoqueFiscal> Padrao() { return std::make_unique<TDialogoEstoqueFiscal>(); }
};
