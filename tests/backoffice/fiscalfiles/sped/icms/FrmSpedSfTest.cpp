// The "Sped Fiscal" window: the period and the file name as the fields are left, the lookups'
// presets, the "Dados 1601" tab only for card sales kept by hand, and the window opened from the
// back office's menu: F2 does nothing, F10 runs with the pre-validation dialog, buttons disabled
// during the run.
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedSf.h"
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/backoffice/fiscalfiles/sped/icms/MesSpedFiscal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/efdcheck/EfdCheck.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <optional>

using namespace spedfiscal;

namespace {

// The menu opens the window without a test passing it anything, so the fixture points the global
// Dados at its own database for the length of a test and fixes the clock at 2 April 2025, from
// which the window's first period, 1 to 30 April, follows.
class FrmSpedSfTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it is asked
        // about here before dados is dereferenced.
        if (HasFatalFailure()) return;
        troca.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 4, 2), QTime(9, 30)), QStringLiteral("PC-FISCAL")));
        anterior = Dados;
        Dados = dados.get();
        dados->idUsuario = 1;
        dados->idEmpresa = kEmpresa;
        dados->eSupervisor = true;
        SemeiaEmpresa(*dados);
        // Accountant 2 has a name that sorts first, so the list test can tell an order by name
        // from an order by code: she is item 0 while accountant 1 is the one selected.
        dados->Executa(QStringLiteral("INSERT INTO CONTADOR (CODIGO, NOME, CPF, FK_EMPRESA) VALUES (2, 'ANA AUDITORA', '11144477735', 1)"));
        dados->Commit();
        dados->AbreEmpresa();
        // Paired with the Remover in TearDown, which must use the same name, so that no
        // registration stays behind for the next test.
        TFrmSpedSf::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TFrmSpedSf"));
        // The global goes back to its earlier value before the base fixture takes down the
        // database it was pointing to.
        Dados = anterior;
        troca.reset();
        BancoTeste::TearDown();
    }
    // The window's file and log into this test's folder.
    void Pastas(TFrmSpedSf& f)
    {
        f.Geracao().PastaSped = pasta.filePath(QStringLiteral("Sped"));
        f.Sped().ArquivoDiagnostico = pasta.filePath(QStringLiteral("Sped/sped_diag.log"));
    }
    // Filled in SetUp and emptied in TearDown, so the fixed clock and computer name last for one
    // test.
    std::optional<TServico<TAmbiente>::Troca> troca;
    TDados* anterior = nullptr;
};

} // namespace

// One window serves all the cases, so each case starts from the dates the previous one left.
TEST_F(FrmSpedSfTeste, PeriodoArquivoEPredefinicoes)
{
    TFrmSpedSf f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital"));
    EXPECT_EQ(f.cxGerar->text(), QStringLiteral("F2 | Gerar"));
    // The current month, the company (read-only) and accountant 1 in a list ordered by name.
    EXPECT_EQ(f.dtIni->date(), QDate(2025, 4, 1));
    EXPECT_EQ(f.dtFim->date(), QDate(2025, 4, 30));
    EXPECT_FALSE(f.cbEmpresa->isEnabled());
    EXPECT_EQ(f.cbEmpresa->currentText(), QStringLiteral("LOJA MODELO"));
    ASSERT_EQ(f.cbContador->count(), 2);
    EXPECT_EQ(f.cbContador->itemText(0), QStringLiteral("ANA AUDITORA"));
    EXPECT_EQ(f.cbContador->currentData().toInt(), 1);
    EXPECT_FALSE(f.dtInventario->isEnabled());
    EXPECT_FALSE(f.cbMotivo->isEnabled());
    // setChecked emits toggled but not clicked, so this also shows that the two fields follow the
    // state of the box and not just a user's click.
    f.ckInventario->setChecked(true);
    EXPECT_TRUE(f.dtInventario->isEnabled());
    EXPECT_TRUE(f.cbMotivo->isEnabled());

    // Leaving the first date moves the last one to the end of its month (17 March gives 31 March);
    // leaving the last date moves the first to day 1 (10 December gives 1 December). A February
    // period presets the inventory to the previous 31 December, others to the last date. The month
    // in the file name has no leading zero: 32025, 122025.
    struct Caso
    {
        bool inicio;
        QDate digitada, ini, fim, inventario;
        const char* arquivo;
    } casos[] = {
        {true, QDate(2025, 3, 17), QDate(2025, 3, 17), QDate(2025, 3, 31), QDate(2025, 3, 31), "11222333000181_SPF_32025.txt"},
        {false, QDate(2025, 12, 10), QDate(2025, 12, 1), QDate(2025, 12, 10), QDate(2025, 12, 10), "11222333000181_SPF_122025.txt"},
        {true, QDate(2026, 2, 3), QDate(2026, 2, 3), QDate(2026, 2, 28), QDate(2025, 12, 31), "11222333000181_SPF_22026.txt"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // setDate does not move the focus, so the handler for leaving the field is called by hand;
        // inicio tells which of the two fields was left.
        if (c.inicio) {
            f.dtIni->setDate(c.digitada);
            f.dtIniExit();
        } else {
            f.dtFim->setDate(c.digitada);
            f.dtFimExit();
        }
        EXPECT_EQ(f.dtIni->date(), c.ini);
        EXPECT_EQ(f.dtFim->date(), c.fim);
        EXPECT_EQ(f.dtInventario->date(), c.inventario);
        EXPECT_EQ(f.edArq->text(), QString::fromLatin1(c.arquivo));
    }
    // The allowed range of the period.
    EXPECT_EQ(f.dtIni->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(f.dtIni->maximumDate(), QDate(2099, 1, 1));
}

// The tab needs card sales switched on and register 1601 kept by hand, both in the current
// company's own settings.
TEST_F(FrmSpedSfTeste, Dados1601SoComORegistroMantidoAMao)
{
    dados->Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, ADM) VALUES (30, 'ADQUIRENTE SA', 'S')"));
    dados->Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, ADM) VALUES (31, 'OUTRA PESSOA', 'N')"));
    // Code 4 is what makes the new row below get code 5.
    dados->Executa(QStringLiteral("INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, TOT_VS, TOT_ISS, TOT_OUTROS) VALUES (4, '330', 10.5, 0, 0)"));
    dados->Commit();
    struct Caso
    {
        const char* nome;
        const char* sql;
        bool habilitada;
    } casos[] = {
        {"automatico", "UPDATE SPED_CONFIG SET IND_CART = 'S', CONFIG_1601 = 'A'", false},
        {"sem cartao", "UPDATE SPED_CONFIG SET IND_CART = 'N', CONFIG_1601 = 'M'", false},
        {"outra empresa manual",
         "UPDATE OR INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_CART, CONFIG_1601) VALUES (77, 'S', 'M') MATCHING (FK_EMPRESA)", false},
        {"manual", "UPDATE SPED_CONFIG SET IND_CART = 'S', CONFIG_1601 = 'M' WHERE FK_EMPRESA = 1", true},
    };
    // The settings pile up from case to case: in the third, company 1 still has cards switched off
    // from the second, so a tab enabled there could come only from company 77.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa(QString::fromLatin1(c.sql));
        dados->Commit();
        // A new window for each case, opened after the commit, so that it meets the new settings.
        TFrmSpedSf f(*dados);
        f.show();
        const int aba = f.PageControl1->indexOf(f.ts1601);
        EXPECT_EQ(f.PageControl1->isTabEnabled(aba), c.habilitada);
        EXPECT_EQ(f.DBGrid1->isEnabled(), c.habilitada);
        EXPECT_EQ(f.cxApagarDados->isEnabled(), c.habilitada);
        // The steps below edit and delete rows of the grid, which needs the tab enabled.
        if (!c.habilitada) continue;

        ASSERT_EQ(f.DBGrid1->rowCount(), 1);
        EXPECT_EQ(f.DBGrid1->item(0, 0)->text(), QStringLiteral("330"));
        EXPECT_EQ(f.DBGrid1->item(0, 2)->text(), QStringLiteral("10,50"));
        // The pick list: administrators only.
        f.PageControl1->setCurrentWidget(f.ts1601);
        EXPECT_EQ(f.PickList(), QStringList{QStringLiteral("330 - ADQUIRENTE SA")});
        // A new row: code after the highest, totals 0; kept once it names its administrator.
        f.DBGrid1->setCurrentCell(0, 0);
        // Down on the last row is what adds a row, hence the current cell set first.
        testsupport::Tecla(f.DBGrid1, Qt::Key_Down);
        ASSERT_EQ(f.DBGrid1->rowCount(), 2);
        // The code of a row is not shown as text; it travels in the user data of the first column.
        EXPECT_EQ(f.DBGrid1->item(1, 0)->data(Qt::UserRole).toInt(), 5);
        EXPECT_EQ(f.DBGrid1->item(1, 3)->text(), QStringLiteral("0,00"));
        // Still one row in the table: neither the new row nor the total typed into it is written
        // before the administrator is named.
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_1601")).toInt(), 1);
        f.DBGrid1->item(1, 2)->setText(QStringLiteral("1.234,56"));
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_1601")).toInt(), 1);
        // Naming the administrator writes the whole row, including the total typed before. The
        // picked text is cut to its code, 330, in the table and in the cell.
        f.DBGrid1->item(1, 0)->setText(QStringLiteral("330 - ADQUIRENTE SA"));
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COD_PART_IP FROM SPED_1601 WHERE CODIGO = 5")).toString(), QStringLiteral("330"));
        EXPECT_EQ(Currency::fromVariant(dados->Valor(QStringLiteral("SELECT TOT_VS FROM SPED_1601 WHERE CODIGO = 5"))),
                  *Currency::parse(QStringLiteral("1234.56")));
        EXPECT_EQ(f.DBGrid1->item(1, 0)->text(), QStringLiteral("330"));

        // "Limpar Dados": No keeps the rows, Yes deletes them all.
        dialogos->respostas = {0};
        // The scripted dialog answers at once, 0 for No and 1 for Yes, so the answer has to be in
        // place before the click.
        f.cxApagarDadosClick();
        EXPECT_EQ(dialogos->registros.last().texto, QStringLiteral("Tem certeza de que deseja apagar todos os dados?"));
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_1601")).toInt(), 2);
        dialogos->respostas = {1};
        f.cxApagarDadosClick();
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_1601")).toInt(), 0);
        EXPECT_EQ(f.DBGrid1->rowCount(), 0);
    }
}

// Two modal loops are nested here: trigger stays inside the window's loop, the timer acts in it,
// and its F10 runs the generation, which opens the pre-validation dialog answered by the script.
TEST_F(FrmSpedSfTeste, PeloMenuF10GeraEF2Nao)
{
    SemeiaMarco2025(*dados);
    // A broken CPF for the pre-validation to find.
    dados->Executa(QStringLiteral("UPDATE CONTADOR SET CPF = '1234' WHERE CODIGO = 1"));
    dados->Commit();
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto trocaJanelas = testsupport::InstalarJanelas(janelas);
    QString legenda;
    // Noted while the dialog is up and checked after the window closes; if the dialog had another
    // parent they would keep these values and fail the test.
    bool desabilitados = false, painel = false;
    int codSped = 0;
    janelas->Ao<TFrmPreValidacaoSped>([&](TFrmPreValidacaoSped& d) {
        legenda = d.windowTitle();
        auto* tela = qobject_cast<TFrmSpedSf*>(d.parentWidget());
        if (tela) {
            desabilitados = !tela->cxGerar->isEnabled() && !tela->cxSair->isEnabled();
            painel = tela->pilha->currentWidget() == tela->pnlProgresso;
            codSped = tela->Geracao().CodSped();
            EXPECT_EQ(tela->FPreValidacaoMemo, d.memo);
            // A second F10 while the dialog is open starts nothing.
            testsupport::Tecla(tela, Qt::Key_F10);
        }
        // Accepted means generate in spite of the findings.
        return int(QDialog::Accepted);
    });

    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnSpedFiscal"));
    ASSERT_TRUE(a);
    bool aberta = false;
    QString arquivo;
    // Queued before the trigger, which does not return until the window closes; the timer then
    // fires inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrmSpedSf*>(QApplication::activeModalWidget());
        if (!f) return;
        aberta = true;
        // The folders are redirected before any key is sent, so that the run writes into the
        // test's folder.
        Pastas(*f);
        f->dtIni->setDate(kIni);
        f->dtIniExit();
        arquivo = f->Geracao().PastaSped + QLatin1Char('/') + f->edArq->text();
        testsupport::Tecla(f, Qt::Key_F2);
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED")).toInt(), 0);
        EXPECT_FALSE(QFile::exists(arquivo));
        testsupport::Tecla(f, Qt::Key_F10);
        // The key event is handled to its end before Tecla returns, so the run is over here and
        // the buttons must be back.
        EXPECT_TRUE(f->cxGerar->isEnabled());
        EXPECT_EQ(f->pilha->currentIndex(), 0);
        EXPECT_FALSE(f->memoLog->toPlainText().isEmpty());
        // Escape closes the window and lets the trigger below return.
        testsupport::Tecla(f, Qt::Key_Escape);
    });
    a->trigger();
    ASSERT_TRUE(aberta);
    // A count of 1 also proves that the F10 sent while the dialog was open did not start a second
    // run.
    EXPECT_EQ(janelas->exibidas.count(QStringLiteral("TFrmPreValidacaoSped")), 1);
    EXPECT_TRUE(desabilitados);
    EXPECT_TRUE(painel);
    // The caption counts what the validator finds on the run's staged rows.
    TSpedPreValidator v(dados->Conexao(), codSped, kEmpresa);
    EXPECT_EQ(legenda, QStringLiteral("Pre-validacao SPED - %1 pendencia(s)").arg(v.Validar().size()));
    ASSERT_TRUE(QFile::exists(arquivo));
    const auto achados = efdcheck::VerificarArquivo(arquivo, efdcheck::TLeiaute::IcmsIpi);
    // The broken CPF is the only thing the checker finds.
    ASSERT_FALSE(achados.empty());
    for (const auto& x : achados) {
        // Fields are counted from 1 with REG as the first, so in register 0100 the name is 2 and
        // the CPF is 3.
        EXPECT_EQ(x.reg, QStringLiteral("0100")) << x.Texto().toStdString();
        EXPECT_EQ(x.campo, 3) << x.Texto().toStdString();
    }
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED")).toInt(), 1);
    QStringList textos;
    for (const auto& r : dialogos->registros) textos << r.texto;
    EXPECT_TRUE(textos.contains(QStringLiteral("Sped Fiscal Gerado com sucesso")));
}
