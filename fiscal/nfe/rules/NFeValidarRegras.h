#pragma once
// Local check of an NF-e/NFC-e against a selection of the tax authority's rejection rules.
// Every rule runs; each failure adds one line that begins with the authority's code and
// wording, so the user sees the same rejection before the document is sent.
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TFiscDFe;

// Tolerant comparison of amounts: 0 when |a - b| (rounded to 9 places, halves away from
// zero) is at most t; else -1 when a < b, +1 when a > b. Currency amounts are compared
// exactly (four places); the double form serves the fields kept as binary numbers.
int CompararValor(Currency a, Currency b, Currency t = Currency::fromRaw(10));
int CompararValor(double a, double b, double t = 0.001);

// The reference time of the rules: the engine's clock (injectable) in the time zone the
// engine is configured for, as a wall clock.
QDateTime AgoraRegrasNegocio(TFiscDFe& AOwner);

// The heading line of a failed validation's text, before the number of the document and the
// rules' lines: "Erro(s) nas Regras de negócios da NF-e: ".
QString CabecalhoErrosRegrasNegocio();

class TNFeValidarRegras
{
public:
    explicit TNFeValidarRegras(const TNFe& AOwner) : FNFe(AOwner) {}

    const TNFe& NFe() const { return FNFe; }

    TFiscTipoAmbiente Ambiente = TFiscTipoAmbiente::taProducao;
    int tpEmis = 1;   // configured emission form: ordinal of TFiscTipoEmissao + 1
    int CodigoUF = 0; // IBGE code of the authorising state
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;
    QString UF;
    // States that forbid the NFC-e with home delivery (rule 785), compared exactly.
    QStringList UFsEntregaDomicilioProibida{QStringLiteral("XX")};

    const QString& Erros() const { return FErros; }

    // Environment, emission form and authorising state from the engine's configuration
    // (the layout version stays with the caller, which knows the document engine's settings).
    void Configurar(const TFiscDFe& AOwner);

    // Runs every rule against `Agora`; true when none failed.
    [[nodiscard]] bool Validar(const QDateTime& Agora);
    void AdicionaErro(const QString& mensagem);

private:
    void RegrasValidasParaAmbosModelos();
    void RegrasValidasSomenteParaNFe();
    void RegrasValidasSomenteParaNFCe();
    void RegrasDocumento();
    void RegrasAutorizacaoDownload();
    void RegrasItensTotaisPagamentos();

    const TNFe& FNFe;
    QString FErros;
    QDateTime FAgora;
};
