/*
 * Lets the user tick which entries of quantities::table() become CSV columns. boxes holds one
 * check box per table entry in the same order, so index i names the same quantity in both;
 * chosen() and setChosen() translate between ticks and a QuantityList through that index. OK is
 * enabled only while at least one box is ticked.
 */
#include "gui/Windows/QuantityChoiceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wavelore {

namespace {
// Two columns of check boxes: the table is long.
constexpr int COLUMNS = 2;

// The label, then the unit in parentheses when there is one: label "Gain" with unit "dB" gives
// "Gain (dB)".
QString boxText(const quantities::QuantityInfo &row)
{
    QString text = row.label;
    if (!row.unit.isEmpty())
        text += QStringLiteral(" (") + row.unit + QLatin1Char(')');
    return text;
}
}  // namespace

QuantityChoiceDialog::QuantityChoiceDialog(const QuantityList &chosen_, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save CSV"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Columns of the CSV file:"), this));

    auto *grid = new QGridLayout;
    const auto &table = quantities::table();
    // Rounds up: 7 quantities give 4 rows, and box i goes to row i % 4, column i / 4, so the first
    // column fills top to bottom before the second.
    const int rows = static_cast<int>((table.size() + COLUMNS - 1) / COLUMNS);
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto *box = new QCheckBox(boxText(table[i]), this);
        box->setToolTip(QString::fromUtf8(table[i].column.data(), static_cast<qsizetype>(table[i].column.size())));
        grid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        // Every toggle re-checks whether OK may be pressed.
        connect(box, &QCheckBox::toggled, this, [this] { updateOk(); });
        boxes.push_back(box);
    }
    layout->addLayout(grid);
    layout->addStretch(1);  // a larger dialog keeps the boxes under their caption

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *all = buttons->addButton(QStringLiteral("All"), QDialogButtonBox::ResetRole);
    connect(all, &QPushButton::clicked, this, [this] { setChosen(defaultQuantities(true)); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last because updateOk needs the button box built.
    setChosen(chosen_);
}

// Always in table order, whatever order setChosen was given.
QuantityList QuantityChoiceDialog::chosen() const
{
    QuantityList out;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            out.push_back(quantities::table()[i].quantity);
    return out;
}

// Quantities not in the table are ignored, and duplicates tick the same box.
void QuantityChoiceDialog::setChosen(const QuantityList &columns)
{
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(std::find(columns.begin(), columns.end(), quantities::table()[i].quantity) !=
                             columns.end());
    updateOk();
}

void QuantityChoiceDialog::updateOk()
{
    // A file of no columns says nothing.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!chosen().empty());
}

}  // namespace wavelore
