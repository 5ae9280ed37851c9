#pragma once
#include "fiscal/print/relatorio/RLDestino.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace testsupport {

// The printer and preview of a test: every job is kept with its pages and options, nothing is
// shown. `falhaImpressao` makes a print raise (a printer that fails); `cancelarDialogo` answers
// the printer dialog with a cancel.
class TRLDestinoGravador : public TRLDestino
{
public:
    struct Trabalho
    {
        bool visualizacao = false;
        TRLDocumento documento;
        TRLOpcoesImpressao opcoes;
        bool temFiltro = false;
        TRLFiltroPDF filtro; // the preview's "Salvar PDF"
    };
    std::vector<Trabalho> trabalhos;
    QString falhaImpressao;
    bool cancelarDialogo = false;

    bool Imprimir(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes) override;
    void Visualizar(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes,
                    const TRLFiltroPDF* filtro) override;
};

// Installs a recording destination for the life of the returned guard; `destino` points at it.
inline TServico<TRLDestino>::Troca InstalarDestinoGravador(TRLDestinoGravador*& destino)
{
    auto novo = std::make_unique<TRLDestinoGravador>();
    destino = novo.get();
    return TServico<TRLDestino>::Troca(std::move(novo));
}

} // namespace testsupport
