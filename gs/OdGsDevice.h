#pragma once
// A graphics device: its views and its output rectangle.

#include "gs/OdGsDCRect.h"
#include "gs/OdGsView.h"
#include "runtime/OdRxClass.h"

class OdGiContext;
class OdGsModel;
struct OdGsClientViewInfo;

class OdGsDevice : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsDevice);

  virtual void setOutputRect(const OdGsDCRect& rect) = 0;
  // Resizes to a rectangle of doubles, rounded to whole pixels.
  virtual void resizeFromRect(const OdGsDCRectDouble& rect) { setOutputRect(roundDeviceRect(rect)); }

  // Least bodies: a device that makes views overrides them.
  // The drawing context of the device and of its views.
  virtual void assignDrawingContext(OdGiContext* context) { (void)context; }
  // A new view of the device's kind; null when the device makes none.
  virtual OdGsViewPtr makeView(const OdGsClientViewInfo* info, OdGsModel* model) {
    (void)info;
    (void)model;
    return OdGsViewPtr();
  }
  // Adds a view to the device.
  virtual void adoptView(OdGsView* view) { (void)view; }
};

ODRX_DEFINE_RTTI_INLINE(OdGsDevice, OdRxObject, OD_T("OdGsDevice"))

using OdGsDevicePtr = OdSmartPtr<OdGsDevice>;
