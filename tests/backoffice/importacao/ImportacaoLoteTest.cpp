/*
 * Exercises the batch import of signed NFC-e and NF-e files, first through the importers and then
 * through their windows and menu items. LoteTeste builds a shop with a fixed clock, produces
 * signed documents, writes them to a temporary folder and runs an importer over the chosen names.
 * The tests then compare the returned summary with the rows in the database. TelasLote adds
 * scripted dialogs and registered windows, and TelasLoteEmAndamento holds the worker between two
 * semaphores so that progress, cancelling and closing can be observed in the middle of a run.
 */
#include "backoffice/importacao/ImportacaoLote.h"
#include "backoffice/importacao/telas/FrmImportaLote.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/ui/RegistroTelas.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <atomic>
#include <thread>

using testsupport::BancoTeste;

namespace {

// Turns accented literals into QString as UTF-8, so that they compare equal to the texts and
// descriptions the program produces.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

constexpr int SIM = 1;
const char* const kLoja = "11.222.333/0001-81";    // the fixtures' issuer
const char* const kCliente = "29.384.567/0001-90"; // the fixtures' recipient (a shop that buys)

// Nenhum yields a document that is signed but carries no authorisation, which the importer has to
// refuse.
enum class Protocolo { Autorizado, Nenhum };

// sendEvent delivers the key before it returns, so the effects of the handler can be checked on
// the next line. No key release is sent.
void tecla(QWidget* w, Qt::Key k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
}

// A shop importing folders of files the tests sign with the test certificate. Which shop it is
// (the fixtures' issuer or their recipient) each test says.
class LoteTeste : public BancoTeste
{
public:
    // Holds the replaced clock, fixed at 4 May 2026 11:00. As a member it outlives TearDown and
    // goes with the fixture object.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    QTemporaryDir entrada;
    QTemporaryDir motor;
    // Its path goes into PATHXMLENTRADA, so copies kept by the purchase import land in a folder
    // that is deleted with the test.
    QTemporaryDir copias;

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    // A table name cannot be a bound parameter, so it is pasted into the SQL; pass fixed names
    // only.
    int contar(const char* tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(); }

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 5, 4), QTime(11, 0))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CRT, CFOP, CST_ICMS, CSOSN) VALUES "
             "(1, 'LOJA', 'LOJA UM', '11.222.333/0001-81', 'SP', 1, '5102', '000', '102')");
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA, PATHXMLENTRADA) VALUES (1, ?)", {copias.path()});
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        // Called once the company row is committed and idEmpresa is set, because it opens the
        // company those two define.
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
    }

    void TearDown() override
    {
        // The global pointer is cleared before the module it points to is destroyed, and Dados
        // before the base closes the database.
        DMEstoque = nullptr;
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // Changes the one company row rather than adding another, then opens it again so the module
    // works with the new CNPJ and state. Call it before importing: whether a file is accepted
    // depends on this CNPJ.
    void empresa(const char* cnpj, const char* uf = "SP")
    {
        exec("UPDATE EMPRESA SET CNPJ = ?, UF = ? WHERE CODIGO = 1", {QString::fromLatin1(cnpj), QString::fromLatin1(uf)});
        dados->Commit();
        dados->AbreEmpresa();
    }

    // A fixture signed with the test certificate, with the authority's protocol unless asked not to.
    QString documento(void (*fixture)(TNFe&), int numero, const std::function<void(TNFe&)>& ajuste = {},
                      Protocolo protocolo = Protocolo::Autorizado)
    {
        // The note is filled, numbered, adjusted and signed in that order, and the protocol is
        // added last. The engine is local, so each call starts with an empty list of notes.
        TFiscNFe m;
        testsupport::OpcoesMotorDeTeste o;
        // The engine is configured before its note exists, so the model is read from a separate
        // instance of the fixture: 65 selects NFC-e, anything else NF-e.
        o.modelo = nfefixtures::Criar(fixture)->Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        testsupport::ConfigurarMotorDeTeste(m.Configuracoes(), motor.path(), o);
        m.Configuracoes().Arquivos().SetSalvar(false);
        NotaFiscal& n = m.NotasFiscais().Add();
        fixture(n.NFe());
        n.NFe().Ide.nNF = numero;
        // Adjustments run before signing, so the signature covers them. A test that wants a broken
        // signature has to edit the returned text instead.
        if (ajuste) ajuste(n.NFe());
        n.Assinar();
        if (protocolo == Protocolo::Nenhum) return n.XMLAssinado();
        TProcNFe& p = n.NFe().procNFe;
        p.tpAmb = TFiscTipoAmbiente::taHomologacao;
        p.verAplic = QStringLiteral("SP_NFE_PL_009_V4");
        p.chNFe = n.NumID();
        // Half an hour before the fixed clock, so the authorisation does not lie in the future.
        p.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 31, 0));
        p.nProt = QStringLiteral("135260000000777");
        // The protocol repeats the digest of the signed note, a value that exists only after
        // Assinar.
        p.digVal = n.NFe().signature.DigestValue;
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        return n.GerarXML();
    }

    // Returns the bare name so the call can sit inside a list of names for Processar, which
    // receives the folder separately. Writing the same name again replaces the file.
    QString gravar(const QString& nome, const QString& texto)
    {
        QFile f(entrada.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return nome;
    }

    template <class T>
    TResumoLote importar(const QStringList& nomes)
    {
        // A new importer for each call, so a second import can know of the first only through the
        // database.
        T imp(*dados, *estoque);
        return imp.Processar(entrada.path(), nomes);
    }
};

void nfeComDoisItens(TNFe& n)
{
    TDetCollectionItem& d = n.Det.New();
    // Copying the first item brings its quantities, prices and taxes along; only the identity of
    // the product is changed afterwards. The note's totals are left as the fixture set them.
    d.Assign(n.Det[0]);
    d.Prod.nItem = 2;
    d.Prod.cProd = QStringLiteral("PN2");
    d.Prod.xProd = u("Pincel de cerdas nº 2");
    d.Prod.cEAN = QStringLiteral("7891000100103");
    d.Prod.cEANTrib = d.Prod.cEAN;
}

// Numbered 3 because the receipt fixture it is used with already has two items; the tests rely on
// the counts 2 without it and 3 with it.
void nfceComTerceiroItem(TNFe& n)
{
    TDetCollectionItem& d = n.Det.New();
    d.Assign(n.Det[0]);
    d.Prod.nItem = 3;
    d.Prod.cProd = QStringLiteral("3003");
    d.Prod.xProd = QStringLiteral("Suco de uva 1 L");
    d.Prod.cEAN = QStringLiteral("7891000002025");
    d.Prod.cEANTrib = d.Prod.cEAN;
}

// ---------------------------------------------------------------------------------------------

TEST_F(LoteTeste, PastaMistaCadaImportacaoSoOSeuModeloSemMoverEstoqueNemDinheiro)
{
    // One folder serves both imports. Each run must take one file and count the other under
    // OutroModelo, not under Erros.
    const QStringList pasta{gravar("nfce.xml", documento(nfefixtures::NFCeRegimeNormalIBSCBS, 77)),
                            gravar("nfe.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321, nfeComDoisItens))};

    // The shop that issued both: its receipt enters, the NF-e is passed over in silence.
    empresa(kLoja);
    TResumoLote r = importar<TImportacaoLoteNFCe>(pasta);
    EXPECT_EQ(r.Importados, 1);
    EXPECT_EQ(r.OutroModelo, 1);
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join('\n').toStdString();
    QSqlQuery m = dados->Executa("SELECT SITUACAO, MODELO, NUMERO, CHAVE, PROTOCOLO, ID_CLIENTE, ABERTO, FLAG, FK_VENDA, "
                                 "XML, CODIGO FROM NFCE_MASTER");
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString(), "T");
    EXPECT_EQ(m.value(1).toString(), "65");
    EXPECT_EQ(m.value(2).toInt(), 77);
    EXPECT_EQ(m.value(3).toString().size(), 44);
    EXPECT_EQ(m.value(4).toString(), "135260000000777");
    EXPECT_EQ(m.value(6).toString(), "N");
    // An imported receipt has no sale behind it. This empty link is what sets it apart from a
    // receipt of the shop's own sale.
    EXPECT_TRUE(m.value(8).isNull());
    EXPECT_TRUE(m.value(9).toString().contains(QStringLiteral("<nfeProc")));
    const int cliente = m.value(5).toInt();
    const int cupom = m.value(10).toInt();
    EXPECT_FALSE(m.next());
    EXPECT_EQ(valor("SELECT CNPJ FROM PESSOA WHERE CODIGO = ?", {cliente}).toString(), "529.982.247-25");
    EXPECT_EQ(valor("SELECT CLI FROM PESSOA WHERE CODIGO = ?", {cliente}).toString().trimmed(), "S");
    // Equal counts mean that each detail row belongs to this receipt and is blocked. The next
    // check rules out both sides being zero.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = ? AND BLOQUEADO = 'S'", {cupom}).toInt(),
              valor("SELECT COUNT(*) FROM NFCE_DETALHE").toInt());
    EXPECT_GT(contar("NFCE_DETALHE"), 0);
    EXPECT_EQ(contar("COMPRA"), 0);

    // The shop that bought: the NF-e enters as a finished purchase, the receipt is passed over.
    empresa(kCliente);
    r = importar<TImportacaoLoteCompra>(pasta);
    EXPECT_EQ(r.Importados, 1);
    EXPECT_EQ(r.OutroModelo, 1);
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join('\n').toStdString();
    QSqlQuery c = dados->Executa("SELECT ID, STATUS, MODELO, NR_NOTA, CHAVE, GERA_CP, GERA_ES, AJUSTA_PC, AJUSTA_PV, "
                                 "EHFISCAL, LEUXML, FORNECEDOR, TOTAL FROM COMPRA");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(1).toString().trimmed(), "F");
    EXPECT_EQ(c.value(2).toString(), "55");
    EXPECT_EQ(c.value(3).toString(), "321");
    const QString chave = c.value(4).toString();
    ASSERT_EQ(chave.size(), 44);
    // Columns 5 to 8 are GERA_CP, GERA_ES, AJUSTA_PC and AJUSTA_PV; all four must be off for an
    // import that moves neither stock nor money.
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(c.value(i).toString().trimmed(), "N") << i;
    EXPECT_EQ(c.value(9).toString().trimmed(), "S");
    EXPECT_EQ(c.value(10).toString().trimmed(), "S");
    const int fornecedor = c.value(11).toInt();
    QFile arquivo(entrada.filePath("nfe.xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(arquivo.readAll());
    // Skips the five characters of the tag itself, so vnf is where the number starts; the text up
    // to the next '<' is then the total. For "<vNF>150.00</vNF>" that gives 150.00.
    const int vnf = xml.indexOf(QStringLiteral("<vNF>")) + 5;
    EXPECT_EQ(c.value(12).toDouble(), xml.mid(vnf, xml.indexOf(QLatin1Char('<'), vnf) - vnf).toDouble());
    // The supplier: the issuer, with its postcode as text (leading zero kept).
    QSqlQuery f = dados->Executa("SELECT CNPJ, FORN, CEP FROM PESSOA WHERE CODIGO = ?", {fornecedor});
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value(0).toString(), kLoja);
    EXPECT_EQ(f.value(1).toString().trimmed(), "S");
    EXPECT_EQ(f.value(2).toString(), "01001000");
    // Lines out of the stock rebuilds; nothing moved, no payable, a copy of the file kept.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA_ITENS WHERE BLOQUEADO = 'S' AND E_MEDIO = 0").toInt(), 2);
    EXPECT_EQ(contar("COMPRA_ITENS"), 2);
    // COALESCE counts an empty quantity as zero, so a product that never had stock does not fail
    // the check.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTO WHERE COALESCE(QTD_ATUAL, 0) <> 0 OR COALESCE(QTD_FISCAL, 0) <> 0").toInt(), 0);
    EXPECT_EQ(contar("ACERTA_ESTOQUE"), 0);
    EXPECT_EQ(contar("CPAGAR"), 0);
    EXPECT_EQ(contar("CRECEBER"), 0);
    EXPECT_TRUE(QFile::exists(CaminhoXmlCompra(chave))) << CaminhoXmlCompra(chave).toStdString();
}

TEST_F(LoteTeste, CompraImportadaDeNovoNaoGravaNada)
{
    empresa(kCliente);
    const QStringList a{gravar("a.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321, nfeComDoisItens))};
    EXPECT_EQ(importar<TImportacaoLoteCompra>(a).Importados, 1);
    // The second run reads the same file with a new importer, and the purchase already stored
    // makes it count as JaPresentes instead of an error.
    const TResumoLote r = importar<TImportacaoLoteCompra>(a);
    EXPECT_EQ(r.Importados, 0);
    EXPECT_EQ(r.JaPresentes, 1);
    EXPECT_TRUE(r.Erros.isEmpty());
    EXPECT_EQ(contar("COMPRA"), 1);
    EXPECT_EQ(contar("COMPRA_ITENS"), 2);
    EXPECT_EQ(contar("PRODUTO"), 2);
    // The supplier is the only person a purchase creates, and the second run must not add it
    // again.
    EXPECT_EQ(contar("PESSOA"), 1);
    EXPECT_TRUE(r.Mensagem(u("Importação Finalizada!")).contains(u("1 já importado(s) antes")));
}

TEST_F(LoteTeste, NFCeImportadaDeNovoFicaComOsItensDaUltima)
{
    empresa(kLoja);
    EXPECT_EQ(importar<TImportacaoLoteNFCe>({gravar("a.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 9,
                                                                       nfceComTerceiroItem))})
                  .Importados,
              1);
    ASSERT_EQ(contar("NFCE_DETALHE"), 3);
    // The same receipt number arrives without its third item. It counts as imported again, and its
    // rows go from 3 to 2 instead of adding up to 5.
    const TResumoLote r = importar<TImportacaoLoteNFCe>({gravar("b.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 9))});
    EXPECT_EQ(r.Importados, 1);
    EXPECT_EQ(contar("NFCE_MASTER"), 1);
    EXPECT_EQ(contar("NFCE_DETALHE"), 2);
    // The product created for the dropped third item stays registered, so there are still three.
    EXPECT_EQ(contar("PRODUTO"), 3);
    // Without a recipient: a consumer without a CNPJ, made once.
    EXPECT_EQ(contar("PESSOA"), 1);
    // COALESCE is needed because joining NULL to a text gives NULL in SQL; the result equals the
    // bare name only when the CNPJ is empty.
    EXPECT_EQ(valor("SELECT COALESCE(CNPJ, '') || RAZAO FROM PESSOA").toString(), "CONSUMIDOR FINAL");
}

TEST_F(LoteTeste, ConsumidorNaoIdentificadoVaiParaOConsumidorPadrao)
{
    empresa(kLoja);
    // With a default consumer already registered under code 1, a receipt without a recipient must
    // point to that row and create no other person.
    exec("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CLI) VALUES (1, 1, 'CONSUMIDOR FINAL', 'S')");
    dados->Commit();
    ASSERT_EQ(importar<TImportacaoLoteNFCe>({gravar("a.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 9))}).Importados, 1);
    EXPECT_EQ(valor("SELECT ID_CLIENTE FROM NFCE_MASTER").toInt(), 1);
    EXPECT_EQ(contar("PESSOA"), 1);
}

TEST_F(LoteTeste, ReciboDeUmaVendaDaLojaNaoESobrescrito)
{
    empresa(kLoja);
    const QString texto = documento(nfefixtures::NFCeSimplesDinheiroPix, 9);
    // The seven characters of Id="NFe are skipped and the next 44 are the access key. The row
    // inserted below then carries the same key as the file.
    const QString chave = texto.mid(texto.indexOf(QStringLiteral("Id=\"NFe")) + 7, 44);
    testsupport::GarantirProduto(*dados, 1);
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, FKEMPRESA) VALUES (42, 'F', 1)");
    // FK_VENDA 42 marks the receipt as coming from a sale made in the shop, so an import with the
    // same key has to leave it alone.
    exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, CHAVE, SITUACAO, NUMERO) VALUES (500, 42, ?, 'T', 9)", {chave});
    exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (5001, 500, 1, 1, 1)");
    dados->Commit();
    const TResumoLote r = importar<TImportacaoLoteNFCe>({gravar("a.xml", texto)});
    EXPECT_EQ(r.Importados, 0);
    EXPECT_EQ(r.JaPresentes, 1);
    // The row inserted above left BLOQUEADO empty. Finding it still empty shows that the detail
    // was neither replaced nor updated.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = 500 AND BLOQUEADO IS NULL").toInt(), 1);
    EXPECT_EQ(contar("NFCE_MASTER"), 1);
    EXPECT_EQ(contar("PRODUTO"), 1);
}

// The shop's product of an item: a real GTIN needs description and barcode, "SEM GTIN" the
// description alone.
TEST_F(LoteTeste, ProdutoPeloGtinEDescricaoOuSoPelaDescricaoSemGtin)
{
    empresa(kCliente);
    // Product 900 matches the first item by description but has another barcode, which must not
    // matter for an item without a GTIN.
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA) VALUES "
         "(900, 'TINTA ACRILICA FOSCA BRANCA 18 L', '7890000000000', 1)");
    // 901 has the description of the second item and the wrong barcode, 902 has both right.
    // Choosing by description alone could pick 901. The upper case also shows that the note's
    // mixed case text still matches.
    exec(u("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA) VALUES (901, 'PINCEL DE CERDAS Nº 2', "
           "'7899999999999', 1)"));
    exec(u("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA) VALUES (902, 'PINCEL DE CERDAS Nº 2', "
           "'7891000100103', 1)"));
    dados->Commit();
    importar<TImportacaoLoteCompra>(
        {gravar("a.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321, nfeComDoisItens))});
    QSqlQuery i = dados->Executa("SELECT FK_PRODUTO FROM COMPRA_ITENS ORDER BY ITEM");
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toInt(), 900); // "SEM GTIN": by description
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toInt(), 902); // description and barcode
    // Both items found an existing product, so no fourth one was created.
    EXPECT_EQ(contar("PRODUTO"), 3);
}

struct CasoFiscal
{
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores.
    const char* nome;
    const char* ufEmpresa;
    // Applied to the note before it is signed; left empty, the fixture is imported as it is.
    std::function<void(TNFe&)> ajuste;
    const char* cfop;
    const char* cst;
};

class FiscalCasos : public LoteTeste, public ::testing::WithParamInterface<CasoFiscal>
{};

// Imports one purchase for the shop's state in the case and reads back the fiscal codes stored on
// its item. The first digit of the CFOP follows the states: a shop in SP gets 1102, the same note
// bought by a shop in RJ gets 2102.
TEST_P(FiscalCasos, CfopPelaUfECstDoItem)
{
    const CasoFiscal& k = GetParam();
    empresa(kCliente, k.ufEmpresa);
    const TResumoLote r = importar<TImportacaoLoteCompra>(
        {gravar("a.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321, k.ajuste))});
    ASSERT_EQ(r.Importados, 1) << r.Erros.join('\n').toStdString();
    QSqlQuery i = dados->Executa("SELECT CFOP, CST_ICM FROM COMPRA_ITENS");
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toString(), k.cfop);
    EXPECT_EQ(i.value(1).toString(), k.cst);
}

// The first two cases differ only in the shop's state. The last two keep SP and change the note,
// so the CFOP stays 1102 while the CST goes from 010 to 041.
INSTANTIATE_TEST_SUITE_P(
    Tabela, FiscalCasos,
    ::testing::Values(CasoFiscal{"mesmo_estado", "SP", {}, "1102", "010"},
                      CasoFiscal{"outro_estado", "RJ", {}, "2102", "010"},
                      CasoFiscal{"simples_nacional", "SP", [](TNFe& n) { n.Emit.CRT = TpcnCRT::crtSimplesNacional; },
                                 "1102", "041"},
                      CasoFiscal{"cst00_sem_icms", "SP",
                                 [](TNFe& n) {
                                     TICMS& icms = n.Det[0].Imposto.ICMS;
                                     icms.CST = TCSTIcms::cst00;
                                     // A zero amount under CST 00 is the point of this case: the
                                     // stored code becomes 041 although the note says 00.
                                     icms.vICMS = Currency();
                                 },
                                 "1102", "041"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Broken, unsigned and foreign files go to "Erros"; the good ones of the same run import, each file
// on its own.
TEST_F(LoteTeste, ArquivosRecusadosVaoParaErrosEORestoImporta)
{
    empresa(kLoja);
    QString alterado = documento(nfefixtures::NFCeSimplesDinheiroPix, 14);
    // Puts a 1 before the total after signing, so that 50.00 would become 150.00 and the signed
    // digest no longer matches the content.
    alterado.replace(QStringLiteral("<vNF>"), QStringLiteral("<vNF>1"));
    // Another shop's receipt (its issuer is looked at before its signature).
    QString outraLoja = documento(nfefixtures::NFCeSimplesDinheiroPix, 15);
    outraLoja.replace(QStringLiteral("<emit><CNPJ>11222333000181</CNPJ>"), QStringLiteral("<emit><CNPJ>11444777000161</CNPJ>"));
    // Makes sure the replacement found its text; otherwise the file would be a good receipt and
    // the test would check something else.
    EXPECT_TRUE(outraLoja.contains(QStringLiteral("11444777000161")));
    // One good file stands among six that must fail, with bad files before and after it. The last
    // name leads out of the input folder and is refused as well.
    const QStringList nomes{
        gravar("quebrado.xml", QStringLiteral("<nfeProc><NFe><infNFe")),
        gravar("sem_protocolo_1.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 11, {}, Protocolo::Nenhum)),
        gravar("sem_protocolo_2.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 12, {}, Protocolo::Nenhum)),
        gravar("bom.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 13)),
        gravar("alterado.xml", alterado),
        gravar("outra_loja.xml", outraLoja),
        QStringLiteral("../fora.xml")};
    const TResumoLote r = importar<TImportacaoLoteNFCe>(nomes);
    EXPECT_EQ(r.Importados, 1);
    // Errors are expected in the order of the names, each as the file name, a bar and the reason.
    // The good file leaves no entry, so from "alterado.xml" on the positions are one lower than in
    // the list of names.
    const QStringList esperados{"quebrado.xml|", "sem_protocolo_1.xml|", "sem_protocolo_2.xml|", "alterado.xml|",
                                "outra_loja.xml|", "../fora.xml|"};
    // The size has to be asserted first, because the loop and the checks below read the list by
    // index.
    ASSERT_EQ(r.Erros.size(), esperados.size()) << r.Erros.join('\n').toStdString();
    for (int i = 0; i < esperados.size(); ++i) EXPECT_TRUE(r.Erros.at(i).startsWith(esperados.at(i))) << r.Erros.at(i).toStdString();
    EXPECT_TRUE(r.Erros.at(1).contains(QStringLiteral("protocolo")));
    EXPECT_TRUE(r.Erros.at(3).contains(QStringLiteral("assinatura")));
    EXPECT_TRUE(r.Erros.at(4).contains(u("não emitida por esta empresa")));
    EXPECT_EQ(contar("NFCE_MASTER"), 1);
    EXPECT_EQ(valor("SELECT NUMERO FROM NFCE_MASTER").toInt(), 13);
    const QString msg = r.Mensagem(QStringLiteral("NFC-e Importado com sucesso!"));
    EXPECT_TRUE(msg.startsWith(u("Importação finalizada com erros."))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(u("1 arquivo(s) importado(s)")));
    EXPECT_TRUE(msg.contains(u("6 com erro")));
}

TEST_F(LoteTeste, CompraDeNotaDeOutroDestinatarioRecusada)
{
    empresa(kLoja); // the issuer itself is not the recipient
    const TResumoLote r =
        importar<TImportacaoLoteCompra>({gravar("a.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 5))});
    ASSERT_EQ(r.Erros.size(), 1);
    EXPECT_TRUE(r.Erros.first().contains(u("não emitida para esta empresa")));
    EXPECT_EQ(contar("COMPRA"), 0);
    // The refusal comes before anything is stored, so not even the supplier is registered.
    EXPECT_EQ(contar("PESSOA"), 0);
}

// The files are written on the worker, through a module and a connection of its own, each file in
// its transaction; the summary and the rows are those of the files.
TEST_F(LoteTeste, GravacaoNoTrabalhadorComConexaoPropria)
{
    empresa(kLoja);
    const QStringList nomes{gravar("a.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 41)),
                            gravar("quebrado.xml", QStringLiteral("<nfeProc>")),
                            gravar("b.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 42, nfceComTerceiroItem))};
    // The number of the test's own connection, to be compared with the one the worker reports
    // through AntesDeGravar.
    const qint64 principal = valor("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong();
    dados->Commit();
    TImportacaoLoteNFCe imp(*dados, *estoque);
    QSet<qint64> conexoes;
    QSet<Qt::HANDLE> linhas;
    bool outroModulo = true;
    // Runs on the worker just before a file is written and fills local variables by reference.
    // They are read only after Processar has returned, so no lock is needed.
    imp.AntesDeGravar = [&](TDados& d) {
        conexoes.insert(d.Valor(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong());
        linhas.insert(QThread::currentThreadId());
        outroModulo = outroModulo && &d != dados.get();
    };
    QVector<int> vistos;
    const TResumoLote r = imp.Processar(entrada.path(), nomes, [&](int i) { vistos << i; });
    EXPECT_EQ(r.Importados, 2);
    EXPECT_EQ(r.Processados, 3);
    ASSERT_EQ(r.Erros.size(), 1);
    EXPECT_TRUE(r.Erros.first().startsWith(QStringLiteral("quebrado.xml|")));
    // Progress is reported for each file in order, the broken one at index 1 included.
    EXPECT_EQ(vistos, (QVector<int>{0, 1, 2}));
    // A single number after two writes shows that the worker keeps one connection for the whole
    // run instead of opening one for each file.
    ASSERT_EQ(conexoes.size(), 1);
    EXPECT_NE(*conexoes.begin(), principal);
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_NE(*linhas.begin(), QThread::currentThreadId());
    EXPECT_TRUE(outroModulo);
    EXPECT_EQ(contar("NFCE_MASTER"), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA WHERE M.NUMERO = 41").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA WHERE M.NUMERO = 42").toInt(), 3);
    EXPECT_EQ(imp.UltimoRegistro(), valor("SELECT CODIGO FROM NFCE_MASTER WHERE NUMERO = 42").toInt());
    // The worker's connection is closed with the run.
    dados->Commit();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {*conexoes.begin()}).toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// The windows.

class TelasLote : public LoteTeste
{
public:
    // Lets the window's run end (its answers arrive through the event loop).
    static void aguardar(TfrmImportaLote& f)
    {
        // Gives up after 60 seconds so that a stuck run fails instead of hanging. The assertion
        // leaves only this function; the calling test goes on.
        QElapsedTimer t;
        t.start();
        while (f.Processando() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(f.Processando());
    }

    // Filled in by InstalarJanelas during SetUp; through it a test sets the files that the next
    // file dialog returns.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    void SetUp() override
    {
        LoteTeste::SetUp();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        TfrmImportaXML::Registrar();
        TfrmImportaCompra::Registrar();
    }
    void TearDown() override
    {
        // The screens are removed from the registry so that a later SetUp can register them again,
        // and the window service is put back before the base closes down.
        TRegistroTelas::Remover(QStringLiteral("TfrmImportaXML"));
        TRegistroTelas::Remover(QStringLiteral("TfrmImportaCompra"));
        trocaJanelas.reset();
        LoteTeste::TearDown();
    }
};

TEST_F(TelasLote, NFCeF3UmArquivoTodosAPastaDeleteTiraProcessarMostraErros)
{
    empresa(kLoja);
    gravar("a.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 21));
    // The upper case extension must count as XML when the whole folder is listed, while the text
    // file below must be left out. That makes three names.
    gravar("b.XML", QStringLiteral("<nfeProc>"));
    gravar("c.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 23));
    gravar("leia.txt", QStringLiteral("x"));
    TfrmImportaXML f(*dados, *estoque);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Importar XML de NFCe");
    // F3 acts on btnImportar, which in this window is the button for a single file; in the
    // purchase window it is the one for the whole folder.
    EXPECT_EQ(f.btnImportar, f.btnIndividual);
    EXPECT_EQ(f.btnImportar->objectName(), "btnImportar");

    // F3: "Importar Individual".
    dialogos->respostas = {SIM};
    janelas->arquivos = {entrada.filePath("c.xml")};
    tecla(&f, Qt::Key_F3);
    EXPECT_EQ(f.edtNumero->text(), entrada.path());
    ASSERT_EQ(f.memLista->count(), 1);
    EXPECT_EQ(f.memLista->item(0)->text(), "c.xml");

    // No file chosen: "Arquivo inválido!", the list of the individual import emptied.
    dialogos->respostas = {SIM};
    janelas->arquivos = {};
    f.btnImportarClick();
    EXPECT_EQ(dialogos->registros.last().texto, u("Arquivo inválido!"));
    EXPECT_EQ(f.memLista->count(), 0);

    dialogos->respostas = {SIM};
    // Only a.xml is chosen, but importing all takes its folder, so the list shows three files.
    janelas->arquivos = {entrada.filePath("a.xml")};
    f.btnTodosClick();
    ASSERT_EQ(f.memLista->count(), 3);
    // Row 2 is c.xml; after Delete, a.xml and b.XML remain, one good file and one broken.
    f.memLista->setCurrentRow(2);
    tecla(f.memLista, Qt::Key_Delete);
    ASSERT_EQ(f.memLista->count(), 2);
    EXPECT_EQ(f.memLista->item(1)->text(), "b.XML");

    f.Button1->click();
    // The click returns while the run is still going, so the button must already be disabled
    // against a second start.
    EXPECT_TRUE(f.Processando());
    EXPECT_FALSE(f.Button1->isEnabled());
    aguardar(f);
    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_FALSE(f.btnCancelar->isVisible());
    ASSERT_EQ(f.ListBoxErro->count(), 1);
    EXPECT_TRUE(f.ListBoxErro->item(0)->text().startsWith(QStringLiteral("b.XML|")));
    // With an error in the run, the window brings the error page to the front by itself.
    EXPECT_EQ(f.pcListas->currentWidget(), f.ListBoxErro);
    EXPECT_EQ(f.pcListas->tabText(1), "Erros");
    EXPECT_EQ(dialogos->registros.last().texto, f.UltimaMensagem());
    EXPECT_EQ(contar("NFCE_MASTER"), 1);
}

TEST_F(TelasLote, CompraF3ImportaTodosEProcessaNoTrabalhador)
{
    empresa(kCliente);
    gravar("a.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 31));
    gravar("b.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 32));
    TfrmImportaCompra f(*dados, *estoque);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Importar Compra em Lote");
    EXPECT_EQ(f.btnImportar, f.btnTodos);
    dialogos->respostas = {SIM};
    janelas->arquivos = {entrada.filePath("b.xml")};
    // F3 lists both files although the dialog returned only b.xml.
    tecla(&f, Qt::Key_F3);
    ASSERT_EQ(f.memLista->count(), 2);
    // The files are read and written on the worker; the window waits in its event loop.
    f.Button1Click();
    aguardar(f);
    EXPECT_EQ(f.ListBoxErro->count(), 0);
    EXPECT_EQ(f.pbProgresso->value(), 2);
    EXPECT_EQ(contar("COMPRA"), 2);
    EXPECT_TRUE(f.UltimaMensagem().startsWith(u("Importação Finalizada!"))) << f.UltimaMensagem().toStdString();
    EXPECT_TRUE(f.UltimaMensagem().contains(u("2 arquivo(s) importado(s)")));
}

// A run of four receipts and a broken file whose worker is held on the second write: the window
// stays free, marks what is done and lists the error at once; cancelling or closing it finishes the
// file being written and stops; every receipt written has all its items.
class TelasLoteEmAndamento : public TelasLote
{
public:
    // The worker releases chegou when it reaches the second write and then waits on segue. A test
    // that gets that far has to release segue, or the worker never ends.
    QSemaphore chegou, segue;
    // Counted on the worker and set back to zero by the test's thread, hence atomic.
    std::atomic_int gravacoes{0};

    std::unique_ptr<TfrmImportaXML> janela()
    {
        empresa(kLoja);
        // The broken file takes row 0 and the receipts 60 to 63 take rows 1 to 4; the row numbers
        // in the tests depend on this order.
        QStringList nomes{gravar("0quebrado.xml", QStringLiteral("<nfeProc>"))};
        for (int i = 0; i < 4; ++i)
            nomes << gravar(QStringLiteral("n%1.xml").arg(i), documento(nfefixtures::NFCeSimplesDinheiroPix, 60 + i));
        auto f = std::make_unique<TfrmImportaXML>(*dados, *estoque);
        f->show();
        f->edtNumero->setText(entrada.path());
        f->memLista->addItems(nomes);
        // The hook runs only for files that reach the database, so the broken one is not counted.
        // The second write is therefore receipt 61, in row 2 of the list.
        f->Importacao().AntesDeGravar = [this](TDados&) {
            if (++gravacoes == 2) {
                chegou.release();
                segue.acquire();
            }
        };
        return f;
    }
    // Processes the window's events until the worker holds on its second write.
    void ateASegundaGravacao()
    {
        // Each turn waits up to 10 ms for the worker and then handles pending events, because the
        // worker's answers reach the window through this thread's event loop.
        QElapsedTimer t;
        t.start();
        while (!chegou.tryAcquire(1, 10) && t.elapsed() < 60000) QApplication::processEvents();
        ASSERT_LT(t.elapsed(), 60000);
    }
    // In both tests the run stops after the held file, which leaves two receipts, and a receipt
    // with other than two items would mean a write cut short.
    void inteiros()
    {
        EXPECT_EQ(contar("NFCE_MASTER"), 2);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM NFCE_MASTER M WHERE (SELECT COUNT(*) FROM NFCE_DETALHE D WHERE "
                        "D.FKVENDA = M.CODIGO) <> 2")
                      .toInt(),
                  0);
    }
};

TEST_F(TelasLoteEmAndamento, TelaLivreComProgressoECancelamento)
{
    std::unique_ptr<TfrmImportaXML> f = janela();
    QVector<int> progresso;
    // Connected before the run starts so that no step is missed; the values are compared at the
    // end.
    QObject::connect(f->pbProgresso, &QProgressBar::valueChanged, [&](int v) { progresso << v; });
    int batidas = 0;
    QTimer relogio;
    relogio.setInterval(5);
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start();
    f->Button1Click();
    EXPECT_TRUE(f->Processando());
    EXPECT_TRUE(f->btnCancelar->isVisible());
    EXPECT_TRUE(f->pbProgresso->isVisible());
    ateASegundaGravacao();
    // Meanwhile the window's events go on; the broken file is under "Erros" already.
    const int antes = batidas;
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Longer than the timer's 5 ms interval, so at least one tick is due when events are handled
    // next.
    QThread::msleep(30);
    QApplication::processEvents();
    EXPECT_GT(batidas, antes);
    EXPECT_TRUE(f->Processando());
    // Two files are done at this point: the broken one and the first receipt. The file being held
    // does not count yet.
    EXPECT_EQ(f->pbProgresso->value(), 2);
    ASSERT_EQ(f->ListBoxErro->count(), 1);
    EXPECT_TRUE(f->ListBoxErro->item(0)->text().startsWith(QStringLiteral("0quebrado.xml|")));
    EXPECT_EQ(f->memLista->item(1)->data(Qt::UserRole).toInt(), int(TArquivoProcessado::Situacao::Importado));
    // Row 2 is the file the worker is holding, so it has no result stored yet.
    EXPECT_FALSE(f->memLista->item(2)->data(Qt::UserRole).isValid());
    // Delete does not change the list of a run.
    f->memLista->setCurrentRow(4);
    tecla(f->memLista, Qt::Key_Delete);
    EXPECT_EQ(f->memLista->count(), 5);

    // Cancel is pressed while the worker is still held and only then is it let go. In the opposite
    // order the worker could start another file before it saw the request.
    f->btnCancelar->click();
    segue.release();
    aguardar(*f);
    EXPECT_TRUE(f->UltimaMensagem().startsWith(u("Importação cancelada."))) << f->UltimaMensagem().toStdString();
    EXPECT_TRUE(f->UltimaMensagem().contains(u("2 arquivo(s) importado(s)")));
    EXPECT_EQ(dialogos->registros.last().texto, f->UltimaMensagem());
    // Values before the first 1 belong to the setting up of the bar and are skipped. What follows
    // is the broken file, the first receipt and the held one; the last two files are never
    // counted.
    EXPECT_EQ(progresso.mid(progresso.indexOf(1)), (QVector<int>{1, 2, 3}));
    EXPECT_TRUE(f->Button1->isEnabled());
    EXPECT_FALSE(f->memLista->item(3)->data(Qt::UserRole).isValid());
    inteiros();
}

TEST_F(TelasLoteEmAndamento, FecharOuDestruirNoMeioTerminaOArquivoEmGravacao)
{
    std::unique_ptr<TfrmImportaXML> f = janela();
    f->Button1Click();
    ateASegundaGravacao();
    // Taken before closing, so that any message shown by the closing window or afterwards would
    // change the count.
    const int mensagens = dialogos->registros.size();
    // The worker is let go a moment after the window starts closing (which waits for it).
    std::thread solta([this] {
        QThread::msleep(100);
        segue.release();
    });
    tecla(f.get(), Qt::Key_Escape);
    solta.join();
    EXPECT_FALSE(f->Processando());
    EXPECT_FALSE(f->isVisible());
    // Gives answers still queued by the worker a chance to arrive; none of them may open a dialog
    // for a closed window.
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(dialogos->registros.size(), mensagens);
    inteiros();

    // A window destroyed mid-run waits in the same way.
    exec("DELETE FROM NFCE_DETALHE");
    exec("DELETE FROM NFCE_MASTER");
    dados->Commit();
    // No worker is running here. Without the reset the count would already be past 2 and the next
    // run would not be held.
    gravacoes = 0;
    f = janela();
    f->Button1Click();
    ateASegundaGravacao();
    std::thread solta2([this] {
        QThread::msleep(100);
        segue.release();
    });
    // Destroys the window while its worker is held. It must wait for the worker, which still uses
    // the hook and the importer of that window.
    f.reset();
    solta2.join();
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(dialogos->registros.size(), mensagens);
    inteiros();
}

struct CasoMenu
{
    // Serves as the name of the menu action, as the value expected in aMenu and as the end of the
    // test's name.
    const char* item;
    const char* caption;
    const char* titulo;
};

class MenuLote : public TelasLote, public ::testing::WithParamInterface<CasoMenu>
{};

TEST_P(MenuLote, ItemAbreSuaJanelaModal)
{
    const CasoMenu& k = GetParam();
    TfrmPrincipal janela;
    QAction* acao = AcaoDoMenu(janela.menuBar(), QString::fromLatin1(k.item));
    ASSERT_TRUE(acao);
    EXPECT_EQ(acao->text(), u(k.caption));
    bool viu = false;
    QTimer vigia;
    vigia.setInterval(10);
    // Triggering the action does not return while the modal window is open, so the checks run from
    // a timer that the window's own event loop serves.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TfrmImportaLote*>(QApplication::activeModalWidget());
        // The timer may fire before the window exists or is shown; such ticks are ignored and the
        // next one looks again.
        if (!f || !f->isVisible()) return;
        // Stopped before the checks, so that they run once.
        vigia.stop();
        viu = true;
        EXPECT_EQ(f->windowTitle(), u(k.titulo));
        EXPECT_EQ(Dados->aMenu, k.item);
        // Closes the window, which lets trigger return and the test end.
        f->reject();
    });
    // Has to start before the action is triggered, because nothing after that call runs until the
    // window is closed.
    vigia.start();
    acao->trigger();
    EXPECT_TRUE(viu);
}

// Both items go through the same steps; a further import window needs just another line with its
// action, its caption and its title.
INSTANTIATE_TEST_SUITE_P(Tabela, MenuLote,
                         ::testing::Values(CasoMenu{"MnImportarNFCe", "Lote XML NFC-e", "Importar XML de NFCe"},
                                           CasoMenu{"MnImportaXMLCo", "Lote XML NF-e (Compra)",
                                                    "Importar Compra em Lote"}),
                         [](const auto& info) { return std::string(info.param.item); });

} // namespace
