#pragma once
// Whether a text is a version number as Version reads it, asked without the error log
// line that Version writes for anything else.

#include <QString>

namespace wavelore {

bool isVersionText(const QString &text);

}  // namespace wavelore
