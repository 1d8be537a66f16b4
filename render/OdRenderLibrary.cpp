#include "render/OdRenderLibrary.h"

void odDbRegisterRenderLibrary() {}

void odDbUnregisterRenderLibrary() {}
