// The main window's markers: the marker panel, the read-out column with the delta
// marker, and keeping every read-out in step with the data and the font.
#include "gui/Wavelore.h"

#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Controls/MarkerControl.h"
#include "gui/Marker/Widget.h"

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
    // Never narrower than a whole box: the splitter and a small window then take their room
    // from the charts, and no read-out hides behind a horizontal scroll bar.
    QSize minimumSizeHint() const override
    {
        QSize hint = QScrollArea::minimumSizeHint();
        if (const QWidget *content = widget())
            hint.setWidth(content->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() +
                          2 * frameWidth());
        return hint;
    }
};
}  // namespace

void Wavelore::buildMarkers()
{
    markerSet_ = std::make_unique<MarkerSet>(settings, [this] { return currentData(); });
    markerSet_->follow(session_);
    connect(markerSet_.get(), &MarkerSet::markerMoved, this, [this] { charts().updateAll(); });

    // Before the panel is built: its show/hide button names what a click will do.
    if (!settings.value(MarkerControl::KEY_MARKERS_VISIBLE, true).toBool())
        marker_frame_->hide();
    marker_control_ = new MarkerControl(*markerSet_, settings,
                                        {[this] { return !marker_frame_->isHidden(); },
                                         [this](bool shown) { marker_frame_->setVisible(shown); }});
    left_column_->addWidget(marker_control_);

    auto *scroll = new ReadoutScrollArea(marker_frame_);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto *readouts = new QWidget(scroll);
    readouts->setLayout(marker_data_layout_);
    marker_data_layout_->setAlignment(Qt::AlignTop);
    scroll->setWidget(readouts);
    marker_column_->addWidget(scroll);
    for (Marker *marker : markerSet_->markers())
        marker_data_layout_->addWidget(markerSet_->view(marker)->get_data_layout());
    marker_column_->addWidget(markerSet_->view(markerSet_->deltaMarker())->get_data_layout());
    // A removed marker's box goes with it.
    connect(markerSet_.get(), &MarkerSet::markerAdded, this, [this](Marker *marker) {
        marker_data_layout_->addWidget(markerSet_->view(marker)->get_data_layout());
    });
}

void Wavelore::changeFont(const QFont &font)
{
    markerSet_->changeFont(font);
}

void Wavelore::saveMarkers()
{
    markerSet_->save();
}

void Wavelore::destroyMarkers()
{
    // While the window is still whole: a dying marker's widgets may still signal.
    markerSet_.reset();
}

}  // namespace wavelore
