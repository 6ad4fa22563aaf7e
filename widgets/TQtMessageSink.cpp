// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQtMessageSink.h"
#include "TAnnouncer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "engine/core/TLanguageTexts.h"

namespace qlx {

// The lambda does all the widget work; the code after it only picks the thread it runs on.
bool TQtMessageSink::ShowMessage(TMsgKind kind, const QString& caption, const QString& text)
{
    auto show = [&]() -> bool {
        // The buttons speak the language table's tongue: Qt's own translations may not be
        // loaded yet (a second start is refused before any window exists).
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (kind) {
        case TMsgKind::Info:
            icon = QMessageBox::Information;
            break;
        case TMsgKind::Warning:
            icon = QMessageBox::Warning;
            break;
        case TMsgKind::Error:
            icon = QMessageBox::Critical;
            break;
        case TMsgKind::Confirm:
            icon = QMessageBox::Question;
            break;
        case TMsgKind::SaveChanges:
            // SaveChanges counts as true for both Save and Don't Save; only Cancel gives false.
            return AskSave(caption, text) != TSaveAnswer::Cancel;
        }
        const bool confirm = kind == TMsgKind::Confirm;
        // Read out at once, before the box takes the focus and the reader its title.
        if (kind == TMsgKind::Warning || kind == TMsgKind::Error)
            TAnnouncer::Announce(text);
        // activeWindow may be null, and then the box has no parent.
        QMessageBox box(icon, caption, text, confirm ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                        QApplication::activeWindow());
        const TLanguageTexts& t = LangTexts();
        box.button(QMessageBox::Ok)->setText(t.UMsgBOX_OK);
        if (confirm) {
            box.button(QMessageBox::Cancel)->setText(t.UMsgBox_Cancel);
            // Cancel is the default button, so Enter alone never confirms.
            box.setDefaultButton(QMessageBox::Cancel);
        }
        const int answer = box.exec();
        // Info, Warning and Error boxes always give true, whatever closed them.
        return !confirm || answer == QMessageBox::Ok;
    };
    if (QThread::currentThread() == qApp->thread())
        return show();
    // Widgets live on the main thread only: hand the box over and wait for the answer.
    bool answer = false;
    // The calling thread blocks until the main thread has run the lambda, which keeps the captured
    // references to `answer`, `kind` and the texts valid.
    QMetaObject::invokeMethod(
        qApp, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
}

TSaveAnswer TQtMessageSink::AskSave(const QString& caption, const QString& text)
{
    auto ask = [&]() -> TSaveAnswer {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
        box.setObjectName(QStringLiteral("SaveChangesBox"));
        const TLanguageTexts& t = LangTexts();
        QPushButton* save = box.addButton(t.UMsgBox_Save, QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(t.UMsgBox_DontSave, QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(t.UMsgBox_Cancel, QMessageBox::RejectRole);
        save->setObjectName(QStringLiteral("btnSave"));
        discard->setObjectName(QStringLiteral("btnDontSave"));
        cancel->setObjectName(QStringLiteral("btnCancel"));
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        // The box is run with custom buttons, so the answer is taken from clickedButton, not from
        // exec's result.
        box.exec();
        if (box.clickedButton() == save)
            return TSaveAnswer::Save;
        if (box.clickedButton() == discard)
            return TSaveAnswer::DontSave;
        // Escape clicks the cancel button, so it lands here, as does any button not matched above.
        return TSaveAnswer::Cancel;
    };
    if (QThread::currentThread() == qApp->thread())
        return ask();
    // Starts as Cancel, so a call that never runs the lambda answers Cancel.
    TSaveAnswer answer = TSaveAnswer::Cancel;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace qlx
