#pragma once
// "Devolução de Compra" without its window (TfrmDevolucaoCompra shows it): the returns of goods to
// suppliers of the working company in a period, by situation tab ("Todas", "Aberta", "Fechada"),
// searched and sorted by the chosen column (code and purchase number equal, supplier from the start
// or anywhere when the company searches by part, total at or above the value typed; every typed
// value bound), with the footer total; and the actions of the list on the selected return: the
// checks of alter and print, the reversal (confirmation, supervisor, controller), the return's NF-e
// and the rows the printed listing receives.
#include "backoffice/compras/DevolucaoCompraEdicao.h"
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TDados;

struct TLinhaDevolucaoCompra
{
    int codigo = 0;
    int compra = 0;
    QDate data;
    QString fornecedor;
    Currency total;
    QString situacao;
    int idFornecedor = 0;
    int empresa = 0;
    int usuario = 0;
    QString observacao;
};

// The rows a printed return receives: its field names and one text per field.
struct TDadosImpressao
{
    QStringList campos;
    QVector<QStringList> linhas;
};

class TListaDevolucaoCompra
{
public:
    using TAutorizador = std::function<bool()>;

    explicit TListaDevolucaoCompra(TDados& dados);

    // "Código", "Nº Compra", "Data", "Fornecedor", "Total".
    static const QStringList& Titulos();
    static const QStringList& Abas();

    // The rights of menu entry "MnDevolucaodeCompra" for the window's name.
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }
    TPesquisaLista& Pesquisa() { return m_pesquisa; }

    QDate inicio, fim;
    int aba = 0;

    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    // Reads the rows; a failure is raised and the rows stay as they were.
    void Filtrar(const QString& texto);
    const QVector<TLinhaDevolucaoCompra>& Linhas() const { return m_linhas; }
    const TLinhaDevolucaoCompra* Linha(int i) const;
    int Posicao(int codigo) const;
    // The cells of row `i`, in the grid's order ("dd/MM/yyyy", money "1.234,56").
    QStringList Celulas(int i) const;
    Currency Total() const;
    // "TOTAL DE DEVOLUÇÕES | 1.234,56"
    QString Rodape() const;

    // Empty when return `codigo` may be altered, else the refusal to show.
    QString RecusaAlterar(int codigo) const;
    QString RecusaImprimir(int codigo) const;
    // The reversal of return `codigo` after the confirmation and, unless the user is a supervisor,
    // `autorizar`: true when it was reverted (the summary shown).
    bool Estornar(int codigo, const TAutorizador& autorizar);
    // The return's NF-e (NFE_MASTER.CODIGO) read again from the database; 0 when none (told).
    int NFeDaDevolucao(int codigo);

    // The listing's datasets: "frxDBPV" (the selected row with the list's sum as TTOTAL) and
    // "frxDBItens" (its items with description and unit, in key order).
    TDadosImpressao Cabecalho(int codigo) const;
    TDadosImpressao Itens(int codigo) const;

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    QVector<TLinhaDevolucaoCompra> m_linhas;
};
