// The sweep panel's progress bar: painted alone over the picture of its parent, its filled
// part as long as its value says.
#include "gui/Controls/StillProgressBar.h"

#include <QGroupBox>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
// In a group box of its own colour, so what lies behind the bar can be told apart.
struct Panel {
    QGroupBox box{QStringLiteral("Sweep control")};
    StillProgressBar *bar = new StillProgressBar(&box);
    static constexpr QRgb BEHIND = qRgb(200, 230, 180);
    Panel()
    {
        QPalette palette = box.palette();
        palette.setColor(QPalette::Window, QColor(BEHIND));
        box.setPalette(palette);
        box.setAutoFillBackground(true);
        (new QVBoxLayout(&box))->addWidget(bar);
        bar->setRange(0, 100);
        box.resize(300, 80);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    // Columns of the bar's middle row in the highlight's colour (give or take its shading).
    int filledColumns()
    {
        const QImage picture = bar->grab().toImage();
        const QColor highlight = bar->palette().color(QPalette::Highlight);
        int filled = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, picture.height() / 2);
            if (std::abs(c.hsvHue() - highlight.hsvHue()) < 12 && c.hsvSaturation() > 80)
                ++filled;
        }
        return filled;
    }
};
}  // namespace

TEST(StillProgressBar, StaysOpaqueOnceThePanelIsShown)
{
    // A bar that lets its parent show through has the parent painted again at every step.
    Panel panel;
    EXPECT_TRUE(panel.bar->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(StillProgressBar, ShowsItsParentBehindAndFillsAsFarAsItsValue)
{
    Panel panel;
    panel.bar->setValue(0);
    const QImage empty = panel.bar->grab().toImage();
    // The box's colour, under the faint shade the style lays over a group box's inside.
    for (const QPoint corner : {QPoint(0, 0), QPoint(empty.width() - 1, empty.height() - 1)}) {
        const QRgb seen = empty.pixel(corner);
        EXPECT_NEAR(qRed(seen), qRed(Panel::BEHIND), 6) << corner.x();
        EXPECT_NEAR(qGreen(seen), qGreen(Panel::BEHIND), 6) << corner.x();
        EXPECT_NEAR(qBlue(seen), qBlue(Panel::BEHIND), 6) << corner.x();
    }
    EXPECT_EQ(panel.filledColumns(), 0);

    panel.bar->setValue(100);
    const int full = panel.filledColumns();
    EXPECT_GT(full, panel.bar->width() * 8 / 10);
    for (const int value : {25, 50, 75}) {
        panel.bar->setValue(value);
        EXPECT_NEAR(panel.filledColumns(), full * value / 100, 3) << value;
    }
}

TEST(StillProgressBar, AStepFromTheSweepIsPaintedWithTheNextFrameNotAtOnce)
{
    Panel panel;
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    panel.bar->installEventFilter(&counter);
    QCoreApplication::processEvents();

    // The bar's own setValue paints there and then: the frame the sweep's steps avoid.
    panel.bar->setValue(10);
    EXPECT_EQ(counter.paints, 1);

    counter.paints = 0;
    panel.bar->setValueInNextFrame(40);
    EXPECT_EQ(panel.bar->value(), 40);
    EXPECT_EQ(counter.paints, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    EXPECT_EQ(counter.paints, 1);
    panel.bar->setValue(100);
    const int full = panel.filledColumns();
    panel.bar->setValueInNextFrame(40);
    QCoreApplication::processEvents();
    EXPECT_NEAR(panel.filledColumns(), full * 40 / 100, 3);
}
