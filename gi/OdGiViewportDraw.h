#pragma once
// Drawing context for view-dependent geometry.

#include "gi/OdGiCommonDraw.h"

class OdGiSubEntityTraits;
class OdDbIdStub;

class OdGiViewportDraw : public OdGiCommonDraw {
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportDraw);

  // The traits of what is drawn next; null when the context keeps none.
  virtual OdGiSubEntityTraits* subEntityTraits() const { return nullptr; }
  // The id of the viewport object being drawn; null when it has none.
  virtual OdDbIdStub* viewportObjectId() const { return nullptr; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportDraw, OdGiCommonDraw, OD_T("OdGiViewportDraw"))

using OdGiViewportDrawPtr = OdSmartPtr<OdGiViewportDraw>;
