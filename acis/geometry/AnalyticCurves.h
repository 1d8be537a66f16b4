/*
 * Each curve definition answers the same CurveDef questions: streaming, evaluation, parameter
 * range, and conversion to NURBS or library curves. The Straight and Ellipse records hold their
 * definition by value and hand it out through definition(), so callers can work on CurveDef
 * without knowing the kind. The null and degenerate definitions answer what they can and otherwise
 * raise an error or return false or a null pointer, so conversion results need checking before
 * use.
 */
#pragma once
// The analytic curve definitions (straight, ellipse) with their records, and the null and degenerate
// curves that only stand inline inside sub-types.

#include <memory>

#include "acis/geometry/Curve.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"

class OdGeLineSeg3d;
class OdGeLinearEnt3d;

namespace ACIS {

// The library line base supplies paramOf, while the members below supply evaluation and writing.
// setLine sets both and is the way to change the line.
class StraightDef : public CurveDef, public OdGeLine3d {
 public:
  explicit StraightDef(File* file) : CurveDef(file) {}
  std::string kindName(int32_t) const override { return "straight"; }
  // Root point and direction as given (the direction keeps its length), then the range.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  OdGePoint3d evalPoint(double t) const override;
  double startParam() const override;
  double endParam() const override;
  AUXLogical isClosed() const override { return AUXLogical(false); }
  // A line never repeats, so its period is zero.
  double period() const override { return 0.0; }
  double paramOf(const OdGePoint3d& point) const override;
  bool getNurbCurve(OdGeNurbCurve3d& curve, const OdGeParamInterval& range) const override;
  // No cached NURBS form exists for a line; calling this raises. getNurbCurve makes a converted
  // copy instead.
  const OdGeNurbCurve3d* nurbCurve() const override { raise(ABError::kNotImplemented); }
  OdGeCurve3d* newGeCurve(const OdGeParamInterval& range) const override;

  OdGePoint3d root() const { return m_root; }
  OdGeVector3d directionVector() const { return m_direction; }
  void setLine(const OdGePoint3d& root, const OdGeVector3d& direction);

 private:
  OdGePoint3d m_root;
  // The length matters, because it scales the parameter.
  OdGeVector3d m_direction{1, 0, 0};
};

// An ellipse held as a library arc, with two things derived from it: a NURBS form made on demand,
// and the values last read, kept for writing. The parameter is an angle in radians.
class EllipseDef : public CurveDef {
 public:
  explicit EllipseDef(File* file) : CurveDef(file) {}
  std::string kindName(int32_t) const override { return "ellipse"; }
  // Centre, normal, major axis (its length the major radius), radius ratio, then the range.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  OdGePoint3d evalPoint(double t) const override;
  // The limits are those of the full ellipse whatever m_range holds, and isClosed is true in the
  // same way. A trimmed range affects only nurbCurve, while getNurbCurve and newGeCurve take
  // theirs as an argument.
  double startParam() const override { return 0.0; }
  double endParam() const override;
  AUXLogical isClosed() const override { return AUXLogical(true); }
  double period() const override;
  double paramOf(const OdGePoint3d& point) const override;
  bool getNurbCurve(OdGeNurbCurve3d& curve, const OdGeParamInterval& range) const override;
  // Made on the first call from the arc and m_range as they stand then, and returned again on
  // later calls until readFrom clears it.
  const OdGeNurbCurve3d* nurbCurve() const override;
  OdGeCurve3d* newGeCurve(const OdGeParamInterval& range) const override;
  // The two axes come without the radii; evalPoint multiplies them in.
  virtual void majorAxis(OdGeVector3d& axis) const;
  virtual void minorAxis(OdGeVector3d& axis) const;
  virtual void normal(OdGeVector3d& axis) const;

  // Changes made through this reference are picked up by writeTo, which compares the arc with the
  // read form before using it.
  OdGeEllipArc3d& arc() { return m_arc; }
  const OdGeEllipArc3d& arc() const { return m_arc; }
  OdGePoint3d center() const { return m_arc.center(); }
  double majorRadius() const { return m_arc.semiMajorLength(); }
  double minorRadius() const { return m_arc.semiMinorLength(); }

 private:
  // The vectors and ratio as read, written back while the arc is still the one they made, so that
  // a model writes the digits it was read with.
  struct ReadForm {
    // The values the arc was set from, kept only to be compared with the arc's present state.
    OdGePoint3d centre;
    OdGeVector3d unitMajor, unitMinor;
    double majorRadius = 0.0, minorRadius = 0.0;
    // The values to write back while that comparison holds; a normal not of unit length has
    // already been normalised.
    OdGeVector3d normal, major;
    double ratio = 0.0;
  };
  bool arcIsAsRead() const;

  OdGeEllipArc3d m_arc;
  // Mutable so that the const nurbCurve can fill it on demand.
  mutable std::unique_ptr<OdGeNurbCurve3d> m_cachedNurbCurve;
  // Null until a read succeeds in matching the arc, and so for an ellipse built from an arc;
  // writeTo then derives its values.
  std::unique_ptr<ReadForm> m_readForm;
};

// Takes up nothing in the stream: reading and writing leave it untouched, without even the range
// data that CurveDef handles for the other kinds. Any parameter evaluates to a default point over
// a nominal range of 0 to 1, but paramOf raises because no point has a parameter.
class Null_curveDef : public CurveDef {
 public:
  explicit Null_curveDef(File* file) : CurveDef(file) {}
  std::string kindName(int32_t) const override { return "null_curve"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override { return in; }
  AUXStreamOut& writeTo(AUXStreamOut& out) override { return out; }
  OdGePoint3d evalPoint(double) const override { return OdGePoint3d(); }
  double startParam() const override { return 0.0; }
  double endParam() const override { return 1.0; }
  AUXLogical isClosed() const override { return AUXLogical(true); }
  double period() const override { return 1.0; }
  double paramOf(const OdGePoint3d&) const override { raise(ABError::kInconsistent); }
  bool getNurbCurve(OdGeNurbCurve3d&, const OdGeParamInterval&) const override { return false; }
  const OdGeNurbCurve3d* nurbCurve() const override { return nullptr; }
  OdGeCurve3d* newGeCurve(const OdGeParamInterval&) const override { return nullptr; }
};

// A curve shrunk to one point. Only that point and the CurveDef data are streamed. Parameter
// queries and evaluation raise, while the conversions report that there is no curve, so generic
// code must try conversion rather than evaluation.
class Degenerate_curveDef : public CurveDef {
 public:
  explicit Degenerate_curveDef(File* file) : CurveDef(file) {}
  std::string kindName(int32_t) const override { return "degenerate_curve"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  OdGePoint3d evalPoint(double) const override { raise(ABError::kNotImplemented); }
  double startParam() const override { raise(ABError::kNotImplemented); }
  double endParam() const override { raise(ABError::kNotImplemented); }
  AUXLogical isClosed() const override { return AUXLogical(false); }
  double period() const override { raise(ABError::kNotImplemented); }
  double paramOf(const OdGePoint3d&) const override { raise(ABError::kNotImplemented); }
  bool getNurbCurve(OdGeNurbCurve3d&, const OdGeParamInterval&) const override { return false; }
  const OdGeNurbCurve3d* nurbCurve() const override { return nullptr; }
  OdGeCurve3d* newGeCurve(const OdGeParamInterval&) const override { return nullptr; }

  OdGePoint3d point;
};

class Straight : public Curve {
 public:
  explicit Straight(File* file) : Curve(file), m_definition(file) {}
  // The line from the segment's start along its unit direction.
  Straight(File* file, const OdGeLineSeg3d& segment);
  std::string recordTypeName(int32_t) const override { return "straight-curve"; }
  // The pointer leads into this record, so it lives as long as the record and must not be deleted.
  // The cast lets a const record give out a definition that can be changed.
  CurveDef* definition() const override { return const_cast<StraightDef*>(&m_definition); }
  int curveKind() const override { return 0; }
  StraightDef& straight() { return m_definition; }

 private:
  StraightDef m_definition;
};

class Ellipse : public Curve {
 public:
  explicit Ellipse(File* file) : Curve(file), m_definition(file) {}
  // Copies the arc. There is no read form, so writing derives the vectors and ratio from the arc.
  Ellipse(File* file, const OdGeEllipArc3d& arc);
  std::string recordTypeName(int32_t) const override { return "ellipse-curve"; }
  bool isFlaggedEntity() const override { return true; }
  CurveDef* definition() const override { return const_cast<EllipseDef*>(&m_definition); }
  int curveKind() const override { return 1; }
  EllipseDef& ellipse() { return m_definition; }

 private:
  EllipseDef m_definition;
};

// Reverses a line in place over the negated interval.
void reverseLine(OdGeLinearEnt3d& line);
// The reversed arc: the same centre and major axis, the minor axis negated, angles negated.
OdGeEllipArc3d* reverseEllipse(const OdGeEllipArc3d& arc);

}  // namespace ACIS
