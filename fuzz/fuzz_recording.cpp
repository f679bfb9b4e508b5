// Recording files: any text is read or refused with a ValueError; a recording that reads
// writes back to the same events, and a strict replay fed the recorded writes answers every
// one of them to the end without a difference.
#include "FuzzSupport.h"
#include "core/SerialRecording.h"
#include "sim/ReplayInstrument.h"

using namespace wavelore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::vector<recording::Event> events;
    try {
        events = recording::parse(text);
    } catch (const ValueError &) {
        return 0;
    }
    fuzz::check(recording::parse(recording::fileText(events)) == events, "a recording reads back otherwise");
    QByteArray writes;
    for (const recording::Event &event : events)
        if (event.kind == recording::Kind::written)
            writes += event.data;
    if (writes.isEmpty())
        return 0;
    sim::ReplayInstrument replay(events, sim::ReplayInstrument::Mode::strict);
    sim::ReplyQueue out;
    replay.receive(writes, out);
    fuzz::check(!replay.progress()->failure() && replay.progress()->finished(),
                "the recorded writes do not replay to the end");
    return 0;
}
