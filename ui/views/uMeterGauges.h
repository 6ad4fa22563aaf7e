// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The painted gauges of the meter window. Each repaints only when its value or range
// changes; values outside the range are drawn at its ends.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace qlx {

// The range and value every gauge keeps.
class TGaugeBase : public QWidget {
    Q_OBJECT
public:
    explicit TGaugeBase(QWidget* parent = nullptr)
        : QWidget(parent)
    { }
    void SetRange(double minimum, double maximum);
    void SetStep(double step);
    void SetValue(double value);
    double Minimum() const { return m_min; }
    double Maximum() const { return m_max; }
    double Step() const { return m_step; }
    double Value() const { return m_value; }
    // 0..1 of the value along the range (clamped).
    double Fraction() const;

protected:
    virtual void RangeChanged() { }
    double m_min = -1.0;
    double m_max = 1.0;
    double m_step = 0.5;
    double m_value = 0.0;
};

// A dial: a 270-degree arc, 8 major divisions of 4, a needle and the value below.
class TDialGauge : public TGaugeBase {
    Q_OBJECT
public:
    explicit TDialGauge(QWidget* parent = nullptr);
    void SetValueText(const QString& text);
    // The needle's angle in degrees, counter-clockwise from 3 o'clock.
    double NeedleAngle() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void RangeChanged() override { m_face = QPixmap(); }
    // A new theme's palette draws the face afresh.
    void changeEvent(QEvent* event) override;

private:
    void PaintFace(QPainter& painter, const QRectF& square);
    // A dark palette (a dark or high-contrast theme) turns the white face dark.
    bool DarkFace() const;
    QPixmap m_face;
    QString m_text = QStringLiteral("0.00");
};

// A bar along a scale: vertical (bar, force) or horizontal (pH, ruler), filled from
// the minimum to the value, or with a thumb at the value.
class TBarGauge : public TGaugeBase {
    Q_OBJECT
public:
    enum class Style { Vertical, Horizontal, Thumb, Ruler };
    explicit TBarGauge(Style style, QWidget* parent = nullptr);
    Style BarStyle() const { return m_style; }
    // The rectangle filled for the value (Thumb: the thumb).
    QRectF FillRect() const;
    void SetThumbWidth(int width);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRectF Track() const;
    Style m_style;
    int m_thumbWidth = 12;
};

// A thermometer: a tube with a bulb, filled to the value.
class TThermometerGauge : public TGaugeBase {
    Q_OBJECT
public:
    explicit TThermometerGauge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A round indicator with a number in it.
class TRoundIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TRoundIndicator(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
};

// A compass: 0..360 degrees clockwise from north, with 北 西 南 东 at the sides.
class TCompassGauge : public TGaugeBase {
    Q_OBJECT
public:
    explicit TCompassGauge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Scale labels: the shortest text that tells the steps apart.
QString ScaleLabel(double value, double step);

} // namespace qlx
