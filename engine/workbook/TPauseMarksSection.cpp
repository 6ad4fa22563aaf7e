// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TPauseMarksSection.h"

#include "TColumnsSection.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/XmlValueText.h"

#include <limits>

namespace qlx {

void TPauseMarksSection::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    // Pause marks belong to the data, so a save without data writes no "Run" elements.
    if (!withData)
        return;
    for (const auto& [run, marks] : m_columns.AllPauseMarks()) {
        // Runs with no marks get no element.
        if (marks.empty())
            continue;
        TXmlElement* e = xml.AddChild(element, QStringLiteral("Run"));
        xml.WriteInt(e, QStringLiteral("Number"), run);
        QStringList texts;
        for (const std::uint32_t mark : marks)
            texts << QString::number(mark);
        // The marks are written as space-separated decimals, for example "120 4500".
        xml.WriteString(e, QStringLiteral("Marks"), texts.join(QLatin1Char(' ')));
    }
}

void TPauseMarksSection::LoadFromXml(TXML& xml, TXmlElement* element, bool withData)
{
    // A load without data leaves the columns' marks as they were.
    if (!withData)
        return;
    std::map<int, std::vector<std::uint32_t>> all;
    for (int i = 0; element && i < element->ChildCount(); ++i) {
        const TXmlElement* e = element->Child(i);
        // The element name is compared without regard to case, and other elements are skipped.
        if (e->Name().compare(QLatin1String("Run"), Qt::CaseInsensitive) != 0)
            continue;
        int run = xml.ReadInt(e, QStringLiteral("Number"), -1);
        // A missing or negative Number skips the whole element.
        if (run < 0)
            continue;
        // The columns read a run number above their limit as 0; the marks follow them.
        if (run > TColumnsSection::kMaxCollectOrder && !m_keepNumbers)
            run = 0;
        const QString text = xml.ReadString(e, QStringLiteral("Marks"), QString());
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            qint64 mark = 0;
            // Words that do not parse, or that fall outside 0 to 4294967295, are dropped; the rest
            // keep their file order.
            if (ParseXmlInt64(word, &mark) && mark >= 0 && mark <= std::numeric_limits<std::uint32_t>::max())
                all[run].push_back(static_cast<std::uint32_t>(mark));
        }
    }
    // The gathered map is handed over in one call, even when it is empty.
    m_columns.SetAllPauseMarks(std::move(all));
}

} // namespace qlx
