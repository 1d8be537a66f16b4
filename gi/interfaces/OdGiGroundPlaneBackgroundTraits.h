#pragma once
// Traits of a ground plane background: six colours (sky and ground, each in three bands).

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdGiGroundPlaneBackgroundTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGroundPlaneBackgroundTraits);

  static constexpr int kColorCount = 6;
  // OdError_InvalidIndex outside 0..5.
  virtual void setColor(int index, const OdCmRawColor& color) = 0;
  virtual OdCmRawColor color(int index) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiGroundPlaneBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiGroundPlaneBackgroundTraits"))

using OdGiGroundPlaneBackgroundTraitsPtr = OdSmartPtr<OdGiGroundPlaneBackgroundTraits>;
