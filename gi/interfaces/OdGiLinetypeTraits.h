#pragma once
// Traits of a linetype.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "gi/stages/OdGiLinetypeDash.h"

class OdGiLinetypeTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiLinetypeTraits);

  // Receivers of a linetype's pattern, in their fixed order; this base ignores them.
  virtual void setDashes(const OdGiLinetypeDashArray& dashes) { (void)dashes; }
  virtual void setPatternLength(double length) { (void)length; }
  virtual double scale() const { return 1.0; }
  virtual void setScale(double scale) { (void)scale; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiLinetypeTraits, OdGiDrawableTraits, OD_T("OdGiLinetypeTraits"))

using OdGiLinetypeTraitsPtr = OdSmartPtr<OdGiLinetypeTraits>;
