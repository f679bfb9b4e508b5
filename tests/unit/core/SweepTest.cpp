/*
 * Checks Sweep: its defaults and text forms, how linear and logarithmic sweeps split into segment
 * ranges, and how the step is rounded. It also checks that impossible definitions throw ValueError
 * on construction and on copy. Copies share one Properties record, which one thread may read while
 * another writes it.
 */
#include "core/Settings/Sweep.h"
#include "core/Errors.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace wavelore;

namespace {
// Each call makes a new record with an empty name, single mode and default averages, so two sweeps
// built this way never share one.
std::shared_ptr<Properties> fresh(bool logarithmic = false)
{
    return std::make_shared<Properties>(QString(), SweepMode::SINGLE, Averages{}, logarithmic);
}
}  // namespace

TEST(Sweep, DefaultsAndTextForms)
{
    const Sweep sweep(Sweep::DEFAULT_START, Sweep::DEFAULT_END, 101, 1, fresh());
    // (30000000 - 3600000) / (101 - 1) = 264000.
    EXPECT_EQ(sweep.stepsize(), 264000);
    EXPECT_EQ(sweep.get_index_range(0), (std::pair<std::int64_t, std::int64_t>(3600000, 30000000)));
    // Default averages print as (3, 0).
    EXPECT_EQ(sweep.toString(),
              "Sweep(3600000, 30000000, 101, 1, Properties('', SweepMode.SINGLE, (3, 0), False))");
    const Properties named("ant", SweepMode::AVERAGE, {5, 2}, true);
    EXPECT_EQ(named.toString(), "Properties('ant', SweepMode.AVERAGE, (5, 2), True)");
    EXPECT_EQ(sweepModeText(SweepMode::CONTINOUS), "SweepMode.CONTINOUS");
}

TEST(Sweep, SegmentRanges)
{
    const struct {
        std::int64_t start, end;
        int points, segments;
        bool logarithmic;
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    } cases[] = {
        {1000000, 2000000, 101, 2, false, {{1000000, 1497500}, {1502475, 1999975}}},
        {1000000,
         100000000,
         101,
         3,
         true,
         {{1000000, 21544356}, {21544356, 50500000}, {50500000, 100000000}}},
        {1000000, 2000000, 101, 1, true, {{1000000, 2000000}}},
        {1000000, 2000000, 101, 1, false, {{1000000, 2000000}}},
    };
    for (const auto &c : cases) {
        const Sweep sweep(c.start, c.end, c.points, c.segments, fresh(c.logarithmic));
        for (int i = 0; i < c.segments; ++i)
            EXPECT_EQ(sweep.get_index_range(i), c.ranges[static_cast<std::size_t>(i)])
                << sweep.toString().toStdString() << " segment " << i;
    }
}

TEST(Sweep, StepsizeRoundsHalvesToEven)
{
    // span / (points - 1) of 0.5, 1.5 and 2.5 hertz
    EXPECT_THROW(Sweep(1000000, 1000050, 101, 1, fresh()), ValueError);
    EXPECT_EQ(Sweep(1000000, 1000150, 101, 1, fresh()).stepsize(), 2);
    EXPECT_EQ(Sweep(1000000, 1000250, 101, 1, fresh()).stepsize(), 2);
    EXPECT_EQ(Sweep(1000000, 1000350, 101, 1, fresh()).stepsize(), 4);
}

TEST(Sweep, IllegalDefinitionsAreRejectedWithTheirText)
{
    const struct {
        std::int64_t start, end;
        int points, segments;
    } cases[] = {{2000000, 1000000, 101, 1}, {0, 1000000, 101, 1},     {1000000, 2000000, 0, 1},
                 {1000000, 2000000, 101, 0}, {1000000, 2000000, 1, 1}, {1000000, -5, 11, 1}};
    for (const auto &c : cases) {
        try {
            Sweep(c.start, c.end, c.points, c.segments, fresh());
            ADD_FAILURE() << "accepted " << c.start << ".." << c.end;
        } catch (const ValueError &e) {
            // rfind from position 0 tests for a prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Illegal sweep settings: Sweep(", 0), 0u) << e.what();
        }
    }
    // A definition changed in place is caught when the task copies it.
    Sweep sweep(1000000, 2000000, 11, 1, fresh());
    // The field is changed after construction, so only the check made by copy can catch it.
    sweep.end = 10;
    EXPECT_THROW(sweep.copy(), ValueError);
}

TEST(Sweep, PlannedFrequenciesUsePointCountAsDivisor)
{
    const Sweep sweep(1000000, 2000000, 11, 1, fresh());
    EXPECT_EQ(sweep.stepsize(), 100000);
    // The step divides the span by points minus one (1000000 / 10), but the planned frequencies
    // divide it by the point count and round to the nearest hertz, for example 1000000 / 11 gives
    // 1090909 and 1545455.
    const std::vector<std::int64_t> expected = {1000000, 1090909, 1181818, 1272727, 1363636, 1454545,
                                                1545455, 1636364, 1727273, 1818182, 1909091};
    EXPECT_EQ(sweep.get_frequencies(), expected);
    // 101 points in each of 2 segments.
    EXPECT_EQ(Sweep(1000000, 2000000, 101, 2, fresh()).get_frequencies().size(), 202u);
}

TEST(Sweep, CopiesShareThePropertiesRecord)
{
    Sweep main(1000000, 2000000, 101, 1, fresh());
    const Sweep taken = main.copy();
    EXPECT_TRUE(taken == main);
    // Both sweeps hold the same record, so a change made through one shows through the other.
    main.properties->setMode(SweepMode::CONTINOUS);
    main.properties->setName("run");
    EXPECT_EQ(taken.properties->mode(), SweepMode::CONTINOUS);
    EXPECT_EQ(taken.properties->name(), "run");
    // Equality includes which record a sweep holds, not only its numbers.
    EXPECT_FALSE(Sweep(1000000, 2000000, 101, 1, fresh()) == main);  // equal numbers, other record
    // Sweeps made without a record share the program-wide one.
    EXPECT_EQ(Sweep().properties, Sweep().properties);
}

TEST(Sweep, PropertiesCanBeReadWhileWritten)
{
    auto props = fresh();
    // Each write sets count and discard to the same value, so any mismatch the reader sees is a
    // torn read.
    props->setAverages({0, 0});
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            props->setName(QString("name %1").arg(i));
            props->setAverages({i, i});
        }
        done = true;
    });
    // The reader keeps polling until the writer thread reports it is finished.
    while (!done) {
        const Averages a = props->averages();
        EXPECT_EQ(a.count, a.discard);  // never half of one write and half of another
        EXPECT_TRUE(props->name().isEmpty() || props->name().startsWith("name "));
    }
    writer.join();
}
