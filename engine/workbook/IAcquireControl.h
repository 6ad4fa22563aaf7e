#pragma once

namespace qlx {

// The acquisition thread as the workbook drives it during a run.
class IAcquireControl {
public:
    virtual ~IAcquireControl() = default;
    // Its frame and sensor-information handlers become the parser's events.
    virtual void InstallParserEvents() = 0;
    // Link command 3.
    virtual void SendPrepare() = 0;
    // Commands 4 and 5 with the sampling index; called while the thread is suspended.
    virtual void Start(int samplingIndex) = 0;
    virtual void Resume() = 0;
    // The thread sends the stop command and suspends itself.
    virtual void RequestStop() = 0;
};

} // namespace qlx
