// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// Transport settings live in the [Portlink] section of the user's setup.ini
// (QStandardPaths::GenericDataLocation + "/qlx/setup.ini"):
//   SerialPort  device path of the collector's serial line (default /dev/ttyUSB0)
//   SerialBaud  line speed (default 921600: the fastest interval, 800 reports of
//               69 framed bytes a second, needs about 552 kbit/s)
// The environment variable PORTLINK_SERIAL_PORT overrides SerialPort, so tests and
// the emulator's run script can point the library at a pseudo-terminal.
QString PortlinkSetupIniPath();
QString PortlinkSerialPortName();
int PortlinkSerialBaud();

constexpr int kPortlinkDefaultBaud = 921600;

} // namespace qlx
