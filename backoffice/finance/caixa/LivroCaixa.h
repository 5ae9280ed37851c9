#pragma once
// The cash book ("Livro Caixa") without its window: the period, account and column filters, the
// list with the balance before the period, the period's totals and balance, the summary by kind
// of payment method, the refusals of edit and delete, and the manual entry (TCadastroCaixa).
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

struct TLinhaCaixa
{
    int codigo = 0;
    QDate emissao;
    QString doc;
    QString historico;
    QString plano;
    QString conta;
    QString conta1; // the other account of a mirrored transfer row
    Currency entrada;
    Currency saida;
};

// The list and its figures after a reload.
struct TListaCaixa
{
    std::vector<TLinhaCaixa> linhas;
    Currency saldoAnterior; // ENTRADA - SAIDA before the period
    Currency entradas;      // the period's sums
    Currency saidas;
    Currency saldo; // saldoAnterior + entradas - saidas
};

// One group of the summary by kind of payment method.
struct TResumoForma
{
    QString tipo;   // FORMA_PAGAMENTO.TIPO, empty for rows without a method
    QString rotulo; // "DINHEIRO", "CHEQUE", ... ; empty for other kinds
    Currency entrada;
    Currency saida;
};

struct TResumoCaixa
{
    std::vector<TResumoForma> grupos;
    Currency entradas;
    Currency saidas;
    Currency diferenca;
};

class TLivroCaixa
{
public:
    enum Coluna { Codigo = 0, Emissao, Documento, Historico, PlanoContas, Conta, Entrada, Saida };

    explicit TLivroCaixa(TDados& dados);

    // Rights on "MnLivroCaixa".
    TDireitosTela direitos;
    void AplicarPermissoes();

    // Filters: the period as typed ("dd/MM/yyyy"), the account (0: every account of the company)
    // and the search text of the chosen column.
    QString dataInicio;
    QString dataFim;
    int conta = 0;
    QString pesquisa;

    // Accounts offered (not sub-cash) by name, "<todas as contas>" (code 0) first.
    std::vector<TItemLookup> Contas() const;

    static QStringList TitulosSimples();
    int ColunaEscolhida() const { return m_coluna; }
    bool Ascendente() const { return m_ascendente; }
    // A title click: the search is to be cleared; the same column while ascending turns to
    // descending, otherwise ascending.
    void ClicarTitulo(int coluna);
    QStringList Titulos() const;    // ">>" before the chosen title
    QString RotuloPesquisa() const; // "Localizar <<" + title + ">>"
    // "S" in OCULTAR_SALDO_ANTERIOR hides the balance before the period.
    bool MostrarSaldoAnterior() const;

    // The list and the balances. The dates are read strictly: an invalid one raises
    // EConvertError and nothing is read. Every typed value is bound; a money search that is no
    // number lists nothing.
    TListaCaixa Recarregar() const;
    // The period's rows of the company by kind of payment method, not restricted by account nor
    // search (an invalid date counts as today).
    TResumoCaixa Resumo() const;
    static QString RotuloTipo(const QString& tipo);
    // The report's "PARAMETRO".
    QString Parametro() const;

    // Refusals, each shown in its dialog; true when the action may go on (to the supervisor step).
    bool PodeAlterar(int codigo) const;
    bool PodeExcluir(int codigo) const;
    // The supervisor step is skipped for a supervisor.
    bool PrecisaSupervisor() const;
    // Asks "Deseja realmente excluir conta?" and deletes: the row, or both rows of the transfer
    // it belongs to, in one transaction. True when deleted.
    bool Excluir(int codigo);

    static QDate LerData(const QString& texto); // strict: raises EConvertError

private:
    struct Condicao
    {
        QString sql;
        QVariantList params;
    };
    Condicao Filtro(bool comPesquisa) const;
    TDados& m_dados;
    int m_coluna = Codigo;
    bool m_ascendente = true;
};

// The entry dialog's row ("Lançamento Financeiro").
struct TEntradaCaixa
{
    int codigo = 0;
    QDate emissao;
    QString doc;
    int plano = 0;
    int conta = 0;
    QString historico;
    Currency entrada;
    Currency saida;
    int fpg = 0;
    int empresa = 0;
    QDate cadastro;
};

class TCadastroCaixa
{
public:
    explicit TCadastroCaixa(TDados& dados);

    // A new entry: today, the working company, no document, zero amounts.
    TEntradaCaixa Novo() const;
    std::optional<TEntradaCaixa> Ler(int codigo) const;
    QString NomeEmpresa() const;

    std::vector<TItemLookup> Planos() const; // every PLANO row by name
    std::vector<TItemLookup> Contas() const; // CONTAS other than sub-cash, by name
    std::vector<TItemLookup> Formas() const; // FORMA_PAGAMENTO of kinds other than "F" and "N", by name
    // The plan's side: "C" or "D" (empty when unknown).
    QString LadoDoPlano(int plano) const;
    // "C" zeroes SAIDA, "D" zeroes ENTRADA.
    static void AplicarLado(TEntradaCaixa& e, const QString& dc);

    // Checks, writes and commits; the refusal's message, else empty. A new row gets its code here
    // (TIPO_MOVIMENTO "RD" when ENTRADA > 0, else "DD").
    QString Gravar(TEntradaCaixa& e, bool inserindo);

private:
    TDados& m_dados;
};
