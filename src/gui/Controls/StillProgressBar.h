#pragma once
// A progress bar repainted only when its value changes, and alone. Some styles animate a bar
// in progress with a timer of their own, redrawing it dozens of times a second though
// nothing changed. And a bar that lets its parent show through has the parent (a group box,
// whose frame some styles scale from a picture on pool threads) painted again beneath it at
// every step: this one keeps the parent's picture behind it and paints over it opaquely.
// The style draws its lines through Qt's pool threads, so each value's picture is drawn
// once and kept: a bar stepping through the same values sweep after sweep only copies it.

#include <QHash>
#include <QPixmap>
#include <QProgressBar>

namespace wavelore {

class StillProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit StillProgressBar(QWidget *parent = nullptr);

    // Sets the value and paints it with the next frame of the window. The bar's own
    // setValue paints at once, a frame of its own beside the charts' at every step.
    void setValueInNextFrame(int value);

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
    // The whole bar at each value shown since the looks last changed.
    struct Frame {
        QString text;
        QPixmap picture;
    };
    QHash<int, Frame> frames_;
    static constexpr int MAX_FRAMES = 128;
    QPixmap drawFrame();
};

}  // namespace wavelore
