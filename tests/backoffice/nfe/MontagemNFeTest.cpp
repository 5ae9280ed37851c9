// The NF-e document built from the composition rows: every document is signed and checked
// against the official NF-e schema before its fields are looked at.
#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/MontagemNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <optional>

using testsupport::BancoTeste;

namespace {

// Turns a decimal literal with a point into Currency, so stored values and expectations are
// compared as exact money and not as doubles. The parse result is opened without a test, so the
// text must be one that Currency::parse accepts.
Currency c(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

QString schemaNFe()
{
    // The macro must expand to a string literal: the compiler joins it to the path that follows.
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd");
}

// The signed document through xmllint against the official schema as well (skipped where the
// tool is missing: the engine's own validation above uses the same schema).
void xmllintValida(const QString& pasta, const QString& xml)
{
    // findExecutable searches the PATH and gives an empty string when the tool is not there.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) return;
    const QString arq = pasta + QStringLiteral("/nfe-assinada.xml");
    QFile f(arq);
    // Truncate matters because every call in a test writes the same file name: a shorter document
    // would otherwise keep the tail of the longer one before it. A failed ASSERT leaves this
    // function only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
    // Closing flushes the buffer, so the other process reads the whole document.
    f.close();
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"), schemaNFe(), arq});
    // Waits at most 30 seconds; the exit code read below means something only once the process has
    // ended.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Two different 44-digit keys, so a test can tell which reference reached which item.
const QString kChaveA = QStringLiteral("35260311222333000181550010000000101000000107");
const QString kChaveB = QStringLiteral("35260311222333000181550010000000111000000112");

// One item of a fixture NF-e.
struct Item
{
    // Tests fill this struct by position, as in Item{100, "2", "10.00"}. A field moved or inserted
    // in the middle shifts the values that follow it, often without a compile error, since most of
    // them are const char*.
    int produto = 100;
    const char* qtd = "1";
    const char* preco = "10.00";
    const char* total = nullptr; // qtd x preco when null
    // The item's CST and CSOSN are stored side by side; which one reaches the document depends on
    // the company's CRT.
    const char* cst = "000";
    const char* csosn = "";
    const char* barra = "SEM GTIN";
    // Zero here, an empty chaveRef or a zero lote is stored as NULL, which stands for an item with
    // no origin or batch.
    int itemRef = 0;
    QString chaveRef;
    int lote = 0;
    const char* baseIcms = "0";
    const char* aliqIcms = "0";
    const char* valorIcms = "0";
    const char* cstPis = "01";
    const char* cstCofins = "01";
    // Stored in the item's DESCONTO column only: gravar does not take it off the item's total or
    // the note's subtotal.
    const char* desconto = "0";
};

// The master of a fixture NF-e (the rest of the columns keep the defaults below).
struct Nota
{
    // One of the people inserted by SetUp: 20 is a company with a state registration, 21 a person
    // with a CPF, 22 a company in another state.
    int cliente = 20;
    // "0" gives a normal note and "3" a return.
    const char* finalidade = "0";
    const char* movimento = "S";
    // Written to the master and to every item row, so a note of this fixture has a single CFOP.
    int cfop = 5102;
    const char* tipoFrete = "9";
    int transportador = 0;
    int indPag = 0;
    int tpPag = 0;
    // "1" leaves the note open to kit expansion; with "2" the kit stays as one item.
    const char* situacao = "1";
    // Taken off the subtotal to give the master's TOTAL; it is not shared out among the items.
    const char* desconto = "0";
    // the master's subtotal when it differs from the items' sum
    const char* subtotal = nullptr;
    QVector<Item> itens;
    QStringList referencias;
};

// Fixture with one company, three customers and three products. A test describes a Nota, gravar
// stores it as rows, and montar builds, signs and validates the document from those rows. The
// builder reads the tables at that moment, so a test changes a rule by updating a row before it
// calls montar.
class MontagemNFeTeste : public BancoTeste
{
protected:
    // Optional because the replacement is made in SetUp and not when the fixture is constructed;
    // it holds the clock at one moment for the whole test.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TFiscNFe> motor;
    // Shared by item and reference rows. It is incremented before use, so the first code is 1001
    // and no code repeats within a test.
    int proximoItem = 1000;

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }

    void SetUp() override
    {
        // The base comes first: the lines below already need the database connection.
        BancoTeste::SetUp();
        // The global points to the connection owned by the fixture, so TearDown has to clear it
        // before the base class lets the connection go.
        Dados = dados.get();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime()));
        // CRT 3 makes the items use CST. The tax reform, the GTIN and the extra product text start
        // switched off, and the tests that need them turn them on. The rates of 0.1 for IBS and
        // 0.9 for CBS are the ones behind the amounts expected in the IBS and CBS test.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, ID_UF, ID_CIDADE, CIDADE, ENDERECO, NUMERO, "
             "BAIRRO, CEP, FONE, CRT, NFE_SERIE, PUXA_CFOP_PRODUTO, ATIVAR_REFORMA, INFADPROD, INFORMAR_GTIN, "
             "ALIQ_IBS, ALIQ_CBS) VALUES (1, 'LOJA DE TESTE LTDA', 'LOJA', '11.222.333/0001-81', '110.042.490.114', "
             "'SP', 35, 3550308, 'SAO PAULO', 'RUA DAS FLORES', '100', 'CENTRO', '01001000', '(11) 3333-4444', 3, "
             "'1', 'S', FALSE, 'N', 'N', 0.1, 0.9)");
        // Update or insert, so it works whether or not the company already has a parameters row.
        // GERA_FI_ES starts as 'N' and the kit fixture sets it to 'S'.
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, FORMAEMISSAO, AMBIENTE, UF, GERA_FI_ES, "
             "TRANSPORTADOR_PADRAO) VALUES (1, 0, 1, 'SP', 'N', 0) MATCHING (EMPRESA)");
        // The description stored here comes back as the document's natOp, for example "VENDA DE
        // MERCADORIA 5102".
        for (int cfop : {5102, 6102, 1202, 5202})
            exec("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (?, 'S', ?) MATCHING (CODIGO)",
                 {cfop, QStringLiteral("VENDA DE MERCADORIA %1").arg(cfop)});
        // The three cover the recipient cases: 20 has a registration and is a contributor, 21 has
        // a CPF and no registration, and 22 is a company from RJ with ISENTO "2". The last two
        // come out as non-contributors.
        const struct
        {
            int codigo;
            const char *razao, *cnpj, *ie, *isento, *uf;
        } pessoas[] = {
            {20, "CLIENTE CONTRIBUINTE LTDA", "12.345.678/0001-95", "111.222.333.444", "0", "SP"},
            {21, "JOAO DA SILVA", "529.982.247-25", "", "0", "SP"},
            {22, "CLIENTE RIO LTDA", "98.765.432/0001-98", "", "2", "RJ"},
        };
        // City code and city name both follow the state, so the address stays consistent when a
        // person is added for SP or RJ; another state would need its own pair.
        for (const auto& p : pessoas)
            exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, ISENTO, UF, CLI, ATIVO, EMPRESA, ENDERECO, "
                 "NUMERO, BAIRRO, CODMUN, MUNICIPIO, CEP, FONE1) VALUES (?, ?, ?, ?, ?, ?, ?, 'S', 'S', 1, "
                 "'AV BRASIL', '200', 'JARDIM', ?, ?, '02002000', '11999990000')",
                 {p.codigo, p.razao, p.razao, p.cnpj, p.ie, p.isento, p.uf,
                  QString::fromLatin1(p.uf) == QLatin1String("RJ") ? 3304557 : 3550308,
                  QString::fromLatin1(p.uf) == QLatin1String("RJ") ? "RIO DE JANEIRO" : "SAO PAULO"});
        produto(100, "AGUA MINERAL 500ML");
        produto(101, "REFRIGERANTE 2L");
        produto(102, "SUCO DE UVA 1L");
        // A row is the state of origin and a column the destination: 18 inside SP, 12 from SP to
        // RJ.
        exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('SP', 18, 12) MATCHING (ORIGEM)");
        // Committed so that a rollback in the code under test cannot take the fixture's rows with
        // it.
        dados->Commit();
        // AbreEmpresa takes no argument, so the company id is set before the call.
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        motor = std::make_unique<TFiscNFe>();
        testsupport::OpcoesMotorDeTeste o;
        o.modelo = TpcnModeloDF::moNFe;
        // The CSC belongs to the consumer's NFC-e, and these documents are model 55.
        o.comCSC = false;
        testsupport::ConfigurarMotorDeTeste(motor->Configuracoes(), pasta.path(), o);
    }

    void TearDown() override
    {
        // Teardown runs against the order of SetUp: the engine goes first, then the global, and
        // the connection last with the base class.
        motor.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // Inserts a product priced at 10 with 50 in stock, always with the same NCM. It does not
    // commit; a test that adds products commits itself or relies on the commit in gravar.
    void produto(int codigo, const char* descricao, const char* origem = "0")
    {
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, PR_VENDA, ATIVO, EMPRESA, UNIDADE, QTD_ATUAL, NCM, CSTICMS, "
             "ALIQ_ICM, CFOP, ORIGEM) VALUES (?, ?, 10, 'S', 1, 'UN', 50, '22011000', '000', 18, '5102', ?)",
             {codigo, descricao, origem});
    }

    // The NF-e of the fixture, stored with totals as the form's sums leave them.
    int gravar(const Nota& n)
    {
        // The first note gets 500, the next 501. The note number is the code less 400, so 500 is
        // note 100; montar and several expectations repeat that sum, and a change here must reach
        // them too.
        const int codigo = 500 + int(valor("SELECT COUNT(*) FROM NFE_MASTER").toInt());
        Currency subtotal, bicms, vicms;
        int item = 0;
        for (const Item& i : n.itens) {
            // Rounded to cents for each item, before summing: 3 x 3.33 gives 9.99, and two such
            // items give 19.98.
            const Currency total = i.total ? c(i.total) : (c(i.qtd) * c(i.preco)).roundCents();
            subtotal += total;
            bicms += c(i.baseIcms);
            vicms += c(i.valorIcms);
            exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, DESCRICAO, NCM, CFOP, UNIDADE, QTD, PRECO, "
                 "TOTAL, CST, CSOSN, COD_BARRA, ITEM_REF, CHAVE_REF, FK_LOTE, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, "
                 "CST_PIS, CST_COFINS, DESCONTO, FRETE, SEGURO, OUTROS) "
                 "VALUES (?, ?, ?, ?, 'ITEM', '22011000', ?, 'UN', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
                 {++proximoItem, codigo, ++item, i.produto, QString::number(n.cfop), c(i.qtd).toVariant(),
                  c(i.preco).toVariant(), total.toVariant(), i.cst, i.csosn, i.barra,
                  i.itemRef > 0 ? QVariant(i.itemRef) : QVariant(), i.chaveRef.isEmpty() ? QVariant() : i.chaveRef,
                  i.lote > 0 ? QVariant(i.lote) : QVariant(), c(i.baseIcms).toVariant(), c(i.aliqIcms).toVariant(),
                  c(i.valorIcms).toVariant(), i.cstPis, i.cstCofins, c(i.desconto).toVariant()});
        }
        // Replaces the sum after the items are stored, which lets a test save a master that
        // disagrees with its items by a cent.
        if (n.subtotal) subtotal = c(n.subtotal);
        const Currency desconto = c(n.desconto);
        // The card columns, the transport volume, the contingency reason and the customer's note
        // are filled on every note. A group absent from the document therefore shows that the
        // builder left it out, not that there was nothing to write.
        exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, CNF, FKEMPRESA, SITUACAO, DATA_EMISSAO, DATA_SAIDA, "
             "MOVIMENTO, FINALIDADE, CFOP, CONSUMIDOR_FINAL, ID_CLIENTE, TIPO_FRETE, ID_TRANSPORTADOR, INDPAG, TPPAG, "
             "TPINTEGRA, CNPJ_CARTAO, TPBANDEIRA, NUMERO_AUTORIZACAO, SUBTOTAL, DESCONTO, FRETE, SEGURO, OUTROS, "
             "TOTAL, BASEICMS, TOTALICMS, QVOL, ESPECIE, PESOL, PESOB, TRIB_FED, TRIB_EST, TRIB_MUN, TRIB_IMP, "
             "OBSCONTRIBUINTE, MOTIVO_CONTIGENCIA) VALUES (?, ?, '1', '12345678', 1, ?, CURRENT_DATE, CURRENT_DATE, "
             "?, ?, ?, 'N', ?, ?, ?, ?, ?, 0, '12.345.678/0001-95', 1, 'AUT123', ?, ?, 0, 0, 0, ?, ?, ?, 1, 'CAIXA', "
             "1.5, 1.7, 1.10, 0.50, 0, 0, 'PEDIDO 77', 'FALHA DE COMUNICACAO COM A SEFAZ')",
             {codigo, codigo - 400, n.situacao, n.movimento, n.finalidade, n.cfop, n.cliente, n.tipoFrete,
              n.transportador, n.indPag, n.tpPag, subtotal.toVariant(), desconto.toVariant(),
              (subtotal - desconto).toVariant(), bicms.toVariant(), vicms.toVariant()});
        for (const QString& r : n.referencias)
            exec("INSERT INTO NFE_REFERENCIA (CODIGO, FK_NFE, REFERENCIA) VALUES (?, ?, ?)", {++proximoItem, codigo, r});
        // After the commit the rows survive a rollback and can be seen from a second connection,
        // which the kit tests count on.
        dados->Commit();
        return codigo;
    }

    // Built, signed and checked against the official schema.
    NotaFiscal& montar(int codigo, TMontagemNFe* montagem = nullptr)
    {
        // The engine's list holds one note at a time. The reference returned by an earlier call
        // must not be used after this line, so tests that build twice finish with the first
        // document before asking for the second.
        motor->NotasFiscais().Clear();
        TMontagemNFe propria(*dados);
        // Without a builder from the caller a local one is used, with no editor and in its default
        // mode, which stores the expansion of kits.
        TMontagemNFe& m = montagem ? *montagem : propria;
        NotaFiscal& n = m.MontaNFe(*motor, codigo, QString::number(codigo - 400));
        // Copied to the fixture because the local builder is gone when the method returns.
        ultimoDevolSemRef = m.FDevolSemRefItem;
        // Signing precedes validation: the official schema requires the signature in the document.
        n.Assinar();
        try {
            n.Validar();
        } catch (const std::exception& e) {
            // A non-fatal failure, so the field checks of the test still run and the log shows the
            // schema's message together with the XML.
            ADD_FAILURE() << e.what() << "\n" << n.ErroValidacaoCompleto().toStdString() << "\n"
                          << n.XMLOriginal().toStdString();
        }
        xmllintValida(pasta.path(), n.XMLAssinado());
        return n;
    }
    bool ultimoDevolSemRef = false;

    // Counts on the test's own connection, so it would also see rows not yet committed.
    int linhasDoItem(int codigo)
    {
        return valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {codigo}).toInt();
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(MontagemNFeTeste, NotaComumComPartesTotaisEPagamento)
{
    Nota n;
    // The first item carries its ICMS as stored values: 18% of 20.00 is 3.60. The second leaves
    // them at zero, so the note's ICMS total is the first item's alone.
    n.itens = {Item{100, "2", "10.00", nullptr, "000", "", "SEM GTIN", 0, {}, 0, "20.00", "18", "3.60"},
               Item{101, "1", "5.50"}};
    const int codigo = gravar(n);
    NotaFiscal& nota = montar(codigo);
    const TNFe& f = nota.NFe();
    EXPECT_EQ(f.Ide.modelo, 55);
    // 500 - 400 = 100 for the first note of a test.
    EXPECT_EQ(f.Ide.nNF, codigo - 400);
    EXPECT_EQ(f.Ide.natOp, QStringLiteral("VENDA DE MERCADORIA 5102"));
    EXPECT_EQ(f.Ide.tpNF, TTipoNFe::tnSaida);
    EXPECT_EQ(f.Ide.tpAmb, TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(f.Ide.finNFe, TpcnFinalidadeNFe::fnNormal);
    EXPECT_EQ(f.Ide.idDest, TpcnDestinoOperacao::doInterna);
    // Normal emission carries no contingency date.
    EXPECT_FALSE(f.Ide.dhCont.isValid());
    // Stored with punctuation, sent as digits only; the same goes for the registrations and the
    // customer's CNPJ.
    EXPECT_EQ(f.Emit.CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(f.Emit.IE, QStringLiteral("110042490114"));
    // The CEP '01001000' is held as a number, so its leading zero is gone here.
    EXPECT_EQ(f.Emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(f.Dest.CNPJCPF, QStringLiteral("12345678000195"));
    EXPECT_EQ(f.Dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_EQ(f.Dest.IE, QStringLiteral("111222333444"));
    ASSERT_EQ(f.Det.Count(), 2);
    EXPECT_EQ(f.Det[0].Prod.cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_EQ(f.Det[0].Prod.vUnCom, 10.0);
    EXPECT_EQ(f.Det[0].Imposto.ICMS.CST, TCSTIcms::cst00);
    EXPECT_EQ(f.Det[0].Imposto.ICMS.vICMS, c("3.60"));
    // 2 x 10.00 + 5.50 = 25.50. With no discount, freight or IPI the note's total is the same.
    EXPECT_EQ(f.Total.ICMSTot.vProd, c("25.50"));
    EXPECT_EQ(f.Total.ICMSTot.vNF, c("25.50"));
    EXPECT_EQ(f.Total.ICMSTot.vICMS, c("3.60"));
    // The master stores 1.10 and 0.50 of approximate taxes, but the total in the document does not
    // take them from there.
    EXPECT_EQ(f.Total.ICMSTot.vTotTrib, Currency());
    ASSERT_EQ(f.pag.Count(), 1);
    // A tpPag of 0 comes out as cash.
    EXPECT_EQ(f.pag[0].tPag, TpcnFormaPagamento::fpDinheiro);
    EXPECT_EQ(f.pag[0].vPag, c("25.50"));
    // The tax notice opens the text, and the customer's own note must still be present in it.
    EXPECT_TRUE(f.InfAdic.infCpl.startsWith(QStringLiteral("Fonte IBPT - Valor Aprox.Tributos R$")));
    EXPECT_TRUE(f.InfAdic.infCpl.contains(QStringLiteral("PEDIDO 77")));
    EXPECT_EQ(f.autXML.Count(), 0);
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<modFrete>9</modFrete>")));
}

TEST_F(MontagemNFeTeste, DevolucaoComTodosOsItensReferenciados)
{
    exec("UPDATE PESSOA SET ISENTO = '0' WHERE CODIGO = 20");
    Nota n;
    n.finalidade = "3";
    n.cfop = 5202;
    // Both items have a key and an item number, so the return is referenced item by item.
    n.itens = {Item{100, "1", "10.00", nullptr, "000", "", "SEM GTIN", 3, kChaveA},
               Item{101, "2", "5.00", nullptr, "000", "", "SEM GTIN", 1, kChaveB}};
    n.referencias = {kChaveA};
    NotaFiscal& nota = montar(gravar(n));
    const TNFe& f = nota.NFe();
    EXPECT_FALSE(ultimoDevolSemRef);
    // The note has a reference row too, but it is not written: a document carries either the
    // references of its items or the list in NFref.
    EXPECT_EQ(f.Ide.NFref.Count(), 0);
    EXPECT_EQ(f.Ide.finNFe, TpcnFinalidadeNFe::fnDevolucao);
    EXPECT_EQ(f.Ide.tpNF, TTipoNFe::tnSaida); // CFOP 5202: a return that leaves
    ASSERT_EQ(f.Det.Count(), 2);
    EXPECT_EQ(f.Det[0].DFeReferenciado.chaveAcesso, kChaveA);
    EXPECT_EQ(f.Det[0].DFeReferenciado.nItem, 3);
    EXPECT_EQ(f.Det[1].DFeReferenciado.chaveAcesso, kChaveB);
    EXPECT_EQ(f.Det[1].DFeReferenciado.nItem, 1);
    ASSERT_EQ(f.pag.Count(), 1);
    // A return has a payment entry of the "no payment" kind with a zero amount, although the note
    // itself is worth 20.00.
    EXPECT_EQ(f.pag[0].tPag, TpcnFormaPagamento::fpSemPagamento);
    EXPECT_EQ(f.pag[0].vPag, Currency());
    EXPECT_EQ(nota.XMLOriginal().count(QStringLiteral("<DFeReferenciado>")), 2);
    EXPECT_FALSE(nota.XMLOriginal().contains(QStringLiteral("<NFref>")));
}

TEST_F(MontagemNFeTeste, DevolucaoComItemSemOrigemLevaNFref)
{
    Nota n;
    n.finalidade = "3";
    n.cfop = 1202;
    n.movimento = "E";
    // The second item has no origin. One such item is enough to move the whole note to NFref.
    n.itens = {Item{100, "1", "10.00", nullptr, "000", "", "SEM GTIN", 3, kChaveA}, Item{101, "1", "5.00"}};
    n.referencias = {kChaveA, kChaveB};
    NotaFiscal& nota = montar(gravar(n));
    const TNFe& f = nota.NFe();
    EXPECT_TRUE(ultimoDevolSemRef);
    EXPECT_EQ(f.Ide.tpNF, TTipoNFe::tnEntrada);
    ASSERT_EQ(f.Ide.NFref.Count(), 2);
    EXPECT_EQ(f.Ide.NFref[0].refNFe, kChaveA);
    EXPECT_EQ(f.Ide.NFref[1].refNFe, kChaveB);
    // The first item loses its own reference as well, even though its key and item number are
    // stored.
    EXPECT_TRUE(f.Det[0].DFeReferenciado.chaveAcesso.isEmpty());
    EXPECT_FALSE(nota.XMLOriginal().contains(QStringLiteral("<DFeReferenciado>")));
}

// Items naming their origin item but no key, and two different keys on the note: no single key,
// so the return is not item-referenced.
TEST_F(MontagemNFeTeste, DevolucaoSemChaveNoItemEDuasReferenciasNaoEPorItem)
{
    Nota n;
    n.finalidade = "3";
    n.cfop = 5202;
    // Item number without a key: the key has to come from the note, which works only when the note
    // offers exactly one.
    n.itens = {Item{100, "1", "10.00", nullptr, "000", "", "SEM GTIN", 1}};
    n.referencias = {kChaveA, kChaveB};
    const int codigo = gravar(n);
    montar(codigo);
    EXPECT_TRUE(ultimoDevolSemRef);
    // With one key on the note the same item takes it.
    exec("DELETE FROM NFE_REFERENCIA WHERE REFERENCIA = ?", {kChaveB});
    dados->Commit();
    // The same stored note is built again; only the deleted reference differs, so the changed
    // result comes from that row.
    NotaFiscal& nota = montar(codigo);
    EXPECT_FALSE(ultimoDevolSemRef);
    EXPECT_EQ(nota.NFe().Det[0].DFeReferenciado.chaveAcesso, kChaveA);
}

TEST_F(MontagemNFeTeste, CpfSemInscricaoENaoContribuinte)
{
    Nota n;
    n.cliente = 21;
    n.itens = {Item{}};
    NotaFiscal& nota = montar(gravar(n));
    EXPECT_EQ(nota.NFe().Dest.CNPJCPF, QStringLiteral("52998224725"));
    // The customer's ISENTO is "0", so the result follows from the absent registration, not from
    // an exemption mark.
    EXPECT_EQ(nota.NFe().Dest.indIEDest, TindIEDest::inNaoContribuinte);
    EXPECT_TRUE(nota.NFe().Dest.IE.isEmpty());
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<indIEDest>9</indIEDest>")));
}

TEST_F(MontagemNFeTeste, GtinSoQuandoInformadoEValido)
{
    // With the default 'N' even a valid code would go out as "SEM GTIN".
    exec("UPDATE EMPRESA SET INFORMAR_GTIN = 'S'");
    Nota n;
    Item valido, curto, digito;
    // Its check digit holds: digits in odd places add to 17, those in even places to 10, and 17 +
    // 3 x 10 = 47 needs a 3 to reach 50. The third code ends in 4 and fails that sum; the second
    // is too short to be a GTIN.
    valido.barra = "7891000100103";
    curto.barra = "777";
    digito.barra = "7891000100104";
    n.itens = {valido, curto, digito};
    NotaFiscal& nota = montar(gravar(n));
    const TNFe& f = nota.NFe();
    EXPECT_EQ(f.Det[0].Prod.cEAN, QStringLiteral("7891000100103"));
    EXPECT_EQ(f.Det[0].Prod.cEANTrib, QStringLiteral("7891000100103"));
    EXPECT_EQ(f.Det[1].Prod.cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_EQ(f.Det[2].Prod.cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_EQ(f.Det[2].Prod.cEANTrib, QStringLiteral("SEM GTIN"));
}

// LPG with no ad-rem rate of its own: 1.2571 per kg, "KG", CST 61 whatever the item says; a
// conversion factor of 0 counts as 1.
TEST_F(MontagemNFeTeste, GlpSemAdRemUsaTaxaPadraoEmKgNoCst61)
{
    produto(200, "GAS LIQUEFEITO P13");
    // Rate, factor and taxable unit are all left empty or zero, so each of them has to fall back
    // to a default.
    exec("UPDATE PRODUTO SET COMBUSTIVEL = 'S', ANP = 210203001, ADREMICMSRET = 0, FATOR_CONV_TRIBUTAVEL = 0, "
         "UNIDADE_TRIBUTAVEL = NULL, GLP = 100, CSTICMS = '000' WHERE CODIGO = 200");
    dados->Commit();
    Nota n;
    n.itens = {Item{200, "13", "8.00"}};
    NotaFiscal& nota = montar(gravar(n));
    const TDetCollectionItem& d = nota.NFe().Det[0];
    EXPECT_EQ(d.Prod.comb.cProdANP, 210203001);
    EXPECT_EQ(d.Prod.comb.descANP, QStringLiteral("GLP"));
    EXPECT_EQ(d.Prod.uTrib, QStringLiteral("KG"));
    // 13 sold x a factor of 1 = 13 kg.
    EXPECT_EQ(d.Prod.qTrib, c("13"));
    EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cst61);
    EXPECT_EQ(d.Imposto.ICMS.adRemICMSRet, c("1.2571"));
    EXPECT_EQ(d.Imposto.ICMS.qBCMonoRet, c("13"));
    EXPECT_EQ(d.Imposto.ICMS.vICMSMonoRet, c("16.34")); // 13 x 1.2571 = 16.3423
    // The withheld single-phase ICMS has its own field in the totals.
    EXPECT_EQ(nota.NFe().Total.ICMSTot.vICMSMonoRet, c("16.34"));
    EXPECT_TRUE(d.infAdProd.contains(QStringLiteral("ICMS retido anteriormente")));
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<ICMS61>")));
}

TEST_F(MontagemNFeTeste, FatorDeConversaoNegativoContaComoUm)
{
    produto(201, "OLEO DIESEL S10");
    // A negative factor is ignored like zero: the 10 litres stay 10 and the price stays 6.00,
    // where -2 would give a quantity of -20.
    exec("UPDATE PRODUTO SET COMBUSTIVEL = 'S', ANP = 820101034, ADREMICMSRET = 1.1200, FATOR_CONV_TRIBUTAVEL = -2, "
         "UNIDADE_TRIBUTAVEL = 'L', CSTICMS = '061' WHERE CODIGO = 201");
    produto(202, "GASOLINA COMUM");
    // The other side of the rule, a factor that does apply: 3 x 2 = 6 taxable litres, and the unit
    // price falls to 7.00 / 2 = 3.50, so the value of 21.00 is kept.
    exec("UPDATE PRODUTO SET COMBUSTIVEL = 'S', ANP = 320102001, ADREMICMSRET = 1.3700, FATOR_CONV_TRIBUTAVEL = 2, "
         "UNIDADE_TRIBUTAVEL = 'L', CSTICMS = '002' WHERE CODIGO = 202");
    dados->Commit();
    Nota n;
    n.itens = {Item{201, "10", "6.00"}, Item{202, "3", "7.00"}};
    NotaFiscal& nota = montar(gravar(n));
    const TDetCollectionItem& diesel = nota.NFe().Det[0];
    EXPECT_EQ(diesel.Prod.qTrib, c("10"));
    EXPECT_EQ(diesel.Prod.uTrib, QStringLiteral("L"));
    EXPECT_EQ(diesel.Prod.vUnTrib, 6.0);
    EXPECT_EQ(diesel.Imposto.ICMS.CST, TCSTIcms::cst61);
    const TDetCollectionItem& gasolina = nota.NFe().Det[1];
    EXPECT_EQ(gasolina.Prod.qTrib, c("6"));
    EXPECT_EQ(gasolina.Prod.vUnTrib, 3.5);
    // The item row holds "000", so the CST in the document does not come from it; the product is
    // the one registered with '002'.
    EXPECT_EQ(gasolina.Imposto.ICMS.CST, TCSTIcms::cst02);
    // 6 x 1.37 = 8.22: the rate applies to the taxable quantity, not to the 3 units sold.
    EXPECT_EQ(gasolina.Imposto.ICMS.vICMSMono, c("8.22"));
    // Only the CST 02 item counts here; the 10 litres of diesel under CST 61 stay out of this sum.
    EXPECT_EQ(nota.NFe().Total.ICMSTot.qBCMono, c("6"));
    EXPECT_EQ(nota.NFe().Total.ICMSTot.vICMSMono, c("8.22"));
}

TEST_F(MontagemNFeTeste, CentavoQueFaltaVaiParaOUltimoItem)
{
    Nota n;
    n.itens = {Item{100, "3", "3.33"}, Item{101, "3", "3.33"}};
    n.subtotal = "19.99"; // the items add up to 19.98
    NotaFiscal& nota = montar(gravar(n));
    const TNFe& f = nota.NFe();
    EXPECT_EQ(f.Det[0].Prod.vProd, c("9.99"));
    // 19.99 - 19.98 = 0.01, added to the last item: 9.99 becomes 10.00, and the first item is
    // untouched.
    EXPECT_EQ(f.Det[1].Prod.vProd, c("10.00"));
    // The unit price is worked out again from the new value, 10.00 / 3 to four places, so that
    // quantity times price still rounds to the item's total.
    EXPECT_EQ(f.Det[1].Prod.vUnCom, 3.3333);
    EXPECT_EQ(f.Det[1].Prod.vUnTrib, 3.3333);
    EXPECT_EQ(f.Total.ICMSTot.vProd, c("19.99"));
}

TEST_F(MontagemNFeTeste, ContingenciaLevaDataEJustificativa)
{
    // Not committed here: gravar commits it together with the note.
    exec("UPDATE VENDAS_PARAMETROS SET FORMAEMISSAO = 6");
    Nota n;
    n.itens = {Item{}};
    NotaFiscal& nota = montar(gravar(n));
    EXPECT_EQ(nota.NFe().Ide.tpEmis, TFiscTipoEmissao::teSVCRS);
    // The date of the fixed clock at midnight, with no time of day.
    EXPECT_EQ(nota.NFe().Ide.dhCont, QDateTime(TAmbiente::Atual().Agora().date(), QTime(0, 0)));
    // Taken from the reason that gravar stores on every note; normal emission ignores it.
    EXPECT_EQ(nota.NFe().Ide.xJust, QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ"));
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<xJust>FALHA DE COMUNICACAO COM A SEFAZ</xJust>")));
}

TEST_F(MontagemNFeTeste, CartaoSoParaCreditoEDebito)
{
    // 2 and 3 are the card payments. The other two cases store the same card data and must leave
    // it out.
    struct
    {
        int tpPag;
        bool cartao;
    } casos[] = {{2, true}, {3, true}, {4, false}, {0, false}};
    for (const auto& k : casos) {
        // Names the tpPag in the failure message, as all cases share the same checks.
        SCOPED_TRACE(k.tpPag);
        Nota n;
        n.tpPag = k.tpPag;
        n.itens = {Item{}};
        NotaFiscal& nota = montar(gravar(n));
        // Refers into the current note, so it is good only until the next turn of the loop builds
        // another one.
        const TpagCollectionItem& p = nota.NFe().pag[0];
        EXPECT_EQ(int(p.tPag), k.tpPag);
        // The flag is negated: the CNPJ of the card company must be empty exactly when the payment
        // is not by card.
        EXPECT_EQ(p.CNPJ.isEmpty(), !k.cartao);
        EXPECT_EQ(nota.XMLOriginal().contains(QStringLiteral("<card>")), k.cartao);
        if (k.cartao) {
            EXPECT_EQ(p.tBand, TpcnBandeiraCartao::bcMasterCard);
            EXPECT_EQ(p.cAut, QStringLiteral("AUT123"));
            EXPECT_EQ(p.tpIntegra, TtpIntegra::tiPagIntegrado);
        }
    }
}

TEST_F(MontagemNFeTeste, SemFreteETransportadorPadraoSemGrupoDoTransportador)
{
    exec("INSERT INTO TRANSPORTADORA (CODIGO, NOME, CNPJ, IE, PESSOA, ENDERECO, CIDADE, UF, EMPRESA, ATIVO) VALUES "
         "(7, 'TRANSPORTES RAPIDO LTDA', '11444777000161', '110042490114', 'JURIDICA', 'RUA A', 'SAO PAULO', 'SP', 1, "
         "'S')");
    // The note's carrier and the default carrier are now the same record, the case in which the
    // carrier is not written.
    exec("UPDATE VENDAS_PARAMETROS SET TRANSPORTADOR_PADRAO = 7");
    Nota n;
    n.tipoFrete = "5";
    n.transportador = 7;
    n.itens = {Item{}};
    // All checks on this document come before the second build, which empties the engine's list.
    NotaFiscal& padrao = montar(gravar(n));
    EXPECT_EQ(padrao.NFe().Transp.modFrete, TpcnModalidadeFrete::mfSemFrete);
    EXPECT_TRUE(padrao.NFe().Transp.Transporta.CNPJCPF.isEmpty());
    EXPECT_FALSE(padrao.XMLOriginal().contains(QStringLiteral("<transporta>")));
    EXPECT_TRUE(padrao.XMLOriginal().contains(QStringLiteral("<modFrete>9</modFrete>")));

    // The same carrier, no longer the default, and freight on the sender's account: now its name
    // and registration appear.
    exec("UPDATE VENDAS_PARAMETROS SET TRANSPORTADOR_PADRAO = 0");
    n.tipoFrete = "0";
    NotaFiscal& outro = montar(gravar(n));
    EXPECT_EQ(outro.NFe().Transp.modFrete, TpcnModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(outro.NFe().Transp.Transporta.xNome, QStringLiteral("TRANSPORTES RAPIDO LTDA"));
    EXPECT_EQ(outro.NFe().Transp.Transporta.IE, QStringLiteral("110042490114"));
    // One volume, from the quantity and kind stored by gravar.
    ASSERT_EQ(outro.NFe().Transp.Vol.Count(), 1);
    EXPECT_EQ(outro.NFe().Transp.Vol[0].esp, QStringLiteral("CAIXA"));
}

TEST_F(MontagemNFeTeste, BahiaAutorizaOCnpjDaConfiguracao)
{
    // The state that counts here is the one in the sales parameters; the company's own row still
    // says SP.
    exec("UPDATE VENDAS_PARAMETROS SET UF = 'BA'");
    Nota n;
    n.itens = {Item{}};
    const int codigo = gravar(n);
    NotaFiscal& padrao = montar(codigo);
    ASSERT_EQ(padrao.NFe().autXML.Count(), 1);
    // With no CNPJ configured the builder's constant is used.
    EXPECT_EQ(padrao.NFe().autXML[0].CNPJCPF, TMontagemNFe::kCnpjAutXmlBahiaPadrao);
    // Stored with punctuation to check that only the digits are sent.
    exec("UPDATE VENDAS_PARAMETROS SET CNPJ_AUTXML_BA = '11.444.777/0001-61'");
    dados->Commit();
    EXPECT_EQ(montar(codigo).NFe().autXML[0].CNPJCPF, QStringLiteral("11444777000161"));
}

TEST_F(MontagemNFeTeste, LoteDoItemVaiParaORastro)
{
    // The batch number has blanks at both ends and is longer than the document takes.
    exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, NUMERO_LOTE, DT_FABRICACAO, DT_VALIDADE, QTD) VALUES "
         "(9, 100, '  L2026-ABCDEFGHIJKLMNOPQRSTUV  ', '2026-01-10', '2027-01-10', 30)");
    Nota n;
    Item com, sem;
    com.lote = 9;
    sem.lote = 99; // no such batch
    n.itens = {com, sem};
    NotaFiscal& nota = montar(gravar(n));
    ASSERT_EQ(nota.NFe().Det[0].Prod.rastro.Count(), 1);
    // Trimmed first, then cut to 20 characters: "L2026-" is 6 and the letters A to N are 14.
    // Cutting first would spend two places on blanks.
    EXPECT_EQ(nota.NFe().Det[0].Prod.rastro[0].nLote, QStringLiteral("L2026-ABCDEFGHIJKLMN"));
    EXPECT_EQ(nota.NFe().Det[0].Prod.rastro[0].dVal.date(), QDate(2027, 1, 10));
    // A batch code that is not found gives no batch group and does not stop the note.
    EXPECT_EQ(nota.NFe().Det[1].Prod.rastro.Count(), 0);
}

// Simples Nacional: CSOSN of the item (102 when unknown) and the product's origin for every item.
TEST_F(MontagemNFeTeste, SimplesNacionalComOrigemDoProduto)
{
    // CRT 1 makes the document use CSOSN in place of CST.
    exec("UPDATE EMPRESA SET CRT = 1");
    produto(300, "FONE IMPORTADO", "2");
    dados->Commit();
    Nota n;
    // The stored ICMS amount is "0", so the credit must be worked out from the rate: 50.00 x 2.5%
    // = 1.25.
    n.itens = {Item{300, "1", "50.00", nullptr, "", "101", "SEM GTIN", 0, {}, 0, "0", "2.5", "0"},
               Item{100, "1", "10.00", nullptr, "", "999"}};
    NotaFiscal& nota = montar(gravar(n));
    const TNFe& f = nota.NFe();
    // The origin is not a column of the item rows written here; it comes from the product,
    // registered with '2'.
    EXPECT_EQ(f.Det[0].Imposto.ICMS.orig, TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil);
    EXPECT_EQ(f.Det[0].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn101);
    EXPECT_EQ(f.Det[0].Imposto.ICMS.vCredICMSSN, c("1.25"));
    EXPECT_EQ(f.Det[1].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<ICMSSN101><orig>2</orig>")));
}

// IBS and CBS by the product's classification: CST 000, 200 (reduced), 510 (deferred) and 620
// (single-phase), with their sums in the totals.
TEST_F(MontagemNFeTeste, IbsCbsPorCstComTotais)
{
    // The reform switch brings in the IBS and CBS groups; INFADPROD brings the text about them in
    // each item.
    exec("UPDATE EMPRESA SET ATIVAR_REFORMA = TRUE, INFADPROD = 'S'");
    // The 60% reduction is kept with the classification, not with the product. The next insert has
    // none, because its items are taxed by quantity.
    exec("UPDATE OR INSERT INTO CCLASSTRIB_OFICIAL (CCLASSTRIB, CST_IBSCBS, PREDIBS, PREDCBS, IND_GMONO_RET) "
         "VALUES ('200999', '200', 60, 60, 0) MATCHING (CCLASSTRIB)");
    exec("UPDATE OR INSERT INTO CCLASSTRIB_OFICIAL (CCLASSTRIB, CST_IBSCBS, PREDIBS, PREDCBS, IND_GMONO_RET) "
         "VALUES ('620999', '620', 0, 0, 0) MATCHING (CCLASSTRIB)");
    exec("UPDATE PRODUTO SET CCLASSTRIB = '000001', CST_IBS_CBS = '000' WHERE CODIGO = 100");
    exec("UPDATE PRODUTO SET CCLASSTRIB = '200999', CST_IBS_CBS = '200' WHERE CODIGO = 101");
    // The deferral, in contrast, is a percentage of the product, and the single value covers both
    // IBS and CBS.
    exec("UPDATE PRODUTO SET CCLASSTRIB = '510001', CST_IBS_CBS = '510', DIF_IBS_PERC = 50 WHERE CODIGO = 102");
    produto(103, "OLEO LUBRIFICANTE");
    // Each unit sold counts as 2 units of the single-phase base, and the rates are amounts per
    // unit, not percentages.
    exec("UPDATE PRODUTO SET CCLASSTRIB = '620999', CST_IBS_CBS = '620', QTD_BC_MONO = 2, AD_REM_IBS_UF = 0.5, "
         "AD_REM_IBS_MUN = 0.25, AD_REM_CBS = 1.1 WHERE CODIGO = 103");
    dados->Commit();
    Nota n;
    n.itens = {Item{100, "1", "100.00"}, Item{101, "1", "100.00"}, Item{102, "1", "100.00"}, Item{103, "3", "10.00"}};
    NotaFiscal& nota = montar(gravar(n));
    const TNFe& f = nota.NFe();
    const TIBSCBS& a = f.Det[0].Imposto.IBSCBS;
    EXPECT_EQ(a.CST, TCSTIBSCBS::cst000);
    EXPECT_EQ(a.gIBSCBS.vBC, 100.0);
    // 100.00 x 0.1% = 0.10 of IBS, and 100.00 x 0.9% = 0.90 of CBS.
    EXPECT_DOUBLE_EQ(a.gIBSCBS.gIBSUF.vIBSUF, 0.10);
    EXPECT_DOUBLE_EQ(a.gIBSCBS.gCBS.vCBS, 0.90);
    const TIBSCBS& b = f.Det[1].Imposto.IBSCBS;
    EXPECT_EQ(b.CST, TCSTIBSCBS::cst200);
    EXPECT_DOUBLE_EQ(b.gIBSCBS.gIBSUF.gRed.pRedAliq, 60.0);
    // A reduction of 60% leaves 40% of the rate: 0.1 x 0.4 = 0.04 for IBS and 0.9 x 0.4 = 0.36 for
    // CBS. On a base of 100.00 the amounts show the same figures.
    EXPECT_DOUBLE_EQ(b.gIBSCBS.gIBSUF.gRed.pAliqEfet, 0.04);
    EXPECT_DOUBLE_EQ(b.gIBSCBS.gCBS.gRed.pAliqEfet, 0.36);
    EXPECT_DOUBLE_EQ(b.gIBSCBS.gIBSUF.vIBSUF, 0.04);
    EXPECT_DOUBLE_EQ(b.gIBSCBS.gCBS.vCBS, 0.36);
    const TIBSCBS& d = f.Det[2].Imposto.IBSCBS;
    EXPECT_EQ(d.CST, TCSTIBSCBS::cst510);
    EXPECT_DOUBLE_EQ(d.gIBSCBS.gIBSUF.gDif.pDif, 50.0);
    // Half of the 0.10 is deferred and half stays due, so vIBSUF is already net of the deferral.
    // CBS splits its 0.90 into 0.45 and 0.45 in the same way.
    EXPECT_DOUBLE_EQ(d.gIBSCBS.gIBSUF.gDif.vDif, 0.05);
    EXPECT_DOUBLE_EQ(d.gIBSCBS.gIBSUF.vIBSUF, 0.05);
    EXPECT_DOUBLE_EQ(d.gIBSCBS.gCBS.gDif.vDif, 0.45);
    EXPECT_DOUBLE_EQ(d.gIBSCBS.gCBS.vCBS, 0.45);
    const TIBSCBS& m = f.Det[3].Imposto.IBSCBS;
    EXPECT_EQ(m.CST, TCSTIBSCBS::cst620);
    // 3 sold x 2 = 6 units of base.
    EXPECT_DOUBLE_EQ(m.gIBSCBSMono.gMonoPadrao.qBCMono, 6.0);
    // State and municipal rates are added together: 6 x (0.5 + 0.25) = 4.5. CBS is 6 x 1.1 = 6.6.
    EXPECT_DOUBLE_EQ(m.gIBSCBSMono.gMonoPadrao.vIBSMono, 4.5);
    EXPECT_DOUBLE_EQ(m.gIBSCBSMono.gMonoPadrao.vCBSMono, 6.6);
    EXPECT_TRUE(f.Det[3].infAdProd.contains(QStringLiteral("IBS Mono:")));
    EXPECT_TRUE(f.Det[0].infAdProd.startsWith(QStringLiteral("CST:00 cTrib:000001 IBS:")));
    const TIBSCBSTot& t = f.Total.IBSCBSTot;
    // Three items of 100.00. The single-phase item, worth 30.00, is not part of this base and has
    // its own totals below.
    EXPECT_DOUBLE_EQ(t.vBCIBSCBS, 300.0);
    // 0.10 + 0.04 + 0.05 = 0.19: the deferred half of the third item is left out and appears in
    // vDif. For CBS, 0.90 + 0.36 + 0.45 = 1.71.
    EXPECT_DOUBLE_EQ(t.gIBS.gIBSUFTot.vIBSUF, 0.19);
    EXPECT_DOUBLE_EQ(t.gIBS.vIBS, 0.19);
    EXPECT_DOUBLE_EQ(t.gCBS.vCBS, 1.71);
    EXPECT_DOUBLE_EQ(t.gIBS.gIBSUFTot.vDif, 0.05);
    EXPECT_DOUBLE_EQ(t.gCBS.vDif, 0.45);
    EXPECT_DOUBLE_EQ(t.gMono.vIBSMono, 4.5);
    EXPECT_DOUBLE_EQ(t.gMono.vCBSMono, 6.6);
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<IBSCBSTot>")));
}

// A sale to a non-contributor consumer in another state: the partition group, IPI, tax
// substitution at the recipient state's rate, the invoice with its instalments and the technical
// contact.
TEST_F(MontagemNFeTeste, InterestadualComPartilhaIpiStCobrancaEResponsavel)
{
    // The contact row alone is not the whole setup: the company is also marked to send it.
    exec("UPDATE EMPRESA SET RESPONSAVEL_TECNICO = 'S'");
    exec("INSERT INTO RESPONSAVEL_TECNICO (CODIGO, CNPJ, NOME, EMAIL, TELEFONE) VALUES (1, '11.444.777/0001-61', "
         "'SOFTWARE HOUSE', 'suporte@software.test', '(11) 4000-1000')");
    // Adds the recipient state's own row; its RJ column, 20, is the rate inside that state.
    exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('RJ', 12, 20) MATCHING (ORIGEM)");
    Nota n;
    n.cliente = 22;
    n.cfop = 6102;
    n.indPag = 1;
    n.tpPag = 15;
    n.itens = {Item{100, "1", "100.00", nullptr, "010", "", "SEM GTIN", 0, {}, 0, "100.00", "12", "12.00"}};
    const int codigo = gravar(n);
    // gravar always stores 'N' and does not fill the columns updated below, so they are set once
    // the note exists.
    exec("UPDATE NFE_MASTER SET CONSUMIDOR_FINAL = 'S' WHERE CODIGO = ?", {codigo});
    exec("UPDATE NFE_DETALHE SET VBCUFDEST = 100, VFCP = 2, PICMSUFDEST = 20, PICMSINTER = 12, PICMSINTERPART = 100, "
         "VFCPUFDEST = 2, VICMSUFDEST = 8, VICMSUFREMET = 0, CST_IPI = '50', BASE_IPI = 100, ALIQ_IPI = 10, "
         "VALOR_IPI = 10, BASE_ICMS_ST = 140, VALOR_ICMS_ST = 16 WHERE FKNFE = ?",
         {codigo});
    // The invoice has two instalments of 50, due 30 and 60 days after today.
    exec("INSERT INTO NFE_FATURA (CODIGO, FKNFE, NUMERO, DATA_VENCIMENTO, VALOR) VALUES (1, ?, '001', "
         "DATEADD(30 DAY TO CURRENT_DATE), 50)",
         {codigo});
    exec("INSERT INTO NFE_FATURA (CODIGO, FKNFE, NUMERO, DATA_VENCIMENTO, VALOR) VALUES (2, ?, '002', "
         "DATEADD(60 DAY TO CURRENT_DATE), 50)",
         {codigo});
    // gravar committed before these changes, so they need a commit of their own.
    dados->Commit();
    NotaFiscal& nota = montar(codigo);
    const TNFe& f = nota.NFe();
    EXPECT_EQ(f.Ide.idDest, TpcnDestinoOperacao::doInterestadual);
    EXPECT_EQ(f.Ide.indFinal, TpcnConsumidorFinal::cfConsumidorFinal);
    EXPECT_EQ(f.Dest.indIEDest, TindIEDest::inNaoContribuinte);
    const TImposto& imp = f.Det[0].Imposto;
    EXPECT_EQ(imp.ICMS.CST, TCSTIcms::cst10);
    // The rate inside RJ from the ICMS table, not the 12 stored in the item for its own ICMS.
    EXPECT_EQ(imp.ICMS.pICMSST, c("20"));
    EXPECT_EQ(imp.ICMS.vBCST, c("140"));
    EXPECT_EQ(imp.ICMSUFDest.vICMSUFDest, c("8"));
    EXPECT_EQ(imp.ICMSUFDest.pFCPUFDest, c("2"));
    EXPECT_EQ(f.Total.ICMSTot.vICMSUFDest, c("8"));
    EXPECT_EQ(f.Total.ICMSTot.vFCPUFDest, c("2"));
    EXPECT_EQ(imp.IPI.CST, TpcnCstIpi::ipi50);
    EXPECT_EQ(imp.IPI.vIPI, c("10"));
    // The invoice takes the number of the note, while each instalment keeps the number of its own
    // row.
    EXPECT_EQ(f.Cobr.Fat.nFat, QString::number(codigo - 400));
    ASSERT_EQ(f.Cobr.Dup.Count(), 2);
    EXPECT_EQ(f.Cobr.Dup[1].nDup, QStringLiteral("002"));
    EXPECT_EQ(f.Cobr.Dup[1].vDup, c("50"));
    EXPECT_EQ(f.pag[0].indPag, TpcnIndicadorPagamento::ipPrazo);
    EXPECT_EQ(f.infRespTec.CNPJ, QStringLiteral("11444777000161"));
    EXPECT_EQ(f.infRespTec.fone, QStringLiteral("1140001000"));
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<ICMSUFDest>")));
    EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("<infRespTec>")));
    EXPECT_EQ(nota.XMLOriginal().count(QStringLiteral("<dup>")), 2);
}

TEST_F(MontagemNFeTeste, AliquotaComVirgulaEmQualquerFormato)
{
    // A default-constructed QLocale copies the current default. That default belongs to the whole
    // process, so it is put back at the end to keep other tests from running with the Brazilian
    // one.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The fallback of 9 differs from the text, so a failed reading cannot pass for a good one.
    EXPECT_EQ(TMontagemNFe::LerAliquota(QStringLiteral("0,1"), c("9")), c("0.1"));
    EXPECT_EQ(TMontagemNFe::LerAliquota(QStringLiteral("0.9"), c("9")), c("0.9"));
    // Text that is not a number and a null value both give the fallback.
    EXPECT_EQ(TMontagemNFe::LerAliquota(QStringLiteral("abc"), c("0.1")), c("0.1"));
    EXPECT_EQ(TMontagemNFe::LerAliquota(QVariant(), c("0.9")), c("0.9"));
    QLocale::setDefault(antes);
}

// ---------------------------------------------------------------------------------------------
// Fiscal kits.

class MontagemKitTeste : public MontagemNFeTeste
{
protected:
    std::unique_ptr<TDMEstoque> estoque;

    // Adds a kit to the base fixture: product 400, made of two units of 101 and one of 102, marked
    // both as a composition and for expansion in the note. The stock module works on the same
    // connection, so its changes belong to the same transaction as the note's.
    void SetUp() override
    {
        MontagemNFeTeste::SetUp();
        produto(400, "CESTA KIT");
        exec("UPDATE PRODUTO SET COMPOSICAO = 'S', EXPLODIR_NF = 'S' WHERE CODIGO = 400");
        // Inside one kit 101 weighs 2 x 5 = 10 and 102 weighs 1 x 10 = 10, so each takes half of
        // the kit's price.
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO) VALUES (400, 101, 2, 5)");
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO) VALUES (400, 102, 1, 10)");
        exec("INSERT INTO IBPT (CODIGO, DESCRICAO) VALUES ('22011000', 'AGUAS')");
        // The base fixture leaves this at 'N'; the expansion tests run with it at 'S'.
        exec("UPDATE VENDAS_PARAMETROS SET GERA_FI_ES = 'S'");
        dados->Commit();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
    }

    void TearDown() override
    {
        // The global is cleared before its object dies, and both go before the base class drops
        // the connection that the object uses.
        DMEstoque = nullptr;
        estoque.reset();
        MontagemNFeTeste::TearDown();
    }

    // Puts a note's items in one line, such as "1:100x1.00=10.00" for item 1, product 100,
    // quantity 1 and total 10.00. Two calls can then be compared to show that no row changed;
    // ordering by item and code keeps the text stable.
    QString itens(int codigo)
    {
        QStringList r;
        QSqlQuery q = dados->Executa(
            "SELECT ITEM, ID_PRODUTO, QTD, TOTAL FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM, CODIGO", {codigo});
        while (q.next())
            r << QStringLiteral("%1:%2x%3=%4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(Currency::fromVariant(q.value(2)).toString(2), Currency::fromVariant(q.value(3)).toString(2));
        return r.join(QLatin1Char(' '));
    }

    // One plain item of 10.00 and two kits at 30.00 each: 70.00 in all, a sum that the expansion
    // must keep.
    int notaComKit()
    {
        Nota n;
        n.itens = {Item{100, "1", "10.00"}, Item{400, "2", "30.00"}};
        return gravar(n);
    }
};

TEST_F(MontagemKitTeste, EspelhoNaoGravaNadaMasMostraOsComponentes)
{
    const int codigo = notaComKit();
    const QString antes = itens(codigo);
    const QString estoques = QStringLiteral("SELECT LIST(QTD_ATUAL, ' ') FROM PRODUTO WHERE CODIGO IN (400, 101, 102)");
    const QString estoqueAntes = valor(estoques).toString();
    // The editor holds the same note in memory, so the test can check that the preview leaves it
    // alone as well as the tables.
    TEdicaoNFe editor(*dados, *estoque);
    TAberturaNFe a;
    a.codigo = codigo;
    ASSERT_TRUE(editor.Abrir(a));
    TMontagemNFe m(*dados);
    m.DefinirEditor(&editor);
    // Must be set before the build: the default mode writes the components to the database.
    m.Modo = TModoMontagemNFe::SemGravar;
    NotaFiscal& nota = montar(codigo, &m);
    EXPECT_EQ(itens(codigo), antes);
    EXPECT_EQ(valor(estoques).toString(), estoqueAntes);
    // Still the plain item and the kit, although the document below shows three items.
    EXPECT_EQ(editor.Itens().size(), 2);
    EXPECT_EQ(editor.Master().Moeda("SUBTOTAL"), c("70.00"));
    ASSERT_EQ(nota.NFe().Det.Count(), 3);
    EXPECT_EQ(nota.NFe().Det[1].Prod.cProd, QStringLiteral("101"));
    // 2 kits x 2 units each = 4.
    EXPECT_EQ(nota.NFe().Det[1].Prod.qCom, c("4"));
    EXPECT_EQ(nota.NFe().Det[2].Prod.cProd, QStringLiteral("102"));
    EXPECT_EQ(nota.NFe().Total.ICMSTot.vProd, c("70.00"));
    // Another connection sees nothing either.
    auto outra = OutraConexao();
    EXPECT_EQ(outra->Valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {codigo}).toInt(), 2);
}

TEST_F(MontagemKitTeste, TransmissaoTrocaOKitPelosComponentes)
{
    const int codigo = notaComKit();
    NotaFiscal& nota = montar(codigo);
    // The kit's 60.00 is split into 30.00 and 30.00, quantities are multiplied by the 2 kits, and
    // the components take over the kit's place as items 2 and 3.
    EXPECT_EQ(itens(codigo), QStringLiteral("1:100x1.00=10.00 2:101x4.00=30.00 3:102x2.00=30.00"));
    ASSERT_EQ(nota.NFe().Det.Count(), 3);
    EXPECT_EQ(nota.NFe().Det[2].Prod.nItem, 3);
    EXPECT_EQ(nota.NFe().Total.ICMSTot.vProd, c("70.00"));
    EXPECT_EQ(Currency::fromVariant(valor("SELECT SUBTOTAL FROM NFE_MASTER WHERE CODIGO = ?", {codigo})), c("70.00"));
    // Built again: nothing left to expand.
    montar(codigo);
    // The kit row is gone after the first build, so a second one finds three ordinary items and
    // must not add to them.
    EXPECT_EQ(linhasDoItem(codigo), 3);
}

namespace {
// Makes the expansion fail halfway: it throws on the second component, when the first has already
// gone through its point, so there is work to undo.
struct FalhaNoComponente : TPontosDeFalha
{
    int vezes = 0;
    void Em(const char* ponto) override
    {
        // QByteArray compares the text and not the pointer. The counter moves only for this point,
        // because && does not reach it for other names.
        if (QByteArray(ponto) == "nfe.kit.componente" && ++vezes == 2) throw EEdicaoNFe(QStringLiteral("falha"));
    }
};
} // namespace

TEST_F(MontagemKitTeste, FalhaNaExplosaoDesfazTudo)
{
    const int codigo = notaComKit();
    const QString antes = itens(codigo);
    const QString estoques = QStringLiteral("SELECT LIST(QTD_ATUAL, ' ') FROM PRODUTO WHERE CODIGO IN (400, 101, 102)");
    const QString estoqueAntes = valor(estoques).toString();
    // Installed before the build and kept until the test ends; the swap lives as long as this
    // variable.
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNoComponente>());
    // The builder is called directly here, since montar would go on to sign and validate a note
    // that is never finished.
    motor->NotasFiscais().Clear();
    TMontagemNFe m(*dados);
    EXPECT_THROW(m.MontaNFe(*motor, codigo, QStringLiteral("1")), EEdicaoNFe);
    // Read on the same connection, so this shows that the changes were undone there and not merely
    // left uncommitted.
    EXPECT_EQ(itens(codigo), antes);
    EXPECT_EQ(valor(estoques).toString(), estoqueAntes);
    auto outra = OutraConexao();
    // The second connection sees committed rows only: two means that no part of the expansion was
    // stored.
    EXPECT_EQ(outra->Valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {codigo}).toInt(), 2);
}

TEST_F(MontagemKitTeste, NotaTransmitidaNaoExplodeKits)
{
    Nota n;
    // The product is still marked for expansion and the parameter is on, so the note's situation
    // alone keeps the kit whole.
    n.situacao = "2";
    n.itens = {Item{400, "1", "30.00"}};
    const int codigo = gravar(n);
    NotaFiscal& nota = montar(codigo);
    EXPECT_EQ(nota.NFe().Det.Count(), 1);
    EXPECT_EQ(linhasDoItem(codigo), 1);
}

} // namespace
