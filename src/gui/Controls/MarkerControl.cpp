/*
 * Builds the markers panel: one form row per marker from its view, then the delta check box, then
 * a row holding the show/hide button and the Locked radio button. Rows follow MarkerSet's
 * markerAdded and markerRemoving signals, and the delta check box is enabled only while the set
 * holds at least two markers. The show/hide button flips the readout column through its callbacks
 * and stores the choice in the settings.
 */
#include "gui/Controls/MarkerControl.h"

#include "gui/Marker/MarkerSet.h"
#include "gui/Marker/Widget.h"

#include <QHBoxLayout>
#include <QSettings>

namespace wavelore {

MarkerControl::MarkerControl(MarkerSet &markers_, QSettings &settings_, ReadoutColumn column_)
    : QGroupBox(QStringLiteral("Markers")), markers(markers_), settings(settings_), column(std::move(column_))
{
    setMaximumWidth(250);
    formLayout = new QFormLayout(this);

    for (Marker *marker : markers.markers()) {
        const auto [caption, row] = markers.view(marker)->getRow();
        formLayout->addRow(caption, row);
    }

    check_delta = new QCheckBox(QStringLiteral("Enable Delta Marker"));
    // A difference needs two markers.
    check_delta->setEnabled(markers.markers().size() >= 2);
    check_delta->setChecked(markers.deltaEnabled());
    connect(check_delta, &QCheckBox::toggled, this, &MarkerControl::toggle_delta);
    formLayout->addRow(check_delta);

    // The button's first label follows whether the column is shown.
    showMarkerButton =
        new QPushButton(columnShown() ? QStringLiteral("Hide data") : QStringLiteral("Show data"));
    connect(showMarkerButton, &QPushButton::clicked, this, &MarkerControl::toggle_frame);
    // Sibling of the markers' radio buttons: checking it leaves no marker under mouse control.
    lock_radiobutton = new QRadioButton(QStringLiteral("Locked"));
    lock_radiobutton->setLayoutDirection(Qt::RightToLeft);
    lock_radiobutton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(showMarkerButton);
    buttons->addWidget(lock_radiobutton);
    formLayout->addRow(buttons);

    connect(&markers, &MarkerSet::markerAdded, this, &MarkerControl::addRow);
    connect(&markers, &MarkerSet::markerRemoving, this, &MarkerControl::removeRow);
}

void MarkerControl::addRow(Marker *marker)
{
    const auto [caption, row] = markers.view(marker)->getRow();
    // size() - 1 is the new row's place when the list already holds the new marker: with three
    // markers it goes in at index 2, ahead of the delta check box.
    formLayout->insertRow(static_cast<int>(markers.markers().size()) - 1, caption, row);
    check_delta->setEnabled(markers.markers().size() >= 2);
}

void MarkerControl::removeRow(Marker *marker)
{
    if (markers.markers().size() < 2) {
        // Unchecking also fires toggled, which switches delta off in the marker set through
        // toggle_delta.
        check_delta->setChecked(false);
        check_delta->setEnabled(false);
    }
    QHBoxLayout *row = markers.view(marker)->layout;
    int position = -1;
    QFormLayout::ItemRole role;
    formLayout->getLayoutPosition(row, &position, &role);
    // A row that is not in the form leaves the form untouched.
    if (position < 0)
        return;
    // The row's own widgets go with the marker; the caption is the panel's.
    const QFormLayout::TakeRowResult taken = formLayout->takeRow(position);
    if (taken.labelItem) {
        delete taken.labelItem->widget();
        delete taken.labelItem;
    }
    row->setParent(nullptr);  // the marker's widgets delete it, before its widgets
}

bool MarkerControl::columnShown() const
{
    // With no isShown callback, the column counts as shown.
    return !column.isShown || column.isShown();
}

void MarkerControl::toggle_delta()
{
    markers.setDeltaEnabled(check_delta->isChecked());
}

void MarkerControl::toggle_frame()
{
    const bool show = !columnShown();
    if (column.setShown)
        column.setShown(show);
    // The choice is saved even when there is no setShown callback.
    settings.setValue(KEY_MARKERS_VISIBLE, show);
    showMarkerButton->setText(show ? QStringLiteral("Hide data") : QStringLiteral("Show data"));
}

}  // namespace wavelore
