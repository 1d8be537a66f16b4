/*
 * Keeps a data link's texts, flags, time stamp, linked ids, owned id and custom data, and files
 * them in DWG and DXF. DWG fields carry no tags, so the reader and the writer must keep the same
 * order and the same condition for the custom data. In DXF the group codes tell the fields apart,
 * and custom data is announced by a group of its own instead of a flag bit. Both forms pass the
 * time stamp through the same two conversion functions.
 */
#include "table/OdDbDataLink.h"

#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

ODDB_DEFINE_MEMBERS(OdDbDataLink, OdDbDataLinkImpl, OdDbObject, OdDbObject)

namespace {

const OdChar* const kDataLinkMarker = OD_T("AcDbDataLink");

OdDbDataLinkImpl* linkImpl(const OdDbDataLink* link) { return OdDbDataLinkImpl::getImpl(link); }

}  // namespace

// The date call yields month, day and year in that order, so 14 March 2020 is filed as 2020, 3,
// 14. Slot 7 has no source in the stamp and is set to 0 so that no uninitialized value reaches a
// file.
void timeStampParts(const OdJulianDateTime& stamp, OdInt16 parts[8]) {
  stamp.calendarDate(parts[1], parts[2], parts[0]);
  stamp.timeOfDay(parts[3], parts[4], parts[5], parts[6]);
  parts[7] = 0;
}

// Slot 7 is not looked at, so a nonzero value there is lost at the next save.
OdJulianDateTime timeStampFromParts(const OdInt16 parts[8]) {
  OdJulianDateTime stamp;
  stamp.setCalendarDate(parts[1], parts[2], parts[0]);
  stamp.setTimeOfDay(parts[3], parts[4], parts[5], parts[6]);
  return stamp;
}

// Up to R12 the link is erased whatever the format. Up to R14 it survives only in format 0 with
// round trip on for the object. Later versions leave it untouched.
void OdDbDataLinkImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version <= OdDb::kDwgVersionR12) {
    object->setErasedState(true);
  } else if (version <= OdDb::kDwgVersionR14) {
    if (!(format == 0 && odDbSaveRoundTripOn(object))) object->setErasedState(true);
  }
}

void OdDbDataLink::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kDataLinkMarker, OdDbObject::desc(), &newPairedObject, 27, 25, 0x480,
                                      OD_T("DATALINK"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbDataLink::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbDataLinkPtr OdDbDataLink::createObject() { return odtable::createThrough<OdDbDataLink>(desc()); }

void OdDbDataLink::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdDbDataLinkImpl* self = linkImpl(this);
  filer->writeString(self->m_text1);
  filer->writeString(self->m_text300);
  filer->writeString(self->m_text301);
  filer->writeString(self->m_text302);
  filer->writeInt32(self->m_optionFlags);
  filer->writeInt32(self->m_value91);
  filer->writeInt32(self->m_value92);
  OdInt16 parts[8];
  timeStampParts(self->m_timeStamp, parts);
  for (OdInt16 part : parts) filer->writeInt16(part);
  filer->writeInt32(self->m_value93);
  filer->writeString(self->m_text304);
  filer->writeInt32(OdInt32(self->m_linkedObjectIds.length()));
  for (const OdDbObjectId& id : self->m_linkedObjectIds) filer->writeSoftPointerRef(id);
  filer->writeHardOwnerRef(self->m_ownedObjectId);
  // The block has no marker of its own in DWG. The reader decides from the same bit of the flags
  // filed above, so the flags must go out unmasked here.
  if (self->m_optionFlags & OdDbDataLinkImpl::kHasCustomData) writeCustomDataDwg(filer, self->m_customData);
}

OdResult OdDbDataLink::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbObject::readDwgFields(filer); status != eOk) return status;
  OdDbDataLinkImpl* self = linkImpl(this);
  self->m_text1 = filer->readString();
  self->m_text300 = filer->readString();
  self->m_text301 = filer->readString();
  self->m_text302 = filer->readString();
  self->m_optionFlags = filer->readInt32();
  self->m_value91 = filer->readInt32();
  self->m_value92 = filer->readInt32();
  OdInt16 parts[8];
  for (OdInt16& part : parts) part = filer->readInt16();
  self->m_timeStamp = timeStampFromParts(parts);
  self->m_value93 = filer->readInt32();
  self->m_text304 = filer->readString();
  // The count comes from the file, so it goes through the list limit before it drives the loop.
  const OdInt32 count = odtable::fileCount(filer->readInt32(), odtable::kMaxListItems);
  self->m_linkedObjectIds.clear();
  for (OdInt32 i = 0; i < count; ++i) self->m_linkedObjectIds.append(filer->readSoftPointerRef());
  self->m_ownedObjectId = filer->readHardOwnerRef();
  // Cleared before the bit is tested, so that a record without custom data does not keep items
  // from an earlier read.
  self->m_customData.clear();
  if (self->m_optionFlags & OdDbDataLinkImpl::kHasCustomData) readCustomDataDwg(filer, self->m_customData);
  return eOk;
}

void OdDbDataLink::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const OdDbDataLinkImpl* self = linkImpl(this);
  filer->writeString(100, OdString(kDataLinkMarker));
  filer->writeString(1, self->m_text1);
  filer->writeString(300, self->m_text300);
  filer->writeString(301, self->m_text301);
  filer->writeString(302, self->m_text302);
  // The custom data bit is left out of group 90, and group 305 stands in for it. Flags of 0x9 are
  // written as 1, and the reader sets 0x8 again when it meets the CUSTOMDATA group.
  filer->writeInt32(90, self->m_optionFlags & ~OdDbDataLinkImpl::kHasCustomData);
  filer->writeInt32(91, self->m_value91);
  filer->writeInt32(92, self->m_value92);
  OdInt16 parts[8];
  timeStampParts(self->m_timeStamp, parts);
  for (int i = 0; i < 8; ++i) filer->writeInt16(170 + i, parts[i]);
  filer->writeInt32(93, self->m_value93);
  filer->writeString(304, self->m_text304);
  filer->writeInt32(94, OdInt32(self->m_linkedObjectIds.length()));
  for (const OdDbObjectId& id : self->m_linkedObjectIds) filer->writeObjectId(330, id);
  filer->writeObjectId(360, self->m_ownedObjectId);
  if (self->m_optionFlags & OdDbDataLinkImpl::kHasCustomData) {
    filer->writeString(305, OdString(OD_T("CUSTOMDATA")));
    writeCustomDataDxf(filer, self->m_customData);
  }
}

OdResult OdDbDataLink::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbObject::readDxfFields(filer); status != eOk) return status;
  // Without the marker the fields stay as they were, and the read still counts as successful.
  if (!filer->isAtSubclassMarker(OdString(kDataLinkMarker))) return eOk;
  OdDbDataLinkImpl* self = linkImpl(this);
  // A record without some of the groups keeps the parts of the zero date.
  OdInt16 parts[8];
  timeStampParts(OdJulianDateTime(), parts);
  self->m_linkedObjectIds.clear();
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: self->m_text1 = filer->readString(); break;
      case 300: self->m_text300 = filer->readString(); break;
      case 301: self->m_text301 = filer->readString(); break;
      case 302: self->m_text302 = filer->readString(); break;
      case 304: self->m_text304 = filer->readString(); break;
      case 90: self->m_optionFlags = filer->readInt32(); break;
      case 91: self->m_value91 = filer->readInt32(); break;
      case 92: self->m_value92 = filer->readInt32(); break;
      case 93: self->m_value93 = filer->readInt32(); break;
      // The count is consumed but not used: the list grows by one for each 330 group, which is why
      // the limit is checked there.
      case 94: filer->readInt32(); break;
      case 305:
        if (filer->readString() == OdString(OD_T("CUSTOMDATA"))) {
          readCustomDataDxf(filer, self->m_customData);
          // Works because the writer puts group 90 before 305; a later group 90 would overwrite
          // the restored bit.
          self->m_optionFlags |= OdDbDataLinkImpl::kHasCustomData;
        }
        break;
      case 330:
        if (OdInt64(self->m_linkedObjectIds.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
        self->m_linkedObjectIds.append(filer->readObjectId());
        break;
      case 360: self->m_ownedObjectId = filer->readObjectId(); break;
      default:
        // The code gives the slot directly: 173 fills parts[3], the hour.
        if (code >= 170 && code <= 177) parts[code - 170] = filer->readInt16();
        break;
    }
  }
  // The stamp can be built only after the loop, since its parts arrive as separate groups.
  self->m_timeStamp = timeStampFromParts(parts);
  return eOk;
}
