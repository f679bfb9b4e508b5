/*
 * Tests MemoryTraces, which keeps up to MAX_TRACES saved sweeps, each with an id, a name, a colour
 * and a shown flag. store returns an id, or nothing once the store is full. Each real change emits
 * changed once; unchanged values and unknown ids emit nothing. A removed trace's colour goes to
 * the next stored trace, but ids are never handed out again. The palette's contrast is checked
 * with the WCAG formulas written out in this file.
 */
#include "core/Memory/MemoryTraces.h"

#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace wavelore;

namespace {

SharedData sweepOf(std::int64_t from, std::int64_t to)
{
    // Two samples are enough; defaultName uses only the first and last frequency.
    return shareData({{from, 0.5, 0.1}, {to, 0.25, -0.1}});
}

// WCAG relative luminance and contrast ratio, written out here rather than taken from the
// code under test.
double luminance(std::uint32_t argb)
{
    const auto channel = [](std::uint32_t v) {
        // Each channel is masked to its own byte, so the alpha in the top byte plays no part.
        const double c = static_cast<double>(v & 0xff) / 255.0;
        // sRGB to linear light, as the WCAG luminance formula requires.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red is bits 16 to 23, green 8 to 15 and blue the low byte, weighted as WCAG gives.
    return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
}

double contrast(double a, double b)
{
    // Contrast ratio; white has luminance 1.0 and black 0.0, and both must give at least 3.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

TEST(MemoryTraces, PaletteReadableOnLightAndDarkCharts)
{
    std::set<std::uint32_t> distinct(MemoryTraces::PALETTE.begin(), MemoryTraces::PALETTE.end());
    // Exactly MAX_TRACES distinct colours, so each trace can get its own.
    EXPECT_EQ(distinct.size(), MemoryTraces::MAX_TRACES);
    for (std::uint32_t color : MemoryTraces::PALETTE) {
        SCOPED_TRACE(color);
        EXPECT_EQ(color >> 24, 0xffu) << "translucent traces fade on both backgrounds";
        EXPECT_GE(contrast(luminance(color), 1.0), 3.0) << "on white";
        EXPECT_GE(contrast(luminance(color), 0.0), 3.0) << "on black";
    }
}

TEST(MemoryTraces, KeepsUpToEightEachInAColourOfItsOwn)
{
    MemoryTraces memory;
    QSignalSpy changed(&memory, &MemoryTraces::changed);
    for (std::size_t i = 0; i < MemoryTraces::MAX_TRACES; ++i)
        ASSERT_TRUE(memory.store(sweepOf(1000000, 2000000), emptyData(), QString::number(i)));
    EXPECT_TRUE(memory.full());
    // Storing while full returns no id and emits nothing, since the count stays at MAX_TRACES.
    EXPECT_FALSE(memory.store(sweepOf(1000000, 2000000), emptyData(), "ninth"));
    EXPECT_EQ(memory.traces().size(), MemoryTraces::MAX_TRACES);
    EXPECT_EQ(changed.count(), static_cast<int>(MemoryTraces::MAX_TRACES));

    std::set<std::uint32_t> colors;
    for (const MemoryTrace &t : memory.traces())
        colors.insert(t.color);
    EXPECT_EQ(colors.size(), MemoryTraces::MAX_TRACES);

    // A removed trace's colour is the one the next trace gets; the others keep theirs.
    const MemoryTrace third = memory.traces()[2];
    memory.remove(third.id);
    EXPECT_EQ(memory.find(third.id), nullptr);
    const auto id = memory.store(sweepOf(5, 6), emptyData(), "again");
    ASSERT_TRUE(id);
    EXPECT_EQ(memory.find(*id)->color, third.color);
    // The reused colour comes with a fresh id, not the removed trace's id.
    EXPECT_NE(*id, third.id);
}

TEST(MemoryTraces, RenameRecolourShowHideAndRemoveOneTrace)
{
    MemoryTraces memory;
    const auto a = *memory.store(sweepOf(1, 2), emptyData(), "a");
    const auto b = *memory.store(sweepOf(3, 4), emptyData(), "b");
    QSignalSpy changed(&memory, &MemoryTraces::changed);

    memory.rename(a, "before tuning");
    memory.setColor(a, 0xff112233);
    memory.setShown(b, false);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(memory.find(a)->name, "before tuning");
    EXPECT_EQ(memory.find(a)->color, 0xff112233u);
    EXPECT_TRUE(memory.find(a)->shown);
    EXPECT_FALSE(memory.find(b)->shown);
    EXPECT_EQ(memory.find(b)->name, "b");

    // No change, no news; an unknown id changes nothing.
    memory.setShown(b, false);
    memory.rename(999, "x");
    memory.remove(999);
    EXPECT_EQ(changed.count(), 3);

    memory.remove(a);
    ASSERT_EQ(memory.traces().size(), 1u);
    EXPECT_EQ(memory.traces().front().id, b);
    EXPECT_EQ(changed.count(), 4);
}

TEST(MemoryTraces, DefaultNameIsTimeAndRange)
{
    // The time is written as hh:mm:ss. Each end of the range picks its own unit, from kHz to GHz,
    // with trailing zeros dropped. With no data, only the time is written.
    EXPECT_EQ(MemoryTraces::defaultName(QTime(14, 3, 22), *sweepOf(1000000, 30000000)), "14:03:22, 1\u201330 MHz");
    EXPECT_EQ(MemoryTraces::defaultName(QTime(9, 0, 5), *sweepOf(50000, 2700000000)),
              "09:00:05, 50 kHz\u20132.7 GHz");
    EXPECT_EQ(MemoryTraces::defaultName(QTime(0, 0, 0), {}), "00:00:00");
}

TEST(MemoryTraces, ReplaceAllKeepsNamesAndColoursAndGivesNewIds)
{
    MemoryTraces memory;
    const auto old = *memory.store(sweepOf(1, 2), emptyData(), "old");
    // Ten traces are offered with no S21 data, more than the store may hold.
    std::vector<MemoryTrace> read(10);
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = {QString::number(i), 0xff000000u + static_cast<std::uint32_t>(i), i % 2 == 0, sweepOf(1, 2),
                   nullptr, 0};
    // Only the first MAX_TRACES of the ten are kept, in order, and the earlier traces are dropped.
    memory.replaceAll(read);
    ASSERT_EQ(memory.traces().size(), MemoryTraces::MAX_TRACES);
    EXPECT_EQ(memory.find(old), nullptr);
    std::set<std::uint64_t> ids;
    for (std::size_t i = 0; i < memory.traces().size(); ++i) {
        const MemoryTrace &t = memory.traces()[i];
        EXPECT_EQ(t.name, QString::number(i));
        EXPECT_EQ(t.color, read[i].color);
        EXPECT_EQ(t.shown, read[i].shown);
        ASSERT_TRUE(t.s21);
        // A missing S21 list becomes an empty list, so t.s21 can be used without a null check.
        EXPECT_TRUE(t.s21->empty());
        ids.insert(t.id);
    }
    EXPECT_EQ(ids.size(), MemoryTraces::MAX_TRACES);
    // The new ids do not reuse the id of the trace that replaceAll dropped.
    EXPECT_FALSE(ids.contains(old));
}
