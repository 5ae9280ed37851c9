#pragma once
// The receivables ledger CRECEBER (one row per instalment) and its entry by hand, without windows.
//
// SITUACAO: "A" open, "P" partly received, "T" settled (balance rounded to cents at most 0.01).
// TIPO: "T" CARTEIRA (store credit), "C" CHEQUE, "R" CARTÃO, "B" BOLETO (bank slip, numbered in
// NBOLETO and marked for the next remittance).
// VL_RESTANTE = VALOR - (VRECEBIDO - JUROS + DESCONTO): what is received pays the interest first;
// JUROS, VRECEBIDO and DESCONTO are the sums of the receipts (CRRECEBIMENTO), DESCONTO also holding
// the abatements of returns (DEVOLUCAO_ABATIMENTO, ORIGEM "V").
// Rows in "P" or "T" are not edited; rows with receipts or made by a sale are not deleted; rows of
// a sale or an NF-e keep their amount and customer on edit.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

struct TReceber
{
    int codigo = 0;
    QDate data;
    QString tipo = QStringLiteral("T");
    QString doc;
    int empresa = 0;
    int cliente = 0;
    QDate vencimento;
    QString historico;
    Currency valor;
    Currency desconto;
    Currency juros;
    Currency recebido;
    Currency restante;
    QString situacao = QStringLiteral("A");
    int fkVenda = 0;
    int fkNfe = 0;
    int fkOs = 0;
    int nboleto = 0;
    QDate dataRecebimento;
    // Written by a sale or an NF-e: amount and customer are read-only.
    bool DaVenda() const { return fkVenda >= 1 || fkNfe >= 1; }
};

// One customer of the entry form's lookup: RAZAO + " | " + CNPJ.
struct TClienteReceber
{
    int codigo = 0;
    QString texto;
};

// A refused save: the message and the field that gets the focus.
struct TRecusaReceber
{
    enum Campo { Nenhum, Cliente, Documento, Vencimento, Valor };
    QString mensagem;
    Campo campo = Nenhum;
    explicit operator bool() const { return !mensagem.isEmpty(); }
};

class TCadastroReceber
{
public:
    explicit TCadastroReceber(TDados& dados);

    // The kinds of the form's list, in its order, and their letters.
    static QStringList Tipos();
    static QString LetraDoTipo(int indice);
    static int IndiceDoTipo(const QString& letra);

    // A new receivable: today, the working company, "A", kind "T", zero amounts.
    TReceber Novo() const;
    std::optional<TReceber> Ler(int codigo) const;
    // Customers (CLI = 'S') ordered by their shown text.
    std::vector<TClienteReceber> Clientes() const;
    // The working company's trade name.
    QString NomeEmpresa() const;

    // Checks (customer, document, due date, amount above 0) and writes the row, upper-cased, with
    // `repetir` - 1 further monthly instalments of the same amount, document, customer and
    // description (GerarParcelasMensais): one transaction, all rows or none; a key another terminal
    // took meanwhile reruns the save (three tries). A new row of kind "B" gets the next bank-slip
    // number (kept on later saves) and is marked for the next remittance; other kinds are left as
    // entered. An edit of a row received meanwhile is refused; a row of a sale keeps its amount
    // and customer. Answers the refusal (empty when saved); `r` gets its code and balance.
    TRecusaReceber Gravar(TReceber& r, bool inserindo, int repetir = 1);

    // Why the current row may not be edited (empty: it may, under the supervisor rule).
    QString RecusaAlterar(int codigo) const;
    // Why it may not be deleted (empty: it may, under the supervisor rule).
    QString RecusaExcluir(int codigo) const;
    // Deletes the receivable when RecusaExcluir allows, in one transaction; the refusal otherwise.
    QString Excluir(int codigo);

    static constexpr int kMaxRepetir = 1000;

private:
    void Inserir(const TReceber& r);
    TDados& m_dados;
};
