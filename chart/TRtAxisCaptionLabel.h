#pragma once

#include "TRtAxisKinds.h"

#include <QWidget>

namespace qlx {

// The caption of an axis: a transparent label on the axis's parent that sizes
// itself to its (possibly rotated) markup text and stands at an x position with
// a left, right or centre alignment.
class TRtAxisCaptionLabel : public QWidget {
public:
    explicit TRtAxisCaptionLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // Tenths of a degree; 0 horizontal, 900 reading upwards.
    int Angle() const { return m_angle; }
    void SetAngle(int angle);
    void SetFont(const QFont& font);
    TRtAxisKinds::TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TRtAxisKinds::TAlignment alignment);
    int XPosition() const { return m_xPosition; }
    void SetXPosition(int x);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AdjustBounds();
    void ApplyXPosition();

    QString m_caption;
    int m_angle = 0;
    TRtAxisKinds::TAlignment m_alignment = TRtAxisKinds::taLeftJustify;
    int m_xPosition = 0;
    int m_x0 = 0;
    int m_y0 = 0;
    int m_textWidth = 0;
};

} // namespace qlx
