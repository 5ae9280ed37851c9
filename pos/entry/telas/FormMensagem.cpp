/*
 * Shows a fixed-size white notice centred on the primary screen. MostrarMensagem builds it and
 * hands it to ServicoJanelas, and Escape rejects it. The caller's text becomes the title line,
 * while the body and footer texts are fixed.
 */
#include "pos/entry/telas/FormMensagem.h"

#include "common/ui/ServicoJanelas.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

TFormMensagem::TFormMensagem(const QString& AMensagem, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Aviso Importante"));
    // The size has to be fixed before width() is read below: 450 - 20 leaves labels 430 wide, with
    // a margin of 10 on each side.
    setFixedSize(450, 220);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    const int largura = width() - 20;

    // The dialog is the parent of the labels and deletes them with itself.
    lblTitulo = new QLabel(AMensagem, this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(14);
    lblTitulo->setFont(f);
    lblTitulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblTitulo->setGeometry(10, 20, largura, 30);

    lblTexto = new QLabel(QStringLiteral("O código do produto informado não está cadastrado no sistema."), this);
    QFont f2 = lblTexto->font();
    f2.setPointSize(10);
    lblTexto->setFont(f2);
    lblTexto->setWordWrap(true);
    lblTexto->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblTexto->setGeometry(10, 60, largura, 60);

    lblRodape = new QLabel(QStringLiteral("Pressione ESC para fechar esta mensagem."), this);
    QFont f3 = lblRodape->font();
    f3.setItalic(true);
    lblRodape->setFont(f3);
    lblRodape->setStyleSheet(QStringLiteral("color: grey"));
    lblRodape->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblRodape->setGeometry(10, 140, largura, 20);

    // On a 1920x1080 screen at the origin the centre is (959, 539); less the dialog's own (224,
    // 109), the top left corner lands at (735, 430).
    if (QScreen* tela = QGuiApplication::primaryScreen()) move(tela->geometry().center() - rect().center());
}

void TFormMensagem::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Other keys keep the standard QDialog handling.
    QDialog::keyPressEvent(e);
}

void TFormMensagem::MostrarMensagem(const QString& AMensagem)
{
    TFormMensagem f(AMensagem);
    ServicoJanelas::Atual().Exibir(f);
}
