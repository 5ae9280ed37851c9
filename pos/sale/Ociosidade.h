#pragma once
// Idle time of the operator: the time since the last key or mouse input the sale screen saw,
// read from the machine's clock (TAmbiente), so that a test moves the clock instead of waiting.
// The count starts when the tracker is made: a screen just opened is not idle.
#include <QDateTime>

class TOciosidade
{
public:
    TOciosidade();
    // A key or mouse input now.
    void Entrada();
    // Whole seconds since the last input (or since the tracker was made).
    int Segundos() const;

private:
    QDateTime m_ultima;
};
