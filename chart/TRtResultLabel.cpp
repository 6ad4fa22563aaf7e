// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtResultLabel.h"

#include "chart/math/RtHelpers.h"
#include "chart/math/TRtIniList.h"

namespace qlx {

// With no source yet, the first caption is "...".
TRtResultLabel::TRtResultLabel(QWidget* parent)
    : TRtLabel(parent)
{
    UpdateResultCaption();
}

// Source() is null once the series' object is gone, so a destroyed series is not called.
TRtResultLabel::~TRtResultLabel()
{
    if (Source())
        m_source->DetachResultLabel(this);
}

IRtResultSource* TRtResultLabel::Source() const
{
    // The series may be gone without having detached us.
    return m_sourceObject ? m_source : nullptr;
}

// The QObject from ResultObject is tracked by a QPointer, which is what lets Source() notice the
// series disappearing.
void TRtResultLabel::SetResultSource(IRtResultSource* source)
{
    if (source == Source())
        return;
    if (IRtResultSource* old = Source())
        old->DetachResultLabel(this);
    m_source = source;
    m_sourceObject = source ? source->ResultObject() : nullptr;
    if (source)
        source->AttachResultLabel(this);
    UpdateResultCaption();
}

// An object without the IRtResultSource interface casts to null, which detaches the label.
void TRtResultLabel::SetSourceObject(QObject* source)
{
    SetResultSource(dynamic_cast<IRtResultSource*>(source));
}

void TRtResultLabel::SetResultName(const QString& name)
{
    m_resultName = name;
    UpdateResultCaption();
}

void TRtResultLabel::SetDigits(int digits)
{
    m_digits = digits;
    UpdateResultCaption();
}

// The value is read from the section named after the series' objectName, with "..." when the
// source, the name or the key is missing. Numeric text is reformatted to m_digits; if extraction
// throws, the raw text is shown.
void TRtResultLabel::UpdateResultCaption()
{
    const QString none = QStringLiteral("...");
    IRtResultSource* source = Source();
    if (!source || m_resultName.isEmpty()) {
        SetCaption(none);
        return;
    }
    QString text = IniReadString(source->ResultLines(), m_sourceObject->objectName(), m_resultName, none);
    if (IsNumberText(text)) {
        QString rest = text;
        try {
            text = FloatToTextWidth(m_digits, ExtractFloat(rest));
        } catch (const std::exception&) { }
    }
    SetCaption(text);
}

} // namespace qlx
