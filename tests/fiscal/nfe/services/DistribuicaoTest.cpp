// Distribution of documents against the local national environment: the request forms, the
// compressed documents unpacked and read, their names and download folders, what is saved,
// an answer without documents, and a compressed document too large to unpack.
#include "common/xml/FiscCodificacao.h"
#include "fiscal/nfe/services/NFeDistribuicao.h"
#include "tests/fiscal/nfe/services/MotorServicosTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QDir>
#include <QFileInfo>

using testsupport::SefazLocal;

namespace {

// Goes into each XML literal below and into the xmlns text handed to TDistDFeInt, so the
// documents, the requests and the expected strings all change together with it.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// The same number stands written out in procEvento (CNPJDest), in the expected requests and, with
// its punctuation, in some of the calls. Changing it here alone makes those comparisons fail.
const QString kDestinatario = QStringLiteral("29384567000190");

// Expected paths are compared as whole strings, so the character between folder and file name has
// to be the platform's own. download() converts only the folder part, and this joins the file name
// to it.
QString sep()
{
    return QString(QDir::separator());
}

// Restores the decompression limit when it goes.
struct LimiteDescompactado
{
    // The limit is set through a static member, not on an object, so it reaches the engine's own
    // readings as well. The destructor passes 0 and not the value found before: two of these must
    // not be nested, or the inner one ends the outer one's limit. Being a destructor, it also runs
    // when an ASSERT leaves the test early.
    explicit LimiteDescompactado(qint64 v) { TRetDistDFeInt::DefinirTamanhoMaximoDescompactado(v); }
    ~LimiteDescompactado() { TRetDistDFeInt::DefinirTamanhoMaximoDescompactado(0); }
};

// Several tests rest on the fixed values: vNF 2993.00 and cSitNFe 3 are read back as amount and
// situation, while xNome, CNPJ and the month of dhEmi turn up in folder names. The key is inserted
// as given, with no check, which lets a test pass one that is not made of digits.
QString resNFe(const QString& chave)
{
    return QStringLiteral("<resNFe versao=\"1.01\" xmlns=\"%1\"><chNFe>%2</chNFe><CNPJ>11222333000181</CNPJ>"
                          "<xNome>Mercado Bom Preço Ltda</xNome><IE>110042490114</IE>"
                          "<dhEmi>2026-05-04T10:30:00-03:00</dhEmi><tpNF>1</tpNF><vNF>2993.00</vNF>"
                          "<digVal>vFL68WETQ+mvj1aJAMDx+oVi928=</digVal><dhRecbto>2026-05-04T10:31:02-03:00</dhRecbto>"
                          "<nProt>135260000000101</nProt><cSitNFe>3</cSitNFe></resNFe>")
        .arg(kNs, chave);
}

// The file name expected for this summary comes from its fields: tpEvento 110111, then the key,
// then nSeqEvento 1 written as 01. There is no xNome here, and the expected event folders have no
// level for the issuer's name.
QString resEvento(const QString& chave)
{
    return QStringLiteral("<resEvento versao=\"1.01\" xmlns=\"%1\"><cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ>"
                          "<chNFe>%2</chNFe><dhEvento>2026-05-04T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                          "<nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
                          "<dhRecbto>2026-05-04T11:00:05-03:00</dhRecbto><nProt>135260000000102</nProt></resEvento>")
        .arg(kNs, chave);
}

// Holds two infEvento blocks, the event sent and the authority's return, each with its own nProt:
// 135260000000101 is the protocol being cancelled, 135260000000102 that of the event itself. They
// differ so that a reader mixing up the blocks is caught. The id is a parameter apart from the
// key, so a test can make the two disagree.
QString procEvento(const QString& id, const QString& chave)
{
    return QStringLiteral(
               "<procEventoNFe versao=\"1.00\" xmlns=\"%1\"><evento versao=\"1.00\"><infEvento Id=\"%2\">"
               "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%3</chNFe>"
               "<dhEvento>2026-05-04T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
               "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
               "<nProt>135260000000101</nProt><xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento>"
               "</evento><retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000102\"><tpAmb>2</tpAmb>"
               "<verAplic>SP_LOCAL_4.00</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
               "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>%3</chNFe><tpEvento>110111</tpEvento>"
               "<xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
               "<CNPJDest>29384567000190</CNPJDest><dhRegEvento>2026-05-04T11:00:05-03:00</dhRegEvento>"
               "<nProt>135260000000102</nProt></infEvento></retEvento></procEventoNFe>")
        .arg(kNs, id, chave);
}

struct Distribuicao : servicosteste::MotorServicos
{
    void SetUp() override
    {
        // Has to come first: the base creates the engine, and motor is still null before it.
        MotorServicos::SetUp();
        TArquivosConfNFe& a = motor->Configuracoes().Arquivos();
        // Under the fixture's temporary folder, so that the downloads vanish with it and
        // arquivos() finds them. With the three settings below, an NF-e is expected in
        // name/CNPJ/Down.
        a.DownloadDFe().PathDownload = dir.filePath("download");
        a.DownloadDFe().SepararPorNome = true;
        a.SetSepararPorCNPJ(true);
        a.SetAdicionarLiteral(true);
    }

    // An NF-e of the shop to the recipient, authorised by the local authority: its nfeProc.
    QString nfeAutorizada(QString& chave)
    {
        // A second engine issues the invoice, so that it does not enter the note list of the
        // engine under test; both talk to the same local authority. This engine ends with the
        // function, and the reference n with it, so key and XML leave as strings.
        auto fornecedor = novoMotor(TpcnModeloDF::moNFe);
        NotaFiscal& n = fornecedor->NotasFiscais().Add();
        nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
        n.NFe().Ide.nNF = 77;
        // An ASSERT cannot be used in a function that returns a value. After a failure the code
        // runs on, and the caller's check of the key's length is what stops the test.
        EXPECT_TRUE(fornecedor->Enviar(QStringLiteral("1"), false, true));
        chave = n.NumID();
        return n.XMLOriginal();
    }

    // Takes the rest of the path with forward slashes and converts the whole of it, so the tests
    // can write folders in one way on every platform.
    QString download(const QString& resto) const { return QDir::toNativeSeparators(dir.filePath("download/") + resto); }
};

} // namespace

// Needs neither engine nor authority. Each row fills a new object and compares the complete
// message, so a change in the order of the elements fails as surely as a wrong value.
TEST(TDistDFeInt, FormasDoPedido)
{
    struct Caso
    {
        const char* cnpjcpf;
        const char* ultNSU;
        const char* nsu;
        const char* chave;
        // With 0 the cUFAutor element is left out of the request; with 35 it comes right after
        // tpAmb.
        int cUFAutor;
        const char* esperado; // the text after tpAmb
    };
    const QString chave = QStringLiteral("35260511222333000181550010000000771407182637");
    // The rows fix how the identifier is written once its punctuation is gone: 123.456.789-09
    // leaves 11 digits and becomes a CPF, 123 is padded to 11 as a CPF, while the 12 digits of
    // 938456700019 already count as a CNPJ and are padded to 14. NSUs are padded to 15 digits, so
    // 123 gives 000000000000123, and a text such as abc counts as zero. The key is escaped for
    // XML.
    const Caso casos[] = {
        {"29384567000190", "123", "", "", 35,
         "<cUFAutor>35</cUFAutor><CNPJ>29384567000190</CNPJ><distNSU><ultNSU>000000000000123</ultNSU></distNSU>"},
        // NSU wins over the key; the key over the last NSU.
        {"29384567000190", "5", "77", "3526...", 0,
         "<CNPJ>29384567000190</CNPJ><consNSU><NSU>000000000000077</NSU></consNSU>"},
        {"29.384.567/0001-90", "", "", "KEY", 0,
         "<CNPJ>29384567000190</CNPJ><consChNFe><chNFe>KEY</chNFe></consChNFe>"},
        {"123.456.789-09", "", "", "", 0, "<CPF>12345678909</CPF><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
        {"938456700019", "", "", "", 0,
         "<CNPJ>00938456700019</CNPJ><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
        {"123", "", "", "", 0, "<CPF>00000000123</CPF><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
        {"", "", "987654321012345", "", 0, "<CPF></CPF><consNSU><NSU>987654321012345</NSU></consNSU>"},
        {"29384567000190", "abc", "", "", 0,
         "<CNPJ>29384567000190</CNPJ><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
        {"29384567000190", "", "", "a<b&c", 0,
         "<CNPJ>29384567000190</CNPJ><consChNFe><chNFe>a&lt;b&amp;c</chNFe></consChNFe>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        // The names given here come back in the output: nfeDadosMsg wraps the request, and
        // consChNFe and chNFe are the group and the element of the query by key.
        TDistDFeInt d(QStringLiteral("1.01"), QStringLiteral("xmlns=\"%1\"").arg(kNs), QStringLiteral("nfeDadosMsg"),
                      QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
        d.tpAmb = TFiscTipoAmbiente::taHomologacao;
        d.CNPJCPF = QString::fromUtf8(c.cnpjcpf);
        d.ultNSU = QString::fromUtf8(c.ultNSU);
        d.NSU = QString::fromUtf8(c.nsu);
        d.Chave = QString::fromUtf8(c.chave);
        d.cUFAutor = c.cUFAutor;
        EXPECT_EQ(d.GerarXML(),
                  QStringLiteral("<nfeDadosMsg><distDFeInt xmlns=\"%1\" versao=\"1.01\"><tpAmb>2</tpAmb>").arg(kNs) +
                      QString::fromUtf8(c.esperado) + QStringLiteral("</distDFeInt></nfeDadosMsg>"));
    }
    Q_UNUSED(chave);
}

TEST(TRetDistDFeInt, DescompactaGZipZLibEZipAteOLimite)
{
    // 8 + 1000 + 9 = 1017 bytes. The limit tests below work with exactly this size, and the long
    // run of one letter makes the compressed form much shorter than the text.
    const QByteArray texto = QByteArray("<resNFe>") + QByteArray(1000, 'x') + QByteArray("</resNFe>");
    // zlib stream and a zip archive are told apart by their first bytes.
    const QByteArray gz = FiscCodificacao::CompactarGZip(texto);
    EXPECT_EQ(TRetDistDFeInt::Descompactar(QString::fromLatin1(gz.toBase64())), texto);
    // Without the cut the data would begin with Qt's length field and not with the zlib header by
    // which the format is recognised. The zip form is exercised in
    // QuatroEsquemasNomeadosESalvosNasPastas, through the authority.
    const QByteArray zlib = qCompress(texto).mid(4); // Qt's form: 4 bytes of size, then zlib
    EXPECT_EQ(TRetDistDFeInt::Descompactar(QString::fromLatin1(zlib.toBase64())), texto);

    {
        // The limit is inclusive: 1017 bytes pass under a limit of 1017. The block ends this limit
        // before the next one is set.
        LimiteDescompactado limite(texto.size());
        EXPECT_EQ(TRetDistDFeInt::Descompactar(QString::fromLatin1(gz.toBase64())), texto);
    }
    {
        // One byte less, 1016, is enough for a refusal, and the message names the limit, not the
        // size of the document.
        LimiteDescompactado limite(texto.size() - 1);
        const QString msg =
            testsupport::mensagemDe([&] { TRetDistDFeInt::Descompactar(QString::fromLatin1(gz.toBase64())); });
        EXPECT_EQ(msg,
                  QStringLiteral("Documento descompactado excede o tamanho máximo de %1 bytes.").arg(texto.size() - 1));
    }
    // Input that cannot be unpacked has to raise the exception; a quiet empty result would go on
    // to the XML reader as if it were a document.
    for (const char* ruim : {"não é base64!", "QUJD", ""}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(TRetDistDFeInt::Descompactar(QString::fromUtf8(ruim)), EFiscDFeException);
    }
    // A gzip stream cut short.
    EXPECT_THROW(TRetDistDFeInt::Descompactar(QString::fromLatin1(gz.left(gz.size() / 2).toBase64())),
                 EFiscDFeException);
}

TEST_F(Distribuicao, QuatroEsquemasNomeadosESalvosNasPastas)
{
    QString chave;
    const QString proc = nfeAutorizada(chave);
    // Everything below is built on this key, so the test stops here if the invoice was not
    // authorised.
    ASSERT_EQ(chave.size(), 44);
    // ID, the event type 110111, the 44 digits of the key and the sequence 01. The expected file
    // names repeat it without the letters ID.
    const QString idEvento = QStringLiteral("ID110111") + chave + QStringLiteral("01");
    // The order of these four calls sets the NSUs 1 to 4, and with them the positions 0 to 3 in
    // docZip and in the list of files. Between them they also cover the compressed forms the
    // reader has to tell apart.
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chave));
    sefaz.distribuir(QStringLiteral("resEvento_v1.01.xsd"), resEvento(chave), SefazLocal::Compactacao::ZLib);
    sefaz.distribuir(QStringLiteral("procNFe_v4.00.xsd"), proc, SefazLocal::Compactacao::Zip);
    sefaz.distribuir(QStringLiteral("procEventoNFe_v1.00.xsd"), procEvento(idEvento, chave));
    // Without it the two events would be named but not written, and reading their files further
    // down would give empty text.
    motor->Configuracoes().Arquivos().SetSalvarEvento(true);

    ASSERT_TRUE(motor->DistribuicaoDFePorUltNSU(35, QStringLiteral("29.384.567/0001-90"), QStringLiteral("0")));
    // Both references lead into the engine's service, which is filled again by the next
    // distribution call, so they describe the latest answer only.
    TDistribuicaoDFe& d = motor->WebServices().DistribuicaoDFe();
    const TRetDistDFeInt& r = d.retDistDFeInt();
    EXPECT_EQ(r.cStat, 138);
    // Four documents were distributed and all came in one answer, so the last NSU read equals the
    // highest one available.
    EXPECT_EQ(r.ultNSU, QStringLiteral("000000000000004"));
    EXPECT_EQ(r.maxNSU, QStringLiteral("000000000000004"));
    ASSERT_EQ(r.docZip.Count(), 4);
    EXPECT_EQ(d.URL(), sefaz.url(SefazLocal::Servico::DistribuicaoDFe));
    EXPECT_EQ(d.SoapAction(), SefazLocal::soapActionDe(SefazLocal::Servico::DistribuicaoDFe));

    // The request: the recipient's CNPJ and the form by last NSU, valid in the official schema.
    const auto reqs = sefaz.requisicoes();
    // The last request is the distribution; the ones before it belong to the authorisation of the
    // invoice. The list is kept in a variable of its own so that this reference stays valid.
    const auto& req = reqs.back();
    EXPECT_EQ(req.servico, SefazLocal::Servico::DistribuicaoDFe);
    EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<cUFAutor>35</cUFAutor><CNPJ>29384567000190</CNPJ><distNSU>"
                                                     "<ultNSU>000000000000000</ultNSU></distNSU>")))
        << req.mensagem.toStdString();
    EXPECT_TRUE(req.envelope.contains(QStringLiteral("<nfeDistDFeInteresse xmlns=")));
    EXPECT_FALSE(req.envelope.contains(QStringLiteral(":Header>")));
    requisicoesValidas();
    // The authority's answer is one the official schema accepts.
    {
        // The answer is checked apart from the engine, since requisicoesValidas() looks only at
        // the requests.
        auto ssl = testsupport::fachadaOpenSSL();
        ssl->SetSSLXmlSignLib(xsLibXml2);
        QString erro;
        EXPECT_TRUE(ssl->Validar(req.resposta,
                                 QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/retDistDFeInt_v1.01.xsd"), erro))
            << erro.toStdString();
    }

    // What was read of each document.
    const TdocZipCollectionItem& res = r.docZip.Items(0);
    EXPECT_EQ(res.schema, TSchemaDFe::schresNFe);
    EXPECT_EQ(res.NSU, QStringLiteral("000000000000001"));
    EXPECT_EQ(res.resDFe.chDFe, chave);
    EXPECT_EQ(res.resDFe.vNF, Currency::fromInt(2993));
    EXPECT_EQ(res.resDFe.cSitDFe, TSituacaoDFe::snCancelado);
    // The expected time has no offset: it is the 10:30 written in dhEmi, without its -03:00.
    EXPECT_EQ(res.resDFe.dhEmi, QDateTime(QDate(2026, 5, 4), QTime(10, 30)));
    const TdocZipCollectionItem& rev = r.docZip.Items(1);
    EXPECT_EQ(rev.schema, TSchemaDFe::schresEvento);
    EXPECT_EQ(rev.resEvento.tpEvento, TFiscTipoEvento::teCancelamento);
    EXPECT_EQ(rev.resEvento.nSeqEvento, 1);
    // The complete document fills the same resDFe as a summary does. Its protocol number is given
    // by the authority during the run, so the test asks only that there is one.
    const TdocZipCollectionItem& nfe = r.docZip.Items(2);
    EXPECT_EQ(nfe.schema, TSchemaDFe::schprocNFe);
    EXPECT_EQ(nfe.resDFe.chDFe, chave);
    EXPECT_EQ(nfe.resDFe.CNPJCPF, nfefixtures::kCNPJEmitente);
    EXPECT_EQ(nfe.resDFe.tpNF, TTipoNFe::tnSaida);
    EXPECT_FALSE(nfe.resDFe.nProt.isEmpty());
    EXPECT_EQ(nfe.resDFe.cSitDFe, TSituacaoDFe::snAutorizado);
    const TdocZipCollectionItem& pev = r.docZip.Items(3);
    EXPECT_EQ(pev.procEvento.Id, idEvento);
    EXPECT_EQ(pev.procEvento.detEvento.xJust, QStringLiteral("Pedido cancelado pelo cliente"));
    EXPECT_EQ(pev.procEvento.detEvento.nProt, QStringLiteral("135260000000101"));
    EXPECT_EQ(pev.procEvento.RetinfEvento.cStat, 135);
    EXPECT_EQ(pev.procEvento.RetinfEvento.nProt, QStringLiteral("135260000000102"));
    EXPECT_EQ(pev.procEvento.RetinfEvento.CNPJDest, kDestinatario);

    // Names and folders, with the platform's separator.
    // The summary names the issuer as the authority wrote it; the document as the writer did
    // (without accents): only letters and digits of the name make the folder.
    const QString pastaRes = download(QStringLiteral("MercadoBomPreoLtda/11222333000181/Down"));
    // In "Mercado Bom Preço Ltda" the spaces and the ç drop out, which leaves MercadoBomPreoLtda;
    // written as "Preco" the name keeps its c. One issuer thus gets two folders, depending on
    // which document names it.
    const QString pastaDoc = download(QStringLiteral("MercadoBomPrecoLtda/11222333000181/Down"));
    const QString pastaEv = download(QStringLiteral("11222333000181/Evento/110111"));
    // In the order of docZip, with a suffix for each schema. The two events share a folder and the
    // start of their names, and only the suffix keeps one from overwriting the other.
    const QStringList esperados = {
        pastaRes + sep() + chave + QStringLiteral("-resNFe.xml"),
        pastaEv + sep() + QStringLiteral("110111") + chave + QStringLiteral("01-resEventoNFe.xml"),
        pastaDoc + sep() + chave + QStringLiteral("-nfe.xml"),
        pastaEv + sep() + QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml"),
    };
    EXPECT_EQ(d.ListaArqs(), esperados);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.docZip.Items(i).NomeArq, esperados.at(i));
        // Saved as decoded, behind the UTF-8 declaration.
        const QString salvo = lerArquivo(esperados.at(i));
        EXPECT_TRUE(salvo.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))) << i;
        // The XML field already includes the declaration, so file and field must be equal
        // character by character.
        EXPECT_EQ(salvo, r.docZip.Items(i).XML) << i;
    }
    // The protocol shows that the whole nfeProc was saved under the -nfe.xml name, not just the
    // NFe inside it.
    EXPECT_TRUE(lerArquivo(esperados.at(2)).contains(QStringLiteral("<protNFe")));
    // After a batch, NomeArq holds the name of the last document.
    EXPECT_EQ(d.NomeArq(), esperados.at(3));
}

TEST_F(Distribuicao, EventosSoSalvosComSalvarEvento)
{
    const QString chave = QStringLiteral("35260511222333000181550010000000771407182637");
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chave));
    sefaz.distribuir(QStringLiteral("resEvento_v1.01.xsd"), resEvento(chave));
    motor->Configuracoes().Arquivos().SetSalvarEvento(false);
    ASSERT_TRUE(motor->DistribuicaoDFePorUltNSU(35, kDestinatario, QString()));
    // A copy, because the second call below replaces the service's list and its names are still
    // needed for comparison.
    const QStringList l = motor->WebServices().DistribuicaoDFe().ListaArqs();
    // Both documents are listed although only the summary of the NF-e is written: a name in the
    // list does not prove that the file exists.
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(l.at(0)));
    EXPECT_FALSE(QFileInfo::exists(l.at(1)));

    // Saving off: named, nothing written.
    QDir(dir.filePath("download")).removeRecursively();
    // The folder was removed first; otherwise the file of the first call would still be there and
    // the check for its absence would say nothing about this setting.
    motor->Configuracoes().Arquivos().SetSalvar(false);
    // The query by NSU brings only the document with that number, so the list falls from two names
    // to one, the same name as before.
    ASSERT_TRUE(motor->DistribuicaoDFePorNSU(35, kDestinatario, QStringLiteral("1")));
    EXPECT_EQ(motor->WebServices().DistribuicaoDFe().ListaArqs(), QStringList{l.at(0)});
    EXPECT_FALSE(QFileInfo::exists(l.at(0)));
    EXPECT_TRUE(sefaz.requisicoes().back().mensagem.contains(QStringLiteral("<consNSU><NSU>000000000000001</NSU>")));
}

TEST_F(Distribuicao, NenhumDocumento137)
{
    // Finding nothing is not an error: status 137 still makes the call return true, unlike the
    // refusal at the end of this test, which raises an exception.
    ASSERT_TRUE(motor->DistribuicaoDFePorUltNSU(35, kDestinatario, QStringLiteral("0")));
    TDistribuicaoDFe& d = motor->WebServices().DistribuicaoDFe();
    EXPECT_EQ(d.retDistDFeInt().cStat, 137);
    EXPECT_EQ(d.retDistDFeInt().docZip.Count(), 0);
    EXPECT_TRUE(d.ListaArqs().isEmpty());
    EXPECT_EQ(d.Msg(), QStringLiteral("Nenhum documento localizado"));
    // The answer is logged with its NSUs.
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Status Código: 137 \r\n")));
    // The lines are joined before the search, so it does not matter how the engine splits its log
    // between calls. The line ending is part of what is checked.
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Último NSU: 000000000000000 \r\n")));

    // A refusal is reported with the authority's reason.
    SefazLocal::Roteiro recusa;
    recusa.cStat = 656;
    recusa.xMotivo = QStringLiteral("Rejeição: Consumo Indevido");
    // Has to be set before the call it is meant for. The whole message of the exception is then
    // the xMotivo given here.
    sefaz.programar(SefazLocal::Servico::DistribuicaoDFe, recusa);
    EXPECT_EQ(testsupport::mensagemDe([&] { motor->DistribuicaoDFePorUltNSU(35, kDestinatario, QStringLiteral("0")); }),
              QStringLiteral("Rejeição: Consumo Indevido"));
}

TEST_F(Distribuicao, DocumentoAlemDoLimiteRecusado)
{
    // 256 * 1024 = 262144, the number that the expected message spells out; the two must be
    // changed together.
    LimiteDescompactado limite(256 * 1024);
    const QString chave = QStringLiteral("35260511222333000181550010000000771407182637");
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chave));
    // A few kilobytes that unpack to 4 MB.
    const QByteArray bomba = FiscCodificacao::CompactarGZip(QByteArray(4 * 1024 * 1024, ' '));
    // The packed data stays below 64 KB and so well under the limit, while its content is sixteen
    // times the limit. Only the unpacked size can be the cause of the refusal.
    ASSERT_LT(bomba.size(), 64 * 1024);
    // Takes bytes that are already compressed, where distribuir takes the text. The NSU it returns
    // is needed for the message below.
    const QString nsuBomba = sefaz.distribuirDados(QStringLiteral("resNFe_v1.01.xsd"), bomba);
    sefaz.distribuir(QStringLiteral("resEvento_v1.01.xsd"), resEvento(chave));

    const QString msg =
        testsupport::mensagemDe([&] { motor->DistribuicaoDFePorUltNSU(35, kDestinatario, QStringLiteral("0")); });
    EXPECT_EQ(msg, QStringLiteral("Falha na leitura dos documentos distribuídos: NSU ") + nsuBomba +
                       QStringLiteral(": Documento descompactado excede o tamanho máximo de 262144 bytes."));
    TDistribuicaoDFe& d = motor->WebServices().DistribuicaoDFe();
    // The document before it was read and saved; nothing after it was taken.
    ASSERT_EQ(d.retDistDFeInt().docZip.Count(), 2);
    // The refused document keeps its place in docZip but has no XML: two entries out of three, the
    // first complete, the second empty. Code that walks the collection after a failure has to
    // expect this.
    EXPECT_TRUE(d.retDistDFeInt().docZip.Items(1).XML.isEmpty());
    ASSERT_EQ(d.ListaArqs().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(d.ListaArqs().at(0)));
}

TEST_F(Distribuicao, NomesSoDeDigitos)
{
    // Switched on so that the setting cannot be the reason why the event below is not written.
    motor->Configuracoes().Arquivos().SetSalvarEvento(true);
    // Identifiers of downloaded documents that would name another folder or file.
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(QStringLiteral("../../../../tmp/invasor")));
    // Here the Id holds the path parts and the key is merely short, while in the summary above it
    // is the key itself that holds them.
    sefaz.distribuir(QStringLiteral("procEventoNFe_v1.00.xsd"),
                     procEvento(QStringLiteral("ID11/../../../x"), QStringLiteral("3526")));
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"),
                     resNFe(QStringLiteral("35260511222333000181550010000000771407182637")));
    ASSERT_TRUE(motor->DistribuicaoDFePorUltNSU(35, kDestinatario, QStringLiteral("0")));
    TDistribuicaoDFe& d = motor->WebServices().DistribuicaoDFe();
    ASSERT_EQ(d.retDistDFeInt().docZip.Count(), 3);
    // The call succeeds and all three documents are read, but only the one with a proper key gets
    // a file. The list is then shorter than docZip, so positions in one do not match positions in
    // the other.
    ASSERT_EQ(d.ListaArqs().size(), 1);
    EXPECT_TRUE(
        d.ListaArqs().at(0).endsWith(QStringLiteral("35260511222333000181550010000000771407182637-resNFe.xml")));
    // Only that one file was written, inside the download folder.
    int n = 0;
    // Searches by content, not by name, since a misplaced file could have any name.
    for (const auto& [nome, texto] : arquivos())
        if (texto.contains(QStringLiteral("<resNFe")) || texto.contains(QStringLiteral("<procEventoNFe"))) {
            ++n;
            EXPECT_TRUE(nome.startsWith(dir.filePath("download"))) << nome.toStdString();
        }
    EXPECT_EQ(n, 1);
    // The walk above sees only the temporary folder, so a place outside it needs a check of its
    // own.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/invasor-resNFe.xml")));
}

TEST_F(Distribuicao, PorChaveEnviaConsChNFe)
{
    const QString chave = QStringLiteral("35260511222333000181550010000000771407182637");
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chave));
    // The 0 stands for no state: the request must then leave out cUFAutor, which is checked below,
    // and still pass the schema.
    ASSERT_TRUE(motor->DistribuicaoDFePorChaveNFe(0, kDestinatario, chave));
    const auto req = sefaz.requisicoes().back();
    EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<CNPJ>29384567000190</CNPJ><consChNFe><chNFe>") + chave))
        << req.mensagem.toStdString();
    EXPECT_FALSE(req.mensagem.contains(QStringLiteral("cUFAutor")));
    EXPECT_EQ(motor->WebServices().DistribuicaoDFe().retDistDFeInt().docZip.Count(), 1);
    requisicoesValidas();
}

TEST_F(Distribuicao, RespostaLidaDeArquivoSalvaOsDocumentos)
{
    const QString chave = QStringLiteral("35260511222333000181550010000000771407182637");
    // The same valid content serves both docZip entries of the answer, so only the schema name of
    // the second one can make the reading fail.
    const QByteArray gz = FiscCodificacao::CompactarGZip(resNFe(chave).toUtf8());
    const QString resposta =
        QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"%1\"><tpAmb>2</tpAmb><verAplic>1.0</verAplic>"
                       "<cStat>138</cStat><xMotivo>Documento localizado</xMotivo><dhResp>2026-05-04T12:00:00-03:00"
                       "</dhResp><ultNSU>000000000000009</ultNSU><maxNSU>000000000000009</maxNSU><loteDistDFeInt>"
                       "<docZip NSU=\"000000000000009\" schema=\"resNFe_v1.01.xsd\">%2</docZip>"
                       "<docZip NSU=\"000000000000010\" schema=\"resCCe_v1.00.xsd\">%2</docZip></loteDistDFeInt>"
                       "</retDistDFeInt>")
            .arg(kNs, QString::fromLatin1(gz.toBase64()));
    QFile f(dir.filePath("resposta.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(resposta.toUtf8());
    f.close();

    // Built by hand on the engine's settings, without any request. It takes a plain pointer to the
    // engine, which has to outlive it.
    TRetDistDFeInt r(motor.get(), QStringLiteral("NFe"));
    // An unknown schema stops the reading; what was read before it stays and is saved.
    EXPECT_FALSE(r.LerXMLFromFile(f.fileName(), QStringLiteral("NFe")));
    // The failure is reported through the return value and Erro, not by an exception. The name in
    // the message is sch plus the part of the schema before the underscore: resCCe_v1.00.xsd gives
    // schresCCe.
    EXPECT_EQ(r.Erro, QStringLiteral("\"schresCCe\" não é um valor TSchemaDFe válido."));
    EXPECT_EQ(r.cStat, 138);
    // As with a document over the limit, the entry at which the reading stopped is counted too.
    ASSERT_EQ(r.docZip.Count(), 2);
    const QString nome = r.docZip.Items(0).NomeArq;
    EXPECT_TRUE(nome.endsWith(sep() + chave + QStringLiteral("-resNFe.xml"))) << nome.toStdString();
    EXPECT_TRUE(lerArquivo(nome).contains(QStringLiteral("<resNFe")));

    // Read again with an answer without documents: none of the earlier ones is left.
    r.XmlRetorno = QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"%1\"><tpAmb>2</tpAmb><cStat>137</cStat>"
                                  "<xMotivo>Nenhum documento localizado</xMotivo></retDistDFeInt>")
                       .arg(kNs);
    // Reads the text in XmlRetorno, with no file involved, on the same object as before: the
    // entries of the first reading would show up here if they were not cleared.
    EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 137);
    EXPECT_EQ(r.docZip.Count(), 0);
}

TEST_F(Distribuicao, PedidoForaDoSchemaRecusadoPeloAutorizador)
{
    // A 14-character identifier with a letter is written as CNPJ; the authority refuses it.
    const QString msg = testsupport::mensagemDe(
        [&] { motor->DistribuicaoDFePorUltNSU(35, QStringLiteral("2938456700019x"), QStringLiteral("0")); });
    // Thirteen digits and a letter make 14 characters, so the value goes out as a CNPJ with the
    // letter in upper case. It is the authority, in the strict mode set by the fixture, that finds
    // the error. requisicoesValidas() must not be called here, since this request is meant to fail
    // the schema.
    EXPECT_EQ(msg, SefazLocal::motivo(215));
    const auto req = sefaz.requisicoes().back();
    EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<CNPJ>2938456700019X</CNPJ>")));
    EXPECT_FALSE(req.errosSchema.isEmpty());
}

TEST_F(Distribuicao, PastasPorDataDeEmissaoOuDeHoje)
{
    const QString chave = QStringLiteral("35260511222333000181550010000000771407182637");
    TArquivosConfNFe& a = motor->Configuracoes().Arquivos();
    // Year and month become two folder levels between the CNPJ and the last part of the path, as
    // in 11222333000181/2026/05/Down.
    a.SetSepararPorAno(true);
    a.SetSepararPorMes(true);
    a.SetSalvarEvento(true);
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chave));
    sefaz.distribuir(QStringLiteral("resEvento_v1.01.xsd"), resEvento(chave));

    // By the documents' own dates.
    a.SetEmissaoPathNFe(true);
    ASSERT_TRUE(motor->DistribuicaoDFePorUltNSU(35, kDestinatario, QStringLiteral("0")));
    EXPECT_EQ(motor->WebServices().DistribuicaoDFe().ListaArqs(),
              (QStringList{download(QStringLiteral("MercadoBomPreoLtda/11222333000181/2026/05/Down")) + sep() + chave +
                               QStringLiteral("-resNFe.xml"),
                           download(QStringLiteral("11222333000181/2026/05/Evento/110111")) + sep() +
                               QStringLiteral("110111") + chave + QStringLiteral("01-resEventoNFe.xml")}));

    // By the day of the download.
    a.SetEmissaoPathNFe(false);
    // Asking again from NSU 0 brings the same documents, so only the changed setting can move them
    // to another folder.
    ASSERT_TRUE(motor->DistribuicaoDFePorUltNSU(35, kDestinatario, QStringLiteral("0")));
    // Taken from the clock given to the engine. The slash in the format separates two folders, and
    // download() turns it into the platform's separator.
    const QString hoje = relogio->Agora().toString(QStringLiteral("yyyy/MM"));
    EXPECT_EQ(motor->WebServices().DistribuicaoDFe().ListaArqs().value(0),
              download(QStringLiteral("MercadoBomPreoLtda/11222333000181/") + hoje + QStringLiteral("/Down")) + sep() +
                  chave + QStringLiteral("-resNFe.xml"));
}
