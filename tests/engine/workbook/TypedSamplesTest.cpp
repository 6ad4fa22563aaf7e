// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Samples with a typed value: the value's column, the chart lines drawn against it,
// values put beside their samples in time order, and the mode saved and reopened.

#include "WorkbookTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TTypedSamples.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qlx;
using namespace qlxtest;

namespace {

// A one-hour period means the workbook's threads never tick during these tests, so every effect
// comes from direct calls.
constexpr std::chrono::milliseconds kNeverTicks{std::chrono::hours(1)};

QString xKeyOf(TWorkBook& w, const QString& view, const QString& name)
{
    TView* v = w.FindView(view);
    std::lock_guard guard(v->Lock());
    const auto* serie = dynamic_cast<const T2DSerie*>(v->Series().FindByName(name));
    return serie ? serie->XDataColumn : QStringLiteral("<none>");
}

// Rows are reduced to (TimeKey, Value) pairs so that a whole column can be compared with an
// expected vector in one EXPECT_EQ.
std::vector<std::pair<std::uint32_t, double>> rowsOf(const TColumnPtr& column)
{
    std::vector<std::pair<std::uint32_t, double>> out;
    for (const TDataItem& row : column->ReadRows(0, true))
        out.emplace_back(row.TimeKey, row.Value);
    return out;
}

// A sensor column "P" with three samples, the line "p(t)" of chart "C" over time,
// "p(n)" over the row number and "p over q" over another value.
class TypedSamplesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // P and Q have samples at the same three times: 1000, 5000 and 9000.
        AddColumn(*workbook, "P", {{1000, 101.0}, {5000, 99.5}, {9000, 98.0}});
        AddColumn(*workbook, "Q", {{1000, 1.0}, {5000, 2.0}, {9000, 3.0}});
        AddView(*workbook, "C", "2D");
        // The x keys are "timestamp@P" for time, "count@P" for row number and "Q" for another
        // value. The tests expect only the first two to move to the typed column.
        workbook->AddLine("C", "p(t)", InitLineInfo(), "timestamp@P", "P");
        workbook->AddLine("C", "p(n)", InitLineInfo(), "count@P", "P");
        workbook->AddLine("C", "p over q", InitLineInfo(), "Q", "P");
    }

    TGlobalsScope scope;
    // No layout form and no window factory are given, so the views have no windows.
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
};

} // namespace

TEST_F(TypedSamplesTest, LinesAgainstTimeOrRowNumberAreDrawnAgainstTheTypedValues)
{
    // The returned variable name is trimmed: " V " becomes "V".
    const QString varName = workbook->BeginTypedSampling(QStringLiteral(" V "), QStringLiteral("mL"));
    ASSERT_EQ(varName, QStringLiteral("V"));
    const TColumnPtr column = workbook->TypedColumn();
    ASSERT_TRUE(column);
    EXPECT_EQ(column->Name(), QStringLiteral("V"));
    EXPECT_EQ(column->UnitLocal(), QStringLiteral("mL"));
    EXPECT_FALSE(column->SyncVarName().isEmpty()) << "typed into the table like any user variable";
    EXPECT_TRUE(workbook->TypedSamples().Active());
    // Lines drawn over time or over row number switch their x to the typed column's variable name.
    EXPECT_EQ(xKeyOf(*workbook, "C", "p(t)"), QStringLiteral("V"));
    EXPECT_EQ(xKeyOf(*workbook, "C", "p(n)"), QStringLiteral("V"));
    EXPECT_EQ(xKeyOf(*workbook, "C", "p over q"), QStringLiteral("Q")) << "a chosen x stays";

    // Set up again: the same column, renamed; nothing is drawn twice.
    EXPECT_EQ(workbook->BeginTypedSampling(QStringLiteral("L"), QStringLiteral("cm")), varName);
    // The same column object now reports the new name and unit, so the second call reused it
    // rather than adding another column.
    EXPECT_EQ(column->Name(), QStringLiteral("L"));
    EXPECT_EQ(column->UnitLocal(), QStringLiteral("cm"));
    TView* view = workbook->FindView("C");
    std::lock_guard guard(view->Lock());
    // Three series, as after SetUp: beginning again did not add lines.
    EXPECT_EQ(view->Series().Items().size(), 3u);
}

// typed is the name given to BeginTypedSampling, taken is a column to add first (empty for none),
// and expected is the variable name the test expects back.
struct TNameCase {
    const char* typed;
    const char* taken;
    const char* expected;
};

class TypedNameTest : public TypedSamplesTest, public ::testing::WithParamInterface<TNameCase> { };

TEST_P(TypedNameTest, TheColumnGetsAVariableNameAFormulaCanRead)
{
    // An empty taken string adds no column.
    if (*GetParam().taken)
        AddColumn(*workbook, QString::fromUtf8(GetParam().taken));
    EXPECT_EQ(workbook->BeginTypedSampling(QString::fromUtf8(GetParam().typed), QString()),
              QString::fromUtf8(GetParam().expected));
}

// The expected cases: "mL" is upper-cased to "ML"; a name without ASCII letters gets "TYPED"; the
// leading digit of "2x" is dropped; spaces go ("d 1" gives "D1"); and a name already used, either
// P from SetUp or V added here, gets the suffix "_2".
INSTANTIATE_TEST_SUITE_P(Names, TypedNameTest,
                         ::testing::Values(TNameCase{"mL", "", "ML"}, TNameCase{"体积", "", "TYPED"},
                                           TNameCase{"2x", "", "X"}, TNameCase{"P", "", "P_2"},
                                           TNameCase{"V", "V", "V_2"}, TNameCase{"d 1", "", "D1"}));

TEST_F(TypedSamplesTest, ALineNamedAfterTimeIsNamedAfterTheTypedValue)
{
    // The line's name starts with the localized time text. The test expects that prefix to be
    // replaced by the typed name, giving "V-Name P1".
    const QString timed = LangTexts().U2dSerieADD_Time + QStringLiteral("-Name P1");
    workbook->AddLine("C", timed, InitLineInfo(), "timestamp@P", "P");
    workbook->BeginTypedSampling(QStringLiteral("V"), QStringLiteral("mL"));
    EXPECT_EQ(xKeyOf(*workbook, "C", timed), QStringLiteral("<none>"));
    EXPECT_EQ(xKeyOf(*workbook, "C", QStringLiteral("V-Name P1")), QStringLiteral("V"));
}

TEST_F(TypedSamplesTest, TurnedOffTheLinesGoBackToTime)
{
    const QString timed = LangTexts().U2dSerieADD_Time + QStringLiteral("-Name P1");
    workbook->AddLine("C", timed, InitLineInfo(), "timestamp@P", "P");
    workbook->BeginTypedSampling(QStringLiteral("V"), QStringLiteral("mL"));
    // Ending the mode restores the time x keys and the original line names; a line over another
    // value keeps "Q".
    workbook->EndTypedSampling();
    EXPECT_FALSE(workbook->TypedSamples().Active());
    EXPECT_TRUE(workbook->TypedColumn()) << "the typed values stay";
    EXPECT_EQ(xKeyOf(*workbook, "C", timed), QStringLiteral("timestamp@P"));
    EXPECT_EQ(xKeyOf(*workbook, "C", "p(t)"), QStringLiteral("timestamp@P"));
    EXPECT_EQ(xKeyOf(*workbook, "C", "p over q"), QStringLiteral("Q"));
}

TEST_F(TypedSamplesTest, AnEmptyNameChangesNothing)
{
    // A name of only spaces counts as empty: an empty name is returned, and no column is made, no
    // mode turned on and no line changed.
    EXPECT_TRUE(workbook->BeginTypedSampling(QStringLiteral("  "), QStringLiteral("mL")).isEmpty());
    EXPECT_FALSE(workbook->TypedColumn());
    EXPECT_FALSE(workbook->TypedSamples().Active());
    EXPECT_EQ(xKeyOf(*workbook, "C", "p(t)"), QStringLiteral("timestamp@P"));
    EXPECT_FALSE(workbook->SetTypedValue(1000, 1.0)) << "no column to type into";
}

TEST_F(TypedSamplesTest, ValuesGoBesideTheirSamplesInTimeOrder)
{
    workbook->BeginTypedSampling(QStringLiteral("V"), QStringLiteral("mL"));
    // LatestSampleKey is the newest sample time, 9000 from SetUp.
    ASSERT_EQ(workbook->LatestSampleKey(), std::optional<std::uint32_t>(9000));
    // Values are typed out of order (9000, 1000, 5000), and 5000 twice. The column is expected to
    // hold them sorted by time, with the second 5000 value replacing the first.
    ASSERT_TRUE(workbook->SetTypedValue(9000, 30.0));
    ASSERT_TRUE(workbook->SetTypedValue(1000, 10.0));
    ASSERT_TRUE(workbook->SetTypedValue(5000, 20.0));
    ASSERT_TRUE(workbook->SetTypedValue(5000, 25.0)) << "typed again: replaces";
    const std::vector<std::pair<std::uint32_t, double>> expected{{1000, 10.0}, {5000, 25.0}, {9000, 30.0}};
    EXPECT_EQ(rowsOf(workbook->TypedColumn()), expected);
    const std::vector<TDataItem> rows = workbook->TypedColumn()->ReadRows(0, true);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].RowNumber, static_cast<int>(i) + 1);
}

TEST_F(TypedSamplesTest, ANewRunClearsTheTypedValuesWithTheReadings)
{
    workbook->BeginTypedSampling(QStringLiteral("V"), QStringLiteral("mL"));
    workbook->SetTypedValue(1000, 10.0);
    // A typed value counts as run rows, which a new run clears.
    EXPECT_TRUE(workbook->HoldsRunRows());
    workbook->ClearAllData();
    EXPECT_EQ(workbook->TypedColumn()->ItemCount(), 0);
}

TEST_F(TypedSamplesTest, AKeptRunTakesItsTypedValuesAndDrawsAgainstThem)
{
    workbook->BeginTypedSampling(QStringLiteral("V"), QStringLiteral("mL"));
    workbook->SetTypedValue(1000, 10.0);
    workbook->SetTypedValue(5000, 20.0);
    workbook->SetTypedValue(9000, 30.0);
    // A negative run number would mean nothing was kept; the run copies the typed column under a
    // kept name.
    const int number = workbook->KeepCurrentRun();
    ASSERT_GE(number, 0);
    const TKeptRun* run = workbook->Runs().Find(number);
    ASSERT_TRUE(run);
    const QString keptTyped = run->KeptName(QStringLiteral("V"));
    ASSERT_FALSE(keptTyped.isEmpty());
    EXPECT_EQ(rowsOf(workbook->FindColumn(keptTyped)).size(), 3u);
    const auto line = std::find_if(run->Lines.begin(), run->Lines.end(),
                                   [](const TRunLine& l) { return l.Serie == QLatin1String("p(t)"); });
    ASSERT_NE(line, run->Lines.end());
    // The kept copy of line "p(t)" is drawn against the kept typed column, not against the live
    // one.
    EXPECT_EQ(xKeyOf(*workbook, "C", TWorkBook::RunLineName(*run, *line)), keptTyped);
    EXPECT_EQ(workbook->TypedColumn()->ItemCount(), 0) << "the next run types afresh";
}

TEST_F(TypedSamplesTest, TheModeAndItsValuesAreSavedAndReopened)
{
    workbook->BeginTypedSampling(QStringLiteral("V"), QStringLiteral("mL"));
    workbook->SetTypedValue(1000, 10.0);
    workbook->SetTypedValue(9000, 30.0);
    QTemporaryDir dir;
    const QString path = dir.filePath("typed.xml");
    // The file keeps the mode, the unit, the typed rows and the lines' x keys, as the reopened
    // workbook checks below.
    workbook->SaveToFile(path, true);

    auto reopened = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    reopened->LoadFromFile(path, true);
    EXPECT_TRUE(reopened->TypedSamples().Active());
    ASSERT_TRUE(reopened->TypedColumn());
    EXPECT_EQ(reopened->TypedColumn()->UnitLocal(), QStringLiteral("mL"));
    const std::vector<std::pair<std::uint32_t, double>> expected{{1000, 10.0}, {9000, 30.0}};
    EXPECT_EQ(rowsOf(reopened->TypedColumn()), expected);
    EXPECT_EQ(xKeyOf(*reopened, "C", "p(t)"), QStringLiteral("V"));

    // Off: saved off, the column stays.
    reopened->EndTypedSampling();
    // Saved with the mode off, the file still keeps the typed column.
    reopened->SaveToFile(path, true);
    auto third = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    third->LoadFromFile(path, true);
    EXPECT_FALSE(third->TypedSamples().Active());
    EXPECT_TRUE(third->TypedColumn());
}

TEST_F(TypedSamplesTest, AWorkbookWithoutTheModeIsWrittenAsBeforeAndOpensWithItOff)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.xml");
    workbook->SaveToFile(path, true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A workbook that never used the mode writes no "TypedSamples" text at all.
    EXPECT_FALSE(file.readAll().contains("TypedSamples"));
    auto reopened = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    reopened->LoadFromFile(path, true);
    EXPECT_FALSE(reopened->TypedSamples().Active());
    EXPECT_FALSE(reopened->TypedColumn());
}
