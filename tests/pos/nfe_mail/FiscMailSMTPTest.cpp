/*
 * Checks the mail class by taking apart the message it produces. One test sends through a local
 * SMTP server and compares envelope, headers and attachments; another builds the message in memory
 * with no server; the last expects exceptions. Multipart results go through the splitter first and
 * then the decoder, which relies on the splitter having turned CRLF into LF. Tests that index into
 * the parts assert their number beforehand.
 */
#include "pos/nfe_mail/FiscMailSMTP.h"
#include "simulacao/SmtpTeste.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ServidorSmtpTeste;

namespace {

// One MIME part with LF line ends. The body is still in its transfer encoding and lacks the line
// break before the next boundary, which belongs to the delimiter.
struct Parte
{
    QByteArray cabecalho;
    QByteArray corpo;
};

// Splits a multipart message at its boundary (taken from the Content-Type header).
QList<Parte> Partes(const QByteArray& mensagem)
{
    const QRegularExpression re(QStringLiteral("boundary=\"([^\"]+)\""));
    const auto m = re.match(QString::fromLatin1(mensagem));
    // A single-part message has no boundary, so it gives an empty list.
    if (!m.hasMatch()) return {};
    const QByteArray limite = "--" + m.captured(1).toLatin1();
    QList<Parte> partes;
    QByteArray texto = mensagem;
    texto.replace("\r\n", "\n");
    qsizetype pos = texto.indexOf(limite + "\n");
    while (pos >= 0) {
        const qsizetype inicio = pos + limite.size() + 1;
        // Matches both a delimiter between parts and the closing one, which has "--" after the
        // boundary.
        const qsizetype fim = texto.indexOf("\n" + limite, inicio);
        if (fim < 0) break;
        const QByteArray bloco = texto.mid(inicio, fim - inicio);
        const qsizetype sep = bloco.indexOf("\n\n");
        partes.append({bloco.left(sep), bloco.mid(sep + 2)});
        // The search restarts on the delimiter that ended this part, since the same line opens the
        // next. The closing delimiter has no newline right after the boundary, so it is not found
        // here and the loop ends.
        pos = texto.indexOf(limite + "\n", fim + 1);
    }
    return partes;
}

// Strict decoding: a stray character yields an empty result instead of being skipped, so damaged
// base64 cannot compare equal to the expected content. Line breaks would count as such characters
// and are removed first.
QByteArray Decodificar(const QByteArray& base64)
{
    QByteArray b = base64;
    b.replace("\n", "");
    return QByteArray::fromBase64(b, QByteArray::AbortOnBase64DecodingErrors);
}

QByteArray Binario()
{
    // Bytes that would suffer if sent raw: a line holding a lone dot ends the DATA phase in SMTP,
    // and a line starting with "--" resembles a boundary.
    QByteArray b;
    for (int i = 0; i < 5000; ++i) b += char((i * 37 + i / 7) & 0xFF); // every byte value, CR/LF and "--" included
    return "%PDF-1.4\r\n" + b + "\r\n--\r\n.\r\n%%EOF";
}

} // namespace

// The engine's mail goes out through the SMTP client: To/Cc/Bcc delivered, the XML and the PDF
// arrive as attachments that decode to the very bytes handed over.
TEST(FiscMailSMTP, EnviaXmlEPdfComoAnexos)
{
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local", "SENHA-SMTP");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pdf = Binario();
    const QString caminhoPdf = dir.filePath(QStringLiteral("35240112345678000195550010000000011000000010-nfe.pdf"));
    {
        // The inner scope closes the file, so its bytes are on disk before the mail reads it.
        QFile f(caminhoPdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    const QByteArray xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc><NFe>"
                                          "<xNome>Padaria São João</xNome></NFe></nfeProc>")
                               .toUtf8();

    TFiscMailSMTP mail;
    mail.Servidor.Host = QStringLiteral("127.0.0.1");
    mail.Servidor.Port = QString::number(srv.Porta());
    mail.Servidor.Username = QStringLiteral("loja@teste.local");
    mail.Servidor.Password = QStringLiteral("SENHA-SMTP");
    mail.Servidor.From = QStringLiteral("loja@teste.local");
    mail.Servidor.FromName = QStringLiteral("Loja Teste");

    mail.AddAddress(QStringLiteral("antigo@teste.local"));
    mail.Clear(); // drops the message, keeps the server
    mail.AddAddress(QStringLiteral("cliente@teste.local"), QStringLiteral("Cliente"));
    mail.AddCC(QStringLiteral("contador@teste.local"));
    mail.AddBCC(QStringLiteral("arquivo@teste.local"));
    mail.AddReplyTo(QStringLiteral("fiscal@teste.local"));
    mail.SetSubject(QStringLiteral("NF-e nº 1"));
    mail.SetBody(QStringLiteral("Segue a nota fiscal.\nObrigado."));
    mail.SetAltBody(QStringLiteral("Segue a nota fiscal.\nObrigado."));
    mail.AddAttachment(xml, QStringLiteral("35240112345678000195550010000000011000000010-nfe.xml"));
    mail.AddAttachmentFile(caminhoPdf);
    mail.Send();

    const auto ms = srv.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].de, "loja@teste.local");
    // The envelope lists To, Cc and Bcc recipients alike; for the Bcc address this is the only
    // place it may show up.
    EXPECT_EQ(ms[0].para,
              (std::vector<std::string>{"cliente@teste.local", "contador@teste.local", "arquivo@teste.local"}));
    const QByteArray dados = QByteArray::fromStdString(ms[0].dados);
    EXPECT_TRUE(dados.contains("Cc: <contador@teste.local>\r\n"));
    EXPECT_TRUE(dados.contains("Reply-To: <fiscal@teste.local>\r\n"));
    EXPECT_FALSE(dados.contains("arquivo@teste.local")); // Bcc never in the headers
    EXPECT_FALSE(dados.contains("antigo@teste.local"));
    EXPECT_FALSE(dados.contains("SENHA-SMTP"));
    EXPECT_TRUE(dados.contains("Content-Type: multipart/mixed; boundary=\""));

    const auto partes = Partes(dados);
    ASSERT_EQ(partes.size(), 3);
    EXPECT_TRUE(partes[0].cabecalho.contains("text/plain; charset=UTF-8"));
    // The body was set with a bare LF and decodes with CRLF. The conversion happens before the
    // base64 step, as the splitter touches only the line ends outside it.
    EXPECT_EQ(QString::fromUtf8(Decodificar(partes[0].corpo)), QStringLiteral("Segue a nota fiscal.\r\nObrigado."));

    EXPECT_TRUE(partes[1].cabecalho.contains(
        "Content-Type: application/xml; name=\"35240112345678000195550010000000011000000010-nfe.xml\""));
    EXPECT_TRUE(partes[1].cabecalho.contains(
        "Content-Disposition: attachment; filename=\"35240112345678000195550010000000011000000010-nfe.xml\""));
    // Unlike the body, an attachment keeps its bare LF after the XML declaration.
    EXPECT_EQ(Decodificar(partes[1].corpo), xml);

    EXPECT_TRUE(partes[2].cabecalho.contains("Content-Type: application/pdf"));
    EXPECT_TRUE(partes[2].cabecalho.contains("filename=\"35240112345678000195550010000000011000000010-nfe.pdf\""));
    EXPECT_EQ(Decodificar(partes[2].corpo), pdf);
}

// Attachment names: no path, no header injection, non-ASCII names encoded; an HTML body is sent
// as HTML; a mail without attachments keeps the single-part form.
TEST(FiscMailSMTP, FormaDaMensagem)
{
    TFiscMailSMTP mail;
    mail.Servidor.From = QStringLiteral("loja@teste.local");
    mail.AddAddress(QStringLiteral("cliente@teste.local"));
    mail.SetBody(QStringLiteral("<p>Segue a nota</p>"));
    mail.SetAltBody(QStringLiteral("Segue a nota"));
    // The alternative text is set too, yet the HTML body alone makes up the message.
    const QByteArray simples = mail.Montar().MontarMensagem();
    EXPECT_TRUE(
        simples.contains("Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"));
    EXPECT_FALSE(simples.contains("multipart"));

    // Only what follows the last backslash survives as the name. Its quote is then escaped and CR
    // and LF become one space each, hence the two spaces before "Bcc:" expected below.
    mail.AddAttachment("abc", QStringLiteral("C:\\notas\\a\"b\r\nBcc: x@y.z.xml"));
    mail.AddAttachment("def", QStringLiteral("relatório.pdf"));
    const QByteArray m = mail.Montar().MontarMensagem();
    EXPECT_FALSE(m.contains("notas"));
    EXPECT_FALSE(m.contains("\r\nBcc:"));
    EXPECT_TRUE(m.contains("filename=\"a\\\"b  Bcc: x@y.z.xml\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("filename=\"=?UTF-8?B?" + QStringLiteral("relatório.pdf").toUtf8().toBase64() + "?=\""));
    // The content is just "def", so the type comes from the file extension.
    EXPECT_TRUE(m.contains("Content-Type: application/pdf; name="));
    const auto partes = Partes(m);
    ASSERT_EQ(partes.size(), 3);
    EXPECT_TRUE(partes[0].cabecalho.contains("text/html"));
    EXPECT_EQ(Decodificar(partes[2].corpo), "def");

    mail.ClearAttachments();
    EXPECT_FALSE(mail.Montar().MontarMensagem().contains("multipart"));
}

TEST(FiscMailSMTP, AnexoIlegivelEEnderecoInvalidoFalham)
{
    TFiscMailSMTP mail;
    // An unreadable file fails when it is attached, not later at sending.
    EXPECT_THROW(mail.AddAttachmentFile(QStringLiteral("/nao/existe/nota.pdf")), EMailSMTP);

    mail.Servidor.Host = QStringLiteral("127.0.0.1");
    mail.Servidor.Port = QString::number(testsupport::PortaFechada());
    mail.Servidor.From = QStringLiteral("loja@teste.local");
    mail.AddAddress(QStringLiteral("cliente@teste.local"));
    // The To address is valid, so one bad Cc is enough to refuse the whole message rather than
    // being dropped from the list.
    mail.AddCC(QStringLiteral("sem arroba"));
    EXPECT_THROW(mail.Send(), EMailSMTP); // refused before any connection
}
