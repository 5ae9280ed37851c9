#pragma once
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <utility>

// One installed implementation of a named interface per process.
//
// A named interface is an abstract class that stands for something outside the caller: the machine
// (clock, waits, computer name), windows, the receipt printer, the document issuer... The program
// installs the real implementation once, in its composition file; a test installs a fake for the life
// of a scope with `TServico<I>::Troca`, which puts the previous one back when the scope ends.
//
// The interface may offer a default through a static `std::unique_ptr<I> I::Padrao()`: `Atual()`
// then makes it on first use when nothing is installed. Without it, `Atual()` on an empty slot is a
// programming fault (assert); callers that may run without one test `Instalado()` or use `Buscar()`.
template <class I>
class TServico
{
public:
    // The installed implementation (or the interface's default, made once).
    static I& Atual()
    {
        std::lock_guard<std::mutex> trava(mutex());
        if (!slot()) {
            if constexpr (requires { I::Padrao(); }) slot() = I::Padrao();
        }
        Q_ASSERT(slot());
        return *slot();
    }
    // The installed implementation or null (no default is made).
    static I* Buscar()
    {
        std::lock_guard<std::mutex> trava(mutex());
        return slot().get();
    }
    static bool Instalado() { return Buscar() != nullptr; }
    // Installs `novo` (null empties the slot); returns the previous one.
    static std::unique_ptr<I> Instalar(std::unique_ptr<I> novo)
    {
        std::lock_guard<std::mutex> trava(mutex());
        std::swap(slot(), novo);
        return novo;
    }

    // Installs an implementation for the life of the object and puts the previous one back after.
    class Troca
    {
    public:
        explicit Troca(std::unique_ptr<I> novo) : m_anterior(TServico::Instalar(std::move(novo))) {}
        template <class T, class... A>
        static Troca De(A&&... args)
        {
            return Troca(std::make_unique<T>(std::forward<A>(args)...));
        }
        ~Troca()
        {
            if (m_ativa) TServico::Instalar(std::move(m_anterior));
        }
        Troca(Troca&& o) noexcept : m_anterior(std::move(o.m_anterior)), m_ativa(o.m_ativa) { o.m_ativa = false; }
        Troca(const Troca&) = delete;
        Troca& operator=(const Troca&) = delete;
        Troca& operator=(Troca&&) = delete;

    private:
        std::unique_ptr<I> m_anterior;
        bool m_ativa = true;
    };

private:
    static std::unique_ptr<I>& slot()
    {
        static std::unique_ptr<I> s;
        return s;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
};
