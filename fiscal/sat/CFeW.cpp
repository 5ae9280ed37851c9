/*
 * Writes a TCFe as XML, either the full CF-e or the smaller sale request that holds the
 * application's elements alone. GerarXml fixes that choice first, then calls the group methods in
 * layout order; they share Gerador, which gathers both the text and the alerts. Alerts do not stop
 * the writing: the XML is completed and the result tells whether there were any. Layout
 * differences are decided by versaoDadosEnt, and the tax groups by the emitter's regime and the
 * item's own codes. The run is not read-only, since it stores indRegra in the items and the URI in
 * the signature.
 */
#include "fiscal/sat/CFeW.h"

#include "common/base/FiscTexto.h"
#include "common/tabelas/CodigosOficiais.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/sat/CFe.h"

using namespace CFeSAT;

namespace {

using T = TFiscTipoCampo;
// The three limits lead to alerts and cut nothing: entries beyond them are still written.
constexpr int kMaxItens = 500;
constexpr int kMaxPagamentos = 10;
constexpr int kMaxObs = 10;

// The amount travels as a Currency inside the variant and never passes through a double, so no
// binary rounding gets in.
QVariant dinheiro(const Currency& c)
{
    return QVariant::fromValue(c);
}

// A double goes to the field codec as its shortest decimal text, so 4.599 is 4.599 and not
// the 4.5990000000000002 the binary value holds.
QVariant real(double d)
{
    return CFeTexto::DoubleMaisCurto(d);
}

// The test for "has a value" in the group rules below. Zero and negative amounts both count as
// absent.
bool positivo(const Currency& c)
{
    return c > Currency();
}

QString ocorrencias(int maximo)
{
    return QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") + QString::number(maximo);
}

} // namespace

TCFeW::TCFeW(TCFe& cfe) : CFe(cfe)
{
    // The layout's rule: decimals are rounded to the field's places, never alerted.
    Gerador.Opcoes.AlertarCasasExcedentes = false;
}

// For callers that want a plain number. The layout tests in this class compare raw() instead,
// because 0.08 has no exact double while 800 is exact.
double TCFeW::versao() const
{
    return CFe.infCFe.versaoDadosEnt.toDouble();
}

// completa and vazia are not opposites: a partly filled signature is neither. For such a signature
// both taSomenteSeAssinada and taSomenteParaNaoAssinada answer false, and just taSempre writes it.
bool TCFeW::DeveGerarAssinatura(TFiscTagAssinatura opcao, bool completa, bool vazia)
{
    switch (opcao) {
    case TFiscTagAssinatura::taSempre:
        return true;
    case TFiscTagAssinatura::taNunca:
        return false;
    case TFiscTagAssinatura::taSomenteSeAssinada:
        return completa;
    case TFiscTagAssinatura::taSomenteParaNaoAssinada:
        return vazia;
    }
    // Reached by a value outside the enum's named cases, which then means no signature.
    return false;
}

// Accepts a key with or without its prefix, as everything but digits is dropped first: "CFe3525"
// and "3525" both give "CFe3525". A key without digits gives empty text rather than a bare prefix.
// The Id attribute and the signature's URI both come from here, so they agree.
QString TCFeW::IdDocumento(const QString& id)
{
    const QString digitos = FiscTexto::SomenteDigitos(id);
    return digitos.isEmpty() ? QString() : QStringLiteral("CFe") + digitos;
}

// The name has the digits without the "CFe" prefix. With no key it is just "-cfe.xml".
QString TCFeW::ObterNomeArquivo() const
{
    return FiscTexto::SomenteDigitos(CFe.infCFe.ID) + QStringLiteral("-cfe.xml");
}

bool TCFeW::GerarXml(bool apenasTagsAplicacao)
{
    // Set before anything is written, because every group method asks completo() which form to
    // produce.
    ApenasTagsAplicacao = apenasTagsAplicacao;
    // The result depends on this list, so alerts of an earlier run must not remain in it.
    Gerador.ListaDeAlertas.clear();

    QString atributos;
    // The request carries versaoDadosEnt as its sole attribute; versao, versaoSB and Id belong to
    // the full document.
    if (completo())
        atributos += QStringLiteral(" versao=\"") + CFe.infCFe.versao.toString(2) + QLatin1Char('"');
    atributos += QStringLiteral(" versaoDadosEnt=\"") + CFe.infCFe.versaoDadosEnt.toString(2) + QLatin1Char('"');
    if (completo()) {
        // Padded to six digits, so 123 becomes "000123". A longer number is not cut.
        atributos += QStringLiteral(" versaoSB=\"") +
                     QString::number(CFe.infCFe.versaoSB).rightJustified(6, QLatin1Char('0')) + QLatin1Char('"');
        atributos += QStringLiteral(" Id=\"") + IdDocumento(CFe.infCFe.ID) + QLatin1Char('"');
    }

    // A name starting with a slash closes the group, so each opening needs its matching call, in
    // reverse order.
    Gerador.wGrupo(QStringLiteral("CFe"));
    Gerador.wGrupo(QStringLiteral("infCFe") + atributos, QStringLiteral("A01"));
    GerarIde();
    GerarEmit();
    GerarDest();
    GerarEntrega();
    GerarDet();
    GerarTotal();
    GerarPgto();
    GerarInfAdic();
    // From 0.08 (raw 800) the fiscal notes are written at document level; up to 0.07 GerarInfAdic
    // writes them inside its own group.
    if (CFe.infCFe.versaoDadosEnt.raw() >= 800) GerarObsFiscoDocumento();
    Gerador.wGrupo(QStringLiteral("/infCFe"));
    // Comes after infCFe is closed and before CFe is, which makes the signature a sibling of the
    // data it refers to.
    GerarAssinatura();
    Gerador.wGrupo(QStringLiteral("/CFe"));
    // False means that at least one alert was raised, not that the text is missing.
    return Gerador.ListaDeAlertas.isEmpty();
}

void TCFeW::GerarIde()
{
    const Tide& ide = CFe.ide;
    // This is the occurrence argument of wCampo: 1 for required, 0 for optional, -1 to leave the
    // field out. Fields below that do not use f, namely CNPJ, signAC and numeroCaixa, go into the
    // request as well.
    const int f = completo() ? 0 : -1; // full CF-e only
    Gerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    Gerador.wCampo(T::tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, f, ide.cUF);
    // A zero code counts as not filled in and is not checked against the table.
    if (completo() && ide.cUF != 0 && !FiscDFeUtil::ValidarCodigoUF(ide.cUF))
        Gerador.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), TDescricaoCampo(QString()),
                        TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
    Gerador.wCampo(T::tcInt, QStringLiteral("B03"), QStringLiteral("cNF"), 6, 6, f, ide.cNF);
    Gerador.wCampo(T::tcInt, QStringLiteral("B04"), QStringLiteral("mod"), 2, 2, f, ide.modelo);
    Gerador.wCampo(T::tcInt, QStringLiteral("B05"), QStringLiteral("nserieSAT"), 9, 9, f, ide.nserieSAT);
    Gerador.wCampo(T::tcInt, QStringLiteral("B06"), QStringLiteral("nCFe"), 6, 6, f, ide.nCFe);
    // Both fields get the same moment; the field type picks the date or the time part.
    Gerador.wCampo(T::tcDatCFe, QStringLiteral("B07"), QStringLiteral("dEmi"), 8, 8, f, ide.Emissao.Valor());
    Gerador.wCampo(T::tcHorCFe, QStringLiteral("B08"), QStringLiteral("hEmi"), 6, 6, f, ide.Emissao.Valor());
    Gerador.wCampo(T::tcInt, QStringLiteral("B09"), QStringLiteral("cDV"), 1, 1, f, ide.cDV);
    Gerador.wCampo(T::tcStr, QStringLiteral("B10"), QStringLiteral("tpAmb"), 1, 1, f,
                   pcnConversao::TpAmbToStr(ide.tpAmb));
    Gerador.wCampoCNPJCPF(QStringLiteral("B11"), QStringLiteral("B11"), ide.CNPJ);
    Gerador.wCampo(T::tcStr, QStringLiteral("B12"), QStringLiteral("signAC"), 1, 344, 1, ide.signAC);
    Gerador.wCampo(T::tcStr, QStringLiteral("B13"), QStringLiteral("assinaturaQRCODE"), 344, 344, f,
                   ide.assinaturaQRCODE);
    Gerador.wCampo(T::tcInt, QStringLiteral("B14"), QStringLiteral("numeroCaixa"), 3, 3, 1, ide.numeroCaixa);
    Gerador.wGrupo(QStringLiteral("/ide"));
}

void TCFeW::GerarEmit()
{
    const TEmit& e = CFe.Emit;
    Gerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    Gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJ);
    // Name and address are part of the full document alone; the request identifies the emitter by
    // its numbers.
    if (completo()) {
        Gerador.wCampo(T::tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 1, 60, 0, e.xNome);
        Gerador.wCampo(T::tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, e.xFant);
        const TenderEmit& end = e.EnderEmit;
        Gerador.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
        Gerador.wCampo(T::tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, 0, end.xLgr);
        Gerador.wCampo(T::tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, 0,
                       FiscDFeUtil::ExecutarAjusteTagNro(Opcoes.AjustarTagNro, end.nro));
        Gerador.wCampo(T::tcStr, QStringLiteral("C08"), QStringLiteral("xCpl"), 1, 60, 0, end.xCpl);
        Gerador.wCampo(T::tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, 0, end.xBairro);
        Gerador.wCampo(T::tcStr, QStringLiteral("C10"), QStringLiteral("xMun"), 2, 60, 0, end.xMun);
        Gerador.wCampo(T::tcInt, QStringLiteral("C11"), QStringLiteral("CEP"), 8, 8, 0, end.CEP);
        Gerador.wGrupo(QStringLiteral("/enderEmit"));
    }
    // Punctuation is dropped before the length is checked, so "12.345-6" counts as six characters.
    Gerador.wCampo(T::tcStr, QStringLiteral("C12"), QStringLiteral("IE"), 2, 14, 1, FiscTexto::SomenteDigitos(e.IE));
    // The municipal registration also governs cRegTribISSQN below: without IM that code is left
    // out even when it is set.
    const bool temIM = !e.IM.trimmed().isEmpty();
    if (temIM) Gerador.wCampo(T::tcStr, QStringLiteral("C13"), QStringLiteral("IM"), 1, 15, 1, e.IM);
    // Left out of the request, yet GerarDet still uses cRegTrib to choose the tax group there, so
    // it must be set for both forms.
    if (completo())
        Gerador.wCampo(T::tcStr, QStringLiteral("C14"), QStringLiteral("cRegTrib"), 1, 1, 1,
                       pcnConversao::RegTribToStr(e.cRegTrib));
    if (temIM && e.cRegTribISSQN != TRegTribISSQN::RTISSNenhum)
        Gerador.wCampo(T::tcStr, QStringLiteral("C15"), QStringLiteral("cRegTribISSQN"), 1, 1, 1,
                       pcnConversao::RegTribISSQNToStr(e.cRegTribISSQN));
    Gerador.wCampo(T::tcStr, QStringLiteral("C16"), QStringLiteral("indRatISSQN"), 1, 1, 1,
                   pcnConversao::indRatISSQNToStr(e.indRatISSQN));
    Gerador.wGrupo(QStringLiteral("/emit"));
}

void TCFeW::GerarDest()
{
    // The group is opened even without a buyer, unlike entrega, which disappears when it has no
    // data.
    Gerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    Gerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), CFe.Dest.CNPJCPF, false, true);
    Gerador.wCampo(T::tcStr, QStringLiteral("E04"), QStringLiteral("xNome"), 1, 60, 0, CFe.Dest.xNome);
    Gerador.wGrupo(QStringLiteral("/dest"));
}

void TCFeW::GerarEntrega()
{
    const TEntrega& e = CFe.Entrega;
    if (!e.Preenchida()) return;
    Gerador.wGrupo(QStringLiteral("entrega"), QStringLiteral("G01"));
    Gerador.wCampo(T::tcStr, QStringLiteral("G02"), QStringLiteral("xLgr"), 2, 60, 1, e.xLgr);
    Gerador.wCampo(T::tcStr, QStringLiteral("G03"), QStringLiteral("nro"), 1, 60, 1,
                   FiscDFeUtil::ExecutarAjusteTagNro(Opcoes.AjustarTagNro, e.nro));
    Gerador.wCampo(T::tcStr, QStringLiteral("G04"), QStringLiteral("xCpl"), 1, 60, 0, e.xCpl);
    Gerador.wCampo(T::tcStr, QStringLiteral("G05"), QStringLiteral("xBairro"), 1, 60, 1, e.xBairro);
    Gerador.wCampo(T::tcStr, QStringLiteral("G06"), QStringLiteral("xMun"), 2, 60, 1, e.xMun);
    Gerador.wCampo(T::tcStr, QStringLiteral("G07"), QStringLiteral("UF"), 2, 2, 1, e.UF);
    // An invalid state adds an alert; the field above has been written all the same.
    if (!FiscDFeUtil::ValidarUF(e.UF))
        Gerador.wAlerta(QStringLiteral("G07"), QStringLiteral("UF"), TDescricaoCampo(QString()),
                        TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
    Gerador.wGrupo(QStringLiteral("/entrega"));
}

void TCFeW::GerarDet()
{
    // Amounts marked f or fo are absent from the request and appear in the full document, as
    // required or optional fields.
    const int f = completo() ? 1 : -1;  // required, full CF-e only
    const int fo = completo() ? 0 : -1; // optional, full CF-e only
    // The raw value is scaled by 10000, so 0.08 is 800 and 0.10 is 1000.
    const bool v08 = CFe.infCFe.versaoDadosEnt.raw() >= 800;
    const bool v10 = CFe.infCFe.versaoDadosEnt.raw() >= 1000;
    // The regime belongs to the emitter, so all items of one document follow the same branch, CST
    // or CSOSN.
    const bool normal = CFe.Emit.cRegTrib == TRegTrib::RTRegimeNormal;

    for (int i = 0; i < CFe.Det.Count(); ++i) {
        // Not const, because the rounding rule worked out below is stored back in the item. Any
        // indRegra set by the caller is replaced; EhCombustivel is the field to set.
        TDetCollectionItem& det = CFe.Det[i];
        TProd& p = det.Prod;
        const TImposto& imp = det.Imposto;
        Gerador.wGrupo(QStringLiteral("det nItem=\"") + QString::number(det.nItem) + QLatin1Char('"'),
                       QStringLiteral("H01"));

        // prod
        p.indRegra = p.EhCombustivel ? TindRegra::irTruncamento : TindRegra::irArredondamento;
        Gerador.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
        Gerador.wCampo(T::tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, p.cProd);
        // From 0.10 the barcode is required, so a blank one is replaced by "SEM GTIN", whose eight
        // characters just meet the minimum length. Older layouts keep the blank and treat the
        // field as optional. The item itself is not changed.
        const QString cEAN = v10 && p.cEAN.trimmed().isEmpty() ? QStringLiteral("SEM GTIN") : p.cEAN;
        Gerador.wCampo(T::tcStr, QStringLiteral("I03"), QStringLiteral("cEAN"), 8, 14, v10 ? 1 : 0, cEAN);
        Gerador.wCampo(T::tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1, p.xProd);
        Gerador.wCampo(T::tcStr, QStringLiteral("I05"), QStringLiteral("NCM"), 2, 8, v10 ? 1 : 0, p.NCM);
        if (v08) Gerador.wCampo(T::tcStr, QStringLiteral("I05w"), QStringLiteral("CEST"), 7, 7, 0, p.CEST);
        // Keeps digits only, so "5.102" is written as "5102" and fits the four places.
        Gerador.wCampo(T::tcEsp, QStringLiteral("I06"), QStringLiteral("CFOP"), 4, 4, 1,
                       FiscTexto::SomenteDigitos(p.CFOP));
        Gerador.wCampo(T::tcStr, QStringLiteral("I07"), QStringLiteral("uCom"), 1, 6, 1, p.uCom);
        Gerador.wCampo(T::tcDe4, QStringLiteral("I08"), QStringLiteral("qCom"), 5, 15, 1, real(p.qCom));
        // Fuel prices have three decimals and others two: 4.599 stays 4.599 for fuel and is
        // rounded to 4.60 otherwise.
        Gerador.wCampo(p.EhCombustivel ? T::tcDe3 : T::tcDe2, QStringLiteral("I09"), QStringLiteral("vUnCom"), 3, 15,
                       1, real(p.vUnCom));
        Gerador.wCampo(T::tcDe2, QStringLiteral("I10"), QStringLiteral("vProd"), 3, 15, f, dinheiro(p.vProd));
        Gerador.wCampo(T::tcStr, QStringLiteral("I11"), QStringLiteral("indRegra"), 1, 1, 1,
                       pcnConversao::indRegraToStr(p.indRegra));
        Gerador.wCampo(T::tcDe2, QStringLiteral("I12"), QStringLiteral("vDesc"), 3, 15, 0, dinheiro(p.vDesc));
        Gerador.wCampo(T::tcDe2, QStringLiteral("I13"), QStringLiteral("vOutro"), 3, 15, 0, dinheiro(p.vOutro));
        Gerador.wCampo(T::tcDe2, QStringLiteral("I14"), QStringLiteral("vItem"), 3, 15, f, dinheiro(p.vItem));
        Gerador.wCampo(T::tcDe2, QStringLiteral("I15"), QStringLiteral("vRatDesc"), 3, 15, fo, dinheiro(p.vRatDesc));
        Gerador.wCampo(T::tcDe2, QStringLiteral("I16"), QStringLiteral("vRatAcr"), 3, 15, fo, dinheiro(p.vRatAcr));
        // The nth note's name goes into the tag as an attribute and its text into a field. Nothing
        // here limits the number of notes.
        for (int j = 0; j < p.obsFiscoDet.Count(); ++j) {
            const TobsFiscoDetCollectionItem& o = p.obsFiscoDet[j];
            Gerador.wGrupo(QStringLiteral("obsFiscoDet xCampoDet=\"") + o.xCampoDet + QLatin1Char('"'),
                           QStringLiteral("I18"));
            Gerador.wCampo(T::tcStr, QStringLiteral("I19"), QStringLiteral("xTextoDet"), 1, 60, 1, o.xTextoDet);
            Gerador.wGrupo(QStringLiteral("/obsFiscoDet"));
        }
        // cANP came with 0.10, so older layouts leave it out even when it is filled in.
        if (v10) Gerador.wCampo(T::tcInt, QStringLiteral("I20"), QStringLiteral("cANP"), 9, 9, 0, p.cANP);
        Gerador.wGrupo(QStringLiteral("/prod"));

        // imposto
        Gerador.wGrupo(QStringLiteral("imposto"), QStringLiteral("M01"));
        Gerador.wCampo(T::tcDe2, QStringLiteral("M02"), QStringLiteral("vItem12741"), 3, 15, 0,
                       dinheiro(imp.vItem12741));
        // cNatOp decides between goods and services, and the two groups exclude each other. With 0
        // the item gets ICMS; a service item needs 1 or more, or its ISSQN data is not written.
        if (imp.ISSQN.cNatOp < 1) {
            const TICMS& icms = imp.ICMS;
            Gerador.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
            // Shared by the CST and CSOSN branches, and called after the inner group is opened so
            // that the field lands inside it.
            auto origem = [&] {
                Gerador.wCampo(T::tcStr, QStringLiteral("N06"), QStringLiteral("Orig"), 1, 1, 1,
                               pcnConversao::OrigToStr(icms.orig));
            };
            // The rate goes into both forms, while the amount vICMS uses f and is left out of the
            // request.
            auto aliquota = [&] {
                Gerador.wCampo(T::tcDe2, QStringLiteral("N08"), QStringLiteral("pICMS"), 3, 5, 1, dinheiro(icms.pICMS));
                Gerador.wCampo(T::tcDe2, QStringLiteral("N09"), QStringLiteral("vICMS"), 3, 15, f, dinheiro(icms.vICMS));
            };
            if (!normal) {
                using S = TCSOSNIcms;
                // These four codes carry no rate and share the ICMSSN102 group; 900 has its own
                // group with rate and amount. The exact code is still written in the CSOSN field,
                // so the group name alone does not tell them apart.
                const bool sn102 = icms.CSOSN == S::csosn102 || icms.CSOSN == S::csosn300 ||
                                   icms.CSOSN == S::csosn400 || icms.CSOSN == S::csosn500;
                if (sn102 || icms.CSOSN == S::csosn900) {
                    const QString g = sn102 ? QStringLiteral("ICMSSN102") : QStringLiteral("ICMSSN900");
                    Gerador.wGrupo(g, sn102 ? QStringLiteral("N04") : QStringLiteral("N05"));
                    origem();
                    Gerador.wCampo(T::tcStr, QStringLiteral("N10"), QStringLiteral("CSOSN"), 3, 3, 1,
                                   pcnConversao::CSOSNIcmsToStr(icms.CSOSN));
                    if (!sn102) aliquota();
                    Gerador.wGrupo(QLatin1Char('/') + g);
                }
            } else {
                using C = TCSTIcms;
                const C c = icms.CST;
                // The codes are split by whether a rate goes with them: those in g00 are written
                // with pICMS, those in g40 with origin and CST alone. A new code must be added to
                // one of the lists to get an inner group.
                const bool g00 = c == C::cst00 || c == C::cst20 || c == C::cst90 || c == C::cst01 || c == C::cst12 ||
                                 c == C::cst13 || c == C::cst14 || c == C::cst21 || c == C::cst72 || c == C::cst73 ||
                                 c == C::cst74;
                const bool g40 = c == C::cst30 || c == C::cst40 || c == C::cst41 || c == C::cst50 || c == C::cst60 ||
                                 c == C::cst61;
                if (g00 || g40) {
                    const QString g = g00 ? QStringLiteral("ICMS00") : QStringLiteral("ICMS40");
                    Gerador.wGrupo(g, g00 ? QStringLiteral("N02") : QStringLiteral("N03"));
                    origem();
                    Gerador.wCampo(T::tcStr, QStringLiteral("N07"), QStringLiteral("CST"), 2, 2, 1,
                                   pcnConversao::CSTICMSToStr(c));
                    if (g00) aliquota();
                    Gerador.wGrupo(QLatin1Char('/') + g);
                }
            }
            Gerador.wGrupo(QStringLiteral("/ICMS"));
        } else {
            const TISSQN& iss = imp.ISSQN;
            // A service item with none of these amounts above zero gets no ISSQN group. Once the
            // group is written, vDeducISSQN and vAliq are required even at zero.
            if (positivo(iss.vDeducISSQN) || positivo(iss.vBC) || positivo(iss.vAliq) || positivo(iss.vISSQN)) {
                Gerador.wGrupo(QStringLiteral("ISSQN"), QStringLiteral("U01"));
                Gerador.wCampo(T::tcDe2, QStringLiteral("U02"), QStringLiteral("vDeducISSQN"), 3, 15, 1,
                               dinheiro(iss.vDeducISSQN));
                Gerador.wCampo(T::tcDe2, QStringLiteral("U03"), QStringLiteral("vBC"), 3, 15, f, dinheiro(iss.vBC));
                Gerador.wCampo(T::tcDe2, QStringLiteral("U04"), QStringLiteral("vAliq"), 5, 5, 1, dinheiro(iss.vAliq));
                Gerador.wCampo(T::tcDe2, QStringLiteral("U05"), QStringLiteral("vISSQN"), 3, 15, f,
                               dinheiro(iss.vISSQN));
                Gerador.wCampo(T::tcInt, QStringLiteral("U06"), QStringLiteral("cMunFG"), 7, 7, 0, iss.cMunFG);
                // As with cUF, zero means not filled in and raises no alert.
                if (iss.cMunFG != 0 && !FiscDFeUtil::ValidarMunicipio(iss.cMunFG))
                    Gerador.wAlerta(QStringLiteral("U06"), QStringLiteral("cMunFG"), TDescricaoCampo(QString()),
                                    TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
                Gerador.wCampo(T::tcStr, QStringLiteral("U07"), QStringLiteral("cListServ"), 5, 5, 0, iss.cListServ);
                // The check is optional and skips a blank code. The table is searched by number,
                // so "14.01" is looked up as 1401 while the field keeps the dot.
                if (Opcoes.ValidarListaServicos && !iss.cListServ.trimmed().isEmpty() &&
                    !FiscDFeUtil::ValidarCListServ(FiscTexto::SomenteDigitos(iss.cListServ).toInt()))
                    Gerador.wAlerta(QStringLiteral("U07"), QStringLiteral("cListServ"), TDescricaoCampo(QString()),
                                    TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
                Gerador.wCampo(T::tcStr, QStringLiteral("U08"), QStringLiteral("cServTribMun"), 20, 20, 0,
                               iss.cServTribMun);
                Gerador.wCampo(T::tcInt, QStringLiteral("U09"), QStringLiteral("cNatOp"), 2, 2, 1, iss.cNatOp);
                Gerador.wCampo(T::tcStr, QStringLiteral("U10"), QStringLiteral("indIncFisc"), 1, 1, 1,
                               pcnConversao::indIncentivoToStr(iss.indIncFisc));
                Gerador.wGrupo(QStringLiteral("/ISSQN"));
            }
        }

        // PIS and COFINS share their groups' rules; only the names differ.
        struct Contribuicao
        {
            // These are names, not amounts: letra starts the field ids, so Q gives Q07 and S gives
            // S07, while aliquota and valor are the elements for p and v, such as pPIS and vPIS.
            QString nome, letra, aliquota, valor;
            // Held as a number so that the branches below can test ranges.
            int cst;
            // The order matters, as the calls below fill the struct by position. These five have
            // the same type, so a swapped pair would still compile.
            Currency vBC, p, v, qBCProd, vAliqProd;
        };
        // Opens the outer group, picks one inner group by CST, and closes both. It uses f from the
        // enclosing method, so the amount is written in the full document alone.
        auto grupoContribuicao = [&](const Contribuicao& c) {
            const QString L = c.letra;
            Gerador.wGrupo(c.nome, L + QStringLiteral("01"));
            auto cst = [&] {
                // The number regains its leading zero here: 1 is written as "01".
                Gerador.wCampo(T::tcStr, L + QStringLiteral("07"), QStringLiteral("CST"), 2, 2, 1,
                               QString::number(c.cst).rightJustified(2, QLatin1Char('0')));
            };
            // True when a percentage basis and a quantity basis are both filled in, for example
            // vBC 100.00 with qBCProd 2. It matters just for codes from 50 up, where either basis
            // is possible.
            const bool conflito = (positivo(c.vBC) || positivo(c.p)) && positivo(c.vAliqProd + c.qBCProd);
            // Stays empty when the code fits no branch, such as 0 or 10 to 48. The outer group is
            // then written without an inner one.
            QString g;
            if (c.cst == 1 || c.cst == 2 || c.cst == 5) {
                g = c.nome + QStringLiteral("Aliq");
                Gerador.wGrupo(g, L + QStringLiteral("02"));
                cst();
                Gerador.wCampo(T::tcDe2, L + QStringLiteral("08"), QStringLiteral("vBC"), 3, 15, 1, dinheiro(c.vBC));
                Gerador.wCampo(T::tcDe4, L + QStringLiteral("09"), c.aliquota, 5, 5, 1, dinheiro(c.p));
                // The minimum length depends on the tax: 1 for PIS (letter Q) and 3 for COFINS.
                // The same kind of test sets the minimum of qBCProd in the next branch.
                Gerador.wCampo(T::tcDe2, L + QStringLiteral("10"), c.valor, c.letra == QLatin1String("Q") ? 1 : 3, 15,
                               f, dinheiro(c.v));
            } else if (c.cst == 3) {
                g = c.nome + QStringLiteral("Qtde");
                Gerador.wGrupo(g, L + QStringLiteral("03"));
                cst();
                Gerador.wCampo(T::tcDe4, L + QStringLiteral("11"), QStringLiteral("qBCProd"), c.letra == QLatin1String("Q") ? 1 : 5,
                               16, 1, dinheiro(c.qBCProd));
                Gerador.wCampo(T::tcDe4, L + QStringLiteral("12"), QStringLiteral("vAliqProd"), 5, 15, 1,
                               dinheiro(c.vAliqProd));
                Gerador.wCampo(T::tcDe2, L + QStringLiteral("10"), c.valor, 3, 15, f, dinheiro(c.v));
            } else if (c.cst == 4 || (c.cst >= 6 && c.cst <= 9)) {
                g = c.nome + QStringLiteral("NT");
                Gerador.wGrupo(g, L + QStringLiteral("04"));
                cst();
            } else if (c.cst == 49) {
                g = c.nome + QStringLiteral("SN");
                Gerador.wGrupo(g, L + QStringLiteral("05"));
                cst();
            } else if (c.cst >= 50) {
                g = c.nome + QStringLiteral("Outr");
                Gerador.wGrupo(g, L + QStringLiteral("06"));
                cst();
                // The alert makes GerarXml return false, but writing goes on with the quantity
                // pair, which the next test prefers.
                if (conflito)
                    Gerador.wAlerta(L + QStringLiteral("06"), c.nome + QStringLiteral("Outr"), TDescricaoCampo(c.nome),
                                    TMensagemAlerta(QStringLiteral("As TAG <vBC> e <") + c.aliquota +
                                                    QStringLiteral("> não podem ser informadas em conjunto com as TAG "
                                                                   "<qBCProd> e <vAliqProd>")));
                // One pair is written, never both. With nothing filled in the percentage pair is
                // chosen and goes out as zeros, because its fields are required.
                if (positivo(c.vAliqProd + c.qBCProd)) {
                    Gerador.wCampo(T::tcDe4, L + QStringLiteral("11"), QStringLiteral("qBCProd"), 5, 16, 1,
                                   dinheiro(c.qBCProd));
                    Gerador.wCampo(T::tcDe4, L + QStringLiteral("12"), QStringLiteral("vAliqProd"), 5, 15, 1,
                                   dinheiro(c.vAliqProd));
                } else {
                    Gerador.wCampo(T::tcDe2, L + QStringLiteral("08"), QStringLiteral("vBC"), 3, 15, 1,
                                   dinheiro(c.vBC));
                    Gerador.wCampo(T::tcDe4, L + QStringLiteral("09"), c.aliquota, 5, 5, 1, dinheiro(c.p));
                }
                Gerador.wCampo(T::tcDe2, L + QStringLiteral("10"), c.valor, 3, 15, f, dinheiro(c.v));
            }
            // Closes the inner group if one was opened, using the name kept in g.
            if (!g.isEmpty()) Gerador.wGrupo(QLatin1Char('/') + g);
            Gerador.wGrupo(QLatin1Char('/') + c.nome);
        };
        // The ST groups: written only when a value is above zero; PISST's vPIS is required,
        // COFINSST's vCOFINS optional.
        auto grupoST = [&](const QString& nome, const QString& letra, const QString& aliquota, const QString& valor,
                           int minQtde, const Currency& vBC, const Currency& pAliq, const Currency& qBCProd,
                           const Currency& vAliqProd, const Currency& v, bool valorObrigatorio) {
            if (!(positivo(vBC) || positivo(pAliq) || positivo(qBCProd) || positivo(vAliqProd) || positivo(v)))
                return;
            Gerador.wGrupo(nome, letra + QStringLiteral("01"));
            // The same preference for quantities as in the codes from 50 up, but without an alert
            // when both pairs are filled in, and with optional fields.
            if (positivo(vAliqProd + qBCProd)) {
                Gerador.wCampo(T::tcDe4, letra + QStringLiteral("04"), QStringLiteral("qBCProd"), minQtde, 16, 0,
                               dinheiro(qBCProd));
                Gerador.wCampo(T::tcDe4, letra + QStringLiteral("05"), QStringLiteral("vAliqProd"), minQtde, 15, 0,
                               dinheiro(vAliqProd));
            } else {
                Gerador.wCampo(T::tcDe2, letra + QStringLiteral("02"), QStringLiteral("vBC"), 3, 15, 0, dinheiro(vBC));
                Gerador.wCampo(T::tcDe4, letra + QStringLiteral("03"), aliquota, 5, 5, 0, dinheiro(pAliq));
            }
            // valorObrigatorio sets both the minimum length and the occurrence: PISST passes true
            // and gets 3 and required, COFINSST passes false and gets 1 and optional. In the
            // request the amount is left out for both.
            Gerador.wCampo(T::tcDe2, letra + QStringLiteral("06"), valor, valorObrigatorio ? 3 : 1, 15,
                           completo() ? (valorObrigatorio ? 1 : 0) : -1, dinheiro(v));
            Gerador.wGrupo(QLatin1Char('/') + nome);
        };

        // The amounts follow the order of the struct: base, rate, amount, quantity, rate per unit.
        grupoContribuicao({QStringLiteral("PIS"), QStringLiteral("Q"), QStringLiteral("pPIS"), QStringLiteral("vPIS"),
                           pcnConversao::CSTPISToStr(imp.PIS.CST).toInt(), imp.PIS.vBC, imp.PIS.pPIS, imp.PIS.vPIS, imp.PIS.qBCProd,
                           imp.PIS.vAliqProd});
        // Here the order differs from the struct: the amount comes last, after the quantity pair.
        // The 5 is the minimum length of the two quantity fields; COFINSST passes 4.
        grupoST(QStringLiteral("PISST"), QStringLiteral("R"), QStringLiteral("pPIS"), QStringLiteral("vPIS"), 5,
                imp.PISST.vBc, imp.PISST.pPis, imp.PISST.qBCProd, imp.PISST.vAliqProd, imp.PISST.vPIS, true);
        grupoContribuicao({QStringLiteral("COFINS"), QStringLiteral("S"), QStringLiteral("pCOFINS"),
                           QStringLiteral("vCOFINS"), pcnConversao::CSTCOFINSToStr(imp.COFINS.CST).toInt(), imp.COFINS.vBC,
                           imp.COFINS.pCOFINS, imp.COFINS.vCOFINS, imp.COFINS.qBCProd, imp.COFINS.vAliqProd});
        grupoST(QStringLiteral("COFINSST"), QStringLiteral("T"), QStringLiteral("pCOFINS"), QStringLiteral("vCOFINS"), 4,
                imp.COFINSST.vBC, imp.COFINSST.pCOFINS, imp.COFINSST.qBCProd, imp.COFINSST.vAliqProd,
                imp.COFINSST.vCOFINS, false);
        Gerador.wGrupo(QStringLiteral("/imposto"));

        // Written after the tax group although it describes the product, as its id V01 places it
        // behind the M to U fields.
        Gerador.wCampo(T::tcStr, QStringLiteral("V01"), QStringLiteral("infAdProd"), 1, 500, 0, det.infAdProd);
        Gerador.wGrupo(QStringLiteral("/det"));
    }
    // One alert for the whole list: 500 items pass and 501 raise it, with every item already
    // written.
    if (CFe.Det.Count() > kMaxItens)
        Gerador.wAlerta(QStringLiteral("H02"), QStringLiteral("det"), TDescricaoCampo(QStringLiteral("item")),
                        TMensagemAlerta(ocorrencias(kMaxItens)));
}

void TCFeW::GerarTotal()
{
    const TTotal& t = CFe.Total;
    Gerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    // The request keeps just the subtotal adjustment and vCFeLei12741 from this group; the sums
    // are part of the full document.
    if (completo()) {
        const TICMSTot& i = t.ICMSTot;
        // One amount above zero is enough to write the group, and then all eight fields go out,
        // zeros included. If none is above zero the whole group is left out.
        if (positivo(i.vICMS) || positivo(i.vProd) || positivo(i.vDesc) || positivo(i.vPIS) || positivo(i.vCOFINS) ||
            positivo(i.vPISST) || positivo(i.vCOFINSST) || positivo(i.vOutro)) {
            Gerador.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W03"), QStringLiteral("vICMS"), 3, 15, 1, dinheiro(i.vICMS));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W04"), QStringLiteral("vProd"), 3, 15, 1, dinheiro(i.vProd));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W05"), QStringLiteral("vDesc"), 3, 15, 1, dinheiro(i.vDesc));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W06"), QStringLiteral("vPIS"), 3, 15, 1, dinheiro(i.vPIS));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W07"), QStringLiteral("vCOFINS"), 3, 15, 1, dinheiro(i.vCOFINS));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W08"), QStringLiteral("vPISST"), 3, 15, 1, dinheiro(i.vPISST));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W09"), QStringLiteral("vCOFINSST"), 3, 15, 1,
                           dinheiro(i.vCOFINSST));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W10"), QStringLiteral("vOutro"), 3, 15, 1, dinheiro(i.vOutro));
            Gerador.wGrupo(QStringLiteral("/ICMSTot"));
        }
        // vCFe stands between the two subtotal groups, so the blocks cannot be merged or reordered
        // without changing the element order.
        Gerador.wCampo(T::tcDe2, QStringLiteral("W11"), QStringLiteral("vCFe"), 3, 15, 1, dinheiro(t.vCFe));
        const TISSQNtot& s = t.ISSQNtot;
        // The same rule as ICMSTot, applied to the service totals.
        if (positivo(s.vBC) || positivo(s.vISS) || positivo(s.vPIS) || positivo(s.vCOFINS) || positivo(s.vPISST) ||
            positivo(s.vCOFINSST)) {
            Gerador.wGrupo(QStringLiteral("ISSQNtot"), QStringLiteral("W12"));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W13"), QStringLiteral("vBC"), 3, 15, 1, dinheiro(s.vBC));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W14"), QStringLiteral("vISS"), 3, 15, 1, dinheiro(s.vISS));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W15"), QStringLiteral("vPIS"), 3, 15, 1, dinheiro(s.vPIS));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W16"), QStringLiteral("vCOFINS"), 3, 15, 1, dinheiro(s.vCOFINS));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W17"), QStringLiteral("vPISST"), 3, 15, 1, dinheiro(s.vPISST));
            Gerador.wCampo(T::tcDe2, QStringLiteral("W18"), QStringLiteral("vCOFINSST"), 3, 15, 1,
                           dinheiro(s.vCOFINSST));
            Gerador.wGrupo(QStringLiteral("/ISSQNtot"));
        }
    }
    const TDescAcrEntr& d = t.DescAcrEntr;
    // Written in both forms. The two fields are optional, so a discount can stand without a
    // surcharge.
    if (positivo(d.vDescSubtot) || positivo(d.vAcresSubtot)) {
        Gerador.wGrupo(QStringLiteral("DescAcrEntr"), QStringLiteral("W19"));
        Gerador.wCampo(T::tcDe2, QStringLiteral("W20"), QStringLiteral("vDescSubtot"), 3, 15, 0,
                       dinheiro(d.vDescSubtot));
        Gerador.wCampo(T::tcDe2, QStringLiteral("W21"), QStringLiteral("vAcresSubtot"), 3, 15, 0,
                       dinheiro(d.vAcresSubtot));
        Gerador.wGrupo(QStringLiteral("/DescAcrEntr"));
    }
    Gerador.wCampo(T::tcDe2, QStringLiteral("W22"), QStringLiteral("vCFeLei12741"), 3, 15, 1,
                   dinheiro(t.vCFeLei12741));
    Gerador.wGrupo(QStringLiteral("/total"));
}

void TCFeW::GerarPgto()
{
    const TMPCollection& pg = CFe.Pagto;
    Gerador.wGrupo(QStringLiteral("pgto"), QStringLiteral("WA01"));
    // Eleven payments raise the alert, and the loop below still writes them all.
    if (pg.Count() > kMaxPagamentos)
        Gerador.wAlerta(QStringLiteral("WA02"), QStringLiteral("MP"), TDescricaoCampo(QStringLiteral("pagamento")),
                        TMensagemAlerta(ocorrencias(kMaxPagamentos)));
    // The authorisation field cAut belongs to layouts from 0.09 (raw 900) on.
    const bool v09 = CFe.infCFe.versaoDadosEnt.raw() >= 900;
    for (int i = 0; i < pg.Count(); ++i) {
        const TMPCollectionItem& mp = pg[i];
        Gerador.wGrupo(QStringLiteral("MP"), QStringLiteral("WA02"));
        Gerador.wCampo(T::tcStr, QStringLiteral("WA03"), QStringLiteral("cMP"), 2, 2, 0,
                       pcnConversao::CodigoMPToStr(mp.cMP));
        Gerador.wCampo(T::tcDe2, QStringLiteral("WA04"), QStringLiteral("vMP"), 3, 15, 1, dinheiro(mp.vMP));
        Gerador.wCampo(T::tcInt, QStringLiteral("WA05"), QStringLiteral("cAdmC"), 3, 3, 0, mp.cAdmC);
        if (v09) Gerador.wCampo(T::tcStr, QStringLiteral("WA07"), QStringLiteral("cAut"), 1, 20, 0, mp.cAut);
        Gerador.wGrupo(QStringLiteral("/MP"));
    }
    // The change is a property of the payment list, not of one payment, and follows the last MP.
    // The request leaves it out.
    if (completo())
        Gerador.wCampo(T::tcDe2, QStringLiteral("WA06"), QStringLiteral("vTroco"), 3, 15, 1, dinheiro(pg.vTroco));
    Gerador.wGrupo(QStringLiteral("/pgto"));
}

// Serves both places where notes can stand. The caller supplies the ids for the count alert, the
// group and the text, so alerts point to the right spot in the layout.
void TCFeW::GerarObsFisco(TGerador& g, const QString& idContagem, const QString& idGrupo, const QString& idTexto,
                          const QList<QPair<QString, QString>>& notas)
{
    if (notas.size() > kMaxObs)
        g.wAlerta(idContagem, QStringLiteral("obsFisco"), TDescricaoCampo(QStringLiteral("obsFisco")),
                  TMensagemAlerta(ocorrencias(kMaxObs)));
    for (const auto& [campoBruto, texto] : notas) {
        // The name goes into the opening tag as an attribute and not through wCampo, so its length
        // and presence are checked by hand here. Spaces around it do not count: 20 characters pass
        // and 21 raise an alert. The note is written in either case.
        const QString campo = campoBruto.trimmed();
        if (campo.size() > 20)
            g.wAlerta(idGrupo, QStringLiteral("xCampo"), TDescricaoCampo(QStringLiteral("xCampo")),
                      TMensagemAlerta(QStringLiteral("Tamanho maior que o máximo permitido")));
        if (campo.isEmpty())
            g.wAlerta(idGrupo, QStringLiteral("xCampo"), TDescricaoCampo(QStringLiteral("xCampo")),
                      TMensagemAlerta(QStringLiteral("Nenhum valor informado")));
        g.wGrupo(QStringLiteral("obsFisco xCampo=\"") + campo + QLatin1Char('"'), idGrupo);
        g.wCampo(T::tcStr, idTexto, QStringLiteral("xTexto"), 1, 60, 1, texto);
        g.wGrupo(QStringLiteral("/obsFisco"));
    }
}

namespace {
// Copies the notes into plain pairs in list order, so GerarObsFisco needs no knowledge of the
// collection class.
QList<QPair<QString, QString>> notasDe(const TobsFiscoCollection& lista)
{
    QList<QPair<QString, QString>> r;
    for (int i = 0; i < lista.Count(); ++i) r.append({lista[i].xCampo, lista[i].xTexto});
    return r;
}
} // namespace

void TCFeW::GerarInfAdic()
{
    const TInfAdic& a = CFe.InfAdic;
    // Blank text and no notes mean no group at all.
    if (a.infCpl.trimmed().isEmpty() && a.obsFisco.isEmpty()) return;
    Gerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    // The option belongs to the generator shared by the whole document, so its value is saved here
    // and put back on both ways out, after an exception too. Otherwise later fields would keep
    // their extra spaces.
    const bool espacos = Gerador.Opcoes.RetirarEspacos;
    Gerador.Opcoes.RetirarEspacos = false; // infCpl keeps its spaces as typed
    try {
        Gerador.wCampo(T::tcStr, QStringLiteral("Z02"), QStringLiteral("infCpl"), 1, 5000, 0, a.infCpl);
    } catch (...) {
        Gerador.Opcoes.RetirarEspacos = espacos;
        throw;
    }
    Gerador.Opcoes.RetirarEspacos = espacos;
    // The counterpart of GerarObsFiscoDocumento: up to 0.07 the notes come from InfAdic and stand
    // here, with the Z ids.
    if (completo() && CFe.infCFe.versaoDadosEnt.raw() <= 700)
        GerarObsFisco(Gerador, QStringLiteral("Z03"), QStringLiteral("Z04"), QStringLiteral("Z05"),
                      notasDe(a.obsFisco));
    Gerador.wGrupo(QStringLiteral("/infAdic"));
}

void TCFeW::GerarObsFiscoDocumento()
{
    // Fiscal notes are not part of the request. The version test is made by GerarXml before the
    // call, not here.
    if (!completo()) return;
    GerarObsFisco(Gerador, QStringLiteral("ZA01"), QStringLiteral("ZA02"), QStringLiteral("ZA03"),
                  notasDe(CFe.obsFisco));
}

void TCFeW::GerarAssinatura()
{
    // Not const, because the URI is set in the document's own signature and stays there after the
    // run.
    TSignature& s = CFe.signature;
    if (!DeveGerarAssinatura(Opcoes.GerarTagAssinatura, s.Completa(), s.Vazia())) return;
    // Must be the same text as the Id attribute of infCFe, since it names the element that was
    // signed.
    s.URI = IdDocumento(CFe.infCFe.ID);
    // The signature has a generator of its own, so the indentation settings are copied over for
    // the two texts to match in layout.
    s.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    s.Gerador.Opcoes.TamanhoIdentacao = Gerador.Opcoes.TamanhoIdentacao;
    // The signature's alerts join the document's, which also makes GerarXml return false.
    if (!s.GerarXML()) Gerador.ListaDeAlertas << s.Gerador.ListaDeAlertas;
    // Added as finished text rather than field by field, and added even when alerts were raised.
    Gerador.wTexto(s.Gerador.ArquivoFormatoXML);
}
