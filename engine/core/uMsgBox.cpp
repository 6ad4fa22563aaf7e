// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uMsgBox.h"

#include <atomic>
#include <cstdio>

#include "TLanguageTexts.h"

namespace qlx {

namespace {

// Only a pointer is kept, never owned; it is atomic so a sink installed on one thread is seen by
// messages shown on another.
std::atomic<IMessageSink*> g_sink{nullptr};

bool show(TMsgKind kind, const QString& caption, const QString& text)
{
    // The sink's answer is returned as it is.
    if (IMessageSink* sink = g_sink.load())
        return sink->ShowMessage(kind, caption, text);
    std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    // Without a sink the message goes to standard error and the answer is false, which AskConfirm
    // passes on as "no".
    return false;
}

} // namespace

void SetMessageSink(IMessageSink* sink)
{
    g_sink.store(sink);
}

IMessageSink* MessageSink()
{
    return g_sink.load();
}

void ShowInfo(const QString& text)
{
    show(TMsgKind::Info, LangTexts().UMsgBox_Info, text);
}

void ShowError(const QString& text)
{
    show(TMsgKind::Error, LangTexts().UMsgBox_Error, text);
}

void ShowWarning(const QString& text)
{
    show(TMsgKind::Warning, LangTexts().UMsgBox_Warn, text);
}

bool AskConfirm(const QString& text)
{
    return show(TMsgKind::Confirm, LangTexts().UMsgBox_Confirm, text);
}

TSaveAnswer AskSaveChanges(const QString& text)
{
    // The save question uses the confirmation caption.
    const QString& caption = LangTexts().UMsgBox_Confirm;
    if (IMessageSink* sink = g_sink.load())
        return sink->AskSave(caption, text);
    std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    return TSaveAnswer::Cancel;
}

// Remembers the sink it replaces and restores it on destruction, so nested recording sinks must
// end in reverse order of creation.
TRecordingMessageSink::TRecordingMessageSink(bool confirmAnswer)
    : confirmAnswer(confirmAnswer)
    , m_previous(MessageSink())
{
    SetMessageSink(this);
}

TRecordingMessageSink::~TRecordingMessageSink()
{
    SetMessageSink(m_previous);
}

bool TRecordingMessageSink::ShowMessage(TMsgKind kind, const QString& caption, const QString& text)
{
    shown.append({kind, caption, text});
    // Every message other than Confirm answers true.
    return kind == TMsgKind::Confirm ? confirmAnswer : true;
}

TSaveAnswer TRecordingMessageSink::AskSave(const QString& caption, const QString& text)
{
    shown.append({TMsgKind::SaveChanges, caption, text});
    // A preset saveAnswer takes precedence over confirmAnswer.
    if (saveAnswer)
        return *saveAnswer;
    return confirmAnswer ? TSaveAnswer::DontSave : TSaveAnswer::Cancel;
}

} // namespace qlx
