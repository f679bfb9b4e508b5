#pragma once
// What the fuzz targets share: an instrument whose replies come from the fuzz input, and
// checks that stop the run with a finding.

#include "core/Errors.h"
#include "hardware/Interface.h"
#include "sim/InProcessLink.h"
#include "sim/Instrument.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace wavelore::fuzz {

// Runs one step of a driver on fuzzed replies: the program's own errors are the expected
// outcome of wrong replies; anything else (a crash, another exception) is a finding.
template <class F>
void tolerate(F &&f)
{
    try {
        f();
    } catch (const Error &) {
    }
}

// A finding: the harness saw a result that must not happen.
[[noreturn]] void fail(const char *what);

inline void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

// True when a and b are the same double (NaNs equal each other, signed zeros do not).
bool sameDouble(double a, double b);

// Cuts the input into replies: each is a two-byte little-endian length and that many
// bytes (a shorter rest is the last reply).
QList<QByteArray> replies(const std::uint8_t *data, std::size_t size);

// Answers the host's n-th write with the n-th reply, all at once; silent after the last.
class ReplayInstrument : public sim::Instrument {
public:
    explicit ReplayInstrument(QList<QByteArray> replies) : replies_(std::move(replies)) {}
    void receive(QByteArrayView bytes, sim::ReplyQueue &out) override;

private:
    QList<QByteArray> replies_;
    qsizetype next_ = 0;
};

// An open interface to the instrument, in simulated time (no real waiting).
struct Linked {
    explicit Linked(std::unique_ptr<sim::Instrument> instrument);
    sim::InProcessLink link;
    std::shared_ptr<Interface> iface;
};

}  // namespace wavelore::fuzz
