#pragma once
// SIGTERM and SIGINT as a request to close the program the way its user would:
// the handler only records the signal; the event loop then runs the given
// action (the frame's close, with its ordered shutdown). A session that ends,
// a service manager or a script stop the program this way without losing the
// shutdown's work.

#include <functional>

namespace corvala {

// Installs the handlers; `closeRequested` runs on the event loop's thread.
// Needs an application object. Installing again replaces the action.
void closeOnTerminateSignal(std::function<void()> closeRequested);

}  // namespace corvala
