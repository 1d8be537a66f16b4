// After loading, a block reference that stands for a decomposed annotative object (an anonymous
// block with one copy per annotation scale, each on a layer naming its scale) becomes that object
// again, with one context data per scale. The step also gives annotative references their default
// context and enters the reference in its block record's list of references.

#include <cmath>
#include <vector>

#include "database/core/OdDbWrongKindLinks.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/filers/OdDbFilerController.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/header/OdDimVarAccess.h"
#include "database/object/OdDbClassNames.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"

namespace {

OdDbOldEntityRebuild g_oldEntityRebuild = nullptr;

const OdChar* const kNonAnnotativeHatch = OD_T("AcadNonAnnoHatchDecomposition");

OdDbEntityPtr openEntityForWrite(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
  if (object.isNull()) return OdDbEntityPtr();
  OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
  if (entity.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
  return entity;
}

// Axis columns of unit length; the translation stays.
OdGeMatrix3d withUnitAxes(const OdGeMatrix3d& m) {
  OdGeMatrix3d out = m;
  for (int column = 0; column < 3; ++column) {
    const double length =
        std::sqrt(m(0, column) * m(0, column) + m(1, column) * m(1, column) + m(2, column) * m(2, column));
    if (length <= 1e-300) continue;
    for (int row = 0; row < 3; ++row) out(row, column) = m(row, column) / length;
  }
  return out;
}

// The mark a load sets on a record held by a hard pointer (kept on the record's id stub).
constexpr OdUInt32 kStubHardReferenced = 0x40;

void releaseReplacedBlock(const OdDbObjectId& blockId, bool loading) {
  OdDbObjectPtr object = blockId.isNull() ? OdDbObjectPtr() : blockId.fetchObject(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(object.get());
  if (block.isNull() || !blockId.stub()) return;
  if (loading || block->makeEntityIterator()->isAtEnd()) blockId.stub()->setFlags(kStubHardReferenced, false);
}

// Each attribute of the reference run through its after-load step (once; later calls do nothing).
void upgradeAttributes(OdDbBlockReference* reference, int format, int version) {
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr attribute = it->openCurrent(OdDb::kForWrite);
    if (!attribute.isNull()) attribute->notifyStubOnce(format, version, nullptr);
  }
}

}  // namespace

void collectAttributeContextData(OdDbBlockReference* reference, OdDbAttributeScaleData& lists, int format,
                                 int version) {
  const bool first = lists.empty();
  const OdString scales(kAnnotationScalesCollection);
  std::size_t index = 0;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce(), ++index) {
    if (first) lists.emplace_back();
    OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite);
    OdDbEntity* attribute = blockref::entityOf(object.get());
    if (!attribute || index >= lists.size()) continue;
    attribute->notifyStubOnce(format, version, nullptr);
    const OdDbContextDataStore* store = OdDbEntityImpl::getImpl(attribute)->contextDataStore();
    if (!store) continue;
    for (const OdRxObjectPtr& entry : store->dataList(scales)) {
      OdDbObjectContextDataPtr data = odDbContextDataOf(entry)->duplicate();
      data->setDefaultFlag(first);
      lists[index].push_back(data);
    }
  }
}

void applyAttributeContextData(OdDbBlockReference* reference, const OdDbAttributeScaleData& lists) {
  const OdString scales(kAnnotationScalesCollection);
  std::size_t index = 0;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd() && index < lists.size();
       it->stepOnce(), ++index) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite);
    OdDbEntity* attribute = blockref::entityOf(object.get());
    if (!attribute) continue;
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(attribute);
    if (!impl->contextDataStore()) impl->resetScaleMap();
    impl->contextDataStore()->clearData(scales);
    for (const OdDbObjectContextDataPtr& data : lists[index])
      impl->contextDataStore()->addContextData(scales, data.get(), data->fetchDefaultFlag());
    if (auto refresh = odDbEntityHooks().refreshAttributeMText) refresh(attribute);
  }
}

std::size_t findContextDataForScale(const std::vector<OdDbObjectContextDataPtr>& list,
                                    const OdDbAnnotationScale* scale) {
  for (std::size_t n = 0; n < list.size(); ++n)
    if (list[n]->isForContext(scale)) return n;
  return list.size();
}

bool OdDbBlockReferenceImpl::isAnnotativeImpl() const {
  try {
    OdSmartPtr<OdDbBlockTableRecord> record = openBlockRecord();
    return !record.isNull() && OdDbObjectImpl::getImpl(record.get())->isAnnotativeImpl();
  } catch (const OdError&) {
    return false;
  }
}

void odDbInstallOldEntityRebuild(OdDbOldEntityRebuild rebuild) { g_oldEntityRebuild = rebuild; }

void OdDbBlockReferenceImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(object);
  if (reference.isNull()) return;
  bindSequenceEnd();
  // A block link that names no block draws nothing: it is named, and one of another kind dropped.
  // A file that names its blocks by name has them bound once the whole file is read.
  if (m_pDatabase && OdDbDatabaseFiling::of(m_pDatabase)->loadBindsBlockLinksAsRead() &&
      OdDbBlockTableRecord::tryCast(m_blockId.isNull() ? nullptr : m_blockId.fetchObject(OdDb::kForRead, true).get())
          .isNull()) {
    odDbNoteDroppedLink(m_pDatabase, OdString(OD_T("block link")), m_id, m_blockId);
    m_blockId = OdDbObjectId();
  }

  if (m_pXData) {
    // Not while a damaged file is recovered: the recovery still walks the block's entities.
    OdDbFilerController* controller =
        m_pDatabase ? static_cast<OdDbFilerController*>(OdDbDatabaseFiling::of(m_pDatabase)->filerController().get())
                    : nullptr;
    const bool recovering = controller && controller->currentAuditInfo();
    if (g_oldEntityRebuild && !recovering) {
      OdResBufPtr acad = xDataForApp(OdString(OD_T("ACAD")), 0);
      OdDbEntityPtr rebuilt = acad.isNull() ? OdDbEntityPtr() : g_oldEntityRebuild(reference.get(), acad.get());
      if (!rebuilt.isNull()) {
        // The block that stood for the entity stays in the drawing, unused: a load lets go of the
        // hold the reference gave it; outside a load only an empty block loses it.
        OdDbDatabase* db = m_pDatabase;
        const OdDbObjectId blockId = m_blockId;
        reference->transferIdentityTo(rebuilt.get(), false, true);
        releaseReplacedBlock(blockId, db && !OdDbDatabaseFiling::of(db)->filerController().isNull());
        return;
      }
    }
    OdResBufPtr marker = findDecompositionXData(this);
    if (!marker.isNull() && recomposeAnnotative(reference.get(), marker.get(), format, version)) return;
  }

  if (m_pDatabase && OdDbDatabaseFiling::of(m_pDatabase)->filerController().isNull())
    propagateLoadUpgrade(format, version);

  if (isAnnotativeImpl()) {
    OdDbObjectContextDataPtr data =
        OdDbObjectContexts::defaultContextData(object, OdString(kAnnotationScalesCollection));
    if (!data.isNull()) {
      OdDbBlkRefObjectContextDataPtr own = OdDbBlkRefObjectContextDataPtr::cast(data.get());
      if (own.isNull()) throw OdError_NotThatKindOfClass(data->classDescriptor(), OdDbBlkRefObjectContextData::desc());
      own->assignContextScaleFactors(m_scale);
      own->assignContextRotation(m_rotation);
      own->assignContextPosition(ocsPosition());
    } else {
      OdSmartPtr<OdDbAnnotationScale> current = OdDbObjectContexts::currentAnnotationScale(object);
      (void)OdDbObjectContexts::addContext(object, current.get());
    }
  }

  if (!m_id.isNull() && !m_registered) m_registered = registerWithBlock(true);
}

bool OdDbBlockReferenceImpl::recomposeAnnotative(OdDbBlockReference* reference, const OdResBuf* marker, int format,
                                                 int version) {
  OdDbObjectPtr blockObject = m_blockId.fetchObject(OdDb::kForWrite);
  if (blockObject.isNull()) return false;
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(blockObject.get());
  if (block.isNull()) throw OdError_NotThatKindOfClass(blockObject->classDescriptor(), OdDbBlockTableRecord::desc());
  if (m_pDatabase) m_pDatabase->attachAnnotationScales();

  std::vector<OdDbObjectId> ids;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
    ids.push_back(it->currentId());

  OdDbEntityPtr recomposed;
  std::vector<OdDbObjectContextDataPtr> collected;
  OdDbAttributeScaleData attributeData;
  bool lastWasProxy = false;
  for (const OdDbObjectId& id : ids) {
    {
      // Nested decompositions recompose first; the id may lead to another object afterwards.
      OdDbEntityPtr first = openEntityForWrite(id);
      if (first.isNull()) continue;
      first->notifyStubOnce(format, version, nullptr);
    }
    OdDbEntityPtr entity = openEntityForWrite(id);
    if (entity.isNull()) continue;
    // A reference's attributes are brought up to date before the recomposed object copies them.
    OdDbBlockReferencePtr nested = OdDbBlockReference::tryCast(entity.get());
    if (!nested.isNull()) upgradeAttributes(nested.get(), format, version);
    lastWasProxy = entity->supportsInterface(OdDbProxyEntity::desc());
    OdDbObjectId homeLayer;
    OdSmartPtr<OdDbAnnotationScale> scale = annotationScaleOfLayer(entity->fetchLayerId(), &homeLayer);
    if (scale.isNull() || findContextDataForScale(collected, scale.get()) != collected.size()) continue;

    if (recomposed.isNull()) {
      OdRxObjectPtr copy = entity->cloneObject();
      const OdDbEntityPtr asEntity = OdDbEntityPtr::cast(copy.get());
      if (!asEntity)
        throw OdError_NotThatKindOfClass(copy.isNull() ? nullptr : copy->classDescriptor(), OdDbEntity::desc());
      recomposed = asEntity;
      if (!homeLayer.isNull()) recomposed->setLayerById(homeLayer, true, false);
    }
    if (lastWasProxy) break;

    OdDbObjectContextDataPtr data = OdDbObjectContexts::contextDataFor(entity.get(), scale.get());
    data = data.isNull() ? OdDbObjectContexts::createContextData(entity.get(), scale.get()) : data->duplicate();
    data->setDefaultFlag(collected.empty());
    collected.push_back(data);
    if (!nested.isNull()) collectAttributeContextData(nested.get(), attributeData, format, version);
  }
  if (recomposed.isNull()) return false;

  // The reference leaves its decomposition block's list; the recomposed object, when it is a
  // reference, enters the list of its own block.
  registerWithBlock(false);
  m_registered = false;
  reference->transferIdentityTo(recomposed.get(), true, true);
  OdDbBlockReferencePtr recomposedReference = OdDbBlockReference::tryCast(recomposed.get());
  if (!recomposedReference.isNull()) {
    OdDbBlockReferenceImpl* other = getImpl(recomposedReference.get());
    other->m_registered = other->registerWithBlock(true);
  }

  if (!lastWasProxy) {
    OdDbEntityImpl* target = OdDbEntityImpl::getImpl(recomposed.get());
    target->resetScaleMap();
    const OdString scales(kAnnotationScalesCollection);
    for (const OdDbObjectContextDataPtr& data : collected)
      target->contextDataStore()->addContextData(scales, data.get(), data->fetchDefaultFlag());
    if (!recomposedReference.isNull()) applyAttributeContextData(recomposedReference.get(), attributeData);
    // A recomposed dimension scales by its context data, not by its own DIMSCALE.
    if (derivesFromClassNamed(recomposed.get(), OD_T("AcDbDimension")))
      DimVarOverrides::assignDimscale(recomposed.get(), 0.0, false);
    const OdString app = marker->stringValue();
    OdResBufPtr dropped = OdResBuf::newWithString(1001, app);
    recomposed->replaceXData(dropped.get());
    if (app != OdString(kNonAnnotativeHatch)) OdDbAnnotativeObjectPE::switchAnnotative(recomposed.get(), true);
  }

  block->setErasedState(true);

  OdGeMatrix3d xform = composeBlockTransform();
  if (!xform.isEqualTo(OdGeMatrix3d())) {
    if (!blockref::isUniformOrthogonal(xform)) xform = withUnitAxes(xform);
    recomposed->applyTransform(xform);
  }
  OdDbObjectImpl::getImpl(recomposed.get())->setFlags(kGraphicsChanged, false);
  return true;
}
