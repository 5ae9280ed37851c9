#pragma once
// "Configurações Visuais" (TfrmConfigVisual, modal, menu entry MnConfigVisual): one box per card of
// the home panel for the working company, disabled (and not counted) when the user may not open
// the card's menu item; F2 saves every card in one transaction (unticking all asks first) and the
// main window lays its cards out again; Esc closes.
#include <QDialog>
#include <QVector>

class QCheckBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TDados;

class TfrmConfigVisual : public QDialog
{
    Q_OBJECT
public:
    TfrmConfigVisual(TDados& dados, QMainWindow* principal, QWidget* parent = nullptr);
    static void Registrar();

    void FormShow();
    void btnGravarClick();
    void btnSairClick() { reject(); }
    void AtualizarContador();

    QWidget* pnlTopo = nullptr;
    QLabel* lblTitulo = nullptr;
    QLabel* lblContador = nullptr;
    QTabWidget* pgcVisual = nullptr;
    QWidget* tsCards = nullptr;
    QLabel* lblAjuda = nullptr;
    QScrollArea* sbCards = nullptr;
    QWidget* pnlAcoes = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;
    QVector<QCheckBox*> FCaixas;
    QVector<bool> FPermitidos;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MontarCaixas();
    TDados& FDados;
    QMainWindow* FPrincipal = nullptr;
};
