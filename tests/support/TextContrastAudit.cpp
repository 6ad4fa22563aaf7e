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
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "WidgetTextAudit.h"

namespace qlxtest {

namespace {

// The text a widget shows itself, or nothing for widgets that show none or draw
// their own (their pictures carry their own contrast).
QString shownText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* tool = qobject_cast<const QToolButton*>(w))
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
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

// What the widget paints its text on: in the picture of the window with the widget
// painted again on top (so that nothing lying over it counts), inside its frame, the commonest colour leaving out
// the ink and its anti-aliased edge. Colours are counted in coarse steps and the
// commonest step averaged, so that a gradient counts as the colours it spans.
QColor backgroundOf(QWidget* w, QWidget* window, const QImage& windowShot, const QColor& ink)
{
    const qreal scale = windowShot.devicePixelRatio();
    QImage shot = windowShot.copy(QRect(w->mapTo(window, QPoint(0, 0)) * scale, w->size() * scale));
    {
        // The widget's own painting over what lies behind it, without the window
        // background a picture of it alone would put under it.
        QPainter painter(&shot);
        w->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    }
    QRect inside = shot.rect();
    if (inside.width() > 8 && inside.height() > 8)
        inside.adjust(2, 2, -2, -2);
    struct TSum {
        int n = 0;
        qint64 r = 0, g = 0, b = 0;
    };
    QHash<int, TSum> steps;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (std::abs(qRed(c) - ink.red()) + std::abs(qGreen(c) - ink.green()) + std::abs(qBlue(c) - ink.blue()) <
                48)
                continue;
            TSum& sum = steps[(qRed(c) >> 5) << 6 | (qGreen(c) >> 5) << 3 | (qBlue(c) >> 5)];
            ++sum.n;
            sum.r += qRed(c);
            sum.g += qGreen(c);
            sum.b += qBlue(c);
        }
    const TSum* best = nullptr;
    for (auto it = steps.cbegin(); it != steps.cend(); ++it)
        if (!best || it->n > best->n)
            best = &it.value();
    if (!best)
        return ink;
    return QColor(int(best->r / best->n), int(best->g / best->n), int(best->b / best->n));
}

} // namespace

double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<TextContrastFinding> AuditTextContrast(QWidget* window, double minimum)
{
    QList<TextContrastFinding> findings;
    const QImage windowShot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->width() <= 0 || w->height() <= 0)
            continue;
        // A text that another widget lies over is not seen.
        if (w != window) {
            const QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
            if (top && top != w && !w->isAncestorOf(top))
                continue;
        }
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
            background = backgroundOf(w, window, windowShot, ink);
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
