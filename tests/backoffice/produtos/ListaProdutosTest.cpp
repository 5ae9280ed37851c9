/*
 * Drives the product list, the search dialog, the background search of serials and the simple
 * registries against a test database. The fixture seeds the rows, fixes the clock and points the
 * global Dados at its own data module, so results can be compared with known codes and dates.
 * Questions get their answers from dialogos->respostas, filled before the call, and the texts
 * shown are read back from dialogos->registros. Rights are read by CarregarDireitos, so a test
 * that changes PEMISSOES calls it again before the next action. Lists are compared as joined
 * codes, which checks their order as well as their content.
 */
#include "backoffice/produtos/CadastroProduto.h"
#include "backoffice/produtos/ListaProdutos.h"
#include "backoffice/produtos/PesquisaProduto.h"
#include "backoffice/produtos/RegistrosSimples.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <iostream>
#include <optional>

using testsupport::BancoTeste;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The answers of a question (its buttons "Não", "Sim").
constexpr int NAO = 0;
constexpr int SIM = 1;

class ProdutosTeste : public BancoTeste
{
protected:
    // Kept in an optional so that SetUp can start the replacement of the environment and TearDown
    // can end it at a set point, before the base class cleans up.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // The global is borrowed from the fixture's own pointer and is set back to null in
        // TearDown, before the base class ends.
        Dados = dados.get();
        // The clock stands at 10 March 2026, 09:00. The duplicate test relies on it when it
        // expects that day as the registration date.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT, CFOP, CSOSN, CST_ICMS, CST_SAIDA, CST_ENTRADA, "
             "ALIQ_ICMS, AUTOPECAS, PESQUISA_POR_PARTE, CCLASSTRIB) VALUES (1, 'Loja', 'LOJA UM', 'SP', 1, '5102', "
             "'102', '41', '49', '70', 0, '', 'N', '')");
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (2, 'Filial', 'FILIAL DOIS', 'SP')");
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'BEBIDAS')");
        exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'NESTLE')");
        exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE')");
        exec("INSERT INTO IBPT (CODIGO, DESCRICAO) VALUES ('22011000', 'AGUAS MINERAIS')");
        // The rows are picked to sit on borders: 11 has 789 inside its barcode but not at the
        // start, and costs one cent less than 10; 12 has an apostrophe in its name; 13 is
        // inactive; 14 belongs to company 2. Changing one of them shifts the expected lists and
        // counts of several tests.
        const struct
        {
            int codigo;
            const char *descricao, *barra, *preco, *ativo;
            int empresa;
        } produtos[] = {
            {10, "CAFE TORRADO 500G", "7891000100103", "10.50", "S", 1},
            {11, "PO DE CAFE", "1789100000000", "10.49", "S", 1},
            {12, "O'BRIEN CHA", "7893000300305", "25.00", "S", 1},
            {13, "CAFE SOLUVEL", "7894000400406", "12.00", "N", 1},
            {14, "CAFE DA FILIAL", "7895000500507", "9.00", "S", 2},
        };
        // Product 10 alone gets a scale prefix and a wholesale barcode. The duplicate test needs
        // them filled in the source to show that the copy leaves them out.
        for (const auto& p : produtos)
            exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, REFERENCIA, PR_VENDA, PR_CUSTO, ATIVO, EMPRESA, "
                 "GRUPO, FK_MARCA, UNIDADE, QTD_ATUAL, DT_CADASTRO, NCM, PREFIXO_BALANCA, COD_BARRA_ATACADO) VALUES "
                 "(?, ?, ?, ?, ?, 5, ?, ?, 1, 1, 'UN', 7, '2026-01-05', '22011000', ?, ?)",
                 {p.codigo, p.descricao, p.barra, QStringLiteral("REF%1").arg(p.codigo), p.preco, p.ativo, p.empresa,
                  p.codigo == 10 ? QVariant(QStringLiteral("2000010")) : QVariant(),
                  p.codigo == 10 ? QVariant(QStringLiteral("1789100010010")) : QVariant()});
        // The signed-in user with every right on the screens of this area.
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'SUPERVISOR')");
        // Incremented before use, so the four screens get codes 901 to 904, and the same value
        // links the permission row to its screen.
        int tela = 900;
        for (const char* t : {"MnProdutos", "MnGrupo", "MnMarca", "MnUnidades"}) {
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (?, ?, ?)", {++tela, t, t});
            exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                 "VALUES (1, ?, 'S', 'S', 'S', 'S')",
                 {tela});
        }
        dados->Commit();
        // AbreEmpresa takes no argument, so the company id is put in place before the call.
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->vUsuario = "SUPERVISOR";
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
    }
    void TearDown() override
    {
        // The recorded dialogs are printed only for a failed test, where they often tell which
        // refusal or question stopped the action.
        if (HasFailure())
            for (const auto& r : dialogos->registros) std::cerr << "dialogo: " << r.texto.toStdString() << "\n";
        // TDMEstoque was built on the raw pointer of dados, so it has to go before the base class
        // tears the database down.
        estoque.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    // A null or non-numeric value reads as 0 here, so a result of 0 doesn't tell an empty answer
    // from a real zero.
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // Trimmed so that padding blanks of a fixed-width column don't break a comparison.
    QString texto(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toString().trimmed(); }
    // Keeps the order of the list and gives an empty text for an empty list; products 13 and 10 in
    // that order become "13,10".
    static QString codigos(const TListaProdutos& l)
    {
        QStringList s;
        for (const TLinhaProduto& p : l.Linhas()) s << QString::number(p.codigo);
        return s.join(QLatin1Char(','));
    }
    // Changing the row isn't enough: AbreEmpresa runs again so that the data module takes up the
    // new setting. The tests build their lists after this call.
    void porParte(bool s)
    {
        exec("UPDATE EMPRESA SET PESQUISA_POR_PARTE = ? WHERE CODIGO = 1", {s ? "S" : "N"});
        dados->Commit();
        dados->AbreEmpresa();
    }
    // Counts all matching dialogs since the record was last cleared, not just those of the latest
    // action. Tests that repeat an action clear the record first when they need an exact count.
    int mensagens(const QString& parte) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) ++n;
        return n;
    }
    // A sale of product `produto`.
    void vender(int produto)
    {
        // The sale and its item have fixed codes, so a test can call this once; a second call
        // would insert the same codes again.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO) VALUES (70, 1, 'F')");
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (7001, 70, 1, ?, 1)",
             {produto});
        dados->Commit();
    }
};

// ------------------------------------------------------------------------------------------------
// The list's search

TEST_F(ProdutosTeste, ModosDaListaComOTextoDigitado)
{
    // Some rows pin down matching rules. Mode 6 reads "10,5" as a lowest price of 10.50: 10
    // (10.50) and 12 (25.00) are found, 11 (10.49) is not. With "O'B%" the percent sign is plain
    // text, otherwise O'BRIEN CHA would be found. Mode 11 takes a day and lists its products by
    // description, hence 13, 10, 12, 11.
    struct Caso
    {
        int modo;
        // As the rows for CAFE show, 0 lists active products, 1 inactive ones and 2 both: 10 and
        // 11, then 13, then all three.
        int status;
        // Searches anywhere in the text instead of from its start. CAFE finds "PO DE CAFE" only
        // when this is true, while the barcode search ignores it.
        bool parte;
        const char* texto;
        const char* achados;
    } casos[] = {
        {1, 0, true, "789", "10,12"}, // a barcode from the start, even searching by part
        {3, 0, false, "CAFE", "10"},
        {3, 0, true, "CAFE", "10,11"}, // the other company's product never shows
        {3, 2, true, "CAFE", "13,10,11"},
        {3, 1, false, "CAFE", "13"},
        {6, 0, false, "10,5", "10,12"},
        {3, 0, true, "O'B%", ""},
        {3, 0, true, "' OR 1=1 --", ""},
        {0, 0, false, "11", "11"},
        {11, 2, false, "05/01/2026", "13,10,12,11"},
        {4, 0, false, "NES", "10,11,12"},
    };
    for (const Caso& c : casos) {
        // Set before the list is built, so that the list works with the setting of this case.
        porParte(c.parte);
        TListaProdutos l(*dados);
        l.DefinirModo(c.modo);
        l.DefinirStatus(c.status);
        ASSERT_NO_THROW(l.Localizar(QString::fromUtf8(c.texto))) << c.texto;
        EXPECT_EQ(codigos(l), QString::fromLatin1(c.achados)) << c.modo << " " << c.texto;
        // Texts of one or two characters are left out of this check, since something like "11"
        // could stand in the SQL by chance. For longer ones the statement must not hold the typed
        // text.
        EXPECT_FALSE(l.UltimaConsulta().sql.contains(QString::fromUtf8(c.texto).trimmed()) &&
                     QString::fromUtf8(c.texto).size() > 2)
            << "the typed text is bound";
    }
    // Mode 0 looks for a product code, so a text that isn't a whole number raises a conversion
    // error instead of giving an empty list.
    TListaProdutos l(*dados);
    l.DefinirModo(0);
    EXPECT_THROW(l.Localizar(QStringLiteral("1X")), EConvertError);
}

TEST_F(ProdutosTeste, TitulosAlternamAOrdemEMolduraDaDescricao)
{
    porParte(true);
    TListaProdutos l(*dados);
    // One list object serves all three rounds because the direction lives in its search state. By
    // description 10 ("CAFE TORRADO 500G") comes before 11 ("PO DE CAFE"); the second click on the
    // same title turns that round and the third restores it.
    for (const char* esperado : {"10,11", "11,10", "10,11"}) {
        ASSERT_TRUE(l.Pesquisa().Clicar(TListaProdutos::ModoDaColuna(9)));
        l.Localizar(QStringLiteral("CAFE"));
        EXPECT_EQ(codigos(l), QString::fromLatin1(esperado));
    }
    EXPECT_EQ(l.Pesquisa().Moldura(), u("F6 | Localizar <<Descrição>>"));
    EXPECT_EQ(TListaProdutos::ModoDaColuna(15), -1); // the touch order chooses nothing
}

TEST_F(ProdutosTeste, BuscaVaziaTraz500EGeralDe200Em200)
{
    // Adds codes 1000 to 1519, 520 active products. With 10, 11 and 12 of the seed the company has
    // 523, enough to pass both the limit of 500 and two full pages of 200.
    exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 520) DO BEGIN "
         "INSERT INTO PRODUTO (CODIGO, DESCRICAO, ATIVO, EMPRESA) VALUES (1000 + :I, 'ITEM ' || LPAD(:I, 4, '0'), "
         "'S', 1); I = I + 1; END END");
    dados->Commit();
    TListaProdutos l(*dados);
    l.Localizar(QString());
    EXPECT_EQ(l.Linhas().size(), size_t(TListaProdutos::kLimite));
    EXPECT_TRUE(l.UltimaConsulta().sql.contains("FETCH FIRST 500 ROWS ONLY"));
    l.Geral();
    EXPECT_EQ(l.Linhas().size(), size_t(200));
    // BuscarMais returns false when nothing is left, which ends the loop. The list grows from 200
    // to 400 and then to 523, as later pages are added to the rows already there.
    while (l.BuscarMais()) {}
    EXPECT_EQ(l.Linhas().size(), size_t(523)); // every active product of the company
    EXPECT_EQ(l.Linhas().front().codigo, 10);
}

TEST_F(ProdutosTeste, IconeDaPromocao)
{
    const QDate hoje(2026, 3, 10);
    // The end date is compared strictly: an end of today gives no icon, tomorrow gives Marca, and
    // yesterday or no date gives Bandeira. A wholesale quantity of 6 gives Marca even without a
    // date.
    struct Caso
    {
        const char* atacado;
        QDate fim;
        TIconePromocao icone;
    } casos[] = {
        {"0", {}, TIconePromocao::Bandeira},
        {"0", hoje, TIconePromocao::Nenhum},
        {"0", hoje.addDays(1), TIconePromocao::Marca},
        {"0", hoje.addDays(-1), TIconePromocao::Bandeira},
        {"6", {}, TIconePromocao::Marca},
    };
    for (const Caso& c : casos) {
        TLinhaProduto l;
        // The result of parse is dereferenced unchecked, so the texts in the table must be valid
        // amounts.
        l.qtdAtacado = *Currency::parse(QString::fromLatin1(c.atacado));
        l.fimPromocao = c.fim;
        EXPECT_EQ(TListaProdutos::IconePromocao(l, hoje), c.icone)
            << c.atacado << " " << c.fim.toString().toStdString();
    }
    EXPECT_EQ(TListaProdutos::OrdensTouch().size(), 126);
}

// ------------------------------------------------------------------------------------------------
// Delete, New, Duplicate, Clone

TEST_F(ProdutosTeste, ExcluirProdutoVendidoRecusadoComOuSemChaveEstrangeira)
{
    vender(10);
    // The round with the foreign key has to come first, because the key is gone once the second
    // round removes it. The same refusal in both shows that the sale is found without help from
    // the database constraint.
    for (bool semChave : {false, true}) {
        if (semChave) testsupport::SemChaveEstrangeira(*dados, "VENDAS_DETALHE", "FK_VENDAS_DETALHE_PRODUTO");
        TListaProdutos l(*dados);
        l.CarregarDireitos();
        // Cleared in each round, so that the count of 1 below belongs to this attempt alone.
        dialogos->registros.clear();
        dialogos->respostas = {SIM};
        // The callback stands for the supervisor's approval. It approves here, which leaves the
        // sale as the reason for the refusal.
        EXPECT_FALSE(l.Excluir(10, [] { return true; }));
        EXPECT_EQ(mensagens(u("O produto possui movimentações e não pode ser excluído!")), 1);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO WHERE CODIGO = 10"), 1);
    }
    // An unsold product goes with its own rows; without the supervisor nothing happens.
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO) VALUES (1, 11, 'M')");
    exec("INSERT INTO PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO, ULTIMO_PRECO) VALUES (1, 11, 9)");
    dados->Commit();
    TListaProdutos l(*dados);
    l.CarregarDireitos();
    dialogos->respostas = {SIM};
    EXPECT_FALSE(l.Excluir(11, [] { return false; }));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO WHERE CODIGO = 11"), 1);
    dialogos->respostas = {SIM};
    EXPECT_TRUE(l.Excluir(11, [] { return true; }));
    // Counts can't be negative, so a sum of 0 proves that each of the three tables has lost its
    // rows of product 11.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO WHERE CODIGO = 11") +
                  contar("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = 11") +
                  contar("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = 11"),
              0);
    // Without the delete right nothing is asked.
    exec("UPDATE PEMISSOES SET EXCLUIR = 'N'");
    dados->Commit();
    l.CarregarDireitos();
    // Without this the questions of the earlier attempts would still be on record and the check
    // for no dialog would fail.
    dialogos->registros.clear();
    EXPECT_FALSE(l.Excluir(12, [] { return true; }));
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(ProdutosTeste, NovoComOsPadroesDaLista)
{
    TCadastroProduto cad(*dados, *estoque);
    // Novo opens the blank row first; PrepararNovo then writes the defaults into that row, so the
    // two calls can't be swapped.
    cad.Novo();
    TListaProdutos(*dados).PrepararNovo(cad);
    const TEditorRegistro& r = cad.Linha();
    EXPECT_EQ(r.Inteiro("TEMPO_ESPERA"), 1);
    EXPECT_EQ(r.Numero("QTD_MIN"), 1.0);
    EXPECT_EQ(r.Texto("ORDEM_TOUCH"), "A");
    EXPECT_EQ(r.Texto("TIPO"), "00-MERCADORIA PARA REVENDA");
    EXPECT_EQ(r.Texto("CCLASSTRIB"), "000001");
    EXPECT_EQ(r.Texto("CST_IBS_CBS"), "000");
    EXPECT_EQ(r.Texto("CFOP"), "5102");
    EXPECT_EQ(r.Inteiro("EMPRESA"), 1);
}

TEST_F(ProdutosTeste, DuplicataTemCodigoNovoSemCodigosDeBarrasEstoqueZeroEDataDeHoje)
{
    // A source whose tax data the validator takes.
    exec("UPDATE PRODUTO SET CSOSN = '102', CFOP = '5102', CSTICMS = '41', CSTS = '49', CSTE = '70', ORIGEM = 0, "
         "CST_IBS_CBS = '000', CCLASSTRIB = '000001' WHERE CODIGO = 10");
    dados->Commit();
    TListaProdutos l(*dados);
    {
        // Cancelled: no new product.
        TCadastroProduto cad(*dados, *estoque);
        ASSERT_TRUE(l.PrepararDuplicata(10, cad));
        // Closing without Gravar must leave the table as it was: the five seeded products.
        cad.Fechar();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO"), 5);
    }
    TCadastroProduto cad(*dados, *estoque);
    ASSERT_TRUE(l.PrepararDuplicata(10, cad));
    cad.Define("CST_IBS_CBS", "000");
    cad.Define("CCLASSTRIB", "000001");
    dialogos->respostas = {SIM, SIM, SIM};
    ASSERT_TRUE(cad.Gravar());
    // After a successful Gravar the code of the new product is found in vCodProduto, and the
    // checks below read the stored row by it.
    const int novo = dados->vCodProduto;
    EXPECT_GT(novo, 0);
    EXPECT_NE(novo, 10);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO"), 6);
    const QVariantList p{novo};
    EXPECT_EQ(texto("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = ?", p), "CAFE TORRADO 500G");
    EXPECT_EQ(texto("SELECT REFERENCIA FROM PRODUTO WHERE CODIGO = ?", p), "REF10");
    // The copy doesn't take the barcode of product 10; the column holds this fixed text instead.
    EXPECT_EQ(texto("SELECT CODBARRA FROM PRODUTO WHERE CODIGO = ?", p), "SEM GTIN");
    // COALESCE makes null and empty equal, so a lone separator means that both the wholesale
    // barcode and the scale prefix are blank.
    EXPECT_EQ(texto("SELECT COALESCE(COD_BARRA_ATACADO, '') || '|' || COALESCE(PREFIXO_BALANCA, '') FROM PRODUTO "
                    "WHERE CODIGO = ?",
                    p),
              "|");
    // The source has 7 in stock and the copy starts at zero, while the price of 10.50 checked
    // further down is carried over.
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", p)), Currency());
    EXPECT_EQ(dados->Valor("SELECT DT_CADASTRO FROM PRODUTO WHERE CODIGO = ?", p).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = ?", p)),
              *Currency::parse("10.50"));
    EXPECT_FALSE(l.PrepararDuplicata(999, cad));
}

TEST_F(ProdutosTeste, ClonarGeralDuasVezesCopiaCadaProdutoUmaVez)
{
    TListaProdutos l(*dados);
    l.CarregarDireitos();
    // Without the supervisor: nothing.
    dialogos->respostas = {SIM};
    // The return value tells two cases apart: -1 means that the cloning didn't take place, 0 that
    // it ran and found nothing new to copy.
    EXPECT_EQ(l.Clonar(2, [] { return false; }), -1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = 2"), 1);
    for (int vez = 0; vez < 2; ++vez) {
        dialogos->respostas = {SIM, SIM};
        // Company 1 has four products, the inactive 13 among them, so the first round copies 4.
        // The second finds them all in company 2 and copies none, leaving 1 + 4 = 5 there.
        EXPECT_EQ(l.Clonar(2, [] { return true; }), vez == 0 ? 4 : 0);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = 2"), 5);
    // Copies arrive with price and stock at zero. The one row that matches is 14, which company 2
    // had from the start with a price of 9.00 and a stock of 7.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = 2 AND (PR_VENDA <> 0 OR QTD_ATUAL <> 0)"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = 1"), 4); // the source stays
    EXPECT_GE(mensagens("Produtos Clonados com Sucesso!\rEmpresa Atual: FILIAL DOIS"), 1);
    // "Não" copies nothing.
    dialogos->respostas = {NAO};
    EXPECT_EQ(l.Clonar(2, [] { return true; }), -1);
    EXPECT_EQ(mensagens(u("Operação cancelada. Nenhum produto foi duplicado.")), 1);
    // Without the insert right nothing is asked.
    exec("UPDATE PEMISSOES SET INCLUIR = 'N'");
    dados->Commit();
    l.CarregarDireitos();
    EXPECT_EQ(l.Clonar(2, [] { return true; }), -1);
}

// ------------------------------------------------------------------------------------------------
// Serials

TEST_F(ProdutosTeste, SoAUltimaDeVinteBuscasDeSeriaisChegaAGrade)
{
    exec("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) VALUES (1, 10, 'SN-AAA')");
    exec("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) VALUES (2, 12, 'SN-BBB')");
    dados->Commit();
    TBuscaSeriais b(*dados);
    QStringList chegadas;
    // Called once for each search that is delivered, so the number of entries in chegadas shows
    // how many searches got through and not just what the last one found.
    b.AoConcluir = [&](const std::vector<TLinhaSerial>& l) {
        QStringList s;
        for (const TLinhaSerial& x : l) s << x.numeroSerie;
        chegadas << s.join(QLatin1Char(','));
    };
    QElapsedTimer t;
    t.start();
    // These nineteen would each give SN-AAA. Only the last search, whose text fits the name of
    // product 12, may report.
    for (int i = 0; i < 19; ++i) b.Pesquisar(QStringLiteral("CAFE"));
    b.Pesquisar(QStringLiteral("O'B"));
    // Starting them never waited for the database.
    EXPECT_LT(t.elapsed(), 2000);
    b.Aguardar();
    // Lets the event loop run after the wait, so that a result queued for this thread reaches the
    // callback before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(chegadas, QStringList{"SN-BBB"});
}

TEST_F(ProdutosTeste, BuscaDeSeriaisFechadaComPesquisaEmCursoNaoEntregaNemEsperaOutrasTarefas)
{
    exec("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) VALUES (1, 10, 'SN-AAA')");
    dados->Commit();
    // Another part of the program keeps a pooled task busy for a while.
    std::atomic<bool> solta{false};
    // The task holds a pool thread for up to 500 x 10 ms, about 5 seconds, unless solta is set. A
    // destructor that waited for the whole pool would go past the 3 seconds allowed below.
    QThreadPool::globalInstance()->start([&solta] {
        for (int i = 0; i < 500 && !solta; ++i) QThread::msleep(10);
    });
    bool chegou = false;
    auto b = std::make_unique<TBuscaSeriais>(*dados);
    b->AoConcluir = [&](const std::vector<TLinhaSerial>&) { chegou = true; };
    b->Pesquisar(QStringLiteral("SN"));
    QElapsedTimer t;
    t.start();
    b.reset(); // the window closes with its search in flight
    EXPECT_LT(t.elapsed(), 3000);
    solta = true;
    // The task reads solta by reference, so it must have ended before this function returns.
    QThreadPool::globalInstance()->waitForDone();
    // Gives a late delivery its chance to run; without it the flag could stay false merely because
    // no event was handled.
    QCoreApplication::processEvents();
    EXPECT_FALSE(chegou);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRODUTO_SERIAL").toInt(), 1);
}

// ------------------------------------------------------------------------------------------------
// Registries

TEST_F(ProdutosTeste, PesquisasDosRegistros)
{
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (12, 'LIMPEZA')");
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (120, 'PRODUTOS DE LIMPEZA')");
    exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (5, 'PRODUTOS DE LIMPEZA')");
    exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (6, 'LIMPA TUDO')");
    exec("INSERT INTO PRINCIPIO_ATIVO (CODIGO, DESCRICAO) VALUES (1, 'PRODUTOS DE LIMPEZA')");
    exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('KG', 'QUILO')");
    exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('KGL', 'QUILO LIQUIDO')");
    exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('CX', 'KG EM CAIXA')");
    dados->Commit();
    porParte(true);
    // The rules differ by registry and column. A group code must match whole, so "12" doesn't find
    // 120, while a unit code matches from its start and KG also finds KGL. Descriptions follow the
    // search-by-part setting, except for Principio: its one row contains LIMP but doesn't begin
    // with it and isn't found.
    struct Caso
    {
        TTipoRegistro tipo;
        int coluna;
        const char* texto;
        const char* achados;
    } casos[] = {
        {TTipoRegistro::Grupo, 0, "12", "12"},
        {TTipoRegistro::Grupo, 0, "1A", ""}, // letters never reach a number column
        {TTipoRegistro::Unidade, 0, "KG", "KG,KGL"},
        {TTipoRegistro::Marca, 1, "LIMP", "6,5"},
        {TTipoRegistro::Grupo, 1, "LIMP", "12,120"},
        {TTipoRegistro::Principio, 1, "LIMP", ""},
        {TTipoRegistro::Unidade, 1, "KG", "CX"},
    };
    for (const Caso& c : casos) {
        TRegistroSimples r(*dados, c.tipo);
        r.Abrir();
        // Column 0 is in force after Abrir, so a click is needed only for the description.
        if (c.coluna == 1) r.Pesquisa().Clicar(1);
        QStringList s;
        for (const TLinhaRegistro& l : r.Pesquisar(QString::fromLatin1(c.texto))) s << l.codigo;
        EXPECT_EQ(s.join(QLatin1Char(',')), QString::fromLatin1(c.achados)) << int(c.tipo) << " " << c.texto;
    }
    // The description twice: descending; the code then: ascending.
    TRegistroSimples g(*dados, TTipoRegistro::Grupo);
    g.Abrir();
    g.Pesquisa().Clicar(1);
    g.Pesquisa().Clicar(1);
    // Descending by description puts "PRODUTOS DE LIMPEZA" (120) before "LIMPEZA" (12) and
    // "BEBIDAS" (1).
    EXPECT_EQ(g.Pesquisar({}).front().codigo, "120");
    g.Pesquisa().Clicar(0);
    EXPECT_EQ(g.Pesquisar({}).front().codigo, "1");
    EXPECT_EQ(g.Pesquisa().Moldura(), u("F6 | Localizar <<Código>>"));
}

TEST_F(ProdutosTeste, GravacaoDosRegistros)
{
    TRegistroSimples g(*dados, TTipoRegistro::Grupo);
    g.CarregarDireitos();
    ASSERT_TRUE(g.Novo());
    const int oferecido = g.Linha().Inteiro("CODIGO");
    EXPECT_EQ(g.Linha().Texto("ATIVO"), "S");
    // A blank name is refused and nothing is saved.
    TRegistroSimples::TGravacao r = g.Gravar();
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.foco, TRegistroSimples::TCampo::Nome);
    EXPECT_EQ(mensagens(u("Digite o Descrição!")), 1);
    // Another terminal stored the offered code meanwhile: the next one is taken.
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (?, 'OUTRO TERMINAL')", {oferecido});
    dados->Commit();
    g.Linha().Define("DESCRICAO", "HIGIENE");
    ASSERT_TRUE(g.Gravar().gravado);
    EXPECT_NE(g.CodigoGravado(), QString::number(oferecido));
    // The three columns joined give the name, company 1 and the active flag, so one comparison
    // covers them all.
    EXPECT_EQ(texto("SELECT DESCRICAO || EMPRESA || ATIVO FROM GRUPO WHERE CODIGO = ?", {g.CodigoGravado().toInt()}),
              "HIGIENE1S");

    TRegistroSimples un(*dados, TTipoRegistro::Unidade);
    dados->aMenu = "MnUnidades";
    un.CarregarDireitos();
    ASSERT_TRUE(un.Novo());
    un.Linha().Define("DESCRICAO", "QUILO");
    EXPECT_EQ(un.Gravar().foco, TRegistroSimples::TCampo::Sigla);
    EXPECT_EQ(mensagens("Digite a Sigla !"), 1);
    un.Linha().Define("CODIGO", "un");
    // The typed "un" is refused against the stored "UN", so the check for duplicates doesn't
    // depend on case. A new code is stored in capitals, as "kg" shows below.
    EXPECT_EQ(un.Gravar().foco, TRegistroSimples::TCampo::Sigla); // UN already exists
    un.Linha().Define("CODIGO", "kg");
    ASSERT_TRUE(un.Gravar().gravado);
    EXPECT_EQ(un.CodigoGravado(), "KG");
}

TEST_F(ProdutosTeste, UnidadeEmUsoNaoEhExcluidaENemSemDireito)
{
    exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('KG', 'QUILO')");
    dados->Commit();
    dados->aMenu = "MnUnidades";
    TRegistroSimples un(*dados, TTipoRegistro::Unidade);
    un.CarregarDireitos();
    dialogos->respostas = {SIM};
    EXPECT_FALSE(un.ExcluirUnidade("UN")); // products use it
    // The five include the inactive 13 and product 14 of company 2: use is counted across
    // companies and whatever the status.
    EXPECT_EQ(mensagens(u("A unidade UN está em uso em 5 produto(s) e não pode ser excluída!")), 1);
    dialogos->respostas = {SIM};
    EXPECT_TRUE(un.ExcluirUnidade("KG"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM UNIDADE"), 1);
    exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('CX', 'CAIXA')");
    exec("UPDATE PEMISSOES SET EXCLUIR = 'N'");
    dados->Commit();
    un.CarregarDireitos();
    dialogos->registros.clear();
    EXPECT_FALSE(un.ExcluirUnidade("CX"));
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM UNIDADE"), 2);
}

// ------------------------------------------------------------------------------------------------
// Search dialog

TEST_F(ProdutosTeste, DialogoDePesquisa)
{
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (120, 'PARAFUSO')");
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (1200, 'KIT PARAFUSO SEXTAVADO')");
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (21, 'PORCA')");
    dados->Commit();
    TPesquisaProduto p(*dados);
    QStringList s;
    // The dialog starts on the code and matches from its beginning, so "12" finds 12, 120 and 1200
    // but not 21.
    for (const auto& l : p.Pesquisar("12")) s << QString::number(l.codigo);
    EXPECT_EQ(s, (QStringList{"12", "120", "1200"}));
    // Switches to the description, which is matched anywhere in the text even though the company's
    // search-by-part setting is "N" here.
    p.Pesquisa().Escolher(2);
    s.clear();
    for (const auto& l : p.Pesquisar("PARAFUSO")) s << l.descricao;
    EXPECT_EQ(s, (QStringList{"KIT PARAFUSO SEXTAVADO", "PARAFUSO"}));
    // The choice.
    const auto e = p.Escolher(1);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(dados->vCodProduto, 120);
    EXPECT_EQ(e->codigo, 120);
    p.Sair();
    EXPECT_EQ(dados->vCodProduto, 0);
    // An empty list chooses nothing and raises nothing.
    p.Pesquisar("NADA");
    EXPECT_FALSE(p.Escolher(0).has_value());
    EXPECT_TRUE(dialogos->registros.isEmpty());

    // A product the supplier links under another code: No keeps the link and the dialog open.
    exec("INSERT INTO XMLPRODUTO (ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL) VALUES (7, 'ABC', 120)");
    dados->Commit();
    // With a supplier and its product code set, choosing a product also looks at the links.
    // Product 120 is linked to this supplier as ABC, not XYZ, so a question comes up.
    p.FFornecedor = 7;
    p.FProduto = "XYZ";
    p.Pesquisar("PARAFUSO");
    dialogos->respostas = {NAO};
    EXPECT_FALSE(p.Escolher(1).has_value());
    EXPECT_EQ(mensagens(u("Produto já está vinculado! Deseja Fazer Novo Vínculo?")), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM XMLPRODUTO"), 1);
    dialogos->respostas = {SIM};
    EXPECT_TRUE(p.Escolher(1).has_value());
    // Yes removes the old link and returns the choice. The new link isn't stored by this call, so
    // the table ends up empty.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM XMLPRODUTO"), 0);
}

} // namespace
