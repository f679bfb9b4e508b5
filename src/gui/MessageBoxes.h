#pragma once
// How a window asks the user or tells them something: the standard message boxes unless
// replaced (tests replace them, so nothing waits for a click).

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace wavelore {

struct MessageBoxes {
    // Yes or No, or another button when the box was closed without an answer.
    std::function<QMessageBox::StandardButton(QWidget *parent, const QString &title, const QString &text)>
        question;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> information;

    static MessageBoxes standard();
};

}  // namespace wavelore
