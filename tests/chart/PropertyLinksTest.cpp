// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GraphFixture.h"

#include "chart/TRtColorPicker.h"
#include "chart/TRtEditControls.h"

#include <QColorDialog>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace qlx;

// The form and graph come from GraphFixture; the path names the graph's DataColor property.
TEST_F(GraphFixture, AColourComboLinkedToTheGraphChangesItsDataColor)
{
    // Parented to the form, so Qt deletes the combo along with it.
    auto* combo = new TRtColorPickCombo(form.get());
    combo->PropertyLinks()->SetItems({QStringLiteral("Form1.Graph2D.DataColor")});
    graph->SetDataColor(RtColor::Yellow);
    combo->show();
    // The link is read at show time, not by SetItems, which is why the graph colour is set first.
    EXPECT_EQ(combo->ActiveColor(), RtColor::Yellow) << "the first link is read when shown";
    int changed = 0;
    combo->OnChanged = [&](TRtColorPickCombo*) { ++changed; };
    combo->SetActiveColor(RtColor::Navy);
    EXPECT_EQ(graph->DataColor(), RtColor::Navy);
    EXPECT_EQ(changed, 1);
    // The same colour again fires nothing but still writes the links.
    graph->SetDataColor(RtColor::White);
    combo->SetActiveColor(RtColor::Navy);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(graph->DataColor(), RtColor::Navy);
    // WrittenItems lists the link paths the last write reached.
    EXPECT_EQ(combo->PropertyLinks()->WrittenItems(), QStringList{QStringLiteral("Form1.Graph2D.DataColor")});

    // The combo keeps a width of 51 whatever width is asked for; the height of 30 passes through.
    combo->resize(100, 30);
    EXPECT_EQ(combo->size(), QSize(51, 30));
}

TEST_F(GraphFixture, LinksPassThroughObjectPropertiesAndIgnoreMissingPaths)
{
    // Its name Series1 is what the link paths below resolve through.
    TRtDataSeries* s = AddSeries({1, 2}, {1, 2}, QStringLiteral("Series1"));
    auto* pens = new TRtLineStylesCombo(form.get());
    // Only the first path resolves; Form9 names no form and Nothing names no property, so those
    // links stay in Links unresolved and writes simply skip them.
    pens->PropertyLinks()->SetItems({QStringLiteral("Form1.Series1.LineStyle.Style"),
                                     QStringLiteral("Form9.Series1.LineStyle.Style"),
                                     QStringLiteral("Form1.Series1.LineStyle.Nothing")});
    auto* symbols = new TRtPointSymbolsCombo(form.get());
    symbols->PropertyLinks()->SetItems({QStringLiteral("Form1.Series1.PointStyle.Style")});
    auto* color = new TRtColorPickCombo(form.get());
    color->PropertyLinks()->SetItems({QStringLiteral("Form1.Series1.LineStyle.Color")});
    // Set before show so that showing reads the diamond into the symbols combo.
    s->PointStyle()->SetStyle(TRtPointStyle::SyDiamond);
    pens->show();
    symbols->show();
    color->show();
    EXPECT_EQ(symbols->PointSymbol(), TRtPointStyle::SyDiamond);
    ASSERT_EQ(pens->PropertyLinks()->Links().size(), 3u);
    EXPECT_TRUE(pens->PropertyLinks()->Links()[0].Resolved());
    EXPECT_FALSE(pens->PropertyLinks()->Links()[1].Resolved());
    EXPECT_FALSE(pens->PropertyLinks()->Links()[2].Resolved());
    // Each setter writes through its link into the nested LineStyle or PointStyle of the series.
    pens->SetPenStyle(TRtLineStyle::psDot);
    EXPECT_EQ(s->LineStyle()->Style(), TRtLineStyle::psDot);
    symbols->SetPointSymbol(TRtPointStyle::SyNablaFilled);
    EXPECT_EQ(s->PointStyle()->Style(), TRtPointStyle::SyNablaFilled);
    color->SetActiveColor(RtColor::Teal);
    EXPECT_EQ(s->LineStyle()->Color(), RtColor::Teal);
}

TEST_F(GraphFixture, IntegerEditsClampRefuseLettersAndStep)
{
    auto* edit = new TRtIntegerEdit(form.get());
    // Range 1 to 5, starting at 3.
    edit->SetMinValue(1);
    edit->SetMaxValue(5);
    edit->SetValue(3);
    edit->show();
    edit->setFocus();
    edit->selectAll();
    // Typing 9 over the selection clamps the value to the maximum of 5.
    QTest::keyClicks(edit, QStringLiteral("9"));
    EXPECT_EQ(edit->Value(), 5);
    edit->selectAll();
    // A lone minus is accepted as text but is not yet a number, so the value stays.
    QTest::keyClicks(edit, QStringLiteral("-"));
    EXPECT_EQ(edit->Value(), 5) << "a lone minus keeps the value";
    const int beeps = edit->Beeps();
    // A letter is refused: the beep counter rises by one and the text stays "-".
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_EQ(edit->Beeps(), beeps + 1);
    EXPECT_EQ(edit->text(), QStringLiteral("-"));

    auto* spin = new TRtSpinIntegerEdit(form.get());
    spin->SetMinValue(1);
    spin->SetMaxValue(5);
    spin->SetValue(5);
    spin->show();
    // Up at the maximum stays at 5, while the Down key steps one below it to 4.
    spin->UpButton()->click();
    EXPECT_EQ(spin->Value(), 5);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Value(), 4);

    auto* check = new TRtCheckBox(form.get());
    // Checking the box writes true through its link to the graph's ShowTitle.
    check->PropertyLinks()->SetItems({QStringLiteral("Form1.Graph2D.ShowTitle")});
    check->show();
    check->setChecked(true);
    EXPECT_TRUE(graph->ShowTitle());
}

TEST(ColorPicker, AnUnknownColourGoesToThePressedCustomButton)
{
    // The picker keeps the dialog's custom colours in the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    // Test mode points QStandardPaths at test locations, so the stored custom colours stay apart
    // from the user's real settings.
    TRtColorPickCombo combo;
    TRtColorPickerForm picker(&combo);
    // The test counts 56 + 27 buttons.
    EXPECT_EQ(picker.Buttons().size(), 56u + 27u);
    // A colour that no button shows checks the custom button and paints that colour on it.
    picker.SetColor(0x123456);
    EXPECT_TRUE(picker.CustomButton()->isChecked());
    EXPECT_EQ(picker.CustomButton()->SqareColor(), 0x123456);
    // A colour that a button shows checks that button, here the one at index 26.
    picker.SetColor(0x0000FF);
    EXPECT_TRUE(picker.Buttons()[26]->isChecked());
    // Pick hands the colour to the owning combo, which makes it active.
    picker.Pick(0x00FF00);
    EXPECT_EQ(combo.ActiveColor(), 0x00FF00);
}

TEST(ColorPicker, SavedCustomColoursThatAreNoColourLeaveTheDialogsColour)
{
    // The directory and its file are removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("RtColorPicker.conf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Only ColorA and ColorE, the latter padded with spaces, hold usable values; the others
        // are text, negative, too large or empty, and the checks below expect those slots
        // unchanged.
        out.write("[CustomColors]\nColorA=255\nColorB=abc\nColorC=-5\nColorD=99999999\nColorE= 65280 \nColorF=\n");
    }
    // Every custom slot is first given this marker colour, so untouched slots stay recognizable.
    const QColor before(1, 2, 3);
    for (int i = 0; i < TRtColorPickerForm::kCustomColorCount; ++i)
        QColorDialog::setCustomColor(i, before);
    TRtColorPickerForm::LoadCustomColors(QSettings(file, QSettings::IniFormat));
    // Entry letters map to slots from A at 0 to F at 5; 255 loads as QColor(255, 0, 0) and 65280
    // as QColor(0, 255, 0), so the lowest byte is read as red.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
    for (int i : {1, 2, 3, 5, 6})
        EXPECT_EQ(QColorDialog::customColor(i), before) << i;
    EXPECT_EQ(QColorDialog::customColor(4), QColor(0, 255, 0));
}
