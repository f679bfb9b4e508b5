#pragma once
// Whole-file reads and writes for the file formats. Writes to a regular file (or a new
// one) go to a temporary file beside the target that is renamed into place only when
// complete, so a failed write never destroys the previous file. A target that is not a
// regular file (a character device such as /dev/null, a FIFO) is written to directly:
// renaming over it would replace the node.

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

// The temporary files of a safe write are named after their target: "out.s2p" is written
// as "out.s2p.AbC123.partial" first. One left behind by a write that was killed is
// removed by the next write of the same target; one still being written by another
// process is left alone.

}  // namespace wavelore
