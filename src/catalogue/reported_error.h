#pragma once

#include <stdexcept>

namespace vereskon {

// An error whose message the program wrote for the user. Every error class of the program
// derives from it, so that the error report can tell them from the exceptions of a library,
// whose texts are meant for developers and are never shown.
class ReportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vereskon
