/*
 * Turns CF-e text into the fields of the TCFe given to the constructor. The caller puts the text
 * in Leitor.Arquivo and then calls LerXml, which walks the groups in document order. rExtrai cuts
 * a group at a nesting level, and the LeituraSAT helpers then read values from the group cut last,
 * so a group's own values are read before any group inside it is cut. For the items Arquivo is
 * swapped for one item's text at a time and put back afterwards. The version read from infCFe
 * decides which elements are looked for and where the fiscal notes are found.
 */
#include "fiscal/sat/CFeR.h"

#include "fiscal/engine/FiscCampo.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/sat/CFe.h"
#include "fiscal/sat/LeituraSAT.h"

using namespace CFeSAT;

using namespace LeituraSAT;

// Holds a reference and owns nothing, so the TCFe must outlive the reader.
TCFeR::TCFeR(TCFe& cfe) : CFe(cfe) {}

bool TCFeR::LerXml()
{
    TLeitor& L = Leitor;
    // A reference to Arquivo, not a copy: once the item loop assigns Arquivo, xml shows the new
    // text too.
    const QString& xml = L.Arquivo;
    // The quote character of the first attributes is taken to hold for the whole document. The
    // item loop needs it to find the end of nItem and to rebuild the item's opening tag.
    const QChar aspas = xml.contains(QLatin1String("versao='")) ? QLatin1Char('\'') : QLatin1Char('"');

    // Text with a SAT serial number is a full CF-e and starts from an emptied object. Other text,
    // such as a sale request, is read over what the object already holds, which is why the emitter
    // values below are replaced with care.
    if (xml.contains(QLatin1String("<nserieSAT>"))) CFe.Clear();

    if (!L.rExtrai(1, QStringLiteral("infCFe")).isEmpty()) {
        // Upper case first, so the prefix goes whatever its case: "CFe3525" becomes "CFE3525" and
        // is stored as "3525". The writer puts the prefix back.
        QString id = L.rAtributo(QStringLiteral("Id=")).toString().toUpper();
        id.remove(QLatin1String("CFE"));
        CFe.infCFe.ID = id;
        CFe.infCFe.versao = versaoOu(L.rAtributo(QStringLiteral("versao=")).toString(), CFe.infCFe.versao);
        CFe.infCFe.versaoDadosEnt =
            versaoOu(L.rAtributo(QStringLiteral("versaoDadosEnt=")).toString(), CFe.infCFe.versaoDadosEnt);
        // A missing or non-numeric versaoSB leaves the field as it was; "000123" is read as 123.
        bool ok = false;
        const int sb = L.rAtributo(QStringLiteral("versaoSB=")).toString().trimmed().toInt(&ok);
        if (ok) CFe.infCFe.versaoSB = sb;
    }
    // Layout tests compare this scaled integer, so they are exact: 0.07 is 700 and 0.09 is 900.
    // They go by versao, whereas the writer goes by versaoDadosEnt.
    const int versao = int(CFe.infCFe.versao.raw()); // 0.08 is 800

    if (!L.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
        Tide& ide = CFe.ide;
        ide.cUF = inteiro(L, QStringLiteral("cUF"));
        ide.cNF = inteiro(L, QStringLiteral("cNF"));
        ide.modelo = inteiro(L, QStringLiteral("mod"));
        ide.nserieSAT = inteiro(L, QStringLiteral("nserieSAT"));
        ide.nCFe = inteiro(L, QStringLiteral("nCFe"));
        // Date and time are separate elements but end up in the one Emissao value, which the
        // writer splits again.
        ide.SetdEmi(data(L, QStringLiteral("dEmi")));
        ide.SethEmi(hora(L, QStringLiteral("hEmi")));
        ide.cDV = inteiro(L, QStringLiteral("cDV"));
        bool ok = false;
        const TFiscTipoAmbiente amb = pcnConversao::StrToTpAmb(ok, texto(L, QStringLiteral("tpAmb")));
        // A missing or unknown environment code counts as production.
        ide.tpAmb = ok ? amb : TFiscTipoAmbiente::taProducao;
        ide.CNPJ = texto(L, QStringLiteral("CNPJ"));
        ide.signAC = texto(L, QStringLiteral("signAC"));
        ide.assinaturaQRCODE = texto(L, QStringLiteral("assinaturaQRCODE"));
        ide.numeroCaixa = inteiro(L, QStringLiteral("numeroCaixa"));
    }

    if (!L.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        TEmit& e = CFe.Emit;
        // Blank text never overwrites a field, so emitter data set beforehand survives a text that
        // lacks it. Trimming serves the test alone; the value is stored as read.
        auto manter = [](QString& campo, const QString& lido) {
            if (!lido.trimmed().isEmpty()) campo = lido;
        };
        manter(e.CNPJ, L.rCampoCNPJCPF());
        manter(e.xNome, texto(L, QStringLiteral("xNome")));
        manter(e.xFant, texto(L, QStringLiteral("xFant")));
        manter(e.IE, texto(L, QStringLiteral("IE")));
        manter(e.IM, texto(L, QStringLiteral("IM")));
        bool ok = false;
        // The codes follow the same rule as manter: without the element the current value stays.
        if (const QString c = texto(L, QStringLiteral("cRegTrib")); !c.isEmpty())
            e.cRegTrib = pcnConversao::StrToRegTrib(ok, c);
        if (const QString c = texto(L, QStringLiteral("cRegTribISSQN")); !c.isEmpty())
            e.cRegTribISSQN = pcnConversao::StrToRegTribISSQN(ok, c);
        if (const QString c = texto(L, QStringLiteral("indRatISSQN")); !c.isEmpty())
            e.indRatISSQN = pcnConversao::StrToindRatISSQN(ok, c);
        // Cut after the emitter's own values, since from here the helpers see the address alone.
        // Unlike those values, the address fields are overwritten even when their element is
        // missing.
        if (!L.rExtrai(2, QStringLiteral("enderEmit")).isEmpty()) {
            TenderEmit& end = e.EnderEmit;
            end.xLgr = texto(L, QStringLiteral("xLgr"));
            end.nro = texto(L, QStringLiteral("nro"));
            end.xCpl = texto(L, QStringLiteral("xCpl"));
            end.xBairro = texto(L, QStringLiteral("xBairro"));
            end.xMun = texto(L, QStringLiteral("xMun"));
            end.CEP = inteiro(L, QStringLiteral("CEP"));
        }
    }

    if (!L.rExtrai(1, QStringLiteral("dest")).isEmpty()) {
        CFe.Dest.CNPJCPF = L.rCampoCNPJCPF();
        CFe.Dest.xNome = texto(L, QStringLiteral("xNome"));
    }

    if (!L.rExtrai(1, QStringLiteral("entrega")).isEmpty()) {
        TEntrega& e = CFe.Entrega;
        e.xLgr = texto(L, QStringLiteral("xLgr"));
        e.nro = texto(L, QStringLiteral("nro"));
        e.xCpl = texto(L, QStringLiteral("xCpl"));
        e.xBairro = texto(L, QStringLiteral("xBairro"));
        e.xMun = texto(L, QStringLiteral("xMun"));
        e.UF = texto(L, QStringLiteral("UF"));
    }

    // Items: each block is cut from the item area and read on its own, so an item reads only
    // its own elements.
    const QString marca = QStringLiteral("<det nItem=");
    const qsizetype inicioItens = xml.indexOf(marca);
    if (inicioItens >= 0) {
        // Keeps the whole text alive, as the loop below overwrites Arquivo and with it xml.
        const QString documento = xml;
        // The item area ends where the totals begin. Without a total group the search gives -1,
        // and mid then takes everything up to the end.
        qsizetype fimItens = xml.indexOf(QLatin1String("<total"), inicioItens);
        QString area = xml.mid(inicioItens, fimItens < 0 ? -1 : fimItens - inicioItens);
        while (area.contains(marca)) {
            const qsizetype a = area.indexOf(marca);
            const qsizetype b = area.indexOf(QLatin1String("</det>"), a);
            // The 6 is the length of "</det>". An item with no closing tag takes the rest of the
            // area, so the loop still ends.
            const qsizetype fim = b < 0 ? area.size() : b + 6;
            const QString bloco = area.mid(a, fim - a);
            // From here until Arquivo is restored, rExtrai searches this item alone and xml must
            // not be used.
            L.Arquivo = QStringLiteral("Item ") + bloco;
            // In <det nItem="12"> the equals sign is at 10, so the number starts at 12; the
            // closing quote is at 14, and 14 - 10 - 2 gives a length of 2. Without a closing quote
            // the number is 0.
            const qsizetype q = bloco.indexOf(QLatin1Char('='));
            const qsizetype q2 = bloco.indexOf(aspas, q + 2);
            const int nItem = q2 > q ? bloco.mid(q + 2, q2 - q - 2).trimmed().toInt() : 0;
            // Removing the block is what moves the loop on to the next item.
            area.remove(a, fim - a);

            (void)L.rExtrai(1, QStringLiteral("det nItem=") + aspas + QString::number(nItem) + aspas,
                            QStringLiteral("det"));
            // The item is added whatever the cut above returned, so each block yields one entry.
            TDetCollectionItem& det = CFe.Det.New();
            det.nItem = nItem;
            det.infAdProd = texto(L, QStringLiteral("infAdProd"));

            if (!L.rExtrai(2, QStringLiteral("prod")).isEmpty()) {
                TProd& p = det.Prod;
                p.cProd = texto(L, QStringLiteral("cProd"));
                p.cEAN = texto(L, QStringLiteral("cEAN"));
                p.xProd = texto(L, QStringLiteral("xProd"));
                p.NCM = texto(L, QStringLiteral("NCM"));
                // CEST is looked for from layout 0.08 on.
                if (versao >= 800) p.CEST = texto(L, QStringLiteral("CEST"));
                p.CFOP = texto(L, QStringLiteral("CFOP"));
                p.uCom = texto(L, QStringLiteral("uCom"));
                p.qCom = real(L, QStringLiteral("qCom"), 4);
                p.vUnCom = real(L, QStringLiteral("vUnCom"), 10);
                p.vProd = dinheiro(L, QStringLiteral("vProd"));
                bool ok = false;
                p.indRegra = pcnConversao::StrToindRegra(ok, texto(L, QStringLiteral("indRegra")));
                p.vDesc = dinheiro(L, QStringLiteral("vDesc"));
                p.vOutro = dinheiro(L, QStringLiteral("vOutro"));
                p.vItem = dinheiro(L, QStringLiteral("vItem"));
                p.vRatDesc = dinheiro(L, QStringLiteral("vRatDesc"));
                p.vRatAcr = dinheiro(L, QStringLiteral("vRatAcr"));
                p.cANP = inteiro(L, QStringLiteral("cANP"));
                // The XML has no fuel mark of its own, so it is derived from the truncation rule.
                // GerarDet does the reverse and sets indRegra from this flag; the two must stay in
                // step.
                p.EhCombustivel = p.indRegra == TindRegra::irTruncamento;
                // The last argument picks the nth occurrence, and the first empty result ends the
                // loop.
                for (int n = 1; !L.rExtrai(3, QStringLiteral("obsFiscoDet"), QString(), n).isEmpty(); ++n) {
                    TobsFiscoDetCollectionItem& o = p.obsFiscoDet.New();
                    o.xCampoDet = L.rAtributo(QStringLiteral("xCampoDet=")).toString();
                    o.xTextoDet = texto(L, QStringLiteral("xTextoDet"));
                }
            }

            if (!L.rExtrai(2, QStringLiteral("imposto")).isEmpty()) {
                TImposto& imp = det.Imposto;
                imp.vItem12741 = dinheiro(L, QStringLiteral("vItem12741"));
                bool ok = false;
                if (!L.rExtrai(3, QStringLiteral("ICMS")).isEmpty()) {
                    // An item carries either CST or CSOSN. The absent one is converted from empty
                    // text, so its value means nothing; cRegTrib of the emitter tells which one
                    // counts.
                    imp.ICMS.orig = pcnConversao::StrToOrig(ok, texto(L, QStringLiteral("Orig")));
                    imp.ICMS.CST = pcnConversao::StrToCSTICMS(ok, texto(L, QStringLiteral("CST")));
                    imp.ICMS.CSOSN = pcnConversao::StrToCSOSNIcms(ok, texto(L, QStringLiteral("CSOSN")));
                    imp.ICMS.pICMS = dinheiro(L, QStringLiteral("pICMS"));
                    imp.ICMS.vICMS = dinheiro(L, QStringLiteral("vICMS"));
                }
                // The inner group (PISAliq, PISQtde and so on) is not cut. Values are found by
                // name in whichever one is there, and those it lacks become zero. COFINS works the
                // same way.
                if (!L.rExtrai(3, QStringLiteral("PIS")).isEmpty()) {
                    imp.PIS.CST = pcnConversao::StrToCSTPIS(ok, texto(L, QStringLiteral("CST")));
                    imp.PIS.vBC = dinheiro(L, QStringLiteral("vBC"));
                    imp.PIS.pPIS = dinheiro(L, QStringLiteral("pPIS"));
                    imp.PIS.vPIS = dinheiro(L, QStringLiteral("vPIS"));
                    imp.PIS.qBCProd = dinheiro(L, QStringLiteral("qBCProd"));
                    imp.PIS.vAliqProd = dinheiro(L, QStringLiteral("vAliqProd"));
                }
                if (!L.rExtrai(3, QStringLiteral("PISST")).isEmpty()) {
                    imp.PISST.vBc = dinheiro(L, QStringLiteral("vBC"));
                    imp.PISST.pPis = dinheiro(L, QStringLiteral("pPIS"));
                    imp.PISST.qBCProd = dinheiro(L, QStringLiteral("qBCProd"));
                    imp.PISST.vAliqProd = dinheiro(L, QStringLiteral("vAliqProd"));
                    imp.PISST.vPIS = dinheiro(L, QStringLiteral("vPIS"));
                }
                if (!L.rExtrai(3, QStringLiteral("COFINS")).isEmpty()) {
                    imp.COFINS.CST = pcnConversao::StrToCSTCOFINS(ok, texto(L, QStringLiteral("CST")));
                    imp.COFINS.vBC = dinheiro(L, QStringLiteral("vBC"));
                    imp.COFINS.pCOFINS = dinheiro(L, QStringLiteral("pCOFINS"));
                    imp.COFINS.qBCProd = dinheiro(L, QStringLiteral("qBCProd"));
                    imp.COFINS.vAliqProd = dinheiro(L, QStringLiteral("vAliqProd"));
                    imp.COFINS.vCOFINS = dinheiro(L, QStringLiteral("vCOFINS"));
                }
                if (!L.rExtrai(3, QStringLiteral("COFINSST")).isEmpty()) {
                    imp.COFINSST.vBC = dinheiro(L, QStringLiteral("vBC"));
                    imp.COFINSST.pCOFINS = dinheiro(L, QStringLiteral("pCOFINS"));
                    imp.COFINSST.qBCProd = dinheiro(L, QStringLiteral("qBCProd"));
                    imp.COFINSST.vAliqProd = dinheiro(L, QStringLiteral("vAliqProd"));
                    imp.COFINSST.vCOFINS = dinheiro(L, QStringLiteral("vCOFINS"));
                }
                // cNatOp matters beyond this group: GerarDet writes ISSQN instead of ICMS when it
                // is 1 or more.
                if (!L.rExtrai(3, QStringLiteral("ISSQN")).isEmpty()) {
                    TISSQN& s = imp.ISSQN;
                    s.vDeducISSQN = dinheiro(L, QStringLiteral("vDeducISSQN"));
                    s.vBC = dinheiro(L, QStringLiteral("vBC"));
                    s.vAliq = dinheiro(L, QStringLiteral("vAliq"));
                    s.vISSQN = dinheiro(L, QStringLiteral("vISSQN"));
                    s.cMunFG = inteiro(L, QStringLiteral("cMunFG"));
                    s.cListServ = texto(L, QStringLiteral("cListServ"));
                    s.cServTribMun = texto(L, QStringLiteral("cServTribMun"));
                    s.cNatOp = inteiro(L, QStringLiteral("cNatOp"));
                    s.indIncFisc = pcnConversao::StrToindIncentivo(ok, texto(L, QStringLiteral("indIncFisc")));
                }
            }
        }
        // Without this the totals, payments and notes below would be searched for in the last
        // item's text.
        L.Arquivo = documento;
    }

    if (!L.rExtrai(1, QStringLiteral("total")).isEmpty()) {
        TTotal& t = CFe.Total;
        t.vCFe = dinheiro(L, QStringLiteral("vCFe"));
        t.vCFeLei12741 = dinheiro(L, QStringLiteral("vCFeLei12741"));
        // ICMSTot and ISSQNtot share names such as vPIS and vCOFINS, so cutting each group first
        // is what keeps their values apart.
        if (!L.rExtrai(2, QStringLiteral("ICMSTot")).isEmpty()) {
            TICMSTot& i = t.ICMSTot;
            i.vICMS = dinheiro(L, QStringLiteral("vICMS"));
            i.vProd = dinheiro(L, QStringLiteral("vProd"));
            i.vDesc = dinheiro(L, QStringLiteral("vDesc"));
            i.vPIS = dinheiro(L, QStringLiteral("vPIS"));
            i.vCOFINS = dinheiro(L, QStringLiteral("vCOFINS"));
            i.vPISST = dinheiro(L, QStringLiteral("vPISST"));
            i.vCOFINSST = dinheiro(L, QStringLiteral("vCOFINSST"));
            i.vOutro = dinheiro(L, QStringLiteral("vOutro"));
        }
        if (!L.rExtrai(2, QStringLiteral("ISSQNtot")).isEmpty()) {
            TISSQNtot& s = t.ISSQNtot;
            s.vBC = dinheiro(L, QStringLiteral("vBC"));
            s.vISS = dinheiro(L, QStringLiteral("vISS"));
            s.vPIS = dinheiro(L, QStringLiteral("vPIS"));
            s.vCOFINS = dinheiro(L, QStringLiteral("vCOFINS"));
            s.vPISST = dinheiro(L, QStringLiteral("vPISST"));
            s.vCOFINSST = dinheiro(L, QStringLiteral("vCOFINSST"));
        }
        if (!L.rExtrai(2, QStringLiteral("DescAcrEntr")).isEmpty()) {
            t.DescAcrEntr.vDescSubtot = dinheiro(L, QStringLiteral("vDescSubtot"));
            t.DescAcrEntr.vAcresSubtot = dinheiro(L, QStringLiteral("vAcresSubtot"));
        }
    }

    if (!L.rExtrai(1, QStringLiteral("pgto")).isEmpty()) {
        // Read before the loop, because cutting an MP narrows the search to that payment.
        CFe.Pagto.vTroco = dinheiro(L, QStringLiteral("vTroco"));
        for (int n = 1; !L.rExtrai(2, QStringLiteral("MP"), QString(), n).isEmpty(); ++n) {
            TMPCollectionItem& mp = CFe.Pagto.New();
            bool ok = false;
            mp.cMP = pcnConversao::StrToCodigoMP(ok, texto(L, QStringLiteral("cMP")));
            mp.vMP = dinheiro(L, QStringLiteral("vMP"));
            mp.cAdmC = inteiro(L, QStringLiteral("cAdmC"));
            if (versao >= 900) mp.cAut = texto(L, QStringLiteral("cAut"));
        }
    }

    if (!L.rExtrai(1, QStringLiteral("infAdic")).isEmpty()) {
        CFe.InfAdic.infCpl = texto(L, QStringLiteral("infCpl"));
        // Up to 0.07 the fiscal notes sit inside infAdic. They are also copied to the document's
        // own list, once both fields are filled, so callers find them there for old and new
        // layouts alike.
        if (versao <= 700) {
            for (int n = 1; !L.rExtrai(2, QStringLiteral("obsFisco"), QString(), n).isEmpty(); ++n) {
                TobsFiscoCollectionItem& o = CFe.InfAdic.obsFisco.New();
                o.xCampo = L.rAtributo(QStringLiteral("xCampo=")).toString();
                o.xTexto = texto(L, QStringLiteral("xTexto"));
                CFe.obsFisco.New() = o;
            }
        }
    }

    if (versao >= 800) {
        // From 0.08 the notes stand beside the other groups, so they are cut at level 1.
        for (int n = 1; !L.rExtrai(1, QStringLiteral("obsFisco"), QString(), n).isEmpty(); ++n) {
            TobsFiscoCollectionItem& o = CFe.obsFisco.New();
            o.xCampo = L.rAtributo(QStringLiteral("xCampo=")).toString();
            o.xTexto = texto(L, QStringLiteral("xTexto"));
        }
    }

    lerAssinatura(L, CFe.signature);
    return true;
}
