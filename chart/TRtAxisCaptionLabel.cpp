/*
 * Keeps a mouse-transparent caption widget sized to the bounding box of its markup text, rotated
 * by an angle in tenths of a degree. Every change of text, angle or font runs AdjustBounds.
 * AdjustBounds measures the text, works out the box and the point inside it where drawing starts,
 * resizes, and then moves the widget through ApplyXPosition. The alignment only shifts horizontal
 * text. paintEvent draws from the stored start point.
 */
#include "TRtAxisCaptionLabel.h"

#include "RtHelpers.h"
#include "RtMarkup.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace qlx {

TRtAxisCaptionLabel::TRtAxisCaptionLabel(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies beneath the caption.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TRtAxisCaptionLabel::SetCaption(const QString& caption)
{
    m_caption = caption;
    AdjustBounds();
    update();
}

void TRtAxisCaptionLabel::SetAngle(int angle)
{
    // Reduces the angle to one turn: 3650 becomes 50.
    m_angle = angle % 3600;
    AdjustBounds();
}

void TRtAxisCaptionLabel::SetFont(const QFont& font)
{
    setFont(font);
    AdjustBounds();
}

void TRtAxisCaptionLabel::SetAlignment(TRtAxisKinds::TAlignment alignment)
{
    m_alignment = alignment;
    ApplyXPosition();
}

void TRtAxisCaptionLabel::SetXPosition(int x)
{
    m_xPosition = x;
    ApplyXPosition();
}

void TRtAxisCaptionLabel::ApplyXPosition()
{
    int left = m_xPosition;
    // Only horizontal text is shifted. With width 80 and centre alignment at x 200, the left edge
    // is 160. A rotated caption keeps its left edge at x.
    if (m_angle == 0) {
        if (m_alignment == TRtAxisKinds::taRightJustify)
            left -= m_textWidth;
        else if (m_alignment == TRtAxisKinds::taCenter)
            left -= m_textWidth / 2;
    }
    move(left, y());
}

void TRtAxisCaptionLabel::AdjustBounds()
{
    int h = QFontMetrics(font()).height();
    // A subscript reaches below the line.
    if (m_caption.contains(QLatin1String("\\-")))
        h += RoundToInt((2 * h / 3) * 23.0 / 36 / 4);
    const int w = MarkupTextWidth(m_caption, font());
    m_textWidth = w;
    // Tenths of a degree to radians: 900 is 90°, π/2.
    const double radians = m_angle / 10.0 * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    int width = w;
    int height = h;
    m_x0 = 0;
    m_y0 = 0;
    // The four right angles swap or keep width and height without trigonometry. At 900 with w 80
    // and h 18, the box is 18×80 and drawing starts at (0, 80), so the text reads upwards from the
    // bottom.
    if (m_angle == 900) {
        m_y0 = w;
        width = h;
        height = w;
    } else if (m_angle == 1800) {
        m_x0 = w;
        m_y0 = h;
    } else if (m_angle == 2700) {
        m_x0 = h;
        width = h;
        height = w;
    } else if (m_angle != 0 && m_angle < 900) {
        m_y0 = RoundToInt(w * s);
        width = RoundToInt(w * c + h * s);
        height = RoundToInt(w * s + h * c);
    } else if (m_angle > 900 && m_angle < 1800) {
        m_x0 = RoundToInt(-w * c);
        m_y0 = RoundToInt(w * s - h * c);
        width = RoundToInt(-w * c + h * s);
        height = RoundToInt(w * s - h * c);
    } else if (m_angle > 1800 && m_angle < 2700) {
        m_x0 = RoundToInt(-w * c - h * s);
        m_y0 = RoundToInt(-h * c);
        width = RoundToInt(-w * c - h * s);
        height = RoundToInt(-w * s - h * c);
    } else if (m_angle > 2700) {
        m_x0 = RoundToInt(-h * s);
        width = RoundToInt(w * c - h * s);
        height = RoundToInt(-w * s + h * c);
    }
    // Clamped so that resize never receives a negative size.
    resize(std::max(width, 0), std::max(height, 0));
    ApplyXPosition();
}

void TRtAxisCaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    TRtCaptionRec rec;
    rec.Text = m_caption;
    rec.Canvas = &painter;
    rec.X = m_x0;
    rec.Y = m_y0;
    rec.Angle = m_angle;
    rec.Draw = true;
    ParseLabelMarkup(rec);
}

} // namespace qlx
