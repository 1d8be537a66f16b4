/*
 * Each surface definition answers the same SurfaceDef interface: streaming, kind, projection, and
 * library or NURBS conversion. The plane and cone keep their geometry in public fields and derive
 * library surfaces from them, while the sphere and torus are library surfaces themselves by
 * inheritance. Every definition but the null one owns the external view used for its latest
 * newGeSurface result. The AnalyticSurface template embeds a definition in a record, and the four
 * record classes are instances of it.
 */
#pragma once
// The analytic surface definitions (plane, cone, sphere, torus) with their records, and the null
// surface that stands inline in sub-types.

#include <memory>

#include "acis/geometry/ABSurfaceExternal.h"
#include "acis/geometry/AnalyticCurves.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "geometry/surfaces/OdGeTorus.h"

class OdGeNurbSurface;

namespace ACIS {

// The public fields define the plane; the library plane is only refreshed from them in
// newGeSurface.
class PlaneDef : public SurfaceDef {
 public:
  explicit PlaneDef(File* file) : SurfaceDef(file) {}
  std::string kindName(int32_t) const override { return "plane"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  int geKind() const override;
  OdGeSurface* newGeSurface() override;
  bool projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) override;
  bool getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) override;

  OdGePoint3d rootPoint;
  // Must have unit length, because projectPoint uses it to measure distance without normalising.
  OdGeVector3d normal{0, 0, 1};
  OdGeVector3d uDirection{1, 0, 0};
  // Streamed from version 103 on. The projection and conversion methods do not consult it.
  AUXLogicalVDir reversedV;

 private:
  OdGePlane m_gePlane;
  // Replaced on each newGeSurface call, which destroys the view made by the call before.
  std::unique_ptr<ABSurface_ExternalImpl> m_externalView;
};

// One definition covers planes, cylinders and cones, round or elliptic. The angle values and the
// ratio of the base radii decide which, and geKind must agree with the surface that geSurface
// builds.
class ConeDef : public SurfaceDef {
 public:
  explicit ConeDef(File* file) : SurfaceDef(file), baseEllipse(file) {}
  std::string kindName(int32_t) const override { return "cone"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // 25 a flat cone, 30 or 74 a (elliptic) cylinder, 32 or 73 a (elliptic) cone.
  int geKind() const override;
  OdGeSurface* newGeSurface() override;
  bool projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) override;
  bool getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) override;

  // The cross-section at height v.
  OdGeEllipArc3d sectionEllipse(double v) const;
  // True when the section is the apex (all points at it).
  bool sectionControlPoints(double v, int count, OdGePoint3dArray& points) const;
  // The geometry-library surface, made on first use.
  const OdGeSurface* geSurface();

  // A complete ellipse definition, read and written ahead of the cone's own values. It is the
  // section at height 0.
  EllipseDef baseEllipse;
  // A positive sine makes the sections shrink as v grows and a negative one makes them grow. The
  // starting pair, sine -1 and cosine 0, counts as flat, so geKind reports a plane until other
  // values are set.
  double sineAngle = -1.0;
  double cosineAngle = 0.0;
  AUXLogicalReverse reversed;
  // Only streamed here, from version 400 on; sections and conversions do not use it.
  double uScale = 1.0;

 private:
  // Filled by geSurface and cleared by readFrom.
  std::unique_ptr<OdGeSurface> m_geSurface;
  std::unique_ptr<ABSurface_ExternalImpl> m_externalView;
};

// Centre, radius and axes live in the OdGeSphere base and nowhere else, so changing the base
// changes what is written and converted.
class SphereDef : public SurfaceDef, public OdGeSphere {
 public:
  explicit SphereDef(File* file) : SurfaceDef(file) {}
  std::string kindName(int32_t) const override { return "sphere"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  int geKind() const override { return 29; }
  OdGeSurface* newGeSurface() override;
  bool projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) override;
  bool getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) override;

  AUXLogicalVDir reversedV;

 private:
  std::unique_ptr<ABSurface_ExternalImpl> m_externalView;
};

// As with the sphere, the OdGeTorus base holds the geometry. Both radii keep their signs there,
// and the methods take absolute values where they need a distance.
class TorusDef : public SurfaceDef, public OdGeTorus {
 public:
  explicit TorusDef(File* file) : SurfaceDef(file) {}
  std::string kindName(int32_t) const override { return "torus"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  int geKind() const override { return 31; }
  OdGeSurface* newGeSurface() override;
  bool projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) override;
  bool getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) override;

  AUXLogicalVDir reversedV;

 private:
  std::unique_ptr<ABSurface_ExternalImpl> m_externalView;
};

// Reads and writes nothing, not even the SurfaceDef data. Projection and conversion report failure
// through false or a null pointer instead of raising, so callers have to check.
class Null_surfaceDef : public SurfaceDef {
 public:
  explicit Null_surfaceDef(File* file) : SurfaceDef(file) {}
  std::string kindName(int32_t) const override { return "null_surface"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override { return in; }
  AUXStreamOut& writeTo(AUXStreamOut& out) override { return out; }
  int geKind() const override { return 58; }
  OdGeSurface* newGeSurface() override { return nullptr; }
  bool projectPoint(const OdGePoint3d&, OdGePoint3d&) override { return false; }
  bool getNurbSurface(OdGeNurbSurface&, const OdGeParamInterval&, const OdGeParamInterval&) override { return false; }
};

// A surface record embedding a definition of the class.
template <class Def>
class AnalyticSurface : public Surface {
 public:
  explicit AnalyticSurface(File* file) : Surface(file), m_definition(file) {}
  // The name is put together from the definition's kind name, so a further surface type needs only
  // its own kindName.
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName(m_definition.kindName(version).c_str(), "surface");
  }
  // Points into the record: it must not be deleted and ends with the record. The cast allows
  // changes through a const record.
  SurfaceDef* definition() const override { return const_cast<Def*>(&m_definition); }
  Def& def() { return m_definition; }

 private:
  Def m_definition;
};

class Plane : public AnalyticSurface<PlaneDef> {
 public:
  explicit Plane(File* file) : AnalyticSurface<PlaneDef>(file) {}
  // Origin, unit normal and a perpendicular of the normal as the u direction.
  static Plane* fromGePlane(File* file, const OdGePlane& plane);
};
class Cone : public AnalyticSurface<ConeDef> {
 public:
  explicit Cone(File* file) : AnalyticSurface<ConeDef>(file) {}
};
class Sphere : public AnalyticSurface<SphereDef> {
 public:
  explicit Sphere(File* file) : AnalyticSurface<SphereDef>(file) {}
};
class Torus : public AnalyticSurface<TorusDef> {
 public:
  explicit Torus(File* file) : AnalyticSurface<TorusDef>(file) {}
};

// The 2 x 2 control net of the surface's corners over the rectangle; nothing unless both
// intervals are bounded.
void bilinearNurbsPatch(const OdGeSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v,
                        OdGeNurbSurface& output);

}  // namespace ACIS
