#pragma once
// Stock adjustments ("Lançar Ajuste de Estoque", real, and "Lançar Ajuste de Estoque Fiscal"), without
// their window: the list of ACERTA_ESTOQUE rows by period and search, a new adjustment by direction
// or by the counted balance, and the deletion of an adjustment made here. Each adjustment is its
// row and its move through the stock module in one transaction: a failure leaves neither.
#include "backoffice/estoque/LivroEstoque.h"
#include "common/base/Currency.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TDados;
class TDMEstoque;

struct TLinhaAcerta
{
    int codigo = 0;
    QDate data;
    int produto = 0;
    QString descricao;
    QString direcao; // "E" / "S"
    Currency qtdReal, qtdFiscal;
    QString transacao;
    // The quantity of the screen's mode.
    Currency quantidade;
};

struct TProdutoAcerta
{
    int codigo = 0;
    QString descricao;
    Currency real, fiscal;
    bool grade = false; // GRADE "S": the real balance is kept by variant
};

struct TVariacaoAcerta
{
    int codigo = 0;
    QString descricao; // size and colour
    Currency qtd;
};

// What the entry page holds when "F5 | Gravar" is pressed.
struct TEntradaAcerta
{
    int produto = 0;
    QString direcao;     // "E", "S" or empty
    Currency quantidade; // the quantity, or the counted balance when `contado`
    bool contado = false;
    // The variant rows as edited (shown only in real mode for a product with GRADE "S").
    std::vector<TVariacaoAcerta> variacoes;
};

class TAcertaEstoque
{
public:
    TAcertaEstoque(TDados& dados, TDMEstoque& estoque, TSaldoEstoque modo);

    TSaldoEstoque Modo() const { return m_modo; }
    // "QTD_A" (real) or "QTD_F" (fiscal).
    QString ColunaQuantidade() const;

    // --- List -------------------------------------------------------------------------------
    // Columns "Data" (period), "Código", "Produto", "Qtd. Ajust.".
    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    void Listar(const QDate& de, const QDate& ate, const QString& texto);
    const std::vector<TLinhaAcerta>& Linhas() const { return m_linhas; }
    // "PERÍODO DE " de " ATÉ " ate, and " | FILTRO:" with the typed text.
    static QString ParametroRelatorio(const QDate& de, const QDate& ate, const QString& texto);

    // --- Products of the entry page ---------------------------------------------------------
    std::optional<TProdutoAcerta> Produto(int codigo);
    // First product whose code or barcode starts with the text.
    std::optional<TProdutoAcerta> ProdutoPorBarra(const QString& texto);
    std::optional<TProdutoAcerta> ProdutoPorReferencia(const QString& texto);
    // First product, by description, whose description starts with the text (anywhere when the
    // company searches by part).
    std::optional<TProdutoAcerta> ProdutoPorDescricao(const QString& texto);
    // The variant grid is shown in real mode for a product with GRADE "S".
    bool MostraGrade(const TProdutoAcerta& p) const { return m_modo == TSaldoEstoque::Real && p.grade; }
    std::vector<TVariacaoAcerta> Variacoes(int produto);
    // The balance of the mode.
    Currency SaldoAtual(const TProdutoAcerta& p) const { return m_modo == TSaldoEstoque::Real ? p.real : p.fiscal; }

    // --- Save and delete --------------------------------------------------------------------
    // Checks, asks what it must (through TDialogo) and saves; true when the adjustment was written.
    // A refusal shows its message and keeps the entry (false).
    bool Gravar(const TEntradaAcerta& e);
    // Deletes an adjustment made on this screen (empty TRANSACAO) after a question, reversing its
    // move in the same transaction. Rows of documents and other routines cannot be deleted here;
    // without the delete right nothing is changed.
    bool Excluir(int codigo, bool podeExcluir);

    // "###0.###" with the decimal comma.
    static QString Numero(Currency v);
    // A quantity or amount as typed ("1.234,5", "12,5", "12.5"); empty is 0; nullopt when unreadable.
    static std::optional<Currency> LerDigitado(const QString& texto);

private:
    TDados& m_dados;
    TDMEstoque& m_estoque;
    TSaldoEstoque m_modo;
    TPesquisaLista m_pesquisa;
    std::vector<TLinhaAcerta> m_linhas;
    std::optional<TProdutoAcerta> lerProduto(const QString& onde, const QVariantList& p);
};
