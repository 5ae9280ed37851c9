#pragma once
// The purchase list without its window (TfrmCompra shows it): the statement of the list from the
// screen's filter (every value bound, the order from a fixed column list), the rows of the current
// company with their footer total and row colours, the titles of the sort column, and the count of
// received NF-e still waiting for the recipient's manifestation.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class TDados;

namespace uFiltroCompras {

// Column index (the screen's `idx`) → field, the title as designed and the title after a click.
constexpr int kColunas = 7;
constexpr int kNumero = 0, kEmissao = 1, kEntrada = 2, kNota = 3, kFornecedor = 4, kChave = 5, kTotal = 6;
QString Campo(int idx);
QString TituloInicial(int idx);
QString Titulo(int idx);

// Status tabs: "Todas", "Aberta", "Fechada", "Cancelada".
QStringList Abas();

struct TFiltroCompras
{
    int empresa = 0;
    QDate inicio, fim;
    QString texto; // as typed in the search box
    int idx = 0;    // sort column
    int busca = kFornecedor; // column the text searches: the supplier until a title is clicked, then idx
    QString ordem = QStringLiteral(" ASC");
    int aba = 0;
};

struct TConsultaSql
{
    QString sql;
    QVariantList valores;
};

TConsultaSql Compor(const TFiltroCompras& f);

// The order after a click on column `coluna`: the same column in ascending order turns descending,
// anything else ascending.
QString OrdemAposClique(int idxAtual, const QString& ordemAtual, int coluna);

} // namespace uFiltroCompras

struct TLinhaListaCompra
{
    int Id = 0;
    QDate Emissao, Entrada;
    QString NrNota, Razao, Chave, Status, GeraCp;
    int Fornecedor = 0;
    Currency Total;
};

// Windows colour values written $BBGGRR, as the grids' look keeps them.
constexpr unsigned kCorLinhaImpar = 0xF1ECE7;
constexpr unsigned kCorLinhaPar = 0xFAF8F5;
constexpr unsigned kCorSelecionada = 0xC0C0C0;

class TModeloListaCompras
{
public:
    explicit TModeloListaCompras(TDados& dados);

    uFiltroCompras::TFiltroCompras& Filtro() { return m_filtro; }
    // Reads the rows of the filter (the company of the data module); a failure is raised and the
    // rows stay as they were.
    void Filtrar();
    // A click on a column title: the search text cleared, the order turned, the column chosen.
    void ClicarTitulo(int coluna);

    const QVector<TLinhaListaCompra>& Linhas() const { return m_linhas; }
    int Quantas() const { return int(m_linhas.size()); }
    const TLinhaListaCompra* Linha(int i) const;
    // Row of a purchase, -1 when not listed.
    int Posicao(int id) const;
    // The text of a cell ("dd/MM/yyyy" dates, money "1.234,56").
    QString Texto(int linha, int coluna) const;
    // Titles of the grid: the chosen one ">> " + its caption (before any click, the designed ones).
    QStringList Titulos() const;
    bool Clicado() const { return m_clicado; }
    // The search label: "F8 · Localizar (fornecedor)" before any click, then "F8 · Localizar por " + caption.
    QString TextoBusca() const;
    // Whether the search box is shown (columns 3 to 6, and before any click).
    bool BuscaVisivel() const;
    QString TextoPeriodo() const;

    Currency Total() const;
    QString Rodape() const; // "TOTAL DE COMPRAS | 1.234,56"
    // Odd record numbers (the first row is record 1) $F1ECE7, even $FAF8F5, the selected $C0C0C0.
    static unsigned CorLinha(int linha, bool selecionada);

private:
    TDados& m_dados;
    uFiltroCompras::TFiltroCompras m_filtro;
    QVector<TLinhaListaCompra> m_linhas;
    bool m_clicado = false;
};

// Received NF-e waiting for the manifestation (SITUACAO null, "P" or "A") of a company, on `hoje`:
// all of them, those whose 180-day deadline is 0 to 30 days away, those already past it.
struct TPendenciasManifesto
{
    int Pendentes = 0;
    int Vencendo = 0;
    int Vencidas = 0;
};
TPendenciasManifesto LerPendenciasManifesto(TDados& dados, int empresa, const QDate& hoje);
// The strip's text; empty when nothing is pending.
QString TextoPendencias(const TPendenciasManifesto& p);

// An altered finished purchase goes back to open ("A") until it is finalised again.
void MarcarCompraEmAlteracao(TDados& dados, int compra);
