#include "TQtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "uLanguageConst.h"

namespace qlx {

bool TQtMessageSink::ShowMessage(TMsgKind kind, const QString& caption, const QString& text)
{
    auto show = [&]() -> bool {
        QWidget* parent = QApplication::activeWindow();
        switch (kind) {
        case TMsgKind::Info:
            QMessageBox::information(parent, caption, text);
            return true;
        case TMsgKind::Error:
            QMessageBox::critical(parent, caption, text);
            return true;
        case TMsgKind::Warning:
            QMessageBox::warning(parent, caption, text);
            return true;
        case TMsgKind::Confirm:
            return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                         QMessageBox::Cancel) == QMessageBox::Ok;
        case TMsgKind::SaveChanges:
            return AskSave(caption, text) != TSaveAnswer::Cancel;
        }
        return false;
    };
    if (QThread::currentThread() == qApp->thread())
        return show();
    // Widgets live on the main thread only: hand the box over and wait for the answer.
    bool answer = false;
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
        box.exec();
        if (box.clickedButton() == save)
            return TSaveAnswer::Save;
        if (box.clickedButton() == discard)
            return TSaveAnswer::DontSave;
        return TSaveAnswer::Cancel;
    };
    if (QThread::currentThread() == qApp->thread())
        return ask();
    TSaveAnswer answer = TSaveAnswer::Cancel;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace qlx
