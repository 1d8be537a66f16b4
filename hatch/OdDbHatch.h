#pragma once
// A planar area bounded by closed loops, filled with a solid colour, a colour gradient or a pattern
// of dashed parallel lines. The loops are 2d curves in the plane of the normal and the elevation.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/hatch/OdHatchPatternLine.h"

class OdDbHatch;
class OdGeCurve2d;
using OdDbHatchPtr = OdSmartPtr<OdDbHatch>;
using OdDbHatchEdgeArray = OdArray<OdGeCurve2d*>;

class OdDbHatch : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbHatch);

  enum HatchStyle : OdInt32 { kNormal = 0, kOuter = 1, kIgnore = 2 };
  enum PatternType : OdInt32 { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum FillKind : OdInt32 { kPatternFill = 0, kGradientFill = 1 };
  enum LoopFlags : OdInt32 {
    kExternal = 0x1,
    kPolyline = 0x2,
    kDerived = 0x4,
    kTextbox = 0x8,
    kOutermost = 0x10,
    kNotClosed = 0x20,
    kTextIsland = 0x80,
    kDuplicate = 0x100,
    kPolylineInContext = 0x200,
  };
  enum GradientKind : OdInt32 {
    kNoGradient = 0,
    kSpherical = 1,
    kHemispherical = 2,
    kCurved = 3,
    kLinear = 4,
    kCylinder = 5,
  };

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbHatchPtr newInstance();

  // Own virtual operations, after those of the entity.
  virtual bool isGradientFill() const;
  virtual bool isPatternFill() const;
  // Through an OdDbHatchPE when one is attached to the class; else the built-in sum of the loops.
  virtual OdResult computeArea(double& area) const;

  // Plane and flags.
  OdGeVector3d normalVector() const;
  void assignNormal(const OdGeVector3d& normal);
  double elevationValue() const;
  void assignElevation(double elevation);
  bool associativeFlag() const;
  // Off detaches the hatch from its boundary objects and empties the loops' source ids.
  void assignAssociative(bool associative);
  OdInt32 hatchStyleValue() const;
  void assignHatchStyle(OdInt32 style);
  bool solidFillFlag() const;
  OdInt32 patternTypeValue() const;
  OdString patternNameText() const;
  double patternAngleValue() const;
  double patternScaleValue() const;
  double patternSpacingValue() const { return patternScaleValue(); }
  bool patternDoubleFlag() const;
  // Kind 1 also makes the fill solid, predefined "SOLID"; nothing else changes.
  void assignFillKind(OdInt32 kind);
  // The stored pattern lines themselves, for the filers.
  OdHatchPattern& patternLineArray();

  // Loops. Bad indexes throw OdError_InvalidIndex, the wrong loop form OdError 4.
  int loopCount() const;
  OdInt32 loopFlagsAt(int index) const;
  void fetchLoopEdges(int index, OdDbHatchEdgeArray& edges) const;
  void fetchLoopPolyline(int index, OdGeFlatPointArray& vertices, OdGeDoubleArray& bulges) const;
  // The hatch owns the curves from then on (also when the call throws after the flag check).
  void addEdgeLoop(OdInt32 flags, const OdDbHatchEdgeArray& edges);
  void addPolylineLoop(OdInt32 flags, const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges);
  void insertPolylineLoop(int index, OdInt32 flags, const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges);
  void addLoopFromObjects(OdInt32 flags, const OdArray<OdDbObjectId>& ids);
  void dropLoopAt(int index);
  void fetchLoopSourceIds(int index, OdArray<OdDbObjectId>& ids) const;
  void dropSourceIds();

  // Patterns.
  void assignPattern(OdInt32 patternType, const OdString& name);
  void assignPatternAngle(double angle);
  void assignPatternScale(double scale);
  void assignPatternSpacing(double spacing);
  void assignPatternDouble(bool isDouble);
  int patternLineCount() const;
  void fetchPatternLine(int index, double& angle, double& baseX, double& baseY, double& offsetX, double& offsetY,
                        OdGeDoubleArray& dashes) const;
  OdGeFlatPoint fetchPatternOrigin() const;
  // Method 200 (none) without "HATCHBACKGROUNDCOLOR" data.
  OdCmColor fetchBackgroundColor() const;

  // Gradients.
  OdString gradientNameText() const;
  void assignGradientName(const OdString& name);
  void assignGradientAngle(double angle);
  double gradientShiftValue() const;
  void assignGradientShift(double shift);
  void assignGradientOneColorMode(bool oneColor, double tint);
  void assignGradientColors(OdUInt32 count, const OdCmColor* colors, const double* values);
  void fetchGradientColors(OdArray<OdCmColor>& colors, OdGeDoubleArray& values) const;

  // Evaluation: the number of pattern strokes (0 for a solid fill), evaluating when needed.
  int strokeCount() const;
  // Stroke i (from 0) in plane coordinates, after strokeCount.
  void fetchStroke(int index, OdGeFlatPoint& start, OdGeFlatPoint& end) const;

  // Entity overrides.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  bool liesInPlane() const override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult explodeGeometryToList(OdRxObjectPtrArray& entities) const override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;
  // 137 for a matrix that is not an orthogonal uniform scale; nothing changes then.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // Any matrix, non-uniform scaling included.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;

  // Sub-entity paths of the strokes: a solid fill 5, a type other than 2 (edge) 189, a marker
  // outside 1 ... strokeCount 28; else the path (own id, type 2, the marker) is appended.
  OdResult strokePathsAtMarker(OdInt32 subentType, OdInt32 marker, OdArray<OdInt32>& paths) const;
  // The stroke of a marker as a new line in world coordinates; null for anything else.
  OdDbEntityPtr strokeEntityAt(OdInt32 subentType, OdInt32 marker) const;

 protected:
  ~OdDbHatch() override = default;
};

// Extends the hatch's class: its first operation answers computeArea. None is attached by the system.
class OdDbHatchPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbHatchPE);
  virtual OdResult computeArea(const OdDbHatch* hatch, double& area) = 0;
};

// The ACIS data version for a filer: 0 for other than file filers; OdError 5 above version 31.
OdInt32 acisVersionForFiler(OdDbFiler* filer);
