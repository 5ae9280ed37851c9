/*
 * Keeps the moment of the last input and measures the idle time from it on demand.
 */
#include "pos/sale/Ociosidade.h"

#include "common/base/Ambiente.h"

TOciosidade::TOciosidade() : m_ultima(TAmbiente::Atual().Agora()) {}

void TOciosidade::Entrada()
{
    m_ultima = TAmbiente::Atual().Agora();
}

int TOciosidade::Segundos() const
{
    return int(m_ultima.secsTo(TAmbiente::Atual().Agora()));
}
