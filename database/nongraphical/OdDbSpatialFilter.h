#pragma once
// The clip of a block reference: a 2D boundary in its own plane with optional front and back
// planes, the transforms that place that plane relative to the block, and the enabled and
// inverted flags. Kept as "SPATIAL" in the "ACAD_FILTER" dictionary of the reference's extension
// dictionary.

#include "database/object/OdDbClassGlue.h"
#include "database/nongraphical/OdDbFilter.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeVector3d.h"

struct OdGiClipBoundary;

class OdDbSpatialFilter;
using OdDbSpatialFilterPtr = OdSmartPtr<OdDbSpatialFilter>;

class OdDbSpatialFilter : public OdDbFilter {
 public:
  // Registered as "AcDbSpatialFilter" ("SPATIAL_FILTER"), parent "AcDbFilter".
  ODDB_DECLARE_MEMBERS(OdDbSpatialFilter);
  static void rxInit();
  static void rxUninit();
  // A new filter through the registered class: OdError 254 when it is not registered.
  static OdDbSpatialFilterPtr newInstance();

  // The descriptor of "AcDbSpatialIndex"; null while that class is not registered.
  OdRxClass* matchingIndexKind() const override;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Distance that means "no clipping plane".
  static constexpr double kNoClip = 1e300;

  // Stores the boundary and the transform to clip space; origin and normal come from the inverse of
  // the transform; each plane is on when its distance is not kNoClip. Drops the cached extents and
  // inverted boundary.
  void setDefinition(const OdGeFlatPointArray& points, const OdGeMatrix3d& toClipSpace, double frontClip,
                     double backClip, bool enabled);
  // The same with the transform built from a normal and an elevation.
  void setDefinitionInPlane(const OdGeFlatPointArray& points, const OdGeVector3d& normal, double elevation,
                            double frontClip, double backClip, bool enabled);
  // The stored boundary (in clip space), normal, elevation, plane distances and enabled flag.
  void getDefinition(OdGeFlatPointArray& points, OdGeVector3d& normal, double& elevation, double& frontClip,
                     double& backClip, bool& enabled) const;
  // The same under the name the block reference's drawing uses.
  void fetchBoundaryPolygon(OdGeFlatPointArray& points, OdGeVector3d& normal, double& elevation, double& frontClip,
                            double& backClip, bool& enabled) const;

  // Fills the clip record for drawing: for an inverted filter the boundary is the enclosing
  // polygon the filter computes. The draw-boundary flag follows XCLIPFRAME: with plotOutput set
  // only XCLIPFRAME 1 draws it, otherwise any non-zero value.
  void queryClipBoundary(OdGiClipBoundary& boundary, bool& enabled, bool plotOutput) const;
  void fillClipBoundary(OdGiClipBoundary& boundary, bool& enabled, bool plotOutput) const;

  bool isInverted() const;
  void setInverted(bool inverted);
  bool isFilterInverted() const;
  bool isFilterEnabled() const;

  // The box of the boundary (z = 0), with the back and front distances as its z range;
  // OdError 254 for fewer than 2 boundary points.
  OdGeExtents3d boundaryExtents() const;
  // The polygon drawn for an inverted clip: around the clipped reference's extents and, through a
  // narrow slit, around the boundary. The boundary itself when none can be built.
  OdGeFlatPointArray invertedBoundary() const;

  // The inverted clip's polygon for a boundary inside a frame box; false when the result is not a
  // simple polygon. OdError_InvalidIndex for an empty boundary.
  static bool buildInvertedPolygon(const OdGeFlatPointArray& boundary, const OdGeExtents3d& frame,
                                   OdGeFlatPointArray& polygon);

  // The two stored matrices (no degenerate replacement).
  OdGeMatrix3d transformToClipSpace() const;
  OdGeMatrix3d inverseBlockTransform() const;
  void setInverseBlockTransform(const OdGeMatrix3d& transform);

 protected:
  ~OdDbSpatialFilter() override = default;
};
