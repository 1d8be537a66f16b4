#pragma once
// The helix: a spline whose curve is made again from helix parameters (axis base point, start
// point, axis, radius at the end, turns, turn height, handedness) when the helix is transformed.
// Drawing and the curve queries are the spline's. Older file versions receive a plain spline.

#include "entities/curves/OdDbSpline.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbHelix;
using OdDbHelixPtr = OdSmartPtr<OdDbHelix>;

class OdDbHelix : public OdDbSpline {
 public:
  // Registered as "AcDbHelix" ("HELIX"); rxInit 312 when registered, rxUninit 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbHelix);
  explicit OdDbHelix(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // OdError 254 while the class is not registered.
  static OdDbHelixPtr createObject();

  // Flag values: the helix turns counter-clockwise about its axis; its curve follows the
  // parameters on transformation (set by the file readers).
  enum : OdUInt32 { kCounterClockwise = 1, kRegenerates = 2 };

  OdGePoint3d startPoint() const;
  void assignStartPoint(const OdGePoint3d& point);
  OdGeVector3d axisVector() const;
  double radius() const;
  void assignRadius(double radius);
  double turns() const;
  void assignTurns(double turns);
  double turnHeight() const;
  void assignTurnHeight(double height);
  bool isCounterClockwise() const;
  void assignCounterClockwise(bool on);
  OdUInt8 constraint() const;
  void assignConstraint(OdUInt8 constraint);
  OdUInt32 helixFlags() const;
  void assignHelixFlags(OdUInt32 flags);
  // Makes the curve of the parameters: turns x 8 + 1 fit points with end tangents. Nothing
  // changes for fewer than two points or a zero axis.
  void regenerateCurve();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readCurveDwgFields(OdDbDwgFiler* filer) override;
  void writeCurveDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // 137 unless orthogonal with one scale; the curve is made again when the helix regenerates,
  // otherwise transformed as a spline's.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // One new spline of the helix's curve and properties.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;

 protected:
  ~OdDbHelix() override = default;

 private:
  OdResult readHelixDwgFields(OdDbDwgFiler* filer);
  void writeHelixDwgFields(OdDbDwgFiler* filer) const;
};

// A new spline holding the helix's curve and common properties.
OdDbSplinePtr odDbSplineOfHelix(const OdDbHelix* helix);
