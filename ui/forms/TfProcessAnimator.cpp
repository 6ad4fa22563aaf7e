// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TfProcessAnimator.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace qlx {

namespace {
constexpr int kSize = 32;
constexpr int kSpokes = 12;
constexpr int kFrameMs = 80;
} // namespace

// A tool window without a frame and with a see-through background, so that only the wheel is seen.
TfProcessAnimator::TfProcessAnimator(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("fProcessAnimator"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSize, kSize);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Each 80 ms tick moves the dark spoke on by one of the 12, so the wheel turns once in 960 ms.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kSpokes;
        update();
    });
    m_timer->start(kFrameMs);
}

void TfProcessAnimator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kSize / 2.0, kSize / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current frame is darkest; the ones behind it fade.
        const int age = (m_frame - i + kSpokes) % kSpokes;
        QColor colour(0x1f, 0x5f, 0xa8);
        colour.setAlphaF(1.0 - age / double(kSpokes));
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.rotate(i * 360.0 / kSpokes);
        // Each spoke runs from 7 to 13 pixels out from the centre of the 32-pixel square, turned
        // 30 degrees further than the one before.
        p.drawLine(QPointF(0, -7), QPointF(0, -13));
        p.restore();
    }
}

} // namespace qlx
