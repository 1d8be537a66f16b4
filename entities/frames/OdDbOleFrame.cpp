#include "entities/frames/OdDbOleFrame.h"

#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbOleFrame, OdDbEntityImpl, OdDbFrame, OdDbFrame)
