// The view extensions over the viewport and view table records.

#include "bridge/view/OdDbViewportDataImpl.h"
#include "bridge/view/OdViewCameraRules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "runtime/errors/OdError.h"

// Lets view code read and change viewport table records and view table records through the same
// interface as other view objects. The shared base handles what both kinds store, namely camera,
// field size, clipping, render mode and UCS, and the two derived classes add or replace what
// differs. The camera methods depend on each other: placeView splits a view into target, centre
// point and twist, and fetchViewTarget and fetchUpVector put it together again. A viewport record
// may answer UCS questions from its database, while a view record answers the overridden ones only
// when a UCS is associated with it.
ODRX_DEFINE_RTTI(OdDbAbstractViewportDataForAbstractViewTabRec, OdDbAbstractViewportData,
                 OD_T("OdDbAbstractViewportDataForAbstractViewTabRec"))
ODRX_DEFINE_RTTI(OdDbAbstractViewportDataForDbVpTabRec, OdDbAbstractViewportDataForAbstractViewTabRec,
                 OD_T("OdDbAbstractViewportDataForDbVpTabRec"))
ODRX_DEFINE_RTTI(OdDbAbstractViewportDataForDbViewTabRec, OdDbAbstractViewportDataForAbstractViewTabRec,
                 OD_T("OdDbAbstractViewportDataForDbViewTabRec"))

using odview::requireKind;
using odview::withinTolerance;

namespace {

// Accepts both record kinds, whereas the two helpers below each want one. A method of a derived
// class thus checks more narrowly than the base method it replaces.
OdDbAbstractViewTableRecordPtr rec(const OdRxObject* obj) { return requireKind<OdDbAbstractViewTableRecord>(obj); }
OdDbViewportTableRecordPtr vpr(const OdRxObject* obj) { return requireKind<OdDbViewportTableRecord>(obj); }
OdDbViewTableRecordPtr vwr(const OdRxObject* obj) { return requireKind<OdDbViewTableRecord>(obj); }

// Whether a viewport record keeps its own UCS rather than the database's.
bool recordOwnUcs(const OdDbViewportTableRecord* record) {
  // The second test also protects the callers: when this is false there is a database, so they can
  // read the drawing's UCS from it without testing for null.
  return record->isUcsSavedWithViewport() || !record->residentDatabase();
}

}  // namespace

// ---- Shared record base ------------------------------------------------------------------------

OdGePoint3d OdDbAbstractViewportDataForAbstractViewTabRec::fetchViewTarget(const OdRxObject* obj) const {
  OdDbAbstractViewTableRecordPtr r = rec(obj);
  const OdGeFlatPoint centre = r->fetchCenterPoint();
  // With the centre point at the origin the stored target is already the point looked at.
  // Otherwise the centre is an offset in the view plane, and the up vector and direction are
  // needed to work it into the target.
  if (withinTolerance(centre.x) && withinTolerance(centre.y)) return r->fetchTarget();
  return odview::effectiveTarget(r->fetchTarget(), centre, fetchUpVector(obj), fetchViewDirection(obj));
}
OdGeVector3d OdDbAbstractViewportDataForAbstractViewTabRec::fetchViewDirection(const OdRxObject* obj) const {
  const OdGeVector3d d = rec(obj)->fetchViewDirection();
  // A record with a zero direction is treated as looking along the Z axis, so the up vector is
  // never computed from a zero vector. The comparison is exact: a tiny direction that is not zero
  // is returned as it is.
  return d.x == 0.0 && d.y == 0.0 && d.z == 0.0 ? OdGeVector3d(0.0, 0.0, 1.0) : d;
}
OdGeVector3d OdDbAbstractViewportDataForAbstractViewTabRec::fetchUpVector(const OdRxObject* obj) const {
  // The record stores a twist angle and no up vector, so up is rebuilt from it. Going through
  // fetchViewDirection rather than the stored direction brings in the replacement for a zero one.
  return odview::upVectorFor(fetchViewDirection(obj), rec(obj)->fetchViewTwist());
}
double OdDbAbstractViewportDataForAbstractViewTabRec::fetchFieldWidth(const OdRxObject* obj) const {
  return rec(obj)->fetchWidth();
}
double OdDbAbstractViewportDataForAbstractViewTabRec::fetchFieldHeight(const OdRxObject* obj) const {
  return rec(obj)->fetchHeight();
}
bool OdDbAbstractViewportDataForAbstractViewTabRec::usesPerspectiveProjection(const OdRxObject* obj) const {
  return rec(obj)->isPerspectiveOn();
}
OdGeFlatVector OdDbAbstractViewportDataForAbstractViewTabRec::fetchViewOffset(const OdRxObject* obj) const {
  const OdGeFlatPoint c = rec(obj)->fetchCenterPoint();
  // The centre point doubles as the view offset. fetchViewTarget already accounts for it, so a
  // caller must not add this offset to that target again.
  return OdGeFlatVector(c.x, c.y);
}
double OdDbAbstractViewportDataForAbstractViewTabRec::fetchViewTwist(const OdRxObject* obj) const {
  return rec(obj)->fetchViewTwist();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::applyViewFrom(OdRxObject* dest, const OdRxObject* source) const {
  // Checks the destination before anything is transferred; the pointer itself is not needed.
  rec(dest);
  odview::transferView(*this, dest, source, true);
}

void OdDbAbstractViewportDataForAbstractViewTabRec::placeView(OdRxObject* obj, const OdGePoint3d& target,
                                                              const OdGeVector3d& direction, const OdGeVector3d& up,
                                                              double fieldWidth, double fieldHeight, bool perspective,
                                                              const OdGeFlatVector& offset) const {
  // Takes the view as target, direction, up and offset and stores it as the record keeps it. The
  // target must be the point really looked at, as fetchViewTarget returns it, not the record's
  // stored target.
  OdDbAbstractViewTableRecordPtr r = rec(obj);
  r->setViewDirectionValue(direction);
  // The view's horizontal axis: up (0,1,0) and direction (0,0,1) give (1,0,0). It serves both the
  // offset below and the twist at the end.
  OdGeVector3d xAxis = up.crossProduct(direction);
  // A negligible offset is stored as an exact zero centre, so that fetchViewTarget later returns
  // the target unchanged.
  if (withinTolerance(offset.x) && withinTolerance(offset.y)) {
    r->setTargetValue(target);
    r->setCenterPointValue(OdGeFlatPoint(0.0, 0.0));
  } else {
    // The cross product has unit length only for perpendicular unit vectors, and the offset is a
    // distance along this axis. The up vector is used as given, so it should have unit length
    // already.
    xAxis.makeUnitLength();
    // The target is moved back by the offset that the centre point then holds, so the view as a
    // whole stays in place. With the axes above, target (10,5,0) and offset (2,1) are stored as
    // target (8,4,0) and centre (2,1).
    r->setTargetValue(target - xAxis * offset.x - up * offset.y);
    r->setCenterPointValue(OdGeFlatPoint(offset.x, offset.y));
  }
  if (!withinTolerance(fieldWidth) && !withinTolerance(fieldHeight)) {
    r->setHeightValue(fieldHeight);
    r->setWidthValue(fieldWidth);
  } else {
    // When a size is missing, the record's present proportions supply it. Both old values are read
    // before either is overwritten, and neither may be zero, since one of them becomes a divisor.
    const double w = r->fetchWidth(), h = r->fetchHeight();
    if (withinTolerance(w) || withinTolerance(h)) throw OdError(eInvalidInput);
    if (!withinTolerance(fieldWidth)) {
      // A record 200 wide and 100 high that is given only the width 50 gets the height 50 * 100 /
      // 200 = 25.
      r->setHeightValue(fieldWidth * h / w);
      r->setWidthValue(fieldWidth);
    } else if (!withinTolerance(fieldHeight)) {
      r->setHeightValue(fieldHeight);
      // The same record given only the height 50 gets the width 50 * 200 / 100 = 100.
      r->setWidthValue(fieldHeight * w / h);
    } else {
      // With neither size given there is nothing to scale the proportions by.
      throw OdError(eInvalidInput);
    }
  }
  r->setPerspectiveOn(perspective);
  // Up is kept only as this angle. When up is parallel to the direction the axis vanishes, and it
  // is passed on as it is because a zero vector cannot be normalized.
  r->setViewTwistValue(odview::twistFor(xAxis.isNegligible() ? xAxis : xAxis.normal(), direction));
}

void OdDbAbstractViewportDataForAbstractViewTabRec::assignLensLength(OdRxObject* obj, double lensLength) const {
  rec(obj)->setLensLengthValue(lensLength);
}
double OdDbAbstractViewportDataForAbstractViewTabRec::fetchLensLength(const OdRxObject* obj) const {
  return rec(obj)->fetchLensLength();
}
bool OdDbAbstractViewportDataForAbstractViewTabRec::frontClippingEnabled(const OdRxObject* obj) const {
  return rec(obj)->isFrontClipOn();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::enableFrontClipping(OdRxObject* obj, bool on) const {
  rec(obj)->setFrontClipOn(on);
}
bool OdDbAbstractViewportDataForAbstractViewTabRec::backClippingEnabled(const OdRxObject* obj) const {
  return rec(obj)->isBackClipOn();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::enableBackClipping(OdRxObject* obj, bool on) const {
  rec(obj)->setBackClipOn(on);
}
bool OdDbAbstractViewportDataForAbstractViewTabRec::frontClipAtEyeEnabled(const OdRxObject* obj) const {
  return rec(obj)->isFrontClipAtEye();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::enableFrontClipAtEye(OdRxObject* obj, bool on) const {
  rec(obj)->setFrontClipAtEye(on);
}
double OdDbAbstractViewportDataForAbstractViewTabRec::fetchFrontClipDistance(const OdRxObject* obj) const {
  return rec(obj)->fetchFrontClipDistance();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::assignFrontClipDistance(OdRxObject* obj, double distance) const {
  rec(obj)->setFrontClipDistanceValue(distance);
}
double OdDbAbstractViewportDataForAbstractViewTabRec::fetchBackClipDistance(const OdRxObject* obj) const {
  return rec(obj)->fetchBackClipDistance();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::assignBackClipDistance(OdRxObject* obj, double distance) const {
  rec(obj)->setBackClipDistanceValue(distance);
}
void OdDbAbstractViewportDataForAbstractViewTabRec::assignRenderMode(OdRxObject* obj, int mode) const {
  // Modes outside 0 to 6 become 0. The test comes before the narrowing to eight bits, which would
  // otherwise turn 257 into the valid-looking mode 1.
  rec(obj)->setRenderModeValue(static_cast<OdUInt8>(mode >= 0 && mode <= 6 ? mode : 0));
}
int OdDbAbstractViewportDataForAbstractViewTabRec::fetchRenderMode(const OdRxObject* obj) const {
  return rec(obj)->fetchRenderMode();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::assignVisualStyleId(OdRxObject* obj, const OdDbObjectId& id) const {
  rec(obj)->setVisualStyleId(id);
}
OdDbObjectId OdDbAbstractViewportDataForAbstractViewTabRec::fetchVisualStyleId(const OdRxObject* obj) const {
  return rec(obj)->fetchVisualStyleId();
}
// Adds nothing for a record and does not clear the array, so entries the caller already had
// remain. The setter below likewise ignores its list.
void OdDbAbstractViewportDataForAbstractViewTabRec::collectFrozenLayers(const OdRxObject* obj,
                                                                        OdArray<OdDbObjectId>&) const {
  rec(obj);
}
void OdDbAbstractViewportDataForAbstractViewTabRec::assignFrozenLayers(OdRxObject* obj,
                                                                       const OdArray<OdDbObjectId>&) const {
  rec(obj);
}
// True for records in general; the view record replaces this with a question to the record itself.
bool OdDbAbstractViewportDataForAbstractViewTabRec::carriesUcs(const OdRxObject* obj) const {
  rec(obj);
  return true;
}
int OdDbAbstractViewportDataForAbstractViewTabRec::orthoUcsKind(const OdRxObject* obj, OdDbDatabase* database) const {
  int kind = 0;
  // 0 stands for a UCS that is not orthographic, so a caller needs no separate flag. The kind is
  // used only when the record says yes.
  return rec(obj)->isUcsOrthographic(kind, database) ? kind : 0;
}
void OdDbAbstractViewportDataForAbstractViewTabRec::assignUcsAxes(OdRxObject* obj, const OdGePoint3d& origin,
                                                                  const OdGeVector3d& xAxis,
                                                                  const OdGeVector3d& yAxis) const {
  rec(obj)->setUcsAxes(origin, xAxis, yAxis);
}
bool OdDbAbstractViewportDataForAbstractViewTabRec::assignNamedUcs(OdRxObject* obj, const OdDbObjectId& ucsId) const {
  rec(obj)->setUcsByRecord(ucsId);
  // The result says that this kind of object takes a named UCS; trouble while setting it is not
  // reported through it. assignOrthoUcs below answers the same way.
  return true;
}
bool OdDbAbstractViewportDataForAbstractViewTabRec::assignOrthoUcs(OdRxObject* obj, int kind,
                                                                   OdDbDatabase* database) const {
  rec(obj)->setUcsOrthographic(kind, database);
  return true;
}
OdDbObjectId OdDbAbstractViewportDataForAbstractViewTabRec::fetchNamedUcsId(const OdRxObject* obj) const {
  return rec(obj)->fetchNamedUcsId();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin,
                                                                 OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  rec(obj)->fetchUcs(origin, xAxis, yAxis);
}
double OdDbAbstractViewportDataForAbstractViewTabRec::fetchViewElevation(const OdRxObject* obj) const {
  return rec(obj)->fetchElevation();
}
void OdDbAbstractViewportDataForAbstractViewTabRec::assignViewElevation(OdRxObject* obj, double elevation) const {
  rec(obj)->setElevationValue(elevation);
}
bool OdDbAbstractViewportDataForAbstractViewTabRec::computeExtentsWithViewports(const OdRxObject* obj,
                                                                                OdGeBoundBlock3d& box) const {
  // There are no sibling viewports to add for a record, so this equals the plain extents. The call
  // is virtual: a viewport record gets measured, while a view record gives false.
  return computeViewExtents(obj, box);
}

// ---- Viewport record -----------------------------------------------------------------------------

OdGeFlatPoint OdDbAbstractViewportDataForDbVpTabRec::deviceAreaLowerLeft(const OdRxObject* obj) const {
  return vpr(obj)->fetchLowerLeftCorner();
}
OdGeFlatPoint OdDbAbstractViewportDataForDbVpTabRec::deviceAreaUpperRight(const OdRxObject* obj) const {
  return vpr(obj)->fetchUpperRightCorner();
}
void OdDbAbstractViewportDataForDbVpTabRec::assignDeviceArea(OdRxObject* obj, const OdGeFlatPoint& lowerLeft,
                                                             const OdGeFlatPoint& upperRight) const {
  OdDbViewportTableRecordPtr r = vpr(obj);
  r->setLowerLeftCorner(lowerLeft);
  r->setUpperRightCorner(upperRight);
}
OdDbObjectPtr OdDbAbstractViewportDataForDbVpTabRec::fetchPlotSettingsObject(const OdRxObject* obj,
                                                                             int openMode) const {
  OdDbViewportTableRecordPtr r = vpr(obj);
  OdDbDatabase* db = r->residentDatabase();
  // The layout is found through the drawing, so a record outside a database has no plot settings
  // to return and the call fails.
  if (!db) throw OdError(eNoDatabase);
  // A viewport record has no layout of its own here; it uses the one of the model space block. The
  // block is only passed through, so it is opened for reading whatever mode the caller asked for.
  OdDbBlockTableRecordPtr model(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
  // The caller's mode applies to the layout alone, which is the object that may be changed.
  return model->layoutId().fetchObjectOrThrow(static_cast<OdDb::OpenMode>(openMode));
}
OdDbObjectId OdDbAbstractViewportDataForDbVpTabRec::fetchNamedUcsId(const OdRxObject* obj) const {
  OdDbViewportTableRecordPtr r = vpr(obj);
  // The named UCS, the axes and the elevation must all choose their source with recordOwnUcs;
  // otherwise a caller could combine the record's axes with the drawing's elevation.
  return recordOwnUcs(r.get()) ? r->fetchNamedUcsId() : r->residentDatabase()->getUCSNAME();
}
void OdDbAbstractViewportDataForDbVpTabRec::fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin,
                                                         OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  OdDbViewportTableRecordPtr r = vpr(obj);
  if (recordOwnUcs(r.get())) {
    r->fetchUcs(origin, xAxis, yAxis);
    return;
  }
  // The record follows the drawing's current UCS. The base class setters still write to the
  // record, so axes set there are not what this returns until the UCS is saved with the viewport.
  OdDbDatabase* db = r->residentDatabase();
  origin = db->getUCSORG();
  xAxis = db->getUCSXDIR();
  yAxis = db->getUCSYDIR();
}
double OdDbAbstractViewportDataForDbVpTabRec::fetchViewElevation(const OdRxObject* obj) const {
  OdDbViewportTableRecordPtr r = vpr(obj);
  return recordOwnUcs(r.get()) ? r->fetchElevation() : r->residentDatabase()->getELEVATION();
}

bool OdDbAbstractViewportDataForDbVpTabRec::ucsStoredWithView(const OdRxObject* obj) const {
  // The raw flag, which is narrower than recordOwnUcs: a record without a database uses its own
  // UCS even when this is false.
  return vpr(obj)->isUcsSavedWithViewport();
}
void OdDbAbstractViewportDataForDbVpTabRec::assignUcsStoredWithView(OdRxObject* obj, bool value) const {
  vpr(obj)->setUcsSavedWithViewport(value);
}
bool OdDbAbstractViewportDataForDbVpTabRec::ucsFollowEnabled(const OdRxObject* obj) const {
  return vpr(obj)->isUcsFollowOn();
}
void OdDbAbstractViewportDataForDbVpTabRec::enableUcsFollow(OdRxObject* obj, bool value) const {
  vpr(obj)->setUcsFollowOn(value);
}
OdUInt16 OdDbAbstractViewportDataForDbVpTabRec::fetchCircleSides(const OdRxObject* obj) const {
  return static_cast<OdUInt16>(vpr(obj)->fetchCircleZoomPercent());
}
void OdDbAbstractViewportDataForDbVpTabRec::assignCircleSides(OdRxObject* obj, OdUInt16 value) const {
  // The interface is unsigned and the record takes a signed 16-bit number. Values up to 32767 pass
  // unchanged, while 40000 would reach the record as -25536. The grid major lines below are
  // converted in the same way.
  vpr(obj)->setCircleZoomPercent(static_cast<OdInt16>(value));
}
bool OdDbAbstractViewportDataForDbVpTabRec::gridEnabled(const OdRxObject* obj) const { return vpr(obj)->isGridOn(); }
void OdDbAbstractViewportDataForDbVpTabRec::enableGrid(OdRxObject* obj, bool value) const {
  vpr(obj)->setGridOn(value);
}
OdGeFlatVector OdDbAbstractViewportDataForDbVpTabRec::fetchGridSpacing(const OdRxObject* obj) const {
  const OdGeFlatPoint p = vpr(obj)->fetchGridSpacing();
  // The record keeps spacings as points and the interface uses vectors, so the two components are
  // copied across; the snap spacing does the same.
  return OdGeFlatVector(p.x, p.y);
}
void OdDbAbstractViewportDataForDbVpTabRec::assignGridSpacing(OdRxObject* obj, const OdGeFlatVector& value) const {
  vpr(obj)->setGridSpacing(OdGeFlatPoint(value.x, value.y));
}
bool OdDbAbstractViewportDataForDbVpTabRec::gridLimitedToDrawingLimits(const OdRxObject* obj) const {
  // The limit is on while bit 0 is clear, so the sense is inverted against the stored bit. Display
  // flags of 0 mean limited to the drawing limits, not adaptive, subdivision limited and not
  // following the workplane.
  return vpr(obj)->isGridDisplayBit0Clear();
}
void OdDbAbstractViewportDataForDbVpTabRec::limitGridToDrawingLimits(OdRxObject* obj, bool value) const {
  vpr(obj)->setGridDisplayBit0Clear(value);
}
bool OdDbAbstractViewportDataForDbVpTabRec::gridIsAdaptive(const OdRxObject* obj) const {
  // Here a set bit means yes, unlike the bits on either side of it; flags of 2 turn this on and
  // leave the other three answers as they are for 0.
  return vpr(obj)->isGridDisplayBit1Set();
}
void OdDbAbstractViewportDataForDbVpTabRec::makeGridAdaptive(OdRxObject* obj, bool value) const {
  vpr(obj)->setGridDisplayBit1Set(value);
}
bool OdDbAbstractViewportDataForDbVpTabRec::gridSubdivisionLimited(const OdRxObject* obj) const {
  // Inverted like bit 0: setting bit 2 lifts the limit on subdivision.
  return vpr(obj)->isGridDisplayBit2Clear();
}
void OdDbAbstractViewportDataForDbVpTabRec::limitGridSubdivision(OdRxObject* obj, bool value) const {
  vpr(obj)->setGridDisplayBit2Clear(value);
}
bool OdDbAbstractViewportDataForDbVpTabRec::gridFollowsWorkplane(const OdRxObject* obj) const {
  return vpr(obj)->isGridDisplayBit3Set();
}
void OdDbAbstractViewportDataForDbVpTabRec::makeGridFollowWorkplane(OdRxObject* obj, bool value) const {
  vpr(obj)->setGridDisplayBit3Set(value);
}
OdUInt16 OdDbAbstractViewportDataForDbVpTabRec::fetchGridMajorLines(const OdRxObject* obj) const {
  return static_cast<OdUInt16>(vpr(obj)->fetchGridMajor());
}
void OdDbAbstractViewportDataForDbVpTabRec::assignGridMajorLines(OdRxObject* obj, OdUInt16 value) const {
  vpr(obj)->setGridMajor(static_cast<OdInt16>(value));
}
bool OdDbAbstractViewportDataForDbVpTabRec::ucsIconShown(const OdRxObject* obj) const {
  return vpr(obj)->isUcsIconOn();
}
void OdDbAbstractViewportDataForDbVpTabRec::showUcsIcon(OdRxObject* obj, bool value) const {
  vpr(obj)->setUcsIconOn(value);
}
bool OdDbAbstractViewportDataForDbVpTabRec::ucsIconAtUcsOrigin(const OdRxObject* obj) const {
  return vpr(obj)->isUcsIconAtOrigin();
}
void OdDbAbstractViewportDataForDbVpTabRec::placeUcsIconAtUcsOrigin(OdRxObject* obj, bool value) const {
  vpr(obj)->setUcsIconAtOrigin(value);
}
bool OdDbAbstractViewportDataForDbVpTabRec::snapEnabled(const OdRxObject* obj) const { return vpr(obj)->isSnapOn(); }
void OdDbAbstractViewportDataForDbVpTabRec::enableSnap(OdRxObject* obj, bool value) const {
  vpr(obj)->setSnapOn(value);
}
bool OdDbAbstractViewportDataForDbVpTabRec::snapIsIsometric(const OdRxObject* obj) const {
  // The record's snap style serves directly as the yes or no answer, true meaning isometric.
  return vpr(obj)->fetchSnapStyle();
}
void OdDbAbstractViewportDataForDbVpTabRec::makeSnapIsometric(OdRxObject* obj, bool value) const {
  vpr(obj)->setSnapStyle(value);
}
double OdDbAbstractViewportDataForDbVpTabRec::fetchSnapAngle(const OdRxObject* obj) const {
  return vpr(obj)->fetchSnapAngle();
}
void OdDbAbstractViewportDataForDbVpTabRec::assignSnapAngle(OdRxObject* obj, double value) const {
  vpr(obj)->setSnapAngle(value);
}
OdGeFlatPoint OdDbAbstractViewportDataForDbVpTabRec::fetchSnapBase(const OdRxObject* obj) const {
  return vpr(obj)->fetchSnapBase();
}
void OdDbAbstractViewportDataForDbVpTabRec::assignSnapBase(OdRxObject* obj, const OdGeFlatPoint& value) const {
  vpr(obj)->setSnapBase(value);
}
OdGeFlatVector OdDbAbstractViewportDataForDbVpTabRec::fetchSnapSpacing(const OdRxObject* obj) const {
  const OdGeFlatPoint p = vpr(obj)->fetchSnapSpacing();
  return OdGeFlatVector(p.x, p.y);
}
void OdDbAbstractViewportDataForDbVpTabRec::assignSnapSpacing(OdRxObject* obj, const OdGeFlatVector& value) const {
  vpr(obj)->setSnapSpacing(OdGeFlatPoint(value.x, value.y));
}
OdInt16 OdDbAbstractViewportDataForDbVpTabRec::fetchIsoPlane(const OdRxObject* obj) const {
  return vpr(obj)->fetchSnapIsoPair();
}
void OdDbAbstractViewportDataForDbVpTabRec::assignIsoPlane(OdRxObject* obj, OdInt16 value) const {
  // The number is handed over without a range check, so the caller has to pass a valid one.
  vpr(obj)->setSnapIsoPair(value);
}
OdGsView* OdDbAbstractViewportDataForDbVpTabRec::linkedGsView(const OdRxObject* obj) const {
  // The cast makes no check at run time. It relies on linkGsView, which accepts nothing but an
  // OdGsView pointer.
  return static_cast<OdGsView*>(vpr(obj)->fetchGsViewPointer());
}
void OdDbAbstractViewportDataForDbVpTabRec::linkGsView(OdRxObject* obj, OdGsView* view) const {
  vpr(obj)->setGsViewPointer(view);
}

// ---- View record ----------------------------------------------------------------------------------

OdGeFlatPoint OdDbAbstractViewportDataForDbViewTabRec::deviceAreaLowerLeft(const OdRxObject* obj) const {
  // A view record has no place on the device, so it reports the whole unit square, from (0,0) to
  // (1,1), and assignDeviceArea ignores the corners it is given.
  vwr(obj);
  return OdGeFlatPoint(0.0, 0.0);
}
OdGeFlatPoint OdDbAbstractViewportDataForDbViewTabRec::deviceAreaUpperRight(const OdRxObject* obj) const {
  vwr(obj);
  return OdGeFlatPoint(1.0, 1.0);
}
void OdDbAbstractViewportDataForDbViewTabRec::assignDeviceArea(OdRxObject* obj, const OdGeFlatPoint&,
                                                               const OdGeFlatPoint&) const {
  vwr(obj);
}
bool OdDbAbstractViewportDataForDbViewTabRec::carriesUcs(const OdRxObject* obj) const {
  return vwr(obj)->isUcsAssociated();
}
int OdDbAbstractViewportDataForDbViewTabRec::orthoUcsKind(const OdRxObject* obj, OdDbDatabase* database) const {
  // Without an associated UCS the answer is 0, the same as for one that is not orthographic;
  // carriesUcs tells the two apart.
  if (!vwr(obj)->isUcsAssociated()) return 0;
  return OdDbAbstractViewportDataForAbstractViewTabRec::orthoUcsKind(obj, database);
}
OdDbObjectId OdDbAbstractViewportDataForDbViewTabRec::fetchNamedUcsId(const OdRxObject* obj) const {
  OdDbViewTableRecordPtr r = vwr(obj);
  // A null id can mean that no UCS is associated, so it does not by itself show that the axes can
  // be read.
  return r->isUcsAssociated() ? r->fetchNamedUcsId() : OdDbObjectId();
}
void OdDbAbstractViewportDataForDbViewTabRec::fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin,
                                                           OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  OdDbViewTableRecordPtr r = vwr(obj);
  // There are no axes to hand out and no return value to say so, hence the exception, with the
  // three outputs untouched. Ask carriesUcs first.
  if (!r->isUcsAssociated()) throw OdError(eBadUCS);
  r->fetchUcs(origin, xAxis, yAxis);
}
bool OdDbAbstractViewportDataForDbViewTabRec::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d&) const {
  vwr(obj);
  // The box is left as it was, so the caller must test the result before using it.
  return false;
}
OdDbObjectPtr OdDbAbstractViewportDataForDbViewTabRec::fetchPlotSettingsObject(const OdRxObject* obj, int) const {
  vwr(obj);
  // A null pointer rather than an exception, unlike a viewport record without a database; callers
  // must test for it.
  return OdDbObjectPtr();
}
bool OdDbAbstractViewportDataForDbViewTabRec::ucsStoredWithView(const OdRxObject* obj) const {
  // The same flag that carriesUcs reads: for a view record, having a UCS and storing it with the
  // view are one thing.
  return vwr(obj)->isUcsAssociated();
}
void OdDbAbstractViewportDataForDbViewTabRec::assignUcsStoredWithView(OdRxObject* obj, bool value) const {
  OdDbViewTableRecordPtr r = vwr(obj);
  // Only false has an effect, and it removes the association. True brings no axes with it and
  // leaves the record unchanged, so ucsStoredWithView may still answer false afterwards.
  if (!value) r->disassociateUcs();
}
