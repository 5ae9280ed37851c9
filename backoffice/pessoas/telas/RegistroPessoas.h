#pragma once
// The people screens a program offers, registered in its composition: the registration form
// "TfrmCadPessoa" (opened by name by the NF-e, product, checkout, delivery and purchase screens) with
// the taxpayer register of the NF-e data module (TdmNFe::ConsultaIE) for its CNPJ look-up, the
// customer look-up of TDados::ConsultaCliente and, in the back office, the person list "TfrmPessoas"
// of the menu's "Contatos", the salespeople "TfrmVendedor", the couriers "TfrmEntregador", the
// restaurant tables "TfrmMesas" and the birthday list "TFrmAniversariante".
namespace pessoas {

void RegistrarTelas(bool listaDePessoas);

} // namespace pessoas
