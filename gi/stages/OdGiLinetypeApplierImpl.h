#pragma once
// The pattern walker behind OdGiLinetypeApplier.

#include "geometry/math/OdGeParamInterval.h"
#include "gi/stages/OdGiLinetypeApplier.h"

class OdGiLinetypeApplierImpl : public OdGiLinetypeApplier {
 public:
  OdGiLinetypeApplierImpl() = default;

  static OdRxObjectPtr pseudoConstructor();

  void assignStepTolerance(double tolerance) override { m_stepTolerance = tolerance; }
  void assignPattern(const OdGiLinetypeDashes& pattern, double scale) override;
  bool applyToCurve(const OdGeCurve3d& curve, SegTaker& taker, int closedMode) override;
  void pattern(OdGiLinetypeDashes& pattern) const override { pattern = m_pattern; }
  double patternScale() const override { return m_scale; }
  void assignPatternAsIs(const OdGiLinetypeDashes& pattern, double scale) override;
  double scaledPatternLength() override;
  bool hasVisibleDash() const override;

  double stepTolerance() const { return m_stepTolerance; }
  void setPatternScale(double scale) { m_scale = scale; }

 protected:
  // The curve and its interval during one cut.
  const OdGeCurve3d* m_curve = nullptr;
  OdGeParamInterval m_interval{1e-12};
  double m_stepTolerance = 0.0;
  double m_scale = 0.0;

 private:
  void computePatternInfo();
  bool fitPattern();
  void walkPattern();
  // The parameter at arc length d from p, forwards.
  double step(double p, double d) const;
  double clamp(double value) const;

  OdGiLinetypeDashes m_pattern;
  bool m_closed = false;
  double m_fittedScale = 0.0;
  OdInt32 m_repeatCount = 0;
  double m_startOffset = 0.0;
  SegTaker* m_taker = nullptr;
  bool m_infoValid = false;
  double m_totalLength = 0.0;
  bool m_gapsOrSymbols = false;
  bool m_notFinite = false;  // the last fitting met a length that is no number
};
