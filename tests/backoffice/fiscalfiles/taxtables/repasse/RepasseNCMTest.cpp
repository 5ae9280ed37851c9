// The NCM reassignment by group: the search with every typed text bound, the marks, the ICMS change
// of the marked products only with the CEST rule, one transaction per change (a fault half-way
// changes nothing), the edit right, the PIS/COFINS change, the NCM fills from the IBPT table and
// from the prediction service (a fake on 127.0.0.1), the invalid-NCM list with its escaped HTML
// report, and the window offscreen (the list searched on a worker thread, the menu flag).
#include "backoffice/fiscalfiles/taxtables/RepasseNCM.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmRepasseNCM.h"
#include "common/integracao/ConsultaPredicaoNCM.h"
#include "simulacao/PredicaoNCMFalsa.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

using tabelasfiscais::TEstoqueRepasse;
using tabelasfiscais::TFiltroRepasse;
using tabelasfiscais::TOpcoesIcms;
using tabelasfiscais::TOpcoesPisCofins;
using tabelasfiscais::TRepasseNCM;

namespace {

class RepasseNCMTest : public testsupport::BancoTeste
{
protected:
    // The five products differ so that each filter has something to leave out: stock 10, 0, -2, 5
    // and 3, one inactive (4), and marks S, N, NULL, S, S. Products 1 and 5 are the only ones both
    // active and marked, which is where the count of 2 in the ICMS test comes from.
    void SetUp() override
    {
        BancoTeste::SetUp();
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'MERCEARIA')");
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (2, 'BEBIDAS')");
        exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'TIO JOAO')");
        exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (2, 'CAMIL')");
        produto(1, "ARROZ O'BRIEN 5KG", 1, 1, "10", "S", "", "5102", "S");
        produto(2, "FEIJAO CARIOCA", 1, 2, "0", "S", "07133399", "5102", "N");
        produto(3, "CERVEJA LATA", 2, 1, "-2", "S", "22030000", "5405", "");
        produto(4, "SABAO INATIVO", 1, 1, "5", "N", "", "5102", "S");
        produto(5, "ACUCAR CRISTAL", 1, 1, "3", "S", "", "5102", "S");
        exec("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO) VALUES ('22030000', '0', '0', 'Cervejas de malte')");
        exec("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO) VALUES ('10063021', '0', '0', 'Arroz da mercearia fina')");
        exec("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO) VALUES ('09999999', '0', '0', 'Outra mercearia')");
        exec("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO) VALUES ('0101', '0', '2', 'Servico de mercearia')");
        // The rows are committed before rep exists. A rollback inside a test would otherwise take
        // the fixture away along with the change being undone.
        dados->Commit();
        rep = std::make_unique<TRepasseNCM>(*dados);
        // The third flag is the edit right: the transaction test clears just that one and gets
        // kSemDireito.
        rep->DefinirDireitos({true, true, true, true});
    }
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    void produto(int c, const char* d, int g, int m, const char* qtd, const char* ativo, const char* ncm, const char* cfop,
                 const char* etq)
    {
        // An empty etq is stored as NULL, not as an empty text, which gives product 3 no mark at
        // all. The mark test relies on that being different from "N".
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, GRUPO, FK_MARCA, QTD_ATUAL, ATIVO, NCM, CFOP, ETQ, "
             "SITUACAO_TRIBUTARIA, CSTICMS, CSOSN, CEST) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', '000', '102', '')",
             {c, d, g, m, qtd, ativo, ncm, cfop, QString(etq).isEmpty() ? QVariant() : QVariant(etq)});
    }
    QList<int> codigos() const
    {
        QList<int> r;
        for (const auto& p : rep->Produtos()) r << p.codigo;
        return r;
    }
    // The column name is pasted into the SQL because a name cannot be a bound parameter; the code
    // is bound. NULL and an empty text both come back as "", so a check against "" does not tell
    // them apart.
    QString coluna(int codigo, const char* c)
    {
        return dados->Valor(QStringLiteral("SELECT %1 FROM PRODUTO WHERE CODIGO = ?").arg(c), {codigo}).toString().trimmed();
    }
    // Reads a rate as Currency with four decimals, so the expected text does not depend on how the
    // driver formats the number: 1,65 typed is compared as "1.6500".
    QString taxa(int codigo, const char* c)
    {
        return Currency::fromVariant(dados->Valor(QStringLiteral("SELECT %1 FROM PRODUTO WHERE CODIGO = ?").arg(c), {codigo}))
            .toString(4);
    }
    // One line of text per product, in code order, so two snapshots can be compared with a single
    // EXPECT_EQ. The inactive product is in it too, which catches a change that reaches beyond the
    // list.
    QStringList estado()
    {
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT CODIGO, SITUACAO_TRIBUTARIA, NCM, CFOP, CEST, CSTICMS, CSOSN, CSTE, CSTS, "
                                     "ORIGEM, ALIQ_PIS, ETQ FROM PRODUTO ORDER BY CODIGO");
        while (q.next()) {
            QStringList c;
            // The bound 12 is the number of columns in the SELECT above; a column added there is
            // not compared until this is raised as well.
            for (int i = 0; i < 12; ++i) c << q.value(i).toString().trimmed();
            r << c.join('|');
        }
        return r;
    }
    // Lists the active products whatever their stock, which is four of the five: the filter's
    // default still drops inactive product 4.
    void todos()
    {
        TFiltroRepasse f;
        f.estoque = TEstoqueRepasse::Todos;
        rep->Pesquisar(f);
    }

    std::unique_ptr<TRepasseNCM> rep;
};

TEST_F(RepasseNCMTest, SearchFiltersWithBoundTexts)
{
    struct Caso
    {
        const char* nome;
        TFiltroRepasse filtro;
        QList<int> esperados;
    };
    // Starts from a default filter and changes just what the case names, so a case that does not
    // set the stock option keeps the default one, active products with stock above zero.
    auto f = [](auto ajuste) {
        TFiltroRepasse x;
        ajuste(x);
        return x;
    };
    // The expected lists are in description order, not code order: ACUCAR (5) comes before ARROZ
    // (1). With the default filter, stock 0 drops product 2, stock -2 drops 3 and the inactive
    // flag drops 4, leaving 5 and 1. The lower-case "o'b" finds "ARROZ O'BRIEN 5KG", so the match
    // ignores case and the quote does not end the SQL text.
    const Caso casos[] = {
        {"default: active with stock", TFiltroRepasse(), {5, 1}},
        {"quote in the text", f([](auto& x) { x.descricao = "o'b"; }), {1}},
        {"negative", f([](auto& x) { x.estoque = TEstoqueRepasse::Negativo; }), {3}},
        {"zero", f([](auto& x) { x.estoque = TEstoqueRepasse::Zerado; }), {2}},
        {"group", f([](auto& x) { x.estoque = TEstoqueRepasse::Todos; x.grupo = 1; }), {5, 1, 2}},
        {"brand", f([](auto& x) { x.estoque = TEstoqueRepasse::Todos; x.marca = 2; }), {2}},
        {"inactive", f([](auto& x) { x.estoque = TEstoqueRepasse::Todos; x.ativos = false; }), {4}},
        {"ncm", f([](auto& x) { x.estoque = TEstoqueRepasse::Todos; x.ncm = "22030000"; }), {3}},
        {"cfop", f([](auto& x) { x.estoque = TEstoqueRepasse::Todos; x.cfop = "5405"; }), {3}},
        {"injection stays text", f([](auto& x) { x.estoque = TEstoqueRepasse::Todos; x.ncm = "' OR 1=1 --"; }), {}},
    };
    // The last case would list products if its text became part of the SQL, since 1=1 holds for
    // every row; an empty list shows it was compared as an NCM value.
    for (const Caso& c : casos) {
        rep->Pesquisar(c.filtro);
        EXPECT_EQ(codigos(), c.esperados) << c.nome;
    }
    EXPECT_EQ(rep->Grupos().front().descricao, "<todos os grupos>");
    // SetUp adds two brands, so the list has one entry more than the rows inserted here.
    EXPECT_EQ(rep->Marcas().size(), 3u);
}

TEST_F(RepasseNCMTest, MarksToggleOnlySAndN)
{
    todos();
    // Order: ACUCAR(5), ARROZ(1), CERVEJA(3), FEIJAO(2), SABAO is inactive.
    ASSERT_EQ(codigos(), (QList<int>{5, 1, 3, 2}));
    // The argument is the position in the list, not the code. Position 1 is product 1 (S to N),
    // position 2 is product 3, whose NULL mark is refused, and position 3 is product 2 (N to S).
    EXPECT_TRUE(rep->AlternarMarca(1));
    EXPECT_EQ(coluna(1, "ETQ"), "N");
    EXPECT_FALSE(rep->AlternarMarca(2)); // no mark: left as it is
    EXPECT_EQ(coluna(3, "ETQ"), "");
    EXPECT_TRUE(rep->AlternarMarca(3));
    EXPECT_EQ(coluna(2, "ETQ"), "S");
}

TEST_F(RepasseNCMTest, IcmsChangesMarkedProductsWithTheCestRule)
{
    // n is the number of products changed, or -1 for a refusal that must come with the
    // kInformeCest text.
    struct Caso
    {
        const char* nome;
        TOpcoesIcms o;
        int n;
        QString cest; // of product 1 afterwards
        QString cst;
    };
    // Only the situation "F" is fixed; an empty text for any other option means that column keeps
    // its value.
    auto op = [](const char* cfop, const char* cst, const char* csosn, const char* cest) {
        TOpcoesIcms o;
        o.situacao = "F";
        o.cfop = cfop;
        o.cst = cst;
        o.csosn = csosn;
        o.cest = cest;
        return o;
    };
    // The cases build on each other, as nothing resets the products between them. The CEST 2803800
    // written by the second case is still expected in the third and fourth, whose own CEST values
    // must not be stored, and the CST stays 000 until the fourth case writes 041.
    const Caso casos[] = {
        {"5405 without CEST refused", op("5405", "060", "", ""), -1, "", "000"},
        {"CSOSN 060 with CEST writes it", op("", "", "060", "2803800"), 2, "2803800", "000"},
        {"CSOSN 102 with CEST does not", op("", "", "102", "1111111"), 2, "2803800", "000"},
        {"5102 and CST 041, no CEST", op("5102", "041", "", "9999999"), 2, "2803800", "041"},
    };
    for (const Caso& c : casos) {
        // The list is searched again for each case so the change starts from rows as the previous
        // case left them. Products 1 and 5 are changed; product 4 is marked too but is inactive,
        // so it is not listed and the count stays 2.
        todos();
        QString erro;
        EXPECT_EQ(rep->AplicarIcms(c.o, &erro), c.n) << c.nome;
        if (c.n < 0) {
            EXPECT_EQ(erro, TRepasseNCM::kInformeCest) << c.nome;
        }
        EXPECT_EQ(coluna(1, "CEST"), c.cest) << c.nome;
        EXPECT_EQ(coluna(1, "CSTICMS"), c.cst) << c.nome;
        // Unmarked ("N") and unmarked-at-all products never change.
        EXPECT_EQ(coluna(2, "SITUACAO_TRIBUTARIA"), "N") << c.nome;
        // SetUp stores "N" as the situation while op always asks for "F", so an "N" here proves
        // the row was not touched.
        EXPECT_EQ(coluna(3, "SITUACAO_TRIBUTARIA"), "N") << c.nome;
    }
    EXPECT_EQ(coluna(5, "SITUACAO_TRIBUTARIA"), "F");
    // Product 5 had CFOP 5102 from the start, so this also shows that the refused 5405 left
    // nothing behind.
    EXPECT_EQ(coluna(5, "CFOP"), "5102");
}

TEST_F(RepasseNCMTest, BulkChangesAreOneTransactionAndNeedTheEditRight)
{
    todos();
    const QStringList antes = estado();
    int vistos = 0;
    // The hook throws on its second call, so the fault comes after the change has begun. With two
    // marked products, a change without a transaction could leave one altered and the other not.
    rep->AntesDeGravar = [&](int) {
        if (++vistos == 2) throw EFiscException("falha no meio");
    };
    TOpcoesIcms o;
    o.ncm = "10063021";
    QString erro;
    EXPECT_EQ(rep->AplicarIcms(o, &erro), -1);
    EXPECT_EQ(erro, "falha no meio");
    EXPECT_EQ(estado(), antes);
    // The counter has to go back to zero: left at 2, the next call would make it 3, the test for 2
    // would not match and no fault would be raised.
    vistos = 0;
    TOpcoesPisCofins p;
    p.cste = "50";
    EXPECT_EQ(rep->AplicarPisCofins(p, &erro), -1);
    EXPECT_EQ(estado(), antes);
    // Without the hook, the refusals below can come only from the missing right.
    rep->AntesDeGravar = nullptr;

    // The right is taken away after the search, so the list is still full and the -1 results
    // cannot be blamed on having nothing to change.
    rep->DefinirDireitos({true, true, false, true});
    EXPECT_EQ(rep->AplicarIcms(o, &erro), -1);
    EXPECT_EQ(erro, TRepasseNCM::kSemDireito);
    EXPECT_EQ(rep->AplicarPisCofins(p, &erro), -1);
    EXPECT_EQ(rep->AutoNcmGrupo(&erro), -1);
    EXPECT_FALSE(rep->DefinirClasse(0, "000001", &erro));
    EXPECT_EQ(estado(), antes);
}

TEST_F(RepasseNCMTest, PisCofinsChangesEveryListedProduct)
{
    todos();
    TOpcoesPisCofins p;
    p.csts = "01";
    p.origem = 2;
    p.aliqPis = "1,65";
    // The mark plays no part here, unlike the ICMS change: products 1 (S), 2 (N), 3 (NULL) and 5
    // (S) are all changed, giving 4.
    EXPECT_EQ(rep->AplicarPisCofins(p), 4);
    for (int c : {1, 2, 3, 5}) {
        // CSTE was not set in the options and must stay empty, while the rate is typed with a
        // decimal comma and stored as 1.6500.
        EXPECT_EQ(coluna(c, "CSTE"), "") << c;
        EXPECT_EQ(coluna(c, "CSTS"), "01") << c;
        EXPECT_EQ(coluna(c, "ORIGEM"), "2") << c;
        EXPECT_EQ(taxa(c, "ALIQ_PIS"), "1.6500") << c;
        EXPECT_EQ(taxa(c, "ALIQ_COF"), "0.0000") << c;
    }
    EXPECT_EQ(coluna(4, "CSTS"), ""); // not listed
}

TEST_F(RepasseNCMTest, AutoNcmFromGroupNameFillsOnlyEmptyNcm)
{
    TFiltroRepasse f;
    f.estoque = TEstoqueRepasse::Todos;
    rep->Pesquisar(f); // every group: no name to look for
    EXPECT_EQ(rep->AutoNcmGrupo(), 0);
    EXPECT_EQ(coluna(1, "NCM"), "");
    f.grupo = 1;
    rep->Pesquisar(f);
    EXPECT_EQ(rep->NcmDoGrupo(1), "09999999"); // the lowest NCM code; the service-list row is no NCM
    // Group 1 is MERCEARIA, and three IBPT descriptions contain that word. Code 0101 would sort
    // first but has TIPO 2, so 09999999 wins over 10063021. Two products are filled, 1 and 5;
    // product 4 also has no NCM but is inactive, and product 2 keeps its own.
    EXPECT_EQ(rep->AutoNcmGrupo(), 2);
    EXPECT_EQ(coluna(1, "NCM"), "09999999");
    EXPECT_EQ(coluna(5, "NCM"), "09999999");
    EXPECT_EQ(coluna(2, "NCM"), "07133399");
}

TEST_F(RepasseNCMTest, PredictionWritesOnlyKnownCodesAndLogsFailures)
{
    testsupport::PredicaoNCMFalsa fake;
    // The replies are keyed by the description in lower case, which is the form the query sends.
    fake.programar("arroz o'brien 5kg", testsupport::PredicaoNCMFalsa::comLabel("10063021"));
    fake.programar("acucar cristal", testsupport::PredicaoNCMFalsa::comFluxo("event: complete\n\n"));
    integracao::TConfigPredicaoNCM cfg;
    cfg.base = fake.base();
    cfg.raizes = {testsupport::PredicaoNCMFalsa::raiz()};
    cfg.conexaoMs = 5000;
    cfg.respostaMs = 5000;
    integracao::TConsultaPredicaoNCM consulta(cfg);
    todos();
    // ACUCAR (no "data"), ARROZ (a code IBPT knows); the others have an NCM and are not asked.
    EXPECT_EQ(rep->AtualizarPorPredicao(consulta), 1);
    EXPECT_EQ(coluna(1, "NCM"), "10063021");
    EXPECT_EQ(coluna(5, "NCM"), "");
    // The queries follow the list order, ACUCAR before ARROZ, and there are just two of them:
    // products 2 and 3 cost no request.
    EXPECT_EQ(fake.textos(), (std::vector<std::string>{"acucar cristal", "arroz o'brien 5kg"}));

    // Position 0 is ACUCAR, whose programmed reply still carries no code. The ASSERT on the log
    // size keeps Log()[0] from being read on an empty log.
    ASSERT_FALSE(rep->ObterNCMProduto(consulta, 0));
    ASSERT_EQ(rep->Log().size(), 1);
    EXPECT_TRUE(rep->Log()[0].startsWith("Erro ao obter NCM: ")) << rep->Log()[0].toStdString();
    // A well-formed code the IBPT table does not know is not written either.
    fake.programar("acucar cristal", testsupport::PredicaoNCMFalsa::comLabel("17019900"));
    EXPECT_FALSE(rep->ObterNCMProduto(consulta, 0));
    EXPECT_EQ(coluna(5, "NCM"), "");
    // The latest failure is found at position 0, and its text names the refused code.
    EXPECT_TRUE(rep->Log()[0].contains("17019900"));
}

TEST_F(RepasseNCMTest, InvalidListAndEscapedReport)
{
    produto(6, "<b>NEGRITO</b> & CIA", 2, 1, "1", "S", "99999999", "5102", "N");
    dados->Commit();
    const auto inv = TRepasseNCM::ListarInvalidos(*dados);
    QList<int> c;
    for (const auto& p : inv) c << p.codigo;
    // Description order again, with "<" sorting before the letters. Product 2 is here because
    // 07133399 is not in IBPT, and product 3 is missing because 22030000 is.
    EXPECT_EQ(c, (QList<int>{6, 5, 1, 2})); // unknown NCM, no NCM; the inactive one left out
    const QString html = TRepasseNCM::RelatorioHtml(inv, "LOJA <TESTE>", QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)),
                                                    "Total Itens Encontrados: 4");
    EXPECT_TRUE(html.contains("<td>&lt;b&gt;NEGRITO&lt;/b&gt; &amp; CIA</td>"));
    EXPECT_FALSE(html.contains("<b>NEGRITO"));
    EXPECT_TRUE(html.contains("<p><strong>Empresa:</strong> LOJA &lt;TESTE&gt;</p>"));
    EXPECT_TRUE(html.contains("<p><strong>Data/Hora de geração:</strong> 02/01/2027 03:04:05</p>"));
    EXPECT_TRUE(html.contains("<tr><th>Código</th><th>Cod.Barras</th><th>Descrição</th><th>NCM</th></tr>"));
    EXPECT_TRUE(html.contains("<footer>Total Itens Encontrados: 4</footer>"));
}

TEST_F(RepasseNCMTest, WindowSearchesInvalidOnWorkerAndWritesReport)
{
    QList<QUrl> abertos;
    // Replaces the URL opener for as long as this object lives, so no browser starts and each
    // address lands in abertos. It is declared after the list, so it is destroyed before the list
    // it writes to.
    auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
    {
        // The inner block exists so the window is destroyed before the last check, which expects
        // the menu flag to be on again.
        TFrmRepasseNCM f(*dados);
        // The report path is built under this folder, so the file is written in the test's own
        // directory.
        f.Repasse().DefinirPastaBase(pasta.path());
        f.show();
        EXPECT_FALSE(TRepasseNCM::MenuHabilitado());
        EXPECT_EQ(f.windowTitle(), "Repasse NCM por Grupo");
        f.btnPesquisarClick();
        EXPECT_EQ(f.DBGrid1->rowCount(), 2); // active, with stock
        EXPECT_EQ(f.DBGrid1->item(0, 3)->text(), "ACUCAR CRISTAL");

        f.btnSelecionarInvalidosClick();
        EXPECT_TRUE(f.Ocupado());
        EXPECT_EQ(f.DBGrid1->rowCount(), 0); // detached while the task owns the list
        // The task ends through the event loop, so the test has to keep processing events; a plain
        // sleep would hold back the window's own update. After 20 seconds it gives up, and the
        // ASSERT fails instead of reading a half-ready window.
        QElapsedTimer t;
        t.start();
        while (f.Ocupado() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(f.Ocupado());
        // Products 5, 1 and 2; product 6 belongs to the other test.
        EXPECT_EQ(f.lblTotal->text(), "Total Itens Encontrados: 3");
        EXPECT_EQ(f.DBGrid1->rowCount(), 3);
        EXPECT_TRUE(dialogos->esperaAberta.isEmpty());

        f.btnGerarRelatorioClick();
        const QString arquivo = QDir(pasta.path()).filePath("Temp/ncm_invalido.html");
        ASSERT_EQ(abertos.size(), 1);
        EXPECT_EQ(abertos[0].toLocalFile(), arquivo);
        QFile h(arquivo);
        ASSERT_TRUE(h.open(QIODevice::ReadOnly));
        EXPECT_TRUE(h.readAll().startsWith("\xEF\xBB\xBF<!DOCTYPE html>"));

        // F8 with the tax-substitution CFOP and no CEST.
        f.edtCFOPNovo->setText("5405");
        // Called by hand because setText does not move the focus, so no exit event would come. It
        // proposes CST 060 and opens the CEST field, which is still empty when the change is asked
        // for.
        f.edtCFOPNovoExit();
        EXPECT_EQ(f.edtCST->text(), "060");
        EXPECT_TRUE(f.edtCest->isEnabled());
        f.btnAjustarClick();
        EXPECT_EQ(dialogos->registros.last().texto, TRepasseNCM::kInformeCest);
    }
    EXPECT_TRUE(TRepasseNCM::MenuHabilitado());
}

} // namespace
