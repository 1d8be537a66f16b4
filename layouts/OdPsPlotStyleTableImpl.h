/*
 * Declares the table's state and its simple accessors; the working methods are defined in the
 * source file. Three switches share one byte, and the styles are held in a map and two lists that
 * the setters can replace independently. A caller that replaces one of them must keep the others
 * in step.
 */
#pragma once
// A plot style table: colour-dependent (one style per colour index) or named.

#include "layouts/OdPsPlotStyleImpl.h"
#include "runtime/containers/OdArray.h"
#include "runtime/services/OdPsPlotStyleTable.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdPsPlotStyleTableImpl : public OdPsPlotStyleTable {
 public:
  // Bits of m_flags; each must be a single bit, because setFlag sets and clears by mask.
  enum Flags : OdUInt8 { kApplyFactor = 0x1, kDisplayCustomUnits = 0x2, kAciTableAvailable = 0x4 };

  OdPsPlotStyleTableImpl();
  ~OdPsPlotStyleTableImpl() override;

  static OdSmartPtr<OdPsPlotStyleTableImpl> createTable();

  bool isApplyFactor() const override { return (m_flags & kApplyFactor) != 0; }
  OdString description() const override { return m_description; }
  double scaleFactor() const override { return m_scaleFactor; }
  bool isDisplayCustomLineweightUnits() const override { return (m_flags & kDisplayCustomUnits) != 0; }
  double customLineweightAt(unsigned int index) const override;
  OdPsPlotStylePtr plotStyleAt(int index) const override;
  OdPsPlotStylePtr findPlotStyle(const OdString& name) const override;
  // Counts the visible list, where a style mapped to several indexes counts once for each.
  unsigned int plotStyleCount() const override { return m_styles.length(); }
  unsigned int customLineweightCount() const override { return m_customLineweights.length(); }
  bool isAciTableAvailable() const override { return (m_flags & kAciTableAvailable) != 0; }
  OdPsPlotStylePtr createPlotStyle(const OdString& name) override;
  OdPsPlotStylePtr removePlotStyle(OdPsPlotStyle* style) override;
  void setDescription(const OdString& text) override { m_description = text; }
  void setScaleFactor(double value) override { m_scaleFactor = value; }
  void setApplyFactor(bool flag) override { setFlag(kApplyFactor, flag); }
  void setDisplayCustomLineweightUnits(bool flag) override { setFlag(kDisplayCustomUnits, flag); }
  void setCustomLineweightAt(double value, int index) override;
  // Replaces the whole array, and its length becomes the new limit for customLineweightAt and
  // setCustomLineweightAt.
  void setCustomLineweights(const OdArray<double>& values) override { m_customLineweights = values; }
  void setAciTableAvailable(bool flag) override { setFlag(kAciTableAvailable, flag); }
  // Replaces the visible list alone; the styles given are not entered in the map, so findPlotStyle
  // does not learn of them.
  void setPlotStyleList(const OdPsPlotStyleArray& styles) override { m_styles = styles; }
  void setPlotStyleMap(const OdPsPlotStyleMap& map) override { m_map = map; }
  void addPlotStyle(OdPsPlotStyle* style) override;
  void mapAciToStyles(const OdArray<OdString>& names) override;
  OdPsPlotStyleMap plotStyleMap() const override { return m_map; }
  OdPsPlotStyleArray plotStyleList() const override { return m_styles; }

  // A new table with the same description, factor, flags, lineweights, map and style list; the
  // styles are shared and the new table's master list stays empty.
  OdRxObjectPtr cloneObject() const override;
  void copyContentsFrom(const OdRxObject* source) override;

 private:
  // Leaves the other bits as they are: clearing 0x1 in 0x5 leaves 0x4. The casts bring the result
  // back from int.
  void setFlag(OdUInt8 flag, bool on) { m_flags = on ? OdUInt8(m_flags | flag) : OdUInt8(m_flags & ~flag); }
  void copyFrom(const OdPsPlotStyleTableImpl& other);

  OdString m_description;
  double m_scaleFactor = 0.0;
  OdUInt8 m_flags = 0;
  OdArray<double> m_customLineweights;
  // Styles by the localized name they had when added; the first of equal names is kept.
  OdPsPlotStyleMap m_map;
  // The list callers see and index; mapAciToStyles may put it in index order with repeated styles.
  OdPsPlotStyleArray m_styles;
  // The styles in the order they were added, from which the visible list is restored when names do
  // not map completely.
  OdPsPlotStyleArray m_master;
  // Null when no services object was initialised at construction; otherwise this table owes it one
  // release.
  class OdPsPlotStyleServicesImpl* m_services = nullptr;
};

using OdPsPlotStyleTableImplPtr = OdSmartPtr<OdPsPlotStyleTableImpl>;
