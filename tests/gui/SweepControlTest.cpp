#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
class SweepPanel : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }

    // A finished edit of a box (as a paste): both notifications fire once.
    static void type(QLineEdit *box, const QString &text)
    {
        box->QLineEdit::setText(text);
        emit box->textEdited(text);
    }

    static std::pair<std::int64_t, std::int64_t> sweepRange(Wavelore &w)
    {
        std::scoped_lock lock(w.sweep.lock);
        return {w.sweep.start, w.sweep.end};
    }
};
}  // namespace

TEST_F(SweepPanel, StartsEmptyAndLeavesTheSweepAtItsDefaults)
{
    Wavelore w;
    SweepControl &panel = *w.sweep_control;
    EXPECT_EQ(panel.title(), "Sweep control");
    EXPECT_EQ(panel.input_start->text(), "");
    EXPECT_EQ(panel.input_segments->text(), "1");
    EXPECT_EQ(panel.label_step->text(), "Hz/step");
    EXPECT_TRUE(panel.btn_start->isEnabled());
    EXPECT_FALSE(panel.btn_stop->isEnabled());
    EXPECT_EQ(sweepRange(w), (std::pair<std::int64_t, std::int64_t>(3600000, 30000000)));
}

TEST_F(SweepPanel, StartAndStopDriveCentreAndSpan)
{
    Wavelore w;
    SweepControl &panel = *w.sweep_control;
    type(panel.input_start, "1M");
    type(panel.input_end, "3M");
    EXPECT_EQ(panel.input_span->text(), "2MHz");
    EXPECT_EQ(panel.input_center->text(), "2MHz");
    EXPECT_EQ(sweepRange(w), (std::pair<std::int64_t, std::int64_t>(1000000, 3000000)));

    // A stop below the start leaves centre and span alone; the definition takes the
    // boxes as they are and the next sweep reports it as illegal.
    type(panel.input_end, "500k");
    EXPECT_EQ(panel.input_span->text(), "2MHz");
    EXPECT_EQ(panel.input_center->text(), "2MHz");
}

TEST_F(SweepPanel, CentreAndSpanDriveStartAndStop)
{
    Wavelore w;
    SweepControl &panel = *w.sweep_control;
    type(panel.input_center, "10M");
    type(panel.input_span, "4M");
    EXPECT_EQ(panel.input_start->text(), "8MHz");
    EXPECT_EQ(panel.input_end->text(), "12MHz");
    EXPECT_EQ(sweepRange(w), (std::pair<std::int64_t, std::int64_t>(8000000, 12000000)));

    type(panel.input_span, "30M");  // more than twice the centre
    EXPECT_EQ(panel.input_start->text(), "8MHz");
    EXPECT_EQ(panel.input_end->text(), "12MHz");
}

TEST_F(SweepPanel, SegmentsAndStepLabel)
{
    Wavelore w;
    SweepControl &panel = *w.sweep_control;
    type(panel.input_segments, "abc");
    EXPECT_EQ(panel.get_segments(), 1);

    panel.set_start(1000000);
    panel.set_end(3010000);  // span 2010000 Hz
    panel.set_segments(2);
    EXPECT_EQ(panel.label_step->text(), "10.00kHz/step");
    {
        std::scoped_lock lock(w.sweep.lock);
        EXPECT_EQ(w.sweep.segments, 2);
        EXPECT_EQ(w.sweep.points, 101);
    }
    // Typing a new stop updates the label to the final span.
    type(panel.input_end, "2005000");
    EXPECT_EQ(panel.label_step->text(), "5.000kHz/step");
}

TEST_F(SweepPanel, UnreadableBoxLeavesOtherBoxesAlone)
{
    Wavelore w;
    SweepControl &panel = *w.sweep_control;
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
