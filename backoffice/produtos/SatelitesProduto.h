#pragma once
// The rows the product registration keeps beside the PRODUTO row, each in a small controller of
// its own without a window: the variants (PRODUTO_GRADE), the kit components
// (PRODUTO_COMPOSICAO), and the label queue the form fills for the product. The tabs of
// TFrmCadProduto show these lists and forward their edits here.
//
// Barcodes made by the system (variants, generated products, packaging) are unique across every
// barcode the shop keeps: PRODUTO.CODBARRA, PRODUTO.COD_BARRA_ATACADO, PRODUTO_GRADE.CODBARRAS and
// EMBALAGEM.AUXILIAR.
#include "common/base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDados;
class TDMEstoque;
class TEditorRegistro;

namespace CodigosDeBarra {
// The code is stored in one of the barcode columns (trimmed, compared as text).
bool EmUso(TDados& dados, const QString& codigo);
// An internal EAN-13: "7898888", five digits counted from `semente` (its last five digits) and
// the check digit; when that code is in use the next number is tried, so the result is a valid
// GTIN no barcode column holds yet. Raises when all 100000 numbers are taken.
QString EANInterno(TDados& dados, int semente);
} // namespace CodigosDeBarra

// A stock entry that is no document: one ACERTA_ESTOQUE row ("E" for a positive quantity, "S"
// with its absolute value for a negative one) and the same relative move of the real balance
// through the stock module, inside the caller's transaction. Nothing for 0.
void MovimentoDeSaldo(TDados& dados, TDMEstoque& estoque, int produto, double quantidade, const QString& transacao);

// --- Variants ---------------------------------------------------------------------------------
struct TLinhaGrade
{
    int codigo = 0; // 0: a new row
    QString descricao;
    QString cor;
    QString tamanho;
    QString medidas;
    QString codBarras;
    double qtd = 0;
    Currency preco;
    Currency precoAtacado;
};

class TGradeProduto
{
public:
    TGradeProduto(TDados& dados, TDMEstoque& estoque, int produto);
    int Produto() const { return m_produto; }
    // "select * from produto_grade ... order by descricao,cor,tamanho".
    QList<TLinhaGrade> Linhas();
    // Posts the row (texts upper-cased, an empty barcode generated); answers its code. Runs in
    // the caller's transaction (the product save commits).
    int Gravar(TLinhaGrade linha);
    // "Tem certeza que Excluir Item ?": deletes on Yes; true when deleted.
    bool Excluir(int codigo);
    // Footer "Total:".
    double Total();
    // The variants' total as the product's real balance: the product moves by the total less the
    // balance the form read (`saldoLido`), as one relative entry, so a sale made meanwhile on a
    // till stays counted. Commits; answers the difference applied.
    double AplicarTotalAoProduto(double saldoLido);

private:
    TDados& m_dados;
    TDMEstoque& m_estoque;
    int m_produto;
};

// --- Kit components ---------------------------------------------------------------------------
struct TLinhaComposicao
{
    int componente = 0; // ID_PRODUTO
    QString descricao;  // the component's description (display)
    double quantidade = 1;
    Currency preco;      // the component's sale price when chosen
    Currency custo;      // its purchase price when chosen
    Currency total;      // preco x quantidade
    Currency custoAtual; // the component's purchase price now (display)
};

class TComposicaoProduto
{
public:
    // `produto` is the kit's row on the form (read for its code and margin, written for its
    // prices); `postarProduto` posts that row with the form's rules.
    TComposicaoProduto(TDados& dados, TEditorRegistro& produto, std::function<void()> postarProduto);
    QList<TLinhaComposicao> Linhas();
    // Choosing a component: its sale and purchase prices.
    TLinhaComposicao Escolher(int componente, double quantidade = 1);
    // Checks the row in order (the kit itself, the quantity, a kit as component), stores it
    // (replacing the row of the same component) and rolls the kit's prices up. Raises with the
    // message; nothing is written then.
    void Gravar(TLinhaComposicao linha);
    void Excluir(int componente);
    // Footer "Total Custo: ": sum of quantity x the component's current purchase price.
    Currency TotalCusto();
    QString TextoTotalCusto();

private:
    void Recalcular();
    TDados& m_dados;
    TEditorRegistro& m_produto;
    std::function<void()> m_postar;
};

// --- Label queue ------------------------------------------------------------------------------
// One label to print, the columns of the in-memory queue.
struct TEtiqueta
{
    int CODIGO = 0;
    int fk_produto = 0;
    QString CODBARRA;
    QString DESCRICAO;
    Currency PR_VENDA;
    Currency PRECO_ATACADO;
    QString REFERENCIA;
    QString APLICACAO;
    QString DESC_GRUPO;
    QString DESC_MARCA;
    QString UNIDADE;
    int qtd_atacado = 0;
    QString tamanho;
    QString Cor;
    QString COLECAO;
    int prazo_etiq = 1;
    Currency preco_vista;
    Currency valor_parcela;
    QDate dt_ult_comp;
    QString antatu;
};

// The queue of labels waiting to be printed: kept in memory by the program (one per program),
// never stored; the label screens read and empty it.
class TFilaEtiquetas
{
public:
    static TFilaEtiquetas& DoPrograma();
    bool Ativa() const { return m_ativa; }
    void Abrir() { m_ativa = true; }
    void Fechar()
    {
        m_linhas.clear();
        m_ativa = false;
    }
    void Limpar() { m_linhas.clear(); }
    void Adicionar(const TEtiqueta& e) { m_linhas.append(e); }
    const QList<TEtiqueta>& Linhas() const { return m_linhas; }
    int Quantidade() const { return int(m_linhas.size()); }

    // The cash price: price less |desconto| percent (the sign of the setting is ignored).
    static Currency PrecoVista(Currency preco, Currency desconto);
    // price / instalments to 3 places, halves away from zero; 0 or fewer instalments count as 1.
    static Currency ValorParcela(Currency preco, int parcelas);

private:
    QList<TEtiqueta> m_linhas;
    bool m_ativa = false;
};

// "Etiquetas" of the product form: fills the queue for the product row (instalments proposed from
// FORMA_PAGAMENTO code 6, quantity proposed from the stock). Answers the number of labels queued.
int IncluirEtiquetas(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto, TFilaEtiquetas& fila);
