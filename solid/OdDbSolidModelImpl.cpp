/*
 * Holds the body of a solid, region or body entity in m_modeler and reads, writes, draws, queries
 * and changes it there. A body may still lie in the drawing's data storage while m_modelInStorage
 * is set, so methods that need it call takeModelFromStorage first; workableModel and queryModel
 * then turn kept bytes into a modeler's own body. Isolines, silhouettes, edge curves and fallback
 * wires are derived from the body: drawing fills them and invalidateCaches drops them. On a save,
 * downgradeForSave comes before the write methods; on a load, upgradeAfterLoad comes after the
 * read methods.
 */
#include "solid/OdDbSolidModelImpl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/object/OdObjectHandle.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/nongraphical/OdDbDataStorage.h"
#include "database/xdata/OdResBuf.h"
#include "solid/OdGeomGrabber.h"
#include "solid/OdModelerService.h"
#include "solid/OdSolidModelEdges.h"
#include "solid/OdSolidModelIntersect.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// These filers are after object ids only. Reading and writing skip the body and its wires for
// them, while the linked entries still go through, since those hold hard pointers.
bool walksReferencesOnly(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

// The bytes a body keeps as read, when it is one that keeps them.
const OdDummyModelerGeometry* storedBody(const OdModelerGeometry* model) {
  // Null also comes back for a body of any other class. Callers take that answer as "this body
  // keeps no bytes and can draw and change itself".
  if (!model) return nullptr;
  // The caller holds the body.
  return OdSmartPtr<OdDummyModelerGeometry>::cast(model).heldObject();
}

}  // namespace

// Traits that are not sub-entity traits are left as they are.
void markSectionable(OdGiDrawableTraits* traits) {
  OdGiSubEntityTraitsPtr sub = OdGiSubEntityTraitsPtr::cast(traits);
  if (!sub.isNull()) sub->assignSectionable(true);
}

OdResult modelSubentPathsAtMarker(const OdDbEntity* entity, int subentType, OdInt64 gsMarker,
                                  const OdGePoint3d& pickPoint, const OdGeMatrix3d& worldToEye,
                                  OdDbFullSubentPathArray& paths) {
  // The entity must be one implemented by OdDbSolidModelImpl or a class derived from it, because
  // the static_cast below does not check. The id path handed on holds this entity alone, with no
  // containing references before it.
  entity->requireReadable();
  OdArray<OdDbObjectId> idPath;
  idPath.push_back(entity->ownId());
  auto* impl = static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(entity));
  return impl->subentPathsAtMarker(subentType, gsMarker, pickPoint, worldToEye, paths, idPath);
}

OdDbSolidModelImpl::OdDbSolidModelImpl() = default;

OdModelerGeometryPtr OdDbSolidModelImpl::makeModelerGeometry() { return createOnDemandModeler(&m_modeler); }

// Drops what was derived from the body, but not the body. The call is virtual, and a 3D solid
// gives up its history reference here as well, so it belongs where the model is replaced, reread
// or changed in shape, not where it is only moved or recoloured. The modification count is left to
// the caller.
void OdDbSolidModelImpl::invalidateCaches() {
  m_isolineCache.clear();
  m_silhouettes.reset();
  // The edges model and the curves taken from it go together: exactCurvesFor refills the curves
  // only when the array is empty, so curves left here would be matched to the next model's wires.
  m_edgesModel = nullptr;
  m_edgeCurves.clear();
  m_hasWirePoint = false;
  m_fallbackWires.clear();
  // Without this reset fallbackWires would go on returning the emptied array and the new body's
  // edges would not be drawn.
  m_fallbackMade = false;
  m_modelUnreadable = false;
}

// Null empties the entity. Passing the body already held skips the assignment but still drops the
// caches, which suits a caller that changed that body in place.
OdResult OdDbSolidModelImpl::setModelerGeometry(OdModelerGeometry* model) {
  if (model != m_modeler.get()) m_modeler = model;
  // A body set by hand wins over one still waiting in the data storage; with the flag left on, the
  // next use would fetch the stored one over it.
  m_modelInStorage = false;
  m_unusableBody = false;
  invalidateCaches();
  return eOk;
}

void OdDbSolidModelImpl::takeModelFromStorage(const OdDbObject* owner) const {
  // With an owner, the database and handle are the owner's present ones. Without one, those noted
  // while the entity was read are used, so a null owner works only after a read that noted them.
  OdDbDatabase* database = owner ? owner->residentDatabase() : m_storageDatabase;
  OdUInt64 handle = m_storageHandle;
  if (owner) owner->handleRef(handle);
  // Each early return leaves m_modelInStorage set, so a call made before the storage has been read
  // costs nothing and the next use tries again.
  if (!database) return;
  OdDbDataStorage* storage = OdDbDataStorage::of(database, false);
  if (!storage) return;
  OdStreamBufPtr stream = storage->takeObjectDataStream(handle);
  if (stream.isNull()) return;
  // The stream is in hand, so the fetch is over whatever the read below gives: a body that does
  // not read well is not fetched again.
  m_modelInStorage = false;
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  auto* self = const_cast<OdDbSolidModelImpl*>(this);
  OdModelerGeometryPtr model = self->ensureModelerGeometry();
  // A body object that is already there reads the bytes itself; only when none can be had is one
  // made straight from the stream.
  if (!model.isNull())
    model->readModel(stream.get(), nullptr, m_modelStreamFlag);
  else
    self->m_modeler = createModelerFromStream(stream.get(), m_modelStreamFlag);
  // The read moved the position on, and the count of unusable reals works on the same stream from
  // its start. The verdict is only noted here; leaveOutUnusableBody acts on it later.
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  m_unusableBody = unusableRealsRead(m_modeler.get(), stream.get(), m_modelStreamFlag) != 0;
}

OdModelerGeometry* OdDbSolidModelImpl::loadModel(OdStreamBuf* stream, OdUInt32* typeAndVersion) {
  // Null comes back, with the caches untouched, when there is no stream or no body to read into.
  // The pointer returned is borrowed: it lasts only as long as the entity keeps that body.
  if (!stream) return nullptr;
  OdModelerGeometryPtr model = ensureModelerGeometry();
  if (model.isNull()) return nullptr;
  invalidateCaches();
  model->readModel(stream, typeAndVersion, true);
  // NOLINTNEXTLINE(rastova-dangling-temporary): the entity holds the body it hands out.
  return model.heldObject();
}

bool OdDbSolidModelImpl::storedBodyUnusable() const {
  const OdDummyModelerGeometry* body = storedBody(m_modeler.get());
  // Neither an entity without kept bytes nor one whose bytes have length zero counts as unusable.
  if (!body || body->storedLength() == 0) return false;
  // The modeler counts them as it makes its body of the bytes, which stands in for them from then
  // on: the bytes are read once. The body that keeps them lives through the count.
  const OdModelerGeometryPtr keeping = m_modeler;
  const OdInt64 counted = keeping->unusableRealsOfLastRead();
  // A negative count means the modeler gave none, and then the kept bytes are scanned instead. So
  // 0 answers false, 3 answers true, and -1 leaves the answer to the scan.
  return (counted >= 0 ? static_cast<OdUInt64>(counted)
                       : unusableRealsOfModel(body->storedData(), m_modelStreamFlag)) != 0;
}

void OdDbSolidModelImpl::leaveOutUnusableBody(OdDbObject* owner, OdDbDxfLoadController* loader) {
  // The second flag makes the call repeatable: the check queued by a DXF load and upgradeAfterLoad
  // may both come here, and the entity is reported once.
  if (!m_unusableBody || m_unusableBodyLeftOut || !owner) return;
  m_unusableBodyLeftOut = true;
  OdUInt64 handle = 0;
  owner->handleRef(handle);
  // Erased as the loaders leave out what they cannot take: the entity is neither drawn nor
  // measured, and its links to the entities around it stay for those that follow it.
  markStubFlag(true);
  const OdString kind = owner->classDescriptor()->dxfName();
  // During a DXF load the loader keeps the tally of entities left out. Otherwise the repair is
  // noted with the entity's database, or with the one remembered from reading when the entity is
  // not resident in any.
  if (loader) {
    loader->noteNotFiniteEntity(kind, OdObjectHandle(handle));
    return;
  }
  odDbNoteRepair(owner->residentDatabase() ? owner->residentDatabase() : m_storageDatabase, kNotFiniteEntityLeftOut,
                 OdDbRepair{kind, handleToText(OdObjectHandle(handle)), OdString()});
}

namespace {

// Run by the DXF load after its last section, once the data storage is read.
class StoredBodyCheck : public DxfLoadResolver {
 public:
  // Keeps the id rather than a pointer, because the entity may be erased or gone by the time the
  // check runs.
  explicit StoredBodyCheck(const OdDbObjectId& id) : m_id(id) {}
  void resolve() override {
    if (m_id.isNull() || m_id.isErasedOrMissing()) return;
    // Opened for writing, since leaving the entity out marks it as erased.
    OdDbObjectPtr object = m_id.fetchObject(OdDb::kForWrite);
    if (object.isNull()) return;
    auto* impl = static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(object.get()));
    // The fetch has to come first: whether the body is unusable is known only once its bytes have
    // been read.
    impl->takeStoredModel(object.get());
    impl->leaveOutUnusableBody(object.get(), OdDbDxfLoadController::loaderOf(filer()));
  }

 private:
  OdDbObjectId m_id;
};

}  // namespace

void OdDbSolidModelImpl::queueStoredBodyCheck(OdDbDxfFiler* filer, OdDbObject* owner) {
  // Only a load from a file with a load controller has a last section to wait for. For other
  // filers nothing is queued, and the body is fetched when it is first needed.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return;
  OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer);
  if (!loader) return;
  OdSmartPtr<DxfLoadResolver> check = OdRxObjectImpl<StoredBodyCheck>::createObject(owner->ownId());
  loader->queueResolver(check.get());
}

// ---- DWG

OdResult OdDbSolidModelImpl::readDwgModelerFields(OdDbDwgFiler* filer, OdDbObject* owner) {
  const int version = static_cast<int>(filer->fileVersion());
  if (!walksReferencesOnly(filer)) {
    // The old caches go before anything is read, as the wires read below fill them again. The call
    // to ensureModelerGeometry then gives the body data an object to be read into.
    invalidateCaches();
    ensureModelerGeometry();
    m_unusableBody = false;
    // From version 30 on a file keeps the body in its data storage under the entity's handle, so
    // the record holds none. Older files, and filers that are not files at any version, carry it
    // inline.
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler && version > 29) {
      if (owner) {
        // Handle and database are noted now because many later callers fetch the body without
        // having the owner at hand.
        owner->handleRef(m_storageHandle);
        m_storageDatabase = owner->residentDatabase() ? owner->residentDatabase() : filer->targetDatabase();
      }
      // Set before the fetch, which clears it on success. Set afterwards, it would mark a body
      // just taken as still waiting.
      m_modelInStorage = true;
      if (m_storageDatabase) takeModelFromStorage(nullptr);
    } else {
      readModelerDataDwg(filer, m_modeler, m_modelStreamFlag);
      // The body of a file is weighed as it is read; its after-load step leaves it out.
      if (filer->kindOfFiler() == OdDbFiler::kFileFiler) m_unusableBody = storedBodyUnusable();
    }
  }
  try {
    if (!walksReferencesOnly(filer)) {
      // The fields come in the order writeDwgModelerFields puts them. The first flag says whether
      // any wireframe data follows; the wire count has a flag of its own before it, while the
      // silhouette count is there even when it is zero.
      if (filer->readBool()) {
        m_hasWirePoint = filer->readBool();
        m_wirePoint = m_hasWirePoint ? filer->readPoint3d() : OdGePoint3d();
        m_isolineCache.clear();
        m_isolineCache.isolineCount = filer->readInt32();
        if (filer->readBool()) {
          const OdUInt32 n = filed::readDwgItemCount(filer, 0);
          for (OdUInt32 i = 0; i < n; ++i) {
            wrWire wire;
            readWireDwg(wire, filer);
            m_isolineCache.wires.push_back(wire);
          }
        }
        m_silhouettes.reset();
        const OdInt32 s = filer->readInt32();
        // A negative count is refused as a malformed record. The handler below then drops the
        // wires and silhouettes read so far and keeps the body.
        if (s < 0) throw OdError(eObjectImproperlyRead);
        for (OdInt32 i = 0; i < s; ++i) {
          wrSilhouette silhouette;
          readSilhouetteDwg(silhouette, filer);
          m_silhouettes.push_back(silhouette);
        }
        readModelerDataDwg(filer, ensureEdgesModel(), m_modelStreamFlag);
      }
    }
    // Cleared outside the test for reference filers, because those read the entries too; without
    // it a second read would append to the first.
    m_linkedEntries.clear();
    if (version > 25) {
      const OdUInt32 n = filed::readDwgItemCount(filer, 0);
      for (OdUInt32 i = 0; i < n; ++i) {
        OdModelerLinkedEntry entry;
        entry.first = filer->readInt32();
        entry.second = filer->readInt32();
        entry.id = filer->readHardPointerRef();
        m_linkedEntries.push_back(entry);
      }
    }
    // The GUID is read field by field, as 4, 2, 2 and eight single bytes, and a 32-bit tail
    // follows it.
    if (version > 29) {
      m_changeGuidFlag = filer->readBool();
      m_changeGuid.data1 = static_cast<OdUInt32>(filer->readInt32());
      m_changeGuid.data2 = static_cast<OdUInt16>(filer->readInt16());
      m_changeGuid.data3 = static_cast<OdUInt16>(filer->readInt16());
      for (OdUInt8& b : m_changeGuid.data4) b = filer->readUInt8();
      m_changeGuidTail = filer->readInt32();
    } else {
      // Older records have no such field. upgradeAfterLoad may still find the GUID in the extended
      // data.
      m_changeGuid = OdModelerGuid();
      m_changeGuidFlag = false;
      m_changeGuidTail = 0;
    }
  } catch (const OdError& error) {
    // Only a malformed record is forgiven, and the method then still answers eOk; any other error
    // goes on to the caller.
    if (error.code() != eObjectImproperlyRead) throw;
    // What was read so far stays, the model included.
    invalidateCaches();
  }
  return eOk;
}

void OdDbSolidModelImpl::writeDwgModelerFields(OdDbDwgFiler* filer, const OdDbObject* owner) const {
  const int version = static_cast<int>(filer->fileVersion());
  if (!walksReferencesOnly(filer)) {
    // Fetched before anything is written, so that a copy or an undo record made by another filer
    // carries the body and not an empty entity.
    if (m_modelInStorage) takeModelFromStorage(owner);
    auto* self = const_cast<OdDbSolidModelImpl*>(this);
    // The saved keys follow the viewports as they are now.
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler && owner)
      self->m_silhouettes.rekeyToViewports(owner->residentDatabase());
    bool written = false;
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler && version > 29) {
      written = true;  // the model goes to the data storage before the save
    } else {
      OdModelerGeometryPtr model = m_modeler;
      written = writeModelerDataDwg(filer, model.get(), m_modelStreamFlag);
    }
    // The counts stay zero when no body was written, so wires are not saved for an entity without
    // one.
    OdUInt32 w = 0, s = 0;
    if (written) {
      w = m_isolineCache.wires.size();
      // This count has to agree with the entries the loop below writes, the ones marked as saved.
      // With three silhouettes of which one is unsaved, the record says 2 and two follow; a count
      // of 3 would make the reader take the next field for a silhouette.
      s = m_silhouettes.savedCount();
    }
    const bool wireframe = m_hasWirePoint || w > 0 || s > 0;
    filer->writeBool(wireframe);
    if (wireframe) {
      filer->writeBool(m_hasWirePoint);
      if (m_hasWirePoint) filer->writePoint3d(m_wirePoint);
      filer->writeInt32(m_isolineCache.isolineCount);
      filer->writeBool(w > 0);
      // The record has no field for the cache's matrix, so the writer applies it to the wires as
      // they go out. For the identity a null matrix is passed and the points go out as they are.
      const bool identity = m_isolineCache.transform.isEqualTo(geIdentityMatrix);
      if (w > 0) {
        filer->writeInt32(static_cast<OdInt32>(w));
        for (const wrWire& wire : m_isolineCache.wires)
          writeWireDwg(wire, filer, identity ? nullptr : &m_isolineCache.transform);
      }
      filer->writeInt32(static_cast<OdInt32>(s));
      if (s > 0)
        for (const wrSilhouette& silhouette : m_silhouettes) {
          if (!silhouette.saved) continue;
          const bool plain = silhouette.transform.isEqualTo(geIdentityMatrix);
          writeSilhouetteDwg(silhouette, filer, plain ? nullptr : &silhouette.transform);
        }
      // Written even when there is no edges model, because the reader expects this field whenever
      // the wireframe flag is on.
      writeModelerDataDwg(filer, m_edgesModel.get(), m_modelStreamFlag);
    }
  }
  // Outside the test for reference filers, so that they see the hard pointers in the entries as
  // well.
  if (version > 25) {
    filer->writeInt32(static_cast<OdInt32>(m_linkedEntries.size()));
    for (const OdModelerLinkedEntry& entry : m_linkedEntries) {
      filer->writeInt32(entry.first);
      filer->writeInt32(entry.second);
      filer->writeHardPointerRef(entry.id);
    }
  }
  // The counterpart of the read: the unsigned parts go out as signed numbers of the same width, so
  // their bits are kept. A data2 of 0xF000 is written as -4096 and reads back as 0xF000.
  if (version > 29) {
    filer->writeBool(m_changeGuidFlag);
    filer->writeInt32(static_cast<OdInt32>(m_changeGuid.data1));
    filer->writeInt16(static_cast<OdInt16>(m_changeGuid.data2));
    filer->writeInt16(static_cast<OdInt16>(m_changeGuid.data3));
    for (OdUInt8 b : m_changeGuid.data4) filer->writeUInt8(b);
    filer->writeInt32(m_changeGuidTail);
  }
}

// ---- DXF

OdResult OdDbSolidModelImpl::readDxfModelerFields(OdDbDxfFiler* filer, OdDbObject* owner) {
  // An entity without this subclass section is accepted as it is, with nothing taken from the
  // filer and no field changed.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbModelerGeometry")))) return eOk;
  invalidateCaches();
  m_changeGuid = OdModelerGuid();
  m_changeGuidFlag = false;
  m_changeGuidTail = 0;
  const int version = static_cast<int>(filer->fileVersion());
  OdResult result = eOk;
  m_unusableBody = false;
  // A bag filer carries the body inline at every version, as it has no data storage to leave it
  // in.
  if (version <= 29 || filer->kindOfFiler() == OdDbFiler::kBagFiler) {
    // The text is gathered from its groups into memory and rewound, so that the body can read it
    // as one stream.
    OdMemoryStreamPtr text = OdMemoryStream::createWithPageSize(1024);
    readSatFromDxf(filer, text.get());
    text->rewind();
    OdModelerGeometryPtr model = ensureModelerGeometry();
    if (!model.isNull()) {
      invalidateCaches();
      result = model->readModel(text.get(), nullptr, true);
    }
    // A file's loader counts the model's unusable reals with the entity's own that are not finite,
    // and leaves the entity out when there are any (bounded, so that the count cannot wrap).
    if (OdDbCommonDxfFilerImpl* common = commonDxfFilerOf(filer)) {
      // The read went through the text, so it goes back to the start for the count. After a failed
      // read no body is handed over, only the text.
      text->rewind();
      common->addNonFiniteReals(static_cast<OdUInt32>(
          std::min<OdUInt64>(unusableRealsRead(result == eOk ? model.get() : nullptr, text.get(), true), 0xFFFF)));
    }
  } else {
    // The model of newer files follows in the drawing's data storage.
    if (owner) {
      owner->handleRef(m_storageHandle);
      m_storageDatabase = owner->residentDatabase();
    }
    // The storage comes later in the file than this entity, so the body is only marked as waiting,
    // and the check queued below looks at it after the last section.
    m_modelInStorage = true;
    if (owner) queueStoredBodyCheck(filer, owner);
  }
  // Bounded by the record: every group is consumed or ends the loop.
  while (!filer->atDataSectionEnd()) {
    // Groups 2 and 290 are taken in either order and as often as they come. The first group with
    // another code is handed back, so that the next reader finds it, and ends the loop.
    const int code = filer->nextGroupCode();
    if (code == 2) {
      try {
        m_changeGuid = guidFromText(filer->readString());
      } catch (const OdError&) {
        // Text that is no GUID leaves the zero value set above. In the order the writer uses, 290
        // and then 2, this also takes back a flag just read.
        m_changeGuidFlag = false;
      }
    } else if (code == 290) {
      m_changeGuidFlag = filer->readBool();
    } else {
      filer->replayCurrentItem();
      break;
    }
  }
  return result;
}

void OdDbSolidModelImpl::writeDxfModelerFields(OdDbDxfFiler* filer) const {
  filer->writeString(100, OdString(OD_T("AcDbModelerGeometry")));
  const int version = static_cast<int>(filer->fileVersion());
  // The DXF writer is given no owner, so the fetch relies on the handle and database noted while
  // the entity was read.
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  if (version <= 29 || filer->kindOfFiler() == OdDbFiler::kBagFiler) writeModelerDataDxf(filer, m_modeler.get());
  if (version > 29) {
    filer->writeBool(290, m_changeGuidFlag);
    filer->writeString(2, guidToText(m_changeGuid));
  }
  // The cached edges go only to filers that are not files. They follow a heading string, as text
  // made in memory first, so that a failed or empty write adds no data after the heading.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler && !m_edgesModel.isNull()) {
    filer->writeString(1, OdString(OD_T("EDGES CACHED DATA")));
    OdMemoryStreamPtr data = OdMemoryStream::createWithPageSize(1024);
    if (m_edgesModel->writeModel(data.get(), kModelSatKind, true) == eOk && data->streamLength() != 0) {
      OdStaticRxObject<DxfOutSatStream> out;
      out.attachFiler(filer);
      data->rewind();
      data->copyToStream(&out, 0, data->streamLength());
    }
  }
}

// ---- saving and loading

namespace {

const OdChar* const kChangeGuidApp = OD_T("ACAD_OBJECT_CHANGE_GUID");

// Files older than R2013 have no field for the change GUID: it travels as the application's
// extended data, appended after whatever the object holds of it already.
void parkChangeGuid(OdDbObject* object, bool flag, const OdModelerGuid& guid) {
  OdDbDatabase* database = object->residentDatabase();
  // An object outside a database has nowhere to register the application, so it gets no extended
  // data.
  if (!database) return;
  const OdString app(kChangeGuidApp);
  // The application has to be registered in the drawing, as extended data must name a registered
  // application.
  database->addRegAppIfMissing(app);
  OdResBufPtr chain = object->xDataFor(app);
  // A new chain starts with the 1001 group that names the application; an existing chain is
  // extended at its end.
  if (chain.isNull()) chain = OdResBuf::newWithString(1001, app);
  OdResBufPtr last = OdResBuf::lastInChain(chain.get());
  // Twelve groups are appended: the flag, the three leading GUID fields and eight groups for the
  // single bytes, 1 + 3 + 8. Their types are 1070 except for data1, which needs the 32-bit 1071.
  // unparkChangeGuid recognises them by this shape and takeParkedChangeGuid reads them in this
  // order, so the three change together.
  last = last->linkNext(OdResBuf::newWithInt16(1070, flag ? 1 : 0).get());
  last = last->linkNext(OdResBuf::newWithInt32(1071, static_cast<OdInt32>(guid.data1)).get());
  last = last->linkNext(OdResBuf::newWithInt16(1070, static_cast<OdInt16>(guid.data2)).get());
  last = last->linkNext(OdResBuf::newWithInt16(1070, static_cast<OdInt16>(guid.data3)).get());
  for (OdUInt8 b : guid.data4) last = last->linkNext(OdResBuf::newWithInt16(1070, b).get());
  // The object may be open for reading only, so it is raised to write before its data is replaced.
  object->upgradeToWrite();
  object->replaceXData(chain.get());
}

// Takes off the twelve groups parkChangeGuid appended (with the application's data when nothing
// else is left of it).
void unparkChangeGuid(OdDbObject* object) {
  OdResBufPtr chain = object->xDataFor(OdString(kChangeGuidApp));
  if (chain.isNull()) return;
  std::vector<OdResBufPtr> groups;
  // The chain links forward only; the vector lets the groups be counted and checked from the end.
  for (OdResBufPtr at = chain; !at.isNull(); at = at->next()) groups.push_back(at);
  // The surfaces' saved-by marker may follow them.
  size_t end = groups.size();
  // When the chain ends with the marker's pair of groups, the end is moved in front of it, so that
  // it is neither checked nor removed.
  if (end >= 2 && groups[end - 2]->typeCode() == 1000 && groups[end - 1]->typeCode() == 1070 &&
      groups[end - 2]->stringValue() == OdString(OD_T("AcDbSavedByObjectVersion")))
    end -= 2;
  // Thirteen is the 1001 group and the twelve parked ones. A shorter chain cannot hold them.
  if (end < 13) return;
  // The second of the twelve, at end - 11, must be the 1071 of data1 and the others 1070. Any
  // other shape means that these are not the parked groups, and the object stays unchanged.
  for (size_t i = end - 12; i < end; ++i)
    if (groups[i]->typeCode() != (i == end - 11 ? 1071 : 1070)) return;
  // The twelve are cut out by linking the group before them to the one after. With the marker
  // present there are 15 groups and end is 13, so group 0 is linked to group 13; without it, group
  // 0 ends the chain.
  groups[end - 13]->linkNext(end < groups.size() ? groups[end].get() : nullptr);
  object->upgradeToWrite();
  object->replaceXData(chain.get());
}

// Takes back what parkChangeGuid wrote and removes the application's extended data; false when
// the object holds none.
bool takeParkedChangeGuid(OdDbObject* object, bool& flag, OdModelerGuid& guid) {
  const OdString app(kChangeGuidApp);
  OdResBufPtr chain = object->xDataFor(app);
  if (chain.isNull()) return false;
  // Reading starts after the 1001 group, which only names the application.
  OdResBufPtr item = chain->next();
  // Each value is taken from the next group there is; a short chain leaves the rest zero.
  auto next = [&item]() {
    const OdResBufPtr at = item;
    if (!at.isNull()) item = at->next();
    return at;
  };
  // A group of another kind than written reads as zero.
  auto word16 = [](const OdResBufPtr& at) -> OdUInt16 {
    return at.isNull() || at->typeCode() != 1070 ? 0 : static_cast<OdUInt16>(at->int16Value());
  };
  // Each call takes one group, so these statements have to stay in the order of writing: flag,
  // data1, data2, data3 and then the eight bytes.
  flag = word16(next()) != 0;
  const OdResBufPtr first = next();
  guid.data1 = first.isNull() || first->typeCode() != 1071 ? 0 : static_cast<OdUInt32>(first->int32Value());
  guid.data2 = word16(next());
  guid.data3 = word16(next());
  for (OdUInt8& b : guid.data4) b = static_cast<OdUInt8>(word16(next()));
  // Cut down to the bare application name, the chain replaces the old data, which leaves the
  // application with none on this object.
  chain->linkNext(nullptr);
  object->upgradeToWrite();
  object->replaceXData(chain.get());
  return true;
}

}  // namespace

void OdDbSolidModelImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbModelerGeometryImpl::downgradeForSave(object, format, version);
  // The body has to be in memory before the save, as it is filed anew for the target version
  // below.
  if (m_modelInStorage) takeModelFromStorage(object);
  if (!object) return;
  // What an earlier save parked is taken off first; otherwise two saves in a row would leave
  // twenty-four groups.
  if (m_changeGuidParked) unparkChangeGuid(object);
  m_changeGuidParked = false;
  // Versions 19 to 29 carry the GUID as extended data, and from 30 on the entity has fields for
  // it. Below 19 it is not saved at all.
  if (version >= 19 && version < 30) {
    parkChangeGuid(object, m_changeGuidFlag, m_changeGuid);
    m_changeGuidParked = true;
    // The parked groups are meant for the file, so the object is registered to be put back once
    // the save is over.
    odDbPutBackAfterSave(object);
  }
  if (version < 30) return;
  OdDbDatabase* database = object->residentDatabase();
  if (!database) return;
  OdUInt64 handle = 0;
  object->handleRef(handle);
  OdDbDataStorage* storage = OdDbDataStorage::of(database, true);
  // Filed apart from what a load left in the store: each save writes the model as it is now, and
  // an entity without one drops what an earlier, failed save filed for it.
  storage->storeModelForSave(handle, nullptr);
  if (m_modeler.isNull()) return;
  OdMemoryStreamPtr data = OdMemoryStream::createWithPageSize(2048);
  // If the body cannot be written, the storage keeps the empty entry made above, and nothing from
  // an earlier save is filed in its place.
  if (m_modeler->writeModel(data.get(), kModelSabKind | 21800, m_modelStreamFlag) != eOk) return;
  // Writing left the position at the end; the storage gets the stream from its start.
  data->rewind();
  storage->storeModelForSave(handle, data.get());
}

void OdDbSolidModelImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbModelerGeometryImpl::upgradeAfterLoad(object, format, version);
  m_changeGuidParked = false;
  // For older files the GUID comes from the extended data, which is removed as it is read, so it
  // does not show as the object's own. When none was parked, the GUID is reset. Without an object
  // both fields stay as they were read.
  if (version < 30 && object && !takeParkedChangeGuid(object, m_changeGuidFlag, m_changeGuid)) {
    m_changeGuid = OdModelerGuid();
    m_changeGuidFlag = false;
  }
  // Takes the body that could not be fetched while the entity was read. It precedes the last step,
  // which needs the verdict on the body's numbers.
  if (version >= 30 && m_modelInStorage) takeModelFromStorage(object);
  leaveOutUnusableBody(object);
}

// ---- colour, material and mapper of the whole entity

namespace {

// Colours set on single faces give way to the entity's new colour. The wires already cached are
// recoloured in place, since a colour does not change their shape and a redraw would be wasted. It
// reads m_color, so the base class has to have taken the new colour before.
void recolour(OdDbSolidModelImpl& impl) {
  OdModelerGeometryPtr model = impl.ensureModelerGeometry();
  if (!model.isNull()) model->dropColorAttributes();
  const OdUInt32 raw = impl.m_color.rawValue();
  impl.m_isolineCache.setColor(raw);
  impl.m_silhouettes.setWireColor(raw);
  ++impl.m_modificationCount;
}

}  // namespace

void OdDbSolidModelImpl::setColorIndex(OdUInt16 colorIndex, bool doSubents, OdDbEntity* entity) {
  OdDbModelerGeometryImpl::setColorIndex(colorIndex, doSubents, entity);
  recolour(*this);
}

void OdDbSolidModelImpl::setColor(const OdCmColor& color, bool doSubents, OdDbEntity* entity) {
  OdDbModelerGeometryImpl::setColor(color, doSubents, entity);
  recolour(*this);
}

void OdDbSolidModelImpl::setColorEntryId(const OdDbObjectId& entryId, bool doSubents, OdDbEntity* entity) {
  OdDbModelerGeometryImpl::setColorEntryId(entryId, doSubents, entity);
  recolour(*this);
}

void OdDbSolidModelImpl::setMaterialId(const OdDbObjectId& id) {
  OdDbModelerGeometryImpl::setMaterialId(id);
  // An entity without a body has no face materials to drop; none is made for it and the count
  // stays.
  if (m_modeler.isNull()) return;
  m_modeler->dropMaterialAttributes();
  ++m_modificationCount;
}

OdResult OdDbSolidModelImpl::setMaterialMapper(OdDbEntity* entity, const OdDbMaterialMapping* mapper) {
  const OdResult result = OdDbModelerGeometryImpl::setMaterialMapper(entity, mapper);
  // The faces' own mappers are dropped so that the entity's mapping holds for the whole body. The
  // caller gets the answer of the base class.
  OdModelerGeometryPtr model = ensureModelerGeometry();
  if (!model.isNull()) model->dropMapperAttributes();
  ++m_modificationCount;
  return result;
}

// ---- transformation and queries

OdResult OdDbSolidModelImpl::transformBy(const OdGeMatrix3d& xform) {
  // Checked before anything moves, so a refused matrix leaves body and wires as they were. A
  // rotation with scale 2 on each axis passes, scales of 1, 1 and 2 are refused as non-uniform,
  // and a zero scale as degenerate.
  if (xform.hasDegenerateAxes()) return eDegenerateGeometry;
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  // A body still in storage has to be fetched now; fetched after the move, it would appear in its
  // old place.
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  OdModelerGeometryPtr model = ensureModelerGeometry();
  if (!model.isNull()) model->transformModel(xform);
  // The cached wires stay valid under this kind of matrix, so they are kept and only their matrix
  // changes. Multiplying from the left applies the new move after the earlier ones.
  m_isolineCache.transform.multiplyFromLeft(xform);
  m_silhouettes.transformAll(xform);
  // The fallback wires are drawn with the identity and have no matrix of their own, so their
  // points are moved.
  for (wrWire& w : m_fallbackWires)
    for (OdGePoint3d& p : w.points) p.transformBy(xform);
  ++m_modificationCount;
  return eOk;
}

OdResult OdDbSolidModelImpl::explodeModel(OdRxObjectPtrArray& entities) const {
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  OdModelerGeometryPtr model = const_cast<OdDbSolidModelImpl*>(this)->ensureModelerGeometry();
  if (model.isNull()) return eNotApplicable;
  // The pieces are collected apart, so that a failure leaves the caller's array unchanged.
  OdRxObjectPtrArray made;
  if (!model->entitiesFromModel(made)) return eCanNotExplodeEntity;
  entities.reserve(entities.size() + made.size());
  auto* self = const_cast<OdDbSolidModelImpl*>(this);
  for (const OdRxObjectPtr& e : made) {
    // The pieces show as the entity did.
    if (OdDbEntityPtr piece = OdDbEntityPtr::cast(e.get()); !piece.isNull())
      OdDbEntityImpl::getImpl(piece.get())->copyPropertiesFrom(self);
    // A piece that is not an entity is handed over too, just without the copied properties.
    entities.push_back(e);
  }
  return eOk;
}

OdResult OdDbSolidModelImpl::modelPlane(OdGePlane& plane) const {
  if (m_modeler.isNull()) return eGeneralModelingFailure;
  return m_modeler->modelPlane(plane);
}

bool OdDbSolidModelImpl::worldEdgeCurves(OdGeCurve3dSharedArray& curves) {
  OdModelerGeometryPtr model = queryModel();
  if (model.isNull()) return false;
  // Collected apart from the caller's array, which gains nothing unless the whole query succeeds.
  OdGeCurve3dSharedArray found;
  if (!model->collectEdgeCurves(found)) return false;
  // The curves come in the body's own coordinates; its placement, when it has one, moves them to
  // the world. Null entries are passed over here but stay in the array, so the positions of the
  // others do not shift.
  OdGeMatrix3d placement;
  if (model->queryThroughBrep(placement))
    for (const std::shared_ptr<OdGeCurve3d>& curve : found)
      if (curve) curve->transformBy(placement);
  curves.append(found);
  return true;
}

OdResult OdDbSolidModelImpl::intersectModelWith(const OdDbEntity* other, OdInt32 intersectKind,
                                                const OdGePlane* projection, OdGePoint3dArray& points) const {
  if (!other) return eNullObjectPointer;
  // An entity without a body, neither held nor waiting in storage, meets nothing: that is success
  // with no points added.
  if (m_modeler.isNull() && !m_modelInStorage) return eOk;
  auto* self = const_cast<OdDbSolidModelImpl*>(this);
  OdGeCurve3dSharedArray edges;
  if (!self->worldEdgeCurves(edges)) return eGeneralModelingFailure;
  OdGeCurve3dSharedArray otherEdges;
  // Another solid, region or body takes part with its own world edges. For any other entity the
  // pointer is null and the intersection works from the entity itself.
  auto* otherModel = dynamic_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(other));
  if (otherModel) {
    if (otherModel->m_modeler.isNull() && !otherModel->m_modelInStorage) return eOk;
    if (!otherModel->worldEdgeCurves(otherEdges)) return eGeneralModelingFailure;
  }
  return intersectModelEdges(edges, other, otherModel ? &otherEdges : nullptr, intersectKind, projection, points);
}

// ---- drawing

const wrWireArray& OdDbSolidModelImpl::fallbackWires() const {
  if (m_fallbackMade) return m_fallbackWires;
  // Set before the work, so that a body which gives no wires, or cannot be read, is tried once and
  // not on every draw. invalidateCaches allows the next try.
  m_fallbackMade = true;
  m_fallbackWires.clear();
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  const OdDummyModelerGeometry* stored = storedBody(m_modeler.get());
  if (!stored || stored->storedLength() == 0) return m_fallbackWires;
  // False from modelEdgeWires marks the model as unreadable; the wires array is returned either
  // way.
  m_modelUnreadable = !modelEdgeWires(stored->storedData(), m_modelStreamFlag, m_fallbackWires);
  return m_fallbackWires;
}

bool OdDbSolidModelImpl::modelerDraws(OdModelerGeometryPtr& model) const {
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  model = const_cast<OdDbSolidModelImpl*>(this)->ensureModelerGeometry();
  if (model.isNull()) return false;
  // A body that only keeps bytes can be drawn when a modeler is there to make a real body of them;
  // any other body draws itself. When the answer is false, the model may still be set, so callers
  // go by the answer and not by the pointer.
  return !storedBody(model.get()) || obtainModelerCreatorClass() != nullptr;
}

const OdGeCurve3dSharedArray* OdDbSolidModelImpl::exactCurvesFor(const wrWireArray& wires) const {
  // Null tells the drawing that these wires refer to no exact curves.
  if (!wiresNameExactCurves(wires)) return nullptr;
  // The curves are collected once, on first need. When that fails, one null entry goes in, so the
  // array is no longer empty and the failed work is not repeated on each draw.
  if (m_edgeCurves.isEmpty() && !m_edgesModel.isNull() && !m_edgesModel->collectEdgeCurves(m_edgeCurves))
    m_edgeCurves.push_back(nullptr);
  return &m_edgeCurves;
}

void OdDbSolidModelImpl::drawWithoutModeler(OdGiWorldDraw* worldDraw) const {
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return;
  // No modeler: the wires saved with the entity, else the edges of the model itself.
  if (!m_isolineCache.wires.isEmpty()) {
    drawWires(m_isolineCache.wires, m_isolineCache.transform, *geometry, worldDraw->entityTraits(),
              exactCurvesFor(m_isolineCache.wires));
    return;
  }
  drawWires(fallbackWires(), geIdentityMatrix, *geometry, worldDraw->entityTraits());
}

namespace {

OdDbDatabase* databaseOf(const OdGiCommonDraw* draw) {
  OdGiContext* context = draw ? draw->drawContext() : nullptr;
  // A draw without a context or drawing gives null, and the callers then fall back to their
  // defaults.
  OdRxObject* drawn = context ? context->drawingDatabase() : nullptr;
  if (!drawn) return nullptr;
  // Another kind of database throws NotThatKindOfClass; the context keeps it alive.
  return OdSmartPtr<OdDbDatabase>(drawn).heldObject();
}

// The host settings of the drawing; their defaults without host services.
OdInt16 acisSaveAsMode(OdDbDatabase* db) {
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  // Without host services the save-as mode is 0 and, below, the proxy mode is on. The callers test
  // for a missing drawing themselves, ahead of these defaults.
  return host ? host->getAcisSaveAsMode() : 0;
}

bool acisProxyMode(OdDbDatabase* db) {
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  return host ? host->getAcisProxyMode() != 0 : true;
}

}  // namespace

bool OdDbSolidModelImpl::drawForSave(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, int versionCode) const {
  if (!worldDraw) return true;
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  if (const_cast<OdDbSolidModelImpl*>(this)->ensureModelerGeometry().isNull()) return true;
  OdDbDatabase* db = databaseOf(worldDraw);
  // A save-as mode other than 0, or no drawing to ask, gives the faces' edges. The wire cache
  // takes part only when versionCode is above 16; at 16 and below, the edge pass runs alone.
  if (!db || acisSaveAsMode(db) != 0) {
    drawIsolinesCached(worldDraw, entity, kModelDrawFaceEdgeWalk, versionCode > 16, false);
    return true;
  }
  OdModelerGeometryPtr model;
  if (!modelerDraws(model)) {
    drawWithoutModeler(worldDraw);
    return true;
  }
  model->setFacetResolution(db->getFACETRES());
  model->drawWithFlags(worldDraw, kModelDrawShaded, nullptr);
  return true;
}

bool OdDbSolidModelImpl::cachedWiresStale(const OdDbEntity* entity) const {
  // A raw colour with 0xC2 in its top byte, such as 0xC2FF8000, makes the wires stale without a
  // look at the body.
  if (entity && (entity->fetchColor().rawValue() >> 24) == 0xC2) return true;
  // With no body there is nothing to redraw from, so the wires are kept.
  if (m_modeler.isNull()) return false;
  OdModelerGeometryPtr model;
  // Without a modeler nothing could draw them anew.
  if (!modelerDraws(model)) return false;
  return model->hasTrueColorSubentities();
}

bool OdDbSolidModelImpl::drawCachedIsolines(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, OdInt32 count) const {
  ModelerWireCache& cache = const_cast<ModelerWireCache&>(m_isolineCache);
  // Minus one means that the cache holds no result yet. That differs from an empty cache with a
  // real count, which is a valid result with nothing to draw.
  if (cache.isolineCount == -1) return false;
  if (cache.wires.isEmpty()) return count == cache.isolineCount;
  // Wires made for 4 isolines do not serve a setting of 8; false makes the caller draw them anew.
  if (count != cache.isolineCount) return false;
  // The test for staleness can be costly, so wires that pass it are marked and not tested again
  // until they are replaced.
  if (!cache.validated) {
    if (cachedWiresStale(entity)) return false;
    cache.validated = true;
  }
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (geometry)
    drawWires(cache.wires, cache.transform, *geometry, worldDraw->entityTraits(), exactCurvesFor(cache.wires));
  return true;
}

void OdDbSolidModelImpl::drawIsolinesCached(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, OdUInt32 flags,
                                            bool useCache, bool transient) const {
  // Two passes: first the isolines, replayed from the cache or drawn and gathered, then the pass
  // that flags asks for, which is drawn each time. Without useCache only the second takes place.
  OdModelerGeometryPtr model;
  const bool drawable = modelerDraws(model);
  const OdUInt32* pair = isolineCounts();
  if (useCache) {
    OdDbDatabase* db = databaseOf(worldDraw);
    const OdUInt32 k = drawFlags();
    // The entity's own pair of counts holds only when drawFlags asks for plain isolines; otherwise
    // the drawing's ISOLINES decides.
    const bool ownPair = k == kModelDrawIsolines && pair;
    OdUInt32 raised[2] = {4, 4};
    OdInt32 count = 4;
    if (transient) {
      // A transient draw uses at least 4 isolines each way. A pair of 2 and 6 is raised to 4 and
      // 6, count 10, where a normal draw keeps 2 and 6 and counts 8. In the same way an ISOLINES
      // of 2 counts as 4 here.
      if (ownPair) {
        raised[0] = std::max<OdUInt32>(pair[0], 4);
        raised[1] = std::max<OdUInt32>(pair[1], 4);
        count = static_cast<OdInt32>(raised[0] + raised[1]);
      } else if (db && db->getISOLINES() > 4) {
        count = db->getISOLINES();
      }
    } else {
      count = ownPair ? static_cast<OdInt32>(pair[0] + pair[1]) : (db ? db->getISOLINES() : 4);
    }
    const bool replayed = drawCachedIsolines(worldDraw, entity, count);
    if (!drawable) {
      // Without a modeler the model's own edges stand in for the edge pass (and for isolines that
      // do not fit); the cache is left as read.
      if (!replayed || m_isolineCache.wires.isEmpty())
        if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry())
          drawWires(fallbackWires(), geIdentityMatrix, *geometry, worldDraw->entityTraits());
      return;
    }
    if (!replayed) {
      if (worldDraw->worldGeometry()) {
        if (transient) {
          // The wires go into a throwaway array, so that measuring extents with raised counts does
          // not replace the cache made for display.
          wrWireArray scratch;
          OdGeomWorldGrabber grabber(scratch, worldDraw);
          model->drawWithFlags(&grabber, k, ownPair ? raised : nullptr);
        } else {
          ModelerWireCache& cache = const_cast<ModelerWireCache&>(m_isolineCache);
          // The cache is reset as a whole before it is filled: the count it is made for, no wires,
          // no old matrix, and the mark taken off so that the first replay tests the new wires
          // once.
          cache.isolineCount = count;
          cache.wires.clear();
          cache.transform.setToIdentity();
          cache.validated = false;
          OdGeomWorldGrabber grabber(cache.wires, worldDraw);
          model->drawWithFlags(&grabber, k, pair);
          OdGeMatrix3d placement;
          // The body's placement goes into the cache's matrix, so that a replay puts the wires
          // where the body stands.
          if (model->queryThroughBrep(placement)) cache.transform.multiplyFromLeft(placement);
        }
      }
    }
  }
  if (drawable)
    model->drawWithFlags(worldDraw, flags, pair);
  else
    drawWithoutModeler(worldDraw);
}

void OdDbSolidModelImpl::drawFacesAndEdges(OdGiWorldDraw* worldDraw) const {
  OdModelerGeometryPtr model;
  if (modelerDraws(model))
    model->drawWithFlags(worldDraw, kModelDrawFaceEdgeWalk, nullptr);
  else
    drawWithoutModeler(worldDraw);
}

bool OdDbSolidModelImpl::worldDrawModeler(OdGiWorldDraw* worldDraw, const OdDbEntity* entity) const {
  if (!worldDraw) return false;
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  // An entity that has no body, and can get none, draws nothing.
  if (const_cast<OdDbSolidModelImpl*>(this)->ensureModelerGeometry().isNull()) return false;
  OdDbDatabase* db = databaseOf(worldDraw);
  auto shaded = [&]() {
    OdModelerGeometryPtr model;
    if (!modelerDraws(model)) {
      drawWithoutModeler(worldDraw);
      return;
    }
    if (db) model->setFacetResolution(db->getFACETRES());
    model->drawWithFlags(worldDraw, kModelDrawShaded, nullptr);
  };
  switch (worldDraw->regenerationKind()) {
    // The answer is false whatever was drawn. Silhouettes depend on the view and are left to
    // viewportDrawModeler.
    case kGiRegenStandardDisplay: drawIsolinesCached(worldDraw, entity, kModelDrawEdges, true, false); break;
    case kGiRegenHideOrShade:
    case kGiRegenRender: shaded(); break;
    case kGiRegenForExplode:
      // The host's save-as mode 0 asks for shaded faces; any other mode, or no drawing, the faces' edges.
      if (!db || acisSaveAsMode(db) != 0)
        drawIsolinesCached(worldDraw, entity, kModelDrawFaceEdgeWalk, true, false);
      else
        shaded();
      break;
    case kGiRegenForRecording:
      // The host's proxy mode on (or no drawing) records the faces' edges, off the shaded faces.
      if (!db || acisProxyMode(db))
        drawIsolinesCached(worldDraw, entity, kModelDrawFaceEdgeWalk, true, false);
      else
        shaded();
      break;
    case kGiRegenForExtents:
    // A plain world draw that names no kind (the extents calculators) measures the same wires;
    // drawing nothing there would leave solids out of the extents.
    case 0: drawIsolinesCached(worldDraw, entity, kModelDrawEdges, true, true); break;
    default: break;
  }
  return false;
}

bool OdDbSolidModelImpl::drawCachedSilhouettes(OdGiViewportDraw* draw, const OdDbEntity* entity) const {
  // True means that nothing is left to draw, and without a body there is nothing. The false
  // answers further down ask the caller to compute the silhouette.
  if (!draw || m_modeler.isNull()) return true;
  wrSilhouetteCache& cache = const_cast<wrSilhouetteCache&>(m_silhouettes);
  OdDbIdStub* viewportRef = draw->drawnViewportRef();
  if (!viewportRef) return false;
  wrSilhouette* entry = cache.findByViewportId(OdDbObjectId(viewportRef));
  if (!entry) return false;
  OdGiViewport* viewport = draw->currentViewport();
  if (!viewport) return false;
  OdGeVector3d direction = viewport->viewDirectionVector();
  OdGeVector3d up = viewport->upDirection();
  // A zero direction cannot be compared, so the silhouette is computed anew. The others are
  // brought to unit length, so that the comparison does not depend on how long the viewport's
  // vectors are.
  if (direction.isNegligible()) return false;
  direction.makeUnitLength();
  if (!up.isNegligible()) up.makeUnitLength();
  if (!entry->matchesView(direction, up, viewport->projectsInPerspective())) return false;
  // As with the isolines, the costly test runs once for each entry.
  if (!entry->validated) {
    if (cachedWiresStale(entity)) return false;
    entry->validated = true;
  }
  if (OdGiViewportGeometry* geometry = draw->viewportGeometry())
    drawWires(entry->wires, entry->transform, *geometry, draw->entityTraits(), exactCurvesFor(entry->wires));
  return true;
}

void OdDbSolidModelImpl::viewportDrawModeler(OdGiViewportDraw* draw, const OdDbEntity* entity) const {
  if (!draw) return;
  OdModelerGeometryPtr model;
  if (!modelerDraws(model)) return;
  OdDbDatabase* db = databaseOf(draw);
  const OdInt32 kind = draw->regenerationKind();
  // Silhouettes are drawn only for these two kinds, and only while the drawing's DISPSILH is on.
  if (kind != kGiRegenStandardDisplay && kind != kGiRegenHideOrShade) return;
  if (!db || !db->getDISPSILH()) return;
  model->setFacetResolution(db->getFACETRES());
  OdGiViewportGeometry* geometry = draw->viewportGeometry();
  if (!geometry) return;
  // Stays true only when the entity is drawn without a model matrix. An instance that was only
  // moved passes the axis test below and has its silhouette cached, but keep is false for it and
  // saving passes it over.
  bool keep = true;
  const OdGeMatrix3d inverse = geometry->stackedInverseModelMatrix();
  if (!inverse.isEqualTo(geIdentityMatrix)) {
    keep = false;
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    inverse.getAxes(origin, x, y, z);
    for (OdGeVector3d* axis : {&x, &y, &z})
      if (!axis->isNegligible()) axis->makeUnitLength();
    // A rotated or scaled instance: drawn each time, not cached.
    if (!x.isEqualTo(OdGeVector3d(1, 0, 0)) || !y.isEqualTo(OdGeVector3d(0, 1, 0)) ||
        !z.isEqualTo(OdGeVector3d(0, 0, 1))) {
      model->drawSilhouettes(draw);
      return;
    }
  }
  wrSilhouetteCache& cache = const_cast<wrSilhouetteCache&>(m_silhouettes);
  // Entries are looked up by viewport id next, so their ids have to be resolved against this
  // drawing first.
  cache.resolveViewportIds(db);
  if (drawCachedSilhouettes(draw, entity)) return;
  cache.noteSilhouetteComputed();
  OdDbIdStub* viewportRef = draw->drawnViewportRef();
  // The viewport's old entry is used again when only the view has changed, so each viewport keeps
  // one. The pointer goes into the cache's array and holds only until something is appended.
  wrSilhouette* entry = viewportRef ? cache.findByViewportId(OdDbObjectId(viewportRef)) : nullptr;
  if (!entry && viewportRef) {
    cache.append(wrSilhouette());
    entry = &cache.last();
  }
  if (!entry) {
    // A view with no viewport object to keep it for still shows the silhouette.
    model->drawSilhouettes(draw);
    return;
  }
  OdGiViewport* viewport = draw->currentViewport();
  entry->validated = true;
  entry->wires.clear();
  entry->viewportId = OdDbObjectId(viewportRef);
  // The view is recorded because matchesView compares the next draw with it.
  if (viewport) {
    entry->target = viewport->lookAtPoint();
    entry->eyePoint = viewport->eyePoint();
    entry->upVector = viewport->upDirection();
    entry->perspective = viewport->projectsInPerspective();
  }
  entry->saved = keep;
  entry->transform.setToIdentity();
  // As for the isolines, the placement is kept beside the wires and applied on replay.
  model->queryThroughBrep(entry->transform);
  OdGeomViewportGrabber grabber(entry->wires, draw);
  model->drawSilhouettes(&grabber);
}

bool OdDbSolidModelImpl::drawWireframe(OdGiWorldDraw* worldDraw) const {
  if (!worldDraw) return true;
  // With no entity to ask, the staleness test looks only at the colours within the body.
  drawIsolinesCached(worldDraw, nullptr, kModelDrawEdges, true, false);
  return true;
}

bool OdDbSolidModelImpl::drawForRegenerationKind(OdGiWorldDraw* worldDraw, OdInt32 kind) const {
  if (!worldDraw) return true;
  (void)kind;
  // The kind passed in is not used; the draw's own regeneration kind decides what is drawn.
  worldDrawModeler(worldDraw, nullptr);
  return true;
}

// ---- modelling operations

OdModelerGeometryPtr OdDbSolidModelImpl::workableModel() {
  // Gives a body that can be changed. A modeler's own body comes back as it is, kept bytes are
  // made into one, and otherwise the modeler is asked for a new one. What is made replaces
  // m_modeler, so the entity and the caller work on the same body. Null means that none could be
  // had, which callers report as eNotApplicable.
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  OdModelerGeometryPtr model = ensureModelerGeometry();
  if (!model.isNull() && !storedBody(model.get())) return model;
  // A body that keeps bytes becomes the modeler's own when it has any.
  if (!model.isNull()) {
    if (const OdSmartPtr<OdModelerGeometryOnDemand> onDemand = OdSmartPtr<OdModelerGeometryOnDemand>::cast(model))
      if (onDemand->storedLength() != 0) {
        // The real body takes the place of the bytes, so later calls return it at once.
        OdModelerGeometryPtr real = onDemand->materialize();
        if (!real.isNull()) {
          m_modeler = real;
          return real;
        }
      }
  }
  OdRxClass* creatorClass = obtainModelerCreatorClass();
  if (!creatorClass) return OdModelerGeometryPtr();
  OdModelerGeometryCreatorPtr creator = OdModelerGeometryCreatorPtr::cast(creatorClass->createInstance());
  if (creator.isNull()) return OdModelerGeometryPtr();
  OdModelerGeometryPtr fresh = creator->createModelerGeometry();
  if (!fresh.isNull()) m_modeler = fresh;
  return fresh;
}

void OdDbSolidModelImpl::makePrimitive(void (*make)(OdModelerGeometry*, const double*), const double* values) {
  // The caches belong to the shape about to be replaced, so they go even when no body can be had
  // to make the new one in.
  invalidateCaches();
  OdModelerGeometryPtr model = workableModel();
  if (!model.isNull()) make(model.get(), values);
  ++m_modificationCount;
}

namespace {

// The colour an entity shows: its colour-book entry's when it refers to one, else its own.
OdCmColor shownColor(OdDbEntity* entity, OdDbEntityImpl* impl) {
  OdCmColor color;
  // Without an entity the colour-book entry cannot be looked up, and the entity's raw colour is
  // used.
  color.setRawValue(impl->hasColorEntry() && entity ? entity->colorObject().rawValue() : impl->m_color.rawValue());
  return color;
}

bool ownsMaterial(const OdDbEntityImpl* impl) {
  // ByLayer and ByBlock are no material of the entity itself, so there is no handle to put into
  // the body.
  return !impl->m_materialId.isNull() && !impl->materialIsByLayer() && !impl->materialIsByBlock();
}

}  // namespace

OdResult OdDbSolidModelImpl::combineWithObject(int operation, OdModelerGeometry* other, OdRxObjectPtrArray& results) {
  // The cast turns a negative operation into a large number, -1 into 4294967295, so one comparison
  // refuses everything outside 0 to 2.
  if (static_cast<unsigned>(operation) > 2u || !other) return eInvalidInput;
  // Held for the call: the modeler may let go of it.
  OdModelerGeometryPtr operand(other);
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  return model->combineWithObject(operation, operand.get(), results);
}

OdResult OdDbSolidModelImpl::booleanWith(int operation, OdDbSolidModelImpl* other, OdDbEntity* self,
                                         OdDbEntity* otherEntity) {
  if (!other || static_cast<unsigned>(operation) > 2u) return eInvalidInput;
  // The other operand is emptied on success, so an entity cannot be combined with itself.
  if (other == this) return eInvalidInput;
  // An empty operand: intersecting with nothing leaves nothing; uniting with it changes nothing.
  if (other->m_modeler.isNull()) {
    // Operation 0 unites and 1 intersects. For the rest, taking nothing into account leaves this
    // body as it is, which is a success.
    if (operation == 1) setModelerGeometry(nullptr);
    return eOk;
  }
  // An empty solid takes the other's body in a union; the other's body goes in any case.
  if (m_modeler.isNull()) {
    // This entity takes the body before the other lets go of it. The other way round, the last
    // reference could go and the body with it.
    if (operation == 0) setModelerGeometry(other->m_modeler.get());
    other->setModelerGeometry(nullptr);
    return eOk;
  }
  OdModelerGeometryPtr model = workableModel();
  OdModelerGeometryPtr operand = other->workableModel();
  if (model.isNull() || operand.isNull()) return eNotApplicable;
  // Colours, materials and mappers go into the models, so that the result keeps them per face.
  if (model->setDefaultColor(shownColor(self, this)) != eOk) return eInvalidInput;
  if (operand->setDefaultColor(shownColor(otherEntity, other)) != eOk) return eInvalidInput;
  // The colour is now in the body, so the entity's own is reset, along with its colour-book
  // reference. The other entity's properties are left alone, as only its body is used up.
  m_color = OdCmRawColor();
  m_colorEntryId = OdDbObjectId();
  if (ownsMaterial(this)) {
    if (model->setDefaultMaterial(static_cast<OdUInt64>(m_materialId.handleValue())) != eOk) return eInvalidInput;
    OdDbDatabase* db = self ? self->residentDatabase() : nullptr;
    // The base class is called directly: this class's own setMaterialId would drop the material
    // just put into the body.
    OdDbModelerGeometryImpl::setMaterialId(db ? OdDbDatabaseCachedIds::of(db)->byLayerMaterialId() : OdDbObjectId());
  }
  if (ownsMaterial(other) &&
      operand->setDefaultMaterial(static_cast<OdUInt64>(other->m_materialId.handleValue())) != eOk)
    return eInvalidInput;
  if (self) {
    if (const OdDbMaterialMapping* mapper = materialMapper(self)) {
      if (model->setDefaultMaterialMapping(mapper->transform, static_cast<OdUInt8>(mapper->projection),
                                           static_cast<OdUInt8>(mapper->uTiling),
                                           static_cast<OdUInt8>(mapper->autoTransform)) != eOk)
        return eInvalidInput;
      // Again the base class, because this class's setMaterialMapper would drop the mapping just
      // set in the body.
      OdDbModelerGeometryImpl::setMaterialMapper(self, nullptr);
    }
  }
  if (otherEntity) {
    if (const OdDbMaterialMapping* mapper = other->materialMapper(otherEntity)) {
      if (operand->setDefaultMaterialMapping(mapper->transform, static_cast<OdUInt8>(mapper->projection),
                                             static_cast<OdUInt8>(mapper->uTiling),
                                             static_cast<OdUInt8>(mapper->autoTransform)) != eOk)
        return eInvalidInput;
    }
  }
  // Dropped ahead of the operation, so no wires of the old shape remain whichever way it ends.
  invalidateCaches();
  const OdResult result = model->booleanWith(operation, operand.get());
  if (result == eOk) {
    ++m_modificationCount;
    // The operand is used up only by a success; after a failure the other entity still holds its
    // body.
    other->setModelerGeometry(nullptr);
  }
  return result;
}

OdResult OdDbSolidModelImpl::setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color) {
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  const OdResult result = model->setSubentityColor(kind, index, color);
  // A refused colour leaves the cached wires and the count untouched. After a success with kind 1
  // and index 5, the wires with id -5 are recoloured.
  if (result != eOk) return result;
  // The cached wires of that face take the colour at once. The cache holds face isolines only, and
  // their ids share numbers with edges: an edge's colour must leave them alone.
  if (kind == 1)
    for (wrWire& wire : m_isolineCache.wires)
      if (wire.id == -index) wire.color = color.rawValue();
  ++m_modificationCount;
  return eOk;
}

OdResult OdDbSolidModelImpl::subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) {
  // Even a query can replace kept bytes with the modeler's own body here, which is why it is not
  // const.
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  return model->subentityColor(kind, index, color);
}

OdResult OdDbSolidModelImpl::setSubentityMaterial(OdInt32 kind, OdInt32 index, OdUInt64 materialHandle) {
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  const OdResult result = model->setFaceMaterial(kind, index, materialHandle);
  // Raised only on success, so a refused change does not make the entity look modified. The mapper
  // below follows the same rule.
  if (result == eOk) ++m_modificationCount;
  return result;
}

OdResult OdDbSolidModelImpl::subentityMaterial(OdInt32 kind, OdInt32 index, OdUInt64& materialHandle) {
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  return model->faceMaterial(kind, index, materialHandle);
}

OdResult OdDbSolidModelImpl::setSubentityMapper(OdInt32 kind, OdInt32 index, const OdGeMatrix3d& mapping,
                                                OdUInt8 projection, OdUInt8 tiling, OdUInt8 autoTransform) {
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  const OdResult result = model->setFaceMaterialMapping(kind, index, mapping, projection, tiling, autoTransform);
  if (result == eOk) ++m_modificationCount;
  return result;
}

OdResult OdDbSolidModelImpl::subentityMapper(OdInt32 kind, OdInt32 index, OdGeMatrix3d& mapping, OdUInt8& projection,
                                             OdUInt8& tiling, OdUInt8& autoTransform) {
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  return model->faceMaterialMapping(kind, index, mapping, projection, tiling, autoTransform);
}

OdResult OdDbSolidModelImpl::extrudeRegion(const OdDbEntity* region, double height, double taperAngle, bool solid) {
  if (!region || modelerEntityIsEmpty(region)) return eInvalidInput;
  // The height may be negative but has to exceed 1e-6 in size, and the taper has to stay under a
  // quarter turn either way. A height of -2 passes and 1e-6 does not. The comparisons are negated
  // so that a NaN, which fails each of them, is refused too.
  if (!(height > 1e-6 || height < -1e-6) || !(std::fabs(taperAngle) < 1.5707953267948966)) return eOutOfRange;
  return forwardChange([&](OdModelerGeometry& model) {
    return model.extrudeRegion(const_cast<OdDbEntity*>(region), height, taperAngle, solid);
  });
}

OdResult OdDbSolidModelImpl::extrudeProfile(OdRxObject* profile, const OdGeVector3d& direction,
                                            const void* sweepOptions, bool solid) {
  if (!profile) return eInvalidInput;
  return forwardChange(
      [&](OdModelerGeometry& model) { return model.extrudeProfile(profile, direction, sweepOptions, solid); });
}

OdResult OdDbSolidModelImpl::loftProfiles(const OdRxObjectPtrArray& crossSections, const OdRxObjectPtrArray& guides,
                                          OdRxObject* path, const void* loftOptions, bool solid) {
  // Cross sections are required. Guides and path are passed on as given, so either may be left out
  // as far as this check goes.
  if (crossSections.isEmpty()) return eInvalidInput;
  return forwardChange(
      [&](OdModelerGeometry& model) { return model.loftProfiles(crossSections, guides, path, loftOptions, solid); });
}

OdResult OdDbSolidModelImpl::revolveProfile(OdRxObject* profile, const OdGePoint3d& axisPoint,
                                            const OdGeVector3d& axisDirection, double angle, double startAngle,
                                            const void* revolveOptions, bool solid) {
  if (!profile) return eInvalidInput;
  return forwardChange([&](OdModelerGeometry& model) {
    return model.revolveProfile(profile, axisPoint, axisDirection, angle, startAngle, revolveOptions, solid);
  });
}

OdResult OdDbSolidModelImpl::sweepProfile(OdRxObject* profile, OdRxObject* path, const void* sweepOptions, bool solid) {
  // Both are required: a profile has to have a path to follow.
  if (!profile || !path) return eInvalidInput;
  return forwardChange(
      [&](OdModelerGeometry& model) { return model.sweepProfile(profile, path, sweepOptions, solid); });
}

OdResult OdDbSolidModelImpl::subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) {
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  return model->subentityToEntity(kind, index, entity);
}

OdResult OdDbSolidModelImpl::edgeLengthSum(double& length) {
  OdModelerGeometryPtr model = workableModel();
  if (model.isNull()) return eNotApplicable;
  return model->edgeLengthSum(length);
}

OdModelerGeometryPtr OdDbSolidModelImpl::queryModel() {
  // For questions: fetches the body and makes kept bytes into a real one, as workableModel does,
  // but asks for no new empty body. When the bytes cannot be turned, the body that keeps them is
  // returned, so the caller may get one that only stores its data.
  if (m_modelInStorage) takeModelFromStorage(nullptr);
  OdModelerGeometryPtr model = ensureModelerGeometry();
  if (const OdSmartPtr<OdModelerGeometryOnDemand> onDemand = OdSmartPtr<OdModelerGeometryOnDemand>::cast(model))
    if (onDemand->storedLength() != 0) {
      OdModelerGeometryPtr real = onDemand->materialize();
      if (!real.isNull()) {
        m_modeler = real;
        return real;
      }
    }
  return model;
}

namespace {

// A region argument must be given and hold a model.
bool regionHoldsModel(const OdDbEntity* region) { return region && !modelerEntityIsEmpty(region); }

}  // namespace

OdResult OdDbSolidModelImpl::regionOperationA(const OdDbEntity* region, OdModelerArg a, OdModelerArg b, double real,
                                              bool solid) {
  if (!regionHoldsModel(region)) return eInvalidInput;
  // Held for the whole call, so that the region outlives whatever the modeler does with its
  // references.
  OdRxObjectPtr held(const_cast<OdDbEntity*>(region));
  return forwardChange([&](OdModelerGeometry& model) { return model.regionOperationA(held.get(), a, b, real, solid); });
}

OdResult OdDbSolidModelImpl::regionOperationB(const OdDbEntity* region, OdRxObject* object, double real, bool solid) {
  // The region has to hold a body and the second object has to be given; both are then held
  // through the operation.
  if (!regionHoldsModel(region) || !object) return eInvalidInput;
  OdRxObjectPtr held(const_cast<OdDbEntity*>(region));
  OdRxObjectPtr operand(object);
  return forwardChange(
      [&](OdModelerGeometry& model) { return model.regionOperationB(held.get(), operand.get(), real, solid); });
}

OdResult OdDbSolidModelImpl::modifyWithObject(OdRxObject* object) {
  if (!object) return eInvalidInput;
  // Held for the call, as the modeler may let go of its own reference.
  OdRxObjectPtr operand(object);
  return forwardChange([&](OdModelerGeometry& model) { return model.modifyWithObject(operand.get()); });
}

OdResult OdDbSolidModelImpl::modelOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c, double real) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationA(a, b, c, real); });
}

OdResult OdDbSolidModelImpl::modelOperationB(OdModelerArg a) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationB(a); });
}

OdResult OdDbSolidModelImpl::modelOperationC(OdModelerArg a, double real) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationC(a, real); });
}

OdResult OdDbSolidModelImpl::modelOperationD(OdModelerArg a, double real) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationD(a, real); });
}

OdResult OdDbSolidModelImpl::modelOperationE(OdModelerArg a, OdModelerArg b) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationE(a, b); });
}

OdResult OdDbSolidModelImpl::modelOperationF(OdModelerArg a) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationF(a); });
}

OdResult OdDbSolidModelImpl::modelOperationG(OdModelerArg a, double first, double second) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationG(a, first, second); });
}

OdResult OdDbSolidModelImpl::modelOperationH(OdModelerArg a, OdModelerArg b) {
  return forwardChange([&](OdModelerGeometry& model) { return model.modelOperationH(a, b); });
}

OdResult OdDbSolidModelImpl::twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second) {
  return forwardChange([&](OdModelerGeometry& model) { return model.twoRealOperationA(a, b, first, second); });
}

OdResult OdDbSolidModelImpl::twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) {
  return forwardChange([&](OdModelerGeometry& model) { return model.twoRealOperationB(a, b, c, d); });
}

OdModelerResultRecord OdDbSolidModelImpl::resultRecordQuery(OdModelerArg a) {
  OdModelerGeometryPtr model = queryModel();
  // With no body the answer is a default record, which by itself does not tell a missing body from
  // an empty result.
  return model.isNull() ? OdModelerResultRecord() : model->resultRecordQuery(a);
}

OdResult OdDbSolidModelImpl::modelerQueryF(OdModelerArg a) {
  // Goes to the body's surfaceOperationF, a different name from this method's.
  return forwardQuery([&](OdModelerGeometry& model) { return model.surfaceOperationF(a); });
}

OdResult OdDbSolidModelImpl::readOnlyModelerQuery(OdModelerArg a) {
  return forwardQuery([&](OdModelerGeometry& model) { return model.readOnlyModelerQuery(a); });
}

OdResult OdDbSolidModelImpl::readOnlyModelerQueryB(OdModelerArg a, OdModelerArg b) {
  return forwardQuery([&](OdModelerGeometry& model) { return model.readOnlyModelerQueryB(a, b); });
}

OdResult OdDbSolidModelImpl::objectQueryA(OdModelerArg a, OdRxObject* object, OdModelerArg b) {
  // Unlike in modifyWithObject, a null object is not refused here and reaches the modeler as null.
  OdRxObjectPtr operand(object);
  return forwardQuery([&](OdModelerGeometry& model) { return model.objectQueryA(a, operand.get(), b); });
}

// clang-format off
#define OD_SOLID_MODEL_QUERY(NAME)                                                      \
  OdResult OdDbSolidModelImpl::NAME(OdModelerArg a) {                                   \
    return forwardQuery([&](OdModelerGeometry& model) { return model.NAME(a); });       \
  }
// clang-format on
OD_SOLID_MODEL_QUERY(modelQueryA)
OD_SOLID_MODEL_QUERY(modelQueryB)
OD_SOLID_MODEL_QUERY(modelQueryC)
OD_SOLID_MODEL_QUERY(modelQueryD)
OD_SOLID_MODEL_QUERY(modelQueryE)
OD_SOLID_MODEL_QUERY(modelQueryF)
OD_SOLID_MODEL_QUERY(modelQueryG)
OD_SOLID_MODEL_QUERY(modelQueryH)
#undef OD_SOLID_MODEL_QUERY

OdResult OdDbSolidModelImpl::subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                                 const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                                 const OdArray<OdDbObjectId>& idPath) {
  // The ids in idPath lead to this entity and are handed on unchanged; the paths found go into the
  // caller's array.
  return forwardQuery([&](OdModelerGeometry& model) {
    return model.subentPathsAtMarker(subentType, gsMarker, pickPoint, worldToEye, paths, idPath);
  });
}

OdResult OdDbSolidModelImpl::markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) {
  // The markers come from the body's subentityGeometryAt, the way back from what
  // subentPathsAtMarker finds.
  return forwardQuery([&](OdModelerGeometry& model) { return model.subentityGeometryAt(path, markers); });
}

OdDbEntityPtr OdDbSolidModelImpl::subentEntity(const OdDbFullSubentPath& path) {
  // The model counts its sub-entities in 32 bits.
  if (path.index < -0x7FFFFFFFLL - 1 || path.index > 0x7FFFFFFF) return OdDbEntityPtr();
  OdRxObjectPtr made;
  // The index fits in 32 bits by now, so the cast keeps its value. An index of 2147483648 was
  // turned away above instead of wrapping to -2147483648.
  if (subentityToEntity(path.kind, static_cast<OdInt32>(path.index), made) != eOk) return OdDbEntityPtr();
  // Null also when the object made is not a database entity.
  return OdDbEntityPtr::cast(made.get());
}
