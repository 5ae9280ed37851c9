/*
 * Collects an access key and accepts the dialog as soon as the key is complete. Each change of the
 * field goes through edtChaveChange, which strips what is not a digit, updates the counter and the
 * warning, and calls accept when Completa agrees. Pedir runs the dialog and hands over the digits.
 */
#include "backoffice/compras/telas/FrmChaveAcesso.h"

#include "common/ui/ServicoJanelas.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Also written out in the constructor's texts, which have to follow it.
constexpr int kDigitos = 44;
}

TfrmChaveAcesso::TfrmChaveAcesso(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChaveAcesso"));
    setWindowTitle(QStringLiteral("Chave de acesso"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Chave de acesso da NF-e"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    raiz->addWidget(titulo);
    raiz->addWidget(new QLabel(QStringLiteral("Digite ou bipe os 44 dígitos."), this));
    // No maximum length is set, so a pasted key with spaces arrives whole before it is stripped. A
    // 45th digit stays in the field too, showing "45 de 44" and leaving the button disabled.
    edtChave = new QLineEdit(this);
    edtChave->setObjectName(QStringLiteral("edtChave"));
    edtChave->setToolTip(QStringLiteral("44 dígitos"));
    edtChave->setPlaceholderText(QStringLiteral("44 dígitos"));
    raiz->addWidget(edtChave);
    lblContador = new QLabel(QStringLiteral("0 de 44"), this);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    raiz->addWidget(lblContador);
    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setStyleSheet(QStringLiteral("color: #C42B1C;"));
    raiz->addWidget(lblAviso);
    auto* ajuda = new QLabel(
        QStringLiteral("<b>ONDE ENCONTRAR</b><br>São os 44 números impressos no alto da DANFE, logo abaixo do código de barras.<br>"
                       "Aquele código de barras é a própria chave: um leitor comum de código de barras digita os 44 dígitos "
                       "sozinho — clique no campo acima e bipe.<br>Não confunda com o QR Code. Ele guarda um endereço de "
                       "consulta na internet, não a chave, e leitor comum não lê QR Code."),
        this);
    ajuda->setWordWrap(true);
    raiz->addWidget(ajuda);
    btnConsultar = new QPushButton(QStringLiteral("Consultar"), this);
    btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
    btnConsultar->setDefault(true);
    btnConsultar->setEnabled(false);
    raiz->addWidget(btnConsultar);
    connect(edtChave, &QLineEdit::textChanged, this, [this] { edtChaveChange(); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    edtChave->setFocus();
}

QString TfrmChaveAcesso::SoDigitos(const QString& texto)
{
    QString r;
    // Compares with the plain digits 0 to 9; QChar::isDigit would also let digits of other scripts
    // through.
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

bool TfrmChaveAcesso::Completa() const
{
    const QString d = SoDigitos(edtChave->text());
    // The length is tested first, so ValidarChave only receives strings of exactly 44 digits.
    return d.size() == kDigitos && FiscDFeUtil::ValidarChave(d);
}

void TfrmChaveAcesso::edtChaveChange()
{
    // Writing the stripped text back emits textChanged again; the nested call ends here and the
    // outer one goes on with `digitos`. Typing "3524 12" leaves "352412" and shows "6 de 44".
    if (FLimpando) return;
    const QString digitos = SoDigitos(edtChave->text());
    if (digitos != edtChave->text()) {
        FLimpando = true;
        edtChave->setText(digitos);
        edtChave->setCursorPosition(int(digitos.size()));
        FLimpando = false;
    }
    lblContador->setText(QStringLiteral("%1 de %2").arg(digitos.size()).arg(kDigitos));
    const bool ok = Completa();
    // A misread or mistyped key is caught here, before anything is asked of the tax authority.
    lblAviso->setText(digitos.size() == kDigitos && !ok ? QStringLiteral("Chave inválida: confira o dígito verificador.") : QString());
    btnConsultar->setEnabled(ok);
    // Closes without a click, which lets a scanner finish the entry; typing the last valid digit
    // does the same.
    if (ok) accept();
}

void TfrmChaveAcesso::btnConsultarClick()
{
    if (Completa()) accept();
}

bool TfrmChaveAcesso::Pedir(QString& aChave, QWidget* parent)
{
    TfrmChaveAcesso dlg(parent);
    const bool ok = ServicoJanelas::Atual().Exibir(dlg) == QDialog::Accepted && dlg.Completa();
    // Filled only on acceptance, so a key typed halfway and abandoned with Esc never reaches the
    // caller.
    aChave = ok ? SoDigitos(dlg.edtChave->text()) : QString();
    return ok;
}
