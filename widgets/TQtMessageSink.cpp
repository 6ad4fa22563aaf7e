#include "TQtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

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
                                         QMessageBox::Cancel)
                == QMessageBox::Ok;
        }
        return false;
    };
    if (QThread::currentThread() == qApp->thread())
        return show();
    // Widgets live on the main thread only: hand the box over and wait for the answer.
    bool answer = false;
    QMetaObject::invokeMethod(qApp, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace qlx
