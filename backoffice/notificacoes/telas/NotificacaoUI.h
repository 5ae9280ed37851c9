#pragma once
// The visible side of the notification centre in the back office's main window: the bell on the
// top bar with its badge, the toasts at the top right (placement and timing by TPosicaoToasts),
// and the centre under the bell with one card per notification, "mark all read", "refresh now" and
// the view that switches checks on and off. All drawn with QPainter in colours taken from the
// window's palette. An action clicks the main window's menu item of the notification; a disabled
// one (the user's rights) gives the permission message instead.
#include "backoffice/notificacoes/CentralNotificacoes.h"
#include "backoffice/notificacoes/PosicaoToasts.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace notificacoes {

QColor CorNivel(TNivelNotificacao n);
// The fallback letter of a level's icon: "i", "!", "!", "v".
QString IconeNivel(TNivelNotificacao n);
QColor Misturar(const QColor& a, const QColor& b, double t);
bool CorEscura(const QColor& c);
QColor CorFundoCard(const QWidget* w);
QColor CorFundoCentral(const QWidget* w);
QColor CorTexto(const QWidget* w);
QColor CorTextoSuave(const QWidget* w);
QColor CorBorda(const QWidget* w);
// The badge's text: the count, "99+" from 100 on; empty at 0.
QString TextoBadge(int naoLidas);

} // namespace notificacoes

class TCardNotificacao : public QWidget
{
    Q_OBJECT
public:
    explicit TCardNotificacao(QWidget* parent = nullptr);
    void SetNotif(const TNotificacao& n);
    const TNotificacao& Notif() const { return FNotif; }
    bool NaLista = false;
    int AlturaIdeal() const;
    QRect RetAcao() const { return FRetAcao; }
    QRect RetFechar() const { return FRetFechar; }
    std::function<void(TCardNotificacao*)> AoAgir, AoFechar;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void calcularRetangulos();
    TNotificacao FNotif;
    bool FTem = false;
    QRect FRetAcao, FRetFechar;
    bool FSobreAcao = false, FSobreFechar = false;
};

class TSinoNotificacoes : public QWidget
{
    Q_OBJECT
public:
    explicit TSinoNotificacoes(QWidget* parent = nullptr);
    void Pulsar() { update(); }
    QString TextoBadge() const;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool FSobre = false;
};

class TFormToast : public QWidget
{
    Q_OBJECT
public:
    TFormToast(const TNotificacao& n, QWidget* dono);
    TCardNotificacao* Card() const { return FCard; }
    int IdPosicao = 0;
    std::function<void(bool dentro)> AoPonteiro;

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    TCardNotificacao* FCard = nullptr;
};

class TFormCentralNotif : public QWidget
{
    Q_OBJECT
public:
    explicit TFormCentralNotif(QWidget* dono);
    void PosicionarSob(QWidget* controle);
    void Recarregar();
    bool ModoConfig() const { return FModoConfig; }
    void AlternarConfig();
    QList<TCardNotificacao*> Cards() const;
    std::function<void(const TNotificacao&)> AoAgir;

    QToolButton* btnLidas = nullptr;
    QToolButton* btnAtualizar = nullptr;
    QToolButton* btnConfig = nullptr;

private:
    QWidget* FCabecalho = nullptr;
    QScrollArea* FRolagem = nullptr;
    QWidget* FConteudo = nullptr;
    bool FModoConfig = false;
};

class TNotificacaoUI
{
public:
    // The bell on `barra`, the toasts and the centre over `dono` (once per run).
    static void Instalar(QWidget* dono, QWidget* barra);
    static bool Instalada();
    // Evaluates (on a worker with its own connection), then starts the toasts 4 s later.
    static void ApresentarDepois();
    // Evaluates and starts the toasts at once.
    static void Apresentar();
    static void Reavaliar();
    static void Destacar(const QString& aId);
    static void AbrirCentral();
    static void Repintar();
    static void Encerrar();
    // Clicks the main window's menu item of the notification, or tells the user it is not allowed.
    static void Agir(const TNotificacao& n);

    static TSinoNotificacoes* Sino();
    static TFormCentralNotif* Central();
    static QList<TFormToast*> Toasts();
    static TPosicaoToasts* Posicao();
    // The toasts' clock (tests move it).
    static void DefinirRelogio(std::function<qint64()> relogio);
    // One animation step (the 15 ms timer calls it).
    static void Tique();
};
