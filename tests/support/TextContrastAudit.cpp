// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextContrastAudit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "WidgetTextAudit.h"

namespace qlxtest {

namespace {

double luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The text a widget shows itself, or nothing for widgets that show none or draw
// their own (their pictures carry their own contrast).
QString shownText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    if (const auto* bar = qobject_cast<const QTabBar*>(w))
        return bar->count() > 0 ? bar->tabText(bar->currentIndex() >= 0 ? bar->currentIndex() : 0) : QString();
    return {};
}

// The commonest colour of the picture within `area`, leaving out the ink itself and
// its anti-aliased edge.
QColor commonestColour(const QImage& shot, const QRect& area, const QColor& ink)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor c(it.key());
        if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 24)
            continue;
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return most < 0 ? QColor(ink) : QColor(best);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<TextContrastFinding> AuditTextContrast(QWidget* window, double minimum)
{
    QList<TextContrastFinding> findings;
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = shot.devicePixelRatio();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->width() <= 0 || w->height() <= 0)
            continue;
        QColor ink;
        QColor background;
        QString text;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            // Cells: the view's text on its base, as the program's cell painters use them.
            if (!view->model() || view->model()->rowCount() == 0)
                continue;
            text = view->model()->index(0, 0).data().toString();
            ink = view->palette().color(QPalette::Text);
            background = view->palette().color(QPalette::Base);
        } else {
            text = shownText(w);
            if (text.trimmed().isEmpty())
                continue;
            ink = w->palette().color(QPalette::Active, w->foregroundRole());
            const QRect area(w->mapTo(window, QPoint(0, 0)) * scale, w->size() * scale);
            background = commonestColour(shot, area, ink);
        }
        const double ratio = ContrastRatio(ink, background);
        if (ratio + 1e-9 < minimum)
            findings.append({ObjectPath(w, window), text.left(40), ink, background, ratio});
    }
    return findings;
}

QString DescribeContrastFindings(const QList<TextContrastFinding>& findings)
{
    QStringList lines;
    for (const TextContrastFinding& f : findings)
        lines.append(QStringLiteral("%1 \"%2\": %3 on %4 is %5:1")
                         .arg(f.path, f.text, f.ink.name(), f.background.name())
                         .arg(f.ratio, 0, 'f', 2));
    return lines.join(u'\n');
}

} // namespace qlxtest
