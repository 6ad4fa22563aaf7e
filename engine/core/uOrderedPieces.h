// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

namespace qlx {

// Makes `pieces` texts on helper threads and hands them to `write` in order, each as
// soon as it and every one before it is made, so a long text is written while the
// rest is still being made and only a few pieces are held at a time. `make` is given
// a piece's number and a text to fill (emptied first); it runs on several threads at
// once. `write` runs on the calling thread; false from it stops the work and answers
// false. An exception thrown by `make` is thrown here once the helpers have stopped.
// `threads` 0: one per core, at most eight.
bool WritePiecesInOrder(std::size_t pieces, const std::function<void(std::size_t, QByteArray&)>& make,
                        const std::function<bool(const QByteArray&)>& write, unsigned threads = 0);

} // namespace qlx
