/*
 * Takes an origin and a destination table, has TTransfereMesa move the order, and tells the owner
 * through Transferido which table and sale to show. The button and F5 share one path, which closes
 * the window only on success.
 */
#include "pos/sale/telas/TransfComanda.h"

#include "common/base/ServicoDialogo.h"
#include "pos/sale/TransfereMesa.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmTransfComanda::TfrmTransfComanda(TTransfereMesa& transfere, QWidget* parent)
    : QDialog(parent), FTransfere(transfere)
{
    setObjectName(QStringLiteral("frmTransfComanda"));
    setWindowTitle(QStringLiteral("Transferir Mesa / Comanda"));
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // One validator serves both fields. The pattern also matches empty text, so a blank table
    // number still reaches Transferir.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    edtOrigem = new QLineEdit(this);
    edtOrigem->setObjectName(QStringLiteral("edtOrigem"));
    edtDestino = new QLineEdit(this);
    edtDestino->setObjectName(QStringLiteral("edtDestino"));
    for (QLineEdit* e : {edtOrigem, edtDestino}) e->setValidator(digitos);
    form->addRow(QStringLiteral("Mesa / Comanda Origem"), edtOrigem);
    form->addRow(QStringLiteral("Mesa / Comanda Destino"), edtDestino);
    raiz->addLayout(form);
    auto* botoes = new QHBoxLayout;
    btnTransferir = new QPushButton(QStringLiteral("F5 | Transferir"), this);
    btnCancelar = new QPushButton(QStringLiteral("Esc | Cancelar"), this);
    for (QPushButton* b : {btnTransferir, btnCancelar}) {
        // Buttons in a dialog are auto-default unless told otherwise, which would let Enter press
        // one while the user is still filling in the fields.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(btnTransferir, &QPushButton::clicked, this, [this] { btnTransferirClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTransfComanda::btnTransferirClick()
{
    try {
        const int venda = FTransfere.Transferir(edtOrigem->text(), edtDestino->text());
        // Runs before the notice and accept(), while the field can still be read. Destination
        // "012" with sale 830 calls Transferido(12, 830); a result of 0 skips the callback.
        if (venda > 0 && Transferido) Transferido(edtDestino->text().trimmed().toInt(), venda);
    } catch (const EVenda& e) {
        TDialogo::Erro(windowTitle(), e.Texto());
        // The typed numbers stay in place so the user can correct them and try again.
        return;
    }
    TDialogo::Mensagem(QStringLiteral("Transferência de MESA/COMANDA realizada com sucesso!"));
    accept();
}

void TfrmTransfComanda::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        btnTransferirClick();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks from origin to destination to the button and does not start the transfer
        // from this handler.
        if (edtOrigem->hasFocus())
            edtDestino->setFocus();
        else if (edtDestino->hasFocus())
            btnTransferir->setFocus();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
