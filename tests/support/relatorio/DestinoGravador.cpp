/*
 * Keeps a copy of each accepted print or preview job in trabalhos, in call order, for the test to
 * inspect.
 */
#include "tests/support/relatorio/DestinoGravador.h"

namespace testsupport {

bool TRLDestinoGravador::Imprimir(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes)
{
    if (!falhaImpressao.isEmpty()) throw ERLRelatorio(falhaImpressao);
    // A cancel needs a job that asks for the dialog, and it leaves no record.
    if (opcoes.MostrarDialogo && cancelarDialogo) return false;
    trabalhos.push_back(Trabalho{false, documento, opcoes, false, {}});
    return true;
}

void TRLDestinoGravador::Visualizar(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes,
                                    const TRLFiltroPDF* filtro)
{
    trabalhos.push_back(Trabalho{true, documento, opcoes, filtro != nullptr, filtro ? *filtro : TRLFiltroPDF()});
}

} // namespace testsupport
