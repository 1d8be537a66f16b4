/*
 * Carries a block's name through the DWG record of the entity that opens the block. Writing takes
 * the name from the owning block table record; reading keeps a name that starts with an asterisk
 * in the implementation object, where pendingBlockName finds it. Both directions test for a file
 * filer after the base fields, so the extra string is read under the same condition as it is
 * written.
 */
#include "entities/OdDbBlockBegin.h"

#include "database/OdDbBlockTableRecord.h"
#include "database/OdDbEntityImpl.h"
#include "database/OdObjectWithImpl.h"
#include "entities/OdDb2dEntityImpl.h"
#include "fileio/OdDbDwgFiler.h"
#include "runtime/OdError.h"

class OdDbBlockBeginImpl : public OdDbEntityImpl {
 public:
  static OdDbBlockBeginImpl* getImpl(const OdDbBlockBegin* b) {
    return static_cast<OdDbBlockBeginImpl*>(OdDbObjectImpl::getImpl(b));
  }
  OdString m_pendingName;
};

ODDB_DEFINE_MEMBERS(OdDbBlockBegin, OdDbBlockBeginImpl, OdDbEntity, OdDbEntity)

OdDbBlockBeginPtr OdDbBlockBegin::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbBlockBeginPtr(allocatePairedObject(), kOdAdopt);
}

OdString OdDbBlockBegin::pendingBlockName() const {
  requireReadable();
  return OdDbBlockBeginImpl::getImpl(this)->m_pendingName;
}

OdResult OdDbBlockBegin::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk || !entfile::isFileFiler(filer)) return result;
  // The string is taken from the stream before its content is judged, so the position is right
  // even when the name is dropped: *U12 is kept, DOOR is not.
  const OdString name = filer->readString();
  // Only anonymous names matter: the block record's own name is read with the record.
  if (!name.isEmpty() && name.codeUnitAt(0) == OD_T('*')) OdDbBlockBeginImpl::getImpl(this)->m_pendingName = name;
  return eOk;
}

void OdDbBlockBegin::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  if (!entfile::isFileFiler(filer)) return;
  OdString name;
  OdDbObjectPtr owner = recordedOwnerId().fetchObject();
  // An owner that is no block table record leaves the name empty. The string is still written,
  // because the reader takes one from a file filer.
  if (OdDbBlockTableRecord* record = dynamic_cast<OdDbBlockTableRecord*>(owner.heldObject())) name = record->recordName();
  filer->writeString(name);
}

bool OdDbBlockBegin::produceWorldGeometryImpl(OdGiWorldDraw*) const { return true; }

OdResult OdDbBlockBegin::geometricExtents(OdGeExtents3d&) const {
  requireReadable();
  return static_cast<OdResult>(35);
}
