// The main window's markers: the marker panel, the read-out column with the delta
// marker, and keeping every read-out in step with the data and the font.
#include "gui/Wavelore.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Controls/MarkerControl.h"
#include "gui/Marker/Delta.h"
#include "gui/Marker/Widget.h"
#include "gui/Windows/MarkerSettings.h"

#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>

namespace wavelore {

namespace {
// Prefers the width of a whole read-out box (its values sit in the right-hand column and
// would hide behind a horizontal scroll bar); the user may still narrow it.
class ReadoutScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        QSize hint = QScrollArea::sizeHint();
        if (const QWidget *content = widget())
            hint.setWidth(content->sizeHint().width() + verticalScrollBar()->sizeHint().width() +
                          2 * frameWidth());
        return hint;
    }
};
}  // namespace

void Wavelore::buildMarkers()
{
    // Before the panel is built: its show/hide button names what a click will do.
    if (!settings.value(KEY_MARKERS_VISIBLE, true).toBool())
        marker_frame->hide();

    marker_control = new MarkerControl(this);
    left_column->addWidget(marker_control);

    auto *scroll = new ReadoutScrollArea(marker_frame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidgetResizable(true);
    auto *readouts = new QWidget(scroll);
    readouts->setLayout(marker_data_layout);
    marker_data_layout->setAlignment(Qt::AlignTop);
    scroll->setWidget(readouts);
    marker_column->addWidget(scroll);
    for (Marker *marker : std::as_const(markers))
        marker_data_layout->addWidget(marker->get_data_layout());

    delta_marker = new DeltaMarker(QStringLiteral("Delta Marker 2 - Marker 1"), nullptr, this);
    delta_marker_layout = delta_marker->get_data_layout();
    delta_marker_layout->hide();
    marker_column->addWidget(delta_marker_layout);

    const bool colored = settings.value(MarkerSettingsWindow::KEY_COLORED_MARKER_NAMES, true).toBool();
    for (Marker *marker : std::as_const(markers))
        marker->setColoredText(colored);
    delta_marker->setColoredText(colored);
}

void Wavelore::refreshMarkers(const DataList &s11, const DataList &s21)
{
    for (Marker *marker : std::as_const(markers)) {
        marker->resetLabels();
        marker->updateLabels(s11, s21);
    }
}

void Wavelore::markerUpdated(Marker *marker)
{
    // The lists are immutable once stored: locate and label without holding dataLock.
    const auto [s11, s21] = currentData();
    marker->findLocation(*s11);
    marker->resetLabels();
    marker->updateLabels(*s11, *s21);
    charts().updateAll();

    if (markers.size() < 2 || !delta_marker || delta_marker_layout->isHidden())
        return;
    delta_marker->set_markers(markers[0], markers[1]);
    delta_marker->resetLabels();
    try {
        delta_marker->updateLabels();
    } catch (const IndexError &) {
        // A marker without samples yet: the delta stays empty until both have some.
    }
}

void Wavelore::changeFont(const QFont &font)
{
    const QString sample = QStringLiteral("0.123456789 0.123456789 MHz \u2126");
    QFont normal(font);
    normal.setPointSize(8);
    const double width = QFontMetricsF(font).boundingRect(sample).width();
    const double normalWidth = QFontMetricsF(normal).boundingRect(sample).width();
    scaleFactor = normalWidth > 0 ? width / normalWidth : 1.0;
    logger().debug("New font width: %f, normal font: %f, factor: %f", width, normalWidth, scaleFactor);
    QList<Marker *> all = markers;
    if (delta_marker)
        all.append(delta_marker);
    for (Marker *marker : std::as_const(all)) {
        marker->get_data_layout()->setFont(font);
        marker->setScale(scaleFactor);
    }
}

void Wavelore::saveMarkers()
{
    settings.setValue(KEY_MARKER_COUNT, static_cast<int>(markers.size()));
    for (Marker *marker : std::as_const(markers))
        marker->update_settings();
}

void Wavelore::destroyMarkers()
{
    // While the window is still whole: a dying marker's widgets may still signal.
    delete delta_marker;
    delta_marker = nullptr;
    delta_marker_layout = nullptr;
    qDeleteAll(markers);
    markers.clear();
}

}  // namespace wavelore
