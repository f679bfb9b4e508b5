#pragma once
// What the connected instrument is (model, firmware, calibration, serial number,
// features), input validation, the points per sweep request from the instrument's list
// or typed, the IF bandwidth, and the screen capture.

#include "gui/Windows/ScreenshotWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QIntValidator;
class QSettings;

namespace wavelore {

class SweepSession;

class DeviceSettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto KEY_SERIAL_INPUT_VALIDATION = "SerialInputValidation";
    static constexpr auto NOT_CONNECTED = "Not connected.";

    // stepSizeChanged: the sweep panel recomputes its step after the point count changed.
    DeviceSettingsWindow(SweepSession &session, QSettings &settings, std::function<void()> stepSizeChanged,
                         const QIcon &icon, Dialogs dialogs = Dialogs::standard(), QWidget *parent = nullptr);

    QLabel *label_status = nullptr;
    QLabel *label_firmware = nullptr;
    QLabel *label_calibration = nullptr;
    QLabel *label_sn = nullptr;
    QListWidget *featureList = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnCaptureScreenshot = nullptr;
    QCheckBox *validateInputCheckBox = nullptr;
    QComboBox *datapoints = nullptr;
    QCheckBox *custom_points_checkBox = nullptr;
    QLineEdit *custom_points_Eidt = nullptr;
    QComboBox *bandwidth = nullptr;
    ScreenshotWindow *screenshotWindow = nullptr;

    // Opening the window (show()) refreshes every field.
    void setVisible(bool visible) override;

    void updateFields();
    void updateValidation(bool checked);
    void captureScreenshot();
    void updateNrDatapoints(int i);
    void updateBandwidth(int i);
    void customPoint_check(bool checked);
    void updatecustomPoint(const QString &text);
    // The custom points field takes the counts the current driver allows.
    void applyPointLimits();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildStatus();
    QWidget *buildSettings(QSettings &settings);
    void fillDatapoints();
    void fillBandwidths();
    // Puts a list back on the instrument's current value without sending anything.
    static void select(QComboBox *list, int value);
    void warn(const QString &title, const QString &text);

    SweepSession &session_;
    QSettings &settings_;
    std::function<void()> stepSizeChanged_;
    Dialogs dialogs_;
    QIntValidator *pointLimits_ = nullptr;
};

}  // namespace wavelore
