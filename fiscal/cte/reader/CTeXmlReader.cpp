#include "fiscal/cte/reader/CTeXmlReader.h"

#include "common/base/FiscDataHora.h"
#include "common/base/FiscException.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/RespostaDFe.h"

namespace {

const TFiscXmlNode* filho(const TFiscXmlNode* no, const char* nome)
{
    return no ? no->Childrens().FindAnyNs(QString::fromLatin1(nome)) : nullptr;
}

QString texto(const TFiscXmlNode* no, const char* nome)
{
    const TFiscXmlNode* f = filho(no, nome);
    return f ? f->Content().trimmed() : QString();
}

int inteiro(const TFiscXmlNode* no, const char* nome)
{
    return texto(no, nome).toInt();
}

Currency valor(const TFiscXmlNode* no, const char* nome)
{
    const QString t = texto(no, nome);
    if (t.isEmpty()) return Currency();
    const auto v = Currency::parse(t);
    if (!v) throw EFiscDFeException(QStringLiteral("Valor inválido em %1: %2").arg(QLatin1String(nome), t));
    return *v;
}

QDateTime dataHora(const TFiscXmlNode* no, const char* nome)
{
    const QString t = texto(no, nome);
    return t.isEmpty() ? QDateTime() : FiscDataHora::LerIso8601(t);
}

QString documento(const TFiscXmlNode* no)
{
    const QString cnpj = texto(no, "CNPJ");
    return cnpj.isEmpty() ? texto(no, "CPF") : cnpj;
}

TEnderecoCTe endereco(const TFiscXmlNode* e)
{
    TEnderecoCTe r;
    if (!e) return r;
    r.xLgr = texto(e, "xLgr");
    r.nro = texto(e, "nro");
    r.xCpl = texto(e, "xCpl");
    r.xBairro = texto(e, "xBairro");
    r.cMun = inteiro(e, "cMun");
    r.xMun = texto(e, "xMun");
    r.CEP = texto(e, "CEP");
    r.UF = texto(e, "UF");
    r.cPais = inteiro(e, "cPais");
    r.xPais = texto(e, "xPais");
    r.fone = texto(e, "fone");
    return r;
}

TParteCTe parte(const TFiscXmlNode* p, const char* ender)
{
    TParteCTe r;
    if (!p) return r;
    r.CNPJCPF = documento(p);
    r.IE = texto(p, "IE");
    r.xNome = texto(p, "xNome");
    r.xFant = texto(p, "xFant");
    r.fone = texto(p, "fone");
    r.email = texto(p, "email");
    r.ender = endereco(filho(p, ender));
    return r;
}

const TFiscXmlNode* procurar(const TFiscXmlNode* no, const QString& nome)
{
    if (!no) return nullptr;
    if (no->NodeType() == TFiscXmlNodeType::ntElement && no->LocalName() == nome) return no;
    for (TFiscXmlNode* f : no->Childrens())
        if (const TFiscXmlNode* r = procurar(f, nome)) return r;
    return nullptr;
}

} // namespace

namespace TCTeXmlReader {

TCTe Ler(const QString& AXml)
{
    TFiscXmlDocument doc;
    QString t = AXml.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    doc.LoadFromXml(t.toUtf8(), "UTF-8");
    const TFiscXmlNode* inf = procurar(doc.Root(), QStringLiteral("infCte"));
    if (!inf) throw EFiscDFeException(QStringLiteral("Arquivo XML não contém um CT-e (infCte)"));

    TCTe c;
    const TFiscXmlAttribute* id = inf->Attributes().Items(QStringLiteral("Id"));
    c.Id = id ? id->Content().trimmed() : QString();

    const TFiscXmlNode* ide = filho(inf, "ide");
    TIdeCTe& i = c.ide;
    i.cUF = inteiro(ide, "cUF");
    i.cCT = inteiro(ide, "cCT");
    i.CFOP = texto(ide, "CFOP");
    i.natOp = texto(ide, "natOp");
    i.mod = inteiro(ide, "mod");
    i.serie = inteiro(ide, "serie");
    i.nCT = inteiro(ide, "nCT");
    i.dhEmi = dataHora(ide, "dhEmi");
    i.tpImp = inteiro(ide, "tpImp");
    i.tpEmis = inteiro(ide, "tpEmis");
    i.cDV = inteiro(ide, "cDV");
    i.tpAmb = texto(ide, "tpAmb") == QLatin1String("1") ? TFiscTipoAmbiente::taProducao
                                                        : TFiscTipoAmbiente::taHomologacao;
    i.tpCTe = inteiro(ide, "tpCTe");
    i.procEmi = inteiro(ide, "procEmi");
    i.verProc = texto(ide, "verProc");
    i.cMunEnv = inteiro(ide, "cMunEnv");
    i.xMunEnv = texto(ide, "xMunEnv");
    i.UFEnv = texto(ide, "UFEnv");
    i.modal = texto(ide, "modal");
    i.tpServ = inteiro(ide, "tpServ");
    i.cMunIni = inteiro(ide, "cMunIni");
    i.xMunIni = texto(ide, "xMunIni");
    i.UFIni = texto(ide, "UFIni");
    i.cMunFim = inteiro(ide, "cMunFim");
    i.xMunFim = texto(ide, "xMunFim");
    i.UFFim = texto(ide, "UFFim");
    i.retira = inteiro(ide, "retira");
    i.xDetRetira = texto(ide, "xDetRetira");
    i.indIEToma = inteiro(ide, "indIEToma");
    if (const TFiscXmlNode* t3 = filho(ide, "toma3")) i.toma = inteiro(t3, "toma");
    if (const TFiscXmlNode* t4 = filho(ide, "toma4")) {
        i.toma = 4;
        c.toma = parte(t4, "enderToma");
    }
    if (ide)
        for (TFiscXmlNode* per : ide->Childrens().FindAllAnyNs(QStringLiteral("infPercurso")))
            i.UFPer << texto(per, "UFPer");
    i.dhCont = dataHora(ide, "dhCont");
    i.xJust = texto(ide, "xJust");

    c.xObs = texto(filho(inf, "compl"), "xObs");
    const TFiscXmlNode* noEmit = filho(inf, "emit");
    c.Emit.CNPJ = documento(noEmit);
    c.Emit.IE = texto(noEmit, "IE");
    c.Emit.IEST = texto(noEmit, "IEST");
    c.Emit.xNome = texto(noEmit, "xNome");
    c.Emit.xFant = texto(noEmit, "xFant");
    c.Emit.enderEmit = endereco(filho(noEmit, "enderEmit"));
    c.Emit.CRT = inteiro(noEmit, "CRT");
    c.rem = parte(filho(inf, "rem"), "enderReme");
    c.exped = parte(filho(inf, "exped"), "enderExped");
    c.receb = parte(filho(inf, "receb"), "enderReceb");
    c.dest = parte(filho(inf, "dest"), "enderDest");
    if (const TFiscXmlNode* toma = filho(inf, "toma")) c.toma = parte(toma, "enderToma");

    const TFiscXmlNode* vp = filho(inf, "vPrest");
    c.vPrest.vTPrest = valor(vp, "vTPrest");
    c.vPrest.vRec = valor(vp, "vRec");
    if (vp)
        for (TFiscXmlNode* comp : vp->Childrens().FindAllAnyNs(QStringLiteral("Comp")))
            c.vPrest.Comp.push_back({texto(comp, "xNome"), valor(comp, "vComp")});

    const TFiscXmlNode* icms = filho(filho(inf, "imp"), "ICMS");
    if (icms) {
        for (TFiscXmlNode* g : icms->Childrens()) {
            if (g->NodeType() != TFiscXmlNodeType::ntElement) continue;
            TICMSCTe& r = c.imp.ICMS;
            const QString n = g->LocalName();
            r.CST = texto(g, "CST");
            r.SN = n == QLatin1String("ICMSSN");
            r.OutraUF = n == QLatin1String("ICMSOutraUF");
            r.pRedBC = valor(g, r.OutraUF ? "pRedBCOutraUF" : "pRedBC");
            r.vBC = valor(g, r.OutraUF ? "vBCOutraUF" : "vBC");
            r.pICMS = valor(g, r.OutraUF ? "pICMSOutraUF" : "pICMS");
            r.vICMS = valor(g, r.OutraUF ? "vICMSOutraUF" : "vICMS");
            r.vCred = valor(g, "vCred");
            break;
        }
    }
    c.imp.vTotTrib = valor(filho(inf, "imp"), "vTotTrib");
    c.imp.infAdFisco = texto(filho(inf, "imp"), "infAdFisco");

    const TFiscXmlNode* norm = filho(inf, "infCTeNorm");
    if (const TFiscXmlNode* carga = filho(norm, "infCarga")) {
        c.infCarga.vCarga = valor(carga, "vCarga");
        c.infCarga.proPred = texto(carga, "proPred");
        c.infCarga.xOutCat = texto(carga, "xOutCat");
        for (TFiscXmlNode* q : carga->Childrens().FindAllAnyNs(QStringLiteral("infQ")))
            c.infCarga.infQ.push_back({texto(q, "cUnid"), texto(q, "tpMed"), valor(q, "qCarga")});
    }
    if (const TFiscXmlNode* docs = filho(norm, "infDoc"))
        for (TFiscXmlNode* n : docs->Childrens().FindAllAnyNs(QStringLiteral("infNFe"))) c.infNFe << texto(n, "chave");
    if (const TFiscXmlNode* serv = filho(norm, "infServico")) {
        c.infServico.xDescServ = texto(serv, "xDescServ");
        c.infServico.qCarga = valor(filho(serv, "infQ"), "qCarga");
    }
    const TFiscXmlNode* modal = filho(norm, "infModal");
    if (const TFiscXmlNode* rodo = filho(modal, "rodo")) {
        c.rodo.RNTRC = texto(rodo, "RNTRC");
        for (TFiscXmlNode* o : rodo->Childrens().FindAllAnyNs(QStringLiteral("occ"))) {
            TOccCTe occ;
            occ.serie = texto(o, "serie");
            occ.nOcc = inteiro(o, "nOcc");
            occ.dEmi = QDate::fromString(texto(o, "dEmi"), Qt::ISODate);
            const TFiscXmlNode* em = filho(o, "emiOcc");
            occ.CNPJ = texto(em, "CNPJ");
            occ.cInt = texto(em, "cInt");
            occ.IE = texto(em, "IE");
            occ.UF = texto(em, "UF");
            occ.fone = texto(em, "fone");
            c.rodo.occ.push_back(occ);
        }
    }
    if (const TFiscXmlNode* ros = filho(modal, "rodoOS")) {
        c.rodoOS.TAF = texto(ros, "TAF");
        c.rodoOS.NroRegEstadual = texto(ros, "NroRegEstadual");
        const TFiscXmlNode* veic = filho(ros, "veic");
        c.rodoOS.placa = texto(veic, "placa");
        c.rodoOS.RENAVAM = texto(veic, "RENAVAM");
        c.rodoOS.UF = texto(veic, "UF");
    }
    const TFiscXmlNode* rt = filho(inf, "infRespTec");
    c.infRespTec.CNPJ = texto(rt, "CNPJ");
    c.infRespTec.xContato = texto(rt, "xContato");
    c.infRespTec.email = texto(rt, "email");
    c.infRespTec.fone = texto(rt, "fone");
    c.qrCodCTe = texto(procurar(doc.Root(), QStringLiteral("infCTeSupl")), "qrCodCTe");

    const TProtocoloDFe p = TRespostaDFe::LerProtocolo(doc.Root());
    if (p.Presente) {
        c.protCTe.versao = p.versao;
        c.protCTe.tpAmb = p.tpAmb;
        c.protCTe.verAplic = p.verAplic;
        c.protCTe.chCTe = p.chDFe;
        c.protCTe.dhRecbto = p.dhRecbto;
        c.protCTe.nProt = p.nProt;
        c.protCTe.digVal = p.digVal;
        c.protCTe.cStat = p.cStat;
        c.protCTe.xMotivo = p.xMotivo;
        c.protCTe.XML = p.XML;
    }
    return c;
}

} // namespace TCTeXmlReader
