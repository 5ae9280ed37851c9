#include "fiscal/print/RLMontagem.h"

#include <cmath>

namespace RLMontagem {

TRLFonte Fonte(double px, bool negrito, const QString& nome)
{
    return TRLFonte::EmPixels(nome, px, negrito);
}

TRLRotulo& Rotulo(TRLBanda& b, const QString& texto, double x, double y, double w, const TRLFonte& f, Qt::Alignment a)
{
    TRLRotulo& r = b.Adicionar<TRLRotulo>();
    r.Texto = texto;
    r.Fonte = f;
    r.Alinhamento = a | Qt::AlignTop;
    r.DefinirGeometria(x, y, w, std::ceil(RLFontes::AlturaLinha(f)));
    return r;
}

TRLMemo& Memo(TRLBanda& b, const QString& texto, double x, double y, double w, const TRLFonte& f, Qt::Alignment a)
{
    TRLMemo& m = b.Adicionar<TRLMemo>();
    m.Texto = texto;
    m.Fonte = f;
    m.Alinhamento = a | Qt::AlignTop;
    m.DefinirGeometria(x, y, w, 0);
    m.Altura = std::ceil(std::max(RLFontes::AlturaLinha(f), m.AlturaTexto()));
    return m;
}

TRLDesenho& Linha(TRLBanda& b, double x, double y, double w, Qt::PenStyle estilo, double espessura)
{
    TRLDesenho& l = b.Adicionar<TRLDesenho>();
    l.Tipo = TRLDesenho::Forma::LinhaHorizontal;
    l.Espessura = espessura;
    l.Estilo = estilo;
    l.DefinirGeometria(x, y - 1, w, 2);
    return l;
}

TRLDesenho& Quadro(TRLBanda& b, double x, double y, double w, double h, double espessura)
{
    TRLDesenho& q = b.Adicionar<TRLDesenho>();
    q.Tipo = TRLDesenho::Forma::Retangulo;
    q.Espessura = espessura;
    q.DefinirGeometria(x, y, w, h);
    return q;
}

TRLBanda& Banda(TRLRelatorio& r, TRLTipoBanda tipo, const QString& nome, std::function<bool(TRLBanda&)> antes)
{
    TRLBanda& b = r.AdicionarBanda(tipo, nome);
    b.CrescerAuto = false;
    b.BeforePrint = std::move(antes);
    return b;
}

TRLBanda& Banda(TRLSubRelatorio& s, const QString& nome, std::function<bool(TRLBanda&)> antes)
{
    TRLBanda& b = s.AdicionarBanda(nome);
    b.CrescerAuto = false;
    b.BeforePrint = std::move(antes);
    return b;
}

double Base(const TRLBanda& b)
{
    double base = 0;
    for (const auto& c : b.Controles)
        if (c->Visivel) base = std::max(base, c->Topo + c->AlturaNecessaria());
    return base;
}

} // namespace RLMontagem
