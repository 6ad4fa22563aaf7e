// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLayoutPanelInfo.h"

#include "uBareFileName.h"

#include <QBuffer>

namespace qlx {

void TLayoutPanelInfo::Save(TXML& xml, TXmlElement* element) const
{
    // The fields are written as named values, then the Stream only for "MEMO" and "EDITER".
    xml.WriteString(element, QStringLiteral("Name"), Name);
    xml.WriteInt(element, QStringLiteral("Index"), Index);
    xml.WriteInt(element, QStringLiteral("Left"), Left);
    xml.WriteInt(element, QStringLiteral("Top"), Top);
    xml.WriteInt(element, QStringLiteral("Width"), Width);
    xml.WriteInt(element, QStringLiteral("Height"), Height);
    xml.WriteString(element, QStringLiteral("Style"), Style);
    xml.WriteString(element, QStringLiteral("Caption"), Caption);
    xml.WriteInt(element, QStringLiteral("ComponentIndex"), ComponentIndex);
    xml.WriteString(element, QStringLiteral("ViewName"), ViewName);
    xml.WriteString(element, QStringLiteral("FileName"), FileName);
    // Other styles keep no text, so a stale Content on them is never written.
    if (!HasTextContent())
        return;
    // The live editor's text when the panel has been built, else what the file gave.
    QByteArray bytes;
    bool have = false;
    // A built editor takes precedence. If its SaveContent returns false, no Stream is written,
    // even when Content still holds the text read from the file.
    if (Component) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        have = Component->SaveContent(buffer);
    } else if (Content) {
        // The file's bytes are copied so the const record keeps its Content.
        bytes = *Content;
        have = true;
    }
    if (have) {
        // The same bytes are read back through a second, read-only buffer, because WriteStream
        // takes a device to read from.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        xml.WriteStream(element, QStringLiteral("Stream"), buffer);
    }
}

void TLayoutPanelInfo::Load(const TXML& xml, const TXmlElement* element)
{
    Name = xml.ReadString(element, QStringLiteral("Name"), QString());
    // Missing values fall back to 0 or empty, so a panel without Index has number 0 on layout 0.
    Index = xml.ReadInt(element, QStringLiteral("Index"), 0);
    Left = xml.ReadInt(element, QStringLiteral("Left"), 0);
    Top = xml.ReadInt(element, QStringLiteral("Top"), 0);
    Width = xml.ReadInt(element, QStringLiteral("Width"), 0);
    Height = xml.ReadInt(element, QStringLiteral("Height"), 0);
    Style = xml.ReadString(element, QStringLiteral("Style"), QString());
    Caption = xml.ReadString(element, QStringLiteral("Caption"), QString());
    ComponentIndex = xml.ReadInt(element, QStringLiteral("ComponentIndex"), 0);
    ViewName = xml.ReadString(element, QStringLiteral("ViewName"), QString());
    // The picture or video is opened inside the experiment's folder.
    FileName = BareFileNameOrEmpty(xml.ReadString(element, QStringLiteral("FileName"), QString()));
    // Cleared first, so a reload never keeps text from an earlier load when the style changed or
    // the Stream is missing.
    Content.reset();
    if (HasTextContent()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer grows as the stream is written into it; Content is set only when ReadStream
        // succeeds.
        buffer.open(QIODevice::ReadWrite);
        if (xml.ReadStream(element, QStringLiteral("Stream"), buffer))
            Content = buffer.data();
    }
}

} // namespace qlx
