#pragma once
// How the logic waits for a call to the flow service. The window's waiter runs
// the call off the window's thread and keeps the window painted meanwhile;
// without a waiter (batch mode) the call runs on the caller's thread. Either
// way the transport's time-outs bound the wait.
#include <functional>

namespace sendflows {

class CallWaiter {
public:
    virtual ~CallWaiter() = default;
    // Runs `call` to its end; whatever it throws passes through to the caller.
    virtual void Wait(const std::function<void()>& call) = 0;
};

}  // namespace sendflows
