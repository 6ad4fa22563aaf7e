// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The wrapping bar: one row while its items fit, further rows when not, items never
// narrower than they ask, right-aligned items at the right end of their row, and a
// height that follows the width.

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include "widgets/TWrapLayout.h"

using namespace qlx;

namespace {

// Each box gets a fixed size, so its minimum and maximum width both equal the width asked for; the
// tests rely on this to check that the layout never squeezes an item.
QWidget* box(QWidget* parent, int width, int height)
{
    auto* w = new QWidget(parent);
    w->setFixedSize(width, height);
    return w;
}

// Holds the bar at the top of a column with a stretch below it, so the bar is only as high as its
// rows ask. The margins are 4 left and right and 1 top and bottom, with a spacing of 6. a (300)
// and b (200) pack from the left, and c (250 wide, 24 high) goes to the right end.
struct Bar {
    QWidget host;
    QWidget* bar = new QWidget(&host);
    TWrapLayout* rows = new TWrapLayout(bar);
    QWidget* a;
    QWidget* b;
    QWidget* c;
    Bar()
    {
        rows->setContentsMargins(4, 1, 4, 1);
        rows->setSpacing(6);
        a = box(bar, 300, 30);
        b = box(bar, 200, 30);
        c = box(bar, 250, 24);
        rows->addWidget(a);
        rows->addWidget(b);
        rows->addRightWidget(c);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(bar);
        column->addStretch(1);
    }
    // Activating the host's layout right after resizing and showing it computes every geometry at
    // once, so the checks that follow read final positions.
    void layOut(int width)
    {
        host.resize(width, 400);
        host.show();
        host.layout()->activate();
    }
};

} // namespace

TEST(WrapLayout, OneRowWhileEverythingFitsWithTheRightItemAtTheEnd)
{
    Bar bar;
    bar.layOut(1000);
    EXPECT_EQ(bar.rows->RowCount(1000), 1);
    EXPECT_EQ(bar.a->geometry(), QRect(4, 1, 300, 30));
    EXPECT_EQ(bar.b->geometry(), QRect(310, 1, 200, 30));
    // The row is 30 high, set by its tallest item, so the 24-high c is centred at 1 + (30 - 24) /
    // 2 = 4.
    EXPECT_EQ(bar.c->geometry(), QRect(1000 - 4 - 250, 4, 250, 24)) << "centred in its row";
    // 1 top margin + 30 row + 1 bottom margin.
    EXPECT_EQ(bar.bar->height(), 32);
}

TEST(WrapLayout, ItemsThatDoNotFitGoOnANewRowAndKeepTheirWidth)
{
    Bar bar;
    bar.layOut(700);
    EXPECT_EQ(bar.rows->RowCount(700), 2);
    EXPECT_EQ(bar.a->geometry(), QRect(4, 1, 300, 30));
    EXPECT_EQ(bar.b->geometry(), QRect(310, 1, 200, 30));
    // At 700, the first row needs 4 + 300 + 6 + 200 + 6 + 250 = 766, which is more than 700 - 4.
    // So c wraps to a second row at 1 + 30 + 6 = 37.
    EXPECT_EQ(bar.c->geometry(), QRect(700 - 4 - 250, 37, 250, 24));
    EXPECT_EQ(bar.bar->height(), 1 + 30 + 6 + 24 + 1) << "rows as high as their highest item";

    bar.layOut(400);
    // At 400, a fits (4 + 300 ≤ 396), but b would end at 510, so it wraps. c wraps again, giving 3
    // rows.
    EXPECT_EQ(bar.rows->RowCount(400), 3);
    for (QWidget* w : {bar.a, bar.b, bar.c}) {
        EXPECT_EQ(w->width(), w->minimumWidth());
        EXPECT_LE(w->geometry().right(), 400);
    }
}

TEST(WrapLayout, HiddenItemsTakeNoPlace)
{
    Bar bar;
    bar.b->hide();
    // With b hidden, the row needs 4 + 300 + 6 + 250 = 560 ≤ 596, so a and c share one row.
    bar.layOut(600);
    EXPECT_EQ(bar.rows->RowCount(600), 1);
    EXPECT_EQ(bar.c->x(), 600 - 4 - 250);
}
