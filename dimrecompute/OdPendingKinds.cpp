// Kinds whose layout is still to come: their rebuild is refused and the stored block stays.
#include "dimrecompute/OdDimRecomputors.h"
#include "runtime/OdError.h"

#define ODDIM_PENDING(Cls)                                                                        \
  void Cls::loadFromDimension(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::loadFromDimension(d, c); } \
  void Cls::buildBlock(OdDimEntityArray&, OdDimStyle*) { throw OdError(eNotImplementedYet); }    \
  void Cls::computeMeasurement(OdDimStyle*) { measurement = 0.0; }
ODDIM_PENDING(OdRadialDimLargeRecomputor)
void OdRadialDimLargeRecomputor::formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units, double tm, double tp, int tzin, double tfac, int tdec, double roundoff, OdChar dsep, int frac, double h, int zin, int dec, const OdString& suffix) { OdDimRecomputor::formatToleranceText(out, limits, tolerance, value, units, tm, tp, tzin, tfac, tdec, roundoff, dsep, frac, h, zin, dec, suffix); }
