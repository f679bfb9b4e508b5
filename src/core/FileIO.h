#pragma once
// Whole-file reads and writes for the file formats. Writes go to a temporary file
// beside the target that is renamed into place only when complete, so a failed write
// never destroys the previous file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <string_view>

namespace wavelore {

// The file's bytes; IoError with the system's reason when it cannot be opened or read.
QByteArray readWholeFile(const QString &path);

// Writes text in text mode (the platform's line ends); IoError when that fails, and
// then the target is left as it was.
void writeFileSafely(const QString &path, std::string_view text);
// Receives a text piece by piece.
using TextSink = std::function<void(std::string_view piece)>;
// The same for a text too large to hold whole: produce hands it to the sink in pieces,
// which go to the temporary file as they come. Nothing replaces the target unless produce
// returns and every piece was written; an exception from produce passes through.
void writeFileSafely(const QString &path, const std::function<void(const TextSink &)> &produce);
// The same for bytes written as they are (pictures and other binary files).
void writeBytesSafely(const QString &path, QByteArrayView bytes);

}  // namespace wavelore
