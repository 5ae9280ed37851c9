#pragma once
// "Cancelar compra": the reason of a cancellation, required (at most 200 characters, trimmed); it is
// stored on the purchase with who cancelled and when.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmCancelaCompra : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCancelaCompra(QWidget* parent = nullptr);

    // Shows the dialog modally (through the window service): true with the trimmed reason when
    // confirmed, false and an empty reason on Esc.
    static bool Pedir(QString& aMotivo, QWidget* parent = nullptr);

    void mmMotivoChange();
    void btnConfirmarClick();
    QString Motivo() const;

    QPlainTextEdit* mmMotivo = nullptr;
    QLabel* lblContador = nullptr;
    QPushButton* btnConfirmar = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_cortando = false;
};
