#pragma once
// The fiscal inventory ("Inventário de Produtos Fiscal") without its window: the fiscal stock of
// every product at a reference date, grouped by tax classification (the CSOSN under the
// simplified regime, else the CST of ICMS), into INVENTARIO for the company in use, the hand
// corrections of its quantities and the totals per classification of the inventory book.
//
// A generation replaces the company's rows (and rows of older generations kept without a
// company) in one transaction; other companies' inventories stay.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class TDados;

struct TLinhaInventario
{
    int produto = 0;
    QString descricao;
    QString classe;     // the classification code as text ("" for a product without one)
    QString tributacao; // its description
    Currency custo, qtd, total;
};

struct TTotalInventario
{
    QString classe, tributacao;
    Currency total;
};

class TInventario
{
public:
    explicit TInventario(TDados& dados);

    // The last day of the current year.
    static QDate DataPadrao();
    // The classification column is the CSOSN for EMPRESA.CRT 1 or 4.
    bool Simples() const;
    // The fiscal stock at the date (movements dated before it), only products above 0.
    std::vector<TLinhaInventario> Calcular(const QDate& referencia);
    // Asks, then replaces the company's inventory; answers the rows written (-1 when not asked to
    // go on). `progresso` (done, total) is called after each row.
    int Gerar(const QDate& referencia, const std::function<void(int, int)>& progresso = {});

    // The company's rows whose description starts with the text, by description.
    std::vector<TLinhaInventario> Linhas(const QString& texto = {});
    // A hand correction of the quantity (the total follows).
    void AlterarQtd(int produto, Currency qtd);
    void Excluir(int produto);
    std::vector<TTotalInventario> Totais();

private:
    TDados& m_dados;
};
