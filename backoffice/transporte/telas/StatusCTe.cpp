#include "backoffice/transporte/telas/StatusCTe.h"

#include "common/ui/Status.h"

#include <QLabel>

void TStatusCTePopup::Mostrar(const QString& texto)
{
    if (!frmStatus) frmStatus = new TfrmStatus(nullptr);
    frmStatus->UpdateMessage(texto, false);
    // The engine's texts as they are (their dots are part of the text, not an animation).
    frmStatus->lblStatus->setText(texto);
    frmStatus->setModal(false);
    frmStatus->show();
    frmStatus->raise();
}

void TStatusCTePopup::Esconder()
{
    if (frmStatus) frmStatus->hide();
}

namespace {

TStatusCTePopup& popup()
{
    static TStatusCTePopup p;
    return p;
}

} // namespace

QObject* CriarDmCTeComPopup(QObject* dono)
{
    return CriarDmCTe(dono, &popup());
}

QObject* CriarDmMDFeComPopup(QObject* dono)
{
    return CriarDmMDFe(dono, &popup());
}
