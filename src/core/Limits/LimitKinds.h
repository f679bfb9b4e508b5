#pragma once
// The chart kinds limits can be set on: each kind's id (kept in limit files), the name the
// verdict gives it, its unit, which sweep list it reads and how a list becomes the values
// its chart draws. A chart of the registry (group, key) draws one kind or two (the R and
// X of the impedance chart, the S11 and S21 of the combined chart).

#include "core/RFTools.h"

#include <QString>
#include <QStringView>

#include <span>
#include <vector>

namespace wavelore::limits {

enum class Source { S11, S21 };

struct Kind {
    const char *id;
    const char *name;  // UTF-8
    const char *unit;  // UTF-8; "" for plain numbers
    bool siPrefixes;   // values are written with SI prefixes ("10 nH") rather than plainly
    Source source;
    // One value per sample, as the kind's chart draws it; not finite: not drawn.
    std::vector<double> (*values)(const DataList &samples);
    const char *chartGroup;
    const char *chartKey;

    QString displayName() const { return QString::fromUtf8(name); }
    QString unitText() const { return QString::fromUtf8(unit); }
};

// Every kind, in the order the verdict looks at them.
std::span<const Kind> kinds();
const Kind *findKind(QStringView id);
// The kinds a chart of the registry draws, in its traces' order; none for charts without limits.
std::vector<const Kind *> kindsOfChart(QStringView group, QStringView key);

}  // namespace wavelore::limits
