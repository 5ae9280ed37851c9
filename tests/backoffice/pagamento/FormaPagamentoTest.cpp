/*
 * Tests the payment-method screen together with the record class beneath it, on a database seeded
 * with two rows. The first tests drive the record class alone; the later ones build the form,
 * through the screen registry or directly, and act on it with key events and widget changes.
 * Printing is followed along two paths, the preview dialog and a PDF, which must agree on the
 * number of pages. Hooks on TfrmFPG::Visualizar stand in for the interactive preview so that the
 * tests run unattended.
 */
#include "backoffice/pagamento/FrmFPG.h"
#include "common/ui/RegistroTelas.h"
#include "common/dados/Dados.h"
#include "tests/support/Gancho.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <QKeyEvent>
#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

namespace {

// Seeds the rows by fixed code since the tests look them up as 1 and 2. It grants no user rights,
// which the menu test depends on when it expects hidden buttons.
class FormaPagamentoTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("DELETE FROM FORMA_PAGAMENTO");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (1, 'DINHEIRO', 'D', 'N', 'S')");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (2, 'CARTAO', 'C', 'R', 'S')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    QVariant campo(int codigo, const char* coluna)
    {
        return dados->Valor(QString("SELECT %1 FROM FORMA_PAGAMENTO WHERE CODIGO = ?").arg(coluna), {codigo});
    }
};

TEST_F(FormaPagamentoTeste, RegrasDeGravacao)
{
    struct Caso
    {
        const char* nome;
        QVariant geracr, conta, parcelas, intervalo, dias;
        const char* mensagem;
        int parcelasGravadas, diasGravados;
    };
    // Read a row as input followed by outcome: 3 instalments, interval 30 and 10 days must be
    // stored as 3 and 30, because the interval wins over the typed days.
    const std::vector<Caso> casos{
        {"intervalo vira prazo", "N", QVariant(), 3, 30, 10, "", 3, 30},
        {"parcelas vazias", "N", QVariant(), QVariant(), QVariant(), 5, "", 1, 0},
        {"caixa sem conta", "X", QVariant(), 1, 0, 0, "Informe a Conta de Destino!", 0, 0},
        {"caixa com conta", "X", 4, 1, 0, 0, "", 1, 0},
    };
    // Each case gets its own record object, so nothing set for one case can leak into the next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TCadastroFPG cad(*dados);
        cad.Novo();
        const int codigo = cad.Linha().Campo("CODIGO").toInt();
        cad.Linha().Define("DESCRICAO", "nova forma");
        cad.Linha().Define("GERACR", c.geracr);
        cad.Linha().Define("FKCONTADESTINO", c.conta);
        cad.Linha().Define("PARCELAS", c.parcelas);
        cad.Linha().Define("INTERVALO", c.intervalo);
        cad.Linha().Define("DIAS", c.dias);
        EXPECT_EQ(cad.Gravar(0, -1), QString::fromUtf8(c.mensagem));
        if (QString::fromUtf8(c.mensagem).isEmpty()) {
            EXPECT_EQ(campo(codigo, "PARCELAS").toInt(), c.parcelasGravadas);
            EXPECT_EQ(campo(codigo, "DIAS").toInt(), c.diasGravados);
            // The description was typed in lower case; saving turns it into capitals.
            EXPECT_EQ(campo(codigo, "DESCRICAO").toString(), "NOVA FORMA");
        } else {
            EXPECT_FALSE(campo(codigo, "CODIGO").isValid());
            cad.Sair();
        }
    }
    TCadastroFPG cad(*dados);
    cad.Novo();
    cad.Linha().Define("DESCRICAO", " ");
    EXPECT_EQ(cad.Gravar(0, -1), QString::fromUtf8("Digite o Descrição!"));
}

TEST_F(FormaPagamentoTeste, ProvedorEFinanciamento)
{
    TCadastroFPG cad(*dados);
    ASSERT_TRUE(cad.Alterar(2));
    // The first argument selects the provider flag and the second is the financing type. Compare
    // the later call with 1 and 2, which sets USA_TEF to "S" and stores type 2.
    EXPECT_EQ(cad.Gravar(3, 0), "");   // "API Integracao": both flags empty
    EXPECT_TRUE(campo(2, "USA_TEF").isNull());
    EXPECT_TRUE(campo(2, "USA_SUPERTEF").isNull());
    EXPECT_EQ(TCadastroFPG::ProvedorDaLinha(campo(2, "USA_TEF"), campo(2, "USA_SUPERTEF")), 0);
    // The edit is opened anew before the second save.
    ASSERT_TRUE(cad.Alterar(2));
    EXPECT_EQ(cad.Gravar(1, 2), "");
    EXPECT_EQ(campo(2, "USA_TEF").toString().trimmed(), "S");
    EXPECT_EQ(campo(2, "TIPO_FINANCIAMENTOTEF").toInt(), 2);
    struct Caso { const char* letra; int oferecidos; bool parcelas; };
    for (const Caso& c : {Caso{"C", 4, true}, Caso{"E", 2, false}, Caso{"R", 1, false}, Caso{"O", 1, false}, Caso{"P", 1, false},
                          Caso{"A", 1, true}, Caso{"I", 0, true}, Caso{"D", 0, true}}) {
        SCOPED_TRACE(c.letra);
        EXPECT_EQ(TCadastroFPG::FinanciamentosOferecidos(c.letra), c.oferecidos);
        EXPECT_EQ(TCadastroFPG::ParcelasEditaveis(c.letra), c.parcelas);
    }
}

TEST_F(FormaPagamentoTeste, PesquisaLigaOTexto)
{
    TCadastroFPG cad(*dados);
    EXPECT_TRUE(cad.Pesquisar("O'B%", false).empty());
    EXPECT_EQ(cad.Pesquisar("CAR", false).size(), 1u);
    // An empty search text means no filter, so both seeded rows come back.
    EXPECT_EQ(cad.Pesquisar("", false).size(), 2u);
    EXPECT_EQ(cad.Pesquisar("2", true).size(), 1u);
    EXPECT_TRUE(cad.Pesquisar("X", true).empty());
}

TEST_F(FormaPagamentoTeste, AtivoGravaNaHora)
{
    TCadastroFPG cad(*dados);
    ASSERT_TRUE(cad.Alterar(1));
    cad.AtivoClick(false);
    EXPECT_EQ(campo(1, "ATIVO").toString().trimmed(), "N");
}

TEST_F(FormaPagamentoTeste, MenuAbreATelaSemNovoNemAlterarSemDireitos)
{
    // The factory receives just a parent and a menu item, so the form has to find its data through
    // the global Dados. The former pointer is kept and put back at the end for whatever runs
    // later.
    TDados* anterior = Dados;
    Dados = dados.get();
    TfrmFPG::Registrar();
    auto fabrica = TRegistroTelas::Fabrica("TfrmFPG");
    ASSERT_TRUE(fabrica);
    const TItemMenu item{u"MnFormadePagamento", u"Forma de Pagamentos", u"MnFinanceiro", u"MnFormadePagamento", u"TfrmFPG",
                         TModoItem::Modal, u"MnFormadePagamentoClick"};
    // The form is created without a parent, so this pointer is its owner; f below is a plain view
    // of the same object and dangles after the reset.
    std::unique_ptr<QWidget> w(fabrica(nullptr, item));
    auto* f = dynamic_cast<TfrmFPG*>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Formas de Pagamentos");
    // isHidden tells an explicit hide apart from a window that was never shown. isVisible would be
    // false here for every button and prove nothing.
    EXPECT_TRUE(f->btnNovo->isHidden());
    EXPECT_TRUE(f->btnAlterar->isHidden());
    // The F2 shortcut must respect the missing right as well: the count stays at 2, so no row was
    // created by the key.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f, &f2);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM FORMA_PAGAMENTO").toInt(), 2);
    // The listing of what is listed.
    const QString pdf = pasta.filePath("RelFPG.pdf");
    EXPECT_TRUE(f->GerarListagem(pdf));
    QFile arq(pdf);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arq.read(5).startsWith("%PDF"));
    f->edtPesquisa->setText("ZZZ");
    // With the by-code box off, "ZZZ" is compared with the names, matches neither of them, and the
    // listing reports that it had nothing to print.
    f->chkPorCodigo->setChecked(false);
    f->edtPesquisa->setText("ZZZ");
    EXPECT_FALSE(f->GerarListagem(pdf));
    // The form is destroyed while its registration and the global data object are still in place,
    // and these are undone afterwards.
    w.reset();
    TRegistroTelas::Remover("TfrmFPG");
    Dados = anterior;
}

TEST_F(FormaPagamentoTeste, ImprimirMostraAListagemNaVisualizacao)
{
    // Enough methods for two pages.
    for (int i = 3; i <= 70; ++i)
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, PARCELAS, TAXA) VALUES (?, ?, 'C', 'R', 'S', 3, 2.5)",
                       {i, QString("FORMA %1").arg(i)});
    // The table now holds 70 methods: the 2 seeded ones and the 68 added by the loop.
    dados->Commit();
    TfrmFPG f(*dados);
    // Loads the rows that the listing will print.
    f.Pesquisar();
    int vistas = 0;
    int paginasVistas = 0;
    {
        // The callback takes the place of the call that shows the preview, which would otherwise
        // wait for a user. The surrounding braces limit the hook's lifetime to this one print.
        testsupport::Gancho g(TfrmFPG::Visualizar, [&](TfrmFPG& tela) {
            ++vistas;
            EXPECT_FALSE(tela.btnImprimir->isEnabled());   // disabled while the preview is open
            // The preview draws what the PDF draws.
            std::unique_ptr<QPrintPreviewDialog> d = tela.CriarVisualizacao();
            EXPECT_EQ(d->windowTitle(), "LISTAGEM DE FORMA DE PAGAMENTO");
            d->show();
            // Lets the pending paint and layout events run, so that the preview has laid out its
            // pages before they are counted.
            QApplication::processEvents();
            auto* w = d->findChild<QPrintPreviewWidget*>();
            EXPECT_NE(w, nullptr);
            // EXPECT_NE records a failure but carries on, hence the guard before the pointer is
            // used.
            if (w) paginasVistas = w->pageCount();
            d->close();
        });
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        // sendEvent delivers synchronously, so the callback has finished and the counters are
        // final when it returns.
        QApplication::sendEvent(&f, &f4);
    }
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(f.btnImprimir->isEnabled());
    QTemporaryDir pasta;
    QPdfWriter pdf(pasta.filePath("RelFPG.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // QPdfWriter defaults to 1200 dpi. The page size and resolution are set before drawing, as the
    // page breaks are worked out on the device that is passed in.
    pdf.setResolution(96);
    const int paginas = f.DesenharListagem(pdf);
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(paginasVistas, paginas);

    // An empty list says so and opens nothing.
    f.chkPorCodigo->setChecked(false);
    f.edtPesquisa->setText("ZZZ");
    f.Pesquisar();
    // Should the preview open for the empty list, this hook would raise the count to 2.
    testsupport::Gancho g(TfrmFPG::Visualizar, [&](TfrmFPG&) { ++vistas; });
    f.btnImprimirClick();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("Informações não encontradas!"));
}

} // namespace
