#pragma once
// The geometry that drawables draw.

#include "runtime/OdRxClass.h"

class OdGiDrawable;
class OdGiPathNode;

class OdGiGeometry : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiGeometry);

  // Draws a drawable inside the one being drawn; nothing here.
  virtual void drawNestedDrawable(const OdGiDrawable* drawable) { (void)drawable; }
  // The path of the drawables being drawn, innermost node first; null here.
  virtual const OdGiPathNode* activeDrawPath() const { return nullptr; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiGeometry, OdRxObject, OD_T("OdGiGeometry"))

using OdGiGeometryPtr = OdSmartPtr<OdGiGeometry>;
