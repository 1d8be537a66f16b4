/*
 * Gives curves of either dimension one interface for moving B-spline data to and from the stream,
 * with the numbers themselves kept in geometry library objects. The curve base class holds the
 * dimension, form word and closure, and reaches degree, knots, weights and points through virtual
 * calls that the 2d and 3d classes answer from the curve they hold. The surface class instead
 * derives from the library surface and adds the closure and singularity values beside it. The two
 * summary classes keep knot values without control points, so they can tell a parameter range but
 * cannot be evaluated.
 */
#pragma once
// The B-spline curves (2d and 3d) and surfaces that geometry records write inline, their knots-only
// summaries, and the conversion between the file's knot list (distinct knots with multiplicities,
// end knots one less) and the geometry library's full knot vector.

#include <string>

#include "acis/file/AUXEnum.h"
#include "acis/file/AUXStream.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"

namespace ACIS {

// Abstract part shared by both dimensions. The dimension is fixed by the derived constructor, 2 or
// 3, and has no setter.
class BS_2_3_Curve {
 public:
  explicit BS_2_3_Curve(int32_t dimension) : m_dimension(dimension) {}
  // Points arrive as 3d points for both dimensions, so a caller can fill a curve through this base
  // without knowing which kind it has.
  virtual void setData(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& points,
                       const OdGeDoubleArray& weights, bool periodic) = 0;
  virtual ~BS_2_3_Curve() = default;
  virtual AUXStreamIn& readFrom(AUXStreamIn& in);
  virtual AUXStreamOut& writeTo(AUXStreamOut& out);
  virtual double paramSpan() const = 0;
  virtual int degree() const = 0;
  // Both derived classes pass on the pointer the held library curve returns, so the caller must
  // not delete it.
  virtual const OdGeKnotSequence* knots() const = 0;
  virtual double weightAt(int index) const = 0;
  virtual int numControlPoints() const = 0;
  virtual double startParam() const = 0;
  virtual double endParam() const = 0;
  virtual void writeControlPoints(AUXStreamOut& out) = 0;

  void setFormWord(const std::string& word);
  const std::string& formWord() const { return m_formWord; }
  // Hands out the member itself, so a caller can change the closure in place. Nothing compares the
  // new value with the curve.
  Enum::Bs_Form& closure() { return m_closure; }
  int32_t dimension() const { return m_dimension; }

 protected:
  // The knot list of the stream as a full knot vector.
  static void readKnots(AUXStreamIn& in, OdGeKnotSequence& knots);
  // The degree is needed to tell a full end knot from an inner one. A clamped cubic with knots
  // 0,0,0,0,1,1,1,1 is listed as 0 and 1, with multiplicity 3 at either end.
  static void writeKnots(AUXStreamOut& out, const OdGeKnotSequence& knots, int degree);

  int32_t m_dimension;
  // A newly built curve carries this word until another one is set.
  std::string m_formWord = "nullbs";
  Enum::Bs_Form m_closure;
};

// The held library curve is the single store of degree, knots and weights, so a change made
// through curve() shows at once in the queries below.
class BS2_Curve : public BS_2_3_Curve {
 public:
  BS2_Curve() : BS_2_3_Curve(2) {}
  void setData(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& points,
               const OdGeDoubleArray& weights, bool periodic) override;
  double paramSpan() const override;
  int degree() const override { return m_curve.degree(); }
  const OdGeKnotSequence* knots() const override { return m_curve.knots(); }
  double weightAt(int index) const override { return m_curve.weightAt(index); }
  int numControlPoints() const override { return m_curve.numControlPoints(); }
  double startParam() const override { return m_curve.startParam(); }
  double endParam() const override { return m_curve.endParam(); }
  void writeControlPoints(AUXStreamOut& out) override;
  virtual int controlPointCount() const { return numControlPoints(); }
  bool controlBox(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum) const;

  // Changes made through this reference do not touch the form word and closure in the base class.
  // Whoever replaces the curve must keep those in step.
  OdGeNurbCurve2d& curve() { return m_curve; }
  const OdGeNurbCurve2d& curve() const { return m_curve; }

 private:
  OdGeNurbCurve2d m_curve;
};

class BS3_Curve : public BS_2_3_Curve {
 public:
  BS3_Curve() : BS_2_3_Curve(3) {}
  explicit BS3_Curve(const OdGeNurbCurve3d& curve);
  void setData(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& points,
               const OdGeDoubleArray& weights, bool periodic) override;
  double paramSpan() const override;
  int degree() const override { return m_curve.degree(); }
  const OdGeKnotSequence* knots() const override { return m_curve.knots(); }
  double weightAt(int index) const override { return m_curve.weightAt(index); }
  int numControlPoints() const override { return m_curve.numControlPoints(); }
  double startParam() const override { return m_curve.startParam(); }
  double endParam() const override { return m_curve.endParam(); }
  void writeControlPoints(AUXStreamOut& out) override;
  virtual double paramOf(const OdGePoint3d& point) const;
  bool isClosedOverKnots() const;

  OdGeNurbCurve3d& curve() { return m_curve; }
  const OdGeNurbCurve3d& curve() const { return m_curve; }

 private:
  OdGeNurbCurve3d m_curve;
};

// Has no degree, points or weights, just a list of knot values.
class Summary_BS3_Curve {
 public:
  Summary_BS3_Curve() = default;
  virtual ~Summary_BS3_Curve() = default;
  virtual AUXStreamIn& readFrom(AUXStreamIn& in);
  virtual AUXStreamOut& writeTo(AUXStreamOut& out);
  void resize(int n);
  double knotAt(int index) const;
  // An empty list gives 0.0, the same as a real first knot of 0, so ask knotCount() when the
  // difference matters.
  double firstKnot() const { return m_values.empty() ? 0.0 : m_values.front(); }
  double lastKnot() const { return m_values.empty() ? 0.0 : m_values.back(); }
  int knotCount() const { return static_cast<int>(m_values.size()); }

 private:
  std::vector<double> m_values;
};

// The file's knot list of a knot vector: distinct values and their multiplicities.
void acisKnotList(const OdGeKnotSequence& knots, int degree, std::vector<double>& values,
                  std::vector<int>& multiplicities);

// Being a library surface itself, it can be passed wherever the library wants one. Code that
// writes through the base type changes the geometry but leaves the closure, singularity and
// rational word as they were.
class BS3_Surface : public OdGeNurbSurface {
 public:
  BS3_Surface() = default;
  BS3_Surface(const BS3_Surface& other) = default;
  BS3_Surface& operator=(const BS3_Surface& other) = default;
  virtual ~BS3_Surface() = default;
  virtual AUXStreamIn& readFrom(AUXStreamIn& in);
  virtual AUXStreamOut& writeTo(AUXStreamOut& out);

  double uKnotAt(int index) const;
  double vKnotAt(int index) const;
  void setURange(double lower, double upper);
  void setVRange(double lower, double upper);
  bool offsetControlNet(double distance);
  void reset();
  OdGeParamInterval uParamRange() const;
  OdGeParamInterval vParamRange() const;
  // The geometry-library surface and the four file values of another surface.
  void copyFrom(const BS3_Surface& other) { *this = other; }
  // Same effect as copyFrom(); rationalWord is copied too.
  void assign(const BS3_Surface& other) { *this = other; }

  // Stored beside the geometry rather than computed from it. Spl_sur copies these four into its
  // own fields after it has read a full surface.
  Enum::Bs_Form uClosure;
  Enum::Bs_Form vClosure;
  Enum::Bs_Sing uSingularity;
  Enum::Bs_Sing vSingularity;
  // "u" or "v" when the file named one rational direction; empty otherwise.
  std::string rationalWord;
};

class Summary_BS3_Surface {
 public:
  Summary_BS3_Surface() = default;
  virtual ~Summary_BS3_Surface() = default;
  virtual AUXStreamIn& readFrom(AUXStreamIn& in);
  virtual AUXStreamOut& writeTo(AUXStreamOut& out);
  // Replaces both lists together, without checking their order or length.
  void setKnots(const OdGeDoubleArray& u, const OdGeDoubleArray& v) {
    uKnotValues = u;
    vKnotValues = v;
  }
  // From the first to the last u value (v when there are no u values); unbounded without either.
  void paramRange(OdGeParamInterval& interval, bool u) const;
  // With both lists empty, paramRange() has no value to work from and the range is unbounded.
  void clear() {
    uKnotValues.clear();
    vKnotValues.clear();
  }

  OdGeDoubleArray uKnotValues;
  OdGeDoubleArray vKnotValues;
};

}  // namespace ACIS
