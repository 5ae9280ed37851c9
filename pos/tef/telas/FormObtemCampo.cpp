/*
 * Modal dialog that reads one typed value under a character class, length limits and an optional
 * mask. Keys pass through eventFilter, which drops or upper-cases them; the changed text reaches
 * edtRespostaChange, which rewrites it as money or in mask form; Resposta() turns it back into the
 * plain value that the length checks measure. Type, mask and limits have to be set before showing,
 * since showEvent derives the opening text and absent limits from them.
 */
#include "pos/tef/telas/FormObtemCampo.h"

#include "common/base/ServicoDialogo.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TFormObtemCampo::TFormObtemCampo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormObtemCampo"));
    setWindowTitle(QStringLiteral("Entre com a Informação"));
    setMinimumSize(420, 170);
    auto* layout = new QVBoxLayout(this);
    pTitulo = new QFrame(this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    auto* lp = new QVBoxLayout(pTitulo);
    lTitulo = new QLabel(pTitulo);
    lTitulo->setObjectName(QStringLiteral("lTitulo"));
    lTitulo->setWordWrap(true);
    lp->addWidget(lTitulo);
    layout->addWidget(pTitulo);
    edtResposta = new QLineEdit(this);
    edtResposta->setObjectName(QStringLiteral("edtResposta"));
    edtResposta->installEventFilter(this);
    layout->addWidget(edtResposta);
    auto* lb = new QHBoxLayout;
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btVoltar->setObjectName(QStringLiteral("btVoltar"));
    lb->addStretch();
    lb->addWidget(btOk);
    lb->addWidget(btCancel);
    lb->addWidget(btVoltar);
    layout->addLayout(lb);
    connect(btOk, &QPushButton::clicked, this, &TFormObtemCampo::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btVoltar, &QPushButton::clicked, this, [this] { done(mrRetry); });
    connect(edtResposta, &QLineEdit::textChanged, this, [this] { edtRespostaChange(); });
    resize(420, 170);
}

QString TFormObtemCampo::Titulo() const
{
    return lTitulo->text();
}

void TFormObtemCampo::SetTitulo(const QString& titulo)
{
    lTitulo->setText(titulo);
    // Each carriage return in the title makes the dialog one text line taller.
    const int linhas = int(titulo.count(QLatin1Char('\r')));
    if (linhas > 0) resize(width(), height() + linhas * QFontMetrics(lTitulo->font()).height());
}

void TFormObtemCampo::SetMascara(const QString& mascara)
{
    // Both @ and * mark a typed position; storing only * lets the other methods test for one
    // character.
    QString m = mascara;
    m.replace(QLatin1Char('@'), QLatin1Char('*'));
    fMascara = m;
}

bool TFormObtemCampo::Ocultar() const
{
    return edtResposta->echoMode() == QLineEdit::Password;
}

void TFormObtemCampo::SetOcultar(bool ocultar)
{
    edtResposta->setEchoMode(ocultar ? QLineEdit::Password : QLineEdit::Normal);
}

QString TFormObtemCampo::AplicarMascara(const QString& mascara, const QString& bruto)
{
    QString saida;
    int b = 0;
    for (int i = 0; i < mascara.size() && b < bruto.size(); ++i) {
        if (mascara[i] == QLatin1Char('*'))
            saida += bruto[b++];
        else
            saida += mascara[i];
    }
    // Typed text beyond the mask is kept; the length limits refuse it.
    saida += bruto.mid(b);
    return saida;
}

QString TFormObtemCampo::RemoverMascara(const QString& mascara, const QString& texto)
{
    QString saida;
    int m = 0;
    for (const QChar c : texto) {
        while (m < mascara.size() && mascara[m] != QLatin1Char('*') && c != mascara[m]) ++m; // a literal the text lacks
        if (m < mascara.size() && mascara[m] != QLatin1Char('*') && c == mascara[m]) {
            ++m; // the mask's own literal
            continue;
        }
        saida += c;
        if (m < mascara.size()) ++m;
    }
    return saida;
}

qint64 TFormObtemCampo::Centavos() const
{
    QString digitos;
    for (const QChar c : edtResposta->text())
        if (c.isDigit()) digitos += c;
    // 17 digits fit in a qint64; a longer run could overflow, and toLongLong() would then return
    // 0.
    digitos = digitos.right(17);
    return digitos.isEmpty() ? 0 : digitos.toLongLong();
}

QString TFormObtemCampo::Resposta() const
{
    if (EhValor()) {
        const qint64 c = Centavos();
        // A point and two decimals whatever the locale: 5 cents give 0.05 and 123456 give 1234.56.
        return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    }
    if (!fMascara.isEmpty()) return RemoverMascara(fMascara, edtResposta->text());
    return edtResposta->text();
}

void TFormObtemCampo::SetResposta(const QString& resposta)
{
    edtResposta->setText(resposta);
}

void TFormObtemCampo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    if (EhValor()) {
        edtResposta->setText(fTipoCampo == tcoCurrency ? QStringLiteral("R$ 0,00") : QStringLiteral("0,00"));
        edtResposta->setCursorPosition(int(edtResposta->text().size()));
        edtResposta->deselect();
        // The limit counts digits, while Resposta() also holds the decimal point: a limit of 8
        // becomes 9, which admits 123456.78.
        if (FTamanhoMaximo > 0) ++FTamanhoMaximo;
    } else {
        if (!fMascara.isEmpty()) {
            const int posicoes = int(fMascara.count(QLatin1Char('*')));
            if (FTamanhoMaximo == 0) FTamanhoMaximo = posicoes;
            if (FTamanhoMinimo == 0) FTamanhoMinimo = posicoes;
        }
    }
    edtResposta->setFocus();
}

void TFormObtemCampo::edtRespostaChange()
{
    // setText() below emits textChanged again; the flag stops the handler from re-entering itself.
    if (fAjustando) return;
    fAjustando = true;
    if (EhValor()) {
        // The whole text is reread as a count of cents, so digits push in from the right: 5 typed
        // after R$ 0,00 is read as 5 cents and shown as R$ 0,05; a following 1 gives R$ 0,51.
        const qint64 c = Centavos();
        QLocale br(QLocale::Portuguese, QLocale::Brazil);
        if (fTipoCampo == tcoDecimal) br.setNumberOptions(QLocale::OmitGroupSeparator);
        const QString inteiro = br.toString(c / 100);
        QString texto = inteiro + QLatin1Char(',') + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
        if (fTipoCampo == tcoCurrency) texto = QStringLiteral("R$ ") + texto;
        edtResposta->setText(texto);
        edtResposta->setCursorPosition(int(texto.size()));
    } else if (!fMascara.isEmpty()) {
        // The mask is taken off first, or the literals already in the field would be taken for
        // typed text.
        const QString texto = AplicarMascara(fMascara, RemoverMascara(fMascara, edtResposta->text()));
        edtResposta->setText(texto);
        edtResposta->setCursorPosition(int(texto.size()));
    }
    fAjustando = false;
}

bool TFormObtemCampo::eventFilter(QObject* obj, QEvent* e)
{
    if (obj != edtResposta || e->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int tecla = k->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (FTamanhoMinimo > 0 && Resposta().size() < FTamanhoMinimo) return true; // swallowed while too short
        return QDialog::eventFilter(obj, e);
    }
    if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Escape) return QDialog::eventFilter(obj, e);
    const QString texto = k->text();
    if (texto.isEmpty() || !texto[0].isPrint()) return QDialog::eventFilter(obj, e); // navigation and editing keys
    const QChar c = texto[0];
    QString aceito;
    switch (fTipoCampo) {
    case tcoNumeric:
    case tcoCurrency:
    case tcoDecimal:
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) aceito = c;
        break;
    case tcoAlfa:
        if (c.isLetter()) aceito = c.toUpper();
        break;
    case tcoAlfaNum:
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.isLetter()) aceito = c.toUpper();
        break;
    case tcoString:
        aceito = c;
        break;
    }
    if (aceito.isEmpty()) return true;
    // Measured on Resposta(), so mask literals use up none of the limit.
    if (FTamanhoMaximo > 0 && Resposta().size() >= FTamanhoMaximo) return true;
    // An unchanged character reaches the field through the key event itself. An upper-cased one is
    // inserted here and the event swallowed, or the field would add the lower-case letter as well.
    if (aceito == texto) return QDialog::eventFilter(obj, e);
    edtResposta->insert(aceito);
    return true;
}

void TFormObtemCampo::btOkClick()
{
    // Checks the limits again, for text that came in without key presses, such as an initial
    // value.
    const int tamanho = int(Resposta().size());
    if (tamanho < FTamanhoMinimo) {
        TDialogo::Mensagem(QStringLiteral("O Tamanho Mínimo para este campo e: %1").arg(FTamanhoMinimo));
        edtResposta->setFocus();
        return;
    }
    if (FTamanhoMaximo > 0 && tamanho > FTamanhoMaximo) {
        TDialogo::Mensagem(QStringLiteral("O Tamanho Maximo para este campo e: %1").arg(FTamanhoMaximo));
        edtResposta->setFocus();
        return;
    }
    done(mrOk);
}
