// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parameter pictures drawn afresh into a folder of the test's own: one 8-bit BMP
// per parameter id, each row's padding bytes zero, so that two builds write the
// same bytes (the package is checked for that) and nothing of the drawing
// program's memory lands in a file.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

std::uint32_t le32(const QByteArray& d, int at)
{
    return qFromLittleEndian<std::uint32_t>(d.constData() + at);
}

std::uint16_t le16(const QByteArray& d, int at)
{
    return qFromLittleEndian<std::uint16_t>(d.constData() + at);
}

} // namespace

TEST(ParamImages, EveryRowsPaddingIsZero)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess draw;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    draw.setProcessEnvironment(env);
    draw.start(QStringLiteral(QLX_PARAM_IMAGES), {out.path()});
    ASSERT_TRUE(draw.waitForFinished(60000));
    ASSERT_EQ(draw.exitCode(), 0) << draw.readAllStandardError().toStdString();

    for (int id = 1; id <= 12; ++id) {
        const std::string name = std::to_string(id) + ".bmp";
        QFile file(out.filePath(QString::number(id) + QStringLiteral(".bmp")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray d = file.readAll();
        ASSERT_GE(d.size(), 54) << name;
        ASSERT_EQ(d.left(2), QByteArray("BM")) << name;
        const std::uint32_t offset = le32(d, 10);
        const auto width = static_cast<std::int32_t>(le32(d, 18));
        const auto height = static_cast<std::int32_t>(le32(d, 22));
        const std::uint16_t bits = le16(d, 28);
        ASSERT_EQ(bits, 8) << name;
        ASSERT_GT(width, 0) << name;
        const int rows = height < 0 ? -height : height;
        const int used = width;
        const int stride = (width * bits + 31) / 32 * 4;
        ASSERT_GE(d.size(), static_cast<qsizetype>(offset) + static_cast<qsizetype>(stride) * rows) << name;
        int dirty = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = used; x < stride; ++x)
                if (d[static_cast<qsizetype>(offset) + y * stride + x] != 0)
                    ++dirty;
        EXPECT_EQ(dirty, 0) << name << ": padding bytes that are not zero";
    }
}
