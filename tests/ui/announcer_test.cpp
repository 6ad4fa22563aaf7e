// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Announcements reach a screen reader as a reader takes them: a notification object
// of the window, showing, named with the news, and the name changed and the object
// shown again at every announcement, the same news twice included. Error boxes are
// announced before they take the focus.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "engine/core/uMsgBox.h"
#include "widgets/TAnnouncer.h"
#include "widgets/TQtMessageSink.h"

namespace {

using namespace qlx;

// A reader learns of news when a notification object shows: each showing is
// recorded with the name it had then.
class ShowRecorder : public QObject {
public:
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("qlxAnnouncement"))
            shown.append(static_cast<QWidget*>(watched)->accessibleName());
        return false;
    }
};

class Announcer : public ::testing::Test {
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&recorder);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        window.resize(300, 200);
        window.show();
        field->setFocus();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    void TearDown() override { qApp->removeEventFilter(&recorder); }

    // The news a reader gets from the notification object.
    QStringList news() const { return recorder.shown; }

    ShowRecorder recorder;
    QWidget window;
    QLineEdit* field = nullptr;
};

TEST_F(Announcer, EachAnnouncementIsShownNamedWithItsNewsAndTheFocusStays)
{
    TAnnouncer::Announce(&window, QStringLiteral("Recording started."));
    TAnnouncer::Announce(&window, QStringLiteral("Recording paused."));
    TAnnouncer::Announce(&window, QStringLiteral("Recording paused."));
    EXPECT_EQ(news(), QStringList({QStringLiteral("Recording started."), QStringLiteral("Recording paused."),
                                   QStringLiteral("Recording paused.")}));

    QWidget* notice = TAnnouncer::Notice(&window);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible()) << "a reader passes over what does not show";
    EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
    // A few notification objects take turns, so that a burst of news is all there
    // when the reader asks; they are not made anew for every news.
    for (int i = 0; i < 10; ++i)
        TAnnouncer::Announce(&window, QString::number(i));
    const QList<QWidget*> notices =
        window.findChildren<QWidget*>(QStringLiteral("qlxAnnouncement"), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(notices.size(), 4);
    EXPECT_EQ(TAnnouncer::Notice(&window)->accessibleName(), QStringLiteral("9"));
    QSet<QString> held;
    for (QWidget* child : notices)
        held.insert(child->accessibleName());
    EXPECT_EQ(held,
              QSet<QString>({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}));
    TAnnouncer::Announce(&window, QStringLiteral("Recording paused."));
    EXPECT_TRUE(field->hasFocus());
    notice = TAnnouncer::Notice(&window);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(notice);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Notification);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Recording paused."));
    EXPECT_FALSE(face->state().focusable);
}

TEST_F(Announcer, WithoutAWindowNamedTheActiveOneIsTold)
{
    TAnnouncer::Announce(QStringLiteral("The data collector is disconnected."));
    EXPECT_EQ(news(), QStringList{QStringLiteral("The data collector is disconnected.")});
    EXPECT_TRUE(TAnnouncer::Notice(&window));
}

TEST_F(Announcer, FromAnotherThreadTheNewsIsPostedToTheWindows)
{
    std::unique_ptr<QThread> worker(QThread::create([] { TAnnouncer::Announce(QStringLiteral("from the worker")); }));
    worker->start();
    worker->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(news(), QStringList{QStringLiteral("from the worker")});
}

TEST_F(Announcer, AnErrorBoxIsAnnouncedBeforeItTakesTheFocus)
{
    TQtMessageSink sink;
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    sink.ShowMessage(TMsgKind::Error, QStringLiteral("QLX"), QStringLiteral("The file cannot be read."));
    EXPECT_TRUE(news().contains(QStringLiteral("The file cannot be read."))) << news().join(u'|').toStdString();
    EXPECT_EQ(TAnnouncer::LastText(), QStringLiteral("The file cannot be read."));
}

} // namespace
