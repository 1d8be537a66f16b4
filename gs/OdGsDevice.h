#pragma once
// A graphics device: its views and its output rectangle.

#include "gs/OdGsDCRect.h"
#include "gs/OdGsView.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"

class OdGiContext;
class OdGsModel;
class OdRxDictionary;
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

  // What a caller renders through, whatever kind of device (or layout helper) it holds.
  virtual int viewCount() const { return 0; }
  // The view at that index; null past the end.
  virtual OdGsView* viewByIndex(int index) const {
    (void)index;
    return nullptr;
  }
  // Draws what is not up to date; the rectangle, when given, receives what changed.
  virtual void updateDevice(OdGsDCRect* changed) { (void)changed; }
  // The background colour (red in bits 0-7); true when it changed.
  virtual bool assignBackdropColor(OdUInt32 color) {
    (void)color;
    return false;
  }
  virtual void assignPalette(const OdUInt32* colors, int count) {
    (void)colors;
    (void)count;
  }
  // Hooks a derived device may take; the base does nothing.
  virtual void noArgumentHookA() {}
  virtual void noArgumentHookB() {}
  virtual void threeArgumentHook(OdInt32 first, OdInt32 second, OdInt32 third) {
    (void)first, (void)second, (void)third;
  }
  // The device's settings by name; null when it has none.
  virtual OdRxDictionary* deviceProperties() { return nullptr; }
  // A query no device of this system answers: OdError 3.
  virtual void unsupportedQuery() { throw OdError(eNotImplementedYet); }
};

ODRX_DEFINE_RTTI_INLINE(OdGsDevice, OdRxObject, OD_T("OdGsDevice"))

using OdGsDevicePtr = OdSmartPtr<OdGsDevice>;
