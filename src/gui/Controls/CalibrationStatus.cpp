/*
 * Shows the calibration in use and, when it applies, a range warning, in two stacked labels. Both
 * are rebuilt from the session by refresh whenever the calibration changes or a run starts.
 */
#include "gui/Controls/CalibrationStatus.h"

#include "core/CalibrationRange.h"
#include "sweep/SweepSession.h"

#include <QVBoxLayout>

namespace wavelore {

CalibrationStatus::CalibrationStatus(SweepSession &session, QWidget *parent) : QWidget(parent), session_(session)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    state_ = new QLabel(this);
    warning_ = new QLabel(this);
    for (QLabel *label : {state_, warning_}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    // Dark orange reads on light and dark palettes alike.
    warning_->setStyleSheet(QStringLiteral("color: #d9822b;"));
    warning_->hide();
    connect(&session, &SweepSession::calibrationChanged, this, &CalibrationStatus::refresh);
    connect(&session, &SweepSession::runStarted, this, &CalibrationStatus::refresh);
    // Filled once here, so the labels have text before either signal fires.
    refresh();
}

void CalibrationStatus::refresh()
{
    const auto calibration = session_.currentCalibration();
    const Sweep sweep = session_.sweep();
    state_->setText(calibrationStateText(calibration.get()));
    // The warning checks the current sweep's start and end against the calibration.
    const QString warning = calibrationRangeWarning(calibration.get(), sweep.start, sweep.end);
    warning_->setText(warning);
    // Hidden while empty, which makes warningText return an empty string.
    warning_->setVisible(!warning.isEmpty());
}

}  // namespace wavelore
