#pragma once
// A plot style: its names, description and plotting values.

#include "layouts/OdPsPlotStyleValues.h"
#include "runtime/services/OdPsPlotStyle.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdPsPlotStyleImpl : public OdPsPlotStyle {
 public:
  OdPsPlotStyleImpl() = default;

  virtual OdString name() const { return m_name; }
  virtual OdString description() const { return m_description; }
  virtual void fetchValues(OdPsPlotStyleValues& values) const { values = m_values; }
  virtual OdString localizedName() const { return m_localizedName; }
  virtual void assignValues(const OdPsPlotStyleValues& values) { m_values = values; }
  virtual void setDescription(const OdString& text) { m_description = text; }
  virtual void setName(const OdString& text) { m_name = text; }
  virtual void setLocalizedName(const OdString& text) { m_localizedName = text; }

  static OdSmartPtr<OdPsPlotStyleImpl> createStyle();

 private:
  OdString m_description;
  OdString m_name;
  OdString m_localizedName;
  OdPsPlotStyleValues m_values;
};

using OdPsPlotStyleImplPtr = OdSmartPtr<OdPsPlotStyleImpl>;
