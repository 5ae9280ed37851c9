// The sale at the counter from end to end: the checkout window with the program's TEF steps, the
// TEF form started by TDados::InicializaTef on the scripted provider under provider 1 (PayGo
// Web's folder), the receipt printer at a local listener. The receipt request is the checkout's
// hook, standing in for the consumer receipt: authorised, it stores the receipt "T" and finishes
// the sale in one transaction, as the receipt's outcome handlers do.
#include "common/db/TransacaoDados.h"
#include "common/impressao/DMImpressao.h"
#include "common/base/Ambiente.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "pos/tef/telas/FormMenuTEF.h"
#include "pos/tef/telas/FrmTef.h"
#include "pos/tef/TefCheckout.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "simulacao/TefDriverRoteiro.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

class TefCheckoutPonta : public testsupport::BancoTeste
{
protected:
    QTemporaryDir tmp;
    std::optional<TServico<TAmbiente>::Troca> relogioTef; // the clock of the sale and of the TEF files, the terminal
    std::optional<TServico<ServicoJanelas>::Troca> janelasTef; // the TEF dialogs, answered by the test
    testsupport::JanelasRoteiro* janelas = nullptr;
    QString pasta, razao;
    // Set by the registration callback when the TEF start creates the driver, so it is null until
    // then; the fixture does not own it.
    TefDriverRoteiro* driver = nullptr;
    testsupport::ImpressoraTcp impressora;
    // What the run leaves behind, in order: menu titles shown, sale numbers sent to the receipt
    // hook, and "NSU sale-state receipt-state" for each finalised card.
    QStringList menus, pedidos, naConfirmacao;
    // Points into the window returned by abrir, whose caller owns it; the receipt hook uses it, so
    // that window must outlive the conclusion.
    TfrmFechaVenda* janela = nullptr;
    std::optional<TServico<TTefPrograma>::Troca> fabrica; // the programs' registration, undone after
    std::optional<TServico<TPerguntasTef>::Troca> perguntas;
    std::optional<TRegistroMeiosPagamento::Troca> meios;

    void SetUp() override
    {
        BancoTeste::SetUp();
        pasta = tmp.path() + "/tef/";
        razao = tmp.path() + "/razao.txt";
        // These swaps are opened before RegistrarTefPdv, so that what it registers is undone when
        // TearDown resets them.
        fabrica.emplace(nullptr);
        perguntas.emplace(nullptr);
        meios.emplace();
        // Drops any TEF form already started, since the test asserts that none exists before F10.
        TTefInicio::Liberar();
        RegistrarTefPdv(pasta); // the programs' registration
        relogioTef.emplace(
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)), QStringLiteral("CAIXA01")));
        RegistrarTefRoteiro(tefApiPayGoWeb, razao, [this](TefDriverRoteiro* d) {
            driver = d;
            d->aoFinalizar = [this](const QString& nsu, TFiscTEFStatusTransacao) {
                naConfirmacao
                    << nsu + " " +
                           dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed() +
                           " " +
                           dados->Valor("SELECT SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = 60").toString().trimmed();
            };
        });
        janelasTef.emplace(testsupport::InstalarJanelas(janelas));
        // Answers the dialogs that TEF opens. One that is not a TFormMenuTEF is cancelled, so an
        // unexpected window cannot leave the test waiting.
        janelas->Outras = [this](QDialog& d) {
            auto* m = dynamic_cast<TFormMenuTEF*>(&d);
            if (!m) return int(mrCancel);
            menus << m->Titulo();
            // Positions count from zero: 1 is the second financing option and 2 is the third
            // instalment entry, 3x.
            m->SetItemSelecionado(m->Titulo().contains("Financiamento") ? 1 : 2); // "Parcelado Emissor", 3x
            return int(mrOk);
        };
        exec(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, DESCONTO_MAXIMO, ACRESCIMO_MAXIMO, LANCAR_CARTAO_CR, ID_PLANO_VENDA, "
            "ID_PLANO_TAXA_CARTAO, ID_CAIXA_GERAL, TRANSMITIR_CARTAO_AUTO, PAGAMENTO_DINHEIRO) "
            "VALUES (1, 'LOJA LTDA', 'LOJA', '99888777000166', 0, 0, 'S', 11, 12, 5, 'N', 'N')");
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 1)");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'JOAO')");
        // PORTA receives the address of the local listener, so what the receipt printer sends ends
        // up in impressora.
        exec(
            "INSERT INTO VENDAS_TERMINAIS (NOME, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, EXIBE_F6, TEF_GERENCIADOR, TEF_APLICACAO, "
            "TEF_VIA_CLIENTE, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS, LINHAS_ENTRE_CUPOM, VELOCIDADE, ESPACO_ENTRE_LINHAS) "
            "VALUES ('CAIXA01', 'N', 'N', 'S', 'S', 'S', 'S', '1', 'Tarnelo', 0, '2', 'EPSON', ?, '48', '5', 9600, '0')",
            {impressora.endereco()});
        // Clears the existing methods so that the sale offers just the three inserted here: cash
        // 1, credit 2 and debit 7.
        exec("DELETE FROM FORMA_PAGAMENTO");
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, ATALHO) VALUES (1, 'DINHEIRO', 'D', 'X', 'S', 'D')");
        // PARCELAS 3 makes the instalment menu reach 3x, the entry that the scripted answer
        // selects.
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, PARCELAS, INTERVALO, DIAS, TAXA, FKCONTADESTINO, "
            "ATALHO, USA_TEF) VALUES (2, 'CARTAO CREDITO', 'C', 'R', 'S', 3, 30, 30, 3, 0, 'C', 'S')");
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_TEF) VALUES (7, 'CARTAO DEBITO', 'E', 'X', 'S', 'S')");
        // The sale starts open ("X") with a total of 100, which the test covers exactly with 60 on
        // credit and 40 on debit.
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
            "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO) VALUES (60, 1, 1, 'CONSUMIDOR FINAL', 1, 100, 0, 0, 100, 0, 0, 'X')");
        testsupport::GarantirProduto(*dados, 1);
        exec(
            "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
            "VALUES (6001, 60, 1, 1, 1, 100, 100, 0, 0, 100)");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->idCaixa = 3;
        dados->Lote = 7;
        dados->TerminalCaixa = true;
        dados->AbreEmpresa();
        dados->AbreTerminalRow();
        // A global pointer that the fixture owns for the length of the test. It is built on dados,
        // so it must be deleted before the base fixture closes the database.
        DMImpressao = new TDMImpressao(dados.get());
        // Replaces the printer's pauses with nothing, so printing costs the test no waiting time.
        DMImpressao->FiscPosPrinter1.Dormir = [](int) {};
    }
    void TearDown() override
    {
        // The TEF form goes first, while the database, printer, dialogs and driver registration it
        // worked with still exist. The base TearDown comes last because the objects above it use
        // dados.
        TTefInicio::Liberar();
        delete DMImpressao;
        DMImpressao = nullptr;
        janelasTef.reset();
        TFiscTEFAPI::RemoverRegistroDriver(tefApiPayGoWeb);
        relogioTef.reset();
        meios.reset();
        perguntas.reset();
        fabrica.reset();
        BancoTeste::TearDown();
    }
    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
    // Code of the sale's payment line for a method; a null result becomes 0.
    int linha(int forma)
    {
        return dados->Valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = 60 AND ID_FORMA = ?", {forma}).toInt();
    }
    QString col(int l, const char* c)
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text; pass column
        // literals only. Trimming removes padding before comparison.
        return dados->Valor(QString("SELECT %1 FROM VENDAS_FPG WHERE CODIGO = ?").arg(c), {l}).toString().trimmed();
    }
    static void tecla(QWidget* w, int k)
    {
        // sendEvent delivers the key at once and does not take ownership, so the event can live on
        // the stack and the whole F10 handling is over when this returns.
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static RespostaTefRoteiro aprovada(const QString& nome)
    {
        RespostaTefRoteiro r;
        r.via1 = {"VIA CLIENTE " + nome};
        r.via2 = {"VIA LOJA " + nome};
        return r;
    }
    // The checkout window as the programs register it, with the receipt request standing in.
    std::unique_ptr<TfrmFechaVenda> abrir()
    {
        // The order counts: defaults first, then the registered payment steps, and the test's
        // transmitir last so that nothing replaces it.
        TServicosCheckout s = TServicosCheckout::Padrao();
        TRegistroMeiosPagamento::InstalarNoCheckout(s, *dados, nullptr);
        s.transmitir = [this](int v) {
            pedidos << QString::number(v);
            // The receipt row and the finished sale are committed together before the hook
            // returns, so a card confirmed afterwards sees "F" and "T".
            TransacaoDados t(dados->Conexao());
            dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO) VALUES (?, ?, ?, 'T')",
                           {v, v, v});
            janela->Controle()->GravarFechamentoVenda("S");
            t.Confirma();
            return true;
        };
        auto f = std::make_unique<TfrmFechaVenda>(*dados, nullptr, s);
        janela = f.get();
        // The sale number has to be set before AbrirVenda, which loads that sale into the window.
        f->vCodigoVenda = 60;
        f->vPessoa = "CONSUMIDOR FINAL";
        f->AbrirVenda();
        return f;
    }
    void valorNaGrade(TfrmFechaVenda& f, int forma, const char* v)
    {
        // Finds the row by the payment line's code kept in the first cell's user data, then writes
        // the amount as the operator would type it, with a decimal comma. Without a match the grid
        // stays as it was.
        for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
            if (f.DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() == linha(forma)) f.DBGrid1->item(r, 1)->setText(v);
    }
};

TEST_F(TefCheckoutPonta, CreditoParceladoEDebitoPorF10)
{
    auto f = abrir();
    valorNaGrade(*f, 2, "60,00");
    valorNaGrade(*f, 7, "40,00");
    // Started on first need: the TEF form of the program, under provider 1.
    ASSERT_EQ(TTefInicio::FrmTef(), nullptr);
    // Approvals are queued for the driver the TEF start makes.
    const auto roteiro = QList<RespostaTefRoteiro>{aprovada("CREDITO"), aprovada("DEBITO")};
    // Registers the driver again, replacing the callback from SetUp. The driver is created only
    // when F10 starts TEF, so its answers cannot be queued on it beforehand; aoFinalizar is set
    // again because this callback takes the place of the earlier one.
    RegistrarTefRoteiro(tefApiPayGoWeb, razao, [this, roteiro](TefDriverRoteiro* d) {
        driver = d;
        d->roteiro = roteiro;
        d->aoFinalizar = [this](const QString& nsu, TFiscTEFStatusTransacao) {
            naConfirmacao
                << nsu + " " +
                       dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed() + " " +
                       dados->Valor("SELECT SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = 60").toString().trimmed();
        };
    });

    tecla(f.get(), Qt::Key_F10);

    EXPECT_TRUE(f->vFinalizou);
    auto* tef = dynamic_cast<TFrmTef*>(TTefInicio::FrmTef());
    ASSERT_NE(tef, nullptr);
    EXPECT_EQ(tef->FiscTEFAPI1().DiretorioTrabalho(), tef->DiretorioPGWeb());
    // Just one pair of menus: the credit line asks for financing and instalments, the debit line
    // asks nothing.
    EXPECT_EQ(menus, (QStringList{"Selecione o Tipo de Financiamento", "Selecione Quantidade de Parcelas"}));
    EXPECT_EQ(pedidos, QStringList{"60"}); // one authorisation request
    // A card confirmed too early would show "X" here, or lack the "T" of the stored receipt. The
    // numbers also fix the order, credit before debit.
    EXPECT_EQ(naConfirmacao, (QStringList{"000001 F T", "000002 F T"}));
    // Reads the provider's own ledger file, so these states are checked apart from what the sale's
    // lines say.
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "confirmada");
    EXPECT_EQ(col(linha(2), "TIPO_TEF"), "2");
    EXPECT_EQ(col(linha(7), "TIPO_TEF"), "1");
    EXPECT_EQ(col(linha(2), "FEZ_TEF"), "S");
    EXPECT_EQ(col(linha(7), "FEZ_TEF"), "S");
    // Each TEF receipt printed once, the shop's copy before the customer's.
    DMImpressao->FiscPosPrinter1.Desativar();
    const QByteArray impresso = impressora.capturado();
    for (const char* via : {"VIA LOJA CREDITO", "VIA CLIENTE CREDITO", "VIA LOJA DEBITO", "VIA CLIENTE DEBITO"})
        EXPECT_EQ(impresso.count(via), 1) << via;
    EXPECT_LT(impresso.indexOf("VIA LOJA CREDITO"), impresso.indexOf("VIA CLIENTE CREDITO"));
    EXPECT_LT(impresso.indexOf("VIA CLIENTE CREDITO"), impresso.indexOf("VIA LOJA DEBITO"));
    // A file left in this folder would be a payment still to settle at the next start; after both
    // confirmations there must be none.
    EXPECT_TRUE(QDir(tef->DiretorioPGWeb()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
