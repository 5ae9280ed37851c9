// The import of one NF-e into the open road CT-e: by company and number from the shop's issued
// NF-e, or from an XML file through the NF-e reader (its size limit and the refusal of a DOCTYPE,
// hence of any entity); the recipient found by the digits of its document or created, the route
// and the load summed over the CT-e's documents.
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "backoffice/transporte/cte/ImportacaoCTe.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ctetestes;
using transporte::TEdicaoCTe;
using transporte::TImportacaoCTe;

namespace {

struct ItemXml
{
    const char* xProd;
};

// An NF-e as a file: recipient document (CPF 11 digits, else CNPJ), postcode, items, total and the
// gross weights of its volumes.
QString nfeXml(const QString& documento, int cep, const std::vector<const char*>& itens, const char* vNF,
               const std::vector<const char*>& pesos, const QString& chave = kChaveNFe1, const QString& antes = {})
{
    // The length alone picks the tag: 52998224725 has 11 digits and goes out as CPF,
    // 11222333000181 has 14 and goes out as CNPJ.
    const QString tag = documento.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    QString x = antes + QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe "
                                       "versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>35</cUF><nNF>123</nNF></ide>")
                            .arg(chave);
    // The postcode is an int, so 1001000 is written with seven digits and the import has to
    // restore the leading zero. Marker %1 stands in both the opening and the closing tag, and one
    // argument fills both.
    x += QStringLiteral("<dest><%1>%2</%1><xNome>CLIENTE DO XML</xNome><enderDest><xLgr>RUA DO XML</xLgr><nro>7</nro>"
                        "<xBairro>JARDIM</xBairro><cMun>3304557</cMun><xMun>Rio de Janeiro</xMun><UF>RJ</UF><CEP>%3</CEP>"
                        "</enderDest><IE></IE></dest>")
             .arg(tag, documento)
             .arg(cep);
    int n = 0;
    // Item numbers start at 1. The description goes in without XML escaping, which lets a caller
    // place an entity reference such as &ent; in it; a plain ampersand would make the file
    // malformed.
    for (const char* p : itens) x += QStringLiteral("<det nItem=\"%1\"><prod><xProd>%2</xProd></prod></det>").arg(++n).arg(QString::fromUtf8(p));
    x += QStringLiteral("<total><ICMSTot><vNF>%1</vNF></ICMSTot></total><transp><modFrete>0</modFrete>").arg(QString::fromLatin1(vNF));
    // An empty list writes no vol element at all, which is how a note without volumes is made.
    for (const char* p : pesos) x += QStringLiteral("<vol><qVol>1</qVol><pesoB>%1</pesoB></vol>").arg(QString::fromLatin1(p));
    x += QStringLiteral("</transp></infNFe></NFe></nfeProc>");
    return x;
}

// Each test starts with three issued NF-e and one open CT-e whose row is already saved. Imports go
// through importacao, which works on edicao, and results are checked on two sides: the documents
// held by edicao and the columns read back from the database. The dialogs recorded along the way
// show which messages the user would have seen.
class ImportacaoCTeTeste : public BaseCTe
{
protected:
    void SetUp() override
    {
        BaseCTe::SetUp();
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, CODMUN, CEP, UF, MUNICIPIO) "
                       "VALUES (10, 'CLIENTE ATACADO LTDA', '11.444.777/0001-61', '111111111119', 'RUA DO PORTO', '9', 'SAUDE', "
                       "3304557, '20081000', 'RJ', 'Rio de Janeiro')");
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE) VALUES (1, 'CIMENTO CP II 50 KG', 'KG') MATCHING (CODIGO)");
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE) VALUES (2, 'TIJOLO 8 FUROS', 'UN') MATCHING (CODIGO)");
        // The total of 300 differs from the items' sum, 10 x 20 + 3 x 5 = 215, so a document total
        // of 300 can only come from the NF-e's header. Product 1 leads both by quantity and by
        // value, which makes it the predominant one by either measure.
        nota(1, 7, 500, kChaveNFe1, "300.00", {{1, "10", "20"}, {2, "3", "5"}});
        nota(2, 7, 501, kChaveNFe2, "200.00", {{2, "40", "5"}});
        // Belongs to company 8, so number 777 exists but not for company 7.
        nota(3, 8, 777, kChaveNFe3, "50.00", {{2, "1", "50"}});
        edicao = std::make_unique<TEdicaoCTe>(*dados);
        importacao = std::make_unique<TImportacaoCTe>(*edicao);
        edicao->Novo();
        edicao->Define("CFOP", 5353);
        // coluna reads CTE_MASTER by the code of this CT-e, so the row must exist before a test
        // begins. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(edicao->GravarLinha());
    }
    struct Item
    {
        int produto;
        const char* qtd;
        const char* preco;
    };
    // Every note has customer 10, carrier 1 and company, number and key from the caller.
    // Quantities, prices and totals are passed as text with a decimal point, and the item rows
    // carry a total of 0.
    void nota(int codigo, int empresa, int numero, const QString& chave, const char* total, const std::vector<Item>& itens)
    {
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, CHAVE, ID_CLIENTE, ID_TRANSPORTADOR, TOTAL, SITUACAO) "
                       "VALUES (?, ?, ?, ?, 10, 1, ?, '2')",
                       {codigo, empresa, numero, chave, QString::fromLatin1(total)});
        int item = 0;
        // The loop body is a single expression: the insert runs first, then the comma operator
        // advances item. Codes are the note's code times 100 plus the position, so note 1 gets 100
        // and 101 and note 2 gets 200; they stay distinct up to 100 items a note.
        for (const Item& i : itens)
            dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (?, ?, ?, ?, ?, ?, 0)",
                           {codigo * 100 + item, codigo, item + 1, i.produto, QString::fromLatin1(i.qtd), QString::fromLatin1(i.preco)}),
                ++item;
    }
    // The counter gives each call its own name, nota1.xml, then nota2.xml, so files built for
    // several cases can exist together. The QFile is closed as the function returns, so the text
    // is on disk before an import opens it. EXPECT is used because ASSERT cannot return from a
    // function with a result.
    QString arquivo(const QString& xml)
    {
        const QString f = pasta.filePath(QStringLiteral("nota%1.xml").arg(++m_arquivos));
        QFile a(f);
        EXPECT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(xml.toUtf8());
        return f;
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    // Reads the stored row, not the values held by edicao, so it shows what an import really
    // wrote. A column name cannot be bound as a parameter and is put into the text; callers pass
    // literals only.
    QString coluna(const char* c) { return dados->Valor(QStringLiteral("SELECT %1 FROM CTE_MASTER WHERE CODIGO = ?").arg(QLatin1String(c)), {edicao->Codigo()}).toString(); }
    // Counts the whole table, not just this CT-e's rows. CTE_DESTINATARIO already has one row
    // before any import, hence the expected 1 where nothing was written.
    int contar(const char* tabela) { return dados->Valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(); }

    // Declared before importacao, which is built on it, so it is destroyed after it.
    std::unique_ptr<TEdicaoCTe> edicao;
    std::unique_ptr<TImportacaoCTe> importacao;
    int m_arquivos = 0;
};

} // namespace

// Two NF-e into one CT-e: one document row each (the NF-e's total, the predominant product's
// quantity, unit and description), one recipient found again by its document, the route from the
// company to the recipient, and the load and quantity summed over both.
TEST_F(ImportacaoCTeTeste, PorNumeroSomaAsNotas)
{
    ASSERT_TRUE(importacao->ImportarPorNumero(7, QStringLiteral("500")));
    ASSERT_EQ(edicao->Documentos().size(), 1u);
    // Refers into the list of documents and is read only before the second import makes that list
    // grow.
    const transporte::TDocumentoCTe& d = edicao->Documentos().front();
    EXPECT_EQ(d.chave, kChaveNFe1);
    EXPECT_EQ(d.numero, 500);
    EXPECT_EQ(d.descricao, "CIMENTO CP II 50 KG");
    EXPECT_EQ(d.unidade, "KG");
    EXPECT_EQ(d.qtd, Currency::fromInt(10));
    EXPECT_EQ(d.preco, Currency::fromInt(20));
    EXPECT_EQ(d.total, Currency::fromInt(300));
    EXPECT_EQ(coluna("METRAGEM"), "1");
    EXPECT_EQ(Currency::fromVariant(coluna("VALOR_CARGA")), Currency::fromInt(300));
    // No ICMS rate has been set yet, and RECEBIDO stays at zero; with the rate of 12 set below,
    // the next import fills it with the whole load.
    EXPECT_EQ(Currency::fromVariant(coluna("RECEBIDO")), Currency());
    EXPECT_EQ(coluna("FKTRANSPORTADOR"), "1");
    EXPECT_EQ(coluna("CODMUNINI"), "3550308");
    EXPECT_EQ(coluna("UFINI"), "SP");
    EXPECT_EQ(coluna("CODMUNFIM"), "3304557");
    EXPECT_EQ(coluna("MINICIPIOFIM"), "Rio de Janeiro");
    const int destinatario = coluna("FK_DESTINATARIO").toInt();
    EXPECT_NE(destinatario, 1);
    EXPECT_EQ(dados->Valor("SELECT CEP FROM CTE_DESTINATARIO WHERE CODIGO = ?", {destinatario}).toString(), "20081000");
    EXPECT_EQ(dados->Valor("SELECT NOME FROM CTE_DESTINATARIO WHERE CODIGO = ?", {destinatario}).toString(), "CLIENTE ATACADO LTDA");

    edicao->Define("ALIQUOTA_ICMS", QVariant::fromValue(Currency::fromInt(12)));
    ASSERT_TRUE(importacao->ImportarPorNumero(7, QStringLiteral("501")));
    EXPECT_EQ(edicao->Documentos().size(), 2u);
    EXPECT_EQ(Currency::fromVariant(coluna("VALOR_CARGA")), Currency::fromInt(500));
    EXPECT_EQ(Currency::fromVariant(coluna("RECEBIDO")), Currency::fromInt(500));
    // Only the predominant product of each note counts: 10 from note 500 plus 40 from note 501.
    // The 3 units of the second product in note 500 are left out.
    EXPECT_EQ(Currency::fromVariant(coluna("QTD")), Currency::fromInt(50));
    // Follows the note imported last, whose product is measured in UN; after note 500, in KG, it
    // was 1.
    EXPECT_EQ(coluna("METRAGEM"), "3");
    EXPECT_EQ(coluna("FK_DESTINATARIO").toInt(), destinatario);
    // The row present from the start plus the one created by the first import; the second import
    // added none.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_DESTINATARIO").toInt(), 2);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_DETALHE WHERE FK_CTE_MASTER = ?", {edicao->Codigo()}).toInt(), 2);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
}

// A recipient registered with the document in another form (plain digits) is the same one.
TEST_F(ImportacaoCTeTeste, DestinatarioPelosDigitosDoDocumento)
{
    dados->Executa("INSERT INTO CTE_DESTINATARIO (CODIGO, NOME, CNPJ, UF, ID_CIDADE, CIDADE) "
                   "VALUES (5, 'JA CADASTRADO', '11444777000161', 'RJ', 3304557, 'Rio de Janeiro')");
    ASSERT_TRUE(importacao->ImportarPorNumero(7, QStringLiteral("500")));
    EXPECT_EQ(coluna("FK_DESTINATARIO"), "5");
    // The customer's document is stored with its mask and recipient 5 has bare digits, yet the
    // count stays at the starting row plus the one planted here.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_DESTINATARIO").toInt(), 2);
}

// What refuses an import by number, with nothing written.
TEST_F(ImportacaoCTeTeste, PorNumeroRecusado)
{
    struct Caso
    {
        const char* nome;
        int empresa;
        const char* numero;
        int cfop;
        const char* mensagem;
    } casos[] = {
        {"numero em branco", 7, "  ", 5353, "Digite o número da Nota"},
        {"numero de outra empresa", 7, "777", 5353, "Nota não foi encontrada ou não foi gerada por este emitente!"},
        {"numero inexistente", 7, "999", 5353, "Nota não foi encontrada ou não foi gerada por este emitente!"},
        {"CFOP de entrada", 7, "500", 1353, "CFOP não encontrado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->registros.clear();
        // Set again for each case, since the same open CT-e serves them all and the CFOP is one of
        // the things that can refuse the import.
        edicao->Define("CFOP", c.cfop);
        EXPECT_FALSE(importacao->ImportarPorNumero(c.empresa, QString::fromUtf8(c.numero)));
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        // The cases share one database, so a row left behind by one refusal would fail this count
        // in the following rounds as well.
        EXPECT_EQ(contar("CTE_DETALHE"), 0);
        EXPECT_EQ(contar("CTE_DESTINATARIO"), 1);
    }
    // The other company's number is found under that company.
    edicao->Define("CFOP", 5353);
    // The CFOP was put back first because the last case left 1353, which refuses an import by
    // itself. With 5353 the same number 777 that failed for company 7 is accepted for company 8.
    EXPECT_TRUE(importacao->ImportarPorNumero(8, QStringLiteral("777")));
}

// "Nota já foi cadastrada!" warns only when the key belongs to a transmitted CT-e; the import
// goes on.
TEST_F(ImportacaoCTeTeste, AvisoDeNotaJaTransmitida)
{
    struct Caso
    {
        const char* situacao;
        bool aviso;
    } casos[] = {{"A", false}, {"C", false}, {"T", true}};
    int codigo = 900;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        // Takes away the detail planted in the previous round, so the key is tied to a planted
        // CT-e of this round's status only.
        dados->Executa("DELETE FROM CTE_DETALHE WHERE CODIGO >= 900");
        // Values in a braced list are evaluated from left to right, so the increment happens
        // before the second use: the first round writes 901 as both code and number, and the
        // detail below uses 901 too.
        dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO) VALUES (?, 7, ?, 1, 57, ?)",
                       {++codigo, codigo, QString::fromLatin1(c.situacao)});
        dados->Executa("INSERT INTO CTE_DETALHE (CODIGO, FK_CTE_MASTER, CHAVE) VALUES (?, ?, ?)", {codigo, codigo, kChaveNFe1});
        dialogos->registros.clear();
        // The open CT-e keeps the documents of earlier rounds, so the check is on the increase;
        // the same NF-e may be added more than once.
        const size_t antes = edicao->Documentos().size();
        EXPECT_TRUE(importacao->ImportarPorNumero(7, QStringLiteral("500")));
        EXPECT_EQ(edicao->Documentos().size(), antes + 1);
        EXPECT_EQ(mensagens(), c.aviso ? QStringList{QString::fromUtf8("Nota já foi cadastrada!")} : QStringList{});
    }
}

// From a file: a CPF recipient "FÍSICA" in its mask with its postcode's leading zero, the
// description of the NF-e's last item, the NF-e's total as the document's and the load, the
// volumes' weights (none: 0).
TEST_F(ImportacaoCTeTeste, PorXml)
{
    struct Caso
    {
        const char* nome;
        QString documento;
        std::vector<const char*> pesos;
        const char* mascara;
        const char* pessoa;
        const char* pesoB;
    } casos[] = {
        {"CPF sem volumes", QStringLiteral("52998224725"), {}, "529.982.247-25", "FÍSICA", "0"},
        {"CNPJ com dois volumes", QStringLiteral("11222333000181"), {"120.500", "30.000"}, "11.222.333/0001-81", "JURÍDICA", "150.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString f = arquivo(nfeXml(c.documento, 1001000, {"PRIMEIRO ITEM", "ULTIMO ITEM"}, "1234.56", c.pesos));
        ASSERT_TRUE(importacao->ImportarXML(f)) << mensagens().join('\n').toStdString();
        // Read again in each round, because the two files carry different documents and so lead to
        // different recipients.
        const int dest = coluna("FK_DESTINATARIO").toInt();
        EXPECT_EQ(dados->Valor("SELECT CNPJ FROM CTE_DESTINATARIO WHERE CODIGO = ?", {dest}).toString(), QString::fromUtf8(c.mascara));
        EXPECT_EQ(dados->Valor("SELECT PESSOA FROM CTE_DESTINATARIO WHERE CODIGO = ?", {dest}).toString(), QString::fromUtf8(c.pessoa));
        EXPECT_EQ(dados->Valor("SELECT CEP FROM CTE_DESTINATARIO WHERE CODIGO = ?", {dest}).toString(), "01001000");
        EXPECT_EQ(dados->Valor("SELECT FK_EMPRESA FROM CTE_DESTINATARIO WHERE CODIGO = ?", {dest}).toInt(), 7);
        // The newest document is the last one; from the second round on the front would still be
        // the first file's.
        const transporte::TDocumentoCTe& d = edicao->Documentos().back();
        EXPECT_EQ(d.chave, kChaveNFe1);
        EXPECT_EQ(d.numero, 123);
        EXPECT_EQ(d.descricao, "ULTIMO ITEM");
        EXPECT_EQ(d.total, *Currency::parse(QStringLiteral("1234.56")));
        // The file names no carrier, so none is linked, unlike an import by number, which takes
        // the one recorded on the NF-e.
        EXPECT_EQ(coluna("FKTRANSPORTADOR"), "0");
        EXPECT_EQ(coluna("UFFIM"), "RJ");
        EXPECT_EQ(coluna("METRAGEM"), "0");
        // The first file has no volumes and gives 0; the second gives 120.500 + 30.000 = 150.5.
        EXPECT_EQ(Currency::fromVariant(coluna("PESOB")), *Currency::parse(QString::fromLatin1(c.pesoB)));
    }
    // Both documents summed.
    EXPECT_EQ(Currency::fromVariant(coluna("VALOR_CARGA")), *Currency::parse(QStringLiteral("2469.12")));
    // Items are not what is counted here: the two files have two each, which would make 4.
    EXPECT_EQ(Currency::fromVariant(coluna("QTD")), Currency::fromInt(2));
}

// Outside input refused before anything is written: a DOCTYPE (with an internal or an external
// entity), a text that is no NF-e, a file above the size limit, a missing file.
TEST_F(ImportacaoCTeTeste, XmlRecusadoSemTocarEmNada)
{
    // The item's text refers to an entity that only the DOCTYPE put in front of it declares, so
    // the two entity cases share this body and differ just in the declaration.
    const QString valido = nfeXml(QStringLiteral("39053344705"), 1001000, {"ITEM &ent;"}, "10.00", {});
    struct Caso
    {
        const char* nome;
        QString arquivo;
        const char* mensagem;
    } casos[] = {
        {"entidade externa",
         arquivo(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY ent SYSTEM \"file:///etc/passwd\">]>") + valido),
         "Erro ao carragar arquivo XML!"},
        {"entidade interna", arquivo(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY ent \"x\">]>") + valido),
         "Erro ao carragar arquivo XML!"},
        {"nao e NF-e", arquivo(QStringLiteral("<pedido><numero>1</numero></pedido>")), "Erro ao carragar arquivo XML!"},
        {"arquivo inexistente", pasta.filePath(QStringLiteral("nao-existe.xml")), "Arquivo Inválido!"},
        {"caminho vazio", QString(), "Arquivo Inválido!"},
    };
    // The recipient linked before the first attempt; each refused file must leave the CT-e
    // pointing to it.
    const QString antes = coluna("FK_DESTINATARIO");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->registros.clear();
        EXPECT_FALSE(importacao->ImportarXML(c.arquivo));
        // Fatal on purpose of the next line: front() on an empty list is undefined.
        ASSERT_FALSE(dialogos->registros.isEmpty());
        // Only the first message is compared, so a refusal may be followed by further detail.
        EXPECT_EQ(dialogos->registros.front().texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(contar("CTE_DETALHE"), 0);
        EXPECT_EQ(contar("CTE_DESTINATARIO"), 1);
        EXPECT_EQ(coluna("FK_DESTINATARIO"), antes);
    }
}

TEST(MetragemDaUnidade, TipoDeQuantidade)
{
    // Letter case does not matter, and units without a type of their own, the empty one included,
    // fall to 3. These are the codes stored in METRAGEM, as with KG giving 1 and UN giving 3 in
    // the import by number.
    const std::pair<const char*, const char*> casos[] = {{"KG", "1"}, {"kg", "1"}, {"TON", "2"}, {"M3", "0"}, {"L", "4"},
                                                         {"LT", "4"}, {"UN", "3"}, {"CX", "3"}, {"", "3"}};
    for (const auto& [un, m] : casos) EXPECT_EQ(transporte::MetragemDaUnidade(QString::fromLatin1(un)), QString::fromLatin1(m)) << un;
}

TEST(FormatarDocumento, MascaraEPessoa)
{
    QString pessoa;
    EXPECT_EQ(TImportacaoCTe::FormatarDocumento(QStringLiteral("39053344705"), &pessoa), "390.533.447-05");
    EXPECT_EQ(pessoa, QString::fromUtf8("FÍSICA"));
    EXPECT_EQ(TImportacaoCTe::FormatarDocumento(QStringLiteral("11222333000181"), &pessoa), "11.222.333/0001-81");
    EXPECT_EQ(pessoa, QString::fromUtf8("JURÍDICA"));
    // With neither 11 nor 14 digits there is no mask to apply and the result is empty.
    EXPECT_EQ(TImportacaoCTe::FormatarDocumento(QStringLiteral("123"), &pessoa), "");
    // pessoa is shared by the three calls and already held this value from the previous one.
    EXPECT_EQ(pessoa, QString::fromUtf8("JURÍDICA"));
}
