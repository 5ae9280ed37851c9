#pragma once
// The CT-e module's waiting popup: the program's shared TfrmStatus (made on first use), its
// label set to the engine's status text, shown without being modal and brought to the front;
// hidden when the engine is idle. Painting is left to the module's wait.
#include "backoffice/transporte/dados/DmCTe.h"
#include "backoffice/transporte/dados/DmMDFe.h"

class TStatusCTePopup : public IStatusCTe
{
public:
    void Mostrar(const QString& texto) override;
    void Esconder() override;
};

// The module registry's factory of "TdmCTe" with this popup.
QObject* CriarDmCTeComPopup(QObject* dono);
// The same for "TDmMDFe": the MDF-e module shares the popup.
QObject* CriarDmMDFeComPopup(QObject* dono);
