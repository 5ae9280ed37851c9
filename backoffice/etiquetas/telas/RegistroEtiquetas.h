#pragma once
// The label screens of the back office, registered under their class names: "TfrmEtiquetasFast"
// (menu MnEtiquetaFast), "TfrmEtiquetasForts" (menu ImpressoEtiquetasFortes1) and "TfrmEtiquetas"
// (menu MnImpressaoEtiquetas); the product screens open the first two by the same names.
namespace etiquetas {
void RegistrarTelas();
}
