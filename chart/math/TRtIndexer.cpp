// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtIndexer.h"

namespace qlx {

TRtIndexer::TRtIndexer(QObject* owner)
    : TRtCustomRealVector(owner)
{ }

int TRtIndexer::Count() const
{
    return m_indexed ? m_indexed->Count() : 0;
}

double TRtIndexer::GetValue(int i) const
{
    // i is not checked against Count: with an indexed vector any i, even a negative one or one
    // past the end, comes back unchanged.
    return m_indexed ? static_cast<double>(i) : 0.0;
}

void TRtIndexer::SetValue(int, double)
{
    throw ERtVectorError("TRtIndexer is not supposed to set values!");
}

} // namespace qlx
