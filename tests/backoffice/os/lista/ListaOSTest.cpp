// The service-order list (the query of each search column with its bound values, the counters,
// the board's drops, cancelling with receipts or a paid commission, the rights), the order's print
// page (string checks of the HTML, parsed by xmllint) and the technicians' agenda.
#include "backoffice/os/OSController.h"
#include "backoffice/os/lista/AgendaOS.h"
#include "backoffice/os/lista/ListaOS.h"
#include "backoffice/os/lista/PaginaOS.h"
#include "backoffice/os/lista/telas/FrmAgendaOS.h"
#include "backoffice/os/lista/telas/FrmConsOS.h"
#include "backoffice/os/lista/telas/KanbanOS.h"
#include "backoffice/os/telas/FrmCadOS.h"
#include "common/base/Servico.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/os/OSTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// Stands in for the HTML viewer: it keeps the path of each file it is asked to show and opens
// nothing, so a test can tell from the number of entries whether a report was produced.
class VisualizadorTeste : public IVisualizadorHtml
{
public:
    QStringList arquivos;
    void Mostrar(TDados&, const QString& arquivo, const QString&) override { arquivos << arquivo; }
};

// Fixture of the list, print page and agenda tests. It replaces two services for the length of one
// test, the HTML viewer and the window opener, and both must be put back before Loja::TearDown
// runs. The helpers os, item and direitos commit what they write, so the code under test finds the
// rows already stored.
class ListaOS : public osteste::Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal assertion inside Loja::SetUp only leaves that function, so without this check
        // the lines below would go on with a dados that may not have been set up.
        if (HasFatalFailure()) return;
        // A borrowed pointer: dados keeps the ownership, and TearDown clears Dados before the base
        // class takes its objects down.
        Dados = dados.get();
        dados->eSupervisor = true;
        // The service registry becomes the owner through the unique_ptr on the next line. This raw
        // pointer is kept only to read arquivos and is valid until TearDown installs the previous
        // viewer again.
        visualizador = new VisualizadorTeste;
        visualizadorAntes = TServico<IVisualizadorHtml>::Instalar(std::unique_ptr<IVisualizadorHtml>(visualizador));
        troca.emplace(testsupport::InstalarJanelas(janelas));
        // Starts each test without technicians on any order; PaginaDeImpressao then inserts its
        // own row with CODIGO 1.
        dados->Executa("DELETE FROM OS_TECNICO");
        dados->Executa("UPDATE EMPRESA SET CNPJ = '11222333000181' WHERE CODIGO = 1");
        dados->Commit();
        // Loads the company again after the commit, so that the data held in memory matches the
        // CNPJ just written.
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // The window exchange ends first, undoing SetUp in reverse order. It sits in an optional
        // so that it can end here, and not only when the fixture is destroyed, which happens after
        // Loja::TearDown.
        troca.reset();
        TServico<IVisualizadorHtml>::Instalar(std::move(visualizadorAntes));
        Dados = nullptr;
        Loja::TearDown();
    }
    // Inserts an order of customer 5 and type 1. The one date fills both DATA_EMISSAO and
    // DATA_INICIO, so a period filter gives the same result whichever of them it reads. An empty
    // sit is stored as an empty string, not as null, which is how the tests get an order without a
    // situation letter.
    void os(int codigo, const char* sit, const char* emissao, const char* total, const char* nome, const char* descricao = "",
            const char* serie = "", int empresa = 1)
    {
        dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, DATA_EMISSAO, DATA_INICIO, TOTAL_GERAL, NOME, DESCRICAO, "
                       "NUMERO_SERIE, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 5, ?, 1)",
                       {codigo, QString::fromLatin1(sit), QDate::fromString(QString::fromLatin1(emissao), Qt::ISODate),
                        QDate::fromString(QString::fromLatin1(emissao), Qt::ISODate), QString::fromLatin1(total),
                        QString::fromLatin1(nome), QString::fromLatin1(descricao), QString::fromLatin1(serie), empresa});
        dados->Commit();
    }
    // Adds an item of quantity 1 whose price equals its total. It has no product, and the order's
    // own totals are not touched: a test that needs TOTAL_SERVICOS or TOTAL_PRODUTOS must set them
    // itself.
    void item(int codigo, int os, const char* tipo, const char* descricao, const char* total)
    {
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, DISCRIMINACAO, QTD, PRECO, TOTAL) "
                       "VALUES (?, ?, ?, ?, 1, ?, ?)",
                       {codigo, os, QString::fromLatin1(tipo), QString::fromLatin1(descricao), QString::fromLatin1(total),
                        QString::fromLatin1(total)});
        dados->Commit();
    }
    // Runs the filter through the same two steps as the screen's data, building the query and
    // loading it, and keeps the order of the rows, so comparing the result also checks the
    // sorting.
    QList<int> codigos(const TFiltroListaOS& f)
    {
        QList<int> r;
        for (const TLinhaListaOS& l : TListaOS(*dados).Carregar(TListaOS::MontarConsulta(f))) r << l.Codigo;
        return r;
    }
    // Gives user 7 the right to view the service-order screen and sets edit, include and delete
    // together to d ('S' or 'N'). The user's earlier permissions are deleted first, so a second
    // call replaces the first instead of adding to it. The TELAS row is created only when it is
    // missing.
    void direitos(const char* d)
    {
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnServicos'").isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                           "FROM TELAS), 'MnServicos', 'OS', 1, 0, 'S')");
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 7");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 7, CODIGO, 'S', ?, ?, ?, 'S' FROM TELAS WHERE TELA = 'MnServicos'",
                       {QString::fromLatin1(d), QString::fromLatin1(d), QString::fromLatin1(d)});
        dados->Commit();
    }
    // Opens the list as the menu does, through the factory registered under its class name, and
    // returns once the first search has ended, so the caller can read the rows at once. The menu
    // item carries MnServicos, the same key under which direitos stores the permissions.
    std::unique_ptr<TfrmConsOS> abrirLista()
    {
        oslista::RegistrarTelas();
        std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmConsOS")(
            nullptr, TItemMenu{u"MnServicos", u"Ordem de Serviço", nullptr, u"MnServicos", u"TfrmConsOS", TModoItem::Aba, nullptr}));
        auto* f = qobject_cast<TfrmConsOS*>(w.get());
        EXPECT_TRUE(f);
        // w and f point at the same widget, so w has to give it up before r takes it; otherwise
        // both would delete it.
        w.release();
        std::unique_ptr<TfrmConsOS> r(f);
        r->show();
        EXPECT_TRUE(r->AguardarPesquisa());
        return r;
    }
    VisualizadorTeste* visualizador = nullptr;
    std::unique_ptr<IVisualizadorHtml> visualizadorAntes;
    // Set by InstalarJanelas in SetUp. It records the windows shown and holds the scripted
    // handlers that tests register with Ao.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> troca;
};

// Six orders cover the filters: 1 to 4 belong to company 1 and to March, 5 fails on the date and 6
// on the company. No case may therefore return 5 or 6, although both have names beginning with
// MARIA.
TEST_F(ListaOS, PesquisaPorColunaComValoresLigados)
{
    os(1, "A", "2026-03-02", "100", "JOAO DA SILVA", "NOTEBOOK DELL", "SN100");
    os(2, "F", "2026-03-05", "350.5", "MARIA SOUZA", "CELULAR SAMSUNG", "SN200");
    os(3, "", "2026-03-06", "80", "JOSE PEREIRA", "TV SAMSUNG", "XY300");
    os(4, "O", "2026-03-07", "40", "MARIANA LIMA", "IMPRESSORA", "SN400");
    os(5, "A", "2026-02-10", "70", "MARIA ANTIGA", "NOTEBOOK", "SN500");      // outside the period
    os(6, "A", "2026-03-03", "55", "MARIA OUTRA EMPRESA", "", "", 2);         // another company
    TFiltroListaOS base;
    base.Empresa = 1;
    base.Inicio = QDate(2026, 3, 1);
    base.Fim = QDate(2026, 3, 31);
    const struct
    {
        // Index of the grid column that is both searched and sorted by. Column 7, the total, takes
        // the text as a minimum: "100" finds orders 1 (100) and 2 (350.50) but not 3 (80) or 4
        // (40). It also accepts a decimal comma, as in "350,50".
        int coluna;
        const char* texto;
        // Tab of the list: 0 takes every situation, 1 the open orders, 2 those with letter F and 5
        // those with letter O. The tab is combined with the text, so "MARIA" on tab 5 leaves only
        // order 4, MARIANA LIMA.
        int aba;
        bool descendente;
        // False matches from the start of the field, true anywhere in it: "SOUZA" finds MARIA
        // SOUZA only with true.
        bool porParte;
        // Codes in the exact order expected. Sorting by situation gives 3, 1, 2, 4, because the
        // letters are empty, A, F and O.
        QList<int> esperadas;
    } casos[] = {
        {0, "", 0, true, false, {4, 3, 2, 1}},
        {0, "3", 0, false, false, {3}},
        {0, "abc", 0, false, false, {}},
        {2, "SN", 0, false, false, {1, 2, 4}},
        {5, "MARIA", 0, false, false, {2, 4}},
        {5, "SOUZA", 0, false, false, {}},
        {5, "SOUZA", 0, false, true, {2}},
        {5, "' OR 1=1 --", 0, false, true, {}},
        {5, "MARIA%", 0, false, false, {}}, // the wildcard typed is a character
        {6, "SAMSUNG", 0, false, true, {2, 3}},
        {7, "100", 0, false, false, {1, 2}},
        {7, "350,50", 0, false, false, {2}},
        {7, "abc", 0, false, false, {}},
        {1, "qualquer", 0, false, false, {3, 1, 2, 4}}, // the situation searches nothing; empty is first
        {0, "", 1, false, false, {1, 3}},             // "Aberta": an empty letter is open
        {0, "", 2, false, false, {2}},
        {0, "", 5, false, false, {4}},
        {5, "MARIA", 5, false, false, {4}},
    };
    for (const auto& k : casos) {
        // Each case starts from a fresh copy of the base filter, so nothing set by one case
        // reaches the next.
        TFiltroListaOS f = base;
        f.Coluna = k.coluna;
        f.Texto = QString::fromLatin1(k.texto);
        f.Aba = k.aba;
        f.Descendente = k.descendente;
        f.PesquisaPorParte = k.porParte;
        const TConsultaOS c = TListaOS::MontarConsulta(f);
        // Every string contains the empty string, so a case without text would fail this check. It
        // looks for a control character instead, which the SQL does not hold.
        EXPECT_FALSE(c.Sql.contains(f.Texto.isEmpty() ? QStringLiteral("\x01") : f.Texto)) << "the text is never in the SQL";
        EXPECT_EQ(codigos(f), k.esperadas) << k.coluna << " " << k.texto << " aba " << k.aba;
    }
    TFiltroListaOS total = base;
    total.Coluna = 7;
    total.Texto = QStringLiteral("abc");
    const TConsultaOS c = TListaOS::MontarConsulta(total);
    // Text that is no number cannot be compared with a total. The query is then marked as having
    // nothing to look for and carries the hint that the screen shows in its footer.
    EXPECT_TRUE(c.NadaAProcurar);
    EXPECT_EQ(c.Aviso, "Digite um valor para pesquisar pelo Total (por exemplo 150,00).");
    TFiltroListaOS nome = base;
    nome.Coluna = 5;
    nome.Texto = QStringLiteral("MARIA");
    nome.PesquisaPorParte = true;
    const TConsultaOS n = TListaOS::MontarConsulta(nome);
    EXPECT_TRUE(n.Sql.contains("M.NOME")) << n.Sql.toStdString();
    // The code follows the name as second sort key, so orders with equal names keep a stable
    // order.
    EXPECT_TRUE(n.Sql.endsWith("ORDER BY M.NOME ASC, M.CODIGO ASC")) << n.Sql.toStdString();
    // The search text is the last value bound, and searching by part puts a wildcard on both sides
    // of it.
    EXPECT_EQ(n.Parametros.last().toString(), "%MARIA%");

    // The counters take only the company and the period, with no text or tab. Two are open, order
    // 1 with letter A and order 3 with an empty one; order 2 is concluded and order 4 is a quote.
    // That one quote is enough to make the quotes counter visible.
    const TContadoresOS cont = TListaOS(*dados).Contar(1, base.Inicio, base.Fim);
    EXPECT_EQ(cont.Abertas, 2);
    EXPECT_EQ(cont.Concluidas, 1);
    EXPECT_EQ(cont.Orcamentos, 1);
    EXPECT_EQ(cont.Faturadas, 0);
    EXPECT_TRUE(cont.OrcamentosVisivel);
}

// The window is opened twice, first without and then with the right to change orders. The inner
// block destroys the first window before the permissions are rewritten, and the second one is
// built under the new ones.
TEST_F(ListaOS, TelaDireitosContadoresEQuadro)
{
    os(1, "A", "2026-03-02", "100", "JOAO DA SILVA");
    os(2, "", "2026-03-05", "20", "ANA");
    direitos("N");
    {
        auto f = abrirLista();
        EXPECT_EQ(f->windowTitle(), "Ordem de Serviço");
        EXPECT_FALSE(f->cxNovo->isVisible());
        EXPECT_FALSE(f->cxAlterar->isVisible());
        EXPECT_FALSE(f->cxCancelar->isVisible());
        EXPECT_TRUE(f->cxImprimir->isVisible());
        // The number of windows shown so far; if a shortcut opened one in spite of its hidden
        // button, the count would grow.
        const int antes = janelas->exibidas.size();
        for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) testsupport::Tecla(f->DBGrid1, k);
        EXPECT_EQ(janelas->exibidas.size(), antes) << "the keys of hidden buttons do nothing";
        EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 1"), "A");
    }
    direitos("S");
    auto f = abrirLista();
    EXPECT_TRUE(f->cxNovo->isVisible());
    ASSERT_EQ(f->Linhas().size(), 2);
    EXPECT_EQ(f->Linhas().first().Codigo, 2) << "newest first";
    // The column in use is marked by ">>" before its title and by bold type.
    EXPECT_EQ(f->DBGrid1->horizontalHeaderItem(0)->text(), ">>OS");
    EXPECT_TRUE(f->DBGrid1->horizontalHeaderItem(0)->font().bold());
    EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), "EM ABERTO");
    // Both orders count as open, the one with letter A and the one with an empty letter.
    EXPECT_EQ(f->lblCntAbertas->text(), "2");
    EXPECT_FALSE(f->pnlOrcamentos->isVisible()) << "type 1 does not start as quote and no quote is listed";
    EXPECT_TRUE(f->lblRodape->text().startsWith("2 OS no período")) << f->lblRodape->text().toStdString();
    EXPECT_TRUE(f->lblRodape->text().endsWith("TOTAL  |  R$ 120,00"));

    // "abc" on the total finds nothing and says why.
    f->DBGrid1TitleClick(7);
    f->edtPesquisa->setText("abc");
    ASSERT_TRUE(f->AguardarPesquisa());
    EXPECT_TRUE(f->Linhas().isEmpty());
    EXPECT_EQ(f->lblRodape->text(), "Digite um valor para pesquisar pelo Total (por exemplo 150,00).");
    f->DBGrid1TitleClick(0);
    // Typing runs one search per change; only the newest reaches the grid.
    f->DBGrid1TitleClick(5);
    for (const char* t : {"J", "JO", "A", "AN", "ANA"}) f->edtPesquisa->setText(QString::fromLatin1(t));
    // Nothing has run the event loop since the last setText, so the search must still be pending
    // here. This shows that typing does not wait for the result.
    EXPECT_TRUE(f->PesquisaPendente());
    ASSERT_TRUE(f->AguardarPesquisa());
    ASSERT_EQ(f->Linhas().size(), 1);
    EXPECT_EQ(f->Linhas().first().Nome, "ANA");
    f->DBGrid1TitleClick(0);
    // The cards follow the list's order, so the list has to settle on column 0 before the board is
    // opened.
    ASSERT_TRUE(f->AguardarPesquisa());

    // Board: a drop from "ABERTA" on "CONCLUIDA" runs the transition; on "FATURADA" it is refused.
    testsupport::Tecla(f->DBGrid1, Qt::Key_F8);
    TKanbanOS* k = f->Kanban();
    ASSERT_TRUE(k);
    ASSERT_EQ(k->Grupos(), 4);
    EXPECT_EQ(k->TituloDoGrupo(0), "ABERTA");
    EXPECT_EQ(k->Cartoes(0), QList<int>({1, 2})) << "in the list's order";
    EXPECT_EQ(f->cxKanban->text(), "F8 · Lista");
    k->Soltar(1, 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE FK_OS = 1"), 0) << "a drop on its own group writes nothing";
    k->Soltar(1, k->GrupoDaLetra("I"));
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 1"), "A");
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Transicao de \"ABERTA\" para \"FATURADA\" nao permitida para este Tipo de OS.");
    k->Soltar(1, k->GrupoDaLetra("F"));
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 1"), "F");
    // This has to come before the wait: the refresh is only queued by the drop, and
    // AguardarPesquisa could otherwise return before the new search has begun.
    QCoreApplication::processEvents(); // the refresh queued after the drop
    ASSERT_TRUE(f->AguardarPesquisa());
    EXPECT_EQ(k->Cartoes(k->GrupoDaLetra("F")), QList<int>({1}));
    EXPECT_EQ(f->lblCntConcluidas->text(), "1");

    // A counter's click selects its tab.
    f->SelecionarAba(2);
    ASSERT_TRUE(f->AguardarPesquisa());
    EXPECT_EQ(f->tabStatus->currentIndex(), 2);
    EXPECT_EQ(f->Linhas().size(), 1);
}

// Order 1 has a receipt of 30 and order 2 a commission that is already paid. The refusal is tried
// first, on order 2, and must leave its situation as it was; cancelling order 1 must reverse the
// receipt too.
TEST_F(ListaOS, CancelarEstornaRecebimentosOuRecusaComissaoPaga)
{
    os(1, "A", "2026-03-02", "100", "JOAO DA SILVA");
    os(2, "A", "2026-03-03", "50", "ANA");
    Pagamento(10, 1, 1, "30");
    // The payable that stands for the commission of order 2: 5 due, 5 paid, nothing remaining.
    dados->Executa("INSERT INTO CPAGAR (CODIGO, FKEMPRESA, DOC, DATA, FKFORNECE, FK_OS, VALOR, VLPAGO, VL_RESTANTE) "
                   "VALUES (901, 1, 'OSCOM2', '2026-03-09', 9, 2, 5, 5, 0)");
    dados->Commit();
    direitos("S");
    auto f = abrirLista();
    ASSERT_TRUE(f->Localizar(2));
    // The answers are queued before the click because the dialogs are answered while
    // cxCancelarClick runs.
    dialogos->respostas = {1};
    f->cxCancelarClick();
    EXPECT_EQ(dialogos->registros.last().texto,
              "Esta OS tem comissão de técnico já paga no Contas a Pagar. Estorne a baixa da comissão antes de cancelar.");
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 2"), "A");

    ASSERT_TRUE(f->Localizar(1));
    dialogos->respostas = {1, 1};
    f->cxCancelarClick();
    ASSERT_TRUE(f->AguardarPesquisa());
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 1"), "C");
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_PAGAMENTO WHERE CODIGO = 10"), "E") << "the receipt reversed with it";
    EXPECT_EQ(dialogos->registros.last().texto, "OS Cancelado Com Sucesso!");
    EXPECT_TRUE(f->cxCancelar->isEnabled());
}

TEST_F(ListaOS, PaginaDeImpressao)
{
    os(1, "O", "2026-03-02", "150", "<script>alert(1)</script> & CIA", "NOTEBOOK");
    // The problem text has 1,199 letters "a" plus BCDEF, 1,204 characters in all. A cut at 1,200
    // keeps the B and drops CDEF, so the checks below fail if the limit moves by one either way.
    dados->Executa("UPDATE OS_MASTER SET PROBLEMA = ?, VL_DESC_SERVICOS = 10, VL_DESC_PECAS = 5, TOTAL_SERVICOS = 100, "
                   "TOTAL_PRODUTOS = 50 WHERE CODIGO = 1",
                   {QString(1199, QLatin1Char('a')) + QStringLiteral("BCDEF")});
    // Fifteen days counted from the issue date, 2 March, give the 17/03/2026 expected on the page.
    dados->Executa("UPDATE OS_TIPO SET VALIDADE_ORCAMENTO_DIAS = 15 WHERE CODIGO = 1");
    // The hours are stored as a decimal number and printed as hours and minutes: 1.5 becomes
    // 01:30.
    dados->Executa("INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA, HORAS) VALUES (1, 1, 9, 1.5)");
    dados->Commit();
    TPaginaOS p(*dados);
    QString msg;
    EXPECT_TRUE(p.Montar(1, msg).isEmpty());
    EXPECT_EQ(msg, "A OS nao tem itens para imprimir!");
    EXPECT_TRUE(p.Gerar(1, msg).isEmpty()) << "no items, no file";

    // The part is inserted before the service and has the lower code, so finding the service first
    // on the page shows that the page sorts by type and not by code.
    item(11, 1, "P", "TELA 15", "50");
    item(12, 1, "S", "TROCA DE TELA", "100");
    const QString h = p.Montar(1, msg);
    ASSERT_FALSE(h.isEmpty()) << msg.toStdString();
    EXPECT_TRUE(h.contains("<h1>OR&Ccedil;AMENTO</h1>"));
    EXPECT_TRUE(h.contains("<span>Validade do orcamento</span> <b>17/03/2026</b>"));
    EXPECT_FALSE(h.contains("Pagamentos"));
    EXPECT_TRUE(h.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; CIA"));
    EXPECT_FALSE(h.contains("<script>alert"));
    EXPECT_TRUE(h.contains(QString(1199, QLatin1Char('a')) + QStringLiteral("B</div>"))) << "cut at 1,200 characters";
    EXPECT_FALSE(h.contains("BC"));
    EXPECT_TRUE(h.contains("ZE (01:30 h)"));
    // One line adds both discounts, 10 on services and 5 on parts. With both at zero, as in the
    // open order further down, the line is left out.
    EXPECT_TRUE(h.contains("<span>Descontos</span> <b class=\"vm\">- R$ 15,00</b>"));
    EXPECT_LT(h.indexOf("TROCA DE TELA"), h.indexOf("TELA 15")) << "services first";
    EXPECT_TRUE(h.contains("Assinatura do cliente"));

    // An open order: the heading, its payments and a pending amount of zero in green.
    dados->Executa("UPDATE OS_MASTER SET SITUACAO = 'A', VL_DESC_SERVICOS = 0, VL_DESC_PECAS = 0 WHERE CODIGO = 1");
    dados->Commit();
    // The payment equals the order's total of 150, so the pending amount comes to exactly zero.
    Pagamento(20, 1, 1, "150");
    const QString a = p.Montar(1, msg);
    EXPECT_TRUE(a.contains("<h1>ORDEM DE SERVI&Ccedil;O</h1>"));
    EXPECT_TRUE(a.contains("<h3>Pagamentos</h3>"));
    EXPECT_TRUE(a.contains("<span>Pendente</span> <b class=\"vd\">R$ 0,00</b>"));
    EXPECT_FALSE(a.contains("Descontos"));

    const QString arquivo = p.Gerar(1, msg);
    ASSERT_FALSE(arquivo.isEmpty()) << msg.toStdString();
    // The name is made of the order's code and the test clock, which stands at 10 March 2026,
    // 09:00:00.
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith("OS_1_20260310_090000"));
    QProcess x;
    x.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), arquivo});
    // Needs xmllint on the machine: the wait also returns false when the program could not be
    // started. Twenty seconds is the limit for the parse.
    ASSERT_TRUE(x.waitForFinished(20000));
    EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
    // Gerar leaves its file on disk, so the test removes it.
    QFile::remove(arquivo);
}

// The test clock stands at 10 March 2026, and late and today are judged against that date. The
// five appointments cover the cases: before it and open, before it and concluded, on it,
// cancelled, and after it.
TEST_F(ListaOS, AgendaComRelogioInjetado)
{
    // Creates the order first and then adds its appointment. A technician of 0 is written as null,
    // which the agenda shows as SEM TECNICO.
    const auto agendar = [&](int codigo, const char* sit, const char* data, const char* hora, int tecnico) {
        os(codigo, sit, "2026-03-01", "10", "CLIENTE");
        dados->Executa("UPDATE OS_MASTER SET DATA_AGENDADA = ?, HORA_AGENDADA = ?, FK_TECNICO_AGENDA = ?, MARCA = 'LG' "
                       "WHERE CODIGO = ?",
                       {QDate::fromString(QString::fromLatin1(data), Qt::ISODate), QTime::fromString(QString::fromLatin1(hora)),
                        tecnico > 0 ? QVariant(tecnico) : QVariant(QMetaType(QMetaType::Int)), codigo});
        dados->Commit();
    };
    dados->Executa("UPDATE PESSOA SET TECNICO = 'S' WHERE CODIGO IN (9, 10)");
    dados->Commit();
    agendar(1, "A", "2026-03-09", "08:00:00", 9); // late
    agendar(2, "F", "2026-03-09", "09:00:00", 9); // concluded: grey, not late
    agendar(3, "A", "2026-03-10", "14:30:00", 0); // today, no technician
    agendar(4, "C", "2026-03-10", "15:00:00", 9); // cancelled: out
    agendar(5, "O", "2026-03-12", "10:00:00", 10);

    TAgendaOS ag(*dados);
    TFiltroAgendaOS f{QDate(2026, 3, 9), QDate(2026, 3, 16)};
    const QVector<TLinhaAgendaOS> l = ag.Carregar(f);
    // The period covers all five appointments; only the cancelled order 4 is missing. The rows
    // come by date and then by time, which the indexes below rely on.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].OS, 1);
    EXPECT_EQ(l[0].Destaque, TDestaqueAgenda::Atrasada);
    EXPECT_EQ(l[1].Destaque, TDestaqueAgenda::Concluida);
    EXPECT_EQ(l[2].Tecnico, "SEM TECNICO");
    EXPECT_EQ(l[2].Hora, "14:30");
    EXPECT_EQ(l[2].Destaque, TDestaqueAgenda::Hoje);
    EXPECT_EQ(l[3].Situacao, "ORCAMENTO");
    // Works on the rows already loaded, without another query. Four orders of 10 each make the R$
    // 40,00, and the red flag is expected here together with one late appointment.
    const TResumoAgendaOS s = TAgendaOS::Resumir(l);
    EXPECT_EQ(s.Texto, "4 agendamento(s)   |   1 atrasado(s)   |   1 para hoje   |   R$ 40,00");
    EXPECT_TRUE(s.Vermelho);

    TFiltroAgendaOS pend = f;
    pend.SomenteNaoConcluidas = true;
    pend.Tecnico = 9;
    // Technician 9 has orders 1, 2 and 4 in the period; 2 is concluded and 4 cancelled, which
    // leaves only order 1.
    EXPECT_EQ(ag.Carregar(pend).size(), 1);

    // The window: opening shows today and six days; a start after the end moves the end.
    oslista::RegistrarTelas();
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmAgendaOS")(
        nullptr, TItemMenu{u"MnAgendaOS", u"Agenda de Técnicos", nullptr, nullptr, u"TfrmAgendaOS", TModoItem::Modal, nullptr}));
    auto* a = qobject_cast<TfrmAgendaOS*>(w.get());
    ASSERT_TRUE(a);
    a->show();
    EXPECT_EQ(a->dtIni->date(), QDate(2026, 3, 10));
    EXPECT_EQ(a->dtFim->date(), QDate(2026, 3, 16));
    EXPECT_EQ(a->cbTecnico->itemText(0), "Todos os tecnicos");
    // From 10 to 16 March only orders 3 and 5 remain: 1 and 2 were set for the 9th, and 4 is
    // cancelled.
    EXPECT_EQ(a->Linhas().size(), 2);

    // F2 opens the editor read-only: nothing of the order can change, attachments included.
    TfrmCadOS::Registrar();
    int aberta = 0;
    bool leitura = false, anexoTravado = false;
    // The handler takes the place of the user in the modal editor and must be registered before F2
    // is pressed. It reads the code and the read-only flag that the agenda handed over, loads the
    // order with them and notes whether attachments are locked. The results go into the outer
    // variables because they are checked after the editor has closed.
    janelas->Ao<TfrmCadOS>([&](TfrmCadOS& e) {
        aberta = e.property("codigo").toInt();
        leitura = e.property("somenteLeitura").toBool();
        if (e.Abrir(aberta, leitura)) anexoTravado = e.Edicao().SomenteLeitura() && !e.btnAnexoExcluir->isEnabled();
        return int(QDialog::Rejected);
    });
    // F2 acts on the current row, so one has to be selected first.
    a->DBGrid1->setCurrentCell(0, 0);
    testsupport::Tecla(a->DBGrid1, Qt::Key_F2);
    EXPECT_EQ(aberta, a->Linhas().first().OS);
    EXPECT_TRUE(leitura);
    EXPECT_TRUE(anexoTravado);
    EXPECT_TRUE(a->btnAbrir->isEnabled());

    a->dtIni->setDate(QDate(2026, 3, 20));
    EXPECT_EQ(a->dtFim->date(), QDate(2026, 3, 20));
    // On 20 March there are no appointments, so asking for the report gives only the message and
    // no file reaches the viewer.
    EXPECT_TRUE(a->Linhas().isEmpty());
    a->btnVerClick();
    EXPECT_EQ(dialogos->registros.last().texto, "Nenhuma OS agendada no periodo informado.");
    EXPECT_TRUE(visualizador->arquivos.isEmpty());
    // The whole month brings the appointments back into the period, and the same button now sends
    // one file to the viewer.
    a->PeriodoMes();
    a->btnVerClick();
    EXPECT_EQ(visualizador->arquivos.size(), 1);

    // The window cannot hold an inverted period, since it moves the end date along, so the refusal
    // is tested by calling Relatorio directly.
    TFiltroAgendaOS invertido{QDate(2026, 3, 12), QDate(2026, 3, 11)};
    QString msg;
    EXPECT_FALSE(ag.Relatorio(invertido, msg));
    EXPECT_EQ(msg, "A data final deve ser maior ou igual a inicial.");
}

} // namespace
