// Outside XML before and while it is parsed: the size limit, the declared encoding, DOCTYPE
// refusal and the memory a large document of tiny elements takes (measured in a child process).
#include "common/xml/FiscXmlDocument.h"
#include "common/xml/FiscXmlEntrada.h"
#include "fiscal/engine/FiscXmlReader.h"
#include "tests/support/ModoFilho.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kDoctype = QStringLiteral("Documento XML com declaração DOCTYPE não é aceito.");

// Runs f and hands back the text of the EFiscException it throws. A null string means nothing was
// refused, and it compares equal to the empty message expected of an accepted document. Other
// exception types are not caught, so they can't pass for a refusal.
template <typename F>
QString mensagem(F&& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QString();
}

// Smallest concrete reader: LerXml adds nothing to CarregarDocumento, so what a test sees comes
// from the shared loading code. CarregarArquivo has to run first, because it supplies the text to
// parse.
struct Leitor : TFiscXmlReader
{
    bool LerXml() override
    {
        CarregarDocumento();
        return true;
    }
};

// 10 MB of empty elements under one root.
QByteArray elementosPequenos(qsizetype bytes, const QByteArray& elemento = "<a/>")
{
    QByteArray x;
    x.reserve(bytes + 16);
    // The loop leaves room for the 4-byte closing tag and stays below the requested size. With
    // bytes = 5000 and the default 4-byte element it stops at 4995, and the closing tag makes
    // 4999, the size quoted in the limit message of the reader test.
    x += "<r>";
    while (x.size() + elemento.size() + 4 < bytes) x += elemento;
    x += "</r>";
    return x;
}

// Nested entities: a0 is two letters and each of a1 to a9 holds ten references to the one before
// it. Expanding a9 would give 10^9 copies of a0, about 2 GB, from a text of less than 1 kB.
QByteArray risadas()
{
    QByteArray dtd = "<!DOCTYPE r [<!ENTITY a0 \"ha\">";
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY a" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k) dtd += "&a" + QByteArray::number(i - 1) + ";";
        dtd += "\">";
    }
    return "<?xml version=\"1.0\"?>" + dtd + "]><r>&a9;</r>";
}

// Builds the text for a case name. A name not listed here, such as "pequenos", gets the
// well-formed document of about 2.6 million empty elements.
QByteArray entrada(const QString& caso)
{
    // 21 * 1048576 plus 7 bytes of root tags gives the 22020103 bytes quoted in the expected
    // message, just over the 20971520 limit.
    if (caso == QLatin1String("acima-do-limite")) return "<r>" + QByteArray(21 * 1024 * 1024, 'x') + "</r>";
    if (caso == QLatin1String("risadas")) return risadas();
    // The bad byte comes last so that the whole text has to be checked: 38 bytes of declaration, 3
    // of root tag and 5242880 of filler put it at offset 5242921, counted from zero.
    if (caso == QLatin1String("utf8-invalido"))
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>" + QByteArray(5 * 1024 * 1024, 'x') + "\xE9</r>";
    return elementosPequenos(10 * 1024 * 1024);
}

// Value in kB of one line of the Linux process status, or -1 if the file can't be read or has no
// such line. Pass the label with its colon, since the number is taken from what follows the label.
qint64 statusKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo)) return linha.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Child: parses the case's text (made before the measure starts) and prints the growth of its
// peak resident memory in kB and the message of the refusal, if any.
const bool g_filho = testsupport::RegistrarFilho(QStringLiteral("memoria-xml"), [](const QStringList& a) {
    const QString caso = a.value(0);
    const QByteArray xml = entrada(caso);
    {
        // the peak so far (making the text) is not the parser's
        QFile limpar(QStringLiteral("/proc/self/clear_refs"));
        // Writing 5 resets the kernel's peak counter (VmHWM) to the current resident size. The
        // enclosing block matters: destroying the QFile flushes its buffer, so the reset has
        // happened before the baseline below is read.
        if (limpar.open(QIODevice::WriteOnly)) limpar.write("5");
    }
    const qint64 antes = statusKb("VmRSS:");
    QString msg;
    {
        TFiscXmlDocument doc;
        msg = mensagem([&] {
            doc.LoadFromXml(xml);
            // No element has this name, so the search can't stop early and has to look at all the
            // children of the root.
            if (a.value(1) == QLatin1String("busca")) (void)doc.Root()->Childrens().FindAnyNs(QStringLiteral("infNFe"));
            if (a.value(1) == QLatin1String("todos")) (void)doc.Root()->Childrens().Count();
        });
    }
    // VmHWM is a peak, so it still shows what parsing needed although the document has already
    // been destroyed at the end of the block.
    const qint64 pico = statusKb("VmHWM:");
    std::printf("crescimento=%lld\nmensagem=%s\n", static_cast<long long>(pico - antes), msg.toUtf8().constData());
    std::fflush(stdout);
    return 0;
});

struct Medida
{
    // Stays at -1 when the child gave no measurement, which tells a failed run from a growth of 0
    // MB.
    qint64 crescimentoMb = -1;
    QString mensagem;
};

Medida medir(const QString& caso, const QString& passo = QString())
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            testsupport::ArgumentosFilho(QStringLiteral("memoria-xml"), {caso, passo}));
    Medida m;
    // A child that runs past two minutes or exits with an error leaves the default -1 in place,
    // and the caller's ASSERT_GE reports it.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return m;
    for (const QByteArray& linha : p.readAllStandardOutput().split('\n')) {
        // The offsets 12 and 9 are the lengths of the two labels the child prints. Division by
        // 1024 truncates, so a growth of less than 1 MB counts as 0.
        if (linha.startsWith("crescimento="))
            m.crescimentoMb = linha.mid(12).toLongLong() / 1024;
        else if (linha.startsWith("mensagem="))
            m.mensagem = QString::fromUtf8(linha.mid(9));
    }
    return m;
}

} // namespace

TEST(FiscXmlEntrada, EntradasHostisRecusadasComMemoriaLimitada)
{
#ifdef __SANITIZE_ADDRESS__
    // Defined by the compiler under -fsanitize=address (-DFISC_ASAN=ON): the allocator's red zones and
    // quarantine put the child's resident memory far past these limits, so they measure nothing there.
    GTEST_SKIP() << "limites de memória medidos só sem AddressSanitizer (as zonas de guarda e a quarentena "
                    "dele multiplicam a memória residente do processo filho)";
#endif
    // The 16 MB limit is smaller than the 21 MB text of the first case, so a refusal that first
    // copied its input would already fail. The last two cases load the same document and differ in
    // the step made after parsing.
    const struct
    {
        const char* caso;
        const char* passo;
        QString mensagem;
        qint64 limiteMb;
    } casos[] = {
        {"acima-do-limite", "",
         QStringLiteral("Documento XML com 22020103 bytes excede o tamanho máximo de 20971520 bytes."), 16},
        {"utf8-invalido", "",
         QStringLiteral("Documento XML com bytes inválidos para a codificação UTF-8 (posição 5242921)."), 16},
        {"risadas", "", kDoctype, 16},
        // accepted, but 10 MB of tiny elements stays far from a gigabyte: wrappers are made
        // only where the tree is walked and cost little where it is
        {"pequenos", "busca", QString(), 600},
        {"pequenos", "todos", QString(), 800},
    };
    // Each case runs in a process of its own, so the peak of one can't hide or raise that of
    // another.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + " " + c.passo);
        const Medida m = medir(QString::fromLatin1(c.caso), QString::fromLatin1(c.passo));
        ASSERT_GE(m.crescimentoMb, 0) << "child failed";
        EXPECT_EQ(m.mensagem, c.mensagem);
        EXPECT_LE(m.crescimentoMb, c.limiteMb);
        std::printf("[ memoria  ] %s %s: %lld MB\n", c.caso, c.passo, static_cast<long long>(m.crescimentoMb));
    }
}

TEST(FiscXmlEntrada, ModeloELeitorRecusamComAMesmaMensagem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The limit is shared by the whole process, so it also holds for the documents and readers
    // created below. 4096 bytes is enough for the small cases and is passed by the 4999-byte one.
    FiscXmlEntrada::DefinirTamanhoMaximo(4096);
    // Positions are byte offsets from zero, declaration included. In the second case 38 bytes of
    // declaration, a line feed, 3 bytes of root tag and "Jos" put the bad byte at 45. C0 AF is an
    // overlong form of the slash, and 0x81 has no character in windows-1252.
    const struct
    {
        const char* caso;
        QByteArray bytes;
        QString mensagem;
    } casos[] = {
        {"acima do limite", elementosPequenos(5000),
         QStringLiteral("Documento XML com 4999 bytes excede o tamanho máximo de 4096 bytes.")},
        {"byte Latin-1 sob UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>Jos\xE9</r>",
         QStringLiteral("Documento XML com bytes inválidos para a codificação UTF-8 (posição 45).")},
        {"byte Latin-1 sem declaração", "<r>Jos\xE9</r>",
         QStringLiteral("Documento XML com bytes inválidos para a codificação UTF-8 (posição 6).")},
        {"sequência UTF-8 longa demais", "<r>\xC0\xAF</r>",
         QStringLiteral("Documento XML com bytes inválidos para a codificação UTF-8 (posição 3).")},
        {"byte indefinido em windows-1252", "<?xml version='1.0' encoding='windows-1252'?><r>\x81</r>",
         QStringLiteral("Documento XML com bytes inválidos para a codificação windows-1252 (posição 48).")},
        {"codificação desconhecida", "<?xml version=\"1.0\" encoding=\"x-inventada\"?><r/>",
         QStringLiteral("Codificação do documento XML não suportada: x-inventada")},
        {"DOCTYPE", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>", kDoctype},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(mensagem([&] { TFiscXmlDocument().LoadFromXml(c.bytes); }), c.mensagem);

        const QString caminho = dir.filePath(QStringLiteral("entrada.xml"));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing flushes the bytes to disk; the document and the reader below open the same path.
        // The name is reused for each case, hence the Truncate above.
        f.close();
        EXPECT_EQ(mensagem([&] { TFiscXmlDocument().LoadFromFile(caminho); }), c.mensagem);
        // Loading and parsing share one lambda because the refusal may come from either step; the
        // test only requires that the message be the same.
        EXPECT_EQ(mensagem([&] {
                      Leitor r;
                      r.CarregarArquivo(caminho);
                      r.LerXml();
                  }),
                  c.mensagem);
        EXPECT_EQ(mensagem([&] {
                      QBuffer b;
                      b.setData(c.bytes);
                      b.open(QIODevice::ReadOnly);
                      Leitor r;
                      r.CarregarArquivo(b);
                      r.LerXml();
                  }),
                  c.mensagem);
    }
    // Zero restores the default limit, as the next check confirms. Later tests in this process
    // would otherwise run with 4096 bytes.
    FiscXmlEntrada::DefinirTamanhoMaximo(0);
    EXPECT_EQ(FiscXmlEntrada::TamanhoMaximo(), FiscXmlEntrada::kTamanhoMaximoPadrao);
}

TEST(FiscXmlEntrada, CodificacaoDeclaradaEAceita)
{
    // The last two cases show that the declared name picks the decoder: 0x80 is the euro sign in
    // windows-1252 but a control character in ISO-8859-1. The UTF-8 mark must be dropped and not
    // reach the parsed text.
    const struct
    {
        const char* caso;
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {"UTF-8 sem declaração", "<r>Ação</r>", QStringLiteral("Ação")},
        {"marca UTF-8", "\xEF\xBB\xBF<r>Ação</r>", QStringLiteral("Ação")},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Jo\xE3o</r>", QStringLiteral("João")},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80 5</r>", QStringLiteral("€ 5")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TFiscXmlDocument doc;
        doc.LoadFromXml(c.bytes);
        EXPECT_EQ(doc.Root()->Content(), c.texto);
        QBuffer b;
        b.setData(c.bytes);
        b.open(QIODevice::ReadOnly);
        Leitor r;
        r.CarregarArquivo(b);
        r.LerXml();
        EXPECT_EQ(r.Document().Root()->Content(), c.texto);
    }
}

TEST(FiscXmlEntrada, InvolucrosFeitosSoOndeAArvoreEPercorrida)
{
    TFiscXmlDocument doc;
    // The prefix n is bound to a namespace and ds is not, yet the document has to load and both
    // names have to be found.
    doc.LoadFromXml("<n:r xmlns:n=\"urn:x\"><n:a>1</n:a><b/><ds:c/>texto</n:r>");
    TFiscXmlNode* raiz = doc.Root();
    // qualified and local names, as before
    EXPECT_EQ(raiz->Childrens().Find(QStringLiteral("a")), nullptr);
    // Find compares the qualified name, prefix included, while FindAnyNs ignores the prefix. That
    // is why "a" alone gave null above and finds the same node below.
    TFiscXmlNode* a = raiz->Childrens().Find(QStringLiteral("n:a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(raiz->Childrens().FindAnyNs(QStringLiteral("a")), a);
    EXPECT_EQ(raiz->Childrens().FindAnyNs(QStringLiteral("c")), raiz->Childrens()[2]);
    EXPECT_EQ(raiz->Childrens().Find(QStringLiteral("ds:c")), raiz->Childrens()[2]);
    // Three elements and the trailing text: text nodes are counted and indexed like elements.
    EXPECT_EQ(raiz->Childrens().Count(), 4);
    EXPECT_EQ(raiz->Childrens()[0], a); // one wrapper per node

    // a child appended to a list never walked before keeps the document order
    TFiscXmlDocument outro;
    outro.LoadFromXml("<r><a/><b/></r>");
    outro.Root()->AddChild(QStringLiteral("c"));
    ASSERT_EQ(outro.Root()->Childrens().Count(), 3);
    EXPECT_EQ(outro.Root()->Childrens()[2]->Name(), QStringLiteral("c"));
    EXPECT_EQ(outro.Xml(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a/>\n  <b/>\n  <c/>\n</r>\n"));
    // The attribute list has not been read before this point; the new attribute must show up in it
    // exactly once.
    outro.Root()->SetAttribute(QStringLiteral("v"), QStringLiteral("1"));
    EXPECT_EQ(outro.Root()->Attributes().Count(), 1);
}
