/*
 * Reads and switches layer records for graphics code that sees them as plain OdRxObjects. Each
 * call first turns its argument into a layer record, and a null one leads to an empty or false
 * answer or to no action. The two setters share a helper that opens the record for writing if
 * needed and puts its read mode back afterwards.
 */
#include "bridge/pe/OdDbBaseLayerPEImpl.h"

#include "bridge/pe/LinetypeData.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "gi/stages/OdGiLinetypeDash.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// The record, or null for a null object; another class raises.
const OdDbLayerTableRecord* asLayer(const OdRxObject* object) {
  if (!object) return nullptr;
  if (!object->classDescriptor()->isDerivedFromClass(OdDbLayerTableRecord::desc()))
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLayerTableRecord::desc());
  return static_cast<const OdDbLayerTableRecord*>(object);
}

// Writes through the record while it is open for writing, giving a reader its open mode back.
template <class Write>
void writeKeepingOpenMode(OdDbLayerTableRecord* record, Write&& write) {
  // Remembers whether this call did the upgrade. A record that was already open for writing stays
  // so, and its notifications are left to whoever opened it.
  const bool upgraded = !record->isOpenForWrite();
  if (upgraded) record->upgradeToWrite();
  write(*record);
  if (upgraded && record->isOpenForWrite()) {
    // Notifications go out while the record still counts as open for writing; only then is the
    // write flag cleared, which returns it to reading without a close.
    record->firePendingNotifications();
    OdDbObjectImpl::getImpl(record)->setFlags(OdDbObjectImpl::kOpenForWrite, false);
  }
}

}  // namespace

OdDbBaseLayerPEImpl& OdDbBaseLayerPEImpl::instance() {
  static OdStaticRxObject<OdDbBaseLayerPEImpl> extension;
  return extension;
}

OdString OdDbBaseLayerPEImpl::layerName(const OdRxObject* layer) const {
  const OdDbLayerTableRecord* record = asLayer(layer);
  return record ? record->recordName() : OdString();
}

bool OdDbBaseLayerPEImpl::isLayerOff(const OdRxObject* layer) const {
  const OdDbLayerTableRecord* record = asLayer(layer);
  return record && record->isOff();
}

bool OdDbBaseLayerPEImpl::isLayerFrozen(const OdRxObject* layer) const {
  const OdDbLayerTableRecord* record = asLayer(layer);
  return record && record->isFrozen();
}

void OdDbBaseLayerPEImpl::setLayerOff(OdRxObject* layer, bool off) const {
  // The const removed in the next step was added by asLayer; the argument itself came in as
  // non-const.
  if (const OdDbLayerTableRecord* record = asLayer(layer))
    writeKeepingOpenMode(const_cast<OdDbLayerTableRecord*>(record), [&](OdDbLayerTableRecord& r) { r.setIsOff(off); });
}

void OdDbBaseLayerPEImpl::setLayerFrozen(OdRxObject* layer, bool frozen) const {
  if (const OdDbLayerTableRecord* record = asLayer(layer))
    writeKeepingOpenMode(const_cast<OdDbLayerTableRecord*>(record),
                         [&](OdDbLayerTableRecord& r) { r.setIsFrozen(frozen); });
}

bool OdDbBaseLayerPEImpl::layerLinetypeData(const OdRxObject* layer, OdGiLinetypeDashes& linetype) const {
  const OdDbLayerTableRecord* record = asLayer(layer);
  if (record) {
    OdDbObjectPtr object = record->linetypeObjectId().fetchObject(OdDb::kForRead, false);
    if (const OdDbLinetypeTableRecord* type = asLinetypeRecord(object.get())) {
      // The caller's two low flag bits survive the fill. With 0x2 before and 0x5 after filling,
      // the result is 0x6.
      const OdUInt32 kinds = linetype.flags & 0x3u;
      fillLinetypeDashes(*type, 1.0, linetype);
      linetype.flags = (linetype.flags & ~0x3u) | kinds;
      return true;
    }
  }
  // A null layer and a layer without a usable linetype both end here, with the two low bits
  // untouched.
  linetype.flags &= ~OdGiLinetypeDashes::kLengthValid;
  linetype.length = 0.0;
  linetype.dashes.clear();
  return false;
}
