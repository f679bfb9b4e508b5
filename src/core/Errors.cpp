/*
 * Captures the current call stack as text, which each Error stores when it is constructed.
 */
#include "core/Errors.h"

#include <boost/stacktrace.hpp>

#include <sstream>

namespace wavelore {

std::string currentStackTrace(int skip)
{
    std::ostringstream out;
    // The extra frame skipped is currentStackTrace itself.
    out << boost::stacktrace::stacktrace(static_cast<std::size_t>(skip) + 1, static_cast<std::size_t>(-1));
    return out.str();
}

Error::Error(const std::string &message) : std::runtime_error(message), trace_(currentStackTrace(1)) {}

}  // namespace wavelore
