// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the workbook file reader. The quick parser (the program's
// own form) and the general parser must agree on every input; a document that reads
// is loaded into a workbook, and the workbook it gives must save and load back into
// the same file.
#include "engine/core/uAppXML.h"
#include "engine/workbook/TWorkBook.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

bool sameTree(const TXmlElement* a, const TXmlElement* b)
{
    if (!a || !b)
        return a == b;
    if (a->Name() != b->Name() || a->Text() != b->Text() || a->ChildCount() != b->ChildCount())
        return false;
    for (int i = 0; i < a->ChildCount(); ++i)
        if (!sameTree(a->Child(i), b->Child(i)))
            return false;
    return true;
}

// Null when the bytes do not read.
std::unique_ptr<TXML> parse(const QByteArray& bytes)
{
    auto xml = std::make_unique<TXML>(QStringLiteral("WorkBook"));
    try {
        xml->LoadFromData(bytes);
    } catch (const EXmlError&) {
        return nullptr;
    }
    return xml;
}

QByteArray saved(TWorkBook& workbook)
{
    TXML xml(QStringLiteral("WorkBook"));
    workbook.SaveToXml(xml, true);
    return xml.SaveToData();
}

std::unique_ptr<TWorkBook> newWorkBook()
{
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    return std::make_unique<TWorkBook>(nullptr, std::move(setup));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "workbook_fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::unique_ptr<TXML> quick = parse(bytes);
    // A trailing comment is outside the quick parser's form.
    const std::unique_ptr<TXML> general = parse(bytes + "<!-- -->");
    if ((quick == nullptr) != (general == nullptr))
        std::abort();
    if (!quick)
        return 0;
    if (!sameTree(quick->Root(), general->Root()))
        std::abort();

    auto workbook = newWorkBook();
    workbook->LoadFromXml(*quick, true);
    const QByteArray first = saved(*workbook);
    const std::unique_ptr<TXML> reread = parse(first);
    if (!reread)
        std::abort();
    auto again = newWorkBook();
    again->LoadFromXml(*reread, true);
    // Loading what was written gives the same workbook, so the same file; a second
    // round settles line ends inside values (XML reads CR as LF).
    const QByteArray second = saved(*again);
    const std::unique_ptr<TXML> third = parse(second);
    if (!third)
        std::abort();
    auto last = newWorkBook();
    last->LoadFromXml(*third, true);
    if (saved(*last) != second)
        std::abort();
    return 0;
}
