#pragma once
#include <QString>

// The fake MF-e integrator: a folder peer that takes the request files of the input folder and
// writes its answers into the output folder, answering SAT commands from the same core as the
// fake library (SatFalso.h). Tests call Processar from the integrator client's sleeper, so the
// exchange runs in virtual time.
namespace testsupport {

class IntegradorFalso
{
public:
    enum class Modo { Normal, NuncaPega, Atrasado, NumeroAlheio, ErroEE };

    IntegradorFalso(QString entrada, QString saida) : m_entrada(std::move(entrada)), m_saida(std::move(saida)) {}

    Modo modo = Modo::Normal;
    int atrasoChamadas = 0; // Atrasado: calls of Processar before the request is taken
    int pedidos = 0;        // request files taken

    // One look at the input folder: each request taken is answered at once.
    void Processar();

private:
    QString m_entrada, m_saida;
    int m_chamadas = 0;
};

} // namespace testsupport
