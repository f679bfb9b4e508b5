#pragma once
// How the main window's file commands ask the user: the standard dialogs unless
// replaced (tests replace them, so the commands run without a modal dialog).

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace wavelore {

struct FileDialogs {
    // The chosen file, or an empty text when nothing was chosen.
    std::function<QString(QWidget *parent, const QString &filter)> openFile;
    // std::nullopt when cancelled, else the chosen name (which may be empty).
    std::function<std::optional<QString>(QWidget *parent, const QString &filter,
                                         const QString &defaultSuffix)>
        saveFile;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> warning;

    static FileDialogs standard();
};

}  // namespace wavelore
