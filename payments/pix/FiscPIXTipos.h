/*
 * Declares the PIX enumerations and, through a macro, a pair of text conversion functions for
 * those that travel as text. The schema fields take an enumeration and its two functions as
 * template arguments, so the signatures must keep the same shape for each pair. The constants have
 * implicit values counted from zero, and the conversions use those values as table indexes.
 */
#pragma once
#include <QString>

// Enumerations of the PIX API and their conversions to and from the API's texts. The first
// value of each enumeration stands for "none" and has the empty text; a text that matches no
// value (compared trimmed, without regard to case) reads as that first value.

enum TFiscPIXStatusCobranca {
    // Being zero, this is also what a value-initialized variable holds. The constants after it
    // count 1 to 4, matching the positions in kStatusCobranca.
    stcNENHUM,
    stcATIVA,
    stcCONCLUIDA,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
    stcREMOVIDA_PELO_PSP
};
enum TFiscPIXModalidadeAgente { maNENHUM, maAGTEC, maAGTOT, maAGPSS };
enum TFiscPIXStatusDevolucao { stdNENHUM, stdEM_PROCESSAMENTO, stdDEVOLVIDO, stdNAO_REALIZADO };
enum TFiscPIXNaturezaDevolucao { ndNENHUMA, ndORIGINAL, ndRETIRADA };
// tcoCobV is 2 and pairs with the text cobv; the constant's own spelling plays no part in the
// conversion.
enum TFiscPIXTipoCobranca { tcoNenhuma, tcoCob, tcoCobV, tcoCobR };
enum TFiscPIXPeriodicidade { perNENHUM, perSEMANAL, perMENSAL, perTRIMESTRAL, perSEMESTRAL, perANUAL };
enum TFiscPIXStatusRecorrencia { strNENHUM, strCRIADA, strAPROVADA, strREJEITADA, strEXPIRADA, strCANCELADA };
enum TFiscPIXRetentativa { rttNENHUM, rttNAO_PERMITE, rttPERMITE_3R_7D };
enum TFiscPIXCodRejeicao { crjNENHUM, crjAP13, crjAP14 };
enum TFiscPIXCodCancelamento { cclNENHUM, cclACCL, cclCPCL, cclDCSD, cclERSL, cclFRUD, cclPCFD, cclSLCR, cclSLDB };
enum TFiscPIXTipoTentativaCobranca { ttcNENHUM, ttcAGND, ttcNTAG, ttcRIFL };
enum TFiscPIXSolicitante { sttNENHUM, sttPSP_PAGADOR, sttUSUARIO_PAGADOR, sttPSP_RECEBEDOR, sttUSUARIO_RECEBEDOR };
enum TFiscPIXJornada { jorNENHUM, jorJORNADA_1, jorJORNADA_2, jorJORNADA_3, jorJORNADA_4, jorAGUARDANDO_DEFINICAO };
enum TFiscPIXStatusSolicitacaoRecorrencia {
    ssrNENHUM,
    ssrCRIADA,
    ssrENVIADA,
    ssrRECEBIDA,
    ssrREJEITADA,
    ssrACEITA,
    ssrEXPIRADA,
    ssrCANCELADA
};
// These enumerations are unscoped, so their constants share one namespace; the prefix is what lets
// srcCRIADA, ssrCRIADA and strCRIADA coexist.
enum TFiscPIXStatusRegistroCobranca {
    srcNENHUM,
    srcCRIADA,
    srcATIVA,
    srcCONCLUIDA,
    srcEXPIRADA,
    srcREJEITADA,
    srcCANCELADA
};
enum TFiscPIXTipoConta { ptcNENHUM, ptcCORRENTE, ptcPOUPANCA, ptcPAGAMENTO };
enum TFiscPIXStatusTentativaCobranca {
    steNENHUM,
    steSOLICITADA,
    steAGENDADA,
    stePAGA,
    steCANCELADA,
    steREJEITADA,
    steEXPIRADA
};

// Without text conversion.
enum TFiscPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };
// The values are consecutive positions, not version numbers: ver200 is 2 and ver210 is 3.
// Comparing with < follows the version order from ver200 on, as long as a new constant is put in
// its place in the sequence.
enum TFiscPIXAPIVersion {
    verNenhuma,
    verPropria,
    ver200,
    ver210,
    ver211,
    ver212,
    ver220,
    ver221,
    ver222,
    ver230,
    ver250,
    ver260,
    ver261,
    ver262
};

// Declares both directions for one enumeration. The argument is the type name without the TFiscPIX
// prefix, and it must be spelled the same in the list that generates the definitions.
#define FISC_PIX_CONVERSAO(Nome)                                                                                       \
    QString PIX##Nome##ToString(TFiscPIX##Nome valor);                                                                 \
    TFiscPIX##Nome StringToPIX##Nome(const QString& texto);

// A name added here also needs its table and its line in the implementation, or callers fail at
// link time.
FISC_PIX_CONVERSAO(StatusCobranca)
FISC_PIX_CONVERSAO(ModalidadeAgente)
FISC_PIX_CONVERSAO(StatusDevolucao)
FISC_PIX_CONVERSAO(NaturezaDevolucao)
FISC_PIX_CONVERSAO(TipoCobranca)
FISC_PIX_CONVERSAO(Periodicidade)
FISC_PIX_CONVERSAO(StatusRecorrencia)
FISC_PIX_CONVERSAO(Retentativa)
FISC_PIX_CONVERSAO(CodRejeicao)
FISC_PIX_CONVERSAO(CodCancelamento)
FISC_PIX_CONVERSAO(TipoTentativaCobranca)
FISC_PIX_CONVERSAO(Solicitante)
FISC_PIX_CONVERSAO(Jornada)
FISC_PIX_CONVERSAO(StatusSolicitacaoRecorrencia)
FISC_PIX_CONVERSAO(StatusRegistroCobranca)
FISC_PIX_CONVERSAO(TipoConta)
FISC_PIX_CONVERSAO(StatusTentativaCobranca)

#undef FISC_PIX_CONVERSAO
