// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace qlx {

// Runs job(0) .. job(count - 1) on the mapping threads and the calling thread
// together and returns when every job has finished. Jobs must not depend on
// which thread runs them or in what order: callers cut their work into pieces
// of a fixed size and join the pieces' results in piece order, so that the
// result is the same for any number of threads.
void RtParallelFor(int count, const std::function<void(int)>& job);

// How many threads RtParallelFor uses, the calling one included (1: none but
// the caller). At first the machine's core count.
int RtMappingThreads();
void RtSetMappingThreads(int threads);

} // namespace qlx
