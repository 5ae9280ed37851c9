// The answer skeleton every web service shares: the answer message taken out of the SOAP
// answer, and the header of the answer read by the reader's rules, whatever the document kind.
#include "fiscal/engine/DFeWebService.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/RetornoComum.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using V = TLeituraRetorno::TValores;
using A = TLeituraRetorno::TAmbiente;

// The base's extraction on a given SOAP answer, without owner or transport.
class TExtracao : public TDFeWebService
{
public:
    TExtracao() : TDFeWebService(nullptr) {}
    QString Extrair(const QString& soap, const QStringList& nomes)
    {
        FPRetornoWS = soap;
        ExtrairResposta(nomes);
        return FPRetWS;
    }
};

QString envelope(const QString& corpo)
{
    return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>" + corpo +
           "</soap:Body></soap:Envelope>";
}

const QString kStatus = "<retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                        "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo>"
                        "<cUF>35</cUF><dhRecbto>2025-03-05T10:11:12-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>";

QString escapado(QString xml)
{
    return xml.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
}

} // namespace

TEST(ExtracaoDaResposta, ElementoDeResultadoComOuSemPrefixoEscapadoOuNao)
{
    const QStringList nomes = {"nfeStatusServicoNF2Result", "nfeResultMsg"};
    struct Caso
    {
        const char* nome;
        QString soap;
        std::optional<QString> retWS; // nullopt: no answer message
    } casos[] = {
        {"sem prefixo", envelope("<nfeResultMsg xmlns=\"x\">" + kStatus + "</nfeResultMsg>"), kStatus},
        {"com prefixo", envelope("<ns2:nfeResultMsg xmlns:ns2=\"x\">" + kStatus + "</ns2:nfeResultMsg>"), kStatus},
        {"outra caixa de letras", envelope("<NFERESULTMSG>" + kStatus + "</NFERESULTMSG>"), kStatus},
        {"o sem prefixo antes do prefixado",
         envelope("<a:nfeResultMsg>x</a:nfeResultMsg><nfeResultMsg>" + kStatus + "</nfeResultMsg>"), kStatus},
        {"o primeiro nome pedido antes do segundo",
         envelope("<nfeResultMsg>x</nfeResultMsg><nfeStatusServicoNF2Result>" + kStatus +
                  "</nfeStatusServicoNF2Result>"),
         kStatus},
        {"um elemento vazio passa ao nome seguinte",
         envelope("<nfeStatusServicoNF2Result> </nfeStatusServicoNF2Result><nfeResultMsg>" + kStatus +
                  "</nfeResultMsg>"),
         kStatus},
        {"um nome que apenas começa pelo pedido não conta",
         envelope("<nfeResultMsgZip>" + kStatus + "</nfeResultMsgZip>"), std::nullopt},
        {"escapada por inteiro", envelope("<nfeResultMsg>" + escapado(kStatus) + "</nfeResultMsg>"), kStatus},
        {"um valor escapado fica como está",
         envelope("<nfeResultMsg><r><xMotivo>a &lt;b&gt;</xMotivo></r></nfeResultMsg>"),
         "<r><xMotivo>a &lt;b&gt;</xMotivo></r>"},
        {"sem fim do elemento", envelope("<nfeResultMsg>" + kStatus), std::nullopt},
        {"nenhum dos elementos", envelope("<outro>" + kStatus + "</outro>"), std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TExtracao s;
        if (c.retWS) {
            EXPECT_EQ(s.Extrair(c.soap, nomes), *c.retWS);
        } else {
            try {
                s.Extrair(c.soap, nomes);
                ADD_FAILURE() << "sem falha";
            } catch (const EFiscDFeException& e) {
                EXPECT_TRUE(e.Message().startsWith("Erro ao obter resposta do webservice."))
                    << e.Message().toStdString();
            }
        }
    }
}

namespace {
TRetornoComum cabecalho(const QString& versao, TFiscTipoAmbiente tpAmb, const QString& verAplic, int cStat,
                        const QString& xMotivo, int cUF, const QDateTime& dhRecbto = QDateTime())
{
    TRetornoComum r;
    r.versao = versao;
    r.tpAmb = tpAmb;
    r.verAplic = verAplic;
    r.cStat = cStat;
    r.xMotivo = xMotivo;
    r.cUF = cUF;
    r.dhRecbto = dhRecbto;
    return r;
}
} // namespace

TEST(CabecalhoDaResposta, LidoPelasRegrasDoLeitorEmQualquerTipoDeDocumento)
{
    const auto P = TFiscTipoAmbiente::taProducao;
    const auto H = TFiscTipoAmbiente::taHomologacao;
    struct Caso
    {
        const char* nome;
        QString xml;
        TLeituraRetorno leitura;
        const char* grupo;                     // child of the root holding the fields; nullptr: the root
        std::optional<TRetornoComum> esperado; // nullopt: refused
    } casos[] = {
        {"NF-e com prefixo",
         "<ns3:retConsStatServ versao=\"4.00\" xmlns:ns3=\"http://www.portalfiscal.inf.br/nfe\"><ns3:tpAmb>2</ns3:tpAmb>"
         "<ns3:verAplic>SP</ns3:verAplic><ns3:cStat>107</ns3:cStat><ns3:xMotivo>ok</ns3:xMotivo><ns3:cUF>35</ns3:cUF>"
         "<ns3:dhRecbto>2025-03-05T10:11:12-03:00</ns3:dhRecbto></ns3:retConsStatServ>",
         TLeituraRetorno(V::Estritos, A::Obrigatorio, "retConsStatServ"), nullptr,
         cabecalho("4.00", H, "SP", 107, "ok", 35, QDateTime(QDate(2025, 3, 5), QTime(10, 11, 12)))},
        {"CT-e em outro espaço de nomes",
         "<retConsStatServCte versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><tpAmb>1</tpAmb>"
         "<verAplic>RS</verAplic><cStat>107</cStat><xMotivo> Em operacao </xMotivo><cUF>43</cUF></retConsStatServCte>",
         TLeituraRetorno(V::Estritos, A::Obrigatorio, "retConsStatServCte"), nullptr,
         cabecalho("4.00", P, "RS", 107, "Em operacao", 43)},
        {"campos ausentes lidos vazios", "<retDistDFeInt versao=\"1.01\"><cStat>137</cStat></retDistDFeInt>",
         TLeituraRetorno(), nullptr, cabecalho("1.01", P, "", 137, "", 0)},
        {"cabeçalho dentro de um grupo",
         "<retInutNFe versao=\" 4.00 \"><infInut><tpAmb>2</tpAmb><cStat>102</cStat><cUF>35</cUF></infInut></retInutNFe>",
         TLeituraRetorno(V::Campo), "infInut", cabecalho("4.00", H, "", 102, "", 35)},
        {"raiz de outra resposta", kStatus, TLeituraRetorno(V::Estritos, A::Tolerante, "retConsReciNFe"), nullptr,
         std::nullopt},
        {"ambiente obrigatório ausente", "<r versao=\"4.00\"><cStat>107</cStat></r>",
         TLeituraRetorno(V::Estritos, A::Obrigatorio), nullptr, std::nullopt},
        {"ambiente tolerante desconhecido", "<r><tpAmb>9</tpAmb></r>", TLeituraRetorno(), nullptr,
         cabecalho("", P, "", 0, "", 0)},
        {"número inválido (estrito)", "<r><tpAmb>2</tpAmb><cStat>10a</cStat></r>", TLeituraRetorno(), nullptr,
         std::nullopt},
        {"só os algarismos do número (campo)", "<r><cStat>1-0a7</cStat></r>", TLeituraRetorno(V::Campo), nullptr,
         cabecalho("", P, "", 107, "", 0)},
        {"data inválida (estrita)", "<r><dhRecbto>ontem</dhRecbto></r>", TLeituraRetorno(), nullptr, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiscXmlDocument doc;
        doc.LoadFromXml(c.xml.toUtf8(), "UTF-8");
        const TFiscXmlNode* raiz = doc.Root();
        const TFiscXmlNode* grupo = c.grupo ? raiz->Childrens().FindAnyNs(c.grupo) : raiz;
        // What an earlier answer left: kept whole when this one is refused.
        TRetornoComum r = cabecalho("3.10", H, "antes", 999, "anterior", 11);
        if (!c.esperado) {
            EXPECT_THROW(r.LerRetornoComum(raiz, grupo, c.leitura), EFiscException);
            EXPECT_EQ(r.versao, "3.10");
            EXPECT_EQ(r.cStat, 999);
            EXPECT_EQ(r.xMotivo, "anterior");
            continue;
        }
        r.LerRetornoComum(raiz, grupo, c.leitura);
        const TRetornoComum& e = *c.esperado;
        EXPECT_EQ(r.versao, e.versao);
        EXPECT_EQ(r.tpAmb, e.tpAmb);
        EXPECT_EQ(r.verAplic, e.verAplic);
        EXPECT_EQ(r.cStat, e.cStat);
        EXPECT_EQ(r.xMotivo, e.xMotivo);
        EXPECT_EQ(r.cUF, e.cUF);
        EXPECT_EQ(r.dhRecbto, e.dhRecbto);
    }
    // "Only when given": an answer without tpAmb keeps the environment already known.
    TFiscXmlDocument doc;
    doc.LoadFromXml("<retEnvEvento><cStat>128</cStat></retEnvEvento>", "UTF-8");
    TRetornoComum r;
    r.tpAmb = TFiscTipoAmbiente::taHomologacao;
    r.LerRetornoComum(doc.Root(), doc.Root(), TLeituraRetorno(V::Campo, A::SeInformado));
    EXPECT_EQ(r.tpAmb, TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.cStat, 128);
}
