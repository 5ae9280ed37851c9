// Events and voiding against the local tax authority over mutual TLS, in strict mode (every
// request checked against the official schemas, every signature with xmlsec1): a
// cancellation of an authorised NFC-e, a correction letter, a recipient's manifestation, a
// financial conciliation and a voiding go through, and their processed records are saved
// and valid. Also: where each event type is sent, two events of one key in one batch, the
// batch limit and the failures the component reports.
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscMail.h"
#include "fiscal/engine/FiscRelogio.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeInutilizacao.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "tests/fiscal/nfe/services/MotorServicosTeste.h"
#include "simulacao/TestPki.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::SefazLocal;
using T = TFiscTipoEvento;

namespace {

// Namespace of the fiscal documents, used in two ways. With ":infEvento" or ":infInut" added, it
// names the signed element for xmlsec1. It also fills the xmlns of the records and answers built
// by hand. A change of a single character breaks both.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString schema(const QString& nome)
{
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/") + nome;
}

// Gives an empty text when the document is valid and the schema error otherwise. The tests compare
// with QString(), so a failure prints its reason. If the validator fails without a message,
// "inválido" takes its place and the failure cannot be taken for a success.
QString validar(const QString& xml, const QString& nomeSchema)
{
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(xsLibXml2);
    QString erro;
    return ssl.Validar(xml, schema(nomeSchema), erro) ? QString()
                                                      : (erro.isEmpty() ? QStringLiteral("inválido") : erro);
}

// A valid access key of the fixtures' issuer.
QString chaveDe(int modelo, int numero)
{
    // The numeric code and the series are constants, so the same model and number give the same
    // key on each call. The test of the unloaded key depends on this: it calls chaveDe(65, 999)
    // once for the event and again for the expected message.
    return FiscDFeUtil::GerarChaveAcesso(35, nfefixtures::DataEmissao(), nfefixtures::kCNPJEmitente, 1, numero, 1,
                                         12345678, modelo);
}

// The shared engine against the local authority, as an NFC-e issuer with its security code,
// events and voiding records saved in their own folders, signatures checked.
struct NFeEventosTest : servicosteste::MotorServicos
{
    NFeEventosTest()
    {
        // Set in the constructor because googletest runs it before SetUp. Tests that need model 55
        // replace the engine with novoMotor(moNFe) as their first step.
        modeloInicial = TpcnModeloDF::moNFCe;
        conferirAssinaturas = true;
    }

    void configurar(TConfiguracoesNFe& c) override
    {
        c.Geral().SetIdCSC(QStringLiteral("000001"));
        c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        // The test of answers that register nothing looks into "eventos" by this same name to show
        // that no file was written. If the folder is renamed here alone, that check passes without
        // testing anything.
        c.Arquivos().SetPathEvento(dir.filePath("eventos"));
        c.Arquivos().SetPathInu(dir.filePath("inu"));
        c.Arquivos().SetSalvarEvento(true);
    }

    // Adds an event to the engine's current batch and returns a reference into it, so the caller
    // can fill the detail the type needs. It does not empty the batch: a test that sends twice
    // must call Clear first, and must not use the old reference afterwards.
    TInfEvento& novoEvento(TFiscTipoEvento tipo, const QString& chave, int seq = 1)
    {
        TInfEvento& e = motor->EventoNFe().Evento().New().InfEvento;
        e.tpEvento = tipo;
        e.chNFe = chave;
        e.CNPJ = nfefixtures::kCNPJEmitente;
        e.dhEvento = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
        e.nSeqEvento = seq;
        return e;
    }

    // The saved processed record of an event: named after the event id, valid against the
    // official schema, its signature verified by xmlsec1, the same text the event holds.
    void registroValido(const TInfEventoCollectionItem& ev)
    {
        const QString arquivo = ev.RetInfEvento.NomeArquivo;
        // mid(2) drops the "ID" prefix. An event with id ID110111, the key and 01 is saved in a
        // file ending in 110111, the key and 01-procEventoNFe.xml.
        EXPECT_TRUE(arquivo.endsWith(ev.InfEvento.id.mid(2) + QStringLiteral("-procEventoNFe.xml")))
            << arquivo.toStdString();
        const QString xml = lerArquivo(arquivo);
        // A fatal assertion in a helper ends only the helper, not the test that called it. It
        // stops here because validating and verifying an empty text would only add misleading
        // failures.
        ASSERT_FALSE(xml.isEmpty()) << arquivo.toStdString();
        EXPECT_EQ(validar(xml, QStringLiteral("procEventoNFe_v1.00.xsd")), QString());
        // The signature refers to the Id attribute of infEvento. XML has no Id attributes unless
        // they are declared, so the verifier is told which element carries it.
        const auto x = testsupport::xmlsecVerifica(xml, kNs + QStringLiteral(":infEvento"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
        // The record must open with one XML declaration followed directly by procEventoNFe. The
        // protocol is looked for as well, which shows that the authority's answer was joined to
        // the request.
        EXPECT_TRUE(
            ev.RetInfEvento.XML.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe")));
        EXPECT_TRUE(ev.RetInfEvento.XML.contains(ev.RetInfEvento.nProt));
    }
};

} // namespace

TEST_F(NFeEventosTest, CancelamentoDeNFCeAutorizada)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 21);
    // The document has to be authorised first, because the cancellation carries the protocol of
    // the authorisation. The check of detEvento.nProt below compares it with the one the local
    // authority gave.
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    const QString chave = n.NumID();

    ASSERT_TRUE(motor->Cancelamento(QStringLiteral("Venda desfeita a pedido do cliente"), 7));
    // This reference is read again after the query further down. It stays usable because Consultar
    // leaves the batch alone. It is not used after the second Cancelamento.
    const TInfEventoCollectionItem& ev = motor->EventoNFe().Evento().Items(0);
    // The id is "ID", the event type 110111, the 44 digits of the key and the sequence in two
    // digits: 2 + 6 + 44 + 2 = 54 characters.
    EXPECT_EQ(ev.InfEvento.id, QStringLiteral("ID110111") + chave + QStringLiteral("01"));
    EXPECT_EQ(ev.InfEvento.detEvento.nProt, sefaz.protocoloDe(chave).nProt);
    EXPECT_EQ(ev.RetInfEvento.cStat, 135);
    ASSERT_EQ(sefaz.eventos().size(), 1u);
    EXPECT_EQ(ev.RetInfEvento.nProt, sefaz.eventos().front().nProt);
    registroValido(ev);

    TNFeEnvEvento& envio = motor->WebServices().EnvEvento();
    EXPECT_EQ(envio.URL(), sefaz.url(SefazLocal::Servico::RecepcaoEvento));
    EXPECT_EQ(envio.SoapAction(), SefazLocal::soapActionDe(SefazLocal::Servico::RecepcaoEvento));
    EXPECT_EQ(envio.VersaoServico(), QStringLiteral("1.00"));
    // An answer has two levels of status. 128 says that the batch was processed, while the 135
    // checked above belongs to the single event. A batch with 128 can still hold a refused event.
    EXPECT_EQ(envio.cStat(), 128);
    // The second argument of Cancelamento is the batch number. It ends up in idLote and at the
    // start of the saved request's name, 7-ped-eve.xml.
    EXPECT_EQ(motor->EventoNFe().idLote, 7);
    EXPECT_TRUE(QFile::exists(dir.filePath("docs/7-ped-eve.xml")));
    EXPECT_EQ(motor->Status(), TStatusFiscNFe::stIdle);
    requisicoesValidas();

    // The query of the key now finds it cancelled, with the cancellation's protocol, and reads
    // the processed event of the answer.
    ASSERT_TRUE(motor->Consultar());
    TNFeConsulta& c = motor->WebServices().Consulta();
    EXPECT_EQ(c.cStat(), 101);
    // After a cancellation the query reports the protocol of the event and no longer that of the
    // authorisation, so code that reads Protocolo() here must not take it for the latter.
    EXPECT_EQ(c.Protocolo(), ev.RetInfEvento.nProt);
    ASSERT_EQ(c.procEventoNFe().Count(), 1);
    const TRetEventoNFe& lido = c.procEventoNFe().Items(0).RetEventoNFe;
    EXPECT_EQ(lido.InfEvento.tpEvento, T::teCancelamento);
    EXPECT_EQ(lido.InfEvento.detEvento.xJust, QStringLiteral("Venda desfeita a pedido do cliente"));
    ASSERT_EQ(lido.retEvento.Count(), 1);
    EXPECT_EQ(lido.retEvento.Items(0).RetInfEvento.nProt, ev.RetInfEvento.nProt);
    EXPECT_EQ(lido.signature.URI, QString()); // inside procEventoNFe the signature is not read

    // The same cancellation again: the authority refuses it and the component says so.
    const QString msg =
        testsupport::mensagemDe([&] { motor->Cancelamento(QStringLiteral("Venda desfeita a pedido do cliente"), 8); });
    // Only the form is checked, three digits and then the word Rejeição, so the test does not
    // depend on which code the local authority picks for a repeated cancellation.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{3} - Rejeição")).match(msg).hasMatch()) << msg.toStdString();
    // The local authority also lists the events it refuses. If it listed only the registered ones,
    // the last entry would still be the first cancellation with its 135 and this would fail.
    EXPECT_EQ(sefaz.eventos().back().cStat != 135, true);
}

TEST_F(NFeEventosTest, CancelamentoInformaOErroQuandoARespostaNaoTemMotivo)
{
    carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 22);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    // A justification below the schema's 15 characters fails before anything is sent.
    const QString msg = testsupport::mensagemDe([&] { motor->Cancelamento(QStringLiteral("curta"), 9); });
    // No request left, so there is no answer to take a reason from. The error must then carry the
    // component's own text, followed by what the validation found. "curta" has 5 characters.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Falha na validação dos dados do Evento: "))) << msg.toStdString();
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RecepcaoEvento), 0);
}

TEST_F(NFeEventosTest, CartaDeCorrecaoEManifestacaoEConciliacao)
{
    // This engine has no document loaded, and an event is then accepted for a key that belongs to
    // none. With documents loaded the key must be one of theirs, as the test of the completed
    // event shows.
    motor = novoMotor(TpcnModeloDF::moNFe);
    const QString chave = chaveDe(55, 321);

    // Correction letter, prepared apart and sent as the batch.
    TInfEvento& cce = motor->CartaCorrecao().CCe().Evento().New().InfEvento;
    cce.chNFe = chave;
    // Given with punctuation on purpose: the request must carry digits only, 11222333000181, as
    // checked further down.
    cce.CNPJ = QStringLiteral("11.222.333/0001-81");
    cce.dhEvento = QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0));
    cce.nSeqEvento = 1;
    cce.detEvento.xCorrecao = QStringLiteral("Correção do endereço: Rua das Flores, 100 - São Paulo");
    // The letter is filled in CartaCorrecao, but its result is read from EventoNFe, the batch that
    // is really sent. The test never sets tpEvento: the call itself makes it a correction letter.
    ASSERT_TRUE(motor->EnviarCartaCorrecao(11));
    const TInfEventoCollectionItem& c = motor->EventoNFe().Evento().Items(0);
    EXPECT_EQ(c.InfEvento.tpEvento, T::teCCe);
    EXPECT_EQ(c.RetInfEvento.cStat, 135);
    registroValido(c);
    const QString pedido = sefaz.requisicoes().back().mensagem;
    // Accents are removed before the text is written and signed, so "Correção do endereço" leaves
    // as "Correcao do endereco". Other characters, such as the comma and the hyphen, stay.
    EXPECT_TRUE(
        pedido.contains(QStringLiteral("<xCorrecao>Correcao do endereco: Rua das Flores, 100 - Sao Paulo</xCorrecao>")))
        << pedido.toStdString();
    EXPECT_TRUE(pedido.contains(QStringLiteral("<CNPJ>11222333000181</CNPJ>")));

    // The recipient's awareness of the operation, addressed to the national environment.
    motor->EventoNFe().Evento().Clear();
    // The batch was cleared just before. Otherwise the correction letter would be sent a second
    // time and Items(0) would still be that letter, not the manifestation.
    TInfEvento& man = novoEvento(T::teManifDestCiencia, chave);
    man.cOrgao = 91;
    man.CNPJ = QStringLiteral("29384567000190");
    ASSERT_TRUE(motor->EnviarEvento(12));
    EXPECT_EQ(motor->WebServices().EnvEvento().Layout(), TLayOut::LayNFeEventoAN);
    EXPECT_TRUE(sefaz.requisicoes().back().mensagem.contains(QStringLiteral("<cOrgao>91</cOrgao>")));
    registroValido(motor->EventoNFe().Evento().Items(0));

    // The financial conciliation of the payment, through the virtual authority.
    motor->EventoNFe().Evento().Clear();
    TInfEvento& conc = novoEvento(T::teConcFinanceira, chave);
    conc.detEvento.verAplic = QStringLiteral("Zorovezida 1.0");
    TdetPagCollectionItem& pag = conc.detEvento.detPag.New();
    pag.indPag = TpcnIndicadorPagamento::ipVista;
    pag.tPag = TpcnFormaPagamento::fpCartaoCredito;
    // A raw Currency counts ten-thousandths: 1500000 / 10000 = 150, written as 150.00 in the
    // request.
    pag.vPag = Currency::fromRaw(1500000);
    pag.dPag = QDate(2026, 3, 5);
    pag.CNPJPag = QStringLiteral("11222333000181");
    pag.UFPag = QStringLiteral("SP");
    pag.CNPJIF = QStringLiteral("48151623000191");
    pag.tBand = TpcnBandeiraCartao::bcVisa;
    pag.cAut = QStringLiteral("A1B2C3");
    ASSERT_TRUE(motor->EnviarEvento(13));
    // The conciliation goes to another authority but keeps the common event layout. Only the
    // manifestation above used the layout of the national environment, so the layout alone does
    // not tell the destination.
    EXPECT_EQ(motor->WebServices().EnvEvento().Layout(), TLayOut::LayNFeEvento);
    const TInfEventoCollectionItem& e = motor->EventoNFe().Evento().Items(0);
    EXPECT_EQ(e.RetInfEvento.cStat, 135);
    registroValido(e);
    EXPECT_TRUE(sefaz.requisicoes().back().mensagem.contains(QStringLiteral("<vPag>150.00</vPag>")));
    requisicoesValidas();
}

TEST_F(NFeEventosTest, DoisEventosDaMesmaChaveNoLoteTemCadaUmSuaResposta)
{
    motor = novoMotor(TpcnModeloDF::moNFe);
    const QString chave = chaveDe(55, 322);
    // The two events share key and type and differ only in the sequence, 1 and 2. The sequence is
    // therefore what can tell their answers apart.
    for (int seq : {1, 2}) {
        TInfEvento& e = novoEvento(T::teCCe, chave, seq);
        e.detEvento.xCorrecao = QStringLiteral("Correcao numero %1 do documento").arg(seq);
    }
    // The authority lists its answers from the last event.
    SefazLocal::Roteiro inverso;
    // With the answers in reverse, pairing them by position would give event 1 the protocol of
    // event 2. The test passes only if each answer is matched by its content.
    inverso.ordemInversa = true;
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, inverso);
    ASSERT_TRUE(motor->EnviarEvento(14));
    const auto registrados = sefaz.eventos();
    ASSERT_EQ(registrados.size(), 2u);
    // Were the two protocols equal, a swapped pair would go unnoticed in the loop below, so the
    // test stops here.
    ASSERT_NE(registrados[0].nProt, registrados[1].nProt);
    for (int i = 0; i < 2; ++i) {
        const TInfEventoCollectionItem& ev = motor->EventoNFe().Evento().Items(i);
        SCOPED_TRACE(i);
        // The authority's list follows the order in which the events were sent, even though it
        // answered in reverse. Entry i can thus be compared with item i of the batch.
        EXPECT_EQ(registrados[size_t(i)].nSeqEvento, ev.InfEvento.nSeqEvento);
        EXPECT_EQ(ev.RetInfEvento.nProt, registrados[size_t(i)].nProt);
        registroValido(ev);
    }
    requisicoesValidas();
}

TEST_F(NFeEventosTest, MaisDeVinteEventosNaoSaem)
{
    const QString chave = chaveDe(65, 323);
    // One event above the limit of 20. The count is checked before anything is sent, and the batch
    // is not cut down to size: the whole of it is refused.
    for (int i = 1; i <= 21; ++i)
        novoEvento(T::teCCe, chave, i).detEvento.xCorrecao = QStringLiteral("Correcao do documento");
    const QString msg = testsupport::mensagemDe([&] { motor->EnviarEvento(15); });
    EXPECT_EQ(msg,
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RecepcaoEvento), 0);

    motor->EventoNFe().Evento().Clear();
    // An empty batch has an error of its own and does not count as a success with nothing to do.
    EXPECT_EQ(testsupport::mensagemDe([&] { motor->EnviarEvento(15); }),
              QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));

    // A type the writer has no detail for never leaves: the message fails its schema.
    novoEvento(T::teVinculoPgto, chave);
    // The batch holds only the event without detail. The error speaks of the message of the event,
    // unlike the one for a short justification, which speaks of its data: they come from two
    // separate validations.
    const QString semDetalhe = testsupport::mensagemDe([&] { motor->EnviarEvento(15); });
    EXPECT_TRUE(semDetalhe.startsWith(QStringLiteral("Falha na validação da Mensagem do Evento: ")))
        << semDetalhe.toStdString();
    // The counter covers the whole test, so zero here means that none of the three attempts
    // reached the authority.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RecepcaoEvento), 0);
}

TEST_F(NFeEventosTest, EventoCompletadoPeloDocumentoCarregado)
{
    // A cancellation without key, author or protocol takes them from the first document.
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 24);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    // Created without novoEvento, which would fill in the key, the CNPJ and the sequence. Those
    // are the fields this test leaves for the component to complete.
    TInfEvento& e = motor->EventoNFe().Evento().New().InfEvento;
    e.tpEvento = T::teCancelamento;
    e.dhEvento = QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0));
    e.detEvento.xJust = QStringLiteral("Documento emitido em duplicidade");
    ASSERT_TRUE(motor->EnviarEvento(16));
    // e refers to the item inside the batch, so after sending it shows what the component filled
    // in. Key, author and protocol must match the loaded document, and the sequence reads 1
    // although the test never set it.
    EXPECT_EQ(e.chNFe, n.NumID());
    EXPECT_EQ(e.CNPJ, nfefixtures::kCNPJEmitente);
    EXPECT_EQ(e.detEvento.nProt, n.NFe().procNFe.nProt);
    EXPECT_EQ(e.nSeqEvento, 1);
    EXPECT_EQ(motor->EventoNFe().Evento().Items(0).RetInfEvento.cStat, 135);

    // A key that is not among the loaded documents is refused.
    motor->EventoNFe().Evento().Clear();
    // Document 24 is still loaded, and this is what makes the key matter: in the tests without a
    // loaded document a key made by chaveDe is accepted.
    novoEvento(T::teCCe, chaveDe(65, 999)).detEvento.xCorrecao = QStringLiteral("Correcao do documento");
    EXPECT_EQ(testsupport::mensagemDe([&] { motor->EnviarEvento(17); }),
              QStringLiteral("Não existe NFe com a chave [") + chaveDe(65, 999) + QStringLiteral("] carregada"));
    requisicoesValidas();
}

TEST_F(NFeEventosTest, InutilizacaoDeFaixaGravaORegistro)
{
    // The input is untidy on purpose: a punctuated CNPJ, spaces around the reason and a year of
    // four digits. The request must carry the digits, the trimmed reason and 26. The last
    // arguments are series 1 and the range 10 to 20; the model comes from the engine.
    ASSERT_TRUE(motor->Inutilizar(QStringLiteral("11.222.333/0001-81"),
                                  QStringLiteral("  Numeracao pulada por falha no sistema  "), 2026, 1, 10, 20));
    TNFeInutilizacao& s = motor->WebServices().Inutilizacao();
    EXPECT_EQ(s.cStat(), 102);
    EXPECT_FALSE(s.Protocolo().isEmpty());
    // The id is "ID", state 35, year 26, the 14 digits of the CNPJ, model 65, series 001, and the
    // first and last numbers in nine digits each, 000000010 and 000000020. That makes 43
    // characters.
    EXPECT_EQ(s.ID(),
              QStringLiteral("ID3526") + nfefixtures::kCNPJEmitente + QStringLiteral("65001000000010000000020"));
    EXPECT_EQ(s.URL(), sefaz.url(SefazLocal::Servico::Inutilizacao));
    const QString pedido = sefaz.requisicoes().back().mensagem;
    EXPECT_TRUE(pedido.contains(QStringLiteral("<ano>26</ano>")));
    EXPECT_TRUE(pedido.contains(QStringLiteral("<xJust>Numeracao pulada por falha no sistema</xJust>")));

    EXPECT_TRUE(s.NomeArquivo().endsWith(s.ID().mid(2) + QStringLiteral("-procInutNFe.xml")));
    const QString xml = lerArquivo(s.NomeArquivo());
    ASSERT_FALSE(xml.isEmpty()) << s.NomeArquivo().toStdString();
    // The file and the text in memory must be identical, since a difference in the signed part
    // would invalidate the signature in one of them.
    EXPECT_EQ(xml, s.XML_ProcInutNFe());
    EXPECT_EQ(validar(xml, QStringLiteral("procInutNFe_v4.00.xsd")), QString());
    const auto x = testsupport::xmlsecVerifica(xml, kNs + QStringLiteral(":infInut"));
    EXPECT_TRUE(x.ok) << x.saida.toStdString();
    requisicoesValidas();

    // The record the printers read is the one just made.
    const TFiscInutilizacaoImpressao* p = std::as_const(*motor).InutNFe();
    // The record is reached through the const access of the engine, the same one the test printer
    // further down uses. Range, model, protocol and status must be there without any extra call
    // after Inutilizar.
    EXPECT_EQ(p->nNFIni, 10);
    EXPECT_EQ(p->nNFFin, 20);
    EXPECT_EQ(p->modelo, 65);
    EXPECT_EQ(p->nProt, s.Protocolo());
    EXPECT_EQ(p->cStat, 102);
}

TEST_F(NFeEventosTest, InutilizacaoRecusadaAntesDeEnviar)
{
    // Each case breaks one rule and satisfies the others, so the message shows which check refused
    // it. The first CNPJ ends in 82 where the check digits must be 81. " 14 caracteres " has 15
    // characters with its spaces but 13 once trimmed, so it is refused only if the spaces are
    // removed before counting.
    struct Caso
    {
        const char* cnpj;
        const char* just;
        const char* msg;
    } casos[] = {
        {"11.222.333/0001-82", "Numeracao pulada por falha", "CNPJ: 11222333000182, inválido."},
        {"11222333000181", "   ",
         "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
        {"11222333000181", " 14 caracteres ",
         "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.msg);
        // The expected messages contain accents and are held as char pointers. They must be read
        // as UTF-8, because Latin-1 would turn each accented letter into two characters.
        EXPECT_EQ(testsupport::mensagemDe(
                      [&] { motor->Inutilizar(QString::fromUtf8(c.cnpj), QString::fromUtf8(c.just), 2026, 1, 1, 2); }),
                  QString::fromUtf8(c.msg));
    }
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Inutilizacao), 0);
}

TEST_F(NFeEventosTest, ImpressaoSemDANFEEGravacaoDoLote)
{
    // The four operations share one signature, so a list of member pointers covers them.
    // motor.get() is needed because a smart pointer has no ->* operator. The batch is empty at
    // this point, which means that the missing printer is reported before anything about the
    // events.
    for (auto op : {&TFiscNFeServicos::ImprimirEvento, &TFiscNFeServicos::ImprimirEventoPDF,
                    &TFiscNFeServicos::ImprimirInutilizacao, &TFiscNFeServicos::ImprimirInutilizacaoPDF})
        EXPECT_EQ(testsupport::mensagemDe([&] { (motor.get()->*op)(); }),
                  QStringLiteral("Componente DANFE não associado."));

    novoEvento(T::teCCe, chaveDe(65, 324)).detEvento.xCorrecao = QStringLiteral("Correcao do documento");
    // The buffer starts with old content, and the writer must replace it. If the batch were
    // appended instead, the output would start with "lixo" and both checks below would fail. The
    // output also starts directly with envEvento, without an XML declaration.
    QByteArray dados("lixo anterior");
    QBuffer b(&dados);
    b.open(QIODevice::ReadWrite);
    ASSERT_TRUE(motor->GravarStream(b));
    EXPECT_TRUE(dados.startsWith("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    EXPECT_FALSE(dados.contains("lixo"));
}

namespace {

// The address step of the event service, run alone.
struct EnderecoEvento : TNFeEnvEvento
{
    using TNFeEnvEvento::DefinirURL;
    using TNFeEnvEvento::TNFeEnvEvento;
};

} // namespace

// Where each event goes: the key's state (or the contingency authority), the national
// environment, the virtual authority of Rio Grande do Sul, and the NFC-e contingency event
// of São Paulo, each section of a directory with its own address.
TEST(EnderecoDoEvento, PorTipoModeloEFormaDeEmissao)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("servicos.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each entry has an address of its own, so the result shows which section and service were
        // chosen. A section name joins the document, the state or authority and H for the test
        // environment. A key joins the service and its version. NFe_AN_H holds EventoEPEC as well,
        // to show that the model 55 contingency event still uses RecepcaoEvento there.
        f.write(
            "[NFe_SP_H]\nRecepcaoEvento_1.00=https://sp.local/evento\n"
            "[NFe_AN_H]\nRecepcaoEvento_1.00=https://an.local/evento\nEventoEPEC_4.00=https://an.local/epec\n"
            "[NFe_SVRS_H]\nRecepcaoEvento_1.00=https://svrs.local/evento\n"
            "[NFe_SVC-AN_H]\nRecepcaoEvento_1.00=https://svcan.local/evento\n"
            "[NFCe_SP_H]\nRecepcaoEvento_1.00=https://nfce-sp.local/evento\nEventoEPEC_4.00=https://nfce-sp.local/epec\n");
    }
    // The rows cover three decisions. Contingency moves a cancellation from sp.local to
    // svcan.local but leaves a manifestation at an.local. The contingency event goes to the
    // national address for model 55 and to the state's epec address for model 65. The conciliation
    // goes to svrs.local for model 55 and to the state's own address for model 65.
    struct Caso
    {
        T tipo;
        int modeloChave;
        TpcnModeloDF modelo;
        TFiscTipoEmissao forma;
        const char* url;
        TLayOut layout;
    } casos[] = {
        {T::teCancelamento, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://sp.local/evento",
         TLayOut::LayNFeEvento},
        {T::teCancelamento, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teSVCAN, "https://svcan.local/evento",
         TLayOut::LayNFeEvento},
        {T::teCCe, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://sp.local/evento",
         TLayOut::LayNFeEvento},
        {T::teManifDestCiencia, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teSVCAN, "https://an.local/evento",
         TLayOut::LayNFeEventoAN},
        {T::teEPECNFe, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://an.local/evento",
         TLayOut::LayNFeEventoAN},
        {T::teEPECNFe, 65, TpcnModeloDF::moNFCe, TFiscTipoEmissao::teNormal, "https://nfce-sp.local/epec",
         TLayOut::LayNFCeEPEC},
        {T::teAtorInteressadoNFe, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://an.local/evento",
         TLayOut::LayNFeEventoAN},
        {T::teConcFinanceira, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://svrs.local/evento",
         TLayOut::LayNFeEvento},
        {T::teConcFinanceira, 65, TpcnModeloDF::moNFCe, TFiscTipoEmissao::teNormal, "https://nfce-sp.local/evento",
         TLayOut::LayNFeEvento},
        {T::teInsucessoEntregaNFe, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://svrs.local/evento",
         TLayOut::LayNFeEvento},
        {T::teImobilizacaoItem, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://svrs.local/evento",
         TLayOut::LayNFeEvento},
        {T::teCancGenerico, 55, TpcnModeloDF::moNFe, TFiscTipoEmissao::teNormal, "https://svrs.local/evento",
         TLayOut::LayNFeEvento},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        // Several rows expect the same address, so the type is traced too and a failure can be
        // assigned to its row.
        SCOPED_TRACE(pcnConversao::TpEventoToStr(c.tipo).toStdString());
        // A new component for each row, so that no event, model or emission form is carried over
        // from the row before.
        TFiscNFeServicos m;
        m.Configuracoes().Arquivos().SetIniServicos(ini);
        m.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
        m.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
        m.Configuracoes().WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
        m.Configuracoes().Geral().SetModeloDF(c.modelo);
        m.Configuracoes().Geral().SetFormaEmissao(c.forma);
        TInfEvento& e = m.EventoNFe().Evento().New().InfEvento;
        e.tpEvento = c.tipo;
        e.tpAmb = TFiscTipoAmbiente::taHomologacao;
        // The key starts with state 35, which agrees with the SP set above, and its model is
        // always that of the component in these rows.
        e.chNFe = chaveDe(c.modeloChave, 1);
        EnderecoEvento s(&m, m.EventoNFe());
        // Only this step runs: it chooses address and layout from the configuration and the event.
        // Nothing is signed or sent, so the event needs no detail, author or date.
        s.DefinirURL();
        EXPECT_EQ(s.URL(), QString::fromLatin1(c.url));
        EXPECT_EQ(s.Layout(), c.layout);
    }
}

// The directory the program carries: the national sections hold the event reception at
// 1.00 and the contingency event at 4.00, both found by a look-up at the layout's 4.00.
TEST(EnderecoDoEvento, DiretorioDoProgramaTemOsServicosNacionais)
{
    // No SetIniServicos here, unlike the test above, so the look-up reads the directory that comes
    // with the program.
    TFiscNFeServicos m;
    m.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
    for (auto [servico, parte] : {std::pair{"RecepcaoEvento", "nfe.fazenda.gov.br/NFeRecepcaoEvento4"},
                                  std::pair{"EventoEPEC", "nfe.fazenda.gov.br/RecepcaoEvento/"}}) {
        SCOPED_TRACE(servico);
        // The version goes in as the highest one accepted and comes back as the one found, so it
        // must be set to 4.0 again before each look-up. If the 1.0 of RecepcaoEvento were kept,
        // the search for EventoEPEC would start from 1.0 and not reach its 4.00 entry.
        double versao = 4.0;
        QString url, s, a;
        m.TFiscDFe::LerServicoDeParams(QStringLiteral("NFe"), QStringLiteral("AN"), TFiscTipoAmbiente::taHomologacao,
                                       QString::fromLatin1(servico), versao, url, s, a);
        EXPECT_TRUE(url.contains(QLatin1String(parte))) << url.toStdString();
        EXPECT_LE(versao, 4.0);
    }
    // The loop accepts any version up to 4.0. This second look-up fixes the exact result for the
    // event reception: asked for 4.0, it must answer 1.0.
    double versao = 4.0;
    QString url, s, a;
    m.TFiscDFe::LerServicoDeParams(QStringLiteral("NFe"), QStringLiteral("AN"), TFiscTipoAmbiente::taHomologacao,
                                   QStringLiteral("RecepcaoEvento"), versao, url, s, a);
    EXPECT_DOUBLE_EQ(versao, 1.0);
}

namespace {

// A printer that records what it was asked to print, reading the component as a printer does.
class DANFeEventos : public TFiscNFeDANFe
{
public:
    // One text for each call, in order: the operation, a space and what the printer could read at
    // that moment. The test checks both the sequence and the content here.
    QStringList chamadas;
    QString pdf;
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFCEClass"); }
    TFiscTipoImpressao TipoImpressaoDANFE() const override { return TFiscTipoImpressao::tiNFCe; }
    QString ArquivoPDF() const override { return pdf; }
    void SetIndexImpressaoIndividual(int) override {}
    void ImprimirDANFE(const TNFe*) override {}
    void ImprimirDANFECancelado(const TNFe*) override {}
    void ImprimirDANFEResumido(const TNFe*) override {}
    void ImprimirDANFEPDF(const TNFe*) override {}
    void ImprimirDANFEPDF(QIODevice&, const TNFe*) override {}
    void ImprimirDANFEResumidoPDF(const TNFe*) override {}
    void ImprimirDANFEResumidoPDF(QIODevice&, const TNFe*) override {}
    void ImprimirEVENTO(const TNFe* n) override { chamadas << QStringLiteral("evento ") + eventos(n); }
    void ImprimirEVENTOPDF(const TNFe* n) override
    {
        // Unlike the voiding below, this one also writes a small file at the path that
        // ArquivoPDF() returns, because the e-mail attaches the PDF by that path.
        chamadas << QStringLiteral("eventoPDF ") + eventos(n);
        QFile f(pdf);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4");
    }
    void ImprimirEVENTOPDF(QIODevice&, const TNFe*) override {}
    void ImprimirINUTILIZACAO(const TNFe* n) override { chamadas << QStringLiteral("inutilizacao ") + inutilizacao(n); }
    void ImprimirINUTILIZACAOPDF(const TNFe* n) override
    {
        chamadas << QStringLiteral("inutilizacaoPDF ") + inutilizacao(n);
    }
    void ImprimirINUTILIZACAOPDF(QIODevice&, const TNFe*) override {}

private:
    // A null document means that the events must be read from the component. If one is passed, the
    // result is the word "documento", so the test's expected "110110/" and protocol also prove
    // that none was. Several events would be joined by commas.
    QString eventos(const TNFe* n) const
    {
        if (n) return QStringLiteral("documento");
        QStringList l;
        for (const TFiscEventoImpressao& e : FiscNFe()->EventoNFe()->Evento)
            l << e.tpEvento + QLatin1Char('/') + e.nProt;
        return l.join(QLatin1Char(','));
    }
    // Follows the same rule as eventos: without a document it reads the component's voiding record
    // and gives, for example, "30-31/" and the protocol.
    QString inutilizacao(const TNFe* n) const
    {
        if (n) return QStringLiteral("documento");
        const TFiscInutilizacaoImpressao* i = FiscNFe()->InutNFe();
        return QStringLiteral("%1-%2/%3").arg(i->nNFIni).arg(i->nNFFin).arg(i->nProt);
    }
};

class MailEventos : public TFiscMail
{
public:
    QString para;
    QString assunto;
    QList<QPair<QString, QByteArray>> anexos;
    QStringList arquivos;
    // Empties the attachments only; the address and the subject remain from the last call. A Clear
    // made after sending would leave nothing for the test to look at.
    void Clear() override
    {
        anexos.clear();
        arquivos.clear();
    }
    void AddAddress(const QString& e, const QString&) override { para = e; }
    void SetSubject(const QString& a) override { assunto = a; }
    void SetBody(const QString&) override {}
    void SetAltBody(const QString&) override {}
    void ClearAttachments() override {}
    // Content arrives first and name second, but the pair is stored as name and content.
    // Attachments given as content and those given as a path are kept in separate lists, so the
    // test can tell the record from the PDF.
    void AddAttachment(const QByteArray& c, const QString& nome) override { anexos << qMakePair(nome, c); }
    void AddAttachmentFile(const QString& a) override { arquivos << a; }
    void AddCC(const QString&, const QString&) override {}
    void AddBCC(const QString&) override {}
    void AddReplyTo(const QString&, const QString&) override {}
    void Send() override {}
};

} // namespace

TEST_F(NFeEventosTest, ImpressaoEEmailDoEventoEDaInutilizacao)
{
    DANFeEventos danfe;
    danfe.pdf = dir.filePath("evento.pdf");
    MailEventos mail;
    motor->SetDANFE(&danfe);
    motor->SetMAIL(&mail);

    const QString chave = chaveDe(65, 400);
    novoEvento(T::teCCe, chave).detEvento.xCorrecao = QStringLiteral("Correcao do nome do consumidor");
    ASSERT_TRUE(motor->EnviarEvento(20));
    const TInfEventoCollectionItem& ev = motor->EventoNFe().Evento().Items(0);
    motor->ImprimirEvento();
    motor->EnviarEmailEvento(QStringLiteral("cliente@example.com"), QStringLiteral("Carta de correção"),
                             {QStringLiteral("Segue a carta de correção.")});
    // One call comes from ImprimirEvento. The other comes from the e-mail, which asks for the PDF
    // by itself, without the test calling ImprimirEventoPDF.
    ASSERT_EQ(danfe.chamadas.size(), 2);
    EXPECT_EQ(danfe.chamadas[0], QStringLiteral("evento 110110/") + ev.RetInfEvento.nProt);
    EXPECT_EQ(danfe.chamadas[1], QStringLiteral("eventoPDF 110110/") + ev.RetInfEvento.nProt);
    EXPECT_EQ(mail.para, QStringLiteral("cliente@example.com"));
    ASSERT_EQ(mail.anexos.size(), 1);
    // The processed record of the registered event, named after its Id.
    EXPECT_EQ(mail.anexos[0].first, ev.InfEvento.id.mid(2) + QStringLiteral("-procEventoNFe.xml"));
    EXPECT_TRUE(mail.anexos[0].second.contains("<procEventoNFe"));
    // The PDF travels as a file path, while the record above travels as content and needs no file
    // on disk.
    EXPECT_EQ(mail.arquivos, QStringList{danfe.pdf});

    ASSERT_TRUE(motor->Inutilizar(nfefixtures::kCNPJEmitente, QStringLiteral("Numeracao pulada por falha no sistema"),
                                  2026, 1, 30, 31));
    motor->ImprimirInutilizacao();
    motor->ImprimirInutilizacaoPDF();
    const QString prot = motor->WebServices().Inutilizacao().Protocolo();
    // mid(2) skips the two entries left by the event, so only the voiding's print and PDF are
    // compared.
    EXPECT_EQ(danfe.chamadas.mid(2), (QStringList{QStringLiteral("inutilizacao 30-31/") + prot,
                                                  QStringLiteral("inutilizacaoPDF 30-31/") + prot}));
    // The printer and the mail are local to this test, while the engine belongs to the fixture and
    // lives longer. They are detached before they go out of scope, so the engine is not left with
    // dangling pointers.
    motor->SetDANFE(nullptr);
    motor->SetMAIL(nullptr);
}

TEST_F(NFeEventosTest, RespostasQueNaoRegistramOEvento)
{
    const QString chave = chaveDe(65, 401);
    motor->Configuracoes().Arquivos().SetSalvarEvento(false);
    novoEvento(T::teCCe, chave).detEvento.xCorrecao = QStringLiteral("Correcao do nome do consumidor");

    // Registered without saving: the record is in the event, no file is written.
    ASSERT_TRUE(motor->EnviarEvento(21));
    const TInfEventoCollectionItem& ev = motor->EventoNFe().Evento().Items(0);
    EXPECT_EQ(ev.RetInfEvento.cStat, 135);
    EXPECT_TRUE(ev.RetInfEvento.NomeArquivo.isEmpty());
    EXPECT_TRUE(ev.RetInfEvento.XML.contains(QStringLiteral("<procEventoNFe")));
    // The folder may be missing or may exist and be empty; only a file inside it is a failure.
    EXPECT_FALSE(QDir(dir.filePath("eventos")).exists() && !QDir(dir.filePath("eventos")).isEmpty());

    // An event the authority refuses: its status and reason, no record.
    motor->EventoNFe().Evento().Clear();
    novoEvento(T::teCCe, chave, 2).detEvento.xCorrecao = QStringLiteral("Correcao do nome do consumidor");
    SefazLocal::Roteiro recusa;
    // cStatProtocolo is the status of the event inside a batch that is still processed. The case
    // further down sets cStat, the status of the batch itself. The two lead to different behaviour
    // in the component.
    recusa.cStatProtocolo = 594;
    recusa.xMotivo = QStringLiteral("Rejeição: O número de sequencia do evento informado é maior que o permitido");
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, recusa);
    // The call returns true although the event is refused, because the batch was processed.
    // Callers have to read the cStat of each event to know whether it was registered.
    ASSERT_TRUE(motor->EnviarEvento(22));
    const TRetInfEvento& r = motor->EventoNFe().Evento().Items(0).RetInfEvento;
    EXPECT_EQ(r.cStat, 594);
    EXPECT_EQ(r.xMotivo, recusa.xMotivo);
    EXPECT_TRUE(r.nProt.isEmpty());
    EXPECT_TRUE(r.XML.isEmpty());

    // A batch the authority does not process: its reason, no result in the events.
    motor->EventoNFe().Evento().Clear();
    novoEvento(T::teCCe, chave, 3).detEvento.xCorrecao = QStringLiteral("Correcao do nome do consumidor");
    SefazLocal::Roteiro lote;
    lote.cStat = 656;
    lote.xMotivo = QStringLiteral("Rejeição: Consumo Indevido");
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, lote);
    // Here the batch itself is refused, so the call raises an error with the authority's reason
    // and does not return true.
    EXPECT_EQ(testsupport::mensagemDe([&] { motor->EnviarEvento(23); }), lote.xMotivo);
    EXPECT_EQ(motor->WebServices().EnvEvento().cStat(), 656);
    // Zero means that no answer was assigned to the event. The 656 stays in the service and is not
    // copied to the items.
    EXPECT_EQ(motor->EventoNFe().Evento().Items(0).RetInfEvento.cStat, 0);
}

TEST_F(NFeEventosTest, InutilizacaoComNumeracaoJaInutilizadaGuardaORegistro)
{
    SefazLocal::Roteiro ja;
    ja.cStat = 563;
    ja.xMotivo = QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização");
    sefaz.programar(SefazLocal::Servico::Inutilizacao, ja);
    // 563 is still raised as an error, although the record is kept. A caller can catch the error
    // and then read the record from the service.
    EXPECT_EQ(testsupport::mensagemDe([&] {
                  motor->Inutilizar(nfefixtures::kCNPJEmitente, QStringLiteral("Numeracao pulada por falha no sistema"),
                                    2026, 1, 40, 41);
              }),
              ja.xMotivo);
    TNFeInutilizacao& s = motor->WebServices().Inutilizacao();
    EXPECT_EQ(s.cStat(), 563);
    EXPECT_FALSE(s.XML_ProcInutNFe().isEmpty());
    EXPECT_TRUE(QFile::exists(s.NomeArquivo()));

    // Any other refusal: no record.
    SefazLocal::Roteiro outra;
    outra.cStat = 241;
    outra.xMotivo = QStringLiteral("Rejeição: Um número da faixa já foi utilizado");
    sefaz.programar(SefazLocal::Servico::Inutilizacao, outra);
    EXPECT_EQ(testsupport::mensagemDe([&] {
                  motor->Inutilizar(nfefixtures::kCNPJEmitente, QStringLiteral("Numeracao pulada por falha no sistema"),
                                    2026, 1, 42, 43);
              }),
              outra.xMotivo);
    // s is the same service that kept the record of the 563 answer a moment ago. The second
    // request must clear both text and file name, or the old record would pass for that of the
    // range 42 to 43.
    EXPECT_TRUE(s.XML_ProcInutNFe().isEmpty());
    EXPECT_TRUE(s.NomeArquivo().isEmpty());
}

TEST(InutNFe, IdentificadorELeituraDoRegistro)
{
    TinutNFe i;
    i.tpAmb = TFiscTipoAmbiente::taHomologacao;
    i.cUF = 35;
    i.ano = 2024;
    i.CNPJ = QStringLiteral("11.222.333/0001-81");
    i.modelo = 55;
    i.serie = 1;
    i.nNFIni = 10;
    i.nNFFin = 20;
    i.xJust = QStringLiteral("Falha & erro de numeracao");
    i.Versao = QStringLiteral("4.00");
    // GerarXML also changes the object: it builds the ID and shortens the year from 2024 to 24. It
    // must run before the checks of ID and ano and before ObterNomeArquivo, whose result starts
    // with the ID without its prefix.
    const QString xml = i.GerarXML();
    EXPECT_EQ(i.ID, QStringLiteral("ID35241122233300018155001000000010000000020"));
    EXPECT_EQ(i.ID.size(), 43);
    EXPECT_EQ(i.ano, 24);
    // The & of the reason has to be written as an entity, or the document would not be well
    // formed. Reading the record back further down must restore the plain character.
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie>"
                       "<nNFIni>10</nNFIni><nNFFin>20</nNFFin><xJust>Falha &amp; erro de numeracao</xJust>")))
        << xml.toStdString();
    EXPECT_EQ(i.ObterNomeArquivo(), i.ID.mid(2) + QStringLiteral("-ped-inu.xml"));

    // Mato Grosso: an issuer that is a person, by its CPF.
    EXPECT_EQ(TinutNFe::GerarID(51, 26, QStringLiteral("529.982.247-25"), 65, 2, 1, 1),
              QStringLiteral("ID5126") + QStringLiteral("00052998224725") + QStringLiteral("65002000000001000000001"));
    TinutNFe mt;
    mt.cUF = 51;
    mt.CNPJ = QStringLiteral("52998224725");
    EXPECT_TRUE(mt.GerarXML().contains(QStringLiteral("<CPF>52998224725</CPF>")));

    // A stored record fills the request and its answer; a bare request its range only.
    const QString registro =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" xmlns=\"%1\">")
            .arg(kNs) +
        xml +
        QStringLiteral(
            "<retInutNFe versao=\"4.00\"><infInut Id=\"ID135240000000005\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
            "<cStat>102</cStat><xMotivo>Inutilização de número homologado</xMotivo><cUF>35</cUF><ano>24</ano>"
            "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin>"
            "<dhRecbto>2024-05-06T10:00:00-03:00</dhRecbto><nProt>135240000000005</nProt></infInut></retInutNFe>"
            "</ProcInutNFe>");
    TinutNFe lido;
    ASSERT_TRUE(lido.LerXMLFromString(registro));
    EXPECT_EQ(lido.Versao, QStringLiteral("4.00"));
    EXPECT_EQ(lido.ID, i.ID);
    EXPECT_EQ(lido.nNFFin, 20);
    EXPECT_EQ(lido.xJust, QStringLiteral("Falha & erro de numeracao"));
    EXPECT_EQ(lido.RetInutNFe().cStat, 102);
    EXPECT_EQ(lido.RetInutNFe().nProt, QStringLiteral("135240000000005"));
    // The answer in this record has no xJust of its own. The value comes from the request, so the
    // reader has to fill it in on the answer's side.
    EXPECT_EQ(lido.RetInutNFe().xJust, lido.xJust);
    EXPECT_EQ(lido.RetInutNFe().dhRecbto, QDateTime(QDate(2024, 5, 6), QTime(10, 0)));

    TinutNFe pedido;
    ASSERT_TRUE(pedido.LerXMLFromString(xml));
    EXPECT_EQ(pedido.nNFIni, 10);
    // Without an answer in the text the status stays 0, which tells a bare request from a
    // processed one.
    EXPECT_EQ(pedido.RetInutNFe().cStat, 0);
    // A truncated document gives false and raises no exception, so callers must look at the
    // result.
    EXPECT_FALSE(pedido.LerXMLFromString(QStringLiteral("<inutNFe><infInut>")));
}

// The NFC-e contingency event of São Paulo goes to the state's own EPEC service, with the
// consumer's document or without one (the official schema's empty foreign identifier): schema-
// valid, signed (xmlsec1 in the strict authority and on the saved record), registered.
TEST_F(NFeEventosTest, EPECDeNFCeEmSaoPaulo)
{
    // An empty cpf stands for a consumer without a document. dest is the exact fragment expected
    // in the request, and nome only labels a failure.
    struct Caso
    {
        const char* nome;
        const char* cpf;
        const char* dest;
    };
    const Caso casos[] = {
        {"consumidor com CPF", "52998224725", "<dest><UF>SP</UF><CPF>52998224725</CPF></dest>"},
        {"consumidor sem documento", "", "<dest><UF>SP</UF><idEstrangeiro></idEstrangeiro></dest>"},
    };
    int numero = 500;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        motor->EventoNFe().Evento().Clear();
        // The number is raised before use, giving 501 and 502. Each case has its own key, so the
        // second event is not a repetition of the first.
        const QString chave = chaveDe(65, ++numero);
        TInfEvento& e = novoEvento(T::teEPECNFe, chave);
        TDetEvento& d = e.detEvento;
        d.cOrgaoAutor = 35;
        d.verAplic = QStringLiteral("Tarnelo 1.0");
        d.dhEmi = QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0));
        d.tpNF = TTipoNFe::tnSaida;
        d.IE = nfefixtures::kIEEmitente;
        // Without a CPF the recipient is left wholly untouched, state included. The expected
        // fragment still has SP and an empty idEstrangeiro, so the component itself must supply
        // both.
        if (*c.cpf) {
            d.dest.UF = QStringLiteral("SP");
            d.dest.CNPJCPF = QString::fromLatin1(c.cpf);
        }
        // The two amounts use different units: fromInt takes whole units, 59 giving 59.00, while
        // fromRaw takes ten-thousandths, 106200 giving 10.62.
        d.vNF = Currency::fromInt(59);
        d.vICMS = Currency::fromRaw(106200);
        // The authority keeps its events from one case to the next, so the test compares with the
        // count before sending and expects exactly one more.
        const size_t antes = sefaz.eventos().size();
        ASSERT_TRUE(motor->EnviarEvento(30));
        TNFeEnvEvento& envio = motor->WebServices().EnvEvento();
        EXPECT_EQ(envio.Layout(), TLayOut::LayNFCeEPEC);
        EXPECT_EQ(envio.URL(), sefaz.url(SefazLocal::Servico::RecepcaoEvento));
        const QString pedido = sefaz.requisicoes().back().mensagem;
        EXPECT_TRUE(
            pedido.contains(QString::fromLatin1(c.dest) + QStringLiteral("<vNF>59.00</vNF><vICMS>10.62</vICMS>")))
            << pedido.toStdString();
        // The signature is verified on the message that was sent, while registroValido verifies it
        // again in the saved record. A signature damaged when the record is put together would
        // fail only there.
        const auto x = testsupport::xmlsecVerifica(pedido, kNs + QStringLiteral(":infEvento"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
        const TInfEventoCollectionItem& ev = motor->EventoNFe().Evento().Items(0);
        EXPECT_EQ(ev.RetInfEvento.cStat, 135);
        registroValido(ev);
        requisicoesValidas();
        // The authority registered it under the key, with its protocol.
        const auto registrados = sefaz.eventos();
        ASSERT_EQ(registrados.size(), antes + 1);
        EXPECT_EQ(registrados.back().chNFe, chave);
        EXPECT_EQ(registrados.back().tpEvento, QStringLiteral("110140"));
        EXPECT_EQ(registrados.back().cStat, 135);
        EXPECT_EQ(registrados.back().nProt, ev.RetInfEvento.nProt);
    }
}

namespace {

// Plays the linked integrator without a device. The test prepares the answer with Responder, the
// component fills in method, component and parameters and calls Enviar, which does nothing, and
// then reads Respostas.
struct IntegradorEventos : TFiscIntegrador
{
    QStringList params;
    QStringList respostas;
    // The prepared answer is not emptied. It is set before the component starts its request, so a
    // Clear made while preparing that request must not lose it.
    void Clear() override
    {
        params.clear();
        FNomeMetodo.clear();
        FNomeComponente.clear();
    }
    QStringList& Parametros() override { return params; }
    void Enviar(bool) override {}
    const QStringList& Respostas() const override { return respostas; }
    void Responder(const QString& mensagem)
    {
        const QString envelope =
            QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                           "<nfeResultMsg>%1</nfeResultMsg></soap:Body></soap:Envelope>")
                .arg(mensagem);
        // The SOAP envelope goes in the seventh position, index 6, encoded in Base64. Its place
        // and encoding must agree with what the component reads, or the answer is not found.
        respostas = {"1", "2", "", "4", "5", "6", QString::fromLatin1(envelope.toUtf8().toBase64())};
    }
};

} // namespace

// An NFC-e cancellation and a voiding through a linked fiscal integrator: the method names
// and the parameters of the document.
TEST_F(NFeEventosTest, CancelamentoEInutilizacaoPeloIntegrador)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 600);
    // Sent before the integrator is linked, so the authorisation takes the normal way to the local
    // authority. From SetIntegrador on, requests go through the integrator.
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    const QString chave = n.NumID();

    IntegradorEventos integ;
    // Key, type 110111 and sequence 1 repeat those of the event created below. They must agree for
    // the component to assign this answer to that event.
    integ.Responder(
        QStringLiteral(
            "<retEnvEvento versao=\"1.00\" xmlns=\"%1\"><idLote>31</idLote><tpAmb>2</tpAmb>"
            "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote processado</xMotivo>"
            "<retEvento versao=\"1.00\"><infEvento Id=\"ID135260000009999\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
            "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>%2</chNFe>"
            "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
            "<dhRegEvento>2026-03-05T14:07:10-03:00</dhRegEvento><nProt>135260000009999</nProt>"
            "</infEvento></retEvento></retEnvEvento>")
            .arg(kNs, chave));
    motor->SetIntegrador(&integ);
    TInfEvento& e = novoEvento(T::teCancelamento, chave);
    e.detEvento.xJust = QStringLiteral("Venda desfeita a pedido do cliente");
    ASSERT_TRUE(motor->EnviarEvento(31));
    EXPECT_EQ(integ.NomeMetodo(), QStringLiteral("HRecepcaoEvento"));
    EXPECT_EQ(integ.NomeComponente(), QStringLiteral("NFCE"));
    // The integrator is told 4.00, although the event messages themselves are at version 1.00.
    EXPECT_TRUE(integ.params.contains(QStringLiteral("versaoDados=4.00"))) << integ.params.join(' ').toStdString();
    EXPECT_TRUE(integ.params.contains(QStringLiteral("NumeroNFCe=") + chave));
    // Date and value describe the loaded document, not the event: its issue time as 14 digits
    // without separators, and its total with two decimals. That is why the document must be loaded
    // in this test.
    EXPECT_TRUE(integ.params.contains(QStringLiteral("DataHoraNFCeGerado=") +
                                      n.NFe().Ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss"))));
    EXPECT_TRUE(integ.params.contains(QStringLiteral("ValorNFCe=") + n.NFe().Total.ICMSTot.vNF.toString(2)));
    // This protocol exists only in the prepared answer, which proves where the result was read.
    // The zero count that follows shows that the authority got no event.
    EXPECT_EQ(motor->EventoNFe().Evento().Items(0).RetInfEvento.nProt, QStringLiteral("135260000009999"));
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RecepcaoEvento), 0);

    // Replaces the earlier answer, since Responder rewrites the whole list. The answer carries no
    // range, and the voiding is still accepted with its protocol.
    integ.Responder(
        QStringLiteral("<retInutNFe versao=\"4.00\" xmlns=\"%1\"><infInut><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                       "<cStat>102</cStat><xMotivo>Inutilizacao homologada</xMotivo><cUF>35</cUF>"
                       "<dhRecbto>2026-03-05T14:07:10-03:00</dhRecbto><nProt>135260000008888</nProt>"
                       "</infInut></retInutNFe>")
            .arg(kNs));
    ASSERT_TRUE(motor->Inutilizar(nfefixtures::kCNPJEmitente, QStringLiteral("Numeracao pulada por falha no sistema"),
                                  2026, 1, 50, 51));
    EXPECT_EQ(integ.NomeMetodo(), QStringLiteral("HNfeInutilizacao2Soap12"));
    EXPECT_TRUE(integ.params.contains(QStringLiteral("versaoDados=4.00"))) << integ.params.join(' ').toStdString();
    EXPECT_EQ(motor->WebServices().Inutilizacao().Protocolo(), QStringLiteral("135260000008888"));
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Inutilizacao), 0);
    // The integrator is local to the test, so it is unlinked before it goes out of scope while the
    // fixture's engine still exists.
    motor->SetIntegrador(nullptr);
}
