// Extents of what a drawing object's view shows: its space block drawn through an extents
// vectorizer, in the view's eye frame, with the drawing limits when nothing is drawn.

#include "bridge/view/OdViewExtentsRules.h"

#include <cmath>

#include "bridge/context/OdGiDefaultContext.h"

#include "bridge/view/OdDbViewportDataImpl.h"
#include "bridge/view/OdViewCameraRules.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Opens the drawables of one database by id, with the default answers; texts are measured with
// the engine's fonts, so that they count in the extents.
class DatabaseDrawContext : public OdGiDefaultContext {
 public:
  explicit DatabaseDrawContext(OdDbDatabase* db) : m_db(db) {}
  OdRxObject* drawingDatabase() const override { return m_db; }
  OdUInt32 paletteBackgroundColor() const override { return 0; }
  void setPlotGenerationFlag(bool) override {}
  void setPaletteBackgroundColor(OdUInt32) override {}
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const override {
    OdDbObjectPtr object;
    OdDbObjectId(id).openObject(object, OdDb::kForRead);
    return OdSmartPtr<OdGiDrawable>(object.get());
  }

 private:
  OdDbDatabase* m_db;
};

// The space block measured in the eye frame toEye; the limits when it draws nothing. False only
// when the limits are used and limitsEmptyIsFalse and they are one point.
bool measureSpace(const OdGeMatrix3d& toEye, OdDbDatabase* db, bool paper, bool limitsEmptyIsFalse,
                  OdGeBoundBlock3d& box) {
  OdStaticRxObject<DatabaseDrawContext> context(db);
  OdDbObjectPtr block = (paper ? db->idOfPaperSpace() : db->idOfModelSpace()).fetchObjectOrThrow(OdDb::kForRead);
  // The space's entities are the drawing's own.
  const OdGiExpansionBudget::ItemsInside items;
  if (odview::keepsAxes(toEye)) {
    OdGeExtents3d world;
    if (odview::measureDrawable(&context, block.get(), world)) {
      odview::eyeBoxOf(world, toEye, box);
      return true;
    }
  } else {
    OdGeExtents3d eye;
    if (odview::measureDrawableInEye(&context, block.get(), toEye, eye)) {
      box.set(eye.minPoint(), eye.maxPoint());
      return true;
    }
  }
  const OdGeFlatPoint low = paper ? db->getPLIMMIN() : db->getLIMMIN();
  const OdGeFlatPoint high = paper ? db->getPLIMMAX() : db->getLIMMAX();
  odview::eyeBoxOf(OdGeExtents3d(OdGePoint3d(low.x, low.y, 0.0), OdGePoint3d(high.x, high.y, 0.0)), toEye, box);
  return !(limitsEmptyIsFalse && low.isEqualTo(high));
}

// Measures under a transform: two opposite corners of a box that a drawable declares no longer
// bound it once turned, its eight corners do.
class TurnedExtCalc : public OdGiExtCalc {
 public:
  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override {
    OdGePoint3d corners[8];
    for (int i = 0; i < 8; ++i)
      corners[i].set((i & 1) ? maxPoint.x : minPoint.x, (i & 2) ? maxPoint.y : minPoint.y,
                     (i & 4) ? maxPoint.z : minPoint.z);
    drawPolylinePoints(8, corners, nullptr, -1);
    OdGiExtCalc::declareDrawableBox(minPoint, maxPoint);
  }
};

// The vectorizer's stages come from the graphics interface module, held for a measurement.
struct GiModuleHold {
  GiModuleHold() { loadGiModule(); }
  ~GiModuleHold() { releaseGiModule(); }
};

bool takeMeasured(const OdGiExtCalc& calc, OdGeExtents3d& into) {
  OdGeExtents3d drawn;
  if (!calc.accumulatedExtents(drawn) || !drawn.isNonEmpty()) return false;
  into.includeExtents(drawn);
  return true;
}

}  // namespace

namespace odview {

bool measureDrawable(OdGiContext* context, const OdGiDrawable* drawable, OdGeExtents3d& world) {
  if (!drawable) return false;
  GiModuleHold hold;
  OdStaticRxObject<OdGiExtCalc> calc;
  calc.useGiContext(context);
  calc.setSkipFrozenLayers(true);
  calc.drawNestedDrawable(drawable);
  return takeMeasured(calc, world);
}

bool measureDrawableInEye(OdGiContext* context, const OdGiDrawable* drawable, const OdGeMatrix3d& worldToEye,
                          OdGeExtents3d& eye) {
  if (!drawable) return false;
  GiModuleHold hold;
  OdStaticRxObject<TurnedExtCalc> calc;
  calc.useGiContext(context);
  calc.setSkipFrozenLayers(true);
  calc.stackMatrix(worldToEye);
  calc.drawNestedDrawable(drawable);
  calc.unstackMatrix();
  return takeMeasured(calc, eye);
}

bool keepsAxes(const OdGeMatrix3d& worldToEye) {
  constexpr double kTolerance = 1e-10;
  for (int column = 0; column < 3; ++column) {
    int nonZero = 0;
    for (int row = 0; row < 3; ++row)
      if (std::fabs(worldToEye(row, column)) > kTolerance) ++nonZero;
    if (nonZero != 1) return false;
  }
  return true;
}

void eyeBoxOf(const OdGeExtents3d& world, const OdGeMatrix3d& worldToEye, OdGeBoundBlock3d& box) {
  OdGeExtents3d eye;
  const OdGePoint3d& a = world.minPoint();
  const OdGePoint3d& b = world.maxPoint();
  for (int i = 0; i < 8; ++i) {
    const OdGePoint3d corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
    eye.includePoint(OdGeMatrix3d::transformPoint(worldToEye, corner));
  }
  box.set(eye.minPoint(), eye.maxPoint());
}

bool addOtherViewports(const OdGeMatrix3d& toEye, const OdDbObject* object, OdGeBoundBlock3d& box) {
  OdDbViewportPtr self = OdDbViewportPtr::cast(object);
  if (self.isNull() || !self->isOverallViewport()) return true;
  OdDbObjectPtr layoutObject;
  self->owningLayoutId().openObject(layoutObject, OdDb::kForRead);
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutObject);
  if (layout.isNull()) return false;
  OdGeExtents3d eye(box.lowCorner(), box.highCorner());
  for (OdDbObjectIteratorPtr it = layout->newViewportIterator(); !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbViewportPtr other = OdDbViewportPtr::cast(it->openCurrent(OdDb::kForRead));
    if (other.isNull() || other.get() == self.get()) continue;
    const OdGePoint3d c = other->fetchCenterPoint();
    const double hw = other->fetchWidth() / 2.0, hh = other->fetchHeight() / 2.0;
    const OdGePoint3d corners[4] = {OdGePoint3d(c.x - hw, c.y - hh, c.z), OdGePoint3d(c.x - hw, c.y + hh, c.z),
                                    OdGePoint3d(c.x + hw, c.y - hh, c.z), OdGePoint3d(c.x + hw, c.y + hh, c.z)};
    for (const OdGePoint3d& p : corners) eye.includePoint(OdGeMatrix3d::transformPoint(toEye, p));
  }
  box.set(eye.minPoint(), eye.maxPoint());
  return true;
}

bool measureViewportIn(const OdDbObject* object, const OdGeMatrix3d& toEye, OdGeBoundBlock3d& box) {
  OdDbDatabase* db = object ? object->residentDatabase() : nullptr;
  if (OdDbViewportPtr v = OdDbViewportPtr::cast(object)) {
    if (!db) throw OdError(eNoDatabase);
    // An empty sheet whose limits were never set (one point) gives no extents, so that a zoom keeps
    // the sheet's stored view rather than moving onto the paper's origin.
    const bool overall = v->isOverallViewport();
    return measureSpace(toEye, db, overall, overall, box) && addOtherViewports(toEye, object, box);
  }
  if (OdDbViewportTableRecordPtr r = OdDbViewportTableRecordPtr::cast(object)) {
    if (!db) throw OdError(eNoDatabase);
    return measureSpace(toEye, db, false, true, box);
  }
  return false;
}

}  // namespace odview

bool OdDbAbstractViewportDataForDbViewport::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  OdDbViewportPtr v = odview::requireKind<OdDbViewport>(obj);
  OdDbDatabase* db = v->residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  const bool overall = v->isOverallViewport();
  return measureSpace(worldToEyeTransform(obj), db, overall, overall, box);
}

bool OdDbAbstractViewportDataForDbViewport::computeExtentsWithViewports(const OdRxObject* obj,
                                                                        OdGeBoundBlock3d& box) const {
  OdDbViewportPtr v = odview::requireKind<OdDbViewport>(obj);
  return odview::measureViewportIn(v.get(), worldToEyeTransform(obj), box);
}

bool OdDbAbstractViewportDataForDbVpTabRec::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  OdDbViewportTableRecordPtr r = odview::requireKind<OdDbViewportTableRecord>(obj);
  OdDbDatabase* db = r->residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  return measureSpace(worldToEyeTransform(obj), db, false, true, box);
}
