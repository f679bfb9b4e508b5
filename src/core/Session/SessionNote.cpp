/*
 * Stores the note and emits changed only when the text differs.
 */
#include "core/Session/SessionNote.h"

namespace wavelore {

void SessionNote::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    emit changed(text_);
}

}  // namespace wavelore
