/*
 * Checks the path from a registered product to the label read at the till. Products built in
 * memory test the choice of PLU, the price of the day and the exact bytes of each record. Five
 * products in the database then test the generated files, the diagnosis, the label's round trip
 * and the screen. The calls that depend on a date receive a fixed one, so no result changes with
 * the day of the run.
 */
#include "backoffice/balanca/CargaBalanca.h"
#include "backoffice/balanca/telas/FrmBalanca.h"
#include "common/base/FiscTexto.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"
#include "pos/entry/LeitorEtiquetaBalanca.h"
#include "tests/support/db/BancoTeste.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Dereferences the parsed value at once, so the text given must be a valid amount.
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

const QDate kHoje(2026, 12, 27);
// The constant end that the expected item records share, before the line break.
const char* const kCauda = "000000000000011000000000000000000000000000000";

// Builds a product sold by unit, with no promotion, validity or nutrition data; each test changes
// just the fields it is about.
TProdutoBalanca produto(int codigo, const char* barra, const char* balanca, const char* venda = "10.00")
{
    TProdutoBalanca p;
    p.codigo = codigo;
    p.codbarra = QString::fromLatin1(barra);
    p.prefixoBalanca = QString::fromLatin1(balanca);
    p.descricao = QStringLiteral("PRODUTO");
    p.unidade = QStringLiteral("UN");
    p.prVenda = C(venda);
    return p;
}

TEST(CargaBalanca, PluOfAProduct)
{
    struct Caso
    {
        int codigo;
        const char *barra, *balanca, *config;
        std::optional<int> plu;
    };
    // The choice goes from a short barcode to the scale code without its prefix, and then to the
    // product's own code. The code 1500000 has seven digits while the record's item field has six,
    // so that product gets no PLU at all.
    const Caso casos[] = {
        {7, "1234", "20567", "2", 1234},             // the barcode wins
        {7, "7891234567895", "20567", "2", 567},     // prefix dropped, 0567 read as 567
        {7, "7891234567895", "9123", "2", 123},      // another prefix: first character dropped
        {7, "", "20567", "", 567},                   // empty setting: "2"
        {7, "SEM GTIN", "ABCD", "2", 7},             // letters only: the code
        {1500000, "SEM GTIN", "ABCD", "2", std::nullopt},
        {7, "0", "2000000", "2", 7},                 // barcode 0 and scale code 0: the code
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.barra) + "/" + c.balanca);
        EXPECT_EQ(TCargaBalanca::PLU(produto(c.codigo, c.barra, c.balanca), QString::fromLatin1(c.config)), c.plu);
    }
}

TEST(CargaBalanca, ItemRecordsByteByByte)
{
    // The unit is recognised as weight in spite of its blanks and small letters, which gives the 0
    // in the record's third position; a product sold by unit has 1 there.
    TProdutoBalanca kg = produto(1, "", "20001");
    kg.unidade = QStringLiteral(" kg ");
    kg.prVenda = C("12.345");
    kg.validade = 5;
    kg.descricao = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwx"); // 60
    // The record starts with 01, the type 0, the PLU 000001, the price 001235 and the validity
    // 005. The price 12.345 is rounded to 1235 cents. The description fills two columns of 25, so
    // the last 10 of its 60 characters are dropped.
    EXPECT_EQ(TCargaBalanca::RegistroItem(kg, 1, kHoje),
              QByteArray("010000001001235005ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmn") + kCauda + "\r\n");

    TProdutoBalanca un = produto(2, "", "20002", "3.5");
    un.descricao = u("PÃO DE AÇÚCAR");
    const QByteArray r = TCargaBalanca::RegistroItem(un, 42, kHoje);
    // The text is converted before it is padded, since columns are counted in bytes. In UTF-8 each
    // accented letter would take two bytes and push the following fields out of place.
    EXPECT_EQ(r, QByteArray("011000042000350000") + FiscTexto::ParaCP1252(u("PÃO DE AÇÚCAR")).leftJustified(25, ' ') +
                     QByteArray(25, ' ') + kCauda + "\r\n");
    // 18 bytes of head, two description columns of 25, a tail of 45 and the line break of 2 make
    // 115.
    EXPECT_EQ(r.size(), 115);
    EXPECT_EQ(r.mid(19, 1), QByteArray("\xC3")); // "Ã" in Windows-1252, one byte
}

TEST(CargaBalanca, PromotionalPriceWithinItsDaysBothInclusive)
{
    TProdutoBalanca p = produto(1, "", "20001", "10.00");
    p.promoVarejo = C("9.00");
    struct Caso
    {
        int inicio, fim;
        const char* preco;
    };
    // The limits are days counted from the fixed date. A period from -3 to -1 ended yesterday and
    // one from 1 to 3 starts tomorrow, so both keep the normal price.
    for (const Caso& c : {Caso{0, 0, "9.00"}, Caso{-3, 0, "9.00"}, Caso{0, 3, "9.00"}, Caso{-3, -1, "10.00"},
                          Caso{1, 3, "10.00"}}) {
        p.inicioPromocao = kHoje.addDays(c.inicio);
        p.fimPromocao = kHoje.addDays(c.fim);
        EXPECT_EQ(TCargaBalanca::PrecoEfetivo(p, kHoje), C(c.preco)) << c.inicio << ".." << c.fim;
    }
    // A promotional price without dates is not applied.
    p.inicioPromocao = p.fimPromocao = QDate();
    EXPECT_EQ(TCargaBalanca::PrecoEfetivo(p, kHoje), C("10.00"));
}

TEST(CargaBalanca, NutritionRecord)
{
    TProdutoBalanca p = produto(1, "", "20001");
    p.nutricao = {120, QVariant(), 3, 4, 5, 6, 7, 8, 100};
    p.medidaCaseira = QStringLiteral("  1 FATIA  ");
    // Each number takes six digits, beginning with the PLU 12. The missing second value is written
    // as zeros, so the later ones keep their positions. The household measure is trimmed and then
    // padded to 30.
    EXPECT_EQ(TCargaBalanca::RegistroNutricional(p, 12),
              QByteArray("000012000120000000000003000004000005000006000007000008000100") +
                  QByteArray("1 FATIA").leftJustified(30, ' ') + "\r\n");
}

TEST(CargaBalanca, OnlyMgvModelsAreGenerated)
{
    EXPECT_EQ(TCargaBalanca::Modelos().size(), 11);
    // An empty answer means the model is supported; otherwise the text names the refused model.
    EXPECT_TRUE(TCargaBalanca::ModeloNaoSuportado(QStringLiteral("modToledoMGV7")).isEmpty());
    EXPECT_TRUE(TCargaBalanca::ModeloNaoSuportado(QStringLiteral("modFilizola")).contains(QStringLiteral("modFilizola")));
}

class CargaBalancaBanco : public testsupport::BancoTeste
{
protected:
    // Each product has its own outcome. 10 enters as PLU 567 and 123 as PLU 12300. 20 is over the
    // highest price, 21 is over the longest validity, and 22 is weighed but has no scale code.
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->idEmpresa = 1;
        dados->Executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET PREFIXO_BALANCA = '2'"));
        cadastro(10, "7891234567895", "20567", "PICANHA KG", "KG", "59.90", 5);
        cadastro(123, "SEM GTIN", "2012300", "PAO DE QUEIJO", "UN", "13.65", {});
        cadastro(20, "SEM GTIN", "20020", "TRUFA RARA", "KG", "10000.00", 3);
        cadastro(21, "SEM GTIN", "20021", "QUEIJO CURADO", "KG", "80.00", 1000);
        cadastro(22, "SEM GTIN", "", "PESADO SEM CODIGO", "KG", "5.00", {});
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET PRODUTO_PESADO = 'S' WHERE CODIGO = 22"));
        dados->Commit();
    }

    // Makes sure the product exists and then sets the fields the load reads. The price travels as
    // text and is cast in the database, so it never passes through a binary fraction. A missing
    // validity is stored as a null integer.
    void cadastro(int codigo, const char* barra, const char* balanca, const char* descricao, const char* unidade,
                  const char* venda, std::optional<int> validade)
    {
        testsupport::GarantirProduto(*dados, codigo, QString::fromLatin1(descricao));
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET CODBARRA = ?, PREFIXO_BALANCA = ?, DESCRICAO = ?, UNIDADE = ?, "
                                      "PR_VENDA = CAST(? AS NUMERIC(18,4)), VALIDADE_BAL = ? WHERE CODIGO = ?"),
                       {QString::fromLatin1(barra), QString::fromLatin1(balanca), QString::fromLatin1(descricao),
                        QString::fromLatin1(unidade), QString::fromLatin1(venda),
                        validade ? QVariant(*validade) : QVariant(QMetaType(QMetaType::Int)), codigo});
    }
};

TEST_F(CargaBalancaBanco, ToledoFileLeavesOutWhatDoesNotFitAndTheDiagnosisListsIt)
{
    TCargaBalanca carga(*dados, 1);
    const QString destino = pasta.filePath(QStringLiteral("Toledo"));
    QString erro;
    // The final slash and blank are removed, so the names of the files are joined to a clean
    // folder path.
    const QString limpa = TCargaBalanca::PrepararPasta(destino + QStringLiteral("/ "), erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(limpa, destino);
    const auto r = carga.GerarToledo(limpa, true, kHoje);
    EXPECT_EQ(r.incluidos, 2);
    // Product 22 isn't counted here, although the diagnosis below does list it.
    ASSERT_EQ(r.fora.size(), 2);
    EXPECT_EQ(r.fora[0].codigo, 20);
    EXPECT_EQ(r.fora[1].codigo, 21);
    QFile f(r.arquivoItens);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray itens = f.readAll();
    // The price 59.90 becomes 005990 with a validity of 005. Product 123 has no validity, which is
    // written as 000.
    EXPECT_EQ(itens, QByteArray("010000567005990005PICANHA KG               ") + QByteArray(25, ' ') + kCauda + "\r\n" +
                         QByteArray("011012300001365000PAO DE QUEIJO            ") + QByteArray(25, ' ') + kCauda +
                         "\r\n");
    EXPECT_TRUE(QFile::exists(r.arquivoNutricional));
    EXPECT_EQ(QDir(limpa).entryList(QDir::Files).size(), 2); // no temporary left behind
    EXPECT_TRUE(r.Resumo().startsWith(u("Arquivo gerado com sucesso!\r\n2 produto(s) incluído(s) na carga.")));

    TRelatorioHtml rel(*dados, u("Diagnóstico da Carga de Balança"));
    carga.MontarDiagnostico(rel, kHoje);
    // One row for each of the five products: two that enter and three that stay out.
    EXPECT_EQ(rel.QtdLinhas(), 5);
    const QString html = rel.MontaHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("FORA: preco acima de 9999,99")));
    EXPECT_TRUE(html.contains(QStringLiteral("FORA: validade acima de 999 dias")));
    EXPECT_TRUE(html.contains(QStringLiteral("FORA: sem Cod. Balanca no cadastro (aba Balanca)")));
    EXPECT_TRUE(html.contains(QStringLiteral("ENTRA (PLU do Cod. Balanca)")));
}

TEST_F(CargaBalancaBanco, ScaleCodeToPluToLabelFindsTheProductAtItsPrice)
{
    TCargaBalanca carga(*dados, 1);
    const QList<TProdutoBalanca> produtos = carga.Produtos();
    const auto it = std::find_if(produtos.begin(), produtos.end(), [](const TProdutoBalanca& p) { return p.codigo == 123; });
    ASSERT_NE(it, produtos.end());
    const auto plu = TCargaBalanca::PLU(*it, carga.PrefixoConfig());
    // The scale code 2012300 without its prefix is 012300, which reads as 12300.
    ASSERT_EQ(plu, 12300);
    // The scale prints prefix, the 6-digit item code, the price in cents and the check digit.
    const QString corpo = QStringLiteral("2") + QString::number(*plu).rightJustified(6, QLatin1Char('0')) +
                          QStringLiteral("01365");
    // The prefix, 6 digits of item and 5 of price make 12 digits, and the check digit completes
    // the 13 of an EAN-13.
    const QString etiqueta = corpo + CalcularDvEan13(corpo);
    TResultadoEtiqueta r;
    uLeitorEtiquetaBalanca::LerEtiqueta(
        etiqueta, TConfigLayoutBalanca::Legado(3, TModoValorBalanca::mvbPreco, QLatin1Char('2')), r);
    ASSERT_TRUE(r.Reconhecida) << r.Motivo.toStdString();
    // The reader gives the product's own code, 123, and not the PLU 12300 printed on the label.
    EXPECT_EQ(r.CodigoProduto, 123);
    EXPECT_EQ(etiqueta.left(7), it->prefixoBalanca); // the till's look-up by scale code
    EXPECT_EQ(r.ValorParaExibicao(), QStringLiteral("13,65 (R$)"));
    // The price sits at positions 9 to 14 of the record, in the same cents that the label carries.
    EXPECT_EQ(TCargaBalanca::RegistroItem(*it, *plu, kHoje).mid(9, 6), QByteArray("001365"));
}

TEST_F(CargaBalancaBanco, ScreenRefusesOtherModelsAndAnEmptyFolder)
{
    TfrmBalanca::Registrar();
    EXPECT_TRUE(TRegistroTelas::Registrada(QStringLiteral("TfrmBalanca")));
    TfrmBalanca f(*dados);
    EXPECT_EQ(f.cbModelo->currentText(), QStringLiteral("modToledoMGV7"));
    // Unset in Banco.ini: a folder of this machine that can be written, never a Windows drive path.
    const QString padrao = QDir::fromNativeSeparators(f.edtPasta->text());
    EXPECT_TRUE(padrao.endsWith(QStringLiteral("/Toledo"))) << padrao.toStdString();
    EXPECT_FALSE(padrao.contains(QLatin1Char(':')));
    f.cbModelo->setCurrentText(QStringLiteral("modFilizola"));
    f.btnGerarArquivoClick();
    // Asserted, not just expected, because last() must not be called on an empty list.
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.contains(QStringLiteral("modFilizola")));
    // A folder made only of blanks counts as empty.
    f.edtPasta->setText(QStringLiteral("   "));
    f.btnGerarToledoClick();
    EXPECT_EQ(dialogos->registros.last().texto, u("Informe a pasta onde os arquivos serão gerados."));
    f.edtPasta->setText(pasta.filePath(QStringLiteral("carga")));
    // The model is still the refused one, so this button doesn't depend on the chosen model. The
    // folder isn't created by the test either.
    f.btnGerarToledoClick();
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("carga/itensmgv.txt"))));
}

} // namespace
