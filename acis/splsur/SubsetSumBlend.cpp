/*
 * Reads, writes and, where it can, turns into B-spline surfaces the subset, sum, vertex-blend and
 * two-support blend sub-types. The stream methods come in pairs that must keep the same field
 * order and the same version tests, since the fields carry no markers that would let a reader
 * recover from a mismatch. Conversion goes through buildBsplineSurface, which returns false when
 * the inputs do not allow a surface. The rolling-ball form wraps its two supports in
 * blendSupportExternalImpl views and hands them, with the spine, to the geometry library. Those
 * views borrow the supports, which must therefore outlive them.
 */
#include "acis/splsur/SubsetSumBlend.h"

#include <cmath>
#include <memory>

#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/SplineSurface.h"
#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "platform/Turn.h"

namespace ACIS {

namespace {

// Shared by the queries that the support view cannot answer. The values returned after such a call
// are placeholders, reached only if the report itself returns.
void blendNotImplemented(const char* method) { geReportNotImplemented(method, OdGe::kExternalSurface); }

// Nulling the pointer makes a repeated call harmless, which matters because clearBlend runs both
// before a read and in the destructor.
template <class T>
void deleteAndClear(T*& object) {
  delete object;
  object = nullptr;
}

// The B-spline curve of a definition as the sum surface takes it, bounded by the range, reversed
// when the range runs the other way; false for a line or a definition without one.
bool sumCurve(const CurveDef* curve, const OdGeParamInterval& range, ABc_NURBSCurve& out) {
  // False here covers both "no curve" and "a straight line"; the caller tells them apart with its
  // own cast, because a line is handled by extrusion and needs no B-spline form.
  if (!curve || dynamic_cast<const StraightDef*>(curve)) return false;
  const OdGeNurbCurve3d* nurbs = curve->nurbCurve();
  if (!nurbs) return false;
  out = ABc_NURBSCurve::fromGeCurve(*nurbs);
  // The curve's own ends are the starting values, which mergeParamRange then adjusts to the
  // requested range and its direction.
  double lower = out.startParam(), upper = out.endParam();
  bool reversed = false;
  mergeParamRange(range, lower, upper, reversed);
  // Reversing turns the curve round, but the surface must still be parametrised over lower to
  // upper, so the knots are mapped onto that span afterwards. A curve without knots is left as it
  // is.
  if (reversed && out.knots()) {
    out.reverse();
    ABc_KnotVector knots = *out.knots();
    knots.mapToRange(lower, upper);
    out.setKnots(knots);
  }
  return true;
}

}  // namespace

// ---- subset

AUXStreamIn& Sub_spl_sur::readFrom(AUXStreamIn& in) {
  in.readInterval(m_uRange);
  in.readInterval(m_vRange);
  readInlineSurface(baseSurface, m_file, in);
  return in;
}

// Written in the order readFrom takes the fields: u range, v range, then the surface.
AUXStreamOut& Sub_spl_sur::writeTo(AUXStreamOut& out) {
  out.writeInterval(m_uRange);
  out.writeInterval(m_vRange);
  out.newLineIndent();
  writeInlineSurface(baseSurface, out);
  return out.newLineIndent();
}

// Works only when the base is itself a spline surface whose sub-type can supply a B-spline; an
// analytic base gives false.
bool Sub_spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  const SplineDef* spline = dynamic_cast<const SplineDef*>(baseSurface);
  Spl_sur* subtype = spline ? spline->splineSubtype() : nullptr;
  // A sub-type that refers to itself would ask itself for the surface it is still building, so
  // that case stops here.
  if (!subtype || subtype == this) return false;
  BS3_Surface* made = subtype->bsplineSurface();
  if (!made) return false;
  // The result still belongs to the base's sub-type, so it is copied. Only the OdGeNurbSurface
  // part is assigned; anything else BS3_Surface holds stays unchanged.
  static_cast<OdGeNurbSurface&>(surface) = *made;
  return true;
}

// ---- sum

Sum_spl_sur::~Sum_spl_sur() {
  delete curve1;
  delete curve2;
}

AUXStreamIn& Sum_spl_sur::readFrom(AUXStreamIn& in) {
  readInlineCurve(curve1, m_file, in);
  readInlineCurve(curve2, m_file, in);
  in.readPosition(sumOrigin);
  // From version 500 the base fields carry the ranges and discontinuities, so nothing further is
  // read here. Versions 300 to 499 hold both inline, and versions below 300 only the ranges.
  if (in.version() >= 500) return Spl_sur::readFrom(in);
  clear();
  in.readInterval(m_uRange);
  in.readInterval(m_vRange);
  if (in.version() >= 300) {
    uDiscontinuities.readFrom(in);
    vDiscontinuities.readFrom(in);
  }
  return in;
}

AUXStreamOut& Sum_spl_sur::writeTo(AUXStreamOut& out) {
  writeInlineCurve(curve1, out);
  out.newLineIndent();
  writeInlineCurve(curve2, out);
  out.newLineIndent();
  out.writePosition(sumOrigin);
  out.newLineIndent();
  // Must branch at the same versions as readFrom, or the following fields would be read from the
  // wrong place.
  if (out.version() >= 500) return Spl_sur::writeTo(out);
  out.writeInterval(m_uRange);
  out.writeInterval(m_vRange);
  out.newLineIndent();
  if (out.version() >= 300) {
    uDiscontinuities.writeTo(out);
    vDiscontinuities.writeTo(out);
  }
  return out;
}

// The surface is S(u, v) = curve1(u) + curve2(v) - sumOrigin, with curve1 running along u and
// curve2 along v. A straight curve becomes an extrusion of the other one; two general curves make
// a translational surface.
bool Sum_spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  ABc_NURBSCurve first, second;
  const bool hasFirst = sumCurve(curve1, m_uRange, first);
  const bool hasSecond = sumCurve(curve2, m_vRange, second);
  const StraightDef* line1 = dynamic_cast<const StraightDef*>(curve1);
  const StraightDef* line2 = dynamic_cast<const StraightDef*>(curve2);
  // Also the exit for two straight lines, since sumCurve refuses both of them.
  if (!hasFirst && !hasSecond) return false;
  ABc_NURBSSurface made;
  if (line1) {
    // A line has no ends of its own, so its parameter range must be bounded on both sides to give
    // the two extrusion offsets.
    if (!hasSecond || !m_uRange.hasBothBounds()) return false;
    // The origin is taken off here because the extrusion is not given it. With sumOrigin (1,0,0)
    // and line ends (1,0,0) and (4,0,0), the offsets are (0,0,0) and (3,0,0): the second curve is
    // swept from its own place to 3 along x.
    const OdGeVector3d a = line1->evalPoint(m_uRange.lowerLimit()) - sumOrigin;
    const OdGeVector3d b = line1->evalPoint(m_uRange.upperLimit()) - sumOrigin;
    made = ABc_NURBSSurface::extrudeAlongV(a, b, m_uRange.lowerLimit(), m_uRange.upperLimit(), second);
  } else if (line2) {
    // Mirror of the case above: the line now supplies the v direction, so the bounds of m_vRange
    // are the ones needed.
    if (!hasFirst || !m_vRange.hasBothBounds()) return false;
    const OdGeVector3d a = line2->evalPoint(m_vRange.lowerLimit()) - sumOrigin;
    const OdGeVector3d b = line2->evalPoint(m_vRange.upperLimit()) - sumOrigin;
    made = ABc_NURBSSurface::extrudeAlongU(first, a, b, m_vRange.lowerLimit(), m_vRange.upperLimit());
  } else {
    if (!hasFirst || !hasSecond) return false;
    // Neither curve is a line, so the origin is passed on and has not been subtracted beforehand.
    made = ABc_NURBSSurface::translational(first, second, sumOrigin);
  }
  made.toGeSurface(surface);
  return true;
}

// ---- vertex blend

void Vbl_spl_sur::clearBoundaries() {
  // The array holds raw pointers that this object owns, so each boundary is deleted before the
  // array is emptied.
  for (unsigned i = 0; i < boundaries.length(); ++i) delete boundaries[i];
  boundaries.clear();
}

AUXStreamIn& Vbl_spl_sur::readFrom(AUXStreamIn& in) {
  // Boundaries are appended below, so those from an earlier read must go first or they would stay
  // in front of the new ones.
  clearBoundaries();
  const int32_t count = in.longValue();
  in.checkCount(count);
  for (int32_t i = 0; i < count; ++i) boundaries.append(readBdyGeomByKind(m_file, in));
  in.readLong(vblValue);
  return in.readDouble(fitTolerance);
}

AUXStreamOut& Vbl_spl_sur::writeTo(AUXStreamOut& out) {
  out.writeLong(static_cast<int32_t>(boundaries.length()));
  out.newLineIndent();
  for (unsigned i = 0; i < boundaries.length(); ++i) {
    // The count is written ahead of the boundaries and the reader expects exactly that many, so a
    // null entry cannot simply be skipped.
    if (!boundaries[i]) raise(ABError::kInconsistent);
    writeNamedObject(boundaries[i], out);
    out.newLineIndent();
  }
  out.writeLong(vblValue);
  return out.writeDouble(fitTolerance);
}

// ---- blend

void Blend_spl_sur::clearBlend() {
  deleteAndClear(support1);
  deleteAndClear(support2);
  deleteAndClear(spine);
  deleteAndClear(radius1);
  deleteAndClear(radius2);
}

AUXStreamIn& Blend_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  // Frees what an earlier read left and nulls the pointers, so that radii absent from this stream
  // stay null.
  clearBlend();
  support1 = readBlendSupportByKind(m_file, in);
  support2 = readBlendSupportByKind(m_file, in);
  spine = readCurveDefByKind(m_file, in);
  in.readDouble(offset1);
  in.readDouble(offset2);
  // The supports get the size of the offset while the sign stays in offset1 and offset2 for
  // writing back. An offset of -2.5 gives a distance of 2.5.
  support1->distance = std::fabs(offset1);
  support2->distance = std::fabs(offset2);
  in.readEnum(radiusCount);
  // The value is a selector: -1 means no radius and no cross-section, 1 means two radii, and other
  // values mean one radius. The cross-section follows the radii whenever there is one.
  if (radiusCount.value() != -1) {
    radius1 = readVarRadiusByKind(m_file, in);
    if (radiusCount.value() == 1) radius2 = readVarRadiusByKind(m_file, in);
    crossSection.readFrom(in);
  }
  // Below 500 the three ranges and the closed flags are stored inline. From 500 only the section
  // range is, and the rest comes from the base fields read further down.
  if (v < 500) {
    in.readInterval(m_uRange);
    in.readInterval(sectionRange);
    in.readInterval(m_vRange);
    in.readLong(uClosed);
    in.readLong(vClosed);
  } else {
    in.readInterval(sectionRange);
  }
  if (v >= 201) {
    in.readInterval(legalRange);
    in.readLong(blendLong1);
    in.readDouble(blendDouble1);
    in.readDouble(blendDouble2);
    in.readLong(blendLong2);
  }
  // The base block sits after the blend's own fields, so it cannot be read earlier. The closed
  // flags are not stored in this layout: they become 1 for form values 1 and 2, and 0 otherwise.
  if (v >= 500) {
    Spl_sur::readFrom(in);
    // At this approximation level the u and v ranges are taken from the summary data.
    if (approxLevel.value() == 1) summaryRanges(m_uRange, m_vRange);
    uClosed = uForm.value() == 1 || uForm.value() == 2 ? 1 : 0;
    vClosed = vForm.value() == 1 || vForm.value() == 2 ? 1 : 0;
  }
  // Reset first, so that an older stream, which lacks the flag, does not leave the value of an
  // earlier read. The three longs below are cleared for the same reason.
  tailFlag().setValue(false);
  // The flag comes before the longs in the stream although it needs the higher version, so these
  // two tests must keep their order.
  if (v >= 21500) in.readLogical(tailFlag());
  tailLong1 = tailLong2 = tailLong3 = 0;
  if (v >= 21200) {
    in.readLong(tailLong1);
    in.readLong(tailLong2);
    in.readLong(tailLong3);
  }
  return in;
}

void Blend_spl_sur::completeRanges() {
  // The legal range is settled first because the v range may fall back on it. It takes the v range
  // when that is bounded, otherwise the spine's own range or, failing that, its end parameters.
  // With no spine either, it stays unbounded.
  if (!legalRange.hasBothBounds()) {
    if (m_vRange.hasBothBounds()) {
      legalRange = m_vRange;
    } else if (spine) {
      const OdGeParamInterval* own = spine->rangePtr();
      if (own && own->hasBothBounds())
        m_vRange = *own;
      else
        m_vRange = OdGeParamInterval(spine->startParam(), spine->endParam(), 1e-12);
      legalRange = m_vRange;
    }
  }
  if (!m_vRange.hasBothBounds()) m_vRange = legalRange;
  // The u and section ranges fill each other. If only one is bounded, both end up with it; if
  // neither is, both stay open.
  if (!m_uRange.hasBothBounds()) m_uRange = sectionRange;
  if (!sectionRange.hasBothBounds()) sectionRange = m_uRange;
}

AUXStreamOut& Blend_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  // Writing to these versions can change the object, because the completed ranges are stored in
  // its members. It has to happen before the ranges are written below.
  if (v <= 400) completeRanges();
  // Checked before anything is written, so missing supports leave no partial output.
  if (!support1 || !support2) raise(ABError::kInconsistent);
  writeBlendSupport(support1, out);
  out.newLineIndent();
  writeBlendSupport(support2, out);
  out.newLineIndent();
  writeInlineCurve(spine, out);
  out.newLineIndent();
  out.writeDouble(offset1);
  out.writeDouble(offset2);
  out.writeEnum(radiusCount);
  if (radiusCount.value() != -1) {
    // The radii needed are those readFrom will expect for this selector, so a missing one raises
    // an error instead of shifting the stream.
    if (!radius1 || (radiusCount.value() == 1 && !radius2)) raise(ABError::kInconsistent);
    writeNamedObject(radius1, out);
    if (radiusCount.value() == 1) writeNamedObject(radius2, out);
    crossSection.writeTo(out);
  }
  out.newLineIndent();
  if (v < 500) {
    out.writeInterval(m_uRange);
    out.writeInterval(sectionRange);
    out.writeInterval(m_vRange);
    out.writeLong(uClosed);
    out.writeLong(vClosed);
  } else {
    out.writeInterval(sectionRange);
  }
  if (v >= 201) {
    out.writeInterval(legalRange);
    out.writeLong(blendLong1);
    out.writeDouble(blendDouble1);
    out.writeDouble(blendDouble2);
    out.writeLong(blendLong2);
  }
  out.newLineIndent();
  // The base fields follow the blend fields and precede the tail values, as in readFrom.
  if (v >= 500) Spl_sur::writeTo(out);
  if (v >= 21500) out.writeLogical(tailFlag());
  if (v >= 21200) {
    out.writeLong(tailLong1);
    out.writeLong(tailLong2);
    out.writeLong(tailLong3);
  }
  return out;
}

// Returns false without a spine or either support, or when the spine yields no curve; otherwise
// the library's own result decides.
bool Rb_Blend_spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  if (!spine || !support1 || !support2) return false;
  std::unique_ptr<OdGeCurve3d> spineCurve(spine->newGeCurve(OdGeParamInterval(1e-12)));
  if (!spineCurve) return false;
  blendSupportExternalImpl first, second;
  // The supports stay owned by the blend, so the views are set up without ownership.
  first.setSupport(support1, false);
  second.setSupport(support2, false);
  const OdGeExternalBoundedSurface firstSurface(static_cast<OdIGeExtSurface*>(&first), OdGe::kExternalInterface, true);
  const OdGeExternalBoundedSurface secondSurface(static_cast<OdIGeExtSurface*>(&second), OdGe::kExternalInterface,
                                                 true);
  // An elliptical spine gets an explicit interval. It starts as the full turn, 0 to kTurn, and is
  // merged with the legal range if that is bounded, otherwise with the v range.
  if (dynamic_cast<const EllipseDef*>(spine)) {
    double lower = 0.0, upper = kTurn;
    bool reversed = false;
    mergeParamRange(legalRange.hasBothBounds() ? legalRange : m_vRange, lower, upper, reversed);
    spineCurve->setInterval(OdGeParamInterval(lower, upper, 1e-12));
  }
  // The ball has a single radius, taken from support1's distance, which after a read is the
  // absolute value of offset1.
  return OdGeNurbSurface::makeRollingBallBlend(surface, *spineCurve, firstSurface, secondSurface, support1->distance,
                                               0);
}

// ---- variable-radius blends

AUXStreamIn& Var_blend_spl_sur::readFrom(AUXStreamIn& in) {
  // The complete blend layout, including its versioned tail, comes first; the fields below are
  // appended to it.
  Blend_spl_sur::readFrom(in);
  readInlineCurve(spineCurve, m_file, in);
  in.readLogical(convexity);
  // A stream below 400 leaves the envelope flag at the value it already has, which is true in a
  // new object.
  if (in.version() >= 400) in.readLogical(envelope);
  if (in.version() >= 21200) {
    in.readInterval(blendRange);
    leftCurve.readFrom(in);
    rightCurve.readFrom(in);
  }
  return in;
}

AUXStreamOut& Var_blend_spl_sur::writeTo(AUXStreamOut& out) {
  Blend_spl_sur::writeTo(out);
  writeInlineCurve(spineCurve, out);
  out.newLineIndent();
  out.writeLogical(convexity);
  out.newLineIndent();
  if (out.version() >= 400) {
    out.writeLogical(envelope);
    out.newLineIndent();
  }
  if (out.version() >= 21200) {
    out.writeInterval(blendRange);
    leftCurve.writeTo(out);
    rightCurve.writeTo(out);
  }
  return out;
}

// ---- support view

bool blendSupportExternalImpl::isPlane() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isPlane");
  return false;
}
bool blendSupportExternalImpl::isSphere() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isSphere");
  return false;
}
bool blendSupportExternalImpl::isCylinder() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isCylinder");
  return false;
}
bool blendSupportExternalImpl::isCone() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isCone");
  return false;
}
bool blendSupportExternalImpl::isEllipCylinder() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isEllipCylinder");
  return false;
}
bool blendSupportExternalImpl::isEllipCone() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isEllipCone");
  return false;
}
bool blendSupportExternalImpl::isTorus() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isTorus");
  return false;
}
bool blendSupportExternalImpl::isOwnerOfSurface() const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isOwnerOfSurface");
  return false;
}
void blendSupportExternalImpl::getEnvelope(OdGeParamInterval&, OdGeParamInterval&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::getEnvelope");
}
bool blendSupportExternalImpl::isClosedInU(const OdGeTolerance&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isClosedInU");
  return false;
}
bool blendSupportExternalImpl::isClosedInV(const OdGeTolerance&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isClosedInV");
  return false;
}
OdGePoint3d blendSupportExternalImpl::evalPoint(const OdGeFlatPoint&, int, OdGeVector3dArray&, OdGeVector3d&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::evalPoint");
  return OdGePoint3d();
}
OdGePoint3d blendSupportExternalImpl::evalPoint(const OdGeFlatPoint&, int, OdGeVector3dArray&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::evalPoint");
  return OdGePoint3d();
}
OdGePoint3d blendSupportExternalImpl::evalPoint(const OdGeFlatPoint&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::evalPoint");
  return OdGePoint3d();
}
OdGeFlatPoint blendSupportExternalImpl::paramOf(const OdGePoint3d&, const OdGeTolerance&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::paramOf");
  return OdGeFlatPoint();
}
bool blendSupportExternalImpl::isOn(const OdGePoint3d&, OdGeFlatPoint&, const OdGeTolerance&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::isOn");
  return false;
}
OdGePoint3d blendSupportExternalImpl::closestPointTo(const OdGePoint3d&, const OdGeTolerance&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::closestPointTo");
  return OdGePoint3d();
}
double blendSupportExternalImpl::distanceTo(const OdGePoint3d&, const OdGeTolerance&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::distanceTo");
  // A negative value cannot be mistaken for a real distance.
  return -1.0;
}
void blendSupportExternalImpl::getClosestPointTo(const OdGePoint3d&, OdGePointOnSurface&, const OdGeTolerance&) const {
  blendNotImplemented("ACIS::blendSupportExternalImpl::getClosestPointTo");
}
OdUInt32 blendSupportExternalImpl::entityKind() const { return OdGe::kExternalSurface; }

// The one geometric question the view answers, by passing the point on to the support. The
// tolerance is not used, and a view without a support returns false.
bool blendSupportExternalImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& foot, const OdGeTolerance&) const {
  return m_support && m_support->footPoint(point, 0.0, foot);
}

bool blendSupportExternalImpl::getSurface(OdGeSurface*& surface) const {
  // Cleared so that a caller ignoring the result does not go on with an old pointer.
  surface = nullptr;
  return false;
}

void blendSupportExternalImpl::setSupport(BlendSupport* support, bool owns) {
  // A request for ownership is reported before the members change. If the report returns, the
  // pointer and flag are stored all the same.
  if (owns) blendNotImplemented("ACIS::blendSupportExternalImpl::set");
  m_support = support;
  m_ownsSupport = owns;
}

void blendSupportExternalImpl::set(OdGeSurface*, int, bool) {
  blendNotImplemented("ACIS::blendSupportExternalImpl::set");
}

void blendSupportExternalImpl::makeOwner() {
  // Goes through setSupport with ownership asked for, so a view that is not yet an owner reports
  // not implemented.
  if (!m_ownsSupport) setSupport(m_support, true);
}

// Copies the pointer, not the support, so both views then refer to the same one. Another kind of
// external surface is reported and leaves this view unchanged.
OdIGeExternalSurface& blendSupportExternalImpl::operator=(const OdIGeExternalSurface& other) {
  const blendSupportExternalImpl* same = dynamic_cast<const blendSupportExternalImpl*>(&other);
  if (!same) {
    blendNotImplemented("ACIS::blendSupportExternalImpl::operator =");
    return *this;
  }
  if (same == this) return *this;
  setSupport(same->m_support, same->m_ownsSupport);
  m_normalReversed = same->m_normalReversed;
  return *this;
}

OdIGeExternalSurface* blendSupportExternalImpl::clone() const {
  // The copy constructor is deleted, so the members are copied one by one. Setting them directly
  // avoids the ownership report in setSupport. The caller owns the new view, but the support is
  // shared.
  blendSupportExternalImpl* copy = new blendSupportExternalImpl();
  copy->m_support = m_support;
  copy->m_ownsSupport = m_ownsSupport;
  copy->m_normalReversed = m_normalReversed;
  return copy;
}

}  // namespace ACIS
