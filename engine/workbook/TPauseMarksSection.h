// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"

namespace qlx {

class TColumnManager;

// The "Pauses" section of the workbook file: where each recorded run was paused,
// so that a reopened run shows its gaps. One "Run" element per run with its
// "Number" and its "Marks" (time keys, separated by blanks). Written only with
// data; a program that does not know the section passes it by, and a file
// without it opens with no pauses.
class TPauseMarksSection : public IXmlStorable {
public:
    // `keepNumbers`: the file restores run numbers above the columns' limit, so marks
    // keep theirs; otherwise they follow the columns and read as run 0.
    explicit TPauseMarksSection(TColumnManager& columns, bool keepNumbers = false)
        : m_columns(columns)
        , m_keepNumbers(keepNumbers)
    { }

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    // Replaces every run's marks (a missing section leaves none).
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    TColumnManager& m_columns;
    bool m_keepNumbers;
};

} // namespace qlx
