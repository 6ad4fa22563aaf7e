// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qlx {

enum class TMsgKind { Info, Error, Warning, Confirm, SaveChanges };

// The answers to a question about work that would otherwise be lost.
enum class TSaveAnswer { Save, DontSave, Cancel };

// Where message boxes go. The widget layer installs a sink that shows QMessageBox;
// tests install one that records. Without a sink texts go to standard error and
// confirmations answer Cancel.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // Returns true for OK (only meaningful for Confirm).
    virtual bool ShowMessage(TMsgKind kind, const QString& caption, const QString& text) = 0;
    // Save / Don't save / Cancel. A sink that cannot ask keeps the work: Cancel.
    virtual TSaveAnswer AskSave(const QString& caption, const QString& text)
    {
        (void)caption;
        (void)text;
        return TSaveAnswer::Cancel;
    }
};

// The sink is not owned; pass nullptr to go back to the default.
void SetMessageSink(IMessageSink* sink);
IMessageSink* MessageSink();

void ShowInfo(const QString& text);
void ShowError(const QString& text);
void ShowWarning(const QString& text);
bool AskConfirm(const QString& text);
// Save / Don't save / Cancel; without a sink the text goes to standard error and the
// answer is Cancel.
TSaveAnswer AskSaveChanges(const QString& text);

// A sink that remembers what would have been shown, answering confirmations with
// a preset answer. Installs itself for its lifetime.
class TRecordingMessageSink : public IMessageSink {
public:
    struct Shown {
        TMsgKind kind;
        QString caption;
        QString text;
    };
    explicit TRecordingMessageSink(bool confirmAnswer = true);
    ~TRecordingMessageSink() override;
    bool ShowMessage(TMsgKind kind, const QString& caption, const QString& text) override;
    // Recorded as TMsgKind::SaveChanges. Answers saveAnswer when set, else Don't save
    // when confirmations are answered OK and Cancel when not.
    TSaveAnswer AskSave(const QString& caption, const QString& text) override;

    QList<Shown> shown;
    bool confirmAnswer;
    std::optional<TSaveAnswer> saveAnswer;

private:
    IMessageSink* m_previous;
};

} // namespace qlx
