#pragma once
// The quote list without its window (TfrmOrcamento shows it): the working company's quotes by
// period, search column and status tab, every value bound and the order from a fixed column list;
// the footer total; and the status changes made from the list (reopening and cancelling), with the
// supervisor asked only for finalised quotes and a quote imported by the counter never reopened.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class TDados;

namespace uFiltroOrcamentos {

constexpr int kColunas = 7;
constexpr int kNumero = 0, kData = 1, kCliente = 2, kVendedor = 3, kCidade = 4, kUF = 5, kTotal = 6;
QString Titulo(int idx); // "Número", "Data", "Cliente", "Vendedor", "Cidade", "UF", "Total"

constexpr int kTodos = 0, kAberto = 1, kFechado = 2, kCancelado = 3, kImportado = 4;
QStringList Abas(); // "Todos", "Aberto", "Fechado", "Cancelado", "Importado"

struct TFiltroOrcamentos
{
    int empresa = 0;
    QDate inicio, fim;
    QString texto;
    int idx = kNumero;
    int situacao = kTodos;
    bool porParte = false; // EMPRESA.PESQUISA_POR_PARTE "S": names contain the text
};

struct TConsultaSql
{
    QString sql;
    QVariantList valores;
};

// The list's statement; a "Total" search that is not a number lists nothing.
TConsultaSql Compor(const TFiltroOrcamentos& f);

} // namespace uFiltroOrcamentos

struct TLinhaOrcamento
{
    int CODIGO = 0, FK_CLIENTE = 0;
    QDate DATA;
    QString CLIENTE, VENDEDOR, CIDADE, UF, SITUACAO, CELULAR, TELEFONE, EMAIL1, ENDERECOCOMPLETO;
    Currency TOTAL;
};

class TListaOrcamentos
{
public:
    explicit TListaOrcamentos(TDados& dados);

    uFiltroOrcamentos::TFiltroOrcamentos& Filtro() { return m_filtro; }
    // Reads the rows of the filter; a failure is raised and the rows stay as they were.
    void Filtrar();
    // A title click: the search text cleared and the column chosen; then reloaded.
    void ClicarTitulo(int coluna);
    QStringList Titulos() const;   // the chosen one with ">>" in front
    QString TextoBusca() const;    // "Localizar <<" + title + ">>"

    const QVector<TLinhaOrcamento>& Linhas() const { return m_linhas; }
    const TLinhaOrcamento* Linha(int i) const;
    int Posicao(int codigo) const; // -1 when not listed
    QString Texto(int linha, int coluna) const;
    Currency Total() const;
    QString Rodape() const; // "TOTAL  | 1.234,56"

    // The status letter stored now ("" when the quote is gone).
    QString Situacao(int codigo) const;
    // Why quote `codigo` cannot be reopened; empty when it can.
    QString RecusaAlteracao(int codigo) const;
    // Why it cannot be cancelled; empty when it can.
    QString RecusaCancelamento(int codigo) const;
    // Reopening and cancelling a finalised quote need a supervisor.
    static bool PedeSupervisor(const QString& situacao) { return situacao.trimmed() == QLatin1String("F"); }
    // Cancels the quote ("C"), committed; the refusal read again first.
    void Cancelar(int codigo);

private:
    TDados& m_dados;
    uFiltroOrcamentos::TFiltroOrcamentos m_filtro;
    QVector<TLinhaOrcamento> m_linhas;
};
