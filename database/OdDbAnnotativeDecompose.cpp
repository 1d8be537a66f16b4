// Saving annotative entities to versions that know no annotation scales: with save fidelity an
// entity of several scales becomes an anonymous block holding one copy per scale (each on a layer
// that names its scale), inserted by a marked reference; otherwise the entity keeps the data of
// the current scale.

#include <string>
#include <vector>

#include "database/OdDbAnnotationScale.h"
#include "database/OdDbBlockTable.h"
#include "database/OdDbBlockTableRecord.h"
#include "database/OdDbContextDataDecompose.h"
#include "database/OdDbContextDataObject.h"
#include "database/OdDbContextDataStore.h"
#include "database/OdDbDatabase.h"
#include "database/OdDbDatabaseImpl.h"
#include "database/OdDbEntity.h"
#include "database/OdDbEntityAnnotative.h"
#include "database/OdDbEntityImpl.h"
#include "database/OdDbHostAppServices.h"
#include "database/OdDbLayerTableRecord.h"
#include "database/OdDbSymbolTable.h"
#include "database/OdDbXrecord.h"
#include "database/OdResBuf.h"
#include "entities/OdDbBlockReference.h"
#include "entities/OdDbBlockReferenceImpl.h"
#include "fileio/OdDbDwgVersion.h"
#include "runtime/OdError.h"

namespace {

const OdChar* const kAnnotativeApp = OD_T("AcadAnnotative");
const OdChar* const kScaleInfo = OD_T("ASDK_XREC_ANNO_SCALE_INFO");
// Name attempts for a scale layer before giving up; each takes one lookup.
constexpr int kLayerNameAttempts = 1000;

// Drops the object's "AcadAnnotative" data (a chain of the 1001 item alone removes it).
void dropAnnotativeXData(OdDbObject* object) {
  OdResBufPtr only = OdResBuf::newWithString(1001, OdString(kAnnotativeApp));
  object->replaceXData(only.get());
}

// Characters a layer name cannot hold become '_'.
OdString layerNamePart(const OdString& text) {
  OdString out;
  for (int n = 0; n < text.getLength(); ++n) {
    OdChar c = text[n];
    switch (c) {
      case u'<': case u'>': case u'/': case u'\\': case u'"': case u':': case u';': case u'?':
      case u'*': case u'|': case u',': case u'=': case u'`':
        c = u'_';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

bool layerShowsScale(const OdDbObjectId& layerId, const OdDbAnnotationScale* scale, const OdDbObjectId& homeId) {
  OdDbObjectId home;
  const OdDbObjectId scaleId = readAnnoScaleInfo(layerId, &home);
  return !scaleId.isNull() && scaleId == scale->scaleId() && home == homeId;
}

// The layer that shows the home layer's objects at the scale: a copy of the home layer whose
// scale information names the scale and the home layer; made when missing.
OdDbObjectId scaleLayer(OdDbDatabase* db, const OdDbObjectId& homeId, const OdDbAnnotationScale* scale) {
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbObjectPtr homeObject = homeId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbLayerTableRecordPtr home = OdDbLayerTableRecord::tryCast(homeObject.get());
  if (home.isNull()) throw OdError_NotThatKindOfClass(homeObject->classDescriptor(), OdDbLayerTableRecord::desc());
  const OdString base = home->recordName() + OD_T("_") + layerNamePart(scale->getName());
  for (int attempt = 0; attempt < kLayerNameAttempts; ++attempt) {
    OdString name = base;
    if (attempt) name += OdString(("_" + std::to_string(attempt)).c_str());
    const OdDbObjectId found = table->lookupId(name);
    if (!found.isNull()) {
      if (layerShowsScale(found, scale, homeId)) return found;
      continue;
    }
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(home->cloneObject().get());
    if (layer.isNull()) throw OdError(eWrongObjectType);
    layer->setRecordName(name);
    table->upgradeToWrite();
    const OdDbObjectId id = table->addRecord(layer.get());
    OdSmartPtr<OdDbXrecord> info = layer->namedXrecordInExtensionDictionary(OdString(kScaleInfo));
    OdResBufPtr chain = OdResBuf::newWithObjectId(340, scale->scaleId());
    chain->linkNext(OdResBuf::newWithObjectId(340, homeId).get());
    info->replaceItems(chain.get(), db);
    return id;
  }
  throw OdError(eInvalidInput);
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

// The object becomes the decomposed form: a marked reference takes its identity.
void replaceByScaleBlock(OdDbObject* object, OdDbEntityImpl* impl, int format, int version,
                         const std::vector<OdDbObjectContextDataPtr>& scales) {
  OdDbDatabase* db = impl->m_pDatabase;
  OdDbEntityPtr entity(object);
  const OdDbObjectId homeLayer = impl->layerIdOrDefault();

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
      const OdDbObjectId layer = scaleLayer(db, homeLayer, scales[n]->context());
      OdDbEntityImpl::getImpl(copies[n].get())->setLayerId(layer, true, copies[n].get());
      block->addEntity(copies[n].get());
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
  if (impl->m_pDatabase && !impl->m_pDatabase->impl()->m_header.CANNOSCALE.isNull())
    current = OdSmartPtr<OdDbAnnotationScale>(impl->m_pDatabase->impl()->m_header.CANNOSCALE);
  if (!current.isNull()) chosen = store->dataForContext(scales, current.get());
  if (chosen.isNull()) chosen = store->defaultData(scales);
  if (chosen.isNull()) return;
  OdDbObjectContextDataPtr data = odDbContextDataOf(chosen);
  data->applyToEntity(OdDbEntityPtr(object).get());
  store->markDefaultContext(scales, data->context());
}

}  // namespace

bool OdDbEntityImpl::decomposeAnnotativeForSave(OdDbObject* object, int format, int version) {
  if (version >= OdDb::kDwgVersionR2010) return false;
  if (version <= OdDb::kDwgVersionR12) {
    // The oldest versions keep no annotative data at all.
    const OdString app(kAnnotativeApp);
    if (xDataForApp(app, 0).isNull()) return false;
    const bool wasChanged = flagSet(kGraphicsChanged);
    dropAnnotativeXData(object);
    if (!wasChanged) setFlags(kGraphicsChanged, false);
    return false;
  }
  // This system's savers hand in no save context, so the older versions decompose too.
  if (!m_scaleStore || m_scaleStore->dataCount(OdString(kAnnotationScalesCollection)) == 0) return false;
  if (!isAnnotativeImpl() || !m_pDatabase) return false;
  try {
    OdDbHostAppServices* host = m_pDatabase->appServices();
    const std::vector<OdDbObjectContextDataPtr> scales = checkedScaleData(m_scaleStore);
    if (host && host->getSAVEFIDELITY() != 0 && scales.size() > 1) {
      replaceByScaleBlock(object, this, format, version, scales);
      return true;
    }
    keepCurrentScale(object, this);
  } catch (const OdError&) {
    // Bad context data: the entity is saved as it is.
  }
  return false;
}
