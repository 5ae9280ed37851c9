/*
 * Takes notes from a fixture to signed and saved documents, all before any sending, and checks the
 * text, the signature, the QR code and the file names. The usual path is to fill the note's tree,
 * generate or sign, then validate or save; signing generates the text itself and, unless saving is
 * turned off, writes the file too. Signatures are checked by xmlsec1 as well as by the engine, so
 * an error shared by its signer and its verifier would show. The later tests cover failures: a
 * wrong password, a missing security code, an identifier unfit for a file name and a text altered
 * after signing.
 */
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/engine/FiscMail.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "common/base/ServicoDialogo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// An unreadable file gives a null string, so a comparison with a document's text fails instead of
// passing unnoticed.
QString lerArquivo(const QString& nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Lists the files of a folder and all its subfolders. The list is sorted because the iterator
// promises no order, and comparing it whole also proves that no extra file was written. A folder
// that does not exist gives an empty list.
QStringList arquivosDe(const QString& pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next();
    r.sort();
    return r;
}

// Upper-case hexadecimal, 40 characters, of the UTF-8 bytes; the QR code is compared with it as
// text, so the case matters.
QString sha1Hex(const QString& s)
{
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

} // namespace

// The whole road of a document before sending, for an NFC-e and an NF-e built from the fixtures.
TEST(TNotasFiscais, GeraAssinaValidaComQRCodeESalvaNasPastas)
{
    struct Caso
    {
        TpcnModeloDF modelo;
        void (*fixture)(TNFe&);
        // The folder expected for the model, which also labels the failures of the case.
        const char* literal;
    };
    const Caso casos[] = {
        {TpcnModeloDF::moNFCe, nfefixtures::NFCeSimplesDinheiroPix, "NFCe"},
        {TpcnModeloDF::moNFe, nfefixtures::NFeICMSSTTransporteDuplicatasIPI, "NFe"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.literal);
        nfemotor::Motor m(caso.modelo);
        // A reference to the engine's own settings, changed before signing because signing is what
        // saves. Each of the next four calls adds one level to the expected path, with year and
        // month taken from the emission date.
        TArquivosConfNFe& a = m.nfe.Configuracoes().Arquivos();
        a.SetSepararPorCNPJ(true);
        a.SetSepararPorModelo(true);
        a.SetSepararPorAno(true);
        a.SetSepararPorMes(true);
        a.SetEmissaoPathNFe(true);

        NotaFiscal& nota = m.nfe.NotasFiscais().Add();
        caso.fixture(nota.NFe());
        m.nfe.NotasFiscais().Assinar();
        // Validation comes after signing, since the text checked includes the signature. The full
        // error is printed if it throws, and the test stops there.
        ASSERT_NO_THROW(m.nfe.NotasFiscais().Validar()) << nota.ErroValidacaoCompleto().toStdString();

        const QString xml = nota.XMLAssinado();
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
        // After signing, the signed text is also the original one; the two must not drift apart.
        EXPECT_EQ(nota.XMLOriginal(), xml);
        const auto x = testsupport::xmlsecVerifica(xml, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
        QString erros;
        EXPECT_TRUE(m.nfe.NotasFiscais().VerificarAssinatura(erros)) << erros.toStdString();
        // The reference points to the Id of the signed element, "NFe" followed by the key, while
        // NumID() is the key alone.
        EXPECT_EQ(nota.NFe().signature.URI, QStringLiteral("#NFe") + nota.NumID());
        EXPECT_FALSE(nota.NFe().signature.DigestValue.isEmpty());

        const TNFe& n = nota.NFe();
        const QString chave = nota.NumID();
        ASSERT_EQ(chave.size(), 44);
        if (caso.modelo == TpcnModeloDF::moNFCe) {
            // Version 2 online: key|2|tpAmb|idToken|SHA-1(key|2|tpAmb| + idToken + CSC).
            const QString entrada = chave + QStringLiteral("|2|2|");
            // With the token id 1 the hash is taken over key|2|2|1 followed directly by the code,
            // with no bar between them, while the parameter reads key|2|2|1|HASH.
            const QString esperado =
                entrada + QStringLiteral("1|") + sha1Hex(entrada + QStringLiteral("1") + nfemotor::kCSC);
            // The address before the parameter is not fixed here; what is compared is the end of
            // the code, and below that it starts as a web address.
            EXPECT_TRUE(n.infNFeSupl.qrCode.endsWith(QStringLiteral("?p=") + esperado))
                << n.infNFeSupl.qrCode.toStdString();
            EXPECT_TRUE(n.infNFeSupl.qrCode.startsWith(QStringLiteral("http"))) << n.infNFeSupl.qrCode.toStdString();
            EXPECT_FALSE(n.infNFeSupl.urlChave.isEmpty());
            EXPECT_TRUE(xml.contains(QStringLiteral("<infNFeSupl><qrCode>")));
            EXPECT_TRUE(
                xml.contains(QStringLiteral("<urlChave>") + n.infNFeSupl.urlChave + QStringLiteral("</urlChave>")));
            // The security code itself is never part of the document.
            EXPECT_FALSE(xml.contains(nfemotor::kCSC));
        } else {
            // The supplement belongs to the NFC-e: an NF-e must have neither the field nor the
            // element.
            EXPECT_TRUE(n.infNFeSupl.qrCode.isEmpty());
            EXPECT_FALSE(xml.contains(QStringLiteral("infNFeSupl")));
        }

        // Signing saved the document: base / CNPJ / model / year / month / key-nfe.xml.
        const QString esperado = m.pasta.path() + QStringLiteral("/nfe/") + nfefixtures::kCNPJEmitente +
                                 QLatin1Char('/') + QLatin1String(caso.literal) + QLatin1Char('/') +
                                 n.Ide.dEmi.toString(QStringLiteral("yyyy/MM")) + QLatin1Char('/') + chave +
                                 QStringLiteral("-nfe.xml");
        // Equality with a list of one proves both the place and that signing wrote a single file.
        EXPECT_EQ(arquivosDe(m.pasta.path() + QStringLiteral("/nfe")), QStringList{esperado});
        EXPECT_EQ(lerArquivo(esperado), xml);
    }
}

// Signing takes the writer's tree over: the writer builds the next document as before. Signing
// the same note again gives the same text, and so does generating it again from the model.
TEST(TNotasFiscais, AssinarDeNovoDaOMesmoTexto)
{
    for (TpcnModeloDF modelo : {TpcnModeloDF::moNFCe, TpcnModeloDF::moNFe}) {
        SCOPED_TRACE(int(modelo));
        nfemotor::Motor m(modelo);
        // Signing twice would otherwise write files that this test does not need.
        m.nfe.Configuracoes().Arquivos().SetSalvar(false);
        NotaFiscal& nota = m.nfe.NotasFiscais().Add();
        if (modelo == TpcnModeloDF::moNFCe)
            nfefixtures::NFCeSimplesDinheiroPix(nota.NFe());
        else
            nfefixtures::NFeICMSSTTransporteDuplicatasIPI(nota.NFe());
        nota.Assinar();
        const QString primeiro = nota.XMLAssinado();
        nota.Assinar();
        EXPECT_EQ(nota.XMLAssinado(), primeiro);
        // Generated again from the tree, the text still carries the signature, so generating does
        // not undo the signing.
        EXPECT_EQ(nota.GerarXML(), primeiro);
        const auto x = testsupport::xmlsecVerifica(primeiro, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
    }
}

// A signing that fails inside the signer leaves the generated, unsigned text as XMLOriginal.
TEST(TNotasFiscais, AssinaturaQueFalhaDeixaOTextoGerado)
{
    nfemotor::Motor m(TpcnModeloDF::moNFe);
    m.nfe.Configuracoes().Arquivos().SetSalvar(false);
    NotaFiscal& nota = m.nfe.NotasFiscais().Add();
    nfefixtures::NFeICMSSTTransporteDuplicatasIPI(nota.NFe());
    // an issuer with a CPF is not compared with the certificate before signing: the wrong
    // password is found by the signer
    nota.NFe().Emit.CNPJCPF = QStringLiteral("12345678909");
    m.nfe.SSL().SetSenha("errada");
    // The helper runs the call and returns the message of what it throws, so the state left behind
    // can be examined afterwards.
    const QString msg = testsupport::mensagemDe([&] { nota.Assinar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("Certificado"))) << msg.toStdString();
    const QString gerado = nota.XMLOriginal();
    EXPECT_TRUE(gerado.contains(QStringLiteral("<infNFe "))) << gerado.left(200).toStdString();
    EXPECT_FALSE(gerado.contains(QStringLiteral("<Signature")));
    // Generating again gives the same text, so the failed signing left no half-made signature in
    // the tree.
    EXPECT_EQ(nota.GerarXML(), gerado);
}

TEST(TNotasFiscais, SemCSCNaoHaQRCodeEOUsuarioEAvisado)
{
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    m.nfe.Configuracoes().Geral().SetCSC(QString());
    // A scripted dialog service takes the place of the real one and records what would be shown.
    // The raw pointer is kept because ownership passes to Instalar.
    auto roteiro = std::make_unique<ServicoDialogoRoteiro>();
    ServicoDialogoRoteiro* dialogos = roteiro.get();
    // Instalar hands back the service it replaces, which has to be kept to be put back.
    auto anterior = ServicoDialogo::Instalar(std::move(roteiro));
    QStringList log;
    m.nfe.OnGerarLog = [&](const QString& l, bool&) { log << l; };

    NotaFiscal& nota = m.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(nota.NFe());
    nota.Assinar();
    // The earlier service returns before the checks, because a failed ASSERT leaves the test at
    // once and would otherwise leave the script installed for the tests that follow.
    const auto devolvido = ServicoDialogo::Instalar(std::move(anterior)); // keeps the script alive

    EXPECT_TRUE(nota.NFe().infNFeSupl.qrCode.isEmpty());
    EXPECT_FALSE(nota.XMLAssinado().contains(QStringLiteral("qrCode")));
    EXPECT_TRUE(nota.Alertas().contains(TFiscNFe::kAlertaSemCSC));
    // One warning for one signing. The count is asserted because the first record is read next.
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, TFiscNFe::kAlertaSemCSC);
    // The same warning has to reach three places: the note's alerts, the dialog and the log.
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(TFiscNFe::kAlertaSemCSC));
    // The signature still holds.
    EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao().toStdString();
}

TEST(TNotasFiscais, UmNomeParaVariosDocumentosDaUmArquivoACada)
{
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    m.nfe.Configuracoes().Arquivos().SetSalvar(false);
    for (int i = 0; i < 3; ++i) {
        NotaFiscal& n = m.nfe.NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        // The number is part of the key, so different numbers give three different keys, and with
        // them three file names.
        n.NFe().Ide.nNF += i;
    }
    m.nfe.NotasFiscais().GerarNFe();
    const QString pasta = m.pasta.path() + QStringLiteral("/lote/");
    // The test does not create the lote folder itself; saving has to.
    ASSERT_TRUE(m.nfe.NotasFiscais().GravarXML(pasta + QStringLiteral("lote.xml")));
    QStringList esperados;
    for (int i = 0; i < 3; ++i) {
        const NotaFiscal& n = m.nfe.NotasFiscais()[i];
        // One name cannot serve three documents, so the key goes in before the extension: lote.xml
        // becomes lote- plus the key plus .xml.
        esperados << pasta + QStringLiteral("lote-") + n.NumID() + QStringLiteral(".xml");
        EXPECT_EQ(n.NomeArq(), esperados.last());
        EXPECT_EQ(lerArquivo(esperados.last()), n.XMLOriginal());
    }
    // The order of the keys as text need not be the order of the notes, and the list of files
    // comes sorted.
    esperados.sort();
    EXPECT_EQ(arquivosDe(pasta), esperados);

    // One document keeps the name given; no name gives the key's name in the folder.
    m.nfe.NotasFiscais().Delete(2);
    // Removed from the last backwards, so index 1 is still the second note and the first one
    // remains.
    m.nfe.NotasFiscais().Delete(1);
    ASSERT_TRUE(m.nfe.NotasFiscais().GravarXML(pasta + QStringLiteral("uma.xml")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("uma.xml")));
    // The trailing slash makes this a folder and not a name, so the file is named by the key.
    ASSERT_TRUE(m.nfe.NotasFiscais().GravarXML(pasta));
    EXPECT_TRUE(QFile::exists(pasta + m.nfe.NotasFiscais()[0].NumID() + QStringLiteral("-nfe.xml")));
}

TEST(TNotasFiscais, SoAChaveDe44DigitosNomeiaArquivo)
{
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    NotaFiscal& n = m.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    // The text exists before the identifier is spoiled, so what refuses the save is the identifier
    // and not a missing document.
    n.GerarXML();
    const QString pasta = m.pasta.path() + QStringLiteral("/saida/");
    // A path, a key too short, 44 digits with something after them, and nothing at all. The third
    // would pass a check that looked only at the beginning.
    for (const QString& id :
         {QStringLiteral("NFe35/../../../../tmp/x"), QStringLiteral("NFe3526"),
          QStringLiteral("NFe") + QString(44, QLatin1Char('1')) + QStringLiteral("-x"), QString()}) {
        n.NFe().infNFe.ID = id;
        EXPECT_EQ(testsupport::mensagemDe([&] { n.GravarXML(QString(), pasta); }),
                  QStringLiteral("ID Inválido. Impossível Salvar XML"))
            << id.toStdString();
    }
    // Looks at the engine's whole folder, so a refusal that came after a file had been created
    // would be seen.
    EXPECT_TRUE(arquivosDe(m.pasta.path()).isEmpty());
}

TEST(TNotasFiscais, NomeDoArquivoComPastaEChaveNova)
{
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    NotaFiscal& n = m.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.GerarXML();
    // A name that brings its own folder wins over the folder given; a bare name is joined to it,
    // with the slash supplied.
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(QStringLiteral("/x/y/z.xml"), QStringLiteral("/outra")),
              QStringLiteral("/x/y/z.xml"));
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(QStringLiteral("z.xml"), QStringLiteral("/outra")),
              QStringLiteral("/outra/z.xml"));
    const QString pasta = m.pasta.path() + QStringLiteral("/p");
    // With no name, the key names the file in the folder given, and the note remembers the result
    // in NomeArq().
    ASSERT_TRUE(n.GravarXML(QString(), pasta));
    const QString antes = n.NomeArq();
    n.NFe().Ide.nNF += 1; // a new number, a new key
    n.GerarXML();
    EXPECT_NE(n.NomeArq(), antes);
    // Nothing is saved the second time: generating is enough to move the remembered name to the
    // new key, in the same folder. Otherwise the next save would go over the earlier document's
    // file.
    EXPECT_EQ(n.NomeArq(), pasta + QLatin1Char('/') + n.NumID() + QStringLiteral("-nfe.xml"));
}

TEST(TNotasFiscais, ValidacaoEAssinaturaComDefeito)
{
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    m.nfe.Configuracoes().Arquivos().SetSalvar(false);
    QString erros;
    // An empty collection is not taken as verified: the answer is false, with a message that names
    // the engine's model.
    EXPECT_FALSE(m.nfe.NotasFiscais().VerificarAssinatura(erros));
    EXPECT_EQ(erros, QStringLiteral("Nenhuma NFCe carregada"));

    NotaFiscal& n = m.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.Assinar();
    // A changed value after signing breaks the signature.
    n.SetXMLAssinado(n.XMLAssinado().replace(QStringLiteral("<nNF>"), QStringLiteral("<nNF>9")));
    // Putting a 9 in front of the number turns, for instance, 12 into 912, so the digest of the
    // signed element no longer matches.
    EXPECT_FALSE(n.VerificarAssinatura());
    EXPECT_TRUE(n.ErroValidacao().startsWith(QStringLiteral("Falha na validação da assinatura da nota: ") +
                                             QString::number(n.NFe().Ide.nNF)));

    // A text without the document is told apart from a broken signature by the end of the message.
    n.SetXMLAssinado(QStringLiteral("<outro/>"));
    EXPECT_FALSE(n.VerificarAssinatura());
    EXPECT_TRUE(n.ErroValidacao().endsWith(QStringLiteral("NFe não encontrada no XML")));

    // Against the schema: a document the writer could not complete.
    n.NFe().Emit.xNome.clear();
    // Generating does not throw for the missing name; it is the schema check in Validar that
    // refuses the text.
    n.GerarXML();
    const QString msg = testsupport::mensagemDe([&] { n.Validar(); });
    EXPECT_TRUE(
        msg.startsWith(QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(n.NFe().Ide.nNF)))
        << msg.toStdString();
    // What is thrown and what the note keeps are the same text, so a caller may use either.
    EXPECT_EQ(msg, n.ErroValidacaoCompleto());
}
