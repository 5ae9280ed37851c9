/*
 * Checks the scripted window service that takes the place of the real one: dialogs are answered by
 * handlers chosen by class, and file choices come from a list. The object returned by
 * InstalarJanelas keeps the replacement active and restores the earlier service when it goes out
 * of scope.
 */
#include "tests/support/ui/JanelasRoteiro.h"

#include <QDialog>
#include <QMessageBox>
#include <QPrinter>
#include <gtest/gtest.h>

namespace janelasteste {
class TDialogoBase : public QDialog
{
    Q_OBJECT
};
// Without its own Q_OBJECT this class would share its parent's meta-object and class name.
class TDialogoFilho : public TDialogoBase
{
    Q_OBJECT
};
} // namespace janelasteste
using janelasteste::TDialogoBase;
using janelasteste::TDialogoFilho;

TEST(Janelas, ScriptedWindowsAnswerByClassMostRecentFirst)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    janelas->Ao<TDialogoBase>([](TDialogoBase&) { return 7; });
    TDialogoFilho filho;
    QDialog outro;
    EXPECT_EQ(ServicoJanelas::Atual().Exibir(filho), 7); // a handler of a base class answers
    // With no matching handler the dialog counts as rejected, yet it is still recorded.
    EXPECT_EQ(ServicoJanelas::Atual().Exibir(outro), int(QDialog::Rejected));
    janelas->Ao<TDialogoFilho>([](TDialogoFilho&) { return 9; });
    EXPECT_EQ(ServicoJanelas::Atual().Exibir(filho), 9);
    EXPECT_EQ(janelas->exibidas,
              (QStringList{"janelasteste::TDialogoFilho", "QDialog", "janelasteste::TDialogoFilho"}));

    janelas->arquivos = {"/tmp/a.png"};
    EXPECT_EQ(ServicoJanelas::Atual().EscolherArquivo(nullptr, "Imagem", "*.png"), "/tmp/a.png");
    // The single path was used up above, so this returns an empty string, like a cancelled choice.
    EXPECT_EQ(ServicoJanelas::Atual().EscolherArquivo(nullptr, "Imagem", "*.png"), QString());
    EXPECT_EQ(janelas->escolhas, (QStringList{"Imagem", "Imagem"}));
}

TEST(Janelas, GuardPutsTheRealServiceBack)
{
    ServicoJanelas* antes = &ServicoJanelas::Atual();
    {
        testsupport::JanelasRoteiro* janelas = nullptr;
        auto troca = testsupport::InstalarJanelas(janelas);
        EXPECT_EQ(&ServicoJanelas::Atual(), janelas);
    }
    EXPECT_EQ(&ServicoJanelas::Atual(), antes);
}

#include "JanelasTest.moc"
