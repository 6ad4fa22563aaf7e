#include "EConvertError.h"

namespace qlx {

EConvertError::EConvertError(const char* message)
    : std::runtime_error(message)
{ }

EConvertError::EConvertError(const std::string& message)
    : std::runtime_error(message)
{ }

EConvertError::~EConvertError() = default;

} // namespace qlx
