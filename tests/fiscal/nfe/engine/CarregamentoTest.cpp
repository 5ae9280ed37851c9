/*
 * Loads document texts into the collection from a string, a file and a stream, and checks which
 * notes result and which texts are refused. One engine writes the sources, mostly through texto,
 * and another loads them, so a note can be right only by what its text carries. Loading appends in
 * the order of the text, and a refused text must leave the count as it was. The last cases read
 * the refusal messages themselves, which have to say where and why.
 */
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The text of a fixture written by a fresh engine (signed when asked), without declaration.
QString texto(nfemotor::Motor& m, void (*fixture)(TNFe&), int numero, bool assinar, bool processada = false)
{
    // The note stays in the caller's engine, so repeated calls accumulate there and the caller can
    // still reach it, for instance to read its key.
    NotaFiscal& n = m.nfe.NotasFiscais().Add();
    fixture(n.NFe());
    // Set before the text is generated or signed, because the key and the signature both depend on
    // the number.
    n.NFe().Ide.nNF = numero;
    if (assinar)
        n.Assinar();
    else
        n.GerarXML();
    // An authorised document is returned just as Autorizar gives it, without the cut below; the
    // caller asks for it together with signing.
    if (processada) return nfemotor::Autorizar(n);
    QString t = n.XMLOriginal();
    // Relies on the text opening with a declaration. In the 38 characters of the usual one, "?>"
    // is found at 36, and the cut starts at 38, on the document itself.
    return t.mid(t.indexOf(QLatin1String("?>")) + 2);
}

} // namespace

TEST(TNotasFiscais, LidaDeTextoGeraOsMesmosBytesEContinuaAssinada)
{
    nfemotor::Motor origem(TpcnModeloDF::moNFCe);
    // Saving is off because signing would otherwise also write the document to disk, which these
    // tests do not look at.
    origem.nfe.Configuracoes().Arquivos().SetSalvar(false);
    NotaFiscal& original = origem.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(original.NFe());
    original.Assinar();

    nfemotor::Motor destino(TpcnModeloDF::moNFCe);
    ASSERT_TRUE(destino.nfe.NotasFiscais().LoadFromString(original.XMLAssinado()));
    ASSERT_EQ(destino.nfe.NotasFiscais().Count(), 1);
    NotaFiscal& lida = destino.nfe.NotasFiscais()[0];
    EXPECT_EQ(lida.XMLAssinado(), original.XMLAssinado()); // a signed text is signed at once
    EXPECT_EQ(lida.NumID(), original.NumID());
    // The QR code sits outside infNFe, the signed element, so the signature check below would not
    // notice its loss on reading.
    EXPECT_EQ(lida.NFe().infNFeSupl.qrCode, original.NFe().infNFeSupl.qrCode);
    EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao().toStdString();
    // Done last because it writes the document again from what was read: the result must equal the
    // signed text, signature included.
    EXPECT_EQ(lida.GerarXML(), original.XMLAssinado());
}

TEST(TNotasFiscais, VariosDocumentosDeUmTextoNaOrdem)
{
    nfemotor::Motor fonte(TpcnModeloDF::moNFCe);
    fonte.nfe.Configuracoes().Arquivos().SetSalvar(false);
    // One unsigned document and one authorised, with different numbers, so that both the order and
    // the kind of each can be told after loading.
    const QString nua = texto(fonte, nfefixtures::NFCeSimplesDinheiroPix, 11, false);
    const QString processada = texto(fonte, nfefixtures::NFCeSimplesDinheiroPix, 12, true, true);
    ASSERT_TRUE(processada.startsWith(QStringLiteral("<nfeProc")));

    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    // A bare document in front of a processed one is not skipped.
    ASSERT_TRUE(m.nfe.NotasFiscais().LoadFromString(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                                                    nua + QStringLiteral("\n") + processada));
    ASSERT_EQ(m.nfe.NotasFiscais().Count(), 2);
    EXPECT_EQ(m.nfe.NotasFiscais()[0].NFe().Ide.nNF, 11);
    EXPECT_EQ(m.nfe.NotasFiscais()[1].NFe().Ide.nNF, 12);
    // The status can come only from the protocol inside nfeProc, so it shows that the wrapper was
    // read along with the document.
    EXPECT_EQ(m.nfe.NotasFiscais()[1].cStat(), 100);
    EXPECT_TRUE(m.nfe.NotasFiscais()[1].Confirmada());
    EXPECT_TRUE(m.nfe.NotasFiscais()[1].XMLOriginal().contains(QStringLiteral("</nfeProc>")));

    // An unfinished document is refused and adds nothing; the collection still holds the earlier
    // ones. A text without an NF-e is refused too.
    EXPECT_THROW((void)m.nfe.NotasFiscais().LoadFromString(QStringLiteral("<NFe xmlns=\"x\"><infNFe")),
                 EFiscNFeException);
    // Still the 11 and the 12 loaded above: the refused text neither added a note nor removed one.
    EXPECT_EQ(m.nfe.NotasFiscais().Count(), 2);
    nfemotor::Motor vazio;
    EXPECT_THROW((void)vazio.nfe.NotasFiscais().LoadFromString(QStringLiteral("<outro/>")), EFiscNFeException);
    // A text the reader refuses leaves no half-read item.
    EXPECT_THROW((void)vazio.nfe.NotasFiscais().LoadFromString(QStringLiteral("<NFe><semInf/></NFe>")), EFiscException);
    // Checked after both refusals. The second text does have an NFe element, so it gets as far as
    // the reader before failing.
    EXPECT_EQ(vazio.nfe.NotasFiscais().Count(), 0);
}

TEST(TNotasFiscais, LidaDeArquivoEDeFluxo)
{
    nfemotor::Motor fonte(TpcnModeloDF::moNFCe);
    fonte.nfe.Configuracoes().Arquivos().SetSalvar(false);
    QString tres;
    // Numbers 20, 21 and 22, joined with nothing between them: the end of one document is the sole
    // boundary.
    for (int i = 0; i < 3; ++i) tres += texto(fonte, nfefixtures::NFCeSimplesDinheiroPix, 20 + i, false);
    const QString arquivo = fonte.pasta.path() + QStringLiteral("/tres.xml");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The three bytes of the mark come before the first tag and must not be taken for loose
        // text.
        f.write("\xEF\xBB\xBF" + tres.toUtf8()); // with a byte-order mark, without declaration
    }
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    // A note already present shows that loading appends, and that the file name goes to the new
    // notes alone.
    NotaFiscal& antiga = m.nfe.NotasFiscais().Add();
    antiga.SetNomeArq(QStringLiteral("/antiga.xml"));
    ASSERT_TRUE(m.nfe.NotasFiscais().LoadFromFile(arquivo));
    ASSERT_EQ(m.nfe.NotasFiscais().Count(), 4);
    EXPECT_EQ(m.nfe.NotasFiscais()[0].NomeArq(), QStringLiteral("/antiga.xml"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(m.nfe.NotasFiscais()[i].NomeArq(), arquivo);
        // The old note holds index 0, so index 1 has number 20 and index 3 has number 22.
        EXPECT_EQ(m.nfe.NotasFiscais()[i].NFe().Ide.nNF, 19 + i);
    }

    QByteArray bytes = tres.toUtf8();
    // The buffer reads from bytes without copying it, so bytes has to outlive it.
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    b.seek(bytes.size()); // read from the start whatever the position
    nfemotor::Motor s(TpcnModeloDF::moNFCe);
    ASSERT_TRUE(s.nfe.NotasFiscais().LoadFromStream(b, true));
    EXPECT_EQ(s.nfe.NotasFiscais().Count(), 3);

    EXPECT_THROW((void)m.nfe.NotasFiscais().LoadFromFile(fonte.pasta.path() + QStringLiteral("/nao-existe.xml")),
                 EFiscException);
}

TEST(TNotasFiscais, IdentificadorDeArquivoDeForaNaoViraCaminho)
{
    nfemotor::Motor fonte(TpcnModeloDF::moNFCe);
    fonte.nfe.Configuracoes().Arquivos().SetSalvar(false);
    QString t = texto(fonte, nfefixtures::NFCeSimplesDinheiroPix, 30, false);
    // The source engine kept its note, so the exact key in the text is known and can be replaced.
    const QString chave = fonte.nfe.NotasFiscais()[0].NumID();
    t.replace(QStringLiteral("Id=\"NFe") + chave, QStringLiteral("Id=\"NFe35/../../../../tmp/fisc-x"));
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    // Loading accepts the strange identifier; the refusal belongs to saving, where the identifier
    // would become part of a file name.
    ASSERT_TRUE(m.nfe.NotasFiscais().LoadFromString(t));
    // A folder is given without a file name, so the name has to come from the identifier, and that
    // is where it is refused.
    EXPECT_EQ(testsupport::mensagemDe([&] { m.nfe.NotasFiscais().GravarXML(m.pasta.path() + QStringLiteral("/")); }),
              QStringLiteral("ID Inválido. Impossível Salvar XML"));
    // The message alone would not prove it: the file must not exist outside the folder either.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/fisc-x-nfe.xml")));
}

// The collection refuses what the reader refuses, naming the document and why; a lot with one
// damaged document adds nothing.
TEST(TNotasFiscais, RecusasDoLeitorValemParaAColecao)
{
    nfemotor::Motor fonte(TpcnModeloDF::moNFCe);
    fonte.nfe.Configuracoes().Arquivos().SetSalvar(false);
    const QString um = texto(fonte, nfefixtures::NFCeSimplesDinheiroPix, 31, false);
    const QString dois = texto(fonte, nfefixtures::NFCeSimplesDinheiroPix, 32, false);
    // 300 open elements go past the limit of 256 levels that the message has to name.
    QString fundo;
    for (int i = 0; i < 300; ++i) fundo += QStringLiteral("<x>");

    const struct
    {
        const char* nome;
        QString xml;
        QStringList motivo;
    } casos[] = {
        {"DOCTYPE antes da NFe",
         QStringLiteral("<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n") + um,
         {QStringLiteral("DOCTYPE")}},
        {"segundo documento truncado",
         um + QStringLiteral("\n") + dois.left(dois.size() / 2),
         {QStringLiteral("documento 2"), QStringLiteral("incompleto"), QStringLiteral("começa na linha 2"),
          QStringLiteral("aberto na linha 2")}},
        {"documento truncado depois da declaracao",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n") + um.left(um.indexOf(QLatin1String("<nNF>"))),
         {QStringLiteral("incompleto"), QStringLiteral("<ide> aberto na linha 3")}},
        {"lote com o segundo documento truncado",
         QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + um + dois.left(dois.size() / 2),
         {QStringLiteral("incompleto")}},
        {"vazio", QString(), {QStringLiteral("vazio")}},
        {"so brancos", QStringLiteral("  \r\n "), {QStringLiteral("vazio")}},
        {"fundo demais", um + fundo, {QStringLiteral("documento 2"), QStringLiteral("256 níveis")}},
        {"texto solto", um + QStringLiteral(" lixo"), {QStringLiteral("texto fora de um elemento")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new engine for each case, so a count of zero cannot be disturbed by the case before.
        nfemotor::Motor m(TpcnModeloDF::moNFCe);
        QString msg;
        try {
            (void)m.nfe.NotasFiscais().LoadFromString(c.xml);
        } catch (const EFiscNFeException& e) {
            msg = e.Message();
        }
        // Holds also where the first document is whole, as in the truncated second: it is all or
        // nothing.
        EXPECT_EQ(m.nfe.NotasFiscais().Count(), 0);
        // The message stays empty if nothing was thrown, so this also catches a text that was
        // wrongly accepted.
        ASSERT_FALSE(msg.isEmpty());
        for (const QString& t : c.motivo) EXPECT_TRUE(msg.contains(t)) << msg.toStdString();
        // Raw wording of the parser and an unfilled placeholder must not reach the user.
        for (const char* cru : {"XML_PARSE_HUGE", "Premature end", "%TAGNIVEL%", "Excessive"})
            EXPECT_FALSE(msg.contains(QLatin1String(cru))) << msg.toStdString();
    }

    // A lot: its documents, in order, each keeping the namespace it inherits.
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    QString lote =
        QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote>") +
        um + dois + QStringLiteral("</enviNFe>");
    // Takes the namespace off each document, leaving it on enviNFe alone; the check on XMLOriginal
    // below shows that it is written back when a document is taken out of the lot.
    lote.replace(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"), QStringLiteral("<NFe>"));
    ASSERT_TRUE(m.nfe.NotasFiscais().LoadFromString(lote));
    ASSERT_EQ(m.nfe.NotasFiscais().Count(), 2);
    EXPECT_EQ(m.nfe.NotasFiscais()[1].NFe().Ide.nNF, 32);
    EXPECT_TRUE(m.nfe.NotasFiscais()[1].XMLOriginal().contains(
        QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">")));

    // An empty file is refused with its name and a reason.
    const QString vazio = fonte.pasta.path() + QStringLiteral("/vazio.xml");
    {
        // Opening for writing creates the file with no bytes, and the end of the block closes it
        // before it is loaded.
        QFile f(vazio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    try {
        (void)m.nfe.NotasFiscais().LoadFromFile(vazio);
        // Unlike FAIL, this does not leave the test, so the count at the end is still checked.
        ADD_FAILURE() << "arquivo vazio aceito";
    } catch (const EFiscNFeException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("vazio.xml"))) << e.Message().toStdString();
        // The colon tells the reason apart from the file name, which also contains the word.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("vazio:"))) << e.Message().toStdString();
    }
    EXPECT_EQ(m.nfe.NotasFiscais().Count(), 2);
}
