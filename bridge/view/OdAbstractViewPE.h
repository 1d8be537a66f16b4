/*
 * Declares an interface that separates code working on a view from the class that stores it. A
 * caller gets the extension for an object from viewExtensionOf() and passes that same object back
 * into each call. Most operations are pure, while the UCS copy, the fitting to extents and the two
 * eye transforms have bodies in the base. A copy between two kinds of object uses two extensions,
 * one reading the source and one writing the destination.
 */
#pragma once
// The view of any object that holds one (viewport entity, viewport or view record, graphics view),
// read and written through one interface. Every operation takes that object first.

#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"

class OdDbDatabase;
class OdDbObject;
class OdGeBoundBlock3d;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

// The class declares no fields. Methods that write are const as well, because they change the
// object passed in and not the extension.
class OdAbstractViewPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdAbstractViewPE);

  virtual OdGeFlatPoint deviceAreaLowerLeft(const OdRxObject* obj) const = 0;
  virtual OdGeFlatPoint deviceAreaUpperRight(const OdRxObject* obj) const = 0;
  virtual void assignDeviceArea(OdRxObject* obj, const OdGeFlatPoint& lowerLeft,
                                const OdGeFlatPoint& upperRight) const = 0;
  virtual OdGePoint3d fetchViewTarget(const OdRxObject* obj) const = 0;
  // The graphics view answers with eye point minus target, not normalized, so the length carries
  // the distance to the eye. Code that needs a unit vector has to normalize it.
  virtual OdGeVector3d fetchViewDirection(const OdRxObject* obj) const = 0;
  virtual OdGeVector3d fetchUpVector(const OdRxObject* obj) const = 0;
  virtual double fetchFieldWidth(const OdRxObject* obj) const = 0;
  virtual double fetchFieldHeight(const OdRxObject* obj) const = 0;
  virtual bool usesPerspectiveProjection(const OdRxObject* obj) const = 0;
  virtual OdGeFlatVector fetchViewOffset(const OdRxObject* obj) const = 0;
  virtual double fetchViewTwist(const OdRxObject* obj) const = 0;
  // dest belongs to this extension, while source may be of another kind: the graphics view
  // implementation looks up the source's own extension to read it.
  virtual void applyViewFrom(OdRxObject* dest, const OdRxObject* source) const = 0;
  // Sets the camera in one call. The eye lies at target plus direction, so the length of direction
  // matters as well as its course. An implementation may ignore the offset, as the graphics view
  // does.
  virtual void placeView(OdRxObject* obj, const OdGePoint3d& target, const OdGeVector3d& direction,
                         const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool perspective,
                         const OdGeFlatVector& offset) const = 0;
  virtual void assignLensLength(OdRxObject* obj, double lensLength) const = 0;
  virtual double fetchLensLength(const OdRxObject* obj) const = 0;
  virtual bool frontClippingEnabled(const OdRxObject* obj) const = 0;
  virtual void enableFrontClipping(OdRxObject* obj, bool on) const = 0;
  virtual bool backClippingEnabled(const OdRxObject* obj) const = 0;
  virtual void enableBackClipping(OdRxObject* obj, bool on) const = 0;
  // Matters together with front clipping: when a source has both on, the graphics view sets its
  // near plane to the length of the source's view direction.
  virtual bool frontClipAtEyeEnabled(const OdRxObject* obj) const = 0;
  virtual void enableFrontClipAtEye(OdRxObject* obj, bool on) const = 0;
  virtual double fetchFrontClipDistance(const OdRxObject* obj) const = 0;
  virtual void assignFrontClipDistance(OdRxObject* obj, double distance) const = 0;
  virtual double fetchBackClipDistance(const OdRxObject* obj) const = 0;
  virtual void assignBackClipDistance(OdRxObject* obj, double distance) const = 0;
  // The graphics view takes modes 0 to 6 and ignores others, so an assignment can leave the old
  // mode in place.
  virtual void assignRenderMode(OdRxObject* obj, int mode) const = 0;
  virtual int fetchRenderMode(const OdRxObject* obj) const = 0;
  virtual void assignVisualStyleId(OdRxObject* obj, const OdDbObjectId& id) const = 0;
  virtual OdDbObjectId fetchVisualStyleId(const OdRxObject* obj) const = 0;
  virtual void collectFrozenLayers(const OdRxObject* obj, OdArray<OdDbObjectId>& out) const = 0;
  // For the graphics view the list replaces the earlier set, so an empty list brings back the
  // layers hidden before.
  virtual void assignFrozenLayers(OdRxObject* obj, const OdArray<OdDbObjectId>& layers) const = 0;
  virtual bool carriesUcs(const OdRxObject* obj) const = 0;
  virtual int orthoUcsKind(const OdRxObject* obj, OdDbDatabase* database) const = 0;
  // Shared by every implementation.
  virtual void applyUcsFrom(OdRxObject* dest, const OdRxObject* source) const;
  virtual void assignUcsAxes(OdRxObject* obj, const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                             const OdGeVector3d& yAxis) const = 0;
  virtual bool assignNamedUcs(OdRxObject* obj, const OdDbObjectId& ucsId) const = 0;
  virtual bool assignOrthoUcs(OdRxObject* obj, int kind, OdDbDatabase* database) const = 0;
  virtual OdDbObjectId fetchNamedUcsId(const OdRxObject* obj) const = 0;
  // The three results go through the reference parameters. The graphics view writes the world
  // origin and axes for any object.
  virtual void fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin, OdGeVector3d& xAxis,
                            OdGeVector3d& yAxis) const = 0;
  virtual double fetchViewElevation(const OdRxObject* obj) const = 0;
  virtual void assignViewElevation(OdRxObject* obj, double elevation) const = 0;
  virtual bool computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const = 0;
  // Starts from the object's own extents and takes in other viewports. The graphics view answers
  // false when its own extents cannot be had.
  virtual bool computeExtentsWithViewports(const OdRxObject* obj, OdGeBoundBlock3d& box) const = 0;
  // Shared by every implementation; null extents: those of computeViewExtents.
  virtual bool fitViewToExtents(OdRxObject* obj, const OdGeBoundBlock3d* extents, double factor) const;
  // Has a body in the base but can be overridden, as the graphics view does to return its own
  // matrix.
  virtual OdGeMatrix3d worldToEyeTransform(const OdRxObject* obj) const;
  // Shared by every implementation.
  virtual OdGeMatrix3d eyeToWorldTransform(const OdRxObject* obj) const;
  // A null result means there are no plot settings to read, which callers must test for. openMode
  // is an int that receives OdDb::OpenMode values such as kForRead.
  virtual OdDbObjectPtr fetchPlotSettingsObject(const OdRxObject* obj, int openMode) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdAbstractViewPE, OdRxObject, OD_T("OdAbstractViewPE"))

using OdAbstractViewPEPtr = OdSmartPtr<OdAbstractViewPE>;

// The object's view extension with a reference; OdError_NotThatKindOfClass when it has none.
OdAbstractViewPEPtr viewExtensionOf(const OdRxObject* object);
