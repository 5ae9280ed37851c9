#pragma once
// The customer ledger PESSOA_CONTA: debits (SAIDA: what the customer took on his account) and
// credits (ENTRADA: payments), the balance being ENTRADA - SAIDA (negative: the customer owes).
// Rows of a sale (FKVENDA, BLOQUEADO 'S') are written by the checkout and are neither edited nor
// deleted here. A payment owns one cash-book row "NT." + its code (FK_FICHA_CLI), written, updated
// (amount; its date kept) and deleted with it in one transaction.
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

struct TLancamentoFicha
{
    int codigo = 0;
    int cliente = 0;
    QString razao;
    QDate emissao;
    QString historico;
    Currency entrada;
    Currency saida;
    QString documento; // the cheque number of a payment
    int venda = 0;
    int empresa = 0;
    int plano = 0;
    int conta = 0;
    int forma = 0;
    bool bloqueado = false;
    // A debit opens in the debit dialog, anything else in the payment dialog.
    bool Debito() const { return entrada <= Currency() && saida > Currency(); }
};

struct TFiltroFicha
{
    enum Coluna { Codigo = 0, Emissao, Cliente, Historico, Entrada, Saida };
    int coluna = Codigo;
    int cliente = 0; // 0: every customer
    QString pesquisa;
    QString inicio; // "dd/MM/yyyy"
    QString fim;
};

struct TListaFicha
{
    std::vector<TLancamentoFicha> linhas;
    Currency saldoAnterior; // the chosen customer's (or every customer's) rows of this company before the period
    Currency entrada;
    Currency saida;
    Currency Saldo() const { return saldoAnterior + entrada - saida; }
};

class TFichaCliente
{
public:
    explicit TFichaCliente(TDados& dados);

    static QStringList TitulosSimples();
    static QStringList Titulos(const TFiltroFicha& f);
    static QString RotuloPesquisa(const TFiltroFicha& f);
    // The printed ledger's parameter line: " FILTRO:" + the search (when typed) + " | ORDENADO: " +
    // the sort column's title.
    static QString Parametro(const TFiltroFicha& f);
    static bool AceitaCaractere(int coluna, QChar c);
    TFiltroFicha FiltroInicial() const;

    // The working company's rows: the search condition of the sort column and, always, the period
    // (rows before it make the previous balance, one bound sum for the customer and company).
    TListaFicha Filtrar(const TFiltroFicha& f) const;

    std::vector<TItemLookup> Clientes() const;
    std::vector<TItemLookup> Planos() const;
    std::vector<TItemLookup> Contas() const;
    std::vector<TItemLookup> Formas() const;

    TLancamentoFicha Novo() const;
    std::optional<TLancamentoFicha> Ler(int codigo) const;
    // Checks and writes a debit ("Selecione o Cliente!", "Informe o Histórico!", "Digite o Valor!");
    // the refusal, empty when saved.
    QString GravarDebito(TLancamentoFicha& l);
    // Checks and writes a payment with its cash-book row in one transaction ("Selecione o Cliente!",
    // "Selecione o Plano de Contas!", "Selecione a Conta de Destino!", "Selecione a Forma de
    // Pagamento!", "Informe o Histórico!", "Digite o Valor!").
    QString GravarPagamento(TLancamentoFicha& l);
    // Why row `codigo` may not be edited / deleted (empty: it may, under the supervisor rule).
    QString RecusaAlterar(int codigo) const;
    QString RecusaExcluir(int codigo) const;
    // Deletes the row and its cash-book row in one transaction; the refusal otherwise.
    QString Excluir(int codigo);

private:
    void LancarCaixa(const TLancamentoFicha& l, bool novo);
    TDados& m_dados;
};
