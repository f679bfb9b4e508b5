#pragma once
// The kind of system the program runs on, as far as the instrument link cares: a few
// rules differ on Windows. A value rather than a compile-time switch, so that tests run
// the rules of every system on any system.

namespace wavelore {

enum class Platform { Windows, Other };

constexpr Platform hostPlatform()
{
#ifdef _WIN32
    return Platform::Windows;
#else
    return Platform::Other;
#endif
}

}  // namespace wavelore
