#include "fiscal/nfe/services/NFeRetornos.h"

#include "common/xml/FiscCodificacao.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/services/NFeLeituraRespostas.h"

#include <QRegularExpression>

namespace {

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

using NFeLeituraRespostas::Atributo;
using NFeLeituraRespostas::DataHora;
using NFeLeituraRespostas::Filho;
using NFeLeituraRespostas::Inteiro;
using NFeLeituraRespostas::Texto;

// The status and reception answers must say their environment; the others read "2" as
// homologation and anything else as production.
const TLeituraRetorno kAmbienteObrigatorio(TLeituraRetorno::TValores::Estritos,
                                           TLeituraRetorno::TAmbiente::Obrigatorio);
const TLeituraRetorno kAmbienteTolerante;

// "1" or "2"; any other text production (the protocols inside the answers).
TFiscTipoAmbiente ambienteLeniente(const QString& t)
{
    return t == QLatin1String("2") ? TFiscTipoAmbiente::taHomologacao : TFiscTipoAmbiente::taProducao;
}

std::unique_ptr<TFiscXmlDocument> analisar(const QString& xml)
{
    auto doc = std::make_unique<TFiscXmlDocument>();
    QString t = xml;
    if (t.startsWith(QLatin1String("<?xml"))) // the text is already decoded
        t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    doc->LoadFromXml(t.toUtf8(), "UTF-8");
    return doc;
}

} // namespace

// ---------------------------------------------------------------- status

TConsStatServ::TConsStatServ(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                             bool AGerarcUF)
    : Versao(AVersao), NameSpace(ANameSpace), tagGrupoMsg(AtagGrupoMsg), GerarcUF(AGerarcUF)
{}

QString TConsStatServ::GerarXML() const
{
    const QString nome = QStringLiteral("consStatServ") + tagGrupoMsg;
    QString x = QLatin1Char('<') + nome + QLatin1Char(' ') + NameSpace + QStringLiteral(" versao=\"") + Versao +
                QStringLiteral("\"><tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb>");
    if (GerarcUF) x += QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
    return x + QStringLiteral("<xServ>STATUS</xServ></") + nome + QLatin1Char('>');
}

QString TConsStatServ::ObterNomeArquivo() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-ped-sta.xml");
}

bool TRetConsStatServ::LerXml()
{
    if (XmlRetorno.isEmpty()) return false;
    try {
        auto doc = analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz) return false;
        LerRetornoComum(raiz, raiz, kAmbienteObrigatorio);
        tMed = Inteiro(raiz, QStringLiteral("tMed"));
        dhRetorno = DataHora(raiz, QStringLiteral("dhRetorno"));
        xObs = Texto(raiz, QStringLiteral("xObs"));
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- batch reception

bool TretEnvDFe::LerXml()
{
    if (XmlRetorno.isEmpty()) return false;
    try {
        auto doc = analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz) return true;
        LerRetornoComum(raiz, raiz, kAmbienteObrigatorio);
        if (TFiscXmlNode* rec = Filho(raiz, QStringLiteral("infRec"))) {
            infRec.nRec = Texto(rec, QStringLiteral("nRec"));
            infRec.dhRecbto = DataHora(rec, QStringLiteral("dhRecbto"));
            infRec.tMed = Inteiro(rec, QStringLiteral("tMed"));
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- batch result

TConsReciDFe::TConsReciDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg)
    : Versao(AVersao), NameSpace(ANameSpace), tagGrupoMsg(AtagGrupoMsg)
{}

bool TConsReciDFe::GerarXML()
{
    Alertas.clear();
    const QString n = nRec.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^\\d{15}$"));
    if (!digitos.match(n).hasMatch()) Alertas << QStringLiteral("BP04 nRec: Numero do recibo inválido");
    const QString nome = QStringLiteral("consReci") + tagGrupoMsg;
    FXml = QLatin1Char('<') + nome + QLatin1Char(' ') + NameSpace + QStringLiteral(" versao=\"") + Versao +
           QStringLiteral("\"><tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb><nRec>") +
           FiscCodificacao::EscaparXml(n) + QStringLiteral("</nRec></") + nome + QLatin1Char('>');
    return Alertas.isEmpty();
}

QString TConsReciDFe::ObterNomeArquivo() const
{
    QString d = nRec;
    d.remove(QRegularExpression(QStringLiteral("\\D")));
    return d + QStringLiteral("-ped-rec.xml");
}

bool TRetConsReciDFe::LerXML()
{
    try {
        auto doc = analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        LerRetornoComum(raiz, raiz,
                        TLeituraRetorno(TLeituraRetorno::TValores::Estritos, TLeituraRetorno::TAmbiente::Tolerante,
                                        QStringLiteral("retConsReci") + tagGrupoMsg));
        nRec = Texto(raiz, QStringLiteral("nRec"));
        cMsg = Inteiro(raiz, QStringLiteral("cMsg"));
        xMsg = Texto(raiz, QStringLiteral("xMsg"));
        ProtDFe.clear();
        if (cStat == 104) {
            for (TFiscXmlNode* p : raiz->Childrens().FindAllAnyNs(QStringLiteral("prot") + tagGrupoMsg)) {
                TProtDFeCollectionItem item;
                item.XMLprotDFe = p->OuterXml();
                if (TFiscXmlNode* inf = Filho(p, QStringLiteral("infProt"))) {
                    item.Id = Atributo(inf, QStringLiteral("Id"));
                    item.tpAmb = ambienteLeniente(Texto(inf, QStringLiteral("tpAmb")));
                    item.verAplic = Texto(inf, QStringLiteral("verAplic"));
                    item.chDFe = Texto(inf, QStringLiteral("ch") + tagGrupoMsg);
                    item.dhRecbto = DataHora(inf, QStringLiteral("dhRecbto"));
                    item.nProt = Texto(inf, QStringLiteral("nProt"));
                    item.digVal = Texto(inf, QStringLiteral("digVal"));
                    item.cStat = Inteiro(inf, QStringLiteral("cStat"));
                    item.xMotivo = Texto(inf, QStringLiteral("xMotivo"));
                    item.cMsg = Inteiro(inf, QStringLiteral("cMsg"));
                    item.xMsg = Texto(inf, QStringLiteral("xMsg"));
                }
                ProtDFe.push_back(item);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- protocol query

QString TConsSitNFe::GerarXML() const
{
    return QStringLiteral("<consSitNFe xmlns=\"") + kNsNFe + QStringLiteral("\" versao=\"") + Versao +
           QStringLiteral("\"><tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) +
           QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chNFe>") + FiscCodificacao::EscaparXml(chNFe) +
           QStringLiteral("</chNFe></consSitNFe>");
}

QString TConsSitNFe::ObterNomeArquivo() const
{
    QString d = chNFe;
    const qsizetype i = d.indexOf(QRegularExpression(QStringLiteral("\\d\\d")));
    return (i < 0 ? QString() : d.mid(i)) + QStringLiteral("-ped-sit.xml");
}

TRetConsSitNFe::TRetConsSitNFe(const QString& AVersao)
    : protNFe(std::make_unique<TProcDFe>(AVersao, QStringLiteral("xmlns=\"") + kNsNFe + QLatin1Char('"'),
                                         QStringLiteral("nfeProc"), QStringLiteral("NFe")))
{}

bool NFeRetornos::CStatComProtocolo(int c)
{
    return c == 100 || c == 101 || c == 104 || c == 150 || c == 151 || c == 155;
}

bool TRetConsSitNFe::LerXml()
{
    if (XmlRetorno.isEmpty()) return false;
    try {
        auto doc = analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz) return false;
        LerRetornoComum(raiz, raiz, kAmbienteTolerante);
        nRec = Texto(raiz, QStringLiteral("nRec"));
        chNfe = Texto(raiz, QStringLiteral("chNFe"));

        if (NFeRetornos::CStatComProtocolo(cStat)) {
            if (TFiscXmlNode* p = Filho(raiz, QStringLiteral("protNFe"))) {
                XMLprotNFe = p->OuterXml();
                if (TFiscXmlNode* inf = Filho(p, QStringLiteral("infProt"))) {
                    protNFe->tpAmb = ambienteLeniente(Texto(inf, QStringLiteral("tpAmb")));
                    protNFe->verAplic = Texto(inf, QStringLiteral("verAplic"));
                    protNFe->chDFe = Texto(inf, QStringLiteral("chNFe"));
                    protNFe->dhRecbto = DataHora(inf, QStringLiteral("dhRecbto"));
                    protNFe->nProt = Texto(inf, QStringLiteral("nProt"));
                    protNFe->digVal = Texto(inf, QStringLiteral("digVal"));
                    protNFe->cStat = Inteiro(inf, QStringLiteral("cStat"));
                    protNFe->xMotivo = Texto(inf, QStringLiteral("xMotivo"));
                    protNFe->cMsg = Inteiro(inf, QStringLiteral("cMsg"));
                    protNFe->xMsg = Texto(inf, QStringLiteral("xMsg"));
                }
            }
        }
        retCancNFe.cStat = 0;
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            if (TFiscXmlNode* inf = Filho(Filho(raiz, QStringLiteral("retCancNFe")), QStringLiteral("infCanc"))) {
                retCancNFe.tpAmb = ambienteLeniente(Texto(inf, QStringLiteral("tpAmb")));
                retCancNFe.verAplic = Texto(inf, QStringLiteral("verAplic"));
                retCancNFe.cStat = Inteiro(inf, QStringLiteral("cStat"));
                retCancNFe.xMotivo = Texto(inf, QStringLiteral("xMotivo"));
                retCancNFe.cUF = Inteiro(inf, QStringLiteral("cUF"));
                retCancNFe.chNFE = Texto(inf, QStringLiteral("chNFe"));
                retCancNFe.dhRecbto = DataHora(inf, QStringLiteral("dhRecbto"));
                retCancNFe.nProt = Texto(inf, QStringLiteral("nProt"));
            }
        }
        procEventoNFe.Clear();
        for (TFiscXmlNode* ev : raiz->Childrens().FindAllAnyNs(QStringLiteral("procEventoNFe"))) {
            TRetEventoNFe& leitor = procEventoNFe.New().RetEventoNFe;
            leitor.XmlRetorno = ev->OuterXml();
            leitor.XML = leitor.XmlRetorno;
            // Not examined: an event that cannot be read whole keeps what was read of it.
            (void)leitor.LerXml();
        }
        return true;
    } catch (...) {
        return false;
    }
}
