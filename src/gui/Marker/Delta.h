#pragma once
// The read-outs of marker B minus marker A, from the sample windows both stored at their
// last update; it has no position of its own.

#include "gui/Marker/Marker.h"

#include <QPointer>

namespace wavelore {

class DeltaMarker : public Marker {
    Q_OBJECT
public:
    explicit DeltaMarker(const QString &name = {}, MarkerGroup *group = nullptr, QObject *parent = nullptr);

    // Renames itself "Delta <B> - <A>".
    void set_markers(Marker *a, Marker *b);
    // Throws IndexError when a marker is missing or has no stored samples yet.
    void updateLabels();

private:
    QPointer<Marker> marker_a;
    QPointer<Marker> marker_b;
};

}  // namespace wavelore
