/*
 * Keeps three independent strings and one value record for a style; the record is read and
 * replaced as a whole.
 */
#pragma once
// A plot style: its names, description and plotting values.

#include "layouts/OdPsPlotStyleValues.h"
#include "runtime/services/OdPsPlotStyle.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdPsPlotStyleImpl : public OdPsPlotStyle {
 public:
  OdPsPlotStyleImpl() = default;

  OdString name() const override { return m_name; }
  OdString description() const override { return m_description; }
  // Copies the record out, so changes a caller makes to it reach the style through assignValues.
  void fetchValues(OdPsPlotStyleValues& values) const override { values = m_values; }
  OdString localizedName() const override { return m_localizedName; }
  void assignValues(const OdPsPlotStyleValues& values) override { m_values = values; }
  void setDescription(const OdString& text) override { m_description = text; }
  void setName(const OdString& text) override { m_name = text; }
  // addPlotStyle files a style in the table's map under this name, so set it before adding; a
  // later change does not move the map entry.
  void setLocalizedName(const OdString& text) override { m_localizedName = text; }

  static OdSmartPtr<OdPsPlotStyleImpl> createStyle();

 private:
  OdString m_description;
  OdString m_name;
  OdString m_localizedName;
  OdPsPlotStyleValues m_values;
};

using OdPsPlotStyleImplPtr = OdSmartPtr<OdPsPlotStyleImpl>;
