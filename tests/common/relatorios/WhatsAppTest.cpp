// The WhatsApp hand-off: the destination question and the queueing of a document for a
// customer's number (MENSAGEM_ZAP with its attachment, sealed).
#include "common/integracao/TalvaneSelo.h"
#include "common/relatorios/WhatsApp.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <QSqlQuery>

using testsupport::BancoTeste;

TEST(WhatsApp, NumerosDoBrasil)
{
    const std::pair<const char*, const char*> casos[] = {
        {"(48) 99999-8888", "48999998888"}, {"48 9999 8888", "4899998888"},
        {"048999998888", "48999998888"},    {"+55 (48) 99999-8888", "48999998888"},
        {"5548999998888", "48999998888"},   {"55 5599998888", "5599998888"},
        {"999998888", "999998888"},         {"", ""},
    };
    for (const auto& [entrada, saida] : casos) EXPECT_EQ(TWhatsApp::NormalizarFone(entrada), saida) << entrada;
    for (const char* v : {"48999998888", "(11) 3333-4444", "+55 21 98888-7777"})
        EXPECT_TRUE(TWhatsApp::FoneValido(v)) << v;
    for (const char* v : {"", "999998888", "4809998888", "489999988889", "abc"})
        EXPECT_FALSE(TWhatsApp::FoneValido(v)) << v;
}

class WhatsAppFila : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TTalvaneSelo::DefinirChave(QByteArray(32, 's'));
    }
    void TearDown() override
    {
        TTalvaneSelo::DefinirChave({});
        BancoTeste::TearDown();
    }
};

TEST_F(WhatsAppFila, DestinoEFila)
{
    for (const auto& [resposta, destino] :
         std::vector<std::pair<QVariant, TDestinoDocumento>>{{0, TDestinoDocumento::ddImprimir},
                                                             {1, TDestinoDocumento::ddWhatsApp},
                                                             {2, TDestinoDocumento::ddCancelar},
                                                             {QVariant(), TDestinoDocumento::ddCancelar}}) {
        dialogos->respostas = {resposta};
        EXPECT_EQ(TWhatsApp::PerguntarDestino("Pedido (DAV)", "O que deseja fazer com o pedido?"), destino);
    }
    const QString anexo = pasta.filePath("doc.pdf");
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 teste");
    }
    // Cancelled: nothing queued. An invalid number: told, nothing queued.
    dialogos->respostas = {QVariant()};
    EXPECT_FALSE(TWhatsApp::PerguntarEEnviar(*dados, "Enviar", "48999998888", "ola", anexo, "VENDA", "ANA", "LOJA"));
    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("123")};
    EXPECT_FALSE(TWhatsApp::PerguntarEEnviar(*dados, "Enviar", "", "ola", anexo, "VENDA", "ANA", "LOJA"));
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].texto, "Numero invalido. Informe DDD + numero (ex.: 48999998888).");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM MENSAGEM_ZAP").toInt(), 0);

    dialogos->respostas = {QStringLiteral("(48) 99999-8888")};
    EXPECT_TRUE(TWhatsApp::PerguntarEEnviar(*dados, "Enviar", "", "ola", anexo, "VENDA", "ANA", "LOJA"));
    QSqlQuery q =
        dados->Executa("SELECT FONE, MENSAGEM, ANEXO, ORIGEM, NOME, EMPRESA, SELO, ANEXO_ARQUIVO FROM MENSAGEM_ZAP");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "5548999998888@c.us");
    EXPECT_EQ(q.value(1).toString(), "ola");
    EXPECT_EQ(q.value(2).toString(), anexo);
    EXPECT_EQ(q.value(3).toString(), "VENDA");
    EXPECT_EQ(q.value(4).toString(), "ANA");
    EXPECT_EQ(q.value(5).toString(), "LOJA");
    EXPECT_FALSE(q.value(6).toString().isEmpty());
    EXPECT_EQ(q.value(7).toByteArray(), QByteArray("%PDF-1.4 teste"));
}
