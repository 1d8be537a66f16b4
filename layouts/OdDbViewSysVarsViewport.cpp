// The variables that live in the current viewport: the active viewport table record in model space,
// the current viewport entity of a paper layout. One adapter reads and writes either kind.

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutSupport.h"
#include "gs/OdGsView.h"
#include "layouts/OdDbViewSysVars.h"
#include "layouts/OdDbViewSysVarsImpl.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"

namespace {

// One reader for the whole program, shared by all databases. While it is null, shownView answers
// from the viewport object itself.
OdDbViewSourceReader g_viewSourceReader = nullptr;

}  // namespace

// Returns the reader that was installed before, so a caller can put it back afterwards. Passing
// null returns to the viewport's own values.
OdDbViewSourceReader setViewSourceReader(OdDbViewSourceReader reader) {
  const OdDbViewSourceReader previous = g_viewSourceReader;
  g_viewSourceReader = reader;
  return previous;
}

namespace viewsysvar {

namespace {

// One opened viewport object, of either kind.
class CurrentViewport {
 public:
  // Sorts the object into one of two kinds. After construction exactly one of m_record and
  // m_viewport is set, and the accessors rely on that: they test m_record and otherwise use
  // m_viewport without a further check.
  explicit CurrentViewport(const OdDbObjectPtr& object) : m_object(object) {
    // The raw pointers are plain views of the object; the reference in m_object keeps it open and
    // alive as long as this adapter exists.
    m_record = OdDbViewportTableRecord::tryCast(object.get()).get();
    if (!m_record) m_viewport = OdDbViewportPtr::cast(object).get();
    // A null object also ends here, with a null class in the error, so the rest of the class never
    // sees an empty object.
    if (!m_record && !m_viewport)
      throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->classDescriptor(), OdDbViewport::desc());
  }

  OdDbViewportTableRecord* record() const { return m_record; }
  OdDbViewport* viewport() const { return m_viewport; }
  OdDbObject* object() const { return m_object.get(); }

  // The viewport entity's view data without an accessor of its own.
  const OdDbViewportImpl* viewData() const {
    // Reading the data object directly goes past the accessors, so the check that the object is
    // open for reading has to be made here. Valid only when m_viewport is set.
    m_viewport->requireReadable();
    return OdDbViewportImpl::getImpl(m_viewport);
  }

  double backClip() const { return m_record ? m_record->fetchBackClipDistance() : m_viewport->fetchBackClipDistance(); }
  double frontClip() const {
    return m_record ? m_record->fetchFrontClipDistance() : m_viewport->fetchFrontClipDistance();
  }
  // The entity's elevation, view height and twist are taken from its data object; the table record
  // has accessors for all three.
  double elevation() const { return m_record ? m_record->fetchElevation() : viewData()->m_elevation; }
  bool grid() const { return m_record ? m_record->isGridOn() : m_viewport->gridFlag(); }
  OdGeFlatPoint gridIncrements() const {
    if (m_record) return m_record->fetchGridSpacing();
    // The entity gives its increments as a vector and the record as a point; both leave here as a
    // point, so callers need not know the kind.
    const OdGeFlatVector v = m_viewport->fetchGridIncrements();
    return OdGeFlatPoint(v.x, v.y);
  }
  OdInt16 gridMajor() const { return m_record ? m_record->fetchGridMajor() : m_viewport->fetchGridMajor(); }
  bool gridBoundToLimits() const {
    // The record keeps this setting inverted: a clear bit 0 means the grid is bound to the limits.
    // The adapter gives the same meaning for both kinds, so callers never deal with the inversion.
    return m_record ? m_record->isGridDisplayBit0Clear() : m_viewport->gridBoundToLimitsFlag();
  }
  bool adaptiveGrid() const { return m_record ? m_record->isGridDisplayBit1Set() : m_viewport->adaptiveGridFlag(); }
  bool gridSubdivisionRestricted() const {
    // Inverted in the record as well: a clear bit 2 means the subdivision is restricted. Bits 1
    // and 3 are stored directly.
    return m_record ? m_record->isGridDisplayBit2Clear() : m_viewport->gridSubdivisionRestrictedFlag();
  }
  bool gridFollowsWorkplane() const {
    return m_record ? m_record->isGridDisplayBit3Set() : m_viewport->gridFollowsWorkplaneFlag();
  }
  double snapAngle() const { return m_record ? m_record->fetchSnapAngle() : m_viewport->fetchSnapAngle(); }
  OdGeFlatPoint snapBase() const { return m_record ? m_record->fetchSnapBase() : m_viewport->fetchSnapBase(); }
  OdInt16 snapIsoPair() const { return m_record ? m_record->fetchSnapIsoPair() : m_viewport->fetchSnapIsoPair(); }
  bool snap() const { return m_record ? m_record->isSnapOn() : m_viewport->snapFlag(); }
  bool isoSnap() const { return m_record ? m_record->fetchSnapStyle() : m_viewport->isoSnapFlag(); }
  OdGeFlatPoint snapIncrements() const {
    if (m_record) return m_record->fetchSnapSpacing();
    // Repacked from vector to point for the same reason as the grid increments.
    const OdGeFlatVector v = m_viewport->fetchSnapIncrements();
    return OdGeFlatPoint(v.x, v.y);
  }
  bool ucsPerViewport() const {
    return m_record ? m_record->isUcsSavedWithViewport() : m_viewport->ucsPerViewportFlag();
  }
  bool ucsFollow() const { return m_record ? m_record->isUcsFollowOn() : m_viewport->ucsFollowFlag(); }
  bool ucsIconVisible() const { return m_record ? m_record->isUcsIconOn() : m_viewport->ucsIconVisibleFlag(); }
  bool ucsIconAtOrigin() const { return m_record ? m_record->isUcsIconAtOrigin() : m_viewport->ucsIconAtOriginFlag(); }
  bool perspective() const { return m_record ? m_record->isPerspectiveOn() : m_viewport->perspectiveFlag(); }
  bool frontClipOn() const { return m_record ? m_record->isFrontClipOn() : m_viewport->frontClipFlag(); }
  bool backClipOn() const { return m_record ? m_record->isBackClipOn() : m_viewport->backClipFlag(); }
  bool frontClipAtEye() const { return m_record ? m_record->isFrontClipAtEye() : m_viewport->frontClipAtEyeFlag(); }
  double fieldHeight() const { return m_record ? m_record->fetchHeight() : viewData()->m_height; }
  double viewTwist() const { return m_record ? m_record->fetchViewTwist() : viewData()->m_twist; }
  double lensLength() const { return m_record ? m_record->fetchLensLength() : m_viewport->fetchLensLength(); }
  OdGeVector3d viewDirection() const {
    return m_record ? m_record->fetchViewDirection() : m_viewport->fetchViewDirection();
  }
  OdGePoint3d target() const { return m_record ? m_record->fetchTarget() : m_viewport->fetchViewTarget(); }
  // Fills all three parts together, so origin and axes belong to the same UCS.
  void ucs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
    if (m_record)
      m_record->fetchUcs(origin, xAxis, yAxis);
    else
      m_viewport->fetchUcs(origin, xAxis, yAxis);
  }
  // The graphics view a device linked to the viewport, else the viewport object.
  const OdRxObject* viewSource() const {
    // Both branches are brought to the common base type, as the conditional needs one type for its
    // two results.
    const OdRxObject* view =
        m_record ? static_cast<const OdRxObject*>(static_cast<OdGsView*>(m_record->fetchGsViewPointer()))
                 : static_cast<const OdRxObject*>(m_viewport->fetchGsView());
    // Never null: without a linked view the viewport object stands in, and the constructor has
    // refused a null object.
    return view ? view : m_object.get();
  }
  // Collects what the view displays. With a reader installed, every value comes from it, including
  // those it leaves at their defaults; without one, all come from the viewport. The two sources
  // are not mixed.
  OdDbViewSourceValues shownView() const {
    OdDbViewSourceValues values;
    const OdRxObject* source = viewSource();
    if (g_viewSourceReader) {
      // The view is the device's: it stays alive while it is read.
      OdRxObjectPtr held(source);
      g_viewSourceReader(source, values);
      return values;
    }
    // The viewport's target serves as the position; readViewctr needs only some point on the line
    // of sight.
    values.position = target();
    values.direction = viewDirection();
    values.fieldHeight = fieldHeight();
    values.twist = viewTwist();
    values.lensLength = lensLength();
    values.perspective = perspective();
    values.frontClip = frontClipOn();
    values.backClip = backClipOn();
    return values;
  }
  OdUInt8 renderMode() const { return m_record ? m_record->fetchRenderMode() : m_viewport->fetchRenderMode(); }
  OdDbObjectId visualStyleId() const {
    return m_record ? m_record->fetchVisualStyleId() : m_viewport->fetchVisualStyleId();
  }

  // Assignments (the object is open for write).
  void assignElevation(double value) {
    if (m_record)
      m_record->setElevationValue(value);
    else
      m_viewport->setUcsElevationValue(value);
  }
  // The entity switches its flags through a set and clear pair and the record takes a bool, hence
  // the three branches; the other flags of this shape work alike.
  void assignGrid(bool on) {
    if (m_record)
      m_record->setGridOn(on);
    else if (on)
      m_viewport->setGridFlag();
    else
      m_viewport->clearGridFlag();
  }
  // The entity wants a vector here, the reverse of the conversion in gridIncrements.
  void assignGridIncrements(double x, double y) {
    if (m_record)
      m_record->setGridSpacing(OdGeFlatPoint(x, y));
    else
      m_viewport->setGridIncrementsValue(OdGeFlatVector(x, y));
  }
  void assignGridMajor(OdInt16 value) {
    if (m_record)
      m_record->setGridMajor(value);
    else
      m_viewport->setGridMajorValue(value);
  }
  // Passing true clears bit 0 in the record, matching the inverted reading above.
  void assignGridBoundToLimits(bool on) {
    if (m_record)
      m_record->setGridDisplayBit0Clear(on);
    else
      m_viewport->setGridBoundToLimits(on);
  }
  void assignAdaptiveGrid(bool on) {
    if (m_record)
      m_record->setGridDisplayBit1Set(on);
    else
      m_viewport->setAdaptiveGrid(on);
  }
  // As with the limits, true means a cleared bit in the record.
  void assignGridSubdivisionRestricted(bool on) {
    if (m_record)
      m_record->setGridDisplayBit2Clear(on);
    else
      m_viewport->setGridSubdivisionRestricted(on);
  }
  void assignGridFollowsWorkplane(bool on) {
    if (m_record)
      m_record->setGridDisplayBit3Set(on);
    else
      m_viewport->setGridFollowsWorkplane(on);
  }
  void assignSnapAngle(double value) {
    if (m_record)
      m_record->setSnapAngle(value);
    else
      m_viewport->setSnapAngleValue(value);
  }
  void assignSnapBase(double x, double y) {
    if (m_record)
      m_record->setSnapBase(OdGeFlatPoint(x, y));
    else
      m_viewport->setSnapBaseValue(OdGeFlatPoint(x, y));
  }
  // Taken unsigned and stored signed: the 16 bits pass through unchanged, and no range is checked
  // here.
  void assignSnapIsoPair(OdUInt16 value) {
    if (m_record)
      m_record->setSnapIsoPair(OdInt16(value));
    else
      m_viewport->setSnapIsoPairValue(OdInt16(value));
  }
  void assignSnap(bool on) {
    if (m_record)
      m_record->setSnapOn(on);
    else if (on)
      m_viewport->setSnapFlag();
    else
      m_viewport->clearSnapFlag();
  }
  void assignIsoSnap(bool on) {
    if (m_record)
      m_record->setSnapStyle(on);
    else if (on)
      m_viewport->setIsoSnapFlag();
    else
      m_viewport->clearIsoSnapFlag();
  }
  void assignSnapIncrements(double x, double y) {
    if (m_record)
      m_record->setSnapSpacing(OdGeFlatPoint(x, y));
    else
      m_viewport->setSnapIncrementsValue(OdGeFlatVector(x, y));
  }
  void assignUcsPerViewport(bool on) {
    if (m_record)
      m_record->setUcsSavedWithViewport(on);
    else
      m_viewport->setUcsPerViewportValue(on);
  }
  void assignUcsFollow(bool on) {
    if (m_record)
      m_record->setUcsFollowOn(on);
    else if (on)
      m_viewport->setUcsFollowFlag();
    else
      m_viewport->clearUcsFollowFlag();
  }
  void assignUcsIconVisible(bool on) {
    if (m_record)
      m_record->setUcsIconOn(on);
    else if (on)
      m_viewport->setUcsIconVisibleFlag();
    else
      m_viewport->clearUcsIconVisibleFlag();
  }
  void assignUcsIconAtOrigin(bool on) {
    if (m_record)
      m_record->setUcsIconAtOrigin(on);
    else if (on)
      m_viewport->setUcsIconAtOriginFlag();
    else
      m_viewport->clearUcsIconAtOriginFlag();
  }
  void assignPerspective(bool on) {
    if (m_record)
      m_record->setPerspectiveOn(on);
    else if (on)
      m_viewport->setPerspectiveFlag();
    else
      m_viewport->clearPerspectiveFlag();
  }
  // The two kinds go through differently named setters; the entity's one is the checked variant.
  void assignRenderMode(OdUInt8 mode) {
    if (m_record)
      m_record->setRenderModeValue(mode);
    else
      m_viewport->setRenderModeChecked(mode);
  }
  void assignVisualStyleId(const OdDbObjectId& id) {
    if (m_record) {
      m_record->setVisualStyleId(id);
    } else {
      // The style id is written straight into the data object, so the check for write access has
      // to come first; the entity's own setters are bypassed here.
      m_viewport->requireWritable();
      OdDbViewportImpl::getImpl(m_viewport)->m_visualStyleId = id;
    }
  }

 private:
  // Owns the reference that the two pointers below depend on. Releasing it while they are in use
  // would leave them dangling.
  OdDbObjectPtr m_object;
  OdDbViewportTableRecord* m_record = nullptr;
  OdDbViewport* m_viewport = nullptr;
};

// Opens the current viewport for the length of one put step, raised to write; releasing it at
// the end of the step closes it, which finishes the write and its undo record.
class WritableViewport {
 public:
  // The viewport is found anew for each put step, so the step works on whichever viewport is
  // current at that moment.
  explicit WritableViewport(OdDbDatabase* database) : m_view(openActiveViewport(database)) {
    // An object that is already open for write is used as it is; only one opened for read is
    // raised.
    if (!m_view.object()->isOpenForWrite()) m_view.object()->upgradeToWrite();
  }
  // Allows the one-line form used below: the temporary lives until the end of the full expression,
  // so the assignment is finished before the viewport is released.
  CurrentViewport* operator->() { return &m_view; }

 private:
  CurrentViewport m_view;
};

// Flags are reported as 16-bit 0 or 1, not as a boolean buffer.
OdResBufPtr flagResult(bool on) { return int16Result(on ? 1 : 0); }

// The common frame of the getters: a null database gives a null buffer, otherwise the current
// viewport is opened, handed to the query and released on return. The query must not keep the
// reference it receives, since the adapter is a local.
template <typename F>
OdResBufPtr readCurrent(OdDbDatabase* database, F query) {
  if (!database) return OdResBufPtr();
  CurrentViewport view(openActiveViewport(database));
  return query(view);
}

// Returns a reference into the buffer; the callers copy the point before they open the viewport.
const OdGePoint3d& pointOf(const OdResBuf* value) {
  if (!value) throw OdError_InvalidResBuf();
  return value->pointValue();
}

// Builds the matrix that takes UCS coordinates to world coordinates. Callers that need world
// values in the UCS apply its inverse.
OdGeMatrix3d ucsMatrixOf(const CurrentViewport& view) {
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis;
  view.ucs(origin, xAxis, yAxis);
  OdGeMatrix3d matrix;
  // The viewport gives only two axes; the third is X cross Y, which makes the system right-handed.
  matrix.setFromAxes(origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
  return matrix;
}

// Where the line meets the plane through origin with the normal; false when they are parallel.
bool meetPlane(const OdGePoint3d& point, const OdGeVector3d& direction, const OdGePoint3d& origin,
               const OdGeVector3d& normal, OdGePoint3d& result) {
  // A vector of no length has no direction, so it is refused before the two normalisations below.
  if (direction.isNegligible() || normal.isNegligible()) return false;
  const OdGeVector3d unitDirection = direction.normal();
  const OdGeVector3d unitNormal = normal.normal();
  // Both vectors have unit length, so this is the cosine of the angle between them, and the limit
  // below does not depend on how long the given vectors were.
  const double along = unitDirection.dot(unitNormal);
  if (std::fabs(along) <= 1e-10) return false;
  // Signed distance along the line: from (0,0,10) in direction (0,0,1) to the plane Z = 0 it is
  // -10 / 1 = -10, which lands on (0,0,0). A negative value is valid, as the whole line counts and
  // not just the half in front.
  const double distance = (origin - point).dot(unitNormal) / along;
  result = point + unitDirection * distance;
  return true;
}

}  // namespace

// ---- Getters through the viewport data -------------------------------------------------------

OdResBufPtr readBackz(OdDbDatabase* db) {
  // The getters in this part answer from the viewport's own settings and do not involve the view
  // source.
  return readCurrent(db, [](CurrentViewport& v) { return realResult(v.backClip()); });
}
OdResBufPtr readFrontz(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return realResult(v.frontClip()); });
}
OdResBufPtr readElevation(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return realResult(v.elevation()); });
}
OdResBufPtr readGridmode(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flagResult(v.grid()); });
}
OdResBufPtr readGridunit(OdDbDatabase* db) {
  // X and Y spacing travel together as one flat point.
  return readCurrent(db, [](CurrentViewport& v) { return flatPointResult(v.gridIncrements()); });
}
OdResBufPtr readGridmajor(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return int16Result(v.gridMajor()); });
}
OdResBufPtr readGriddisplay(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) {
    // Bits 1 and 4 report the absence of a restriction, bits 2 and 8 the presence of a feature. A
    // grid bound to the limits, adaptive, with restricted subdivision and not following the
    // workplane gives 2; lifting the limits as well gives 3.
    OdInt16 bits = 0;
    if (!v.gridBoundToLimits()) bits |= 1;
    if (v.adaptiveGrid()) bits |= 2;
    if (!v.gridSubdivisionRestricted()) bits |= 4;
    if (v.gridFollowsWorkplane()) bits |= 8;
    return int16Result(bits);
  });
}
OdResBufPtr readSnapang(OdDbDatabase* db) {
  // The snap angle is returned with type code 5004 in place of the default real type.
  return readCurrent(db, [](CurrentViewport& v) { return realResult(v.snapAngle(), 5004); });
}
OdResBufPtr readSnapbase(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flatPointResult(v.snapBase()); });
}
OdResBufPtr readSnapisopair(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return int16Result(v.snapIsoPair()); });
}
OdResBufPtr readSnapmode(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flagResult(v.snap()); });
}
OdResBufPtr readSnapstyl(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flagResult(v.isoSnap()); });
}
OdResBufPtr readSnapunit(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flatPointResult(v.snapIncrements()); });
}
OdResBufPtr readUcsvp(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flagResult(v.ucsPerViewport()); });
}
OdResBufPtr readUcsfollow(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flagResult(v.ucsFollow()); });
}
OdResBufPtr readUcsicon(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) {
    // Two flags in one number: 1 for a visible icon and 2 for one at the origin, so both together
    // give 3. A hidden icon keeps its origin flag and reads as 2.
    return int16Result(OdInt16((v.ucsIconVisible() ? 1 : 0) + (v.ucsIconAtOrigin() ? 2 : 0)));
  });
}
OdResBufPtr readPerspective(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return flagResult(v.perspective()); });
}

// ---- Getters through the view source ---------------------------------------------------------
// No device view answers the view questions here, so the view source is the viewport itself.

OdResBufPtr readViewsize(OdDbDatabase* db) {
  // This getter and the next ones ask shownView, so an installed reader decides the answer.
  return readCurrent(db, [](CurrentViewport& v) { return realResult(v.shownView().fieldHeight); });
}
OdResBufPtr readViewtwist(OdDbDatabase* db) {
  // Returned with type code 5008, not the one used for the snap angle.
  return readCurrent(db, [](CurrentViewport& v) { return realResult(v.shownView().twist, 5008); });
}
OdResBufPtr readLenslength(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) { return realResult(v.shownView().lensLength); });
}
OdResBufPtr readViewmode(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) {
    // Taken once, so the three flags below describe the same state of the view and the reader is
    // not called for each of them.
    const OdDbViewSourceValues shown = v.shownView();
    OdInt32 bits = 0;
    if (shown.perspective) bits |= 1;
    if (shown.frontClip) bits |= 2;
    if (shown.backClip) bits |= 4;
    // These two are the viewport's own.
    if (v.ucsFollow()) bits |= 8;
    // The bit is inverted: 16 means that the front clip is not at the eye. A perspective view with
    // no other flag and the front clip away from the eye reads as 1 + 16 = 17.
    if (!v.frontClipAtEye()) bits |= 16;
    return int32Result(bits);
  });
}
OdResBufPtr readViewdir(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) {
    // The view source gives its direction in world coordinates, while VIEWDIR is expressed in the
    // viewport's UCS, hence the inverse further down.
    const OdGeMatrix3d toWorld = ucsMatrixOf(v);
    OdGeVector3d direction = v.shownView().direction;
    direction.transformBy(toWorld.inverse());
    return pointResult(OdGePoint3d(direction.x, direction.y, direction.z));
  });
}
OdResBufPtr readViewctr(OdDbDatabase* db) {
  return readCurrent(db, [](CurrentViewport& v) {
    // The centre is where the line of sight meets a plane of the UCS. In a plan view of the world
    // UCS, with direction (0,0,1) and position (5,3,0), that is (5,3,0).
    const OdGeMatrix3d toWorld = ucsMatrixOf(v);
    const OdDbViewSourceValues shown = v.shownView();
    OdGePoint3d origin;
    OdGeVector3d xAxis, yAxis, zAxis;
    // Splits the matrix again to obtain the Z axis, which the viewport does not supply directly.
    toWorld.getAxes(origin, xAxis, yAxis, zAxis);
    // World coordinates until the last step. A line along Y through (5,3,7) runs parallel to the
    // XY plane of the world UCS, so the second plane is tried and gives (5,0,7).
    OdGePoint3d centre(0.0, 0.0, 0.0);
    // The UCS XY plane, else the UCS ZX plane (whose normal is the Y axis).
    if (!meetPlane(shown.position, shown.direction, origin, zAxis, centre))
      if (!meetPlane(shown.position, shown.direction, origin, yAxis, centre)) centre = OdGePoint3d(0.0, 0.0, 0.0);
    // The fallback point passes through here too: it is the world origin, so with a shifted UCS it
    // is not reported as zero.
    centre.transformBy(toWorld.inverse());
    return pointResult(centre);
  });
}

// Reads the stored target directly, without asking the view source, so an installed reader has no
// influence on it.
OdResBufPtr readTarget(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  // The kind expected depends on the mode, and unlike the adapter this function accepts just that
  // one kind: a table record in tile mode, a viewport entity otherwise.
  if (tileModeOn(db)) {
    OdDbObjectPtr object = openActiveViewportRecord(db);
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::tryCast(object.get());
    if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewportTableRecord::desc());
    return pointResult(record->fetchTarget());
  }
  OdDbObjectPtr object = openPaperCurrentViewport(db);
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(object);
  if (viewport.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewport::desc());
  return pointResult(viewport->fetchViewTarget());
}

// ---- Put steps ---------------------------------------------------------------------------------

void putElevation(OdDbDatabase* db, const OdResBuf* value) {
  // The put steps read their value into a local first. If the buffer cannot deliver it, the step
  // ends before a viewport has been opened for write.
  const double elevation = value->doubleValue();
  WritableViewport(db)->assignElevation(elevation);
}
void putGridmode(OdDbDatabase* db, const OdResBuf* value) {
  const bool on = value->boolValue();
  WritableViewport(db)->assignGrid(on);
}
void putGridunit(OdDbDatabase* db, const OdResBuf* value) {
  // pointOf refuses a null buffer here with its own error; only X and Y of the point are used.
  const OdGePoint3d point = pointOf(value);
  WritableViewport(db)->assignGridIncrements(point.x, point.y);
}
void putGridmajor(OdDbDatabase* db, const OdResBuf* value) {
  const OdInt16 major = value->int16Value();
  // Range checks come before the viewport is opened, so a refused value leaves no write behind.
  // Both 1 and 100 are allowed.
  if (major < 1 || major > 100) throw makeSysvarRangeErrorInt(OdString(OD_T("GRIDMAJOR")), 1, 100);
  WritableViewport(db)->assignGridMajor(major);
}
void putGriddisplay(OdDbDatabase* db, const OdResBuf* value) {
  const OdInt16 bits = value->int16Value();
  // Four bits give 0 to 15. A signed test needs both bounds, as a negative number would also have
  // bits set.
  if (bits < 0 || bits > 15) throw makeSysvarRangeErrorInt(OdString(OD_T("GRIDDISPLAY")), 0, 15);
  // Held in a variable so that the four assignments share one opening and are finished together.
  WritableViewport view(db);
  // The reverse of readGriddisplay, with the same inversion for bits 1 and 4: a value of 5 lifts
  // the limits and the subdivision restriction and turns the other two settings off.
  view->assignGridBoundToLimits((bits & 1) == 0);
  view->assignAdaptiveGrid((bits & 2) != 0);
  view->assignGridSubdivisionRestricted((bits & 4) == 0);
  view->assignGridFollowsWorkplane((bits & 8) != 0);
}
void putSnapang(OdDbDatabase* db, const OdResBuf* value) {
  // Stored as given; the angle is not brought into a range here.
  const double angle = value->doubleValue();
  WritableViewport(db)->assignSnapAngle(angle);
}
void putSnapbase(OdDbDatabase* db, const OdResBuf* value) {
  const OdGePoint3d point = pointOf(value);
  WritableViewport(db)->assignSnapBase(point.x, point.y);
}
void putSnapisopair(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt16 pair = static_cast<OdUInt16>(value->int16Value());
  WritableViewport(db)->assignSnapIsoPair(pair);
}
void putSnapmode(OdDbDatabase* db, const OdResBuf* value) {
  const bool on = value->boolValue();
  WritableViewport(db)->assignSnap(on);
}
void putSnapstyl(OdDbDatabase* db, const OdResBuf* value) {
  const bool on = value->boolValue();
  WritableViewport(db)->assignIsoSnap(on);
}
void putSnapunit(OdDbDatabase* db, const OdResBuf* value) {
  const OdGePoint3d point = pointOf(value);
  // Each spacing must be larger than 1e-13, which refuses zero and negative values. The negated
  // form refuses a NaN as well, since a comparison with NaN is false.
  if (!(point.x > 1e-13) || !(point.y > 1e-13)) throw makeInvalidSysvarError(OdString(OD_T("SNAPUNIT")));
  WritableViewport(db)->assignSnapIncrements(point.x, point.y);
}
void putUcsvp(OdDbDatabase* db, const OdResBuf* value) {
  const bool on = value->boolValue();
  WritableViewport(db)->assignUcsPerViewport(on);
}
void putUcsfollow(OdDbDatabase* db, const OdResBuf* value) {
  const bool on = value->boolValue();
  WritableViewport(db)->assignUcsFollow(on);
}
void putUcsicon(OdDbDatabase* db, const OdResBuf* value) {
  const OdInt16 bits = value->int16Value();
  // Two bits, hence 0 to 3, in the layout that readUcsicon reports.
  if (bits < 0 || bits > 3) throw makeSysvarRangeErrorInt(OdString(OD_T("UCSICON")), 0, 3);
  WritableViewport view(db);
  // Both flags are written each time: a value of 2 hides the icon and still places it at the
  // origin.
  view->assignUcsIconVisible((bits & 1) != 0);
  view->assignUcsIconAtOrigin((bits & 2) != 0);
}

// Switches perspective for the current viewport. Turning it on may also change the visual style
// and render mode, and the work is ordered so that everything that can be refused comes before the
// first assignment.
void putPerspective(OdDbDatabase* db, const OdResBuf* value) {
  const bool on = value->boolValue();
  if (!tileModeOn(db)) {
    // Opened in a block of its own, so this look at the viewport and the layout is released before
    // the viewport is opened again for write.
    CurrentViewport current(openActiveViewport(db));
    OdDbLayoutPtr layout = openAs<OdDbLayout>(layoutIdOfCurrentSpace(db));
    // The overall viewport stands for the sheet: it never takes a perspective view.
    if (current.object()->ownId() == layout->fetchOverallViewportId()) return;
  }
  WritableViewport view(db);
  // The wireframe style a perspective view needs is found before anything changes, so that a
  // drawing without one refuses the value and keeps its viewport as it was.
  OdDbObjectId wireframe;
  // Turning perspective off needs no style, so a drawing without a wireframe entry can still do
  // that.
  if (on) {
    const OdDbObjectId styleId = view->visualStyleId();
    // A viewport without a style id counts as needing one, so a null style leads to the lookup
    // too. A style of any other kind is kept and leaves wireframe null.
    OdDbObjectPtr style = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForRead);
    // A style of kind 4 is taken for the wireframe one as well.
    if (style.isNull() || visualStyleKindOf(style.get()) == 4) {
      // A drawing without a visual style dictionary has no such entry either.
      const OdDbObjectId stylesId = db->idOfVisualStyleDictionary(true);
      // A missing dictionary and a missing entry both leave the id null and end in the same error.
      if (!stylesId.isNull()) wireframe = openAs<OdDbDictionary>(stylesId)->entryId(OdString(OD_T("Wireframe")));
      if (wireframe.isNull()) throw OdError(static_cast<OdResult>(21));
    }
  }
  // The first change to the viewport; the checks above have passed by now.
  view->assignPerspective(on);
  // Switching off leaves the render mode and visual style as they are; values set when perspective
  // was turned on are not taken back.
  if (!on) return;
  // Only mode 0 is raised, to 1; any other mode is kept.
  if (view->renderMode() == 0) view->assignRenderMode(1);
  // The id is set only when the lookup above ran and found an entry, so a style that was
  // acceptable stays in place.
  if (!wireframe.isNull()) view->assignVisualStyleId(wireframe);
}

}  // namespace viewsysvar
