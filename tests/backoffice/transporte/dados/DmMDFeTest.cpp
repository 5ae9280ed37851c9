// The MDF-e data module's event senders against the local authority (strict, mutual TLS): every
// answer recorded in MDFE_EVENTOS, the manifest cancelled or closed on 135/136, nothing recorded
// when the engine fails.
#include "backoffice/transporte/dados/DmMDFe.h"

#include "fiscal/mdfe/writer/MDFeXmlWriter.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/mdfe/FixturesMDFe.h"
#include "tests/support/dmmdfe/BaseDmMDFe.h"

#include <gtest/gtest.h>

using testsupport::SefazLocal;

namespace {

// Sends manifest events through the data module to a simulated authority and compares its answers
// with what the database holds afterwards. SetUp has a manifest authorised and stores it as row
// 77; its key, protocol and issuer number then feed the senders. The tests read back the row's
// situation, the number of events and the latest one, and also look at the requests received. The
// row is shared by the steps of a test, so their order matters.
class DmMDFeTeste : public mdfefixtures::BaseDmMDFe
{
protected:
    void SetUp() override
    {
        BaseDmMDFe::SetUp();
        mdfe->SetStatus(&status);
        // An authorised manifest and its row.
        mdfe->ConfiguraMDFe();
        TManifestoMDFe& m = mdfe->FiscMDFe.Adicionar();
        mdfefixtures::rodoviario(m.MDFe(), 51);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // manifest that was not authorised.
        ASSERT_EQ(mdfe->FiscMDFe.Enviar().cStat, 100);
        // Copied after sending, since the protocol comes with the authority's answer.
        chave = m.MDFe().Chave();
        protocolo = m.MDFe().protMDFe.nProt;
        cnpj = m.MDFe().Emit.CNPJCPF;
        // The master row refers to the cities by the internal codes 901 and 902, while the event
        // has to carry the COD_IBGE value, so the module must translate one into the other.
        dados->Executa(QStringLiteral("INSERT INTO CIDADE (CODIGO, COD_IBGE, DESCRICAO) VALUES (901, '3550308', 'SAO PAULO')"));
        dados->Executa(QStringLiteral("INSERT INTO CIDADE (CODIGO, COD_IBGE, DESCRICAO) VALUES (902, '3304557', 'RIO DE JANEIRO')"));
        dados->Executa(QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, CHAVE, PROTOCOLO, SITUACAO, ID_ORIGEM, ID_DESTINO) "
                                      "VALUES (77, ?, ?, 'A', 901, 902)"),
                       {chave, protocolo});
    }
    void TearDown() override
    {
        // The module holds the address of status, a member of this derived class that is destroyed
        // before the base's members; resetting here keeps the module from outliving it.
        mdfe.reset();
        BaseDmMDFe::TearDown();
    }
    QString situacao() { return dados->Valor(QStringLiteral("SELECT SITUACAO FROM MDFE_MASTER WHERE CODIGO = 77")).toString().trimmed(); }
    int eventos() { return dados->Valor(QStringLiteral("SELECT COUNT(*) FROM MDFE_EVENTOS")).toInt(); }
    // Returns the query already placed on the newest row. The callers read by position: 0 master
    // row, 1 type, 2 sequence, 3 status, 4 reason, 5 protocol, 6 XML.
    QSqlQuery ultimoEvento()
    {
        QSqlQuery q = dados->Executa(QStringLiteral(
            "SELECT FIRST 1 FK_MDFE_MASTER, TIPO_EVENTO, N_SEQ_EVENTO, CSTAT, X_MOTIVO, N_PROT, XML_EVENTO "
            "FROM MDFE_EVENTOS ORDER BY CODIGO DESC"));
        EXPECT_TRUE(q.next());
        return q;
    }
    // Looks at all requests the authority has kept, not just the last, so call it once at the end
    // of a test.
    void requisicoesValidas()
    {
        for (const auto& r : sefaz.requisicoes()) {
            EXPECT_TRUE(r.errosSchema.isEmpty()) << r.raiz.toStdString() << ": " << r.errosSchema.join('\n').toStdString();
            EXPECT_TRUE(r.errosAssinatura.isEmpty());
        }
    }

    struct StatusGravado : IStatusCTe
    {
        QStringList textos;
        void Mostrar(const QString& t) override { textos << t; }
        void Esconder() override {}
    } status;
    QString chave, protocolo, cnpj;
};

TMDFePagtoEvento pagamento()
{
    TMDFePagtoEvento p;
    p.xNome = QStringLiteral("CONTRATANTE EXEMPLO LTDA");
    p.CPFCNPJ = QStringLiteral("11.444.777/0001-61");
    // The single component carries the same raw amount as the contract, so the parts add up to the
    // total.
    p.vContrato = Currency::fromRaw(15000000);
    p.comp.push_back({3, Currency::fromRaw(15000000), QStringLiteral("FRETE")});
    p.PIX = QStringLiteral("financeiro@exemplo.com.br");
    return p;
}

} // namespace

// Cancellation and closing move the row on 135 and 136; any other answer is recorded and leaves it.
TEST_F(DmMDFeTeste, RespostaGravadaESituacaoSoComEventoRegistrado)
{
    struct Caso
    {
        const char* nome;
        int cStat; // scripted answer (0: the authority's own)
        bool encerrar;
        const char* situacao;
        int tipo;
    };
    // The cases share one manifest and run in this order: the refusal leaves 'A', the closing
    // makes it 'E', and the cancellation then turns 'E' into 'C'. Reordering them changes the
    // situation each one starts from.
    const Caso casos[] = {
        {"recusa 220 nao muda", 220, false, "A", 110111},
        {"encerramento 135", 0, true, "E", 110112},
        {"cancelamento 136", 136, false, "C", 110111},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A script serves one answer: the 220 set for the first case must be used up by the
        // second, which scripts nothing and expects 135.
        if (c.cStat) {
            SefazLocal::Roteiro r;
            r.cStatProtocolo = c.cStat;
            sefaz.programar(SefazLocal::Servico::MDFeRecepcaoEvento, r);
        }
        const bool ok = c.encerrar ? mdfe->EnviarEncerramento(chave, protocolo, cnpj, 33, 3304557)
                                   : mdfe->EnviarCancelamento(chave, protocolo,
                                                              QStringLiteral("MANIFESTO EMITIDO COM ERRO"), cnpj);
        EXPECT_EQ(ok, c.cStat != 220);
        EXPECT_EQ(situacao(), QLatin1String(c.situacao));
        QSqlQuery q = ultimoEvento();
        // The senders receive only the key, so the module has to find master row 77 from it.
        EXPECT_EQ(q.value(0).toInt(), 77);
        EXPECT_EQ(q.value(1).toInt(), c.tipo);
        EXPECT_EQ(q.value(2).toInt(), 1);
        EXPECT_EQ(q.value(3).toInt(), c.cStat ? c.cStat : 135);
        EXPECT_FALSE(q.value(4).toString().isEmpty());
        EXPECT_FALSE(q.value(6).toString().isEmpty());
    }
    // Three events for three cases: the refused one is recorded as well.
    EXPECT_EQ(eventos(), 3);
    EXPECT_TRUE(status.textos.contains(QStringLiteral("Enviando Evento de MDFe...")));
    requisicoesValidas();
}

// The NF-e inclusion takes protocol and cities from the row and passes the authority's schema
// checks; the driver and the two payment events too.
TEST_F(DmMDFeTeste, InclusoesEPagamentosRegistrados)
{
    EXPECT_TRUE(mdfe->EnviarInclusaoDFe(chave, cnpj, {mdfefixtures::kChaveNFe}, 0, 1));
    // The driver's number is given with punctuation, yet the request must pass the schema, so the
    // module has to strip it.
    EXPECT_TRUE(mdfe->EnviarInclusaoCondutor(chave, cnpj, QStringLiteral("MARIA SOUZA"), QStringLiteral("390.533.447-05"), 2));
    EXPECT_TRUE(mdfe->EnviarPagtoOperacao(chave, cnpj, pagamento(), 3));
    EXPECT_TRUE(mdfe->EnviarAlteracaoPagto(chave, cnpj, pagamento(), 4));
    EXPECT_EQ(eventos(), 4);
    // Accepted events other than closing and cancellation leave the situation alone.
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    requisicoesValidas();
    // Starts false so that a missing inclusion request fails too. The call passed neither protocol
    // nor city: both must come from row 77, where origin 901 leads to 3550308 and SAO PAULO.
    bool incluiu = false;
    for (const auto& r : sefaz.requisicoes())
        if (r.mensagem.contains(QStringLiteral("<evIncDFeMDFe>")))
            incluiu = r.mensagem.contains(QStringLiteral("<nProt>") + protocolo + QStringLiteral("</nProt><cMunCarrega>3550308</cMunCarrega><xMunCarrega>SAO PAULO</xMunCarrega>"));
    EXPECT_TRUE(incluiu);

    // With both identifiers filled in, the foreign one wins and the CPF must not appear in the
    // XML. The detail is built directly, without sending.
    TMDFePagtoEvento p = pagamento();
    p.CPFCNPJ = QStringLiteral("39053344705");
    p.idEstrangeiro = QStringLiteral("EXT12345");
    const TInfPagMDFe g = TdmMDFe::PagamentoDoEvento(p, false);
    const QString det = TMDFeEventos::AlteracaoPagto(protocolo, {g});
    EXPECT_TRUE(det.contains(QStringLiteral("<idEstrangeiro>EXT12345</idEstrangeiro>")));
    EXPECT_FALSE(det.contains(QStringLiteral("39053344705")));
    EXPECT_TRUE(det.contains(QStringLiteral("<infBanc><PIX>financeiro@exemplo.com.br</PIX></infBanc>")));
}

// Failures: an empty key list and an engine exception record nothing; a long reason is cut to
// 255; the cancellation of a closing always raises.
TEST_F(DmMDFeTeste, FalhasNaoGravamEMotivoCortado)
{
    // SetUp has already sent requests, so the count is compared with this starting value; an
    // unchanged count shows that the empty list stopped before the network.
    const int antes = sefaz.requisicoes().size();
    EXPECT_THROW(mdfe->EnviarInclusaoDFe(chave, cnpj, {}, 0, 1), EFiscException);
    EXPECT_EQ(int(sefaz.requisicoes().size()), antes);
    EXPECT_THROW(mdfe->EnviarCancelEncerramento(chave, protocolo, QStringLiteral("JUSTIFICATIVA LONGA"), cnpj),
                 EFiscException);
    EXPECT_EQ(eventos(), 0);

    // A detail outside its schema (a justification too short) stops in the engine.
    EXPECT_THROW(mdfe->EnviarCancelamento(chave, protocolo, QStringLiteral("CURTA"), cnpj), EFiscException);
    EXPECT_EQ(eventos(), 0);
    EXPECT_EQ(situacao(), QStringLiteral("A"));

    // Unlike the exceptions above, a refusal is an answer: the sender returns false and still
    // records a row, with the 300-character reason cut to its first 255.
    SefazLocal::Roteiro r;
    r.cStatProtocolo = 220;
    r.xMotivo = QString(300, QLatin1Char('x'));
    sefaz.programar(SefazLocal::Servico::MDFeRecepcaoEvento, r);
    EXPECT_FALSE(mdfe->EnviarInclusaoCondutor(chave, cnpj, QStringLiteral("MARIA SOUZA"), QStringLiteral("39053344705"), 2));
    QSqlQuery q = ultimoEvento();
    EXPECT_EQ(q.value(3).toInt(), 220);
    EXPECT_EQ(q.value(4).toString(), QString(255, QLatin1Char('x')));
}
