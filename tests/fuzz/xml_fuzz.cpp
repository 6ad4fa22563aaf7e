// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the workbook XML reader. Anything it accepts must be
// written back as a document that it accepts again, and every typed reader must
// cope with whatever text an element holds.
#include "engine/core/uAppXML.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

void readEverything(const TXML& xml, const TXmlElement* element, int depth)
{
    if (!element || depth > 8)
        return;
    for (int i = 0; i < element->ChildCount(); ++i) {
        const TXmlElement* child = element->Child(i);
        const QString& name = child->Name();
        (void)xml.ReadBool(element, name, false);
        (void)xml.ReadInt(element, name, 0);
        (void)xml.ReadFloat(element, name, 0.0);
        (void)xml.ReadString(element, name, QString());
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        (void)xml.ReadStream(element, name, buffer);
        readEverything(xml, child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "xml_fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;

    TXML xml(QStringLiteral("workbook"));
    try {
        xml.LoadFromData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const EXmlError&) {
        return 0;
    }
    readEverything(xml, xml.Root(), 0);

    const QByteArray written = xml.SaveToData();
    TXML again(QStringLiteral("workbook"));
    try {
        again.LoadFromData(written);
    } catch (const EXmlError&) {
        // A document we wrote must always read back.
        std::abort();
    }
    // Reading turns a raw CR of the input into LF (XML line-end rules); after that one
    // step, writing and reading is a fixed point.
    const QByteArray second = again.SaveToData();
    TXML third(QStringLiteral("workbook"));
    try {
        third.LoadFromData(second);
    } catch (const EXmlError&) {
        std::abort();
    }
    if (third.SaveToData() != second)
        std::abort();
    return 0;
}
