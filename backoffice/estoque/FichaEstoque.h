#pragma once
// The stock card of one product ("Histórico de Movimentação") without its window: the seven lists
// of the documents and rows that moved the product, their totals and tab captions, the card as a
// self-contained HTML page, the DANFE of a purchase from its stored XML, and the summary of the last
// movements that the manual movement dialog shows.
//
// The lists read the same rows the stock ledger (TLivroEstoque) counts, so that the card, the
// manual movement's figures and a rebuild tell one story:
//   "Entrada XML"      purchase items (any status: the status is shown);
//   "Saidas Tarnelo"   items of finished sales and the product's components in them (value 0);
//   "Saidas NF-e"      items of outgoing NF-e (MOVIMENTO null counts as "S"), any status shown;
//   "Saida NFC-e"      NFC-e items, any status shown;
//   "Entrada Manual"   ACERTA_ESTOQUE entries, "Saida Manual" exits that are no loss,
//   "Perdas/Discartes" rows whose TRANSACAO starts with "PERDAS".
// The ACERTA_ESTOQUE rows that only mirror a document (a purchase, a return: the ledger's
// RotulosEspelho) are not listed: the document itself is, once. The customer of an NF-e or NFC-e is
// its recipient (ID_CLIENTE).
//
// Use: TFichaEstoque f(dados); f.AbrirQuerys(produto); then Linhas(aba), Totais(), Legenda(aba),
// Html() / GerarRelatorioHTML(), VisualizarDanfe(compra, imprimir) and Resumo(hoje).
// The statements are public (Sql(aba), one bound parameter: the product) for the benchmark.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <vector>

class TDados;

// The tabs, in the card's order.
enum class TAbaFicha { EntradaXml = 0, SaidasTarnelo, SaidasNFe, SaidaNFCe, EntradaManual, SaidaManual, Perdas };
constexpr int kAbasFicha = 7;

// One row of a tab; each tab fills the fields it has.
struct TLinhaFicha
{
    int codigo = 0;     // purchase id, sale code, NF-e / NFC-e code, ACERTA_ESTOQUE code
    QDate data;         // DTENTRADA, DATA_EMISSAO or DATA
    QDate emissao;      // purchase: DTEMISSAO
    QString documento;  // purchase: NR_NOTA; NF-e / NFC-e: NUMERO
    int pessoa = 0;     // purchase: FORNECEDOR
    QString nome;       // FORNECEDOR_RAZAO or CLIENTE_RAZAO
    QString produto;    // purchase: the product's description (VIRUAL_PRODUTO)
    Currency qtd;       // QTD, or QTD_A of the manual rows
    Currency qtdFiscal; // manual rows: QTD_F
    Currency valor;     // VL_UNITARIO, VALOR_ITEM or PRECO
    Currency total;
    QString fiscal;    // purchase: EHFISCAL
    QString situacao;  // the status as text ("Fechada", "Transmitida", ...)
    QString transacao; // manual rows: TRANSACAO
    int venda = 0;     // NF-e: FKVENDA; NFC-e: FK_VENDA
    QTime hora;        // NF-e / NFC-e: HORA_EMISSAO
};

// The bottom panel "Totais Gerais" and the quantities of the captions.
struct TTotaisFicha
{
    Currency compras, vendas, nfe, nfce, geralVendas; // sums of TOTAL
    // Captions: sums of each row's quantity rounded to a whole number.
    qint64 qtdCompras = 0, qtdVendas = 0, qtdNFe = 0, qtdNFeTransmitida = 0, qtdNFCe = 0, qtdNFCeTransmitida = 0;
    qint64 entradaEstoque = 0, entradaContabil = 0;
    Currency perdas; // sum of QTD_A of the losses, four places
};

// What the manual movement dialog shows of the last movements.
struct TResumoMovimento
{
    bool temCompra = false; // "Compras": the last purchase, or the last manual entry when later
    QDate dataCompra;
    QString notaCompra;
    Currency qtdCompra, valorCompra;
    bool temVenda = false; // "Venda": the last exit (sale, NF-e or manual exit, the latest)
    QDate dataVenda;
    QString numeroVenda;
    Currency qtdVenda;
    QStringList outras;      // lines of "Outras Informações" after its caption
    int diasUltimaVenda = 0; // "Ultima Venda": days from the latest date found to today
};

class TFichaEstoque
{
public:
    explicit TFichaEstoque(TDados& dados);

    // "Entrada XML" ... "Perdas/Discartes".
    static const QStringList& Abas();
    // The statement of a tab, with the product as its only parameter, rows in date order.
    static QString Sql(TAbaFicha aba);
    // ",0.00" ("1.234,56").
    static QString Moeda(Currency v);

    // Reads the seven lists of the product and computes the totals.
    void AbrirQuerys(int produto);
    int Produto() const { return m_produto; }
    const std::vector<TLinhaFicha>& Linhas(TAbaFicha aba) const { return m_linhas[size_t(aba)]; }
    const TTotaisFicha& Totais() const { return m_totais; }
    // The tab's caption after opening ("Compras [Qtd: 3]", "NFe [Qtd: 2] [Transmitida: 1]"...).
    QString Legenda(TAbaFicha aba) const;
    // A row counts as transmitted: an NF-e "Transmitida" or "Contingência", an NFC-e "Transmitida".
    static bool Transmitida(TAbaFicha aba, const TLinhaFicha& l);

    // The whole card as an HTML5 page (UTF-8, every cell escaped), with the company's name and CNPJ.
    QString Html() const;
    // Writes the page as "relatorio.html" in the writable reports folder (TRelatorioHtml::PastaGravavel)
    // and opens it with the system's viewer; answers the file (empty when it could not be written).
    QString GerarRelatorioHTML() const;

    // "Visualizar DANFE" of a purchase of the company in use: its stored XML handed to `imprimir`
    // (which prints it as status "2", kind "NFe", taxes 0); without XML the user is told
    // "Essa nota não possui arquivo XML vinculado!" and false is answered.
    bool VisualizarDanfe(int compra, const std::function<void(const QString& xml)>& imprimir);

    // The last purchase, entry and exits of the lists, as of `hoje`.
    TResumoMovimento Resumo(const QDate& hoje) const;

private:
    TDados& m_dados;
    int m_produto = 0;
    std::array<std::vector<TLinhaFicha>, kAbasFicha> m_linhas;
    TTotaisFicha m_totais;
    Currency m_custo; // PR_CUSTO: the value of a manual entry in the summary
};
