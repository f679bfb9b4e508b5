// Limits in the window against the demo filter of --simulate: the verdict line under the
// summary passes the demo mask, fails a tightened one naming the range, and follows a
// sweep and a changed limit.
#include "WindowRig.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/SimulatorChoice.h"
#include "gui/Limits/LimitStore.h"
#include "gui/Limits/LimitVerdictLine.h"
#include "support/DemoMasks.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace wavelore;

TEST(LimitsWindow, TheDemoFilterPassesItsMaskAndFailsATightenedOne)
{
    qputenv(SIMULATE_IN_PROCESS_VARIABLE, "1");
    const auto restore = qScopeGuard([] { qunsetenv(SIMULATE_IN_PROCESS_VARIABLE); });
    const CommandLineResult parsed = parseCommandLine({"wavelore", "--simulate"});
    ASSERT_TRUE(parsed.options) << parsed.err;
    ProgramWindow program;
    test::WindowRig rig([&] {
        program = openProgramWindow(*parsed.options);
        return std::move(program.window);
    });
    Wavelore &w = *rig.window;
    w.limitStore().setLimits(test::demoFilterMask(-8));
    EXPECT_TRUE(w.limitVerdict()->text().isEmpty());  // nothing measured yet

    w.serialToggleButton()->click();
    ASSERT_TRUE(rig.sweepDone(60000));
    w.sweepControl()->set_start(27000000);
    w.sweepControl()->set_end(30000000);
    w.sweep_start();
    ASSERT_TRUE(rig.sweepDone(60000));
    ASSERT_EQ(w.currentData().second->front().freq, 27000000);
    EXPECT_EQ(w.limitVerdict()->text(), QStringLiteral("PASS"));
    EXPECT_TRUE(w.limitVerdict()->isVisibleTo(&w));

    // A changed limit is judged at once, on the same sweep (the window's points per segment,
    // not those of measure: other samples at the edges).
    w.limitStore().setLimits(test::demoFilterMask(-6));
    EXPECT_EQ(w.limitVerdict()->text().toStdString(),
              "FAIL: S21 Gain below -6 dB at 28.20\u201328.35 MHz, 28.65\u201328.80 MHz (worst -6.79 dB at 28.80 MHz)");
    EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
    w.disconnect_device();
}
