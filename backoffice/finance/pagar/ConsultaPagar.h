#pragma once
// The payables list ("Contas Pagar") without windows: the working company's payables by supplier,
// search in the sort column, period on the date column the sort follows, status tabs, totals, the
// ticks of a batch payment and the payment rows of a payable. Every typed value is bound.
#include "backoffice/finance/caixa/Direitos.h"
#include "backoffice/finance/pagar/ContaPagar.h"
#include "common/dados/DireitosTela.h"

#include <QStringList>
#include <vector>

class TDados;

struct TListaPagar
{
    std::vector<TContaPagar> linhas;
    Currency total;     // VALOR
    Currency juros;     // JUROS
    Currency desconto;  // DESCONTO
    Currency pago;      // VLPAGO ("TOTAL PAGO |")
    Currency saldo;     // VL_RESTANTE ("TOTAL À PAGAR|")
};

struct TLinhaPagamentoPagar
{
    int codigo = 0;
    QDate data;
    Currency valorParcela;
    Currency juros;
    Currency desconto;
    Currency valorRecebido;
    int cheque = 0;
};

class TConsultaPagar
{
public:
    enum Coluna { Selecao = 0, Numero, Emissao, Produto, Doc, Fornecedor, Vencimento, Valor, Desconto, Juros,
                  VlPago, PagoEm, Saldo };
    enum Aba { Todos = 0, APagar, Atrasadas, Pagas };

    explicit TConsultaPagar(TDados& dados);

    // Rights on "MnContasPagar": "F2 | Novo" with the insert right; "F3 | Alterar", "F7 | Baixar",
    // "F8 | Estornar" and the batch with the edit right.
    TDireitosTela direitos;
    void AplicarPermissoes();

    int fornecedor = 0; // 0: every supplier
    QString pesquisa;
    bool informarPeriodo = true;
    QString dataInicio; // "dd/MM/yyyy"; the first day of this month at first
    QString dataFim;    // today at first
    Aba aba = Todos;

    static QStringList TitulosSimples();
    static QStringList Abas();
    int ColunaEscolhida() const { return m_coluna; }
    bool Ascendente() const { return m_ascendente; }
    // A click on a title: descending when it was the ascending sort column, ascending otherwise.
    void ClicarTitulo(int coluna);
    QStringList Titulos() const;    // ">>" before the sort column's title
    QString RotuloPesquisa() const; // "Localizar <<" + title + ">>"
    // What the search box takes: digits for "Número", digits and the comma for the amounts.
    bool AceitaCaractere(QChar c) const;
    // The tick column and the batch button show on "À Pagar" and "Atrasadas" only.
    bool SelecaoVisivel() const { return aba == APagar || aba == Atrasadas; }
    // The report's "PARAMETRO": " SITUAÇÃO:" + tab + " | ORDENADO: " + the sort column's title.
    QString Parametro() const;

    // The list. With "Informar Período" and both dates typed, a date that is not one raises
    // EConvertError (the caller keeps the list it had).
    TListaPagar Filtrar() const;

    // The supplier box: "<todas os fornecedores>" (0) first, then every supplier.
    std::vector<TItemLookup> Fornecedores() const;
    // Choosing a supplier other than 0 first clears this user's ticks of that supplier.
    void EscolherFornecedor(int codigo);
    // A click on a row with a balance toggles its tick (this user's); answers the new state.
    bool Marcar(int codigo);
    // The select-all box over the rows listed.
    void MarcarTodos(const std::vector<int>& codigos, bool marcar);

    // The payment rows of payable `titulo`, by code.
    std::vector<TLinhaPagamentoPagar> Pagamentos(int titulo) const;

private:
    void NomesDosCredores(std::vector<TContaPagar>& linhas) const;
    TDados& m_dados;
    int m_coluna = Numero;
    bool m_ascendente = true;
};
