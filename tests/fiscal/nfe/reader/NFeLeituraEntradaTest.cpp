// Outside documents given to the reader: large texts of tiny elements read with bounded
// memory (measured in a child process), more items than the layout allows refused before any
// item is made, and the document model's refusals reaching the caller.
#include "common/xml/FiscXmlEntrada.h"
#include "tests/fiscal/nfe/reader/NFeLeituraTestUtil.h"
#include "tests/support/ModoFilho.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace nfeleitura;

namespace {

// An NF-e whose infNFe holds `elemento` repeated up to about `bytes`.
QString repetido(const QByteArray& elemento, qsizetype bytes)
{
    QByteArray corpo;
    corpo.reserve(bytes + elemento.size());
    while (corpo.size() < bytes) corpo += elemento;
    return nfe(QString::fromLatin1(corpo));
}

qint64 statusKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo)) return linha.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

const bool g_filho = testsupport::RegistrarFilho(QStringLiteral("memoria-nfe"), [](const QStringList& a) {
    const QString xml = repetido(a.value(0).toLatin1(), 10 * 1024 * 1024);
    {
        QFile limpar(QStringLiteral("/proc/self/clear_refs"));
        if (limpar.open(QIODevice::WriteOnly)) limpar.write("5");
    }
    const qint64 antes = statusKb("VmRSS:");
    const QString msg = erroAoLer(xml);
    const qint64 pico = statusKb("VmHWM:");
    std::printf("crescimento=%lld\nmensagem=%s\n", static_cast<long long>(pico - antes), msg.toUtf8().constData());
    std::fflush(stdout);
    return 0;
});

} // namespace

TEST(TNFeXmlReader, TextoGrandeDeElementosPequenosComMemoriaLimitada)
{
#ifdef __SANITIZE_ADDRESS__
    // Defined by the compiler under -fsanitize=address (-DFISC_ASAN=ON): the allocator's red zones and
    // quarantine put the child's resident memory far past these limits, so they measure nothing there.
    GTEST_SKIP() << "limites de memória medidos só sem AddressSanitizer (as zonas de guarda e a quarentena "
                    "dele multiplicam a memória residente do processo filho)";
#endif
    const struct
    {
        const char* elemento;
        const char* mensagem;
        qint64 limiteMb;
    } casos[] = {
        {"<x/>", "", 600},
        {"<det/>", "Arquivo xml com 1747627 itens (det): o leiaute aceita no máximo 990.", 700},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.elemento);
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(QStringLiteral("memoria-nfe"), {QString::fromLatin1(c.elemento)}));
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0);
        qint64 crescimentoMb = -1;
        QString mensagem;
        for (const QByteArray& linha : p.readAllStandardOutput().split('\n')) {
            if (linha.startsWith("crescimento="))
                crescimentoMb = linha.mid(12).toLongLong() / 1024;
            else if (linha.startsWith("mensagem="))
                mensagem = QString::fromUtf8(linha.mid(9));
        }
        ASSERT_GE(crescimentoMb, 0);
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_LE(crescimentoMb, c.limiteMb);
        std::printf("[ memoria  ] %s: %lld MB\n", c.elemento, static_cast<long long>(crescimentoMb));
    }
}

TEST(TNFeXmlReader, RecusasDoModeloDeDocumentoChegamAoChamador)
{
    FiscXmlEntrada::DefinirTamanhoMaximo(2048);
    EXPECT_EQ(erroAoLer(repetido("<x/>", 4096)),
              QStringLiteral("Documento XML com 4234 bytes excede o tamanho máximo de 2048 bytes."));
    FiscXmlEntrada::DefinirTamanhoMaximo(0);
    EXPECT_EQ(erroAoLer(QStringLiteral("<!DOCTYPE NFe [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>") +
                        nfe(QStringLiteral("<ide><natOp>&e;</natOp></ide>"))),
              QStringLiteral("Documento XML com declaração DOCTYPE não é aceito."));

    // 990 items are read; one more is refused before any item is made
    QString itens;
    for (int i = 0; i < TNFeXmlReader::kMaximoItens; ++i) itens += QStringLiteral("<det/>");
    EXPECT_EQ(ler(nfe(itens))->Det.Count(), 990);
    TNFe n;
    EXPECT_EQ(erroAoLer(nfe(itens + QStringLiteral("<det/>")), &n),
              QStringLiteral("Arquivo xml com 991 itens (det): o leiaute aceita no máximo 990."));
    EXPECT_EQ(n.Det.Count(), 0);
}
