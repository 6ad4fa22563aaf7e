// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the class view module (the server with Qt WebSockets, and the QR code of its
// address with libqrencode) offers the program. The module is loaded when the teacher
// first shares a run, so that a start that never shares does not load the web socket
// and QR code libraries, nor Qt Network. Plain interfaces with callbacks: the program
// shares with the module only the frame it publishes, the plain structs of
// TClassViewSettings.h and addresses as text.
//
// Threads: main thread only, as TClassViewServer; callbacks come on the main thread.

#include "TClassViewFrame.h"
#include "TClassViewSettings.h"
#include "TShareCode.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>
#include <memory>

class QImage;

namespace qlx {

// TClassViewServer's own calls, in the module, with the addresses as text (an IPv6
// link-local one with its scope, "fe80::1%eth0").
class IClassViewServer {
public:
    virtual ~IClassViewServer() = default;
    // On the addresses given; one that is not an address at all is skipped as a public one.
    virtual bool Start(const TClassViewSettings& settings, const QStringList& addresses) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual const TShareCode& Code() const = 0;
    virtual quint16 Port() const = 0;
    virtual QStringList BoundAddresses() const = 0;
    // "http://<address>:<port>/<code>" for the address given.
    virtual QString Address(const QString& host) const = 0;
    // Address() of the bound address the pupils are shown (AddressToShow).
    virtual QString ShownAddress() const = 0;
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
    // The computer's addresses a share offers (ShareableAddresses).
    virtual QStringList ShareableAddresses() = 0;
};

} // namespace qlx

#define QLX_CLASSVIEW_MODULE_IID "org.qlx.ClassViewModule/2"
Q_DECLARE_INTERFACE(qlx::IClassViewModule, QLX_CLASSVIEW_MODULE_IID)
