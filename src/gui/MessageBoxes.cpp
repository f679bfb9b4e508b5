/*
 * Builds the standard message boxes. Each box is created on the heap, deletes itself when closed
 * and is shown without modality. The caller therefore returns at once, and a question's answer
 * arrives later through its callback.
 */
#include "gui/MessageBoxes.h"

#include <utility>

namespace wavelore {

namespace {
QMessageBox *openBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons)
{
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the windows behind it keep working while it waits for its answer.
    box->setWindowModality(Qt::NonModal);
    return box;
}
}  // namespace

MessageBoxes MessageBoxes::standard()
{
    MessageBoxes boxes;
    boxes.question = [](QWidget *parent, const QString &title, const QString &text, Answer answered) {
        QMessageBox *box =
            openBox(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No);
        // The box is the connection's context, so the connection goes away with the box. The
        // callback runs on every finish, including when the box is closed without a click.
        QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
            answered(box->standardButton(box->clickedButton()));
        });
        box->show();
    };
    boxes.information = [](QWidget *parent, const QString &title, const QString &text) {
        openBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok)->show();
    };
    return boxes;
}

}  // namespace wavelore
