#include "app/globals.h"

qint32 gActiveView = 0;
