#pragma once

#include "IAcquireControl.h"
#include "TAcquireThread.h"

#include <memory>

namespace qlx {

// The workbook's acquisition: the acquisition thread over its collaborators.
class TAcquireThreadControl : public IAcquireControl {
public:
    explicit TAcquireThreadControl(TAcquireThread::TCollaborators collaborators)
        : m_thread(std::make_unique<TAcquireThread>(std::move(collaborators)))
    {
    }

    TAcquireThread& Thread() const { return *m_thread; }

    void InstallParserEvents() override { m_thread->RegisterHandlers(); }
    void SendPrepare() override { m_thread->SendPrepare(); }
    void Start(int samplingIndex) override { m_thread->Start(samplingIndex); }
    void Resume() override { m_thread->Resume(); }
    void RequestStop() override { m_thread->RequestStop(); }

private:
    std::unique_ptr<TAcquireThread> m_thread;
};

} // namespace qlx
