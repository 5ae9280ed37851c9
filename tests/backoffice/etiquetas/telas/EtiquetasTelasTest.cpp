/*
 * Drives the three label screens against a seeded test database, with the windows service and the
 * print destination replaced by recorders, so that a test can read back the jobs, messages and
 * bytes that a click or key produced. The fixture seeds companies, products and the global data
 * pointer, and closes the program-wide label queue before and after each test. A test that needs
 * queued labels adds them before it builds the screen, because the screen moves the queue into its
 * own list while opening. Output meant for a label printer goes to a test TCP printer, whose
 * captured bytes are then checked.
 */
#include "backoffice/etiquetas/telas/FrmEtiquetas.h"
#include "backoffice/etiquetas/telas/FrmEtiquetasFast.h"
#include "backoffice/etiquetas/telas/FrmEtiquetasForts.h"
#include "backoffice/etiquetas/telas/RegistroEtiquetas.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/relatorio/DestinoGravador.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The reply queued in dialogos->respostas for a Yes; the tests queue a plain 0 for No.
constexpr int SIM = 1;

// sendEvent delivers synchronously, so the effects of the key can be checked as soon as this
// returns. It does not take ownership, which is why the event can live on the stack.
void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent p(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &p);
}

class EtiquetasTelas : public testsupport::BancoTeste
{
protected:
    // Set by InstalarJanelas in SetUp and not deleted here; use it only while trocaJanelas is
    // engaged.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Optional so that the replacement can begin in SetUp and end at a chosen point of TearDown,
    // instead of with the fixture's own lifetime.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    testsupport::TRLDestinoGravador* destino = nullptr;
    std::optional<TServico<TRLDestino>::Troca> trocaDestino;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // The factories of the screen registry are called without a TDados, so the global has to
        // point at the test's database. It does not own the object, and TearDown clears it before
        // the base class finishes.
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaDestino.emplace(testsupport::InstalarDestinoGravador(destino));
        // The order matters: the first test picks index 1 and expects the job to name "Argox".
        janelas->impressoras = {QStringLiteral("Laser"), QStringLiteral("Argox")};
        // Only company 1 gets the 5 percent cash discount and the flag that makes the collection
        // be asked; the expected price "À vista R$ 9,41" and the "INVERNO" prompt depend on them.
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, DESC_AVISTA_ETIQUETAS, PEDIR_COLE_ETIQUETA) "
                       "VALUES (1, 'Loja', 'LOJA BOA', 'SP', '5', 'S')");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (2, 'Filial', 'FILIAL', 'SP')");
        // Product 3 belongs to company 2, so company 1's product page must show two rows. The
        // price 1234.5 is there to exercise the thousands separator, "R$ 1.234,50".
        const struct
        {
            int codigo, empresa;
            const char *descricao, *barras, *preco;
        } p[] = {{1, 1, "CAFE TORRADO", "7891000100103", "9.9"},
                 {2, 1, "CHA MATE", "7891000200100", "1234.5"},
                 {3, 2, "AGUA", "7891000400104", "2"}};
        for (const auto& r : p)
            dados->Executa("INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, CODBARRA, PR_VENDA, UNIDADE, ETQ) "
                           "VALUES (?, ?, ?, ?, ?, 'UN', 'N')",
                           {r.codigo, r.empresa, r.descricao, r.barras, r.preco});
        dados->Commit();
        // AbreEmpresa takes no argument, so the company id has to be set first.
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        // The queue belongs to the program and outlives a test; labels left by an earlier one
        // would change the row counts.
        TFilaEtiquetas::DoPrograma().Fechar();
    }
    void TearDown() override
    {
        TFilaEtiquetas::DoPrograma().Fechar();
        // The replacements end in the reverse order of SetUp, and before the database they were
        // used with is torn down.
        trocaDestino.reset();
        trocaJanelas.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // Counts records, not occurrences, since the start of the test. The totals accumulate, so a
    // message expected a second time is checked with 2, and one that must not reappear keeps its
    // former count.
    int mensagens(const QString& parte) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) ++n;
        return n;
    }
    void enfileirar(int n)
    {
        TFilaEtiquetas& fila = TFilaEtiquetas::DoPrograma();
        fila.Abrir();
        TEtiqueta e;
        e.CODIGO = 1;
        e.DESCRICAO = QStringLiteral("CAFE TORRADO");
        e.CODBARRA = QStringLiteral("7891000100103");
        e.PR_VENDA = *Currency::parse("9.9");
        // One entry per label: n equal rows rather than one row with a quantity.
        for (int i = 0; i < n; ++i) fila.Adicionar(e);
    }
};

// A queue of five: the screen takes it, prints it on the chosen printer and the queue is empty; the
// preview shows the preview variant without printing; an empty list prints nothing.
TEST_F(EtiquetasTelas, FastImprimeAFilaNaImpressoraEscolhida)
{
    enfileirar(5);
    TfrmEtiquetasFast f(*dados);
    // Given before show(), so that the screen works with a settings file in the test's own folder.
    f.DefinirArquivoPosicao(pasta.filePath(QStringLiteral("Position.ini")));
    f.show();
    EXPECT_EQ(f.windowTitle(), u("Impressão Etiquetas PDF"));
    EXPECT_EQ(f.Lista().Linhas().size(), 5);
    EXPECT_EQ(TFilaEtiquetas::DoPrograma().Quantidade(), 0);
    // The tests choose models by index (0, 5 and 13), so they depend on the order of this list as
    // well as on its length.
    EXPECT_EQ(f.cbModeloEtq->count(), 15);
    f.cbModeloEtq->setCurrentIndex(0);
    f.cbImpressoras->setCurrentIndex(1);
    f.btnImprimir->click();
    // ASSERT rather than EXPECT, because the next lines index trabalhos[0] and must not run on an
    // empty list.
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_FALSE(destino->trabalhos[0].visualizacao);
    EXPECT_EQ(destino->trabalhos[0].opcoes.Impressora, QStringLiteral("Argox"));
    EXPECT_EQ(destino->trabalhos[0].documento.Textos(0).count(u("R$ 9,90")), 5);
    // 9.90 less 5 percent is 9.405, shown rounded up as 9,41. All five labels fall on the first
    // page.
    EXPECT_EQ(destino->trabalhos[0].documento.Textos(0).count(u("À vista R$ 9,41")), 5);

    f.chkVisualizar->setChecked(true);
    // Ctrl+P takes the same path as the button: with the box checked, the job still reaches the
    // destination, but marked as a preview and with more items on its page.
    tecla(&f, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_TRUE(destino->trabalhos[1].visualizacao);
    EXPECT_GT(destino->trabalhos[1].documento.Paginas.at(0).itens.size(),
              destino->trabalhos[0].documento.Paginas.at(0).itens.size());

    f.btnLimpar->click();
    f.btnImprimir->click();
    // Still the two earlier jobs: printing the cleared list added none.
    EXPECT_EQ(destino->trabalhos.size(), 2u);
}

// A chosen page layout saved as PDF: its paper size and the price in its text.
TEST_F(EtiquetasTelas, FastSalvaPdfNoTamanhoDoModelo)
{
    TfrmEtiquetasFast f(*dados);
    f.DefinirArquivoPosicao(pasta.filePath(QStringLiteral("Position.ini")));
    f.show();
    f.DefinirTipoBusca(TListaEtiquetas::tbDescricao);
    f.edtPesquisa->setText(QStringLiteral("CAFE"));
    f.Pesquisar();
    ASSERT_EQ(f.Resultados().size(), 1);
    // Replies are queued before the call that prompts for them. "2,5" is not a whole number, so
    // the message appears and the list stays empty; "2" below then adds two rows.
    dialogos->respostas = {QStringLiteral("2,5")};
    f.AdicionarResultado(0);
    EXPECT_EQ(mensagens(QStringLiteral("Quantidade invalida, digite uma quantidade valida.")), 1);
    EXPECT_TRUE(f.Lista().Vazia());
    dialogos->respostas = {QStringLiteral("2")};
    f.AdicionarResultado(0);
    EXPECT_EQ(f.Lista().Linhas().size(), 2);
    EXPECT_EQ(f.edtQtdeEtq->value(), 2);

    f.cbModeloEtq->setCurrentIndex(5); // "Etiqueta Argox 30x50"
    const QString pdf = pasta.filePath(QStringLiteral("argox.pdf"));
    // The path the file dialog will hand back; it has to be queued before the button handler runs.
    janelas->arquivos = {pdf};
    ASSERT_TRUE(f.btnPdfClick());
    // Two labels at one per page.
    EXPECT_EQ(testpdf::paginas(pdf), 2);
    EXPECT_TRUE(testpdf::textoCorrido(pdf).contains(u("R$ 9,90")));
    // The text reads as width, separator, height, so the numbers are parts 0 and 2 and at least
    // three parts are needed.
    const QStringList pts = testpdf::campoInfo(pdf, QStringLiteral("Page size")).split(u' ');
    ASSERT_GE(pts.size(), 3);
    // Points to millimetres: 50 mm is about 141.7 pt and 30 mm about 85 pt. The width is the 50,
    // although the model's name puts 30 first.
    EXPECT_NEAR(pts.at(0).toDouble() / 72 * 25.4, 50, 0.5);
    EXPECT_NEAR(pts.at(2).toDouble() / 72 * 25.4, 30, 0.5);
}

// "etiqueta 60" with the company's setting asks for the collection; the choices are kept in
// Position.ini when the user tries to leave, whatever the answer.
TEST_F(EtiquetasTelas, FastColecaoEPosition)
{
    const QString ini = pasta.filePath(QStringLiteral("Position.ini"));
    {
        TfrmEtiquetasFast f(*dados);
        f.DefinirArquivoPosicao(ini);
        f.show();
        f.cbModeloEtq->setCurrentIndex(13);
        f.DefinirTipoBusca(TListaEtiquetas::tbCodigo);
        f.edtPesquisa->setText(QStringLiteral("2"));
        f.Pesquisar();
        // Replies are used in the order of the prompts: first the quantity, then the collection.
        dialogos->respostas = {QStringLiteral("1"), QStringLiteral("INVERNO")};
        f.AdicionarResultado(0);
        ASSERT_EQ(f.Lista().Linhas().size(), 1);
        EXPECT_EQ(f.Lista().Linhas().at(0).COLECAO, QStringLiteral("INVERNO"));
        EXPECT_TRUE(f.Documento(false).Textos(0).contains(QStringLiteral("INVERNO")));
        f.chkVisualizar->setChecked(true);
        dialogos->respostas = {0}; // "Deseja Sair?" No: the screen stays, the settings are written
        tecla(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(mensagens(QStringLiteral("Deseja Sair?")), 1);
    }
    // Read straight from the file once the first screen is gone, then again through a new screen,
    // so that writing and loading are checked separately.
    const TPosicaoEtiquetas p = TPosicaoEtiquetas::Ler(ini);
    EXPECT_EQ(p.modelo, 13);
    EXPECT_EQ(p.tipoBusca, 1);
    EXPECT_TRUE(p.visualizar);
    TfrmEtiquetasFast g(*dados);
    g.DefinirArquivoPosicao(ini);
    g.show();
    EXPECT_EQ(g.cbModeloEtq->currentIndex(), 13);
    EXPECT_TRUE(g.chkVisualizar->isChecked());
    EXPECT_EQ(g.TipoBusca(), 1);
}

// The standard label: the queue moved into the list, the EPL stream at the printer and "Etiquetas
// Geradas!", the roll layout printed; a Windows port name gives the message and sends nothing.
TEST_F(EtiquetasTelas, FortsZebraELayoutPadrao)
{
    // An odd number of labels for two columns, so the last row is half filled in both the stream
    // and the printed layout.
    enfileirar(3);
    TfrmEtiquetasForts f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), u("Impressão Etiqueta Padrão"));
    EXPECT_EQ(f.Lista().Linhas().size(), 3);
    EXPECT_EQ(TFilaEtiquetas::DoPrograma().Quantidade(), 0);
    EXPECT_EQ(f.cbTamanho->currentText(), QStringLiteral("25x40"));
    EXPECT_EQ(f.edtColunas->value(), 2);

    testsupport::ImpressoraTcp impressora;
    // The port is given here with the "TCP:" prefix; the empty-list step further down passes the
    // bare address, so both forms are exercised.
    f.cbPortaSerial->setEditText(QStringLiteral("TCP:") + impressora.endereco());
    ASSERT_TRUE(f.btnZebraClick());
    const QByteArray b = impressora.capturado();
    // The expected bytes come from the same generator the screen uses, so this only proves that
    // they arrived whole; the next two checks pin down the content itself.
    EXPECT_EQ(b, TLinguagemEtiqueta::StreamZebra(f.Lista().Linhas(), QStringLiteral("LOJA BOA")));
    // Three labels, two to a row, need two print commands.
    EXPECT_EQ(b.count("P1\r\n"), 2);
    // The company name is padded to 15 characters: 8 of "LOJA BOA" and 7 spaces.
    EXPECT_TRUE(b.contains("\"LOJA BOA       No.\""));
    EXPECT_EQ(mensagens(QStringLiteral("Etiquetas Geradas!")), 1);

    f.cbPortaSerial->setEditText(QStringLiteral("Lpt1:"));
    EXPECT_FALSE(f.btnZebraClick());
    EXPECT_EQ(mensagens(QStringLiteral("/dev/usb/lp0")), 1);
    EXPECT_EQ(mensagens(QStringLiteral("Etiquetas Geradas!")), 1);
    // Opening that port name as a path could leave a file called "Lpt1:" in the working folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Lpt1:")));

    f.btnImprimir->click();
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_EQ(destino->trabalhos[0].documento.QuantidadePaginas(), 2);
    // Each page is one row of the roll, so three labels in two columns give two pages of 90 x 30
    // mm.
    EXPECT_EQ(destino->trabalhos[0].documento.Paginas.at(0).tamanhoMm, QSizeF(90, 30));
    // The gondola tag goes to one column; "25x45 Lote" asks for the validity.
    f.cbTamanho->setCurrentText(QStringLiteral("25x40 Gondola"));
    EXPECT_EQ(f.edtColunas->value(), 1);
    f.cbTamanho->setCurrentText(QStringLiteral("25x45 Lote"));
    // Set by hand because the gondola size has just changed the number of columns to 1.
    f.edtColunas->setValue(2);
    dialogos->respostas = {QStringLiteral("10/2027")};
    f.btnImprimir->click();
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_TRUE(destino->trabalhos[1].documento.Textos(0).contains(QStringLiteral("Lote: 10/2027")));

    // The delete column asks; No keeps the row.
    dialogos->respostas = {0};
    // Emitting the signal runs the connected handler at once, without a mouse event; column 0 is
    // the delete column.
    emit f.gridEtiquetas->cellClicked(0, 0);
    EXPECT_EQ(f.Lista().Linhas().size(), 3);
    dialogos->respostas = {SIM};
    emit f.gridEtiquetas->cellClicked(0, 0);
    EXPECT_EQ(f.Lista().Linhas().size(), 2);
    EXPECT_EQ(mensagens(QStringLiteral("Tem certeza que Excluir Item ?")), 2);

    // An empty list: the stream opens and closes the port, sends nothing, and still tells it.
    f.btnLimpar->click();
    // A second printer, so that bytes from the first stream cannot be taken for output of the
    // empty list.
    testsupport::ImpressoraTcp vazia;
    f.cbPortaSerial->setEditText(vazia.endereco());
    ASSERT_TRUE(f.btnZebraClick());
    EXPECT_TRUE(vazia.capturado().isEmpty());
    EXPECT_EQ(mensagens(QStringLiteral("Etiquetas Geradas!")), 2);
}

// The print list: products marked on the product page, added, printed with a stored layout, cleared.
TEST_F(EtiquetasTelas, ListaDeImpressaoDoMarcarAoImprimir)
{
    TfrmEtiquetas f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), u("Impressão de Etiquetas"));
    EXPECT_EQ(f.gbLocalizar->title(), u("F6 | Localizar <<Código>>"));
    tecla(&f, Qt::Key_F2);
    EXPECT_EQ(f.pgControle->currentWidget(), f.tsProdutos);
    ASSERT_EQ(f.gridProdutos->rowCount(), 2); // company 1's products
    // The clicks land on columns 2 and 3, yet the mark appears in column 0: a row can be marked
    // from outside its check box.
    emit f.gridProdutos->cellClicked(0, 2);
    emit f.gridProdutos->cellClicked(1, 3);
    EXPECT_EQ(f.gridProdutos->item(0, 0)->checkState(), Qt::Checked);
    f.edtQuantidade->setText(QStringLiteral("3"));
    tecla(&f, Qt::Key_F6);
    EXPECT_EQ(f.pgControle->currentWidget(), f.tsImpressao);
    // Three labels for each of the two marked products.
    EXPECT_EQ(f.gridImpressao->rowCount(), 6);

    // Title click: description, ascending, then descending.
    f.EscolherColuna(false, 2);
    EXPECT_EQ(f.gbLocalizar->title(), u("F6 | Localizar <<Descrição>>"));
    EXPECT_EQ(f.gridImpressao->horizontalHeaderItem(2)->text(), u(">>Descrição"));
    EXPECT_EQ(f.gridImpressao->item(0, 2)->text(), QStringLiteral("CAFE TORRADO"));
    f.EscolherColuna(false, 2);
    EXPECT_EQ(f.gridImpressao->item(0, 2)->text(), QStringLiteral("CHA MATE"));
    f.edtLocalizar->setText(QStringLiteral("CAF"));
    EXPECT_EQ(f.gridImpressao->rowCount(), 3);
    // The filter is lifted so that all six rows are back before printing.
    f.edtLocalizar->clear();

    // No layout: "Configure etiqueta!".
    tecla(&f, Qt::Key_F4);
    EXPECT_EQ(mensagens(QStringLiteral("Configure etiqueta!")), 1);
    EXPECT_FALSE(f.pnlEtiqueta->isVisible());

    testsupport::ImpressoraTcp impressora;
    // The layout is inserted while the screen is open, so the second F4 has to look the layouts up
    // again.
    dados->Executa("INSERT INTO ETIQUETAS (CODIGO, DESCRICAO, LARGURA, COLUNAS, BARRA_ALTURA, BARRA_LARGURA, "
                   "BARRA_FINA, PORTA, MODELO) VALUES (1, 'ROLO 3', 33, 3, 10, 3, 2, ?, 'etqZPLII')",
                   {QStringLiteral("TCP:") + impressora.endereco()});
    dados->Executa("INSERT INTO ETIQUETA_CAMPOS (CODIGO, FK_ETIQUETAS, DESCRICAO, CAMPO, COLUNA, LINHA, FONTES, "
                   "CARACTERES) VALUES (1, 1, ?, 'PR_VENDA', 2, 2, 0, 0)",
                   {u("PREÇO")});
    dados->Commit();
    tecla(&f, Qt::Key_F4);
    EXPECT_TRUE(f.pnlEtiqueta->isVisible());
    EXPECT_EQ(f.cbEtiqueta->currentText(), QStringLiteral("ROLO 3"));
    f.btnConfirmar->click();
    // The button has to be usable again once the printing is over.
    EXPECT_TRUE(f.btnConfirmar->isEnabled());
    const QByteArray b = impressora.capturado();
    EXPECT_EQ(b.count("^XZ\r\n"), 2); // six rows, three across
    EXPECT_EQ(b.count("R$ 1.234,50"), 3);
    EXPECT_EQ(b.count("R$ 9,90"), 3);

    // Clearing asks and leaves company 2's list.
    dados->Executa("INSERT INTO ETIQUETA_IMPRESSAO (CODIGO, FK_PRODUTO, FK_EMPRESA, QTD) VALUES (100, 3, 2, 1)");
    dados->Commit();
    dialogos->respostas = {SIM};
    tecla(&f, Qt::Key_F3);
    EXPECT_EQ(mensagens(QStringLiteral("Tem certeza que Deseja Limpar a Impressao?")), 1);
    EXPECT_EQ(f.gridImpressao->rowCount(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM ETIQUETA_IMPRESSAO").toInt(), 1);

    // A blank quantity adds nothing.
    tecla(&f, Qt::Key_F2);
    f.edtQuantidade->clear();
    f.btnAdicionarClick();
    EXPECT_EQ(mensagens(QStringLiteral("Informe a quantidade")), 1);
    // A successful addition switches to the print page; a refused one stays here so the quantity
    // can be typed.
    EXPECT_EQ(f.pgControle->currentWidget(), f.tsProdutos);
}

// The layout with four columns: the message and nothing sent.
TEST_F(EtiquetasTelas, ListaDeImpressaoColunasInvalidas)
{
    testsupport::ImpressoraTcp impressora;
    dados->Executa("INSERT INTO ETIQUETAS (CODIGO, DESCRICAO, LARGURA, COLUNAS, PORTA, MODELO) "
                   "VALUES (1, 'LARGA', 30, 4, ?, 'etqEpl2')",
                   {impressora.endereco()});
    // Goes straight into the print list, so that the number of columns is what stops the printing.
    dados->Executa("INSERT INTO ETIQUETA_IMPRESSAO (CODIGO, FK_PRODUTO, FK_EMPRESA, QTD) VALUES (1, 1, 1, 1)");
    dados->Commit();
    TfrmEtiquetas f(*dados);
    f.show();
    f.btnImprimirClick();
    f.btnConfirmarClick();
    EXPECT_EQ(mensagens(QStringLiteral("Informe o numero de Colunas!")), 1);
    // A refusal must also enable the button again, or the user could not retry.
    EXPECT_TRUE(f.btnConfirmar->isEnabled());
    EXPECT_TRUE(impressora.capturado(200).isEmpty());
}

// The registry opens the three screens by class name (the menu entries and the product screens).
TEST_F(EtiquetasTelas, TelasRegistradas)
{
    // Has to come first: the lookups below find only classes that were registered.
    etiquetas::RegistrarTelas();
    for (const char* classe : {"TfrmEtiquetasFast", "TfrmEtiquetasForts", "TfrmEtiquetas"}) {
        SCOPED_TRACE(classe);
        ASSERT_TRUE(TRegistroTelas::Registrada(QString::fromLatin1(classe)));
        const TItemMenu item{u"x", u"x", nullptr, nullptr, nullptr, TModoItem::Modal, nullptr};
        // The parent is null, so the unique_ptr is the sole owner and destroys the screen at the
        // end of each round.
        std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica(QString::fromLatin1(classe))(nullptr, item));
        ASSERT_TRUE(w);
        // The name comes from the meta-object of the created widget, so a factory registered under
        // the wrong name would show here.
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(classe));
    }
}

} // namespace
