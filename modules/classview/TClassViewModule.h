// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The class view module: the class view's server on Qt WebSockets and the QR code of
// its address on libqrencode. Built as a plug-in the program loads on the first share.

#include "classview/IClassViewModule.h"

namespace qlx {

class TClassViewModule : public QObject, public IClassViewModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QLX_CLASSVIEW_MODULE_IID)
    Q_INTERFACES(qlx::IClassViewModule)
public:
    std::unique_ptr<IClassViewServer> NewServer(std::function<void(int count)> viewersChanged) override;
    QImage QrCode(const QByteArray& text) override;
    QStringList ShareableAddresses() override;
};

} // namespace qlx
