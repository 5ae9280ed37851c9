#pragma once
// Whether a consumer receipt can be sent at all, asked once before the first send: every setting
// the receipt needs and lacks is named together, each with the screen and field where the back
// office sets it, instead of one technical failure per attempt.
#include <QString>
#include <QStringList>
#include <QVariant>

class TConfiguracoesNFe;

// One missing or unusable setting.
struct TFaltaNFCe
{
    QString campo; // what is missing, in the shop's words
    QString onde;  // screen, page and field where it is set
};

// What the check reads: the engine as configured for the receipt, the company row's identity
// columns and the settings row's "Versão NFC-e" (VERSAODF; null is the form's default, 4.00).
struct TProntidaoNFCe
{
    QString cnpj, ie, uf;
    QVariant idCidade;
    QVariant versaoNFCe;

    // Every setting missing, in the order the screens show them; empty when the receipt can go.
    QList<TFaltaNFCe> Faltas(const TConfiguracoesNFe& c) const;
    // The one text that lists them: a heading and a line per setting. Empty when nothing lacks.
    static QString Mensagem(const QList<TFaltaNFCe>& faltas);
};
