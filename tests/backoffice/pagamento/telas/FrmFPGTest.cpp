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
#include <QPaintEngine>
#include <QTableWidget>
#include <QLabel>
#include <QGroupBox>
#include "common/base/Ambiente.h"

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

// The edit page as a user meets it: the captions of where the method appears, the card term and
// the card binding; what they store; an inactive method keeps only its name, the binding flag and
// the switch editable; the TEF group shows for card letters only; the people list starts with
// " <todos os clientes>".
TEST_F(FormaPagamentoTeste, PaginaDeEdicaoComSeusCamposEMarcas)
{
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, ADM, ATIVO) VALUES (11, 'ADMINISTRADORA ZETA', 'S', 'S')");
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, ADM, ATIVO) VALUES (12, 'ADMINISTRADORA ALFA', 'S', 'S')");
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, ADM, ATIVO) VALUES (13, 'CLIENTE COMUM', 'N', 'S')");
    // The user may alter methods.
    dados->idUsuario = 7;
    dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (901, 'MnFormadePagamento', 'Forma de Pagamentos')");
    dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                   "VALUES (7, 901, 'S', 'S', 'S', 'S')");
    dados->Commit();
    TfrmFPG f(*dados);
    f.show();
    QStringList textos;
    for (const QLabel* l : f.findChildren<QLabel*>()) textos << l->text();
    for (const QCheckBox* c : f.findChildren<QCheckBox*>()) textos << c->text();
    for (const char* t : {"Aparece na Venda", "Aparece no Contas à Receber", "Prazo Cartão",
                          "Usa vinculação de pagamentos (cartão sem TEF - decreto CE)"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    ASSERT_GE(f.Pessoas().size(), 3u);
    EXPECT_EQ(f.Pessoas()[0].codigo, 0);
    EXPECT_EQ(f.Pessoas()[0].descricao, " <todos os clientes>");
    EXPECT_EQ(f.Pessoas()[1].descricao, "ADMINISTRADORA ALFA");
    EXPECT_EQ(f.Pessoas()[2].descricao, "ADMINISTRADORA ZETA");
    EXPECT_EQ(f.Pessoas().size(), 3u);

    // A card method: both appearances, a term that the interval overwrites, the binding.
    f.DBGrid1->setCurrentCell(1, 0);
    f.btnAlterarClick();
    EXPECT_FALSE(f.gbTef->isHidden());
    f.chkUsaVenda->setChecked(true);
    f.chkUsaReceber->setChecked(true);
    f.chkVinculacao->setChecked(true);
    f.edtDias->setText("10");
    f.edtIntervalo->setText("30");
    f.btnGravarClick();
    EXPECT_EQ(campo(2, "USAVD").toString().trimmed(), "S");
    EXPECT_EQ(campo(2, "USACR").toString().trimmed(), "S");
    EXPECT_EQ(campo(2, "EXIGE_CAPTURA_CART").toString().trimmed(), "S");
    EXPECT_EQ(campo(2, "DIAS").toInt(), 30);

    // Shown again, the boxes come back as stored; turned off, they store "N".
    f.DBGrid1->setCurrentCell(1, 0);
    f.btnAlterarClick();
    EXPECT_TRUE(f.chkUsaVenda->isChecked());
    EXPECT_EQ(f.edtDias->text(), "30");
    f.chkUsaReceber->setChecked(false);
    f.btnGravarClick();
    EXPECT_EQ(campo(2, "USACR").toString().trimmed(), "N");

    // Inactive: only the name, the binding flag and the switch stay editable.
    f.DBGrid1->setCurrentCell(1, 0);
    f.btnAlterarClick();
    EXPECT_EQ(f.TSAtivo->text(), "ATIVO");
    f.TSAtivo->click();
    EXPECT_EQ(campo(2, "ATIVO").toString().trimmed(), "N");
    EXPECT_EQ(f.TSAtivo->text(), "INATIVO");
    for (QWidget* w : std::initializer_list<QWidget*>{f.cbTipo, f.edtAtalho, f.cbConta, f.edtTaxa, f.edtDias,
                                                      f.edtParcelas, f.edtIntervalo, f.cbGeracr, f.gbAcoes, f.gbTef})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{f.edtDescricao, f.chkVinculacao, f.TSAtivo})
        EXPECT_TRUE(w->isEnabled());
    f.TSAtivo->click();
    EXPECT_TRUE(f.gbAcoes->isEnabled());
    EXPECT_EQ(f.TSAtivo->text(), "ATIVO");
    f.btnSairClick();

    // Cash: no TEF group.
    f.DBGrid1->setCurrentCell(0, 0);
    f.btnAlterarClick();
    EXPECT_TRUE(f.gbTef->isHidden());
    f.btnSairClick();
}

namespace {
// A page that keeps the texts drawn on it.
class TextosDesenhados : public QPaintEngine
{
public:
    QStringList textos;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& t) override { textos << t.text(); }
    Type type() const override { return QPaintEngine::User; }
};
class PaginaA4 : public QPaintDevice
{
public:
    TextosDesenhados motor;
    QPaintEngine* paintEngine() const override { return const_cast<TextosDesenhados*>(&motor); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 794;
        case PdmHeight:
            return 1123;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }
};
} // namespace

// The listing's footer on every page: "Relatório emitido em" with the date and time of the
// machine's clock, and the page number.
TEST_F(FormaPagamentoTeste, RodapeDaListagem)
{
    const auto relogio = TServico<TAmbiente>::Troca::De<TAmbienteFixo>(QDateTime(QDate(2026, 7, 3), QTime(14, 5, 9)));
    for (int i = 3; i <= 70; ++i)
        dados->Executa(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (?, ?, 'C', 'R', 'S')",
            {i, QString("FORMA %1").arg(i)});
    dados->Commit();
    TfrmFPG f(*dados);
    f.Pesquisar();
    PaginaA4 pagina;
    int paginas = 0;
    {
        QPainter p(&pagina);
        paginas = f.DesenharListagem(p, pagina, [] {});
    }
    ASSERT_EQ(paginas, 2);
    const QStringList& t = pagina.motor.textos;
    EXPECT_EQ(t.count(QString::fromUtf8("Relatório emitido em 03/07/2026- 14:05:09")), 2) << t.join('|').toStdString();
    EXPECT_EQ(t.count(QString::fromUtf8("Pág.1")), 1);
    EXPECT_EQ(t.count(QString::fromUtf8("Pág.2")), 1);
    EXPECT_EQ(t.count("LISTAGEM DE FORMA DE PAGAMENTO"), 2);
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
