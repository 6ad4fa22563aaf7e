// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The file a stored run is written to is named by bytes the collector sends. Any
// bytes, as the header's name field and as a whole name, must give a visible file
// straight inside the chosen folder that is no device.
#include "engine/storeddata/uZqvCodec.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

void check(const QString& name)
{
    static const QString folder = QStringLiteral("/runs/chosen/");
    const QString stem = ZqvFileStem(name);
    if (stem.isEmpty() || stem.size() > zqv::kMaxStemLength + 1)
        std::abort();
    for (const QChar c : stem)
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':')
            std::abort();
    const QFileInfo path(ZqvFilePath(folder, stem));
    if (path.absolutePath() + u'/' != folder || path.fileName().startsWith(u'.'))
        std::abort();
    const QString base = path.fileName().section(u'.', 0, 0).trimmed().toUpper();
    if (base == QLatin1String("CON") || base == QLatin1String("NUL") || base == QLatin1String("PRN") ||
        base == QLatin1String("AUX") ||
        ((base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) && base.size() == 4 &&
         base[3].isDigit()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 64)
        check(ZqvNameText(ZqvNameBytes(data)));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check(ZqvNameText(bytes));
    check(QString::fromUtf8(bytes));
    return 0;
}
