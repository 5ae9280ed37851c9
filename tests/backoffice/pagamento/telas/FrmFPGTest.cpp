#include "backoffice/pagamento/telas/FrmFPG.h"
#include "common/ui/RegistroTelas.h"
#include "common/dados/Dados.h"
#include "tests/support/ui/JanelasRoteiro.h"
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
#include <QImage>
#include <QPainter>

namespace {

class FormaPagamentoTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("DELETE FROM FORMA_PAGAMENTO");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')");
        dados->Executa(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (1, 'DINHEIRO', 'D', 'N', 'S')");
        dados->Executa(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (2, 'CARTAO', 'C', 'R', 'S')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    QVariant campo(int codigo, const char* coluna)
    {
        return dados->Valor(QString("SELECT %1 FROM FORMA_PAGAMENTO WHERE CODIGO = ?").arg(coluna), {codigo});
    }
};

TEST_F(FormaPagamentoTeste, MenuAbreATelaSemNovoNemAlterarSemDireitos)
{
    TDados* anterior = Dados;
    Dados = dados.get();
    TfrmFPG::Registrar();
    auto fabrica = TRegistroTelas::Fabrica("TfrmFPG");
    ASSERT_TRUE(fabrica);
    const TItemMenu item{
        u"MnFormadePagamento", u"Forma de Pagamentos",    u"MnFinanceiro", u"MnFormadePagamento", u"TfrmFPG",
        TModoItem::Modal,      u"MnFormadePagamentoClick"};
    std::unique_ptr<QWidget> w(fabrica(nullptr, item));
    auto* f = dynamic_cast<TfrmFPG*>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Formas de Pagamentos");
    EXPECT_TRUE(f->btnNovo->isHidden());
    EXPECT_TRUE(f->btnAlterar->isHidden());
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
    f->chkPorCodigo->setChecked(false);
    f->edtPesquisa->setText("ZZZ");
    EXPECT_FALSE(f->GerarListagem(pdf));
    w.reset();
    TRegistroTelas::Remover("TfrmFPG");
    Dados = anterior;
}

TEST_F(FormaPagamentoTeste, ImprimirMostraAListagemNaVisualizacao)
{
    // Enough methods for two pages.
    for (int i = 3; i <= 70; ++i)
        dados->Executa(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, PARCELAS, TAXA) VALUES (?, ?, 'C', 'R', 'S', 3, 2.5)",
            {i, QString("FORMA %1").arg(i)});
    dados->Commit();
    TfrmFPG f(*dados);
    f.Pesquisar();
    int vistas = 0;
    int paginasVistas = 0;
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    janelas->Ao<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        ++vistas;
        EXPECT_FALSE(f.btnImprimir->isEnabled()); // disabled while the preview is open
        // The preview draws what the PDF draws.
        EXPECT_EQ(d.windowTitle(), "LISTAGEM DE FORMA DE PAGAMENTO");
        d.show();
        QApplication::processEvents();
        auto* w = d.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(w, nullptr);
        if (w) paginasVistas = w->pageCount();
        d.close();
        return int(QDialog::Accepted);
    });
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(&f, &f4);
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(f.btnImprimir->isEnabled());
    QTemporaryDir pasta;
    QPdfWriter pdf(pasta.filePath("RelFPG.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(96);
    const int paginas = f.DesenharListagem(pdf);
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(paginasVistas, paginas);

    // An empty list says so and opens nothing.
    f.chkPorCodigo->setChecked(false);
    f.edtPesquisa->setText("ZZZ");
    f.Pesquisar();
    f.btnImprimirClick();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(janelas->exibidas.size(), 1);
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("Informações não encontradas!"));
}

// The listing keeps the page's proportions at any resolution: drawn on an A4 page of 96 dpi and on
// one of 300 dpi, its text covers the same share of the page and starts at the same height
// (point-size fonts used to grow with the resolution: giant overlapping text on a printer).
TEST_F(FormaPagamentoTeste, ListagemNaEscalaDaPagina)
{
    TfrmFPG f(*dados);
    f.Pesquisar();
    struct Tinta
    {
        double parte = 0; // share of the page's pixels that are ink
        double topo = 1;  // first inked row, as a share of the page's height
    };
    auto tinta = [&](int dpi) {
        QImage img(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi), QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        img.fill(Qt::white);
        {
            QPainter p(&img);
            EXPECT_EQ(f.DesenharListagem(p, img, [] {}), 1);
        }
        Tinta t;
        qint64 escuros = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (qGray(l[x]) < 128) {
                    ++escuros;
                    t.topo = std::min(t.topo, double(y) / img.height());
                }
        }
        t.parte = double(escuros) / (qint64(img.width()) * img.height());
        return t;
    };
    const Tinta baixa = tinta(96), alta = tinta(300);
    ASSERT_GT(baixa.parte, 0.0);
    EXPECT_GT(alta.parte / baixa.parte, 0.6) << baixa.parte << " / " << alta.parte;
    EXPECT_LT(alta.parte / baixa.parte, 1.6) << baixa.parte << " / " << alta.parte;
    EXPECT_NEAR(alta.topo, baixa.topo, 0.01);
}

} // namespace
