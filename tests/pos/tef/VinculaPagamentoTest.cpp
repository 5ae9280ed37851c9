// The card binding dialog: machines and brands from the register, the three checks, the
// answers trimmed, the brand's name and code.
#include "pos/tef/VinculaPagamento.h"
#include "tests/support/db/BancoTeste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Each test installs ExibirModal, which receives the dialog already filled and plays the operator
// in place of the modal loop. Its return value is the dialog's result.
class VinculaPagamento : public testsupport::BancoTeste
{
protected:
    void TearDown() override
    {
        // The hook is static and the tests' lambdas capture locals by reference. Left set, it
        // would reach a later test with dangling references.
        TfrmVinculaPagamento::ExibirModal = nullptr;
        BancoTeste::TearDown();
    }
    // Adds a machine with one row per brand code, then commits. The terminal id is stored with
    // blanks around it on purpose, so that the trimmed answer "T123" can be checked.
    void maquina(int codigo, const char* nome, const char* ativo, std::initializer_list<const char*> bandeiras)
    {
        dados->Executa("INSERT INTO CARTAO_MAQUINA (CODIGO, NOME, ATIVO, CNPJ_ADQUIRENTE, ID_TERMINAL) VALUES (?, ?, ?, '01425787000104', ' T123 ')",
                       {codigo, nome, ativo});
        for (const char* b : bandeiras)
            dados->Executa("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (?, ?)", {codigo, b});
        dados->Commit();
    }
};

TEST_F(VinculaPagamento, NomesDasBandeiras)
{
    // A code without a known name, such as "08", is returned as itself, and blanks around a code
    // are ignored: " 02 " gives Mastercard.
    const std::pair<const char*, const char*> casos[] = {{"01", "Visa"}, {"06", "Elo"}, {"99", "Outros"}, {"08", "08"}, {" 02 ", "Mastercard"}};
    for (const auto& [codigo, nome] : casos)
        EXPECT_EQ(uVinculaPagamento::NomeBandeira(codigo), nome);
}

TEST_F(VinculaPagamento, UmaMaquinaUmaBandeiraPreSelecionadasEAutorizacaoAparada)
{
    maquina(1, "STONE", "S", {"06"});
    // Inactive, so the dialog must list one machine only and can preselect it together with its
    // single brand.
    maquina(2, "VELHA", "N", {"01"});
    QString descricao;
    TfrmVinculaPagamento::ExibirModal = [&](TfrmVinculaPagamento& f) {
        descricao = f.lblInfo->text();
        EXPECT_EQ(f.cbMaquina->count(), 1);
        EXPECT_EQ(f.cbBandeira->currentText(), "Elo");
        f.edtAutorizacao->setText("  AUT77  ");
        f.btnOk->click();
        return f.result();
    };
    QString cnpj, term, band, aut;
    ASSERT_TRUE(TfrmVinculaPagamento::Capturar(*dados, "CARTAO CREDITO    Valor: R$ 60,00", cnpj, term, band, aut));
    EXPECT_EQ(descricao, "CARTAO CREDITO    Valor: R$ 60,00");
    EXPECT_EQ(cnpj, "01425787000104");
    EXPECT_EQ(term, "T123");
    EXPECT_EQ(band, "Elo");
    EXPECT_EQ(aut, "AUT77");
    TVinculoPagamento v;
    // The same hook answers again, now through the overload that fills a structure and also
    // returns the brand's code.
    ASSERT_TRUE(TfrmVinculaPagamento::Capturar(*dados, "x", v));
    EXPECT_EQ(v.codigoBandeira, "06");
}

TEST_F(VinculaPagamento, VerificacoesNaOrdemECancelar)
{
    maquina(1, "CIELO", "S", {"01", "08"});
    maquina(2, "REDE", "S", {"02"});
    TfrmVinculaPagamento::ExibirModal = [&](TfrmVinculaPagamento& f) {
        EXPECT_EQ(f.cbMaquina->currentIndex(), -1);   // two machines: none chosen
        f.btnOk->click();
        f.cbMaquina->setCurrentIndex(0);              // CIELO, two brands: none chosen
        EXPECT_EQ(f.cbBandeira->count(), 2);
        f.btnOk->click();
        f.cbBandeira->setCurrentIndex(1);             // "08" shown as itself
        EXPECT_EQ(f.cbBandeira->currentText(), "08");
        f.edtAutorizacao->setText("   ");
        f.btnOk->click();
        EXPECT_FALSE(f.isVisible() && f.result() == QDialog::Accepted);
        f.btnCancel->click();
        return f.result();
    };
    // Filled beforehand so that the check after cancelling proves the outputs are cleared, not
    // merely left untouched.
    QString cnpj = "x", term = "x", band = "x", aut = "x";
    EXPECT_FALSE(TfrmVinculaPagamento::Capturar(*dados, "d", cnpj, term, band, aut));
    EXPECT_TRUE(cnpj.isEmpty() && term.isEmpty() && band.isEmpty() && aut.isEmpty());
    QStringList textos;
    for (const auto& r : dialogos->registros)
        textos << r.texto;
    // One message per refused OK: no machine, then no brand, then an authorisation of three
    // blanks, which counts as empty.
    EXPECT_EQ(textos, (QStringList{"Selecione a maquina de cartao.", "Selecione a bandeira do cartao.",
                                   "Informe o numero de autorizacao do comprovante."}));
}

TEST_F(VinculaPagamento, SemMaquinaAtivaOKSempreRecusa)
{
    // The authorisation is filled in, yet OK stops at the machine check, so exactly one message is
    // recorded.
    TfrmVinculaPagamento::ExibirModal = [&](TfrmVinculaPagamento& f) {
        EXPECT_EQ(f.cbMaquina->count(), 0);
        f.edtAutorizacao->setText("A1");
        f.btnOk->click();
        f.btnCancel->click();
        return f.result();
    };
    QString a, b, c, d;
    EXPECT_FALSE(TfrmVinculaPagamento::Capturar(*dados, "d", a, b, c, d));
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Selecione a maquina de cartao.");
}

} // namespace
