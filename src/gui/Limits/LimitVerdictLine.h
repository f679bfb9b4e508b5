#pragma once
// The PASS/FAIL line beside the summary: the verdict of the limits in force on the lists the
// session announces (once a run's first pass is complete), made again when the limits
// change; empty without limits or data.

#include "core/Limits/LimitVerdict.h"
#include "sweep/SweepSession.h"

#include <QLabel>

namespace wavelore {

class LimitStore;

class LimitVerdictLine : public QLabel {
    Q_OBJECT
public:
    LimitVerdictLine(SweepSession &session, LimitStore &store, QWidget *parent = nullptr);

    const limits::Verdict &verdict() const { return verdict_; }

private:
    void judge();
    void showColour();

    LimitStore &store_;
    SharedData s11_ = emptyData();
    SharedData s21_ = emptyData();
    limits::Verdict verdict_;
};

}  // namespace wavelore
