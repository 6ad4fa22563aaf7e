// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace qlx {

class TRtAxis;

// What an axis asks of the graph it stands on. The graph implements it; an axis
// whose parent is no graph lays itself out alone.
class IRtAxisHost {
public:
    virtual ~IRtAxisHost() = default;

    // The axes cross at value 0; the crossing tick gets no label.
    virtual bool ZeroOrigin() const = 0;
    // Layout at the next paint.
    virtual void Relayout() = 0;
    virtual void RestoreZoom() = 0;
    // Lays the graph out at once, for the axis that asks.
    virtual void ArrangeGraph(TRtAxis* axis) = 0;
    // Every series of the graph draws itself again.
    virtual void InvalidateSeries() = 0;
    virtual TRtAxis* PrimaryXAxis() const = 0;
    // The axis recorded a zoom step.
    virtual void NoteZoomHistory() { }
};

} // namespace qlx
