#pragma once
// The card and payment-service sales of register 1601 typed by hand (the "Dados 1601" tab of
// the SPED Fiscal screen): whether the company keeps them by hand, the rows, a new row's code,
// the save of a row and the clearing of them all, and the payment administrators offered for the
// first column. Database failures are raised.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

struct TLinha1601
{
    int codigo = 0;
    QString codPartIp; // participant code of the payment institution ("3" + PESSOA.CODIGO)
    QString codPartIt;
    Currency totVs, totIss, totOutros;
};

class TDados1601
{
public:
    explicit TDados1601(TDados& dados) : m_dados(dados) {}

    // The company's own SPED_CONFIG says IND_CART "S" and CONFIG_1601 "M".
    bool MantidoManualmente(int empresa);
    // Every SPED_1601 row, by code.
    std::vector<TLinha1601> Linhas();
    // A new row: the next code, totals 0 (not yet stored).
    TLinha1601 Novo();
    // Stores the row (inserted or updated by its code) and commits; the participant as typed or
    // picked ("3123 - NAME") keeps only the text before " - ".
    void Gravar(TLinha1601 linha);
    // Deletes every SPED_1601 row and commits.
    void ApagarTodos();
    // "3" + CODIGO + " - " + RAZAO of each payment administrator (PESSOA.ADM "S"), by name.
    QStringList Administradores();
    static QString CodigoParticipante(const QString& texto);
    // An amount as typed ("1.234,56", "12,5", "12.5", blank for 0); nullopt when unreadable.
    static std::optional<Currency> LerValor(const QString& texto);

private:
    TDados& m_dados;
};
