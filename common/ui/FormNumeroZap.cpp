/*
 * Asks for the WhatsApp number to send to, and whether a document is to be printed, sent or
 * dropped. TJanelasWhatsAppQt is the way in: each question goes either to the base class or to a
 * dialog shown through ServicoJanelas, and the dialog's result becomes the answer. In the number
 * dialog each text change passes through AoMudarTexto, which keeps the hint and the Enviar button
 * in step with the digits. A dialog that is not accepted yields no number, or the cancel choice.
 */
#include "common/ui/FormNumeroZap.h"

#include "common/ui/Dialogo.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The windows are shown when the program's dialogs are the Qt ones; an automatic or scripted
// dialog service (a run without a user, a test) answers the questions itself.
bool dialogosQt()
{
    // The pointer form of dynamic_cast gives nullptr for another kind of service instead of
    // throwing, and a class derived from ServicoDialogoQt also passes.
    return dynamic_cast<ServicoDialogoQt*>(&ServicoDialogo::Atual()) != nullptr;
}

// Sets the colour in both the palette and the style sheet. The sheet replaces any the label had,
// so a later call simply overrides the earlier colour; QColor(0, 128, 0) becomes "color:#008000".
void cor(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    l->setStyleSheet(QStringLiteral("color:%1").arg(c.name()));
}

} // namespace

TFormNumeroZap::TFormNumeroZap(const QString& aTitulo, const QString& aSugestao, const QString& aContexto,
                               QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNumeroZap"));
    setWindowTitle(QStringLiteral("Enviar por WhatsApp"));
    setFixedSize(460, 250);

    auto* titulo = new QLabel(aTitulo, this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    titulo->setGeometry(24, 20, 410, 24);
    QFont f = titulo->font();
    f.setPointSize(12);
    f.setBold(true);
    titulo->setFont(f);

    auto* contexto = new QLabel(aContexto, this);
    contexto->setObjectName(QStringLiteral("lblContexto"));
    contexto->setGeometry(24, 46, 410, 18);
    cor(contexto, Qt::gray);

    FLblDica = new QLabel(QStringLiteral("WhatsApp do cliente"), this);
    FLblDica->setObjectName(QStringLiteral("FLblDica"));
    FLblDica->setGeometry(24, 78, 410, 18);

    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("FEdit"));
    FEdit->setGeometry(24, 98, 412, 34);
    QFont fe = FEdit->font();
    fe.setPointSize(14);
    FEdit->setFont(fe);
    FEdit->setMaxLength(13);
    FEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FEdit));
    // Cut to the same 13 characters as the maximum length, so a longer suggestion shows its first
    // 13. The validator keeps typed characters to digits.
    FEdit->setText(aSugestao.left(13));

    FLblEstado = new QLabel(this);
    FLblEstado->setObjectName(QStringLiteral("FLblEstado"));
    FLblEstado->setGeometry(24, 138, 412, 18);

    auto* rodape = new QFrame(this);
    rodape->setObjectName(QStringLiteral("pnlBotoes"));
    rodape->setFrameShape(QFrame::NoFrame);
    // The bar takes the bottom 62 of the 250 pixels, from y = 188. Button positions are relative
    // to it: Cancelar ends at 316 + 120 = 436, level with the right edge of the edit box at 24 +
    // 412.
    rodape->setGeometry(0, 250 - 62, 460, 62);

    FBtnOk = new QPushButton(QStringLiteral("Enviar"), rodape);
    FBtnOk->setObjectName(QStringLiteral("FBtnOk"));
    FBtnOk->setGeometry(190, 14, 120, 34);
    FBtnOk->setDefault(true);
    connect(FBtnOk, &QPushButton::clicked, this, &QDialog::accept);

    FBtnCancelar = new QPushButton(QStringLiteral("Cancelar"), rodape);
    FBtnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    FBtnCancelar->setGeometry(316, 14, 120, 34);
    // Keeps Cancelar from becoming the default button when it gets the focus, so Enter still goes
    // to Enviar; Esc is the key for cancelling.
    FBtnCancelar->setAutoDefault(false);
    connect(FBtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Connected after the suggestion is set, when the state label and both buttons exist. The
    // signal for that first text has therefore been missed, and the direct call that follows sets
    // the initial hint and button state.
    connect(FEdit, &QLineEdit::textChanged, this, &TFormNumeroZap::AoMudarTexto);
    AoMudarTexto();
    FEdit->setFocus();
}

// The constructor is private, so outside code gets the dialog here, on the heap. A caller may hold
// it in a smart pointer even when it has a parent, since a deleted QObject removes itself from its
// parent.
TFormNumeroZap* TFormNumeroZap::CriarDialogo(const QString& aTitulo, const QString& aSugestao,
                                             const QString& aContexto, QWidget* parent)
{
    return new TFormNumeroZap(aTitulo, aSugestao, aContexto, parent);
}

QString TFormNumeroZap::Digitado() const
{
    return TWhatsApp::SoDigitos(FEdit->text());
}

// Sorts the digits into empty, acceptable and unacceptable, and enables Enviar only for the
// acceptable case. This is the check that stands between the typed text and an accepted dialog.
void TFormNumeroZap::AoMudarTexto()
{
    const QString d = Digitado();
    if (d.isEmpty()) {
        FLblEstado->setText(QStringLiteral("Informe o DDD e o numero, somente numeros."));
        cor(FLblEstado, Qt::gray);
        FBtnOk->setEnabled(false);
    } else if (TWhatsApp::FoneValido(d)) {
        // The server state changes only the wording and colour of the hint; Enviar is enabled
        // either way, because a message can wait in the queue. The state is read again on each
        // change of the text, not while the text stands still.
        const bool ativo = TWhatsApp::ServidorAtivo();
        FLblEstado->setText(ativo ? QStringLiteral("Talvane conectado - a mensagem sai em instantes.")
                                  : QStringLiteral("Talvane fechado - entra na fila e sai quando abrir."));
        cor(FLblEstado, ativo ? QColor(0, 128, 0) : QColor(128, 0, 0));
        FBtnOk->setEnabled(true);
    } else {
        FLblEstado->setText(QStringLiteral("Numero incompleto - ex.: 48999998888"));
        cor(FLblEstado, QColor(128, 0, 0));
        FBtnOk->setEnabled(false);
    }
}

void TFormNumeroZap::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter sends only when the number is acceptable.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !FBtnOk->isEnabled()) return;
    QDialog::keyPressEvent(e);
}

// Offers the three choices as command links. Closing the window by other means leaves FEscolha at
// its initial ddCancelar.
TFormDestinoDocumento::TFormDestinoDocumento(const QString& aTitulo, const QString& aPergunta, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDestinoDocumento"));
    setWindowTitle(aTitulo);
    auto* raiz = new QVBoxLayout(this);
    auto* pergunta = new QLabel(aPergunta, this);
    pergunta->setObjectName(QStringLiteral("lblPergunta"));
    QFont f = pergunta->font();
    f.setPointSize(12);
    f.setBold(true);
    pergunta->setFont(f);
    raiz->addWidget(pergunta);
    auto* texto = new QLabel(QStringLiteral("Escolha o que fazer com o documento."), this);
    texto->setObjectName(QStringLiteral("lblTexto"));
    raiz->addWidget(texto);
    // The button pointer is taken by reference so that the class member itself is filled in. The
    // click handler copies d, because the parameter is gone by the time the user clicks.
    const auto link = [&](QCommandLinkButton*& b, const char* nome, const QString& rotulo, const QString& dica,
                          TDestinoDocumento d) {
        b = new QCommandLinkButton(rotulo, dica, this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QCommandLinkButton::clicked, this, [this, d] { Escolher(d); });
        raiz->addWidget(b);
    };
    link(btnImprimir, "btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprime na impressora do caixa, como de costume"),
         TDestinoDocumento::ddImprimir);
    link(btnWhatsApp, "btnWhatsApp", QStringLiteral("Enviar por WhatsApp"),
         QStringLiteral("Manda o documento em PDF para o WhatsApp do cliente"), TDestinoDocumento::ddWhatsApp);
    link(btnCancelar, "btnCancelar", QStringLiteral("Cancelar"), QStringLiteral("Nao imprime e nao envia"),
         TDestinoDocumento::ddCancelar);
    // Default and focus both go to printing, so Enter right after opening picks it.
    btnImprimir->setDefault(true);
    btnImprimir->setFocus();
}

// Stores the choice before closing, as the caller reads it once the dialog has ended. Printing and
// sending both accept, so the dialog result alone does not tell them apart; Escolha does.
void TFormDestinoDocumento::Escolher(TDestinoDocumento d)
{
    FEscolha = d;
    if (d == TDestinoDocumento::ddCancelar)
        reject();
    else
        accept();
}

std::optional<QString> TJanelasWhatsAppQt::PedirNumero(const QString& titulo, const QString& sugestao,
                                                       const QString& contexto)
{
    if (!dialogosQt()) return TJanelasWhatsApp::PedirNumero(titulo, sugestao, contexto);
    // The unique_ptr destroys the dialog on both ways out, and the digits are returned as a
    // separate string before that happens.
    std::unique_ptr<TFormNumeroZap> f(TFormNumeroZap::CriarDialogo(titulo, sugestao, contexto, QApplication::activeWindow()));
    if (ServicoJanelas::Atual().Exibir(*f) != QDialog::Accepted) return std::nullopt;
    return f->Digitado();
}

TDestinoDocumento TJanelasWhatsAppQt::PerguntarDestino(const QString& titulo, const QString& pergunta)
{
    if (!dialogosQt()) return TJanelasWhatsApp::PerguntarDestino(titulo, pergunta);
    TFormDestinoDocumento f(titulo, pergunta, QApplication::activeWindow());
    // Anything but an accepted dialog counts as a cancel, whatever FEscolha holds.
    if (ServicoJanelas::Atual().Exibir(f) != QDialog::Accepted) return TDestinoDocumento::ddCancelar;
    return f.Escolha();
}

void TJanelasWhatsAppQt::Instalar()
{
    // Ownership of the new instance passes to the service through the unique_ptr; this class keeps
    // no pointer to it.
    TServico<TJanelasWhatsApp>::Instalar(std::make_unique<TJanelasWhatsAppQt>());
}
