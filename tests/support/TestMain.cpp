// Test main for the programs that need no display: a QCoreApplication exists for the
// whole run, and the settings stores point at a temporary folder so no test touches
// the user's real settings.
#include "support/TestEnvironment.h"
#include "support/TsanSuppressions.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    wavelore::test::isolateSettings();
    return RUN_ALL_TESTS();
}
