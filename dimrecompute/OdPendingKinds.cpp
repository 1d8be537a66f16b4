// Kinds whose layout is still to come: their rebuild is refused and the stored block stays.
#include "dimrecompute/OdDimRecomputors.h"
#include "runtime/OdError.h"

// Expands to three member definitions per class, so a use needs no semicolon after it. Loading
// goes straight to the base class. buildBlock throws before it touches the entity array, so the
// caller's list is left as it was, and the measurement is set to zero instead of keeping an
// earlier value.
#define ODDIM_PENDING(Cls)                                                                        \
  void Cls::loadFromDimension(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::loadFromDimension(d, c); } \
  void Cls::buildBlock(OdDimEntityArray&, OdDimStyle*) { throw OdError(eNotImplementedYet); }    \
  void Cls::computeMeasurement(OdDimStyle*) { measurement = 0.0; }
ODDIM_PENDING(Od3PointAngularDimRecomputor)
ODDIM_PENDING(Od2LineAngularDimRecomputor)
ODDIM_PENDING(OdArcDimRecomputor)
ODDIM_PENDING(OdRadialDimRecomputor)
void OdDiametricDimRecomputor::loadFromDimension(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::loadFromDimension(d, c); }
ODDIM_PENDING(OdRadialDimLargeRecomputor)
void Od3PointAngularDimRecomputor::storeTextPosition(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::storeTextPosition(d, c); }
// The four arguments-through overrides from here on add no step of their own: the base class alone
// decides what is written back to the dimension.
void Od2LineAngularDimRecomputor::storeTextPosition(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::storeTextPosition(d, c); }
void OdArcDimRecomputor::storeTextPosition(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::storeTextPosition(d, c); }
void OdRadialDimRecomputor::storeTextPosition(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::storeTextPosition(d, c); }
void OdDiametricDimRecomputor::storeTextPosition(OdDbDimension* d, OdDbDimensionObjectContextData* c) { OdDimRecomputor::storeTextPosition(d, c); }
void Od3PointAngularDimRecomputor::prepareText(OdString& t, OdDimStyle* s) { OdDimRecomputor::prepareText(t, s); }
// Several neighbouring parameters are plain ints or doubles that convert into one another, so a
// swapped pair would still compile. Keep the order the same as in the base signature.
void Od3PointAngularDimRecomputor::formatMeasurementText(OdString& out, double value, int units, int precision, double roundoff, int zin, OdChar dsep, int frac, bool e, bool u, double f) { OdDimRecomputor::formatMeasurementText(out, value, units, precision, roundoff, zin, dsep, frac, e, u, f); }
// Returns false without writing any of the five outputs, so a caller must test the result before
// it reads them.
bool Od2LineAngularDimRecomputor::findAngleVertex(OdGePoint3d&, OdGeVector3d&, OdGeVector3d&, double&, int&) const { return false; }
// The arguments go on in the declared order and out is filled by the base call alone; tm and tp
// are adjacent doubles, so the compiler would not notice an exchange.
void OdRadialDimRecomputor::formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units, double tm, double tp, int tzin, double tfac, int tdec, double roundoff, OdChar dsep, int frac, double h, int zin, int dec, const OdString& suffix) { OdDimRecomputor::formatToleranceText(out, limits, tolerance, value, units, tm, tp, tzin, tfac, tdec, roundoff, dsep, frac, h, zin, dec, suffix); }
void OdRadialDimLargeRecomputor::formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units, double tm, double tp, int tzin, double tfac, int tdec, double roundoff, OdChar dsep, int frac, double h, int zin, int dec, const OdString& suffix) { OdDimRecomputor::formatToleranceText(out, limits, tolerance, value, units, tm, tp, tzin, tfac, tdec, roundoff, dsep, frac, h, zin, dec, suffix); }
