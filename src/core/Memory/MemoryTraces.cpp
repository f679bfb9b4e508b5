/*
 * Keeps the stored sweeps in a vector, with ids taken from a counter that only grows, so one
 * object never gives the same id twice. Every change goes through an id lookup and emits changed
 * only when it alters something. Both store and replaceAll put an empty list in place of a null
 * one.
 */
#include "core/Memory/MemoryTraces.h"

#include "core/CalibrationRange.h"

#include <algorithm>

namespace wavelore {

QString MemoryTraces::defaultName(const QTime &time, const DataList &s11)
{
    const QString clock = time.toString(QStringLiteral("HH:mm:ss"));
    if (s11.empty())
        return clock;
    return clock + QStringLiteral(", ") + frequencyRangeText(s11.front().freq, s11.back().freq);
}

std::uint32_t MemoryTraces::freeColor() const
{
    // Palette order decides: with the first and third colours in use, the second is returned.
    for (std::uint32_t color : PALETTE)
        if (std::none_of(traces_.begin(), traces_.end(), [color](const MemoryTrace &t) { return t.color == color; }))
            return color;
    // Every palette colour taken (colours were chosen by hand): the least used one.
    return PALETTE[traces_.size() % PALETTE.size()];
}

std::optional<std::uint64_t> MemoryTraces::store(SharedData s11, SharedData s21, const QString &name)
{
    if (full())
        return std::nullopt;
    // nextId_++ hands out the current counter value and advances it; the id is then read back from
    // the stored copy.
    MemoryTrace trace{name, freeColor(), true, s11 ? std::move(s11) : emptyData(),
                      s21 ? std::move(s21) : emptyData(), nextId_++};
    traces_.push_back(std::move(trace));
    emit changed();
    return traces_.back().id;
}

void MemoryTraces::replaceAll(std::vector<MemoryTrace> traces)
{
    if (traces.size() > MAX_TRACES)
        traces.resize(MAX_TRACES);
    for (MemoryTrace &trace : traces) {
        // Because the ids are new, any id obtained before the replacement no longer finds a trace.
        trace.id = nextId_++;
        if (!trace.s11)
            trace.s11 = emptyData();
        if (!trace.s21)
            trace.s21 = emptyData();
    }
    traces_ = std::move(traces);
    emit changed();
}

MemoryTrace *MemoryTraces::findMutable(std::uint64_t id)
{
    const auto it = std::find_if(traces_.begin(), traces_.end(), [id](const MemoryTrace &t) { return t.id == id; });
    return it == traces_.end() ? nullptr : &*it;
}

const MemoryTrace *MemoryTraces::find(std::uint64_t id) const
{
    // Shares the search with findMutable, so both lookups match on the same rule.
    return const_cast<MemoryTraces *>(this)->findMutable(id);
}

void MemoryTraces::rename(std::uint64_t id, const QString &name)
{
    // Setting a value the trace already has emits no signal, so listeners redraw only on real
    // changes.
    if (MemoryTrace *trace = findMutable(id); trace && trace->name != name) {
        trace->name = name;
        emit changed();
    }
}

void MemoryTraces::setColor(std::uint64_t id, std::uint32_t color)
{
    if (MemoryTrace *trace = findMutable(id); trace && trace->color != color) {
        trace->color = color;
        emit changed();
    }
}

void MemoryTraces::setShown(std::uint64_t id, bool shown)
{
    if (MemoryTrace *trace = findMutable(id); trace && trace->shown != shown) {
        trace->shown = shown;
        emit changed();
    }
}

void MemoryTraces::remove(std::uint64_t id)
{
    const auto it = std::find_if(traces_.begin(), traces_.end(), [id](const MemoryTrace &t) { return t.id == id; });
    if (it == traces_.end())
        return;
    traces_.erase(it);
    emit changed();
}

}  // namespace wavelore
