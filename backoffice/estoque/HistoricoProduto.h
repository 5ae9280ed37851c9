#pragma once
// The product history report ("Histórico de Produtos") without its window: one row per movement of
// one product, or of all, in a period, from the sources of the real balance (TLivroEstoque), with a
// type label per row (Tipos(): "COMPRA" ... "CANCELAMENTO OS"), the entry and exit quantities, in the
// order product, date, type. As in the ledger, the ACERTA_ESTOQUE rows that only mirror a purchase or
// a return are not listed a second time beside their document. The product pickers of the screen.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QPair>
#include <vector>

class TDados;

struct TLinhaHistorico
{
    QString tipo;
    int produto = 0;
    QString descricao;
    QDate data;
    int numero = 0; // the document (purchase id, sale code, NF-e number...) or the row's code
    Currency entrada, saida;
};

class THistoricoProduto
{
public:
    explicit THistoricoProduto(TDados& dados);

    // The sixteen row types, in the order of their sources.
    static const QStringList& Tipos();
    // The statement: KIND (index into Tipos()), CODIGO, DESCRICAO, DATA, NUMERO, QTDRENTRADA,
    // QTDRSAIDA; parameters DATA1, DATA2, COD1, COD2 in that order.
    static QString Sql();
    // The whole period when no period is given (01/01/1000 to 31/12/9999); every product (0 to
    // 1000000) when `produto` is 0.
    static QPair<QDate, QDate> Periodo(bool informado, const QDate& de, const QDate& ate);
    // The end the period box takes when its start is left: the last day of the start's month.
    static QDate FimDoMes(const QDate& inicio);

    std::vector<TLinhaHistorico> Ler(const QDate& de, const QDate& ate, int produto);

    // The pickers: by description (the pseudo row 0 "<todos os produtos>" first, by trimmed
    // description), by reference (" Todos" first) and by code ("0" first); each pair is the
    // product's code and its text.
    QVector<QPair<int, QString>> PorDescricao();
    QVector<QPair<int, QString>> PorReferencia();
    QVector<QPair<int, QString>> PorCodigo();

private:
    TDados& m_dados;
};
