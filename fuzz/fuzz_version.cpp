// Version texts: any text gives a version, and a version's own text gives it back.
#include "FuzzSupport.h"
#include "core/Version.h"

using namespace wavelore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Version version(
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const Version again(version.toString());
    fuzz::check(!(again < version) && !(version < again), "a version's own text gives another version");
    return 0;
}
