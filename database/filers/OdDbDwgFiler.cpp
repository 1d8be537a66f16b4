// DWG filer interface: the reference bookkeeping shared by every DWG filer.
#include "database/filers/OdDbDwgFiler.h"

#include <limits>

#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbFilerController.h"

ODRX_DEFINE_RTTI(OdDbDwgFiler, OdDbFiler, OD_T("OdDbDwgFiler"))

bool OdDbDwgFiler::tracksReferences() const { return true; }

OdDwgFileSplitStream* OdDbDwgFiler::fileSplitStream() { return nullptr; }

OdUInt32 OdDbDwgFiler::takeNonFiniteReals() { return 0; }

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

template <class T>
T readStored(OdDbDwgFiler* filer, T (OdDbDwgFiler::*read)(), const T& notANumber) {
  // Clears whatever earlier reads counted, so the test after the read speaks for this value alone.
  filer->takeNonFiniteReals();
  const T value = (filer->*read)();
  // One count spoils the whole value: a point stored as (1, infinity, 3) is read as (1, 0, 3) with
  // a count of 1, and comes back as three NaNs. A filer that keeps the default count of 0 has its
  // value passed through as read.
  return filer->takeNonFiniteReals() == 0 ? value : notANumber;
}

}  // namespace

double readStoredDouble(OdDbDwgFiler* filer) { return readStored(filer, &OdDbDwgFiler::readDouble, kNotANumber); }

OdGePoint3d readStoredPoint3d(OdDbDwgFiler* filer) {
  return readStored(filer, &OdDbDwgFiler::readPoint3d, OdGePoint3d(kNotANumber, kNotANumber, kNotANumber));
}

OdGeFlatPoint readStoredPoint2d(OdDbDwgFiler* filer) {
  return readStored(filer, &OdDbDwgFiler::readPoint2d, OdGeFlatPoint(kNotANumber, kNotANumber));
}

OdGeFlatVector readStoredVector2d(OdDbDwgFiler* filer) {
  return readStored(filer, &OdDbDwgFiler::readVector2d, OdGeFlatVector(kNotANumber, kNotANumber));
}

void OdDbDwgFiler::noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  OdDbFilerController* controller = attachedController();
  OdDbIdStub* stub = id.stub();
  if (!controller || !stub) return;
  switch (kind) {
    case OdDb::kHardPointerRef: stub->setFlags(kHardReferenced); break;
    case OdDb::kSoftOwnerRef:
    case OdDb::kHardOwnerRef:
      // The mark sits on the stub, so an object named by a soft and then by a hard owner reference
      // is queued once, with the kind that came first.
      if (id.isErasedOrMissing() || stub->flagSet(kQueuedMark)) break;
      // A controller with its queue off leaves the id unmarked, so a later pass can still queue it.
      if (controller->isQueueDisabled()) break;
      controller->queueForLoading(id, kind);
      // Set after the queue call: if that throws, the stub stays unmarked and a later reference
      // can queue it.
      stub->setFlags(kQueuedMark);
      break;
    default: break;
  }
}
