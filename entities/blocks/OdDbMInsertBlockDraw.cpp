// Drawing of a multi-insert: its block at every place of the rectangular array, then the
// attributes at every place, all inside the reference's clip.

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/blocks/OdDbBlockReferenceNesting.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/blocks/OdDbMInsertBlockImpl.h"
#include "gi/interfaces/OdGiWorldDraw.h"

namespace {

// A spacing in block units; a zero scale (which collapses the array anyway) gives 0, not a
// division by zero.
double unscaled(double spacing, double scale) {
  const double offset = scale != 0.0 ? spacing / scale : 0.0;
  return std::isfinite(offset) ? offset : 0.0;
}

// Nesting of multi-inserts drawn inside each other's blocks on this thread.
thread_local int t_arrayDrawDepth = 0;

}  // namespace

bool OdDbMInsertBlock::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  const OdDbMInsertBlockImpl* self = OdDbMInsertBlockImpl::getImpl(this);
  OdSmartPtr<OdDbBlockTableRecord> record = self->openBlockRecord();
  if (record.isNull()) return true;
  if (t_arrayDrawDepth >= kMaxBlockNesting) return true;
  struct Depth {
    Depth() { ++t_arrayDrawDepth; }
    ~Depth() { --t_arrayDrawDepth; }
  } depth;

  // An annotative array is placed by its data for the current annotation scale; the spacings are
  // in block units at the scale factors of that data.
  const OdGeMatrix3d xform = self->blockTransformForCurrentScale(this);
  OdGeScale3d scale = self->m_scale;
  if (self->isAnnotativeImpl()) {
    const OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(self, this);
    if (const OdDbBlkRefObjectContextDataPtr placement = OdDbBlkRefObjectContextDataPtr::cast(data))
      scale = placement->fetchContextScaleFactors();
  }
  const double dx = unscaled(self->m_columnSpacing, scale.sx);
  const double dy = unscaled(self->m_rowSpacing, scale.sy);
  const int rows = self->m_rowCount < 1 ? 1 : self->m_rowCount;
  const int columns = self->m_columnCount < 1 ? 1 : self->m_columnCount;

  // The transform is popped after the copies, the clip after the attributes; when drawing throws
  // both are popped (clip first) and the error goes on.
  geometry->stackMatrix(xform);
  struct MatrixPop {
    OdGiGeometry* geometry;
    bool pending = true;
    void pop() {
      if (pending) geometry->unstackMatrix();
      pending = false;
    }
    ~MatrixPop() { pop(); }
  } matrix{geometry};
  const bool clipped = self->pushClipBoundary(this, worldDraw, geometry);
  entdraw::ClipScope clip(geometry, clipped);

  // Up to 32767 x 32767 copies: the abort query is asked between them.
  for (int r = 0; r < rows && !worldDraw->isAbortRequested(); ++r) {
    for (int c = 0; c < columns && !worldDraw->isAbortRequested(); ++c) {
      entdraw::MatrixScope place(geometry, OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(c * dx, r * dy, 0.0)));
      geometry->drawNestedDrawable(record.get());
    }
  }
  matrix.pop();

  if (worldDraw->regenerationKind() == kGiRegenForExplode) return true;
  OdDbObjectIteratorPtr attributes = makeAttributeIterator();
  if (attributes.isNull() || attributes->isAtEnd()) return true;
  geometry->markAttributesFollow();
  for (int r = 0; r < rows && !worldDraw->isAbortRequested(); ++r) {
    for (int c = 0; c < columns && !worldDraw->isAbortRequested(); ++c) {
      const OdGeVector3d offset = OdGeMatrix3d::transformVector(xform, OdGeVector3d(c * dx, r * dy, 0.0));
      entdraw::MatrixScope place(geometry, OdGeMatrix3d::makeTranslationMatrix(offset));
      attributes->rewindTo();
      while (!attributes->isAtEnd() && !worldDraw->isAbortRequested()) {
        OdDbObjectPtr attribute = attributes->openCurrent(OdDb::kForRead);
        if (!attribute.isNull()) geometry->drawNestedDrawable(attribute.get());
        attributes->stepOnce();
      }
    }
  }
  return true;
}
