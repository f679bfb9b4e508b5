// Test main for widget tests: an offscreen QApplication exists for the whole run, and
// the settings stores point at a temporary folder so no test touches the user's settings.
#include "support/TestEnvironment.h"
#include "support/TsanSuppressions.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    wavelore::test::isolateSettings();
    return RUN_ALL_TESTS();
}
