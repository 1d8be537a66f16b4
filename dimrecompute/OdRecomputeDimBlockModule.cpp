/*
 * Rebuilds the anonymous block that shows a dimension and recomputes its measurement, formatted
 * text and text position. One base class carries the whole procedure, and each kind of dimension
 * supplies just the recomputor object through createRecomputor. A recomputor is made afresh for a
 * call, loaded from the dimension, and then taken through geometry, measurement and block building
 * in that order, since each stage works on the state the earlier ones left in it. The finished
 * pieces are checked before the dimension's results or its block are changed. The module at the
 * end attaches one extension object to each dimension class and detaches it again on unloading.
 */
#include "dimrecompute/OdRecomputeDimBlockModule.h"

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "dimrecompute/OdDimRecomputor.h"
#include "dimrecompute/OdDimRecomputors.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/planar/OdDbTrace.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "text/mtext/OdDbMText.h"
#include "runtime/errors/OdOutOfMemory.h"

namespace {

// A temporary style record with the variables in force for the dimension.
OdDbDimStyleTableRecordPtr effectiveStyle(OdDbDimension* dimension) {
  // The record is created here and not added to a database, so callers may overwrite its variables
  // for one computation without altering the drawing's own style.
  OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
  dimension->fetchDimstyleData(record.get());
  return record;
}

bool isFinitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Definition points that are not numbers or are infinite (a damaged file's "nan" or 1e309) give
// pieces no device can draw; such a dimension keeps the block it had.
bool piecesAreFinite(const OdDimEntityArray& entities) {
  // Null entries are skipped, and a piece of a type not tested below passes unchecked. A new kind
  // of piece with coordinates of its own needs its own branch here.
  for (const OdDbEntityPtr& entity : entities) {
    OdDbEntity* e = entity.get();
    if (!e) continue;
    if (const OdDbLine* line = odDbKindCast<OdDbLine>(e)) {
      if (!isFinitePoint(line->fetchStartPoint()) || !isFinitePoint(line->fetchEndPoint())) return false;
    } else if (const OdDbArc* arc = odDbKindCast<OdDbArc>(e)) {
      if (!isFinitePoint(arc->fetchCenter()) || !std::isfinite(arc->fetchRadius()) ||
          !std::isfinite(arc->fetchStartAngle()) || !std::isfinite(arc->fetchEndAngle()))
        return false;
    } else if (const OdDbSolid* solid = odDbKindCast<OdDbSolid>(e)) {
      // A solid has four corners, and one bad corner is enough to reject the whole set.
      for (OdUInt16 i = 0; i < 4; ++i)
        if (!isFinitePoint(solid->pointAt(i))) return false;
    } else if (const OdDbPoint* point = odDbKindCast<OdDbPoint>(e)) {
      if (!isFinitePoint(point->fetchPosition())) return false;
    } else if (const OdDbMText* text = odDbKindCast<OdDbMText>(e)) {
      if (!isFinitePoint(text->insertionPoint())) return false;
    } else if (const OdDbBlockReference* reference = odDbKindCast<OdDbBlockReference>(e)) {
      const OdGeScale3d scale = reference->fetchScaleFactors();
      if (!isFinitePoint(reference->fetchPosition()) || !std::isfinite(scale.sx) || !std::isfinite(scale.sy) ||
          !std::isfinite(scale.sz) || !std::isfinite(reference->fetchRotation()))
        return false;
    }
  }
  return true;
}

template <class T>
OdRxObjectPtr makeRecomputor() {
  return OdRxObjectPtr(OdRxObjectImpl<T, T>::createObject().get());
}

}  // namespace

// Turns the kind's object into a typed smart pointer. The cast is unchecked, so createRecomputor
// must return a class derived from OdDimRecomputor. A null result raises eNullObjectPointer:
// recomputeDimBlock catches it, while updateMeasurement and formatMeasurement let it reach their
// caller.
OdSmartPtr<OdDimRecomputor> OdDbDimRecomputePEImpl::newRecomputor() {
  OdRxObjectPtr object = createRecomputor();
  OdDimRecomputor* recomputor = object.isNull() ? nullptr : static_cast<OdDimRecomputor*>(object.get());
  if (!recomputor) throw OdError(eNullObjectPointer);
  return OdSmartPtr<OdDimRecomputor>(recomputor);
}

// Refreshes the measurement and the stored text position without building any pieces, so the block
// is left alone. No context data is passed, so the dimension's own values are used.
void OdDbDimRecomputePEImpl::updateMeasurement(OdDbDimension* dimension) {
  OdDbDimStyleTableRecordPtr style = effectiveStyle(dimension);
  OdSmartPtr<OdDimRecomputor> recomputor = newRecomputor();
  recomputor->loadFromDimension(dimension, nullptr);
  recomputor->measurement = -1.0;
  recomputor->computeGeometry(style.get());
  recomputor->computeMeasurement(style.get());
  dimension->assignMeasurement(recomputor->measurement);
  recomputor->storeTextPosition(dimension, nullptr);
}

void OdDbDimRecomputePEImpl::formatMeasurement(OdDbDimension* dimension, OdString& text, double measurement,
                                               const OdString& userText) {
  OdDbDimStyleTableRecordPtr style = effectiveStyle(dimension);
  OdSmartPtr<OdDimRecomputor> recomputor = newRecomputor();
  recomputor->loadFromDimension(dimension, nullptr);
  // Both values are set after loading, so that the caller's number and text take the place of
  // whatever was loaded. No geometry is computed, and the dimension itself is not written to.
  recomputor->measurement = measurement;
  recomputor->dimensionText = userText;
  recomputor->prepareText(text, style.get());
}

// Works in two halves. The first computes everything into local objects and may fail without
// touching the block; the second picks the block and swaps the new pieces in. With context data,
// the fit values, scale and block of that annotation scale are used in place of the dimension's
// own.
void OdDbDimRecomputePEImpl::recomputeDimBlock(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  if (!dimension) return;
  OdDbDimStyleTableRecordPtr style;
  OdDimEntityArray entities;
  try {
    style = effectiveStyle(dimension);
    if (data) {
      // The scale's own fit values, where it holds them.
      if (data->testOverrideFlag(kDimContextDimtofl)) style->assignDimtofl(data->dimtoflOf());
      if (data->testOverrideFlag(kDimContextDimsoxd)) style->assignDimsoxd(data->dimsoxdOf());
      if (data->testOverrideFlag(kDimContextDimatfit)) style->assignDimatfit(data->dimatfitOf());
      if (data->testOverrideFlag(kDimContextDimtix)) style->assignDimtix(data->dimtixOf());
      if (data->testOverrideFlag(kDimContextDimtmove)) style->assignDimtmove(data->dimtmoveOf());
      const double factor = data->fetchScaleFactor();
      // The overall dimension scale is the inverse of the annotation scale: 1:50 has the factor
      // 0.02, which gives 1 / 0.02 = 50. A factor near zero or not finite is ignored and the style
      // keeps its value.
      if (std::isfinite(factor) && std::fabs(factor) > 1e-10) style->assignDimscale(1.0 / factor);
    }
    dimension->upgradeToWrite();
    OdSmartPtr<OdDimRecomputor> recomputor = newRecomputor();
    const double scale = style->fetchDimscale();
    // This runs after the context override so that it also covers an inverse that came out too
    // small: a factor of 1e12 gives 1e-12, which is replaced by 1.0 here.
    if (std::fabs(scale) <= 1e-10 || !std::isfinite(scale)) style->assignDimscale(1.0);
    recomputor->loadFromDimension(dimension, data);
    recomputor->measurement = -1.0;
    recomputor->computeGeometry(style.get());
    recomputor->computeMeasurement(style.get());
    recomputor->buildBlock(entities, style.get());
    // The check must come before the two calls that write results to the dimension. The throw
    // lands in the handler below, so bad pieces leave the old measurement, text position and block
    // in place.
    if (!piecesAreFinite(entities)) throw OdError(eInvalidInput);
    recomputor->storeTextPosition(dimension, data);
    dimension->assignMeasurement(recomputor->measurement);
  } catch (const OdError&) {
    // The block stays as it was; memory that ran out is not the dimension's.
    odRethrowIfOutOfMemory();
    return;
  }

  OdDbBlockTableRecordPtr block;
  OdDbDatabase* database = dimension->residentDatabase();
  // The block comes from one of three places. In a database, the context's own block is reused if
  // this dimension alone uses it; otherwise the dimension opens one and the context records its
  // id. Without a database, the context holds the block object itself, created on first use.
  // Without context data, the dimension's block is taken.
  if (data && database) {
    const OdDbObjectId own = data->blockId();
    if (!own.isNull() && dimension->blockUsedOnlyByThis())
      block = OdDbBlockTableRecord::tryCast(own.fetchObject(OdDb::kForWrite).get());
    if (block.isNull()) {
      block = dimension->openDimBlockForWrite();
      if (!block.isNull()) data->assignBlockId(block->ownId());
    }
  } else if (data) {
    block = data->fetchHeldBlock();
    if (block.isNull()) {
      block = OdDbBlockTableRecord::newInstance();
      block->setRecordName(OdString(OD_T("*D")));
      data->assignHeldBlock(block.get());
    }
  } else {
    block = dimension->openDimBlockForWrite();
  }
  if (block.isNull()) return;

  const OdDbObjectId layer = dimension->fetchLayerId();
  // Points keep the layer the recomputor gave them; the other pieces follow the dimension's layer,
  // if it has one.
  for (OdDbEntityPtr& entity : entities)
    if (!odDbKindCast<OdDbPoint>(entity.get()) && !layer.isNull()) entity->setLayerById(layer, true, true);
  const bool hasFields = dimension->hasFields();

  OdDbObjectId firstText;
  // Remembers the first multiline text, and only when the dimension has fields. It must be called
  // after the piece has taken over an identity or been added to the block, because its id is read
  // at that moment.
  auto noteText = [&](OdDbEntity* entity) {
    if (hasFields && firstText.isNull() && odDbKindCast<OdDbMText>(entity)) firstText = entity->ownId();
  };
  unsigned next = 0;
  // New pieces take over the identities of the old ones in order, so existing ids are reused. With
  // 5 old and 3 new pieces, three are handed over and two erased; with 2 old and 5 new, two are
  // handed over and three appended below.
  if (block->isDatabaseResident()) {
    OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(true, true);
    std::vector<OdDbObjectId> surplus;
    for (; !it->isAtEnd(); it->stepOnce()) {
      if (next < entities.size()) {
        OdDbObjectPtr old = it->openCurrent(OdDb::kForWrite);
        // An entity that cannot be opened does not advance the counter, so the new piece waits for
        // the next old one or is appended.
        if (!old.isNull()) {
          old->transferIdentityTo(entities[next].get(), false, false);
          noteText(entities[next].get());
          ++next;
        }
      } else {
        surplus.push_back(it->currentId());
      }
    }
    // Erasing waits until the iterator has finished, so the block's contents are not erased while
    // being walked.
    for (const OdDbObjectId& id : surplus) {
      OdDbObjectPtr old = id.fetchObject(OdDb::kForWrite);
      if (!old.isNull()) old->setErasedState(true);
    }
  }
  for (; next < entities.size(); ++next) {
    block->addEntity(entities[next].get());
    noteText(entities[next].get());
  }
  if (!firstText.isNull()) {
    try {
      OdDbObjectPtr text = firstText.fetchObject(OdDb::kForWrite);
      if (!text.isNull()) dimension->copyTextFieldTo(text.get());
    } catch (const OdError&) {
      // A field that cannot be copied leaves the text as it is.
      odRethrowIfOutOfMemory();
    }
  }
  dimension->resetBlockPlacement();
}

#define ODDIM_DEFINE_PE_KIND(Name, Recomputor) \
  OdRxObjectPtr Name::createRecomputor() { return makeRecomputor<Recomputor>(); }
// A further kind of dimension needs a line here, a case in dimensionClassAt, an entry in the
// extensions array and a higher bound in both loops of the module.
ODDIM_DEFINE_PE_KIND(OdDbAlignedDimRecomputePEImpl, OdAlignedDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDbRotatedDimRecomputePEImpl, OdRotatedDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDb2LineAngularDimRecomputePEImpl, Od2LineAngularDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDb3PointAngularDimRecomputePEImpl, Od3PointAngularDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDbRadialDimRecomputePEImpl, OdRadialDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDbDiametricDimRecomputePEImpl, OdDiametricDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDbOrdinateDimRecomputePEImpl, OdOrdinateDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDbArcDimRecomputePEImpl, OdArcDimRecomputor)
ODDIM_DEFINE_PE_KIND(OdDbRadialDimLargeRecomputePEImpl, OdRadialDimLargeRecomputor)
#undef ODDIM_DEFINE_PE_KIND

namespace {

// The dimension classes in the order their extensions are attached and removed.
OdRxClass* dimensionClassAt(int index) {
  // The index pairs a class with the extension at the same place in initializeModule, so both
  // lists must be reordered together.
  switch (index) {
    case 0: return OdDbAlignedDimension::desc();
    case 1: return OdDbRotatedDimension::desc();
    case 2: return OdDb2LineAngularDimension::desc();
    case 3: return OdDb3PointAngularDimension::desc();
    case 4: return OdDbRadialDimension::desc();
    case 5: return OdDbDiametricDimension::desc();
    case 6: return OdDbOrdinateDimension::desc();
    case 7: return OdDbArcDimension::desc();
    case 8: return OdDbRadialDimensionLarge::desc();
    default: return nullptr;
  }
}

}  // namespace

void OdRecomputeDimBlockModule::initializeModule() {
  OdRxClass* base = OdDbDimension::desc();
  // The dimension classes and the extension protocol must be registered first; otherwise loading
  // stops before anything is attached.
  if (!base || !OdDbDimensionRecomputePE::desc()) throw OdError(eNotInitializedYet);
  m_databaseModule = base->owningModule();
  // The reference keeps the module that owns the dimension classes loaded for as long as
  // extensions are attached to them.
  if (m_databaseModule) m_databaseModule->addReference();
  OdRxObject* extensions[] = {&m_aligned,   &m_rotated,  &m_angular2, &m_angular3,   &m_radial,
                              &m_diametric, &m_ordinate, &m_arc,      &m_radialLarge};
  for (int i = 0; i < 9; ++i) {
    OdRxClass* cls = dimensionClassAt(i);
    if (cls) cls->addExtension(OdDbDimensionRecomputePE::desc(), extensions[i]);
  }
}

void OdRecomputeDimBlockModule::uninitializeModule() {
  if (OdDbDimensionRecomputePE::desc()) {
    for (int i = 0; i < 9; ++i) {
      OdRxClass* cls = dimensionClassAt(i);
      if (cls) cls->removeExtension(OdDbDimensionRecomputePE::desc());
    }
  }
  // Released last, because the loop above still uses the classes of that module. Clearing the
  // pointer prevents a second release if this runs again.
  if (m_databaseModule) m_databaseModule->releaseReference();
  m_databaseModule = nullptr;
}

OdRxModule* createRecomputeDimBlockModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdRecomputeDimBlockModule>(moduleName);
}
