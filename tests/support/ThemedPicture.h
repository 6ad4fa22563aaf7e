// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Pictures of widgets that paint themselves, measured for a theme: how much of a
// picture is a light patch, and how much of it stands out from a background.

#include "tests/support/TextContrastAudit.h"

#include <QColor>
#include <QImage>
#include <QRect>

namespace qlxtest {

// The share (0..1) of the pixels of `area` (the whole picture when empty) lighter
// than a dark theme's texts stand out from: relative luminance above 0.5.
double LightShare(const QImage& picture, const QRect& area = QRect());
// The share (0..1) of the pixels of `area` at `minimum`:1 or more against `background`.
double InkShare(const QImage& picture, const QColor& background, double minimum, const QRect& area = QRect());

} // namespace qlxtest
