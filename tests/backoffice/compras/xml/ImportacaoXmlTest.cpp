// Reading a supplier's NF-e into the staging of the user on this terminal.
#include "tests/support/compras/ImportacaoTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace comprateste;
using notafornecedor::C;
using notafornecedor::Nota;

namespace {

// Each test builds a note in memory, passes it through the importer, and reads the result from the
// staging object or straight from the tables. The dialogs answer from a script, so a test sets the
// answers before the call that asks.
class ImportacaoXml : public ImportacaoTeste
{
protected:
    Nota nota(std::initializer_list<notafornecedor::Item> itens)
    {
        Nota n;
        n.itens = itens;
        return n;
    }
    QString detalhe(int linha, const char* coluna) { return staging->Texto(linha, coluna); }
};

} // namespace

// The conversion needs no database, so this is a plain test without the fixture.
TEST(CFOPEntrada, TabelaDeConversao)
{
    // The first digit goes from 5 to 1 within the state and from 6 to 2 outside it, while several
    // sale codes share one entry code: 5101, 5102 and 5929 all give 1102. A code without a rule
    // gives an empty text, and so does one written with a dot, as the input is not normalised.
    const struct
    {
        const char* fornecedor;
        const char* entrada;
    } casos[] = {{"5102", "1102"}, {"5101", "1102"}, {"5929", "1102"}, {"5403", "1403"}, {"5405", "1403"},
                 {"5910", "1910"}, {"5655", "1652"}, {"5658", "1659"}, {"6102", "2102"}, {"6120", "2102"},
                 {"6404", "2403"}, {"6910", "2910"}, {"6949", "2949"}, {"5109", ""},     {"", ""},
                 {"5.102", ""}};
    for (const auto& c : casos) EXPECT_EQ(CFOPEntrada(c.fornecedor), QString::fromLatin1(c.entrada)) << c.fornecedor;
}

TEST_F(ImportacaoXml, NotaDoMesmoEstadoCriaFornecedorEConverteOsCFOPs)
{
    auto i1 = item("A1", "ARROZ TIPO 1 5KG", 20, 2);
    auto i2 = item("B2", "REFRIGERANTE 2L", 7);
    i2.CFOP = "5403";
    auto i3 = item("C3", "BRINDE", 1);
    // A code without an entry equivalent, to see what the line keeps.
    i3.CFOP = "5109";
    const TResultadoImportacao r = importar(nota({i1, i2, i3}));
    ASSERT_EQ(r.Fim, TFimImportacao::Importada) << r.Erro.toStdString();
    ASSERT_EQ(staging->Quantas(), 3);
    // The header takes one code for the note although its lines differ.
    EXPECT_EQ(staging->TextoCabecalho("CFOP"), "1102");
    EXPECT_EQ(staging->TextoCabecalho("NOTA_FISCAL"), "123");
    EXPECT_EQ(staging->TextoCabecalho("SEM_PROTOCOLO"), "N");
    EXPECT_EQ(staging->TextoCabecalho("CHAVE").size(), 44);
    EXPECT_EQ(detalhe(0, "CFOP"), "1102");
    EXPECT_EQ(detalhe(1, "CFOP"), "1403");
    // The entry code stays empty instead of falling back to the header's 1102, and the supplier's
    // own code remains readable in CFOP_E.
    EXPECT_EQ(detalhe(2, "CFOP"), "");
    EXPECT_EQ(detalhe(2, "CFOP_E"), "5109");
    EXPECT_EQ(staging->Valor(0, "QTD_TOTAL"), C("2"));
    EXPECT_EQ(staging->Valor(0, "EMBALAGEM"), C("2"));
    // 2 x 20.00.
    EXPECT_EQ(staging->Valor(0, "VL_ITEM"), C("40"));

    // The supplier: formatted document, the postcode with its leading zero, a supplier only.
    QSqlQuery p = dados->Executa("SELECT CNPJ, CEP, TIPO, FORN, CLI, RAZAO FROM PESSOA WHERE CODIGO = ?",
                                 {staging->Cabecalho().value("ID_FORNECEDOR")});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), "12.345.678/0001-95");
    // The postcode has to be kept as text; as a number it would lose the first digit.
    EXPECT_EQ(p.value(1).toString(), "01310100");
    EXPECT_EQ(p.value(2).toString(), "JURÍDICA");
    EXPECT_EQ(p.value(3).toString().trimmed(), "S");
    EXPECT_EQ(p.value(4).toString().trimmed(), "N");
    EXPECT_EQ(staging->TextoCabecalho("VIRTUAL_FORNECEDOR"), "DISTRIBUIDORA EXEMPLO LTDA");
    // The copy of the note kept in the purchase XML folder, by the issuer's CNPJ.
    EXPECT_TRUE(QDir(pasta.filePath("xml/12345678000195")).exists());
}

TEST_F(ImportacaoXml, FornecedorDeOutroEstadoEntraPor2102ComItens1102)
{
    Nota n = nota({item("A1", "ARROZ", 10), item("B2", "FEIJAO", 8)});
    // Only the issuer's state changes; the items keep the CFOP they had. The header therefore
    // follows the state and gives 2102, while the lines are converted from their own codes and
    // stay at 1102.
    n.ufEmitente = "RJ";
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    EXPECT_EQ(staging->TextoCabecalho("CFOP"), "2102");
    for (int i = 0; i < staging->Quantas(); ++i) EXPECT_EQ(detalhe(i, "CFOP"), "1102");
}

TEST_F(ImportacaoXml, FornecedorGravadoSemMascaraEReaproveitado)
{
    // Stored as bare digits, whereas the import writes the formatted form. The search has to match
    // both, or a second supplier would be created.
    exec("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FORN, EMPRESA) VALUES (60, 'JA CADASTRADO', '12345678000195', 'S', 1)");
    dados->Commit();
    // Counted before the import, so a duplicate supplier would show as one row more.
    const int antes = linhas("PESSOA");
    ASSERT_EQ(importar(nota({item("A1", "ARROZ", 10)})).Fim, TFimImportacao::Importada);
    EXPECT_EQ(staging->Cabecalho().value("ID_FORNECEDOR").toInt(), 60);
    EXPECT_EQ(linhas("PESSOA"), antes);
}

TEST_F(ImportacaoXml, NovaLeituraTrocaSoOStagingDoUsuarioNesteTerminal)
{
    ASSERT_EQ(importar(nota({item("A1", "ARROZ", 10), item("B2", "FEIJAO", 8)})).Fim, TFimImportacao::Importada);
    const int primeiro = staging->Master();

    // The same user on another terminal and another user here keep theirs.
    TCustoStaging outroStaging(*dados, tabelas.get());
    // Same user and connection but terminal CAIXA02, so the staging is a separate one.
    TImportacaoXml outroTerminal(*dados, outroStaging, *tabelas, QStringLiteral("CAIXA02"));
    ASSERT_EQ(outroTerminal.Importar(TXmlRecebido{notafornecedor::Xml(nota({item("Z9", "OUTRO", 1)})), {}}, true).Fim,
              TFimImportacao::Importada);
    // The importer takes the user from the session, so changing it here makes the next import
    // belong to user 2 on the first terminal.
    dados->idUsuario = 2;
    TCustoStaging doOutro(*dados, tabelas.get());
    TImportacaoXml outroUsuario(*dados, doOutro, *tabelas, QStringLiteral("CAIXA01"));
    ASSERT_EQ(outroUsuario.Importar(TXmlRecebido{notafornecedor::Xml(nota({item("Y8", "DO OUTRO", 1)})), {}}, true).Fim,
              TFimImportacao::Importada);
    // Set back before the next import; otherwise that import would replace the staging of user 2.
    dados->idUsuario = 1;

    ASSERT_EQ(importar(nota({item("C3", "ACUCAR", 5)})).Fim, TFimImportacao::Importada);
    EXPECT_NE(staging->Master(), primeiro);
    // The former staging of this user and terminal is gone, header and lines alike.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XML_MASTER WHERE CODIGO = ?", {primeiro}).toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XML_DETAIL WHERE FK_XML_MASTER = ?", {primeiro}).toInt(), 0);
    // Three remain, one item each: C3 for this user, Z9 for the other terminal and Y8 for the
    // other user.
    EXPECT_EQ(linhas("XML_MASTER"), 3);
    EXPECT_EQ(linhas("XML_DETAIL"), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XML_DETAIL WHERE ID_PRODUTO_FOR = 'Z9'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XML_DETAIL WHERE ID_PRODUTO_FOR = 'Y8'").toInt(), 1);

    // Reopening the screen resumes the same staging.
    TCustoStaging retomado(*dados, tabelas.get());
    // Nothing is passed but the session and the terminal name, which are enough to find the
    // staging again.
    TImportacaoXml(*dados, retomado, *tabelas, QStringLiteral("CAIXA01")).AbrirStaging();
    ASSERT_EQ(retomado.Quantas(), 1);
    EXPECT_EQ(retomado.Texto(0, "ID_PRODUTO_FOR"), "C3");
}

TEST_F(ImportacaoXml, NotaDeOutroDestinatarioRecusadaSemStaging)
{
    Nota n = nota({item("A1", "ARROZ", 10)});
    // A recipient that is not the company of the session.
    n.cnpjDestinatario = "99888777000166";
    EXPECT_EQ(importar(n).Fim, TFimImportacao::OutroDestinatario);
    EXPECT_EQ(linhas("XML_MASTER"), 0);
    EXPECT_EQ(linhas("XML_DETAIL"), 0);
    ASSERT_EQ(dialogos->registros.size(), 1);
    // The message must name both documents, the note's recipient and the company's own, formatted
    // for reading.
    EXPECT_TRUE(dialogos->registros[0].detalhes.join("|").contains("99.888.777/0001-66"));
    EXPECT_TRUE(dialogos->registros[0].detalhes.join("|").contains("11.222.333/0001-81"));
}

TEST_F(ImportacaoXml, TextoHostilRecusadoDeImediato)
{
    // Nested entities that multiply when expanded: 6 x 6 x 5 = 180 copies of a three letter text,
    // 540 characters. The document is expected to be refused as invalid.
    const QString laughs = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\"><!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;\">]>"
        "<nfeProc><NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><nNF>&lol4;</nNF></ide></infNFe></NFe></nfeProc>");
    // An entity whose content would come from a file outside the document; it is refused with the
    // same result.
    const QString externa = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><emit><xNome>&e;</xNome></emit></infNFe></NFe>");
    // The results are told apart: text that is refused or cut short is XmlInvalido, while
    // well-formed XML with no note in it is SemNFe.
    const struct
    {
        const char* nome;
        QString texto;
        TFimImportacao fim;
    } casos[] = {{"billion laughs", laughs, TFimImportacao::XmlInvalido},
                 {"entidade externa", externa, TFimImportacao::XmlInvalido},
                 {"sem NF-e", QStringLiteral("<?xml version=\"1.0\"?><cadastro/>"), TFimImportacao::SemNFe},
                 {"truncado", notafornecedor::Xml(nota({item("A1", "ARROZ", 1)})).left(600), TFimImportacao::XmlInvalido}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->registros.clear();
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(importacao->Importar(TXmlRecebido{c.texto, {}}, true).Fim, c.fim);
        // A generous limit, there to catch a reader that spends its time expanding entities.
        EXPECT_LT(relogio.elapsed(), 5000);
        EXPECT_EQ(linhas("XML_MASTER"), 0);
        // Exactly one message per case, under the same title whichever reason applies.
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].titulo, uTextosCompras::TituloXMLInvalido());
    }
}

TEST_F(ImportacaoXml, EscolhaDoArquivoCanceladaOuVazia)
{
    // Closing the file dialog: nothing said, nothing staged.
    dialogos->respostas = {1}; // "Sim" to "Deseja Importar Novo XML?" is the second button
    // With no text given and the second argument false, the importer first asks and then calls the
    // chooser. An empty optional means that the dialog was closed.
    EXPECT_EQ(importacao->Importar({}, false, [] { return std::optional<QString>{}; }).Fim,
              TFimImportacao::ArquivoCancelado);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Deseja Importar Novo XML?");

    dialogos->registros.clear();
    dialogos->respostas = {1};
    // Here the chooser does return, but with an empty path. Unlike closing the dialog, this is
    // reported, so two dialogs are recorded: the question and the message.
    EXPECT_EQ(importacao->Importar({}, false, [] { return std::optional<QString>{QString()}; }).Fim,
              TFimImportacao::SemArquivo);
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].texto, "Nenhum arquivo foi selecionado.");

    // Answering "Não" leaves no staging (the earlier one is gone already).
    ASSERT_EQ(importar(nota({item("A1", "ARROZ", 10)})).Fim, TFimImportacao::Importada);
    // The chooser would return a path, but the answer 0 ends the import before any file matters.
    dialogos->respostas = {0};
    EXPECT_EQ(importacao->Importar({}, false, [] { return std::optional<QString>{QStringLiteral("x.xml")}; }).Fim,
              TFimImportacao::NaoConfirmada);
    // The note imported just above has been discarded even though the new import was declined.
    EXPECT_EQ(linhas("XML_MASTER"), 0);

    // A file chosen on disk.
    const QString caminho = notafornecedor::Gravar(pasta.filePath("nota.xml"), notafornecedor::Xml(nota({item("A1", "ARROZ", 10)})));
    dialogos->respostas = {1};
    EXPECT_EQ(importacao->Importar({}, false, [caminho] { return std::optional<QString>{caminho}; }).Fim,
              TFimImportacao::Importada);
    EXPECT_EQ(staging->Quantas(), 1);
}

TEST_F(ImportacaoXml, NotaSemProtocoloSoDepoisDaPergunta)
{
    Nota n = nota({item("A1", "ARROZ", 10)});
    n.protocolo = false;
    // The same note is imported twice with different answers, so the answer alone decides the
    // outcome.
    dialogos->respostas = {0}; // "Não importar"
    EXPECT_EQ(importar(n).Fim, TFimImportacao::SemProtocolo);
    EXPECT_EQ(linhas("XML_MASTER"), 0);

    dialogos->respostas = {1}; // "Importar assim mesmo"
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    // The missing protocol stays marked on the staging after the operator accepts it.
    EXPECT_EQ(staging->TextoCabecalho("SEM_PROTOCOLO"), "S");
    // The key belongs to the note itself and is complete without a protocol.
    EXPECT_EQ(staging->TextoCabecalho("CHAVE").size(), 44);
}

TEST_F(ImportacaoXml, DeParaParaProdutoExcluidoEFatorPorItem)
{
    const int fornecedor = 70;
    exec("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FORN, EMPRESA) VALUES (70, 'FORN', '12.345.678/0001-95', 'S', 1)");
    // The link points to product 999, which does not exist, so the line must come in as new
    // instead of carrying a dead code.
    exec("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_S, QTD_E, QTD_S) "
         "VALUES (1, ?, 'GONE', 999, 'UN', 1, 1)",
         {fornecedor});
    // Factor 12 and group 4: one box from this supplier is 12 pieces of product 1.
    exec("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_S, QTD_E, QTD_S, FK_GRUPO) "
         "VALUES (1, ?, 'ARZ', 1, 'UN', 1, 12, 4)",
         {fornecedor});
    dados->Commit();
    auto apagado = item("GONE", "PRODUTO APAGADO", 3);
    auto vinculado = item("ARZ", "ARROZ CX C/12", 120, 2);
    vinculado.uCom = "CX";
    // No link for this one. The factor has to come from the note, which states 1 box as 12 taxable
    // units.
    auto caixa = item("LTE", "LEITE INTEGRAL CX 12X1L", 60, 1);
    caixa.uCom = "CX";
    caixa.uTrib = "UN";
    caixa.qTrib = Currency::fromInt(12);
    ASSERT_EQ(importar(nota({apagado, vinculado, caixa})).Fim, TFimImportacao::Importada);

    EXPECT_EQ(staging->Produto(0), 0);
    // The dropped link is also logged, with the supplier code and the lost product, so that the
    // reason can be traced.
    EXPECT_TRUE(logs().contains("de-para aponta para produto excluido"));
    EXPECT_TRUE(logs().contains("cProd=GONE | PRODUTO APAGADO | produto 999 - o item entra como NOVO"));

    EXPECT_EQ(staging->Produto(1), 1);
    EXPECT_EQ(staging->Valor(1, "QUANT_S"), C("12"));
    // 2 boxes x 12 = 24 pieces, and 120.00 / 12 = 10.00 for each piece.
    EXPECT_EQ(staging->Valor(1, "QTD_TOTAL"), C("24"));
    EXPECT_EQ(staging->Valor(1, "PRECO_S"), C("10"));
    // The group comes from the link, not from the note.
    EXPECT_EQ(staging->Campo(1, "FK_GRUPO").toInt(), 4);

    // The line has a factor but still no product: 60.00 / 12 = 5.00 per piece.
    EXPECT_EQ(staging->Produto(2), 0);
    EXPECT_EQ(staging->Valor(2, "QUANT_S"), C("12"));
    EXPECT_EQ(staging->Texto(2, "UND_S"), "UN");
    EXPECT_EQ(staging->Valor(2, "PRECO_S"), C("5"));
}

TEST_F(ImportacaoXml, UnidadeDaNotaInteiraESuasUnidadesCadastradas)
{
    auto pct = item("P1", "BISCOITO", 4);
    pct.uCom = "PCT";
    auto saco = item("S1", "CIMENTO", 30);
    saco.uCom = "SACO";
    auto kit = item("K1", "KIT PINCEL", 12);
    kit.uCom = "KIT";
    ASSERT_EQ(importar(nota({pct, saco, kit})).Fim, TFimImportacao::Importada);
    // Units of three and four letters must be kept whole, not cut to two.
    EXPECT_EQ(staging->Texto(0, "UND_E"), "PCT");
    EXPECT_EQ(staging->Texto(1, "UND_E"), "SACO");
    EXPECT_EQ(staging->Texto(2, "UND_E"), "KIT");
    // The unit used for stock has to exist in the unit table, whatever the note called it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(valor("SELECT 1 FROM UNIDADE WHERE CODIGO = ?", {staging->Texto(i, "UND_S")}).isValid())
            << staging->Texto(i, "UND_S").toStdString();
}

TEST_F(ImportacaoXml, STRetidoFicaNoItemENaoMexeNoProduto)
{
    // The product has the same barcode as the first item, so the import could find it by barcode
    // and change it; the checks below make sure that it does not.
    exec("UPDATE PRODUTO SET CODBARRA = '7891234500014', PST_RET = 0 WHERE CODIGO = 1");
    // 'SEM GTIN' is the text an NF-e carries for goods without a barcode, so it must not serve to
    // identify a product.
    exec("UPDATE PRODUTO SET CODBARRA = 'SEM GTIN', PST_RET = 0 WHERE CODIGO = 5");
    dados->Commit();
    auto st = item("ST1", "ARROZ", 10, 2);
    st.cEAN = "7891234500014";
    st.cst = TCSTIcms::cst60;
    st.pST = C("18");
    st.vBCSTRet = C("30");
    st.vICMSSTRet = C("5.4");
    auto semGtin = item("ST2", "FEIJAO", 10, 2);
    semGtin.cst = TCSTIcms::cst60;
    semGtin.pST = C("18");
    ASSERT_EQ(importar(nota({st, semGtin})).Fim, TFimImportacao::Importada);
    EXPECT_EQ(staging->Valor(0, "PST_RET"), C("18"));
    // The note gives line totals for 2 units, and the staging keeps them per unit: 30.00 / 2 =
    // 15.00 and 5.40 / 2 = 2.70. The rate of 18 is not divided.
    EXPECT_EQ(staging->Valor(0, "VBCSTRET"), C("15"));
    EXPECT_EQ(staging->Valor(0, "VICMSSTRET"), C("2.7"));
    // This item was given a rate but no retained base or value, and its field stays null, not
    // zero.
    EXPECT_TRUE(staging->Campo(1, "PST_RET").isNull());
    // Both products keep their 0. Passing the values on to the product is left to the
    // finalisation.
    EXPECT_EQ(moeda("SELECT PST_RET FROM PRODUTO WHERE CODIGO = 1"), C("0"));
    EXPECT_EQ(moeda("SELECT PST_RET FROM PRODUTO WHERE CODIGO = 5"), C("0"));
}

TEST_F(ImportacaoXml, FornecedorDoSimplesEntraComCST041ECSOSN)
{
    Nota n = nota({item("A1", "ARROZ", 10)});
    // Only the issuer's tax regime changes; the item is the usual one.
    n.crt = TpcnCRT::crtSimplesNacional;
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    // The line gets both codes: a CST for the regime of the buyer and the CSOSN of the supplier.
    EXPECT_EQ(staging->Texto(0, "CST_ICMS"), "041");
    EXPECT_EQ(staging->Texto(0, "CSOSN"), "102");
}

TEST_F(ImportacaoXml, DuplicatasDaNotaGuardadas)
{
    Nota n = nota({item("A1", "ARROZ", 100)});
    // Two instalments of 50.00 that make up the 100.00 of the note.
    n.duplicatas = {{"001", QDate(2027, 1, 20), C("50")}, {"002", QDate(2027, 2, 20), C("50")}};
    ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XML_DUPLICATA WHERE FK_XML_MASTER = ?", {staging->Master()}).toInt(), 2);
    // Found by its due date, which shows that number and date were stored together on the same
    // row.
    EXPECT_EQ(valor("SELECT DOCUMENTO FROM XML_DUPLICATA WHERE DATA_VENCIMENTO = '2027-02-20'").toString().trimmed(), "002");
}
