// Extents of what a drawing object's view shows: its space block drawn through an extents
// vectorizer, in the view's eye frame, with the drawing limits when nothing is drawn.

#include "bridge/view/OdViewExtentsRules.h"
#include "bridge/context/OdGiDefaultContext.h"

#include "bridge/view/OdDbViewportDataImpl.h"
#include "bridge/view/OdViewCameraRules.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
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

// The object's space block measured in the eye frame of pe's view of obj; the limits when it draws
// nothing. False only when the limits are used and limitsEmptyIsFalse and they are one point.
bool measureSpace(const OdAbstractViewPE& pe, const OdRxObject* obj, OdDbDatabase* db, bool paper,
                  bool limitsEmptyIsFalse, OdGeBoundBlock3d& box) {
  OdStaticRxObject<DatabaseDrawContext> context(db);
  OdDbObjectPtr block = (paper ? db->idOfPaperSpace() : db->idOfModelSpace()).fetchObjectOrThrow(OdDb::kForRead);
  const OdGeMatrix3d toEye = pe.worldToEyeTransform(obj);
  OdGeExtents3d world;
  if (odview::measureDrawable(&context, block.get(), world)) {
    odview::eyeBoxOf(world, toEye, box);
    return true;
  }
  const OdGeFlatPoint low = paper ? db->getPLIMMIN() : db->getLIMMIN();
  const OdGeFlatPoint high = paper ? db->getPLIMMAX() : db->getLIMMAX();
  odview::eyeBoxOf(OdGeExtents3d(OdGePoint3d(low.x, low.y, 0.0), OdGePoint3d(high.x, high.y, 0.0)), toEye, box);
  return !(limitsEmptyIsFalse && low.isEqualTo(high));
}

}  // namespace

namespace odview {

bool measureDrawable(OdGiContext* context, const OdGiDrawable* drawable, OdGeExtents3d& world) {
  if (!drawable) return false;
  // The vectorizer's stages come from the graphics interface module, held for the measurement.
  struct ModuleHold {
    ModuleHold() { loadGiModule(); }
    ~ModuleHold() { releaseGiModule(); }
  } hold;
  OdStaticRxObject<OdGiExtCalc> calc;
  calc.useGiContext(context);
  calc.setSkipFrozenLayers(true);
  calc.drawNestedDrawable(drawable);
  OdGeExtents3d drawn;
  if (!calc.accumulatedExtents(drawn) || !drawn.isNonEmpty()) return false;
  world.includeExtents(drawn);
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

bool addOtherViewports(const OdAbstractViewPE& pe, const OdRxObject* view, const OdDbObject* object,
                       OdGeBoundBlock3d& box) {
  OdDbViewportPtr self = OdDbViewportPtr::cast(object);
  if (self.isNull() || !self->isOverallViewport()) return true;
  OdDbObjectPtr layoutObject;
  self->owningLayoutId().openObject(layoutObject, OdDb::kForRead);
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutObject);
  if (layout.isNull()) return false;
  const OdGeMatrix3d toEye = pe.worldToEyeTransform(view);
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

}  // namespace odview

bool OdDbAbstractViewportDataForDbViewport::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  OdDbViewportPtr v = odview::requireKind<OdDbViewport>(obj);
  OdDbDatabase* db = v->residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  return measureSpace(*this, obj, db, v->isOverallViewport(), false, box);
}

bool OdDbAbstractViewportDataForDbViewport::computeExtentsWithViewports(const OdRxObject* obj,
                                                                        OdGeBoundBlock3d& box) const {
  if (!computeViewExtents(obj, box)) return false;
  OdDbViewportPtr v = odview::requireKind<OdDbViewport>(obj);
  return odview::addOtherViewports(*this, obj, v.get(), box);
}

bool OdDbAbstractViewportDataForDbVpTabRec::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  OdDbViewportTableRecordPtr r = odview::requireKind<OdDbViewportTableRecord>(obj);
  OdDbDatabase* db = r->residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  return measureSpace(*this, obj, db, false, true, box);
}
