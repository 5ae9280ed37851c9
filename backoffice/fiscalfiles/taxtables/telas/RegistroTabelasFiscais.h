#pragma once
// Registers the fiscal tax tables' screens: "TfrmCFOP" (MnCFOP), "TFrmICMS" (MnTabelaICMS),
// "TfrmBuscaTribNCM" (MnTribNCM, a tab), "TfrmIBPT" (MnIBPT), "TfrmLCP" (MnLCP), "Tfrmibs"
// (abelaClassificacaoFiscal1) and "TFrmRepasseNCM" (RepasseNCmPorGrupo1, a tab).
void RegistrarTabelasFiscais();
