/*
 * Exercises the parsers for typed numbers, the layout calculation and the dialog service behind
 * TDialogo. That service is reached in two forms: ServicoDialogoRoteiro, which takes its answers
 * from a list and records what was asked, and ServicoDialogoQt, which opens real windows. Tests on
 * the fixture install the scripted one first, so calls made through TDialogo land in its records.
 * Tests that enter a modal loop must queue their input on a timer beforehand, since the code after
 * the call resumes only once the dialog closes.
 */
#include "common/base/MoedaTexto.h"
#include "common/ui/Dialogo.h"
#include "common/ui/Utilitarios.h"

#include <QApplication>
#include <QFontMetrics>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class RoteiroFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ownership passes to Instalar, so the raw pointer is taken before the move; it is valid
        // only until TearDown installs the earlier service again.
        auto r = std::make_unique<ServicoDialogoRoteiro>();
        roteiro = r.get();
        anterior = ServicoDialogo::Instalar(std::move(r));
    }
    void TearDown() override { ServicoDialogo::Instalar(std::move(anterior)); }
    ServicoDialogoRoteiro* roteiro = nullptr;
    std::unique_ptr<ServicoDialogo> anterior;
};
} // namespace

TEST(NumeroDigitado, BrazilianAndPlainForms)
{
    // A comma is the decimal mark and dots group thousands, so "1.234,50" gives 1234.5. A single
    // dot with no comma, as in "12.5", reads as a decimal point, while the repeated dots of
    // "1.234.567" are grouping. "1.23,4" fails because the group after its dot has two digits, and
    // "1,2.3" because a dot follows the comma.
    struct
    {
        const char* texto;
        bool ok;
        double valor;
    } casos[] = {{"1.234,50", true, 1234.5},
                 {"12,5", true, 12.5},
                 {"12.5", true, 12.5},
                 {" 7 ", true, 7},
                 {"1.234.567", true, 1234567},
                 {"-3,25", true, -3.25},
                 {"abc", false, 0},
                 {"", false, 0},
                 {"12,5,1", false, 0},
                 {"1.23,4", false, 0},
                 {"1,2.3", false, 0},
                 {"-", false, 0},
                 {"12a", false, 0}};
    for (const auto& c : casos) {
        const auto v = LerNumeroDigitado(c.texto);
        EXPECT_EQ(v.has_value(), c.ok) << c.texto;
        // A failed EXPECT_EQ does not stop the loop, so the optional is checked again before it is
        // dereferenced.
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.valor) << c.texto;
        }
    }
}

// Amounts typed into price screens arrive exact, whatever binary floating point would make of them.
TEST(NumeroDigitado, MoneyIsReadExactly)
{
    // The raw value counts ten-thousandths: "0,1" is 1000, "-0,01" is -100, and "1.234,5678" uses
    // all four decimals to give 12345678.
    struct
    {
        const char* texto;
        bool ok;
        int64_t raw;
    } casos[] = {{"1.234,5678", true, 12345678},
                 {"0,1", true, 1000},
                 {"999.999.999,99", true, 9999999999900},
                 {"-0,01", true, -100},
                 {"1.23,4", false, 0},
                 {"", false, 0}};
    for (const auto& c : casos) {
        const auto v = LerMoedaDigitada(QString::fromLatin1(c.texto));
        EXPECT_EQ(v.has_value(), c.ok) << c.texto;
        if (v && c.ok) {
            EXPECT_EQ(v->raw(), c.raw) << c.texto;
        }
    }
}

TEST_F(RoteiroFixture, PedirValorRefusesUnreadableText)
{
    // One answer is used per dialog: "letras" for the first prompt, 0 to dismiss the error box,
    // then "12,5" for the repeated prompt. That makes three records, with the error in the middle.
    roteiro->respostas = {QString("letras"), 0, QString("12,5")};
    double v = -1;
    EXPECT_TRUE(TDialogo::PedirValor("Desconto", "", "Informe o percentual", v, "%"));
    EXPECT_DOUBLE_EQ(v, 12.5);
    ASSERT_EQ(roteiro->registros.size(), 3);
    EXPECT_EQ(roteiro->registros[1].tipo, TTipoDialogo::tdErro);
    // An invalid QVariant plays a dismissed dialog. The call then returns false and also sets v to
    // 0, so the earlier 12.5 does not survive a cancel.
    roteiro->respostas = {QVariant()};
    EXPECT_FALSE(TDialogo::PedirValor("Desconto", "", "x", v));
    EXPECT_DOUBLE_EQ(v, 0);
}

TEST_F(RoteiroFixture, ConfirmationsAndQuestions)
{
    // The answers are button indexes, used in call order. TDialogo::Confirmar shows {"Não",
    // "Sim"}, so 1 means yes; the free Confirmar has "&Não" at index 1, so there 0 means yes.
    roteiro->respostas = {QVariant(), 1, QVariant(), 0};
    EXPECT_FALSE(TDialogo::Confirmar("T", "Apagar?")); // Esc
    EXPECT_TRUE(TDialogo::Confirmar("T", "Apagar?"));  // affirmative is the right-hand button
    EXPECT_EQ(TDialogo::Perguntar("T", "Qual?", {"A", "B", "C"}), -1);
    EXPECT_TRUE(Confirmar("  ", "Continuar?"));
    // The blank title passed in was replaced by a default one.
    EXPECT_EQ(roteiro->registros.last().titulo, "Confirmar");
    EXPECT_EQ(roteiro->registros.last().padrao, 1); // "&Não" is the default
    EXPECT_EQ(roteiro->registros[1].botoes, (QStringList{"Não", "Sim"}));
}

TEST(LayoutDoDialogo, WidthFollowsTheWidestDetailLine)
{
    EXPECT_EQ(LayoutDialogo::Calcular({}, {"OK"}).largura, 620);
    // Build lines whose measured width is what the case needs.
    auto linhaDe = [](int pixels) {
        // Grows the text until one more "M" would pass the limit. Measuring with the layout's own
        // function keeps the cases valid whatever font is in use.
        QString s;
        while (LayoutDialogo::LarguraDosDetalhes({s + "M"}) <= pixels) s += "M";
        return s;
    };
    const QString larga = linhaDe(1000);
    const LayoutDialogo l1 = LayoutDialogo::Calcular({larga}, {"OK"});
    // The width stops at 940, so a line close to 1000 pixels needs the horizontal bar.
    EXPECT_EQ(l1.largura, 940);
    EXPECT_TRUE(l1.barraHorizontal);
    const QString media = linhaDe(700);
    const int w = LayoutDialogo::LarguraDosDetalhes({media});
    const LayoutDialogo l2 = LayoutDialogo::Calcular({media}, {"OK"});
    // Between the limits of 620 and 940 the dialog is the text width plus 68; a 700-pixel line
    // would give 768.
    EXPECT_EQ(l2.largura, w + 68);
    EXPECT_FALSE(l2.barraHorizontal);
    EXPECT_GE(l2.alturaDetalhes, 90);
    // A caption of 17 characters gets the wider button of 168, and one of 16 characters stays at
    // 132.
    EXPECT_EQ(LayoutDialogo::Calcular({}, {"12345678901234567", "1234567890123456"}).largurasBotoes,
              (QVector<int>{168, 132}));
}

TEST(FormDialogo, ButtonAndEscapeResults)
{
    TFormDialogo f(TTipoDialogo::tdPergunta, "Título", "Texto", {"Não", "Sim"}, {}, "rodapé", 1);
    // The zero timer fires inside exec(), when the button exists and the dialog is waiting.
    QTimer::singleShot(0, &f, [&f] { f.findChild<QPushButton*>("btn1")->click(); });
    f.exec();
    EXPECT_EQ(f.Resultado(), 1);
    TFormDialogo g(TTipoDialogo::tdErro, "Erro", "Texto", {"Fechar"}, {"linha 1", "linha 2"}, {}, 0);
    QTimer::singleShot(0, &g, [&g] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&g, &esc);
    });
    g.exec();
    // Escape reports -1, which cannot be mistaken for a button index.
    EXPECT_EQ(g.Resultado(), -1);
    EXPECT_EQ(g.width(), 620);
}

#include "common/ui/Status.h"

#include <QLabel>

namespace {
TfrmStatus* StatusVisivel()
{
    // Hidden forms are skipped, so a status form that still exists but is closed does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TfrmStatus*>(w); s && s->isVisible()) return s;
    return nullptr;
}
} // namespace

TEST(EsperaDoDialogo, QtShowsTheStatusFormUntilTheHandleIsReleased)
{
    ServicoDialogoQt qt;
    {
        // The handle keeps the form on screen; leaving this block destroys it, which must take the
        // form down.
        auto espera = qt.AbrirEspera("Aguarde, gravando...");
        TfrmStatus* s = StatusVisivel();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->lblStatus->text(), "Aguarde, gravando...");
    }
    EXPECT_EQ(StatusVisivel(), nullptr);
}

TEST_F(RoteiroFixture, EsperaIsRecordedWhileOpen)
{
    {
        auto espera = TDialogo::Espera("Aguarde");
        EXPECT_EQ(roteiro->esperaAberta, "Aguarde");
    }
    // Releasing the handle empties the open text, while the history in esperas keeps the entry.
    EXPECT_TRUE(roteiro->esperaAberta.isEmpty());
    EXPECT_EQ(roteiro->esperas, QStringList{"Aguarde"});
    EXPECT_EQ(StatusVisivel(), nullptr); // no window from the scripted service
}

TEST(ServicoPadrao, QtDialogsWhenLinkedAutomaticUnderFiscDialogosAuto)
{
    // With nothing installed, the next Atual() has to choose a default service. The previous one
    // is held here so it can be put back at the end.
    auto anterior = ServicoDialogo::Instalar(nullptr);
    EXPECT_NE(dynamic_cast<ServicoDialogoQt*>(&ServicoDialogo::Atual()), nullptr);
    // Drops the default just created, so that the next Atual() chooses again, this time with the
    // variable set.
    ServicoDialogo::Instalar(nullptr);
    qputenv("FISC_DIALOGOS", "auto");
    auto* automatico = dynamic_cast<ServicoDialogoRoteiro*>(&ServicoDialogo::Atual());
    // The choice has been made by now, and clearing the variable before the ASSERT keeps it from
    // leaking into later tests if that fails.
    qunsetenv("FISC_DIALOGOS");
    ASSERT_NE(automatico, nullptr);
    EXPECT_TRUE(automatico->registrarNoLog);
    ServicoDialogo::Instalar(std::move(anterior));
}

TEST(EsperaDoDialogo, HandleOutlivingTheScriptedServiceIsHarmless)
{
    auto roteiro = std::make_unique<ServicoDialogoRoteiro>();
    auto espera = roteiro->AbrirEspera("Aguarde");
    // The service dies before its handle, so releasing the handle must not write to the service's
    // fields.
    roteiro.reset();
    espera.reset(); // nothing to clear any more
}

// A text prompt takes a whole text (a justification, an e-mail address), not only a value's digits.
TEST(PedidoDeTexto, QtAceitaUmTextoLongo)
{
    ServicoDialogoQt qt;
    const QString justificativa = QStringLiteral("CANCELAMENTO POR ERRO DE DIGITACAO NO CAIXA");
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                if (auto* e = d->findChild<QLineEdit*>(QStringLiteral("edtValor"))) {
                    // Keys are sent one at a time so that any limit the field puts on typing
                    // applies; setText would bypass a validator. All 43 characters have to come
                    // back.
                    for (const QChar c : justificativa) {
                        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                        QApplication::sendEvent(e, &k);
                    }
                    d->accept();
                }
    });
    EXPECT_EQ(qt.PedirTexto(QStringLiteral("Cancelamento"), QStringLiteral("Justificativa (Mín. 15 caracteres)"),
                            QString(), {}, {}),
              justificativa);
}
