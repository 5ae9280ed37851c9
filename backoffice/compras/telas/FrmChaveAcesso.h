#pragma once
// "Chave de acesso": the 44 digits of an NF-e access key, typed, pasted or scanned. Whatever is not a
// digit vanishes as it arrives; 44 digits with a valid check digit close the dialog by themselves (a
// barcode scanner completes it alone); more digits, or a wrong check digit, keep it open.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmChaveAcesso : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChaveAcesso(QWidget* parent = nullptr);

    // Shows the dialog modally (through the window service): true with the digits when confirmed,
    // false and an empty key on Esc.
    static bool Pedir(QString& aChave, QWidget* parent = nullptr);
    static QString SoDigitos(const QString& texto);

    void edtChaveChange();
    void btnConsultarClick();

    QLineEdit* edtChave = nullptr;
    QLabel* lblContador = nullptr;
    QLabel* lblAviso = nullptr;
    QPushButton* btnConsultar = nullptr;

private:
    bool Completa() const;
    bool FLimpando = false;
};
