#pragma once
// The calibration in use, always in sight under the sweep controls: its source, range and
// size, and a warning while the sweep reaches beyond the calibrated frequencies.

#include <QLabel>
#include <QWidget>

namespace wavelore {

class SweepSession;

class CalibrationStatus : public QWidget {
    Q_OBJECT
public:
    explicit CalibrationStatus(SweepSession &session, QWidget *parent = nullptr);

    QString stateText() const { return state_->text(); }
    // Empty while the sweep stays within the calibrated range.
    QString warningText() const { return warning_->isHidden() ? QString() : warning_->text(); }

    // Reads the calibration and the sweep range afresh.
    void refresh();

private:
    SweepSession &session_;
    QLabel *state_ = nullptr;
    QLabel *warning_ = nullptr;
};

}  // namespace wavelore
