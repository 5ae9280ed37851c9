// The NFC-e transmitter over the data module's engine against the local tax authority: the
// answers of a send and their letters, the duplicate settled by consulting the document's own
// key (a repeat gets 204 and ends "T" with the first protocol; 539 ends "D" with the key and
// XML unchanged), and an engine configured on another connection, as the queue's worker does.
#include "tests/support/dmnfe/BaseSefaz.h"

#include "pos/nfce/dados/TransmissorNFCe.h"
#include "fiscal/nfe/events/EventoNFe.h"

using testenfce::BaseSefaz;
using testsupport::SefazLocal;

// Runs the transmitter end to end against the simulated authority. A test takes the module from
// moduloSefaz(), configures it for NFCe, puts a document in its engine with nota() and sends it
// through a TTransmissorNFCe built on that engine's address. The result is then checked against
// the document and against what the sefaz object recorded. Answers other than the default are
// scripted with programar() before the send they are meant for.
class Transmissor : public BaseSefaz
{};

TEST_F(Transmissor, RespostasDoEnvio)
{
    struct Caso
    {
        const char* nome;
        SefazLocal::Roteiro roteiro;
        int cStat;
        QChar letra;
        bool sucesso;
    };
    // cStatProtocolo is the status given to the document itself; an untouched Roteiro authorises
    // it with 100, as the first row of the table expects.
    SefazLocal::Roteiro cinquenta;
    cinquenta.cStatProtocolo = 150;
    SefazLocal::Roteiro denegada;
    denegada.cStatProtocolo = 302;
    SefazLocal::Roteiro rejeitada;
    rejeitada.cStatProtocolo = 778;
    // Letter and success are separate outcomes: 150 suggests "T" like 100 but leaves Sucesso
    // false, so neither can be derived from the other. An HTTP 500 carries no status, which reads
    // as cStat 0 and the letter "N".
    const Caso casos[] = {
        {"autorizada", SefazLocal::Roteiro(), 100, QLatin1Char('T'), true},
        {"autorizada fora de prazo", cinquenta, 150, QLatin1Char('T'), false},
        {"denegada", denegada, 302, QLatin1Char('X'), false},
        {"rejeitada", rejeitada, 778, QLatin1Char('R'), false},
        {"sem resposta", SefazLocal::Roteiro(SefazLocal::Forma::Http500), 0, QLatin1Char('N'), false},
    };
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe");
    TTransmissorNFCe t(&m.FiscNFe);
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases use numbers 101 to 105, so no case sends a document that an earlier one has
        // already had authorised.
        NotaFiscal& n = nota(m.FiscNFe, ++numero);
        sefaz.programar(SefazLocal::Servico::Autorizacao, c.roteiro);
        const TResultadoTransmissaoNFCe r = t.Enviar("abc", false, true);
        EXPECT_EQ(r.cStat, c.cStat) << r.xMotivo.toStdString();
        EXPECT_EQ(r.SituacaoSugerida, c.letra);
        EXPECT_EQ(r.Sucesso, c.sucesso);
        EXPECT_EQ(r.Chave, n.NumID());
        EXPECT_EQ(r.Mensagem.cStat, c.cStat);
        EXPECT_FALSE(r.ConsultouDuplicidade);
        // Protocol and processed form are checked for 100 alone. For 150, 302 and 778 the
        // signature must still be in the XML, and with status 0 nothing is asked of it.
        if (c.cStat == 100) {
            EXPECT_EQ(r.Protocolo, sefaz.protocoloDe(r.Chave).nProt);
            // The processed document, not the bare signed one.
            EXPECT_TRUE(r.XMLAssinado.contains("<nfeProc")) << r.XMLAssinado.left(200).toStdString();
            EXPECT_TRUE(r.XMLAssinado.contains("<protNFe"));
        } else if (c.cStat != 0) {
            EXPECT_TRUE(r.XMLAssinado.contains("<Signature"));
        }
    }
    // Read after the loop, so the request answered with HTTP 500 is checked as well. SCOPED_TRACE
    // has ended here, so a failure does not name its case.
    for (const auto& q : sefaz.requisicoes()) {
        EXPECT_TRUE(q.errosSchema.isEmpty()) << q.errosSchema.join('\n').toStdString();
        EXPECT_TRUE(q.errosAssinatura.isEmpty()) << q.errosAssinatura.join('\n').toStdString();
    }
}

TEST_F(Transmissor, RepeticaoConsultaAPropriaChave)
{
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe");
    NotaFiscal& n = nota(m.FiscNFe, 501);
    TTransmissorNFCe t(&m.FiscNFe);
    const TResultadoTransmissaoNFCe primeiro = t.Enviar("1", false, true);
    // Fatal, because the second half compares its protocol with this one.
    ASSERT_EQ(primeiro.cStat, 100) << primeiro.xMotivo.toStdString();
    const QString chave = n.NumID();
    const QString assinado = n.XMLAssinado();

    // Another engine, configured from the same settings on another connection (the queue's
    // worker), sends the same document again: the authority answers 204.
    auto outra = OutraConexao();
    // This engine shares no documents with the module's; the signed XML string is all that passes
    // between them.
    TFiscNFeServicos motor;
    prepararMotor(motor);
    // The settings come through the other connection, not from the module, as they would in a
    // separate worker.
    AplicarParametrosNFe(motor, TParametrosNFe::Ler(outra->Conexao(), 7, testenfce::kTerminal), "NFCe");
    ASSERT_TRUE(motor.NotasFiscais().LoadFromString(assinado));
    TTransmissorNFCe t2(&motor);
    const TResultadoTransmissaoNFCe r = t2.Enviar("2", false, true);
    EXPECT_TRUE(r.ConsultouDuplicidade);
    // The two statuses are kept apart: cStatEnvio holds the answer to the send (204) and cStat
    // that of the consultation (100), which decides the letter.
    EXPECT_EQ(r.cStatEnvio, 204);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(r.SituacaoSugerida, QLatin1Char('T'));
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.Chave, chave);
    EXPECT_EQ(r.Protocolo, primeiro.Protocolo);
    EXPECT_TRUE(r.XMLAssinado.contains("<nfeProc"));
    EXPECT_TRUE(r.ChaveCitada.isEmpty());
    // One consultation in total: the first send, authorised at once, made none.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::ConsultaProtocolo), 1);
    EXPECT_EQ(sefaz.protocoloDe(chave).nProt, primeiro.Protocolo);
}

TEST_F(Transmissor, DuplicidadeComOutraChaveTerminaD)
{
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe");
    NotaFiscal& n = nota(m.FiscNFe, 601);
    // A 44-digit key with the same document number, 601 (digits 26 to 34), so it stands for the
    // same note issued under another key.
    const QString outraChave = QStringLiteral("35240512345678000195650010000006011000000010");
    SefazLocal::Roteiro r539;
    r539.cStatProtocolo = 539;
    // The key sits between "[chNFe:" and "]" and another bracket follows it; ChaveCitada must hold
    // the 44 digits without the text around them.
    r539.xMotivo = "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe:" + outraChave +
                   "][nRec:351000000000001]";
    sefaz.programar(SefazLocal::Servico::Autorizacao, r539);
    TTransmissorNFCe t(&m.FiscNFe);
    const TResultadoTransmissaoNFCe r = t.Enviar("3", false, true);
    EXPECT_TRUE(r.ConsultouDuplicidade);
    EXPECT_EQ(r.cStatEnvio, 539);
    // The consultation asks for the document's own key, which was not authorised, so it gets 217,
    // and 217 without proof gives "D".
    EXPECT_EQ(r.cStat, 217);
    EXPECT_EQ(r.SituacaoSugerida, QLatin1Char('D'));
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Chave, n.NumID());        // the document's own key, never the one named
    EXPECT_EQ(r.ChaveCitada, outraChave); // that one is for the log
    EXPECT_FALSE(r.XMLAssinado.contains("<nfeProc"));
    EXPECT_FALSE(sefaz.autorizada(n.NumID()));
}

TEST_F(Transmissor, ConsultaPorChave)
{
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe");
    NotaFiscal& n = nota(m.FiscNFe, 701);
    TTransmissorNFCe t(&m.FiscNFe);
    ASSERT_EQ(t.Enviar("1", false, true).cStat, 100);
    const QString chave = n.NumID();
    // Key and XML are copied before Clear(), because n refers to a document held by this engine.
    const QString assinado = n.XMLAssinado();
    m.FiscNFe.NotasFiscais().Clear();
    // A key alone: the authority's answer, but no document whose digest it could prove.
    const TResultadoTransmissaoNFCe a = t.Consultar(chave);
    EXPECT_EQ(a.cStat, 100);
    // Status 100 is not enough for success: without a document to compare, the result stays
    // unproven and the letter stays a null QChar, which callers must read as no suggestion.
    EXPECT_FALSE(a.Sucesso);
    EXPECT_FALSE(a.Comprovada);
    EXPECT_TRUE(a.SituacaoSugerida.isNull());
    EXPECT_EQ(a.Protocolo, sefaz.protocoloDe(chave).nProt);
    // The signed document held: proven, with its processed form.
    ASSERT_TRUE(m.FiscNFe.NotasFiscais().LoadFromString(assinado));
    const TResultadoTransmissaoNFCe p = t.Consultar(chave);
    EXPECT_TRUE(p.Sucesso);
    EXPECT_TRUE(p.Comprovada);
    EXPECT_EQ(p.SituacaoSugerida, QLatin1Char('T'));
    EXPECT_TRUE(p.XMLAssinado.contains("<nfeProc"));
    EXPECT_TRUE(p.XMLAssinado.contains("<nProt>" + sefaz.protocoloDe(chave).nProt + "</nProt>"));
    // Replaces the nine digits of the document number, at offsets 25 to 33, with nines; the other
    // 35 digits stay as they were.
    const QString desconhecida = chave.left(25) + "999999999" + chave.mid(34);
    const TResultadoTransmissaoNFCe b = t.Consultar(desconhecida);
    // 217 gives no letter here, while the same status after a duplicate gives "D".
    EXPECT_EQ(b.cStat, 217);
    EXPECT_FALSE(b.Sucesso);
    EXPECT_TRUE(b.SituacaoSugerida.isNull());
}

TEST(TransmissorNFCe, LetrasDoEnvio)
{
    struct
    {
        // 204 is the one status listed with both flags: with ok true it gives "T", with ok false
        // "R". A status with no letter of its own, such as 999, also ends in "R".
        int cStat;
        bool ok;
        char letra;
    } casos[] = {
        {100, true, 'T'},  {150, true, 'T'}, {101, true, 'C'},  {135, false, 'C'}, {151, true, 'C'},  {155, true, 'C'},
        {218, true, 'C'},  {102, true, 'D'}, {563, false, 'D'}, {110, false, 'X'}, {301, false, 'X'}, {302, true, 'X'},
        {303, false, 'X'}, {204, true, 'T'}, {204, false, 'R'}, {999, false, 'R'},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TTransmissorNFCe::SituacaoDoEnvio(c.cStat, c.ok), QLatin1Char(c.letra)) << c.cStat << " " << c.ok;
    // After a duplicate, authorised only with the protocol of the document's key and digest.
    struct
    {
        int cStat;
        // Proof turns 100 and 150 from "O" into "T". Status 0, no answer from the consultation,
        // ends in "D" just as 217 does.
        bool prova;
        char letra;
    } dup[] = {{100, true, 'T'},  {150, true, 'T'},  {100, false, 'O'}, {150, false, 'O'}, {101, false, 'C'},
               {151, false, 'C'}, {155, false, 'C'}, {217, false, 'D'}, {0, false, 'D'}};
    for (const auto& c : dup)
        EXPECT_EQ(TTransmissorNFCe::DecidirDuplicidadePadrao(c.cStat, c.prova), QLatin1Char(c.letra))
            << c.cStat << " " << c.prova;
}

TEST(TransmissorNFCe, ChaveDeTextoSemMotor)
{
    // With no engine the member function must return an empty key rather than use the null
    // pointer; the static functions below need no engine.
    TTransmissorNFCe t(nullptr);
    EXPECT_TRUE(t.ExtrairChave().isEmpty());
    EXPECT_EQ(TTransmissorNFCe::ExtrairChaveDeTexto("chNFe:35240512345678000195650010000001231000001234"),
              "35240512345678000195650010000001231000001234");
    // 43 digits, one short of a key, must not be taken for one.
    EXPECT_TRUE(TTransmissorNFCe::ExtrairChaveDeTexto(QString(43, QLatin1Char('1'))).isEmpty());
}

TEST_F(Transmissor, EventoPreparado)
{
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe", "CANCELAMENTO");
    NotaFiscal& n = nota(m.FiscNFe, 801);
    TTransmissorNFCe t(&m.FiscNFe);
    // The document has to be authorised first, or there would be nothing for the authority to
    // cancel.
    ASSERT_EQ(t.Enviar("1", false, true).cStat, 100);
    // Rebuilds the event list from empty, so a send carries exactly one event and the second call
    // does not add to the first.
    auto preparar = [&] {
        TInfEventoCollection& ev = m.FiscNFe.EventoNFe().Evento();
        ev.Clear();
        TInfEvento& e = ev.New().InfEvento;
        e.chNFe = n.NumID();
        e.CNPJ = n.NFe().Emit.CNPJCPF;
        e.dhEvento = QDateTime::currentDateTime();
        e.tpEvento = TFiscTipoEvento::teCancelamento;
        // 36 characters; the NF-e layout asks for at least 15 in a justification.
        e.detEvento.xJust = "Cancelamento de teste do transmissor";
    };
    preparar();
    const TResultadoTransmissaoNFCe r = t.EnviarEvento();
    EXPECT_EQ(r.cStat, 135) << r.xMotivo.toStdString();
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.SituacaoSugerida, QLatin1Char('C'));
    EXPECT_FALSE(r.Protocolo.isEmpty());
    // The same cancellation again: the authority refuses it; no letter.
    preparar();
    const TResultadoTransmissaoNFCe again = t.EnviarEvento();
    EXPECT_NE(again.cStat, 135);
    EXPECT_FALSE(again.Sucesso);
    EXPECT_TRUE(again.SituacaoSugerida.isNull());
}
