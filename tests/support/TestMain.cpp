// Test main: an offscreen QApplication exists for the whole run, and the settings
// stores point at a temporary folder so no test touches the user's real settings.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer and its mutexes wait on futexes the
// sanitizer cannot see, so a thread pool tearing down its own finished threads
// (waitForDone, the pool's destructor) looks unsynchronised.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n";
}
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    wavelore::test::isolateSettings();
    return RUN_ALL_TESTS();
}
