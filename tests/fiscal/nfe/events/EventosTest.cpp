// The event model, the envEvento writer of every event type and the reader of the
// authority's event answers: each type's detail passes its official schema and reads back
// into the same event; the event Id; the batch limit; the accents rule; the answer reader's
// groups and failures.
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/DFeSSL.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/events/EventoNFe.h"
#include "fiscal/nfe/events/RetEventoNFe.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using T = TFiscTipoEvento;

namespace {

// The writer's output, the hand-written answers and the schema checks share this namespace. A
// schema matches elements by namespace and name together, so a wrong value here would make every
// detail invalid.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The key depends on nothing but the model, number and series, because state, date, issuer and
// numeric code are fixed. Two calls with the same arguments give the same key, so a test can put
// chaveDe(55, 1) in its input and call it again for the expected value.
QString chaveDe(int modelo, int numero, int serie = 1)
{
    return FiscDFeUtil::GerarChaveAcesso(35, nfefixtures::DataEmissao(), nfefixtures::kCNPJEmitente, serie, numero, 1,
                                         12345678, modelo);
}

// An empty result means the text passed the schema, so callers compare with QString() and a
// failing test prints the reason.
QString validar(const QString& xml, const QString& nomeSchema)
{
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(xsLibXml2);
    QString erro;
    // The macro must expand to a string literal, since it is joined to the path while compiling.
    const QString arq = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/") + nomeSchema;
    // A failure that brings no message is given a text of its own. Returned as it came, the empty
    // message would read as success.
    return ssl.Validar(xml, arq, erro) ? QString() : (erro.isEmpty() ? QStringLiteral("inválido") : erro);
}

// The detEvento element of a written event, standing alone with its namespace.
QString detalhe(const QString& xml)
{
    // The search text has no closing bracket because the opening tag carries attributes.
    const qsizetype a = xml.indexOf(QLatin1String("<detEvento"));
    const qsizetype b = xml.indexOf(QLatin1String("</detEvento>"));
    // A missing element gives a null string, which the calling test must check before validating.
    if (a < 0 || b < 0) return QString();
    // The first bracket after the tag name ends the opening tag, so the content begins one
    // character later.
    const qsizetype ab = xml.indexOf(QLatin1Char('>'), a);
    // Inside the envelope the detail inherits its namespace from an ancestor, and cut out alone it
    // would have none, so the opening tag is written anew with it. The content runs from ab + 1 up
    // to b: in <detEvento v="1"><a/></detEvento> ab is 16 and b is 21, and the four characters
    // from 17 are <a/>.
    return QStringLiteral("<detEvento versao=\"1.00\" xmlns=\"%1\">").arg(kNs) + xml.mid(ab + 1, b - ab - 1) +
           QStringLiteral("</detEvento>");
}

// Guard that changes the process-wide time zone setting for one scope. A test declares it before
// writing or reading any date and keeps it alive until its last comparison.
struct FusoSP
{
    // A member initializer runs before the constructor's body, so this holds the setting as it was
    // before the guard replaced it.
    TTimeZoneConf antes = TimeZoneGlobal();
    FusoSP()
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
    }
    // The destructor also runs when an ASSERT leaves the test early, so later tests don't inherit
    // the changed zone.
    ~FusoSP() { DefinirTimeZoneGlobal(antes); }
};

// An event of the type with the data its official schema asks for.
void preencher(TInfEvento& e, T tipo)
{
    // The event is not cleared first: a second call on the same object overwrites the common
    // fields but keeps detail fields set for an earlier type. Tests that want another key, author
    // or sequence must set it after this call, or it is overwritten.
    e.tpEvento = tipo;
    e.tpAmb = TFiscTipoAmbiente::taHomologacao;
    e.chNFe = chaveDe(tipo == T::teEPECNFe ? 55 : 55, 100);
    e.CNPJ = nfefixtures::kCNPJEmitente;
    e.dhEvento = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    e.nSeqEvento = 1;
    TDetEvento& d = e.detEvento;
    // These two are filled for every type, whether or not its detail uses them.
    d.cOrgaoAutor = 35;
    d.verAplic = QStringLiteral("Zorovezida 1.0");
    const QString prot = QStringLiteral("135260000000001");
    const QDateTime quando(QDate(2026, 3, 4), QTime(10, 30, 0));
    // Three types of the table below have no case of their own and take the default:
    // teManifDestConfirmacao, teManifDestCiencia and tePagIntegLibCredPresAdq. They are written
    // from the common fields alone.
    switch (tipo) {
    case T::teCCe:
        d.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
        break;
    case T::teCancelamento:
        d.nProt = prot;
        d.xJust = QStringLiteral("Cancelamento por erro de digitacao");
        break;
    case T::teCancSubst:
        d.nProt = prot;
        d.xJust = QStringLiteral("Substituida pela nota seguinte");
        // Number 101 and model 65 keep the substitute's key different from the event's own, so a
        // writer that mixed up the two would produce another text.
        d.chNFeRef = chaveDe(65, 101);
        break;
    case T::teManifDestDesconhecimento:
    case T::teManifDestOperNaoRealizada:
        d.xJust = QStringLiteral("Operacao nao foi realizada pela empresa");
        break;
    case T::teEPECNFe:
        d.dhEmi = quando;
        d.tpNF = TTipoNFe::tnSaida;
        d.IE = nfefixtures::kIEEmitente;
        d.dest.UF = QStringLiteral("SP");
        d.dest.CNPJCPF = QStringLiteral("29384567000190");
        d.vNF = Currency::fromInt(100);
        d.vICMS = Currency::fromInt(18);
        break;
    case T::tePedProrrog1:
    // The braces are needed because the case declares a reference. Without them the jump to a
    // later label would cross its initialization, which C++ rejects.
    case T::tePedProrrog2: {
        d.nProt = prot;
        TitemPedidoCollectionItem& it = d.itemPedido.New();
        it.numItem = 1;
        it.qtdeItem = Currency::fromInt(2);
        break;
    }
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2:
        // The cancelled request is named by an event Id: "ID" and the type code (8 characters),
        // the 44 digits of the key and a two-digit sequence, 54 in all. Both cancellation types
        // use the same text here.
        d.idPedidoCancelado = QStringLiteral("ID111500") + e.chNFe + QStringLiteral("01");
        d.nProt = prot;
        break;
    case T::teComprEntregaNFe:
        d.dhEntrega = quando;
        d.nDoc = QStringLiteral("12345678");
        d.xNome = QStringLiteral("Maria da Silva");
        // Both coordinates are exact in binary (46.625 is 46 + 5/8), so writing, reading and
        // writing again can't differ by rounding. The fractional amounts of the groups further
        // down, such as 1.5 and 0.75, are exact too.
        d.latGPS = -23.5;
        d.longGPS = -46.625;
        d.hashComprovante = QStringLiteral("MTIzNDU2Nzg5MDEyMzQ1Njc4OTA=");
        d.dhHashComprovante = quando;
        break;
    case T::teCancComprEntregaNFe:
    case T::teCancInsucessoEntregaNFe:
    case T::teCancConcFinanceira:
        d.nProtEvento = prot;
        break;
    case T::teAtorInteressadoNFe:
        d.autXML.New().CNPJCPF = QStringLiteral("48151623000191");
        d.tpAutorizacao = TAutorizacao::taPermite;
        break;
    case T::teInsucessoEntregaNFe:
        d.dhTentativaEntrega = quando;
        d.nTentativa = 2;
        d.tpMotivo = TtpMotivo::tmOutro;
        d.xJustMotivo = QStringLiteral("Cliente ausente no endereco informado");
        d.hashTentativaEntrega = QStringLiteral("MTIzNDU2Nzg5MDEyMzQ1Njc4OTA=");
        d.dhHashTentativaEntrega = quando;
        d.UF = QStringLiteral("SP");
        break;
    case T::teConcFinanceira: {
        TdetPagCollectionItem& p = d.detPag.New();
        p.indPag = TpcnIndicadorPagamento::ipVista;
        p.tPag = TpcnFormaPagamento::fpCartaoCredito;
        p.vPag = Currency::fromRaw(1500000);
        p.dPag = QDate(2026, 3, 5);
        p.CNPJPag = nfefixtures::kCNPJEmitente;
        p.UFPag = QStringLiteral("SP");
        p.CNPJIF = QStringLiteral("48151623000191");
        p.tBand = TpcnBandeiraCartao::bcVisa;
        p.cAut = QStringLiteral("A1B2C3");
        break;
    }
    case T::teCancGenerico:
        d.tpEventoAut = QStringLiteral("112110");
        d.nProtEvento = prot;
        break;
    case T::teImporALCZFM: {
        // The reference matters: plain auto would copy the new item, and the values would go to
        // the copy while the one in the collection stayed empty.
        auto& g = d.gConsumoZFM.New();
        g.nItem = 1;
        g.vIBS = 1.5;
        g.vCBS = 2.5;
        g.gControleEstoque.qtde = 3;
        g.gControleEstoque.unidade = QStringLiteral("UN");
        break;
    }
    case T::tePerecPerdaRouboFurtoTranspContratFornec: {
        auto& g = d.gPerecimentoForn.New();
        g.nItem = 1;
        g.vIBS = 1.5;
        g.vCBS = 2.5;
        g.gControleEstoque.qPerecimento = 3;
        g.gControleEstoque.uPerecimento = QStringLiteral("KG");
        g.gControleEstoque.vIBS = 0.5;
        g.gControleEstoque.vCBS = 0.75;
        break;
    }
    case T::teFornecNaoRealizPagAntec: {
        auto& g = d.gItemNaoFornecido.New();
        g.nItem = 1;
        g.vIBS = 1.5;
        g.vCBS = 2.5;
        g.gControleEstoque.qNaoFornecida = 3;
        g.gControleEstoque.uNaoFornecida = QStringLiteral("UN");
        break;
    }
    case T::teSolicApropCredPres: {
        d.tpAutor = TpcnTipoAutor::taEmpresaEmitente;
        auto& g = d.gCredPres.New();
        g.nItem = 1;
        g.vBCCredPres = 100;
        g.cCredPres = TcCredPres::cp01;
        g.gIBSCredPres.pCredPres = 1.5;
        g.gIBSCredPres.vCredPres = 1.5;
        g.gCBSCredPres.pCredPres = 2;
        g.gCBSCredPres.vCredPres = 2;
        break;
    }
    case T::teDestItemConsPessoal: {
        auto& g = d.gConsumo.New();
        g.nItem = 1;
        g.vIBS = 1.5;
        g.vCBS = 2.5;
        g.gControleEstoque.qConsumo = 3;
        g.gControleEstoque.uConsumo = QStringLiteral("UN");
        // The referenced document has number 102, so its key can't be mistaken for the event's,
        // which has number 100.
        g.DFeReferenciado.chaveAcesso = chaveDe(55, 102);
        g.DFeReferenciado.nItem = 1;
        break;
    }
    case T::tePerecPerdaRouboFurtoTranspContratAqu: {
        d.tpAutor = TpcnTipoAutor::taEmpresaDestinataria;
        auto& g = d.gPerecimento.New();
        g.nItem = 1;
        g.vIBS = 1.5;
        g.vCBS = 2.5;
        g.gControleEstoque.qPerecimento = 3;
        g.gControleEstoque.uPerecimento = QStringLiteral("KG");
        break;
    }
    case T::teAceiteDebitoApuracaoNotaCredito:
        d.tpAutor = TpcnTipoAutor::taEmpresaDestinataria;
        d.indAceitacao = TIndAceitacao::iaAceite;
        break;
    case T::teImobilizacaoItem: {
        d.tpAutor = TpcnTipoAutor::taEmpresaDestinataria;
        auto& g = d.gImobilizacao.New();
        g.nItem = 1;
        g.vIBS = 1.5;
        g.vCBS = 2.5;
        g.gControleEstoque.qImobilizado = 3;
        g.gControleEstoque.uImobilizado = QStringLiteral("UN");
        break;
    }
    case T::teSolicApropCredCombustivel: {
        d.tpAutor = TpcnTipoAutor::taEmpresaDestinataria;
        auto& g = d.gConsumoComb.New();
        g.nItem = 1;
        g.vIBS = 1.5;
        g.vCBS = 2.5;
        g.gControleEstoque.qComb = 3;
        g.gControleEstoque.uComb = QStringLiteral("L");
        break;
    }
    case T::teSolicApropCredBensServicos: {
        d.tpAutor = TpcnTipoAutor::taEmpresaDestinataria;
        auto& g = d.gCredito.New();
        g.nItem = 1;
        g.vCredIBS = 1.5;
        g.vCredCBS = 2.5;
        break;
    }
    case T::teManifPedTransfCredIBSSucessao:
    case T::teManifPedTransfCredCBSSucessao:
        // The two succession types differ in code but share one detail, refused here, while the
        // debit acceptance above takes the accepting value. Both values of the indicator thus go
        // through the writer and the reader.
        d.tpAutor = TpcnTipoAutor::taEmpresaSucessora;
        d.indAceitacao = TIndAceitacao::iaNaoAceite;
        break;
    case T::teAtualizacaoDataPrevisaoEntrega:
        d.dPrevEntrega = QDate(2026, 4, 1);
        break;
    default:
        break;
    }
}

QString escrever(const TInfEvento& e, bool retirarAcentos = true)
{
    // Each call uses a new writer with a fixed batch number, so equal events give equal texts and
    // nothing carries over from an earlier call.
    TEventoNFe w;
    w.Versao = QStringLiteral("1.00");
    w.idLote = 1;
    w.Opcoes().RetirarAcentos = retirarAcentos;
    // The event is assigned into the writer's own list, so the Id made while writing stays there
    // and the caller's event keeps the one it had.
    w.Evento().New().InfEvento = e;
    w.GerarXml();
    return w.XmlEnvio();
}

// The round-trip test walks this table. A type added to the writer is not covered until it is
// listed here and, if its detail needs data, given a case in preencher.
const T kTiposComDetalhe[] = {
    T::teCCe,
    T::teCancelamento,
    T::teCancSubst,
    T::teManifDestConfirmacao,
    T::teManifDestCiencia,
    T::teManifDestDesconhecimento,
    T::teManifDestOperNaoRealizada,
    T::teEPECNFe,
    T::tePedProrrog1,
    T::tePedProrrog2,
    T::teCanPedProrrog1,
    T::teCanPedProrrog2,
    T::teComprEntregaNFe,
    T::teCancComprEntregaNFe,
    T::teAtorInteressadoNFe,
    T::teInsucessoEntregaNFe,
    T::teCancInsucessoEntregaNFe,
    T::teConcFinanceira,
    T::teCancConcFinanceira,
    T::teCancGenerico,
    T::tePagIntegLibCredPresAdq,
    T::teImporALCZFM,
    T::tePerecPerdaRouboFurtoTranspContratFornec,
    T::teFornecNaoRealizPagAntec,
    T::teSolicApropCredPres,
    T::teDestItemConsPessoal,
    T::tePerecPerdaRouboFurtoTranspContratAqu,
    T::teAceiteDebitoApuracaoNotaCredito,
    T::teImobilizacaoItem,
    T::teSolicApropCredCombustivel,
    T::teSolicApropCredBensServicos,
    T::teManifPedTransfCredIBSSucessao,
    T::teManifPedTransfCredCBSSucessao,
    T::teAtualizacaoDataPrevisaoEntrega,
};

} // namespace

// Every type the writer knows: its detail passes the type's official schema, the event
// reads back into the same event (written again, the same text), and the whole event
// passes the envelope's schema once a signature is in place.
TEST(EventoNFeWriter, CadaTipoPassaNoSchemaEVoltaPeloLeitor)
{
    // The dates are written and read back under this one setting, so it must outlive both steps.
    FusoSP fuso;
    for (T tipo : kTiposComDetalhe) {
        const QString codigo = pcnConversao::TpEventoToStr(tipo);
        SCOPED_TRACE(codigo.toStdString());
        TInfEvento e;
        preencher(e, tipo);
        const QString xml = escrever(e);
        const QString det = detalhe(xml);
        // This stops the whole test, so the types after a missing detail are not tried. The EXPECT
        // checks below let the loop go on, and the trace names the type that failed.
        ASSERT_FALSE(det.isEmpty()) << xml.toStdString();
        // The schema file is named after the type code: the correction letter gives
        // e110110_v1.00.xsd. The contingency event has one schema per document model, hence
        // e110140NFe_v1.00.xsd here and the NFCe one in a later test.
        const QString nome = QStringLiteral("e") + codigo + (tipo == T::teEPECNFe ? QStringLiteral("NFe") : QString()) +
                             QStringLiteral("_v1.00.xsd");
        EXPECT_EQ(validar(det, nome), QString()) << det.toStdString();

        TRetEventoNFe r;
        // The answer reader is fed the request itself: it accepts an envEvento and puts the event
        // in InfEvento.
        r.XmlRetorno = xml;
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.InfEvento.tpEvento, tipo);
        EXPECT_EQ(r.InfEvento.chNFe, e.chNFe);
        TInfEvento lido = r.InfEvento;
        // Of the types in the table, only teInsucessoEntregaNFe has this field filled by
        // preencher. For the others the line copies an empty text.
        lido.detEvento.UF = e.detEvento.UF; // the reader leaves the detail's state out
        // Comparing the second text with the first covers each field the writer puts out: one that
        // the reader dropped or changed shows as a difference, with no list of fields to maintain.
        EXPECT_EQ(escrever(lido), xml);
    }
}

TEST(EventoNFeWriter, IdDoEventoPorSequencia)
{
    const QString chave = chaveDe(55, 200);
    struct Caso
    {
        // The Id is "ID", the six-digit type, the 44-digit key and the sequence padded to at least
        // two digits: 2 + 6 + 44 + 2 = 54. Sequence 100 takes three digits and gives 55.
        int seq;
        const char* fim;
        int tamanho;
    } casos[] = {{1, "01", 54}, {10, "10", 54}, {100, "100", 55}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.seq);
        TEventoNFe w;
        w.Versao = QStringLiteral("1.00");
        // The event is filled inside the writer, not through escrever, because the test reads back
        // the Id that GerarXml stores in it.
        TInfEvento& e = w.Evento().New().InfEvento;
        preencher(e, T::teCCe);
        // The key comes with its "NFe" prefix, and the Id expected below has the bare key, so the
        // writer must drop the prefix.
        e.chNFe = QStringLiteral("NFe") + chave;
        e.nSeqEvento = c.seq;
        w.GerarXml();
        EXPECT_EQ(e.id, QStringLiteral("ID110110") + chave + QString::fromLatin1(c.fim));
        EXPECT_EQ(e.id.size(), c.tamanho);
        // Neither length, 54 or 55, may raise the alert.
        EXPECT_FALSE(w.ListaDeAlertas.join('\n').contains(QStringLiteral("ID de Evento inválido")));
        EXPECT_TRUE(w.XmlEnvio().contains(QStringLiteral("Id=\"") + e.id + QLatin1Char('"')));
    }
    // Without a key the Id is short and says so.
    TEventoNFe w;
    // The key is cleared after filling, leaving "ID", "110110" and "01": ten characters. The
    // writer still produces the event and reports both problems as alerts instead of throwing.
    TInfEvento& e = w.Evento().New().InfEvento;
    preencher(e, T::teCCe);
    e.chNFe.clear();
    w.GerarXml();
    EXPECT_EQ(e.id, QStringLiteral("ID11011001"));
    EXPECT_TRUE(w.ListaDeAlertas.join('\n').contains(QStringLiteral("ID de Evento inválido")));
    EXPECT_TRUE(w.ListaDeAlertas.join('\n').contains(QStringLiteral("Chave de NF-e inválida")));
}

TEST(EventoNFeWriter, MaisDeVinteEventosSaoEscritosComAlerta)
{
    TEventoNFe w;
    w.Versao = QStringLiteral("1.00");
    for (int i = 1; i <= 21; ++i) {
        TInfEvento& e = w.Evento().New().InfEvento;
        preencher(e, T::teCCe);
        e.nSeqEvento = i;
    }
    w.GerarXml();
    // The limit is reported, not enforced: all 21 events are in the text. The envelope's tag
    // begins with <env, so it isn't counted.
    EXPECT_EQ(w.XmlEnvio().count(QStringLiteral("<evento ")), 21);
    // One alert for the whole batch, not one for each event beyond the twentieth.
    EXPECT_EQ(w.ListaDeAlertas.filter(QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 20"))
                  .size(),
              1);
    EXPECT_FALSE(w.XmlEnvio().contains(QLatin1Char('\n')));
    // This fixes the order as well: the namespace before the version, and the batch number as the
    // first child.
    EXPECT_TRUE(w.XmlEnvio().startsWith(QStringLiteral("<envEvento xmlns=\"%1\" versao=\"1.00\"><idLote>").arg(kNs)))
        << w.XmlEnvio().left(120).toStdString();
}

// A type whose fixed texts keep their accents does not change the texts of the events after
// it: the switch is back as configured once each event is written.
TEST(EventoNFeWriter, AcentosVoltamAoConfiguradoDepoisDeCadaEvento)
{
    TEventoNFe w;
    w.Versao = QStringLiteral("1.00");
    TInfEvento& ator = w.Evento().New().InfEvento;
    preencher(ator, T::teAtorInteressadoNFe);
    TInfEvento& cce = w.Evento().New().InfEvento;
    preencher(cce, T::teCCe);
    cce.detEvento.xCorrecao = QStringLiteral("Correção do endereço de entrega");
    // The test proves nothing unless removal of accents is on from the start, so it stops here if
    // the default changes.
    ASSERT_TRUE(w.Opcoes().RetirarAcentos);
    w.GerarXml();
    const QString xml = w.XmlEnvio();
    // The fixed text of the first event keeps its accent although the option is on, while the
    // second event, written after it in the same run, loses its accents.
    EXPECT_TRUE(xml.contains(QStringLiteral("O emitente ou destinatário da NF-e"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<xCorrecao>Correcao do endereco de entrega</xCorrecao>")))
        << xml.toStdString();
    EXPECT_TRUE(w.Opcoes().RetirarAcentos);
    // The next document of the same writer too.
    w.Evento().Delete(0);
    // With the first event deleted, the correction letter stands alone. Writing again starts from
    // the events now in the list, and the option must still hold.
    w.GerarXml();
    EXPECT_TRUE(w.XmlEnvio().contains(QStringLiteral("<xCorrecao>Correcao do endereco de entrega</xCorrecao>")));
}

TEST(EventoNFeWriter, AutorPessoaFisicaEEPECDeConsumidor)
{
    // Series 920: an issuer that is a person carries "000" and its CPF in the key.
    const QString chave = FiscDFeUtil::GerarChaveAcesso(35, nfefixtures::DataEmissao(),
                                                        QStringLiteral("00052998224725"), 920, 5, 1, 12345678, 55);
    TInfEvento e;
    preencher(e, T::teCCe);
    e.chNFe = chave;
    // The punctuation is misplaced on purpose of the check: only the digits count. They are
    // 00052998224725, three zeros and the eleven digits of the CPF, and the writer puts out the
    // last eleven.
    e.CNPJ = QStringLiteral("000.529.982-24725");
    EXPECT_TRUE(escrever(e).contains(QStringLiteral("<CPF>52998224725</CPF>")));
    // With the same key and the same digits, this type writes all fourteen as a CNPJ. The series
    // of the key alone does not decide the tag; the event type counts too.
    preencher(e, T::teManifDestConfirmacao);
    e.chNFe = chave;
    e.CNPJ = QStringLiteral("00052998224725");
    EXPECT_TRUE(escrever(e).contains(QStringLiteral("<CNPJ>00052998224725</CNPJ>")));
    // Without an author, the one of the key.
    preencher(e, T::teCancelamento);
    // The call above has put back a key of the ordinary issuer, so the CNPJ expected below can
    // come only from that key.
    e.CNPJ.clear();
    EXPECT_TRUE(
        escrever(e).contains(QStringLiteral("<CNPJ>") + nfefixtures::kCNPJEmitente + QStringLiteral("</CNPJ>")));

    // An NFC-e contingency event without a consumer: the group the official schema asks for
    // anyway, with the state of the document and an empty foreign identifier; the values under
    // the detail.
    TInfEvento epec;
    preencher(epec, T::teEPECNFe);
    // Model 65 in the key is what makes the writer use the consumer form of the detail. It must be
    // set after preencher, which puts in a key of model 55.
    epec.chNFe = chaveDe(65, 300);
    epec.detEvento.dest = TDestinatario();
    const QString xml = escrever(epec);
    // The expected text runs to the closing tag of the detail, so it also proves that the two
    // values stand outside dest and that nothing follows them.
    EXPECT_TRUE(xml.contains(QStringLiteral("<IE>") + nfefixtures::kIEEmitente +
                             QStringLiteral("</IE><dest><UF>SP</UF><idEstrangeiro></idEstrangeiro></dest>"
                                            "<vNF>100.00</vNF><vICMS>18.00</vICMS></detEvento>")))
        << xml.toStdString();
    EXPECT_EQ(validar(detalhe(xml), QStringLiteral("e110140NFCe_v1.00.xsd")), QString());
    // With a consumer, the group the official schema of the NFC-e asks for.
    epec.detEvento.dest.UF = QStringLiteral("SP");
    // Eleven digits once the punctuation is gone, so the tag is CPF, and the empty foreign
    // identifier disappears.
    epec.detEvento.dest.CNPJCPF = QStringLiteral("529.982.247-25");
    const QString comConsumidor = escrever(epec);
    EXPECT_TRUE(
        comConsumidor.contains(QStringLiteral("<dest><UF>SP</UF><CPF>52998224725</CPF></dest><vNF>100.00</vNF>")));
    EXPECT_EQ(validar(detalhe(comConsumidor), QStringLiteral("e110140NFCe_v1.00.xsd")), QString());
}

TEST(EventoNFeWriter, NomesDeArquivo)
{
    TEventoNFe w;
    w.idLote = 123;
    // The name needs no GerarXml before it. These types take the batch number and a suffix for the
    // kind of event.
    EXPECT_EQ(w.ObterNomeArquivo(T::teCCe), QStringLiteral("123-cce.xml"));
    EXPECT_EQ(w.ObterNomeArquivo(T::teCancSubst), QStringLiteral("123-can-eve.xml"));
    EXPECT_EQ(w.ObterNomeArquivo(T::teManifDestCiencia), QStringLiteral("123-man-des.xml"));
    // The contingency event is named by the document's key instead of the batch number, so the
    // writer must hold an event before its name is asked for.
    w.Evento().New().InfEvento.chNFe = chaveDe(55, 1);
    EXPECT_EQ(w.ObterNomeArquivo(T::teEPECNFe), chaveDe(55, 1) + QStringLiteral("-ped-epec.xml"));
    // A type without a file name of its own throws instead of falling back to a general name.
    EXPECT_THROW(w.ObterNomeArquivo(T::teConcFinanceira), EventoException);
}

TEST(EventoNFeModelo, OrgaoDescricoesECondicoesDeUso)
{
    TInfEvento e;
    e.chNFe = chaveDe(55, 1);
    // With cOrgao at zero the state comes from the first two digits of the key, 35. A value set by
    // hand, 91 below, wins over the key.
    EXPECT_EQ(e.getcOrgao(), 35);
    e.cOrgao = 91;
    EXPECT_EQ(e.getcOrgao(), 91);
    e.cOrgao = 0;
    // Here the prefix is not removed, unlike in the Id: the text starts with letters, so no state
    // is found and the result is 0. An empty key also gives 0 and does not throw.
    e.chNFe = QStringLiteral("NFe") + chaveDe(55, 1);
    EXPECT_EQ(e.getcOrgao(), 0);
    e.chNFe.clear();
    EXPECT_EQ(e.getcOrgao(), 0);

    TDetEvento d;
    // An empty text stands for the standard conditions of use; any other is kept as given.
    d.setxCondUso(QString());
    EXPECT_EQ(d.xCondUso(), TDetEvento::kCondUsoCCe);
    d.setxCondUso(QStringLiteral("outro texto"));
    EXPECT_EQ(d.xCondUso(), QStringLiteral("outro texto"));

    // The description for the XML and the one for display are separate and may differ for the same
    // type. For a type without one, the first is empty and the second says so in words.
    EXPECT_EQ(TInfEvento::DescricaoEventoXML(T::teCancGenerico), QStringLiteral("Cancelamento de Evento"));
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(T::teCancGenerico), QStringLiteral("Evento de Cancelamento"));
    EXPECT_EQ(TInfEvento::DescricaoEventoXML(T::teVinculoPgto), QString());
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(T::teVinculoPgto), QStringLiteral("Não Definido"));
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(T::teCCe), QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"));
    e.tpEvento = T::teCTeAutorizado;
    // An event type with no usable code still gives a text: six zeros here, and -99999 for the
    // unmapped one. Neither case throws.
    EXPECT_EQ(e.getTipoEvento(), QStringLiteral("000000"));
    e.tpEvento = T::teNaoMapeado;
    EXPECT_EQ(e.getTipoEvento(), QStringLiteral("-99999"));
}

// ---------------------------------------------------------------- answer reader

TEST(RetEventoNFe, LoteComDoisResultados)
{
    const QString xml =
        QStringLiteral(
            "<retEnvEvento versao=\"1.00\" xmlns=\"%1\"><idLote>42</idLote><tpAmb>2</tpAmb><verAplic>SP_1</verAplic>"
            "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo>"
            "<retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000001\"><tpAmb>2</tpAmb><verAplic>SP_1</verAplic>"
            "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>%2</chNFe>"
            "<tpEvento>110110</tpEvento><nSeqEvento>2</nSeqEvento><CPFDest>52998224725</CPFDest>"
            "<dhRegEvento>2026-03-05T14:07:10-03:00</dhRegEvento><nProt>135260000000001</nProt>"
            "<chNFePend>A</chNFePend><chNFePend>B</chNFePend><chNFePend>C</chNFePend></infEvento></retEvento>"
            "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><cOrgao>35</cOrgao>"
            "<cStat>573</cStat><xMotivo>Rejeição: Duplicidade de Evento</xMotivo><chNFe>%2</chNFe>"
            "<dhRegEvento>2026-03-05T14:07:11-03:00</dhRegEvento></infEvento></retEvento></retEnvEvento>")
            .arg(kNs, chaveDe(55, 1));
    TRetEventoNFe r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    // The batch's own status is 128, while each result has its own (135 and 573 below), so a
    // processed batch says nothing about whether an event was registered.
    EXPECT_EQ(r.idLote, 42);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.tpAmb, TFiscTipoAmbiente::taHomologacao);
    ASSERT_EQ(r.retEvento.Count(), 2);
    const TRetInfEvento& a = r.retEvento.Items(0).RetInfEvento;
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(a.nProt, QStringLiteral("135260000000001"));
    EXPECT_EQ(a.tpEvento, T::teCCe);
    EXPECT_EQ(a.nSeqEvento, 2);
    // The answer carries CPFDest, and the reader stores it in the same field that serves for a
    // CNPJ.
    EXPECT_EQ(a.CNPJDest, QStringLiteral("52998224725"));
    // A QDateTime built from a date and a time alone is local time. Outside -03:00 this holds only
    // if the reader keeps the clock time as written and drops the offset.
    EXPECT_EQ(a.dhRegEvento, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 10)));
    ASSERT_EQ(a.chNFePend.Count(), 3);
    EXPECT_EQ(a.chNFePend.Items(2).ChavePend, QStringLiteral("C"));
    // The stored text is the infEvento element itself, without its retEvento wrapper.
    EXPECT_TRUE(a.XML.startsWith(QStringLiteral("<infEvento Id=\"ID135260000000001\">"))) << a.XML.toStdString();
    const TRetInfEvento& b = r.retEvento.Items(1).RetInfEvento;
    EXPECT_EQ(b.cStat, 573);
    EXPECT_TRUE(b.nProt.isEmpty());
    // The second result has no tpEvento, and the type must then be the unmapped one, not a real
    // type taken by default.
    EXPECT_EQ(b.tpEvento, T::teNaoMapeado);
}

TEST(RetEventoNFe, EventoProcessadoECartaSemCondicoes)
{
    const QString xml =
        QStringLiteral(
            "<procEventoNFe versao=\"1.00\" xmlns=\"%1\"><evento versao=\"1.00\"><infEvento Id=\"ID110110%2\">"
            "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%3</chNFe>"
            "<dhEvento>2026-03-05T14:07:09-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento>"
            "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
            "<xCorrecao>Correcao do endereco</xCorrecao></detEvento></infEvento></evento>"
            "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
            "<cStat>135</cStat><xMotivo>ok</xMotivo><dhRegEvento>2026-03-05T14:07:10-03:00</dhRegEvento>"
            "<nProt>135260000000001</nProt></infEvento></retEvento></procEventoNFe>")
            .arg(kNs, chaveDe(55, 1) + QStringLiteral("01"), chaveDe(55, 1));
    TRetEventoNFe r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("1.00"));
    // Status 135 belongs to the result inside retEvento. A processed event has no batch around it,
    // so the outer status and batch number stay at zero.
    EXPECT_EQ(r.cStat, 0);
    EXPECT_EQ(r.idLote, 0);
    EXPECT_EQ(r.InfEvento.tpEvento, T::teCCe);
    EXPECT_EQ(r.InfEvento.chNFe, chaveDe(55, 1));
    EXPECT_EQ(r.InfEvento.detEvento.xCorrecao, QStringLiteral("Correcao do endereco"));
    // The text has no conditions of use, and the event still ends up with the standard ones.
    EXPECT_EQ(r.InfEvento.detEvento.xCondUso(), TDetEvento::kCondUsoCCe);
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.retEvento.Items(0).RetInfEvento.nProt, QStringLiteral("135260000000001"));
}

// The item number of a group: its own nItem attribute, else its position.
TEST(RetEventoNFe, NumeroDoItemPeloAtributoOuPelaPosicao)
{
    // Builds a minimal event of the given type around the groups and reads it. The check inside is
    // an EXPECT because a fatal assertion can't be used in a function that returns a value.
    const auto ler = [](const QString& tipo, const QString& grupos) {
        auto r = std::make_unique<TRetEventoNFe>();
        r->XmlRetorno =
            QStringLiteral("<evento versao=\"1.00\" xmlns=\"%1\"><infEvento Id=\"x\"><tpEvento>%2</tpEvento>"
                           "<detEvento versao=\"1.00\">%3</detEvento></infEvento></evento>")
                .arg(kNs, tipo, grupos);
        EXPECT_TRUE(r->LerXml());
        return r;
    };
    // The slot in the opening tag takes either the whole nItem attribute or nothing.
    const QString g =
        QStringLiteral("<gConsumo%1><vIBS>1.50</vIBS><vCBS>2.00</vCBS><gControleEstoque><qConsumo>3.0000</qConsumo>"
                       "<uConsumo>UN</uConsumo></gControleEstoque></gConsumo>");
    auto r =
        ler(QStringLiteral("211120"), g.arg(QStringLiteral(" nItem=\"5\"")) + g.arg(QStringLiteral(" nItem=\"7\"")));
    ASSERT_EQ(r->InfEvento.detEvento.gConsumo.Count(), 2);
    // Numbers 5 and 7 can't be confused with the positions 1 and 2.
    EXPECT_EQ(r->InfEvento.detEvento.gConsumo.Items(0).nItem, 5);
    EXPECT_EQ(r->InfEvento.detEvento.gConsumo.Items(1).nItem, 7);
    EXPECT_DOUBLE_EQ(r->InfEvento.detEvento.gConsumo.Items(1).vIBS, 1.5);
    EXPECT_DOUBLE_EQ(r->InfEvento.detEvento.gConsumo.Items(1).gControleEstoque.qConsumo, 3);

    r = ler(QStringLiteral("211120"), g.arg(QString()) + g.arg(QString()));
    ASSERT_EQ(r->InfEvento.detEvento.gConsumo.Count(), 2);
    // Without the attribute the position counts from one, so the second group is item 2.
    EXPECT_EQ(r->InfEvento.detEvento.gConsumo.Items(1).nItem, 2);

    // The free-trade-zone import reads its gConsumo into its own list.
    r = ler(QStringLiteral("112120"),
            QStringLiteral("<gConsumo nItem=\"1\"><vIBS>1</vIBS><vCBS>2</vCBS><gControleEstoque><qtde>3</qtde>"
                           "<unidade>UN</unidade></gControleEstoque></gConsumo>"));
    // The element name is the same as in type 211120; the event type decides which list receives
    // it, and the other stays empty.
    EXPECT_EQ(r->InfEvento.detEvento.gConsumo.Count(), 0);
    ASSERT_EQ(r->InfEvento.detEvento.gConsumoZFM.Count(), 1);
    EXPECT_EQ(r->InfEvento.detEvento.gConsumoZFM.Items(0).gControleEstoque.unidade, QStringLiteral("UN"));
}

TEST(RetEventoNFe, FalhasDaLeitura)
{
    TRetEventoNFe vazio;
    // No text at all is a failed reading, reported by the result and not by an exception.
    EXPECT_FALSE(vazio.LerXml());

    TRetEventoNFe quebrado;
    // The root is never closed, so the reading fails although the status inside it is complete.
    quebrado.XmlRetorno = QStringLiteral("<retEnvEvento><cStat>128</cStat>");
    EXPECT_FALSE(quebrado.LerXml());

    // A debit acceptance without its indicator stops the reading; what came before stays.
    TRetEventoNFe aceite;
    aceite.XmlRetorno =
        QStringLiteral("<evento xmlns=\"%1\"><infEvento Id=\"x\"><chNFe>%2</chNFe><tpEvento>211128</tpEvento>"
                       "<detEvento versao=\"1.00\"><verAplic>1</verAplic></detEvento></infEvento></evento>")
            .arg(kNs, chaveDe(55, 1));
    EXPECT_FALSE(aceite.LerXml());
    // Filled fields are therefore no sign of success: a caller must look at the result of LerXml
    // before using them.
    EXPECT_EQ(aceite.InfEvento.chNFe, chaveDe(55, 1));
    EXPECT_EQ(aceite.InfEvento.detEvento.verAplic, QStringLiteral("1"));

    TRetEventoNFe outro;
    outro.XmlRetorno = QStringLiteral("<outraCoisa/>");
    // An unknown root in well-formed XML is not a failure: the reading succeeds and leaves the
    // results empty, so a caller must also check that there is something to use.
    EXPECT_TRUE(outro.LerXml());
    EXPECT_EQ(outro.retEvento.Count(), 0);
}
