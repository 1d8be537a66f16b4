/*
 * Reads and writes the boundary geometry, cross sections and supports of blends in the text of a
 * model. Both directions keep the same field order and branch on the stream's version, so a change
 * to one side needs its twin on the other. A boundary or support starts from its name: a table
 * finds the creator, the new object is made, and its readFrom fills it. For a boundary, the common
 * fields come first and the kind's readOwn takes the rest. The objects own the curves, surfaces
 * and radii they point to, and footPoint works on the surface or curve read earlier.
 */
#include "acis/blend/BlendGeometry.h"

#include <new>

#include "acis/file/AcisText.h"
#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/SplineSurface.h"
#include "acis/spline/SplSur.h"

namespace ACIS {

namespace {

// Reading an inline definition replaces the one held.
template <class Def, class Reader>
void replaceDefinition(Def*& held, Reader reader, File* file, AUXStreamIn& in) {
  // The pointer is cleared before the reader runs because the reader may raise. The owner would
  // otherwise keep a dangling pointer and delete it a second time in its destructor.
  delete held;
  held = nullptr;
  held = reader(file, in);
}

}  // namespace

// ---- boundary geometry

AUXStreamIn& BdyGeom::readFrom(AUXStreamIn& in) {
  // Version 105 has no flags or vector, so its data starts at bdyValue and the four members keep
  // the values they had.
  if (in.version() != 105) {
    in.readLogical(crossFlag);
    in.readVector(bdyVector);
    in.readLogical(smoothFlag1);
    in.readLogical(smoothFlag2);
  }
  in.readDouble(bdyValue);
  // The kind's own fields follow the common ones in the stream, so this call has to stay last.
  readOwn(in);
  return in;
}

AUXStreamOut& BdyGeom::writeTo(AUXStreamOut& out) {
  if (out.version() != 105) {
    out.writeLogical(crossFlag);
    out.writeVector(bdyVector);
    out.writeLogical(smoothFlag1);
    out.writeLogical(smoothFlag2);
  }
  out.writeDouble(bdyValue);
  writeOwn(out);
  return out;
}

void BdyGeom_Plane::readOwn(AUXStreamIn& in) {
  in.readVector(planeNormal);
  in.readDouble(planeValue1);
  in.readDouble(planeValue2);
  // planeCurve is owned here: a second read deletes the earlier curve, and the destructor deletes
  // the last one.
  replaceDefinition(planeCurve, readCurveDefByKind, m_file, in);
}

void BdyGeom_Plane::writeOwn(AUXStreamOut& out) {
  out.writeVector(planeNormal);
  out.writeDouble(planeValue1);
  out.writeDouble(planeValue2);
  writeCurveDefOrNull(planeCurve, out);
}

void BdyGeom_PCurve::readOwn(AUXStreamIn& in) {
  replaceDefinition(supportSurface, readSurfaceDefByKind, m_file, in);
  pcurve.readFrom(in);
  in.readLogical(pcurveReversed);
  in.readDouble(pcurveValue);
}

void BdyGeom_PCurve::writeOwn(AUXStreamOut& out) {
  writeSurfaceDefOrNull(supportSurface, out);
  pcurve.writeTo(out);
  out.writeLogical(pcurveReversed);
  out.writeDouble(pcurveValue);
}

void BdyGeom_DegPoint::readOwn(AUXStreamIn& in) {
  in.readVector(degVector1);
  in.readVector(degVector2);
  in.readVector(degVector3);
}

void BdyGeom_DegPoint::writeOwn(AUXStreamOut& out) {
  out.writeVector(degVector1);
  out.writeVector(degVector2);
  out.writeVector(degVector3);
}

void BdyGeom_Circle::readOwn(AUXStreamIn& in) {
  replaceDefinition(circleCurve, readCurveDefByKind, m_file, in);
  // Three layouts follow the curve. Version 106 has its own and returns early, without
  // circleReversed. From 200 on, sfType selects the extra fields. The remaining versions, 105
  // among them, hold one long in that place.
  const int32_t version = in.version();
  if (version == 106) {
    in.readLong(circleLong1);
    // The centre is present only after a non-zero long, so the long must be read first. The writer
    // tests the same member.
    if (circleLong1 != 0) in.readPosition(circleCentre);
    in.readDouble(circleValue1);
    in.readDouble(circleValue2);
    in.readLong(circleLong2);
    return;
  }
  if (version >= 200) {
    in.readEnum(sfType);
    // Type 1 brings a centre, type 2 a pipe curve with its sense and value, type 3 two twist
    // vectors. Another type brings nothing, and reading goes on at circleValue1.
    switch (sfType.value()) {
      case 1: in.readPosition(circleCentre); break;
      case 2:
        pipeCurve.readFrom(in);
        in.readLogical(pipeReversed);
        in.readDouble(pipeValue);
        break;
      case 3:
        in.readVector(twistVector1);
        in.readVector(twistVector2);
        break;
      default: break;
    }
  } else {
    in.readLong(circleLong3);
  }
  in.readDouble(circleValue1);
  in.readDouble(circleValue2);
  in.readLogical(circleReversed);
}

void BdyGeom_Circle::writeOwn(AUXStreamOut& out) {
  writeCurveDefOrNull(circleCurve, out);
  const int32_t version = out.version();
  if (version == 106) {
    out.writeLong(circleLong1);
    // A centre held while circleLong1 is 0 is not written, since the reader would take its
    // coordinates for circleValue1 and the numbers after it.
    if (circleLong1 != 0) out.writePosition(circleCentre);
    out.writeDouble(circleValue1);
    out.writeDouble(circleValue2);
    out.writeLong(circleLong2);
    return;
  }
  if (version >= 200) {
    out.writeEnum(sfType);
    switch (sfType.value()) {
      case 1: out.writePosition(circleCentre); break;
      case 2:
        pipeCurve.writeTo(out);
        out.writeLogical(pipeReversed);
        out.writeDouble(pipeValue);
        break;
      case 3:
        out.writeVector(twistVector1);
        out.writeVector(twistVector2);
        break;
      default: break;
    }
  } else {
    out.writeLong(circleLong3);
  }
  out.writeDouble(circleValue1);
  out.writeDouble(circleValue2);
  out.writeLogical(circleReversed);
}

// ---- cross section

AUXStreamIn& Var_Cross_Section::readFrom(AUXStreamIn& in) {
  // Forms other than 1 and 3 have no further fields here. Reading accepts them, while writeTo
  // raises for those that are not 0, 1 or 3.
  in.readEnum(form);
  if (form.value() == 1) {
    in.readDouble(thumbWeight1);
    in.readDouble(thumbWeight2);
  } else if (form.value() == 3) {
    in.readLogical(hasRadius);
    if (hasRadius) replaceDefinition(sectionRadius, readVarRadiusByKind, m_file, in);
  }
  return in;
}

AUXStreamOut& Var_Cross_Section::writeTo(AUXStreamOut& out) {
  // The form is written inside the cases, not ahead of the switch, so a form that cannot be
  // written raises before anything of the section reaches the stream.
  switch (form.value()) {
    case 0: out.writeEnum(form); break;
    case 1:
      out.writeEnum(form);
      out.writeDouble(thumbWeight1);
      out.writeDouble(thumbWeight2);
      break;
    case 3:
      out.writeEnum(form);
      out.writeLogical(hasRadius);
      if (hasRadius) {
        // hasRadius starts as true and sectionRadius as null, so a section set to form 3 by hand
        // needs a radius, or hasRadius cleared, before it is written.
        if (!sectionRadius) raise(ABError::kInconsistent);
        writeNamedObject(sectionRadius, out);
      }
      break;
    default: raise(ABError::kUnexpectedData);
  }
  return out;
}

// ---- supports

BlendSupport::~BlendSupport() {
  delete surface;
  delete curve;
}

AUXStreamIn& BlendSupport::readFrom(AUXStreamIn& in) {
  replaceDefinition(surface, readSurfaceDefByKind, m_file, in);
  replaceDefinition(curve, readCurveDefByKind, m_file, in);
  supportCurve1.readFrom(in);
  in.readPosition(supportPoint);
  // Below 21200 the stream ends at supportPoint. The long is reset to 0 there, so a value from an
  // earlier read does not stay.
  if (in.version() >= 21200) {
    supportCurve2.readFrom(in);
    in.readLong(supportLong);
    supportCurve3.readFrom(in);
  } else {
    supportLong = 0;
  }
  return in;
}

AUXStreamOut& BlendSupport::writeTo(AUXStreamOut& out) {
  writeSurfaceDefOrNull(surface, out);
  writeCurveDefOrNull(curve, out);
  supportCurve1.writeTo(out);
  out.writePosition(supportPoint);
  // Saving to a version below 21200 drops supportCurve2, supportLong and supportCurve3.
  if (out.version() >= 21200) {
    supportCurve2.writeTo(out);
    out.writeLong(supportLong);
    supportCurve3.writeTo(out);
  }
  return out;
}

// Kinds without an override, such as the zero, cos and point curves, end up here. The foot is left
// untouched, so callers must test the result before they use it.
bool BlendSupport::footPoint(const OdGePoint3d&, double, OdGePoint3d&) const { return false; }

// A spline surface is answered by the B-spline surface of its subtype, searched with a tolerance
// of 1e-5. Other surfaces project the point themselves, and their result is passed on. Without a
// surface, or without a B-spline surface behind a spline, the answer is false.
bool BlendSupport_sur::footPoint(const OdGePoint3d& point, double, OdGePoint3d& foot) const {
  if (!surface) return false;
  if (const SplineDef* spline = dynamic_cast<const SplineDef*>(surface)) {
    Spl_sur* subtype = spline->splineSubtype();
    BS3_Surface* nurbs = subtype ? subtype->bsplineSurface() : nullptr;
    if (!nurbs) return false;
    nurbs->footPointOf(point, foot, OdGeTolerance{1e-5, 1e-5});
    return true;
  }
  return surface->projectPoint(point, foot);
}

bool BlendSupport_cur::footPoint(const OdGePoint3d& point, double, OdGePoint3d& foot) const {
  if (!curve) return false;
  const OdGeCurve3d* geCurve = nullptr;
  // A straight definition is itself a Ge line and can be used directly. Other curves go through
  // their NURBS form, which may be null.
  if (const StraightDef* straight = dynamic_cast<const StraightDef*>(curve))
    geCurve = static_cast<const OdGeLine3d*>(straight);
  else
    geCurve = curve->nurbCurve();
  if (!geCurve) return false;
  // The point is turned into a parameter and evaluated back, so the foot lies on the curve even
  // when the point does not.
  foot = geCurve->evalPoint(geCurve->paramOf(point));
  return true;
}

// ---- kind tables

namespace {

// One creator function per kind, with a common signature so that the tables can hold it. The
// nothrow form of new turns a failed allocation into null, reported as kNotMade.
template <class Base, class T>
Base* makeKind(File* file) {
  Base* made = new (std::nothrow) T(file);
  if (!made) raise(ABError::kNotMade);
  return made;
}

template <class Base>
struct BlendKindRow {
  const char* name;
  Base* (*creator)(File*);
};

// Each kind stands under its digit and its word, and the version is not consulted: "1" and "plane"
// both make a BdyGeom_Plane. The null row ends the search and must stay last.
const BlendKindRow<BdyGeom> blendGeometryKindTable[] = {{"2", &makeKind<BdyGeom, BdyGeom_Circle>},
                                                        {"circle", &makeKind<BdyGeom, BdyGeom_Circle>},
                                                        {"1", &makeKind<BdyGeom, BdyGeom_Plane>},
                                                        {"plane", &makeKind<BdyGeom, BdyGeom_Plane>},
                                                        {"0", &makeKind<BdyGeom, BdyGeom_PCurve>},
                                                        {"pcurve", &makeKind<BdyGeom, BdyGeom_PCurve>},
                                                        {"3", &makeKind<BdyGeom, BdyGeom_DegPoint>},
                                                        {"deg", &makeKind<BdyGeom, BdyGeom_DegPoint>},
                                                        {nullptr, nullptr}};

// Short and long names are both accepted at any version; kindName picks the one to write, the long
// one from 21200. A new kind needs a row for each name it can write.
const BlendKindRow<BlendSupport> blendSupportKindTable[] = {
    {"blendsupsur", &makeKind<BlendSupport, BlendSupport_sur>},
    {"blendsupcur", &makeKind<BlendSupport, BlendSupport_cur>},
    {"blendsupzro", &makeKind<BlendSupport, BlendSupport_zro>},
    {"blendsupcos", &makeKind<BlendSupport, BlendSupport_cos>},
    {"blendsuppnt", &makeKind<BlendSupport, BlendSupport_pnt>},
    {"blend_support_surface", &makeKind<BlendSupport, BlendSupport_sur>},
    {"blend_support_curve", &makeKind<BlendSupport, BlendSupport_cur>},
    {"blend_support_zero_curve", &makeKind<BlendSupport, BlendSupport_zro>},
    {"blend_support_cos_curve", &makeKind<BlendSupport, BlendSupport_cos>},
    {"blend_support_point_curve", &makeKind<BlendSupport, BlendSupport_pnt>},
    {nullptr, nullptr}};

// Until readFrom succeeds nobody else holds the new object, so it is deleted here before the
// exception goes on. On success the caller becomes its owner.
template <class Base>
Base* createAndRead(Base* made, AUXStreamIn& in) {
  try {
    made->readFrom(in);
  } catch (...) {
    delete made;
    throw;
  }
  return made;
}

}  // namespace

BdyGeom* readBdyGeomByKind(File* file, AUXStreamIn& in) {
  // The guard lives until the function returns, so it also covers the definitions read inside this
  // one.
  AUXStreamIn::NestingGuard guard(in);
  std::string word;
  in.readTypeName(word);
  for (const BlendKindRow<BdyGeom>* row = blendGeometryKindTable; row->name; ++row)
    if (equalNoCase(word, row->name)) return createAndRead(row->creator(file), in);
  raise(ABError::kInconsistent);
}

BlendSupport* readBlendSupportByKind(File* file, AUXStreamIn& in) {
  AUXStreamIn::NestingGuard guard(in);
  std::string name;
  in.readCountedString(name);
  for (const BlendKindRow<BlendSupport>* row = blendSupportKindTable; row->name; ++row)
    if (name == row->name) return createAndRead(row->creator(file), in);
  raise(ABError::kInconsistent);
}

void writeBlendSupport(BlendSupport* support, AUXStreamOut& out) {
  // A null support leaves no trace in the stream, not even a name, while readBlendSupportByKind
  // expects one.
  if (!support) return;
  // The name depends on the target version, so one support is written as "blendsupsur" for 21100
  // and as "blend_support_surface" for 21200.
  out.writeString(support->kindName(out.version()));
  support->writeTo(out);
}

}  // namespace ACIS
