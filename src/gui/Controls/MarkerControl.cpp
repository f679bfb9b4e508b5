#include "gui/Controls/MarkerControl.h"

#include "core/Logging.h"
#include "gui/Marker/Widget.h"
#include "gui/Wavelore.h"

#include <QHBoxLayout>

#include <algorithm>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Controls.MarkerControl");
}
}  // namespace

MarkerControl::MarkerControl(Wavelore *app_) : QGroupBox(QStringLiteral("Markers")), app(app_)
{
    setMaximumWidth(250);
    formLayout = new QFormLayout(this);

    const int count = storedMarkerCount();
    for (int i = 0; i < count; ++i) {
        auto *marker = new Marker(QString(), &app->settings, app);
        connect(marker, &Marker::updated, app, &Wavelore::markerUpdated);
        const auto [caption, row] = marker->getRow();
        formLayout->addRow(caption, row);
        app->markers.append(marker);
    }
    app->markers.first()->isMouseControlledRadioButton->setChecked(true);

    check_delta = new QCheckBox(QStringLiteral("Enable Delta Marker"));
    // A difference needs two markers.
    check_delta->setEnabled(app->markers.size() >= 2);
    connect(check_delta, &QCheckBox::toggled, this, &MarkerControl::toggle_delta);
    formLayout->addRow(check_delta);

    showMarkerButton = new QPushButton(app->marker_frame->isHidden() ? QStringLiteral("Show data")
                                                                     : QStringLiteral("Hide data"));
    connect(showMarkerButton, &QPushButton::clicked, this, &MarkerControl::toggle_frame);
    // Sibling of the markers' radio buttons: checking it leaves no marker under mouse control.
    lock_radiobutton = new QRadioButton(QStringLiteral("Locked"));
    lock_radiobutton->setLayoutDirection(Qt::RightToLeft);
    lock_radiobutton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(showMarkerButton);
    buttons->addWidget(lock_radiobutton);
    formLayout->addRow(buttons);
}

int MarkerControl::storedMarkerCount() const
{
    bool ok = true;
    const QVariant stored = app->settings.value(Wavelore::KEY_MARKER_COUNT, DEFAULT_MARKER_COUNT);
    const int count = stored.toInt(&ok);
    if (!ok) {
        logger().warning("Ignoring damaged setting %s", Wavelore::KEY_MARKER_COUNT);
        return DEFAULT_MARKER_COUNT;
    }
    if (count > MAX_MARKER_COUNT) {
        logger().warning("Stored marker count %d is too large; using %d", count, MAX_MARKER_COUNT);
        return MAX_MARKER_COUNT;
    }
    return std::max(count, 1);
}

void MarkerControl::toggle_delta()
{
    if (app->delta_marker_layout)
        app->delta_marker_layout->setVisible(check_delta->isChecked());
}

void MarkerControl::toggle_frame()
{
    const bool show = app->marker_frame->isHidden();
    app->marker_frame->setVisible(show);
    app->settings.setValue(Wavelore::KEY_MARKERS_VISIBLE, show);
    showMarkerButton->setText(show ? QStringLiteral("Hide data") : QStringLiteral("Show data"));
}

}  // namespace wavelore
