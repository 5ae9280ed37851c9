// The CT-e module's waiting popup: the shared TfrmStatus with the engine's text, not modal, in
// front; hidden when the engine is idle.
#include "backoffice/transporte/telas/StatusCTe.h"

#include "common/ui/Status.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(StatusCTePopup, MostraOTextoSemSerModalEEsconde)
{
    TfrmStatus* antes = frmStatus;
    frmStatus = nullptr;
    TStatusCTePopup popup;
    popup.Esconder(); // nothing shown yet: nothing to hide
    EXPECT_EQ(frmStatus, nullptr);

    popup.Mostrar(QStringLiteral("Enviando dados do CTe..."));
    ASSERT_NE(frmStatus, nullptr);
    EXPECT_TRUE(frmStatus->isVisible());
    EXPECT_FALSE(frmStatus->isModal());
    EXPECT_EQ(frmStatus->lblStatus->text(), QStringLiteral("Enviando dados do CTe..."));
    TfrmStatus* mesmo = frmStatus;
    popup.Mostrar(QStringLiteral("Consultando CTe..."));
    EXPECT_EQ(frmStatus, mesmo); // one popup, its label changed
    EXPECT_EQ(frmStatus->lblStatus->text(), QStringLiteral("Consultando CTe..."));

    popup.Esconder();
    EXPECT_FALSE(frmStatus->isVisible());
    delete frmStatus;
    frmStatus = antes;
}
