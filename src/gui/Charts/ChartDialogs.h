#pragma once
// How charts ask the user for a file name, a frequency or a value: the standard modal
// dialogs unless replaced (tests replace them, so the menu commands run without one).

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace wavelore {

struct ChartDialogs {
    // The chosen file name, empty when cancelled.
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter)> saveFile;
    // The text entered, nothing when cancelled.
    std::function<std::optional<QString>(QWidget *parent, const QString &title, const QString &label,
                                         const QString &text)>
        getText;
    // The number entered (with that many decimals), nothing when cancelled.
    std::function<std::optional<double>(QWidget *parent, const QString &title, const QString &label,
                                        double value, int decimals)>
        getDouble;
    // The same with a lowest value the dialog accepts.
    std::function<std::optional<double>(QWidget *parent, const QString &title, const QString &label,
                                        double value, double minimum, int decimals)>
        getDoubleAtLeast;

    static ChartDialogs standard();
};

}  // namespace wavelore
