/*
 * Checks the rows that FiscServicosSoap::Tabela returns against WSDL files under
 * FISC_SHARED_DATA_DIR, then pins a few lookups to literal values. The first test asks Procurar
 * for the namespace and SOAP action of each row and searches the raw WSDL text for them. The
 * second test needs no files on disk, only the document namespace and the service key passed to
 * Procurar.
 */
#include "fiscal/engine/FiscServicosSoap.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Every row of the table names what the official WSDL publishes: its target namespace and
// the SOAP action of each operation.
TEST(FiscServicosSoap, TabelaConfereComOsWsdlOficiais)
{
    int conferidos = 0;
    for (const auto& s : FiscServicosSoap::Tabela()) {
        SCOPED_TRACE(s.Chave);
        QString servico, acao;
        ASSERT_TRUE(FiscServicosSoap::Procurar(QLatin1String(s.Documento), QLatin1String(s.Chave), servico, acao));
        // Rows without a WSDL must still resolve through Procurar above; they only skip the
        // comparison and the count.
        if (!s.ArquivoWsdl) continue;
        QFile f(QStringLiteral(FISC_SHARED_DATA_DIR "/wsdl/") + QLatin1String(s.ArquivoWsdl));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString wsdl = QString::fromUtf8(f.readAll());
        const auto ns = QRegularExpression(QStringLiteral("targetNamespace=\"([^\"]+)\"")).match(wsdl);
        EXPECT_EQ(servico, ns.captured(1));
        EXPECT_TRUE(wsdl.contains(QStringLiteral("soapAction=\"%1\"").arg(acao))) << acao.toStdString();
        EXPECT_TRUE(wsdl.contains(QStringLiteral("operation name=\"%1\"").arg(QLatin1String(s.Operacao))));
        if (s.OperacaoZip) {
            // The final true selects the zip operation and overwrites servico and acao, so the
            // plain action has to be compared before this call.
            ASSERT_TRUE(
                FiscServicosSoap::Procurar(QLatin1String(s.Documento), QLatin1String(s.Chave), servico, acao, true));
            EXPECT_TRUE(wsdl.contains(QStringLiteral("soapAction=\"%1\"").arg(acao))) << acao.toStdString();
        }
        ++conferidos;
    }
    // Without this floor the test would pass even if every row were skipped for lack of a WSDL.
    EXPECT_GE(conferidos, 7);
}

TEST(FiscServicosSoap, ChaveDoDiretorioSemDistinguirCaixa)
{
    QString servico, acao;
    ASSERT_TRUE(
        FiscServicosSoap::Procurar("http://www.portalfiscal.inf.br/nfe", "NFeAutorizacao", servico, acao, true));
    EXPECT_EQ(servico, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4");
    EXPECT_EQ(acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLoteZip");
    EXPECT_FALSE(
        FiscServicosSoap::Procurar("http://www.portalfiscal.inf.br/nfe", "NfeStatusServico", servico, acao, true));
    EXPECT_FALSE(FiscServicosSoap::Procurar("http://www.portalfiscal.inf.br/nfe", "Desconhecido", servico, acao));
    // The key is looked up within its document namespace, so an NF-e key must fail under the CT-e
    // one.
    EXPECT_FALSE(FiscServicosSoap::Procurar("http://www.portalfiscal.inf.br/cte", "NfeStatusServico", servico, acao));
}
