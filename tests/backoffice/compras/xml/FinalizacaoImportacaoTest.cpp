// "F3 · Finalizar": the staged note becomes a purchase with its items, stock moves and links, in one
// transaction.
#include "backoffice/compras/FinalizacaoImportacao.h"
#include "backoffice/compras/VinculoItens.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/compras/ImportacaoTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace comprateste;
using notafornecedor::C;
using notafornecedor::Item;
using notafornecedor::Nota;

namespace {

// Arguments: database, staged note, item after which the process dies (SIGKILL, as a power cut
// leaves it). Finalises the staged note as the import screen of terminal CAIXA01 would.
const bool g_filhoFinalizacao = testsupport::RegistrarFilho(QStringLiteral("finalizacao-morta"), [](const QStringList& a) {
    // The child starts with nothing of the fixture, so it has to install its own scripted dialogs
    // before any service asks for one.
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    QString erro;
    std::unique_ptr<TDados> d = testsupport::ConectarBanco(a.value(0), &erro);
    // Exit code 2 means that the database could not be opened. It differs from 3 at the end, so
    // the parent's failure message tells the two apart.
    if (!d) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    // Company and user must be the ones the parent works under, because the child finalises a note
    // that was staged by that session.
    d->idEmpresa = 1;
    d->idUsuario = 1;
    d->AbreEmpresa();
    TTabelasCompras tabelas(*d);
    TCustoStaging staging(*d, &tabelas);
    TImportacaoXml importacao(*d, staging, tabelas, QStringLiteral("CAIXA01"));
    // Opens the staging by the master id passed in, without importing again: the parent has
    // already committed the rows.
    staging.Abrir(a.value(1).toInt());
    TFinalizacaoImportacao f(*d, staging, importacao);
    const int ultimo = a.value(2).toInt();
    // The hook compares the item number it receives with the third argument. With "0" the process
    // dies at the hook of the first item, when part of the purchase has been written and the
    // transaction is still open.
    f.AposItem = [ultimo](int item) {
        // SIGKILL cannot be caught, so no destructor, catch block or rollback of this process
        // runs. Undoing the work is left entirely to the database.
        if (item == ultimo) std::raise(SIGKILL);
    };
    try {
        f.Finalizar();
        // Reached when the hook matched no item. The text and the exit code 3 below then show the
        // parent that the run did not end in the kill it expects.
        std::fprintf(stderr, "finalizou sem morrer\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 3;
});

// Tests on this fixture usually follow one path: ligar() records which local product a supplier
// code stands for, importar() stages a note, finalizar() turns the staging into a purchase, and
// the tables are then read back. The base fixture supplies the connection, the staging, the
// importer and the scripted dialogs.
class Finalizacao : public ImportacaoTeste
{
protected:
    void SetUp() override
    {
        ImportacaoTeste::SetUp();
        // Gives person 50 the CNPJ that the sample notes carry as issuer. The import then
        // recognises this supplier instead of creating another, and the links stored under
        // supplier 50 apply.
        exec("UPDATE PESSOA SET CNPJ = '12.345.678/0001-95' WHERE CODIGO = 50");
        // The products must belong to company 1, under which the links are stored and the
        // purchases are written.
        exec("UPDATE PRODUTO SET EMPRESA = 1");
        dados->Commit();
    }
    void ligar(const char* cProd, int produto)
    {
        // QTD_E and QTD_S of 1 make a one to one factor: 10 units on the note become 10 in stock.
        exec("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_S, QTD_E, QTD_S) "
             "VALUES (1, 50, ?, ?, 'UN', 1, 1)",
             {QString::fromLatin1(cProd), produto});
        dados->Commit();
    }
    // Rice (product 1) x10 at 2.50 and beans (product 5) x4 at 8.00, both linked.
    Nota nota(const char* numero = "123")
    {
        // The total is 10 x 2.50 + 4 x 8.00 = 57.00, which the purchase header is checked against.
        Nota n;
        n.numero = QString::fromLatin1(numero).toInt();
        n.itens = {item("ARZ", "ARROZ", 2.5, 10), item("FJO", "FEIJAO", 8, 4)};
        return n;
    }
    TResultadoFinalizacaoXml finalizar(Currency margem = {}, std::function<void(int)> aposItem = {})
    {
        // A new finaliser is built for each call, so two runs in one test share nothing but the
        // staging and the database.
        TFinalizacaoImportacao f(*dados, *staging, *importacao, margem);
        f.AposItem = std::move(aposItem);
        return f.Finalizar();
    }
    int compras() { return linhas("COMPRA"); }
};

} // namespace

TEST_F(Finalizacao, NotaViraCompraComEstoqueKardexEVinculos)
{
    ligar("ARZ", 1);
    ligar("FJO", 5);
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    const TResultadoFinalizacaoXml r = finalizar();
    ASSERT_EQ(r.Fim, TFimFinalizacaoXml::Gravada);
    EXPECT_FALSE(r.Reprocessada);
    QSqlQuery c = dados->Executa("SELECT STATUS, LEUXML, NR_NOTA, FORNECEDOR, TOTAL, CHAVE, XML FROM COMPRA WHERE ID = ?", {r.Compra});
    ASSERT_TRUE(c.next());
    // The import leaves the purchase in status 'A'. Turning it into 'F' is a later step, done by
    // the purchase editor's own finalisation.
    EXPECT_EQ(c.value(0).toString().trimmed(), "A");
    EXPECT_EQ(c.value(1).toString().trimmed(), "S");
    EXPECT_EQ(c.value(2).toString().trimmed(), "123");
    EXPECT_EQ(c.value(3).toInt(), 50);
    // 25.00 of rice plus 32.00 of beans.
    EXPECT_EQ(Currency::fromVariant(c.value(4)), C("57"));
    // An NF-e access key has 44 digits, so the size shows that the whole key was stored.
    EXPECT_EQ(c.value(5).toString().size(), 44);
    EXPECT_TRUE(c.value(6).toString().contains("<nfeProc"));
    EXPECT_EQ(estoque(1), C("10"));
    EXPECT_EQ(estoque(5), C("4"));
    // Comparing the full list also proves that there is a single movement: a second entry for the
    // same item would fail here even if the stock figure were right.
    EXPECT_EQ(kardex(1), QStringList({QStringLiteral("E 10.0 | COMPRA %1 | Entrada da nota 123").arg(r.Compra)}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA_ITENS WHERE FK_COMPRA = ?", {r.Compra}).toInt(), 2);
    // The purchase item carries the entry CFOP, converted from the supplier's outgoing code during
    // the import.
    EXPECT_EQ(valor("SELECT CFOP FROM COMPRA_ITENS WHERE FK_COMPRA = ? AND FK_PRODUTO = 1", {r.Compra}).toString().trimmed(), "1102");
    EXPECT_EQ(valor("SELECT QTD_S FROM XMLPRODUTO WHERE ID_PRODUTO_FORN = 'ARZ'").toInt(), 1);
}

TEST_F(Finalizacao, VerificacoesAntesDeGravarNaoEscrevemNada)
{
    ligar("ARZ", 1);
    ligar("FJO", 5);
    // Every case takes a note that could be finalised and breaks one condition. The preparation
    // runs after the import, since a new import rebuilds the staging and would wipe the change
    // out.
    const struct
    {
        const char* nome;
        std::function<void()> preparar;
        TFimFinalizacaoXml fim;
        const char* texto;
    } casos[] = {
        {"sem CFOP", [this] { staging->DefinirCabecalho("CFOP", QString()); }, TFimFinalizacaoXml::SemCFOP,
         "Informe o CFOP de entrada antes de finalizar."},
        {"nota finalizada com outra chave",
         [this] {
             // Same number and supplier as the staged note, status 'F', but another key. It is
             // therefore a different purchase that blocks this one, not an earlier run of the same
             // note to be reprocessed.
             exec("INSERT INTO COMPRA (ID, EMPRESA, STATUS, NR_NOTA, FORNECEDOR, CHAVE) VALUES (900, 1, 'F', '123', 50, "
                  "'35000000000000000000000000000000000000000000')");
             dados->Commit();
         },
         TFimFinalizacaoXml::NotaJaLancada, "Já existe uma compra lançada com este número de nota para este fornecedor."},
        {"item sem vinculo",
         [this] {
             // Takes the product off the second line alone; the first stays linked. One unlinked
             // line is enough to refuse the whole note.
             staging->Definir(1, "ID_PRODUTO_LOC", QVariant());
             staging->Gravar(1);
         },
         TFimFinalizacaoXml::ItensSemVinculo,
         "Ainda há itens sem produto vinculado. Vincule ou cadastre todos antes de finalizar a nota."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Purchase 900 of the second case would otherwise still be there in the third, with the
        // same number and supplier as the note being finalised.
        exec("DELETE FROM COMPRA");
        dados->Commit();
        ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
        c.preparar();
        // Clears what the import may have recorded, so that entry 0 below is the first dialog of
        // the finalisation.
        dialogos->registros.clear();
        // The count is compared with its value before the call, not with zero, because the second
        // case has already inserted a purchase of its own.
        const int antes = compras();
        EXPECT_EQ(finalizar().Fim, c.fim);
        EXPECT_EQ(compras(), antes);
        ASSERT_FALSE(dialogos->registros.isEmpty());
        EXPECT_EQ(dialogos->registros[0].texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(estoque(1), C("0"));
    }
}

TEST_F(Finalizacao, FinalizarDuasVezesReprocessaSemDobrarOEstoque)
{
    ligar("ARZ", 1);
    ligar("FJO", 5);
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    const int primeira = finalizar().Compra;
    // Stages the same note once more, as an operator who reads the file again would.
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    const TResultadoFinalizacaoXml r = finalizar();
    EXPECT_TRUE(r.Reprocessada);
    EXPECT_EQ(r.Compra, primeira);
    EXPECT_EQ(compras(), 1);
    // 10 in, 10 out, 10 in: the stock ends at 10. Without the reversal it would be 20.
    EXPECT_EQ(estoque(1), C("10"));
    // The history keeps all three movements. The first entry is not deleted but offset by an 'S'
    // movement under its own document name, and then entered again.
    EXPECT_EQ(kardex(1), QStringList({QStringLiteral("E 10.0 | COMPRA %1 | Entrada da nota 123").arg(primeira),
                                      QStringLiteral("S 10.0 | REPROC.COMPRA %1 | Refinalizacao da nota 123").arg(primeira),
                                      QStringLiteral("E 10.0 | COMPRA %1 | Entrada da nota 123").arg(primeira)}));
    // Two items and not four: the old items are replaced, not added to.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA_ITENS WHERE FK_COMPRA = ?", {primeira}).toInt(), 2);
}

TEST_F(Finalizacao, CompraCanceladaNaoEReaproveitada)
{
    ligar("ARZ", 1);
    ligar("FJO", 5);
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    const int cancelada = finalizar().Compra;
    // Changing the status by SQL moves no stock, so the next statement zeroes it by hand. The 10
    // checked at the end can then come from the second finalisation alone; otherwise the figure
    // would be 20.
    exec("UPDATE COMPRA SET STATUS = 'C' WHERE ID = ?", {cancelada});
    exec("UPDATE PRODUTO SET QTD_ATUAL = 0");
    dados->Commit();
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    const TResultadoFinalizacaoXml r = finalizar();
    ASSERT_EQ(r.Fim, TFimFinalizacaoXml::Gravada);
    // A cancelled purchase does not count as an earlier run of the note: a new id is created, and
    // the result is not marked as reprocessed.
    EXPECT_NE(r.Compra, cancelada);
    EXPECT_FALSE(r.Reprocessada);
    EXPECT_EQ(valor("SELECT STATUS FROM COMPRA WHERE ID = ?", {cancelada}).toString().trimmed(), "C");
    // The cancelled purchase keeps its two items, so the new run has neither moved nor deleted
    // them.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA_ITENS WHERE FK_COMPRA = ?", {cancelada}).toInt(), 2);
    EXPECT_EQ(estoque(1), C("10"));
}

TEST_F(Finalizacao, FalhaNoMeioNaoDeixaCompraNemEstoqueEGuardaOStaging)
{
    ligar("ARZ", 1);
    ligar("FJO", 5);
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    const int master = staging->Master();
    // The hook throws at item 0, with the second item still to come. The exception has to reach
    // the caller after the work is undone, not be turned into a result code.
    EXPECT_THROW(finalizar({}, [](int item) {
                     if (item == 0) throw EFiscException(QStringLiteral("falha simulada"));
                 }),
                 EFiscException);
    EXPECT_EQ(compras(), 0);
    EXPECT_EQ(linhas("COMPRA_ITENS"), 0);
    EXPECT_EQ(estoque(1), C("0"));
    EXPECT_TRUE(kardex(1).isEmpty());
    // These two are the links made by ligar() at the start, committed before the finalisation, so
    // the rollback must leave them alone.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XMLPRODUTO").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XML_DETAIL WHERE FK_XML_MASTER = ?", {master}).toInt(), 2);
    // The same staging finalises afterwards.
    EXPECT_EQ(finalizar().Fim, TFimFinalizacaoXml::Gravada);
    // Exactly 10: nothing of the failed attempt was left behind to be added to this one.
    EXPECT_EQ(estoque(1), C("10"));
}

// The finalising process killed after its first item: no purchase, no stock, no link, the staging
// kept; the same note finalises afterwards.
TEST_F(Finalizacao, ProcessoMortoNoMeioNaoDeixaNada)
{
    ligar("ARZ", 1);
    ligar("FJO", 5);
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    // Both values are read while this process still has its connection; they are needed after it
    // is gone.
    const int master = staging->Master();
    const int vinculos = valor("SELECT COUNT(*) FROM XMLPRODUTO").toInt();
    // Torn down in reverse order of dependence: the importer refers to the staging and the tables,
    // the staging to the tables, and all of them to the connection.
    importacao.reset();
    staging.reset();
    tabelas.reset();
    // The global pointer is cleared first, so that it does not point to a destroyed object.
    Dados = nullptr;
    dados.reset(); // no attachment of this process while the child works and dies

    QProcess filho;
    // Merges stderr into stdout, so that the message printed by the child appears in the assertion
    // below if it ends in another way.
    filho.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test program again. The arguments select the registered child routine and
    // give it the database file, the master id and item 0 as the point of death.
    filho.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(QStringLiteral("finalizacao-morta"), {arquivo, QString::number(master), "0"}));
    ASSERT_TRUE(filho.waitForFinished(120000));
    // CrashExit is what Qt reports for a process ended by a signal. Returning 2 or 3 would be a
    // normal exit and fail here, which proves that the child really died inside the finalisation.
    ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.exitCode() << filho.readAll().toStdString();

    // Connects again and repeats the session set-up, as the checks and the second attempt need a
    // company and a user.
    dados = testsupport::ConectarBanco(arquivo);
    ASSERT_TRUE(dados);
    Dados = dados.get();
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    dados->AbreEmpresa();
    EXPECT_EQ(compras(), 0);
    EXPECT_EQ(linhas("COMPRA_ITENS"), 0);
    EXPECT_EQ(estoque(1), C("0"));
    EXPECT_TRUE(kardex(1).isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XMLPRODUTO").toInt(), vinculos);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XML_DETAIL WHERE FK_XML_MASTER = ?", {master}).toInt(), 2);
    // Must come before the staging is used, since the pointers were reset above. The note is then
    // opened by its id, not imported again.
    novaTela();
    staging->Abrir(master);
    EXPECT_EQ(finalizar().Fim, TFimFinalizacaoXml::Gravada);
    EXPECT_EQ(estoque(1), C("10"));
}

TEST_F(Finalizacao, ValorUnitarioComSeisCasasEQuantidadeZero)
{
    ligar("CX", 1);
    ligar("ZERO", 5);
    // One box at 100.00 that the note also expresses as 12 taxable units, so the unit price is 100
    // / 12 = 8.333333 and one box puts 12 in stock.
    auto caixa = item("CX", "ARROZ", 100, 1);
    caixa.uCom = "CX";
    caixa.uTrib = "UN";
    caixa.qTrib = Currency::fromInt(12);
    Nota n;
    n.itens = {caixa, item("ZERO", "FEIJAO", 7, 1)};
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    // An inner quantity of zero makes the line's total quantity zero, which cannot serve as a
    // divisor for the unit price.
    staging->Definir(1, "QUANT_S", 0);
    staging->Gravar(1);
    ASSERT_EQ(staging->Valor(1, "QTD_TOTAL"), C("0"));
    const int compra = finalizar().Compra;
    // Compared as text so that all six decimal places count.
    EXPECT_EQ(valor("SELECT VL_UNITARIO FROM COMPRA_ITENS WHERE FK_COMPRA = ? AND FK_PRODUTO = 1", {compra}).toString(),
              "8.333333");
    // With a total quantity of zero the price stays at the note's 7.00.
    EXPECT_EQ(moeda("SELECT VL_UNITARIO FROM COMPRA_ITENS WHERE FK_COMPRA = ? AND FK_PRODUTO = 5", {compra}), C("7"));
    EXPECT_EQ(estoque(1), C("12"));
}

TEST_F(Finalizacao, AjustesDeCustoEPrecoConformeEmpresaEMargemDaNota)
{
    ligar("ARZ", 1);
    ligar("FJO", 5);
    // AJUSTA_PC follows the company's cost setting. AJUSTA_PV follows its sale price setting
    // unless the note brings a margin: with that setting at 'N', margin 0 gives 'N' but margin 30
    // gives 'S'.
    const struct
    {
        const char* impCusto;
        const char* atualizaVenda;
        const char* margem;
        const char* pc;
        const char* pv;
    } casos[] = {{"N", "S", "0", "N", "S"}, {"S", "N", "0", "S", "N"}, {"S", "N", "30", "S", "S"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.impCusto) + c.atualizaVenda + c.margem);
        empresa(QStringLiteral("NT_COMPRA_IMP_CUSTO = '%1', ATUALIZA_PR_VENDA = '%2'")
                    .arg(QLatin1String(c.impCusto), QLatin1String(c.atualizaVenda)));
        // The same note would be reprocessed into the purchase of the preceding case, so that
        // purchase is removed, items before header.
        exec("DELETE FROM COMPRA_ITENS");
        exec("DELETE FROM COMPRA");
        dados->Commit();
        ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
        const int compra = finalizar(C(c.margem)).Compra;
        EXPECT_EQ(valor("SELECT AJUSTA_PC FROM COMPRA WHERE ID = ?", {compra}).toString().trimmed(), c.pc);
        EXPECT_EQ(valor("SELECT AJUSTA_PV FROM COMPRA WHERE ID = ?", {compra}).toString().trimmed(), c.pv);
    }
}

TEST_F(Finalizacao, AvisoDeCaixaFechadaVoltarECorrigirNaoGrava)
{
    // The link gives the box a factor of 1, so a unit "CX" at 120.00 would enter as a single
    // piece. That is the situation the warning is about.
    ligar("CX9", 1);
    auto caixa = item("CX9", "SABAO", 120, 1);
    caixa.uCom = "CX";
    Nota n;
    n.itens = {caixa};
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    ASSERT_TRUE(staging->LinhaEntraComoEmbalagem(0));
    // The staged line already holds its product, so the note can still reach the warning. With the
    // link table emptied, the zero at the end shows that backing out wrote no link.
    exec("DELETE FROM XMLPRODUTO");
    dados->Commit();
    dialogos->respostas = {0}; // "Voltar e corrigir"
    EXPECT_EQ(finalizar().Fim, TFimFinalizacaoXml::VoltouParaCorrigir);
    EXPECT_EQ(compras(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XMLPRODUTO").toInt(), 0);
}

TEST_F(Finalizacao, ProdutoEmGradeEntraNaLinhaEscolhida)
{
    Nota n;
    n.itens = {item("CAM", "CAMISETA M", 10, 3)};
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    // Linking is done here under the product right, which the session has to hold first.
    dados->vLiberaProduto = true;
    TVinculoItens v(*dados, *staging, *tabelas);
    QVector<int> perguntados;
    // Stands in for the grid picker: records which product it was asked about and answers with
    // grid row 21.
    v.EscolherGrade = [&perguntados](int produto) {
        perguntados << produto;
        return 21;
    };
    ASSERT_TRUE(v.Vincular(0, 2, 0, C("30")));
    // Asked once, for product 2.
    EXPECT_EQ(perguntados, QVector<int>({2}));
    EXPECT_EQ(staging->Campo(0, "FK_GRADE_PRODUTO").toInt(), 21);
    ASSERT_EQ(finalizar().Fim, TFimFinalizacaoXml::Gravada);
    // The 3 units of the note land on the chosen grid row.
    EXPECT_EQ(grade(21), C("3"));
}

TEST_F(Finalizacao, STRetidoDaNotaVaiParaOProdutoSoNaFinalizacao)
{
    ligar("ST1", 1);
    auto st = item("ST1", "ARROZ", 10, 2);
    st.cEAN = "7891234500014";
    st.cst = TCSTIcms::cst60;
    st.pST = C("18");
    // The retained ST base is that of the whole line: 30.00 for 2 units, hence 15.00 per unit on
    // the product.
    st.vBCSTRet = C("30");
    st.vICMSSTRet = C("5.4");
    Nota n;
    n.itens = {st};
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    // After the import the product must still be untouched; null and zero both count as that.
    EXPECT_TRUE(valor("SELECT PST_RET FROM PRODUTO WHERE CODIGO = 1").isNull() || moeda("SELECT PST_RET FROM PRODUTO WHERE CODIGO = 1").isZero());
    ASSERT_EQ(finalizar().Fim, TFimFinalizacaoXml::Gravada);
    EXPECT_EQ(moeda("SELECT PST_RET FROM PRODUTO WHERE CODIGO = 1"), C("18"));
    EXPECT_EQ(moeda("SELECT VBCSTRET FROM PRODUTO WHERE CODIGO = 1"), C("15"));
}
