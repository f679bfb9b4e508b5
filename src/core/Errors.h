#pragma once
// Error kinds shared by the drivers, the sweep task and the file readers. Each keeps
// the stack trace of the place it was raised, so that an exception record can show it.

#include <stdexcept>
#include <string>

namespace wavelore {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message);
    const std::string &trace() const { return trace_; }

private:
    std::string trace_;
};

// A failure of the instrument link (time-out, closed port, refused request).
class IoError : public Error {
    using Error::Error;
};

// A malformed or out-of-range value (instrument reply, typed text, file content).
class ValueError : public Error {
    using Error::Error;
};

// An index outside a list (the delta marker's read-outs, for one).
class IndexError : public Error {
    using Error::Error;
};

std::string currentStackTrace(int skip = 0);

}  // namespace wavelore
