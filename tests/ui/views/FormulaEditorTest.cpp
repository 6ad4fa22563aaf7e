// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ViewTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "ui/dialogs/TFrmEquation.h"
#include "ui/dialogs/TFrmVariable.h"
#include "ui/dialogs/uDecimals.h"
#include "widgets/uTypedNumber.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace qlx;
using namespace viewtest;

namespace {

// Columns T (sensor), SPEED (formula over T) and the editor on them.
class FormulaEditor : public ::testing::Test {
protected:
    // Builds the workbook each test starts from. The sensor column T holds 1.0 and 2.0 at keys
    // 100000 and 200000. SPEED is a calculated column with formula T*3. Only then is the editor
    // made, so its table starts with exactly these two rows, as the first test asserts.
    void SetUp() override
    {
        workbook = MakeWorkBook(windows);
        AddColumn(*workbook, QStringLiteral("T"), {{100000, 1.0}, {200000, 2.0}});
        AddColumn(*workbook, QStringLiteral("SPEED"), {}, kColumnTypeCalculated, QStringLiteral("T*3"));
        // Without this recalculation SPEED would hold no rows. A formula over it, such as 2*SPEED,
        // would then have nothing to compute from: row 1 gives 2*(2.0*3) = 12 only once SPEED
        // holds 3 and 6.
        workbook->Columns().RecalculateAll();
        // The editor keeps a reference to the workbook, which is why `editor` is declared after
        // `workbook` and so destroyed before it.
        editor = std::make_unique<TFrmEquation>(*workbook);
    }
    // Sets the type box first, then variable name, caption and formula. `kind` is an index into
    // the type box, passed as FormulaKind, SequenceKind or EditedKind. The sequence test checks
    // which panel is visible right after this call.
    void Fill(int kind, const QString& var, const QString& name, const QString& formula)
    {
        editor->TypeBox()->setCurrentIndex(kind);
        editor->VarNameEdit()->setText(var);
        editor->NameEdit()->setText(name);
        editor->FormulaEdit()->setText(formula);
    }
    // Walks column 0 of the editor's row model and makes each row whose text equals `varName`
    // current. The match is exact, so callers pass names upper-cased as the table shows them. With
    // no match the selection is left as it was; with several, the last one wins.
    void SelectRow(const QString& varName)
    {
        for (int row = 0; row < editor->Rows()->rowCount(); ++row) {
            if (editor->Rows()->item(row, 0)->text() == varName)
                editor->Table()->setCurrentIndex(editor->Rows()->index(row, 0));
        }
    }

    // Members are destroyed in reverse order: editor, then workbook, then windows, and this scope
    // last. The globals it sets up therefore outlive everything that uses them.
    TGlobalsScope scope;
    RealWindows windows;
    std::unique_ptr<TWorkBook> workbook;
    std::unique_ptr<TFrmEquation> editor;
};

} // namespace

// The variable " dbl " is trimmed and upper-cased to DBL. Variable names inside the formula are
// upper-cased too ("2*speed" becomes "2*SPEED"), and the new column is computed as soon as it is
// added.
TEST_F(FormulaEditor, AFormulaIsStoredUpperCaseAndComputedAtOnce)
{
    ASSERT_EQ(editor->Rows()->rowCount(), 2);
    Fill(TFrmEquation::FormulaKind, QStringLiteral(" dbl "), QStringLiteral("二倍"), QStringLiteral("2*speed"));
    // Index 2 of the decimals box means two decimals, which is why the stored format is "0.00".
    editor->DecimalsBox()->setCurrentIndex(2);
    // The sink records every message shown while it lives, so an empty record means the add raised
    // no warning or error.
    TRecordingMessageSink sink;
    ASSERT_TRUE(editor->AddColumn());
    EXPECT_TRUE(sink.shown.isEmpty());
    const TColumnPtr added = workbook->FindColumn(QStringLiteral("DBL"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Formula(), QStringLiteral("2*SPEED"));
    EXPECT_EQ(added->Info().FormatStr, QStringLiteral("0.00"));
    EXPECT_EQ(added->Info().CollectOrder, 1);
    ASSERT_EQ(added->RowCount(), 2);
    // Row 1 is key 200000: T = 2.0, SPEED = 6.0, so DBL = 12.0.
    EXPECT_DOUBLE_EQ(added->GetItem(1).Value, 12.0);
    // The editor's table gains the new column at once, and the variable field is emptied for the
    // next entry.
    EXPECT_EQ(editor->Rows()->rowCount(), 3);
    EXPECT_TRUE(editor->VarNameEdit()->text().isEmpty());
}

// The begin and update texts lose their surrounding spaces but keep their digits as typed. " 0.50"
// and "1.00 " therefore go into the formula as 0.50 and 1.00, not as re-formatted numbers.
TEST_F(FormulaEditor, ASequenceCountsAlongItsSyncVariableWithTheTextsAsTyped)
{
    Fill(TFrmEquation::SequenceKind, QStringLiteral("n"), QStringLiteral("序号"), QString());
    editor->SyncBox()->setCurrentText(QStringLiteral("T"));
    editor->BeginEdit()->setText(QStringLiteral(" 0.50"));
    editor->UpdateEdit()->setText(QStringLiteral("1.00 "));
    // The editor is never shown, so plain isVisible would be false for every panel. isVisibleTo
    // asks whether the panel would show once the editor does.
    EXPECT_TRUE(editor->IncreasePanel()->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->FormulaPanel()->isVisibleTo(editor.get()));
    TRecordingMessageSink sink;
    // On failure the first shown message is printed, so the reason for the refusal appears in the
    // test output.
    ASSERT_TRUE(editor->AddColumn()) << (sink.shown.isEmpty() ? "" : sink.shown[0].text.toStdString());
    EXPECT_EQ(workbook->FindColumn(QStringLiteral("N"))->Formula(), QStringLiteral("inc(count@T,0.50,1.00)"));
}

// The sequence's numbers go into a formula whose arguments are split by commas: a
// decimal comma is the same number with a point, a text that is no number is refused
// with its field marked, never split into other arguments.
TEST_F(FormulaEditor, ASequencesNumbersTypedWithADecimalCommaAreReadAsTyped)
{
    // One sequence input pair and the formula expected from it.
    struct Case {
        const char* begin;
        const char* update;
        const char* formula; // empty: refused, nothing added
    };
    // "0,5" and "1,25" become 0.5 and 1.25, and "-2,0" keeps its digit as -2.0. "1,2,3" is refused
    // because it is not one number, which keeps its commas from turning into extra formula
    // arguments; "x" is refused as no number at all.
    const Case cases[] = {
        {"0,5", "1,25", "inc(count@T,0.5,1.25)"},
        {"-2,0", "0.5", "inc(count@T,-2.0,0.5)"},
        {"1,2,3", "1", ""},
        {"0,5", "x", ""},
    };
    // Counts accepted cases. Variable names S1, S2, … are taken from it, so each accepted column
    // gets a new name, while a refused case leaves the count alone and the next case reuses the
    // name.
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin + std::string(" / ") + c.update);
        const QString var = QStringLiteral("S%1").arg(added + 1);
        Fill(TFrmEquation::SequenceKind, var, QStringLiteral("序号"), QString());
        editor->SyncBox()->setCurrentText(QStringLiteral("T"));
        editor->BeginEdit()->setText(QString::fromUtf8(c.begin));
        editor->UpdateEdit()->setText(QString::fromUtf8(c.update));
        TRecordingMessageSink sink;
        // An empty expected formula marks a case that must be refused.
        const bool refused = *c.formula == 0;
        EXPECT_EQ(editor->AddColumn(), !refused);
        if (refused) {
            ASSERT_EQ(sink.shown.size(), 1);
            EXPECT_EQ(sink.shown[0].text, LangTexts().UNumber_Unreadable);
            EXPECT_FALSE(workbook->FindColumn(var));
            // Either field may hold the bad text: the third case's begin text is unreadable, the
            // fourth case's update text.
            EXPECT_TRUE(IsMarkedRefused(*editor->BeginEdit()) || IsMarkedRefused(*editor->UpdateEdit()));
            // Skipping the increment keeps the refused name free for the next case.
            continue;
        }
        ++added;
        ASSERT_TRUE(workbook->FindColumn(var));
        EXPECT_EQ(workbook->FindColumn(var)->Formula(), QString::fromUtf8(c.formula));
    }
}

// An edited column is a calculated column whose sync variable is EDITED and whose formula stays
// empty. An empty formula field is accepted for this kind, while for FormulaKind it is refused.
TEST_F(FormulaEditor, AnEditedColumnNeedsNoFormula)
{
    Fill(TFrmEquation::EditedKind, QStringLiteral("m"), QStringLiteral("质量"), QString());
    ASSERT_TRUE(editor->AddColumn());
    const TColumnInfo info = workbook->FindColumn(QStringLiteral("M"))->Info();
    EXPECT_EQ(info.Type, kColumnTypeCalculated);
    EXPECT_EQ(info.SyncVarName, QStringLiteral("EDITED"));
    EXPECT_TRUE(info.Formula.isEmpty());
}

// One input that must be refused, the message box kind expected and its exact text. `name` becomes
// the test's name.
struct Refusal {
    const char* name;
    int kind;
    const char* var;
    const char* caption;
    const char* formula;
    TMsgKind box;
    QString text; // exact
};

// Combines the editor setup with a parameter, so each refusal starts from the same two-column
// workbook.
class FormulaEditorRefusals : public FormulaEditor, public ::testing::WithParamInterface<Refusal> { };

// Several checks may fail for one input, yet exactly one message must appear, and the workbook
// must still hold only T and SPEED.
TEST_P(FormulaEditorRefusals, TheFirstCheckInOrderSpeaksAndNothingIsAdded)
{
    const Refusal& r = GetParam();
    Fill(r.kind, QString::fromUtf8(r.var), QString::fromUtf8(r.caption), QString::fromUtf8(r.formula));
    TRecordingMessageSink sink;
    EXPECT_FALSE(editor->AddColumn());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, r.box);
    EXPECT_EQ(sink.shown[0].text, r.text);
    EXPECT_EQ(workbook->Columns().ColumnCount(), 2);
}

// Each case fails the check named and would also fail a later one, which pins the order.
// "NameFirst" has the all-digit variable "12" but an empty caption, and the caption speaks.
// "NumberBeforeFormulaCheck" has an unknown x in its formula, but the all-digit name is reported
// first. "ExistingInAnyCase" shows that "speed" clashes with SPEED. The first three are warnings;
// the rest are errors.
INSTANTIATE_TEST_SUITE_P(
    InOrder, FormulaEditorRefusals,
    ::testing::Values(Refusal{"NameFirst", TFrmEquation::FormulaKind, "12", "", "", TMsgKind::Warning,
                              LangTexts().UFuncEdit_InputName},
                      Refusal{"VariableSecond", TFrmEquation::FormulaKind, "", "n", "", TMsgKind::Warning,
                              LangTexts().UFuncEdit_InputVarName},
                      Refusal{"FormulaThird", TFrmEquation::FormulaKind, "12", "n", " ", TMsgKind::Warning,
                              LangTexts().UFuncEdit_InputFormula},
                      Refusal{"NumberBeforeFormulaCheck", TFrmEquation::FormulaKind, "12", "n", "x+1", TMsgKind::Error,
                              LangTexts().UVarNameNotAllNumber},
                      Refusal{"NameFormulasCannotRead", TFrmEquation::FormulaKind, "a-b", "n", "T", TMsgKind::Error,
                              VarNameRuleText()},
                      Refusal{"UnknownVariable", TFrmEquation::FormulaKind, "v", "n", "x+1", TMsgKind::Error,
                              LangTexts().UFuncEdit_FormulaError + QStringLiteral("x:variable not exist.")},
                      Refusal{"ExistingInAnyCase", TFrmEquation::FormulaKind, "speed", "n", "T", TMsgKind::Error,
                              LangTexts().UFuncEdit_VarExist}),
    [](const auto& info) { return std::string(info.param.name); });

// T is a sensor row, so its delete button is disabled and DeleteCurrent refuses. M is then read by
// W's formula m*9.8, so deleting M must be refused with a warning while the table keeps its four
// rows (T, SPEED, M, W). W itself, read by nothing, can be deleted.
TEST_F(FormulaEditor, DeleteIsRefusedForAVariableAFormulaReadsAndForSensorRows)
{
    SelectRow(QStringLiteral("T"));
    EXPECT_FALSE(editor->DeleteButton()->isEnabled());
    EXPECT_FALSE(editor->DeleteCurrent());
    Fill(TFrmEquation::EditedKind, QStringLiteral("m"), QStringLiteral("m"), QString());
    ASSERT_TRUE(editor->AddColumn());
    Fill(TFrmEquation::FormulaKind, QStringLiteral("w"), QStringLiteral("w"), QStringLiteral("m*9.8"));
    ASSERT_TRUE(editor->AddColumn());
    SelectRow(QStringLiteral("M"));
    EXPECT_TRUE(editor->DeleteButton()->isEnabled());
    TRecordingMessageSink sink;
    EXPECT_FALSE(editor->DeleteCurrent());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::Warning);
    // The warning names the reading column with its stored formula first and ends with the fixed
    // refusal text.
    EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("W(M*9.8)")));
    EXPECT_TRUE(sink.shown[0].text.endsWith(LangTexts().UVarNameNotbeDeleted));
    EXPECT_EQ(editor->Rows()->rowCount(), 4);
    SelectRow(QStringLiteral("W"));
    EXPECT_TRUE(editor->DeleteCurrent());
    EXPECT_FALSE(workbook->ColumnExists(QStringLiteral("W")));
    EXPECT_EQ(editor->Rows()->rowCount(), 3);
}

// The fourth Setup argument, "0.00", bounds the decimals offered: 0, 1 and 2, the last shown as "2
// (0.00)". The fifth, "0.0", picks the current entry, index 1. While the choice is untouched,
// Format returns that text as given; picking index 0 gives "0".
TEST(VariableDialog, OffersDecimalsUpToTheReferenceAndKeepsAnUnchangedFormat)
{
    TGlobalsScope scope;
    TFrmVariable dialog;
    dialog.Setup(QStringLiteral("T"), QStringLiteral("温度"), QStringLiteral("℃"), QStringLiteral("0.00"),
                 QStringLiteral("0.0"));
    ASSERT_EQ(dialog.DecimalsBox()->count(), 3);
    EXPECT_EQ(dialog.DecimalsBox()->itemText(2), QStringLiteral("2 (0.00)"));
    EXPECT_EQ(dialog.DecimalsBox()->currentIndex(), 1);
    EXPECT_FALSE(dialog.VarNameEdit()->isEnabled());
    EXPECT_EQ(dialog.Format(), QStringLiteral("0.0"));
    dialog.DecimalsBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.Format(), QStringLiteral("0"));

    TRecordingMessageSink sink;
    dialog.NameEdit()->setText(QStringLiteral("  "));
    // A caption of spaces only is refused. The dialog does not count as accepted, and only the
    // input-name message is shown.
    dialog.accept();
    EXPECT_FALSE(dialog.Accepted());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, LangTexts().UFuncEdit_InputName);
}

// A column loaded from a file has a three-decimal format and no second format. The edit dialog
// must then offer four entries (0 to 3) with three preselected, and renaming the column must not
// change its format.
TEST_F(FormulaEditor, AnEditedSensorColumnFromAFileKeepsItsDecimals)
{
    // Read from a file: no sensor format.
    const TColumnPtr sensor = workbook->FindColumn(QStringLiteral("T"));
    TColumnInfo info = sensor->Info();
    info.FormatStr = QStringLiteral("0.000");
    info.FormatStr2.clear();
    sensor->SetInfo(info);
    // While this object lives, `answer` runs in place of each modal dialog, and its return value
    // stands for the dialog's result.
    AnsweringDialogs dialogs;
    dialogs.answer = [](QDialog& dialog) {
        auto& variable = dynamic_cast<TFrmVariable&>(dialog);
        EXPECT_EQ(variable.DecimalsBox()->count(), 4);
        EXPECT_EQ(variable.DecimalsBox()->currentText(), QStringLiteral("3 (0.000)"));
        variable.NameEdit()->setText(QStringLiteral("新名"));
        variable.accept();
        return int(QDialog::Accepted);
    };
    SelectRow(QStringLiteral("T"));
    editor->EditCurrent();
    EXPECT_EQ(sensor->Name(), QStringLiteral("新名"));
    EXPECT_EQ(sensor->GetFormatStr(), QStringLiteral("0.000"));
}

// Renaming SPEED alone leaves the table untouched: row 1 still shows its old text after Refresh.
// Adding column X changes the count, so the next Refresh rebuilds the table, which then shows
// three rows and the new name "v".
TEST_F(FormulaEditor, TheTableIsRebuiltOnlyWhenTheNumberOfColumnsChanges)
{
    // The info passed in sets only Name. The later check shows that this name is what the rebuilt
    // table lists.
    workbook->FindColumn(QStringLiteral("SPEED"))->UpdateFrom([] {
        TColumnInfo info;
        info.Name = QStringLiteral("v");
        return info;
    }());
    editor->Refresh();
    EXPECT_EQ(editor->Rows()->item(1, 1)->text(), QStringLiteral("NameSPEED"));
    AddColumn(*workbook, QStringLiteral("X"));
    editor->Refresh();
    EXPECT_EQ(editor->Rows()->rowCount(), 3);
    EXPECT_EQ(editor->Rows()->item(1, 1)->text(), QStringLiteral("v"));
}

// A column just added is announced (the open tables show it) and selected, and the
// plot button draws it straight away; without a plotter there is no such button.
TEST_F(FormulaEditor, ANewColumnIsAnnouncedAndPlottedAtOnce)
{
    // With no plotter set, the plot button stays hidden.
    EXPECT_TRUE(editor->PlotButton()->isHidden());
    QStringList announced, plotted;
    // Receives the variable name as stored, upper-cased.
    editor->OnColumnAdded = [&](const QString& var) { announced << var; };
    editor->SetPlotter([&](const QString& var) {
        plotted << var;
        return true;
    });
    EXPECT_FALSE(editor->PlotButton()->isHidden());
    Fill(TFrmEquation::FormulaKind, QStringLiteral("dbl"), QStringLiteral("二倍"), QStringLiteral("2*T"));
    ASSERT_TRUE(editor->AddColumn());
    EXPECT_EQ(announced, QStringList{QStringLiteral("DBL")});
    // After the add, the plot button is enabled, and clicking it must plot DBL, the column just
    // added.
    ASSERT_TRUE(editor->PlotButton()->isEnabled());
    editor->PlotButton()->click();
    EXPECT_EQ(plotted, QStringList{QStringLiteral("DBL")});
    SelectRow(QStringLiteral("T"));
    // PlotCurrent plots the selected row's variable and returns what the plotter returned, here
    // true.
    EXPECT_TRUE(editor->PlotCurrent());
    EXPECT_EQ(plotted.last(), QStringLiteral("T"));
}
