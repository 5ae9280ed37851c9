/*
 * Builds the XML of a supplier invoice from a small Nota description. Montar maps the description
 * onto the NF-e model, Xml adds fixed signature fields, and the writer serialises the result.
 * Whatever the Nota does not carry, such as emission time, random code and protocol number, is
 * constant, so a test sees differences only where its Nota differs.
 */
#include "tests/support/compras/NotaFornecedor.h"

#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"

namespace notafornecedor {

namespace {

// Fills the model in dependency order: header and parties first, then the items, which accumulate
// the totals, then the note-level overrides, and last the access key, which needs the header and
// issuer fields in place.
TNFe Montar(const Nota& n)
{
    TNFe nfe;
    nfe.infNFe.Versao = 4.00;
    TIde& i = nfe.Ide;
    // The issuer's state is a two-way choice here: "RJ" gives 33 and any other text gives 35, the
    // São Paulo code.
    i.cUF = n.ufEmitente == QLatin1String("RJ") ? 33 : 35;
    i.cNF = 40718263;
    i.natOp = QStringLiteral("VENDA DE MERCADORIA");
    i.modelo = 55;
    i.serie = n.serie;
    i.nNF = n.numero;
    i.dEmi = QDateTime(QDate(2026, 12, 20), QTime(10, 0));
    i.tpNF = TTipoNFe::tnSaida;
    i.cMunFG = 3550308;
    i.tpAmb = TFiscTipoAmbiente::taHomologacao;
    i.verProc = QStringLiteral("Fornecedor 1.0");
    nfe.Emit.CNPJCPF = n.cnpjEmitente;
    nfe.Emit.xNome = n.nomeEmitente;
    nfe.Emit.xFant = QStringLiteral("EXEMPLO");
    nfe.Emit.IE = QStringLiteral("110042490114");
    nfe.Emit.CRT = n.crt;
    nfe.Emit.EnderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    nfe.Emit.EnderEmit.nro = QStringLiteral("100");
    nfe.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    nfe.Emit.EnderEmit.cMun = n.ufEmitente == QLatin1String("RJ") ? 3304557 : 3550308;
    nfe.Emit.EnderEmit.xMun = n.ufEmitente == QLatin1String("RJ") ? QStringLiteral("RIO DE JANEIRO") : QStringLiteral("SAO PAULO");
    nfe.Emit.EnderEmit.UF = n.ufEmitente;
    nfe.Emit.EnderEmit.CEP = n.cepEmitente;
    nfe.Emit.EnderEmit.fone = QStringLiteral("1133334444");
    nfe.Dest.CNPJCPF = n.cnpjDestinatario;
    nfe.Dest.xNome = QStringLiteral("LOJA");
    nfe.Dest.EnderDest.UF = QStringLiteral("SP");
    TICMSTot& t = nfe.Total.ICMSTot;
    int item = 0;
    for (const Item& it : n.itens) {
        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        p.nItem = ++item;
        p.cProd = it.cProd;
        p.cEAN = it.cEAN;
        p.cEANTrib = it.cEAN;
        p.xProd = it.xProd;
        p.NCM = it.NCM;
        p.CFOP = it.CFOP;
        p.uCom = it.uCom;
        p.qCom = it.qCom;
        p.vUnCom = it.vUnCom;
        // Zero means "not given", so the default item yields 1 x 10 = 10.00. A test that gives
        // vProd explicitly can make it disagree with quantity times price.
        p.vProd = it.vProd.isZero() ? (it.qCom * Currency::fromDouble(it.vUnCom)).roundCents() : it.vProd;
        p.uTrib = it.uTrib.isEmpty() ? it.uCom : it.uTrib;
        p.qTrib = it.qTrib.isZero() ? it.qCom : it.qTrib;
        // Derived from the line value so that both unit systems give the same total: 2 boxes at 60
        // with qTrib 24 give 120 / 24 = 5 per unit. The quantity must not be zero in both qCom and
        // qTrib.
        p.vUnTrib = p.vProd.toDouble() / p.qTrib.toDouble();
        p.vFrete = it.vFrete;
        p.vSeg = it.vSeg;
        p.vDesc = it.vDesc;
        p.vOutro = it.vOutro;
        TICMS& icms = d.Imposto.ICMS;
        // CST and CSOSN exclude each other by tax regime. A Simples Nacional issuer gets a blank
        // CST and its CSOSN, or 102 when the item names none; for any other regime the item's
        // csosn is ignored.
        icms.CST = n.crt == TpcnCRT::crtSimplesNacional ? TCSTIcms::cstVazio : it.cst;
        icms.CSOSN = n.crt == TpcnCRT::crtSimplesNacional ? (it.csosn == TCSOSNIcms::csosnVazio ? TCSOSNIcms::csosn102 : it.csosn)
                                                          : TCSOSNIcms::csosnVazio;
        icms.vBC = it.vBC;
        icms.pICMS = it.pICMS;
        icms.vICMS = it.vICMS;
        icms.vBCST = it.vBCST;
        icms.pICMSST = it.pICMSST;
        icms.vICMSST = it.vICMSST;
        icms.pST = it.pST;
        icms.vBCSTRet = it.vBCSTRet;
        icms.vICMSSTRet = it.vICMSSTRet;
        icms.vICMSSubstituto = it.vICMSSubstituto;
        d.Imposto.IPI.vIPI = it.vIPI;
        d.Imposto.IPI.vBC = it.vBCIPI;
        d.Imposto.IPI.pIPI = it.pIPI;
        // The IPI framing code is filled only when the item carries an IPI value.
        if (!it.vIPI.isZero()) d.Imposto.IPI.cEnq = QStringLiteral("999");
        d.Imposto.PIS.CST = TCSTPis::pis01;
        d.Imposto.COFINS.CST = TCSTCofins::cof01;
        // Adds the resolved p.vProd, not it.vProd, which is zero when the value was derived. The
        // retained ST amounts (vBCSTRet, vICMSSTRet) stay on the item and enter no total.
        t.vProd += p.vProd;
        t.vBC += icms.vBC;
        t.vICMS += icms.vICMS;
        t.vBCST += icms.vBCST;
        t.vST += icms.vICMSST;
        t.vIPI += it.vIPI;
        t.vFrete += it.vFrete;
        t.vSeg += it.vSeg;
        t.vDesc += it.vDesc;
        t.vOutro += it.vOutro;
    }
    // A note-level amount replaces the sum but leaves the items alone: items with freight 3 and 4
    // total 7, and a note vFrete of 10 makes the total 10 while the items still say 3 and 4.
    if (!n.vFrete.isZero()) t.vFrete = n.vFrete;
    if (!n.vSeg.isZero()) t.vSeg = n.vSeg;
    if (!n.vOutro.isZero()) t.vOutro = n.vOutro;
    if (!n.vDesc.isZero()) t.vDesc = n.vDesc;
    // Computed after the overrides so that it includes them. Own ICMS is left out because it is
    // already inside the price: products 100, ST 5, IPI 10 and discount 15 give 100.
    t.vNF = t.vProd + t.vST + t.vIPI + t.vFrete + t.vSeg + t.vOutro - t.vDesc;
    for (const Duplicata& d : n.duplicatas) {
        TDupCollectionItem& x = nfe.Cobr.Dup.New();
        x.nDup = d.nDup;
        x.dVenc = QDateTime(d.dVenc, QTime(0, 0));
        x.vDup = d.vDup;
    }
    nfe.infNFe.ID = QStringLiteral("NFe") + nfe.ChaveDosCampos();
    if (n.protocolo) {
        TProcNFe& p = nfe.procNFe;
        p.tpAmb = TFiscTipoAmbiente::taHomologacao;
        p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
        // The protocol must name the same key as infNFe.ID, so no field that forms the key may
        // change between the two calls.
        p.chNFe = nfe.ChaveDosCampos();
        p.dhRecbto = QDateTime(QDate(2026, 12, 20), QTime(10, 5));
        p.nProt = QStringLiteral("135260000000001");
        p.digVal = QStringLiteral("q1w2e3r4t5y6u7i8o9p0a1s2d3f=");
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    }
    return nfe;
}

} // namespace

QString Xml(const Nota& n)
{
    TNFe nfe = Montar(n);
    // Same text as digVal in the protocol filled by Montar; change both together, or the protocol
    // no longer matches the signature block.
    nfe.signature.DigestValue = QStringLiteral("q1w2e3r4t5y6u7i8o9p0a1s2d3f=");
    nfe.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJlLXZhbHVl");
    nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    TNFeXmlWriter w(nfe);
    w.GerarXml();
    return w.Xml();
}

} // namespace notafornecedor
