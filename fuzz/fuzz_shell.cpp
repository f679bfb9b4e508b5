// Text-shell replies from the fuzz input, through identification and every read a
// driver makes. Wrong replies must end in the program's own errors, never a crash.
#include "FuzzSupport.h"
#include "core/Errors.h"
#include "hardware/Hardware.h"

using namespace wavelore;

namespace {

template <class F>
void tolerate(F &&f)
{
    try {
        f();
    } catch (const Error &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Linked linked(std::make_unique<fuzz::ReplayInstrument>(fuzz::replies(data, size)));
    std::shared_ptr<VNA> vna;
    tolerate([&] { vna = Hardware::get_VNA(linked.iface); });
    if (!vna)
        return 0;
    tolerate([&] { vna->readFirmware(); });
    tolerate([&] { vna->getCalibration(); });
    tolerate([&] { vna->getSerialNumber(); });
    tolerate([&] { vna->get_bandwidths(); });
    tolerate([&] { vna->set_bandwidth(1000); });
    tolerate([&] { vna->readVersion(); });
    tolerate([&] { vna->setSweep(1000000, 2000000); });
    tolerate([&] { vna->readFrequencies(); });
    tolerate([&] { vna->readValues(QStringLiteral("data 0")); });
    tolerate([&] { vna->readValues(QStringLiteral("data 1")); });
    tolerate([&] { vna->getScreenshot(); });
    tolerate([&] { vna->resetSweep(1000000, 2000000); });
    return 0;
}
