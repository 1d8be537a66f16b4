// The provisional entities of the DXF loader: read ahead to the point that decides the class, make
// the real entity at the same id and let it read the whole record again.
#include "fileio/dxf/OdDbDxfProvisional.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

class OdDbDxfBaseImpl : public OdDbEntityImpl {
 public:
  // The unchecked cast holds because all five provisional classes are defined below with this same
  // implementation class.
  static OdDbDxfBaseImpl* getImpl(const OdDbDxfBase* object) {
    return static_cast<OdDbDxfBaseImpl*>(OdDbObjectImpl::getImpl(object));
  }
  // The meaning depends on the class that reads it: 64 is a polyface mesh for a polyline but a
  // polygon mesh vertex for a vertex. Zero, the start value, selects the plain kind: 2D polyline,
  // 2D vertex, block reference or rotated dimension.
  OdUInt16 m_kindFlags = 0;
  // Null until makeRealEntityOfClass succeeds; readDxf uses it only after createRealEntity has
  // returned true.
  OdDbEntityPtr m_realEntity;
  // Whether the record gave its entity's marker: one that gives no other is read in its R12 form.
  bool m_entityMarker = false;
  // The loader of the record being read; set only while readDxf runs.
  OdDbDxfLoader* m_loader = nullptr;
};

ODDB_DEFINE_MEMBERS(OdDbDxfBase, OdDbDxfBaseImpl, OdDbEntity, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbDxfPolyline, OdDbDxfBaseImpl, OdDbDxfBase, OdDbDxfBase)
ODDB_DEFINE_MEMBERS(OdDbDxfVertex, OdDbDxfBaseImpl, OdDbDxfBase, OdDbDxfBase)
ODDB_DEFINE_MEMBERS(OdDbDxfInsert, OdDbDxfBaseImpl, OdDbDxfBase, OdDbDxfBase)
ODDB_DEFINE_MEMBERS(OdDbDxfDimension, OdDbDxfBaseImpl, OdDbDxfBase, OdDbDxfBase)

namespace {

using Impl = OdDbDxfBaseImpl;

// Version 16 goes straight to readDxfFieldsR12; version 17 is the first that is searched for
// subclass markers.
constexpr int kFirstR13Version = 17;

// Gives null when there is no class dictionary or no entry of that name. Callers treat this as a
// normal case: makeRealEntityOfClass tries a proxy, remapVertexName the provisional vertex.
OdRxClass* provisionalClassByName(const OdChar* name) {
  OdSmartPtr<OdRxDictionary> dictionary = classDictionary();
  if (dictionary.isNull()) return nullptr;
  OdRxObjectPtr entry = dictionary->itemByKey(OdString(name));
  return static_cast<OdRxClass*>(entry.heldObject());
}

// Gives a null id when there is no database or block table; readDxfFields then leaves the owner
// unassigned.
OdDbObjectId paperSpaceOf(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbObjectPtr object = db->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdDbBlockTable* table = dynamic_cast<OdDbBlockTable*>(object.get());
  return table ? OdDbBlockTableImpl::getImpl(table)->paperSpaceId() : OdDbObjectId();
}

OdDbObjectId modelSpaceOf(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  // The cached id saves opening the block table, which is read only when the cache holds none.
  OdDbObjectId id = OdDbDatabaseCachedIds::of(db)->modelSpaceId();
  if (!id.isNull()) return id;
  OdDbObjectPtr object = db->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdDbBlockTable* table = dynamic_cast<OdDbBlockTable*>(object.get());
  return table ? OdDbBlockTableImpl::getImpl(table)->modelSpaceId() : OdDbObjectId();
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// The base.

OdUInt16 OdDbDxfBase::kindFlags() const { return Impl::getImpl(this)->m_kindFlags; }
void OdDbDxfBase::setKindFlags(OdUInt16 flags) { Impl::getImpl(this)->m_kindFlags = flags; }

// The base knows no kind, so a record read through it alone ends in eBadDxfSequence.
bool OdDbDxfBase::createRealEntity() { return false; }

bool OdDbDxfBase::makeRealEntityOfClass(const OdChar* className) {
  OdRxClass* cls = provisionalClassByName(className);
  OdRxObjectPtr created;
  if (!cls) {
    // A kind this build lacks is kept as a proxy under its record name, as the binary loads keep it.
    OdDbDxfLoader* loader = Impl::getImpl(this)->m_loader;
    OdRxClass* standIn = loader ? loader->standInClassOfKind(OdString(className)) : nullptr;
    if (!standIn) return false;
    created = odDbNewProxyFor(standIn, 0);
  } else {
    try {
      created = cls->createInstance();
    } catch (const OdError&) {
      return false;
    }
  }
  // Applies to proxies and built-in classes alike: whatever is not an entity is refused before the
  // field is set, so the field never holds a half-accepted object.
  OdDbEntityPtr entity = OdDbEntityPtr::cast(created.get());
  if (entity.isNull()) return false;
  Impl::getImpl(this)->m_realEntity = entity;
  return true;
}

OdResult OdDbDxfBase::readDxf(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbDxfLoader* loader = OdDbDxfLoader::loaderOf(filer);
  OdDbCommonDxfFilerImpl* lines = loader ? loader->dxfFiler() : nullptr;
  // The record's first group, also when the loader left one pending after looking for a handle.
  const bool placed = lines && lines->recordPlace().known;
  const OdUInt64 at = placed ? lines->recordPlace().start : filer->position();
  const OdUInt64 line = placed ? lines->recordPlace().line : lines ? lines->lineNumber() : 0;

  OdResult result = eOk;
  if (filer->fileVersion() < kFirstR13Version) {
    result = readDxfFieldsR12(filer);
  } else {
    // The filer's count runs on from record to record, so only the difference across this one read
    // matters.
    const OdUInt32 markers = filer->subclassMarkersMatched();
    Impl::getImpl(this)->m_entityMarker = false;
    result = readDxfFields(filer);
    // A record without subclass markers, or with its entity's alone, is the R12 form: its kind is
    // found as there.
    const OdUInt32 classMarkers =
        filer->subclassMarkersMatched() - markers - (Impl::getImpl(this)->m_entityMarker ? 1 : 0);
    // A record with only AcDbEntity gives 1 - 1 = 0 and is read again by its flags; one with
    // AcDbEntity and AcDb2dPolyline gives 2 - 1 = 1 and keeps its result. The read must also have
    // reached the end of the record's own data; one that stopped elsewhere is not repeated.
    if (result == eOk && lines && classMarkers == 0 && (filer->atNextObjectStart() || filer->atXdataStart())) {
      filer->seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
      lines->setLineNumber(line);
      result = readDxfFieldsR12(filer);
    }
  }
  if (result != eOk) return result;
  Impl* impl = Impl::getImpl(this);
  // createRealEntity takes no arguments, so the loader reaches makeRealEntityOfClass through this
  // field, for the proxy case.
  impl->m_loader = loader;
  const bool made = createRealEntity();
  impl->m_loader = nullptr;
  if (!made) return eBadDxfSequence;

  OdDbEntityPtr real = impl->m_realEntity;
  OdDbIdStub* stub = impl->m_id.stub();
  // Without a stub there is no id to hand over, and the real entity simply reads the record.
  if (stub) {
    // The id goes over to the real entity; the stand-in leaves the database.
    impl->m_id = OdDbObjectId();
    impl->m_pDatabase = nullptr;
    stub->bindObject(real.get());
  }
  // The line count is kept apart from the stream position, so both go back together; otherwise the
  // second read would count on from where the read-ahead stopped.
  filer->seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
  if (lines) lines->setLineNumber(line);
  return real->readDxf(filer);
}

// Works in two stages: the groups before the first marker, which may name the owner, then the
// AcDbEntity data. It stops at the next marker, where the derived reader takes over.
OdResult OdDbDxfBase::readDxfFields(OdDbDxfFiler* filer) {
  Impl* impl = Impl::getImpl(this);
  bool ownerGiven = false;
  OdInt16 paperSpace = 0;
  auto take = [&](int code) {
    if (code == 330) {
      const OdDbObjectId owner = filer->readObjectId();
      // An owner can be assigned only to an object with an id, but the group counts as given
      // either way, so no default space is chosen later.
      if (!impl->m_id.isNull()) assignOwnerId(owner);
      ownerGiven = true;
    } else if (code == 67) {
      paperSpace = filer->readInt16();
    }
  };
  while (!filer->atDataSectionEnd()) take(filer->nextGroupCode());
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbEntity")))) {
    // readDxf subtracts this from the matched markers, so it stays false for a filer that reads
    // without them.
    impl->m_entityMarker = !filer->readsWithoutMarkers();
    // The paper-space flag stands in the entity's own data.
    while (!filer->atDataSectionEnd()) {
      const int code = filer->nextGroupCode();
      // A 330 in this part is passed over; only one ahead of the marker sets the owner.
      if (code == 67) take(code);
    }
  }
  // A vertex belongs to its polyline and not to a space, so it gets no default owner. The
  // descriptor tests cover classes that are not registered.
  const bool vertex =
      OdDbDxfVertex::desc() && classDescriptor() && classDescriptor()->isDerivedFromClass(OdDbDxfVertex::desc());
  if (!ownerGiven && !vertex && !impl->m_id.isNull()) {
    OdDbDatabase* db = impl->m_id.databaseOf();
    // With no 330, a 67 of 1 puts the entity in paper space; a 67 of 0, or none, puts it in model
    // space.
    const OdDbObjectId space = paperSpace ? paperSpaceOf(db) : modelSpaceOf(db);
    if (!space.isNull()) assignOwnerId(space);
  }
  return eOk;
}

// Without a code 70 the flags keep their earlier value. Later 70 groups are skipped because they
// may carry something other than the kind.
void OdDbDxfBase::readToSubclassEnd(OdDbDxfFiler* filer, bool flagsFrom70) {
  bool flagsTaken = false;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 70 && flagsFrom70 && !flagsTaken) {
      setKindFlags(static_cast<OdUInt16>(filer->readInt16()));
      flagsTaken = true;
    }
  }
}

// Unlike readToSubclassEnd, this does not stop at the end of subclass data, since the R12 form is
// one undivided run of groups.
void OdDbDxfBase::readR12Flags(OdDbDxfFiler* filer) {
  bool flagsTaken = false;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (code == 70 && !flagsTaken) {
      setKindFlags(static_cast<OdUInt16>(filer->readInt16()));
      flagsTaken = true;
    }
  }
}

// -------------------------------------------------------------------------------------------------
// Polyline.

namespace {

// Chooses the class for the VERTEX records that follow this polyline. Both polyline readers must
// call it last, once the flags are final; when readDxf falls back to the R12 form it runs a second
// time with the flags found there.
void remapVertexName(OdDbDxfFiler* filer, OdUInt16 flags) {
  OdDbDxfLoader* loader = OdDbDxfLoader::loaderOf(filer);
  if (!loader) return;
  OdRxClass* cls = nullptr;
  // A polyface mesh mixes position vertices with face records, so no single class fits and each
  // vertex must decide for itself. The other kinds have one vertex class throughout.
  if (flags & 64)
    cls = OdDbDxfVertex::desc();
  else if (flags & 16)
    cls = provisionalClassByName(OD_T("AcDbPolygonMeshVertex"));
  else if (flags & 8)
    cls = provisionalClassByName(OD_T("AcDb3dPolylineVertex"));
  else
    cls = provisionalClassByName(OD_T("AcDb2dVertex"));
  // A vertex class not built yet: the provisional vertex chooses, and finds nothing to make.
  if (!cls) cls = OdDbDxfVertex::desc();
  if (cls) loader->addClassMapping(OdString(OD_T("VERTEX")), cls);
}

}  // namespace

OdResult OdDbDxfPolyline::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDxfBase::readDxfFields(filer);
  if (result != eOk) return result;
  // The marker alone decides and is turned into the matching bit of code 70, so an AcDb3dPolyline
  // gives 8 whatever its own 70 says. Only without a known marker is the 70 used.
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDb2dPolyline"))))
    setKindFlags(0);
  else if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDb3dPolyline"))))
    setKindFlags(8);
  else if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbPolyFaceMesh"))))
    setKindFlags(64);
  else if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbPolygonMesh"))))
    setKindFlags(16);
  else
    readToSubclassEnd(filer, true);
  remapVertexName(filer, kindFlags());
  return eOk;
}

OdResult OdDbDxfPolyline::readDxfFieldsR12(OdDbDxfFiler* filer) {
  readR12Flags(filer);
  remapVertexName(filer, kindFlags());
  return eOk;
}

bool OdDbDxfPolyline::createRealEntity() {
  // Tested in the same order as in remapVertexName, so that polyline and vertices agree. Flags of
  // 9 (8 + 1) give a 3D polyline; 1 alone gives a 2D one.
  const OdUInt16 flags = kindFlags();
  if (flags & 64) return makeRealEntityOfClass(OD_T("AcDbPolyFaceMesh"));
  if (flags & 16) return makeRealEntityOfClass(OD_T("AcDbPolygonMesh"));
  if (flags & 8) return makeRealEntityOfClass(OD_T("AcDb3dPolyline"));
  return makeRealEntityOfClass(OD_T("AcDb2dPolyline"));
}

// -------------------------------------------------------------------------------------------------
// Vertex.

OdResult OdDbDxfVertex::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDxfBase::readDxfFields(filer);
  if (result != eOk) return result;
  // AcDbVertex is common to several vertex kinds and decides nothing, so its data is skipped to
  // reach the marker that does.
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbVertex")))) readToSubclassEnd(filer, false);
  // These are vertex bits, not polyline bits: a polyface position vertex is 192 (128 + 64), a face
  // record 128 alone.
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbPolygonMeshVertex"))))
    setKindFlags(64);
  else if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbPolyFaceMeshVertex"))))
    setKindFlags(192);
  else if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDb3dPolylineVertex"))))
    setKindFlags(32);
  else if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbFaceRecord"))))
    setKindFlags(128);
  else if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDb2dVertex"))))
    setKindFlags(0);
  else
    readToSubclassEnd(filer, true);
  return eOk;
}

OdResult OdDbDxfVertex::readDxfFieldsR12(OdDbDxfFiler* filer) {
  readR12Flags(filer);
  return eOk;
}

bool OdDbDxfVertex::createRealEntity() {
  const OdUInt8 flags = static_cast<OdUInt8>(kindFlags());
  // The pair must be tested first: 192 also passes the test for 128 and would otherwise become a
  // face record.
  if ((flags & 128) && (flags & 64)) return makeRealEntityOfClass(OD_T("AcDbPolyFaceMeshVertex"));
  if (flags & 128) return makeRealEntityOfClass(OD_T("AcDbFaceRecord"));
  if (flags & 64) return makeRealEntityOfClass(OD_T("AcDbPolygonMeshVertex"));
  if (flags & 32) return makeRealEntityOfClass(OD_T("AcDb3dPolylineVertex"));
  return makeRealEntityOfClass(OD_T("AcDb2dVertex"));
}

// -------------------------------------------------------------------------------------------------
// Insert.

OdResult OdDbDxfInsert::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDxfBase::readDxfFields(filer);
  if (result != eOk) return result;
  // The result of the second test is not needed, but the call is: a matched AcDbBlockReference
  // counts as a class marker and keeps readDxf from reading the record again as R12.
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbMInsertBlock"))))
    setKindFlags(1);
  else
    filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbBlockReference")));
  return eOk;
}

OdResult OdDbDxfInsert::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // Codes 70 and 71 hold the column and row counts. Their presence is enough, whatever the value,
  // so the loop ends at the first one; readDxf rewinds anyway.
  while (kindFlags() == 0 && !filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (code == 70 || code == 71) setKindFlags(1);
  }
  return eOk;
}

bool OdDbDxfInsert::createRealEntity() {
  return makeRealEntityOfClass(kindFlags() == 1 ? OD_T("AcDbMInsertBlock") : OD_T("AcDbBlockReference"));
}

// -------------------------------------------------------------------------------------------------
// Dimension.

OdResult OdDbDxfDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDxfBase::readDxfFields(filer);
  if (result != eOk) return result;
  // Without this marker the flags stay 0, and readDxf may still find the type through the R12
  // form.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbDimension")))) return eOk;
  while (!filer->atDataSectionEnd()) {
    // Stopping in the middle of the data is harmless because readDxf goes back to the record's
    // start.
    if (filer->nextGroupCode() == 70) {
      setKindFlags(static_cast<OdUInt16>(filer->readInt16()));
      break;
    }
  }
  return eOk;
}

OdResult OdDbDxfDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  readR12Flags(filer);
  return eOk;
}

bool OdDbDxfDimension::createRealEntity() {
  // The position in the array is the dimension type, from 0 for rotated to 6 for ordinate, so the
  // order must not change.
  static const OdChar* const kClasses[] = {OD_T("AcDbRotatedDimension"),      OD_T("AcDbAlignedDimension"),
                                           OD_T("AcDb2LineAngularDimension"), OD_T("AcDbDiametricDimension"),
                                           OD_T("AcDbRadialDimension"),       OD_T("AcDb3PointAngularDimension"),
                                           OD_T("AcDbOrdinateDimension")};
  // The low four bits are the type and the higher ones are separate flags: 163 & 0x0F = 3 gives a
  // diametric dimension. Types 7 to 15 have no class and make readDxf fail with eBadDxfSequence.
  const unsigned type = kindFlags() & 0x0F;
  if (type >= sizeof(kClasses) / sizeof(kClasses[0])) return false;
  return makeRealEntityOfClass(kClasses[type]);
}

// -------------------------------------------------------------------------------------------------
// Registration.

void odDbRegisterDxfProvisionalClasses() {
  rxInitCheck(OdDbDxfBase::g_classDesc);
  // The base comes first because the other four name its descriptor as their parent. It gets no
  // creation function, so only the derived classes can be instantiated by the loader.
  OdDbDxfBase::g_classDesc =
      createClassDescriptor(OD_T("OdDbDxfBase"), OdDbEntity::desc(), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
  OdDbDxfPolyline::g_classDesc = createClassDescriptor(
      OD_T("OdDbDxfPolyline"), OdDbDxfBase::desc(), &OdDbDxfPolyline::newPairedObject, 0, 0, 0, OD_T(""), OD_T(""), 0);
  OdDbDxfVertex::g_classDesc = createClassDescriptor(OD_T("OdDbDxfVertex"), OdDbDxfBase::desc(),
                                                     &OdDbDxfVertex::newPairedObject, 0, 0, 0, OD_T(""), OD_T(""), 0);
  OdDbDxfInsert::g_classDesc = createClassDescriptor(OD_T("OdDbDxfInsert"), OdDbDxfBase::desc(),
                                                     &OdDbDxfInsert::newPairedObject, 0, 0, 0, OD_T(""), OD_T(""), 0);
  OdDbDxfDimension::g_classDesc =
      createClassDescriptor(OD_T("OdDbDxfDimension"), OdDbDxfBase::desc(), &OdDbDxfDimension::newPairedObject, 0, 0, 0,
                            OD_T(""), OD_T(""), 0);
}

void odDbUnregisterDxfProvisionalClasses() {
  // Derived classes stand before the base, so no descriptor is retired while a child still refers
  // to it.
  OdRxClass** slots[] = {&OdDbDxfDimension::g_classDesc, &OdDbDxfInsert::g_classDesc, &OdDbDxfVertex::g_classDesc,
                         &OdDbDxfPolyline::g_classDesc, &OdDbDxfBase::g_classDesc};
  for (OdRxClass** slot : slots) {
    // The slot is cleared afterwards so that no pointer to a retired descriptor stays behind.
    retireClassDescriptor(*slot);
    *slot = nullptr;
  }
}
