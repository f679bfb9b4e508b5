#pragma once
// The summary read-outs under the marker column: the lowest VSWR and its return loss of
// S11, the lowest and highest gain of S21, for the lists the session announces; cleared
// when a run starts.

#include "core/SweepSummary.h"
#include "sweep/SweepSession.h"

#include <QLabel>
#include <QWidget>

namespace wavelore {

class SummaryPanel : public QWidget {
    Q_OBJECT
public:
    explicit SummaryPanel(SweepSession &session, QWidget *parent = nullptr);

    QLabel *s11_min_swr_label() const { return s11MinSwr_; }
    QLabel *s11_min_rl_label() const { return s11MinRl_; }
    QLabel *s21_min_gain_label() const { return s21MinGain_; }
    QLabel *s21_max_gain_label() const { return s21MaxGain_; }

    void showSummary(const SweepSummary &summary);
    void clear();
    // The return loss as a positive number, as the markers show it.
    void setReturnLossPositive(bool positive);

private:
    void showLists(const SweepSnapshot &lists);

    SweepSnapshot shown_;
    bool returnLossPositive_ = false;
    QLabel *s11MinSwr_ = nullptr;
    QLabel *s11MinRl_ = nullptr;
    QLabel *s21MinGain_ = nullptr;
    QLabel *s21MaxGain_ = nullptr;
};

}  // namespace wavelore
