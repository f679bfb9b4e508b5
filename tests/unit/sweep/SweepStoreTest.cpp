// The sweep lists filled segment by segment: every segment arrives, in order, and the
// summary kept per stretch equals the one over the whole lists.
#include "sweep/SweepStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

using namespace wavelore;

namespace {

constexpr std::size_t POINTS = 7;

// Values with ties, numbers that are none and reflections beyond one, so that the
// summary's picks have to combine stretches with care.
DataList segmentOf(std::size_t index, std::size_t pass, std::mt19937_64 &random)
{
    std::uniform_int_distribution<int> pick(0, 9);
    DataList out;
    for (std::size_t k = 0; k < POINTS; ++k) {
        const std::int64_t freq = static_cast<std::int64_t>((index * POINTS + k) * 1000 + 1000);
        const int r = pick(random);
        const double re = r == 0 ? std::nan("") : r == 1 ? 1.5 : 0.1 * static_cast<double>(r % 4 + pass);
        out.push_back({freq, re, 0.05 * static_cast<double>(pick(random) % 3)});
    }
    return out;
}

// What the lists must be: the plain resize-and-copy of every step.
struct Model {
    DataList s11, s21;
    void segment(std::size_t offset, std::size_t measured, const DataList &a, const DataList &b)
    {
        for (auto [list, part] : {std::pair{&s11, &a}, std::pair{&s21, &b}}) {
            list->resize(std::max(measured, offset + part->size()), Datapoint{0, 0.0, 0.0});
            std::copy(part->begin(), part->end(), list->begin() + static_cast<std::ptrdiff_t>(offset));
        }
    }
};

// Equal to the bit: values that are not numbers included.
bool sameBits(const Datapoint *a, const Datapoint *b, std::size_t count)
{
    // Empty lists may hand out null pointers, which memcmp must not get even for 0 bytes.
    return count == 0 || std::memcmp(a, b, count * sizeof(Datapoint)) == 0;
}
bool sameBits(const DataList &a, const DataList &b)
{
    return a.size() == b.size() && sameBits(a.data(), b.data(), a.size());
}

void expectMatches(SweepStore &lists, const Model &model, const std::string &what)
{
    const SweepStore::Snapshot now = lists.snapshot();
    EXPECT_TRUE(sameBits(*now.s11, model.s11)) << what;
    EXPECT_TRUE(sameBits(*now.s21, model.s21)) << what;
    const SweepSummary kept = now.picks.summary(*now.s11, *now.s21);
    const SweepSummary whole = summarizeSweep(model.s11, model.s21);
    EXPECT_EQ(kept.minVswr, whole.minVswr) << what;
    EXPECT_EQ(kept.returnLoss, whole.returnLoss) << what;
    EXPECT_EQ(kept.minGain, whole.minGain) << what;
    EXPECT_EQ(kept.maxGain, whole.maxGain) << what;
    EXPECT_EQ(now.picks.minVswr, SummaryPicks::over(model.s11, model.s21, 0, model.s11.size()).minVswr)
        << what;
}

}  // namespace

TEST(SweepStore, PassesRunsAndReplacementsKeepListsAndSummaryWhole)
{
    std::mt19937_64 random(9);
    SweepStore lists;
    Model model;
    const auto segment = [&](std::size_t index, std::size_t measured, std::size_t pass) {
        const DataList a = segmentOf(index, pass, random);
        const DataList b = segmentOf(index, pass + 1, random);
        model.segment(index * POINTS, measured, a, b);
        lists.post(index * POINTS, measured, a, b, QStringLiteral("run"));
    };
    // A first pass of 12 segments, snapshots taken now and then.
    for (std::size_t i = 0; i < 12; ++i) {
        segment(i, (i + 1) * POINTS, 0);
        if (i % 5 == 0)
            expectMatches(lists, model, "first pass, segment " + std::to_string(i));
    }
    expectMatches(lists, model, "first pass");
    // A continuous run's second pass overwrites segment by segment; the lists keep their length.
    for (std::size_t i = 0; i < 12; ++i) {
        segment(i, 12 * POINTS, 1);
        if (i % 4 == 3)
            expectMatches(lists, model, "second pass, segment " + std::to_string(i));
    }
    // A new run starts over: its first segment ends the lists.
    segment(0, POINTS, 2);
    expectMatches(lists, model, "new run");
    segment(1, 2 * POINTS, 2);
    // Lists stored whole (a file, a calibration's raw data) and a sweep going on over them.
    DataList file11 = segmentOf(0, 3, random), file21;
    for (std::size_t i = 1; i < 9; ++i)
        for (const Datapoint &d : segmentOf(i, 3, random))
            file11.push_back(d);
    lists.replace(file11, file21, QStringLiteral("file"));
    model.s11 = file11;
    model.s21 = file21;
    expectMatches(lists, model, "replaced, one port only");
    EXPECT_EQ(lists.snapshot().source, "file");
    segment(4, 9 * POINTS, 4);
    expectMatches(lists, model, "a segment in the middle of replaced lists");
    segment(0, POINTS, 4);
    expectMatches(lists, model, "cut back to one segment");
    EXPECT_EQ(lists.snapshot().source, "run");
    // Segments anywhere in the lists, each looked at at once: what was combined before a
    // change holds only in front of it.
    for (std::size_t k = 0; k < 40; ++k) {
        const std::size_t index = random() % 9;
        segment(index, 9 * POINTS, 5 + k % 3);
        expectMatches(lists, model, "segment " + std::to_string(index) + " of 9, step " + std::to_string(k));
    }
}

TEST(SweepStore, ASegmentPostedWhileReadersTakeSnapshotsIsNeverLost)
{
    constexpr std::size_t SEGMENTS = 2000;
    std::mt19937_64 random(4);
    std::vector<DataList> segments;
    for (std::size_t i = 0; i < SEGMENTS; ++i)
        segments.push_back(segmentOf(i, 0, random));
    SweepStore lists;
    std::thread task([&] {
        for (std::size_t i = 0; i < SEGMENTS; ++i)
            lists.post(i * POINTS, (i + 1) * POINTS, segments[i], segments[i], QStringLiteral("run"));
    });
    // The reader sees whole segments in order, each as posted.
    std::uint64_t seen = 0;
    std::size_t checked = 0;
    std::size_t snapshots = 0;
    bool whole = true;
    while (seen < SEGMENTS && whole) {
        const SweepStore::Snapshot now = lists.snapshot();
        ++snapshots;
        whole = now.revision >= seen && now.s11->size() == now.revision * POINTS;
        seen = now.revision;
        for (; whole && checked < seen; ++checked)
            whole = sameBits(segments[checked].data(), now.s11->data() + checked * POINTS, POINTS);
    }
    task.join();
    EXPECT_TRUE(whole) << "at segment " << checked << " of snapshot " << snapshots;
    EXPECT_EQ(checked, SEGMENTS);
    const SweepStore::Snapshot last = lists.snapshot();
    EXPECT_EQ(last.revision, lists.revision());
    const SweepSummary summary = summarizeSweep(*last.s11, *last.s21);
    EXPECT_EQ(last.picks.summary(*last.s11, *last.s21).minVswr, summary.minVswr);
    EXPECT_EQ(last.picks.summary(*last.s11, *last.s21).maxGain, summary.maxGain);
}

// The lists handed out are the store's own until a reader holds them: then a change goes
// to a copy. A held list never changes, whether it is kept to the end or read and let go
// on another thread while the store goes on (and may reuse its memory).
TEST(SweepStore, ListsAReaderHoldsNeverChange)
{
    constexpr std::size_t SEGMENTS = 40;
    std::mt19937_64 random(5);
    SweepStore lists;
    std::vector<std::pair<SharedData, DataList>> kept;  // a handle and what it held when taken
    std::vector<std::thread> readers;
    std::atomic<int> changedWhileRead{0};
    for (std::size_t pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < SEGMENTS; ++i) {
            const DataList segment = segmentOf(i, pass, random);
            lists.post(i * POINTS, SEGMENTS * POINTS, segment, segment, QStringLiteral("run"));
            if (i % 3 != 0)
                continue;
            const SweepStore::Snapshot now = lists.snapshot();
            if (i % 9 == 0) {
                kept.emplace_back(now.s11, *now.s11);
                continue;
            }
            readers.emplace_back([copy = *now.s11, list = now.s21, &changedWhileRead]() mutable {
                if (!sameBits(copy, *list))
                    ++changedWhileRead;
                list.reset();
            });
        }
    lists.replace(segmentOf(0, 9, random), {}, QStringLiteral("file"));
    lists.post(0, POINTS, segmentOf(0, 10, random), {}, QStringLiteral("run"));
    const SweepStore::Snapshot last = lists.snapshot();
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(changedWhileRead.load(), 0);
    ASSERT_FALSE(kept.empty());
    for (std::size_t k = 0; k < kept.size(); ++k)
        EXPECT_TRUE(sameBits(*kept[k].first, kept[k].second)) << "kept list " << k;
    EXPECT_EQ(last.s11->size(), POINTS);
}

// Announcement by announcement, what the store says changed covers every entry that did,
// through passes that grow, overwrite and cut the lists and readers that take snapshots
// in between; a replacement, or changes already forgotten, leave no base.
TEST(SweepStore, ChangesBetweenAnnouncementsCoverEveryChangedEntry)
{
    std::mt19937_64 random(40);
    SweepStore lists;
    std::uint64_t announced = lists.snapshot().revision;
    SharedData before = lists.snapshot().s11;
    int checked = 0;
    for (int step = 0; step < 400; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind == 0) {
            lists.replace(segmentOf(0, 1, random), segmentOf(0, 1, random), QStringLiteral("file"));
        } else {
            const std::size_t segments = 6;
            const std::size_t index = std::uniform_int_distribution<std::size_t>(0, segments - 1)(random);
            // Measured: usually up to the segment (a first pass), sometimes the whole sweep.
            const std::size_t measured = kind == 1 ? segments * POINTS : (index + 1) * POINTS;
            lists.post(index * POINTS, measured, segmentOf(index, step % 3, random), segmentOf(index, 0, random), {});
        }
        if (kind == 2)
            lists.snapshot();  // another reader between two announcements
        if (kind > 5)
            continue;  // announced later, together with what follows
        const SweepStore::Snapshot now = lists.snapshot();
        const ListChange change = lists.changeBetween(announced, now.revision);
        lists.forgetChangesUpTo(now.revision);
        ASSERT_EQ(change.revision, now.revision);
        if (change.hasBase) {
            ++checked;
            const auto [from, to] = change.stretch(before->size(), now.s11->size());
            for (std::size_t i = 0; i < now.s11->size(); ++i)
                if (i < from || i >= to)
                    ASSERT_TRUE(i < before->size() && sameBits(&(*before)[i], &(*now.s11)[i], 1))
                        << "entry " << i << " changed outside [" << from << ", " << to << ") at step " << step;
        }
        announced = now.revision;
        before = now.s11;
    }
    EXPECT_GT(checked, 100);

    // Across a replacement there is no base.
    const std::uint64_t old = announced;
    lists.post(0, POINTS, segmentOf(0, 0, random), segmentOf(0, 0, random), {});
    EXPECT_TRUE(lists.changeBetween(old, lists.snapshot().revision).hasBase);
    lists.replace({}, {}, {});
    EXPECT_FALSE(lists.changeBetween(old, lists.snapshot().revision).hasBase);
    EXPECT_FALSE(lists.changeBetween(lists.snapshot().revision - 1, lists.snapshot().revision).hasBase);
}
