#pragma once
// The spline surface definition and its record: the geometry of a spl_sur sub-type, evaluated
// through its B-spline surface.

#include <memory>

#include "acis/geometry/ABSurfaceExternal.h"
#include "acis/geometry/Curve.h"
#include "geometry/surfaces/OdGeNurbSurface.h"

namespace ACIS {

class Spl_sur;

class SplineDef : public SurfaceDef {
 public:
  explicit SplineDef(File* file) : SurfaceDef(file) {}
  std::string kindName(int32_t) const override { return "spline"; }
  // From 103 the sense, then the sub-type, then the ranges.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  int geKind() const override { return 49; }
  OdGeSurface* newGeSurface() override;
  bool projectPoint(const OdGePoint3d&, OdGePoint3d&) override { return false; }
  bool getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) override;
  // Code 6 when a sub-type is set already.
  virtual void setSplSur(SUBTYPE_OBJECT* subtype);
  virtual SUBTYPE_OBJECT* splSur() const { return m_splSur; }
  virtual void reversedLogical(AUXLogicalReverse& out) const { out = m_reversed; }
  virtual void setReversed(bool value) { m_reversed.setValue(value); }

  // The NURBS surface of the sub-type's B-spline surface, or null.
  const OdGeNurbSurface* nurbSurfacePtr() const;
  Spl_sur* splineSubtype() const;

 private:
  AUXLogicalReverse m_reversed;
  SUBTYPE_OBJECT* m_splSur = nullptr;
  OdGeNurbSurface m_nurbSurface;
  std::unique_ptr<ABSurface_ExternalImpl> m_externalView;
};

class Spline : public Surface {
 public:
  explicit Spline(File* file) : Surface(file), m_definition(file) {}
  // The surface fields, below version 103 a long that is dropped, then the definition.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  std::string recordTypeName(int32_t) const override { return "spline-surface"; }
  SurfaceDef* definition() const override { return const_cast<SplineDef*>(&m_definition); }
  SplineDef& spline() { return m_definition; }

 private:
  SplineDef m_definition;
};

}  // namespace ACIS
