#pragma once
// The measuring window's wait while the program's events are handled (the
// camera needs time after its registers were written; a capture waits for
// its frame).

#include <functional>

// Waits `milliseconds` while events are dispatched. A user's request to close
// a window that arrives meanwhile does not tear the program down under the
// waiting caller: it is held back, `closeRequested` runs instead, and the
// wait goes on. The program's own request to end is not held back.
void PumpWait(int milliseconds, const std::function<void()>& closeRequested);

// As PumpWait, but the wait also ends as soon as `done` answers true; the
// answer of `done` at the end.
bool PumpWaitFor(int milliseconds, const std::function<bool()>& done, const std::function<void()>& closeRequested);
