/*
 * Asks for one destination account and returns its code, or nothing when the cashier cancels.
 * Perguntar builds the dialog, shows it modally and reads Conta() afterwards; the two button
 * handlers set the answer and PodeFechar before ending the dialog. It also leaves the outcome in
 * dados.vChamaImpressao, which is shared with the caller.
 */
#include "pos/checkout/telas/ContaDeposito.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/checkout/ConsultasCheckout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmContaDeposito::TFrmContaDeposito(TDados& dados, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmContaDeposito"));
    setWindowTitle(QStringLiteral("Conta do Depósito"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Conta de Destino"), this));
    DBLookupComboboxEh1 = new QComboBox(this);
    DBLookupComboboxEh1->setObjectName(QStringLiteral("DBLookupComboboxEh1"));
    // The blank first row carries code 0, so no account is preselected and the cashier has to
    // choose one.
    DBLookupComboboxEh1->addItem(QString(), 0);
    // The description is cut to 40 characters for display; the answer comes from the code stored
    // with the row.
    for (const TOpcaoCheckout& c : TConsultasCheckout(dados).ContasDeposito())
        DBLookupComboboxEh1->addItem(c.descricao.left(40), c.codigo);
    l->addWidget(DBLookupComboboxEh1);
    auto* b = new QHBoxLayout;
    btnAvancar = new QPushButton(QStringLiteral("F4|Concluir"), this);
    btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
    btnVoltar = new QPushButton(QStringLiteral("F5|Cancelar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    for (auto* x : {btnAvancar, btnVoltar}) {
        x->setAutoDefault(false);
        b->addWidget(x);
    }
    l->addLayout(b);
    connect(btnAvancar, &QPushButton::clicked, this, &TFrmContaDeposito::btnAvancarClick);
    connect(btnVoltar, &QPushButton::clicked, this, &TFrmContaDeposito::btnVoltarClick);
}

std::optional<int> TFrmContaDeposito::Perguntar(TDados& dados, int venda, int forma, Currency valor, QWidget* parent)
{
    TFrmContaDeposito f(dados, parent);
    f.idCodigo = venda;
    f.idForma = forma;
    f.vValor = valor;
    dados.vChamaImpressao = false;
    ServicoJanelas::Atual().Exibir(f);
    // True only when an account was confirmed; it was cleared before showing so that a value from
    // an earlier dialog cannot linger.
    dados.vChamaImpressao = f.Conta().has_value();
    return f.Conta();
}

void TFrmContaDeposito::btnAvancarClick()
{
    const int conta = DBLookupComboboxEh1->currentData().toInt();
    // Refuses the blank row, whose code is 0, and also the case of no selection, where the data
    // converts to 0. The dialog stays open.
    if (DBLookupComboboxEh1->currentText().trimmed().isEmpty() || conta <= 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informe a conta de destino!"));
        return;
    }
    FConta = conta;
    // Must be set before the dialog ends, as closeEvent ignores a close request while it is false.
    PodeFechar = true;
    done(QDialog::Accepted);
}

void TFrmContaDeposito::btnVoltarClick()
{
    FConta.reset();
    PodeFechar = true;
    done(QDialog::Rejected);
}

void TFrmContaDeposito::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F4:
        btnAvancarClick();
        return;
    case Qt::Key_F5:
        btnVoltarClick();
        return;
    // Enter takes the cashier to the account list and does not confirm.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        DBLookupComboboxEh1->setFocus();
        return;
    // Esc is swallowed, so leaving takes an explicit F4 or F5.
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TFrmContaDeposito::closeEvent(QCloseEvent* e)
{
    // Only the two buttons close the dialog.
    if (PodeFechar)
        e->accept();
    else
        e->ignore();
}
