#pragma once
// Where the notification toasts stand and when they leave, without any window: the entry sequence
// (at most four, one about every 555 ms, the newest on top), the slide in from the right and the
// fade, the slots under each other, and the exits (14 s, 22 s for warnings, never for fixed or
// critical ones; 6 s after the pointer leaves). Driven by a 15 ms tick and an injected clock.
#include "backoffice/notificacoes/CentralNotificacoes.h"

#include <QVector>

#include <functional>

struct TToastEstado
{
    int id = 0;
    int notificacao = 0;  // index in the list when it was made
    int left = 0, top = 0;
    int alpha = 0;
    int altura = 76;
    int alvoTop = 0;
    qint64 expira = 0;     // clock ms of the automatic exit; 0 = never
    bool saindo = false;
    bool entrando = true;
    bool posicionado = false;
    bool mouseDentro = false;
};

class TPosicaoToasts
{
public:
    static constexpr int kTique = 15;
    static constexpr int kMaximo = 4;

    explicit TPosicaoToasts(std::function<qint64()> relogioMs);

    // Starts the entry of up to four of `total` notifications.
    void Iniciar(int total);
    // A toast for the notification (also a highlighted one out of the sequence); its id.
    int Adicionar(int notificacao, TNivelNotificacao nivel, bool fixa, int altura);
    void Sair(int id);
    void MouseEntrou(int id);
    // The pointer left: every toast not leaving exits 6 s from now.
    void MouseSaiu(int id);

    struct TPasso
    {
        QVector<int> criar;     // notification indexes to make a toast for (then Adicionar)
        QVector<int> removidos; // toast ids gone
    };
    // One tick with the anchor (x, y): the owner's client point (width - 428, 0) on screen.
    TPasso Tique(int x, int y);
    // Between Tique's `criar` and the next tick the caller adds the toasts it made.

    const QVector<TToastEstado>& Toasts() const { return FToasts; }
    const TToastEstado* Toast(int id) const;
    int RestamMostrar() const { return FRestam; }
    // The tick is still needed.
    bool Ativo() const { return FRestam > 0 || !FToasts.isEmpty(); }

    static int Aproximar(int atual, int alvo);

private:
    TToastEstado* toast(int id);

    std::function<qint64()> FRelogio;
    QVector<TToastEstado> FToasts; // oldest first
    int FRestam = 0;
    int FProximo = 0;
    int FTotal = 0;
    int FDecorrido = 0;
    int FUltimoId = 0;
};
