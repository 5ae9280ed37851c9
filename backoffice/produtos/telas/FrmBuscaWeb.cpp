/*
 * Builds a small dialog with a search text and a list of platforms, and hands both to
 * TBuscaWeb::Buscar. The text turns to capitals while it is typed. The search button and Enter in
 * the box lead to the same handler, which accepts the dialog after a search; the close button
 * rejects it.
 */
#include "backoffice/produtos/telas/FrmBuscaWeb.h"

#include "backoffice/produtos/AtalhosProduto.h"
#include "backoffice/produtos/telas/ComponentesTela.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using produtos_telas::botao;
using produtos_telas::u;

TFrmBuscaWeb::TFrmBuscaWeb(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBuscaWeb"));
    setWindowTitle(QStringLiteral("Busca Produto nas Plataformas Web"));
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setToolTip(u("Informe Descrição do Produto"));
    edtbusca->setMinimumWidth(360);
    connect(edtbusca, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText fires textChanged again; the second time the text is already in capitals and
        // this test ends the round. setText also moves the cursor to the end, hence the saved
        // position.
        if (t == t.toUpper()) return;
        const int pos = edtbusca->cursorPosition();
        edtbusca->setText(t.toUpper());
        edtbusca->setCursorPosition(pos);
    });
    campos->addRow(QStringLiteral("Produto"), edtbusca);
    cmbSite = new QComboBox(this);
    cmbSite->setObjectName(QStringLiteral("cmbSite"));
    cmbSite->addItems(TBuscaWeb::Plataformas());
    cmbSite->setCurrentIndex(0);
    campos->addRow(QStringLiteral("Plataforma"), cmbSite);
    raiz->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    btnBuscar = botao(this, "btnBuscar", QStringLiteral("Buscar Produto"));
    btnFechar = botao(this, "btnFechar", QStringLiteral("Fechar"));
    botoes->addStretch(1);
    botoes->addWidget(btnBuscar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    connect(btnBuscar, &QPushButton::clicked, this, &TFrmBuscaWeb::btnBuscarClick);
    connect(edtbusca, &QLineEdit::returnPressed, this, &TFrmBuscaWeb::btnBuscarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmBuscaWeb::btnBuscarClick()
{
    if (edtbusca->text().trimmed().isEmpty()) return;
    // The platform goes as its position in the list, so the items must keep the order
    // Plataformas() gave.
    TBuscaWeb::Buscar(cmbSite->currentIndex(), edtbusca->text());
    accept();
}
