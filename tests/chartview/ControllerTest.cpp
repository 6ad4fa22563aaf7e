// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControllerFixture.h"

#include "chart/TRtColorPicker.h"
#include "chart/TRtEditControls.h"
#include "chartview/controller/TSeriesTableModel.h"
#include "chartview/dialogs/TFrmSaveGridCol.h"
#include "engine/columns/TColumnInfo.h"
#include "engine/columns/TColumnObject.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/TScriptedSeams.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cmath>

using namespace qlx;

namespace {

// Renders a node and its descendants depth-first, one line each, indented two spaces per level, so
// a tree compares against a plain list; B holding C holding A gives "B", "  C", "    A".
QStringList Shape(QTreeWidgetItem* node, int depth = 0)
{
    QStringList out{QString(depth * 2, QLatin1Char(' ')) + node->text(0)};
    for (int i = 0; i < node->childCount(); ++i)
        out += Shape(node->child(i), depth + 1);
    return out;
}

QStringList Shape(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out += Shape(tree->topLevelItem(i));
    return out;
}

} // namespace

// Children recorded before their parents still land under them.
TEST_F(ControllerFixture, TreeIsBuiltFromRecordsInAnyOrder)
{
    const int a = Line(QStringLiteral("A"));
    const int b = Line(QStringLiteral("B"));
    const int c = Line(QStringLiteral("C"));
    // Slot order: grandchild in 0..2 are taken; make C a child of B and A a child of C.
    M().Setting(a).Parent = c;
    M().Setting(c).Parent = b;
    ctrl->BuildTree();
    EXPECT_EQ(Shape(ctrl->Tree()), (QStringList{QStringLiteral("B"), QStringLiteral("  C"), QStringLiteral("    A")}));
    M().Setting(a).Parent = -99;
    M().Setting(c).Parent = -99;
}

TEST_F(ControllerFixture, MenuFollowsTheRecordsRights)
{
    const int view = Line(QStringLiteral("U"));
    // Y = 1 + 2X exactly, so the line fit further down gives k0 = 1 and k1 = 2, shown as "1.0000"
    // and "2.0000".
    Fill(view, {0, 1, 2, 3}, {1, 3, 5, 7});
    ctrl->BuildTree();
    ctrl->SelectSlot(view);
    // MenuPopup sets each action's visibility from the selected record; for a view series actLine
    // is offered while actGaussian, actDiff and actRemoveLine are not.
    ctrl->MenuPopup();
    EXPECT_TRUE(ctrl->Action(QStringLiteral("actLine"))->isVisible());
    EXPECT_FALSE(ctrl->Action(QStringLiteral("actGaussian"))->isVisible());
    EXPECT_FALSE(ctrl->Action(QStringLiteral("actDiff"))->isVisible());
    EXPECT_FALSE(ctrl->Action(QStringLiteral("actRemoveLine"))->isVisible());
    // No menu entry reaches the spectrum.
    EXPECT_FALSE(ctrl->Menu()->actions().contains(ctrl->Action(QStringLiteral("actfft"))));
    EXPECT_TRUE(ctrl->Pages()->isTabVisible(1));

    ctrl->FitByKind(fkLine, -1);
    const int fitted = ctrl->SelectedSlot();
    ASSERT_NE(fitted, view);
    // Now the fitted curve is selected, so the menu shown is the one for a fit: no further fit, no
    // copy, but removal.
    ctrl->MenuPopup();
    EXPECT_FALSE(ctrl->Action(QStringLiteral("actLine"))->isVisible());
    EXPECT_FALSE(ctrl->Action(QStringLiteral("actCopyLine"))->isVisible());
    EXPECT_TRUE(ctrl->Action(QStringLiteral("actRemoveLine"))->isVisible());
    // A fitted curve shows its parameters and no data table.
    EXPECT_FALSE(ctrl->Pages()->isTabVisible(1));
    EXPECT_TRUE(ctrl->Pages()->isTabVisible(2));
    EXPECT_EQ(ctrl->FormulaLabel()->text(), QStringLiteral("y = k0+k1*x"));
    EXPECT_EQ(ctrl->ValueLabel(0)->text(), QStringLiteral("1.0000"));
    EXPECT_EQ(ctrl->ValueLabel(1)->text(), QStringLiteral("2.0000"));
    EXPECT_TRUE(ctrl->ValueLabel(1)->isVisibleTo(ctrl.get()));
    // A line has two parameters, so only the first two value labels are shown.
    EXPECT_FALSE(ctrl->ValueLabel(2)->isVisibleTo(ctrl.get()));

    // A series whose record forbids the table shows no table tab.
    M().Setting(view).TableAllowed = false;
    // The tree is rebuilt and the slot selected again so the tab pages are worked out anew from
    // the changed record.
    ctrl->BuildTree();
    ctrl->SelectSlot(view);
    EXPECT_FALSE(ctrl->Pages()->isTabVisible(1));
}

TEST_F(ControllerFixture, RenameAndColourReachTheSeriesAndTheView)
{
    const int a = Line(QStringLiteral("A"));
    Line(QStringLiteral("B"));
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    QLineEdit* name = ctrl->NameEdit();
    name->selectAll();
    // selectAll makes the typing replace the old name; the spaces around it are trimmed before the
    // name reaches the record, the series caption, the tree node and the last entry of published.
    QTest::keyClicks(name, QStringLiteral(" Volt "));
    EXPECT_EQ(M().Setting(a).Name, QStringLiteral("Volt"));
    EXPECT_EQ(M().SeriesOf(a)->Caption(), QStringLiteral("Volt"));
    EXPECT_EQ(ctrl->SelectedNode()->text(0), QStringLiteral("Volt"));
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back().Name, QStringLiteral("Volt"));
    // Names are keys: a taken or empty name is refused.
    for (const QString& bad : {QStringLiteral("B"), QStringLiteral("   ")}) {
        name->selectAll();
        QTest::keyClicks(name, bad);
        EXPECT_EQ(M().Setting(a).Name, QStringLiteral("Volt"));
    }

    ctrl->LineColorEdit()->SetActiveColor(0x00FF00);
    // OnChanged is called by hand, as the colour picker would after a choice; the colour then
    // reaches the series, its record and what is published.
    ctrl->LineColorEdit()->OnChanged(ctrl->LineColorEdit());
    EXPECT_EQ(M().SeriesOf(a)->LineStyle()->Color(), 0x00FF00);
    EXPECT_EQ(M().Setting(a).LineColor, 0x00FF00);
    EXPECT_EQ(published.back().LineColor, 0x00FF00);
    EXPECT_TRUE(published.back().LineVisible);
    EXPECT_TRUE(published.back().PointVisible);
}

// The chart's data as a table for a screen reader: each cell read with its column's
// caption and unit, the same figures the table shows.
TEST_F(ControllerFixture, AScreenReaderHearsTheDataTableCellsWithTheirCaptions)
{
    const int a = Line(QStringLiteral("A"));
    Fill(a, {1, 2}, {10, 20.5});
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    TSeriesTableModel* t = ctrl->TableModel();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(ctrl->Grid());
    ASSERT_TRUE(table && table->tableInterface());
    // Column 0 holds the row number, so only the two data columns are checked, both on row 1, the
    // point (2, 20.5).
    for (int column = 1; column < 3; ++column) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(1, column);
        ASSERT_TRUE(cell) << column;
        EXPECT_EQ(cell->text(QAccessible::Name), t->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() +
                                                     QStringLiteral(": ") + t->CellText(1, column));
    }
    EXPECT_EQ(t->CellText(1, 2), QStringLiteral("20.5000"));
}

// Points deleted on the chart go from the line's data table as from the line, and
// come back to both with 撤销.
TEST_F(ControllerFixture, PointsDeletedOnTheChartLeaveTheLinesDataTable)
{
    // These ranges keep the points and the selection made below inside the drawn area.
    SetRanges(0, 10, 0, 60);
    const int a = Line(QStringLiteral("A"));
    Fill(a, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50});
    // The chart's own line manager, as its button opens it.
    frame->ShowController();
    TFrm2DChartController* own = frame->Controller();
    ASSERT_TRUE(own);
    own->BuildTree();
    own->SelectSlot(a);
    TSeriesTableModel* t = own->TableModel();
    ASSERT_EQ(t->rowCount(), 5);
    // The selection from 1.5 to 3.5 holds X = 2 and X = 3; deleting leaves 1, 4 and 5, and row 1
    // of the table becomes the point (4, 40).
    Select(1.5, 3.5);
    frame->Button(QStringLiteral("spDeletePoints"))->click();
    ASSERT_EQ(Xs(a), (std::vector<double>{1, 4, 5}));
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->CellText(1, 1), QStringLiteral("4.0000"));
    EXPECT_EQ(t->CellText(1, 2), QStringLiteral("40.0000"));
    // Undo brings back all five rows, with row 1 showing 20 again and row 4 the last point's 50.
    frame->Button(QStringLiteral("btnUndo"))->click();
    ASSERT_EQ(t->rowCount(), 5);
    EXPECT_EQ(t->CellText(1, 2), QStringLiteral("20.0000"));
    EXPECT_EQ(t->CellText(4, 2), QStringLiteral("50.0000"));
}

TEST_F(ControllerFixture, DataTableEditsTheVectorsAndExportsTabbedLines)
{
    TRecordingMessageSink sink;
    const int a = Line(QStringLiteral("A"));
    Fill(a, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50});
    ctrl->SetEditable(true);
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    TSeriesTableModel* t = ctrl->TableModel();
    ASSERT_EQ(t->rowCount(), 5);
    EXPECT_EQ(t->CellText(1, 1), QStringLiteral("2.0000"));

    // Leaving a cell with its shown text writes nothing; a non-number is refused.
    M().SeriesOf(a)->YData()->SetValue(0, 10.123456789);
    EXPECT_FALSE(t->setData(t->index(0, 2), t->CellText(0, 2), Qt::EditRole));
    EXPECT_EQ(M().SeriesOf(a)->YData()->GetValue(0), 10.123456789);
    // Text that is not a number is refused with one message and no change.
    EXPECT_FALSE(t->setData(t->index(0, 2), QStringLiteral("abc"), Qt::EditRole));
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(M().SeriesOf(a)->YData()->GetValue(0), 10.123456789);
    EXPECT_TRUE(t->setData(t->index(1, 1), QStringLiteral("2.5"), Qt::EditRole));
    EXPECT_EQ(M().SeriesOf(a)->XData()->GetValue(1), 2.5);

    // Insert at the third row: (0, 0) becomes the third point.
    ctrl->Grid()->setCurrentIndex(t->index(2, 1));
    ctrl->InsertRow();
    EXPECT_EQ(Xs(a), (std::vector<double>{1, 2.5, 0, 3, 4, 5}));
    EXPECT_EQ(t->CellText(5, 0), QStringLiteral("6"));
    ctrl->Grid()->setCurrentIndex(t->index(2, 1));
    ctrl->DeleteRow();
    EXPECT_EQ(Xs(a), (std::vector<double>{1, 2.5, 3, 4, 5}));

    // Export: TAB after every cell, CR LF.
    for (int i = 4; i >= 2; --i)
        t->DeletePoint(i);
    TScriptedSeams seams;
    QTemporaryDir dir;
    // The queued path answers the save-file prompt, so ExportGridText writes there without a
    // dialog.
    seams.files << dir.path() + QStringLiteral("/t.xls");
    ctrl->ExportGridText();
    QFile f(dir.path() + QStringLiteral("/t.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header is each column's caption with its unit; values take four decimals, so
    // 10.123456789 becomes 10.1235; a TAB ends every cell, the last one too, and each line ends in
    // CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("Time(s)\tV(V)\t\r\n1.0000\t10.1235\t\r\n2.5000\t20.0000\t\r\n"));
    // A file that cannot be written says so.
    seams.files << dir.path() + QStringLiteral("/missing/t.xls");
    ctrl->ExportGridText();
    EXPECT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown.back().kind, TMsgKind::Error);

    // Row buttons follow the editable flag.
    ctrl->SetEditable(false);
    EXPECT_FALSE(t->flags(t->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(ControllerFixture, SavedColumnKeepsFullPrecisionThroughSaveAndReload)
{
    // A workbook of its own, with default acquisition off, receives the key column T1 and then the
    // saved column.
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    TWorkBook book(nullptr, std::move(setup));
    TColumnInfo sync;
    sync.Type = kColumnTypeTemp;
    sync.Name = QStringLiteral("t");
    sync.VarName = QStringLiteral("T1");
    TColumnPtr t1 = book.AddColumn(sync, false);
    ASSERT_TRUE(t1);
    for (int r = 0; r < 4; ++r)
        t1->AddItem(TDataItem{static_cast<std::uint32_t>(1000 * r), double(r), r + 1});
    // The frame is tied to this local book so that SaveToColumn writes into it, and it is untied
    // at the end before the book goes out of scope.
    frame->SetViewAndWorkbook(nullptr, &book);
    const int a = Line(QStringLiteral("A"));
    // 1/3, 2/3 and √2 have no exact short decimal form, so the exact comparison after reload shows
    // that the full double came through the file.
    Fill(a, {0.1, 0.2, 0.3}, {1.0 / 3.0, 2.0 / 3.0, std::sqrt(2.0)});
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    TScriptedSeams seams;
    seams.onModal = [](QDialog& d) {
        auto& dialog = static_cast<TFrmSaveGridCol&>(d);
        dialog.cbbGridCols->setCurrentIndex(1);
        dialog.edtName->setText(QStringLiteral("kept"));
        dialog.edtVarName->setText(QStringLiteral("k1"));
        dialog.cklColumns->setCurrentIndex(dialog.cklColumns->findData(QStringLiteral("T1")));
        dialog.OkClick();
        return dialog.result();
    };
    ctrl->SaveToColumn();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/book.xml");
    // The book is saved and then loaded into a second workbook, so the column is read from the
    // file, not from memory.
    book.SaveToFile(path, true);
    TWorkBookSetup plain;
    plain.DefaultAcquisition = false;
    TWorkBook back(nullptr, std::move(plain));
    back.LoadFromFile(path, true);
    // The column is found under K1, the upper-case form of the var name k1 typed into the dialog.
    const TColumnPtr k1 = back.FindColumn(QStringLiteral("K1"));
    ASSERT_TRUE(k1);
    // Three rows: as many as the shorter of T1 (four) and the series (three).
    ASSERT_EQ(k1->RowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(k1->GetItem(r).Value, M().SeriesOf(a)->YData()->GetValue(r));
        EXPECT_EQ(k1->GetItem(r).TimeKey, std::uint32_t(1000 * r));
    }
    frame->SetViewAndWorkbook(nullptr, nullptr);
}

// The segment search and the integral over a selection.
TEST_F(ControllerFixture, IntegralTakesTheSegmentsOfTheSelection)
{
    const int a = Line(QStringLiteral("A"));
    std::vector<double> xs, ys;
    for (int i = 0; i <= 10; ++i) {
        xs.push_back(i);
        ys.push_back(2.0 * i);
    }
    Fill(a, xs, ys);
    // The X range reaches past the data on both sides, so selections wider than the data, or
    // beside it, can be made.
    SetRanges(-5, 15, 0, 30);
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    // The selection covers all of X = 0..10, so the integral runs from the first point, index 0,
    // to the last, index 10.
    Select(-3, 13);
    ctrl->AddIntegral();
    EXPECT_TRUE(ctrl->IntegralShown());
    EXPECT_EQ(ctrl->IntegralFirst(), 0);
    EXPECT_EQ(ctrl->IntegralLast(), 10);
    // ∫0..10 2x dx = 100, exact for the trapezoid rule on a straight line.
    EXPECT_TRUE(M().SeriesOf(a)->IntegralArea().Caption.contains(QStringLiteral("100.000")));
    ctrl->RemoveIntegral();
    // A selection beside the data, from 11 to 14, holds no point, so no integral is shown.
    Select(11, 14);
    ctrl->AddIntegral();
    EXPECT_FALSE(ctrl->IntegralShown());

    TRtRealVector v;
    for (double x : {0.0, 1.0, 2.0, 4.0})
        v.Add(x);
    // Over X = 0, 1, 2, 4 the expected indexes are those of the nearest point, with the tie at 0.5
    // going to the upper one and 3.5 to the point at 4; X outside 0..4 gives -1.
    EXPECT_EQ(TFrm2DChartController::FindSegmentIndex(v, 0.4), 0);
    EXPECT_EQ(TFrm2DChartController::FindSegmentIndex(v, 0.5), 1);
    EXPECT_EQ(TFrm2DChartController::FindSegmentIndex(v, 3.5), 3);
    EXPECT_EQ(TFrm2DChartController::FindSegmentIndex(v, 4.5), -1);
    EXPECT_EQ(TFrm2DChartController::FindSegmentIndex(v, -1), -1);
}

TEST_F(ControllerFixture, CopiesGetNamesOfTheirOwnAndRemovalRespectsTheTree)
{
    const int u = Line(QStringLiteral("U"));
    Fill(u, {0, 1, 2}, {0, 1, 4});
    ctrl->BuildTree();
    ctrl->SelectSlot(u);
    ctrl->OverlayCopy();
    const int c1 = ctrl->SelectedSlot();
    EXPECT_EQ(M().Setting(c1).Name, QStringLiteral("U_1"));
    ctrl->SelectSlot(u);
    ctrl->OverlayCopy();
    EXPECT_EQ(M().Setting(ctrl->SelectedSlot()).Name, QStringLiteral("U_2"));
    // A view series is not removable: it stays, node and all.
    ctrl->SelectSlot(u);
    ctrl->RemoveLine();
    EXPECT_TRUE(M().IsUsed(u));
    ctrl->SelectSlot(c1);
    ctrl->RemoveLine();
    EXPECT_FALSE(M().IsUsed(c1));
    // Shape counts every node, so 2 means that U and its second copy remain after the first copy
    // went.
    EXPECT_EQ(Shape(ctrl->Tree()).size(), 2);
}

// The frame's button brings the controller up beside the graph; live points reach
// the shown table.
TEST_F(ControllerFixture, FrameButtonShowsTheControllerAndLivePointsReachTheTable)
{
    const int a = Line(QStringLiteral("A"));
    QToolButton* config = frame->Button(QStringLiteral("sbConfig"));
    ASSERT_TRUE(config->isEnabled());
    // The button makes and shows the controller; a second click at the end hides it again.
    config->click();
    TFrm2DChartController* shown = frame->Controller();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    ASSERT_EQ(shown->Tree()->topLevelItemCount(), 1);
    shown->SelectSlot(a);
    // Points appended to the chart reach the shown table at once: three rows, the last with Y = 2
    // * 2 = 4.
    for (int i = 0; i < 3; ++i)
        frame->AppendPoint(a, i, i * i);
    EXPECT_EQ(shown->TableModel()->rowCount(), 3);
    EXPECT_EQ(shown->TableModel()->CellText(2, 2), QStringLiteral("4.0000"));
    // A new line adds its node to the open tree without changing the selected slot.
    Line(QStringLiteral("B"));
    EXPECT_EQ(shown->Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(shown->SelectedSlot(), a);
    config->click();
    EXPECT_FALSE(shown->isVisible());
}
