// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QString>

namespace qlx {

// The pictures of the chart frame's tool buttons, drawn in code so that the bar
// keeps one width in every language (the words live in the hints). A button the
// painter has no picture for gets a null icon and keeps its text face.
QIcon ToolGlyph(const QString& buttonName);

} // namespace qlx
