#include "entities/hatch/OdHatchLibrary.h"

void odDbRegisterHatchLibrary() {}

void odDbUnregisterHatchLibrary() {}
