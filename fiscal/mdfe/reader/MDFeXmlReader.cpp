#include "fiscal/mdfe/reader/MDFeXmlReader.h"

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

TVeiculoMDFe veiculo(const TFiscXmlNode* v)
{
    TVeiculoMDFe r;
    if (!v) return r;
    r.cInt = Texto(v, "cInt");
    r.placa = Texto(v, "placa");
    r.RENAVAM = Texto(v, "RENAVAM");
    r.tara = Inteiro(v, "tara");
    r.capKG = Inteiro(v, "capKG");
    r.capM3 = Inteiro(v, "capM3");
    if (const TFiscXmlNode* p = Filho(v, "prop")) {
        r.prop.CNPJCPF = Documento(p);
        r.prop.RNTRC = Texto(p, "RNTRC");
        r.prop.xNome = Texto(p, "xNome");
        r.prop.IE = Texto(p, "IE");
        r.prop.UF = Texto(p, "UF");
        r.prop.tpProp = Inteiro(p, "tpProp");
    }
    r.tpRod = Texto(v, "tpRod");
    r.tpCar = Texto(v, "tpCar");
    r.UF = Texto(v, "UF");
    return r;
}

TInfPagMDFe pagamento(const TFiscXmlNode* p)
{
    TInfPagMDFe r;
    r.xNome = Texto(p, "xNome");
    r.CNPJCPF = Documento(p);
    r.idEstrangeiro = Texto(p, "idEstrangeiro");
    for (const TFiscXmlNode* c : Filhos(p, "Comp")) r.Comp.push_back({Texto(c, "tpComp"), Valor(c, "vComp"), Texto(c, "xComp")});
    r.vContrato = Valor(p, "vContrato");
    r.indAltoDesemp = Texto(p, "indAltoDesemp") == QLatin1String("1");
    r.indPag = Inteiro(p, "indPag");
    r.vAdiant = Valor(p, "vAdiant");
    r.indAntecipaAdiant = Texto(p, "indAntecipaAdiant") == QLatin1String("1");
    for (const TFiscXmlNode* z : Filhos(p, "infPrazo"))
        r.infPrazo.push_back({Inteiro(z, "nParcela"), QDate::fromString(Texto(z, "dVenc"), Qt::ISODate), Valor(z, "vParcela")});
    const TFiscXmlNode* b = Filho(p, "infBanc");
    r.infBanc.codBanco = Texto(b, "codBanco");
    r.infBanc.codAgencia = Texto(b, "codAgencia");
    r.infBanc.CNPJIPEF = Texto(b, "CNPJIPEF");
    r.infBanc.PIX = Texto(b, "PIX");
    return r;
}

} // namespace

namespace TMDFeXmlReader {

TMDFe Ler(const QString& AXml)
{
    TFiscXmlDocument doc;
    QString t = AXml.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    doc.LoadFromXml(t.toUtf8(), "UTF-8");
    const TFiscXmlNode* inf = Procurar(doc.Root(), QStringLiteral("infMDFe"));
    if (!inf) throw EFiscDFeException(QStringLiteral("Arquivo XML não contém um MDF-e (infMDFe)"));

    TMDFe m;
    const TFiscXmlAttribute* id = inf->Attributes().Items(QStringLiteral("Id"));
    m.Id = id ? id->Content().trimmed() : QString();

    const TFiscXmlNode* ide = Filho(inf, "ide");
    TIdeMDFe& i = m.ide;
    i.cUF = Inteiro(ide, "cUF");
    i.tpAmb = Texto(ide, "tpAmb") == QLatin1String("1") ? TFiscTipoAmbiente::taProducao
                                                        : TFiscTipoAmbiente::taHomologacao;
    i.tpEmit = Inteiro(ide, "tpEmit");
    i.tpTransp = Inteiro(ide, "tpTransp");
    i.mod = Inteiro(ide, "mod");
    i.serie = Inteiro(ide, "serie");
    i.nMDF = Inteiro(ide, "nMDF");
    i.cMDF = Inteiro(ide, "cMDF");
    i.cDV = Inteiro(ide, "cDV");
    i.modal = Inteiro(ide, "modal");
    i.dhEmi = DataHora(ide, "dhEmi");
    i.tpEmis = Inteiro(ide, "tpEmis");
    i.procEmi = Inteiro(ide, "procEmi");
    i.verProc = Texto(ide, "verProc");
    i.UFIni = Texto(ide, "UFIni");
    i.UFFim = Texto(ide, "UFFim");
    for (const TFiscXmlNode* c : Filhos(ide, "infMunCarrega"))
        i.infMunCarrega.push_back({Inteiro(c, "cMunCarrega"), Texto(c, "xMunCarrega")});
    for (const TFiscXmlNode* p : Filhos(ide, "infPercurso")) i.UFPer << Texto(p, "UFPer");
    i.dhIniViagem = DataHora(ide, "dhIniViagem");
    i.indCanalVerde = Texto(ide, "indCanalVerde") == QLatin1String("1");
    i.indCarregaPosterior = Texto(ide, "indCarregaPosterior") == QLatin1String("1");

    const TFiscXmlNode* e = Filho(inf, "emit");
    m.Emit.CNPJCPF = Documento(e);
    m.Emit.IE = Texto(e, "IE");
    m.Emit.xNome = Texto(e, "xNome");
    m.Emit.xFant = Texto(e, "xFant");
    if (const TFiscXmlNode* d = Filho(e, "enderEmit")) {
        TEnderEmitMDFe& x = m.Emit.enderEmit;
        x.xLgr = Texto(d, "xLgr");
        x.nro = Texto(d, "nro");
        x.xCpl = Texto(d, "xCpl");
        x.xBairro = Texto(d, "xBairro");
        x.cMun = Inteiro(d, "cMun");
        x.xMun = Texto(d, "xMun");
        x.CEP = Texto(d, "CEP");
        x.UF = Texto(d, "UF");
        x.fone = Texto(d, "fone");
        x.email = Texto(d, "email");
    }

    if (const TFiscXmlNode* rodo = Filho(Filho(inf, "infModal"), "rodo")) {
        TRodoMDFe& r = m.rodo;
        if (const TFiscXmlNode* a = Filho(rodo, "infANTT")) {
            r.RNTRC = Texto(a, "RNTRC");
            for (const TFiscXmlNode* c : Filhos(a, "infCIOT")) r.infCIOT.push_back({Texto(c, "CIOT"), Documento(c)});
            if (const TFiscXmlNode* v = Filho(a, "valePed")) {
                for (const TFiscXmlNode* d : Filhos(v, "disp"))
                    r.disp.push_back({Texto(d, "CNPJForn"), Documento(d, "CNPJPg", "CPFPg"), Texto(d, "nCompra"),
                                      Valor(d, "vValePed"), Texto(d, "tpValePed")});
                r.categCombVeic = Texto(v, "categCombVeic");
            }
            for (const TFiscXmlNode* c : Filhos(a, "infContratante"))
                r.infContratante.push_back({Texto(c, "xNome"), Documento(c), Texto(c, "idEstrangeiro")});
            for (const TFiscXmlNode* p : Filhos(a, "infPag")) r.infPag.push_back(pagamento(p));
        }
        const TFiscXmlNode* tr = Filho(rodo, "veicTracao");
        r.veicTracao = veiculo(tr);
        for (const TFiscXmlNode* c : Filhos(tr, "condutor")) r.condutor.push_back({Texto(c, "xNome"), Texto(c, "CPF")});
        for (const TFiscXmlNode* v : Filhos(rodo, "veicReboque")) r.veicReboque.push_back(veiculo(v));
        r.codAgPorto = Texto(rodo, "codAgPorto");
        for (const TFiscXmlNode* l : Filhos(rodo, "lacRodo")) r.lacRodo << Texto(l, "nLacre");
    }

    for (const TFiscXmlNode* d : Filhos(Filho(inf, "infDoc"), "infMunDescarga")) {
        TMunDescargaMDFe md;
        md.cMunDescarga = Inteiro(d, "cMunDescarga");
        md.xMunDescarga = Texto(d, "xMunDescarga");
        for (const TFiscXmlNode* c : Filhos(d, "infCTe")) md.infCTe << Texto(c, "chCTe");
        for (const TFiscXmlNode* n : Filhos(d, "infNFe")) md.infNFe << Texto(n, "chNFe");
        m.infMunDescarga.push_back(md);
    }
    for (const TFiscXmlNode* s : Filhos(inf, "seg")) {
        TSegMDFe g;
        const TFiscXmlNode* resp = Filho(s, "infResp");
        g.respSeg = Inteiro(resp, "respSeg");
        g.CNPJCPFResp = Documento(resp);
        g.xSeg = Texto(Filho(s, "infSeg"), "xSeg");
        g.CNPJSeg = Texto(Filho(s, "infSeg"), "CNPJ");
        g.nApol = Texto(s, "nApol");
        for (const TFiscXmlNode* a : Filhos(s, "nAver")) g.nAver << a->Content().trimmed();
        m.seg.push_back(g);
    }
    if (const TFiscXmlNode* p = Filho(inf, "prodPred")) {
        m.prodPred.tpCarga = Texto(p, "tpCarga");
        m.prodPred.xProd = Texto(p, "xProd");
        m.prodPred.cEAN = Texto(p, "cEAN");
        m.prodPred.NCM = Texto(p, "NCM");
        const TFiscXmlNode* lot = Filho(p, "infLotacao");
        m.prodPred.CEPCarrega = Texto(Filho(lot, "infLocalCarrega"), "CEP");
        m.prodPred.CEPDescarrega = Texto(Filho(lot, "infLocalDescarrega"), "CEP");
    }
    const TFiscXmlNode* tot = Filho(inf, "tot");
    m.tot.qCTe = Inteiro(tot, "qCTe");
    m.tot.qNFe = Inteiro(tot, "qNFe");
    m.tot.qMDFe = Inteiro(tot, "qMDFe");
    m.tot.vCarga = Valor(tot, "vCarga");
    m.tot.cUnid = Texto(tot, "cUnid");
    m.tot.qCarga = Valor(tot, "qCarga");
    for (const TFiscXmlNode* l : Filhos(inf, "lacres")) m.lacres << Texto(l, "nLacre");
    for (const TFiscXmlNode* a : Filhos(inf, "autXML")) m.autXML << Documento(a);
    m.infAdFisco = Texto(Filho(inf, "infAdic"), "infAdFisco");
    m.infCpl = Texto(Filho(inf, "infAdic"), "infCpl");
    const TFiscXmlNode* rt = Filho(inf, "infRespTec");
    m.infRespTec.CNPJ = Texto(rt, "CNPJ");
    m.infRespTec.xContato = Texto(rt, "xContato");
    m.infRespTec.email = Texto(rt, "email");
    m.infRespTec.fone = Texto(rt, "fone");
    m.qrCodMDFe = Texto(Procurar(doc.Root(), QStringLiteral("infMDFeSupl")), "qrCodMDFe");

    const TProtocoloDFe p = TRespostaDFe::LerProtocolo(doc.Root());
    if (p.Presente) {
        m.protMDFe.versao = p.versao;
        m.protMDFe.tpAmb = p.tpAmb;
        m.protMDFe.verAplic = p.verAplic;
        m.protMDFe.chMDFe = p.chDFe;
        m.protMDFe.dhRecbto = p.dhRecbto;
        m.protMDFe.nProt = p.nProt;
        m.protMDFe.digVal = p.digVal;
        m.protMDFe.cStat = p.cStat;
        m.protMDFe.xMotivo = p.xMotivo;
        m.protMDFe.XML = p.XML;
    }
    return m;
}

} // namespace TMDFeXmlReader
