#pragma once
#include "common/base/Currency.h"
#include "fiscal/engine/pcnLeitor.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace CFeSAT {
class TSignature;
}

// The value readings the SAT readers share: they never fail on content (an unreadable number
// is 0, a bad date the zero date, a bad time midnight).
namespace LeituraSAT {

QString texto(TLeitor& L, const QString& tag);
int inteiro(TLeitor& L, const QString& tag);
// Exact from the element's decimal text, four places (half away from zero); 0 when unreadable.
Currency dinheiro(TLeitor& L, const QString& tag);
// A double from the element's text, rounded to `casas` places.
double real(TLeitor& L, const QString& tag, int casas);
// "yyyymmdd"; the zero date when empty or not a date.
QDate data(TLeitor& L, const QString& tag);
// "hhnnss"; midnight when empty or not a time.
QTime hora(TLeitor& L, const QString& tag);
// A version attribute ("0.08" or "0,08") with four places; `atual` when missing or unreadable.
Currency versaoOu(const QString& textoVersao, const Currency& atual);
// The four signature values from the whole text.
void lerAssinatura(TLeitor& L, CFeSAT::TSignature& s);
// Decimal text to Currency (four places, half away from zero); nullopt when it is no number.
std::optional<Currency> decimal(const QString& t);

} // namespace LeituraSAT
