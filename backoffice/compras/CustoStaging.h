#pragma once
// The staged rows of a supplier NF-e being imported (XML_MASTER and its XML_DETAIL rows) and the
// costing that keeps each row's note cost, charges %, final cost, margin and sale price consistent:
// freight, insurance, other costs and discount prorated over the rows, bonus lots costed by the
// company's mode, the median price of the note, the grid's edit rules and row colours.
//
// The rows are read once into memory; every change goes back to its row with only the columns that
// changed, and is committed (a whole-staging pass commits once at its end). Every number the import
// screen paints comes from here.
#include "backoffice/compras/Bonificacao.h"
#include "common/base/Currency.h"
#include "common/dados/CustoEntrada.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <memory>

class TDados;
class TComandosPreparados;
struct TLinhaEntrada;

// Recalculation modes of a row.
enum class TModoRecalculo { PrecoDigitado = 0, PercentualDigitado = 1, Leitura = 2, UnidadesDigitadas = 3 };

// Colours of a grid row ($BBGGRR as the grids keep them; 0 for "the grid's own").
struct TCoresLinhaStaging
{
    unsigned Fonte = 0;
    unsigned Fundo = 0;
};

constexpr unsigned kCorFonteConferir = 0x0000FF;   // red: the description or barcode does not match
constexpr unsigned kCorFonteVinculada = 0xFF0000;  // blue: linked to a product
constexpr unsigned kCorFundoEmbalagem = 0xC4E4FF;  // light orange: enters as a closed package
constexpr unsigned kCorFundoLote = 0xD6F5D6;       // light green: costed by its bonus lot
constexpr unsigned kCorFundoSugerido = 0xD9F7FF;   // light yellow: units per package only suggested

class TCustoStaging
{
public:
    // `leitor` answers the CFOP table and the company's bonus mode (nullptr: the built-in answers).
    explicit TCustoStaging(TDados& dados, ILeitorBonificacao* leitor = nullptr);
    ~TCustoStaging();

    // Reads the master row `master` and its rows ordered by CODIGO (no master: an empty staging).
    void Abrir(int master);
    void Recarregar() { Abrir(m_master); }
    int Master() const { return m_master; }
    bool Vazio() const { return m_linhas.isEmpty(); }
    const QVariantMap& Cabecalho() const { return m_cab; }
    Currency ValorCabecalho(const QString& coluna) const;
    QString TextoCabecalho(const QString& coluna) const;

    int Quantas() const { return int(m_linhas.size()); }
    const QVariantMap& Linha(int i) const { return m_linhas[i]; }
    QVariant Campo(int i, const QString& coluna) const;
    QString Texto(int i, const QString& coluna) const;
    Currency Valor(int i, const QString& coluna) const;
    int Produto(int i) const { return Campo(i, QStringLiteral("ID_PRODUTO_LOC")).toInt(); }
    // Rows whose ID_PRODUTO_LOC is below 1.
    int SemVinculo() const;

    // Sets a column of a row and the invariants that follow from it (QUANT_S or EMBALAGEM give
    // QTD_TOTAL = EMBALAGEM x QUANT_S; a QTD_TOTAL above 0 gives PRECO_S = VL_ITEM / QTD_TOTAL);
    // written by Gravar. `coluna` must be a column of XML_DETAIL.
    void Definir(int i, const QString& coluna, const QVariant& valor);
    // Writes the changed columns of a row (CHECAR recomputed) and commits when asked.
    void Gravar(int i, bool confirmar = true);
    // Sets a column of the master row and writes it (committed).
    void DefinirCabecalho(const QString& coluna, const QVariant& valor);

    // --- Costing ---------------------------------------------------------------------------
    TItemEntrada MontarItemEntrada(int i) const;
    void RecalcularLinha(int i, TModoRecalculo modo);
    // EMPRESA.LUCRO_PADRAO, or the product's MARGEM when the product exists and has one above 0.
    Currency MargemPadrao(int produto);
    void CarregarDadosProduto(int i, int produto);
    void PrepararItensVinculados();
    void ApurarBonificacao();
    // The row's lot unit cost; -1 when its lot has none.
    Currency CustoDoLote(int i) const;
    bool LoteSoBrinde(int i) const;
    bool LinhaEhBonificacao(int i);
    Currency MedianaDaNota();
    bool LinhaEntraComoEmbalagem(int i);
    bool LinhaVendeSolto(int i);
    bool LinhaTemNomeCru(int i);
    TLinhaEntrada MontarLinhaEntrada(int i);
    void AplicarValorATodos(const QString& coluna, Currency valor);
    void GarantirUnidadeUN(int i);
    // A numeric column's value; 0 for other columns, an empty staging or a row out of range.
    Currency ValorCampo(int i, const QString& coluna) const;
    static bool ColunaNumerica(const QString& coluna);

    // --- Grid editing --------------------------------------------------------------------
    void EntrarCelula(int i, const QString& coluna);
    // A typed value: entering, the value set (Brazilian number text for numeric columns) and the
    // cell left, with the rules of the column (the "apply to all" question through TDialogo).
    void AlterarCelula(int i, const QString& coluna, const QString& texto);
    void SairCelula(int i, const QString& coluna);

    TCoresLinhaStaging Cores(int i);

    // The choices of the grid's drop-downs as (code, description): the groups by description, the
    // units by code.
    QVector<QPair<QString, QString>> Grupos();
    QVector<QPair<QString, QString>> Unidades();

    // --- State of a reading ------------------------------------------------------------------
    int BonifItens() const { return m_bonifItens; }
    Currency BonifValor() const { return m_bonifValor; }
    TModoCusteioBonificacao ModoBonificacao() const { return m_modo; }
    int LotesComCusto() const { return int(m_custoLote.size()); }
    QList<int> ProdutosCriados() const { return m_produtosCriados; }
    void RegistrarProdutoCriado(int produto);
    bool ProdutoCriadoNaNota(int i) const;
    bool DescricaoRecusada = false;
    bool DescricaoAceita = false;

private:
    QString ChaveLote(int i) const;
    void SomarRateio() const;
    TDados& m_dados;
    std::unique_ptr<TComandosPreparados> m_cmd;
    QHash<int, Currency> m_margens; // products' MARGEM read by this reading
    ILeitorBonificacao* m_leitor;
    int m_master = 0;
    QVariantMap m_cab;
    QVector<QVariantMap> m_linhas;
    QVector<QSet<QString>> m_alteradas;
    QHash<QString, Currency> m_custoLote;
    QSet<QString> m_loteSoBrinde;
    QList<int> m_produtosCriados;
    Currency m_mediana = Currency::fromInt(-1);
    int m_bonifItens = 0;
    Currency m_bonifValor;
    TModoCusteioBonificacao m_modo = TModoCusteioBonificacao::mcDocumento;
    QString m_campoAoEntrar;
    Currency m_valorAoEntrar;
    // Sums over every row for the proration, recomputed when a row's money changed.
    mutable bool m_somasValidas = false;
    mutable Currency m_somaFrete, m_somaSeguro, m_somaDespesas, m_somaDesconto, m_baseRateio;
};
