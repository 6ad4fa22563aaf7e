// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A caption marker: a text with an arrow at 45 degrees pointing at its data
// position. Clicking selects it, double-clicking edits it (the frame's handlers).

#include "chart/TRtAxis.h"
#include "chart/TRtMovable.h"
#include "chart/TRtSeries.h"

#include <functional>

namespace qlx {

class TCaptionMarker : public TRtMovableObj {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TCaptionMarker(QWidget* parent = nullptr, QObject* owner = nullptr);
    QString MarkerID() const override { return QStringLiteral("Arrow Label Marker"); }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QFont CaptionFont() const { return m_font; }
    void SetCaptionFont(const QFont& font);
    int ArrowAngle() const { return m_arrowAngle; }
    void SetArrowAngle(int angle)
    {
        m_arrowAngle = angle;
        update();
    }

    std::function<void(TCaptionMarker*)> OnClick;
    std::function<void(TCaptionMarker*)> OnDoubleClick;

    void CalcHotSpot() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Resize();
    QString m_caption;
    QFont m_font;
    int m_arrowAngle = 45;
};

} // namespace qlx
