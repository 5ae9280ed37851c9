#pragma once
// Registers the fiscal tax tables' screens: "TfrmCFOP" (MnCFOP), "TFrmICMS" (MnTabelaICMS) and
// "TfrmBuscaTribNCM" (MnTribNCM, a tab).
void RegistrarTabelasFiscais();
