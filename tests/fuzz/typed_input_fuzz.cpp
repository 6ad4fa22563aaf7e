// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What users type and what their settings keep: the first byte chooses.
// Even: the rest is a number typed into a field; what ParseStrictNumber takes is
// finite, is what the C library reads from the same text, and reads back from its
// own shortest form.
// Odd: the rest is the colour picker's settings file; every custom colour of the
// dialog stays an opaque colour, and a slot whose stored text is no number keeps
// the colour it had.
#include "chart/TRtColorPicker.h"
#include "engine/core/uStrictNumber.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace qlx;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

namespace {

void number(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const std::optional<double> value = ParseStrictNumber(text);
    if (!value)
        return;
    if (!std::isfinite(*value))
        std::abort();
    QString plain = text.trimmed();
    plain.replace(u',', u'.');
    if (plain.startsWith(u'+'))
        plain.remove(0, 1);
    const std::string ascii = plain.toStdString();
    double c = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), c);
    if (error != std::errc() || end != ascii.data() + ascii.size() || c != *value)
        std::abort();
    const std::optional<double> again = ParseStrictNumber(QString::number(*value, 'g', 17));
    if (!again || *again != *value)
        std::abort();
}

void colours(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("RtColorPicker.conf"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(bytes);
    }
    const QColor before(1, 2, 3);
    for (int i = 0; i < TRtColorPickerForm::kCustomColorCount; ++i)
        QColorDialog::setCustomColor(i, before);
    const QSettings settings(file, QSettings::IniFormat);
    TRtColorPickerForm::LoadCustomColors(settings);
    for (int i = 0; i < TRtColorPickerForm::kCustomColorCount; ++i) {
        const QColor c = QColorDialog::customColor(i);
        if (!c.isValid() || c.alpha() != 255)
            std::abort();
        bool isNumber = false;
        settings.value(QStringLiteral("CustomColors/Color") + QChar(u'A' + i))
            .toString()
            .trimmed()
            .toLongLong(&isNumber);
        if (!isNumber && c != before)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 1)
        colours(rest);
    else
        number(rest);
    return 0;
}
