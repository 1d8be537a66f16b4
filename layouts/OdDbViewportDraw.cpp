// What a viewport entity does as a drawable and in an open database: its traits and outline, its
// extents and transformation, its close hook, its clip entity's notices, and the plan view of the
// overall viewport.

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/object/OdDbObjectXData.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbViewSysVarsImpl.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportSun.h"
#include "layouts/OdDbViewportImpl.h"

namespace {

const OdDbViewportImpl* readData(const OdDbViewport* viewport) {
  viewport->requireReadable();
  return OdDbViewportImpl::getImpl(viewport);
}

// For changes to fields made without a setter: the write check comes before the mutable data are
// handed out.
OdDbViewportImpl* writeData(OdDbViewport* viewport) {
  viewport->requireWritable();
  return OdDbViewportImpl::getImpl(viewport);
}

// Gives a null id when there is no database or the linetype table does not open.
OdDbObjectId continuousLinetypeOf(OdDbDatabase* database) {
  if (!database) return OdDbObjectId();
  OdDbObjectPtr object = database->idOfLinetypeTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbLinetypeTable> table = OdSmartPtr<OdDbLinetypeTable>::cast(object);
  return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(OD_T("Continuous")));
}

// All three conditions are needed: once the clip entity is erased, the viewport draws its own
// rectangle again although the flag and the id are still set.
bool clipEntityAvailable(const OdDbViewportImpl* data) {
  return data->statusSet(OdDbViewport::kNonRectClip) && !data->m_clipEntityId.isNull() &&
         !data->m_clipEntityId.isErasedOrMissing();
}

}  // namespace

// The entity's own traits are set first and their flags returned; the shading from the shade plot
// object is added on top.
OdUInt32 OdDbViewport::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 result = OdDbEntity::setDrawTraitsImpl(traits);
  const OdDbViewportImpl* data = readData(this);
  data->assignShadingTo(traits, this, data->m_pDatabase, data->m_shadePlotId);
  return result;
}

bool OdDbViewport::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  const OdDbViewportImpl* data = readData(this);
  // A clip entity draws the outline itself; the overall viewport is the sheet and draws nothing.
  if (clipEntityAvailable(data) || !worldDraw || isOverallViewport()) return true;

  // The database being drawn is preferred to the viewport's own, so the linetype id below belongs
  // to the drawing in the context.
  OdDbDatabase* database = nullptr;
  if (OdGiContext* context = worldDraw->drawContext())
    database = OdSmartPtr<OdDbDatabase>::cast(context->drawingDatabase()).get();
  if (!database) database = data->m_pDatabase;
  // Traits apply to geometry drawn after them, so they are set before the polygon.
  if (OdGiSubEntityTraits* traits = worldDraw->entityTraits()) {
    traits->assignLinetype(continuousLinetypeOf(database).stub());
    traits->assignLineWeight(0);
    traits->assignFillMode(kGiFillNever);
  }
  const double cx = data->m_paperCenter.x;
  const double cy = data->m_paperCenter.y;
  const double halfW = data->m_paperWidth / 2.0;
  const double halfH = data->m_paperHeight / 2.0;
  // Centre (5, 4), width 6 and height 2 give (2, 3), (2, 5), (8, 5), (8, 3): round the edge from
  // the lower left, as a polygon needs.
  const OdGePoint3d outline[4] = {OdGePoint3d(cx - halfW, cy - halfH, 0.0), OdGePoint3d(cx - halfW, cy + halfH, 0.0),
                                  OdGePoint3d(cx + halfW, cy + halfH, 0.0), OdGePoint3d(cx + halfW, cy - halfH, 0.0)};
  if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry()) geometry->drawPolygonPoints(4, outline);
  return true;
}

OdResult OdDbViewport::geometricExtents(OdGeExtents3d& extents) const {
  const OdDbViewportImpl* data = readData(this);
  if (isOverallViewport()) return static_cast<OdResult>(211);
  // Starts from empty extents so that whatever the caller passed in is not merged into the result.
  // The overall viewport returns before this and leaves the argument alone.
  extents = OdGeExtents3d();
  const OdGePoint3d& c = data->m_paperCenter;
  const double halfW = data->m_paperWidth / 2.0;
  const double halfH = data->m_paperHeight / 2.0;
  extents.includePoint(OdGePoint3d(c.x - halfW, c.y - halfH, c.z));
  extents.includePoint(OdGePoint3d(c.x + halfW, c.y + halfH, c.z));
  return extents.isNonEmpty() ? eOk : static_cast<OdResult>(211);
}

// Width and height are carried as edge vectors, so a translation moves only the centre. A uniform
// scale of 2 turns 6 by 2 into 12 by 4; a quarter turn keeps 6 by 2, because only the lengths are
// taken and the rectangle stays parallel to the axes.
OdResult OdDbViewport::transformBy(const OdGeMatrix3d& xform) {
  const OdDbViewportImpl* data = readData(this);
  OdGePoint3d centre = data->m_paperCenter;
  OdGeVector3d across(data->m_paperWidth, 0.0, 0.0);
  OdGeVector3d up(0.0, data->m_paperHeight, 0.0);
  centre.transformBy(xform);
  across.transformBy(xform);
  up.transformBy(xform);
  const double width = across.length();
  const double height = up.length();
  // A collapsed rectangle (or a matrix that makes no number of it) leaves the viewport as it was.
  if (!(std::fabs(width) > 1e-10) || !(std::fabs(height) > 1e-10)) return eInvalidInput;
  // The setters run only after both sizes have passed, so a refused matrix changes nothing.
  setCenterPointValue(centre);
  setHeightValue(height);
  setWidthValue(width);
  transformXDataPoints(this, xform);
  return eOk;
}

void OdDbViewport::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  OdDbViewportImpl* data = OdDbViewportImpl::getImpl(this);
  OdDbDatabase* database = data->m_pDatabase;
  if (!database || database->isBeingLoaded()) return;

  // Registration with the layout precedes the number queries below. Clearing the flag keeps later
  // closes from registering again for the same request.
  if (notifyPendingFlagSet() || (isNewOrChanged() && data->m_numberRefreshPending)) {
    OdDbLayout::registerViewport(this);
    data->m_numberRefreshPending = false;
  }
  // Changes made by undo are not passed on to the database UCS or the clip entity.
  if (!isNewOrChanged() || changedByUndo()) return;

  // Only a viewport of the current paper space, with paper space active, may drive the database
  // UCS. In the active viewport, number 1 is the sheet and sets the paper UCS; other numbers set
  // the model UCS.
  if (database->getTILEMODE() == 0 && recordedOwnerId() == viewsysvar::paperSpaceBlockId(database)) {
    if (fetchActiveOrder() == 1) {
      if (fetchViewportNumber(true) == 1)
        syncPaperSpaceUcs(this);
      else
        syncModelSpaceUcs(this, false);
    } else if (notifyPendingFlagSet()) {
      ensureViewSun(this);
    }
  }

  if (isEraseStateDifferent()) {
    const OdDbObjectId clipId = data->m_clipEntityId;
    const bool erased = isErasedChecked();
    // Opened even when erased, since an unerased viewport has to bring its clip entity back.
    OdDbObjectPtr clip = clipId.isNull() ? OdDbObjectPtr() : clipId.fetchObject(OdDb::kForRead, true);
    // The comparison ends the exchange with notificationHookB: if the clip entity was erased first
    // and took the viewport with it, the states already agree and nothing is written.
    if (!clip.isNull() && clip->isErasedChecked() != erased) {
      clip->upgradeToWrite();
      clip->setErasedState(erased);
    }
  }
}

// Reacts only to the viewport's own clip entity, and not during undo or loading. Clip extents from
// (2, 3) to (8, 5) give centre (5, 4), width 6 and height 2.
void OdDbViewport::notificationHookE(const OdDbObject* object) {
  OdDbViewportImpl* data = OdDbViewportImpl::getImpl(this);
  OdDbDatabase* database = data->m_pDatabase;
  if (!object || data->m_clipEntityId.isNull() || object->ownId() != data->m_clipEntityId) return;
  if (object->changedByUndo() || !database || database->isBeingLoaded() || OdDbDatabase::isImplFlagSet(database))
    return;
  OdGeExtents3d extents;
  if (object->drawableExtents(extents) != eOk) return;
  const double dx = extents.maxPoint().x - extents.minPoint().x;
  const double dy = extents.maxPoint().y - extents.minPoint().y;
  // Flat extents are dropped before any setter runs, as the size setters raise an error for such
  // values and the centre would already have moved.
  if (!(std::fabs(dx) > 1e-10) || !(std::fabs(dy) > 1e-10)) return;
  // The rectangle follows the clip entity's extents.
  if (!isOpenForWrite()) upgradeToWrite();
  setCenterPointValue(extents.center());
  setWidthValue(dx);
  setHeightValue(dy);
}

// The clip entity's erase state is copied to the viewport in both directions, erase and unerase;
// beforeCloseHook does the reverse.
void OdDbViewport::notificationHookB(const OdDbObject* object, bool erased) {
  OdDbViewportImpl* data = OdDbViewportImpl::getImpl(this);
  if (!object || data->m_clipEntityId.isNull() || object->ownId() != data->m_clipEntityId) return;
  if (object->changedByUndo()) return;
  if (!isOpenForWrite()) upgradeToWrite();
  setErasedState(erased);
}

int OdDbViewport::nonPlanSettings(const OdDbViewport* viewport) {
  if (!viewport || !viewport->isOverallViewport()) return 0;
  const OdDbViewportImpl* data = readData(viewport);
  int mask = 0;
  const OdGeVector3d& direction = data->m_viewDirection;
  // The zero test guards normal(). Length does not matter: (0, 0, 5) counts as plan, a zero
  // direction does not.
  const bool plan = !direction.isNegligible() && direction.normal().isEqualTo(OdGeVector3d(0.0, 0.0, 1.0));
  // The bits add up: a twist of 0.5 together with perspective gives 1 + 4 = 5.
  if (!plan || std::fabs(data->m_twist) > 1e-10) mask |= 1;
  if (data->m_renderMode != 0) mask |= 2;
  if (data->statusSet(kPerspective)) mask |= 4;
  return mask;
}

// Takes the mask from nonPlanSettings and resets just those settings: 5 restores direction and
// twist and clears perspective, but keeps the render mode. The viewport must already be open for
// write.
void OdDbViewport::resetToPlan(OdDbViewport* viewport, int mask) {
  if (!viewport || mask == 0) return;
  OdDbViewportImpl* data = writeData(viewport);
  if (mask & 1) {
    data->m_viewDirection = OdGeVector3d(0.0, 0.0, 1.0);
    data->m_twist = 0.0;
  }
  if (mask & 2) data->m_renderMode = 0;
  if (mask & 4) data->setStatus(kPerspective, false);
}

void OdDbViewport::syncPaperSpaceUcs(OdDbViewport* viewport) {
  if (!viewport) return;
  const int mask = nonPlanSettings(viewport);
  if (mask != 0) {
    // Upgraded only when something has to be reset, so a viewport already in plan view can stay
    // open for read.
    if (!viewport->isOpenForWrite()) viewport->upgradeToWrite();
    resetToPlan(viewport, mask);
  }
  const OdDbViewportImpl* data = readData(viewport);
  OdDbDatabase* database = data->m_pDatabase;
  if (database && data->m_ucsPerViewport) {
    database->setPELEVATION(data->m_elevation);
    // The ortho type is relative to a base UCS, so it is passed on only when viewport and database
    // share that base; otherwise 0.
    const OdInt16 ortho = data->m_baseUcsId == database->getPUCSBASE() ? OdInt16(data->m_orthoType) : OdInt16(0);
    if (database->setPaperUcs(data->m_origin, data->m_xAxis, data->m_yAxis, data->m_namedUcsId, ortho)) {
      // The layout keeps the paper-space UCS of its sheet: it takes the whole record of the viewport.
      OdDbLayoutPtr layout = OdDbLayoutPtr::cast(viewport->owningLayoutId().fetchObject(OdDb::kForWrite));
      if (!layout.isNull()) {
        layout->requireWritable();
        // Assigns only the UCS base part of both objects; the layout's other data stay untouched.
        static_cast<OdUCSInfo&>(*OdDbLayoutImpl::getImpl(layout.get())) = static_cast<const OdUCSInfo&>(*data);
      }
    }
  }
  // Reached whether or not the viewport keeps its own UCS.
  ensureViewSun(viewport);
}

void OdDbViewport::syncModelSpaceUcs(OdDbViewport* viewport, bool skipFollow) {
  if (!viewport) return;
  const OdDbViewportImpl* data = readData(viewport);
  OdDbDatabase* database = data->m_pDatabase;
  if (!database || !data->m_ucsPerViewport) return;
  database->setELEVATION(data->m_elevation);
  const OdInt16 ortho = data->m_baseUcsId == database->getUCSBASE() ? OdInt16(data->m_orthoType) : OdInt16(0);
  const bool changed = database->setUcs(data->m_origin, data->m_xAxis, data->m_yAxis, data->m_namedUcsId, ortho);
  // An unchanged UCS stops here, so the views that follow it are not reset and zoomed again at
  // each close.
  if (!changed || skipFollow) return;

  const OdGeVector3d xAxis = data->m_xAxis;
  const OdGeVector3d zAxis = data->m_xAxis.crossProduct(data->m_yAxis);
  const OdGeVector3d unitZ = zAxis.normal();
  const OdGeVector3d perpendicular = zAxis.perpendicular();
  // Signed angle about z from the UCS x axis to the perpendicular. With z (0, 0, 1), x (0, 1, 0)
  // and perpendicular (1, 0, 0) it is atan2(-1, 0), a twist of minus 90 degrees.
  const double twist = std::atan2(xAxis.crossProduct(perpendicular).dot(unitZ), xAxis.dot(perpendicular));
  const OdDbObjectId layoutId = viewport->owningLayoutId();
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutId.fetchObject(OdDb::kForRead));
  if (layout.isNull()) return;
  const OdArray<OdDbObjectId> ids = collectViewportIds(layout.get());
  // Starts at 1 to pass over the first listed viewport, the sheet itself; an empty list simply
  // ends the loop.
  for (unsigned n = 1; n < ids.size(); ++n) {
    if (ids[n] == viewport->ownId()) continue;
    OdDbViewportPtr other = OdDbViewportPtr::cast(ids[n].fetchObject(OdDb::kForWrite));
    if (other.isNull() || !other->ucsFollowFlag()) continue;
    // A locked display keeps its view even if it is set to follow the UCS.
    if (OdDbViewportImpl::getImpl(other.get())->statusSet(kDisplayLocked)) continue;
    other->setViewTargetValue(OdGePoint3d(0.0, 0.0, 0.0));
    other->setViewCenterValue(OdGeFlatPoint(0.0, 0.0));
    writeData(other.get())->m_viewDirection = zAxis;
    other->setTwistAngleValue(twist);
    // Comes last, because the fit has to work with the new direction and twist.
    other->zoomToExtents();
  }
}
