/*
 * Builds the texts and amounts that the DANFE and DANFCe layouts print, and supplies default print
 * operations that throw. The text builders take a note and mostly an item index, read the display
 * options of the report object and return ready strings, blank when the option is off or the data
 * is absent. Item texts are chained into the product description, while note texts are chained
 * into the additional information block. Two conventions hold the chains together: details are
 * divided by SeparadorDetalhamentos, and note-level texts by the break mark of the linked engine,
 * which becomes a real line break only at the end.
 */
#include "fiscal/print/FiscDANFeReport.h"

#include "common/base/Falhas.h"
#include "common/base/FiscMascaras.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QStringList>

using namespace FiscTextoRelatorio;

// ------------------------------------------------------------------ link with the engine

// The link itself (both ways, unlinked when either side goes) is TFiscNFeDANFe's.
TFiscDFeDANFeReport::~TFiscDFeDANFeReport() = default;

// Asks the engine for the folder that belongs to the note being printed. Without an engine,
// without notes or without a note at that index, the given folder comes back unchanged.
QString TFiscDFeDANFeReport::GetSeparadorPathPDF(const QString& pasta) const
{
    const TFiscNFeServicoImpressao* motor = FiscNFe();
    if (!motor || motor->NotasFiscaisCount() == 0) return pasta;
    // The count is known to be positive here, so the upper bound is never below the lower one, as
    // std::clamp requires. With three notes, an index of -1 becomes 0 and 7 becomes 2.
    const int i = std::clamp(FIndexImpressaoIndividual, 0, motor->NotasFiscaisCount() - 1);
    const TNFe* nfe = motor->NotaFiscalImpressao(i);
    return nfe ? motor->PastaPDFDocumento(pasta, *nfe) : pasta;
}

// ------------------------------------------------------------------ print operations

void TFiscDFeDANFeReport::naoImplementado(const QString& operacao) const
{
    // NomeClasse puts the class of the report object in the message, so the user can tell which
    // layout lacks the operation.
    throw EFiscDANFeException(operacao + QStringLiteral(" não implementado em: ") + NomeClasse());
}

void TFiscDFeDANFeReport::ImprimirDANFE(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirDANFE"));
}

// Prints through ImprimirDANFE with Cancelada raised for the duration of that call. The flag is
// lowered on both exits, since a failed print would otherwise leave the next note marked as
// cancelled.
void TFiscDFeDANFeReport::ImprimirDANFECancelado(const TNFe* nfe)
{
    Cancelada = true;
    try {
        ImprimirDANFE(nfe);
    } catch (...) {
        Cancelada = false;
        throw;
    }
    Cancelada = false;
}

void TFiscDFeDANFeReport::ImprimirDANFEResumido(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirDANFEResumido"));
}
void TFiscDFeDANFeReport::ImprimirDANFEPDF(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirDANFEPDF"));
}
void TFiscDFeDANFeReport::ImprimirDANFEPDF(QIODevice&, const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirDANFEPDF"));
}
void TFiscDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}
void TFiscDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice&, const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}
void TFiscDFeDANFeReport::ImprimirEVENTO(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirEVENTO"));
}
void TFiscDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirEVENTOPDF"));
}
void TFiscDFeDANFeReport::ImprimirEVENTOPDF(QIODevice&, const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirEVENTOPDF"));
}
void TFiscDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirINUTILIZACAO"));
}
void TFiscDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}
void TFiscDFeDANFeReport::ImprimirINUTILIZACAOPDF(QIODevice&, const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}
void TFiscDFeDANFeReport::ImprimirCupomVerde(const QString&, const QString&, const TNFe*)
{
    naoImplementado(QStringLiteral("ImprimirCupomVerde"));
}

// ------------------------------------------------------------------ text builders

const TDetCollectionItem* TFiscDFeDANFeReport::itemDe(const TNFe& nfe, int item)
{
    // The index counts from 0. An index outside the list gives null, which the item builders turn
    // into a blank text or a zero amount, so their callers need no range check. The pointer refers
    // into the note and lives no longer than it.
    return item >= 0 && item < nfe.Det.Count() ? &nfe.Det[item] : nullptr;
}

QString TFiscDFeDANFeReport::substituirSemCaixa(QString texto, const QString& de, const QString& para)
{
    // QString::replace with an empty search text would insert the replacement between all
    // characters.
    if (de.isEmpty()) return texto;
    return texto.replace(de, para, Qt::CaseInsensitive);
}

// The mark that stands for a line break inside note texts. It is read from the engine at each
// call, so the builders that write it and the final replacement agree as long as the engine
// setting stays the same.
QString TFiscDFeDANFeReport::CaractereQuebraDeLinha() const
{
    return FiscNFe() ? FiscNFe()->QuebradeLinha() : QStringLiteral("|");
}

QString TFiscDFeDANFeReport::SeparadorDetalhamentos() const
{
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\n") : QStringLiteral(" - ");
}

// Chooses the code shown for an item: the EAN when the option asks for it and it is a real one,
// else the product code. An EAN of "sem gtin", in any letter case, counts as absent.
QString TFiscDFeDANFeReport::ManterCodigo(const QString& cEAN, const QString& cProd) const
{
    const QString ean = cEAN.trimmed();
    if (ImprimeCodigoEan && !ean.isEmpty() && ean.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) != 0)
        return ean;
    return cProd.trimmed();
}

QString TFiscDFeDANFeReport::ManterNomeImpresso(const QString& xNome, const QString& xFant) const
{
    return ImprimeNomeFantasia && !xFant.isEmpty() ? xFant : xNome;
}

// Stacks the commercial and the taxable unit in one cell, for example "CX" above "UN". The second
// line depends on the text here, but on a positive number in ManterQuantidades and
// ManterValoresUnitarios, so a change to one condition can put the three cells out of step.
QString TFiscDFeDANFeReport::ManterUnidades(const QString& uCom, const QString& uTrib) const
{
    QString r = uCom.trimmed();
    if (!uTrib.trimmed().isEmpty()) r += QLatin1Char('\n') + uTrib.trimmed();
    return r;
}

QString TFiscDFeDANFeReport::ManterQuantidades(Currency qCom, Currency qTrib) const
{
    QString r = FormatarQuantidade(qCom, true);
    // A zero taxable quantity means no second line, not a printed zero.
    if (qTrib > Currency()) r += QLatin1Char('\n') + FormatarQuantidade(qTrib, true);
    return r;
}

QString TFiscDFeDANFeReport::ManterValoresUnitarios(double vUnCom, double vUnTrib) const
{
    QString r = FormatarValorUnitario(vUnCom);
    if (vUnTrib > 0) r += QLatin1Char('\n') + FormatarValorUnitario(vUnTrib);
    return r;
}

// Prepares the tax authority's text as the head of a longer block. A break mark is added only when
// some other additional information exists and the text does not already end with one: "A" becomes
// "A|" if infCpl is filled, and stays "A" if nothing else is there.
QString TFiscDFeDANFeReport::ManterInfAdFisco(const TNFe& nfe) const
{
    QString r = nfe.InfAdic.infAdFisco;
    while (r.endsWith(QLatin1Char('\n')) || r.endsWith(QLatin1Char('\r'))) r.chop(1);
    // Trailing line ends had to go first, or they would hide a break mark at the end from the
    // endsWith test below.
    const QString b = CaractereQuebraDeLinha();
    if (!r.isEmpty() &&
        (!nfe.InfAdic.infCpl.isEmpty() || nfe.InfAdic.obsFisco.Count() > 0 || nfe.InfAdic.procRef.Count() > 0 ||
         nfe.InfAdic.obsCont.Count() > 0) &&
        !r.endsWith(b))
        r += b;
    return r;
}

// Labels and formats a taxpayer document. The leading space lets the result be appended directly
// to other text; an empty document gives no label at all.
QString TFiscDFeDANFeReport::TrataDocumento(const QString& cnpjCpf) const
{
    const QString v = cnpjCpf.trimmed();
    if (v.isEmpty()) return QString();
    QString semFormato;
    // Letters count as well as digits, so a CNPJ containing letters is still recognised. Eighteen
    // characters with punctuation reduce to 14 and give a CNPJ; any other length is formatted as a
    // CPF.
    for (QChar c : v)
        if (c.isLetterOrNumber()) semFormato += c;
    return semFormato.size() == 14 ? QStringLiteral(" CNPJ: ") + FiscMascaras::FormatarCNPJ(v)
                                   : QStringLiteral(" CPF: ") + FiscMascaras::FormatarCPF(v);
}

// Returns the item's additional information as a suffix for its description, and only when the
// option places it there. With " - " as separator, "Azul|Grande" becomes " - Azul - Grande"; the
// leading separator is left out when there is no text, so the description does not end in a stray
// dash.
QString TFiscDFeDANFeReport::ManterinfAdProd(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || ExibeInforAdicProduto != infDescricao) return QString();
    QString r = substituirSemCaixa(d->infAdProd.trimmed(), CaractereQuebraDeLinha(), SeparadorDetalhamentos());
    if (!r.isEmpty()) r.prepend(SeparadorDetalhamentos());
    return r;
}

QString TFiscDFeDANFeReport::ManterXPedNItemPed(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || !ImprimeXPedNItemPed || (d->Prod.xPed.isEmpty() && d->Prod.nItemPed.isEmpty())) return QString();
    // The semicolon is a placeholder for the separator replaced on the next line. Order 123 with
    // item 4 gives " - N.Pedido = 123  N.Item = 4", or the same text on a new line.
    QString r = QStringLiteral(";N.Pedido = ") + d->Prod.xPed + QStringLiteral("  N.Item = ") + d->Prod.nItemPed;
    return r.replace(QLatin1Char(';'), SeparadorDetalhamentos());
}

QString TFiscDFeDANFeReport::ManterInfCompl(const TNFe& nfe) const
{
    return nfe.InfAdic.infCpl;
}

// Lists the taxpayer's notes as field and text pairs, each followed by a break mark. Two entries
// give "A: 1|B: 2| "; the closing mark separates them from whatever the caller appends. No entries
// give an empty text without a mark.
QString TFiscDFeDANFeReport::ManterInfContr(const TNFe& nfe) const
{
    if (!ImprimeInfContr) return QString();
    QStringList l;
    for (int i = 0; i < nfe.InfAdic.obsCont.Count(); ++i)
        l << nfe.InfAdic.obsCont[i].xCampo + QStringLiteral(": ") + nfe.InfAdic.obsCont[i].xTexto;
    const QString b = CaractereQuebraDeLinha();
    return l.isEmpty() ? QString() : l.join(b) + b + QLatin1Char(' ');
}

// Follows the same pattern as ManterInfContr for the notes of the tax authority, but no display
// option governs it.
QString TFiscDFeDANFeReport::ManterObsFisco(const TNFe& nfe) const
{
    QStringList l;
    for (int i = 0; i < nfe.InfAdic.obsFisco.Count(); ++i)
        l << nfe.InfAdic.obsFisco[i].xCampo + QStringLiteral(": ") + nfe.InfAdic.obsFisco[i].xTexto;
    const QString b = CaractereQuebraDeLinha();
    return l.isEmpty() ? QString() : l.join(b) + b + QLatin1Char(' ');
}

// Lists the referenced processes with their origin in words, closed by a break mark like the other
// lists of the block.
QString TFiscDFeDANFeReport::ManterProcreferenciado(const TNFe& nfe) const
{
    QStringList l;
    for (int i = 0; i < nfe.InfAdic.procRef.Count(); ++i) {
        const auto& p = nfe.InfAdic.procRef[i];
        l << QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + p.nProc + QStringLiteral(" - ORIGEM: ") +
                 pcnConversaoNFe::indProcToDescrStr(p.indProc);
    }
    const QString b = CaractereQuebraDeLinha();
    return l.isEmpty() ? QString() : l.join(b) + b + QLatin1Char(' ');
}

// The option decides between gross and net: 100 with a discount of 10 prints as 90,00 or as
// 100,00.
QString TFiscDFeDANFeReport::ManterVprod(Currency vProd, Currency vDesc) const
{
    return FormatFloatBr(ImprimeTotalLiquido ? vProd - vDesc : vProd);
}

// Picks the tax situation code that fits the issuer's regime. Simples Nacional and MEI issuers
// show the CSOSN, other regimes the CST.
QString TFiscDFeDANFeReport::ManterCst(TpcnCRT crt, TCSOSNIcms csosn, TCSTIcms cst) const
{
    const bool simples = crt == TpcnCRT::crtSimplesNacional || crt == TpcnCRT::crtMEI;
    // These four CST codes take precedence over the regime: a Simples issuer with cst61 prints the
    // CST, and with any code outside the four the CSOSN.
    const bool cstMonofasico =
        cst == TCSTIcms::cst02 || cst == TCSTIcms::cst15 || cst == TCSTIcms::cst53 || cst == TCSTIcms::cst61;
    return !simples || cstMonofasico ? FiscDFe::Conversao::CSTICMSToStr(cst)
                                     : FiscDFe::Conversao::CSOSNIcmsToStr(csosn);
}

// With the option off the result is a formatted zero rather than a blank.
QString TFiscDFeDANFeReport::ManterdvTotTrib(Currency valor) const
{
    return FormatFloatBr(ExibeTotalTributosItem ? valor : Currency());
}

// Joins the description with its suffixes. They bring their own leading separators, so nothing is
// inserted between them here.
QString TFiscDFeDANFeReport::ManterXProd(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d) return QString();
    return d->Prod.xProd + ManterinfAdProd(nfe, item) + ManterXPedNItemPed(nfe, item);
}

// Adds the relieved ICMS to the item discount when the option treats it as one.
// CalcularValorDescontoTotal applies the same option to the note totals; change both together or
// the items will no longer add up to the total.
Currency TFiscDFeDANFeReport::CalcularValorDescontoItem(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d) return Currency();
    return d->Prod.vDesc + (ExibeICMSDesoneradoComoDesconto ? d->Imposto.ICMS.vICMSDeson : Currency());
}

// Starts from the gross product value and applies the parts whose bits are set in partes; with 0
// the gross value is returned. For a value of 100, discount 10, freight 3 and insurance 2,
// pvDesconto | pvFreteSeguro gives 100 - 10 + 5 = 95.
Currency TFiscDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& nfe, int item, int partes) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d) return Currency();
    Currency r = d->Prod.vProd;
    if (partes & pvDesconto) r -= CalcularValorDescontoItem(nfe, item);
    if (partes & pvOutros) r += d->Prod.vOutro;
    if (partes & pvFreteSeguro) r += d->Prod.vFrete + d->Prod.vSeg;
    return r;
}

Currency TFiscDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& nfe) const
{
    return nfe.Total.ICMSTot.vDesc + (ExibeICMSDesoneradoComoDesconto ? nfe.Total.ICMSTot.vICMSDeson : Currency());
}

// ------------------------------------------------------------------ A4 DANFE family

TFiscNFeDANFEClass::TFiscNFeDANFEClass()
{
    // Default selection of the details printed for special products. A field outside its set is
    // left out of the text even when the note carries it; dv_pot, for instance, must be added by
    // the caller.
    DetVeiculos = {dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
    DetMedicamentos = {dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
    DetArmamentos = {da_tpArma, da_nSerie, da_nCano, da_descr};
    DetCombustiveis = {dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
    DetRastros = {dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
}

// Leaving the custom mode discards the custom percentage, so returning to that mode later starts
// from 0.
void TFiscNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos v)
{
    m_tributosPercentual = v;
    if (v != TpcnPercentualTributos::ptPersonalizado) m_personalizado = 0;
}

// The mode must be set before the value. Assigning 12.5 while another mode is active stores 0, and
// switching to ptPersonalizado afterwards does not bring the 12.5 back.
void TFiscNFeDANFEClass::SetTributosPercentualPersonalizado(double v)
{
    m_personalizado = m_tributosPercentual == TpcnPercentualTributos::ptPersonalizado ? v : 0;
}

// Describes a vehicle, taking a filled chassis as the sign that the item is one. The text opens
// with a separator and every selected field closes with one, as in " - CHASSI: X - NOME DA COR:
// AZUL - ". A selected field is printed with its label even when its value is empty.
QString TFiscNFeDANFEClass::ManterVeiculos(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || d->Prod.veicProd.chassi.isEmpty()) return QString();
    const TveicProd& v = d->Prod.veicProd;
    const QString s = SeparadorDetalhamentos();
    QString r = s;
    // The order of the calls below is the order on paper; DetVeiculos only filters it.
    auto add = [&](TDetVeiculo m, const QString& rotulo, const QString& valor) {
        if (DetVeiculos.contains(m)) r += rotulo + valor + s;
    };
    add(dv_tpOp, QStringLiteral("TIPO DA OPERAÇÃO: "), pcnConversaoNFe::VeiculosTipoOperStr(v.tpOP));
    add(dv_chassi, QStringLiteral("CHASSI: "), v.chassi);
    add(dv_cCor, QStringLiteral("CÓDIGO DA COR: "), v.cCor);
    add(dv_xCor, QStringLiteral("NOME DA COR: "), v.xCor);
    add(dv_pot, QStringLiteral("POTÊNCIA DO MOTOR: "), v.pot);
    add(dv_cilin, QStringLiteral("CILINDRADAS: "), v.Cilin);
    add(dv_pesoL, QStringLiteral("PESO LÍQUIDO: "), v.pesoL);
    add(dv_pesoB, QStringLiteral("PESO BRUTO: "), v.pesoB);
    add(dv_nSerie, QStringLiteral("NÚMERO DE SÉRIE: "), v.nSerie);
    add(dv_tpComb, QStringLiteral("COMBUSTÍVEL: "), pcnConversaoNFe::VeiculosCombustivelStr(v.tpComb));
    add(dv_nMotor, QStringLiteral("NÚMERO DO MOTOR: "), v.nMotor);
    add(dv_CMT, QStringLiteral("CAP. MÁX. TRAÇÃO: "), v.CMT);
    add(dv_dist, QStringLiteral("DISTÂNCIA ENTRE EIXOS: "), v.dist);
    add(dv_anoMod, QStringLiteral("ANO DO MODELO: "), QString::number(v.anoMod));
    add(dv_anoFab, QStringLiteral("ANO DE FABRICAÇÃO: "), QString::number(v.anoFab));
    add(dv_tpPint, QStringLiteral("TIPO DE PINTURA: "), v.tpPint);
    add(dv_tpVeic, QStringLiteral("TIPO DE VEÍCULO: "), pcnConversaoNFe::VeiculosTipoStr(v.tpVeic));
    add(dv_espVeic, QStringLiteral("ESPÉCIE DO VEÍCULO: "), pcnConversaoNFe::VeiculosEspecieStr(v.espVeic));
    add(dv_VIN, QStringLiteral("VIN (CHASSI): "), pcnConversaoNFe::VeiculosVinStr(v.VIN));
    add(dv_condVeic, QStringLiteral("CONDIÇÃO DO VEÍCULO: "), pcnConversaoNFe::VeiculosCondicaoStr(v.condVeic));
    add(dv_cMod, QStringLiteral("CÓDIGO MARCA MODELO: "), v.cMod);
    add(dv_cCorDENATRAN, QStringLiteral("CÓDIGO COR DENATRAN: "),
        pcnConversaoNFe::VeiculosCorDENATRANStr(v.cCorDENATRAN));
    add(dv_lota, QStringLiteral("CAPACIDADE MÁXIMA DE LOTAÇÃO: "), QString::number(v.lota));
    add(dv_tpRest, QStringLiteral("RESTRIÇÃO: "), pcnConversaoNFe::VeiculosRestricaoStr(v.tpRest));
    return r;
}

// Describes the medicine entries of an item. From layout version 4 on the registration code is
// printed, in earlier versions the batch, quantity and dates, each only if selected and filled.
QString TFiscNFeDANFEClass::ManterMedicamentos(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || d->Prod.med.Count() == 0) return QString();
    const QString s = SeparadorDetalhamentos();
    QString r = s;
    for (int i = 0; i < d->Prod.med.Count(); ++i) {
        const auto& m = d->Prod.med[i];
        if (nfe.infNFe.Versao >= 4) {
            r += QStringLiteral("Registro ANVISA ") + m.cProdANVISA + s;
        } else {
            if (DetMedicamentos.contains(dm_nLote) && !m.nLote.isEmpty()) r += QStringLiteral("LOTE: ") + m.nLote + s;
            if (DetMedicamentos.contains(dm_qLote) && !m.qLote.isZero())
                r += QStringLiteral("QTD: ") + FormatFloatBr(m.qLote, QStringLiteral(",0.000")) + s;
            if (DetMedicamentos.contains(dm_dFab) && m.dFab.isValid())
                r += QStringLiteral("FAB: ") + FormatDateBr(m.dFab) + s;
            if (DetMedicamentos.contains(dm_dVal) && m.dVal.isValid())
                r += QStringLiteral("VAL: ") + FormatDateBr(m.dVal) + s;
        }
        // The maximum consumer price stands outside the version branch because both forms of the
        // entry may carry it.
        if (DetMedicamentos.contains(dm_vPMC) && m.vPMC > Currency())
            r += QStringLiteral("PMC: R$") + FormatFloatBr(m.vPMC) + s;
    }
    return r;
}

// Describes the tracked batches of an item. An empty selection returns early, since the opening
// separator would otherwise be printed with nothing after it.
QString TFiscNFeDANFEClass::ManterRastro(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || d->Prod.rastro.Count() == 0 || DetRastros.isEmpty()) return QString();
    const QString s = SeparadorDetalhamentos();
    QString r = s;
    for (int i = 0; i < d->Prod.rastro.Count(); ++i) {
        const auto& l = d->Prod.rastro[i];
        if (DetRastros.contains(dr_nLote) && !l.nLote.isEmpty()) r += QStringLiteral("LOTE: ") + l.nLote + s;
        // Quantities keep three decimals and a zero one is skipped; the dates below are tested for
        // validity because an unset one has nothing to format.
        if (DetRastros.contains(dr_qLote) && !l.qLote.isZero())
            r += QStringLiteral("QTD: ") + FormatFloatBr(l.qLote, QStringLiteral(",0.000")) + s;
        if (DetRastros.contains(dr_dFab) && l.dFab.isValid()) r += QStringLiteral("FAB: ") + FormatDateBr(l.dFab) + s;
        if (DetRastros.contains(dr_dVal) && l.dVal.isValid()) r += QStringLiteral("VAL: ") + FormatDateBr(l.dVal) + s;
        if (DetRastros.contains(dr_cAgreg) && !l.cAgreg.isEmpty()) r += QStringLiteral("C.AGREGAÇÃO: ") + l.cAgreg + s;
    }
    return r;
}

// Describes each weapon of the item. Only the selection filters here: an empty serial number still
// prints its label.
QString TFiscNFeDANFEClass::ManterArma(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || d->Prod.arma.Count() == 0) return QString();
    const QString s = SeparadorDetalhamentos();
    QString r = s;
    for (int i = 0; i < d->Prod.arma.Count(); ++i) {
        const auto& a = d->Prod.arma[i];
        if (DetArmamentos.contains(da_tpArma))
            r += QStringLiteral("TIPO DE ARMA: ") + pcnConversaoNFe::ArmaTipoStr(a.tpArma) + s;
        if (DetArmamentos.contains(da_nSerie)) r += QStringLiteral("No. SÉRIE ARMA: ") + a.nSerie + s;
        if (DetArmamentos.contains(da_nCano)) r += QStringLiteral("No. SÉRIE CANO: ") + a.nCano + s;
        if (DetArmamentos.contains(da_descr)) r += QStringLiteral("DESCRIÇÃO ARMA: ") + a.descr + s;
    }
    return r;
}

// Describes a fuel item, recognised by a positive ANP code. The general fields, the CIDE values
// and the pump readings follow one another, each closed by a separator.
QString TFiscNFeDANFEClass::ManterCombustivel(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || d->Prod.comb.cProdANP <= 0) return QString();
    const TComb& c = d->Prod.comb;
    const QString s = SeparadorDetalhamentos();
    QString r = s;
    if (DetCombustiveis.contains(dc_cProdANP))
        r += QStringLiteral("CÓD. PRODUTO ANP: ") + QString::number(c.cProdANP) + s;
    if (DetCombustiveis.contains(dc_CODIF) && !c.CODIF.isEmpty())
        r += QStringLiteral("AUTORIZAÇÃO/CODIF: ") + c.CODIF + s;
    if (DetCombustiveis.contains(dc_qTemp) && c.qTemp > Currency())
        r += QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: ") + FormatFloatBr(c.qTemp, QStringLiteral(",0.0000")) + s;
    if (DetCombustiveis.contains(dc_UFCons)) r += QStringLiteral("UF DE CONSUMO: ") + c.UFcons + s;
    // dc_CIDE opens the whole group and needs a positive base; the three inner options then choose
    // among its fields. Selecting dc_vCIDE alone prints nothing.
    if (DetCombustiveis.contains(dc_CIDE) && c.CIDE.qBCProd > Currency()) {
        if (DetCombustiveis.contains(dc_qBCProd))
            r +=
                QStringLiteral("BASE DE CÁLCULO CIDE: ") + FormatFloatBr(c.CIDE.qBCProd, QStringLiteral(",0.0000")) + s;
        if (DetCombustiveis.contains(dc_vAliqProd))
            r += QStringLiteral("ALÍQUOTA CIDE: ") + FormatFloatBr(c.CIDE.vAliqProd, QStringLiteral(",0.0000")) + s;
        if (DetCombustiveis.contains(dc_vCIDE)) r += QStringLiteral("VALOR CIDE: ") + FormatFloatBr(c.CIDE.vCIDE) + s;
    }
    // The pump readings do not depend on DetCombustiveis. A positive nozzle number is enough to
    // print them, and only the pump number may be left out.
    if (c.encerrante.nBico > 0) {
        r += QStringLiteral("ENCERRANTE") + s;
        r += QStringLiteral("BICO: ") + QString::number(c.encerrante.nBico) + s;
        if (c.encerrante.nBomba > 0) r += QStringLiteral("BOMBA: ") + QString::number(c.encerrante.nBomba) + s;
        r += QStringLiteral("TANQUE: ") + QString::number(c.encerrante.nTanque) + s;
        r += QStringLiteral("NO INÍCIO: ") + FormatFloatBr(c.encerrante.vEncIni, QStringLiteral(",0.000")) + s;
        r += QStringLiteral("NO FINAL: ") + FormatFloatBr(c.encerrante.vEncFin, QStringLiteral(",0.000")) + s;
    }
    return r;
}

// Returns either an amount or a percentage depending on the option, so the caller has to label the
// column accordingly. A discount of 10 on 20 units at 5 gives 10 * 100 / 100 = 10 %. A zero price
// or quantity yields 0 instead of a division by zero.
double TFiscNFeDANFEClass::ManterVDesc(Currency vDesc, double vUnCom, Currency qCom) const
{
    if (!ImprimeDescPorPercentual) return vDesc.toDouble();
    if (vDesc > Currency() && vUnCom > 0 && qCom > Currency())
        return vDesc.toDouble() * 100.0 / (vUnCom * qCom.toDouble());
    return 0;
}

// Lists the documents this note refers to, whatever their kind, on one line closed by a separator.
QString TFiscNFeDANFEClass::ManterDocreferenciados(const TNFe& nfe) const
{
    if (!ExibeDadosDocReferenciados || nfe.Ide.NFref.Count() == 0) return QString();
    QString r;
    // Writes a label only the first time it occurs: two NF-e references give "NFe Ref.:(chave1),
    // (chave2)".
    auto ladoALado = [&](const QString& rotulo, const QString& dados) {
        if (r.isEmpty())
            r = rotulo;
        else if (r.contains(rotulo))
            r += QStringLiteral(", ");
        else
            r += QStringLiteral(", ") + rotulo;
        r += QLatin1Char('(') + dados + QLatin1Char(')');
    };
    for (int i = 0; i < nfe.Ide.NFref.Count(); ++i) {
        const TNFrefCollectionItem& ref = nfe.Ide.NFref[i];
        if (!ref.refNFe.isEmpty()) {
            // The model sits at offset 20 of the access key, after the state (2 digits), year and
            // month (4) and the issuer's document (14).
            const QString modelo = ref.refNFe.mid(20, 2);
            const QString rotulo = modelo == QLatin1String("59")   ? QStringLiteral("CFe-SAT Ref.:")
                                   : modelo == QLatin1String("65") ? QStringLiteral("NFCe Ref.:")
                                                                   : QStringLiteral("NFe Ref.:");
            ladoALado(rotulo, FiscMascaras::FormatarChaveAcesso(ref.refNFe));
        }
        if (!ref.refCTe.isEmpty())
            ladoALado(QStringLiteral("CTe Ref.:"), FiscMascaras::FormatarChaveAcesso(ref.refCTe));
        // The remaining kinds have no access key, so each is recognised by one field being filled
        // and is identified by series, number and issuer or by the data of its printer.
        if (ref.RefECF.modelo != TpcnECFModRef::ECFModRefVazio)
            ladoALado(QStringLiteral("ECF Ref.:"),
                      QStringLiteral("modelo: ") + pcnConversaoNFe::ECFModRefToStr(ref.RefECF.modelo) +
                          QStringLiteral(" ECF: ") + ref.RefECF.nECF + QStringLiteral(" COO: ") + ref.RefECF.nCOO);
        if (!ref.RefNF.CNPJ.isEmpty())
            ladoALado(QStringLiteral("NF Ref.:"), QStringLiteral("série: ") + QString::number(ref.RefNF.serie) +
                                                      QStringLiteral(" número: ") + QString::number(ref.RefNF.nNF) +
                                                      QStringLiteral(" emit: ") +
                                                      FiscMascaras::FormatarCNPJ(ref.RefNF.CNPJ) +
                                                      QStringLiteral(" modelo: ") + QString::number(ref.RefNF.modelo));
        if (ref.RefNFP.nNF > 0)
            ladoALado(QStringLiteral("NFP Ref.:"),
                      QStringLiteral("série: ") + QString::number(ref.RefNFP.serie) + QStringLiteral(" número: ") +
                          QString::number(ref.RefNFP.nNF) + QStringLiteral(" modelo: ") + ref.RefNFP.modelo +
                          QStringLiteral(" emit: ") + FiscMascaras::FormatarCNPJouCPF(ref.RefNFP.CNPJCPF) +
                          QStringLiteral(" IE: ") + ref.RefNFP.IE + QStringLiteral(" UF: ") +
                          pcnConversao::CUFtoUF(ref.RefNFP.cUF));
    }
    if (!r.isEmpty()) r += SeparadorDetalhamentos();
    return r;
}

// Returns the contingency notice for the emission type of the note, closed by a break mark. Normal
// emission has none, DPEC adds the start and the reason, and each other type gets the general
// sentence.
QString TFiscNFeDANFEClass::ManterContingencia(const TNFe& nfe) const
{
    const QString b = CaractereQuebraDeLinha();
    switch (nfe.Ide.tpEmis) {
    case TFiscTipoEmissao::teNormal:
        return QString();
    case TFiscTipoEmissao::teDPEC:
        return QStringLiteral(
                   "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL") +
               b + QStringLiteral("DATA/HORA INÍCIO: ") +
               (nfe.Ide.dhCont.isValid() ? FormatDateTimeBr(nfe.Ide.dhCont) : QStringLiteral(" ")) + b +
               QStringLiteral("MOTIVO CONTINGÊNCIA: ") +
               (nfe.Ide.xJust.isEmpty() ? QStringLiteral(" ") : nfe.Ide.xJust) + b;
    default:
        return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS") + b;
    }
}

// Gives the approximate tax load as a percentage of the base chosen by the mode: 30 of tax on
// products worth 200 is 15. The custom mode ignores the amounts and returns the stored value. A
// base that is not positive, or a mode without a case here, gives 0.
double TFiscNFeDANFEClass::ManterVTribPerc(Currency vTotTrib, Currency vProd, Currency vNF) const
{
    switch (m_tributosPercentual) {
    case TpcnPercentualTributos::ptValorProdutos:
        return vProd > Currency() ? vTotTrib.toDouble() * 100.0 / vProd.toDouble() : 0;
    case TpcnPercentualTributos::ptValorNF:
        return vNF > Currency() ? vTotTrib.toDouble() * 100.0 / vNF.toDouble() : 0;
    case TpcnPercentualTributos::ptPersonalizado:
        return m_personalizado;
    }
    return 0;
}

// Returns the approximate taxes of one item as a suffix for its description, with the percentage
// in brackets when there is a base to divide by.
QString TFiscNFeDANFEClass::ManterValAprox(const TNFe& nfe, int item) const
{
    const TDetCollectionItem* d = itemDe(nfe, item);
    if (!d || !ExibeTotalTributosItem || d->Imposto.vTotTrib.isZero()) return QString();
    QString r = SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") + FormatFloatBr(d->Imposto.vTotTrib);
    Currency base = d->Prod.vProd;
    // In this mode the charges that make up the item's share of the note total join the base.
    // Taxes of 18 on a product of 100 with 20 of freight are 15 %, against 18 % on the product
    // alone.
    if (m_tributosPercentual == TpcnPercentualTributos::ptValorNF)
        base = base + d->Prod.vFrete + d->Prod.vOutro + d->Prod.vSeg + d->Imposto.IPI.vIPI + d->Imposto.ICMS.vICMSST;
    if (base > Currency())
        r += QStringLiteral(" (") + FormatFloatBr(d->Imposto.vTotTrib.toDouble() * 100.0 / base.toDouble()) +
             QStringLiteral("%)");
    return r;
}

// Extends the inherited text with the taxes and the details of special products. The inherited
// part may be blank because of its own option; the rest is still appended, under options of its
// own.
QString TFiscNFeDANFEClass::ManterinfAdProd(const TNFe& nfe, int item) const
{
    QString r = TFiscDFeDANFeReport::ManterinfAdProd(nfe, item) + ManterValAprox(nfe, item);
    if (ImprimeDetalhamentoEspecifico)
        r += ManterVeiculos(nfe, item) + ManterMedicamentos(nfe, item) + ManterRastro(nfe, item) +
             ManterArma(nfe, item) + ManterCombustivel(nfe, item);
    return r;
}

// Prints the authorisation protocol among the additional information only for the two contingency
// types tested here, and only once the status is 100. Before that, or for other types, the text is
// blank.
QString TFiscNFeDANFEClass::ManterProtocolo(const TNFe& nfe) const
{
    const bool contingencia =
        nfe.Ide.tpEmis == TFiscTipoEmissao::teContingencia || nfe.Ide.tpEmis == TFiscTipoEmissao::teFSDA;
    if (!contingencia || nfe.procNFe.cStat != 100) return QString();
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + nfe.procNFe.nProt + QLatin1Char(' ') +
           FormatDateTimeBr(nfe.procNFe.dhRecbto) + CaractereQuebraDeLinha();
}

// Prints the recipient's SUFRAMA registration; one made only of spaces counts as absent.
QString TFiscNFeDANFEClass::ManterSuframa(const TNFe& nfe) const
{
    if (nfe.Dest.ISUF.trimmed().isEmpty() || !ExibeDadosInscricaoSuframa) return QString();
    return QStringLiteral("INSCRIÇÃO SUFRAMA: ") + nfe.Dest.ISUF + CaractereQuebraDeLinha();
}

// Summarises the payments when the option places them among the additional information, as in
// "Pagamento(s): (A R$50,00, B R$30,00)".
QString TFiscNFeDANFEClass::ManterPagamentos(const TNFe& nfe) const
{
    // Leaving on an empty list also guarantees that the bracket closed at the end was opened by
    // the first payment.
    if (ExibeCampoDePagamento != TpcnInformacoesDePagamento::eipAdicionais || nfe.pag.Count() == 0) return QString();
    QString r;
    for (int i = 0; i < nfe.pag.Count(); ++i) {
        const auto& p = nfe.pag[i];
        const QString parte =
            pcnConversaoNFe::FormaPagamentoToDescricao(p.tPag, p.xPag) + QStringLiteral(" R$") + FormatFloatBr(p.vPag);
        r += (i == 0 ? QStringLiteral("Pagamento(s): (") : QStringLiteral(", ")) + parte;
    }
    return r + QLatin1Char(')') + SeparadorDetalhamentos();
}

// Assembles the additional information block; the order of the calls is the order on paper.
QString TFiscNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& nfe) const
{
    QString r = ManterProtocolo(nfe) + ManterSuframa(nfe) + ManterPagamentos(nfe) + ManterDocreferenciados(nfe) +
                ManterInfAdFisco(nfe) + ManterObsFisco(nfe) + ManterProcreferenciado(nfe) + ManterInfContr(nfe) +
                ManterInfCompl(nfe) + ManterContingencia(nfe);
    // Replacing the marks once, after joining, also converts those that came inside the note's own
    // texts, such as infCpl.
    return substituirSemCaixa(r, CaractereQuebraDeLinha(), QStringLiteral("\n"));
}

// Decides whether the discount column appears. Only idaiComValor looks at the amount, and there
// zero hides the column.
bool TFiscNFeDANFEClass::ManterColunaDesconto(Currency valor) const
{
    switch (ImprimeDescAcrescItem) {
    case TpcnImprimeDescAcrescItem::idaiSempre:
        return true;
    case TpcnImprimeDescAcrescItem::idaiNunca:
        return false;
    case TpcnImprimeDescAcrescItem::idaiComValor:
        return valor > Currency();
    }
    // Reached only by a value outside the three cases; the column is then shown.
    return true;
}

// ------------------------------------------------------------------ DANFCe family

TFiscNFeDANFCEClass::TFiscNFeDANFCEClass()
{
    TipoDANFE = TFiscTipoImpressao::tiNFCe;
}

// The one-line and two-line item layouts exclude each other. Turning one on turns the other off,
// but turning one off leaves the other as it is, so both can be off.
void TFiscNFeDANFCEClass::SetImprimeEmUmaLinha(bool v)
{
    m_umaLinha = v;
    if (v) m_duasLinhas = false;
}

void TFiscNFeDANFCEClass::SetImprimeEmDuasLinhas(bool v)
{
    m_duasLinhas = v;
    if (v) m_umaLinha = false;
}

// Resolves which note to print: the one given, else the first one loaded in the engine. It throws
// when there is no engine or no note, so callers can use the reference without a check. The
// reference is to the caller's or the engine's own object, which must outlive its use.
const TNFe& TFiscNFeDANFCEClass::NFCeAImprimir(const TNFe* nfe) const
{
    if (nfe) return *nfe;
    const TFiscNFeServicoImpressao* m = FiscNFe();
    if (!m) throw EFiscDANFeException(QStringLiteral("Componente FiscNFe não atribuído"));
    const TNFe* primeira = m->NotasFiscaisCount() > 0 ? m->NotaFiscalImpressao(0) : nullptr;
    if (!primeira) throw EFiscDANFeException(QStringLiteral("Nenhuma NFC-e carregada para imprimir"));
    return *primeira;
}

// Describes one payment from the parts selected in DescricaoPagamentos, for example "Tipo Bandeira
// - Aut: 123". Card brand and authorisation are skipped when the payment has none.
QString TFiscNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& pag) const
{
    // Obtained before the try block because the handler needs it for its fallback text.
    const QString tipo = pcnConversaoNFe::FormaPagamentoToDescricao(pag.tPag, pag.xPag);
    try {
        QString r;
        if (DescricaoPagamentos.contains(icaTipo)) r += tipo + QLatin1Char(' ');
        if (DescricaoPagamentos.contains(icaBandeira) && pag.tBand != tBandNenhuma)
            r += pcnConversaoNFe::BandeiraCartaoToDescStr(pag.tBand) + QLatin1Char(' ');
        if (DescricaoPagamentos.contains(icaAutorizacao) && !pag.cAut.isEmpty())
            r += QStringLiteral("- Aut: ") + pag.cAut;
        return r;
    } catch (...) {
        // A failure while composing must not stop the receipt. The partial text is dropped and the
        // payment type alone is returned, even if icaTipo is not selected.
        IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("descrição do pagamento ") + tipo);
        return tipo + QLatin1Char(' ');
    }
}
