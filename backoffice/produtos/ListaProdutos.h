#pragma once
// The product list of the back office ("Produtos") without its window: the twelve search modes
// of the current company's products by status, the first 500 rows of an empty search, "Geral"
// (every active product, 200 rows at a time), the promotion indicator, the touch order, and the
// commands New (the list's defaults over the registration row), Duplicate, Clone to another
// company, Delete and the stock listing.
//
// Deletion never leaves a row pointing at a deleted product: a product that any movement names
// (sales, receipts, NF-e, pre-sales, stock adjustments, purchases, quotes, returns, service orders,
// kit components, serials, batches...) is refused, whether or not the database holds the foreign
// keys; the rows that belong to the product alone (variants, its kit recipe, packaging, price
// history, label queue, price tables, supplier links) go with it in the same transaction.
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"
#include "common/db/PesquisaSegundoPlano.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDados;
class TCadastroProduto;

struct TLinhaProduto
{
    int codigo = 0;
    QString codbarra, referencia, descricao, cor, medidas;
    QDate dtCadastro;
    Currency prVenda, qtdAtual, qtdFiscal, qtdAtacado;
    QString ordemTouch, marca, grupo, ativo;
    QDate fimPromocao;
    // The texts of the action cells (EXCLUIR, ALT_SALDO, ROTINA, TIPO_RESTAURANTE, IMPRIME_TICKET,
    // CHATBOOT), shown after their icons.
    QStringList acoes;
};

// The icon of the "Promoção" cell.
enum class TIconePromocao { Nenhum, Marca, Bandeira };

struct TEmpresaClone
{
    int codigo = 0;
    QString cnpj, razao, fantasia;
};

// One row of the stock listing ("F4 | Imprimir").
struct TLinhaRelEstoque
{
    int codigo = 0;
    QString codbarra, descricao, referencia, unidade, grupo, fornecedor;
    Currency qtdAtual, prCusto, prVenda, totalCompra, totalVenda;
};

class TListaProdutos
{
public:
    explicit TListaProdutos(TDados& dados);

    static const QStringList& Modos();  // "Código Interno" ... "Data Cadastro"
    static const QStringList& Status(); // "Ativos", "Inativos", "Todos"
    static constexpr int kLimite = 500;
    static constexpr int kPagina = 200;

    // TDados::aMenu = "MnProdutos" and the user's rights on the screen.
    void CarregarDireitos();
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    int Modo() const { return m_pesquisa.Coluna(); }
    // A change of mode (the search box is emptied by the window).
    void DefinirModo(int modo) { m_pesquisa.Escolher(modo); }
    int StatusAtual() const { return m_status; }
    void DefinirStatus(int status) { m_status = status; }
    // The mode a title of the grid chooses (grid positions of the window, 0-18); -1: none.
    static int ModoDaColuna(int posicao);

    // The search of the mode and status for the typed text: only the first 500 rows when the text is
    // empty, else 500 rows at a time (BuscarMais). A text that does not convert raises EConvertError
    // and the list stays as it was.
    void Localizar(const QString& texto);
    // Every active product of the company by description, 200 rows at a time.
    void Geral();
    // The next rows of a search or of "Geral"; false when there were no more.
    bool BuscarMais();
    bool TemMais() const { return m_temMais; }
    // The list emptied ("Limpar", or the window shown).
    void Limpar();
    const std::vector<TLinhaProduto>& Linhas() const { return m_linhas; }
    // The text of the statement of the last search, with its values (tests, the benchmark).
    const TConsultaPesquisa& UltimaConsulta() const { return m_ultima; }
    bool ExibeEstoqueFiscal() const;

    static TIconePromocao IconePromocao(const TLinhaProduto& l, const QDate& hoje);
    static const QStringList& OrdensTouch();
    // Stores the touch order of a product and commits.
    void GravarOrdemTouch(int codigo, const QString& ordem);

    // --- Commands -------------------------------------------------------------------------------
    // The list's defaults of a new product over the registration row (after the form's own).
    void PrepararNovo(TCadastroProduto& cadastro);
    // A copy of product `codigo` as a new row of the registration form: every column but the code,
    // the barcodes, the scale code and the stock; registered today. False when it is gone.
    bool PrepararDuplicata(int codigo, TCadastroProduto& cadastro);
    // The companies a clone may go to (every company but the current one).
    std::vector<TEmpresaClone> Empresas();
    // Copies, in one transaction, the current company's products that company `destino` lacks
    // (same reference, or same real barcode), with prices and stock 0. Needs the insert right and
    // `autorizar` (the supervisor). The number copied; -1 when refused or failed (told).
    int Clonar(int destino, const std::function<bool()>& autorizar);
    // Delete of a product: the delete right, the question, `autorizar`, the reference check and the
    // deletion in one transaction. True when deleted.
    bool Excluir(int codigo, const std::function<bool()>& autorizar);
    // Whether a movement names the product (tables absent from the database are skipped).
    bool TemMovimentacoes(int codigo);

    // The stock listing of the last search's conditions, and its parameter line.
    std::vector<TLinhaRelEstoque> RelatorioEstoque();
    QString ParametroRelatorio(const QString& texto) const;

private:
    void carregar(const TConsultaPesquisa& q, bool acrescentar);
    QList<TCondicaoPesquisa> condicoesBase() const;
    QVariant empresaAtual() const;

    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    int m_status = 0;
    std::vector<TLinhaProduto> m_linhas;
    TConsultaPesquisa m_ultima;
    QList<TCondicaoPesquisa> m_condicoes; // of the last search (the listing)
    QString m_ordem;
    bool m_paginado = false;
    int m_pagina = kPagina;
    bool m_temMais = false;
};

// The serial-number search of the "Seriais" tab off the screen's thread (TPesquisaSegundoPlano):
// only the newest search reaches `AoConcluir` (on the application's thread), and none once this
// object is gone.
struct TLinhaSerial
{
    int codigo = 0, produto = 0;
    QString descricao, numeroSerie, documento, situacao;
    QDate baixa;
};

class TBuscaSeriais : public QObject
{
    Q_OBJECT
public:
    explicit TBuscaSeriais(TDados& dados, QObject* parent = nullptr);
    ~TBuscaSeriais() override;
    // 0: by the product's description, 1: by the serial number.
    int idx = 0;
    bool ascendente = true;
    // Starts a search; an earlier one still running is dropped (it stops reading, its answer is lost).
    void Pesquisar(const QString& texto);
    // Lets the answers of the searches started arrive (events processed) for up to `ms`.
    bool Aguardar(int ms = 30000);
    std::function<void(const std::vector<TLinhaSerial>&)> AoConcluir;

private:
    TDados& m_dados;
    TPesquisaSegundoPlano m_pesquisa;
};
