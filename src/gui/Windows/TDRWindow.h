#pragma once
// The time-domain reflectometry window: the cable type (velocity factor) list, a custom
// velocity factor, the estimated cable length and the TDR chart. It owns the results the
// TDR charts draw and recomputes them on every velocity change and on new S11 lists: while
// a run goes on only where a TDR is seen (this window or a chart it is told of), else once
// the run has ended.

#include "core/RFTools.h"
#include "core/TdrSource.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QSize>
#include <QWidget>

#include <functional>

namespace wavelore {

class SweepSession;
class TDRChart;

class TDRWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize DEFAULT_SIZE{820, 560};
    // The list entry's data that marks "Custom".
    static constexpr double CUSTOM = -1.0;

    // results: where the computation goes (the TDR charts draw from it); currentS11: the
    // current corrected S11 list (a shared handle taken under the data lock); chart: the
    // chart shown in the window's last row.
    TDRWindow(TdrSource &results, std::function<SharedData()> currentS11, TDRChart *chart, const QIcon &icon,
              QWidget *parent = nullptr);
    // Takes the S11 list from the session and computes again when it announces new lists
    // (during a run only while the TDR is seen).
    void follow(SweepSession &session);
    // A widget that shows the results outside this window (the grid's TDR chart): while it
    // is visible the results follow a run's lists, and it shows them current when it appears.
    void alsoShownBy(QWidget *view);
    // Whether the results are seen now: this window or a view of alsoShownBy is visible.
    bool isSeen() const;

    QComboBox *tdr_velocity_dropdown = nullptr;
    QLineEdit *tdr_velocity_input = nullptr;
    QLabel *tdr_result_label = nullptr;
    TDRChart *tdr_chart = nullptr;

    // The last successful computation, drawn by the TDR charts; `updated` announces it.
    const TdrSource &results() const { return tdr_; }
    const std::vector<double> &td() const { return tdr_.td(); }
    const std::vector<double> &step_response() const { return tdr_.step_response(); }
    const std::vector<double> &step_response_Z() const { return tdr_.step_response_Z(); }
    const std::vector<double> &distance_axis() const { return tdr_.distance_axis(); }

public slots:
    void updateTDR();

signals:
    void updated();
    // The velocity factor's text changed; the window computes again (nothing else does).
    void velocityChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillVelocityList();
    void listsChanged();
    void computeIfStale();

    std::function<SharedData()> currentS11_;
    TdrSource &tdr_;
    QList<QWidget *> views_;
    bool runOpen_ = false;
    // New lists arrived that the results do not follow yet.
    bool stale_ = false;
};

}  // namespace wavelore
