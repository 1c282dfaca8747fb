// Install QM130 Drivers: the driver launcher. It has no window of its own, so
// there is no place for a wait cursor to show: it simply waits.

#include "setup/driverlauncher.h"

int main()
{
    corvala::setup::InstallQM130Drivers();
    return 0;
}
