#pragma once
// The counterpart of asking the application to terminate: the program ends
// once the current event handler returns. Library code never calls exit();
// it asks here, and start-up code that runs before the event loop checks the
// flag and stops.

namespace corvala {

// Asks the event loop to end (now, or as soon as it runs) and raises the flag.
void requestProgramEnd();
bool programEndRequested();
// Tests only: lowers the flag again.
void resetProgramEndRequest();

}  // namespace corvala
