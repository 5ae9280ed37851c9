#pragma once
#include "common/base/PontosDeFalha.h"

#include <QString>
#include <QStringList>
#include <csignal>
#include <functional>
#include <string>

namespace testsupport {

// Child modes of a test program: a test that needs a second process starts its own executable
// with "--filho <name> <arguments...>"; the program then runs the registered function instead
// of the tests and exits with its result. The test in the parent always asserts.
using FuncaoFilho = std::function<int(const QStringList& argumentos)>;

// Registers `nome` (at static initialisation: `static const bool r = RegistrarFilho(...)`).
bool RegistrarFilho(const QString& nome, FuncaoFilho funcao);
// Arguments that start this program in child mode `nome`.
QStringList ArgumentosFilho(const QString& nome, const QStringList& argumentos = {});
// Called by the test main: runs the child mode asked for on the command line, if any. Returns
// true (with its exit code) when one ran; an unknown name exits with 125.
bool RodarFilho(int argc, char** argv, int* codigo);

// A child's failure points that kill it (SIGKILL, nothing shut down or flushed, as a power cut
// leaves it) at the first pass of the point named: install it with
// `TServico<TPontosDeFalha>::Instalar(std::make_unique<testsupport::MorrerEm>(ponto))`.
class MorrerEm : public TPontosDeFalha
{
public:
    explicit MorrerEm(std::string ponto) : m_ponto(std::move(ponto)) {}
    void Em(const char* ponto) override
    {
        if (m_ponto == ponto) std::raise(SIGKILL);
    }

private:
    std::string m_ponto;
};

} // namespace testsupport
