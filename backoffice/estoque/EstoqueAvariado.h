#pragma once
// Damaged stock ("Estoque Avariado") without its window: the products holding damaged units
// (PRODUTO.ESTOQUE_AVARIADO), their recovery into the sellable balance and their discard as a
// definitive loss. Each settlement is its balance changes and its ACERTA_ESTOQUE row in one
// transaction, so the ledger keeps explaining QTD_ATUAL: a recovery is an entry of its quantity,
// a discard a loss row of quantity 0 (the sellable balance never held those units).
#include "common/base/Currency.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TDados;
class TDMEstoque;

struct TLinhaAvariado
{
    int codigo = 0;
    QString descricao;
    Currency avariado;   // "Qtd. Avariada"
    Currency disponivel; // "Estoque Vendável"
};

class TEstoqueAvariado
{
public:
    TEstoqueAvariado(TDados& dados, TDMEstoque& estoque);

    // Products whose damaged quantity is above 0 (description containing the filter, when given),
    // ordered by description.
    void Listar(const QString& filtro = {});
    const std::vector<TLinhaAvariado>& Linhas() const { return m_linhas; }
    const TLinhaAvariado* Linha(int produto) const;

    // The quantity typed for a damaged balance `avariado` (points read as the decimal comma).
    // Empty text: nullopt and no message. Refusals set `erro`. The damaged balance is kept at 3
    // places, so the quantity is too; anything above the balance is refused.
    static std::optional<Currency> LerQuantidade(const QString& texto, Currency avariado, QString* erro);
    // ",0.###" with the decimal comma ("1.234,5").
    static QString Numero(Currency v);

    // Asks the quantity for the product (prompt, checks, messages); nullopt when cancelled or refused.
    std::optional<Currency> PedirQuantidade(int produto, const QString& titulo);

    // "Recuperar p/ Venda": asks, then moves q from the damaged to the sellable balance.
    bool Recuperar(int produto, Currency q);
    // "Descartar (Perda)": asks, needs the supervisor (skipped when the user is one; `supervisor`
    // shows the approval otherwise), then takes q out of the damaged balance.
    bool Descartar(int produto, Currency q, const std::function<bool()>& supervisor);

private:
    void lancar(int produto, Currency q, bool recupera);
    TDados& m_dados;
    TDMEstoque& m_estoque;
    std::vector<TLinhaAvariado> m_linhas;
};
