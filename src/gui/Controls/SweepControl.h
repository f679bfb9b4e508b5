#pragma once
// The sweep panel: start/stop and centre/span follow each other as the user types, and
// every change is written into the sweep session's definition. Start and stop are only
// requested: the main window decides what else a start involves. The progress bar and the
// buttons follow the session's runs.

#include "gui/Controls/StillProgressBar.h"
#include "gui/Inputs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QSettings;

#include <cstdint>

namespace wavelore {

class SweepSession;

class SweepControl : public QGroupBox {
    Q_OBJECT
public:
    static constexpr auto KEY_SEGMENTS = "Segments";
    // The range of the last sweep started, shown again before an instrument is connected.
    static constexpr auto KEY_START = "SweepStart";
    static constexpr auto KEY_STOP = "SweepStop";

    // The settings store gives the stored segment count and range.
    SweepControl(SweepSession &session, QSettings &settings, QWidget *parent = nullptr);

    FrequencyInputWidget *input_start = nullptr;
    FrequencyInputWidget *input_end = nullptr;
    FrequencyInputWidget *input_center = nullptr;
    FrequencyInputWidget *input_span = nullptr;
    QLineEdit *input_segments = nullptr;
    QLabel *label_step = nullptr;
    QPushButton *btn_settings = nullptr;
    StillProgressBar *progress_bar = nullptr;
    QPushButton *btn_start = nullptr;
    QPushButton *btn_stop = nullptr;

    // Whole hertz from a box, -1 when its text is not a frequency.
    std::int64_t get_start() const;
    std::int64_t get_end() const;
    std::int64_t get_center() const;
    std::int64_t get_span() const;
    // 1 when the box does not hold a whole number.
    int get_segments() const;

    // Write the value and run the coupling as if the user had typed it.
    void set_start(std::int64_t hz);
    void set_end(std::int64_t hz);
    void set_center(std::int64_t hz);
    void set_span(std::int64_t hz);
    void set_segments(int segments);

    void toggle_settings(bool disabled);
    // Keeps the range and segments for the next start of the program.
    void storeRange(QSettings &settings) const;
    void update_center_span();
    void update_start_end();
    void update_step_size();
    void update_sweep();

signals:
    void settingsRequested();
    void startRequested();
    void stopRequested();

private:
    void runStarted();
    void runEnded();
    // "Sweep" only does something with an instrument connected and no run going.
    void enableStart();
    void setFrequency(FrequencyInputWidget *box, std::int64_t hz);
    SweepSession &session;
    bool connected_ = false;
    bool running_ = false;
};

}  // namespace wavelore
