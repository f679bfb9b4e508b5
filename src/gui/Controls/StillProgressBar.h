#pragma once
// A progress bar repainted only when its value changes, and alone. Some styles animate a bar
// in progress with a timer of their own, redrawing it dozens of times a second though
// nothing changed. And a bar that lets its parent show through has the parent (a group box,
// whose frame some styles scale from a picture on pool threads) painted again beneath it at
// every step: this one keeps the parent's picture behind it and paints over it opaquely.

#include <QPixmap>
#include <QProgressBar>

namespace wavelore {

class StillProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit StillProgressBar(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The parent's picture behind the bar, taken again when the geometries or looks change.
    QPixmap behind_;
    QRect behindOf_;
    QSize parentSize_;
    void takeBehind();
};

}  // namespace wavelore
