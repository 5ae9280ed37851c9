// The WhatsApp hand-off: number rules, the queue row for Talvane, the detection and start of the
// messaging program, the questions through the dialog service.
#include "common/integracao/TalvaneSelo.h"
#include "common/relatorios/WhatsApp.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/db/BancoTeste.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QSqlQuery>
#include <QThread>

using testsupport::BancoTeste;

TEST(WhatsApp, NumerosAceitos)
{
    // Punctuation is dropped and the digit count decides: 10 or 11 digits get 55 in front, 12 must
    // already begin with 55, and an unusable number gives an empty id.
    const std::pair<const char*, const char*> casos[] = {
        {"(48) 99999-8888", "5548999998888@c.us"},  // spaced, bracketed and hyphenated 11 digits
        {"48 3333 4444", "554833334444@c.us"},      // landline, 10 digits
        {"554833334444", "554833334444@c.us"},      // 12 digits with the country code
        {"+55 48 99999-8888", "5548999998888@c.us"}, // 13 digits with the country code
        {"55999998888", "5555999998888@c.us"},      // area code 55: the country code goes in front
        {"048999998888", ""},                       // 12 digits not starting with 55
        {"999998888", ""},                          // 9 digits
        {"55489999988881", ""},                     // 14 digits
        {"abc", ""},
        {"", ""},
    };
    for (const auto& [entrada, id] : casos) {
        EXPECT_EQ(TWhatsApp::NormalizarFone(entrada), id) << entrada;
        // The expected id is a C string, so a zero first character means empty: FoneValido must
        // agree with NormalizarFone in each case.
        EXPECT_EQ(TWhatsApp::FoneValido(entrada), *id != 0) << entrada;
    }
    // Both the "@c.us" ending and the leading 55 go, which leaves the area code and number an
    // operator would type.
    EXPECT_EQ(TWhatsApp::FoneDaFila("5548999998888@c.us"), "48999998888");
    EXPECT_EQ(TWhatsApp::SugestaoDoDialogo("+55 (48) 99999-8888"), "48999998888");
    EXPECT_EQ(TWhatsApp::SugestaoDoDialogo("(48) 99999-8888"), "48999998888");
}

TEST(WhatsApp, TextosDosResultados)
{
    // These results have fixed texts, compared whole. The text of wrErro carries the last
    // failure's reason, so it is checked where a failure is provoked.
    EXPECT_EQ(TWhatsApp::DescreverResultado(TWhatsResultado::wrEnfileirada),
              "Mensagem na fila do Talvane - deve sair em instantes.");
    EXPECT_EQ(TWhatsApp::DescreverResultado(TWhatsResultado::wrEnfileiradaSemServidor),
              "Mensagem gravada na fila, mas o Talvane nao esta aberto.\r\nEla sera enviada assim que ele for iniciado.");
    EXPECT_EQ(TWhatsApp::DescreverResultado(TWhatsResultado::wrNumeroInvalido),
              "Numero invalido. Informe DDD + numero (ex.: 48999998888).");
}

TEST(WhatsApp, ClickToChatComMensagemCodificada)
{
    // Collects the addresses instead of opening a browser. It is declared before the replacement
    // service that refers to it, so it is destroyed after it.
    QList<QUrl> abertos;
    auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
    EXPECT_FALSE(TWhatsApp::AbrirNoWhatsAppDoOperador("123", "oi"));
    EXPECT_TRUE(abertos.isEmpty());
    ASSERT_TRUE(TWhatsApp::AbrirNoWhatsAppDoOperador("(48) 99999-8888", QStringLiteral("Olá & até #1?")));
    ASSERT_EQ(abertos.size(), 1);
    // Without the encoding, & would begin another parameter and # a fragment, and the message
    // would be cut at that point. The phone goes without the "@c.us" ending used in the queue.
    EXPECT_EQ(abertos[0].toString(QUrl::FullyEncoded),
              "https://api.whatsapp.com/send?phone=5548999998888&text=Ol%C3%A1%20%26%20at%C3%A9%20%231%3F");
}

// Queue tests against the test database with a known seal key. The key, the lock path and the
// program path are static settings shared by the whole process, so SetUp points them at test
// values and TearDown clears them.
class WhatsAppFila : public BancoTeste
{
protected:
    const QByteArray chave = "chave-do-selo-da-loja-para-testes";
    QString trava;

    void SetUp() override
    {
        BancoTeste::SetUp();
        TTalvaneSelo::DefinirChave(chave);
        // The tests decide whether Talvane counts as running by holding or releasing this lock in
        // the temporary folder.
        trava = pasta.filePath("Talvane.lock");
        TWhatsApp::DefinirTrava(trava);
        // Never the real messaging program.
        TWhatsApp::DefinirCaminhoServidor(pasta.filePath("sem-talvane/Talvane"));
    }
    void TearDown() override
    {
        TWhatsApp::DefinirTrava({});
        TWhatsApp::DefinirCaminhoServidor({});
        TTalvaneSelo::DefinirChave({});
        BancoTeste::TearDown();
    }
    // Counts the rows whatever their status, so an unchanged number proves that nothing was
    // queued.
    int Linhas() { return dados->Valor("SELECT COUNT(*) FROM MENSAGEM_ZAP").toInt(); }
    // The QFile closes on return, so the content is on disk before the caller hands the path to
    // Enviar.
    QString Anexo()
    {
        const QString anexo = pasta.filePath("doc.pdf");
        QFile f(anexo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 teste");
        return anexo;
    }
};

TEST_F(WhatsAppFila, EnviarGravaLinhaSeladaOuNada)
{
    // The number is checked before the insert: nine digits leave no row behind.
    EXPECT_EQ(TWhatsApp::Enviar(*dados, "999998888", "ola", "", "NFCE", "ANA", "LOJA"),
              TWhatsResultado::wrNumeroInvalido);
    EXPECT_EQ(Linhas(), 0);

    // With the lock free the row is written all the same; only the result tells the operator that
    // nobody is there to send it yet.
    EXPECT_EQ(TWhatsApp::Enviar(*dados, "(48) 99999-8888", QStringLiteral("Cupom nº 12"), Anexo(), "NFCE", "ANA", "LOJA"),
              TWhatsResultado::wrEnfileiradaSemServidor);
    {
        // Talvane running: its lock is held.
        QLockFile talvane(trava);
        // A timeout of 0 tries once without waiting. The lock lasts until the end of this block,
        // which is why ServidorAtivo turns false right after it.
        ASSERT_TRUE(talvane.tryLock(0));
        EXPECT_TRUE(TWhatsApp::ServidorAtivo());
        EXPECT_EQ(TWhatsApp::Enviar(*dados, "55999998888", "outra", "", "NFE", "JOSE", "LOJA"),
                  TWhatsResultado::wrEnfileirada);
    }
    EXPECT_FALSE(TWhatsApp::ServidorAtivo());
    EXPECT_TRUE(TWhatsApp::UltimoErro().isEmpty());

    // Ordering by CODIGO makes the first message sent the first row read.
    QSqlQuery q = dados->Executa("SELECT FONE, MENSAGEM, DATA, HORA, SELO, ORIGEM, NOME, EMPRESA, MENSAGEM_PADRAO, "
                                 "ANEXO_ARQUIVO, STATUS FROM MENSAGEM_ZAP ORDER BY CODIGO");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "5548999998888@c.us");
    // The seal is checked against the values read back from the table, so a phone, text, date or
    // time stored differently from what was sealed would fail. The date and time must have exactly
    // these text forms; the time goes down to whole seconds.
    EXPECT_TRUE(TTalvaneSelo::Verificar(chave, q.value(4).toString(), q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).toDate().toString("yyyy-MM-dd"),
                                        q.value(3).toTime().toString("HH:mm:ss")));
    EXPECT_EQ(q.value(5).toString(), "NFCE");
    EXPECT_EQ(q.value(6).toString(), "ANA");
    EXPECT_EQ(q.value(7).toString(), "LOJA");
    EXPECT_TRUE(q.value(8).toString().isEmpty());
    // The row holds the attachment's bytes, not its path, so it does not depend on the file
    // staying where it was.
    EXPECT_EQ(q.value(9).toByteArray(), QByteArray("%PDF-1.4 teste"));
    EXPECT_EQ(q.value(10).toString(), "PENDENTES");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "5555999998888@c.us");
    EXPECT_FALSE(q.next());
}

TEST_F(WhatsAppFila, ErroDoBancoEhWrErroComMotivo)
{
    // A message longer than its column: the database refuses the row.
    EXPECT_EQ(TWhatsApp::Enviar(*dados, "48999998888", QString(5000, QLatin1Char('x')), "", "NFE", "A", "LOJA"),
              TWhatsResultado::wrErro);
    EXPECT_EQ(Linhas(), 0);
    EXPECT_FALSE(TWhatsApp::UltimoErro().isEmpty());
    // The description takes its reason from the last error, so it has to be asked for after the
    // failing Enviar and before another call.
    const QString texto = TWhatsApp::DescreverResultado(TWhatsResultado::wrErro);
    EXPECT_TRUE(texto.startsWith("Nao foi possivel gravar a mensagem na fila.\r\n\r\nMotivo: ")) << texto.toStdString();

    // No seal key: the class of the failure is in the reason.
    TTalvaneSelo::DefinirChave("curta");
    // The number and message are fine here, so the failure comes from sealing. Enviar turns the
    // exception into wrErro and no unsealed row is written.
    EXPECT_EQ(TWhatsApp::Enviar(*dados, "48999998888", "m", "", "NFE", "A", "LOJA"), TWhatsResultado::wrErro);
    EXPECT_TRUE(TWhatsApp::UltimoErro().startsWith("ESeloZap: ")) << TWhatsApp::UltimoErro().toStdString();
    EXPECT_EQ(Linhas(), 0);
}

TEST_F(WhatsAppFila, PerguntarEEnviar)
{
    const QString anexo = Anexo();
    // The suggestion is shown without the country code; cancelled: nothing queued, nothing said.
    dialogos->respostas = {QVariant()};
    // A null answer stands for a cancelled dialog; an empty or wrong number would be a different
    // path.
    EXPECT_FALSE(TWhatsApp::PerguntarEEnviar(*dados, "Enviar NFC-e", "5548999998888", "ola", anexo, "NFCE", " ANA ", "LOJA"));
    // One record is the question itself, so no warning followed the cancellation.
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "48999998888");
    EXPECT_EQ(Linhas(), 0);

    // An invalid number: the warning captioned with the title.
    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("123")};
    EXPECT_FALSE(TWhatsApp::PerguntarEEnviar(*dados, "Enviar NFC-e", "", "ola", anexo, "NFCE", "ANA", "LOJA"));
    // Record 0 is the question and record 1 the warning.
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].titulo, "Enviar NFC-e");
    EXPECT_EQ(dialogos->registros[1].texto, "Numero invalido. Informe DDD + numero (ex.: 48999998888).");
    EXPECT_EQ(Linhas(), 0);

    // Talvane not installed: said once with the expected path, the message is queued anyway.
    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("(48) 99999-8888")};
    // True means the message was queued, not that it was sent: the missing program does not undo
    // the row.
    EXPECT_TRUE(TWhatsApp::PerguntarEEnviar(*dados, "Enviar NFC-e", "", "ola", anexo, "NFCE", "ANA", "LOJA"));
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].titulo, "WhatsApp");
    EXPECT_TRUE(dialogos->registros[1].texto.startsWith(
        "O Talvane nao foi encontrado nesta instalacao.\r\n\r\nEsperado em:\r\n"));
    // This folder comes from the program path set in SetUp, and nothing creates it.
    EXPECT_TRUE(dialogos->registros[1].texto.contains("sem-talvane"));
    EXPECT_TRUE(dialogos->registros[1].texto.endsWith("\r\n\r\nAs mensagens ficam na fila ate ele ser instalado."));
    EXPECT_EQ(Linhas(), 1);

    // A queue error: the reason after "Motivo: ".
    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("48999998888")};
    // The number is valid, so the failure comes from the insert, and the row count stays at the 1
    // left by the previous step.
    EXPECT_FALSE(TWhatsApp::PerguntarEEnviar(*dados, "Enviar NFC-e", "", QString(5000, QLatin1Char('x')), "", "NFCE",
                                             "ANA", "LOJA"));
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.contains("Motivo: "));
    EXPECT_EQ(Linhas(), 1);
}

TEST_F(WhatsAppFila, TalvaneIniciadoPeloCaminhoSemShell)
{
    // A stand-in program that records its arguments and working folder.
    QDir().mkpath(pasta.filePath("Talvane dir"));
    // The space in the folder name matters: a command line split by a shell would look for a
    // program called "Talvane" in the wrong place.
    const QString programa = pasta.filePath("Talvane dir/Talvane");
    const QString marca = pasta.filePath("iniciado.txt");
    {
        // The block closes the script before it is started; Linux refuses to execute a file that
        // is still open for writing.
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its argument count, a bar and its working folder into the marker file.
        f.write(QStringLiteral("#!/bin/sh\necho \"$#|$(pwd)\" > '%1'\n").arg(marca).toUtf8());
    }
    // A file created through QFile has no execute permission, and without it the start would fail.
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TWhatsApp::DefinirCaminhoServidor(programa);

    {
        // Already running: not started again.
        QLockFile talvane(trava);
        ASSERT_TRUE(talvane.tryLock(0));
        EXPECT_TRUE(TWhatsApp::GarantirServidor());
        // A program started by mistake runs on its own, so it gets a moment to write the marker
        // before its absence is checked.
        QThread::msleep(200);
        EXPECT_FALSE(QFile::exists(marca));
    }
    EXPECT_TRUE(TWhatsApp::GarantirServidor());
    // The start does not wait for the program to finish: the marker is polled every 20 ms for at
    // most 10 seconds.
    QDeadlineTimer prazo(10000);
    while (!QFile::exists(marca) && !prazo.hasExpired()) QThread::msleep(20);
    QFile f(marca);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "0|" shows that no arguments were passed, and the rest that the program runs in its own
    // folder.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), "0|" + QFileInfo(programa).absolutePath());
    EXPECT_TRUE(dialogos->registros.isEmpty());
}
