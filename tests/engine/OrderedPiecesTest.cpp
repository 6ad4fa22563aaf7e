// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pieces made on helper threads reach the writer in order, each once, however long
// each takes; a failed write or a failed piece stops the work.

#include "engine/core/uOrderedPieces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

using namespace qlx;

namespace {

// Each piece's text is its index and a semicolon, so 12 gives "12;", and the joined output shows
// both the order and any repeat or loss.
QByteArray pieceText(std::size_t k)
{
    return QByteArray::number(static_cast<qulonglong>(k)) + ';';
}

// One parameter row gives a name for the test, how many pieces to make, and the thread count
// handed to WritePiecesInOrder.
struct PiecesCase {
    const char* what;
    std::size_t pieces;
    unsigned threads;
};

class OrderedPieces : public ::testing::TestWithParam<PiecesCase> { };

TEST_P(OrderedPieces, WritesEveryPieceOnceInOrder)
{
    const PiecesCase& c = GetParam();
    QByteArray written;
    QByteArray expected;
    // The expected text is "0;1;2;…" up to pieces minus one, so any reordering, lost piece or
    // repeated piece makes the two strings differ.
    for (std::size_t k = 0; k < c.pieces; ++k)
        expected += pieceText(k);
    // The sleeps below make pieces 0, 5, 10 and so on finish late: k=0 waits 1500 µs, k=5 waits
    // 900 µs and k=10 waits 1200 µs, so later pieces are made first and the writer must still get
    // them in index order.
    const bool ok = WritePiecesInOrder(
        c.pieces,
        [](std::size_t k, QByteArray& text) {
            // Early pieces take longest, so later ones are made first.
            if (k % 5 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(300 * (5 - k % 3)));
            // Each piece must start from an empty buffer, so text left over from another piece
            // fails here.
            EXPECT_TRUE(text.isEmpty());
            text += pieceText(k);
        },
        [&](const QByteArray& text) {
            written += text;
            return true;
        },
        c.threads);
    EXPECT_TRUE(ok);
    EXPECT_EQ(written.toStdString(), expected.toStdString());
}

// The rows include no pieces at all, a single piece, one thread, fewer pieces than threads, and a
// thread count of 0.
INSTANTIATE_TEST_SUITE_P(Pieces, OrderedPieces,
                         ::testing::Values(PiecesCase{"none", 0, 4}, PiecesCase{"one", 1, 4},
                                           PiecesCase{"single_thread", 40, 1}, PiecesCase{"fewer_than_threads", 3, 8},
                                           PiecesCase{"many", 500, 4}, PiecesCase{"every_core", 257, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(OrderedPieces, StopsAtAFailedWrite)
{
    QByteArray written;
    const bool ok = WritePiecesInOrder(
        100, [](std::size_t k, QByteArray& text) { text = pieceText(k); },
        [&](const QByteArray& text) {
            written += text;
            // The writer keeps piece 10 and then returns false, so the output must end at "10;"
            // and hold exactly 11 pieces, 0 to 10, with nothing written after the failure.
            return text != pieceText(10);
        },
        4);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(written.endsWith(";10;"));
    EXPECT_EQ(written.count(';'), 11);
}

TEST(OrderedPieces, ThrowsWhatAPieceThrewAfterTheHelpersStopped)
{
    QByteArray written;
    EXPECT_THROW(WritePiecesInOrder(
                     100,
                     [](std::size_t k, QByteArray& text) {
                         if (k == 37)
                             throw std::runtime_error("no memory");
                         text = pieceText(k);
                     },
                     [&](const QByteArray& text) {
                         written += text;
                         return true;
                     },
                     4),
                 std::runtime_error);
    // Nothing from the failed piece on reaches the writer.
    EXPECT_FALSE(written.contains(";37;"));
    // Only pieces 0 to 36 can have been written before the throw, so there are at most 37
    // semicolons.
    EXPECT_LE(written.count(';'), 37);
}

TEST(OrderedPieces, ThrowsWhatTheWriterThrew)
{
    EXPECT_THROW(WritePiecesInOrder(
                     50, [](std::size_t k, QByteArray& text) { text = pieceText(k); },
                     [](const QByteArray& text) {
                         // The writer's throw at piece 20 must come out of WritePiecesInOrder
                         // itself.
                         if (text == pieceText(20))
                             throw std::runtime_error("disk gone");
                         return true;
                     },
                     4),
                 std::runtime_error);
}

} // namespace
