#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

// Every test binary runs with an application object so that screens, timers and
// queued signals work; the platform is offscreen unless the caller chose one.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
