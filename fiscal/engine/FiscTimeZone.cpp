/*
 * Maps Brazilian states to time zones through one fixed table and works out the UTC offset that
 * goes with a date. The lookups chain: an abbreviation gives a code, the code gives a zone, and an
 * unknown state ends as an invalid QTimeZone. TTimeZoneConf picks the offset by its mode and falls
 * back to the machine's zone when the mode has nothing to offer. A mutex guards the one global
 * configuration, which is read and replaced as a whole object.
 */
#include "fiscal/engine/FiscTimeZone.h"

#include "fiscal/engine/FiscDFeException.h"

#include <QRegularExpression>

#include <mutex>

#include <iterator>

namespace FiscUF {

namespace {
// The array has no end marker, so a walk through the pointer given by tabela must stop at its
// count.
const UFInfo kUFs[] = {
    {"AC", 12, "America/Rio_Branco"}, {"AL", 27, "America/Maceio"},
    {"AP", 16, "America/Belem"},      {"AM", 13, "America/Manaus"},
    {"BA", 29, "America/Bahia"},      {"CE", 23, "America/Fortaleza"},
    {"DF", 53, "America/Sao_Paulo"},  {"ES", 32, "America/Sao_Paulo"},
    {"GO", 52, "America/Sao_Paulo"},  {"MA", 21, "America/Fortaleza"},
    {"MT", 51, "America/Cuiaba"},     {"MS", 50, "America/Campo_Grande"},
    {"MG", 31, "America/Sao_Paulo"},  {"PA", 15, "America/Belem"},
    {"PB", 25, "America/Fortaleza"},  {"PR", 41, "America/Sao_Paulo"},
    {"PE", 26, "America/Recife"},     {"PI", 22, "America/Fortaleza"},
    {"RJ", 33, "America/Sao_Paulo"},  {"RN", 24, "America/Fortaleza"},
    {"RS", 43, "America/Sao_Paulo"},  {"RO", 11, "America/Porto_Velho"},
    {"RR", 14, "America/Boa_Vista"},  {"SC", 42, "America/Sao_Paulo"},
    {"SP", 35, "America/Sao_Paulo"},  {"SE", 28, "America/Maceio"},
    {"TO", 17, "America/Araguaina"},
};
} // namespace

const UFInfo* tabela(int& count)
{
    count = int(std::size(kUFs));
    return kUFs;
}

int codigoDaSigla(const QString& sigla)
{
    for (const auto& u : kUFs)
        if (sigla == QLatin1String(u.sigla))
            return u.codigo;
    return 0;
}

QString siglaDoCodigo(int codigo)
{
    for (const auto& u : kUFs)
        if (u.codigo == codigo)
            return QString::fromLatin1(u.sigla);
    return {};
}

QTimeZone zonaDoCodigoUF(int codigo)
{
    for (const auto& u : kUFs)
        if (u.codigo == codigo)
            return QTimeZone(QByteArray(u.zona));
    return {};
}

QTimeZone zonaDaUF(const QString& sigla) { return zonaDoCodigoUF(codigoDaSigla(sigla)); }

QDateTime horaLocalDaUF(const QDateTime& instante, int codigoUF)
{
    // A Qt::LocalTime value must not reach toTimeZone, which would read it in the machine's zone
    // and shift the hours.
    if (!instante.isValid() || instante.timeSpec() == Qt::LocalTime)
        return instante;
    const QTimeZone tz = zonaDoCodigoUF(codigoUF);
    if (!tz.isValid())
        return instante;
    return instante.toTimeZone(tz);
}

QString textoOffset(int offsetSegundos)
{
    // The sign is split off first, since -1800 / 3600 is 0 and would lose it. For -12600 the parts
    // are "-", 3 and 30, giving "-03:30".
    const QChar sinal = offsetSegundos < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int abs = offsetSegundos < 0 ? -offsetSegundos : offsetSegundos;
    return QStringLiteral("%1%2:%3")
        .arg(sinal)
        .arg(abs / 3600, 2, 10, QLatin1Char('0'))
        .arg((abs % 3600) / 60, 2, 10, QLatin1Char('0'));
}

} // namespace FiscUF

void TTimeZoneConf::SetTimeZone(const QString& tz)
{
    const QString t = tz.trimmed();
    static const QRegularExpression re(QStringLiteral("^[+-](0\\d|1[0-4]):[0-5]\\d$"));
    // Hours take two digits from 00 to 14, so "-3:00" is refused. The throw comes before the
    // assignment, so the former value stays, and OffsetSegundos can rely on the fixed columns
    // checked here.
    if (!t.isEmpty() && !re.match(t).hasMatch())
        throw EFiscDFeException(QStringLiteral("Time zone inválido: ") + tz);
    m_tz = t;
}

int TTimeZoneConf::OffsetSegundos(const QString& uf, const QDateTime& instante) const
{
    const QDateTime quando = instante.isValid() ? instante : QDateTime::currentDateTime();
    switch (m_modo) {
    case tzManual:
        if (!m_tz.isEmpty()) {
            const int sinal = m_tz.startsWith(QLatin1Char('-')) ? -1 : 1;
            // The sign covers hours and minutes alike: "-03:30" gives -(10800 + 1800) = -12600.
            return sinal * (m_tz.mid(1, 2).toInt() * 3600 + m_tz.mid(4, 2).toInt() * 60);
        }
        break;
    case tzPCN: {
        const QTimeZone zona = FiscUF::zonaDaUF(uf);
        // The offset is asked for that date, because a zone's offset can change with daylight
        // saving.
        if (zona.isValid())
            return zona.offsetFromUtc(quando);
        break;
    }
    case tzSistema:
        break;
    }
    return quando.toLocalTime().offsetFromUtc();
}

namespace {
std::mutex g_tzMutex;
TTimeZoneConf g_tz;
} // namespace

TTimeZoneConf TimeZoneGlobal()
{
    // The copy is made under the lock, so callers use their own object afterwards without holding
    // it.
    std::lock_guard<std::mutex> lock(g_tzMutex);
    return g_tz;
}

void DefinirTimeZoneGlobal(const TTimeZoneConf& conf)
{
    std::lock_guard<std::mutex> lock(g_tzMutex);
    g_tz.Assign(conf);
}

QString DataHoraComOffset(const QDateTime& dataHora, int codigoUF)
{
    if (!dataHora.isValid())
        return QString();
    // Rebuilding from date and time drops the zone of dataHora: the hours are written as given and
    // just gain the offset.
    const QDateTime local(dataHora.date(), dataHora.time());
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
           + TimeZoneGlobal().OffsetTexto(FiscUF::siglaDoCodigo(codigoUF), local);
}
