#include "backoffice/transporte/telas/StatusCTe.h"

#include "common/ui/Status.h"

#include <QLabel>

void TStatusCTePopup::Mostrar(const QString& texto)
{
    if (!frmStatus) frmStatus = new TfrmStatus(nullptr);
    frmStatus->UpdateMessage(texto, false);
    frmStatus->setModal(false);
    frmStatus->show();
    frmStatus->raise();
}

void TStatusCTePopup::Esconder()
{
    if (frmStatus) frmStatus->hide();
}

QObject* CriarDmCTeComPopup(QObject* dono)
{
    static TStatusCTePopup popup;
    return CriarDmCTe(dono, &popup);
}
