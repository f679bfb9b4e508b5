// Calibration reader on any file; a calibration it read that can be saved must load
// back with the same records, values (bit for bit) and notes.
#include "FuzzSupport.h"
#include "core/Calibration.h"
#include "core/Errors.h"

#include <QFile>
#include <QTemporaryDir>

using namespace wavelore;

namespace {

// Aborts on the first difference: notes, then the frequency set, then for each frequency of a
// which standards are present and their parts. Because the comparison uses sameDouble, a NaN
// matches a NaN but 0.0 does not match -0.0.
void sameCalibration(const Calibration &a, const Calibration &b)
{
    fuzz::check(a.notes == b.notes, "notes read back changed");
    fuzz::check(a.dataset.frequencies() == b.dataset.frequencies(), "frequencies read back changed");
    for (std::int64_t f : a.dataset.frequencies()) {
        const CalData &x = a.dataset.get(f);
        const CalData &y = b.dataset.get(f);
        for (std::size_t s = 0; s < x.standards.size(); ++s) {
            fuzz::check(x.standards[s].has_value() == y.standards[s].has_value(),
                        "a standard read back lost");
            if (!x.standards[s])
                continue;
            fuzz::check(fuzz::sameDouble(x.standards[s]->re, y.standards[s]->re) &&
                            fuzz::sameDouble(x.standards[s]->im, y.standards[s]->im),
                        "a calibration value read back changed");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // These are static, so the directory and both paths are made once per fuzzing process and
    // reused by every input.
    static const QTemporaryDir dir;
    static const QString in = dir.filePath(QStringLiteral("in.cal"));
    static const QString out = dir.filePath(QStringLiteral("out.cal"));
    {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::fail("cannot write the input file");
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    Calibration first;
    first.load(in);
    // Only a calibration that is a valid one-port one is saved and compared; anything else ends
    // the input without a finding.
    if (!first.isValid1Port())
        return 0;
    first.save(out);
    Calibration back;
    back.load(out);
    sameCalibration(first, back);
    return 0;
}
