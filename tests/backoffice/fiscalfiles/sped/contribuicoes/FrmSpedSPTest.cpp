// The "Sped Contribuições" window opened from the back office's menu: the period and the file
// name as the fields are left, the receipt number asked for a substitute file, F2 runs with the
// pre-validation dialog and the progress panel, buttons disabled during the run.
#include "backoffice/fiscalfiles/sped/contribuicoes/telas/FrmSpedSP.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedSf.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/backoffice/fiscalfiles/sped/contribuicoes/MesContribuicoes.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/efdcheck/EfdCheck.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <optional>

using namespace spedcontrib;

namespace {

// The window and the menu work through globals: the Dados pointer, the environment service and the
// window registry. SetUp replaces all three and TearDown puts them back, so that no later test
// meets a pointer to this test's objects.
class FrmSpedSPTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this line the
        // code below would go on with a database that may not have been opened.
        if (HasFatalFailure()) return;
        // The fixed date of 2 April 2025 is what makes the window propose April as its period.
        troca.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 4, 2), QTime(9, 30)), QStringLiteral("PC-FISCAL")));
        anterior = Dados;
        Dados = dados.get();
        dados->idUsuario = 1;
        dados->idEmpresa = kMatriz;
        dados->eSupervisor = true;
        SemeiaCadastros(*dados);
        dados->AbreEmpresa();
        TFrmSpedSP::Registrar();
    }
    void TearDown() override
    {
        // Undone before the base TearDown, so that neither the registry nor Dados refers to this
        // test when the database goes.
        TRegistroTelas::Remover(QStringLiteral("TFrmSpedSP"));
        Dados = anterior;
        troca.reset();
        BancoTeste::TearDown();
    }
    // Sends the file and the log to the test's folder. It must run before a generation, otherwise
    // they would go to the window's own paths.
    void Pastas(TFrmSpedSP& f)
    {
        f.Geracao().PastaSped = pasta.filePath(QStringLiteral("Sped"));
        f.Sped().ArquivoDiagnostico = pasta.filePath(QStringLiteral("Sped/sped_contrib_diag.log"));
    }
    QStringList Mensagens() const
    {
        QStringList r;
        for (const auto& m : dialogos->registros) r << m.texto;
        return r;
    }
    std::optional<TServico<TAmbiente>::Troca> troca;
    TDados* anterior = nullptr;
};

} // namespace

TEST_F(FrmSpedSPTeste, DiarioProprioDevolvidoAoFechar)
{
    TDadosSped compartilhado(*dados);
    compartilhado.ArquivoDiagnostico = QStringLiteral("Sped/sped_diag.log");
    TDadosSped* anteriorSped = DadosSped;
    DadosSped = &compartilhado;
    {
        // The window lives only in this inner block: it redirects the shared log while open, and
        // its destruction must restore the path that was there before.
        TFrmSpedSP f(*dados);
        EXPECT_TRUE(compartilhado.ArquivoDiagnostico.endsWith(QStringLiteral("Sped/sped_contrib_diag.log")));
    }
    // The EFD ICMS/IPI window opened afterwards logs into its own file again.
    EXPECT_EQ(compartilhado.ArquivoDiagnostico, QStringLiteral("Sped/sped_diag.log"));
    // compartilhado is a local object, so the global must stop pointing at it before the test
    // ends.
    DadosSped = anteriorSped;
}

TEST_F(FrmSpedSPTeste, PeriodoArquivoERecibo)
{
    TFrmSpedSP f(*dados);
    f.show();
    Pastas(f);
    EXPECT_EQ(f.dtIni->date(), QDate(2025, 4, 1));
    EXPECT_EQ(f.dtFim->date(), QDate(2025, 4, 30));
    EXPECT_EQ(f.cbEmpresa->currentData().toInt(), kMatriz);
    EXPECT_EQ(f.cbContador->currentData().toInt(), 1);
    EXPECT_EQ(f.edArq->text(), QStringLiteral("11222333000181_SPC_42025.txt"));
    f.dtIni->setDate(QDate(2025, 3, 10));
    // Changing the date does not move the other fields; the handler for leaving the field does,
    // and it is called directly here. Leaving the start on 10 March moves the end to 31 March.
    f.dtIniExit();
    EXPECT_EQ(f.dtFim->date(), QDate(2025, 3, 31));
    EXPECT_EQ(f.edArq->text(), QStringLiteral("11222333000181_SPC_32025.txt"));
    f.dtFim->setDate(QDate(2025, 2, 28));
    // It works the other way as well: an end of 28 February pulls the start to 1 February.
    f.dtFimExit();
    EXPECT_EQ(f.dtIni->date(), QDate(2025, 2, 1));
    EXPECT_EQ(f.edArq->text(), QStringLiteral("11222333000181_SPC_22025.txt"));

    // A substitute file without its receipt number stops before anything is written.
    EXPECT_FALSE(f.Edit1->isEnabled());
    f.CbTipo->setCurrentIndex(1);
    EXPECT_TRUE(f.Edit1->isEnabled());
    f.cxGerarClick();
    // Comparing the whole list also proves that no other dialog came up.
    EXPECT_EQ(Mensagens(), QStringList{QStringLiteral("Digite o número do recibo do sped declarado anteriomente!")});
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED")).toInt(), 0);
    EXPECT_TRUE(f.cxGerar->isEnabled());
}

TEST_F(FrmSpedSPTeste, PeloMenuF2GeraComAPreValidacao)
{
    SemeiaMarco2025(*dados);
    // A broken CPF for the pre-validation to find.
    dados->Executa(QStringLiteral("UPDATE CONTADOR SET CPF = '1234' WHERE CODIGO = 1"));
    dados->Commit();
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto trocaJanelas = testsupport::InstalarJanelas(janelas);
    QString legenda, aviso;
    bool desabilitados = false, painel = false;
    // Runs in place of the pre-validation dialog, in the middle of the generation, which is the
    // only moment when the disabled buttons and the progress panel can be seen. The findings go to
    // locals and are checked after the window closes.
    janelas->Ao<TFrmPreValidacaoSped>([&](TFrmPreValidacaoSped& d) {
        legenda = d.windowTitle();
        aviso = d.lblAviso->text();
        if (auto* tela = qobject_cast<TFrmSpedSP*>(d.parentWidget())) {
            desabilitados = !tela->cxGerar->isEnabled() && !tela->cxSair->isEnabled();
            painel = tela->pilha->currentWidget() == tela->pnlProgresso;
            EXPECT_EQ(tela->FPreValidacaoMemo, d.memo);
            // A second F2 while the dialog is open starts nothing.
            testsupport::Tecla(tela, Qt::Key_F2);
        }
        return int(QDialog::Accepted);
    });

    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnSpedContribuicoes"));
    ASSERT_TRUE(a);
    bool aberta = false;
    QString arquivo;
    // Queued before the trigger because the window is modal and trigger does not return until it
    // closes; the timer fires inside the window's own event loop. If the window is not found,
    // aberta stays false and the test fails further down.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrmSpedSP*>(QApplication::activeModalWidget());
        if (!f) return;
        aberta = true;
        Pastas(*f);
        // The fixed clock proposes April, while the seeded documents are in March.
        f->dtIni->setDate(kIni);
        f->dtIniExit();
        // Read only after dtIniExit, since leaving the date field changes the file name.
        arquivo = f->Geracao().PastaSped + QLatin1Char('/') + f->edArq->text();
        testsupport::Tecla(f, Qt::Key_F2);
        EXPECT_TRUE(f->cxGerar->isEnabled());
        EXPECT_EQ(f->pilha->currentIndex(), 0);
        EXPECT_TRUE(f->memoLog->toPlainText().contains(QStringLiteral("SPED Contribuições finalizado com sucesso!")));
        // Closes the window and so lets trigger return.
        testsupport::Tecla(f, Qt::Key_Escape);
    });
    a->trigger();
    ASSERT_TRUE(aberta);
    // Exactly one dialog, which also shows that the second F2 was ignored.
    EXPECT_EQ(janelas->exibidas.count(QStringLiteral("TFrmPreValidacaoSped")), 1);
    EXPECT_TRUE(legenda.startsWith(QStringLiteral("Pre-validacao SPED Contribuições - "))) << legenda.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("SQLs")));
    EXPECT_TRUE(desabilitados);
    EXPECT_TRUE(painel);
    ASSERT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    // The broken CPF is the only thing the checker finds.
    const auto achados = efdcheck::VerificarArquivo(arquivo, efdcheck::TLeiaute::Contribuicoes);
    // The list must not be empty: the loop below would otherwise pass without proving that the
    // wrong CPF reached the file.
    ASSERT_FALSE(achados.empty());
    for (const auto& x : achados) EXPECT_EQ(x.reg, QStringLiteral("0100")) << x.Texto().toStdString();
    EXPECT_TRUE(Mensagens().contains(QStringLiteral("Sped Contribuições Gerado com sucesso")));
}
