#pragma once
// Linking the staged items of a supplier NF-e to the shop's products without the window: a product
// chosen in the search, the existing product found by barcode (never "SEM GTIN") and then by
// description, the products of the note created at once with group (the supplier's link history,
// then the newest product of the same NCM), margin (asked once for the note when the company has
// none), unit, cleaned description and default taxation, and the links undone (the supplier's
// XMLPRODUTO rows that point at the product deleted). Creating products needs the product right.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>

class TDados;
class TCustoStaging;
class TTabelasCompras;
struct TContextoFiscalEntrada;

// The size/colour row chosen for a product with a grid (0: none or the product has no grid).
using TEscolhaGrade = std::function<int(int produto)>;

// A size/colour row of a product offered by the grid picker.
struct TGradeEntrada
{
    int Codigo = 0;
    QString Descricao;
    Currency Preco;
};

struct TResumoCadastro
{
    int Cadastrados = 0, Vinculados = 0, SemPreco = 0, SemGrupo = 0, GruposPreenchidos = 0;
    bool Recusado = false; // no right, or groups missing
    QStringList Linhas;
};

class TVinculoItens
{
public:
    TVinculoItens(TDados& dados, TCustoStaging& staging, TTabelasCompras& tabelas);

    TEscolhaGrade EscolherGrade;
    // The note's margin once asked (0: none).
    Currency MargemDaNota;

    // The existing product of the row: barcode first (not "SEM GTIN"), then description, lowest code.
    bool ProdutoJaCadastrado(int i, int& codigo);
    // A product chosen in the search: linked with its group and price, costed again. False (with
    // "Este item já está vinculado a um produto.") when the row is linked already.
    bool Vincular(int i, int produto, int grupo, Currency preco);
    int ResolverGruposFaltantes(int& restantes);
    int AplicarGrupoEmTodosSemGrupo(int grupo);
    bool PerguntarPercentualLucro(Currency& valor);
    // "Cad. Todos": every unlinked row linked to its existing product or created as a new one.
    TResumoCadastro CadastrarTodos(int linhaAtual);
    // Creates the product of row `i` (no question) and links it; its code.
    int CriarProduto(int i);
    // The new product of row `i` as columns of PRODUTO (no code): description, barcode, group, unit,
    // cost and price by the costing's formulas, default taxation. "Cadastrar" fills the product form
    // with it; "Cad. Todos" writes it as it is.
    QVariantMap MontarProdutoNovo(int i);
    // Row `i` takes a product created for it (added to the note's created products, its size row
    // asked), posted without committing.
    void VincularCriado(int i, int codigo);
    // "Desvincular" / "Desv. Todos" after the question; false when not confirmed.
    bool Desvincular(int i);
    bool DesvincularTodos();

    TContextoFiscalEntrada MontarContextoFiscal(int i);

    // The product is sold in sizes/colours (PRODUTO.GRADE "S"); its rows by description.
    static bool ProdutoComGrade(TDados& dados, int produto);
    static QVector<TGradeEntrada> GradesDoProduto(TDados& dados, int produto);

private:
    void DesfazerVinculo(int i);
    TDados& m_dados;
    TCustoStaging& m_staging;
    TTabelasCompras& m_tabelas;
    QStringList m_colunasProduto;
};
