#pragma once
// A simulated instrument as the host sees it: bytes in, timed bytes out. Text-shell
// and register-protocol models both fit behind this.

#include "sim/ReplyQueue.h"

#include <QByteArrayView>

namespace wavelore::sim {

class Instrument {
public:
    virtual ~Instrument() = default;
    // Bytes the host wrote, at link time out.now(); replies go into out.
    virtual void receive(QByteArrayView bytes, ReplyQueue &out) = 0;
};

}  // namespace wavelore::sim
