// Extents of what a drawing object's view shows: its space block measured in the eye frame of a
// view made for the call with the object's view, or in a view's own frame for a zoom, with the
// drawing limits when nothing is drawn.

#include "bridge/view/OdViewExtentsRules.h"

#include <cmath>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/context/OdGiDefaultContext.h"

#include "bridge/view/OdDbViewportDataImpl.h"
#include "bridge/view/OdViewCameraRules.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/OdGsClientViewInfo.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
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

}  // namespace

namespace odview {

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

namespace {

// The graphics module is held for a measurement through a view; the vectorizer's stages come from
// the graphics interface module.
struct GraphicsModulesHold {
  GraphicsModulesHold() : gs(loadModuleByName(OdString(OD_T("TD_Gs.dll")))) { loadGiModule(); }
  ~GraphicsModulesHold() { releaseGiModule(); }
  OdRxModulePtr gs;
};

// What the drawing object's view shows, measured by a view made for the call: the view of the
// registered view class, bound to a context over the drawing (no reactor), showing the space
// block with the object's view. Without drawn extents, the limits of the space in the view's eye
// frame; false then only when limitsEmptyIsFalse and they are one point.
bool measureThroughTemporaryView(const OdDbObject* object, OdDbDatabase* db, bool paper, bool limitsEmptyIsFalse,
                                 OdGeBoundBlock3d& box) {
  const OdDbDatabasePtr holdDatabase(db);
  GraphicsModulesHold modules;
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  const OdString className(OD_T("OdGsViewImpl"));
  if (!classDictionary()->hasKey(className)) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = createObjectByClassName(className);
  OdGsViewImplPtr view = OdGsViewImplPtr::cast(made);
  if (view.isNull()) throw OdError(eNotThatKindOfClass);
  OdAbstractViewPEPtr viewPE = viewExtensionOf(view.get());
  context.bindDatabase(db, false);
  // Whatever happens, the view lets go of its drawable and the context before they go.
  struct Release {
    OdGsViewImpl& view;
    OdGiContextForDbDatabase& context;
    ~Release() {
      view.detachAllDrawables();
      view.assignDrawingContext(nullptr);
      context.bindDatabase(nullptr, false);
    }
  } release{*view, context};
  view->assignDrawingContext(&context);
  OdGsClientViewInfo info;
  info.viewportNumber = -1;
  context.fillRecordFromDatabase(object->ownId().stub(), info);
  view->attachToDevice(nullptr, &info);
  {
    OdDbObjectPtr block = (paper ? db->idOfPaperSpace() : db->idOfModelSpace()).fetchObjectOrThrow(OdDb::kForRead);
    view->attachDrawable(OdGiDrawablePtr::cast(block).get(), nullptr);
  }
  viewPE->applyViewFrom(view.get(), object);
  view->placeViewportFromInts(OdGsDCRect{0, 0, 1000, 1000});
  if (view->collectViewExtents(box)) return true;
  const OdGeFlatPoint low = paper ? db->getPLIMMIN() : db->getLIMMIN();
  const OdGeFlatPoint high = paper ? db->getPLIMMAX() : db->getLIMMAX();
  odview::eyeBoxOf(OdGeExtents3d(OdGePoint3d(low.x, low.y, 0.0), OdGePoint3d(high.x, high.y, 0.0)),
                   view->worldToEyeTransform(), box);
  return !(limitsEmptyIsFalse && low.isEqualTo(high));
}

}  // namespace

bool OdDbAbstractViewportDataForDbViewport::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  OdDbViewportPtr v = odview::requireKind<OdDbViewport>(obj);
  OdDbDatabase* db = v->residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  // An empty sheet whose limits were never set (one point) gives no extents, so that a zoom keeps
  // the sheet's stored view rather than moving onto the paper's origin.
  const bool overall = v->isOverallViewport();
  return measureThroughTemporaryView(v.get(), db, overall, overall, box);
}

bool OdDbAbstractViewportDataForDbViewport::computeExtentsWithViewports(const OdRxObject* obj,
                                                                        OdGeBoundBlock3d& box) const {
  if (!computeViewExtents(obj, box)) return false;
  return odview::addOtherViewports(worldToEyeTransform(obj), odview::requireKind<OdDbViewport>(obj).get(), box);
}

bool OdDbAbstractViewportDataForDbVpTabRec::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  OdDbViewportTableRecordPtr r = odview::requireKind<OdDbViewportTableRecord>(obj);
  OdDbDatabase* db = r->residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  return measureThroughTemporaryView(r.get(), db, false, true, box);
}
