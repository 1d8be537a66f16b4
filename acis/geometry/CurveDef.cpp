/*
 * Reads and writes the shared fields of curve, surface and parameter-curve definitions and of the
 * records that embed them, and reverses 2d NURBS curves. A record handles its entity fields first,
 * then its own long, and hands the stream to the definition, whose virtual method deals with the
 * concrete geometry. Each writer repeats the field order and version tests of its reader, because
 * the stream is read by position. A parameter-curve record differs: its index decides whether the
 * geometry is embedded or referred to.
 */
#include "acis/geometry/CurveDef.h"

#include <cmath>

#include "acis/file/AcisText.h"
#include "acis/geometry/Curve.h"
#include "acis/subtype/SubtypeObject.h"
#include "geometry/curves/OdGeCurve2dImpl.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"

namespace ACIS {

// ---- definition bases

AUXStreamIn& CurveDef::readFrom(AUXStreamIn& in) {
  // Below 106 the stream holds no range, so nothing may be consumed and m_range keeps the value it
  // had.
  if (in.version() >= 106) in.readInterval(m_range);
  return in;
}

AUXStreamOut& CurveDef::writeTo(AUXStreamOut& out) {
  if (out.version() >= 106) out.writeInterval(m_range);
  return out;
}

AUXStreamIn& SurfaceDef::readFrom(AUXStreamIn& in) {
  if (in.version() >= 106) {
    in.readInterval(m_uRange);
    in.readInterval(m_vRange);
  }
  return in;
}

AUXStreamOut& SurfaceDef::writeTo(AUXStreamOut& out) {
  if (out.version() >= 106) {
    out.writeInterval(m_uRange);
    out.writeInterval(m_vRange);
  }
  return out;
}

AUXStreamIn& PCurveDef::readFrom(AUXStreamIn& in) {
  in.readLogical(m_reversed);
  // The sub-type stands between the flag and the offsets; writeTo must keep this order.
  m_parCur = makeSubtypeByName(m_file, in);
  in.readDouble(uOffset);
  in.readDouble(vOffset);
  return in;
}

AUXStreamOut& PCurveDef::writeTo(AUXStreamOut& out) {
  out.writeLogical(m_reversed);
  // The sub-type form is refused for streams below 105 with kInconsistent.
  if (out.version() < 105) raise(ABError::kInconsistent);
  writeSubtype(m_parCur, out);
  out.writeDouble(uOffset);
  out.writeDouble(vOffset);
  return out;
}

// ---- records

AUXStreamIn& Curve::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  if (!in.shortForm()) in.readLong(trailingValue);
  // definition() is dereferenced without a test, so a derived record must return a definition that
  // exists by the time it is read.
  return definition()->readFrom(in);
}

AUXStreamOut& Curve::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  if (!out.shortForm()) out.writeLong(trailingValue);
  return definition()->writeTo(out);
}

// Kept apart from readFrom so that a derived record can read extra fields between the head and the
// definition, as Spline does below version 103.
AUXStreamIn& Surface::readHead(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  if (!in.shortForm()) in.readLong(trailingValue);
  return in;
}

AUXStreamIn& Surface::readFrom(AUXStreamIn& in) {
  readHead(in);
  return definition()->readFrom(in);
}

AUXStreamOut& Surface::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  if (!out.shortForm()) out.writeLong(trailingValue);
  return definition()->writeTo(out);
}

// The record owns this definition from construction to destruction, so the other methods use it
// without a null test.
PCurve::PCurve(File* file) : ENTITYPatTemplate(file), m_definition(new PCurveDef(file)) {}

PCurve::~PCurve() { delete m_definition; }

AUXStreamIn& PCurve::readFrom(AUXStreamIn& in) {
  ENTITYPatTemplate::readFrom(in);
  in.readLong(curveIndex);
  // A nonzero index means the geometry is in the curve referred to, and the definition then serves
  // just to hold the offsets. Zero means the whole definition follows inline.
  if (curveIndex != 0) {
    in.readPointer(m_curveRef);
    if (in.version() >= 105) {
      in.readDouble(m_definition->uOffset);
      in.readDouble(m_definition->vOffset);
    } else {
      // The older form has no offsets, so values left from an earlier read are cleared.
      m_definition->uOffset = 0.0;
      m_definition->vOffset = 0.0;
    }
  } else {
    m_definition->readFrom(in);
  }
  // Set before the test, so that a short-form stream, which lacks the field, gives 1.
  trailingValue = 1;
  if (!in.shortForm()) in.readLong(trailingValue);
  return in;
}

AUXStreamOut& PCurve::writeTo(AUXStreamOut& out) {
  ENTITYPatTemplate::writeTo(out);
  out.writeLong(curveIndex);
  if (curveIndex != 0) {
    out.writePointer(m_curveRef);
    if (out.version() >= 105) {
      out.writeDouble(m_definition->uOffset);
      out.writeDouble(m_definition->vOffset);
    }
  } else {
    m_definition->writeTo(out);
  }
  if (!out.shortForm()) out.writeLong(trailingValue);
  return out;
}

void PCurve::resolveReferences(bool collect) {
  ENTITYPatTemplate::resolveReferences(collect);
  resolve(m_curveRef, collect);
}

// ---- 2d curves

void reverseNurbCurve2d(OdGeNurbCurve2d& curve) {
  if (curve.numControlPoints() <= 0) return;
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGeFlatPointArray points;
  OdGeDoubleArray weights;
  OdGeParamInterval interval(1e-12);
  curve.getInterval(interval);
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  // Without weights nw is 0 and the loop does nothing; with them, each weight moves along with its
  // point.
  const unsigned nw = weights.length();
  for (unsigned i = 0; i < nw / 2; ++i) std::swap(weights[i], weights[nw - 1 - i]);
  const unsigned np = points.length();
  for (unsigned i = 0; i < np / 2; ++i) std::swap(points[i], points[np - 1 - i]);
  OdGeDoubleArray& k = knots.valuesForWrite();
  const unsigned nk = k.length();
  // Swapping alone would leave the knots descending; the negation that follows makes them ascend
  // again. Knots 0, 0, 1, 3, 3 become 3, 3, 1, 0, 0 and then -3, -3, -1, 0, 0, so the point once
  // at t is now at -t.
  for (unsigned i = 0; i < nk / 2; ++i) std::swap(k[i], k[nk - 1 - i]);
  for (unsigned i = 0; i < nk; ++i) k[i] = -k[i];
  curve.set(degree, knots, points, weights, periodic);
  if (nk == 0) return;
  // The knots were negated end for end, so a curve over its whole knot range still is; only a
  // curve kept over part of it needs its interval set (which most curves cannot take).
  if (std::fabs(-interval.upperLimit() - k[0]) <= 1e-10 && std::fabs(-interval.lowerLimit() - k[nk - 1]) <= 1e-10)
    return;
  // The limits change places as well as sign: a curve kept over 0.5 to 2 is now kept over -2 to
  // -0.5.
  if (OdGeCurve2dImpl* impl = curve.curveImpl())
    impl->setInterval(OdGeParamInterval(-interval.upperLimit(), -interval.lowerLimit(), 1e-12));
}

}  // namespace ACIS
