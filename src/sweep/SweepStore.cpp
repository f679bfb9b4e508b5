#include "sweep/SweepStore.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

namespace wavelore {

struct SweepStore::Posted {
    std::size_t offset;
    std::size_t measured;
    DataList s11;
    DataList s21;
    QString source;
    Posted *next = nullptr;
};

SweepStore::SweepStore() : shown_{emptyData(), emptyData(), {}, {}, 0} {}

SweepStore::~SweepStore()
{
    for (Posted *p = posted_.exchange(nullptr); p;) {
        Posted *next = p->next;
        delete p;
        p = next;
    }
}

void SweepStore::post(std::size_t offset, std::size_t measured, DataList s11, DataList s21, QString source)
{
    auto *segment = new Posted{offset, measured, std::move(s11), std::move(s21), std::move(source)};
    // Counted first: a reader never holds more changes than the count says.
    revision_.fetch_add(1);
    segment->next = posted_.load(std::memory_order_relaxed);
    while (!posted_.compare_exchange_weak(segment->next, segment, std::memory_order_release,
                                          std::memory_order_relaxed)) {
    }
}

void SweepStore::replace(DataList s11, DataList s21, QString source)
{
    // Segments posted before belong under the new lists, not on top of them.
    absorb();
    spare11_ = std::exchange(live11_, std::make_shared<DataList>(std::move(s11)));
    spare21_ = std::exchange(live21_, std::make_shared<DataList>(std::move(s21)));
    spareRevisions_ = {applied_, applied_};
    source_ = std::move(source);
    stretches_.clear();
    pickStretch(0, std::max(live11_->size(), live21_->size()));
    revision_.fetch_add(1);
    ++applied_;
    written_.clear();
    replacedAt_ = applied_;
}

ListChange SweepStore::changeBetween(std::uint64_t base, std::uint64_t revision) const
{
    ListChange change{revision, base, false, 0, 0};
    if (base < replacedAt_ || base < forgottenUpTo_ || base > revision)
        return change;
    change.hasBase = true;
    bool any = false;
    for (const Written &entry : written_) {
        if (entry.revision <= base || entry.revision > revision)
            continue;
        change.from = any ? std::min(change.from, entry.from) : entry.from;
        change.to = any ? std::max(change.to, entry.to) : entry.to;
        any = true;
    }
    return change;
}

void SweepStore::forgetChangesUpTo(std::uint64_t revision)
{
    // The spare lists are brought up to date from the changes since they were live; a spare
    // a reader keeps for long is copied whole instead, so the record stays short.
    std::uint64_t upTo = std::min({revision, spareRevisions_[0], spareRevisions_[1]});
    if (written_.size() > MOST_WRITTEN_KEPT)
        upTo = revision;
    std::erase_if(written_, [upTo](const Written &entry) { return entry.revision <= upTo; });
    forgottenUpTo_ = std::max(forgottenUpTo_, upTo);
}

SweepStore::Snapshot SweepStore::snapshot()
{
    absorb();
    if (shown_.revision != applied_) {
        shown_.s11 = live11_;
        shown_.s21 = live21_;
        shown_.source = source_;
        auto it = stretches_.lower_bound(combinedBefore_);
        SummaryPicks picks = it == stretches_.begin() ? SummaryPicks{} : std::prev(it)->second.upToHere;
        for (; it != stretches_.end(); ++it)
            it->second.upToHere = picks = picks.then(it->second.picks, *live11_, *live21_);
        combinedBefore_ = std::numeric_limits<std::size_t>::max();
        shown_.picks = picks;
        shown_.revision = applied_;
    }
    return shown_;
}

void SweepStore::absorb()
{
    Posted *newestFirst = posted_.exchange(nullptr, std::memory_order_acquire);
    Posted *oldestFirst = nullptr;
    while (newestFirst) {
        Posted *next = newestFirst->next;
        newestFirst->next = oldestFirst;
        oldestFirst = newestFirst;
        newestFirst = next;
    }
    while (oldestFirst) {
        std::unique_ptr<Posted> segment(oldestFirst);
        oldestFirst = segment->next;
        const auto [from, to] = apply(*segment);
        ++applied_;
        written_.push_back({applied_, from, to});
    }
}

void SweepStore::ownLiveLists()
{
    // The shown lists are stale once these change; the store lets go of them first.
    shown_.s11 = shown_.s21 = nullptr;
    std::size_t k = 0;
    for (auto [live, spare] : {std::pair{&live11_, &spare11_}, {&live21_, &spare21_}}) {
        std::uint64_t &spareRevision = spareRevisions_[k++];
        if (live->use_count() == 1) {
            // The last reader's release comes before our writes.
            std::atomic_thread_fence(std::memory_order_acquire);
            continue;
        }
        if (*spare && spare->use_count() == 1) {
            std::atomic_thread_fence(std::memory_order_acquire);
            // Into the memory it has; of a list the changes since are known of, only those.
            const ListChange change = changeBetween(spareRevision, applied_);
            DataList &into = **spare;
            const DataList &from = **live;
            const auto [first, last] = change.stretch(into.size(), from.size());
            into.resize(from.size());
            std::copy(from.begin() + static_cast<std::ptrdiff_t>(first), from.begin() + static_cast<std::ptrdiff_t>(last),
                      into.begin() + static_cast<std::ptrdiff_t>(first));
        } else {
            *spare = std::make_shared<DataList>(**live);
        }
        std::swap(*live, *spare);  // the readers' list waits as the spare until they let go
        spareRevision = applied_;
    }
}

std::pair<std::size_t, std::size_t> SweepStore::apply(Posted &segment)
{
    ownLiveLists();
    DataList &live11 = *live11_;
    DataList &live21 = *live21_;
    const std::size_t from = segment.offset;
    const std::size_t to = from + std::max(segment.s11.size(), segment.s21.size());
    const std::size_t end = std::max(segment.measured, to);
    const std::size_t grownFrom = std::min(live11.size(), live21.size());  // placeholders from here
    const std::size_t sizeBefore = std::max(live11.size(), live21.size());
    for (DataList *live : {&live11, &live21})
        live->resize(end, Datapoint{0, 0.0, 0.0});
    std::copy(segment.s11.begin(), segment.s11.end(), live11.begin() + static_cast<std::ptrdiff_t>(from));
    std::copy(segment.s21.begin(), segment.s21.end(), live21.begin() + static_cast<std::ptrdiff_t>(from));
    source_ = std::move(segment.source);

    // Everything from the end on is gone; a stretch across the end keeps its first part.
    auto it = stretches_.lower_bound(end);
    if (it != stretches_.begin() && std::prev(it)->second.to > end) {
        const std::size_t first = std::prev(it)->first;
        stretches_.erase(std::prev(it));
        pickStretch(first, end);
    }
    stretches_.erase(stretches_.lower_bound(end), stretches_.end());
    repick(from, to);
    // Usually the same entries: a growing sweep appends its segment.
    if (grownFrom < end && (grownFrom < from || end > to))
        repick(grownFrom, end);
    // The entries written, and those a change of length cut off or added as placeholders
    // (a cut and a regrowth may leave the length as it was).
    if (grownFrom == end && sizeBefore == end)
        return {from, to};
    return {std::min({from, grownFrom, end}), std::max({to, sizeBefore, end})};
}

void SweepStore::repick(std::size_t from, std::size_t to)
{
    // Only a stretch beginning before `from` can reach into [from, to) from the left.
    auto it = stretches_.lower_bound(from);
    if (it != stretches_.begin() && std::prev(it)->second.to > from)
        --it;
    std::size_t headFrom = 0, headTo = 0, tailFrom = 0, tailTo = 0;  // the parts left on each side
    while (it != stretches_.end() && it->first < to) {
        if (it->first < from)
            headFrom = it->first, headTo = from;
        if (it->second.to > to)
            tailFrom = to, tailTo = it->second.to;
        it = stretches_.erase(it);
    }
    pickStretch(headFrom, headTo);
    pickStretch(from, to);
    pickStretch(tailFrom, tailTo);
}

void SweepStore::pickStretch(std::size_t from, std::size_t to)
{
    if (from >= to)
        return;
    stretches_[from] = {to, SummaryPicks::over(*live11_, *live21_, from, to), {}};
    combinedBefore_ = std::min(combinedBefore_, from);
}

}  // namespace wavelore
