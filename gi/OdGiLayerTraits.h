#pragma once
// Traits of a layer.

#include "gi/OdGiDrawableTraits.h"

class OdGiLayerTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiLayerTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiLayerTraits, OdGiDrawableTraits, OD_T("OdGiLayerTraits"))

using OdGiLayerTraitsPtr = OdSmartPtr<OdGiLayerTraits>;
