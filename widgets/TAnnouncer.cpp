// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace qlx {

namespace {

const char* const kNoticeName = "qlxAnnouncement";
const char* const kTurnProperty = "qlxAnnouncementTurn";
// News comes in bursts (the collector gone, the run ended, the error): a reader asks
// for a notice's name after the news of its change, so each news of a burst takes
// the next of a few notices and is still there when asked for.
constexpr int kNotices = 4;

class TNotice : public QWidget {
public:
    TNotice(QWidget* window, int turn)
        : QWidget(window)
        , Turn(turn)
    {
        setObjectName(QLatin1String(kNoticeName));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // A reader ignores what is not showing; one pixel in the corner is shown
        // without covering anything the eye would miss.
        setGeometry(0, 0, 1, 1);
    }

    // Its place among the window's notices (the order of children changes as they show).
    const int Turn;

protected:
    void paintEvent(QPaintEvent*) override { }
};

class TNoticeAccessible : public QAccessibleWidget {
public:
    explicit TNoticeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    { }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name || kind == QAccessible::Description)
            return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* noticeFactory(const QString&, QObject* object)
{
    auto* notice = dynamic_cast<TNotice*>(object);
    return notice ? new TNoticeAccessible(notice) : nullptr;
}

QList<QWidget*> noticesOf(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* child : window->findChildren<QWidget*>(QLatin1String(kNoticeName), Qt::FindDirectChildrenOnly))
        if (dynamic_cast<TNotice*>(child))
            out.append(child);
    std::sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
        return static_cast<const TNotice*>(a)->Turn < static_cast<const TNotice*>(b)->Turn;
    });
    return out;
}

QString& lastText()
{
    static QString text;
    return text;
}

} // namespace

QWidget* TAnnouncer::Notice(QWidget* window)
{
    if (!window)
        return nullptr;
    window = window->window();
    const QList<QWidget*> notices = noticesOf(window);
    const int turn = window->property(kTurnProperty).toInt();
    return notices.isEmpty() || turn == 0 ? nullptr : notices[(turn - 1) % notices.size()];
}

QString TAnnouncer::LastText()
{
    return lastText();
}

void TAnnouncer::Announce(const QString& text)
{
    if (QThread::currentThread() != qApp->thread()) {
        QMetaObject::invokeMethod(
            qApp, [text] { Announce(text); }, Qt::QueuedConnection);
        return;
    }
    QWidget* window = QApplication::activeWindow();
    if (!window || !window->isVisible()) {
        window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !top->isMinimized() && top->windowType() != Qt::Popup &&
                top->windowType() != Qt::ToolTip) {
                window = top;
                break;
            }
    }
    if (window)
        Announce(window, text);
    else
        lastText() = text;
}

void TAnnouncer::Announce(QWidget* window, const QString& text)
{
    lastText() = text;
    if (!window || text.isEmpty())
        return;
    window = window->window();
    static const bool installed = [] {
        QAccessible::installFactory(noticeFactory);
        return true;
    }();
    (void)installed;
    QList<QWidget*> notices = noticesOf(window);
    const int turn = window->property(kTurnProperty).toInt();
    if (notices.size() < kNotices && turn >= notices.size())
        notices.append(new TNotice(window, static_cast<int>(notices.size())));
    QWidget* notice = notices[turn % notices.size()];
    window->setProperty(kTurnProperty, turn % kNotices + 1);
    // Hidden while it changes: the name and the showing again arrive as one news.
    notice->hide();
    // The same news twice is news again: the name is cleared first so that it changes.
    notice->setAccessibleName(QString());
    notice->setAccessibleName(text);
    notice->setAccessibleDescription(text);
    notice->raise();
    notice->show();
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(notice, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

} // namespace qlx
