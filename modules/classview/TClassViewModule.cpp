// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TClassViewModule.h"

#include "classview/TClassViewServer.h"
#include "classview/TShareAddress.h"

#include <QImage>

#include <qrencode.h>

namespace qlx {

namespace {

// Converts each address to its text form, keeping the order; an empty list gives an empty list.
QStringList texts(const QList<QHostAddress>& addresses)
{
    QStringList list;
    for (const QHostAddress& address : addresses)
        list.append(address.toString());
    return list;
}

// Adapts TClassViewServer to IClassViewServer. Addresses cross the interface as strings: they
// become QHostAddress on the way in and text again on the way out.
class TModuleServer : public IClassViewServer {
public:
    // The viewer-count callback is connected only when one is given. With an empty std::function,
    // m_viewers stays a default connection, and the destructor's disconnect then does nothing.
    explicit TModuleServer(std::function<void(int)> viewersChanged)
    {
        if (viewersChanged)
            m_viewers = QObject::connect(&m_server, &TClassViewServer::ViewersChanged, std::move(viewersChanged));
    }
    ~TModuleServer() override
    {
        // The program may be going away with its window: the last count is not told.
        QObject::disconnect(m_viewers);
        m_server.Stop();
    }
    TModuleServer(const TModuleServer&) = delete;
    TModuleServer& operator=(const TModuleServer&) = delete;

    bool Start(const TClassViewSettings& settings, const QStringList& addresses) override
    {
        TClassViewOptions options;
        // Assigns only the TClassViewSettings base part of options. Addresses is left to the loop
        // below.
        static_cast<TClassViewSettings&>(options) = settings;
        for (const QString& address : addresses)
            options.Addresses.append(QHostAddress(address));
        return m_server.Start(options);
    }
    void Stop() override { m_server.Stop(); }
    bool IsRunning() const override { return m_server.IsRunning(); }
    const TShareCode& Code() const override { return m_server.Code(); }
    quint16 Port() const override { return m_server.Port(); }
    QStringList BoundAddresses() const override { return texts(m_server.BoundAddresses()); }
    QString Address(const QString& host) const override { return m_server.Address(QHostAddress(host)); }
    // The address shown is built from the one AddressToShow picks among the addresses the server
    // actually bound, not the ones asked for in Start.
    QString ShownAddress() const override { return m_server.Address(AddressToShow(m_server.BoundAddresses())); }
    void Publish(const TClassViewFrame& frame) override { m_server.Publish(frame); }
    void SetTable(const QByteArray& csv) override { m_server.SetTable(csv); }
    int ViewerCount() const override { return m_server.ViewerCount(); }
    quint64 UpdateCount() const override { return m_server.UpdateCount(); }
    TClassViewStats Stats() const override { return m_server.Stats(); }

private:
    TClassViewServer m_server;
    QMetaObject::Connection m_viewers;
};

} // namespace

// The caller owns the returned server. The callback is moved into it and runs on each
// ViewersChanged until the server is destroyed.
std::unique_ptr<IClassViewServer> TClassViewModule::NewServer(std::function<void(int count)> viewersChanged)
{
    return std::make_unique<TModuleServer>(std::move(viewersChanged));
}

QStringList TClassViewModule::ShareableAddresses()
{
    return texts(qlx::ShareableAddresses());
}

QImage TClassViewModule::QrCode(const QByteArray& text)
{
    // The deleter frees the code on every return path. Version 0 lets libqrencode pick the
    // smallest version that fits the text, at medium error correction.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    // A quiet border of 4 modules on each side. A code 25 modules wide gives a 33 by 33 image, one
    // pixel per module.
    constexpr int kQuiet = 4;
    const int size = code->width + 2 * kQuiet;
    QImage image(size, size, QImage::Format_Mono);
    // Palette index 1 is white, so the fill makes the whole image, border included, white before
    // dark modules are set.
    image.fill(1);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    // The low bit of each libqrencode data byte marks a dark module; the rest of the byte is
    // ignored.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + kQuiet, y + kQuiet, 0);
    return image;
}

} // namespace qlx
