// The visible main window: left column of panels, marker column and chart grid, the
// secondary windows and the buttons that open them.
#include "gui/Wavelore.h"

#include "core/Logging.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Controls/CalibrationStatus.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Windows/AboutWindow.h"
#include "gui/Windows/AnalysisWindow.h"
#include "gui/Windows/CalibrationWindow.h"
#include "gui/Windows/DeviceSettingsWindow.h"
#include "gui/Windows/DisplaySettingsWindow.h"
#include "gui/Windows/FilesWindow.h"
#include "gui/Windows/SweepSettingsWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace wavelore {

namespace {
// Pairs a key of the windows map with its button caption. The key must match the one used in
// buildWindows, or the button is skipped.
struct WindowButton {
    const char *window;
    const char *text;
};

// The windows a user opens most, in one row above everything else: always in sight, at any
// window height, without scrolling.
const WindowButton WINDOW_BUTTONS[] = {
    {"file", "Files ..."},
    {"calibration", "Calibration ..."},
    {"analysis", "Analysis ..."},
    {"setup", "Display setup ..."},
    {"about", "About ..."},
};
}  // namespace

// An outer vertical layout holds the window bar on top and one scroll area below it. Inside the
// scroll area sit the left column of panels and a splitter of the marker column and the charts.
void Wavelore::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    // Every pixel counts at 1280 x 720: no margin or frame around the one scroll area.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *windowBar = new QHBoxLayout;
    // The bar keeps side margins and a top margin but none below, so it sits close to the scroll
    // area under it.
    windowBar->setContentsMargins(9, 6, 9, 0);
    outer->addLayout(windowBar);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widget is resized with the scroll area. Scroll bars appear only when the window
    // is smaller than the content's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *leftToRight = new QHBoxLayout(content);
    // The window opens at the size stored in the settings.
    resize(storedWindowSize());

    left_column_ = new QVBoxLayout;

    // The marker frame exists before buildMarkers, which hides it when the settings say the
    // markers are hidden.
    marker_frame_ = new QFrame(content);
    marker_column_ = new QVBoxLayout(marker_frame_);
    marker_column_->setContentsMargins(0, 0, 0, 0);
    // This layout stays unattached until buildMarkers sets it on the read-out widget inside its
    // scroll area.
    marker_data_layout_ = new QVBoxLayout;
    marker_data_layout_->setContentsMargins(0, 0, 0, 0);

    auto *chartWidget = new QWidget(content);
    buildCharts(chartWidget);
    auto *rightColumn = new QVBoxLayout(chartWidget);
    charts_layout_ = new QGridLayout;
    rightColumn->addLayout(charts_layout_);

    splitter_ = new QSplitter(content);
    splitter_->addWidget(marker_frame_);
    splitter_->addWidget(chartWidget);
    // Dragged to its edge the marker column would vanish with its read-outs; "Hide data" hides it.
    splitter_->setChildrenCollapsible(false);
    leftToRight->addLayout(left_column_);
    // Stretch 2 goes to the splitter, so width gained by the window goes to the markers and charts
    // rather than to the left column.
    leftToRight->addWidget(splitter_, 2);

    // The grid puts the charts into charts_layout_ at the cells taken from the settings.
    chartGrid_ = std::make_unique<ChartGrid>(charts(), settings, *charts_layout_);

    // The sweep control is made before buildWindows, whose callbacks call it, and before the
    // calibration status, which takes its maximum width.
    sweep_control = new SweepControl(session_, settings, this);
    connect(sweep_control, &SweepControl::startRequested, this, &Wavelore::sweep_start);
    connect(sweep_control, &SweepControl::stopRequested, this, &Wavelore::sweep_stop);
    connect(sweep_control, &SweepControl::settingsRequested, this,
            [this] { display_window(QStringLiteral("sweep_settings")); });
    left_column_->addWidget(sweep_control);
    buildMarkers();
    calibrationStatus_ = new CalibrationStatus(session_, content);
    calibrationStatus_->setMaximumWidth(sweep_control->maximumWidth());
    left_column_->addWidget(calibrationStatus_);
    // After the grid and the markers: the display settings fill the one and adjust the other.
    buildWindows();
    buildTdrGroup(left_column_);
    // The charts keep pointers to the marker list and the bands, so both must outlive the charts.
    charts().setMarkers(&markerSet().markers());
    charts().setBands(&bands);
    buildSummary();
    // The analysis window works through these services. Its overlay is drawn on every chart with
    // the given label.
    AnalysisContext analysisServices = analysisContext(session_, markerSet(), *sweep_control);
    analysisServices.showOverlay = [this](const SharedData &sweep, const QString &label) {
        charts().setOverlay(sweep, label);
    };
    analysisServices.settings = &settings;
    auto *analysis = new AnalysisWindow(analysisServices, icon, this);
    // The analysis window is told when the session's lists change and when a marker moves.
    analysis->setDataAvailableSignal(&session_, &SweepSession::listsChanged);
    analysis->setMarkerMovedSignal(&markerSet(), &MarkerSet::markerMoved);
    // Inserted before buildWindowBar runs, so the "Analysis ..." button is created.
    windows.insert(QStringLiteral("analysis"), analysis);
    restoreSplitter();

    // The stretch pushes the serial-port group that follows to the bottom of the left column.
    left_column_->addStretch(1);

    buildSerialControl(left_column_);
    buildWindowBar(windowBar);
    // The reference buttons share the row at the top: the left column then fits a
    // 1280 x 720 window with every group in it.
    windowBar->addWidget(new QLabel(QStringLiteral("Reference sweep:"), this));
    btnSetReference_ = new QPushButton(QStringLiteral("Set current as reference"), this);
    btnResetReference_ = new QPushButton(QStringLiteral("Reset reference"), this);
    // Disabled at first; this button only clears the reference.
    btnResetReference_->setEnabled(false);
    windowBar->addWidget(btnSetReference_);
    windowBar->addWidget(btnResetReference_);
    connect(btnSetReference_, &QPushButton::clicked, this, [this] { setReference(); });
    connect(btnResetReference_, &QPushButton::clicked, this, &Wavelore::resetReference);
    // "Store" and "Memory ..." join the same top row after the reference buttons.
    buildMemory(windowBar);
}

// Called after every pane is in the splitter, so the stored state is applied to all of them.
void Wavelore::restoreSplitter()
{
    // New space goes to the charts; the marker column starts at its preferred width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    const QVariant stored = settings.value(KEY_SPLITTER_SIZES);
    // restoreState rejects data that does not fit the splitter. The default widths are then kept
    // and the problem is only logged at debug level.
    if (stored.isValid() && !splitter_->restoreState(stored.toByteArray()))
        logger().debug("Ignoring stored splitter_ state that cannot be applied");
}

// Each window goes into the windows map under the key used by the bar buttons, the "Manage" and
// settings requests, and display_window.
void Wavelore::buildWindows()
{
    windows.insert(QStringLiteral("about"),
                   new AboutWindow(
                       settings, version, [this] { return session_.currentVNA(); }, icon, this));
    // Lets the device settings ask the sweep control to recompute its step size.
    const auto stepSizeChanged = [this] { sweep_control->update_step_size(); };
    auto *device =
        new DeviceSettingsWindow(session_, settings, stepSizeChanged, icon, Dialogs::standard(), this);
    windows.insert(QStringLiteral("device_settings"), device);
    // Lets the sweep settings window set the sweep control's start and end together.
    const auto applyRange = [this](std::int64_t start, std::int64_t stop) {
        sweep_control->set_start(start);
        sweep_control->set_end(stop);
    };
    windows.insert(QStringLiteral("sweep_settings"),
                   new SweepSettingsWindow(session_, charts(), bands, applyRange, icon, this));
    // The file window only calls back into this window's file and session commands, in the order
    // of its callback list.
    auto *files = new FilesWindow({[this] { loadSweepFile(); }, [this] { loadReferenceFile(); },
                                   [this](int nr_params) { exportFile(nr_params); }, [this] { exportCsv(); },
                                   [this] { writeReport(); }, [this] { saveSession(); }, [this] { openSession(); },
                                   [this](const QString &path) { openSessionFrom(path); },
                                   [this] { return recentSessions(); }, [this] { editSessionNote(); }},
                                  this);
    filesWindow_ = files;
    // Each change to the session note is shown in the file window.
    connect(&sessionNote_, &SessionNote::changed, files, &FilesWindow::showSessionNote);
    files->setWindowIcon(icon);
    windows.insert(QStringLiteral("file"), files);
    // The calibration window can start a sweep and report errors only through these two callbacks.
    auto *calibration = new CalibrationWindow(
        session_, settings, {[this] { sweep_start(); }, [this](const QString &text) { showError(text); }},
        Dialogs::standard(), this);
    calibration->setWindowIcon(icon);
    windows.insert(QStringLiteral("calibration"), calibration);
    windows.insert(
        QStringLiteral("setup"),
        new DisplaySettingsWindow({charts(), *chartGrid_, markerSet(), bands, settings}, icon, this));
    buildTdrWindow();
}

void Wavelore::buildWindowBar(QBoxLayout *bar)
{
    // With all five keys present, the row gets five buttons, then a stretch that pushes the later
    // reference and memory buttons right after them.
    for (const WindowButton &entry : WINDOW_BUTTONS) {
        const QString key = QString::fromLatin1(entry.window);
        if (!windows.contains(key))
            continue;  // its window does not exist in this version
        auto *button = new QPushButton(QString::fromLatin1(entry.text), this);
        button->setMaximumWidth(250);
        connect(button, &QPushButton::clicked, this, [this, key] { display_window(key); });
        bar->addWidget(button);
    }
    bar->addStretch(1);
}

void Wavelore::display_window(const QString &key)
{
    // An unknown key gives a null pointer and does nothing.
    QWidget *window = windows.value(key);
    if (!window)
        return;
    // Show, raise and activate bring back a window that is already open but hidden or behind
    // others, instead of making a new one.
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace wavelore
