// The product list's shortcuts: labels of the current product, the label screens, the manual
// movement and the stock card of the row, the web price search and the e-commerce file, on a shop
// of two companies with a product sold by variants.
#include "backoffice/estoque/telas/FrmCardex.h"
#include "backoffice/etiquetas/telas/FrmEtiquetasFast.h"
#include "backoffice/etiquetas/telas/RegistroEtiquetas.h"
#include "backoffice/estoque/telas/FrmMovManual.h"
#include "backoffice/estoque/telas/RegistroEstoque.h"
#include "backoffice/produtos/AtalhosProduto.h"
#include "backoffice/produtos/SatelitesProduto.h"
#include "backoffice/produtos/telas/FrmBuscaWeb.h"
#include "backoffice/produtos/telas/FrmProdutos.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

namespace {

// The source literals are UTF-8, so accented texts such as "Buscapé" have to be decoded as UTF-8
// before they can equal the texts the program shows.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// sendEvent delivers straight to the widget and returns after its handlers have run. The widget
// therefore needs no keyboard focus, and the caller can check the effect of the key on its next
// line.
void tecla(QWidget* w, Qt::Key k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

// The shop in which each test starts: products 10, 11 and 12 in company 1 and product 20 in
// company 2. The clock, the windows, the access check and the browser are replaced by scripted
// ones. Each replacement lives in an optional that SetUp fills and TearDown resets, so none
// outlasts its test.
class AtalhosProduto : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    // Set by InstalarJanelas. A test registers with Ao<Window> a function that plays the user: it
    // receives the window, checks or operates it, and returns the dialog's result.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    // Set by InstalarAcesso. Setting autorizar to true plays a supervisor who approves the
    // request.
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    // The addresses handed to the browser, in the order they were opened. It is declared before
    // navegador because members are destroyed in reverse order, so the recorder writing to this
    // list goes first.
    QList<QUrl> abertos;
    std::optional<TServico<TAbridorUrl>::Troca> navegador;
    // AoAcao is static and outlives the test. It is kept here and put back in TearDown, so a
    // handler left by one test does not reach the next.
    std::function<void(TfrmProdutos&, int, int)> acaoAnterior;
    QString pastaSite;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // Screens reach the database through this global pointer, so it has to point at this
        // test's data before any of them is created. TearDown clears it before the base class
        // closes down.
        Dados = dados.get();
        // 11 January: the file of 1/11 and the file of 11/1 must not share a name.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 1, 11), QTime(9, 5))));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        navegador.emplace(std::make_unique<testsupport::AbridorRegistra>(abertos));
        pastaSite = pasta.filePath("site");
        // The folder has to exist before an export: a missing one is reported as an error, as
        // ArquivoEcommerceRecusado shows.
        QDir().mkpath(pastaSite);
        // The discount is stored as -5 on purpose, to show that its sign does not matter. The
        // folder ends in a slash, and both companies use the same one, so a row of the wrong
        // company would show up in the file compared.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, PESQUISA_POR_PARTE, EXIBE_ESTOQUE_FISCAL, "
             "DESC_AVISTA_ETIQUETAS, PASTA_MAGENTO) VALUES (1, 'Loja', 'LOJA', 'SP', 'N', 'N', -5, ?)",
             {pastaSite + "/"});
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, PASTA_MAGENTO) VALUES (2, 'Outra', 'OUTRA', 'SP', ?)",
             {pastaSite + "/"});
        // The 10 instalments are what the label prompt proposes and also the largest answer it
        // takes: 11 is refused.
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, PARCELAS) VALUES (6, 'CARTAO CREDITO', 10)");
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'UTILIDADES')");
        exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'TRAMONTINA')");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'CAIXA')");
        exec("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (901, 'MnProdutos', 'MnProdutos')");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
             "VALUES (1, 901, 'S', 'S', 'S', 'S')");
        // Each product covers one case: 10 is plain with 12 in stock, 11 is sold by variants, 12
        // has no stock and is not marked for the internet, and 20 is marked but belongs to the
        // other company.
        produto(10, 1, "MESA PLASTICA", "7891010", 12, "100", "S", "N");
        produto(11, 1, "CAMISETA", "7891011", 6.5, "39.90", "S", "S");
        produto(12, 1, "PARADO", "7891012", 0, "10", "N", "N");
        produto(20, 2, "DA OUTRA LOJA", "7891020", 4, "8", "S", "N");
        // The variants add up to the stock of product 11: 1.5 + 2 + 3 = 6.5. Their prices differ,
        // so a file that used the parent's 39.90 for each of them would not match.
        grade(1, 11, "CAMISETA P", "P", "7000000000011", "1.5", "39.90");
        grade(2, 11, "CAMISETA M", "M", "7000000000012", "2", "41.5");
        grade(3, 11, "CAMISETA G", "G", "7000000000013", "3", "42");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        // AbreEmpresa follows idEmpresa and the commit of the company row. A test that later
        // changes EXIBE_ESTOQUE_FISCAL calls it again before it expects the new value to count.
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        // The label queue is shared by the whole program. It is emptied here and again in
        // TearDown, otherwise labels of an earlier test would change the counts.
        TFilaEtiquetas::DoPrograma().Fechar();
        acaoAnterior = TfrmProdutos::AoAcao;
    }
    // Undoes SetUp from the last step to the first. The stock module and the replaced services go
    // while the database is still open, and the global pointer is cleared before the base class
    // ends.
    void TearDown() override
    {
        TfrmProdutos::AoAcao = acaoAnterior;
        TFilaEtiquetas::DoPrograma().Fechar();
        estoque.reset();
        navegador.reset();
        trocaAcesso.reset();
        trocaJanelas.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // Runs the statement without a commit; the caller commits once its rows belong together.
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    // Columns that are not parameters get fixed values, and the label test reads several of them
    // back: group 1, brand 1, measure 40X60 and wholesale quantity 3. GRUPO 1 and MARCA 1
    // therefore have to be inserted first.
    void produto(int codigo, int empresa, const char* descricao, const char* barra, double qtd, const char* preco,
                 const char* internet, const char* gradeSN)
    {
        exec("INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, CODBARRA, ATIVO, QTD_ATUAL, PR_VENDA, PR_CUSTO, "
             "INTERNET, GRADE, GRUPO, FK_MARCA, UNIDADE, REFERENCIA, MEDIDAS, QTD_ATACADO, DT_CADASTRO) "
             "VALUES (?, ?, ?, ?, 'S', ?, ?, 2, ?, ?, 1, 1, 'UN', 'R1', '40X60', 3, '2026-01-01')",
             {codigo, empresa, descricao, barra, qtd, preco, internet, gradeSN});
    }
    // Writes the variant directly, past the program's own saving, so it keeps the barcode given
    // here. The parent's QTD_ATUAL is not touched; the caller has to keep the two in step.
    void grade(int codigo, int produto, const char* descricao, const char* tamanho, const char* barras,
               const char* qtd, const char* preco)
    {
        exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, CODBARRAS, QTD, PRECO) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {codigo, produto, descricao, tamanho, barras, qtd, preco});
    }
    // Compares the whole text and returns a count, so a message shown twice is noticed as well.
    // The records pile up during a test; clear registros before counting a new step.
    int mensagens(const QString& texto) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto == texto) ++n;
        return n;
    }
    // The proposed texts of the value prompts asked, as "title=value".
    QStringList propostas() const
    {
        QStringList r;
        // A question recorded without buttons is a value prompt, and its text is the proposed
        // answer.
        for (const auto& d : dialogos->registros)
            if (d.tipo == TTipoDialogo::tdPergunta && d.botoes.isEmpty()) r << d.titulo + "=" + d.texto;
        return r;
    }
    // EXPECT is used because ASSERT works only in functions that return void. If the file does not
    // open, its path is reported and the empty result fails the caller's comparison too.
    QByteArray ler(const QString& arquivo)
    {
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        return f.readAll();
    }
    // The list searched by code, on that product.
    void localizar(TfrmProdutos& f, int codigo)
    {
        // Mode 0 searches by code. With exactly one row found, the product sits in row 0, which
        // the index(0, column) clicks of the tests rely on. A failed ASSERT leaves this helper
        // only, not the test that called it.
        f.Lista().DefinirModo(0);
        f.edtLoc->setText(QString::number(codigo));
        f.Localizar();
        ASSERT_EQ(f.Lista().Linhas().size(), 1u);
    }
};

// ------------------------------------------------------------------------------------------------
// Labels

TEST_F(AtalhosProduto, EtiquetasDaListaComParcelasEPrecos)
{
    TFilaEtiquetas& fila = TFilaEtiquetas::DoPrograma();
    // Both prompts kept as proposed: the card's 10 instalments and one label per unit in stock.
    dialogos->respostas = {QVariant(), QVariant()};
    EXPECT_EQ(IncluirEtiquetasLista(*dados, 10, fila), 12);
    EXPECT_EQ(propostas(), (QStringList{"Parcelas Etiqueta=10", "MESA PLASTICA=12"}));
    ASSERT_EQ(fila.Quantidade(), 12);
    const TEtiqueta& e = fila.Linhas().first();
    EXPECT_EQ(e.CODIGO, 10);
    EXPECT_EQ(e.fk_produto, 10);
    EXPECT_EQ(e.CODBARRA, "7891010");
    EXPECT_EQ(e.DESC_GRUPO, "UTILIDADES");
    EXPECT_EQ(e.DESC_MARCA, "TRAMONTINA");
    EXPECT_EQ(e.tamanho, "40X60");
    EXPECT_EQ(e.qtd_atacado, 3);
    EXPECT_TRUE(e.COLECAO.isEmpty());
    // A discount of -5 % counts as 5 %.
    EXPECT_EQ(e.preco_vista.toString(2), "95.00");
    // The instalment comes from the full price and not from the cash price: 100.00 / 10 is 10.000,
    // while 95.00 / 10 would be 9.500.
    EXPECT_EQ(e.prazo_etiq, 10);
    EXPECT_EQ(e.valor_parcela.toString(3), "10.000");

    // 3 instalments of 10,00 are 3,333; a stock of 0 proposes 1 label.
    fila.Fechar();
    // propostas() reads the whole record, so the prompts of the first run have to go before the
    // second is compared.
    dialogos->registros.clear();
    dialogos->respostas = {QString("3"), QVariant()};
    EXPECT_EQ(IncluirEtiquetasLista(*dados, 12, fila), 1);
    EXPECT_EQ(propostas(), (QStringList{"Parcelas Etiqueta=10", "PARADO=1"}));
    EXPECT_EQ(fila.Linhas().first().valor_parcela.toString(3), "3.333");
    // 10.00 less 5 % is 9.50, while the instalment above is a third of the undiscounted 10.00.
    EXPECT_EQ(fila.Linhas().first().preco_vista.toString(2), "9.50");
}

TEST_F(AtalhosProduto, EtiquetasRecusadasNaoEnfileiramNada)
{
    TFilaEtiquetas& fila = TFilaEtiquetas::DoPrograma();
    // Rows with one answer are refused at the instalment prompt. The others give a valid 2 there,
    // so it is the quantity that stops them.
    const struct
    {
        QVariantList respostas;
        // Null where the case checks just that nothing was queued, as for the quantities 0 and -3.
        const char* mensagem;
    } casos[] = {
        {{QString("100")}, "Parcela Invalida!"},
        {{QString("11")}, "Parcela Invalida!"}, // above the card's own 10
        {{QString("0")}, "Parcela Invalida!"},
        {{QString("2"), QString("10000")}, "Quantidade Invalida !"},
        {{QString("2"), QString("0")}, nullptr},
        {{QString("2"), QString("-3")}, nullptr},
    };
    for (const auto& c : casos) {
        dialogos->registros.clear();
        dialogos->respostas = QVector<QVariant>(c.respostas.begin(), c.respostas.end());
        EXPECT_EQ(IncluirEtiquetasLista(*dados, 10, fila), 0) << c.respostas.last().toString().toStdString();
        EXPECT_EQ(fila.Quantidade(), 0);
        if (c.mensagem) EXPECT_EQ(mensagens(u(c.mensagem)), 1) << c.mensagem;
    }
    // Not whole numbers: the conversion error, and the labels of earlier runs stay queued.
    dialogos->respostas = {QVariant(), QString("2")};
    EXPECT_EQ(IncluirEtiquetasLista(*dados, 10, fila), 2);
    dialogos->respostas = {QVariant(), QString("2,5")};
    EXPECT_THROW(IncluirEtiquetasLista(*dados, 10, fila), EConvertError);
    // "x" fails at the first prompt, whereas "2,5" above failed at the second. In both cases the
    // exception leaves the queue at 2.
    dialogos->respostas = {QString("x")};
    EXPECT_THROW(IncluirEtiquetasLista(*dados, 10, fila), EConvertError);
    EXPECT_EQ(fila.Quantidade(), 2);
    // No product.
    dialogos->registros.clear();
    EXPECT_EQ(IncluirEtiquetasLista(*dados, 0, fila), 0);
    EXPECT_EQ(IncluirEtiquetasLista(*dados, 999, fila), 0);
    EXPECT_EQ(mensagens(u("Selecione um Item para Gerar Etiqueta.")), 2);
    // No prompt was shown for codes 0 and 999, so the product is checked before anything is asked.
    EXPECT_TRUE(propostas().isEmpty());
}

TEST_F(AtalhosProduto, CelulaEtiquetaEF5AbremATelaEscolhida)
{
    QStringList abertas;
    for (const char* classe : {"TfrmEtiquetasForts", "TfrmEtiquetasFast"})
        TRegistroTelas::Registrar(classe, [&abertas, classe](QWidget* parent, const TItemMenu&) -> QWidget* {
            abertas << QString::fromLatin1(classe) + " " + Dados->aMenu + " " +
                           QString::number(TFilaEtiquetas::DoPrograma().Quantidade());
            auto* d = new QDialog(parent);
            return d;
        });
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    localizar(f, 10);
    // The "Etiqueta" cell queues 2 labels and leaves the selection on "Ajuste".
    dialogos->respostas = {QVariant(), QString("2")};
    f.DBGrid1CellClick(f.Modelo().index(0, 2));
    EXPECT_EQ(TFilaEtiquetas::DoPrograma().Quantidade(), 2);
    // A click on an action cell moves the selection one column to the left: 2 leaves 1 here, and
    // in the other tests 1 leaves 0 and 5 leaves 4.
    EXPECT_EQ(f.DBGrid1->currentIndex().column(), 1);
    // F5: Yes the system's standard label, No the PDF labels; the list's rights key comes back.
    dialogos->respostas = {1};
    tecla(&f, Qt::Key_F5);
    dialogos->respostas = {0};
    f.btnEtiquetas->click();
    EXPECT_EQ(abertas, (QStringList{"TfrmEtiquetasForts MnEtiquetaFortes 2", "TfrmEtiquetasFast MnEtiquetaFast 2"}));
    EXPECT_EQ(mensagens(u("Usar Etiqueta Padrão Sistema  ?")), 2);
    EXPECT_EQ(dados->aMenu, "MnProdutos");
    // The registry is shared by the whole program and the two functions refer to the local list,
    // so they have to be removed before this test ends. The next step also needs them absent.
    for (const char* classe : {"TfrmEtiquetasForts", "TfrmEtiquetasFast"}) TRegistroTelas::Remover(classe);

    // Until the label screens are installed the user is told so.
    dialogos->registros.clear();
    dialogos->respostas = {1};
    tecla(&f, Qt::Key_F5);
    EXPECT_EQ(abertas.size(), 2);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.back().texto.contains(u("não está disponível")));
}

// ------------------------------------------------------------------------------------------------
// Stock cells

TEST_F(AtalhosProduto, CelulasDeAjusteEHistoricoAbremOProduto)
{
    // Without this registration the clicks would find no stock card and no manual movement to
    // open.
    estoque::RegistrarTelas();
    // Sold today: the manual movement shows "0 Dia(s)" since the last sale.
    exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO) VALUES (1, 1, 'F', '2026-01-11')");
    exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
         "VALUES (1, 1, 1, 10, 1, 100, 100)");
    dados->Commit();
    int cardex = 0, manual = 0;
    // The function runs in place of the user. It reads the window as it was opened and returns
    // Rejected, so the window closes without saving.
    janelas->Ao<TFrmCardex>([&cardex](TFrmCardex& c) {
        ++cardex;
        EXPECT_EQ(c.iCodProd, 10);
        EXPECT_EQ(c.LBLNomeProd->text(), "7891010 - MESA PLASTICA");
        EXPECT_EQ(c.grades[1]->rowCount(), 1);
        return int(QDialog::Rejected);
    });
    janelas->Ao<TFrmMovManual>([&manual](TFrmMovManual& m) {
        ++manual;
        EXPECT_EQ(m.lblUltimaVenda->text(), "0 Dia(s)");
        EXPECT_EQ(m.edtNumeroVenda->text(), "1");
        return int(QDialog::Rejected);
    });
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    localizar(f, 10);
    // Column 4 opens the stock card, here before autorizar is set; column 1 below opens the manual
    // movement.
    f.DBGrid1CellClick(f.Modelo().index(0, 4));
    EXPECT_EQ(cardex, 1);
    // The supervisor is asked for the movement.
    acesso->autorizar = true;
    f.DBGrid1CellClick(f.Modelo().index(0, 1));
    EXPECT_EQ(manual, 1);
    EXPECT_EQ(f.DBGrid1->currentIndex().column(), 0);

    // A company that keeps fiscal stock refuses the movement, even to a supervisor.
    exec("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S' WHERE CODIGO = 1");
    dados->Commit();
    // The company is loaded again so that the new EXIBE_ESTOQUE_FISCAL counts. The refused click
    // leaves the count of opened movements at 1.
    dados->AbreEmpresa();
    dados->eSupervisor = true;
    f.DBGrid1CellClick(f.Modelo().index(0, 1));
    EXPECT_EQ(manual, 1);
    EXPECT_EQ(mensagens(u("Não Permitido para empresas que controlam saldo Fiscal")), 1);
    dados->eSupervisor = false;
}

// ------------------------------------------------------------------------------------------------
// Web price search

TEST_F(AtalhosProduto, BuscaWebComOTextoDigitadoCodificado)
{
    // A platform is known by its position in this list, and Endereco takes that position.
    // Inserting or reordering entries would shift the numbers used in the cases below.
    ASSERT_EQ(TBuscaWeb::Plataformas().size(), 15);
    EXPECT_EQ(TBuscaWeb::Plataformas().first(), "Google Shopping");
    EXPECT_EQ(TBuscaWeb::Plataformas().at(3), u("Buscapé"));
    EXPECT_EQ(TBuscaWeb::Plataformas().last(), "Enjoei");
    // Each platform has its own rule for spaces: number 0 joins words with a plus, number 2 with a
    // hyphen. Outer blanks are dropped and inner runs count as one, so "  mesa   plástica "
    // becomes mesa-pl%C3%A1stica. A blank text, or a position outside 0 to 14, gives an empty
    // address.
    const struct
    {
        int plataforma;
        const char* texto;
        const char* endereco;
    } casos[] = {
        {0, "mesa plástica", "https://www.google.com/search?q=mesa+pl%C3%A1stica&tbm=shop"},
        {1, "MESA PLASTICA", "https://www.amazon.com.br/s?k=MESA+PLASTICA"},
        {2, "  mesa   plástica ", "https://lista.mercadolivre.com.br/mesa-pl%C3%A1stica"},
        {8, "TV 50", "https://www.pontofrio.com.br/TV-50/b"},
        {9, "TV 50", "https://www.extra.com.br/busca/TV-50/b"},
        // Characters that would change the address stay text.
        {11, "A&B #1/2?x=y", "https://shopee.com.br/search?keyword=A%26B+%231%2F2%3Fx%3Dy"},
        {12, "PANELA", "https://pt.aliexpress.com/wholesale?catId=0&SearchText=PANELA"},
        {5, "", ""},
        {5, "   ", ""},
        {15, "MESA", ""},
        {-1, "MESA", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TBuscaWeb::Endereco(c.plataforma, u(c.texto)), c.endereco) << c.plataforma << " " << c.texto;
    // Every platform searches the text alone.
    for (int p = 0; p < 15; ++p) {
        // "MESA" has neither blanks nor accents, so it has to appear unchanged whatever the
        // platform's rule is.
        const QString e = TBuscaWeb::Endereco(p, "MESA");
        EXPECT_TRUE(e.startsWith("https://")) << p;
        EXPECT_FALSE(e.contains("Manfinity", Qt::CaseInsensitive)) << p;
        EXPECT_TRUE(e.contains("MESA")) << p;
    }
}

TEST_F(AtalhosProduto, ConsWebDaListaAbreONavegador)
{
    // The accent has to survive the whole way from the row through the search box to the encoded
    // address.
    exec("UPDATE PRODUTO SET DESCRICAO = ? WHERE CODIGO = 10", {u("MESA PLÁSTICA")});
    dados->Commit();
    int janelasBusca = 0;
    janelas->Ao<TFrmBuscaWeb>([&janelasBusca](TFrmBuscaWeb& b) {
        ++janelasBusca;
        EXPECT_EQ(b.windowTitle(), "Busca Produto nas Plataformas Web");
        EXPECT_EQ(b.cmbSite->currentText(), "Google Shopping");
        EXPECT_EQ(b.edtbusca->text(), u("MESA PLÁSTICA"));
        EXPECT_EQ(b.edtbusca->toolTip(), u("Informe Descrição do Produto"));
        // The site is picked by its name, so this step does not depend on its position in the
        // list.
        b.cmbSite->setCurrentIndex(b.cmbSite->findText("Mercado Livre"));
        b.btnBuscarClick();
        EXPECT_EQ(b.result(), int(QDialog::Accepted));
        return b.result();
    });
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    localizar(f, 10);
    f.DBGrid1CellClick(f.Modelo().index(0, 5));
    EXPECT_EQ(janelasBusca, 1);
    EXPECT_EQ(f.DBGrid1->currentIndex().column(), 4);
    ASSERT_EQ(abertos.size(), 1);
    // The capital Á is encoded as %C3%81; the small á of the previous test gives %C3%A1.
    EXPECT_EQ(abertos[0].toEncoded(), "https://lista.mercadolivre.com.br/MESA-PL%C3%81STICA");
    // "Comparar" shows after a click and opens the same search; the search box hides it.
    EXPECT_TRUE(f.btnComparar->isVisible());
    f.btnComparar->click();
    EXPECT_EQ(janelasBusca, 2);
    EXPECT_EQ(abertos.size(), 2);
    f.edtLoc->setFocus();
    // Qt sends FocusIn only when the window is active, which a test run does not guarantee, so the
    // event is delivered by hand.
    QFocusEvent foco(QEvent::FocusIn);
    QApplication::sendEvent(f.edtLoc, &foco);
    EXPECT_FALSE(f.btnComparar->isVisible());

    // An empty box searches nothing and keeps the window open.
    TFrmBuscaWeb b;
    b.edtbusca->setText("  ");
    b.btnBuscarClick();
    // A search that opens an address ends with Accepted, which is 1. The 0 here and the unchanged
    // count of addresses show that nothing was opened.
    EXPECT_EQ(b.result(), 0);
    EXPECT_EQ(abertos.size(), 2);
    b.edtbusca->setText("copo");
    EXPECT_EQ(b.edtbusca->text(), "COPO");
}

// ------------------------------------------------------------------------------------------------
// E-commerce file

TEST_F(AtalhosProduto, ArquivoEcommerceDaEmpresaComAsGrades)
{
    // The name is day, month, hour and minute with two digits each: 11 January at 09:05 gives
    // 11010905, and 1 November at the same time gives 01110905.
    EXPECT_EQ(TExportaEcommerce::NomeArquivo(QDateTime(QDate(2026, 1, 11), QTime(9, 5))), "11010905.txt");
    EXPECT_EQ(TExportaEcommerce::NomeArquivo(QDateTime(QDate(2026, 11, 1), QTime(9, 5))), "01110905.txt");
    TExportaEcommerce ex(*dados);
    // The expected bytes include the CRLF line ends and two decimals. Product 11 has no line of
    // its own, since its three variants replace it, and product 12 is absent because it is not
    // marked.
    const struct
    {
        TOpcaoEcommerce opcao;
        const char* conteudo;
    } casos[] = {
        {TOpcaoEcommerce::Saldo, "EstoqueSimples;sku;Estoquesimples\r\n"
                                 "1;7891010;12.00\r\n"
                                 "1;7000000000011;1.50\r\n"
                                 "1;7000000000012;2.00\r\n"
                                 "1;7000000000013;3.00\r\n"},
        {TOpcaoEcommerce::Precos, "Produto;Preco;Precosimples\r\n"
                                  "7891010;100.00\r\n"
                                  "7000000000011;39.90\r\n"
                                  "7000000000012;41.50\r\n"
                                  "7000000000013;42.00\r\n"},
        {TOpcaoEcommerce::Produtos, "sku;Produto;Preco;Precosimples\r\n"
                                    "7891010;MESA PLASTICA;100.00;100.00\r\n"
                                    "7000000000011;CAMISETA P;39.90;39.90\r\n"
                                    "7000000000012;CAMISETA M;41.50;41.50\r\n"
                                    "7000000000013;CAMISETA G;42.00;42.00\r\n"},
    };
    // The clock stands still, so the three exports use the same file name and each has to replace
    // the file of the one before.
    for (const auto& c : casos) {
        QStringList status;
        const TResultadoEcommerce r = ex.Exportar(c.opcao, [&status](const QString& t) { status << t; });
        ASSERT_TRUE(r.gravado) << r.erro.toStdString();
        EXPECT_EQ(r.arquivo, QDir(pastaSite).filePath("11010905.txt"));
        // The other company's product 20 is not there; product 11 counts its 3 variants.
        EXPECT_EQ(ler(r.arquivo), QByteArray(c.conteudo));
        // One plain product and three variants make 4. The status also names CAMISETA itself,
        // which is not counted.
        EXPECT_EQ(r.atualizados, 4);
        EXPECT_EQ(status, (QStringList{"MESA PLASTICA", "CAMISETA", "CAMISETA P No: P", "CAMISETA M No: M",
                                       "CAMISETA G No: G", "Atualizados: 4"}));
    }
    // Only the file itself is left in the folder (no temporary name).
    EXPECT_EQ(QDir(pastaSite).entryList(QDir::Files), QStringList{"11010905.txt"});
}

TEST_F(AtalhosProduto, ArquivoEcommerceRecusado)
{
    // The same object serves the three refusals. It reads the folder at each export, so an update
    // takes effect without AbreEmpresa.
    TExportaEcommerce ex(*dados);
    // A folder that does not exist: the file system's error, nothing written.
    exec("UPDATE EMPRESA SET PASTA_MAGENTO = ? WHERE CODIGO = 1", {pasta.filePath("nao/existe/")});
    dados->Commit();
    TResultadoEcommerce r = ex.Exportar(TOpcaoEcommerce::Saldo);
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.erro.startsWith(u("Não foi possível criar o arquivo"))) << r.erro.toStdString();
    // No folder set.
    exec("UPDATE EMPRESA SET PASTA_MAGENTO = NULL WHERE CODIGO = 1");
    dados->Commit();
    r = ex.Exportar(TOpcaoEcommerce::Saldo);
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.erro.contains("Pasta")) << r.erro.toStdString();
    // No product marked in this company (the other company's marked product does not count).
    exec("UPDATE PRODUTO SET INTERNET = 'N' WHERE EMPRESA = 1");
    dados->Commit();
    // The folder is still NULL here, yet the message is about the products: the check for marked
    // products comes before the one for the folder.
    r = ex.Exportar(TOpcaoEcommerce::Saldo);
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.erro, u("Não Existem Produtos Marcados para integração Magento web"));
    EXPECT_TRUE(QDir(pastaSite).entryList(QDir::Files).isEmpty());
}

TEST_F(AtalhosProduto, F7MostraOPainelEConfirmarGravaOArquivo)
{
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    EXPECT_FALSE(f.btnEcommerce->isVisible());
    EXPECT_FALSE(f.pnlEcommerce->isVisible());
    tecla(&f, Qt::Key_F7);
    ASSERT_TRUE(f.pnlEcommerce->isVisible());
    EXPECT_EQ(f.pnlEcommerce->title(), "Atualizar Site (Exportar e-commerce)");
    EXPECT_TRUE(f.rbSaldo->isChecked());
    EXPECT_EQ(f.lblStatus->text(), "Aguardando...");
    // The header checked below belongs to the price file, so it shows that the chosen option, and
    // not the initial stock option, reached the export.
    f.rbPrecos->setChecked(true);
    f.btnConfirmar->click();
    EXPECT_EQ(f.lblStatus->text(), "Atualizados: 4");
    EXPECT_EQ(mensagens(u("Exportação Encerrada !")), 1);
    EXPECT_TRUE(ler(QDir(pastaSite).filePath("11010905.txt")).startsWith("Produto;Preco;Precosimples\r\n"));
    f.btnEncerrar->click();
    EXPECT_FALSE(f.pnlEcommerce->isVisible());
}

// With the label screens installed, F5 hands them the labels the list queued.
TEST_F(AtalhosProduto, F5LevaAsEtiquetasDaFilaATelaDeEtiquetas)
{
    etiquetas::RegistrarTelas();
    // Stays at -1 if the window is never shown and becomes 0 if its grid is empty; the check below
    // fails in both cases.
    int linhas = -1;
    janelas->Ao<TfrmEtiquetasFast>([&linhas, this](TfrmEtiquetasFast& e) {
        // Redirects the position file to the test's own folder, so the run does not touch settings
        // kept elsewhere.
        e.DefinirArquivoPosicao(pasta.filePath("Position.ini"));
        e.show();
        // Lets the window finish work that waits for the event loop before its rows are counted.
        QApplication::processEvents();
        linhas = e.gridEtiquetas->rowCount();
        return int(QDialog::Rejected);
    });
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    localizar(f, 10);
    dialogos->respostas = {QVariant(), QString("3")};
    f.DBGrid1CellClick(f.Modelo().index(0, 2));
    ASSERT_EQ(TFilaEtiquetas::DoPrograma().Quantidade(), 3);
    dialogos->respostas = {0};
    tecla(&f, Qt::Key_F5);
    EXPECT_EQ(janelas->exibidas.count("TfrmEtiquetasFast"), 1);
    EXPECT_GT(linhas, 0);
    EXPECT_EQ(TFilaEtiquetas::DoPrograma().Quantidade(), 0);
    // The registration is shared by the whole program, and another test expects these screens to
    // be unavailable.
    for (const char* classe : {"TfrmEtiquetasForts", "TfrmEtiquetasFast", "TfrmEtiquetas"})
        TRegistroTelas::Remover(classe);
}

} // namespace
