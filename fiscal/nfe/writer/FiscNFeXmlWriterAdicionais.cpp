// Closing groups of infNFe: intermediary, additional information, export, public purchase,
// sugar cane and the responsible technician with the digest of its security code.
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/tabelas/CodigosOficiais.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

using namespace FiscNFeEscrita;
using namespace pcnConversaoNFe;

// One filled field is enough to open the group. Both elements are then written with occurrence 1,
// so an intermediary given by CNPJ alone still sends a blank idCadIntTran to NFE_ADD as a required
// element. Layouts before 4.00 get no group, whatever the model holds.
TNFeXmlWriter::No TNFeXmlWriter::GerarInfIntermed()
{
    const TinfIntermed& t = FNFe.infIntermed;
    if (!versao(4.00) || (t.CNPJ.trimmed().isEmpty() && t.idCadIntTran.trimmed().isEmpty())) return nullptr;
    No no = CreateElement(QStringLiteral("infIntermed"));
    NFE_ADD(no.get(), T::tcStr, "YB02", "CNPJ", 14, 14, 1, t.CNPJ, "CNPJ do Intermediador da Transação");
    NFE_ADD(no.get(), T::tcStr, "YB03", "idCadIntTran", 2, 60, 1, t.idCadIntTran,
            "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
    return no;
}

// Texts count as empty when they hold only spaces, but the three collections count by their number
// of entries: a single obsCont entry with blank texts is enough to open infAdic.
TNFeXmlWriter::No TNFeXmlWriter::GerarInfAdic()
{
    const TInfAdic& a = FNFe.InfAdic;
    if (a.infAdFisco.trimmed().isEmpty() && a.infCpl.trimmed().isEmpty() && a.obsCont.isEmpty() &&
        a.obsFisco.isEmpty() && a.procRef.isEmpty())
        return nullptr;
    No no = CreateElement(QStringLiteral("infAdic"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco, "Informações adicionais de interesse do Fisco");
    NFE_ADD(p, T::tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl,
            "Informações complementares de interesse do Contribuinte");
    // Notes and process references gather in one list and are attached together after the two
    // texts. The call order is the element order in the XML (obsCont, obsFisco, procRef), so these
    // calls can't be swapped freely.
    Lista lista;
    GerarInfAdicObs(lista, false);
    GerarInfAdicObs(lista, true);
    GerarInfAdicProcRef(lista);
    anexar(p, lista);
    return no;
}

// Ocorrencias returns nothing and does not cut the loop: with 12 notes it is told 12 against a
// limit of 10, and all 12 elements are still pushed to the list.
void TNFeXmlWriter::GerarInfAdicObs(Lista& lista, bool fisco)
{
    // The two lists differ only in their element, identifiers and description; the
    // identifiers of xCampo are written with the letter O, as the layout's table has them.
    const char* nome = fisco ? "obsFisco" : "obsCont";
    const char* idCampo = fisco ? "ZO8" : "ZO5";
    const char* idTexto = fisco ? "Z09" : "Z06";
    // The two collections have different item types, so the lambda takes just the two strings they
    // share and can serve both loops.
    auto gerar = [&](const QString& xCampo, const QString& xTexto) {
        lista.push_back(GerarObsItem(nome, xCampo, xTexto, idCampo, idTexto));
    };
    if (fisco) {
        Ocorrencias(FNFe.InfAdic.obsFisco.Count(), 10, "Z07", "obsFisco", "Observações de interesse do Fisco");
        for (const TobsFiscoCollectionItem& o : FNFe.InfAdic.obsFisco) gerar(o.xCampo, o.xTexto);
    } else {
        Ocorrencias(FNFe.InfAdic.obsCont.Count(), 10, "Z04", "obsCont", "Observações de interesse do Contribuite");
        for (const TobsContCollectionItem& o : FNFe.InfAdic.obsCont) gerar(o.xCampo, o.xTexto);
    }
}

// Appends one procRef per entry to the list that GerarInfAdic attaches. The count goes to
// Ocorrencias after the loop, with a limit of 100 entries, and no entry is dropped.
void TNFeXmlWriter::GerarInfAdicProcRef(Lista& lista)
{
    const TprocRefCollection& refs = FNFe.InfAdic.procRef;
    for (const TprocRefCollectionItem& r : refs) {
        No no = CreateElement(QStringLiteral("procRef"));
        TFiscXmlNode* p = no.get();
        NFE_ADD(p, T::tcStr, "Z11", "nProc", 1, 60, 1, r.nProc, "Identificador do processo ou ato concessório");
        NFE_ADD(p, T::tcStr, "Z12", "indProc", 1, 1, 1, indProcToStr(r.indProc), "Indicador da origem do processo");
        // taNenhum stands for "no act type given", so the element is skipped before any conversion
        // to text.
        if (r.tpAto != TtpAto::taNenhum)
            NFE_ADD(p, T::tcStr, "Z13", "tpAto", 2, 2, 0, tpAtoToStr(r.tpAto), "Tipo do Ato Concessório");
        lista.push_back(std::move(no));
    }
    Ocorrencias(refs.Count(), 100, "Z10", "procRef", "Observações de interesse do Fisco");
}

// The version decides which pair of model fields is read: from 3.10 on UFSaidaPais and
// xLocExporta, before that UFembarq and xLocEmbarq. A 4.00 document with only the older pair
// filled returns null.
TNFeXmlWriter::No TNFeXmlWriter::GerarExporta()
{
    const TExporta& e = FNFe.exporta;
    const char* descricaoUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
    if (versao(3.10)) {
        // xLocDespacho takes no part in this test; on its own it does not open the group.
        if (e.UFSaidaPais.trimmed().isEmpty() && e.xLocExporta.trimmed().isEmpty()) return nullptr;
        No no = CreateElement(QStringLiteral("exporta"));
        TFiscXmlNode* p = no.get();
        NFE_ADD(p, T::tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais,
                "Sigla da UF onde ocorrerá o embarque dos produtos");
        // The check runs after the element is added, so a rejected UF leaves both the element in
        // the tree and an alert in the list.
        if (!FiscDFeUtil::ValidarUF(e.UFSaidaPais)) Alerta("ZA02", "UFSaidaPais", QString::fromUtf8(descricaoUF));
        NFE_ADD(p, T::tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta,
                "Local onde ocorrerá o embarque dos produtos");
        NFE_ADD(p, T::tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
        return no;
    }
    // Reached only by layouts older than 3.10, which use the same identifiers ZA02 and ZA03 under
    // other tags.
    if (e.UFembarq.trimmed().isEmpty() && e.xLocEmbarq.trimmed().isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("exporta"));
    NFE_ADD(no.get(), T::tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq,
            "Sigla da UF onde ocorrerá o embarque dos produtos");
    if (!FiscDFeUtil::ValidarUF(e.UFembarq)) Alerta("ZA02", "UFEmbarq", QString::fromUtf8(descricaoUF));
    NFE_ADD(no.get(), T::tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq,
            "Local onde ocorrerá o embarque dos produtos");
    return no;
}

// Each of the three texts is optional, and any one that is not blank opens the group.
TNFeXmlWriter::No TNFeXmlWriter::GerarCompra()
{
    const TCompra& c = FNFe.compra;
    if (c.xNEmp.trimmed().isEmpty() && c.xPed.trimmed().isEmpty() && c.xCont.trimmed().isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("compra"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
    NFE_ADD(p, T::tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
    NFE_ADD(p, T::tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
    return no;
}

// The totals and values don't count in the opening test: a model with vFor filled but no safra,
// ref, daily supply or deduction returns null. Once open, the group keeps the sequence days,
// quantity totals, deductions, money totals.
TNFeXmlWriter::No TNFeXmlWriter::GerarCana()
{
    const Tcana& c = FNFe.cana;
    if (c.safra.trimmed().isEmpty() && c.ref.trimmed().isEmpty() && c.fordia.isEmpty() && c.deduc.isEmpty())
        return nullptr;
    No no = CreateElement(QStringLiteral("cana"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
    NFE_ADD(p, T::tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
    Ocorrencias(c.fordia.Count(), 31, "ZC04", "forDia", "Grupo de Fornecimento diário de cana");
    for (const TForDiaCollectionItem& f : c.fordia) {
        No dia = CreateElement(QStringLiteral("forDia"));
        // The day goes out as an attribute and without padding: day 5 becomes dia="5".
        dia->SetAttribute(QStringLiteral("dia"), QString::number(f.dia));
        NFE_ADD(dia.get(), T::tcDe10, "ZC06", "qtde", 11, 21, 1, v(f.qtde), "Quantidade");
        anexar(p, std::move(dia));
    }
    // These totals come from the model as they stand. Nothing here sums the forDia entries, so the
    // caller must keep the two in agreement.
    NFE_ADD(p, T::tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
    NFE_ADD(p, T::tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
    NFE_ADD(p, T::tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
    Ocorrencias(c.deduc.Count(), 10, "ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições");
    for (const TDeducCollectionItem& d : c.deduc) {
        No g = CreateElement(QStringLiteral("deduc"));
        NFE_ADD(g.get(), T::tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
        NFE_ADD(g.get(), T::tcDe2, "ZC12", "vDed", 1, 15, 1, v(d.vDed), "Valor da Dedução");
        anexar(p, std::move(g));
    }
    // vLiqFor is likewise taken from the model, not worked out as vFor minus vTotDed.
    NFE_ADD(p, T::tcDe2, "ZC13", "vFor", 1, 15, 1, v(c.vFor), "Valor dos Fornecimentos");
    NFE_ADD(p, T::tcDe2, "ZC14", "vTotDed", 1, 15, 1, v(c.vTotDed), "Valor Total da Dedução");
    NFE_ADD(p, T::tcDe2, "ZC15", "vLiqFor", 1, 15, 1, v(c.vLiqFor), "Valor Líquido dos Fornecimentos");
    return no;
}

// CNPJ alone decides whether the group exists; contact, e-mail and phone are then written with
// occurrence 1.
TNFeXmlWriter::No TNFeXmlWriter::GerarinfRespTec()
{
    const TinfRespTec& r = FNFe.infRespTec;
    if (r.CNPJ.isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("infRespTec"));
    TFiscXmlNode* p = no.get();
    anexar(p, AddNodeCNPJ(QStringLiteral("#82"), r.CNPJ, 1058, true));
    NFE_ADD(p, T::tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
    NFE_ADD(p, T::tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de E-mail");
    NFE_ADD(p, T::tcStr, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
    // Identifier and hash go together: an IdCSRT of 0 or an empty token leaves out both.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        // Only the digest of the token and the access key goes into the document.
        NFE_ADD(p, T::tcInt, "#086", "idCSRT", 2, 2, 1, IdCSRT,
                "Identificador do código de segurança do responsável técnico");
        // The digest covers the access key, so FpChaveNFe must hold its final value before this
        // runs. A key changed later would leave a hash that no longer matches the document.
        NFE_ADD(p, T::tcStr, "#087", "hashCSRT", 28, 28, 1, FiscDFeUtil::CalcularHashCSRT(CSRT, FpChaveNFe),
                "Hash do token do código de segurança do responsável técnico");
    }
    return no;
}
