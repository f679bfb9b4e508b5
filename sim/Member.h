#pragma once
// The simulated text-shell family: what differs from member to member.

#include <QString>

#include <vector>

namespace wavelore::sim {

enum class PixelOrder { bigEndian, littleEndian };
enum class BandwidthMode { none, listed, indexed };

struct Member {
    const char *name;     // as the program's drivers name it
    const char *infoTag;  // the board name in the "info" text
    int screenWidth;      // 0: no screen, no "capture"
    int screenHeight;
    PixelOrder pixelOrder;
    int maxPoints;               // largest point count of a sweep
    BandwidthMode bandwidth;     // from firmware 0.2.0 on
    const char *emptyLineReply;  // the answer to a lone carriage return
    bool scanAlways;             // "scan" even on firmware older than 0.2.0
    const char *defaultFirmware;
};

const std::vector<Member> &members();
// ValueError for an unknown name.
const Member &findMember(const QString &name);

}  // namespace wavelore::sim
