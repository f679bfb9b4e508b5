#pragma once
// What the dB charts show of the sweep against one memory trace: the sweep itself, the
// complex difference or the complex ratio, at the sweep's frequencies. The memory is
// interpolated (linearly, on real and imaginary parts) where its grid differs; at a
// frequency it does not reach the result is not a number, so nothing is drawn there and
// the list keeps the sweep's length (markers keep their sample).

#include "core/RFTools.h"

#include <QString>

#include <optional>

namespace wavelore {

enum class TraceView { data, dataMinusMemory, dataOverMemory };

// "data", "data − memory", "data / memory".
QString traceViewText(TraceView view);
// The view of a text of traceViewText; none for another text.
std::optional<TraceView> traceViewNamed(const QString &text);

// data itself for TraceView::data, else one sample per data sample: the memory taken
// exactly at its own frequencies, interpolated between them.
DataList traceMath(const DataList &data, const DataList &memory, TraceView view);

}  // namespace wavelore
