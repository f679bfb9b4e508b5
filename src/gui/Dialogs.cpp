/*
 * Fills a Dialogs record of callbacks with Qt's standard dialogs, so callers reach them through
 * function members. The question and information entries open a non-modal box that deletes itself
 * when closed, and they return at once; the question's answer arrives later through its callback.
 * The other entries block in the dialog's own event loop and return the result, with nullopt for a
 * cancelled input or save dialog. askDouble and multiLineTextDialog are shared by more than one
 * entry.
 */
#include "gui/Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

#include <memory>
#include <utility>

namespace wavelore {

namespace {
QMessageBox *openBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons)
{
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    // The box deletes itself once it closes, so callers must not hold the returned pointer beyond
    // that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the windows behind it keep working while it waits for its answer.
    box->setWindowModality(Qt::NonModal);
    return box;
}

std::optional<double> askDouble(QWidget *parent, const QString &title, const QString &label, double value,
                                double minimum, int decimals)
{
    bool ok = false;
    // The upper bound is the largest int, and the caller supplies the lower bound.
    const double result =
        QInputDialog::getDouble(parent, title, label, value, minimum, 2147483647, decimals, &ok);
    // Cancelling gives nullopt instead of the value the dialog returned.
    if (!ok)
        return std::nullopt;
    return result;
}
}  // namespace

QInputDialog *multiLineTextDialog(QWidget *parent, const QString &title, const QString &label, const QString &text)
{
    // The caller owns the returned dialog; getMultiLineText below wraps it in a unique_ptr.
    auto *dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog->setTextValue(text);
    return dialog;
}

Dialogs Dialogs::standard()
{
    Dialogs dialogs;
    dialogs.openFile = [](QWidget *parent, const QString &filter) {
        // An empty string stands for a cancelled choice here, not nullopt.
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    dialogs.saveFile = [](QWidget *parent, const QString &caption, const QString &filter,
                          const QString &defaultSuffix) -> std::optional<QString> {
        QFileDialog dialog(parent, caption, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // value(0) gives an empty string if no file was selected, instead of failing.
        return dialog.selectedFiles().value(0);
    };
    dialogs.warning = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text);
    };
    dialogs.question = [](QWidget *parent, const QString &title, const QString &text, Answer answered) {
        QMessageBox *box =
            openBox(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No);
        // The handler is attached to the box, so it lives no longer than the box, and it passes on
        // the standard button that was clicked.
        QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
            answered(box->standardButton(box->clickedButton()));
        });
        box->show();
    };
    dialogs.ask = [](QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setDefaultButton(defaultButton);
        // Blocks only the window that asks: the rest of the program stays usable meanwhile.
        if (parent)
            box.setWindowModality(Qt::WindowModal);
        // For a box with standard buttons, exec returns the chosen button as an int.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    dialogs.information = [](QWidget *parent, const QString &title, const QString &text) {
        openBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok)->show();
    };
    dialogs.getText = [](QWidget *parent, const QString &title, const QString &label,
                         const QString &text) -> std::optional<QString> {
        bool ok = false;
        const QString value = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        return value;
    };
    dialogs.getMultiLineText = [](QWidget *parent, const QString &title, const QString &label,
                                  const QString &text) -> std::optional<QString> {
        // The unique_ptr deletes the dialog on every return path, whether or not it was accepted.
        const std::unique_ptr<QInputDialog> dialog(multiLineTextDialog(parent, title, label, text));
        if (dialog->exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog->textValue();
    };
    // Qt's default range of the input dialog.
    dialogs.getDouble = [](QWidget *parent, const QString &title, const QString &label, double value,
                           int decimals) {
        // The lower bound mirrors the upper bound in askDouble, which gives a symmetric range.
        return askDouble(parent, title, label, value, -2147483647, decimals);
    };
    // Here the caller passes the lower bound directly.
    dialogs.getDoubleAtLeast = askDouble;
    dialogs.color = [](QWidget *parent, const QColor &current) {
        // ShowAlphaChannel also lets the user pick transparency; a cancelled dialog returns an
        // invalid QColor.
        return QColorDialog::getColor(current, parent, QString(), QColorDialog::ShowAlphaChannel);
    };
    return dialogs;
}

}  // namespace wavelore
