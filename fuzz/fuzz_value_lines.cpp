// Value lines as the text shells send them: every line gives a value or a flaw in its
// place, and a good line's quoted text reads back to the same value.
#include "FuzzSupport.h"
#include "core/Errors.h"
#include "hardware/ValueLines.h"

using namespace wavelore;

namespace {

void checkRead(const ValueRead &read, std::size_t lines, bool scanned)
{
    fuzz::check(read.values.size() == lines, "not one value per line");
    std::size_t next = 0;
    for (const ValueFlaw &flaw : read.flaws) {
        fuzz::check(flaw.line >= next && flaw.line < lines, "flaws out of line order");
        next = flaw.line + 1;
    }
    auto flaw = read.flaws.begin();
    for (std::size_t line = 0; line < lines; ++line) {
        if (flaw != read.flaws.end() && flaw->line == line) {
            ++flaw;
            continue;
        }
        const QByteArray text = QByteArray::fromStdString(read.lineText(line));
        const ValueRead again =
            scanned ? ValueRead::fromScanLines(text + " 0 0").first : ValueRead::fromLines(text);
        fuzz::check(again.flaws.empty() && again.values.size() == 1, "a good line's text does not read back");
        fuzz::check(fuzz::sameDouble(again.values[0].real(), read.values[line].real()) &&
                        fuzz::sameDouble(again.values[0].imag(), read.values[line].imag()),
                    "a good line's text reads back to another value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // As execLines hands them over: no empty lines.
    QByteArray text;
    std::size_t lines = 0;
    for (const QByteArray &line :
         QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n')) {
        if (line.isEmpty())
            continue;
        text += (lines++ ? "\n" : "") + line;
    }
    checkRead(ValueRead::fromLines(text), lines, false);
    fuzz::tolerate([&] {
        const auto [s11, s21] = ValueRead::fromScanLines(text);
        checkRead(s11, lines, true);
        checkRead(s21, lines, true);
    });
    return 0;
}
