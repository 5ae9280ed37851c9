#include "common/base/FiscTimeZone.h"

#include "common/base/FiscException.h"

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

namespace FiscUF {

namespace {
const UFInfo kUFs[] = {
    {"AC", 12, "America/Rio_Branco"},  {"AL", 27, "America/Maceio"},    {"AP", 16, "America/Belem"},
    {"AM", 13, "America/Manaus"},      {"BA", 29, "America/Bahia"},     {"CE", 23, "America/Fortaleza"},
    {"DF", 53, "America/Sao_Paulo"},   {"ES", 32, "America/Sao_Paulo"}, {"GO", 52, "America/Sao_Paulo"},
    {"MA", 21, "America/Fortaleza"},   {"MT", 51, "America/Cuiaba"},    {"MS", 50, "America/Campo_Grande"},
    {"MG", 31, "America/Sao_Paulo"},   {"PA", 15, "America/Belem"},     {"PB", 25, "America/Fortaleza"},
    {"PR", 41, "America/Sao_Paulo"},   {"PE", 26, "America/Recife"},    {"PI", 22, "America/Fortaleza"},
    {"RJ", 33, "America/Sao_Paulo"},   {"RN", 24, "America/Fortaleza"}, {"RS", 43, "America/Sao_Paulo"},
    {"RO", 11, "America/Porto_Velho"}, {"RR", 14, "America/Boa_Vista"}, {"SC", 42, "America/Sao_Paulo"},
    {"SP", 35, "America/Sao_Paulo"},   {"SE", 28, "America/Maceio"},    {"TO", 17, "America/Araguaina"},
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
        if (sigla == QLatin1String(u.sigla)) return u.codigo;
    return 0;
}

QString siglaDoCodigo(int codigo)
{
    for (const auto& u : kUFs)
        if (u.codigo == codigo) return QString::fromLatin1(u.sigla);
    return {};
}

QTimeZone zonaDoCodigoUF(int codigo)
{
    for (const auto& u : kUFs)
        if (u.codigo == codigo) return QTimeZone(QByteArray(u.zona));
    return {};
}

QTimeZone zonaDaUF(const QString& sigla)
{
    return zonaDoCodigoUF(codigoDaSigla(sigla));
}

QDateTime horaLocalDaUF(const QDateTime& instante, int codigoUF)
{
    if (!instante.isValid() || instante.timeSpec() == Qt::LocalTime) return instante;
    const QTimeZone tz = zonaDoCodigoUF(codigoUF);
    if (!tz.isValid()) return instante;
    return instante.toTimeZone(tz);
}

QDateTime relogioDaUF(const QDateTime& instante, int codigoUF)
{
    if (!instante.isValid()) return instante;
    const QTimeZone tz = zonaDoCodigoUF(codigoUF);
    if (!tz.isValid()) return instante;
    const QDateTime la = instante.toTimeZone(tz);
    return QDateTime(la.date(), la.time());
}

QString textoOffset(int offsetSegundos)
{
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
    if (!t.isEmpty() && !re.match(t).hasMatch()) throw EFiscDFeException(QStringLiteral("Time zone inválido: ") + tz);
    m_tz = t;
}

int TTimeZoneConf::OffsetSegundos(const QString& uf, const QDateTime& instante) const
{
    const QDateTime quando = instante.isValid() ? instante : QDateTime::currentDateTime();
    switch (m_modo) {
    case tzManual:
        if (!m_tz.isEmpty()) {
            const int sinal = m_tz.startsWith(QLatin1Char('-')) ? -1 : 1;
            return sinal * (m_tz.mid(1, 2).toInt() * 3600 + m_tz.mid(4, 2).toInt() * 60);
        }
        break;
    case tzPCN: {
        const QTimeZone zona = FiscUF::zonaDaUF(uf);
        if (zona.isValid()) return zona.offsetFromUtc(quando);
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
// Bumped by every change of the setting: offsets worked out before it are stale.
std::atomic<quint64> g_tzGeracao{1};
} // namespace

TTimeZoneConf TimeZoneGlobal()
{
    std::lock_guard<std::mutex> lock(g_tzMutex);
    return g_tz;
}

void DefinirTimeZoneGlobal(const TTimeZoneConf& conf)
{
    std::lock_guard<std::mutex> lock(g_tzMutex);
    g_tz.Assign(conf);
    g_tzGeracao.fetch_add(1, std::memory_order_release);
}

namespace {

// The offset a wall-clock time gets, worked out the long way (the system's local-time rules
// are read on each call).
int offsetCalculado(const TTimeZoneConf& conf, const QString& uf, const QDate& dia, const QTime& hora)
{
    return conf.OffsetSegundos(uf, QDateTime(dia, hora));
}

// Offset text of the last hour asked for, per thread. Working the offset out reads the system's
// zone rules (a file check on every call), while documents are written by the hundred within
// the same hour: an hour whose first and last instants have the same offset has no change of
// offset inside it, and every time in it gets that offset. The entry is dropped when the global
// setting changes, when TZ changes and after a minute (a change of the system's zone file).
struct OffsetDaHora
{
    quint64 geracao = 0;
    int codigoUF = 0;
    qint64 dia = 0;
    int hora = -1;
    bool tzNulo = true;
    std::string tz;
    std::chrono::steady_clock::time_point validoAte;
    QString texto;
};

thread_local OffsetDaHora t_offsetDaHora;

const QString* offsetEmCache(quint64 geracao, int codigoUF, qint64 dia, int hora, const char* tz,
                             std::chrono::steady_clock::time_point agora)
{
    const OffsetDaHora& c = t_offsetDaHora;
    if (c.geracao != geracao || c.codigoUF != codigoUF || c.dia != dia || c.hora != hora || agora >= c.validoAte)
        return nullptr;
    if (tz ? c.tzNulo || c.tz != tz : !c.tzNulo) return nullptr;
    return &c.texto;
}

// "yyyy-MM-ddTHH:mm:ss" of years 1 to 9999 (the others are left to Qt).
bool formatarDataHora(const QDate& d, const QTime& t, const QString& offset, QString& saida)
{
    const int ano = d.year();
    if (ano < 1 || ano > 9999) return false;
    char buf[20];
    const auto dois = [&buf](int pos, int v) {
        buf[pos] = char('0' + v / 10);
        buf[pos + 1] = char('0' + v % 10);
    };
    dois(0, ano / 100);
    dois(2, ano % 100);
    buf[4] = '-';
    dois(5, d.month());
    buf[7] = '-';
    dois(8, d.day());
    buf[10] = 'T';
    dois(11, t.hour());
    buf[13] = ':';
    dois(14, t.minute());
    buf[16] = ':';
    dois(17, t.second());
    saida.reserve(19 + offset.size());
    saida = QLatin1String(buf, 19);
    saida += offset;
    return true;
}

} // namespace

QString DataHoraComOffset(const QDateTime& dataHora, int codigoUF)
{
    if (!dataHora.isValid()) return QString();
    const QDate dia = dataHora.date();
    const QTime hora = dataHora.time();
    const quint64 geracao = g_tzGeracao.load(std::memory_order_acquire);
    const char* tz = std::getenv("TZ");
    const auto agora = std::chrono::steady_clock::now();
    const qint64 diaJuliano = dia.toJulianDay();
    QString texto;
    if (const QString* offset = offsetEmCache(geracao, codigoUF, diaJuliano, hora.hour(), tz, agora))
        if (formatarDataHora(dia, hora, *offset, texto)) return texto;

    const TTimeZoneConf conf = TimeZoneGlobal();
    const QString uf = FiscUF::siglaDoCodigo(codigoUF);
    const QDateTime local(dia, hora);
    const QString offset = conf.OffsetTexto(uf, local);
    // The hour is kept when neither the offset written nor the system's own offset (which
    // places the wall-clock time on the time line) changes inside it.
    const QTime primeiro(hora.hour(), 0), ultimo(hora.hour(), 59, 59, 999);
    const int inicio = offsetCalculado(conf, uf, dia, primeiro);
    const int fim = offsetCalculado(conf, uf, dia, ultimo);
    const bool sistemaIgual = QDateTime(dia, primeiro).offsetFromUtc() == QDateTime(dia, ultimo).offsetFromUtc();
    if (inicio == fim && sistemaIgual && offset == FiscUF::textoOffset(inicio)) {
        OffsetDaHora& c = t_offsetDaHora;
        c.geracao = geracao;
        c.codigoUF = codigoUF;
        c.dia = diaJuliano;
        c.hora = hora.hour();
        c.tzNulo = tz == nullptr;
        c.tz = tz ? tz : "";
        c.validoAte = agora + std::chrono::minutes(1);
        c.texto = offset;
    }
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + offset;
}
