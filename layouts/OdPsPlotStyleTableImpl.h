#pragma once
// A plot style table: colour-dependent (one style per colour index) or named.

#include <map>

#include "layouts/OdPsPlotStyleImpl.h"
#include "runtime/containers/OdArray.h"
#include "runtime/services/OdPsPlotStyleTable.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

struct OdPsNameLess {
  bool operator()(const OdString& a, const OdString& b) const { return a.compareIgnoringCase(b) < 0; }
};

using OdPsPlotStyleArray = OdArray<OdPsPlotStyleImplPtr>;
using OdPsPlotStyleMap = std::map<OdString, OdPsPlotStyleImplPtr, OdPsNameLess>;

class OdPsPlotStyleTableImpl : public OdPsPlotStyleTable {
 public:
  enum Flags : OdUInt8 { kApplyFactor = 0x1, kDisplayCustomUnits = 0x2, kAciTableAvailable = 0x4 };

  OdPsPlotStyleTableImpl();
  ~OdPsPlotStyleTableImpl() override;

  static OdSmartPtr<OdPsPlotStyleTableImpl> createTable();

  virtual bool isApplyFactor() const { return (m_flags & kApplyFactor) != 0; }
  virtual OdString description() const { return m_description; }
  virtual double scaleFactor() const { return m_scaleFactor; }
  virtual bool isDisplayCustomLineweightUnits() const { return (m_flags & kDisplayCustomUnits) != 0; }
  virtual double customLineweightAt(unsigned int index) const;
  virtual OdPsPlotStyleImplPtr plotStyleAt(int index) const;
  virtual OdPsPlotStyleImplPtr findPlotStyle(const OdString& name) const;
  virtual unsigned int plotStyleCount() const { return m_styles.length(); }
  virtual unsigned int customLineweightCount() const { return m_customLineweights.length(); }
  virtual bool isAciTableAvailable() const { return (m_flags & kAciTableAvailable) != 0; }
  virtual OdPsPlotStyleImplPtr createPlotStyle(const OdString& name);
  virtual OdPsPlotStyleImplPtr removePlotStyle(OdPsPlotStyleImpl* style);
  virtual void setDescription(const OdString& text) { m_description = text; }
  virtual void setScaleFactor(double value) { m_scaleFactor = value; }
  virtual void setApplyFactor(bool flag) { setFlag(kApplyFactor, flag); }
  virtual void setDisplayCustomLineweightUnits(bool flag) { setFlag(kDisplayCustomUnits, flag); }
  virtual void setCustomLineweightAt(double value, int index);
  virtual void setCustomLineweights(const OdArray<double>& values) { m_customLineweights = values; }
  virtual void setAciTableAvailable(bool flag) { setFlag(kAciTableAvailable, flag); }
  virtual void setPlotStyleList(const OdPsPlotStyleArray& styles) { m_styles = styles; }
  virtual void setPlotStyleMap(const OdPsPlotStyleMap& map) { m_map = map; }
  virtual void addPlotStyle(OdPsPlotStyleImpl* style);
  virtual void mapAciToStyles(const OdArray<OdString>& names);
  virtual OdPsPlotStyleMap plotStyleMap() const { return m_map; }
  virtual OdPsPlotStyleArray plotStyleList() const { return m_styles; }

  // A new table with the same description, factor, flags, lineweights, map and style list; the
  // styles are shared and the new table's master list stays empty.
  OdRxObjectPtr cloneObject() const override;
  void copyContentsFrom(const OdRxObject* source) override;

 private:
  void setFlag(OdUInt8 flag, bool on) { m_flags = on ? OdUInt8(m_flags | flag) : OdUInt8(m_flags & ~flag); }
  void copyFrom(const OdPsPlotStyleTableImpl& other);

  OdString m_description;
  double m_scaleFactor = 0.0;
  OdUInt8 m_flags = 0;
  OdArray<double> m_customLineweights;
  OdPsPlotStyleMap m_map;
  OdPsPlotStyleArray m_styles;
  OdPsPlotStyleArray m_master;
  class OdPsPlotStyleServicesImpl* m_services = nullptr;
};

using OdPsPlotStyleTableImplPtr = OdSmartPtr<OdPsPlotStyleTableImpl>;
