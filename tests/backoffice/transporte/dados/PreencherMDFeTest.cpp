// The manifest filled from its rows: a CT-e manifest of fixture rows signed and checked by the
// official schemas (xmllint) and xmlsec1, then authorised by the local authority; the variants of
// the rows (own load, NF-e documents, shared city, lotação, trailers) and every check that stops
// the filling with nothing added to the engine.
#include "backoffice/transporte/dados/DmMDFe.h"

#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/dmmdfe/BaseDmMDFe.h"
#include "tests/support/mdfe/FixturesMDFe.h"
#include "tests/support/mdfe/LinhasMDFe.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Keys of the three CT-e documents of manifest 50. The order matters below: the first two are
// expected under the first unloading city and the third under the second.
const QString kCTe1 = QStringLiteral("35261211444777000161570010000001231000001234");
const QString kCTe2 = QStringLiteral("35261211444777000161570010000001241000001240");
const QString kCTe3 = QStringLiteral("35261211444777000161570010000001251000001255");

class PreencherMDFeTeste : public mdfefixtures::BaseDmMDFe
{
protected:
    // The base comes first because dados and mdfe are used right after it. The rows are seeded
    // before ConfiguraMDFe, so the component is configured with the company and the manifest
    // already in the database.
    void SetUp() override
    {
        BaseDmMDFe::SetUp();
        mdfefixtures::semearCadastros(*dados);
        mdfefixtures::semearManifesto(*dados);
        mdfe->ConfiguraMDFe();
    }
    // The change runs on the fixture's own connection, so a transaction opened by the test covers
    // it and a rollback undoes it.
    void mudar(const QString& sql) { dados->Executa(sql); }

    // Fills, signs and checks the document against both schemas and xmlsec1; returns the XML.
    QString assinadoValido(TManifestoMDFe& m)
    {
        // Signing has to come before XMLAssinado is read. The checks that follow are EXPECTs, so
        // one run can report a schema error and a bad signature together.
        m.Assinar();
        const QString xml = m.XMLAssinado();
        // xmllintTexto hands back what the validator complained about, so an empty string is the
        // passing result.
        EXPECT_EQ(testsupport::xmllintTexto(mdfefixtures::kSchemas + QStringLiteral("mdfe_v3.00.xsd"), xml), QString());
        // The road group has a schema of its own, so it is cut out of the document and validated
        // alone. The isEmpty check makes a missing group show up as such and not just as a
        // puzzling schema error.
        const QString rodo = mdfefixtures::elemento(xml, QStringLiteral("rodo"));
        EXPECT_FALSE(rodo.isEmpty());
        EXPECT_EQ(
            testsupport::xmllintTexto(mdfefixtures::kSchemas + QStringLiteral("mdfeModalRodoviario_v3.00.xsd"), rodo),
            QString());
        // xmlsec1 has no DTD to tell it which attribute is an ID. It is given the namespace and
        // name of the element the signature refers to, otherwise the reference to infMDFe could
        // not be resolved.
        const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/mdfe:infMDFe"));
        EXPECT_TRUE(v.ok) << v.saida.toStdString();
        return xml;
    }
};

} // namespace

// The CT-e manifest of the rows: every field where the document wants it, valid, and authorised
// by the local authority (strict).
TEST_F(PreencherMDFeTeste, ManifestoDasLinhasValidoEAutorizado)
{
    // The argument is the row's CODIGO, not the manifest number: row 50 gives nMDF 51 below. The
    // returned reference is the engine's own manifest, which is why Enviar can send it later
    // without being handed anything.
    TManifestoMDFe& m = mdfe->PreencherMDFe(50);
    const TMDFe& d = m.MDFe();
    EXPECT_EQ(d.ide.cUF, 35);
    EXPECT_EQ(d.ide.serie, 3); // the company's series, not the row's
    EXPECT_EQ(d.ide.nMDF, 51);
    EXPECT_EQ(d.ide.tpEmit, 1);
    EXPECT_EQ(d.ide.tpTransp, 1);
    EXPECT_TRUE(d.ide.indCarregaPosterior);
    EXPECT_FALSE(d.ide.indCanalVerde);
    EXPECT_EQ(d.ide.UFPer, QStringList{QStringLiteral("MG")});
    // The size is checked with ASSERT wherever an element is indexed next, since reading past the
    // end of an empty vector would crash the whole test program.
    ASSERT_EQ(d.ide.infMunCarrega.size(), 1u);
    EXPECT_EQ(d.ide.infMunCarrega[0].xMunCarrega, QStringLiteral("Sao Paulo"));
    EXPECT_EQ(d.Emit.enderEmit.CEP, QStringLiteral("01001000"));

    // Four trailers: the first three, numbered 002 to 004, each with its owner.
    ASSERT_EQ(d.rodo.veicReboque.size(), 3u);
    // The internal code is the position plus two, written after two zeros: i = 0 gives 002 and i =
    // 2 gives 004. Numbering the trailers from 001 would break this expectation.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.rodo.veicReboque[i].cInt, QStringLiteral("00%1").arg(i + 2));
        EXPECT_EQ(d.rodo.veicReboque[i].prop.RNTRC, QStringLiteral("87654321"));
        EXPECT_EQ(d.rodo.veicReboque[i].prop.CNPJCPF, QStringLiteral("11444777000161"));
    }
    EXPECT_EQ(d.rodo.veicTracao.tara, 8000);
    EXPECT_EQ(d.rodo.veicTracao.tpRod, QStringLiteral("03"));
    EXPECT_EQ(d.rodo.veicTracao.prop.RNTRC, QStringLiteral("12345678"));
    EXPECT_EQ(d.rodo.veicTracao.prop.IE, QStringLiteral("111111111119"));
    ASSERT_EQ(d.rodo.condutor.size(), 1u);
    EXPECT_EQ(d.rodo.condutor[0].CPF, QStringLiteral("39053344705"));
    EXPECT_EQ(d.rodo.categCombVeic, QStringLiteral("06"));
    EXPECT_EQ(d.rodo.lacRodo, QStringList{QStringLiteral("L123")}); // seals of other kinds are not sent

    // Two recipients in Rio share one unloading city; Niterói has its own.
    ASSERT_EQ(d.infMunDescarga.size(), 2u);
    EXPECT_EQ(d.infMunDescarga[0].cMunDescarga, 3304557);
    // Order counts inside the list too: the keys must come in the order of the document rows, not
    // merely be present.
    EXPECT_EQ(d.infMunDescarga[0].infCTe, (QStringList{kCTe1, kCTe2}));
    EXPECT_TRUE(d.infMunDescarga[0].infNFe.isEmpty());
    EXPECT_EQ(d.infMunDescarga[1].infCTe, QStringList{kCTe3});
    EXPECT_EQ(d.autXML, (QStringList{QStringLiteral("11444777000161"), QStringLiteral("11222333000181")}));

    // The insurer of the taker: responsibility 2 with the contractor's document.
    ASSERT_EQ(d.seg.size(), 1u);
    EXPECT_EQ(d.seg[0].respSeg, 2);
    EXPECT_EQ(d.seg[0].CNPJCPFResp, QStringLiteral("11444777000161"));
    EXPECT_EQ(d.seg[0].nAver, (QStringList{QStringLiteral("AVERB0001"), QStringLiteral("AVERB0002")}));
    ASSERT_EQ(d.rodo.infContratante.size(), 1u);
    EXPECT_EQ(d.rodo.infContratante[0].CNPJCPF, QStringLiteral("11444777000161"));

    EXPECT_EQ(d.prodPred.tpCarga, QStringLiteral("05"));
    EXPECT_EQ(d.prodPred.CEPCarrega, QStringLiteral("01001000"));
    // The total counts documents and not cities: two keys in the first city plus one in the second
    // make 3.
    EXPECT_EQ(d.tot.qCTe, 3);
    EXPECT_EQ(d.tot.qNFe, 0);
    EXPECT_EQ(d.tot.cUnid, QStringLiteral("01"));
    EXPECT_EQ(d.tot.qCarga, Currency::fromRaw(125050000));
    EXPECT_EQ(d.rodo.disp.at(0).tpValePed, QStringLiteral("01"));
    EXPECT_EQ(d.infRespTec.fone, QStringLiteral("1133334444"));

    // This signs the same object that is sent below, so a fault in the filling shows here as a
    // schema or signature error before the authority gets to answer.
    const QString xml = assinadoValido(m);
    // A bank row holding only a PIX key: the key is the bank group's one form.
    EXPECT_TRUE(xml.contains(QStringLiteral("<infBanc><PIX>financeiro@exemplo.com.br</PIX></infBanc>")));
    // The two tags are matched as one string, which also fixes their order: the responsible
    // party's document must follow respSeg directly.
    EXPECT_TRUE(xml.contains(QStringLiteral("<respSeg>2</respSeg><CNPJ>11444777000161</CNPJ>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("REB0A04")));

    // Status 100 is the authority's code for an authorised document. The local authority also
    // records each request it gets, and the loop below checks that none had schema errors.
    EXPECT_EQ(mdfe->FiscMDFe.Enviar().cStat, 100);
    for (const auto& r : sefaz.requisicoes())
        EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
    // The processed XML joins the manifest with its protocol, so it can only be filled once the
    // authority has accepted the document.
    EXPECT_FALSE(m.XMLProcessado().isEmpty());
}

// Variants of the rows: each still passes both schemas and xmlsec1.
TEST_F(PreencherMDFeTeste, VariantesDasLinhas)
{
    // The statements in sql run in order on the seeded rows, and verificar then looks at the
    // filled document before it is signed.
    struct Caso
    {
        const char* nome;
        std::vector<const char*> sql;
        std::function<void(const TMDFe&)> verificar;
    };
    const Caso casos[] = {
        {"carga propria: sem proprietario do cavalo, reboques com o seu",
         {"UPDATE MDFE_MASTER SET CARGA_PROPRIA = 'S' WHERE CODIGO = 50"},
         [](const TMDFe& d) {
             // Own load drops the owner of the tractor only; the trailers still carry theirs.
             EXPECT_FALSE(d.rodo.veicTracao.prop.Presente());
             for (const TVeiculoMDFe& r : d.rodo.veicReboque) EXPECT_TRUE(r.prop.Presente());
         }},
        {"NF-e: chaves em infNFe, quantidade em qNFe, sem seguradora nem contratante",
         {"UPDATE MDFE_MASTER SET TIPO_MDFE = 'NFE', CNPJ_RESPONSAVEL = NULL, MODAL = 0 WHERE CODIGO = 50",
          "UPDATE MDFE_DETALHE SET CHAVE = '35261211444777000161550010000004561000004567' WHERE CODIGO = 1",
          "UPDATE MDFE_DETALHE SET CHAVE = '35261211444777000161550010000004571000004572' WHERE CODIGO = 2",
          "UPDATE MDFE_DETALHE SET CHAVE = '35261211444777000161550010000004581000004588' WHERE CODIGO = 3"},
         [](const TMDFe& d) {
             // TIPO_MDFE decides three things at once: the emitter type (2 here, 1 for the CT-e
             // manifest), which list receives the keys and which total counts them. MODAL = 0 is
             // accepted here, while 2 is refused in the next test.
             EXPECT_EQ(d.ide.tpEmit, 2);
             EXPECT_EQ(d.tot.qNFe, 3);
             EXPECT_EQ(d.tot.qCTe, 0);
             EXPECT_TRUE(d.seg.empty());
             EXPECT_TRUE(d.rodo.infContratante.empty());
             // An ASSERT inside this lambda leaves only the lambda. The loop goes on to its
             // rollback, so a failed variant does not spill its changes into the next one.
             ASSERT_EQ(d.infMunDescarga.size(), 2u);
             EXPECT_EQ(d.infMunDescarga[0].infNFe.size(), 2);
             EXPECT_TRUE(d.infMunDescarga[0].infCTe.isEmpty());
         }},
        {"lotacao sem CEP e vazia de categoria: nada escrito",
         {"UPDATE MDFE_LOTACAO SET ORIG_CEP = NULL, DEST_CEP = NULL",
          "UPDATE MDFE_MASTER SET CATEG_COMB_VEIC = NULL WHERE CODIGO = 50"},
         [](const TMDFe& d) {
             EXPECT_TRUE(d.prodPred.CEPCarrega.isEmpty());
             EXPECT_TRUE(d.rodo.categCombVeic.isEmpty());
         }},
        {"documento sem destinatario: descarrega no destino final",
         {"UPDATE MDFE_DETALHE SET FK_DESTINATARIO = NULL WHERE CODIGO = 3"},
         [](const TMDFe& d) {
             // Document 3 was the only one unloading in the second city. Without a recipient it
             // falls back to the manifest's final destination, which is the first city, so 2 + 1 =
             // 3 keys end up in a single group.
             ASSERT_EQ(d.infMunDescarga.size(), 1u);
             EXPECT_EQ(d.infMunDescarga[0].infCTe.size(), 3);
         }},
        {"seguradora do emitente e categoria acima de 10 eixos",
         {"UPDATE MDFE_SEGURADORA SET RESPONSAVEL = 'Emitente'",
          "UPDATE MDFE_MASTER SET CATEG_COMB_VEIC = 10, UNIDADE_CARGA = '2', TIPO_CARGA = 10 WHERE CODIGO = 50"},
         [](const TMDFe& d) {
             EXPECT_EQ(d.seg.at(0).respSeg, 1);
             EXPECT_EQ(d.seg.at(0).CNPJCPFResp, d.Emit.CNPJCPF);
             // The category is translated and not copied: 10 in the row is written as 14. The
             // cargo type goes out one higher than stored, 10 becoming 11, and the unit 2 is
             // padded to 02.
             EXPECT_EQ(d.rodo.categCombVeic, QStringLiteral("14"));
             EXPECT_EQ(d.tot.cUnid, QStringLiteral("02"));
             EXPECT_EQ(d.prodPred.tpCarga, QStringLiteral("11"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each variant lives in its own transaction, rolled back at the end, so it starts from the
        // seeded rows and not from the previous variant. If the transaction did not start the
        // changes would stay, hence the ASSERT.
        ASSERT_TRUE(dados->Conexao().transaction());
        for (const char* s : c.sql) mudar(QString::fromLatin1(s));
        // Without clearing the engine, the manifest of the previous variant would still be in its
        // list when the next one is filled.
        mdfe->FiscMDFe.Limpar();
        TManifestoMDFe& m = mdfe->PreencherMDFe(50);
        c.verificar(m.MDFe());
        assinadoValido(m);
        dados->Conexao().rollback();
    }
}

// Each check stops the filling with its message and adds nothing to the engine's list.
TEST_F(PreencherMDFeTeste, RecusasSemManifestoNoMotor)
{
    // One statement spoils one thing in a manifest that otherwise fills correctly, so the message
    // can only come from that check. The text is a fragment, since the full message may say more.
    struct Caso
    {
        const char* sql;
        const char* mensagem;
    };
    // The blank contractor is two spaces and not NULL, so a value that is empty once trimmed
    // counts as missing. Categories 11 and 12 are refused while 10 is accepted by the variants
    // above, which marks the upper end of the range.
    const Caso casos[] = {
        {"UPDATE MDFE_MASTER SET MODAL = 2 WHERE CODIGO = 50",
         "Modal nao rodoviario ainda nao implementado - solicite ao suporte"},
        {"UPDATE MDFE_MASTER SET PLACA = 'ZZZ9Z99' WHERE CODIGO = 50", "Veículo não foi encontrado!"},
        // The driver of another carrier is not the manifest's.
        {"UPDATE MDFE_MASTER SET FK_MOTORISTA = 9 WHERE CODIGO = 50", "Motorista não foi encontrado!"},
        {"UPDATE MDFE_MASTER SET FK_MOTORISTA = NULL WHERE CODIGO = 50", "Motorista não foi encontrado!"},
        {"UPDATE MDFE_MASTER SET CNPJ_RESPONSAVEL = '  ' WHERE CODIGO = 50", "Informe o CNPJ / CPF do Contratante"},
        {"UPDATE MDFE_MASTER SET UNIDADE_CARGA = '0' WHERE CODIGO = 50",
         "Unidade de Carga do MDFe deve ser 01 - KG ou 02 - TON"},
        {"UPDATE MDFE_MASTER SET CATEG_COMB_VEIC = 11 WHERE CODIGO = 50",
         "Categoria Combustível escolhida não existe no MDFe"},
        {"UPDATE MDFE_MASTER SET CATEG_COMB_VEIC = 12 WHERE CODIGO = 50",
         "Categoria Combustível escolhida não existe no MDFe"},
        {"UPDATE EMPRESA SET CEP = NULL WHERE CODIGO = 7", "CEP da empresa inválido"},
        {"UPDATE VEICULOS_CAVALO SET TIPO = 0", "Informe o Tipo de Rodado do veículo ABC1D23"},
        {"UPDATE MDFE_VALE_PEDAGIO SET TP_VALE_PED = 2", "tipo de vale-pedágio da compra 987 não é aceito"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        ASSERT_TRUE(dados->Conexao().transaction());
        mudar(QString::fromLatin1(c.sql));
        // One case changes EMPRESA, and the company is held as an open record. It has to be read
        // again or the filling would still see the old CEP.
        dados->AbreEmpresa();
        mdfe->FiscMDFe.Limpar();
        try {
            // Reaching the next line means the check did not stop the filling. An exception of
            // another type is not caught here and fails the test as well.
            mdfe->PreencherMDFe(50);
            ADD_FAILURE() << "filled";
        } catch (const EFiscException& e) {
            // The expected text is read as UTF-8 because of its accents; the SQL is plain ASCII,
            // so fromLatin1 is enough for it.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem))) << e.Message().toStdString();
        }
        // A manifest left in the list after a refusal could be sent along with a later one, so the
        // count must be back at zero and not only the exception raised.
        EXPECT_EQ(mdfe->FiscMDFe.Count(), 0);
        dados->Conexao().rollback();
        // The rollback restores the table but not the record already read, so the company is
        // opened once more for the next case.
        dados->AbreEmpresa();
    }
}
