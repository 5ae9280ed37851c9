#pragma once
#include "fiscal/engine/FiscConversao.h"

#include <QDateTime>
#include <QString>

class TFiscXmlNode;

// How the header of an answer is read.
struct TLeituraRetorno
{
    // The values: trimmed texts, whole numbers that must be numbers, ISO 8601 date-times and the
    // version attribute as written (Estritos); or the typed field reader's rules: only the digits
    // of a number count, an unreadable date-time is the zero date, the version is trimmed (Campo).
    enum class TValores { Estritos, Campo };
    // The environment: "1" or "2", anything else (absence included) a failure (Obrigatorio);
    // "2" homologation and anything else production (Tolerante); as Tolerante, but an absent or
    // empty element leaves the value as it was (SeInformado).
    enum class TAmbiente { Obrigatorio, Tolerante, SeInformado };

    explicit TLeituraRetorno(TValores AValores = TValores::Estritos, TAmbiente AAmbiente = TAmbiente::Tolerante,
                             const QString& ARaiz = QString())
        : Valores(AValores), Ambiente(AAmbiente), Raiz(ARaiz)
    {}

    TValores Valores = TValores::Estritos;
    TAmbiente Ambiente = TAmbiente::Tolerante;
    // Local name the answer's root must have (empty: any root). Elements are found by local
    // name in any namespace, so one reading serves the answers of every document kind.
    QString Raiz;
};

// The header the answers of the tax authorities' document services share: the layout version
// (the root's versao attribute), the environment, the authority's application version, the
// status code and its reason, the state and the moment the request was received. The answer
// readers carry it and fill it in one reading; the web services keep the one of their last answer.
class TRetornoComum
{
public:
    QString versao;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;

    const TRetornoComum& RetornoComum() const { return *this; }

    // Reads the header: versao from the root, the other fields from the children of `grupo`
    // (the root for most answers; a group such as infInut or infCons for others; null reads
    // them all as empty). A missing element reads as the empty value. All or nothing: a root
    // other than the one asked for, or a value the rules refuse, raises (EFiscDFeException;
    // EConvertError for a date-time) and leaves the header as it was.
    void LerRetornoComum(const TFiscXmlNode* raiz, const TFiscXmlNode* grupo, const TLeituraRetorno& leitura);
};
