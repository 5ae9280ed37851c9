// The training sandbox's parts: its services directory reaches the local authority from
// homologation only (an engine set for production finds no address there and sends nothing),
// and its receipt printer keeps each job with a readable text and the QR code's contents.
#include "fiscal/nfe/services/NFeWebServices.h"
#include "payments/tef/TefComponente.h"
#include "simulacao/DiretorioSandbox.h"
#include "simulacao/ImpressoraRecibos.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::SefazLocal;

namespace {

// Sends `bytes` to 127.0.0.1:porta, reads what comes back within `esperaMs`, then closes.
QByteArray enviar(int porta, const QByteArray& bytes, int esperaMs = 300)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        // A failed connection returns a text that differs from any reply expected here, so the
        // comparison shows the cause.
        return "sem conexão";
    }
    (void)::send(s, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    // The whole wait goes into the microseconds field, 300 ms being 300000, so esperaMs must stay
    // below 1000.
    timeval t{0, esperaMs * 1000};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    char buf[64];
    // A single read of at most 64 bytes, enough for the one-byte status reply.
    const ssize_t n = ::recv(s, buf, sizeof buf, 0);
    ::close(s);
    // A closed connection (0) and a timeout (-1) both give an empty array.
    return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
}

// A file that cannot be opened reads as empty, so comparing it with expected content fails.
QByteArray lerArquivo(const QString& nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DiretorioSandbox, ProducaoNuncaAlcancaOServidorLocal)
{
    testsupport::RaizesDeTeste raizes;
    QTemporaryDir dir;
    SefazLocal sefaz;
    sefaz.setAmbiente(2);
    sefaz.iniciar();
    const QStringList linhas = testsupport::DiretorioHomologacao(sefaz.diretorio());
    {
        QFile f(dir.filePath(QStringLiteral("FiscServicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas.join(QLatin1Char('\n')).toUtf8());
    }
    // The generated directory may have no production section, and each address in it must point to
    // this machine.
    for (const QString& l : linhas) {
        EXPECT_FALSE(l.trimmed().endsWith(QLatin1String("_P]"))) << l.toStdString();
        if (l.contains(QLatin1String("://")))
            EXPECT_TRUE(l.contains(QLatin1String("https://127.0.0.1:"))) << l.toStdString();
    }
    // Without this check an empty list would pass the loop above.
    EXPECT_TRUE(linhas.contains(QStringLiteral("[NFCe_SP_H]")));

    struct Caso
    {
        const char* nome;
        TpcnModeloDF modelo;
        TFiscTipoAmbiente ambiente;
        bool alcanca;
    };
    // The homologation case is the control: it proves the server answers, so the zero requests in
    // production are not due to a dead server.
    const Caso casos[] = {
        {"NFC-e em produção", TpcnModeloDF::moNFCe, TFiscTipoAmbiente::taProducao, false},
        {"NF-e em produção", TpcnModeloDF::moNFe, TFiscTipoAmbiente::taProducao, false},
        {"NFC-e em homologação", TpcnModeloDF::moNFCe, TFiscTipoAmbiente::taHomologacao, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The server is shared by the cases and its request list keeps growing, so each case
        // compares against its own starting count.
        const size_t antes = sefaz.requisicoes().size();
        TFiscNFeServicos motor;
        testsupport::OpcoesMotorDeTeste o;
        o.modelo = caso.modelo;
        testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), dir.path(), o);
        // Set after the general configuration, so that the case's environment is the one in force.
        motor.Configuracoes().WebServices().SetAmbiente(caso.ambiente);
        bool ok = false;
        QString erro;
        // A refusal may come as a false result or as an exception; on an exception ok stays false
        // and the text is kept for the failure message.
        try {
            ok = motor.WebServices().StatusServico().Executar();
            erro = motor.WebServices().StatusServico().Msg();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(ok, caso.alcanca) << erro.toStdString();
        // A failed call is not enough for production: no request may have reached the server.
        EXPECT_EQ(sefaz.requisicoes().size() - antes, caso.alcanca ? 1u : 0u);
        if (caso.alcanca) EXPECT_EQ(motor.WebServices().StatusServico().cStat(), 107);
    }
}

TEST(ImpressoraRecibos, GuardaCadaTrabalhoComTextoLegivelEQrCode)
{
    QTemporaryDir dir;
    testsupport::ImpressoraRecibos impressora(dir.filePath(QStringLiteral("recibos")));

    // A connection that only asks for the status is answered and is no job.
    EXPECT_EQ(enviar(impressora.porta(), QByteArray("\x10\x04\x01", 3)), QByteArray("\x16"));

    const QByteArray qr = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=3526|2|2|1|ABC";
    // ESC @ resets the printer and ESC t 2 selects the code page, in which byte 90 is É and C7 is
    // Ã.
    QByteArray job = "\x1b@\x1bt\x02";
    job += "CAF\x90 S\xc7O PAULO\n"; // "CAFÉ SÃO PAULO" in page 850
    // The literal is split because a hex escape takes every hex digit after it: joined, the letter
    // a would become part of the escape.
    job += "\x1b"
           "a\x01"
           "TOTAL R$ 10,00\n";
    // The length counts the three bytes 31 50 30 besides the data and goes low byte first: 70
    // characters give 73, sent as 49 00 in hex.
    const int tam = int(qr.size()) + 3;
    job += QByteArray("\x1d(k") + char(tam & 0xFF) + char(tam >> 8) + "\x31\x50\x30" + qr;
    job += "\x1dV\x42\x00";
    enviar(impressora.porta(), job, 50);

    // The job is stored by the listener after the bytes are sent, so the test polls every 20 ms
    // for up to 5 seconds.
    QElapsedTimer t;
    t.start();
    while (impressora.recibos() < 1 && t.elapsed() < 5000) QThread::msleep(20);
    // Exactly one, which also proves that the earlier status query was not counted.
    ASSERT_EQ(impressora.recibos(), 1);
    const QString base = impressora.ultimo();
    EXPECT_EQ(lerArquivo(base + QStringLiteral(".escpos")), job);
    const QString texto = QString::fromUtf8(lerArquivo(base + QStringLiteral(".txt")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CAFÉ SÃO PAULO\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("TOTAL R$ 10,00\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("[QR] ") + QString::fromLatin1(qr) + QLatin1Char('\n')))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("corte"))) << texto.toStdString();
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("recibos"))).entryList({QStringLiteral("*.escpos")}).size(), 1);
}

// The point of sale draws its QR codes as raster images (GS v 0): the printer listener reads them
// back, so the readable text names what the paper's code holds; a picture that is no QR code
// (a logo) adds no line.
TEST(ImpressoraRecibos, LeOQrCodeDesenhadoComoImagem)
{
    // Builds a GS v 0 command: mode, width in bytes, height in dots, both low byte first, then the
    // rows of bits. Each image pixel becomes a square of escala dots.
    auto raster = [](const QImage& modulos, int escala) {
        const int largura = modulos.width() * escala, altura = modulos.height() * escala;
        // Rows are padded to whole bytes: 80 dots take 10 bytes, 81 would take 11.
        const int bytes = (largura + 7) / 8;
        // The explicit size keeps the final zero byte, which a plain C string would lose.
        QByteArray r = QByteArray("\x1dv0\x00", 4);
        r += char(bytes & 0xFF);
        r += char(bytes >> 8);
        r += char(altura & 0xFF);
        r += char(altura >> 8);
        QByteArray bits(bytes * altura, '\0');
        // A dark pixel sets its bit, the leftmost dot being the highest: x = 10 falls in byte 1
        // with mask 80 >> 2, that is 20 in hex.
        for (int y = 0; y < altura; ++y)
            for (int x = 0; x < largura; ++x)
                if (qGray(modulos.pixel(x / escala, y / escala)) < 128)
                    bits[y * bytes + x / 8] = char(quint8(bits[y * bytes + x / 8]) | (0x80 >> (x % 8)));
        return r + bits;
    };
    const QString qr = QStringLiteral(
        "https://127.0.0.1:9444/nfce/qrcode?p=35261211222333000181650010000000011071610741|2|2|1|05CD9A7505EB0E3A7C50");
    const QImage codigo = GerarImagemQrCode(qr, 4);
    ASSERT_FALSE(codigo.isNull());
    // A solid black picture has plenty of dark dots but no code to find.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    // Logo, text and code are sent in this order, so the code's line must come right after the
    // text.
    const QByteArray job = QByteArray("\x1b@") + raster(logo, 2) + "DANFE NFC-e\n" + raster(codigo, 4) + "\x1dV\x00";
    QStringList lidos;
    const QString texto = testsupport::ImpressoraRecibos::TextoLegivel(job, &lidos);
    // The whole list is compared, so a false reading of the logo would fail here too.
    EXPECT_EQ(lidos, QStringList{qr});
    EXPECT_TRUE(texto.contains(QStringLiteral("DANFE NFC-e\n[QR] ") + qr + QLatin1Char('\n'))) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("[QR]")), 1);
}
