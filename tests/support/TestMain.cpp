#include "tests/support/ModoFilho.h"

#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

#ifdef FISC_LSAN_SUPRESSOES
// A sanitizer build: LeakSanitizer reads the project's suppressions (cmake/lsan.supp) in every
// run of a test binary, the listing of its tests and its child processes too, and dynamic
// thread-local storage is not tracked (LeakSanitizer's scan of the engine plugins' dynamic TLS
// crashes the leak check). Static TLS is scanned: glib and OpenSSL keep memory of each thread there.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" FISC_LSAN_SUPRESSOES ":print_suppressions=0";
}

// Undefined behaviour fails the test it happens in (UBSan only prints by default).
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:suppressions=" FISC_UBSAN_SUPRESSOES;
}
#endif

// Every test binary runs with an application object so that screens, timers and
// queued signals work; the platform is offscreen unless the caller chose one. A test program
// started with "--filho <mode>" is a test's second process (tests/support/ModoFilho.h).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int codigo = 0;
    if (testsupport::RodarFilho(argc, argv, &codigo)) return codigo; // started by a test as its second process
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
