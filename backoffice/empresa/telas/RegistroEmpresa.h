#pragma once
// The screens of the company area the menu and the first start open by class name: "TfrmEmpresa"
// (a new company when there is none, else the working company), "TfrmConsEmpresa" (the company
// list, a tab), "TfrmRespTecnico".
namespace empresa {
void RegistrarTelas();
} // namespace empresa
