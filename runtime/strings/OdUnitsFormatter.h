#pragma once
// The interface through which a drawing shows and reads distances, angles, points and colours in its
// own units. The database formatter implements it over the routines of OdUnitsFormatterText.h.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/base/OdTypes.h"

class OdString;
struct OdGePoint3d;
class OdCmColor;
template <class T>
class OdSharedPtr;

class OdUnitsFormatter : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdUnitsFormatter);

  // Operations in their fixed order after those of OdRxObject.
  virtual OdString colorToText(OdUInt32 rawColor) const = 0;
  virtual OdSharedPtr<OdCmColor> textToColor(const OdString& text) const = 0;
  virtual OdString distanceToText(double value) const = 0;
  virtual double textToDistance(const OdString& text) const = 0;
  virtual OdString angleToText(double radians) const = 0;
  virtual double textToAngle(const OdString& text) const = 0;
  virtual double angleToUserBase(double angle) const = 0;
  virtual double angleFromUserBase(double angle) const = 0;
  virtual OdString pointToText(const OdGePoint3d& point) const = 0;
  virtual OdGePoint3d textToPoint(const OdString& text) const = 0;
  virtual OdGePoint3d worldToUcsPoint(const OdGePoint3d& point) const = 0;
  virtual OdGePoint3d ucsToWorldPoint(const OdGePoint3d& point) const = 0;
};

// Registers the class "OdUnitsFormatter" (parent OdRxObject); OdError 312 when it is registered.
void registerUnitsFormatterClass();
// Retires it; OdError 254 when it is not registered.
void unregisterUnitsFormatterClass();
