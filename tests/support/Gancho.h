#pragma once
#include <utility>

namespace testsupport {

// Sets a global hook (a static std::function, a function pointer, a flag) for the life of a
// scope and puts the previous value back when the scope ends, also when a failed assertion
// leaves the test early: the next test never inherits it.
//   testsupport::Gancho diagnostico(TfrmExecute::FModoDiagnostico, true);
template <class T>
class Gancho
{
public:
    template <class V>
    Gancho(T& alvo, V&& valor) : m_alvo(alvo), m_anterior(alvo)
    {
        m_alvo = std::forward<V>(valor);
    }
    ~Gancho() { m_alvo = std::move(m_anterior); }
    Gancho(const Gancho&) = delete;
    Gancho& operator=(const Gancho&) = delete;

private:
    T& m_alvo;
    T m_anterior;
};

template <class T, class V>
Gancho(T&, V&&) -> Gancho<T>;

} // namespace testsupport
