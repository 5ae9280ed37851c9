// The card binding dialog: machines and brands from the register, the three checks, the
// answers trimmed, the brand's name and code.
#include "pos/tef/telas/VinculaPagamento.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fixture that plays the user. A test registers a handler for the dialog with Ao before calling
// Capturar, and that handler fills in the fields, presses the buttons and returns the dialog's
// result.
class VinculaPagamento : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Installing fills the janelas pointer, which is null until then, and the returned swap is
        // held in troca for the length of the test.
        troca.emplace(testsupport::InstalarJanelas(janelas));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the window swap ends before the base fixture is
        // torn down.
        troca.reset();
        BancoTeste::TearDown();
    }
    // Adds one machine and a row for each brand code, then commits. The terminal id is stored with
    // blanks around it so that a test can tell whether the dialog trims it: ' T123 ' has to come
    // back as "T123".
    void maquina(int codigo, const char* nome, const char* ativo, std::initializer_list<const char*> bandeiras)
    {
        dados->Executa(
            "INSERT INTO CARTAO_MAQUINA (CODIGO, NOME, ATIVO, CNPJ_ADQUIRENTE, ID_TERMINAL) VALUES (?, ?, ?, '01425787000104', ' T123 ')",
            {codigo, nome, ativo});
        for (const char* b : bandeiras)
            dados->Executa("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (?, ?)", {codigo, b});
        dados->Commit();
    }
    std::optional<TServico<ServicoJanelas>::Troca> troca;
    testsupport::JanelasRoteiro* janelas = nullptr;
};

TEST_F(VinculaPagamento, UmaMaquinaUmaBandeiraPreSelecionadasEAutorizacaoAparada)
{
    maquina(1, "STONE", "S", {"06"});
    // Inactive, so it must not be listed; the count of 1 below depends on that.
    maquina(2, "VELHA", "N", {"01"});
    QString descricao;
    janelas->Ao<TfrmVinculaPagamento>([&](TfrmVinculaPagamento& f) {
        descricao = f.lblInfo->text();
        EXPECT_EQ(f.cbMaquina->count(), 1);
        EXPECT_EQ(f.cbBandeira->currentText(), "Elo");
        f.edtAutorizacao->setText("  AUT77  ");
        f.btnOk->click();
        return f.result();
    });
    QString cnpj, term, band, aut;
    ASSERT_TRUE(TfrmVinculaPagamento::Capturar(*dados, "CARTAO CREDITO    Valor: R$ 60,00", cnpj, term, band, aut));
    EXPECT_EQ(descricao, "CARTAO CREDITO    Valor: R$ 60,00");
    EXPECT_EQ(cnpj, "01425787000104");
    EXPECT_EQ(term, "T123");
    EXPECT_EQ(band, "Elo");
    EXPECT_EQ(aut, "AUT77");
    TVinculoPagamento v;
    // The same handler answers this second call and overwrites descricao with "x", so the
    // description has to be checked before it. This overload yields the brand's code "06", where
    // the other gave the name "Elo".
    ASSERT_TRUE(TfrmVinculaPagamento::Capturar(*dados, "x", v));
    EXPECT_EQ(v.codigoBandeira, "06");
}

TEST_F(VinculaPagamento, VerificacoesNaOrdemECancelar)
{
    maquina(1, "CIELO", "S", {"01", "08"});
    maquina(2, "REDE", "S", {"02"});
    janelas->Ao<TfrmVinculaPagamento>([&](TfrmVinculaPagamento& f) {
        EXPECT_EQ(f.cbMaquina->currentIndex(), -1); // two machines: none chosen
        f.btnOk->click();
        f.cbMaquina->setCurrentIndex(0); // CIELO, two brands: none chosen
        EXPECT_EQ(f.cbBandeira->count(), 2);
        f.btnOk->click();
        f.cbBandeira->setCurrentIndex(1); // "08" shown as itself
        EXPECT_EQ(f.cbBandeira->currentText(), "08");
        // Blanks alone must count as no authorisation number.
        f.edtAutorizacao->setText("   ");
        f.btnOk->click();
        EXPECT_FALSE(f.isVisible() && f.result() == QDialog::Accepted);
        f.btnCancel->click();
        return f.result();
    });
    // Filled beforehand so that finding them empty proves a cancelled dialog clears its outputs.
    QString cnpj = "x", term = "x", band = "x", aut = "x";
    EXPECT_FALSE(TfrmVinculaPagamento::Capturar(*dados, "d", cnpj, term, band, aut));
    EXPECT_TRUE(cnpj.isEmpty() && term.isEmpty() && band.isEmpty() && aut.isEmpty());
    QStringList textos;
    for (const auto& r : dialogos->registros) textos << r.texto;
    // Comparing the whole list fixes the order of the checks and shows that each refused OK gave
    // one message and cancelling gave none.
    EXPECT_EQ(textos, (QStringList{"Selecione a maquina de cartao.", "Selecione a bandeira do cartao.",
                                   "Informe o numero de autorizacao do comprovante."}));
}

TEST_F(VinculaPagamento, SemMaquinaAtivaOKSempreRecusa)
{
    janelas->Ao<TfrmVinculaPagamento>([&](TfrmVinculaPagamento& f) {
        EXPECT_EQ(f.cbMaquina->count(), 0);
        // With the authorisation filled in, the refusal can only come from the missing machine.
        f.edtAutorizacao->setText("A1");
        f.btnOk->click();
        f.btnCancel->click();
        return f.result();
    });
    QString a, b, c, d;
    EXPECT_FALSE(TfrmVinculaPagamento::Capturar(*dados, "d", a, b, c, d));
    // Asserted, not just expected, because the next line reads the first record.
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Selecione a maquina de cartao.");
}

} // namespace
