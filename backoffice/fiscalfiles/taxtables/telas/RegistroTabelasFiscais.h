#pragma once
// Registers the fiscal tax tables' screens: "TfrmCFOP" (MnCFOP), "TFrmICMS" (MnTabelaICMS),
// "TfrmBuscaTribNCM" (MnTribNCM, a tab), "TfrmIBPT" (MnIBPT), "TfrmLCP" (MnLCP) and "Tfrmibs"
// (abelaClassificacaoFiscal1).
void RegistrarTabelasFiscais();
