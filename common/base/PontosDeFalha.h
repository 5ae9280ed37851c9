#pragma once
#include "common/base/Servico.h"

#include <memory>

// Named points of a process where a test may stop it, to see what a crash at that moment leaves
// behind (a file half written, a row not committed). Code marks each point with
// `TPontosDeFalha::Passar("name")`; nothing happens unless a test installed an implementation
// (`TServico<TPontosDeFalha>::Troca`), which may end the process there.
class TPontosDeFalha
{
public:
    virtual ~TPontosDeFalha() = default;
    // Called at the point `ponto`.
    virtual void Em(const char* ponto) = 0;

    // Marks the point: the installed implementation, if any, is told.
    static void Passar(const char* ponto)
    {
        if (TPontosDeFalha* p = TServico<TPontosDeFalha>::Buscar()) p->Em(ponto);
    }
};
