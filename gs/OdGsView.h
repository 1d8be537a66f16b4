#pragma once
// A view of a graphics device.

#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/rx/OdRxClass.h"

class OdGiDrawable;
class OdGsModel;
class OdRxIterator;

class OdGsView : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsView);

  // Least bodies: a view class of a device overrides what it keeps.
  // Adds a root drawable (a block record, a layout) drawn through the cache model (may be null).
  virtual void attachDrawable(OdGiDrawable* drawable, OdGsModel* model) {
    (void)drawable;
    (void)model;
  }
  // Pixel widths per standard lineweight, thinnest first.
  virtual void setLineweightPixelTable(int count, const OdUInt8* widths) {
    (void)count;
    (void)widths;
  }
  // Lineweight-to-pixel scale, used when no table is set.
  virtual void setLineweightPixelScale(double scale) { (void)scale; }
  // The view's viewport in normalized device coordinates, (0, 0) to (1, 1) being the whole device.
  virtual void placeViewportCorners(const OdGeFlatPoint& lowerLeft, const OdGeFlatPoint& upperRight) {
    (void)lowerLeft;
    (void)upperRight;
  }
  virtual void showBorder(bool shown) { (void)shown; }
  virtual void suppressDisplay() {}
  virtual void allowDisplay() {}
  virtual bool isDisplayAllowed() const { return true; }
  // 0 for a viewport's view on a sheet, 1 for the sheet's own view, 2 for neither.
  virtual void assignClearMode(OdInt32 mode) = 0;
  // No view class of this system acts on legacy lights.
  virtual void assignLegacyLights(OdRxIterator* lights) { (void)lights; }
  // Views that are the same view share the cached data of the models they show.
  virtual bool isSameViewAs(const OdGsView* other) const { return other == this; }
};

ODRX_DEFINE_RTTI_INLINE(OdGsView, OdRxObject, OD_T("OdGsView"))

using OdGsViewPtr = OdSmartPtr<OdGsView>;
