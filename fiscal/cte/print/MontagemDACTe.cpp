/*
 * Holds the pieces that the DACTE and the event page share, so both look alike: the font, the
 * labelled cell, the key's bar code and the footer.
 */
#include "fiscal/cte/print/MontagemDACTe.h"

#include "fiscal/print/RLMontagem.h"
#include "fiscal/print/relatorio/RLFonte.h"

using namespace RLMontagem;

namespace MontagemDACTe {

TRLFonte fonte(double px, bool negrito)
{
    return Fonte(px, negrito, QStringLiteral("Arial"));
}

double campo(TRLBanda& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor, Qt::Alignment a)
{
    const TRLFonte fr = fonte(7), fv = fonte(9);
    Quadro(b, x, y, w, h);
    // The label stays at the top and ignores `a`, which aligns only the value at the bottom.
    Rotulo(b, rotulo, x + 3, y + 1, w - 6, fr);
    Rotulo(b, valor, x + 3, y + h - RLFontes::AlturaLinha(fv) - 2, w - 6, fv, a);
    return y + h;
}

double barraChave(TRLBanda& b, double W, double y, const QString& chave)
{
    Quadro(b, 0, y, W, 34);
    TRLCodigoBarras& cb = b.Adicionar<TRLCodigoBarras>(QStringLiteral("rlBarraChave"));
    cb.Dados = chave;
    // Subset C packs two digits per symbol, so a key of 44 digits takes 22.
    cb.Subconjunto = RLCodigo128::Subconjunto::C;
    cb.Margem = 16;
    cb.DefinirGeometria(W * 0.15, y + 3, W * 0.7, 28);
    return y + 34;
}

void rodape(TRLRelatorio& r, const QString& sistema)
{
    TRLBanda& rod = r.AdicionarBanda(TRLTipoBanda::Rodape, QStringLiteral("rlbRodape"));
    rod.CrescerAuto = false;
    // `sistema` is copied, but `r` is held by reference and must outlive the handler.
    rod.BeforePrint = [&r, sistema](TRLBanda& b) {
        b.Limpar();
        const double W = r.LarguraDisponivel();
        Linha(b, 0, 1, W);
        Rotulo(b, sistema.trimmed().isEmpty() ? QStringLiteral("Fisc - sistema de gestão") : sistema.trimmed(), 0, 4, W, fonte(7),
               Qt::AlignRight);
        b.Altura = 16;
        return true;
    };
}

} // namespace MontagemDACTe
