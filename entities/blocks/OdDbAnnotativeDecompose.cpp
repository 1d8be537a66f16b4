// Saving annotative entities to versions that know no annotation scales: with save fidelity an
// entity of several scales becomes an anonymous block holding one copy per scale (each on a layer
// that names its scale), inserted by a marked reference; otherwise the entity keeps the data of
// the current scale.

#include "entities/blocks/OdDbAnnotativeDecompose.h"

#include <string>
#include <vector>

#include "database/entity/OdDbAnnotationScale.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/header/OdDimVarAccess.h"
#include "database/object/OdDbClassNames.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"

namespace {

const OdChar* const kAnnotativeApp = OD_T("AcadAnnotative");
const OdChar* const kScaleInfo = OD_T("ASDK_XREC_ANNO_SCALE_INFO");
// Numbered names tried for a decomposition layer before giving up; each takes one lookup.
constexpr int kLayerNameAttempts = 10000;

// Drops the object's "AcadAnnotative" data (a chain of the 1001 item alone removes it).
void dropAnnotativeXData(OdDbObject* object) {
  OdResBufPtr only = OdResBuf::newWithString(1001, OdString(kAnnotativeApp));
  object->replaceXData(only.get());
}

bool layerNamesScale(const OdDbObjectId& layerId, const OdDbObjectId& scaleId) {
  return !layerId.isNull() && readAnnoScaleInfo(layerId) == scaleId;
}

// "name @ scale" or "name @ scale (n)".
OdString decompositionLayerName(const OdString& home, const OdString& scaleText, int number) {
  OdString name = home + OD_T(" @ ") + scaleText;
  if (number > 0) name += OdString((" (" + std::to_string(number) + ")").c_str());
  return name;
}

// A copy of the home layer under the name, carrying the scale information and the marker; the
// entity goes on it.
void makeDecompositionLayer(OdDbEntity* entity, OdDbSymbolTable* table, const OdString& name,
                            const OdDbObjectId& scaleId) {
  OdDbDatabase* db = table->residentDatabase();
  const OdDbObjectId homeId = OdDbEntityImpl::getImpl(entity)->layerIdOrDefault();
  OdDbObjectPtr homeObject = homeId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbLayerTableRecordPtr home = OdDbLayerTableRecord::tryCast(homeObject.get());
  if (home.isNull()) throw OdError_NotThatKindOfClass(homeObject->classDescriptor(), OdDbLayerTableRecord::desc());
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(home->cloneObject().get());
  if (layer.isNull()) throw OdError(eWrongObjectType);
  layer->setRecordName(name);
  table->upgradeToWrite();
  table->addRecord(layer.get());
  entity->setLayerById(layer->ownId(), false, false);
  OdSmartPtr<OdDbXrecord> info = layer->namedXrecordInExtensionDictionary(OdString(kScaleInfo));
  OdResBufPtr chain = OdResBuf::newWithInt16(70, 1);
  OdResBufPtr tail = chain->linkNext(OdResBuf::newWithObjectId(340, scaleId).get());
  tail = tail->linkNext(OdResBuf::newWithObjectId(340, homeId).get());
  tail->linkNext(OdResBuf::newWithInt16(70, -1).get());
  info->replaceItems(chain.get(), db);
  writeDecompositionMarker(layer.get(), OdString(OD_T("AcadAnnotativeDecomposition")));
}

}  // namespace

void assignDecompositionLayer(OdDbEntity* entity, const OdDbObjectId& scaleId) {
  if (!entity) throw OdError(eNullObjectPointer);
  OdDbDatabase* db = scaleId.databaseOf();
  if (!db) throw OdError(eNoDatabase);
  OdDbObjectPtr tableObject = db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead);
  if (OdSmartPtr<OdDbLayerTable>::cast(tableObject.get()).isNull())
    throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbLayerTable::desc());
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(tableObject.get());
  OdDbObjectPtr scaleObject = scaleId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbScalePtr scale = OdDbScalePtr::cast(scaleObject.get());
  if (scale.isNull()) throw OdError_NotThatKindOfClass(scaleObject->classDescriptor(), OdDbScale::desc());

  if (layerNamesScale(entity->fetchLayerId(), scaleId)) return;
  const OdString home = entity->fetchLayerName();
  const double ratio = scale->scaleFactor();
  OdString text;
  formatDoubleByKind(text, ratio != 0.0 ? 1.0 / ratio : 0.0, 'g', 4, 0);

  const OdString first = decompositionLayerName(home, text, 1);
  OdDbObjectId found = table->lookupId(first);
  if (found.isNull()) {
    const OdString plain = decompositionLayerName(home, text, 0);
    found = table->lookupId(plain);
    if (found.isNull()) return makeDecompositionLayer(entity, table.get(), plain, scaleId);
    if (layerNamesScale(found, scaleId)) {
      entity->setLayerById(found, false, false);
      return;
    }
    // The plain name is another scale's: it takes the first number, this scale the second.
    OdDbObjectPtr other = found.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbSymbolTableRecordPtr record(other);
    record->setRecordName(first);
    return makeDecompositionLayer(entity, table.get(), decompositionLayerName(home, text, 2), scaleId);
  }
  if (layerNamesScale(found, scaleId)) {
    entity->setLayerById(found, false, false);
    return;
  }
  for (int number = 2; number < kLayerNameAttempts; ++number) {
    const OdString name = decompositionLayerName(home, text, number);
    found = table->lookupId(name);
    if (found.isNull()) return makeDecompositionLayer(entity, table.get(), name, scaleId);
    if (layerNamesScale(found, scaleId)) {
      entity->setLayerById(found, false, false);
      return;
    }
  }
  throw OdError(eInvalidInput);
}

namespace {

// A dimension or tolerance saved for one scale measures by that scale: its DIMSCALE is the
// scale's drawing units per paper unit.
void scaleDimensionTo(OdDbObject* object, const OdDbAnnotationScale* scale) {
  if (!derivesFromClassNamed(object, OD_T("AcDbDimension")) && !derivesFromClassNamed(object, OD_T("AcDbFcf"))) return;
  double ratio = 0.0;
  if (!scale || scale->scaleRatio(ratio) != eOk || !(ratio > 0.0)) return;
  DimVarOverrides::assignDimscale(object, 1.0 / ratio, false);
}

// The context data of the entity's scales, checked: each is context data with a scale that has a
// scale object (OdError otherwise).
std::vector<OdDbObjectContextDataPtr> checkedScaleData(const OdDbContextDataStore* store) {
  std::vector<OdDbObjectContextDataPtr> list;
  for (const OdRxObjectPtr& entry : store->dataList(OdString(kAnnotationScalesCollection))) {
    OdDbObjectContextDataPtr data = odDbContextDataOf(entry);
    if (!data->context() || data->context()->scaleId().isNull()) throw OdError(eInvalidInput);
    list.push_back(data);
  }
  return list;
}

// A reference copy's multi-line attributes, marked as taken apart, are listed with the objects that
// took themselves apart for the save once the copy is in the drawing and they have ids.
void listMarkedAttributes(OdDbDatabase* db, OdDbEntity* copy) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(copy);
  if (reference.isNull()) return;
  const OdString marker(OD_T("AcadMAttdefInAnnoBlockDecomposition"));
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    const OdDbObjectId id = it->currentId();
    OdDbObjectPtr attribute = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
    if (!attribute.isNull() && !attribute->xDataFor(marker).isNull()) addToRecomposeSet(db, id);
  }
}

// The object becomes the decomposed form: a marked reference takes its identity.
void replaceByScaleBlock(OdDbObject* object, OdDbEntityImpl* impl, int format, int version,
                         const std::vector<OdDbObjectContextDataPtr>& scales) {
  OdDbDatabase* db = impl->m_pDatabase;
  OdDbEntityPtr entity(object);

  // Every copy is made before the drawing changes, so a bad one leaves it as it was.
  std::vector<OdDbEntityPtr> copies;
  for (const OdDbObjectContextDataPtr& data : scales) {
    OdDbEntityPtr copy(entity->cloneObject());
    OdDbEntityImpl* copyImpl = OdDbEntityImpl::getImpl(copy.get());
    copyImpl->resetScaleMap();
    if (OdDbBlockReference::tryCast(copy.get()).isNull()) {
      OdDbObjectContextDataPtr own = data->duplicate();
      own->setDefaultFlag(true);
      copyImpl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), own.get(), true);
    } else {
      prepareDecomposedReference(copy.get(), data.get());
    }
    data->applyToEntity(copy.get());
    scaleDimensionTo(copy.get(), data->context());
    dropAnnotativeXData(copy.get());
    copies.push_back(copy);
  }

  db->beginTransactionScope();
  try {
    OdSmartPtr<OdDbBlockTable> table =
        OdDbBlockTable::tryCast(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    if (table.isNull()) throw OdError(eWrongObjectType);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(OD_T("*U")));
    const OdDbObjectId blockId = table->addRecord(block.get());
    for (std::size_t n = 0; n < copies.size(); ++n) {
      block->addEntity(copies[n].get());
      assignDecompositionLayer(copies[n].get(), scales[n]->context()->scaleId());
      listMarkedAttributes(db, copies[n].get());
    }
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(blockId);
    OdDbBlockReferenceImpl* referenceImpl = OdDbBlockReferenceImpl::getImpl(reference.get());
    referenceImpl->copyPropertiesFrom(impl);
    object->transferIdentityTo(reference.get(), true, true);
    dropAnnotativeXData(reference.get());
    referenceImpl->downgradeForSave(reference.get(), format, version);
    const bool mtext = object->classDescriptor()->className() == OdString(OD_T("AcDbMText"));
    writeDecompositionMarker(reference.get(), OdString(mtext ? OD_T("AcadAnnotativeMTextDecomposition")
                                                             : OD_T("AcadAnnotativeDecomposition")));
    referenceImpl->registerWithBlock(true);
    db->commitTransactionScope();
  } catch (...) {
    db->rollBackTransactionScope();
    throw;
  }
}

// The entity keeps one representation: the current scale's data, else the default data.
void keepCurrentScale(OdDbObject* object, OdDbEntityImpl* impl) {
  OdDbContextDataStore* store = impl->contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  OdRxObjectPtr chosen;
  OdSmartPtr<OdDbAnnotationScale> current;
  const OdDbDatabaseHeaderState* stored = OdDbDatabaseHeaderState::of(impl->m_pDatabase);
  if (stored && !stored->header().CANNOSCALE.isNull())
    current = OdSmartPtr<OdDbAnnotationScale>(stored->header().CANNOSCALE);
  if (!current.isNull()) chosen = store->dataForContext(scales, current.get());
  if (chosen.isNull()) chosen = store->defaultData(scales);
  if (chosen.isNull()) return;
  OdDbObjectContextDataPtr data = odDbContextDataOf(chosen);
  data->applyToEntity(OdDbEntityPtr(object).get());
  store->markDefaultContext(scales, data->context());
  scaleDimensionTo(object, data->context());
}

}  // namespace

bool decomposeAnnotativeForSave(OdDbObject* object, OdDbEntityImpl* impl, int format, int version) {
  if (version >= OdDb::kDwgVersionR2010) return false;
  if (version <= OdDb::kDwgVersionR12) {
    // The oldest versions keep no annotative data at all.
    const OdString app(kAnnotativeApp);
    if (impl->xDataForApp(app, 0).isNull()) return false;
    const bool wasChanged = impl->flagSet(OdDbObjectImpl::kGraphicsChanged);
    dropAnnotativeXData(object);
    if (!wasChanged) impl->setFlags(OdDbObjectImpl::kGraphicsChanged, false);
    return false;
  }
  // This system's savers hand in no save context, so the older versions decompose too.
  OdDbContextDataStore* store = impl->contextDataStore();
  if (!store || store->dataCount(OdString(kAnnotationScalesCollection)) == 0) return false;
  if (!impl->isAnnotativeImpl() || !impl->m_pDatabase) return false;
  try {
    OdDbHostAppServices* host = impl->m_pDatabase->appServices();
    const std::vector<OdDbObjectContextDataPtr> scales = checkedScaleData(store);
    if (host && host->getSAVEFIDELITY() != 0 && scales.size() > 1) {
      replaceByScaleBlock(object, impl, format, version, scales);
      return true;
    }
    keepCurrentScale(object, impl);
  } catch (const OdError&) {
    // Bad context data: the entity is saved as it is.
  }
  return false;
}
