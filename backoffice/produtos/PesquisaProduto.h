#pragma once
// The product search of the picker "Pesquisa de Produtos", without its window: products by code
// (read as text, from the start), barcode (from the start) or description (anywhere), every
// company and status; the choice with the supplier-link check, handed back as a result and in
// TDados::vCodProduto, vCodGrupo and vPrecoProduto.
#include "common/base/Currency.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <optional>
#include <vector>

class TDados;

struct TLinhaPesquisaProduto
{
    int codigo = 0;
    QString codbarra, descricao;
    int grupo = 0;
    Currency preco;
};

struct TProdutoEscolhido
{
    int codigo = 0;
    int grupo = 0;
    Currency preco;
};

class TPesquisaProduto
{
public:
    explicit TPesquisaProduto(TDados& dados);

    static const QStringList& Titulos(); // "Código", "Código Barras", "Descrição"
    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    // Every product when the text is empty.
    const std::vector<TLinhaPesquisaProduto>& Pesquisar(const QString& texto);
    const std::vector<TLinhaPesquisaProduto>& Linhas() const { return m_linhas; }

    // The supplier whose product code is being linked (0 and empty: no supplier).
    int FFornecedor = 0;
    QString FProduto;

    // "F2 | Vincular" on row `linha`: when the supplier already links that product under another
    // code of theirs, asks "Produto já está vinculado! Deseja Fazer Novo Vínculo?"; No keeps the link
    // and chooses nothing, Yes removes that link. The choice fills the data module's fields. Nothing
    // is chosen for a row outside the list (an empty list) or when removing the link fails (told).
    std::optional<TProdutoEscolhido> Escolher(int linha);
    // "Esc | Sair" or the close box: nothing chosen (TDados::vCodProduto 0).
    void Sair();

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    std::vector<TLinhaPesquisaProduto> m_linhas;
};
