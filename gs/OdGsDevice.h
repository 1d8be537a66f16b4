#pragma once
// A graphics device: its views and its output rectangle.

#include "gs/OdGsDCRect.h"
#include "runtime/OdRxClass.h"

class OdGsDevice : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsDevice);

  virtual void setOutputRect(const OdGsDCRect& rect) = 0;
  // Resizes to a rectangle of doubles, rounded to whole pixels.
  virtual void resizeFromRect(const OdGsDCRectDouble& rect) { setOutputRect(roundDeviceRect(rect)); }
};

ODRX_DEFINE_RTTI_INLINE(OdGsDevice, OdRxObject, OD_T("OdGsDevice"))

using OdGsDevicePtr = OdSmartPtr<OdGsDevice>;
