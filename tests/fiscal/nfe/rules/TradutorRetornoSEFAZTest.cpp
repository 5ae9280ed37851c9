/*
 * Tests the translation of tax authority replies and local schema errors into a title, severity,
 * description, advice and retry flag. A reply comes in as a bare status number or as free text;
 * text is tried for a leading status code, for known phrases and for the schema error layout, and
 * falls back to general wording. The expected texts are exact in most places because they are what
 * the user reads. The last test feeds in errors from a real validation, so that the parsing is
 * tied to what the XML library writes and not only to samples typed by hand.
 */
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"

#include "fiscal/engine/DFeSSL.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace uTradutorRetornoSEFAZ;

namespace {
// The advice expected when a catalogue row brings none of its own.
const QString kSemDetalhe = QStringLiteral("Confira a mensagem original para mais detalhes.");
} // namespace

TEST(NFCeTradutorSEFAZ, Catalogo)
{
    // Pins the size of the catalogue, so adding or dropping a row means changing this number too.
    EXPECT_EQ(QuantidadeCatalogo(), 99);
    // A null acao stands for the general advice in kSemDetalhe.
    struct Caso
    {
        int cStat;
        const char* titulo;
        TSeveridadeSEFAZ sev;
        bool retry;
        const char* descricao;
        const char* acao;
    };
    // Each call passes "timeout" as the authority's reason. Where that word comes back as the
    // description, as for 0, 207 and the unlisted 1234, there is no description of its own to use;
    // where a row has one, as 656 does, the reason is dropped. An unlisted code also gets its
    // number in the title and allows a retry.
    const Caso casos[] = {
        {0, "Sem retorno da SEFAZ", TSeveridadeSEFAZ::svErro, true, "timeout",
         "A comunicacao falhou antes de a SEFAZ responder. Verifique a conexao e tente retransmitir."},
        {100, "Autorizado o uso da NFCe", TSeveridadeSEFAZ::svSucesso, false, "A NFCe foi aceita pela SEFAZ.",
         "Nenhuma acao necessaria."},
        {105, "Lote em processamento", TSeveridadeSEFAZ::svInfo, true, "O lote ainda nao foi processado pela SEFAZ.",
         "Aguarde mais alguns segundos antes de tentar consultar novamente."},
        {539, "Duplicidade com chave divergente", TSeveridadeSEFAZ::svAlerta, false,
         "Existe transmissao anterior bem-sucedida com chave diferente.",
         "O sistema vai recuperar a chave correta a partir da resposta da SEFAZ."},
        // Rows given only a title: the authority's own reason and the plain advice.
        {207, "CNPJ do emitente invalido", TSeveridadeSEFAZ::svErro, false, "timeout", nullptr},
        {656, "Consumo indevido", TSeveridadeSEFAZ::svAlerta, true, "Excesso de consultas ou envios em curto periodo.",
         "O sistema vai aguardar 5 minutos antes de tentar novamente."},
        {1194, "Destinatario nao e o emitente da nota de origem", TSeveridadeSEFAZ::svErro, false, "timeout", nullptr},
        {1234, "Rejeicao 1234", TSeveridadeSEFAZ::svErro, true, "timeout",
         "Codigo nao traduzido. Consulte o Manual de Integracao do Contribuinte (Tabela de cStat) ou o portal SEFAZ da UF."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cStat);
        const TMensagemSEFAZ m = TraduzirCStat(c.cStat, QStringLiteral("timeout"));
        EXPECT_EQ(m.cStat, c.cStat);
        EXPECT_EQ(m.Titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(m.Severidade, c.sev);
        EXPECT_EQ(m.PermiteRetry, c.retry);
        EXPECT_EQ(m.Descricao, QString::fromUtf8(c.descricao));
        EXPECT_EQ(m.AcaoSugerida, c.acao ? QString::fromUtf8(c.acao) : kSemDetalhe);
    }
    const TMensagemSEFAZ csc = TraduzirCStat(462, QString());
    EXPECT_TRUE(
        csc.AcaoSugerida.contains(QStringLiteral("\"IdToken/IdCSC\" leva SO o numero; a chave vai em \"Token/CSC\".")));
}

TEST(NFCeTradutorSEFAZ, TextosLivres)
{
    const QString rej =
        QStringLiteral("539-Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:3525]");
    TMensagemSEFAZ m = TraduzirMensagem(rej);
    EXPECT_EQ(m.cStat, 539);
    EXPECT_EQ(m.Titulo, QStringLiteral("Duplicidade com chave divergente"));
    // 207 has no description of its own, so the whole text is kept, code prefix included.
    m = TraduzirMensagem(QStringLiteral("207-Rejeicao: CNPJ do emitente invalido"));
    EXPECT_EQ(m.Descricao, QStringLiteral("207-Rejeicao: CNPJ do emitente invalido"));

    struct Caso
    {
        const char* texto;
        const char* titulo;
        const char* inicioDescricao;
    };
    // The first rows come close to a code prefix without being one: 5390 has a digit too many, 53a
    // is not a number, and "-53" would pass a plain signed conversion of three characters. They
    // must stay free text with status 0. The later rows are recognised by their wording instead.
    const Caso casos[] = {
        {"5390-Rejeicao: outra coisa", "A SEFAZ recusou a nota", "5390-Rejeicao"},
        {"53a-Rejeicao: outra coisa", "A SEFAZ recusou a nota", "53a-"},
        {"-53-Rejeicao", "A SEFAZ recusou a nota", "-53-"},
        {"", "A SEFAZ recusou a nota", ""},
        {"CFOP de operacao interna e idDest diferente", "CFOP nao combina com o destino",
         "Os itens estao com CFOP de operacao INTERNA"},
        {"CFOP de operacao interestadual com idDest 1", "CFOP nao combina com o destino",
         "Os itens estao com CFOP de operacao INTERESTADUAL"},
        {"Operacao com nao contribuinte deve indicar consumidor final", "Falta marcar Consumidor Final",
         "O cliente esta cadastrado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        m = TraduzirMensagem(QString::fromUtf8(c.texto));
        EXPECT_EQ(m.cStat, 0);
        EXPECT_EQ(m.Severidade, TSeveridadeSEFAZ::svErro);
        EXPECT_TRUE(m.PermiteRetry);
        EXPECT_EQ(m.Titulo, QString::fromUtf8(c.titulo));
        EXPECT_TRUE(m.Descricao.startsWith(QString::fromUtf8(c.inicioDescricao))) << m.Descricao.toStdString();
    }
}

TEST(NFCeTradutorSEFAZ, MensagensDoSchemaNoFormatoDoMotor)
{
    // The field name is read between the slash and the bracket, and the words after the hyphen
    // choose the description. The "minimo" in this message leads to the text about a value that is
    // too short.
    TMensagemSEFAZ m =
        TraduzirMensagem(QStringLiteral("TAG:<ncm> ID:I05/NCM(Codigo NCM) - Tamanho menor que o minimo permitido."));
    EXPECT_EQ(m.Titulo, QStringLiteral("Campo NCM invalido"));
    EXPECT_EQ(m.Descricao, QStringLiteral("NCM com tamanho abaixo do minimo."));
    EXPECT_TRUE(m.AcaoSugerida.startsWith(QStringLiteral("Confira o NCM (8 digitos) no cadastro do produto. "
                                                         "Consulte a tabela oficial em ")));
    // The address is kept between calls, so it stays set for whatever runs later in this process.
    DefinirEnderecoTabelaNCM(QStringLiteral("https://ncm.exemplo"));
    EXPECT_EQ(
        SugestaoPorCampo(QStringLiteral(" ncm ")),
        QStringLiteral(
            "Confira o NCM (8 digitos) no cadastro do produto. Consulte a tabela oficial em https://ncm.exemplo."));

    // With no slash there is no field to name, so title and description both fall back to the
    // general ones.
    m = TraduzirErroSchema(QStringLiteral("ID:sem barra nenhuma"));
    EXPECT_EQ(m.Titulo, QStringLiteral("Falha na validacao local"));
    EXPECT_EQ(m.Descricao, QStringLiteral("XML nao passou na validacao do Fisc."));
    // Here the field is found but the complaint is not a known one, so the description names vProd
    // and says no more.
    m = TraduzirErroSchema(QStringLiteral("TAG:<x> ID:W/vProd - valor qualquer"));
    EXPECT_EQ(m.Descricao, QStringLiteral("vProd nao passou na validacao do XML."));

    // Advice is looked up without regard to case, and several fields may share one text: the
    // product total and the unit price do, the note total does not.
    EXPECT_EQ(SugestaoPorCampo(QStringLiteral("vProd")), SugestaoPorCampo(QStringLiteral("VUNCOM")));
    EXPECT_NE(SugestaoPorCampo(QStringLiteral("vProd")), SugestaoPorCampo(QStringLiteral("vNF")));
    EXPECT_EQ(
        SugestaoPorCampo(QStringLiteral("gIBSUF")),
        QStringLiteral("Campo de IBS/CBS (reforma tributaria) invalido. Verifique cadastro tributario do produto."));
    EXPECT_EQ(SugestaoPorCampo(QStringLiteral("cest")),
              QStringLiteral("Corrija o CEST no cadastro do produto (Estoque > Produtos > aba Tributario)."));
    EXPECT_EQ(SugestaoPorCampo(QStringLiteral("xyz")),
              QStringLiteral("Corrija no cadastro do produto ou da empresa e retransmita pelo Painel."));
}

// The messages libxml2 itself gives for a broken NFC-e.
TEST(NFCeTradutorSEFAZ, MensagensReaisDoLibxml2)
{
    auto ssl = testsupport::fachadaOpenSSL();
    // Selects libxml2 before signing and validating, since this test is about the wording of that
    // library's messages.
    ssl->SetSSLXmlSignLib(xsLibXml2);
    auto nfe = nfefixtures::Criar(nfefixtures::NFCeSimplesDinheiroPix);
    TNFeXmlWriter w(*nfe);
    w.GerarXml();
    QString xml = ssl->Assinar(w.Xml(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // The NCM is broken after signing. A schema checks form and not digests, so the signature that
    // no longer matches does not get in the way.
    xml.replace(QRegularExpression(QStringLiteral("<NCM>[0-9]+</NCM>")), QStringLiteral("<NCM>123</NCM>"));
    QString erro;
    ASSERT_FALSE(ssl->Validar(xml, QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd"), erro));
    // Validation may report the same fault in more than one line. Each must translate to a
    // retryable message without a status code, but only one has to name the NCM.
    bool achou = false;
    for (const QString& linha : erro.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        SCOPED_TRACE(linha.toStdString());
        const TMensagemSEFAZ m = TraduzirMensagem(linha);
        EXPECT_EQ(m.cStat, 0);
        EXPECT_TRUE(m.PermiteRetry);
        if (m.Titulo == QStringLiteral("Campo NCM invalido")) {
            achou = true;
            EXPECT_TRUE(m.AcaoSugerida.startsWith(QStringLiteral("Confira o NCM (8 digitos)")));
            // "[facet 'pattern'] The value '123' is not accepted by the pattern ..."
            EXPECT_EQ(m.Descricao, QStringLiteral("NCM com formato (mascara) invalido."));
        }
    }
    EXPECT_TRUE(achou) << erro.toStdString();
}
