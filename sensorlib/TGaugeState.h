// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "GaugeApi.h"
#include "SensorCatalogue.h"
#include "TChannelTable.h"

#include <QString>

#include <atomic>
#include <mutex>

class QObject;

namespace qlx::gauge {

// Everything the library keeps between calls. The entry points use one process-wide
// instance; tests build their own.
struct TGaugeState {
    TChannelTable channels;
    std::atomic<int> language{0}; // TLanguage
    std::atomic<double> temperature{25.0};
    std::atomic<double> intervalMs{0.0};
    std::atomic<ISensorCalibrationLink*> link{nullptr};
    std::atomic<QObject*> application{nullptr};
    std::atomic<QObject*> screen{nullptr};

    TLanguage Language() const { return static_cast<TLanguage>(language.load()); }
    void SetLanguage(int index);
    void SetTemperature(double celsius);

    QString LanguageDir() const;
    void SetLanguageDir(const QString& dir);

private:
    mutable std::mutex m_dirLock;
    QString m_languageDir;
};

TGaugeState& GaugeState();

} // namespace qlx::gauge
