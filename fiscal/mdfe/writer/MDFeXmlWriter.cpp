/*
 * Turns the manifest model into MDF-e 3.00 XML, joins a signed manifest with its protocol, builds
 * event details and checks texts against the schemas. GerarXml builds the tree group by group, in
 * the sequence the schema fixes, and its fields pass through add, whose alerts decide the result;
 * Xml then gives the text. Event details go through the same writer by way of a small helper
 * holding an empty manifest, so the payment group is coded once for both uses. The validators
 * check the outer document first, then take out its inner element and check that against the
 * schema chosen by its name.
 */
#include "fiscal/mdfe/writer/MDFeXmlWriter.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/base/FiscTimeZone.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/ValidacaoDFe.h"
#include "fiscal/engine/ProcDFe.h"

#include <QMap>
#include <QVariant>

using T = TFiscTipoCampo;

namespace {

// Hands the amount over as a Currency inside the QVariant, with no detour through double; the
// field type the caller passes to add, tcDe2 or tcDe4, governs how it is written.
QVariant dinheiro(const Currency& c)
{
    return QVariant::fromValue(c);
}

// Only taProducao gives 1. Whatever else the enum holds falls to 2, so an unexpected value can't
// go out as production.
QString ambiente(TFiscTipoAmbiente a)
{
    return a == TFiscTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace

TMDFeXmlWriter::TMDFeXmlWriter(TMDFe& AMDFe) : FMDFe(AMDFe) {}

std::unique_ptr<TFiscXmlWriterOptions> TMDFeXmlWriter::CreateOptions()
{
    auto o = std::make_unique<TFiscXmlWriterOptions>();
    o->OmitirVazioObrigatorio = false;
    return o;
}

// Meant to be called after GerarXml has filled the document. Trailing line ends and the
// declaration are removed so that the text can be placed inside another XML message, where a
// second declaration would not be well formed.
QString TMDFeXmlWriter::Xml() const
{
    QString xml = QString::fromUtf8(Document().Xml());
    while (xml.endsWith(QLatin1Char('\n')) || xml.endsWith(QLatin1Char('\r'))) xml.chop(1);
    return FiscDFeUtil::SemDeclaracao(xml);
}

// Ties the field rules to AppendNode: min and max bound the length of the value, and ocorr is 1
// for a field its group must carry, 0 for one that may be left out.
void TMDFeXmlWriter::add(TFiscXmlNode* pai, TFiscTipoCampo tipo, const char* tag, int min, int max, int ocorr,
                         const QVariant& valor)
{
    AppendNode(pai, tipo, QString(), QString::fromLatin1(tag), min, max, ocorr, valor);
}

// The new element belongs to no tree until the caller moves it into a parent; if it isn't moved,
// it is destroyed with its pointer. No namespace is passed, unlike the call that makes the root.
TMDFeXmlWriter::No TMDFeXmlWriter::elemento(const char* nome)
{
    return CreateElement(QString::fromLatin1(nome));
}

// Writes one identification and no more. A foreign id wins over the other number; otherwise the
// count of digits chooses the tag. A number that has 11 digits once its punctuation is gone takes
// tagCPF; other lengths, empty text included, take tagCNPJ, where the 14 digit rule applies.
void TMDFeXmlWriter::gerarDocumento(TFiscXmlNode* pai, const QString& cnpjcpf, const QString& idEstrangeiro,
                                    const char* tagCNPJ, const char* tagCPF)
{
    if (!idEstrangeiro.trimmed().isEmpty()) {
        add(pai, T::tcStr, "idEstrangeiro", 2, 20, 1, idEstrangeiro.trimmed());
        return;
    }
    const QString d = FiscTexto::SomenteDigitos(cnpjcpf);
    if (d.size() == 11)
        add(pai, T::tcStr, tagCPF, 11, 11, 1, d);
    else
        add(pai, T::tcStr, tagCNPJ, 14, 14, 1, d);
}

bool TMDFeXmlWriter::GerarXml()
{
    // The key is made only when there is none, so a manifest that already has an Id keeps it even
    // if its fields have changed since; to get a new key, empty Id first. This has to come before
    // the Id attribute and gerarIde, which write its result.
    if (FMDFe.Id.isEmpty()) MDFeUtil::GerarChave(FMDFe);
    // Alerts and tree of an earlier run are dropped, so the same writer can generate again without
    // mixing results.
    ListaDeAlertas.clear();
    Document().Clear();
    No raiz = CreateElement(QStringLiteral("MDFe"), QString::fromLatin1(MDFe::kNamespace));
    // The document owns the root from here on; doc is a plain pointer into it, used to append the
    // finished groups.
    TFiscXmlNode* doc = Document().SetRoot(std::move(raiz));

    No inf = elemento("infMDFe");
    inf->SetAttribute(QStringLiteral("versao"), QString::fromLatin1(MDFe::kVersao));
    inf->SetAttribute(QStringLiteral("Id"), FMDFe.Id);
    inf->AppendChild(gerarIde());
    inf->AppendChild(gerarEmit());
    // The modal is wrapped in its own element with its own version, which lets ValidarDocumento
    // lift the content out and check it separately.
    No modal = elemento("infModal");
    modal->SetAttribute(QStringLiteral("versaoModal"), QString::fromLatin1(MDFe::kVersao));
    modal->AppendChild(gerarRodo());
    inf->AppendChild(std::move(modal));
    inf->AppendChild(gerarInfDoc());

    for (const TSegMDFe& s : FMDFe.seg) {
        No seg = elemento("seg");
        No resp = elemento("infResp");
        add(resp.get(), T::tcStr, "respSeg", 1, 1, 1, QString::number(s.respSeg));
        // The responsible party is identified only when a number was given; without this test
        // gerarDocumento would write an empty CNPJ.
        if (!s.CNPJCPFResp.isEmpty()) gerarDocumento(resp.get(), s.CNPJCPFResp, QString(), "CNPJ", "CPF");
        seg->AppendChild(std::move(resp));
        // The insurer's name opens the group. Once it is there, the CNPJ goes in as a required
        // field.
        if (!s.xSeg.trimmed().isEmpty()) {
            No infSeg = elemento("infSeg");
            add(infSeg.get(), T::tcStr, "xSeg", 1, 30, 1, s.xSeg);
            add(infSeg.get(), T::tcStr, "CNPJ", 14, 14, 1, FiscTexto::SomenteDigitos(s.CNPJSeg));
            seg->AppendChild(std::move(infSeg));
        }
        add(seg.get(), T::tcStr, "nApol", 1, 20, 0, s.nApol);
        for (const QString& a : s.nAver) add(seg.get(), T::tcStr, "nAver", 1, 40, 1, a);
        inf->AppendChild(std::move(seg));
    }

    const TProdPredMDFe& pp = FMDFe.prodPred;
    // tpCarga alone decides whether the group exists: with it empty, a filled xProd or NCM is not
    // written.
    if (!pp.tpCarga.isEmpty()) {
        No prod = elemento("prodPred");
        add(prod.get(), T::tcStr, "tpCarga", 2, 2, 1, pp.tpCarga);
        add(prod.get(), T::tcStr, "xProd", 1, 120, 1, pp.xProd);
        add(prod.get(), T::tcStr, "cEAN", 0, 14, 0, pp.cEAN);
        add(prod.get(), T::tcStr, "NCM", 2, 8, 0, pp.NCM);
        // Both postal codes are needed for the full load group; with just one of them neither is
        // written. The test looks at digits, so a code holding only a hyphen counts as empty.
        if (!FiscTexto::SomenteDigitos(pp.CEPCarrega).isEmpty() && !FiscTexto::SomenteDigitos(pp.CEPDescarrega).isEmpty()) {
            No lot = elemento("infLotacao");
            No carrega = elemento("infLocalCarrega");
            add(carrega.get(), T::tcStr, "CEP", 8, 8, 1, FiscTexto::SomenteDigitos(pp.CEPCarrega));
            lot->AppendChild(std::move(carrega));
            No descarrega = elemento("infLocalDescarrega");
            add(descarrega.get(), T::tcStr, "CEP", 8, 8, 1, FiscTexto::SomenteDigitos(pp.CEPDescarrega));
            lot->AppendChild(std::move(descarrega));
            prod->AppendChild(std::move(lot));
        }
        inf->AppendChild(std::move(prod));
    }
    inf->AppendChild(gerarTot());
    for (const QString& l : FMDFe.lacres) {
        No lac = elemento("lacres");
        add(lac.get(), T::tcStr, "nLacre", 1, 60, 1, l);
        inf->AppendChild(std::move(lac));
    }
    for (const QString& a : FMDFe.autXML) {
        No aut = elemento("autXML");
        gerarDocumento(aut.get(), a, QString(), "CNPJ", "CPF");
        inf->AppendChild(std::move(aut));
    }
    // Tested on trimmed text, so that two blank fields don't leave an empty infAdic element
    // behind.
    if (!FMDFe.infAdFisco.trimmed().isEmpty() || !FMDFe.infCpl.trimmed().isEmpty()) {
        No adic = elemento("infAdic");
        add(adic.get(), T::tcStr, "infAdFisco", 1, 2000, 0, FMDFe.infAdFisco.trimmed());
        add(adic.get(), T::tcStr, "infCpl", 1, 5000, 0, FMDFe.infCpl.trimmed());
        inf->AppendChild(std::move(adic));
    }
    // Last group of infMDFe. It must be appended before the move below, after which inf is null.
    if (!FMDFe.infRespTec.CNPJ.isEmpty()) inf->AppendChild(gerarRespTec());
    doc->AppendChild(std::move(inf));

    // The QR text goes beside infMDFe, under the root, and so stays outside the element that
    // carries the Id. With no QR text the whole supplement is left out.
    if (!FMDFe.qrCodMDFe.isEmpty()) {
        No supl = elemento("infMDFeSupl");
        add(supl.get(), T::tcStr, "qrCodMDFe", 50, 1000, 1, FMDFe.qrCodMDFe);
        doc->AppendChild(std::move(supl));
    }
    // False means that alerts were recorded, not that there is no XML: the tree is complete either
    // way and Xml can still be read.
    return ListaDeAlertas.isEmpty();
}

TMDFeXmlWriter::No TMDFeXmlWriter::gerarIde()
{
    const TIdeMDFe& i = FMDFe.ide;
    No ide = elemento("ide");
    TFiscXmlNode* p = ide.get();
    add(p, T::tcInt, "cUF", 2, 2, 1, i.cUF);
    add(p, T::tcStr, "tpAmb", 1, 1, 1, ambiente(i.tpAmb));
    add(p, T::tcInt, "tpEmit", 1, 1, 1, i.tpEmit);
    // 0 stands for a carrier type that was not given, and the tag is then absent rather than
    // written as 0.
    if (i.tpTransp > 0) add(p, T::tcInt, "tpTransp", 1, 1, 1, i.tpTransp);
    add(p, T::tcInt, "mod", 2, 2, 1, i.mod);
    add(p, T::tcInt, "serie", 1, 3, 1, i.serie);
    add(p, T::tcInt, "nMDF", 1, 9, 1, i.nMDF);
    // The code has a fixed width of 8, so 1234 is written as 00001234. Padding only adds zeros; a
    // longer number is not cut.
    add(p, T::tcStr, "cMDF", 8, 8, 1, QString::number(i.cMDF).rightJustified(8, QLatin1Char('0')));
    add(p, T::tcInt, "cDV", 1, 1, 1, i.cDV);
    add(p, T::tcInt, "modal", 1, 1, 1, i.modal);
    // The 25 characters are 19 for date and time plus 6 for the offset, such as -03:00. The offset
    // is worked out from the issuing state's cUF, so that field must be right before this line.
    add(p, T::tcStr, "dhEmi", 25, 25, 1, DataHoraComOffset(i.dhEmi, i.cUF));
    add(p, T::tcInt, "tpEmis", 1, 1, 1, i.tpEmis);
    add(p, T::tcInt, "procEmi", 1, 1, 1, i.procEmi);
    add(p, T::tcStr, "verProc", 1, 20, 1, i.verProc);
    add(p, T::tcStr, "UFIni", 2, 2, 1, i.UFIni);
    add(p, T::tcStr, "UFFim", 2, 2, 1, i.UFFim);
    for (const TMunCarregaMDFe& m : i.infMunCarrega) {
        No mun = elemento("infMunCarrega");
        add(mun.get(), T::tcInt, "cMunCarrega", 7, 7, 1, m.cMunCarrega);
        add(mun.get(), T::tcStr, "xMunCarrega", 2, 60, 1, m.xMunCarrega);
        p->AppendChild(std::move(mun));
    }
    // One infPercurso for each state, in the order of the list; nothing here sorts the route or
    // removes duplicates.
    for (const QString& uf : i.UFPer) {
        No per = elemento("infPercurso");
        add(per.get(), T::tcStr, "UFPer", 2, 2, 1, uf);
        p->AppendChild(std::move(per));
    }
    if (i.dhIniViagem.isValid()) add(p, T::tcStr, "dhIniViagem", 25, 25, 1, DataHoraComOffset(i.dhIniViagem, i.cUF));
    // Presence flags: true writes 1 and false writes no tag, since 0 is not a value used for them.
    // The same holds for the next one.
    if (i.indCanalVerde) add(p, T::tcStr, "indCanalVerde", 1, 1, 1, QStringLiteral("1"));
    if (i.indCarregaPosterior) add(p, T::tcStr, "indCarregaPosterior", 1, 1, 1, QStringLiteral("1"));
    return ide;
}

TMDFeXmlWriter::No TMDFeXmlWriter::gerarEmit()
{
    const TEmitMDFe& e = FMDFe.Emit;
    No no = elemento("emit");
    gerarDocumento(no.get(), e.CNPJCPF, QString(), "CNPJ", "CPF");
    // Only digits are kept, so a registration given as a word becomes empty and falls under the
    // optional rule of this field.
    add(no.get(), T::tcStr, "IE", 2, 14, 0, FiscTexto::SomenteDigitos(e.IE));
    add(no.get(), T::tcStr, "xNome", 2, 60, 1, e.xNome);
    add(no.get(), T::tcStr, "xFant", 1, 60, 0, e.xFant);
    const TEnderEmitMDFe& d = e.enderEmit;
    No end = elemento("enderEmit");
    TFiscXmlNode* p = end.get();
    add(p, T::tcStr, "xLgr", 2, 60, 1, d.xLgr);
    add(p, T::tcStr, "nro", 1, 60, 1, d.nro);
    add(p, T::tcStr, "xCpl", 1, 60, 0, d.xCpl);
    add(p, T::tcStr, "xBairro", 2, 60, 1, d.xBairro);
    add(p, T::tcInt, "cMun", 7, 7, 1, d.cMun);
    add(p, T::tcStr, "xMun", 2, 60, 1, d.xMun);
    add(p, T::tcStr, "CEP", 8, 8, 0, FiscTexto::SomenteDigitos(d.CEP));
    add(p, T::tcStr, "UF", 2, 2, 1, d.UF);
    add(p, T::tcStr, "fone", 7, 12, 0, FiscTexto::SomenteDigitos(d.fone));
    add(p, T::tcStr, "email", 1, 60, 0, d.email);
    no->AppendChild(std::move(end));
    return no;
}

// Shared by the road modal and the payment events. The modal argument is true for the former and
// lets indAltoDesemp through, a field the events don't write.
void TMDFeXmlWriter::gerarInfPag(TFiscXmlNode* pai, const TInfPagMDFe& g, bool modal)
{
    No pag = elemento("infPag");
    TFiscXmlNode* p = pag.get();
    add(p, T::tcStr, "xNome", 2, 60, 0, g.xNome.trimmed());
    gerarDocumento(p, g.CNPJCPF, g.idEstrangeiro, "CNPJ", "CPF");
    for (const TCompPagMDFe& c : g.Comp) {
        No comp = elemento("Comp");
        add(comp.get(), T::tcStr, "tpComp", 2, 2, 1, c.tpComp);
        add(comp.get(), T::tcDe2, "vComp", 1, 15, 1, dinheiro(c.vComp));
        add(comp.get(), T::tcStr, "xComp", 2, 60, 0, c.xComp.trimmed());
        p->AppendChild(std::move(comp));
    }
    add(p, T::tcDe2, "vContrato", 1, 15, 1, dinheiro(g.vContrato));
    if (modal && g.indAltoDesemp) add(p, T::tcStr, "indAltoDesemp", 1, 1, 1, QStringLiteral("1"));
    add(p, T::tcStr, "indPag", 1, 1, 1, QString::number(g.indPag));
    // A zero advance counts as no advance, so the tag is skipped; vContrato above is written even
    // when it is zero.
    if (!g.vAdiant.isZero()) add(p, T::tcDe2, "vAdiant", 1, 15, 1, dinheiro(g.vAdiant));
    if (g.indAntecipaAdiant) add(p, T::tcStr, "indAntecipaAdiant", 1, 1, 1, QStringLiteral("1"));
    for (const TInfPrazoMDFe& z : g.infPrazo) {
        No prazo = elemento("infPrazo");
        // Instalment numbers have three digits: 2 becomes 002.
        add(prazo.get(), T::tcStr, "nParcela", 3, 3, 1, QString::number(z.nParcela).rightJustified(3, QLatin1Char('0')));
        add(prazo.get(), T::tcDat, "dVenc", 10, 10, 1, z.dVenc);
        add(prazo.get(), T::tcDe2, "vParcela", 1, 15, 1, dinheiro(z.vParcela));
        p->AppendChild(std::move(prazo));
    }
    // One form of the bank group: bank and agency, else the payment institution, else the PIX key.
    const TInfBancMDFe& b = g.infBanc;
    // The group is written for every payment. The first filled form wins, so an account with both
    // a bank and a PIX key sends only the bank, and the last branch takes PIX without testing it.
    // Choosing the bank makes the agency required as well.
    No banc = elemento("infBanc");
    if (!b.codBanco.trimmed().isEmpty()) {
        add(banc.get(), T::tcStr, "codBanco", 3, 5, 1, b.codBanco.trimmed());
        add(banc.get(), T::tcStr, "codAgencia", 1, 10, 1, b.codAgencia.trimmed());
    } else if (!FiscTexto::SomenteDigitos(b.CNPJIPEF).isEmpty()) {
        add(banc.get(), T::tcStr, "CNPJIPEF", 14, 14, 1, FiscTexto::SomenteDigitos(b.CNPJIPEF));
    } else {
        add(banc.get(), T::tcStr, "PIX", 2, 60, 1, b.PIX.trimmed());
    }
    p->AppendChild(std::move(banc));
    pai->AppendChild(std::move(pag));
}

// Builds the tractor and the trailers alike. With tracao true the drivers and tpRod are added, and
// an unfilled capKG may be omitted.
TMDFeXmlWriter::No TMDFeXmlWriter::gerarVeiculo(const char* tag, const TVeiculoMDFe& v, bool tracao)
{
    No no = elemento(tag);
    TFiscXmlNode* p = no.get();
    add(p, T::tcStr, "cInt", 1, 10, 0, v.cInt);
    // Plates go out as 7 characters in capitals without the hyphen: abc-1d23 becomes ABC1D23.
    add(p, T::tcStr, "placa", 7, 7, 1, v.placa.trimmed().toUpper().remove(QLatin1Char('-')));
    add(p, T::tcStr, "RENAVAM", 9, 11, 0, v.RENAVAM.trimmed());
    add(p, T::tcInt, "tara", 1, 6, 1, v.tara);
    // A trailer writes its capacity even when it is 0; a tractor writes it only when it is above
    // 0.
    if (!tracao || v.capKG > 0) add(p, T::tcInt, "capKG", 1, 6, 1, v.capKG);
    add(p, T::tcInt, "capM3", 1, 3, 1, v.capM3);
    // The owner group appears only when the model says there is an owner. Its fields are then
    // required.
    if (v.prop.Presente()) {
        const TPropMDFe& o = v.prop;
        No prop = elemento("prop");
        gerarDocumento(prop.get(), o.CNPJCPF, QString(), "CNPJ", "CPF");
        // Shorter registrations are filled with zeros on the left to reach 8 digits: 123456
        // becomes 00123456.
        add(prop.get(), T::tcStr, "RNTRC", 8, 8, 1, FiscTexto::SomenteDigitos(o.RNTRC).rightJustified(8, QLatin1Char('0')));
        add(prop.get(), T::tcStr, "xNome", 2, 60, 1, o.xNome);
        const QString ie = FiscTexto::SomenteDigitos(o.IE);
        // An owner without digits in the state registration is declared as ISENTO, so the tag is
        // present in both cases.
        add(prop.get(), T::tcStr, "IE", 0, 14, 1, ie.isEmpty() ? QStringLiteral("ISENTO") : ie);
        add(prop.get(), T::tcStr, "UF", 2, 2, 1, o.UF);
        add(prop.get(), T::tcStr, "tpProp", 1, 1, 1, QString::number(o.tpProp));
        p->AppendChild(std::move(prop));
    }
    // The drivers come from the road modal, not from the vehicle argument, and stand between the
    // owner and tpRod. For trailers this step is skipped, or the drivers would be repeated in each
    // one.
    if (tracao)
        for (const TCondutorMDFe& c : FMDFe.rodo.condutor) {
            No cond = elemento("condutor");
            add(cond.get(), T::tcStr, "xNome", 2, 60, 1, c.xNome);
            add(cond.get(), T::tcStr, "CPF", 11, 11, 1, FiscTexto::SomenteDigitos(c.CPF));
            p->AppendChild(std::move(cond));
        }
    if (tracao) add(p, T::tcStr, "tpRod", 2, 2, 1, v.tpRod);
    add(p, T::tcStr, "tpCar", 2, 2, 1, v.tpCar);
    add(p, T::tcStr, "UF", 2, 2, 0, v.UF);
    return no;
}

TMDFeXmlWriter::No TMDFeXmlWriter::gerarRodo()
{
    const TRodoMDFe& r = FMDFe.rodo;
    No rodo = CreateElement(QStringLiteral("rodo"));
    // infANTT is opened only when it will hold something. A new field added to that group must
    // join this test, or it is lost when it is the only one filled.
    const bool antt = !r.RNTRC.isEmpty() || !r.infCIOT.empty() || !r.disp.empty() || !r.categCombVeic.isEmpty() ||
                      !r.infContratante.empty() || !r.infPag.empty();
    if (antt) {
        No a = elemento("infANTT");
        add(a.get(), T::tcStr, "RNTRC", 8, 8, 0, r.RNTRC);
        for (const TInfCIOTMDFe& c : r.infCIOT) {
            No ciot = elemento("infCIOT");
            add(ciot.get(), T::tcStr, "CIOT", 12, 12, 1, c.CIOT);
            gerarDocumento(ciot.get(), c.CNPJCPF, QString(), "CNPJ", "CPF");
            a->AppendChild(std::move(ciot));
        }
        // Either a toll voucher or a vehicle category is enough to open valePed, and categCombVeic
        // follows the vouchers.
        if (!r.disp.empty() || !r.categCombVeic.isEmpty()) {
            No vale = elemento("valePed");
            for (const TDispValePedMDFe& d : r.disp) {
                No disp = elemento("disp");
                add(disp.get(), T::tcStr, "CNPJForn", 14, 14, 1, FiscTexto::SomenteDigitos(d.CNPJForn));
                // The payer is optional and, when present, uses its own tag pair, CNPJPg or CPFPg,
                // chosen by the number of digits.
                if (!FiscTexto::SomenteDigitos(d.CNPJPg).isEmpty()) gerarDocumento(disp.get(), d.CNPJPg, QString(), "CNPJPg", "CPFPg");
                add(disp.get(), T::tcStr, "nCompra", 1, 20, 0, d.nCompra);
                add(disp.get(), T::tcDe2, "vValePed", 1, 15, 1, dinheiro(d.vValePed));
                add(disp.get(), T::tcStr, "tpValePed", 2, 2, 0, d.tpValePed);
                vale->AppendChild(std::move(disp));
            }
            add(vale.get(), T::tcStr, "categCombVeic", 2, 2, 0, r.categCombVeic);
            a->AppendChild(std::move(vale));
        }
        for (const TContratanteMDFe& c : r.infContratante) {
            No cont = elemento("infContratante");
            add(cont.get(), T::tcStr, "xNome", 2, 60, 0, c.xNome.trimmed());
            gerarDocumento(cont.get(), c.CNPJCPF, c.idEstrangeiro, "CNPJ", "CPF");
            a->AppendChild(std::move(cont));
        }
        for (const TInfPagMDFe& p : r.infPag) gerarInfPag(a.get(), p, true);
        rodo->AppendChild(std::move(a));
    }
    // The tractor comes before its trailers, then the port code and the seals; this sequence is
    // part of the format and must be kept.
    rodo->AppendChild(gerarVeiculo("veicTracao", r.veicTracao, true));
    for (const TVeiculoMDFe& v : r.veicReboque) rodo->AppendChild(gerarVeiculo("veicReboque", v, false));
    add(rodo.get(), T::tcStr, "codAgPorto", 0, 16, 0, r.codAgPorto.trimmed());
    for (const QString& l : r.lacRodo) {
        No lac = elemento("lacRodo");
        add(lac.get(), T::tcStr, "nLacre", 1, 20, 1, l);
        rodo->AppendChild(std::move(lac));
    }
    return rodo;
}

// Documents are grouped by city of unloading, with the CT-e keys of a city ahead of its NF-e keys.
// Keys are reduced by SomenteChave before the 44 character rule is applied.
TMDFeXmlWriter::No TMDFeXmlWriter::gerarInfDoc()
{
    No doc = elemento("infDoc");
    for (const TMunDescargaMDFe& m : FMDFe.infMunDescarga) {
        No mun = elemento("infMunDescarga");
        add(mun.get(), T::tcInt, "cMunDescarga", 7, 7, 1, m.cMunDescarga);
        add(mun.get(), T::tcStr, "xMunDescarga", 2, 60, 1, m.xMunDescarga);
        for (const QString& ch : m.infCTe) {
            No cte = elemento("infCTe");
            add(cte.get(), T::tcStr, "chCTe", 44, 44, 1, MDFeUtil::SomenteChave(ch));
            mun->AppendChild(std::move(cte));
        }
        for (const QString& ch : m.infNFe) {
            No nfe = elemento("infNFe");
            add(nfe.get(), T::tcStr, "chNFe", 44, 44, 1, MDFeUtil::SomenteChave(ch));
            mun->AppendChild(std::move(nfe));
        }
        doc->AppendChild(std::move(mun));
    }
    return doc;
}

// The counts are taken from the model and not from the documents listed by gerarInfDoc, so the
// caller has to keep the two in step. Counts of 0 are left out, while value, unit and quantity of
// the cargo are written in every case.
TMDFeXmlWriter::No TMDFeXmlWriter::gerarTot()
{
    const TTotMDFe& t = FMDFe.tot;
    No tot = elemento("tot");
    if (t.qCTe > 0) add(tot.get(), T::tcInt, "qCTe", 1, 6, 1, t.qCTe);
    if (t.qNFe > 0) add(tot.get(), T::tcInt, "qNFe", 1, 6, 1, t.qNFe);
    if (t.qMDFe > 0) add(tot.get(), T::tcInt, "qMDFe", 1, 6, 1, t.qMDFe);
    add(tot.get(), T::tcDe2, "vCarga", 1, 15, 1, dinheiro(t.vCarga));
    add(tot.get(), T::tcStr, "cUnid", 2, 2, 1, t.cUnid);
    add(tot.get(), T::tcDe4, "qCarga", 1, 15, 1, dinheiro(t.qCarga));
    return tot;
}

TMDFeXmlWriter::No TMDFeXmlWriter::gerarRespTec()
{
    const TInfRespTecMDFe& r = FMDFe.infRespTec;
    No no = elemento("infRespTec");
    add(no.get(), T::tcStr, "CNPJ", 14, 14, 1, FiscTexto::SomenteDigitos(r.CNPJ));
    add(no.get(), T::tcStr, "xContato", 2, 60, 1, r.xContato);
    add(no.get(), T::tcStr, "email", 6, 60, 1, r.email);
    add(no.get(), T::tcStr, "fone", 7, 12, 1, FiscTexto::SomenteDigitos(r.fone));
    // The identifier and the hash go together and need both a positive IdCSRT and a CSRT; with one
    // of them absent neither tag is written.
    if (IdCSRT > 0 && !CSRT.isEmpty()) {
        add(no.get(), T::tcStr, "idCSRT", 3, 3, 1, QString::number(IdCSRT).rightJustified(3, QLatin1Char('0')));
        // The hash takes in the manifest's key, which GerarXml has secured at its start. Its
        // length is fixed: the 20 bytes of a SHA-1 take 28 characters in Base64.
        add(no.get(), T::tcStr, "hashCSRT", 28, 28, 1, FiscDFeUtil::CalcularHashCSRT(CSRT, FMDFe.Chave()));
    }
    return no;
}

// Both parts lose their declarations because they become children of mdfeProc; a single
// declaration is put in front of the joined text at the end.
QString TMDFeXmlWriter::GerarProcessado(const QString& AXmlAssinado, const QString& AXmlProtocolo)
{
    TProcDFe proc(QString::fromLatin1(MDFe::kVersao),
                  QStringLiteral("xmlns=\"") + QString::fromLatin1(MDFe::kNamespace) + QLatin1Char('"'),
                  QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    proc.XML_DFe = FiscDFeUtil::SemDeclaracao(AXmlAssinado);
    proc.XML_prot = FiscDFeUtil::SemDeclaracao(AXmlProtocolo);
    const QString xml = proc.GerarXML();
    // The text sought ends in a space, so it matches the MDFe element with its attributes and not
    // a longer name that begins the same way, such as MDFeX.
    if (xml.isEmpty() || !xml.contains(QLatin1String("<MDFe ")))
        throw EFiscDFeException(QStringLiteral("MDF-e processado sem documento ou sem protocolo"));
    return FiscDFeUtil::ComDeclaracaoUTF8(xml);
}

// ---- event details

// Writes a detail element through the writer's field rules (the same payment group as the modal).
class TMDFeDetalheEvento
{
public:
    // The detail gets a root of its own with the MDF-e namespace, which lets it be validated alone
    // before it is placed in an event.
    explicit TMDFeDetalheEvento(const char* raiz) : w(dummy)
    {
        w.Document().Clear();
        No r = w.CreateElement(QString::fromLatin1(raiz), QString::fromLatin1(MDFe::kNamespace));
        no = w.Document().SetRoot(std::move(r));
    }
    // Without pai the field goes to the root. A null pointer passed as pai does the same, so
    // fields of a child must be added before the child is moved away. Fields added here are
    // required, as ocorr is fixed at 1.
    void add(TFiscTipoCampo tipo, const char* tag, int min, int max, const QVariant& v, TFiscXmlNode* pai = nullptr)
    {
        w.add(pai ? pai : no, tipo, tag, min, max, 1, v);
    }
    std::unique_ptr<TFiscXmlNode> elemento(const char* nome) { return w.elemento(nome); }
    void pagamentos(const std::vector<TInfPagMDFe>& pag)
    {
        for (const TInfPagMDFe& p : pag) w.gerarInfPag(no, p, false);
    }
    // Returns the text without looking at the writer's alerts; it is ValidarDetalhe that raises
    // when a detail breaks its schema.
    QString Xml() const { return w.Xml(); }

    // Points into the document held by w, so it is valid only while this object lives.
    TFiscXmlNode* no = nullptr;

private:
    using No = std::unique_ptr<TFiscXmlNode>;
    // Must stay declared ahead of w: members are constructed in the order of declaration, and w's
    // constructor takes this manifest by reference.
    TMDFe dummy;
    TMDFeXmlWriter w;
};

namespace TMDFeEventos {

// The text for descEvento, kept without accents. An unknown event type gives an empty string, not
// an exception.
QString Descricao(const QString& t)
{
    static const QMap<QString, QString> d = {
        {QString::fromLatin1(kCancelamento), QStringLiteral("Cancelamento")},
        {QString::fromLatin1(kEncerramento), QStringLiteral("Encerramento")},
        {QString::fromLatin1(kInclusaoCondutor), QStringLiteral("Inclusao Condutor")},
        {QString::fromLatin1(kInclusaoDFe), QStringLiteral("Inclusao DF-e")},
        {QString::fromLatin1(kPagtoOperacao), QStringLiteral("Pagamento Operacao MDF-e")},
        {QString::fromLatin1(kAlteracaoPagto), QStringLiteral("Alteracao Pagamento Servico MDFe")},
    };
    return d.value(t);
}

QString Cancelamento(const QString& AnProt, const QString& AxJust)
{
    TMDFeDetalheEvento d("evCancMDFe");
    d.add(T::tcStr, "descEvento", 1, 60, Descricao(QString::fromLatin1(kCancelamento)));
    d.add(T::tcStr, "nProt", 15, 15, AnProt.trimmed());
    // Trimmed before the length is judged, so spaces can't make up the minimum of 15: ten letters
    // and five trailing spaces count as 10.
    d.add(T::tcStr, "xJust", 15, 255, AxJust.trimmed());
    return d.Xml();
}

QString Encerramento(const QString& AnProt, const QDate& AdtEnc, int AcUF, int AcMun)
{
    TMDFeDetalheEvento d("evEncMDFe");
    d.add(T::tcStr, "descEvento", 1, 60, Descricao(QString::fromLatin1(kEncerramento)));
    d.add(T::tcStr, "nProt", 15, 15, AnProt.trimmed());
    // The closing date is a day without a time, hence a fixed length of 10.
    d.add(T::tcDat, "dtEnc", 10, 10, AdtEnc);
    d.add(T::tcInt, "cUF", 2, 2, AcUF);
    d.add(T::tcInt, "cMun", 7, 7, AcMun);
    return d.Xml();
}

QString InclusaoCondutor(const QString& AxNome, const QString& ACPF)
{
    TMDFeDetalheEvento d("evIncCondutorMDFe");
    d.add(T::tcStr, "descEvento", 1, 60, Descricao(QString::fromLatin1(kInclusaoCondutor)));
    auto c = d.elemento("condutor");
    // The driver's fields go in while c still holds the element; after the move below c.get()
    // would be null and they would land in the root.
    d.add(T::tcStr, "xNome", 2, 60, AxNome.trimmed(), c.get());
    d.add(T::tcStr, "CPF", 11, 11, FiscTexto::SomenteDigitos(ACPF), c.get());
    d.no->AppendChild(std::move(c));
    return d.Xml();
}

QString InclusaoDFe(const QString& AnProt, int AcMunCarrega, const QString& AxMunCarrega,
                    const std::vector<TDocIncluido>& ADocs)
{
    TMDFeDetalheEvento d("evIncDFeMDFe");
    d.add(T::tcStr, "descEvento", 1, 60, Descricao(QString::fromLatin1(kInclusaoDFe)));
    d.add(T::tcStr, "nProt", 15, 15, AnProt.trimmed());
    d.add(T::tcInt, "cMunCarrega", 7, 7, AcMunCarrega);
    d.add(T::tcStr, "xMunCarrega", 2, 60, AxMunCarrega.trimmed());
    // One infDoc for each document: two invoices unloaded in the same city repeat that city. An
    // empty list produces a detail without infDoc.
    for (const TDocIncluido& i : ADocs) {
        auto doc = d.elemento("infDoc");
        d.add(T::tcInt, "cMunDescarga", 7, 7, i.cMunDescarga, doc.get());
        d.add(T::tcStr, "xMunDescarga", 2, 60, i.xMunDescarga.trimmed(), doc.get());
        d.add(T::tcStr, "chNFe", 44, 44, MDFeUtil::SomenteChave(i.chNFe), doc.get());
        d.no->AppendChild(std::move(doc));
    }
    return d.Xml();
}

QString PagtoOperacao(const QString& AnProt, int AqtdViagens, int AnroViagem, const std::vector<TInfPagMDFe>& APag)
{
    TMDFeDetalheEvento d("evPagtoOperMDFe");
    d.add(T::tcStr, "descEvento", 1, 60, Descricao(QString::fromLatin1(kPagtoOperacao)));
    d.add(T::tcStr, "nProt", 15, 15, AnProt.trimmed());
    auto v = d.elemento("infViagens");
    // Trip numbers have a fixed width of 5, so trip 2 of 12 is written as 00002 and 00012.
    d.add(T::tcStr, "qtdViagens", 5, 5, QString::number(AqtdViagens).rightJustified(5, QLatin1Char('0')), v.get());
    d.add(T::tcStr, "nroViagem", 5, 5, QString::number(AnroViagem).rightJustified(5, QLatin1Char('0')), v.get());
    d.no->AppendChild(std::move(v));
    d.pagamentos(APag);
    return d.Xml();
}

// Differs from PagtoOperacao in having no trip group: the payments follow the protocol directly.
QString AlteracaoPagto(const QString& AnProt, const std::vector<TInfPagMDFe>& APag)
{
    TMDFeDetalheEvento d("evAlteracaoPagtoServMDFe");
    d.add(T::tcStr, "descEvento", 1, 60, Descricao(QString::fromLatin1(kAlteracaoPagto)));
    d.add(T::tcStr, "nProt", 15, 15, AnProt.trimmed());
    d.pagamentos(APag);
    return d.Xml();
}

} // namespace TMDFeEventos

// ---- schema checks

namespace TMDFeValidador {

namespace {

void validar(TDFeSSL& ssl, const QString& pasta, const QString& xml, const QString& schema, const QString& oQue)
{
    FiscValidacaoDFe::Validar(ssl, pasta, xml, schema, oQue);
}

// Returns the text of the first child of the element nome and puts the child's name in nomeFilho,
// which the callers use to choose a schema or to report the failure.
QString conteudoDe(const QString& xml, const QString& nome, QString& nomeFilho)
{
    return FiscValidacaoDFe::PrimeiroFilho(xml, nome, nomeFilho);
}

} // namespace

// Modals and event details share this table. The file name can't be derived from the element, as
// evIncDFeMDFe shows with its evInclusaoDFeMDFe file, so a new kind needs its own entry. Unknown
// names give an empty string, which the callers turn into an exception.
QString SchemaDoElemento(const QString& n)
{
    static const QMap<QString, QString> t = {
        {QStringLiteral("rodo"), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")},
        {QStringLiteral("aereo"), QStringLiteral("mdfeModalAereo_v3.00.xsd")},
        {QStringLiteral("aquav"), QStringLiteral("mdfeModalAquaviario_v3.00.xsd")},
        {QStringLiteral("ferrov"), QStringLiteral("mdfeModalFerroviario_v3.00.xsd")},
        {QStringLiteral("evCancMDFe"), QStringLiteral("evCancMDFe_v3.00.xsd")},
        {QStringLiteral("evEncMDFe"), QStringLiteral("evEncMDFe_v3.00.xsd")},
        {QStringLiteral("evIncCondutorMDFe"), QStringLiteral("evIncCondutorMDFe_v3.00.xsd")},
        {QStringLiteral("evIncDFeMDFe"), QStringLiteral("evInclusaoDFeMDFe_v3.00.xsd")},
        {QStringLiteral("evPagtoOperMDFe"), QStringLiteral("evPagtoOperMDFe_v3.00.xsd")},
        {QStringLiteral("evAlteracaoPagtoServMDFe"), QStringLiteral("evAlteracaoPagtoServMDFe_v3.00.xsd")},
        {QStringLiteral("evConfirmaServMDFe"), QStringLiteral("evConfirmaServMDFe_v3.00.xsd")},
    };
    return t.value(n);
}

void ValidarMensagem(TDFeSSL& ssl, const QString& pasta, const QString& xml, const QString& schema)
{
    validar(ssl, pasta, xml, schema, QStringLiteral("da mensagem"));
}

void ValidarDocumento(TDFeSSL& ssl, const QString& pasta, const QString& xml)
{
    // The manifest's own schema is applied first, so the modal is looked for only in a document
    // that has passed. The modal then needs a check against the schema of its kind.
    validar(ssl, pasta, xml, QStringLiteral("mdfe_v3.00.xsd"), QStringLiteral("do MDF-e"));
    QString nome;
    const QString modal = conteudoDe(xml, QStringLiteral("infModal"), nome);
    if (modal.isEmpty()) throw EFiscDFeException(QStringLiteral("Falha na validação do modal: infModal sem conteúdo"));
    const QString schema = SchemaDoElemento(nome);
    if (schema.isEmpty()) throw EFiscDFeException(QStringLiteral("Falha na validação do modal: modal desconhecido ") + nome);
    validar(ssl, pasta, modal, schema, QStringLiteral("do modal"));
}

void ValidarDetalhe(TDFeSSL& ssl, const QString& pasta, const QString& det)
{
    const QString nome = FiscValidacaoDFe::NomeDaRaiz(det);
    const QString schema = SchemaDoElemento(nome);
    // Being in the table is not enough: rodo has a schema too, but it is a modal, and the ev
    // prefix keeps it from passing as an event detail. Empty content is reported as such,
    // otherwise the name found is given.
    if (schema.isEmpty() || !nome.startsWith(QLatin1String("ev")))
        throw EFiscDFeException(QStringLiteral("Falha na validação do detalhe do evento: ") +
                                (nome.isEmpty() ? QStringLiteral("sem conteúdo") : nome));
    validar(ssl, pasta, det, schema, QStringLiteral("do detalhe do evento"));
}

// Two passes, as for the manifest: the event as a whole, then the element inside detEvento by its
// own schema. A failure in the first keeps the second from running.
void ValidarEvento(TDFeSSL& ssl, const QString& pasta, const QString& xml)
{
    validar(ssl, pasta, xml, QStringLiteral("eventoMDFe_v3.00.xsd"), QStringLiteral("do evento"));
    QString nome;
    const QString det = conteudoDe(xml, QStringLiteral("detEvento"), nome);
    if (det.isEmpty()) throw EFiscDFeException(QStringLiteral("Falha na validação do detalhe do evento: sem conteúdo"));
    ValidarDetalhe(ssl, pasta, det);
}

} // namespace TMDFeValidador
