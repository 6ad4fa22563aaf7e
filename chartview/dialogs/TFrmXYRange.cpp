// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmXYRange.h"

#include "base/ShownNumber.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uStrictNumber.h"
#include "uChartDialogLook.h"
#include "widgets/uTypedNumber.h"

#include "engine/core/uFormatFloat.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace qlx {

TRangeEdit::TRangeEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new TTypedNumberValidator(this));
}

// Keeps the exact value beside the text shown from the "0.00" format. value() returns the exact
// value while that text is untouched, so pressing OK without editing does not round a limit such
// as 3.14159 to 3.14.
void TRangeEdit::setValue(double value)
{
    m_exact = value;
    m_shown = ShownNumber(FormatFloat(QStringLiteral("0.00"), value));
    setText(m_shown);
}

double TRangeEdit::value() const
{
    if (text() == m_shown)
        return m_exact;
    // Edited text is parsed strictly; unreadable text gives NaN, which OkClick refuses.
    return ParseStrictNumber(text()).value_or(std::numeric_limits<double>::quiet_NaN());
}

namespace {
TRangeEdit* NumberEdit(QWidget* parent, const char* name)
{
    auto* edit = new TRangeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}
} // namespace

TFrmXYRange::TFrmXYRange(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmXYRange"));
    setWindowTitle(tr("坐标轴设置"));
    // Only a title is asked for, with no close button, so Cancel or Escape are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ApplyChartDialogLook(*this);
    setFixedSize(379, 192);
    xmin = NumberEdit(this, "xmin");
    xmax = NumberEdit(this, "xmax");
    ymin = NumberEdit(this, "ymin");
    ymax = NumberEdit(this, "ymax");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("X轴最小值:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("X轴最大值:"), this), 0, 1);
    grid->addWidget(xmin, 1, 0);
    grid->addWidget(xmax, 1, 1);
    grid->addWidget(new QLabel(tr("Y轴最小值:"), this), 2, 0);
    grid->addWidget(new QLabel(tr("Y轴最大值:"), this), 2, 1);
    grid->addWidget(ymin, 3, 0);
    grid->addWidget(ymax, 3, 1);
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    connect(ok, &QPushButton::clicked, this, &TFrmXYRange::OkClick);
    connect(cancel, &QPushButton::clicked, this, &TFrmXYRange::CancelClick);
}

// The y limits come first in the parameters, then the x limits.
void TFrmXYRange::SetRanges(double yMin, double yMax, double xMin, double xMax)
{
    ymin->setValue(yMin);
    ymax->setValue(yMax);
    xmin->setValue(xMin);
    xmax->setValue(xMax);
}

void TFrmXYRange::OkClick()
{
    // Reset first, so done refuses to accept while any check below fails.
    m_mayClose = false;
    // A limit that is no number is shown as such, never compared as NaN.
    for (TRangeEdit* edit : {xmin, xmax, ymin, ymax}) {
        const bool readable = !std::isnan(edit->value());
        MarkRefusedField(*edit, !readable);
        if (!readable) {
            edit->setFocus();
            edit->selectAll();
            ShowWarning(LangTexts().UNumber_Unreadable);
            return;
        }
    }
    // The negated test also refuses equal limits, e.g. xmin 0 and xmax 0.
    if (!(xmax->value() > xmin->value())) {
        ShowWarning(LangTexts().UXYSet_X);
        return;
    }
    if (!(ymax->value() > ymin->value())) {
        ShowWarning(LangTexts().UXYSet_Y);
        return;
    }
    // Set just before accept, so done lets this accept through.
    m_mayClose = true;
    accept();
}

void TFrmXYRange::CancelClick()
{
    m_mayClose = true;
    reject();
}

// Only new limits need the flag: giving up (Cancel, Escape, the window's close)
// keeps the axes as they were.
void TFrmXYRange::done(int result)
{
    // An accept closes only when OkClick's checks passed, while any rejection always closes.
    if (!m_mayClose && result != QDialog::Rejected)
        return;
    QDialog::done(result);
}

} // namespace qlx
