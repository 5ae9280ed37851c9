#include "fiscal/engine/FiscTimeZone.h"

#include <iterator>

namespace FiscUF {

namespace {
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
    if (!instante.isValid() || instante.timeSpec() == Qt::LocalTime)
        return instante;
    const QTimeZone tz = zonaDoCodigoUF(codigoUF);
    if (!tz.isValid())
        return instante;
    return instante.toTimeZone(tz);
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
