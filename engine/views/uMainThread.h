// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace qlx {

// True on the thread of the application object (and when there is none: a program
// without an event loop has no other thread to hand widget work to). Once an
// application has had a mailbox, the thread that made it is the main one, also while
// and after the application ends.
bool IsMainThread();

// Makes the main thread ready to take work from worker threads. Call on the main
// thread once the application object exists (the workbook's view thread does).
void PrepareMainThreadDispatch();

// Runs `work` on the main thread: at once when called there, otherwise queued to the
// application's event loop without waiting for it. Widgets are only ever touched this
// way from worker threads, so a worker never blocks on the main thread. Work handed
// over by a worker after the application has ended is dropped.
void RunOnMainThread(std::function<void()> work);

// Runs `work` on the main thread from its event loop, also when called there: for
// news that must not break into the handler that is running (a link noticed lost in
// the middle of a start).
void PostToMainThread(std::function<void()> work);

} // namespace qlx
