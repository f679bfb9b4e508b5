// Touchstone reader on any text; whatever it read must survive a write and a second read
// unchanged (frequencies and values, bit for bit).
#include "FuzzSupport.h"
#include "core/Errors.h"
#include "core/Touchstone.h"

using namespace wavelore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Touchstone first;
    first.loads(std::string_view(reinterpret_cast<const char *>(data), size));
    // Interpolation between any two frequencies the reader accepts.
    first.gen_interpolation();
    for (std::size_t k = 0; k < 4; ++k) {
        const DataList &list = first.s(Touchstone::FIELD_ORDER[k]);
        for (std::size_t i = 1; i < list.size() && i < 64; ++i) {
            const auto low = static_cast<std::uint64_t>(list[i - 1].freq);
            const auto span = static_cast<std::uint64_t>(list[i].freq) - low;
            const auto middle = static_cast<std::int64_t>(low + span / 2);
            const Datapoint dp = first.s_freq(Touchstone::FIELD_ORDER[k], middle);
            fuzz::check(dp.freq == middle, "an interpolated sample at another frequency");
        }
    }
    for (int params : {1, 4}) {
        std::string written;
        try {
            written = first.saves(params);
        } catch (const ValueError &) {
            continue;  // lists whose frequencies differ from S11's are refused, not written
        }
        Touchstone back;
        back.loads(written);
        const std::size_t count = first.s11data().size();
        for (std::size_t k = 0; k < (params == 1 ? 1u : 4u); ++k) {
            const DataList &was = first.s(Touchstone::FIELD_ORDER[k]);
            const DataList &now = back.s(Touchstone::FIELD_ORDER[k]);
            fuzz::check(now.size() == count, "a written list reads back with another length");
            for (std::size_t i = 0; i < count; ++i) {
                fuzz::check(now[i].freq == was[i].freq, "a written frequency reads back changed");
                fuzz::check(fuzz::sameDouble(now[i].re, was[i].re) && fuzz::sameDouble(now[i].im, was[i].im),
                            "a written value reads back changed");
            }
        }
    }
    return 0;
}
