// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>

namespace qlx {

// A text that does not hold the value asked for ("1e", "G7"), or an assignment
// between kinds that do not fit. The formula engine, the chart's maths and the
// engine's conversion helpers all raise this one type, so one catch serves them all.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const char* message);
    explicit EConvertError(const std::string& message);
    // Out of line, so that the class's type information and table of virtual
    // functions are emitted once, in the base library, not in every unit.
    ~EConvertError() override;
};

} // namespace qlx
