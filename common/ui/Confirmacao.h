#pragma once
// Confirmation dialog: a question, its detail and "Confirmar" / "Cancelar".
#include <QDialog>

class QLabel;
class QPushButton;

class Tform_msg_confirmacao : public QDialog
{
    Q_OBJECT
public:
    explicit Tform_msg_confirmacao(QWidget* parent = nullptr);

    // The answer: true only when "Confirmar" was pressed.
    bool bResposta = false;

    QLabel* lbl_titulo = nullptr;
    QLabel* img_logo = nullptr;
    QLabel* img_confirmacao = nullptr;
    QLabel* lbl_pergunta = nullptr;
    QLabel* lbl_texto = nullptr;
    QPushButton* btn_confirma = nullptr;
    QPushButton* btn_cancela = nullptr;

    void btn_confirmaClick();
    void btn_cancelaClick();

    // Creates the dialog, asks and frees it. With a scripted dialog service installed
    // (tests, headless runs) the question goes through that service instead.
    static bool Confirmar(const QString& pergunta, const QString& texto, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};
