// A stored signed document sent again keeps its signature only while it is still the signature of
// the document as it stands: read back unchanged it is kept (signing again would give the same
// text), and any change of the signed element, or another signing certificate, signs again.
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

QString documentoAssinado(nfemotor::Motor& m)
{
    m.nfe.NotasFiscais().Clear();
    NotaFiscal& n = m.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.Assinar();
    return n.XMLAssinado();
}

TEST(AssinaturaGuardada, MantidaSoEnquantoODocumentoEOCertificadoSaoOsMesmos)
{
    nfemotor::Motor m;
    const QString xml = documentoAssinado(m);
    ASSERT_TRUE(xml.contains(QLatin1String("<Signature")));

    nfemotor::Motor outro;
    TNotasFiscais& notas = outro.nfe.NotasFiscais();
    ASSERT_TRUE(notas.LoadFromString(xml));
    EXPECT_TRUE(notas[0].AssinaturaAtual());
    // Signing again gives the very same text.
    notas[0].Assinar();
    EXPECT_EQ(notas[0].XMLAssinado(), xml);
    EXPECT_TRUE(notas[0].AssinaturaAtual());

    // A change of the signed element.
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(xml));
    notas[0].NFe().InfAdic.infCpl = QStringLiteral("mudou depois de assinado");
    EXPECT_FALSE(notas[0].AssinaturaAtual());

    // The certificate of the stored signature compared without its white space: broken in lines
    // (as some programs write it) it is the same one; one character off, it is another.
    {
        const qsizetype de = xml.indexOf(QLatin1String("<X509Certificate>")) + 17;
        const qsizetype ate = xml.indexOf(QLatin1String("</X509Certificate>"), de);
        ASSERT_GT(ate, de + 130);
        const QString certificado = xml.mid(de, ate - de);
        QString emLinhas;
        for (qsizetype i = 0; i < certificado.size(); i += 64) emLinhas += certificado.mid(i, 64) + QStringLiteral("\r\n ");
        QString trocado = certificado;
        trocado[100] = trocado[100] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        const struct
        {
            const char* nome;
            QString texto;
            bool atual;
        } casos[] = {{"em linhas", QStringLiteral("\n") + emLinhas, true},
                     {"um caractere trocado", trocado, false},
                     {"cortado no fim", certificado.chopped(4), false},
                     {"com sobra no fim", certificado + QStringLiteral("AAAA"), false}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            notas.Clear();
            ASSERT_TRUE(notas.LoadFromString(QString(xml).replace(de, ate - de, c.texto)));
            EXPECT_EQ(notas[0].AssinaturaAtual(), c.atual);
        }
    }

    // Another certificate signs from now on.
    nfemotor::Motor terceiro;
    terceiro.nfe.Configuracoes().Certificados().SetDadosPFX(testsupport::TestPki::get().clienteOutraCaPfx);
    ASSERT_TRUE(terceiro.nfe.NotasFiscais().LoadFromString(xml));
    EXPECT_FALSE(terceiro.nfe.NotasFiscais()[0].AssinaturaAtual());

    // A document never signed.
    nfemotor::Motor quarto;
    NotaFiscal& n = quarto.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.GerarXML();
    EXPECT_FALSE(n.AssinaturaAtual());
}

// A document read from its signed text into a new note is that text's own until something reaches
// its tree for change: the send keeps the text without writing the tree again. Reaching it (even
// without changing anything) goes back to writing the tree and comparing, and every real change
// of the signed element signs again.
TEST(AssinaturaGuardada, ArvoreLidaIntactaAteSerAlcancadaParaMudar)
{
    nfemotor::Motor m;
    const QString xml = documentoAssinado(m);

    struct Caso
    {
        const char* nome;
        std::function<void(NotaFiscal&)> fazer;
        bool intacta;         // still taken for the text's without writing it
        bool assinaturaAtual; // the signed text is still the tree's
    };
    const std::vector<Caso> casos = {
        {"so lida", [](NotaFiscal&) {}, true, true},
        {"lida pela forma constante", [](NotaFiscal& n) { (void)std::as_const(n).NFe().Ide.nNF; }, true, true},
        {"alcancada sem mudar", [](NotaFiscal& n) { (void)n.NFe().Ide.nNF; }, false, true},
        {"escritor alcancado", [](NotaFiscal& n) { (void)n.NFeW(); }, false, true},
        {"informacao complementar", [](NotaFiscal& n) { n.NFe().InfAdic.infCpl = QStringLiteral("outra"); }, false,
         false},
        {"emissao um minuto depois", [](NotaFiscal& n) { n.NFe().Ide.dEmi = n.NFe().Ide.dEmi.addSecs(60); }, false,
         false},
        {"produto de um item",
         [](NotaFiscal& n) { n.NFe().Det[1].Prod.xProd = QStringLiteral("OUTRO PRODUTO"); }, false, false},
        {"numero (outra chave)", [](NotaFiscal& n) { n.NFe().Ide.nNF += 1; }, false, false},
        {"referencia guardada, mudanca depois",
         [](NotaFiscal& n) {
             TNFe& t = n.NFe();
             (void)n.AssinaturaAtual();
             t.Total.ICMSTot.vNF = t.Total.ICMSTot.vNF + Currency::fromInt(1);
         },
         false, false},
        {"texto assinado trocado", [](NotaFiscal& n) { n.SetXMLAssinado(n.XMLAssinado()); }, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nfemotor::Motor outro;
        TNotasFiscais& notas = outro.nfe.NotasFiscais();
        ASSERT_TRUE(notas.LoadFromString(xml));
        NotaFiscal& n = notas[0];
        ASSERT_TRUE(n.ArvoreIntacta());
        c.fazer(n);
        EXPECT_EQ(n.ArvoreIntacta(), c.intacta);
        EXPECT_EQ(n.AssinaturaAtual(), c.assinaturaAtual);
        if (!c.assinaturaAtual) {
            // Signed again, the new text is the changed tree's.
            n.Assinar();
            EXPECT_NE(n.XMLAssinado(), xml);
            EXPECT_TRUE(n.AssinaturaAtual());
        } else {
            EXPECT_EQ(n.XMLAssinado(), xml);
        }
    }
}

// Only a tree read from a signed text into a note never handed out is taken for the text's: an
// unsigned text, a copy of another note, a note read again after its tree was handed out, and one
// signed here all go through the writer.
TEST(AssinaturaGuardada, SoArvoreLidaDoTextoAssinadoEmNotaNovaFicaIntacta)
{
    nfemotor::Motor m;
    const QString xml = documentoAssinado(m);
    {
        nfemotor::Motor outro;
        NotaFiscal& n = outro.nfe.NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        const QString semAssinatura = n.GerarXML();
        outro.nfe.NotasFiscais().Clear();
        ASSERT_TRUE(outro.nfe.NotasFiscais().LoadFromString(semAssinatura));
        EXPECT_FALSE(outro.nfe.NotasFiscais()[0].ArvoreIntacta());
        EXPECT_FALSE(outro.nfe.NotasFiscais()[0].AssinaturaAtual());
    }
    {
        nfemotor::Motor outro;
        TNotasFiscais& notas = outro.nfe.NotasFiscais();
        ASSERT_TRUE(notas.LoadFromString(xml));
        NotaFiscal& copia = notas.Add();
        copia.Assign(notas[0]);
        EXPECT_FALSE(copia.ArvoreIntacta());
        EXPECT_TRUE(copia.AssinaturaAtual());
    }
    {
        // A reference to the tree taken before the text is read again may be written through
        // after it.
        nfemotor::Motor outro;
        NotaFiscal& n = outro.nfe.NotasFiscais().Add();
        TNFe& antes = n.NFe();
        ASSERT_TRUE(n.LerXML(xml));
        EXPECT_FALSE(n.ArvoreIntacta());
        antes.InfAdic.infCpl = QStringLiteral("escrita pela referencia antiga");
        EXPECT_FALSE(n.AssinaturaAtual());
    }
    {
        nfemotor::Motor outro;
        TNotasFiscais& notas = outro.nfe.NotasFiscais();
        ASSERT_TRUE(notas.LoadFromString(xml));
        notas[0].Assinar();
        EXPECT_FALSE(notas[0].ArvoreIntacta());
        EXPECT_EQ(notas[0].XMLAssinado(), xml);
        EXPECT_TRUE(notas[0].AssinaturaAtual());
    }
}

// A tree read from the signed text and untouched is checked against the schema on the reader's own
// parse of that text: the verdict and the messages are those of the text itself, for a valid
// document and for one the schema refuses.
TEST(AssinaturaGuardada, ValidacaoNaArvoreLidaDizOMesmoQueNoTexto)
{
    nfemotor::Motor m;
    const QString valido = documentoAssinado(m);
    QString invalido = valido;
    invalido.replace(QStringLiteral("<natOp>VENDA AO CONSUMIDOR</natOp>"), QStringLiteral("<natOp></natOp>"));
    ASSERT_NE(invalido, valido);
    for (const QString& xml : {valido, invalido}) {
        // the same text read twice: once left as read, once with its tree reached (checked on the text)
        QString mensagens[2];
        bool passou[2] = {false, false};
        for (int alcancada = 0; alcancada < 2; ++alcancada) {
            nfemotor::Motor outro;
            ASSERT_TRUE(outro.nfe.NotasFiscais().LoadFromString(xml));
            NotaFiscal& n = outro.nfe.NotasFiscais()[0];
            if (alcancada) (void)n.NFe();
            ASSERT_EQ(n.ArvoreIntacta(), !alcancada);
            ASSERT_EQ(n.ValidaNaArvoreLida(), !alcancada);
            try {
                n.Validar();
                passou[alcancada] = true;
            } catch (const EFiscNFeException&) {
                mensagens[alcancada] = n.ErroValidacaoCompleto();
            }
        }
        EXPECT_EQ(passou[0], xml == valido);
        EXPECT_EQ(passou[0], passou[1]);
        EXPECT_EQ(mensagens[0], mensagens[1]);
        if (xml != valido) EXPECT_TRUE(mensagens[0].contains(QLatin1String("natOp"))) << mensagens[0].toStdString();
    }
}

} // namespace
