#pragma once
// The main window's shortcut buttons (its top bar "Panel1") and the indicator cards of its home tab
// (the card area "PanelFilho", beside the logo panel "Panel2"), over backoffice/painel. The buttons
// and cards follow the menu items of the window (its actions, by object name): a button or a card
// is enabled or shown by its item's right and runs the item when clicked.
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QMainWindow;
class QWidget;
class TDados;

namespace painel {

class TPainelInicio : public QObject
{
    Q_OBJECT
public:
    // When the cards are built: with the buttons, or when first needed (MontarCardsPendentes, or
    // anything that shows, fills or finds them); until then the card area holds the logo panel
    // alone, as it does with every card hidden, and the internet label is not shown.
    enum class TCards { JaNaInstalacao, QuandoPrecisar };
    // Builds the buttons (and, as asked, the cards) into `janela` once; the object lives as long as
    // the window.
    static TPainelInicio* Instalar(QMainWindow* janela, TDados& dados, TCards cards = TCards::JaNaInstalacao);
    // The cards left by the installation, built now (hidden, as when built with the buttons).
    void MontarCardsPendentes();
    static TPainelInicio* Do(QMainWindow* janela);

    // The buttons copy their item's right; each card shows by its item's right, then the card
    // settings apply (AplicarConfigCards).
    void AplicarDireitosAtalhos();
    // Visibility by the items and the company's card settings, then the layout. Errors are logged.
    void AplicarConfigCards();
    void OrganizarCards();
    // The values of every card: each card on its own (a failing query leaves its previous values and
    // writes one ERRO line); the month cards only when shown.
    void carrega_painel();

    QWidget* Card(const QString& painel) const;
    QLabel* Valor(const QString& nome) const;
    QWidget* Botao(const QString& nome) const;

private:
    TPainelInicio(QMainWindow* janela, TDados& dados);
    void MontarBotoes();
    void MontarCards();
    bool ItemHabilitado(const QString& item, bool* existe = nullptr) const;
    void AbrirItem(const QString& item);

    QPointer<QMainWindow> FJanela;
    TDados& FDados;
    bool FCardsPendentes = false;
};

} // namespace painel
