// What TEF writes on the sale's lines and the card binding without windows: the payment index table,
// the document mask, the card machines and brands offered, the brand names.
#include "pos/tef/LinhasTef.h"
#include "pos/tef/VinculoCartao.h"
#include "tests/support/db/BancoTeste.h"

#include <gtest/gtest.h>

namespace {

// Runs table-driven checks on functions that need no database, then reads card machines from a
// test one. ParametrosPagamentoTef turns an index and a financing code into the charge's
// parameters, and its result is passed on to TipoTefDaResposta, so the second table depends on the
// first. The machine test writes its rows through the fixture's dados and reads them back through
// TMaquinasCartao on that same object.
TEST(TefFormIndice, IndicesDoCaixa)
{
    struct Caso
    {
        QString indice;
        int fin;
        TFiscTEFModalidadePagamento mod;
        TFiscTEFTiposCartao cartoes;
        TFiscTEFModalidadeFinanciamento financiamento;
        QString tipoTef;
    };
    // The index works with or without its leading zero ("3" and "03"). For the "02" and "03" rows
    // the second number picks the financing: 2 gives tefmfParceladoEmissor, while 0 and 99 give
    // tefmfNaoDefinido. The debit, wallet and voucher rows expect tefmfAVista whatever number they
    // carry.
    const Caso casos[] = {
        {"02", 2, tefmpCartao, {}, tefmfParceladoEmissor, ""},
        {"02", 0, tefmpCartao, {}, tefmfNaoDefinido, ""},
        {"03", 2, tefmpCartao, {teftcCredito}, tefmfParceladoEmissor, "2"},
        {"3", 99, tefmpCartao, {teftcCredito}, tefmfNaoDefinido, "2"},
        {"4", 2, tefmpCartao, {teftcDebito}, tefmfAVista, "1"},
        {"04", 0, tefmpCartao, {teftcDebito}, tefmfAVista, "1"},
        {"05", 3, tefmpCarteiraVirtual, {}, tefmfAVista, "3"},
        {"06", 2, tefmpCartao, {teftcVoucher}, tefmfAVista, "4"},
    };
    for (const Caso& c : casos) {
        const TParametrosPagamentoTef p = ParametrosPagamentoTef(c.indice, c.fin);
        EXPECT_EQ(p.modalidade, c.mod) << c.indice.toStdString();
        EXPECT_EQ(p.cartoes, c.cartoes) << c.indice.toStdString();
        EXPECT_EQ(p.financiamento, c.financiamento) << c.indice.toStdString();
        EXPECT_EQ(p.tipoTef, c.tipoTef) << c.indice.toStdString();
    }
    // An index outside the table, the null string included, must raise, and the message must end
    // with the index as it was given.
    for (const QString& i : {QStringLiteral("07"), QStringLiteral("x"), QString()}) {
        try {
            ParametrosPagamentoTef(i, 1);
            ADD_FAILURE() << i.toStdString();
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), "Índice de pagamento TEF desconhecido: " + i);
        }
    }
}

// The card kind stored for a payment: the index's own, else what the answer names.
TEST(TefFormIndice, TipoTefDaResposta)
{
    struct Caso
    {
        const char* indice;
        bool debito, credito, voucher;
        const char* tipo;
    };
    // The index wins over the answer: "04" with a credit answer stays "1". Only "02" follows the
    // answer's flags, and with none set it falls back to "2".
    const Caso casos[] = {
        {"02", true, false, false, "1"},  {"02", false, true, false, "2"}, {"02", false, false, true, "4"},
        {"02", false, false, false, "2"}, {"04", false, true, false, "1"}, {"05", false, false, false, "3"},
    };
    for (const Caso& c : casos) {
        TFiscTEFResp r;
        r.Debito = c.debito;
        r.Credito = c.credito;
        r.Voucher = c.voucher;
        EXPECT_EQ(TipoTefDaResposta(ParametrosPagamentoTef(c.indice, 1), r), c.tipo)
            << c.indice << c.debito << c.credito;
    }
}

TEST(TefFormIndice, DocumentoMascaradoMenosOsDoisUltimosDigitos)
{
    EXPECT_EQ(MascararDocumento("12345678901"), "*********01");
    // Punctuation stays in place and does not count as a digit: of these 14 digits, 12 become
    // asterisks and "95" remains.
    EXPECT_EQ(MascararDocumento("12.345.678/0001-95"), "**.***.***/****-95");
    EXPECT_EQ(MascararDocumento(""), "");
}

TEST(VinculoCartao, NomesDasBandeiras)
{
    // Code "08" has no name here, so it comes back unchanged; " 02 " shows that blanks around a
    // code are ignored.
    const std::pair<const char*, const char*> casos[] = {
        {"01", "Visa"}, {"06", "Elo"}, {"99", "Outros"}, {"08", "08"}, {" 02 ", "Mastercard"}};
    for (const auto& [codigo, nome] : casos) EXPECT_EQ(uVinculaPagamento::NomeBandeira(codigo), nome);
}

using MaquinasCartao = testsupport::BancoTeste;

TEST_F(MaquinasCartao, AtivasPorNomeBandeirasEDados)
{
    // The blanks around ST01 are deliberate: the last check expects them trimmed. STONE also has
    // the lower code but must be listed after CIELO, which shows the order is by name.
    dados->Executa(
        "INSERT INTO CARTAO_MAQUINA (CODIGO, NOME, ATIVO, CNPJ_ADQUIRENTE, ID_TERMINAL) VALUES (1, 'STONE', 'S', '16501555000157', ' ST01 ')");
    dados->Executa("INSERT INTO CARTAO_MAQUINA (CODIGO, NOME, ATIVO) VALUES (2, 'CIELO', 'S')");
    dados->Executa("INSERT INTO CARTAO_MAQUINA (CODIGO, NOME, ATIVO) VALUES (3, 'ANTIGA', 'N')");
    // Stored as 06 before 01, so the sorted list expected below cannot come from insertion order.
    dados->Executa("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (1, '06')");
    dados->Executa("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (1, '01')");
    dados->Commit();
    const TMaquinasCartao m(*dados);
    const auto ativas = m.Ativas();
    // Must stop the test on a mismatch, because the next lines index into the list.
    ASSERT_EQ(ativas.size(), 2u);
    EXPECT_EQ(ativas[0].nome, "CIELO");
    EXPECT_EQ(ativas[1].codigo, 1);
    EXPECT_EQ(m.Bandeiras(1), (QStringList{"01", "06"}));
    EXPECT_TRUE(m.Bandeiras(2).isEmpty());
    TVinculoPagamento v;
    v.idTerminal = "antes";
    m.DadosDaMaquina(99, v);
    EXPECT_EQ(v.idTerminal, "antes"); // a machine that is gone changes nothing
    m.DadosDaMaquina(1, v);
    EXPECT_EQ(v.cnpjAdquirente, "16501555000157");
    EXPECT_EQ(v.idTerminal, "ST01");
}

} // namespace
