// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uMeterGauges.h"

#include "base/ShownNumber.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {
// The dial's scale starts at 225 degrees (lower left) and sweeps 270 degrees clockwise, ending at
// -45 degrees (lower right); angles count counter-clockwise from 3 o'clock, as in mathematics.
constexpr double kDialStart = 225.0; // degrees, counter-clockwise from 3 o'clock
constexpr double kDialSweep = 270.0;

// The sine is subtracted because screen y grows downward, so 90 degrees lands above the centre.
QPointF OnCircle(const QPointF& centre, double radius, double degrees)
{
    const double r = qDegreesToRadians(degrees);
    return {centre.x() + radius * std::cos(r), centre.y() - radius * std::sin(r)};
}

// Ticks from min to max at `step`; none when the step is unusable or too fine.
template <typename F>
void ForEachTick(double minimum, double maximum, double step, F&& tick)
{
    // The negated comparisons also turn away NaN steps and ranges, and the cap of 200 intervals
    // keeps a tiny step from drawing thousands of ticks; the callbacks may divide by maximum -
    // minimum because a call only happens when maximum > minimum.
    if (!(step > 0.0) || !std::isfinite(step) || !(maximum > minimum) || (maximum - minimum) / step > 200.0)
        return;
    // The 1e-9 absorbs rounding in the division: for 0..0.3 at step 0.1 the quotient is
    // 2.9999999999999996, which floors to 3 here, so the tick at 0.3 is drawn and there are four
    // ticks in all.
    const int count = static_cast<int>(std::floor((maximum - minimum) / step + 1e-9));
    for (int i = 0; i <= count; ++i)
        tick(minimum + i * step);
}
} // namespace

// Label text for a scale value, with only as many decimals as the step needs.
QString ScaleLabel(double value, double step)
{
    int decimals = 0;
    if (step > 0.0 && std::isfinite(step)) {
        // This finds the fewest decimals, at most 6, that make the step a whole number. For step
        // 0.25, 0.25 and 2.5 fail and 25 passes, so two decimals are used.
        while (decimals < 6 &&
               std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
            ++decimals;
    }
    // A value smaller than half the last shown digit becomes exactly zero, so that -0.001 with two
    // decimals prints as 0.00 and not as -0.00.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    // Large values use four significant digits in 'g' form, so the label stays short enough for
    // the small label boxes.
    if (std::fabs(value) >= 1e6)
        return ShownNumber(QString::number(value, 'g', 4));
    return ShownNumber(QString::number(value, 'f', decimals));
}

void TGaugeBase::SetRange(double minimum, double maximum)
{
    // An unchanged range neither repaints nor calls RangeChanged, which lets a subclass keep its
    // cached drawing.
    if (minimum == m_min && maximum == m_max)
        return;
    m_min = minimum;
    m_max = maximum;
    RangeChanged();
    update();
}

void TGaugeBase::SetStep(double step)
{
    if (step == m_step)
        return;
    m_step = step;
    RangeChanged();
    update();
}

void TGaugeBase::SetValue(double value)
{
    // A non-finite value is ignored and the gauge keeps showing the last finite one.
    if (value == m_value || !std::isfinite(value))
        return;
    m_value = value;
    update();
}

double TGaugeBase::Fraction() const
{
    // An empty, inverted or NaN range puts the value at the start of the scale.
    if (!(m_max > m_min))
        return 0.0;
    // For example, a range of -1..1 with the value 0.5 gives 0.75, and values outside the range
    // clamp to 0 or 1, so they are drawn at the ends.
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0, 1.0);
}

// ---------------------------------------------------------------------------------

TDialGauge::TDialGauge(QWidget* parent)
    : TGaugeBase(parent)
{
    // The face outside the circle is left transparent, so the widget does not claim to paint every
    // pixel and the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TDialGauge::SetValueText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

double TDialGauge::NeedleAngle() const
{
    // Fraction 0 gives 225 degrees, 0.5 gives 90 (straight up), and 1 gives -45.
    return kDialStart - kDialSweep * Fraction();
}

void TDialGauge::changeEvent(QEvent* event)
{
    // The face colours come from the palette, so a palette change drops the cached face and the
    // next paint rebuilds it.
    if (event->type() == QEvent::PaletteChange) {
        m_face = QPixmap();
        update();
    }
    TGaugeBase::changeEvent(event);
}

bool TDialGauge::DarkFace() const
{
    // The theme counts as dark when its Base colour's lightness is below the middle of the 0..255
    // scale.
    return palette().color(QPalette::Base).lightness() < 128;
}

void TDialGauge::PaintFace(QPainter& p, const QRectF& square)
{
    const QPointF c = square.center();
    const double radius = square.width() / 2.0;
    const bool dark = DarkFace();
    const QPalette& pal = palette();
    QRadialGradient shade(c, radius);
    shade.setColorAt(0.0, dark ? pal.color(QPalette::Base) : QColor(0xFF, 0xFF, 0xFF));
    shade.setColorAt(0.9, dark ? pal.color(QPalette::Base) : QColor(0xE4, 0xE8, 0xEE));
    shade.setColorAt(1.0, dark ? pal.color(QPalette::Mid) : QColor(0x9A, 0xA4, 0xB0));
    // The rim pen is at least 1 px, and the ellipse is shrunk by its width so the stroke stays
    // inside the square.
    const double rim = std::max(1.0, radius / 60.0);
    p.setPen(QPen(dark ? pal.color(QPalette::Light) : QColor(0x50, 0x58, 0x64), rim));
    p.setBrush(shade);
    p.drawEllipse(c, radius - rim, radius - rim);

    const double span = m_max - m_min;
    QFont font = p.font();
    font.setPixelSize(std::max(8, static_cast<int>(radius / 9)));
    p.setFont(font);
    // The loop draws 33 ticks, 32 intervals over the sweep; every fourth tick is major and
    // labelled, giving 9 labels.
    for (int i = 0; i <= 32; ++i) {
        const double angle = kDialStart - kDialSweep * i / 32.0;
        const bool major = i % 4 == 0;
        const double outer = radius * 0.88;
        const double inner = radius * (major ? 0.74 : 0.80);
        p.setPen(
            QPen(dark ? pal.color(QPalette::Text) : QColor(Qt::black), major ? std::max(1.5, radius / 70.0) : 1.0));
        p.drawLine(OnCircle(c, inner, angle), OnCircle(c, outer, angle));
        if (major && std::isfinite(span)) {
            // The labels divide the span into eighths, and span / 8 sets their decimals: for a
            // range of 0..10 the step is 1.25, so the labels read 0.00, 1.25, 2.50 and so on.
            const QString label = ScaleLabel(m_min + span * i / 32.0, span / 8.0);
            const QPointF at = OnCircle(c, radius * 0.60, angle);
            const QRectF box(at.x() - radius * 0.25, at.y() - radius * 0.08, radius * 0.5, radius * 0.16);
            p.drawText(box, Qt::AlignCenter, label);
        }
    }
}

void TDialGauge::paintEvent(QPaintEvent*)
{
    const double side = std::min(width(), height());
    if (side < 4)
        return;
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const qreal dpr = devicePixelRatioF();
    // The face is rebuilt only when it was dropped (range or palette change) or the widget's size
    // or pixel ratio changed. The pixmap is sized in device pixels so that it stays sharp on
    // high-DPI screens.
    if (m_face.isNull() || m_face.size() != size() * dpr) {
        m_face = QPixmap(size() * dpr);
        m_face.setDevicePixelRatio(dpr);
        m_face.fill(Qt::transparent);
        QPainter face(&m_face);
        face.setRenderHint(QPainter::Antialiasing);
        PaintFace(face, square);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the value text and the needle are painted fresh on each update, on top of the cached
    // face.
    p.drawPixmap(0, 0, m_face);
    const QPointF c = square.center();
    const double radius = side / 2.0;
    QFont font = p.font();
    font.setPixelSize(std::max(9, static_cast<int>(radius / 6)));
    font.setBold(true);
    p.setFont(font);
    const bool dark = DarkFace();
    p.setPen(dark ? palette().color(QPalette::Link) : QColor(0x20, 0x30, 0x60));
    p.drawText(QRectF(c.x() - radius * 0.6, c.y() + radius * 0.35, radius * 1.2, radius * 0.3), Qt::AlignCenter,
               m_text);
    // The needle.
    const double angle = NeedleAngle();
    QPainterPath needle;
    // The needle is a kite: its tip is at 0.82 of the radius, its sides are 0.05 off the axis, and
    // a short tail of 0.12 points the other way. The hub drawn after it covers the pivot.
    needle.moveTo(OnCircle(c, radius * 0.82, angle));
    needle.lineTo(OnCircle(c, radius * 0.05, angle + 90));
    needle.lineTo(OnCircle(c, radius * 0.12, angle + 180));
    needle.lineTo(OnCircle(c, radius * 0.05, angle - 90));
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x10, 0x10));
    p.drawPath(needle);
    p.setBrush(dark ? palette().color(QPalette::Text) : QColor(0x30, 0x30, 0x30));
    p.drawEllipse(c, radius * 0.06, radius * 0.06);
}

// ---------------------------------------------------------------------------------

TBarGauge::TBarGauge(Style style, QWidget* parent)
    : TGaugeBase(parent)
    , m_style(style)
{ }

void TBarGauge::SetThumbWidth(int width)
{
    if (width == m_thumbWidth)
        return;
    // A requested width below 2 is stored as 2.
    m_thumbWidth = std::max(2, width);
    update();
}

QRectF TBarGauge::Track() const
{
    const QRectF r = rect();
    if (m_style == Style::Vertical) {
        // The vertical track is 30% of the width, kept between 12 and 60 px, and shifted 14 px
        // right of centre to leave room for the labels drawn up to 56 px to its left.
        const double w = std::clamp(r.width() * 0.3, 12.0, 60.0);
        return {r.center().x() - w / 2.0 + 14, r.top() + 10, w, std::max(1.0, r.height() - 20)};
    }
    if (m_style == Style::Thumb)
        return {r.left(), r.top(), r.width(), std::max(1.0, r.height() - 18)};
    const double h = std::clamp(r.height() * 0.35, 12.0, 60.0);
    return {r.left() + 12, r.top() + 10, std::max(1.0, r.width() - 24), h};
}

QRectF TBarGauge::FillRect() const
{
    const QRectF track = Track();
    const double f = Fraction();
    switch (m_style) {
    case Style::Vertical:
        // The vertical fill grows upward from the track's bottom edge.
        return {track.left(), track.bottom() - track.height() * f, track.width(), track.height() * f};
    case Style::Thumb: {
        // The thumb moves over the track width minus its own width, so it never leaves the track.
        // With a track 112 px wide, a 12 px thumb and f = 0.5, its left edge is 50 px in.
        const double x = track.left() + (track.width() - m_thumbWidth) * f;
        return {x, track.top(), static_cast<double>(m_thumbWidth), track.height()};
    }
    default:
        return {track.left(), track.top(), track.width() * f, track.height()};
    }
}

void TBarGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = Track();
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    if (m_style == Style::Thumb) {
        // The picture above shows the colours; the thumb marks the value on it.
        const QRectF thumb = FillRect();
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawRoundedRect(thumb, 3, 3);
        p.setPen(Qt::black);
        ForEachTick(m_min, m_max, m_step, [&](double v) {
            // Each tick sits where the thumb's centre would be at that value, so the thumb lines
            // up with the scale.
            const double x =
                track.left() + m_thumbWidth / 2.0 + (track.width() - m_thumbWidth) * (v - m_min) / (m_max - m_min);
            p.drawLine(QPointF(x, track.bottom()), QPointF(x, track.bottom() + 4));
            p.drawText(QRectF(x - 15, track.bottom() + 4, 30, 14), Qt::AlignCenter, ScaleLabel(v, m_step));
        });
        return;
    }
    const bool ruler = m_style == Style::Ruler;
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(ruler ? QColor(0xF4, 0xD0, 0x7A) : QColor(0xF2, 0xF2, 0xF2));
    p.drawRect(track);
    QLinearGradient fill(track.topLeft(), m_style == Style::Vertical ? track.topRight() : track.bottomLeft());
    fill.setColorAt(0.0, ruler ? QColor(0x30, 0x90, 0x30) : QColor(0x40, 0x80, 0xE0));
    fill.setColorAt(1.0, ruler ? QColor(0x10, 0x60, 0x10) : QColor(0x10, 0x40, 0xA0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The ruler fills only the lower 45% of its track, leaving the upper part for the ticks that
    // hang from the top.
    p.drawRect(ruler ? FillRect().adjusted(0, track.height() * 0.55, 0, 0) : FillRect());
    p.setPen(Qt::black);
    ForEachTick(m_min, m_max, m_step, [&](double v) {
        const double f = (v - m_min) / (m_max - m_min);
        if (m_style == Style::Vertical) {
            const double y = track.bottom() - track.height() * f;
            p.drawLine(QPointF(track.left() - 6, y), QPointF(track.left(), y));
            p.drawText(QRectF(track.left() - 56, y - 7, 48, 14), Qt::AlignRight | Qt::AlignVCenter,
                       ScaleLabel(v, m_step));
        } else {
            const double x = track.left() + track.width() * f;
            p.drawLine(QPointF(x, track.top()), QPointF(x, track.top() + (ruler ? track.height() * 0.5 : 6)));
            p.drawText(QRectF(x - 25, track.bottom() + 2, 50, 14), Qt::AlignCenter, ScaleLabel(v, m_step));
        }
    });
    if (ruler) {
        // Millimetre-like small ticks between the labelled steps.
        ForEachTick(m_min, m_max, m_step / 10.0, [&](double v) {
            const double x = track.left() + track.width() * (v - m_min) / (m_max - m_min);
            p.drawLine(QPointF(x, track.top()), QPointF(x, track.top() + track.height() * 0.2));
        });
    }
}

// ---------------------------------------------------------------------------------

TThermometerGauge::TThermometerGauge(QWidget* parent)
    : TGaugeBase(parent)
{ }

void TThermometerGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The tube is 12% of the width, kept between 8 and 28 px, and it is moved 10 px left of centre
    // to leave room for the labels on its right.
    const double tubeWidth = std::clamp(width() * 0.12, 8.0, 28.0);
    const double bulb = tubeWidth * 2.2;
    const double cx = width() / 2.0 - 10;
    const QRectF tube(cx - tubeWidth / 2.0, 8, tubeWidth, std::max(1.0, height() - 16 - bulb * 0.8));
    // The bulb's centre sits 0.35 of its diameter below the tube's end, so the two shapes overlap
    // and join.
    const QPointF bulbCentre(cx, tube.bottom() + bulb * 0.35);
    QPainterPath glass;
    glass.addRoundedRect(tube, tubeWidth / 2.0, tubeWidth / 2.0);
    glass.addEllipse(bulbCentre, bulb / 2.0, bulb / 2.0);
    // Winding fill plus simplified() merges the tube and bulb into a single outline, so no line is
    // drawn where they overlap.
    glass.setFillRule(Qt::WindingFill);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.5));
    p.setBrush(QColor(0xF6, 0xF6, 0xF6));
    p.drawPath(glass.simplified());
    const double inner = tubeWidth * 0.5;
    const double top = tube.top() + 4;
    const double bottom = tube.bottom();
    // The column starts 4 px below the tube's top, under its rounded cap; the tick positions below
    // use the same top and bottom.
    const double level = bottom - (bottom - top) * Fraction();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD8, 0x20, 0x20));
    // The column reaches 2 px past the tube's bottom so it meets the bulb without a gap.
    p.drawRect(QRectF(cx - inner / 2.0, level, inner, bottom - level + 2));
    p.drawEllipse(bulbCentre, bulb * 0.38, bulb * 0.38);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::black);
    ForEachTick(m_min, m_max, m_step, [&](double v) {
        const double y = bottom - (bottom - top) * (v - m_min) / (m_max - m_min);
        p.drawLine(QPointF(tube.right() + 2, y), QPointF(tube.right() + 8, y));
        p.drawText(QRectF(tube.right() + 10, y - 7, 60, 14), Qt::AlignLeft | Qt::AlignVCenter, ScaleLabel(v, m_step));
    });
}

// ---------------------------------------------------------------------------------

TRoundIndicator::TRoundIndicator(QWidget* parent)
    : QWidget(parent)
{ }

void TRoundIndicator::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void TRoundIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is 2 px smaller than the widget, so the 2 px border pen is not clipped.
    const double side = std::min(width(), height()) - 2;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QRadialGradient shade(circle.center(), side / 2.0);
    shade.setColorAt(0.0, QColor(0x30, 0x30, 0x38));
    shade.setColorAt(1.0, QColor(0x10, 0x10, 0x14));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 2));
    p.setBrush(shade);
    p.drawEllipse(circle);
    QFont font = p.font();
    font.setPixelSize(std::max(8, static_cast<int>(side / 4.5)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x40, 0xFF, 0x60));
    p.drawText(circle, Qt::AlignCenter, m_text);
}

// ---------------------------------------------------------------------------------

TCompassGauge::TCompassGauge(QWidget* parent)
    : TGaugeBase(parent)
{
    // The compass replaces the base defaults with a full circle of bearings.
    m_min = 0.0;
    m_max = 360.0;
    m_step = 30.0;
}

void TCompassGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 4;
    if (side < 8)
        return;
    const QPointF c(width() / 2.0, height() / 2.0);
    const double radius = side / 2.0;
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    p.setBrush(QColor(0xFA, 0xFA, 0xF0));
    p.drawEllipse(c, radius, radius);
    // Degrees clockwise from north.
    auto at = [&](double r, double bearing) { return OnCircle(c, r, 90.0 - bearing); };
    // There is a tick every 10 degrees, and every 30th degree gets a longer, thicker tick.
    for (int d = 0; d < 360; d += 10) {
        const bool major = d % 30 == 0;
        p.setPen(QPen(Qt::black, major ? 2 : 1));
        p.drawLine(at(radius * (major ? 0.80 : 0.86), d), at(radius * 0.94, d));
    }
    QFont font = p.font();
    font.setPixelSize(std::max(10, static_cast<int>(radius / 6)));
    font.setBold(true);
    p.setFont(font);
    const QStringList letters{tr("北"), tr("东"), tr("南"), tr("西")};
    for (int i = 0; i < 4; ++i) {
        const QPointF pos = at(radius * 0.64, i * 90.0);
        p.setPen(i == 0 ? QColor(0xC0, 0x10, 0x10) : QColor(Qt::black));
        p.drawText(QRectF(pos.x() - radius * 0.2, pos.y() - radius * 0.12, radius * 0.4, radius * 0.24),
                   Qt::AlignCenter, letters[i]);
    }
    // This reduces to (max - min) * Fraction(): with the default 0..360, a value of 90 gives a
    // bearing of 90 degrees. The at() helper maps that to 0 degrees in OnCircle's terms, which
    // points east, and values outside the range point to north.
    const double bearing = m_min + (m_max - m_min) * Fraction() - m_min;
    QPainterPath north;
    north.moveTo(at(radius * 0.75, bearing));
    north.lineTo(at(radius * 0.08, bearing + 90));
    north.lineTo(at(radius * 0.08, bearing - 90));
    north.closeSubpath();
    QPainterPath south;
    south.moveTo(at(radius * 0.75, bearing + 180));
    south.lineTo(at(radius * 0.08, bearing + 90));
    south.lineTo(at(radius * 0.08, bearing - 90));
    south.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x10, 0x10));
    p.drawPath(north);
    p.setBrush(QColor(0x30, 0x50, 0x90));
    p.drawPath(south);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawEllipse(c, radius * 0.05, radius * 0.05);
}

} // namespace qlx
