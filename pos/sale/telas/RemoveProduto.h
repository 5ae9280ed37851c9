#pragma once
// "Remover item da venda" (F11): removes sale lines by their barcode, one per Enter, and stays open
// for the next one. The removal itself (lookup, guard, reason, audit) is the sale screen's.
#include <QDialog>
#include <functional>

class QGroupBox;
class QLineEdit;

class TFrmRemoveProduto : public QDialog
{
    Q_OBJECT
public:
    // What the screen answers for one barcode.
    enum class TRemocao { Removido, NaoEncontrado, Recusado };

    explicit TFrmRemoveProduto(QWidget* parent = nullptr);
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* EdtProduto = nullptr;
    // Removes the first line in item order with this barcode.
    std::function<TRemocao(const QString& codBarra)> Remover;
    // Enter: removes the typed barcode; " Produto não encontrado " when no line has it.
    void EdtProdutoEnter();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
