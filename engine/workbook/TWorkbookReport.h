// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"

#include <QString>

namespace qlx {

// The report of the experiment ("Report" section); the package save and open fill and
// use it. FileName is a bare name inside the experiment's folder. (TReport is taken by
// the protocol's report type.)
class TWorkbookReport : public IXmlStorable {
public:
    QString Type;
    QString FileName;

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;
};

// The experiment guide ("Help" section); FileName as for the report.
class THelp : public IXmlStorable {
public:
    QString FileName;

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;
};

} // namespace qlx
