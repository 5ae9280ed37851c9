// Groups of specific products in prod (new vehicles, medicines, firearms, fuels) and the
// agricultural group of infNFe.
#include "common/tabelas/CodigosOficiais.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

using namespace FiscNFeEscrita;
using namespace pcnConversaoNFe;

TNFeXmlWriter::No TNFeXmlWriter::GerarDetProdVeicProd(int i)
{
    const TveicProd& vp = FNFe.Det[i].Prod.veicProd;
    if (vp.chassi.trimmed().isEmpty()) return nullptr;
    const bool v200 = versao(2.00);
    No no = CreateElement(QStringLiteral("veicProd"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "J02", "tpOp", 1, 1, 1, tpOPToStr(vp.tpOP), "Tipo da operação");
    NFE_ADD(p, T::tcStr, "J03", "chassi", 17, 17, 1, vp.chassi, "Número do chassi");
    NFE_ADD(p, T::tcStr, "J04", "cCor", 1, 4, 1, vp.cCor, "Cor do Veículo");
    NFE_ADD(p, T::tcStr, "J05", "xCor", 1, 40, 1, vp.xCor, "Descrição da Cor");
    NFE_ADD(p, T::tcStr, "J06", "pot", 1, 4, 1, vp.pot, "Potência Motor");
    if (v200)
        NFE_ADD(p, T::tcStr, "J07", "cilin", 4, 4, 1, vp.Cilin, "Cilindradas");
    else
        NFE_ADD(p, T::tcStr, "J07", "CM3", 4, 4, 1, vp.Cilin, "Cilindradas");
    NFE_ADD(p, T::tcStr, "J08", "pesoL", 0, 9, 1, vp.pesoL, "Peso Líquido (em kg)");
    NFE_ADD(p, T::tcStr, "J09", "pesoB", 0, 9, 1, vp.pesoB, "Peso Bruto (em kg)");
    NFE_ADD(p, T::tcStr, "J10", "nSerie", 0, 9, 1, vp.nSerie, "Número de série");
    NFE_ADD(p, T::tcStr, "J11", "tpComb", 1, 2, 1, vp.tpComb, "Tipo de combustível");
    NFE_ADD(p, T::tcStr, "J12", "nMotor", 0, 21, 1, vp.nMotor, "Número de Motor");
    if (v200)
        NFE_ADD(p, T::tcStr, "J13", "CMT", 9, 9, 1, vp.CMT, "Capacidade Máxima de Tração");
    else
        NFE_ADD(p, T::tcStr, "J13", "CMKG", 9, 9, 1, vp.CMT, "Capacidade Máxima de Tração");
    NFE_ADD(p, T::tcStr, "J14", "dist", 0, 4, 1, vp.dist, "Distância entre os eixos");
    NFE_ADD(p, T::tcInt, "J16", "anoMod", 0, 4, 1, vp.anoMod, "Ano do Modelo de Fabricação");
    NFE_ADD(p, T::tcInt, "J17", "anoFab", 0, 4, 1, vp.anoFab, "Ano de Fabricação");
    NFE_ADD(p, T::tcStr, "J18", "tpPint", 0, 1, 1, vp.tpPint, "Tipo de Pintura");
    NFE_ADD(p, T::tcInt, "J19", "tpVeic", 0, 2, 1, vp.tpVeic, "Tipo de Veículo");
    NFE_ADD(p, T::tcInt, "J20", "espVeic", 0, 1, 1, vp.espVeic, "Espécie de veículo");
    NFE_ADD(p, T::tcStr, "J21", "VIN", 0, 1, 1, vp.VIN, "Condição do VIN");
    NFE_ADD(p, T::tcStr, "J22", "condVeic", 0, 1, 1, condVeicToStr(vp.condVeic), "Condições do Veículo");
    NFE_ADD(p, T::tcStr, "J23", "cMod", 0, 6, 1, vp.cMod, "Modelo do Veículo");
    if (v200) {
        NFE_ADD(p, T::tcStr, "J24", "cCorDENATRAN", 0, 2, 1, vp.cCorDENATRAN, "Código da Cor DENATRAN");
        NFE_ADD(p, T::tcInt, "J25", "lota", 1, 3, 1, vp.lota, "Indicador de lotação");
        NFE_ADD(p, T::tcInt, "J26", "tpRest", 1, 1, 1, vp.tpRest, "Restrição");
    }
    return no;
}

void TNFeXmlWriter::GerarDetProdMed(int i, Lista& lista)
{
    const TMedCollection& meds = FNFe.Det[i].Prod.med;
    const bool v400 = versao(4.00);
    for (const TMedCollectionItem& m : meds) {
        No no = CreateElement(QStringLiteral("med"));
        TFiscXmlNode* p = no.get();
        if (v400) {
            NFE_ADD(p, T::tcStr, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA");
            NFE_ADD(p, T::tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao,
                    "Motivo da isenção do registro na ANVISA");
        } else {
            NFE_ADD(p, T::tcStr, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento");
            NFE_ADD(p, T::tcDe3, "K03", "qLote", 0, 11, 1, v(m.qLote), "Quantidade de produto no Lote do medicamento");
            NFE_ADD(p, T::tcDat, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação");
            NFE_ADD(p, T::tcDat, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade");
        }
        NFE_ADD(p, T::tcDe2, "K06", "vPMC", 0, 15, 1, v(m.vPMC), "Preço Máximo ao Consumidor");
        lista.push_back(std::move(no));
    }
    Ocorrencias(meds.Count(), v400 ? 1 : 500, "K01", "med", "Numero do item");
}

void TNFeXmlWriter::GerarDetProdArma(int i, Lista& lista)
{
    const TArmaCollection& armas = FNFe.Det[i].Prod.arma;
    for (const TArmaCollectionItem& a : armas) {
        No no = CreateElement(QStringLiteral("arma"));
        TFiscXmlNode* p = no.get();
        NFE_ADD(p, T::tcStr, "L02", "tpArma", 1, 1, 1, tpArmaToStr(a.tpArma), "Indicador do tipo de arma de fogo");
        NFE_ADD(p, T::tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
        NFE_ADD(p, T::tcStr, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
        NFE_ADD(p, T::tcStr, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
        lista.push_back(std::move(no));
    }
    Ocorrencias(armas.Count(), 500, "L01", "arma", "Numero do item");
}

TNFeXmlWriter::No TNFeXmlWriter::GerarDetProdComb(int i)
{
    const TComb& c = FNFe.Det[i].Prod.comb;
    if (c.cProdANP < 1) return nullptr;
    No no = CreateElement(QStringLiteral("comb"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcInt, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
    if (!versao(4.00)) {
        NFE_ADD(p, T::tcDe4, "L102a", "pMixGN", 0, 6, 0, v(c.pMixGN), "Percentual de Gás Natural");
    } else {
        NFE_ADD(p, T::tcStr, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
        if (c.cProdANP == 210203001) {
            auto parcela = [&](const char* id, const char* tag, Currency valor, const char* desc) {
                const bool cem = valor == Currency::fromInt(100);
                AppendNode(p, cem ? T::tcDe2 : T::tcDe4, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 7,
                           cem ? 0 : 1, v(valor), QString::fromUtf8(desc));
            };
            parcela("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            parcela("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            parcela("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
        }
        NFE_ADD(p, T::tcDe2, "LA03d", "vPart", 1, 15, 0, v(c.vPart), "Valor de partida");
    }
    if (!c.CODIF.trimmed().isEmpty())
        NFE_ADD(p, T::tcEsp, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
    if (!c.qTemp.isZero())
        NFE_ADD(p, T::tcDe4, "L104", "qTemp", 1, 16, 1, v(c.qTemp),
                "Quantidade de combustível faturada à temperatura ambiente.");

    auto cide = [&]() {
        if (!positivo(c.CIDE.qBCProd) && !positivo(c.CIDE.vAliqProd) && !positivo(c.CIDE.vCIDE)) return;
        No g = CreateElement(QStringLiteral("CIDE"));
        NFE_ADD(g.get(), T::tcDe4, "L106", "qBCProd", 1, 16, 1, v(c.CIDE.qBCProd), "BC da CIDE");
        NFE_ADD(g.get(), T::tcDe4, "L107", "vAliqProd", 1, 15, 1, v(c.CIDE.vAliqProd), "Valor da alíquota (em reais)");
        NFE_ADD(g.get(), T::tcDe2, "L108", "vCIDE", 1, 15, 1, v(c.CIDE.vCIDE), "Valor da CIDE");
        anexar(p, std::move(g));
    };
    auto ufCons = [&](TFiscXmlNode* pai, const QString& uf) {
        NFE_ADD(pai, T::tcStr, "L120", "UFCons", 2, 2, 1, uf, "Sigla da UF de consumo");
        if (!FiscDFeUtil::ValidarUF(uf)) Alerta("L120", "UFcons", QStringLiteral("Sigla da UF de consumo"));
    };
    const bool icmsAntigo = positivo(c.ICMS.vBCICMS) || positivo(c.ICMS.vICMS) || positivo(c.ICMS.vBCICMSST) ||
                            positivo(c.ICMS.vICMSST) || positivo(c.ICMSInter.vBCICMSSTDest) ||
                            positivo(c.ICMSInter.vICMSSTDest) || positivo(c.ICMSCons.vBCICMSSTCons) ||
                            positivo(c.ICMSCons.vICMSSTCons);
    if (versao(2.00) || !icmsAntigo) {
        ufCons(p, c.UFcons);
        cide();
        if (c.encerrante.nBico > 0) {
            const Tencerrante& e = c.encerrante;
            No g = CreateElement(QStringLiteral("encerrante"));
            NFE_ADD(g.get(), T::tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
            NFE_ADD(g.get(), T::tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
            NFE_ADD(g.get(), T::tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
            NFE_ADD(g.get(), T::tcDe3, "LA15", "vEncIni", 1, 15, 1, v(e.vEncIni),
                    "Valor do Encerrante no início do abastecimento");
            NFE_ADD(g.get(), T::tcDe3, "LA16", "vEncFin", 1, 15, 1, v(e.vEncFin),
                    "Valor do Encerrante no final do abastecimento");
            anexar(p, std::move(g));
        }
        NFE_ADD(p, T::tcDe4, "LA17", "pBio", 1, 7, 0, v(c.pBio), "Percentual do índice de mistura do Biodiesel");
        for (const TorigCombCollectionItem& o : c.origComb) {
            No g = CreateElement(QStringLiteral("origComb"));
            NFE_ADD(g.get(), T::tcStr, "LA19", "indImport", 1, 1, 1, indImportToStr(o.indImport), "");
            NFE_ADD(g.get(), T::tcInt, "LA20", "cUFOrig", 2, 2, 1, o.cUFOrig, "");
            NFE_ADD(g.get(), T::tcDe4, "LA21", "pOrig", 1, 7, 1, v(o.pOrig), "");
            anexar(p, std::move(g));
        }
        Ocorrencias(c.origComb.Count(), 30, "LA18", "origComb", "");
    } else {
        cide();
        No icms = CreateElement(QStringLiteral("ICMSComb"));
        NFE_ADD(icms.get(), T::tcDe2, "L110", "vBCICMS", 1, 15, 1, v(c.ICMS.vBCICMS), "BC do ICMS");
        NFE_ADD(icms.get(), T::tcDe2, "L111", "vICMS", 1, 15, 1, v(c.ICMS.vICMS), "Valor do ICMS");
        NFE_ADD(icms.get(), T::tcDe2, "L112", "vBCICMSST", 1, 15, 1, v(c.ICMS.vBCICMSST), "BC do ICMS ST retido");
        NFE_ADD(icms.get(), T::tcDe2, "L113", "vICMSST", 1, 15, 1, v(c.ICMS.vICMSST),
                "Valor do ICMS Substituição Tributaria");
        anexar(p, std::move(icms));
        if (positivo(c.ICMSInter.vBCICMSSTDest) || positivo(c.ICMSInter.vICMSSTDest)) {
            No g = CreateElement(QStringLiteral("ICMSInter"));
            NFE_ADD(g.get(), T::tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, v(c.ICMSInter.vBCICMSSTDest),
                    "BC do ICMS ST da UF de destino");
            NFE_ADD(g.get(), T::tcDe2, "L116", "vICMSSTDest", 1, 15, 1, v(c.ICMSInter.vICMSSTDest),
                    "Valor do ICMS Substituição Tributaria da UF de Destino");
            anexar(p, std::move(g));
        }
        if (positivo(c.ICMSCons.vBCICMSSTCons) || positivo(c.ICMSCons.vICMSSTCons) ||
            !c.ICMSCons.UFcons.trimmed().isEmpty()) {
            No g = CreateElement(QStringLiteral("ICMSCons"));
            NFE_ADD(g.get(), T::tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, v(c.ICMSCons.vBCICMSSTCons),
                    "Valor do ICMS ST da UF de consumo");
            NFE_ADD(g.get(), T::tcDe2, "L119", "vICMSSTCons", 1, 15, 1, v(c.ICMSCons.vICMSSTCons),
                    "Valor do ICMS Substituição Tributaria da UF de Consumo");
            ufCons(g.get(), c.ICMSCons.UFcons);
            anexar(p, std::move(g));
        }
    }
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarAgropecuario()
{
    const Tagropecuario& a = FNFe.agropecuario;
    if (!a.defensivo.isEmpty()) {
        No no = CreateElement(QStringLiteral("agropecuario"));
        for (const TdefensivoCollectionItem& d : a.defensivo) {
            No g = CreateElement(QStringLiteral("defensivo"));
            NFE_ADD(g.get(), T::tcStr, "ZF03", "nReceituario", 1, 30, 1, d.nReceituario, "");
            NFE_ADD(g.get(), T::tcStr, "ZF03a", "CPFRespTec", 1, 11, 1, d.CPFRespTec, "");
            anexar(no.get(), std::move(g));
        }
        Ocorrencias(a.defensivo.Count(), 20, "ZF02", "defensivo", "");
        return no;
    }
    const TguiaTransito& g = a.guiaTransito;
    if (g.tpGuia == TtpGuia::tpgNenhum) return nullptr;
    No no = CreateElement(QStringLiteral("agropecuario"));
    No guia = CreateElement(QStringLiteral("guiaTransito"));
    NFE_ADD(guia.get(), T::tcStr, "ZF06", "tpGuia", 0, 1, 1, TtpGuiaToStr(g.tpGuia), "");
    NFE_ADD(guia.get(), T::tcStr, "ZF05", "UFGuia", 0, 2, 1, g.UFGuia, "");
    NFE_ADD(guia.get(), T::tcStr, "ZF07", "serieGuia", 1, 9, 0, g.serieGuia, "");
    NFE_ADD(guia.get(), T::tcInt, "ZF08", "nGuia", 1, 9, 1, g.nGuia, "");
    anexar(no.get(), std::move(guia));
    return no;
}
