// Text-shell replies from the fuzz input, through identification and every read a
// driver makes. Wrong replies must end in the program's own errors, never a crash.
#include "FuzzSupport.h"
#include "hardware/Hardware.h"

using namespace wavelore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Linked linked(std::make_unique<fuzz::ReplayInstrument>(fuzz::replies(data, size)));
    std::shared_ptr<VNA> vna;
    fuzz::tolerate([&] { vna = Hardware::get_VNA(linked.iface); });
    if (!vna)
        return 0;
    fuzz::tolerate([&] { vna->readFirmware(); });
    fuzz::tolerate([&] { vna->getCalibration(); });
    fuzz::tolerate([&] { vna->getSerialNumber(); });
    fuzz::tolerate([&] { vna->get_bandwidths(); });
    fuzz::tolerate([&] { vna->set_bandwidth(1000); });
    fuzz::tolerate([&] { vna->readVersion(); });
    fuzz::tolerate([&] { vna->setSweep(1000000, 2000000); });
    fuzz::tolerate([&] { vna->readFrequencies(); });
    fuzz::tolerate([&] { vna->readValues(QStringLiteral("data 0")); });
    fuzz::tolerate([&] { vna->readValues(QStringLiteral("data 1")); });
    fuzz::tolerate([&] { vna->getScreenshot(); });
    fuzz::tolerate([&] { vna->resetSweep(1000000, 2000000); });
    return 0;
}
