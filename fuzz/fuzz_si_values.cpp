// Typed SI values and frequency texts: every format the program parses with, and the
// texts made from what parsed.
#include "FuzzSupport.h"
#include "core/Errors.h"
#include "core/Formatting.h"
#include "core/SITools.h"

using namespace wavelore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Format *formats[] = {&FMT_FREQ,        &FMT_FREQ_SHORT,  &FMT_FREQ_SPACE,  &FMT_FREQ_SWEEP,
                               &FMT_FREQ_INPUTS, &FMT_Q_FACTOR,    &FMT_GROUP_DELAY, &FMT_REACT,
                               &FMT_COMPLEX,     &FMT_COMPLEX_NEG, &FMT_WAVELENGTH,  &FMT_PARSE};
    for (const Format *fmt : formats) {
        for (const char *unit : {"", "Hz", "F"}) {
            try {
                const Value value(text, QString::fromLatin1(unit), *fmt);
                (void)value.toString();
                (void)Value(value.toString(), QString::fromLatin1(unit), *fmt);
            } catch (const Error &) {
            }
        }
    }
    const std::int64_t hz = parse_frequency(text);
    fuzz::check(hz >= -1, "a parsed frequency below -1");
    try {
        (void)format_frequency_inputs(text);  // refuses what does not parse with ValueError
    } catch (const Error &) {
    }
    if (hz >= 0)
        (void)format_frequency_inputs(static_cast<double>(hz));
    return 0;
}
