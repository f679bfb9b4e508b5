/*
 * Turns fault descriptions into Fault values and kinds back into names, with one name table
 * serving parsing, naming and the help text, so the three always agree.
 */
#include "sim/Fault.h"

#include "core/Errors.h"

#include <QStringList>

#include <array>
#include <utility>

namespace wavelore::sim {

namespace {

// Each kind appears once here; name() returns the first match and an empty string for a kind
// missing from the table, and help() lists the names in this order.
constexpr std::array<std::pair<const char *, Fault::Kind>, 12> NAMES{{
    {"none", Fault::Kind::none},
    {"silence", Fault::Kind::silence},
    {"slow", Fault::Kind::slow},
    {"garbage", Fault::Kind::garbage},
    {"non-ascii", Fault::Kind::non_ascii},
    {"malformed", Fault::Kind::malformed},
    {"out-of-range", Fault::Kind::out_of_range},
    {"disconnect", Fault::Kind::disconnect},
    {"refused-bandwidth", Fault::Kind::refused_bandwidth},
    {"short-fifo", Fault::Kind::short_fifo},
    {"zero-forward", Fault::Kind::zero_forward},
    {"bad-index", Fault::Kind::bad_index},
}};

}  // namespace

Fault Fault::parse(const QString &text)
{
    Fault fault;
    QString name = text.trimmed();
    // The ":all" suffix is stripped before the delay is read, so "slow=2:all" gives a two-second
    // delay with everywhere set, while plain "slow" keeps the default delay.
    if (name.endsWith(QStringLiteral(":all"))) {
        fault.everywhere = true;
        name.chop(4);
    }
    // "slow=SECONDS": how late each reply starts.
    if (name.startsWith(QStringLiteral("slow="))) {
        bool ok = false;
        fault.delay = name.mid(5).toDouble(&ok);
        // The negated range test also rejects NaN, because every comparison with NaN is false;
        // infinity fails the upper bound.
        if (!ok || !(fault.delay >= 0.0 && fault.delay <= 3600.0))
            throw ValueError("fault \"" + text.toStdString() + "\" needs a delay of 0 to 3600 seconds");
        name = QStringLiteral("slow");
    }
    for (const auto &[n, kind] : NAMES) {
        if (name == QLatin1String(n)) {
            fault.kind = kind;
            return fault;
        }
    }
    throw ValueError("unknown fault \"" + text.toStdString() + "\"");
}

QString Fault::name(Kind kind)
{
    for (const auto &[n, k] : NAMES) {
        if (k == kind)
            return QLatin1String(n);
    }
    return {};
}

QString Fault::help()
{
    QStringList names;
    for (const auto &entry : NAMES)
        names << QLatin1String(entry.first);
    return names.join(QStringLiteral(", "));
}

}  // namespace wavelore::sim
