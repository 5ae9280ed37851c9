#pragma once
#include <QDateTime>

// The engine's clock and its waits: the pauses between result queries and retries go
// through one object per engine component, so a program sleeps and a test records them.
class TFiscRelogio
{
public:
    virtual ~TFiscRelogio() = default;
    // The machine's time (TAmbiente::Atual().Agora()).
    virtual QDateTime Agora() const;
    // Blocks the caller for `ms` milliseconds (nothing for 0 or less).
    virtual void Aguardar(int ms);
};
