/*
 * Builds the file dialogs used when nothing replaces them: each member is a lambda over the
 * standard Qt dialogs, and a caller may replace any single member of the returned value.
 */
#include "gui/FileDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace wavelore {

FileDialogs FileDialogs::standard()
{
    FileDialogs dialogs;
    dialogs.openFile = [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    dialogs.saveFile = [](QWidget *parent, const QString &filter,
                          const QString &defaultSuffix) -> std::optional<QString> {
        // A dialog object rather than the static save helper, because only the object takes a
        // default suffix; exec() blocks until it closes.
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // value(0) gives an empty text when nothing is selected, which callers treat like a
        // cancel.
        return dialog.selectedFiles().value(0);
    };
    dialogs.warning = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text);
    };
    return dialogs;
}

}  // namespace wavelore
