/*
 * Converts field values to the text of a fiscal document and back, by field kind. Escrever takes a
 * QVariant, produces the text, pads it, checks its size and decides whether the element is
 * written, collecting alerts instead of failing; Ler does the reverse and falls back to zero
 * values for numbers it cannot read. Numbers take one of two routes, a fast one over scaled
 * integers (escaladoRapido) and a general one over digit strings (Decimal), and both must give the
 * same text. Dates share a single zero date that stands for "not set". The option sets at the end
 * adapt the same code to its different callers.
 */
#include "fiscal/engine/FiscCampo.h"

#include "common/base/Currency.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/base/FiscDataHora.h"
#include "fiscal/engine/pcnAuxiliar.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <limits>

namespace FiscCampo {

namespace {

using T = TFiscTipoCampo;

// QChar::isDigit would also accept the digits of other scripts, which the number code here cannot
// use.
bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool somenteDigitos(const QString& s)
{
    return pcnAuxiliar::ValidarNumeros(s);
}

// Removes blanks and control characters (codes 0 to 32) and other white space at both ends.
QString aparar(const QString& s)
{
    // Ends are moved inwards first and the text is cut once, so a text with nothing to trim is
    // returned without building a new one.
    qsizetype ini = 0, fim = s.size();
    while (ini < fim && (s.at(ini).unicode() <= 32 || s.at(ini).isSpace())) ++ini;
    while (fim > ini && (s.at(fim - 1).unicode() <= 32 || s.at(fim - 1).isSpace())) --fim;
    if (ini == 0 && fim == s.size()) return s;
    return s.mid(ini, fim - ini);
}

// ---- decimals ----

void normalizar(Decimal& d)
{
    // Brings a number to its single normal form: 007.50 becomes 7 and 5, and -0.00 becomes plain
    // 0. isZero, the whole-number test in LerInteiro and the empty-fraction test in Escrever
    // depend on it. The last integer digit is kept, so the integer part is never empty.
    qsizetype i = 0;
    while (i + 1 < d.inteiro.size() && d.inteiro.at(i) == QLatin1Char('0')) ++i;
    d.inteiro = d.inteiro.mid(i);
    if (d.inteiro.isEmpty()) d.inteiro = QStringLiteral("0");
    while (d.fracao.endsWith(QLatin1Char('0'))) d.fracao.chop(1);
    if (d.isZero()) d.negativo = false;
}

// Digits with an exponent: mantissa "d.ddd" and exponent e (scientific form).
std::optional<Decimal> deCientifico(bool negativo, const QString& mantissa, int expoente)
{
    // Collects the digits without the mark and remembers how many stood before it. A second mark
    // or any other character rejects the text, so 1.234,56 is refused here although
    // lerDecimalTexto accepts it.
    QString digitos;
    qsizetype ponto = -1;
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        const QChar c = mantissa.at(i);
        if (ehDigito(c))
            digitos.append(c);
        else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && ponto < 0)
            ponto = digitos.size();
        else
            return std::nullopt;
    }
    if (digitos.isEmpty()) return std::nullopt;
    if (ponto < 0) ponto = digitos.size();
    // Bounds the number of zeros that an exponent typed in a text can add below. The range is
    // wider than that of a double, so no finite double is refused.
    if (expoente > 400 || expoente < -400) return std::nullopt;
    const qsizetype pos = ponto + expoente; // digits before the decimal mark
    Decimal d;
    d.negativo = negativo;
    // The exponent just moves the mark. With mantissa 1.2345 the digits are 12345 and ponto is 1:
    // exponent 2 gives 123.45, exponent -3 puts two zeros in front for 0.0012345, and exponent 6
    // adds two behind for 1234500.
    if (pos <= 0) {
        d.inteiro = QStringLiteral("0");
        d.fracao = QString(-pos, QLatin1Char('0')) + digitos;
    } else if (pos >= digitos.size()) {
        d.inteiro = digitos + QString(pos - digitos.size(), QLatin1Char('0'));
    } else {
        d.inteiro = digitos.left(pos);
        d.fracao = digitos.mid(pos);
    }
    normalizar(d);
    return d;
}

// Splits off the sign and the exponent and leaves the digits to deCientifico. Plain and scientific
// notation are both accepted, with a point or a comma as the mark.
std::optional<Decimal> deTexto(const QString& texto)
{
    QString s = texto.trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool negativo = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negativo = s.at(0) == QLatin1Char('-');
        s = s.mid(1);
    }
    int expoente = 0;
    const qsizetype e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        expoente = s.mid(e + 1).toInt(&ok);
        // An "e" with no valid whole number after it, as in "12e", rejects the whole text.
        if (!ok) return std::nullopt;
        s = s.left(e);
    }
    return deCientifico(negativo, s, expoente);
}

// A whole number scaled by 10^casas (casas 0 to 4), built without going through text.
Decimal deEscalado(bool negativo, quint64 absoluto, int casas)
{
    static const quint64 escalas[] = {1, 10, 100, 1000, 10000};
    Decimal d;
    d.negativo = negativo;
    d.inteiro = QString::number(absoluto / escalas[casas]);
    // The remainder needs its leading zeros back: 10500 at four places gives 1 and 500, which must
    // become 0500 to mean 1.05.
    if (casas > 0) d.fracao = QString::number(absoluto % escalas[casas]).rightJustified(casas, QLatin1Char('0'));
    normalizar(d);
    return d;
}

Decimal deInteiro(qint64 v)
{
    // Adding one before the sign change and again after it avoids overflow for the lowest qint64,
    // whose positive counterpart does not fit the type.
    return deEscalado(v < 0, v < 0 ? quint64(-(v + 1)) + 1 : quint64(v), 0);
}

std::optional<Decimal> deDouble(double v)
{
    if (!std::isfinite(v)) return std::nullopt;
    // Fifteen digits hide binary noise: the sum of 0.1 and 0.2 comes out as exactly 0.3.
    return deTexto(QString::number(v, 'e', 14)); // 15 significant digits
}

// A text of a decimal number in plain notation where "." and "," both count as marks and the
// last one is the decimal mark ("1.234,56" and "1,234.56" are 1234.56); nullopt otherwise.
std::optional<double> lerDecimalTexto(const QString& texto)
{
    // The last mark decides. In "1.234,56" the comma is the decimal mark and the point is dropped,
    // giving 1234.56; "1.234" has only one mark, so it is read as a little over one.
    const qsizetype marca = std::max(texto.lastIndexOf(QLatin1Char('.')), texto.lastIndexOf(QLatin1Char(',')));
    QString normal;
    if (marca < 0) {
        normal = texto;
    } else {
        QString inteiro = texto.left(marca);
        inteiro.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        normal = inteiro + QLatin1Char('.') + texto.mid(marca + 1);
    }
    static const QRegularExpression rx(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!rx.match(normal).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = normal.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Digits with `casas` implied places ("1050" with 2 is 10.50); nullopt unless [-]digits.
std::optional<double> lerDecimalImplicito(const QString& texto, int casas)
{
    QString d = texto;
    const bool negativo = d.startsWith(QLatin1Char('-'));
    if (negativo) d = d.mid(1);
    if (!somenteDigitos(d)) return std::nullopt;
    // Padding to one digit more than the places guarantees a digit before the mark: "5" with two
    // places becomes 005 and then 0.05.
    d = d.rightJustified(casas + 1, QLatin1Char('0'));
    bool ok = false;
    const double v = (d.left(d.size() - casas) + QLatin1Char('.') + d.right(casas)).toDouble(&ok);
    if (!ok) return std::nullopt;
    return negativo ? -v : v;
}

// ---- dates ----

// The text format of the date and time kinds; empty for the others.
QString formatoData(T tipo)
{
    // The empty text returned for other kinds is also how Escrever recognises that a field is not
    // a date or time.
    switch (tipo) {
    case T::tcDat:
        return QStringLiteral("yyyy-MM-dd");
    case T::tcDatCFe:
        return QStringLiteral("yyyyMMdd");
    case T::tcDatVcto:
        return QStringLiteral("dd/MM/yyyy");
    case T::tcDatUSA:
        return QStringLiteral("MM/dd/yyyy");
    case T::tcDatBol:
        return QStringLiteral("ddMMyyyy");
    case T::tcDatHor:
        return QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");
    case T::tcDatHorCFe:
        return QStringLiteral("yyyyMMddHHmmss");
    case T::tcHor:
        return QStringLiteral("HH:mm:ss");
    case T::tcHorCFe:
        return QStringLiteral("HHmmss");
    default:
        return QString();
    }
}

bool ehHora(T tipo)
{
    return tipo == T::tcHor || tipo == T::tcHorCFe;
}

[[noreturn]] void naoEhData(const QString& texto)
{
    throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(texto));
}

// A date-time text: ISO 8601 and the compact forms, and with `aceitaDiaPrimeiro` also the day first
// ("05/03/2024 14:07:09", with a "T" or nothing between date and time). A null date-time for
// the year 0000.
QDateTime lerDataHoraTexto(const QString& texto, bool aceitaDiaPrimeiro = false)
{
    static const QRegularExpression diaPrimeiro(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?:[T ]?(\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = diaPrimeiro.match(texto);
    // A day-first text where that order is not accepted goes to the ISO reader like any other,
    // which then decides about it.
    if (!aceitaDiaPrimeiro || !m.hasMatch()) return FiscDataHora::LerIso8601(texto);
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Groups that did not take part in the match are empty and convert to 0, so a date alone gets
    // midnight and a time without seconds gets zero seconds.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only digits, so 31/02/2024 gets this far and is refused here with
    // EConvertError.
    if (!d.isValid() || !t.isValid()) naoEhData(texto);
    return QDateTime(d, t);
}

QDateTime meiaNoite(const QDateTime& d)
{
    return QDateTime(d.date(), QTime(0, 0));
}

// A QDateTime or QDate variant holding no date or the zero date (the date kinds write nothing).
bool dataNulaOuZero(const QVariant& v)
{
    // Looks straight into the variant so that unset dates cost no copy and no conversion. Texts
    // and numbers return false and are judged later, through LerDataHora.
    QDate d;
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime* dh = static_cast<const QDateTime*>(v.constData());
        if (!dh->isValid()) return true;
        d = dh->date();
    } else if (v.metaType().id() == QMetaType::QDate) {
        d = *static_cast<const QDate*>(v.constData());
    } else {
        return false;
    }
    return !d.isValid() || d == FiscDataHora::DataZero();
}

// Characters of the text as code points (a surrogate pair counts once).
int tamanhoUcs4(const QString& s)
{
    // Starts from the count of UTF-16 units and takes one off for each complete pair: a letter
    // followed by an emoji has three units and counts as 2. Half a pair on its own still counts as
    // one.
    qsizetype n = s.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (QChar::isHighSurrogate(p[i]) && QChar::isLowSurrogate(p[i + 1])) {
            --n;
            ++i;
        }
    return int(n);
}

// Reaches 10^10 because that is the largest scale escaladoRapido produces, and the scale is used
// as an index here.
constexpr quint64 kPotencias[] = {1ull,       10ull,       100ull,       1000ull,       10000ull,      100000ull,
                                  1000000ull, 10000000ull, 100000000ull, 1000000000ull, 10000000000ull};

// Appends the decimal digits of v, left-padded with zeros to `largura`.
char* escreverDigitos(char* fim, quint64 v, int largura)
{
    // Digits come out from the last to the first, so the text grows backwards from fim and the
    // returned pointer is its start. The do loop makes zero yield one digit.
    int n = 0;
    do {
        *--fim = char('0' + v % 10);
        v /= 10;
        ++n;
    } while (v);
    while (n++ < largura) *--fim = '0';
    return fim;
}

// A whole number scaled by 10^escala (escala 0 to 4) as fixed text with `casas` places, the same
// text Decimal::formatar gives for it (rounded half away from zero, "-0.00" as "0.00"), without
// building the digits as text first. excede: digits beyond `casas` were dropped.
// The text of a scaled number written at the end of buf (48 bytes); returns its first character.
char* escreverEscalado(char* fim, bool negativo, quint64 absoluto, int escala, int casas, bool& excede)
{
    // For 12.3456 held as 123456 at scale 4, two places give a divisor of 100, a remainder of 56
    // and a rounded 1235, written as 12.35. Six places need no division and yield 12.345600.
    quint64 q = absoluto; // the value in units of 10^-min(casas, escala)
    int casasQ = escala;
    excede = false;
    if (casas < escala) {
        const quint64 div = kPotencias[escala - casas];
        const quint64 resto = absoluto % div;
        excede = resto != 0;
        q = absoluto / div + (resto >= 5 * (div / 10) ? 1 : 0);
        casasQ = casas;
    }
    const quint64 escalaQ = kPotencias[casasQ];
    char* p = fim;
    if (casas > 0) {
        // zeros past the places the value carries, then its own places
        for (int i = casasQ; i < casas; ++i) *--p = '0';
        if (casasQ > 0) p = escreverDigitos(p, q % escalaQ, casasQ);
        *--p = '.';
    }
    p = escreverDigitos(p, q / escalaQ, 1);
    // The sign depends on the rounded value, so -0.004 at two places has no minus.
    if (negativo && q != 0) *--p = '-';
    return p;
}

QString formatarEscalado(bool negativo, quint64 absoluto, int escala, int casas, QChar separador, bool& excede)
{
    char buf[48];
    char* fim = buf + sizeof buf;
    const char* p = escreverEscalado(fim, negativo, absoluto, escala, casas, excede);
    QString r = QString::fromLatin1(p, fim - p);
    // The separator is swapped afterwards because the digits are built in plain chars, which
    // cannot hold a separator outside Latin-1.
    if (casas > 0 && separador != QLatin1Char('.')) r[r.indexOf(QLatin1Char('.'))] = separador;
    return r;
}

// The same into the short text of the result (an ASCII separator only).
void formatarEscaladoCurto(Escrita& r, bool negativo, quint64 absoluto, int escala, int casas, char separador,
                           bool& excede)
{
    char buf[48];
    char* fim = buf + sizeof buf;
    const char* p = escreverEscalado(fim, negativo, absoluto, escala, casas, excede);
    const int n = int(fim - p);
    std::memcpy(r.Curto, p, size_t(n));
    r.Curto[n] = 0;
    if (casas > 0 && separador != '.') *std::strchr(r.Curto, '.') = separador;
    // A length of zero or more marks Curto as the place of the result; Escrever treats a negative
    // length as text held in Texto.
    r.TamanhoCurto = n;
}

// A number as a whole count of 10^-escala, when the variant gives it exactly without text.
struct Escalado
{
    bool negativo = false;
    quint64 absoluto = 0;
    int escala = 0; // 0 to 10
};

// Accepts only what can be expressed exactly as a count of small units and returns nullopt for
// everything else, which sends Escrever to LerDecimal. Texts, unsigned integers and other kinds
// take that slower way too.
std::optional<Escalado> escaladoRapido(const QVariant& v)
{
    const int id = v.metaType().id();
    qint64 bruto = 0;
    int escala = 0;
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        bruto = v.value<Currency>().raw();
        escala = 4;
    } else if (id == QMetaType::Int || id == QMetaType::LongLong) {
        bruto = v.toLongLong();
    } else if (id == QMetaType::Double) {
        // A double below 1e5 that is a whole number of 10^-10 (below 1e11: of 10^-4) has those
        // digits as its 15 significant ones, the reading LerDecimal makes of a double: the
        // rounding of the product is smaller than half a unit of the 15th digit.
        const double x = v.toDouble();
        const double ax = std::fabs(x);
        if (!std::isfinite(x)) return std::nullopt;
        double produto;
        // Both limits keep the product below 1e15, where a double still holds every whole number.
        // For example 2.5 becomes 25000000000 at scale 10.
        if (ax < 1e5) {
            produto = ax * 1e10;
            escala = 10;
        } else if (ax < 1e11) {
            produto = ax * 1e4;
            escala = 4;
        } else {
            return std::nullopt;
        }
        // A product with a fraction, as for one third, means more digits than the scale holds, so
        // the general route must round it.
        if (produto != std::floor(produto)) return std::nullopt;
        return Escalado{x < 0, quint64(produto), escala};
    } else {
        return std::nullopt;
    }
    const bool negativo = bruto < 0;
    return Escalado{negativo, negativo ? quint64(-(bruto + 1)) + 1 : quint64(bruto), escala};
}

} // namespace

// ---- values ----------------------------------------------------------------------------------

QString Decimal::formatar(int casas, QChar separador) const
{
    if (casas < 0) casas = 0;
    QString inteiroR = inteiro;
    // The fraction is padded or cut to the wanted places first; the first digit cut off then
    // decides the rounding.
    QString fracaoR = fracao.leftJustified(casas, QLatin1Char('0'), true);
    if (fracao.size() > casas && fracao.at(casas) >= QLatin1Char('5')) {
        // round the magnitude up: carry through the kept digits
        QString todos = inteiroR + fracaoR;
        // Takes 9.996 at two places: the kept digits 999 all turn to zero, the loop runs out on
        // the left, a 1 is put in front, and 1000 splits into 10 and 00.
        qsizetype i = todos.size() - 1;
        for (; i >= 0; --i) {
            if (todos.at(i) == QLatin1Char('9')) {
                todos[i] = QLatin1Char('0');
            } else {
                todos[i] = QChar(todos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) todos.prepend(QLatin1Char('1'));
        inteiroR = todos.left(todos.size() - casas);
        fracaoR = todos.right(casas);
    }
    // Looks at the digits after rounding, because a small negative number may have become zero and
    // must then lose its sign.
    bool zero = true;
    for (QChar c : inteiroR + fracaoR) zero = zero && c == QLatin1Char('0');
    QString r = (negativo && !zero) ? QStringLiteral("-") : QString();
    r += inteiroR;
    if (casas > 0) r += separador + fracaoR;
    return r;
}

double Decimal::toDouble() const
{
    const QString s = (negativo ? QStringLiteral("-") : QString()) + inteiro +
                      (fracao.isEmpty() ? QString() : QLatin1Char('.') + fracao);
    return s.toDouble();
}

// The general reading of a number. nullopt means there is no usable number, which differs from a
// zero; Escrever turns it into a zero text and LerInteiro passes it on.
std::optional<Decimal> LerDecimal(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const qint64 r = v.value<Currency>().raw();
        // Currency keeps its value as a whole count of ten-thousandths, so the digits are taken
        // from there without passing through a double.
        return deEscalado(r < 0, r < 0 ? quint64(-(r + 1)) + 1 : quint64(r), 4);
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
        return deInteiro(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return deEscalado(false, v.toULongLong(), 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return deDouble(v.toDouble());
    case QMetaType::Bool:
        return deTexto(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return deTexto(v.toString());
    default:
        return std::nullopt;
    }
}

std::optional<qint64> LerInteiro(const QVariant& v, bool bits64)
{
    const auto d = LerDecimal(v);
    // Since the fraction is stored without trailing zeros, "5.00" counts as the whole number 5
    // while "5.5" is refused instead of rounded.
    if (!d || !d->fracao.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 r = ((d->negativo ? QStringLiteral("-") : QString()) + d->inteiro).toLongLong(&ok);
    if (!ok) return std::nullopt;
    // A value outside 32 bits is refused, not cut: 3000000000 gives nullopt unless bits64 is set.
    if (!bits64 && (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return r;
}

QDateTime DataHoraZero()
{
    // Made once: a local date-time is worked out by the C library's mktime, which reads the
    // system's time zone again on every call, and a document's reading asks for this one for
    // every date field it has or lacks.
    static const QDateTime zero(FiscDataHora::DataZero(), QTime(0, 0));
    return zero;
}

// Separates two outcomes: a missing or invalid date object becomes the zero date, meaning not set,
// while a text or number that cannot be understood gives nullopt, so that Escrever can choose
// between failing and writing nothing.
std::optional<QDateTime> LerDataHora(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return DataHoraZero();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // Rebuilt from its date and time alone, which keeps the clock reading and drops any UTC
        // offset or zone the value had.
        return d.isValid() ? QDateTime(d.date(), d.time()) : DataHoraZero();
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : DataHoraZero();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return QDateTime(FiscDataHora::DataZero(), t.isValid() ? t : QTime(0, 0));
    }
    case QMetaType::QString: {
        try {
            // Day-first texts are not enabled here, unlike in Ler for tcDatHor.
            const QDateTime d = lerDataHoraTexto(aparar(v.toString()));
            return d.isValid() ? d : DataHoraZero();
        } catch (const EConvertError&) {
            return std::nullopt;
        }
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // a day count from the zero date, the fraction being the time of day
        const double serial = v.toDouble();
        if (!std::isfinite(serial) || std::fabs(serial) > 3e6) return std::nullopt;
        // Rounding down keeps the time of day positive: 1.5 is noon on the day after the zero
        // date, and -0.25 is 18:00 on the day before it.
        const double dias = std::floor(serial);
        const qint64 ms = qRound64((serial - dias) * 86400000.0);
        return DataHoraZero().addDays(qint64(dias)).addMSecs(ms);
    }
    default:
        return std::nullopt;
    }
}

bool LerBooleano(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Text counts as true only for "true" or "S" in either case, or "1"; other words, and an
        // empty text, are false.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
               s.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QString TextoDoValor(const QVariant& v)
{
    // the texts of the models, as they are
    if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
    if (!v.isValid() || v.isNull()) return QString();
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        // Four places guarantee a point in the text, so removing zeros stops there and cannot eat
        // into 100. 12.5000 gives 12.5, and 12.0000 leaves a bare point that the next step
        // removes.
        QString s = v.value<Currency>().toString(4);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Any grouping commas are taken out, leaving just the digits, the point and a possible
        // exponent.
        return QLocale::c().toString(v.toDouble(), 'g', 15).remove(QLatin1Char(','));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

// ---- value -> text -----------------------------------------------------------------------------

Escrita Escrever(TFiscTipoCampo tipo, const QVariant& valor, int minimo, int maximo, int ocorrencias,
                 const OpcoesEscrita& op)
{
    // The work goes in stages: make the text by kind and settle vazio, pad it, compare its size
    // with the limits, and finally choose the element. An ocorrencias of 1 marks a field that
    // appears even when empty, and 0 one that is left out.
    Escrita r;
    // A negative count returns the untouched result, with no text and no alert.
    if (ocorrencias < 0) return r;
    int minW = minimo, maxW = maximo;
    bool preencher = false;
    QString& texto = r.Texto;
    bool& vazio = r.Vazio;

    const int casas = CasasDecimais(tipo);
    const QString formato = formatoData(tipo);
    if (casas > 0) {
        // the separator counts in the sizes unless integers are written for whole values
        if (!op.SuprimirDecimais) {
            // With two places and a maximum of 15, the text may have 16 characters, one of them
            // being the separator.
            ++minW;
            ++maxW;
        }
        if (const std::optional<Escalado> e = escaladoRapido(valor)) {
            // the money, whole and short decimal values of the writers, straight to text
            const bool negativo = e->negativo;
            const quint64 absoluto = e->absoluto;
            const int escala = e->escala;
            // The remainder by the full scale is the fraction, so zero means a whole value: 12.00
            // can then be written as 12, while 12.50 keeps both places.
            const bool semFracao = absoluto % kPotencias[escala] == 0;
            bool excede = false;
            const int casasTexto = op.SuprimirDecimais && semFracao ? 0 : casas;
            if (op.TextoCurto && op.DecimalChar.unicode() < 128)
                formatarEscaladoCurto(r, negativo, absoluto, escala, casasTexto, char(op.DecimalChar.unicode()),
                                      excede);
            else
                texto = formatarEscalado(negativo, absoluto, escala, casasTexto, op.DecimalChar, excede);
            // Compares against the places of the kind and not those actually written. For 1.2345
            // at two places the remainder by 100 is 45, so the alert is added, and the rounded
            // text is still produced.
            if (op.AlertarCasasExcedentes && escala > casas && absoluto % kPotencias[escala - casas] != 0)
                r.Alertas << QStringLiteral("Numero máximo de casas decimais permitidas ") + QString::number(casas);
            // Zero is dropped only from an optional field; a field with ocorrencias 1 writes its
            // zero.
            vazio = absoluto == 0 && ocorrencias == 0;
            preencher = true;
        } else if (const std::optional<Decimal> d = LerDecimal(valor); !d) {
            texto = QStringLiteral("0.00");
            vazio = ocorrencias == 0;
        } else {
            if (op.AlertarCasasExcedentes && d->excede(casas))
                r.Alertas << QStringLiteral("Numero máximo de casas decimais permitidas ") + QString::number(casas);
            texto = op.SuprimirDecimais && d->fracao.isEmpty() ? d->formatar(0) : d->formatar(casas, op.DecimalChar);
            vazio = d->isZero() && ocorrencias == 0;
        }
        preencher = true;
    } else if (!formato.isEmpty() && !ehHora(tipo) && dataNulaOuZero(valor)) {
        // the unset date of the models, without building a date-time
        vazio = true;
    } else if (!formato.isEmpty()) {
        std::optional<QDateTime> d = LerDataHora(valor);
        if (!d) {
            // Depending on the option an unreadable date either stops the writing with
            // EConvertError or becomes the zero date, which counts as empty below.
            if (op.DataInvalidaFalha) naoEhData(TextoDoValor(valor));
            d = DataHoraZero();
        }
        if (ehHora(tipo)) {
            const QTime h = d->time();
            // In the time kinds midnight plays the part of the unset value, so 00:00:00 produces
            // no text.
            vazio = h.hour() == 0 && h.minute() == 0 && h.second() == 0;
        } else {
            vazio = FiscDataHora::EhDataZero(*d);
        }
        if (!vazio) texto = d->toString(formato);
    } else {
        switch (tipo) {
        case T::tcStr:
        case T::tcNumStr:
            texto = aparar(TextoDoValor(valor));
            vazio = texto.isEmpty();
            preencher = tipo == T::tcNumStr;
            break;
        case T::tcStrOrig:
            texto = TextoDoValor(valor);
            vazio = texto.isEmpty();
            break;
        case T::tcEsp:
            texto = aparar(TextoDoValor(valor));
            vazio = texto.isEmpty();
            // Only an alert: the text with other characters in it is kept and written.
            if (!somenteDigitos(texto)) r.Alertas << QStringLiteral("Conteúdo inválido");
            break;
        case T::tcInt:
        case T::tcInt64: {
            std::optional<qint64> i;
            // A 64-bit value for a tcInt field is deliberately left to LerInteiro, which applies
            // the 32-bit range; outside that range the field is written as zero.
            if (valor.metaType().id() == QMetaType::Int)
                i = valor.toInt();
            else if (valor.metaType().id() == QMetaType::LongLong && tipo == T::tcInt64)
                i = valor.toLongLong();
            else
                i = LerInteiro(valor, tipo == T::tcInt64);
            if (op.TextoCurto) {
                bool excede = false;
                const qint64 n = i.value_or(0);
                // With no places there is no separator to write, so the point passed here has no
                // effect.
                formatarEscaladoCurto(r, n < 0, n < 0 ? quint64(-(n + 1)) + 1 : quint64(n), 0, 0, '.', excede);
                vazio = n == 0 && ocorrencias == 0;
            } else {
                texto = i ? QString::number(*i) : QStringLiteral("0");
                vazio = texto == QLatin1String("0") && ocorrencias == 0;
            }
            preencher = true;
            break;
        }
        case T::tcBool:
        case T::tcBoolStr:
            texto = LerBooleano(valor) ? QStringLiteral("true") : QStringLiteral("false");
            break;
        default:
            break;
        }
    }

    // zeros on the left up to the minimum, after a minus sign
    if (r.TamanhoCurto >= 0 && preencher && r.TamanhoCurto < minW) {
        // Strictly smaller, because the array also needs room for the closing zero byte.
        if (minW < int(sizeof r.Curto)) {
            const int inicio = r.Curto[0] == '-' ? 1 : 0;
            const int zeros = minW - r.TamanhoCurto;
            // Shifts the digits and the closing byte to the right within the same array, hence
            // memmove. For "-5" and a width of 4, two zeros go in after the sign and give -005.
            std::memmove(r.Curto + inicio + zeros, r.Curto + inicio, size_t(r.TamanhoCurto - inicio + 1));
            std::memset(r.Curto + inicio, '0', size_t(zeros));
            r.TamanhoCurto = minW;
        } else {
            // Too wide for the short array: the text moves to Texto, and the negative length hands
            // it to the padding step that follows.
            texto = QString::fromLatin1(r.Curto, r.TamanhoCurto);
            r.TamanhoCurto = -1;
        }
    }
    // vazio was settled before this point, so an empty tcNumStr filled up with zeros is still
    // treated as empty.
    if (r.TamanhoCurto < 0 && preencher && texto.size() < minW) {
        if (texto.startsWith(QLatin1Char('-')))
            texto = QLatin1Char('-') + texto.mid(1).rightJustified(minW - 1, QLatin1Char('0'));
        else
            texto = texto.rightJustified(minW, QLatin1Char('0'));
    }

    // Measured after padding, so a padded kind cannot fall short of its minimum.
    const int tamanho = r.TamanhoCurto >= 0 ? r.TamanhoCurto : tamanhoUcs4(texto);
    QString alerta;
    if (ocorrencias == 1 && vazio && minimo > 0) alerta = QStringLiteral("Nenhum valor informado");
    // MinimoAlertaAPartirDe sets the shortest length that may be reported; at 1, as Gerador sets
    // it, an empty text gives no alert here.
    if (tamanho < minW && alerta.isEmpty() && tamanho >= op.MinimoAlertaAPartirDe)
        alerta = QStringLiteral("Tamanho menor que o mínimo permitido");
    // Comes last and replaces an earlier alert, so at most one message about size or absence is
    // added.
    if (tamanho > maxW) alerta = QStringLiteral("Tamanho maior que o máximo permitido");
    if (!alerta.isEmpty() && !alerta.contains(QLatin1String("Nenhum valor informado")) && !vazio)
        alerta += QStringLiteral(" [") + TextoDoValor(valor) + QLatin1Char(']');
    if (!alerta.isEmpty()) r.Alertas << alerta;

    // An empty field with any other ocorrencias matches neither case and keeps the initial
    // Elemento.
    if (ocorrencias == 1 && vazio)
        r.Elemento = TElemento::Vazio;
    else if (!vazio)
        r.Elemento = TElemento::ComTexto;
    return r;
}

// ---- text -> value -----------------------------------------------------------------------------

std::optional<QVariant> Ler(TFiscTipoCampo tipo, const QString& textoIn, const OpcoesLeitura& op)
{
    // Turns the text of an element into a value of the type its kind calls for. Empty text gives
    // the neutral value of that type, while nullopt means that the kind is not readable with these
    // options and says nothing about the text.
    const QString texto = aparar(textoIn);
    const int casas = CasasDecimais(tipo);
    if (casas > 0) {
        if (texto.isEmpty()) return QVariant(0.0);
        const std::optional<double> v =
            op.FloatIsIntString ? lerDecimalImplicito(texto, casas) : lerDecimalTexto(texto);
        // A malformed decimal is read as 0 without any sign of the problem, just as an empty one
        // is.
        return QVariant(v.value_or(0.0));
    }

    switch (tipo) {
    case T::tcStr:
        // Trimming happened before the decoding, so blanks written as entities at the ends
        // survive.
        return QVariant(op.TextoMarcado ? DecodificarEntidades(texto) : texto);
    case T::tcEsp:
        return QVariant(texto);
    case T::tcStrOrig:
    case T::tcNumStr:
        if (op.SomenteTiposDoTexto) return std::nullopt;
        return QVariant(texto);

    case T::tcInt:
    case T::tcInt64: {
        // only the digits count: other characters, the sign included, are dropped
        QString digitos;
        // "1.5" is therefore read as 15 and "-12" as 12. With no digits, or with too many for the
        // type, the conversion fails and the result is 0.
        for (QChar c : texto)
            if (ehDigito(c)) digitos.append(c);
        bool ok = false;
        if (tipo == T::tcInt) {
            const int v = digitos.toInt(&ok);
            return QVariant(ok ? v : 0);
        }
        const qint64 v = digitos.toLongLong(&ok);
        return QVariant(ok ? v : qint64(0));
    }

    case T::tcHor:
        return QVariant(texto.isEmpty() ? QTime(0, 0) : FiscDataHora::LerHora(texto));
    case T::tcHorCFe:
        return QVariant(texto.isEmpty() ? QTime(0, 0) : FiscDataHora::LerHoraCompacta(texto));

    case T::tcDat:
    case T::tcDatCFe:
    case T::tcDatHor:
    case T::tcDatHorCFe: {
        if (texto.isEmpty()) return QVariant(DataHoraZero());
        // Only tcDatHor accepts the day first; the other three kinds here take just the forms of
        // the ISO reader.
        const QDateTime d = lerDataHoraTexto(texto, tipo == T::tcDatHor);
        if (!d.isValid()) return QVariant(DataHoraZero());
        const bool comHora = tipo == T::tcDatHor || tipo == T::tcDatHorCFe;
        // Date-only kinds lose any time found in the text, so equal days compare as equal.
        return QVariant(comHora ? d : meiaNoite(d));
    }
    case T::tcDatVcto:
    case T::tcDatUSA:
    case T::tcDatBol: {
        if (tipo == T::tcDatUSA && op.SomenteTiposDoTexto) return std::nullopt;
        if (texto.isEmpty()) return QVariant(DataHoraZero());
        // These patterns are in the notation of LerComFormato; the lower-case ones in formatoData
        // are Qt's, and the two are not interchangeable.
        const QString formato = tipo == T::tcDatVcto  ? QStringLiteral("DD/MM/YYYY")
                                : tipo == T::tcDatUSA ? QStringLiteral("MM/DD/YYYY")
                                                      : QStringLiteral("DDMMYYYY");
        return QVariant(meiaNoite(FiscDataHora::LerComFormato(texto, formato)));
    }

    case T::tcBool:
    case T::tcBoolStr:
        if (op.SomenteTiposDoTexto) return std::nullopt;
        // Narrower than LerBooleano: "1" and "S" are false here.
        return QVariant(texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);

    default:
        break;
    }
    return std::nullopt;
}

QString DecodificarEntidades(const QString& s)
{
    if (!s.contains(QLatin1Char('&'))) return s;
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != QLatin1Char('&')) {
            r.append(c);
            continue;
        }
        const qsizetype fim = s.indexOf(QLatin1Char(';'), i + 1);
        // Limits how far the semicolon may be, so a loose ampersand in running text is not joined
        // to a semicolon further on. The longest valid form, a hexadecimal code of six digits,
        // fits easily.
        if (fim < 0 || fim - i > 12) {
            r.append(c);
            continue;
        }
        const QString nome = s.mid(i + 1, fim - i - 1);
        QString troca;
        if (nome.startsWith(QLatin1String("#x")) || nome.startsWith(QLatin1String("#X"))) {
            bool ok = false;
            const uint cp = nome.mid(2).toUInt(&ok, 16);
            // Zero and codes beyond the last Unicode code point leave troca empty, so the
            // reference stays in the text as written. As an example, hexadecimal 41 gives the
            // letter A.
            if (ok && cp > 0 && cp <= 0x10FFFF) troca = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        } else if (nome.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint cp = nome.mid(1).toUInt(&ok, 10);
            if (ok && cp > 0 && cp <= 0x10FFFF) troca = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        } else if (nome == QLatin1String("amp")) {
            troca = QStringLiteral("&");
        } else if (nome == QLatin1String("lt")) {
            troca = QStringLiteral("<");
        } else if (nome == QLatin1String("gt")) {
            troca = QStringLiteral(">");
        } else if (nome == QLatin1String("quot")) {
            troca = QStringLiteral("\"");
        } else if (nome == QLatin1String("apos")) {
            troca = QStringLiteral("'");
        }
        // For an unknown name only the ampersand is copied and the scan goes on with the next
        // character, which keeps the whole sequence unchanged.
        if (troca.isEmpty()) {
            r.append(c);
            continue;
        }
        r.append(troca);
        // Jumps past the semicolon, so decoded text is not looked at again: an escaped ampersand
        // followed by "lt;" ends as the five-character-or-shorter entity text, not as a less-than
        // sign.
        i = fim;
    }
    return r;
}

// ---- the callers' options ----------------------------------------------------------------------

OpcoesEscrita Gerador(QChar decimalChar, bool suprimirDecimais)
{
    // Rounds surplus decimals with an alert, and lets an unreadable date count as unset instead of
    // stopping the document.
    OpcoesEscrita o;
    o.DecimalChar = decimalChar;
    o.SuprimirDecimais = suprimirDecimais;
    o.AlertarCasasExcedentes = true;
    o.MinimoAlertaAPartirDe = 1;
    o.DataInvalidaFalha = false;
    return o;
}

OpcoesLeitura LeitorDom(bool floatIsIntString)
{
    OpcoesLeitura o;
    o.FloatIsIntString = floatIsIntString;
    // The text is taken as already decoded; decoding it a second time would alter content that
    // legitimately looks like an entity.
    o.TextoMarcado = false;
    o.SomenteTiposDoTexto = false;
    return o;
}

OpcoesLeitura LeitorTexto(bool floatIsIntString)
{
    OpcoesLeitura o;
    o.FloatIsIntString = floatIsIntString;
    o.TextoMarcado = true;
    // Makes Ler return nullopt for tcStrOrig, tcNumStr, tcDatUSA and both boolean kinds, so a
    // caller using these options must be ready for an empty result.
    o.SomenteTiposDoTexto = true;
    return o;
}

} // namespace FiscCampo
