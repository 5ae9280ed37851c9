#pragma once
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// States and their IBGE codes, and the IANA time zone each state keeps its clocks on.
namespace FiscUF {

// The 27 states in the order of the engine's table (abbreviation, IBGE code).
struct UFInfo
{
    const char* sigla;
    int codigo;
    const char* zona; // IANA zone of the state's capital
};
const UFInfo* tabela(int& count);

// IBGE code of an abbreviation (exact, case-sensitive); 0 when unknown.
int codigoDaSigla(const QString& sigla);
// Abbreviation of an IBGE code; empty when unknown.
QString siglaDoCodigo(int codigo);

// The zone of a state (abbreviation or IBGE code); an invalid zone when unknown.
QTimeZone zonaDaUF(const QString& sigla);
QTimeZone zonaDoCodigoUF(int codigo);

// An instant in the state's wall-clock time. A date-time without zone
// (Qt::LocalTime) is taken as already being the state's wall clock.
QDateTime horaLocalDaUF(const QDateTime& instante, int codigoUF);

// Offset text of a zone at an instant: "-03:00".
QString textoOffset(int offsetSegundos);

} // namespace FiscUF
