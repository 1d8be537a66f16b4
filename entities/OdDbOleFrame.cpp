/*
 * Binds the OLE frame class to the general entity data and creates instances once the class is
 * registered.
 */
#include "entities/OdDbOleFrame.h"

#include "database/OdDbEntityImpl.h"
#include "database/OdObjectWithImpl.h"
#include "runtime/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbOleFrame, OdDbEntityImpl, OdDbFrame, OdDbFrame)

OdDbOleFramePtr OdDbOleFrame::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbOleFramePtr(allocatePairedObject(), kOdAdopt);
}
