#pragma once
// The rows the product registration keeps beside the PRODUTO row, each in a small controller of
// its own without a window: the variants (PRODUTO_GRADE), the kit components
// (PRODUTO_COMPOSICAO), the batches (ESTOQUE_LOTE), the price-table values
// (TABELA_PRECO_PROD_DETALHE), the products of the same reference, and the label queue the form
// fills for the product and its variants. The tabs of TFrmCadProduto show these lists and forward
// their edits here.
//
// Barcodes made by the system (variants, generated products, packaging) are unique across every
// barcode the shop keeps: PRODUTO.CODBARRA, PRODUTO.COD_BARRA_ATACADO, PRODUTO_GRADE.CODBARRAS and
// EMBALAGEM.AUXILIAR.
#include "common/base/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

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

// One product of the components' look-up.
struct TComponenteKit
{
    int codigo = 0;
    QString descricao;
    Currency custo, venda;
};

class TComposicaoProduto
{
public:
    // `produto` is the kit's row on the form (read for its code and margin, written for its
    // prices); `postarProduto` posts that row with the form's rules.
    TComposicaoProduto(TDados& dados, TEditorRegistro& produto, std::function<void()> postarProduto);
    QList<TLinhaComposicao> Linhas();
    // The look-up of the component: the active products by description (the kit itself left out).
    QList<TComponenteKit> Componentes();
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

// --- Batches ----------------------------------------------------------------------------------
struct TLinhaLote
{
    int codigo = 0; // 0: a new batch
    QString numeroLote;
    QDate fabricacao;
    QDate validade;
    double qtd = 0;     // as typed
    double qtdLida = 0; // as the list showed it (0 on a new batch)
    QDate cadastro;
};

// "Lote / Validade": the product's active batches, earliest expiry first.
class TLotesProduto
{
public:
    TLotesProduto(TDados& dados, TDMEstoque& estoque, int produto);
    // False when the batch list cannot be read (the table is missing): the tab is hidden then.
    bool Disponivel();
    QList<TLinhaLote> Linhas();
    // Stores the batch (its number required, the expiry not before the manufacture, no negative
    // quantity; raises with the message, nothing written). A new batch gets its code, today's
    // registration date, ATIVO "S" and QTD 0. The quantity then moves through the stock module by
    // the typed quantity less the one read, so a sale of the batch on a till meanwhile stays
    // counted. One transaction, committed; answers the batch's code.
    int Gravar(TLinhaLote l);
    // "Tem certeza que Excluir Item ?": on Yes the batch leaves the list (ATIVO "N"; the sales that
    // name it keep it). Commits; true when removed.
    bool Excluir(int codigo);
    double Total();
    // A date typed in the grid ("dd/mm/aaaa"; blanks or the empty mask give a null date);
    // nullopt when it is no date.
    static std::optional<QDate> LerData(const QString& texto);

private:
    TDados& m_dados;
    TDMEstoque& m_estoque;
    int m_produto;
};

// --- Price-table values -----------------------------------------------------------------------
struct TLinhaTabelaPreco
{
    int codigo = 0; // 0: a new row
    int tabela = 0; // FK_TAB_PRECO
    QString descricao;
    Currency valor;
    Currency fator;
};

// "Tab. Preço": the product's values on the price tables (TABELA_PRECO_PROD_MASTER), with the
// states of the buttons "Novo", "Editar", "Gravar", "Delete" and "Cancelar".
class TTabelaPrecoProduto
{
public:
    enum class TEstado { Fechada, Navegando, Editando, Inserindo };
    struct TBotoes
    {
        bool novo = false, editar = false, gravar = false, excluir = false, cancelar = false;
    };

    TTabelaPrecoProduto(TDados& dados, int produto);
    void Abrir() { m_estado = TEstado::Navegando; }
    void Fechar() { m_estado = TEstado::Fechada; }
    TEstado Estado() const { return m_estado; }
    TBotoes Botoes() const;
    // The look-up "Tabela de Preço": code and description, by code.
    QList<QPair<int, QString>> Tabelas();
    QList<TLinhaTabelaPreco> Linhas();
    // "Novo": a pending edit is cancelled; a new row with VALOR and FATOR 0.
    TLinhaTabelaPreco Novo();
    // "Editar": a pending edit is cancelled; the row in edit (false when it is gone).
    bool Editar(int codigo, TLinhaTabelaPreco& l);
    void Cancelar();
    // "Gravar": a table must be chosen ("Selecione uma tabela de preço."), and only once per
    // product; stored and committed at once. False (with the message) when refused.
    bool Gravar(TLinhaTabelaPreco l);
    // "Delete": deletes the row when none is being edited; committed at once.
    bool Excluir(int codigo);

private:
    TDados& m_dados;
    int m_produto;
    TEstado m_estado = TEstado::Fechada;
    int m_editando = 0;
};

// --- Products of the same reference -----------------------------------------------------------
struct TLinhaReferencia
{
    int codigo = 0;
    QString descricao, referencia, cor, medidas;
    Currency custo, venda;
    double saldo = 0;
};

class TReferenciaProduto
{
public:
    TReferenciaProduto(TDados& dados, TEditorRegistro& produto);
    // The active products whose reference is the product's ("0" when it has none).
    QList<TLinhaReferencia> Lista();
    // "Usar foto na Referência": the row (in edit) takes the picture; when other products share
    // the reference, "Salvar esta imagem para todos produtos da Referência ?" and on Yes each of
    // them stores it too. Commits in both cases; answers how many other products took it. Without
    // a picture nothing changes (the message says so).
    int UsarFoto(const QByteArray& foto);

private:
    TDados& m_dados;
    TEditorRegistro& m_produto;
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

// The "Etiqueta" cell of the product list: labels of product `codigo` read from the database.
// Instalments proposed from FORMA_PAGAMENTO code 6 ("Parcelas Etiqueta"): above 99, above that
// method's PARCELAS or below 1, "Parcela Invalida!"; the quantity proposed from the stock (its
// whole part, "1" when there is none) under the product's description: above 9999 "Quantidade
// Invalida !", 0 or less queues nothing. A typed text that is no whole number raises
// EConvertError. Without a product, "Selecione um Item para Gerar Etiqueta.". Answers the number
// of labels queued.
int IncluirEtiquetasLista(TDados& dados, int codigo, TFilaEtiquetas& fila);

// "Etiquetas" of the variant tab: "Etiqueta de Grade ?" (No: the individual label belongs to the
// product list) and "Etiqueta de Gondola ?": Yes one label per variant with the variant's barcode,
// No as many labels as each variant's whole quantity with the product's barcode; both from the
// variant `desde` (the one under the cursor) to the last. Each label carries the product's texts
// and prices and the variant's size and colour. Answers the number of labels queued, -1 when the
// user answered No to the first question.
int IncluirEtiquetasGrade(TDados& dados, TEditorRegistro& produto, const QList<TLinhaGrade>& grade, int desde,
                          TFilaEtiquetas& fila);
