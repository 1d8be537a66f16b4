#pragma once
// Lays a linetype pattern along one bounded curve: decides whether the pattern fits, how many whole
// repetitions are laid and how the leftover is shared by the two ends, then walks the curve and
// hands every dash, dot and symbol position (curve parameters) to a segment receiver. It draws
// nothing itself. Created through the class "OdGiLinetypeApplier".

#include "gi/stages/OdGiLinetypeDash.h"
#include "runtime/rx/OdRxClass.h"

class OdGeCurve3d;

class OdGiLinetypeApplier : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiLinetypeApplier);

  // The receiver of the pieces, in its fixed slot order.
  class SegTaker {
   public:
    virtual void takeDotAt(double parameter) = 0;
    virtual void takeDashBetween(double from, double to) = 0;
    // A copy of the element whose symbol scale and offset are already multiplied by the scale.
    virtual void takeSymbolHook(double parameter, const OdGiLinetypeDash& dash) = 0;
    // True stops the walk; asked every tenth element.
    virtual bool segmentQuery() { return false; }

   protected:
    ~SegTaker() = default;
  };

  // Virtual operations in their fixed order.
  // The tolerance of every step along the curve.
  virtual void assignStepTolerance(double tolerance) = 0;
  // Takes the pattern and the scale; a pattern without a visible element gets a leading dot.
  virtual void assignPattern(const OdGiLinetypeDashes& pattern, double scale) = 0;
  // closedMode: 0 the curve says, 1 closed, 2 open, any other keeps the previous cut's. False when
  // the receiver got nothing. OdError 147 for a curve not bounded at both ends.
  virtual bool applyToCurve(const OdGeCurve3d& curve, SegTaker& taker, int closedMode) = 0;
  virtual void pattern(OdGiLinetypeDashes& pattern) const = 0;
  virtual double patternScale() const = 0;
  // Stores the pattern exactly as given.
  virtual void assignPatternAsIs(const OdGiLinetypeDashes& pattern, double scale) = 0;
  virtual double scaledPatternLength() = 0;
  // Some element longer than 1e-10.
  virtual bool hasVisibleDash() const = 0;
};

using OdGiLinetypeApplierPtr = OdSmartPtr<OdGiLinetypeApplier>;
