#pragma once

#include <string>

namespace wavelore::test {

// The message of the error of type E that f throws, or "(no error)".
template <class E, class F>
std::string errorText(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace wavelore::test
