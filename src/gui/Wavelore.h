#pragma once
// The main window: puts the parts together. The sweep session owns the instrument's
// state and announces it; the chart set, the marker set, the panels and the windows
// subscribe themselves. What the window keeps of its own is the reference sweep, the
// layout, the title and the boxes that tell the user of failures.

#include "core/QuantityCsv.h"
#include "core/Memory/MemoryTraces.h"
#include "core/RFTools.h"
#include "core/Session/SessionFile.h"
#include "core/Session/SessionNote.h"
#include "core/TdrSource.h"
#include "gui/Dialogs.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Settings/BandsModel.h"
#include "sweep/SweepSession.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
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
class SummaryPanel;
class FrequencyChart;
class LimitStore;
class LimitVerdictLine;
class CalibrationStatus;
class SweepControl;
class TDRWindow;
class Marker;
class MarkerControl;
class MemoryTraceWindow;
class FilesWindow;

class Wavelore : public QWidget {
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
    // The settings store, handed to the panels and windows that keep settings.
    QSettings settings;

    // The instrument, the sweep task, the calibration and the current sweep lists.
    SweepSession &session() { return session_; }
    const SweepSession &session() const { return session_; }
    // The names of the program's parts for what the session holds.
    Sweep sweep() const { return session_.sweep(); }
    SweepWorker &worker() { return session_.worker(); }
    std::shared_ptr<VNA> vna() const { return session_.currentVNA(); }
    std::shared_ptr<const Calibration> calibration() const { return session_.currentCalibration(); }

    // The session's sweep lists, for the main window's readers.
    void saveData(DataList s11, DataList s21, std::optional<QString> source = std::nullopt)
    {
        session_.saveData(std::move(s11), std::move(s21), std::move(source));
    }
    std::pair<SharedData, SharedData> currentData() const { return session_.currentData(); }
    QString sweepSource() const { return session_.sweepSource(); }

    SharedData referenceS11data() const { return referenceS11data_; }
    SharedData referenceS21data() const { return referenceS21data_; }
    QString referenceSource() const { return referenceSource_; }

    void setReference();
    void setReference(DataList s11, DataList s21, std::optional<QString> source = std::nullopt);
    void resetReference();
    bool hasReference() const { return hasReference_; }

    // Memory traces (WaveloreMemory.cpp): "Store" keeps the current sweep; the memory
    // window lists them and chooses what the dB charts show. Never kept in the settings.
    MemoryTraces &memoryTraces() { return memory_; }
    void storeMemoryTrace();
    QPushButton *btnStoreMemory() const { return btnStoreMemory_; }
    MemoryTraceWindow *memoryWindow() const { return memoryWindow_; }

    // Sessions (WaveloreSession.cpp): the whole setup in one file. The dialogs pick the
    // path; ...To/...From do the work and tell the user what went wrong or was skipped.
    static constexpr auto KEY_RECENT_SESSIONS = "RecentSessions";
    Session currentSession() const;
    void saveSession();
    void openSession();
    bool saveSessionTo(const QString &path);
    bool openSessionFrom(const QString &path);
    // The current session's note: asked for (prefilled) before a session is saved, edited
    // with "Session note ..." in the Files window.
    SessionNote &sessionNote() { return sessionNote_; }
    void editSessionNote();
    QStringList recentSessions() const;

    // Layout: a scroll area holding the left column of panels and the splitter with the
    // marker column and the chart grid.
    QVBoxLayout *left_column() const { return left_column_; }
    QSplitter *splitter() const { return splitter_; }
    QFrame *marker_frame() const { return marker_frame_; }
    QVBoxLayout *marker_column() const { return marker_column_; }
    QVBoxLayout *marker_data_layout() const { return marker_data_layout_; }
    QGridLayout *charts_layout() const { return charts_layout_; }
    QPushButton *btnSetReference() const { return btnSetReference_; }
    QPushButton *btnResetReference() const { return btnResetReference_; }

    // Markers (WaveloreMarkers.cpp): the marker set with their widgets, the marker panel
    // and the read-out column (marker_data_layout, then the delta marker's box).
    MarkerSet &markerSet() const { return *markerSet_; }
    MarkerControl *marker_control() const { return marker_control_; }
    // Scales the marker read-outs to the font.
    void changeFont(const QFont &font);

    // Charts (WaveloreCharts.cpp): the chart set (registry, lists, feeding, appearance,
    // copies and pop-outs) and the grid that places its charts.
    ChartSet &charts() { return *charts_; }
    const ChartSet &charts() const { return *charts_; }
    ChartGrid *chartGrid() const { return chartGrid_.get(); }
    // Limit lines in force (kept with the display settings), the PASS/FAIL line under the
    // summary, and a chart's "Limits ..." dialog (shown, not waited for; deleted on close).
    LimitStore &limitStore() const { return *limitStore_; }
    LimitVerdictLine *limitVerdict() const { return limitVerdict_; }
    QDialog *showLimits(wavelore::FrequencyChart *chart);

    // Time-domain reflectometry (WaveloreTdr.cpp): the last computation, which the TDR
    // window makes and the TDR charts draw, and the cable length read-out of the "TDR" box.
    TdrSource &tdr() { return tdr_; }
    TDRWindow *tdrWindow() const { return tdrWindow_; }
    QLabel *tdr_result_label() const { return tdr_result_label_; }

    // Summary read-outs under the marker column.
    SummaryPanel *summary() const { return summary_; }
    CalibrationStatus *calibrationStatus() const { return calibrationStatus_; }
    QLabel *s11_min_swr_label() const;
    QLabel *s11_min_rl_label() const;
    QLabel *s21_min_gain_label() const;
    QLabel *s21_max_gain_label() const;

    // The secondary windows by key; a key is present once its window exists.
    QMap<QString, QWidget *> windows;
    void display_window(const QString &key);

    QSize sizeHint() const override { return {1100, 950}; }
    void updateTitle();
    void updateTitleFor(const QString &source, std::size_t points);
    void showError(const QString &text);
    // The settings stores' notices (a damaged file kept aside, an unreadable one), once each.
    void showSettingsNotices();

    // How the process ends after closing; replaced by tests.
    std::function<void(int)> exitProcess;

    BandsModel bands;

    // File commands (WaveloreFiles.cpp): Touchstone files as sweep or reference, and the
    // export of the sweep with 1 (S1P) or 4 (S2P) parameters. The dialogs only pick the
    // path; the ...From/...To functions do the work.
    Dialogs fileDialogs = Dialogs::standard();
    void loadSweepFile();
    void loadReferenceFile();
    void exportFile(int nr_params);
    void loadSweepFileFrom(const QString &path);
    void loadReferenceFileFrom(const QString &path);
    void exportFileTo(int nr_params, const QString &path);
    // "Save CSV ...": the columns (chosen in a dialog, remembered in the settings), then the
    // file. chooseCsvQuantities answers nothing when cancelled; tests replace it.
    std::function<std::optional<QuantityList>(const QuantityList &current)> chooseCsvQuantities;
    void exportCsv();
    void exportCsvTo(const QuantityList &columns, const QString &path);
    // "Report ...": a note typed by the user, then the PDF file (WaveloreReport.cpp).
    void writeReport();
    void writeReportTo(const QString &path, const QString &note);

    // Instrument and sweep commands (WaveloreInstrument.cpp).
    static constexpr auto KEY_SERIAL_INPUT_VALIDATION = "SerialInputValidation";
    SweepControl *sweepControl() const { return sweep_control; }
    QComboBox *serialPortInput() const { return serialPortInput_; }
    QPushButton *serialToggleButton() const { return btnSerialToggle; }

public slots:
    void rescanSerialPort();
    void serialButtonClick();
    void connect_device();
    void disconnect_device();
    void sweep_start();
    void sweep_stop();
    void popoutChart(wavelore::Chart *chart);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The layout's widgets, reached by others through the accessors above.
    QVBoxLayout *left_column_ = nullptr;
    QSplitter *splitter_ = nullptr;
    QFrame *marker_frame_ = nullptr;
    QVBoxLayout *marker_column_ = nullptr;
    QVBoxLayout *marker_data_layout_ = nullptr;
    QGridLayout *charts_layout_ = nullptr;
    QPushButton *btnSetReference_ = nullptr;
    QPushButton *btnResetReference_ = nullptr;
    QPushButton *btnStoreMemory_ = nullptr;
    MemoryTraceWindow *memoryWindow_ = nullptr;
    FilesWindow *filesWindow_ = nullptr;
    MarkerControl *marker_control_ = nullptr;
    std::unique_ptr<ChartGrid> chartGrid_;
    QLabel *tdr_result_label_ = nullptr;
    SummaryPanel *summary_ = nullptr;
    CalibrationStatus *calibrationStatus_ = nullptr;
    LimitStore *limitStore_ = nullptr;
    LimitVerdictLine *limitVerdict_ = nullptr;

    // The logger of every part of the main window.
    static const log::Logger &logger();
    void loadIcon();
    void buildLayout();
    void buildSerialControl(QBoxLayout *column);
    // What the window itself does with the session's news: title, boxes, the port's button.
    void followSession();
    void buildCharts(QWidget *parent);
    void buildSummary();
    void buildWindows();
    void buildTdrWindow();
    void buildTdrGroup(QBoxLayout *column);
    void restoreSplitter();
    void buildWindowBar(QBoxLayout *bar);
    void buildMemory(QBoxLayout *bar);
    // The shown memory traces to the charts, the chosen view to the charts and markers.
    void showMemoryTraces();
    void showTraceView();
    void applySession(const Session &session);
    // Asks for the session note, prefilled with the current one, and keeps what was entered;
    // false when cancelled.
    bool askSessionNote();
    void rememberSession(const QString &path);
    QSize storedWindowSize();
    void buildMarkers();
    void saveMarkers();
    void destroyMarkers();
    std::unique_ptr<MarkerSet> markerSet_;

    SweepSession session_;
    std::vector<std::shared_ptr<Interface>> extraInterfaces;
    SweepControl *sweep_control = nullptr;
    QComboBox *serialPortInput_ = nullptr;
    QPushButton *btnSerialToggle = nullptr;

    TdrSource tdr_;  // before the charts, which draw it
    TDRWindow *tdrWindow_ = nullptr;
    std::unique_ptr<ChartSet> charts_;

    MemoryTraces memory_;
    // What a session held that this version keeps without using: written back unchanged.
    std::optional<QJsonValue> sessionLimits_;
    SessionNote sessionNote_;

    SharedData referenceS11data_;
    SharedData referenceS21data_;
    QString referenceSource_;
    bool hasReference_ = false;
};

}  // namespace wavelore
