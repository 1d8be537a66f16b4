#pragma once
// The region of space a view can show, against which callers test the bounding shape of what
// they might draw: an orthographic volume (a rectangle across the view direction, unbounded
// along it) or a frustum of up to six planes (bottom, right, top, left, near, far) whose normals
// point inwards.

#include "runtime/base/OdTypes.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

// The bounding shape of something to draw.
struct OdGsCullingPrimitive {
  enum Kind : int { kBox = 0, kSphere = 1, kOrientedBox = 2 };
  int kind = kBox;
  OdGeExtents3d box;  // kBox
  OdGePoint3d center;  // kSphere
  double radius = 0.0;  // kSphere
  OdGePoint3d base;  // kOrientedBox: base point and three edges
  OdGeVector3d edges[3];

  static OdGsCullingPrimitive ofBox(const OdGeExtents3d& box);
  static OdGsCullingPrimitive ofSphere(const OdGePoint3d& center, double radius);
  static OdGsCullingPrimitive ofOrientedBox(const OdGePoint3d& base, const OdGeVector3d& e0, const OdGeVector3d& e1,
                                            const OdGeVector3d& e2);
};

// Volumes are counted objects made through their registered classes ("OdGsOrthoCullingVolume",
// "OdGsFrustumCullingVolume"); a copy takes the state of a volume of the same class only.
class OdGsCullingVolume : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsCullingVolume);
  // Classification results.
  enum : int { kOutside = 0, kCrossing = 1, kInside = 2 };

  // 0 orthographic, 1 frustum.
  virtual int volumeKind() const = 0;
  // True unless the primitive lies wholly outside.
  virtual bool intersectsPrimitive(const OdGsCullingPrimitive& primitive) const = 0;
  virtual int classifyPrimitive(const OdGsCullingPrimitive& primitive) const = 0;
  virtual void transformVolume(const OdGeMatrix3d& matrix) = 0;
};
using OdGsCullingVolumePtr = OdSmartPtr<OdGsCullingVolume>;

// A plane as a x + b y + c z + d, the normal (a, b, c) of unit length pointing inwards.
struct OdGsCullingPlane {
  OdGeVector3d normal;
  double d = 0.0;
  double distance(const OdGePoint3d& p) const { return normal.x * p.x + normal.y * p.y + normal.z * p.z + d; }
  void transformBy(const OdGeMatrix3d& m);
};

class OdGsOrthoCullingVolume : public OdGsCullingVolume {
 public:
  ODRX_DECLARE_MEMBERS(OdGsOrthoCullingVolume);
  // A new volume of the registered class; OdError 254 while the class is not registered.
  static OdSmartPtr<OdGsOrthoCullingVolume> createObject();
  // Replaces the volume: centred on the point, across the direction, up along the up vector.
  // False (and the volume unchanged) when the direction or up vector is degenerate.
  virtual bool setFromView(const OdGePoint3d& center, const OdGeVector3d& direction, const OdGeVector3d& up,
                           double width, double height) = 0;
};
using OdGsOrthoCullingVolumePtr = OdSmartPtr<OdGsOrthoCullingVolume>;

class OdGsOrthoCullingVolumeImpl : public OdGsOrthoCullingVolume {
 public:
  int volumeKind() const override { return 0; }
  bool intersectsPrimitive(const OdGsCullingPrimitive& primitive) const override;
  int classifyPrimitive(const OdGsCullingPrimitive& primitive) const override;
  void transformVolume(const OdGeMatrix3d& matrix) override;
  // OdError eNotApplicable for a source of another class.
  void copyContentsFrom(const OdRxObject* source) override;
  bool setFromView(const OdGePoint3d& center, const OdGeVector3d& direction, const OdGeVector3d& up, double width,
                   double height) override;
  // 0 an axis-aligned rectangle of the world XY plane, 1 an oriented block.
  int form() const { return m_form; }

 private:
  void blockPlanes(OdGsCullingPlane planes[4]) const;

  int m_form = 0;
  double m_rect[4] = {1e20, 1e20, -1e20, -1e20};  // minimum x, y, maximum x, y: empty
  double m_depth = 0.0;
  OdGePoint3d m_base;
  OdGeVector3d m_edges[3];
};

class OdGsFrustumCullingVolume : public OdGsCullingVolume {
 public:
  ODRX_DECLARE_MEMBERS(OdGsFrustumCullingVolume);
  // A new volume of the registered class; OdError 254 while the class is not registered.
  static OdSmartPtr<OdGsFrustumCullingVolume> createObject();
  // With asAspect the second value is an aspect ratio, else the vertical angle.
  virtual bool setFromTwoAngles(const OdGePoint3d& apex, const OdGeVector3d& direction, const OdGeVector3d& up,
                                double horizontalAngle, bool asAspect, double second, OdUInt32 planeCount,
                                double nearDistance, double farDistance) = 0;
  // planeCount is capped at 6; False (and the volume unchanged) on degenerate vectors.
  virtual bool setFromFieldOfView(const OdGePoint3d& apex, const OdGeVector3d& direction, const OdGeVector3d& up,
                                  double verticalAngle, double aspect, OdUInt32 planeCount, double nearDistance,
                                  double farDistance) = 0;
};
using OdGsFrustumCullingVolumePtr = OdSmartPtr<OdGsFrustumCullingVolume>;

class OdGsFrustumCullingVolumeImpl : public OdGsFrustumCullingVolume {
 public:
  int volumeKind() const override { return 1; }
  bool intersectsPrimitive(const OdGsCullingPrimitive& primitive) const override;
  int classifyPrimitive(const OdGsCullingPrimitive& primitive) const override;
  void transformVolume(const OdGeMatrix3d& matrix) override;
  // OdError eNotApplicable for a source of another class.
  void copyContentsFrom(const OdRxObject* source) override;
  bool setFromFieldOfView(const OdGePoint3d& apex, const OdGeVector3d& direction, const OdGeVector3d& up,
                          double verticalAngle, double aspect, OdUInt32 planeCount, double nearDistance,
                          double farDistance) override;
  bool setFromTwoAngles(const OdGePoint3d& apex, const OdGeVector3d& direction, const OdGeVector3d& up,
                        double horizontalAngle, bool asAspect, double second, OdUInt32 planeCount, double nearDistance,
                        double farDistance) override;
  OdUInt32 planeCount() const { return m_count; }
  bool planeEnabled(int i) const { return i >= 0 && i < 6 && m_enabled[i]; }

 private:
  bool build(const OdGePoint3d& apex, const OdGeVector3d& direction, const OdGeVector3d& up, double halfWidth,
             double halfHeight, OdUInt32 planeCount, double nearDistance, double farDistance);

  OdUInt32 m_count = 0;
  OdGsCullingPlane m_planes[6];
  bool m_enabled[6] = {false, false, false, false, false, false};
};

// The classification of a primitive against planes: what the frustum and the block volumes share.
int odGsClassifyAgainstPlanes(const OdGsCullingPlane* planes, const bool* enabled, int count,
                              const OdGsCullingPrimitive& primitive);

// Two planes equal within the tolerance, their values compared b, c, d, then a.
bool planeParametersMatch(const OdGsCullingPlane& first, const OdGsCullingPlane& second, double tolerance = 1e-10);
// The base point and the three edges of one oriented shape copied into another.
void copyFourCorners(const OdGsCullingPrimitive& from, OdGsCullingPrimitive& into);
// Copies the box only when no axis has its minimum above its maximum; answers whether it did.
bool assignExtentsIfValid(const OdGeExtents3d& from, OdGeExtents3d& into);
