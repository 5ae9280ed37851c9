#include "fiscal/nfe/services/NFeRetornos.h"

#include "common/xml/FiscCodificacao.h"
#include "common/base/FiscDataHora.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/pcnConversao.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Reading helpers over the direct children of an element, found by local name.
TFiscXmlNode* filho(TFiscXmlNode* no, const QString& nome) { return no ? no->Childrens().FindAnyNs(nome) : nullptr; }

QString texto(TFiscXmlNode* no, const QString& nome)
{
    TFiscXmlNode* f = filho(no, nome);
    return f ? f->Content().trimmed() : QString();
}

int inteiro(TFiscXmlNode* no, const QString& nome)
{
    const QString t = texto(no, nome);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        throw std::runtime_error("número inválido");
    return v;
}

QDateTime dataHora(TFiscXmlNode* no, const QString& nome)
{
    const QString t = texto(no, nome);
    return t.isEmpty() ? QDateTime() : FiscDataHora::LerIso8601(t);
}

// "1" or "2"; any other text production (the lenient readers).
TFiscTipoAmbiente ambienteLeniente(const QString& t)
{
    return t == QLatin1String("2") ? TFiscTipoAmbiente::taHomologacao : TFiscTipoAmbiente::taProducao;
}

// "1" or "2"; anything else (absence included) stops the reading.
TFiscTipoAmbiente ambienteEstrito(const QString& t)
{
    if (t == QLatin1String("1"))
        return TFiscTipoAmbiente::taProducao;
    if (t == QLatin1String("2"))
        return TFiscTipoAmbiente::taHomologacao;
    throw std::runtime_error("tpAmb inválido");
}

QString atributo(TFiscXmlNode* no, const QString& nome)
{
    if (!no)
        return QString();
    TFiscXmlAttribute* a = no->Attributes().Items(nome);
    return a ? a->Content() : QString();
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
{
}

QString TConsStatServ::GerarXML() const
{
    const QString nome = QStringLiteral("consStatServ") + tagGrupoMsg;
    QString x = QLatin1Char('<') + nome + QLatin1Char(' ') + NameSpace + QStringLiteral(" versao=\"") + Versao
                + QStringLiteral("\"><tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb>");
    if (GerarcUF)
        x += QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
    return x + QStringLiteral("<xServ>STATUS</xServ></") + nome + QLatin1Char('>');
}

QString TConsStatServ::ObterNomeArquivo() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-ped-sta.xml");
}

bool TRetConsStatServ::LerXml()
{
    if (XmlRetorno.isEmpty())
        return false;
    try {
        auto doc = analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz)
            return false;
        versao = atributo(raiz, QStringLiteral("versao"));
        tpAmb = ambienteEstrito(texto(raiz, QStringLiteral("tpAmb")));
        verAplic = texto(raiz, QStringLiteral("verAplic"));
        cStat = inteiro(raiz, QStringLiteral("cStat"));
        xMotivo = texto(raiz, QStringLiteral("xMotivo"));
        cUF = inteiro(raiz, QStringLiteral("cUF"));
        dhRecbto = dataHora(raiz, QStringLiteral("dhRecbto"));
        tMed = inteiro(raiz, QStringLiteral("tMed"));
        dhRetorno = dataHora(raiz, QStringLiteral("dhRetorno"));
        xObs = texto(raiz, QStringLiteral("xObs"));
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- batch reception

bool TretEnvDFe::LerXml()
{
    if (XmlRetorno.isEmpty())
        return false;
    try {
        auto doc = analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz)
            return true;
        versao = atributo(raiz, QStringLiteral("versao"));
        tpAmb = ambienteEstrito(texto(raiz, QStringLiteral("tpAmb")));
        cUF = inteiro(raiz, QStringLiteral("cUF"));
        verAplic = texto(raiz, QStringLiteral("verAplic"));
        cStat = inteiro(raiz, QStringLiteral("cStat"));
        xMotivo = texto(raiz, QStringLiteral("xMotivo"));
        if (TFiscXmlNode* rec = filho(raiz, QStringLiteral("infRec"))) {
            infRec.nRec = texto(rec, QStringLiteral("nRec"));
            infRec.dhRecbto = dataHora(rec, QStringLiteral("dhRecbto"));
            infRec.tMed = inteiro(rec, QStringLiteral("tMed"));
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- batch result

TConsReciDFe::TConsReciDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg)
    : Versao(AVersao), NameSpace(ANameSpace), tagGrupoMsg(AtagGrupoMsg)
{
}

bool TConsReciDFe::GerarXML()
{
    Alertas.clear();
    const QString n = nRec.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^\\d{15}$"));
    if (!digitos.match(n).hasMatch())
        Alertas << QStringLiteral("BP04 nRec: Numero do recibo inválido");
    const QString nome = QStringLiteral("consReci") + tagGrupoMsg;
    FXml = QLatin1Char('<') + nome + QLatin1Char(' ') + NameSpace + QStringLiteral(" versao=\"") + Versao
           + QStringLiteral("\"><tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb><nRec>") + FiscCodificacao::EscaparXml(n)
           + QStringLiteral("</nRec></") + nome + QLatin1Char('>');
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
        if (!raiz || raiz->LocalName() != QStringLiteral("retConsReci") + tagGrupoMsg)
            return false;
        versao = atributo(raiz, QStringLiteral("versao"));
        tpAmb = ambienteLeniente(texto(raiz, QStringLiteral("tpAmb")));
        verAplic = texto(raiz, QStringLiteral("verAplic"));
        nRec = texto(raiz, QStringLiteral("nRec"));
        cStat = inteiro(raiz, QStringLiteral("cStat"));
        xMotivo = texto(raiz, QStringLiteral("xMotivo"));
        cUF = inteiro(raiz, QStringLiteral("cUF"));
        cMsg = inteiro(raiz, QStringLiteral("cMsg"));
        xMsg = texto(raiz, QStringLiteral("xMsg"));
        ProtDFe.clear();
        if (cStat == 104) {
            for (TFiscXmlNode* p : raiz->Childrens().FindAllAnyNs(QStringLiteral("prot") + tagGrupoMsg)) {
                TProtDFeCollectionItem item;
                item.XMLprotDFe = p->OuterXml();
                if (TFiscXmlNode* inf = filho(p, QStringLiteral("infProt"))) {
                    item.Id = atributo(inf, QStringLiteral("Id"));
                    item.tpAmb = ambienteLeniente(texto(inf, QStringLiteral("tpAmb")));
                    item.verAplic = texto(inf, QStringLiteral("verAplic"));
                    item.chDFe = texto(inf, QStringLiteral("ch") + tagGrupoMsg);
                    item.dhRecbto = dataHora(inf, QStringLiteral("dhRecbto"));
                    item.nProt = texto(inf, QStringLiteral("nProt"));
                    item.digVal = texto(inf, QStringLiteral("digVal"));
                    item.cStat = inteiro(inf, QStringLiteral("cStat"));
                    item.xMotivo = texto(inf, QStringLiteral("xMotivo"));
                    item.cMsg = inteiro(inf, QStringLiteral("cMsg"));
                    item.xMsg = texto(inf, QStringLiteral("xMsg"));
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
    return QStringLiteral("<consSitNFe xmlns=\"") + kNsNFe + QStringLiteral("\" versao=\"") + Versao
           + QStringLiteral("\"><tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chNFe>")
           + FiscCodificacao::EscaparXml(chNFe) + QStringLiteral("</chNFe></consSitNFe>");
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
{
}

bool NFeRetornos::CStatComProtocolo(int c)
{
    return c == 100 || c == 101 || c == 104 || c == 150 || c == 151 || c == 155;
}

bool TRetConsSitNFe::LerXml()
{
    if (XmlRetorno.isEmpty())
        return false;
    try {
        auto doc = analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz)
            return false;
        versao = atributo(raiz, QStringLiteral("versao"));
        verAplic = texto(raiz, QStringLiteral("verAplic"));
        tpAmb = ambienteLeniente(texto(raiz, QStringLiteral("tpAmb")));
        cUF = inteiro(raiz, QStringLiteral("cUF"));
        nRec = texto(raiz, QStringLiteral("nRec"));
        cStat = inteiro(raiz, QStringLiteral("cStat"));
        xMotivo = texto(raiz, QStringLiteral("xMotivo"));
        dhRecbto = dataHora(raiz, QStringLiteral("dhRecbto"));
        chNfe = texto(raiz, QStringLiteral("chNFe"));

        if (NFeRetornos::CStatComProtocolo(cStat)) {
            if (TFiscXmlNode* p = filho(raiz, QStringLiteral("protNFe"))) {
                XMLprotNFe = p->OuterXml();
                if (TFiscXmlNode* inf = filho(p, QStringLiteral("infProt"))) {
                    protNFe->tpAmb = ambienteLeniente(texto(inf, QStringLiteral("tpAmb")));
                    protNFe->verAplic = texto(inf, QStringLiteral("verAplic"));
                    protNFe->chDFe = texto(inf, QStringLiteral("chNFe"));
                    protNFe->dhRecbto = dataHora(inf, QStringLiteral("dhRecbto"));
                    protNFe->nProt = texto(inf, QStringLiteral("nProt"));
                    protNFe->digVal = texto(inf, QStringLiteral("digVal"));
                    protNFe->cStat = inteiro(inf, QStringLiteral("cStat"));
                    protNFe->xMotivo = texto(inf, QStringLiteral("xMotivo"));
                    protNFe->cMsg = inteiro(inf, QStringLiteral("cMsg"));
                    protNFe->xMsg = texto(inf, QStringLiteral("xMsg"));
                }
            }
        }
        retCancNFe.cStat = 0;
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            if (TFiscXmlNode* inf = filho(filho(raiz, QStringLiteral("retCancNFe")), QStringLiteral("infCanc"))) {
                retCancNFe.tpAmb = ambienteLeniente(texto(inf, QStringLiteral("tpAmb")));
                retCancNFe.verAplic = texto(inf, QStringLiteral("verAplic"));
                retCancNFe.cStat = inteiro(inf, QStringLiteral("cStat"));
                retCancNFe.xMotivo = texto(inf, QStringLiteral("xMotivo"));
                retCancNFe.cUF = inteiro(inf, QStringLiteral("cUF"));
                retCancNFe.chNFE = texto(inf, QStringLiteral("chNFe"));
                retCancNFe.dhRecbto = dataHora(inf, QStringLiteral("dhRecbto"));
                retCancNFe.nProt = texto(inf, QStringLiteral("nProt"));
            }
        }
        procEventoNFe.Clear();
        for (TFiscXmlNode* ev : raiz->Childrens().FindAllAnyNs(QStringLiteral("procEventoNFe"))) {
            TRetEventoNFe& leitor = procEventoNFe.New().RetEventoNFe;
            leitor.XmlRetorno = ev->OuterXml();
            leitor.XML = leitor.XmlRetorno;
            leitor.LerXml();
        }
        return true;
    } catch (...) {
        return false;
    }
}
