#pragma once
// A plot style table: colour-dependent (one style per colour index, its ACI table available) or
// named. Its styles are listed twice: the style list, which index operations and the writer use,
// and the master list of every style in the order added; a map finds them by localized name.

#include <map>

#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/services/OdPsPlotStyle.h"
#include "runtime/strings/OdString.h"

// Localized names compared without regard to case.
struct OdPsNameLess {
  bool operator()(const OdString& a, const OdString& b) const { return a.compareIgnoringCase(b) < 0; }
};

using OdPsPlotStyleArray = OdArray<OdPsPlotStylePtr>;
using OdPsPlotStyleMap = std::map<OdString, OdPsPlotStylePtr, OdPsNameLess>;

class OdPsPlotStyleTable : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdPsPlotStyleTable);

  // Virtual operations in their fixed order.
  virtual bool isApplyFactor() const = 0;
  virtual OdString description() const = 0;
  virtual double scaleFactor() const = 0;
  virtual bool isDisplayCustomLineweightUnits() const = 0;
  // OdError_InvalidIndex at or past the end.
  virtual double customLineweightAt(unsigned int index) const = 0;
  // The style at the index of the style list; OdError_InvalidIndex out of range.
  virtual OdPsPlotStylePtr plotStyleAt(int index) const = 0;
  // The style whose localized name is the name in any case, or null.
  virtual OdPsPlotStylePtr findPlotStyle(const OdString& name) const = 0;
  virtual unsigned int plotStyleCount() const = 0;
  virtual unsigned int customLineweightCount() const = 0;
  virtual bool isAciTableAvailable() const = 0;
  // A new style named the name ("Style %d" of the style count when empty), added to the table.
  virtual OdPsPlotStylePtr createPlotStyle(const OdString& name) = 0;
  // Removes the style found by its localized name (OdError 5 when none): the style that preceded it
  // in the style list (the first when it was first), null when the list became empty.
  virtual OdPsPlotStylePtr removePlotStyle(OdPsPlotStyle* style) = 0;
  virtual void setDescription(const OdString& text) = 0;
  virtual void setScaleFactor(double value) = 0;
  virtual void setApplyFactor(bool flag) = 0;
  virtual void setDisplayCustomLineweightUnits(bool flag) = 0;
  // An index above the count: OdError 28; equal to it: OdError_InvalidIndex.
  virtual void setCustomLineweightAt(double value, int index) = 0;
  virtual void setCustomLineweights(const OdArray<double>& values) = 0;
  virtual void setAciTableAvailable(bool flag) = 0;
  virtual void setPlotStyleList(const OdPsPlotStyleArray& styles) = 0;
  virtual void setPlotStyleMap(const OdPsPlotStyleMap& map) = 0;
  // Into the map under its localized name (an entry of that name is kept), then onto both lists.
  virtual void addPlotStyle(OdPsPlotStyle* style) = 0;
  // The style list becomes the styles the names name in turn, or the master list as soon as a
  // name names none (or there are no names).
  virtual void mapAciToStyles(const OdArray<OdString>& names) = 0;
  virtual OdPsPlotStyleMap plotStyleMap() const = 0;
  virtual OdPsPlotStyleArray plotStyleList() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdPsPlotStyleTable, OdRxObject, OD_T("OdPsPlotStyleTable"))

using OdPsPlotStyleTablePtr = OdSmartPtr<OdPsPlotStyleTable>;
