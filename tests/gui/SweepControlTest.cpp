#include "gui/Controls/SweepControl.h"
#include "sweep/SweepSession.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
class SweepPanel : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }

    // The panel alone, on a session without an instrument.
    SweepSession session;
    QSettings settings = test::mainSettings();

    // A finished edit of a box (as a paste): both notifications fire once.
    static void type(QLineEdit *box, const QString &text)
    {
        box->QLineEdit::setText(text);
        emit box->textEdited(text);
    }

    std::pair<std::int64_t, std::int64_t> sweepRange()
    {
        const Sweep sweep = session.sweep();
        return {sweep.start, sweep.end};
    }
};
}  // namespace

TEST_F(SweepPanel, StartsEmptyAndLeavesTheSweepAtItsDefaults)
{
    SweepControl panel(session, settings);
    EXPECT_EQ(panel.title(), "Sweep control");
    EXPECT_EQ(panel.input_start->text(), "");
    EXPECT_EQ(panel.input_segments->text(), "1");
    EXPECT_EQ(panel.label_step->text(), "Hz/step");
    // Nothing to sweep with yet: "Sweep" says why it does nothing.
    EXPECT_FALSE(panel.btn_start->isEnabled());
    EXPECT_EQ(panel.btn_start->toolTip(), "Connect to an instrument first (\"Connect to device\").");
    EXPECT_FALSE(panel.btn_stop->isEnabled());
    EXPECT_EQ(sweepRange(), (std::pair<std::int64_t, std::int64_t>(3600000, 30000000)));

    emit session.connectionChanged(true);
    EXPECT_TRUE(panel.btn_start->isEnabled());
    EXPECT_EQ(panel.btn_start->toolTip(), "");
    emit session.runStarted();
    EXPECT_FALSE(panel.btn_start->isEnabled());
    emit session.connectionChanged(false);
    emit session.runEnded(QString());
    EXPECT_FALSE(panel.btn_start->isEnabled());  // the run ended with the link
}

TEST_F(SweepPanel, TheLastRangeUsedIsShownAgainAtTheNextStart)
{
    {
        SweepControl panel(session, settings);
        type(panel.input_start, "7M");
        type(panel.input_end, "7.3M");
        type(panel.input_segments, "3");
        panel.storeRange(settings);
    }
    SweepControl again(session, settings);
    EXPECT_EQ(again.input_start->text(), "7MHz");
    EXPECT_EQ(again.input_end->text(), "7.3MHz");
    EXPECT_EQ(again.input_span->text(), "300kHz");
    EXPECT_EQ(again.input_segments->text(), "3");
    EXPECT_EQ(sweepRange(), (std::pair<std::int64_t, std::int64_t>(7000000, 7300000)));

    // A damaged stored range is ignored: the boxes stay empty rather than wrong.
    settings.setValue(SweepControl::KEY_START, "seven");
    SweepControl damaged(session, settings);
    EXPECT_EQ(damaged.input_start->text(), "");
}

TEST_F(SweepPanel, StartAndStopDriveCentreAndSpan)
{
    SweepControl panel(session, settings);
    type(panel.input_start, "1M");
    type(panel.input_end, "3M");
    EXPECT_EQ(panel.input_span->text(), "2MHz");
    EXPECT_EQ(panel.input_center->text(), "2MHz");
    EXPECT_EQ(sweepRange(), (std::pair<std::int64_t, std::int64_t>(1000000, 3000000)));

    // A stop below the start leaves centre and span alone; the definition takes the
    // boxes as they are and the next sweep reports it as illegal.
    type(panel.input_end, "500k");
    EXPECT_EQ(panel.input_span->text(), "2MHz");
    EXPECT_EQ(panel.input_center->text(), "2MHz");
}

TEST_F(SweepPanel, CentreAndSpanDriveStartAndStop)
{
    SweepControl panel(session, settings);
    type(panel.input_center, "10M");
    type(panel.input_span, "4M");
    EXPECT_EQ(panel.input_start->text(), "8MHz");
    EXPECT_EQ(panel.input_end->text(), "12MHz");
    EXPECT_EQ(sweepRange(), (std::pair<std::int64_t, std::int64_t>(8000000, 12000000)));

    type(panel.input_span, "30M");  // more than twice the centre
    EXPECT_EQ(panel.input_start->text(), "8MHz");
    EXPECT_EQ(panel.input_end->text(), "12MHz");
}

TEST_F(SweepPanel, SegmentsAndStepLabel)
{
    SweepControl panel(session, settings);
    type(panel.input_segments, "abc");
    EXPECT_EQ(panel.get_segments(), 1);

    panel.set_start(1000000);
    panel.set_end(3010000);  // span 2010000 Hz
    panel.set_segments(2);
    EXPECT_EQ(panel.label_step->text(), "10.00kHz/step");
    {
        const Sweep sweep = session.sweep();
        EXPECT_EQ(sweep.segments, 2);
        EXPECT_EQ(sweep.points, 101);
    }
    // Typing a new stop updates the label to the final span.
    type(panel.input_end, "2005000");
    EXPECT_EQ(panel.label_step->text(), "5.000kHz/step");
}

TEST_F(SweepPanel, UnreadableBoxLeavesOtherBoxesAlone)
{
    SweepControl panel(session, settings);
    panel.set_start(1000000);
    panel.set_end(2000000);
    type(panel.input_start, "abc");
    EXPECT_EQ(panel.get_start(), -1);
    EXPECT_EQ(panel.input_span->text(), "1MHz");
    panel.toggle_settings(true);
    EXPECT_FALSE(panel.input_segments->isEnabled());
    EXPECT_FALSE(panel.input_center->isEnabled());
    panel.toggle_settings(false);
    EXPECT_TRUE(panel.input_end->isEnabled());
}
