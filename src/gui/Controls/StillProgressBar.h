#pragma once
// A progress bar repainted only when its value changes. Some styles animate a bar in
// progress with a timer of their own, redrawing it dozens of times a second (and handing
// the drawing to pool threads) while a sweep runs, though nothing changed.

#include <QProgressBar>

namespace wavelore {

class StillProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace wavelore
