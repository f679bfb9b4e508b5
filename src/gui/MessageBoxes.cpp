#include "gui/MessageBoxes.h"

#include <utility>

namespace wavelore {

namespace {
QMessageBox *openBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons)
{
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}
}  // namespace

MessageBoxes MessageBoxes::standard()
{
    MessageBoxes boxes;
    boxes.question = [](QWidget *parent, const QString &title, const QString &text, Answer answered) {
        QMessageBox *box =
            openBox(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No);
        QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
            answered(box->standardButton(box->clickedButton()));
        });
        box->open();
    };
    boxes.information = [](QWidget *parent, const QString &title, const QString &text) {
        openBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok)->open();
    };
    return boxes;
}

}  // namespace wavelore
