#pragma once
// Finding widgets the way a user does: by the text on them.

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace wavelore::test {

// The first push button under root showing exactly this text, or none.
inline QPushButton *findButton(const QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

}  // namespace wavelore::test
