// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The small chart dialogs: their checks, messages and the may-close rule.

#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "chartview/dialogs/TFrmLineList.h"
#include "chartview/dialogs/TFrmMarkerEditor.h"
#include "chartview/dialogs/TFrmSaveGridCol.h"
#include "chartview/dialogs/TFrmXYRange.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/uTypedNumber.h"

using namespace qlx;

namespace {

struct RangeCase {
    const char* name;
    double x0, x1, y0, y1;
    const char* warning; // empty: closes with OK
    // gtest prints the case by its name.
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class AxisRangeDialog : public ::testing::TestWithParam<RangeCase> { };

// SetRanges takes the Y pair first, then X, while the case lists X first. Messages land in
// sink.shown.
TEST_P(AxisRangeDialog, ChecksEachPair)
{
    TRecordingMessageSink sink;
    TFrmXYRange dialog;
    dialog.SetRanges(GetParam().y0, GetParam().y1, GetParam().x0, GetParam().x1);
    dialog.show();
    dialog.OkClick();
    const QString warning = QString::fromUtf8(GetParam().warning);
    if (warning.isEmpty()) {
        EXPECT_TRUE(sink.shown.isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
        ASSERT_EQ(sink.shown.size(), 1);
        EXPECT_EQ(sink.shown[0].text, warning);
        // A refused limit keeps the dialog open after OK.
        EXPECT_TRUE(dialog.isVisible());
        // Giving up needs no valid limits: Escape closes it as Cancel does.
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// Equal limits are refused, so max must be strictly above min. When both pairs are wrong, only the
// X message is shown. Y is checked when X passes.
INSTANTIATE_TEST_SUITE_P(Limits, AxisRangeDialog,
                         ::testing::Values(RangeCase{"good", 0, 1, 0, 1, ""},
                                           RangeCase{"x_equal", 1, 1, 0, 1, "X 轴最大值 必须大于 X 轴最小值。"},
                                           RangeCase{"both_wrong_x_first", 2, 1, 2, 1,
                                                     "X 轴最大值 必须大于 X 轴最小值。"},
                                           RangeCase{"y_wrong", 0, 1, 3, 1, "Y 轴最大值 必须大于 Y 轴最小值。"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A limit typed in either decimal separator is that number; a text that is no number
// keeps the dialog open with its field marked, never becomes another number ("12,5"
// read with "," as a thousands separator is 125).
struct TypedLimitCase {
    const char* name;
    const char* typed;
    double value; // NaN: refused
    // gtest prints the case by its name.
    friend void PrintTo(const TypedLimitCase& c, std::ostream* os) { *os << c.name; }
};

class AxisRangeTypedLimit : public ::testing::TestWithParam<TypedLimitCase> { };

TEST_P(AxisRangeTypedLimit, IsReadInEitherSeparatorOrRefused)
{
    TRecordingMessageSink sink;
    TFrmXYRange dialog;
    // X runs from -5 to 10, so any accepted typed max of 12.5 still lies above the min and passes
    // the range check.
    dialog.SetRanges(0, 10, -5, 10);
    dialog.show();
    dialog.xmax->setText(QString::fromUtf8(GetParam().typed));
    dialog.OkClick();
    if (std::isnan(GetParam().value)) {
        ASSERT_EQ(sink.shown.size(), 1);
        // Only the field holding the unreadable text is marked. The other limit stays unmarked.
        EXPECT_EQ(sink.shown[0].text, LangTexts().UNumber_Unreadable);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(IsMarkedRefused(*dialog.xmax));
        EXPECT_FALSE(IsMarkedRefused(*dialog.xmin));
        dialog.xmax->setText(QStringLiteral("7"));
        dialog.OkClick();
        EXPECT_FALSE(IsMarkedRefused(*dialog.xmax)) << "the mark goes once the text reads";
    } else {
        EXPECT_TRUE(sink.shown.isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog.xmax->value(), GetParam().value);
    }
}

// The first three cases read as 12.5, with a comma or a point as separator, and with blanks and an
// exponent. Text mixing two separators, words and empty text are refused.
INSTANTIATE_TEST_SUITE_P(Texts, AxisRangeTypedLimit,
                         ::testing::Values(TypedLimitCase{"decimal_comma", "12,5", 12.5},
                                           TypedLimitCase{"decimal_point", "12.5", 12.5},
                                           TypedLimitCase{"blanks_and_exponent", " 1,25e1 ", 12.5},
                                           TypedLimitCase{"two_commas", "1,250,5", std::nan("")},
                                           TypedLimitCase{"thousands_and_point", "1,250.5", std::nan("")},
                                           TypedLimitCase{"words", "zwölf", std::nan("")},
                                           TypedLimitCase{"empty", "", std::nan("")}),
                         [](const auto& info) { return std::string(info.param.name); });

// The checks run in a fixed order, and each OK shows only the first failing one: a column chosen,
// a variable name that is unused, a name, then a sync variable. " u1 " collides with U1, so the
// name check ignores blanks and case. The fifth OK adds no message and accepts.
TEST(SaveGridColDialog, FirstFailingCheckSpeaks)
{
    TWorkBook workbook(nullptr);
    TColumnInfo info;
    info.Type = kColumnTypeTemp;
    info.Name = QStringLiteral("电压");
    info.VarName = QStringLiteral("U1");
    workbook.AddColumn(info, false);
    TFrmSaveGridCol dialog(&workbook);
    TRecordingMessageSink sink;
    dialog.OkClick();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.last().text, QStringLiteral("请选择一个需保存的数据列。"));
    dialog.cbbGridCols->addItem(QStringLiteral("Y"));
    dialog.cbbGridCols->setCurrentIndex(0);
    dialog.edtVarName->setText(QStringLiteral(" u1 "));
    dialog.OkClick();
    EXPECT_EQ(sink.shown.last().text, QStringLiteral("变量名已经存在了。"));
    dialog.edtVarName->setText(QStringLiteral("V2"));
    dialog.OkClick();
    EXPECT_EQ(sink.shown.last().text, QStringLiteral("请输入名称。"));
    dialog.edtName->setText(QStringLiteral("新列"));
    dialog.OkClick();
    EXPECT_EQ(sink.shown.last().text, QStringLiteral("请选择同步变量。"));
    dialog.cklColumns->addItem(QStringLiteral("电压(U1)"));
    dialog.cklColumns->setCurrentIndex(0);
    dialog.OkClick();
    EXPECT_EQ(sink.shown.size(), 4);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// OK with no line ticked warns and keeps the dialog open. Ticking the second line closes it, and
// CheckedValues returns that line's value, 7.
TEST(LineListDialog, StaysOpenUntilALineIsTicked)
{
    TRecordingMessageSink sink;
    TFrmLineList dialog;
    dialog.AddLine(QStringLiteral("A"), 3);
    dialog.AddLine(QStringLiteral("B"), 7);
    dialog.show();
    dialog.OkClick();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("请至少选择一条曲线。"));
    dialog.lbLines->item(1)->setCheckState(Qt::Checked);
    dialog.OkClick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.CheckedValues(), QList<int>{7});
}

// Each style button toggles only its own style. Button 1 clicked twice ends not bold, and button 2
// clicked once makes the caption italic. 30 typed characters are cut to 20. Language index 0
// starts with the first font checked.
TEST(MarkerEditor, StylesToggleAloneAndTheTextIsShort)
{
    TFrmMarkerEditor editor;
    editor.RzToolButton1->click();
    editor.RzToolButton2->click();
    editor.RzToolButton1->click();
    EXPECT_FALSE(editor.edtCaption->font().bold());
    EXPECT_TRUE(editor.edtCaption->font().italic());
    editor.edtCaption->setText(QString(30, QLatin1Char('x')));
    EXPECT_EQ(editor.edtCaption->text().size(), 20);
    EXPECT_EQ(editor.RzFontComboBox1->currentText(), QStringLiteral("宋体"));
}

TEST(MarkerEditor, OtherLanguagesStartWithTahoma)
{
    // The language change is made inside a TGlobalsScope.
    TGlobalsScope scope;
    Globals().LanguageIndex = 1;
    TFrmMarkerEditor editor;
    EXPECT_EQ(editor.RzFontComboBox1->currentText(), QStringLiteral("Tahoma"));
}

} // namespace

namespace {

// Limits set without typing read back as the exact doubles given, not a rounded text. Once a field
// is typed into, value() reads the new text.
TEST(AxisRangeDialogExact, UntouchedLimitsKeepTheirDigits)
{
    TRecordingMessageSink sink;
    TFrmXYRange dialog;
    dialog.SetRanges(0.0011, 0.0014, 0.00002, 0.00003);
    dialog.OkClick();
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_DOUBLE_EQ(dialog.xmin->value(), 0.00002);
    EXPECT_DOUBLE_EQ(dialog.ymax->value(), 0.0014);
    dialog.xmax->setText(QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(dialog.xmax->value(), 2.5);
}

} // namespace

#include "chartview/dialogs/TFrm2DLineAdd.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TView.h"

#include <QCheckBox>
#include <QTableWidget>

namespace {

// The fixture has two temp columns, V and W, and one 2D view named "Chart". The editor is handed
// that view under a display name.
class LineEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* var : {"V", "W"}) {
            TColumnInfo info;
            info.Type = kColumnTypeTemp;
            info.Name = QStringLiteral("列") + QLatin1String(var);
            info.VarName = QLatin1String(var);
            workbook.AddColumn(info, false);
        }
        std::unique_ptr<TView> v = workbook.NewView();
        v->Name = QStringLiteral("Chart");
        v->Type = QStringLiteral("2D");
        view = workbook.AddView(std::move(v));
        editor = std::make_unique<TFrm2DLineAdd>(&workbook);
        editor->SetViews({{QStringLiteral("视图1"), view}});
    }
    // Finds a line of the view by name. The result is null when no line has that name or the line
    // is not a T2DSerie.
    T2DSerie* Line(const QString& name)
    {
        std::vector<std::pair<QString, TBaseSerie*>> lines;
        workbook.GetSeriesOfView(view->Name, lines);
        for (const auto& [n, s] : lines)
            if (n == name)
                return dynamic_cast<T2DSerie*>(s);
        return nullptr;
    }
    // globals is declared first, so it is destroyed last, after the editor and the workbook.
    TGlobalsScope globals;
    TWorkBook workbook{nullptr};
    TView* view = nullptr;
    std::unique_ptr<TFrm2DLineAdd> editor;
};

// The suggested name joins the X choice, the Y column's name and a counter from 1. X index 0 binds
// "timestamp@V", keyed to the Y variable, and index 1 binds "count@W". The duplicate check ignores
// surrounding blanks. With two lines added, the next suggestion is numbered 3. Deleting grid row 0
// removes the first line.
TEST_F(LineEditor, TimeAndIndexBindTheirKeysAndNamesAreUnique)
{
    TRecordingMessageSink sink;
    // Lines are counted from 1.
    EXPECT_EQ(editor->EdtName->text(), QStringLiteral("图线1"));
    editor->cbx->setCurrentIndex(0); // 时间
    editor->cby->setCurrentIndex(0); // V
    editor->SuggestName();
    EXPECT_EQ(editor->EdtName->text(), QStringLiteral("时间-列V1"));
    editor->AddClick();
    T2DSerie* first = Line(QStringLiteral("时间-列V1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->XDataColumn, QStringLiteral("timestamp@V"));
    EXPECT_EQ(first->YDataColumn, QStringLiteral("V"));
    EXPECT_EQ(editor->RzDBGrid1->rowCount(), 1);

    editor->EdtName->setText(QStringLiteral(" 时间-列V1 "));
    editor->cbx->setCurrentIndex(1);
    editor->cby->setCurrentIndex(1);
    editor->AddClick();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("图线名称已经存在。请重新输入。"));
    editor->EdtName->setText(QStringLiteral("n"));
    editor->cbx->setCurrentIndex(1); // 序号
    editor->cby->setCurrentIndex(1);
    editor->AddClick();
    ASSERT_NE(Line(QStringLiteral("n")), nullptr);
    EXPECT_EQ(Line(QStringLiteral("n"))->XDataColumn, QStringLiteral("count@W"));
    EXPECT_EQ(editor->EdtName->text(), QStringLiteral("图线3"));

    editor->RzDBGrid1->setCurrentCell(0, 0);
    editor->DeleteClick();
    EXPECT_EQ(Line(QStringLiteral("时间-列V1")), nullptr);
    EXPECT_EQ(editor->RzDBGrid1->rowCount(), 1);
}

// Each OK shows the first missing choice, in this order: name, X data, Y data. Unticking both line
// and point still leaves one of them on.
TEST_F(LineEditor, EmptyChoicesWarnInOrderAndSwitchesKeepOneOn)
{
    TRecordingMessageSink sink;
    editor->EdtName->clear();
    editor->AddClick();
    editor->EdtName->setText(QStringLiteral("a"));
    editor->AddClick();
    editor->cbx->setCurrentIndex(0);
    editor->AddClick();
    ASSERT_EQ(sink.shown.size(), 3);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("请输入图线名称。"));
    EXPECT_EQ(sink.shown[1].text, QStringLiteral("请选择X轴数据。"));
    EXPECT_EQ(sink.shown[2].text, QStringLiteral("请选择Y轴数据。"));
    editor->ckLine->setChecked(false);
    editor->ckPoint->setChecked(false);
    EXPECT_TRUE(editor->ckLine->isChecked() || editor->ckPoint->isChecked());
}

} // namespace
