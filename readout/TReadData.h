// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "TUSB.h"

namespace qlx {

// What the read-out needs of the window's file-name label.
class IFileNameLabel {
public:
    virtual ~IFileNameLabel() = default;
    virtual QString Caption() const = 0;
    // Sets the caption and repaints at once (the read loop owns the thread).
    virtual void SetCaption(const QString& caption) = 0;
};

// The read-out that Siphon's window drives: opens the collector at construction,
// exports every stored run into ".zqv" files or clears the collector's memory.
class TReadData : public QObject {
    Q_OBJECT
public:
    TReadData(IProgressBar* progressBar, IFileNameLabel* fileNameLabel, std::unique_ptr<TCallDll> transport = nullptr,
              QObject* owner = nullptr);
    ~TReadData() override;

    // Folder (gets a trailing "/" when it lacks one) and then Export.
    void StartExport(const QString& folder);
    // Asks for every stored run and writes them; then Done and CloseRequested.
    void Export();
    // Clears the collector's memory; false when the command could not be sent.
    bool ClearDevice();
    // The label shows the run being written.
    void ShowFileName(TUSB* sender, const QString& name);

    // True while an export or a clear reads; a second one is refused meanwhile.
    bool IsBusy() const { return m_busy; }
    TUSB& Usb() { return *m_usb; }
    QString DesignCaption() const { return m_designCaption; }

    // Time the collector gets to start sending after the export command.
    void SetStartDelay(int ms) { m_startDelayMs = ms; }

Q_SIGNALS:
    // An export ended (the window enables its buttons again).
    void Done();
    // The export is over and the tool should end; connect queued.
    void CloseRequested();

private:
    std::unique_ptr<TUSB> m_usb;
    IFileNameLabel* m_label = nullptr;
    QString m_designCaption;
    bool m_busy = false;
    int m_startDelayMs = 1000;
};

} // namespace qlx
