/*
 * Builds the simulator's window and passes its events to FLogica, which holds the learned layout.
 * Identificar shows the answer lines and enables the apply button after a success; applying copies
 * the result into FAplicacao and closes the window. Executar wraps this into one call that returns
 * the result by value.
 */
#include "pos/entry/telas/FormSimuladorEtiqueta.h"

#include "common/ui/ServicoJanelas.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

TFormSimuladorEtiqueta::TFormSimuladorEtiqueta(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Identificador de Etiqueta de Balanca"));
    setFixedSize(540, 348);
    auto rotulo = [this](const QString& texto, int x, int y, int w, int h) {
        auto* l = new QLabel(texto, this);
        l->setGeometry(x, y, w, h);
        return l;
    };
    QLabel* titulo = rotulo(QStringLiteral("Identificador de etiqueta de balanca"), 16, 12, 508, 19);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(10);
    titulo->setFont(f);
    QLabel* sub = rotulo(
        QStringLiteral("Pegue uma etiqueta REAL e digite o que esta impresso nela -- o sistema descobre o layout."), 16,
        34, 508, 16);
    sub->setStyleSheet(QStringLiteral("color: grey"));
    rotulo(QStringLiteral("Codigo da etiqueta (13 digitos):"), 16, 60, 260, 16);
    edtCodigo = new QLineEdit(this);
    edtCodigo->setGeometry(16, 78, 508, 24);
    // Text longer than the 13 digits of a label is cut by the field itself.
    edtCodigo->setMaxLength(13);
    rotulo(QStringLiteral("Valor R$ na etiqueta:"), 16, 110, 118, 16);
    edtValor = new QLineEdit(this);
    edtValor->setGeometry(16, 128, 110, 24);
    rotulo(QStringLiteral("Peso (kg) na etiqueta:"), 140, 110, 118, 16);
    edtPeso = new QLineEdit(this);
    edtPeso->setGeometry(140, 128, 110, 24);
    btnIdentificar = new QPushButton(QStringLiteral("Identificar"), this);
    btnIdentificar->setGeometry(272, 127, 160, 26);
    // Push buttons in a QDialog are auto-default; turning that off here and on the apply button
    // keeps Enter in a text field from clicking them.
    btnIdentificar->setAutoDefault(false);
    mResultado = new QPlainTextEdit(this);
    mResultado->setGeometry(16, 160, 508, 130);
    mResultado->setReadOnly(true);
    mResultado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Consolas"), 9);
    // The hint makes Qt pick another fixed-pitch font where the named one is missing, so the
    // padded columns of the result stay aligned.
    mono.setStyleHint(QFont::Monospace);
    mResultado->setFont(mono);
    mResultado->setBackgroundRole(QPalette::Button);
    mResultado->setPlainText(TSimuladorEtiqueta::LinhasIniciais().join(QLatin1Char('\n')));
    btnAplicar = new QPushButton(QStringLiteral("Aplicar esta configuracao"), this);
    btnAplicar->setGeometry(16, 300, 300, 32);
    // There is nothing to apply until an identification succeeds.
    btnAplicar->setEnabled(false);
    btnAplicar->setAutoDefault(false);
    connect(btnIdentificar, &QPushButton::clicked, this, &TFormSimuladorEtiqueta::btnIdentificarClick);
    connect(btnAplicar, &QPushButton::clicked, this, &TFormSimuladorEtiqueta::btnAplicarClick);
    if (QScreen* tela = QGuiApplication::primaryScreen()) move(tela->geometry().center() - rect().center());
}

void TFormSimuladorEtiqueta::btnIdentificarClick()
{
    const QStringList linhas = FLogica.Identificar(edtCodigo->text(), edtValor->text(), edtPeso->text());
    mResultado->setPlainText(linhas.join(QLatin1Char('\n')));
    // A failed attempt disables the button again, even after an earlier success. Editing a field
    // does not touch it: what gets applied is the layout of the last identification, not the texts
    // now in the fields.
    btnAplicar->setEnabled(FLogica.TemConfig());
}

void TFormSimuladorEtiqueta::btnAplicarClick()
{
    if (!FLogica.Aplicar()) return;
    // FAplicacao is filled here and nowhere else, so closing the window any other way leaves its
    // default, with Aplicar false.
    FAplicacao = FLogica.Aplicacao();
    accept();
}

TAplicacaoEtiqueta TFormSimuladorEtiqueta::Executar()
{
    // The window lives on the stack; its result is copied out before it is destroyed, which also
    // frees the child widgets.
    TFormSimuladorEtiqueta f;
    ServicoJanelas::Atual().Exibir(f);
    return f.Resultado();
}
