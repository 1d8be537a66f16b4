#pragma once
// The explode collector of saves to R12 files: the entity draws itself for that version, and curves
// the R12 format cannot hold (elliptical arcs, splines) become lines within the save deviation.

#include "gi/interfaces/OdGiDrawObjectForExplode.h"

class OdGiDrawObjectForExplodeAsR12 : public OdGiDrawObjectForExplode {
 public:
  // Five deviations; the first is the one curves are followed within.
  void setDeviation(const OdArray<double>& deviations) { m_deviations = deviations; }
  const OdArray<double>& deviation() const { return m_deviations; }

  bool drawSource(const OdDbEntity* entity) override;
  double curveDeviation() const override { return m_deviations.isEmpty() ? 0.0 : m_deviations[0]; }

 private:
  OdArray<double> m_deviations;
};
