// The Sintegra screen offscreen, opened from the back office's menu.
#include "backoffice/fiscalfiles/sintegra/telas/FrmSintegra.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/Servico.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/Teclas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace
{
// Opens the screen through the main window's menu action and works on it from a timer callback
// while its modal loop runs. The fixture fixes the clock at 10 April 2026, puts the test's
// connection in the global Dados and fills company 1, from which the screen takes its default
// dates and registrations. A hook in the file writing reports the state of the button in the
// middle of a generation. TearDown gives back the registry entry, the global and the clock before
// the database goes.
class FrmSintegraTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        troca.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 4, 10), QTime(9, 30))));
        // The previous pointer is kept because Dados is global and would otherwise point at a
        // destroyed object after the test.
        anterior = Dados;
        Dados = dados.get();
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        // UPDATE OR INSERT with MATCHING gives the same row whether or not company 1 already
        // exists.
        dados->Executa(QStringLiteral(
            "UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, CIDADE, CEP, ENDERECO, NUMERO, BAIRRO, "
            "FONE, RESPONSAVEL_EMPRESA) VALUES (1, 'LOJA SINTEGRA COMÉRCIO LTDA', 'LOJA', '11.222.333/0001-81', "
            "'110.042.490.114', 'SP', 'SÃO PAULO', '01310100', 'AVENIDA PAULISTA', '1000', 'BELA VISTA', "
            "'(11) 3222-1111', 'JOSÉ') MATCHING (CODIGO)"));
        dados->Commit();
        dados->AbreEmpresa();
        TfrmSintegra::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TfrmSintegra"));
        Dados = anterior;
        troca.reset();
        BancoTeste::TearDown();
    }
    // An optional, so that the replacement of the clock can begin in SetUp and end in TearDown.
    std::optional<TServico<TAmbiente>::Troca> troca;
    TDados* anterior = nullptr;
};

// Records whether the button was enabled when the file was being written.
class BotaoDuranteGravacao : public TPontosDeFalha
{
public:
    // Both members are references because the hook is installed before the screen exists. The
    // timer callback fills in the button later, and the result is read after the hook has run.
    explicit BotaoDuranteGravacao(bool& habilitado, QPushButton*& botao) : m_habilitado(habilitado), m_botao(botao) {}
    void Em(const char* ponto) override
    {
        if (QByteArray(ponto) == "sintegra.salvar.escrito" && m_botao) m_habilitado = m_botao->isEnabled();
    }

private:
    bool& m_habilitado;
    QPushButton*& m_botao;
};

TEST_F(FrmSintegraTeste, PeloMenuAbreComCnpjEIeDataRuimNadaGravaDepoisGera)
{
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnSintegra"));
    ASSERT_TRUE(a);
    const QString pastaSintegra = pasta.filePath(QStringLiteral("Sintegra"));
    bool aberta = false;
    // Starts as true, so the final check also fails if the writing point is never reached.
    bool habilitadoAoGravar = true;
    QPushButton* botao = nullptr;
    TServico<TPontosDeFalha>::Troca ponto(std::make_unique<BotaoDuranteGravacao>(habilitadoAoGravar, botao));
    // Queued before the action is triggered, because trigger() does not return while the modal
    // screen is open. The callback runs inside that screen's event loop.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TfrmSintegra*>(QApplication::activeModalWidget());
        // Leaves `aberta` false, which the assertion after trigger() reports.
        if (!f) return;
        aberta = true;
        botao = f->Button1;
        // Set before the first F2 so that the files go to the test's temporary folder.
        f->Geracao().Pasta = pastaSintegra;
        EXPECT_EQ(f->Edit2->text(), QStringLiteral("11.222.333/0001-81"));
        EXPECT_EQ(f->Edit3->text(), QStringLiteral("110.042.490.114"));
        EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("3 - Convênio 57/95 Alt. 76/03"));
        EXPECT_FALSE(f->ComboBox1->isEnabled());
        EXPECT_EQ(f->ComboBox2->currentText(), QStringLiteral("3 - Totalidade das operações do informante"));
        EXPECT_FALSE(f->ComboBox2->isEnabled());
        EXPECT_EQ(f->ComboBox3->currentText(), QStringLiteral("1 - Normal"));
        // The defaults follow from the fixed clock: the whole month before April 2026, and the
        // last day of the previous year for the inventory.
        EXPECT_EQ(f->MaskEdit1->text(), QStringLiteral("01/03/2026"));
        EXPECT_EQ(f->MaskEdit2->text(), QStringLiteral("31/03/2026"));
        EXPECT_EQ(f->MaskEdit3->text(), QStringLiteral("31/12/2025"));

        // A final day after today: its message, focus on the final date, nothing written.
        f->MaskEdit2->setText(QStringLiteral("30/04/2026"));
        // By the fixed clock today is 10/04/2026, so 30/04/2026 lies in the future.
        testsupport::Tecla(f, Qt::Key_F2);
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].texto, QStringLiteral("Data Final não pode ser maior que a data atual"));
        EXPECT_EQ(dialogos->registros[0].tipo, TTipoDialogo::tdErro);
        // The folder may be missing or may exist empty; what counts is that no file was written.
        EXPECT_FALSE(QDir(pastaSintegra).exists() && !QDir(pastaSintegra).isEmpty());
        EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());

        // March with the inventory and the rectifying purpose.
        f->MaskEdit2->setText(QStringLiteral("31/03/2026"));
        f->CheckBox1->setChecked(true);
        f->ComboBox3->setCurrentIndex(1);
        testsupport::Tecla(f, Qt::Key_F2);
        EXPECT_EQ(dialogos->registros.last().texto, QStringLiteral("Geração concluída"));
        EXPECT_TRUE(f->Button1->isEnabled());
        const QStringList memo = f->Memo1->toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(memo.size(), 3); // 10, 11 and 90 of a month without documents
        EXPECT_TRUE(memo[0].startsWith(QStringLiteral("1011222333000181110042490114")));
        // The last three characters are the structure code 3, the nature code 3 and the purpose
        // code 2, which comes from index 1 chosen above.
        EXPECT_TRUE(memo[0].endsWith(QStringLiteral("332")));
        // Closes the screen, which ends the modal loop and lets trigger() return.
        testsupport::Tecla(f, Qt::Key_Escape);
    });
    a->trigger();
    ASSERT_TRUE(aberta);
    EXPECT_FALSE(habilitadoAoGravar);
    // The file is named by month and year, so March 2026 gives 032026.txt.
    EXPECT_TRUE(QFile::exists(pastaSintegra + QStringLiteral("/032026.txt")));
}
} // namespace
