#pragma once
// What the checkout's windows read (and the one reset they do) without their widgets: the sale's
// items and name, the price tables, the sale's origin, the deposit accounts and the town code of
// the customer completion form.
#include <QString>
#include <vector>

class TDados;

// One choice of a list (code and description).
struct TOpcaoCheckout
{
    int codigo = 0;
    QString descricao;
};

class TConsultasCheckout
{
public:
    explicit TConsultasCheckout(TDados& dados) : m_dados(dados) {}

    // The sale has at least one item.
    bool VendaTemItens(int venda) const;
    // Amounts typed in an abandoned checkout and not paid electronically back to zero (one transaction).
    void ZerarLinhasNaoPagas(int venda) const;
    // VENDAS_MASTER.NOME of the sale.
    QString NomeDaVenda(int venda) const;
    // The sale comes from a service order or a quote (its discount is not edited here).
    bool VendaDeOrigem(int venda) const;
    // The price tables, by description.
    std::vector<TOpcaoCheckout> TabelasPreco() const;
    // The bank accounts a deposit line may go to (CONTAS of type "B"), by description.
    std::vector<TOpcaoCheckout> ContasDeposito() const;
    // The IBGE code of a town of a state (upper-case name as typed); 0 when none.
    int CodigoMunicipio(const QString& municipio, const QString& uf) const;

private:
    TDados& m_dados;
};
