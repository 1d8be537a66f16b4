#pragma once
// Traits of render settings: the values a render settings object hands to a view, kept whole.

#include "gi/interfaces/OdGiDrawableTraits.h"

struct OdGiRenderSettingsTraitsData {
  virtual ~OdGiRenderSettingsTraitsData() = default;

  bool materialEnabled = true;
  bool textureSampling = true;
  bool backFacesEnabled = true;
  bool shadowsEnabled = true;
  // Draws a checker of 8 x 8 tiles behind the view.
  bool diagnosticBackgroundEnabled = false;
  double modelScaleFactor = 1.0;

  bool operator==(const OdGiRenderSettingsTraitsData& other) const = default;
};

class OdGiRenderSettingsTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRenderSettingsTraits);

  // Copies the plain settings only, also out of a larger record.
  virtual void setRenderSettingsData(const OdGiRenderSettingsTraitsData& data) = 0;
  virtual const OdGiRenderSettingsTraitsData& renderSettingsData() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiRenderSettingsTraits, OdGiDrawableTraits, OD_T("OdGiRenderSettingsTraits"))

using OdGiRenderSettingsTraitsPtr = OdSmartPtr<OdGiRenderSettingsTraits>;
