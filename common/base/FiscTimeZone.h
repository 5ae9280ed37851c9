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

// The wall clock of a state (IBGE code) at an instant, as a date-time without zone. A date-time
// without zone (Qt::LocalTime) is this computer's clock. An unknown state keeps the instant.
QDateTime relogioDaUF(const QDateTime& instante, int codigoUF);

// Offset text of a zone at an instant: "-03:00".
QString textoOffset(int offsetSegundos);

} // namespace FiscUF

// How the engine decides the UTC offset of the date-times it writes.
enum TTimeZoneModoDeteccao { tzSistema, tzPCN, tzManual };

class TTimeZoneConf
{
public:
    TTimeZoneModoDeteccao ModoDeteccao() const { return m_modo; }
    void SetModoDeteccao(TTimeZoneModoDeteccao modo) { m_modo = modo; }
    // Manual offset, "-03:00" form; raises EFiscDFeException for any other text
    // (an empty text is accepted and means UTC-03:00 is not forced).
    QString TimeZone() const { return m_tz; }
    void SetTimeZone(const QString& tz);
    void Assign(const TTimeZoneConf& src)
    {
        m_modo = src.m_modo;
        m_tz = src.m_tz;
    }

    // Offset in seconds at an instant: the system's (tzSistema), the state's zone
    // (tzPCN; the system's when the state is unknown) or the manual one.
    int OffsetSegundos(const QString& uf, const QDateTime& instante) const;
    QString OffsetTexto(const QString& uf, const QDateTime& instante) const
    {
        return FiscUF::textoOffset(OffsetSegundos(uf, instante));
    }

private:
    TTimeZoneModoDeteccao m_modo = tzSistema;
    QString m_tz;
};

// The process-wide setting that writers consult (copied from an engine's configuration).
TTimeZoneConf TimeZoneGlobal();
void DefinirTimeZoneGlobal(const TTimeZoneConf& conf);

// A document date-time with the UTC offset of the issuing state, by the global setting:
// "2026-05-04T10:30:00-03:00". The wall-clock time is written as held; empty when not set.
QString DataHoraComOffset(const QDateTime& dataHora, int codigoUF);
