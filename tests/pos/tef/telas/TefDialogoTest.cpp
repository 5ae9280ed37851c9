// The operator's prompt dialogs of a TEF operation, driven by key events offscreen.
#include "common/base/ServicoDialogo.h"
#include "common/base/Ambiente.h"
#include "pos/tef/telas/FormExibeMensagem.h"
#include "pos/tef/telas/FormMenuTEF.h"
#include "pos/tef/telas/FormObtemCampo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sends press and release straight to the widget, without the event queue, so the effects are
// visible as soon as this returns. The events live on the stack because sendEvent does not take
// ownership. The widget must survive the press, even when that press closes its dialog.
void Tecla(QWidget* w, int tecla, const QString& texto = {})
{
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &release);
}

// Builds the key code from the character: 'c' is Key_A + 2, while a digit's Unicode value is
// already its Qt key code. The text keeps its original case. Use only unaccented letters, since
// others would fall outside the A to Z key codes.
void Digitar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        const int tecla = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        Tecla(w, tecla, QString(c));
    }
}

// Swaps in a recording dialog service for the life of the object and puts the earlier one back on
// destruction. The pointer roteiro does not own the service and is valid only while this object
// lives.
class DialogosRoteiro
{
public:
    DialogosRoteiro()
    {
        auto s = std::make_unique<ServicoDialogoRoteiro>();
        // Taken before the move below, which leaves s empty.
        roteiro = s.get();
        anterior = ServicoDialogo::Instalar(std::move(s));
    }
    ~DialogosRoteiro() { ServicoDialogo::Instalar(std::move(anterior)); }
    ServicoDialogoRoteiro* roteiro;
    std::unique_ptr<ServicoDialogo> anterior;
};

} // namespace

// Each @ of the mask becomes a position to fill, shown as *, and the slash stays fixed. Four
// positions set both the minimum and the maximum to 4. The screen shows 12/25, while the answer is
// 1225 without the slash.
TEST(TefDialogoCampo, MascaraPreencheAsPosicoesEDevolveSoOQueFoiDigitado)
{
    TFormObtemCampo f;
    f.SetMascara(QStringLiteral("@@/@@"));
    EXPECT_EQ(f.Mascara(), QStringLiteral("**/**"));
    f.show();
    EXPECT_EQ(f.FTamanhoMaximo, 4);
    EXPECT_EQ(f.FTamanhoMinimo, 4);
    Digitar(f.edtResposta, QStringLiteral("12259")); // the fifth digit is beyond the mask
    EXPECT_EQ(f.edtResposta->text(), QStringLiteral("12/25"));
    EXPECT_EQ(f.Resposta(), QStringLiteral("1225"));
    f.btOk->click();
    EXPECT_EQ(f.result(), mrOk);
}

// Digits enter as cents from the right: 1234 shows R$ 12,34 and answers 12.34. The answer has a
// decimal point and no thousands separator, whatever the screen shows. The decimal kind shows
// neither the currency sign nor the grouping, and a letter is dropped: 1a2 gives 0.12.
TEST(TefDialogoCampo, ValoresEnchemPelaDireita)
{
    struct Caso
    {
        TTipoCampo tipo;
        QString digitos, tela, resposta;
    };
    const Caso casos[] = {
        {tcoCurrency, QStringLiteral("1234"), QStringLiteral("R$ 12,34"), QStringLiteral("12.34")},
        {tcoCurrency, QStringLiteral("123456"), QStringLiteral("R$ 1.234,56"), QStringLiteral("1234.56")},
        {tcoDecimal, QStringLiteral("123456"), QStringLiteral("1234,56"), QStringLiteral("1234.56")},
        {tcoCurrency, QStringLiteral("1a2"), QStringLiteral("R$ 0,12"), QStringLiteral("0.12")},
    };
    for (const Caso& c : casos) {
        TFormObtemCampo f;
        f.fTipoCampo = c.tipo;
        f.show();
        // Before a key is pressed, a value field already answers zero, not an empty text.
        EXPECT_EQ(f.Resposta(), QStringLiteral("0.00"));
        Digitar(f.edtResposta, c.digitos);
        EXPECT_EQ(f.edtResposta->text(), c.tela) << c.digitos.toStdString();
        EXPECT_EQ(f.Resposta(), c.resposta) << c.digitos.toStdString();
        Tecla(f.edtResposta, Qt::Key_Backspace);
    }
}

TEST(TefDialogoCampo, ClassesDeCaracteres)
{
    struct Caso
    {
        TTipoCampo tipo;
        QString digitado, resposta;
    };
    // The two alphabetic kinds turn letters into capitals and drop what does not belong: ab1c
    // gives ABC. The plain string kind keeps both case and digits.
    const Caso casos[] = {
        {tcoAlfaNum, QStringLiteral("abc1"), QStringLiteral("ABC1")},
        {tcoAlfa, QStringLiteral("ab1c"), QStringLiteral("ABC")},
        {tcoNumeric, QStringLiteral("1a2b"), QStringLiteral("12")},
        {tcoString, QStringLiteral("aB1"), QStringLiteral("aB1")},
    };
    for (const Caso& c : casos) {
        TFormObtemCampo f;
        f.fTipoCampo = c.tipo;
        f.show();
        Digitar(f.edtResposta, c.digitado);
        EXPECT_EQ(f.Resposta(), c.resposta) << c.digitado.toStdString();
    }
}

TEST(TefDialogoCampo, TamanhoMinimoSeguraEnterEOK)
{
    // Records the warning about the length instead of showing it, which would block the test.
    DialogosRoteiro d;
    TFormObtemCampo f;
    f.FTamanhoMinimo = 4;
    f.fTipoCampo = tcoNumeric;
    f.show();
    Digitar(f.edtResposta, QStringLiteral("123"));
    // With three of the four characters typed, neither Enter nor OK closes the form, and the two
    // attempts together leave a single message.
    Tecla(f.edtResposta, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    f.btOk->click();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(d.roteiro->registros.size(), 1);
    EXPECT_EQ(d.roteiro->registros[0].texto, QStringLiteral("O Tamanho Mínimo para este campo e: 4"));
    // The fourth digit is added to the three kept from before, so Enter now accepts 1234.
    Digitar(f.edtResposta, QStringLiteral("4"));
    Tecla(f.edtResposta, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrOk);
    EXPECT_EQ(f.Resposta(), QStringLiteral("1234"));
}

TEST(TefDialogoCampo, MaximoRecusaOExcessoEBotoesDevolvemSeusResultados)
{
    TFormObtemCampo f;
    f.FTamanhoMaximo = 3;
    f.show();
    Digitar(f.edtResposta, QStringLiteral("abcd"));
    EXPECT_EQ(f.Resposta(), QStringLiteral("abc"));
    f.btVoltar->click();
    EXPECT_EQ(f.result(), mrRetry);
    // A second form, because the first already ended with its own result.
    TFormObtemCampo g;
    g.SetOcultar(true);
    g.show();
    EXPECT_EQ(g.edtResposta->echoMode(), QLineEdit::Password);
    g.btCancel->click();
    EXPECT_EQ(g.result(), mrCancel);
}

TEST(TefDialogoMenu, DigitoEscolheEConfirma)
{
    TFormMenuTEF m;
    m.SetOpcoes({QStringLiteral("1 - Crédito"), QStringLiteral("2 - Débito")});
    // With shortcuts on, pressing 2 selects the second option (index 1) and closes the menu with
    // OK in the same key press.
    m.FUsaTeclasDeAtalho = true;
    m.show();
    EXPECT_EQ(m.ItemSelecionado(), 0);
    EXPECT_TRUE(m.isVisible());
    Tecla(m.lbOpcoes, Qt::Key_2, QStringLiteral("2"));
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.result(), mrOk);
    EXPECT_EQ(m.ItemSelecionado(), 1);
}

// Shortcuts are off unless asked for, so the digit moves the selection and the menu stays open for
// the operator to confirm or go back.
TEST(TefDialogoMenu, SemAtalhosODigitoSoSeleciona)
{
    TFormMenuTEF m;
    m.SetOpcoes({QStringLiteral("1 - Crédito"), QStringLiteral("2 - Débito")});
    m.show();
    Tecla(m.lbOpcoes, Qt::Key_2, QStringLiteral("2"));
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.ItemSelecionado(), 1);
    m.btVoltar->click();
    EXPECT_EQ(m.result(), mrRetry);
}

TEST(TefDialogoMensagem, ContagemRegressivaFechaSozinha)
{
    // The swap takes ownership of the clock; this pointer serves only to advance it. The swap is
    // declared before the form, so it outlives it.
    auto* relogio = new TAmbienteFixo(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)));
    TServico<TAmbiente>::Troca troca{std::unique_ptr<TAmbiente>(relogio)};
    TFormExibeMensagem f;
    f.SetMensagem(QStringLiteral("Retire o cartão"));
    f.fTempoEspera = 5000;
    f.show();
    EXPECT_TRUE(f.tEspera->isActive());
    // No event loop runs here, so the test advances the clock and calls the timer's handler
    // itself. With 5000 ms to wait, the button reads OK (4) after one second and OK (1) after
    // four; the fifth second closes the form with OK.
    for (int s = 1; s <= 4; ++s) {
        relogio->Avancar(1000);
        f.tEsperaTimer();
        EXPECT_EQ(f.btOk->text(), QStringLiteral("OK (%1)").arg(5 - s));
        EXPECT_TRUE(f.isVisible());
    }
    relogio->Avancar(1000);
    f.tEsperaTimer();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrOk);
}

TEST(TefDialogoMensagem, CliqueNoTextoParaAContagemESemEsperaNaoConta)
{
    auto* relogio = new TAmbienteFixo(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)));
    TServico<TAmbiente>::Troca troca{std::unique_ptr<TAmbiente>(relogio)};
    TFormExibeMensagem f;
    f.fTempoEspera = 5000;
    f.show();
    relogio->Avancar(1000);
    f.tEsperaTimer();
    EXPECT_EQ(f.btOk->text(), QStringLiteral("OK (4)"));
    // A press on the message text, not on the button, stops the countdown. The button loses its
    // number and the form stays open until the operator closes it.
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(f.lMensagem, &clique);
    EXPECT_FALSE(f.tEspera->isActive());
    EXPECT_EQ(f.btOk->text(), QStringLiteral("OK"));
    EXPECT_TRUE(f.isVisible());

    TFormExibeMensagem g;
    // Zero means no time limit: the timer never starts.
    g.fTempoEspera = 0;
    g.show();
    EXPECT_FALSE(g.tEspera->isActive());
}
