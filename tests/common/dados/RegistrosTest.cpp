/*
 * Checks the rules applied to database rows as they are inserted, edited and posted through
 * TConjuntoDados, and the product price and cost updates of the data module. A dataset is opened
 * by name, Inserir or Localizar followed by Editar makes the row writable, Define sets fields, and
 * Postar applies the last rules and stores it. The tests then read the table back with SQL, so
 * they see what was stored and not just what the dataset holds. The fixture fixes the clock, the
 * current company and the global Dados, and undoes the service swaps afterwards.
 */
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/cripto/Crypt.h"
#include "common/dados/CifraCredenciais.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <optional>

using testsupport::BancoTeste;

namespace {

// The parse result is dereferenced without a check, so pass only literals that parse, with a dot
// as decimal separator.
Currency dec(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// A protection that marks what it protects.
class CifraMarcada : public TCifraCredenciais
{
public:
    QString Cifrar(const QString& clara) const override { return "cifrado:" + clara; }
    // Drops the 8 characters of "cifrado:", the mark that Cifrar puts in front.
    QString Decifrar(const QString& guardada) const override { return guardada.mid(8); }
};

// A protection without its key: every use fails.
class CifraSemChave : public TCifraCredenciais
{
public:
    QString Cifrar(const QString&) const override { throw std::runtime_error("sem chave"); }
    QString Decifrar(const QString&) const override { throw std::runtime_error("sem chave"); }
};

// Common ground for the row tests: company 3 in Fortaleza is the current company, and the time
// stands at 9:00 on 2 June 2025, so defaults taken from either can be compared exactly.
class Registros : public BancoTeste
{
protected:
    // Holds the replacement of the environment service; the replacement ends when this is reset.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The global is only a borrowed pointer; the fixture's dados keeps ownership.
        Dados = dados.get();
        dados->Executa("DELETE FROM FORMA_PAGAMENTO"); // the seed rows of the migrations
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 6, 2), QTime(9, 0))));
        // UPDATE OR INSERT works whether or not the city is already there, and makes sure that
        // CODUF is 23, which the company test expects.
        dados->Executa(
            "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (2304400, 'Fortaleza', 'CE', 23) MATCHING (CODIGO)");
        dados->Executa(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, UF, ID_CIDADE, CIDADE) VALUES (3, 'Loja', 'CE', 2304400, 'Fortaleza')");
        // The company number is set before AbreEmpresa; later tests find 3, CE and Fortaleza as
        // defaults in new rows.
        dados->idEmpresa = 3;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // The clock swap and the vault folder outlive a single object, so both are undone here,
        // before the base fixture is torn down, to keep them from reaching the next test.
        ambiente.reset();
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    // Trimming removes the padding of fixed-width columns. NULL and an empty string look alike
    // here, so a test for NULL has to use valor.
    QString texto(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toString().trimmed(); }
};

TEST_F(Registros, NewCompanyRowCarriesTheDefaultsAndNothingElse)
{
    TConjuntoDados empresa(*dados, "qryEmpresa");
    ASSERT_TRUE(empresa.Inserir());
    const QVariantMap& linha = empresa.Linha();
    // The size check catches a default that is added or lost without a named check of its own.
    // CODIGO is missing on purpose: the caller has to supply the key before posting.
    EXPECT_EQ(linha.size(), 51);
    EXPECT_FALSE(linha.contains("CODIGO"));
    EXPECT_EQ(linha.value("ID_UF").toInt(), 15);
    EXPECT_EQ(linha.value("ID_CIDADE").toInt(), 1505502);
    EXPECT_EQ(linha.value("FUNDACAO").toDate(), QDate(2025, 6, 2));
    EXPECT_EQ(linha.value("CST_ICMS").toString(), "041");
    EXPECT_EQ(linha.value("OBS_CARNE").toString(), "OBRIGADO PELA PREFERÊNCIA!");
    EXPECT_TRUE(linha.value("OBSFISCO").toString().startsWith("I - \"DOCUMENTO EMITIDO POR ME OU EPP"));

    // The state code comes from the chosen city when the row is saved.
    empresa.Define("CODIGO", 4);
    empresa.Define("ID_CIDADE", 2304400);
    empresa.Postar();
    // The new row started with ID_UF 15; posting replaced it with the CODUF of city 2304400,
    // although the test never set ID_UF.
    EXPECT_EQ(valor("SELECT ID_UF FROM EMPRESA WHERE CODIGO = 4").toInt(), 23);
    EXPECT_EQ(texto("SELECT BLOQUEAR_ESTOQUE_NEGATIVO FROM EMPRESA WHERE CODIGO = 4"), "S");
    EXPECT_EQ(texto("SELECT CSOSN FROM EMPRESA WHERE CODIGO = 4"), "102");
}

TEST_F(Registros, NewFiscalSettingsRowTakesTheCompanyAndFolders)
{
    TConjuntoDados config(*dados, "qryConfig");
    ASSERT_TRUE(config.Inserir());
    EXPECT_EQ(config.Campo("EMPRESA").toInt(), 3);
    EXPECT_EQ(config.Campo("UF").toString().trimmed(), "CE");
    // Folder defaults are PastaExe() directly followed by a relative path, so PastaExe() has to
    // end in a separator.
    EXPECT_EQ(config.Campo("PATHCAN").toString(), dados->PastaExe() + "NFCe/Cancelamento");
    EXPECT_EQ(config.Campo("PATHENVIADA_NFE").toString(), dados->PastaExe() + "NFE/enviadas");
    EXPECT_EQ(config.Campo("PESQUISA").toString(), "DESCRIÇÃO");
    config.Postar();
    EXPECT_EQ(texto("SELECT PATHPDF FROM VENDAS_PARAMETROS WHERE EMPRESA = 3"), dados->PastaExe() + "NFCe/PDF");
    EXPECT_EQ(valor("SELECT SSL_TIPO FROM VENDAS_PARAMETROS WHERE EMPRESA = 3").toInt(), 5);
}

TEST_F(Registros, EmailPasswordIsStoredEncipheredOnlyWhenChanged)
{
    dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, EMAILSENHA, EMAILHOST) VALUES (3, 'guardada', 'smtp')");
    std::optional<TServico<TCifraCredenciais>::Troca> cifra;
    cifra.emplace(TServico<TCifraCredenciais>::Troca::De<CifraMarcada>());
    TConjuntoDados config(*dados, "qryConfig");

    ASSERT_TRUE(config.Localizar({3}));
    config.Editar();
    config.Define("EMAILHOST", "smtp2");
    config.Postar();
    // An untouched password must not be enciphered again: that would have stored
    // "cifrado:guardada" and made it unreadable after one decipher.
    EXPECT_EQ(texto("SELECT EMAILSENHA FROM VENDAS_PARAMETROS WHERE EMPRESA = 3"), "guardada");

    config.Editar();
    config.Define("EMAILSENHA", "nova");
    config.Postar();
    EXPECT_EQ(texto("SELECT EMAILSENHA FROM VENDAS_PARAMETROS WHERE EMPRESA = 3"), "cifrado:nova");

    // With the program's own protection the stored form reads back to the password.
    TCofre::DefinirPasta(pasta.filePath("cofre"));
    // Ends the marked protection, so the following post goes through the program's own one with
    // the vault folder set just above.
    cifra.reset();
    config.Editar();
    config.Define("EMAILSENHA", "segredo");
    config.Postar();
    const QString guardada = texto("SELECT EMAILSENHA FROM VENDAS_PARAMETROS WHERE EMPRESA = 3");
    EXPECT_TRUE(TCrypt::EhFormaNova(guardada)) << guardada.toStdString();
    EXPECT_EQ(TCrypt::Crypt("D", guardada), "segredo");

    // When the protection fails a new password is refused, never stored in clear.
    cifra.emplace(TServico<TCifraCredenciais>::Troca::De<CifraSemChave>());
    config.Editar();
    config.Define("EMAILSENHA", "clara");
    EXPECT_THROW(config.Postar(), std::runtime_error);
    // The refused post leaves the edit open; cancelling drops the clear password before the stored
    // value is compared with the earlier enciphered one.
    config.Cancelar();
    EXPECT_EQ(texto("SELECT EMAILSENHA FROM VENDAS_PARAMETROS WHERE EMPRESA = 3"), guardada);
}

TEST_F(Registros, RemoteDatabaseSettingsReadBackWhenTheSettingsRowIsEdited)
{
    TCofre::DefinirPasta(pasta.filePath("cofre"));
    // User, password and database name are stored enciphered with "C", the server name in clear.
    // The vault folder is set first so that enciphering and deciphering work with the same one.
    dados->Executa(
        "INSERT INTO CONFIG (CODIGO, SERVIDOR_APP, USUARIO_APP, SENHA_APP, DATABASE_APP) VALUES (1, ?, ?, ?, ?)",
        {"app.exemplo", TCrypt::Crypt("C", "vendas"), TCrypt::Crypt("C", "s3nha"), TCrypt::Crypt("C", "forca")});
    TConjuntoDados parametro(*dados, "qryParametro");
    ASSERT_TRUE(parametro.Localizar({1}));
    // Finding the row does not decipher anything yet; the connection fields are filled by Editar.
    EXPECT_TRUE(dados->SenhaAPP.isEmpty());
    parametro.Editar();
    EXPECT_EQ(dados->ServidorAPP, "app.exemplo");
    EXPECT_EQ(dados->UsuarioAPP, "vendas");
    EXPECT_EQ(dados->SenhaAPP, "s3nha");
    EXPECT_EQ(dados->DatabaseAPP, "forca");

    // A cipher failure is ignored: the edit goes on.
    auto semChave = TServico<TCifraCredenciais>::Troca::De<CifraSemChave>();
    // The first edit is still open and must be closed, so that the next Editar runs the
    // deciphering again, this time without a key.
    parametro.Cancelar();
    EXPECT_NO_THROW(parametro.Editar());
    EXPECT_EQ(parametro.Estado(), TEstadoConjunto::dsEdit);
}

TEST_F(Registros, PaymentMethodIntervalInstalmentsAndDays)
{
    struct Caso
    {
        const char* nome;
        QVariant intervalo, parcelas;
        int eIntervalo, eParcelas, eDias;
    };
    // An empty interval becomes 0 and empty instalments become 1. DIAS takes the interval itself:
    // 30 with 3 instalments gives 30, not 90.
    const Caso casos[] = {
        {"both empty", {}, {}, 0, 1, 0},
        {"given", 30, 3, 30, 3, 30},
    };
    int codigo = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TConjuntoDados fpg(*dados, "qryFPG");
        ASSERT_TRUE(fpg.Inserir());
        fpg.Define("CODIGO", ++codigo);
        fpg.Define("INTERVALO", c.intervalo);
        fpg.Define("PARCELAS", c.parcelas);
        fpg.Postar();
        QSqlQuery q =
            dados->Executa("SELECT INTERVALO, PARCELAS, DIAS FROM FORMA_PAGAMENTO WHERE CODIGO = ?", {codigo});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.eIntervalo);
        EXPECT_EQ(q.value(1).toInt(), c.eParcelas);
        EXPECT_EQ(q.value(2).toInt(), c.eDias);
    }
}

TEST_F(Registros, ValueBeyondAnIntegerColumnFailsInsteadOfWrapping)
{
    TConjuntoDados fpg(*dados, "qryFPG");
    ASSERT_TRUE(fpg.Inserir());
    fpg.Define("CODIGO", 1);
    fpg.Define("INTERVALO", 70000); // DIAS is a small integer
    // The interval is copied to DIAS on posting, and 70000 is above 32767. Cut to 16 bits it would
    // be stored as 4464, a plausible but false value, so the post has to throw.
    EXPECT_THROW(fpg.Postar(), std::runtime_error);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FORMA_PAGAMENTO").toInt(), 0);
}

TEST_F(Registros, NewPersonDefaultsKeyAndReference)
{
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (41, 'Antiga')");
    TConjuntoDados pessoas(*dados, "qryPessoas");
    ASSERT_TRUE(pessoas.Inserir());
    // A preview of the key: the highest stored code, 41, plus one. It is not reserved, as the next
    // steps show.
    EXPECT_EQ(pessoas.Campo("CODIGO").toInt(), 42);
    EXPECT_EQ(pessoas.Campo("UF").toString().trimmed(), "CE");
    EXPECT_EQ(pessoas.Campo("CODMUN").toInt(), 2304400);
    EXPECT_EQ(pessoas.Campo("MUNICIPIO").toString(), "Fortaleza");
    EXPECT_EQ(pessoas.Campo("ISENTO").toString(), "2");
    pessoas.Define("RAZAO", "Nova");
    // Another terminal took 42 meanwhile: the key of the post comes from the sequence GEN_PESSOA_ID,
    // past every stored key.
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (42, 'Outro terminal')");
    // Setting the sequence back to 41 puts it behind the stored rows, so posting has to move past
    // both 41 and 42 and arrive at 43.
    dados->Executa("ALTER SEQUENCE GEN_PESSOA_ID RESTART WITH 41");
    pessoas.Postar();
    EXPECT_EQ(valor("SELECT REFERENCIA FROM PESSOA WHERE RAZAO = 'Nova'").toInt(), 43);
    EXPECT_EQ(valor("SELECT CODIGO FROM PESSOA WHERE RAZAO = 'Nova'").toInt(), 43);
    // In SQL a NULL in any part makes the whole concatenation NULL, so this also shows that all
    // three flags were filled.
    EXPECT_EQ(texto("SELECT CLI || FORN || ATIVO FROM PESSOA WHERE CODIGO = 43"), "SNS");

    // An edited person keeps key and reference.
    ASSERT_TRUE(pessoas.Localizar({43}));
    pessoas.Editar();
    pessoas.Define("REFERENCIA", 500);
    pessoas.Postar();
    // REFERENCIA follows the key only for a new person; on an edit the value typed by the user
    // wins.
    EXPECT_EQ(valor("SELECT REFERENCIA FROM PESSOA WHERE CODIGO = 43").toInt(), 500);
}

TEST_F(Registros, LabelTakesAtMostFiveFieldsMappedToColumns)
{
    TConjuntoDados etiqueta(*dados, "qryEtiqueta");
    // The third argument makes etiqueta the master of this dataset, which is how its key reaches
    // FK_ETIQUETAS and how it gets posted first.
    TConjuntoDados campos(*dados, "qryEtq_Campos", &etiqueta);
    ASSERT_TRUE(etiqueta.Inserir());
    etiqueta.Define("DESCRICAO", "Gôndola");
    // The key is already set by Inserir, before the label is stored, so it can be compared with
    // the detail rows.
    const int codigo = etiqueta.Campo("CODIGO").toInt();

    struct Caso
    {
        const char* descricao;
        const char* campo;
    };
    // The description decides the column: each case sets CAMPO to "ORIGINAL", and posting replaces
    // it where the description is known. "OUTRO NOME" is not, so its value stays.
    const Caso casos[] = {
        {"CÓDIGO", "FK_PRODUTO"},        {"PREÇO ATACADO", "PRECO_ATACADO"}, {"LOCALIZAÇÃO", "LOCALIZACAO"},
        {"CÓDIGO DE BARRA", "CODBARRA"}, {"OUTRO NOME", "ORIGINAL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        ASSERT_TRUE(campos.Inserir()); // the first one posts the new label before it
        EXPECT_EQ(campos.Campo("FK_ETIQUETAS").toInt(), codigo);
        campos.Define("DESCRICAO", QString::fromUtf8(c.descricao));
        campos.Define("CAMPO", "ORIGINAL");
        campos.Postar();
        EXPECT_EQ(campos.Campo("CAMPO").toString(), c.campo);
    }
    EXPECT_EQ(texto("SELECT DESCRICAO FROM ETIQUETAS WHERE CODIGO = ?", {codigo}), "Gôndola");
    EXPECT_FALSE(campos.Inserir()); // a sixth is refused silently
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = ?", {codigo}).toInt(), 5);
    // Checked on the rule directly because the label already has its five fields.
    EXPECT_EQ(TRegrasLinha::CampoDaEtiqueta("PREÇO"), "PR_VENDA");
}

TEST_F(Registros, DriverOfANewCarrierPostsTheCarrierFirst)
{
    TConjuntoDados transp(*dados, "qryTransp");
    TConjuntoDados motorista(*dados, "qryMotorista", &transp);
    ASSERT_TRUE(transp.Inserir());
    transp.Define("NOME", "Rápido");
    ASSERT_TRUE(motorista.Inserir());
    // Inserting the driver has posted the carrier, since the driver's foreign key needs a stored
    // row to point to.
    EXPECT_EQ(transp.Estado(), TEstadoConjunto::dsBrowse);
    const int carrier = valor("SELECT CODIGO FROM TRANSPORTADORA WHERE NOME = 'Rápido'").toInt();
    EXPECT_EQ(carrier, 1);
    EXPECT_EQ(motorista.Campo("FK_TRANSPORTADORA").toInt(), carrier);
    motorista.Define("NOME", "João");
    motorista.Postar();
    EXPECT_EQ(valor("SELECT FK_TRANSPORTADORA FROM TRANSPORTADORA_MOTORISTA WHERE CODIGO = 1").toInt(), carrier);
    motorista.Excluir();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TRANSPORTADORA_MOTORISTA").toInt(), 0);
}

TEST_F(Registros, SupplierInvoiceItemConversionsAndCheckFlag)
{
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA) VALUES (7, 'ARROZ 5KG', '789100')");
    TConjuntoDados item(*dados, "QryXmlDetail");
    ASSERT_TRUE(item.Inserir());
    item.Define("VL_ITEM", "48");
    item.Define("QUANT_S", "2");
    item.Define("EMBALAGEM", "12");
    // The total quantity is 2 packages of 12, so 24, and the unit price is the item value spread
    // over it: 48 / 24 = 2. Both are there before the post.
    EXPECT_EQ(Currency::fromVariant(item.Campo("QTD_TOTAL")), Currency::fromInt(24));
    EXPECT_EQ(Currency::fromVariant(item.Campo("PRECO_S")), Currency::fromInt(2));

    // Cleared first, so that the 9 found after the posts can only come from this item's FK_GRUPO.
    dados->vCodGrupo = 0;
    item.Define("FK_GRUPO", 9);
    struct Caso
    {
        const char* nome;
        QVariant produto;
        const char* descricao;
        const char* barra;
        const char* checar;
    };
    // CHECAR becomes 'N' when the description or the bar code equals that of the linked product 7.
    // In the last case both texts are empty and there is no product; two empty values must not
    // count as a match, so the item stays marked 'S'.
    const Caso casos[] = {
        {"same description", 7, "ARROZ 5KG", "1", "N"},
        {"same bar code", 7, "OUTRO", "789100", "N"},
        {"neither", 7, "OUTRO", "1", "S"},
        {"no linked product, both empty", {}, "", "", "S"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // In the first round the row is still being inserted; after each post the dataset is back
        // in browse state and must be put in edit before Define.
        if (item.Estado() == TEstadoConjunto::dsBrowse) item.Editar();
        item.Define("ID_PRODUTO_LOC", c.produto);
        item.Define("DESCRICAO_LOCAL", c.descricao);
        item.Define("CODBARRA", c.barra);
        item.Postar();
        EXPECT_EQ(texto("SELECT CHECAR FROM XML_DETAIL WHERE CODIGO = ?", {item.Campo("CODIGO")}), c.checar);
    }
    // The group chosen is remembered for the next item without one.
    EXPECT_EQ(dados->vCodGrupo, 9);
    dados->Executa("INSERT INTO XML_DETAIL (CODIGO) VALUES (50)");
    ASSERT_TRUE(item.Localizar({50}));
    item.Editar();
    EXPECT_EQ(item.Campo("FK_GRUPO").toInt(), 9);
}

TEST_F(Registros, CalculatedTextsOfTablesAndQuotes)
{
    struct Mesa
    {
        int codigo;
        const char* descricao;
        const char* situacao;
        const char* vMesa;
        const char* vSituacao;
    };
    // The label is the kind of table plus the code padded to three digits, so 7 becomes "MESA 007"
    // and the rest of the description is dropped. COMANDA wins when both words appear. An unknown
    // kind or situation gives an empty text.
    const Mesa mesas[] = {
        {7, "MESA VARANDA", "L", "MESA 007", "LIVRE"},
        {12, "COMANDA", "O", "COMANDA 012", "OCUPADA"},
        {3, "MESA COMANDA", "X", "COMANDA 003", ""},
        {4, "BALCAO", "L", "", "LIVRE"},
    };
    TConjuntoDados qry(*dados, "qryMesas");
    for (const Mesa& m : mesas) {
        SCOPED_TRACE(m.descricao);
        dados->Executa("INSERT INTO MESAS (CODIGO, DESCRICAO, SITUACAO) VALUES (?, ?, ?)",
                       {m.codigo, m.descricao, m.situacao});
        ASSERT_TRUE(qry.Localizar({m.codigo}));
        EXPECT_EQ(qry.Campo("VIRTUAL_MESA").toString(), m.vMesa);
        EXPECT_EQ(qry.Campo("VIRTUAL_SITUACAO").toString(), m.vSituacao);
    }
    TConjuntoDados orc(*dados, "qryOrcamento");
    int n = 0;
    for (auto [s, t] : {std::pair{"A", "ABERTO"}, {"F", "FECHADO"}, {"C", "CANCELADO"}, {"Z", ""}}) {
        dados->Executa("INSERT INTO ORCAMENTO (CODIGO, SITUACAO) VALUES (?, ?)", {++n, s});
        ASSERT_TRUE(orc.Localizar({n}));
        EXPECT_EQ(orc.Campo("VIRTUAL_SITUACAO").toString(), t);
    }
}

TEST_F(Registros, UnknownDatasetIsRefused)
{
    // The name is checked in the constructor, so a misspelt dataset fails at once and not at the
    // first use.
    EXPECT_THROW(TConjuntoDados(*dados, "qryNaoExiste"), EArgumentoInvalido);
}

// ---------------------------------------------------------------------------------------------

class Precos : public Registros
{
protected:
    // Money and percentages are passed as text so that the decimals reach the database as written,
    // without a detour through double.
    void produto(int codigo, const char* venda, const char* custo, const char* custo2, const char* perc,
                 const char* margem)
    {
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, PR_VENDA, PR_CUSTO, PR_CUSTO2, PERC_CUSTO, MARGEM) "
                       "VALUES (?, 'P', ?, ?, ?, ?, ?)",
                       {codigo, venda, custo, custo2, perc, margem});
    }
    QString col(int codigo, const char* coluna)
    {
        // The column name is placed in the SQL text because a placeholder can only stand for a
        // value; the code itself is bound.
        return Currency::fromVariant(valor(QString("SELECT %1 FROM PRODUTO WHERE CODIGO = ?").arg(coluna), {codigo}))
            .toString(2);
    }
};

TEST_F(Precos, PurchasePriceAdjustment)
{
    struct Caso
    {
        const char* nome;
        const char *venda, *custo, *custo2, *perc, *margem; // product before
        const char *preco, *novaVenda;
        bool ajusteCompra, atualizaCusto;
        const char *eVenda, *eCusto, *eCusto2, *eMargem;
    };
    // In the first case 12.346 is stored as 12.35 and the margin follows: 12.35 * 100 / 10 - 100 =
    // 23.50. In the third the cost 8.005 becomes 8.01, plus 10% gives 8.81, and a 50% margin gives
    // 13.215. In the last the margin would be -50, so 0 is stored.
    const Caso casos[] = {
        {"given sale price, cost kept", "11", "10", "10", "0", "10", "0", "12.346", true, false, "12.35", "10.00",
         "10.00", "23.50"},
        {"margin drives the price", "11", "10", "10", "0", "30", "0", "0", false, false, "13.00", "10.00", "10.00",
         "30.00"},
        {"new cost with cost percentage", "11", "10", "10", "10", "50", "8.005", "0", false, true, "13.22", "8.01",
         "8.81", "50.00"}, // 13.215 stored in cents
        {"no margin: given price", "11", "10", "10", "0", "0", "0", "9", false, false, "9.00", "10.00", "10.00",
         "0.00"},
        {"price below cost: margin floors at 0", "11", "10", "10", "0", "0", "0", "5", true, false, "5.00", "10.00",
         "10.00", "0.00"},
    };
    int codigo = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        produto(++codigo, c.venda, c.custo, c.custo2, c.perc, c.margem);
        // Purchase 900 is the same in all cases and is expected in ULT_COMPRA afterwards; the
        // purchase date comes from the fixed clock.
        ASSERT_TRUE(dados->AjustaPreco(codigo, 900, dec(c.preco), dec(c.novaVenda), c.ajusteCompra, c.atualizaCusto));
        EXPECT_EQ(col(codigo, "PR_VENDA"), c.eVenda);
        EXPECT_EQ(col(codigo, "PR_CUSTO"), c.eCusto);
        EXPECT_EQ(col(codigo, "PR_CUSTO2"), c.eCusto2);
        EXPECT_EQ(col(codigo, "MARGEM"), c.eMargem);
        EXPECT_EQ(col(codigo, "PR_VENDA_ANTERIOR"), QString(c.venda) + ".00");
        EXPECT_EQ(texto("SELECT ULT_COMPRA FROM PRODUTO WHERE CODIGO = ?", {codigo}), "900");
        EXPECT_EQ(valor("SELECT DT_ULT_COMP FROM PRODUTO WHERE CODIGO = ?", {codigo}).toDate(), QDate(2025, 6, 2));
    }
    // Product 0 and a code without a row both give false, not an exception.
    EXPECT_FALSE(dados->AjustaPreco(0, 1, dec("1"), dec("1"), true, true));
    EXPECT_FALSE(dados->AjustaPreco(999, 1, dec("1"), dec("1"), true, true));
}

TEST_F(Precos, PurchaseCostAdjustment)
{
    produto(1, "20", "10", "11", "10", "0");
    EXPECT_FALSE(dados->AjustaCusto(1, dec("0"), dec("15"))); // no purchase cost: untouched
    EXPECT_FALSE(dados->AjustaCusto(0, dec("5"), dec("15")));
    EXPECT_EQ(col(1, "PR_CUSTO"), "10.00");

    ASSERT_TRUE(dados->AjustaCusto(1, dec("12.005"), dec("0"))); // final cost from the percentage
    EXPECT_EQ(col(1, "PR_CUSTO_ANTERIOR"), "10.00");
    EXPECT_EQ(col(1, "PR_CUSTO"), "12.01");
    // The final cost uses the cost already rounded: 12.01 * 1.10 = 13.211, stored as 13.21.
    EXPECT_EQ(col(1, "PR_CUSTO2"), "13.21");
    EXPECT_EQ(col(1, "MARGEM"), "51.40"); // 20 * 100 / 13.21 - 100

    ASSERT_TRUE(dados->AjustaCusto(1, dec("16"), dec("20"))); // given final cost: percentage follows
    // With both costs given the percentage is derived, 20 * 100 / 16 - 100 = 25, and the margin is
    // 0 because the sale price is 20 as well.
    EXPECT_EQ(col(1, "PERC_CUSTO"), "25.00");
    EXPECT_EQ(col(1, "MARGEM"), "0.00");
}

TEST_F(Precos, FailureKeepsTheCallersPendingWorkAndTheProduct)
{
    produto(1, "20", "10", "11", "10", "0");
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    dados->Executa("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'do chamador')");
    // A cost percentage beyond its column: the update fails.
    EXPECT_FALSE(dados->AjustaCusto(1, dec("0.01"), dec("99999")));
    EXPECT_FALSE(dados->AjustaPreco(1, 1, dec("1"), dec("100000000000"), true, true)); // margin beyond its column
    // The commit works and keeps the group only if each failed call undid its own changes and
    // nothing before them.
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(texto("SELECT DESCRICAO FROM GRUPO WHERE CODIGO = 1"), "do chamador");
    EXPECT_EQ(col(1, "PR_CUSTO"), "10.00");
    EXPECT_EQ(col(1, "PR_VENDA"), "20.00");
    EXPECT_EQ(col(1, "PERC_CUSTO"), "10.00");
}

TEST_F(Precos, LastPriceHistory)
{
    dados->vUsuario = "supervisor_geral";
    ASSERT_TRUE(dados->GravaUltimoPreco(5, dec("9.99")));
    // The user name is cut to its first 10 characters.
    EXPECT_EQ(texto("SELECT USUARIO FROM PROD_ULTIMOS_PRECOS WHERE CODIGO = 1"), "supervisor");
    EXPECT_EQ(texto("SELECT ULTIMO_PRECO FROM PROD_ULTIMOS_PRECOS WHERE CODIGO = 1"), "9.99");

    // At the end of the key range the lowest free key is used; existing rows stay.
    dados->Executa("INSERT INTO PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO) VALUES (32767, 6)");
    dados->Executa("INSERT INTO PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO) VALUES (2, 6)");
    ASSERT_TRUE(dados->GravaUltimoPreco(7, dec("1")));
    // Key 32767 is the top of a small integer, so highest plus one is not possible. Keys 1 and 2
    // are taken, which leaves 3 as the lowest free one.
    EXPECT_EQ(valor("SELECT CODIGO FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = 7").toInt(), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS").toInt(), 4);

    EXPECT_TRUE(dados->DeletarUltimoPreco(6));
    // Deleting by product removes both rows of product 6, keys 2 and 32767; the rows of products 5
    // and 7 stay.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS").toInt(), 2);
}

TEST_F(Registros, DescriptiveColumnsFilledWhereEmpty)
{
    // The 80 and 70 character texts are longer than the columns they are copied to, so the copy
    // has to cut them to 50 or the update would fail.
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (1, ?)", {QString(80, 'R')});
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (2, 'Cliente Dois')");
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (5, ?)", {QString(70, 'D')});
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (6, 'Parafuso')");

    dados->Executa("INSERT INTO COMPRA (ID, FORNECEDOR) VALUES (1, 1)");
    dados->Executa("INSERT INTO COMPRA (ID, FORNECEDOR, NOME) VALUES (2, 2, 'Já tem')");
    dados->Executa("INSERT INTO COMPRA_ITENS (ID, FK_PRODUTO) VALUES (1, 6)");
    dados->Executa("INSERT INTO ORCAMENTO (CODIGO, FK_CLIENTE) VALUES (1, 2)");
    dados->Executa("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_PRODUTO) VALUES (1, 6)");
    dados->Executa("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_PRODUTO, DESCRICAO) VALUES (2, 6, 'Manual')");
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, FK_CLIENTE) VALUES (1, 2)");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_PRODUTO) VALUES (1, 5)");
    dados->Executa("INSERT INTO NFE_MASTER (CODIGO, ID_CLIENTE) VALUES (1, 2)");
    dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, ID_PRODUTO) VALUES (1, 6)");

    // A screen name that matches none of the known ones must leave the tables alone; NULL is
    // checked directly because texto would hide it.
    dados->AjustaCamposNovos("outra");
    EXPECT_TRUE(valor("SELECT NOME FROM COMPRA WHERE ID = 1").isNull());

    // Each name fills the header from the person and the items from the product; rows that already
    // have a text, such as 'Manual', keep it.
    for (const char* tela : {"compra", "orcamento", "os", "nfe"}) dados->AjustaCamposNovos(tela);
    EXPECT_EQ(texto("SELECT NOME FROM COMPRA WHERE ID = 1"), QString(50, 'R')); // cut to the column
    EXPECT_EQ(texto("SELECT NOME FROM COMPRA WHERE ID = 2"), "Já tem");
    EXPECT_EQ(texto("SELECT DESCRICAO FROM COMPRA_ITENS WHERE ID = 1"), "Parafuso");
    EXPECT_EQ(texto("SELECT CLIENTE FROM ORCAMENTO WHERE CODIGO = 1"), "Cliente Dois");
    EXPECT_EQ(texto("SELECT DESCRICAO FROM ORCAMENTO_ITEM WHERE CODIGO = 1"), "Parafuso");
    EXPECT_EQ(texto("SELECT DESCRICAO FROM ORCAMENTO_ITEM WHERE CODIGO = 2"), "Manual");
    EXPECT_EQ(texto("SELECT NOME FROM OS_MASTER WHERE CODIGO = 1"), "Cliente Dois");
    EXPECT_EQ(texto("SELECT DISCRIMINACAO FROM OS_DETALHE WHERE CODIGO = 1"), QString(50, 'D'));
    EXPECT_EQ(texto("SELECT NOME FROM NFE_MASTER WHERE CODIGO = 1"), "Cliente Dois");
    EXPECT_EQ(texto("SELECT DESCRICAO FROM NFE_DETALHE WHERE CODIGO = 1"), "Parafuso");
}

TEST(CustoEntrada, CentsHalfAwayFromZero)
{
    struct Caso
    {
        double valor;
        const char* esperado;
    };
    // The value is first brought to four decimals and then to cents: 2.00499 becomes 2.0050 and so
    // 2.01, while 2.0049 stays below the half and gives 2.00. 1.005 has no exact double and lies
    // slightly under the half, yet must round up. 0.125 is an exact half and would give 0.12 with
    // rounding to even.
    for (const Caso& c : {Caso{1.005, "1.01"}, Caso{-1.005, "-1.01"}, Caso{2.0049, "2.00"}, Caso{2.00499, "2.01"},
                          Caso{0.125, "0.13"}}) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(TCustoEntrada::ArredondaCentavo(c.valor).toString(2), c.esperado);
    }
}

} // namespace
