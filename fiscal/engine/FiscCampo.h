#pragma once
#include "fiscal/engine/FiscConversao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The text form of the field kinds (TFiscTipoCampo) of the fiscal XML, in one place: a value
// becomes the text of an element, checked against the layout's size, decimal-place and presence
// rules, and the text of an element becomes a value again. The DOM writer (AddNode), the text
// generator (wCampo), the text reader (rCampo) and the DOM readers (ObterConteudoTag) all go
// through here; where they behave differently the difference is an option, and each caller's set
// of options is one of the functions at the end (EscritorDom, Gerador, LeitorDom, LeitorTexto).
namespace FiscCampo {

// ---- values as the writers receive them ----------------------------------------------------

// A decimal number as its digits: exact for Currency, integers and decimal text; doubles are
// taken with 15 significant digits, the precision a double holds (so 0.1 + 0.2 reads 0.3).
struct Decimal
{
    bool negativo = false;
    QString inteiro = QStringLiteral("0"); // digits, no leading zeros (at least "0")
    QString fracao;                        // digits, no trailing zeros

    bool isZero() const { return inteiro == QLatin1String("0") && fracao.isEmpty(); }
    // True when digits beyond `casas` places are not all zero.
    bool excede(int casas) const { return fracao.size() > casas; }
    // Fixed text with exactly `casas` places, rounded half away from zero ("-0.00" is "0.00").
    QString formatar(int casas, QChar separador = QLatin1Char('.')) const;
    double toDouble() const;
};

// Currency, integer, floating-point and Boolean variants, and texts such as "10.5", "-10,50" or
// "1e3" (one decimal mark, "." or ","). nullopt when the variant holds no number.
std::optional<Decimal> LerDecimal(const QVariant& v);
// Integral values (also whole doubles, Currency without fraction, texts of an integer); nullopt
// otherwise or outside the range (32 bits unless bits64).
std::optional<qint64> LerInteiro(const QVariant& v, bool bits64 = true);
// Date-time of a variant, zone dropped (the wall-clock time is kept): QDateTime, QDate (midnight),
// QTime (on the zero date), numbers as day serials from the zero date, texts in the forms
// FiscDataHora::LerIso8601 reads. Null, an empty text and the year 0000 give the zero date;
// nullopt for anything that is no date.
std::optional<QDateTime> LerDataHora(const QVariant& v);
// bool, numbers (non-zero), texts "true", "1" or "S" (any case).
bool LerBooleano(const QVariant& v);
// The value as text, as the variant conversion of the platform gives it: doubles with 15
// significant digits, Currency without trailing zeros, Booleans "True"/"False", dates dd/mm/yyyy.
QString TextoDoValor(const QVariant& v);

// The zero date-time (30 December 1899, midnight): "not set" for every date field.
QDateTime DataHoraZero();

// ---- value -> text -------------------------------------------------------------------------

struct OpcoesEscrita
{
    QChar DecimalChar = QLatin1Char('.');
    // A decimal without fraction is written as an integer, and the sizes of decimal fields do
    // not count the separator.
    bool SuprimirDecimais = false;

    // Where the callers differ:
    // digits beyond the places of a decimal kind raise "Numero máximo de casas decimais
    // permitidas n" (otherwise they are only rounded);
    bool AlertarCasasExcedentes = false;
    // a text shorter than this never raises the minimum-size alert (2: a one-character text
    // passes; 1: only the empty text passes);
    int MinimoAlertaAPartirDe = 2;
    // a value that is no date, for a date or time kind, raises EConvertError (otherwise it
    // counts as the zero date).
    bool DataInvalidaFalha = true;
    // The text of a whole number or of a decimal held exactly (Currency, integer, short double)
    // comes in Escrita::Curto, without making a QString (when the decimal separator is ASCII).
    bool TextoCurto = false;
};

// What the caller writes for the field.
enum class TElemento : std::uint8_t {
    Nenhum,   // nothing (optional and empty, or ocorrencias below 0)
    Vazio,    // an element without content (required and empty)
    ComTexto, // an element holding Texto
};

struct Escrita
{
    QString Texto;      // the formatted text, padded to the minimum where the kind asks for it
    bool Vazio = false; // the value counts as absent
    TElemento Elemento = TElemento::Nenhum;
    QStringList Alertas; // the alert messages, in the order they arose
    // With OpcoesEscrita::TextoCurto, a number's text (ASCII, NUL-terminated) when TamanhoCurto
    // is 0 or more; Texto is then empty.
    int TamanhoCurto = -1;
    char Curto[48];
};

// The text of `valor` as field kind `tipo` with the sizes `minimo`/`maximo` (of the text) and
// `ocorrencias` (1 required, 0 optional, below 0 nothing at all), and the alerts it raises:
// "Conteúdo inválido" (tcEsp that is not a run of digits), "Numero máximo de casas decimais
// permitidas n", then one of "Nenhum valor informado", "Tamanho menor que o mínimo permitido" and
// "Tamanho maior que o máximo permitido" (the size alerts followed by " [" value "]").
Escrita Escrever(TFiscTipoCampo tipo, const QVariant& valor, int minimo, int maximo, int ocorrencias,
                 const OpcoesEscrita& opcoes);

// ---- text -> value -------------------------------------------------------------------------

struct OpcoesLeitura
{
    // Decimal kinds hold digits only, with the kind's places implied ("1050" is 10.50).
    bool FloatIsIntString = false;

    // Where the callers differ:
    // the text comes straight from the markup: tcStr decodes the character references
    // (a DOM node's content is already decoded);
    bool TextoMarcado = false;
    // tcBool, tcBoolStr, tcStrOrig, tcNumStr and tcDatUSA are not read (Ler gives nullopt).
    bool SomenteTiposDoTexto = false;
};

// The value of an element's text (trimmed first) by field kind:
//   tcStr, tcEsp, tcStrOrig, tcNumStr -> QString
//   tcInt -> int, tcInt64 -> qint64: the digits of the text (other characters dropped); 0 when
//       empty or out of range
//   tcDe1 ... tcDe10 -> double: plain decimal notation, "." and "," both marks and the last one
//       the decimal mark; with FloatIsIntString digits with implied places; 0 when unreadable
//   tcDat, tcDatCFe, tcDatVcto (DD/MM/YYYY), tcDatUSA (MM/DD/YYYY), tcDatBol (DDMMYYYY) ->
//       QDateTime at midnight; tcDatHor, tcDatHorCFe -> QDateTime with the wall-clock time as
//       written (ISO 8601 and the compact forms; tcDatHor also DD/MM/YYYY hh:mm:ss); the zero date for an
//       empty text or the year 0000
//   tcHor (hh:mm[:ss]), tcHorCFe (hhmm[ss]) -> QTime, 00:00:00 when empty
//   tcBool, tcBoolStr -> bool, true only for "true" in any case
// Malformed dates and hours raise EConvertError. nullopt for a kind the options do not read.
std::optional<QVariant> Ler(TFiscTipoCampo tipo, const QString& texto, const OpcoesLeitura& opcoes);

// The five named XML entities and the "&#n;" / "&#xh;" references decoded; anything else kept.
QString DecodificarEntidades(const QString& texto);

// ---- the callers' options ------------------------------------------------------------------

// TFiscXmlWriter::AddNode: excess decimals are rounded silently, a one-character text never
// raises the minimum alert, and a value that is no date fails.
inline OpcoesEscrita EscritorDom(QChar decimalChar, bool suprimirDecimais)
{
    OpcoesEscrita o;
    o.DecimalChar = decimalChar;
    o.SuprimirDecimais = suprimirDecimais;
    o.AlertarCasasExcedentes = false;
    o.MinimoAlertaAPartirDe = 2;
    o.DataInvalidaFalha = true;
    return o;
}
// TGerador::wCampo: excess decimals are alerted, every non-empty text shorter than the minimum
// is alerted, and the generator never raises for bad data (a value that is no date is empty).
OpcoesEscrita Gerador(QChar decimalChar, bool suprimirDecimais);
// ObterConteudoTag: the node's decoded content; every kind is read.
OpcoesLeitura LeitorDom(bool floatIsIntString);
// TLeitor::rCampo: the raw markup text; the kinds the text reader has no reading for are refused.
OpcoesLeitura LeitorTexto(bool floatIsIntString);

} // namespace FiscCampo
