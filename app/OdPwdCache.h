#pragma once
// The password cache's interface lives with the run time's services, where the DWG loader reaches it.
#include "runtime/services/OdPwdCache.h"
