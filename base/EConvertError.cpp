// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
