#pragma once
// One entry of the sale counter: what the cashier typed or scanned into a product field, the
// product it found (the current row of the product search) and the quantity, unit price and
// item total it gives. The screen hands the tab's texts in and shows the texts and field states
// that come out; weighing and the serial prompt are callbacks it supplies.
#include "common/base/Currency.h"
#include "pos/sale/ParametrosVenda.h"

#include <QDate>
#include <QString>
#include <QFile>
#include <functional>
#include <memory>
#include <optional>

class TDados;

// Tabs of the sale screen.
enum class TAbaVenda { Balcao, Mesas, Delivery };

// The current row of the product search (PRODUTO of the sale's company, active).
struct TProdutoPesquisa
{
    int CODIGO = 0;
    QString DESCRICAO, CFOP, CODBARRA, NCM, REFERENCIA, UNIDADE, EFISCAL, LOCALIZACAO, PRODUTO_PESADO, PRECO_VARIAVEL,
        SERVICO, REMEDIO, GRADE, SERIAL, PREFIXO_BALANCA, COMPOSICAO, FABRICADO;
    Currency PR_VENDA, PRECO_ATACADO, QTD_ATACADO, QTD_ATUAL, QTD_FISCAL, PR_CUSTO, E_MEDIO, PRECO_PROMO_VAREJO,
        PRECO_PROMO_ATACADO, DESCONTO;
    QDate INICIO_PROMOCAO, FIM_PROMOCAO;
    Currency VIRTUAL_PRECO; // unit price in force for the entry's quantity

    // Today lies within the promotion, both ends included.
    bool EmPromocao(const QDate& hoje) const;
    bool Sim(const QString& flag) const { return flag.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }
    bool EhKit() const { return Sim(COMPOSICAO) && !Sim(FABRICADO); }
};

// What the Enter of a product field asks the screen to do next.
enum class TAcaoEntrada {
    Nada,          // entry begins with "*": nothing happens
    NaoEncontrado, // show "PRODUTO NÃO ENCONTRADO", clear and focus the product field
    ConcluirVenda, // empty field: the checkout (F7)
    Preencher,     // fields filled: the cashier confirms quantity and price (focus rules of the tab)
    EscolherGrade, // the variant picker (it inserts the chosen variant)
    Inserir,       // insert now with the fields as they stand
};

struct TResultadoEntrada
{
    TAcaoEntrada acao = TAcaoEntrada::Nada;
    QString textoProduto;       // what the product field shows now
    bool limparProduto = false; // fast mode: the product field (and observation) is cleared after the step
};

class TEntradaProduto
{
public:
    TEntradaProduto(TDados& dados, const TParametrosVenda& parametros);

    // --- The tab's fields (texts as shown, decimal comma) -------------------------------------
    TAbaVenda aba = TAbaVenda::Balcao;
    QString quantidade = QStringLiteral("1");
    QString preco = QStringLiteral("0,00");
    QString total = QStringLiteral("0,00");
    QString observacao;
    bool precoSomenteLeitura = false;
    // The back office's sale entry: no serial is asked and no variant picked (its lines carry
    // neither); the user always confirms quantity and price (no fast mode).
    bool retaguarda = false;

    // --- State of the entry ------------------------------------------------------------------
    QString vPesquisa;
    int vPosicao = 1;
    QString ehCaixaRapido;
    QString vSerie = QStringLiteral("0");
    int FGrade = 0;
    QString FEmbalagemAuxiliarAtual;
    bool FEmbalagemEANTribAtual = false;
    Currency FEmbalagemPrecoAtual;
    Currency FEmbalagemQuantidadeAtual;
    Currency FTotalEtiquetaPreco;
    std::optional<TProdutoPesquisa> produto;
    QString produtoTexto;    // the active product field's text as the lookups saw it
    int ConsultasFeitas = 0; // product and packaging queries run (for checks of the lookups)

    // --- Callbacks of the screen -------------------------------------------------------------
    // Asks the scale for the weight of a weighed product (writes the quantity field itself).
    std::function<void(TEntradaProduto&)> LerPesoBalanca;
    // Shows the serial window; the typed serial, or nullopt when closed without one.
    std::function<std::optional<QString>()> PedirNumeroSerie;
    // Folder of the entry log (default: "Temp" beside the executable).
    QString pastaLog;

    // --- Operations --------------------------------------------------------------------------
    // Enter in the product field. Raises EVenda with the cashier's text for
    // "Serial não foi encontrado!" and "Não foi possível Selecionar Produto!"; in fast mode the
    // screen then clears the product field as after any step.
    TResultadoEntrada EdtProdutoPKeyPressEnter(const QString& texto);
    [[nodiscard]] bool LocalizarProdutoPorEntrada(const QString& pesquisa, const QString& entrada, bool& viaEmbalagem,
                                                  QString& reescrita);
    [[nodiscard]] bool BuscarEmbalagemPorAuxiliar(const QString& texto, int& produtoCodigo, Currency& unidades,
                                                  QString& auxiliar, bool& eanTributavel, Currency& precoEmbalagem);
    [[nodiscard]] bool CarregarProdutoPorCodigo(int codigo);
    [[nodiscard]] bool CarregarProdutoPorCodigoBarras(const QString& texto);
    void CarregarProdutoPorPrefixoBalanca(const QString& etiqueta);
    // The first product whose description starts with the text (the description search).
    [[nodiscard]] bool CarregarProdutoPorDescricao(const QString& texto);
    void PreencherCamposItem(const QString& entrada);
    Currency CalcularPrecoVirtual(const TProdutoPesquisa& p, const QString& entrada) const;
    void AjustarPrecoVariavel();
    void AjustarEdicaoPreco();
    // Asks the serial of a product with serial control; raises "Serial não foi encontrado!".
    void PedirSerial();
    // Leaving the quantity field: total := quantity x price.
    void edtQtdPExit();
    // A new product is rung up: serial and variant of the previous entry are forgotten.
    void NovaEntrada();
    // The fields back to "1", "0,00", "0,00".
    void LimparCampos();
    void RegistrarLogEntrada(const QString& mensagem) const;
    // The classifier run beside the lookup, logged as "PARSER_SOMBRA ...".
    void RegistrarParserSombra(const QString& texto);

    // Readings of the tab's fields: a quantity that does not parse counts as 1, a price as 0.
    Currency QuantidadeCampo() const;
    Currency PrecoCampo() const;
    // The multiplier of an entry "q*x" (star at position 2 or later), when it has one.
    static std::optional<Currency> Multiplicador(const QString& entrada);
    static QString FormataValor(Currency v, int casas); // "0.00" with the decimal comma
    static QString FormataNumero(Currency v);           // plain, no padding ("1,234", "24")

    const TParametrosVenda& Parametros() const { return m_par; }
    TDados& Dados() const { return m_dados; }

private:
    // The product of a barcode read in the packaging's statement.
    struct TPorBarras
    {
        bool lido = false;
        std::optional<TProdutoPesquisa> produto;
    };
    bool buscarEmbalagem(const QString& texto, int& produtoCodigo, Currency& unidades, QString& auxiliar,
                         bool& eanTributavel, Currency& precoEmbalagem, TPorBarras* porBarras);
    bool usarProdutoPorBarras(const QString& texto, const TPorBarras& lido);
    bool existeELinha(const QString& condicao, const QVariantList& params, const QString& ordem);
    QDate hoje() const;

    TDados& m_dados;
    TParametrosVenda m_par;
    bool m_ultimaEtiquetaAchada = false;
    mutable std::unique_ptr<QFile> m_log;
    QString m_sqlBase;
    // The client's handle of the transaction of the lookup under way (LeituraVenda): its product
    // and packaging questions run through the connection's prepared statements; 0 outside one.
    unsigned int m_transacaoLeitura = 0;
};
