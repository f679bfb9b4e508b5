#include "gui/MessageBoxes.h"

namespace wavelore {

MessageBoxes MessageBoxes::standard()
{
    MessageBoxes boxes;
    boxes.question = [](QWidget *parent, const QString &title, const QString &text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No);
    };
    boxes.information = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::information(parent, title, text);
    };
    return boxes;
}

}  // namespace wavelore
