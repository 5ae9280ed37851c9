/*
 * Modal list that gives back the row the operator picked. The caller sets title and options, may
 * preselect a row, runs the dialog and then reads the row; the buttons close it with mrOk,
 * mrCancel or mrRetry. A digit key goes through the event filter, which moves the selection, and
 * the row change reaches lbOpcoesClick, which closes the dialog when shortcut keys are on.
 */
#include "pos/tef/telas/FormMenuTEF.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TFormMenuTEF::TFormMenuTEF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormMenuTEF"));
    setWindowTitle(QStringLiteral("Selecione uma opção"));
    auto* layout = new QVBoxLayout(this);
    pTitulo = new QLabel(this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    pTitulo->setAlignment(Qt::AlignCenter);
    pTitulo->setWordWrap(true);
    layout->addWidget(pTitulo);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    lbOpcoes = new QListWidget(Splitter1);
    lbOpcoes->setObjectName(QStringLiteral("lbOpcoes"));
    // The list handles keys itself, so the dialog has to see them first to tell a digit from an
    // arrow key.
    lbOpcoes->installEventFilter(this);
    mOpcao = new QPlainTextEdit(Splitter1);
    mOpcao->setObjectName(QStringLiteral("mOpcao"));
    mOpcao->setReadOnly(true);
    mOpcao->setVisible(false);
    layout->addWidget(Splitter1, 1);
    auto* lb = new QHBoxLayout;
    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btVoltar->setObjectName(QStringLiteral("btVoltar"));
    lb->addStretch();
    lb->addWidget(btOK);
    lb->addWidget(btCancel);
    lb->addWidget(btVoltar);
    layout->addLayout(lb);
    connect(btOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btVoltar, &QPushButton::clicked, this, [this] { done(mrRetry); });
    connect(lbOpcoes, &QListWidget::itemClicked, this, [this] { lbOpcoesClick(); });
    connect(lbOpcoes, &QListWidget::currentRowChanged, this, [this] { lbOpcoesClick(); });
    connect(lbOpcoes, &QListWidget::itemActivated, this, [this] { done(mrOk); });
    resize(480, 320);
}

QString TFormMenuTEF::Titulo() const
{
    return pTitulo->text();
}
void TFormMenuTEF::SetTitulo(const QString& titulo)
{
    pTitulo->setText(titulo);
}

QStringList TFormMenuTEF::Opcoes() const
{
    QStringList r;
    for (int i = 0; i < lbOpcoes->count(); ++i) r << lbOpcoes->item(i)->text();
    return r;
}

void TFormMenuTEF::SetOpcoes(const QStringList& opcoes)
{
    // clear() drops the selection, so SetItemSelecionado belongs after this call.
    lbOpcoes->clear();
    for (const QString& o : opcoes) {
        auto* item = new QListWidgetItem(o, lbOpcoes);
        item->setSizeHint(QSize(0, 24));
    }
}

int TFormMenuTEF::ItemSelecionado() const
{
    // -1 while no row is selected.
    return lbOpcoes->currentRow();
}
void TFormMenuTEF::SetItemSelecionado(int indice)
{
    lbOpcoes->setCurrentRow(indice);
}

void TFormMenuTEF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    // The side panel stays hidden unless text was put in it before the dialog is shown.
    if (!mOpcao->toPlainText().isEmpty()) {
        mOpcao->setVisible(true);
        Splitter1->setSizes({width() / 2, width() / 2 - 10});
    }
    lbOpcoes->setFocus();
    const bool atalhos = FUsaTeclasDeAtalho;
    FUsaTeclasDeAtalho = false; // selecting the first option is no pick
    if (lbOpcoes->count() > 0 && lbOpcoes->currentRow() < 0) lbOpcoes->setCurrentRow(0);
    FUsaTeclasDeAtalho = atalhos;
    FNumeroPressionado = false;
}

bool TFormMenuTEF::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == lbOpcoes && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Set anew on each key press: an arrow key clears it, so the row change that arrow causes
        // does not close the dialog.
        FNumeroPressionado = k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9;
        if (FNumeroPressionado) {
            // A digit selects the option whose text begins with it.
            const QString d = QString(QChar(k->key()));
            for (int i = 0; i < lbOpcoes->count(); ++i) {
                if (lbOpcoes->item(i)->text().trimmed().startsWith(d)) {
                    // Setting the row that is already current emits no currentRowChanged, so the
                    // handler is called by hand. With "1 - A" and "2 - B" and row 0 current, key 1
                    // takes this branch and key 2 the other.
                    if (lbOpcoes->currentRow() == i)
                        lbOpcoesClick();
                    else
                        lbOpcoes->setCurrentRow(i);
                    return true;
                }
            }
            // A digit without a match is swallowed too, which keeps it from the list's own
            // keyboard search.
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFormMenuTEF::lbOpcoesClick()
{
    // isVisible() keeps a row that is set before the dialog is shown from closing it.
    if (FUsaTeclasDeAtalho && FNumeroPressionado && isVisible()) done(mrOk);
}
