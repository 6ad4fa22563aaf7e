#pragma once

#include <stdexcept>

namespace qlx {

// A text that does not convert to the number asked for ("1e", "G7"). Shared by the
// formula engine and the engine's conversion helpers, as one exception type.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qlx
