#pragma once
// Misbehaviour on demand. By default a fault hits only the measurement replies
// (frequencies, data, scan, capture; FIFO reads of the register protocol), so that identification and
// start-up succeed and the sweep meets it; "everywhere" makes it hit every reply from the first.

#include <QString>

namespace wavelore::sim {

struct Fault {
    enum class Kind {
        none,
        silence,            // no echo, no reply, no prompt
        slow,               // the reply starts `delay` seconds late
        garbage,            // result lines replaced by printable junk
        non_ascii,          // result lines carry bytes above 0x7F
        malformed,          // a value missing from each line, a letter glued to single values, half a picture
        out_of_range,       // values of magnitude 12.5, beyond any plausible reflection
        disconnect,         // the instrument drops off the bus halfway through the reply
        refused_bandwidth,  // every bandwidth selection is answered with an error text
        // The register protocol's FIFO records:
        short_fifo,    // the last record of every FIFO read is lost
        zero_forward,  // the record of the middle point carries no forward wave
        bad_index,     // the record of the last point names an index one past the end
    };

    Kind kind = Kind::none;
    bool everywhere = false;
    double delay = 0.5;

    // "kind" or "kind:all", and "slow=SECONDS" for another delay; ValueError for anything else.
    static Fault parse(const QString &text);
    static QString name(Kind kind);
    static QString help();
};

}  // namespace wavelore::sim
