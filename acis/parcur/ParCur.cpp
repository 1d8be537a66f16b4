/*
 * Reads and writes the sub-types of parameter curves and finds the curve and surface of the
 * implicit one. The explicit kind holds its own spline and surface, and the law kind runs the
 * explicit read or write first, then adds its own fields. The implicit kind looks both up through
 * its intcurve definition on each call.
 */
#include "acis/parcur/ParCur.h"

namespace ACIS {

void Exp_par_cur::setSurface(SurfaceDef* surface) {
  // The destructor deletes m_surface, so this takes ownership. Setting the surface already held
  // must not free it.
  if (m_surface != surface) delete m_surface;
  m_surface = surface;
}

AUXStreamIn& Exp_par_cur::readFrom(AUXStreamIn& in) {
  m_paramCurve.readFrom(in);
  in.readDouble(fitTolerance);
  // Frees the old surface and nulls the pointer first, so a throwing read leaves nothing dangling
  // for the destructor.
  setSurface(nullptr);
  m_surface = readSurfaceDefByKind(m_file, in);
  return in;
}

AUXStreamOut& Exp_par_cur::writeTo(AUXStreamOut& out) {
  if (!m_surface) raise(ABError::kInconsistent);
  m_paramCurve.writeTo(out);
  out.writeDouble(fitTolerance);
  out.newLineIndent();
  writeNamedObject(m_surface, out);
  return out.newLineIndent();
}

AUXStreamIn& Law_par_cur::readFrom(AUXStreamIn& in) {
  Exp_par_cur::readFrom(in);
  law.readFrom(in);
  const double lower = in.doubleValue();
  const double upper = in.doubleValue();
  lawRange = OdGeParamInterval(lower, upper, 1e-12);
  return in;
}

AUXStreamOut& Law_par_cur::writeTo(AUXStreamOut& out) {
  Exp_par_cur::writeTo(out);
  law.writeTo(out);
  out.writeDouble(lawRange.isBoundedBelow() ? lawRange.lowerLimit() : 0.0);
  return out.writeDouble(lawRange.isBoundedAbove() ? lawRange.upperLimit() : 0.0);
}

AUXStreamIn& Imp_par_cur::readFrom(AUXStreamIn& in) {
  intcurve.readFrom(in);
  return in.readLogical(surfaceSide);
}

AUXStreamOut& Imp_par_cur::writeTo(AUXStreamOut& out) {
  intcurve.writeTo(out);
  return out.writeLogical(surfaceSide);
}

BS2_Curve* Imp_par_cur::paramCurve() {
  BS2_Curve *first = nullptr, *second = nullptr;
  SurfaceDef *surface1 = nullptr, *surface2 = nullptr;
  if (!intcurve.surfacesAndPcurves(first, surface1, second, surface2)) return nullptr;
  // surface() must select by the same flag, or curve and surface would not belong together.
  return surfaceSide ? first : second;
}

SurfaceDef* Imp_par_cur::surface() {
  BS2_Curve *first = nullptr, *second = nullptr;
  SurfaceDef *surface1 = nullptr, *surface2 = nullptr;
  if (!intcurve.surfacesAndPcurves(first, surface1, second, surface2)) return nullptr;
  return surfaceSide ? surface1 : surface2;
}

}  // namespace ACIS
