#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"

#include <gtest/gtest.h>

using namespace uProvaAutorizacaoNFCe;

namespace {

const QString kChave = QStringLiteral("35260112345678000195650010000001231000001234");
const QString kOutraChave = QStringLiteral("35260112345678000195650010000001241000005678");
const QString kDigest = QStringLiteral("q1w2e3r4t5y6u7i8o9p0AsDfGhJ=");

QString protocolo(const QString& chave, const QString& digest, int cStat = 100,
                  const QString& nProt = QStringLiteral("135260000000001"))
{
    return QStringLiteral(
               "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_LOCAL</verAplic><chNFe>%1</chNFe>"
               "<dhRecbto>2026-12-18T10:00:00-03:00</dhRecbto><nProt>%4</nProt><digVal>%2</digVal><cStat>%3</cStat>"
               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(chave, digest)
        .arg(cStat)
        .arg(nProt);
}

QString retEnvi(const QString& corpo, const QString& ns = kNamespaceNFe)
{
    return QStringLiteral(
               "<retEnviNFe versao=\"4.00\" xmlns=\"%1\"><tpAmb>2</tpAmb><cStat>104</cStat><xMotivo>Lote processado</xMotivo>%2"
               "</retEnviNFe>")
        .arg(ns, corpo);
}

QString documento()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" "
               "versao=\"4.00\"><ide><nNF>123</nNF></ide></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
               "<SignedInfo><Reference URI=\"#NFe%1\"><DigestValue>%2</DigestValue></Reference></SignedInfo>"
               "<SignatureValue>abc</SignatureValue></Signature></NFe>")
        .arg(kChave, kDigest);
}

} // namespace

// What each answer proves about the document of kChave signed with kDigest.
TEST(NFCeProvaAutorizacao, SoProtocoloDaChaveEDoDigestNoNamespaceDaAutoridade)
{
    const QString certo = retEnvi(protocolo(kChave, kDigest));
    const QString completo = certo;
    struct Caso
    {
        const char* nome;
        QString resposta;
        bool legivel;
        bool daAutoridade;
        bool comprova;
    };
    const Caso casos[] = {
        {"protocolo desta chave e digest", certo, true, true, true},
        {"com prefixo do namespace da autoridade",
         QStringLiteral(
             "<n:retEnviNFe xmlns:n=\"%1\" versao=\"4.00\"><n:cStat>104</n:cStat><n:protNFe versao=\"4.00\"><n:infProt>"
             "<n:chNFe>%2</n:chNFe><n:nProt>135260000000001</n:nProt><n:digVal>%3</n:digVal><n:cStat>100</n:cStat>"
             "</n:infProt></n:protNFe></n:retEnviNFe>")
             .arg(kNamespaceNFe, kChave, kDigest),
         true, true, true},
        {"150 fora de prazo", retEnvi(protocolo(kChave, kDigest, 150)), true, true, true},
        {"protocolo de outra chave", retEnvi(protocolo(kOutraChave, kDigest)), true, true, false},
        {"outro digest", retEnvi(protocolo(kChave, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="))), true, true, false},
        {"100 sem protocolo",
         QStringLiteral(
             "<retEnviNFe versao=\"4.00\" xmlns=\"%1\"><cStat>100</cStat><xMotivo>Autorizado</xMotivo></retEnviNFe>")
             .arg(kNamespaceNFe),
         true, true, false},
        {"namespace estrangeiro",
         retEnvi(protocolo(kChave, kDigest), QStringLiteral("http://www.portalfiscal.inf.br/nfe/falso")), true, false,
         false},
        {"protocolo estrangeiro dentro da resposta",
         retEnvi(
             protocolo(kChave, kDigest)
                 .replace(QStringLiteral("<protNFe versao"), QStringLiteral("<protNFe xmlns=\"urn:outro\" versao"))),
         true, true, false},
        {"denegada", retEnvi(protocolo(kChave, kDigest, 302)), true, true, false},
        {"sem numero de protocolo", retEnvi(protocolo(kChave, kDigest, 100, QString())), true, true, false},
        {"cortada em 60%", completo.left(completo.size() * 6 / 10), false, false, false},
        {"texto qualquer", QStringLiteral("Service Unavailable"), false, false, false},
        {"vazia", QString(), false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TRespostaLida r = LerResposta(c.resposta);
        EXPECT_EQ(r.Legivel, c.legivel);
        EXPECT_EQ(r.DaAutoridade, c.daAutoridade);
        EXPECT_EQ(AutorizacaoComprovada(c.resposta, kChave, kDigest), c.comprova);
        // The processed document exists exactly when the answer proves the authorisation.
        EXPECT_EQ(!MontarNfeProc(documento(), c.resposta).isEmpty(), c.comprova);
    }
}

TEST(NFCeProvaAutorizacao, DocumentoProcessadoLevaODocumentoAssinadoIntactoEOProtocolo)
{
    const QString resposta = retEnvi(protocolo(kOutraChave, QStringLiteral("x")) + protocolo(kChave, kDigest));
    const QString proc = MontarNfeProc(documento(), resposta);
    ASSERT_FALSE(proc.isEmpty());
    const QString doc = documento();
    EXPECT_TRUE(proc.contains(doc.mid(doc.indexOf(QLatin1String("<NFe")))));
    // The protocol of this key (not the other one of the batch), readable again as the authority's.
    const TRespostaLida lida = LerResposta(proc);
    ASSERT_TRUE(lida.DaAutoridade);
    EXPECT_EQ(lida.Raiz, QStringLiteral("nfeProc"));
    ASSERT_EQ(lida.Protocolos.size(), 1u);
    EXPECT_EQ(lida.Protocolos[0].Chave, kChave);
    EXPECT_EQ(lida.Protocolos[0].Protocolo, QStringLiteral("135260000000001"));
    EXPECT_EQ(ChaveDoDocumento(proc), kChave);
    EXPECT_EQ(DigestDoDocumento(proc), kDigest);
}
