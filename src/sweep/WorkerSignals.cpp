/*
 * Constructs the sweep task's notification object, handing its parent to QObject.
 */
#include "sweep/WorkerSignals.h"

namespace wavelore {

WorkerSignals::WorkerSignals(QObject *parent) : QObject(parent) {}

}  // namespace wavelore
