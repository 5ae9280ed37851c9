#pragma once
#include "fiscal/engine/FiscXmlReader.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"

#include <QStringList>

// Reads the XML of one NF-e or NFC-e into a TNFe: the bare document (root NFe) or the
// document with its authorisation protocol (root nfeProc or procNFe), layouts 2.00 to 4.00
// (the layout of the document itself decides which tags are read).
//
// The reader validates nothing: a missing group is skipped, a missing tag reads as the empty
// value of its kind, elements it does not ask for are ignored. It raises only for a missing
// destination or text, a text that does not parse (or that the document model refuses: above
// its size limit, with a DOCTYPE), a document without infNFe or without its Id or versao, more
// items than the layout allows, a code outside the list of a strict converter and a date that
// is no date;
// what was read before stays in the tree. Elements are found by local name in any namespace.
//
// The tree is not cleared: read each text into a newly created TNFe. A document read whole gets
// NFe->Lido (its text and keys): written back, it comes out as it came in (TNFeXmlWriter).
class TNFeXmlReader : public TFiscXmlReader
{
public:
    explicit TNFeXmlReader(TNFe* nfe);

    // Items (det) of one document in the layout; a text with more is refused.
    static constexpr int kMaximoItens = 990;

    // The tree that receives the values (not owned).
    TNFe* NFe;

    // What the last LerXml noticed without refusing the text (a key that disagrees with the
    // fields it is made of), one line each.
    QStringList Alertas;

    // Reads Arquivo into NFe; always true (failures raise).
    bool LerXml() override;

    // Decodes the character references and the named HTML entities of a fixed table;
    // anything else beginning with an ampersand stays as written.
    static QString DecodeHTMLEntities(const QString& texto);

private:
    using No = const TFiscXmlNode*;

    // Frame and header.
    void LerProtNFe(No no);
    void LerInfNFe(No no);
    void LerIde(No no);
    void LerIdeNFref(No no);
    void LerEmit(No no);
    void LerEndereco(No no, QString& xLgr, QString& nro, QString& xCpl, QString& xBairro, int& cMun, QString& xMun,
                     QString& UF, int& CEP, int& cPais, QString& xPais, QString& fone);
    void LerAvulsa(No no);
    void LerDest(No no);
    template <typename Local>
    void LerLocal(No no, Local& local);
    void LerInfNFeSupl(No no);
    void LerInfPAA(No no);

    // Items.
    void LerDet(No no);
    void LerDetProd(TDetCollectionItem& item, No no);
    void LerDetProdDI(TDetCollectionItem& item, No no);
    void LerDetProdDetExport(TDetCollectionItem& item, No no);
    void LerDetProdRastro(TDetCollectionItem& item, No no);
    void LerDetProdVeicProd(TDetCollectionItem& item, No no);
    void LerDetProdMed(TDetCollectionItem& item, No no);
    void LerDetProdArma(TDetCollectionItem& item, No no);
    void LerDetProdComb(TDetCollectionItem& item, No no);
    void LerDetImposto(TDetCollectionItem& item, No no);
    void LerICMS(TICMS& icms, No no);
    void LerDetObsItem(TDetCollectionItem& item, No no);

    // Totals and closing groups.
    void LerTotal(No no);
    void LerTransp(No no);
    void LerTranspVol(No no);
    void LerCobr(No infNFe);
    void LerInfIntermed(No no);
    void LerInfAdic(No no);
    void LerExporta(No no);
    void LerCompra(No no);
    void LerCana(No no);
    void LerInfRespTec(No no);
    void LerAgropecuario(No no);

    // Tax-reform groups.
    void Ler_gCompraGov(TgCompraGov& g, No no);
    void Ler_gPagAntecipado(TgPagAntecipado& g, No no);
    void Ler_ISel(TgIS& g, No no);
    void Ler_IBSCBS(TIBSCBS& g, No no);
    void Ler_IBSCBS_gIBSCBS(TgIBSCBS& g, No no);
    template <typename Grupo>
    void Ler_gDifDevTribRed(Grupo& g, No no);
    void Ler_IBSCBS_gALCZFMCBS(TgALCZFMCBS& g, No no);
    void Ler_IBSCBS_gIBSCBSMono(TgIBSCBSMono& g, No no);
    void Ler_IBSCBS_gCredPresOper(TgCredPresOper& g, No no);
    void Ler_IBSCBS_gCredPresIBSZFM(TCredPresIBSZFM& g, No no);
    void Ler_Det_DFeReferenciado(TDetCollectionItem& item, No no);
    void Ler_ISTot(TISTot& g, No no);
    void Ler_IBSCBSTot(TIBSCBSTot& g, No no);

    bool versao(double v) const { return NFe->infNFe.Versao >= v - 1e-9; }
};
