/*
 * Walks the parsed XML of a CT-e group by group and copies its text, numbers and dates into a TCTe
 * returned by value, keeping nothing between calls. Ler works from the infCte node for the
 * document itself, and goes back to the document root for the QR code and the protocol, which lie
 * outside that node. Two local helpers fill the addresses and parties, which recur under different
 * element names. Groups that may be absent come back as null nodes and are often handed straight
 * on to the field readers, so this code depends on those readers accepting null.
 */
#include "fiscal/cte/reader/CTeXmlReader.h"

#include "common/base/FiscDataHora.h"
#include "common/base/FiscException.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/LeituraDFe.h"
#include "fiscal/engine/RespostaDFe.h"

namespace {

using FiscLeituraDFe::DataHora;
using FiscLeituraDFe::Documento;
using FiscLeituraDFe::Filho;
using FiscLeituraDFe::Filhos;
using FiscLeituraDFe::Inteiro;
using FiscLeituraDFe::Procurar;
using FiscLeituraDFe::Texto;
using FiscLeituraDFe::Valor;

// A null node gives a default address, so a party without an address group reads as blank instead
// of failing.
TEnderecoCTe endereco(const TFiscXmlNode* e)
{
    TEnderecoCTe r;
    if (!e) return r;
    r.xLgr = Texto(e, "xLgr");
    r.nro = Texto(e, "nro");
    r.xCpl = Texto(e, "xCpl");
    r.xBairro = Texto(e, "xBairro");
    r.cMun = Inteiro(e, "cMun");
    r.xMun = Texto(e, "xMun");
    r.CEP = Texto(e, "CEP");
    r.UF = Texto(e, "UF");
    r.cPais = Inteiro(e, "cPais");
    r.xPais = Texto(e, "xPais");
    r.fone = Texto(e, "fone");
    return r;
}

// The address child is named differently in each party (enderReme under rem, enderDest under
// dest), so the caller passes its name. A null party gives a default one, which lets Ler call this
// for parties the document does not have.
TParteCTe parte(const TFiscXmlNode* p, const char* ender)
{
    TParteCTe r;
    if (!p) return r;
    r.CNPJCPF = Documento(p);
    r.IE = Texto(p, "IE");
    r.xNome = Texto(p, "xNome");
    r.xFant = Texto(p, "xFant");
    r.fone = Texto(p, "fone");
    r.email = Texto(p, "email");
    r.ender = endereco(Filho(p, ender));
    return r;
}

} // namespace

namespace TCTeXmlReader {

TCTe Ler(const QString& AXml)
{
    TFiscXmlDocument doc;
    QString t = AXml.trimmed();
    // The text is already decoded, so the encoding named in its declaration no longer applies: the
    // declaration is cut and the rest goes to the parser as UTF-8. In <?xml version="1.0"?> the
    // "?>" is found at position 19, and the text kept starts at 21. The trim above matters, since
    // leading blanks would hide the declaration from startsWith.
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    doc.LoadFromXml(t.toUtf8(), "UTF-8");
    const TFiscXmlNode* inf = Procurar(doc.Root(), QStringLiteral("infCte"));
    if (!inf) throw EFiscDFeException(QStringLiteral("Arquivo XML não contém um CT-e (infCte)"));

    TCTe c;
    const TFiscXmlAttribute* id = inf->Attributes().Items(QStringLiteral("Id"));
    // Without the attribute the Id stays empty, which TConhecimento::Assinar takes as the sign
    // that a key must still be generated.
    c.Id = id ? id->Content().trimmed() : QString();

    const TFiscXmlNode* ide = Filho(inf, "ide");
    TIdeCTe& i = c.ide;
    i.cUF = Inteiro(ide, "cUF");
    i.cCT = Inteiro(ide, "cCT");
    i.CFOP = Texto(ide, "CFOP");
    i.natOp = Texto(ide, "natOp");
    i.mod = Inteiro(ide, "mod");
    i.serie = Inteiro(ide, "serie");
    i.nCT = Inteiro(ide, "nCT");
    i.dhEmi = DataHora(ide, "dhEmi");
    i.tpImp = Inteiro(ide, "tpImp");
    i.tpEmis = Inteiro(ide, "tpEmis");
    i.cDV = Inteiro(ide, "cDV");
    // Only the exact text "1" means production; a missing or different tpAmb reads as
    // homologation.
    i.tpAmb = Texto(ide, "tpAmb") == QLatin1String("1") ? TFiscTipoAmbiente::taProducao
                                                        : TFiscTipoAmbiente::taHomologacao;
    i.tpCTe = Inteiro(ide, "tpCTe");
    i.procEmi = Inteiro(ide, "procEmi");
    i.verProc = Texto(ide, "verProc");
    i.cMunEnv = Inteiro(ide, "cMunEnv");
    i.xMunEnv = Texto(ide, "xMunEnv");
    i.UFEnv = Texto(ide, "UFEnv");
    i.modal = Texto(ide, "modal");
    i.tpServ = Inteiro(ide, "tpServ");
    i.cMunIni = Inteiro(ide, "cMunIni");
    i.xMunIni = Texto(ide, "xMunIni");
    i.UFIni = Texto(ide, "UFIni");
    i.cMunFim = Inteiro(ide, "cMunFim");
    i.xMunFim = Texto(ide, "xMunFim");
    i.UFFim = Texto(ide, "UFFim");
    i.retira = Inteiro(ide, "retira");
    i.xDetRetira = Texto(ide, "xDetRetira");
    i.indIEToma = Inteiro(ide, "indIEToma");
    // toma3 holds just a code pointing at a party described elsewhere in the document, while toma4
    // describes the taker itself. That is why the second case fixes the code at 4 and also fills
    // c.toma.
    if (const TFiscXmlNode* t3 = Filho(ide, "toma3")) i.toma = Inteiro(t3, "toma");
    if (const TFiscXmlNode* t4 = Filho(ide, "toma4")) {
        i.toma = 4;
        c.toma = parte(t4, "enderToma");
    }
    // The children are reached through ide directly here, so it needs its own null check. Each
    // infPercurso adds its UFPer in document order, which is the order of the route.
    if (ide)
        for (TFiscXmlNode* per : ide->Childrens().FindAllAnyNs(QStringLiteral("infPercurso")))
            i.UFPer << Texto(per, "UFPer");
    i.dhCont = DataHora(ide, "dhCont");
    i.xJust = Texto(ide, "xJust");

    c.xObs = Texto(Filho(inf, "compl"), "xObs");
    const TFiscXmlNode* noEmit = Filho(inf, "emit");
    c.Emit.CNPJ = Documento(noEmit);
    c.Emit.IE = Texto(noEmit, "IE");
    c.Emit.IEST = Texto(noEmit, "IEST");
    c.Emit.xNome = Texto(noEmit, "xNome");
    c.Emit.xFant = Texto(noEmit, "xFant");
    c.Emit.enderEmit = endereco(Filho(noEmit, "enderEmit"));
    c.Emit.CRT = Inteiro(noEmit, "CRT");
    c.rem = parte(Filho(inf, "rem"), "enderReme");
    c.exped = parte(Filho(inf, "exped"), "enderExped");
    c.receb = parte(Filho(inf, "receb"), "enderReceb");
    c.dest = parte(Filho(inf, "dest"), "enderDest");
    // A CT-e OS has its taker in a toma group directly under infCte. It is read after toma4, so it
    // would replace a party read from there; ide.toma is left as it was.
    if (const TFiscXmlNode* toma = Filho(inf, "toma")) c.toma = parte(toma, "enderToma");

    const TFiscXmlNode* vp = Filho(inf, "vPrest");
    c.vPrest.vTPrest = Valor(vp, "vTPrest");
    c.vPrest.vRec = Valor(vp, "vRec");
    // Price components are appended in document order, and a document without vPrest simply gets
    // an empty list.
    if (vp)
        for (TFiscXmlNode* comp : vp->Childrens().FindAllAnyNs(QStringLiteral("Comp")))
            c.vPrest.Comp.push_back({Texto(comp, "xNome"), Valor(comp, "vComp")});

    const TFiscXmlNode* icms = Filho(Filho(inf, "imp"), "ICMS");
    if (icms) {
        // ICMS wraps one group whose element name tells the tax case. The loop passes over text
        // such as line breaks, reads the first element and stops there.
        for (TFiscXmlNode* g : icms->Childrens()) {
            if (g->NodeType() != TFiscXmlNodeType::ntElement) continue;
            TICMSCTe& r = c.imp.ICMS;
            // The local name leaves out any namespace prefix, so the comparisons below work with
            // or without one.
            const QString n = g->LocalName();
            r.CST = Texto(g, "CST");
            r.SN = n == QLatin1String("ICMSSN");
            r.OutraUF = n == QLatin1String("ICMSOutraUF");
            // The group for tax due to another state adds OutraUF to its tag names, yet the values
            // land in the same four fields. A vBCOutraUF of 100.00 becomes vBC 100.00 with OutraUF
            // true, so whoever reads these fields must look at the flag too. OutraUF has to be set
            // before these lines.
            r.pRedBC = Valor(g, r.OutraUF ? "pRedBCOutraUF" : "pRedBC");
            r.vBC = Valor(g, r.OutraUF ? "vBCOutraUF" : "vBC");
            r.pICMS = Valor(g, r.OutraUF ? "pICMSOutraUF" : "pICMS");
            r.vICMS = Valor(g, r.OutraUF ? "vICMSOutraUF" : "vICMS");
            r.vCred = Valor(g, "vCred");
            break;
        }
    }
    c.imp.vTotTrib = Valor(Filho(inf, "imp"), "vTotTrib");
    c.imp.infAdFisco = Texto(Filho(inf, "imp"), "infAdFisco");

    const TFiscXmlNode* norm = Filho(inf, "infCTeNorm");
    if (const TFiscXmlNode* carga = Filho(norm, "infCarga")) {
        c.infCarga.vCarga = Valor(carga, "vCarga");
        c.infCarga.proPred = Texto(carga, "proPred");
        c.infCarga.xOutCat = Texto(carga, "xOutCat");
        for (TFiscXmlNode* q : carga->Childrens().FindAllAnyNs(QStringLiteral("infQ")))
            c.infCarga.infQ.push_back({Texto(q, "cUnid"), Texto(q, "tpMed"), Valor(q, "qCarga")});
    }
    // Only the keys of infNFe entries are collected; other kinds of document listed in infDoc do
    // not reach the tree.
    if (const TFiscXmlNode* docs = Filho(norm, "infDoc"))
        for (TFiscXmlNode* n : docs->Childrens().FindAllAnyNs(QStringLiteral("infNFe"))) c.infNFe << Texto(n, "chave");
    if (const TFiscXmlNode* serv = Filho(norm, "infServico")) {
        c.infServico.xDescServ = Texto(serv, "xDescServ");
        c.infServico.qCarga = Valor(Filho(serv, "infQ"), "qCarga");
    }
    const TFiscXmlNode* modal = Filho(norm, "infModal");
    if (const TFiscXmlNode* rodo = Filho(modal, "rodo")) {
        c.rodo.RNTRC = Texto(rodo, "RNTRC");
        for (TFiscXmlNode* o : rodo->Childrens().FindAllAnyNs(QStringLiteral("occ"))) {
            TOccCTe occ;
            occ.serie = Texto(o, "serie");
            occ.nOcc = Inteiro(o, "nOcc");
            // Text that is not an ISO date gives an invalid QDate, not an exception.
            occ.dEmi = QDate::fromString(Texto(o, "dEmi"), Qt::ISODate);
            const TFiscXmlNode* em = Filho(o, "emiOcc");
            occ.CNPJ = Texto(em, "CNPJ");
            occ.cInt = Texto(em, "cInt");
            occ.IE = Texto(em, "IE");
            occ.UF = Texto(em, "UF");
            occ.fone = Texto(em, "fone");
            c.rodo.occ.push_back(occ);
        }
    }
    if (const TFiscXmlNode* ros = Filho(modal, "rodoOS")) {
        c.rodoOS.TAF = Texto(ros, "TAF");
        c.rodoOS.NroRegEstadual = Texto(ros, "NroRegEstadual");
        const TFiscXmlNode* veic = Filho(ros, "veic");
        c.rodoOS.placa = Texto(veic, "placa");
        c.rodoOS.RENAVAM = Texto(veic, "RENAVAM");
        c.rodoOS.UF = Texto(veic, "UF");
    }
    const TFiscXmlNode* rt = Filho(inf, "infRespTec");
    c.infRespTec.CNPJ = Texto(rt, "CNPJ");
    c.infRespTec.xContato = Texto(rt, "xContato");
    c.infRespTec.email = Texto(rt, "email");
    c.infRespTec.fone = Texto(rt, "fone");
    // infCTeSupl is a sibling of infCte, not a child of it, so the search starts at the root
    // again.
    c.qrCodCTe = Texto(Procurar(doc.Root(), QStringLiteral("infCTeSupl")), "qrCodCTe");

    // A bare document has no protocol, and protCTe then keeps its default values. When there is
    // one, its XML text is kept beside the separate fields.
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
