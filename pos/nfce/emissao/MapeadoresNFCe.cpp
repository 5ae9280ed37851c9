/*
 * Fills the NFC-e document structure from a sale's own records: identification, issuer, recipient,
 * items with their taxes, totals, payments and closing texts. For each item MapearProduto comes
 * first, because the lot, fuel and IBS/CBS steps read the quantity it stores. The unit price it
 * returns goes into MapearCombustivel, and the CST that one returns goes into MapearICMS, which
 * lets it win over the line's own. The item steps add to a shared TAcumulados, so MapearTotais and
 * the CST 20 text of MapearInformacoesAdicionais are right only after the last item. Values arrive
 * already calculated on the receipt, apart from unit prices, fuel ICMS, relieved ICMS and IBS/CBS,
 * which are worked out here.
 */
#include "pos/nfce/emissao/MapeadoresNFCe.h"

#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"
#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"
#include "pos/sale/Venda.h"

#include <QLocale>

#include <array>
#include <cstdlib>

namespace uMapeadoresNFCe {

namespace {

const QString kSemGTIN = QStringLiteral("SEM GTIN");
// The ANP code that marks a fuel line as GLP. MapearCombustivel then has its own description,
// unit, rate and CST to fall back on.
constexpr int kANPGLP = 210203001;

// Spaces, parentheses, commas, hyphens, points and slashes removed.
QString semPontuacao(const QString& s)
{
    // Letters are kept as they are, so a document number containing letters comes through whole.
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c != u' ' && c != u'(' && c != u')' && c != u',' && c != u'-' && c != u'.' && c != u'/') r += c;
    return r;
}

// Letters and digits only, letters in upper case.
QString documentoLimpo(const QString& s)
{
    QString r;
    // isLetterOrNumber also accepts accented letters and digits of other scripts; the limit of 128
    // keeps plain ASCII only, so the callers' length test of 14 counts valid characters.
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c.toUpper();
    return r;
}

// True for an empty text as well, which DocumentoConsumidor relies on to give "no document" in
// both cases.
bool soZeros(const QString& digitos)
{
    for (QChar c : digitos)
        if (c != u'0') return false;
    return true;
}

// Text that is not a whole number, the empty text included, gives `padrao` instead of an error.
int inteiro(const QString& s, int padrao = 0)
{
    bool ok = false;
    const int i = s.trimmed().toInt(&ok);
    return ok ? i : padrao;
}

// Rounding of a four-place amount to `casas` places, a half to the even neighbour.
Currency arredondaPar(Currency v, int casas)
{
    // Currency counts in ten-thousandths, so `passo` is the size of the last kept place in that
    // unit: 100 for two places. With four places it is 1, there is no remainder and the value
    // comes back unchanged.
    int64_t passo = 1;
    for (int i = casas; i < 4; ++i) passo *= 10;
    const int64_t raw = v.raw();
    int64_t q = raw / passo;
    const int64_t r = raw % passo;
    const int64_t dobro = std::llabs(r) * 2;
    // The remainder is doubled so that the half can be tested in integers. At two places 1.2350
    // has q = 123 and lies exactly on the half; 123 is odd, so it becomes 1.24. 1.2450 has q =
    // 124, even, and stays 1.24. Division truncates toward zero, so a negative amount steps by -1,
    // away from zero.
    if (dobro > passo || (dobro == passo && (q % 2 != 0))) q += raw < 0 ? -1 : 1;
    return Currency::fromRaw(q * passo);
}

Currency naoNegativo(Currency v)
{
    return v < Currency() ? Currency() : v;
}

// Expects exactly two digits, without spaces. An unlisted code gives cstVazio; 02, 15 and 53 are
// not listed because they reach the document only through MapearCombustivel.
TCSTIcms cstNormal(const QString& par)
{
    static const std::array<std::pair<const char*, TCSTIcms>, 15> tabela{{
        {"00", TCSTIcms::cst00},
        {"10", TCSTIcms::cst10},
        {"20", TCSTIcms::cst20},
        {"30", TCSTIcms::cst30},
        {"40", TCSTIcms::cst40},
        {"41", TCSTIcms::cst41},
        {"45", TCSTIcms::cst45},
        {"50", TCSTIcms::cst50},
        {"51", TCSTIcms::cst51},
        {"60", TCSTIcms::cst60},
        {"61", TCSTIcms::cst61},
        {"70", TCSTIcms::cst70},
        {"80", TCSTIcms::cst80},
        {"81", TCSTIcms::cst81},
        {"90", TCSTIcms::cst90},
    }};
    for (const auto& [codigo, cst] : tabela)
        if (par == QLatin1String(codigo)) return cst;
    return TCSTIcms::cstVazio;
}

// Unlike cstNormal this trims the code first. An unlisted code gives csosnVazio.
TCSOSNIcms csosn(const QString& codigo)
{
    static const std::array<std::pair<const char*, TCSOSNIcms>, 10> tabela{{
        {"101", TCSOSNIcms::csosn101},
        {"102", TCSOSNIcms::csosn102},
        {"103", TCSOSNIcms::csosn103},
        {"201", TCSOSNIcms::csosn201},
        {"202", TCSOSNIcms::csosn202},
        {"203", TCSOSNIcms::csosn203},
        {"300", TCSOSNIcms::csosn300},
        {"400", TCSOSNIcms::csosn400},
        {"500", TCSOSNIcms::csosn500},
        {"900", TCSOSNIcms::csosn900},
    }};
    const QString c = codigo.trimmed();
    for (const auto& [texto, v] : tabela)
        if (c == QLatin1String(texto)) return v;
    return TCSOSNIcms::csosnVazio;
}

// PIS and COFINS situations the receipt accepts (01 to 09, 49, 99; anything else 01). The two
// enumerations share their order, so the index serves both.
int indicePisCofins(const QString& codigo)
{
    static const std::array<const char*, 11> tabela{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "99"};
    // Paired with `tabela` by position, so a new code needs an entry in both arrays at the same
    // place. The numbers are positions in the enumeration, not codes: "49" is position 9 and "99"
    // is position 32.
    static const std::array<int, 11> indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 32};
    const QString c = codigo.trimmed();
    for (size_t i = 0; i < tabela.size(); ++i)
        if (c == QLatin1String(tabela[i])) return indices[i];
    return 0;
}

// Brazilian format for printed texts: 1234.5 with two places becomes "1.234,50". Not for values
// that are read back as numbers.
QString numeroBR(Currency v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', casas);
}

} // namespace

// --- Identification, issuer, recipient --------------------------------------------------------

void MapearIdentificacao(TIde& ide, const TCupom& cupom, const TParametros& par, const TEmpresa& emp, int nNF,
                         const QDateTime& momento, const QString& tipoEmissao)
{
    ide.cNF = cupom.CNF;
    ide.natOp = QStringLiteral("VENDA");
    ide.modelo = par.CFe ? 59 : 65;
    ide.serie = par.Serie;
    ide.nNF = nNF;
    ide.dEmi = momento;
    ide.tpNF = TTipoNFe::tnSaida;
    // Any text other than "ON" or "OFF" leaves tpEmis as the caller had it.
    if (tipoEmissao == QLatin1String("ON")) {
        ide.tpEmis = TFiscTipoEmissao::teNormal;
    } else if (tipoEmissao == QLatin1String("OFF")) {
        ide.tpEmis = TFiscTipoEmissao::teOffLine;
        // A contingency receipt has to carry its reason and the time the contingency began; here
        // that time is the moment of issue itself, the same as dEmi.
        ide.xJust = QStringLiteral("Problema com conexão de Internet");
        ide.dhCont = momento;
    }
    // Only 0 selects production. Every other value falls to homologation, so an unexpected setting
    // does not issue a receipt with fiscal value.
    ide.tpAmb = par.Ambiente == 0 ? TFiscTipoAmbiente::taProducao : TFiscTipoAmbiente::taHomologacao;
    ide.cUF = emp.IdUF;
    ide.cMunFG = emp.IdCidade;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.tpImp = TFiscTipoImpressao::tiNFCe;
    ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TpcnPresencaComprador::pcPresencial;
}

void MapearEmitente(TEmit& em, const TEmpresa& emp)
{
    em.CNPJCPF = semPontuacao(emp.CNPJ);
    em.IE = semPontuacao(emp.IE);
    em.xNome = emp.Razao;
    em.xFant = emp.Fantasia;
    em.IM = emp.IM;
    em.IEST.clear();
    // A regime outside 1 to 4 leaves em.CRT untouched. MapearICMS takes the regime as a number of
    // its own and then fills neither CST nor CSOSN from the line.
    switch (emp.Crt) {
    case 1:
        em.CRT = TpcnCRT::crtSimplesNacional;
        break;
    case 2:
        em.CRT = TpcnCRT::crtSimplesExcessoReceita;
        break;
    case 3:
        em.CRT = TpcnCRT::crtRegimeNormal;
        break;
    case 4:
        em.CRT = TpcnCRT::crtMEI;
        break;
    default:
        break;
    }
    em.EnderEmit.xLgr = emp.Endereco;
    em.EnderEmit.nro = emp.Numero;
    em.EnderEmit.xCpl = emp.Complemento;
    em.EnderEmit.xBairro = emp.Bairro;
    em.EnderEmit.cMun = emp.IdCidade;
    em.EnderEmit.xMun = emp.Cidade;
    em.EnderEmit.UF = emp.UF;
    em.EnderEmit.CEP = emp.CEP;
    em.EnderEmit.fone = emp.Fone;
    // 1058 is the country code of Brazil and goes together with the name below.
    em.EnderEmit.cPais = 1058;
    em.EnderEmit.xPais = QStringLiteral("BRASIL");
}

// A document typed as zeros counts as none: "000.000.000-00" becomes "00000000000" and then an
// empty text. Anything else is returned without punctuation; neither length nor check digits are
// tested here.
QString DocumentoConsumidor(const QString& cpfNota)
{
    const QString documento = semPontuacao(cpfNota.trimmed());
    return soZeros(documento) ? QString() : documento;
}

void MapearDestinatario(TDest& dest, const QString& cpfNota, bool avulso, const TPessoa& pessoa, const TEmpresa& emp)
{
    dest.CNPJCPF = DocumentoConsumidor(cpfNota);
    // A sale without a registered customer takes the city and state of the company, and a generic
    // name unless the person record brings one. Street, number and postal code are not set in this
    // branch.
    if (avulso) {
        dest.xNome = QStringLiteral("CONSUMIDOR FINAL");
        if (!pessoa.Razao.isEmpty()) dest.xNome = pessoa.Razao;
        dest.EnderDest.cMun = emp.IdCidade;
        dest.EnderDest.xMun = emp.Cidade;
        dest.EnderDest.UF = emp.UF;
    } else {
        dest.xNome = pessoa.Razao;
        dest.EnderDest.fone = semPontuacao(pessoa.Fone1);
        // The postal code is a number in the document: "60000-000" becomes 60000000, and an empty
        // or unreadable one becomes 0.
        dest.EnderDest.CEP = inteiro(semPontuacao(pessoa.CEP));
        dest.EnderDest.xLgr = pessoa.Endereco;
        dest.EnderDest.nro = pessoa.Numero;
        dest.EnderDest.xCpl.clear();
        dest.EnderDest.xBairro = pessoa.Bairro;
        dest.EnderDest.cMun = pessoa.CodMun;
        dest.EnderDest.xMun = pessoa.Municipio;
        dest.EnderDest.UF = pessoa.UF;
    }
    dest.EnderDest.cPais = 1058;
    dest.EnderDest.xPais = QStringLiteral("BRASIL");
    dest.ISUF.clear();
    // The recipient of this receipt is a final consumer, so it is declared a non-contributor in
    // both branches, even when the customer is registered.
    dest.indIEDest = TindIEDest::inNaoContribuinte;
}

// --- Items -------------------------------------------------------------------------------------

Currency MapearProduto(TProd& prod, const TLinha& linha, bool informarGtin)
{
    prod.nItem = linha.Item;
    prod.cProd = QString::number(linha.Produto);
    // The default holds unless the bar code passes every test below, so the field is never left
    // empty.
    prod.cEAN = kSemGTIN;
    const QString& barra = linha.CodBarra;
    // "777" is treated like a missing bar code.
    if (informarGtin && !barra.isEmpty() && barra != kSemGTIN && barra != QLatin1String("777")) {
        bool numerico = false;
        const qulonglong n = barra.toULongLong(&numerico);
        if (numerico) {
            // Short codes are filled with zeros on the left to 13 digits, so "78912345" becomes
            // "0000078912345". A 14-digit code stays as it is; a longer one, or one with letters,
            // keeps "SEM GTIN".
            const QString gtin = QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
            if (gtin.size() <= 14) prod.cEAN = gtin;
        }
    }
    prod.cEANTrib = prod.cEAN;
    prod.xProd = linha.Descricao.left(120);
    prod.NCM = linha.NCM;
    prod.EXTIPI.clear();
    prod.CFOP = linha.CFOP;
    prod.CEST = linha.CEST;
    prod.uCom = linha.Unidade;
    prod.qCom = linha.Qtd;
    prod.vProd = naoNegativo(linha.ValorItem.roundCents());
    // The price is derived back from the rounded line value, so that quantity times price agrees
    // with vProd: 10.00 for 3 units gives 3.3333. With no quantity there is nothing to divide by
    // and the registered price is used.
    const Currency vUnCom =
        prod.qCom > Currency() ? naoNegativo((prod.vProd / prod.qCom).roundTo(4)) : naoNegativo(linha.Preco.roundTo(4));
    prod.vUnCom = vUnCom.toDouble();
    prod.uTrib = prod.uCom;
    prod.qTrib = prod.qCom;
    // The taxable unit starts out equal to the commercial one. MapearCombustivel replaces unit,
    // quantity and price for fuels, so it must run after this method.
    prod.vUnTrib =
        prod.qTrib > Currency() ? naoNegativo((prod.vProd / prod.qTrib).roundTo(4)).toDouble() : linha.Preco.toDouble();
    prod.vFrete = Currency();
    prod.vSeg = Currency();
    prod.vDesc = linha.Desconto;
    prod.vOutro = linha.Outros;
    prod.cBenef = linha.Fiscal.CodBeneficio;
    // Returned as Currency because prod.vUnCom is a double; MapearCombustivel goes on calculating
    // with the decimal value.
    return vUnCom;
}

void MapearRastro(TProd& prod, const TLinha& linha)
{
    // A line without a lot number adds no tracking entry at all.
    if (!linha.Lote || linha.Lote->Numero.isEmpty()) return;
    TRastroCollectionItem& r = prod.rastro.New();
    r.nLote = linha.Lote->Numero.left(20);
    // The whole quantity of the line is assigned to its single lot.
    r.qLote = prod.qCom;
    if (linha.Lote->Fabricacao) r.dFab = QDateTime(*linha.Lote->Fabricacao, QTime(0, 0));
    if (linha.Lote->Validade) r.dVal = QDateTime(*linha.Lote->Validade, QTime(0, 0));
}

// Fills the fuel group, converts the line to its taxable unit and works out the single-phase ICMS,
// which is charged per unit of quantity and not on value. Returns the CST that MapearICMS must
// use; empty when the line is not a fuel, in which case nothing is written, or when it is a fuel
// without single-phase tax.
std::optional<TCSTIcms> MapearCombustivel(TDetCollectionItem& det, const TLinha& linha, Currency vUnCom,
                                          const QString& ufEmpresa, const QString& ufConsumo, TAcumulados& acc)
{
    const TProduto& p = linha.Fiscal;
    if (p.Combustivel.toUpper() != QLatin1String("S")) return std::nullopt;
    TProd& prod = det.Prod;
    TICMS& icms = det.Imposto.ICMS;
    TComb& comb = prod.comb;
    comb.cProdANP = p.ANP;
    const bool glp = comb.cProdANP == kANPGLP;
    comb.descANP = glp ? QStringLiteral("GLP") : p.Descricao;
    comb.UFcons = ufConsumo;
    comb.pGLP = p.GLP;
    comb.pGNn = p.GNn;
    comb.pGNi = p.GNi;
    comb.pBio = p.PBio;
    comb.vPart = p.PesoLiq;

    // A missing or negative factor means the taxable quantity equals the commercial one; it also
    // keeps a positive quantity from becoming zero.
    Currency fator = p.FatorConvTributavel;
    if (fator <= Currency()) fator = Currency::fromInt(1);
    QString uTrib = p.UnidadeTributavel;
    if (uTrib.isEmpty()) uTrib = glp ? QStringLiteral("KG") : prod.uCom;
    prod.uTrib = uTrib;
    prod.qTrib = arredondaPar(prod.qCom * fator, 4);
    // Spreads the same line value over the taxable quantity. Two cylinders at 100.00 with factor
    // 13 give 26 KG, and 200.00 / 26 = 7.6923 per KG.
    prod.vUnTrib =
        prod.qTrib > Currency() ? arredondaPar(vUnCom * prod.qCom / prod.qTrib, 4).toDouble() : vUnCom.toDouble();

    const Currency q = prod.qTrib;
    Currency a = p.AdRemIcmsRet;
    // A GLP product registered without a rate is taxed at 1.2571 per taxable unit; other fuels
    // keep the zero.
    if (a.isZero() && glp) a = Currency::fromRaw(12571);
    a = arredondaPar(a, 4);

    QString cst = p.CstIcms;
    cst = cst.remove(QLatin1Char('.')).trimmed();
    // The registered code may carry the origin digit in front: "0.61" becomes "061" and then "61".
    if (cst.size() > 2) cst = cst.right(2);
    std::optional<TCSTIcms> mono;
    if (cst == QLatin1String("02") || cst == QLatin1String("15")) {
        mono = cst == QLatin1String("02") ? TCSTIcms::cst02 : TCSTIcms::cst15;
        icms.qBCMono = q;
        icms.adRemICMS = a;
        // Quantity times rate, rounded to cents with the half to even: 26 x 1.2571 = 32.6846,
        // stored as 32.68. The accumulators add these rounded item values, so the total matches
        // the sum of the items.
        icms.vICMSMono = arredondaPar(q * a, 2);
        acc.qBCMono = arredondaPar(acc.qBCMono + q, 4);
        acc.vICMSMono = arredondaPar(acc.vICMSMono + icms.vICMSMono, 2);
        // CST 15 reports the same quantity and rate a second time as retained tax, so both pairs
        // of accumulators grow for this line.
        if (*mono == TCSTIcms::cst15) {
            icms.qBCMonoReten = q;
            icms.adRemICMSReten = a;
            icms.vICMSMonoReten = arredondaPar(q * a, 2);
            acc.qBCMonoReten = arredondaPar(acc.qBCMonoReten + q, 4);
            acc.vICMSMonoReten = arredondaPar(acc.vICMSMonoReten + icms.vICMSMonoReten, 2);
        }
    } else if (cst == QLatin1String("53")) {
        mono = TCSTIcms::cst53;
        icms.qBCMono = q;
        icms.adRemICMS = a;
        // With CST 53 a percentage of the tax is deferred. A tax of 32.68 with 50 percent deferred
        // gives 16.34 deferred and 16.34 due, and only the part due enters the totals.
        icms.vICMSMonoOp = arredondaPar(q * a, 2);
        icms.pDif = p.PercDifMono;
        icms.vICMSMonoDif = arredondaPar(icms.vICMSMonoOp * p.PercDifMono / Currency::fromInt(100), 2);
        icms.vICMSMono = icms.vICMSMonoOp - icms.vICMSMonoDif;
        acc.qBCMono = arredondaPar(acc.qBCMono + q, 4);
        acc.vICMSMono = arredondaPar(acc.vICMSMono + icms.vICMSMono, 2);
    } else if (cst == QLatin1String("61") || glp) {
        // GLP lands here with whatever other code it is registered under. Since 02, 15 and 53 are
        // tested first, a GLP product with one of those keeps it.
        mono = TCSTIcms::cst61;
        icms.qBCMonoRet = q;
        icms.adRemICMSRet = a;
        icms.vICMSMonoRet = arredondaPar(q * a, 2);
        acc.qBCMonoRet = arredondaPar(acc.qBCMonoRet + q, 4);
        acc.vICMSMonoRet = arredondaPar(acc.vICMSMonoRet + icms.vICMSMonoRet, 2);
    }
    // Natural gas parts call for an origin entry. A single one is made for 100 percent, in the
    // company's state, and it is marked imported as soon as there is any imported part.
    if (comb.pGNn > Currency() || comb.pGNi > Currency()) {
        TorigCombCollectionItem& o = comb.origComb.New();
        o.indImport = comb.pGNi > Currency() ? TindImport::iiImportado : TindImport::iiNacional;
        o.cUFOrig = pcnConversao::UFtoCUF(ufEmpresa);
        o.pOrig = Currency::fromInt(100);
    }
    if (mono) {
        det.infAdProd =
            QStringLiteral("ICMS monofasico sobre combustiveis (Convenio ICMS 199/2022). Qtd tributada (kg/L): ") +
            numeroBR(prod.qTrib, 4) + QStringLiteral(", adRem (R$/kg): ") + numeroBR(a, 4);
        // Within this method only CST 61 fills vICMSMonoRet, so its value decides between the
        // wording for tax withheld earlier and that for tax of this operation.
        if (icms.vICMSMonoRet.isZero())
            det.infAdProd += QStringLiteral(", ICMS monofasico: R$ ") + numeroBR(icms.vICMSMono, 2);
        else
            det.infAdProd += QStringLiteral(", ICMS retido anteriormente: R$ ") + numeroBR(icms.vICMSMonoRet, 2);
    }
    return mono;
}

void MapearICMS(TICMS& icms, const TLinha& linha, int crt, std::optional<TCSTIcms> cstCombustivel, TAcumulados& acc)
{
    const TProduto& p = linha.Fiscal;
    if (!p.CodBeneficio.isEmpty() && linha.AliqIcmsDesoneracao) {
        const Currency taxa = *linha.AliqIcmsDesoneracao / Currency::fromInt(100);
        // The registered reason is a position in the enumeration. One outside its range is
        // reported as mdiOutros instead of being cast to an invalid value.
        const int pos = p.MotivoDesoneracao;
        icms.motDesICMS = pos >= 0 && pos <= int(TpcnMotivoDesoneracaoICMS::mdiSolicitadoFisco)
                              ? TpcnMotivoDesoneracaoICMS(pos)
                              : TpcnMotivoDesoneracaoICMS::mdiOutros;
        // The line total is already net of the relieved tax, so the full price is rebuilt first:
        // 82.00 at 18 percent gives 82.00 / 0.82 = 100.00, and 18.00 relieved. A rate of 100
        // percent or more would divide by zero or less and is skipped.
        if (taxa < Currency::fromInt(1)) {
            icms.vICMSDeson = (linha.Total / (Currency::fromInt(1) - taxa) * taxa).roundCents();
            acc.vICMSDeson += icms.vICMSDeson;
        }
    }
    // An origin outside 1 to 8 is taken as national.
    icms.orig = p.Origem >= 1 && p.Origem <= 8 ? TOrigemMercadoria(p.Origem) : TOrigemMercadoria::oeNacional;
    if (crt == 2 || crt == 3) {
        // The line's CST has the origin digit first, so "020" gives "20".
        icms.CST = cstNormal(linha.CST.mid(1, 2));
        // Remembered for the whole receipt: a single such line is enough for the presumed credit
        // text.
        if (icms.CST == TCSTIcms::cst20) acc.temCst20 = true;
        icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
        icms.vBC = linha.BaseIcms;
        icms.pICMS = linha.AliqIcms;
        icms.vICMS = linha.ValorIcms;
        icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    } else if (crt == 1 || crt == 4) {
        // These regimes use a CSOSN, and no base, rate or ICMS value is written for the line.
        icms.CSOSN = csosn(linha.CSOSN);
        icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
        icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    }
    // Must stay last: it replaces the CST taken from the line, and it also sets one for the
    // regimes that otherwise only have a CSOSN.
    if (cstCombustivel) icms.CST = *cstCombustivel;
}

void MapearPisCofins(TImposto& imp, const TLinha& linha)
{
    imp.PIS.CST = TCSTPis(indicePisCofins(linha.CstPis));
    imp.PIS.vBC = linha.BasePis;
    imp.PIS.pPIS = linha.AliqPis;
    imp.PIS.vPIS = linha.ValorPis;
    imp.COFINS.CST = TCSTCofins(indicePisCofins(linha.CstCofins));
    imp.COFINS.vBC = linha.BaseCofins;
    imp.COFINS.pCOFINS = linha.AliqCofins;
    imp.COFINS.vCOFINS = linha.ValorCofins;
}

void MapearIBSCBS(TIBSCBS& ibs, const TProd& prod, Currency base, const TLinha& linha, Currency pIBS, Currency pCBS,
                  TAcumulados& acc)
{
    // A line without a tax class gets the general one, "000001".
    ibs.cClassTrib = linha.ClasseTributaria.isEmpty() ? QStringLiteral("000001") : linha.ClasseTributaria;
    const TCSTIBSCBS cst = linha.CstIbsCbs;
    ibs.CST = cst;
    // CST 620 is charged per quantity. It fills only the single-phase group and its own
    // accumulators and returns before the percentage calculation, so `base` is not used.
    if (cst == TCSTIBSCBS::cst620) {
        const TMonofasico m = linha.Monofasico.value_or(TMonofasico{});
        // QtdBC is the taxable quantity in one sold unit: 13 with 2 units sold gives 26. Without
        // it the sold quantity itself is taxed.
        const Currency q = m.QtdBC > Currency() ? m.QtdBC * prod.qCom : prod.qCom;
        const Currency adIBS = m.AdRemIbsUf + m.AdRemIbsMun;
        const Currency adCBS = m.AdRemCbs;
        const Currency vIBS = arredondaPar(q * adIBS, 2);
        const Currency vCBS = arredondaPar(q * adCBS, 2);
        // Retained tax goes to a group and accumulators of its own; the item totals
        // vTotIBSMonoItem and vTotCBSMonoItem are filled only for tax that is not retained.
        if (m.Retido) {
            TgMonoRet& g = ibs.gIBSCBSMono.gMonoRet;
            g.qBCMonoRet = q.toDouble();
            g.adRemIBSRet = adIBS.toDouble();
            g.adRemCBSRet = adCBS.toDouble();
            g.vIBSMonoRet = vIBS.toDouble();
            g.vCBSMonoRet = vCBS.toDouble();
            acc.vIBSMonoRet += vIBS;
            acc.vCBSMonoRet += vCBS;
        } else {
            TgMonoPadrao& g = ibs.gIBSCBSMono.gMonoPadrao;
            g.qBCMono = q.toDouble();
            g.adRemIBS = adIBS.toDouble();
            g.adRemCBS = adCBS.toDouble();
            g.vIBSMono = vIBS.toDouble();
            g.vCBSMono = vCBS.toDouble();
            ibs.gIBSCBSMono.vTotIBSMonoItem = vIBS.toDouble();
            ibs.gIBSCBSMono.vTotCBSMonoItem = vCBS.toDouble();
            acc.vIBSMono += vIBS;
            acc.vCBSMono += vCBS;
        }
        return;
    }
    // The rate the value is taken at: the nominal one, or the reduced one of a CST 200 line.
    auto efetiva = [&](Currency nominal, const std::optional<Currency>& reducao, TgRed& red) {
        if (cst != TCSTIBSCBS::cst200 || !reducao || *reducao <= Currency()) return nominal;
        // The reduction is a percentage of the rate, not points taken off it: 0.90 with a
        // reduction of 60 gives 0.90 x 0.40 = 0.36. The reduction group is filled only on this
        // path.
        const Currency taxa = arredondaPar(nominal * (Currency::fromInt(1) - *reducao / Currency::fromInt(100)), 4);
        red.pRedAliq = reducao->toDouble();
        red.pAliqEfet = taxa.toDouble();
        return taxa;
    };
    const Currency efetivaIbs = efetiva(pIBS, linha.ReducaoIbs, ibs.gIBSCBS.gIBSUF.gRed);
    const Currency efetivaCbs = efetiva(pCBS, linha.ReducaoCbs, ibs.gIBSCBS.gCBS.gRed);
    const Currency vIBSUF = arredondaPar(efetivaIbs / Currency::fromInt(100) * base, 2);
    const Currency vCBS = arredondaPar(efetivaCbs / Currency::fromInt(100) * base, 2);
    ibs.gIBSCBS.vBC = base.toDouble();
    // The nominal rate is reported here even when the value was taken at the reduced one, which is
    // shown in gRed.
    ibs.gIBSCBS.gIBSUF.pIBSUF = pIBS.toDouble();
    ibs.gIBSCBS.gIBSUF.vIBSUF = vIBSUF.toDouble();
    // The state part is the only IBS part calculated, so it is also the item's whole IBS.
    ibs.gIBSCBS.vIBS = vIBSUF.toDouble();
    ibs.gIBSCBS.gCBS.pCBS = pCBS.toDouble();
    ibs.gIBSCBS.gCBS.vCBS = vCBS.toDouble();
    // Lines with another CST keep their own group but do not enter the receipt's IBS/CBS totals.
    if (cst == TCSTIBSCBS::cst000 || cst == TCSTIBSCBS::cst200 || cst == TCSTIBSCBS::cst220) {
        acc.vBCIBSCBS += base;
        acc.vIBS += vIBSUF;
        acc.vIBSUF += vIBSUF;
        acc.vCBS += vCBS;
    }
}

// --- Totals, payments, the rest ---------------------------------------------------------------

void MapearTotais(TTotal& total, const TCupom& cupom, const TAcumulados& acc, bool reforma)
{
    // Most sums come from the receipt header; those without a header field used here come from the
    // accumulators, so every item must have been mapped before.
    TICMSTot& t = total.ICMSTot;
    t.vBC = cupom.BaseIcms;
    t.vICMS = cupom.TotalIcms;
    t.vICMSDeson = acc.vICMSDeson;
    t.vBCST = t.vST = t.vFrete = t.vSeg = t.vII = t.vIPI = Currency();
    t.vProd = cupom.Subtotal;
    t.vDesc = cupom.Desconto;
    t.vOutro = cupom.Outros;
    t.vPIS = cupom.TotalPis;
    t.vCOFINS = cupom.TotalCofins;
    t.vNF = cupom.Total;
    t.vTotTrib = cupom.TribFed + cupom.TribEst + cupom.TribMun + cupom.TribImp;
    // The accumulators keep four places for quantities, while the totals carry two.
    t.qBCMono = acc.qBCMono.roundCents();
    t.vICMSMono = acc.vICMSMono.roundCents();
    t.qBCMonoReten = acc.qBCMonoReten.roundCents();
    t.vICMSMonoReten = acc.vICMSMonoReten.roundCents();
    t.qBCMonoRet = acc.qBCMonoRet.roundCents();
    t.vICMSMonoRet = acc.vICMSMonoRet.roundCents();
    // Without the flag the IBS/CBS totals are left untouched, whatever the accumulators hold.
    if (reforma) {
        TIBSCBSTot& r = total.IBSCBSTot;
        r.vBCIBSCBS = acc.vBCIBSCBS.toDouble();
        r.gIBS.vIBS = acc.vIBS.toDouble();
        r.gIBS.gIBSUFTot.vIBSUF = acc.vIBSUF.toDouble();
        r.gCBS.vCBS = acc.vCBS.toDouble();
        r.gMono.vIBSMono = acc.vIBSMono.toDouble();
        r.gMono.vCBSMono = acc.vCBSMono.toDouble();
        r.gMono.vIBSMonoRet = acc.vIBSMonoRet.toDouble();
        r.gMono.vCBSMonoRet = acc.vCBSMonoRet.toDouble();
    }
}

std::optional<QString> MapearPagamentos(TpagCollection& pag, const std::vector<TPagamentoVenda>& pagamentos, int venda,
                                        Currency totalCupom, Currency totalVenda, Currency troco, bool vinculacao)
{
    std::optional<QString> alerta;
    // The raw 50 is 0.0050, so the totals must agree to the cent: a difference of 0.01 already
    // leads to the single cash payment below.
    if ((totalCupom - totalVenda).abs() < Currency::fromRaw(50)) {
        for (const TPagamentoVenda& l : pagamentos) {
            if (l.Valor <= Currency()) continue;
            const bool tef = l.FezTef.trimmed().toUpper() == QLatin1String("S");
            const QString letra = l.Letra().trimmed().toUpper();
            const QString codigoPix = l.CodigoPix.trimmed();
            // The Pix code counts only when payment binding is on; this flag also influences the
            // payment type chosen next.
            const bool pixVinculado = vinculacao && !codigoPix.isEmpty();
            const auto tp =
                uFormaPagamentoNFCe::TPagPorLetra(letra, l.DescricaoForma.trimmed(), l.TipoTef.trimmed(), pixVinculado);
            TpagCollectionItem& pg = pag.New();
            bool okPag = false;
            pg.tPag = pcnConversaoNFe::StrToFormaPagamento(okPag, tp.tPag);
            pg.xPag = tp.xPag;
            pg.vPag = l.Valor;
            const QString bandeira = l.Bandeira.trimmed();
            if (tp.tPag == QLatin1String("03") || tp.tPag == QLatin1String("04")) {
                if (tef) {
                    pg.tpIntegra = TtpIntegra::tiPagIntegrado;
                    pg.tBand = uCredenciadorasNFCe::DeduzirBandeiraNFCe(bandeira);
                    QString cnpj = documentoLimpo(l.RedeCnpj.trimmed());
                    // Anything but 14 characters is not sent as the acquirer's CNPJ. It is then
                    // deduced from the card brand, unless the brand is unknown too.
                    if (cnpj.size() != 14) cnpj.clear();
                    if (cnpj.isEmpty() && pg.tBand != TpcnBandeiraCartao::bcOutros)
                        cnpj = uCredenciadorasNFCe::DeduzirCNPJPorBandeiraNFCe(bandeira);
                    pg.CNPJ = cnpj;
                    QString aut = l.PgwebRecnum.trimmed();
                    // The order of sources matters: an integrated payment prefers PgwebRecnum,
                    // while the typed-in card below tries the authorisation code first, then the
                    // NSU, and PgwebRecnum last.
                    if (aut.isEmpty()) aut = l.CodigoAutorizacao.trimmed();
                    pg.cAut = aut.left(128);
                } else if (vinculacao) {
                    pg.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
                    const QString nomeBandeira = bandeira.isEmpty() ? l.DescricaoForma.trimmed() : bandeira;
                    pg.tBand = uCredenciadorasNFCe::BandeiraNFCeResolvida(l.BandeiraPadrao.trimmed(), nomeBandeira);
                    QString cnpj = documentoLimpo(l.CnpjAdquirente.trimmed());
                    if (cnpj.isEmpty()) cnpj = documentoLimpo(l.RedeCnpj.trimmed());
                    pg.CNPJ = cnpj.size() == 14 ? cnpj : QString();
                    QString aut = l.CodigoAutorizacao.trimmed();
                    if (aut.isEmpty()) aut = l.Nsu.trimmed();
                    if (aut.isEmpty()) aut = l.PgwebRecnum.trimmed();
                    pg.cAut = aut.left(128);
                    pg.idTermPag = l.IdTermPag.trimmed();
                    const QString cnpjPag = documentoLimpo(l.CnpjPag.trimmed());
                    // The state is sent only along with a complete payment CNPJ; the two fields go
                    // together.
                    if (cnpjPag.size() == 14) {
                        pg.CNPJPag = cnpjPag;
                        pg.UFPag = QStringLiteral("CE");
                    }
                } else {
                    // Without binding there are no card details to report, so the sale number
                    // stands as the authorisation code and the brand as "others".
                    pg.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
                    pg.tBand = TpcnBandeiraCartao::bcOutros;
                    pg.cAut = QString::number(venda);
                }
            } else if (letra == QLatin1String("I")) {
                pg.tpIntegra = TtpIntegra::tiNaoInformado;
                if (pixVinculado) {
                    // The transaction code travels in the card group, which a not-informed
                    // integration would leave out.
                    pg.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
                    pg.cAut = codigoPix.left(128);
                }
            }
        }
    } else {
        // The payment lines cannot be matched to the receipt total, so one cash payment of exactly
        // that total replaces them all. The issue goes on, and the returned text tells the caller
        // what was changed.
        TpagCollectionItem& pg = pag.New();
        pg.tPag = TpcnFormaPagamento::fpDinheiro;
        pg.vPag = totalCupom;
        alerta = QStringLiteral("Total do cupom (%1) difere do total da venda (%2): pagamento informado como dinheiro.")
                     .arg(totalCupom.toString(2), totalVenda.toString(2));
    }
    // Set in both cases, so the change is reported with the replacement payment as well.
    pag.vTroco = troco;
    return alerta;
}

void MapearResponsavelTecnico(TinfRespTec& resp, const TResponsavelTecnico& r)
{
    resp.CNPJ = semPontuacao(r.CNPJ);
    resp.xContato = r.Nome;
    resp.email = r.Email;
    resp.fone = semPontuacao(r.Telefone);
    resp.idCSRT = r.IdCSRT;
}

void MapearInformacoesAdicionais(TInfAdic& inf, const QString& observacoes, const QString& obsNFCe, bool contingencia,
                                 bool temCst20, const QString& textoContingencia, const QString& textoCreditoPresumido)
{
    // In contingency the contingency text opens the field and obsNFCe is left out; otherwise the
    // sale's notes come first and obsNFCe follows. The line break is written even when one side is
    // empty.
    if (contingencia)
        inf.infCpl = textoContingencia + QStringLiteral("\r\n") + observacoes;
    else
        inf.infCpl = observacoes + QStringLiteral("\r\n") + obsNFCe;
    // temCst20 comes from MapearICMS, so this is called after all items; without such a line the
    // field is emptied.
    inf.infAdFisco = temCst20 ? textoCreditoPresumido : QString();
}

} // namespace uMapeadoresNFCe
