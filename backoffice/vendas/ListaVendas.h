#pragma once
// The sales list without its window (TfrmPedidoVenda shows it): the statement of the list from the
// screen's filter (every value bound, the order from a fixed column list), the rows of the working
// company with their status texts, colours and footer total, the items and payments of one sale
// read when it is selected, and the cancellation of a sale with its money, serials and stock
// given back in one transaction.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <QVector>

class TDados;

namespace uFiltroVendas {

// Grid columns (the screen's `idx`): the first five and "Local" search and sort.
constexpr int kColunas = 9;
constexpr int kNumero = 0, kData = 1, kCliente = 2, kVendedor = 3, kTotal = 4, kSituacao = 5, kTipo = 6, kCaixa = 7,
              kLocal = 8;
QString Titulo(int idx);

// Status tabs above the grid and document tabs below it.
constexpr int kTodos = 0, kAberto = 1, kGravado = 2, kFechado = 3, kCancelado = 4;
constexpr int kSemNota = 0, kComNota = 1, kTodosDocumentos = 2;
QStringList AbasSituacao(); // "Todos", "Aberto", "Gravado", "Fechado", "Cancelado"
QStringList AbasDocumento(); // "Sem Nota (DAV)", "Com Nota (NFC-e/NF-e)", "Todos"

struct TFiltroVendas
{
    int empresa = 0;
    QDate inicio, fim;
    QString texto; // the search box as typed
    int idx = kNumero;
    QString ordem = QStringLiteral(" ASC");
    int situacao = kTodos;
    int documento = kTodosDocumentos;
    // Narrowings of other callers: empty / 0 take every sale.
    QString tela;
    int caixa = 0;
    int mesa = 0;
};

struct TConsultaSql
{
    QString sql;
    QVariantList valores;
};

// The list's statement: values bound, the order only from the fixed column list.
TConsultaSql Compor(const TFiltroVendas& f);
// The order after a click on column `coluna`: the chosen column ascending turns descending,
// anything else ascending.
QString OrdemAposClique(int idxAtual, const QString& ordemAtual, int coluna);
// The first day of the week of `dia` (weeks start on Monday).
QDate InicioDaSemana(const QDate& dia);

} // namespace uFiltroVendas

struct TLinhaListaVenda
{
    int CODIGO = 0, ID_CLIENTE = 0, FK_CAIXA = 0, FK_MESA = 0;
    QDate DATA_EMISSAO;
    QTime HORA;
    QString CLIENTE, VENDEDOR, SITUACAO, TIPO, CAIXA, OBS, TELA;
    Currency TOTAL;
};

struct TItemListaVenda
{
    int ITEM = 0, ID_PRODUTO = 0;
    QString PRODUTO, UNIDADE, DESCRICAO_SL;
    Currency QTD, PRECO, VALOR_ITEM, TOTAL;
};

struct TPagamentoListaVenda
{
    int CODIGO = 0, ID_FORMA = 0;
    QString VIRTUAL_FORMA, SITUACAO, TIPO;
    Currency VALOR, TOTAL;
};

class TListaVendas
{
public:
    explicit TListaVendas(TDados& dados);

    uFiltroVendas::TFiltroVendas& Filtro() { return m_filtro; }
    // Reads the rows of the filter; a failure is raised and the rows stay as they were.
    void Filtrar();
    // A title click: the search text cleared, the order turned, the column chosen; then reloaded.
    void ClicarTitulo(int coluna);

    const QVector<TLinhaListaVenda>& Linhas() const { return m_linhas; }
    const TLinhaListaVenda* Linha(int i) const;
    int Posicao(int codigo) const; // -1 when not listed
    QString Texto(int linha, int coluna) const;
    // The titles: the chosen one ">>" + its caption.
    QStringList Titulos() const;
    QString TextoBusca() const; // "Localizar <<" + title + ">>"
    Currency Total() const;
    QString Rodape() const; // "TOTAL  | 1.234,56"

    static QString TextoSituacao(const QString& situacao);
    static QString TextoTipo(const QString& tipo);
    // Text colour of a status ($BBGGRR): "C" red, "G" blue, "F" green, others black.
    static unsigned CorTexto(const QString& situacao);

    // --- The selected sale ----------------------------------------------------------------------
    QVector<TItemListaVenda> Itens(int venda) const;
    QVector<TPagamentoListaVenda> Pagamentos(int venda) const;

    // --- Alteration and cancellation -----------------------------------------------------------
    // Why the sale cannot be altered in the entry screen; empty when it can.
    QString RecusaAlteracao(int venda) const;
    // Why the sale cannot be cancelled here, read now; empty when it can.
    QString RecusaCancelamento(int venda) const;
    // A finished sale is cancelled only with a supervisor's consent.
    static bool CancelamentoPedeSupervisor(const QString& situacao) { return situacao == QLatin1String("F"); }
    // Cancels the sale in one transaction: the refusals checked again inside it, the status "C" with
    // who and when, the money undone (TDados::EstornaFinanceiro), and the serials and stock of the
    // lines that took it given back (a back-office sale's lines never took any). A refusal or any
    // failure raises and leaves the sale as it was.
    void Cancelar(int venda);

private:
    TDados& m_dados;
    uFiltroVendas::TFiltroVendas m_filtro;
    QVector<TLinhaListaVenda> m_linhas;
};
