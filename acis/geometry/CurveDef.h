#pragma once
// The definition parts of curve, parameter-curve and surface records: the geometry of one kind,
// embedded in its record or written inline by sub-types as a kind word and fields.

#include <string>

#include "acis/file/AUXLogical.h"
#include "acis/file/Entity.h"
#include "geometry/math/OdGeParamInterval.h"

class OdGeCurve3d;
class OdGeNurbCurve3d;
class OdGeNurbSurface;
class OdGeSurface;

namespace ACIS {

class SUBTYPE_OBJECT;

// The kind word a definition is written under.
template <class Def>
class NamedObjectFactory {
 public:
  virtual ~NamedObjectFactory() = default;
  virtual std::string kindName(int32_t version) const = 0;
};

class CurveDef : public BASE_OBJECT, public NamedObjectFactory<CurveDef> {
 public:
  explicit CurveDef(File* file) : BASE_OBJECT(file) {}
  // From version 106 the range.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  virtual OdGePoint3d startPoint() const { return evalPoint(startParam()); }
  virtual OdGePoint3d endPoint() const { return evalPoint(endParam()); }
  virtual OdGePoint3d evalPoint(double t) const = 0;
  virtual double startParam() const = 0;
  virtual double endParam() const = 0;
  virtual AUXLogical isClosed() const = 0;
  virtual double period() const = 0;
  virtual double paramOf(const OdGePoint3d& point) const = 0;
  virtual bool getNurbCurve(OdGeNurbCurve3d& curve, const OdGeParamInterval& range) const = 0;
  // A NURBS curve the definition keeps, or null.
  virtual const OdGeNurbCurve3d* nurbCurve() const = 0;
  // A new curve over the range, owned by the caller; null when there is none.
  virtual OdGeCurve3d* newGeCurve(const OdGeParamInterval& range) const = 0;
  virtual void getRange(OdGeParamInterval& range) const { range = m_range; }
  virtual const OdGeParamInterval* rangePtr() const { return &m_range; }

  OdGeParamInterval& range() { return m_range; }

 protected:
  OdGeParamInterval m_range{1e-12};
};

class PCurveDef : public BASE_OBJECT, public NamedObjectFactory<PCurveDef> {
 public:
  explicit PCurveDef(File* file) : BASE_OBJECT(file) {}
  std::string kindName(int32_t) const override { return "pcurve"; }
  // The reversed flag, the par_cur sub-type, the two offsets.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalReverse& reversed() { return m_reversed; }
  SUBTYPE_OBJECT* parCur() const { return m_parCur; }
  void setParCur(SUBTYPE_OBJECT* object) { m_parCur = object; }
  double uOffset = 0.0;
  double vOffset = 0.0;

 protected:
  AUXLogicalReverse m_reversed;
  SUBTYPE_OBJECT* m_parCur = nullptr;
};

class Null_pcurveDef : public PCurveDef {
 public:
  explicit Null_pcurveDef(File* file) : PCurveDef(file) {}
  std::string kindName(int32_t) const override { return "null_pcurve"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override { return in; }
  AUXStreamOut& writeTo(AUXStreamOut& out) override { return out; }
};

class SurfaceDef : public BASE_OBJECT, public NamedObjectFactory<SurfaceDef> {
 public:
  explicit SurfaceDef(File* file) : BASE_OBJECT(file) {}
  // From version 106 the u and v ranges.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // The geometry-library entity kind of the surface it gives.
  virtual int geKind() const = 0;
  // A new surface owned by the caller, or null.
  virtual OdGeSurface* newGeSurface() = 0;
  virtual bool projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) = 0;
  virtual bool getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) = 0;

  void getRanges(OdGeParamInterval& u, OdGeParamInterval& v) const {
    u = m_uRange;
    v = m_vRange;
  }
  OdGeParamInterval& uRange() { return m_uRange; }
  OdGeParamInterval& vRange() { return m_vRange; }

 protected:
  OdGeParamInterval m_uRange{1e-12};
  OdGeParamInterval m_vRange{1e-12};
};

// Inline definitions: the kind word, then the fields. An unknown word raises code 6.
CurveDef* readCurveDefByKind(File* file, AUXStreamIn& in);
SurfaceDef* readSurfaceDefByKind(File* file, AUXStreamIn& in);
PCurveDef* readPcurveDefByKind(File* file, AUXStreamIn& in);
// The kind word for the stream's version, then the fields; nothing for null.
template <class Def>
void writeNamedObject(Def* definition, AUXStreamOut& out) {
  if (!definition) return;
  out.writeTypeName(definition->kindName(out.version()));
  definition->writeTo(out);
}

// The same for a definition that every reader of the field expects: a missing one is written as
// the null definition of its kind, so that what follows is still read in its place.
inline void writeCurveDefOrNull(CurveDef* definition, AUXStreamOut& out) {
  if (definition)
    writeNamedObject(definition, out);
  else
    out.writeTypeName("null_curve");
}
inline void writeSurfaceDefOrNull(SurfaceDef* definition, AUXStreamOut& out) {
  if (definition)
    writeNamedObject(definition, out);
  else
    out.writeTypeName("null_surface");
}

}  // namespace ACIS
