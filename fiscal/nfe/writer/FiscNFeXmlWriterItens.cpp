// Item groups of the NF-e writer beside ICMS and PIS/COFINS: IPI, import tax, destination-state
// ICMS, the municipal service tax, item notes, returned goods and presumed credits.
#include "common/tabelas/CodigosOficiais.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

using namespace FiscNFeEscrita;
using namespace pcnConversaoNFe;
namespace C = FiscDFe::Conversao;

TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoIPI(int i)
{
    if (FNFe.Ide.modelo != 55) return nullptr;
    TIPI& ipi = FNFe.Det[i].Imposto.IPI;
    using I = TpcnCstIpi;
    const bool tributado = ipi.CST == I::ipi00 || ipi.CST == I::ipi49 || ipi.CST == I::ipi50 || ipi.CST == I::ipi99;
    if (!tributado && !Opcoes().GerarTagIPIparaNaoTributado) return nullptr;
    if (ipi.cEnq.isEmpty() && ipi.CST == I::ipi00 && ipi.vBC.isZero() && ipi.qUnid.isZero() && ipi.vUnid.isZero() &&
        ipi.pIPI.isZero() && ipi.vIPI.isZero())
        return nullptr;

    No no = CreateElement(QStringLiteral("IPI"));
    TFiscXmlNode* p = no.get();
    // The legal framing "999" (no framing) stays in the item.
    if (ipi.cEnq.isEmpty()) ipi.cEnq = QStringLiteral("999");
    if (!versao(4.00))
        NFE_ADD(p, T::tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
                "Classe de enquadramento do IPI para Cigarros e Bebidas");
    NFE_ADD(p, T::tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
            "CNPJ do produtor da mercadoria, quando diferente do emitente");
    NFE_ADD(p, T::tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
    NFE_ADD(p, T::tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
    NFE_ADD(p, T::tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");

    const QString cst = CSTIPIToStr(ipi.CST);
    if (!tributado) {
        No nt = CreateElement(QStringLiteral("IPINT"));
        NFE_ADD(nt.get(), T::tcStr, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária ");
        anexar(p, std::move(nt));
        return no;
    }

    const bool porUnidade = positivo(ipi.vUnid + ipi.qUnid);
    if (positivo(ipi.vBC + ipi.pIPI) && porUnidade)
        Alerta(
            "O07", "IPITrib", QStringLiteral("IPI Tributável"),
            QStringLiteral("As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"));
    No trib = CreateElement(QStringLiteral("IPITrib"));
    TFiscXmlNode* q = trib.get();
    NFE_ADD(q, T::tcStr, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária ");
    if (porUnidade) {
        NFE_ADD(q, T::tcDe4, "O11", "qUnid", 1, 16, 1, v(ipi.qUnid),
                "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por unidade)");
        NFE_ADD(q, T::tcDe4, "O12", "vUnid", 1, 15, 1, v(ipi.vUnid), "Valor por Unidade Tributável");
    } else {
        NFE_ADD(q, T::tcDe2, "O10", "vBC", 1, 15, 1, v(ipi.vBC), "Valor da BC do ICMS");
        NFE_TAXA(q, "O13", "pIPI", 1, v(ipi.pIPI), "Alíquota do IPI");
    }
    NFE_ADD(q, T::tcDe2, "O14", "vIPI", 1, 15, 1, v(ipi.vIPI), "Valor do Imposto sobre Produtos Industrializados");
    anexar(p, std::move(trib));
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoII(int i)
{
    const TDetCollectionItem& d = FNFe.Det[i];
    const TII& ii = d.Imposto.II;
    if (!positivo(ii.vBc) && !positivo(ii.vDespAdu) && !positivo(ii.vII) && !positivo(ii.vIOF) &&
        !d.Prod.CFOP.startsWith(QLatin1Char('3')))
        return nullptr;
    No no = CreateElement(QStringLiteral("II"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe2, "P02", "vBC", 1, 15, 1, v(ii.vBc), "Valor da BC do ICMS");
    NFE_ADD(p, T::tcDe2, "P03", "vDespAdu", 1, 15, 1, v(ii.vDespAdu), "Valor das despesas aduaneiras");
    NFE_ADD(p, T::tcDe2, "P04", "vII", 1, 15, 1, v(ii.vII), "Valor do Imposto de Importação");
    NFE_ADD(p, T::tcDe2, "P04", "vIOF", 1, 15, 1, v(ii.vIOF), "Valor do Imposto sobre operações Financeiras");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoICMSUFDest(int i)
{
    const TICMSUFDest& u = FNFe.Det[i].Imposto.ICMSUFDest;
    No no = CreateElement(QStringLiteral("ICMSUFDest"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe2, "NA03", "vBCUFDest", 1, 15, 1, v(u.vBCUFDest), "Valor da BC do ICMS na UF do destinatário");
    if (versao(4.00))
        NFE_ADD(p, T::tcDe2, "NA04", "vBCFCPUFDest", 1, 15, 1, v(u.vBCFCPUFDest),
                "Valor da BC do ICMS na UF do destinatário");
    NFE_TAXA(p, "NA05", "pFCPUFDest", 1, v(u.pFCPUFDest), "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
    NFE_TAXA(p, "NA07", "pICMSUFDest", 1, v(u.pICMSUFDest), "Alíquota interna da UF do destinatário");
    // Two places in every layout: the interstate rates are 4.00, 7.00 and 12.00.
    NFE_ADD(p, T::tcDe2, "NA09", "pICMSInter", 1, 5, 1, v(u.pICMSInter), "Alíquota interestadual das UF envolvidas");
    NFE_TAXA(p, "NA11", "pICMSInterPart", 1, v(u.pICMSInterPart), "Percentual provisório de partilha entre os Estados");
    NFE_ADD(p, T::tcDe2, "NA13", "vFCPUFDest", 1, 15, 1, v(u.vFCPUFDest),
            "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
    NFE_ADD(p, T::tcDe2, "NA15", "vICMSUFDest", 1, 15, 1, v(u.vICMSUFDest),
            "Valor do ICMS de partilha para a UF do destinatário");
    NFE_ADD(p, T::tcDe2, "NA17", "vICMSUFRemet", 1, 15, 1, v(u.vICMSUFRemet),
            "Valor do ICMS de partilha para a UF do remetente");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarDetImpostoISSQN(int i)
{
    const TISSQN& s = FNFe.Det[i].Imposto.ISSQN;
    if (!positivo(s.vBC) && !positivo(s.vAliq) && !positivo(s.vISSQN) && s.cMunFG < 1 && s.cListServ.isEmpty())
        return nullptr;
    const bool v310 = versao(3.10);
    No no = CreateElement(QStringLiteral("ISSQN"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe2, "U02", "vBC", 1, 15, 1, v(s.vBC), "Valor da Base de Cálculo do ISSQN");
    NFE_TAXA(p, "U03", "vAliq", 1, v(s.vAliq), "Alíquota");
    NFE_ADD(p, T::tcDe2, "U04", "vISSQN", 1, 15, 1, v(s.vISSQN), "Valor do Imposto sobre Serviço de Qualquer Natureza");
    NFE_ADD(p, T::tcInt, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
    if (!FiscDFeUtil::ValidarMunicipio(s.cMunFG)) Alerta("U05", "cMunFG", QStringLiteral("Código do Município FG"));
    NFE_ADD(p, T::tcStr, "U06", "cListServ", v310 ? 5 : 3, v310 ? 5 : 4, 1, s.cListServ, "Lista Prestação de Serviços");
    if (Opcoes().ValidarListaServicos && !s.cListServ.isEmpty()) {
        // From 3.10 the item is written "14.01": its number is the digits around the dot.
        const QString numero = v310 ? s.cListServ.mid(0, 2) + s.cListServ.mid(3, 2) : s.cListServ;
        bool ok = false;
        const int item = numero.toInt(&ok);
        if (!FiscDFeUtil::ValidarCListServ(ok ? item : 0))
            Alerta("U06", "cListServ", QStringLiteral("Lista Prestação de Serviços"));
    }
    if (versao(2.00) && !versao(3.00))
        NFE_ADD(p, T::tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(s.cSitTrib),
                "Código de Tributação do ISSQN");
    if (!v310) return no;
    NFE_ADD(p, T::tcDe2, "U07", "vDeducao", 1, 15, 0, v(s.vDeducao), "Valor da Dedução");
    NFE_ADD(p, T::tcDe2, "U08", "vOutro", 1, 15, 0, v(s.vOutro), "Valor Outras Deduções");
    NFE_ADD(p, T::tcDe2, "U09", "vDescIncond", 1, 15, 0, v(s.vDescIncond), "Valor Desconto Incondicionado");
    NFE_ADD(p, T::tcDe2, "U10", "vDescCond", 1, 15, 0, v(s.vDescCond), "Valor Desconto Condicionado");
    NFE_ADD(p, T::tcDe2, "U12", "vISSRet", 1, 15, 0, v(s.vISSRet), "Valor Retenção ISS");
    NFE_ADD(p, T::tcStr, "U13", "indISS", 1, 1, 1, indISSToStr(s.indISS), "Indicador da Exigibilidade do ISS");
    NFE_ADD(p, T::tcStr, "U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
    NFE_ADD(p, T::tcInt, "U15", "cMun", 1, 7, 0, s.cMun, "Código IBGE do município");
    NFE_ADD(p, T::tcInt, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País");
    NFE_ADD(p, T::tcStr, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
    NFE_ADD(p, T::tcStr, "U18", "indIncentivo", 1, 1, 1, C::indIncentivoToStr(s.indIncentivo),
            "Indicador de Incentivo Fiscal");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarObsItem(const char* nome, const QString& xCampo, const QString& xTexto,
                                              const char* idCampo, const char* idTexto)
{
    No no = CreateElement(QString::fromLatin1(nome));
    // The attribute keeps the text as given; the checks look at it trimmed.
    no->SetAttribute(QStringLiteral("xCampo"), xCampo);
    const QString campo = xCampo.trimmed();
    if (campo.size() > 20)
        Alerta(idCampo, "xCampo", QStringLiteral("Identificação do Campo"),
               QStringLiteral("Tamanho maior que o máximo permitido"));
    if (campo.isEmpty())
        Alerta(idCampo, "xCampo", QStringLiteral("Identificação do Campo"), QStringLiteral("Nenhum valor informado"));
    AppendNode(no.get(), T::tcStr, QString::fromLatin1(idTexto), QStringLiteral("xTexto"), 1, 60, 1, xTexto,
               QStringLiteral("Conteúdo do Campo"));
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarDetObsItem(int i)
{
    const TDetCollectionItem& d = FNFe.Det[i];
    if (d.obsCont.xTexto.isEmpty() && d.obsFisco.xTexto.isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("obsItem"));
    if (!d.obsCont.xTexto.isEmpty())
        anexar(no.get(), GerarObsItem("obsCont", d.obsCont.xCampo, d.obsCont.xTexto, "VA03", "VA04"));
    if (!d.obsFisco.xTexto.isEmpty())
        anexar(no.get(), GerarObsItem("obsFisco", d.obsFisco.xCampo, d.obsFisco.xTexto, "VA06", "VA07"));
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarDetDevol(int i)
{
    const TDetCollectionItem& d = FNFe.Det[i];
    No no = CreateElement(QStringLiteral("impostoDevol"));
    NFE_ADD(no.get(), T::tcDe2, "U51", "pDevol", 1, 5, 1, v(d.pDevol), "Percentual da Mercadoria Devolvida");
    No ipi = CreateElement(QStringLiteral("IPI"));
    NFE_ADD(ipi.get(), T::tcDe2, "U61", "vIPIDevol", 1, 15, 1, v(d.vIPIDevol), "Valor do IPI Devolvido");
    anexar(no.get(), std::move(ipi));
    return no;
}

void TNFeXmlWriter::GerarDetProdgCred(int i, Lista& lista)
{
    const TCredPresumidoCollection& creditos = FNFe.Det[i].Prod.CredPresumido;
    for (const TCredPresumidoCollectionItem& c : creditos) {
        No no = CreateElement(QStringLiteral("gCred"));
        TFiscXmlNode* p = no.get();
        NFE_ADD(p, T::tcStr, "I05h", "cCredPresumido", 8, 10, 1, c.cCredPresumido,
                "Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item");
        NFE_TAXA(p, "I05i", "pCredPresumido", 1, c.pCredPresumido, "Percentual do Crédito Presumido");
        NFE_ADD(p, T::tcDe2, "I05j", "vCredPresumido", 1, 15, 1, c.vCredPresumido, "Valor do Crédito Presumido");
        lista.push_back(std::move(no));
    }
    Ocorrencias(creditos.Count(), 4, "I05g", "gCred", "Quantidade de Documento Fiscal");
}
