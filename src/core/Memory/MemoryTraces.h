#pragma once
// Sweeps kept for comparison: named, each in its own colour, shown or hidden, up to
// MAX_TRACES. They live for the run and in session files only, never in the settings: a
// restart without a session starts without them.

#include "core/RFTools.h"

#include <QObject>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wavelore {

struct MemoryTrace {
    QString name;
    std::uint32_t color = 0xff000000;  // 0xAARRGGBB
    bool shown = true;
    SharedData s11 = emptyData();
    SharedData s21 = emptyData();
    // Stable while the trace exists (a list position is not: traces are removed).
    std::uint64_t id = 0;
};

class MemoryTraces : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t MAX_TRACES = 8;
    // Opaque colours of a relative luminance between 0.1 and 0.3: at least 3:1 against
    // both the white and the black chart background.
    static constexpr std::array<std::uint32_t, MAX_TRACES> PALETTE = {
        0xffd55e00, 0xff0072b2, 0xff009e73, 0xffcc79a7, 0xff9467bd, 0xff8c564b, 0xff17a2b8, 0xffc2185b};

    // "14:03:22, 1–30 MHz": when it was stored and what it covers (the time alone for
    // an empty sweep).
    static QString defaultName(const QTime &time, const DataList &s11);

    // Keeps a sweep under a name in the first palette colour no trace uses; its id, or
    // none when MAX_TRACES are kept already.
    std::optional<std::uint64_t> store(SharedData s11, SharedData s21, const QString &name);
    // Replaces every trace by the given ones (as read from a session; colours and names
    // kept, new ids given), the first MAX_TRACES of them.
    void replaceAll(std::vector<MemoryTrace> traces);
    // Each does nothing for an id no trace has.
    void rename(std::uint64_t id, const QString &name);
    void setColor(std::uint64_t id, std::uint32_t color);
    void setShown(std::uint64_t id, bool shown);
    void remove(std::uint64_t id);

    const std::vector<MemoryTrace> &traces() const { return traces_; }
    const MemoryTrace *find(std::uint64_t id) const;
    bool full() const { return traces_.size() >= MAX_TRACES; }

signals:
    // Any change: a trace stored, renamed, recoloured, shown, hidden or removed.
    void changed();

private:
    MemoryTrace *findMutable(std::uint64_t id);
    std::uint32_t freeColor() const;
    std::vector<MemoryTrace> traces_;
    std::uint64_t nextId_ = 1;
};

}  // namespace wavelore
