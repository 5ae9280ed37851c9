// Files whose wait for the disk is taken off the writer: each gets its name whole (never a part of
// its text), in the order given, all of them by Concluir; what cannot be made fails at Gravar, a
// file that cannot take its name fails at Concluir and leaves the old one and no temporary behind;
// the engine's Gravar writes through the writer it is given and waits itself without one.
#include "common/base/FiscException.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/GravacaoAdiada.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of the folder, hidden ones too.
QStringList entradas(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(GravacaoAdiada, CadaArquivoComONomeInteiroNaOrdemDada)
{
    QTemporaryDir pasta;
    const QString a = pasta.filePath(QStringLiteral("a.xml"));
    const QString b = pasta.filePath(QStringLiteral("b.xml"));
    {
        QFile velho(a);
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("velho");
    }
    // At most two waiting: the writes beyond wait for room.
    TGravacaoAdiada g(2);
    QByteArray ultimo;
    for (int i = 0; i < 40; ++i) {
        ultimo = QByteArray("<texto n=\"") + QByteArray::number(i) + "\">" + QByteArray(4000 + i, 'x') + "</texto>";
        g.Gravar(a, ultimo);
        // Meanwhile the name holds a whole text: the old one or one given.
        const QByteArray agora = ler(a);
        EXPECT_TRUE(agora == "velho" || agora.endsWith("</texto>")) << i << " " << agora.left(40).constData();
        EXPECT_LE(g.Pendentes(), 2);
    }
    g.Gravar(b, "outro");
    EXPECT_TRUE(g.Concluir());
    EXPECT_EQ(g.Pendentes(), 0);
    EXPECT_EQ(ler(a), ultimo) << "the last text given for a name is the one it keeps";
    EXPECT_EQ(ler(b), "outro");
    EXPECT_EQ(entradas(pasta.path()), (QStringList{"a.xml", "b.xml"})) << "no temporary file left";
}

TEST(GravacaoAdiada, FalhasNaGravacaoENoNome)
{
    QTemporaryDir pasta;
    TGravacaoAdiada g;
    // A folder that does not exist: refused at once.
    EXPECT_THROW(g.Gravar(pasta.filePath(QStringLiteral("nao/existe.xml")), "x"), EFiscException);

    // A name taken by a folder: the file cannot take it; Concluir says so, the folder stays, and
    // nothing temporary is left.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("ocupado.xml")));
    g.Gravar(pasta.filePath(QStringLiteral("ocupado.xml")), "texto");
    g.Gravar(pasta.filePath(QStringLiteral("livre.xml")), "livre");
    EXPECT_FALSE(g.Concluir());
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral("ocupado.xml"))).isDir());
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("livre.xml"))), "livre");
    EXPECT_EQ(entradas(pasta.path()), (QStringList{"livre.xml", "ocupado.xml"}));
    // The failure is told once.
    EXPECT_TRUE(g.Concluir());
}

TEST(GravacaoAdiada, GravarDoMotorPassaPelaGravacaoDada)
{
    QTemporaryDir pasta;
    TFiscDFe m;
    const QString nome = pasta.filePath(QStringLiteral("docs/nota-nfe.xml"));
    // Without a writer the file is there when Gravar returns.
    ASSERT_TRUE(m.Gravar(nome, QStringLiteral("<a>1</a>")));
    EXPECT_EQ(ler(nome), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>1</a>"));

    auto g = std::make_shared<TGravacaoAdiada>();
    m.SetGravacaoAdiada(g);
    ASSERT_TRUE(m.Gravar(nome, QStringLiteral("<a>2</a>")));
    ASSERT_TRUE(m.Gravar(pasta.filePath(QStringLiteral("docs/nova/outra-nfe.xml")), QStringLiteral("<b/>")));
    EXPECT_TRUE(g->Concluir());
    EXPECT_EQ(ler(nome), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>2</a>"));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("docs/nova/outra-nfe.xml"))),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><b/>"));
    m.SetGravacaoAdiada(nullptr);
    EXPECT_FALSE(m.GravacaoAdiada());
}

} // namespace
