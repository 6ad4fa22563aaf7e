#pragma once

// The axis range dialog: the four limits of the primary axes. It closes with OK
// only when each maximum lies above its minimum.

#include <QDialog>

class QDoubleSpinBox;

namespace qlx {

class TFrmXYRange : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXYRange(QWidget* parent = nullptr);
    QDoubleSpinBox* xmin;
    QDoubleSpinBox* xmax;
    QDoubleSpinBox* ymin;
    QDoubleSpinBox* ymax;
    void SetRanges(double yMin, double yMax, double xMin, double xMax);
    void OkClick();
    void CancelClick();

protected:
    void done(int result) override;

private:
    bool m_mayClose = false;
};

} // namespace qlx
