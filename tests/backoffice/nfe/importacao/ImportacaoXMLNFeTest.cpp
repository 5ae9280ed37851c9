/*
 * Checks that a folder of XML files turns into NFE_MASTER, NFE_DETALHE, PESSOA and PRODUTO rows
 * for the shop's own authorised notes, and that refused files leave no rows. A test builds and
 * signs its document at run time with documento, writes it to a temporary folder with gravar,
 * passes the folder and file names to Processar, then reads the tables back through SQL. The
 * database, the clock and the two global data pointers are set up anew for each test, so no rows
 * carry over. Refusals come back as lines of the form "name|reason", and an empty list means
 * nothing was refused.
 */
#include "backoffice/nfe/ImportacaoXMLNFe.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <optional>

using testsupport::BancoTeste;

namespace {

// Literals with accents or the "º" sign go through here, so that their UTF-8 bytes become the same
// QString the database returns.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Chooses what documento attaches to the signed note: a protocol with status 100, none at all, one
// whose key belongs to another note, or one with status 225.
enum class Protocolo { Autorizado, Nenhum, OutraChave, Rejeitado };

// A shop whose CNPJ is the fixtures' issuer, importing files the tests sign with its certificate.
class ImportacaoXMLTeste : public BancoTeste
{
public:
    // Holds the fixed clock. TearDown does not reset it, so it stays in place until the fixture
    // object itself is destroyed.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TImportacaoXMLNFe> imp;
    // Holds the files to import, while motor is the separate folder given to the signing engine,
    // so nothing the engine puts there can be taken for an input.
    QTemporaryDir entrada;
    QTemporaryDir motor;

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        // The clock stands at 11:00 on 4 May 2026, 29 minutes after the 10:31 receipt time that
        // documento writes in the protocol, so the authorisation lies in the past on whatever day
        // the tests run.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 5, 4), QTime(11, 0))));
        // The CNPJ is stored with separators while the XML carries bare digits (11222333000181),
        // so matching issuer and shop has to work across both forms.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CRT, CFOP, CST_ICMS, CSOSN) VALUES "
             "(1, 'LOJA', 'LOJA UM', '11.222.333/0001-81', 'SP', 1, '5102', '000', '102')");
        // The company row is committed and idEmpresa is set before AbreEmpresa, which opens the
        // company chosen there.
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        imp = std::make_unique<TImportacaoXMLNFe>(*dados, *estoque);
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the importer was built from dados and
        // estoque, so it goes first, and each global pointer is cleared around the release of its
        // object so that none is left dangling.
        imp.reset();
        DMEstoque = nullptr;
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // The text of a fixture signed with the shop's certificate, with the protocol asked for.
    QString documento(void (*fixture)(TNFe&), int numero, const std::function<void(TNFe&)>& ajuste = {},
                      Protocolo protocolo = Protocolo::Autorizado)
    {
        TFiscNFe m;
        testsupport::OpcoesMotorDeTeste o;
        // A throwaway note is built first just to learn the fixture's model, because the engine
        // must be configured for 55 or 65 before the real note is added to it.
        auto probe = nfefixtures::Criar(fixture);
        o.modelo = probe->Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        testsupport::ConfigurarMotorDeTeste(m.Configuracoes(), motor.path(), o);
        m.Configuracoes().Arquivos().SetSalvar(false);
        NotaFiscal& n = m.NotasFiscais().Add();
        fixture(n.NFe());
        // The number and the caller's changes go in before Assinar. A change to the signed content
        // afterwards would no longer match the digest, and the file would be refused for its
        // signature instead of for the reason under test.
        n.NFe().Ide.nNF = numero;
        if (ajuste) ajuste(n.NFe());
        n.Assinar();
        // Without a protocol the text is the signed note alone, with no authorisation data around
        // it.
        if (protocolo == Protocolo::Nenhum) return n.XMLAssinado();
        TProcNFe& p = n.NFe().procNFe;
        p.tpAmb = TFiscTipoAmbiente::taHomologacao;
        p.verAplic = QStringLiteral("SP_NFE_PL_009_V4");
        // The protocol repeats the note's own key and digest, which ties it to this very document.
        // Both exist only once the note is signed, so this block has to follow Assinar.
        p.chNFe = n.NumID();
        p.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 31, 0));
        p.nProt = QStringLiteral("135260000000123");
        p.digVal = n.NFe().signature.DigestValue;
        // Only the status code tells a rejected note from an authorised one here. The reason text
        // stays "Autorizado" in both cases, so an importer that went by the text would let the
        // rejected one through.
        p.cStat = protocolo == Protocolo::Rejeitado ? 225 : 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        QString texto = n.GerarXML();
        // The protocol is not signed: one of another key is only caught by its key.
        if (protocolo == Protocolo::OutraChave)
            texto.replace(QStringLiteral("<chNFe>") + n.NumID(), QStringLiteral("<chNFe>") + QString(44, QLatin1Char('3')));
        return texto;
    }

    // Returns the bare name because Processar takes the folder and the names separately. The QFile
    // is closed when it leaves scope, so the content is on disk before the import reads it.
    QString gravar(const QString& nome, const QString& texto)
    {
        QFile f(entrada.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return nome;
    }

    int contar(const char* tabela)
    {
        // A table name cannot be a bound parameter in SQL, so it is put into the text; callers
        // pass literals only.
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
    }
};

// Adds a second item as a full copy of the first, taxes included, then changes what identifies the
// product. The new name has lower case and "º", and the item has a real GTIN, so the pair covers
// products both with and without a barcode.
void comDoisItens(TNFe& n)
{
    TDetCollectionItem& d = n.Det.New();
    d.Assign(n.Det[0]);
    d.Prod.nItem = 2;
    d.Prod.cProd = QStringLiteral("PN2");
    d.Prod.xProd = u("Pincel de cerdas nº 2");
    d.Prod.cEAN = QStringLiteral("7891000100103");
    d.Prod.cEANTrib = d.Prod.cEAN;
}

// ---------------------------------------------------------------------------------------------

TEST_F(ImportacaoXMLTeste, NotaPropriaAutorizadaViraLinhaTransmitida)
{
    const QString texto = documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321, comDoisItens);
    const QStringList erros = imp->Processar(entrada.path(), {gravar("nfe.xml", texto)});
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    QSqlQuery q = dados->Executa("SELECT CODIGO, SITUACAO, NUMERO, MODELO, CHAVE, PROTOCOLO, FKEMPRESA, ID_EMITENTE, "
                                 "ID_CLIENTE, XML, TOTAL FROM NFE_MASTER");
    ASSERT_TRUE(q.next());
    // Status "2" is the transmitted state, so an imported note arrives as already issued and not
    // as one being typed.
    EXPECT_EQ(q.value(1).toString().trimmed(), "2");
    EXPECT_EQ(q.value(2).toInt(), 321);
    EXPECT_EQ(q.value(3).toString(), "55");
    const QString chave = q.value(4).toString();
    EXPECT_EQ(chave.size(), 44);
    // In the XML the key appears as the note's Id with the prefix "NFe"; the column keeps just the
    // 44 digits.
    EXPECT_TRUE(texto.contains(QStringLiteral("NFe") + chave));
    EXPECT_EQ(q.value(5).toString(), "135260000000123");
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toInt(), 1);
    // The closing tag shows that the stored text is the whole processed document, protocol
    // included, and not just the signed note.
    EXPECT_TRUE(q.value(9).toString().contains(QStringLiteral("</nfeProc>")));
    // One file gives exactly one master row.
    EXPECT_FALSE(q.next());

    // The recipient, a company, as a customer with the company separators.
    QSqlQuery p = dados->Executa("SELECT CNPJ, TIPO, ISENTO, RAZAO, CLI, CEP, UF FROM PESSOA");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), "29.384.567/0001-90");
    EXPECT_EQ(p.value(1).toString(), u("JURÍDICA"));
    EXPECT_EQ(p.value(2).toString(), "0");
    // (the name the writer puts on a homologation document)
    EXPECT_EQ(p.value(3).toString(), u("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    EXPECT_EQ(p.value(4).toString().trimmed(), "S");
    EXPECT_EQ(p.value(5).toString(), "13070178");

    // Items in document order with their new products; the products as the shop registers them.
    QSqlQuery i = dados->Executa("SELECT D.ITEM, P.DESCRICAO, P.CODBARRA, D.BLOQUEADO, D.GERA_ES, D.CST, P.CFOP, "
                                 "P.QTD_ATUAL FROM NFE_DETALHE D JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                 "ORDER BY D.ITEM");
    // Each row becomes one text joined by bars, so a single comparison covers the order, the
    // number of items and every column, and a failure prints both lists in full.
    QStringList r;
    while (i.next())
        r << QStringList{i.value(0).toString(), i.value(1).toString(), i.value(2).toString(),
                         i.value(3).toString().trimmed(), i.value(4).toString().trimmed(), i.value(5).toString(),
                         i.value(6).toString().trimmed(), QString::number(i.value(7).toDouble())}
                 .join('|');
    // The names are stored in upper case and the "º" survives. An item without a barcode keeps the
    // text "SEM GTIN". GERA_ES is "N" and the quantity on hand is 0, so importing a past sale
    // leaves the stock alone.
    EXPECT_EQ(r, (QStringList{u("1|TINTA ACRILICA FOSCA BRANCA 18 L|SEM GTIN|S|N|010|5102|0"),
                              u("2|PINCEL DE CERDAS Nº 2|7891000100103|S|N|010|5102|0")}));
}

TEST_F(ImportacaoXMLTeste, ReimportarComMenosItensDeixaSoOsNovosSemDuplicarCadastros)
{
    imp->Processar(entrada.path(),
                   {gravar("a.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321, comDoisItens))});
    ASSERT_EQ(contar("NFE_DETALHE"), 2);
    // The same note number comes again from another file name and with one item less. The master
    // row is reused and the items are replaced, so the count falls from 2 to 1 and no stale second
    // item is left behind.
    const QStringList erros = imp->Processar(
        entrada.path(), {gravar("b.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321))});
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(contar("NFE_MASTER"), 1);
    EXPECT_EQ(contar("NFE_DETALHE"), 1);
    EXPECT_EQ(contar("PESSOA"), 1);
    EXPECT_EQ(contar("PRODUTO"), 2); // the accented description found again
}

TEST_F(ImportacaoXMLTeste, ProdutoSemGtinPelaDescricaoComGtinPelosDois)
{
    // This barcode differs from the item's "SEM GTIN", yet the product must be found: with no GTIN
    // in the note, the description alone decides.
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA) VALUES "
         "(900, 'TINTA ACRILICA FOSCA BRANCA 18 L', '7890000000000', 1)");
    // Here the description is equal but the barcode is not the note's 7891000100103. With a GTIN
    // present both must agree, so product 901 must not be used.
    exec(u("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA) VALUES "
           "(901, 'PINCEL DE CERDAS Nº 2', '7899999999999', 1)"));
    dados->Commit();
    imp->Processar(entrada.path(),
                   {gravar("a.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 321, comDoisItens))});
    QSqlQuery i = dados->Executa("SELECT ID_PRODUTO FROM NFE_DETALHE ORDER BY ITEM");
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toInt(), 900);
    ASSERT_TRUE(i.next());
    EXPECT_NE(i.value(0).toInt(), 901);
    // The two products inserted above plus one created for the second item. A count of 2 would
    // mean a wrong match, and 4 that the first item was not recognised.
    EXPECT_EQ(contar("PRODUTO"), 3);
}

// One recipient per case, with the values expected in PESSOA. The pointers refer to string
// literals, which outlive the parameter table.
struct CasoPessoa
{
    const char* nome;
    void (*fixture)(TNFe&);
    const char *cnpj, *tipo, *isento;
};

// Joins the database fixture with a test parameter, so every case runs with its own SetUp and an
// empty PESSOA table.
class PessoaCasos : public ImportacaoXMLTeste, public ::testing::WithParamInterface<CasoPessoa>
{};

TEST_P(PessoaCasos, SeparadoresTipoEIsencao)
{
    const CasoPessoa& k = GetParam();
    const QStringList erros = imp->Processar(entrada.path(), {gravar("a.xml", documento(k.fixture, 50))});
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    QSqlQuery p = dados->Executa("SELECT CNPJ, TIPO, ISENTO FROM PESSOA");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), k.cnpj);
    EXPECT_EQ(p.value(1).toString(), u(k.tipo));
    EXPECT_EQ(p.value(2).toString(), k.isento);
}

// A company gets the 14-digit mask and ISENTO "0"; a private person gets the 11-digit mask and
// ISENTO "2". The last argument names each case, and GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PessoaCasos,
    ::testing::Values(CasoPessoa{"empresa", nfefixtures::NFeICMSSTTransporteDuplicatasIPI, "29.384.567/0001-90",
                                 "JURÍDICA", "0"},
                      CasoPessoa{"pessoa", nfefixtures::NFeInterestadualConsumidor, "529.982.247-25", "FÍSICA", "2"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Files that must not enter the shop's sales: each under "Erros", nothing written; the good file of
// the same run still imports.

struct CasoRecusado
{
    const char* nome;
    // A function and not a ready text, because signing needs the temporary folder of a running
    // fixture, while the parameter table is built before any test starts. It is also why the
    // fixture's members are public.
    std::function<QString(ImportacaoXMLTeste&)> texto;
    const char* motivo; // part of the error line
};

class RecusadoCasos : public ImportacaoXMLTeste, public ::testing::WithParamInterface<CasoRecusado>
{};

TEST_P(RecusadoCasos, VaiParaErrosSemGravarNada)
{
    const CasoRecusado& k = GetParam();
    const QString ruim = gravar("ruim.xml", k.texto(*this));
    const QString bom = gravar("bom.xml", documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 400));
    // The bad file goes first, so the good one is imported after a refusal and shows that one
    // failure neither stops the run nor spoils the next file's transaction.
    const QStringList erros = imp->Processar(entrada.path(), {ruim, bom});
    ASSERT_EQ(erros.size(), 1) << erros.join('\n').toStdString();
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("ruim.xml|"))) << erros.first().toStdString();
    // The reason is compared without regard to case. An empty motivo is contained in every text,
    // so such a case asks only for an error line and leaves its wording open.
    EXPECT_TRUE(erros.first().contains(u(k.motivo), Qt::CaseInsensitive)) << erros.first().toStdString();
    EXPECT_EQ(contar("NFE_MASTER"), 1);
    EXPECT_EQ(valor("SELECT NUMERO FROM NFE_MASTER").toInt(), 400);
    // The single customer and product belong to note 400. The refused file must not leave
    // registrations behind even when its master row is missing.
    EXPECT_EQ(contar("PESSOA"), 1);
    EXPECT_EQ(contar("PRODUTO"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, RecusadoCasos,
    ::testing::Values(
        CasoRecusado{"fornecedor",
                     [](ImportacaoXMLTeste& t) {
                         // Another issuer (its own signature is not the point: the issuer is looked at first).
                         QString x = t.documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 10);
                         x.replace(QStringLiteral("<emit><CNPJ>11222333000181</CNPJ>"),
                                   QStringLiteral("<emit><CNPJ>11444777000161</CNPJ>"));
                         // QString::replace does nothing when the text is not found. This check
                         // makes sure the issuer really was changed, since otherwise the case
                         // would import a valid note.
                         EXPECT_TRUE(x.contains(QStringLiteral("11444777000161")));
                         return x;
                     },
                     "outro CNPJ"},
        CasoRecusado{"sem_protocolo",
                     [](ImportacaoXMLTeste& t) {
                         return t.documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 11, {}, Protocolo::Nenhum);
                     },
                     "protocolo"},
        CasoRecusado{"protocolo_de_outra_chave",
                     [](ImportacaoXMLTeste& t) {
                         return t.documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 12, {},
                                            Protocolo::OutraChave);
                     },
                     "protocolo"},
        CasoRecusado{"rejeitada",
                     [](ImportacaoXMLTeste& t) {
                         return t.documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 13, {}, Protocolo::Rejeitado);
                     },
                     "protocolo"},
        CasoRecusado{"assinatura_alterada",
                     [](ImportacaoXMLTeste& t) {
                         QString x = t.documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 14);
                         // Puts a digit in front of the note's total, so 250.00 would become
                         // 1250.00. The protocol and its key stay intact, which leaves the
                         // signature as the part that gives the change away.
                         x.replace(QStringLiteral("<vNF>"), QStringLiteral("<vNF>1"));
                         return x;
                     },
                     "assinatura"},
        CasoRecusado{"doctype",
                     [](ImportacaoXMLTeste& t) {
                         QString x = t.documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 15);
                         // The declaration has to stand after the XML prolog and before the root
                         // element to be well formed. It lies outside the signed part, so the
                         // signature still matches and the DOCTYPE itself must be the ground for
                         // refusal.
                         const int fim = x.indexOf(QStringLiteral("?>")) + 2;
                         x.insert(fim, QStringLiteral("<!DOCTYPE nfeProc [<!ENTITY e \"x\">]>"));
                         return x;
                     },
                     "DOCTYPE"},
        CasoRecusado{"quebrado", [](ImportacaoXMLTeste&) { return QStringLiteral("<nfeProc><NFe><infNFe"); }, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ImportacaoXMLTeste, NFCePassaEmSilencio)
{
    // A model 65 document is neither an error nor a sale for this importer: no error line, no row,
    // and ImportarArquivo answers false. That method takes the full path, unlike Processar.
    const QString nfce = gravar("nfce.xml", documento(nfefixtures::NFCeSimplesDinheiroPix, 9));
    EXPECT_TRUE(imp->Processar(entrada.path(), {nfce}).isEmpty());
    EXPECT_FALSE(imp->ImportarArquivo(entrada.filePath(nfce)));
    EXPECT_EQ(contar("NFE_MASTER"), 0);
    EXPECT_EQ(contar("PESSOA"), 0);
}

TEST_F(ImportacaoXMLTeste, PastaSoArquivosXmlENomesQueNaoSaoCaminho)
{
    gravar("b.XML", "x");
    gravar("a.xml", "x");
    gravar("c.txt", "x");
    // A folder whose name ends in .xml must not be listed as a file.
    QDir(entrada.path()).mkdir(QStringLiteral("sub.xml"));
    // The extension matches in any case, the names come back sorted, and their own spelling is
    // kept.
    EXPECT_EQ(TImportacaoXMLNFe::ArquivosDaPasta(entrada.path()), (QStringList{"a.xml", "b.XML"}));
    // A name that climbs out of the folder is not followed. It is reported like any other refused
    // file, with the name as given before the bar.
    const QStringList erros = imp->Processar(entrada.path(), {QStringLiteral("../fora.xml")});
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("../fora.xml|")));
}

TEST(ImportacaoXMLTexto, DocumentoENormalizacao)
{
    EXPECT_EQ(TImportacaoXMLNFe::FormatarDocumento("52998224725"), "529.982.247-25");
    EXPECT_EQ(TImportacaoXMLNFe::FormatarDocumento("29384567000190"), "29.384.567/0001-90");
    // The length and digits choose the mask: 11 digits for a CPF, 14 for a CNPJ. Anything else,
    // such as a foreign document, gives an empty text instead of a half-formatted one.
    EXPECT_EQ(TImportacaoXMLNFe::FormatarDocumento("EX12345"), "");
    // Accents are dropped and letters raised to upper case, but the cedilla stays: "pão" becomes
    // "PAO" while "ç" becomes "Ç", not "C".
    EXPECT_EQ(TImportacaoXMLNFe::Normalizar(u("Açúcar União pão ç Ü")), u("AÇUCAR UNIAO PAO Ç U"));
}

} // namespace
