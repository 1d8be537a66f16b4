#include "database/OdObjectHandle.h"
