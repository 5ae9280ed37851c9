#pragma once
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class TDados;

// The NFS-e settings of the current company (EMPRESA.NFSE_*, the Simples rate and its revision
// date) as the settings screen edits them, without a window. The four provider credentials are
// read deciphered (a value written before the protection comes back as stored) and always written
// enciphered; they never reach a log.
struct TValoresConfigNFSe
{
    QString Provedor; // empty: automatic
    QString Usuario, Senha, Chave, Frase, ChaveAut;
    QString Serie;
    int Ambiente = 1; // 0 production, 1 homologation
    QString CIndOp;   // 6 digits
    std::optional<Currency> AliquotaSimples;
    QDate DataAliquota;
};

// The rate note under the Simples rate field.
struct TNotaAliquotaSN
{
    QString Texto;
    bool Laranja = false; // RGB 200,120,0; else grey 128,128,128
};

class TConfigNFSe
{
public:
    explicit TConfigNFSe(TDados& dados);

    TValoresConfigNFSe Carregar();
    // One update of the company row and, for the series, its RPS counter row when missing, in one
    // transaction. Series empty: "1"; an operation indicator empty: "050101"; a rate above 0 is
    // stored with today's date, otherwise both are NULL.
    void Salvar(const TValoresConfigNFSe& v);

    // Header and regime of the company.
    QString Cabecalho();
    QString CRT();

    // The 26 operation indicators as "code=description", in the table's order.
    static QStringList IndicadoresOperacao();
    // "code - description" of a stored row.
    static QString TextoIndicador(const QString& linha);
    // A typed rate: a dot is the decimal comma; nullopt when empty, unreadable or not above 0.
    static std::optional<Currency> LerAliquota(const QString& texto);
    static QString FormatarAliquota(const std::optional<Currency>& v);
    static TNotaAliquotaSN NotaAliquota(const QString& crt, bool taxaInformada, const QDate& revisao, const QDate& hoje);

private:
    TDados& FDados;
};
