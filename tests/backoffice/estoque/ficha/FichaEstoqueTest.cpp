// The stock card, the product history and the list's stock cells on one shop whose product 10 has
// one movement of each source (and the mirror rows its documents leave).
#include "backoffice/estoque/FichaEstoque.h"
#include "backoffice/estoque/HistoricoProduto.h"
#include "backoffice/estoque/LivroEstoque.h"
#include "backoffice/estoque/telas/FrmCardex.h"
#include "backoffice/estoque/telas/FrmHistoricoProduto.h"
#include "backoffice/estoque/telas/FrmMovManual.h"
#include "backoffice/estoque/telas/RegistroEstoque.h"
#include "backoffice/produtos/telas/FrmProdutos.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TelaRegistrada.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Decodes the literal as UTF-8, so accented expectations such as "Total seção" are compared as the
// right characters.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Records the documents and addresses opened instead of starting a viewer.
class AbridorGravado : public TAbridorUrl
{
public:
    // Not owned: it points at the fixture's list, which must outlive this object. TearDown
    // destroys the opener while the list still exists.
    QList<QUrl>* abertos;
    explicit AbridorGravado(QList<QUrl>* a) : abertos(a) {}
    // Reports success every time, so the caller carries on as if a viewer had opened, and the test
    // then reads the address from the list.
    bool Abrir(const QUrl& url) override
    {
        abertos->append(url);
        return true;
    }
};

// Fixture that swaps the global services for scripted ones, fixes the clock and seeds two
// companies, one user and three products. It seeds no movements: tests that need them call
// Movimentar(), so product 11, and product 10 before that call, have an empty card.
class FichaEstoque : public testsupport::BancoTeste
{
protected:
    // The service swaps sit in optionals so that they are made in SetUp and destroyed at a chosen
    // point of TearDown, rather than whenever the fixture object dies.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    // Filled in by InstalarJanelas() during SetUp and never deleted here. Tests use it to script
    // what a window does when it is shown and to count the windows shown.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    // Copy of the static TfrmProdutos::AoAcao, taken before estoque::RegistrarTelas() and put back
    // in TearDown. Being static, the hook would otherwise carry over into later tests of the same
    // process.
    std::function<void(TfrmProdutos&, int, int)> acaoAnterior;
    QList<QUrl> abertos;
    std::optional<TServico<TAbridorUrl>::Troca> abridor;

    // The base class goes first because each later step uses its connection, dados. The rows are
    // committed before the company is opened, and the company and user ids are set before
    // AbreEmpresa(), which takes no argument.
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The global points at the connection the fixture already holds, so code reading Dados and
        // code given *dados see the same data. TearDown clears it before the base class closes
        // down.
        Dados = dados.get();
        // "Today" is fixed at 10 March 2026, after the last date Movimentar() writes (8 March), so
        // day counts such as "4 Dia(s)" do not depend on when the test runs.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        abridor.emplace(std::make_unique<AbridorGravado>(&abertos));
        // The name holds <, > and & on purpose: the printed page must show them as text.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, PESQUISA_POR_PARTE, EXIBE_ESTOQUE_FISCAL) "
             "VALUES (1, 'Loja <Um> & Cia', 'LOJA', '11222333000181', 'SP', 'N', 'N')");
        // A second company, needed so that a purchase can be moved out of company 1 in the DANFE
        // test.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (2, 'Outra', 'OUTRA', 'SP')");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'CAIXA')");
        exec("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (901, 'MnProdutos', 'MnProdutos')");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
             "VALUES (1, 901, 'S', 'S', 'S', 'S')");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, FORN) VALUES (5, 'FORNECEDOR & FILHOS', 'S')");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (6, 'CLIENTE <B>')");
        // The description looks like HTML, which lets the tests tell escaped or plain text from
        // interpreted markup.
        produto(10, "<i>A&B</i>", "7891010", "REF10");
        produto(11, "PARADO", "7891011", "");
        // The kit: Movimentar() sells it with product 10 as its component.
        produto(20, "KIT", "7891020", "");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        acaoAnterior = TfrmProdutos::AoAcao;
        estoque::RegistrarTelas();
    }
    // Undoes SetUp roughly in reverse. The stock data module was built on dados, so it goes before
    // BancoTeste::TearDown(), which must stay last.
    void TearDown() override
    {
        TfrmProdutos::AoAcao = acaoAnterior;
        estoque.reset();
        abridor.reset();
        trocaAcesso.reset();
        trocaJanelas.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    // Counts the recorded dialogs whose text contains the given part. The count is cumulative
    // within a test, so a second identical message is expected as 2, not 1.
    int mensagens(const QString& parte) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) ++n;
        return n;
    }
    // Each product costs 2 and sells at 5. The cost matters later: a manual entry has no price of
    // its own, so the summary values it at 2.
    void produto(int codigo, const char* descricao, const char* barra, const char* referencia)
    {
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, REFERENCIA, ATIVO, EMPRESA, PR_VENDA, PR_CUSTO, "
             "QTD_ATUAL, DT_CADASTRO) VALUES (?, ?, ?, ?, 'S', 1, 5, 2, 10, '2026-01-01')",
             {codigo, descricao, barra, referencia});
    }
    // Writes a stock adjustment for product 10 only. The transaction text is what tells the rows
    // apart: "COMPRA 1" or "DEV.VENDA 1" marks the mirror of a document, while the manual and loss
    // texts stand for movements of their own.
    void acerta(int codigo, const char* data, const char* es, double qa, double qf, const char* transacao)
    {
        exec("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO) "
             "VALUES (?, 10, ?, ?, ?, ?, ?)",
             {codigo, data, es, qa, qf, transacao});
    }

    // Product 10: one movement of each source, each document with the mirror rows its routine
    // writes; dates in early March 2026.
    void Movimentar()
    {
        // Purchases: a finished one with its XML and mirror row, a cancelled one without XML.
        exec("INSERT INTO COMPRA (ID, EMPRESA, STATUS, EHFISCAL, DTENTRADA, DTEMISSAO, NR_NOTA, FORNECEDOR, XML) "
             "VALUES (1, 1, 'F', 'S', '2026-03-01', '2026-02-28', '1234', 5, '<nfeProc>compra 1</nfeProc>')");
        // 12 units at 2.50 give 30. With the cancelled purchase's 4 at 2, which is 8, the
        // purchases tab shows 16 units and 38,00: cancelled purchases are counted there.
        exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD, VL_UNITARIO, TOTAL) "
             "VALUES (1, 1, 10, 12, 2.5, 30)");
        // Same date and quantity as purchase 1. Were it taken for a manual entry, that tab would
        // show 19 units instead of 7.
        acerta(100, "2026-03-01", "E", 12, 0, "COMPRA 1");
        // XML is left out of the insert, so this purchase has nothing to print and the DANFE
        // button must answer with a message.
        exec("INSERT INTO COMPRA (ID, EMPRESA, STATUS, EHFISCAL, DTENTRADA, NR_NOTA, FORNECEDOR) "
             "VALUES (2, 1, 'C', 'N', '2026-03-02', '99', 5)");
        exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD, VL_UNITARIO, TOTAL) "
             "VALUES (2, 2, 10, 4, 2, 8)");
        // Sales: finished (to the customer) and cancelled; product 10 as a component of kit 20.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO, ID_CLIENTE) "
             "VALUES (1, 1, 'F', '2026-03-03', 6)");
        // The only sale line that gives product 10 a value: 2 at 5 make the 10,00 expected as the
        // sales total.
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
             "VALUES (1, 1, 1, 10, 2, 5, 10)");
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
             "VALUES (2, 1, 2, 20, 1, 9, 9)");
        // Tied to the kit's line (detail 2), not to the sale itself. These 3 units and the 2 sold
        // directly make the 5 of the sales tab.
        exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (1, 2, 10, 3)");
        // The cancelled sale repeats the same shape, one direct line and one component. The card
        // must ignore both, while the history lists them under types of their own.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO) "
             "VALUES (2, 1, 'C', '2026-03-03')");
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
             "VALUES (3, 2, 1, 10, 1, 5, 5)");
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
             "VALUES (4, 2, 2, 20, 1, 9, 9)");
        exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (2, 4, 10, 3)");
        // NF-e: an authorised exit to the customer, a cancelled exit, an entry.
        nfe(1, "2", "S", 4, 1001);
        // Cancelled, yet still part of the tab: 4 + 5 = 9 units, of which only the first 4 count
        // as transmitted.
        nfe(2, "3", "S", 5, 1002);
        // An entry, so its 6 units stay off the exits tab; it shows up only in the history, under
        // number 1003.
        nfe(3, "2", "E", 6, 1003);
        // NFC-e: authorised and cancelled.
        nfce(1, "T", 1);
        // Quantities 1 and 2 give the 3 of the tab, with 1 transmitted.
        nfce(2, "C", 2);
        // Manual rows: an entry, an exit, a loss.
        acerta(101, "2026-03-05", "E", 7, 1, "ENTRADA MANUAL CAD.PRODUTO");
        // The latest exit apart from the loss, so the summary takes its date (06/03) and its code
        // (102) as the last sale.
        acerta(102, "2026-03-06", "S", 1, 0, "SAIDA MANUAL CAD.PRODUTO");
        // Carries the same 'S' as a manual exit and differs only by its transaction text. The card
        // gives it the losses tab, whereas the history counts it as a second "ACERTO ESTOQUE -
        // SAÍDA".
        acerta(103, "2026-03-07", "S", 2, 0, "PERDAS/DISCARTES");
        // A sales return standing and a cancelled one, with their mirror rows.
        exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, SITUACAO, DATA) VALUES (1, 'F', '2026-03-04')");
        exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD) VALUES (1, 1, 10, 1)");
        acerta(104, "2026-03-04", "E", 1, 0, "DEV.VENDA 1");
        exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, SITUACAO, DATA) VALUES (2, 'C', '2026-03-04')");
        // The cancelled return gets no mirror row, unlike the standing one.
        exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD) VALUES (2, 2, 10, 1)");
        // A purchase return standing and a cancelled one, with the standing one's mirror row.
        exec("INSERT INTO DEVOLUCA_COMPRA_M (CODIGO, SITUACAO, DATA) VALUES (1, 'F', '2026-03-04')");
        exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) "
             "VALUES (1, 1, 10, 1)");
        acerta(105, "2026-03-04", "S", 1, 0, "DEV.COMPRA 1");
        exec("INSERT INTO DEVOLUCA_COMPRA_M (CODIGO, SITUACAO, DATA) VALUES (2, 'C', '2026-03-04')");
        exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) "
             "VALUES (2, 2, 10, 1)");
        // Service orders: a finished one whose part left the stock, a cancelled one.
        exec("INSERT INTO OS_MASTER (CODIGO, SITUACAO, DATA_INICIO) VALUES (1, 'F', '2026-03-08')");
        // Service orders have no tab on the card; they matter to the history test.
        exec("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, TIPO, QTD, ESTOQUE_BAIXADO) "
             "VALUES (1, 1, 10, 'P', 1, 'S')");
        exec("INSERT INTO OS_MASTER (CODIGO, SITUACAO, DATA_INICIO) VALUES (2, 'C', '2026-03-08')");
        exec("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, TIPO, QTD, ESTOQUE_BAIXADO) "
             "VALUES (2, 2, 10, 'P', 1, 'N')");
        dados->Commit();
    }
    // Writes a one-item NF-e dated 04/03, from company 1 to customer 6, using the same code for
    // header and item. The tests expect status "2" to read "Transmitida" and "3" to read
    // "Cancelada". The value is quantity times 5, so 4 units give 20.
    void nfe(int codigo, const char* situacao, const char* movimento, double qtd, int numero)
    {
        exec("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, ID_EMITENTE, ID_CLIENTE, SITUACAO, MOVIMENTO, NUMERO, "
             "DATA_EMISSAO, HORA_EMISSAO) VALUES (?, 1, 1, 6, ?, ?, ?, '2026-03-04', '10:00:00')",
             {codigo, situacao, movimento, numero});
        exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, PRECO, TOTAL, GERA_ES, CFOP) "
             "VALUES (?, ?, 10, ?, 5, ?, 'S', '5102')",
             {codigo, codigo, qtd, qtd * 5});
    }
    // Writes a one-item NFC-e numbered from 501. In the item, FKVENDA holds the NFC-e's own code;
    // the link to sale 1 is FK_VENDA in the header.
    void nfce(int codigo, const char* situacao, double qtd)
    {
        exec("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, NUMERO, DATA_EMISSAO, FK_VENDA) "
             "VALUES (?, 1, ?, ?, '2026-03-04', 1)",
             {codigo, situacao, 500 + codigo});
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (?, ?, 10, ?, 5, ?)",
             {codigo, codigo, qtd, qtd * 5});
    }
    QString html(const QString& arquivo)
    {
        QFile f(arquivo);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // If the file does not open, the result is an empty text and the caller's content checks
        // fail too.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(FichaEstoque, ProdutoSemMovimentoTemFichaVaziaComTotaisZerados)
{
    TFrmCardex f(*dados, 11);
    for (int a = 0; a < kAbasFicha; ++a) EXPECT_EQ(f.grades[size_t(a)]->rowCount(), 0) << a;
    for (QLabel* l :
         {f.lblTotalCompras, f.lblTotalVendas, f.lblTotalNFe, f.lblTotalNFCe, f.lblTotalGeralVendas, f.lblPerdas})
        EXPECT_EQ(l->text(), "0,00") << l->objectName().toStdString();
    EXPECT_EQ(f.pgAbas->tabText(0), "Compras [Qtd: 0]");
    EXPECT_EQ(f.pgAbas->tabText(2), "NFe [Qtd: 0] [Transmitida: 0]");
    EXPECT_EQ(f.pgAbas->tabText(4), "Entrada Manual  [Est: 0] [Cont: 0]");

    f.btnImprimir->click();
    // ASSERT, since the next line reads element 0 and would run past an empty list.
    ASSERT_EQ(abertos.size(), 1);
    const QString arquivo = abertos[0].toLocalFile();
    EXPECT_EQ(QFileInfo(arquivo).fileName(), "relatorio.html");
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QFileInfo(TRelatorioHtml::PastaGravavel(*dados)).absoluteFilePath());
    const QString h = html(arquivo);
    // One table per tab, even with no rows: empty sections are printed with a zero total and not
    // skipped.
    EXPECT_EQ(h.count("<table>"), 7);
    EXPECT_EQ(h.count(u("Total seção: 0.000")), 7);
    EXPECT_TRUE(h.contains("Total geral de quantidades: 0.000"));
    // The company's name is text too.
    EXPECT_TRUE(h.contains("Loja &lt;Um&gt; &amp; Cia"));
    EXPECT_TRUE(h.contains("CNPJ: 11222333000181"));
    // The page has a fixed name in the report folder, so it is removed to keep it from being left
    // behind for a later run.
    QFile::remove(arquivo);
}

TEST_F(FichaEstoque, CadaFonteListadaUmaVezComSeusTotais)
{
    Movimentar();
    TFichaEstoque f(*dados);
    f.AbrirQuerys(10);
    // Rows per tab: mirror rows of the purchase and the returns are not listed beside their document;
    // cancelled sales are left out; NF-e and NFC-e are listed in any status, NF-e entries are not exits.
    const struct
    {
        TAbaFicha aba;
        size_t linhas;
        const char* legenda;
    } casos[] = {
        {TAbaFicha::EntradaXml, 2, "Compras [Qtd: 16]"},
        {TAbaFicha::SaidasTarnelo, 2, "Vendas [Qtd: 5]"},
        {TAbaFicha::SaidasNFe, 2, "NFe [Qtd: 9] [Transmitida: 4]"},
        {TAbaFicha::SaidaNFCe, 2, "NFCe [Qtd: 3] [Transmitida: 1]"},
        {TAbaFicha::EntradaManual, 1, "Entrada Manual  [Est: 7] [Cont: 1]"},
        {TAbaFicha::SaidaManual, 1, "Saida Manual"},
        {TAbaFicha::Perdas, 1, "Perdas/Discartes"},
    };
    // The tab's number is printed on failure, since the loop would otherwise not say which case
    // broke.
    for (const auto& c : casos) {
        EXPECT_EQ(f.Linhas(c.aba).size(), c.linhas) << int(c.aba);
        EXPECT_EQ(f.Legenda(c.aba), u(c.legenda)) << int(c.aba);
    }
    const auto& compras = f.Linhas(TAbaFicha::EntradaXml);
    EXPECT_EQ(compras[0].situacao, "Fechada");
    EXPECT_EQ(compras[1].situacao, "Cancelada");
    EXPECT_EQ(compras[0].nome, "FORNECEDOR & FILHOS");
    EXPECT_EQ(compras[0].produto, "<i>A&B</i>");
    // The component's row carries no value.
    EXPECT_TRUE(f.Linhas(TAbaFicha::SaidasTarnelo)[1].total.isZero());
    // The cancelled NF-e is listed by its status and does not count as transmitted; the customer is
    // the recipient, not the issuing company.
    const auto& nfes = f.Linhas(TAbaFicha::SaidasNFe);
    EXPECT_EQ(nfes[0].situacao, "Transmitida");
    EXPECT_EQ(nfes[1].situacao, "Cancelada");
    EXPECT_EQ(nfes[0].nome, "CLIENTE <B>");
    EXPECT_EQ(f.Linhas(TAbaFicha::SaidaNFCe)[1].situacao, "Cancelada");

    const TTotaisFicha& t = f.Totais();
    // 30 + 8, the cancelled purchase included.
    EXPECT_EQ(TFichaEstoque::Moeda(t.compras), "38,00");
    EXPECT_EQ(TFichaEstoque::Moeda(t.vendas), "10,00");
    // 4 × 5 + 5 × 5 = 45: the cancelled NF-e still adds its value, though it is not counted as
    // transmitted.
    EXPECT_EQ(TFichaEstoque::Moeda(t.nfe), "45,00");
    EXPECT_EQ(TFichaEstoque::Moeda(t.nfce), "15,00");
    // Sales, NF-e and NFC-e together: 10 + 45 + 15.
    EXPECT_EQ(TFichaEstoque::Moeda(t.geralVendas), "70,00");
    // Equals the quantity lost, 2. Two units at cost would give 4,00 and at the sale price 10,00.
    EXPECT_EQ(TFichaEstoque::Moeda(t.perdas), "2,00");
}

TEST_F(FichaEstoque, DanfeDaCompraPeloXmlGuardado)
{
    Movimentar();
    TFrmCardex f(*dados, 10);
    QStringList impressos;
    // Replaces the printing step, so the test sees exactly which XML would have been printed.
    f.ImprimirDanfe = [&](const QString& xml) { impressos << xml; };
    // The purchase with XML (first row), then the one without.
    f.grades[0]->setCurrentCell(0, 0);
    // The button works on the grid's current row, so the cell is set before each click.
    f.btnDanfe->click();
    EXPECT_EQ(impressos, QStringList{"<nfeProc>compra 1</nfeProc>"});
    f.grades[0]->setCurrentCell(1, 0);
    f.btnDanfe->click();
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_EQ(mensagens(u("Essa nota não possui arquivo XML vinculado!")), 1);
    // Another company's purchase is not this company's document.
    exec("UPDATE COMPRA SET EMPRESA = 2 WHERE ID = 1");
    // The window is not reopened after this change, yet the next click must refuse the same row
    // that printed before: the company is checked when the button is pressed, not just when the
    // grid is filled.
    dados->Commit();
    f.grades[0]->setCurrentCell(0, 0);
    f.btnDanfe->click();
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_EQ(mensagens(u("Essa nota não possui arquivo XML vinculado!")), 2);
}

TEST_F(FichaEstoque, PaginaHtmlTemCadaCelulaComoTexto)
{
    Movimentar();
    TFichaEstoque f(*dados);
    f.AbrirQuerys(10);
    const QString arquivo = f.GerarRelatorioHTML();
    ASSERT_FALSE(arquivo.isEmpty());
    const QString h = html(arquivo);
    // Removed before the checks, so the file goes away even when one of them fails.
    QFile::remove(arquivo);
    EXPECT_TRUE(h.contains("&lt;i&gt;A&amp;B&lt;/i&gt;"));
    EXPECT_FALSE(h.contains("<i>A&B"));
    EXPECT_TRUE(h.contains("CLIENTE &lt;B&gt;"));
    EXPECT_TRUE(h.contains("FORNECEDOR &amp; FILHOS"));
    // Section totals: purchases 16, manual entry 7, sales 5, NF-e 9, NFC-e 3, exit 1, loss 2.
    for (const char* t : {"16.000", "7.000", "5.000", "9.000", "3.000", "1.000", "2.000"})
        EXPECT_TRUE(h.contains(u("Total seção: ") + t)) << t;
    // 16 + 7 + 5 + 9 + 3 + 1 + 2 = 43: entries and exits are simply added up, so this is not a
    // stock balance.
    EXPECT_TRUE(h.contains("Total geral de quantidades: 43.000"));
    EXPECT_TRUE(h.contains("<html lang=\"pt-BR\">"));
    EXPECT_TRUE(h.contains("window.print()"));
}

TEST_F(FichaEstoque, ResumoDoMovimentoManual)
{
    Movimentar();
    TFichaEstoque f(*dados);
    f.AbrirQuerys(10);
    const TResumoMovimento r = f.Resumo(QDate(2026, 3, 10));
    // The manual entry of 05/03 is later than the purchase of 01/03: it is the last "purchase",
    // valued at the product's cost.
    EXPECT_EQ(r.dataCompra, QDate(2026, 3, 5));
    EXPECT_EQ(r.notaCompra, "ENTRADA MANUAL CAD.PRODUTO");
    EXPECT_EQ(r.valorCompra, Currency::fromInt(2));
    // The sale of 03/03, then the later NF-e of 04/03, then the manual exit of 06/03.
    EXPECT_EQ(r.outras, (QStringList{"Saida Tarnelo", "Saida NF-e", "SAIDA MANUAL CAD.PRODUTO",
                                     "Perda/Discate |07/03/2026 | 2,00"}));
    // The loss of 07/03 is later but does not count as a sale; it only adds its own line to the
    // list above.
    EXPECT_EQ(r.dataVenda, QDate(2026, 3, 6));
    EXPECT_EQ(r.numeroVenda, "102");
    // From 6 to 10 March.
    EXPECT_EQ(r.diasUltimaVenda, 4);

    // Never bought nor sold: "0 Dia(s)"; sold today: 0 as well.
    f.AbrirQuerys(11);
    EXPECT_EQ(f.Resumo(QDate(2026, 3, 10)).diasUltimaVenda, 0);
    // Tells the two zeros apart: never sold gives false, sold today gives true with the same 0
    // days.
    EXPECT_FALSE(f.Resumo(QDate(2026, 3, 10)).temVenda);
    exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO) VALUES (9, 1, 'F', '2026-03-10')");
    exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (9, 9, 1, 11, 1)");
    dados->Commit();
    // The rows are read again so that the sale just inserted is among those Resumo() works from.
    f.AbrirQuerys(11);
    EXPECT_TRUE(f.Resumo(QDate(2026, 3, 10)).temVenda);
    EXPECT_EQ(f.Resumo(QDate(2026, 3, 10)).diasUltimaVenda, 0);
}

TEST_F(FichaEstoque, HistoricoComOsDezesseisTiposEmPdf)
{
    Movimentar();
    THistoricoProduto h(*dados);
    // The widest dates stand for no period limit. NFC-e have no row in this list: the two dated
    // 04/03 are absent from the seven rows expected for that day below.
    const auto linhas = h.Ler(QDate(1000, 1, 1), QDate(9999, 12, 31), 10);
    QStringList tipos;
    for (const TLinhaHistorico& l : linhas) tipos << l.tipo;
    // One row of each type; two NF-e exits (the cancelled one is listed too) and two manual exits
    // (the exit and the loss).
    for (const QString& t : THistoricoProduto::Tipos())
        EXPECT_EQ(tipos.count(t), t == u("NFE - SAÍDA") || t == u("ACERTO ESTOQUE - SAÍDA") ? 2 : 1) << t.toStdString();
    // The mirror rows of the purchase and the returns are not listed beside their documents.
    EXPECT_EQ(tipos.count("ACERTO ESTOQUE - ENTRADA"), 1);
    // Product, date, then type.
    for (size_t i = 1; i < linhas.size(); ++i) EXPECT_LE(linhas[i - 1].data, linhas[i].data);
    const auto compra = std::find_if(linhas.begin(), linhas.end(), [](const auto& l) { return l.tipo == "COMPRA"; });
    // For a purchase the number is its ID, 1, not the supplier's note number 1234.
    EXPECT_EQ(compra->numero, 1);
    EXPECT_EQ(compra->entrada, Currency::fromInt(12));
    const auto nfeEntrada =
        std::find_if(linhas.begin(), linhas.end(), [](const auto& l) { return l.tipo == "NFE - ENTRADA"; });
    // For an NF-e it is the document number, 1003, not the code 3.
    EXPECT_EQ(nfeEntrada->numero, 1003);

    // A period: only the rows of 04/03 (three NF-e, four returns; their mirror rows are not listed).
    EXPECT_EQ(h.Ler(QDate(2026, 3, 4), QDate(2026, 3, 4), 10).size(), 7u);
    // Another product has none; every product: product 10's and the kit's two sales, by product.
    EXPECT_TRUE(h.Ler(QDate(1000, 1, 1), QDate(9999, 12, 31), 11).empty());
    // Product 0 means every product.
    const auto todos = h.Ler(QDate(1000, 1, 1), QDate(9999, 12, 31), 0);
    // The two extra rows are the kit's own lines, one in the finished sale and one in the
    // cancelled sale.
    ASSERT_EQ(todos.size(), linhas.size() + 2);
    EXPECT_EQ(todos.front().produto, 10);
    EXPECT_EQ(todos.back().produto, 20);

    TfrmHistoricoProduto f(*dados);
    f.show();
    f.Escolher(10);
    EXPECT_EQ(f.cbReferencia->currentText(), "REF10");
    EXPECT_EQ(f.cbCodigo->currentText(), "10");
    f.chkPeriodo->setChecked(true);
    // March covers all of Movimentar()'s dates, so each type must still appear in the PDF.
    f.dtInicio->setDate(QDate(2026, 3, 1));
    f.dtFim->setDate(QDate(2026, 3, 31));
    const QString pdf = pasta.filePath("historico.pdf");
    ASSERT_TRUE(f.GerarRelatorio(pdf));
    const QString texto = testpdf::texto(pdf);
    for (const QString& t : THistoricoProduto::Tipos()) EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    EXPECT_TRUE(texto.contains(u("Período: 01/03/2026 até 31/03/2026")));
    EXPECT_TRUE(texto.contains("Produto: 10 - <i>A&B</i>"));
    // Picking by code moves the other pickers.
    f.cbCodigo->setCurrentIndex(f.cbCodigo->findData(11));
    EXPECT_EQ(f.cbProduto->currentText(), "PARADO");
    EXPECT_EQ(f.cbReferencia->currentText(), " Todos");
}

TEST_F(FichaEstoque, HistoricoAbreDoMenuDeRelatorios)
{
    // The script is set before the window opens; it runs the checks and returns a dialog result in
    // place of a user.
    janelas->Ao<TfrmHistoricoProduto>([](TfrmHistoricoProduto& f) {
        EXPECT_EQ(f.windowTitle(), u("Histórico de Produtos"));
        EXPECT_EQ(f.cbProduto->itemText(0), "<todos os produtos>");
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(TRegistroTelas::Registrada("TfrmHistoricoProduto"));
    // The result is true although the dialog was rejected: it says that the screen was opened, not
    // that it was accepted.
    EXPECT_TRUE(AbrirTelaRegistrada("TfrmHistoricoProduto", u("Histórico de Produtos"), 10, nullptr));
    // Without this count the test could pass with the checks inside the script never having run.
    EXPECT_EQ(janelas->exibidas.count("TfrmHistoricoProduto"), 1);
}

TEST_F(FichaEstoque, CelulasDaListaAbremFichaEMovimentoDoProduto)
{
    Movimentar();
    janelas->Ao<TFrmCardex>([](TFrmCardex& c) {
        EXPECT_EQ(c.iCodProd, 10);
        EXPECT_EQ(c.LBLNomeProd->text(), "7891010 - <i>A&B</i>");
        EXPECT_EQ(c.grades[0]->rowCount(), 2);
        return int(QDialog::Rejected);
    });
    janelas->Ao<TFrmMovManual>([](TFrmMovManual& m) {
        EXPECT_EQ(m.edtQtd->text(), "0");
        // The same figures as in the summary test, here as the window shows them: last entry on
        // 05/03, exit 102, four days before the fixed date.
        EXPECT_EQ(m.edtDataCompra->text(), "05/03/2026");
        EXPECT_EQ(m.edtNumeroVenda->text(), "102");
        EXPECT_EQ(m.lblUltimaVenda->text(), "4 Dia(s)");
        EXPECT_TRUE(m.memoOutras->text().contains("Saida NF-e"));
        return int(QDialog::Rejected);
    });
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    f.Lista().DefinirModo(0);
    f.edtLoc->setText("10");
    f.Localizar();
    // The clicks below use row 0, so the search must have left exactly one product.
    ASSERT_EQ(f.Lista().Linhas().size(), 1u);
    // Column 4 opens the stock card and column 1, further down, the manual movement; moving the
    // list's columns breaks these indexes.
    f.DBGrid1CellClick(f.Modelo().index(0, 4));
    EXPECT_EQ(janelas->exibidas.count("TFrmCardex"), 1);
    f.DBGrid1CellClick(f.Modelo().index(0, 1));
    EXPECT_EQ(janelas->exibidas.count("TFrmMovManual"), 1);
}

} // namespace
