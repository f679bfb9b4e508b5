#pragma once
// How a window asks the user or tells them something: the standard message boxes unless
// replaced (tests replace them). The boxes are shown without waiting for them, so no
// event loop runs inside the caller and nothing stops while a box is open.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace wavelore {

struct MessageBoxes {
    // Gets Yes or No, or another button when the box was closed without an answer.
    using Answer = std::function<void(QMessageBox::StandardButton)>;
    std::function<void(QWidget *parent, const QString &title, const QString &text, Answer answered)> question;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> information;

    static MessageBoxes standard();
};

}  // namespace wavelore
