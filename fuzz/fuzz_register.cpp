// The register-protocol instrument's replies (version registers, FIFO records) from the
// fuzz input, through start-up and every read the driver makes.
#include "FuzzSupport.h"
#include "hardware/Tavrin_R3.h"

using namespace wavelore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::Linked linked(std::make_unique<fuzz::ReplayInstrument>(fuzz::replies(data + 1, size - 1)));
    std::shared_ptr<Tavrin_R3> vna;
    fuzz::tolerate([&] { vna = VNA::create<Tavrin_R3>(linked.iface); });
    if (!vna)
        return 0;
    // The first byte picks the point count, so FIFO reads of every length happen.
    vna->datapoints = 1 + data[0] % 255;
    fuzz::tolerate([&] { vna->readFirmware(); });
    fuzz::tolerate([&] { vna->getCalibration(); });
    fuzz::tolerate([&] { vna->setSweep(1000000, 2000000); });
    fuzz::tolerate([&] { vna->readFrequencies(); });
    fuzz::tolerate([&] { vna->readValues(QStringLiteral("data 0")); });
    fuzz::tolerate([&] { vna->readValues(QStringLiteral("data 1")); });
    fuzz::tolerate([&] { vna->resetSweep(1000000, 2000000); });
    return 0;
}
