// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the class view module (the server with Qt WebSockets, and the QR code of its
// address with libqrencode) offers the program. The module is loaded when the teacher
// first shares a run, so that a start that never shares does not load the web socket
// and QR code libraries. Plain interfaces with callbacks: the program shares with the
// module only the frame it publishes and the plain structs of TClassViewServer.h.
//
// Threads: main thread only, as TClassViewServer; callbacks come on the main thread.

#include "TClassViewFrame.h"
#include "TClassViewServer.h"
#include "TShareCode.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

class QImage;

namespace qlx {

// TClassViewServer's own calls, in the module.
class IClassViewServer {
public:
    virtual ~IClassViewServer() = default;
    virtual bool Start(const TClassViewOptions& options) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual const TShareCode& Code() const = 0;
    virtual quint16 Port() const = 0;
    virtual QList<QHostAddress> BoundAddresses() const = 0;
    virtual QString Address(const QHostAddress& host) const = 0;
    virtual void Publish(const TClassViewFrame& frame) = 0;
    virtual void SetTable(const QByteArray& csv) = 0;
    virtual int ViewerCount() const = 0;
    virtual quint64 UpdateCount() const = 0;
    virtual TClassViewStats Stats() const = 0;
};

class IClassViewModule {
public:
    virtual ~IClassViewModule() = default;
    // A stopped server; `viewersChanged` is called with the number of devices that
    // follow whenever it changes, never after the server is gone.
    virtual std::unique_ptr<IClassViewServer> NewServer(std::function<void(int count)> viewersChanged) = 0;
    // The QR code of the text (error correction M), one pixel per module, black on
    // white with the four-module quiet zone; a null image when the text is too long.
    virtual QImage QrCode(const QByteArray& text) = 0;
};

} // namespace qlx

#define QLX_CLASSVIEW_MODULE_IID "org.qlx.ClassViewModule/1"
Q_DECLARE_INTERFACE(qlx::IClassViewModule, QLX_CLASSVIEW_MODULE_IID)
