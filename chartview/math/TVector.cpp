// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TVector.h"

#include <algorithm>
#include <new>

namespace qlx {

namespace {
const char* const kNoMemory = "not enough memory on heap";
}

// Starts with one element of 0, so NrOfElem is at least 1 from the start and Resize never takes it
// below that; a failed allocation becomes ESDLVectorError.
TVector::TVector(QObject* owner)
    : QObject(owner)
{
    try {
        m_data.assign(1, 0.0);
    } catch (const std::bad_alloc&) {
        throw ESDLVectorError(kNoMemory);
    }
}

void TVector::changed()
{
    if (OnChange)
        OnChange(this);
}

void TVector::SetNrOfElem(int n)
{
    // A size of zero or less is ignored without notice, where Resize would return false.
    if (n > 0 && n != NrOfElem())
        Resize(n);
}

bool TVector::Resize(int n)
{
    if (n == NrOfElem())
        return true;
    if (n <= 0)
        return false;
    try {
        // The new buffer is built first, so a failed allocation leaves the old contents and size
        // intact. The first min(n, old) elements are carried over and the rest start at 0: growing
        // from 3 to 5 gives elements 4 and 5 the value 0.
        std::vector<double> fresh(std::size_t(n), 0.0);
        std::copy_n(m_data.begin(), std::min(n, NrOfElem()), fresh.begin());
        m_data.swap(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // OnChange fires only when the size really changed; asking for the current size returns true
    // without a notice.
    changed();
    return true;
}

double TVector::Elem(int i) const
{
    return (i >= 1 && i <= NrOfElem()) ? m_data[std::size_t(i - 1)] : 0.0;
}

void TVector::SetElem(int i, double value)
{
    if (i < 1 || i > NrOfElem())
        return;
    m_data[std::size_t(i - 1)] = value;
    changed();
}

void TVector::Clear()
{
    std::fill(m_data.begin(), m_data.end(), 0.0);
    // Notifies even when every element was already 0.
    changed();
}

} // namespace qlx
