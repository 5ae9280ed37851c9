#pragma once
// One option picked from a list during a TEF operation (also the checkout's financing and
// instalment questions).
#include "pos/tef/telas/FormObtemCampo.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QSplitter;

class TFormMenuTEF : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMenuTEF(QWidget* owner = nullptr);

    QString Titulo() const;
    void SetTitulo(const QString& titulo);
    QStringList Opcoes() const;
    void SetOpcoes(const QStringList& opcoes);
    int ItemSelecionado() const;
    void SetItemSelecionado(int indice);

    // A digit key picks the option and closes the dialog.
    bool FUsaTeclasDeAtalho = false;
    bool FNumeroPressionado = false;

    int ShowModal() { return exec(); }

    QLabel* pTitulo = nullptr;
    QSplitter* Splitter1 = nullptr;
    QListWidget* lbOpcoes = nullptr;
    QPlainTextEdit* mOpcao = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btVoltar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void reject() override { done(mrCancel); }

private:
    void lbOpcoesClick();
};
