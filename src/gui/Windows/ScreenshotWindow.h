#pragma once
// The instrument's screen capture in a window of its own: shown scaled to the window,
// resized to whole multiples of the capture from its context menu, saved as an image.

#include "gui/Dialogs.h"
#include "hardware/Screenshot.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <array>
#include <functional>
#include <optional>

namespace wavelore {

class ScreenshotWindow : public QLabel {
    Q_OBJECT
public:
    static constexpr auto FILE_FILTER = "PNG (*.png);;All files (*.*)";
    static constexpr int MAX_SCALE = 5;

    explicit ScreenshotWindow(Dialogs dialogs = Dialogs::standard(), QWidget *parent = nullptr);

    // A driver's capture as a picture; a null picture for a null capture.
    static QImage toImage(const Screenshot &shot);

    // The last picture, none at first.
    const QPixmap &pix() const { return pix_; }
    // "Original size (WxH)", then "2x size (...)" to "5x size (...)".
    const std::array<QAction *, MAX_SCALE> &sizeActions() const { return sizeActions_; }
    QAction *saveAction() const { return saveAction_; }

    void setScreenshot(const QPixmap &picture);
    void setScale(int factor);
    void saveScreenshot();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showScaled();

    Dialogs dialogs_;
    QPixmap pix_;
    std::array<QAction *, MAX_SCALE> sizeActions_{};
    QAction *saveAction_ = nullptr;
};

}  // namespace wavelore
