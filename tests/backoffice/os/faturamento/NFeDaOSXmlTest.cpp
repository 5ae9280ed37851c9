// The open NF-e of an order's parts, billed in the demonstration shop, builds (as the NF-e screen's
// transmission builds it) into a signed layout 4.00 document that xmllint accepts under the
// official NF-e schema.
#include "backoffice/nfe/MontagemNFe.h"
#include "backoffice/os/faturamento/OSFaturamento.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/TestPaths.h"
#include "tests/support/lojademo/LojaDemoNFeTeste.h"

namespace {

class NFeDaOSXml : public testsupport::LojaDemoNFeTeste
{
};

TEST_F(NFeDaOSXml, NotaDasPecasPassaNoSchema)
{
    // Customer 2 of the demo (with its CPF/CNPJ), two parts of product 1 and a free-text part, a
    // parts discount of 5.00 and a service that stays off the NF-e.
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO, VL_DESC_PECAS) "
                   "VALUES (1, 'F', 2, 1, 1, 5)");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, QTD, PRECO, TOTAL, DISCRIMINACAO) "
                   "SELECT 11, 1, 'P', CODIGO, 2, 12.50, 25, DESCRICAO FROM PRODUTO WHERE CODIGO = 1");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, QTD, PRECO, TOTAL, DISCRIMINACAO) "
                   "VALUES (12, 1, 'P', 1, 5, 5, 'ARRUELA AVULSA')");
    dados->Commit();
    TOSFaturamento::SnapshotFiscalItem(*dados, 11);
    const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, 1);
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(r.AvisoNaoFaturaveis, QStringLiteral("- ARRUELA AVULSA\r\n"));

    TMontagemNFe m(*dados);
    motor->NotasFiscais().Clear();
    NotaFiscal& n = m.MontaNFe(*motor, r.CodigoNFe, QString::number(r.NumeroNFe));
    const QString xml = n.XMLAssinado();
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(testsupport::xmllintTexto(testsupport::schemasDir() + QStringLiteral("/nfe/nfe_v4.00.xsd"), xml), QString())
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<vDesc>4.17</vDesc>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("FATURAMENTO DA ORDEM DE SERVICO N. 1"))) << xml.toStdString();
}

} // namespace
