#pragma once
// How the windows and charts ask the user and tell them something: the standard dialogs
// and message boxes unless replaced (tests replace them, so the commands run without a
// modal dialog). One value that every window takes.

#include <QColor>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class QInputDialog;
class QWidget;

namespace wavelore {

struct Dialogs {
    // The chosen file, or an empty text when nothing was chosen.
    std::function<QString(QWidget *parent, const QString &filter)> openFile;
    // std::nullopt when cancelled, else the chosen name (which may be empty). A name typed
    // without a suffix gets defaultSuffix (none when it is empty).
    std::function<std::optional<QString>(QWidget *parent, const QString &caption, const QString &filter,
                                         const QString &defaultSuffix)>
        saveFile;

    // A modal message box with these buttons: the button pressed (NoButton when closed).
    std::function<QMessageBox::StandardButton(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                              const QString &text, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)>
        ask;
    // A modal warning: returns when it was closed.
    std::function<void(QWidget *parent, const QString &title, const QString &text)> warning;
    // Boxes shown without waiting for them, so no event loop runs inside the caller and
    // nothing stops while a box is open. `answered` gets Yes or No, or another button when
    // the box was closed without an answer.
    using Answer = std::function<void(QMessageBox::StandardButton)>;
    std::function<void(QWidget *parent, const QString &title, const QString &text, Answer answered)> question;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> information;

    // The text entered, nothing when cancelled.
    std::function<std::optional<QString>(QWidget *parent, const QString &title, const QString &label,
                                         const QString &text)>
        getText;
    // The number entered (with that many decimals), nothing when cancelled.
    std::function<std::optional<double>(QWidget *parent, const QString &title, const QString &label,
                                        double value, int decimals)>
        getDouble;
    // The same with a lowest value the dialog accepts.
    std::function<std::optional<double>(QWidget *parent, const QString &title, const QString &label,
                                        double value, double minimum, int decimals)>
        getDoubleAtLeast;
    // Text of several lines, edited starting from `text`; nothing when cancelled.
    std::function<std::optional<QString>(QWidget *parent, const QString &title, const QString &label,
                                         const QString &text)>
        getMultiLineText;
    // A colour (with alpha) picked starting from the current one; invalid when cancelled.
    std::function<QColor(QWidget *parent, const QColor &current)> color;

    static Dialogs standard();
};

// The dialog of the standard getMultiLineText, not yet shown (owned by the caller).
QInputDialog *multiLineTextDialog(QWidget *parent, const QString &title, const QString &label, const QString &text);

}  // namespace wavelore
