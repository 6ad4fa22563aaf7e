// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Apart from the error kinds of RtMessages.h, so that code which also sees the
// engine's conversion error can show the chart engine's failures.

#include <QString>

namespace qlx {

// The words of a failure raised with one of the chart engine's fixed texts, in the
// chosen language, for showing to the user; a series caption in front of the text
// is left out. A failure without one of these texts gives a general one.
QString UserMessageText(const QString& message);

} // namespace qlx
