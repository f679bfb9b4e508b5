#pragma once
// The calibration window: measures standards (by hand or with the assistant), describes
// non-ideal standards, applies or resets the calibration the sweep task uses, sets the
// offset delay, keeps notes, saves and loads calibration files and keeps named sets of
// standard parameters in the settings store.

#include "core/Calibration.h"
#include "gui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QSettings;

namespace wavelore {

class SweepSession;

// How the window asks the user: standard dialogs unless replaced (tests answer them).
// What the window needs of the main window.
struct CalibrationHooks {
    std::function<void()> startSweep;                // as the sweep panel's start button
    std::function<void(const QString &)> showError;  // the main window's error box
};

// Demo mode: the simulated bench, which the assistant switches to each standard it asks
// for and back to what it measured before at the end.
struct CalibrationBench {
    std::function<void(const QString &entry)> choose;  // an entry of the bench's list
    std::function<QString()> current;
    std::function<void()> turnAround;  // the device on the bench, ports swapped (again: back)
};

class CalibrationWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto KEY_EXPERT = "ExpertCalibrationUser";
    static constexpr auto KEY_FILE = "CalibrationFile";
    static constexpr auto KEY_STANDARDS = "CalibrationStandards";
    static constexpr auto FILE_FILTER = "Calibration Files (*.cal);;All files (*.*)";

    CalibrationWindow(SweepSession &session, QSettings &settings, CalibrationHooks hooks,
                      Dialogs dialogs = Dialogs::standard(), QWidget *parent = nullptr);

    // "{prefix} ({size} points)"
    static QString countLabel(const QString &prefix, std::size_t size);

    // Labels and controls, in the order of the layout.
    QLabel *calibration_status_label = nullptr;
    QLabel *calibration_source_label = nullptr;
    // One plain line when the applied standards do not read like their kinds; hidden when empty.
    QLabel *calibration_check_label = nullptr;
    std::array<QPushButton *, 5> standard_buttons{};  // in the order of CAL_NAMES
    std::array<QLabel *, 5> standard_labels{};
    QDoubleSpinBox *input_offset_delay = nullptr;
    // "Simple" / "Enhanced response": how S21 is corrected, kept with the calibration.
    QComboBox *transmission_input = nullptr;
    // Sweeps the device turned around; its label counts the reversed sweep's points.
    QPushButton *btn_reversed = nullptr;
    QLabel *reversed_label = nullptr;
    QPushButton *btn_automatic = nullptr;
    QPushButton *btn_apply = nullptr;
    QPushButton *btn_reset = nullptr;
    QPlainTextEdit *notes_textedit = nullptr;
    QPushButton *btn_save_file = nullptr;
    QPushButton *btn_load_file = nullptr;
    QCheckBox *use_ideal_values = nullptr;
    // The standard parameter boxes by their settings key ("ShortL0" ... "ThroughDelay").
    QMap<QString, QLineEdit *> parameter_boxes;
    QComboBox *cal_standard_save_selector = nullptr;
    QPushButton *btn_standard_load = nullptr;
    QPushButton *btn_standard_save = nullptr;
    QPushButton *btn_standard_delete = nullptr;

    // Replaces how the window asks the user (tests answer the questions themselves).
    void setDialogs(Dialogs replacement) { dialogs = std::move(replacement); }
    void setBench(CalibrationBench bench) { bench_ = std::move(bench); }

    // The calibration being edited; every change is handed to the session as a snapshot.
    const Calibration &workingCalibration() const { return calibration; }
    // The assistant's state: -1 idle, 0 to 4 the standard whose sweep is awaited,
    // REVERSED_STEP the sweep of the device turned around.
    static constexpr int REVERSED_STEP = 5;
    int nextStep = -1;

    bool checkExpertUser();
    void manual_save(Standard standard);
    void cal_save(Standard standard);
    void setOffsetDelay(double ps);
    void calculate();
    void reset();
    void saveCalibration();
    void loadCalibration();
    // Makes a calibration read elsewhere (a session's) the one in use, as a loaded file is.
    void useCalibration(Calibration loaded);
    void idealCheckboxChanged();
    void listCalibrationStandards();
    void saveCalibrationStandard();
    void loadCalibrationStandard();
    void deleteCalibrationStandard();
    void automaticCalibration();
    void automaticCalibrationStep();
    void setTransmission(int index);
    // "Measure reversed": asks for the device turned around and sweeps it.
    void measureReversed();
    void assistantSweepEnded(const QString &error);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    void publish();
    // The raw data of the last sweep handed to the screen again, corrected or not.
    void redisplay(bool corrected);
    bool readStandardModels();
    void endAssistant();
    void storeReversed();
    // The labels and choice that show the calibration's reversed sweep and transmission choice.
    void showTransmission();
    // Puts the standard on the simulated bench, if there is one; the sentence that says so.
    QStringList onBench(const QString &entry);
    void restoreBench();
    QMessageBox::StandardButton prompt(const QString &title, const QStringList &paragraphs,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok |
                                                                              QMessageBox::Cancel);

    SweepSession &session;
    QSettings &settings;
    CalibrationHooks hooks;
    Dialogs dialogs;
    Calibration calibration;
    CalibrationBench bench_;
    QString benchBefore_;  // the bench's entry when the assistant started
};

}  // namespace wavelore
