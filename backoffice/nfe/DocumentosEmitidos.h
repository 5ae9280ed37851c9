#pragma once
// The issued fiscal documents of a period, for "Documentos Fiscais Emitidos": the company's NFC-e
// (model 65) and NF-e with their totals. An NFC-e still saved, in contingency or deleted ("G",
// "O", "D") is no issued document; an NF-e open ("1") or rejected ("4") neither. An NF-e in
// status "7" was issued in contingency, printed and is valid, so it is listed and counted like an
// authorised one.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>

class TDados;

struct TDocumentoEmitido
{
    int Numero = 0;
    QString Chave;
    QDate DataEmissao;
    Currency Total;
};

struct TDocumentosDoPeriodo
{
    QVector<TDocumentoEmitido> NFCe;
    QVector<TDocumentoEmitido> NFe;
    Currency TotalNFCe;
    Currency TotalNFe;
    Currency TotalGeral() const { return TotalNFCe + TotalNFe; }
};

class TDocumentosEmitidos
{
public:
    explicit TDocumentosEmitidos(TDados& dados) : m_dados(dados) {}

    // The default period: the first of the current month to today.
    static QDate InicioPadrao();
    static QDate FimPadrao();
    // A date typed "dd/mm/yyyy"; an invalid QDate when it is none.
    static QDate LerData(const QString& texto);
    // An amount as the footer shows it ("0,00").
    static QString Formatar(const Currency& valor);

    // Both lists of the period (both dates included), ordered by number.
    TDocumentosDoPeriodo Filtrar(const QDate& de, const QDate& ate) const;

private:
    TDados& m_dados;
};
