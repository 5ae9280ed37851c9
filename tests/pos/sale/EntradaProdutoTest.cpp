/*
 * Runs typed counter entries through the shared `entrada` object against seeded products, labels
 * and packagings, and checks the product found, the rewritten text, the price and the number of
 * database questions. `entrada` keeps its product, amounts and serial between calls, so loops over
 * several entries clear the fields or drop the product before the next one. Some tests go on to
 * insert the item and check the stored line and the stock. Rows written with direct SQL are
 * committed before the lookups, which may read in a transaction of their own.
 */
#include "common/base/Ambiente.h"
#include "tests/pos/sale/VendaFixture.h"

#include "common/db/TransacaoDados.h"

#include <QFile>
#include <optional>

namespace {

class EntradaProduto : public VendaFixture
{
protected:
    void SetUp() override
    {
        VendaFixture::SetUp();
        // Products 10, 55, 56 and 70 are found by barcode, while 60 and 61 have none and are
        // reached by the label prefixes 200123 and 200124. Changing a price or stock here shifts
        // expected values in several tests.
        produto({10, "REFRIGERANTE", "7.50", "100", "7891234567895"});
        produto({55, "ARROZ TIPO 1", "20.00", "100", "7890000000055"});
        // Stock 0 is deliberate, as the fiscal stock test depends on it. Its description also
        // sorts before ARROZ TIPO 1, which decides the result of the "arroz" entry.
        produto({56, "ARROZ INTEGRAL", "22.00", "0", "7890000000056"});
        produto({60, "PICANHA", "9.99", "50", nullptr, "KG", "200123"});
        produto({61, "PAO FRANCES", "0.50", "5000", nullptr, "UN", "200124"});
        produto({70, "LEITE", "30.00", "500", "7890000000070"});
        // The packaging holds 12 units for 30.00, so one unit sells at 30.00 / 12 = 2.50, although
        // the product's own price is also 30.00.
        dados->Executa("INSERT INTO EMBALAGEM (CODIGO, FK_CODPRO, QUANTIDADE, AUXILIAR, EAN_TRIBUTAVEL, ATIVO, PRECO) "
                       "VALUES (1, 70, 12, 'cx12leite', 'S', 'S', 30.00)");
        dados->Commit();
        venda->VendaExiste();
    }
    // Gives an empty string when the log cannot be opened, so a missing log shows up as a failed
    // `contains` check.
    QString log()
    {
        QFile f(pasta.filePath("Temp/tarnelo_embalagem.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(EntradaProduto, EntriesFillQuantityPriceAndTotal)
{
    struct Caso
    {
        const char* entrada;
        int modelo;
        TAcaoEntrada acao;
        // 0 means no product is expected, and the check of `entrada->produto` is then skipped.
        int produto;
        const char* texto;
        const char* qtd;
        const char* preco;
        const char* total;
    };
    using A = TAcaoEntrada;
    // Labels carry a six-digit prefix, then the value, then a last digit that does not enter it.
    // For 2001230012346 the value is 1234: as a price, 12.34 / 9.99 gives 1,235 kg; as a weight,
    // 1.234 x 9.99 = 12.32766 gives 12,33. For the "UN" product the same digits are 1234 units,
    // and 1234 x 0.50 = 617,00. Packaging multiplies the typed quantity: 2 x 12 = 24, rewritten as
    // "24*70", and 24 x 2.50 = 60,00.
    const Caso casos[] = {
        {"3*7891234567895", 3, A::Preencher, 10, "3*7891234567895", "3", "7,50", "22,50"},
        {"10", 3, A::Preencher, 10, "10", "1", "7,50", "7,50"},
        {"2*55", 3, A::Preencher, 55, "2*55", "2", "20,00", "40,00"},       // never a label
        {"2*cx12leite", 3, A::Inserir, 70, "24*70", "24", "2,50", "60,00"}, // packaging: at once
        {"CX12LEITE", 3, A::Inserir, 70, "12*70", "12", "2,50", "30,00"},
        {"2001230012346", 3, A::Preencher, 60, "2001230012346", "1,235", "9,99", "12,34"},     // price label
        {"2001230012346", 1, A::Preencher, 60, "2001230012346", "1,234", "9,99", "12,33"},     // weight label
        {"2001240012346", 1, A::Preencher, 61, "2001240012346", "1234,000", "0,50", "617,00"}, // "UN": units
        {"arroz", 3, A::Preencher, 56, "ARROZ INTEGRAL", "1", "22,00", "22,00"}, // description: first in order
        {"*789", 3, A::Nada, 0, "*789", "1", "0,00", "0,00"},
        {"", 3, A::ConcluirVenda, 0, "", "1", "0,00", "0,00"},
        {"99999", 3, A::NaoEncontrado, 0, "", "1", "0,00", "0,00"},
        {"2001990012346", 3, A::NaoEncontrado, 0, "", "1", "0,00", "0,00"}, // no product with that label prefix
        {"feijao", 3, A::NaoEncontrado, 0, "", "1", "0,00", "0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        // The scale model is set before each entry because the same label must read 1,235 under
        // model 3 and 1,234 under model 1.
        parametro("MODELO_BALANCA", c.modelo);
        // Clears what the previous row filled in, so the "1" and "0,00" expected of rows without a
        // product are not compared with old amounts.
        entrada->LimparCampos();
        const TResultadoEntrada r = entrada->EdtProdutoPKeyPressEnter(QString::fromLatin1(c.entrada));
        EXPECT_EQ(r.acao, c.acao);
        if (c.produto) {
            // Stops the test before the next line dereferences an empty product.
            ASSERT_TRUE(entrada->produto);
            EXPECT_EQ(entrada->produto->CODIGO, c.produto);
        }
        EXPECT_EQ(r.textoProduto, QString::fromLatin1(c.texto));
        EXPECT_EQ(entrada->quantidade, QString::fromLatin1(c.qtd));
        EXPECT_EQ(entrada->preco, QString::fromLatin1(c.preco));
        EXPECT_EQ(entrada->total, QString::fromLatin1(c.total));
    }
    // Read once after all rows, so the checks below can match text logged by any of them.
    const QString l = log();
    EXPECT_TRUE(l.contains("PARSER_SOMBRA [EAN13] x3 busca=\"7891234567895\" || legado_vPesquisa=\"7891234567895\""));
    EXPECT_TRUE(l.contains("EdtProdutoPKeyPress nao_encontrado entrada=99999"));
    // Only the "2*cx12leite" row gives 24 units. The price logged here is that of the whole
    // packaging, 30,000, and not the 2,50 per unit that reaches the field.
    EXPECT_TRUE(
        l.contains("LocalizarProdutoPorEntrada via=embalagem produto=70 qtd=24,000 descricao=24*70 auxiliar=cx12leite "
                   "eantrib=True preco=30,000"));
    EXPECT_TRUE(l.contains("EdtProdutoPKeyPress inclusao_imediata_embalagem grade=N serial=N"));
}

// Follows an entry to the stored sale line, where the values must agree with those shown in the
// fields.
TEST_F(EntradaProduto, PackagingAndLabelsGiveTheItemValue)
{
    TResultadoItem r = ringUp("2*CX12LEITE");
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    TLinhaVenda l = itens->Linha(r.codigoItem);
    EXPECT_EQ(l.QTD, C("24"));
    EXPECT_EQ(l.PRECO, C("2.50"));
    EXPECT_EQ(l.VALOR_ITEM, C("60.00"));
    EXPECT_EQ(l.COD_BARRA, "cx12leite"); // the packaging's barcode is the taxable one
    // Stock goes down in units and not in packagings: 500 - 2 x 12 = 476.
    EXPECT_EQ(saldo(70), C("476"));

    // A price label: the label's total whatever price x quantity gives.
    r = ringUp("2001230012346");
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    l = itens->Linha(r.codigoItem);
    EXPECT_EQ(l.QTD, C("1.235"));
    // 9.99 x 1.235 is 12.33765, so cutting it to two places would give 12.33, a cent less than the
    // label.
    EXPECT_EQ(l.VALOR_ITEM, C("12.34"));
    EXPECT_EQ(l.TOTAL, C("12.34"));
}

// The packaging and the product of a barcode come in one question: a packaging goes first, one
// whose product cannot be sold gives way to the product of that barcode.
TEST_F(EntradaProduto, PackagingFirstThenTheProductOfTheBarcodeInOneQuestion)
{
    produto({57, "FEIJAO", "8.00", "100"});
    // This packaging carries the barcode of product 55 but belongs to product 70, so the entry
    // shows which of the two wins.
    dados->Executa("INSERT INTO EMBALAGEM (CODIGO, FK_CODPRO, QUANTIDADE, AUXILIAR, EAN_TRIBUTAVEL, ATIVO, PRECO) "
                   "VALUES (2, 70, 6, '7890000000055', 'N', 'S', 0)");
    // This one carries the barcode of product 10 but belongs to product 57, which is made inactive
    // below.
    dados->Executa("INSERT INTO EMBALAGEM (CODIGO, FK_CODPRO, QUANTIDADE, AUXILIAR, EAN_TRIBUTAVEL, ATIVO, PRECO) "
                   "VALUES (3, 57, 2, '7891234567895', 'N', 'S', 0)");
    dados->Executa("UPDATE PRODUTO SET ATIVO = 'N' WHERE CODIGO = 57"); // its product cannot be sold
    dados->Commit();
    struct Caso
    {
        const char* entrada;
        int produto;
        const char* texto;
        int consultas;
    };
    // The third row still costs two questions: the first brings packaging 3 and product 10
    // together, the second fails to find product 57 by code, and product 10 is then used without
    // asking again. In the second row the quantity 1 becomes 1 x 6, hence "6*70".
    const Caso casos[] = {
        {"7890000000070", 70, "7890000000070", 1},  // a product's barcode: one question
        {"7890000000055", 70, "6*70", 2},           // the packaging, then its product by code
        {"7891234567895", 10, "7891234567895", 2},  // the packaging's product is not found: the barcode's
        {"7899999999999", 0, "", 2},                // neither: then by code
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        entrada->LimparCampos();
        // Drops the previous row's product, so the one checked below can only come from this
        // entry.
        entrada->produto.reset();
        // The counter keeps growing over the life of `entrada`, so each row compares the
        // difference.
        const int antes = entrada->ConsultasFeitas;
        const TResultadoEntrada r = entrada->EdtProdutoPKeyPressEnter(QString::fromLatin1(c.entrada));
        EXPECT_EQ(entrada->ConsultasFeitas - antes, c.consultas);
        if (c.produto) {
            ASSERT_TRUE(entrada->produto);
            EXPECT_EQ(entrada->produto->CODIGO, c.produto);
            EXPECT_EQ(r.textoProduto, QString::fromLatin1(c.texto));
        } else {
            EXPECT_EQ(r.acao, TAcaoEntrada::NaoEncontrado);
        }
    }
    EXPECT_TRUE(log().contains("CarregarProdutoPorCodigoBarras barra=7891234567895 resultado=True"));
}

// Length limits are checked through the question counter, since a lookup that is skipped and one
// that finds nothing both return false.
TEST_F(EntradaProduto, LongCodesAreNeverLookedUp)
{
    bool emb = false;
    QString reescrita;
    const int antes = entrada->ConsultasFeitas;
    // 17 characters: no packaging query; then barcode (fits 20) and code are tried.
    EXPECT_FALSE(entrada->LocalizarProdutoPorEntrada("ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ", emb, reescrita));
    EXPECT_EQ(entrada->ConsultasFeitas - antes, 1);
    // 21 digits: neither packaging nor barcode; the code lookup finds nothing.
    const int antes2 = entrada->ConsultasFeitas;
    EXPECT_FALSE(entrada->LocalizarProdutoPorEntrada("123456789012345678901", "123456789012345678901", emb, reescrita));
    EXPECT_EQ(entrada->ConsultasFeitas - antes2, 1);
    EXPECT_FALSE(entrada->CarregarProdutoPorCodigoBarras("123456789012345678901"));
    // Still measured from `antes2`: the count stays at 1, so the direct barcode call returned
    // false without asking the database.
    EXPECT_EQ(entrada->ConsultasFeitas - antes2, 1);
}

// Both the first and the last day belong to the promotion; the days just before and just after
// have the normal price.
TEST_F(EntradaProduto, PromotionBoundaryFollowsTheClock)
{
    promocao(10, QDate(2026, 3, 1), QDate(2026, 3, 10), "6.00");
    struct Caso
    {
        QDate dia;
        const char* preco;
    };
    const Caso casos[] = {{QDate(2026, 2, 28), "7,50"},
                          {QDate(2026, 3, 1), "6,00"},
                          {QDate(2026, 3, 10), "6,00"},
                          {QDate(2026, 3, 11), "7,50"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia.toString().toStdString());
        // At 23:59 the last day is tested to its end: comparing the full time with midnight of 10
        // March would lose the promotion. The variable keeps the replaced clock in place until the
        // iteration ends.
        auto relogio = TServico<TAmbiente>::Troca::De<TAmbienteFixo>(QDateTime(c.dia, QTime(23, 59)));
        entrada->LimparCampos();
        entrada->EdtProdutoPKeyPressEnter("10");
        EXPECT_EQ(entrada->preco, QString::fromLatin1(c.preco));
    }
}

// The wholesale price starts at the minimum quantity itself: 9 units pay 7,50 and 10 already pay
// 6,00.
TEST_F(EntradaProduto, WholesalePriceInForce)
{
    dados->Executa("UPDATE PRODUTO SET QTD_ATACADO = 10, PRECO_ATACADO = 6.00 WHERE CODIGO = 10");
    dados->Commit();
    struct Caso
    {
        const char* entrada;
        const char* preco;
    };
    const Caso casos[] = {{"9*10", "7,50"}, {"10*10", "6,00"}, {"12*10", "6,00"}};
    for (const Caso& c : casos) {
        entrada->LimparCampos();
        entrada->EdtProdutoPKeyPressEnter(c.entrada);
        EXPECT_EQ(entrada->preco, QString::fromLatin1(c.preco)) << c.entrada;
    }
}

// Product 56 has no stock. It must be found with the flag at "S" and not found with "N", by code
// and by barcode alike.
TEST_F(EntradaProduto, NoStockHiddenWhenFiscalCheckIsOff)
{
    for (const char* flag : {"S", "N"}) {
        empresa("CHECA_ESTOQUE_FISCAL", flag);
        entrada->produto.reset();
        for (const char* e : {"56", "7890000000056"}) {
            const TResultadoEntrada r = entrada->EdtProdutoPKeyPressEnter(e);
            // Compares two conditions, so the "S" pass also fails if the product is wrongly
            // hidden.
            EXPECT_EQ(r.acao == TAcaoEntrada::NaoEncontrado, QString(flag) == "N") << flag << " " << e;
        }
    }
}

TEST_F(EntradaProduto, SerialIsTheTypedOne)
{
    produto({80, "CELULAR", "900.00", "5", "7890000000080", "UN", nullptr, "N", "S"});
    dados->Executa("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) VALUES (5, 80, 'SN-1')");
    // Serial 'SN-2' exists but belongs to product 10, which makes it the wrong answer for product
    // 80 below.
    dados->Executa("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) VALUES (6, 10, 'SN-2')");
    dados->Commit();
    // Stands in for the operator's prompt; an empty optional means that no serial was typed.
    entrada->PedirNumeroSerie = [] { return std::optional<QString>("SN-1"); };
    EXPECT_EQ(entrada->EdtProdutoPKeyPressEnter("80").acao, TAcaoEntrada::Preencher);
    // `vSerie` holds the CODIGO of the serial's row, 5, and not the typed number 'SN-1'. The same
    // 5 must end up in the line's ID_SERIAL.
    EXPECT_EQ(entrada->vSerie, "5");
    TResultadoItem r =
        itens->InsereItem(*entrada, venda->vendaAtual, {"80", "", entrada->total, entrada->quantidade, entrada->preco});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(itens->Linha(r.codigoItem).ID_SERIAL, 5);

    // A serial of another product, or none typed, is not found.
    for (std::optional<QString> s : {std::optional<QString>("SN-2"), std::optional<QString>()}) {
        // Captures `s` by value because the function stays stored in `entrada` after this
        // iteration ends.
        entrada->PedirNumeroSerie = [s] { return s; };
        EXPECT_THROW(entrada->EdtProdutoPKeyPressEnter("80"), std::runtime_error);
    }
    // The next product without serial goes without it.
    entrada->EdtProdutoPKeyPressEnter("10");
    EXPECT_EQ(entrada->vSerie, "0");
}

// The lookups of the counter (packaging and barcode in one question, code, label prefix) give the same
// product through the connection's prepared statements (their own transaction) as through the
// driver (inside the caller's), and an entry longer than the barcode column finds nothing in both,
// never the product of its first characters.
TEST_F(EntradaProduto, PreparedLookupsGiveWhatTheDriverGives)
{
    // The promotion and the update below fill columns that would otherwise be the same for most
    // products, so a column read wrongly by one of the two paths shows as a difference.
    promocao(10, QDate(2026, 3, 1), QDate(2026, 3, 31), "6.00", "5.50");
    dados->Executa("UPDATE PRODUTO SET QTD_ATACADO = 12, PRECO_ATACADO = 7.00, DESCONTO = 5, LOCALIZACAO = 'A1', "
                   "REFERENCIA = 'R-10' WHERE CODIGO = 10");
    dados->Commit();
    // Turns the product into a list of strings so that one comparison covers every field listed. A
    // field added to the lookup is compared only once it is added here too.
    auto campos = [](const TProdutoPesquisa& p) {
        return QStringList{QString::number(p.CODIGO), p.DESCRICAO, p.CFOP, p.CODBARRA, p.NCM, p.REFERENCIA, p.UNIDADE,
                           p.EFISCAL, p.LOCALIZACAO, p.PRODUTO_PESADO, p.PRECO_VARIAVEL, p.SERVICO, p.REMEDIO, p.GRADE,
                           p.SERIAL, p.PREFIXO_BALANCA, p.COMPOSICAO, p.FABRICADO, p.PR_VENDA.toString(4),
                           p.PRECO_ATACADO.toString(4), p.QTD_ATACADO.toString(4), p.QTD_ATUAL.toString(4),
                           p.QTD_FISCAL.toString(4), p.PR_CUSTO.toString(4), p.E_MEDIO.toString(4),
                           p.PRECO_PROMO_VAREJO.toString(4), p.PRECO_PROMO_ATACADO.toString(4),
                           p.DESCONTO.toString(4), p.INICIO_PROMOCAO.toString(Qt::ISODate),
                           p.FIM_PROMOCAO.toString(Qt::ISODate), p.VIRTUAL_PRECO.toString(4)};
    };
    struct Caso
    {
        const char* entrada;
        int produto;
    };
    // 78912345678951 and 789123456789512 are the barcode of product 10 with "1" and "12" appended,
    // so an entry cut to the barcode's length would wrongly find product 10.
    const Caso casos[] = {{"7891234567895", 10}, {"10", 10},   {"CX12LEITE", 70},       {"2001230012346", 60},
                          {"78912345678951", 0}, {"789123456789512", 0}, {"7899999999999", 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        QStringList lidos[2];
        for (const bool doChamador : {false, true}) {
            // Empty in the first pass. In the second it holds an open transaction until the
            // iteration ends, which makes the lookup run inside the caller's.
            std::optional<TransacaoDados> chamador;
            if (doChamador) chamador.emplace(dados->Conexao());
            entrada->LimparCampos();
            entrada->produto.reset();
            bool emb = false;
            QString reescrita;
            const bool achou = entrada->LocalizarProdutoPorEntrada(QString::fromLatin1(c.entrada),
                                                                   QString::fromLatin1(c.entrada), emb, reescrita);
            EXPECT_EQ(achou, c.produto != 0) << doChamador;
            if (achou) {
                ASSERT_TRUE(entrada->produto);
                EXPECT_EQ(entrada->produto->CODIGO, c.produto);
                // The bool serves as index: 0 for the lookup's own transaction, 1 for the
                // caller's.
                lidos[doChamador] = campos(*entrada->produto);
            }
        }
        // For entries that find nothing both lists are empty, so the check of `achou` above is
        // what tests those rows.
        EXPECT_EQ(lidos[0], lidos[1]);
    }
}

} // namespace
