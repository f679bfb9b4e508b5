/*
 * Tests the two frequency entry boxes. The plain box shows a number, or text it can read, in
 * frequency notation, shows "- Hz" for a negative value, and keeps text it cannot read. The marker
 * box steps to the neighbour frequencies it is given on Up and Down.
 */
#include "gui/Inputs.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace wavelore;

TEST(FrequencyInput, ShowsWhatIsPutInInFrequencyNotation)
{
    FrequencyInputWidget box;
    box.setText(1500000.0);
    EXPECT_EQ(box.text(), "1.5MHz");
    box.setText(QString("123.456789MHz"));
    EXPECT_EQ(box.text(), "123.456789MHz");
    box.setText(-5.0);
    EXPECT_EQ(box.text(), "- Hz");
    box.setText(QString("not a frequency"));  // kept as given rather than lost
    EXPECT_EQ(box.text(), "not a frequency");
}

TEST(FrequencyInput, MarkerBoxStepsToNeighboursWithArrowKeys)
{
    MarkerFrequencyInputWidget box;
    box.setText(2000000.0);
    // Each applied step should emit editingFinished once, so the spy's count rises by one per
    // step.
    QSignalSpy finished(&box, &QLineEdit::editingFinished);

    box.nextFrequency = 2100000;
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.text(), "2.1MHz");
    EXPECT_EQ(finished.count(), 1);

    box.previousFrequency = 1900000;
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.text(), "1.9MHz");
    EXPECT_EQ(finished.count(), 2);

    // Without a neighbour the key does what a line edit does: nothing is applied.
    box.nextFrequency = -1;
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.text(), "1.9MHz");
    EXPECT_EQ(finished.count(), 2);
    // An ordinary key is still typed into the text, so the arrow handling leaves other keys alone.
    QTest::keyClick(&box, Qt::Key_A);
    EXPECT_EQ(box.text(), "1.9MHza");
}
