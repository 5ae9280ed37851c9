/*
 * Drives the records that hang on a product directly against a test database, without opening the
 * product form: kits, variants, labels, the automatic grid, packaging, batches, price tables and
 * shared pictures. A common fixture provides one company, a group, a brand and a fixed clock, and
 * its helpers read balances and entries straight from the tables. Questions are answered in order
 * from dialogos->respostas, and what was shown is looked up in dialogos->registros. Several tests
 * open a second connection, to change stock between a read and a save or to see that a save was
 * committed. A derived fixture ends by asking the stock ledger whether balances and movements
 * still agree.
 */
#include "backoffice/estoque/LivroEstoque.h"
#include "backoffice/produtos/Embalagens.h"
#include "backoffice/produtos/GradeAutomatica.h"
#include "backoffice/produtos/SatelitesProduto.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <optional>

using testsupport::BancoTeste;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Takes only well-formed amounts with a decimal point, such as "100.00", because the result of
// parse is dereferenced at once.
Currency c(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Starts each test with company 1 and no products. A test inserts what it needs with produto() and
// then works on the same tables through the classes under test.
class SatelitesTest : public BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        // The batch test relies on this date: a new batch is stored with 2026-03-10 as its entry
        // date.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        dados->Executa(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT) VALUES (1, 'Loja Ltda', 'Loja', 'SP', 1)");
        dados->Executa("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'CALCADOS')");
        dados->Executa("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'MARCA X')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->vUsuario = "SUPERVISOR";
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
    }
    // The stock module works on dados and goes first; the global pointer is cleared before the
    // base class closes the database.
    void TearDown() override
    {
        estoque.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // Amounts travel as text and are cast in the statement, so "1.50" becomes a two-decimal number
    // without passing through a double. The opening balance gets no row in ACERTA_ESTOQUE, so a
    // test that compares entries with the balance has to subtract it. The commit makes the product
    // visible to other connections.
    void produto(int codigo, const char* descricao, const char* venda = "0", const char* custo = "0", double saldo = 0,
                 const char* composicao = "N")
    {
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, PR_VENDA, PR_CUSTO, QTD_ATUAL, COMPOSICAO, FABRICADO, "
                       "SERVICO, EMPRESA, MARGEM, GRUPO, FK_MARCA, ATIVO) VALUES (?, ?, CAST(? AS NUMERIC(18,2)), "
                       "CAST(? AS NUMERIC(18,2)), CAST(? AS DOUBLE PRECISION), ?, 'N', 'N', 1, 0, 1, 1, 'S')",
                       {codigo, QString::fromUtf8(descricao), QString::fromLatin1(venda), QString::fromLatin1(custo),
                        saldo, QString::fromLatin1(composicao)});
        dados->Commit();
    }
    // Returns an editor placed on the product, as the form would hold it. Values changed through
    // the editor stay in it until they are posted. If the code is not found, the test is marked
    // failed but still gets the editor.
    std::unique_ptr<TEditorRegistro> linha(int codigo)
    {
        auto r = std::make_unique<TEditorRegistro>(*dados, TEditorRegistro::TDefinicao{QStringLiteral("PRODUTO")});
        EXPECT_TRUE(r->Localizar({codigo}));
        return r;
    }
    // Reads the table and not an open editor, so it also shows what another connection has
    // committed.
    double saldo(int codigo)
    {
        return dados->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {codigo}).toDouble();
    }
    // The balance the rebuild would find: the sum of the product's stock entries.
    double somaEntradas(int codigo)
    {
        // Entries marked 'E' add and all others subtract. COALESCE turns the missing sum of a
        // product without entries into 0.
        return dados
            ->Valor("SELECT COALESCE(SUM(IIF(E_S = 'E', QTD_A, -QTD_A)), 0) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = ?",
                    {codigo})
            .toDouble();
    }
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // Looks for a part of a text in everything recorded so far. A message from an earlier step
    // also counts, unless registros was cleared in between.
    bool disse(const QString& parte) const
    {
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) return true;
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// Kit

TEST_F(SatelitesTest, KitRulesInOrderRollUpAndFooterCost)
{
    produto(10, "KIT PRESENTE", "0", "0", 0, "S");
    produto(11, "SABONETE", "2.00", "1.50");
    produto(12, "TOALHA", "5.00", "2.00");
    produto(13, "OUTRO KIT", "9.00", "9.00", 0, "S");
    auto kit = linha(10);
    int posts = 0;
    // The kit's own row is saved by the function passed in, which posts the editor and commits.
    // The counter shows whether a refused component got as far as saving the kit.
    TComposicaoProduto comp(*dados, *kit, [&] {
        kit->Postar();
        dados->Commit();
        ++posts;
    });

    struct Caso
    {
        int componente;
        double qtd;
        const char* mensagem;
    };
    // The kit itself is refused before its quantity is looked at.
    const Caso recusados[] = {
        {10, 0, "O componente nao pode ser o proprio produto (auto-referencia)."},
        {11, 0, "Informe uma quantidade maior que zero para o componente."},
        {11, -1, "Informe uma quantidade maior que zero para o componente."},
        {13, 1, "O componente tambem e uma composicao (kit). Nao e permitido kit dentro de kit."},
    };
    for (const Caso& k : recusados) {
        // Escolher and Gravar stand in the same try, so the rule may be enforced by either.
        // Reaching ADD_FAILURE means that neither refused the component.
        try {
            comp.Gravar(comp.Escolher(k.componente, k.qtd));
            ADD_FAILURE() << k.componente;
        } catch (const EFiscException& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(k.mensagem));
        }
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_COMPOSICAO"), 0);
    EXPECT_EQ(posts, 0);

    // The look-up: active products by description, the kit itself left out.
    dados->Executa("UPDATE PRODUTO SET ATIVO = 'N' WHERE CODIGO = 13");
    dados->Commit();
    QStringList nomes;
    for (const TComponenteKit& k : comp.Componentes()) nomes << k.descricao;
    EXPECT_EQ(nomes, (QStringList{"SABONETE", "TOALHA"}));

    comp.Gravar(comp.Escolher(11, 2));
    comp.Gravar(comp.Escolher(12, 3));
    // Footer: 2 x 1.50 + 3 x 2.00.
    EXPECT_EQ(comp.TotalCusto().toString(2), "9.00");
    // The text form has the currency sign and a decimal comma, while toString above gives a point.
    EXPECT_EQ(comp.TextoTotalCusto(), "R$ 9,00");
    // The kit costs the sale prices of its components: 2 x 2.00 + 3 x 5.00.
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 10")).toString(2),
              "19.00");
    // Each component row keeps its own total at the sale price: 3 x 5.00 = 15.00. Together with 2
    // x 2.00 this makes the 19.00 of the kit.
    EXPECT_EQ(
        Currency::fromVariant(dados->Valor("SELECT TOTAL FROM PRODUTO_COMPOSICAO WHERE ID_PRODUTO = 12")).toString(2),
        "15.00");
    EXPECT_EQ(comp.Linhas().size(), 2);

    // Removing a component recalculates the kit as well. Once the last one is gone, cost and sale
    // price are zero and do not keep their last value.
    comp.Excluir(11);
    comp.Excluir(12);
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 10")).toString(2),
              "0.00");
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 10")).toString(2),
              "0.00");
    EXPECT_EQ(comp.TextoTotalCusto(), "R$ 0,00");
}

// ---------------------------------------------------------------------------------------------
// Variants

TEST_F(SatelitesTest, VariantBarcodeIsValidGtinAndFreeInEveryBarcodeColumn)
{
    produto(20, "TENIS");
    TGradeProduto grade(*dados, *estoque, 20);
    TLinhaGrade l;
    l.descricao = "tenis";
    l.cor = "azul";
    l.tamanho = "38";
    // The code the first variant would take is already another product's barcode, and the next
    // one a package's: the generated code skips both.
    const QString primeiro = "7898888000013";
    ASSERT_TRUE(TDados::ValidaGTIN(primeiro));
    // The two taken codes lie outside the variant table, one in COD_BARRA_ATACADO and one in the
    // package's AUXILIAR. A search limited to PRODUTO_GRADE would hand out the first of them
    // again.
    dados->Executa("UPDATE PRODUTO SET COD_BARRA_ATACADO = ? WHERE CODIGO = 20", {primeiro});
    dados->Executa("INSERT INTO EMBALAGEM (CODIGO, EMBALAGEM, AUXILIAR, FK_CODPRO, QUANTIDADE, FK_EMPRESA, ATIVO) "
                   "VALUES (1, 'CX', '7898888000020', 20, 6, 1, 'S')");
    const int codigo = grade.Gravar(l);
    EXPECT_EQ(codigo, 1);
    const QString barra = dados->Valor("SELECT CODBARRAS FROM PRODUTO_GRADE WHERE CODIGO = 1").toString();
    EXPECT_EQ(barra.size(), 13);
    EXPECT_TRUE(barra.startsWith("7898888"));
    EXPECT_TRUE(TDados::ValidaGTIN(barra)) << barra.toStdString();
    EXPECT_NE(barra, primeiro);
    EXPECT_NE(barra, "7898888000020");
    // "azul" and "tenis" come back in capitals: the grid changes texts to upper case when it saves
    // them.
    EXPECT_EQ(grade.Linhas().value(0).cor, "AZUL");
    EXPECT_EQ(grade.Linhas().value(0).descricao, "TENIS");
    // A second variant never repeats it.
    l.tamanho = "39";
    // The same record with another size becomes a second row with a barcode of its own.
    grade.Gravar(l);
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT CODBARRAS) FROM PRODUTO_GRADE"), 2);
}

// The form read a balance of 5; a till sells 2 on its own connection; the form then applies a
// variant total of 8: the product moves by 8 - 5 only, and the sale stays counted.
TEST_F(SatelitesTest, VariantTotalMovesTheProductByTheDifferenceKeepingATillSale)
{
    produto(30, "CAMISA", "50.00", "20.00", 5);
    TGradeProduto grade(*dados, *estoque, 30);
    // The variants hold 3 and 5, so their total is 8 while the product itself still stands at 5.
    for (int q : {3, 5}) {
        TLinhaGrade l;
        l.tamanho = QString::number(q);
        l.qtd = q;
        grade.Gravar(l);
    }
    dados->Commit();
    EXPECT_DOUBLE_EQ(grade.Total(), 8);
    // Has to be read before the till sells: it is the balance the form believes in, and the
    // difference is measured from it.
    const double lido = saldo(30);

    auto caixa = OutraConexao();
    caixa->Executa("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - 2 WHERE CODIGO = 30");
    caixa->Commit();

    // The difference is 8 - 5 = 3, and it is added to the 3 the till left, which gives 6. Writing
    // the total as an absolute balance would give 8 and lose the sale of 2.
    EXPECT_DOUBLE_EQ(grade.AplicarTotalAoProduto(lido), 3);
    EXPECT_DOUBLE_EQ(saldo(30), 6);
    // The same 3 is recorded as one incoming entry, so the balance and its entries move together.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 30 AND E_S = 'E' AND QTD_A = 3"), 1);
}

// ---------------------------------------------------------------------------------------------
// Label queue

TEST_F(SatelitesTest, LabelPricesCashDiscountAndInstalments)
{
    EXPECT_EQ(TFilaEtiquetas::PrecoVista(c("100.00"), c("-10")), TFilaEtiquetas::PrecoVista(c("100.00"), c("10")));
    EXPECT_EQ(TFilaEtiquetas::PrecoVista(c("100.00"), c("10")).toString(2), "90.00");
    EXPECT_EQ(TFilaEtiquetas::PrecoVista(c("100.00"), c("0")).toString(2), "100.00");
    EXPECT_EQ(TFilaEtiquetas::ValorParcela(c("100.00"), 3).toString(3), "33.333");
    // Zero instalments count as a single payment of the whole price, which also avoids a division
    // by zero.
    EXPECT_EQ(TFilaEtiquetas::ValorParcela(c("100.00"), 0).toString(2), "100.00");
    // 0.02 / 3 is 0.00666..., which becomes 0.007 at three decimals; at two decimals it would show
    // as 0.01.
    EXPECT_EQ(TFilaEtiquetas::ValorParcela(c("0.02"), 3).toString(3), "0.007");
}

TEST_F(SatelitesTest, LabelsQueuedFromTheProductRow)
{
    produto(40, "BOTA", "100.00", "40.00", 0);
    dados->Executa("UPDATE PRODUTO SET CODBARRA = '7891234567895', MEDIDAS = '40' WHERE CODIGO = 40");
    dados->Executa("UPDATE EMPRESA SET DESC_AVISTA_ETIQUETAS = '-10' WHERE CODIGO = 1");
    dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, PARCELAS) VALUES (6, 'CARTAO', 0)");
    dados->Commit();
    // Loads the company again, so that the discount just written counts for the labels.
    dados->AbreEmpresa();
    // The editor is opened after the updates above, so it already holds the barcode and the
    // measure that the label copies.
    auto r = linha(40);
    TFilaEtiquetas fila;
    // Instalments: the proposal (0) kept; stock 0: No to the balance; quantity: the proposal "1".
    dialogos->respostas = {QVariant(), 0, QVariant()};
    EXPECT_EQ(IncluirEtiquetas(*dados, *estoque, *r, fila), 1);
    EXPECT_TRUE(disse("Atualizar o Saldo do Produto ?"));
    EXPECT_DOUBLE_EQ(saldo(40), 0);
    ASSERT_EQ(fila.Quantidade(), 1);
    const TEtiqueta& e = fila.Linhas().first();
    // The accepted proposal of 0 is stored as 1 instalment of the full 100.00. The cash price
    // beside it is 100.00 less 10 %, again with the sign of the discount ignored.
    EXPECT_EQ(e.prazo_etiq, 1);
    EXPECT_EQ(e.valor_parcela.toString(2), "100.00");
    EXPECT_EQ(e.preco_vista.toString(2), "90.00");
    EXPECT_EQ(e.DESC_GRUPO, "CALCADOS");
    EXPECT_EQ(e.DESC_MARCA, "MARCA X");
    EXPECT_EQ(e.tamanho, "40");
    EXPECT_EQ(e.CODBARRA, "7891234567895");

    // Yes to the balance: one relative entry of 1; 3 instalments, 2 labels.
    dialogos->respostas = {QString("3"), 1, QString("2")};
    EXPECT_EQ(IncluirEtiquetas(*dados, *estoque, *r, fila), 2);
    EXPECT_DOUBLE_EQ(saldo(40), 1);
    EXPECT_DOUBLE_EQ(somaEntradas(40), 1);
    // The 2 new labels join the 1 already waiting; a second run does not empty the queue.
    EXPECT_EQ(fila.Quantidade(), 3);
    EXPECT_EQ(fila.Linhas().last().valor_parcela.toString(3), "33.333");

    // One answer is enough, because 100 instalments are refused before the questions about balance
    // and quantity.
    dialogos->respostas = {QString("100")};
    EXPECT_EQ(IncluirEtiquetas(*dados, *estoque, *r, fila), 0);
    EXPECT_TRUE(disse(u("Parcela Inválida!")));
}

// ---------------------------------------------------------------------------------------------
// Automatic grid

TEST_F(SatelitesTest, AutomaticGridSizeLists)
{
    using G = TGradeAutomatica;
    G::TParametros p;
    p.tamanhoInicial = 33;
    p.tamanhoFinal = 35;
    EXPECT_EQ(G::Tamanhos(p), (QStringList{"33", "34", "35"}));
    p.numeracaoDupla = true;
    // Each size is paired with the next one, so a final size of 35 yields 35/36 as the last label.
    EXPECT_EQ(G::Tamanhos(p), (QStringList{"33/34", "34/35", "35/36"}));
    // A final size below the initial one gives an empty list, not a reversed one.
    p.tamanhoFinal = 32;
    EXPECT_TRUE(G::Tamanhos(p).isEmpty());
    // For clothes the sizes come from the typed list alone: the final size 32 and the double
    // numbering set above no longer matter. The list is split at commas, blanks are trimmed and
    // empty parts are dropped.
    p.tipoTamanho = G::TTipoTamanho::Roupa;
    p.tamanhosRoupa = " P, ,M,,G ";
    EXPECT_EQ(G::Tamanhos(p), (QStringList{"P", "M", "G"}));
}

TEST_F(SatelitesTest, AutomaticGridGroupedMovesTheParentOncePerSize)
{
    produto(50, "SAPATO", "80.00", "30.00", 4);
    // The generator works on this editor, and the editor shows the product marked as having a grid
    // afterwards.
    auto r = linha(50);
    TGradeAutomatica g(*dados, *estoque, *r);
    TGradeAutomatica::TParametros p;
    p.tamanhoInicial = 37;
    p.tamanhoFinal = 39;
    p.saldoPadrao = 12;
    p.cor = "PRETO";
    dialogos->respostas = {1}; // Yes: the parent's balance follows
    ASSERT_TRUE(g.Gerar(p));
    // Sizes 37 to 39 make three variants, each with the standard balance of 12.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = 50 AND QTD = 12"), 3);
    EXPECT_EQ(contar(u("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 50 AND QTD_A = 12 AND "
                       "TRANSACAO = 'IMPLANTAÇÃO DE SALDO GRADE'")),
              3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 50"), 3);
    // Three entries of 12 add 36 to the opening 4. The count of exactly 3 entries above rules out
    // a further one for the total.
    EXPECT_DOUBLE_EQ(saldo(50), 4 + 36);
    EXPECT_TRUE(r->Marcado("GRADE"));
    EXPECT_TRUE(disse(u("3 tamanho(s) gerado(s) na grade do produto.")));
    // Every variant got a valid internal code.
    QSqlQuery q = dados->Executa("SELECT CODBARRAS FROM PRODUTO_GRADE WHERE FK_PRODUTO = 50");
    while (q.next()) EXPECT_TRUE(TDados::ValidaGTIN(q.value(0).toString().trimmed()));

    // No: variants only, the parent and its entries untouched.
    p.tamanhoInicial = p.tamanhoFinal = 40;
    dialogos->respostas = {0};
    ASSERT_TRUE(g.Gerar(p));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = 50"), 4);
    EXPECT_DOUBLE_EQ(saldo(50), 40);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 50"), 3);
    // The entries account for everything the generation moved.
    EXPECT_DOUBLE_EQ(somaEntradas(50), saldo(50) - 4);

    // No size: nothing written.
    p.tipoTamanho = TGradeAutomatica::TTipoTamanho::Roupa;
    p.tamanhosRoupa = " , ";
    // A Yes is ready in case the question comes, and still nothing is written: a list of blanks
    // and commas holds no size.
    dialogos->respostas = {1};
    EXPECT_FALSE(g.Gerar(p));
    EXPECT_TRUE(disse(u("Informe ao menos um tamanho para gerar a grade.")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = 50"), 4);
}

TEST_F(SatelitesTest, AutomaticGridIndividualProducts)
{
    produto(60, "CHINELO", "25.00", "10.00", 0);
    dados->Executa("UPDATE PRODUTO SET REFERENCIA = 'CH-1', NCM = '64022000' WHERE CODIGO = 60");
    dados->Commit();
    auto r = linha(60);
    TGradeAutomatica g(*dados, *estoque, *r);
    TGradeAutomatica::TParametros p;
    // In this mode each size becomes a product of its own instead of a variant of product 60.
    p.tipoGrade = TGradeAutomatica::TTipoGrade::Individual;
    p.tipoTamanho = TGradeAutomatica::TTipoTamanho::Roupa;
    p.tamanhosRoupa = "P,M";
    p.saldoPadrao = 5;
    QList<int> novos;
    ASSERT_TRUE(g.Gerar(p, &novos));
    ASSERT_EQ(novos.size(), 2);
    // The codes come back in the order of the sizes, which the loop below relies on: the first is
    // "P" and the second "M".
    EXPECT_EQ(novos[1], novos[0] + 1);
    QSet<QString> barras;
    for (int i = 0; i < 2; ++i) {
        // The new products copy reference, NCM, price and description from the original. The size
        // goes to MEDIDAS, and GRADE is 'N' because they have no variants.
        QSqlQuery q = dados->Executa("SELECT MEDIDAS, GRADE, QTD_ATUAL, CODBARRA, REFERENCIA, NCM, PR_VENDA, DESCRICAO "
                                     "FROM PRODUTO WHERE CODIGO = ?",
                                     {novos[i]});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), i == 0 ? "P" : "M");
        EXPECT_EQ(q.value(1).toString().trimmed(), "N");
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 5);
        const QString barra = q.value(3).toString().trimmed();
        EXPECT_TRUE(TDados::ValidaGTIN(barra)) << barra.toStdString();
        barras.insert(barra);
        EXPECT_EQ(q.value(4).toString().trimmed(), "CH-1");
        EXPECT_EQ(q.value(5).toString().trimmed(), "64022000");
        EXPECT_EQ(Currency::fromVariant(q.value(6)).toString(2), "25.00");
        EXPECT_EQ(q.value(7).toString().trimmed(), "CHINELO");
        // The starting balance of 5 is backed by an entry of the new product.
        EXPECT_DOUBLE_EQ(somaEntradas(novos[i]), 5);
    }
    // A set keeps equal values once, so a size of 2 means that the two products got different
    // barcodes.
    EXPECT_EQ(barras.size(), 2);
    // The original serves as a model here: its balance stays at 0 and it gets no entry.
    EXPECT_DOUBLE_EQ(saldo(60), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 60"), 0);
}

// ---------------------------------------------------------------------------------------------
// Packaging

TEST_F(SatelitesTest, PackagingSaveRules)
{
    produto(70, "REFRIGERANTE", "6.00", "3.00");
    dados->Executa("UPDATE PRODUTO SET CODBARRA = '7891000315507' WHERE CODIGO = 70");
    dados->Commit();
    TCadastroEmbalagem cad(*dados);
    // Opens an empty form for company 1. The table has no rows yet, so the code shown is 1.
    TFormEmbalagem f = cad.Novo(1);
    EXPECT_EQ(f.codigo, "1");
    f.produto = 70;
    f.embalagem = "caixa";

    struct Caso
    {
        const char* quantidade;
        const char* preco;
        const char* mensagem;
    };
    // An empty price passes, as the first rows are refused for their quantity. Text that is not a
    // number gets a message different from that for zero or a negative quantity.
    const Caso recusados[] = {
        {"0", "", "A quantidade deve ser maior que zero."},
        {"-1", "", "A quantidade deve ser maior que zero."},
        {"abc", "", "Quantidade invalida."},
        {"2", "-1", "Preco invalido."},
        {"2", "x", "Preco invalido."},
    };
    for (const Caso& k : recusados) {
        // Each case works on a copy, because Salvar may change the form it is given.
        TFormEmbalagem g = f;
        g.quantidade = k.quantidade;
        g.preco = k.preco;
        QString campo;
        EXPECT_FALSE(cad.Salvar(g, &campo)) << k.quantidade;
        EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8(k.mensagem));
    }
    // A typed code another product uses, and "EAN Tributável" on a code that is no GTIN.
    TFormEmbalagem g = f;
    g.auxiliar = "7891000315507";
    EXPECT_FALSE(cad.Salvar(g));
    // The code is cleared so that the next refusal comes from the GTIN mark and not from the code
    // already in use.
    g.auxiliar.clear();
    g.eanTributavel = true;
    EXPECT_FALSE(cad.Salvar(g));
    EXPECT_TRUE(dialogos->registros.last().texto.contains(u("EAN Tributável")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM EMBALAGEM"), 0);

    // "2,5" and "2.5" alike; an empty code becomes 10 free digits; the kind cut to 3 letters.
    for (const char* q : {"2,5", "2.5"}) {
        // Both copies carry the code 1 that Novo proposed, and both are stored as separate rows:
        // the insert does not depend on the number shown.
        TFormEmbalagem h = f;
        h.quantidade = q;
        ASSERT_TRUE(cad.Salvar(h)) << q;
        // After a save the same form is ready for the next package: the quantity is back to 1 and
        // the product is kept.
        EXPECT_EQ(h.quantidade, "1");
        EXPECT_EQ(h.produto, 70);
    }
    QSqlQuery rq =
        dados->Executa("SELECT EMBALAGEM, QUANTIDADE, AUXILIAR, PRECO, ATIVO, EAN_TRIBUTAVEL FROM EMBALAGEM");
    QStringList codigos;
    while (rq.next()) {
        EXPECT_EQ(rq.value(0).toString().trimmed(), "CAI");
        EXPECT_DOUBLE_EQ(rq.value(1).toDouble(), 2.5);
        const QString aux = rq.value(2).toString().trimmed();
        EXPECT_EQ(aux.size(), 10);
        EXPECT_TRUE(TDados::EhNumero(aux));
        codigos << aux;
        EXPECT_DOUBLE_EQ(rq.value(3).toDouble(), 0);
        EXPECT_EQ(rq.value(4).toString().trimmed(), "S");
        EXPECT_EQ(rq.value(5).toString().trimmed(), "N");
    }
    ASSERT_EQ(codigos.size(), 2);
    EXPECT_NE(codigos[0], codigos[1]);
    // The generated code counts as taken from now on, so the common barcode check covers packages
    // too.
    EXPECT_TRUE(CodigosDeBarra::EmUso(*dados, codigos[0]));

    // A valid GTIN may be marked; the edit keeps the package's own code.
    TFormEmbalagem h = f;
    // A valid GTIN of 14 digits: weights 3 and 1 applied in turn to 1789100031550 give 76, and the
    // last digit 4 completes 80.
    h.auxiliar = "17891000315504";
    h.eanTributavel = true;
    ASSERT_TRUE(cad.Salvar(h));
    const int trib = dados->Valor("SELECT CODIGO FROM EMBALAGEM WHERE AUXILIAR = '17891000315504'").toInt();
    // Editar fills the form from the row and turns the next Salvar into an update. The package's
    // unchanged barcode has to pass the "in use" check, although it is found in the table.
    ASSERT_TRUE(cad.Editar(trib, h));
    EXPECT_EQ(cad.TextoBotaoSalvar(), "Atualizar");
    h.preco = "9,90";
    ASSERT_TRUE(cad.Salvar(h));
    EXPECT_TRUE(disse("Embalagem atualizada com sucesso."));
    // Two packages from the loop and this one make 3; the edit added no row.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM EMBALAGEM"), 3);

    // Deactivated, it stays in the list.
    EXPECT_FALSE(cad.DefinirAtivo(0, false));
    ASSERT_TRUE(cad.DefinirAtivo(trib, false));
    const auto lista = cad.Listar(70, 1);
    ASSERT_EQ(lista.size(), 3);
    EXPECT_FALSE(lista.last().ativo);
    // The typed "9,90" was stored as 9.90: the price takes a decimal comma just as the quantity
    // does.
    EXPECT_EQ(lista.last().preco.toString(2), "9.90");
    EXPECT_EQ(lista.last().nomeEmpresa, "Loja");
    EXPECT_TRUE(cad.Listar(0, 1).isEmpty());
    const auto etq = cad.DadosEtiqueta(trib);
    ASSERT_TRUE(etq.has_value());
    EXPECT_EQ(etq->produto, "REFRIGERANTE");
}

TEST_F(SatelitesTest, PackagingLayoutFolder)
{
    QTemporaryDir tmp;
    const QString pasta = QDir(tmp.path()).filePath("Etiquetas_emb");
    TLayoutsEmbalagem layouts(pasta);
    // An empty (missing) folder gets the default layout.
    EXPECT_EQ(layouts.Listar(), QStringList{"Etiqueta_Padrao"});
    const TLayoutEtiqueta padrao = layouts.Ler("Etiqueta_Padrao");
    // The default layout holds field names in square brackets, which Preencher replaces with a
    // package's values.
    QStringList textos;
    for (const auto& e : padrao.elementos) textos << e.texto;
    EXPECT_TRUE(textos.contains("Emb: [EMBALAGEM]"));
    EXPECT_TRUE(textos.contains("Qtd: [QUANTIDADE]"));
    EXPECT_TRUE(textos.contains("Preco: [PRECO]"));

    // Refuses names that hold a path separator, a dot or a drive, as well as empty and blank ones.
    // A layout name becomes a file name, so one of these could otherwise lead outside the folder.
    for (const char* nome : {"../x", "a/b", "..", "", "  ", "x.etq", "c:\\x"}) {
        EXPECT_FALSE(layouts.Novo(QString::fromUtf8(nome))) << nome;
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(tmp.path()).filePath("x.etq")));
    // Letters, digits, a blank, an underscore and a hyphen are accepted in a name.
    ASSERT_TRUE(layouts.Novo("Caixa 12_un-2"));
    EXPECT_EQ(layouts.Listar(), (QStringList{"Caixa 12_un-2", "Etiqueta_Padrao"}));

    TLayoutEtiqueta l = layouts.Ler("Caixa 12_un-2");
    // The text contains a semicolon on purpose: it has to come back whole from the file, not cut
    // at that character.
    l.elementos.first().texto = "Cod; [AUXILIAR]";
    layouts.Gravar("Caixa 12_un-2", l);
    EXPECT_EQ(layouts.Ler("Caixa 12_un-2").elementos.first().texto, "Cod; [AUXILIAR]");
    TEtiquetaEmbalagem e;
    e.auxiliar = "1234567890";
    EXPECT_EQ(TLayoutEtiqueta::Preencher("Cod; [AUXILIAR]", e), "Cod; 1234567890");
    EXPECT_TRUE(layouts.Excluir("Caixa 12_un-2"));
    EXPECT_EQ(layouts.Listar(), QStringList{"Etiqueta_Padrao"});
}

// The folder of the layouts is the company's setting; without it "Etiquetas_emb" in the program's
// data folder.
TEST_F(SatelitesTest, PackagingLayoutFolderIsASetting)
{
    QTemporaryDir tmp;
    // The trailing slash must not show up twice in the resulting folder.
    dados->Sispath = tmp.path() + "/";
    EXPECT_EQ(TLayoutsEmbalagem::PastaPadrao(*dados), QDir(tmp.path()).filePath("Etiquetas_emb"));
    const QString escolhida = QDir(tmp.path()).filePath("layouts/embalagem");
    // Changes the company's row if there is one and inserts it otherwise. The two trailing blanks
    // in the value have to be trimmed when the setting is read.
    dados->Executa("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, PASTA_ETIQUETAS_EMB) VALUES (1, ?) "
                   "MATCHING (EMPRESA)",
                   {escolhida + "  "});
    dados->Commit();
    EXPECT_EQ(TLayoutsEmbalagem::PastaPadrao(*dados), escolhida);
    TLayoutsEmbalagem layouts(TLayoutsEmbalagem::PastaPadrao(*dados));
    // Neither "layouts" nor "embalagem" exists yet, so listing has to create the whole path before
    // it writes the default layout.
    EXPECT_EQ(layouts.Listar(), QStringList{"Etiqueta_Padrao"});
    EXPECT_TRUE(QFileInfo::exists(QDir(escolhida).filePath("Etiqueta_Padrao.etq")));
    // The temporary folder is deleted at the end of the test, so the data module must not keep
    // pointing at it.
    dados->Sispath.clear();
}

// ---------------------------------------------------------------------------------------------
// Batches

TEST_F(SatelitesTest, BatchesRefusedStoredAndMovedRelatively)
{
    produto(60, "IOGURTE", "5.00", "2.00", 0);
    TLotesProduto lotes(*dados, *estoque, 60);
    ASSERT_TRUE(lotes.Disponivel());

    struct Recusa
    {
        const char* numero;
        QDate fabricacao, validade;
        double qtd;
        const char* mensagem;
    };
    // Each row breaks one rule: a blank number, an expiry of 28 February before the manufacture on
    // 1 March, and a negative quantity. Null dates pass, since the first and last rows are refused
    // for other reasons.
    const Recusa recusas[] = {
        {"  ", {}, {}, 1, "Informe o número do lote."},
        {"L1", QDate(2026, 3, 1), QDate(2026, 2, 28), 1, "A validade do lote não pode ser anterior à fabricação."},
        {"L1", {}, {}, -1, "A quantidade do lote não pode ser negativa."},
    };
    for (const Recusa& r : recusas) {
        TLinhaLote l;
        l.numeroLote = QString::fromUtf8(r.numero);
        l.fabricacao = r.fabricacao;
        l.validade = r.validade;
        l.qtd = r.qtd;
        try {
            lotes.Gravar(l);
            ADD_FAILURE() << r.mensagem;
        } catch (const EFiscException& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(r.mensagem));
        }
    }
    // The three refusals come before anything is stored.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ESTOQUE_LOTE"), 0);

    TLinhaLote novo;
    novo.numeroLote = "l-100";
    novo.fabricacao = QDate(2026, 3, 1);
    novo.validade = QDate(2026, 9, 1);
    novo.qtd = 10;
    const int l1 = lotes.Gravar(novo);
    // This batch has an expiry date but neither a manufacturing date nor a quantity. Its 0 keeps
    // the later totals equal to those of the first batch.
    TLinhaLote semValidade;
    semValidade.numeroLote = "L-200";
    semValidade.validade = QDate(2026, 5, 1);
    const int l2 = lotes.Gravar(semValidade);
    // The number is stored in capitals, the entry date comes from the fixed clock, the batch
    // starts active and the quantity keeps three decimals.
    EXPECT_EQ(dados
                  ->Valor("SELECT NUMERO_LOTE || '|' || DATA_CADASTRO || '|' || ATIVO || '|' || QTD FROM "
                          "ESTOQUE_LOTE WHERE CODIGO = ?",
                          {l1})
                  .toString(),
              "L-100|2026-03-10|S|10.000");
    // Earliest expiry first.
    auto lista = lotes.Linhas();
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista.at(0).codigo, l2);
    EXPECT_EQ(lista.at(1).codigo, l1);

    // A till sells 3 of the batch while the form shows 10; the form then types 12: both kept.
    TLinhaLote lido = lista.at(1);
    auto caixa = OutraConexao();
    TDMEstoque estoqueCaixa(caixa.get());
    estoqueCaixa.AtualizaLote(60, l1, 3, "S", false);
    // Raising 10 to 12 counts as a move of +2 on the current balance: 10 - 3 + 2 = 9. Storing 12
    // as typed would bring back the 3 units sold.
    lido.qtd = 12;
    lotes.Gravar(lido);
    EXPECT_DOUBLE_EQ(dados->Valor("SELECT QTD FROM ESTOQUE_LOTE WHERE CODIGO = ?", {l1}).toDouble(), 9);
    // Committed: the till sees it.
    EXPECT_DOUBLE_EQ(caixa->Valor("SELECT QTD FROM ESTOQUE_LOTE WHERE CODIGO = ?", {l1}).toDouble(), 9);
    EXPECT_DOUBLE_EQ(lotes.Total(), 9);

    // Removing keeps the row for the sales that name it, out of the list.
    dialogos->respostas = {0};
    EXPECT_FALSE(lotes.Excluir(l1));
    dialogos->respostas = {1};
    EXPECT_TRUE(lotes.Excluir(l1));
    EXPECT_EQ(dados->Valor("SELECT TRIM(ATIVO) FROM ESTOQUE_LOTE WHERE CODIGO = ?", {l1}).toString(), "N");
    EXPECT_EQ(lotes.Linhas().size(), 1);
    // The 9 units of the removed batch no longer count, which leaves the 0 of the other one.
    EXPECT_DOUBLE_EQ(lotes.Total(), 0);

    struct Data
    {
        const char* texto;
        // Holds three outcomes: a date, a null date for a field left empty, and nullopt for text
        // that is no date. The form can thus accept an empty field and still refuse a wrong one.
        std::optional<QDate> lida;
    };
    // The mask without digits counts as empty. 31 February does not exist, and "1/9/26" lacks the
    // two-digit day and month and the four-digit year.
    const Data datas[] = {{"", QDate()},
                          {"__/__/____", QDate()},
                          {"  /  /    ", QDate()},
                          {"01/09/2026", QDate(2026, 9, 1)},
                          {"31/02/2026", std::nullopt},
                          {"1/9/26", std::nullopt}};
    for (const Data& d : datas) EXPECT_EQ(TLotesProduto::LerData(QString::fromLatin1(d.texto)), d.lida) << d.texto;
}

// ---------------------------------------------------------------------------------------------
// Price-table values

TEST_F(SatelitesTest, PriceTableValuesButtonsAndImmediateCommit)
{
    produto(70, "CANETA", "3.00", "1.00");
    // The tables are inserted as 2 and then 1, so the order expected below comes from sorting and
    // not from insertion.
    dados->Executa("INSERT INTO TABELA_PRECO_PROD_MASTER (CODIGO, DESCRICAO) VALUES (2, 'ATACADO')");
    dados->Executa("INSERT INTO TABELA_PRECO_PROD_MASTER (CODIGO, DESCRICAO) VALUES (1, 'VAREJO')");
    dados->Commit();
    using E = TTabelaPrecoProduto::TEstado;
    TTabelaPrecoProduto tab(*dados, 70);
    // Writes the five buttons as one string of 1 and 0, so a single comparison covers the whole
    // state.
    const auto botoes = [&] {
        const auto b = tab.Botoes();
        return QString("%1%2%3%4%5").arg(b.novo).arg(b.editar).arg(b.gravar).arg(b.excluir).arg(b.cancelar);
    };
    // Novo, Editar, Gravar, Delete, Cancelar.
    EXPECT_EQ(botoes(), "00000");
    tab.Abrir();
    // Browsing allows new, edit and delete. While a row is being inserted or edited only save and
    // cancel remain, which is "00101".
    EXPECT_EQ(botoes(), "11010");
    EXPECT_EQ(tab.Tabelas(), (QList<QPair<int, QString>>{{1, "VAREJO"}, {2, "ATACADO"}}));

    TLinhaTabelaPreco l = tab.Novo();
    EXPECT_EQ(tab.Estado(), E::Inserindo);
    EXPECT_EQ(botoes(), "00101");
    EXPECT_TRUE(l.valor.isZero() && l.fator.isZero());
    // Three decimals are given on purpose: the column keeps two, and the stored value is read back
    // as 12.35.
    l.valor = c("12.345");
    // A refused save leaves the insertion open, so the same row can be completed with a table and
    // saved below without a new call to Novo.
    EXPECT_FALSE(tab.Gravar(l));
    EXPECT_TRUE(disse(u("Selecione uma tabela de preço.")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TABELA_PRECO_PROD_DETALHE"), 0);

    l.tabela = 1;
    ASSERT_TRUE(tab.Gravar(l));
    EXPECT_EQ(tab.Estado(), E::Navegando);
    // The other connection sees committed rows only, so reading the value there proves that Gravar
    // committed by itself.
    auto outra = OutraConexao();
    EXPECT_EQ(outra
                  ->Valor("SELECT FK_TAB_PRECO || '|' || VALOR || '|' || FATOR FROM TABELA_PRECO_PROD_DETALHE "
                          "WHERE FK_PRODUTO = 70")
                  .toString(),
              "1|12.35|0.00");

    // One value per table and product.
    TLinhaTabelaPreco repetida = tab.Novo();
    repetida.tabela = 1;
    EXPECT_FALSE(tab.Gravar(repetida));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TABELA_PRECO_PROD_DETALHE"), 1);
    // The refused duplicate is still being inserted, and Cancelar is what returns to browsing.
    tab.Cancelar();
    EXPECT_EQ(tab.Estado(), E::Navegando);

    const auto linhas = tab.Linhas();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas.first().descricao, "VAREJO");
    TLinhaTabelaPreco editada;
    ASSERT_TRUE(tab.Editar(linhas.first().codigo, editada));
    EXPECT_EQ(botoes(), "00101");
    // Nothing is deleted while a row is edited.
    EXPECT_FALSE(tab.Excluir(editada.codigo));
    // An edit may move the value to another table: the row changes from table 1 to 2 and the count
    // stays at one.
    editada.tabela = 2;
    editada.valor = c("9.99");
    editada.fator = c("1.5");
    ASSERT_TRUE(tab.Gravar(editada));
    EXPECT_EQ(outra
                  ->Valor("SELECT FK_TAB_PRECO || '|' || VALOR || '|' || FATOR FROM TABELA_PRECO_PROD_DETALHE "
                          "WHERE FK_PRODUTO = 70")
                  .toString(),
              "2|9.99|1.50");
    EXPECT_TRUE(tab.Excluir(editada.codigo));
    EXPECT_EQ(outra->Valor("SELECT COUNT(*) FROM TABELA_PRECO_PROD_DETALHE").toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// Same reference

TEST_F(SatelitesTest, SameReferenceListAndItsPicture)
{
    produto(80, "TENIS AZUL");
    produto(81, "TENIS PRETO");
    produto(82, "TENIS VERDE");
    produto(83, "CHINELO");
    produto(84, "SEM REFERENCIA");
    // Products 80 to 82 share the reference, but 82 is made inactive, so it belongs neither in the
    // list nor among the products that get the picture.
    dados->Executa("UPDATE PRODUTO SET REFERENCIA = 'R1' WHERE CODIGO IN (80, 81, 82)");
    dados->Executa("UPDATE PRODUTO SET ATIVO = 'N' WHERE CODIGO = 82");
    dados->Executa("UPDATE PRODUTO SET REFERENCIA = 'R2', FOTO = ? WHERE CODIGO = 83", {QByteArray("chinelo")});
    dados->Executa("UPDATE PRODUTO SET REFERENCIA = '0' WHERE CODIGO = 84");
    dados->Commit();
    const auto codigos = [](const QList<TLinhaReferencia>& l) {
        QList<int> r;
        for (const auto& x : l) r << x.codigo;
        return r;
    };
    auto azul = linha(80);
    TReferenciaProduto ref(*dados, *azul);
    // Active products only, by description.
    EXPECT_EQ(codigos(ref.Lista()), (QList<int>{80, 81}));
    auto semRef = linha(83);
    semRef->Editar();
    // The reference is cleared in the editor only and not posted. The list follows the editor's
    // value, and an empty reference finds product 84, whose reference is '0'.
    semRef->Define("REFERENCIA", QVariant());
    EXPECT_EQ(codigos(TReferenciaProduto(*dados, *semRef).Lista()), (QList<int>{84}));

    // Without a picture nothing changes.
    EXPECT_EQ(ref.UsarFoto({}), 0);
    EXPECT_TRUE(disse(u("O produto não tem foto para usar na Referência.")));
    EXPECT_FALSE(azul->EmEdicao());

    // The length is given explicitly: one byte above the ASCII range and the eight characters of
    // "PNG-foto". That first byte would show a picture stored or read as text.
    const QByteArray foto("\x89PNG-foto", 9);
    // With No the picture goes to the product being edited, which stays unposted, and product 81
    // keeps no picture.
    dialogos->respostas = {0};
    EXPECT_EQ(ref.UsarFoto(foto), 0);
    EXPECT_TRUE(azul->EmEdicao());
    EXPECT_EQ(azul->Campo("FOTO").toByteArray(), foto);
    EXPECT_TRUE(dados->Valor("SELECT FOTO FROM PRODUTO WHERE CODIGO = 81").isNull());
    dialogos->respostas = {1};
    // Returns the number of other products changed. Product 81 is the one: 80 has the picture in
    // its editor, 82 is inactive and 83 has another reference.
    EXPECT_EQ(ref.UsarFoto(foto), 1);
    EXPECT_TRUE(disse(u("Salvar esta imagem para todos produtos da Referência ?")));
    auto outra = OutraConexao();
    EXPECT_EQ(outra->Valor("SELECT FOTO FROM PRODUTO WHERE CODIGO = 81").toByteArray(), foto);
    EXPECT_TRUE(outra->Valor("SELECT FOTO FROM PRODUTO WHERE CODIGO = 82").isNull());
    EXPECT_EQ(outra->Valor("SELECT FOTO FROM PRODUTO WHERE CODIGO = 83").toByteArray(), QByteArray("chinelo"));
}

// ---------------------------------------------------------------------------------------------
// Variant labels

TEST_F(SatelitesTest, VariantLabelsFromTheVariantUnderTheCursor)
{
    produto(90, "CAMISETA", "40.00", "15.00");
    // Barcode and colour are set on the product because labels may fall back on them: the colour
    // when the variant has none, the barcode when the variants' own ones are not wanted.
    dados->Executa("UPDATE PRODUTO SET CODBARRA = '7891000100103', REFERENCIA = 'CM', COR = 'BRANCA' "
                   "WHERE CODIGO = 90");
    dados->Commit();
    TGradeProduto grade(*dados, *estoque, 90);
    struct Variante
    {
        const char* tamanho;
        const char* cor;
        double qtd;
    };
    // The three cover the cases of the count: a whole quantity, none at all with no colour, and a
    // fraction.
    for (const Variante& v : {Variante{"G", "AZUL", 2}, Variante{"M", "", 0}, Variante{"P", "ROSA", 1.5}}) {
        TLinhaGrade l;
        l.descricao = "CAMISETA";
        l.tamanho = v.tamanho;
        l.cor = v.cor;
        l.qtd = v.qtd;
        grade.Gravar(l);
    }
    dados->Commit();
    const auto variantes = grade.Linhas();
    ASSERT_EQ(variantes.size(), 3);
    auto r = linha(90);
    // Turns each label into one line with code, barcode, size, colour and price, so order and
    // content are compared together.
    const auto resumo = [](const TFilaEtiquetas& f) {
        QStringList l;
        for (const TEtiqueta& e : f.Linhas())
            l << QString("%1 %2 %3 %4 %5").arg(e.CODIGO).arg(e.CODBARRA, e.tamanho, e.Cor, e.PR_VENDA.toString(2));
        return l;
    };

    TFilaEtiquetas fila;
    // No to the first question returns -1, which is distinct from 0 labels and leaves the queue
    // untouched.
    dialogos->respostas = {0};
    EXPECT_EQ(IncluirEtiquetasGrade(*dados, *r, variantes, 0, fila), -1);
    EXPECT_TRUE(disse("A etiqueta Individual deve ser emitida Na Lista de produtos"));
    EXPECT_EQ(fila.Quantidade(), 0);

    // Listed by colour: M (none, the product's), G, P. Gondola: one label per variant with its
    // barcode.
    dialogos->respostas = {1, 1};
    EXPECT_EQ(IncluirEtiquetasGrade(*dados, *r, variantes, 0, fila), 3);
    EXPECT_EQ(resumo(fila), (QStringList{"90 " + variantes.at(0).codBarras + " M BRANCA 40.00",
                                         "90 " + variantes.at(1).codBarras + " G AZUL 40.00",
                                         "90 " + variantes.at(2).codBarras + " P ROSA 40.00"}));

    // Otherwise each variant's whole quantity of labels with the product's barcode, from the
    // variant under the cursor on.
    TFilaEtiquetas outra;
    // The start index 1 skips M. G yields 2 labels and P yields 1, the whole part of 1.5, which
    // makes 3.
    dialogos->respostas = {1, 0};
    EXPECT_EQ(IncluirEtiquetasGrade(*dados, *r, variantes, 1, outra), 3);
    EXPECT_EQ(resumo(outra), (QStringList{"90 7891000100103 G AZUL 40.00", "90 7891000100103 G AZUL 40.00",
                                          "90 7891000100103 P ROSA 40.00"}));
    TFilaEtiquetas ultima;
    // Starting at the last variant leaves only P and its one label.
    dialogos->respostas = {1, 0};
    EXPECT_EQ(IncluirEtiquetasGrade(*dados, *r, variantes, 2, ultima), 1);
}

// ---------------------------------------------------------------------------------------------
// The stock ledger after the satellites moved a product

class SatelitesLivroTest : public SatelitesTest
{
protected:
    // A product whose opening balance is backed by its entry, so the ledger agrees at the start.
    void produtoComSaldo(int codigo, const char* descricao, double saldo)
    {
        produto(codigo, descricao, "10.00", "4.00", saldo);
        // The entry has the same quantity as the balance just stored. Its code is derived from the
        // product, so two products of one test do not collide.
        dados->Executa("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO) "
                       "VALUES (?, ?, '2026-03-01', 'E', ?, 0, 'IMPLANTACAO')",
                       {9000 + codigo, codigo, saldo});
        dados->Commit();
    }
    // Reads the ledger again at each call and keeps only the product codes; an empty result means
    // that balances and movements agree.
    std::vector<int> divergentes()
    {
        std::vector<int> r;
        for (const TDivergenciaEstoque& d : TLivroEstoque(*dados).Divergencias()) r.push_back(d.codigo);
        return r;
    }
};

// The form read a balance of 5; a till on its own connection sells 2 (its sale and its stock move
// committed); the form then applies a variant total of 8. Both moves stay: 5 - 2 + 3, and the
// rebuild finds the balance its movement explains.
TEST_F(SatelitesLivroTest, VariantTotalBesideATillSaleLeavesNoDivergence)
{
    produtoComSaldo(30, "CAMISA", 5);
    TGradeProduto grade(*dados, *estoque, 30);
    for (int q : {3, 5}) {
        TLinhaGrade l;
        l.tamanho = QString::number(q);
        l.qtd = q;
        grade.Gravar(l);
    }
    dados->Commit();
    auto r = linha(30);
    // The form's view of the balance, taken before the till moves it.
    const double lido = r->Numero("QTD_ATUAL");
    ASSERT_DOUBLE_EQ(lido, 5);

    auto caixa = OutraConexao();
    {
        TDMEstoque estoqueCaixa(caixa.get());
        // The ledger explains the balance from the sale's rows, while AtualizaEstoque moves the
        // balance itself. Both belong to the till's sale and are committed together; one without
        // the other would be reported as a divergence.
        caixa->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO) "
                       "VALUES (1, 1, 'F', '2026-03-10')");
        caixa->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
                       "VALUES (1, 1, 1, 30, 2, 10, 20)");
        estoqueCaixa.AtualizaEstoque(30, 2, 0, "S", "R", true);
        caixa->Commit();
    }

    EXPECT_DOUBLE_EQ(grade.AplicarTotalAoProduto(lido), 3);
    EXPECT_DOUBLE_EQ(saldo(30), 6);
    // The ledger arrives at the balance on its own: opening entry 5, sale -2, variant difference
    // +3, which is 6.
    EXPECT_EQ(TLivroEstoque(*dados).Movimento(TSaldoEstoque::Real, 30).toString(3), "6.000");
    EXPECT_TRUE(divergentes().empty());
    // The till sells again after the total was applied: still no divergence.
    caixa->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO) "
                   "VALUES (2, 1, 'F', '2026-03-10')");
    caixa->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
                   "VALUES (2, 2, 1, 30, 1, 10, 10)");
    // 6 - 1 = 5. Applying the variant total left nothing behind that would distort a later sale.
    TDMEstoque(caixa.get()).AtualizaEstoque(30, 1, 0, "S", "R", true);
    caixa->Commit();
    EXPECT_DOUBLE_EQ(saldo(30), 5);
    EXPECT_TRUE(divergentes().empty());
}

// The automatic grid, grouped with the parent's balance following, and as separate products:
// the rebuild afterwards changes nothing.
TEST_F(SatelitesLivroTest, AutomaticGridLeavesNoDivergence)
{
    // The opening 4 has its entry, so the three sizes of 12 bring both the balance and the entries
    // to 40.
    produtoComSaldo(50, "SAPATO", 4);
    auto r = linha(50);
    TGradeAutomatica g(*dados, *estoque, *r);
    TGradeAutomatica::TParametros p;
    p.tamanhoInicial = 37;
    p.tamanhoFinal = 39;
    p.saldoPadrao = 12;
    dialogos->respostas = {1};
    ASSERT_TRUE(g.Gerar(p));
    EXPECT_DOUBLE_EQ(saldo(50), 40);
    EXPECT_TRUE(divergentes().empty());
    // The preview of a rebuild finds 0 products to change, which checks the result a second way.
    EXPECT_EQ(TLivroEstoque(*dados).Previa(TSaldoEstoque::Real).produtos, 0);

    // An opening balance of 0 still gets an entry, with quantity 0. The sizes become products of
    // their own, so product 60 is expected to stay unchanged.
    produtoComSaldo(60, "CHINELO", 0);
    auto c = linha(60);
    TGradeAutomatica gi(*dados, *estoque, *c);
    TGradeAutomatica::TParametros pi;
    pi.tipoGrade = TGradeAutomatica::TTipoGrade::Individual;
    pi.tipoTamanho = TGradeAutomatica::TTipoTamanho::Roupa;
    pi.tamanhosRoupa = "P,M,G";
    pi.saldoPadrao = 5;
    QList<int> novos;
    ASSERT_TRUE(gi.Gerar(pi, &novos));
    ASSERT_EQ(novos.size(), 3);
    // Each new product starts with the standard balance, backed by an entry, so the ledger accepts
    // products that did not exist before.
    for (int n : novos) EXPECT_DOUBLE_EQ(saldo(n), 5) << n;
    EXPECT_TRUE(divergentes().empty());
    // Runs the rebuild itself and not just the preview; the 0 returned means that it had no
    // balance to correct.
    EXPECT_EQ(TLivroEstoque(*dados).Reconstruir(TSaldoEstoque::Real), 0);
}

} // namespace
