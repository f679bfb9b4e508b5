#pragma once
// The current sweep lists as the sweep task fills them segment by segment. The task
// posts each segment without ever waiting (a lock-free hand-over); whoever reads takes
// the posted segments in, in order, and gets the lists as shared immutable handles, made
// again only when something changed. The summary picks are kept per stretch of the
// lists, so a segment costs work in proportion to its own length, not to the lists'.

#include "core/ListChange.h"
#include "core/RFTools.h"
#include "core/SweepSummary.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace wavelore {

class SweepStore {
public:
    SweepStore();
    ~SweepStore();
    SweepStore(const SweepStore &) = delete;
    SweepStore &operator=(const SweepStore &) = delete;

    // Any thread, never blocks: entries [offset, offset + size) of the lists, which then
    // hold `measured` entries (the entries before the segment stay, those from `measured`
    // on go; missing ones in between read 0 at frequency 0).
    void post(std::size_t offset, std::size_t measured, DataList s11, DataList s21, QString source);
    // Changes so far (posts and replacements); any thread.
    std::uint64_t revision() const { return revision_.load(); }

    // The rest only under the owner's lock.
    void replace(DataList s11, DataList s21, QString source);
    struct Snapshot {
        SharedData s11;
        SharedData s21;
        QString source;
        SummaryPicks picks;      // over the whole of both lists
        std::uint64_t revision;  // the changes it includes
    };
    Snapshot snapshot();
    // What changed from the lists of revision `base` to those of `revision` (both made by
    // snapshot); no base when they were replaced in between or the changes are forgotten.
    ListChange changeBetween(std::uint64_t base, std::uint64_t revision) const;
    // The changes up to a revision are no longer asked for.
    void forgetChangesUpTo(std::uint64_t revision);

private:
    struct Posted;
    struct Stretch {
        std::size_t to;
        SummaryPicks picks;
        SummaryPicks upToHere;  // of this stretch and all before it, while valid
    };
    void absorb();
    // The entries it changed: [first, second).
    std::pair<std::size_t, std::size_t> apply(Posted &segment);
    // Picks [from, to) anew, and the parts outside it of the stretches it overlaps.
    void repick(std::size_t from, std::size_t to);
    void pickStretch(std::size_t from, std::size_t to);

    std::atomic<Posted *> posted_{nullptr};  // newest first
    std::atomic<std::uint64_t> revision_{0};

    // The lists being filled, handed to readers as they are. Before a list that a reader
    // still holds changes, it is copied: into the memory of an older list no reader holds
    // any more when there is one (no fresh pages for a million points every frame).
    std::shared_ptr<DataList> live11_ = std::make_shared<DataList>();
    std::shared_ptr<DataList> live21_ = std::make_shared<DataList>();
    std::shared_ptr<DataList> spare11_, spare21_;
    // Makes the live lists the store's alone before they change.
    void ownLiveLists();
    QString source_;
    std::map<std::size_t, Stretch> stretches_;  // by first entry; together they cover the lists
    // upToHere is valid for the stretches beginning before this entry: a growing sweep
    // combines only its new segment's picks.
    std::size_t combinedBefore_ = 0;
    Snapshot shown_;
    std::uint64_t applied_ = 0;  // changes in live11_/live21_
    // The entries each applied segment wrote, by the revision it made; none from before
    // the last replacement.
    struct Written {
        std::uint64_t revision;
        std::size_t from, to;
    };
    std::vector<Written> written_;
    static constexpr std::size_t MOST_WRITTEN_KEPT = 4096;
    // The revisions of the spare lists' contents.
    std::array<std::uint64_t, 2> spareRevisions_{0, 0};
    std::uint64_t replacedAt_ = 0;  // revision of the last replacement
    std::uint64_t forgottenUpTo_ = 0;
};

}  // namespace wavelore
