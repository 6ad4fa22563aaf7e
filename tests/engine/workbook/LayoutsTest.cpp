// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layouts, panels, the line-colour cycler and the file-name rule of the workbook model.

#include "WorkbookFakes.h"

#include "engine/core/TGlobals.h"
#include "engine/core/uThemes.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TSerieLineColor.h"
#include "engine/workbook/uBareFileName.h"

#include <QBuffer>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace qlx;
using qlxtest::FakeLayoutForm;

namespace {

// Builds a layout without touching any form; Index is the number that panel indexes below are
// derived from.
std::unique_ptr<TLayout> makeLayout(const QString& name, int index, const QString& type)
{
    auto layout = std::make_unique<TLayout>();
    layout->Name = name;
    layout->Index = index;
    layout->Type = type;
    return layout;
}

// A panel index is layoutIndex * 10000 + n, e.g. layout 3 and panel 1 give 30001 and the name
// pl_3_1.
std::unique_ptr<TLayoutPanelInfo> makePanel(int layoutIndex, int n, int componentIndex, const QString& style = {})
{
    auto panel = std::make_unique<TLayoutPanelInfo>();
    panel->Index = layoutIndex * 10000 + n;
    panel->Name = QStringLiteral("pl_%1_%2").arg(layoutIndex).arg(n);
    panel->ComponentIndex = componentIndex;
    panel->Style = style;
    return panel;
}

// form is declared before layouts, so it is constructed first and already exists when layouts
// receives its address.
class LayoutsTest : public ::testing::Test {
protected:
    FakeLayoutForm form;
    TLayouts layouts{&form};
};

} // namespace

TEST_F(LayoutsTest, AddBuildsThePageAndAddPanelCreatesThePanelBeforeRecordingIt)
{
    TLayout* page = layouts.Add(makeLayout("P", 3, "NORMAL"));
    layouts.AddPanel(*page, makePanel(3, 1, 0));
    // The fake form logs its calls in order, so this checks that the page is built on Add and that
    // the panel is created before AddPanel records it.
    EXPECT_EQ(form.Calls, QStringList({"page P", "panel P pl_3_1"}));
    ASSERT_EQ(page->PanelCount(), 1);
    EXPECT_EQ(layouts.FindLayoutOfPanel(30001), page);
    EXPECT_EQ(layouts.FindPanel(30001)->Name, "pl_3_1");
    // 30002 is an unused number on layout 3, and 40001 belongs to a layout 4 that does not exist.
    EXPECT_EQ(layouts.FindPanel(30002), nullptr);
    EXPECT_EQ(layouts.FindPanel(40001), nullptr);
}

TEST_F(LayoutsTest, WithoutALayoutFormPagesAndPanelsAreOnlyRecorded)
{
    // With no form, Add, AddPanel and BuildPages only change the lists, and RemoveLayoutPage
    // reports false.
    TLayouts bare(nullptr);
    TLayout* page = bare.Add(makeLayout("P", 0, "NORMAL"));
    bare.AddPanel(*page, makePanel(0, 0, 0));
    bare.BuildPages();
    EXPECT_EQ(page->PanelCount(), 1);
    EXPECT_FALSE(bare.RemoveLayoutPage("P"));
}

struct BuildOrderCase {
    const char* name;
    // The position in this vector supplies n in each panel's name, so pl_2_0 carries the first
    // value.
    std::vector<int> componentIndexes; // of panels 0, 1, 2 ... in list order
    QStringList built;                 // panel names in build order
};

class BuildPagesOrder : public ::testing::TestWithParam<BuildOrderCase> { };

TEST_P(BuildPagesOrder, PanelsAreBuiltInStackingOrderAndNoneIsLost)
{
    FakeLayoutForm form;
    TLayouts layouts(&form);
    auto layout = makeLayout("N", 2, "NORMAL");
    // AppendPanel records the panel without calling the form, so only BuildPages creates the
    // panels.
    for (std::size_t n = 0; n < GetParam().componentIndexes.size(); ++n)
        layout->AppendPanel(makePanel(2, static_cast<int>(n), GetParam().componentIndexes[n]));
    layouts.Add(std::move(layout));
    // Add has already logged "page N"; clearing the log leaves only what BuildPages does, and
    // BuildPages logs the page again.
    form.Calls.clear();
    layouts.BuildPages();
    QStringList expected{"page N"};
    for (const QString& name : GetParam().built)
        expected << "panel N " + name;
    EXPECT_EQ(form.Calls, expected);
}

// Panels are built by ascending ComponentIndex. For {2,0,1} that gives pl_2_1, pl_2_2, pl_2_0.
// Indexes outside 0..2, such as -1 and 7, come after the others in list order. Equal indexes keep
// their list order, and an empty list builds only the page.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BuildPagesOrder,
    ::testing::Values(BuildOrderCase{"saved_order", {2, 0, 1}, {"pl_2_1", "pl_2_2", "pl_2_0"}},
                      BuildOrderCase{"out_of_range_last", {-1, 0, 7}, {"pl_2_1", "pl_2_0", "pl_2_2"}},
                      BuildOrderCase{"repeats_in_list_order", {1, 1, 0}, {"pl_2_2", "pl_2_0", "pl_2_1"}},
                      BuildOrderCase{"none", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A FULL page gets its page call but none for its panels.
TEST_F(LayoutsTest, OnlyNormalPagesGetTheirPanelsBuilt)
{
    auto full = makeLayout("F", 0, "FULL");
    full->AppendPanel(makePanel(0, 0, 0));
    layouts.Add(std::move(full));
    form.Calls.clear();
    layouts.BuildPages();
    EXPECT_EQ(form.Calls, QStringList({"page F"}));
}

TEST_F(LayoutsTest, LookUpsIndexesAndCapturePanels)
{
    // An empty list reports 0 for both values.
    EXPECT_EQ(layouts.NextIndex(), 0);
    EXPECT_EQ(layouts.FirstIndex(), 0);
    layouts.Add(makeLayout("A", 4, "FULL"));
    TLayout* b = layouts.Add(makeLayout("B", 2, "NORMAL"));
    // NextIndex is the highest index plus one (4 + 1 = 5), and FirstIndex is the lowest (2),
    // whatever the order in which layouts were added.
    EXPECT_EQ(layouts.NextIndex(), 5);
    EXPECT_EQ(layouts.FirstIndex(), 2);
    EXPECT_EQ(layouts.FindByName("B"), b);
    // Name lookup matches case exactly.
    EXPECT_EQ(layouts.FindByName("b"), nullptr);
    EXPECT_EQ(layouts.FindByIndex(4)->Name, "A");

    EXPECT_FALSE(layouts.HasCapturePanel());
    // A panel whose Style is CAPTURE makes HasCapturePanel true.
    layouts.AddPanel(*b, makePanel(2, 0, 0, "CAPTURE"));
    EXPECT_TRUE(layouts.HasCapturePanel());
    // Closing the only capture panel allows a new one.
    EXPECT_NE(b->RemovePanel(20000), nullptr);
    EXPECT_FALSE(layouts.HasCapturePanel());
    // The second removal of 20000 finds nothing and returns null.
    EXPECT_EQ(b->RemovePanel(20000), nullptr);

    layouts.Remove(b);
    EXPECT_EQ(layouts.Count(), 1);
}

TEST(LayoutFile, PanelsRoundTripWithTheirTextContent)
{
    TLayouts source(nullptr);
    TLayout* page = source.Add(makeLayout("Page 3", 3, "NORMAL"));
    auto memo = makePanel(3, 0, 1, "MEMO");
    memo->Left = 16;
    memo->Top = 32;
    memo->Width = 300;
    memo->Height = 240;
    memo->Caption = "记事本0";
    memo->Content = QByteArray("line one\r\nline two");
    source.AddPanel(*page, std::move(memo));
    auto picture = makePanel(3, 1, 0, "PIC");
    picture->FileName = "pl_3_1pic.jpg";
    picture->ViewName = "";
    source.AddPanel(*page, std::move(picture));
    source.Add(makeLayout("Split", 4, "LR"))->Position = 300;

    TXML xml("WorkBook");
    // The section is added as "Layouts" and found as "layouts", so this relies on section lookup
    // ignoring case.
    source.SaveToXml(xml, xml.AddSection("Layouts"), true);
    TXML reread("WorkBook");
    reread.LoadFromData(xml.SaveToData());
    TLayouts loaded(nullptr);
    loaded.LoadFromXml(reread, reread.FindSection("layouts"), false);

    ASSERT_EQ(loaded.Count(), 2);
    const TLayout& normal = *loaded.Items()[0];
    EXPECT_EQ(normal.Name, "Page 3");
    EXPECT_EQ(normal.Type, "NORMAL");
    ASSERT_EQ(normal.PanelCount(), 2);
    const TLayoutPanelInfo& m = *normal.Panels()[0];
    // Index 30000 is layout 3, panel 0, read back from the file.
    EXPECT_EQ(m.Index, 30000);
    EXPECT_EQ(m.Caption, "记事本0");
    EXPECT_EQ(m.Left, 16);
    EXPECT_EQ(m.Width, 300);
    EXPECT_EQ(m.ComponentIndex, 1);
    ASSERT_TRUE(m.Content.has_value());
    EXPECT_EQ(*m.Content, QByteArray("line one\r\nline two"));
    EXPECT_EQ(normal.Panels()[1]->FileName, "pl_3_1pic.jpg");
    // The picture panel was given no Content, so it comes back without one rather than with an
    // empty array.
    EXPECT_FALSE(normal.Panels()[1]->Content.has_value());
    // New panels of layout 3 are numbered after the ones in use, on the same page.
    EXPECT_EQ(normal.NextPanelIndex(), 2);
    EXPECT_EQ(loaded.Items()[1]->Position, 300);
    EXPECT_EQ(loaded.Items()[1]->PanelCount(), 0);
}

TEST(LayoutFile, ALiveEditorSuppliesTheSavedContent)
{
    struct Editor : IPanelComponent {
        // SaveContent writes straight into the stream that Save hands it.
        bool SaveContent(QIODevice& stream) override { return stream.write("typed text") > 0; }
    } editor;
    TLayoutPanelInfo panel;
    panel.Style = "EDITER";
    panel.Content = QByteArray("from the file");
    panel.Component = &editor;
    TXML xml("WorkBook");
    TXmlElement* item = xml.AddSection("item");
    // A live Component's output is saved in place of the stored Content, so "typed text" wins over
    // "from the file".
    panel.Save(xml, item);
    TLayoutPanelInfo loaded;
    loaded.Load(xml, item);
    EXPECT_EQ(loaded.Content.value_or(QByteArray()), QByteArray("typed text"));
}

TEST(LayoutFile, MissingElementsReadAsTheirDefaults)
{
    TXML xml("WorkBook");
    // Only the element skeleton is present, with no values, to show what Load falls back to.
    xml.LoadFromData("<workbook><layouts><layout><layoutpanels><item/></layoutpanels></layout></layouts></workbook>");
    TLayouts loaded(nullptr);
    loaded.LoadFromXml(xml, xml.FindSection("Layouts"), false);
    ASSERT_EQ(loaded.Count(), 1);
    const TLayout& layout = *loaded.Items()[0];
    // A missing index reads as -1, a missing type as empty and a missing position as 0.
    EXPECT_EQ(layout.Index, -1);
    EXPECT_EQ(layout.Type, "");
    EXPECT_EQ(layout.Position, 0);
    ASSERT_EQ(layout.PanelCount(), 1);
    EXPECT_EQ(layout.Panels()[0]->Index, 0);
    EXPECT_EQ(layout.Panels()[0]->Style, "");
    // A panel whose index is missing reads as 0, so new panels on this layout start at 1.
    EXPECT_EQ(layout.NextPanelIndex(), 1);
}

struct FileNameCase {
    const char* name;
    QString fileName;
    bool accepted;
};

class BareFileNames : public ::testing::TestWithParam<FileNameCase> { };

TEST_P(BareFileNames, OnlyBareNamesInsideTheExperimentFolderAreTaken)
{
    // The same answer is expected from the function itself and from a panel's FileName after Load.
    EXPECT_EQ(IsBareFileName(GetParam().fileName), GetParam().accepted);
    // The same rule for a panel's file read from a workbook.
    TXML xml("WorkBook");
    TXmlElement* item = xml.AddSection("item");
    xml.WriteString(item, "FileName", GetParam().fileName);
    TLayoutPanelInfo panel;
    panel.Load(xml, item);
    // A rejected name is dropped to an empty string on load instead of being kept.
    EXPECT_EQ(panel.FileName, GetParam().accepted ? GetParam().fileName : QString());
}

// Names that contain dots but are not "." or ".." are accepted, and an empty name counts as bare.
// Any slash, backslash, drive letter or parent step is rejected, whether the path is written
// Unix-style or Windows-style.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BareFileNames,
    ::testing::Values(FileNameCase{"bare", "pl_2_0pic.jpg", true}, FileNameCase{"chinese", "实验.avi", true},
                      FileNameCase{"empty", "", true}, FileNameCase{"dots_inside", "a..b.jpg", true},
                      FileNameCase{"absolute", "/etc/passwd", false}, FileNameCase{"parent", "..", false},
                      FileNameCase{"dot", ".", false}, FileNameCase{"climbing", "../../x.jpg", false},
                      FileNameCase{"sub_folder", "pics/a.jpg", false}, FileNameCase{"backslash", "..\\x.bmp", false},
                      FileNameCase{"drive", "c:x.bmp", false},
                      FileNameCase{"windows_absolute", "C:\\Windows\\x.bmp", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerieLineColor, CyclesThroughTwentyColours)
{
    TSerieLineColor colors;
    // The light theme's own six first, then the long-standing colours but black,
    // which the six hold already.
    EXPECT_EQ(colors.CurrentColor(), 13386752);
    // Nineteen further colours follow the current one, and the twentieth call wraps back to
    // 13386752, the colour the cycle started on.
    const std::vector<int> expected{43520,    170,       16729326, 0,       8947848,  16711680, 65280,
                                    16776960, 586093958, 8388608,  128,     4227327,  15310998, 49344,
                                    8421376,  16728319,  32768,    8664516, 12615680, 13386752};
    for (int color : expected)
        EXPECT_EQ(colors.NextColor(), color);
}

// Each theme's new lines start with its own colours and still cycle through twenty
// different ones.
class SerieLineColorThemes : public ::testing::TestWithParam<TTheme> { };

TEST_P(SerieLineColorThemes, TheThemesColoursComeFirstAndNoneRepeats)
{
    TSerieLineColor colors(GetParam());
    // The current colour plus kColorCount - 1 calls to NextColor gives one full cycle.
    std::vector<std::int32_t> cycle{colors.CurrentColor()};
    for (int i = 1; i < TSerieLineColor::kColorCount; ++i)
        cycle.push_back(colors.NextColor());
    const auto& own = ThemeLineColors(GetParam());
    // The theme's own list must be a prefix of the cycle, and the set size checks that no colour
    // appears twice.
    EXPECT_TRUE(std::equal(own.begin(), own.end(), cycle.begin()));
    EXPECT_EQ(std::set<std::int32_t>(cycle.begin(), cycle.end()).size(), cycle.size());
    EXPECT_EQ(colors.NextColor(), own.front()) << "back to the first after the twentieth";
}

INSTANTIATE_TEST_SUITE_P(Themes, SerieLineColorThemes,
                         ::testing::Values(TTheme::Light, TTheme::Dark, TTheme::HighContrast));

TEST(SerieLineColor, FollowsTheThemeOfTheSettings)
{
    TGlobalsScope scope;
    Globals().ThemeIndex = static_cast<int>(TTheme::Dark);
    EXPECT_EQ(TSerieLineColor().CurrentColor(), ThemeLineColors(TTheme::Dark).front());
    // An index outside the themes makes the cycler fall back to the Light colours.
    Globals().ThemeIndex = 17;
    EXPECT_EQ(TSerieLineColor().CurrentColor(), ThemeLineColors(TTheme::Light).front());
}
