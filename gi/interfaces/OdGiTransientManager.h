#pragma once
// Drawables a host hands to a device directly, drawn in some of its views beside the drawings.
// A mode (0 to 5) selects a layer of drawing order, a sub-mode orders transients within a mode.
// An empty viewport list means every viewport of the device.

#include <vector>

#include "runtime/rx/OdRxClass.h"

class OdGiDrawable;

using OdGiViewportIdList = std::vector<OdUInt32>;

class OdGiTransientManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiTransientManager);

  virtual bool placeTransient(OdGiDrawable* drawable, int mode, int subMode, const OdGiViewportIdList& viewports) = 0;
  virtual bool removeTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) = 0;
  virtual bool removeTransientsOfMode(int mode, int subMode, const OdGiViewportIdList& viewports) = 0;
  virtual void refreshTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) = 0;
  // 0: bad mode or nothing free; 1: the sub-mode is free as given; 2: it was taken and now holds
  // the smallest sub-mode free in every listed viewport.
  virtual int findFreeSubMode(int mode, int& subMode, const OdGiViewportIdList& viewports) = 0;
  // Draw the drawable anew in every viewport; the first argument is not used. A and B answer true.
  virtual bool refreshInAllViewportsA(OdRxObject* first, OdGiDrawable* drawable) = 0;
  virtual bool refreshInAllViewportsB(OdRxObject* first, OdGiDrawable* drawable) = 0;
  virtual void refreshInAllViewports(OdRxObject* first, OdGiDrawable* drawable) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiTransientManager, OdRxObject, OD_T("OdGiTransientManager"))

using OdGiTransientManagerPtr = OdSmartPtr<OdGiTransientManager>;
