// DWG filer interface: the reference bookkeeping shared by every DWG filer.
#include "database/filers/OdDbDwgFiler.h"

#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbFilerController.h"

ODRX_DEFINE_RTTI(OdDbDwgFiler, OdDbFiler, OD_T("OdDbDwgFiler"))

bool OdDbDwgFiler::tracksReferences() const { return true; }

OdDwgFileSplitStream* OdDbDwgFiler::fileSplitStream() { return nullptr; }

void OdDbDwgFiler::noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  OdDbFilerController* controller = attachedController();
  OdDbIdStub* stub = id.stub();
  if (!controller || !stub) return;
  switch (kind) {
    case OdDb::kHardPointerRef: stub->setFlags(kHardReferenced); break;
    case OdDb::kSoftOwnerRef:
    case OdDb::kHardOwnerRef:
      if (id.isErasedOrMissing() || stub->flagSet(kQueuedMark)) break;
      // A controller with its queue off leaves the id unmarked, so a later pass can still queue it.
      if (controller->isQueueDisabled()) break;
      controller->queueForLoading(id, kind);
      stub->setFlags(kQueuedMark);
      break;
    default: break;
  }
}
