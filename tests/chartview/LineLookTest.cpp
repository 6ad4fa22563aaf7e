// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The look of a line (line and points: colour, width or size, pen or symbol,
// shown) on its way between the line description, the workbook's serie, the
// frame's slot record and the graph's series, and the bounds it is held to on the
// way into the graph.

#include "FrameFixture.h"

#include "chart/TRtSeries.h"
#include "chart/TRtStyles.h"
#include "engine/columns/TColumnManager.h"
#include "engine/views/TChartAnalysis.h"
#include "engine/workbook/T2DSerie.h"

#include <functional>
#include <optional>

using namespace qlx;

namespace {

// One field of the look under each record's own name, with a value unlike every
// default, and how the graph's series shows it.
struct LookField {
    // Names the case in test names and in output.
    const char* name;
    // setLine and setStored write the value into a line description or a stored analysis line. The
    // Has checks compare each record, and seriesHas compares the graph series, with that value.
    std::function<void(TLineInfo&)> setLine;
    std::function<void(TAnalysisLine&)> setStored;
    std::function<bool(const TLineInfo&)> lineHas;
    std::function<bool(const T2DSerie&)> serieHas;
    std::function<bool(const TSerieSetting&)> settingHas;
    std::function<bool(const TAnalysisLine&)> storedHas;
    std::function<bool(const TRtDataSeries&)> seriesHas;
    friend void PrintTo(const LookField& f, std::ostream* os) { *os << f.name; }
};

// Builds a LookField from the field's member in each of four records, plus the graph-side reader.
// The lambdas copy the member pointers and the value, so the table outlives this call. seriesHas
// casts what shown returns to V, so a style enum is compared as an int32 and a Visible flag as a
// bool.
template <class V, class Shown>
LookField Field(const char* name, V TLineInfo::*line, V T2DSerie::*serie, V TSerieSetting::*setting,
                V TAnalysisLine::*stored, V value, Shown shown)
{
    return LookField{name,
                     [=](TLineInfo& l) { l.*line = value; },
                     [=](TAnalysisLine& l) { l.*stored = value; },
                     [=](const TLineInfo& l) { return l.*line == value; },
                     [=](const T2DSerie& s) { return s.*serie == value; },
                     [=](const TSerieSetting& s) { return s.*setting == value; },
                     [=](const TAnalysisLine& l) { return l.*stored == value; },
                     [=](const TRtDataSeries& s) { return static_cast<V>(shown(s)) == value; }};
}

// T2DSerie names the width LineWeight, the pen LineStyle and the symbol PointStyle. Each row pairs
// these with the other records' names, so a copy by the wrong name would miss its row's value.
const LookField kFields[] = {
    Field("line_color", &TLineInfo::LineColor, &T2DSerie::LineColor, &TSerieSetting::LineColor,
          &TAnalysisLine::LineColor, std::int32_t{0x123456},
          [](const TRtDataSeries& s) { return static_cast<std::int32_t>(s.LineStyle()->Color()); }),
    Field("line_width", &TLineInfo::LineWidth, &T2DSerie::LineWeight, &TSerieSetting::LineWidth,
          &TAnalysisLine::LineWidth, std::int32_t{7}, [](const TRtDataSeries& s) { return s.LineStyle()->Width(); }),
    Field("pen_style", &TLineInfo::PenStyle, &T2DSerie::LineStyle, &TSerieSetting::PenStyle, &TAnalysisLine::PenStyle,
          std::int32_t{3}, [](const TRtDataSeries& s) { return static_cast<std::int32_t>(s.LineStyle()->Style()); }),
    Field("line_hidden", &TLineInfo::LineVisible, &T2DSerie::LineVisible, &TSerieSetting::LineVisible,
          &TAnalysisLine::LineVisible, false, [](const TRtDataSeries& s) { return s.LineStyle()->Visible(); }),
    Field("point_color", &TLineInfo::PointColor, &T2DSerie::PointColor, &TSerieSetting::PointColor,
          &TAnalysisLine::PointColor, std::int32_t{0x654321},
          [](const TRtDataSeries& s) { return static_cast<std::int32_t>(s.PointStyle()->Color()); }),
    Field("point_size", &TLineInfo::PointSize, &T2DSerie::PointSize, &TSerieSetting::PointSize,
          &TAnalysisLine::PointSize, std::int32_t{9}, [](const TRtDataSeries& s) { return s.PointStyle()->Size(); }),
    Field("point_symbol", &TLineInfo::PointSymbol, &T2DSerie::PointStyle, &TSerieSetting::PointSymbol,
          &TAnalysisLine::PointSymbol, std::int32_t{11},
          [](const TRtDataSeries& s) { return static_cast<std::int32_t>(s.PointStyle()->Style()); }),
    Field("points_hidden", &TLineInfo::PointVisible, &T2DSerie::PointVisible, &TSerieSetting::PointVisible,
          &TAnalysisLine::PointVisible, false, [](const TRtDataSeries& s) { return s.PointStyle()->Visible(); }),
};

class LineLookField : public ::testing::TestWithParam<LookField> { };

TEST_P(LineLookField, CopiedUnderEachRecordsOwnName)
{
    const LookField& f = GetParam();
    TLineInfo line = InitLineInfo();
    f.setLine(line);

    TColumnManager columns;
    T2DSerie serie{columns};
    CopyLineLook(line, serie);
    EXPECT_TRUE(f.serieHas(serie));
    EXPECT_TRUE(SameLineLook(serie, line));
    // A fresh description differs in this one field, so SameLineLook has to look at it and answer
    // false. Copying the serie back then brings the value in.
    TLineInfo fromSerie = InitLineInfo();
    EXPECT_FALSE(SameLineLook(serie, fromSerie));
    CopyLineLook(serie, fromSerie);
    EXPECT_TRUE(f.lineHas(fromSerie));

    // The slot record goes both ways too, under its own field names.
    TSerieSetting setting;
    CopyLineLook(line, setting);
    EXPECT_TRUE(f.settingHas(setting));
    TLineInfo fromSetting = InitLineInfo();
    CopyLineLook(setting, fromSetting);
    EXPECT_TRUE(f.lineHas(fromSetting));
}

INSTANTIATE_TEST_SUITE_P(Look, LineLookField, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame that restores a stored copy line of two points, the look set by the case.
class LookFrame : public FrameFixture {
protected:
    // Restores one copy line of two points through RestoreAnalysis and lets Settle finish. It then
    // finds the line's slot by scanning every used slot for the name "copy", since the restore
    // chooses the slot. It returns nullptr when no slot has that name, which the callers assert
    // against.
    TRtDataSeries* RestoreCopy(const std::function<void(TAnalysisLine&)>& set)
    {
        TChartAnalysis stored;
        TAnalysisLine copy;
        copy.Kind = QStringLiteral("copy");
        copy.Name = QStringLiteral("copy");
        copy.X = {0, 1};
        copy.Y = {0, 1};
        set(copy);
        stored.Lines.push_back(copy);
        frame->RestoreAnalysis(stored);
        Settle();
        for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
            if (frame->Manager()->IsUsed(slot) && frame->Manager()->Setting(slot).Name == QLatin1String("copy"))
                return frame->Manager()->DataSeriesOf(slot);
        return nullptr;
    }
};

// Runs every row of kFields through a frame, with RestoreCopy from LookFrame.
class FrameLineLook : public LookFrame, public ::testing::WithParamInterface<LookField> { };

// The value reaches both the slot record and the graph series. PublishLineStyles then hands each
// line's look to the callback, and only the call for this slot is kept.
TEST_P(FrameLineLook, AViewLineShowsItsLookAndPublishesIt)
{
    const LookField& f = GetParam();
    TLineInfo line = InitLineInfo();
    f.setLine(line);
    const int slot = frame->AddDataLine(QStringLiteral("L"), {}, {}, {}, {}, {}, {}, line);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(f.settingHas(frame->Manager()->Setting(slot)));
    TRtDataSeries* series = frame->Manager()->DataSeriesOf(slot);
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(f.seriesHas(*series));

    std::optional<TLineInfo> published;
    frame->SetStyleCallback([&](const TLineInfo& info) {
        if (info.SeriesIndex == slot)
            published = info;
    });
    frame->PublishLineStyles();
    ASSERT_TRUE(published.has_value());
    EXPECT_TRUE(f.lineHas(*published));
}

// After a restore the graph series shows the value, and StoreAnalysis writes exactly one line back
// holding it again.
TEST_P(FrameLineLook, AStoredLineShowsItsLookAndIsStoredAgainAlike)
{
    const LookField& f = GetParam();
    TRtDataSeries* series = RestoreCopy(f.setStored);
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(f.seriesHas(*series));
    TChartAnalysis again;
    frame->StoreAnalysis(again);
    ASSERT_EQ(again.Lines.size(), 1u);
    EXPECT_TRUE(f.storedHas(again.Lines[0]));
}

INSTANTIATE_TEST_SUITE_P(Look, FrameLineLook, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// A value out of the graph's range on the way in: a view line's pen and symbol are
// held to the graph's lists, its width and size pass as given; a stored analysis
// line, which a file may give anything, has its width and size held too.
struct LookBound {
    const char* name;
    std::function<void(TLineInfo&)> setLine;
    std::function<void(TAnalysisLine&)> setStored;
    std::function<int(const TRtDataSeries&)> shown;
    int asViewLine;
    int asStoredLine;
    friend void PrintTo(const LookBound& b, std::ostream* os) { *os << b.name; }
};

// Works like Field but for int32 fields only; shown's result is compared as an int.
template <class Shown>
LookBound Bound(const char* name, std::int32_t TLineInfo::*line, std::int32_t TAnalysisLine::*stored,
                std::int32_t value, Shown shown, int asViewLine, int asStoredLine)
{
    return LookBound{name,
                     [=](TLineInfo& l) { l.*line = value; },
                     [=](TAnalysisLine& l) { l.*stored = value; },
                     [=](const TRtDataSeries& s) { return static_cast<int>(shown(s)); },
                     asViewLine,
                     asStoredLine};
}

const auto kPen = [](const TRtDataSeries& s) { return static_cast<int>(s.LineStyle()->Style()); };
const auto kSymbol = [](const TRtDataSeries& s) { return static_cast<int>(s.PointStyle()->Style()); };
const auto kWidth = [](const TRtDataSeries& s) { return s.LineStyle()->Width(); };
const auto kSize = [](const TRtDataSeries& s) { return s.PointStyle()->Size(); };

// Pens come out held to 0 .. 6 and symbols to 0 .. 15 both ways. A view line passes width 40, size
// 80 and the zeros unchanged. A stored line's width of 40 comes out 20 and of 0 comes out 1; its
// size of 80 comes out 50 and of 0 comes out 1.
const LookBound kBounds[] = {
    Bound("pen_above_the_list", &TLineInfo::PenStyle, &TAnalysisLine::PenStyle, 9, kPen, 6, 6),
    Bound("pen_below_the_list", &TLineInfo::PenStyle, &TAnalysisLine::PenStyle, -2, kPen, 0, 0),
    Bound("symbol_above_the_list", &TLineInfo::PointSymbol, &TAnalysisLine::PointSymbol, 20, kSymbol, 15, 15),
    Bound("symbol_below_the_list", &TLineInfo::PointSymbol, &TAnalysisLine::PointSymbol, -1, kSymbol, 0, 0),
    Bound("wide_line", &TLineInfo::LineWidth, &TAnalysisLine::LineWidth, 40, kWidth, 40, 20),
    Bound("no_width", &TLineInfo::LineWidth, &TAnalysisLine::LineWidth, 0, kWidth, 0, 1),
    Bound("large_points", &TLineInfo::PointSize, &TAnalysisLine::PointSize, 80, kSize, 80, 50),
    Bound("no_point_size", &TLineInfo::PointSize, &TAnalysisLine::PointSize, 0, kSize, 0, 1),
};

class FrameLookBounds : public LookFrame, public ::testing::WithParamInterface<LookBound> { };

// The same frame takes both lines: a view line first, then the restored copy. Each is read from
// its own graph series.
TEST_P(FrameLookBounds, HeldAsEachWayInHoldsThem)
{
    const LookBound& b = GetParam();
    TLineInfo line = InitLineInfo();
    b.setLine(line);
    const int slot = frame->AddDataLine(QStringLiteral("L"), {}, {}, {}, {}, {}, {}, line);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(b.shown(*frame->Manager()->DataSeriesOf(slot)), b.asViewLine);

    TRtDataSeries* restored = RestoreCopy(b.setStored);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(b.shown(*restored), b.asStoredLine);
}

INSTANTIATE_TEST_SUITE_P(Look, FrameLookBounds, ::testing::ValuesIn(kBounds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
