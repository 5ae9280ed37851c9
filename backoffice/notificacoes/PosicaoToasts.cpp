/*
 * Moves toast records tick by tick and leaves the widgets to the caller. Tique hands out indexes
 * to create, the caller answers with Adicionar before the next tick, and later ticks move those
 * records until their ids come back as removed. Sair and the mouse methods only set flags or
 * deadlines, which the next Tique acts on.
 */
#include "backoffice/notificacoes/PosicaoToasts.h"

#include <cmath>

TPosicaoToasts::TPosicaoToasts(std::function<qint64()> relogioMs) : FRelogio(std::move(relogioMs)) {}

// Covers 28% of the distance plus one pixel and snaps when two or fewer remain, so it lands
// exactly: from 444 towards 0 the first step gives 319.
int TPosicaoToasts::Aproximar(int atual, int alvo)
{
    const int d = alvo - atual;
    if (std::abs(d) <= 2) return alvo;
    return atual + (d > 0 ? 1 : -1) + int(std::lround(d * 0.28));
}

void TPosicaoToasts::Iniciar(int total)
{
    if (total <= 0) return;
    FTotal = total;
    FRestam = std::min(total, kMaximo);
    FProximo = 0;
    FDecorrido = 0;
}

int TPosicaoToasts::Adicionar(int notificacao, TNivelNotificacao nivel, bool fixa, int altura)
{
    TToastEstado t;
    t.id = ++FUltimoId;
    t.notificacao = notificacao;
    t.altura = altura;
    if (!fixa && nivel != TNivelNotificacao::nvCritico)
        t.expira = FRelogio() + (nivel == TNivelNotificacao::nvAviso ? 22000 : 14000);
    FToasts << t;
    return t.id;
}

TToastEstado* TPosicaoToasts::toast(int id)
{
    for (TToastEstado& t : FToasts)
        if (t.id == id) return &t;
    return nullptr;
}

const TToastEstado* TPosicaoToasts::Toast(int id) const
{
    for (const TToastEstado& t : FToasts)
        if (t.id == id) return &t;
    return nullptr;
}

void TPosicaoToasts::Sair(int id)
{
    if (TToastEstado* t = toast(id)) t->saindo = true;
}

void TPosicaoToasts::MouseEntrou(int id)
{
    if (TToastEstado* t = toast(id)) t->mouseDentro = true;
}

void TPosicaoToasts::MouseSaiu(int id)
{
    if (TToastEstado* t = toast(id)) t->mouseDentro = false;
    const qint64 fim = FRelogio() + 6000;
    for (TToastEstado& t : FToasts)
        if (!t.saindo) t.expira = fim;
}

TPosicaoToasts::TPasso TPosicaoToasts::Tique(int x, int y)
{
    TPasso p;
    if (FRestam > 0) {
        FDecorrido += kTique;
        // With no toast present the next comes at once; otherwise 37 ticks of 15 ms (555) are
        // needed to pass 549.
        if (FToasts.isEmpty() || FDecorrido > 549) {
            FDecorrido = 0;
            if (FProximo < FTotal) p.criar << FProximo++;
            --FRestam;
        }
    }
    const qint64 agora = FRelogio();
    int slot = y + 96;
    // Newest to oldest, so the newest takes the top slot and removing index i leaves the indexes
    // still to visit unchanged.
    for (int i = int(FToasts.size()) - 1; i >= 0; --i) {
        TToastEstado& t = FToasts[i];
        if (!t.saindo && t.expira > 0 && !t.mouseDentro && agora >= t.expira) t.saindo = true;
        if (t.saindo) {
            t.left = Aproximar(t.left, x + 444);
            t.alpha = t.alpha < 21 ? 0 : t.alpha - 20;
            if (t.left >= x + 440 || t.alpha == 0) {
                p.removidos << t.id;
                FToasts.remove(i);
            }
            // A leaving toast takes no slot, so the older ones below close the gap.
            continue;
        }
        t.alvoTop = slot;
        if (t.entrando) {
            if (!t.posicionado) {
                t.left = x + 444;
                t.top = slot;
                t.posicionado = true;
            }
            t.left = Aproximar(t.left, x);
            t.alpha = t.alpha + 22 > 234 ? 255 : t.alpha + 22;
            if (t.alpha == 255 && t.left == x) t.entrando = false;
        } else {
            t.left = Aproximar(t.left, x);
            t.top = Aproximar(t.top, t.alvoTop);
        }
        slot += t.altura + 10;
    }
    return p;
}
