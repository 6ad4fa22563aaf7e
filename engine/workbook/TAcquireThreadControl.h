// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IAcquireControl.h"
#include "engine/acquisition/TAcquireThread.h"

#include <memory>

namespace qlx {

// The workbook's acquisition: the acquisition thread over its collaborators.
class TAcquireThreadControl : public IAcquireControl {
public:
    // The control owns the thread, which is made here from the moved collaborators and goes when
    // the control goes.
    explicit TAcquireThreadControl(TAcquireThread::TCollaborators collaborators)
        : m_thread(std::make_unique<TAcquireThread>(std::move(collaborators)))
    { }

    // The reference stays valid for as long as the control lives.
    TAcquireThread& Thread() const { return *m_thread; }

    void InstallParserEvents() override { m_thread->RegisterHandlers(); }
    void SendPrepare() override { m_thread->SendPrepare(); }
    void Start(int samplingIndex) override { m_thread->Start(samplingIndex); }
    void Resume() override { m_thread->Resume(); }
    void RequestStop() override { m_thread->RequestStop(); }
    // These forward to the thread instead of using the interface's defaults, which always report
    // parked and no error.
    bool WaitParked(std::chrono::milliseconds timeout) override { return m_thread->WaitParked(timeout); }
    bool Parked() const override { return m_thread->Parked(); }
    QString LastError() const override { return m_thread->LastError(); }
    // The sender is passed as null because the import feeds these rows straight in, not through
    // the parser.
    void OnSensorInfo(TSensorInfoList& list) override { m_thread->OnSensorInfo(nullptr, list); }
    void OnFrameData(TCBDataItemArray& items) override { m_thread->OnFrameData(nullptr, items); }

private:
    std::unique_ptr<TAcquireThread> m_thread;
};

} // namespace qlx
