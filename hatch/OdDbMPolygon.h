#pragma once
// A planar area of closed polyline loops with a solid, gradient or pattern fill ("MPOLYGON"). The
// fill, pattern, plane and loops live in an internal hatch the MPolygon owns; the MPolygon adds a
// version value, a count of degenerate loops, loop operations that can refuse a crossing loop,
// loops made of other entities, and an outline drawn over the fill.

#include "database/entity/OdDbEntity.h"
#include "hatch/OdDbHatch.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/flat/OdGeFlatPoint.h"

class OdDbMPolygon;
class OdDb2dPolyline;
class OdDbPolyline;
class OdDbCircle;
using OdDbMPolygonPtr = OdSmartPtr<OdDbMPolygon>;

class OdDbMPolygon : public OdDbEntity {
 public:
  // Registered as "AcDbMPolygon" ("MPOLYGON"); rxInit 312 when registered, rxUninit 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbMPolygon);
  explicit OdDbMPolygon(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // OdError 254 while the class is not registered.
  static OdDbMPolygonPtr createObject();

  // The internal hatch (write check first).
  OdDbHatchPtr internalHatch();
  double elevationValue() const;
  void assignElevation(double elevation);
  OdGeVector3d normalVector() const;
  void assignNormal(const OdGeVector3d& normal);
  // Evaluates the fill; with the limit the host's stroke limit (100000 outside a database), else none.
  OdResult evaluateMPolygon(bool withStrokeLimit);

  OdInt32 patternTypeValue() const;
  OdString patternNameText() const;
  void assignPattern(OdInt32 patternType, const OdString& name);
  double patternAngleValue() const;
  void assignPatternAngle(double angle);
  double patternScaleValue() const;
  void assignPatternScale(double scale);
  double patternSpacingValue() const { return patternScaleValue(); }
  void assignPatternSpacing(double spacing);
  bool patternDoubleFlag() const;
  void assignPatternDouble(bool isDouble);
  int patternLineCount() const;
  void fetchPatternLine(int index, double& angle, double& baseX, double& baseY, double& offsetX, double& offsetY,
                        OdGeDoubleArray& dashes) const;
  // The fill colour: the internal hatch's own colour.
  OdCmColor patternColor() const;
  void assignPatternColor(const OdCmColor& color);
  OdResult computeArea(double& area) const;
  OdGeFlatVector offsetVector() const;
  OdInt16 versionValue() const;
  OdInt32 degenerateLoopCount() const;

  // Loops. With excludeCrossing a loop that meets an existing one (within the tolerance) is
  // refused with 7 "Ambiguous input" and nothing changes.
  OdResult addLoopFromPolyline2d(const OdDb2dPolyline* polyline, bool excludeCrossing, double tolerance);
  OdResult addLoopFromPolyline(const OdDbPolyline* polyline, bool excludeCrossing, double tolerance);
  OdResult addLoopFromCircle(const OdDbCircle* circle, bool excludeCrossing, double tolerance);
  int loopCount() const;
  // 5 for an index not below the count, OdError_InvalidIndex thrown for a negative one. The bulges
  // are left as they are for a loop without any.
  OdResult fetchMPolygonLoop(int index, OdGeFlatPointArray& vertices, OdGeDoubleArray& bulges) const;
  OdResult addPolylineLoop(const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges, bool excludeCrossing,
                           double tolerance);
  // 28 for an index below 0 or above the count.
  OdResult insertPolylineLoop(int index, const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges,
                              bool excludeCrossing, double tolerance);
  // 28 for an index below 0 or not below the count.
  OdResult dropLoopAt(int index);
  // Whether the loop meets any existing loop within the tolerance.
  bool crossesLoops(const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges, double tolerance) const;

  // One closed lightweight polyline per loop, shifted by the offset, with the MPolygon's properties.
  OdResult explodeToPolylines(OdRxObjectPtrArray& entities) const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  OdResult explodeGeometryToList(OdRxObjectPtrArray& entities) const override;
  bool liesInPlane() const override { return true; }

 protected:
  ~OdDbMPolygon() override = default;
};
