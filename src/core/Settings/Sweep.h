#pragma once
// The sweep definition: a frequency range split into segments of equal point count.

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace wavelore {

enum class SweepMode { SINGLE = 0, CONTINOUS = 1, AVERAGE = 2 };

QString sweepModeText(SweepMode mode);

struct Averages {
    int count = 3;    // sweeps of each segment averaged
    int discard = 0;  // outlying sweeps dropped before averaging
    bool operator==(const Averages &) const = default;
};

// Shared by the session's sweep and every copy the sweep task takes; a running task
// reads the fields while the user interface writes them, so each is atomic on its own.
class Properties {
public:
    Properties() = default;
    Properties(const QString &name, SweepMode mode, Averages averages, bool logarithmic);

    QString name() const;
    void setName(const QString &name);
    SweepMode mode() const { return mode_.load(); }
    void setMode(SweepMode mode) { mode_.store(mode); }
    Averages averages() const { return averages_.load(); }
    void setAverages(Averages averages) { averages_.store(averages); }
    bool logarithmic() const { return logarithmic_.load(); }
    void setLogarithmic(bool logarithmic) { logarithmic_.store(logarithmic); }

    QString toString() const;

private:
    std::atomic<std::shared_ptr<const QString>> name_{std::make_shared<const QString>()};
    std::atomic<SweepMode> mode_{SweepMode::SINGLE};
    std::atomic<Averages> averages_{Averages{}};
    std::atomic<bool> logarithmic_{false};
};

class Sweep {
public:
    static constexpr std::int64_t DEFAULT_START = 3600000;
    static constexpr std::int64_t DEFAULT_END = 30000000;
    static constexpr int DEFAULT_POINTS = 101;

    // Checks the definition (ValueError "Illegal sweep settings: ...") and logs it.
    explicit Sweep(std::int64_t start = DEFAULT_START, std::int64_t end = DEFAULT_END,
                   int points = DEFAULT_POINTS, int segments = 1,
                   std::shared_ptr<Properties> properties = defaultProperties());

    // Plain field copies (no check). A definition shared between threads lives in its
    // owner (the sweep session), which copies it under its own lock.
    Sweep(const Sweep &other) = default;
    Sweep &operator=(const Sweep &other) = default;

    // The record every sweep made without an explicit one refers to.
    static std::shared_ptr<Properties> defaultProperties();

    std::int64_t start = DEFAULT_START;
    std::int64_t end = DEFAULT_END;
    int points = DEFAULT_POINTS;
    int segments = 1;
    std::shared_ptr<Properties> properties;

    std::int64_t span() const { return end - start; }
    // span / (points * segments - 1), halves to even; 0 when there is only one point.
    std::int64_t stepsize() const;

    void check() const;
    // A checked copy sharing the properties record.
    Sweep copy() const;
    bool operator==(const Sweep &other) const;

    std::pair<std::int64_t, std::int64_t> get_index_range(int index) const;
    std::vector<std::int64_t> get_frequencies() const;

    QString toString() const;
};

}  // namespace wavelore
