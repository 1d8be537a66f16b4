#pragma once
// The fixed tables of the plot settings validator and its device extension.

#include "layouts/OdPlotMediaEntry.h"
#include "runtime/containers/OdArray.h"

struct OdPlotStandardScale {
  double numerator;  // paper units
  double denominator;  // drawing units
  OdInt32 type;
  double factor;  // as stored, not computed
};

constexpr OdInt32 kStandardScaleCount = 35;
// Row i has type i; 0 is scaled to fit.
const OdPlotStandardScale* standardScaleTable();
// The first type from 32 down to 0 whose factor lies within 1e-5 of the value, else -1.
OdInt32 standardScaleIndexOf(double factor);

// The media of the device "None" (46 rows), of "DWF6 ePlot.pc3" (94) and of "DWG To PDF.pc3" (48).
const OdArray<OdPlotMediaEntry>& noneDeviceMediaTable();
const OdArray<OdPlotMediaEntry>& ePlotMediaTable();
const OdArray<OdPlotMediaEntry>& pdfMediaTable();
