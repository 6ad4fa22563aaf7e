// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Samples with a typed value through the experiment window against the collector
// emulator, from the keyboard alone: the value's name and unit typed once, twenty
// points each kept with Enter and confirmed with Enter, drawn against the typed
// values, one corrected in the table, saved in a package and opened again.

#include "ExpLanguageFixture.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TTypedSamples.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/dialogs/TFrmTypedSampling.h"
#include "ui/dialogs/TFrmTypedValue.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/TGridModel.h"
#include "widgets/TScriptedSeams.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cmath>

using namespace qlx;
using namespace qlxtest;

namespace {

struct TLanguageCase {
    int language;
    const char* keep;
    const char* mode;
};

class ExpTypedSamplesTest : public ExpLanguageTest, public ::testing::WithParamInterface<TLanguageCase> {
protected:
    void openIn(int language)
    {
        ASSERT_NO_FATAL_FAILURE(openInLanguage(language, {"--sensor", "1:2"}));
        // A chart of the sensor against time beside its table.
        p().Pages->ApplyTemplate("LR", "GRID2D");
        pumpFor(200);
    }

    // A key as the person presses it: to the control that has the focus.
    void press(int key)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window.get() ? focus : window.get(), Qt::Key(key));
    }

    std::vector<const T2DSerie*> chartLines()
    {
        TWorkBook& wb = *CurrentWorkBook();
        TViewList views;
        wb.GetViewsOfLayout(p().Pages->ActiveLayout()->Index, views, kViewType2D);
        std::vector<std::pair<QString, TBaseSerie*>> lines;
        if (!views.empty())
            wb.GetSeriesOfView(views.front().first, lines);
        std::vector<const T2DSerie*> out;
        for (const auto& line : lines)
            if (const auto* serie = dynamic_cast<const T2DSerie*>(line.second))
                out.push_back(serie);
        return out;
    }

    void shoot(QWidget& widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("QLX_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        widget.grab().save(folder + QStringLiteral("/%1-%2.png").arg(name).arg(GetParam().language));
    }

    TScriptedSeams seams;
};

// The value of point n.
double volumeOf(int n)
{
    return 20.0 - 0.5 * n;
}

} // namespace

TEST_P(ExpTypedSamplesTest, TwentyPointsFromTheKeyboardAreDrawnAgainstTheTypedValuesAndSaved)
{
    ASSERT_NO_FATAL_FAILURE(openIn(GetParam().language));
    TWorkBook& wb = *CurrentWorkBook();
    const QString sensorVar = wb.Columns().GetColumnList().front().Column->VarName();
    ASSERT_FALSE(chartLines().empty());
    EXPECT_EQ(p().btnTyped->text(), QString::fromUtf8(GetParam().mode));

    // Name and unit, typed once before the run; Enter confirms.
    seams.onModal = [&](QDialog& d) {
        auto& setup = dynamic_cast<TFrmTypedSampling&>(d);
        EXPECT_TRUE(setup.btnOff->isHidden()) << "nothing to turn off yet";
        setup.show();
        QTest::keyClicks(setup.edtName, QStringLiteral("V"));
        QTest::keyClicks(setup.edtUnit, QStringLiteral("mL"));
        shoot(setup, QStringLiteral("typed-setup"));
        QTest::keyClick(setup.edtUnit, Qt::Key_Return);
        return setup.result();
    };
    p().btnTyped->click();
    ASSERT_TRUE(wb.TypedSamples().Active());
    const TColumnPtr typed = wb.TypedColumn();
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->UnitLocal(), QStringLiteral("mL"));
    for (const T2DSerie* line : chartLines())
        EXPECT_EQ(line->XDataColumn, typed->VarName()) << "the typed values are the chart's x";
    EXPECT_EQ(p().btnHand->text(), QString::fromUtf8(GetParam().keep));

    // Twenty points: Enter keeps and asks, the value is typed, Enter confirms.
    int asked = 0;
    seams.onModal = [&](QDialog& d) {
        auto& ask = dynamic_cast<TFrmTypedValue&>(d);
        ++asked;
        EXPECT_TRUE(ask.lblPrompt->text().startsWith(QStringLiteral("V (mL)")));
        ask.show();
        QTest::keyClicks(ask.edtValue, QString::number(volumeOf(asked)));
        if (asked == 3)
            shoot(ask, QStringLiteral("typed-ask"));
        QTest::keyClick(ask.edtValue, Qt::Key_Return);
        return ask.result();
    };
    // Each point adds its row to the table and fills its value in: the table is
    // never laid out again, nor are its rows read again.
    auto* table = p().pgcLayouts->currentWidget()->findChild<TFGridViewForm*>();
    ASSERT_TRUE(table);
    int resets = 0;
    int inserted = 0;
    int changed = 0;
    QObject::connect(table->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(table->Model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    QObject::connect(table->Model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) { changed += to.row() - from.row() + 1; });
    for (int n = 1; n <= 20; ++n) {
        ASSERT_TRUE(pumpUntil([&] { return p().btnHand->isEnabled(); }, 5000)) << "point " << n;
        // The focus rests on the keep button, where a table cell would keep Enter.
        p().btnHand->setFocus();
        press(Qt::Key_Return);
        ASSERT_EQ(asked, n);
        ASSERT_EQ(typed->ItemCount(), n) << "point " << n << " has its value";
    }
    pumpFor(300);
    shoot(*window, QStringLiteral("typed-window"));
    seams.onModal = nullptr;
    press(Qt::Key_F8);
    ASSERT_FALSE(window->Running());

    pumpFor(200);
    EXPECT_EQ(resets, 0);
    EXPECT_LE(inserted, 20);
    EXPECT_LE(changed, 2 * 20);
    // And it reads as the table filled afresh from the columns.
    QStringList shown;
    for (int r = -1; r < table->Model()->rowCount(); ++r)
        for (int c = 0; c < table->Model()->columnCount(); ++c)
            shown << table->Model()->CellText(r, c);
    table->ReloadWhole();
    pumpFor(200);
    QStringList fresh;
    for (int r = -1; r < table->Model()->rowCount(); ++r)
        for (int c = 0; c < table->Model()->columnCount(); ++c)
            fresh << table->Model()->CellText(r, c);
    EXPECT_EQ(shown, fresh);
    EXPECT_EQ(table->Model()->DataRowCount(), 20);

    // Every reading goes with its own typed value, in the order taken.
    const std::vector<TDataItem> readings = wb.FindColumn(sensorVar)->ReadRows(0, true);
    const std::vector<TDataItem> values = typed->ReadRows(0, true);
    ASSERT_EQ(readings.size(), 20u);
    ASSERT_EQ(values.size(), 20u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].TimeKey, readings[i].TimeKey) << i;
        EXPECT_DOUBLE_EQ(values[i].Value, volumeOf(static_cast<int>(i) + 1)) << i;
    }

    // A value corrected in the table afterwards.
    auto* grid = p().pgcLayouts->currentWidget()->findChild<TFGridViewForm*>();
    ASSERT_TRUE(grid);
    pumpFor(200);
    ASSERT_EQ(grid->Model()->DataRowCount(), 20) << "one row per point, its value beside its readings";
    int typedColumn = -1;
    for (int c = 0; c < grid->Model()->VariableCount(); ++c)
        if (grid->Model()->Column(c).Key.compare(typed->VarName(), Qt::CaseInsensitive) == 0)
            typedColumn = c + 2;
    ASSERT_GE(typedColumn, 2) << "the typed values show in the table";
    EXPECT_TRUE(grid->Model()->Column(typedColumn - 2).UserEdited);
    grid->SetEditable(true);
    ASSERT_TRUE(grid->Model()->flags(grid->Model()->index(4, typedColumn)) & Qt::ItemIsEditable);
    grid->CommitCell(4, typedColumn, QStringLiteral("7.25"));
    pumpFor(200);
    EXPECT_DOUBLE_EQ(typed->GetItem(4).Value, 7.25);
    grid->SetEditable(false);

    // Saved in the package and opened again.
    const QString package = data.filePath("boyle.vkp");
    seams.files = {package};
    seams.onModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<TFrmDoSave&>(d);
        dialog.edtName->setText(QStringLiteral("boyle"));
        dialog.RzBitBtn1->click();
        return dialog.result();
    };
    ASSERT_TRUE(window->SaveExperiment());
    seams.onModal = nullptr;
    std::unique_ptr<TReadPackage> saved = ReadPackage(package);
    ASSERT_TRUE(saved);
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    TWorkBook check(nullptr, std::move(setup));
    check.Load(saved->Document, true);
    saved->Discard();
    EXPECT_TRUE(check.TypedSamples().Active());
    const TColumnPtr reopened = check.TypedColumn();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Name(), QStringLiteral("V"));
    EXPECT_EQ(reopened->UnitLocal(), QStringLiteral("mL"));
    ASSERT_EQ(reopened->ItemCount(), 20);
    EXPECT_DOUBLE_EQ(reopened->GetItem(4).Value, 7.25);
    EXPECT_DOUBLE_EQ(reopened->GetItem(19).Value, volumeOf(20));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ExpTypedSamplesTest,
    ::testing::Values(TLanguageCase{0, "保留", "输入值采样(&Y)"}, TLanguageCase{1, "Keep", "T&yped values"},
                      TLanguageCase{2, "Записать", "Вв&од значений"}),
    [](const auto& info) {
        return std::string(info.param.language == 0 ? "Chinese" : info.param.language == 1 ? "English" : "Russian");
    });
