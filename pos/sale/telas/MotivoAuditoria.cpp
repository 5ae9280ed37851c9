/*
 * Asks the operator why a guarded operation is being done and returns the answer as one line of
 * text. The dialog only collects a list choice and a detail; PerguntarMotivo owns the rules,
 * showing the same dialog again until the input is acceptable or the user cancels.
 */
#include "pos/sale/telas/MotivoAuditoria.h"

#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QStringList& TfrmMotivoAuditoria::Motivos()
{
    // The order matters: entry 0 is preselected, and PerguntarMotivo treats the last entry as the
    // one that needs a detail. A new reason therefore goes before the last one.
    static const QStringList m = {QStringLiteral("Cliente desistiu da compra"),
                                  QStringLiteral("Erro de digitacao / operador"),
                                  QStringLiteral("Item / produto trocado"),
                                  QStringLiteral("Quantidade incorreta"),
                                  QStringLiteral("Preco incorreto"),
                                  QStringLiteral("Cupom / venda de teste"),
                                  QStringLiteral("Cliente sem saldo / desistencia no pagamento"),
                                  QStringLiteral("Outro (especificar no detalhe)")};
    return m;
}

TfrmMotivoAuditoria::TfrmMotivoAuditoria(const QString& titulo, const QString& pergunta, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMotivoAuditoria"));
    setWindowTitle(titulo);
    setFixedSize(440, 220);
    QFont f(QStringLiteral("Segoe UI"), 10);
    setFont(f);
    auto* lbl = new QLabel(pergunta, this);
    QFont negrito = f;
    negrito.setBold(true);
    lbl->setFont(negrito);
    lbl->setWordWrap(true);
    lbl->setGeometry(16, 14, 408, 34);
    cbMotivo = new QComboBox(this);
    cbMotivo->setObjectName(QStringLiteral("cbMotivo"));
    cbMotivo->addItems(Motivos());
    cbMotivo->setCurrentIndex(0);
    cbMotivo->setGeometry(16, 58, 408, 26);
    auto* det = new QLabel(QStringLiteral("Detalhe (opcional):"), this);
    det->setGeometry(16, 94, 408, 18);
    edtDetalhe = new QLineEdit(this);
    edtDetalhe->setObjectName(QStringLiteral("edtDetalhe"));
    // With 200 characters here, the longest reason (44) and the separator (3), the text reaches at
    // most 247, within the 255 that PerguntarMotivo keeps.
    edtDetalhe->setMaxLength(200);
    edtDetalhe->setGeometry(16, 114, 408, 26);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setGeometry(232, 168, 90, 32);
    btnConfirmar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setGeometry(332, 168, 90, 32);
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> PerguntarMotivo(const QString& titulo, const QString& pergunta, QWidget* parent)
{
    // Built once, outside the loop, so the chosen reason and typed detail are still there when the
    // window is shown again.
    TfrmMotivoAuditoria dlg(titulo, pergunta, parent);
    for (;;) {
        const int r = ServicoJanelas::Atual().Exibir(dlg);
        if (r != QDialog::Accepted) return std::nullopt;
        const QString motivo = dlg.cbMotivo->currentText().trimmed();
        const QString detalhe = dlg.edtDetalhe->text().trimmed();
        // The detail is already trimmed, so one made only of spaces is refused as empty.
        if (motivo.compare(TfrmMotivoAuditoria::Motivos().last(), Qt::CaseInsensitive) == 0 && detalhe.isEmpty()) {
            TDialogo::Avisar(TDialogo::TituloAplicacao(), QStringLiteral("Descreva o motivo no campo Detalhe."));
            dlg.edtDetalhe->setFocus();
            continue;
        }
        QString texto = motivo;
        if (!detalhe.isEmpty()) texto += QStringLiteral(" - ") + detalhe;
        // A guard for longer lists or details. "Preco incorreto" with detail "etiqueta" gives
        // "Preco incorreto - etiqueta"; without a detail the reason stands alone.
        return texto.left(255);
    }
}
