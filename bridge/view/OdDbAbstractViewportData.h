#pragma once
// The view of a drawing object with the drafting aids only drawing objects carry, and the transient
// link to the graphics view that shows it.

#include "bridge/view/OdAbstractViewPE.h"

class OdGsView;

class OdDbAbstractViewportData : public OdAbstractViewPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewportData);

  virtual void copyDraftingAidsFrom(OdRxObject* dest, const OdRxObject* source) const;
  virtual bool ucsStoredWithView(const OdRxObject* obj) const = 0;
  virtual void assignUcsStoredWithView(OdRxObject* obj, bool value) const = 0;
  virtual bool ucsFollowEnabled(const OdRxObject* obj) const = 0;
  virtual void enableUcsFollow(OdRxObject* obj, bool value) const = 0;
  virtual OdUInt16 fetchCircleSides(const OdRxObject* obj) const = 0;
  virtual void assignCircleSides(OdRxObject* obj, OdUInt16 value) const = 0;
  virtual bool gridEnabled(const OdRxObject* obj) const = 0;
  virtual void enableGrid(OdRxObject* obj, bool value) const = 0;
  virtual OdGeFlatVector fetchGridSpacing(const OdRxObject* obj) const = 0;
  virtual void assignGridSpacing(OdRxObject* obj, const OdGeFlatVector& value) const = 0;
  virtual bool gridLimitedToDrawingLimits(const OdRxObject* obj) const = 0;
  virtual void limitGridToDrawingLimits(OdRxObject* obj, bool value) const = 0;
  virtual bool gridIsAdaptive(const OdRxObject* obj) const = 0;
  virtual void makeGridAdaptive(OdRxObject* obj, bool value) const = 0;
  virtual bool gridSubdivisionLimited(const OdRxObject* obj) const = 0;
  virtual void limitGridSubdivision(OdRxObject* obj, bool value) const = 0;
  virtual bool gridFollowsWorkplane(const OdRxObject* obj) const = 0;
  virtual void makeGridFollowWorkplane(OdRxObject* obj, bool value) const = 0;
  virtual OdUInt16 fetchGridMajorLines(const OdRxObject* obj) const = 0;
  virtual void assignGridMajorLines(OdRxObject* obj, OdUInt16 value) const = 0;
  virtual bool ucsIconShown(const OdRxObject* obj) const = 0;
  virtual void showUcsIcon(OdRxObject* obj, bool value) const = 0;
  virtual bool ucsIconAtUcsOrigin(const OdRxObject* obj) const = 0;
  virtual void placeUcsIconAtUcsOrigin(OdRxObject* obj, bool value) const = 0;
  virtual bool snapEnabled(const OdRxObject* obj) const = 0;
  virtual void enableSnap(OdRxObject* obj, bool value) const = 0;
  virtual bool snapIsIsometric(const OdRxObject* obj) const = 0;
  virtual void makeSnapIsometric(OdRxObject* obj, bool value) const = 0;
  virtual double fetchSnapAngle(const OdRxObject* obj) const = 0;
  virtual void assignSnapAngle(OdRxObject* obj, double value) const = 0;
  virtual OdGeFlatPoint fetchSnapBase(const OdRxObject* obj) const = 0;
  virtual void assignSnapBase(OdRxObject* obj, const OdGeFlatPoint& value) const = 0;
  virtual OdGeFlatVector fetchSnapSpacing(const OdRxObject* obj) const = 0;
  virtual void assignSnapSpacing(OdRxObject* obj, const OdGeFlatVector& value) const = 0;
  virtual OdInt16 fetchIsoPlane(const OdRxObject* obj) const = 0;
  virtual void assignIsoPlane(OdRxObject* obj, OdInt16 value) const = 0;
  virtual OdGsView* linkedGsView(const OdRxObject* obj) const = 0;
  virtual void linkGsView(OdRxObject* obj, OdGsView* view) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbAbstractViewportData, OdAbstractViewPE, OD_T("OdDbAbstractViewportData"))

using OdDbAbstractViewportDataPtr = OdSmartPtr<OdDbAbstractViewportData>;

// The object's viewport data extension with a reference; OdError_NotThatKindOfClass without one.
OdDbAbstractViewportDataPtr viewportDataOf(const OdRxObject* object);
