// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Straightening in two clicks: a pendulum's period T against its length L, and
// from the line's menu a new column T² (unit s²) drawn against L with its
// straight-line fit, whose slope is 4π²/g; or 1/L from x, or a formula typed.

#include "LiveChartSupport.h"

#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/dialogs/TFrmStraighten.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/columns/TColumnInfo.h"
#include "engine/columns/TColumnObject.h"
#include "engine/columns/TDataTable.h"
#include "engine/core/TGlobals.h"
#include "widgets/TScriptedSeams.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace qlx;

namespace {

// The g the periods are built from, so the straightened line's slope should come out as 4π²/9.8 ≈
// 4.028 s²/m, and the typed formula 4*pi^2*L/T^2 should give 9.8 back in every row.
constexpr double kG = 9.8;
// Rows in each column, so L runs from 0.2 m to 1.3 m.
constexpr int kRows = 12;

// Lengths in metres, 0.1 m apart: i = 0 gives 0.2 and i = 11 gives 1.3.
double LengthAt(int i)
{
    return 0.2 + 0.1 * i;
}

// The ideal period 2π√(L/g), so T² = (4π²/g)·L exactly and its straight-line fit passes through
// the origin; at L = 0.2 m, T ≈ 0.898 s.
double PeriodAt(int i)
{
    return 2 * M_PI * std::sqrt(LengthAt(i) / kG);
}

class Straighten : public ::testing::Test {
public:
    // The steps run in this order. A valid temporary directory becomes the data directory and the
    // workbook is made. Both columns are filled before the chart view and its T-L line exist. The
    // frame is shown and fetched before its series are read. The source slot must then hold all
    // twelve points before any test straightens it.
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        Globals().DataDir = data.path() + QLatin1Char('/');
        TWorkBookSetup setup;
        setup.DefaultAcquisition = false;
        workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
        workbook->SetWindowFactory(&windows);
        // The units m and s are what the dialog works the new units out from: s² for T², 1/m for
        // 1/L and m/s² for the typed formula.
        Column(QStringLiteral("L"), QStringLiteral("摆长"), QStringLiteral("m"), LengthAt);
        Column(QStringLiteral("T"), QStringLiteral("周期"), QStringLiteral("s"), PeriodAt);
        view = qlxtest::AddChartView(*workbook);
        ASSERT_TRUE(workbook->AddLine(view->Name, QStringLiteral("T-L"), InitLineInfo(), QStringLiteral("L"),
                                      QStringLiteral("T")));
        frame = qlxtest::FrameOf(view);
        ASSERT_NE(frame, nullptr);
        frame->resize(900, 600);
        frame->show();
        view->FetchAll();
        frame->Button(QStringLiteral("sbConfig"))->click();
        ctrl = frame->Controller();
        ASSERT_NE(ctrl, nullptr);
        source = frame->MappedSlot(0);
        ASSERT_GE(source, 0);
        ASSERT_EQ(frame->Manager()->SeriesOf(source)->XData()->Count(), kRows);
        ctrl->SelectSlot(source);
    }
    // Makes a temporary column shown with three decimals, holding kRows items stamped 1000, 2000,
    // ... 12000, each with value(i) and a zero third field.
    void Column(const QString& var, const QString& name, const QString& unit, const std::function<double(int)>& value)
    {
        TColumnInfo info;
        info.Type = kColumnTypeTemp;
        info.Name = name;
        info.UnitLocal = unit;
        info.VarName = var;
        info.FormatStr = QStringLiteral("0.000");
        TColumnPtr column = workbook->Columns().CreateColumn(info);
        for (int i = 0; i < kRows; ++i)
            column->AddItem(TDataItem{std::uint32_t(1000 * (i + 1)), value(i), 0});
    }
    // Straightens with the dialog set by `set`; the new line's slot.
    int Run(const std::function<void(TFrmStraighten&)>& set)
    {
        // While `seams` lives, its onModal handler takes the modal dialog. There `set` adjusts the
        // dialog, OK is clicked, and the dialog's result becomes the modal's answer.
        TScriptedSeams seams;
        seams.onModal = [&](QDialog& d) {
            // The cast takes the modal to be a TFrmStraighten; `set` and the OK button are reached
            // through it.
            auto& dialog = static_cast<TFrmStraighten&>(d);
            set(dialog);
            dialog.btnOk->click();
            return dialog.result();
        };
        // The source line is selected again on every call, so Straighten starts from the T-L line
        // whatever an earlier call left selected.
        ctrl->SelectSlot(source);
        return ctrl->Straighten();
    }
    // Members are built in this order and destroyed in reverse. So the globals scope outlives the
    // workbook, and the window factory outlives the workbook that was handed a pointer to it.
    TGlobalsScope globals;
    QTemporaryDir data;
    qlxtest::ChartWindows windows;
    std::unique_ptr<TWorkBook> workbook;
    TView* view = nullptr;
    TFrame2DChart* frame = nullptr;
    TFrm2DChartController* ctrl = nullptr;
    // Stays -1 until SetUp finds the mapped slot of the T-L line.
    int source = -1;
};

TEST_F(Straighten, TSquaredAgainstLIsAStraightLineThroughTheOriginWithSlopeFourPiSquaredOverG)
{
    // The action's visibility is checked after the menu is popped up for the selected T-L line.
    ctrl->MenuPopup();
    ASSERT_TRUE(ctrl->Action(QStringLiteral("actStraighten"))->isVisible());
    QString unitShown;
    const int added = Run([&](TFrmStraighten& dialog) {
        dialog.SetTransform(TFrmStraighten::tSquare, false);
        // The unit is read inside the dialog, before OK, so it is the one shown for T² from T in
        // s.
        unitShown = dialog.edUnit->text();
    });
    ASSERT_GE(added, 0);
    EXPECT_EQ(unitShown, QStringLiteral("s²"));
    // The new column's variable name is T's followed by 2.
    const TColumnPtr column = workbook->FindColumn(QStringLiteral("T2"));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->UnitLocal(), QStringLiteral("s²"));
    ASSERT_EQ(column->ItemCount(), kRows);
    for (int i = 0; i < kRows; ++i)
        EXPECT_NEAR(column->GetItem(i).Value, PeriodAt(i) * PeriodAt(i), 1e-12);

    // Drawn at once against L, with its straight line.
    const TSerieSetting& line = frame->Manager()->Setting(added);
    EXPECT_EQ(line.XKey, QStringLiteral("L"));
    EXPECT_EQ(line.YKey, QStringLiteral("T2"));
    EXPECT_EQ(frame->Manager()->SeriesOf(added)->XData()->Count(), kRows);
    // After Straighten the selection has moved on to the fit, a line of its own whose parent is
    // the new T2 line.
    const int fit = ctrl->SelectedSlot();
    ASSERT_NE(fit, added);
    const TSerieSetting& fitted = frame->Manager()->Setting(fit);
    EXPECT_EQ(fitted.FitKind, fkLine);
    EXPECT_EQ(fitted.Parent, added);
    // Params[1] is the slope, 4π²/9.8 ≈ 4.028; Params[0] is the intercept, zero because T² is
    // exactly proportional to L.
    EXPECT_NEAR(fitted.Params[1], 4 * M_PI * M_PI / kG, 1e-9);
    EXPECT_NEAR(fitted.Params[0], 0, 1e-9);
}

TEST_F(Straighten, OneOverXMakesItsColumnFromXWithTheInverseUnit)
{
    // tInverse with the second argument true takes 1/x, here 1/L, rather than 1/T.
    const int added = Run([](TFrmStraighten& dialog) { dialog.SetTransform(TFrmStraighten::tInverse, true); });
    ASSERT_GE(added, 0);
    const TColumnPtr column = workbook->FindColumn(QStringLiteral("LINV"));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->UnitLocal(), QStringLiteral("1/m"));
    // Row 3 has L = 0.5 m, so 1/L = 2 m⁻¹.
    EXPECT_NEAR(column->GetItem(3).Value, 1 / LengthAt(3), 1e-12);
    // The new line takes LINV as x and keeps T as y.
    EXPECT_EQ(frame->Manager()->Setting(added).XKey, QStringLiteral("LINV"));
    EXPECT_EQ(frame->Manager()->Setting(added).YKey, QStringLiteral("T"));
}

TEST_F(Straighten, AFormulaTypedGetsItsUnitWorkedOutOrLeftToTheUser)
{
    QString unit, note, lnUnit, lnNote;
    const int added = Run([&](TFrmStraighten& dialog) {
        // setText does not emit textEdited, so the signal is sent by hand, as typing would send
        // it.
        dialog.edFormula->setText(QStringLiteral("ln(T)"));
        Q_EMIT dialog.edFormula->textEdited(dialog.edFormula->text());
        // The dialog works out no unit for ln(T), so the unit field stays empty and its note
        // differs from the note shown for a worked-out unit.
        lnUnit = dialog.edUnit->text();
        lnNote = dialog.lblUnitNote->text();
        dialog.edFormula->setText(QStringLiteral("4*pi^2*L/T^2"));
        Q_EMIT dialog.edFormula->textEdited(dialog.edFormula->text());
        // Typing a formula switches the transform to tFormula.
        EXPECT_EQ(dialog.cbTransform->currentIndex(), TFrmStraighten::tFormula);
        unit = dialog.edUnit->text();
        note = dialog.lblUnitNote->text();
        // The variable name g gives the column name G.
        dialog.edVarName->setText(QStringLiteral("g"));
    });
    EXPECT_TRUE(lnUnit.isEmpty());
    EXPECT_NE(lnNote, note);
    EXPECT_EQ(unit, QStringLiteral("m/s²"));
    ASSERT_GE(added, 0);
    const TColumnPtr column = workbook->FindColumn(QStringLiteral("G"));
    ASSERT_TRUE(column);
    // Each row gives 4π²L/T² = 4π²L/(4π²L/9.8) = 9.8, up to rounding.
    for (int i = 0; i < kRows; ++i)
        EXPECT_NEAR(column->GetItem(i).Value, kG, 1e-9);
}

// Nothing is made when the dialog is refused or its formula is wrong.
TEST_F(Straighten, ABadFormulaOrACancelMakesNothing)
{
    // The column count beforehand, to show that neither the refused OK nor the cancel added a
    // column.
    const std::size_t columns = workbook->Columns().GetColumnList().size();
    TScriptedSeams seams;
    int warned = 0;
    seams.onModal = [&](QDialog& d) {
        auto& dialog = static_cast<TFrmStraighten&>(d);
        // "T^" lacks its exponent, so OK leaves the dialog open or not accepted, and `warned`
        // counts that once.
        dialog.edFormula->setText(QStringLiteral("T^"));
        dialog.btnOk->click();
        warned += dialog.isVisible() || dialog.result() != QDialog::Accepted;
        // Cancel then closes the dialog, and its result is what the modal returns, so Straighten
        // gives -1.
        dialog.btnCancel->click();
        return dialog.result();
    };
    EXPECT_EQ(ctrl->Straighten(), -1);
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(workbook->Columns().GetColumnList().size(), columns);
}

} // namespace
