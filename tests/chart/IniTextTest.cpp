// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/math/RtMessages.h"
#include "chart/math/TRtIniList.h"

#include <gtest/gtest.h>

using namespace qlx;

namespace {

// Builds the expected line lists from UTF-8 literals.
QStringList L(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

TEST(IniList, WritesPlaceKeysInTheirSection)
{
    TRtIniList ini;
    // The first write to an empty list adds a blank separator line, then the header, then the key.
    ini.WriteInteger("S", "A", 1);
    EXPECT_EQ(ini.Lines(), L({"", "[S]", "A=1"}));
    EXPECT_TRUE(ini.Modified());
    ini.WriteInteger("S", "B", 2);
    ini.WriteInteger("T", "A", 3);
    ini.WriteInteger("S", "C", 4);
    // New keys go after the last key of their section; a new section is appended with its own
    // blank line before it.
    EXPECT_EQ(ini.Lines(), L({"", "[S]", "A=1", "B=2", "C=4", "", "[T]", "A=3"}));
    // Keys match in any case.
    ini.WriteInteger("S", "a", 5);
    EXPECT_EQ(ini.Lines(), L({"", "[S]", "a=5", "B=2", "C=4", "", "[T]", "A=3"}));

    // The header, its keys and the blank line before it are all removed.
    ini.EraseSection("S");
    EXPECT_EQ(ini.Lines(), L({"", "[T]", "A=3"}));
}

TEST(IniList, HeaderOnTheLastLine)
{
    TRtIniList ini;
    // Reading a key under a header with nothing after it gives the default; writing appends the
    // key right after the header.
    ini.SetText(QStringLiteral("[S]"));
    EXPECT_EQ(IniReadString(ini.Lines(), "S", "A", "none"), QStringLiteral("none"));
    ini.WriteString("S", "A", "x");
    EXPECT_EQ(ini.Lines(), L({"[S]", "A=x"}));
}

// A text nobody wrote with separators: the next section's same-named key stays
// untouched and a new key stays in its own section.
TEST(IniList, WriterNeverCrossesIntoTheNextSection)
{
    TRtIniList ini;
    ini.SetText(QStringLiteral("[S]\nA=1\n[T]\nB=2"));
    // B is inserted before [T], so the same-named key in T is left alone.
    ini.WriteString("S", "B", "9");
    EXPECT_EQ(ini.Lines(), L({"[S]", "A=1", "B=9", "[T]", "B=2"}));
    EXPECT_EQ(IniReadInteger(ini.Lines(), "T", "B", 0), 2);
    EXPECT_EQ(IniReadInteger(ini.Lines(), "S", "B", 0), 9);
}

TEST(IniList, ValuesAreCutAtNul)
{
    TRtIniList ini;
    // The reader returns only the text before the NUL.
    ini.WriteString("S", "K", QString(QStringLiteral("ab")) + QChar(0) + QStringLiteral("cd"));
    EXPECT_EQ(IniReadString(ini.Lines(), "S", "K"), QStringLiteral("ab"));
}

TEST(IniList, CacheIsDroppedOnEveryChange)
{
    TRtIniList ini;
    ini.WriteString("S", "A", "1");
    EXPECT_EQ(ini.IndexOf("[S]"), 1);
    ini.Insert(0, "first");
    EXPECT_EQ(ini.IndexOf("[S]"), 2);
    ini.Clear();
    EXPECT_EQ(ini.IndexOf("[S]"), -1);
    // Empty text leaves no lines, so the next write starts again with a blank separator.
    ini.SetText(QString());
    EXPECT_EQ(ini.Count(), 0);
    ini.WriteString("S", "A", "2");
    EXPECT_EQ(ini.Lines(), L({"", "[S]", "A=2"}));
}

TEST(IniReaders, TypedValuesAndDefaults)
{
    const QStringList text =
        L({"[S]", "Eq=a=b", "Int=42px", "Word=abc", "Empty=", "T1=TRUE", "T2=true", "T3=1", "F1=no", "F2=0",
           "Flt=2.5E-3", "Bad=x", "Arr=1;2.5;NAN", "Pt=3;4", "BadPt=3;y", "[T]", "Int=7"});
    // The value is everything after the first '='; section and key names match in any case.
    EXPECT_EQ(IniReadString(text, "S", "Eq"), QStringLiteral("a=b"));
    EXPECT_EQ(IniReadString(text, "s", "eq"), QStringLiteral("a=b"));
    EXPECT_EQ(IniReadString(text, "S", "Missing", "d"), QStringLiteral("d"));
    EXPECT_EQ(IniReadString(text, "Nope", "Eq", "d"), QStringLiteral("d"));

    // Leading digits are read and the suffix is ignored; text or an empty value gives the default.
    // The same key in another section is separate.
    EXPECT_EQ(IniReadInteger(text, "S", "Int", -1), 42);
    EXPECT_EQ(IniReadInteger(text, "S", "Word", -1), -1);
    EXPECT_EQ(IniReadInteger(text, "S", "Empty", -1), -1);
    EXPECT_EQ(IniReadInteger(text, "T", "Int", -1), 7);

    // TRUE, true and 1 read as true. no, 0 and plain text read as false even with a true default;
    // only an empty value gives the default.
    for (const char* key : {"T1", "T2", "T3"})
        EXPECT_TRUE(IniReadBool(text, "S", key, false)) << key;
    for (const char* key : {"F1", "F2", "Word"})
        EXPECT_FALSE(IniReadBool(text, "S", key, true)) << key;
    EXPECT_TRUE(IniReadBool(text, "S", "Empty", true));

    EXPECT_DOUBLE_EQ(IniReadFloat(text, "S", "Flt", 0), 0.0025);
    EXPECT_EQ(IniReadFloat(text, "S", "Bad", 9), 9);

    TRtRealArray values{0, 0, 0};
    // The count is the highest index, so 2 reads three values; a missing key leaves the array
    // untouched.
    IniReadFloats(text, "S", "Arr", 2, values);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2.5);
    EXPECT_TRUE(std::isnan(values[2]));
    TRtRealArray kept{5};
    IniReadFloats(text, "S", "Missing", 0, kept);
    EXPECT_EQ(kept[0], 5);

    double x = 0, y = 0;
    IniReadPoint(text, "S", "Pt", x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    try {
        IniReadPoint(text, "S", "BadPt", x, y);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), RtMsg::FloatExtraction);
    }
    EXPECT_EQ(x, 3);
}

TEST(IniList, TypedRoundTrip)
{
    TRtIniList ini;
    QObject form;
    form.setObjectName("Form1");
    QObject series(&form);
    series.setObjectName("Series1");

    ini.WriteFloat("R", "Slope", 1.0 / 3);
    ini.WriteFloats("R", "Coeffs", 2, {1.5, -2e-7, 3e20});
    ini.WritePoint("R", "Position", -0.25, 12);
    ini.WriteBool("R", "On", true);
    // The component is written as its owner path, and a null component writes an empty value,
    // which reads back empty rather than as the default.
    ini.WriteComponent("R", "Name", &series);
    ini.WriteComponent("R", "None", nullptr);

    EXPECT_EQ(IniReadString(ini.Lines(), "R", "Slope"), QStringLiteral("0.33333333333333"));
    EXPECT_EQ(IniReadString(ini.Lines(), "R", "Coeffs"), QStringLiteral("1.5;-2E-7;3E20"));
    EXPECT_EQ(IniReadString(ini.Lines(), "R", "Name"), QStringLiteral("Form1.Series1"));
    EXPECT_EQ(IniReadString(ini.Lines(), "R", "None", "x"), QString());
    TRtRealArray c(3);
    IniReadFloats(ini.Lines(), "R", "Coeffs", 2, c);
    EXPECT_EQ(c, (TRtRealArray{1.5, -2e-7, 3e20}));
    double x = 0, y = 0;
    IniReadPoint(ini.Lines(), "R", "Position", x, y);
    EXPECT_EQ(x, -0.25);
    EXPECT_EQ(y, 12);
    EXPECT_TRUE(IniReadBool(ini.Lines(), "R", "On", false));
}

} // namespace
