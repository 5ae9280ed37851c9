#pragma once
// The pre-sale terminal's main window ("Sistema de Pré-Vendas"): F2 a new order, F3 the order
// list, F4 the print settings, Esc closes (asking first). The login (ServicoAcesso, the pre-sale
// mode) comes after the first show; without a signed-in operator the program ends.
#include <QMainWindow>

class QLabel;
class QPushButton;
class QTimer;
class TDados;

class TFrmPrincipalQuarvel : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmPrincipalQuarvel(TDados& dados, QWidget* parent = nullptr);

    void Padroes();
    void ChamaLogin();
    void LerIni();
    void IniciaQuarvel();   // F2
    void ConsultaQuarvel(); // F3
    void Configuracoes();   // F4
    void tmrRelogioTimer();
    bool FormKeyDown(QKeyEvent* k);
    // True once the login ran (or was not needed) and the program goes on.
    bool Logado() const { return FLogado; }

    QLabel* lblCabecalho = nullptr;
    QLabel* lblIp = nullptr;
    QLabel* lblServidor = nullptr;
    QLabel* lblRelogio = nullptr;
    QPushButton* btnNova = nullptr;
    QPushButton* btnConsultar = nullptr;
    QPushButton* btnConfiguracoes = nullptr;
    QTimer* tmrRelogio = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TDados& FDados;
    bool FMostrado = false;
    bool FLogado = false;
    bool FSemPergunta = false;
};
