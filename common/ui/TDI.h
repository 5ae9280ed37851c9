#pragma once
// Tabbed document area of the back office: every screen opened from the menu lives
// in a closable, movable tab; a fixed first tab holds the home panel.
#include <QEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

// Page control whose tabs are drawn by the active style (Qt styles already draw themed,
// hot-tracked tabs, so no owner drawing is needed here).
class TPageControlEx : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControlEx(QWidget* parent = nullptr);
};

// Tab bar that activates a tab on a right or middle press and asks for the active
// tab to be closed when the middle button is released.
class TTabBarFechar : public QTabBar
{
    Q_OBJECT
public:
    explicit TTabBarFechar(QWidget* parent = nullptr);
signals:
    void FecharAtivaPedido();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// Page control with a close button on every tab except the fixed one.
class TTabCloseButton : public TPageControlEx
{
    Q_OBJECT
public:
    // Tag of the fixed tab: it has no close button and cannot be closed.
    static constexpr int TagAbaFixa = 2001;

    explicit TTabCloseButton(QWidget* parent = nullptr);

    // Removes the close button of fixed tabs; call after pages are added or removed.
    void UpdateCloseButtons();

    static int Tag(const QWidget* pagina);
    static void SetTag(QWidget* pagina, int tag);
    bool EhFixa(int index) const;
    bool TemBotaoFechar(int index) const;

signals:
    // Raised with the active page when its close button is clicked or the middle
    // button is released over the tabs.
    void OnCloseClick(QWidget* pagina);

private:
    TTabBarFechar* FBarra = nullptr;
};

// A form class the host can create and recognise.
struct TClasseForm
{
    const QMetaObject* meta = nullptr;
    std::function<QWidget*(QWidget* parent)> criar;

    bool valida() const { return meta != nullptr && static_cast<bool>(criar); }

    template <class T>
    static TClasseForm De()
    {
        return TClasseForm{&T::staticMetaObject, [](QWidget* parent) -> QWidget* { return new T(parent); }};
    }
};

// Receives the forms of the tabs (see TTDI::VisualizarAbas).
class IVisualizador
{
public:
    virtual ~IVisualizador() = default;
    virtual void Visualizar(QWidget* form) = 0;
};

class TTDI;

// One docked form instance.
class TAbaAdotada
{
public:
    TTDI* FTDI = nullptr;
    QWidget* FForm = nullptr; // cleared when the form is destroyed
    QPointer<QWidget> FTab;
    std::function<void()> FVarGlobal; // clears the caller's variable, when given
    bool FDeleteOnCloseOriginal = false;
};

class TTDI : public QWidget
{
    Q_OBJECT
public:
    // Message that closes the tab whose index it carries (same as Fechar for one tab).
    static constexpr QEvent::Type EventoFecharAba = QEvent::Type(QEvent::User + 1);

    explicit TTDI(QWidget* AOwner, TClasseForm aFormPadrao = {});
    ~TTDI() override;

    QWidget* MostrarInstancia(QWidget* AForm, std::function<void()> AVarGlobal = {});
    template <class T>
    QWidget* MostrarInstancia(T* AForm, T** AVarGlobal)
    {
        return MostrarInstancia(AForm, AVarGlobal ? std::function<void()>([AVarGlobal] { *AVarGlobal = nullptr; })
                                                  : std::function<void()>());
    }

    QWidget* AbaFixa(const QString& ACaption, QWidget* AConteudo);
    void MostrarFormulario(const TClasseForm& Classe, bool Multi);
    void Fechar(bool Todas);
    QWidget* Formulario(int Pagina) const;
    void VisualizarAbas(IVisualizador& Visualizador, const QMetaObject* NaoExibir);

    TClasseForm FormPadrao() const { return FFormPadrao; }
    void SetFormPadrao(const TClasseForm& classe);

    bool MostrarMenuPopup() const { return FPopup != nullptr; }
    void SetMostrarMenuPopup(bool mostrar);

    // Posts the close message for a tab index (handled on the next event loop turn).
    void PostarFecharAba(int indice);

    TTabCloseButton* PageControl() const { return FPageControl; }
    QMenu* Popup() const { return FPopup; }
    QWidget* TabFixa() const { return FTabFixa; }

    std::function<void()> FOnSemAbas;

signals:
    void SemAbas();
    void PaginaMudou();

protected:
    void customEvent(QEvent* e) override;

private:
    QWidget* NovaAba(const QString& caption);
    void FecharAba(int indice);
    void FormDestruido(QObject* form);
    void AtualizarVisibilidade();
    void RegraFormPadrao();
    void AtivarAba(int indice);
    TAbaAdotada* RegistroDoForm(const QObject* form) const;
    TAbaAdotada* RegistroDaAba(const QWidget* tab) const;
    void Acoplar(QWidget* form, QWidget* tab);

    TTabCloseButton* FPageControl = nullptr;
    TClasseForm FFormPadrao;
    QMenu* FPopup = nullptr;
    std::vector<std::unique_ptr<TAbaAdotada>> FAbas;
    QPointer<QWidget> FTabFixa;
    QPointer<QWidget> FConteudoFixo;
    QPointer<QWidget> FPaiConteudoFixo;
    bool FDestruindo = false;
};

// Event carrying the index of the tab to close.
class TEventoFecharAba : public QEvent
{
public:
    explicit TEventoFecharAba(int indice) : QEvent(TTDI::EventoFecharAba), Indice(indice) {}
    int Indice;
};
