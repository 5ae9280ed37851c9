// The manifest editor without windows: starting values, numbering, the order of the save checks,
// the transmission's questions, and a manifest imported from two NF-e rows that the local
// authority (strict, mutual TLS) authorises or refuses; the four import paths and their refusals.
#include "backoffice/transporte/mdfe/EdicaoMDFe.h"
#include "backoffice/transporte/mdfe/ImportacaoMDFe.h"

#include "backoffice/transporte/dados/DmMDFe.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/dmmdfe/BaseDmMDFe.h"
#include "tests/support/mdfe/FixturesMDFe.h"
#include "tests/support/mdfe/LinhasMDFe.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using testsupport::SefazLocal;
using transporte::TEdicaoMDFe;
using transporte::TImportacaoMDFe;

namespace {

// The same keys as in the first two NFE_MASTER rows seeded below, used to find the notes again in
// the transmitted XML.
const QString kNFe1 = QStringLiteral("35261212345678000195550010000001011000001010");
const QString kNFe2 = QStringLiteral("35261212345678000195550010000001021000001025");

class EdicaoMDFeTeste : public mdfefixtures::BaseDmMDFe
{
protected:
    void SetUp() override
    {
        BaseDmMDFe::SetUp();
        mdfefixtures::semearCadastros(*dados);
        // The situations of the rows decide what can be imported: notes 101 ('2') and 102 ('7')
        // are accepted and 103 ('1') is not; CT-e 123 ('T') is accepted and 124 ('C') is not. One
        // client's document is stored with punctuation and the other's without, and both clients
        // are in RJ.
        for (
            const char* sql : {
                "INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, CEP, UF, CODMUN) VALUES "
                "(40, 'CLIENTE RIO', '11.444.777/0001-61', 'ISENTO', 'RUA A', '1', 'CENTRO', 'RIO DE JANEIRO', "
                "'20040020', 'RJ', 3304557)",
                "INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, CEP, UF, CODMUN) VALUES "
                "(41, 'CLIENTE NITEROI', '39053344705', '', 'RUA B', '2', 'CENTRO', 'NITEROI', '24020000', 'RJ', 3303302)",
                "INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, CHAVE, TOTAL, PESOL, SITUACAO, ID_CLIENTE, "
                "ID_TRANSPORTADOR) VALUES (1, 101, 7, '35261212345678000195550010000001011000001010', 100.00, 10.000, "
                "'2', 40, 5)",
                "INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, CHAVE, TOTAL, PESOL, SITUACAO, ID_CLIENTE, "
                "ID_TRANSPORTADOR) VALUES (2, 102, 7, '35261212345678000195550010000001021000001025', 250.50, 5.500, "
                "'7', 41, 5)",
                "INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, CHAVE, TOTAL, PESOL, SITUACAO, ID_CLIENTE) VALUES "
                "(3, 103, 7, '35261212345678000195550010000001031000001030', 50, 1, '1', 40)",
                "INSERT INTO CTE_REMETENTE (CODIGO, NOME, CNPJ) VALUES (1, 'REMETENTE', '11222333000181')",
                "INSERT INTO CTE_MASTER (CODIGO, NUMERO, FKEMPRESA, CHAVE, SITUACAO, FK_DESTINATARIO, VALOR_CARGA, QTD, "
                "FKTRANSPORTADOR, UFINI, CODMUNINI, UFFIM, CODMUNFIM, FK_REMETENTE) VALUES (1, 123, 7, "
                "'35261211444777000161570010000001231000001234', 'T', 1, 400, 5000, 5, 'SP', 3550308, 'RJ', 3304557, 1)",
                "INSERT INTO CTE_MASTER (CODIGO, NUMERO, FKEMPRESA, CHAVE, SITUACAO, FK_DESTINATARIO, VALOR_CARGA, QTD) "
                "VALUES (2, 124, 7, '35261211444777000161570010000001241000001240', 'C', 2, 300, 4000)",
            })
            dados->Executa(QString::fromLatin1(sql));
        // The editor is built on dados and mdfe, so it can only be created once the base has set
        // them up.
        edicao = std::make_unique<TEdicaoMDFe>(*dados, *mdfe);
    }
    void TearDown() override
    {
        // The editor goes first because it works on dados and mdfe, which must not disappear while
        // it still exists.
        edicao.reset();
        BaseDmMDFe::TearDown();
    }
    // Reading the texts also empties the record, so each expectation covers only the dialogs since
    // the previous call. A call on its own throws away those of a preparing step.
    QStringList textos()
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        dialogos->registros.clear();
        return t;
    }
    QVariant valor(const char* sql) { return dados->Valor(QString::fromLatin1(sql)); }
    // A new manifest of the two NF-e rows, with its vehicle, driver and product.
    void manifestoDeNotas()
    {
        // The import writes into the manifest that the editor has open, so a new one must be
        // started before the first document.
        edicao->Novo();
        TImportacaoMDFe imp(*edicao);
        // An ASSERT in this helper ends the helper and not the test that called it. The tests
        // therefore check the totals and the number of documents themselves.
        ASSERT_TRUE(imp.ImportarLinha(QStringLiteral("NFE"), 101, 7));
        ASSERT_TRUE(imp.ImportarLinha(QStringLiteral("NFE"), 102, 7));
        // Gravar asks for the plate and the predominant product, so they are set by hand; the
        // totals and the final state come from the imported notes.
        edicao->Definir(QStringLiteral("PLACA"), QStringLiteral("ABC1D23"));
        edicao->Definir(QStringLiteral("FK_MOTORISTA"), 8);
        edicao->Definir(QStringLiteral("PRODUTO_PREDOMINANTE"), QStringLiteral("MOVEIS"));
        edicao->Definir(QStringLiteral("NCM"), QStringLiteral("94036000"));
    }

    std::unique_ptr<TEdicaoMDFe> edicao;
};

} // namespace

TEST_F(EdicaoMDFeTeste, NovoComValoresIniciais)
{
    edicao->Novo();
    // The values are compared as text, so it does not matter whether a field holds the number 3 or
    // the string "3". Series 3 is the company's own, and the number is 1 because no manifest
    // exists yet.
    const std::pair<const char*, QVariant> esperados[] = {
        {"SITUACAO", "A"},        {"QTD_CTE", 1},       {"TIPO_CARGA", 4},        {"SERIE", 3},
        {"UNIDADE_CARGA", "1"},   {"TIPO_MDFE", "NFE"}, {"TIPO", "NENHUM"},       {"MODAL", 1},
        {"ID_MUNICIPIO", "0"},    {"IND_PAG", 0},       {"IND_CANAL_VERDE", "N"}, {"IND_CARREGA_POSTERIOR", "N"},
        {"IND_ALTO_DESEMP", "N"}, {"RESP_VP", 0},       {"RESP_SEGURO", 1},       {"NUMERO_MDFE", 1},
        {"FK_EMPRESA", 7}};
    for (const auto& [col, v] : esperados)
        EXPECT_EQ(edicao->Campo(QString::fromLatin1(col)).toString(), v.toString()) << col;
    EXPECT_EQ(edicao->Campo(QStringLiteral("DATA")).toDate(), QDate::currentDate());
    EXPECT_TRUE(edicao->Campo(QStringLiteral("DH_INI_VIAGEM")).toDateTime().isValid());
    // A default Currency is zero, so the cargo value starts as an amount and needs no special case
    // when documents are added.
    EXPECT_EQ(Currency::fromVariant(edicao->Campo(QStringLiteral("VALOR_CARGA"))), Currency());
    // Nothing is stored before the first post.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MDFE_MASTER").toInt(), 0);
    const auto e = edicao->Estado();
    // A new manifest can be saved but not sent: transmitting becomes possible only after a
    // complete save.
    EXPECT_TRUE(e.gravar);
    EXPECT_FALSE(e.transmitir);
}

// The first of a series takes the typed number; later ones the highest + 1 whatever is typed;
// another series or company does not count; a number the company already has is refused.
TEST_F(EdicaoMDFeTeste, Numeracao)
{
    // These two rows are the traps: number 500 has the right series but the wrong company, and
    // number 300 has the right company but another series.
    dados->Executa(
        QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE) VALUES (90, 8, 3, 500)"));
    dados->Executa(
        QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE) VALUES (91, 7, 9, 300)"));
    struct Caso
    {
        const char* digitado;
        bool aceito;
        int numero;
    };
    // The cases depend on each other and must keep this order. The first stores 7, so the next get
    // 8 and 9; the refused 300 stores nothing, and the last therefore gets 10. A typed number is
    // compared with the company's manifests in any series, while the highest + 1 looks only at the
    // current series.
    const Caso casos[] = {
        {"7", true, 7},    // first of series 3 in company 7: the typed number
        {"3", true, 8},    // then the highest + 1
        {"", true, 9},     // nothing typed
        {"300", false, 0}, // series 9 of the company already has 300
        {"500", true, 10}, // 500 belongs to another company
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // A refused manifest stays open for inserting, so a new one is started for each case
        // instead of going on with the last.
        edicao->Novo();
        edicao->Definir(QStringLiteral("NUMERO_MDFE"), QString::fromLatin1(c.digitado));
        EXPECT_EQ(edicao->Postar(), c.aceito);
        if (c.aceito) {
            // The number is read from the table under the code the editor reports, so the test
            // sees what was stored and not what the field shows.
            EXPECT_EQ(
                dados->Valor(QStringLiteral("SELECT NUMERO_MDFE FROM MDFE_MASTER WHERE CODIGO = ?"), {edicao->Codigo()})
                    .toInt(),
                c.numero);
            EXPECT_TRUE(textos().isEmpty());
        } else {
            EXPECT_EQ(textos(), QStringList{QString::fromUtf8("Já existe MDFe com esta numeração!")});
            // After the refusal the record is still being inserted, so the number can be corrected
            // and posted again without typing the rest anew.
            EXPECT_TRUE(edicao->Inserindo());
        }
    }
    // The database keeps one number per company and series.
    EXPECT_ANY_THROW(dados->Executa(
        QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE) VALUES (99, 7, 3, 7)")));
}

// The save stores the row first, then checks in order; only a complete manifest enables F3.
TEST_F(EdicaoMDFeTeste, GravarChecaNaOrdem)
{
    edicao->Novo();
    edicao->Definir(QStringLiteral("NUMERO_MDFE"), 20);
    // False here does not mean that nothing was written: the row count below is already 1, since
    // the post comes before the check of the documents.
    EXPECT_FALSE(edicao->Gravar());
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Informe os itens da NF-e")});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MDFE_MASTER").toInt(), 1);
    EXPECT_FALSE(edicao->Estado().transmitir);

    // A key alone is enough to pass the check for documents, so the field checks after it can be
    // reached.
    transporte::TDocumentoMDFe d;
    d.chave = kNFe1;
    edicao->GravarDocumento(d);
    struct Caso
    {
        std::vector<const char*> vazios;
        const char* mensagem;
    };
    // Most cases leave several fields empty, and only the message of the first one in the order of
    // the checks may appear. With UNIDADE_CARGA and UF_FIM both missing, for instance, the unit is
    // reported and the final state is not.
    const Caso casos[] = {
        {{"PLACA", "UNIDADE_CARGA", "UF_INICIO", "UF_FIM", "PRODUTO_PREDOMINANTE"}, "Informe a Placa"},
        {{"UNIDADE_CARGA", "UF_FIM"}, "Informe a Unidade de Carga"},
        {{"UF_INICIO", "PRODUTO_PREDOMINANTE"}, "Informe a UF de Origem!"},
        {{"UF_FIM", "PRODUTO_PREDOMINANTE"}, "Informe a UF de Destino!"},
        {{"PRODUTO_PREDOMINANTE"}, "Informe o Produto Predominante"},
        {{}, "MDFe gravado com sucesso!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // The fields are filled again in each round before some are emptied. Otherwise a field
        // emptied by one case would still be missing in the next and trigger the wrong message.
        edicao->Definir(QStringLiteral("PLACA"), QStringLiteral("ABC1D23"));
        edicao->Definir(QStringLiteral("UF_INICIO"), QStringLiteral("SP"));
        edicao->Definir(QStringLiteral("UF_FIM"), QStringLiteral("RJ"));
        edicao->Definir(QStringLiteral("UNIDADE_CARGA"), QStringLiteral("1"));
        edicao->Definir(QStringLiteral("PRODUTO_PREDOMINANTE"), QStringLiteral("MOVEIS"));
        for (const char* v : c.vazios) edicao->Definir(QString::fromLatin1(v), QString());
        // The list of empty fields is also the expected result: only the last case, with nothing
        // missing, returns true, enables transmitting and disables saving.
        EXPECT_EQ(edicao->Gravar(), c.vazios.empty());
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(edicao->Estado().transmitir, c.vazios.empty());
        EXPECT_EQ(edicao->Estado().gravar, !c.vazios.empty());
    }
}

// Right after opening F3 is disabled: transmitting then does nothing at all.
TEST_F(EdicaoMDFeTeste, TransmitirSoDepoisDeGravar)
{
    mdfefixtures::semearManifesto(*dados);
    ASSERT_TRUE(edicao->Abrir(50));
    // Opening a stored manifest does not count as saving it, even when its fields are complete.
    EXPECT_FALSE(edicao->Estado().transmitir);
    EXPECT_FALSE(edicao->Transmitir());
    // No dialog, no request and an unchanged situation: the call must return before doing anything
    // the user or the authority could notice.
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_TRUE(sefaz.requisicoes().empty());
    EXPECT_EQ(valor("SELECT SITUACAO FROM MDFE_MASTER WHERE CODIGO = 50").toString().trimmed(), QStringLiteral("A"));
}

// The questions before sending: another open manifest of the same plate in this company, and a
// transporter type that needs a payment; "Não" stops with nothing sent and F3 enabled again.
TEST_F(EdicaoMDFeTeste, PerguntasAntesDeTransmitir)
{
    mdfefixtures::semearManifesto(*dados);
    dados->Executa(QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, PLACA, SITUACAO, NUMERO_MDFE, SERIE) "
                                  "VALUES (60, 7, 'ABC1D23', 'T', 40, 1)"));
    // The SQL of a case is committed to the shared rows and not rolled back, so each case starts
    // from what the previous ones left behind.
    struct Caso
    {
        const char* nome;
        std::vector<const char*> sql;
        std::vector<const char*> perguntas; // starts of the questions asked, in order
    };
    // Case two moves manifest 60 to company 8, which silences the plate question, and deletes the
    // payments. Case three moves it back to 7 while the payments are still gone, so both questions
    // come, the plate first.
    const Caso casos[] = {
        {"mesma placa na empresa", {}, {"Existe MDFe Transmitido em aberto"}},
        {"TAC sem pagamento",
         {"UPDATE MDFE_MASTER SET FK_EMPRESA = 8 WHERE CODIGO = 60",
          "UPDATE MDFE_MASTER SET TIPO = 'TAC' WHERE CODIGO = 50", "DELETE FROM MDFE_PAGTO_BANCO",
          "DELETE FROM MDFE_PAGTO_COMP", "DELETE FROM MDFE_PAGTO"},
         {"MDFe com tipo de transportador TAC exige dados de Pagamento da Operacao (CIOT)."}},
        {"mesma placa e CTC sem pagamento",
         {"UPDATE MDFE_MASTER SET FK_EMPRESA = 7 WHERE CODIGO = 60",
          "UPDATE MDFE_MASTER SET TIPO = 'CTC' WHERE CODIGO = 50"},
         {"Existe MDFe Transmitido em aberto", "MDFe com tipo de transportador CTC"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* s : c.sql) dados->Executa(QString::fromLatin1(s));
        // The manifest is opened again so that the editor sees the SQL just run, and it is saved
        // because only a save enables transmitting.
        ASSERT_TRUE(edicao->Abrir(50));
        ASSERT_TRUE(edicao->Gravar());
        textos();
        // "Sim" to every question but the last.
        dialogos->respostas.clear();
        // With one question the loop adds nothing and the queue is just No; with two it is Yes,
        // then No. The last question is thus reached in each case and is the one that stops the
        // sending.
        for (size_t i = 0; i + 1 < c.perguntas.size(); ++i) dialogos->respostas << 1;
        dialogos->respostas << 0;
        EXPECT_FALSE(edicao->Transmitir());
        const QStringList t = textos();
        // The exact number matters: a question too many would also use up an answer meant for
        // another one.
        ASSERT_EQ(t.size(), int(c.perguntas.size()));
        for (size_t i = 0; i < c.perguntas.size(); ++i)
            EXPECT_TRUE(t[int(i)].startsWith(QString::fromUtf8(c.perguntas[i])));
        // The authority's record is never cleared in this test, so an empty list here covers the
        // earlier rounds as well.
        EXPECT_TRUE(sefaz.requisicoes().empty());
        // A No is not a failure of the manifest, so it can be sent again without another save.
        EXPECT_TRUE(edicao->Estado().transmitir);
    }
    EXPECT_TRUE(textos().isEmpty());

    // The same plate in another company and "NENHUM" ask nothing: the manifest is sent.
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET FK_EMPRESA = 8 WHERE CODIGO = 60"));
    // NENHUM needs no payment data, so the missing payments no longer matter.
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET TIPO = 'NENHUM' WHERE CODIGO = 50"));
    ASSERT_TRUE(edicao->Abrir(50));
    ASSERT_TRUE(edicao->Gravar());
    textos();
    // No answer is queued for this call, and the only text expected afterwards is the success
    // message, which shows that no question was asked.
    EXPECT_TRUE(edicao->Transmitir());
    EXPECT_EQ(textos(), QStringList{QStringLiteral(" MDFe transmitido com sucesso!")});
    EXPECT_EQ(valor("SELECT SITUACAO FROM MDFE_MASTER WHERE CODIGO = 50").toString().trimmed(), QStringLiteral("T"));
}

// Two NF-e rows make the totals; a refusal shows its status and reason and keeps "A"; the next
// send reaches "T" with the processed manifest stored, valid and signed.
TEST_F(EdicaoMDFeTeste, ManifestoDeDuasNotasTransmitido)
{
    manifestoDeNotas();
    // QTD_CTE counts the documents of either kind, so two notes give 2. The initial value of 1 is
    // replaced and not added to.
    EXPECT_EQ(edicao->Campo(QStringLiteral("QTD_CTE")).toInt(), 2);
    // The sum of the two rows: 100.00 + 250.50 = 350.50. The weight below is 10.000 + 5.500 =
    // 15.5.
    EXPECT_EQ(Currency::fromVariant(edicao->Campo(QStringLiteral("VALOR_CARGA"))),
              *Currency::parse(QStringLiteral("350.50")));
    EXPECT_EQ(Currency::fromVariant(edicao->Campo(QStringLiteral("QTD_CARGA"))),
              *Currency::parse(QStringLiteral("15.5")));
    EXPECT_EQ(edicao->Campo(QStringLiteral("TIPO_MDFE")).toString(), QStringLiteral("NFE"));
    // Both recipients are in RJ, and the final state is taken from them without being typed.
    EXPECT_EQ(edicao->Campo(QStringLiteral("UF_FIM")).toString(), QStringLiteral("RJ"));
    ASSERT_EQ(edicao->Documentos().size(), 2u);
    ASSERT_TRUE(edicao->Gravar());
    textos();

    // The authority is told to answer the next sending with a rejection, so the refusal goes
    // through the real exchange and is not faked inside the editor.
    SefazLocal::Roteiro recusa;
    recusa.cStat = 611;
    recusa.xMotivo = QStringLiteral("Rejeicao: teste de recusa");
    sefaz.programar(SefazLocal::Servico::MDFeRecepcao, recusa);
    EXPECT_FALSE(edicao->Transmitir());
    const QStringList t = textos();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("ERRO:")));
    EXPECT_TRUE(t[0].contains(QStringLiteral("611"))) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(QStringLiteral("Rejeicao: teste de recusa")));
    // A rejected manifest must stay open: any other situation would block correcting it and
    // sending it again.
    EXPECT_EQ(edicao->Situacao(), QStringLiteral("A"));
    EXPECT_TRUE(edicao->Estado().transmitir);

    // A default script brings back the authority's normal answer. The same manifest is then sent
    // without another save, since the rejection left transmitting enabled.
    sefaz.programar(SefazLocal::Servico::MDFeRecepcao, SefazLocal::Roteiro());
    EXPECT_TRUE(edicao->Transmitir());
    // The columns are read straight from the table, which shows that the protocol and the XML were
    // stored and not only kept in the editor.
    QSqlQuery q = dados->Executa(QStringLiteral("SELECT SITUACAO, DATA_EMISSAO, CHAVE, PROTOCOLO, XML FROM MDFE_MASTER "
                                                "WHERE CODIGO = ?"),
                                 {edicao->Codigo()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("T"));
    EXPECT_EQ(q.value(1).toDate(), QDate::currentDate());
    // An access key has 44 digits, so this catches both an empty key and one stored with its
    // prefix.
    EXPECT_EQ(q.value(2).toString().size(), 44);
    EXPECT_FALSE(q.value(3).toString().isEmpty());
    const QString proc = q.value(4).toString();
    ASSERT_TRUE(proc.contains(QStringLiteral("<mdfeProc")));
    // The search for the opening tag ends with a space because the element carries its namespace
    // as an attribute. The comparison is case-sensitive, so the mdfeProc wrapper does not match.
    const qsizetype i = proc.indexOf(QLatin1String("<MDFe ")), f = proc.indexOf(QLatin1String("</MDFe>"));
    ASSERT_TRUE(i > 0 && f > i);
    // The closing tag has 7 characters, so the piece ends right after it: with i = 100 and f =
    // 5000 it is 4907 characters long. The signature covers the manifest and not the wrapper, so
    // the manifest is cut out before it is checked.
    const QString doc = proc.mid(i, f + 7 - i);
    EXPECT_EQ(testsupport::xmllintTexto(mdfefixtures::kSchemas + QStringLiteral("mdfe_v3.00.xsd"), doc), QString());
    EXPECT_EQ(testsupport::xmllintTexto(mdfefixtures::kSchemas + QStringLiteral("mdfeModalRodoviario_v3.00.xsd"),
                                        mdfefixtures::elemento(doc, QStringLiteral("rodo"))),
              QString());
    // Checking the signature on the text read from the database also shows that storing did not
    // alter it; a changed character inside infMDFe would break the digest.
    const auto v = testsupport::xmlsecVerifica(doc, QStringLiteral("http://www.portalfiscal.inf.br/mdfe:infMDFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    for (const QString& k : {kNFe1, kNFe2}) EXPECT_TRUE(doc.contains(QStringLiteral("<chNFe>") + k)) << k.toStdString();
    const auto e = edicao->Estado();
    // Once authorised, the manifest is closed to changes: saving, sending and the document grid
    // are off and only printing is left. The deletion tried below must fail for the same reason.
    EXPECT_FALSE(e.gravar);
    EXPECT_FALSE(e.transmitir);
    EXPECT_TRUE(e.imprimir);
    EXPECT_FALSE(e.gradeEditavel);
    EXPECT_FALSE(edicao->ExcluirDocumento(edicao->Documentos().at(0).codigo));

    // A row left open after its manifest was authorised is not sent again: it becomes "D".
    const int enviados = int(sefaz.requisicoes().size());
    // This imitates a row whose authorisation was not recorded: the situation goes back to open
    // while the key remains, and the authority still knows the manifest.
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = 'A' WHERE CODIGO = ?"), {edicao->Codigo()});
    ASSERT_TRUE(edicao->Abrir(edicao->Codigo()));
    ASSERT_TRUE(edicao->Gravar());
    textos();
    EXPECT_TRUE(edicao->Transmitir());
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("MDFe já transmitido!")});
    // The row ends as D and not as T, which keeps a manifest found to be already authorised apart
    // from one authorised by this very call.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT SITUACAO FROM MDFE_MASTER WHERE CODIGO = ?"), {edicao->Codigo()})
                  .toString()
                  .trimmed(),
              QStringLiteral("D"));
    // Exactly one more request, and it is a query: the editor asked for the manifest's situation
    // first and did not deliver it a second time.
    ASSERT_EQ(int(sefaz.requisicoes().size()), enviados + 1);
    EXPECT_EQ(sefaz.requisicoes().back().servico, SefazLocal::Servico::MDFeConsulta);
}

namespace {

// A processed NF-e whose number, 201, is not among the seeded rows, so its data can only come from
// the file. Without the volume the document has no weight; key and recipient are the same in both
// forms.
QString nfeXml(bool comVolume)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
               "versao=\"4.00\"><NFe><infNFe Id=\"NFe35261212345678000195550010000002011000002013\" versao=\"4.00\">"
               "<ide><cUF>35</cUF><mod>55</mod><serie>1</serie><nNF>201</nNF></ide>"
               "<dest><CNPJ>11444777000161</CNPJ><xNome>CLIENTE RIO</xNome><enderDest><xLgr>RUA A</xLgr><nro>1</nro>"
               "<xBairro>CENTRO</xBairro><cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF><CEP>20040020</CEP>"
               "</enderDest><IE>ISENTO</IE></dest>"
               "<total><ICMSTot><vNF>77.70</vNF></ICMSTot></total><transp><modFrete>0</modFrete>") +
           (comVolume ? QStringLiteral("<vol><qVol>1</qVol><pesoL>3.250</pesoL><pesoB>3.300</pesoB></vol>")
                      : QString()) +
           QStringLiteral("</transp></infNFe></NFe></nfeProc>");
}

// The taker is given by code 0, which in a CT-e means the sender, so the contractor has to be
// looked up in rem. There is no cargo value or weight in it, which is why the import is expected
// to give zero for both.
QString cteXml()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
        "<CTe><infCte Id=\"CTe35261211444777000161570010000001251000001255\" versao=\"4.00\"><ide><cUF>35</cUF>"
        "<nCT>125</nCT><mod>57</mod><toma3><toma>0</toma></toma3></ide><rem><CNPJ>11222333000181</CNPJ>"
        "<xNome>REMETENTE</xNome></rem><dest><CNPJ>11444777000161</CNPJ><xNome>DEST NITEROI</xNome><enderDest>"
        "<xLgr>RUA C</xLgr><nro>3</nro><xBairro>CENTRO</xBairro><cMun>3303302</cMun><xMun>NITEROI</xMun>"
        "<CEP>24020000</CEP><UF>RJ</UF></enderDest></dest></infCte></CTe></cteProc>");
}

} // namespace

// The four paths of the import: CT-e or NF-e, from this system's rows or from an XML file.
TEST_F(EdicaoMDFeTeste, ImportacaoQuatroCaminhos)
{
    const QString arqNFe = pasta.filePath(QStringLiteral("nota.xml")),
                  arqCTe = pasta.filePath(QStringLiteral("cte.xml"));
    for (const auto& [arq, xml] : {std::pair{arqNFe, nfeXml(true)}, std::pair{arqCTe, cteXml()}}) {
        // The file object is destroyed at the end of each turn, which closes it and writes out its
        // buffer before the import opens the same path.
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.toUtf8());
    }
    // Taken before the imports and compared at the end: the recipients of the four documents are
    // already known, so a difference would mean that one was stored twice.
    const int destinatariosAntes = valor("SELECT COUNT(*) FROM CTE_DESTINATARIO").toInt();
    struct Caso
    {
        const char* tipo;
        bool xml;
        const char* chave;
        const char* propria; // CARGA_PROPRIA afterwards
        int transportador;
        const char* valor;
        const char* peso;
        const char* contratante;
    };
    // The file's note has a net weight of 3.250 and a gross one of 3.300, so the expected 3.25
    // shows that the net weight is used. The contractor comes as plain digits from the CT-e row
    // but with punctuation from the CT-e file.
    const Caso casos[] = {
        // The CT-e row presets the contractor from its remitter (it has no taker).
        {"CTE", false, "35261211444777000161570010000001231000001234", "S", 5, "400", "5000", "11222333000181"},
        {"NFE", false, "35261212345678000195550010000001011000001010", "N", 5, "100", "10", ""},
        {"CTE", true, "35261211444777000161570010000001251000001255", "N", 0, "0", "0", "11.222.333/0001-81"},
        {"NFE", true, "35261212345678000195550010000002011000002013", "N", 0, "77.70", "3.25", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.xml ? " xml" : " linha"));
        edicao->Novo();
        // Set to N beforehand so that the S expected after importing the CT-e row can only come
        // from the import.
        edicao->Definir(QStringLiteral("CARGA_PROPRIA"), QStringLiteral("N"));
        TImportacaoMDFe imp(*edicao);
        const QString tipo = QString::fromLatin1(c.tipo);
        // Number 123 is the CT-e and 101 the note, both of company 7; the XML path picks the file
        // by the same kind.
        EXPECT_TRUE(c.xml ? imp.ImportarXml(tipo, tipo == QLatin1String("CTE") ? arqCTe : arqNFe)
                          : imp.ImportarLinha(tipo, tipo == QLatin1String("CTE") ? 123 : 101, 7));
        EXPECT_TRUE(textos().isEmpty());
        const auto docs = edicao->Documentos();
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_EQ(docs[0].chave, QString::fromLatin1(c.chave));
        EXPECT_EQ(docs[0].valor, *Currency::parse(QString::fromLatin1(c.valor)));
        EXPECT_EQ(docs[0].peso, *Currency::parse(QString::fromLatin1(c.peso)));
        // The code itself is not fixed here; it only has to point to a recipient, because that is
        // what gives the document its unloading city.
        EXPECT_GT(docs[0].destinatario, 0);
        EXPECT_EQ(edicao->Campo(QStringLiteral("TIPO_MDFE")).toString(), tipo);
        EXPECT_EQ(edicao->Campo(QStringLiteral("CARGA_PROPRIA")).toString(), QString::fromLatin1(c.propria));
        EXPECT_EQ(edicao->Campo(QStringLiteral("FK_TRANSPORTADOR")).toInt(), c.transportador);
        EXPECT_EQ(edicao->Campo(QStringLiteral("UNIDADE_CARGA")).toString(), QStringLiteral("1"));
        EXPECT_EQ(edicao->Campo(QStringLiteral("QTD_CTE")).toInt(), 1);
        EXPECT_EQ(edicao->Campo(QStringLiteral("CNPJ_RESPONSAVEL")).toString(), QString::fromLatin1(c.contratante));
    }
    // Recipients are known by the digits of their document, stored with or without punctuation.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CTE_DESTINATARIO").toInt(), destinatariosAntes);
}

// Refusals of the import leave the manifest as it was.
TEST_F(EdicaoMDFeTeste, ImportacaoRecusas)
{
    const QString semVolume = pasta.filePath(QStringLiteral("semvol.xml")),
                  entidade = pasta.filePath(QStringLiteral("ent.xml"));
    {
        // The inner block closes both files before they are imported; otherwise part of their
        // content could still be sitting in the buffer.
        QFile f(semVolume);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nfeXml(false).toUtf8());
        QFile g(entidade);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // The XML declaration takes up the first 38 characters and may stand only at the very
        // start, so it is cut off before the new one with the DOCTYPE is put in front. The
        // recipient's name becomes a reference to an external file, which a parser resolving
        // entities would read.
        g.write(QByteArray("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") +
                nfeXml(true).toUtf8().mid(38).replace("CLIENTE RIO", "&x;"));
    }
    edicao->Novo();
    TImportacaoMDFe imp(*edicao);
    struct Caso
    {
        const char* nome;
        std::function<bool()> importar;
        const char* mensagem;
    };
    // CT-e 123 exists but belongs to company 7, so asking for it as company 8 must give the same
    // message as a cancelled one. For notes the two situations are told apart: 103 exists but is
    // not authorised, while 999 does not exist.
    const Caso casos[] = {
        {"CT-e cancelado", [&] { return imp.ImportarLinha(QStringLiteral("CTE"), 124, 7); },
         "CTe não foi encontrada ou não foi transmitido!"},
        {"CT-e de outra empresa", [&] { return imp.ImportarLinha(QStringLiteral("CTE"), 123, 8); },
         "CTe não foi encontrada ou não foi transmitido!"},
        {"NF-e aberta", [&] { return imp.ImportarLinha(QStringLiteral("NFE"), 103, 7); }, "Nota não está autorizada"},
        {"NF-e inexistente", [&] { return imp.ImportarLinha(QStringLiteral("NFE"), 999, 7); },
         "Nota não foi encontrada!"},
        {"arquivo inexistente",
         [&] { return imp.ImportarXml(QStringLiteral("CTE"), pasta.filePath(QStringLiteral("x.xml"))); },
         "Arquivo não encontrado!"},
        {"entidade externa", [&] { return imp.ImportarXml(QStringLiteral("NFE"), entidade); }, "DOCTYPE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(c.importar());
        QString dito;
        // Text and details are joined because the part that names the cause, such as DOCTYPE, may
        // be in either of them.
        for (const auto& r : dialogos->registros) dito += r.texto + QLatin1Char('|') + r.detalhes.join(' ');
        dialogos->registros.clear();
        EXPECT_TRUE(dito.contains(QString::fromUtf8(c.mensagem))) << dito.toStdString();
    }
    // Not even the manifest's own row may exist: it is still an unposted new record, and a refused
    // import must not post it.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MDFE_DETALHE").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MDFE_MASTER").toInt(), 0);

    // A note without a volume weighs nothing; the same key twice is refused.
    EXPECT_TRUE(imp.ImportarXml(QStringLiteral("NFE"), semVolume));
    // This import uses the same object after six refusals, so it also shows that a refusal does
    // not spoil the importer or the open manifest.
    ASSERT_EQ(edicao->Documentos().size(), 1u);
    EXPECT_TRUE(edicao->Documentos()[0].peso.isZero());
    textos();
    // The second import reads the same file, so its key is already in the manifest. It must be
    // refused by key, and the list stays at one document instead of counting the note's value
    // twice.
    EXPECT_FALSE(imp.ImportarXml(QStringLiteral("NFE"), semVolume));
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("Este documento já está no MDFe.")});
    EXPECT_EQ(edicao->Documentos().size(), 1u);
}
