/*
 * Fills a delta marker's read-outs from two other markers, which set_markers must give before
 * updateLabels. The pointers are guarded, so a deleted marker counts as missing.
 */
#include "gui/Marker/Delta.h"

#include "core/Errors.h"

namespace wavelore {

DeltaMarker::DeltaMarker(const QString &name, MarkerGroup *group, QObject *parent)
    : Marker(name, 0, group, parent)
{
}

void DeltaMarker::set_markers(Marker *a, Marker *b)
{
    marker_a = a;
    marker_b = b;
    setName(QStringLiteral("Delta %1 - %2").arg(b->name, a->name));
}

void DeltaMarker::updateLabels()
{
    if (!marker_a || !marker_b)
        throw IndexError("The delta marker has no markers to compare");
    applyReadouts(marker::deltaReadouts(*marker_a, *marker_b, returnloss_is_positive));
}

}  // namespace wavelore
