// The register-protocol instrument's replies (version registers, FIFO records) from the
// fuzz input, through start-up and every read the driver makes.
#include "FuzzSupport.h"
#include "core/Errors.h"
#include "hardware/Tavrin_R3.h"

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
    if (size < 1)
        return 0;
    fuzz::Linked linked(std::make_unique<fuzz::ReplayInstrument>(fuzz::replies(data + 1, size - 1)));
    std::shared_ptr<Tavrin_R3> vna;
    tolerate([&] { vna = VNA::create<Tavrin_R3>(linked.iface); });
    if (!vna)
        return 0;
    // The first byte picks the point count, so FIFO reads of every length happen.
    vna->datapoints = 1 + data[0] % 255;
    tolerate([&] { vna->readFirmware(); });
    tolerate([&] { vna->getCalibration(); });
    tolerate([&] { vna->setSweep(1000000, 2000000); });
    tolerate([&] { vna->readFrequencies(); });
    tolerate([&] { vna->readValues(QStringLiteral("data 0")); });
    tolerate([&] { vna->readValues(QStringLiteral("data 1")); });
    tolerate([&] { vna->resetSweep(1000000, 2000000); });
    return 0;
}
