#pragma once
// Instrument replies are ASCII; anything else is reported in escaped form instead of
// being decoded into something misleading.

#include <QByteArrayView>
#include <QString>

namespace wavelore {

bool isAscii(QByteArrayView bytes);

// Printable ASCII as it is, everything else as \r, \n, \t or \xNN.
QString escapedText(QByteArrayView bytes);

}  // namespace wavelore
