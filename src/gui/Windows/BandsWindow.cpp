/*
 * Shows a shared BandsModel in a table view inside a top-level window, with buttons that add a
 * row, delete the selected rows and reset the model. The window keeps only a reference to the
 * model, so every edit goes straight into the shared table. Reset first calls the replaceable
 * confirmReset callback, which by default asks with a Yes/Cancel warning box.
 */
#include "gui/Windows/BandsWindow.h"

#include "gui/Settings/BandsModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <functional>
#include <set>

namespace wavelore {

BandsWindow::BandsWindow(BandsModel &bands_, const QIcon &icon, QWidget *parent)
    : QWidget(parent, Qt::Window), bands(bands_)
{
    setWindowTitle(QStringLiteral("Manage bands"));
    setWindowIcon(icon);
    setMinimumSize(500, 300);
    // Escape only hides the window, so the same instance keeps its state and can be shown again.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    bands_table = new QTableView(this);
    bands_table->setModel(&bands);
    bands_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(bands_table);

    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add row"), this);
    auto *remove = new QPushButton(QStringLiteral("Delete row"), this);
    auto *reset = new QPushButton(QStringLiteral("Reset bands"), this);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, &bands, &BandsModel::addRow);
    connect(remove, &QPushButton::clicked, this, &BandsWindow::deleteRows);
    connect(reset, &QPushButton::clicked, this, &BandsWindow::resetBands);

    // Any replacement must return true to let resetBands go ahead; false leaves the model
    // untouched.
    confirmReset = [this] {
        return QMessageBox::warning(this, QStringLiteral("Confirm reset"),
                                    QStringLiteral("Are you sure you want to reset the bands to default?"),
                                    QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
    };
}

void BandsWindow::deleteRows()
{
    // selectedIndexes gives one index per selected cell, so a row with three selected cells
    // appears three times; the set keeps each row once. Sorting high to low matters: with rows 2
    // and 5 selected, removing 5 first leaves row 2 where it was, while removing 2 first would
    // shift the old row 5 to index 4.
    std::set<int, std::greater<>> rows;
    for (const QModelIndex &index : bands_table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    for (int row : rows)  // highest first, so every removal hits the selected row
        bands.removeRow(row);
}

void BandsWindow::resetBands()
{
    // On Cancel or a closed box nothing is reset.
    if (confirmReset())
        bands.resetBands();
}

}  // namespace wavelore
