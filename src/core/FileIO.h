#pragma once
// Whole-file reads and writes for the file formats. Writes go to a temporary file
// beside the target that is renamed into place only when complete, so a failed write
// never destroys the previous file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string_view>

namespace wavelore {

// The file's bytes; IoError with the system's reason when it cannot be opened or read.
QByteArray readWholeFile(const QString &path);

// Writes text in text mode (the platform's line ends); IoError when that fails, and
// then the target is left as it was.
void writeFileSafely(const QString &path, std::string_view text);
// The same for bytes written as they are (pictures and other binary files).
void writeBytesSafely(const QString &path, QByteArrayView bytes);

}  // namespace wavelore
