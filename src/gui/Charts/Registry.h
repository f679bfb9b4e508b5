#pragma once
// Every chart the main window can show, in the order its chart lists and the grid's
// choices keep: group ("s11", "s21", "combined"), key within the group, maker and name.

#include <QString>

#include <span>

namespace wavelore {

class Chart;

struct ChartRegistration {
    const char *group;
    const char *key;
    Chart *(*create)(const QString &name);
    const char *name;  // UTF-8

    Chart *make() const { return create(QString::fromUtf8(name)); }
};

std::span<const ChartRegistration> chartRegistry();

}  // namespace wavelore
