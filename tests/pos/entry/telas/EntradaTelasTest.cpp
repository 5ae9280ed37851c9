/*
 * Runs two dialogs without a user. Each test registers a callback for a form class and then calls
 * that form's static entry point. The callback gets the open form, fills in fields, calls the
 * click handlers directly and returns the dialog result. Checks on widgets sit inside the
 * callback, while checks on what the caller gets back follow the entry call.
 */
#include "pos/entry/telas/FormMensagem.h"
#include "pos/entry/telas/FormSimuladorEtiqueta.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(FormMensagem, NoticeTexts)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    // The call fills in janelas, and the handle it returns is kept in a local so that it lives
    // until the test ends.
    auto troca = testsupport::InstalarJanelas(janelas);
    QString visto;
    janelas->Ao<TFormMensagem>([&](TFormMensagem& f) {
        visto = f.windowTitle() + "|" + f.lblTitulo->text() + "|" + f.lblTexto->text() + "|" + f.lblRodape->text();
        EXPECT_EQ(f.size(), QSize(450, 220));
        return int(QDialog::Rejected);
    });
    TFormMensagem::MostrarMensagem(QString::fromUtf8("PRODUTO NÃO ENCONTRADO"));
    EXPECT_EQ(janelas->exibidas, QStringList{"TFormMensagem"});
    EXPECT_EQ(visto, QString::fromUtf8("Aviso Importante|PRODUTO NÃO ENCONTRADO|O código do produto informado não está "
                                       "cadastrado no sistema.|Pressione ESC para fechar esta mensagem."));
}

TEST(SimuladorEtiqueta, WindowAppliesOnlyAfterASuccess)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // A failure disables apply; a later success enables it; the result comes back on apply.
    janelas->Ao<TFormSimuladorEtiqueta>([](TFormSimuladorEtiqueta& f) {
        EXPECT_FALSE(f.btnAplicar->isEnabled());
        // Twelve digits, one short of the 13 the window demands, so this attempt must fail.
        f.edtCodigo->setText("200123001234");
        f.edtValor->setText("12,34");
        f.btnIdentificarClick();
        EXPECT_TRUE(f.mResultado->toPlainText().startsWith("NAO IDENTIFICADO\n\n  O codigo deve ter exatamente 13"));
        EXPECT_FALSE(f.btnAplicar->isEnabled());
        f.edtCodigo->setText("2001230012349");
        f.btnIdentificarClick();
        EXPECT_TRUE(f.btnAplicar->isEnabled());
        f.btnAplicarClick();
        return f.result();
    });
    TAplicacaoEtiqueta a = TFormSimuladorEtiqueta::Executar();
    EXPECT_TRUE(a.Aplicar);
    EXPECT_TRUE(a.EhPreco);
    // Counting from 1, digits 8 to 12 of 2001230012349 are 01234, which is the typed 12,34 without
    // its comma.
    EXPECT_EQ(a.PosicaoValor, 8);

    // Closed without applying, also after a success: nothing to apply.
    janelas->Ao<TFormSimuladorEtiqueta>([](TFormSimuladorEtiqueta& f) {
        f.edtCodigo->setText("2001230012349");
        f.edtValor->setText("12,34");
        f.btnIdentificarClick();
        f.reject();
        return f.result();
    });
    // The result overwrites a, so the true Aplicar of the first run can't leak into this check.
    a = TFormSimuladorEtiqueta::Executar();
    EXPECT_FALSE(a.Aplicar);
}

} // namespace
