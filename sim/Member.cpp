/*
 * Holds the fixed table of simulated text-shell family members and looks one up by its exact,
 * case-sensitive name.
 */
#include "sim/Member.h"

#include "core/Errors.h"

#include <QStringList>

namespace wavelore::sim {

const std::vector<Member> &members()
{
    // The function-local static is built once on first use, so references handed out by findMember
    // stay valid for the rest of the program.
    static const std::vector<Member> table{
        {"Tavrin", "Tavrin", 320, 240, PixelOrder::bigEndian, 101, BandwidthMode::listed, "ch> ", false,
         "0.7.1"},
        {"Tavrin-K", "Tavrin-K", 320, 240, PixelOrder::bigEndian, 101, BandwidthMode::listed, "\r\nch> ",
         false, "0.7.1"},
        {"Tavrin-K9", "Tavrin-K 9", 480, 320, PixelOrder::bigEndian, 201, BandwidthMode::indexed, "\r\nch> ",
         true, "0.7.1"},
        {"Tavrin-M", "Tavrin-M", 800, 480, PixelOrder::bigEndian, 101, BandwidthMode::listed, "ch> ", false,
         "0.7.1"},
        {"Tavrin-M_R3", "Tavrin-M_R3", 800, 480, PixelOrder::littleEndian, 201, BandwidthMode::indexed,
         "\r\nch> ", false, "0.7.1"},
        {"Ombra", "Ombra + Kestrel", 0, 0, PixelOrder::bigEndian, 101, BandwidthMode::listed, "ch> ", false,
         "1.0.3"},
    };
    return table;
}

const Member &findMember(const QString &name)
{
    QStringList names;
    for (const Member &m : members()) {
        if (name == QLatin1String(m.name))
            return m;
        names << QLatin1String(m.name);
    }
    // The loop throws only after passing every entry, so the message lists all known names in
    // table order.
    throw ValueError("unknown model \"" + name.toStdString() +
                     "\" (models: " + names.join(", ").toStdString() + ")");
}

}  // namespace wavelore::sim
