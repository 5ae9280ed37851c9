/*
 * Asks for the reason of a cancellation and lets the dialog close as accepted only while the
 * trimmed text is not empty. Each text change goes through mmMotivoChange, which cuts the text,
 * refreshes the counter and enables the button. The button and Enter both end in
 * btnConfirmarClick, and Pedir wraps the whole exchange for callers.
 */
#include "backoffice/compras/telas/FrmCancelaCompra.h"

#include "common/ui/ServicoJanelas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Counted in QString units, so a character outside the basic plane takes two. The counter's first
// text in the constructor repeats this number and has to change with it.
constexpr int kMaximo = 200;
}

TfrmCancelaCompra::TfrmCancelaCompra(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCancelaCompra"));
    setWindowTitle(QStringLiteral("Cancelar compra"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Cancelar a compra"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    raiz->addWidget(titulo);
    raiz->addWidget(new QLabel(QStringLiteral("O motivo fica gravado na compra, com quem cancelou e quando."), this));
    mmMotivo = new QPlainTextEdit(this);
    mmMotivo->setObjectName(QStringLiteral("mmMotivo"));
    // Tab leaves the field instead of entering a tab character, so the button can be reached from
    // the keyboard.
    mmMotivo->setTabChangesFocus(true);
    mmMotivo->installEventFilter(this);
    raiz->addWidget(mmMotivo);
    lblContador = new QLabel(QStringLiteral("0 de 200"), this);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    raiz->addWidget(lblContador);
    auto* ajuda = new QLabel(
        QStringLiteral("<b>O QUE O CANCELAMENTO DESFAZ</b><br>"
                       "Devolve ao fornecedor a quantidade que entrou: estoque, grade e uma linha no kardex.<br>"
                       "O custo e o preço de venda dos produtos voltam ao valor que tinham antes desta compra.<br>"
                       "Apaga os títulos ainda em aberto no contas a pagar e tira do caixa a entrada paga em dinheiro.<br>"
                       "Tudo numa operação só: se qualquer passo falhar, nada é alterado.<br><br>"
                       "Parcela já baixada bloqueia o cancelamento — estorne a baixa no contas a pagar antes. Uma compra "
                       "cancelada pode ser reaberta pelo F3 · Alterar, que devolve o estoque.<br><br>ESC fecha sem cancelar nada."),
        this);
    ajuda->setWordWrap(true);
    raiz->addWidget(ajuda);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar cancelamento"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setDefault(true);
    btnConfirmar->setEnabled(false);
    raiz->addWidget(btnConfirmar);
    connect(mmMotivo, &QPlainTextEdit::textChanged, this, [this] { mmMotivoChange(); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    mmMotivo->setFocus();
}

QString TfrmCancelaCompra::Motivo() const
{
    return mmMotivo->toPlainText().trimmed();
}

void TfrmCancelaCompra::mmMotivoChange()
{
    // setPlainText below emits textChanged again; the flag stops that nested call from cutting and
    // counting a second time.
    if (m_cortando) return;
    const QString texto = mmMotivo->toPlainText();
    if (texto.size() > kMaximo) {
        m_cortando = true;
        mmMotivo->setPlainText(texto.left(kMaximo));
        // setPlainText puts the cursor back at the start, so it is moved to the end for typing to
        // go on there.
        mmMotivo->moveCursor(QTextCursor::End);
        m_cortando = false;
    }
    // The counter shows the trimmed length, while the cut works on the raw text: "  erro " counts
    // as 4 of 200.
    lblContador->setText(QStringLiteral("%1 de %2").arg(Motivo().size()).arg(kMaximo));
    btnConfirmar->setEnabled(!Motivo().isEmpty());
}

void TfrmCancelaCompra::btnConfirmarClick()
{
    if (!Motivo().isEmpty()) accept();
}

bool TfrmCancelaCompra::eventFilter(QObject* o, QEvent* e)
{
    if (o == mmMotivo && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter confirms instead of starting a new line.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btnConfirmarClick();
            // The key is consumed even when the reason is empty, so Enter neither closes the
            // dialog nor adds a line.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TfrmCancelaCompra::Pedir(QString& aMotivo, QWidget* parent)
{
    TfrmCancelaCompra dlg(parent);
    const bool ok = ServicoJanelas::Atual().Exibir(dlg) == QDialog::Accepted && !dlg.Motivo().isEmpty();
    aMotivo = ok ? dlg.Motivo() : QString();
    return ok;
}
