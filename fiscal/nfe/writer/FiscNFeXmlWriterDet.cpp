// Items of the NF-e writer: det, prod with its import, export and traceability groups, the
// head of imposto, the ICMS groups (regular, monophasic, Simples Nacional) and PIS/COFINS.
#include "common/base/Validadores.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/tabelas/CodigosOficiais.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

using namespace FiscNFeEscrita;
using namespace pcnConversaoNFe;
namespace C = FiscDFe::Conversao;

namespace {

// Replaces the product name of item 1 in test-environment documents. GerarDetProd stores it in the
// model, not just in the XML.
const QString kHomologacaoItem = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// The ICMS element catalogue: identifier, format and description of each element, and how
// its value is read from the item's ICMS data.
enum class Formato { Texto, Valor, Taxa };
// One row per element. minimo and maximo are read only for Formato::Texto; amounts and rates get
// their digit limits from the code that writes them, which is why those rows carry 0, 0.
struct Catalogo
{
    const char* tag;
    const char* id;
    Formato formato;
    int minimo;
    int maximo;
    const char* descricao;
    // A plain function pointer, so the readers in the table must be lambdas without captures.
    // Everything they need comes from the TICMS passed in.
    QVariant (*valor)(const TICMS&);
};

// ICMS_C wraps a field in its own type through fromValue; ICMS_T serves expressions that QVariant
// can be built from directly, such as the texts the enum converters return. Both macros are
// undefined right after the table.
#define ICMS_C(campo) [](const TICMS& i) { return QVariant::fromValue(i.campo); }
#define ICMS_T(expr) [](const TICMS& i) { return QVariant(expr); }

// Rows are found by tag, which must stay unique. Identifiers may repeat: N27a belongs to both
// vBCFCPSTRet and vICMSDeson. The row order has no effect on the XML, since the sequence of
// elements comes from the calls made in the ICMS methods.
const Catalogo kCatalogo[] = {
    {"orig", "N11", Formato::Texto, 1, 1, "Origem da mercadoria", ICMS_T(C::OrigToStr(i.orig))},
    {"CST", "N12", Formato::Texto, 2, 2, "Código da situação tributária ", ICMS_T(C::CSTICMSToStr(i.CST))},
    {"modBC", "N13", Formato::Texto, 1, 1, "Modalidade de determinação da BC do ICMS", ICMS_T(modBCToStr(i.modBC))},
    {"pRedBC", "N14", Formato::Taxa, 0, 0, "Percentual da Redução de BC", ICMS_C(pRedBC)},
    {"cBenefRBC", "N14a", Formato::Texto, 8, 10, "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC.",
     ICMS_C(cBenefRBC)},
    {"vBC", "N15", Formato::Valor, 0, 0, "Valor da BC do ICMS", ICMS_C(vBC)},
    {"pICMS", "N16", Formato::Taxa, 0, 0, "Alíquota do imposto", ICMS_C(pICMS)},
    {"vICMSOp", "N16a", Formato::Valor, 0, 0, "Valor do ICMS", ICMS_C(vICMSOp)},
    {"pDif", "N16b", Formato::Taxa, 0, 0, "Percentual do diferimento", ICMS_C(pDif)},
    {"vICMSDif", "N16c", Formato::Valor, 0, 0, "Valor do ICMS", ICMS_C(vICMSDif)},
    {"vICMS", "N17", Formato::Valor, 0, 0, "Valor do ICMS", ICMS_C(vICMS)},
    {"vBCFCP", "N17a", Formato::Valor, 0, 0, "Valor da Base de Cálculo do FCP", ICMS_C(vBCFCP)},
    {"pFCP", "N17b", Formato::Taxa, 0, 0, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)",
     ICMS_C(pFCP)},
    {"vFCP", "N17c", Formato::Valor, 0, 0, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", ICMS_C(vFCP)},
    {"pFCPDif", "N17d", Formato::Taxa, 0, 0,
     "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", ICMS_C(pFCPDif)},
    {"vFCPDif", "N17e", Formato::Valor, 0, 0, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido",
     ICMS_C(vFCPDif)},
    {"vFCPEfet", "N17f", Formato::Valor, 0, 0, "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)",
     ICMS_C(vFCPEfet)},
    {"modBCST", "N18", Formato::Texto, 1, 1, "Modalidade de determinação da BC do ICMS ST",
     ICMS_T(modBCSTToStr(i.modBCST))},
    {"pMVAST", "N19", Formato::Taxa, 0, 0, "Percentual da margem de valor Adicionado do ICMS ST", ICMS_C(pMVAST)},
    {"pRedBCST", "N20", Formato::Taxa, 0, 0, "Percentual da Redução de BC do ICMS ST", ICMS_C(pRedBCST)},
    {"vBCST", "N21", Formato::Valor, 0, 0, "Valor da BC do ICMS ST", ICMS_C(vBCST)},
    {"pICMSST", "N22", Formato::Taxa, 0, 0, "Alíquota do imposto do ICMS ST", ICMS_C(pICMSST)},
    {"vICMSST", "N23", Formato::Valor, 0, 0, "Valor do ICMS Substituição Tributaria", ICMS_C(vICMSST)},
    {"vBCFCPST", "N23a", Formato::Valor, 0, 0, "Valor da Base de Cálculo do FCP por Substituição Tributária",
     ICMS_C(vBCFCPST)},
    {"pFCPST", "N23b", Formato::Taxa, 0, 0, "Percentual do FCP retido por Substituição Tributária", ICMS_C(pFCPST)},
    {"vFCPST", "N23d", Formato::Valor, 0, 0, "Valor do FCP retido por Substituição Tributária", ICMS_C(vFCPST)},
    {"UFST", "N24", Formato::Texto, 2, 2, "UF para qual é devido o ICMS ST", ICMS_C(UFST)},
    {"pBCOp", "N25", Formato::Taxa, 0, 0, "Percentual da BC operação própria", ICMS_C(pBCOp)},
    {"vBCSTRet", "N26", Formato::Valor, 0, 0, "Valor da BC do ICMS ST Retido", ICMS_C(vBCSTRet)},
    {"pST", "N26.1", Formato::Taxa, 0, 0, "Alíquota suportada pelo Consumidor Final", ICMS_C(pST)},
    {"vICMSSubstituto", "N26b", Formato::Valor, 0, 0, "Valor do ICMS Substituto", ICMS_C(vICMSSubstituto)},
    {"vICMSSTRet", "N27", Formato::Valor, 0, 0, "Valor do ICMS Substituição Tributaria Retido", ICMS_C(vICMSSTRet)},
    {"vBCFCPSTRet", "N27a", Formato::Valor, 0, 0, "Valor da Base de Cálculo do FCP por Substituição Tributária",
     ICMS_C(vBCFCPSTRet)},
    {"pFCPSTRet", "N27b", Formato::Taxa, 0, 0, "Percentual do FCP retido anteriormente por Substituição Tributária",
     ICMS_C(pFCPSTRet)},
    {"vFCPSTRet", "N27d", Formato::Valor, 0, 0, "Valor do FCP retido por Substituição Tributária", ICMS_C(vFCPSTRet)},
    {"vICMSDeson", "N27a", Formato::Valor, 0, 0, "Valor do ICMS Desoneração", ICMS_C(vICMSDeson)},
    {"motDesICMS", "N28", Formato::Texto, 1, 2, "Motivo da desoneração do ICMS", ICMS_T(motDesICMSToStr(i.motDesICMS))},
    {"indDeduzDeson", "N28b", Formato::Texto, 1, 1, "", ICMS_T(C::TIndicadorExToStr(i.indDeduzDeson))},
    {"vBCSTDest", "N31", Formato::Valor, 0, 0, "BC do ICMS ST da UF de destino", ICMS_C(vBCSTDest)},
    {"vICMSSTDest", "N32", Formato::Valor, 0, 0, "BC do ICMS ST da UF de destino", ICMS_C(vICMSSTDest)},
    {"vICMSSTDeson", "N33a", Formato::Valor, 0, 0, "Valor do ICMS- ST desonerado", ICMS_C(vICMSSTDeson)},
    {"motDesICMSST", "N33b", Formato::Texto, 1, 2, "Motivo da desoneração do ICMS- ST",
     ICMS_T(motDesICMSToStr(i.motDesICMSST))},
    {"pRedBCEfet", "N34", Formato::Taxa, 0, 0, "Percentual de redução da base de cálculo efetiva", ICMS_C(pRedBCEfet)},
    {"vBCEfet", "N35", Formato::Valor, 0, 0, "Valor da base de cálculo efetiva", ICMS_C(vBCEfet)},
    {"pICMSEfet", "N36", Formato::Taxa, 0, 0, "Alíquota do ICMS efetiva", ICMS_C(pICMSEfet)},
    {"vICMSEfet", "N37", Formato::Valor, 0, 0, "Valor do ICMS efetivo", ICMS_C(vICMSEfet)},
    {"pCredSN", "N29", Formato::Taxa, 0, 0, "Alíquota aplicável de cálculo do crédito (Simples Nacional).",
     ICMS_C(pCredSN)},
    {"vCredICMSSN", "N30", Formato::Valor, 0, 0,
     "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)",
     ICMS_C(vCredICMSSN)},
    {"CSOSN", "N12a", Formato::Texto, 3, 3, "Código de Situação da Operação – Simples Nacional",
     ICMS_T(C::CSOSNIcmsToStr(i.CSOSN))},
};

#undef ICMS_C
#undef ICMS_T

// Searches the table for an exact, case-sensitive match. The result is a reference to static data,
// so callers may keep it. A tag without a row, such as qBCMono, gets the shared empty entry, whose
// reader returns an invalid QVariant.
const Catalogo& catalogo(const char* tag)
{
    for (const Catalogo& c : kCatalogo)
        if (std::strcmp(c.tag, tag) == 0) return c;
    static const Catalogo vazio{"", "", Formato::Texto, 0, 0, "", [](const TICMS&) { return QVariant(); }};
    return vazio;
}

// The texts of a catalogue entry, made once for the process: tag, identifier and description
// (the tag asked for when the catalogue has no such entry).
struct TextosCatalogo
{
    QString tag;
    QString id;
    QString descricao;
};

TextosCatalogo textosCatalogo(const Catalogo& c, const char* tag)
{
    // Built on the first call, then reused, so the Latin-1 and UTF-8 conversions aren't repeated
    // for every element of every item. It must keep the row order of kCatalogo, because one index
    // serves both.
    static const std::vector<TextosCatalogo> todos = [] {
        std::vector<TextosCatalogo> t;
        for (const Catalogo& k : kCatalogo)
            t.push_back({QString::fromLatin1(k.tag), QString::fromLatin1(k.id), QString::fromUtf8(k.descricao)});
        return t;
    }();
    const std::ptrdiff_t i = &c - kCatalogo;
    if (i >= 0 && i < std::ptrdiff_t(std::size(kCatalogo))) return todos[size_t(i)];
    return {QString::fromLatin1(tag), QString::fromLatin1(c.id), QString::fromUtf8(c.descricao)};
}

// How one ICMS element differs from its catalogue entry in a given group.
struct Variante
{
    // Null keeps the catalogue's text. So {"N13a"} changes only the identifier, and {nullptr,
    // nullptr, 5} changes only the format and width.
    const char* id = nullptr;
    const char* descricao = nullptr;
    int digitos2 = 0; // > 0: written as dec2 with this many digits
};

// One ICMS element as a group writes it: its catalogue entry, tag, and the identifier and
// description of the entry or of the group's variation.
struct ElementoICMS
{
    // Refers to static data, so it stays valid after elementoICMS returns; the strings beside it
    // are the element's own.
    const Catalogo& c;
    TextosCatalogo t;
    QString id;
    QString desc;
};

ElementoICMS elementoICMS(const char* tagPedida, const Variante& var)
{
    const Catalogo& c = catalogo(tagPedida);
    TextosCatalogo t = textosCatalogo(c, tagPedida);
    QString id = var.id ? QString::fromLatin1(var.id) : t.id;
    QString desc = var.descricao ? QString::fromUtf8(var.descricao) : t.descricao;
    return {c, std::move(t), std::move(id), std::move(desc)};
}

} // namespace

// Builds one det per item and pushes it to the caller's list. The product comes first, and its
// generator may change the model's item before the remaining groups are built. Generators that
// return null have nothing to contribute at their place in the sequence.
void TNFeXmlWriter::GerarDet(Lista& lista)
{
    for (int i = 0; i < FNFe.Det.Count(); ++i) {
        TDetCollectionItem& d = FNFe.Det[i];
        No det = CreateElement(QStringLiteral("det"));
        // The number comes from the model, not from the loop: an item at index 0 with nItem 3 is
        // written as nItem="3".
        det->SetAttribute(QStringLiteral("nItem"), QString::number(d.Prod.nItem));
        TFiscXmlNode* p = det.get();
        anexar(p, GerarDetProd(i));
        anexar(p, GerarDetImposto(i));
        // The returned-goods group depends on the percentage alone; a pDevol of zero leaves it out
        // whatever else the item holds about the return.
        if (positivo(d.pDevol)) anexar(p, GerarDetDevol(i));
        NFE_ADD(p, T::tcStr, "V01", "infAdProd", 1, 500, 0, d.infAdProd, "Informações adicionais do Produto");
        anexar(p, GerarDetObsItem(i));
        NFE_ADD(p, T::tcDe2, "V01", "vItem", 1, 15, 0, v(d.vItem), "Valor total do Item");
        anexar(p, Gerar_Det_DFeReferenciado(d.DFeReferenciado));
        lista.push_back(std::move(det));
    }
    // The limit of 990 items is checked once all of them are in the list; items beyond it are
    // still written.
    Ocorrencias(FNFe.Det.Count(), 990, "H02", "nItem", "Numero do item");
}

// Fills prod in the sequence the layout wants, so a new element has to go at its exact place. The
// product reference is not const: GTIN texts and the name of item 1 may be overwritten in the
// model, and later readers of the model see the new texts.
TNFeXmlWriter::No TNFeXmlWriter::GerarDetProd(int i)
{
    TProd& pr = FNFe.Det[i].Prod;
    const bool v400 = versao(4.00);
    // The comparison is strict: a 4.00 document issued on 1 December 2018 keeps blank codes, one
    // issued on 2 December gets the literal. This must come before cEAN and cEANTrib are written
    // below, because the elements take the model's text.
    if (v400 && FNFe.Ide.dEmi.date() > QDate(2018, 12, 1)) {
        if (pr.cEAN.trimmed().isEmpty()) pr.cEAN = QStringLiteral("SEM GTIN");
        if (pr.cEANTrib.trimmed().isEmpty()) pr.cEANTrib = QStringLiteral("SEM GTIN");
    }
    // Looks at the item's number, not its position. Model 65 always qualifies in the test
    // environment, model 55 only with the print type tiSimplificadoTipo2; other documents keep
    // their own product name.
    if (pr.nItem == 1 && FNFe.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao &&
        (FNFe.Ide.modelo == 65 || (FNFe.Ide.modelo == 55 && FNFe.Ide.tpImp == TFiscTipoImpressao::tiSimplificadoTipo2)))
        pr.xProd = kHomologacaoItem;

    No no = CreateElement(QStringLiteral("prod"));
    TFiscXmlNode* p = no.get();
    // Blank codes and the literal "SEM GTIN" are not checked. For other codes the validator's own
    // message replaces the default alert text. The lambda only reports; the element is written
    // separately just before each call.
    auto gtin = [this](const char* id, const char* tag, const QString& codigo, const char* descricao) {
        QString erro;
        if (!codigo.isEmpty() && codigo != QLatin1String("SEM GTIN") && !Validadores::ValidarGTIN(codigo, &erro))
            Alerta(id, tag, QString::fromUtf8(descricao), erro);
    };

    NFE_ADD(p, T::tcStr, "I02", "cProd", 1, 60, 1, pr.cProd, "Código do produto ou serviço");
    NFE_ADD(p, T::tcStr, "I03", "cEAN", 0, 14, 1, pr.cEAN, "Código de Barra do Item");
    gtin("I03", "cEAN", pr.cEAN, "Código de Barra do Item");
    NFE_ADD(p, T::tcStr, "I03a", "cBarra", 3, 30, 0, pr.cBarra, "Código de Barras próprio ou de terceiros");
    NFE_ADD(p, T::tcStr, "I04", "xProd", 1, 120, 1, pr.xProd, "Descrição do Produto ou Serviço");
    // NCM is required from layout 2.00 on and optional before it.
    NFE_ADD(p, T::tcStr, "I05", "NCM", 2, 8, versao(2.00) ? 1 : 0, pr.NCM, "Código NCM");
    // Every code is written first and checked after, so a malformed one appears in the XML and in
    // the alerts.
    for (const TNVECollectionItem& n : pr.NVE) {
        NFE_ADD(p, T::tcStr, "I05a", "NVE", 6, 6, 0, n.NVE, "Nomenclatura de Valor Aduaneiro e Estatística");
        if (!FiscDFeUtil::ValidaNVE(n.NVE))
            Alerta("I05a", "NVE", QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística"));
    }
    Ocorrencias(pr.NVE.Count(), 8, "I05a", "NVE", "Numero do item");
    // Punctuation is removed before the length limit applies: "01.001.00" becomes "0100100", the 7
    // digits the element takes.
    const QString cest = FiscTexto::SomenteDigitos(pr.CEST);
    if (v400) {
        // In 4.00 the scale indicator and the manufacturer's CNPJ depend on CEST: without a CEST
        // they are not written even when filled. Older layouts write CEST alone, as an optional
        // element.
        if (!cest.isEmpty()) {
            NFE_ADD(p, T::tcStr, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
            NFE_ADD(p, T::tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(pr.indEscala),
                    "Indicador de Escala de Produção");
            NFE_ADD(p, T::tcStr, "I05e", "CNPJFab", 14, 14, 0, pr.CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        NFE_ADD(p, T::tcStr, "I05f", "cBenef", 8, 10, 0, pr.cBenef,
                "Código de Benefício Fiscal na UF aplicado ao item");
        // The generator may add any number of presumed-credit groups, hence a list. They belong
        // between cBenef and tpCredPresIBSZFM.
        Lista creditos;
        GerarDetProdgCred(i, creditos);
        anexar(p, creditos);
    } else {
        NFE_ADD(p, T::tcStr, "I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
    }
    NFE_ADD(p, T::tcStr, "I06", "tpCredPresIBSZFM", 1, 1, 0, TpCredPresIBSZFMToStr(pr.tpCredPresIBSZFM),
            "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do crédito presumido na ZFM");
    NFE_ADD(p, T::tcStr, "I06", "EXTIPI", 2, 3, 0, pr.EXTIPI, "EX_TIPI");
    // A CFOP typed as "5.102" is reduced to "5102" to fit the fixed length of 4.
    NFE_ADD(p, T::tcEsp, "I08", "CFOP", 4, 4, 1, FiscTexto::SomenteDigitos(pr.CFOP), "CFOP");
    NFE_ADD(p, T::tcStr, "I09", "uCom", 1, 6, 1, pr.uCom, "Unidade Comercial");
    NFE_ADD(p, T::tcDe4, "I10", "qCom", 0, 15, 1, v(pr.qCom), "Quantidade Comercial");
    // Unit prices use a format held by the writer, not a fixed one, and vUnTrib below uses the
    // same member. Quantities stay at tcDe4 whatever that member holds.
    NFE_ADD(p, FormatoValor10ou4, "I10a", "vUnCom", 0, 21, 1, pr.vUnCom, "Valor Unitário de Comercialização");
    NFE_ADD(p, T::tcDe2, "I11", "vProd", 0, 15, 1, v(pr.vProd), "Valor Total Bruto dos Produtos ou Serviços");
    NFE_ADD(p, T::tcStr, "I12", "cEANTrib", 0, 14, 1, pr.cEANTrib, "Código de Barra do Item Tributação");
    gtin("I12", "cEANTrib", pr.cEANTrib, "Código de Barra do Item Tributação");
    NFE_ADD(p, T::tcStr, "I12a", "cBarraTrib", 3, 30, 0, pr.cBarraTrib,
            "Código de Barras próprio ou de terceiros (Tributação)");
    NFE_ADD(p, T::tcStr, "I13", "uTrib", 1, 6, 1, pr.uTrib, "Unidade Tributável");
    NFE_ADD(p, T::tcDe4, "I14", "qTrib", 0, 15, 1, v(pr.qTrib), "Quantidade Tributável");
    NFE_ADD(p, FormatoValor10ou4, "I14a", "vUnTrib", 0, 21, 1, pr.vUnTrib, "Valor unitário de Tributação");
    NFE_ADD(p, T::tcDe2, "I15", "vFrete", 0, 15, 0, v(pr.vFrete), "Valor Total do Frete");
    NFE_ADD(p, T::tcDe2, "I16", "vSeg", 0, 15, 0, v(pr.vSeg), "Valor Total do Seguro");
    NFE_ADD(p, T::tcDe2, "I17", "vDesc", 0, 15, 0, v(pr.vDesc), "Valor do desconto");
    NFE_ADD(p, T::tcDe2, "I17a", "vOutro", 0, 15, 0, v(pr.vOutro), "Outras Despesas Acessórias");
    if (versao(2.00))
        NFE_ADD(p, T::tcStr, "I17b", "indTot", 1, 1, 1, indTotToStr(pr.IndTot), "Indicador de soma no total da NFe");
    // Absence of the element is how "no" is expressed; only tieSim writes it.
    if (v400 && pr.indBemMovelUsado == TIndicadorEx::tieSim)
        NFE_ADD(p, T::tcStr, "I17c", "indBemMovelUsado", 1, 1, 1, C::TIndicadorExToStr(pr.indBemMovelUsado),
                "Indicador de fornecimento de bem móvel usado");

    // Each import declaration becomes a DI with its additions nested inside. The additions must
    // come after cExportador, so they are attached once the declaration's own fields are done.
    for (const TDICollectionItem& di : pr.DI) {
        No g = CreateElement(QStringLiteral("DI"));
        TFiscXmlNode* q = g.get();
        NFE_ADD(q, T::tcStr, "I19", "nDI", 1, 15, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
        NFE_ADD(q, T::tcDat, "I20", "dDI", 10, 10, 1, di.dDi, "Data de registro da DI/DSI/DA");
        NFE_ADD(q, T::tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
        NFE_ADD(q, T::tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb,
                "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        if (!FiscDFeUtil::ValidarUF(di.UFDesemb))
            Alerta("I22", "UFDesemb", QStringLiteral("Sigla da UF onde ocorreu o Desembaraço Aduaneiro"));
        NFE_ADD(q, T::tcDat, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
        if (versao(3.00)) {
            NFE_ADD(q, T::tcStr, "I23a", "tpViaTransp", 2, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
                    "Via de Transporte Internacional");
            // Sea transport makes the freight surcharge required, so a zero amount is still passed
            // as a required element; with any other route it is optional.
            NFE_ADD(q, T::tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == TpcnTipoViaTransp::tvMaritima ? 1 : 0,
                    v(di.vAFRMM), "Valor da AFRMM");
            NFE_ADD(q, T::tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio),
                    "Forma de Importação");
            anexar(q, AddNodeCNPJCPF(QStringLiteral("I23d"), QStringLiteral("I23d1"), di.CNPJ, false));
            NFE_ADD(q, T::tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
            // The third party's UF is optional and is checked only when filled, unlike UFDesemb
            // above, which is checked every time.
            if (!di.UFTerceiro.isEmpty() && !FiscDFeUtil::ValidarUF(di.UFTerceiro))
                Alerta("I23e", "UFTerceiro", QStringLiteral("Sigla da UF"));
        }
        NFE_ADD(q, T::tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
        for (const TAdiCollectionItem& a : di.adi) {
            No ga = CreateElement(QStringLiteral("adi"));
            NFE_ADD(ga.get(), T::tcInt, "I26", "nAdicao", 1, 3, 0, a.nAdicao, "Numero da Adição");
            NFE_ADD(ga.get(), T::tcInt, "I27", "nSeqAdic", 1, 3, 1, a.nSeqAdi,
                    "Numero seqüencial do item dentro da adição");
            NFE_ADD(ga.get(), T::tcStr, "I28", "cFabricante", 1, 60, 1, a.cFabricante, "Fabricante");
            NFE_ADD(ga.get(), T::tcDe2, "I29", "vDescDI", 0, 15, 0, v(a.vDescDI),
                    "Valor do desconto do item da DI – adição");
            NFE_ADD(ga.get(), T::tcStr, "I29a", "nDraw", 9, 20, 0, a.nDraw, "Número do Drawback");
            // A blank drawback number is valid as absent; the format check applies only to a
            // filled one.
            if (!a.nDraw.trimmed().isEmpty() && !FiscDFeUtil::ValidaDrawback(a.nDraw))
                Alerta("I29a", "nDraw", QStringLiteral("Número do Drawback"));
            anexar(q, std::move(ga));
        }
        // The limit of 999 additions applies to each declaration, while the limit of 100 below
        // applies to the declarations of the item.
        Ocorrencias(di.adi.Count(), 999, "I25", "adi", "Numero do item");
        anexar(p, std::move(g));
    }
    Ocorrencias(pr.DI.Count(), 100, "I18", "DI", "Numero do item");

    for (const TdetExportCollectionItem& e : pr.detExport) {
        No g = CreateElement(QStringLiteral("detExport"));
        NFE_ADD(g.get(), T::tcStr, "I51", "nDraw", 9, 20, 0, e.nDraw, "Número do Drawback");
        if (!e.nDraw.trimmed().isEmpty() && !FiscDFeUtil::ValidaDrawback(e.nDraw))
            Alerta("I51", "nDraw", QStringLiteral("Número do Drawback"));
        // Either the export registration or the NF-e key opens exportInd; qExport alone does not.
        // Once open, both are written with occurrence 1 and both are checked, even if just one was
        // filled.
        if (!e.nRE.isEmpty() || !e.chNFe.isEmpty()) {
            No ind = CreateElement(QStringLiteral("exportInd"));
            NFE_ADD(ind.get(), T::tcStr, "I53", "nRE", 0, 12, 1, e.nRE, "Número do Registro de Exportação");
            if (!FiscDFeUtil::ValidaRE(e.nRE)) Alerta("I53", "nRE", QStringLiteral("Número do Registro de Exportação"));
            // The element gets the key as RemoverLiteralChave returns it, while the check below
            // receives the model's text unchanged.
            NFE_ADD(ind.get(), T::tcStr, "I54", "chNFe", 44, 44, 1, FiscDFeUtil::RemoverLiteralChave(e.chNFe),
                    "Chave de acesso das NF-e referenciadas");
            if (!FiscDFeUtil::ValidarChave(e.chNFe))
                Alerta("I54", "chNFe", QStringLiteral("Chave de acesso das NF-e referenciadas"));
            NFE_ADD(ind.get(), T::tcDe4, "I55", "qExport", 0, 15, 1, v(e.qExport), "Qtde Exportada");
            anexar(g.get(), std::move(ind));
        }
        anexar(p, std::move(g));
    }
    Ocorrencias(pr.detExport.Count(), 500, "I50", "detExport", "Numero do item");

    NFE_ADD(p, T::tcStr, "I30", "xPed", 1, 15, 0, pr.xPed, "Pedido");
    // Only the digits of the order item are kept, so letters or separators in the model never
    // reach the XML.
    NFE_ADD(p, T::tcStr, "I31", "nItemPed", 1, 6, 0, FiscTexto::SomenteDigitos(pr.nItemPed),
            "Item do Pedido de Compra da DI – adição");
    NFE_ADD(p, T::tcStr, "I70", "nFCI", 36, 36, 0, pr.nFCI, "Número de Controle da FCI");
    if (v400) {
        // Batches exist only from layout 4.00 on; in older documents a filled rastro collection is
        // ignored and its count is not checked.
        for (const TRastroCollectionItem& r : pr.rastro) {
            No g = CreateElement(QStringLiteral("rastro"));
            NFE_ADD(g.get(), T::tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
            NFE_ADD(g.get(), T::tcDe3, "I82", "qLote", 0, 11, 1, v(r.qLote),
                    "Quantidade de produto no Lote do medicamento");
            NFE_ADD(g.get(), T::tcDat, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
            NFE_ADD(g.get(), T::tcDat, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
            NFE_ADD(g.get(), T::tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
            anexar(p, std::move(g));
        }
        Ocorrencias(pr.rastro.Count(), 500, "I80", "rastro", "Numero do item");
    }
    // The product-specific groups follow in layout order: vehicle, medicine, weapon, fuel, then
    // RECOPI. Medicine and weapon share a list because each may add several elements, whereas the
    // vehicle and fuel generators return a single node.
    anexar(p, GerarDetProdVeicProd(i));
    Lista especificos;
    GerarDetProdMed(i, especificos);
    GerarDetProdArma(i, especificos);
    anexar(p, especificos);
    anexar(p, GerarDetProdComb(i));
    NFE_ADD(p, T::tcStr, "L109", "nRECOPI", 20, 20, 0, pr.nRECOPI, "Número do RECOPI");
    if (!pr.nRECOPI.trimmed().isEmpty() && !FiscDFeUtil::ValidaRECOPI(pr.nRECOPI))
        Alerta("L109", "nRECOPI", QStringLiteral("Número do RECOPI"));
    return no;
}

// Puts the item's taxes together in two independent parts: the classic taxes, which some kinds of
// document leave out, and the selective tax and IBS/CBS, which are tried for every item.
TNFeXmlWriter::No TNFeXmlWriter::GerarDetImposto(int i)
{
    const TDetCollectionItem& d = FNFe.Det[i];
    const TImposto& imp = d.Imposto;
    const TIde& ide = FNFe.Ide;
    No no = CreateElement(QStringLiteral("imposto"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe2, "M02", "vTotTrib", 1, 15, 0, v(imp.vTotTrib), "Valor Aproximado Total de Tributos");

    // Credit notes, debit notes and government payment receipts normally carry no classic taxes.
    // Three credit types and one debit type bring them back: a debit note of type tdPerdaEmEstoque
    // gets them, another debit type does not unless tpNFCredito holds one of the three.
    const bool classicos =
        (ide.finNFe != TpcnFinalidadeNFe::fnCredito && ide.finNFe != TpcnFinalidadeNFe::fnDebito &&
         ide.gCompraGov.tpOperGov != TtpOperGov::togRecebimentoPag) ||
        ide.tpNFCredito == TtpNFCredito::tcRetorno || ide.tpNFCredito == TtpNFCredito::tcReducaoValores ||
        ide.tpNFCredito == TtpNFCredito::tcRetornoRecusaParcial || ide.tpNFDebito == TtpNFDebito::tdPerdaEmEstoque;
    if (classicos) {
        // An item is a service when its ISSQN situation is set, or when it has a service code in a
        // layout strictly above 3.00. versao() can't express that, as it tests "at least": here
        // 3.00 must fail and 3.10 must pass.
        const bool servico = imp.ISSQN.cSitTrib != TpcnISSQNcSitTrib::ISSQNcSitTribVazio ||
                             (FNFe.infNFe.Versao > 3.00 + 1e-9 && !imp.ISSQN.cListServ.isEmpty());
        if (!servico) {
            anexar(p, GerarDetImpostoICMS(i));
            anexar(p, GerarDetImpostoIPI(i));
            anexar(p, GerarDetImpostoII(i));
        } else {
            // A service gets ISSQN in place of ICMS and II, with IPI before it from layout 3.00
            // on. PIS and COFINS follow for goods and services alike.
            if (versao(3.00)) anexar(p, GerarDetImpostoIPI(i));
            anexar(p, GerarDetImpostoISSQN(i));
        }
        anexar(p, GerarDetImpostoPIS(i));
        anexar(p, GerarDetImpostoPISST(i));
        anexar(p, GerarDetImpostoCOFINS(i));
        anexar(p, GerarDetImpostoCOFINSST(i));
        // The interstate sharing group depends only on a positive pICMSInterPart; its other
        // amounts are not looked at here.
        if (positivo(imp.ICMSUFDest.pICMSInterPart)) anexar(p, GerarDetImpostoICMSUFDest(i));
    }
    // Needs both a situation code and a base above zero. A code with a zero base writes no
    // selective tax group.
    if (!imp.ISel.CSTIS.isEmpty() && imp.ISel.vBCIS > 0) anexar(p, Gerar_ISel(imp.ISel));
    anexar(p, Gerar_IBSCBS(imp.IBSCBS));
    return no;
}

// Works in two steps over the same CST: the first switch names the inner group, the second fills
// it. A new code needs a case in both. In between are small lambdas for runs of elements that
// several groups share; their order of calls is the order of elements in the XML.
TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoICMS(int i)
{
    const TICMS& icms = FNFe.Det[i].Imposto.ICMS;
    No no = CreateElement(QStringLiteral("ICMS"));
    using S = TCSTIcms;
    // The single-phase codes are tested ahead of the tax regime: a Simples Nacional issuer with
    // CST 61 gets an ICMS61 group, while its other items go to GerarICMSSN.
    const bool mono = icms.CST == S::cst02 || icms.CST == S::cst15 || icms.CST == S::cst53 || icms.CST == S::cst61;
    const bool simples = FNFe.Emit.CRT == TpcnCRT::crtSimplesNacional || FNFe.Emit.CRT == TpcnCRT::crtMEI;
    if (simples && !mono) {
        anexar(no.get(), GerarICMSSN(icms));
        return no;
    }

    const bool v310 = versao(3.10), v400 = versao(4.00);
    // Several codes share a group name: 40, 41 and 50 all give ICMS40, and the code itself
    // survives only in the CST element. cstRep60 changes with the layout, being ICMSST from 4.00
    // on and ICMS60 before.
    QString sufixo;
    switch (icms.CST) {
    case S::cst00:
        sufixo = QStringLiteral("00");
        break;
    case S::cst02:
        sufixo = QStringLiteral("02");
        break;
    case S::cst10:
        sufixo = QStringLiteral("10");
        break;
    case S::cst15:
        sufixo = QStringLiteral("15");
        break;
    case S::cst20:
    case S::cstPart20:
        sufixo = QStringLiteral("20");
        break;
    case S::cst30:
        sufixo = QStringLiteral("30");
        break;
    case S::cst40:
    case S::cst41:
    case S::cst50:
        sufixo = QStringLiteral("40");
        break;
    case S::cst51:
        sufixo = QStringLiteral("51");
        break;
    case S::cst53:
        sufixo = QStringLiteral("53");
        break;
    case S::cst60:
        sufixo = QStringLiteral("60");
        break;
    case S::cst61:
        sufixo = QStringLiteral("61");
        break;
    case S::cst70:
        sufixo = QStringLiteral("70");
        break;
    case S::cst80:
        sufixo = QStringLiteral("80");
        break;
    case S::cst81:
        sufixo = QStringLiteral("81");
        break;
    case S::cst90:
        sufixo = QStringLiteral("90");
        break;
    case S::cstPart10:
    case S::cstPart90:
        sufixo = QStringLiteral("Part");
        break;
    case S::cstRep41:
        sufixo = QStringLiteral("ST");
        break;
    case S::cstRep60:
        sufixo = v400 ? QStringLiteral("ST") : QStringLiteral("60");
        break;
    default:
        break;
    }
    No g = CreateElement(QStringLiteral("ICMS") + sufixo);
    TFiscXmlNode* q = g.get();

    // One element of the catalogue, with its occurrence and the group's variations.
    auto e = [&](const char* tagPedida, int ocorrencia, Variante var = {}) {
        const ElementoICMS el = elementoICMS(tagPedida, var);
        const Catalogo& c = el.c;
        const QString& tag = el.t.tag;
        const QString& id = el.id;
        const QString& desc = el.desc;
        // The value is read through the catalogue row. A width in the variation wins over the
        // row's format: pRedBC is a rate, yet with digitos2 = 5 it goes out as tcDe2 with 5
        // digits. Without one, a rate uses FormatoValor4ou2 and 7 or 5 digits according to
        // FpUsar_tcDe4, so that format and flag must be set as a pair.
        const QVariant valor = c.valor(icms);
        if (var.digitos2 > 0)
            AppendNode(q, T::tcDe2, id, tag, 1, var.digitos2, ocorrencia, valor, desc);
        else if (c.formato == Formato::Texto)
            AppendNode(q, T::tcStr, id, tag, c.minimo, c.maximo, ocorrencia, valor, desc);
        else if (c.formato == Formato::Valor)
            AppendNode(q, T::tcDe2, id, tag, 1, 15, ocorrencia, valor, desc);
        else
            AppendNode(q, FormatoValor4ou2, id, tag, 1, FpUsar_tcDe4 ? 7 : 5, ocorrencia, valor, desc);
    };
    // Both occurrences are taken once per item, before the lambdas that capture them. A value of 1
    // also opens the matching group when all its amounts are zero.
    const int oc938 = OcorrenciasVICMSSubstituto();
    const int oc906 = OcorrenciasICMSEfetivo();

    // One positive value of the three opens the block, and then all three are written. The
    // variations exist because CST 70 numbers these elements differently, and oc because CST 90
    // makes them optional.
    auto blocoFCP = [&](Variante a = {}, Variante b = {}, Variante c = {}, int oc = 1) {
        if (v400 && (positivo(icms.vBCFCP) || positivo(icms.pFCP) || positivo(icms.vFCP))) {
            e("vBCFCP", oc, a);
            e("pFCP", oc, b);
            e("vFCP", oc, c);
        }
    };
    // Has no condition of its own; the caller decides whether tax substitution applies. The
    // variation reaches pMVAST only.
    auto blocoST = [&](Variante mva = {}) {
        e("modBCST", 1);
        e("pMVAST", 0, mva);
        e("pRedBCST", 0);
        e("vBCST", 1);
        e("pICMSST", 1);
        e("vICMSST", 1);
    };
    auto blocoFCPST = [&](int oc = 1) {
        if (v400 && (positivo(icms.vBCFCPST) || positivo(icms.pFCPST) || positivo(icms.vFCPST))) {
            e("vBCFCPST", oc);
            e("pFCPST", oc);
            e("vFCPST", oc);
        }
    };
    // The layout from which relief is accepted differs between groups, so that test is left to the
    // callers. Only indDeduzDeson is tied to 4.00 here.
    auto blocoDeson = [&]() {
        if (positivo(icms.vICMSDeson)) {
            e("vICMSDeson", 1);
            e("motDesICMS", 1);
            if (v400) e("indDeduzDeson", 0);
        }
    };
    auto blocoDesonST = [&]() {
        if (v400 && positivo(icms.vICMSSTDeson)) {
            e("vICMSSTDeson", 1);
            e("motDesICMSST", 1);
        }
    };
    // particao is the CST that means sharing for the calling group, and it forces the pair even
    // when both fields are empty. A filled UFST or a pBCOp other than zero also opens it.
    auto blocoPartilha = [&](S particao) {
        if (!icms.UFST.isEmpty() || !icms.pBCOp.isZero() || icms.CST == particao) {
            e("pBCOp", 1);
            e("UFST", 1);
        }
    };
    // pST and vICMSSubstituto sit between the base and the withheld tax, so the version test has
    // to be inside the block. When oc938 is 1, an item whose amounts are all zero still gets the
    // block.
    auto blocoRetido = [&](Variante vbc = {}) {
        if (positivo(icms.vBCSTRet) || positivo(icms.pST) || positivo(icms.vICMSSubstituto) ||
            positivo(icms.vICMSSTRet) || oc938 == 1) {
            e("vBCSTRet", 1, vbc);
            if (v400) {
                e("pST", 1);
                e("vICMSSubstituto", oc938);
            }
            e("vICMSSTRet", 1);
        }
    };
    auto blocoFCPSTRet = [&](Variante a = {}) {
        if (v400 && (positivo(icms.vBCFCPSTRet) || positivo(icms.pFCPSTRet) || positivo(icms.vFCPSTRet))) {
            e("vBCFCPSTRet", 1, a);
            e("pFCPSTRet", 1);
            e("vFCPSTRet", 1);
        }
    };
    // Contains no version test: CST 60 calls it only from 4.00 on, while the ICMSST codes call it
    // in any layout. When oc906 is 1, all four elements are written even if they are zero.
    auto blocoEfetivo = [&]() {
        if (positivo(icms.pRedBCEfet) || positivo(icms.vBCEfet) || positivo(icms.pICMSEfet) ||
            positivo(icms.vICMSEfet) || oc906 == 1) {
            e("pRedBCEfet", 1);
            e("vBCEfet", 1);
            e("pICMSEfet", 1);
            e("vICMSEfet", 1);
        }
    };
    // vFCPEfet is optional but can open the block by itself, in which case the two deferral
    // elements are written with it.
    auto blocoFCPDif = [&]() {
        if (v400 && (positivo(icms.pFCPDif) || positivo(icms.vFCPDif) || positivo(icms.vFCPEfet))) {
            e("pFCPDif", 1);
            e("vFCPDif", 1);
            e("vFCPEfet", 0);
        }
    };
    // These elements are not in the catalogue, so the value is picked by comparing tags. Whatever
    // matches none of the five comparisons takes adRemICMSRet; a new tag therefore needs its own
    // comparison.
    auto mono4 = [&](const char* tag, const char* desc, int oc = 1) {
        const Catalogo& c = catalogo(tag);
        Q_UNUSED(c);
        const QVariant valor = std::strcmp(tag, "qBCMono") == 0          ? v(icms.qBCMono)
                               : std::strcmp(tag, "adRemICMS") == 0      ? v(icms.adRemICMS)
                               : std::strcmp(tag, "qBCMonoReten") == 0   ? v(icms.qBCMonoReten)
                               : std::strcmp(tag, "adRemICMSReten") == 0 ? v(icms.adRemICMSReten)
                               : std::strcmp(tag, "qBCMonoRet") == 0     ? v(icms.qBCMonoRet)
                                                                         : v(icms.adRemICMSRet);
        // Quantities get 15 digits and rates 7, told apart by the first three letters:
        // "qBCMonoRet" gives 15, "adRemICMSRet" gives 7.
        const int digitos = std::strncmp(tag, "qBC", 3) == 0 ? 15 : 7;
        AppendNode(q, T::tcDe4, QStringLiteral("N15"), QString::fromLatin1(tag), 1, digitos, oc, valor,
                   QString::fromUtf8(desc));
    };
    auto monoValor = [&](const char* id, const char* tag, Currency valor, const char* desc, int oc = 1) {
        AppendNode(q, T::tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, oc, v(valor),
                   QString::fromUtf8(desc));
    };

    // Common head of every group; codes without a case below end up with these two elements only.
    e("orig", 1);
    e("CST", 1);
    switch (icms.CST) {
    case S::cst00:
        e("modBC", 1);
        e("vBC", 1);
        e("pICMS", 1);
        e("vICMS", 1);
        // Unlike blocoFCP, this group has no vBCFCP element, so an FCP base alone neither opens
        // the pair nor is written.
        if (v400 && (positivo(icms.pFCP) || positivo(icms.vFCP))) {
            e("pFCP", 1);
            e("vFCP", 1);
        }
        break;
    case S::cst10:
    case S::cstPart10: {
        // The same test as in blocoPartilha, made early because pRedBC belongs between vBC and
        // pICMS while the sharing pair comes much later.
        const bool particao = !icms.UFST.isEmpty() || !icms.pBCOp.isZero() || icms.CST == S::cstPart10;
        e("modBC", 1);
        e("vBC", 1);
        if (particao) e("pRedBC", 0, {nullptr, nullptr, 5});
        e("pICMS", 1);
        e("vICMS", 1);
        blocoFCP();
        blocoST();
        blocoFCPST();
        blocoPartilha(S::cstPart10);
        blocoDesonST();
        if (icms.CST == S::cstPart10 && v400) blocoDeson();
        break;
    }
    case S::cst20:
    case S::cstPart20:
        e("modBC", 1);
        // Here the reduction precedes the base; in CST 10 and 90 it follows it. The order belongs
        // to each group and can't be made uniform.
        e("pRedBC", 1);
        e("vBC", 1);
        e("pICMS", 1);
        e("vICMS", 1);
        blocoFCP();
        // Relief enters the plain code from 3.10 and cstPart20 only from 4.00, though both write
        // the ICMS20 group.
        if ((icms.CST == S::cst20 && v310) || (icms.CST == S::cstPart20 && v400)) blocoDeson();
        break;
    case S::cst30:
        blocoST();
        blocoFCPST();
        if (v310) blocoDeson();
        break;
    case S::cst40:
    case S::cst41:
    case S::cst50:
        // From 3.10 on, relief has its own amount, and a zero amount leaves the group with origin
        // and CST alone. Older layouts carry the relieved tax in vICMS, and the reason is added
        // only when that amount is positive.
        if (v310) {
            if (positivo(icms.vICMSDeson)) {
                e("vICMSDeson", 1, {"N13a"});
                e("motDesICMS", 1, {"N13b"});
                if (v400) e("indDeduzDeson", 0, {"N13c"});
            }
        } else {
            e("vICMS", 0);
            if (positivo(icms.vICMS))
                AppendNode(q, T::tcStr, QStringLiteral("N28"), QStringLiteral("motDesICMS"), 1, 1, 0,
                           motDesICMSToStr(icms.motDesICMS), QStringLiteral("Motivo da desoneração do ICMS"));
        }
        break;
    case S::cst51: {
        // For cUF 33, 35 and 41 the calculation elements become required; for other values they
        // stay optional.
        const int R = (FNFe.Ide.cUF == 33 || FNFe.Ide.cUF == 35 || FNFe.Ide.cUF == 41) ? 1 : 0;
        // dbiNenhum means no way of setting the base was chosen, and then the element is skipped
        // even where R is 1.
        if (icms.modBC != TpcnDeterminacaoBaseIcms::dbiNenhum) e("modBC", R);
        e("pRedBC", R);
        e("cBenefRBC", 0);
        e("vBC", R);
        e("pICMS", R);
        e("vICMSOp", R);
        e("pDif", R);
        e("vICMSDif", R);
        e("vICMS", R);
        blocoFCP();
        blocoFCPDif();
        break;
    }
    case S::cst60:
        // Before 2.00 this group had no elements for withheld tax, so the values come from the
        // substitution fields vBCST and vICMSST, without any test for zero.
        if (versao(2.00)) {
            blocoRetido();
            if (v400) {
                blocoFCPSTRet({"N23a"});
                blocoEfetivo();
            }
        } else {
            e("vBCST", 1);
            e("vICMSST", 1);
        }
        break;
    case S::cst70:
        e("modBC", 1);
        e("pRedBC", 1);
        e("vBC", 1);
        e("pICMS", 1);
        e("vICMS", 1);
        // The FCP elements of this group go out under the identifiers N23a, N23b and N23d, which
        // the catalogue gives to their substitution counterparts; tags and descriptions stay the
        // same.
        blocoFCP({"N23a"}, {"N23b"}, {"N23d"});
        blocoST();
        blocoFCPST();
        if (versao(3.00)) blocoDeson();
        blocoDesonST();
        break;
    case S::cst90:
    case S::cstPart90: {
        const bool c90 = icms.CST == S::cst90;
        // The issuer's own tax is written only with a positive base or amount: vBC 0, vICMS 0 and
        // pICMS 18 write none of these elements, the rate included.
        if (positivo(icms.vBC) || positivo(icms.vICMS)) {
            e("modBC", 1);
            e("vBC", 1);
            e("pRedBC", 0);
            e("cBenefRBC", 0);
            e("pICMS", 1);
            // Full CST 90 from 4.00 may also show a deferral; one positive value brings all three
            // elements, between the rate and the final amount.
            if (c90 && v400 && (positivo(icms.vICMSOp) || positivo(icms.pDif) || positivo(icms.vICMSDif))) {
                e("vICMSOp", 1, {"N16b"});
                e("pDif", 1, {"N16c"});
                e("vICMSDif", 1, {"N16d"});
            }
            e("vICMS", 1);
        }
        if (c90) blocoFCP({}, {}, {}, 0);
        blocoFCPDif();
        // A positive rate alone is enough to write the substitution part, and pMVAST is then
        // limited to tcDe2 with 5 digits.
        if (positivo(icms.vBCST) || positivo(icms.vICMSST) || positivo(icms.pICMSST)) blocoST({nullptr, nullptr, 5});
        if (c90) blocoFCPST(0);
        if (v310) blocoDeson();
        blocoPartilha(S::cstPart90);
        if (c90) blocoDesonST();
        break;
    }
    case S::cstRep41:
    case S::cstRep60:
        // No opening test here: withheld and destination amounts are written even when zero, in
        // contrast to blocoRetido.
        e("vBCSTRet", 1, {nullptr, "BC do ICMS ST retido"});
        if (v400) {
            // pST follows oc938 like its neighbour, where blocoRetido requires it once the block
            // is open.
            e("pST", oc938, {"N26a"});
            e("vICMSSubstituto", oc938);
        }
        e("vICMSSTRet", 1);
        if (positivo(icms.vBCFCPSTRet) || positivo(icms.pFCPSTRet) || positivo(icms.vFCPSTRet)) {
            e("vBCFCPSTRet", 0, {"N27a", "Valor da Base de Cálculo do FCP"});
            e("pFCPSTRet", 0, {"N27b", "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"});
            e("vFCPSTRet", 0, {"N27c", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"});
        }
        e("vBCSTDest", 1);
        e("vICMSSTDest", 1);
        blocoEfetivo();
        break;
    case S::cst02:
        mono4("qBCMono", "Quantidade tributada");
        mono4("adRemICMS", "Alíquota ad rem do imposto");
        monoValor("N17", "vICMSMono", icms.vICMSMono, "Valor do ICMS próprio");
        break;
    case S::cst15:
        mono4("qBCMono", "Quantidade tributada");
        mono4("adRemICMS", "Alíquota ad rem do imposto");
        monoValor("N17", "vICMSMono", icms.vICMSMono, "Valor do ICMS próprio");
        mono4("qBCMonoReten", "Quantidade tributada sujeita a retenção");
        mono4("adRemICMSReten", "Alíquota ad rem do imposto com retenção ");
        monoValor("N17", "vICMSMonoReten", icms.vICMSMonoReten, "Valor do ICMS com retenção");
        // The rate reduction and its reason go together and depend on the item's own taxed
        // quantity; with qBCMono at zero neither appears, even if pRedAdRem is filled.
        if (!icms.qBCMono.isZero()) {
            AppendNode(q, T::tcDe2, QStringLiteral("N15"), QStringLiteral("pRedAdRem"), 1, 5, 1, v(icms.pRedAdRem),
                       QStringLiteral("Percentual de redução do valor da alíquota adrem do ICMS"));
            AppendNode(q, T::tcStr, QStringLiteral("N33b"), QStringLiteral("motRedAdRem"), 1, 1, 1,
                       motRedAdRemToStr(icms.motRedAdRem), QStringLiteral("Motivo da redução do adrem"));
        }
        break;
    case S::cst53: {
        mono4("qBCMono", "Quantidade tributada");
        // Apart from the quantity, every element of CST 53 is optional, hence the explicit 0 in
        // each call.
        mono4("adRemICMS", "Alíquota ad rem do imposto", 0);
        monoValor("N15", "vICMSMonoOp", icms.vICMSMonoOp, "Valor do ICMS da operação", 0);
        // A full deferral of 100 uses the two-decimal format, any other percentage the
        // four-decimal one, such as 33.3333. The member keeps the last choice, so it has to be set
        // again before each use.
        FormatoAliq4ou2 = icms.pDif == Currency::fromInt(100) ? T::tcDe2 : T::tcDe4;
        AppendNode(q, FormatoAliq4ou2, QStringLiteral("N15"), QStringLiteral("pDif"), 1, 7, 0, v(icms.pDif),
                   QStringLiteral("Percentual do diferimento"));
        monoValor("N43", "vICMSMonoDif", icms.vICMSMonoDif, "Valor do ICMS diferido", 0);
        monoValor("N39", "vICMSMono", icms.vICMSMono, "Valor do ICMS próprio", 0);
        break;
    }
    case S::cst61:
        mono4("qBCMonoRet", "Quantidade tributada retida anteriormente");
        mono4("adRemICMSRet", "Alíquota ad rem do imposto retido anteriormente");
        monoValor("N17", "vICMSMonoRet", icms.vICMSMonoRet, "Valor do ICMS retido anteriormente");
        break;
    default:
        break; // orig and CST only
    }
    // Ownership moves to the ICMS node here. The lambdas write through the raw pointer q, so every
    // element must be added before this line.
    anexar(no.get(), std::move(g));
    return no;
}

// Returns only the inner group; GerarDetImpostoICMS wraps it in ICMS. The tag suffix comes from
// CSOSNToStrTagPos, while the exact code is written in the CSOSN element.
TNFeXmlWriter::No TNFeXmlWriter::GerarICMSSN(const TICMS& icms)
{
    using N = TCSOSNIcms;
    No g = CreateElement(QStringLiteral("ICMSSN") + C::CSOSNToStrTagPos(icms.CSOSN));
    TFiscXmlNode* q = g.get();
    const bool v400 = versao(4.00);
    // Same dispatch as in GerarDetImpostoICMS, except that a width in the variation is not looked
    // at. The calls in this method pass no variation.
    auto e = [&](const char* tagPedida, int ocorrencia, Variante var = {}) {
        const ElementoICMS el = elementoICMS(tagPedida, var);
        const Catalogo& c = el.c;
        const QString& tag = el.t.tag;
        const QString& id = el.id;
        const QString& desc = el.desc;
        if (c.formato == Formato::Texto)
            AppendNode(q, T::tcStr, id, tag, c.minimo, c.maximo, ocorrencia, c.valor(icms), desc);
        else if (c.formato == Formato::Valor)
            AppendNode(q, T::tcDe2, id, tag, 1, 15, ocorrencia, c.valor(icms), desc);
        else
            AppendNode(q, FormatoValor4ou2, id, tag, 1, FpUsar_tcDe4 ? 7 : 5, ocorrencia, c.valor(icms), desc);
    };
    const N cs = icms.CSOSN;
    // For these codes the origin of the goods is optional; for the others it is required.
    const bool origOpcional =
        cs == N::csosn102 || cs == N::csosn103 || cs == N::csosn300 || cs == N::csosn400 || cs == N::csosn900;
    e("orig", origOpcional ? 0 : 1);
    e("CSOSN", 1);
    auto st = [&]() {
        e("modBCST", 1);
        e("pMVAST", 0);
        e("pRedBCST", 0);
        e("vBCST", 1);
        e("pICMSST", 1);
        e("vICMSST", 1);
    };
    auto fcpst = [&]() {
        if (v400 && (positivo(icms.vBCFCPST) || positivo(icms.pFCPST) || positivo(icms.vFCPST))) {
            e("vBCFCPST", 1);
            e("pFCPST", 1);
            e("vFCPST", 1);
        }
    };
    // The credit pair has no test of its own: codes 101 and 201 always write it, and 900 asks for
    // a positive pCredSN first.
    auto credito = [&]() {
        e("pCredSN", 1);
        e("vCredICMSSN", 1);
    };
    const int oc938 = OcorrenciasVICMSSubstituto();
    switch (cs) {
    case N::csosn101:
        credito();
        break;
    case N::csosn201:
        st();
        fcpst();
        credito();
        break;
    case N::csosn202:
    case N::csosn203:
        st();
        fcpst();
        break;
    case N::csosn500:
        // Same opening rule as blocoRetido for CST 60: any positive amount, or an oc938 of 1,
        // writes the block, with the rate and the substitute's tax only from 4.00 on.
        if (positivo(icms.vBCSTRet) || positivo(icms.pST) || positivo(icms.vICMSSubstituto) ||
            positivo(icms.vICMSSTRet) || oc938 == 1) {
            e("vBCSTRet", 1);
            if (v400) {
                e("pST", 1);
                e("vICMSSubstituto", oc938);
            }
            e("vICMSSTRet", 1);
        }
        if (v400) {
            if (positivo(icms.vBCFCPSTRet) || positivo(icms.pFCPSTRet) || positivo(icms.vFCPSTRet)) {
                e("vBCFCPSTRet", 1);
                e("pFCPSTRet", 1);
                e("vFCPSTRet", 1);
            }
            // All four effective-tax elements appear together, either because one is positive or
            // because OcorrenciasICMSEfetivo asks for them.
            if (positivo(icms.pRedBCEfet) || positivo(icms.vBCEfet) || positivo(icms.pICMSEfet) ||
                positivo(icms.vICMSEfet) || OcorrenciasICMSEfetivo() == 1) {
                e("pRedBCEfet", 1);
                e("vBCEfet", 1);
                e("pICMSEfet", 1);
                e("vICMSEfet", 1);
            }
        }
        break;
    case N::csosn900:
        if (positivo(icms.vBC) || positivo(icms.vICMS)) {
            e("modBC", 1);
            e("vBC", 1);
            e("pRedBC", 0);
            e("pICMS", 1);
            e("vICMS", 1);
        }
        // Narrower than the test for CST 90: a positive pICMSST with zero base and tax does not
        // open substitution here.
        if (positivo(icms.vBCST) || positivo(icms.vICMSST)) st();
        fcpst();
        // The rate decides: a vCredICMSSN without a positive pCredSN is not written.
        if (positivo(icms.pCredSN)) credito();
        break;
    // Codes without a case, such as 102, 103, 300 and 400, carry only origin and CSOSN.
    default:
        break;
    }
    return g;
}

namespace {

// Both ends are included: entre(4, 4, 9) and entre(9, 4, 9) are true, entre(10, 4, 9) is false.
bool entre(int codigo, int de, int ate)
{
    return codigo >= de && codigo <= ate;
}

} // namespace

// The CST alone picks the shape of the group: by rate (1, 2), by quantity (3), exempt with just
// the code (4 to 9), or PISOutr for the rest, where the filled fields decide between rate and
// quantity.
TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoPIS(int i)
{
    const TPIS& pis = FNFe.Det[i].Imposto.PIS;
    const QString cstTexto = C::CSTPISToStr(pis.CST);
    // The number serves only for comparisons; the XML receives the text, so "01" keeps its leading
    // zero. A text that is not a number becomes 0 and falls into the PISOutr branch.
    const int cst = cstTexto.toInt();
    const bool nt = entre(cst, 4, 9) || cst == 49 || cst == 99;
    // Outside model 55 an all-zero group is dropped unless its CST is 4 to 9, 49 or 99. With CST
    // 01 and no amounts, model 65 returns null while model 55 writes PISAliq with zeros.
    if (FNFe.Ide.modelo != 55 && pis.vBC.isZero() && pis.pPIS.isZero() && pis.vPIS.isZero() && pis.qBCProd.isZero() &&
        pis.vAliqProd.isZero() && !nt)
        return nullptr;
    No no = CreateElement(QStringLiteral("PIS"));
    // The group name is a parameter because PISAliq and PISOutr hold the same elements; quantidade
    // is shared by PISQtde and PISOutr in the same way.
    auto aliquota = [&](const QString& nome) {
        No g = CreateElement(nome);
        NFE_ADD(g.get(), T::tcStr, "Q06", "CST", 2, 2, 1, cstTexto, "Código da situação tributária ");
        NFE_ADD(g.get(), T::tcDe2, "Q07", "vBC", 1, 15, 1, v(pis.vBC), "Valor da BC do ICMS");
        AppendNode(g.get(), FormatoValor4ou2, QStringLiteral("Q08"), QStringLiteral("pPIS"), 1, FpUsar_tcDe4 ? 7 : 5, 1,
                   v(pis.pPIS), QStringLiteral("Alíquota do PIS (em percentual)"));
        NFE_ADD(g.get(), T::tcDe2, "Q09", "vPIS", 1, 15, 1, v(pis.vPIS), "Valor do PIS");
        return g;
    };
    auto quantidade = [&](const QString& nome) {
        No g = CreateElement(nome);
        NFE_ADD(g.get(), T::tcStr, "Q06", "CST", 2, 2, 1, cstTexto, "Código da situação tributária ");
        NFE_ADD(g.get(), T::tcDe4, "Q10", "qBCProd", 1, 16, 1, v(pis.qBCProd), "BC da CIDE");
        NFE_ADD(g.get(), T::tcDe4, "Q11", "vAliqProd", 1, 15, 1, v(pis.vAliqProd), "Valor da alíquota (em reais)");
        NFE_ADD(g.get(), T::tcDe2, "Q09", "vPIS", 1, 15, 1, v(pis.vPIS), "Valor do PIS");
        return g;
    };
    if (cst == 1 || cst == 2) {
        anexar(no.get(), aliquota(QStringLiteral("PISAliq")));
    } else if (cst == 3) {
        anexar(no.get(), quantidade(QStringLiteral("PISQtde")));
    } else if (entre(cst, 4, 9)) {
        No g = CreateElement(QStringLiteral("PISNT"));
        NFE_ADD(g.get(), T::tcStr, "Q06", "CST", 2, 2, 1, cstTexto, "Código da situação tributária ");
        anexar(no.get(), std::move(g));
    } else {
        // Adding the two fields makes one positive value enough to mark a method as used. With vBC
        // 100, pPIS 1.65 and qBCProd 10, both marks are true and an alert is raised.
        const bool porValor = positivo(pis.pPIS + pis.vBC);
        const bool porQtde = positivo(pis.vAliqProd + pis.qBCProd);
        if (porValor && porQtde)
            Alerta("Q05", "PISOutr", QStringLiteral("Grupo PIS outras operações"),
                   QStringLiteral("As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                                  "<vAliqProd>"));
        // Quantity wins when both are marked, and then base and rate are left out. When neither is
        // marked, the rate form is written with zeros.
        anexar(no.get(), porQtde ? quantidade(QStringLiteral("PISOutr")) : aliquota(QStringLiteral("PISOutr")));
    }
    return no;
}

// Follows the same steps as GerarDetImpostoPIS with the COFINS fields and identifiers. The two are
// separate code, so a change to the choice of group normally has to be made in both.
TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoCOFINS(int i)
{
    const TCOFINS& cof = FNFe.Det[i].Imposto.COFINS;
    const QString cstTexto = C::CSTCOFINSToStr(cof.CST);
    const int cst = cstTexto.toInt();
    const bool nt = entre(cst, 4, 9) || cst == 49 || cst == 99;
    // CST 49 with all amounts at zero is kept in model 65 and ends as COFINSOutr in its rate form;
    // CST 01 with the same zeros returns null.
    if (FNFe.Ide.modelo != 55 && cof.vBC.isZero() && cof.pCOFINS.isZero() && cof.vCOFINS.isZero() &&
        cof.qBCProd.isZero() && cof.vAliqProd.isZero() && !nt)
        return nullptr;
    No no = CreateElement(QStringLiteral("COFINS"));
    auto aliquota = [&](const QString& nome) {
        No g = CreateElement(nome);
        NFE_ADD(g.get(), T::tcStr, "S06", "CST", 2, 2, 1, cstTexto, "Código da situação tributária ");
        NFE_ADD(g.get(), T::tcDe2, "S07", "vBC", 1, 15, 1, v(cof.vBC), "Valor da BC do ICMS");
        AppendNode(g.get(), FormatoValor4ou2, QStringLiteral("S08"), QStringLiteral("pCOFINS"), 1, FpUsar_tcDe4 ? 7 : 5,
                   1, v(cof.pCOFINS), QStringLiteral("Alíquota da COFINS (em percentual)"));
        NFE_ADD(g.get(), T::tcDe2, "S11", "vCOFINS", 1, 15, 1, v(cof.vCOFINS), "Valor do COFINS");
        return g;
    };
    auto quantidade = [&](const QString& nome) {
        No g = CreateElement(nome);
        NFE_ADD(g.get(), T::tcStr, "S06", "CST", 2, 2, 1, cstTexto, "Código da situação tributária ");
        NFE_ADD(g.get(), T::tcDe4, "S09", "qBCProd", 1, 16, 1, v(cof.qBCProd), "BC da CIDE");
        NFE_ADD(g.get(), T::tcDe4, "S10", "vAliqProd", 1, 15, 1, v(cof.vAliqProd), "Valor da alíquota (em reais)");
        NFE_ADD(g.get(), T::tcDe2, "S11", "vCOFINS", 1, 15, 1, v(cof.vCOFINS), "Valor do COFINS");
        return g;
    };
    if (cst == 1 || cst == 2) {
        anexar(no.get(), aliquota(QStringLiteral("COFINSAliq")));
    } else if (cst == 3) {
        anexar(no.get(), quantidade(QStringLiteral("COFINSQtde")));
    } else if (entre(cst, 4, 9)) {
        // Codes 4 to 9 carry no amounts: any base or tax left in the model is ignored.
        No g = CreateElement(QStringLiteral("COFINSNT"));
        NFE_ADD(g.get(), T::tcStr, "S06", "CST", 2, 2, 1, cstTexto, "Código da situação tributária ");
        anexar(no.get(), std::move(g));
    } else {
        // Evaluated only for codes outside 1 to 9. The marks decide the form of COFINSOutr, with
        // quantity taking precedence after the alert.
        const bool porValor = positivo(cof.pCOFINS + cof.vBC);
        const bool porQtde = positivo(cof.vAliqProd + cof.qBCProd);
        if (porValor && porQtde)
            Alerta("S05", "COFINSOutr", QStringLiteral("Grupo PIS outras operações"),
                   QStringLiteral("As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> "
                                  "e <vAliqProd>"));
        anexar(no.get(), porQtde ? quantidade(QStringLiteral("COFINSOutr")) : aliquota(QStringLiteral("COFINSOutr")));
    }
    return no;
}

// Substitution has no CST and no inner group: the amounts sit directly under PISST, and the fields
// filled decide between rate and quantity.
TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoPISST(int i)
{
    const TPISST& st = FNFe.Det[i].Imposto.PISST;
    if (!positivo(st.vBc) && !positivo(st.pPis) && !positivo(st.qBCProd) && !positivo(st.vAliqProd) &&
        !positivo(st.vPIS))
        return nullptr;
    const bool porValor = positivo(st.pPis + st.vBc);
    const bool porQtde = positivo(st.vAliqProd + st.qBCProd);
    if (porValor && porQtde)
        Alerta("R01", "PISST", QStringLiteral("Grupo PIS outras operações"),
               QStringLiteral("As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                              "<vAliqProd>"));
    // A positive vPIS passes the first test but is no calculation method: vPIS 5 with everything
    // else at zero returns null here.
    if (!porValor && !porQtde) return nullptr;
    No no = CreateElement(QStringLiteral("PISST"));
    TFiscXmlNode* p = no.get();
    // The two methods exclude each other in the XML. If both are filled, the alert above is raised
    // and only the quantity fields are written, followed by the same vPIS.
    if (porQtde) {
        NFE_ADD(p, T::tcDe4, "R04", "qBCProd", 1, 16, 1, v(st.qBCProd), "BC da CIDE");
        NFE_ADD(p, T::tcDe4, "R05", "vAliqProd", 1, 15, 1, v(st.vAliqProd), "Valor da alíquota (em reais)");
    } else {
        NFE_ADD(p, T::tcDe2, "R02", "vBC", 1, 15, 1, v(st.vBc), "Valor da BC do ICMS");
        AppendNode(p, FormatoValor4ou2, QStringLiteral("R03"), QStringLiteral("pPIS"), 1, FpUsar_tcDe4 ? 7 : 5, 1,
                   v(st.pPis), QStringLiteral("Alíquota do PIS (em percentual)"));
    }
    NFE_ADD(p, T::tcDe2, "R06", "vPIS", 1, 15, 1, v(st.vPIS), "Valor do PIS");
    // The indicator telling whether the amount is part of the document's total exists from 4.00
    // on, and ispNenhum leaves it out.
    if (versao(4.00) && st.indSomaPISST != TIndSomaPISST::ispNenhum)
        NFE_ADD(p, T::tcStr, "R07", "indSomaPISST", 1, 1, 1, indSomaPISSTToStr(st.indSomaPISST),
                "Indica se o valor do PIS ST compõe o valor total da NF-e");
    return no;
}

// COFINS counterpart of GerarDetImpostoPISST, with the same two early returns: the first when
// nothing is positive, the second when only vCOFINS is.
TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoCOFINSST(int i)
{
    const TCOFINSST& st = FNFe.Det[i].Imposto.COFINSST;
    if (!positivo(st.vBC) && !positivo(st.pCOFINS) && !positivo(st.qBCProd) && !positivo(st.vAliqProd) &&
        !positivo(st.vCOFINS))
        return nullptr;
    // Either field of a pair marks its method: qBCProd 10 with vAliqProd 0 counts as by quantity,
    // and both elements are then written, the zero included.
    const bool porValor = positivo(st.pCOFINS + st.vBC);
    const bool porQtde = positivo(st.vAliqProd + st.qBCProd);
    if (porValor && porQtde)
        Alerta("T01", "COFINSST", QStringLiteral("Grupo de COFINS Substituição Tributária"),
               QStringLiteral("As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                              "<vAliqProd>"));
    if (!porValor && !porQtde) return nullptr;
    No no = CreateElement(QStringLiteral("COFINSST"));
    TFiscXmlNode* p = no.get();
    if (porQtde) {
        NFE_ADD(p, T::tcDe4, "T04", "qBCProd", 1, 16, 1, v(st.qBCProd), "BC da CIDE");
        NFE_ADD(p, T::tcDe4, "T05", "vAliqProd", 1, 15, 1, v(st.vAliqProd), "Valor da alíquota (em reais)");
    } else {
        NFE_ADD(p, T::tcDe2, "T02", "vBC", 1, 15, 1, v(st.vBC), "Valor da BC do ICMS");
        AppendNode(p, FormatoValor4ou2, QStringLiteral("T03"), QStringLiteral("pCOFINS"), 1, FpUsar_tcDe4 ? 7 : 5, 1,
                   v(st.pCOFINS), QStringLiteral("Alíquota da COFINS (em percentual)"));
    }
    NFE_ADD(p, T::tcDe2, "T06", "vCOFINS", 1, 15, 1, v(st.vCOFINS), "Valor do COFINS");
    // Written last, after the tax amount, and only when the model states a choice; iscNenhum gives
    // no element.
    if (versao(4.00) && st.indSomaCOFINSST != TIndSomaCOFINSST::iscNenhum)
        NFE_ADD(p, T::tcStr, "T07", "indSomaCOFINSST", 1, 1, 1, indSomaCOFINSSTToStr(st.indSomaCOFINSST),
                "Indica se o valor da COFINS ST compõe o valor total da NF-e");
    return no;
}
