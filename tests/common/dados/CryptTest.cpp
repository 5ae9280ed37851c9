/*
 * Tests the encryption of stored texts, the reading of an older scrambled form, the seal on
 * outgoing messages and the password check that relies on both forms. Keys and alphabets come from
 * files in a folder managed by TCofre, which the shared fixture points at a temporary directory.
 * Tests write those files themselves, or let the first encryption create the key, and then check
 * what happens when they are missing, damaged or changed. The folder, the seal key and the old
 * alphabets are process-wide settings, so the order of setting, reloading and clearing them
 * matters.
 */
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/integracao/TalvaneSelo.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shared by all the suites below through aliases, which give each group its own suite name.
struct CofreTemporario : ::testing::Test
{
    QTemporaryDir dir;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Redirects the key files to a subfolder of the temporary directory, so the tests neither
        // read nor write the keys of the machine they run on.
        TCofre::DefinirPasta(dir.path() + "/cofre");
        TTalvaneSelo::DefinirChave({});
    }
    void TearDown() override
    {
        // Both settings are static and outlive the fixture, so they are cleared before the
        // temporary directory is deleted.
        TCofre::DefinirPasta({});
        TTalvaneSelo::DefinirChave({});
    }
};

using CryptTest = CofreTemporario;

TEST_F(CryptTest, IdaEVoltaComChaveCriadaForaDoPrograma)
{
    // The accented letters check that the text survives its conversion to bytes and back.
    const QString claro = QStringLiteral("senha de aplicativo çãé 123");
    const QString guardado = TCrypt::Crypt("C", claro);
    EXPECT_TRUE(guardado.startsWith("GCM1:"));
    EXPECT_FALSE(guardado.contains(claro));
    EXPECT_EQ(TCrypt::Crypt("D", guardado), claro);
    // random nonce: the same text is stored differently each time
    EXPECT_NE(TCrypt::Crypt("C", claro), guardado);

    // No test step created this file: the first encryption did.
    QFile chave(TCofre::ArquivoChaveCrypt());
    ASSERT_TRUE(chave.exists());
    // Masking drops the owner's bits, so the check fails only if the group or others may read the
    // key.
    EXPECT_EQ(chave.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

TEST_F(CryptTest, ValorAdulteradoOuChaveTrocadaNaoDecifra)
{
    const QString guardado = TCrypt::Crypt("C", "segredo");
    QString adulterado = guardado;
    const int meio = guardado.size() - 5;
    // Picks a letter that differs from the present one, so the text really changes. GCM
    // authenticates the data, so one altered character makes the whole value unreadable instead of
    // giving a slightly wrong text.
    adulterado[meio] = adulterado[meio] == 'A' ? 'B' : 'A';
    EXPECT_EQ(TCrypt::Crypt("D", adulterado), QString());

    // another terminal with another key cannot read it, and a missing key is not created by reading
    TCofre::DefinirPasta(dir.path() + "/outro");
    // The new folder has no key. Reading returns an empty text and must not create one, since a
    // new key could not open the value anyway.
    EXPECT_EQ(TCrypt::Crypt("D", guardado), QString());
    EXPECT_FALSE(QFile::exists(TCofre::ArquivoChaveCrypt()));
}

// With an unusable key file, encryption throws and leaves the file as it was. Replacing it would
// make values stored under the former key unreadable for good.
TEST_F(CryptTest, ArquivoDeChaveDanificadoNaoESubstituido)
{
    ASSERT_TRUE(TCofre::Gravar(TCofre::ArquivoChaveCrypt(), "abc\n"));
    EXPECT_THROW(TCrypt::Crypt("C", "x"), ECrypt);
    EXPECT_EQ(*TCofre::Ler(TCofre::ArquivoChaveCrypt()), QByteArray("abc\n"));
}

TEST_F(CryptTest, FormaAntigaLidaQuandoOsAlfabetosExistem)
{
    const QString a1 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijkl");
    const QString a2 = QStringLiteral("mnopqrstuvwxyz!#$%&*()-+=_ZYXWVUTSRQPONMLKJIHGFE");
    ASSERT_EQ(a1.size(), 48);
    ASSERT_EQ(a2.size(), 48);
    // The file has one alphabet per line, here with CRLF endings. The reload below is needed for
    // the module to take up the new file.
    ASSERT_TRUE(TCofre::Gravar(TCofre::ArquivoAlfabetosLegados(), (a1 + "\r\n" + a2 + "\r\n").toUtf8()));
    TCrypt::RecarregarAlfabetosLegados();

    const QString antigo = TCrypt::CifrarLegado("SENHA123");
    EXPECT_NE(antigo, "SENHA123");
    // The text has no GCM1: prefix, and "D" still reads it, through the old alphabets.
    EXPECT_EQ(TCrypt::Crypt("D", antigo), "SENHA123");
    // characters outside the alphabets stay as they are
    EXPECT_EQ(TCrypt::DecifrarLegado(TCrypt::CifrarLegado("a.b@c")), "a.b@c");
}

// When usable alphabets are lacking, text in the old form is returned unchanged instead of
// failing.
TEST_F(CryptTest, FormaAntigaSemAlfabetosVoltaComoEsta)
{
    // Five characters are too few, as the test above uses 48 in each alphabet, so the pair has no
    // effect.
    TCrypt::DefinirAlfabetosLegados("curto", "curto");
    EXPECT_EQ(TCrypt::Crypt("D", "XyZ!q"), "XyZ!q");
    TCrypt::RecarregarAlfabetosLegados(); // no file in the folder either
    EXPECT_EQ(TCrypt::Crypt("D", "XyZ!q"), "XyZ!q");
    // An empty text stays empty in both directions, with no prefix added.
    EXPECT_EQ(TCrypt::Crypt("D", ""), "");
    EXPECT_EQ(TCrypt::Crypt("C", ""), "");
}

using SeloTest = CofreTemporario;

// Checks the seal against fixed vectors, then that Calcular and Verificar agree with it.
TEST_F(SeloTest, SeloVerificavelComAChave)
{
    // The key text's own bytes are the HMAC key (the hex digits are not decoded). Vectors from
    //   printf '<identity>\n<fone>\n<msg>\n<date>\n<time>' | openssl dgst -sha256 -hmac '<key>'
    const QByteArray chave = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";
    const QString identidade = "b2eb75b2f7d0c5671ccb9b2524475e09dca6d29bda8931815ab33b4935b56404";
    const QString msg = QStringLiteral("Seu pedido está pronto");
    const struct
    {
        QString identidade, fone, mensagem, data, hora;
        const char* selo;
    } casos[] = {
        {identidade, "5548999998888@c.us", msg, "2026-12-28", "09:05:07",
         "451f3546ba12b04f1d19046741e7bd8ffe4f05268dfde2988a3fa60892b4567b"},
        // Blanks around the fields do not count.
        {identidade, "  5548999998888@c.us ", QStringLiteral(" Seu pedido está pronto\t"), " 2026-12-28", "09:05:07 ",
         "451f3546ba12b04f1d19046741e7bd8ffe4f05268dfde2988a3fa60892b4567b"},
        // Without a build identity the text still starts with its line feed.
        {{}, "5548999998888@c.us", msg, "2026-12-28", "09:05:07",
         "3a9fa337cfd3bf5f915fad040ab813cd2f05e6bdaa98344cc83d3a7b6360226c"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TTalvaneSelo::Selo(chave, c.identidade, c.fone, c.mensagem, c.data, c.hora), c.selo) << c.fone.toStdString();

    // The fields are trimmed and then joined by line feeds, so the line feed after b does not
    // produce an empty line.
    EXPECT_EQ(TTalvaneSelo::MontarBase(" a ", "b\n", "c", " d"), "a\nb\nc\nd");
    EXPECT_EQ(TTalvaneSelo::EstadoDoModulo().toUtf8().size(), 64);
    const QString selo = TTalvaneSelo::Calcular(chave, "5511987654321@c.us", "Oi|tudo bem?", "2025-03-07", "14:23:07");
    // Calcular is the same seal with the module's own identity filled in, so the caller does not
    // pass one.
    EXPECT_EQ(selo, TTalvaneSelo::Selo(chave, TTalvaneSelo::EstadoDoModulo(), "5511987654321@c.us", "Oi|tudo bem?",
                                       "2025-03-07", "14:23:07"));
    EXPECT_TRUE(TTalvaneSelo::Verificar(chave, selo, "5511987654321@c.us", "Oi|tudo bem?", "2025-03-07", "14:23:07"));
    // Each refusal changes a single input: the last character of the message, one second of the
    // time, and the key.
    EXPECT_FALSE(TTalvaneSelo::Verificar(chave, selo, "5511987654321@c.us", "Oi|tudo bem!", "2025-03-07", "14:23:07"));
    EXPECT_FALSE(TTalvaneSelo::Verificar(chave, selo, "5511987654321@c.us", "Oi|tudo bem?", "2025-03-07", "14:23:08"));
    EXPECT_FALSE(TTalvaneSelo::Verificar("outra-chave-qualquer-0123456", selo, "5511987654321@c.us", "Oi|tudo bem?",
                                         "2025-03-07", "14:23:07"));
}

// Sealing needs a configured key of sufficient length; a missing or short one throws, so no
// message leaves with a weak seal.
TEST_F(SeloTest, SemChaveConfiguradaNaoSela)
{
    EXPECT_THROW(SelarMensagemZap("55@c.us", "m", "2025-01-01", "00:00:00"), ESeloZap);
    ASSERT_TRUE(TCofre::Gravar(TCofre::ArquivoChaveSeloZap(), "curta\n"));
    EXPECT_THROW(SelarMensagemZap("55@c.us", "m", "2025-01-01", "00:00:00"), ESeloZap);
    ASSERT_TRUE(TCofre::Gravar(TCofre::ArquivoChaveSeloZap(), "uma-chave-de-loja-bem-longa\n"));
    // The expected value uses the key without its line feed, which shows that the end of line in
    // the file is not part of the key.
    EXPECT_EQ(SelarMensagemZap("55@c.us", "m", "2025-01-01", "00:00:00"),
              TTalvaneSelo::Calcular("uma-chave-de-loja-bem-longa", "55@c.us", "m", "2025-01-01", "00:00:00"));
}

} // namespace

namespace {
using CryptSenhaTest = CofreTemporario;

TEST_F(CryptSenhaTest, SenhaNaFormaAntigaSoPassaComOsAlfabetos)
{
    // Without the alphabets, the stored scrambled text must not work as a password.
    TCrypt::RecarregarAlfabetosLegados();
    // The typed text equals the stored one, so a plain comparison of the two would let it in.
    EXPECT_FALSE(TDados::VerificaSenha("XQ7#", "XQ7#"));

    const QString a1 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijkl");
    const QString a2 = QStringLiteral("mnopqrstuvwxyz!#$%&*()-+=_ZYXWVUTSRQPONMLKJIHGFE");
    TCrypt::DefinirAlfabetosLegados(a1, a2);
    const QString antigo = TCrypt::CifrarLegado("SENHA1");
    EXPECT_TRUE(TDados::VerificaSenha("SENHA1", antigo));
    // The stored form is decoded before comparing, so knowing the scrambled text is not enough to
    // log in.
    EXPECT_FALSE(TDados::VerificaSenha(antigo, antigo));
    // TearDown does not clear the alphabets. The temporary folder has no alphabet file, so this
    // reload drops them for later tests.
    TCrypt::RecarregarAlfabetosLegados();
}
} // namespace
