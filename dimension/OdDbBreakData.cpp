/*
 * Holds break records: a break data object points to one object and keeps an ordered list of break
 * point references, each with two points, a kind, an index and a path to geometry. The references
 * are stored inside the break data's own record, so its read and write methods create or walk the
 * list and hand each reference the same filer. Accessors check the open mode, then reach the
 * fields through refImpl or dataImpl. Both classes must be registered before objects of them are
 * created.
 */
#include "dimension/OdDbBreakData.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"

namespace {

class BreakPointRefImpl : public OdDbObjectImpl {
 public:
  // Kind and index are kept as given; neither the assign methods nor the readers limit their
  // range.
  OdInt16 m_kind = 0;
  OdGePoint3d m_first;
  OdGePoint3d m_second;
  OdInt32 m_index = 0;
  OsnapSubentRef m_path;
};

class BreakDataImpl : public OdDbObjectImpl {
 public:
  OdDbObjectId m_referenced;
  // The array holds smart pointers, so the break data shares ownership of its references with
  // whoever else holds them.
  OdArray<OdDbBreakPointRefPtr> m_references;
};

// The cast is unchecked. It relies on newPairedObject pairing each OdDbBreakPointRef with a
// BreakPointRefImpl. The result is not const even for a const object, which lets getters and
// assign methods share this function.
BreakPointRefImpl* refImpl(const OdDbBreakPointRef* object) {
  return static_cast<BreakPointRefImpl*>(OdDbObjectImpl::getImpl(object));
}
BreakDataImpl* dataImpl(const OdDbBreakData* object) {
  return static_cast<BreakDataImpl*>(OdDbObjectImpl::getImpl(object));
}

// Each break point reference takes at least its kind, index and two points.
constexpr OdUInt64 kMinReferenceBits = 2 + 2 + 2 + 6 * 2;

OdString handleText(const OdObjectHandle& handle) {
  // A 64-bit handle needs at most 16 hex digits; the 17th character is the terminating zero.
  OdChar text[17];
  handle.toHexChars(text);
  return OdString(text);
}

// The order here is the format that readPathDwg expects: counted ids, subentity type, marker,
// counted handles. The ids go out as soft pointers, the handles as plain hex text.
void writePathDwg(OdDbDwgFiler* filer, const OsnapSubentRef& path) {
  filer->writeInt32(static_cast<OdInt32>(path.path.size()));
  for (const OdDbObjectId& id : path.path) filer->writeSoftPointerRef(id);
  filer->writeInt32(path.subentType);
  filer->writeInt32(path.marker);
  filer->writeInt32(static_cast<OdInt32>(path.handles.size()));
  for (const OdObjectHandle& handle : path.handles) filer->writeString(handleText(handle));
}

void readPathDwg(OdDbDwgFiler* filer, OsnapSubentRef& path) {
  // Both arrays are cleared before they are filled, so reading into a used path replaces it. The
  // reserve goes through a cap, while the loops append the full count and let the arrays grow.
  path.path.clear();
  const OdUInt32 ids = filed::readDwgItemCount(filer, 2);
  path.path.reserve(filed::cappedReserve(ids));
  for (OdUInt32 i = 0; i < ids; ++i) path.path.append(filer->readSoftPointerRef());
  path.subentType = filer->readInt32();
  path.marker = filer->readInt32();
  path.handles.clear();
  const OdUInt32 handles = filed::readDwgItemCount(filer, 2);
  path.handles.reserve(filed::cappedReserve(handles));
  for (OdUInt32 i = 0; i < handles; ++i) path.handles.append(OdObjectHandle::fromHexText(filer->readString().c_str()));
}

// Readers and writers share these marker texts; in break data the reference marker also separates
// one reference from the next.
const OdChar* const kRefMarker = OD_T("AcDbBreakPointRef");
const OdChar* const kDataMarker = OD_T("AcDbBreakData");

}  // namespace

// Each class is registered with newPairedObject as its factory, so an object made through the
// class descriptor arrives together with its impl.
ODRX_DEFINE_MEMBERS(OdDbBreakPointRef, OdDbObject, OD_T("AcDbBreakPointRef"), OdDbBreakPointRef::newPairedObject, 26, 0,
                    0x400, OD_T("BREAKPOINTREF"), OD_T("ObjectDBX Classes"), 0x80)
ODRX_DEFINE_MEMBERS(OdDbBreakData, OdDbObject, OD_T("AcDbBreakData"), OdDbBreakData::newPairedObject, 26, 0, 0x400,
                    OD_T("BREAKDATA"), OD_T("ObjectDBX Classes"), 0x80)

// -------------------------------------------------------------------------------------------------
// Break point references

OdDbBreakPointRef::OdDbBreakPointRef(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbBreakPointRef::newPairedObject() {
  // kOdAdopt takes over the reference that allocation created instead of adding one, which would
  // keep the object alive for good.
  return OdRxObjectPtr(OdObjectWithImpl<OdDbBreakPointRef, BreakPointRefImpl>::allocatePairedObject(), kOdAdopt);
}

// Creates the object through the registered class, so the result has to be checked. If the factory
// gives nothing, the cast of null is null as well, and the error carries a null class in place of
// the actual one.
OdDbBreakPointRefPtr OdDbBreakPointRef::createInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbBreakPointRef* reference = dynamic_cast<OdDbBreakPointRef*>(made.get());
  if (!reference) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  // Construction from a plain pointer adds a reference of its own, so the object survives when
  // made releases its reference on return.
  return OdDbBreakPointRefPtr(reference);
}

OdInt16 OdDbBreakPointRef::referenceKind() const {
  requireReadable();
  return refImpl(this)->m_kind;
}
void OdDbBreakPointRef::assignReferenceKind(OdInt16 kind) {
  requireWritable();
  refImpl(this)->m_kind = kind;
}
OdInt32 OdDbBreakPointRef::referenceIndex() const {
  requireReadable();
  return refImpl(this)->m_index;
}
void OdDbBreakPointRef::assignReferenceIndex(OdInt32 index) {
  requireWritable();
  refImpl(this)->m_index = index;
}
void OdDbBreakPointRef::assignFirstPoint(const OdGePoint3d& point) {
  requireWritable();
  refImpl(this)->m_first = point;
}
OdGePoint3d OdDbBreakPointRef::secondPoint() const {
  requireReadable();
  return refImpl(this)->m_second;
}
void OdDbBreakPointRef::assignSecondPoint(const OdGePoint3d& point) {
  requireWritable();
  refImpl(this)->m_second = point;
}
// Returns the stored path itself, not a copy: it lasts only as long as the object and changes with
// a later assignGeometryPath.
const OsnapSubentRef& OdDbBreakPointRef::geometryPath() const {
  requireReadable();
  return refImpl(this)->m_path;
}
void OdDbBreakPointRef::assignGeometryPath(const OsnapSubentRef& path) {
  requireWritable();
  refImpl(this)->m_path = path;
}

OdResult OdDbBreakPointRef::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  BreakPointRefImpl* self = refImpl(this);
  self->m_kind = filer->readInt16();
  // Steps over the short that writeDwgFields fills with 0. Values have no tags in DWG, so leaving
  // out this read would shift the index and all that follows.
  filer->readInt16();
  self->m_index = filer->readInt32();
  self->m_first = filer->readPoint3d();
  self->m_second = filer->readPoint3d();
  readPathDwg(filer, self->m_path);
  return eOk;
}

void OdDbBreakPointRef::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const BreakPointRefImpl* self = refImpl(this);
  filer->writeInt16(self->m_kind);
  filer->writeInt16(0);
  filer->writeInt32(self->m_index);
  filer->writePoint3d(self->m_first);
  filer->writePoint3d(self->m_second);
  writePathDwg(filer, self->m_path);
}

namespace {

// The groups after the marker, in any order, until the object's data ends.
void readRefGroups(BreakPointRefImpl* self, OdDbDxfFiler* filer) {
  // The break data reader depends on this loop stopping where the next reference's marker begins;
  // otherwise the groups of several references would run into one.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: self->m_first = filer->readPoint3d(); break;
      case 11: self->m_second = filer->readPoint3d(); break;
      case 71: self->m_kind = filer->readInt16(); break;
      case 72: filer->readInt16(); break;
      case 73: self->m_path.subentType = filer->readInt16(); break;
      case 91: self->m_index = filer->readInt32(); break;
      case 92: self->m_path.marker = filer->readInt32(); break;
      // Groups 301 and 331 occur once for each handle or id, and each is appended, so the order in
      // the file becomes the order of the path.
      case 301: self->m_path.handles.append(OdObjectHandle::fromHexText(filer->readString().c_str())); break;
      case 331: self->m_path.path.append(filer->readObjectId()); break;
      default: break;
    }
  }
}

}  // namespace

// A missing marker or an empty section is not an error: the fields stay as they were and the
// result is eOk.
OdResult OdDbBreakPointRef::readBreakPointRefDxf(OdDbDxfFiler* filer) {
  if (!filer->isAtSubclassMarker(OdString(kRefMarker)) || filer->atDataSectionEnd()) return eOk;
  readRefGroups(refImpl(this), filer);
  return eOk;
}

void OdDbBreakPointRef::writeBreakPointRefDxf(OdDbDxfFiler* filer) const {
  const BreakPointRefImpl* self = refImpl(this);
  filer->writeString(100, OdString(kRefMarker));
  filer->writeInt16(71, self->m_kind);
  filer->writeInt16(72, 0);
  filer->writeInt32(91, self->m_index);
  filer->writePoint3d(10, self->m_first);
  filer->writePoint3d(11, self->m_second);
  // A path without ids is left out as a whole, its type, marker and handles included. The DWG form
  // writes the path fields even then.
  if (self->m_path.path.isEmpty()) return;
  for (const OdDbObjectId& id : self->m_path.path) filer->writeObjectId(331, id);
  // Group 73 carries a 16-bit integer, so the type has to fit that range here, while DWG stores it
  // in 32 bits.
  filer->writeInt16(73, static_cast<OdInt16>(self->m_path.subentType));
  filer->writeInt32(92, self->m_path.marker);
  for (const OdObjectHandle& handle : self->m_path.handles) filer->writeString(301, handleText(handle));
}

OdResult OdDbBreakPointRef::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  return readBreakPointRefDxf(filer);
}

void OdDbBreakPointRef::writeDxfFields(OdDbDxfFiler* filer) const {
  // A reference kept in break data without an id of its own skips the common object groups and
  // starts straight at its marker. OdDbBreakData::readDxfFields looks for exactly that marker
  // after the count.
  if (!ownId().isNull()) OdDbObject::writeDxfFields(filer);
  writeBreakPointRefDxf(filer);
}

// -------------------------------------------------------------------------------------------------
// Break data

OdDbBreakData::OdDbBreakData(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbBreakData::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbBreakData, BreakDataImpl>::allocatePairedObject(), kOdAdopt);
}

// Allocates the pair directly, so no cast is needed; the descriptor is consulted only to refuse
// creation before registration.
OdSmartPtr<OdDbBreakData> OdDbBreakData::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbBreakData>(OdObjectWithImpl<OdDbBreakData, BreakDataImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbObjectId OdDbBreakData::referencedObjectId() const {
  requireReadable();
  return dataImpl(this)->m_referenced;
}
void OdDbBreakData::assignReferencedObjectId(const OdDbObjectId& id) {
  requireWritable();
  dataImpl(this)->m_referenced = id;
}
// Gives access to the live list. The array is const, but its smart pointers lead to the stored
// references themselves.
const OdArray<OdDbBreakPointRefPtr>& OdDbBreakData::pointReferences() const {
  requireReadable();
  return dataImpl(this)->m_references;
}
void OdDbBreakData::appendPointReference(OdDbBreakPointRef* reference) {
  requireWritable();
  // A null reference is ignored. Any other is shared rather than copied, so later changes through
  // the caller's pointer show up in this list.
  if (reference) dataImpl(this)->m_references.append(OdDbBreakPointRefPtr(reference));
}

OdResult OdDbBreakData::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  BreakDataImpl* self = dataImpl(this);
  // Clearing first keeps a repeated read from adding to the earlier list.
  self->m_references.clear();
  filer->readInt16();
  self->m_referenced = filer->readSoftPointerRef();
  // The smallest size passed here is 18 bits: 2 each for the kind, the unused short and the index,
  // and 2 for each of six coordinates. The path's own fields are not counted, so a real reference
  // is larger.
  const OdUInt32 count = filed::readDwgItemCount(filer, kMinReferenceBits);
  self->m_references.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    OdDbBreakPointRefPtr reference = OdDbBreakPointRef::createInstance();
    const OdResult read = reference->readDwgFields(filer);
    // A failure ends the read with the references completed so far still in the list; the one that
    // failed is not appended.
    if (read != eOk) return read;
    self->m_references.append(reference);
  }
  return eOk;
}

void OdDbBreakData::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const BreakDataImpl* self = dataImpl(this);
  filer->writeInt16(0);
  filer->writeSoftPointerRef(self->m_referenced);
  filer->writeInt32(static_cast<OdInt32>(self->m_references.length()));
  // In DWG each reference writes its common object fields too, with or without an id, and
  // OdDbBreakPointRef::readDwgFields reads them back first.
  for (const OdDbBreakPointRefPtr& reference : self->m_references) reference->writeDwgFields(filer);
}

OdResult OdDbBreakData::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker the call succeeds and the previous contents stay, because the list is
  // cleared only after this test.
  if (!filer->isAtSubclassMarker(OdString(kDataMarker))) return eOk;
  BreakDataImpl* self = dataImpl(this);
  self->m_references.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: filer->readInt16(); break;
      case 90: {
        // The loop needs both a remaining count and a marker: a count of 3 followed by two markers
        // gives two references, and a zero or negative count gives none.
        const OdInt32 count = filer->readInt32();
        // Every reference starts at its own marker: a count beyond them ends with the record.
        for (OdInt32 i = 0; i < count && filer->isAtSubclassMarker(OdString(kRefMarker)); ++i) {
          OdDbBreakPointRefPtr reference = OdDbBreakPointRef::createInstance();
          // The loop condition has already matched the marker, so the groups are read directly;
          // readBreakPointRefDxf would look for a marker again.
          readRefGroups(refImpl(reference.get()), filer);
          self->m_references.append(reference);
        }
        break;
      }
      case 330: self->m_referenced = filer->readObjectId(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBreakData::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const BreakDataImpl* self = dataImpl(this);
  filer->writeString(100, OdString(kDataMarker));
  filer->writeInt16(70, 0);
  // The object id has to come before the count. The references' sections follow the count at once,
  // and a group 330 after them would be read as part of the last reference and skipped.
  filer->writeObjectId(330, self->m_referenced);
  filer->writeInt32(90, static_cast<OdInt32>(self->m_references.length()));
  for (const OdDbBreakPointRefPtr& reference : self->m_references) reference->writeDxfFields(filer);
}

// Until this has run, desc() is null, and createInstance and createObject throw
// eNotInitializedYet. Reading break data that contains references depends on it too, since both
// readers call createInstance.
void odDbRegisterBreakClasses() {
  OdDbBreakPointRef::rxInit();
  OdDbBreakData::rxInit();
}

// Goes in the reverse order of registration: break data first, then the class of the references it
// creates while reading.
void odDbUnregisterBreakClasses() {
  OdDbBreakData::rxUninit();
  OdDbBreakPointRef::rxUninit();
}
