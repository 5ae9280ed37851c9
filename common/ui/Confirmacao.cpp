/*
 * Asks a yes/no question and gives back a bool. Confirmar sends it to the dialog service when that
 * is not ServicoDialogoQt; otherwise it runs this frameless dialog on the stack and reads
 * bResposta after exec returns. The answer travels in that field, not in the result of exec:
 * showEvent clears it, and the two click handlers set it before they close the dialog.
 */
#include "common/ui/Confirmacao.h"

#include "common/ui/Dialogo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// With no parent given, the active window becomes the parent, so the dialog stays above it.
Tform_msg_confirmacao::Tform_msg_confirmacao(QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("form_msg_confirmacao"));
    setFixedSize(572, 251);
    // The selector keeps the border on the dialog itself; a bare rule would frame each label too.
    // It matches the class name, so renaming the class means changing this string.
    setStyleSheet(QStringLiteral("Tform_msg_confirmacao { background: white; border: 1px solid #b0b0b0; }"));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QWidget(this);
    barra->setStyleSheet(QStringLiteral("background: #5a5a5a;"));
    barra->setFixedHeight(36);
    auto* lb = new QHBoxLayout(barra);
    img_logo = new QLabel(barra);
    img_logo->setObjectName(QStringLiteral("img_logo"));
    lbl_titulo = new QLabel(QStringLiteral("SISTEMA ERP - CONFIRMAÇÃO"), barra);
    lbl_titulo->setObjectName(QStringLiteral("lbl_titulo"));
    lbl_titulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    lb->addWidget(img_logo);
    lb->addWidget(lbl_titulo, 1);
    raiz->addWidget(barra);

    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(16, 12, 16, 8);
    img_confirmacao = new QLabel(this);
    img_confirmacao->setObjectName(QStringLiteral("img_confirmacao"));
    img_confirmacao->setText(QStringLiteral("?"));
    img_confirmacao->setStyleSheet(QStringLiteral("font-size: 36pt; color: #2C5AA0;"));
    corpo->addWidget(img_confirmacao, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    lbl_pergunta = new QLabel(QStringLiteral("Título da Pergunta"), this);
    lbl_pergunta->setObjectName(QStringLiteral("lbl_pergunta"));
    lbl_pergunta->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold;"));
    lbl_pergunta->setWordWrap(true);
    lbl_texto = new QLabel(QStringLiteral("Digite aqui o texto da pergunta ou a pergunta detalhada"), this);
    lbl_texto->setObjectName(QStringLiteral("lbl_texto"));
    lbl_texto->setWordWrap(true);
    textos->addWidget(lbl_pergunta);
    textos->addWidget(lbl_texto, 1);
    corpo->addLayout(textos, 1);
    raiz->addLayout(corpo, 1);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 8, 16, 16);
    botoes->addStretch(1);
    btn_confirma = new QPushButton(QStringLiteral("Confirmar"), this);
    btn_confirma->setObjectName(QStringLiteral("btn_confirma"));
    btn_confirma->setFlat(true);
    btn_confirma->setStyleSheet(QStringLiteral("background: #2e8b57; color: white; padding: 8px 18px;"));
    btn_cancela = new QPushButton(QStringLiteral("Cancelar"), this);
    btn_cancela->setObjectName(QStringLiteral("btn_cancela"));
    btn_cancela->setFlat(true);
    btn_cancela->setStyleSheet(QStringLiteral("background: #c0392b; color: white; padding: 8px 18px;"));
    botoes->addWidget(btn_confirma);
    botoes->addWidget(btn_cancela);
    raiz->addLayout(botoes);

    connect(btn_confirma, &QPushButton::clicked, this, &Tform_msg_confirmacao::btn_confirmaClick);
    connect(btn_cancela, &QPushButton::clicked, this, &Tform_msg_confirmacao::btn_cancelaClick);
}

void Tform_msg_confirmacao::showEvent(QShowEvent* e)
{
    // Runs at each showing, so a reused dialog does not keep an earlier yes. Escape rejects
    // without passing through btn_cancelaClick, and thus leaves this false as the answer.
    bResposta = false;
    QDialog::showEvent(e);
}

void Tform_msg_confirmacao::btn_confirmaClick()
{
    // Set before accept, which ends exec and lets the caller read it.
    bResposta = true;
    accept();
}

void Tform_msg_confirmacao::btn_cancelaClick()
{
    bResposta = false;
    reject();
}

bool Tform_msg_confirmacao::Confirmar(const QString& pergunta, const QString& texto, QWidget* parent)
{
    // The button list has "Cancelar" at 0 and "Confirmar" at 1, the default. Only 1 counts as yes:
    // 0, or any other number such as -1, gives false. Changing the order means changing both the
    // default and the comparison.
    if (!dynamic_cast<ServicoDialogoQt*>(&ServicoDialogo::Atual()))
        return ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, pergunta, texto,
                                                 {QStringLiteral("Cancelar"), QStringLiteral("Confirmar")}, {}, {},
                                                 1) == 1;
    Tform_msg_confirmacao dlg(parent);
    dlg.lbl_pergunta->setText(pergunta);
    dlg.lbl_texto->setText(texto);
    dlg.exec();
    return dlg.bResposta;
}
