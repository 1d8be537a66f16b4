// The entity base's share of annotation scaling (the context data store, the annotative test, the
// decomposition marker) and the entity audit with the shared colour checks.

#include <cmath>

#include "database/object/OdAuditInfo.h"
#include "database/color/OdCmColor.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/object/OdDbClassNames.h"
#include "database/object/OdDbIdStub.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "runtime/errors/OdError.h"

namespace {

// A chain whose flag item holds no small integer is taken as not annotative: the fault stays in
// that object's extended data instead of failing every question asked of it.
bool annotativeOrNot(const OdDbObjectImpl* impl) {
  try {
    return impl->isAnnotativeByXData();
  } catch (const OdError& error) {
    if (error.code() != eInvalidResBuf) throw;
    return false;
  }
}

}  // namespace

// Drops every stored scale record and starts an empty store. m_scaleStore owns the object and
// m_contextData is a second pointer to it, so the two always change together. Both are null before
// the allocation, so a throwing new leaves null pointers instead of dangling ones. Pointers taken
// from the old store are dead after this call.
void OdDbEntityImpl::resetScaleMap() {
  m_contextData = nullptr;
  delete m_scaleStore;
  m_scaleStore = nullptr;
  m_scaleStore = new OdDbContextDataStore();
  m_contextData = m_scaleStore;
}

// Takes two things to answer true: at least one record in the annotation scales collection and a
// set flag in the extended data. The store is asked first because that is cheap and most entities
// end there.
bool OdDbEntityImpl::isAnnotativeImpl() const {
  if (!m_scaleStore || m_scaleStore->isEmpty()) return false;
  if (m_scaleStore->dataCount(OdString(kAnnotationScalesCollection)) == 0) return false;
  return annotativeOrNot(this);
}

// Looks at the flag alone, without the scale records that isAnnotativeImpl also demands.
bool OdDbObjectImpl::hasAnnotativeXData() const { return annotativeOrNot(this); }

bool OdDbObjectImpl::isAnnotativeByXData() const {
  OdResBufPtr item = xDataForApp(OdString(OD_T("AcadAnnotative")), 0);
  // The decomposition marker is laid out the same way, so the walk below serves both chains. It is
  // consulted only when the first application has no data.
  if (item.isNull()) item = xDataForApp(OdString(OD_T("AcadAnnotativeDecomposition")), 0);
  // The application name, "AnnotativeData", "{", the format, then the flag.
  for (int n = 0; n < 4 && !item.isNull(); ++n) item = item->next();
  // A chain of fewer than five items is simply not annotative; only a fifth item of the wrong type
  // is an error.
  if (item.isNull()) return false;
  const int code = item->typeCode();
  // The group ranges of 16-bit and 8-bit integers.
  const bool small = code == 1070 || (code >= 60 && code <= 79) || (code >= 170 && code <= 179) ||
                     (code >= 270 && code <= 289) || (code >= 370 && code <= 389) || (code >= 400 && code <= 409);
  // annotativeOrNot turns this code into false and lets other errors pass. Direct callers of this
  // method must handle the throw themselves.
  if (!small) throw OdError(eInvalidResBuf);
  // With the chain 1001, 1000, 1002, 1070, 1070 the four steps land on the second 1070. Only the
  // value 1 counts; 0 or 2 gives false.
  return item->int16Value() == 1;
}

// Writes the chain that isAnnotativeByXData walks: name, "AnnotativeData", opening brace, format
// 1, flag 1, closing brace. Changing the order or number of items here breaks that reader, which
// finds the flag by position.
void writeDecompositionMarker(OdDbObject* object, const OdString& appName) {
  if (!object) throw OdError(eNullObjectPointer);
  // Extended data has to name an application registered in the drawing, so this comes before the
  // chain is attached.
  OdXDataLookups::registerApp(object->residentDatabase(), appName);
  OdResBufPtr head = OdResBuf::newWithString(1001, appName);
  OdResBufPtr tail = head->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("AnnotativeData"))).get());
  tail = tail->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get());
  tail = tail->linkNext(OdResBuf::newWithInt16(1070, 1).get());
  tail = tail->linkNext(OdResBuf::newWithInt16(1070, 1).get());
  tail->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
  object->replaceXData(head.get());
}

// ---------------------------------------------------------------------------------------------
// Audit.

bool auditColorIndex(OdInt16& index, OdDbAuditInfo* auditInfo, OdDbHostAppServices* host, const OdDbObject* object) {
  // 0 is ByBlock, 1 to 255 are palette colours and 256 is ByLayer. So 256 passes, while 257 and -1
  // fail.
  if (index >= 0 && index <= 256) return true;
  // Without an audit the function is a plain range test: nothing is reported and the index is not
  // touched.
  if (!auditInfo) return false;
  auditInfo->countFoundErrors(1);
  if (host)
    auditInfo->reportObjectError(object, host->formatCodeMessage(eMsgColorIndexD, static_cast<int>(index)),
                                 host->formatCodeMessage(eMsgNot1255ByBlockOrByLayer),
                                 host->formatCodeMessage(eMsgSetToByLayer));
  if (auditInfo->fixErrors()) {
    index = 256;
    auditInfo->countFixedErrors(1);
  }
  // The answer is false even after a repair. It tells the caller that the index was bad, so the
  // caller must store the corrected value back.
  return false;
}

bool auditCmColor(OdCmColor& color, OdDbAuditInfo* auditInfo, OdDbHostAppServices* host, const OdDbObject* object) {
  // The top byte of the raw value holds the colour method. Only colours given by index have a
  // range to check here; the rest pass.
  if ((color.rawValue() >> 24) != OdCmRawColor::kColorIndex) return true;
  OdInt16 index = color.colorIndexValue();
  if (auditColorIndex(index, auditInfo, host, object)) return true;
  // The repair switches the method to ByLayer with the lower 24 bits zero, and does not store the
  // index 256 that auditColorIndex left in the local variable.
  if (auditInfo && auditInfo->fixErrors()) color.setRawValue(OdUInt32(OdCmRawColor::kByLayer) << 24);
  return false;
}

namespace {

// Whether the id opens as an object of the class (or of one derived from it). A proxy counts as
// the class it stands for: classes not built yet (materials among them) load as proxies.
bool opensAs(const OdDbObjectId& id, const OdChar* className) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
  if (object.isNull()) return false;
  if (derivesFromClassNamed(object.get(), className)) return true;
  OdSmartPtr<OdDbProxyObject> proxy = OdSmartPtr<OdDbProxyObject>::cast(object.get());
  // A proxy is matched by its exact stored class name, as its real class is not there to ask about
  // derivation. A proxy of a derived class therefore does not match.
  return !proxy.isNull() && proxy->storedClassName() == OdString(className);
}

bool dictionaryHolds(const OdDbObjectId& dictionaryId, const OdDbObjectId& id) {
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
  return !dictionary.isNull() && dictionary->hasId(id);
}

}  // namespace

// Checks the stored properties one after another, each with its own report, and repairs them only
// in fixing mode. Entities without an id or a database are passed over after the base class's
// audit, because the repairs need the database's default records.
void OdDbEntityImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  PlotStyleRef<OdDbObjectImpl>::auditImpl(auditInfo);
  if (!auditInfo || m_id.isNull() || !m_pDatabase) return;
  OdDbObjectPtr self = m_id.fetchObject(OdDb::kForRead, true);
  OdDbEntityPtr entityPtr = OdDbEntityPtr::cast(self.get());
  OdDbEntity* entity = entityPtr.get();
  if (!entity) return;
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  OdDbDatabaseImpl* dbImpl = m_pDatabase->impl();
  // Gathers the findings of this method except the colour's: auditColorIndex counts its own, so
  // adding it here would count it twice.
  int errors = 0;
  auto report = [&](const OdString& name, const OdString& validation, const OdString& repair) {
    auditInfo->reportObjectError(self.get(), name, validation, repair);
  };

  if (m_plotStyleKind == kPlotStyleById) {
    const OdDbObjectId id = plotStyleIdOrDefault();
    const OdDbObjectId dictionaryId = m_pDatabase->idOfPlotStyleNameDictionary(true);
    // Opening is not enough: the id must also be an entry of the plot style name dictionary.
    if (id.fetchObject(OdDb::kForRead).isNull() || !dictionaryHolds(dictionaryId, id)) {
      ++errors;
      report(host.formatCodeMessage(eMsgPlotStyleNameIdLs, describeObjectId(id)), host.formatCodeMessage(eMsgInvalid),
             host.formatCodeMessage(eMsgSetToByLayer_549));
      if (fixing) setPlotStyle(kPlotStyleByLayer, OdDbObjectId());
    }
  }

  if (m_color.colorMethod() > OdCmRawColor::kTrueColor) {
    OdInt16 index = m_color.colorIndex();
    if (!auditColorIndex(index, auditInfo, &host, self.get())) {
      report(host.formatCodeMessage(eMsgColorValue), OdString(), OdString());
      // Outside fixing the index stays as it is; writing it back could only fail or change it.
      if (fixing) m_color.setColorIndex(index);
    }
  }

  // Written as a negated comparison so that NaN is caught too: NaN > 0.0 is false, hence the test
  // is true. With <= 0.0 a NaN would slip through.
  if (!(m_linetypeScale > 0.0)) {
    ++errors;
    report(host.formatCodeMessage(eMsgLsG, OdString(OD_T("LinetypeScale")), m_linetypeScale),
           host.formatCodeMessage(eMsgNot0), host.formatCodeMessage(eMsgSetToG, 1.0));
    if (fixing) m_linetypeScale = 1.0;
  }

  {
    // Declared outside the try so that the report can still describe it. If the lookup throws, it
    // stays null and the linetype counts as invalid, and the audit goes on to the next property.
    OdDbObjectId id;
    bool valid = false;
    try {
      id = linetypeId();
      valid = opensAs(id, OD_T("AcDbLinetypeTableRecord"));
    } catch (const OdError&) {
      valid = false;
    }
    if (!valid) {
      ++errors;
      report(host.formatCodeMessage(eMsgLineTypeIdLs, describeObjectId(id)), host.formatCodeMessage(eMsgInvalid),
             host.formatCodeMessage(eMsgSetToDefaultLineTypeLs, OdString(OD_T("ByLayer"))));
      if (fixing) setLinetypeId(dbImpl->m_byLayerLinetypeId);
    }
  }

  {
    OdDbObjectId id;
    bool valid = false;
    try {
      id = layerIdOrDefault();
      valid = opensAs(id, OD_T("AcDbLayerTableRecord"));
    } catch (const OdError&) {
      valid = false;
    }
    if (!valid) {
      ++errors;
      report(host.formatCodeMessage(eMsgLayerIdLs, describeObjectId(id)), host.formatCodeMessage(eMsgInvalid),
             host.formatCodeMessage(eMsgSetToDefaultLayerLs, OdString(OD_T("0"))));
      // The entity is passed along here, unlike in the linetype repair, which needs only the id.
      if (fixing) setLayerId(dbImpl->m_layerZeroId, true, entity);
    }
  }

  const OdDbObjectId materialIdValue = materialId();
  // A null material is accepted as it is. Anything else must both open as a material, or a proxy
  // of one, and be listed in the material dictionary.
  if (!materialIdValue.isNull()) {
    const OdDbObjectId dictionaryId = m_pDatabase->idOfMaterialDictionary(false);
    if (!opensAs(materialIdValue, OD_T("AcDbMaterial")) || !dictionaryHolds(dictionaryId, materialIdValue)) {
      ++errors;
      report(host.formatCodeMessage(eMsgMaterialIdLs, describeObjectId(materialIdValue)),
             host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetToByLayer_551));
      if (fixing) {
        // Id and kind are set together, so that the stored material and its kind both say ByLayer.
        m_materialId = dbImpl->m_byLayerMaterialId;
        setMaterialKind(0);
      }
    }
  }

  if (errors) {
    // Each problem counted above has a repair, so while fixing both totals rise by the same
    // number: a bad scale and a bad layer give 2 found and 2 fixed.
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

// ---------------------------------------------------------------------------------------------
// Scale information of decomposition layers.

OdDbObjectId readAnnoScaleInfo(const OdDbObjectId& objectId, OdDbObjectId* homeLayerId) {
  // Cleared first, so that each early return leaves the caller a null id and not a stale one.
  if (homeLayerId) *homeLayerId = OdDbObjectId();
  // Opened for writing, erased objects included, since the object may have to be unerased further
  // down. The caller must not hold it open at that time.
  OdDbObjectPtr object = objectId.fetchObject(OdDb::kForWrite, true);
  if (object.isNull()) return OdDbObjectId();
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return OdDbObjectId();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
  if (dictionary.isNull()) return OdDbObjectId();
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(
      dictionary->entryId(OdString(OD_T("ASDK_XREC_ANNO_SCALE_INFO"))).fetchObject(OdDb::kForRead).get());
  if (xrecord.isNull()) return OdDbObjectId();
  OdDbDatabase* db = object->residentDatabase();
  OdResBufPtr item;
  xrecord->itemChain(item, db);
  OdDbObjectId found[2];
  int references = 0;
  // Stops after two references, which is also the size of the array. The limit of 4096 items ends
  // the walk on a chain that loops back on itself.
  for (int guard = 0; !item.isNull() && references < 2 && guard < 4096; ++guard, item = item->next()) {
    // The DXF groups 330 to 369 carry object ids; other items are skipped without using up a slot.
    if (item->typeCode() < 330 || item->typeCode() > 369) continue;
    try {
      found[references] = item->objectIdValue(db);
    } catch (const OdError&) {
      // An id that cannot be resolved still takes its slot. Otherwise the second reference, the
      // home layer, would move up and be read as the scale.
      found[references] = OdDbObjectId();
    }
    ++references;
  }
  if (found[0].isNull()) {
    // Despite its name the function can change the drawing: a record without a usable scale
    // reference gets its object unerased. The home layer stays null then, even if a second
    // reference was read.
    object->setErasedState(false);
    return OdDbObjectId();
  }
  if (homeLayerId) *homeLayerId = found[1];
  return found[0];
}

OdSmartPtr<OdDbAnnotationScale> annotationScaleOfLayer(const OdDbObjectId& layerId, OdDbObjectId* homeLayerId) {
  // Brings along the side effects of readAnnoScaleInfo, the write open and the possible unerasing.
  return odDbAnnotationScaleOf(readAnnoScaleInfo(layerId, homeLayerId));
}

OdResBufPtr findDecompositionXData(const OdDbObjectImpl* impl) {
  static const OdChar* const kMarkers[] = {OD_T("AcadAnnotativeDecomposition"),
                                           OD_T("AcadAnnotativeMTextDecomposition"),
                                           OD_T("AcadNonAnnoHatchDecomposition")};
  if (!impl) return OdResBufPtr();
  // The order matters: when several markers are present, the first in the list wins.
  for (const OdChar* app : kMarkers) {
    OdResBufPtr chain = impl->xDataForApp(OdString(app), 0);
    if (!chain.isNull()) return chain;
  }
  return OdResBufPtr();
}

namespace {

// The part of the layer check few entities reach: the layer is not in memory, or it has extended
// data (residentLayer, when it is in memory).
[[gnu::noinline]] void restoreFromMarkedLayer(OdDbEntityImpl* impl, OdDbEntity* entity,
                                              const OdDbObjectImpl* residentLayer) {
  // One shared name instead of a new string each time.
  static const OdString decomposition(OD_T("AcadAnnotativeDecomposition"));
  // A null residentLayer means that nothing is known yet, so the layer must be opened; the marker
  // is then tested again on the opened record.
  if (residentLayer && residentLayer->xDataForApp(decomposition, 0).isNull()) return;
  OdDbObjectPtr layerObject = impl->m_layerId.fetchObject(OdDb::kForRead, true);
  if (layerObject.isNull()) return;  // a missing layer is the audit's to repair
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(layerObject.get());
  if (layer.isNull()) throw OdError_NotThatKindOfClass(layerObject->classDescriptor(), OdDbLayerTableRecord::desc());
  if (layer->xDataFor(decomposition).isNull()) return;

  // The copies inside a decomposition block are recomposed by the reference that inserts it.
  const OdDbObjectId ownerId = impl->ownerIdFromStub();
  // An entity without an owner skips this test and is restored like one in an ordinary block.
  if (!ownerId.isNull()) {
    OdDbObjectPtr owner = ownerId.fetchObject(OdDb::kForRead, true);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(owner.get());
    if (!block.isNull() && block->isAnonymous() &&
        OdDbBlockTableRecordImpl::getImpl(block.get())->isAnnotativeDecompositionBlock())
      return;
  }

  // The id is copied and both pointers are released before the next call, because
  // readAnnoScaleInfo opens the same layer for writing, which a read open still held here would
  // obstruct.
  const OdDbObjectId layerId = impl->m_layerId;
  layer = nullptr;
  layerObject = nullptr;
  OdDbObjectId homeId;
  OdSmartPtr<OdDbAnnotationScale> scale = annotationScaleOfLayer(layerId, &homeId);
  if (!scale.isNull()) {
    // A kind without context records of its own keeps the scale in a plain record.
    if (OdDbObjectContexts::annotativeFor(entity).isNull()) {
      if (!impl->contextDataStore()) impl->resetScaleMap();
      const OdString scales(kAnnotationScalesCollection);
      // A scale already in the store is not added twice. The last argument is true only while the
      // collection is still empty, that is for its first record.
      if (impl->contextDataStore()->dataForContext(scales, scale.get()).isNull())
        impl->contextDataStore()->addContextData(scales,
                                                 OdDbObjectContexts::createContextData(entity, scale.get()).get(),
                                                 impl->contextDataStore()->dataCount(scales) == 0);
    } else {
      (void)OdDbObjectContexts::addContext(entity, scale.get());
    }
    OdDbAnnotativeObjectPE::switchAnnotative(entity, true);
    // Without a home layer the entity stays on the marked layer.
    if (!homeId.isNull()) impl->setLayerId(homeId, false, entity);
    return;
  }
  // Reached when the layer carries the marker but yields no scale. A layer that is present can be
  // kept; an erased one is revived because this entity still refers to it.
  if (!layerId.isErasedOrMissing()) return;
  OdDbObjectPtr erased = layerId.fetchObject(OdDb::kForWrite, true);
  if (!erased.isNull() && !OdDbLayerTableRecord::tryCast(erased.get()).isNull()) {
    erased->setErasedState(false);
    return;
  }
  // Last resort when no layer object can be revived: the entity goes to layer "0".
  if (impl->m_pDatabase) impl->setLayerId(impl->m_pDatabase->impl()->m_layerZeroId, false, entity);
}

}  // namespace

void OdDbEntityImpl::restoreFromDecompositionLayer(OdDbEntity* entity) {
  if (!entity) return;
  // Done before the layer tests, so the store is brought up to date even for entities that return
  // early below.
  if (m_scaleStore) m_scaleStore->updateFromObject(entity);
  if (m_layerId.isNull()) return;
  // Nearly every layer lacks the marker, most have no extended data at all: a layer in memory is
  // looked at without an open and close.
  const OdDbObjectImpl* residentLayer = nullptr;
  if (const OdDbIdStub* stub = m_layerId.stub()) {
    if (const OdDbObject* resident = stub->residentObjectForLook()) {
      const OdRxClass* cls = resident->classDescriptor();
      const OdRxClass* layerClass = OdDbLayerTableRecord::desc();
      // The class is verified before the layer is read through its implementation. An object of
      // another class leaves residentLayer null, and the slower path then opens it and throws.
      if (cls && layerClass && (cls == layerClass || cls->isDerivedFromClass(layerClass))) {
        residentLayer = OdDbObjectImpl::getImpl(resident);
        // No extended data at all means no marker, so most calls end here.
        if (!residentLayer->m_pXData) return;
      }
    }
  }
  restoreFromMarkedLayer(this, entity, residentLayer);
}
