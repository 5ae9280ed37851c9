// A card sale at the counter with the real consumer receipt: the checkout with the TEF steps and
// the program's document issuer (TEmissaoNFCe through TEmissorNFCe), the scripted provider
// under provider 1 (PayGo Web's folder), the receipt printer at a local listener and the local tax
// authority in strict mode.
#include "common/impressao/DMImpressao.h"
#include "common/base/Ambiente.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/tef/telas/FormMenuTEF.h"
#include "pos/tef/telas/FrmTef.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "tests/support/TestPaths.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/db/LojaNFCeTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/ImpressoraTcp.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/TefDriverRoteiro.h"
#include "TefConclusao.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using testsupport::SefazLocal;

// The parse result is dereferenced unchecked, so pass only well-formed amounts with a decimal
// point, such as "60.00".
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// A shop in São Paulo (regular regime, homologation) with a cash terminal, the walk-in customer,
// one product, cash and card methods, and an NF-e engine set up as a shop's (the test
// certificate, a CSC, the official schemas).
class LojaNFCe : public testsupport::BancoTeste
{
protected:
    // Engaged from SetUp to TearDown, it keeps the fixed clock and the terminal name CAIXA01 in
    // place for the whole test.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        // The base runs first because dados, which the shop setup below needs, comes from it.
        BancoTeste::SetUp();
        TTimeZoneConf tz;
        tz.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(tz);
        ambiente.emplace(
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 6, 10), QTime(10, 0)), QStringLiteral("CAIXA01")));
        testsupport::CriarLojaNFCe(*dados);
    }
    void TearDown() override
    {
        // Teardown undoes SetUp in reverse: the engine goes while the clock, the time zone and the
        // database still stand, and the database goes last.
        motor.reset();
        ambiente.reset();
        DefinirTimeZoneGlobal(fusoAntes);
        BancoTeste::TearDown();
    }
    // The engine is configured on pastaMotor and handed to the caller, who owns it. The derived
    // fixture writes FiscServicos.ini into that folder before calling this.
    std::unique_ptr<TFiscNFeServicos> novoMotor()
    {
        auto m = std::make_unique<TFiscNFeServicos>();
        testsupport::ConfigurarMotorDeTeste(m->Configuracoes(), pastaMotor.path());
        return m;
    }
    // Values are bound to the question marks in order. Nothing is committed here, so a caller that
    // needs the data committed calls Commit itself.
    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }

    // Read while the fixture object is being built, before SetUp replaces the global zone. Reading
    // it later would save the test's own zone, and TearDown would then leave that zone set for the
    // tests that follow.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    testsupport::RaizesDeTeste raizes;
    QTemporaryDir pastaMotor;
    std::unique_ptr<TFiscNFeServicos> motor;
};

// Adds to the shop everything one card sale needs: sale 60 for 100.00, credit (method 2) and debit
// (method 3) marked for TEF, the scripted provider, a printer listener, the local authority and
// the real issuer. SetUp leaves the sale unpaid; each test passes its payments to ConcluirComTef.
class TefEmissaoNFCe : public LojaNFCe
{
protected:
    std::optional<TServico<TAmbiente>::Troca> relogioTef;      // the clock of the TEF files
    std::optional<TServico<ServicoJanelas>::Troca> janelasTef; // the TEF dialogs, answered by the test
    testsupport::JanelasRoteiro* janelas = nullptr;
    void SetUp() override
    {
        LojaNFCe::SetUp();
        sefaz.setEstrito(true);
        sefaz.iniciar();
        sefaz.gravarDiretorio(pastaMotor.filePath("FiscServicos.ini"));
        motor = novoMotor();
        log = std::make_unique<TLogNFCe>(*dados);
        pasta = tmpTef.path() + "/tef/";
        razao = tmpTef.path() + "/razao.txt";
        // A second swap of the service the base fixture already replaced, with the same instant
        // and terminal. The two are nested, so TearDown releases this one before the base releases
        // its own.
        relogioTef.emplace(
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 6, 10), QTime(10, 0, 0)), QStringLiteral("CAIXA01")));
        // The callback hands over the driver object, and the tests use the pointer only after
        // AtivarTEF below. It belongs to the TEF component, so nothing here deletes it.
        RegistrarTefRoteiro(tefApiPayGoWeb, razao, [this](TefDriverRoteiro* d) {
            driver = d;
            d->aoFinalizar = [this](const QString& nsu, TFiscTEFStatusTransacao) {
                // Records the NSU with the sale's and the receipt's status as stored at the moment
                // the provider is told to confirm. An entry "000001 F T" therefore shows that both
                // statuses were already written before the card was confirmed; reading them after
                // the checkout could not prove that order.
                naConfirmacao
                    << nsu + " " +
                           dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed() +
                           " " +
                           dados->Valor("SELECT SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = 60").toString().trimmed();
            };
        });
        janelasTef.emplace(testsupport::InstalarJanelas(janelas));
        // Stands in for the operator. A dialog that is not the TEF menu is cancelled, so an
        // unexpected prompt ends at once. Menu positions count from 0: 1 takes the second option
        // and 2 the third.
        janelas->Outras = [this](QDialog& d) {
            auto* m = dynamic_cast<TFormMenuTEF*>(&d);
            if (!m) return int(mrCancel);
            m->SetItemSelecionado(m->Titulo().contains("Financiamento") ? 1 : 2); // "Parcelado Emissor", 3x
            return int(mrOk);
        };
        // The printer port is the listener's address, so receipts are captured by the test.
        // TEF_VIA_CLIENTE 0 prints the customer's copy without asking, which the count of printed
        // copies relies on.
        exec(
            "UPDATE VENDAS_TERMINAIS SET USA_TEF = 'S', TEF_GERENCIADOR = '1', TEF_VIA_CLIENTE = 0, MODELO = 'EPSON', PORTA = ?, "
            "COLUNAS = '48', LINHAS_ENTRE_CUPOM = '5', VELOCIDADE = 9600, ESPACO_ENTRE_LINHAS = '0' WHERE NOME = 'CAIXA01'",
            {impressora.endereco()});
        exec("UPDATE FORMA_PAGAMENTO SET USA_TEF = 'S', PARCELAS = 3 WHERE CODIGO = 2");
        exec("UPDATE FORMA_PAGAMENTO SET USA_TEF = 'S' WHERE CODIGO = 3");
        // The sale starts with status X and a total of 100, matched by one item of 10 x 10 and by
        // the 60.00 + 40.00 the tests pay. A change to one of these amounts must be carried to the
        // others.
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
            "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, CPF_NOTA, DINHEIRO, TROCO, FK_USUARIO) "
            "VALUES (60, 1, 1, 'CONSUMIDOR FINAL', 1, 100, 0, 0, 100, 0, 0, 'X', '', 0, 0, 1)");
        exec(
            "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
            "VALUES (6001, 60, 1, 1, 10, 10, 100, 0, 0, 100)");
        dados->Commit();
        // Reads the terminal's row, so it has to come after the UPDATE that sets the TEF and
        // printer columns.
        dados->AbreTerminalRow();
        // A global raw pointer that works on this test's database. TearDown deletes it before the
        // database closes and sets it to null so that the next test does not find a dangling one.
        DMImpressao = new TDMImpressao(dados.get());
        // The printer's pauses become empty calls, so the test does not wait for them.
        DMImpressao->FiscPosPrinter1.Dormir = [](int) {};
        frm = std::make_unique<TFrmTef>(pasta);
        frm->DefinirDados(dados.get());
        frm->ConfigurarTEF(TConfigTef{});
        frm->AtivarTEF(tefApiPayGoWeb);
        // Set after activation. Approved payments then stay pending until the checkout confirms or
        // undoes them, which is what both tests observe.
        frm->FiscTEFAPI1().ConfirmarTransacaoAutomaticamente = false;

        // The programs' document issuer over this test's engine and log.
        TAmbienteEmissaoNFCe a;
        // The issuer gets plain pointers to the engine and the log, which the fixture still owns.
        // TearDown must drop the issuer before either of them.
        a.motor = [this](TDados&) { return motor.get(); };
        a.log = [this](TDados&) { return log.get(); };
        // The waiting step runs its task at once on the calling thread. The card binding step does
        // nothing, or throws when falharVinculo is set, which stops the issue before a document
        // exists.
        a.completar = [this](TServicosEmissaoNFCe& s, TDados&, QWidget*) {
            s.Aguardar = [](const QString&, const std::function<void()>& t) { t(); };
            s.VincularPagamentosCartao = [this](int) {
                if (falharVinculo)
                    throw std::runtime_error("Vinculacao do pagamento (CE) cancelada. Finalizacao abortada.");
            };
        };
        emissor.emplace(std::make_unique<TEmissorNFCe>(std::move(a)));
    }
    void TearDown() override
    {
        // The issuer goes first, as its functions point into this fixture. The form follows while
        // its driver registration, dialogs and clock are still in place.
        emissor.reset();
        falharVinculo = false;
        frm.reset();
        delete DMImpressao;
        DMImpressao = nullptr;
        janelasTef.reset();
        TFiscTEFAPI::RemoverRegistroDriver(tefApiPayGoWeb);
        relogioTef.reset();
        sefaz.liberar();
        log.reset();
        LojaNFCe::TearDown();
    }
    // Reads one column of sale 60's payment line for a method. The column name is pasted into the
    // SQL, so pass only literals. A null value comes back as "", which is how a cleared NSU is
    // recognised.
    QString col(int forma, const char* c)
    {
        return dados
            ->Valor(QString("SELECT %1 FROM VENDAS_FPG WHERE VENDAS_MASTER = 60 AND ID_FORMA = ?").arg(c), {forma})
            .toString()
            .trimmed();
    }

    SefazLocal sefaz;
    std::unique_ptr<TLogNFCe> log;
    QTemporaryDir tmpTef;
    QString pasta, razao;
    TefDriverRoteiro* driver = nullptr;
    std::unique_ptr<TFrmTef> frm;
    testsupport::ImpressoraTcp impressora;
    QStringList naConfirmacao;
    // Looked up each time the binding step runs, so a test can fail one checkout and let the next
    // pass without rebuilding the issuer.
    bool falharVinculo = false;
    std::optional<TServico<TEmissorDocumento>::Troca> emissor;
};

// Pays 60.00 by credit and 40.00 by debit, then checks each side in turn: the authority, the
// provider's ledger, the payment lines, the XML sent and the paper.
TEST_F(TefEmissaoNFCe, CreditoParceladoEDebitoComONFCeAutorizado)
{
    RespostaTefRoteiro credito, debito;
    credito.via1 = {"VIA CLIENTE CREDITO"};
    credito.via2 = {"VIA LOJA CREDITO"};
    debito.via1 = {"VIA CLIENTE DEBITO"};
    debito.via2 = {"VIA LOJA DEBITO"};
    // Replies are used in order, one per payment, so credit must come first as it does in the
    // payment list below.
    driver->roteiro = {credito, debito};

    const TConclusaoTef r = ConcluirComTef(*dados, 60, {{2, C("60.00")}, {3, C("40.00")}}, frm.get());
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou);

    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), 1); // one authorisation request
    EXPECT_EQ(naConfirmacao, (QStringList{"000001 F T", "000002 F T"}));
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "confirmada");
    EXPECT_EQ(col(2, "TIPO_TEF"), "2");
    EXPECT_EQ(col(3, "TIPO_TEF"), "1");
    // The authorised document carries both card payments.
    const auto reqs = sefaz.requisicoes();
    // Searches backwards for the latest authorisation request. The iterators point into the local
    // copy reqs, which must outlive them.
    auto envio = std::find_if(reqs.rbegin(), reqs.rend(),
                              [](const auto& q) { return q.servico == SefazLocal::Servico::Autorizacao; });
    ASSERT_NE(envio, reqs.rend());
    EXPECT_TRUE(envio->errosSchema.isEmpty()) << envio->errosSchema.join('\n').toStdString();
    // In the NFC-e layout, tPag 03 is a credit card and 04 a debit card.
    EXPECT_TRUE(envio->mensagem.contains("<tPag>03</tPag>"));
    EXPECT_TRUE(envio->mensagem.contains("<tPag>04</tPag>"));
    // Each TEF receipt printed once; the folder ends empty.
    DMImpressao->FiscPosPrinter1.Desativar();
    // Read after the printer is deactivated, so the capture covers the finished job.
    const QByteArray impresso = impressora.capturado();
    for (const char* via : {"VIA LOJA CREDITO", "VIA CLIENTE CREDITO", "VIA LOJA DEBITO", "VIA CLIENTE DEBITO"})
        EXPECT_EQ(impresso.count(via), 1) << via;
    EXPECT_TRUE(QDir(frm->DiretorioPGWeb()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// The issue stops before the document is built: both cards are undone and their lines cleared, no
// TEF receipt is printed, nothing reaches the authority and the sale stays open; F10 again charges
// both once more and the receipt is authorised.
TEST_F(TefEmissaoNFCe, EmissaoInterrompidaDesfazOsCartoes)
{
    // Two replies for the attempt that fails and two for the one that succeeds. NSUs keep counting
    // across both: 000001 and 000002 are undone, 000003 and 000004 confirmed.
    driver->roteiro = {RespostaTefRoteiro(), RespostaTefRoteiro(), RespostaTefRoteiro(), RespostaTefRoteiro()};
    falharVinculo = true;
    TConclusaoTef r = ConcluirComTef(*dados, 60, {{2, C("60.00")}, {3, C("40.00")}}, frm.get());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem,
              "A emissão do documento fiscal não foi concluída.\n\nAs transações TEF desta venda foram desfeitas.");
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "desfeita");
    EXPECT_EQ(p.Estado("000002"), "desfeita");
    EXPECT_EQ(col(2, "FEZ_TEF"), "N");
    EXPECT_EQ(col(3, "FEZ_TEF"), "N");
    EXPECT_EQ(col(2, "NSU"), "");
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), 0);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed(), "X");
    EXPECT_TRUE(QDir(frm->DiretorioPGWeb()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    DMImpressao->FiscPosPrinter1.Desativar();
    EXPECT_FALSE(impressora.recebidoAgora().contains("VIA"));

    falharVinculo = false;
    // Same form, same sale and same ledger as the failed attempt, so this also shows that the undo
    // left nothing that blocks a new charge.
    r = ConcluirComTef(*dados, 60, {{2, C("60.00")}, {3, C("40.00")}}, frm.get());
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // The count covers both attempts: 0 after the first, so 1 here means the second sent a single
    // request.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), 1);
    EXPECT_EQ(p.Estado("000003"), "confirmada");
    EXPECT_EQ(p.Estado("000004"), "confirmada");
    EXPECT_EQ(col(2, "NSU"), "000003");
}

} // namespace
