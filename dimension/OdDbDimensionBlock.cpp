// The dimension block: finding, making and keeping it, the recompute request that reaches the
// recompute module, the close hook, drawing the block in place, and explode.

#include <cmath>
#include <memory>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "entities/blocks/OdDbBlockReferenceNesting.h"
#include "entities/library/OdDbAnnotationVisibility.h"
#include "entities/planar/OdDbPoint.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "dimension/OdDbDimStyleOverrides.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbDimensionImpl.h"
#include "dimension/OdDbDimensionRecomputePE.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

using Impl = OdDbDimensionImpl;

// Gives a mutable Impl even from a const dimension, which is what lets the const drawing methods
// below reach code that stores a block.
Impl* blockImplOf(const OdDbDimension* dimension) { return Impl::getImpl(dimension); }

// While this bit is set, a recompute request goes through without force, unless the dimension was
// changed by undo or is erased. The close hook relies on that, since it passes force as false.
constexpr OdUInt32 kBlockChangedFlag = 0x80;
// Pixel densities and text heights below this tell nothing.
constexpr double kPixelTolerance = 1e-10;

// Keeps "no block" apart from "wrong object": null comes back as null and callers go on to a
// fallback or a new block, while a non-null object of another class throws.
OdDbBlockTableRecordPtr asBlock(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbBlockTableRecordPtr();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(object.get());
  if (block.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTableRecord::desc());
  return block;
}

// Null means the current annotation scale has no data on this dimension, and callers then use the
// dimension's own block fields.
OdDbDimensionObjectContextDataPtr blockCurrentContext(const OdDbDimension* dimension) {
  OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(blockImplOf(dimension), dimension);
  if (data.isNull()) return OdDbDimensionObjectContextDataPtr();
  return OdDbDimensionObjectContextDataPtr(data);
}

// The record is in no table yet. dimBlockForMode either adds it to the block table or keeps it in
// m_memoryBlock before handing it out.
OdDbBlockTableRecordPtr newAnonymousBlock() {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*D")));
  return block;
}

// Draws the block placed by the transform through the geometry; a chain of dimension blocks
// deeper than the nesting bound draws nothing more.
thread_local int t_dimensionDrawDepth = 0;

// Checks all 16 entries, because a single NaN or infinity is enough to spoil every point the
// matrix places.
bool isFiniteMatrix(const OdGeMatrix3d& m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!std::isfinite(m(i, j))) return false;
  return true;
}

void drawBlock(const OdDbBlockTableRecord* block, const OdGeMatrix3d& xform, OdGiGeometry* geometry) {
  if (!block || !geometry) return;
  // A placement from values that are not numbers (a damaged file's elevation or text position)
  // puts the block nowhere.
  if (!isFiniteMatrix(xform)) return;
  // The block record guards itself against being drawn inside itself, by a mark or by the draw
  // path when threads share it; the depth bound stops a long chain of blocks from damaged files.
  if (t_dimensionDrawDepth >= kMaxBlockNesting) return;
  // Counts down in the destructor so that an exception from the nested draw cannot leave the depth
  // raised. A leaked count would stay with the thread and in time make it refuse to draw dimension
  // blocks at all.
  struct Depth {
    Depth() { ++t_dimensionDrawDepth; }
    ~Depth() { --t_dimensionDrawDepth; }
  } depth;
  // A placement equal to the default matrix changes nothing, so the matrix stack is left alone;
  // the same flag then decides whether there is anything to unstack.
  const bool push = !xform.isEqualTo(OdGeMatrix3d());
  if (push) geometry->stackMatrix(xform);
  // Built only after stackMatrix has returned, so a throw from that call does not unstack a matrix
  // that was never pushed. From here on the push is undone on every way out, including a throw
  // from the nested draw.
  struct Pop {
    OdGiGeometry* geometry;
    bool active;
    ~Pop() {
      if (active) geometry->unstackMatrix();
    }
  } pop{geometry, push};
  geometry->drawNestedDrawable(block);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The block id and the block held in memory.

OdDbObjectId OdDbDimension::fetchDimBlockId() const {
  const Impl* impl = static_cast<const Impl*>(requireReadable());
  OdDbDimensionObjectContextDataPtr data = blockCurrentContext(this);
  // Scale data wins even when its id is null; there is no fallback to m_dimBlockId here.
  return data.isNull() ? impl->m_dimBlockId : data->blockId();
}

void OdDbDimension::assignDimBlockId(const OdDbObjectId& blockId, bool blockIsOwn) {
  requireWritable();
  Impl* impl = blockImplOf(this);
  impl->m_dimBlockId = blockId;
  impl->m_blockIsOwn = blockIsOwn;
  // A null id leaves the held block in place, so clearing the id does not lose the drawing of a
  // dimension that keeps its block in memory.
  if (!blockId.isNull()) impl->m_memoryBlock = OdDbBlockTableRecordPtr();
  // fetchDimBlockId prefers the scale data, so without this step it would go on returning the
  // previous id.
  OdDbDimensionObjectContextDataPtr data = blockCurrentContext(this);
  if (!data.isNull()) data->assignBlockId(blockId);
}

void OdDbDimension::assignMemoryBlock(OdDbBlockTableRecord* block) {
  // Only a read check, so that dimBlockForMode, which itself checks only for reading, can store a
  // new block here.
  requireReadable();
  Impl* impl = blockImplOf(this);
  impl->m_memoryBlock = block;
  // Outside a database the read path of dimBlockForMode tries the id before the held block, so an
  // old id left here could hide the new block.
  if (!impl->m_pDatabase) impl->m_dimBlockId = OdDbObjectId();
}

bool OdDbDimension::blockUsedOnlyByThis() const {
  requireReadable();
  return blockImplOf(this)->m_blockIsOwn;
}

OdDbObjectPtr OdDbDimension::dimBlockForMode(OdDb::OpenMode mode) {
  Impl* impl = static_cast<Impl*>(requireReadable());
  const OdDbObjectId blockId = fetchDimBlockId();
  OdDbDatabase* database = impl->m_pDatabase;
  if (database) {
    if (mode != OdDb::kForWrite) return OdDbObjectPtr(asBlock(blockId.fetchObject(OdDb::kForRead)).get());
    OdDbBlockTableRecordPtr block =
        asBlock(blockId.isNull() ? OdDbObjectPtr() : blockId.fetchObject(OdDb::kForWrite, true));
    // Only a block that is this dimension's own may be refilled. With m_blockIsOwn false the code
    // goes on to make a new "*D" block, so other users of the shared one keep their content.
    if (!block.isNull() && impl->m_blockIsOwn) {
      // The block was fetched with erased objects allowed, so an erased own block is revived under
      // its old id instead of being replaced.
      if (block->isErasedChecked()) block->setErasedState(false);
      return OdDbObjectPtr(block.get());
    }
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    block = newAnonymousBlock();
    // The record gets its id by joining the table, so this comes before assignDimBlockId. That
    // call makes a write check, so a new block in a database needs the dimension open for write.
    const OdDbObjectId fresh = table->addRecord(block.get());
    assignDimBlockId(fresh, true);
    block->blockBeginId().fetchObject(OdDb::kForRead);
    block->blockEndId().fetchObject(OdDb::kForRead);
    return OdDbObjectPtr(block.get());
  }
  if (mode == OdDb::kForWrite) {
    OdDbBlockTableRecordPtr held = impl->m_memoryBlock;
    if (!held.isNull() && impl->m_blockIsOwn && held->isDatabaseResident()) return OdDbObjectPtr(held.get());
    OdDbBlockTableRecordPtr block = newAnonymousBlock();
    assignMemoryBlock(block.get());
    return OdDbObjectPtr(block.get());
  }
  // For reading outside a database, the id is tried first and the held block only when the id
  // gives nothing.
  OdDbBlockTableRecordPtr block = asBlock(blockId.isNull() ? OdDbObjectPtr() : blockId.fetchObject(OdDb::kForRead));
  if (block.isNull()) block = impl->m_memoryBlock;
  return OdDbObjectPtr(block.get());
}

OdDbBlockTableRecordPtr OdDbDimension::openDimBlockForWrite() {
  return OdDbBlockTableRecordPtr(asBlock(dimBlockForMode(OdDb::kForWrite)));
}

OdDbBlockTableRecordPtr OdDbDimensionImpl::openDimBlock(const OdDbDimension* dimension,
                                                        const OdDbDimensionObjectContextData* data) const {
  OdDbBlockTableRecordPtr block;
  if (m_pDatabase) {
    // Given scale data is the sole source: its id here, its held block below. The dimension's
    // m_memoryBlock is not used in its place, as that could show the drawing of another scale.
    const OdDbObjectId id = data ? data->blockId() : dimension->fetchDimBlockId();
    if (!id.isNull()) block = asBlock(id.fetchObject(OdDb::kForRead));
  }
  if (block.isNull()) block = data ? data->fetchHeldBlock() : m_memoryBlock;
  return block;
}

OdDbBlockTableRecordPtr OdDbDimensionImpl::dimBlockOrRecompute(const OdDbDimension* dimension, bool allowRecompute,
                                                               const OdDbDimensionObjectContextData* data) const {
  // Recomputes only when no block is found, and reads again afterwards because the recompute
  // leaves its result in the fields or the scale data. The result can still be null: force counts
  // only for a dimension open for write, so one open for read with the changed bit clear is not
  // rebuilt. Callers must test for null.
  OdDbBlockTableRecordPtr block = openDimBlock(dimension, data);
  if (!block.isNull() || !allowRecompute) return block;
  const_cast<Impl*>(this)->recomputeDimBlock(const_cast<OdDbDimension*>(dimension), true);
  return openDimBlock(dimension, data);
}

// ---------------------------------------------------------------------------------------------
// The recompute request.

void OdDbDimensionImpl::recomputeDimBlock(OdDbDimension* dimension, bool force) {
  if (!dimension) return;
  // A block built in memory is still valid when the dimension has since gained a database and
  // nothing has changed. It moves into the block table as it is, and an unforced request then ends
  // at the test below without a rebuild.
  if (dimension->notifyPendingFlagSet() && !flagSet(kBlockChangedFlag) && !m_memoryBlock.isNull() && m_pDatabase) {
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_pDatabase->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    m_dimBlockId = table->addRecord(m_memoryBlock.get());
    m_memoryBlock = OdDbBlockTableRecordPtr();
  }
  // Force needs the dimension open for write; otherwise it counts as false. For example, force on
  // a dimension open for read with the changed bit set still rebuilds, but through the second half
  // of the test, which also refuses after undo or when erased.
  const bool forced = dimension->isOpenForWrite() && force;
  if (!forced && !(flagSet(kBlockChangedFlag) && !dimension->changedByUndo() && !dimension->isErasedChecked())) return;

  // Comes before the recompute so that it starts from a dimension whose style can be found.
  dimension->repairDimensionStyle();
  OdDbDimensionRecomputePEPtr recompute = OdDbDimensionRecomputePE::forObject(dimension);
  OdDbDimensionObjectContextDataPtr current = blockCurrentContext(dimension);
  const OdDbContextDataStore* store = contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  if (store && store->dataCount(scales) != 0) {
    // Every scale gets its own block, and the current scale's one is also copied to the dimension.
    // With data for scales A and B and A current, there are two recomputes and the dimension ends
    // with A's block. If the current scale is C, without data, no entry matches and a third
    // recompute with null data follows for the dimension itself.
    bool currentSeen = false;
    for (const OdRxObjectPtr& entry : store->dataList(scales)) {
      OdDbDimensionObjectContextDataPtr data(entry);  // OdError_NotThatKindOfClass for another class
      // With no recompute extension for the class nothing is rebuilt, but the loop still copies
      // the current scale's existing block.
      if (!recompute.isNull()) recompute->recomputeDimBlock(dimension, data.get());
      if (data.get() != current.get()) continue;
      currentSeen = true;
      if (m_pDatabase)
        m_dimBlockId = data->blockId();
      else
        m_memoryBlock = data->fetchHeldBlock();
    }
    if (currentSeen) {
      m_blockIsOwn = true;
      return;
    }
  }
  if (!recompute.isNull()) recompute->recomputeDimBlock(dimension, nullptr);
}

void OdDbDimension::recomputeDimBlock(bool force) { blockImplOf(this)->recomputeDimBlock(this, force); }

void OdDbDimension::recomputeUnlessConstraint(bool force) {
  if (!isConstraintDimension()) recomputeDimBlock(force);
}

// ---------------------------------------------------------------------------------------------
// Closing.

void OdDbDimension::beforeCloseHook() {
  Impl* impl = blockImplOf(this);
  OdDbDatabase* database = impl->m_pDatabase;
  const bool loading = database && database->isBeingLoaded();
  // While the database loads, after undo, or with kFlagTwo set, neither block nor style is
  // touched; the base hook at the end runs in all cases.
  if (!loading && !changedByUndo() && !impl->flagSet(OdDbObjectImpl::kFlagTwo)) {
    const OdDbObjectId self = impl->m_id;
    if (isErasedChecked()) {
      // Only the close that sees the erase state change drops the link, so the style stops
      // notifying an erased dimension.
      if (isEraseStateDifferent() && !self.isNull()) {
        OdDbObjectPtr style =
            impl->m_dimStyleId.isNull() ? OdDbObjectPtr() : impl->m_dimStyleId.fetchObject(OdDb::kForWrite);
        if (!style.isNull()) style->detachPersistentReactor(self);
      }
    } else {
      const bool fresh = notifyPendingFlagSet();
      // A DIMSCALE of 0 would give everything scaled by it no size, so 0 becomes 1.0 before the
      // block is built.
      if ((fresh || impl->flagSet(kBlockChangedFlag)) && std::fabs(fetchDimscale()) <= 1e-10) {
        const bool changed = impl->flagSet(kBlockChangedFlag);
        assignDimscale(1.0);
        // Puts the bit back as it was before the assignment. A fresh dimension with the bit clear
        // has to keep it clear, or recomputeDimBlock would rebuild instead of adopting the block
        // held in memory.
        impl->setFlags(kBlockChangedFlag, changed);
      }
      if (!isConstraintDimension()) impl->recomputeDimBlock(this, false);
      // Follows the recompute because that may repair the style id, and the link belongs on the
      // style finally in use. It covers a dimension brought back from erasure too, and the test
      // for an existing reactor prevents a second link.
      if ((fresh || isEraseStateDifferent()) && !self.isNull()) {
        OdDbObjectPtr style =
            impl->m_dimStyleId.isNull() ? OdDbObjectPtr() : impl->m_dimStyleId.fetchObject(OdDb::kForWrite);
        if (!style.isNull() && !style->holdsPersistentReactor(self)) style->attachPersistentReactor(self);
      }
    }
  }
  OdDbEntity::beforeCloseHook();
}

// ---------------------------------------------------------------------------------------------
// Drawing.

OdUInt32 OdDbDimension::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  return OdDbEntity::setDrawTraitsImpl(traits) | kGiAttrEntity | kGiAttrCompound | kGiAttrDimension;
}

bool OdDbDimension::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  const Impl* impl = static_cast<const Impl*>(requireReadable());
  if (!worldDraw) return true;
  // Annotative: drawn per viewport. The explode collector has no viewport drawing and takes the
  // scale in force from here.
  const OdInt32 kind = worldDraw->regenerationKind();
  // Returning false leaves the drawing to produceViewportGeometryImpl. Constraint dimensions go
  // there for any regeneration kind, since their text size depends on the viewport's pixels.
  if ((impl->isAnnotativeImpl() && kind < kGiRegenForExtents && kind != kGiRegenForExplode) || isConstraintDimension())
    return false;
  OdDbDimensionObjectContextDataPtr data =
      impl->isAnnotativeImpl() ? blockCurrentContext(this) : OdDbDimensionObjectContextDataPtr();
  OdDbBlockTableRecordPtr block = impl->dimBlockOrRecompute(this, true, data.get());
  if (!block.isNull()) drawBlock(block.get(), blockTransform(), worldDraw->worldGeometry());
  return true;
}

void OdDbDimension::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  const Impl* impl = static_cast<const Impl*>(requireReadable());
  if (!viewportDraw) return;
  OdGiGeometry* geometry = viewportDraw->viewportGeometry();
  if (isConstraintDimension()) {
    // A dimensional constraint shows as a grey dimension with blank arrows and the text above.
    // Held for the whole draw: the pointer cloneObject returns is the clone's only owner.
    const OdDbDimensionPtr clone = OdDbDimensionPtr::cast(cloneObject());
    if (clone.isNull()) return;
    OdDbDimStyleTableRecordPtr look = OdDbDimStyleTableRecord::newInstance();
    OdCmColor grey;
    grey.setTrueColorRgb(186, 186, 186);
    look->assignDimclrd(grey);
    look->assignDimclre(grey);
    look->assignDimclrt(grey);
    look->assignDimtad(1);
    look->assignDimsah(0);
    if (impl->m_pDatabase)
      look->assignDimblk(findOrCreateArrowBlock(impl->m_pDatabase, OdString(OD_T("_ClosedBlank"))));
    look->assignDimatfit(2);
    // The overrides are set on the clone, so the look drawn here never reaches the dimension
    // stored in the drawing.
    setDimStyleOverridesFromRecord(blockImplOf(clone.get())->m_dimStyleId, clone.get(), look.get());
    // The override list keeps the grey by its nearest colour index; the copy's block takes it whole.
    blockImplOf(clone.get())->m_wholeColors =
        std::make_shared<const Impl::WholeColors>(Impl::WholeColors{grey, grey, grey});
    clone->useDefaultTextPosition();
    OdString text = clone->fetchDimensionText();
    // Empty text stands for the measurement, so it must stay empty: a prefix alone would count as
    // user text and replace the number. A text of "<>" becomes "\Fsimplex.shx;<>" and still shows
    // the measurement.
    if (!text.isEmpty()) clone->assignDimensionText(OdString(OD_T("\\Fsimplex.shx;")) + text);
    // Text 12 pixels high at any zoom; a viewport that cannot tell its pixels keeps the drawing's.
    const OdGiViewport* viewport = viewportDraw->currentViewport();
    // Stays at zero without a viewport, which fails the test below and leaves DIMSCALE as it was.
    OdGeFlatPoint density(0.0, 0.0);
    if (viewport) viewport->pixelDensityAt(OdGePoint3d(), density, true);
    const double height = clone->fetchDimtxt();
    if (std::isfinite(density.x) && density.x > kPixelTolerance && std::isfinite(height) && height > kPixelTolerance) {
      // With 4 pixels per unit, 12 pixels are 3 units; for a DIMTXT of 0.5 the scale is 3 / 0.5 =
      // 6, and 0.5 x 6 gives the 3 units back.
      const double scale = (12.0 / density.x) / height;
      if (std::isfinite(scale) && scale > 0.0) clone->assignDimscale(scale);
    }
    OdDbBlockTableRecordPtr block = blockImplOf(clone.get())->dimBlockOrRecompute(clone.get(), true, nullptr);
    if (!block.isNull()) drawBlock(block.get(), blockTransform(), geometry);
    return;
  }
  // The block of the scale in force where it is drawn: in a paper-space viewport, the viewport's.
  // Without data for that scale it shows only where every scale's annotation shows.
  OdDbDimensionObjectContextDataPtr data;
  try {
    if (impl->isAnnotativeImpl() && !shownAtScaleInForce(impl, this, viewportDraw)) return;
    const OdRxObjectPtr found = OdDbContextDataStore::scaleDataInForce(impl, this, viewportDraw);
    if (!found.isNull()) data = OdDbDimensionObjectContextDataPtr(found);
  } catch (const OdError&) {
    // An error while finding the scale's data leaves out this one dimension instead of ending the
    // viewport's whole draw. The recompute below is outside the try, so its errors do reach the
    // caller.
    return;
  }
  OdDbBlockTableRecordPtr block = impl->dimBlockOrRecompute(this, true, data.get());
  if (!block.isNull()) drawBlock(block.get(), blockTransform(), geometry);
}

// ---------------------------------------------------------------------------------------------
// Explode.

namespace {

// The explode collector of dimensions: the block's entities become the pieces, except the
// definition points, and take the dimension's properties where they have layer 0 or by-block ones.
class OdGiDrawObjectForExplodeDimension : public OdGiDrawObjectForExplodeBlockRefGeometry {
 public:
  void nestedDrawable(const OdGiDrawable* drawable) override {
    // The test also matches classes derived from OdDbPoint. Returning without a call to
    // explodeNestedEntity is what keeps the point out of the pieces.
    if (odDbKindCast<OdDbPoint>(static_cast<const OdRxObject*>(drawable))) return;
    explodeNestedEntity(drawable, true);
  }
};

}  // namespace

OdResult OdDbDimension::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  // Refused up front because the world draw of a constraint dimension returns false without
  // drawing its block, which would leave the collector nothing to gather from it.
  if (isConstraintDimension()) return eInvalidInput;
  OdStaticRxObject<OdGiDrawObjectForExplodeDimension> collector;
  return collector.gatherPieces(this, entities);
}

OdResult OdDbDimension::explodeGeometryToList(OdRxObjectPtrArray& entities) const { return explodeToList(entities); }
