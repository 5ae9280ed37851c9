#pragma once
// The supplier's duplicates (the <cobr>/<dup> groups of the NF-e stored with the purchase) and the
// instalments made from them. The XML is scanned as text (no parser, nothing fetched): a missing or
// broken group simply gives no duplicates.
#include "backoffice/compras/Compra.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>

struct TDuplicataNF
{
    QString Numero;
    QDate Vencimento; // invalid when missing or not a date
    Currency Valor;
};

struct TResultadoDuplicatas
{
    int Quantidade = 0;
    Currency Total;
    QDate PrimeiroVencimento, UltimoVencimento;
};

namespace uDuplicatasEntrada {

// At most 1000 duplicates; those whose vDup is not above 0 are left out.
QVector<TDuplicataNF> LerDuplicatas(const QString& xml);
TResultadoDuplicatas ResumirDuplicatas(const QVector<TDuplicataNF>& duplicatas);
// The duplicates add up to the invoice within one cent each; `mensagem` says why not.
bool ConferirTotal(const TResultadoDuplicatas& resumo, Currency totalNota, QString& mensagem);
// One instalment per duplicate: DOC "123/1", HISTORICO "NF 123 parc.1/3 (001)", due on the
// duplicate's date (`hoje` when it has none).
QVector<TParcelaCompra> GerarParcelasDasDuplicatas(const QVector<TDuplicataNF>& duplicatas, int compra,
                                                   const QString& notaFiscal, const QDate& hoje);

} // namespace uDuplicatasEntrada
