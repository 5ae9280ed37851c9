// The fiscal tax tables' windows offscreen: the six lookups (Enter picks, Esc picks nothing), the
// CFOP register without insert or delete, the ICMS grid (search, edit, read-only without the
// right), the NCM rule editor (a new rule typed and saved, a stored rule loaded, the lookups of
// F4) and the rules' search (F2/F3 by the rights, F5 only reloads, the two reports' PDFs).
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmBuscaTribNCM.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmCFOP.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmCadTribNcm.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmConsultasFiscais.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmICMS.h"
#include "backoffice/fiscalfiles/taxtables/telas/RegistroTabelasFiscais.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RelatorioListagem.h"
#include "tests/support/db/TabelasFiscaisTeste.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

namespace {

using testtabelas::TabelasFiscaisTeste;

// Base of the window tests. It adds to the tax tables' test database a scripted window service, so
// a modal window a screen opens is handed to a handler in the test instead of waiting for a user.
// The helpers send keys straight to a widget and read grid columns back as text.
class Telas : public TabelasFiscaisTeste
{
protected:
    void SetUp() override
    {
        // The database fixture comes up first and the window service is exchanged after it;
        // TearDown undoes the two in the reverse order.
        TabelasFiscaisTeste::SetUp();
        m_troca.emplace(testsupport::InstalarJanelas(janelas));
    }
    void TearDown() override
    {
        m_troca.reset();
        TabelasFiscaisTeste::TearDown();
    }
    static void tecla(QWidget* w, int k)
    {
        // sendEvent runs the handler before it returns, so a test can check the outcome on its
        // next line. The widget needs no focus, and no key release follows the press.
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static QStringList coluna(const QTableWidget* g, int c)
    {
        QStringList r;
        // A cell without an item counts as an empty string, so the list has one entry per row and
        // its indexes match the grid's.
        for (int i = 0; i < g->rowCount(); ++i) r << (g->item(i, c) ? g->item(i, c)->text() : QString());
        return r;
    }
    // Null until SetUp installs the service. Tests register handlers on it with Ao and read from
    // exibidas which windows were opened.
    testsupport::JanelasRoteiro* janelas = nullptr;

private:
    // An optional, so that the exchange can begin after the base SetUp and be undone at a chosen
    // point of TearDown rather than in the destructor.
    std::optional<TServico<ServicoJanelas>::Troca> m_troca;
};

// --- Lookups -----------------------------------------------------------------------------------------

// Each lookup returns the code of the row picked with Enter and nothing on Esc.
TEST_F(Telas, SixLookupsPickWithEnterNothingOnEsc)
{
    // One row per lookup. criar is a factory because a case needs two fresh dialogs, one for Enter
    // and one for Esc. ler casts down with static_cast, which checks nothing, so criar and ler of
    // a row must name the same class.
    struct Caso
    {
        const char* nome;
        std::function<std::unique_ptr<TfrmConsultaCodigos>()> criar;
        const char* busca;    // typed in the search box (when it has one)
        const char* esperado; // the code read back after Enter
        std::function<QString(TfrmConsultaCodigos&)> ler;
    };
    const std::vector<Caso> casos = {
        {"CFOP",
         [&] {
             // The filters are set before show(), because the loop below expects rows in the grid
             // right after it.
             auto d = std::make_unique<TfrmConsultaCFOP>(*dados);
             d->filtro1 = "S";
             d->filtro2 = "E";
             return d;
         },
         "6102", "6102",
         [](TfrmConsultaCodigos& d) { return QString::number(static_cast<TfrmConsultaCFOP&>(d).qryCFOPCODIGO()); }},
        {"CST",
         [&] {
             // The same class lists two tables, chosen by this text: here the first pick is 00,
             // with CSOSN in the next case it is 101.
             auto d = std::make_unique<TfrmConsultaCST>(*dados);
             d->CSOSNorCST = "CST";
             return d;
         },
         nullptr, "00", [](TfrmConsultaCodigos& d) { return static_cast<TfrmConsultaCST&>(d).qryCSTCODIGO(); }},
        {"CSOSN",
         [&] {
             auto d = std::make_unique<TfrmConsultaCST>(*dados);
             d->CSOSNorCST = "CSOSN";
             return d;
         },
         nullptr, "101", [](TfrmConsultaCodigos& d) { return static_cast<TfrmConsultaCST&>(d).qryCSTCODIGO(); }},
        {"PisCofins",
         [&] {
             auto d = std::make_unique<TfrmConsultaPisCofins>(*dados);
             d->tipo = "E";
             return d;
         },
         nullptr, "50",
         [](TfrmConsultaCodigos& d) { return static_cast<TfrmConsultaPisCofins&>(d).qryPisCofCODIGO(); }},
        {"IPI",
         [&] {
             auto d = std::make_unique<TfrmConsultaIPI>(*dados);
             d->tipo = "S";
             return d;
         },
         nullptr, "50", [](TfrmConsultaCodigos& d) { return static_cast<TfrmConsultaIPI&>(d).qryIPICODIGO(); }},
        {"Estado", [&] { return std::make_unique<TfrmConsEstado>(*dados); }, "SP", "SP",
         [](TfrmConsultaCodigos& d) { return static_cast<TfrmConsEstado&>(d).qryEstadosSIGLA(); }},
        {"NCM", [&] { return std::make_unique<TfrmBuscaNCM>(*dados); }, "biscoito", "19053100",
         [](TfrmConsultaCodigos& d) { return static_cast<TfrmBuscaNCM&>(d).qryNCMCODIGO(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto d = c.criar();
        d->show();
        // Fatal on purpose: with an empty grid Enter would have nothing to pick, and the checks
        // after it would mean nothing.
        ASSERT_GT(d->DBGrid1->rowCount(), 0);
        // Cases without a search text skip this and take the row that is current when the dialog
        // opens, so their expected code depends on the list's order.
        if (c.busca) {
            ASSERT_TRUE(d->edtBusca);
            d->edtBusca->setText(QString::fromUtf8(c.busca));
            tecla(d->edtBusca, Qt::Key_Return);
        }
        tecla(d->DBGrid1, Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(c.ler(*d), c.esperado);

        // A second dialog, because the first already holds a picked code and a result.
        auto esc = c.criar();
        esc->show();
        tecla(esc->DBGrid1, Qt::Key_Escape);
        EXPECT_EQ(esc->result(), QDialog::Rejected);
        // The CFOP code is a number, so nothing picked reads as "0" after QString::number; the
        // other lookups return text and give an empty string.
        EXPECT_EQ(c.ler(*esc), QString(c.nome) == QLatin1String("CFOP") ? "0" : "");
    }
}

// A code with no row leaves an empty grid, and Enter on it picks nothing; an emptied box keeps
// the last list. The state dialog searches on show when given a text.
TEST_F(Telas, LookupEdges)
{
    TfrmConsultaCFOP d(*dados);
    d.filtro1 = "S";
    d.filtro2 = "E";
    d.show();
    // Setting the text is enough to search, no Return is sent to the box. 5102 is in the table, as
    // the register's test below shows, but not in the list these two filters leave; 6102 is.
    d.edtBusca->setText("5102");
    EXPECT_EQ(d.DBGrid1->rowCount(), 0);
    tecla(d.DBGrid1, Qt::Key_Return);
    // Still visible means that Enter did not close the dialog, and the code stays at its zero.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.qryCFOPCODIGO(), 0);
    d.edtBusca->setText("6102");
    // Clearing the box also signals a change, yet the grid keeps the single row of 6102 instead of
    // going back to the whole list.
    d.edtBusca->clear();
    EXPECT_EQ(coluna(d.DBGrid1, 0), QStringList{"6102"});

    TfrmConsEstado e(*dados);
    e.cons = "MINAS";
    e.show();
    EXPECT_EQ(coluna(e.DBGrid1, 0), QStringList{"MG"});
    // The text in cons is used up by the search on show, after which the field reads "N".
    EXPECT_EQ(e.cons, "N");
}

// --- CFOP register -------------------------------------------------------------------------------------

TEST_F(Telas, CfopRegisterNoInsertNoDeleteAndBlankDescription)
{
    // Makes 5405 the one inactive code, which the third status tab must then list alone.
    exec("UPDATE CFOP SET ATIVO = 'N' WHERE CODIGO = 5405");
    dados->Commit();
    // Counted before any key is sent, to compare with the count after Delete.
    const int linhas = valor("SELECT COUNT(*) FROM CFOP").toInt();
    TfrmCFOP f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), "CFOP");
    EXPECT_FALSE(f.Tela().btnNovo->isVisible());
    EXPECT_TRUE(f.Tela().btnAlterar->isVisible());
    // The hidden button does not prove that the keys are off, so F2 and Delete are sent as well:
    // no page may open and no row may go.
    tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    tecla(f.Tela().DBGrid1, Qt::Key_Delete);
    EXPECT_FALSE(f.EmCadastro());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CFOP").toInt(), linhas);

    // Index 2 lists the inactive codes. Back on index 0, the search for 5102 has to leave exactly
    // one row, since F3 edits the current one.
    f.tabStatus->setCurrentIndex(2);
    EXPECT_EQ(coluna(f.Tela().DBGrid1, 0), QStringList{"5405"});
    f.tabStatus->setCurrentIndex(0);
    f.Tela().edtLocalizar->setText("5102");
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    tecla(f.Tela().edtLocalizar, Qt::Key_F3);
    ASSERT_TRUE(f.EmCadastro());
    EXPECT_EQ(f.edtCodigo->text(), "5102");
    // The code is the key of the row, so it can be read but not changed.
    EXPECT_TRUE(f.edtCodigo->isReadOnly());
    EXPECT_EQ(f.cbOperacao->currentText(), "DENTRO DO ESTADO");
    EXPECT_EQ(f.cbTipo->currentText(), "SAÍDA");
    // Blanks count as an empty description. The save with F5 is refused with one message and the
    // page stays open.
    f.edtNome->setText("  ");
    tecla(f.edtNome, Qt::Key_F5);
    EXPECT_TRUE(f.EmCadastro());
    EXPECT_EQ(mensagens(), QStringList{"Digite o Descrição!"});

    // The description is stored in capitals. The query joins it to MOV_ES, so "VENDA DA LOJA"
    // followed by the "N" of the unchecked box reads "VENDA DA LOJAN".
    f.edtNome->setText("venda da loja");
    f.chkMovEstoque->setChecked(false);
    tecla(f.edtNome, Qt::Key_F5);
    EXPECT_FALSE(f.EmCadastro());
    EXPECT_EQ(valor("SELECT DESCRICAO || MOV_ES FROM CFOP WHERE CODIGO = 5102").toString(), "VENDA DA LOJAN");
    // The list shows the new text without a new search, and its current row is still the one
    // edited.
    EXPECT_EQ(f.Tela().DBGrid1->item(f.Tela().LinhaAtual(), 1)->text(), "VENDA DA LOJA");

    // Esc while editing asks first; "Não" stays on the page.
    tecla(f.Tela().edtLocalizar, Qt::Key_F3);
    ASSERT_TRUE(f.EmCadastro());
    // The answer has to be scripted before the key, because the question is raised and answered
    // inside tecla. 0 keeps the page open and 1 leaves it.
    dialogos->respostas = {0};
    tecla(f.edtNome, Qt::Key_Escape);
    EXPECT_TRUE(f.EmCadastro());
    dialogos->respostas = {1};
    tecla(f.edtNome, Qt::Key_Escape);
    EXPECT_FALSE(f.EmCadastro());
    // Esc left the editing page, not the window.
    EXPECT_TRUE(f.isVisible());

    // The rights are changed before a new window is built, and that window is the one checked:
    // neither the button nor F3 may lead to editing.
    direitos("S", "N");
    TfrmCFOP leitura(*dados);
    leitura.show();
    EXPECT_FALSE(leitura.Tela().btnAlterar->isVisible());
    tecla(leitura.Tela().edtLocalizar, Qt::Key_F3);
    EXPECT_FALSE(leitura.EmCadastro());
}

// --- ICMS rates -----------------------------------------------------------------------------------------

TEST_F(Telas, IcmsGridSearchEditAndRights)
{
    TFrmICMS f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Tabela de ICMS");
    EXPECT_EQ(f.grpLocalizar->title(), "F6 | Localizar  <<UF>>");
    // One row per state of origin. Column 0 holds the state and columns 1 to 27 the rates by
    // destination, so PI is column 17.
    EXPECT_EQ(f.DBGrid1->rowCount(), 27);
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(0)->text(), "UF>>");
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(17)->text(), "PI");
    // The search ignores case and matches the beginning: "s" finds SC, SE and SP, but not ES, MS
    // or RS. That puts SP in row 2 for the edits below.
    f.edtLocalizar->setText("s");
    EXPECT_EQ(coluna(f.DBGrid1, 0), (QStringList{"SC", "SE", "SP"}));
    EXPECT_EQ(f.DBGrid1->item(2, 17)->text(), "7,00");

    // Changing the item's text stores the rate at once. "8,5" is read with a decimal comma, saved
    // as 8.50 and shown again with two decimals. The table's column is P_I, although the heading
    // says PI.
    f.DBGrid1->item(2, 17)->setText("8,5");
    EXPECT_EQ(dec("SELECT P_I FROM TABELA_ICMS WHERE ORIGEM = 'SP'"), "8.50");
    EXPECT_EQ(f.DBGrid1->item(2, 17)->text(), "8,50");
    // Text that is no number is refused: the cell returns to 8,50, the table keeps its value and a
    // dialog is recorded.
    f.DBGrid1->item(2, 17)->setText("oito");
    EXPECT_EQ(f.DBGrid1->item(2, 17)->text(), "8,50");
    EXPECT_EQ(dec("SELECT P_I FROM TABELA_ICMS WHERE ORIGEM = 'SP'"), "8.50");
    ASSERT_FALSE(dialogos->registros.isEmpty());

    // Past the last row nothing is added.
    f.DBGrid1->setCurrentCell(2, 27);
    // The current cell is the last column of the last of the three rows found. Neither Return
    // there nor Down in the search box may add a row, on screen or in the table.
    tecla(f.DBGrid1, Qt::Key_Return);
    tecla(f.edtLocalizar, Qt::Key_Down);
    EXPECT_EQ(f.DBGrid1->rowCount(), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_ICMS").toInt(), 27);

    direitos("S", "N");
    TFrmICMS leitura(*dados);
    leitura.show();
    EXPECT_EQ(leitura.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Changing the item from code goes round the edit triggers, so this checks the saving itself:
    // the rate from AC to AC must stay 19.00 in the table.
    leitura.DBGrid1->item(0, 1)->setText("1");
    EXPECT_EQ(dec("SELECT AC FROM TABELA_ICMS WHERE ORIGEM = 'AC'"), "19.00");
}

// --- NCM rule editor -------------------------------------------------------------------------------------

class TelasRegras : public Telas
{
protected:
    // Gives the editor its rights directly through the constructor, so these tests do not depend
    // on the rights stored in the database.
    TDireitosTela todos() const
    {
        TDireitosTela d;
        d.visualizar = d.incluir = d.alterar = d.excluir = true;
        return d;
    }
};

// Follows a new rule from its key (NCM, origin, destination and CFOP) through the tax codes and
// rates to the stored row. The steps depend on each other: the key is looked up on Enter in the
// CFOP field, and the CST typed afterwards enables the reduction field.
TEST_F(TelasRegras, NewRuleTypedAndSaved)
{
    TfrmCadTribNcm f(*dados, todos());
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cadastro Tributação Por NCM - Descontinuado");
    EXPECT_FALSE(f.edtReducao->isEnabled());
    // F4 in the NCM field opens the NCM lookup; the code picked goes into the field.
    janelas->Ao<TfrmBuscaNCM>([](TfrmBuscaNCM& d) {
        // The handler takes the user's place: it shows the dialog itself, searches, picks the
        // current row and returns the result the editor will see. "2203" leads to 22030000.
        d.show();
        d.edtBusca->setText("2203");
        d.Escolher();
        return d.result();
    });
    tecla(f.edtNCM, Qt::Key_F4);
    EXPECT_EQ(f.edtNCM->text(), "22030000");
    tecla(f.edtNCM, Qt::Key_Return);
    f.edtOrigem->setText("SP");
    f.edtDestino->setText("SP");
    f.edtCFOP->setText("5102");
    // The record is emptied before a step whose messages are checked, because mensagens() returns
    // all those gathered so far.
    dialogos->registros.clear();
    // The CFOP completes the key, so Enter looks the rule up; none is stored and the editor
    // announces a new one.
    tecla(f.edtCFOP, Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList{"Registro Novo!"});
    EXPECT_TRUE(f.chkVendaTarnelo->isEnabled());

    f.edtCSTICMS->setText("20");
    // Enter replaces the typed code with code and description, while the bare code is kept in
    // cstICMSCodigo. CST 20 has a reduced base, which is why the reduction field becomes enabled.
    tecla(f.edtCSTICMS, Qt::Key_Return);
    EXPECT_EQ(f.cstICMSCodigo, "20");
    EXPECT_EQ(f.edtCSTICMS->text(), "20 - Com redução de base de cálculo");
    EXPECT_TRUE(f.edtReducao->isEnabled());
    // The field also accepts part of the description, which here leads to code 102.
    f.edtCSOSN->setText("sem permissão");
    tecla(f.edtCSOSN, Qt::Key_Return);
    EXPECT_EQ(f.csosnCodigo, "102");
    // The reduction is computed from the two rates: 12 / 17 = 0.70588, shown as 70,58. It is cut
    // to two decimals; rounding would give 70,59.
    f.edtAliqICMS->setText("17");
    f.edtAliqReduzida->setText("12");
    EXPECT_EQ(f.edtReducao->text(), "70,58");
    f.edtAliqICMS->setText("17,00");
    f.edtReducao->clear();
    // The text goes to 1 and back to 12 because setting the same text again would signal no
    // change. With the rate written as "17,00" the reduction field stays empty.
    f.edtAliqReduzida->setText("1");
    f.edtAliqReduzida->setText("12");
    EXPECT_EQ(f.edtReducao->text(), "");
    f.edtAliqICMS->setText("17");
    // A reduction typed by hand is kept and formatted when the field is left; it is this 41, not
    // the computed 70,58, that is stored below.
    f.edtReducao->setText("41");
    f.edtReducaoExit();
    EXPECT_EQ(f.edtReducao->text(), "41,00");

    dialogos->registros.clear();
    // F5 saves from whichever field has the key. The missing entry CST stops the saving and brings
    // up the tab where that field is.
    tecla(f.edtNCM, Qt::Key_F5);
    EXPECT_EQ(mensagens(), QStringList{"Informe o CST PIS E CONFIS Entrada!"});
    EXPECT_EQ(f.PageControl1->currentWidget(), f.tsPisCofins);
    f.edtCSTE->setText("77");
    // The exit handlers report by their return value whether the code exists: 77 is refused, 50 is
    // accepted.
    EXPECT_FALSE(f.edtCSTEExit());
    f.edtCSTE->setText("50");
    EXPECT_TRUE(f.edtCSTEExit());
    f.edtCSTS->setText("01");
    EXPECT_TRUE(f.edtCSTSExit());
    f.chkVendaTarnelo->setChecked(true);
    dialogos->registros.clear();
    f.btnGravar->click();
    EXPECT_EQ(mensagens(), QStringList{"Tributação Cadastrada com Sucesso!"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The codes are joined without separators: 20, 102, 50 and 01 read as "201025001". The rates
    // follow with the decimals of their columns, four for the two rates and two for the reduction.
    EXPECT_EQ(valor("SELECT CSTICMS || CSOSN || CSTE || CSTS || '|' || ALIQ_ICMS || '|' || REDUCAO_BASE || '|' || "
                    "ALIQ_REDUZIDA || '|' || ANP || '|' || VENDA_TARNELO FROM TB_TRIBNCM")
                  .toString(),
              "201025001|17.0000|41.00|12.0000|0|S");
}

TEST_F(TelasRegras, StoredRuleLoadedOnOpening)
{
    // The values are picked for their format on screen: 1234.5 needs a thousands separator, 35.5
    // has one decimal and 15 has none.
    exec("INSERT INTO TB_TRIBNCM (EMPRESA, NCM, ORIGEM, DESTINO, CFOP, CSTICMS, CSOSN, CSTE, CSTS, CSTIPI, ALIQ_ICMS, "
         "REDUCAO_BASE, ALIQ_REDUZIDA, FCP, ICMS_DIFERIDO, MVA_NORMAL, MVA, ALIQ_PIS, ALIQ_COF, ALIQ_IPI, GLP, GNN, GNI, "
         "ISSQN, VENDA_TARNELO, TRIBUTACAO_MONOFASICA, ANP) VALUES (1, '84713012', 'SP', 'SP', 5102, '00', '102', '50', "
         "'01', '50', 1234.5, 0, 0, 2, 0, 35.5, 0, 1.65, 7.6, 15, 0, 0, 0, 0, 'N', 'S', '0')");
    dados->Commit();
    TfrmCadTribNcm f(*dados, todos());
    // The four key fields are filled before show(), so that opening the window finds the stored
    // rule. The answer to its question is scripted before show() for the same reason.
    f.edtNCM->setText("84713012");
    f.edtOrigem->setText("SP");
    f.edtDestino->setText("SP");
    f.edtCFOP->setText("5102");
    dialogos->respostas = {0};
    f.show();
    // At least two, because the next lines read the messages by index; others may follow them.
    ASSERT_GE(mensagens().size(), 2);
    EXPECT_EQ(mensagens()[0], "Informe CST de ICMS!");
    EXPECT_EQ(mensagens()[1], "Tibutação já está cadastrada. Deseja Alterar dados da tributação?");
    EXPECT_EQ(f.cstICMSCodigo, "00");
    EXPECT_EQ(f.csosnCodigo, "102");
    EXPECT_EQ(f.cstIPICodigo, "50");
    // The ICMS rate is shown with separator and two decimals, 1.234,50, while MVA and IPI appear
    // without padding, as 35,5 and 15.
    EXPECT_EQ(f.edtAliqICMS->text(), "1.234,50");
    EXPECT_EQ(f.edtMVANormal->text(), "35,5");
    EXPECT_EQ(f.edtAliqIPI->text(), "15");
    EXPECT_TRUE(f.chkMonofasico->isChecked());
    EXPECT_EQ(f.PageControl1->currentWidget(), f.tsICMS);
    dialogos->registros.clear();
    f.edtAliqICMS->setText("18");
    f.btnGravar->click();
    EXPECT_EQ(mensagens(), QStringList{"Tributação Alterada com Sucesso!"});
    // Saving changed the existing row: there is still one rule, now with the new rate.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TB_TRIBNCM").toInt(), 1);
    EXPECT_EQ(dec("SELECT ALIQ_ICMS FROM TB_TRIBNCM", 4), "18.0000");
}

TEST_F(TelasRegras, KeyChecksOfTheEditor)
{
    TfrmCadTribNcm f(*dados, todos());
    f.show();
    f.edtNCM->setText("99999999");
    tecla(f.edtNCM, Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList{"NCM não encontrado!"});
    dialogos->registros.clear();
    f.edtNCM->setText("22030000");
    // Entering the CST field checks the key. The NCM is valid by now, so the first thing missing
    // is the state of origin.
    f.edtCSTICMSEnter();
    EXPECT_EQ(mensagens(), QStringList{"Estado Origem não informado!"});
    // A lookup closed with nothing keeps the field.
    f.edtOrigem->setText("RJ");
    f.btnOrigemClick();
    EXPECT_EQ(f.edtOrigem->text(), "RJ");
    f.edtDestino->setText("SP");
    f.edtCFOP->setText("2102");
    dialogos->registros.clear();
    f.edtCSTICMSEnter();
    // From RJ to SP with CFOP 2102 the box is disabled, while SP to SP with 5102 enabled it in the
    // new rule's test.
    EXPECT_FALSE(f.chkVendaTarnelo->isEnabled());
    dialogos->registros.clear();
    // Matches neither a code nor a description, so leaving the field is refused.
    f.edtCSOSN->setText("xyz");
    EXPECT_FALSE(f.edtCSOSNExit());
    EXPECT_EQ(mensagens(), QStringList{"CSOSN não Cadastrado!"});
}

// --- Rules' search ------------------------------------------------------------------------------------------

class TelasBusca : public TelasRegras
{
protected:
    void SetUp() override
    {
        TelasRegras::SetUp();
        // Each text holds the six values that differ. Its closing parenthesis is replaced by the
        // values all rules share, so "5102, 'S')" becomes "5102, 'S', '00', '102', ...)". The
        // order must follow the column list, and a text may hold no other closing parenthesis,
        // since replace changes them all.
        for (const char* r : {"(1, '22030000', 'SP', 'SP', 5102, 'S')", "(1, '22030000', 'SP', 'RJ', 6102, 'N')",
                              "(1, '12345678', 'SP', 'SP', 5102, 'N')"})
            exec(QStringLiteral("INSERT INTO TB_TRIBNCM (EMPRESA, NCM, ORIGEM, DESTINO, CFOP, VENDA_TARNELO, CSTICMS, "
                                "CSOSN, CSTE, CSTS, ALIQ_ICMS, REDUCAO_BASE, ALIQ_REDUZIDA, FCP, ICMS_DIFERIDO, "
                                "MVA_NORMAL, MVA, ALIQ_PIS, ALIQ_COF, ALIQ_IPI, GLP, GNN, GNI, ISSQN) VALUES %1")
                     .arg(QString::fromLatin1(r).replace(")", ", '00', '102', '50', '01', 18, 0, 0, 0, 0, 0, 0, 1.65, "
                                                              "7.6, 0, 0, 0, 0, 0)"))
                     .toUtf8()
                     .constData());
        // Gives NCM 22030000 a product for the second report; 12345678 gets none.
        testsupport::GarantirProduto(*dados, 501, "CERVEJA LATA");
        exec("UPDATE PRODUTO SET NCM = '22030000' WHERE CODIGO = 501");
        dados->Commit();
    }
};

TEST_F(TelasBusca, ListEditorAndKeys)
{
    TfrmBuscaTribNCM f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Tributação Por NCM - Descontinuado");
    EXPECT_EQ(f.DBGrid1->rowCount(), 3);
    EXPECT_EQ(f.btnImprimir->text(), "F4 | Imprimir");

    QStringList chave;
    // Notes the key the editor was opened with and rejects it, so nothing is saved. F2 must open
    // it empty, and F3 with the key of row 1, the rule from SP to RJ.
    janelas->Ao<TfrmCadTribNcm>([&](TfrmCadTribNcm& e) {
        chave << e.edtNCM->text() + e.edtOrigem->text() + e.edtDestino->text() + e.edtCFOP->text();
        return int(QDialog::Rejected);
    });
    tecla(f.DBGrid1, Qt::Key_F2);
    f.DBGrid1->setCurrentCell(1, 0);
    dialogos->registros.clear();
    tecla(f.DBGrid1, Qt::Key_F3);
    EXPECT_EQ(chave, (QStringList{"", "22030000SPRJ6102"}));

    // Two rules have this NCM, but one of them has VENDA_TARNELO "S", so the two filters together
    // leave one row.
    f.edtNCM->setText("22030000");
    f.chkVendaTarnelo->setChecked(true);
    f.btnPesquisarClick();
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
    // F5 reloads without the filters and prints nothing.
    janelas->exibidas.clear();
    tecla(f.DBGrid1, Qt::Key_F5);
    EXPECT_EQ(f.DBGrid1->rowCount(), 3);
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    // F4 outside the filters prints the selected tab's report.
    f.edtNCM->clear();
    f.chkVendaTarnelo->setChecked(false);
    f.DBGrid1->setFocus();
    tecla(f.DBGrid1, Qt::Key_F4);
    // The print preview also goes through the window service, so it is recorded by its class name
    // and not shown.
    EXPECT_EQ(janelas->exibidas, QStringList{"QPrintPreviewDialog"});
    EXPECT_TRUE(f.btnImprimir->isEnabled());

    // Without the rights the keys must do nothing: an editor opened by F2 or F3 would appear in
    // exibidas.
    direitos("N", "N");
    TfrmBuscaTribNCM leitura(*dados);
    leitura.show();
    janelas->exibidas.clear();
    tecla(leitura.DBGrid1, Qt::Key_F2);
    tecla(leitura.DBGrid1, Qt::Key_F3);
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    EXPECT_FALSE(leitura.btnNovo->isVisible());
}

TEST_F(TelasBusca, ReportsPdf)
{
    TfrmBuscaTribNCM f(*dados);
    f.show();
    const QString regras = pasta.filePath("RelTribNCM.pdf");
    // The report follows the selected tab: the rules here, the products once the index is set to 1
    // below.
    ASSERT_TRUE(f.GerarPdf(regras));
    const QString t = testpdf::texto(regras);
    EXPECT_TRUE(t.contains("RELATÓRIO - Tributação por NCM"));
    EXPECT_TRUE(t.contains("NCM: 22030000 - Cervejas de malte"));
    EXPECT_TRUE(t.contains("ESTADO ORIGEM: SP"));
    EXPECT_TRUE(t.contains("6102"));
    EXPECT_FALSE(t.contains("12345678")); // NCM absent from IBPT
    // Two rules share this NCM, yet its heading appears once, with both rules under it.
    EXPECT_EQ(t.count("Cervejas de malte"), 1);

    f.PageControl1->setCurrentIndex(1);
    f.DBGrid1->setCurrentCell(f.Regras()[0].ncm == "22030000" ? 0 : 1, 0);
    // Regras() and the grid's rows share their index. The last match ends up current; either would
    // do, as the report lists the product under both rules of the NCM.
    for (int i = 0; i < int(f.Regras().size()); ++i)
        if (f.Regras()[size_t(i)].ncm == "22030000") f.DBGrid1->setCurrentCell(i, 0);
    const QString produtos = pasta.filePath("RelTribNCMProdutos.pdf");
    ASSERT_TRUE(f.GerarPdf(produtos));
    const QString p = testpdf::texto(produtos);
    EXPECT_EQ(p.count("CERVEJA LATA"), 2); // once per rule of the NCM
    EXPECT_TRUE(p.contains("5102"));
    EXPECT_TRUE(p.contains("6102"));

    // No product has this NCM, so no PDF is made: GerarPdf returns false and leaves one message.
    for (int i = 0; i < int(f.Regras().size()); ++i)
        if (f.Regras()[size_t(i)].ncm == "12345678") f.DBGrid1->setCurrentCell(i, 0);
    dialogos->registros.clear();
    EXPECT_FALSE(f.GerarPdf(pasta.filePath("vazio.pdf")));
    EXPECT_EQ(mensagens(), QStringList{"Informações não encontradas!"});
}

TEST_F(Telas, ScreensRegisteredForTheirMenuEntries)
{
    // The registration is called here, so the test does not depend on the program's start-up. The
    // factories are found by these exact texts.
    RegistrarTabelasFiscais();
    for (const char* c : {"TfrmCFOP", "TFrmICMS", "TfrmBuscaTribNCM"})
        EXPECT_TRUE(TRegistroTelas::Fabrica(QString::fromLatin1(c))) << c;
}

} // namespace
