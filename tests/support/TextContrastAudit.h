// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How well a window's texts read: the colour each visible text is drawn with (its
// widget's palette, as the style and any style sheet left it) against the colour it
// is painted on (the commonest colour in a picture of the widget),
// by the WCAG contrast ratio of relative luminances.

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace qlxtest {

// The WCAG 2 relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);
// The WCAG 2 contrast ratio, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

struct TextContrastFinding {
    QString path; // as ObjectPath gives it
    QString text;
    QColor ink;
    QColor background;
    double ratio = 0;
};

// Every enabled, visible text of `window` below `minimum`. Disabled controls are
// left out, as the contrast rules leave them.
QList<TextContrastFinding> AuditTextContrast(QWidget* window, double minimum);

QString DescribeContrastFindings(const QList<TextContrastFinding>& findings);

} // namespace qlxtest
