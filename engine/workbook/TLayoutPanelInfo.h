// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>

namespace qlx {

// The text editor of a "MEMO" or "EDITER" panel, set by the layout form when it
// creates the panel; it supplies the panel's content when the workbook is saved.
class IPanelComponent {
public:
    virtual ~IPanelComponent() = default;
    // Writes the editor's content into `stream`; false when there is none.
    virtual bool SaveContent(QIODevice& stream) = 0;
};

// One free panel of a "NORMAL" layout.
struct TLayoutPanelInfo {
    static inline const QString kStyleMemo = QStringLiteral("MEMO");
    static inline const QString kStyleEditor = QStringLiteral("EDITER");
    static inline const QString kStylePicture = QStringLiteral("PIC");
    static inline const QString kStyleVideo = QStringLiteral("VIDEO");
    static inline const QString kStyleCapture = QStringLiteral("CAPTURE");

    std::int32_t Index = 0; // the layout's Index x 10000 + the panel number
    QString Name;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    QString Style; // empty for a view panel
    QString Caption;
    std::int32_t ComponentIndex = 0; // creation (stacking) order on its page
    QString ViewName;
    QString FileName;
    // Not owned; cleared by the layout form when it frees the panel.
    IPanelComponent* Component = nullptr;
    // The content read from the file for "MEMO" and "EDITER" panels.
    std::optional<QByteArray> Content;

    // The panel number inside its layout.
    std::int32_t PanelNumber() const { return Index % 10000; }
    bool HasTextContent() const { return Style == kStyleMemo || Style == kStyleEditor; }

    void Save(TXML& xml, TXmlElement* element) const;
    void Load(const TXML& xml, const TXmlElement* element);
};

} // namespace qlx
