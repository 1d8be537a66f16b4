// Drawing of a block reference: the block through the block transform, clipped by the reference's
// spatial filter, then the attributes; unresolved external references draw a placeholder text.

#include <cmath>

#include "entities/library/OdDbAnnotationVisibility.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/blocks/OdDbBlockReferenceNesting.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "platform/Turn.h"

namespace {

// Depth of block references being drawn inside each other on this thread. The block record stops
// a block drawn inside itself; this bound stops long chains of distinct blocks from a damaged file.
thread_local int t_referenceDrawDepth = 0;

class DrawDepthScope {
 public:
  DrawDepthScope() : m_entered(t_referenceDrawDepth < kMaxBlockNesting) {
    if (m_entered) ++t_referenceDrawDepth;
  }
  ~DrawDepthScope() {
    if (m_entered) --t_referenceDrawDepth;
  }
  DrawDepthScope(const DrawDepthScope&) = delete;
  DrawDepthScope& operator=(const DrawDepthScope&) = delete;
  bool entered() const { return m_entered; }

 private:
  bool m_entered;
};

// The database drawn when the context draws one; null otherwise (no error for another kind).
OdDbDatabase* drawnDatabase(const OdGiCommonDraw* draw) {
  OdGiContext* context = draw ? draw->drawContext() : nullptr;
  if (!context) return nullptr;
  // The context keeps the database it draws.
  return OdSmartPtr<OdDbDatabase>::cast(context->drawingDatabase()).heldObject();
}

// The record's "AcadAnnoPO" extended data holds 1 right after its application name.
bool orientsToPaper(const OdDbBlockTableRecord* record) {
  OdResBufPtr item = record->xDataFor(OdString(OD_T("AcadAnnoPO")));
  if (item.isNull()) return false;
  item = item->next();
  return !item.isNull() && item->typeCode() == 1070 && item->int16Value() == 1;
}

void snapTinyEntries(OdGeMatrix3d& m) {
  for (auto& row : m.entry)
    for (double& value : row)
      if (std::fabs(value) <= 1e-20) value = 0.0;
}

bool drawsXrefPlaceholder(OdInt32 kind) {
  return kind == kGiRegenStandardDisplay || kind == kGiRegenHideOrShade || kind == kGiRegenRender ||
         kind == kGiRegenForExtents;
}

// "Xref " and the path, at the block origin, in the current text style of the reference's drawing.
void drawXrefPlaceholder(const OdDbBlockTableRecord* record, OdDbDatabase* db, OdGiGeometry* geometry) {
  OdDbObjectId styleId = db->getTEXTSTYLE();
  if (styleId.isNull()) {
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::tryCast(db->idOfTextStyleTable().fetchObject(OdDb::kForRead).get());
    if (!table.isNull()) {
      OdDbSymbolTableIteratorPtr it = table->makeIterator();
      if (!it->isDone()) styleId = it->currentId();
    }
  }
  // The record's style (erased records too) with the record's height. Cast through a smart pointer:
  // the raw-pointer helpers of the text style record keep the reference their query adds.
  OdGiTextStyle style;
  OdSmartPtr<OdDbTextStyleTableRecord> styleRecord =
      OdSmartPtr<OdDbTextStyleTableRecord>::cast(styleId.fetchObject(OdDb::kForRead, true).get());
  if (!styleRecord.isNull()) {
    copyTextStyleToGi(styleRecord.get(), style);
    style.assignTextHeight(styleRecord->textHeight());
  }
  OdString text(OD_T("Xref "));
  text += record->pathName();
  geometry->drawTextStyled(OdGePoint3d(0.0, 0.0, 0.0), OdGeVector3d(0.0, 0.0, 1.0), OdGeVector3d(1.0, 0.0, 0.0),
                           text.c_str(), -1, false, &style);
}

}  // namespace

namespace blockref {

void orientBlockToView(const OdGiViewport* viewport, OdGeMatrix3d& xform) {
  const OdGeMatrix3d view = viewport ? viewport->modelToEyeMatrix() * xform : xform;
  const OdGeVector3d x = OdGeMatrix3d::transformVector(view, OdGeVector3d(1.0, 0.0, 0.0));
  if (x.isParallelTo(OdGeVector3d(0.0, 0.0, 1.0))) return;
  double angle = std::atan2(x.y, x.x);
  if (angle < 0.0) angle += kTurn;
  const OdGePoint3d centre = OdGeMatrix3d::transformPoint(view, OdGePoint3d(0.0, 0.0, 0.0));
  const OdGeMatrix3d turn = OdGeMatrix3d::makeRotationMatrix(-angle, OdGeVector3d(0.0, 0.0, 1.0), centre);
  if (viewport)
    xform = viewport->eyeToModelMatrix() * turn * viewport->modelToEyeMatrix() * xform;
  else
    xform = turn * xform;
}

}  // namespace blockref

// The block's contents resolve ByBlock traits and layer "0" against the reference.
OdUInt32 OdDbBlockReference::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  return OdDbEntity::setDrawTraitsImpl(traits) | kGiAttrCompound;
}

bool OdDbBlockReference::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  return OdDbBlockReferenceImpl::getImpl(this)->drawReference(this, worldDraw, worldDraw->worldGeometry(), nullptr);
}

void OdDbBlockReference::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (!viewportDraw) return;
  OdDbBlockReferenceImpl::getImpl(this)->drawReference(this, viewportDraw, viewportDraw->viewportGeometry(), this);
}

bool OdDbBlockReferenceImpl::drawReference(const OdDbBlockReference* self, OdGiCommonDraw* draw, OdGiGeometry* geometry,
                                           const OdDbBlockReference* viewportReference) const {
  if (!self || !draw) return true;
  OdSmartPtr<OdDbBlockTableRecord> record = openBlockRecord();
  if (record.isNull()) return true;
  // Decided by the block record, which keeps what its extended data say.
  bool annotative = false;
  try {
    annotative = OdDbObjectImpl::getImpl(record.get())->isAnnotativeImpl();
  } catch (const OdError&) {
  }
  const OdInt32 kind = draw->regenerationKind();
  // Annotative references draw per viewport, at the scale in force there.
  if (!viewportReference && annotative && kind < kGiRegenForExtents) return false;
  if (!geometry) return true;

  // Viewport drawing places an annotative reference by its data for the scale in force there;
  // the default data count as none (the reference's own fields are drawn with). World drawing
  // reaches an annotative reference only to measure it: it is measured where it is drawn, at the
  // drawing's own scale, not by its own fields.
  const OdDbBlkRefObjectContextData* placement = nullptr;
  OdRxObjectPtr data;
  if (viewportReference) {
    data = OdDbContextDataStore::scaleDataInForce(this, viewportReference, draw);
    if (annotative && data.isNull()) return true;
    if (!shownAtScaleInForce(this, viewportReference, draw)) return true;
    if (annotative) placement = placementToUse(data.get());
  } else if (annotative) {
    data = OdDbContextDataStore::scaleDataInForce(this, self, draw);
    placement = placementToUse(data.get());
  }

  OdDbBlockTableRecord::loadXrefIfNeeded(record.get());
  OdDbDatabase* db = drawnDatabase(draw);
  if (!db) db = self->residentDatabase();

  OdGeMatrix3d xform = composeBlockTransform(placement);
  snapTinyEntries(xform);
  if (viewportReference && db && orientsToPaper(record.get())) {
    const OdGiViewport* viewport = nullptr;
    if (db->getTILEMODE() == 0) {
      OdSmartPtr<OdGiViewportDraw> viewportDraw = OdSmartPtr<OdGiViewportDraw>::cast(draw);
      if (!viewportDraw.isNull()) viewport = viewportDraw->currentViewport();
    }
    blockref::orientBlockToView(viewport, xform);
  }

  const int status = record->xrefStatus();

  // The transform is pushed first and popped before the attributes; the clip stays until the
  // attributes are drawn. When drawing throws, both are popped (clip first) and the error goes on.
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
  const bool clipped = (status == 0 || status == 1) && pushSpatialClip(self, draw, geometry);
  entdraw::ClipScope clip(geometry, clipped);

  if (status > 3) {
    OdDbDatabase* own = self->residentDatabase();
    if (drawsXrefPlaceholder(kind) && own) drawXrefPlaceholder(record.get(), own, geometry);
  } else {
    DrawDepthScope depth;
    if (depth.entered()) geometry->drawNestedDrawable(record.get());
  }
  matrix.pop();

  if (kind == kGiRegenForExplode) return true;
  OdDbObjectIteratorPtr attributes = self->makeAttributeIterator();
  if (attributes.isNull()) return true;
  if (!attributes->isAtEnd() && !viewportReference) {
    OdSmartPtr<OdGiWorldGeometry> world = OdSmartPtr<OdGiWorldGeometry>::cast(geometry);
    if (!world.isNull()) world->markAttributesFollow();
  }
  while (!attributes->isAtEnd() && !draw->isAbortRequested()) {
    OdDbObjectPtr attribute = attributes->openCurrent(OdDb::kForRead);
    if (!attribute.isNull()) geometry->drawNestedDrawable(attribute.get());
    attributes->stepOnce();
  }
  return true;
}
