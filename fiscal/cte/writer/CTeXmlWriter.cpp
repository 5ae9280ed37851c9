/*
 * Turns a TCTe tree into the XML of a CT-e or CT-e OS, wraps the signed text with its protocol,
 * and checks messages against the schema files. GerarXml drives the writing: each gerar method
 * either returns a detached node for its caller to attach or appends to the parent it is given, so
 * the order of calls is the order of elements in the document. Xml reads what GerarXml left in
 * Document(), so GerarXml has to run first. EhOS decides which groups are written, from the root
 * name down to the modal. The validators work on text rather than on the tree, in two passes for
 * documents and events: the main schema, then the schema of the modal or event detail found
 * inside.
 */
#include "fiscal/cte/writer/CTeXmlWriter.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTimeZone.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/ValidacaoDFe.h"

#include <QDir>
#include <QMap>

#include <QVariant>

using T = TFiscTipoCampo;

namespace {

// Carries the Currency itself in the variant, with no detour through double or text. Rates and
// quantities go through here too, so the field type given to add (tcDe2 or tcDe4) is what tells
// them apart.
QVariant dinheiro(const Currency& c)
{
    return QVariant::fromValue(c);
}

// Two-way choice: whatever is not production is written as "2", so an unexpected value can't come
// out as production.
QString ambiente(TFiscTipoAmbiente a)
{
    return a == TFiscTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace

// Keeps a reference, not a copy: the tree must outlive the writer, and GerarXml may change it by
// generating the key.
TCTeXmlWriter::TCTeXmlWriter(TCTe& ACTe) : FCTe(ACTe) {}

std::unique_ptr<TFiscXmlWriterOptions> TCTeXmlWriter::CreateOptions()
{
    auto o = std::make_unique<TFiscXmlWriterOptions>();
    o->OmitirVazioObrigatorio = false;
    return o;
}

// ValidarDocumento recognises the model by this same name at the start of the text, so the two
// must stay in step.
QString TCTeXmlWriter::TagDocumento(const TCTe& ACTe)
{
    return ACTe.EhOS() ? QStringLiteral("CTeOS") : QStringLiteral("CTe");
}

// Drops trailing line breaks and the declaration, so that the text can be placed inside another
// element, as GerarProcessado does.
QString TCTeXmlWriter::Xml() const
{
    QString xml = QString::fromUtf8(Document().Xml());
    while (xml.endsWith(QLatin1Char('\n')) || xml.endsWith(QLatin1Char('\r'))) xml.chop(1);
    return FiscDFeUtil::SemDeclaracao(xml);
}

// Shorthand over AppendNode that leaves the field identifier empty. In the calls below ocorr is 1
// for a field the layout requires and 0 for one that may be absent. Fields are appended, so
// swapping two calls swaps the elements and breaks the schema's sequence.
void TCTeXmlWriter::add(TFiscXmlNode* pai, TFiscTipoCampo tipo, const char* tag, int min, int max, int ocorr,
                        const QVariant& valor)
{
    AppendNode(pai, tipo, QString(), QString::fromLatin1(tag), min, max, ocorr, valor);
}

// The node belongs to the returned pointer until it is moved into AppendChild; one that is never
// attached is destroyed with its contents. No namespace is passed here, since GerarXml gives it to
// the root.
TCTeXmlWriter::No TCTeXmlWriter::elemento(const char* nome)
{
    return CreateElement(QString::fromLatin1(nome));
}

// Alerts don't stop the writing: the tree is built to the end, and the result is false when at
// least one alert was recorded. A caller that ignores the result can therefore still read a
// complete but faulty text.
bool TCTeXmlWriter::GerarXml()
{
    // Must precede the writing of the Id and of ide. A tree that already has an Id keeps it, so
    // changing the data behind the key later does not renew the key here.
    if (FCTe.Id.isEmpty()) CTeUtil::GerarChave(FCTe);
    // Alerts and document are emptied together, so a second call on the same writer neither
    // inherits old alerts nor appends to the old tree.
    ListaDeAlertas.clear();
    Document().Clear();
    const QString ns = QString::fromLatin1(CTe::kNamespace);
    No raiz = CreateElement(TagDocumento(FCTe), ns);
    // The CT-e OS carries the version on the root as well as on infCte; the road CT-e has it on
    // infCte alone.
    if (FCTe.EhOS()) raiz->SetAttribute(QStringLiteral("versao"), QString::fromLatin1(CTe::kVersao));
    // The document takes ownership of the root; doc is a plain pointer for attaching children, and
    // raiz is empty from here on.
    TFiscXmlNode* doc = Document().SetRoot(std::move(raiz));

    No inf = elemento("infCte");
    inf->SetAttribute(QStringLiteral("versao"), QString::fromLatin1(CTe::kVersao));
    inf->SetAttribute(QStringLiteral("Id"), FCTe.Id);
    inf->AppendChild(gerarIde());
    // One filled end is enough to open the fluxo group; the other is passed as optional. The flag
    // is also used below to decide whether compl exists at all.
    const bool fluxo = !FCTe.fluxo.xOrig.isEmpty() || !FCTe.fluxo.xDest.isEmpty();
    // Avoids an empty compl element. Remarks made of spaces alone count as none, matching the
    // trimmed text written below.
    if (!FCTe.xObs.trimmed().isEmpty() || !FCTe.ObsFisco.empty() || fluxo) {
        No complemento = elemento("compl");
        if (fluxo) {
            No f = elemento("fluxo");
            add(f.get(), T::tcStr, "xOrig", 1, 60, 0, FCTe.fluxo.xOrig);
            add(f.get(), T::tcStr, "xDest", 1, 60, 0, FCTe.fluxo.xDest);
            complemento->AppendChild(std::move(f));
        }
        add(complemento.get(), T::tcStr, "xObs", 1, 2000, 0, FCTe.xObs.trimmed());
        for (const TObsFiscoCTe& o : FCTe.ObsFisco) {
            No obs = elemento("ObsFisco");
            obs->SetAttribute(QStringLiteral("xCampo"), o.xCampo);
            add(obs.get(), T::tcStr, "xTexto", 1, 60, 1, o.xTexto);
            complemento->AppendChild(std::move(obs));
        }
        inf->AppendChild(std::move(complemento));
    }
    inf->AppendChild(gerarEmit());
    // The OS describes its taker here as a party of its own. In the road CT-e the taker belongs to
    // ide (toma3 or toma4, see gerarIde), so here come the sender, dispatcher, receiver and
    // recipient, each skipped when not present.
    if (FCTe.EhOS()) {
        if (FCTe.toma.Presente()) gerarParte(inf.get(), QStringLiteral("toma"), QStringLiteral("enderToma"), FCTe.toma,
                                             true, false);
    } else {
        if (FCTe.rem.Presente())
            gerarParte(inf.get(), QStringLiteral("rem"), QStringLiteral("enderReme"), FCTe.rem, true, false);
        if (FCTe.exped.Presente())
            gerarParte(inf.get(), QStringLiteral("exped"), QStringLiteral("enderExped"), FCTe.exped, false, false);
        if (FCTe.receb.Presente())
            gerarParte(inf.get(), QStringLiteral("receb"), QStringLiteral("enderReceb"), FCTe.receb, false, false);
        if (FCTe.dest.Presente())
            gerarParte(inf.get(), QStringLiteral("dest"), QStringLiteral("enderDest"), FCTe.dest, false, true);
    }
    inf->AppendChild(gerarVPrest());
    inf->AppendChild(gerarImp());
    // Listed keys replace the whole infCTeNorm group, one infCteComp per key: two keys give two
    // elements and no cargo, documents or modal. For an OS the list is ignored and infCTeNorm is
    // written.
    if (!FCTe.EhOS() && !FCTe.infCteComp.isEmpty()) {
        for (const QString& ch : FCTe.infCteComp) {
            No comp = elemento("infCteComp");
            add(comp.get(), T::tcStr, "chCTe", 44, 44, 1, ch);
            inf->AppendChild(std::move(comp));
        }
    } else {
        inf->AppendChild(gerarInfCTeNorm());
    }
    // The CNPJ switches the whole group: without it the contact, e-mail and phone are not written
    // even if filled.
    if (!FCTe.infRespTec.CNPJ.isEmpty()) inf->AppendChild(gerarRespTec());
    doc->AppendChild(std::move(inf));

    // Attached to the root after infCte, not inside it, so the QR text lies outside the element
    // that carries the Id and gets signed.
    if (!FCTe.qrCodCTe.isEmpty()) {
        No supl = elemento("infCTeSupl");
        add(supl.get(), T::tcStr, "qrCodCTe", 50, 1000, 1, FCTe.qrCodCTe);
        doc->AppendChild(std::move(supl));
    }
    return ListaDeAlertas.isEmpty();
}

TCTeXmlWriter::No TCTeXmlWriter::gerarIde()
{
    const TIdeCTe& i = FCTe.ide;
    No ide = elemento("ide");
    TFiscXmlNode* p = ide.get();
    add(p, T::tcInt, "cUF", 2, 2, 1, i.cUF);
    // Padded to eight digits and passed as text so the leading zeros survive: 1234 becomes
    // "00001234".
    add(p, T::tcStr, "cCT", 8, 8, 1, QString::number(i.cCT).rightJustified(8, QLatin1Char('0')));
    add(p, T::tcStr, "CFOP", 4, 4, 1, i.CFOP);
    add(p, T::tcStr, "natOp", 1, 60, 1, i.natOp);
    add(p, T::tcInt, "mod", 2, 2, 1, i.mod);
    add(p, T::tcInt, "serie", 1, 3, 1, i.serie);
    add(p, T::tcInt, "nCT", 1, 9, 1, i.nCT);
    // The state code goes along with the time so that the UTC offset can be written. The 25
    // characters are 19 of date and time plus 6 of offset, as in yyyy-MM-ddThh:mm:ss-03:00.
    add(p, T::tcStr, "dhEmi", 25, 25, 1, DataHoraComOffset(i.dhEmi, i.cUF));
    add(p, T::tcInt, "tpImp", 1, 1, 1, i.tpImp);
    add(p, T::tcInt, "tpEmis", 1, 1, 1, i.tpEmis);
    add(p, T::tcInt, "cDV", 1, 1, 1, i.cDV);
    add(p, T::tcStr, "tpAmb", 1, 1, 1, ambiente(i.tpAmb));
    add(p, T::tcInt, "tpCTe", 1, 1, 1, i.tpCTe);
    add(p, T::tcInt, "procEmi", 1, 1, 1, i.procEmi);
    add(p, T::tcStr, "verProc", 1, 20, 1, i.verProc);
    add(p, T::tcInt, "cMunEnv", 7, 7, 1, i.cMunEnv);
    add(p, T::tcStr, "xMunEnv", 2, 60, 1, i.xMunEnv);
    add(p, T::tcStr, "UFEnv", 2, 2, 1, i.UFEnv);
    add(p, T::tcStr, "modal", 2, 2, 1, i.modal);
    add(p, T::tcInt, "tpServ", 1, 1, 1, i.tpServ);
    if (FCTe.EhOS()) {
        add(p, T::tcInt, "indIEToma", 1, 1, 1, i.indIEToma);
        // For an OS the start and the end of the trip are independent and optional: a municipality
        // code of 0 drops its name and state too. The road branch below writes both ends
        // unconditionally.
        if (i.cMunIni > 0) {
            add(p, T::tcInt, "cMunIni", 7, 7, 1, i.cMunIni);
            add(p, T::tcStr, "xMunIni", 2, 60, 1, i.xMunIni);
            add(p, T::tcStr, "UFIni", 2, 2, 1, i.UFIni);
        }
        if (i.cMunFim > 0) {
            add(p, T::tcInt, "cMunFim", 7, 7, 1, i.cMunFim);
            add(p, T::tcStr, "xMunFim", 2, 60, 1, i.xMunFim);
            add(p, T::tcStr, "UFFim", 2, 2, 1, i.UFFim);
        }
        // One infPercurso per state, in the order of the list, which is therefore the order of the
        // route in the document.
        for (const QString& uf : i.UFPer) {
            No per = elemento("infPercurso");
            add(per.get(), T::tcStr, "UFPer", 2, 2, 1, uf);
            p->AppendChild(std::move(per));
        }
    } else {
        add(p, T::tcInt, "cMunIni", 7, 7, 1, i.cMunIni);
        add(p, T::tcStr, "xMunIni", 2, 60, 1, i.xMunIni);
        add(p, T::tcStr, "UFIni", 2, 2, 1, i.UFIni);
        add(p, T::tcInt, "cMunFim", 7, 7, 1, i.cMunFim);
        add(p, T::tcStr, "xMunFim", 2, 60, 1, i.xMunFim);
        add(p, T::tcStr, "UFFim", 2, 2, 1, i.UFFim);
        add(p, T::tcInt, "retira", 1, 1, 1, i.retira);
        add(p, T::tcStr, "xDetRetira", 1, 160, 0, i.xDetRetira);
        add(p, T::tcInt, "indIEToma", 1, 1, 1, i.indIEToma);
        // Code 4 means the taker is none of the parties named elsewhere, so its full data is
        // written from FCTe.toma. With another code toma3 holds just the code, and anything left
        // in FCTe.toma is not written for a road CT-e.
        if (i.toma == 4) {
            No t4 = elemento("toma4");
            add(t4.get(), T::tcInt, "toma", 1, 1, 1, 4);
            // The call may give back no node, hence the test before attaching; the group then goes
            // on without an identification element.
            if (No d = AddNodeCNPJCPF(QString(), QString(), FCTe.toma.CNPJCPF)) t4->AppendChild(std::move(d));
            add(t4.get(), T::tcStr, "IE", 0, 14, 0, FCTe.toma.IE);
            add(t4.get(), T::tcStr, "xNome", 2, 60, 1, FCTe.toma.xNome);
            add(t4.get(), T::tcStr, "xFant", 2, 60, 0, FCTe.toma.xFant);
            add(t4.get(), T::tcStr, "fone", 6, 14, 0, FCTe.toma.fone);
            gerarEndereco(t4.get(), QStringLiteral("enderToma"), FCTe.toma.ender, false);
            add(t4.get(), T::tcStr, "email", 1, 60, 0, FCTe.toma.email);
            p->AppendChild(std::move(t4));
        } else {
            No t3 = elemento("toma3");
            add(t3.get(), T::tcInt, "toma", 1, 1, 1, i.toma);
            p->AppendChild(std::move(t3));
        }
    }
    // Contingency entry, for both models. The time governs the pair: a justification without a
    // valid dhCont is left out.
    if (i.dhCont.isValid()) {
        add(p, T::tcStr, "dhCont", 25, 25, 1, DataHoraComOffset(i.dhCont, i.cUF));
        add(p, T::tcStr, "xJust", 15, 256, 1, i.xJust);
    }
    return ide;
}

TCTeXmlWriter::No TCTeXmlWriter::gerarEmit()
{
    const TEmitCTe& e = FCTe.Emit;
    No no = elemento("emit");
    if (No d = AddNodeCNPJCPF(QString(), QString(), e.CNPJ)) no->AppendChild(std::move(d));
    add(no.get(), T::tcStr, "IE", 2, 14, 1, e.IE);
    add(no.get(), T::tcStr, "IEST", 2, 14, 0, e.IEST);
    add(no.get(), T::tcStr, "xNome", 2, 60, 1, e.xNome);
    add(no.get(), T::tcStr, "xFant", 2, 60, 0, e.xFant);
    // The last argument marks the issuer's address, which takes its phone inside and has no
    // country.
    gerarEndereco(no.get(), QStringLiteral("enderEmit"), e.enderEmit, true);
    add(no.get(), T::tcInt, "CRT", 1, 1, 1, e.CRT);
    return no;
}

// Common writer for the OS taker and the four road parties, which differ in their element names
// and in whether the trade name is allowed. The phone comes before the address here, whereas the
// issuer's is inside it.
void TCTeXmlWriter::gerarParte(TFiscXmlNode* pai, const QString& tag, const QString& tagEnder, const TParteCTe& p,
                               bool fant, bool isuf)
{
    No no = CreateElement(tag);
    if (No d = AddNodeCNPJCPF(QString(), QString(), p.CNPJCPF)) no->AppendChild(std::move(d));
    add(no.get(), T::tcStr, "IE", 0, 14, 0, p.IE);
    add(no.get(), T::tcStr, "xNome", 2, 60, 1, p.xNome);
    if (fant) add(no.get(), T::tcStr, "xFant", 2, 60, 0, p.xFant);
    add(no.get(), T::tcStr, "fone", 6, 14, 0, p.fone);
    (void)isuf;
    gerarEndereco(no.get(), tagEnder, p.ender, false);
    add(no.get(), T::tcStr, "email", 1, 60, 0, p.email);
    pai->AppendChild(std::move(no));
}

void TCTeXmlWriter::gerarEndereco(TFiscXmlNode* pai, const QString& tag, const TEnderecoCTe& e, bool emitente)
{
    No no = CreateElement(tag);
    TFiscXmlNode* p = no.get();
    add(p, T::tcStr, "xLgr", 2, 255, 1, e.xLgr);
    add(p, T::tcStr, "nro", 1, 60, 1, e.nro);
    add(p, T::tcStr, "xCpl", 1, 60, 0, e.xCpl);
    add(p, T::tcStr, "xBairro", 2, 60, 1, e.xBairro);
    add(p, T::tcInt, "cMun", 7, 7, 1, e.cMun);
    add(p, T::tcStr, "xMun", 2, 60, 1, e.xMun);
    add(p, T::tcStr, "CEP", 8, 8, 0, e.CEP);
    add(p, T::tcStr, "UF", 2, 2, 1, e.UF);
    // The issuer gets a phone, the others a country. A cPais of 0 leaves out xPais as well, even
    // when the name is filled.
    if (emitente) {
        add(p, T::tcStr, "fone", 6, 14, 0, e.fone);
    } else if (e.cPais > 0) {
        add(p, T::tcInt, "cPais", 1, 4, 1, e.cPais);
        add(p, T::tcStr, "xPais", 1, 60, 0, e.xPais);
    }
    pai->AppendChild(std::move(no));
}

// Totals and components are written as the tree gives them. Nothing here adds up Comp, so keeping
// vTPrest in agreement with them is up to whoever fills the tree.
TCTeXmlWriter::No TCTeXmlWriter::gerarVPrest()
{
    No v = elemento("vPrest");
    add(v.get(), T::tcDe2, "vTPrest", 1, 15, 1, dinheiro(FCTe.vPrest.vTPrest));
    add(v.get(), T::tcDe2, "vRec", 1, 15, 1, dinheiro(FCTe.vPrest.vRec));
    for (const TCompCTe& c : FCTe.vPrest.Comp) {
        No comp = elemento("Comp");
        add(comp.get(), T::tcStr, "xNome", 1, 15, 1, c.xNome);
        add(comp.get(), T::tcDe2, "vComp", 1, 15, 1, dinheiro(c.vComp));
        v->AppendChild(std::move(comp));
    }
    return v;
}

// Writes one ICMS group, chosen by the first test that matches. The order matters: SN comes before
// OutraUF, and both come before the CST, so a tree with SN set and CST "00" yields ICMSSN with CST
// 90 and no amounts.
TCTeXmlWriter::No TCTeXmlWriter::gerarImp()
{
    const TICMSCTe& i = FCTe.imp.ICMS;
    No imp = elemento("imp");
    No icms = elemento("ICMS");
    No g;
    if (i.SN) {
        g = elemento("ICMSSN");
        add(g.get(), T::tcStr, "CST", 2, 2, 1, QStringLiteral("90"));
        add(g.get(), T::tcInt, "indSN", 1, 1, 1, 1);
    } else if (i.OutraUF) {
        g = elemento("ICMSOutraUF");
        add(g.get(), T::tcStr, "CST", 2, 2, 1, QStringLiteral("90"));
        // A zero reduction is left out here and in ICMS90, while ICMS20, which exists for a
        // reduced base, writes it even when zero.
        if (!i.pRedBC.isZero()) add(g.get(), T::tcDe2, "pRedBCOutraUF", 1, 5, 1, dinheiro(i.pRedBC));
        add(g.get(), T::tcDe2, "vBCOutraUF", 1, 15, 1, dinheiro(i.vBC));
        add(g.get(), T::tcDe2, "pICMSOutraUF", 1, 5, 1, dinheiro(i.pICMS));
        add(g.get(), T::tcDe2, "vICMSOutraUF", 1, 15, 1, dinheiro(i.vICMS));
    } else if (i.CST == QLatin1String("00")) {
        g = elemento("ICMS00");
        add(g.get(), T::tcStr, "CST", 2, 2, 1, i.CST);
        add(g.get(), T::tcDe2, "vBC", 1, 15, 1, dinheiro(i.vBC));
        add(g.get(), T::tcDe2, "pICMS", 1, 5, 1, dinheiro(i.pICMS));
        add(g.get(), T::tcDe2, "vICMS", 1, 15, 1, dinheiro(i.vICMS));
    } else if (i.CST == QLatin1String("20")) {
        g = elemento("ICMS20");
        add(g.get(), T::tcStr, "CST", 2, 2, 1, i.CST);
        add(g.get(), T::tcDe2, "pRedBC", 1, 5, 1, dinheiro(i.pRedBC));
        add(g.get(), T::tcDe2, "vBC", 1, 15, 1, dinheiro(i.vBC));
        add(g.get(), T::tcDe2, "pICMS", 1, 5, 1, dinheiro(i.pICMS));
        add(g.get(), T::tcDe2, "vICMS", 1, 15, 1, dinheiro(i.vICMS));
    } else if (i.CST == QLatin1String("40") || i.CST == QLatin1String("41") || i.CST == QLatin1String("51")) {
        // These three codes share one group that carries no amounts; the CST keeps them apart.
        // Base, rate or value left in the tree are not written.
        g = elemento("ICMS45");
        add(g.get(), T::tcStr, "CST", 2, 2, 1, i.CST);
    } else if (i.CST == QLatin1String("60")) {
        g = elemento("ICMS60");
        add(g.get(), T::tcStr, "CST", 2, 2, 1, i.CST);
        // The ordinary base, value and rate fields are reused for the tax withheld earlier. Here
        // the value precedes the rate, the reverse of the other groups, and the schema depends on
        // that order.
        add(g.get(), T::tcDe2, "vBCSTRet", 1, 15, 1, dinheiro(i.vBC));
        add(g.get(), T::tcDe2, "vICMSSTRet", 1, 15, 1, dinheiro(i.vICMS));
        add(g.get(), T::tcDe2, "pICMSSTRet", 1, 5, 1, dinheiro(i.pICMS));
        if (!i.vCred.isZero()) add(g.get(), T::tcDe2, "vCred", 1, 15, 1, dinheiro(i.vCred));
    } else {
        // Catch-all: a CST not handled above, even an empty one, is written as 90. A tree with CST
        // "10", for example, comes out as ICMS90 with CST 90, so a mistyped code raises no error
        // at this point.
        g = elemento("ICMS90");
        add(g.get(), T::tcStr, "CST", 2, 2, 1, QStringLiteral("90"));
        if (!i.pRedBC.isZero()) add(g.get(), T::tcDe2, "pRedBC", 1, 5, 1, dinheiro(i.pRedBC));
        add(g.get(), T::tcDe2, "vBC", 1, 15, 1, dinheiro(i.vBC));
        add(g.get(), T::tcDe2, "pICMS", 1, 5, 1, dinheiro(i.pICMS));
        add(g.get(), T::tcDe2, "vICMS", 1, 15, 1, dinheiro(i.vICMS));
        if (!i.vCred.isZero()) add(g.get(), T::tcDe2, "vCred", 1, 15, 1, dinheiro(i.vCred));
    }
    icms->AppendChild(std::move(g));
    imp->AppendChild(std::move(icms));
    if (!FCTe.imp.vTotTrib.isZero()) add(imp.get(), T::tcDe2, "vTotTrib", 1, 15, 1, dinheiro(FCTe.imp.vTotTrib));
    add(imp.get(), T::tcStr, "infAdFisco", 1, 2000, 0, FCTe.imp.infAdFisco);
    return imp;
}

// Has one layout per model. The OS writes service and modal and returns early; the road CT-e
// writes cargo, documents and modal. The infModal node is created first because both use it, but
// it is attached last, where the layout expects it.
TCTeXmlWriter::No TCTeXmlWriter::gerarInfCTeNorm()
{
    No norm = elemento("infCTeNorm");
    No modal = elemento("infModal");
    modal->SetAttribute(QStringLiteral("versaoModal"), QString::fromLatin1(CTe::kVersao));
    if (FCTe.EhOS()) {
        No serv = elemento("infServico");
        add(serv.get(), T::tcStr, "xDescServ", 1, 30, 1, FCTe.infServico.xDescServ);
        // A zero quantity drops infQ, leaving the description alone in infServico.
        if (!FCTe.infServico.qCarga.isZero()) {
            No q = elemento("infQ");
            add(q.get(), T::tcDe4, "qCarga", 1, 15, 1, dinheiro(FCTe.infServico.qCarga));
            serv->AppendChild(std::move(q));
        }
        norm->AppendChild(std::move(serv));
        const TRodoOSCTe& r = FCTe.rodoOS;
        No rodo = elemento("rodoOS");
        // The two registrations are alternatives. TAF wins when both are filled; when neither is,
        // the state registration is still sent to add as a required field.
        if (!r.TAF.isEmpty())
            add(rodo.get(), T::tcStr, "TAF", 12, 12, 1, r.TAF);
        else
            add(rodo.get(), T::tcStr, "NroRegEstadual", 25, 25, 1, r.NroRegEstadual);
        // The plate decides for the whole vehicle: without it RENAVAM and state are not written
        // either.
        if (!r.placa.isEmpty()) {
            No veic = elemento("veic");
            add(veic.get(), T::tcStr, "placa", 7, 7, 1, r.placa);
            add(veic.get(), T::tcStr, "RENAVAM", 9, 11, 0, r.RENAVAM);
            add(veic.get(), T::tcStr, "UF", 2, 2, 0, r.UF);
            rodo->AppendChild(std::move(veic));
        }
        modal->AppendChild(std::move(rodo));
        norm->AppendChild(std::move(modal));
        return norm;
    }

    const TInfCargaCTe& c = FCTe.infCarga;
    No carga = elemento("infCarga");
    if (!c.vCarga.isZero()) add(carga.get(), T::tcDe2, "vCarga", 1, 15, 1, dinheiro(c.vCarga));
    add(carga.get(), T::tcStr, "proPred", 1, 60, 1, c.proPred);
    add(carga.get(), T::tcStr, "xOutCat", 1, 30, 0, c.xOutCat);
    for (const TInfQCTe& q : c.infQ) {
        No inf = elemento("infQ");
        add(inf.get(), T::tcStr, "cUnid", 2, 2, 1, q.cUnid);
        add(inf.get(), T::tcStr, "tpMed", 1, 20, 1, q.tpMed);
        add(inf.get(), T::tcDe4, "qCarga", 1, 15, 1, dinheiro(q.qCarga));
        carga->AppendChild(std::move(inf));
    }
    norm->AppendChild(std::move(carga));
    // NF-e keys and other documents exclude each other, with the keys taking precedence: if both
    // lists are filled, infOutros is not written. With both empty there is no infDoc.
    if (!FCTe.infNFe.isEmpty()) {
        No docs = elemento("infDoc");
        for (const QString& ch : FCTe.infNFe) {
            No nfe = elemento("infNFe");
            add(nfe.get(), T::tcStr, "chave", 44, 44, 1, ch);
            docs->AppendChild(std::move(nfe));
        }
        norm->AppendChild(std::move(docs));
    } else if (!FCTe.infOutros.empty()) {
        No docs = elemento("infDoc");
        for (const TInfOutrosCTe& o : FCTe.infOutros) {
            No outro = elemento("infOutros");
            add(outro.get(), T::tcStr, "tpDoc", 2, 2, 1, o.tpDoc);
            add(outro.get(), T::tcStr, "descOutros", 1, 100, 0, o.descOutros);
            add(outro.get(), T::tcStr, "nDoc", 1, 20, 0, o.nDoc);
            // An invalid date or a zero amount means "not given" and leaves the element out.
            if (o.dEmi.isValid()) add(outro.get(), T::tcDat, "dEmi", 10, 10, 1, o.dEmi);
            if (!o.vDocFisc.isZero()) add(outro.get(), T::tcDe2, "vDocFisc", 1, 15, 1, dinheiro(o.vDocFisc));
            docs->AppendChild(std::move(outro));
        }
        norm->AppendChild(std::move(docs));
    }
    No rodo = elemento("rodo");
    add(rodo.get(), T::tcStr, "RNTRC", 8, 8, 1, FCTe.rodo.RNTRC);
    // Each collection order nests its issuer in emiOcc, which is filled before being moved; after
    // the move em may no longer be used.
    for (const TOccCTe& o : FCTe.rodo.occ) {
        No occ = elemento("occ");
        add(occ.get(), T::tcStr, "serie", 1, 1, 0, o.serie);
        add(occ.get(), T::tcInt, "nOcc", 1, 6, 1, o.nOcc);
        add(occ.get(), T::tcDat, "dEmi", 10, 10, 1, o.dEmi);
        No em = elemento("emiOcc");
        add(em.get(), T::tcStr, "CNPJ", 14, 14, 1, o.CNPJ);
        add(em.get(), T::tcStr, "cInt", 1, 10, 0, o.cInt);
        add(em.get(), T::tcStr, "IE", 2, 14, 1, o.IE);
        add(em.get(), T::tcStr, "UF", 2, 2, 1, o.UF);
        add(em.get(), T::tcStr, "fone", 6, 14, 0, o.fone);
        occ->AppendChild(std::move(em));
        rodo->AppendChild(std::move(occ));
    }
    modal->AppendChild(std::move(rodo));
    norm->AppendChild(std::move(modal));
    return norm;
}

TCTeXmlWriter::No TCTeXmlWriter::gerarRespTec()
{
    const TInfRespTecCTe& r = FCTe.infRespTec;
    No no = elemento("infRespTec");
    add(no.get(), T::tcStr, "CNPJ", 14, 14, 1, r.CNPJ);
    add(no.get(), T::tcStr, "xContato", 2, 60, 1, r.xContato);
    add(no.get(), T::tcStr, "email", 6, 60, 1, r.email);
    add(no.get(), T::tcStr, "fone", 7, 12, 1, r.fone);
    // Identifier and hash go together or not at all. The hash is computed from the code and this
    // document's key, so the key must exist by now, which GerarXml ensures when Id is empty, and a
    // hash can't be carried over to another document.
    if (IdCSRT > 0 && !CSRT.isEmpty()) {
        // Three digits with leading zeros: 1 is written as "001".
        add(no.get(), T::tcStr, "idCSRT", 3, 3, 1, QString::number(IdCSRT).rightJustified(3, QLatin1Char('0')));
        add(no.get(), T::tcStr, "hashCSRT", 28, 28, 1, FiscDFeUtil::CalcularHashCSRT(CSRT, FCTe.Chave()));
    }
    return no;
}

// Joins the texts as strings instead of parsing and rewriting them, because a change in the signed
// content would invalidate the signature. Both parts lose their declaration since XML allows one,
// at the very start. ACTe only tells the model; nothing checks that the texts belong to it.
QString TCTeXmlWriter::GerarProcessado(const TCTe& ACTe, const QString& AXmlAssinado, const QString& AXmlProtocolo)
{
    const QString tag = ACTe.EhOS() ? QStringLiteral("cteOSProc") : QStringLiteral("cteProc");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + tag + QStringLiteral(" xmlns=\"") +
           QString::fromLatin1(CTe::kNamespace) + QStringLiteral("\" versao=\"") + QString::fromLatin1(CTe::kVersao) +
           QStringLiteral("\">") + FiscDFeUtil::SemDeclaracao(AXmlAssinado) + FiscDFeUtil::SemDeclaracao(AXmlProtocolo) + QStringLiteral("</") +
           tag + QLatin1Char('>');
}

namespace TCTeValidador {

namespace {

void validar(TDFeSSL& ssl, const QString& pasta, const QString& xml, const QString& schema, const QString& oQue)
{
    FiscValidacaoDFe::Validar(ssl, pasta, xml, schema, oQue);
}

// Gives the first child of the named element as text and puts its name in nomeFilho. The callers
// treat an empty result as an element without content.
QString conteudoDe(const QString& xml, const QString& nome, QString& nomeFilho)
{
    return FiscValidacaoDFe::PrimeiroFilho(xml, nome, nomeFilho);
}

} // namespace

// An unlisted name gives an empty string, which the validators turn into an exception. Supporting
// a new modal or event therefore needs an entry here as well as its schema file. The map is built
// once, on the first call.
QString SchemaDoElemento(const QString& n)
{
    static const QMap<QString, QString> t = {
        {QStringLiteral("rodo"), QStringLiteral("cteModalRodoviario_v4.00.xsd")},
        {QStringLiteral("rodoOS"), QStringLiteral("cteModalRodoviarioOS_v4.00.xsd")},
        {QStringLiteral("aereo"), QStringLiteral("cteModalAereo_v4.00.xsd")},
        {QStringLiteral("aquav"), QStringLiteral("cteModalAquaviario_v4.00.xsd")},
        {QStringLiteral("duto"), QStringLiteral("cteModalDutoviario_v4.00.xsd")},
        {QStringLiteral("ferrov"), QStringLiteral("cteModalFerroviario_v4.00.xsd")},
        {QStringLiteral("multimodal"), QStringLiteral("cteMultiModal_v4.00.xsd")},
        {QStringLiteral("evCancCTe"), QStringLiteral("evCancCTe_v4.00.xsd")},
        {QStringLiteral("evCCeCTe"), QStringLiteral("evCCeCTe_v4.00.xsd")},
        {QStringLiteral("evEPECCTe"), QStringLiteral("evEPECCTe_v4.00.xsd")},
        {QStringLiteral("evRegMultimodal"), QStringLiteral("evRegMultimodal_v4.00.xsd")},
        {QStringLiteral("evPrestDesacordo"), QStringLiteral("evPrestDesacordo_v4.00.xsd")},
        {QStringLiteral("evCancPrestDesacordo"), QStringLiteral("evCancPrestDesacordo_v4.00.xsd")},
        {QStringLiteral("evGTV"), QStringLiteral("evGTV_v4.00.xsd")},
        {QStringLiteral("evCECTe"), QStringLiteral("evCECTe_v4.00.xsd")},
        {QStringLiteral("evCancCECTe"), QStringLiteral("evCancCECTe_v4.00.xsd")},
        {QStringLiteral("evIECTe"), QStringLiteral("evIECTe_v4.00.xsd")},
        {QStringLiteral("evCancIECTe"), QStringLiteral("evCancIECTe_v4.00.xsd")},
    };
    return t.value(n);
}

// Single pass against the schema named by the caller; nested contents get no second check as they
// do for documents and events.
void ValidarMensagem(TDFeSSL& ssl, const QString& pasta, const QString& xml, const QString& schema)
{
    validar(ssl, pasta, xml, schema, QStringLiteral("da mensagem"));
}

void ValidarDocumento(TDFeSSL& ssl, const QString& pasta, const QString& xml)
{
    // The model is read from the start of the text, so the root must come first and carry no
    // namespace prefix. Anything not beginning with "<CTeOS" is checked as a road CT-e.
    const bool os = FiscDFeUtil::SemDeclaracao(xml).startsWith(QLatin1String("<CTeOS"));
    validar(ssl, pasta, xml, os ? QStringLiteral("cteOS_v4.00.xsd") : QStringLiteral("cte_v4.00.xsd"),
            QStringLiteral("do CT-e"));
    QString nome;
    const QString modal = conteudoDe(xml, QStringLiteral("infModal"), nome);
    // An empty modal is not an error in every case: an OS passes on the main schema alone, and so
    // does a road CT-e containing infCteComp. Any other road CT-e raises.
    if (modal.isEmpty()) {
        // A complement CT-e carries infCteComp in place of infCTeNorm, hence no modal.
        if (!os && !xml.contains(QLatin1String("<infCteComp>"))) throw EFiscDFeException(QStringLiteral("Falha na validação do modal: infModal sem conteúdo"));
        return;
    }
    // The child's name picks the second schema: "rodo" leads to cteModalRodoviario_v4.00.xsd. An
    // unknown name raises rather than leaving the modal unchecked.
    const QString schema = SchemaDoElemento(nome);
    if (schema.isEmpty()) throw EFiscDFeException(QStringLiteral("Falha na validação do modal: modal desconhecido ") + nome);
    validar(ssl, pasta, modal, schema, QStringLiteral("do modal"));
}

// Checks the envelope first, then the detail, so an error in the envelope is the one reported when
// both are wrong.
void ValidarEvento(TDFeSSL& ssl, const QString& pasta, const QString& xml)
{
    validar(ssl, pasta, xml, QStringLiteral("eventoCTe_v4.00.xsd"), QStringLiteral("do evento"));
    QString nome;
    const QString det = conteudoDe(xml, QStringLiteral("detEvento"), nome);
    const QString schema = SchemaDoElemento(nome);
    // Unlike the modal, the detail has no exemption. The message names the unrecognised child, or
    // says "sem conteúdo" when detEvento has none.
    if (det.isEmpty() || schema.isEmpty())
        throw EFiscDFeException(QStringLiteral("Falha na validação do detalhe do evento: ") +
                                (nome.isEmpty() ? QStringLiteral("sem conteúdo") : nome));
    validar(ssl, pasta, det, schema, QStringLiteral("do detalhe do evento"));
}

} // namespace TCTeValidador
