#pragma once
// The small dialog of "Save CSV ...": which quantities become columns, one check box each
// with its label, unit and column name.

#include "core/QuantityCsv.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QDialogButtonBox;

namespace wavelore {

class QuantityChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuantityChoiceDialog(const QuantityList &chosen, QWidget *parent = nullptr);

    // The ticked quantities in the table's order.
    QuantityList chosen() const;
    void setChosen(const QuantityList &columns);

    std::vector<QCheckBox *> boxes;  // one per quantity, in the table's order
    QDialogButtonBox *buttons = nullptr;

private:
    void updateOk();
};

}  // namespace wavelore
