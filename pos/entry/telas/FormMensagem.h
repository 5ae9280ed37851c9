#pragma once
#include <QDialog>
#include <QString>

class QLabel;

// The large "product not found" notice of the sale screens: three centred lines, Esc closes.
class TFormMensagem : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMensagem(const QString& AMensagem, QWidget* parent = nullptr);
    // Builds the notice, shows it modally (through ServicoJanelas) and frees it. Callers pass
    // "PRODUTO NÃO ENCONTRADO".
    static void MostrarMensagem(const QString& AMensagem);

    QLabel* lblTitulo = nullptr;
    QLabel* lblTexto = nullptr;
    QLabel* lblRodape = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
