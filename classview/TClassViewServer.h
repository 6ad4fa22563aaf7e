// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TClassViewFrame.h"
#include "TClassViewSettings.h"
#include "TShareCode.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace qlx {

class TClassViewWorker;
struct TClassViewShared;

struct TClassViewOptions : TClassViewSettings {
    // Where to listen; an address that is not the loopback or a private one is skipped.
    QList<QHostAddress> Addresses;
};

// The width a viewer's frames are thinned for: viewers whose widths round up to the
// same 100 pixels share them.
int WidthBucket(int width);

// The read-only share of a live run with the pupils' devices. Lives on the main
// thread; the sockets, the encoding and the sending live on a thread of its own, so
// a slow network never stalls the windows or the acquisition. The only ways in from
// the main thread are Publish() and SetTable(), which copy under a leaf lock only
// what they are given.
class TClassViewServer : public QObject {
    Q_OBJECT

public:
    explicit TClassViewServer(QObject* parent = nullptr);
    ~TClassViewServer() override;

    // Starts with a fresh code; false (and stopped) when no address could be bound.
    bool Start(const TClassViewOptions& options);
    void Stop();
    bool IsRunning() const { return m_worker != nullptr; }

    const TShareCode& Code() const { return m_code; }
    quint16 Port() const { return m_port; }
    QList<QHostAddress> BoundAddresses() const { return m_bound; }
    // "http://<address>:<port>/<code>" for the address given.
    QString Address(const QHostAddress& host) const;

    // The run as it is now. A line whose From is above 0 carries only the points
    // it gained since the last update: updates are kept in order until the serving
    // thread joins them, so none is lost. Any thread.
    void Publish(const TClassViewFrame& frame);
    // The finished run's CSV for Download; empty while none is ready. Any thread.
    void SetTable(const QByteArray& csv);

    int ViewerCount() const { return m_viewers.load(); }
    // Updates handed over by Publish() since Start().
    quint64 UpdateCount() const;
    // Counters of the serving thread (waits for it briefly).
    TClassViewStats Stats() const;

Q_SIGNALS:
    void ViewersChanged(int count);

private:
    TShareCode m_code;
    quint16 m_port = 0;
    QList<QHostAddress> m_bound;
    std::shared_ptr<TClassViewShared> m_shared;
    QThread* m_thread = nullptr;
    TClassViewWorker* m_worker = nullptr;
    std::atomic<int> m_viewers{0};
};

} // namespace qlx
