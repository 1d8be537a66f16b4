// The view extensions over the viewport entity.

#include <cmath>
#include <numbers>

#include "bridge/view/OdDbViewportDataImpl.h"
#include "bridge/view/OdViewCameraRules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdDbAbstractViewportDataForDbViewport, OdDbAbstractViewportData,
                 OD_T("OdDbAbstractViewportDataForDbViewport"))

using odview::requireKind;
using odview::withinTolerance;

namespace {

OdDbViewportPtr vp(const OdRxObject* obj) { return requireKind<OdDbViewport>(obj); }

// Whether the entity keeps its own UCS, and for a database UCS whether the paper one applies.
bool ownUcs(const OdDbViewport* viewport, bool& paper) {
  paper = false;
  if (viewport->ucsPerViewportFlag() || !viewport->residentDatabase()) return true;
  paper = viewport->isOverallViewport();
  return false;
}

}  // namespace

OdGeFlatPoint OdDbAbstractViewportDataForDbViewport::deviceAreaLowerLeft(const OdRxObject* obj) const {
  vp(obj);
  return OdGeFlatPoint(0.0, 0.0);
}
OdGeFlatPoint OdDbAbstractViewportDataForDbViewport::deviceAreaUpperRight(const OdRxObject* obj) const {
  vp(obj);
  return OdGeFlatPoint(1.0, 1.0);
}
void OdDbAbstractViewportDataForDbViewport::assignDeviceArea(OdRxObject* obj, const OdGeFlatPoint&,
                                                             const OdGeFlatPoint&) const {
  vp(obj);
}

OdGePoint3d OdDbAbstractViewportDataForDbViewport::fetchViewTarget(const OdRxObject* obj) const {
  OdDbViewportPtr v = vp(obj);
  const OdGeFlatPoint centre = v->fetchViewCenter();
  if (withinTolerance(centre.x) && withinTolerance(centre.y)) return v->fetchViewTarget();
  return odview::effectiveTarget(v->fetchViewTarget(), centre, fetchUpVector(obj), fetchViewDirection(obj));
}

OdGeVector3d OdDbAbstractViewportDataForDbViewport::fetchViewDirection(const OdRxObject* obj) const {
  const OdGeVector3d direction = vp(obj)->fetchViewDirection();
  return direction.lengthSqrd() <= 1e-20 ? OdGeVector3d(0.0, 0.0, 1.0) : direction;
}

OdGeVector3d OdDbAbstractViewportDataForDbViewport::fetchUpVector(const OdRxObject* obj) const {
  return odview::upVectorFor(fetchViewDirection(obj), vp(obj)->fetchTwistAngle());
}

double OdDbAbstractViewportDataForDbViewport::fetchFieldWidth(const OdRxObject* obj) const {
  OdDbViewportPtr v = vp(obj);
  const double h = v->fetchHeight();
  if (withinTolerance(h)) return 0.0;
  return v->fetchWidth() * v->fetchViewHeight() / h;
}
double OdDbAbstractViewportDataForDbViewport::fetchFieldHeight(const OdRxObject* obj) const {
  return vp(obj)->fetchViewHeight();
}
bool OdDbAbstractViewportDataForDbViewport::usesPerspectiveProjection(const OdRxObject* obj) const {
  return vp(obj)->perspectiveFlag();
}
OdGeFlatVector OdDbAbstractViewportDataForDbViewport::fetchViewOffset(const OdRxObject* obj) const {
  const OdGeFlatPoint c = vp(obj)->fetchViewCenter();
  return OdGeFlatVector(c.x, c.y);
}
double OdDbAbstractViewportDataForDbViewport::fetchViewTwist(const OdRxObject* obj) const {
  return vp(obj)->fetchTwistAngle();
}

void OdDbAbstractViewportDataForDbViewport::applyViewFrom(OdRxObject* dest, const OdRxObject* source) const {
  vp(dest);
  odview::transferView(*this, dest, source, true);
}

void OdDbAbstractViewportDataForDbViewport::placeView(OdRxObject* obj, const OdGePoint3d& target,
                                                      const OdGeVector3d& direction, const OdGeVector3d& up,
                                                      double fieldWidth, double fieldHeight, bool perspective,
                                                      const OdGeFlatVector& offset) const {
  OdDbViewportPtr v = vp(obj);
  v->setViewDirectionValue(direction);
  const OdGeVector3d xAxis = up.crossProduct(direction).normal();
  if (v->fetchNumberUnlessOff() == 1) {
    v->setViewTargetValue(OdGePoint3d(0.0, 0.0, 0.0));
    v->setViewCenterValue(OdGeFlatPoint(target.asVector().dot(xAxis), target.asVector().dot(up)));
    v->setCenterPointValue(OdGePoint3d(0.0, 0.0, 0.0));
  } else if (withinTolerance(offset.x) && withinTolerance(offset.y)) {
    v->setViewTargetValue(target);
    v->setViewCenterValue(OdGeFlatPoint(0.0, 0.0));
  } else {
    v->setViewTargetValue(target - xAxis * offset.x - up * offset.y);
    v->setViewCenterValue(OdGeFlatPoint(offset.x, offset.y));
  }
  const bool overall = v->isOverallViewport();
  double height = fieldHeight;
  if (!overall) {
    const double w = v->fetchWidth(), h = v->fetchHeight();
    if (!withinTolerance(height)) {
      if (!withinTolerance(w) && !withinTolerance(h) && fieldWidth / height > w / h) height = fieldWidth * h / w;
    } else if (!withinTolerance(fieldWidth) && !withinTolerance(w) && !withinTolerance(h)) {
      height = fieldWidth * h / w;
    }
  }
  v->setViewHeightValue(height);
  if (perspective)
    v->setPerspectiveFlag();
  else
    v->clearPerspectiveFlag();
  v->setTwistAngleValue(odview::twistFor(xAxis, direction));
  if (overall) {
    v->setWidthValue(fieldWidth);
    v->setHeightValue(height);
  }
}

void OdDbAbstractViewportDataForDbViewport::assignLensLength(OdRxObject* obj, double lensLength) const {
  vp(obj)->setLensLengthValue(lensLength);
}
double OdDbAbstractViewportDataForDbViewport::fetchLensLength(const OdRxObject* obj) const {
  return vp(obj)->fetchLensLength();
}
bool OdDbAbstractViewportDataForDbViewport::frontClippingEnabled(const OdRxObject* obj) const {
  return vp(obj)->frontClipFlag();
}
void OdDbAbstractViewportDataForDbViewport::enableFrontClipping(OdRxObject* obj, bool on) const {
  on ? vp(obj)->setFrontClipFlag() : vp(obj)->clearFrontClipFlag();
}
bool OdDbAbstractViewportDataForDbViewport::backClippingEnabled(const OdRxObject* obj) const {
  return vp(obj)->backClipFlag();
}
void OdDbAbstractViewportDataForDbViewport::enableBackClipping(OdRxObject* obj, bool on) const {
  on ? vp(obj)->setBackClipFlag() : vp(obj)->clearBackClipFlag();
}
bool OdDbAbstractViewportDataForDbViewport::frontClipAtEyeEnabled(const OdRxObject* obj) const {
  return vp(obj)->frontClipAtEyeFlag();
}
void OdDbAbstractViewportDataForDbViewport::enableFrontClipAtEye(OdRxObject* obj, bool on) const {
  on ? vp(obj)->setFrontClipAtEye() : vp(obj)->clearFrontClipAtEye();
}
double OdDbAbstractViewportDataForDbViewport::fetchFrontClipDistance(const OdRxObject* obj) const {
  return vp(obj)->fetchFrontClipDistance();
}
void OdDbAbstractViewportDataForDbViewport::assignFrontClipDistance(OdRxObject* obj, double distance) const {
  vp(obj)->setFrontClipDistanceValue(distance);
}
double OdDbAbstractViewportDataForDbViewport::fetchBackClipDistance(const OdRxObject* obj) const {
  return vp(obj)->fetchBackClipDistance();
}
void OdDbAbstractViewportDataForDbViewport::assignBackClipDistance(OdRxObject* obj, double distance) const {
  vp(obj)->setBackClipDistanceValue(distance);
}
void OdDbAbstractViewportDataForDbViewport::assignRenderMode(OdRxObject* obj, int mode) const {
  vp(obj)->setRenderModeChecked(mode >= 0 && mode <= 6 ? mode : 0);
}
int OdDbAbstractViewportDataForDbViewport::fetchRenderMode(const OdRxObject* obj) const {
  return vp(obj)->fetchRenderMode();
}
void OdDbAbstractViewportDataForDbViewport::assignVisualStyleId(OdRxObject* obj, const OdDbObjectId& id) const {
  OdDbViewportPtr v = vp(obj);
  // The entity has no setter of its own for the visual style.
  OdDbViewportImpl::getImpl(v.get())->m_visualStyleId = id;
}
OdDbObjectId OdDbAbstractViewportDataForDbViewport::fetchVisualStyleId(const OdRxObject* obj) const {
  return vp(obj)->fetchVisualStyleId();
}

void OdDbAbstractViewportDataForDbViewport::collectFrozenLayers(const OdRxObject* obj,
                                                                OdArray<OdDbObjectId>& out) const {
  OdDbViewportPtr v = vp(obj);
  OdArray<OdDbObjectId> ids;
  v->fetchFrozenLayers(ids);
  for (const OdDbObjectId& id : ids)
    if (!id.isErasedOrMissing()) out.append(id);
}
void OdDbAbstractViewportDataForDbViewport::assignFrozenLayers(OdRxObject* obj,
                                                               const OdArray<OdDbObjectId>& layers) const {
  OdDbViewportPtr v = vp(obj);
  v->thawAllLayers();
  v->freezeLayers(layers);
}

bool OdDbAbstractViewportDataForDbViewport::carriesUcs(const OdRxObject* obj) const {
  vp(obj);
  return true;
}
int OdDbAbstractViewportDataForDbViewport::orthoUcsKind(const OdRxObject* obj, OdDbDatabase* database) const {
  OdDbViewportPtr v = vp(obj);
  if (!v->ucsPerViewportFlag()) return 0;
  int kind = 0;
  v->ucsOrthoType(kind, database);
  return kind;
}
void OdDbAbstractViewportDataForDbViewport::assignUcsAxes(OdRxObject* obj, const OdGePoint3d& origin,
                                                          const OdGeVector3d& xAxis, const OdGeVector3d& yAxis) const {
  vp(obj)->setUcsValue(origin, xAxis, yAxis);
}
bool OdDbAbstractViewportDataForDbViewport::assignNamedUcs(OdRxObject* obj, const OdDbObjectId& ucsId) const {
  vp(obj)->setUcsFromRecord(ucsId);
  return true;
}
bool OdDbAbstractViewportDataForDbViewport::assignOrthoUcs(OdRxObject* obj, int kind, OdDbDatabase* database) const {
  vp(obj)->setUcsFromOrthoType(kind, database);
  return true;
}

OdDbObjectId OdDbAbstractViewportDataForDbViewport::fetchNamedUcsId(const OdRxObject* obj) const {
  OdDbViewportPtr v = vp(obj);
  bool paper = false;
  if (ownUcs(v.get(), paper)) return OdDbViewportImpl::getImpl(v.get())->m_namedUcsId;
  OdDbDatabase* db = v->residentDatabase();
  return paper ? db->getPUCSNAME() : db->getUCSNAME();
}
void OdDbAbstractViewportDataForDbViewport::fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin,
                                                         OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  OdDbViewportPtr v = vp(obj);
  bool paper = false;
  if (ownUcs(v.get(), paper)) {
    v->fetchUcs(origin, xAxis, yAxis);
    return;
  }
  OdDbDatabase* db = v->residentDatabase();
  origin = paper ? db->getPUCSORG() : db->getUCSORG();
  xAxis = paper ? db->getPUCSXDIR() : db->getUCSXDIR();
  yAxis = paper ? db->getPUCSYDIR() : db->getUCSYDIR();
}
double OdDbAbstractViewportDataForDbViewport::fetchViewElevation(const OdRxObject* obj) const {
  OdDbViewportPtr v = vp(obj);
  bool paper = false;
  if (ownUcs(v.get(), paper)) return v->fetchUcsElevation();
  OdDbDatabase* db = v->residentDatabase();
  return paper ? db->getPELEVATION() : db->getELEVATION();
}
void OdDbAbstractViewportDataForDbViewport::assignViewElevation(OdRxObject* obj, double elevation) const {
  vp(obj)->setUcsElevationValue(elevation);
}

OdDbObjectPtr OdDbAbstractViewportDataForDbViewport::fetchPlotSettingsObject(const OdRxObject* obj,
                                                                             int openMode) const {
  OdDbViewportPtr v = vp(obj);
  OdDbObjectPtr owner;
  v->recordedOwnerId().openObject(owner, OdDb::kForRead);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(owner);
  if (block.isNull()) return OdDbObjectPtr();
  if (v->fetchNumberUnlessOff() == 1)
    return block->layoutId().fetchObjectOrThrow(static_cast<OdDb::OpenMode>(openMode));
  return OdDbObjectPtr(v.get());
}

bool OdDbAbstractViewportDataForDbViewport::ucsStoredWithView(const OdRxObject* obj) const {
  return vp(obj)->ucsPerViewportFlag();
}
void OdDbAbstractViewportDataForDbViewport::assignUcsStoredWithView(OdRxObject* obj, bool value) const {
  vp(obj)->setUcsPerViewportValue(value);
}
bool OdDbAbstractViewportDataForDbViewport::ucsFollowEnabled(const OdRxObject* obj) const {
  return vp(obj)->ucsFollowFlag();
}
void OdDbAbstractViewportDataForDbViewport::enableUcsFollow(OdRxObject* obj, bool value) const {
  value ? vp(obj)->setUcsFollowFlag() : vp(obj)->clearUcsFollowFlag();
}
OdUInt16 OdDbAbstractViewportDataForDbViewport::fetchCircleSides(const OdRxObject* obj) const {
  return static_cast<OdUInt16>(vp(obj)->fetchCircleZoomPercent());
}
void OdDbAbstractViewportDataForDbViewport::assignCircleSides(OdRxObject* obj, OdUInt16 value) const {
  vp(obj)->setCircleZoomPercentValue(static_cast<OdInt16>(value));
}
bool OdDbAbstractViewportDataForDbViewport::gridEnabled(const OdRxObject* obj) const { return vp(obj)->gridFlag(); }
void OdDbAbstractViewportDataForDbViewport::enableGrid(OdRxObject* obj, bool value) const {
  value ? vp(obj)->setGridFlag() : vp(obj)->clearGridFlag();
}
OdGeFlatVector OdDbAbstractViewportDataForDbViewport::fetchGridSpacing(const OdRxObject* obj) const {
  return vp(obj)->fetchGridIncrements();
}
void OdDbAbstractViewportDataForDbViewport::assignGridSpacing(OdRxObject* obj, const OdGeFlatVector& value) const {
  vp(obj)->setGridIncrementsValue(value);
}
bool OdDbAbstractViewportDataForDbViewport::gridLimitedToDrawingLimits(const OdRxObject* obj) const {
  return vp(obj)->gridBoundToLimitsFlag();
}
void OdDbAbstractViewportDataForDbViewport::limitGridToDrawingLimits(OdRxObject* obj, bool value) const {
  vp(obj)->setGridBoundToLimits(value);
}
bool OdDbAbstractViewportDataForDbViewport::gridIsAdaptive(const OdRxObject* obj) const {
  return vp(obj)->adaptiveGridFlag();
}
void OdDbAbstractViewportDataForDbViewport::makeGridAdaptive(OdRxObject* obj, bool value) const {
  vp(obj)->setAdaptiveGrid(value);
}
bool OdDbAbstractViewportDataForDbViewport::gridSubdivisionLimited(const OdRxObject* obj) const {
  return vp(obj)->gridSubdivisionRestrictedFlag();
}
void OdDbAbstractViewportDataForDbViewport::limitGridSubdivision(OdRxObject* obj, bool value) const {
  vp(obj)->setGridSubdivisionRestricted(value);
}
bool OdDbAbstractViewportDataForDbViewport::gridFollowsWorkplane(const OdRxObject* obj) const {
  return vp(obj)->gridFollowsWorkplaneFlag();
}
void OdDbAbstractViewportDataForDbViewport::makeGridFollowWorkplane(OdRxObject* obj, bool value) const {
  vp(obj)->setGridFollowsWorkplane(value);
}
OdUInt16 OdDbAbstractViewportDataForDbViewport::fetchGridMajorLines(const OdRxObject* obj) const {
  return static_cast<OdUInt16>(vp(obj)->fetchGridMajor());
}
void OdDbAbstractViewportDataForDbViewport::assignGridMajorLines(OdRxObject* obj, OdUInt16 value) const {
  vp(obj)->setGridMajorValue(static_cast<OdInt16>(value));
}
bool OdDbAbstractViewportDataForDbViewport::ucsIconShown(const OdRxObject* obj) const {
  return vp(obj)->ucsIconVisibleFlag();
}
void OdDbAbstractViewportDataForDbViewport::showUcsIcon(OdRxObject* obj, bool value) const {
  value ? vp(obj)->setUcsIconVisibleFlag() : vp(obj)->clearUcsIconVisibleFlag();
}
bool OdDbAbstractViewportDataForDbViewport::ucsIconAtUcsOrigin(const OdRxObject* obj) const {
  return vp(obj)->ucsIconAtOriginFlag();
}
void OdDbAbstractViewportDataForDbViewport::placeUcsIconAtUcsOrigin(OdRxObject* obj, bool value) const {
  value ? vp(obj)->setUcsIconAtOriginFlag() : vp(obj)->clearUcsIconAtOriginFlag();
}
bool OdDbAbstractViewportDataForDbViewport::snapEnabled(const OdRxObject* obj) const { return vp(obj)->snapFlag(); }
void OdDbAbstractViewportDataForDbViewport::enableSnap(OdRxObject* obj, bool value) const {
  value ? vp(obj)->setSnapFlag() : vp(obj)->clearSnapFlag();
}
bool OdDbAbstractViewportDataForDbViewport::snapIsIsometric(const OdRxObject* obj) const {
  return vp(obj)->isoSnapFlag();
}
void OdDbAbstractViewportDataForDbViewport::makeSnapIsometric(OdRxObject* obj, bool value) const {
  value ? vp(obj)->setIsoSnapFlag() : vp(obj)->clearIsoSnapFlag();
}
double OdDbAbstractViewportDataForDbViewport::fetchSnapAngle(const OdRxObject* obj) const {
  return vp(obj)->fetchSnapAngle();
}
void OdDbAbstractViewportDataForDbViewport::assignSnapAngle(OdRxObject* obj, double value) const {
  vp(obj)->setSnapAngleValue(value);
}
OdGeFlatPoint OdDbAbstractViewportDataForDbViewport::fetchSnapBase(const OdRxObject* obj) const {
  return vp(obj)->fetchSnapBase();
}
void OdDbAbstractViewportDataForDbViewport::assignSnapBase(OdRxObject* obj, const OdGeFlatPoint& value) const {
  vp(obj)->setSnapBaseValue(value);
}
OdGeFlatVector OdDbAbstractViewportDataForDbViewport::fetchSnapSpacing(const OdRxObject* obj) const {
  return vp(obj)->fetchSnapIncrements();
}
void OdDbAbstractViewportDataForDbViewport::assignSnapSpacing(OdRxObject* obj, const OdGeFlatVector& value) const {
  vp(obj)->setSnapIncrementsValue(value);
}
OdInt16 OdDbAbstractViewportDataForDbViewport::fetchIsoPlane(const OdRxObject* obj) const {
  return vp(obj)->fetchSnapIsoPair();
}
void OdDbAbstractViewportDataForDbViewport::assignIsoPlane(OdRxObject* obj, OdInt16 value) const {
  vp(obj)->setSnapIsoPairValue(value);
}
OdGsView* OdDbAbstractViewportDataForDbViewport::linkedGsView(const OdRxObject* obj) const {
  return vp(obj)->fetchGsView();
}
void OdDbAbstractViewportDataForDbViewport::linkGsView(OdRxObject* obj, OdGsView* view) const {
  vp(obj)->attachGsView(view);
}
