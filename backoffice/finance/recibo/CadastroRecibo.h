#pragma once
// The receipts a shop writes out by hand (RECIBO: received from whom, how much, for what), without
// their windows: the list of the working company's receipts with its sort column, search and period
// (every typed value bound), a new receipt, the edit under the supervisor rule, the save checks, the
// amount in words (EXTENSO, computed, never stored) and the roll receipt "Recibo.txt". Receipts are
// not tied to receivables, payables or the cash book, and are never deleted here.
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

struct TRecibo
{
    int codigo = 0;
    int empresa = 0;
    QDate emissao;
    QString nominal;    // "Recebi de", 200
    QString referente1; // "Referente a", 150 each
    QString referente2;
    QString situacao = QStringLiteral("A"); // "A"; "F" and "C" need a supervisor to be edited
    Currency valor;
    // The amount in words, upper case, at most 200 characters.
    QString Extenso() const;
};

struct TLinhaRecibo
{
    int codigo = 0;
    QDate emissao;
    QString nominal;
    Currency valor;
};

struct TListaRecibos
{
    std::vector<TLinhaRecibo> linhas;
    Currency total; // sum of VALOR of the rows listed
};

class TCadastroRecibo
{
public:
    enum Coluna { Codigo = 0, Data, Nominal, Valor };

    explicit TCadastroRecibo(TDados& dados);

    // Rights on "MnRecibo": "F2 | Novo" with the insert right, "F3 | Alterar" with the edit right.
    TDireitosTela direitos;
    void AplicarPermissoes();

    // The search text of the sort column and the period as typed ("dd/MM/yyyy"); the period is the
    // first day of this month to today at first.
    QString pesquisa;
    QString dataInicio;
    QString dataFim;

    static QStringList TitulosSimples();
    int ColunaEscolhida() const { return m_coluna; }
    bool Ascendente() const { return m_ascendente; }
    // A click on a title: the sort column (descending when it was the ascending sort column,
    // ascending otherwise).
    void ClicarTitulo(int coluna);
    QStringList Titulos() const;    // ">>" before the sort column's title
    QString RotuloPesquisa() const; // "Localizar <<" + title + ">>"
    // What the search box takes besides the control keys: digits for "Código" and "Data", digits
    // and the comma for "Valor", anything for "Nominal".
    bool AceitaCaractere(QChar c) const;

    // The working company's receipts by the sort column, ordered by it. Sorted by "Data" the period
    // is read strictly (an invalid date raises EConvertError); a code or amount search that is no
    // number lists nothing.
    TListaRecibos Filtrar() const;

    // A new receipt: the next code (highest of every company plus one), today, the working company,
    // 'A', amount 0.
    TRecibo Novo() const;
    std::optional<TRecibo> Ler(int codigo) const;
    // Editing receipt `r` needs a supervisor's approval: its status is 'F' or 'C' and the user is
    // none.
    bool PrecisaSupervisor(const TRecibo& r) const;
    // Checks (the payer, the first reference line, an amount above 0), writes with SITUACAO 'A' and
    // commits; the refusal's message, else empty. A new receipt whose code another terminal took
    // is saved under the next one (three tries).
    QString Gravar(TRecibo& r, bool inserindo);

    // The roll receipt in the printer's tag language, dated `hoje`.
    QString TextoBobina(const TRecibo& r, const QDate& hoje) const;
    // "Bobina": writes "Recibo.txt" beside the program and prints it; failures are raised.
    void ImprimirBobina(const TRecibo& r);
    // The working company's logo as stored (EMPRESA.LOGOMARCA: a file name or the picture), empty
    // when none.
    QByteArray Logo() const;

private:
    TDados& m_dados;
    int m_coluna = Codigo;
    bool m_ascendente = true;
};
