// A counter sale paid on the cloud terminal from end to end: the checkout window with the programs'
// payment methods (TEF cards and SuperTEF, as RegistrarTefPdv and RegistrarSuperTEF register them),
// F10, the payment window against the local SuperTEF service, the card data written into the line
// and the consumer receipt issued at the local tax authority.
#include "NuvemFixture.h"

#include "NuvemEmissao.h"
#include "common/impressao/DMImpressao.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "pos/tef/telas/FormMenuTEF.h"
#include "pos/tef/telas/FrmTef.h"
#include "payments/supertef/telas/FrmSuperTEF.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

class NuvemCheckout : public LojaNuvem
{
protected:
    void SetUp() override
    {
        LojaNuvem::SetUp();
        relogio->Definir(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
        fake.agora = "2026-06-10T10:00:05";
        fake.definirTerminais({{"CAIXA 1", 1}}); // one terminal: no picker
        emissao = std::make_unique<EmissaoDeTeste>(*dados);

        // The programs' registration of the payment methods and their windows.
        fabrica.emplace(nullptr);
        perguntas.emplace(nullptr);
        janelasNuvem.emplace(nullptr);
        meios.emplace();
        TTefInicio::Liberar();
        RegistrarTefPdv(pastaTef.path());
        RegistrarSuperTEF();
        DefinirDMSuperTEF(dm.get());
        janelasTroca.emplace(testsupport::InstalarJanelas(janelas));
        janelas->Outras = [this](QDialog& d) {
            auto* m = dynamic_cast<TFormMenuTEF*>(&d);
            if (!m) return int(QDialog::Rejected);
            menus << m->Titulo();
            m->SetItemSelecionado(2); // "3 - (3x) Parcelas"
            return int(mrOk);
        };

        exec("UPDATE VENDAS_TERMINAIS SET MODELO = 'EPSON', PORTA = ?, COLUNAS = '48', LINHAS_ENTRE_CUPOM = '5', "
             "VELOCIDADE = 9600, ESPACO_ENTRE_LINHAS = '0' WHERE NOME = 'CAIXA01'",
             {impressora.endereco()});
        // Credit on the cloud terminal, instalments financed by the issuer, up to 3.
        exec("UPDATE FORMA_PAGAMENTO SET USA_SUPERTEF = 'S', USA_TEF = 'N', PARCELAS = 3, TIPO_FINANCIAMENTOTEF = 2 "
             "WHERE CODIGO = 2");
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
            "TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, CPF_NOTA, DINHEIRO, TROCO, FK_USUARIO, TELA) "
            "VALUES (60, 1, 1, 'CONSUMIDOR FINAL', 1, 100, 0, 0, 100, 0, 0, 'X', '', 0, 0, 1, 'Tarnelo')");
        exec(
            "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, "
            "TOTAL) VALUES (6001, 60, 1, 1, 10, 10, 100, 0, 0, 100)");
        dados->Commit();
        dados->AbreTerminalRow();
        DMImpressao = new TDMImpressao(dados.get());
        DMImpressao->FiscPosPrinter1.Dormir = [](int) {};
    }
    void TearDown() override
    {
        delete DMImpressao;
        DMImpressao = nullptr;
        janelasTroca.reset();
        DefinirDMSuperTEF(nullptr);
        TTefInicio::Liberar();
        meios.reset();
        janelasNuvem.reset();
        perguntas.reset();
        fabrica.reset();
        emissao.reset();
        LojaNuvem::TearDown();
    }
    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
    int linha(int forma)
    {
        return dados->Valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = 60 AND ID_FORMA = ?", {forma}).toInt();
    }
    static void tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    std::unique_ptr<TfrmFechaVenda> abrir()
    {
        TServicosCheckout s = TServicosCheckout::Padrao();
        TEmissorDocumento::LigarAoCheckout(s, *dados, nullptr);
        TRegistroMeiosPagamento::InstalarNoCheckout(s, *dados, nullptr);
        auto f = std::make_unique<TfrmFechaVenda>(*dados, nullptr, s);
        f->vCodigoVenda = 60;
        f->vPessoa = "CONSUMIDOR FINAL";
        f->AbrirVenda();
        for (int r = 0; r < f->DBGrid1->rowCount(); ++r)
            if (f->DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() == linha(2))
                f->DBGrid1->item(r, 1)->setText("100,00");
        return f;
    }
    QString situacao()
    {
        return dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed();
    }

    std::unique_ptr<EmissaoDeTeste> emissao;
    QTemporaryDir pastaTef;
    testsupport::ImpressoraTcp impressora;
    std::optional<TServico<TTefPrograma>::Troca> fabrica;
    std::optional<TServico<TPerguntasTef>::Troca> perguntas;
    std::optional<TServico<TJanelasSuperTEF>::Troca> janelasNuvem;
    std::optional<TRegistroMeiosPagamento::Troca> meios;
    std::optional<TServico<ServicoJanelas>::Troca> janelasTroca;
    testsupport::JanelasRoteiro* janelas = nullptr;
    QStringList menus;
};

TEST_F(NuvemCheckout, CreditoEm3xNaNuvemPorF10)
{
    fake.roteiro({1, 4});
    auto f = abrir();
    tecla(f.get(), Qt::Key_F10);
    for (const auto& r : dialogos->registros) ADD_FAILURE() << r.texto.toStdString();

    EXPECT_TRUE(f->vFinalizou);
    EXPECT_EQ(menus, QStringList{"Selecione Quantidade de Parcelas"}); // financing set on the method
    const auto criados = fake.pedidos("POST", "pagamentos");
    ASSERT_EQ(criados.size(), 1u);
    const auto corpo = nlohmann::ordered_json::parse(criados[0].body);
    EXPECT_EQ(corpo["installment_count"], 3);
    EXPECT_EQ(corpo["installment_type"], 3); // issuer
    EXPECT_EQ(corpo["transaction_type"], "2");
    EXPECT_EQ(corpo["order_id"], "Venda Cod. [60]");
    EXPECT_EQ(corpo["description"], "VENDA GERADA NO TARNELO-Tarnelo");
    EXPECT_NE(criados[0].body.find("\"amount\":100.00,"), std::string::npos) << criados[0].body;
    const int l = linha(2);
    EXPECT_EQ(col(l, "FEZ_TEF"), "S");
    EXPECT_EQ(col(l, "TIPO_TEF"), "2");
    EXPECT_EQ(col(l, "NSU"), "000123");
    EXPECT_EQ(col(l, "CODIGOPAGAMENTO"), QString::number(fake.pagamentos().front().id));
    EXPECT_EQ(situacao(), "F");
    EXPECT_EQ(emissao->Autorizacoes(), 1);
    EXPECT_TRUE(janelas->exibidas.contains("TFormMenuTEF"));
}

// The receipt request leaves the sale open after the cloud payment: Esc leaves the checkout, the
// payment stays on its line (final at the terminal); the checkout again and F10 issue the receipt
// without charging the card a second time.
TEST_F(NuvemCheckout, EscDepoisDoPagamentoEF10NaoCobraDeNovo)
{
    fake.roteiro({4});
    emissao->falhar = true;
    auto f = abrir();
    tecla(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->vFinalizou);
    EXPECT_FALSE(f->PaginaFinalizacao());
    EXPECT_EQ(col(linha(2), "FEZ_TEF"), "S");
    // F10 again in the same window: the receipt is asked again, the card is not.
    tecla(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->vFinalizou);
    EXPECT_EQ(fake.pedidos("POST", "pagamentos").size(), 1u);
    dialogos->respostas = {1, 1, 1};
    tecla(f.get(), Qt::Key_Escape);
    f.reset();
    EXPECT_EQ(situacao(), "X");
    EXPECT_EQ(col(linha(2), "FEZ_TEF"), "S");

    emissao->falhar = false;
    f = abrir();
    tecla(f.get(), Qt::Key_F10);
    EXPECT_TRUE(f->vFinalizou);
    EXPECT_EQ(fake.pedidos("POST", "pagamentos").size(), 1u);
    EXPECT_EQ(situacao(), "F");
    EXPECT_EQ(emissao->Autorizacoes(), 1);
}

// A service that gives no client (a server error, an address other than https) stops the
// conclusion with the reason and what failed; nothing is charged and the line stays to pay.
TEST_F(NuvemCheckout, ServicoSemClienteParaComOMotivo)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        const char* detalhe;
    };
    const Caso casos[] = {
        {"503", [this] { fake.erros5xx = 1; }, "HTTP 503"},
        {"http",
         [this] {
             configurar(QStringLiteral("http://192.0.2.1/api"),
                        TDados::Crypt(QStringLiteral("C"), QString::fromStdString(fake.token)),
                        QString::fromStdString(fake.chaveCliente));
         },
         "URL API TEF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        dialogos->registros.clear();
        const size_t antes = fake.pedidos().size();
        auto f = abrir();
        tecla(f.get(), Qt::Key_F10);
        EXPECT_FALSE(f->vFinalizou);
        ASSERT_EQ(dialogos->registros.size(), 1u);
        const QString texto = dialogos->registros[0].texto;
        EXPECT_TRUE(texto.startsWith("O SuperTEF nao respondeu com os dados do cliente.")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.detalhe))) << texto.toStdString();
        EXPECT_TRUE(fake.pedidos("POST", "pagamentos").empty());
        EXPECT_EQ(col(linha(2), "FEZ_TEF"), "N");
        EXPECT_NE(situacao(), "F");
        if (QString::fromLatin1(c.nome) == "http") EXPECT_EQ(fake.pedidos().size(), antes); // refused before sending
        dialogos->respostas = {1, 1, 1};
        tecla(f.get(), Qt::Key_Escape);
    }
}

} // namespace
