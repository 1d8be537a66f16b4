#pragma once
// Overrule of the drawing operations of drawables.

#include "runtime/rx/OdRxOverrule.h"

class OdGiDrawable;
class OdGiDrawableTraits;
class OdGiWorldDraw;
class OdGiViewportDraw;

class OdGiDrawableOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDrawableOverrule);

  // The first five operations after those of OdRxObject, in this order.
  virtual OdUInt32 setTraits(const OdGiDrawable* drawable, OdGiDrawableTraits* traits) = 0;
  virtual bool worldDraw(const OdGiDrawable* drawable, OdGiWorldDraw* worldDraw) = 0;
  virtual void viewportDraw(const OdGiDrawable* drawable, OdGiViewportDraw* viewportDraw) = 0;
  virtual OdUInt32 viewportDrawLogicalFlags(const OdGiDrawable* drawable, OdGiViewportDraw* viewportDraw) = 0;
  virtual OdUInt32 category(const OdGiDrawable* drawable) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiDrawableOverrule, OdRxOverrule, OD_T("OdGiDrawableOverrule"))

using OdGiDrawableOverrulePtr = OdSmartPtr<OdGiDrawableOverrule>;
