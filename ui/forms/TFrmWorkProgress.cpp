// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmWorkProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <thread>

#include "engine/core/TLanguageTexts.h"

namespace qlx {

namespace {
std::function<void(TFrmWorkProgress&)> g_shownHook;
// The bar is brought up to date every 50 ms, so at most 20 times a second.
constexpr int kPollMilliseconds = 50;
} // namespace

TFrmWorkProgress::TFrmWorkProgress(const QString& title, TWorkProgress& progress, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_progress(progress)
{
    setObjectName(QStringLiteral("FrmWorkProgress"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    // The range is 0 to 1000 so that the per-mille figure of the progress goes onto the bar
    // unchanged.
    PB->setRange(0, 1000);
    PB->setValue(0);
    PB->setTextVisible(false);
    btnCancel = new QPushButton(LangTexts().UMsgBox_Cancel, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PB);
    layout->addLayout(buttons);
    resize(380, 90);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmWorkProgress::Cancel);
}

// This only marks the shared progress as cancelled and greys the button; Run still waits for the
// worker to return.
void TFrmWorkProgress::Cancel()
{
    m_progress.Cancel();
    btnCancel->setEnabled(false);
}

void TFrmWorkProgress::SetShownHook(std::function<void(TFrmWorkProgress&)> hook)
{
    g_shownHook = std::move(hook);
}

bool TFrmWorkProgress::Run(QWidget* parent, const QString& title, const std::function<void()>& work)
{
    TWorkProgress progress;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    // With no parent given, the window belongs to the active window and is then placed over its
    // centre.
    TFrmWorkProgress window(title, progress, parent ? parent : QApplication::activeWindow());
    QEventLoop loop;
    // The worker refers to Run's locals by reference; they stay valid because Run joins the worker
    // before it returns.
    std::thread worker([&] {
        TWorkScope scope(progress);
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true);
        // Wakes the loop at once rather than at the next poll.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    if (QWidget* owner = window.parentWidget())
        window.move(owner->window()->geometry().center() - window.rect().center());
    window.show();
    if (g_shownHook)
        g_shownHook(window);
    QTimer poll;
    // This runs on the main thread, where the timer lives, so the bar is set from there rather
    // than from the worker lambda.
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        window.PB->setValue(progress.PerMille());
        if (finished.load())
            loop.quit();
    });
    poll.start(kPollMilliseconds);
    // The flag, not the return of exec, decides when to go on; when the worker has already ended,
    // exec is not entered at all.
    while (!finished.load())
        loop.exec();
    // Joining first means the worker has written failure and has ended before failure is read and
    // before the locals it refers to are destroyed.
    worker.join();
    poll.stop();
    window.hide();
    // What the person cancelled is given up even when the work was done by then.
    if (progress.Cancelled())
        return false;
    // An exception of type ECancelled counts as the person's cancel; any other exception leaves
    // Run through the rethrow.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ECancelled&) {
            return false;
        }
    }
    return true;
}

} // namespace qlx
