#include "tests/support/ModoFilho.h"

#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

// Every test binary runs with an application object so that screens, timers and
// queued signals work; the platform is offscreen unless the caller chose one. A test program
// started with "--filho <mode>" is a test's second process (tests/support/ModoFilho.h).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int codigo = 0;
    if (testsupport::RodarFilho(argc, argv, &codigo))
        return codigo;   // started by a test as its second process
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
