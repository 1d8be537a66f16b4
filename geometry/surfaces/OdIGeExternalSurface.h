#pragma once
// The interfaces through which another modeller's surfaces reach the geometry library. The
// wrappers (external surface, external bounded surface) call these operations; the modeller
// implements them. An object answers matchesKind(kExternalSurface) when it is an
// OdIGeExternalSurface and matchesKind(kExternalBoundedSurface) when it is an
// OdIGeExternalBoundedSurface.

#include "geometry/math/OdGeArrays.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/math/OdGeTolerance.h"
#include "runtime/containers/OdSharedPtr.h"

class OdGeCurve2d;
class OdGePointOnSurface;
class OdGeSurface;

// What an external wrapper holds.
namespace OdGe {
enum ExternalEntityKind : int {
  kExternalInterface = 0,  // an OdIGeExtSurface object, passed as OdIGeExtSurface*
  kOtherModeller = 1,  // another modeller's object; no operation is provided for it
  kGeSurface = 2,  // a geometry-library surface handle, passed as OdGeSurface*
  kNoExternalEntity = 3  // nothing, the state of a new wrapper
};
}  // namespace OdGe

class OdIGeExtSurface {
 public:
  virtual ~OdIGeExtSurface() = default;
  virtual int externalKind() const = 0;
  virtual bool isPlane() const = 0;
  virtual bool isSphere() const = 0;
  virtual bool isCylinder() const = 0;
  virtual bool isCone() const = 0;
  virtual bool isEllipCylinder() const = 0;
  virtual bool isEllipCone() const = 0;
  virtual bool isTorus() const = 0;
  virtual bool isOwnerOfSurface() const = 0;
  virtual void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const = 0;
  virtual bool isClosedInU(const OdGeTolerance& tol) const = 0;
  virtual bool isClosedInV(const OdGeTolerance& tol) const = 0;
  virtual OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                                OdGeVector3d& normal) const = 0;
  virtual OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const = 0;
  virtual OdGePoint3d evalPoint(const OdGeFlatPoint& param) const = 0;
  virtual OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const = 0;
  virtual bool normalIsReversed() const = 0;
  virtual bool isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const = 0;
  virtual OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const = 0;
  virtual double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const = 0;
  virtual void flipNormal() = 0;
  virtual void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                                 const OdGeTolerance& tol) const = 0;
  virtual OdUInt32 entityKind() const = 0;
  virtual bool matchesKind(OdUInt32 kind) const = 0;
  // The foot of the perpendicular from the point; false unless the modeller provides it.
  virtual bool footPointOf(const OdGePoint3d&, OdGePoint3d&, const OdGeTolerance&) const { return false; }
};

class OdIGeExternalSurface : public OdIGeExtSurface {
 public:
  virtual bool isNurbs() const = 0;
  // Whether a surface is held.
  virtual bool isDefined() const = 0;
  // A geometry-library form of the surface; true when one was given.
  virtual bool getSurface(OdGeSurface*& surface) const = 0;
  virtual OdIGeExternalSurface& operator=(const OdIGeExternalSurface& other) = 0;
  // Holds the surface, a copy of it when owner is set; the second argument is not read.
  virtual void set(OdGeSurface* surface, int unused, bool owner) = 0;
  // A non-owning object takes a private copy of its surface and owns it.
  virtual void makeOwner() = 0;
  // A new object of the same implementation holding the same surface with the same owner flag.
  virtual OdIGeExternalSurface* clone() const = 0;

 protected:
  OdIGeExternalSurface() = default;
  OdIGeExternalSurface(const OdIGeExternalSurface&) = default;
};

typedef OdArray<OdSharedPtr<OdGeCurve2d>> OdGeContourArray;

// A bounded surface of another modeller: an external surface with trimming contours in its
// parameter plane.
class OdIGeExternalBoundedSurface : public OdIGeExternalSurface {
 public:
  // True when the surface is of none of the analytic or NURBS types.
  virtual bool isExternalSurface() const = 0;
  virtual int numContours() const = 0;
  virtual void getContours(int& count, OdGeContourArray& contours) const = 0;
};
