/*
 * Checks the gzip round trip and two levels of reference decoding: DecodificarReferencias resolves
 * the references in a text, while DecodificarSeEscapado does so only when CorpoEscapado finds that
 * the whole message came escaped.
 */
#include "common/xml/FiscCodificacao.h"

#include <gtest/gtest.h>

TEST(FiscCodificacao, GZipIdaEVolta)
{
    const QByteArray texto = QStringLiteral("<?xml version=\"1.0\"?><enviNFe>ação</enviNFe>").toUtf8().repeated(50);
    const QByteArray z = FiscCodificacao::CompactarGZip(texto);
    ASSERT_GE(z.size(), 10);
    EXPECT_EQ(uchar(z[0]), 0x1f); // gzip container
    EXPECT_EQ(uchar(z[1]), 0x8b);
    bool ok = false;
    EXPECT_EQ(FiscCodificacao::DescompactarGZip(z, &ok), texto);
    EXPECT_TRUE(ok);
    // Half a stream has no proper end. The flag is still true from the call before, so this also
    // shows that a failure sets it to false.
    FiscCodificacao::DescompactarGZip(z.left(z.size() / 2), &ok);
    EXPECT_FALSE(ok);
    FiscCodificacao::DescompactarGZip("não é gzip", &ok);
    EXPECT_FALSE(ok);
}

TEST(FiscCodificacao, ReferenciasDecodificadas)
{
    // Decoding makes a single pass, so "&amp;amp;" gives "&amp;" and not "&". Unknown names, code
    // zero and bad hex digits stay as written.
    struct Caso
    {
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"&lt;a x=&quot;1&quot;&gt;&amp;amp;&lt;/a&gt;", "<a x=\"1\">&amp;</a>"},
        {"S&atilde;o Jos&eacute; &ccedil; &Aacute;&#45;&#x41;", "São José ç Á-A"},
        {"&desconhecida; & solto &#0; &#xZZ;", "&desconhecida; & solto &#0; &#xZZ;"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FiscCodificacao::DecodificarReferencias(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida))
            << c.entrada;
}

// Only an answer escaped whole is decoded; a message whose values hold "&lt;" keeps them.
TEST(FiscCodificacao, SoCorpoInteiroEscapadoEhDecodificado)
{
    const QString escapado =
        QStringLiteral("  &lt;retConsReciNFe&gt;&lt;xMotivo&gt;a &amp;lt; b&lt;/xMotivo&gt;&lt;/retConsReciNFe&gt;");
    EXPECT_TRUE(FiscCodificacao::CorpoEscapado(escapado));
    // The outer blanks go, and "&amp;lt;" drops one level to "&lt;", which keeps the decoded
    // message well formed.
    EXPECT_EQ(FiscCodificacao::DecodificarSeEscapado(escapado),
              QStringLiteral("<retConsReciNFe><xMotivo>a &lt; b</xMotivo></retConsReciNFe>"));
    const QString normal = QStringLiteral("<retConsReciNFe><xMotivo>a &lt; b</xMotivo></retConsReciNFe>");
    EXPECT_FALSE(FiscCodificacao::CorpoEscapado(normal));
    EXPECT_EQ(FiscCodificacao::DecodificarSeEscapado(normal), normal);
    EXPECT_FALSE(FiscCodificacao::CorpoEscapado(QString()));
}
