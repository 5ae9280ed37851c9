#pragma once
// The customer messages of service orders: the template screen TfrmCadMsgOS ("Mensagens de OS
// (WhatsApp)", registered under "TfrmCadMsgOS" for the menu's MnMsgOS) and the sending form
// TfrmWhatsOS ("WhatsApp ao cliente", opened by AbrirWhatsOS), over TMensagensOS / TEnvioWhatsOS.
#include "backoffice/os/edicao/MensagensOS.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TfrmCadMsgOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCadMsgOS(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    void FormShow();
    void btnGravarClick();
    void btnSairClick();
    // The row being edited has changes not yet saved.
    bool EmEdicao() const { return m_alterada; }

    QTableWidget* DBGrid1 = nullptr;
    QPlainTextEdit* memTexto = nullptr;
    QLabel* lblVariaveis = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;

private:
    bool gravarPendente();
    void linhaMudou(int linha);
    void mostrar();
    TMensagensOS m_msgs;
    QVector<TModeloMsgOS> m_modelos;
    int m_linha = -1;
    bool m_alterada = false;
    bool m_mostrando = false;
};

class TfrmWhatsOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWhatsOS(TDados& dados, QWidget* parent = nullptr);
    bool Abrir(int aOS, const QString& aEvento, const QString& aAnexo);
    void btnEnviarClick();
    void btnCopiarClick();
    void btnCancelarClick();
    TEnvioWhatsOS& Envio() { return m_envio; }

    QLabel* lblTitulo = nullptr;
    QLineEdit* edtNumero = nullptr;
    QComboBox* cbModelo = nullptr;
    QPlainTextEdit* memoMsg = nullptr;
    QLabel* lblStatus = nullptr;
    QCheckBox* chkAnexo = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnCopiar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TEnvioWhatsOS m_envio;
};

// The sending form of an order (nothing for an order below 1), shown modally; true when queued.
bool AbrirWhatsOS(TDados& dados, int aOS, const QString& aEvento, const QString& aAnexo, QWidget* parent = nullptr);
