/*
 * Keeps a UCS record's origin, axes, elevation, orthographic type and per-type origins, and moves
 * them through DWG, DXF and R12 DXF filers. The accessors reach the shared impl through
 * readUcsImpl and writeUcsImpl, which check the open state first. DWG data is a bare sequence, so
 * its reader and writer must keep the same field order and version test. DXF data is tagged by
 * group code, but there the groups of a per-type origin still depend on their order.
 */
#include "database/tables/OdDbUCSTableRecord.h"

#include "database/tables/OdDbUCSTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbUCSTableRecord, OdDbUCSTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

using UcsImpl = OdDbUCSTableRecordImpl;

UcsImpl::OdDbUCSTableRecordImpl() = default;
UcsImpl::~OdDbUCSTableRecordImpl() = default;

// The cast is unchecked; it holds because ODDB_DEFINE_MEMBERS above pairs this record class with
// this impl class.
UcsImpl* UcsImpl::getImpl(const OdDbUCSTableRecord* record) {
  return static_cast<UcsImpl*>(OdDbObjectImpl::getImpl(record));
}

// Scans from the front, so the first of several entries with one type wins. The pointer leads into
// m_orthoOrigins and must not be kept across a change to that array.
const OdUcsOrthographicOrigin* UcsImpl::findOrigin(int type) const {
  for (unsigned i = 0; i < m_orthoOrigins.size(); ++i)
    if (m_orthoOrigins[i].type == type) return &m_orthoOrigins[i];
  return nullptr;
}

namespace {
UcsImpl* readUcsImpl(const OdDbUCSTableRecord* record) {
  record->requireReadable();
  return UcsImpl::getImpl(record);
}
UcsImpl* writeUcsImpl(OdDbUCSTableRecord* record) {
  record->requireWritable();
  return UcsImpl::getImpl(record);
}
}  // namespace

OdDbUCSTableRecordPtr OdDbUCSTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbUCSTableRecordPtr::cast(desc()->createInstance());
}

OdDbUCSTableRecordPtr OdDbUCSTableRecord::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbUCSTableRecordPtr();
  return OdDbUCSTableRecordPtr::cast(object);
}

OdGePoint3d OdDbUCSTableRecord::fetchOrigin() const { return readUcsImpl(this)->m_origin; }
void OdDbUCSTableRecord::setOrigin(const OdGePoint3d& origin) { writeUcsImpl(this)->m_origin = origin; }
OdGeVector3d OdDbUCSTableRecord::fetchXAxis() const { return readUcsImpl(this)->m_xAxis; }
void OdDbUCSTableRecord::setXAxis(const OdGeVector3d& axis) { writeUcsImpl(this)->m_xAxis = axis; }
OdGeVector3d OdDbUCSTableRecord::fetchYAxis() const { return readUcsImpl(this)->m_yAxis; }
void OdDbUCSTableRecord::setYAxis(const OdGeVector3d& axis) { writeUcsImpl(this)->m_yAxis = axis; }
int OdDbUCSTableRecord::fetchOrthographicType() const { return readUcsImpl(this)->m_orthoType; }
void OdDbUCSTableRecord::setOrthographicType(int type) { writeUcsImpl(this)->m_orthoType = type; }
double OdDbUCSTableRecord::fetchElevation() const { return readUcsImpl(this)->m_elevation; }
void OdDbUCSTableRecord::setElevation(double elevation) { writeUcsImpl(this)->m_elevation = elevation; }
OdDbObjectId OdDbUCSTableRecord::fetchBaseUcsId() const { return readUcsImpl(this)->m_baseUcsId; }
void OdDbUCSTableRecord::setBaseUcsId(const OdDbObjectId& id) { writeUcsImpl(this)->m_baseUcsId = id; }

OdGePoint3d OdDbUCSTableRecord::orthographicOrigin(int type) const {
  const UcsImpl* impl = readUcsImpl(this);
  const OdUcsOrthographicOrigin* entry = impl->findOrigin(type);
  return entry ? entry->origin : impl->m_origin;
}

void OdDbUCSTableRecord::setOrthographicOrigin(int type, const OdGePoint3d& origin) {
  UcsImpl* impl = writeUcsImpl(this);
  for (unsigned i = 0; i < impl->m_orthoOrigins.size(); ++i) {
    if (impl->m_orthoOrigins[i].type == type) {
      impl->m_orthoOrigins[i].origin = origin;
      return;
    }
  }
  // Reached when no entry has the type: setting type 1 twice leaves one entry with the second
  // origin, setting types 1 and 2 leaves two.
  OdUcsOrthographicOrigin entry;
  entry.type = static_cast<OdInt16>(type);
  entry.origin = origin;
  impl->m_orthoOrigins.append(entry);
}

int OdDbUCSTableRecord::orthographicOriginCount() const {
  return static_cast<int>(readUcsImpl(this)->m_orthoOrigins.size());
}

OdResult OdDbUCSTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  UcsImpl* impl = UcsImpl::getImpl(this);
  impl->m_origin = filer->readPoint3d();
  impl->m_xAxis = filer->readVector3d();
  impl->m_yAxis = filer->readVector3d();
  // Cleared outside the version test, so a read from an R14 file leaves no entries from before.
  // The elevation, ids and orthographic type keep their earlier values in that case.
  impl->m_orthoOrigins.clear();
  // Must match the test in writeDwgFields; otherwise the reader would take bytes of the next data
  // for these fields.
  if (filer->fileVersion() > OdDb::kDwgVersionR14) {
    impl->m_elevation = filer->readDouble();
    impl->m_baseUcsId = filer->readHardPointerRef();
    impl->m_namedUcsId = filer->readHardPointerRef();
    impl->m_orthoType = filer->readInt16();
    const int count = filer->readInt16();
    // A negative count from a damaged file reads as none.
    for (int i = 0; i < count; ++i) {
      OdUcsOrthographicOrigin entry;
      entry.type = filer->readInt16();
      entry.origin = filer->readPoint3d();
      impl->m_orthoOrigins.append(entry);
    }
  }
  return eOk;
}

void OdDbUCSTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  const UcsImpl* impl = readUcsImpl(this);
  OdDbSymbolTableRecord::writeDwgFields(filer);
  filer->writePoint3d(impl->m_origin);
  filer->writeVector3d(impl->m_xAxis);
  filer->writeVector3d(impl->m_yAxis);
  if (filer->fileVersion() > OdDb::kDwgVersionR14) {
    filer->writeDouble(impl->m_elevation);
    filer->writeHardPointerRef(impl->m_baseUcsId);
    filer->writeHardPointerRef(impl->m_namedUcsId);
    filer->writeInt16(static_cast<OdInt16>(impl->m_orthoType));
    // The count is 16 bits wide: entries past it are not written.
    const unsigned count = impl->m_orthoOrigins.size() > 0x7FFF ? 0x7FFF : impl->m_orthoOrigins.size();
    // With 40000 entries count is 32767, which still fits a signed 16-bit value, and the loop
    // writes exactly that many pairs, as the reader expects.
    filer->writeInt16(static_cast<OdInt16>(count));
    for (unsigned i = 0; i < count; ++i) {
      filer->writeInt16(impl->m_orthoOrigins[i].type);
      filer->writePoint3d(impl->m_orthoOrigins[i].origin);
    }
  }
}

void OdDbUCSTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  const UcsImpl* impl = readUcsImpl(this);
  OdDbSymbolTableRecord::writeDxfFields(filer);
  filer->writePoint3d(10, impl->m_origin);
  filer->writeVector3d(11, impl->m_xAxis, 16);
  filer->writeVector3d(12, impl->m_yAxis, 16);
  const int version = filer->fileVersion();
  // From AC1013 to R14 a zero type or elevation may be left out unless the filer asks for
  // defaults. For an AC1015 file both groups 79 and 146 are written even when zero.
  const bool omittable =
      version >= OdDb::kDwgVersionAC1013 && version <= OdDb::kDwgVersionR14 && !filer->writesDefaultValues();
  if (!omittable || impl->m_orthoType != 0) filer->writeInt16(79, static_cast<OdInt16>(impl->m_orthoType));
  if (!omittable || impl->m_elevation != 0.0) filer->writeDouble(146, impl->m_elevation);
  if (impl->m_orthoType != 0) filer->writeObjectId(346, impl->m_baseUcsId);
  // Each type goes out just before its origin, because the reader gives a group 13 to the latest
  // group 71.
  for (unsigned i = 0; i < impl->m_orthoOrigins.size(); ++i) {
    filer->writeInt16(71, impl->m_orthoOrigins[i].type);
    filer->writePoint3d(13, impl->m_orthoOrigins[i].origin);
  }
}

OdResult OdDbUCSTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the subclass marker the record keeps what it had, its per-type origins included, since
  // the clearing comes later.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbUCSTableRecord")))) return eOk;
  UcsImpl* impl = UcsImpl::getImpl(this);
  // Group 71 appends, so reading over a filled record would otherwise add to the old entries.
  impl->m_orthoOrigins.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->storeName(filer->readString()); break;
      case 10: impl->m_origin = filer->readPoint3d(); break;
      case 11: impl->m_xAxis = filer->readVector3d(); break;
      case 12: impl->m_yAxis = filer->readVector3d(); break;
      // The flags are one byte: a group value of 0x140 is stored as 0x40.
      case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); break;
      case 79: impl->m_orthoType = filer->readInt16(); break;
      case 146: impl->m_elevation = filer->readDouble(); break;
      case 346: impl->m_baseUcsId = filer->readObjectId(); break;
      // Opens an entry whose origin stays at its default until a group 13 follows.
      case 71: {
        OdUcsOrthographicOrigin entry;
        entry.type = filer->readInt16();
        impl->m_orthoOrigins.append(entry);
        break;
      }
      case 13:
        // An origin ahead of the first type has no entry to go to, and last() needs a non-empty
        // array.
        if (impl->m_orthoOrigins.isEmpty()) throw OdError_InvalidIndex();
        impl->m_orthoOrigins.last().origin = filer->readPoint3d();
        break;
      default: break;
    }
  }
  return eOk;
}

void OdDbUCSTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  const UcsImpl* impl = readUcsImpl(this);
  OdDbSymbolTableRecord::writeDxfFieldsR12(filer);
  filer->writePoint3d(10, impl->m_origin);
  filer->writeVector3d(11, impl->m_xAxis);
  filer->writeVector3d(12, impl->m_yAxis);
}

// Does not call the base reader: name and flags are taken here through groups 2 and 70.
OdResult OdDbUCSTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  UcsImpl* impl = UcsImpl::getImpl(this);
  impl->m_orthoOrigins.clear();
  if (filer->atNextObjectStart()) return eOk;
  // A bag filer delivers a point as one value under 10, 11 or 12. Otherwise each coordinate has
  // its own group: 10, 20 and 30 with 1.0, 2.0 and 3.0 give the origin (1, 2, 3), and a coordinate
  // whose group is absent keeps its earlier value.
  const bool bag = filer->kindOfFiler() == OdDbFiler::kBagFiler;
  // Both tests stop the loop before the group is consumed, so extended data and the next object
  // stay in the filer.
  while (!filer->atXdataStart() && !filer->atNextObjectStart()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: impl->storeName(filer->readString()); break;
      case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); break;
      case 10:
        if (bag)
          impl->m_origin = filer->readPoint3d();
        else
          impl->m_origin.x = filer->readDouble();
        break;
      case 11:
        if (bag)
          impl->m_xAxis = filer->readVector3d();
        else
          impl->m_xAxis.x = filer->readDouble();
        break;
      case 12:
        if (bag)
          impl->m_yAxis = filer->readVector3d();
        else
          impl->m_yAxis.x = filer->readDouble();
        break;
      case 20: impl->m_origin.y = filer->readDouble(); break;
      case 21: impl->m_xAxis.y = filer->readDouble(); break;
      case 22: impl->m_yAxis.y = filer->readDouble(); break;
      case 30: impl->m_origin.z = filer->readDouble(); break;
      case 31: impl->m_xAxis.z = filer->readDouble(); break;
      case 32: impl->m_yAxis.z = filer->readDouble(); break;
      default: break;
    }
  }
  return eOk;
}
