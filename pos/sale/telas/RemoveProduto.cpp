/*
 * Reads barcodes one after another and passes each to the Remover callback, which does the removal
 * and reports the outcome; only a barcode that was not found produces a message here.
 */
#include "pos/sale/telas/RemoveProduto.h"

#include "common/base/ServicoDialogo.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TFrmRemoveProduto::TFrmRemoveProduto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRemoveProduto"));
    setWindowTitle(QStringLiteral("Remover item da venda"));
    auto* raiz = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Passe o Código de Barras "), this);
    auto* g = new QVBoxLayout(GroupBox1);
    EdtProduto = new QLineEdit(GroupBox1);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    g->addWidget(EdtProduto);
    raiz->addWidget(GroupBox1);
    connect(EdtProduto, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString m = t.toUpper();
        if (m != t) {
            // setText moves the cursor to the end, so its position is restored for edits in
            // mid-text. setText does not emit textEdited, so this handler does not call itself.
            const int c = EdtProduto->cursorPosition();
            EdtProduto->setText(m);
            EdtProduto->setCursorPosition(c);
        }
    });
}

void TFrmRemoveProduto::EdtProdutoEnter()
{
    const QString codigo = EdtProduto->text().toUpper();
    // Emptied before the callback runs, so the field is ready for the next code whatever the
    // outcome.
    EdtProduto->clear();
    if (codigo.isEmpty() || !Remover) return;
    if (Remover(codigo) == TRemocao::NaoEncontrado) TDialogo::Mensagem(QStringLiteral(" Produto não encontrado "));
    EdtProduto->setFocus();
}

void TFrmRemoveProduto::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EdtProdutoEnter();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
