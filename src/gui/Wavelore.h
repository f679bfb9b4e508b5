#pragma once
// The main window: owner of all state that more than one window needs.

#include "core/Calibration.h"
#include "core/RFTools.h"
#include "core/Settings/Sweep.h"
#include "gui/FileDialogs.h"
#include "gui/Settings/Bands.h"
#include "hardware/Interface.h"
#include "hardware/VNA.h"
#include "sweep/SweepOwner.h"
#include "sweep/SweepWorker.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QList>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <QLabel>
#include <QMap>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace wavelore {

namespace log {
class Logger;
}
class Chart;
class ChartGrid;
class ChartSet;
class DeltaMarker;
class SweepControl;
class Marker;
class MarkerControl;

class Wavelore : public QWidget, public SweepOwner {
    Q_OBJECT
public:
    static constexpr auto KEY_WINDOW_WIDTH = "WindowWidth";
    static constexpr auto KEY_WINDOW_HEIGHT = "WindowHeight";
    static constexpr auto KEY_SPLITTER_SIZES = "SplitterSizes";
    static constexpr int DEFAULT_WIDTH = 1350;
    static constexpr int DEFAULT_HEIGHT = 950;
    static constexpr int CLOSE_WAIT_MS = 2500;

    // extraPorts are listed before the system's ports (the built-in simulator in demo mode).
    explicit Wavelore(QWidget *parent = nullptr, std::vector<std::shared_ptr<Interface>> extraPorts = {});
    ~Wavelore() override;

    const QString version;
    const QString baseTitle;
    QIcon icon;
    QSettings settings;
    QThreadPool threadpool;

    // Stores the sweep lists (the caller keeps its own); thread-safe.
    void saveData(DataList s11, DataList s21, std::optional<QString> source = std::nullopt) override;
    // The current lists, obtained under dataLock; use them without the lock.
    std::pair<SharedData, SharedData> currentData() const;
    SharedData referenceS11data() const { return referenceS11data_; }
    SharedData referenceS21data() const { return referenceS21data_; }
    QString sweepSource() const;
    QString referenceSource() const { return referenceSource_; }

    double s21att() const { return s21att_.load(); }
    void setS21att(double att) { s21att_.store(att < 0 ? 0.0 : att); }

    void setReference();
    void setReference(DataList s11, DataList s21, std::optional<QString> source = std::nullopt);
    void resetReference();
    bool hasReference() const { return hasReference_; }

    // Layout: a scroll area holding the left column of panels and the splitter with the
    // marker column and the chart grid.
    QVBoxLayout *left_column = nullptr;
    QSplitter *splitter = nullptr;
    QFrame *marker_frame = nullptr;
    QVBoxLayout *marker_column = nullptr;
    QVBoxLayout *marker_data_layout = nullptr;
    QGridLayout *charts_layout = nullptr;
    QPushButton *btnSetReference = nullptr;
    QPushButton *btnResetReference = nullptr;

    // Markers (WaveloreMarkers.cpp). The marker panel creates them; first is marker 1.
    static constexpr auto KEY_MARKER_COUNT = "MarkerCount";
    static constexpr auto KEY_MARKERS_VISIBLE = "MarkersVisible";
    QList<Marker *> markers;
    MarkerControl *marker_control = nullptr;
    DeltaMarker *delta_marker = nullptr;
    QGroupBox *delta_marker_layout = nullptr;  // the delta marker's read-out box
    double scaleFactor = 1.0;                  // of the marker read-outs, set by changeFont
    void changeFont(const QFont &font);

    // Charts (WaveloreCharts.cpp): the chart set (registry, lists, feeding, appearance,
    // copies and pop-outs) and the grid that places its charts.
    ChartSet &charts() { return *charts_; }
    const ChartSet &charts() const { return *charts_; }
    std::unique_ptr<ChartGrid> chartGrid;

    // Summary read-outs under the marker column.
    QLabel *s11_min_swr_label = nullptr;
    QLabel *s11_min_rl_label = nullptr;
    QLabel *s21_min_gain_label = nullptr;
    QLabel *s21_max_gain_label = nullptr;

    // The secondary windows by key; a key is present once its window exists.
    QMap<QString, QWidget *> windows;
    void display_window(const QString &key);

    QSize sizeHint() const override { return {1100, 950}; }
    void updateTitle();
    void showError(const QString &text);

    // How the process ends after closing; replaced by tests.
    std::function<void(int)> exitProcess;

    // The current sweep definition; the sweep task copies it at the start of every run.
    Sweep sweep;
    BandsModel bands;
    Calibration calibration;
    // The serial port of the current instrument and its driver (null until connected once).
    std::shared_ptr<Interface> interface;
    std::shared_ptr<VNA> vna;

    // Read by the sweep task: a copy of the handle taken under its own small lock.
    std::shared_ptr<VNA> currentVNA() const override;
    // Replaces the driver (user-interface thread).
    void setVNA(std::shared_ptr<VNA> driver);
    Sweep &mainSweep() override { return sweep; }
    const Calibration &currentCalibration() const override { return calibration; }

    // File commands (WaveloreFiles.cpp): Touchstone files as sweep or reference, and the
    // export of the sweep with 1 (S1P) or 4 (S2P) parameters. The dialogs only pick the
    // path; the ...From/...To functions do the work.
    FileDialogs fileDialogs = FileDialogs::standard();
    void loadSweepFile();
    void loadReferenceFile();
    void exportFile(int nr_params);
    void loadSweepFileFrom(const QString &path);
    void loadReferenceFileFrom(const QString &path);
    void exportFileTo(int nr_params, const QString &path);

    // Instrument and sweep commands (WaveloreInstrument.cpp).
    static constexpr auto KEY_SERIAL_INPUT_VALIDATION = "SerialInputValidation";
    SweepControl *sweep_control = nullptr;
    QComboBox *serialPortInput = nullptr;
    QPushButton *btnSerialToggle = nullptr;
    std::vector<std::shared_ptr<Interface>> extraInterfaces;
    // The one sweep task, started on `threadpool` for every sweep.
    std::unique_ptr<SweepWorker> worker;
    // The driver's point count, or the default before a driver exists.
    int datapoints() const;
    bool vnaConnected() const;

public slots:
    void rescanSerialPort();
    void serialButtonClick();
    void connect_device();
    void disconnect_device();
    void sweep_start();
    void sweep_stop();
    void sweepFinished();
    void showSweepError();
    void dataUpdated();
    void markerUpdated(wavelore::Marker *marker);
    void popoutChart(wavelore::Chart *chart);

signals:
    void dataAvailable();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The logger of every part of the main window.
    static const log::Logger &logger();
    void loadIcon();
    void buildLayout();
    void buildSerialControl(QBoxLayout *column);
    void buildWorker();
    void buildCharts(QWidget *parent);
    void buildSummary();
    void showSummary(const DataList &s11, const DataList &s21);
    void clearSummary();
    void buildWindows();
    void restoreSplitter();
    void buildButtonGrid(QBoxLayout *column);
    QSize storedWindowSize();
    void buildMarkers();
    void refreshMarkers(const DataList &s11, const DataList &s21);
    void saveMarkers();
    void destroyMarkers();

    std::unique_ptr<ChartSet> charts_;
    mutable std::mutex dataLock;
    mutable std::mutex vnaLock_;  // guards only the replacement and copying of `vna`
    SharedData data11_;
    SharedData data21_;
    SharedData referenceS11data_;
    SharedData referenceS21data_;
    QString sweepSource_;  // under dataLock: the sweep task writes it through saveData
    QString referenceSource_;
    bool hasReference_ = false;
    std::atomic<double> s21att_{0.0};
};

}  // namespace wavelore
