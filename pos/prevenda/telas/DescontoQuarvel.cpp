#include "pos/prevenda/telas/DescontoQuarvel.h"

#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/prevenda/PreVenda.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDescontoQuarvel::TfrmDescontoQuarvel(Currency valorQuarvel, QWidget* parent)
    : QDialog(parent), rValorQuarvel(valorQuarvel), FLogica(valorQuarvel)
{
    setObjectName(QStringLiteral("frmDescontoQuarvel"));
    setWindowTitle(QStringLiteral("Desconto Pré Venda"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout();
    lblValorQuarvel = new QLabel(this);
    lblValorQuarvel->setObjectName(QStringLiteral("lblValorQuarvel"));
    lblValorComDesconto = new QLabel(this);
    lblValorComDesconto->setObjectName(QStringLiteral("lblValorComDesconto"));
    edtPercentual = new QLineEdit(FLogica.percentual, this);
    edtPercentual->setObjectName(QStringLiteral("edtPercentual"));
    edtValor = new QLineEdit(FLogica.valor, this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    f->addRow(QStringLiteral("Valor da Pré Venda"), lblValorQuarvel);
    f->addRow(QStringLiteral("Desconto %"), edtPercentual);
    f->addRow(QStringLiteral("Desconto R$"), edtValor);
    f->addRow(QStringLiteral("Valor com Desconto"), lblValorComDesconto);
    v->addLayout(f);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setAutoDefault(false);
    v->addWidget(btnConfirmar);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    for (QWidget* w :
         {static_cast<QWidget*>(edtPercentual), static_cast<QWidget*>(edtValor), static_cast<QWidget*>(btnConfirmar)})
        w->installEventFilter(this);
    rResultadoDesconto = valorQuarvel;
    lblValorQuarvel->setText(FLogica.TextoValorPreVenda());
    lblValorComDesconto->setText(FLogica.TextoValorPreVenda());
}

int TfrmDescontoQuarvel::Executar()
{
    edtPercentual->setFocus();
    edtPercentual->selectAll();
    return ServicoJanelas::Atual().Exibir(*this);
}

void TfrmDescontoQuarvel::Mostrar()
{
    edtPercentual->setText(FLogica.percentual);
    edtValor->setText(FLogica.valor);
    rResultadoDesconto = FLogica.ValorComDesconto();
    lblValorComDesconto->setText(FLogica.TextoValorComDesconto());
}

void TfrmDescontoQuarvel::edtPercentualExit()
{
    FLogica.valor = edtValor->text();
    FLogica.SairPercentual(edtPercentual->text());
    Mostrar();
}

void TfrmDescontoQuarvel::edtValorExit()
{
    FLogica.percentual = edtPercentual->text();
    FLogica.SairValor(edtValor->text());
    Mostrar();
}

void TfrmDescontoQuarvel::btnConfirmarClick()
{
    FLogica.percentual = edtPercentual->text();
    FLogica.valor = edtValor->text();
    try {
        rValorDesconto = FLogica.Confirmar();
    } catch (const EPreVenda& e) {
        TDialogo::Avisar(QStringLiteral("Desconto Pré Venda"), e.Message());
        edtValor->setFocus();
        return;
    }
    rResultadoDesconto = rValorQuarvel - rValorDesconto;
    accept();
}

void TfrmDescontoQuarvel::reject()
{
    // Esc discards whatever the boxes hold.
    rValorDesconto = TDescontoPreVenda::Cancelar();
    rResultadoDesconto = rValorQuarvel;
    QDialog::reject();
}

bool TfrmDescontoQuarvel::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (o == edtPercentual) edtPercentualExit();
        if (o == edtValor) edtValorExit();
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == btnConfirmar && enter) {
        btnConfirmarClick();
        return true;
    }
    if (o != edtPercentual && o != edtValor) return QDialog::eventFilter(o, e);
    if (enter) {
        if (o == edtPercentual) {
            edtValor->setFocus();
            edtValor->selectAll();
        } else {
            btnConfirmar->setFocus();
        }
        return true;
    }
    if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
        k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right ||
        k->key() == Qt::Key_Delete || k->key() == Qt::Key_Home || k->key() == Qt::Key_End || k->text().isEmpty())
        return QDialog::eventFilter(o, e);
    // Only digits and the comma are typed.
    const QString t = k->text();
    if (t.size() == 1 && (t.at(0).isDigit() || t.at(0) == QLatin1Char(','))) return QDialog::eventFilter(o, e);
    return true;
}
