#include "fiscal/mdfe/reader/MDFeXmlReader.h"

#include "common/base/FiscDataHora.h"
#include "common/base/FiscException.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/RespostaDFe.h"

namespace {

const TFiscXmlNode* filho(const TFiscXmlNode* no, const char* nome)
{
    return no ? no->Childrens().FindAnyNs(QString::fromLatin1(nome)) : nullptr;
}

std::vector<TFiscXmlNode*> filhos(const TFiscXmlNode* no, const char* nome)
{
    std::vector<TFiscXmlNode*> r;
    if (!no) return r;
    for (TFiscXmlNode* f : no->Childrens().FindAllAnyNs(QString::fromLatin1(nome))) r.push_back(f);
    return r;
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

QString documento(const TFiscXmlNode* no, const char* cnpj = "CNPJ", const char* cpf = "CPF")
{
    const QString c = texto(no, cnpj);
    return c.isEmpty() ? texto(no, cpf) : c;
}

const TFiscXmlNode* procurar(const TFiscXmlNode* no, const QString& nome)
{
    if (!no) return nullptr;
    if (no->NodeType() == TFiscXmlNodeType::ntElement && no->LocalName() == nome) return no;
    for (TFiscXmlNode* f : no->Childrens())
        if (const TFiscXmlNode* r = procurar(f, nome)) return r;
    return nullptr;
}

TVeiculoMDFe veiculo(const TFiscXmlNode* v)
{
    TVeiculoMDFe r;
    if (!v) return r;
    r.cInt = texto(v, "cInt");
    r.placa = texto(v, "placa");
    r.RENAVAM = texto(v, "RENAVAM");
    r.tara = inteiro(v, "tara");
    r.capKG = inteiro(v, "capKG");
    r.capM3 = inteiro(v, "capM3");
    if (const TFiscXmlNode* p = filho(v, "prop")) {
        r.prop.CNPJCPF = documento(p);
        r.prop.RNTRC = texto(p, "RNTRC");
        r.prop.xNome = texto(p, "xNome");
        r.prop.IE = texto(p, "IE");
        r.prop.UF = texto(p, "UF");
        r.prop.tpProp = inteiro(p, "tpProp");
    }
    r.tpRod = texto(v, "tpRod");
    r.tpCar = texto(v, "tpCar");
    r.UF = texto(v, "UF");
    return r;
}

TInfPagMDFe pagamento(const TFiscXmlNode* p)
{
    TInfPagMDFe r;
    r.xNome = texto(p, "xNome");
    r.CNPJCPF = documento(p);
    r.idEstrangeiro = texto(p, "idEstrangeiro");
    for (const TFiscXmlNode* c : filhos(p, "Comp")) r.Comp.push_back({texto(c, "tpComp"), valor(c, "vComp"), texto(c, "xComp")});
    r.vContrato = valor(p, "vContrato");
    r.indAltoDesemp = texto(p, "indAltoDesemp") == QLatin1String("1");
    r.indPag = inteiro(p, "indPag");
    r.vAdiant = valor(p, "vAdiant");
    r.indAntecipaAdiant = texto(p, "indAntecipaAdiant") == QLatin1String("1");
    for (const TFiscXmlNode* z : filhos(p, "infPrazo"))
        r.infPrazo.push_back({inteiro(z, "nParcela"), QDate::fromString(texto(z, "dVenc"), Qt::ISODate), valor(z, "vParcela")});
    const TFiscXmlNode* b = filho(p, "infBanc");
    r.infBanc.codBanco = texto(b, "codBanco");
    r.infBanc.codAgencia = texto(b, "codAgencia");
    r.infBanc.CNPJIPEF = texto(b, "CNPJIPEF");
    r.infBanc.PIX = texto(b, "PIX");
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
    const TFiscXmlNode* inf = procurar(doc.Root(), QStringLiteral("infMDFe"));
    if (!inf) throw EFiscDFeException(QStringLiteral("Arquivo XML não contém um MDF-e (infMDFe)"));

    TMDFe m;
    const TFiscXmlAttribute* id = inf->Attributes().Items(QStringLiteral("Id"));
    m.Id = id ? id->Content().trimmed() : QString();

    const TFiscXmlNode* ide = filho(inf, "ide");
    TIdeMDFe& i = m.ide;
    i.cUF = inteiro(ide, "cUF");
    i.tpAmb = texto(ide, "tpAmb") == QLatin1String("1") ? TFiscTipoAmbiente::taProducao
                                                        : TFiscTipoAmbiente::taHomologacao;
    i.tpEmit = inteiro(ide, "tpEmit");
    i.tpTransp = inteiro(ide, "tpTransp");
    i.mod = inteiro(ide, "mod");
    i.serie = inteiro(ide, "serie");
    i.nMDF = inteiro(ide, "nMDF");
    i.cMDF = inteiro(ide, "cMDF");
    i.cDV = inteiro(ide, "cDV");
    i.modal = inteiro(ide, "modal");
    i.dhEmi = dataHora(ide, "dhEmi");
    i.tpEmis = inteiro(ide, "tpEmis");
    i.procEmi = inteiro(ide, "procEmi");
    i.verProc = texto(ide, "verProc");
    i.UFIni = texto(ide, "UFIni");
    i.UFFim = texto(ide, "UFFim");
    for (const TFiscXmlNode* c : filhos(ide, "infMunCarrega"))
        i.infMunCarrega.push_back({inteiro(c, "cMunCarrega"), texto(c, "xMunCarrega")});
    for (const TFiscXmlNode* p : filhos(ide, "infPercurso")) i.UFPer << texto(p, "UFPer");
    i.dhIniViagem = dataHora(ide, "dhIniViagem");
    i.indCanalVerde = texto(ide, "indCanalVerde") == QLatin1String("1");
    i.indCarregaPosterior = texto(ide, "indCarregaPosterior") == QLatin1String("1");

    const TFiscXmlNode* e = filho(inf, "emit");
    m.Emit.CNPJCPF = documento(e);
    m.Emit.IE = texto(e, "IE");
    m.Emit.xNome = texto(e, "xNome");
    m.Emit.xFant = texto(e, "xFant");
    if (const TFiscXmlNode* d = filho(e, "enderEmit")) {
        TEnderEmitMDFe& x = m.Emit.enderEmit;
        x.xLgr = texto(d, "xLgr");
        x.nro = texto(d, "nro");
        x.xCpl = texto(d, "xCpl");
        x.xBairro = texto(d, "xBairro");
        x.cMun = inteiro(d, "cMun");
        x.xMun = texto(d, "xMun");
        x.CEP = texto(d, "CEP");
        x.UF = texto(d, "UF");
        x.fone = texto(d, "fone");
        x.email = texto(d, "email");
    }

    if (const TFiscXmlNode* rodo = filho(filho(inf, "infModal"), "rodo")) {
        TRodoMDFe& r = m.rodo;
        if (const TFiscXmlNode* a = filho(rodo, "infANTT")) {
            r.RNTRC = texto(a, "RNTRC");
            for (const TFiscXmlNode* c : filhos(a, "infCIOT")) r.infCIOT.push_back({texto(c, "CIOT"), documento(c)});
            if (const TFiscXmlNode* v = filho(a, "valePed")) {
                for (const TFiscXmlNode* d : filhos(v, "disp"))
                    r.disp.push_back({texto(d, "CNPJForn"), documento(d, "CNPJPg", "CPFPg"), texto(d, "nCompra"),
                                      valor(d, "vValePed"), texto(d, "tpValePed")});
                r.categCombVeic = texto(v, "categCombVeic");
            }
            for (const TFiscXmlNode* c : filhos(a, "infContratante"))
                r.infContratante.push_back({texto(c, "xNome"), documento(c), texto(c, "idEstrangeiro")});
            for (const TFiscXmlNode* p : filhos(a, "infPag")) r.infPag.push_back(pagamento(p));
        }
        const TFiscXmlNode* tr = filho(rodo, "veicTracao");
        r.veicTracao = veiculo(tr);
        for (const TFiscXmlNode* c : filhos(tr, "condutor")) r.condutor.push_back({texto(c, "xNome"), texto(c, "CPF")});
        for (const TFiscXmlNode* v : filhos(rodo, "veicReboque")) r.veicReboque.push_back(veiculo(v));
        r.codAgPorto = texto(rodo, "codAgPorto");
        for (const TFiscXmlNode* l : filhos(rodo, "lacRodo")) r.lacRodo << texto(l, "nLacre");
    }

    for (const TFiscXmlNode* d : filhos(filho(inf, "infDoc"), "infMunDescarga")) {
        TMunDescargaMDFe md;
        md.cMunDescarga = inteiro(d, "cMunDescarga");
        md.xMunDescarga = texto(d, "xMunDescarga");
        for (const TFiscXmlNode* c : filhos(d, "infCTe")) md.infCTe << texto(c, "chCTe");
        for (const TFiscXmlNode* n : filhos(d, "infNFe")) md.infNFe << texto(n, "chNFe");
        m.infMunDescarga.push_back(md);
    }
    for (const TFiscXmlNode* s : filhos(inf, "seg")) {
        TSegMDFe g;
        const TFiscXmlNode* resp = filho(s, "infResp");
        g.respSeg = inteiro(resp, "respSeg");
        g.CNPJCPFResp = documento(resp);
        g.xSeg = texto(filho(s, "infSeg"), "xSeg");
        g.CNPJSeg = texto(filho(s, "infSeg"), "CNPJ");
        g.nApol = texto(s, "nApol");
        for (const TFiscXmlNode* a : filhos(s, "nAver")) g.nAver << a->Content().trimmed();
        m.seg.push_back(g);
    }
    if (const TFiscXmlNode* p = filho(inf, "prodPred")) {
        m.prodPred.tpCarga = texto(p, "tpCarga");
        m.prodPred.xProd = texto(p, "xProd");
        m.prodPred.cEAN = texto(p, "cEAN");
        m.prodPred.NCM = texto(p, "NCM");
        const TFiscXmlNode* lot = filho(p, "infLotacao");
        m.prodPred.CEPCarrega = texto(filho(lot, "infLocalCarrega"), "CEP");
        m.prodPred.CEPDescarrega = texto(filho(lot, "infLocalDescarrega"), "CEP");
    }
    const TFiscXmlNode* tot = filho(inf, "tot");
    m.tot.qCTe = inteiro(tot, "qCTe");
    m.tot.qNFe = inteiro(tot, "qNFe");
    m.tot.qMDFe = inteiro(tot, "qMDFe");
    m.tot.vCarga = valor(tot, "vCarga");
    m.tot.cUnid = texto(tot, "cUnid");
    m.tot.qCarga = valor(tot, "qCarga");
    for (const TFiscXmlNode* l : filhos(inf, "lacres")) m.lacres << texto(l, "nLacre");
    for (const TFiscXmlNode* a : filhos(inf, "autXML")) m.autXML << documento(a);
    m.infAdFisco = texto(filho(inf, "infAdic"), "infAdFisco");
    m.infCpl = texto(filho(inf, "infAdic"), "infCpl");
    const TFiscXmlNode* rt = filho(inf, "infRespTec");
    m.infRespTec.CNPJ = texto(rt, "CNPJ");
    m.infRespTec.xContato = texto(rt, "xContato");
    m.infRespTec.email = texto(rt, "email");
    m.infRespTec.fone = texto(rt, "fone");
    m.qrCodMDFe = texto(procurar(doc.Root(), QStringLiteral("infMDFeSupl")), "qrCodMDFe");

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
