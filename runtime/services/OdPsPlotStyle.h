#pragma once
// One plot style of a table: its names, description and plotting values.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

struct OdPsPlotStyleValues;

class OdPsPlotStyle : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdPsPlotStyle);

  // Virtual operations in their fixed order.
  virtual OdString name() const = 0;
  virtual OdString description() const = 0;
  // Copies the values out.
  virtual void fetchValues(OdPsPlotStyleValues& values) const = 0;
  virtual OdString localizedName() const = 0;
  virtual void assignValues(const OdPsPlotStyleValues& values) = 0;
  virtual void setDescription(const OdString& text) = 0;
  virtual void setName(const OdString& text) = 0;
  virtual void setLocalizedName(const OdString& text) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdPsPlotStyle, OdRxObject, OD_T("OdPsPlotStyle"))

using OdPsPlotStylePtr = OdSmartPtr<OdPsPlotStyle>;
