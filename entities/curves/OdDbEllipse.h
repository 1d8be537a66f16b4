#pragma once
// An elliptical arc or full ellipse: centre, unit major and minor axes with their radii, and a start
// and end parameter (not angles: the point at t is centre + cos t * major + sin t * minor).

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbEllipse;
using OdDbEllipsePtr = OdSmartPtr<OdDbEllipse>;

class OdDbEllipse : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbEllipse);

  static OdDbEllipsePtr createObject();
  static OdDbEllipsePtr newInstance() { return createObject(); }

  OdGePoint3d fetchCenter() const;
  OdGeVector3d fetchNormal() const;
  OdGeVector3d fetchMajorAxisScaled() const;
  OdGeVector3d fetchMinorAxisScaled() const;
  double fetchRadiusRatio() const;
  // Angles seen from the centre; the start raised into [0, 2pi), the end not below the start.
  double fetchStartAngle() const;
  double fetchEndAngle() const;
  // Everything at once: centre, normal, scaled major axis, ratio, start and end angle.
  void fetchDefinition(OdGePoint3d& center, OdGeVector3d& normal, OdGeVector3d& majorAxis, double& ratio,
                       double& startAngle, double& endAngle) const;
  // A new start (end) parameter with the other end kept; a value within 1e-7 of the other end
  // changes nothing, the others are brought into the turn from the start parameter so that the
  // start stays below the end.
  void assignStartParam(double param);
  void assignEndParam(double param);
  // OdError 5 (nothing changed) for a ratio outside [1e-6, 1 + 1e-10], a zero normal or axis, or an
  // axis not perpendicular to the normal. Angles closer than 1e-7 make a full ellipse.
  void setFromCenterAxesRatio(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis,
                              double ratio, double startAngle, double endAngle);

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  bool liesInPlane() const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

  bool isClosedCurve() const override;
  bool isPeriodicCurve() const override { return true; }
  OdResult fetchStartParam(double& param) const override;
  OdResult fetchEndParam(double& param) const override;
  OdResult pointForParam(double param, OdGePoint3d& point) const override;
  // 5 for a point off the ellipse or outside its parameter range.
  OdResult paramForPoint(const OdGePoint3d& point, double& param) const override;
  // Arc length from the start parameter to the parameter (clamped into the range), and back.
  OdResult distanceForParam(double param, double& distance) const override;
  OdResult paramForDistance(double distance, double& param) const override;
  OdResult firstDerivativeForParam(double param, OdGeVector3d& derivative) const override;
  OdResult secondDerivativeForParam(double param, OdGeVector3d& derivative) const override;
  // The whole ellipse, or the part between the arc and its chord.
  OdResult fetchArea(double& area) const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;

 protected:
  ~OdDbEllipse() override = default;
};

class OdDbEntityImpl;

// The save conversion of entities that the R12 format has no record for (ellipses, multilines, rays,
// xlines): the entity conversion, then for "AC1009" and older targets the entity hands its identity
// to the entities it draws (buildSaveReplacement).
void downgradeToSaveReplacement(OdDbEntityImpl* impl, OdDbObject* object, int format, int version);
