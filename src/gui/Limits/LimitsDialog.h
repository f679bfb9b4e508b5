#pragma once
// "Limits ..." of a chart: a table of the chart's limit segments (its trace when it draws
// two, upper or lower, start and stop frequency, start and stop value in the chart's unit),
// added, removed and edited, applied to the limit store; and the limits files, imported
// into the store or exported from it with this table's rows.

#include "core/Limits/LimitKinds.h"
#include "core/Limits/LimitSet.h"
#include "gui/Dialogs.h"

#include <QDialog>

#include <variant>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTableWidget;

namespace wavelore {

class LimitStore;

class LimitsDialog : public QDialog {
    Q_OBJECT
public:
    LimitsDialog(LimitStore &store, std::vector<const limits::Kind *> kinds, const QString &chartName,
                 Dialogs dialogs = Dialogs::standard(), QWidget *parent = nullptr);

    QTableWidget *table = nullptr;
    QPushButton *btn_add = nullptr;
    QPushButton *btn_remove = nullptr;
    QPushButton *btn_import = nullptr;
    QPushButton *btn_export = nullptr;
    QDialogButtonBox *buttons = nullptr;

    // Column of a row's texts (the trace column comes first only with two kinds).
    int column(int field) const;
    enum Field { Trace, Side, Start, Stop, StartValue, StopValue };

    // A new row: a flat upper line over the last row's range, else over nothing typed yet.
    void addSegment();
    // Removes the selected rows (else the last one).
    void removeSegment();
    // The table into the store; false (and a box naming the row) when a row is not a segment.
    bool apply();
    void importLimits();
    void exportLimits();

    // The table's segments by kind (every kind of the chart, empty ones too), or what is wrong.
    std::variant<limits::LimitSet, QString> tableLimits() const;

    void accept() override;

private:
    void load(const limits::LimitSet &set);
    void addRow(const limits::Kind &kind, const limits::Segment &segment);
    // The limits in force with this chart's kinds as the table has them.
    std::variant<limits::LimitSet, QString> withTable() const;

    LimitStore &store_;
    std::vector<const limits::Kind *> kinds_;
    Dialogs dialogs_;
};

}  // namespace wavelore
