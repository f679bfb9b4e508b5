#pragma once
// The instrument's screen capture in a window of its own: shown scaled to the window,
// resized to whole multiples of the capture from its context menu, saved as an image.

#include "hardware/Screenshot.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <array>
#include <functional>
#include <optional>

namespace wavelore {

// How the window asks the user and tells of failures: the standard dialogs unless
// replaced (tests answer them).
struct ScreenshotDialogs {
    // The chosen file name, std::nullopt when cancelled.
    std::function<std::optional<QString>(QWidget *parent, const QString &caption, const QString &filter)>
        saveFile;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> warning;

    static ScreenshotDialogs standard();
};

class ScreenshotWindow : public QLabel {
    Q_OBJECT
public:
    static constexpr auto FILE_FILTER = "PNG (*.png);;All files (*.*)";
    static constexpr int MAX_SCALE = 5;

    explicit ScreenshotWindow(ScreenshotDialogs dialogs = ScreenshotDialogs::standard(),
                              QWidget *parent = nullptr);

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

    ScreenshotDialogs dialogs_;
    QPixmap pix_;
    std::array<QAction *, MAX_SCALE> sizeActions_{};
    QAction *saveAction_ = nullptr;
};

}  // namespace wavelore
