// The instalments dialog of a receivable line, "Contas Receber | Parcelas", through the conclusion:
// generation, grid edits, the totals check, back, and the boletos and booklet made once the
// conclusion has committed the rows.
#include "RestoFixture.h"

#include "fiscal/print/relatorio/RLDestino.h"
#include "pos/checkout/DocumentosParcelas.h"
#include "pos/checkout/ParcelasCredito.h"
#include "pos/checkout/telas/FrmCRParcela.h"
#include "pos/documentos/LayoutsVenda.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/relatorio/DestinoGravador.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace {

void tecla(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class Parcelas : public RestoFixture
{
protected:
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    // What the cashier does in the dialog once it opened (its opening question already asked).
    std::function<void(TfrmCRParcela&)> noDialogo;
    int dialogosAbertos = 0;

    void SetUp() override
    {
        RestoFixture::SetUp();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        janelas->Ao<TfrmCRParcela>([this](TfrmCRParcela& f) {
            ++dialogosAbertos;
            f.FormShow();
            if (noDialogo) noDialogo(f);
            return f.result();
        });
    }
    void TearDown() override
    {
        trocaJanelas.reset();
        RestoFixture::TearDown();
    }
    TServicosCheckout servicos()
    {
        TServicosCheckout s;
        s.transmitir = [](int) { return false; };
        s.parcelas = [this](const TPedidoParcelas& p) { return TfrmCRParcela::Executar(*dados, p); };
        return s;
    }
};

} // namespace

// Cheque 100.00 in 3 instalments of 30 days: F2 (the opening's question), F7, F10 give 33.34,
// 33.33 and 33.33 due in 30, 60 and 90 days, documents sale/1 to sale/3, letter "Q".
TEST_F(Parcelas, ChequeEmTresVezes)
{
    venda(60, {"100.00"}, 2);
    TFechamentoVenda f(*dados, 60, servicos());
    f.Abrir();
    f.InformarValor(linha(60, 4), C("100.00"));
    dialogos->respostas = {1}; // "Deseja Gerar Parcelas?" Sim
    noDialogo = [&](TfrmCRParcela& d) {
        EXPECT_EQ(d.edtTotal->text(), "100,00");
        EXPECT_EQ(d.edtParcela->text(), "3");
        EXPECT_EQ(d.edtIntervalo->text(), "30");
        ASSERT_EQ(d.DBGrid1->rowCount(), 3);
        EXPECT_EQ(d.DBGrid1->item(0, 0)->text(), "60/1");
        EXPECT_EQ(d.DBGrid1->item(0, 2)->text(), "33,34");
        tecla(&d, Qt::Key_F7);
    };
    ASSERT_TRUE(f.btnConcluirClick().ok);
    EXPECT_EQ(dialogosAbertos, 1);
    EXPECT_EQ(dialogos->registros.value(0).texto, "Deseja Gerar Parcelas?");
    QSqlQuery q = dados->Executa(
        "SELECT DOC, VALOR, VL_RESTANTE, DTVENCIMENTO, CARTAO, TIPO, HISTORICO, FPG_VENDA, FKCLIENTE, REMESSA, "
        "REMESSA_REENVIAR, SITUACAO FROM CRECEBER WHERE FK_VENDA = 60 ORDER BY DOC");
    const char* valores[] = {"33.34", "33.33", "33.33"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString("60/%1").arg(i + 1));
        EXPECT_EQ(Currency::fromVariant(q.value(1)), C(valores[i]));
        EXPECT_EQ(Currency::fromVariant(q.value(2)), C(valores[i]));
        EXPECT_EQ(q.value(3).toDate(), QDate(2026, 3, 10).addDays(30 * (i + 1)));
        EXPECT_EQ(q.value(4).toString().trimmed(), "Q");
        EXPECT_EQ(q.value(5).toString().trimmed(), "C");
        EXPECT_EQ(q.value(6).toString(), QString::fromUtf8("REF.VENDA Nº60"));
        EXPECT_EQ(q.value(7).toInt(), 4);
        EXPECT_EQ(q.value(8).toInt(), 2);
        EXPECT_EQ(q.value(9).toString().trimmed(), "N");
        EXPECT_EQ(q.value(10).toString().trimmed(), "S");
        EXPECT_EQ(q.value(11).toString().trimmed(), "A");
    }
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(dados->vChamaImpressao);
}

// F4 goes back: the conclusion stops and nothing is written; an edited value blocks F7 until the
// grid sums to the line's value; an empty box is 0 and names what is missing.
TEST_F(Parcelas, VoltarValorEditadoECaixaVazia)
{
    venda(61, {"100.00"}, 2);
    TFechamentoVenda f(*dados, 61, servicos());
    f.Abrir();
    f.InformarValor(linha(61, 4), C("100.00"));
    dialogos->respostas = {1};
    noDialogo = [](TfrmCRParcela& d) { tecla(&d, Qt::Key_F4); };
    EXPECT_FALSE(f.btnConcluirClick().ok);
    EXPECT_FALSE(dados->vChamaImpressao);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 61"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 61"), 0);

    dialogos->registros.clear();
    dialogos->respostas = {1, 1, 1};
    QStringList depoisDoF7;
    noDialogo = [&](TfrmCRParcela& d) {
        d.DBGrid1->item(1, 2)->setText("40,00");
        tecla(&d, Qt::Key_F7);
        EXPECT_FALSE(d.Resposta().has_value()); // still open
        depoisDoF7 = QStringList{dialogos->registros.back().texto};
        // Empty boxes: no conversion error, the message of a 0.
        d.edtParcela->clear();
        d.btnGerarClick();
        depoisDoF7 << dialogos->registros.back().texto;
        d.edtParcela->setText("2");
        d.edtIntervalo->clear();
        d.btnGerarClick();
        depoisDoF7 << dialogos->registros.back().texto;
        tecla(&d, Qt::Key_F4);
    };
    EXPECT_FALSE(f.btnConcluirClick().ok);
    EXPECT_EQ(depoisDoF7, (QStringList{TParcelasCredito::TextoTotalDifere(), "Digite o numero de parcelas ",
                                       "Digite o Intervalo entre parcelas "}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 61"), 0);
}

TEST_F(Parcelas, DivisaoComADiferencaNaPrimeira)
{
    struct Caso
    {
        const char* valor;
        int n;
        std::vector<const char*> parcelas;
    };
    const Caso casos[] = {
        {"100.00", 3, {"33.34", "33.33", "33.33"}},
        {"200.00", 3, {"66.66", "66.67", "66.67"}},
        {"10.00", 1, {"10.00"}},
        {"0.10", 3, {"0.04", "0.03", "0.03"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        const auto r = TParcelasCredito::Dividir(C(c.valor), c.n, 15, QDate(2026, 3, 10));
        ASSERT_EQ(r.size(), c.parcelas.size());
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].valor, C(c.parcelas[i]));
            EXPECT_EQ(r[i].vencimento, QDate(2026, 3, 10).addDays(15 * qint64(i + 1)));
        }
    }
}

// Two store-credit lines of a sale (letters B and T both open the dialog as "F") keep their own
// instalments; the interval 0 of a method is refused by the generation.
TEST_F(Parcelas, DuasLinhasFSeparadas)
{
    forma(10, "BOLETO", "B", "R", 2, 30);
    forma(11, "TROCA PRAZO", "T", "R", 2, 15);
    dados->Commit();
    venda(62, {"90.00"}, 2);
    TFechamentoVenda f(*dados, 62, servicos());
    f.Abrir();
    f.InformarValor(linha(62, 10), C("60.00"));
    f.InformarValor(linha(62, 11), C("30.00"));
    dialogos->respostas = {1, 1};
    noDialogo = [](TfrmCRParcela& d) { tecla(&d, Qt::Key_F7); };
    ASSERT_TRUE(f.btnConcluirClick().ok);
    EXPECT_EQ(dialogosAbertos, 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 62 AND FPG_VENDA = 10 AND CARTAO = 'F' AND "
                     "TIPO = 'T'"),
              2);
    EXPECT_EQ(valor("SELECT SUM(VALOR) FROM CRECEBER WHERE FK_VENDA = 62 AND FPG_VENDA = 10"), C("60.00"));
    EXPECT_EQ(valor("SELECT SUM(VALOR) FROM CRECEBER WHERE FK_VENDA = 62 AND FPG_VENDA = 11"), C("30.00"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 62 AND FPG_VENDA = 11 AND DTVENCIMENTO = ?",
                     {QDate(2026, 3, 25)}),
              1);

    TPedidoParcelas p;
    p.venda = 62;
    p.valor = C("10.00");
    p.parcelas = 2;
    p.intervalo = 0;
    TParcelasCredito semIntervalo(p, QDate(2026, 3, 10));
    EXPECT_EQ(semIntervalo.TextoIntervalo(), "0");
    EXPECT_EQ(semIntervalo.Gerar(semIntervalo.TextoParcelas(), semIntervalo.TextoIntervalo()),
              "Digite o Intervalo entre parcelas ");
    EXPECT_TRUE(semIntervalo.Parcelas().empty());
    EXPECT_TRUE(semIntervalo.ConferirTotal()); // an empty list passes
}

// F6 "Carnê" with "Visualizar" and F5 "Boleto": both run once the conclusion committed the rows.
// The booklet's PDF shows the three instalments; the boletos go through the boleto module.
TEST_F(Parcelas, CarneEBoletoDepoisDaConclusao)
{
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
    struct Cobranca : TCobrancaBoleto
    {
        QStringList* log;
        explicit Cobranca(QStringList* l) : log(l) {}
        void EmitirBoletos(const QList<int>& receber) override
        {
            QStringList c;
            for (int r : receber) c << QString::number(r);
            *log << "emitir " + c.join(',');
        }
    };
    struct Fabrica : TFabricaCobrancaBoleto
    {
        QStringList* log;
        explicit Fabrica(QStringList* l) : log(l) {}
        std::unique_ptr<TCobrancaBoleto> Criar(TDados&) override { return std::make_unique<Cobranca>(log); }
    };
    QStringList boletos;
    TServico<TFabricaCobrancaBoleto>::Troca trocaBoleto(std::make_unique<Fabrica>(&boletos));

    venda(63, {"100.00"}, 2);
    TFechamentoVenda f(*dados, 63, servicos());
    f.Abrir();
    f.InformarValor(linha(63, 4), C("100.00"));
    // Gerar, the boleto's notice.
    dialogos->respostas = {1, 0};
    noDialogo = [&](TfrmCRParcela& d) {
        tecla(&d, Qt::Key_F5);
        tecla(&d, Qt::Key_F6);
        d.btnVisualizarClick();
        EXPECT_TRUE(boletos.isEmpty()); // nothing before the rows are written
        tecla(&d, Qt::Key_F7);
    };
    ASSERT_TRUE(f.btnConcluirClick().ok);
    // The line's three receivables, in their order, to the boleto module.
    QStringList codigos;
    QSqlQuery q = dados->Executa("SELECT CODIGO FROM CRECEBER WHERE FK_VENDA = 63 ORDER BY CODIGO");
    while (q.next()) codigos << q.value(0).toString();
    ASSERT_EQ(codigos.size(), 3);
    EXPECT_EQ(boletos, (QStringList{"emitir " + codigos.join(',')}));

    ASSERT_EQ(destino->trabalhos.size(), 1u);
    const auto& job = destino->trabalhos[0];
    EXPECT_TRUE(job.visualizacao);
    ASSERT_EQ(job.documento.QuantidadePaginas(), 3); // one instalment a page
    EXPECT_NEAR(job.documento.Paginas[0].tamanhoMm.width(), 95, 0.01);
    EXPECT_NEAR(job.documento.Paginas[0].tamanhoMm.height(), 145, 0.01);
    const QString pdf = pasta.filePath("carne.pdf");
    TRLFiltroPDF filtro;
    filtro.Exportar(job.documento, pdf);
    const QString t = testpdf::textoCorrido(pdf);
    for (const char* doc : {"63/1", "63/2", "63/3"}) EXPECT_TRUE(t.contains(doc)) << t.toStdString();
    for (const char* venc : {"09/04/2026", "09/05/2026", "08/06/2026"}) EXPECT_TRUE(t.contains(venc)) << venc;
    EXPECT_TRUE(t.contains("33,34"));
    EXPECT_EQ(t.count("33,33"), 4); // two stubs of two instalments
    EXPECT_TRUE(t.contains("MARIA DA SILVA"));
    EXPECT_TRUE(t.contains("PAGAVEL NA LOJA"));
    EXPECT_TRUE(t.contains("Juros/Desconto"));

    // The roll: every stub on one continuous page.
    TRelatorioCarne bobina(TDocumentosParcelas(*dados,
                                               [] {
                                                   TPedidoParcelas p;
                                                   p.venda = 63;
                                                   p.forma = 4;
                                                   p.opcao = "Q";
                                                   return p;
                                               }())
                               .DadosCarne(),
                           true);
    const TRLDocumento rolo = bobina.Preparar();
    EXPECT_EQ(rolo.QuantidadePaginas(), 1);
    EXPECT_EQ(rolo.Textos(0).filter("VIA DO CLIENTE").size(), 3);
}
