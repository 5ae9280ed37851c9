#pragma once
// The windows of a register's shift: the opening "Abertura do Caixa" (TfrmAbreCaixa) and the supply
// and withdrawal dialog (TFrmSuprimento_Sangria), thin over TAberturaCaixa and TSuprimentoSangria.
// Both are opened modally by class name from the screen registry (RegistrarTurnoCaixa): the caller
// sets TDados::tela ("Tarnelo", "OS", "PVENDA") before the opening and the property "vTipo" ("1"
// withdrawal, "2" supply) of the other before it is shown; afterwards the caller reads the open
// register itself (TAberturaCaixa::CaixaDoOperador).
#include "backoffice/finance/turno/AberturaCaixa.h"
#include "backoffice/finance/turno/SuprimentoSangria.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDados;

// Registers "TfrmAbreCaixa" and "TFrmSuprimento_Sangria" in TRegistroTelas.
void RegistrarTurnoCaixa();

class TfrmAbreCaixa : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int iTipo MEMBER iTipo)
public:
    explicit TfrmAbreCaixa(TDados& dados, QWidget* parent = nullptr);
    ~TfrmAbreCaixa() override;

    void FormShow();
    void btnAbrirClick(); // F10
    void btnSairClick();  // Esc: "Deseja Sair da Tela?"
    // The register chosen in the lookup (0: none).
    int CaixaEscolhido() const;
    TAberturaCaixa& Abertura() { return m_abertura; }

    // The caller's kind of opening: kept, every caller opens the same way.
    int iTipo = 0;

    QComboBox* cbCaixa = nullptr;
    QLineEdit* edtValor = nullptr;
    QPushButton* btnAbrir = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Listar(int escolhido);
    TDados& FDados;
    TAberturaCaixa m_abertura;
    bool m_mostrado = false;
};

class TFrmSuprimento_Sangria : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString vTipo MEMBER vTipo)
public:
    explicit TFrmSuprimento_Sangria(TDados& dados, QWidget* parent = nullptr);
    ~TFrmSuprimento_Sangria() override;

    // "1" withdrawal, "2" supply; set before showing.
    QString vTipo = QStringLiteral("1");

    void FormShow();
    void btnGravarClick();   // F10
    void btnCancelarClick(); // Esc
    TSuprimentoSangria* Movimento() { return m_mov.get(); }

    QLabel* lblTitulo = nullptr;
    QLineEdit* edtHistorico = nullptr;
    QLineEdit* edtValor = nullptr;
    QComboBox* cbPlano = nullptr;
    QLabel* lblDestino = nullptr;
    QComboBox* cbDestino = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    std::unique_ptr<TSuprimentoSangria> m_mov;
    bool m_mostrado = false;
};
