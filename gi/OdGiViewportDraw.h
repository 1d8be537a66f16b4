#pragma once
// Drawing context for view-dependent geometry.

#include "gi/OdGiCommonDraw.h"
#include "gi/OdGiViewportGeometry.h"

class OdGiSubEntityTraits;
class OdGiViewport;
class OdDbIdStub;

class OdGiViewportDraw : public OdGiCommonDraw {
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportDraw);

  // The traits of what is drawn next; null when the context keeps none.
  virtual OdGiSubEntityTraits* subEntityTraits() const { return nullptr; }
  // The id of the viewport object being drawn; null when it has none.
  virtual OdDbIdStub* viewportObjectId() const { return nullptr; }
  // The geometry drawn into; null here.
  virtual OdGiViewportGeometry* viewportGeometry() const { return nullptr; }
  // The viewport being drawn; null here.
  virtual OdGiViewport* currentViewport() const { return nullptr; }

  OdGiGeometry* baseGeometry() const override { return viewportGeometry(); }
  OdGiSubEntityTraits* entityTraits() const override { return subEntityTraits(); }
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportDraw, OdGiCommonDraw, OD_T("OdGiViewportDraw"))

using OdGiViewportDrawPtr = OdSmartPtr<OdGiViewportDraw>;
