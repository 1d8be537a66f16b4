/*
 * Makes the reactor paired with its implementation object, files its class version, and passes a
 * change of the image definition on to the image. The version is a bare integer after the common
 * fields in DWG and group 90 behind the subclass marker in DXF. DXF also carries the owner in
 * group 330, and the notification depends on that owner id: it opens the recorded owner for write
 * and flags its graphics as changed.
 */
#include "entities/raster/OdDbRasterImageDefReactor.h"

#include "entities/raster/OdDbRasterImageDefReactorImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"

ODRX_DEFINE_MEMBERS(OdDbRasterImageDefReactor, OdDbObject, OD_T("AcDbRasterImageDefReactor"),
                    OdDbRasterImageDefReactor::newPairedObject, 21, 0, 0x8001, OD_T("IMAGEDEF_REACTOR"), OD_T("ISM"),
                    128)

using ReactorImpl = OdDbRasterImageDefReactorImpl;

namespace {

const OdChar* const kRasterImageDefReactorMarker = OD_T("AcDbRasterImageDefReactor");

// The cast holds because newPairedObject pairs the class with ReactorImpl.
ReactorImpl* reactorImpl(const OdDbRasterImageDefReactor* object) {
  return static_cast<ReactorImpl*>(OdDbObjectImpl::getImpl(object));
}

}  // namespace

OdDbRasterImageDefReactor::OdDbRasterImageDefReactor(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbRasterImageDefReactor::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbRasterImageDefReactor, ReactorImpl>::allocatePairedObject(), kOdAdopt);
}

OdInt32 OdDbRasterImageDefReactor::fetchClassVersion() const {
  requireReadable();
  return reactorImpl(this)->m_classVersion;
}

OdResult OdDbRasterImageDefReactor::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  // The class version follows whatever the common fields gave.
  OdDbObject::readDwgFields(filer);
  // DWG values carry no codes, so this read must stay in the place where writeDwgFields puts the
  // number.
  reactorImpl(this)->m_classVersion = filer->readInt32();
  return eOk;
}

void OdDbRasterImageDefReactor::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  filer->writeInt32(reactorImpl(this)->m_classVersion);
}

OdResult OdDbRasterImageDefReactor::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without the marker is no error: the class version stays as it was, 2 on a new reactor.
  if (!filer->isAtSubclassMarker(OdLiteralString(kRasterImageDefReactorMarker))) return eOk;
  ReactorImpl* impl = reactorImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: impl->m_classVersion = filer->readInt32(); break;
      case 330: {
        // The id is read before the test, so the group's value is consumed even when it is not
        // used. It is stored while the reactor has an id of its own but no owner.
        const OdDbObjectId owner = filer->readObjectId();
        // An owner already known (from the object's own 330) stays.
        if (impl->ownerIdFromStub().isNull() && !impl->m_id.isNull()) impl->storeInOwnerRecord(owner);
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbRasterImageDefReactor::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const ReactorImpl* impl = reactorImpl(this);
  filer->writeString(100, OdString(kRasterImageDefReactorMarker));
  filer->writeInt32(90, impl->m_classVersion);
  filer->writeObjectId(330, impl->ownerIdFromStub());
}

void OdDbRasterImageDefReactor::notificationHookE(const OdDbObject*) {
  OdDbObjectPtr owner = recordedOwnerId().fetchObject(OdDb::kForWrite);
  if (owner.isNull()) return;
  OdDbObjectImpl::getImpl(owner.get())->setFlags(OdDbObjectImpl::kGraphicsChanged);
}
