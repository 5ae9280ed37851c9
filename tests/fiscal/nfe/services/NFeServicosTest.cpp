// The authorisation road against the local tax authority over mutual TLS: service status,
// an NFC-e authorised synchronously, an NF-e batch followed until processed, a denial, a
// time-out and a query by key. The authority runs in strict mode: every request is checked
// against the official schemas and every signature with xmlsec1.
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscRelogio.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "tests/fiscal/nfe/services/MotorServicosTeste.h"
#include "simulacao/TestPki.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::SefazLocal;

namespace {

QString schema(const QString& nome)
{
    // The literals are joined at compile time, so FISC_SHARED_DATA_DIR has to be defined as a
    // quoted string.
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/") + nome;
}

// The shared engine against the local authority, as an NFC-e issuer with its security code,
// signatures checked.
struct NFeServicosTest : servicosteste::MotorServicos
{
    // These values are set in the constructor, which gtest runs before SetUp. Tests that need NF-e
    // replace the engine afterwards with one from novoMotor.
    NFeServicosTest()
    {
        modeloInicial = TpcnModeloDF::moNFCe;
        conferirAssinaturas = true;
    }

    void configurar(TConfiguracoesNFe& c) override
    {
        c.Geral().SetIdCSC(QStringLiteral("000001"));
        c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    }

    // Checks the document joined with its protocol, the form kept after authorisation, against the
    // procNFe schema. The libxml2 implementation has to be chosen on the new facade before Validar
    // is called; erro is there for the failure message of the caller.
    bool validaProc(const QString& xml, QString& erro)
    {
        auto ssl = testsupport::fachadaOpenSSL();
        ssl->SetSSLXmlSignLib(xsLibXml2);
        return ssl->Validar(xml, schema("procNFe_v4.00.xsd"), erro);
    }
};

} // namespace

TEST_F(NFeServicosTest, StatusDoServico107)
{
    TNFeStatusServico& s = motor->WebServices().StatusServico();
    ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
    EXPECT_EQ(s.cStat(), 107);
    EXPECT_EQ(s.cUF(), 35);
    EXPECT_EQ(s.URL(), sefaz.url(SefazLocal::Servico::StatusServico));
    EXPECT_EQ(s.SoapAction(), SefazLocal::soapActionDe(SefazLocal::Servico::StatusServico));
    // The engine shows a status while a service runs and must be back to idle once the call has
    // returned.
    EXPECT_EQ(motor->Status(), TStatusFiscNFe::stIdle);
    ASSERT_EQ(sefaz.contar(SefazLocal::Servico::StatusServico), 1);
    requisicoesValidas();
}

// The status checked before each document: a "107" is remembered for a minute for the same
// authority; any other answer, a failure to ask, a change of authority and a send without an
// answer make the next check ask again.
TEST_F(NFeServicosTest, StatusEmOperacaoLembradoPorUmMinuto)
{
    TNFeStatusServico& s = motor->WebServices().StatusServico();
    qint64 agora = 1000000;
    // The service reads the time through this function, which holds agora by reference, so adding
    // to agora moves its clock without any real waiting. The variable has to live as long as the
    // service uses the function.
    s.RelogioMs = [&agora] { return agora; };
    auto perguntas = [&] { return sefaz.contar(SefazLocal::Servico::StatusServico); };
    SefazLocal::Roteiro parado;
    parado.cStat = 109;

    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 1);
    // One millisecond short of the limit, the last moment at which the remembered answer still
    // counts.
    agora += TNFeStatusServico::kLembrar107Ms - 1;
    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 1) << "a 107 of less than a minute ago is the answer";
    // The age is now exactly kLembrar107Ms and the authority is asked. It also shows that the
    // minute runs from the answer itself: had the check just above renewed it, this one would
    // still be served from memory.
    agora += 1;
    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 2) << "a minute later the authority is asked again";

    // Another answer to anyone who asks forgets the 107, and is not remembered itself.
    sefaz.programar(SefazLocal::Servico::StatusServico, parado);
    // Executar goes to the authority even though the 107 just received is still fresh; only
    // EmOperacao makes use of the memory.
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(s.cStat(), 109);
    // A programmed answer serves one request, so it has to be programmed again for the next check.
    sefaz.programar(SefazLocal::Servico::StatusServico, parado);
    EXPECT_FALSE(s.EmOperacao());
    // Two questions so far, then Executar and EmOperacao: four. The next check finds no programmed
    // answer left, gets a 107 and makes it five.
    EXPECT_EQ(perguntas(), 4);
    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 5);

    // A failure to ask forgets it too.
    agora += TNFeStatusServico::kLembrar107Ms;
    sefaz.programar(SefazLocal::Servico::StatusServico, SefazLocal::Roteiro(SefazLocal::Forma::Http500));
    // Starts as true so that only the call can turn it false. Both ways of failing are accepted,
    // an exception or a false result.
    bool emOperacao = true;
    try {
        emOperacao = s.EmOperacao();
    } catch (const std::exception&) {
        emOperacao = false;
    }
    EXPECT_FALSE(emOperacao);
    EXPECT_EQ(perguntas(), 6);
    // The clock has not moved since the failed question, so the seventh request shows that the
    // failure left nothing remembered.
    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 7);

    // Another authority (the settings name another state) is asked for itself.
    motor->Configuracoes().WebServices().SetUF(QStringLiteral("RJ"));
    // The 107 for SP is still fresh here, as the clock stands still; the change of state alone
    // causes the question.
    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 8);
    motor->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
    // Going back to SP asks once more: the answer for RJ took the place of the earlier one, so a
    // single authority is remembered at a time.
    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 9);

    // A document answered keeps the 107; a send without an answer forgets it.
    carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 71);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    EXPECT_TRUE(s.EmOperacao());
    // Still nine: neither the send nor the check after it asked for the status.
    EXPECT_EQ(perguntas(), 9);
    // An NFC-e batch takes one document, so the first has to leave the list before the next is
    // loaded.
    motor->NotasFiscais().Clear();
    carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 72);
    SefazLocal::Roteiro lento(SefazLocal::Forma::Atrasar);
    // The authority answers after 5000 ms and the client gives up after 500 ms, so the send is
    // sure to end without an answer.
    lento.atrasoMs = 5000;
    sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
    motor->Configuracoes().WebServices().SetTimeOut(500);
    EXPECT_THROW(motor->Enviar(QStringLiteral("2"), false, true), EFiscDFeExceptionTimeOut);
    // The status query uses the same settings, so the normal time-out is restored before the next
    // check.
    motor->Configuracoes().WebServices().SetTimeOut(10000);
    EXPECT_TRUE(s.EmOperacao());
    EXPECT_EQ(perguntas(), 10);
}

TEST_F(NFeServicosTest, NFCeAutorizadaSincronamente)
{
    // The last argument is the number of the document. The reference is to the document inside the
    // engine, so the result of the send can be read from it afterwards.
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 21);
    // The first argument is the batch number, which also names the saved files below, and the
    // third asks for the synchronous answer.
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    TNFeRecepcao& e = motor->WebServices().Enviar();
    EXPECT_EQ(e.cStat(), 100);
    EXPECT_TRUE(n.Confirmada());
    const QString chave = n.NumID();
    EXPECT_EQ(e.Protocolo(), sefaz.protocoloDe(chave).nProt);
    // The same number has to be found in three places: at the authority, in the sending service
    // and in the protocol attached to the document.
    EXPECT_EQ(n.NFe().procNFe.nProt, e.Protocolo());
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RetAutorizacao), 0); // synchronous: no result query
    const QString xml = n.XMLOriginal();
    EXPECT_TRUE(xml.contains("<nfeProc")) << xml.toStdString();
    QString erro;
    EXPECT_TRUE(validaProc(xml, erro)) << erro.toStdString();
    // Saved under its standard name.
    QFile f(n.CalcularNomeArquivoCompleto());
    // The file must hold the authorised form, so it is searched for the protocol and not merely
    // for being there.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("<protNFe"));
    // Request and answer of the batch under its number.
    const QStringList salvos = QDir(dir.filePath("docs")).entryList(QDir::Files);
    EXPECT_TRUE(salvos.contains("1-env-lot.xml")) << salvos.join(' ').toStdString();
    EXPECT_TRUE(salvos.contains("1-pro-lot.xml")) << salvos.join(' ').toStdString();
    requisicoesValidas();
}

TEST_F(NFeServicosTest, LoteNFeComEsperasRegistradas)
{
    // Takes the place of the fixture's NFC-e engine, as a batch of two documents needs the NF-e
    // model.
    motor = novoMotor(TpcnModeloDF::moNFe);
    motor->Configuracoes().WebServices().SetAguardarConsultaRet(2000);
    sefaz.setConsultasEmProcessamento(1);
    NotaFiscal& a = carregar(*motor, nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 31);
    // The first reference is still used after this load, so the list must not move its documents
    // when it grows.
    NotaFiscal& b = carregar(*motor, nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 32);
    // The authority lists the protocols in the reverse order of the batch, escaped as text.
    SefazLocal::Roteiro r;
    r.forma = SefazLocal::Forma::CorpoEscapado;
    r.ordemInversa = true;
    // The scripts are taken in order. The empty one goes to the first query, which is answered as
    // still in processing, and the reversed, escaped one to the second, which brings the
    // protocols.
    sefaz.programar(SefazLocal::Servico::RetAutorizacao, {});
    sefaz.programar(SefazLocal::Servico::RetAutorizacao, r);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("7"), false, false, true))
        << motor->WebServices().Retorno().Msg().toStdString();
    std::vector<int> cStats;
    for (const auto& q : sefaz.requisicoes()) cStats.push_back(q.cStat);
    // The whole conversation in order: batch received, still in processing, processed.
    EXPECT_EQ(cStats, (std::vector<int>{103, 105, 104}));
    // The first wait is the AguardarConsultaRet set above; the second is the interval between
    // queries, not set here. The test clock records the waits.
    EXPECT_EQ(relogio->esperas, (std::vector<int>{2000, 1000}));
    // The fourth argument of Enviar asked for a compressed batch.
    EXPECT_TRUE(sefaz.requisicoes().front().zipado);
    // With the protocols in reverse order, pairing them by position would give each document the
    // number of the other. Comparing with the authority's record for the key shows that they are
    // paired by key.
    for (NotaFiscal* n : {&a, &b}) {
        EXPECT_TRUE(n->Confirmada());
        EXPECT_EQ(n->NFe().procNFe.nProt, sefaz.protocoloDe(n->NumID()).nProt);
        EXPECT_EQ(n->NFe().procNFe.chNFe, n->NumID());
        QString erro;
        EXPECT_TRUE(validaProc(n->XMLOriginal(), erro)) << erro.toStdString();
    }
    requisicoesValidas();
}

TEST_F(NFeServicosTest, DenegacaoNaoMudaODocumento)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 41);
    SefazLocal::Roteiro negar;
    // The refusal is in the protocol of the document, not in the status of the batch.
    negar.cStatProtocolo = 302;
    sefaz.programar(SefazLocal::Servico::Autorizacao, negar);
    const QString msg = testsupport::mensagemDe([&] { motor->Enviar(QStringLiteral("2"), false, true); });
    // The exception of a synchronous send carries the authority's reason alone. An asynchronous
    // batch reports a list instead, as LoteComDocumentosNegadosListaOsNaoConfirmados shows.
    EXPECT_EQ(msg, SefazLocal::motivo(302));
    EXPECT_EQ(motor->WebServices().Enviar().cStat(), 302);
    EXPECT_FALSE(n.Confirmada());
    EXPECT_FALSE(n.XMLOriginal().contains("<nfeProc"));
    // The refused protocol is reported by the service but is not attached to the document.
    EXPECT_TRUE(n.NFe().procNFe.nProt.isEmpty());
    requisicoesValidas();
}

TEST_F(NFeServicosTest, TempoEsgotadoDeixaSemAutorizacao)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 51);
    SefazLocal::Roteiro lento;
    lento.forma = SefazLocal::Forma::Atrasar;
    lento.atrasoMs = 5000;
    sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
    // Far below the 5000 ms delay of the authority, so the time-out comes first.
    motor->Configuracoes().WebServices().SetTimeOut(500);
    EXPECT_THROW(motor->Enviar(QStringLiteral("3"), false, true), EFiscDFeExceptionTimeOut);
    EXPECT_FALSE(n.Confirmada());
    EXPECT_FALSE(n.XMLOriginal().contains("<nfeProc"));
    // The exception leaves through Enviar, so the return to idle has to happen on that path as
    // well.
    EXPECT_EQ(motor->Status(), TStatusFiscNFe::stIdle);
}

TEST_F(NFeServicosTest, ConsultaPorChaveAnexaOProtocolo)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 61);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("4"), false, true));
    const QString chave = n.NumID();
    const QString assinado = n.XMLAssinado();

    // Another terminal holds the signed document only: the query brings its protocol.
    auto outro = novoMotor(TpcnModeloDF::moNFCe);
    NotaFiscal& copia = carregar(*outro, nfefixtures::NFCeSimplesDinheiroPix, 61);
    // Signing gives the document its key. The same fixture and number must lead to the same key as
    // the first terminal, which the next line asserts because the query depends on it.
    copia.Assinar();
    ASSERT_EQ(copia.NumID(), chave);
    // Without a key, Consultar asks about the documents loaded in the engine.
    ASSERT_TRUE(outro->Consultar());
    TNFeConsulta& c = outro->WebServices().Consulta();
    EXPECT_EQ(c.cStat(), 100);
    EXPECT_EQ(c.Protocolo(), sefaz.protocoloDe(chave).nProt);
    EXPECT_TRUE(copia.Confirmada());
    EXPECT_EQ(copia.NFe().procNFe.nProt, c.Protocolo());
    QString erro;
    EXPECT_TRUE(validaProc(copia.XMLOriginal(), erro)) << erro.toStdString();

    // A key the authority never saw: 217, nothing attached.
    outro->NotasFiscais().Clear();
    QString desconhecida = chave;
    // Changes one digit to a value that surely differs: a 9 becomes 8 and anything else becomes 9.
    desconhecida[25] = desconhecida[25] == QLatin1Char('9') ? QLatin1Char('8') : QLatin1Char('9');
    int dv = 0;
    // The check digit is worked out again over the first 43 digits, as the old one belongs to the
    // original key. The key stays well formed, and the 217 is then the authority's own answer.
    ASSERT_TRUE(FiscDFeUtil::GerarDigito(dv, desconhecida.left(43)));
    desconhecida = desconhecida.left(43) + QString::number(dv);
    // True although the key is unknown: the result tells that the query was answered, and cStat
    // tells what the answer was.
    ASSERT_TRUE(outro->Consultar(desconhecida));
    EXPECT_EQ(outro->WebServices().Consulta().cStat(), 217);
    requisicoesValidas();
}

TEST_F(NFeServicosTest, FalhasDeTransporteChegamComoExcecao)
{
    using F = SefazLocal::Forma;
    TNFeStatusServico& s = motor->WebServices().StatusServico();
    // A server error, a SOAP fault and a closed connection have to reach the caller as the same
    // family of exceptions, each leaving the engine idle.
    for (F forma : {F::Http500, F::SoapFault, F::FecharConexao}) {
        SCOPED_TRACE(int(forma));
        sefaz.programar(SefazLocal::Servico::StatusServico, {forma});
        EXPECT_THROW(s.Executar(), EFiscDFeException);
        EXPECT_EQ(motor->Status(), TStatusFiscNFe::stIdle);
    }
    // The result element with a namespace prefix is found.
    sefaz.programar(SefazLocal::Servico::StatusServico, {F::ResultadoComPrefixo});
    EXPECT_TRUE(s.Executar());
    EXPECT_EQ(s.cStat(), 107);
}

TEST_F(NFeServicosTest, SincronoRespondidoComReciboSegueParaAConsulta)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 71);
    SefazLocal::Roteiro recibo;
    // The authority answers the synchronous request with a receipt in place of a protocol. Enviar
    // must then go on by itself to the result query, which the count of one below confirms.
    recibo.cStat = 103;
    sefaz.programar(SefazLocal::Servico::Autorizacao, recibo);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("5"), false, true));
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RetAutorizacao), 1);
    EXPECT_TRUE(n.Confirmada());
    requisicoesValidas();
}

TEST_F(NFeServicosTest, LoteComDocumentosNegadosListaOsNaoConfirmados)
{
    motor = novoMotor(TpcnModeloDF::moNFe);
    NotaFiscal& a = carregar(*motor, nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 81);
    SefazLocal::Roteiro negar;
    negar.cStatProtocolo = 302;
    sefaz.programar(SefazLocal::Servico::Autorizacao, negar);
    // An asynchronous send: the denial programmed for the batch comes back through the result
    // query.
    const QString msg = testsupport::mensagemDe([&] { motor->Enviar(QStringLiteral("8"), false, false); });
    // One line for each document not confirmed, made of its number, the protocol status and the
    // reason, here "81->302-" and the text.
    EXPECT_EQ(msg, QStringLiteral("Nota(s) não confirmadas:\r\n81->302-") + SefazLocal::motivo(302) + "\r\n");
    // The document keeps the status of its refusal while staying unconfirmed.
    EXPECT_EQ(a.cStat(), 302);
    EXPECT_FALSE(a.Confirmada());
    EXPECT_FALSE(a.XMLOriginal().contains("<nfeProc"));
}

// Events of a query saved as files: a name taken from the answer is used only when it is
// the 52 digits of an event identifier.
TEST_F(NFeServicosTest, EventosDaConsultaComNomeSoDeDigitos)
{
    motor->Configuracoes().Arquivos().SetSalvarEvento(true);
    motor->Configuracoes().Arquivos().SetPathEvento(dir.filePath("eventos"));
    const QString chave = QStringLiteral("35250311222333000181650010000000011123456780");
    // Both values are put in by a single call of arg, so a percent sign inside the identifier
    // would not be taken for a marker.
    auto evento = [&](const QString& id) {
        return QStringLiteral(
                   "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"%1\"><cOrgao>35</cOrgao>"
                   "<tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%2</chNFe><dhEvento>2025-03-06T10:00:00-03:00</dhEvento>"
                   "<tpEvento>110111</tpEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>"
                   "<tpAmb>2</tpAmb><cStat>135</cStat><xMotivo>ok</xMotivo><tpEvento>110111</tpEvento>"
                   "<nProt>135250000000077</nProt><dhRegEvento>2025-03-06T10:00:01-03:00</dhRegEvento>"
                   "</infEvento></retEvento></procEventoNFe>")
            .arg(id, chave);
    };
    SefazLocal::Roteiro r;
    // The parts in braces are filled in by the local authority when it answers. The first
    // identifier is "ID" and 52 digits: 6 of the event type, 44 of the key and 2 of the sequence.
    // The second has other characters.
    r.modelo =
        QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP_4.00</verAplic><cStat>101</cStat><xMotivo>Cancelada</xMotivo><cUF>35</cUF>"
                       "<dhRecbto>{dhRecbto}</dhRecbto><chNFe>{chNFe}</chNFe>") +
        evento(QStringLiteral("ID110111") + chave + QStringLiteral("01")) +
        evento(QStringLiteral("ID../../../../tmp/x") + QString(40, QLatin1Char('a'))) +
        QStringLiteral("</retConsSitNFe>");
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, r);
    ASSERT_TRUE(motor->Consultar(chave, true));
    TNFeConsulta& c = motor->WebServices().Consulta();
    EXPECT_EQ(c.cStat(), 101);
    EXPECT_EQ(c.Protocolo(), "135250000000077"); // the cancellation's protocol
    QStringList nomes;
    // The search goes into subfolders, so the test does not depend on how the events path is
    // divided.
    QDirIterator it(dir.filePath("eventos"), {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) nomes << QFileInfo(it.next()).fileName();
    nomes.sort();
    // Two files: the event with the unusable identifier is saved too, under another name.
    ASSERT_EQ(nomes.size(), 2) << nomes.join(' ').toStdString();
    EXPECT_TRUE(nomes.contains(QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml")));
    // The pattern is anchored at both ends, so the name with 52 digits cannot match; exactly one
    // file must have a name of 14 digits.
    EXPECT_TRUE(nomes.filter(QRegularExpression("^\\d{14}-procEventoNFe\\.xml$")).size() == 1)
        << nomes.join(' ').toStdString();
    // The walk above sees the events folder only, so this looks outside it for a file named after
    // the second identifier.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/x") + QString(40, QLatin1Char('a')) + "-procEventoNFe.xml"));
}

TEST_F(NFeServicosTest, LimitesDoLoteAntesDeQualquerEnvio)
{
    // Each case is the first count above its limit: 2 where one NFC-e is allowed, 51 where fifty
    // NF-e are.
    struct Caso
    {
        TpcnModeloDF modelo;
        int documentos;
        const char* mensagem;
    } casos[] = {
        {TpcnModeloDF::moNFCe, 2,
         "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"},
        {TpcnModeloDF::moNFe, 51,
         "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.documentos);
        auto m = novoMotor(c.modelo);
        // The documents are empty, so the expected message also shows that the count is checked
        // before their content.
        for (int i = 0; i < c.documentos; ++i) m->NotasFiscais().Add();
        // The expected texts are narrow literals with accents and have to be read as UTF-8.
        EXPECT_EQ(testsupport::mensagemDe([&] { m->WebServices().Enviar().Executar(); }),
                  QString::fromUtf8(c.mensagem));
    }
    auto vazio = novoMotor(TpcnModeloDF::moNFe);
    EXPECT_EQ(testsupport::mensagemDe([&] { vazio->Enviar(QStringLiteral("1")); }),
              QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    EXPECT_EQ(testsupport::mensagemDe([&] { vazio->Consultar(); }),
              QString::fromUtf8("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    // A key given by the caller is checked before the query, and the message repeats it as it was
    // given.
    EXPECT_EQ(testsupport::mensagemDe([&] { vazio->Consultar(QStringLiteral("NFe123")); }),
              QString::fromUtf8("Chave \"NFe123\" inválida."));
    // All these errors arise locally: the authority received no request.
    EXPECT_TRUE(sefaz.requisicoes().empty());
}

namespace {
struct IntegradorFalso : TFiscIntegrador
{
    QStringList params;
    QStringList respostas;
    int envios = 0;
    // Clears what belongs to one call, the parameters and the two names. The prepared answers and
    // the count of sends stay, so a Clear by the service before its call does not lose them.
    void Clear() override
    {
        params.clear();
        FNomeMetodo.clear();
        FNomeComponente.clear();
    }
    // Handed out by reference so that the caller can add its parameters to the list, which the
    // test then reads.
    QStringList& Parametros() override { return params; }
    void Enviar(bool) override { ++envios; }
    const QStringList& Respostas() const override { return respostas; }
};
} // namespace

// With NFC-e configured a linked integrator carries the call, with its method name ("H" in
// homologation); with NF-e configured the call goes to the endpoint and the integrator
// stays linked.
TEST_F(NFeServicosTest, IntegradorSoParaNFCe)
{
    IntegradorFalso integ;
    const QString resposta =
        QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                       "<nfeResultMsg><retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                       "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>107</cStat><xMotivo>ok</xMotivo>"
                       "<cUF>35</cUF></retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>");
    // The SOAP envelope is the seventh entry, as base64 of its UTF-8 bytes. The service can
    // succeed only by taking that entry and decoding it.
    integ.respostas = {"1", "2", "", "4", "5", "6", QString::fromLatin1(resposta.toUtf8().toBase64())};
    motor->SetIntegrador(&integ);
    ASSERT_TRUE(motor->WebServices().StatusServico().Executar());
    EXPECT_EQ(integ.envios, 1);
    EXPECT_EQ(integ.NomeMetodo(), "HNfeStatusServico2Soap12");
    EXPECT_EQ(integ.NomeComponente(), "NFCE");
    EXPECT_TRUE(integ.params.contains("versaoDados=4.00"));
    // The call was carried by the integrator, so nothing reached the endpoint.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::StatusServico), 0);

    auto nfe = novoMotor(TpcnModeloDF::moNFe);
    nfe->SetIntegrador(&integ);
    ASSERT_TRUE(nfe->WebServices().StatusServico().Executar());
    // Still the one send of the NFC-e engine, while the endpoint now has its first request.
    EXPECT_EQ(integ.envios, 1);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::StatusServico), 1);
    EXPECT_EQ(nfe->Integrador(), &integ);
    // The integrator is local to this test and the fixture's engine outlives it, so the link is
    // cut before the object goes away.
    motor->SetIntegrador(nullptr);
    nfe->SetIntegrador(nullptr);
}

// A cancelled document queried while its authorised form is loaded: without
// AtualizarXMLCancelado it keeps that form (protocol status back to 100), the query keeps the
// cancellation's protocol, and the document with its events is saved as key-NFeDFe.xml.
TEST_F(NFeServicosTest, ConsultaDeDocumentoCanceladoGuardaDocumentoEEventos)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 91);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("9"), false, true));
    const QString chave = n.NumID();
    // The protocol of the real authorisation. Its text is placed in the programmed answer, so the
    // query brings the same protocol that the document already holds.
    const SefazLocal::Protocolo p = sefaz.protocoloDe(chave);
    SefazLocal::Roteiro r;
    r.modelo = QStringLiteral(
                   "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                   "<verAplic>SP_4.00</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"
                   "<cUF>35</cUF><dhRecbto>{dhRecbto}</dhRecbto><chNFe>{chNFe}</chNFe>") +
               p.xml +
               QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111%101\">"
                              "<tpEvento>110111</tpEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>"
                              "<cStat>135</cStat><xMotivo>Evento registrado</xMotivo><tpEvento>110111</tpEvento>"
                              "<nProt>135250000000555</nProt><dhRegEvento>2025-03-06T10:00:01-03:00</dhRegEvento>"
                              "</infEvento></retEvento></procEventoNFe></retConsSitNFe>")
                   .arg(chave);
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, r);
    ASSERT_TRUE(motor->Consultar());
    TNFeConsulta& c = motor->WebServices().Consulta();
    EXPECT_EQ(c.cStat(), 101);
    // Two protocol numbers are kept apart: the query reports that of the cancellation event, and
    // the document below keeps that of its authorisation.
    EXPECT_EQ(c.Protocolo(), "135250000000555");
    EXPECT_EQ(n.NFe().procNFe.cStat, 100);
    EXPECT_EQ(n.NFe().procNFe.nProt, p.nProt);
    EXPECT_TRUE(n.XMLOriginal().contains("<nfeProc"));
    EXPECT_TRUE(c.RetNFeDFe().contains("<NFeDFe><procNFe versao=\"4.00\"><NFe"))
        << c.RetNFeDFe().left(300).toStdString();
    EXPECT_TRUE(c.RetNFeDFe().contains("<procEventoNFe"));
    // Searched with subfolders, by the exact name made from the key.
    QDirIterator it(dir.filePath("nfe"), {chave + "-NFeDFe.xml"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(it.hasNext());
}

// A batch still in processing after the last repetition: Tentativas + 1 queries with the
// interval between them, no document changed, the authority's reason reported.
TEST_F(NFeServicosTest, LoteAindaEmProcessamentoDepoisDasTentativas)
{
    motor = novoMotor(TpcnModeloDF::moNFe);
    motor->Configuracoes().WebServices().SetTentativas(3);
    motor->Configuracoes().WebServices().SetIntervaloTentativas(1500);
    // Many more answers of this kind than the queries allowed, so the attempts run out first.
    sefaz.setConsultasEmProcessamento(100);
    NotaFiscal& n = carregar(*motor, nfefixtures::NFeICMSSTTransporteDuplicatasIPI, 101);
    const QString msg = testsupport::mensagemDe([&] { motor->Enviar(QStringLiteral("10"), false, false); });
    EXPECT_EQ(msg, SefazLocal::motivo(105));
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RetAutorizacao), 4);
    // The first entry is the wait before the first query, 0 because AguardarConsultaRet was not
    // set. Three attempts after it give three waits of 1500 and four queries in all.
    EXPECT_EQ(relogio->esperas, (std::vector<int>{0, 1500, 1500, 1500}));
    EXPECT_EQ(motor->WebServices().Retorno().cStat(), 105);
    EXPECT_FALSE(n.Confirmada());
    EXPECT_EQ(motor->Status(), TStatusFiscNFe::stIdle);

    // The receipt query asks once and keeps the answer only.
    TNFeRecibo& recibo = motor->WebServices().Recibo();
    // The receipt number comes from the send above and has to be set before the query is run.
    recibo.SetRecibo(motor->WebServices().Enviar().Recibo());
    EXPECT_FALSE(recibo.Executar());
    EXPECT_EQ(recibo.cStat(), 105);
    // Four queries of the batch and this single one.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RetAutorizacao), 5);
    EXPECT_FALSE(n.Confirmada());
}

// With AjustaAguardaConsultaRet the authority's average time becomes the first wait of the
// result query.
TEST_F(NFeServicosTest, TempoMedioDoStatusAjustaAPrimeiraEspera)
{
    sefaz.setTempoMedio(3);
    TNFeStatusServico& s = motor->WebServices().StatusServico();
    ASSERT_TRUE(s.Executar());
    // With the adjustment off, the average time in the answer leaves the setting at 0.
    EXPECT_EQ(motor->Configuracoes().WebServices().AguardarConsultaRet(), 0u);
    motor->Configuracoes().WebServices().SetAjustaAguardaConsultaRet(true);
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.TMed(), 3);
    // The authority gives seconds and the setting is in milliseconds: 3 becomes 3000.
    EXPECT_EQ(motor->Configuracoes().WebServices().AguardarConsultaRet(), 3000u);
    EXPECT_EQ(s.Msg(), SefazLocal::motivo(107) + "\r\n");
}

// A stored signed receipt sent again from its text: untouched, the request carries the stored
// signature as it was; changed in any way after it was read, it is signed again, and the new
// signature (checked by the authority) is that of the changed document.
TEST_F(NFeServicosTest, DocumentoGuardadoVaiComoFoiGuardadoOuAssinadoDeNovoSeMudou)
{
    NotaFiscal& n = carregar(*motor, nfefixtures::NFCeSimplesDinheiroPix, 91);
    n.Assinar();
    const QString guardado = n.XMLAssinado();
    // Gives the text from the opening tag of the signature value up to its closing tag, or an
    // empty string when either is absent.
    const auto assinatura = [](const QString& xml) {
        const qsizetype de = xml.indexOf(QLatin1String("<SignatureValue>"));
        const qsizetype ate = xml.indexOf(QLatin1String("</SignatureValue>"));
        return de < 0 || ate < de ? QString() : xml.mid(de, ate - de);
    };
    // Without this, two missing signatures would compare as equal further down.
    ASSERT_FALSE(assinatura(guardado).isEmpty());

    struct Caso
    {
        const char* nome;
        // A plain function pointer, which lambdas without capture convert to; null marks the case
        // in which the document is left alone.
        void (*mudar)(TNFe&);
        QString marca; // what the request shows of the change
    };
    const Caso casos[] = {
        {"intacto", nullptr, QString()},
        {"informacao complementar", [](TNFe& t) { t.InfAdic.infCpl = QStringLiteral("MUDADA DEPOIS DE GUARDADA"); },
         QStringLiteral("MUDADA DEPOIS DE GUARDADA")},
        {"numero", [](TNFe& t) { t.Ide.nNF = 92; }, QStringLiteral("<nNF>92</nNF>")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto outro = novoMotor(TpcnModeloDF::moNFCe);
        ASSERT_TRUE(outro->NotasFiscais().LoadFromString(guardado));
        // The change is made straight on the fields, with no call that announces it, so the engine
        // has to find out by itself that the stored signature no longer fits.
        if (c.mudar) c.mudar(outro->NotasFiscais()[0].NFe());
        // The authority keeps the requests of all cases, so those of this one start at this
        // position.
        const size_t antes = sefaz.requisicoes().size();
        try {
            (void)outro->Enviar(QStringLiteral("1"), false, true);
        } catch (const std::exception&) {
            // A duplicate or a rejection still shows what was sent.
        }
        const std::vector<SefazLocal::Requisicao> reqs = sefaz.requisicoes();
        QString enviado;
        for (size_t i = antes; i < reqs.size(); ++i)
            if (reqs[i].servico == SefazLocal::Servico::Autorizacao) enviado = reqs[i].mensagem;
        // Guards the comparisons below: an exception before anything was sent would leave this
        // empty.
        ASSERT_FALSE(enviado.isEmpty());
        if (!c.mudar) {
            EXPECT_EQ(assinatura(enviado), assinatura(guardado));
            const qsizetype de = guardado.indexOf(QLatin1String("<infNFe"));
            const qsizetype ate = guardado.indexOf(QLatin1String("</infNFe>"));
            // The signed part must appear in the request character for character. The closing tag
            // is not in the piece compared, and the batch around it is free to differ.
            EXPECT_TRUE(enviado.contains(guardado.mid(de, ate - de)));
        } else {
            EXPECT_TRUE(enviado.contains(c.marca));
            // The marker shows that the change was sent, and a different signature that the old
            // one was not reused with it.
            EXPECT_NE(assinatura(enviado), assinatura(guardado));
        }
    }
    requisicoesValidas();
}
