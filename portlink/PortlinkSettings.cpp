// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortlinkSettings.h"

#include "base/TIniFile.h"

#include <QStandardPaths>

namespace qlx {

// The generic data location of the user, plus qlx/setup.ini. On Linux this is usually under
// ~/.local/share.
QString PortlinkSetupIniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qlx/setup.ini");
}

QString PortlinkSerialPortName()
{
    // A non-empty PORTLINK_SERIAL_PORT wins. Otherwise the value comes from [Portlink] SerialPort,
    // or /dev/ttyUSB0 when it is not set there.
    QString fromEnv = qEnvironmentVariable("PORTLINK_SERIAL_PORT");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return TIniFile(PortlinkSetupIniPath())
        .ReadString(QStringLiteral("Portlink"), QStringLiteral("SerialPort"), QStringLiteral("/dev/ttyUSB0"));
}

// Read from the ini file on each call, with no environment override.
int PortlinkSerialBaud()
{
    return TIniFile(PortlinkSetupIniPath())
        .ReadInteger(QStringLiteral("Portlink"), QStringLiteral("SerialBaud"), kPortlinkDefaultBaud);
}

} // namespace qlx
